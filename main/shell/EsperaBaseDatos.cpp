/*
 * Turns each wait the database layer reports into a dialog request in the current language, and
 * hands the dialog layer's answer back to it.
 */
#include "main/shell/EsperaBaseDatos.h"

#include "common/MensajesPrograma.h"

namespace {

// Whole seconds, rounded up: a wait is never said shorter than it is.
QString segundos(int ms) { return QString::number((qMax(ms, 0) + 999) / 1000); }

}  // namespace

ui::WaitRequest EsperaBaseDatos::Peticion(const dao::BusyWait& espera) {
    using MensajesPrograma::Id;
    ui::WaitRequest p;
    p.title = MensajesPrograma::texto(Id::TituloEsperaBD);
    p.text = MensajesPrograma::texto(Id::EsperaBD, {espera.file, segundos(espera.waitedMs), segundos(espera.limitMs)});
    p.stopCaption = MensajesPrograma::texto(Id::DejarDeEsperar);
    // Raw milliseconds here, while the text carries rounded seconds: 1200 is said as 2.
    p.waitedMs = espera.waitedMs;
    return p;
}

void EsperaBaseDatos::Instalar() {
    dao::setBusyObserver([](const dao::BusyWait& espera) { return ui::keepWaiting(Peticion(espera)); });
}

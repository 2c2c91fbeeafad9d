/*
 * Ties the main window's three writ commands and the pop-up for one declarant to the same helper,
 * which adds the folders and the test flag and opens the writ. The window commands take the
 * language at the click and pass no declarant; the pop-up brings its own language, NIF and name.
 */
#include "main/program/Escritos.h"

#include "libs/additional/writs/ComandoEscrito.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/win/folders.h"
#include "platform/ui/dialogs.h"
#include "platform/win/version.h"

#include <QApplication>

namespace {

QString idiomaActual() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* mdi = dynamic_cast<Mdi*>(w)) return mdi->strIdioma();
    return QStringLiteral("C");
}

void mostrar(const GQ130_MAIN& principal, ComandoEscrito::Escrito escrito, const QString& idioma,
             const std::optional<ComandoEscrito::Declarante>& declarante) {
    ComandoEscrito::Mostrar(escrito, win::programFolder(), principal.strCarpetaTrabajo(), idioma,
                            win::isTestBuild(win::programVersion()), declarante);
}

}  // namespace

void conectarEscritos(Mdi::Servicios& servicios, GQ130_MAIN* const& principal) {
    using ComandoEscrito::Escrito;
    // The commands hold a reference to the caller's pointer, not its value: it may still be null
    // here and is read at each click, so that pointer must outlive them.
    auto comando = [&principal](Escrito escrito, const char* titulo) {
        return [&principal, escrito, titulo] {
            ui::trapErrorsVoid(QString::fromLatin1(titulo), [&] {
                if (principal) mostrar(*principal, escrito, idiomaActual(), std::nullopt);
            });
        };
    };
    servicios.escrito = comando(Escrito::Rectificacion, "mnuEscrito");
    servicios.contestacion = comando(Escrito::Requerimiento, "mnuContestacion");
    servicios.recurso = comando(Escrito::Recurso, "mnuRecurso");
}

void MostrarEscritoDeclarante(const GQ130_MAIN& principal, int entrada, const QString& nif, const QString& nombre,
                              const QString& idioma) {
    // Guards the cast below: 0 or 4, for example, opens nothing.
    if (entrada < 1 || entrada > 3) return;
    mostrar(principal, static_cast<ComandoEscrito::Escrito>(entrada), idioma,
            ComandoEscrito::Declarante{nif, nombre});
}

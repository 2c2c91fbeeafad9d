#include "libs/tools/clsGesActualiz.h"

#include "common/BFG_FINI.h"
#include "libs/tools/B_MAIN.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QDateTime>

namespace {

const QString kSeccion = QStringLiteral("Actualizacion");

}  // namespace

void clsGesActualiz::CargarParametrosINI(const QString& p_strINI) {
    const QDateTime ahora = QDateTime::currentDateTime();
    auto leer = [&](const char* clave, const QString& defecto) {
        return BFG_FINI::strLeerValorINI(p_strINI, kSeccion, QString::fromLatin1(clave), defecto);
    };
    booAutomat = leer("Automatica", "N").trimmed().toUpper() == QLatin1String("S");
    try {
        lngPeriodo = vb::CLng(vb::Val(leer("Periodo", "0")));
    } catch (const vb::Error&) {
    }
    strUltimaF = leer("FechaUltimaComprobacion", ahora.toString(QStringLiteral("dd/MM/yyyy")));
    strUltimaH = leer("HoraUltimaComprobacion", ahora.toString(QStringLiteral("HH:mm:ss")));
}

void clsGesActualiz::GuardarParametrosINI(const QString& p_strINI) const {
    BFG_FINI::EscribirValorINI(p_strINI, kSeccion, "Automatica", booAutomat ? "S" : "N");
    BFG_FINI::EscribirValorINI(p_strINI, kSeccion, "Periodo", QString::number(lngPeriodo));
    BFG_FINI::EscribirValorINI(p_strINI, kSeccion, "FechaUltimaComprobacion", strUltimaF);
    BFG_FINI::EscribirValorINI(p_strINI, kSeccion, "HoraUltimaComprobacion", strUltimaH);
}

void clsGesActualiz::CargarMensajes() {
    for (int codigo = 1; codigo <= 70; ++codigo) {
        ui::trapErrorsVoid(QStringLiteral("CargarMensajes"), [&] {
            B_MAIN::CargarMensaje(m_mensajes, QStringLiteral("GESACTS"), QString::number(codigo),
                                  QString::fromUtf8(textoCastellano(codigo)), QString::fromUtf8(textoEuskera(codigo)));
        });
    }
}

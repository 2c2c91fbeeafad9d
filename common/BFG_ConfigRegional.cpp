#include "common/BFG_ConfigRegional.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/currency.h"
#include "platform/vb/end.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"

namespace {

const QString kTitulo = QStringLiteral("Korvanko Foru Aldundia");
const QString kSaltoLinea = QStringLiteral("\r\n");

// The separator as the regional settings write an amount: the third character
// from the right of 3.25 with two decimals, so a separator of several
// characters counts as its last one.
QString separadorDecimalEnUso() {
    const QString importe = vb::Format(vb::Currency::fromRaw(32500), QStringLiteral("#0.00"));
    return importe.mid(importe.size() - 3, 1);
}

QString mensajeSeparadorIncorrecto(const QString& separador) {
    return QStringLiteral("Revise la Configuración Regional de su equipo en el Panel de Control.") + kSaltoLinea +
           kSaltoLinea + QStringLiteral("  Configuración incorrecta del símbolo separador de decimales.") +
           kSaltoLinea + QStringLiteral("  Separador   utilizado: '") + separador + u'\'' + kSaltoLinea +
           QStringLiteral("  Separadores admitidos: ',' ó '.'");
}

[[noreturn]] void terminar(const QString& mensaje) {
    ui::msgBox(mensaje, ui::Icon::Critical, ui::Buttons::OK, kTitulo);
    vb::End();
}

}  // namespace

namespace BFG_ConfigRegional {

void ComprobarConfigRegional() {
    QString separador;
    try {
        separador = separadorDecimalEnUso();
    } catch (const vb::Error& error) {
        terminar(QStringLiteral("Error al comprobar la configuración regional.") + kSaltoLinea + kSaltoLinea +
                 error.description());
    }
    if (separador != u"," && separador != u".") terminar(mensajeSeparadorIncorrecto(separador));
}

}  // namespace BFG_ConfigRegional

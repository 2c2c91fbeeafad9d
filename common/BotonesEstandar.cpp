#include "common/BotonesEstandar.h"

#include "platform/ui/buttoncaptions.h"

namespace BotonesEstandar {

namespace {

ui::ButtonCaptions euskera() {
    return {QStringLiteral("Ados"),     QStringLiteral("Utzi"), QStringLiteral("Abortatu"),
            QStringLiteral("Saiatu berriro"), QStringLiteral("Ez ikusi"), QStringLiteral("Bai"),
            QStringLiteral("Ez")};
}

}  // namespace

void Instalar(const QString& p_strIdioma) {
    if (p_strIdioma.trimmed().toUpper() == QLatin1String("E")) {
        ui::setButtonCaptions(euskera());
        return;
    }
    ui::setButtonCaptions(ui::defaultButtonCaptions());
}

QString strIdiomaInstalado() {
    const ui::ButtonCaptions& c = ui::buttonCaptions();
    const ui::ButtonCaptions e = euskera();
    return c.yes == e.yes && c.no == e.no && c.cancel == e.cancel ? QStringLiteral("E") : QStringLiteral("C");
}

}  // namespace BotonesEstandar

#include "common/BotonesEstandar.h"

#include "platform/ui/buttoncaptions.h"

namespace BotonesEstandar {

void Instalar(const QString& p_strIdioma) {
    if (p_strIdioma.trimmed().toUpper() == QLatin1String("E")) {
        ui::setButtonCaptions({QStringLiteral("Ados"), QStringLiteral("Utzi"), QStringLiteral("Abortatu"),
                               QStringLiteral("Saiatu berriro"), QStringLiteral("Ez ikusi"), QStringLiteral("Bai"),
                               QStringLiteral("Ez")});
        return;
    }
    ui::setButtonCaptions(ui::defaultButtonCaptions());
}

}  // namespace BotonesEstandar

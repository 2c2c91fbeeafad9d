/*
 * Sends one listing line to a print surface as a row of separately guarded steps, from the scale
 * and font to the text itself, and words the message for a missing printer; nothing is remembered
 * between calls.
 */
#include "common/BFG_IMP.h"

#include "platform/print/surface.h"
#include "platform/vb/strings.h"

namespace BFG_IMP {

namespace {

// Runs one step of the line; a failing step is passed over and the next one runs.
template <typename F>
void paso(F&& cuerpo) {
    try {
        cuerpo();
    } catch (...) {
    }
}

}  // namespace

void ImprimirCadena(print::Surface& impresora, bool negrita, const QString& texto, const qint32& tamano) {
    const double puntos = double(float(tamano));
    paso([&] { impresora.setScaleMode(print::ScaleMode::Twips); });
    paso([&] { impresora.setFontTransparent(true); });
    paso([&] { impresora.setFontName(QStringLiteral("Courier new")); });
    paso([&] { impresora.setFontSize(puntos); });
    paso([&] { impresora.setFontBold(negrita); });
    // Starts true so that a printer whose font name cannot be read keeps the first choice. Only a
    // name that was read and does not begin with "COURIER NEW" leads to the second face, after
    // which size and weight are applied again.
    bool courierNew = true;
    paso([&] { courierNew = vb::UCase(vb::Trim(impresora.fontName())).startsWith(QLatin1String("COURIER NEW")); });
    if (!courierNew) {
        paso([&] { impresora.setFontSize(puntos); });
        paso([&] { impresora.setFontName(QStringLiteral("Courier")); });
        paso([&] { impresora.setFontBold(negrita); });
    }
    paso([&] { impresora.print(texto, true); });
}

QString strSinImpresora(const QString& p_strIdioma) {
    const QString idioma = p_strIdioma.trimmed().toUpper();
    return idioma == QLatin1String("E") || idioma == QLatin1String("EUS") ? QStringLiteral("Ez dago inprimagailurik instalatuta.")
                                                           : QStringLiteral("No hay ninguna impresora instalada.");
}

}  // namespace BFG_IMP

/*
 * Fills a field description from one row of values and turns it into display text or an SQL
 * literal. strIdioma has to be set before booCargar, which picks the Spanish or the Basque columns
 * by it.
 */
#include "libs/backup/clsCampoConsulta.h"

#include "common/BFG_STR.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

#include <cmath>

namespace copias {

bool clsCampoConsulta::booCargar(const vb::Collection& p_Valores) {
    bool bien = true;
    const auto paso = [&](auto&& cuerpo) {
        // The step runs before `bien` is consulted, so one failure does not stop the later fields
        // from loading, yet the final result stays false.
        bien = ui::trapErrors(QStringLiteral("Cargar Valores de Campo"), false, [&] {
                   cuerpo();
                   return true;
               }) && bien;
    };
    const auto valor = [&](const char* clave) { return vb::CStr(p_Valores.Item(clave)); };
    const bool espanol = strIdioma == u"C";
    paso([&] { strNombre = valor("CAMPO").trimmed().toUpper(); });
    paso([&] { strTipo = valor("TIPO").trimmed().toUpper(); });
    // Under the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
    paso([&] { lngLongitud = qint32(std::nearbyint(vb::Val(valor("LONGITUD")))); });
    paso([&] { strAlinecion = valor("ALINEACION").trimmed().toUpper(); });
    paso([&] { strDescripcion = valor(espanol ? "DES_CAS" : "DES_EUS"); });
    paso([&] { strValorSeleccion.clear(); });
    paso([&] { strTitulo = valor(espanol ? "TIT_CAS" : "TIT_EUS"); });
    paso([&] { booVisible = valor("VISIBLE").trimmed().toUpper() == u"S"; });
    return bien;
}

qint32 clsCampoConsulta::lngColAlignment() const {
    if (strAlinecion == u"C") return 2;
    if (strAlinecion == u"D") return 1;
    // Any other code, an empty one included, takes this default, as 11 does in strValorFormateado.
    return 0;
}

QString clsCampoConsulta::strValorFormateado(const QString& texto) const {
    const qint16 alineacion = strAlinecion == u"C" ? 12 : strAlinecion == u"D" ? 10 : 11;
    return BFG_STR::strJustificarTexto(texto, alineacion, lngLongitud);
}

QString clsCampoConsulta::strValorSQL() const {
    const QString v = strValorSeleccion.trimmed();
    // A blank selection becomes NULL whatever the field's type, so a STR field never yields an
    // empty literal.
    if (v.isEmpty()) return QStringLiteral("NULL");
    // A quote inside the value is doubled, so the literal stays one literal.
    if (strTipo == u"STR") return QLatin1Char('\'') + QString(v).replace(u'\'', QStringLiteral("''")) + QLatin1Char('\'');
    return v;
}

}  // namespace copias

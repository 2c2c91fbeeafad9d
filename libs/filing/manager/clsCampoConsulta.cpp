/*
 * Turns one row of the fields table into a field object and answers what a query or a list needs
 * of it: the column, the value to bind, the alignment and the justified text. The manager pointer
 * has to be set before booCargar, because its language picks the description and title that are
 * read. Those two texts then stay as loaded, while strCampoTabla asks for the language again at
 * every call.
 */
#include "libs/filing/manager/clsCampoConsulta.h"

#include "common/BFG_STR.h"
#include "libs/filing/manager/clsGesPresentacion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

namespace {

QString Texto(const vb::CollectionPtr& fila, const char* columna) {
    return fila->Item(QString::fromLatin1(columna)).toString();
}

QString Clave(const vb::CollectionPtr& fila, const char* columna) {
    return Texto(fila, columna).trimmed().toUpper();
}

}  // namespace

// With no manager set this is false, so the Basque columns are used.
bool clsCampoConsulta::castellano() const {
    return objGesPresentacion && objGesPresentacion->strIdioma() == QLatin1String("C");
}

QString clsCampoConsulta::strCampoTabla() const {
    return castellano() ? strCampoTablaCas : strCampoTablaEus;
}

bool clsCampoConsulta::booCargar(const vb::CollectionPtr& p_Valores) {
    bool correcto = true;
    // Traps each column on its own: one that fails keeps its earlier value and makes the result
    // false, and the columns after it are still read.
    auto paso = [&](auto&& cuerpo) {
        if (!ui::trapErrors(QStringLiteral("Cargar Valores de Campo"), false, [&] {
                cuerpo();
                return true;
            })) {
            correcto = false;
        }
    };
    paso([&] { strNombre = Clave(p_Valores, "CAMPO"); });
    paso([&] { strTipo = Clave(p_Valores, "TIPO"); });
    paso([&] { lngLongitud = vb::CLng(vb::Val(Texto(p_Valores, "LONGITUD"))); });
    paso([&] { strAlinecion = Clave(p_Valores, "ALINEACION"); });
    paso([&] { strDescripcion = Texto(p_Valores, castellano() ? "DES_CAS" : "DES_EUS"); });
    paso([&] { booVisible = Clave(p_Valores, "VISIBLE") == QLatin1String("S"); });
    paso([&] { booOrdenable = Clave(p_Valores, "ORDENABLE") == QLatin1String("S"); });
    paso([&] { intOrdenInicial = qint16(vb::CLng(vb::Val(Texto(p_Valores, "ORDEN_INICIAL")))); });
    strValorSeleccion.clear();
    paso([&] { strCampoTablaCas = Clave(p_Valores, "CAMPO_TABLA_CAS"); });
    paso([&] { strCampoTablaEus = Clave(p_Valores, "CAMPO_TABLA_EUS"); });
    // The order matters: the Spanish column falls back to the field name, and the Basque one to
    // the Spanish column just settled. A row with CAMPO "NIF" and both columns blank gives "NIF"
    // for both.
    if (strCampoTablaCas.isEmpty()) strCampoTablaCas = strNombre;
    if (strCampoTablaEus.isEmpty()) strCampoTablaEus = strCampoTablaCas;
    paso([&] { strTitulo = Texto(p_Valores, castellano() ? "TIT_CAS" : "TIT_EUS"); });
    paso([&] { strFormateo = Clave(p_Valores, "FORMATEO"); });
    if (!booVisible) strAlinecion = QStringLiteral("I");
    return correcto;
}

bool clsCampoConsulta::booConCondicion() const {
    return !strValorSeleccion.trimmed().isEmpty();
}

QVariant clsCampoConsulta::varValorSQL() const {
    const QString valor = strValorSeleccion.trimmed();
    if (valor.isEmpty()) return QVariant();
    if (strTipo == QLatin1String("STR")) return valor;
    bool numero = false;
    const double v = valor.toDouble(&numero);
    return numero ? QVariant(v) : QVariant();
}

qint32 clsCampoConsulta::lngColAlignment() const {
    if (strAlinecion == QLatin1String("C")) return 2;
    if (strAlinecion == QLatin1String("D")) return 1;
    return 0;
}

QString clsCampoConsulta::strValorFormateado(const QString& p_strValor) const {
    const qint16 alineacion = strAlinecion == QLatin1String("C")   ? BFG_STR::kAlinearCentro
                              : strAlinecion == QLatin1String("D") ? BFG_STR::kAlinearDerecha
                                                                   : BFG_STR::kAlinearIzquierda;
    return BFG_STR::strJustificarTexto(p_strValor.trimmed(), alineacion, lngLongitud);
}

CampoConsultaPtr CampoDe(const QVariant& item) {
    if (!item.canConvert<CampoConsultaPtr>()) throw vb::Error(13, QStringLiteral("Type mismatch"));
    return item.value<CampoConsultaPtr>();
}

// The print and file value maps and the table of boxes of one instance.
#include "libs/objects/clsgestorObjetos.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

namespace {


}  // namespace

bool clsgestorObjetos::booObtenerMAC_IMP(const vb::CollectionPtr& p_ValoresObjeto, const QString& p_strNombreObjeto,
                                         const vb::CollectionPtr& p_MAC_IMP, bool p_booUtilizarContadorAlternativo,
                                         const QString& p_strIdioma) {
    // The definition does the work, and the manager adds the search by name and the trap. An
    // object not loaded gives a box with this title and false. The lambda holds references to the
    // arguments, which is sound because preguntar runs it before returning.
    return preguntar(QStringLiteral("Obtener MAC_IMP"), false, p_strNombreObjeto, [&](const clsDefinicionObjeto& d) {
        return d.booObtenerMAC_IMP(p_ValoresObjeto, p_MAC_IMP, p_booUtilizarContadorAlternativo, p_strIdioma);
    });
}

bool clsgestorObjetos::booObtenerMAC_FIC(const vb::CollectionPtr& p_ValoresObjeto, const QString& p_strNombreObjeto,
                                         const vb::CollectionPtr& p_MAC_FIC,
                                         const QVariant& p_booUtilizarContadorAlternativo,
                                         vb::Collection::Refill* p_Relleno) {
    return preguntar(QStringLiteral("Obtener MAC_FIC"), false, p_strNombreObjeto, [&](const clsDefinicionObjeto& d) {
        // The option arrives as a variant and is converted inside the lambda, so a value that
        // CBool cannot convert ends in this member's box and false. p_Relleno is handed on as
        // received, null included.
        return d.booObtenerMAC_FIC(p_ValoresObjeto, p_MAC_FIC, vb::CBool(p_booUtilizarContadorAlternativo),
                                   p_Relleno);
    });
}

bool clsgestorObjetos::booObtenerTablaPartidas(const vb::CollectionPtr& p_ValoresObjeto,
                                               const QString& p_strNombreObjeto,
                                               const vb::CollectionPtr& p_TablaPartidas, bool p_booTexto) {
    // The same path as the two maps: the caller's collection is passed straight to the definition,
    // which fills it, and its answer is returned.
    return preguntar(QStringLiteral("Obtener Tabla de Partidas"), false, p_strNombreObjeto, [&](const clsDefinicionObjeto& d) {
        return d.booObtenerTablaPartidas(p_ValoresObjeto, p_TablaPartidas, p_booTexto);
    });
}

bool clsgestorObjetos::booAgregarItemTablaPartidas(qint16 p_lngPartida, const QString& p_strObjeto,
                                                   const QString& p_strPropiedad,
                                                   const vb::CollectionPtr& p_colValoresObjeto,
                                                   const vb::CollectionPtr& p_colPartidas) {
    const QString titulo = QStringLiteral("booAgregarItemTablaPartidas");
    DefinicionObjetoPtr def;
    if (!ui::trapErrors(titulo, false, [&] {
            // The pointer is copied out of the collection because it is used several times after
            // the trap has ended.
            def = definicion(p_strObjeto);
            return true;
        })) {
        ui::msgBox(QStringLiteral("No se encuentra el objeto '") + p_strObjeto + QStringLiteral("'."), ui::Icon::Information,
                   ui::Buttons::OK, QString());
        return false;
    }
    // Text properties do not go into the table through this member. Leaving one out is not a
    // failure, so a caller going through all the properties gets true and can carry on.
    if (def->strTipoMemoria(p_strPropiedad) == QLatin1String("STR")) return true;
    const QString texto = def->strValorTablaPartidas(p_strPropiedad, p_colValoresObjeto, false);
    // The box number is the one the caller gives; it is not compared with the property's own.
    return def->booAgregarItemTablaPartidas(p_lngPartida, texto, p_colPartidas);
}

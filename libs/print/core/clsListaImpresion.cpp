/*
 * Loads a list of a print page from its definition row and then its fields from the database. The
 * row's values come first because the field queries depend on them: list, page, counter,
 * orientation and whether the list is external. The fields are found in one of two ways, by list
 * identifier or, for the old version, by a guide field's height on the page. Both feed the same
 * collection, which stays null until the row has been read without failure. External lists take
 * only detail fields, and in the new version these are moved to the annex position.
 */
#include "libs/print/core/clsListaImpresion.h"

#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/TablaSQL.h"
#include "libs/print/core/clsCampoImpresion.h"
#include "libs/print/core/clsPaginaImpresion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <limits>

namespace {

// Codes are compared with upper-case literals throughout, so they are normalised here once.
QString codigo(const vb::CollectionPtr& fila, const char* columna) {
    return fila->Item(columna).toString().trimmed().toUpper();
}

// Goes through the text of the column, so a blank one reads as 0.
qint32 numero(const vb::CollectionPtr& fila, const char* columna) {
    return vb::CLng(vb::Val(fila->Item(columna).toString()));
}

void avisar(const QString& texto) { ui::msgBox(texto, ui::Icon::Information); }

}  // namespace

bool clsListaImpresion::booListaConAnexoPersonalizado() const {
    return strID_PaginaAnexo.trimmed().toUpper() != strID_Pagina.trimmed().toUpper();
}

// Lines of the main list plus those of its sublists: 2 sublists of 10 lines give (2 + 1) * 10 =
// 30. The product is made in 64 bits, and one that does not fit in 32 gives 0 instead of wrapping
// round.
qint32 clsListaImpresion::lngCapacidad() const {
    const qint64 capacidad = (qint64(lngSublista_Numero) + 1) * qint64(lngLineas);
    if (capacidad > std::numeric_limits<qint32>::max() || capacidad < std::numeric_limits<qint32>::min()) return 0;
    return qint32(capacidad);
}

// Shows a box and returns null when the fields have not been loaded, so a caller has to check the
// result.
vb::CollectionPtr clsListaImpresion::colCampos() const {
    if (!m_campos)
        avisar(QStringLiteral("No se ha cargado la colección de campos de la lista '") + strID_Lista +
               QStringLiteral("' de la página '") + strID_Pagina + QStringLiteral("'."));
    return m_campos;
}

// Together with lngIncrementoY this gives the step between elements: with lngSalto 200,
// orientation "C" moves by (200, 0) and any other by (0, 200).
qint32 clsListaImpresion::lngIncrementoX() const {
    return strOrientacion.trimmed().toUpper() == QLatin1String("C") ? lngSalto : 0;
}

qint32 clsListaImpresion::lngIncrementoY() const {
    return strOrientacion.trimmed().toUpper() == QLatin1String("C") ? 0 : lngSalto;
}

bool clsListaImpresion::booCargar(const clsPaginaImpresion& p_Pagina, const vb::CollectionPtr& p_colPropiedades,
                                  const BFG_BAS::DatabasePtr& p_Dtb, const QString& p_strTablaCampos,
                                  const QString& p_strTablaPartidasMaestro) {
    bool fallo = false;
    // Each step is trapped on its own and only marks the failure, so the remaining columns are
    // still read. The order of the steps matters where one uses a value set by another.
    const auto paso = [&](auto&& cuerpo) {
        fallo |= !ui::trapErrors(QStringLiteral("booCargar"), false, [&] { cuerpo(); return true; });
    };
    const auto& fila = p_colPropiedades;
    // Cleared first, so a failed reload does not leave the fields of the previous one.
    m_campos = nullptr;
    paso([&] {
        strID_Documento = p_Pagina.strDocumento.trimmed().toUpper();
        strID_Pagina = p_Pagina.strCodigo.trimmed().toUpper();
    });
    paso([&] { strID_Lista = codigo(fila, "ID_LISTA"); });
    // The row's page is kept apart from the printed page above: the new version finds its fields
    // by this one, the old version by strID_Pagina.
    paso([&] { strID_PaginaDefinicion = codigo(fila, "ID_PAGINA"); });
    paso([&] { lngContador = numero(fila, "CONTADOR"); });
    paso([&] { lngLineas = numero(fila, "NUM_LINEAS"); });
    paso([&] { lngSalto = numero(fila, "SALTO"); });
    // Anything but "C" becomes "F", so the later tests need to look only for "C".
    paso([&] { strOrientacion = codigo(fila, "ORIENTACION") == QLatin1String("C") ? "C" : "F"; });
    paso([&] {
        strID_PaginaAnexo = codigo(fila, "ID_PAGINA_ADICIONAL");
        // A null identifier or the list's own page is stored as blank. The comparison needs
        // strID_Pagina, set in the first step.
        if (B_FUN_IMAGEN::booIdentificadorNulo(strID_PaginaAnexo) || strID_PaginaAnexo == strID_Pagina)
            strID_PaginaAnexo.clear();
    });
    paso([&] { lngAdi_Px = numero(fila, "ADI_PX"); });
    paso([&] { lngAdi_Py = numero(fila, "ADI_PY"); });
    paso([&] {
        lngAdi_NumLineas = numero(fila, "ADI_NUM_LINEAS");
        // For an external list this replaces the count read from NUM_LINEAS, so it has to come
        // after that step.
        if (booExterna()) lngLineas = lngAdi_NumLineas;
    });
    paso([&] { lngSublista_Numero = numero(fila, "SUBL_NUMERO"); });
    // Set outside the trap, so a list whose SUBL_TIPO cannot be read is still "SIMPLE".
    strSublista_Tipo = QStringLiteral("SIMPLE");
    paso([&] { lngSublista_Salto = numero(fila, "SUBL_SALTO"); });
    paso([&] {
        strSublista_Tipo = codigo(fila, "SUBL_TIPO");
        // An external list is "SIMPLE" even if its row says "DETALLE". An unknown type is reported
        // and kept as read, without marking the load as failed.
        if (strSublista_Tipo == QLatin1String("DETALLE") || strSublista_Tipo == QLatin1String("SIMPLE")) {
            if (booExterna()) strSublista_Tipo = QStringLiteral("SIMPLE");
        } else {
            ui::msgBox(QStringLiteral("Error al cargar el subtipo de lista: '") + strSublista_Tipo +
                       QStringLiteral("'."));
        }
    });
    paso([&] { strCampoLibre = codigo(fila, "CAMPO_LIBRE"); });
    // The fields are queried only when every step above succeeded, since the queries take their
    // parameters from them.
    if (!fallo) fallo = !booCargarCampos(p_Dtb, p_strTablaCampos, p_strTablaPartidasMaestro);
    return !fallo;
}

bool clsListaImpresion::booCargarCampos(const BFG_BAS::DatabasePtr& db, const QString& tablaCampos,
                                        const QString& tablaPartidas) {
    m_campos = vb::Collection::create();
    const bool cargados = booNuevaVersion() ? booCargarCamposNuevaVersion(db, tablaCampos, tablaPartidas)
                                            : booCargarCamposVersionAntigua(db, tablaCampos);
    if (!cargados) return false;
    // Rows found are not enough: agregarCampos can leave some out, so the list is accepted only if
    // at least one field was really added.
    if (m_campos->Count() > 0) return true;
    avisar(QStringLiteral("La tabla '") + strID_Lista + QStringLiteral("' de la página '") + strID_PaginaDefinicion +
           QStringLiteral("' no tiene campos asociados."));
    return false;
}

// Joins each field to its row in the second table through CONTADORPARTIDA to get PARTIDA_NUMERO
// and PARTIDA_TIPO. Table names cannot be bound as parameters, so they go into the text in
// brackets, while the values fill the question marks in order.
bool clsListaImpresion::booCargarCamposNuevaVersion(const BFG_BAS::DatabasePtr& db, const QString& tablaCampos,
                                                    const QString& tablaPartidas) {
    return ui::trapErrors(QStringLiteral("booCargarCampos"), false, [&] {
        const QString t = TablaSQL::strEntreCorchetes(tablaCampos);
        const QString p = TablaSQL::strEntreCorchetes(tablaPartidas);
        // Fields are sorted across the direction in which the list advances. The order also
        // decides which field comes first and serves as the reference in desplazarAlAnexo.
        const QString orden = strOrientacion == QLatin1String("C") ? "PY" : "PX";
        const QString sql = "SELECT " + t + ".*, " + p + ".PARTIDA AS PARTIDA_NUMERO," + p +
                            ".TIPO AS PARTIDA_TIPO FROM " + t + "," + p +
                            " WHERE LST_ID=? AND ID_DOCUMENTO=? AND ID_PAGINA=? AND " + t +
                            ".CONTADORPARTIDA = " + p + ".CONTADOR ORDER BY " + orden;
        const auto filas = BFG_BAS::colConsultaDAO(db, sql, {strID_Lista, strID_Documento, strID_PaginaDefinicion});
        if (!filas) {
            avisar(QStringLiteral("La tabla '") + strID_Lista + QStringLiteral("' de la página '") +
                   strID_PaginaDefinicion + QStringLiteral("' no tiene campos asociados."));
            return false;
        }
        agregarCampos(filas);
        // The shift is computed from the first field added, so it must wait until the collection
        // is filled.
        if (booExterna()) desplazarAlAnexo();
        return true;
    });
}

// Works in two queries: the list's counter leads to one guide field, and the guide's PY leads to
// all table fields at that height. A guide at PY 3000 brings every field with TABLA='S' at 3000 on
// that page, from left to right.
bool clsListaImpresion::booCargarCamposVersionAntigua(const BFG_BAS::DatabasePtr& db, const QString& tablaCampos) {
    return ui::trapErrors(QStringLiteral("booCargarCampos"), false, [&] {
        const QString t = TablaSQL::strEntreCorchetes(tablaCampos);
        const QString tabla = QStringLiteral("La tabla '") + strID_Lista + QStringLiteral("' de la página '") +
                              strID_PaginaDefinicion + QStringLiteral("'");
        const auto guia = BFG_BAS::colConsultaDAO(
            db, "SELECT PY FROM " + t + " WHERE CONTADORPARTIDA=? AND ID_DOCUMENTO=? AND ID_PAGINA=? AND TABLA='S'",
            {lngContador, strID_Documento, strID_Pagina});
        if (!guia) {
            avisar(tabla + QStringLiteral(": No se pudo recuperar el campo guía."));
            return false;
        }
        // Exactly one guide is required, because its PY alone decides which fields make up the
        // list.
        if (guia->Count() != 1) {
            avisar(tabla + QStringLiteral(": Hay varios campos tipo tabla con el mismo contador: ") +
                   QString::number(lngContador));
            return false;
        }
        const auto filas = BFG_BAS::colConsultaDAO(
            db, "SELECT * FROM " + t + " WHERE ID_DOCUMENTO=? AND ID_PAGINA=? AND PY=? AND TABLA='S' ORDER BY PX",
            {strID_Documento, strID_Pagina, vb::Val(guia->collection(1)->Item("PY").toString())});
        if (!filas) {
            avisar(QStringLiteral("No se pudo recuperar los campos de la tabla '") + strID_Lista +
                   QStringLiteral("' de la página '") + strID_PaginaDefinicion + QStringLiteral("'."));
            return false;
        }
        agregarCampos(filas);
        return true;
    });
}

void clsListaImpresion::agregarCampos(const vb::CollectionPtr& filas) {
    for (const QVariant& item : *filas) {
        const vb::CollectionPtr fila = vb::toCollection(item);
        // An external list takes only the rows marked "DETALLE"; the others are passed over
        // without a message.
        if (booExterna() && codigo(fila, "LST_TIPO") != QLatin1String("DETALLE")) continue;
        auto campo = std::make_shared<clsCampoImpresion>();
        // With messages on, a failing step shows its box and gives false; that field is then left
        // out while the rest are still added.
        if (campo->booAsignarPropiedades(fila, false, QString())) m_campos->Add(QVariant::fromValue(campo));
    }
}

// Moves the fields as a block so that the first lands on the annex position and the distances
// between them stay the same. With the annex at (1000, 500) and the first field at (300, 4000) the
// shift is (700, -3500), so a second field at (1300, 4000) goes to (2000, 500).
void clsListaImpresion::desplazarAlAnexo() {
    if (m_campos->Count() == 0) return;
    const auto primero = m_campos->Item(1).value<CampoImpresionPtr>();
    // Both shifts are fixed before the loop, because the loop also moves the first field.
    const qint32 dx = lngAdi_Px - primero->lngPx;
    const qint32 dy = lngAdi_Py - primero->lngPy;
    for (const QVariant& item : *m_campos) {
        const auto campo = item.value<CampoImpresionPtr>();
        campo->lngPx += dx;
        campo->lngPy += dy;
    }
}

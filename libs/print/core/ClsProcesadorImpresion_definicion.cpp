/*
 * Loads the definition of the printed forms from the database into collections of documents and
 * pages. The documents are read first, in one query; then each document's pages are read with a
 * query of their own. The language decides which description and file columns are read, under
 * aliases that are the same for both languages. Pages are filed by code in the full list and in
 * either the normal or the annex list.
 */
#include "libs/print/core/ClsProcesadorImpresion.h"

#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/TablaSQL.h"
#include "libs/print/core/clsDocumentoImpresion.h"
#include "libs/print/core/clsPaginaImpresion.h"
#include "platform/ui/dialogs.h"

bool ClsProcesadorImpresion::booCargarDefinicionImpresos(const BFG_BAS::DatabasePtr& db, const QString& idioma,
                                                         const QString& documento, const QString& tablaDocumentos,
                                                         const QString& tablaPaginas, const QString& tablaCampos,
                                                         const QString& tablaListas, const QString& tablaPartidas) {
    // The collections are replaced before anything is read, so a failed load leaves them empty or
    // partly filled, not with the earlier definition.
    m_documentos = vb::Collection::create();
    m_paginas = vb::Collection::create();
    m_paginasNormales = vb::Collection::create();
    m_paginasAnexo = vb::Collection::create();
    return ui::trapErrors(QStringLiteral("booCargarDefinicionImpresos"), false, [&] {
        const QString lengua = idioma.trimmed().toUpper();
        // Case and outer blanks do not count: " eus " becomes EUS and selects DES_EUS and FIC_EUS.
        // Any other value, an empty one included, selects the CAS columns.
        const bool euskera = lengua == QLatin1String("E") || lengua == QLatin1String("EUS");
        const QString descripcion = euskera ? "DES_EUS" : "DES_CAS";
        const QString fichero = euskera ? "FIC_EUS" : "FIC_CAS";
        const QString codigo = documento.trimmed().toUpper();
        // Table and column names cannot be bound as parameters, so they are joined into the text,
        // the table name through strEntreCorchetes; the document code is bound to the question
        // mark.
        QString sql = "SELECT ID_DOCUMENTO," + descripcion + " AS DESCRIPCION,MARCAS FROM " +
                      TablaSQL::strEntreCorchetes(tablaDocumentos);
        QVariantList parametros;
        // Without a code there is no WHERE clause, and every document in the table is loaded.
        if (!codigo.isEmpty()) {
            sql += QStringLiteral(" WHERE ID_DOCUMENTO=?");
            parametros << codigo;
        }
        const auto filas = BFG_BAS::colConsultaDAO(db, sql, parametros);
        if (!filas) return false;
        bool fallo = false;
        for (const QVariant& item : *filas) {
            auto doc = std::make_shared<clsDocumentoImpresion>();
            if (!doc->booAsignarPopiedades(vb::toCollection(item))) {
                ui::msgBox(QStringLiteral("Error al cargar los documentos."), ui::Icon::Information);
                // The loop goes on so that each bad row is reported; the load then fails before
                // any page is read.
                fallo = true;
                continue;
            }
            m_documentos->Add(QVariant::fromValue(doc), doc->strCodigo());
        }
        if (fallo) return false;
        for (const QVariant& item : *m_documentos) {
            if (!booCargarPaginasDocumento(db, item.value<DocumentoImpresionPtr>()->strCodigo(), descripcion, fichero,
                                           tablaPaginas, tablaCampos, tablaListas, tablaPartidas))
                return false;
        }
        return true;
    });
}

bool ClsProcesadorImpresion::booCargarPaginasDocumento(const BFG_BAS::DatabasePtr& db, const QString& documento,
                                                       const QString& columnaDescripcion,
                                                       const QString& columnaFichero, const QString& tablaPaginas,
                                                       const QString& tablaCampos, const QString& tablaListas,
                                                       const QString& tablaPartidas) {
    // The document must already be in m_documentos, which is why the caller fills that collection
    // completely first.
    const auto doc = m_documentos->Item(documento).value<DocumentoImpresionPtr>();
    const QString sql = "SELECT ID_DOCUMENTO,ID_PAGINA,MARCAS,NUM_HOJA,ID_PAG_FTO_COMUN," + columnaDescripcion +
                        " AS DESCRIPCION," + columnaFichero +
                        " AS FICHERO,ORIENTACION,ANEXO,ESPECIAL,VITAL,TAG,INICIO_DECLARACION FROM " +
                        TablaSQL::strEntreCorchetes(tablaPaginas) + " WHERE ID_DOCUMENTO=? ORDER BY ORDEN";
    // The ORDER BY fixes the order in which pages enter the collections, and strPaginaGrid finds a
    // page by that position.
    const auto filas = BFG_BAS::colConsultaDAO(db, sql, {documento});
    if (!filas) return false;
    for (const QVariant& item : *filas) {
        const auto fila = vb::toCollection(item);
        // A row whose page identifier counts as null is passed over without failing the load.
        if (B_FUN_IMAGEN::booIdentificadorNulo(fila->Item("ID_PAGINA").toString())) continue;
        auto pagina = std::make_shared<clsPaginaImpresion>();
        if (!pagina->booAsignarPropiedades(db, *doc, fila, tablaListas, tablaCampos, tablaPartidas)) return false;
        // Both lists hold the same page object, so a change made to it through one is seen through
        // the other.
        m_paginas->Add(QVariant::fromValue(pagina), pagina->strCodigo);
        (pagina->booEsAnexo() ? m_paginasAnexo : m_paginasNormales)->Add(QVariant::fromValue(pagina), pagina->strCodigo);
    }
    return true;
}

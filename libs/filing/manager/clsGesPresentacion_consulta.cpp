// The declaration query: its statement, its rows, and the text of the sort order.
#include "libs/filing/manager/clsGesPresentacion.h"

#include "common/BFG_FOR.h"
#include "libs/filing/manager/clsCampoConsulta.h"
#include "platform/ui/dialogs.h"

// Builds a parameterised SELECT from the configured fields, runs it and rewrites the amounts of
// the rows for display. The text and its values are made apart: strClausulaWhere writes one "?"
// for each field with a condition and colValoresSQL gives the values. Both walk m_campos in the
// same order with the same test, and that alone pairs each value with its mark. Column texts from
// strCampoTabla serve again as the keys of the row's values.
QString clsGesPresentacion::strListaCampos(const vb::CollectionPtr& campos) const {
    QStringList columnas;
    for (const QVariant& item : *campos) columnas.append(CampoDe(item)->strCampoTabla());
    return columnas.join(QLatin1Char(','));
}

QString clsGesPresentacion::strClausulaWhere() const {
    QStringList condiciones;
    for (const QVariant& item : *m_campos) {
        const CampoConsultaPtr campo = CampoDe(item);
        if (campo->booConCondicion()) condiciones.append(campo->strCampoTabla() + QStringLiteral("=?"));
    }
    // Two filtered fields A and B give " WHERE A=? AND B=?"; no condition gives an empty text, and
    // the query then returns the rows unfiltered.
    return condiciones.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
}

QVariantList clsGesPresentacion::colValoresSQL() const {
    QVariantList valores;
    if (!m_campos) return valores;
    for (const QVariant& item : *m_campos) {
        const CampoConsultaPtr campo = CampoDe(item);
        // Has to stay the same test as in strClausulaWhere: a value more or less would shift the
        // ones after it to the wrong mark.
        if (campo->booConCondicion()) valores.append(campo->varValorSQL());
    }
    return valores;
}

QString clsGesPresentacion::strSQL_SELECT() {
    return ui::trapErrors(QStringLiteral("strSQL_SELECT"), QString(), [&] {
        QString sql = QStringLiteral("SELECT ") + strListaCampos(m_campos) + QStringLiteral(" FROM ") +
                      strConsultaSegura() + strClausulaWhere();
        if (m_orden->Count() > 0) sql += QStringLiteral(" ORDER BY ") + strListaCampos(m_orden);
        return sql;
    });
}

bool clsGesPresentacion::booCargarDeclaraciones() {
    const QString titulo = QStringLiteral("Cargar Declaraciones");
    bool correcto = true;
    // The old rows go when the new ones are read (the query replaces them),
    // not before it.
    const QString sql = strSQL_SELECT();
    if (!BFG_BAS::booConsultaBaseDatos(m_dtbW, m_declaraciones, sql, colValoresSQL())) correcto = false;
    QList<QString> importes;
    for (const QVariant& item : *m_campos) {
        const CampoConsultaPtr campo = CampoDe(item);
        if (campo->strFormateo == QLatin1String("IMPORTE")) importes.append(campo->strCampoTabla());
    }
    // Without amount fields the rows stay as the query left them.
    if (importes.isEmpty()) return correcto;
    const QString euro = QStringLiteral("E");
    // Each amount's place, found in the first row and asked of the others in place.
    QList<qsizetype> lugares(importes.size(), 0);
    for (const QVariant& item : *m_declaraciones) {
        const vb::CollectionPtr fila = item.value<vb::CollectionPtr>();
        for (qsizetype k = 0; k < importes.size(); ++k) {
            const QString& clave = importes[k];
            // Put back under its key, at its place.
            if (!ui::trapErrors(titulo, false, [&] {
                    // The place is looked up again only when this row has another key there: an
                    // amount in column 7 is searched once, then just confirmed. The initial 0
                    // means not found yet, as places start at 1.
                    if (!fila->HasKeyAt(lugares[k], clave)) lugares[k] = fila->IndexOf(clave);
                    if (lugares[k] > 0)
                        fila->Replace(lugares[k], BFG_FOR::strCurrencyBAS_PAN(fila->Item(lugares[k]).toString(), euro));
                    else
                        fila->Replace(clave, BFG_FOR::strCurrencyBAS_PAN(fila->Item(clave).toString(), euro));
                    return true;
                })) {
                // One amount that fails makes the load report false, but the remaining amounts and
                // rows are still formatted.
                correcto = false;
            }
        }
    }
    return correcto;
}

QString clsGesPresentacion::strListaOrdenacion() const {
    QStringList descripciones;
    if (!m_orden) return QString();
    for (const QVariant& item : *m_orden) descripciones.append(CampoDe(item)->strDescripcion);
    return descripciones.join(QStringLiteral(", "));
}

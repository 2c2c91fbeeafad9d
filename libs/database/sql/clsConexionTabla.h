#pragma once

#include "libs/database/sql/clsConexionCampo.h"
#include "libs/database/storage/SentenciaSQL.h"
#include "platform/vb/collection.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class clsgestorObjetos;

// One table of a connection with its fields in the sort order of their names.
// The texts of its four statements depend only on the definitions, so they are
// written once when the table is loaded; generating a statement gathers the
// values that go with them.
class clsConexionTabla {
public:
    const QString& strNombre() const { return m_strNombre; }
    QString strNombreSQL() const;
    const std::vector<std::unique_ptr<clsConexionCampo>>& Campos() const { return m_colCampos; }

    // The field name (without brackets) of the first field bound to exactly
    // this object and property; "" when none is.
    QString strNombreCampoBas(const QString& p_strObjeto, const QString& p_strPropiedad) const;

    // Loads the table's fields from its rows (CAMPO, CLAVE, OBJETO, PROPIEDAD,
    // TIPO_BAS each), removing each row once handled. Boxes "Cargar Tabla".
    bool booCargarTabla(const QString& p_strConexion, const QString& p_strTabla, const vb::CollectionPtr& p_Datos);

    // One statement each. `p_SQL` is emptied first and receives the statement
    // on success. UPDATE, SELECT and DELETE need key fields, and UPDATE and
    // DELETE a value in every key field; without them the statement is refused
    // with a box instead of changing no row (or every row) in silence.
    bool booGenerarINSERT(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos, SentenciaSQL& p_SQL) const;
    bool booGenerarUPDATE(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos, SentenciaSQL& p_SQL) const;
    bool booGenerarSELECT(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos, SentenciaSQL& p_SQL) const;
    bool booGenerarDELETE(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos, SentenciaSQL& p_SQL) const;

    // Puts a row read with the table's SELECT back into the data set.
    bool booBAS_MEM(const vb::Collection& p_BAS, const vb::CollectionPtr& p_MEM, clsgestorObjetos& p_GestorObjetos) const;

    // SELECT DISTINCT of every field with the conditions {"CAMPO","OPERADOR"}
    // (values from the data set, left out when NULL) and the order (names, or
    // {"CAMPO","TIPO_ORDEN"}). Fields must be the table's own, operators one of
    // = <> < <= > >= LIKE, directions ASC or DESC.
    bool booGenerarCONSULTA(const vb::CollectionPtr& p_Valores, const vb::CollectionPtr& p_CamposOrden,
                            const vb::CollectionPtr& p_CamposWhere, clsgestorObjetos& p_GestorObjetos,
                            SentenciaSQL& p_SQL) const;

    // Appends {"TABLA": SQL name, "CAMPOS": SQL names of the fields}.
    void DisenoBaseDatos(const vb::CollectionPtr& p_Lista) const;

    // The joining rule of every list in the statements: pieces trimmed, empty
    // ones skipped.
    static QString strConcatenar(const QString& texto, const QString& trozo, const QString& separador);

private:
    void escribirSentencias();
    const clsConexionCampo* campoPorNombre(const QString& nombre) const;  // nullptr when absent
    QVariantList valoresClave(const vb::CollectionPtr& valores, clsgestorObjetos& gestor, bool exigirValor) const;
    void exigirClaves() const;

    QString m_strConexion;
    QString m_strNombre;
    std::vector<std::unique_ptr<clsConexionCampo>> m_colCampos;
    QHash<QString, qsizetype> m_indice;  // upper-cased field name -> position
    QString m_sqlInsert, m_sqlUpdate, m_sqlSelect, m_sqlDelete;
    bool m_hayClaves = false;
    bool m_hayNoClaves = false;
};

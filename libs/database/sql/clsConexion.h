#pragma once

#include "libs/database/sql/clsConexionTabla.h"
#include "platform/vb/collection.h"

#include <QString>
#include <memory>
#include <vector>

class clsgestorObjetos;

// A named connection: the tables, in the sort order of their names, whose
// fields hold properties of business objects.
class clsConexion {
public:
    // Kinds of statement of booGenerarSQL.
    enum TipoSQL : qint16 { kInsert = 1, kUpdate = 2, kDelete = 3, kSelect = 4 };

    QString strNombreCampoBas(const QString& p_strObjeto, const QString& p_strPropiedad) const;
    const QString& strNombre() const { return m_strNombre; }
    const std::vector<std::unique_ptr<clsConexionTabla>>& Tablas() const { return m_colTablas; }

    // Loads the connection's tables from its rows (TABLA first, then the
    // field's five values). Boxes "Carga de Conexion".
    bool booCargarConexion(const QString& p_strConexion, const vb::CollectionPtr& p_Valores);

    // Appends one statement (a SentenciaSQL in a QVariant) per table to `p_SQL`;
    // stops at the first table that fails, keeping the statements before it.
    bool booGenerarSQL(const vb::CollectionPtr& p_Datos, clsgestorObjetos& p_GestorObjetos,
                       const vb::CollectionPtr& p_SQL, qint16 p_intTipoSQL) const;

    // Appends the design entries of the tables not named in `p_colTablasExternas`.
    void DisenoBaseDatos(const vb::CollectionPtr& p_Lista, const vb::Collection& p_colTablasExternas) const;

    // Only for a connection with exactly one table ("Desarrollo" box otherwise).
    bool booGenerarCONSULTA(const vb::CollectionPtr& p_Valores, const vb::CollectionPtr& p_CamposOrden,
                            const vb::CollectionPtr& p_CamposWhere, clsgestorObjetos& p_GestorObjetos,
                            SentenciaSQL& p_SQL) const;
    bool booBAS_MEM(const vb::Collection& p_BAS, const vb::CollectionPtr& p_MEM, clsgestorObjetos& p_GestorObjetos) const;

    // Takes off the front of `filas` the rows whose first value, upper-cased
    // and trimmed, is that of the first row; each loses that value. `nombre`
    // receives it.
    static vb::CollectionPtr tomarGrupo(const vb::CollectionPtr& filas, QString& nombre);

private:
    QString m_strNombre;
    std::vector<std::unique_ptr<clsConexionTabla>> m_colTablas;
};

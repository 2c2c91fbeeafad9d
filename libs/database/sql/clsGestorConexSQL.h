#pragma once

#include "libs/database/sql/clsConexion.h"
#include "libs/database/storage/SentenciaSQL.h"
#include "platform/vb/collection.h"

#include <QString>
#include <memory>
#include <vector>

class clsInterfazAlmacDAO36;
class clsgestorObjetos;
namespace dao {
class Database;
}

// The SQL connection manager: maps business-object properties onto fields of
// database tables through the named connections of table INTERFACES_BAS, and
// from them writes the INSERT, UPDATE, SELECT and DELETE of a data set (the
// instances keyed by object name), puts a row back into the instances, writes
// filtered queries and lists the tables and fields the database must hold.
//
// It never opens a database: the caller hands it the storage interface of the
// definitions database to load from, and runs the statements it writes through
// the storage interface of the user database. Every statement is a SentenciaSQL
// (a QVariant item of the caller's collection): the text names tables and
// fields between brackets and carries "?" where the values go.
class clsGestorConexSQL {
public:
    clsGestorConexSQL();
    ~clsGestorConexSQL();
    clsGestorConexSQL(const clsGestorConexSQL&) = delete;
    clsGestorConexSQL& operator=(const clsGestorConexSQL&) = delete;

    // Names of tables the design list leaves out (compared upper-cased, trimmed).
    vb::CollectionPtr colTablasExternas() const { return m_colTablasExternas; }
    void colTablasExternas(const vb::CollectionPtr& p) { m_colTablasExternas = p; }
    // The field, table, order and condition lists of the loading query.
    vb::CollectionPtr CARGA_Conexiones_Campos() const { return m_CARGA_Conexiones_Campos; }
    void CARGA_Conexiones_Campos(const vb::CollectionPtr& p) { m_CARGA_Conexiones_Campos = p; }
    vb::CollectionPtr CARGA_Conexiones_Tablas() const { return m_CARGA_Conexiones_Tablas; }
    void CARGA_Conexiones_Tablas(const vb::CollectionPtr& p) { m_CARGA_Conexiones_Tablas = p; }
    vb::CollectionPtr CARGA_Conexiones_Campos_Orden() const { return m_CARGA_Conexiones_Campos_Orden; }
    void CARGA_Conexiones_Campos_Orden(const vb::CollectionPtr& p) { m_CARGA_Conexiones_Campos_Orden = p; }
    vb::CollectionPtr CARGA_Conexiones_Opciones() const { return m_CARGA_Conexiones_Opciones; }
    void CARGA_Conexiones_Opciones(const vb::CollectionPtr& p) { m_CARGA_Conexiones_Opciones = p; }

    // Loads every connection (replacing those loaded before); true when all
    // loaded. Those loaded before a failure stay.
    bool booCargarConexiones(clsInterfazAlmacDAO36& p_InterfazAlmacenamiento);

    // A SELECT DISTINCT of a one-table connection with conditions and order;
    // `p_SQL` is touched only when the connection has one table.
    bool booGenerarCONSULTA(const QString& p_strConexion, const vb::CollectionPtr& p_Valores,
                            const vb::CollectionPtr& p_CamposOrden, const vb::CollectionPtr& p_CamposWhere,
                            clsgestorObjetos& p_GestorObjetos, SentenciaSQL& p_SQL);

    // Append one statement per table of the connection to `p_SQL`.
    bool booGenerarINSERT(const QString& p_strConexion, const vb::CollectionPtr& p_Datos,
                          clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_SQL);
    bool booGenerarSELECT(const QString& p_strConexion, const vb::CollectionPtr& p_Datos,
                          clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_SQL);
    bool booGenerarUPDATE(const QString& p_strConexion, const vb::CollectionPtr& p_Datos,
                          clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_SQL);
    bool booGenerarDELETE(const QString& p_strConexion, const vb::CollectionPtr& p_Datos,
                          clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_SQL);

    // Empties the list and fills it with {"TABLA","CAMPOS"} per table of every
    // connection, the external tables left out: what booValidarDisenoBaseDatos
    // of the storage interface checks.
    void DisenoBaseDatos(const vb::CollectionPtr& p_Lista);

    // Puts a row read with the connection's SELECT (one text per field, in
    // field order) into the instances of the data set.
    bool booBAS_MEM(const QString& p_strConexion, const vb::CollectionPtr& p_BAS, const vb::CollectionPtr& p_MEM,
                    clsgestorObjetos& p_GestorObjetos);

    // The field (upper case, no brackets) of the connection's first table bound
    // to exactly this object and property (give them in upper case); "".
    QString strNombreCampoBas(const QString& p_strConexion, const QString& p_strObjeto,
                              const QString& p_strPropiedad) const;

    // The condition an UPDATE of the connection's first table adds to write
    // only over a row that still holds given values, letter for letter:
    // " AND [CAMPO] IS ? COLLATE BINARY" for every field but the keys and
    // those bound to the properties `p_sinComparar`, and the places (from 0,
    // in the order its statements take the fields) of the values that go with
    // it; `claves` marks the key fields. Made once for each connection and
    // set of properties left out, then kept: a save asks for it every time.
    struct Condicion {
        QString texto;
        QList<qsizetype> lugares;
        std::vector<bool> claves;
        // The last UPDATE given it and that UPDATE with the condition, kept
        // so that the same text comes back and the statement made for it is
        // found at once.
        QString base, completa;
    };
    Condicion& CondicionSinCambios(const QString& p_strConexion, const QStringList& p_sinComparar = {}) const;

    // A text a database holds that is longer than the field of its property:
    // where it lies (table, field, and the row's key: the values of the
    // table's key fields, joined by "-"), whose it is (object, property), its
    // length as a read takes it (trimmed) and the length the definitions give
    // the property.
    struct TextoLargo {
        QString tabla, campo, clave, objeto, propiedad;
        qsizetype longitud = 0;
        qint32 admitida = 0;
    };
    // Every text of the connection's tables in `p_Bd` longer than its
    // property's field, table by table in the connection's order, rows in key
    // order; with `p_strClave`, only the rows whose first key field holds it.
    // A table or field the database lacks holds nothing. This is what every
    // value that comes from outside is checked with before it is taken: a read
    // or a save would cut it to the field.
    std::vector<TextoLargo> TextosLargos(const QString& p_strConexion, dao::Database& p_Bd,
                                         clsgestorObjetos& p_GestorObjetos, const QString& p_strClave = {}) const;
    // The statement held by an item of a statement collection.
    static SentenciaSQL Sentencia(const QVariant& p_Item) { return p_Item.value<SentenciaSQL>(); }

private:
    // The connection by name, letter case ignored; raises error 5 when absent.
    const clsConexion& conexion(const QString& nombre) const;
    const clsConexion* buscar(const QString& nombre) const;
    const clsConexion* exacta(const QString& nombre) const;  // the name as kept, letter for letter
    bool booGenerar(const QString& conexion, const vb::CollectionPtr& datos, clsgestorObjetos& gestor,
                    const vb::CollectionPtr& sql, qint16 tipo, const char* titulo);

    vb::CollectionPtr m_colTablasExternas;
    vb::CollectionPtr m_CARGA_Conexiones_Campos;
    vb::CollectionPtr m_CARGA_Conexiones_Tablas;
    vb::CollectionPtr m_CARGA_Conexiones_Campos_Orden;
    vb::CollectionPtr m_CARGA_Conexiones_Opciones;
    std::vector<std::unique_ptr<clsConexion>> m_colConexiones;
    struct CondicionGuardada {
        QString conexion;
        QStringList sinComparar;
        Condicion condicion;
    };
    mutable std::vector<std::unique_ptr<CondicionGuardada>> m_condiciones;
};

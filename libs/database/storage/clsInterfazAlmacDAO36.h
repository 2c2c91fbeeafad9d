#pragma once

#include "libs/database/storage/SentenciaSQL.h"
#include "libs/database/storage/clsGestorVariables.h"
#include "libs/database/storage/clsSGBD.h"
#include "platform/vb/collection.h"

#include <QString>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dao {
class Database;
}

// The storage interface: one instance stands for one open database and offers
// what the rest of the system does with a database: opening it with a fiscal
// year, running statements, reading rows into collections, code lists, the
// design check, and the probe of exclusive use. It owns the database it opened
// (closed by CerrarBD, by the next booConectar and at its end); those it hands
// the database to through Dtb() run their own queries but never close it.
//
// Members keep the published order. Statements are best given as SentenciaSQL
// (text with "?" and the values apart); the plain-text forms remain for texts
// the program writes itself.
class clsInterfazAlmacDAO36 {
public:
    using DatabasePtr = std::shared_ptr<dao::Database>;

    clsInterfazAlmacDAO36();
    ~clsInterfazAlmacDAO36();
    clsInterfazAlmacDAO36(const clsInterfazAlmacDAO36&) = delete;
    clsInterfazAlmacDAO36& operator=(const clsInterfazAlmacDAO36&) = delete;

    // 1. The open database, or nullptr.
    const DatabasePtr& Dtb() const { return m_Dtb; }
    void Dtb(const DatabasePtr& p_Dtb) { m_Dtb = p_Dtb; }

    // 2. Runs an INSERT, UPDATE or DELETE whole or not at all. False on
    // failure, with the engine's number in `p_lngCodError` (left alone on
    // success); the box "Error de grabación en Base de Datos " when
    // `p_booMensajeError`, for a duplicate key only with `p_booMensajeSiDuplicado`.
    bool booEjecutarSQL(const SentenciaSQL& p_SQL, bool p_booMensajeError, bool p_booMensajeSiDuplicado,
                        qint32* p_lngCodError = nullptr);
    bool booEjecutarSQL(const QString& p_strSQL, bool p_booMensajeError, bool p_booMensajeSiDuplicado,
                        qint32* p_lngCodError = nullptr);

    // 3. True when the last booEjecutarSQL failed on a duplicate key (3022).
    bool booClaveDuplicada() const;
    // Rows changed by the last booEjecutarSQL; -1 after a failure.
    qint64 lngRegistrosAfectados() const;

    // 4. Closes what is open and opens `p_strBD`. A year other than 0 starts a
    // new set of run-time variables holding EJERCICIO. A shared open that fails
    // asks Retry/Cancel ("Base de Datos"); an exclusive one fails quietly.
    bool booConectar(const QString& p_strBD, bool p_booExclusivo, bool p_booSoloLectura, qint32 p_lngEjercicio);

    // 5. Whether nobody else has the database open, leaving Dtb alone. While
    // the probe fails the user is asked Retry/Cancel. False: the database
    // cannot be opened at all; true with `p_booCancel`: it is in use and the
    // user gave up; true without: it was free.
    bool booModoExclusivo(const QString& p_strBD, bool& p_booCancel);

    // 6. Loads a code list from a table into `p_Listas` under the list's name
    // upper-cased: items {"CODIGO","DES_CAS","DES_EUS"} keyed "K_" + code (or
    // + the order value with `p_booKeyOrden`). Descriptions get their run-time
    // variables. Rows come ordered by `p_strCampoOrden` when one is named.
    bool booAgregarLista(const QString& p_strNombre, const QString& p_strCampoCodigo, bool p_booCodigoNumerico,
                         const QString& p_strCampoDesCas, const QString& p_strCampoDesEus,
                         const QString& p_strCampoOrden, const QString& p_strTabla,
                         const vb::CollectionPtr& p_Listas, bool p_booKeyOrden = false);

    // 7. Rows of a SELECT: trimmed texts, "" for Null, in column order, keyed
    // by column name when `p_booIndexar`. "" as SELECT gives false quietly.
    bool booRecuperarDatosSQL(const SentenciaSQL& p_SQL, const vb::CollectionPtr& p_Datos, bool p_booIndexar = false);
    bool booRecuperarDatosSQL(const QString& p_strSQL, const vb::CollectionPtr& p_Datos, bool p_booIndexar = false);

    // The rows booRecuperarDatosSQL gives, except that an amount (a column
    // declared CURRENCY holding a number) stays the vb::Currency it was read
    // as instead of becoming its text: for readers that take amounts as
    // values (clsGestorConexSQL::booBAS_MEM), so they need not be written out
    // and read back.
    bool booRecuperarValoresSQL(const SentenciaSQL& p_SQL, const vb::CollectionPtr& p_Datos,
                                bool p_booIndexar = false);
    // The first of those rows into `p_Fila`, filled again in place (the last
    // read's values give way to this one's); false, `p_Fila` empty, when the
    // statement fails or finds no row. With `p_Guardados`, the same row's
    // values as the engine holds them too (NULL, numbers, texts untrimmed).
    bool booRecuperarPrimeraFilaSQL(const SentenciaSQL& p_SQL, vb::Collection& p_Fila,
                                    QVariantList* p_Guardados = nullptr);
    // How many of those have failed (their boxes said why) rather than
    // finding no row: compared before and after a read road.
    qint64 lngLecturasFallidas() const { return m_SGBD.lngLecturasFallidas(); }

    // 8. Rows of a stored query given named parameters ({"PARAMETRO","VALOR"}),
    // keyed by column name, untrimmed.
    bool booObtenerDatosQuery(const QString& p_strNombreQuery, const vb::CollectionPtr& p_colParametrosQuery,
                              const vb::CollectionPtr& p_colResultado);

    // 9. Rows of "SELECT DISTINCT" of the fields of the tables, with the
    // conditions ({"CAMPO","TIPO","VALOR"}; values bound, "NUMERICO" as
    // numbers) and the order. An empty field list is filled with the columns.
    bool booRecuperarDatos(const vb::CollectionPtr& p_Campos, const vb::CollectionPtr& p_Tablas,
                           const vb::CollectionPtr& p_Opciones, const vb::CollectionPtr& p_CamposOrdenacion,
                           const vb::CollectionPtr& p_Datos);

    // 10. Closes the database; closing twice is harmless.
    void CerrarBD();

    // 11. Checks, consuming it, a design list {"TABLA","CAMPOS"} per table.
    bool booValidarDisenoBaseDatos(const vb::CollectionPtr& p_Diseno);

    // 12. Rows keyed by upper-cased column name, untrimmed; at most
    // `p_lngMaximo` when above 0.
    bool booCargarColeccion(const vb::CollectionPtr& p_Col, const QString& p_strSQL, qint32 p_lngMaximo);
    bool booCargarColeccion(const vb::CollectionPtr& p_Col, const SentenciaSQL& p_SQL, qint32 p_lngMaximo);

    // What a record was read as: for the instance a record was read into, the
    // stored values of the fields of each connection it came through (as the
    // engine holds them, in the connection's order), or those a save of it
    // wrote last. A save of that instance then writes only over a row that
    // still holds them. Kept while the instance lives; reading the instance
    // again replaces them, OlvidarLecturas drops them.
    void GuardarLectura(const vb::CollectionPtr& p_Instancia, const QString& p_strConexion, QVariantList p_Valores);
    // The values kept for the instance and connection, or nullptr; valid
    // until the next call that keeps or drops one.
    const QVariantList* objLectura(const vb::CollectionPtr& p_Instancia, const QString& p_strConexion) const;
    void OlvidarLecturas(const vb::CollectionPtr& p_Instancia);

    // The run-time variables the code lists replace (EJERCICIO).
    const clsGestorVariables& GestorVariables() const { return *m_Variables; }

    // The condition of booRecuperarDatos: "[NIF]=? AND [EJERCICIO]=?" with the
    // values. False, after a box "Construir Where", when an entry cannot be
    // read or names a field that cannot be written between brackets: a
    // condition is never dropped, as that would widen the query.
    static bool booConstruirWhere(const vb::Collection& p_Opciones, SentenciaSQL& p_Where);

private:
    bool booCrearLista(const vb::CollectionPtr& lista, const QString& campoCodigo, bool codigoNumerico,
                       const QString& campoDesCas, const QString& campoDesEus, const QString& campoOrden,
                       const QString& tabla, bool keyOrden);

    // The rows read into one instance, by connection.
    struct Lecturas {
        std::weak_ptr<vb::Collection> instancia;
        std::vector<std::pair<QString, QVariantList>> filas;
    };

    DatabasePtr m_Dtb;
    clsSGBD m_SGBD;
    std::unordered_map<const vb::Collection*, Lecturas> m_lecturas;
    size_t m_lecturasPoda = 64;  // the count at which instances gone are dropped
    std::unique_ptr<clsGestorVariables> m_Variables;
};

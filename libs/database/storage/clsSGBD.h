#pragma once

#include "libs/database/storage/SentenciaSQL.h"
#include "platform/vb/collection.h"
#include "platform/vb/error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace dao {
class Database;
class Fields;
}

// The storage interface's working part: every operation takes the database it
// works on, and the wrapper remembers the last execution error. Used by
// clsInterfazAlmacDAO36 only; its reading and checking operations report
// failures in boxes, as the interface's callers expect.
class clsSGBD {
public:
    using DatabasePtr = std::shared_ptr<dao::Database>;

    // Opens `ruta` into `db`. Without `sinMensajes`, a failure asks "Base de
    // Datos" with Retry and Cancel and tries again while the user says Retry.
    bool booAbrirBaseDatos(DatabasePtr& db, const QString& ruta, bool exclusivo, bool soloLectura,
                           bool sinMensajes);
    // The engine's number and description of the last open that failed.
    long lngErrorApertura() const { return m_lngErrorApertura; }
    const QString& strErrorApertura() const { return m_strErrorApertura; }
    // What the user is told of it: the program's words naming the database
    // (`ruta` where the error names none); the engine's text goes to the log.
    QString strMotivoApertura(const QString& ruta) const;

    // Runs an INSERT, UPDATE or DELETE whole or not at all. On failure the
    // error is remembered, `codError` receives its number and, when asked for
    // (a duplicate key only with `mensajeSiDuplicado`), a box titled
    // "Error de grabación en Base de Datos " shows it with the statement, its
    // literal values hidden. While a write transaction is open the box waits
    // for its end (the dialog layer keeps it): no box waits for the user while
    // the write lock is held.
    bool booEjecutarSQL(const SentenciaSQL& sql, bool mensaje, bool mensajeSiDuplicado, const DatabasePtr& db,
                        qint32* codError);
    bool booClaveDuplicada() const;
    qint32 lngUltimoError() const { return m_lngUltimoError; }
    const QString& strUltimoError() const { return m_strUltimoError; }
    // Rows changed by the last statement that ran; -1 when it failed.
    qint64 lngRegistrosAfectados() const { return m_lngRegistrosAfectados; }

    // Reads rows into `datos` (emptied first): the SELECT given, or the one
    // built from the field, table, condition and order lists. Each row holds
    // one trimmed text per field of `campos` ("" for Null), keyed by the field
    // name when `indexar`. An empty `campos` is filled with the result's columns.
    bool booRecuperarDatos_Extendida(const DatabasePtr& db, const vb::CollectionPtr& campos,
                                     const vb::CollectionPtr& tablas, const SentenciaSQL& condicion,
                                     const vb::CollectionPtr& orden, const vb::CollectionPtr& datos,
                                     const SentenciaSQL& select, bool indexar);

    // The same for a SELECT given, each row holding the result's columns;
    // with `importes` an amount stays a vb::Currency instead of its text.
    bool booRecuperarFilas(const DatabasePtr& db, const vb::CollectionPtr& datos, const SentenciaSQL& select,
                           bool indexar, bool importes = false);
    // The first row of the SELECT, as booRecuperarFilas reads each row
    // (without keys), into `fila`, filled again in place: the values the last
    // read left there give way to this one's in the same places and what is
    // left over goes. False, with `fila` emptied, when the statement fails
    // (after its box) or finds no row; lngLecturasFallidas tells the two apart.
    // With `guardados`, the row's values as the engine holds them too.
    bool booLeerPrimeraFila(const DatabasePtr& db, vb::Collection& fila, const SentenciaSQL& select,
                            bool importes = false, QVariantList* guardados = nullptr);
    // How many booLeerPrimeraFila have failed (each box said why) rather than
    // finding no row: a caller compares the count before and after a read
    // road to tell a row not read from a row gone.
    qint64 lngLecturasFallidas() const { return m_lngLecturasFallidas; }

    // "SELECT DISTINCT [A],[B] FROM [T] WHERE ... ORDER BY [A]"; empty (after a
    // box "Construir SELECT") when a name cannot be written between brackets.
    static SentenciaSQL strConstruirSELECT(const vb::Collection& campos, const vb::Collection& tablas,
                                           const SentenciaSQL& condicion, const vb::Collection& orden);
    // The names bracketed and joined by ","; raises for a name that is not valid.
    static QString strListaCampos(const vb::Collection& lista);

    // Runs a stored query with named parameters; rows keyed by column name,
    // values untrimmed. Box "booObtenerDatosQuery" on failure.
    bool booObtenerDatosQuery(const DatabasePtr& db, const QString& nombreQuery,
                              const vb::CollectionPtr& parametros, const vb::CollectionPtr& resultado);

    // Checks, and consumes, a design list of tables (or stored queries) and
    // their fields. At most one box, titled
    // "Comprobación del diseño de la Base de Datos".
    bool booValidarDisenoBaseDatos(const DatabasePtr& db, const vb::CollectionPtr& diseno);
    bool booComprobarTabla(const DatabasePtr& db, const vb::Collection& entrada);

private:
    // Without `campos` the rows hold the result's columns and no list is filled.
    bool booLeerFilas(const DatabasePtr& db, vb::Collection* campos, const vb::CollectionPtr& datos,
                      const SentenciaSQL& select, bool indexar, bool importes = false);
    // The result's column of each name (-1 when it has none), kept for the
    // next result with the same column names asked by the same names. The
    // last few are kept: a load goes round the statements of its objects.
    const QList<int>& posiciones(const QStringList& resultado, const QStringList& nombres);

    struct Posiciones {
        QStringList resultado;
        QStringList nombres;
        QList<int> columnas;
    };
    static constexpr size_t kPosicionesGuardadas = 8;
    std::array<Posiciones, kPosicionesGuardadas> m_posiciones;
    size_t m_posicionSiguiente = 0;

    qint32 m_lngUltimoError = 0;
    qint64 m_lngLecturasFallidas = 0;
    QString m_strUltimoError;
    QString m_strMotivoUltimoError;
    qint64 m_lngRegistrosAfectados = 0;
    long m_lngErrorApertura = 0;
    QString m_strErrorApertura;
    std::optional<vb::Error> m_errorApertura;
};

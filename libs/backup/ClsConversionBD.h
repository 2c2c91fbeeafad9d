#pragma once

#include "common/Sustitucion.h"
#include "platform/vb/error.h"
#include "platform/win/workfiles.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace dao {
class Database;
}
class ClsConversionBD;

// A converter for changes of layout that the generic transfer cannot make. It
// may change the origin and destination for the rest of the operation, name an
// intermediate database it wrote (deleted at the end), or fail the operation.
// True with no intermediate database: the conversion is complete.
class ConversorPersonalizado {
public:
    virtual ~ConversorPersonalizado() = default;
    virtual bool booTraspasarDatos(ClsConversionBD& conversor, QString& origen, QString& destino,
                                   QString& strBDIntermedia, bool& booError) = 0;
};

// Carries the user's data from a database of one layout version into one of
// the current layout. The destination is held for this process alone from the
// table check to its replacement; the rows move in a copy beside it, in one
// transaction, and the finished copy is renamed in, so the destination is
// always either the old file or the new one.
class ClsConversionBD {
public:
    std::shared_ptr<ConversorPersonalizado> objConversorPersonalizado;
    bool booTransferirTodas = false;
    // Where the replaced destination is kept (empty: nothing is kept). Set for
    // each call by the caller that wants the earlier file.
    // Where the destination replaced is kept (none: it is not kept), and
    // where it was kept by the last transfer.
    Sustitucion::Conservacion conservarDestino;
    QString strConservada;
    // The empty database of the current layout as the program ships it. A
    // database of the same version must match it exactly to replace the
    // destination whole; without it the destination itself is the model.
    QString strPlantilla;

    bool booAgregarTabla(const QString& p_strTabla, bool p_booTraspasarDatos);
    // The layout version; 0 with a box when it cannot be read.
    qint32 lngVersionBD(const QString& p_strBD);
    // The same without boxes: nothing when the file is missing, is no database
    // or has no T_VERSION; 0 when the table is empty.
    static std::optional<qint32> optVersionBD(const QString& p_strBD);
    bool booTranspasarDatos(const QString& p_strBD_Origen, const QString& p_strBD_Destino);

    // The layout version, or nothing when it cannot be read (missing file, no
    // database, no T_VERSION, no row or no number in it), without boxes.
    static std::optional<qint32> optVersionLegible(const QString& p_strBD);
    // The same, the database layer's error kept in `error` when the file
    // could not be opened or read (held by another process, damaged...).
    static std::optional<qint32> optVersionLegible(const QString& p_strBD, std::optional<vb::Error>& error);
    // True when `p_strBD` holds exactly the tables, columns, indexes, views and
    // triggers of the template (`strPlantilla`, or `p_strModelo` without one);
    // otherwise `motivo` says the first difference. No boxes.
    bool booEsBaseDelPrograma(const QString& p_strBD, const QString& p_strModelo, QString& motivo) const;

    struct Tabla {
        QString nombre;
        bool datos = false;
    };
    const QList<Tabla>& colTablas() const { return m_tablas; }

private:
    struct Operacion;
    bool booTablaConsignada(const QString& nombre) const;
    bool booComprobarTablas(dao::Database* destino, const QString& ruta);
    bool booCopiarRegistros(const QString& origen, const QString& copia);
    void CopiarTabla(dao::Database& copia, const QString& tabla);
    bool booReemplazar(const QString& nueva, const QString& destino, win::WorkFileHold* sujeto = nullptr);
    qint32 lngVersionDe(dao::Database& bd);
    bool booEsBaseDelPrograma(const QString& p_strBD, dao::Database* modelo, const QString& rutaModelo,
                              QString& motivo) const;

    QList<Tabla> m_tablas;
};

#pragma once

#include "libs/database/storage/clsGestorVariables.h"
#include "libs/messages/clsTablaMensajes.h"
#include "platform/vb/collection.h"

#include <QString>
#include <memory>

namespace dao {
class Database;
}

// The message manager: the user texts of the program in Spanish or Basque,
// from table MENSAJES (group OBJETO, code CODIGO, TXT_CAS, TXT_EUS) of the
// definitions database, opened read-only for the manager's life. Two groups
// (global and local) are kept in memory; a text of any other group is read on
// its first request and kept in a cache of at most 500 texts, the earliest
// added dropped first. Texts get the run-time variables ({$EJERCICIO$}) when
// they are read.
//
// The group name and the code reach the database as bound values; the table
// and column names, which a caller may change before loading, must be plain
// identifiers (letters, digits, "_"), or the queries fail with their boxes.
class clsGestorMensajes {
public:
    static constexpr qsizetype kMaximoCache = 500;

    clsGestorMensajes();
    ~clsGestorMensajes();
    clsGestorMensajes(const clsGestorMensajes&) = delete;
    clsGestorMensajes& operator=(const clsGestorMensajes&) = delete;

    const QString& strCampoCas() const { return m_strCampoCas; }
    void strCampoCas(const QString& p) { m_strCampoCas = p; }
    const QString& strCampoEus() const { return m_strCampoEus; }
    void strCampoEus(const QString& p) { m_strCampoEus = p; }
    const QString& strCampoObjeto() const { return m_strCampoObjeto; }
    void strCampoObjeto(const QString& p) { m_strCampoObjeto = p; }
    const QString& strCampoCodigo() const { return m_strCampoCodigo; }
    void strCampoCodigo(const QString& p) { m_strCampoCodigo = p; }
    const QString& strTabla() const { return m_strTabla; }
    void strTabla(const QString& p) { m_strTabla = p; }

    // Opens the database and loads both groups (names trimmed, upper-cased);
    // a year above 0 starts new run-time variables holding EJERCICIO. May be
    // called again: it loads everything anew.
    bool booInicializar(const QString& p_strBaseDatos, const QString& p_strTablaGlobal, const QString& p_strTablaLocal,
                        qint32 p_lngEjercicio);
    // Replaces the local group; the same name as now costs nothing, "" fails.
    bool booCargarTablaMensajes(const QString& p_strNombre);
    // The text, trimmed: from the global group, else the local one, else read
    // on demand. Only "E" selects Basque.
    QString strMensaje(const QString& p_strObjeto, qint32 p_lngCodigo, const QString& p_strIdioma);
    // The text of a group through the cache, read on a miss; "" when the
    // message does not exist (asked again next time, with no box).
    QString strMensajeInmediato(const QString& p_strObjeto, qint32 p_lngCodigo, const QString& p_strIdioma);

    // Queries sent to the database since the manager was made.
    qint64 lngConsultas() const { return m_lngConsultas; }

private:
    void CerrarServidor();
    bool booConectarServidor(const QString& ruta);
    bool booCargarTabla(const QString& grupo, clsTablaMensajes& tabla);
    static QString strClaveCache(const QString& grupo, qint32 codigo, const QString& idioma);
    QString strBuscarCache(const QString& grupo, qint32 codigo, const QString& idioma) const;
    void AgregarCache(const QString& grupo, qint32 codigo, const QString& idioma, const QString& texto);
    // "SELECT * FROM <table> WHERE <group>=?" and the code condition when asked.
    QString strConsulta(bool conCodigo) const;

    QString m_strCampoCas = QStringLiteral("TXT_CAS");
    QString m_strCampoEus = QStringLiteral("TXT_EUS");
    QString m_strCampoObjeto = QStringLiteral("OBJETO");
    QString m_strCampoCodigo = QStringLiteral("CODIGO");
    QString m_strTabla = QStringLiteral("MENSAJES");
    std::shared_ptr<dao::Database> dbMensajes;
    clsTablaMensajes objTablaGlobal;
    clsTablaMensajes objTablaLocal;
    vb::Collection colCache;
    std::unique_ptr<clsGestorVariables> objGestorVariables;
    qint64 m_lngConsultas = 0;
};

#pragma once

#include "platform/win/workfiles.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "libs/backup/FicheroCopia.h"
#include "platform/dcl/explode.h"
#include "platform/dcl/implode.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <span>
#include <vector>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Helpers shared by the backup library's tests.
namespace copiasupport {

// The database of a whole backup of one file: its header's length (185), its
// body's length as the header gives it, and a body that expands. False for
// anything else (a part of a backup, another file).
inline bool expandirCopiaEntera(const QByteArray& copia, QByteArray& expandida) {
    const qint64 longitud = copia.left(10).trimmed().toLongLong();
    if (longitud != 185 || copia.size() < 185) return false;
    const qint64 comprimida = copia.mid(165, 9).trimmed().toLongLong();
    if (185 + comprimida != copia.size()) return false;
    std::vector<std::uint8_t> salida;
    const QByteArray cuerpo = copia.mid(185);
    if (dcl::explode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(cuerpo.constData()),
                                                   size_t(cuerpo.size())),
                     salida) != dcl::Status::Ok)
        return false;
    expandida = QByteArray(reinterpret_cast<const char*>(salida.data()), qsizetype(salida.size()));
    return true;
}

// A backup file of key `clave` holding the file `ruta` as `nombre`, packed
// by hand as an earlier program or another tool would have written it: no
// check of what it holds. For the restore's refusals of what the program's
// own backup never writes.
inline QByteArray empaquetar(const QString& clave, const QString& nombre, const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray datos = f.readAll();
    std::vector<std::uint8_t> cuerpo;
    if (dcl::implode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(datos.constData()),
                                                   size_t(datos.size())),
                     cuerpo, dcl::Mode::Binary) != dcl::Status::Ok)
        return {};
    QByteArray texto = FicheroCopia::LineaCabecera(clave, "03/02/2015", "10:05:07", 1) +
                       FicheroCopia::LineaEntrada(QString(), nombre, qint64(cuerpo.size()), datos.size());
    texto.replace(0, 10, FicheroCopia::CampoLongitud(texto.size()));
    return texto + QByteArray(reinterpret_cast<const char*>(cuerpo.data()), qsizetype(cuerpo.size()));
}

// The work files and folders left in a folder (the programs' work names).
inline QStringList restosDeTrabajo(const QString& carpeta) {
    QStringList r;
    for (const QString& e : QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (win::isWorkFileName(e)) r << e;
    return r;
}

inline QString crearBD(const QString& ruta, const char* script) {
    auto bd = dao::DBEngine().CreateDatabase(ruta);
    bd->ExecuteScript(QString::fromUtf8(script));
    bd->Close();
    return ruta;
}

inline void ejecutar(const QString& ruta, const char* script) {
    auto bd = dao::DBEngine().OpenDatabase(ruta);
    bd->ExecuteScript(QString::fromUtf8(script));
    bd->Close();
}

// Every row as its values joined by "|".
inline QStringList filas(const QString& ruta, const char* sql) {
    auto bd = dao::DBEngine().OpenDatabase(ruta, false, true);
    auto rs = bd->OpenRecordset(QString::fromUtf8(sql), dao::dbOpenSnapshot);
    QStringList out;
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList valores;
        for (int i = 0; i < rs->fieldCount(); ++i) valores << rs->value(i).toString();
        out << valores.join(QLatin1Char('|'));
    }
    return out;
}

inline QString integridad(const QString& ruta) {
    try {
        auto bd = dao::DBEngine().OpenDatabase(ruta, false, true);
        auto rs = bd->OpenRecordset(QStringLiteral("PRAGMA integrity_check"), dao::dbOpenSnapshot);
        return rs->Eof() ? QString() : rs->value(0).toString();
    } catch (...) {
        return QStringLiteral("cannot open");
    }
}

// True once another process holds a lock on the file (an exclusive try
// fails), however long it takes that process to start and take it.
inline bool esperarBloqueo(const QString& ruta) {
    for (;;) {
        const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY);
        if (fd >= 0) {
            const bool libre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
            if (!libre) return true;
        }
        QThread::msleep(20);
    }
}

}  // namespace copiasupport

#include "main/program/CopiaAutomatica.h"

#include "common/BFG_FIC.h"
#include "common/MensajesPrograma.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/recordset.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/vb/error.h"
#include "platform/win/profile.h"
#include "platform/win/workfiles.h"
#include "platform/zip/archive.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace CopiaAutomatica {

namespace {

using Msg = MensajesPrograma::Id;
using Reloj = std::chrono::steady_clock;

Resultado fallo(const QString& idioma, const QString& motivo) {
    Resultado r;
    r.mensaje = MensajesPrograma::texto(idioma, Msg::CopiaAutomaticaNoEjecutada, {motivo});
    return r;
}

QString strSistema(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// All that the open file holds, from its start.
bool leerTodo(int fd, QByteArray& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    out.resize(qsizetype(st.st_size));
    qsizetype hecho = 0;
    while (hecho < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + hecho, size_t(out.size() - hecho), off_t(hecho));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        hecho += n;
    }
    return true;
}

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// This run's own folder beside the archive (0700, held), removed with all it
// holds however the run ends; one a killed run left goes with the next tidy.
struct CarpetaPropia {
    const fs::Folder& padre;
    fs::Folder carpeta;
    QString nombre;
    explicit CarpetaPropia(const fs::Folder& p) : padre(p) {
        carpeta = padre.makeWorkFolder(win::workNameTemplate(QStringLiteral("CSA")), &nombre);
    }
    ~CarpetaPropia() {
        if (carpeta.valid()) padre.removeWorkFolder(nombre, carpeta);
    }
};

// The name of the copy taken at `momento`: the database's name and the
// moment, so that the names sort as the copies were taken; one more mark when
// the archive already holds that name.
QString strNombreCopia(const QString& baseDatos, const QDateTime& momento, const QStringList& existentes) {
    const QFileInfo info(baseDatos);
    const QString raiz = info.completeBaseName() + QLatin1Char('_') +
                         momento.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString nombre = raiz + extension;
    for (int n = 2; existentes.contains(nombre); ++n) nombre = raiz + QStringLiteral("_%1").arg(n) + extension;
    return nombre;
}

// Whether the database copy passes the engine's integrity check; `motivo`
// says why not.
bool booCopiaIntegra(const dao::DBEngine& motor, const QString& ruta, QString& estado) {
    auto bd = motor.OpenDatabase(ruta, false, true);
    bd->DistrustSchema();
    auto rs = bd->OpenRecordset(QStringLiteral("PRAGMA integrity_check"), dao::dbOpenSnapshot, dao::dbReadOnly);
    estado = rs->Eof() ? QString() : rs->value(0).toString();
    rs->Close();
    bd->Close();
    return estado == u"ok";
}

}  // namespace

QString strIdioma(const QString& ini) {
    return win::profile::readString(ini, QStringLiteral("Opciones"), QStringLiteral("Idioma")).trimmed().toUpper() ==
                   u"E"
               ? QStringLiteral("E")
               : QStringLiteral("C");
}

Resultado agregarCopia(const QString& ini) {
    const QString idioma = strIdioma(ini);
    if (!QFileInfo(ini).isFile())
        return fallo(idioma, MensajesPrograma::strFicheroNoLegible(ini, strSistema(ENOENT), idioma));
    const QString archivo = win::profile::readString(ini, QStringLiteral("CSA"), QStringLiteral("ArchivoCSA")).trimmed();
    const QString baseDatos =
        win::profile::readString(ini, QStringLiteral("CSA_AGREGAR"), QStringLiteral("Archivo")).trimmed();
    if (archivo.isEmpty() || baseDatos.isEmpty())
        return fallo(idioma, MensajesPrograma::strFicheroNoLegible(ini, QStringLiteral("no archive or database named"),
                                                                  idioma));
    return agregarCopia(archivo, baseDatos, QDateTime::currentDateTime(), idioma);
}

Resultado agregarCopia(const QString& archivoDado, const QString& baseDatosDada, const QDateTime& momento,
                       const QString& idioma, int copias) {
    const QString archivo = BFG_FIC::strRutaSistema(archivoDado);
    const QString baseDatos = BFG_FIC::strRutaSistema(baseDatosDada);
    const QFileInfo info(archivo);
    const QString nombre = info.fileName();
    const QByteArray nombreLocal = QFile::encodeName(nombre);
    auto noEscribible = [&](const QString& motivo) {
        return fallo(idioma, MensajesPrograma::strFicheroNoEscribible(archivo, motivo, idioma));
    };

    // The archive's folder, opened once: every step below works through it.
    const fs::Folder carpeta = fs::Folder::open(info.absolutePath(), fs::Kind::AsFound);
    if (!carpeta.valid()) return noEscribible(strSistema(carpeta.error()));
    // What a run killed before its end left here goes now, unless held.
    win::removeStaleWorkFiles(carpeta);

    dao::DBEngine motor;
    motor.setBusyTimeoutMs(kEsperaMs);
    const auto limite = Reloj::now() + std::chrono::milliseconds(kEsperaMs);

    // Tried again only when another run made the first archive meanwhile.
    for (int vuelta = 0;; ++vuelta) {
        // The archive before, held: a second run waits here for this one.
        Descriptor anterior;
        struct stat stAnterior {};
        QByteArray bytesAnteriores;
        for (;;) {
            anterior.fd = carpeta.openExisting(nombre, fs::Use::Update);
            if (anterior.fd < 0) {
                if (errno == ENOENT) break;
                return noEscribible(strSistema(errno));
            }
            const auto queda = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now());
            const int e = fs::takeLock(anterior.fd, fs::LockKind::Exclusive,
                                       std::max(queda, std::chrono::milliseconds(0)));
            if (e != 0) return noEscribible(e == EWOULDBLOCK ? QStringLiteral("held by another run") : strSistema(e));
            if (fs::stillNamed(anterior.fd, carpeta.fd(), nombreLocal.constData())) break;
            // Replaced by the run this one waited for: the new one is the one to add to.
            ::close(anterior.fd);
            anterior.fd = -1;
        }
        QList<ziparchive::EntryInfo> entradas;
        if (anterior.fd >= 0) {
            if (::fstat(anterior.fd, &stAnterior) != 0 || !leerTodo(anterior.fd, bytesAnteriores))
                return fallo(idioma, MensajesPrograma::strFicheroNoLegible(archivo, strSistema(errno), idioma));
            const ziparchive::Result r = ziparchive::listEntries(bytesAnteriores, entradas);
            if (!r.ok()) {
                qWarning().noquote() << QStringLiteral("%1: %2").arg(archivo, r.message);
                return fallo(idioma, MensajesPrograma::texto(idioma, Msg::CopiaDanada, {archivo}));
            }
        }

        // The copy of the database, in this run's own folder.
        const CarpetaPropia propia(carpeta);
        if (!propia.carpeta.valid())
            return fallo(idioma, MensajesPrograma::texto(idioma, Msg::CarpetaTrabajoNoCreada, {carpeta.path()}));
        const QString nombreBD = QFileInfo(baseDatos).fileName();
        Descriptor copia;
        copia.fd = propia.carpeta.createNew(fs::oneName(nombreBD), fs::Birth::privateFile());
        if (copia.fd < 0)
            return fallo(idioma, MensajesPrograma::texto(idioma, Msg::TemporalNoCreado, {carpeta.path()}));
        QByteArray datos;
        try {
            motor.SnapshotDatabase(baseDatos, copia.fd);
            fs::atStep("csa.copied", propia.carpeta.pathOf(nombreBD));
            QString estado;
            if (!booCopiaIntegra(motor, propia.carpeta.throughHandle(nombreBD), estado)) {
                qWarning().noquote() << QStringLiteral("%1: %2").arg(baseDatos, estado);
                return fallo(idioma, baseDatos + QLatin1Char(' ') + MensajesPrograma::texto(idioma, Msg::BDIntegridadFallida));
            }
        } catch (const vb::Error& e) {
            return fallo(idioma, MensajesPrograma::strMotivoBD(e, baseDatos, idioma));
        }
        if (!leerTodo(copia.fd, datos))
            return fallo(idioma, MensajesPrograma::texto(idioma, Msg::TemporalNoCreado, {carpeta.path()}));

        // The new archive: the latest copies before, then this one.
        QStringList nombres;
        for (const ziparchive::EntryInfo& e : std::as_const(entradas)) nombres << e.name;
        QStringList guardadas = nombres;
        std::sort(guardadas.begin(), guardadas.end());
        if (guardadas.size() > copias - 1) guardadas = guardadas.mid(guardadas.size() - std::max(copias - 1, 0));
        Resultado hecho;
        hecho.ok = true;
        hecho.entrada = strNombreCopia(baseDatos, momento, nombres);
        QByteArray nuevo;
        ziparchive::Result r = ziparchive::rewriteArchive(bytesAnteriores, guardadas, {{hecho.entrada, datos, momento}}, nuevo);
        // Read back: every entry whole, the new one as taken.
        QByteArray leida;
        QList<ziparchive::EntryInfo> nuevas;
        if (r.ok()) r = ziparchive::readBack(nuevo, hecho.entrada, leida);
        if (r.ok()) r = ziparchive::listEntries(nuevo, nuevas);
        if (r.ok() && (leida != datos || nuevas.size() != guardadas.size() + 1))
            r = {ziparchive::WriteFailed, QStringLiteral("read back other than written")};
        if (!r.ok()) return noEscribible(r.message);

        // Written beside the archive, then renamed over it: with the old one's
        // mode when it was this account's, else the folder's sharing (another
        // account may have given its archive any mode at all).
        win::WorkFileHold obra = win::WorkFileHold::create(
            carpeta, nombre, fs::Birth::replacing(anterior.fd >= 0 ? &stAnterior : nullptr, fs::Birth::shared()));
        if (!obra.held()) return noEscribible(strSistema(errno));
        if (!fs::writeAll(obra.fd(), nuevo.constData(), nuevo.size()) || ::fsync(obra.fd()) != 0) {
            const int e = errno;
            obra.folder().remove(obra.name());
            return noEscribible(strSistema(e));
        }
        fs::atStep("csa.rename", archivo);
        const bool puesto = anterior.fd >= 0 ? obra.folder().rename(obra.name(), carpeta, nombre)
                                             : obra.folder().renameFree(obra.name(), carpeta, nombre);
        if (!puesto) {
            const int e = errno;
            obra.folder().remove(obra.name());
            if (e == EEXIST && vuelta < 2) continue;
            return noEscribible(strSistema(e));
        }
        carpeta.sync();
        return hecho;
    }
}

}  // namespace CopiaAutomatica

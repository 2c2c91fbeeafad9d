#include "main/shell/CarpetaEjecucion.h"

#include "main/shell/RutasPrograma.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/win/userfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kExtension = QStringLiteral(".bloqueo");

QByteArray enc(const QString& nombre) { return QFile::encodeName(nombre); }

QString strError(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

}  // namespace

QString CarpetaEjecucion::strBloqueo(const QString& carpeta) { return carpeta + kExtension; }

CarpetaEjecucion::CarpetaEjecucion(const QString& base) : m_base(base) {
    if (!RutasPrograma::booCrearCarpeta(base, &m_motivo)) return;
    // The base, opened once: the tidy, the run's folder and its lock file,
    // and the copies all go through this open.
    m_padre = fs::Folder::open(base, fs::Kind::AsFound);
    if (!m_padre.valid()) {
        m_motivo = QStringLiteral("No se pudo abrir la carpeta '") + base + QStringLiteral("': ") + strError(m_padre.error());
        return;
    }
    Limpiar();
    booTomar();
}

CarpetaEjecucion::~CarpetaEjecucion() { Terminar(); }

void CarpetaEjecucion::Terminar() {
    if (m_fd < 0) return;
    // The folder first, as for an ended run's (Limpiar): emptied through the
    // open the run holds, its name removed only while it leads there. A
    // folder whose removal is cut short keeps its lock file and goes with
    // the next run; the lock file goes only while it is the one held.
    const QString nombre = QFileInfo(m_ruta).fileName();
    const QString bloqueo = nombre + kExtension;
    if (m_padre.removeWorkFolder(nombre, m_carpeta) && fs::stillNamed(m_fd, m_padre.fd(), enc(bloqueo).constData()))
        m_padre.remove(bloqueo);
    m_carpeta = fs::Folder();
    ::close(m_fd);
    m_fd = -1;
    m_ruta.clear();
}

bool CarpetaEjecucion::booGuardarCopia(const QString& trabajo, const QString& nombre) {
    if (trabajo.isEmpty()) return false;
    if (m_fd < 0) {
        QFile::remove(trabajo);
        return false;
    }
    // Made aside in the run's folder, on the same disk as the copies, the
    // user's alone: one rename puts it in whole. A killed run leaves it
    // there, not beside them.
    QString aparte = QFileInfo(trabajo).fileName();
    if (QFileInfo(trabajo).absolutePath() != QFileInfo(m_ruta).absoluteFilePath()) {
        aparte = QStringLiteral("copia-") + nombre;
        m_carpeta.remove(aparte);
        QFile origen(trabajo);
        int fd = -1;
        if (origen.open(QIODevice::ReadOnly))
            fd = m_carpeta.createCopy(origen.handle(), fs::oneName(aparte), fs::Birth::privateFile());
        origen.close();
        QFile::remove(trabajo);
        if (fd < 0) return false;
        ::close(fd);
    } else {
        const int fd = m_carpeta.openExisting(aparte, fs::Use::Read);
        const bool propio = fd >= 0 && fs::ownFile(fd) && fs::makePrivate(fd);
        if (fd >= 0) ::close(fd);
        if (!propio) {
            m_carpeta.remove(aparte);
            return false;
        }
    }
    if (m_carpeta.rename(aparte, m_padre, nombre)) return true;
    m_carpeta.remove(aparte);
    return false;
}

QString CarpetaEjecucion::strRuta(const QString& nombre) const { return QDir(m_ruta).filePath(nombre); }

void CarpetaEjecucion::Limpiar() {
    // A run's folder and its lock file are one: both stay while the lock is
    // held, and the folder goes first (a lock file without its folder is
    // harmless, a folder without its lock file was being removed when its
    // run stopped and goes with the next).
    m_padre.removeLeftovers([](const QString& nombre, const struct stat& st) {
        if (S_ISDIR(st.st_mode)) return nombre;
        if (S_ISREG(st.st_mode) && nombre.size() > kExtension.size() && nombre.endsWith(kExtension))
            return nombre.chopped(kExtension.size());
        return QString();
    });
}

bool CarpetaEjecucion::booTomar() {
    const QString sello = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    for (int intento = 0; intento < 1000; ++intento) {
        const QString nombre = QStringLiteral("%1-%2-%3").arg(sello).arg(::getpid()).arg(intento);
        // The lock file is held from before it has its name: no tidy of
        // another run ever finds it unheld.
        const int fd = m_padre.createNew(fs::oneName(nombre + kExtension),
                                         fs::Birth::privateFile().held(fs::LockKind::Exclusive));
        if (fd < 0) {
            if (errno == EEXIST) continue;
            m_motivo = QStringLiteral("No se pudo crear '") + m_padre.pathOf(nombre + kExtension) +
                       QStringLiteral("': ") + strError(errno);
            return false;
        }
        fs::Folder hecha = m_padre.makeFolder(nombre);
        if (!hecha.valid()) {
            m_motivo = QStringLiteral("No se pudo crear la carpeta '") + m_padre.pathOf(nombre) +
                       QStringLiteral("': ") + strError(hecha.error());
            if (fs::stillNamed(fd, m_padre.fd(), enc(nombre + kExtension).constData())) m_padre.remove(nombre + kExtension);
            ::close(fd);
            return false;
        }
        m_fd = fd;
        m_carpeta = std::move(hecha);
        m_ruta = m_padre.pathOf(nombre);
        m_motivo.clear();
        return true;
    }
    m_motivo = QStringLiteral("No se pudo crear una carpeta de trabajo en '") + m_base + QStringLiteral("'.");
    return false;
}

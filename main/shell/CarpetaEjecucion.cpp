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

bool booBloquear(int fd) { return fs::takeLock(fd, fs::LockKind::Exclusive) == 0; }

// The lock is the open file's: it counts only while the name still leads to
// that file (a run that cleaned up may have removed it in between).
bool booMismoFichero(int fd, const QByteArray& ruta) { return fs::stillNamed(fd, AT_FDCWD, ruta.constData()); }

// A run's folder goes through its parent's open and its own: emptied through
// the open the run holds, its name removed only while it leads there; true
// when it is gone.
bool booBorrarCarpeta(const QString& carpeta, const fs::Folder& propia) {
    const QFileInfo f(carpeta);
    return fs::Folder::open(f.absolutePath(), fs::Kind::Own).removeWorkFolder(f.fileName(), propia);
}

}  // namespace

QString CarpetaEjecucion::strBloqueo(const QString& carpeta) { return carpeta + kExtension; }

CarpetaEjecucion::CarpetaEjecucion(const QString& base) : m_base(base) {
    if (!RutasPrograma::booCrearCarpeta(base, &m_motivo)) return;
    Limpiar(base);
    booTomar(base);
}

CarpetaEjecucion::~CarpetaEjecucion() { Terminar(); }

void CarpetaEjecucion::Terminar() {
    if (m_fd < 0) return;
    // The folder first, as for an ended run's (Limpiar): a folder whose removal
    // is cut short keeps its lock file and goes with the next run.
    if (booBorrarCarpeta(m_ruta, m_carpeta)) ::unlink(QFile::encodeName(strBloqueo(m_ruta)).constData());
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
    // Made aside in the run's folder, on the same disk as the copies: one
    // rename puts it in whole. A killed run leaves it there, not beside them.
    QString aparte = trabajo;
    if (QFileInfo(trabajo).absolutePath() != QFileInfo(m_ruta).absoluteFilePath()) {
        aparte = strRuta(QStringLiteral("copia-") + nombre);
        QFile::remove(aparte);
        const bool copiado = QFile::copy(trabajo, aparte);
        QFile::remove(trabajo);
        if (!copiado) return false;
    }
    win::makePrivate(aparte);
    if (std::rename(QFile::encodeName(aparte).constData(),
                    QFile::encodeName(QDir(m_base).filePath(nombre)).constData()) == 0)
        return true;
    QFile::remove(aparte);
    return false;
}

QString CarpetaEjecucion::strRuta(const QString& nombre) const { return QDir(m_ruta).filePath(nombre); }

void CarpetaEjecucion::Limpiar(const QString& base) {
    // A run's folder and its lock file are one: both stay while the lock is
    // held, and the folder goes first (a lock file without its folder is
    // harmless, a folder without its lock file was being removed when its
    // run stopped and goes with the next).
    fs::Folder::open(base, fs::Kind::Own).removeLeftovers([](const QString& nombre, const struct stat& st) {
        if (S_ISDIR(st.st_mode)) return nombre;
        if (S_ISREG(st.st_mode) && nombre.size() > kExtension.size() && nombre.endsWith(kExtension))
            return nombre.chopped(kExtension.size());
        return QString();
    });
}

bool CarpetaEjecucion::booTomar(const QString& base) {
    const QString sello = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    for (int intento = 0; intento < 1000; ++intento) {
        const QString carpeta =
            QDir(base).filePath(QStringLiteral("%1-%2-%3").arg(sello).arg(::getpid()).arg(intento));
        const QByteArray bloqueo = QFile::encodeName(strBloqueo(carpeta));
        const int fd = ::open(bloqueo.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            m_motivo = QStringLiteral("No se pudo crear '") + strBloqueo(carpeta) + QStringLiteral("': ") +
                       QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (!booBloquear(fd) || !booMismoFichero(fd, bloqueo)) {
            ::close(fd);
            continue;
        }
        fs::Folder hecha = fs::Folder::open(base, fs::Kind::Own).makeFolder(QFileInfo(carpeta).fileName());
        if (!hecha.valid()) {
            m_motivo = QStringLiteral("No se pudo crear la carpeta '") + carpeta + QStringLiteral("': ") +
                       QString::fromLocal8Bit(std::strerror(hecha.error()));
            ::unlink(bloqueo.constData());
            ::close(fd);
            return false;
        }
        m_fd = fd;
        m_carpeta = std::move(hecha);
        m_ruta = carpeta;
        m_motivo.clear();
        return true;
    }
    m_motivo = QStringLiteral("No se pudo crear una carpeta de trabajo en '") + base + QStringLiteral("'.");
    return false;
}

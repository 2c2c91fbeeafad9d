#include "platform/win/folders.h"

#include "platform/win/userfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSet>

#include <unistd.h>

namespace win {
namespace {

// A folder named in the environment. A ".." after a level that is a link leads
// where the system leads it, up from the link's target, never back over the
// link's name as a text cleaned of it would: such a path is walked by the file
// layer level by level and named by where it led (as given when it cannot be
// walked, so that its opens are refused naming it). Without a "..", cleaning
// only drops "." levels and doubled separators.
QString fromEnvironment(const char* variable) {
    if (!qEnvironmentVariableIsSet(variable)) return QString();
    const QString given = qEnvironmentVariable(variable);
    if (!given.split(u'/').contains(QStringLiteral(".."))) return QDir::cleanPath(given);
    const fs::Folder folder = fs::Folder::open(given, fs::Kind::AsFound);
    return folder.valid() ? folder.currentPath() : given;
}

// A folder of the user's own as the user's desktop reaches it: one that is a
// link is the folder it leads to, resolved here once, so that what opens the
// folder (and works relative to it) never meets a link where its name ends.
// The links on the way are followed by the file layer's one rule for links:
// one that a co-worker could have put there is not, and the path stays as
// given (its opens are refused naming the link).
QString reached(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const fs::Folder folder = fs::Folder::open(path, fs::Kind::AsFound);
    return folder.valid() ? folder.currentPath() : path;
}

// A folder the program makes for the user's own use is the user's alone:
// every missing level is made so; one that exists keeps its mode.
QString ensured(const QString& path) {
    if (!path.isEmpty()) fs::Folder::make(path, fs::Kind::AsFound);
    return path;
}

}  // namespace

QString programFolder() {
    const QString set = fromEnvironment("GQ130_PROGRAM_DIR");
    if (!set.isEmpty()) return set;
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

// The user's own settings (VOV.INI among them) live here: the folder is the
// user's alone, made so also when an earlier version left it open to others.
QString windowsFolder() {
    QString path = reached(fromEnvironment("GQ130_WINDOWS_DIR"));
    if (path.isEmpty()) {
        path = reached(QDir::homePath() + QStringLiteral("/.local/share/gq130/windows"));
        // Made, or opened, once: the folder and the settings in it are moded through that open.
        const fs::Folder folder = fs::Folder::make(path, fs::Kind::AsFound);
        if (folder.valid() && fs::makePrivate(folder.fd())) {
            const int fd = folder.asShared().openExisting(QStringLiteral("VOV.INI"), fs::Use::Read);
            if (fd >= 0) {
                if (fs::ownFile(fd)) fs::makePrivate(fd);
                ::close(fd);
            }
        }
        return path;
    }
    return ensured(path);
}

QString systemFolder() {
    QString path = fromEnvironment("GQ130_SYSTEM_DIR");
    if (path.isEmpty()) path = windowsFolder() + QStringLiteral("/system");
    return ensured(path);
}

QString userFolder() {
    const QString set = fromEnvironment("GQ130_WORK_DIR");
    if (!set.trimmed().isEmpty()) return reached(set);
    return reached(QDir::homePath() + QStringLiteral("/.local/share/gq130/GQ130_2014"));
}

QString tempFolder() {
    QString path = fromEnvironment("GQ130_TEMP_DIR");
    if (path.isEmpty()) path = QDir::cleanPath(QDir::tempPath());
    return ensured(path);
}

QString GetTempPath() {
    const QString path = tempFolder();
    return path.endsWith(u'/') ? path : path + u'/';
}

QStringList volumes() {
    // Read from the mount table alone: asking each file system for its state
    // waits, without end, on a network mount whose server is gone.
    QFile tabla(QStringLiteral("/proc/self/mountinfo"));
    QByteArray texto;
    if (tabla.open(QIODevice::ReadOnly)) texto = tabla.readAll();
    return volumes(QDir::homePath(), mountPoints(texto));
}

QStringList mountPoints(const QByteArray& mountinfo) {
    // The kernel's own file systems, which hold no user's files.
    static const QSet<QByteArray> delSistema{
        "autofs", "binfmt_misc", "bpf",    "cgroup",   "cgroup2",  "configfs",   "debugfs",  "devpts",
        "devtmpfs", "efivarfs", "fusectl", "hugetlbfs", "mqueue",  "nsfs",       "proc",     "pstore",
        "rpc_pipefs", "securityfs", "selinuxfs", "sysfs", "tracefs"};
    // "\040" and the like stand for a blank, a tab, a new line or a backslash.
    const auto sinEscapes = [](const QByteArray& campo) {
        QByteArray claro;
        for (qsizetype i = 0; i < campo.size(); ++i) {
            bool octal = false;
            const int valor = campo.at(i) == '\\' && i + 3 < campo.size() ? campo.mid(i + 1, 3).toInt(&octal, 8) : 0;
            if (octal) {
                claro += char(valor);
                i += 3;
            } else {
                claro += campo.at(i);
            }
        }
        return claro;
    };
    QStringList puntos;
    for (const QByteArray& linea : mountinfo.split('\n')) {
        // "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw"
        const QList<QByteArray> campos = linea.split(' ');
        const qsizetype separador = campos.indexOf("-");
        if (campos.size() < 5 || separador < 5 || separador + 1 >= campos.size()) continue;
        if (delSistema.contains(campos.at(separador + 1))) continue;
        puntos << QString::fromLocal8Bit(sinEscapes(campos.at(4)));
    }
    return puntos;
}

QStringList volumes(const QString& home, const QStringList& mountPoints) {
    // The system's own pseudo file systems hold no user's files.
    const auto delSistema = [](const QString& raiz) {
        for (const char* s : {"/proc", "/sys", "/dev", "/run", "/snap"}) {
            const QLatin1String sistema(s);
            if (raiz == sistema || (raiz.startsWith(sistema) && raiz.at(sistema.size()) == u'/')) return true;
        }
        return false;
    };
    QStringList lista{home, QDir::rootPath()};
    lista.removeDuplicates();
    for (const QString& p : mountPoints)
        if (!delSistema(p) && !lista.contains(p)) lista << p;
    return lista;
}

QString volumeOf(const QStringList& volumes, const QString& folder) {
    const QString c = QDir::cleanPath(folder);
    QString mejor;
    for (const QString& v : volumes) {
        const QString raiz = QDir::cleanPath(v);
        const bool dentro = c == raiz || (raiz == u"/" && c.startsWith(u'/')) || c.startsWith(raiz + u'/');
        if (dentro && (mejor.isEmpty() || raiz.size() > QDir::cleanPath(mejor).size())) mejor = v;
    }
    return mejor;
}

}  // namespace win

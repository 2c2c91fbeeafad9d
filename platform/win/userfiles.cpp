#include "platform/win/userfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace win {

void keepNewFilesPrivate() { ::umask(S_IRWXG | S_IRWXO); }

bool makePrivate(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink()) return false;
    const mode_t mode = info.isDir() ? S_IRWXU : (S_IRUSR | S_IWUSR);
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool makePrivateFolder(const QString& path) {
    if (path.isEmpty()) return false;
    QStringList missing;
    QString level = QDir::cleanPath(path);
    while (!level.isEmpty() && !QFileInfo::exists(level)) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).path();
        if (parent == level) break;
        level = parent;
    }
    for (const QString& folder : std::as_const(missing)) {
        if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir()) return false;
        makePrivate(folder);
    }
    return QFileInfo(path).isDir();
}

}  // namespace win

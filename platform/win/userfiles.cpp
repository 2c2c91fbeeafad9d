#include "platform/win/userfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

constexpr mode_t kReadWrite = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
constexpr mode_t kFolderBits = S_ISGID | S_IRWXU | S_IRWXG | S_IRWXO;

bool statOf(const QString& path, struct stat& st) {
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Creates each missing level of `path`, handing each one to `fit`.
template <typename Fit>
bool makeLevels(const QString& path, Fit fit) {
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
        fit(folder);
    }
    return QFileInfo(path).isDir();
}

}  // namespace

bool makePrivate(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink()) return false;
    const mode_t mode = info.isDir() ? S_IRWXU : (S_IRUSR | S_IWUSR);
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool makePrivateFolder(const QString& path) { return makeLevels(path, makePrivate); }

bool makePrivateTree(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink()) return false;
    bool all = makePrivate(path);
    if (!info.isDir()) return all;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (!entry.isSymLink()) all = makePrivate(entry.filePath()) && all;
    }
    return all;
}

bool shareLikeFolder(const QString& path) {
    struct stat own {}, folder {};
    if (!statOf(path, own) || S_ISLNK(own.st_mode)) return false;
    const QString parent = QFileInfo(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).path();
    if (::stat(QFile::encodeName(parent).constData(), &folder) != 0) return false;
    const QByteArray name = QFile::encodeName(path);
    // The group first: a change of owner or group clears the set-group-ID bit.
    if ((folder.st_mode & S_ISGID) && !(folder.st_mode & S_ISVTX) && own.st_gid != folder.st_gid) {
        if (::lchown(name.constData(), uid_t(-1), folder.st_gid) != 0) return false;
    }
    // A sticky folder open to all (the temporary folder) shares nothing: what
    // is made there is its maker's alone.
    const bool scratch = (folder.st_mode & S_ISVTX) != 0;
    const mode_t mode = S_ISDIR(own.st_mode) ? (scratch ? S_IRWXU : folder.st_mode & kFolderBits)
                                             : (scratch ? S_IRUSR | S_IWUSR : folder.st_mode & kReadWrite);
    return ::chmod(name.constData(), mode) == 0;
}

bool makeFolderLikeParent(const QString& path) { return makeLevels(path, shareLikeFolder); }

}  // namespace win

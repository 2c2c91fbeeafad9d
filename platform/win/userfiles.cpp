#include "platform/win/userfiles.h"

#include "platform/fs/sharedfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// The folder that holds `path`, reached as the user reaches it (links on the
// way followed), and the name of `path` in it.
fs::Folder folderOf(const QString& path, QString& name) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    name = QFileInfo(clean).fileName();
    return fs::Folder::openNamed(QFileInfo(clean).path());
}

// The entry `name` of `folder` open on a descriptor, never through a link:
// a folder or a plain file; -1 otherwise.
int openEntry(const fs::Folder& folder, const QString& name, bool* isFolder = nullptr) {
    const int fd = folder.openEntry(name, O_RDONLY);
    struct stat st {};
    if (isFolder) *isFolder = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    return fd;
}

// Creates each missing level of `path`, each one made through the one above
// it and handed to `fit` with that one. The levels that exist are reached as
// the user's desktop reaches them: a link among them (the folder itself, or
// one above it) is followed to the folder it leads to.
template <typename Fit>
bool makeLevels(const QString& path, Fit fit) {
    if (path.isEmpty()) return false;
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    QString level = clean;
    fs::Folder existing;
    for (;;) {
        existing = fs::Folder::openNamed(level);
        if (existing.valid()) break;
        // A file, or a link that leads nowhere, where a level should be is not made through.
        if (existing.error() != ENOENT) return false;
        const QString parent = QFileInfo(level).path();
        if (parent == level) return false;
        missing.prepend(QFileInfo(level).fileName());
        level = parent;
    }
    for (const QString& name : std::as_const(missing)) {
        fs::Folder made = fit(existing, name);
        // Made meanwhile by another process: used if it is a folder.
        if (!made.valid() && made.error() == EEXIST) made = existing.sub(name);
        if (!made.valid()) return false;
        existing = std::move(made);
    }
    return true;
}

}  // namespace

bool makePrivate(const QString& path) {
    QString name;
    const fs::Folder folder = folderOf(path, name);
    const int fd = openEntry(folder, name);
    if (fd < 0) return false;
    const bool done = fs::ownFile(fd) && fs::makePrivate(fd);
    ::close(fd);
    return done;
}

bool makePrivateFolder(const QString& path) {
    return makeLevels(path, [](const fs::Folder& in, const QString& name) { return in.makeFolder(name, true); });
}

namespace {

// Makes every entry below the open folder the owner's alone, descending
// through its own opens; links are left as they are.
bool makePrivateBelow(const fs::Folder& folder, int depth) {
    if (depth > 48) return false;
    bool all = true;
    for (const QString& name : folder.names()) {
        struct stat st {};
        if (!folder.look(name, st) || S_ISLNK(st.st_mode)) continue;
        if (S_ISDIR(st.st_mode)) {
            const fs::Folder sub = folder.sub(name);
            all = sub.valid() && fs::makePrivate(sub.fd()) && makePrivateBelow(sub, depth + 1) && all;
        } else if (S_ISREG(st.st_mode)) {
            const int fd = folder.openFile(name, O_RDONLY);
            all = fd >= 0 && fs::ownFile(fd) && fs::makePrivate(fd) && all;
            if (fd >= 0) ::close(fd);
        }
    }
    return all;
}

}  // namespace

bool makePrivateTree(const QString& path) {
    QString name;
    const fs::Folder folder = folderOf(path, name);
    bool isFolder = false;
    const int fd = openEntry(folder, name, &isFolder);
    if (fd < 0) return false;
    bool all = fs::ownFile(fd) && fs::makePrivate(fd);
    ::close(fd);
    if (isFolder) {
        const fs::Folder self = folder.sub(name);
        all = self.valid() && makePrivateBelow(self, 0) && all;
    }
    return all;
}

bool shareLikeFolder(const QString& path) {
    QString name;
    const fs::Folder folder = folderOf(path, name);
    const int fd = openEntry(folder, name);
    if (fd < 0) return false;
    const bool done = folder.share(fd);
    ::close(fd);
    return done;
}

bool shareLikeFolder(const QString& path, int fd) {
    QString name;
    const fs::Folder folder = folderOf(path, name);
    return folder.valid() && folder.share(fd);
}

bool makeFolderLikeParent(const QString& path) {
    return makeLevels(path, [](const fs::Folder& in, const QString& name) { return in.makeFolder(name); });
}

fs::Folder sharedSubfolder(const fs::Folder& parent, const QString& name, bool make, int* error) {
    const auto fallo = [error](int numero) {
        if (error) *error = numero;
        return fs::Folder();
    };
    if (error) *error = 0;
    if (!parent.valid()) return fallo(parent.error() ? parent.error() : EBADF);
    fs::Folder sub = parent.sub(name);
    // Made when missing; one another workstation made meanwhile is taken as
    // any that was there.
    if (!sub.valid() && sub.error() == ENOENT && make) {
        sub = parent.makeFolder(name);
        if (!sub.valid() && sub.error() == EEXIST) sub = parent.sub(name);
    }
    if (!sub.valid()) return fallo(sub.error() == ENOTDIR ? ELOOP : sub.error());
    struct stat arriba {}, propia {};
    if (::fstat(parent.fd(), &arriba) != 0 || ::fstat(sub.fd(), &propia) != 0) return fallo(errno);
    const bool grupo = !(arriba.st_mode & S_ISGID) || propia.st_gid == arriba.st_gid;
    const bool cerrada = (propia.st_mode & S_IRWXO & ~arriba.st_mode) == 0;
    if (!S_ISDIR(propia.st_mode) || !grupo || !cerrada) return fallo(EPERM);
    return sub;
}

}  // namespace win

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

// The folder that holds `path`, opened as a folder of `kind`, and the name
// of `path` in it.
fs::Folder folderOf(const QString& path, QString& name, fs::Kind kind) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    name = QFileInfo(clean).fileName();
    return fs::Folder::open(QFileInfo(clean).path(), kind);
}

// The entry `name` of `folder` open on a descriptor, in one open that never
// follows a link at the name (the entry itself is what is given a mode, never
// a file a link there leads to): a folder or a plain file; -1 otherwise.
int openEntry(const fs::Folder& folder, const QString& name, bool* isFolder = nullptr) {
    const int fd = folder.asShared().openExisting(name, fs::Use::Entry);
    struct stat st {};
    if (isFolder) *isFolder = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    return fd;
}

}  // namespace

bool makePrivate(const QString& path) {
    QString name;
    const fs::Folder folder = folderOf(path, name, fs::Kind::AsFound);
    const int fd = openEntry(folder, name);
    if (fd < 0) return false;
    const bool done = fs::ownFile(fd, folder.fd()) && fs::makePrivate(fd);
    ::close(fd);
    return done;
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
            const int fd = folder.openExisting(name, fs::Use::Read);
            all = fd >= 0 && fs::ownFile(fd, folder.fd()) && fs::makePrivate(fd) && all;
            if (fd >= 0) ::close(fd);
        }
    }
    return all;
}

}  // namespace

bool makePrivateTree(const QString& path) {
    QString name;
    const fs::Folder folder = folderOf(path, name, fs::Kind::AsFound);
    bool isFolder = false;
    const int fd = openEntry(folder, name, &isFolder);
    if (fd < 0) return false;
    bool all = fs::ownFile(fd, folder.fd()) && fs::makePrivate(fd);
    ::close(fd);
    if (isFolder) {
        const fs::Folder self = folder.sub(name);
        all = self.valid() && makePrivateBelow(self, 0) && all;
    }
    return all;
}

bool shareLikeFolder(const QString& path) {
    QString name;
    const fs::Folder folder = folderOf(path, name, fs::Kind::AsFound);
    const int fd = openEntry(folder, name);
    if (fd < 0) return false;
    const bool done = folder.share(fd);
    ::close(fd);
    return done;
}

bool shareLikeFolder(const QString& path, int fd) {
    QString name;
    const fs::Folder folder = folderOf(path, name, fs::Kind::AsFound);
    return folder.valid() && folder.share(fd);
}

}  // namespace win

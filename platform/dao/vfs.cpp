#include "platform/dao/vfs.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace dao::detail {

namespace {

QString& refusedName() {
    thread_local QString name;
    return name;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// What is at `name` now, as the engine's open would meet it: through a link
// only where links may be followed. False when nothing is there.
bool lookAt(const char* name, bool follow, struct stat& st) {
    const int fd = ::open(name, O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) return false;
    const bool seen = ::fstat(fd, &st) == 0;
    ::close(fd);
    return seen;
}

// Whether the engine may open what `st` describes: a plain file, and in a
// folder others write a journal (or any file but the database itself, which
// a replacement keeps for a moment under a second name) of one name.
bool admissible(const struct stat& st, bool hostile, int flags) {
    if (!S_ISREG(st.st_mode)) return false;
    return !hostile || (flags & SQLITE_OPEN_MAIN_DB) || st.st_nlink <= 1;
}

int refuse(sqlite3_file* file, const char* name) {
    refusedName() = QFile::decodeName(name);
    file->pMethods = nullptr;
    return SQLITE_CANTOPEN;
}

int openChecked(sqlite3_vfs* vfs, sqlite3_filename zName, sqlite3_file* file, int flags, int* outFlags) {
    auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    if (!zName) return base->xOpen(base, zName, file, flags, outFlags);
    refusedName().clear();
    const char* name = zName;
    const bool hostile = othersWrite(QFile::decodeName(name));
    struct stat before {};
    const bool there = lookAt(name, !hostile, before);
    if (there && !admissible(before, hostile, flags)) return refuse(file, name);
    const int rc = base->xOpen(base, zName, file, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    // The name must still lead to the file looked at (or, made now, to a
    // plain file): what was put there in between is not the engine's.
    struct stat after {};
    if (!lookAt(name, !hostile, after) || !admissible(after, hostile, flags) || (there && !sameFile(before, after))) {
        if (file->pMethods) file->pMethods->xClose(file);
        return refuse(file, name);
    }
    return SQLITE_OK;
}

sqlite3_vfs* registered() {
    static sqlite3_vfs vfs;
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        vfs = *base;
        vfs.pNext = nullptr;
        vfs.zName = "gq130";
        vfs.pAppData = base;
        vfs.xOpen = openChecked;
        sqlite3_vfs_register(&vfs, 0);
    });
    return &vfs;
}

}  // namespace

const char* vfsName() { return registered()->zName; }

QString takeRefused() { return std::exchange(refusedName(), QString()); }

bool othersWrite(const QString& path) {
    const uid_t self = ::geteuid();
    QString folder = QFileInfo(path).absolutePath();
    for (bool own = true;; own = false) {
        struct stat st {};
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return true;
        if (st.st_uid != self && st.st_uid != 0) return true;
        const bool othersMayWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        // The database's own folder: any other writer may put a name there.
        // A folder above: only where the sticky bit does not keep the names
        // of the folders below to their owners.
        if (othersMayWrite && (own || !(st.st_mode & S_ISVTX))) return true;
        const QString up = QFileInfo(folder).path();
        if (up == folder || up.isEmpty()) return false;
        folder = up;
    }
}

}  // namespace dao::detail

// Renames and second names: never replacing, and where the file system
// cannot rename so, by a hard link and the old name's removal.

#include "platform/fs/internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

namespace {

// Why a move from `a` in `from` to `b` in `to` cannot be asked: as refusalOf,
// for either end; errno set, false then.
bool movable(int from, const QByteArray& a, int to, const QByteArray& b) {
    int error = refusalOf(from, a);
    if (error == 0) error = refusalOf(to, b);
    if (error == 0) return true;
    errno = error;
    return false;
}

// Why a second name just made at `b` of `to` is undone because it does not
// lead to the file of `a` in `from`: where the file still counts one name,
// read fresh, the file system shows each name as a file of its own (an SFTP
// mount) and no second name can be had here (EOPNOTSUPP, as where there are
// no links: the callers take that road); else someone changed a name
// meanwhile (EBUSY).
int secondNameRefusal(int from, const QByteArray& a) {
    struct statx counted {};
    const bool oneName =
        ::statx(from, a.constData(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &counted) == 0 &&
        counted.stx_nlink < 2;
    return oneName ? EOPNOTSUPP : EBUSY;
}

}  // namespace

bool writableKinds(const Folder& a, const Folder& b) {
    if (a.kind() != Kind::Program && b.kind() != Kind::Program) return true;
    errno = EROFS;
    return false;
}

bool Folder::renameFree(const QString& from, const Folder& to, const QString& toName) const {
    const QByteArray a = nameOf(from), b = nameOf(toName);
    if (!movable(m_fd, a, to.m_fd, b) || !writableKinds(*this, to)) return false;
    if (!lacking(NoRenameNoReplace)) {
        if (::renameat2(m_fd, a.constData(), to.m_fd, b.constData(), RENAME_NOREPLACE) == 0) return true;
        if (!cannotHere(errno) || errno == EPERM) return false;
    }
    // The one way left: a second name, then the old one goes at once. Only
    // for a plain file (a folder has no second name), never a link followed.
    struct stat moved {};
    if (lacking(NoHardLinks)) {
        errno = EOPNOTSUPP;
        return false;
    }
    if (::fstatat(m_fd, a.constData(), &moved, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISREG(moved.st_mode)) {
        errno = EOPNOTSUPP;
        return false;
    }
    atStep("rename.linking", pathOf(from));
    if (::linkat(m_fd, a.constData(), to.m_fd, b.constData(), 0) != 0) {
        if (cannotHere(errno) || errno == EMLINK) errno = EOPNOTSUPP;
        return false;
    }
    struct stat linked {};
    // The name given must lead to the file looked at (another may have been
    // put at the old name in between): undone otherwise.
    if (::fstatat(to.m_fd, b.constData(), &linked, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(linked, moved)) {
        ::unlinkat(to.m_fd, b.constData(), 0);
        errno = secondNameRefusal(m_fd, a);
        return false;
    }
    if (::unlinkat(m_fd, a.constData(), 0) != 0) {
        const int failed = errno;
        ::unlinkat(to.m_fd, b.constData(), 0);
        errno = failed;
        return false;
    }
    return true;
}

QString Folder::renameToFree(const QString& from, const Folder& to, const Names& names) const {
    for (int attempt = 0;; ++attempt) {
        const QString name = names(attempt);
        if (name.isEmpty()) {
            errno = EEXIST;
            return {};
        }
        if (renameFree(from, to, name)) return name;
        if (errno != EEXIST) return {};
    }
}

QString Folder::linkToFree(const QString& from, const Folder& to, const Names& names) const {
    const QByteArray a = nameOf(from);
    if (const int error = refusalOf(m_fd, a)) {
        errno = error;
        return {};
    }
    if (!writableKinds(to, to)) return {};
    if (lacking(NoHardLinks)) {
        errno = EOPNOTSUPP;
        return {};
    }
    struct stat kept {};
    if (::fstatat(m_fd, a.constData(), &kept, AT_SYMLINK_NOFOLLOW) != 0) return {};
    if (!S_ISREG(kept.st_mode)) {
        errno = S_ISLNK(kept.st_mode) ? ELOOP : EINVAL;
        return {};
    }
    for (int attempt = 0;; ++attempt) {
        const QString name = names(attempt);
        if (name.isEmpty()) {
            errno = EEXIST;
            return {};
        }
        const QByteArray b = nameOf(name);
        if (const int error = refusalOf(to.m_fd, b)) {
            errno = error;
            return {};
        }
        atStep("link.chosen", to.pathOf(name));
        if (::linkat(m_fd, a.constData(), to.m_fd, b.constData(), 0) != 0) {
            if (errno == EEXIST) continue;
            if (cannotHere(errno) || errno == EMLINK) errno = EOPNOTSUPP;
            return {};
        }
        struct stat linked {};
        if (::fstatat(to.m_fd, b.constData(), &linked, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(linked, kept)) {
            ::unlinkat(to.m_fd, b.constData(), 0);
            // On an SFTP mount the copy verb stands in (EOPNOTSUPP).
            errno = secondNameRefusal(m_fd, a);
            return {};
        }
        return name;
    }
}

bool Folder::rename(const QString& from, const Folder& to, const QString& toName) const {
    const QByteArray a = nameOf(from), b = nameOf(toName);
    if (!movable(m_fd, a, to.m_fd, b) || !writableKinds(*this, to)) return false;
    return ::renameat(m_fd, a.constData(), to.m_fd, b.constData()) == 0;
}

}  // namespace fs

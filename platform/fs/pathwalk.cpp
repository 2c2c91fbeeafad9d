// The walk of a path level by level and the one rule for following a link,
// and the opens of folders that use them (Folder::open, make, sub).

#include "platform/fs/internal.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

QString absoluteAsWritten(const QString& path) {
    const QString whole = path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path;
    QStringList levels;
    for (const QString& level : whole.split(u'/', Qt::SkipEmptyParts))
        if (level != QLatin1String(".")) levels << level;
    return u'/' + levels.join(u'/');
}

PathParts splitPath(const QString& path) {
    const QString whole = absoluteAsWritten(path);
    const qsizetype cut = whole.lastIndexOf(u'/');
    PathParts parts{cut == 0 ? QStringLiteral("/") : whole.left(cut), whole.mid(cut + 1)};
    if (parts.name == QLatin1String("..")) parts = {whole, QString()};
    return parts;
}

int folderOpenError(int dirfd, const char* name) {
    const int error = errno;
    struct stat st {};
    if (error == ENOTDIR && ::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) return ELOOP;
    return error;
}

int heldDescriptor(const char* path, const char** rest) {
    static constexpr char kOwn[] = "/proc/self/fd/";
    if (!path || std::strncmp(path, kOwn, sizeof kOwn - 1) != 0) return -1;
    const char* p = path + sizeof kOwn - 1;
    long fd = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && fd < (1L << 30)) fd = fd * 10 + (*p++ - '0');
    if (p == digits || (*p != '/' && *p != '\0')) return -1;
    while (*p == '/') ++p;
    if (rest) *rest = *p ? p : ".";
    return int(fd);
}

int heldDescriptor(const QString& path, qsizetype* nameAt) {
    const QByteArray bytes = QFile::encodeName(path);
    const char* rest = nullptr;
    const int held = heldDescriptor(bytes.constData(), &rest);
    if (held < 0) return -1;
    // What comes before the name is of one byte a character.
    if (nameAt) *nameAt = std::strcmp(rest, ".") == 0 && !bytes.endsWith("/.") ? path.size() : qsizetype(rest - bytes.constData());
    return held;
}

namespace {

// Whether accounts other than this one (and root) may put or remove names in
// the folder: one of another account, one others may write, or one its group
// may write whose group has another account. A sticky folder keeps each name
// to its owner, which the rule for links (linkFollowed) takes into account.
bool othersWriteIn(const struct stat& st) {
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return true;
    if (st.st_mode & S_IWOTH) return true;
    return (st.st_mode & S_IWGRP) && !privateGroup(st.st_gid);
}

// The one rule for following a link, from who could have put it there: a
// link in a folder nobody but this account (and root) may change, or a link
// of this account's or root's own.
bool linkFollowed(const struct stat& folder, const struct stat& link) {
    return !othersWriteIn(folder) || link.st_uid == ::geteuid() || link.st_uid == 0;
}

// A path walked level by level from an open folder, each level opened only
// to be passed (O_PATH: search permission is enough), links resolved by the
// rule above: the folder holding the last entry, and the last entry's name.
struct Walked {
    int dirfd = -1;
    QByteArray last;
    int error = 0;
    QString refusedLink;  // the link refused, as the path walked named it
};

Walked walkPath(int from, const QString& path, bool followLast) {
    Walked w;
    const auto fail = [&w](int error) {
        retryClose(w.dirfd);
        w.dirfd = -1;
        w.error = error;
        return std::move(w);
    };
    const auto restart = [&w] {
        retryClose(w.dirfd);
        w.dirfd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    };
    if (path.startsWith(u'/') || from < 0) restart();
    else w.dirfd = ::fcntl(from, F_DUPFD_CLOEXEC, 0);
    if (w.dirfd < 0) return fail(errno);
    QList<QByteArray> parts = nameOf(path).split('/');
    QString where;
    int links = 0;
    while (!parts.isEmpty()) {
        const QByteArray c = parts.takeFirst();
        if (c.isEmpty() || c == ".") continue;
        const bool last = std::none_of(parts.cbegin(), parts.cend(), [](const QByteArray& p) { return !p.isEmpty() && p != "."; });
        if (c == "..") {
            const int up = ::openat(w.dirfd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (up < 0) return fail(errno);
            retryClose(w.dirfd);
            w.dirfd = up;
            where = QFileInfo(where).path();
            if (last) {
                w.last = ".";
                return w;
            }
            continue;
        }
        const QString here = (where.endsWith(u'/') ? where : where + u'/') + QFile::decodeName(c);
        const int entry = ::openat(w.dirfd, c.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (entry < 0) {
            if (last && errno == ENOENT) {
                w.last = c;
                return w;
            }
            return fail(errno);
        }
        struct stat st {}, folder {};
        if (::fstat(entry, &st) != 0 || ::fstat(w.dirfd, &folder) != 0) {
            const int error = errno;
            retryClose(entry);
            return fail(error);
        }
        if (S_ISLNK(st.st_mode) && (!last || followLast)) {
            // What is read is the link judged: read through its own open.
            char target[PATH_MAX + 1];
            const ssize_t n = linkFollowed(folder, st) && ++links <= 40 ? ::readlinkat(entry, "", target, PATH_MAX) : -1;
            retryClose(entry);
            if (n <= 0) {
                w.refusedLink = here;
                return fail(ELOOP);
            }
            const QByteArray to(target, int(n));
            QList<QByteArray> more = to.split('/');
            more.append(parts);
            parts = more;
            if (to.startsWith('/')) {
                restart();
                if (w.dirfd < 0) return fail(errno);
                where.clear();
            }
            continue;
        }
        if (last) {
            retryClose(entry);
            w.last = c;
            return w;
        }
        if (!S_ISDIR(st.st_mode)) {
            retryClose(entry);
            return fail(S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR);
        }
        retryClose(w.dirfd);
        w.dirfd = entry;
        where = here;
    }
    // The root itself.
    w.last = ".";
    return w;
}

// A folder the process holds, named by the path throughHandle() gave for it:
// a new descriptor of it; -1 when `path` is no such path.
int heldFolder(const QString& path) {
    qsizetype nameAt = 0;
    const int held = heldDescriptor(path, &nameAt);
    struct stat st {};
    if (held < 0 || nameAt != path.size() || ::fstat(held, &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
    return ::fcntl(held, F_DUPFD_CLOEXEC, 0);
}

}  // namespace

// Opens the folder `name` in `dirfd` (AT_FDCWD: a path), following a link
// there or not.
int openFolderAt(int dirfd, const QByteArray& name, bool follow) {
    return ::openat(dirfd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
}

bool othersMayWrite(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) != 0 || othersWriteIn(st);
}

bool followsLink(int dirfd, const struct stat& link) {
    struct stat folder {};
    return ::fstat(dirfd, &folder) == 0 && linkFollowed(folder, link);
}

Folder Folder::open(const QString& path, Kind kind) {
    Folder f;
    f.m_path = path;
    f.m_kind = kind == Kind::AsFound || kind == Kind::Own ? Kind::Shared : kind;
    const QByteArray p = nameOf(path);
    if (p.isEmpty()) {
        f.m_error = ENOENT;
        return f;
    }
    f.m_fd = heldFolder(path);
    if (f.m_fd < 0 && kind == Kind::Program) {
        // The program's folder, as its administrator installed it.
        f.m_fd = openFolderAt(AT_FDCWD, p, true);
        if (f.m_fd < 0) f.m_error = errno;
        return f;
    }
    if (f.m_fd < 0) {
        // Walked from the top by the one rule for links; a Shared folder is
        // never reached through a link at its own name.
        const QString clean = absoluteAsWritten(path);
        Walked w = walkPath(-1, clean, kind != Kind::Shared);
        if (w.dirfd < 0) {
            f.m_error = w.error;
            f.m_refusedLink = w.refusedLink;
            return f;
        }
        f.m_fd = openFolderAt(w.dirfd, w.last, false);
        // A level this account may pass but not read is held as passed.
        if (f.m_fd < 0 && errno == EACCES)
            f.m_fd = ::openat(w.dirfd, w.last.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (f.m_fd < 0) {
            f.m_error = folderOpenError(w.dirfd, w.last.constData());
            if (f.m_error == ELOOP) f.m_refusedLink = clean;
        }
        retryClose(w.dirfd);
        if (f.m_fd < 0) return f;
    }
    // Whose a folder is follows from who may change it, judged on the
    // folder itself.
    if (kind == Kind::AsFound || kind == Kind::Own) f.m_kind = othersMayWrite(f.m_fd) ? Kind::Shared : Kind::Own;
    return f;
}

Folder Folder::make(const QString& path, Kind kind) {
    if (path.isEmpty()) {
        Folder f;
        f.m_error = ENOENT;
        return f;
    }
    const QString clean = absoluteAsWritten(path);
    QStringList missing;
    QString level = clean;
    Folder existing;
    for (;;) {
        existing = open(level, kind);
        if (existing.valid()) break;
        // A file, or a link that leads nowhere, where a level should be is not made through.
        if (existing.error() != ENOENT) return existing;
        const QString parent = QFileInfo(level).path();
        if (parent == level) return existing;
        missing.prepend(QFileInfo(level).fileName());
        level = parent;
    }
    for (const QString& name : std::as_const(missing)) {
        Folder made = existing.sub(name, true);
        if (!made.valid()) return made;
        existing = std::move(made);
    }
    existing.m_path = path;
    // A folder made as found is of the kind an open of it finds, not of the
    // level it was made from.
    if ((kind == Kind::AsFound || kind == Kind::Own) && !missing.isEmpty())
        existing.m_kind = othersMayWrite(existing.m_fd) ? Kind::Shared : Kind::Own;
    return existing;
}

Folder Folder::child(const QString& name) const {
    Folder f;
    f.m_path = pathOf(name);
    f.m_kind = m_kind;
    const QByteArray n = nameOf(name);
    f.m_error = refusalOf(m_fd, n);
    if (f.m_error != 0) return f;
    const auto until = std::chrono::steady_clock::now() + kYoungWait;
    for (;;) {
        f.m_fd = m_kind == Kind::Own ? openByRule(n, [](int dirfd, const QByteArray& last) {
            return openFolderAt(dirfd, last, false);
        }) : openFolderAt(m_fd, n, follows());
        if (f.m_fd >= 0) break;
        f.m_error = follows() ? errno : folderOpenError(m_fd, n.constData());
        // A folder another account is giving its mode to (where the file
        // system cannot make it under a private name first) is waited for.
        if (f.m_error != EACCES || std::chrono::steady_clock::now() >= until ||
            !young(m_fd, n.constData(), true, true) || !waitForYoung())
            return f;
    }
    f.m_error = 0;
    return f;
}

namespace {

// Whether the folder `own` in the shared folder `above` has less of the
// sharing a folder born there is given (Folder::share): a group bit or the
// set-group-ID bit of `above` missing, or another group than a
// set-group-ID `above`'s. Where nothing is shared (`above` closed to its
// group) nothing is missing.
bool lacksSharing(const struct stat& above, const struct stat& own) {
    const mode_t wanted = above.st_mode & (S_IRWXG | S_ISGID);
    if ((wanted & S_IRWXG) == 0) return false;
    return (wanted & ~own.st_mode) != 0 || ((above.st_mode & S_ISGID) && own.st_gid != above.st_gid);
}

}  // namespace

Folder Folder::sub(const QString& name, bool make) const {
    Folder f = child(name);
    // Made when missing; one another process made meanwhile is taken as any
    // that was there.
    if (!f.valid() && f.error() == ENOENT && make && m_kind != Kind::Program) {
        f = makeFolder(name);
        if (!f.valid() && f.error() == EEXIST) f = child(name);
    }
    struct stat above {};
    const bool sharing = m_kind == Kind::Shared && !isScratch() && ::fstat(m_fd, &above) == 0;
    // Another account's folder left without its sharing (its birth cut short
    // between its making and its sharing) is told as such, with whose it is.
    const auto leftUnshared = [&](const struct stat& met) {
        f = refusedAt(pathOf(name), m_kind, kLeftUnshared);
        f.m_unshared = Unshared{met.st_uid, met.st_gid, mode_t(met.st_mode & 07777), above.st_gid,
                                mode_t(above.st_mode & kFolderBits), bool(above.st_mode & S_ISGID)};
        return std::move(f);
    };
    if (!f.valid()) {
        if (f.m_error == ENOTDIR && !follows()) f.m_error = ELOOP;
        struct stat met {};
        if (f.m_error == EACCES && sharing && ::fstatat(m_fd, nameOf(name).constData(), &met, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(met.st_mode) && met.st_uid != ::geteuid() && lacksSharing(above, met))
            return leftUnshared(met);
        return f;
    }
    if (m_kind != Kind::Shared) return f;
    // In a shared folder, only a folder of the group no wider open than this
    // one: its group this one's when this one is set-group-ID, no bit for
    // others that this one has not.
    struct stat own {};
    if (::fstat(m_fd, &above) != 0 || ::fstat(f.m_fd, &own) != 0) {
        const int error = errno;
        f = refusedAt(pathOf(name), m_kind, error);
        return f;
    }
    // What a client's cache shows a moment after a change is read again.
    if (lacksSharing(above, own)) freshStat(f.m_fd, own);
    const bool closed = (own.st_mode & S_IRWXO & ~above.st_mode) == 0;
    if (!S_ISDIR(own.st_mode) || !closed) return refusedAt(pathOf(name), m_kind, EPERM);
    if (sharing && lacksSharing(above, own) && own.st_uid == ::geteuid()) {
        // This account's own is given its sharing at its next touch: what a
        // birth cut short left narrower never stays so. Another account's
        // that this one may open is judged as any folder met here.
        if (!share(f.m_fd)) return refusedAt(pathOf(name), m_kind, errno ? errno : EPERM);
        return f;
    }
    const bool group = !(above.st_mode & S_ISGID) || own.st_gid == above.st_gid;
    if (!group) return refusedAt(pathOf(name), m_kind, EPERM);
    return f;
}

int Folder::openByRule(const QByteArray& name, const std::function<int(int, const QByteArray&)>& opener) const {
    struct stat st {};
    if (::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) return opener(m_fd, name);
    // A link here: where it leads, walked by the one rule.
    const Walked w = walkPath(m_fd, QFile::decodeName(name), true);
    if (w.dirfd < 0) {
        errno = w.error;
        return -1;
    }
    const int fd = opener(w.dirfd, w.last);
    const int error = errno;
    retryClose(w.dirfd);
    errno = error;
    return fd;
}

}  // namespace fs

#include "platform/fs/sharedfolder.h"

#include "platform/fs/filelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace fs {

namespace {

constexpr mode_t kReadWrite = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
constexpr mode_t kFolderBits = S_ISGID | S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO;
constexpr mode_t kOwnFile = S_IRUSR | S_IWUSR;
constexpr mode_t kOwnFolder = S_IRWXU;
// A folder emptied by descending deeper than this is left as it is: nothing
// the programs make is nested so, and each level holds two descriptors.
constexpr int kDeepest = 48;

StepHook& stepHook() {
    static StepHook hook;
    return hook;
}

QByteArray nameOf(const QString& name) { return QFile::encodeName(name); }

// A name of one level: no separators, not "." nor "..", never empty.
bool plainName(const QByteArray& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/');
}

// Why `name` cannot be reached in the folder open on `dirfd`: EBADF when the
// folder is not open, EINVAL for a name that is not of one level; else 0.
int refusalOf(int dirfd, const QByteArray& name) {
    if (dirfd < 0) return EBADF;
    return plainName(name) ? 0 : EINVAL;
}

int retryClose(int fd) {
    // close() is not retried on EINTR: on Linux the descriptor is gone anyway.
    return fd >= 0 ? ::close(fd) : 0;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether an error of a link or a rename says the file system cannot do it
// at all (as opposed to this name, this file or this moment).
bool cannotHere(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// The names in the open folder `fd`, without "." and "..": listed through a
// second open of the folder itself, with its own place in the listing, so
// that two listings never share one (nor move the caller's).
QList<QByteArray> listNames(int fd) {
    QList<QByteArray> out;
    if (fd < 0) return out;
    int copy = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) return out;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        retryClose(copy);
        return out;
    }
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray n(e->d_name);
        if (n != "." && n != "..") out << n;
    }
    ::closedir(dir);
    return out;
}

// The name a network file system gives a removed name of a file still open
// through it, kept until the file is closed: FUSE's ".fuse_hidden…", an NFS
// client's ".nfs…". Never the programs' nor anybody's to tidy.
bool hiddenTwinName(const QByteArray& name) { return name.startsWith(".fuse_hidden") || name.startsWith(".nfs"); }

// The private name a file is born under where it is given its own by a
// second name (".~XXXXXX~new"): for the moment between the link and the
// private name's removal (or after a birth killed in it, until the next tidy)
// the file has both, in one folder. Not a name of anybody else's making.
bool birthNameOf(const QByteArray& name) {
    if (name.size() != 12 || !name.startsWith(".~") || !name.endsWith("~new")) return false;
    for (int i = 2; i < 8; ++i) {
        const char c = name.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// The open file's attributes as the file system has them now: a network
// file system's client shows what was done through a descriptor (a mode, a
// link, a removed name) a moment later, even through that descriptor. Read
// where a plain fstat shows something a check would refuse.
bool freshStat(int fd, struct stat& st) {
    if (::fstat(fd, &st) != 0) return false;
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &sx) != 0) return true;
    st.st_mode = sx.stx_mode;
    st.st_nlink = sx.stx_nlink;
    st.st_uid = sx.stx_uid;
    st.st_gid = sx.stx_gid;
    st.st_size = off_t(sx.stx_size);
    st.st_ctim = {time_t(sx.stx_ctime.tv_sec), long(sx.stx_ctime.tv_nsec)};
    st.st_mtim = {time_t(sx.stx_mtime.tv_sec), long(sx.stx_mtime.tv_nsec)};
    return true;
}

// Whether the file open on `fd`, found in the open folder `dirfd` (-1: not
// known), has no name but one: the count is read fresh, and of
// what stays the names in that very folder that are the file system's or the
// birth's own are not counted: the hidden twins kept for a name removed while
// open, and the private name of a birth that gives the file its name by a
// second one (met in that moment by any other open, which must not take it
// for a foreign file). A name anywhere else (a hard link planted in another
// folder) counts. `st` is the file as read.
bool ofOneName(int fd, int dirfd, struct stat& st) {
    // A network file system's client may show a count of a moment ago either
    // way (a name linked elsewhere a moment ago through another of its
    // names is not counted yet): read from the file system itself.
    if (!freshStat(fd, st)) return false;
    if (st.st_nlink <= 1) return true;
    if (dirfd < 0 || !S_ISREG(st.st_mode)) return false;
    // The names are counted against a count that stayed the same while the
    // folder was read: a birth's private name removed meanwhile is read again.
    for (int round = 0; round < 8; ++round) {
        nlink_t twins = 0;
        for (const QByteArray& n : listNames(dirfd)) {
            struct stat at {};
            if ((hiddenTwinName(n) || birthNameOf(n)) && ::fstatat(dirfd, n.constData(), &at, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(at.st_mode) && sameFile(at, st))
                ++twins;
        }
        const nlink_t counted = st.st_nlink;
        if (!freshStat(fd, st)) return false;
        if (st.st_nlink <= 1) return true;
        if (st.st_nlink == counted) return st.st_nlink - twins <= 1;
    }
    return false;
}

// The error of a failed open of a folder: a link at the name is told as such
// (O_DIRECTORY|O_NOFOLLOW meets it with ENOTDIR).
int folderOpenError(int dirfd, const char* name) {
    const int error = errno;
    struct stat st {};
    if (error == ENOTDIR && ::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) return ELOOP;
    return error;
}

QString withPattern(const QString& pattern) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out = pattern;
    const qsizetype at = out.lastIndexOf(QLatin1String("XXXXXX"));
    if (at < 0) return out;
    for (int i = 0; i < 6; ++i)
        out[at + i] = QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))]);
    return out;
}

}  // namespace

void setStepHook(StepHook hook) { stepHook() = std::move(hook); }

void atStep(const char* step, const QString& path) {
    if (stepHook()) stepHook()(step, path);
}

namespace {

unsigned lacksFromEnvironment() {
    const QByteArray said = qgetenv("GQ130_FS_LACKS").trimmed().toLower();
    if (said.isEmpty()) return 0;
    if (said == "all" || said == "1") return LacksAll;
    unsigned out = 0;
    for (const QByteArray& part : said.split(',')) {
        const QByteArray p = part.trimmed();
        if (p == "tmpfile") out |= NoUnnamedFiles;
        else if (p == "noreplace") out |= NoRenameNoReplace;
        else if (p == "links") out |= NoHardLinks;
    }
    return out;
}

std::atomic<unsigned>& lackState() {
    static std::atomic<unsigned> state{lacksFromEnvironment()};
    return state;
}

bool lacking(unsigned what) { return (lackState().load(std::memory_order_relaxed) & what) != 0; }

}  // namespace

unsigned lacks() { return lackState().load(); }
void setLacks(unsigned what) { lackState().store(what & LacksAll); }

Names randomNames(const QString& pattern) {
    const bool random = pattern.contains(QLatin1String("XXXXXX"));
    return [pattern, random](int attempt) {
        if (random ? attempt >= 100 : attempt > 0) return QString();
        return withPattern(pattern);
    };
}

Names oneName(const QString& name) {
    return [name](int attempt) { return attempt == 0 ? name : QString(); };
}

bool ownFile(int fd, int dirfd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    // A network file system's client may show an owner or a count of names
    // of a moment ago: read again before refusing.
    if (st.st_uid != ::geteuid() && !freshStat(fd, st)) return false;
    return st.st_uid == ::geteuid() && (S_ISDIR(st.st_mode) || ofOneName(fd, dirfd, st));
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

int checkOpened(int fd, int dirfd, const Accept& accept) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return accept.folder ? 0 : EISDIR;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    if (!accept.severalNames && !ofOneName(fd, dirfd, st)) return kOtherName;
    if (!accept.nonBlocking) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    }
    return 0;
}

Folder::~Folder() { retryClose(m_fd); }

Folder::Folder(Folder&& other) noexcept
    : m_fd(other.m_fd),
      m_error(other.m_error),
      m_kind(other.m_kind),
      m_path(std::move(other.m_path)),
      m_unshared(other.m_unshared),
      m_refusedLink(std::move(other.m_refusedLink)) {
    other.m_fd = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        retryClose(m_fd);
        m_fd = other.m_fd;
        m_error = other.m_error;
        m_kind = other.m_kind;
        m_path = std::move(other.m_path);
        m_unshared = other.m_unshared;
        m_refusedLink = std::move(other.m_refusedLink);
        other.m_fd = -1;
    }
    return *this;
}

namespace {

// Whether the group `gid` has no account but this one: a user-private
// group (named as this account is, as such groups are made, with no member
// but this account and no other account's primary group). Unknown groups
// have others, and so does every group to root, whose folders are judged by
// their bits alone (the stricter reading). Read once per account and group.
bool privateGroup(gid_t gid) {
    const uid_t me = ::geteuid();
    if (me == 0) return false;
    static std::mutex guard;
    static QHash<QPair<uid_t, gid_t>, bool> known;
    {
        std::lock_guard<std::mutex> lock(guard);
        const auto at = known.constFind(qMakePair(me, gid));
        if (at != known.constEnd()) return *at;
    }
    const auto judge = [&] {
        std::vector<char> buffer(1 << 16);
        struct passwd pw {}, *own = nullptr;
        if (::getpwuid_r(me, &pw, buffer.data(), buffer.size(), &own) != 0 || !own) return false;
        const QByteArray name(own->pw_name);
        std::vector<char> gbuffer(1 << 16);
        struct group gr {}, *g = nullptr;
        if (::getgrgid_r(gid, &gr, gbuffer.data(), gbuffer.size(), &g) != 0 || !g) return false;
        if (name != QByteArray(g->gr_name)) return false;
        for (char** m = g->gr_mem; m && *m; ++m)
            if (name != QByteArray(*m)) return false;
        // Another account whose primary group it is.
        std::vector<char> each(1 << 16);
        struct passwd entry {}, *e = nullptr;
        bool alone = true;
        ::setpwent();
        while (::getpwent_r(&entry, each.data(), each.size(), &e) == 0 && e)
            if (e->pw_gid == gid && e->pw_uid != me) alone = false;
        ::endpwent();
        return alone;
    };
    const bool alone = judge();
    std::lock_guard<std::mutex> lock(guard);
    known.insert(qMakePair(me, gid), alone);
    return alone;
}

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

// Opens the folder `name` in `dirfd` (AT_FDCWD: a path), following a link
// there or not.
int openFolderAt(int dirfd, const QByteArray& name, bool follow) {
    return ::openat(dirfd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
}

}  // namespace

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
        const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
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
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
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

Folder Folder::duplicate() const {
    Folder f;
    f.m_path = m_path;
    f.m_error = m_error;
    f.m_kind = m_kind;
    if (m_fd >= 0) {
        f.m_fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        if (f.m_fd < 0) f.m_error = errno;
    }
    return f;
}

Folder Folder::asShared() const {
    Folder f = duplicate();
    f.m_kind = Kind::Shared;
    return f;
}

QString Folder::pathOf(const QString& name) const {
    if (m_path.endsWith(u'/')) return m_path + name;
    return m_path + u'/' + name;
}

QString Folder::throughHandle(const QString& name) const {
    if (m_fd < 0) return pathOf(name);
    return QStringLiteral("/proc/self/fd/%1/").arg(m_fd) + name;
}

QString Folder::currentPath() const {
    if (m_fd < 0) return m_path;
    char buffer[PATH_MAX + 1];
    const QByteArray link = QByteArray("/proc/self/fd/") + QByteArray::number(m_fd);
    const ssize_t n = ::readlink(link.constData(), buffer, PATH_MAX);
    if (n <= 0 || buffer[0] != '/') return m_path;
    return QFile::decodeName(QByteArray(buffer, int(n)));
}

bool Folder::look(const QString& name, struct stat& st) const {
    const QByteArray n = nameOf(name);
    if (refusalOf(m_fd, n) != 0) return false;
    return ::fstatat(m_fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

QStringList Folder::names() const {
    QStringList out;
    for (const QByteArray& n : listNames(m_fd)) out << QFile::decodeName(n);
    return out;
}

namespace {

// How long an open waits for an entry just made whose maker is still giving
// it its mode (where the file system makes that a step of its own), and how
// young such an entry is.
constexpr auto kYoungWait = std::chrono::milliseconds(500);
constexpr time_t kYoungSeconds = 2;
// What all the waits for young entries of one process may take together: a
// co-worker who keeps many files young makes a start wait this long at most,
// not this long a file; once it is spent, such an entry is refused at once.
constexpr auto kYoungBudget = std::chrono::milliseconds(1000);
constexpr auto kYoungStep = std::chrono::milliseconds(5);

std::atomic<long long>& youngSpent() {
    static std::atomic<long long> spent{0};
    return spent;
}

// One step of a wait for a young entry, taken from the process's budget:
// false (and no wait) once the budget is spent.
bool waitForYoung() {
    const long long step = kYoungStep.count();
    if (youngSpent().fetch_add(step) + step > kYoungBudget.count()) {
        youngSpent().fetch_sub(step);
        return false;
    }
    std::this_thread::sleep_for(kYoungStep);
    return true;
}

// Whether the entry `name` is a plain file (or a folder, `folder`) made or
// given a name a moment ago (of another account, for `ofOther`).
bool young(int dirfd, const char* name, bool ofOther, bool folder = false) {
    struct stat st {};
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return false;
    if (ofOther && st.st_uid == ::geteuid()) return false;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_ctim.tv_sec <= kYoungSeconds && now.tv_sec >= st.st_ctim.tv_sec;
}

// The one open of an entry of a folder: never blocking on a pipe or a
// device, only a plain file (or, with `folderToo`, a folder); where `follow`
// is not given never through a link and only a file of one name. The
// descriptor is left blocking only when the caller did not ask otherwise and
// the file is a plain one.
int openChecked(int dirfd, const QByteArray& n, int flags, bool folderToo, bool follow = false, bool severalNames = false) {
    const bool blocking = (flags & O_NONBLOCK) == 0;
    flags &= ~(O_TRUNC | O_CREAT | O_EXCL);
    const int noFollow = follow ? 0 : O_NOFOLLOW;
    int fd = ::openat(dirfd, n.constData(), flags | noFollow | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 && errno == EISDIR && folderToo)
        fd = ::openat(dirfd, n.constData(), O_RDONLY | O_DIRECTORY | noFollow | O_CLOEXEC);
    if (fd < 0) return -1;
    Accept accept;
    accept.folder = folderToo;
    accept.severalNames = follow || severalNames;
    accept.nonBlocking = !blocking;
    if (const int refusal = checkOpened(fd, dirfd, accept); refusal != 0) {
        retryClose(fd);
        errno = refusal;
        return -1;
    }
    return fd;
}


// The private names a birth is made under before it has its own: the
// owner's alone and held until renamed in, so the tidy (removeLeftovers)
// removes one only once its maker is gone. A file where the file system
// cannot make one without a name; a folder always, as ".~XXXXXX~dir" beside
// its hold ".~XXXXXX~new".
const QString kUnbornFile = QStringLiteral(".~XXXXXX~new");

bool unbornName(const QString& name, const struct stat& st) {
    static const QRegularExpression file(QStringLiteral("^\\.~[A-Za-z0-9]{6}~new$"));
    static const QRegularExpression folder(QStringLiteral("^\\.~[A-Za-z0-9]{6}~dir$"));
    if (S_ISREG(st.st_mode)) return file.match(name).hasMatch();
    if (S_ISDIR(st.st_mode)) return folder.match(name).hasMatch();
    return false;
}

// A folder is born beside a private file of the same six characters, held
// from before the folder exists until the folder has its own name: one group
// for the tidy, which keeps the folder while the file is held.
constexpr qsizetype kUnbornKey = 9;  // ".~XXXXXX~"
QString unbornGroup(const QString& name) { return name.left(kUnbornKey); }
QString holdOfUnbornFolder(const QString& name) { return unbornGroup(name) + QStringLiteral("new"); }

// Lets a private file this birth holds go: its name removed while it still
// leads to it, then closed; errno as it was.
void dropHeldUnborn(int dirfd, int fd, const QByteArray& name) {
    const int error = errno;
    if (stillNamed(fd, dirfd, name.constData())) ::unlinkat(dirfd, name.constData(), 0);
    retryClose(fd);
    errno = error;
}

}  // namespace

std::chrono::milliseconds youngWaitLeft() {
    return std::chrono::milliseconds(std::max(0LL, kYoungBudget.count() - youngSpent().load()));
}
void resetYoungWaits() { youngSpent().store(0); }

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

std::optional<Folder::Unshared> Folder::unshared() const { return m_unshared; }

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

Folder Folder::refusedAt(const QString& path, Kind kind, int error) {
    Folder f;
    f.m_path = path;
    f.m_kind = kind;
    f.m_error = error;
    return f;
}

Folder Folder::makeFolder(const QString& name) const {
    Folder f;
    f.m_path = pathOf(name);
    f.m_kind = m_kind;
    const QByteArray n = nameOf(name);
    f.m_error = refusalOf(m_fd, n);
    if (f.m_error != 0) return f;
    if (m_kind == Kind::Program) {
        f.m_error = EROFS;
        return f;
    }
    // Gives the folder just made on `fd` its mode and group.
    const auto fit = [&](int fd) {
        if (m_kind != Kind::Shared) return ::fchmod(fd, kOwnFolder) == 0;
        return share(fd);
    };
    const auto failed = [&](int error) { return refusedAt(f.m_path, m_kind, error); };
    if (!lacking(NoRenameNoReplace)) {
        // What a birth here was cut short in goes first (nobody holds it).
        removeUnbornLeftovers();
        bool renames = true;
        for (int attempt = 0; renames; ++attempt) {
            if (attempt == 100) return failed(EEXIST);
            // The birth's hold first, held before any tidy can meet it; the
            // folder is made under the hold's six characters only then.
            QString holdName;
            const int hold = createHeldUnborn(&holdName, true, m_kind == Kind::Shared);
            if (hold < 0) return failed(errno);
            const QByteArray hn = nameOf(holdName);
            const auto dropHold = [&] { dropHeldUnborn(m_fd, hold, hn); };
            const QString u = unbornGroup(holdName) + QStringLiteral("dir");
            const QByteArray un = nameOf(u);
            if (::mkdirat(m_fd, un.constData(), kOwnFolder) != 0) {
                const int error = errno;
                dropHold();
                if (error == EEXIST) continue;
                return failed(error);
            }
            // Made, not yet held of its own: its hold keeps it from any tidy.
            atStep("folder.unborn", f.m_path);
            const int fd = openFolderAt(m_fd, un, false);
            struct stat st {};
            if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
                const int error = fd < 0 ? errno : EEXIST;
                retryClose(fd);
                dropHold();
                if (error == ENOENT || error == EEXIST) continue;
                return failed(error);
            }
            Folder made;
            made.m_fd = fd;
            made.m_kind = m_kind;
            made.m_path = f.m_path;
            const auto dropUnborn = [&](int error) {
                if (stillNamed(fd, m_fd, un.constData())) ::unlinkat(m_fd, un.constData(), AT_REMOVEDIR);
                dropHold();
                return failed(error);
            };
            // Its own hold too, for whoever meets it without its file, where
            // a folder can be locked at all (its file holds it anyway); one
            // taken meanwhile is left, and another birth made.
            if (takeLock(fd, LockKind::Exclusive) == EWOULDBLOCK || !stillNamed(fd, m_fd, un.constData())) {
                dropUnborn(EBUSY);
                continue;
            }
            if (!fit(fd)) return dropUnborn(errno ? errno : EPERM);
            atStep("folder.born", f.m_path);
            if (!renameFree(u, name)) {
                const int error = errno;
                if (error != EOPNOTSUPP) return dropUnborn(error);
                dropUnborn(error);
                renames = false;
                continue;
            }
            dropLock(fd);
            dropHold();
            return made;
        }
    }
    // Made under its name and given its mode at once: an open meeting it in
    // that moment waits it out (sub).
    if (::mkdirat(m_fd, n.constData(), kOwnFolder) != 0) return failed(errno);
    atStep("folder.made", f.m_path);
    const int fd = openFolderAt(m_fd, n, false);
    if (fd < 0) return failed(errno == ENOTDIR ? EEXIST : errno);
    Folder made;
    made.m_fd = fd;
    made.m_kind = m_kind;
    made.m_path = f.m_path;
    // What the name leads to now must be the folder just made, this
    // account's and still closed to others: a co-worker may have put
    // another folder there meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return failed(EEXIST);
    if (!fit(fd)) return failed(errno ? errno : EPERM);
    return made;
}

namespace {

// A work folder is made under its name with this before it, held, and only
// then given its name: a tidy never finds it under its name unheld.
const QString kUnborn = QStringLiteral(".");

// Whether `name` is one that makeWorkFolder(pattern) makes a folder under
// before it is held.
bool unbornOf(const QString& pattern, const QString& name) {
    const qsizetype at = pattern.lastIndexOf(QLatin1String("XXXXXX"));
    if (at < 0 || name.size() != kUnborn.size() + pattern.size() || !name.startsWith(kUnborn)) return false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = name[kUnborn.size() + i];
        if (i >= at && i < at + 6 ? !(c.isLetterOrNumber() && c.unicode() < 0x80) : c != pattern[i]) return false;
    }
    return true;
}

}  // namespace

int Folder::removeUnbornLeftovers() const {
    return removeLeftovers([](const QString&, const struct stat&) { return QString(); });
}

void Folder::removeUnborn(const QString& pattern) const {
    // One that its maker holds is on its way to its name.
    removeLeftovers([&](const QString& name, const struct stat& st) {
        return S_ISDIR(st.st_mode) && unbornOf(pattern, name) ? name : QString();
    });
}

Folder Folder::makeWorkFolder(const QString& pattern, QString* made) const {
    if (m_kind == Kind::Program) return refusedAt(pathOf(pattern), m_kind, EROFS);
    // What a run killed between the making and the naming left (it is empty).
    removeUnborn(pattern);
    // Where the file system cannot rename without replacing (a network one),
    // the folder is made under its name and locked at once: a tidy that took
    // it in between holds it (the lock is refused) or has removed it (the
    // name no longer leads to it), and it is left to the tidy.
    bool unbornFirst = true;
    Folder f;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = withPattern(pattern);
        const QByteArray n = nameOf(name), first = nameOf(unbornFirst ? kUnborn + name : name);
        f = Folder();
        f.m_path = pathOf(QFile::decodeName(first));
        f.m_kind = m_kind;
        if (::mkdirat(m_fd, first.constData(), kOwnFolder) != 0) {
            f.m_error = errno;
            if (f.m_error != EEXIST || name == pattern) break;
            continue;
        }
        // Made, not yet held: where another run's tidy may meet it.
        atStep("folder.made", f.m_path);
        f.m_fd = openFolderAt(m_fd, first, false);
        struct stat st {};
        // Taken (or removed by a tidy) between its making and its open: left
        // as it is, and another name made.
        const auto refused = [&](int error) { return refusedAt(f.m_path, m_kind, error); };
        if (f.m_fd < 0 || ::fstat(f.m_fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
            f = refused(f.m_fd < 0 && errno != ENOENT ? errno : EEXIST);
            if (f.m_error != EEXIST || name == pattern) break;
            continue;
        }
        // Held before anything else is done to it: a tidy that took it first
        // holds it (the lock is refused) or has removed it (the name no
        // longer leads to it; where the file system works on names, as a FUSE
        // mount does, not even its mode could be given then). A folder that
        // cannot be locked at all (where locks are byte ranges, which a
        // folder's open cannot take) is left alone by every tidy too.
        const int taken = takeLock(f.m_fd, LockKind::Exclusive);
        bool ours = taken != EWOULDBLOCK && stillNamed(f.m_fd, m_fd, first.constData());
        // Ours, and it cannot be given its mode: it goes, and so does the birth.
        if (ours && ::fchmod(f.m_fd, kOwnFolder) != 0) {
            const int error = errno;
            if (stillNamed(f.m_fd, m_fd, first.constData())) ::unlinkat(m_fd, first.constData(), AT_REMOVEDIR);
            f = refused(error);
            break;
        }
        if (ours && unbornFirst && !renameFree(QFile::decodeName(first), name)) {
            const int error = errno;
            if (stillNamed(f.m_fd, m_fd, first.constData())) ::unlinkat(m_fd, first.constData(), AT_REMOVEDIR);
            if (error == EOPNOTSUPP) unbornFirst = false;
            else if (error != EEXIST && error != ENOENT) {
                f = Folder();
                f.m_path = pathOf(name);
                f.m_error = error;
                return f;
            }
            ours = false;
        }
        if (ours && stillNamed(f.m_fd, m_fd, n.constData())) {
            f.m_path = pathOf(name);
            if (made) *made = name;
            return f;
        }
        f = Folder();
        f.m_path = pathOf(name);
        f.m_error = EBUSY;
        if (name == pattern) break;
    }
    return f;
}

int Folder::openExisting(const QString& name, Use use, bool* writable) const {
    const QByteArray n = nameOf(name);
    if (const int error = refusalOf(m_fd, n)) {
        errno = error;
        return -1;
    }
    const bool folderToo = use == Use::Entry;
    const bool follow = follows();
    // The program's folder is read as it is, never written.
    if (m_kind == Kind::Program && use == Use::Write) {
        errno = EROFS;
        return -1;
    }
    const int first = use == Use::Write                                 ? O_WRONLY
                      : use == Use::Update && m_kind != Kind::Program ? O_RDWR
                                                                        : O_RDONLY;
    const auto until = std::chrono::steady_clock::now() + kYoungWait;
    for (;;) {
        const auto open = [&](int flags) {
            if (m_kind != Kind::Own) return openChecked(m_fd, n, flags, folderToo, follow);
            return openByRule(n, [&](int dirfd, const QByteArray& last) {
                return openChecked(dirfd, last, flags, folderToo, false, true);
            });
        };
        int fd = open(first);
        bool forWriting = fd >= 0 && first != O_RDONLY;
        if (fd < 0 && first == O_RDWR && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            fd = open(O_RDONLY);
            // A folder is opened for reading only, as it always is.
        }
        if (fd >= 0) {
            if (writable) {
                struct stat st {};
                *writable = forWriting && ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
            }
            return fd;
        }
        // Refused as a file not yet moded, or as one with a second name for
        // the moment a rename by link takes: waited out while it is young.
        const int error = errno;
        if (follow || (error != EACCES && error != kOtherName) || std::chrono::steady_clock::now() >= until) {
            errno = error;
            return -1;
        }
        atStep("open.refused", pathOf(name));
        if (!young(m_fd, n.constData(), error == EACCES)) {
            // Gone from its name meanwhile (a second name of a moment, and
            // the file's last holder removed it since): opened again, to be
            // told as gone or as the file there now, never as one linked.
            struct stat since {};
            if (::fstatat(m_fd, n.constData(), &since, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) continue;
            errno = error;
            return -1;
        }
        if (!waitForYoung()) {
            errno = error;
            return -1;
        }
    }
}

namespace {
int linkOpenFile(int fd, int todir, const QByteArray& to);
}  // namespace

int Folder::createHeldUnborn(QString* made, bool folderHold, bool shared) const {
    const Names names = randomNames(kUnbornFile);
    // Its mode: the owner's alone, or, for a folder's birth in a shared
    // folder, the folder's sharing, so that any account's tidy may take the
    // two once the birth was cut short.
    const auto moded = [&](int fd) { return shared ? share(fd) : ::fchmod(fd, kOwnFile) == 0; };
    if (folderHold && !lacking(NoUnnamedFiles | NoHardLinks)) {
        const int fd = ::openat(m_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kOwnFile);
        if (fd >= 0 && takeLock(fd, LockKind::Exclusive) == 0 && moded(fd)) {
            for (int attempt = 0;; ++attempt) {
                const QString name = names(attempt);
                if (name.isEmpty()) break;
                const int error = linkOpenFile(fd, m_fd, nameOf(name));
                if (error == 0) {
                    if (made) *made = name;
                    return fd;
                }
                if (error != EEXIST) break;
            }
        }
        if (fd >= 0) retryClose(fd);
    }
    for (int attempt = 0;; ++attempt) {
        const QString name = names(attempt);
        if (name.isEmpty()) {
            errno = EEXIST;
            return -1;
        }
        const QByteArray n = nameOf(name);
        const int fd = ::openat(m_fd, n.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, kOwnFile);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        atStep("create.unborn", pathOf(name));
        // Another birth's tidy may have taken it between its making and this
        // lock: left to that tidy (it holds it, or has removed it), and
        // another name made.
        if (takeLock(fd, LockKind::Exclusive) != 0 || !stillNamed(fd, m_fd, n.constData())) {
            retryClose(fd);
            continue;
        }
        // The creation mask may have taken more; never less than the owner's.
        if (!moded(fd)) {
            if (errno == 0) errno = EPERM;
            dropHeldUnborn(m_fd, fd, n);
            return -1;
        }
        if (made) *made = name;
        return fd;
    }
}

namespace {

// A second name `to` in `todir` for the file open on `fd` (made without a
// name): through the descriptor itself where the system lets this process
// (AT_EMPTY_PATH), else through its /proc path. ENOENT when neither can.
int linkOpenFile(int fd, int todir, const QByteArray& to) {
    if (::linkat(fd, "", todir, to.constData(), AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), todir, to.constData(), AT_SYMLINK_FOLLOW) == 0) return 0;
    return errno;
}

}  // namespace

namespace {

// How many times a birth by a second name links its file in again after a
// co-worker took the new name away in the moment before the birth held the
// file there (see nameByLink): each time is a co-worker's whole open and
// release, not a measure of time.
constexpr int kRelinks = 100;

// Gives the file open on `fd` under its private name `unborn` in the folder
// `dirfd` the name `name` by a second name, and lets the private name go.
// A network file system keeps a name removed while the file is open through
// it as a hidden twin for as long as it stays open (so the file would show
// two names to every open): the file is opened again by its new name (the
// same file, never through a link), the birth's lock passed to that open, the
// private open closed, and only then the private name removed, while it
// still leads to the file.
//
// The lock passes without a moment unheld. Where a lock holds the file by
// whichever name it was opened (a local disk, NFS), two opens cannot both
// hold it exclusively: the private open's lock becomes shared (a change the
// system makes at once when nothing stands in its way), the new open takes a
// shared lock beside it, the private open goes, and the new open's lock
// becomes the one the birth asked for. Where a lock holds only what was
// opened through one name (a FUSE mount: its nodes are its names), the new
// name has no lock of its own from its link to the new open's lock: a tidy
// that meets it then finds its private name held (removeLeftovers judges a
// file by all its names), and a co-worker that opened it there and let it go
// as its last holder removes the name: the file is linked in again. A name
// that leads to another file by then, or a file held at its new name by
// another open, is taken: the name is left to it (EEXIST).
//
// The open by the new name, `fd` closed (-1); -1 with errno otherwise
// (EEXIST: the name is taken, or was taken from under it; EOPNOTSUPP: no
// second name can be made here; EBUSY: taken away too many times), `fd` left
// open and held as it was unless it was closed already (-1 then).
int nameByLink(int dirfd, int& fd, const QByteArray& unborn, const QByteArray& name, const std::optional<LockKind>& lock) {
    struct stat own {}, named {};
    if (::fstat(fd, &own) != 0) return -1;
    for (int round = 0; round < kRelinks; ++round) {
        // Its private name must still be its own to be linked in again.
        if (round > 0 && !stillNamed(fd, dirfd, unborn.constData())) break;
        if (::linkat(dirfd, unborn.constData(), dirfd, name.constData(), 0) != 0) {
            if (errno != EEXIST && (cannotHere(errno) || errno == EMLINK)) errno = EOPNOTSUPP;
            return -1;
        }
        int at = -1;
        // The birth's own hold as it was, where it still has its open.
        const auto holdAgain = [&] {
            if (fd >= 0 && lock) takeLock(fd, *lock);
        };
        const auto undo = [&](int error) {
            retryClose(at);
            // The new name goes only while it still leads to this file.
            struct stat there {};
            if (::fstatat(dirfd, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(there, own))
                ::unlinkat(dirfd, name.constData(), 0);
            holdAgain();
            errno = error;
            return -1;
        };
        const auto taken = [&] {
            retryClose(at);
            holdAgain();
            errno = EEXIST;
            return -1;
        };
        atStep("create.linked", QFile::decodeName(name));
        at = ::openat(dirfd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (at < 0 && errno == ENOENT) continue;
        if (at < 0 && (errno == ELOOP || errno == ENXIO)) return taken();
        if (at < 0) return undo(errno);
        if (::fstat(at, &named) != 0) return undo(errno);
        if (!sameFile(own, named)) return taken();
        const int flags = ::fcntl(at, F_GETFL);
        if (flags < 0 || ::fcntl(at, F_SETFL, flags & ~O_NONBLOCK) != 0) return undo(errno);
        if (lock) {
            int error = takeLock(fd, LockKind::Shared);
            // Held by another open at its new name for longer than a tidy
            // holds what it takes: the name is its.
            if (error == 0) error = takeLock(at, LockKind::Shared, std::chrono::milliseconds(500));
            if (error == EWOULDBLOCK) return taken();
            if (error != 0) return undo(error);
            // Removed by its last holder before this lock: linked in again.
            if (!stillNamed(at, dirfd, name.constData())) {
                retryClose(at);
                holdAgain();
                continue;
            }
            atStep("create.handover", QFile::decodeName(name));
        }
        retryClose(fd);
        fd = -1;
        atStep("create.closed", QFile::decodeName(name));
        if (stillNamed(at, dirfd, unborn.constData())) ::unlinkat(dirfd, unborn.constData(), 0);
        atStep("create.unlinked", QFile::decodeName(name));
        if (lock && *lock == LockKind::Exclusive) {
            // Held at its new name by another open meanwhile: the name is its.
            if (const int error = takeLock(at, LockKind::Exclusive, std::chrono::milliseconds(500)); error != 0)
                return error == EWOULDBLOCK ? taken() : undo(error);
        }
        return at;
    }
    errno = EBUSY;
    return -1;
}

}  // namespace

bool Folder::giveMode(int fd, const Birth& birth) const {
    switch (birth.mode) {
    case Birth::Mode::Private: return ::fchmod(fd, kOwnFile) == 0;
    case Birth::Mode::Shared: return share(fd);
    case Birth::Mode::Like: {
        struct stat own {};
        // The group where this account may give it (it is one of its groups).
        if (::fstat(fd, &own) == 0 && own.st_gid != birth.like.st_gid) (void)::fchown(fd, uid_t(-1), birth.like.st_gid);
        return takeModeOf(fd, birth.like);
    }
    }
    return false;
}

int Folder::createNew(const Names& names, const Birth& birth, QString* made) const {
    if (m_fd < 0) {
        errno = EBADF;
        return -1;
    }
    if (m_kind == Kind::Program) {
        errno = EROFS;
        return -1;
    }
    // Moded, held and filled: all that comes before a name.
    const auto prepare = [&](int fd) {
        if (!giveMode(fd, birth)) return false;
        if (birth.lock) {
            const int error = takeLock(fd, *birth.lock);
            if (error != 0) {
                errno = error;
                return false;
            }
        }
        return !birth.fill || birth.fill(fd);
    };
    const auto giveUp = [](int fd) {
        const int error = errno;
        retryClose(fd);
        errno = error;
        return -1;
    };

    // Without a name first, linked in once it is what it will be.
    if (!lacking(NoUnnamedFiles | NoHardLinks)) {
        const int fd = ::openat(m_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kOwnFile);
        if (fd >= 0) {
            if (!prepare(fd)) return giveUp(fd);
            for (int attempt = 0;; ++attempt) {
                const QString name = names(attempt);
                if (name.isEmpty()) {
                    errno = EEXIST;
                    return giveUp(fd);
                }
                const QByteArray n = nameOf(name);
                if (const int error = refusalOf(m_fd, n)) {
                    errno = error;
                    return giveUp(fd);
                }
                const int error = linkOpenFile(fd, m_fd, n);
                if (error == 0) {
                    if (made) *made = name;
                    return fd;
                }
                if (error == EEXIST) continue;
                // No link to a file without a name here (no /proc): made
                // under a private name instead.
                if (error == ENOENT || cannotHere(error)) break;
                errno = error;
                return giveUp(fd);
            }
            retryClose(fd);
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return -1;
        }
    }

    // Under a private name, held, then renamed in without replacing, or
    // given its name by a second name where it cannot be.
    if (!lacking(NoRenameNoReplace) || !lacking(NoHardLinks)) {
        // What a birth cut short left here.
        removeUnbornLeftovers();
        QString unborn;
        // Closed (-1) once the file is given its name by a second name.
        int fd = createHeldUnborn(&unborn);
        if (fd < 0) return -1;
        const QByteArray u = nameOf(unborn);
        const auto dropUnborn = [&] {
            dropHeldUnborn(m_fd, fd, u);
            return -1;
        };
        if (!prepare(fd)) return dropUnborn();
        bool renames = !lacking(NoRenameNoReplace);
        const bool links = !lacking(NoHardLinks);
        for (int attempt = 0;; ++attempt) {
            const QString name = names(attempt);
            if (name.isEmpty()) {
                errno = EEXIST;
                return dropUnborn();
            }
            const QByteArray n = nameOf(name);
            if (const int error = refusalOf(m_fd, n)) {
                errno = error;
                return dropUnborn();
            }
            if (renames) {
                if (::renameat2(m_fd, u.constData(), m_fd, n.constData(), RENAME_NOREPLACE) == 0) {
                    // Held as asked, or let go: the layer's own hold ends here.
                    if (birth.lock) {
                        if (*birth.lock == LockKind::Shared) takeLock(fd, LockKind::Shared);
                    } else {
                        dropLock(fd);
                    }
                    if (made) *made = name;
                    return fd;
                }
                if (errno == EEXIST) continue;
                if (!cannotHere(errno) || errno == EPERM) return dropUnborn();
                renames = false;
            }
            if (!links) break;
            atStep("rename.linking", pathOf(unborn));
            const int named = nameByLink(m_fd, fd, u, n, birth.lock);
            if (named >= 0) {
                if (made) *made = name;
                return named;
            }
            if (errno == EEXIST) continue;
            if (errno == EOPNOTSUPP) break;
            return dropUnborn();
        }
        dropUnborn();
    }

    // Neither: made under its name, given its mode at once. Whoever opens it
    // in that moment and is refused waits it out (openExisting); one that a
    // tidy took meanwhile (held, or gone from its name) is left to it.
    for (int attempt = 0;; ++attempt) {
        const QString name = names(attempt);
        if (name.isEmpty()) {
            errno = EEXIST;
            return -1;
        }
        const QByteArray n = nameOf(name);
        if (const int error = refusalOf(m_fd, n)) {
            errno = error;
            return -1;
        }
        mode_t bits = kOwnFile;
        struct stat folder {};
        if (birth.mode == Birth::Mode::Like) bits = birth.like.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
        else if (birth.mode == Birth::Mode::Shared && m_kind == Kind::Shared && !isScratch() && ::fstat(m_fd, &folder) == 0)
            bits = (folder.st_mode & kReadWrite) | kOwnFile;
        const int fd = ::openat(m_fd, n.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, bits);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        atStep("create.named", pathOf(name));
        if (!prepare(fd)) {
            const int error = errno;
            if (error != EWOULDBLOCK && stillNamed(fd, m_fd, n.constData())) ::unlinkat(m_fd, n.constData(), 0);
            retryClose(fd);
            if (error == EWOULDBLOCK) continue;
            errno = error;
            return -1;
        }
        if (!stillNamed(fd, m_fd, n.constData())) {
            retryClose(fd);
            continue;
        }
        if (made) *made = name;
        return fd;
    }
}

int Folder::createCopy(int from, const Names& names, const Birth& birth, QString* made) const {
    Birth copy = birth;
    copy.fill = [from, then = birth.fill](int fd) {
        return copyContents(from, fd) && (!then || then(fd)) && ::fsync(fd) == 0;
    };
    return createNew(names, copy, made);
}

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

// The program's folder is read as it is: nothing in it is renamed, removed
// or given a name (EROFS, false then).
bool writableKinds(const Folder& a, const Folder& b) {
    if (a.kind() != Kind::Program && b.kind() != Kind::Program) return true;
    errno = EROFS;
    return false;
}

}  // namespace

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
        errno = EBUSY;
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
            errno = EBUSY;
            return {};
        }
        return name;
    }
}

namespace {

// Empties the open folder `fd` and reports whether nothing stayed.
bool emptyFolder(int fd, const QString& path, int depth);

// A folder of this account's own that it may not write (a run made it read
// only) is given back its owner's bits, on its open, before it is emptied:
// else what it holds would keep it, and all above it, for ever.
void letOwnerEmpty(int fd, const struct stat& st) {
    if (st.st_uid == ::geteuid() && (st.st_mode & S_IRWXU) != S_IRWXU)
        (void)::fchmod(fd, (st.st_mode | S_IRWXU) & 07777);
}

// Removes `name` in the folder `dirfd`, never following it.
bool removeEntry(int dirfd, const QByteArray& name, const QString& path, int depth) {
    struct stat listed {};
    if (::fstatat(dirfd, name.constData(), &listed, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(listed.st_mode)) {
        if (::unlinkat(dirfd, name.constData(), 0) == 0) return true;
        // It became a folder meanwhile (EISDIR), or is gone: left alone.
        return errno == ENOENT;
    }
    if (depth >= kDeepest) return false;
    atStep("remove.listed", path);
    const int sub = ::openat(dirfd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) return errno == ENOENT;
    struct stat opened {};
    // Another folder put at the name since it was looked at is left alone.
    if (::fstat(sub, &opened) != 0 || !sameFile(listed, opened)) {
        retryClose(sub);
        return false;
    }
    letOwnerEmpty(sub, opened);
    bool all = emptyFolder(sub, path, depth + 1);
    // Removed only while the name still leads to the folder just emptied.
    if (all) all = stillNamed(sub, dirfd, name.constData()) && ::unlinkat(dirfd, name.constData(), AT_REMOVEDIR) == 0;
    retryClose(sub);
    return all;
}

bool emptyFolder(int fd, const QString& path, int depth) {
    bool all = true;
    for (const QByteArray& n : listNames(fd))
        all = removeEntry(fd, n, path + u'/' + QFile::decodeName(n), depth) && all;
    return all;
}

}  // namespace

int Folder::removeLeftovers(const Leftover& groupOf) const {
    if (m_fd < 0 || !writableKinds(*this, *this)) return 0;
    struct Taken {
        QString name, group;
        int fd;  // -1 for a link: removed as a link, never opened
        bool folder;
        struct stat st {};  // the file taken, as its open has it
    };
    std::vector<Taken> taken;
    QSet<QString> held, takenHere;
    // The files one name of which is held. A file is held by whichever name:
    // where a lock holds only what was opened through one name (a FUSE
    // mount), a file being given its name by a second name is held through
    // its private name until its new name has a lock of its own.
    QSet<QPair<quint64, quint64>> heldFiles;
    const auto fileOf = [](const struct stat& st) { return qMakePair(quint64(st.st_dev), quint64(st.st_ino)); };
    for (const QString& name : names()) {
        struct stat st {};
        // A hidden twin of a file open somewhere is the file system's own.
        if (hiddenTwinName(nameOf(name)) || !look(name, st)) continue;
        const bool unborn = unbornName(name, st);
        const QString group = unborn ? unbornGroup(name) : groupOf(name, st);
        if (group.isEmpty()) continue;
        // A folder being born is kept while its hold is held, whether or not
        // this listing met the hold (a listing may miss what is made during
        // it); a hold that cannot be opened or locked is taken as held.
        if (unborn && S_ISDIR(st.st_mode) && !takenHere.contains(holdOfUnbornFolder(name))) {
            struct stat hs {};
            const QByteArray h = nameOf(holdOfUnbornFolder(name));
            if (::fstatat(m_fd, h.constData(), &hs, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(hs.st_mode)) {
                int hfd = openChecked(m_fd, h, O_RDWR, false);
                if (hfd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) hfd = openChecked(m_fd, h, O_RDONLY, false);
                const bool free = hfd >= 0 && takeLock(hfd, LockKind::Exclusive) == 0;
                retryClose(hfd);
                if (!free) {
                    held.insert(group);
                    continue;
                }
            }
        }
        // A link, and a pipe, socket or device (which no program makes and
        // nobody can hold here), is unlinked, never followed nor opened.
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            taken.push_back({name, group, -1, false});
            continue;
        }
        const QByteArray n = nameOf(name);
        // A private name may be the second name of a file whose birth was
        // cut short once it had its own: it goes all the same.
        const int fd = openChecked(m_fd, n, S_ISDIR(st.st_mode) ? O_RDONLY : O_RDWR, true, false, unborn);
        const int usable = fd >= 0                                                       ? fd
                           : (errno == EACCES || errno == EROFS || errno == EPERM) ? openChecked(m_fd, n, O_RDONLY, true, false, unborn)
                                                                                     : -1;
        struct stat own {};
        if (usable < 0 || takeLock(usable, LockKind::Exclusive) != 0 || !stillNamed(usable, m_fd, n.constData()) ||
            ::fstat(usable, &own) != 0) {
            retryClose(usable);
            held.insert(group);
            if (S_ISREG(st.st_mode)) heldFiles.insert(fileOf(st));
            continue;
        }
        taken.push_back({name, group, usable, S_ISDIR(st.st_mode), own});
        takenHere.insert(name);
    }
    for (const Taken& t : taken)
        if (t.fd >= 0 && !t.folder && heldFiles.contains(fileOf(t.st))) held.insert(t.group);
    // A group's folders first: a lock file without its folder is harmless,
    // a folder without its lock file goes with the next tidy.
    std::stable_sort(taken.begin(), taken.end(), [](const Taken& x, const Taken& y) { return x.folder && !y.folder; });
    int removed = 0;
    // Removed while held, so that nobody takes one up in between.
    for (const Taken& t : taken) {
        if (!held.contains(t.group) && (t.fd < 0 || stillNamed(t.fd, m_fd, nameOf(t.name).constData()))) {
            if (removeEntry(m_fd, nameOf(t.name), pathOf(t.name), 0)) ++removed;
            else held.insert(t.group);
        }
        retryClose(t.fd);
    }
    return removed;
}

bool Folder::isScratch() const {
    struct stat folder {};
    return m_fd >= 0 && ::fstat(m_fd, &folder) == 0 && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

bool Folder::share(int fd) const {
    struct stat own {}, folder {};
    if (m_fd < 0 || ::fstat(fd, &own) != 0 || ::fstat(m_fd, &folder) != 0) return false;
    // Only what this account made, and a file with no other name: never a
    // file of elsewhere reached through a name of ours.
    if (own.st_uid != ::geteuid() && !freshStat(fd, own)) return false;
    if (own.st_uid != ::geteuid() || (!S_ISDIR(own.st_mode) && (!S_ISREG(own.st_mode) || !ofOneName(fd, m_fd, own)))) {
        errno = EPERM;
        return false;
    }
    // An Own folder shares nothing, whatever its mode: the user's alone.
    const bool scratch = m_kind != Kind::Shared || ((folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH));
    // The group first: a change of owner or group clears the set-group-ID bit.
    if (!scratch && (folder.st_mode & S_ISGID) && own.st_gid != folder.st_gid) {
        if (::fchown(fd, uid_t(-1), folder.st_gid) != 0) return false;
    }
    mode_t mode;
    if (S_ISDIR(own.st_mode)) mode = scratch ? kOwnFolder : (folder.st_mode & kFolderBits);
    else mode = scratch ? kOwnFile : (folder.st_mode & kReadWrite);
    return ::fchmod(fd, mode) == 0;
}

bool Folder::rename(const QString& from, const Folder& to, const QString& toName) const {
    const QByteArray a = nameOf(from), b = nameOf(toName);
    if (!movable(m_fd, a, to.m_fd, b) || !writableKinds(*this, to)) return false;
    return ::renameat(m_fd, a.constData(), to.m_fd, b.constData()) == 0;
}


bool Folder::remove(const QString& name) const {
    const QByteArray n = nameOf(name);
    if (refusalOf(m_fd, n) != 0) return false;
    struct stat st {};
    if (::fstatat(m_fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!writableKinds(*this, *this)) return false;
    if (S_ISDIR(st.st_mode)) return ::unlinkat(m_fd, n.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT;
    // It became a folder meanwhile (EISDIR), or is gone: left alone.
    return ::unlinkat(m_fd, n.constData(), 0) == 0 || errno == ENOENT;
}

bool Folder::removeWorkFolder(const QString& name, const Folder& held) const {
    const QByteArray n = nameOf(name);
    if (refusalOf(m_fd, n) != 0 || !held.valid() || !writableKinds(*this, held)) return false;
    struct stat own {};
    if (::fstat(held.m_fd, &own) == 0) letOwnerEmpty(held.m_fd, own);
    bool all = emptyFolder(held.m_fd, held.m_path, 1);
    // Removed only while the name still leads to the folder just emptied.
    if (all) all = stillNamed(held.m_fd, m_fd, n.constData()) && ::unlinkat(m_fd, n.constData(), AT_REMOVEDIR) == 0;
    return all;
}

void Folder::sync() const {
    if (m_fd >= 0) ::fsync(m_fd);
}

bool makePrivate(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    return ::fchmod(fd, S_ISDIR(st.st_mode) ? kOwnFolder : kOwnFile) == 0;
}

bool takeModeOf(int fd, const struct stat& like) {
    return ::fchmod(fd, like.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) == 0;
}

bool writeAll(int fd, const char* data, qint64 size) {
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

bool copyContents(int from, int to) {
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(from, block.data(), size_t(block.size()), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(to, block.constData() + done, size_t(n - done), at + done);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return false;
            if (w == 0) {
                errno = EIO;
                return false;
            }
            done += w;
        }
        at += n;
    }
}

}  // namespace fs

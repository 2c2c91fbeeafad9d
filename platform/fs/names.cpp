// Names: the names the layer gives (random ones, the private names of a
// birth), the names a network file system keeps for a file removed while open
// (hidden twins), and whether a file has no name but one.

#include "platform/fs/internal.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs {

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

bool hiddenTwinName(const QByteArray& name) { return name.startsWith(".fuse_hidden") || name.startsWith(".nfs"); }

namespace {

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

}  // namespace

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

QString withPattern(const QString& pattern) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out = pattern;
    const qsizetype at = out.lastIndexOf(QLatin1String("XXXXXX"));
    if (at < 0) return out;
    for (int i = 0; i < 6; ++i)
        out[at + i] = QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))]);
    return out;
}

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

bool unbornName(const QString& name, const struct stat& st) {
    static const QRegularExpression file(QStringLiteral("^\\.~[A-Za-z0-9]{6}~new$"));
    static const QRegularExpression folder(QStringLiteral("^\\.~[A-Za-z0-9]{6}~dir$"));
    if (S_ISREG(st.st_mode)) return file.match(name).hasMatch();
    if (S_ISDIR(st.st_mode)) return folder.match(name).hasMatch();
    return false;
}

constexpr qsizetype kUnbornKey = 9;  // ".~XXXXXX~"
QString unbornGroup(const QString& name) { return name.left(kUnbornKey); }
QString holdOfUnbornFolder(const QString& name) { return unbornGroup(name) + QStringLiteral("new"); }

}  // namespace fs

#include "platform/fs/sharedfolder.h"

#include "platform/fs/filelock.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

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

bool ownFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (S_ISDIR(st.st_mode) || st.st_nlink <= 1);
}

Folder::~Folder() { retryClose(m_fd); }

Folder::Folder(Folder&& other) noexcept : m_fd(other.m_fd), m_error(other.m_error), m_path(std::move(other.m_path)) {
    other.m_fd = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        retryClose(m_fd);
        m_fd = other.m_fd;
        m_error = other.m_error;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

Folder Folder::open(const QString& path) {
    Folder f;
    f.m_path = path;
    const QByteArray p = nameOf(path);
    if (p.isEmpty()) {
        f.m_error = ENOENT;
        return f;
    }
    // A path a handle gave (throughHandle) for the open folder itself: that
    // folder, through the process's own descriptor.
    static const QByteArray kOwn("/proc/self/fd/");
    if (p.startsWith(kOwn)) {
        QByteArray number = p.mid(kOwn.size());
        if (number.endsWith('/')) number.chop(1);
        bool ok = false;
        const int held = number.toInt(&ok);
        struct stat st {};
        if (ok && held >= 0 && ::fstat(held, &st) == 0 && S_ISDIR(st.st_mode)) {
            f.m_fd = ::fcntl(held, F_DUPFD_CLOEXEC, 0);
            if (f.m_fd < 0) f.m_error = errno;
            return f;
        }
    }
    f.m_fd = ::open(p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (f.m_fd < 0) f.m_error = folderOpenError(AT_FDCWD, p.constData());
    return f;
}

Folder Folder::openNamed(const QString& path) {
    Folder f = open(path);
    if (f.valid() || f.error() != ELOOP) return f;
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty()) return f;
    f = open(resolved);
    f.m_path = path;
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
    if (m_fd < 0) return out;
    // A second open of the folder itself: its own place in the listing, so
    // that two listings never share one.
    int copy = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) copy = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return out;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        retryClose(copy);
        return out;
    }
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray n(e->d_name);
        if (n == "." || n == "..") continue;
        out << QFile::decodeName(n);
    }
    ::closedir(dir);
    return out;
}

Folder Folder::sub(const QString& name) const {
    Folder f;
    f.m_path = pathOf(name);
    const QByteArray n = nameOf(name);
    f.m_error = refusalOf(m_fd, n);
    if (f.m_error != 0) return f;
    f.m_fd = ::openat(m_fd, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (f.m_fd < 0) f.m_error = folderOpenError(m_fd, n.constData());
    return f;
}

Folder Folder::makeFolder(const QString& name, bool privateMode) const {
    Folder f;
    f.m_path = pathOf(name);
    const QByteArray n = nameOf(name);
    f.m_error = refusalOf(m_fd, n);
    if (f.m_error != 0) return f;
    if (::mkdirat(m_fd, n.constData(), kOwnFolder) != 0) {
        f.m_error = errno;
        return f;
    }
    atStep("folder.made", f.m_path);
    f = sub(name);
    if (!f.valid()) return f;
    // What the name leads to now must be the folder just made, this
    // account's and still closed to others: a co-worker may have put
    // another folder there meanwhile.
    struct stat st {};
    if (::fstat(f.m_fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        Folder refused;
        refused.m_path = f.m_path;
        refused.m_error = EEXIST;
        return refused;
    }
    const bool fitted = privateMode ? ::fchmod(f.m_fd, kOwnFolder) == 0 : share(f.m_fd);
    if (!fitted) {
        Folder refused;
        refused.m_path = f.m_path;
        refused.m_error = errno ? errno : EPERM;
        return refused;
    }
    return f;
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

void Folder::removeUnborn(const QString& pattern) const {
    for (const QString& name : names()) {
        if (!unbornOf(pattern, name)) continue;
        // One that its maker holds is on its way to its name.
        const Folder left = sub(name);
        const QByteArray n = nameOf(name);
        if (left.valid() && takeLock(left.m_fd, LockKind::Exclusive) == 0 && stillNamed(left.m_fd, m_fd, n.constData()))
            ::unlinkat(m_fd, n.constData(), AT_REMOVEDIR);
    }
}

Folder Folder::makeWorkFolder(const QString& pattern, QString* made) const {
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
        f = makeFolder(QFile::decodeName(first), true);
        if (!f.valid()) {
            if (f.error() != EEXIST || name == pattern) break;
            continue;
        }
        // A folder that cannot be locked at all (where locks are byte ranges,
        // which a folder's open cannot take) is left alone by every tidy too.
        const int taken = takeLock(f.m_fd, LockKind::Exclusive);
        bool ours = taken != EWOULDBLOCK;
        if (ours && unbornFirst && ::renameat2(m_fd, first.constData(), m_fd, n.constData(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            if (stillNamed(f.m_fd, m_fd, first.constData())) ::unlinkat(m_fd, first.constData(), AT_REMOVEDIR);
            if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) unbornFirst = false;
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

int Folder::openFile(const QString& name, int flags) const {
    const QByteArray n = nameOf(name);
    if (const int error = refusalOf(m_fd, n)) {
        errno = error;
        return -1;
    }
    const bool truncate = (flags & O_TRUNC) != 0;
    const bool blocking = (flags & O_NONBLOCK) == 0;
    flags &= ~(O_TRUNC | O_CREAT | O_EXCL);
    // Non-blocking, so that a pipe put at the name cannot hold the open.
    const int fd = ::openat(m_fd, n.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    int refusal = 0;
    if (::fstat(fd, &st) != 0) refusal = errno;
    else if (S_ISDIR(st.st_mode)) refusal = EISDIR;
    else if (!S_ISREG(st.st_mode)) refusal = EINVAL;
    else if (st.st_nlink > 1) refusal = EMLINK;
    else if (blocking && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) refusal = errno;
    else if (truncate && ::ftruncate(fd, 0) != 0) refusal = errno;
    if (refusal != 0) {
        retryClose(fd);
        errno = refusal;
        return -1;
    }
    return fd;
}

int Folder::openEntry(const QString& name, int flags) const {
    struct stat st {};
    if (!look(name, st)) {
        errno = m_fd < 0 ? EBADF : plainName(nameOf(name)) ? ENOENT : EINVAL;
        return -1;
    }
    if (S_ISLNK(st.st_mode) || (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))) {
        errno = S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
        return -1;
    }
    if (!S_ISDIR(st.st_mode)) return openFile(name, flags);
    Folder folder = sub(name);
    if (!folder.valid()) {
        errno = folder.error();
        return -1;
    }
    return std::exchange(folder.m_fd, -1);
}

int Folder::createFile(const QString& name, int flags) const {
    const QByteArray n = nameOf(name);
    if (const int error = refusalOf(m_fd, n)) {
        errno = error;
        return -1;
    }
    if ((flags & O_ACCMODE) == O_RDONLY) flags |= O_RDWR;
    flags &= ~O_TRUNC;
    const int fd = ::openat(m_fd, n.constData(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, kOwnFile);
    if (fd < 0) return -1;
    // The creation mask may have taken more; never less than the owner's.
    if (::fchmod(fd, kOwnFile) != 0) {
        const int error = errno;
        ::unlinkat(m_fd, n.constData(), 0);
        retryClose(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int Folder::createUnique(const QString& pattern, QString* made, int flags) const {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = withPattern(pattern);
        const int fd = createFile(name, flags);
        if (fd >= 0) {
            if (made) *made = name;
            return fd;
        }
        if (errno != EEXIST || name == pattern) return -1;
    }
    errno = EEXIST;
    return -1;
}

int Folder::createUniquePrepared(const QString& pattern, QString* made,
                                 const std::function<bool(int)>& prepare) const {
    if (m_fd < 0) {
        errno = EBADF;
        return -1;
    }
    const int fd = ::openat(m_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kOwnFile);
    if (fd < 0) {
        // No file without a name here (a network file system): made named and
        // prepared at once. A tidy that took it in between holds it (the lock
        // is refused) or has removed it (the name no longer leads to it): it
        // is left to the tidy, and another name is tried.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString name;
            const int named = createUnique(pattern, &name, O_RDWR);
            if (named < 0) return -1;
            const bool prepared = prepare(named);
            const int error = errno;
            if (prepared && stillNamed(named, m_fd, nameOf(name).constData())) {
                if (made) *made = name;
                return named;
            }
            retryClose(named);
            if (!prepared && error != EWOULDBLOCK) {
                remove(name);
                errno = error;
                return -1;
            }
            if (name == pattern) break;
        }
        errno = EBUSY;
        return -1;
    }
    if (::fchmod(fd, kOwnFile) != 0 || !prepare(fd)) {
        const int error = errno;
        retryClose(fd);
        errno = error;
        return -1;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = withPattern(pattern);
        if (::linkat(AT_FDCWD, self.constData(), m_fd, nameOf(name).constData(), AT_SYMLINK_FOLLOW) == 0) {
            if (made) *made = name;
            return fd;
        }
        if (errno != EEXIST || name == pattern) break;
    }
    const int error = errno;
    retryClose(fd);
    errno = error;
    return -1;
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
    if (own.st_uid != ::geteuid() || (!S_ISDIR(own.st_mode) && (!S_ISREG(own.st_mode) || own.st_nlink > 1))) {
        errno = EPERM;
        return false;
    }
    const bool scratch = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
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
    int error = refusalOf(m_fd, a);
    if (error == 0) error = refusalOf(to.m_fd, b);
    if (error != 0) {
        errno = error;
        return false;
    }
    return ::renameat(m_fd, a.constData(), to.m_fd, b.constData()) == 0;
}

namespace {

// Empties the open folder `fd` and reports whether nothing stayed.
bool emptyFolder(int fd, const QString& path, int depth);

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
    bool all = emptyFolder(sub, path, depth + 1);
    // Removed only while the name still leads to the folder just emptied.
    if (all) all = stillNamed(sub, dirfd, name.constData()) && ::unlinkat(dirfd, name.constData(), AT_REMOVEDIR) == 0;
    retryClose(sub);
    return all;
}

bool emptyFolder(int fd, const QString& path, int depth) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return false;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        retryClose(copy);
        return false;
    }
    ::rewinddir(dir);
    QList<QByteArray> entries;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray n(e->d_name);
        if (n != "." && n != "..") entries << n;
    }
    ::closedir(dir);
    bool all = true;
    for (const QByteArray& n : std::as_const(entries))
        all = removeEntry(fd, n, path + u'/' + QFile::decodeName(n), depth) && all;
    return all;
}

}  // namespace

bool Folder::remove(const QString& name) const {
    const QByteArray n = nameOf(name);
    if (refusalOf(m_fd, n) != 0) return false;
    return removeEntry(m_fd, n, pathOf(name), 0);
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

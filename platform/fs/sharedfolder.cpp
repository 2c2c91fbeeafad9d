// The open folder itself (its handle, paths and names), the test seams (the
// step hook, the abilities the layer acts as lacking) and the helpers that work
// on descriptors. The walk and the rule for links live in pathwalk.cpp, the
// opens in opens.cpp, the births of files in births.cpp and of folders in
// folderbirths.cpp, renames in renames.cpp, the tidy in tidy.cpp, the names
// the layer and others give in names.cpp, and the account database in
// accounts.cpp.

#include "platform/fs/internal.h"

#include <QFile>

#include <atomic>
#include <climits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

namespace {

// Built at the first call, so a hook may be set while other statics are still being initialised.
StepHook& stepHook() {
    static StepHook hook;
    return hook;
}

}  // namespace

void setStepHook(StepHook hook) { stepHook() = std::move(hook); }

// An unset hook is skipped here because calling an empty std::function throws.
void atStep(const char* step, const QString& path) {
    if (stepHook()) stepHook()(step, path);
}

namespace {

// Case and surrounding blanks do not matter and an unknown word adds nothing: " TmpFile, links, x"
// gives 1 | 4 = 5.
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

// The environment is read at the first call only; from then on the value changes through setLacks
// alone.
std::atomic<unsigned>& lackState() {
    static std::atomic<unsigned> state{lacksFromEnvironment()};
    return state;
}

}  // namespace

// With several bits in `what`, one of them lacking is enough. Relaxed order will do, since no
// other data is published through this word.
bool lacking(unsigned what) { return (lackState().load(std::memory_order_relaxed) & what) != 0; }

unsigned lacks() { return lackState().load(); }
// Replaces the whole set, and the mask drops unknown bits: 9 is stored as 1.
void setLacks(unsigned what) { lackState().store(what & LacksAll); }

Folder::~Folder() { retryClose(m_fd); }

Folder::Folder(Folder&& other) noexcept
    : m_fd(other.m_fd),
      m_error(other.m_error),
      m_kind(other.m_kind),
      m_path(std::move(other.m_path)),
      m_unshared(other.m_unshared),
      m_refusedLink(std::move(other.m_refusedLink)),
      m_foreignOwner(other.m_foreignOwner) {
    // Otherwise both destructors would close the same number, which may by then belong to another
    // open file.
    other.m_fd = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept {
    // A self-move would otherwise close the descriptor and then keep its number.
    if (this != &other) {
        retryClose(m_fd);
        m_fd = other.m_fd;
        m_error = other.m_error;
        m_kind = other.m_kind;
        m_path = std::move(other.m_path);
        m_unshared = other.m_unshared;
        m_refusedLink = std::move(other.m_refusedLink);
        m_foreignOwner = other.m_foreignOwner;
        other.m_fd = -1;
    }
    return *this;
}

// The details of a refusal (m_unshared, m_refusedLink, m_foreignOwner) are not carried over. Both
// descriptors share one open file description, so a flock taken through either outlasts the
// closing of the other.
Folder Folder::duplicate() const {
    Folder f;
    f.m_path = m_path;
    f.m_error = m_error;
    f.m_kind = m_kind;
    if (m_fd >= 0) {
        // Close-on-exec is set in the same call, so a program started from another thread in
        // between cannot inherit the descriptor.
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
    // For the root, "/" and "a" give "/a", not "//a".
    if (m_path.endsWith(u'/')) return m_path + name;
    return m_path + u'/' + name;
}

// With descriptor 7, "a" becomes "/proc/self/fd/7/a". The text holds only in this process and
// while this Folder stays open, as a closed number can be given to another file.
QString Folder::throughHandle(const QString& name) const {
    if (m_fd < 0) return pathOf(name);
    return QStringLiteral("/proc/self/fd/%1/").arg(m_fd) + name;
}

QString Folder::currentPath() const {
    if (m_fd < 0) return m_path;
    char buffer[PATH_MAX + 1];
    const QByteArray link = QByteArray("/proc/self/fd/") + QByteArray::number(m_fd);
    const ssize_t n = ::readlink(link.constData(), buffer, PATH_MAX);
    // readlink adds no ending zero, so n is the only length there is; without an absolute answer
    // the path of the opening stands in.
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

std::optional<Folder::Unshared> Folder::unshared() const { return m_unshared; }

// m_fd keeps its -1, which is what makes valid() false.
Folder Folder::refusedAt(const QString& path, Kind kind, int error) {
    Folder f;
    f.m_path = path;
    f.m_kind = kind;
    f.m_error = error;
    return f;
}

void Folder::sync() const {
    if (m_fd >= 0) ::fsync(m_fd);
}

bool makePrivate(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    // The kind is read from the descriptor because a folder needs its search bit to be entered;
    // fchmod, unlike a creating open, is not cut down by the umask.
    return ::fchmod(fd, S_ISDIR(st.st_mode) ? kOwnFolder : kOwnFile) == 0;
}

// The set-ID and sticky bits are left behind: 04755 lends 0755.
bool takeModeOf(int fd, const struct stat& like) {
    return ::fchmod(fd, like.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) == 0;
}

// A short write goes on where it stopped: of 10 bytes with 4 taken, the next call offers 6 from
// data + 4. A size of 0 succeeds without a call.
bool writeAll(int fd, const char* data, qint64 size) {
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A write of nothing sets no errno and would repeat forever, so it is turned into an
        // error.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

// Blocks are 1 MiB: a file of 1.5 MiB is read at 0 and at 1048576, and the empty read at 1572864
// ends the copy. `to` is not truncated, so anything it held beyond that end stays.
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
        // Moves by what was read, not by the block's size, since a short read is not yet the end.
        at += n;
    }
}

}  // namespace fs

// The tidy: what runs and births cut short left behind, removed only while
// held and never through a link; and the removal of an entry and of a run's
// work folder.

#include "platform/fs/internal.h"

#include "platform/fs/filelock.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

namespace {

// A folder emptied by descending deeper than this is left as it is: nothing
// the programs make is nested so, and each level holds two descriptors.
constexpr int kDeepest = 48;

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

// A file this tidy holds through the open `first` of one private name, met
// again at another private name and opened there as `second`, whose lock
// failed: taken through `second` once nobody but this tidy stands in the way.
// The first open's lock goes and the second's is taken: where a lock holds
// the file by whichever name (a local disk, NFS) the second now holds it by
// both, and the first cannot have it back; where a lock holds only the name
// it was taken through (a FUSE mount), the second's failed for another
// holder of that name, and fails again, or the first takes its own back.
// Only a tidy opens a private name it did not make (a birth holds its own
// from its making), so whoever takes the first name in that moment removes
// it too. False (the file held) when the second cannot be taken.
bool takeOver(int first, int second) {
    dropLock(first);
    if (takeLock(second, LockKind::Exclusive) != 0) return false;
    (void)takeLock(first, LockKind::Exclusive);
    return true;
}

}  // namespace

int Folder::removeUnbornLeftovers() const {
    return removeLeftovers([](const QString&, const struct stat&) { return QString(); });
}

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
    // The private files taken, by file: where in `taken` their first name is.
    QHash<QPair<quint64, quint64>, size_t> unbornTaken;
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
        bool locked = usable >= 0 && takeLock(usable, LockKind::Exclusive) == 0;
        // A file of two private names (a check of the file system killed
        // between its link and its unlink): where a lock holds the file by
        // whichever name it was opened (a local disk, NFS), its second name
        // meets this tidy's own lock of the first.
        if (!locked && usable >= 0 && unborn && S_ISREG(st.st_mode))
            if (const auto first = unbornTaken.constFind(fileOf(st)); first != unbornTaken.cend())
                locked = takeOver(taken[*first].fd, usable);
        struct stat own {};
        if (!locked || !stillNamed(usable, m_fd, n.constData()) || ::fstat(usable, &own) != 0) {
            retryClose(usable);
            held.insert(group);
            if (S_ISREG(st.st_mode)) heldFiles.insert(fileOf(st));
            continue;
        }
        if (unborn && S_ISREG(st.st_mode) && !unbornTaken.contains(fileOf(own))) unbornTaken.insert(fileOf(own), taken.size());
        taken.push_back({name, group, usable, S_ISDIR(st.st_mode), own});
        takenHere.insert(name);
    }
    for (const Taken& t : taken)
        if (t.fd >= 0 && !t.folder && heldFiles.contains(fileOf(t.st))) held.insert(t.group);
    // A group's folders first: a lock file without its folder is harmless,
    // a folder without its lock file goes with the next tidy.
    std::stable_sort(taken.begin(), taken.end(), [](const Taken& x, const Taken& y) { return x.folder && !y.folder; });
    int removed = 0;
    // Removed while held, so that nobody takes one up in between: every open
    // stays until all are removed (a file of two names may be held through
    // the open of the name removed last).
    for (const Taken& t : taken) {
        if (!held.contains(t.group) && (t.fd < 0 || stillNamed(t.fd, m_fd, nameOf(t.name).constData()))) {
            if (removeEntry(m_fd, nameOf(t.name), pathOf(t.name), 0)) ++removed;
            else held.insert(t.group);
        }
    }
    for (const Taken& t : taken) retryClose(t.fd);
    return removed;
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

}  // namespace fs

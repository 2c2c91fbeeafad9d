// The births of folders: a folder made under a private name beside its hold
// and renamed in with its mode (makeFolder), and a run's own work folder made
// under a hidden name, held, then named (makeWorkFolder).

#include "platform/fs/internal.h"

#include "platform/fs/filelock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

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
            struct stat st {}, held {};
            if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_uid != ::geteuid() && ::fstat(hold, &held) == 0 &&
                held.st_uid == st.st_uid) {
                // The birth's own hold, made and held by this process, shows
                // the same other owner: the file system shows what this
                // account makes as another's (an SFTP mount whose server is
                // another account, a mount mapping one owner). No birth here
                // can prove its folder its own: refused at once as not this
                // account's, saying whose it shows, and what was made goes.
                if (stillNamed(fd, m_fd, un.constData())) ::unlinkat(m_fd, un.constData(), AT_REMOVEDIR);
                retryClose(fd);
                dropHold();
                Folder refused = failed(kNotOwn);
                refused.m_foreignOwner = st.st_uid;
                return refused;
            }
            if (fd < 0 || st.st_uid != ::geteuid()) {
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
    // Whether what this account makes here shows as `owner`'s: a file born
    // held here, under a birth's private name that goes at once, shows so too.
    const auto madeShowAs = [&](uid_t owner) {
        QString holdName;
        const int hold = createHeldUnborn(&holdName);
        if (hold < 0) return false;
        struct stat held {};
        const bool shows = ::fstat(hold, &held) == 0 && held.st_uid == owner;
        dropHeldUnborn(m_fd, hold, nameOf(holdName));
        return shows;
    };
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
        const bool looked = f.m_fd >= 0 && ::fstat(f.m_fd, &st) == 0;
        if (looked && st.st_uid != ::geteuid() && madeShowAs(st.st_uid)) {
            // What this account makes shows as another's (as makeFolder
            // finds it): no name here would be proved its own.
            if (stillNamed(f.m_fd, m_fd, first.constData())) ::unlinkat(m_fd, first.constData(), AT_REMOVEDIR);
            const uid_t shown = st.st_uid;
            f = refused(kNotOwn);
            f.m_foreignOwner = shown;
            break;
        }
        if (!looked || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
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

}  // namespace fs

// The folders of the user's own work: the user's alone wherever they are
// named (Folder::makeOwn).

#include "platform/fs/internal.h"

#include <QFile>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

Folder Folder::makeOwn(const QString& path) {
    Folder f = open(path, Kind::AsFound);
    if (!f.valid() && f.m_error == ENOENT) {
        const QString whole = absoluteAsWritten(path);
        const qsizetype cut = whole.lastIndexOf(u'/');
        const QString name = whole.mid(cut + 1);
        if (name.isEmpty() || name == QLatin1String("..")) return refusedAt(path, Kind::Own, EINVAL);
        Folder above = make(cut == 0 ? QStringLiteral("/") : whole.left(cut), Kind::AsFound);
        if (!above.valid()) return above;
        // The folder itself is this account's alone, whatever the folder above shares.
        Folder mine = above.duplicate();
        mine.m_kind = Kind::Own;
        f = mine.makeFolder(name);
        if (f.valid()) {
            f.m_path = path;
            return f;
        }
        if (f.m_error != EEXIST) return f;
        // Put there meanwhile: judged as any found there.
        f = open(path, Kind::AsFound);
    }
    if (!f.valid()) return f;
    struct stat st {};
    if (::fstat(f.m_fd, &st) != 0) return refusedAt(path, Kind::Own, errno);
    if (st.st_uid != ::geteuid() || othersMayWrite(f.m_fd)) {
        Folder refused = refusedAt(path, Kind::Own, kNotOwn);
        refused.m_foreignOwner = st.st_uid;
        return refused;
    }
    f.m_kind = Kind::Own;
    return f;
}

namespace {

// The folder `folder`, as it is now, told as the one at fault (`error`: it
// could not be looked at).
bool atFault(const QString& folder, ChangeableLevel* where, int error = 0) {
    if (where) {
        *where = ChangeableLevel{folder};
        where->error = error;
        struct stat st {};
        if (::stat(QFile::encodeName(folder).constData(), &st) == 0) {
            where->owner = st.st_uid;
            where->group = st.st_gid;
            where->mode = st.st_mode & 07777;
        }
    }
    return true;
}

// The folder that holds `level` (an absolute path as absoluteAsWritten gives
// it); empty for "/".
QString holder(const QString& level) {
    const qsizetype cut = level.lastIndexOf(u'/');
    if (level == QLatin1String("/") || cut < 0) return QString();
    return cut == 0 ? QStringLiteral("/") : level.left(cut);
}

// A sticky folder keeps each name to the entry's owner and the folder's: the
// entry `entry` there (nullptr: one this account makes) is out of other
// accounts' reach when it and the folder are this account's or root's.
bool keptToMe(const struct stat& folder, const struct stat* entry) {
    const uid_t me = ::geteuid();
    return (folder.st_mode & S_ISVTX) && (folder.st_uid == me || folder.st_uid == 0) &&
           (!entry || entry->st_uid == me || entry->st_uid == 0);
}

// Every level of `whole` (all there), as written.
bool walkLevels(const QString& whole, ChangeableLevel* where) {
    for (QString level = whole;;) {
        const QString above = holder(level);
        if (above.isEmpty()) return false;
        const QString name = level.mid(above.size() == 1 ? 1 : above.size() + 1);
        const Folder folder = Folder::open(above, Kind::AsFound);
        struct stat st {}, entry {};
        if (!folder.valid()) return atFault(above, where, folder.error());
        if (::fstat(folder.fd(), &st) != 0) return atFault(above, where, errno);
        // ".." is no entry anybody renames: the levels it passes are judged
        // as written and as resolved.
        if (folder.kind() != Kind::Own && name != QLatin1String("..") &&
            !(folder.look(name, entry) && keptToMe(st, &entry)))
            return atFault(above, where);
        level = above;
    }
}

}  // namespace

bool nameOthersMayChange(const QString& path, ChangeableLevel* where) {
    const QString whole = absoluteAsWritten(path);
    // The nearest level that is there, and how many below it are not.
    QString there = whole;
    int missing = 0;
    for (struct stat st {}; ::lstat(QFile::encodeName(there).constData(), &st) != 0;) {
        const int error = errno;
        const QString above = holder(there);
        if (error != ENOENT || above.isEmpty()) return atFault(there, where, error);
        there = above;
        ++missing;
    }
    if (missing > 0) {
        // The first level made there is this account's; those below it take
        // that folder's sharing, nothing in the temporary folder.
        const Folder folder = Folder::open(there, Kind::AsFound);
        struct stat st {};
        if (!folder.valid()) return atFault(there, where, folder.error());
        if (::fstat(folder.fd(), &st) != 0) return atFault(there, where, errno);
        if (folder.kind() != Kind::Own && (!keptToMe(st, nullptr) || (missing > 1 && !folder.isScratch())))
            return atFault(there, where);
    }
    if (walkLevels(there, where)) return true;
    // And as the system resolves the links on the way.
    char* real = ::realpath(QFile::encodeName(there).constData(), nullptr);
    if (!real) {
        const int error = errno;
        return atFault(there, where, error);
    }
    const QString resolved = QFile::decodeName(real);
    std::free(real);
    return resolved != there && walkLevels(resolved, where);
}

}  // namespace fs

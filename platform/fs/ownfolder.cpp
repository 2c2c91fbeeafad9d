// The folders of the user's own work: the user's alone wherever they are
// named (Folder::makeOwn).

#include "platform/fs/internal.h"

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

}  // namespace fs

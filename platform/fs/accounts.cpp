// The account database: who else an account's group holds, and the name of an
// account.

#include "platform/fs/internal.h"

#include <QByteArray>
#include <QHash>
#include <QPair>

#include <mutex>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace fs {

// True when the group has the user's own name, lists no other member and is no other account's
// primary group. Root and failed lookups get false, the answer that assumes others may be in it.
bool privateGroup(gid_t gid) {
    const uid_t me = ::geteuid();
    if (me == 0) return false;
    static std::mutex guard;
    static QHash<QPair<uid_t, gid_t>, bool> known;
    {
        std::lock_guard<std::mutex> lock(guard);
        // The key holds the effective user too, as that can change while the process runs. Answers
        // are kept until it ends, so later changes to the group are not seen.
        const auto at = known.constFind(qMakePair(me, gid));
        if (at != known.constEnd()) return *at;
    }
    const auto judge = [&] {
        std::vector<char> buffer(1 << 16);
        struct passwd pw {}, *own = nullptr;
        // A missing entry is reported as success with a null result, so both are checked.
        if (::getpwuid_r(me, &pw, buffer.data(), buffer.size(), &own) != 0 || !own) return false;
        const QByteArray name(own->pw_name);
        std::vector<char> gbuffer(1 << 16);
        struct group gr {}, *g = nullptr;
        if (::getgrgid_r(gid, &gr, gbuffer.data(), gbuffer.size(), &g) != 0 || !g) return false;
        if (name != QByteArray(g->gr_name)) return false;
        // The list ends with a null pointer and may well be empty: accounts that have the group as
        // their primary one need not appear in it, hence the walk through all accounts below.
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


// Falls back to the number, so a uid of 1005 without an entry, or with an empty name, gives
// "1005".
QString accountName(uid_t uid) {
    std::vector<char> buffer(1 << 16);
    struct passwd entry {}, *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid) {
    std::vector<char> buffer(1 << 16);
    struct group entry {}, *found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name && *found->gr_name)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

}  // namespace fs

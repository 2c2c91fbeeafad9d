#include "platform/fs/sharedfolder.h"
#include "platform/fs/tests/fsfixture.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>

#include <QHash>

#include <cerrno>
#include <grp.h>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fstest::enc;

// The accounts the verbs are tried as. Root may do anything, so as root the
// verbs run in a child dropped to an account without privileges that owns
// the folders; a file of another account is given to a second one.
constexpr uid_t kActing = testsupport::kUnprivilegedId;
constexpr uid_t kOther = testsupport::kUnprivilegedId - 1;

bool asRoot() { return ::geteuid() == 0; }
uid_t acting() { return asRoot() ? kActing : ::geteuid(); }
gid_t actingGroup() { return asRoot() ? gid_t(kActing) : ::getegid(); }

// Gives what is at `path` (a link itself) to `uid`, where this process may.
void giveTo(const QString& path, uid_t uid, gid_t gid) {
    if (asRoot()) {
        ASSERT_EQ(::lchown(enc(path).constData(), uid, gid), 0) << path.toStdString();
    }
}

QString errorName(int error) {
    const char* name = ::strerrorname_np(error);
    return name ? QString::fromLatin1(name) : QString::number(error);
}

QString modeText(mode_t mode) { return QString::number(mode & 07777, 8).rightJustified(4, u'0'); }

// Runs `work` as the acting account and gives back what it said: as root in a
// child dropped to that account (a blocked verb ends it after a bound, told
// as such); else here.
QString asActing(const std::function<QString()>& work) {
    if (!asRoot()) return work();
    const fstest::ChildRun run = fstest::inChild(work, kActing, kActing);
    if (run.status > 128) return QStringLiteral("<ended by signal %1: blocked?>").arg(run.status - 128);
    if (run.status != 0) return QStringLiteral("<ended with %1>").arg(run.status);
    return run.said;
}

// The kinds a folder is opened as, and the mode the folder has: AsFound
// resolves to Own for a folder nobody else writes and to Shared for one its
// group writes. The user's own folder is left open to read (0755) to show
// that what is made there is the user's alone all the same.
struct KindRow {
    const char* what;
    fs::Kind kind;
    mode_t mode;
    fs::Kind resolved;
};
const KindRow kKinds[] = {
    {"own", fs::Kind::Own, 0755, fs::Kind::Own},
    {"shared", fs::Kind::Shared, 02770, fs::Kind::Shared},
    {"program", fs::Kind::Program, 0755, fs::Kind::Program},
    {"as found, nobody else writes", fs::Kind::AsFound, 0755, fs::Kind::Own},
    {"as found, its group writes", fs::Kind::AsFound, 02770, fs::Kind::Shared},
};

const char* kindName(fs::Kind k) {
    switch (k) {
    case fs::Kind::Own: return "Own";
    case fs::Kind::Shared: return "Shared";
    case fs::Kind::Program: return "Program";
    case fs::Kind::AsFound: return "AsFound";
    }
    return "?";
}

class Kinds : public fstest::ForOtherAccounts {
protected:
    void SetUp() override {
        // The acting account reaches the folders of the test.
        ForOtherAccounts::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The verbs run as an account of their own on what was given to it,
        // links included (a link given by a server that follows it, an SFTP
        // server of this machine, would lead back through the mount itself).
        FSTEST_NEEDS(tmp.path(), fstest::AccountsApart | fstest::LinkOwners);
        // The user's own, outside every folder tried: what a link leads to.
        ASSERT_TRUE(QDir().mkpath(path("own/folder")));
        testsupport::writeFile(path("own/secret.txt"), "the user's own");
        ASSERT_EQ(::chmod(enc(path("own/secret.txt")).constData(), 0600), 0);
        ASSERT_EQ(::chmod(enc(path("own/folder")).constData(), 0700), 0);
        for (const char* p : {"own", "own/folder", "own/secret.txt"}) giveTo(path(p), acting(), actingGroup());
    }
    QString path(const QString& name) const { return tmp.path() + u'/' + name; }
    // A folder of the acting account of `mode`.
    void folder(const QString& p, mode_t mode) {
        ASSERT_TRUE(QDir().mkpath(p));
        giveTo(p, acting(), actingGroup());
        ASSERT_EQ(::chmod(enc(p).constData(), mode), 0);
    }
    QStringList ownListing() const { return testsupport::folderListing(path("own")); }
};

// What is at a name a verb works on, and what each verb does there, by the
// kind of the folder: "follows" for Own (and AsFound resolving to Own),
// "shared" for Shared (and AsFound resolving to Shared), then Program.
// Each verb acts on its own name, where the thing was put:
//   open    openExisting(Use::Update): rw / r / errno
//   create  createNew(oneName, Birth::shared()): the mode made / errno
//   mkdir   makeFolder: the mode made / errno
//   sub     sub(make): the mode of the folder opened / errno
//   remove  remove: whether the entry is gone
//   tidy    removeLeftovers taking the name for a leftover: whether it is gone
//   rename  renameFree to a free name: moved / errno
// A link is never followed by a verb that removes or renames; nothing blocks
// (a pipe is refused at once); nothing of the user's outside changes.
TEST_F(Kinds, EachVerbByKindAndWhatIsAtTheName) {
    FSTEST_NEEDS(tmp.path(), fstest::Pipes);
    const auto linkTo = [this](const QString& target) {
        return [this, target](const QString& at) {
            ASSERT_EQ(::symlink(enc(path(target)).constData(), enc(at).constData()), 0);
            giveTo(at, acting(), actingGroup());
        };
    };
    struct Situation {
        const char* what;
        std::function<void(const QString& at)> put;
        bool needsRoot;  // to give a file to another account
        const char *follows, *shared, *program;
    };
    mode_t rootMode = 0;
    const Situation situations[] = {
        {"nothing", [](const QString&) {}, false,
         "open=ENOENT create=0600 mkdir=0700 sub=0700 remove=gone tidy=gone rename=ENOENT",
         "open=ENOENT create=0660 mkdir=2770 sub=2770 remove=gone tidy=gone rename=ENOENT",
         "open=ENOENT create=EROFS mkdir=EROFS sub=ENOENT remove=gone tidy=gone rename=EROFS"},
        {"a link to a folder", linkTo("own/folder"), false,
         "open=EISDIR create=EEXIST mkdir=EEXIST sub=0700 remove=gone tidy=gone rename=moved",
         "open=ELOOP create=EEXIST mkdir=EEXIST sub=ELOOP remove=gone tidy=gone rename=moved",
         "open=EISDIR create=EROFS mkdir=EROFS sub=0700 remove=stays tidy=stays rename=EROFS"},
        {"a link to a file", linkTo("own/secret.txt"), false,
         "open=rw create=EEXIST mkdir=EEXIST sub=ENOTDIR remove=gone tidy=gone rename=moved",
         "open=ELOOP create=EEXIST mkdir=EEXIST sub=ELOOP remove=gone tidy=gone rename=moved",
         "open=r create=EROFS mkdir=EROFS sub=ENOTDIR remove=stays tidy=stays rename=EROFS"},
        {"a pipe",
         [this](const QString& at) {
             ASSERT_EQ(::mkfifo(enc(at).constData(), 0600), 0);
             giveTo(at, acting(), actingGroup());
         },
         false,
         // A pipe is never opened (nor waited on): a tidy unlinks it as a link.
         "open=EINVAL create=EEXIST mkdir=EEXIST sub=ENOTDIR remove=gone tidy=gone rename=moved",
         "open=EINVAL create=EEXIST mkdir=EEXIST sub=ELOOP remove=gone tidy=gone rename=moved",
         "open=EINVAL create=EROFS mkdir=EROFS sub=ENOTDIR remove=stays tidy=stays rename=EROFS"},
        {"a folder as the folder is",
         [&](const QString& at) { folder(at, rootMode); }, false,
         "open=EISDIR create=EEXIST mkdir=EEXIST sub=0755 remove=gone tidy=gone rename=moved",
         "open=EISDIR create=EEXIST mkdir=EEXIST sub=2770 remove=gone tidy=gone rename=moved",
         "open=EISDIR create=EROFS mkdir=EROFS sub=0755 remove=stays tidy=stays rename=EROFS"},
        {"a folder open to others (0755)",
         [&](const QString& at) { folder(at, 0755); }, false,
         "open=EISDIR create=EEXIST mkdir=EEXIST sub=0755 remove=gone tidy=gone rename=moved",
         "open=EISDIR create=EEXIST mkdir=EEXIST sub=EPERM remove=gone tidy=gone rename=moved",
         "open=EISDIR create=EROFS mkdir=EROFS sub=0755 remove=stays tidy=stays rename=EROFS"},
        {"a file of another account",
         [this](const QString& at) {
             testsupport::writeFile(at, "another's");
             ASSERT_EQ(::chmod(enc(at).constData(), 0600), 0);
             giveTo(at, kOther, kOther);
         },
         true,
         // Removed by its name as any entry of the folder is, never opened:
         // this account may not, so a tidy takes it for held.
         "open=EACCES create=EEXIST mkdir=EEXIST sub=ENOTDIR remove=gone tidy=stays rename=moved",
         "open=EACCES create=EEXIST mkdir=EEXIST sub=ELOOP remove=gone tidy=stays rename=moved",
         "open=EACCES create=EROFS mkdir=EROFS sub=ENOTDIR remove=stays tidy=stays rename=EROFS"},
    };
    const QStringList verbs{"open", "create", "mkdir", "sub", "remove", "tidy", "rename"};
    int row = 0;
    for (const KindRow& k : kKinds) {
        for (const Situation& s : situations) {
            if (s.needsRoot && !asRoot()) continue;
            const QString where = QStringLiteral("%1 / %2").arg(QLatin1String(k.what), QLatin1String(s.what));
            const QString root = path(QStringLiteral("row%1").arg(row++));
            rootMode = k.mode;
            folder(root, k.mode);
            for (const QString& v : verbs) s.put(root + u'/' + v);
            const QStringList before = ownListing();
            const QString said = asActing([&] {
                const fs::Folder f = fs::Folder::open(root, k.kind);
                if (!f.valid()) return QStringLiteral("<not opened: %1>").arg(errorName(f.error()));
                if (f.kind() != k.resolved) return QStringLiteral("<opened as %1>").arg(QLatin1String(kindName(f.kind())));
                QStringList out;
                const auto gone = [&](const QString& name) {
                    struct stat st {};
                    return !f.look(name, st);
                };
                const auto modeAt = [&](const QString& name) {
                    struct stat st {};
                    return f.look(name, st) ? modeText(st.st_mode) : QStringLiteral("none");
                };
                bool writable = false;
                errno = 0;
                if (const int fd = f.openExisting("open", fs::Use::Update, &writable); fd >= 0) {
                    out << (writable ? QStringLiteral("open=rw") : QStringLiteral("open=r"));
                    ::close(fd);
                } else {
                    out << QStringLiteral("open=") + errorName(errno);
                }
                if (const int fd = f.createNew(fs::oneName("create"), fs::Birth::shared()); fd >= 0) {
                    struct stat st {};
                    ::fstat(fd, &st);
                    out << QStringLiteral("create=") + modeText(st.st_mode);
                    ::close(fd);
                } else {
                    out << QStringLiteral("create=") + errorName(errno);
                }
                if (const fs::Folder made = f.makeFolder("mkdir"); made.valid()) out << QStringLiteral("mkdir=") + modeAt("mkdir");
                else out << QStringLiteral("mkdir=") + errorName(made.error());
                if (const fs::Folder sub = f.sub("sub", true); sub.valid()) {
                    struct stat st {};
                    ::fstat(sub.fd(), &st);
                    out << QStringLiteral("sub=") + modeText(st.st_mode);
                } else {
                    out << QStringLiteral("sub=") + errorName(sub.error());
                }
                const bool removed = f.remove("remove");
                out << QStringLiteral("remove=%1%2").arg(gone("remove") ? "gone" : "stays", removed == gone("remove") ? "" : "(said otherwise)");
                f.removeLeftovers([](const QString& name, const struct stat&) { return name == u"tidy" ? name : QString(); });
                out << QStringLiteral("tidy=%1").arg(gone("tidy") ? "gone" : "stays");
                if (f.renameFree("rename", "renamed")) out << QStringLiteral("rename=moved");
                else out << QStringLiteral("rename=") + errorName(errno);
                return out.join(u' ');
            });
            QString expected = QLatin1String(k.resolved == fs::Kind::Own      ? s.follows
                                             : k.resolved == fs::Kind::Shared ? s.shared
                                                                              : s.program);
            // Without renames that do not replace, only a plain file moves
            // (by a second name), and without hard links nothing does; a
            // file of another account this one may not read is given no
            // second name either (the kernel's protected hard links).
            const bool plainFile = s.needsRoot;
            const bool linkable = plainFile && std::string_view(s.what) != "a file of another account";
            const bool keeps = (fs::lacks() & fs::NoRenameNoReplace) || !testsupport::renamesWithoutReplacing(path("."));
            if (keeps && (!linkable || (fs::lacks() & fs::NoHardLinks)))
                expected.replace(QStringLiteral("rename=moved"), QStringLiteral("rename=EOPNOTSUPP"));
            if (keeps && (fs::lacks() & fs::NoHardLinks))
                expected.replace(QStringLiteral("rename=ENOENT"), QStringLiteral("rename=EOPNOTSUPP"));
            EXPECT_EQ(said, expected) << where.toStdString();
            EXPECT_EQ(ownListing(), before) << where.toStdString() << ": the user's own changed";
            EXPECT_EQ(testsupport::readFile(path("own/secret.txt")), "the user's own") << where.toStdString();
        }
    }
    if (!asRoot()) GTEST_SKIP() << "a file of another account is tried only as root";
}

// How the folder itself is reached, by the kind it is opened as: every path
// but the program's is walked from the top by one rule for links (followed
// where nobody but this account and root may change the folder holding it,
// or when it is this account's or root's own); a shared folder is never
// opened through a link at its own name; the program's links are followed.
TEST_F(Kinds, TheFolderItselfByKindAndWhatLeadsToIt) {
    struct Situation {
        const char* what;
        mode_t above;       // the folder holding the link
        const char* path;   // the path opened, below `above`
        bool linkOfOther;   // the link is another account's
        const char *own, *shared, *program, *asFound;
    } const situations[] = {
        {"a link at its name, in a folder nobody else writes", 0755, "link", false, "ok", "ELOOP", "ok", "ok"},
        // This account's own links are followed wherever they lie.
        {"a link at its name of this account, in a folder others write", 0777, "link", false, "ok", "ELOOP", "ok", "ok"},
        {"a link of this account to a level above it, in a folder others write", 0777, "level/real", false, "ok", "ok",
         "ok", "ok"},
        {"a link at its name of this account, in a sticky folder", 01777, "link", false, "ok", "ELOOP", "ok", "ok"},
        // Another account's never, where others may change the folder,
        // whatever the kind the folder is asked as (but the program's).
        {"a link at its name of another account, in a sticky folder", 01777, "link", true, "ELOOP", "ELOOP", "ok",
         "ELOOP"},
        {"a link at its name of another account, in a folder others write", 0777, "link", true, "ELOOP", "ELOOP", "ok",
         "ELOOP"},
        {"a link of another account to a level above it, in a folder others write", 0777, "level/real", true, "ELOOP",
         "ELOOP", "ok", "ELOOP"},
    };
    int row = 0;
    for (const KindRow& k : kKinds) {
        for (const Situation& s : situations) {
            if (s.linkOfOther && !asRoot()) continue;
            const QString where = QStringLiteral("%1 / %2").arg(QLatin1String(k.what), QLatin1String(s.what));
            const QString above = path(QStringLiteral("above%1").arg(row++));
            folder(above, 0755);
            folder(above + "/real", k.mode);
            ASSERT_EQ(::symlink("real", enc(above + "/link").constData()), 0);
            ASSERT_EQ(::symlink(".", enc(above + "/level").constData()), 0);
            giveTo(above + "/link", s.linkOfOther ? kOther : acting(), s.linkOfOther ? kOther : actingGroup());
            giveTo(above + "/level", s.linkOfOther ? kOther : acting(), s.linkOfOther ? kOther : actingGroup());
            ASSERT_EQ(::chmod(enc(above).constData(), s.above), 0);
            const QString target = above + u'/' + QLatin1String(s.path);
            const QString said = asActing([&] {
                const fs::Folder f = fs::Folder::open(target, k.kind);
                if (!f.valid()) return errorName(f.error());
                return QStringLiteral("ok ") + QLatin1String(kindName(f.kind()));
            });
            const char* column = k.kind == fs::Kind::Own      ? s.own
                                 : k.kind == fs::Kind::Shared ? s.shared
                                 : k.kind == fs::Kind::Program ? s.program
                                                               : s.asFound;
            QString expected = QLatin1String(column);
            if (expected == u"ok") expected += u' ' + QLatin1String(kindName(k.resolved));
            EXPECT_EQ(said, expected) << where.toStdString();
        }
    }
    if (!asRoot()) GTEST_SKIP() << "a link of another account is tried only as root";
}

// A folder made as found, below a folder others may write (a sticky one, as
// the temporary folder is) or nobody else does: the folder made is of the
// kind an open of it then finds, whatever the level it was made from.
TEST_F(Kinds, AFolderMadeAsFoundIsOfTheKindItsOpenFinds) {
    for (const mode_t above : {mode_t(01777), mode_t(0777), mode_t(0755)}) {
        const QString base = path(QStringLiteral("made%1").arg(above, 0, 8));
        folder(base, above);
        const QString said = asActing([&] {
            const fs::Folder made = fs::Folder::make(base + "/a/b", fs::Kind::AsFound);
            const fs::Folder opened = fs::Folder::open(base + "/a/b", fs::Kind::AsFound);
            if (!made.valid() || !opened.valid()) return errorName(made.valid() ? opened.error() : made.error());
            return QStringLiteral("%1 %2").arg(QLatin1String(kindName(made.kind())), QLatin1String(kindName(opened.kind())));
        });
        const QStringList kinds = said.split(u' ');
        ASSERT_EQ(kinds.size(), 2) << said.toStdString();
        EXPECT_EQ(kinds.at(0), kinds.at(1)) << QString::number(above, 8).toStdString();
    }
}

// An account of the system whose group has no other account (a user-private
// group: named as the account, no member, nobody else's primary group).
std::optional<std::pair<uid_t, gid_t>> accountOfAPrivateGroup() {
    std::optional<std::pair<uid_t, gid_t>> found;
    QHash<gid_t, int> primaries;
    QList<std::pair<uid_t, gid_t>> accounts;
    ::setpwent();
    while (const passwd* p = ::getpwent()) {
        primaries[p->pw_gid] += 1;
        if (p->pw_uid != 0) accounts.append({p->pw_uid, p->pw_gid});
    }
    ::endpwent();
    for (const auto& [uid, gid] : accounts) {
        const passwd* p = ::getpwuid(uid);
        const group* g = ::getgrgid(gid);
        if (!p || !g || QByteArray(g->gr_name) != QByteArray(p->pw_name) || primaries.value(gid) != 1) continue;
        if (g->gr_mem && *g->gr_mem) continue;
        found = std::make_pair(uid, gid);
        break;
    }
    return found;
}

// The one rule for links, at every level of a path, whatever road gave the
// path: a link is followed where nobody but this account (and root) may
// change the folder holding it, or when it is this account's or root's own;
// else the open is refused naming the link. A level needs only to be passed
// (a root-owned 0711 level above works). Paths of two accounts of one group:
// the acting one and a co-worker, who may write the shared folder too.
TEST_F(Kinds, ALinkIsFollowedByWhoCouldHavePutItThere) {
    if (!asRoot()) GTEST_SKIP() << "links of another account are tried only as root";
    const auto mkdirOf = [&](const QString& p, uid_t uid, gid_t gid, mode_t mode) {
        ASSERT_TRUE(QDir().mkpath(path(p)));
        ASSERT_EQ(::chown(enc(path(p)).constData(), uid, gid), 0);
        ASSERT_EQ(::chmod(enc(path(p)).constData(), mode), 0);
    };
    const auto linkOf = [&](const QString& target, const QString& at, uid_t uid) {
        ASSERT_EQ(::symlink(enc(target).constData(), enc(path(at)).constData()), 0);
        ASSERT_EQ(::lchown(enc(path(at)).constData(), uid, uid == 0 ? 0 : actingGroup()), 0);
    };
    // The office's folder, shared by the group; the user's own below it; a
    // hardened level that accounts may pass but not list.
    mkdirOf("office", 0, actingGroup(), 02770);
    mkdirOf("office/mine", acting(), actingGroup(), 0700);
    mkdirOf("office/mine/datos/GQ130", acting(), actingGroup(), 0700);
    mkdirOf("open", acting(), actingGroup(), 0755);
    mkdirOf("open/real", acting(), actingGroup(), 0700);
    mkdirOf("hard", 0, 0, 0711);
    mkdirOf("hard/user", acting(), actingGroup(), 0700);
    mkdirOf("hard/net", 0, actingGroup(), 02770);
    const auto alone = accountOfAPrivateGroup();
    if (alone) {
        mkdirOf("privategroup", alone->first, alone->second, 0775);
        mkdirOf("privategroup/real", alone->first, alone->second, 0755);
    }
    linkOf(path("own/folder"), "office/inst2", kOther);
    linkOf(path("own"), "office/up", kOther);
    linkOf(path("own/folder"), "office/ours", acting());
    linkOf("datos/GQ130", "office/mine/GQ130", acting());
    linkOf("real", "open/theirs", kOther);
    if (alone) linkOf("real", "privategroup/theirs", kOther);
    const struct Row {
        const char* what;
        const char* path;
        bool alone;        // tried as an account of a group of its own
        const char* said;  // "ok <kind>", or the refusal and the link it names
    } rows[] = {
        {"a co-worker's link at the typed network folder", "office/inst2", false, "ELOOP office/inst2"},
        {"a co-worker's link at an upper level", "office/up/folder", false, "ELOOP office/up"},
        {"the user's own link in the shared folder", "office/ours", false, "ok Own"},
        {"the user's own link in the user's folder below a shared one", "office/mine/GQ130", false, "ok Own"},
        {"a link in a 0755 folder nobody else may change", "open/theirs", false, "ok Own"},
        {"a link in a 0775 folder of a group with no other account", "privategroup/theirs", true, "ok Own"},
        {"the user's folder below a root-owned 0711 level", "hard/user", false, "ok Own"},
        {"a network folder below a root-owned 0711 level", "hard/net", false, "ok Shared"},
    };
    for (const Row& r : rows) {
        if (r.alone && !alone) {
            std::cout << "[ SKIPPED ] " << r.what << ": no account of this system has a group of its own\n";
            continue;
        }
        const QString full = path(QLatin1String(r.path));
        const auto open = [&] {
            const fs::Folder f = fs::Folder::open(full, fs::Kind::AsFound);
            if (!f.valid()) {
                QString link = f.refusedLink();
                link.remove(0, tmp.path().size() + 1);
                return QStringLiteral("%1 %2").arg(errorName(f.error()), link);
            }
            // A new file there, and one made by the path's own make: where it lands.
            const int fd = f.createNew(fs::oneName(QStringLiteral("made")), fs::Birth::privateFile());
            if (fd < 0) return QStringLiteral("not made: ") + errorName(errno);
            ::close(fd);
            return QStringLiteral("ok ") + QLatin1String(kindName(f.kind()));
        };
        const QStringList before = ownListing();
        const auto said = [&] {
            const fstest::ChildRun run = fstest::inChild(open, alone->first, alone->second);
            return run.status == 0 ? run.said : QStringLiteral("<ended with %1>").arg(run.status);
        };
        EXPECT_EQ(r.alone ? said() : asActing(open), QLatin1String(r.said)) << r.what;
        const QString made = asActing([&] {
            return QString::number(fs::Folder::make(full + QStringLiteral("/below"), fs::Kind::AsFound).error());
        });
        if (QLatin1String(r.said).startsWith(QLatin1String("ELOOP"))) {
            EXPECT_EQ(made, QString::number(ELOOP)) << r.what;
            EXPECT_EQ(ownListing(), before) << r.what << ": something landed in the user's own folder";
        }
        // What a followed link led to made there, gone for the next row.
        QFile::remove(path("own/folder/made"));
        QDir(path("own/folder/below")).removeRecursively();
    }
    EXPECT_EQ(testsupport::readFile(path("own/secret.txt")), "the user's own");
}

}  // namespace

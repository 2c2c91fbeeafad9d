#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/fs/tests/fsfixture.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

using fstest::enc;
using fstest::modeOf;
using fstest::ScopedHook;

bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(enc(path).constData(), &st) == 0;
}

using fstest::ScopedLacks;


// Every way the layer has of giving a file its name: unnamed then linked,
// under a private name then renamed (by renameat2, or by a link), and named
// at once.
const struct Way {
    const char* what;
    unsigned lacks;
} kWays[] = {
    {"unnamed", 0},
    {"private name, renamed", fs::NoUnnamedFiles},
    {"private name, linked", fs::NoUnnamedFiles | fs::NoRenameNoReplace},
    {"named at once", fs::LacksAll},
};

fs::Names listed(QStringList names) {
    return [names](int i) { return i < names.size() ? names.at(i) : QString(); };
}

class NewFiles : public fstest::SharedAndOwn {
protected:
    void SetUp() override {
        SharedAndOwn::SetUp();
        ASSERT_EQ(::chmod(enc(shared()).constData(), 0770), 0);
    }
    // What is in the shared folder apart from the names given.
    QStringList others(const QStringList& known) const {
        QStringList out;
        for (const QString& n : QDir(shared()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            if (!known.contains(n)) out << n;
        return out;
    }
};

// A file is born as it stays: its mode, lock and content are given before it
// has its name, wherever the file system lets the layer do so; the first
// free name is taken, a link or file at a name is never followed nor replaced.
TEST_F(NewFiles, AFileIsBornWithItsModeLockAndContent) {
    for (const Way& w : kWays) {
        ScopedLacks lacks(w.lacks);
        const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
        writeFile(shared("taken"), "old");
        ASSERT_EQ(::symlink(enc(own("planted")).constData(), enc(shared("dangling")).constData()), 0);
        struct stat like {};
        like.st_mode = S_IFREG | 0640;
        like.st_gid = ::getegid();
        const struct Case {
            fs::Birth birth;
            mode_t mode;
        } cases[] = {
            {fs::Birth::privateFile(), 0600},
            {fs::Birth::shared(), 0660},
            {fs::Birth::likeFile(like), 0640},
        };
        // Named before it is filled only where the file system gives no
        // other road: no file without a name, no rename that keeps, and no
        // second name that is the same file (an SFTP mount shows it as another).
        const bool namedAtOnce = !(!(w.lacks & fs::NoUnnamedFiles) && testsupport::makesUnnamedFiles(shared())) &&
                                 !(!(w.lacks & fs::NoRenameNoReplace) && testsupport::renamesWithoutReplacing(shared())) &&
                                 !(!(w.lacks & fs::NoHardLinks) && fstest::has(shared(), fstest::OneIdentity));
        for (const Case& c : cases) {
            bool namedWhenFilled = true;
            fs::Birth birth = c.birth;
            birth.held(fs::LockKind::Exclusive).filledBy([&](int fd) {
                namedWhenFilled = exists(shared("new"));
                return fs::writeAll(fd, "content", 7);
            });
            QString made;
            const int fd = f.createNew(listed({"taken", "dangling", "new"}), birth, &made);
            ASSERT_GE(fd, 0) << w.what << ": " << std::strerror(errno);
            EXPECT_EQ(made, "new") << w.what;
            EXPECT_EQ(namedWhenFilled, namedAtOnce) << w.what;
            EXPECT_EQ(modeOf(shared("new")), c.mode) << w.what << " " << std::oct << c.mode;
            EXPECT_EQ(readFile(shared("new")), "content") << w.what;
            // Held from its birth: another open cannot lock it.
            const int other = f.openExisting("new");
            ASSERT_GE(other, 0) << w.what;
            EXPECT_EQ(fs::takeLock(other, fs::LockKind::Shared), EWOULDBLOCK) << w.what;
            ::close(other);
            ::close(fd);
            ASSERT_TRUE(f.remove("new"));
        }
        errno = 0;
        EXPECT_EQ(f.createNew(fs::oneName("taken"), fs::Birth::shared()), -1) << w.what;
        EXPECT_EQ(errno, EEXIST) << w.what;
        EXPECT_EQ(readFile(shared("taken")), "old") << w.what;
        // A birth that its filling gives up leaves nothing behind.
        EXPECT_EQ(f.createNew(fs::oneName("refused"), fs::Birth::shared().filledBy([](int) {
            errno = ENOSPC;
            return false;
        })),
                  -1);
        EXPECT_EQ(errno, ENOSPC) << w.what;
        EXPECT_EQ(others({"taken", "dangling"}), QStringList()) << w.what;
        ownUntouched();
        f.remove("taken");
        f.remove("dangling");
    }
}

// A name taken between its choice and its use is not followed: a link put at
// a keep-name just before its link is made, or at a name a file was made
// under just before it is held, sends the layer to the next name.
TEST_F(NewFiles, ALinkPutAtANameBetweenItsChoiceAndItsUseIsNotFollowed) {
    for (const Way& w : kWays) {
        ScopedLacks lacks(w.lacks);
        const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
        writeFile(shared("DA.MDB"), "database");
        const auto keepNames = [](int i) { return i < 5 ? QStringLiteral("DA_V%1.MDB").arg(i + 1) : QString(); };
        int planted = 0;
        ScopedHook hook([&](const char* step, const QString& path) {
            if (QByteArray(step) != "link.chosen" || planted++ > 0) return;
            ASSERT_EQ(::symlink(enc(own("secret.txt")).constData(), enc(path).constData()), 0);
        });
        const QString kept = f.linkToFree("DA.MDB", f, keepNames);
        // Where a second name shows as another file (an SFTP mount), none is
        // kept, as where there are no links: the copy verb serves, beside the
        // link planted, if the layer came as far as choosing a name.
        if ((w.lacks & fs::NoHardLinks) || !fstest::has(shared(), fstest::OneIdentity)) {
            EXPECT_TRUE(kept.isEmpty());
            EXPECT_EQ(errno, EOPNOTSUPP) << w.what;
            // The copy verb serves instead, under the same names.
            const int from = f.openExisting("DA.MDB");
            ASSERT_GE(from, 0);
            struct stat st {};
            ASSERT_EQ(::fstat(from, &st), 0);
            QString copied;
            const int fd = f.createCopy(from, keepNames, fs::Birth::likeFile(st), &copied);
            ASSERT_GE(fd, 0) << w.what;
            EXPECT_EQ(copied, planted ? "DA_V2.MDB" : "DA_V1.MDB") << w.what;
            EXPECT_EQ(readFile(shared(copied)), "database");
            ::close(fd);
            ::close(from);
        } else {
            EXPECT_EQ(planted, 2) << w.what;
            EXPECT_EQ(kept, "DA_V2.MDB") << w.what;
            EXPECT_EQ(readFile(shared("DA_V2.MDB")), "database");
            EXPECT_TRUE(QFileInfo(shared("DA_V1.MDB")).isSymLink());
        }
        ownUntouched();
        for (const QString& n : others({})) f.remove(n);
    }
    // The last way: the name is there before the file is held; a co-worker
    // who swaps it for a link then is left with it, and the next name is made.
    ScopedLacks lacks(fs::LacksAll);
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    int swapped = 0;
    ScopedHook hook([&](const char* step, const QString& path) {
        if (QByteArray(step) != "create.named" || swapped++ > 0) return;
        ASSERT_EQ(::rename(enc(path).constData(), enc(shared("moved")).constData()), 0);
        ASSERT_EQ(::symlink(enc(own("planted")).constData(), enc(path).constData()), 0);
    });
    QString made;
    const int fd = f.createNew(listed({"slot1", "slot2"}), fs::Birth::shared().held(fs::LockKind::Exclusive), &made);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(made, "slot2");
    EXPECT_TRUE(fs::stillNamed(fd, f.fd(), "slot2"));
    EXPECT_TRUE(QFileInfo(shared("slot1")).isSymLink());
    ::close(fd);
    ownUntouched();
}

// A birth by a second name meets co-workers at the new name before it holds
// the file there (on a file system whose locks keep to the name they were
// taken through, the birth's hold on its private name does not keep them
// off): one that opened it and let it go as its last holder removes the name,
// and the file is linked in again, as many times as co-workers do so, within
// a bound; a name that another file or a link has by then is left to it.
// Nothing of the birth is left beside what is at the name.
TEST_F(NewFiles, ABirthByLinkOutlivesCoWorkersAtItsNewName) {
    FSTEST_NEEDS(shared(), fstest::OneIdentity);
    ScopedLacks lacks(fs::NoUnnamedFiles | fs::NoRenameNoReplace);
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    enum class Then { Nothing, AFile, ALink };
    const struct Case {
        const char* what;
        int takenAway;  // links whose name a co-worker removes
        Then then;      // what it puts at the name after the first
        int error;      // 0: born
    } cases[] = {
        {"the name removed once", 1, Then::Nothing, 0},
        {"the name removed three times", 3, Then::Nothing, 0},
        {"another file born at the name", 1, Then::AFile, EEXIST},
        {"a link put at the name", 1, Then::ALink, EEXIST},
        {"the name removed at every link", 1 << 20, Then::Nothing, EBUSY},
    };
    const QString name = shared("GQ.ldb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int links = 0;
        ScopedHook hook([&](const char* step, const QString&) {
            if (QByteArray(step) != "create.linked" || links++ >= c.takenAway) return;
            ASSERT_EQ(::unlink(enc(name).constData()), 0);
            if (links > 1) return;
            if (c.then == Then::AFile) writeFile(name, "another");
            if (c.then == Then::ALink) {
                ASSERT_EQ(::symlink(enc(own("secret.txt")).constData(), enc(name).constData()), 0);
            }
        });
        errno = 0;
        const int fd = f.createNew(fs::oneName("GQ.ldb"), fs::Birth::shared().held(fs::LockKind::Exclusive).filledBy([](int fd) {
            return fs::writeAll(fd, "born", 4);
        }));
        if (c.error == 0) {
            ASSERT_GE(fd, 0) << std::strerror(errno);
            EXPECT_EQ(links, c.takenAway + 1);
            EXPECT_TRUE(fs::stillNamed(fd, f.fd(), "GQ.ldb"));
            EXPECT_EQ(readFile(name), "born");
            // Held at its name: another open there cannot lock it.
            const int other = f.openExisting("GQ.ldb");
            ASSERT_GE(other, 0);
            EXPECT_EQ(fs::takeLock(other, fs::LockKind::Shared), EWOULDBLOCK);
            ::close(other);
            ::close(fd);
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(c.then == Then::AFile ? readFile(name) : QString(), c.then == Then::AFile ? "another" : QString());
            EXPECT_EQ(QFileInfo(name).isSymLink(), c.then == Then::ALink);
            EXPECT_EQ(exists(name), c.then != Then::Nothing);
        }
        QStringList left = others({"GQ.ldb"});
        left.removeIf(testsupport::hiddenTwin);
        EXPECT_EQ(left, QStringList());
        ::unlink(enc(name).constData());
        ownUntouched();
    }

    // Where locks keep to the name they were taken through, a co-worker may
    // hold the file at its new name before the birth does: the name is its.
    int holder = -1;
    bool perName = false;
    ScopedHook hook([&](const char* step, const QString&) {
        if (QByteArray(step) != "create.linked" || holder >= 0) return;
        holder = ::open(enc(name).constData(), O_RDWR | O_CLOEXEC);
        perName = holder >= 0 && fs::takeLock(holder, fs::LockKind::Exclusive) == 0;
    });
    errno = 0;
    const int fd = f.createNew(fs::oneName("GQ.ldb"), fs::Birth::shared().held(fs::LockKind::Shared));
    ASSERT_GE(holder, 0);
    if (perName) {
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(errno, EEXIST);
        EXPECT_TRUE(fs::stillNamed(holder, f.fd(), "GQ.ldb"));
    } else {
        EXPECT_GE(fd, 0) << std::strerror(errno);
        EXPECT_TRUE(fs::stillNamed(fd, f.fd(), "GQ.ldb"));
    }
    ::close(fd);
    ::close(holder);
    QStringList left = others({"GQ.ldb"});
    left.removeIf(testsupport::hiddenTwin);
    EXPECT_EQ(left, QStringList());
}

// A rename never replaces: renameat2 where the system has it, else a link
// and the old name's removal at once (a plain file only), else refused and
// nothing moved.
TEST_F(NewFiles, ARenameNeverReplaces) {
    for (const Way& w : kWays) {
        ScopedLacks lacks(w.lacks);
        const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
        writeFile(shared("from"), "new");
        writeFile(shared("to"), "old");
        QDir().mkdir(shared("folder"));
        // A plain file moves by renameat2, else by a second name that is the
        // same file; a second name shown as another file (an SFTP mount) is
        // undone and the rename refused as where there are no links, though
        // a name taken is still said so.
        const bool folders = (w.lacks & fs::NoRenameNoReplace) == 0 && testsupport::renamesWithoutReplacing(shared());
        const bool links = (w.lacks & fs::NoHardLinks) == 0;
        const bool files = folders || (links && fstest::has(shared(), fstest::OneIdentity));
        EXPECT_FALSE(f.renameFree("from", "to"));
        EXPECT_EQ(errno, files || links ? EEXIST : EOPNOTSUPP) << w.what;
        EXPECT_EQ(readFile(shared("to")), "old") << w.what;
        EXPECT_EQ(f.renameFree("from", "free"), files) << w.what;
        if (!files) {
            EXPECT_EQ(errno, EOPNOTSUPP) << w.what;
            EXPECT_EQ(others({"from", "to", "folder"}), QStringList()) << w.what << ": nothing moved, nothing left";
        }
        EXPECT_EQ(f.renameFree("folder", "folder2"), folders) << w.what;
        if (!folders) {
            EXPECT_EQ(errno, EOPNOTSUPP) << w.what;
        }
        EXPECT_EQ(f.renameToFree(files ? "free" : "from", f, listed({"to", "free", "last"})), files ? "last" : "")
            << w.what;
        EXPECT_EQ(readFile(shared(files ? "last" : "from")), "new") << w.what;
        struct stat st {};
        ASSERT_EQ(::lstat(enc(shared(files ? "last" : "from")).constData(), &st), 0);
        EXPECT_EQ(st.st_nlink, nlink_t(1)) << w.what << ": one name once moved";
        for (const QString& n : others({})) f.remove(n);
    }
}

// The one open of an entry: a plain file of one name, for writing where it
// may be, never through a link, never waiting on a pipe.
TEST_F(NewFiles, AnEntryOpensOnlyAsAPlainFileOfOneName) {
    FSTEST_NEEDS(shared(), fstest::Pipes);
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    writeFile(shared("plain"), "x");
    ASSERT_EQ(::symlink(enc(own("secret.txt")).constData(), enc(shared("link")).constData()), 0);
    ASSERT_EQ(::mkfifo(enc(shared("pipe")).constData(), 0600), 0);
    QDir().mkdir(shared("folder"));
    ASSERT_EQ(::link(enc(shared("plain")).constData(), enc(shared("second")).constData()), 0);
    const struct {
        const char* name;
        bool folderToo;
        int error;
    } cases[] = {{"plain", false, EMLINK},  {"link", false, ELOOP},  {"pipe", false, EINVAL},
                 {"folder", false, EISDIR}, {"folder", true, 0},      {"missing", false, ENOENT},
                 {"../own", true, EINVAL}};
    for (const auto& c : cases) {
        errno = 0;
        bool writable = true;
        const int fd = f.openExisting(QString::fromLatin1(c.name), c.folderToo ? fs::Use::Entry : fs::Use::Update, &writable);
        EXPECT_EQ(fd >= 0, c.error == 0) << c.name;
        if (fd >= 0) {
            EXPECT_FALSE(writable) << c.name << ": a folder opens for reading";
            ::close(fd);
        } else {
            EXPECT_EQ(errno, c.error) << c.name;
        }
    }
    ASSERT_EQ(::unlink(enc(shared("second")).constData()), 0);
    bool writable = false;
    const int fd = f.openExisting("plain", fs::Use::Update, &writable);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(writable);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
    ownUntouched();
}

// The one tidy: what nobody holds of the programs' own goes, a group stays
// whole while one of its entries is held, a folder goes before its lock
// file, links are unlinked and never followed, a pipe put at a lock file's
// name is unlinked and holds nothing, and what is not the programs' is never
// touched. A birth cut short goes too.
TEST_F(NewFiles, TheTidyRemovesOnlyWhatNobodyHolds) {
    const bool pipes = fstest::pipesHere(shared());
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    writeFile(shared("run-a/inside"), "a");           // folder of a run that ended
    writeFile(shared("run-a.lock"), "");               // and its lock file
    writeFile(shared("run-b/inside"), "b");           // a live run's folder
    writeFile(shared("run-b.lock"), "");               // held below
    writeFile(shared("run-c/inside"), "c");           // a folder whose lock file went
    writeFile(shared("user.txt"), "the user's");       // not the programs'
    writeFile(shared(".~abcdef~new"), "unborn");       // a birth cut short
    ASSERT_EQ(::symlink(enc(own("secret.txt")).constData(), enc(shared("run-d.lock")).constData()), 0);
    if (pipes) {
        writeFile(shared("run-e/inside"), "e");        // a folder whose lock file is a pipe
        ASSERT_EQ(::mkfifo(enc(shared("run-e.lock")).constData(), 0600), 0);
    }
    const int held = f.openExisting("run-b.lock");
    ASSERT_GE(held, 0);
    ASSERT_EQ(fs::takeLock(held, fs::LockKind::Exclusive), 0);
    std::vector<QString> order;
    ScopedHook hook([&](const char* step, const QString& path) {
        if (QByteArray(step) == "remove.listed") order.push_back(path);
    });
    const auto runs = [](const QString& name, const struct stat&) {
        if (!name.startsWith(u"run-")) return QString();
        return name.endsWith(u".lock") ? name.chopped(5) : name;
    };
    EXPECT_EQ(f.removeLeftovers(runs), pipes ? 7 : 5);
    QStringList left = others({});
    left.sort();
    EXPECT_EQ(left, (QStringList{"run-b", "run-b.lock", "user.txt"}));
    ownUntouched();
    ::close(held);
    EXPECT_EQ(f.removeLeftovers(runs), 2);
    EXPECT_EQ(others({}), QStringList{"user.txt"});
}

// The seam read once from the environment: the tests registered again with
// it run every way the layer has on a file system without those abilities.
TEST(Seam, TheSwitchIsReadFromTheEnvironment) {
    const QByteArray said = qgetenv("GQ130_FS_LACKS");
    if (said == "all") {
        EXPECT_EQ(fs::lacks(), unsigned(fs::LacksAll));
    } else if (said.isEmpty()) {
        EXPECT_EQ(fs::lacks(), 0u);
    }
    ScopedLacks lacks(fs::NoHardLinks);
    EXPECT_EQ(fs::lacks(), unsigned(fs::NoHardLinks));
}

}  // namespace

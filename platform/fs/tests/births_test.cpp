#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/fs/tests/birthstorm.h"
#include "platform/fs/tests/fsfixture.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>


namespace {

using fstest::enc;

// Two accounts of one group sharing a folder (set-group-ID, 02770), as on a
// network installation: as root, two accounts without privileges; else this
// account plays both.
constexpr gid_t kGroup = testsupport::kUnprivilegedId;
struct Account {
    const char* what;
    uid_t uid;
};
const Account kFirst{"the first account", testsupport::kUnprivilegedId};
const Account kSecond{"the second account", testsupport::kUnprivilegedId - 1};

bool asRoot() { return ::geteuid() == 0; }

fstest::ChildRun as(const Account& a, const std::function<QString()>& work) {
    if (!asRoot()) return fstest::inChild(work);
    return fstest::inChild(work, a.uid, kGroup);
}

class Births : public fstest::ForOtherAccounts {
protected:
    void SetUp() override {
        ForOtherAccounts::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(QDir().mkpath(shared()));
        if (asRoot()) {
            ASSERT_EQ(::chown(enc(shared()).constData(), 0, kGroup), 0);
        }
        ASSERT_EQ(::chmod(enc(shared()).constData(), 02770), 0);
    }
    QString shared(const QString& name = QString()) const {
        return name.isEmpty() ? tmp.path() + "/shared" : tmp.path() + "/shared/" + name;
    }
    QStringList entries() const {
        QStringList out = QDir(shared()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        out.removeIf(testsupport::hiddenTwin);
        out.sort();
        return out;
    }
};

// A folder's birth cut short after it was made and given its mode under its
// private name, before it has its own: nothing is at its name, only the
// private name and the birth's hold beside it stay, which the next birth (or
// tidy) of either account removes; and either account then makes the folder
// and the other opens it.
TEST_F(Births, AFolderBirthCutShortLeavesOnlyWhatTheNextTidyTakes) {
    FSTEST_NEEDS(shared(), fstest::AccountsApart);
    // The folder is born under a private name where the file system renames
    // without replacing; made under its name otherwise, where no birth can be
    // cut short without leaving it.
    fstest::ScopedLacks lacks(fs::lacks() & ~unsigned(fs::NoRenameNoReplace));
    constexpr int kCut = 42;
    static const QRegularExpression unborn(QStringLiteral("^(\\.~[A-Za-z0-9]{6}~)dir,\\1new$"));
    const struct Round {
        const Account& cut;
        const Account& maker;
        bool tidyFirst;  // a tidy of the maker's own before the folder is asked for
    } rounds[] = {
        {kFirst, kSecond, false},
        {kSecond, kFirst, true},
        {kFirst, kFirst, false},
        {kSecond, kSecond, true},
    };
    for (const Round& r : rounds) {
        const std::string what = std::string(r.cut.what) + " cut short, " + r.maker.what + " makes it" +
                                 (r.tidyFirst ? " after a tidy" : "");
        const fstest::ChildRun cut = as(r.cut, [&] {
            fs::setStepHook([](const char* step, const QString&) {
                if (QByteArray(step) == "folder.born") ::_exit(kCut);
            });
            const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
            const fs::Folder made = f.makeFolder("made");
            return QStringLiteral("not cut short: %1").arg(made.valid() ? 0 : made.error());
        });
        ASSERT_EQ(cut.status, kCut) << what << ": " << cut.said.toStdString();
        const QString left = entries().join(u',');
        EXPECT_TRUE(unborn.match(left).hasMatch()) << what << ": " << left.toStdString();

        const fstest::ChildRun made = as(r.maker, [&] {
            const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
            QString out;
            if (r.tidyFirst) out = QStringLiteral("tidied %1, ").arg(f.removeLeftovers([](const QString&, const struct stat&) { return QString(); }));
            const fs::Folder sub = f.sub("made", true);
            struct stat st {};
            if (!sub.valid() || ::fstat(sub.fd(), &st) != 0) return out + QStringLiteral("not made: %1").arg(sub.error());
            return out + QStringLiteral("made %1").arg(st.st_mode & 07777, 0, 8);
        });
        EXPECT_EQ(made.said, QString::fromLatin1(r.tidyFirst ? "tidied 2, made 2770" : "made 2770")) << what;
        EXPECT_EQ(entries(), QStringList{"made"}) << what;
        const fstest::ChildRun opened = as(r.cut, [&] {
            const fs::Folder sub = fs::Folder::open(shared(), fs::Kind::Shared).sub("made");
            return sub.valid() ? QStringLiteral("opened") : QStringLiteral("not opened: %1").arg(sub.error());
        });
        EXPECT_EQ(opened.said, "opened") << what;
        ASSERT_TRUE(QDir(shared()).rmdir("made")) << what;
    }
}

// A folder being born, met by a tidy in the moment between its making and
// its own hold: the tidy leaves it (its hold beside it is held) and the birth
// goes on under its first name. A private folder and hold that nobody holds
// are a birth cut short and go together; a private folder whose hold went
// goes alone; one whose hold another holds stays.
TEST_F(Births, ATidyNeverTakesAFolderBeingBorn) {
    fstest::ScopedLacks lacks(fs::lacks() & ~unsigned(fs::NoRenameNoReplace));
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    ASSERT_TRUE(f.valid());
    const auto all = [](const QString&, const struct stat&) { return QString(); };
    int tidied = -1, unborn = 0;
    fs::setStepHook([&](const char* step, const QString&) {
        if (QByteArray(step) != "folder.unborn") return;
        ++unborn;
        tidied = f.removeLeftovers(all);
    });
    const fs::Folder made = f.makeFolder("made");
    fs::setStepHook({});
    ASSERT_TRUE(made.valid()) << made.error();
    EXPECT_EQ(unborn, 1);
    EXPECT_EQ(tidied, 0);
    EXPECT_EQ(entries(), QStringList{"made"});
    ASSERT_TRUE(QDir(shared()).rmdir("made"));

    const struct Left {
        const char* what;
        bool withHold;
        bool held;
        int removed;
        QStringList stays;
    } cases[] = {
        {"a birth cut short", true, false, 2, {}},
        {"a private folder whose hold went", false, false, 1, {}},
        {"a birth whose hold is held", true, true, 0, {".~abcdef~dir", ".~abcdef~new"}},
    };
    for (const Left& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkdir(shared(".~abcdef~dir")));
        int hold = -1;
        if (c.withHold) {
            hold = ::open(enc(shared(".~abcdef~new")).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            ASSERT_GE(hold, 0);
            if (c.held) {
                ASSERT_EQ(fs::takeLock(hold, fs::LockKind::Exclusive), 0);
            }
        }
        EXPECT_EQ(f.removeLeftovers(all), c.removed);
        EXPECT_EQ(entries(), c.stays);
        if (hold >= 0) ::close(hold);
        f.removeLeftovers(all);
        EXPECT_EQ(entries(), QStringList());
    }
}

// Births under a private name (no files made without a name) while another
// thread tidies the same folder without pause and others, of files and of
// folders, are born beside them: every birth is had, under its own name, of
// its mode, filled, and no private name stays. (The bench fs_births_bench
// runs 20,000 and more.)
TEST_F(Births, BirthsUnderAPrivateNameBesideATidyNeverFail) {
    fstest::ScopedLacks lacks(fs::lacks() | fs::NoUnnamedFiles);
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    ASSERT_TRUE(f.valid());
    fstest::BirthStorm storm;
    storm.threads = 2;
    storm.each = 1000;
    storm.folders = 50;
    storm.run(f, 0660);
    EXPECT_EQ(storm.failures, QStringList());
    EXPECT_GT(storm.tidies, 0);
    // Under a private name wherever the file system lets a birth rename it in.
    if ((fs::lacks() & (fs::NoRenameNoReplace | fs::NoHardLinks)) != (fs::NoRenameNoReplace | fs::NoHardLinks)) {
        EXPECT_GE(storm.unbornMade, storm.threads * storm.each);
    }
    f.removeLeftovers([](const QString&, const struct stat&) { return QString(); });
    EXPECT_EQ(entries(), QStringList());
}

}  // namespace

namespace {

// A folder left with less than its sharing by a birth cut short between its
// making under its own name and its sharing (where the file system cannot
// rename without replacing): met by its maker's account, it is given its
// sharing; met by another account, it is refused as left unshared, saying
// whose it is and what mends it. Each row is such a folder of the first
// account as the kill left it.
TEST_F(Births, AFolderLeftUnsharedIsMendedByItsMakerAndToldToOthers) {
    FSTEST_NEEDS(shared(), fstest::AccountsApart);
    if (!asRoot()) GTEST_SKIP() << "two accounts are needed: tried only as root";
    const struct Row {
        const char* what;
        mode_t mode;
        gid_t group;
        bool closed;  // the second account cannot open it
    } rows[] = {
        {"made, not yet moded", 0700, kGroup, true},
        {"moded, its group not given", 02770, kFirst.uid - 2, true},
        // One the second account may use is used as it is.
        {"without its set-group-ID bit", 0770, kGroup, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(QDir().mkpath(shared("_Usuarios")));
        ASSERT_EQ(::chown(enc(shared("_Usuarios")).constData(), kFirst.uid, r.group), 0);
        ASSERT_EQ(::chmod(enc(shared("_Usuarios")).constData(), r.mode), 0);
        const auto meet = [this] {
            const fs::Folder users = fs::Folder::open(shared(), fs::Kind::Shared).sub(QStringLiteral("_Usuarios"), true);
            if (users.valid()) {
                struct stat st {};
                ::fstat(users.fd(), &st);
                return QStringLiteral("opened %1").arg(st.st_mode & 07777, 0, 8);
            }
            const auto u = users.unshared();
            if (users.error() != fs::kLeftUnshared || !u) return QStringLiteral("refused %1").arg(users.error());
            return QStringLiteral("left unshared: owner %1 mode %2, wanted %3 group %4")
                .arg(u->owner)
                .arg(u->mode, 0, 8)
                .arg(u->wantedMode, 0, 8)
                .arg(u->groupMatters ? QString::number(u->wantedGroup) : QStringLiteral("any"));
        };
        EXPECT_EQ(as(kSecond, meet).said, r.closed ? QStringLiteral("left unshared: owner %1 mode %2, wanted 2770 group %3")
                                                         .arg(kFirst.uid)
                                                         .arg(r.mode, 0, 8)
                                                         .arg(kGroup)
                                                   : QStringLiteral("opened %1").arg(r.mode, 0, 8));
        EXPECT_EQ(as(kFirst, meet).said, QStringLiteral("opened 2770"));
        EXPECT_EQ(as(kSecond, meet).said, QStringLiteral("opened 2770"));
        struct stat st {};
        ASSERT_EQ(::stat(enc(shared("_Usuarios")).constData(), &st), 0);
        EXPECT_EQ(st.st_gid, kGroup);
        ASSERT_TRUE(QDir(shared("_Usuarios")).removeRecursively());
    }
}

// Files kept young by a co-worker (of a mode this account may not open, and
// made a moment ago) cost one budget of waiting for the whole process, not a
// wait each: once it is spent, each is refused at once.
TEST_F(Births, YoungFilesShareOneBudgetOfWaiting) {
    FSTEST_NEEDS(shared(), fstest::AccountsApart);
    if (!asRoot()) GTEST_SKIP() << "a file of another account is needed: tried only as root";
    for (int i = 0; i < 50; ++i) {
        const QString p = shared(QStringLiteral("young%1").arg(i));
        testsupport::writeFile(p, "");
        ASSERT_EQ(::chown(enc(p).constData(), kSecond.uid, kGroup), 0);
        ASSERT_EQ(::chmod(enc(p).constData(), 0), 0);
    }
    // The co-worker keeps them young while this account opens them, however
    // slow the machine is.
    std::atomic<bool> done{false};
    std::thread coworker([&] {
        while (!done)
            for (int i = 0; i < 50 && !done; ++i) ::chmod(enc(shared(QStringLiteral("young%1").arg(i))).constData(), 0);
    });
    const fstest::ChildRun run = as(kFirst, [this] {
        fs::resetYoungWaits();
        const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
        QStringList out;
        const auto budget = fs::youngWaitLeft();
        int waited = 0;
        for (int i = 0; i < 50; ++i) {
            const auto before = fs::youngWaitLeft();
            const int fd = f.openExisting(QStringLiteral("young%1").arg(i));
            if (fd >= 0 || errno != EACCES) out << QStringLiteral("young%1 not refused").arg(i);
            const auto took = before - fs::youngWaitLeft();
            if (took.count() > 0) ++waited;
            // A wait each is bounded too: at most half the budget, counted in
            // the budget's own steps however slowly the machine slept them.
            if (took > budget / 2) out << QStringLiteral("young%1 took %2 ms of it").arg(i).arg(took.count());
        }
        // The waits share the one budget: several took part in it, and
        // together they spent it all.
        if (waited < 2) out << QStringLiteral("%1 waited").arg(waited);
        if (fs::youngWaitLeft().count() != 0) out << QStringLiteral("budget left");
        return out.join(u' ');
    });
    done = true;
    coworker.join();
    EXPECT_EQ(run.said, QString());
}

}  // namespace

namespace {

// What killed births left under their private names goes with the start's
// tidy of unborn names, whatever else is in the folder: never a name of
// anybody else's, one still held by a birth under way, nor a hidden twin a
// network file system keeps for an open file.
TEST_F(Births, TheTidyOfUnbornNamesTakesOnlyWhatKilledBirthsLeft) {
    testsupport::writeFile(shared(".~abcdef~new"), "");
    ASSERT_TRUE(QDir().mkpath(shared(".~abcdef~dir")));
    testsupport::writeFile(shared(".~ghijkl~new"), "");
    testsupport::writeFile(shared(".fuse_hidden0000000100000001"), "");
    testsupport::writeFile(shared("keep"), "");
    testsupport::writeFile(shared(".~nopqrs~new.not"), "");
    const int held = ::open(enc(shared(".~ghijkl~new")).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(fs::takeLock(held, fs::LockKind::Exclusive), 0);
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    EXPECT_EQ(f.removeUnbornLeftovers(), 2);
    EXPECT_EQ(entries(), QStringList({".~ghijkl~new", ".~nopqrs~new.not", "keep"}));
    EXPECT_TRUE(QFileInfo::exists(shared(".fuse_hidden0000000100000001")));
    ::close(held);
    EXPECT_EQ(f.removeUnbornLeftovers(), 1);
}

}  // namespace

namespace {

// Where what an account makes shows as another's (an SFTP mount whose server
// is another account), a folder's birth cannot prove its folder its own: it
// is refused at once as not this account's, saying whose the file system
// shows it, and nothing it made stays; the user's own folder and a run's
// work folder made there are refused so too. Tried where the file system does not tell accounts apart.
TEST_F(Births, AFolderMadeWhereTheAccountShowsAsAnotherIsRefusedLeavingNothing) {
    if (!asRoot()) GTEST_SKIP() << "another account's files are needed: tried only as root";
    if (fstest::has(shared(), fstest::AccountsApart))
        GTEST_SKIP() << "the file system here shows what each account makes as its own: nothing to try";
    const QString mine = tmp.path() + "/mine";
    ASSERT_TRUE(QDir().mkpath(mine));
    ASSERT_EQ(::chown(enc(mine).constData(), kFirst.uid, kGroup), 0);
    ASSERT_EQ(::chmod(enc(mine).constData(), 0755), 0);
    for (const QString& folder : {mine, shared()}) {
        const fstest::ChildRun run = as(kFirst, [&] {
            const fs::Folder f = fs::Folder::open(folder, fs::Kind::AsFound);
            if (!f.valid()) return QStringLiteral("not opened: %1").arg(f.error());
            const fs::Folder made = f.makeFolder("made");
            const fs::Folder own = fs::Folder::makeOwn(folder + "/work");
            const fs::Folder work = f.makeWorkFolder(QStringLiteral("TrabajoXXXXXX"));
            // Not this account's; whose, where said, as the file system shows
            // it: the server's account (root) or, mapped, the tester's (root).
            const auto said = [](const fs::Folder& m) {
                if (m.valid()) return QStringLiteral("made");
                if (m.error() != fs::kNotOwn) return QStringLiteral("error %1").arg(m.error());
                return !m.foreignOwner() || *m.foreignOwner() == 0 ? QStringLiteral("not own")
                                                                   : QStringLiteral("owner %1").arg(*m.foreignOwner());
            };
            return said(made) + u',' + said(own) + u',' + said(work);
        });
        EXPECT_EQ(run.said, QStringLiteral("not own,not own,not own")) << folder.toStdString();
        const QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        EXPECT_EQ(left, QStringList()) << folder.toStdString();
    }
}

}  // namespace

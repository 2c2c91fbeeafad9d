#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/fs/tests/networkfs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fstest::enc;
using fstest::kAccountA;
using fstest::kAccountB;
using fstest::kOffice;

QString errorName(int error) {
    const char* name = ::strerrorname_np(error);
    return name ? QString::fromLatin1(name) : QString::number(error);
}

// The count of names of the open file as the file system has it now.
nlink_t freshLinks(int fd) {
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_NLINK, &sx) != 0) return 0;
    return sx.stx_nlink;
}

using NetworkFolder = fstest::NetworkFolder;

// Files born on the mount by one account and kept open (held as born), met by
// a second account at once: each born in every way the layer has there, and
// with each lock. The second account opens it (never refused as a file of
// two names), meets the first one's lock through the file's own name, and
// finds no private name and no hidden twin in the folder, then or after.
TEST_F(NetworkFolder, AFileBornAndHeldByOneAccountIsOpenedByAnother) {
    FSTEST_NEEDS(under(), fstest::OwnersShown);
    const struct Row {
        const char* what;
        fs::Birth birth;
        const char* met;  // the second account's open, then its shared and exclusive locks
    } rows[] = {
        {"shared, not held", fs::Birth::shared(), "rw sh=free ex=free"},
        {"shared, held exclusively", fs::Birth::shared().held(fs::LockKind::Exclusive), "rw sh=held ex=held"},
        {"shared, held shared", fs::Birth::shared().held(fs::LockKind::Shared), "rw sh=free ex=held"},
        {"private", fs::Birth::privateFile(), "EACCES"},
    };
    const struct Way {
        const char* what;
        unsigned lacks;
    } ways[] = {{"as the file system can", 0}, {"named at once", fs::LacksAll}};
    int n = 0;
    for (const Way& way : ways) {
        for (const Row& row : rows) {
            const QString name = QStringLiteral("born%1").arg(n++);
            SCOPED_TRACE(std::string(way.what) + " / " + row.what);
            fstest::Alive maker(
                [&] {
                    fs::setLacks(way.lacks);
                    const fs::Folder f = fs::Folder::open(mounted(), fs::Kind::Shared);
                    const int fd = f.createNew(fs::oneName(name), row.birth);
                    if (fd < 0) return QStringLiteral("not born: ") + errorName(errno);
                    struct stat st {};
                    ::fstat(fd, &st);
                    // Kept open for the child's life.
                    return QStringLiteral("%1 links=%2").arg(st.st_mode & 07777, 0, 8).arg(freshLinks(fd));
                },
                kAccountA, kOffice);
            const char* mode = row.birth.mode == fs::Birth::Mode::Private ? "600" : "660";
            EXPECT_EQ(maker.said(), QStringLiteral("%1 links=1").arg(QLatin1String(mode)));
            EXPECT_EQ(listing(), QStringList{name}) << "while held";
            const fstest::ChildRun met = fstest::inChild(
                [&] {
                    const fs::Folder f = fs::Folder::open(mounted(), fs::Kind::Shared);
                    bool writable = false;
                    const int fd = f.openExisting(name, fs::Use::Update, &writable);
                    if (fd < 0) return errorName(errno);
                    const int sh = fs::takeLock(fd, fs::LockKind::Shared);
                    fs::dropLock(fd);
                    const int ex = fs::takeLock(fd, fs::LockKind::Exclusive);
                    ::close(fd);
                    const auto lock = [](int e) { return e == 0 ? QStringLiteral("free") : e == EWOULDBLOCK ? QStringLiteral("held") : errorName(e); };
                    return QStringLiteral("%1 sh=%2 ex=%3").arg(writable ? "rw" : "r", lock(sh), lock(ex));
                },
                kAccountB, kOffice);
            EXPECT_EQ(met.said, QLatin1String(row.met));
            maker.letGo();
            EXPECT_EQ(listing(), QStringList{name}) << "once let go";
            // Removed through the mount, as a workstation would.
            ASSERT_TRUE(QFile::remove(mounted(name)));
        }
    }
}

// A hidden twin the file system keeps for a name removed while open is not a
// second name, nor anybody's to tidy; a second name in another folder is,
// and is told apart from a link.
TEST_F(NetworkFolder, AHiddenTwinIsNoSecondNameAndALinkElsewhereIs) {
    FSTEST_NEEDS(under(), fstest::OneIdentity);
    ASSERT_TRUE(QDir().mkpath(under("elsewhere")));
    testsupport::writeFile(under("live"), "live");
    testsupport::writeFile(under("linked"), "linked");
    for (const char* p : {"live", "linked"}) {
        ASSERT_EQ(::chown(enc(under(p)).constData(), kAccountA, kOffice), 0);
        ASSERT_EQ(::chmod(enc(under(p)).constData(), 0660), 0);
    }
    ASSERT_EQ(::link(enc(under("linked")).constData(), enc(under("elsewhere/linked")).constData()), 0);
    // A second name of "live", opened through it and removed: kept hidden.
    ASSERT_EQ(::link(enc(under("live")).constData(), enc(under("twin")).constData()), 0);
    const int twin = ::open(enc(mounted("twin")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(twin, 0);
    ASSERT_EQ(::unlink(enc(mounted("twin")).constData()), 0);
    QStringList hidden = listing().filter(QStringLiteral(".fuse_hidden"));
    ASSERT_EQ(hidden.size(), 1) << listing().join(u' ').toStdString();
    const fstest::ChildRun run = fstest::inChild(
        [&] {
            const fs::Folder f = fs::Folder::open(mounted(), fs::Kind::Shared);
            QStringList out;
            for (const char* name : {"live", "linked"}) {
                const int fd = f.openExisting(QLatin1String(name));
                out << QStringLiteral("%1=%2").arg(QLatin1String(name), fd >= 0 ? QStringLiteral("opened") : errorName(errno));
                if (fd >= 0) {
                    out << QStringLiteral("shared=%1").arg(f.share(fd) ? "yes" : errorName(errno));
                    ::close(fd);
                }
            }
            f.removeLeftovers([](const QString& n, const struct stat&) { return n; });
            return out.join(u' ');
        },
        kAccountA, kOffice);
    EXPECT_EQ(run.said, QStringLiteral("live=opened shared=yes linked=") + errorName(fs::kOtherName));
    EXPECT_NE(fs::kOtherName, ELOOP);
    EXPECT_NE(fs::kOtherName, EINVAL);
    // What the tidy took for its own went, but for the file it could not
    // open (its other name elsewhere); the hidden twin stayed.
    EXPECT_EQ(listing(), QStringList({hidden.at(0), QStringLiteral("elsewhere"), QStringLiteral("linked")}));
    ::close(twin);
}

// A file another account's process holds locked while its name is removed
// (a co-worker removing a workstation's slot) is found among this machine's
// locks by its number, with that process and its account, on the mount and
// on the local folder beneath it, until that process lets go; this process's
// own locks are not counted.
TEST_F(NetworkFolder, ALockHeldUnderARemovedNameIsFoundAmongThisMachinesLocks) {
    FSTEST_NEEDS(under(), fstest::OwnersShown);
    for (const bool onMount : {true, false}) {
        SCOPED_TRACE(onMount ? "on the mount" : "on the local folder");
        const QString name = onMount ? mounted("held") : under("held");
        const QString own = onMount ? mounted("own") : under("own");
        fstest::Alive holder(
            [&] {
                const int fd = ::open(enc(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
                if (fd < 0 || fs::takeLock(fd, fs::LockKind::Exclusive) != 0) return errorName(errno);
                struct stat st {};
                ::fstat(fd, &st);
                return QString::number(qulonglong(st.st_ino));  // held open for the child's life
            },
            kAccountA, kOffice);
        bool number = false;
        const ino_t held = ino_t(holder.said().toULongLong(&number));
        ASSERT_TRUE(number) << holder.said().toStdString();
        const int mine = ::open(enc(own).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
        ASSERT_GE(mine, 0);
        ASSERT_EQ(fs::takeLock(mine, fs::LockKind::Exclusive), 0);
        struct stat folder {}, ownFile {};
        ASSERT_EQ(::stat(enc(onMount ? mounted() : under()).constData(), &folder), 0);
        ASSERT_EQ(::fstat(mine, &ownFile), 0);
        // Kept open here, unlocked, so that its number is nobody else's meanwhile.
        const int kept = ::open(enc(name).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(kept, 0);
        ASSERT_EQ(::unlink(enc(name).constData()), 0);
        const auto found = fs::lockHolder(folder.st_dev, held);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->uid, kAccountA);
        EXPECT_GT(found->pid, 0);
        EXPECT_FALSE(fs::lockHolder(folder.st_dev, ownFile.st_ino).has_value());
        holder.letGo();
        EXPECT_FALSE(fs::lockHolder(folder.st_dev, held).has_value());
        ::close(kept);
        ::close(mine);
        ASSERT_EQ(::unlink(enc(own).constData()), 0);
    }
}

// Folders born on the mount by one account are the group's at once, and
// leave no private name; the other account reaches them and makes files there.
TEST_F(NetworkFolder, AFolderBornByOneAccountIsTheGroupsAtOnce) {
    FSTEST_NEEDS(under(), fstest::OwnersShown);
    const fstest::ChildRun made = fstest::inChild(
        [&] {
            const fs::Folder f = fs::Folder::open(mounted(), fs::Kind::Shared);
            const fs::Folder users = f.sub(QStringLiteral("_Usuarios"), true);
            if (!users.valid()) return errorName(users.error());
            struct stat st {};
            ::fstat(users.fd(), &st);
            return QString::number(st.st_mode & 07777, 8);
        },
        kAccountA, kOffice);
    EXPECT_EQ(made.said, QStringLiteral("2770"));
    EXPECT_EQ(listing(), QStringList{QStringLiteral("_Usuarios")});
    const fstest::ChildRun used = fstest::inChild(
        [&] {
            const fs::Folder users = fs::Folder::open(mounted(), fs::Kind::Shared).sub(QStringLiteral("_Usuarios"));
            if (!users.valid()) return errorName(users.error());
            const int fd = users.createNew(fs::oneName(QStringLiteral("slot")), fs::Birth::shared().held(fs::LockKind::Exclusive));
            if (fd < 0) return errorName(errno);
            ::close(fd);
            return QStringLiteral("ok");
        },
        kAccountB, kOffice);
    EXPECT_EQ(used.said, QStringLiteral("ok"));
    EXPECT_EQ(listing("_Usuarios"), QStringList{QStringLiteral("slot")});
}

}  // namespace

#include "platform/fs/sharedfolder.h"
#include "platform/fs/tests/fsfixture.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

using fstest::enc;
using fstest::link;
using fstest::modeOf;
using fstest::ScopedHook;

using SharedFolder = fstest::SharedAndOwn;

TEST_F(SharedFolder, OpensOnlyAFolderThatIsNoLink) {
    link(own("folder"), shared("link"));
    writeFile(shared("file"), "x");
    struct Case {
        QString path;
        int error;
    } const cases[] = {
        {shared("link"), ELOOP},
        {shared("file"), ENOTDIR},
        {shared("missing"), ENOENT},
        {QString(), ENOENT},
    };
    for (const Case& c : cases) {
        const fs::Folder f = fs::Folder::open(c.path, fs::Kind::Shared);
        EXPECT_FALSE(f.valid()) << c.path.toStdString();
        EXPECT_EQ(f.error(), c.error) << c.path.toStdString();
    }
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    ASSERT_TRUE(f.valid());
    EXPECT_EQ(f.pathOf("a"), shared("a"));
    EXPECT_FALSE(f.sub("link").valid());
    EXPECT_EQ(f.sub("link").error(), ELOOP);
    EXPECT_FALSE(f.sub("../shared").valid()) << "a name is one level";
}

// What a co-worker can put at a name the program opens: only a plain file
// with no other name opens; nothing is followed, truncated or waited on.
TEST_F(SharedFolder, OpensOnlyAPlainFileOfOneName) {
    FSTEST_NEEDS(shared(), fstest::Pipes);
    writeFile(shared("plain"), "data");
    link(own("secret.txt"), shared("to-own"));
    link(own("missing"), shared("dangling"));
    QDir().mkdir(shared("folder"));
    ASSERT_EQ(::mkfifo(enc(shared("pipe")).constData(), 0600), 0);
    writeFile(shared("lonely"), "x");
    ASSERT_EQ(::link(enc(shared("lonely")).constData(), enc(shared("hard")).constData()), 0);
    // Met between its maker's link to its name and the removal of its
    // private name beside it; and one whose second name, of that form, is
    // in another folder.
    writeFile(shared("in-birth"), "x");
    ASSERT_EQ(::link(enc(shared("in-birth")).constData(), enc(shared(".~Ab12Cd~new")).constData()), 0);
    writeFile(shared("born-elsewhere"), "x");
    ASSERT_EQ(::link(enc(shared("born-elsewhere")).constData(), enc(own(".~Ef34Gh~new")).constData()), 0);
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    struct Case {
        const char* name;
        fs::Use use;
        int error;  // 0: opens
    } const cases[] = {
        {"plain", fs::Use::Read, 0},
        {"to-own", fs::Use::Update, ELOOP},
        {"to-own", fs::Use::Write, ELOOP},
        {"dangling", fs::Use::Update, ELOOP},
        {"folder", fs::Use::Read, EISDIR},
        {"pipe", fs::Use::Read, EINVAL},
        {"pipe", fs::Use::Write, ENXIO},  // no reader: a non-blocking open fails at once
        {"hard", fs::Use::Update, EMLINK},
        {"in-birth", fs::Use::Update, 0},
        {"born-elsewhere", fs::Use::Update, EMLINK},
        {"missing", fs::Use::Read, ENOENT},
        {"../own/secret.txt", fs::Use::Read, EINVAL},
    };
    for (const Case& c : cases) {
        errno = 0;
        const int fd = f.openExisting(QString::fromLatin1(c.name), c.use);
        if (c.error == 0) {
            EXPECT_GE(fd, 0) << c.name;
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.name << ": blocking again once found plain";
        } else {
            EXPECT_EQ(fd, -1) << c.name;
            EXPECT_EQ(errno, c.error) << c.name;
        }
        if (fd >= 0) ::close(fd);
    }
    EXPECT_EQ(readFile(shared("lonely")), "x");
    ownUntouched();

    const int fd = f.openExisting("plain", fs::Use::Write);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, 0), 0);
    ::close(fd);
    EXPECT_EQ(readFile(shared("plain")), "");
}

// A file met with a second name a moment old (a birth giving it its name by
// a link) is waited for; what happens to it in that moment decides what the
// open says: its second name gone, it opens; the file gone from its name
// altogether (its last holder removed it), it is gone (for the caller to make
// it again), never a file someone linked.
TEST_F(SharedFolder, AFileMetWithASecondNameOfAMomentIsWaitedFor) {
    FSTEST_NEEDS(shared(), fstest::OneIdentity);
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    struct Case {
        const char* what;
        QStringList removed;  // at the first refusal
        int error;            // 0: opens
    } const cases[] = {
        {"its second name goes", {"twin"}, 0},
        {"the file goes from its name", {"twin", "file"}, ENOENT},
        {"nothing changes", {}, EMLINK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::resetYoungWaits();
        writeFile(shared("file"), "x");
        ASSERT_EQ(::link(enc(shared("file")).constData(), enc(shared("twin")).constData()), 0);
        int refusals = 0;
        {
            const ScopedHook hook([&](const char* step, const QString& path) {
                if (QByteArray(step) != "open.refused" || path != shared("file") || refusals++ > 0) return;
                for (const QString& n : c.removed) QFile::remove(shared(n));
            });
            errno = 0;
            const int fd = f.openExisting("file", fs::Use::Read);
            EXPECT_EQ(fd >= 0 ? 0 : errno, c.error);
            if (fd >= 0) ::close(fd);
        }
        EXPECT_GE(refusals, 1);
        QFile::remove(shared("file"));
        QFile::remove(shared("twin"));
    }
}

TEST_F(SharedFolder, MakesOnlyNewFilesTheOwnersAlone) {
    writeFile(shared("taken"), "old");
    link(own("created-by-link"), shared("dangling"));
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    const mode_t old = ::umask(0);
    const int made = f.createNew(fs::oneName("new"), fs::Birth::privateFile());
    ::umask(old);
    ASSERT_GE(made, 0);
    EXPECT_EQ(::write(made, "abc", 3), 3);
    ::close(made);
    EXPECT_EQ(modeOf(shared("new")), mode_t(0600));
    EXPECT_EQ(readFile(shared("new")), "abc");

    for (const char* name : {"taken", "dangling", "new"}) {
        errno = 0;
        EXPECT_EQ(f.createNew(fs::oneName(QString::fromLatin1(name)), fs::Birth::privateFile()), -1) << name;
        EXPECT_EQ(errno, EEXIST) << name;
    }
    EXPECT_EQ(readFile(shared("taken")), "old");
    EXPECT_FALSE(QFileInfo::exists(own("created-by-link")));

    QString a, b;
    const int fa = f.createNew(fs::randomNames("~GQ130-XXXXXX~t"), fs::Birth::privateFile(), &a);
    const int fb = f.createNew(fs::randomNames("~GQ130-XXXXXX~t"), fs::Birth::privateFile(), &b);
    ASSERT_GE(fa, 0);
    ASSERT_GE(fb, 0);
    ::close(fa);
    ::close(fb);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(u"~GQ130-") && a.endsWith(u"~t") && !a.contains(u"XXXXXX")) << a.toStdString();
    EXPECT_EQ(modeOf(shared(a)), mode_t(0600));
}

// The sharing a file or folder made in a folder takes from it: the folder's
// read and write bits and its group when it is set-group-ID; nothing in a
// folder only its owner enters nor in the temporary folder, which is sticky
// and open to all. A sticky folder of the group is no temporary folder.
TEST_F(SharedFolder, SharesWhatItMakesAsTheFolderDoes) {
    FSTEST_NEEDS(shared(), fstest::OwnersShown);
    constexpr gid_t kGroup = 61000;
    const bool root = ::geteuid() == 0;
    struct Case {
        mode_t folder;
        mode_t file, sub;
        bool scratch, group;
    } const cases[] = {
        {02770, 0660, 02770, false, true},  {0770, 0660, 0770, false, false},   {0700, 0600, 0700, false, false},
        {01777, 0600, 0700, true, false},   {03770, 0660, 03770, false, true},  {0755, 0644, 0755, false, false},
        {02777, 0666, 02777, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = shared(QString::number(n++));
        ASSERT_TRUE(QDir().mkdir(path));
        if (root) {
            ASSERT_EQ(::chown(enc(path).constData(), 0, kGroup), 0);
        }
        ASSERT_EQ(::chmod(enc(path).constData(), c.folder), 0);
        const fs::Folder f = fs::Folder::open(path, fs::Kind::Shared);
        EXPECT_EQ(f.isScratch(), c.scratch) << std::oct << c.folder;
        const int fd = f.createNew(fs::oneName("data"), fs::Birth::privateFile());
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(f.share(fd)) << std::oct << c.folder;
        ::close(fd);
        const fs::Folder sub = f.makeFolder("sub");
        ASSERT_TRUE(sub.valid()) << std::oct << c.folder;
        const fs::Folder work = f.makeWorkFolder("work-XXXXXX");
        ASSERT_TRUE(work.valid());
        EXPECT_EQ(modeOf(path + "/data"), c.file) << std::oct << c.folder;
        EXPECT_EQ(modeOf(path + "/sub"), c.sub) << std::oct << c.folder;
        EXPECT_EQ(modeOf(work.path()), mode_t(0700)) << std::oct << c.folder;
        if (root) {
            struct stat st {};
            ::stat(enc(path + "/data").constData(), &st);
            EXPECT_EQ(st.st_gid == kGroup, c.group) << std::oct << c.folder;
        }
    }
}

// A file with a second name is no file the program made there: sharing it
// would give another folder's file the group's mode (a hard link planted
// under a name of the program's).
TEST_F(SharedFolder, SharesNothingItDidNotMake) {
    FSTEST_NEEDS(shared(), fstest::OneIdentity);
    ASSERT_EQ(::chmod(enc(shared()).constData(), 0777), 0);
    ASSERT_EQ(::link(enc(own("secret.txt")).constData(), enc(shared("hard")).constData()), 0);
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    const int fd = ::open(enc(shared("hard")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(fs::ownFile(fd));
    EXPECT_FALSE(f.share(fd));
    ::close(fd);
    ownUntouched();
}

// Removal by name unlinks links and never follows them, and leaves a folder
// with anything in it; a work folder the run holds goes whole, by descending
// through its own opens, however deep the nesting the program makes.
TEST_F(SharedFolder, RemovesATreeWithoutFollowingItsLinks) {
    writeFile(shared("tree/a.txt"), "a");
    writeFile(shared("tree/sub/deeper/b.txt"), "b");
    link(own("folder"), shared("tree/to-folder"));
    link(own("secret.txt"), shared("tree/sub/to-file"));
    if (fstest::pipesHere(shared())) {
        ASSERT_EQ(::mkfifo(enc(shared("tree/sub/pipe")).constData(), 0600), 0);
    }
    link(own("folder"), shared("top-link"));
    ASSERT_EQ(::chmod(enc(shared("tree/sub/deeper")).constData(), 0500), 0);
    QDir().mkdir(shared("empty"));
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    EXPECT_FALSE(f.remove("tree")) << "a folder with anything in it is no file";
    EXPECT_EQ(readFile(shared("tree/sub/deeper/b.txt")), "b");
    EXPECT_TRUE(f.remove("empty"));
    EXPECT_TRUE(f.remove("top-link"));
    EXPECT_TRUE(f.remove("missing")) << "nothing stays of what is not there";
    const fs::Folder held = f.sub("tree");
    ASSERT_TRUE(held.valid());
    EXPECT_TRUE(f.removeWorkFolder("tree", held));
    EXPECT_TRUE(f.names().isEmpty()) << f.names().join(u',').toStdString();
    ownUntouched();
    EXPECT_TRUE(QFileInfo(own("folder")).isDir());
}

// An entry that changes kind, or is replaced, between being looked at and
// being opened is left alone: nothing is followed and nothing of elsewhere goes.
TEST_F(SharedFolder, LeavesAloneAnEntrySwappedDuringRemoval) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> swap;
        bool gone;
    } const cases[] = {
        {"a link to the user's folder",
         [&](const QString& p) {
             QDir(p).removeRecursively();
             link(own("folder"), p);
         },
         false},
        {"another folder",
         [&](const QString& p) {
             ::rename(enc(p).constData(), enc(p + ".moved").constData());
             QDir().mkdir(p);
             writeFile(p + "/planted", "x");
         },
         false},
        {"a file", [&](const QString& p) {
             QDir(p).removeRecursively();
             writeFile(p, "x");
         },
         false},
        {"nothing", [&](const QString& p) { QDir(p).removeRecursively(); }, true},
    };
    for (const Case& c : cases) {
        writeFile(shared("tree/victim/file"), "f");
        const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
        bool swapped = false;
        {
            ScopedHook hook([&](const char* step, const QString& path) {
                if (QByteArray(step) == "remove.listed" && path == shared("tree/victim") && !swapped) {
                    swapped = true;
                    c.swap(path);
                }
            });
            EXPECT_EQ(f.removeWorkFolder("tree", f.sub("tree")), c.gone) << c.what;
        }
        EXPECT_TRUE(swapped) << c.what;
        ownUntouched();
        EXPECT_EQ(QFileInfo::exists(shared("tree")), !c.gone) << c.what;
        f.removeWorkFolder("tree", f.sub("tree"));
        f.removeWorkFolder("tree", f.sub("tree"));
        ASSERT_FALSE(QFileInfo::exists(shared("tree"))) << c.what;
    }
}

// A folder made is the one used: a co-worker who puts a link or a folder of
// their own at its name before it has it (born under a private name) or
// between the make and the open (made under its name, where the file system
// cannot rename without replacing) is neither followed nor taken.
TEST_F(SharedFolder, UsesOnlyTheFolderItMade) {
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    const mode_t folderMode = modeOf(own("folder"));
    struct Case {
        const char* what;
        std::function<void(const QString&)> swap;
        int error;
    } const cases[] = {
        {"a link",
         [&](const QString& p) {
             ::rmdir(enc(p).constData());
             link(own("folder"), p);
         },
         EEXIST},
        {"an open folder",
         [&](const QString& p) {
             ::rmdir(enc(p).constData());
             QDir().mkdir(p);
             ::chmod(enc(p).constData(), 0777);
         },
         EEXIST},
    };
    for (const Case& c : cases) {
        ScopedHook hook([&](const char* step, const QString& path) {
            const QByteArray s(step);
            if (s == "folder.made" || s == "folder.born") c.swap(path);
        });
        const fs::Folder made = f.makeFolder("made");
        EXPECT_FALSE(made.valid()) << c.what;
        EXPECT_EQ(made.error(), c.error) << c.what;
        ownUntouched();
        EXPECT_EQ(modeOf(own("folder")), folderMode) << c.what;
        fs::setStepHook({});
        f.remove("made");
        EXPECT_EQ(f.names(), QStringList()) << c.what << ": nothing of the birth stays";
    }
}

TEST_F(SharedFolder, ListsRenamesAndGivesPrivateModes) {
    writeFile(shared(".hidden"), "h");
    writeFile(shared("visible"), "v");
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    QStringList names = f.names();
    names.sort();
    EXPECT_EQ(names, QStringList({".hidden", "visible"}));
    EXPECT_EQ(f.names().size(), 2) << "each listing starts at the beginning";

    // Made in the folder as the user's own: the user's alone.
    const fs::Folder sub = fs::Folder::open(shared(), fs::Kind::Own).makeFolder("sub");
    ASSERT_TRUE(sub.valid());
    EXPECT_TRUE(f.rename("visible", sub, "moved"));
    EXPECT_TRUE(sub.rename("moved", "again"));
    EXPECT_EQ(readFile(shared("sub/again")), "v");

    const int fd = sub.openExisting("again", fs::Use::Update);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchmod(fd, 0664), 0);
    EXPECT_TRUE(fs::makePrivate(fd));
    EXPECT_EQ(modeOf(shared("sub/again")), mode_t(0600));
    struct stat like {};
    like.st_mode = S_IFREG | 0640;
    EXPECT_TRUE(fs::takeModeOf(fd, like));
    EXPECT_EQ(modeOf(shared("sub/again")), mode_t(0640));
    ::close(fd);
    EXPECT_TRUE(fs::makePrivate(sub.fd()));
    EXPECT_EQ(modeOf(shared("sub")), mode_t(0700));
}

// A folder of the process's own reached through its handle: renamed away
// and replaced by a link to the user's folder, its paths still lead into it.
TEST_F(SharedFolder, PathsThroughTheHandleFollowTheOpenFolder) {
    const fs::Folder f = fs::Folder::open(shared(), fs::Kind::Shared);
    const fs::Folder work = f.makeWorkFolder("~GQ130-XXXXXX~Copia");
    ASSERT_TRUE(work.valid());
    const QString name = QFileInfo(work.path()).fileName();
    ASSERT_TRUE(f.rename(name, "moved"));
    link(own("folder"), shared(name));
    writeFile(work.throughHandle("body.TMP"), "body");
    EXPECT_EQ(readFile(shared("moved/body.TMP")), "body");
    EXPECT_EQ(work.currentPath(), QFileInfo(shared("moved")).canonicalFilePath());
    EXPECT_FALSE(QFileInfo::exists(own("folder/body.TMP")));
    ownUntouched();
}

}  // namespace

namespace {

// Bytes through descriptors: a file of more than one block copied whole from
// the start of each, whatever place either descriptor was at; a descriptor
// that cannot be written tells why.
TEST(Descriptors, CopyAndWriteCarryEveryByte) {
    testsupport::TempFolder t;
    const fs::Folder f = fs::Folder::open(t.dir.path(), fs::Kind::Shared);
    QByteArray datos((1 << 20) + 4099, Qt::Uninitialized);
    for (qsizetype i = 0; i < datos.size(); ++i) datos[i] = char(i * 7 + i / 251);
    const int origen = f.createNew(fs::oneName("origen"), fs::Birth::privateFile());
    ASSERT_GE(origen, 0);
    ASSERT_TRUE(fs::writeAll(origen, datos.constData(), datos.size()));
    const int destino = f.createNew(fs::oneName("destino"), fs::Birth::privateFile());
    ASSERT_GE(destino, 0);
    ASSERT_EQ(::write(destino, "xy", 2), 2);
    EXPECT_TRUE(fs::copyContents(origen, destino));
    EXPECT_EQ(testsupport::readFile(t.path("destino")), datos);
    const int lectura = f.openExisting("destino", fs::Use::Read);
    ASSERT_GE(lectura, 0);
    EXPECT_FALSE(fs::copyContents(origen, lectura));
    EXPECT_EQ(errno, EBADF);
    EXPECT_FALSE(fs::writeAll(lectura, "z", 1));
    EXPECT_EQ(errno, EBADF);
    for (int fd : {origen, destino, lectura}) ::close(fd);
}

}  // namespace

namespace {

// An entry opened on a descriptor of its own, whatever its kind: a folder or
// a plain file is opened, a link or a pipe never.
TEST(Descriptors, AnEntryIsOpenedOnlyWhenItIsAFolderOrAPlainFile) {
    testsupport::TempFolder t;
    const bool pipes = fstest::pipesHere(t.dir.path());
    t.file("fichero", "x");
    QDir().mkpath(t.path("carpeta"));
    ASSERT_EQ(::symlink("fichero", QFile::encodeName(t.path("enlace")).constData()), 0);
    if (pipes) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(t.path("tubo")).constData(), 0600), 0);
    }
    const fs::Folder f = fs::Folder::open(t.dir.path(), fs::Kind::Shared);
    const struct {
        const char* name;
        int error;  // 0: opened
        bool folder;
    } cases[] = {{"fichero", 0, false}, {"carpeta", 0, true},  {"enlace", ELOOP, false},
                 {"tubo", EINVAL, false}, {"falta", ENOENT, false}, {"a/b", EINVAL, false}};
    for (const auto& c : cases) {
        if (!pipes && QLatin1String(c.name) == QLatin1String("tubo")) continue;
        errno = 0;
        const int fd = f.openExisting(QString::fromLatin1(c.name), fs::Use::Entry);
        EXPECT_EQ(fd >= 0, c.error == 0) << c.name;
        if (fd < 0) {
            EXPECT_EQ(errno, c.error) << c.name;
            continue;
        }
        struct stat st {};
        EXPECT_EQ(::fstat(fd, &st), 0);
        EXPECT_EQ(S_ISDIR(st.st_mode), c.folder) << c.name;
        ::close(fd);
    }
    EXPECT_EQ(fs::Folder().openExisting("fichero", fs::Use::Entry), -1);
    EXPECT_EQ(errno, EBADF);
}

}  // namespace

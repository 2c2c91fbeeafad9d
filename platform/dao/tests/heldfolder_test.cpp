// A database's folder is held by its connection: what a co-worker does to
// the names above it afterwards (the shared folder renamed away and a link
// to another's folder put at its name) never turns the engine's files
// (journal, lock file) to another folder. A database named through a folder
// the caller holds ("/proc/self/fd/N/name") is one like any other.
#include "daofixture.h"

#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/fs/sharedfolder.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray enc(const QString& p) { return QFile::encodeName(p); }

long long count(dao::Database& db, const QString& table) {
    return db.OpenRecordset("SELECT COUNT(*) FROM " + table, dao::dbOpenSnapshot)->value(0).toLongLong();
}

// Every name made or removed in a folder while it is watched.
class Watch {
public:
    explicit Watch(const QString& folder) {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0) ::inotify_add_watch(m_fd, enc(folder).constData(), IN_CREATE | IN_DELETE | IN_MODIFY | IN_OPEN);
    }
    ~Watch() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool valid() const { return m_fd >= 0; }
    QStringList seen() {
        QStringList names;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) return names;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                names << (e->len ? QString::fromLocal8Bit(e->name) : QStringLiteral("."));
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }

private:
    int m_fd = -1;
};

class HeldFolderTest : public DaoTest {
protected:
    // A group folder holding the shared folder and, beside it, another
    // user's own folder with its own database of the same name.
    void SetUp() override {
        outer = path("outer");
        inner = outer + "/inner";
        victim = path("victima");
        ASSERT_TRUE(QDir().mkpath(inner));
        ASSERT_TRUE(QDir().mkpath(victim));
        ASSERT_EQ(::chmod(enc(outer).constData(), 02770), 0);
        ASSERT_EQ(::chmod(enc(inner).constData(), 02770), 0);
        ASSERT_EQ(::chmod(enc(victim).constData(), 0700), 0);
        for (const QString& folder : {inner, victim}) {
            auto db = engine.CreateDatabase(folder + "/GQ130N14.MDB");
            db->Execute("CREATE TABLE T (A TEXT)");
            db->Execute("INSERT INTO T VALUES ('" + QFileInfo(folder).fileName() + "')");
        }
        victimBytes = testsupport::readFile(victim + "/GQ130N14.MDB");
    }
    // What the co-worker does: the shared folder renamed away, a link to the
    // victim's folder put at its name.
    void swap() {
        ASSERT_EQ(::rename(enc(inner).constData(), enc(outer + "/apartado").constData()), 0);
        ASSERT_EQ(::symlink(enc(victim).constData(), enc(inner).constData()), 0);
    }
    void write(dao::Database& db) {
        db.BeginTrans();
        db.Execute("INSERT INTO T VALUES ('escrita')");
        db.CommitTrans();
        db.Execute("INSERT INTO T VALUES ('otra')");
    }
    void expectVictimUntouched(Watch& watch) {
        EXPECT_EQ(watch.seen(), QStringList());
        EXPECT_EQ(testsupport::readFile(victim + "/GQ130N14.MDB"), victimBytes);
        EXPECT_EQ(QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  QStringList{"GQ130N14.MDB"});
    }

    QString outer, inner, victim;
    QByteArray victimBytes;
};

// The swap made while the database is open, or at the moment the engine
// opens its file after the lock file was taken: every write lands in the
// folder that was opened, its journal made and removed there, and nothing
// is made, removed or written in the victim's folder.
TEST_F(HeldFolderTest, TheSharedFolderSwappedUnderAnOpenDatabaseLeavesItsFilesInTheFolderHeld) {
    for (const bool atTheEnginesOpen : {false, true}) {
        SCOPED_TRACE(atTheEnginesOpen ? "swapped at the engine's open" : "swapped once open");
        if (atTheEnginesOpen) {
            QDir(path("outer")).removeRecursively();
            QDir(victim).removeRecursively();
            SetUp();
        }
        Watch watch(victim);
        ASSERT_TRUE(watch.valid());
        std::shared_ptr<dao::Database> db;
        bool swapped = false;
        if (atTheEnginesOpen) {
            fs::setStepHook([&](const char* step, const QString&) {
                if (!swapped && QByteArray(step) == "dao.open") {
                    swapped = true;
                    swap();
                }
            });
            db = engine.OpenDatabase(inner + "/GQ130N14.MDB");
            fs::setStepHook({});
            ASSERT_TRUE(swapped);
        } else {
            db = engine.OpenDatabase(inner + "/GQ130N14.MDB");
            swap();
        }
        write(*db);
        EXPECT_EQ(count(*db, "T"), 3);
        db->Close();
        expectVictimUntouched(watch);
        auto apartado = engine.OpenDatabase(outer + "/apartado/GQ130N14.MDB");
        EXPECT_EQ(count(*apartado, "T WHERE A IN ('escrita', 'otra')"), 2);
        apartado->Close();
        EXPECT_FALSE(QFileInfo::exists(outer + "/apartado/GQ130N14.ldb")) << "the last holder removed its lock file";
    }
}

// A database named through a folder the caller holds opens, writes and is
// snapshot as by its path, whatever becomes of the folder's name: the lock
// file is made in the folder held, and an error names the file by the path
// the caller gave.
TEST_F(HeldFolderTest, ADatabaseNamedThroughAHeldFolderIsOneLikeAnyOther) {
    const fs::Folder held = fs::Folder::open(inner, fs::Kind::Shared);
    ASSERT_TRUE(held.valid());
    const QString named = held.throughHandle("GQ130N14.MDB");
    Watch watch(victim);
    {
        auto db = engine.OpenDatabase(named);
        swap();
        struct stat lock {};
        EXPECT_EQ(::fstatat(held.fd(), "GQ130N14.ldb", &lock, AT_SYMLINK_NOFOLLOW), 0) << "the lock file is in the folder held";
        write(*db);
        EXPECT_EQ(count(*db, "T"), 3);
        EXPECT_EQ(db->Name(), named);
        auto second = engine.OpenDatabase(named, false, true);
        EXPECT_EQ(count(*second, "T"), 3);
    }
    engine.SnapshotDatabase(named, path("copia.MDB"));
    EXPECT_EQ(count(*engine.OpenDatabase(path("copia.MDB")), "T"), 3);
    try {
        engine.OpenDatabase(held.throughHandle("NINGUNA.MDB"));
        ADD_FAILURE() << "opened";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), dao::jet::FileNotFound);
        EXPECT_EQ(dao::errorFile(e), held.throughHandle("NINGUNA.MDB"));
    }
    expectVictimUntouched(watch);
}

// Whether others may write a folder reached through its handle is told from
// the handle: a link at the database's name is refused in a folder the group
// writes, naming it by the caller's path, and followed in the user's own.
TEST_F(HeldFolderTest, WhetherOthersWriteAHeldFolderIsToldFromItsHandle) {
    const QString own = path("propia");
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_EQ(::chmod(enc(own).constData(), 0700), 0);
    for (const QString& folder : {inner, own}) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(QFile::copy(victim + "/GQ130N14.MDB", folder + "/REAL.MDB"));
        ASSERT_EQ(::symlink("REAL.MDB", enc(folder + "/ENLACE.MDB").constData()), 0);
        const fs::Folder held = fs::Folder::open(folder, fs::Kind::Shared);
        ASSERT_TRUE(held.valid());
        const QString named = held.throughHandle("ENLACE.MDB");
        if (folder == own) {
            EXPECT_EQ(count(*engine.OpenDatabase(named), "T"), 1);
            continue;
        }
        try {
            engine.OpenDatabase(named);
            ADD_FAILURE() << "opened through a link";
        } catch (const vb::Error& e) {
            EXPECT_TRUE(dao::isNotProgramFile(e)) << e.description().toStdString();
            EXPECT_EQ(dao::notProgramFilePath(e), named);
        }
    }
}

}  // namespace

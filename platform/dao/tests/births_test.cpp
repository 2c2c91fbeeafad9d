// Opens of one database at once where the file system can make no file
// without a name (a network one): each open's lock file is born under a
// private name, and another open's tidy must never take it from its birth.
#include "daofixture.h"

#include "platform/dao/database.h"
#include "platform/dao/jeterror.h"
#include "platform/fs/sharedfolder.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

struct LacksScope {
    explicit LacksScope(unsigned l) : before(fs::lacks()) { fs::setLacks(l); }
    ~LacksScope() { fs::setLacks(before); }
    unsigned before;
};

}  // namespace

TEST_F(DaoTest, TwoThreadsOpeningOneDatabaseWithoutUnnamedFilesNeverFail) {
    makeDatabase().reset();
    const LacksScope lacks(fs::lacks() | fs::NoUnnamedFiles);
    constexpr int kOpens = 3000;
    std::atomic<int> failures{0};
    std::mutex firstLock;
    QString firstError;
    const auto opener = [&] {
        dao::DBEngine own;
        for (int i = 0; i < kOpens; ++i) {
            try {
                own.OpenDatabase(path()).reset();
            } catch (const vb::Error& e) {
                if (++failures == 1) {
                    const std::lock_guard<std::mutex> hold(firstLock);
                    firstError = QString::number(e.number()) + QStringLiteral(": ") + e.description();
                }
            }
        }
    };
    std::thread a(opener), b(opener);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0) << "first error " << firstError.toStdString();
    // Nothing of the births is left beside the database.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"DA130D14.MDB"});
}

// A co-worker that opens and closes the database in the moment an open's
// lock file has its name but is not yet held there (where locks keep to the
// name they were taken through, it takes itself for the last holder and
// removes the lock file): both opens are had, the first still holds the
// database, and nothing is left beside it once it is closed.
TEST_F(DaoTest, ACoWorkerMeetingALockFileInItsBirthTakesNothingFromIt) {
    makeDatabase().reset();
    const LacksScope lacks(fs::lacks() | fs::NoUnnamedFiles | fs::NoRenameNoReplace);
    dao::DBEngine coWorker;
    int met = 0;
    long coWorkerError = -1;
    fs::setStepHook([&](const char* step, const QString&) {
        if (QByteArray(step) != "create.linked" || met++ > 0) return;
        coWorkerError = errorOf([&] { coWorker.OpenDatabase(path()).reset(); });
    });
    std::shared_ptr<dao::Database> db;
    const long error = errorOf([&] { db = engine.OpenDatabase(path()); });
    fs::setStepHook({});
    EXPECT_EQ(error, 0);
    EXPECT_GE(met, 1);
    EXPECT_EQ(coWorkerError, 0);
    EXPECT_EQ(errorOf([&] { coWorker.OpenDatabase(path(), true).reset(); }), dao::jet::DatabaseInUse);
    db.reset();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"DA130D14.MDB"});
}

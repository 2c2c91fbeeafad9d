// Opens of one database at once where the file system can make no file
// without a name (a network one): each open's lock file is born under a
// private name, and another open's tidy must never take it from its birth.
#include "daofixture.h"

#include "platform/dao/database.h"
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

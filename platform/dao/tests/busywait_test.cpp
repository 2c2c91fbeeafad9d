#include "daofixture.h"

#include "platform/dao/busywait.h"
#include "platform/dao/database.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/recordset.h"

#include <QFile>

#include <sqlite3.h>

#include <vector>

namespace {

// Another process's write under way on the database: its own connection,
// BEGIN EXCLUSIVE, which keeps every reader out until it ends.
struct Hold {
    sqlite3* db = nullptr;
    explicit Hold(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    bool take() { return sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK; }
    void letGo() { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }
    ~Hold() { sqlite3_close(db); }
};

struct ScopedObserver {
    explicit ScopedObserver(dao::BusyObserver o) { dao::setBusyObserver(std::move(o)); }
    ~ScopedObserver() { dao::setBusyObserver(nullptr); }
};

// The number of the error a call raised, 0 when it raised none; its file in `file`.
template <typename F>
long failure(F&& call, QString* file = nullptr) {
    try {
        call();
        return 0;
    } catch (const vb::Error& e) {
        if (file) *file = dao::errorFile(e);
        return e.number();
    }
}

}  // namespace

// A statement that meets another process's write waits for it, telling the
// observer which database it waits for and how long it has waited and may;
// the observer's "no" ends the wait long before its time, as a wait that
// ran out ends it (3218 on a statement, 3356 on an open), and a hold that
// ends during the wait lets the statement through.
TEST_F(DaoTest, AWaitForAHeldDatabaseIsToldWithItsFileAndTheObserverMayEndIt) {
    makeDatabase()->Execute("INSERT INTO PERSONAS VALUES ('A', 'Ana')");
    dao::DBEngine patient;
    patient.setBusyTimeoutMs(60000);
    auto db = patient.OpenDatabase(path());
    Hold other(path());
    ASSERT_TRUE(other.take());

    std::vector<dao::BusyWait> told;
    struct Case {
        const char* what;
        std::function<void()> call;
        long error;
    };
    const Case cases[] = {
        {"a read", [&] { db->OpenRecordset("SELECT * FROM PERSONAS", dao::dbOpenSnapshot); }, dao::jet::LockedByOther},
        {"an open", [&] { patient.OpenDatabase(path()); }, dao::jet::DatabaseInUse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        ScopedObserver observer([&](const dao::BusyWait& w) {
            told.push_back(w);
            return w.waitedMs < 30;
        });
        QString file;
        EXPECT_EQ(failure(c.call, &file), c.error);
        EXPECT_EQ(file, path());
        ASSERT_GE(told.size(), 2u);
        EXPECT_EQ(told.front().waitedMs, 0);
        EXPECT_GE(told.back().waitedMs, 30);
        // Told no more once it said no: far from the minute it might have waited.
        EXPECT_LT(told.back().waitedMs, 30000);
        for (const dao::BusyWait& w : told) {
            EXPECT_EQ(w.file, path());
            EXPECT_EQ(w.limitMs, 60000);
        }
    }

    told.clear();
    ScopedObserver letGoMeanwhile([&](const dao::BusyWait& w) {
        if (told.empty()) other.letGo();
        told.push_back(w);
        return true;
    });
    EXPECT_EQ(failure([&] { db->OpenRecordset("SELECT * FROM PERSONAS", dao::dbOpenSnapshot); }), 0);
    EXPECT_EQ(told.size(), 1u);
}

#include "daofixture.h"

#include "platform/dao/busywait.h"
#include "platform/dao/database.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/recordset.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <sqlite3.h>

#include <optional>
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

// One thing the user asked for that reads twice (two databases the same
// process writes to, each held by another): its waits are one. Stopped once,
// the second read fails at once without being told, as stopped, with what the
// operation said a stop leaves undone; out of time once, the second fails at
// once as out of time; without an operation each read waits its own time.
TEST_F(DaoTest, TheWaitsOfOneOperationAreOneWaitThatOneStopOrItsTimeEnds) {
    makeDatabase()->Execute("INSERT INTO PERSONAS VALUES ('A', 'Ana')");
    const QString second = path(QStringLiteral("DA130D15.MDB"));
    engine.CreateDatabase(second)->ExecuteScript(QStringLiteral("CREATE TABLE T (A TEXT);"));
    dao::DBEngine patient;
    patient.setBusyTimeoutMs(400);
    auto first = patient.OpenDatabase(path());
    auto other = patient.OpenDatabase(second);
    Hold holdFirst(path());
    Hold holdSecond(second);
    ASSERT_TRUE(holdFirst.take());
    ASSERT_TRUE(holdSecond.take());

    struct Outcome {
        long error = 0;
        bool stopped = false;
        QString undone;
        QString file;
    };
    const auto read = [](const std::shared_ptr<dao::Database>& db, const QString& table) {
        Outcome o;
        try {
            db->OpenRecordset(QStringLiteral("SELECT * FROM ") + table, dao::dbOpenSnapshot);
        } catch (const vb::Error& e) {
            o = {e.number(), dao::isWaitStopped(e), dao::waitStoppedUndone(e), dao::errorFile(e)};
        }
        return o;
    };
    struct Case {
        const char* what;
        bool operation;
        int stopAtMs;  // the observer's "no" from this time on; past the limit: never
        bool stopped;
        size_t secondWaitsTold;
    };
    for (const Case& c : {Case{"stopped", true, 100, true, 0}, Case{"out of time", true, 100000, false, 0},
                          Case{"no operation", false, 100000, false, 1}}) {
        SCOPED_TRACE(c.what);
        std::vector<dao::BusyWait> told;
        ScopedObserver observer([&](const dao::BusyWait& w) {
            told.push_back(w);
            return w.waitedMs < c.stopAtMs;
        });
        std::optional<dao::WaitOperation> operation;
        if (c.operation) operation.emplace(QStringLiteral("Nada se ha leído."));
        const Outcome one = read(first, QStringLiteral("PERSONAS"));
        const size_t toldFirst = told.size();
        const Outcome two = read(other, QStringLiteral("T"));
        EXPECT_EQ(one.error, dao::jet::LockedByOther);
        EXPECT_EQ(two.error, dao::jet::LockedByOther);
        EXPECT_EQ(one.file, path());
        EXPECT_EQ(two.file, second);
        EXPECT_EQ(one.stopped, c.stopped);
        EXPECT_EQ(two.stopped, c.stopped);
        EXPECT_EQ(one.undone, c.stopped ? QStringLiteral("Nada se ha leído.") : QString());
        EXPECT_EQ(two.undone, one.undone);
        ASSERT_GE(toldFirst, 1u);
        const std::vector<dao::BusyWait> secondTold(told.begin() + long(toldFirst), told.end());
        EXPECT_EQ(secondTold.empty() ? 0u : 1u, c.secondWaitsTold);
        if (!secondTold.empty()) { EXPECT_EQ(secondTold.front().waitedMs, 0); }
        if (operation) {
            EXPECT_TRUE(operation->gaveUp());
            EXPECT_EQ(operation->stopped(), c.stopped);
        }
        for (const dao::BusyWait& w : told) EXPECT_EQ(w.limitMs, 400);
    }
}

// The waits of an operation that goes on add up: a second read that waits is
// told from where the first left off, against the operation's one limit.
TEST_F(DaoTest, AnOperationsSecondWaitIsToldFromWhereItsFirstLeftOff) {
    makeDatabase()->Execute("INSERT INTO PERSONAS VALUES ('A', 'Ana')");
    dao::DBEngine patient;
    patient.setBusyTimeoutMs(60000);
    auto db = patient.OpenDatabase(path());
    Hold other(path());
    std::vector<dao::BusyWait> told;
    ScopedObserver letGoAfterAWhile([&](const dao::BusyWait& w) {
        told.push_back(w);
        if (told.size() == 5) other.letGo();
        return true;
    });
    const dao::WaitOperation operation;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(other.take());
        told.clear();
        db->OpenRecordset(QStringLiteral("SELECT * FROM PERSONAS"), dao::dbOpenSnapshot);
        ASSERT_GE(told.size(), 5u);
        for (size_t k = 1; k < told.size(); ++k) EXPECT_GE(told[k].waitedMs, told[k - 1].waitedMs);
        if (i == 1) { EXPECT_GT(told.front().waitedMs, 0); }
    }
    EXPECT_FALSE(operation.gaveUp());
}

// A wait begun from within another connection's wait (its observer reads
// another database, held too, that waits a short while) has its own start:
// the first wait's time never goes back.
TEST_F(DaoTest, EachConnectionsWaitKeepsItsOwnStart) {
    makeDatabase()->Execute("INSERT INTO PERSONAS VALUES ('A', 'Ana')");
    const QString second = path(QStringLiteral("DA130D15.MDB"));
    engine.CreateDatabase(second)->ExecuteScript(QStringLiteral("CREATE TABLE T (A TEXT);"));
    dao::DBEngine patient;
    patient.setBusyTimeoutMs(60000);
    dao::DBEngine quick;
    quick.setBusyTimeoutMs(100);
    auto first = patient.OpenDatabase(path());
    auto other = quick.OpenDatabase(second);
    Hold holdFirst(path());
    Hold holdSecond(second);
    ASSERT_TRUE(holdFirst.take());
    ASSERT_TRUE(holdSecond.take());
    std::vector<int> firstTold;
    bool inside = false;
    ScopedObserver observer([&](const dao::BusyWait& w) {
        if (w.file != path()) return true;
        firstTold.push_back(w.waitedMs);
        if (w.waitedMs >= 300 && !inside) {
            inside = true;
            EXPECT_EQ(failure([&] { other->Execute(QStringLiteral("INSERT INTO T VALUES ('x')")); }),
                      dao::jet::LockedByOther);
        }
        return w.waitedMs < 600;
    });
    EXPECT_EQ(failure([&] { first->Execute(QStringLiteral("INSERT INTO PERSONAS VALUES ('B', 'Bea')")); }),
              dao::jet::LockedByOther);
    ASSERT_TRUE(inside);
    for (size_t k = 1; k < firstTold.size(); ++k) EXPECT_GE(firstTold[k], firstTold[k - 1]);

}

// Whatever the observer runs while it is told of a wait may not use the
// connection that waits: a statement of its own there fails as held at once,
// without entering the engine in the middle of the one that waits (no wait
// of it is told); another connection may be used.
TEST_F(DaoTest, TheObserverCannotRunAStatementOnTheConnectionThatWaits) {
    makeDatabase()->Execute("INSERT INTO PERSONAS VALUES ('A', 'Ana')");
    dao::DBEngine patient;
    patient.setBusyTimeoutMs(60000);
    auto db = patient.OpenDatabase(path());
    Hold other(path());
    ASSERT_TRUE(other.take());
    int told = 0;
    long nested = -1;
    ScopedObserver observer([&](const dao::BusyWait&) {
        ++told;
        if (told == 3) {
            const int before = told;
            nested = failure([&] { db->Execute(QStringLiteral("UPDATE PERSONAS SET NOMBRE = 'Eva'")); });
            EXPECT_EQ(told, before);
            other.letGo();
        }
        return true;
    });
    EXPECT_EQ(failure([&] { db->Execute(QStringLiteral("UPDATE PERSONAS SET NOMBRE = 'Bea'")); }), 0);
    EXPECT_EQ(nested, dao::jet::LockedByOther);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT NOMBRE FROM PERSONAS"), dao::dbOpenSnapshot);
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("Bea"));
}

// Work that an event loop entered within an operation runs (a box the
// operation shows after its stop) is none of the operation's: its wait is
// told and waited for, not failed at once as the stopped one.
TEST_F(DaoTest, AnEventLoopEnteredWithinAStoppedOperationWaitsAfresh) {
    makeDatabase()->Execute("INSERT INTO PERSONAS VALUES ('A', 'Ana')");
    dao::DBEngine patient;
    patient.setBusyTimeoutMs(60000);
    auto db = patient.OpenDatabase(path());
    Hold other(path());
    ASSERT_TRUE(other.take());
    int told = 0;
    ScopedObserver observer([&](const dao::BusyWait& w) {
        ++told;
        return w.waitedMs < 30;
    });
    const auto read = [&] { db->OpenRecordset(QStringLiteral("SELECT * FROM PERSONAS"), dao::dbOpenSnapshot); };
    const dao::WaitOperation operation;
    EXPECT_EQ(failure(read), dao::jet::LockedByOther);
    ASSERT_TRUE(operation.stopped());
    told = 0;
    EXPECT_EQ(failure(read), dao::jet::LockedByOther);
    EXPECT_EQ(told, 0);
    QEventLoop box;
    long inBox = 0;
    QTimer::singleShot(0, &box, [&] {
        inBox = failure(read);
        box.quit();
    });
    box.exec();
    EXPECT_EQ(inBox, dao::jet::LockedByOther);
    EXPECT_GE(told, 2);
}

// What the observer's event loop runs meanwhile (a call posted before the
// wait) cannot close the connection that waits, whose statement is still
// inside the engine: the database's Close is refused as a statement of it is
// and the database stays open; its destruction there (the last hold on the
// Database let go, a statement of its own waiting or one of the Database
// itself) closes the connection only once the wait is over, at the next turn
// of the event loop. Either way the statement that waited ends as it would
// have, and nothing crashes; a script whose Database is let go so runs on
// its connection to its end.
TEST_F(DaoTest, NothingRunDuringAWaitClosesTheConnectionThatWaits) {
    makeDatabase()->Execute("INSERT INTO PERSONAS VALUES ('A', 'Ana')");
    struct Case {
        const char* what;
        bool destroy;       // the posted call lets the Database go instead of closing it
        enum { Statement, Execute, Script } waiting;  // whose wait: a prepared statement's, the Database's own
        long closeError;
    };
    const Case cases[] = {
        {"Close, a statement waiting", false, Case::Statement, dao::jet::LockedByOther},
        {"Close, the Database's own statement waiting", false, Case::Execute, dao::jet::LockedByOther},
        {"the destruction, a statement waiting", true, Case::Statement, 0},
        {"the destruction, the Database's own statement waiting", true, Case::Execute, 0},
        {"the destruction, the Database's own script waiting", true, Case::Script, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dao::DBEngine patient;
        patient.setBusyTimeoutMs(60000);
        std::shared_ptr<dao::Database> db = patient.OpenDatabase(path());
        dao::Database* const database = db.get();
        auto statement = db->Prepare(QStringLiteral("UPDATE PERSONAS SET NOMBRE = ?"));
        statement->Bind(1, QStringLiteral("Bea"));
        std::optional<Hold> other(std::in_place, path());
        ASSERT_TRUE(other->take());
        long closed = -1;
        bool posted = false;
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            posted = true;
            closed = failure([&] {
                if (c.destroy) db.reset();
                else db->Close();
            });
        });
        int told = 0;
        ScopedObserver observer([&](const dao::BusyWait&) {
            QCoreApplication::processEvents();
            if (++told == 3) other->letGo();
            return true;
        });
        EXPECT_EQ(failure([&] {
                      if (c.waiting == Case::Statement) statement->Execute();
                      else if (c.waiting == Case::Execute)
                          database->Execute(QStringLiteral("UPDATE PERSONAS SET NOMBRE = 'Bea'"));
                      else
                          database->ExecuteScript(QStringLiteral("UPDATE PERSONAS SET NOMBRE = 'Eva';"
                                                                 "UPDATE PERSONAS SET NOMBRE = 'Bea';"));
                  }),
                  0);
        ASSERT_TRUE(posted);
        EXPECT_EQ(closed, c.closeError);
        other.reset();
        if (db) {
            EXPECT_TRUE(db->isOpen());
            EXPECT_EQ(failure([&] { db->Close(); }), 0);
        } else {
            // Closed at the event loop's next turn: what held the
            // connection stops working, and another open may have the
            // database to itself.
            QCoreApplication::processEvents();
            EXPECT_EQ(failure([&] {
                          statement->Bind(1, QStringLiteral("Eva"));
                          statement->Execute();
                      }),
                      dao::jet::ObjectClosed);
        }
        statement.reset();
        dao::DBEngine alone;
        std::shared_ptr<dao::Database> after;
        ASSERT_EQ(failure([&] { after = alone.OpenDatabase(path(), true); }), 0);
        EXPECT_EQ(after->OpenRecordset(QStringLiteral("SELECT NOMBRE FROM PERSONAS"), dao::dbOpenSnapshot)->value(0),
                  QStringLiteral("Bea"));
        after->Execute(QStringLiteral("UPDATE PERSONAS SET NOMBRE = 'Ana'"));
    }
}

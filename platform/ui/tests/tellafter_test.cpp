// Telling after a transaction: while this process holds a database's write
// transaction, a box that only informs waits; whoever ends the transaction
// shows what waited, in order, once the lock is let go.
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/transactions.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

class TellAfter : public ::testing::Test {
protected:
    void SetUp() override {
        dao::DBEngine().CreateDatabase(folder.path("a.mdb"))->Execute("CREATE TABLE T (N INTEGER)");
        dao::DBEngine().CreateDatabase(folder.path("b.mdb"))->Close();
        a = dao::DBEngine().OpenDatabase(folder.path("a.mdb"));
        b = dao::DBEngine().OpenDatabase(folder.path("b.mdb"));
    }
    QStringList titles() const { return testsupport::titles(h); }

    testsupport::TempFolder folder;
    std::shared_ptr<dao::Database> a, b;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
};

// Every road that ends a transaction tells, once: its holder's commit or
// rollback, the close of its database, the database object destroyed with the
// transaction open, and the engine's own rollback on a failure (a full disk),
// told as the engine lets go, before the holder's rollback.
TEST_F(TellAfter, BoxesAskedInsideATransactionAreShownInOrderOnceByWhateverRoadEndsIt) {
    struct Case {
        const char* name;
        std::function<void(std::shared_ptr<dao::Database>&)> end;
    };
    const Case cases[] = {
        {"commit", [](std::shared_ptr<dao::Database>& d) { d->CommitTrans(); }},
        {"rollback", [](std::shared_ptr<dao::Database>& d) { d->Rollback(); }},
        {"close", [](std::shared_ptr<dao::Database>& d) { d->Close(); }},
        {"destruction", [](std::shared_ptr<dao::Database>& d) { d.reset(); }},
        {"the engine's own rollback",
         [this](std::shared_ptr<dao::Database>& d) {
             d->Execute("PRAGMA max_page_count = 1");
             EXPECT_EQ(testsupport::errorOf([&] { d->Execute("INSERT INTO T VALUES (zeroblob(100000))"); }),
                       dao::jet::DiskFull);
             // Nobody waits any more: told before the holder learns of it.
             EXPECT_EQ(titles(), (QStringList{"One", "Two"}));
             d->Rollback();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.clear();
        a = dao::DBEngine().OpenDatabase(folder.path("a.mdb"));
        h.answerMessage(ui::Answer::OK, "first").answerMessage(ui::Answer::OK, "second");
        a->BeginTrans();
        a->Execute("INSERT INTO T VALUES (1)");
        EXPECT_EQ(ui::msgBox("first", ui::Icon::Information, ui::Buttons::OK, "One"), ui::Answer::OK);
        ui::msgBox("second", ui::Icon::Information, ui::Buttons::OK, "Two");
        EXPECT_TRUE(h.messages().empty()) << "a box was shown while the write lock was held";
        EXPECT_EQ(ui::keptCount(), 2);
        c.end(a);
        EXPECT_EQ(titles(), (QStringList{"One", "Two"}));
        EXPECT_EQ(h.heldAtMessages(), (std::vector<QString>{QString(), QString()}));
        EXPECT_EQ(ui::keptCount(), 0);
        EXPECT_EQ(dao::openWriteTransactions(), 0);
        // Nothing is told twice: the next box is shown alone.
        h.answerMessage(ui::Answer::OK, "after");
        ui::msgBox("after", ui::Icon::Information, ui::Buttons::OK, "After");
        EXPECT_EQ(titles(), (QStringList{"One", "Two", "After"}));
    }
}

TEST_F(TellAfter, TheLastTransactionToEndTellsAndAQuestionIsNotKept) {
    h.answerMessage(ui::Answer::OK, "kept");
    a->BeginTrans();
    b->BeginTrans();
    ui::msgBox("kept", ui::Icon::Information, ui::Buttons::OK, "Kept");
    b->CommitTrans();
    EXPECT_TRUE(h.messages().empty()) << "told while another transaction still held its lock";
    a->Rollback();
    EXPECT_EQ(titles(), QStringList{"Kept"});

    // A question cannot wait for an answer later: it is asked at once, and the
    // tests' dialog layer reports the transaction its caller should have ended.
    h.clear();
    QStringList reported;
    ui::ScriptedHandler::setFailureHook([&](const QString& w) { reported << w; });
    h.answerMessage(ui::Answer::Yes);
    a->BeginTrans();
    const ui::Answer answer = ui::msgBox("¿Seguir?", ui::Icon::Question, ui::Buttons::YesNo, "Question");
    a->Rollback();
    ui::ScriptedHandler::setFailureHook([](const QString& w) { ADD_FAILURE() << w.toStdString(); });
    EXPECT_EQ(answer, ui::Answer::Yes);
    EXPECT_EQ(titles(), QStringList{"Question"});
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.at(0).contains("write transaction")) << reported.at(0).toStdString();
}

TEST_F(TellAfter, AReadOnlyDatabaseHoldsNothingBack) {
    auto lectura = dao::DBEngine().OpenDatabase(folder.path("a.mdb"), false, true);
    lectura->BeginTrans();
    h.answerMessage(ui::Answer::OK);
    ui::msgBox("now", ui::Icon::Information, ui::Buttons::OK, "Now");
    EXPECT_EQ(titles(), QStringList{"Now"});
    lectura->Rollback();
}

}  // namespace

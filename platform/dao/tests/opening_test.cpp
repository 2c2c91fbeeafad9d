#include "daofixture.h"

#include "platform/dao/database.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include <sqlite3.h>

namespace {

// The NIFs of every row, or the error's number as text.
QString rows(dao::Database& db, const QString& source) {
    try {
        auto rs = db.OpenRecordset(source, dao::dbOpenSnapshot);
        QStringList values;
        for (; !rs->Eof(); rs->MoveNext()) values << rs->value(0).toString();
        return values.join(u',');
    } catch (const vb::Error& e) {
        return QStringLiteral("error %1").arg(e.number());
    }
}

// A table or view named alone (with blanks or brackets around it) opens as
// all of its rows; any other text runs as written, keywords alone included.
TEST_F(DaoTest, ANameAloneOpensItsRowsAndAStatementRunsAsWritten) {
    auto db = makeDatabase();
    db->Execute("INSERT INTO PERSONAS VALUES ('A', 'Ana'), ('B', 'Íñigo')");
    db->Execute("INSERT INTO DECLARANTES (NIF, NOMBRE) VALUES ('B', 'Íñigo')");
    db->Execute("INSERT INTO [DECLARACION 130] (NIF, PERIODO, IMPORTE) VALUES ('A', '1T', 10.5)");
    struct Case {
        const char* source;
        const char* same;  // the statement it stands for, or the error it must give
    };
    const Case cases[] = {
        {"PERSONAS", "SELECT * FROM PERSONAS"},
        {"  personas\t\r\n", "SELECT * FROM PERSONAS"},
        {"[DECLARACION 130]", "SELECT * FROM [DECLARACION 130]"},
        {" \t[DECLARACION 130]  ", "SELECT * FROM [DECLARACION 130]"},
        {"RESUMEN", "SELECT * FROM RESUMEN"},
        {"DECLARANTES ", "SELECT * FROM DECLARANTES"},
        {"SELECT NIF FROM PERSONAS ORDER BY NIF DESC", "SELECT NIF FROM PERSONAS ORDER BY NIF DESC"},
        {"  select NIF from personas", "SELECT NIF FROM PERSONAS"},
        {"SELECT\tNIF\nFROM\rPERSONAS", "SELECT NIF FROM PERSONAS"},
        {"WITH X AS (SELECT 'Z' AS NIF) SELECT NIF FROM X", "SELECT 'Z'"},
        {"VALUES ('V')", "SELECT 'V'"},
        {"SELECT", "error 3000"},
        {"select ", "error 3000"},
        {"NINGUNA", "error 3078"},
        {"PERSONAS DECLARANTES", "error 3075"},
        {"[PERSONAS] X", "error 3075"},
    };
    for (const Case& c : cases) {
        const QString same = QString::fromUtf8(c.same);
        const QString expected = same.startsWith(QStringLiteral("error")) ? same : rows(*db, same);
        EXPECT_EQ(rows(*db, QString::fromUtf8(c.source)), expected) << c.source;
    }
}

}  // namespace

// A database another process keeps locked past the wait while it is being
// opened is in use (3356), as one whose lock file is held, never "not a
// database"; a failure of a connection names its database.
TEST_F(DaoTest, ADatabaseLockedElsewhereWhileOpeningIsInUseAndErrorsNameTheirFile) {
    makeDatabase()->Close();
    sqlite3* fuera = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &fuera, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(fuera, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    dao::DBEngine impaciente;
    impaciente.setBusyTimeoutMs(0);
    for (const bool soloLectura : {false, true}) {
        SCOPED_TRACE(soloLectura ? "read-only" : "read-write");
        try {
            impaciente.OpenDatabase(path(), false, soloLectura);
            ADD_FAILURE() << "opened";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), dao::jet::DatabaseInUse);
            EXPECT_EQ(dao::errorFile(e), path());
        }
    }
    sqlite3_exec(fuera, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(fuera);

    auto db = impaciente.OpenDatabase(path(), false, true);
    try {
        db->Execute("DELETE FROM PERSONAS");
        ADD_FAILURE() << "written";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), dao::jet::ReadOnlyDatabase);
        EXPECT_EQ(dao::errorFile(e), path());
    }
    db->Close();
}

// A database's path is walked as the system walks it: a ".." after a link
// leads above the link's target, and the engine's files (the database, its
// lock file, a snapshot's target) are those the kernel finds there, never
// those of the path cleaned as text.
TEST_F(DaoTest, APathWithALinkAndTwoDotsLeadsWhereTheSystemLeads) {
    ASSERT_TRUE(QDir().mkpath(path("otra/sub")));
    ASSERT_EQ(::symlink(QFile::encodeName(path("otra/sub")).constData(), QFile::encodeName(path("enlace")).constData()), 0);
    engine.CreateDatabase(path("otra/DA130D14.MDB"))->ExecuteScript("CREATE TABLE ALLI (N INTEGER);");
    engine.CreateDatabase(path("DA130D14.MDB"))->ExecuteScript("CREATE TABLE AQUI (N INTEGER);");
    const QString porEnlace = path("enlace/../DA130D14.MDB");
    {
        auto db = engine.OpenDatabase(porEnlace);
        EXPECT_TRUE(QFileInfo::exists(path("otra/DA130D14.ldb")));
        EXPECT_FALSE(QFileInfo::exists(path("DA130D14.ldb")));
        EXPECT_NO_THROW(db->Execute("INSERT INTO ALLI VALUES (1)"));
        EXPECT_NE(errorOf([&] { db->Execute("INSERT INTO AQUI VALUES (1)"); }), 0);
        db->Close();
    }
    engine.SnapshotDatabase(path("DA130D14.MDB"), path("enlace/../copia.MDB"));
    EXPECT_TRUE(QFileInfo::exists(path("otra/copia.MDB")));
    EXPECT_FALSE(QFileInfo::exists(path("copia.MDB")));
}

// The programs' own folder is only read, whatever its mode (here one the
// account may write): a database there opened read-only makes no lock file
// beside it and reads as any other; one already there (another reader's) is
// shared, and stays its holder's. Elsewhere a reader takes part as before.
TEST_F(DaoTest, AReaderInTheProgramsFolderMakesNothingThere) {
    makeDatabase()->Execute("INSERT INTO PERSONAS VALUES ('A', 'Ana')");
    const QString ldb = dao::DBEngine::lockFilePath(path());
    const struct Reset {
        ~Reset() { dao::setProgramFolder(QString()); }
    } reset;
    {
        auto elsewhere = engine.OpenDatabase(path(), false, true);
        EXPECT_TRUE(QFileInfo::exists(ldb)) << "a reader elsewhere takes part";
    }
    dao::setProgramFolder(dir.path());
    {
        auto reader = engine.OpenDatabase(path(), false, true);
        EXPECT_FALSE(QFileInfo::exists(ldb));
        EXPECT_EQ(reader->OpenRecordset("SELECT NOMBRE FROM PERSONAS", dao::dbOpenSnapshot)->value(0).toString(), "Ana");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"DA130D14.MDB"});
    }
    {
        // A writer's lock file there is shared, and left to it.
        auto writer = engine.OpenDatabase(path());
        ASSERT_TRUE(QFileInfo::exists(ldb));
        auto reader = engine.OpenDatabase(path(), false, true);
        EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path(), true); }), dao::jet::DatabaseInUse);
        reader.reset();
        EXPECT_TRUE(QFileInfo::exists(ldb));
    }
    EXPECT_FALSE(QFileInfo::exists(ldb));
}

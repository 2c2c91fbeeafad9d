// The databases of the program folder, as the build made them from data/.
#include "daofixture.h"

#include "platform/dao/textcollation.h"

// Reads the database from the program folder, so the build must have produced it before this test
// runs.
TEST_F(DaoTest, BuildMadeTheDefinitionsDatabase) {
    auto db = engine.OpenDatabase(QStringLiteral(GQ_PROGRAM_DIR "/DU130R14.MDB"), false, true);
    for (const char* table : {"MAESTRO_OBJETOS", "LISTA_PERIODOS", "LISTA_MESES"})
        EXPECT_TRUE(db->hasTableDef(table)) << table;
    auto months = db->OpenRecordset("SELECT CODIGO FROM LISTA_MESES ORDER BY CODIGO", dao::dbOpenSnapshot);
    EXPECT_EQ(months->RecordCount(), 12);
    // The shipped text columns compare without regard to case.
    auto march = db->OpenRecordset("SELECT CODIGO FROM LISTA_MESES WHERE TXT_CAS = 'MARZO'", dao::dbOpenSnapshot);
    // Stops the test when the count is wrong, because value(0) needs a current record and an empty
    // recordset has none.
    ASSERT_EQ(march->RecordCount(), 1);
    EXPECT_EQ(march->value(0).toString(), "03");
}

// Each pair gives a statement and the text expected back. The collation goes after the column's
// other constraints (E gets it after NOT NULL) and before a trailing comment. A column with its
// own COLLATE, or with no type such as D, stays as written, and so do views, CREATE TABLE AS and
// SQL quoted inside a string.
TEST(TextCollation, TextColumnsOfNewTablesIgnoreCase) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"CREATE TABLE [A B] ([C D] TEXT, E VARCHAR(10) NOT NULL, F INTEGER, G TEXT COLLATE BINARY, "
         "PRIMARY KEY ([C D]))",
         "CREATE TABLE [A B] ([C D] TEXT COLLATE NOCASE, E VARCHAR(10) NOT NULL COLLATE NOCASE, F INTEGER, "
         "G TEXT COLLATE BINARY, PRIMARY KEY ([C D]))"},
        {"-- the list\ncreate table T (A text -- a, b\n, \"B C\" memo DEFAULT 'x,y', D)",
         "-- the list\ncreate table T (A text COLLATE NOCASE -- a, b\n, \"B C\" memo DEFAULT 'x,y' COLLATE NOCASE, D)"},
        {"ALTER TABLE T ADD COLUMN X CHAR(3)", "ALTER TABLE T ADD COLUMN X CHAR(3) COLLATE NOCASE"},
        {"CREATE VIEW V AS SELECT 'TEXT' AS T", "CREATE VIEW V AS SELECT 'TEXT' AS T"},
        {"INSERT INTO T VALUES ('CREATE TABLE X (A TEXT)')", "INSERT INTO T VALUES ('CREATE TABLE X (A TEXT)')"},
        {"CREATE TABLE C AS SELECT * FROM T", "CREATE TABLE C AS SELECT * FROM T"},
    };
    for (const auto& c : cases) EXPECT_EQ(dao::withTextCollation(c.in), QString(c.out)) << c.in;
}

TEST_F(DaoTest, TablesMadeThroughTheLayerCompareTextWithoutCase) {
    auto db = makeDatabase();
    db->Execute("INSERT INTO PERSONAS VALUES ('abc', 'Nombre')");
    // The query names no collation, so SQLite uses that of each column: 'abc' meets 'ABC' and
    // 'Nombre' meets 'nombre' only if both columns ignore case.
    auto rs = db->OpenRecordset("SELECT NIF FROM PERSONAS WHERE NIF = 'ABC' AND NOMBRE = 'nombre'");
    EXPECT_EQ(rs->RecordCount(), 1);
}

/*
 * Checks how import marks are kept in the table MARCAS_IMPORTACION and exported to a text file.
 * Marks go in and out through clsGestorMarImpGQ, and the tests compare the table's sorted contents
 * after each step. Rows that the class itself would refuse or normalise are inserted directly with
 * SQL, to see how it copes with what others stored. The exported file is found again through a
 * path recorded in a parameters file, which is how the reader class clsGestorMarImpMI gets to it.
 */
#include "libs/import/clsGestorMarImpGQ.h"
#include "libs/tools/clsGestorMarImpMI.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/variant.h"

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;

// Each test starts with an empty database in which booComprobarBD has created the table. No
// answers are scripted there, because creating a table that does not exist must not ask anything.
class MarcasTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = dao::DBEngine().CreateDatabase(dir.path(QStringLiteral("DA.MDB")));
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        ASSERT_TRUE(marcas.booComprobarBD(*db));
        EXPECT_TRUE(h.messages().empty());
    }
    QStringList filas() {
        QStringList out;
        auto rs = db->OpenRecordset(QStringLiteral("SELECT IDENTIFICADOR FROM MARCAS_IMPORTACION ORDER BY 1"));
        for (; !rs->Eof(); rs->MoveNext()) out << rs->value(0).toString();
        return out;
    }
    // Bypasses booMarcar, so the value is stored as given: null, blank, in lower case or with line
    // breaks.
    void insertar(const QVariant& v) {
        db->Execute(QStringLiteral("INSERT INTO MARCAS_IMPORTACION (IDENTIFICADOR) VALUES (?)"), {v});
    }

    // Members are destroyed in reverse order, so the database handle goes before the folder that
    // holds its file.
    testsupport::TempFolder dir;
    std::shared_ptr<dao::Database> db;
    clsGestorMarImpGQ marcas;
};

TEST_F(MarcasTest, BlankIdentifiersRunNothingAndAreNeverMarked) {
    // Marking or unmarking a blank identifier counts as success, although nothing is stored. The
    // unmarking is tried with the prefix flag set, since an empty prefix would match every mark.
    for (const char* id : {"", "   "}) {
        EXPECT_TRUE(marcas.booMarcar(QString::fromLatin1(id), *db));
        EXPECT_TRUE(marcas.booDesMarcar(QString::fromLatin1(id), *db, true));
        EXPECT_FALSE(marcas.booMarcado(QString::fromLatin1(id), *db));
    }
    EXPECT_TRUE(filas().isEmpty());
}

TEST_F(MarcasTest, AnIdentifierIsStoredOnceUpperCasedAndTrimmed) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(marcas.booMarcar(QStringLiteral("  abc "), *db));
    EXPECT_EQ(filas(), QStringList({"ABC"}));
    EXPECT_TRUE(marcas.booMarcado(QStringLiteral("Abc"), *db));
    // "AB" only begins the stored "ABC"; a mark is matched whole.
    EXPECT_FALSE(marcas.booMarcado(QStringLiteral("AB"), *db));
    // Copies another writer left behind are folded into one.
    insertar(QStringLiteral("ABC"));
    ASSERT_TRUE(marcas.booMarcar(QStringLiteral("abc"), *db));
    EXPECT_EQ(filas(), QStringList({"ABC"}));
}

// Wildcards of SQL's LIKE have to count as plain characters. As a pattern, "A_C" would also take
// ABC and AXC, but only A_C goes; "A%" would take all that begin with A, but nothing goes and the
// call still succeeds. XABC survives the prefix "abc" because it merely contains it. The expected
// lists have A_C before ABC, as the engine sorts them, and not by character code, where "_" comes
// after "B".
TEST_F(MarcasTest, UnmarkingTakesTheIdentifierOrEveryMarkBeginningWithItLiterally) {
    struct Caso {
        const char* quitar;
        bool prefijo;
        QStringList quedan;
    } casos[] = {
        {"abc", false, {"A_C", "ABC1", "ABCD", "AXC", "XABC"}},
        {"abc", true, {"A_C", "AXC", "XABC"}},
        {"A_C", true, {"ABC", "ABC1", "ABCD", "AXC", "XABC"}},
        {"A%", true, {"A_C", "ABC", "ABC1", "ABCD", "AXC", "XABC"}},
    };
    for (const Caso& c : casos) {
        db->Execute(QStringLiteral("DELETE FROM MARCAS_IMPORTACION"));
        for (const char* id : {"ABC", "ABC1", "ABCD", "XABC", "A_C", "AXC"}) insertar(QString::fromLatin1(id));
        EXPECT_TRUE(marcas.booDesMarcar(QString::fromLatin1(c.quitar), *db, c.prefijo));
        EXPECT_EQ(filas(), c.quedan) << c.quitar << " " << c.prefijo;
    }
}

// Fifty characters is the longest identifier accepted. The 51st is not cut off, which would turn
// the text into the mark already stored, and the refusal must not leave a transaction open on the
// shared database.
TEST_F(MarcasTest, AnIdentifierOverFiftyCharactersIsRefusedAndAnEarlierMarkStays) {
    const QString cincuenta(50, QLatin1Char('A'));
    EXPECT_TRUE(marcas.booMarcar(cincuenta, *db));
    EXPECT_FALSE(marcas.booMarcar(cincuenta + QLatin1Char('B'), *db));
    EXPECT_EQ(filas(), QStringList({cincuenta}));
    EXPECT_FALSE(db->inTransaction());
}

// Uses no fixture, because the fixture's set-up would already have created the table that this
// test needs to be absent or wrong.
TEST(MarcasComprobarBD, TheTableIsCheckedCreatedOrReplacedOnlyWithConsent) {
    testsupport::TempFolder dir;
    auto db = dao::DBEngine().CreateDatabase(dir.path(QStringLiteral("DA.MDB")));
    clsGestorMarImpGQ marcas;
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // A column named in lower case is the column.
    db->Execute(QStringLiteral("CREATE TABLE marcas_importacion (identificador TEXT, OTRA TEXT)"));
    db->Execute(QStringLiteral("INSERT INTO marcas_importacion VALUES ('X', 'Y')"));
    // No answer is queued yet: a table that has the identifier column is accepted without a
    // question, extra columns and all.
    EXPECT_TRUE(marcas.booComprobarBD(*db));
    db->Execute(QStringLiteral("DROP TABLE marcas_importacion"));

    db->Execute(QStringLiteral("CREATE TABLE MARCAS_IMPORTACION (OTRA TEXT)"));
    db->Execute(QStringLiteral("INSERT INTO MARCAS_IMPORTACION VALUES ('Y')"));
    h.answerMessage(ui::Answer::No, "Ya existe la tabla 'MARCAS_IMPORTACION' ¿Desea eliminarla?");
    // After "No" the check fails and the foreign table stays with its column; only the "Yes" below
    // lets it be dropped and created anew.
    EXPECT_FALSE(marcas.booComprobarBD(*db));
    EXPECT_EQ(db->TableDefs(QStringLiteral("MARCAS_IMPORTACION")).Fields()[0].Name(), "OTRA");
    EXPECT_EQ(h.messages().back().title, "DO14_DOZI");

    h.answerMessage(ui::Answer::Yes, "¿Desea eliminarla?");
    EXPECT_TRUE(marcas.booComprobarBD(*db));
    EXPECT_TRUE(db->TableDefs(QStringLiteral("MARCAS_IMPORTACION")).Fields().contains(QStringLiteral("IDENTIFICADOR")));
    EXPECT_FALSE(marcas.booMarcar(QString(51, QLatin1Char('Z')), *db));
}

TEST_F(MarcasTest, TheMarksFileIsWrittenSortedInAnsiAndItsPathRecorded) {
    const QString parametros = dir.file(QStringLiteral("PARAM.INI"), "[Parametros]\r\nA=1\r\n");
    const QString fichero = dir.path(QStringLiteral("MARCAS.TXT"));
    // With no marks the export still succeeds, leaving an empty file and adding the [VOV] section
    // with its path.
    ASSERT_TRUE(marcas.booGenerarFicheroMarcas(*db, fichero, parametros));
    EXPECT_EQ(readFile(fichero), QByteArray());
    EXPECT_TRUE(readFile(parametros).contains("[VOV]\r\nFicheroMarcasImportacion=" + fichero.toUtf8() + "\r\n"));

    for (const QVariant& v : {QVariant(QStringLiteral("zeta")), QVariant(QStringLiteral("  ")), vb::Null(),
                              QVariant(QStringLiteral(" ñandú ")), QVariant(QStringLiteral("B1"))})
        insertar(v);
    // These 28 bytes are more than the 17 written next, so any remains of the old file would show
    // at the end.
    testsupport::writeFile(fichero, "old content that is longer\r\n");
    ASSERT_TRUE(marcas.booGenerarFicheroMarcas(*db, fichero, parametros));
    // In the engine's order of the stored values: the one stored with a leading blank first.
    EXPECT_EQ(readFile(fichero), QByteArray("\xD1" "AND\xDA\r\nB1\r\nZETA\r\n"));

    // The print module's reader reads back the same identifiers.
    clsGestorMarImpMI lector;
    // The reader is given the parameters file, not the marks file, so this also proves that the
    // recorded path can be followed.
    ASSERT_TRUE(lector.booCargarFicheroMarcas(parametros));
    EXPECT_EQ(lector.count(), 3);
    for (const char* id : {"B1", "ZETA", "ñandú"}) EXPECT_TRUE(lector.booMarcado(QString::fromUtf8(id))) << id;
}

// An identifier with a line break would write two lines of the marks file:
// it is never marked, and one that reached the table otherwise is left out.
TEST_F(MarcasTest, IdentifiersWithLineBreaksAreRefusedAndLeftOutOfTheMarksFile) {
    const QString parametros = dir.file(QStringLiteral("PARAM.INI"), "[Parametros]\r\n");
    const QString fichero = dir.path(QStringLiteral("MARCAS.TXT"));
    // The rule is wider than line breaks: NUL and tab are refused and left out as well.
    struct Caso {
        const char* nombre;
        QString id;
    } casos[] = {
        {"CR LF", QStringLiteral("A1\r\nB2")},
        {"LF", QStringLiteral("A1\nB2")},
        {"CR", QStringLiteral("A1\rB2")},
        {"NUL", QStringLiteral("A1") + QChar(0) + QStringLiteral("B2")},
        {"tab", QStringLiteral("A1\tB2")},
    };
    ASSERT_TRUE(marcas.booMarcar(QStringLiteral("C3"), *db));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_FALSE(marcas.booMarcar(c.id, *db));
        EXPECT_FALSE(marcas.booMarcado(c.id, *db));
        EXPECT_EQ(filas(), QStringList({QStringLiteral("C3")}));
        // Put in directly, since booMarcar has just refused it; the export has to skip the row and
        // still succeed. The row is deleted afterwards so that the next case again starts with C3
        // alone.
        insertar(c.id);
        ASSERT_TRUE(marcas.booGenerarFicheroMarcas(*db, fichero, parametros));
        EXPECT_EQ(readFile(fichero), QByteArray("C3\r\n"));
        db->Execute(QStringLiteral("DELETE FROM MARCAS_IMPORTACION WHERE IDENTIFICADOR <> 'C3'"));
    }
}

// The path may be recorded only once the marks file has been written. Two failures are tried, a
// folder that does not exist and a missing table; each shows one message and leaves no marks file,
// and the parameters are compared byte by byte after both.
TEST_F(MarcasTest, AFailedMarksFileLeavesTheParametersFileAsItWas) {
    const QByteArray antes = "[Parametros]\r\nA=1\r\n";
    const QString parametros = dir.file(QStringLiteral("PARAM.INI"), antes);
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(marcas.booGenerarFicheroMarcas(*db, dir.path(QStringLiteral("no/hay/MARCAS.TXT")), parametros));
    EXPECT_EQ(h.messages().at(0).title, "booGenerarFicheroMarcas");
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("no/hay/MARCAS.TXT"))));

    db->Execute(QStringLiteral("DROP TABLE MARCAS_IMPORTACION"));
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(marcas.booGenerarFicheroMarcas(*db, dir.path(QStringLiteral("M2.TXT")), parametros));
    EXPECT_EQ(h.messages().at(1).title, "booGenerarFicheroMarcas");
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("M2.TXT"))));
    EXPECT_EQ(readFile(parametros), antes);
}

}  // namespace

/*
 * Runs the database layer against real files: every test works on its own temporary folder, makes
 * the schema's database there through the fixture, and drives it with SQL, recordsets, query
 * definitions or prepared statements. Refusals are checked by number: a call is wrapped in a
 * lambda, errorOf turns the error it throws into its code, and a count of rows afterwards shows
 * what was or was not written. Several tests lean on the schema's links, so a person's row must go
 * in before the declarant that refers to it. The last tests also cover state outside one database
 * object: the count of open write transactions that the dialog layer reads, and the write guard,
 * which has to be taken away again when its test ends.
 */
#include "daofixture.h"

#include "platform/dao/jeterror.h"
#include "platform/dao/transactions.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/currency.h"
#include "platform/vb/variant.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest-spi.h>

using dao::Criteria;
namespace jet = dao::jet;

namespace {

// A COUNT query yields one row even over an empty table, so the value is read without asking for
// Eof. An error is not caught here: it leaves through the calling test.
long countOf(dao::Database& db, const QString& sql) {
    return db.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly + dao::dbForwardOnly)->value(0).toInt();
}

}  // namespace

TEST_F(DaoTest, ReadOnlyDatabaseRefusesWritesAndKeepsItsRows) {
    // The row has to go in through this first, writable handle, which nothing keeps: it is let go
    // at the end of the statement, before the read-only open.
    makeDatabase()->Execute("INSERT INTO PERSONAS VALUES ('A', 'Uno')");
    auto db = engine.OpenDatabase(path(), false, true);
    // 'B' breaks no key or reference, so being read-only is the one reason left to refuse it.
    EXPECT_EQ(errorOf([&] { db->Execute("INSERT INTO PERSONAS VALUES ('B', 'Dos')"); }), jet::ReadOnlyDatabase);
    EXPECT_EQ(errorOf([&] { db->Execute("DELETE FROM PERSONAS"); }), jet::ReadOnlyDatabase);
    EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM PERSONAS"), 1);
}

TEST_F(DaoTest, StatementThatFailsHalfWayChangesNothing) {
    auto db = makeDatabase();
    // All four persons exist before any declarant, since DECLARANTES.NIF refers to PERSONAS. With
    // C planted as a declarant, the copy below fails on its third row and on no other.
    for (const char* nif : {"A", "B", "C", "D"}) db->Execute("INSERT INTO PERSONAS VALUES (?, 'x')", {nif});
    db->Execute("INSERT INTO DECLARANTES (NIF) VALUES ('C')");
    // Rows A and B go in before C meets its duplicate: all three must come out again.
    for (int options : {dao::dbFailOnError, 0}) {
        // ORDER BY NIF fixes the sequence A, B, C, D, so there are rows to undo when C fails. The
        // error has to come with dbFailOnError and without it alike, and the second pass meets the
        // same single row as the first.
        EXPECT_EQ(errorOf([&] {
                      db->Execute("INSERT INTO DECLARANTES (NIF, NOMBRE) SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF",
                                  options);
                  }),
                  jet::DuplicateKey);
        EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM DECLARANTES"), 1);
    }
    // The same inside a transaction: the failed statement is undone, the earlier one stays.
    db->BeginTrans();
    db->Execute("UPDATE PERSONAS SET NOMBRE = 'y' WHERE NIF = 'A'");
    // Both columns change in one statement on row C. 'ZZ' is no person, so the reference refuses
    // it, and EJERCICIO must not keep its 1 either.
    EXPECT_EQ(errorOf([&] { db->Execute("UPDATE DECLARANTES SET EJERCICIO = 1, NIF = 'ZZ'"); }),
              jet::RelatedRecordRequired);
    // The failed statement must leave the transaction open, or this commit would have nothing to
    // make lasting and the 'y' counted next would be lost.
    db->CommitTrans();
    EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM PERSONAS WHERE NOMBRE = 'y'"), 1);
    EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM DECLARANTES WHERE EJERCICIO = 1"), 0);
}

TEST_F(DaoTest, ConstraintFailuresCarryTheEngineNumbers) {
    // Two persons, one of them a declarant: '12345678Z' cannot be deleted while it is referred to,
    // whereas 'X1' could be, which the case with two statements relies on.
    auto db = makeDatabase();
    db->Execute("INSERT INTO PERSONAS VALUES ('12345678Z', 'Ana')");
    db->Execute("INSERT INTO DECLARANTES (NIF) VALUES ('12345678Z')");
    db->Execute("INSERT INTO PERSONAS VALUES ('X1', 'Sin declarante')");
    // Each statement must be refused whole, because the later ones count on the same rows. An
    // unknown name gives different numbers by its place: in an INSERT's column list it is
    // ReservedError, in a WHERE it is taken for a parameter without a value, so TooFewParameters.
    // The declaration lacks PERIODO, which is NOT NULL; its table refers to no person, so NIF 'A'
    // is no obstacle there.
    const struct {
        const char* sql;
        long number;
    } cases[] = {
        {"INSERT INTO PERSONAS VALUES ('12345678Z', 'Otra')", jet::DuplicateKey},
        {"INSERT INTO PERSONAS VALUES ('12345678z', 'Otra')", jet::DuplicateKey},  // keys ignore case
        {"UPDATE PERSONAS SET NIF = '12345678Z' WHERE NIF = 'X1'", jet::DuplicateKey},
        {"INSERT INTO DECLARANTES (NIF) VALUES ('NO EXISTE')", jet::RelatedRecordRequired},
        {"UPDATE DECLARANTES SET NIF = 'NO EXISTE'", jet::RelatedRecordRequired},  // a NIF change
        {"DELETE FROM PERSONAS WHERE NIF = '12345678Z'", jet::RelatedRecordsExist},
        {"INSERT INTO [DECLARACION 130] (NIF) VALUES ('A')", jet::FieldRequired},
        {"INSERT INTO NO_EXISTE VALUES (1)", jet::InputTableNotFound},
        {"INSERT INTO PERSONAS (NIF, NADA) VALUES ('Q', 1)", jet::ReservedError},
        {"UPDATE PERSONAS SET NOMBRE = 'x' WHERE NADA = 1", jet::TooFewParameters},
        {"INSERTAR EN PERSONAS", jet::SyntaxError},
        {"DELETE FROM PERSONAS WHERE NIF = 'X1'; DROP TABLE PERSONAS", jet::CharactersAfterEnd},
        {"SELECT * FROM PERSONAS", jet::ExecuteSelect},
    };
    for (const auto& c : cases) {
        // Stays 0 when nothing is thrown, so a statement wrongly let through shows up as a
        // mismatch. The catch is written out here because the description is wanted as well as the
        // number.
        long number = 0;
        QString description;
        try {
            db->Execute(c.sql);
        } catch (const vb::Error& e) {
            number = e.number();
            description = e.description();
        }
        EXPECT_EQ(number, c.number) << c.sql;
        EXPECT_FALSE(description.isEmpty()) << c.sql;
    }
    EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM PERSONAS"), 2);  // X1 survived the refused second statement
}

TEST_F(DaoTest, TextWithApostropheAndAccentsComesBackUnchanged) {
    auto db = makeDatabase();
    const QString text = QStringLiteral("O'Connor Ibáñez, 1.000 € «año»");
    // The first row gets the text as a bound value, the second as a literal with its apostrophe
    // doubled; both must store the same characters.
    db->Execute("INSERT INTO PERSONAS VALUES (?, ?)", {QStringLiteral("Ñ1"), text});
    db->Execute("INSERT INTO PERSONAS VALUES ('Ñ2', 'O''Connor Ibáñez, 1.000 € «año»')");
    // No ORDER BY is needed: both rows must hold the same text, so either may come first.
    auto rs = db->OpenRecordset("SELECT NOMBRE FROM PERSONAS WHERE NIF IN (?, ?)", {QStringLiteral("Ñ1"), QStringLiteral("Ñ2")});
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->value("NOMBRE").toString(), text);
    rs->MoveNext();
    EXPECT_EQ(rs->value("NOMBRE").toString(), text);
}

// Bound texts of every shape come back as they went in: plain and accented,
// short and past the length written without a buffer of its own, the empty
// text (not NULL) and the null text (empty too).
TEST_F(DaoTest, BoundTextsComeBackAsTheyWentIn) {
    auto db = makeDatabase();
    const QString largo = QString(300, u'a');
    const QString textos[] = {QStringLiteral("GARCIA PEREZ"), QStringLiteral("Ibáñez €"), QString(256, u'x'),
                              largo, largo + QStringLiteral("ñ"), QStringLiteral(""), QString()};
    int n = 0;
    for (const QString& t : textos) {
        const QString nif = QString::number(++n);
        db->Execute("INSERT INTO PERSONAS VALUES (?, ?)", {nif, t});
        // length() counts characters and QString::size() UTF-16 units. The two agree for these
        // texts because each accented letter and the euro sign takes a single unit.
        auto rs = db->OpenRecordset("SELECT NOMBRE, length(NOMBRE) FROM PERSONAS WHERE NIF = ?", {nif});
        ASSERT_EQ(rs->RecordCount(), 1) << n;
        // A null QString is still a text and is stored as the empty one; it takes an invalid
        // QVariant, as in the next test, to store NULL.
        EXPECT_FALSE(vb::IsNull(rs->value(0))) << n;
        EXPECT_EQ(rs->value(0).toString(), t.isNull() ? QString("") : t) << n;
        EXPECT_EQ(rs->value(1).toLongLong(), t.size()) << n;
    }
}

TEST_F(DaoTest, ValuesKeepTheirKindAndNullIsNull) {
    auto db = makeDatabase();
    db->Execute("INSERT INTO PERSONAS VALUES ('A', 'x')");
    // The key is bound as 'a' while the person is 'A'. The reference accepts it and the query for
    // 'A' finds it, as keys ignore case on both paths.
    db->Execute("INSERT INTO DECLARANTES VALUES (?, ?, ?, ?, ?)",
                {QStringLiteral("a"), QVariant(), 2015, QDate(2015, 4, 20), true});
    auto rs = db->OpenRecordset("SELECT * FROM DECLARANTES WHERE NIF = 'A'", dao::dbOpenSnapshot);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_TRUE(vb::IsNull(rs->value("NOMBRE")));
    EXPECT_EQ(rs->value("EJERCICIO"), QVariant(2015));
    EXPECT_EQ(rs->value("ALTA"), QVariant(QDate(2015, 4, 20)));
    EXPECT_EQ(rs->value("ACTIVO"), QVariant(true));
    // Amounts come back as Currency, exact to four decimals.
    db->Execute("INSERT INTO [DECLARACION 130] VALUES ('A', '1T', ?), ('A', '2T', 0.1 + 0.2)",
                {QVariant::fromValue(vb::Currency::fromRaw(12345678901234))});
    auto amounts = db->OpenRecordset("SELECT IMPORTE FROM [DECLARACION 130] ORDER BY PERIODO");
    // The raw value counts ten-thousandths, so this is 1234567890.1234.
    EXPECT_EQ(amounts->value(0).value<vb::Currency>(), vb::Currency::fromRaw(12345678901234));
    amounts->MoveNext();
    // In floating point 0.1 + 0.2 gives 0.30000000000000004; kept as an amount it must be exactly
    // 0.3000, raw 3000.
    EXPECT_EQ(amounts->value(0).value<vb::Currency>(), vb::Currency::fromRaw(3000));
    // The same text, repeated with other values, answers for each.
    for (const char* nif : {"A", "Z"}) {
        // 'A' is asked first and finds its row; an answer or value left over from that run would
        // give 1 for 'Z' too, where 0 is due.
        auto r = db->OpenRecordset("SELECT NIF FROM PERSONAS WHERE NIF = ?", {nif}, dao::dbOpenSnapshot);
        EXPECT_EQ(r->RecordCount(), QString(nif) == "A" ? 1 : 0);
    }
}

TEST_F(DaoTest, NamesAreFoundInAnyCaseAndBetweenBrackets) {
    auto db = makeDatabase();
    db->Execute("INSERT INTO [DECLARACION 130] (NIF, PERIODO, IMPORTE) VALUES ('A', '1T', 12.5)");
    auto rs = db->OpenRecordset("SELECT [NIF], Importe FROM [declaracion 130]");
    for (const char* name : {"NIF", "nif", "[Nif]", "IMPORTE", "[importe]"})
        EXPECT_NO_THROW(rs->Fields(name).Value()) << name;
    // 12.5 is exact both in binary and in four decimals, so comparing doubles for equality holds
    // here.
    EXPECT_EQ(rs->Fields("[importe]").Value().value<vb::Currency>().toDouble(), 12.5);
    EXPECT_EQ(rs->Fields().Count(), 2);
    EXPECT_EQ(rs->Fields(0).Name(), "NIF");
    // PERIODO is a column of the table but not of this SELECT: a recordset knows just the fields
    // it was opened with.
    EXPECT_EQ(errorOf([&] { rs->Fields("PERIODO"); }), jet::ItemNotFound);

    // The name comes back as the schema spells it, whatever case or brackets it was asked with.
    EXPECT_EQ(db->TableDefs("[declaracion 130]").Name(), "DECLARACION 130");
    EXPECT_TRUE(db->TableDefs("Declarantes").Fields().contains("[alta]"));
    EXPECT_EQ(db->TableDefs("DECLARANTES").Fields("nombre").Name(), "NOMBRE");
    EXPECT_EQ(db->QueryDefs("[resumen]")->Fields("nombre").Name(), "NOMBRE");
    EXPECT_EQ(errorOf([&] { db->TableDefs("RESUMEN"); }), jet::ItemNotFound);  // a view is no table
    EXPECT_EQ(errorOf([&] { db->QueryDefs("PERSONAS"); }), jet::ItemNotFound);
    EXPECT_EQ(errorOf([&] { db->TableDefs("DECLARANTES").Fields("NADA"); }), jet::ItemNotFound);
    db->Execute("CREATE TABLE CONTADORES (ID INTEGER PRIMARY KEY AUTOINCREMENT)");  // makes sqlite_sequence
    // The three tables of the schema and CONTADORES; the view RESUMEN is not among them, it is
    // listed with the queries.
    EXPECT_EQ(db->TableDefs().size(), 4);  // the engine's own tables are not shown
    EXPECT_FALSE(db->hasTableDef("sqlite_sequence"));
    EXPECT_EQ(db->QueryDefNames(), QStringList{"RESUMEN"});
}

TEST_F(DaoTest, QueryDefinitionsTakeNamedParameters) {
    auto db = makeDatabase();
    db->Execute("INSERT INTO PERSONAS VALUES ('A', 'Ana')");
    db->Execute("INSERT INTO PERSONAS VALUES ('B', 'Bea')");
    auto q = db->CreateQueryDef(QString(), "SELECT NOMBRE FROM PERSONAS WHERE NIF = :NIF");
    // The parameter is written :NIF in the SQL and found here in brackets and lower case. The
    // value 'b' then matches the key 'B'.
    q->Parameters("[nif]").setValue("b");
    auto rs = q->OpenRecordset(dao::dbOpenSnapshot, dao::dbReadOnly + dao::dbForwardOnly);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->value(0).toString(), "Bea");
    EXPECT_EQ(errorOf([&] { q->Parameters("OTRO"); }), jet::ItemNotFound);
    q->Close();
    EXPECT_EQ(errorOf([&] { q->OpenRecordset(); }), jet::ObjectClosed);

    // The definition returned is dropped at once: the next line must find the query again by its
    // name, in another case, from the database.
    db->CreateQueryDef("SOLO_A", "SELECT * FROM PERSONAS WHERE NIF = 'A'");
    EXPECT_EQ(db->QueryDefs("solo_a")->OpenRecordset()->RecordCount(), 1);
}

TEST_F(DaoTest, OpeningFailuresAreToldApart) {
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path("NADA.MDB")); }), jet::FileNotFound);
    QFile junk(path("JUNK.MDB"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    // Closing writes out what is still buffered, so the open below meets all 4096 bytes and not an
    // empty file.
    junk.close();
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path("JUNK.MDB")); }), jet::UnrecognizedFormat);
    // Creating refuses a name already taken whatever the file holds, here one that is not even a
    // database.
    EXPECT_EQ(errorOf([&] { engine.CreateDatabase(path("JUNK.MDB")); }), jet::DatabaseExists);
}

TEST_F(DaoTest, ClosedDatabaseStopsItsRecordsets) {
    auto db = makeDatabase();
    // The recordset is opened before the close and outlives it, and must then answer with
    // ObjectClosed instead of reading on.
    auto rs = db->OpenRecordset("SELECT * FROM PERSONAS");
    db->Close();
    EXPECT_FALSE(db->isOpen());
    EXPECT_EQ(errorOf([&] { rs->RecordCount(); }), jet::ObjectClosed);
    EXPECT_EQ(errorOf([&] { db->Execute("DELETE FROM PERSONAS"); }), jet::ObjectClosed);
    // A second close is allowed and does nothing that throws.
    EXPECT_NO_THROW(db->Close());
}

TEST_F(DaoTest, ScriptAppliesWholeOrNotAtAll) {
    auto db = makeDatabase();
    // One semicolon lies inside a text and one inside a comment; neither ends a statement. Were
    // the script cut there, the error would be one of syntax and not the duplicate key of the
    // second INSERT. That failure takes the first row out as well, hence the count of 0.
    EXPECT_EQ(errorOf([&] {
                  db->ExecuteScript("INSERT INTO PERSONAS VALUES ('A', 'uno; dos');\n"
                                    "-- a comment; with a semicolon\n"
                                    "INSERT INTO PERSONAS VALUES ('A', 'otra');");
              }),
              jet::DuplicateKey);
    EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM PERSONAS"), 0);
    // The key 'A' is free again because the failed script was undone. The comment after the last
    // semicolon must not count as one more statement.
    db->ExecuteScript("INSERT INTO PERSONAS VALUES ('A', 'uno; dos'); /* end */");
    EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM PERSONAS WHERE NOMBRE = 'UNO; DOS'"), 1);
}

TEST_F(DaoTest, ParametersMustMatchTheStatement) {
    auto db = makeDatabase();
    // The two mismatches have different numbers: a value too few is TooFewParameters, a value too
    // many InvalidArgument. Neither may write a row.
    EXPECT_EQ(errorOf([&] { db->Execute("INSERT INTO PERSONAS VALUES (?, ?)", {"A"}); }), jet::TooFewParameters);
    EXPECT_EQ(errorOf([&] { db->Execute("INSERT INTO PERSONAS VALUES (?, 'x')", {"A", "B"}); }), jet::InvalidArgument);
    EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM PERSONAS"), 0);
}

TEST_F(DaoTest, EngineSqlFunctionsAndWildcards) {
    auto db = makeDatabase();
    for (const char* nif : {"IMP-001", "IMP-002", "imp-1x", "OTRO"}) db->Execute("INSERT INTO PERSONAS VALUES (?, NULL)", {nif});
    // Both families of wildcards work, * ? # and % _, and case is ignored throughout. 'IMP-###'
    // wants three digits, so imp-1x is left out; 'IMP-[0-1]*' takes it in, as its character after
    // the dash is 1. '[!I]*' leaves OTRO alone, since the small i of imp-1x counts as I. NOMBRE is
    // NULL in all four rows, so NZ gives 'sin' for each.
    const struct {
        const char* where;
        int rows;
    } cases[] = {
        {"NIF LIKE 'IMP-00*'", 2},  {"NIF LIKE 'imp*'", 3},      {"NIF LIKE 'IMP-00?'", 2},
        {"NIF LIKE 'IMP-###'", 2},  {"NIF LIKE 'IMP-[0-1]*'", 3}, {"NIF LIKE '[!I]*'", 1},
        {"NIF LIKE 'IMP%'", 3},     {"NIF LIKE 'O_RO'", 1},       {"UCASE(NIF) = 'IMP-1X'", 1},
        {"LEN(NIF) = 4", 1},        {"MID(NIF, 5, 3) = '001'", 1}, {"NZ(NOMBRE, 'sin') = 'sin'", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(countOf(*db, QString("SELECT COUNT(*) FROM PERSONAS WHERE ") + c.where), c.rows) << c.where;
    // The one deletion the import marks make: every mark that begins with an identifier.
    db->Execute("DELETE FROM PERSONAS WHERE NIF LIKE 'IMP-00*'");
    // imp-1x and OTRO are left: the first begins with IMP- but not with IMP-00.
    EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM PERSONAS"), 2);
}

// The period list selects its kinds by a text column: "0" the year, a number
// the quarters, a text with no leading number the months.
TEST_F(DaoTest, EngineValAndIsNumericReadTextAsVbDoes) {
    auto db = makeDatabase();
    for (const char* valor : {"0", "1", "4", "12abc", "ENE", " 3 "}) db->Execute("INSERT INTO PERSONAS VALUES (?, ?)", {valor, valor});
    db->Execute("INSERT INTO PERSONAS VALUES ('NULO', NULL)");
    // VAL reads the texts as 0, 1, 4, 12, 0 and 3, and NULL as NULL. So four are above zero, and
    // "0" and "ENE" are the two equal to it. ISNUMERIC takes the whole text: "12abc" fails, " 3 "
    // passes with its blanks. For NULL it answers false and not NULL, which makes the third row of
    // NOT ISNUMERIC. ISNUMERIC(7) looks at no column and holds for all seven rows.
    const struct {
        const char* where;
        int rows;
    } cases[] = {
        {"VAL(NOMBRE) > 0", 4},          {"VAL(NOMBRE) = 12", 1},  {"VAL(NOMBRE) = 0", 2},
        {"NOT ISNUMERIC(NOMBRE)", 3},    {"ISNUMERIC(NOMBRE)", 4}, {"ISNUMERIC(7)", 7},
        {"VAL(NOMBRE) IS NULL", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(countOf(*db, QString("SELECT COUNT(*) FROM PERSONAS WHERE ") + c.where), c.rows) << c.where;
}

// The tests' dialog layer knows whether a write transaction of this process is
// open as a box is asked: such a box fails the test, and its record says so.
// A read-only connection's transaction holds no write lock and does not count.
TEST_F(DaoTest, ABoxAskedWhileAWriteTransactionIsOpenFailsTheTest) {
    auto db = makeDatabase();
    auto lectura = engine.OpenDatabase(path(), false, true);
    ui::ScriptedHandler h;
    // Declared after the handler it installs, so it is undone first and the handler is never in
    // use once destroyed.
    ui::ScopedHandler scope(h);
    for (int i = 0; i < 3; ++i) h.answerMessage(ui::Answer::OK);
    lectura->BeginTrans();
    ui::msgBox("leyendo");
    db->BeginTrans();
    // Two transactions are open at this point, and just the writable connection's is counted.
    EXPECT_EQ(dao::openWriteTransactions(), 1);
    // A question cannot wait for the transaction's end (a box that only
    // informs does: the dialog layer keeps it).
    EXPECT_NONFATAL_FAILURE(ui::msgBox("esperando", ui::Icon::Question, ui::Buttons::YesNo),
                            "while 1 write transaction(s) were open");
    db->Rollback();
    lectura->Rollback();
    EXPECT_EQ(dao::openWriteTransactions(), 0);
    ui::msgBox("luego");
    // One entry for each box, in the order asked: empty for the first, though the reader's
    // transaction was open, and for the last, asked after both had ended.
    EXPECT_EQ(h.heldAtMessages(), (std::vector<QString>{QString(), "1 write transaction(s) were open", QString()}));
}

// A statement compiled once runs again and again with other values, each
// bound as Execute binds them; a run lacking a value, or failing, changes
// nothing and leaves the statement ready for the next; closing the database
// ends it.
TEST_F(DaoTest, PreparedStatementRunsAgainWithEveryValueBound) {
    auto db = makeDatabase();
    // Both refusals come from Prepare itself, before there is anything to bind or run.
    EXPECT_EQ(errorOf([&] { db->Prepare("SELECT * FROM PERSONAS"); }), jet::ExecuteSelect);
    EXPECT_EQ(errorOf([&] { db->Prepare("DELETE FROM PERSONAS; DELETE FROM DECLARANTES"); }), jet::CharactersAfterEnd);
    auto insertar = db->Prepare("INSERT INTO PERSONAS VALUES (?, ?)");
    ASSERT_EQ(insertar->ParameterCount(), 2);
    const QString largo(300, u'a');
    // A null QString reads back as empty text and an invalid QVariant as Null. The integer 7 comes
    // back as the text "7", because the column is TEXT. The order matters too: short values and a
    // NULL follow the long one of row C in the same place.
    const struct {
        QString nif;
        QVariant nombre;
        QVariant leido;  // as the row reads back
    } filas[] = {
        {"A", QStringLiteral("Ibáñez €"), QStringLiteral("Ibáñez €")},
        {"B", QString(), QStringLiteral("")},
        {"C", largo + QStringLiteral("ñ"), largo + QStringLiteral("ñ")},
        {"D", QVariant(), vb::Null()},
        {"E", 7, QStringLiteral("7")},
        {"F", QString(40, u'b'), QString(40, u'b')},
    };
    for (const auto& f : filas) {
        insertar->Bind(1, f.nif);
        insertar->Bind(2, f.nombre);
        insertar->Execute();
        EXPECT_EQ(db->RecordsAffected(), 1);
    }
    for (const auto& f : filas) {
        auto rs = db->OpenRecordset("SELECT NOMBRE FROM PERSONAS WHERE NIF = ?", {f.nif}, dao::dbOpenSnapshot);
        ASSERT_EQ(rs->RecordCount(), 1) << qPrintable(f.nif);
        if (vb::IsNull(f.leido)) EXPECT_TRUE(vb::IsNull(rs->value(0))) << qPrintable(f.nif);
        else EXPECT_EQ(rs->value(0), f.leido) << qPrintable(f.nif);
    }
    // Each run binds every value anew: the last run's do not stand in.
    insertar->Bind(1, QStringLiteral("X"));
    // Only the key is bound. Had row F's name been kept from the last run, X would have been
    // written with it.
    EXPECT_EQ(errorOf([&] { insertar->Execute(); }), jet::TooFewParameters);
    // Places count from 1 up to ParameterCount, here 2, so both 3 and 0 lie outside.
    EXPECT_EQ(errorOf([&] { insertar->Bind(3, QStringLiteral("x")); }), jet::InvalidArgument);
    EXPECT_EQ(errorOf([&] { insertar->Bind(0, QStringLiteral("x")); }), jet::InvalidArgument);
    insertar->Bind(1, QStringLiteral("A"));
    insertar->BindNull(2);
    EXPECT_EQ(errorOf([&] { insertar->Execute(); }), jet::DuplicateKey);
    // Still the six rows A to F: neither the run lacking a value nor the duplicate added one.
    EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM PERSONAS"), 6);
    // Numbers keep their kind: an integer and an amount.
    db->Execute("INSERT INTO DECLARANTES (NIF) VALUES ('A')");
    auto importe = db->Prepare("INSERT INTO [DECLARACION 130] VALUES (?, ?, ?)");
    importe->Bind(1, QStringLiteral("A"));
    importe->Bind(2, QStringLiteral("1T"));
    importe->Bind(3, 12.5);
    importe->Execute();
    EXPECT_EQ(db->OpenRecordset("SELECT IMPORTE FROM [DECLARACION 130]")->value(0).value<vb::Currency>(),
              vb::Currency::fromRaw(125000));
    // Inside a transaction, undone with it; then still usable.
    auto anos = db->Prepare("UPDATE DECLARANTES SET EJERCICIO = ? WHERE NIF = ?");
    db->BeginTrans();
    insertar->Bind(1, QStringLiteral("G"));
    insertar->Bind(2, QStringLiteral("Gilberto Gómez"));
    insertar->Execute();
    anos->Bind(1, 2015);
    anos->Bind(2, QStringLiteral("A"));
    anos->Execute();
    EXPECT_EQ(db->RecordsAffected(), 1);
    // typeof gives the storage class SQLite used, so a year bound as text would not be counted
    // even if it compared equal.
    EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM DECLARANTES WHERE EJERCICIO = 2015 AND typeof(EJERCICIO) = 'integer'"),
              1);
    // Takes back the work of both prepared statements: person G goes, and A's EJERCICIO is NULL
    // again.
    db->Rollback();
    EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM PERSONAS"), 6);
    EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM DECLARANTES WHERE EJERCICIO IS NULL"), 1);
    // This statement is released while the database is open, the other one after the close; both
    // orders have to work.
    anos.reset();
    insertar->Bind(1, QStringLiteral("G"));
    insertar->Bind(2, QStringLiteral("Gil"));
    insertar->Execute();
    // A shorter text after a longer one in the same place is itself alone.
    EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM PERSONAS WHERE NOMBRE = 'gil'"), 1);
    db->Close();
    EXPECT_EQ(errorOf([&] { insertar->Bind(1, QStringLiteral("H")); }), jet::ObjectClosed);
    EXPECT_EQ(errorOf([&] { insertar->Execute(); }), jet::ObjectClosed);
    insertar.reset();  // after the close: nothing left to let go
}

// The write guard is asked once as each write begins (a write transaction's
// start, a statement that writes outside one: Execute, a prepared
// statement, a stored query), never for a read, a statement inside a
// transaction or a database opened read-only; its refusal fails the call
// with its error and nothing is written.
TEST_F(DaoTest, TheWriteGuardIsAskedAsEachWriteBeginsAndItsRefusalWritesNothing) {
    auto db = makeDatabase();
    QStringList preguntas;
    bool rehusar = false;
    // The guard notes the path it is asked about before it may refuse, so refused writes are
    // counted as well. It holds references to the two locals above.
    dao::setWriteGuard([&](const QString& ruta) {
        preguntas << ruta;
        if (rehusar) throw vb::Error(jet::LockedByUser, QStringLiteral("ya no es suyo"));
    });
    // The guard is set by a free function and would outlive the test. This removes it on every way
    // out, and being declared after the locals the guard refers to, it runs before they are
    // destroyed.
    struct Quitar {
        ~Quitar() { dao::setWriteGuard({}); }
    } quitar;
    auto sentencia = db->Prepare("INSERT INTO PERSONAS VALUES (?, 'P')");
    // Each case carries the number of questions it should cause. The transaction asks once, at
    // BeginTrans, and not for its two INSERTs. The stored query asks even though its DELETE
    // matches no row.
    const struct {
        const char* nombre;
        int preguntas;
        std::function<void()> escribir;
    } casos[] = {
        {"execute", 1, [&] { db->Execute("INSERT INTO PERSONAS VALUES ('E', 'Uno')"); }},
        {"transaction", 1,
         [&] {
             db->BeginTrans();
             db->Execute("INSERT INTO PERSONAS VALUES ('T1', 'Uno')");
             db->Execute("INSERT INTO PERSONAS VALUES ('T2', 'Dos')");
             db->CommitTrans();
         }},
        {"prepared", 1,
         [&] {
             sentencia->Bind(1, QStringLiteral("S"));
             sentencia->Execute();
         }},
        {"stored query", 1, [&] { db->CreateQueryDef(QString(), "DELETE FROM PERSONAS WHERE NIF = 'NADIE'")->Execute(); }},
        {"read", 0, [&] { countOf(*db, "SELECT COUNT(*) FROM PERSONAS"); }},
    };
    for (const bool r : {false, true}) {
        rehusar = r;
        for (const auto& c : casos) {
            SCOPED_TRACE(c.nombre);
            SCOPED_TRACE(r ? "refused" : "let through");
            preguntas.clear();
            // Counted after the list is cleared, so a question wrongly asked for this read would
            // show in the comparison below.
            const long antes = countOf(*db, "SELECT COUNT(*) FROM PERSONAS");
            const long error = errorOf(c.escribir);
            EXPECT_EQ(preguntas, QStringList(size_t(c.preguntas), path()));
            // The read succeeds in the refusing round too, as it never asks. 0 stands for a call
            // that threw nothing.
            EXPECT_EQ(error, r && c.preguntas ? jet::LockedByUser : 0);
            if (r) {
                EXPECT_EQ(countOf(*db, "SELECT COUNT(*) FROM PERSONAS"), antes);
            }
            // Covers a case that stopped with its transaction still open; otherwise the clean-up
            // would run inside it.
            if (db->inTransaction()) db->Rollback();
            // The refusal is lifted for the clean-up, which is itself a write the guard is asked
            // about. Without the DELETE, the second round would meet the keys of the first.
            rehusar = false;
            db->Execute("DELETE FROM PERSONAS");
            rehusar = r;
        }
    }
    db->Close();
    auto lectura = engine.OpenDatabase(path(), false, true);
    preguntas.clear();
    rehusar = true;
    // The write fails here as well, but with an error other than the guard's, and the empty list
    // shows the guard was not consulted.
    EXPECT_NE(errorOf([&] { lectura->Execute("DELETE FROM PERSONAS"); }), jet::LockedByUser);
    EXPECT_TRUE(preguntas.isEmpty());
}

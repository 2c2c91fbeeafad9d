#include "daofixture.h"

#include "platform/dao/jeterror.h"
#include "platform/vb/currency.h"
#include "platform/vb/variant.h"

#include <QDate>

namespace jet = dao::jet;

namespace {

std::shared_ptr<dao::Database> withRows(std::shared_ptr<dao::Database> db) {
    db->Execute("INSERT INTO PERSONAS VALUES ('A', 'Ana'), ('B', NULL), ('C', '  con blancos ')");
    db->Execute("INSERT INTO DECLARANTES VALUES (?, ?, ?, ?, ?)",
                {QStringLiteral("A"), QStringLiteral("Ana"), 2015, QDate(2015, 4, 20), true});
    db->Execute("INSERT INTO DECLARANTES VALUES ('B', NULL, NULL, NULL, 0)");
    db->Execute("INSERT INTO [DECLARACION 130] VALUES ('A', '1T', ?), ('A', '2T', 0.1 + 0.2), ('B', '1T', NULL)",
                {QVariant::fromValue(vb::Currency::fromRaw(12345678901234))});
    return db;
}

// Every row and value as the reader hands them, in order.
QList<QVariantList> readAll(dao::Database& db, const QString& sql, const QVariantList& params,
                            QStringList* names = nullptr) {
    QList<QVariantList> rows;
    db.ReadRows(sql, params, [&](const dao::RowCursor& row) {
        if (names) *names = row.names();
        QVariantList values;
        for (int c = 0; c < row.columnCount(); ++c) {
            values << row.value(c);
            // Read as text, a text or NULL is the value's text, a null one for
            // NULL; anything else comes as value() gives it.
            QString text = QStringLiteral("untouched");
            QVariant other;
            const bool isText = values.last().typeId() == QMetaType::QString || vb::IsNull(values.last());
            EXPECT_EQ(row.text(c, text, other), isText) << c;
            if (isText) {
                EXPECT_EQ(text, values.last().toString()) << c;
                EXPECT_EQ(text.isNull(), vb::IsNull(values.last())) << c;
            } else {
                EXPECT_EQ(other.metaType(), values.last().metaType()) << c;
                EXPECT_EQ(other, values.last()) << c;
            }
        }
        QString beyond;
        QVariant beyondValue;
        EXPECT_THROW(row.text(row.columnCount(), beyond, beyondValue), vb::Error);
        rows << values;
        return true;
    });
    return rows;
}

QList<QVariantList> snapshotOf(dao::Database& db, const QString& sql, const QVariantList& params,
                               QStringList* names = nullptr) {
    QList<QVariantList> rows;
    auto rs = db.OpenRecordset(sql, params, dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
    if (names) *names = rs->FieldNames();
    for (; !rs->Eof(); rs->MoveNext()) {
        QVariantList values;
        for (int c = 0; c < rs->fieldCount(); ++c) values << rs->value(c);
        rows << values;
    }
    return rows;
}

}  // namespace

// Read forward, a query gives the rows, values, kinds and column names a
// snapshot of it holds: amounts, dates, Booleans, NULL, blanks kept, a table
// or stored query named alone, conditions bound.
TEST_F(DaoTest, ReadRowsGivesWhatASnapshotHolds) {
    auto db = withRows(makeDatabase());
    const struct {
        const char* sql;
        QVariantList params;
        int rows;
    } cases[] = {
        {"SELECT * FROM DECLARANTES ORDER BY NIF", {}, 2},
        {"SELECT IMPORTE, NIF AS [Nif], PERIODO FROM [DECLARACION 130] WHERE NIF = ? ORDER BY PERIODO", {"a"}, 2},
        {"SELECT * FROM [DECLARACION 130] WHERE NIF = ?", {"B"}, 1},
        {"SELECT * FROM PERSONAS WHERE NIF = ?", {"Z"}, 0},
        {"PERSONAS", {}, 3},
        {"[RESUMEN]", {}, 2},
        {"SELECT COUNT(*), MAX(NOMBRE) FROM PERSONAS", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        QStringList readNames, snapshotNames;
        const auto read = readAll(*db, c.sql, c.params, &readNames);
        const auto snapshot = snapshotOf(*db, c.sql, c.params, &snapshotNames);
        EXPECT_EQ(read.size(), c.rows);
        ASSERT_EQ(read.size(), snapshot.size());
        if (c.rows > 0) {
            EXPECT_EQ(readNames, snapshotNames);
        }
        for (qsizetype r = 0; r < read.size(); ++r) {
            ASSERT_EQ(read[r].size(), snapshot[r].size());
            for (qsizetype v = 0; v < read[r].size(); ++v) {
                EXPECT_EQ(read[r][v].metaType(), snapshot[r][v].metaType()) << r << " " << v;
                EXPECT_EQ(read[r][v], snapshot[r][v]) << r << " " << v;
            }
        }
    }
    const auto amounts = readAll(*db, "SELECT IMPORTE FROM [DECLARACION 130] ORDER BY NIF, PERIODO", {});
    ASSERT_EQ(amounts.size(), 3);
    EXPECT_EQ(amounts[0][0].value<vb::Currency>(), vb::Currency::fromRaw(12345678901234));
    EXPECT_EQ(amounts[1][0].value<vb::Currency>(), vb::Currency::fromRaw(3000));
    EXPECT_TRUE(vb::IsNull(amounts[2][0]));
}

// A reader that stops takes no more rows, and the query lets go of the
// database: another connection writes at once, and the same query read again
// starts from its first row. A query of the same text may run inside the reader.
TEST_F(DaoTest, ReadRowsStopsWhenToldAndLetsGoOfTheDatabase) {
    auto db = withRows(makeDatabase());
    engine.setBusyTimeoutMs(0);  // a write that meets an open read fails at once
    auto other = engine.OpenDatabase(path());
    const auto write = [&] {
        other->BeginTrans();
        other->Execute("INSERT INTO PERSONAS VALUES ('D', 'Dora')");
        try {
            other->CommitTrans();
        } catch (...) {
            other->Rollback();
            throw;
        }
    };
    const QString sql = QStringLiteral("SELECT NIF FROM PERSONAS ORDER BY NIF");
    QStringList seen;
    db->ReadRows(sql, {}, [&](const dao::RowCursor& row) {
        seen << row.value(0).toString();
        EXPECT_NE(errorOf(write), 0);  // the read is open
        return false;
    });
    EXPECT_EQ(seen, QStringList{"A"});
    EXPECT_EQ(errorOf(write), 0);

    seen.clear();
    int inner = 0;
    db->ReadRows(sql, {}, [&](const dao::RowCursor& row) {
        seen << row.value(0).toString();
        inner += int(readAll(*db, sql, {}).size());
        return true;
    });
    EXPECT_EQ(seen, (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(inner, 16);
}

// Failures raise the engine's error: a statement that does not compile or
// lacks a value before any row, a column outside the result at that row, a
// closed database at once.
TEST_F(DaoTest, ReadRowsFailuresRaiseTheEngineError) {
    auto db = withRows(makeDatabase());
    int rows = 0;
    const auto count = [&](const dao::RowCursor&) { return ++rows > 0; };
    EXPECT_EQ(errorOf([&] { db->ReadRows("SELECT NIF FROM NINGUNA", {}, count); }), jet::InputTableNotFound);
    EXPECT_EQ(errorOf([&] { db->ReadRows("SELECT NIF FROM PERSONAS WHERE NIF = ?", {}, count); }),
              jet::TooFewParameters);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(errorOf([&] {
                  db->ReadRows("SELECT NIF FROM PERSONAS", {}, [&](const dao::RowCursor& row) {
                      ++rows;
                      row.value(1);
                      return true;
                  });
              }),
              jet::ItemNotFound);
    EXPECT_EQ(rows, 1);
    db->Close();
    EXPECT_EQ(errorOf([&] { db->ReadRows("SELECT NIF FROM PERSONAS", {}, count); }), jet::ObjectClosed);
    EXPECT_EQ(rows, 1);
}

// A statement's texts are bound from blocks of its own, and a statement is
// found again by its text's address: a read of the same text inside its own
// rows, with another value, leaves the outer read's value as it was; so do
// texts bound again shorter, longer and beyond plain ASCII; and many texts,
// more than the layer keeps compiled, each answer for their own values when
// they come back, those let go of included.
TEST_F(DaoTest, BoundTextsAndStatementsKeptAnswerForEachRead) {
    auto db = withRows(makeDatabase());
    const QString sql = QStringLiteral("SELECT NIF, NOMBRE FROM PERSONAS WHERE NIF = ? OR NOMBRE = ?");
    QStringList seen;
    db->ReadRows(sql, {QStringLiteral("A"), QStringLiteral("nadie con este nombre")}, [&](const dao::RowCursor& row) {
        seen << row.value(0).toString();
        const auto inner = readAll(*db, sql, {QStringLiteral("C"), QStringLiteral("Ibáñez")});
        EXPECT_EQ(inner.size(), 1);
        if (!inner.isEmpty()) {
            EXPECT_EQ(inner.first().first().toString(), QStringLiteral("C"));
        }
        return true;
    });
    EXPECT_EQ(seen, QStringList{"A"});
    const struct {
        QString nif, nombre;
        int filas;
    } casos[] = {{QStringLiteral("A"), QString(300, u'x'), 1},
                 {QStringLiteral("B"), QStringLiteral("Ana"), 2},
                 {QStringLiteral("Ñ"), QString(), 0},
                 {QStringLiteral(""), QStringLiteral("Ana"), 1},
                 {QStringLiteral("C"), QStringLiteral("  con blancos "), 1}};
    for (const auto& c : casos)
        EXPECT_EQ(readAll(*db, sql, {c.nif, c.nombre}).size(), c.filas) << c.nif.toStdString();
    QStringList textos;
    for (int i = 0; i < 300; ++i)
        textos << QStringLiteral("SELECT NIF, %1 FROM PERSONAS WHERE NIF = ?").arg(i);
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (int i = 0; i < textos.size(); ++i) {
            const QString nif = QString(QChar(u'A' + (i + vuelta) % 4));
            const auto filas = readAll(*db, textos.at(i), {nif});
            ASSERT_EQ(filas.size(), nif == QStringLiteral("D") ? 0 : 1) << i;
            if (!filas.isEmpty()) {
                EXPECT_EQ(filas.first().at(0).toString(), nif) << i;
                EXPECT_EQ(filas.first().at(1).toInt(), i) << i;
            }
        }
}

#include "daofixture.h"

#include "platform/dao/database.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/recordset.h"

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

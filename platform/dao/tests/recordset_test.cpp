#include "daofixture.h"

#include "platform/dao/jeterror.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <sqlite3.h>

using dao::Criteria;
namespace jet = dao::jet;

namespace {

// Ten persons, P01 .. P10, named N1 .. N10.
std::shared_ptr<dao::Database> withTenPersons(std::shared_ptr<dao::Database> db) {
    for (int i = 1; i <= 10; ++i)
        db->Execute("INSERT INTO PERSONAS VALUES (?, ?)", {QString("P%1").arg(i, 2, 10, QChar('0')), QString("N%1").arg(i)});
    return db;
}

}  // namespace

TEST_F(DaoTest, NavigationCountsAndPositions) {
    auto db = withTenPersons(makeDatabase());
    auto rs = db->OpenRecordset("SELECT * FROM PERSONAS ORDER BY NIF", dao::dbOpenDynaset, dao::dbSeeChanges);
    rs->MoveLast();
    rs->MoveFirst();
    EXPECT_EQ(rs->RecordCount(), 10);
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    rs->Move(3);
    EXPECT_EQ(rs->value("NIF").toString(), "P04");
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    rs->setAbsolutePosition(8);
    rs->MoveNext();
    EXPECT_EQ(rs->value("NIF").toString(), "P10");
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), jet::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->value(0); }), jet::NoCurrentRecord);
    rs->MoveFirst();
    rs->Move(25);  // past the end
    EXPECT_TRUE(rs->Eof());
    rs->MoveLast();
    rs->Move(-20);  // before the start
    EXPECT_TRUE(rs->Bof());
    EXPECT_FALSE(rs->Eof());
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(errorOf([&] { rs->setAbsolutePosition(10); }), jet::InvalidArgument);
}

TEST_F(DaoTest, EmptyResultIsAtBothEnds) {
    auto db = makeDatabase();
    auto rs = db->OpenRecordset("SELECT * FROM PERSONAS", dao::dbOpenSnapshot, dao::dbReadOnly + dao::dbForwardOnly);
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rs->fieldCount(), 2);  // the columns are known without rows
    EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }), jet::NoCurrentRecord);
}

TEST_F(DaoTest, ForwardOnlyRecordsetOnlyGoesForward) {
    auto db = withTenPersons(makeDatabase());
    auto rs = db->OpenRecordset("SELECT * FROM PERSONAS", dao::dbOpenSnapshot, dao::dbReadOnly + dao::dbForwardOnly);
    int rows = 0;
    for (; !rs->Eof(); rs->MoveNext()) ++rows;
    EXPECT_EQ(rows, 10);
    EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), jet::InvalidOperation);
    EXPECT_EQ(errorOf([&] { rs->FindFirst({{"NIF", "P01"}}); }), jet::InvalidOperation);
}

TEST_F(DaoTest, FindFirstAndNoMatch) {
    auto db = withTenPersons(makeDatabase());
    db->Execute("INSERT INTO [DECLARACION 130] VALUES ('P03', '1T', 10), ('P03', '2T', 20), ('P05', '1T', NULL)");
    auto rs = db->OpenRecordset("SELECT * FROM [DECLARACION 130] ORDER BY NIF, PERIODO");
    rs->FindFirst({{"nif", "p03"}, {"[PERIODO]", "2t"}});  // texts ignore case, as the engine compares
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->FindFirst({{"IMPORTE", 10}});
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    rs->FindNext({{"PERIODO", "1T"}});
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->FindFirst({{"IMPORTE", "20"}});  // a number given as text
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->FindFirst({{"NIF", "P09"}});
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(rs->AbsolutePosition(), 1);  // stays where it was
    rs->FindLast({{"PERIODO", "1T"}});
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->FindFirst({{"IMPORTE", QVariant()}});  // Null finds NULL
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    EXPECT_EQ(errorOf([&] { rs->FindFirst({{"NADA", 1}}); }), jet::ItemNotFound);
}

// A result far larger than one block of kept bytes: every cell of every row
// reads back as the forward reader gives it straight from the engine, whatever
// its kind and size, and is found by a search; a row read again after a change
// gives its new texts, and its neighbour still its own.
TEST_F(DaoTest, EveryCellOfALongResultReadsBackAsTheEngineGaveIt) {
    auto db = makeDatabase(QString::fromUtf8(schema) +
                           "CREATE TABLE CELDAS (ID INTEGER PRIMARY KEY, TEXTO TEXT, DATOS BLOB, "
                           "ALTA DATE, IMPORTE CURRENCY, ACTIVO BOOLEAN, REAL_ DOUBLE);");
    const QString largo(40000, QChar(u'ñ'));  // more than a block's share: kept apart
    const auto texto = [&](int i) -> QVariant {
        switch (i % 6) {
        case 0: return QVariant();  // NULL
        case 1: return QString("");
        case 2: return QString("fila %1 · Áñ €").arg(i);
        case 3: return i % 500 == 3 ? largo : QString("x").repeated(i % 300);
        case 4: return QString("2015-04-%1").arg(i % 28 + 1, 2, 10, QChar('0'));
        default: return QString::number(i);
        }
    };
    const auto datos = [](int i) -> QVariant {
        if (i % 4 == 0) return QVariant();
        if (i % 4 == 1) return QByteArray("");
        return QByteArray("a\0b\xff", 4).repeated(i % 9 + 1);
    };
    const int filas = 3000;
    db->BeginTrans();
    for (int i = 0; i < filas; ++i)
        db->Execute("INSERT INTO CELDAS VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {i, texto(i), datos(i), i % 3 ? texto(4) : QVariant(), i % 5 ? QVariant(i * 1.25) : QVariant(),
                     i % 2 == 0, i / 7.0});
    db->CommitTrans();

    const QString sql = "SELECT * FROM CELDAS ORDER BY ID";
    QList<QVariantList> esperadas;
    db->ReadRows(sql, {}, [&](const dao::RowCursor& c) {
        QVariantList fila;
        for (int k = 0; k < c.columnCount(); ++k) fila << c.value(k);
        esperadas << fila;
        return true;
    });
    ASSERT_EQ(esperadas.size(), filas);
    for (int tipo : {dao::dbOpenSnapshot, dao::dbOpenDynaset}) {
        auto rs = db->OpenRecordset(sql, tipo);
        ASSERT_EQ(rs->RecordCount(), filas);
        for (int i = 0; i < filas; ++i, rs->MoveNext())
            for (int k = 0; k < rs->fieldCount(); ++k) {
                const QVariant v = rs->value(k);
                ASSERT_EQ(v.metaType(), esperadas[i][k].metaType()) << tipo << ' ' << i << ' ' << k;
                ASSERT_EQ(v, esperadas[i][k]) << tipo << ' ' << i << ' ' << k;
                ASSERT_EQ(v.isNull(), esperadas[i][k].isNull()) << tipo << ' ' << i << ' ' << k;
            }
        rs->FindFirst({{"TEXTO", QString("FILA 2990 · áÑ €")}});
        EXPECT_EQ(rs->AbsolutePosition(), 2990) << tipo;
        rs->FindFirst({{"TEXTO", largo}});
        EXPECT_EQ(rs->AbsolutePosition(), 3) << tipo;
    }

    auto rs = db->OpenRecordset(sql, dao::dbOpenDynaset, dao::dbSeeChanges);
    rs->setAbsolutePosition(2);
    EXPECT_EQ(rs->value("TEXTO").toString(), "fila 2 · Áñ €");
    db->Execute("UPDATE CELDAS SET TEXTO = ?, DATOS = ? WHERE ID = 2", {largo + "!", QByteArray("nuevo")});
    rs->MoveNext();
    EXPECT_EQ(rs->value("TEXTO").toString(), largo);
    rs->MovePrevious();
    EXPECT_EQ(rs->value("TEXTO").toString(), largo + "!");
    EXPECT_EQ(rs->value("DATOS").toByteArray(), QByteArray("nuevo"));
    rs->MoveNext();
    EXPECT_EQ(rs->value("TEXTO").toString(), largo);
}

TEST_F(DaoTest, RequeryShowsChangesAndDynasetSeesDeletedRecord) {
    auto db = withTenPersons(makeDatabase());
    auto rs = db->OpenRecordset("SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF", dao::dbOpenDynaset, dao::dbSeeChanges);
    auto snapshot = db->OpenRecordset("SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF", dao::dbOpenSnapshot);
    rs->Move(4);
    snapshot->Move(4);
    db->Execute("UPDATE PERSONAS SET NOMBRE = 'cambiado' WHERE NIF = 'P05'");
    EXPECT_EQ(rs->value("NOMBRE").toString(), "cambiado");  // a dynaset reads the row afresh
    EXPECT_EQ(snapshot->value("NOMBRE").toString(), "N5");  // a snapshot keeps what it read

    db->Execute("DELETE FROM PERSONAS WHERE NIF = 'P06'");
    rs->MoveNext();
    EXPECT_EQ(errorOf([&] { rs->value("NIF"); }), jet::RecordDeleted);
    // What the list control does then: requery and go back to the same position.
    const long position = rs->AbsolutePosition();
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 9);
    rs->setAbsolutePosition(position);
    EXPECT_EQ(rs->value("NIF").toString(), "P07");

    db->Execute("INSERT INTO PERSONAS VALUES ('P00', 'nuevo')");
    snapshot->Requery();
    EXPECT_EQ(snapshot->RecordCount(), 10);
    EXPECT_EQ(snapshot->AbsolutePosition(), 0);
    EXPECT_EQ(snapshot->value("NIF").toString(), "P00");
}

TEST_F(DaoTest, JoinsAndDistinctOpenAsSnapshots) {
    auto db = withTenPersons(makeDatabase());
    db->Execute("INSERT INTO DECLARANTES (NIF, NOMBRE) VALUES ('P01', 'uno')");
    auto join = db->OpenRecordset(
        "SELECT D.NIF, P.NOMBRE FROM DECLARANTES D INNER JOIN PERSONAS P ON D.NIF = P.NIF");
    ASSERT_EQ(join->RecordCount(), 1);
    EXPECT_EQ(join->value("NOMBRE").toString(), "N1");
    auto distinct = db->OpenRecordset("SELECT DISTINCT SUBSTR(NIF, 1, 1) AS L FROM PERSONAS");
    EXPECT_EQ(distinct->RecordCount(), 1);
    auto view = db->OpenRecordset("SELECT * FROM RESUMEN");
    EXPECT_EQ(view->RecordCount(), 1);
    EXPECT_EQ(db->OpenRecordset("[resumen]")->RecordCount(), 1);  // a name alone
    EXPECT_EQ(db->OpenRecordset("personas")->RecordCount(), 10);
    // A column number in ORDER BY still counts the query's own columns.
    auto byNumber = db->OpenRecordset("SELECT NOMBRE, NIF FROM PERSONAS ORDER BY 2 DESC");
    EXPECT_EQ(byNumber->value("NIF").toString(), "P10");
}

// A dynaset keeps the rows it read while nothing was committed since; each
// change below, made after every row was read once, must show in the rows read
// again exactly as a new snapshot of the table reads them.
TEST_F(DaoTest, DynasetRowsReadAgainAgreeWithANewSnapshotAfterEachKindOfChange) {
    struct Caso {
        const char* nombre;
        long borrada;  // the position whose row is gone (3167), -1 for none
        std::function<void(dao::Database& propia, dao::Database& otra, dao::Recordset& rs)> cambio;
    };
    const std::vector<Caso> casos = {
        {"nothing", -1, [](dao::Database&, dao::Database&, dao::Recordset&) {}},
        {"own update", -1, [](dao::Database& p, dao::Database&, dao::Recordset&) { p.Execute("UPDATE PERSONAS SET NOMBRE = 'a' WHERE NIF = 'P03'"); }},
        {"own update of every row", -1, [](dao::Database& p, dao::Database&, dao::Recordset&) { p.Execute("UPDATE PERSONAS SET NOMBRE = NOMBRE || 'x'"); }},
        {"other connection's update", -1,
         [](dao::Database&, dao::Database& o, dao::Recordset&) { o.Execute("UPDATE PERSONAS SET NOMBRE = 'b' WHERE NIF = 'P07'"); }},
        {"other connection's committed transaction", -1,
         [](dao::Database&, dao::Database& o, dao::Recordset&) {
             o.BeginTrans();
             o.Execute("UPDATE PERSONAS SET NOMBRE = 'c' WHERE NIF = 'P01'");
             o.Execute("UPDATE PERSONAS SET NOMBRE = 'd' WHERE NIF = 'P10'");
             o.CommitTrans();
         }},
        {"other connection's rolled back transaction", -1,
         [](dao::Database&, dao::Database& o, dao::Recordset&) {
             o.BeginTrans();
             o.Execute("UPDATE PERSONAS SET NOMBRE = 'e' WHERE NIF = 'P02'");
             o.Rollback();
         }},
        {"own open transaction", -1,
         [](dao::Database& p, dao::Database&, dao::Recordset&) {
             p.BeginTrans();
             p.Execute("UPDATE PERSONAS SET NOMBRE = 'f' WHERE NIF = 'P05'");
         }},
        {"own rolled back transaction after reading inside it", -1,
         [](dao::Database& p, dao::Database&, dao::Recordset& rs) {
             p.BeginTrans();
             p.Execute("UPDATE PERSONAS SET NOMBRE = 'g' WHERE NIF = 'P05'");
             rs.setAbsolutePosition(4);
             EXPECT_EQ(rs.value("NOMBRE").toString(), "g");
             rs.MoveFirst();
             p.Rollback();
         }},
        {"other connection's delete", 3, [](dao::Database&, dao::Database& o, dao::Recordset&) { o.Execute("DELETE FROM PERSONAS WHERE NIF = 'P04'"); }},
        {"other connection's delete and insert again", 5,
         [](dao::Database&, dao::Database& o, dao::Recordset&) {
             o.Execute("DELETE FROM PERSONAS WHERE NIF = 'P06'");
             o.Execute("INSERT INTO PERSONAS VALUES ('P06', 'h')");
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QFile::remove(path());
        auto db = withTenPersons(makeDatabase());
        auto otra = engine.OpenDatabase(path());
        auto rs = db->OpenRecordset("SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF", dao::dbOpenDynaset, dao::dbSeeChanges);
        // Every row read once (and the walk back, so that each row is moved onto again).
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) rs->value("NOMBRE");
        rs->MoveLast();
        caso.cambio(*db, *otra, *rs);
        auto nuevo = db->OpenRecordset("SELECT rowid, NIF, NOMBRE FROM PERSONAS", dao::dbOpenSnapshot);
        QHash<QString, QString> esperado;
        for (; !nuevo->Eof(); nuevo->MoveNext()) esperado.insert(nuevo->value(1).toString(), nuevo->value(2).toString());
        for (long fila = 0; fila < rs->RecordCount(); ++fila) {
            rs->setAbsolutePosition(fila);
            const long error = errorOf([&] {
                const QString nif = rs->value("NIF").toString();
                if (!esperado.contains(nif)) ADD_FAILURE() << nif.toStdString();
                EXPECT_EQ(rs->value("NOMBRE").toString(), esperado.value(nif)) << nif.toStdString();
            });
            EXPECT_EQ(error, fila == caso.borrada ? long(jet::RecordDeleted) : 0L) << fila;
        }
        if (std::string(caso.nombre).starts_with("own open")) db->Rollback();
    }
}

// A commit this process's database layer knows nothing of (another process's,
// here made through SQLite itself) is seen by the very next read of a row read
// before it, with no wait in between: the engine is asked, not the file's
// header behind its back. Each row committed one after another is seen at once.
TEST_F(DaoTest, DynasetRowsShowACommitOutsideTheLayerOnTheNextRead) {
    auto db = withTenPersons(makeDatabase());
    auto rs = db->OpenRecordset("SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF", dao::dbOpenDynaset, dao::dbSeeChanges);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) rs->value("NOMBRE");
    sqlite3* fuera = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &fuera, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    for (const char* nombre : {"fuera", "otra vez", "y otra"}) {
        SCOPED_TRACE(nombre);
        rs->setAbsolutePosition(3);
        rs->value("NOMBRE");
        const QByteArray sql = QByteArray("UPDATE PERSONAS SET NOMBRE = '") + nombre + "' WHERE NIF = 'P04'";
        ASSERT_EQ(sqlite3_exec(fuera, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        rs->MoveNext();
        rs->MovePrevious();
        EXPECT_EQ(rs->value("NOMBRE").toString(), nombre);
    }
    sqlite3_close(fuera);
    rs->MoveNext();
    EXPECT_EQ(rs->value("NOMBRE").toString(), "N5");
}

// A walk asks the engine once, at its start: what another connection committed
// before it is seen on every row the walk reads, and the connection's own
// change during the walk too.
TEST_F(DaoTest, AWalkSeesWhatWasCommittedBeforeItAndItsOwnChanges) {
    auto db = withTenPersons(makeDatabase());
    auto rs = db->OpenRecordset("SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF", dao::dbOpenDynaset, dao::dbSeeChanges);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) rs->value("NOMBRE");
    sqlite3* fuera = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &fuera, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(fuera, "UPDATE PERSONAS SET NOMBRE = 'fuera' WHERE NIF IN ('P02', 'P07')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(fuera);
    QStringList vistos;
    {
        const dao::Recordset::Walk recorrido(*rs);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            if (rs->value("NIF").toString() == "P05") db->Execute("UPDATE PERSONAS SET NOMBRE = 'propio' WHERE NIF = 'P09'");
            vistos << rs->value("NOMBRE").toString();
        }
    }
    EXPECT_EQ(vistos.at(1), "fuera");
    EXPECT_EQ(vistos.at(6), "fuera");
    EXPECT_EQ(vistos.at(8), "propio");
    EXPECT_EQ(vistos.at(0), "N1");
}

// A walk is one read of its rows: what another process commits while the walk
// is on is not seen by any row of it, and what was committed before it is
// seen by every row, a row deleted before it included. Each case: what the
// other process commits before the walk, and at the walk's fifth row.
TEST_F(DaoTest, AWalkIsOneReadWhateverAnotherProcessCommitsDuringIt) {
    const auto otroProceso = [this](const char* sql) {
        if (!*sql) return;
        QProcess p;
        p.start(QStringLiteral(GQ_DAO_HELPER), {QStringLiteral("execute"), path(), QString::fromUtf8(sql)});
        ASSERT_TRUE(p.waitForFinished(-1));
        ASSERT_EQ(p.readAllStandardOutput().trimmed(), "DONE") << sql;
    };
    const QStringList originales{"N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9", "N10"};
    QStringList antes;
    for (int i = 0; i < 10; ++i) antes << "antes";
    QStringList sinP09 = originales;
    sinP09[8] = "<borrado>";
    struct Caso {
        const char* nombre;
        const char* previo;
        const char* durante;
        QStringList vistos;
    } casos[] = {
        {"an update of every row during the walk", "", "UPDATE PERSONAS SET NOMBRE = 'durante'", originales},
        {"an update before and another during", "UPDATE PERSONAS SET NOMBRE = 'antes'",
         "UPDATE PERSONAS SET NOMBRE = 'durante'", antes},
        {"rows deleted during the walk", "UPDATE PERSONAS SET NOMBRE = 'antes'",
         "DELETE FROM PERSONAS WHERE NIF IN ('P02', 'P09')", antes},
        {"a row deleted before, an update during", "DELETE FROM PERSONAS WHERE NIF = 'P09'",
         "UPDATE PERSONAS SET NOMBRE = 'durante'", sinP09},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(path());
        auto db = withTenPersons(makeDatabase());
        auto rs = db->OpenRecordset("SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF", dao::dbOpenDynaset, dao::dbSeeChanges);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) rs->value("NOMBRE");
        otroProceso(c.previo);
        QStringList vistos;
        {
            const dao::Recordset::Walk recorrido(*rs);
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                if (rs->AbsolutePosition() == 4) otroProceso(c.durante);
                const long error = errorOf([&] { vistos << rs->value("NOMBRE").toString(); });
                if (error == long(jet::RecordDeleted)) vistos << "<borrado>";
                else EXPECT_EQ(error, 0L);
            }
        }
        EXPECT_EQ(vistos, c.vistos);
        // Once the walk is over, the next visit of a row sees the last commit.
        rs->MoveFirst();
        EXPECT_EQ(rs->value("NOMBRE").toString(), QString(c.durante).startsWith("UPDATE") ? "durante" : "antes");
        db->Close();
    }
}

// A walk outlives the recordset it was started on: closed, requeried and
// destroyed under it, in any order, nothing reads freed memory (the sanitized
// build says so) and a walk on the next recordset starts afresh.
TEST_F(DaoTest, AWalkOutlivesItsRecordset) {
    auto db = withTenPersons(makeDatabase());
    enum class Fin { Cerrado, Reconsultado, Destruido };
    for (const Fin fin : {Fin::Cerrado, Fin::Reconsultado, Fin::Destruido}) {
        SCOPED_TRACE(int(fin));
        auto rs = db->OpenRecordset("SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF", dao::dbOpenDynaset);
        auto recorrido = std::make_unique<dao::Recordset::Walk>(*rs);
        rs->MoveNext();
        if (fin == Fin::Cerrado) rs->Close();
        if (fin == Fin::Reconsultado) {
            db->Execute("UPDATE PERSONAS SET NOMBRE = 'nuevo' WHERE NIF = 'P01'");
            rs->Requery();
            EXPECT_EQ(rs->value("NOMBRE").toString(), "nuevo");
        }
        rs.reset();
        recorrido.reset();
        auto otro = db->OpenRecordset("SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF", dao::dbOpenDynaset);
        const dao::Recordset::Walk siguiente(*otro);
        EXPECT_EQ(otro->value("NIF").toString(), "P01");
    }
}

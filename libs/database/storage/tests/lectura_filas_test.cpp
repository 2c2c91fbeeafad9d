#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/database/storage/tests/almacfixture.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/currency.h"

#include <gtest/gtest.h>

namespace {

const QString kEsquema = QStringLiteral(
    "CREATE TABLE T (NIF TEXT, NOMBRE TEXT, IMPORTE CURRENCY, EJERCICIO INTEGER, NOTA TEXT);"
    "INSERT INTO T VALUES ('A', '  ñ € ', 0.005, 2015, NULL);"
    "INSERT INTO T VALUES ('B', 'x', -0.005, NULL, '');"
    "INSERT INTO T VALUES ('C', NULL, NULL, -7, 'otra');"
    "INSERT INTO T VALUES ('D', 'x', 'no es importe', 1, 'x');"
    "INSERT INTO T VALUES ('E', 'x', -922337203685477, 1, 'x');"
    "INSERT INTO T VALUES ('F', 'x', 7, 1, 'x');");

class LecturaFilas : public AlmacFixture {
protected:
    void SetUp() override { ASSERT_TRUE(almac.booConectar(crear(kEsquema), false, true, 2015)); }
    clsInterfazAlmacDAO36 almac;
};

// The reader that keeps amounts as values gives the text reader's rows, keys
// and all, except that an amount is the vb::Currency whose text the text
// reader gives.
TEST_F(LecturaFilas, AmountsAsValuesOtherwiseTheTextRows) {
    const SentenciaSQL select(QStringLiteral("SELECT NIF, NOMBRE, IMPORTE, EJERCICIO, NOTA, IMPORTE AS OTRO FROM T "
                                             "WHERE NIF <> ? ORDER BY NIF"),
                              {QStringLiteral("Z")});
    for (bool indexar : {false, true}) {
        auto textos = vb::Collection::create();
        auto valores = vb::Collection::create();
        ASSERT_TRUE(almac.booRecuperarDatosSQL(select, textos, indexar));
        ASSERT_TRUE(almac.booRecuperarValoresSQL(select, valores, indexar));
        ASSERT_EQ(valores->Count(), 6);
        ASSERT_EQ(textos->Count(), 6);
        int importes = 0;
        for (qsizetype f = 1; f <= textos->Count(); ++f) {
            const vb::CollectionPtr texto = textos->collection(f);
            const vb::CollectionPtr valor = valores->collection(f);
            ASSERT_EQ(valor->Keys(), texto->Keys());
            for (qsizetype c = 1; c <= texto->Count(); ++c) {
                const QVariant& v = valor->Item(c);
                if (v.metaType() == QMetaType::fromType<vb::Currency>()) {
                    ++importes;
                    EXPECT_EQ(v.value<vb::Currency>().toInvariantString(), texto->Item(c).toString());
                } else {
                    EXPECT_EQ(v.metaType(), texto->Item(c).metaType());
                    EXPECT_EQ(v, texto->Item(c)) << f << " " << c;
                }
            }
        }
        EXPECT_EQ(importes, 8);  // two columns of four amounts each
        EXPECT_EQ(vb::toCollection(valores->Item(1))->Item(2).toString(), QStringLiteral("ñ €"));
    }
    auto vacias = vb::Collection::create();
    vacias->Add(QStringLiteral("left over"));
    EXPECT_FALSE(almac.booRecuperarValoresSQL(SentenciaSQL(), vacias));
    EXPECT_EQ(vacias->Count(), 0);
}

// The columns asked by name are found again for each result: queries one
// after another with the same names in another order, other names, a
// repeated name (the first column of that name counts).
TEST_F(LecturaFilas, ColumnsAreFoundForEachResult) {
    auto lista = [](std::initializer_list<const char*> nombres) {
        auto c = vb::Collection::create();
        for (const char* n : nombres) c->Add(QString::fromLatin1(n));
        return c;
    };
    auto primera = [&](const vb::CollectionPtr& campos) {
        auto filas = vb::Collection::create();
        auto condicion = vb::Collection::create();
        auto entrada = vb::Collection::create();
        entrada->Add(QStringLiteral("NIF"), QStringLiteral("CAMPO"));
        entrada->Add(QStringLiteral("TEXTO"), QStringLiteral("TIPO"));
        entrada->Add(QStringLiteral("C"), QStringLiteral("VALOR"));
        condicion->Add(entrada);
        if (!almac.booRecuperarDatos(campos, lista({"T"}), condicion, vb::Collection::create(), filas)) return QString();
        QStringList valores;
        for (const QVariant& v : *filas->collection(1)) valores << v.toString();
        return valores.join(u'|');
    };
    EXPECT_EQ(primera(lista({"NIF", "NOTA", "EJERCICIO"})), QStringLiteral("C|otra|-7"));
    EXPECT_EQ(primera(lista({"EJERCICIO", "NIF", "NOTA"})), QStringLiteral("-7|C|otra"));
    EXPECT_EQ(primera(lista({"NIF", "NOTA", "EJERCICIO"})), QStringLiteral("C|otra|-7"));
    EXPECT_EQ(primera(lista({"nif", "Nota"})), QStringLiteral("C|otra"));

    auto filas = vb::Collection::create();
    ASSERT_TRUE(almac.booRecuperarDatosSQL(QStringLiteral("SELECT NOTA AS A, NIF AS a FROM T WHERE NIF = 'C'"), filas));
    EXPECT_EQ(filas->collection(1)->Item(1).toString(), QStringLiteral("otra"));
    EXPECT_EQ(filas->collection(1)->Item(2).toString(), QStringLiteral("otra"));
    ASSERT_TRUE(almac.booRecuperarDatosSQL(QStringLiteral("SELECT NIF AS A, NOTA AS B FROM T WHERE NIF = 'C'"), filas));
    EXPECT_EQ(filas->collection(1)->Item(1).toString(), QStringLiteral("C"));
    EXPECT_EQ(filas->collection(1)->Item(2).toString(), QStringLiteral("otra"));
    // Back to results asked before, after others.
    EXPECT_EQ(primera(lista({"EJERCICIO", "NIF", "NOTA"})), QStringLiteral("-7|C|otra"));
    ASSERT_TRUE(almac.booRecuperarDatosSQL(QStringLiteral("SELECT NOTA AS A, NIF AS a FROM T WHERE NIF = 'C'"), filas));
    EXPECT_EQ(filas->collection(1)->Item(2).toString(), QStringLiteral("otra"));
}

// A query that fails after some of its rows were read, and one without a
// field asked for, give no rows: each tells its failure in one box and the
// caller's list is left empty (and the field list as it was).
TEST_F(LecturaFilas, FailuresLeaveNoRows) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    auto filas = vb::Collection::create();
    filas->Add(QStringLiteral("left over"));
    // abs() of the smallest integer overflows: the third row (in the table's
    // order) fails, after two.
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(almac.booRecuperarValoresSQL(
        SentenciaSQL(QStringLiteral("SELECT NIF, abs(CASE WHEN NIF = ? THEN -9223372036854775807 - 1 ELSE 1 END) "
                                    "FROM T"),
                     {QStringLiteral("C")}),
        filas));
    EXPECT_EQ(filas->Count(), 0);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, QStringLiteral("Consulta SQL"));

    const auto lista = [](std::initializer_list<const char*> nombres) {
        auto c = vb::Collection::create();
        for (const char* n : nombres) c->Add(QString::fromLatin1(n));
        return c;
    };
    for (const bool conFilas : {true, false}) {
        h.answerMessage(ui::Answer::OK);
        auto tablas = lista({"T"});
        auto campos = lista({"NIF", "FALTA"});
        auto condicion = vb::Collection::create();
        if (!conFilas) {
            auto entrada = vb::Collection::create();
            entrada->Add(QStringLiteral("NIF"), QStringLiteral("CAMPO"));
            entrada->Add(QStringLiteral("TEXTO"), QStringLiteral("TIPO"));
            entrada->Add(QStringLiteral("Z"), QStringLiteral("VALOR"));
            condicion->Add(entrada);
        }
        filas->Add(QStringLiteral("left over"));
        // The field is missing from the statement itself: the engine refuses it.
        EXPECT_FALSE(almac.booRecuperarDatos(campos, tablas, condicion, vb::Collection::create(), filas));
        EXPECT_EQ(filas->Count(), 0);
        EXPECT_EQ(campos->Count(), 2);
    }
    EXPECT_EQ(h.messages().size(), 3u);

    // A result without a column asked for by name: told once, no rows.
    h.answerMessage(ui::Answer::OK);
    auto campos = lista({"NIF", "FALTA"});
    filas->Add(QStringLiteral("left over"));
    clsSGBD sgbd;
    EXPECT_FALSE(sgbd.booRecuperarDatos_Extendida(almac.Dtb(), campos, lista({"T"}), SentenciaSQL(),
                                                 vb::Collection::create(), filas,
                                                 SentenciaSQL(QStringLiteral("SELECT NIF, NOMBRE FROM T")), false));
    EXPECT_EQ(filas->Count(), 0);
    ASSERT_EQ(h.messages().size(), 4u);
    EXPECT_EQ(h.messages()[3].title, QStringLiteral("booObtenerValores 'FALTA'"));
}

// The first row read into a kept row, read after read: each time it holds what
// the reader of every row gives as its first row (amounts as values), whatever
// the kept row held before (more columns, fewer, other values, values shared
// with a caller who keeps them); a statement with no row, or one that fails
// (told in one box), leaves it empty.
TEST_F(LecturaFilas, TheFirstRowReadIntoAKeptRow) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    vb::Collection fila;
    QVariant guardado;
    QString suTexto;
    const QStringList lecturas{
        QStringLiteral("SELECT NIF, NOMBRE, IMPORTE, EJERCICIO, NOTA FROM T WHERE NIF = ?"),
        QStringLiteral("SELECT NOTA, NIF FROM T WHERE NIF >= ? ORDER BY NIF"),
        QStringLiteral("SELECT NIF, NOMBRE, IMPORTE, EJERCICIO, NOTA, IMPORTE AS OTRO, NIF AS MAS FROM T WHERE NIF = ?"),
    };
    for (const char* nif : {"A", "B", "C", "E"})
        for (const QString& texto : lecturas) {
            const SentenciaSQL select(texto, {QString::fromLatin1(nif)});
            auto todas = vb::Collection::create();
            ASSERT_TRUE(almac.booRecuperarValoresSQL(select, todas));
            ASSERT_TRUE(almac.booRecuperarPrimeraFilaSQL(select, fila)) << qPrintable(texto);
            const vb::CollectionPtr esperada = todas->collection(1);
            ASSERT_EQ(fila.Count(), esperada->Count()) << qPrintable(texto);
            for (qsizetype c = 1; c <= fila.Count(); ++c) {
                EXPECT_EQ(fila.Item(c).metaType(), esperada->Item(c).metaType());
                EXPECT_EQ(fila.Item(c), esperada->Item(c)) << nif << " " << qPrintable(texto) << " " << c;
                EXPECT_TRUE(fila.KeyAt(c).isEmpty());
            }
            // A value taken out keeps what it was when the row is read again.
            if (guardado.isValid()) {
                EXPECT_EQ(guardado.toString(), suTexto);
            }
            guardado = fila.Item(1);
            suTexto = QString(guardado.toString().constData(), guardado.toString().size());
        }
    EXPECT_FALSE(almac.booRecuperarPrimeraFilaSQL(
        SentenciaSQL(QStringLiteral("SELECT NIF FROM T WHERE NIF = ?"), {QStringLiteral("Z")}), fila));
    EXPECT_EQ(fila.Count(), 0);
    EXPECT_TRUE(h.messages().empty());
    fila.Add(QStringLiteral("left over"));
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(almac.booRecuperarPrimeraFilaSQL(SentenciaSQL(QStringLiteral("SELECT FALTA FROM T")), fila));
    EXPECT_EQ(fila.Count(), 0);
    EXPECT_EQ(h.messages().size(), 1u);
    EXPECT_FALSE(almac.booRecuperarPrimeraFilaSQL(SentenciaSQL(), fila));
}

}  // namespace

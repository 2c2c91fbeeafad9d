/*
 * Checks the conversion of (number, sequence) pairs between the territory form and the common
 * form, in both directions. Tables come from tabla, which fills one for a model text. Converting
 * to the common form can change the table, so an earlier call may alter a later result; the other
 * direction works on a const table. Output texts are preset to "antes", which tells a conversion
 * that leaves them alone from one that empties them.
 */
#include "libs/print/formats/clsConversorPartidas.h"

#include <gtest/gtest.h>

namespace {

// The texts are borrowed pointers. In the expected rows they point at literals; in a value from
// aComun they point into buffers that the next call overwrites, so read them before converting
// again.
struct Resultado {
    qint32 numero, secuencia;
    const char* tipo;
    const char* vec;
};

Resultado aComun(clsConversorPartidas& t, qint32 numero, qint32 secuencia) {
    qint32 n = 0, s = 0;
    static QString tipo, vec;
    tipo = "antes";
    vec = "antes";
    t.ConversionKorvana_Comun(numero, secuencia, n, s, tipo, vec);
    // Static because the returned struct keeps pointers into these arrays; as plain locals they
    // would be freed at return and the pointers would dangle.
    static QByteArray bt, bv;
    bt = tipo.toUtf8();
    bv = vec.toUtf8();
    return {n, s, bt.constData(), bv.constData()};
}

clsConversorPartidas tabla(const QString& modelo) {
    clsConversorPartidas t;
    t.AgregarConversiones(modelo);
    return t;
}

TEST(clsConversorPartidas, KeysAndTableSizes) {
    EXPECT_EQ(clsConversorPartidas::strClaveConversion(2025, 3), "K_2025_3");
    // The negative sequences -1 and -5 share one key ending in K. A negative number keeps its
    // sign, so (-1710, 0) gives K_-1710_0.
    EXPECT_EQ(clsConversorPartidas::strClaveConversion(2002, -1), "K_2002_K");
    EXPECT_EQ(clsConversorPartidas::strClaveConversion(2002, -5), "K_2002_K");
    EXPECT_EQ(clsConversorPartidas::strClaveConversion(-1710, 0), "K_-1710_0");
    clsConversorPartidas vacia;
    EXPECT_FALSE(vacia.booAgregada());
    // The model is compared exactly: only "220" takes block A.
    struct {
        const char* modelo;
        qsizetype registros;
    } casos[] = {{"220", 789}, {"130", 295}, {"", 295}, {" 220", 295}, {"0220", 295}};
    for (const auto& c : casos) {
        const clsConversorPartidas t = tabla(c.modelo);
        EXPECT_TRUE(t.booAgregada());
        EXPECT_EQ(t.lngNumeroConversiones(), c.registros) << c.modelo;
    }
}

TEST(clsConversorPartidas, TerritoryToCommon) {
    struct Caso {
        const char* modelo;
        qint32 numero, secuencia;
        Resultado esperado;
    } casos[] = {
        {"220", 2025, 5, {2025, 3, "", ""}},
        {"220", 10140, 37, {2802, 37, "", ""}},
        {"220", -1710, 0, {1710, 2, "", ""}},
        {"220", 2002, 7, {2002, 7, "ENT", "99"}},  // the any-sequence record keeps the sequence
        {"220", 1820, 1, {1820, 1, "antes", "antes"}},
        {"130", 2025, 5, {2025, 5, "antes", "antes"}},
        {"130", 1820, 1, {1820, 0, "", ""}},
        {"", 1820, 1, {1820, 0, "", ""}},
        {" 220", 1820, 1, {1820, 0, "", ""}},
        {"0220", 2025, 5, {2025, 5, "antes", "antes"}},
        {"130", 6200, 4, {6200, 4, "ENT", "0000"}},
        {"220", 6200, 4, {6200, 4, "ENT", "0000"}},
        {"130", -6202, 2, {2459, 2, "", ""}},
        {"130", 9837, 0, {2322, 9, "", ""}},
        {"130", -5249, 3, {6605, 3, "", ""}},
        {"130", 555, 2, {555, 2, "antes", "antes"}},  // no record: unchanged, the caller's texts kept
        {"130", 3576, -5, {3576, -1, "ENT", "99"}},  // a negative sequence is keyed as -1
    };
    // A fresh table per row keeps the unique conversions of one row from affecting the next. Under
    // 220 the pair (2025, 5) becomes (2025, 3) with both texts emptied; under 130 the same pair
    // comes back untouched.
    for (const Caso& c : casos) {
        clsConversorPartidas t = tabla(c.modelo);
        const Resultado r = aComun(t, c.numero, c.secuencia);
        const QString donde = QStringLiteral("%1 (%2, %3)").arg(c.modelo).arg(c.numero).arg(c.secuencia);
        EXPECT_EQ(r.numero, c.esperado.numero) << donde.toStdString();
        EXPECT_EQ(r.secuencia, c.esperado.secuencia) << donde.toStdString();
        EXPECT_STREQ(r.tipo, c.esperado.tipo) << donde.toStdString();
        EXPECT_STREQ(r.vec, c.esperado.vec) << donde.toStdString();
    }
}

// The six unique conversions of block A convert until (2029, 1) has, then
// never again for that table; another table starts afresh.
TEST(clsConversorPartidas, UniqueConversionsStopAfterTheLastOne) {
    clsConversorPartidas t = tabla("220");
    Resultado r = aComun(t, 2025, 1);
    EXPECT_EQ(r.numero, 2020);
    EXPECT_EQ(r.secuencia, -1);
    r = aComun(t, 2025, 1);
    EXPECT_EQ(r.numero, 2020);
    // This call still converts, to (2024, -1), and closes the group: the pairs in the loop below
    // come back as they went in. The state lives in t, so the order of these calls matters.
    r = aComun(t, 2029, 1);
    EXPECT_EQ(r.numero, 2024);
    EXPECT_EQ(r.secuencia, -1);
    for (const qint32 n : {2025, 2029, 2031}) {
        r = aComun(t, n, 1);
        EXPECT_EQ(r.numero, n);
        EXPECT_EQ(r.secuencia, 1);
        EXPECT_STREQ(r.tipo, "antes");
    }
    EXPECT_EQ(aComun(t, 2025, 2).secuencia, 0);  // the ordinary rows go on converting
    clsConversorPartidas otra = tabla("220");
    EXPECT_EQ(aComun(otra, 2029, 1).numero, 2024);
}

TEST(clsConversorPartidas, CommonToTerritory) {
    struct Caso {
        const char* modelo;
        qint32 numero, secuencia;
        qint32 territorio, secTerritorio;
        const char* tipo;
        bool generable;
    } casos[] = {
        {"130", 1820, 0, 1820, 1, "", false},
        {"130", 1817, 0, 1817, 1, "", false},
        {"130", 1818, 0, 1818, 1, "", true},
        {"130", 2454, 3, -6200, 3, "", true},
        {"130", 6200, 7, 6200, 7, "TX", true},  // the any-sequence record keeps the sequence
        {"130", 555, 2, 555, 2, "antes", true},
        {"220", 2024, -1, 2029, 1, "", true},
        {"220", 1710, 2, -1710, 0, "", true},
    };
    for (const Caso& c : casos) {
        const clsConversorPartidas t = tabla(c.modelo);
        qint32 n = 0, s = 0;
        QString tipo = "antes";
        // generable starts false, so the rows expecting true prove that the call wrote it. The
        // pair (555, 2) has no record, yet it still counts as generable.
        bool generable = false;
        t.ConversionComun_Korvana(c.numero, c.secuencia, n, s, tipo, generable);
        EXPECT_EQ(n, c.territorio) << c.numero;
        EXPECT_EQ(s, c.secTerritorio) << c.numero;
        EXPECT_EQ(tipo, c.tipo) << c.numero;
        EXPECT_EQ(generable, c.generable) << c.numero;
    }
}

}  // namespace

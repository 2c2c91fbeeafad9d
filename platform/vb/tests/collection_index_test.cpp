// A small collection finds its keys by scanning them; a larger one through a
// table built once it grows. Both must answer alike, before and after items
// are inserted in the middle and removed, and keys that share a slot of the
// table must never be taken for one another.
#include "platform/vb/collection.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/error.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using testsupport::errorOf;

const QString kClaves[] = {
    QStringLiteral("CAMPO"),
    QStringLiteral("valor"),
    QStringLiteral("K_12"),
    QString::fromUtf8("AÑO"),
    QString::fromUtf8("Importe€"),
    QString::fromUtf8("Camión"),
    QStringLiteral("UNA_CLAVE_MAS_LARGA_QUE_TREINTA_Y_DOS_LETRAS_X"),
    QStringLiteral("-0.5"),
};

const QString kBuscadas[] = {
    QStringLiteral("campo"), QStringLiteral("VALOR"), QStringLiteral("k_12"), QString::fromUtf8("año"),
    QString::fromUtf8("IMPORTE€"), QString::fromUtf8("CAMIÓN"), QStringLiteral("camion"),
    QStringLiteral("una_clave_mas_larga_que_treinta_y_dos_letras_x"), QStringLiteral("-0.5"),
    QStringLiteral("0.5"), QString(), QStringLiteral("K_1"), QString::fromUtf8("€"),
};

// One item without a key and the same keyed items, behind `relleno` items of
// their own (keyed or not): with none the collection stays small (at most
// eleven items here), with many it is indexed.
vb::Collection conRelleno(int relleno, bool rellenoConClave) {
    vb::Collection c;
    for (int i = 0; i < relleno; ++i) c.Add(i, rellenoConClave ? QStringLiteral("R_%1").arg(i) : QString());
    c.Add(QStringLiteral("sin clave"));
    for (int i = 0; i < int(std::size(kClaves)); ++i) c.Add(i, kClaves[i]);
    return c;
}

void esperarIguales(const vb::Collection& pequena, const vb::Collection& grande, qsizetype relleno) {
    for (const QString& clave : kBuscadas) {
        SCOPED_TRACE(clave.toStdString());
        const qsizetype a = pequena.IndexOf(clave);
        const qsizetype b = grande.IndexOf(clave);
        EXPECT_EQ(a == 0, b == 0);
        if (a != 0 && b != 0) {
            EXPECT_EQ(a, b - relleno);
            EXPECT_EQ(pequena.Item(clave), grande.Item(clave));
        }
        EXPECT_EQ(pequena.Exists(clave), grande.Exists(clave));
        EXPECT_EQ(errorOf([&] { pequena.Item(clave); }), errorOf([&] { grande.Item(clave); }));
    }
}

TEST(CollectionIndex, ScanAndIndexAnswerAlike) {
    for (const bool rellenoConClave : {true, false}) {
        SCOPED_TRACE(rellenoConClave);
        const int relleno = 40;
        vb::Collection pequena = conRelleno(0, rellenoConClave);
        vb::Collection grande = conRelleno(relleno, rellenoConClave);
        esperarIguales(pequena, grande, relleno);

        // A duplicate is refused alike and changes nothing.
        for (const QString& clave : kBuscadas) {
            if (clave.isEmpty()) continue;
            const bool estaba = pequena.Exists(clave);
            EXPECT_EQ(errorOf([&] { pequena.Add(5, clave); }) == vb::err::KeyAlreadyAssociated, estaba);
            EXPECT_EQ(errorOf([&] { grande.Add(5, clave); }) == vb::err::KeyAlreadyAssociated, estaba);
            if (estaba) continue;
            pequena.Remove(pequena.Count());
            grande.Remove(grande.Count());
        }
        esperarIguales(pequena, grande, relleno);

        // Inserted in the middle, the later keys move one place in both.
        pequena.AddBefore(QStringLiteral("nuevo"), QStringLiteral("NUEVO"), QStringLiteral("k_12"));
        grande.AddBefore(QStringLiteral("nuevo"), QStringLiteral("NUEVO"), QStringLiteral("k_12"));
        pequena.AddAfter(QStringLiteral("ñ"), QString::fromUtf8("Ñ"), 1);
        grande.AddAfter(QStringLiteral("ñ"), QString::fromUtf8("Ñ"), relleno + 1);
        esperarIguales(pequena, grande, relleno);
        EXPECT_EQ(pequena.IndexOf("nuevo") + relleno, grande.IndexOf("nuevo"));
        EXPECT_EQ(pequena.IndexOf(QString::fromUtf8("ñ")) + relleno, grande.IndexOf(QString::fromUtf8("ñ")));

        // Removed by key and by place, the rest keep their answers.
        pequena.Remove(QStringLiteral("camión"));
        grande.Remove(QStringLiteral("camión"));
        pequena.Remove(1);
        grande.Remove(relleno + 1);
        esperarIguales(pequena, grande, relleno);
        EXPECT_FALSE(grande.Exists(QStringLiteral("CAMIÓN")));

        // Emptied, a collection starts small again and still finds its keys.
        grande.Clear();
        grande.Add(1, QStringLiteral("CAMPO"));
        EXPECT_EQ(grande.IndexOf("campo"), 1);
        EXPECT_FALSE(grande.Exists(QStringLiteral("R_1")));
    }
}

// Thousands of similar keys, added twice over: each key is found under its own
// folding only, and a copy answers as the original.
TEST(CollectionIndex, ManySimilarKeysNeverMix) {
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        vb::Collection c;
        for (int i = 0; i < 3000; ++i) c.Add(i, QStringLiteral("K_%1").arg(i));
        for (int i = 0; i < 3000; ++i) ASSERT_EQ(c.IndexOf(QStringLiteral("k_%1").arg(i)), i + 1) << i;
        EXPECT_FALSE(c.Exists(QStringLiteral("K_3000")));
        const vb::Collection copia = c;
        EXPECT_EQ(copia.Item("k_2999").toInt(), 2999);
    }
    for (int i = 0; i < 300; ++i) {
        vb::Collection par;
        par.Add(QStringLiteral("C%1").arg(i), QStringLiteral("CAMPO"));
        par.Add(QStringLiteral("V%1").arg(i), QStringLiteral("VALOR"));
        ASSERT_EQ(par.Item("campo").toString(), QStringLiteral("C%1").arg(i));
        ASSERT_EQ(par.KeyAt(2), QStringLiteral("VALOR"));
    }
}

// A large collection whose keyed items are all removed keeps its (empty)
// table: keys added after that, and their duplicates, are still found.
TEST(CollectionIndex, KeysAddedAfterEveryKeyWasRemovedAreFound) {
    vb::Collection c;
    for (int i = 0; i < 20; ++i) c.Add(i);
    for (int i = 0; i < 20; ++i) c.Add(i, QStringLiteral("K_%1").arg(i));
    for (int i = 0; i < 20; ++i) c.Remove(QStringLiteral("K_%1").arg(i));
    ASSERT_EQ(c.Count(), 20);
    for (int i = 0; i < 40; ++i) c.Add(100 + i, QStringLiteral("N_%1").arg(i));
    for (int i = 0; i < 40; ++i) ASSERT_EQ(c.Item(QStringLiteral("n_%1").arg(i)).toInt(), 100 + i) << i;
    EXPECT_EQ(errorOf([&] { c.Add(1, QStringLiteral("N_0")); }), vb::err::KeyAlreadyAssociated);
    EXPECT_FALSE(c.Exists(QStringLiteral("K_0")));
}


// Collections made and dropped one after another (a record's values each) get
// the blocks the ones before let go: each starts empty and holds only its own
// items and keys, also when the one before was dropped on another thread or
// grew past the size asked for.
TEST(CollectionIndex, CollectionsMadeAfterOthersWereDroppedHoldOnlyTheirOwn) {
    for (int vuelta = 0; vuelta < 6; ++vuelta) {
        auto c = vb::Collection::create();
        c->reserve(40);
        EXPECT_EQ(c->Count(), 0);
        EXPECT_FALSE(c->Exists(QStringLiteral("K_1")));
        const int n = vuelta % 2 ? 40 : 70;  // past the room kept, it grows into a block of another size
        for (int i = 1; i <= n; ++i)
            c->Add(QStringLiteral("v%1.%2").arg(vuelta).arg(i), QStringLiteral("K_%1").arg(i));
        EXPECT_EQ(c->Count(), n);
        EXPECT_EQ(c->Item(QStringLiteral("k_%1").arg(n)).toString(), QStringLiteral("v%1.%2").arg(vuelta).arg(n));
        EXPECT_THROW(c->Add(QStringLiteral("otra"), QStringLiteral("K_1")), vb::Error);
        vb::Collection copia = *c;
        if (vuelta == 3) std::thread([c = std::move(c)]() mutable { c.reset(); }).join();
        else c.reset();
        EXPECT_EQ(copia.IndexOf(QStringLiteral("K_2")), 2);
        EXPECT_EQ(copia.Item(qsizetype(1)).toString(), QStringLiteral("v%1.1").arg(vuelta));
    }
}

// Small collections (a record's pairs) go back to lists kept by size when
// they are let go, up to a bound, and the next ones of that size come from
// there: a run of them, longer than a list holds, some let go on another
// thread, each holding only its own two items.
TEST(CollectionIndex, SmallCollectionsMadeFromKeptBlocksHoldOnlyTheirOwn) {
    const vb::Key campo(QStringLiteral("CAMPO"));
    const vb::Key valor(QStringLiteral("VALOR"));
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        std::vector<vb::CollectionPtr> pares;
        for (int i = 0; i < 600; ++i) {
            auto par = vb::Collection::create();
            EXPECT_EQ(par->Count(), 0);
            par->reserve(2);
            par->Add(QStringLiteral("C%1").arg(i), campo);
            par->Add(QStringLiteral("%1.%2").arg(vuelta).arg(i), valor);
            pares.push_back(i % 3 ? std::move(par) : vb::Collection::create(*par));
        }
        for (int i = 0; i < 600; ++i) {
            ASSERT_EQ(pares[size_t(i)]->Count(), 2) << i;
            ASSERT_EQ(pares[size_t(i)]->Item(QStringLiteral("valor")).toString(),
                      QStringLiteral("%1.%2").arg(vuelta).arg(i));
        }
        if (vuelta == 2) std::thread([p = std::move(pares)]() mutable { p.clear(); }).join();
    }
    // Blocks kept by a thread that has ended are the heap's again.
    std::thread([] {
        thread_local vb::Collection tardia;
        tardia.Add(QStringLiteral("uno"), QStringLiteral("K_1"));
        for (int i = 0; i < 50; ++i) vb::Collection::create()->Add(i);
        EXPECT_EQ(tardia.Item(QStringLiteral("k_1")).toString(), "uno");
    }).join();
}

// A collection that outlives its thread's kept blocks (made before them, let
// go after them as the thread ends) gives its blocks back to the heap.
TEST(CollectionIndex, ACollectionLetGoAsItsThreadEndsGivesItsBlocksBack) {
    std::thread([] {
        thread_local vb::Collection tardia;
        tardia.reserve(40);
        for (int i = 1; i <= 40; ++i) tardia.Add(QString::number(i), QStringLiteral("K_%1").arg(i));
        vb::Collection antes;  // its blocks are the first the thread keeps
        antes.reserve(40);
        for (int i = 1; i <= 20; ++i) antes.Add(QString::number(i), QStringLiteral("K_%1").arg(i));
        EXPECT_EQ(tardia.Item(QStringLiteral("K_40")).toString(), "40");
    }).join();
}

}  // namespace

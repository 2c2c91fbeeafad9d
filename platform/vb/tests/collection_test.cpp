#include "platform/vb/collection.h"

#include <QLineF>
#include "platform/testmain/testsupport.h"
#include "platform/vb/error.h"

#include <gtest/gtest.h>

namespace {

using testsupport::errorOf;
using testsupport::texts;

TEST(Collection, PositionsAreOneBased) {
    vb::Collection c;
    c.Add("a");
    c.Add("b", "K");
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Item(1).toString(), "a");
    EXPECT_EQ(c.Item(2).toString(), "b");
    EXPECT_EQ(errorOf([&] { c.Item(0); }), vb::err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { c.Item(3); }), vb::err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { c.Remove(0); }), vb::err::SubscriptOutOfRange);
    EXPECT_EQ(c.Count(), 2);
}

TEST(Collection, KeysIgnoreCaseIncludingAccentsAndEnye) {
    struct Case {
        const char* added;
        const char* looked;
        bool same;
    };
    const Case cases[] = {
        {"AÑO", "año", true},        {"año", "AÑO", true},      {"Camión", "CAMIÓN", true},
        {"ÉXITO", "éxito", true},    {"Pingüino", "PINGÜINO", true}, {"camion", "camión", false},
        {"ano", "año", false},       {"K_12", "k_12", true},
    };
    for (const Case& k : cases) {
        vb::Collection c;
        c.Add(1, QString::fromUtf8(k.added));
        EXPECT_EQ(c.Exists(QString::fromUtf8(k.looked)), k.same) << k.added << " / " << k.looked;
        EXPECT_EQ(errorOf([&] { c.Add(2, QString::fromUtf8(k.looked)); }) == vb::err::KeyAlreadyAssociated, k.same)
            << k.added << " / " << k.looked;
    }
}

TEST(Collection, FailedCallsChangeNothing) {
    vb::Collection c;
    c.Add("a", "A");
    c.Add("b", "B");
    EXPECT_EQ(errorOf([&] { c.Add("x", "a"); }), vb::err::KeyAlreadyAssociated);
    EXPECT_EQ(errorOf([&] { c.AddBefore("x", "b", 1); }), vb::err::KeyAlreadyAssociated);
    EXPECT_EQ(errorOf([&] { c.AddAfter("x", "C", "missing"); }), vb::err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { c.AddBefore("x", "C", 5); }), vb::err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { c.Remove("missing"); }), vb::err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { c.Item("missing"); }), vb::err::InvalidProcedureCall);
    EXPECT_EQ(texts(c), QStringList({"a", "b"}));
    EXPECT_EQ(c.Item("b").toString(), "b");
    EXPECT_FALSE(c.Exists("C"));
}

TEST(Collection, InsertBeforeAndAfterKeysAndPositions) {
    vb::Collection c;
    c.Add("b", "B");
    c.AddBefore("a", "A", 1);
    c.AddAfter("d", "D", "b");
    c.AddBefore("c", "C", "D");
    c.AddAfter("e", QString(), 4);
    EXPECT_EQ(texts(c), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(c.IndexOf("d"), 4);
    EXPECT_EQ(c.Item("C").toString(), "c");
    c.Remove(1);
    EXPECT_EQ(c.Item("b").toString(), "b");
    EXPECT_EQ(c.IndexOf("B"), 1);
}

TEST(Collection, RemovedAndAddedAgainStandsAtTheEnd) {
    vb::Collection c;
    for (const char* k : {"X", "Y", "Z"}) c.Add(QString(k).toLower(), k);
    c.Remove("x");
    c.Add("x", "X");
    EXPECT_EQ(texts(c), QStringList({"y", "z", "x"}));
    EXPECT_EQ(c.Keys(), QStringList({"Y", "Z", "X"}));
}

TEST(Collection, NestedCollectionsAreSharedScalarsCopied) {
    auto inner = vb::Collection::create();
    vb::Collection outer;
    QVariant scalar = 5;
    outer.Add(inner, "INNER");
    outer.Add(scalar, "N");
    inner->Add("late");
    scalar = 6;
    EXPECT_EQ(outer.collection("inner")->Count(), 1);
    EXPECT_EQ(outer.collection("INNER").get(), inner.get());
    EXPECT_EQ(outer.Item("n").toInt(), 5);

    vb::Collection copy = outer;  // items copied, the nested one still shared
    copy.Remove("N");
    EXPECT_EQ(outer.Count(), 2);
    copy.collection(1)->Add("seen by both");
    EXPECT_EQ(inner->Count(), 2);
    EXPECT_EQ(errorOf([&] { outer.collection("N"); }), vb::err::TypeMismatch);
}

// Texts and collections are copied and dropped by the collection itself,
// everything else by its holder: a copy must read back every kind as the
// original, share what the original shares, and its drop must leave the
// original's items, and texts still held outside, as they were.
TEST(Collection, CopiesAndDropsKeepEveryKindOfItem) {
    const QString fuera = QStringLiteral("compartido ") + QString::number(7);  // a text of its own block
    auto hija = vb::Collection::create();
    vb::Collection original;
    for (const QVariant& v : {QVariant(fuera), QVariant(QString()), QVariant(QStringLiteral("literal")),
                              QVariant(QVariant(3).toString()),  // made by Qt itself
                              vb::toVariant(hija), QVariant(42), QVariant(2.5),
                              QVariant::fromValue(QLineF(1, 2, 3, 4)),  // too big for the holder's own room
                              QVariant()})
        original.Add(v);
    original.Add(QStringLiteral("movido ") + QString::number(8), QStringLiteral("M"));
    original.Add(vb::Collection::create(original));  // a copy, nested in its own original
    const long usos = hija.use_count();
    {
        vb::Collection copia = original;
        vb::Collection asignada;
        asignada.Add(QStringLiteral("se va"));
        asignada = copia;
        for (const vb::Collection* c : {&copia, &asignada}) {
            ASSERT_EQ(c->Count(), original.Count());
            for (qsizetype i = 1; i < original.Count(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(c->Item(i), original.Item(i));
                EXPECT_EQ(c->Item(i).metaType(), original.Item(i).metaType());
                EXPECT_EQ(c->Item(i).isNull(), original.Item(i).isNull());
            }
            EXPECT_EQ(c->collection(5), hija);
            EXPECT_EQ(c->Item("m").toString(), "movido 8");
        }
        EXPECT_EQ(hija.use_count(), usos + 2);
        copia.Replace(qsizetype(1), QStringLiteral("otro"));
        copia.Remove(qsizetype(5));
        EXPECT_EQ(original.Item(1).toString(), fuera);
        EXPECT_EQ(hija.use_count(), usos + 1);
    }
    EXPECT_EQ(hija.use_count(), usos);
    EXPECT_EQ(original.Item(1).toString(), fuera);
    EXPECT_EQ(original.Item(8).value<QLineF>(), QLineF(1, 2, 3, 4));
    original.Clear();
    EXPECT_EQ(hija.use_count(), 1);
    EXPECT_EQ(fuera, "compartido 7");
    EXPECT_TRUE(fuera.isDetached());
}

TEST(Collection, VariantIndexIsPositionOrKey) {
    vb::Collection c;
    c.Add("one", "2");
    c.Add("two", "1");
    EXPECT_EQ(c.Item(QVariant(1)).toString(), "one");
    EXPECT_EQ(c.Item(QVariant(QString("1"))).toString(), "two");
}

// Texts and collections made for the collection are moved in; they must read
// back, refuse a taken key and keep their places as copied items do, small
// and past the size where keys are indexed.
TEST(Collection, MovedInItemsAnswerAsCopiedOnes) {
    for (const int n : {3, 40}) {
        vb::Collection movidos, copiados;
        for (int i = 0; i < n; ++i) {
            const QString texto = QStringLiteral("v%1").arg(i);
            const QString clave = QStringLiteral("K_%1").arg(i);
            movidos.Add(QString(texto), clave);
            copiados.Add(texto, clave);
        }
        auto hija = vb::Collection::create();
        hija->Add(QStringLiteral("dentro"));
        movidos.Add(vb::CollectionPtr(hija), QStringLiteral("HIJA"));
        movidos.Add(vb::Collection::create());
        EXPECT_EQ(errorOf([&] { movidos.Add(QStringLiteral("otro"), QStringLiteral("k_0")); }),
                  vb::err::KeyAlreadyAssociated);
        EXPECT_EQ(movidos.Count(), n + 2);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(movidos.Item(QStringLiteral("k_%1").arg(i)), copiados.Item(QStringLiteral("K_%1").arg(i)));
            EXPECT_EQ(movidos.KeyAt(i + 1), copiados.KeyAt(i + 1));
        }
        EXPECT_EQ(movidos.collection(QStringLiteral("hija")), hija);
        EXPECT_EQ(movidos.collection(n + 2)->Count(), 0);
        // A text replaced in a copy leaves the original's as it was.
        vb::Collection copia = movidos;
        copia.Replace(qsizetype(1), QStringLiteral("nuevo"));
        EXPECT_EQ(copia.Item("K_0").toString(), "nuevo");
        EXPECT_EQ(movidos.Item("K_0").toString(), "v0");
        copia.Replace(qsizetype(n + 1), QStringLiteral("en lugar de la hija"));
        EXPECT_EQ(copia.Item("HIJA").toString(), "en lugar de la hija");
        EXPECT_EQ(movidos.collection(QStringLiteral("hija")), hija);
    }
}

TEST(Collection, LastingKeysOutliveTheTextsTheyWereMadeFrom) {
    vb::Collection c;
    {
        const QString hecha = QStringLiteral("K_") + QString::number(7);
        const QString acento = QStringLiteral("CAMI") + QChar(0xD3) + QStringLiteral("N");
        const QString k1 = vb::lastingKey(hecha), k2 = vb::lastingKey(QString(hecha));
        EXPECT_EQ(k1, hecha);
        EXPECT_EQ(k1.constData(), k2.constData());  // kept once
        EXPECT_NE(k1.constData(), hecha.constData());
        c.Add(QStringLiteral("siete"), k1);
        c.Add(QStringLiteral("camino"), vb::lastingKey(acento));
    }
    EXPECT_EQ(c.Item(QStringLiteral("k_7")).toString(), "siete");
    EXPECT_EQ(c.KeyAt(1), "K_7");
    EXPECT_EQ(c.Item(QStringLiteral("cami") + QChar(0xF3) + QStringLiteral("n")).toString(), "camino");
    EXPECT_EQ(vb::lastingKey(QString()), QString());
    const QString literal = QStringLiteral("VALOR");
    EXPECT_EQ(vb::lastingKey(literal).constData(), literal.constData());
}

// A key folded once meets the same key written any other way, in a small
// collection and in one large enough to keep its keys in a table.
TEST(Collection, PreparedKeysMeetTheSameKeyWrittenAnyWay) {
    const QString acento = QStringLiteral("CAMI") + QChar(0xD3) + QStringLiteral("N");
    const QString minusculas = QStringLiteral("cami") + QChar(0xF3) + QStringLiteral("n");
    const vb::Key ascii(QStringLiteral("K_7")), plegada(acento), vacia{QString()};
    EXPECT_EQ(vacia.text(), QString());
    // Added with the look-up, or appended as known to be new: found alike,
    // in a collection scanned and in one with a table (past 12 items).
    for (const bool unica : {false, true})
    for (const int antes : {0, 5, 30}) {
        SCOPED_TRACE(testing::Message() << "unique " << unica << ", before " << antes);
        vb::Collection c;
        for (int i = 0; i < antes; ++i) c.Add(QString::number(i), QStringLiteral("X%1").arg(i));
        const auto anadir = [&](const char* v, const vb::Key& k) {
            if (unica) c.AddUnique(QString::fromUtf8(v), k);
            else c.Add(QString::fromUtf8(v), k);
        };
        anadir("siete", ascii);
        anadir("camino", plegada);
        anadir("sin clave", vacia);
        for (int i = 0; i < 10; ++i) anadir("luego", vb::Key(QStringLiteral("Z%1").arg(i)));
        EXPECT_EQ(c.Item(QStringLiteral("z9")).toString(), "luego");
        EXPECT_EQ(c.IndexOf(QStringLiteral("X%1").arg(antes - 1)), antes);
        for (int i = 0; i < 10; ++i) c.Remove(QStringLiteral("z%1").arg(i));
        EXPECT_EQ(c.Count(), antes + 3);
        EXPECT_EQ(c.Item(QStringLiteral("k_7")).toString(), "siete");
        EXPECT_EQ(c.Item(minusculas).toString(), "camino");
        EXPECT_EQ(c.KeyAt(antes + 2), acento);
        EXPECT_EQ(c.KeyAt(antes + 3), QString());
        EXPECT_EQ(c.IndexOf(ascii), antes + 1);
        EXPECT_EQ(c.IndexOf(vb::Key(minusculas)), antes + 2);
        EXPECT_EQ(c.IndexOf(vb::Key(QStringLiteral("K_8"))), 0);
        EXPECT_EQ(c.IndexOf(vacia), 0);
        // Duplicates are refused whichever way either key came in.
        EXPECT_THROW(c.Add(QStringLiteral("otra"), vb::Key(QStringLiteral("k_7"))), vb::Error) << antes;
        EXPECT_THROW(c.Add(QVariant(1), minusculas), vb::Error) << antes;
        c.Remove(QStringLiteral("k_7"));
        c.Add(QStringLiteral("de nuevo"), ascii);
        EXPECT_EQ(c.Item(antes + 3).toString(), "de nuevo");
        EXPECT_EQ(c.Count(), antes + 3);
    }
}

// The key at a place is told exactly as it was written, without a look-up.
TEST(Collection, HasKeyAtTellsTheKeyAsWritten) {
    vb::Collection c;
    const QString nombre = vb::lastingKey(QStringLiteral("NOMBRE"));
    c.Add(QStringLiteral("Ana"), nombre);
    c.Add(QStringLiteral("sin clave"));
    EXPECT_TRUE(c.HasKeyAt(1, nombre));
    EXPECT_TRUE(c.HasKeyAt(1, QStringLiteral("NOMBRE")));
    EXPECT_FALSE(c.HasKeyAt(1, QStringLiteral("nombre")));
    EXPECT_FALSE(c.HasKeyAt(1, QStringLiteral("NOMBRES")));
    EXPECT_TRUE(c.HasKeyAt(2, QString()));
    for (const qsizetype fuera : {qsizetype(0), qsizetype(3), qsizetype(-1)}) EXPECT_FALSE(c.HasKeyAt(fuera, nombre));
}

// A text written into an item's place reads back as written whatever the item
// held before, keeps the item's key and place, and never reaches a text a
// caller copied out of the item before, nor the collection's copies.
TEST(Collection, ReplacedTextsAreTheirOwn) {
    const QString largo = QStringLiteral("un valor bastante más largo que el primero");
    struct Case {
        const char* que;
        QVariant antes;
        QString texto;
        bool nulo;
    };
    const Case cases[] = {
        {"shorter into a text", QStringLiteral("valor inicial"), QStringLiteral("otro"), false},
        {"longer into a text", QStringLiteral("corto"), largo, false},
        {"empty into a text", QStringLiteral("algo"), QStringLiteral(""), false},
        {"null into a text", QStringLiteral("algo"), QString(), true},
        {"into a null text", QVariant(QString()), QStringLiteral("nuevo"), false},
        {"into a number", QVariant(42), QStringLiteral("texto"), false},
        {"into a literal", QStringLiteral("literal"), QStringLiteral("ya no"), false},
        {"into Empty", QVariant(), QStringLiteral("lleno"), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.que);
        vb::Collection c;
        c.Add(QStringLiteral("primero"), QStringLiteral("A"));
        c.Add(k.antes, QStringLiteral("B"));
        // A text made at run time, in a block of its own.
        if (k.antes.metaType() == QMetaType::fromType<QString>() && !k.antes.toString().isNull() &&
            k.que != QLatin1String("into a literal"))
            c.Replace(qsizetype(2), QString(k.antes.toString().constData(), k.antes.toString().size()));
        const QVariant copiado = c.Item(2);
        const QString leido = c.Item(2).toString();
        const vb::Collection copia = c;
        c.ReplaceText(2, k.texto);
        EXPECT_EQ(c.Item("b").typeId(), QMetaType::QString);
        EXPECT_EQ(c.Item("b").toString(), k.texto);
        EXPECT_EQ(c.Item("b").toString().isNull(), k.nulo);
        EXPECT_EQ(c.Keys(), (QStringList{"A", "B"}));
        EXPECT_EQ(c.Item(1).toString(), "primero");
        EXPECT_EQ(copiado, k.antes);
        EXPECT_EQ(leido, k.antes.toString());
        EXPECT_EQ(copia.Item(2), k.antes);
        // Written again in place, after the copies are gone too.
        c.ReplaceText(2, QStringView(largo).mid(3, 5));
        EXPECT_EQ(c.Item(2).toString(), "valor");
        c.ReplaceText(2, u"x");
        EXPECT_EQ(c.Item(2).toString(), "x");
    }
    // Units read from the item itself.
    vb::Collection c;
    c.Add(QString(QStringLiteral("abcdef")));
    const QString& propio = *static_cast<const QString*>(c.Item(1).constData());
    c.ReplaceText(1, QStringView(propio).mid(2));
    EXPECT_EQ(c.Item(1).toString(), "cdef");
    EXPECT_EQ(errorOf([&] { c.ReplaceText(2, u"fuera"); }), vb::err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { c.ReplaceText(0, u"fuera"); }), vb::err::SubscriptOutOfRange);
}

}  // namespace

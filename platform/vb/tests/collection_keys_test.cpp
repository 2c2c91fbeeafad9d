// Keys are matched by their Unicode case folding; plain ASCII keys take a
// shortcut. These cases check the shortcut never disagrees with the folding,
// above all where an ASCII key meets a non-ASCII one that folds to ASCII.
#include "platform/vb/collection.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/error.h"

#include <gtest/gtest.h>

namespace {

using testsupport::errorOf;

bool sameKey(const QString& a, const QString& b) { return a.toCaseFolded() == b.toCaseFolded(); }

// Every way of looking a key up must agree: by QString, by C text, the
// duplicate check of Add, and the index kept after an earlier item goes.
void expectLookupsAgree(const QString& added, const QString& looked) {
    const bool same = sameKey(added, looked);
    const QByteArray lookedUtf8 = looked.toUtf8();
    vb::Collection c;
    c.Add(QStringLiteral("first"), QStringLiteral("__first"));
    c.Add(1, added);
    EXPECT_EQ(c.Exists(looked), same) << qPrintable(added) << " / " << qPrintable(looked);
    EXPECT_EQ(errorOf([&] { c.Item(lookedUtf8.constData()); }) == 0, same)
        << qPrintable(added) << " / " << qPrintable(looked);
    EXPECT_EQ(errorOf([&] { c.Add(2, looked); }) == vb::err::KeyAlreadyAssociated, same)
        << qPrintable(added) << " / " << qPrintable(looked);
    c.Remove(1);
    EXPECT_EQ(c.IndexOf(looked), same ? 1 : (looked.isEmpty() ? 0 : 2)) << qPrintable(added) << " / " << qPrintable(looked);
}

TEST(CollectionKeys, AsciiAndOtherLettersFoldAlike) {
    const char16_t kelvin[] = u"\u212A";      // KELVIN SIGN folds to k
    const char16_t longS[] = u"\u017F";       // LATIN SMALL LETTER LONG S folds to s
    const QString keys[] = {
        "k",           "K",          QString::fromUtf16(kelvin), "s",
        "S",           QString::fromUtf16(longS), QString::fromUtf8("ß"), "ss",
        QString::fromUtf8("İ"), "i", QString::fromUtf8("ς"), QString::fromUtf8("Σ"),
        QString::fromUtf8("σ"), QString::fromUtf8("𐐀"), QString::fromUtf8("𐐨"), QString::fromUtf8("AÑO_K"),
        QString::fromUtf8("año_k"), "ANO_K", QString::fromUtf8("Camión"), QString::fromUtf8("CAMIÓN"),
        "camion",      "TIPO_DATO",  "tipo_dato", "Tipo_Dato2",
    };
    for (const QString& added : keys)
        for (const QString& looked : keys) expectLookupsAgree(added, looked);
}

// Keys are hashed and lowered several letters at a time: the letter that
// differs stands at each place of such a group in turn.
TEST(CollectionKeys, EveryAsciiPairMatchesOnlyIfTheyFoldAlike) {
    for (const int antes : {0, 1, 2, 3, 5}) {
        const QString prefijo = QStringLiteral("Ab_zQ").left(antes);
        for (char16_t a = 1; a < 0x80; ++a) {
            vb::Collection c;
            const QString added = prefijo + QStringLiteral("x") + QChar(a) + QStringLiteral("Y");
            c.Add(1, added);
            for (char16_t b = 1; b < 0x80; ++b) {
                const QString looked = prefijo.toUpper() + QStringLiteral("X") + QChar(b) + QStringLiteral("y");
                ASSERT_EQ(c.Exists(looked), sameKey(added, looked)) << antes << ": " << int(a) << " / " << int(b);
            }
        }
    }
}

TEST(CollectionKeys, CTextKeysAreUtf8AndNullIsNoKey) {
    vb::Collection c;
    c.Add(1, QString::fromUtf8("CAMIÓN"));
    c.Add(2, "Clave");
    EXPECT_EQ(c.Item("camión").toInt(), 1);
    EXPECT_EQ(c.Item("CLAVE").toInt(), 2);
    EXPECT_EQ(errorOf([&] { c.Item(static_cast<const char*>(nullptr)); }), vb::err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { c.Item(""); }), vb::err::InvalidProcedureCall);
    c.Remove("clave");
    EXPECT_FALSE(c.Exists("Clave"));
}

TEST(CollectionKeys, ReserveKeepsContents) {
    vb::Collection c;
    c.Add(1, "A");
    c.reserve(1000);
    for (int i = 0; i < 1000; ++i) c.Add(i, QStringLiteral("K_%1").arg(i));
    c.reserve(0);
    EXPECT_EQ(c.Count(), 1001);
    EXPECT_EQ(c.Item("a").toInt(), 1);
    EXPECT_EQ(c.IndexOf("k_999"), 1001);
}


// A collection filled again through Refill ends as Clear and the same Adds
// would leave it: the same keys in the same order, the same items, every key
// found (or not) alike, through the index past a dozen keys too.
QStringList keysOf(const vb::Collection& c) {
    QStringList keys;
    for (auto it = c.begin(); it != c.end(); ++it) keys << it.key();
    return keys;
}

struct Relleno {
    const char* caso;
    QStringList antes, despues;
};

QStringList claves(const char* prefijo, int desde, int hasta) {
    QStringList r;
    for (int i = desde; i <= hasta; ++i) r << QStringLiteral("%1%2").arg(QLatin1String(prefijo)).arg(i);
    return r;
}

TEST(CollectionKeys, RefillEndsAsClearAndAddWould) {
    const QStringList veinte = claves("K_", 1, 20);
    const Relleno casos[] = {
        {"the same keys", {"a", "b", "c"}, {"a", "b", "c"}},
        {"fewer", {"a", "b", "c"}, {"a", "b"}},
        {"more", {"a", "b"}, {"a", "b", "c", "d"}},
        {"one differs in the middle", {"a", "b", "c", "d"}, {"a", "x", "c", "d"}},
        {"a key in another case", {"a", "b", "c"}, {"a", "B", "c"}},
        {"from empty", {}, {"a", "b"}},
        {"to empty", {"a", "b"}, {}},
        {"no keys", {"", "", ""}, {"", ""}},
        {"indexed, the same", veinte, veinte},
        {"indexed, cut short", veinte, claves("K_", 1, 5)},
        {"indexed, one differs", veinte, claves("K_", 1, 9) + QStringList{"Z"} + claves("K_", 11, 20)},
        {"indexed, another order", veinte, claves("K_", 11, 20) + claves("K_", 1, 10)},
    };
    for (const Relleno& caso : casos) {
        for (const bool conKey : {false, true}) {
            vb::Collection esperado, rellena;
            int n = 0;
            for (const QString& k : caso.antes) rellena.Add(QStringLiteral("old %1").arg(n++), k);
            {
                vb::Collection::Refill relleno(rellena);
                n = 0;
                for (const QString& k : caso.despues) {
                    const QString valor = QStringLiteral("new %1").arg(n++);
                    esperado.Add(QString(valor), k);
                    if (conKey && !k.isEmpty()) relleno.Add(QString(valor), vb::Key(k));
                    else relleno.Add(QString(valor), k);
                }
            }
            SCOPED_TRACE(std::string(caso.caso) + (conKey ? " (Key)" : ""));
            EXPECT_EQ(keysOf(rellena), keysOf(esperado));
            ASSERT_EQ(rellena.Count(), esperado.Count());
            for (qsizetype i = 1; i <= esperado.Count(); ++i) EXPECT_EQ(rellena.Item(i), esperado.Item(i));
            for (const QString& k : caso.antes + caso.despues + QStringList{"b", "K_3", "k_15"}) {
                if (k.isEmpty()) continue;
                EXPECT_EQ(rellena.IndexOf(k), esperado.IndexOf(k)) << qPrintable(k);
                EXPECT_EQ(rellena.Exists(k), esperado.Exists(k)) << qPrintable(k);
            }
            // Both go on alike: a key taken is refused, a new one goes last.
            EXPECT_EQ(errorOf([&] { rellena.Add(1, QStringLiteral("a")); }),
                      errorOf([&] { esperado.Add(1, QStringLiteral("a")); }));
            rellena.Add(2, QStringLiteral("nuevo"));
            EXPECT_EQ(rellena.IndexOf(QStringLiteral("nuevo")), rellena.Count());
        }
    }
}

// A key given twice while filling again is refused as Add refuses it; the
// filling keeps what went in before it.
TEST(CollectionKeys, RefillRefusesAKeyGivenTwice) {
    vb::Collection c;
    for (const char* k : {"a", "b", "c"}) c.Add(QString::fromLatin1(k), QString::fromLatin1(k));
    {
        vb::Collection::Refill relleno(c);
        relleno.Add(QStringLiteral("A"), QStringLiteral("a"));
        EXPECT_EQ(errorOf([&] { relleno.Add(QStringLiteral("dup"), QStringLiteral("A")); }), vb::err::KeyAlreadyAssociated);
        relleno.Add(QStringLiteral("C"), QStringLiteral("c"));
    }
    EXPECT_EQ(keysOf(c), (QStringList{"a", "c"}));
    EXPECT_EQ(c.Item(QStringLiteral("c")).toString(), QStringLiteral("C"));
}

}  // namespace

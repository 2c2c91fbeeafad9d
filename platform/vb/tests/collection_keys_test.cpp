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

}  // namespace

// Look-ups fold the key they are given as the keys that are added are folded:
// thousands of different keys, looked up in capitals, with accents and in
// texts that reuse one address, must each find their own item only.
#include "platform/vb/collection.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/error.h"

#include <gtest/gtest.h>

namespace {

using testsupport::errorOf;

TEST(CollectionProbe, LookedUpKeysFindOnlyTheirOwnItem) {
    vb::Collection grande;
    for (int i = 0; i < 3000; ++i) grande.Add(i, QStringLiteral("k_%1").arg(i));
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        for (int i = 0; i < 3000; ++i) {
            ASSERT_EQ(grande.IndexOf(QStringLiteral("K_%1").arg(i)), i + 1) << i;
            ASSERT_EQ(grande.Item(QString::fromUtf8("K_%1").arg(i)).toInt(), i) << i;
        }
    }
    EXPECT_FALSE(grande.Exists(QStringLiteral("K_3000")));
    EXPECT_EQ(errorOf([&] { grande.Item(QStringLiteral("K_-1")); }), vb::err::InvalidProcedureCall);

    // Small collections scan: the same look-ups with letters that fold
    // outside ASCII, one key and its neighbour in each.
    for (int i = 0; i < 300; ++i) {
        vb::Collection par;
        par.Add(i, QString::fromUtf8("año_%1").arg(i));
        par.Add(-i, QString::fromUtf8("camión_%1").arg(i));
        ASSERT_EQ(par.Item(QString::fromUtf8("AÑO_%1").arg(i)).toInt(), i) << i;
        ASSERT_EQ(par.Item(QString::fromUtf8("CAMIÓN_%1").arg(i)).toInt(), -i) << i;
        ASSERT_FALSE(par.Exists(QString::fromUtf8("AÑO_%1").arg(i + 1))) << i;
        ASSERT_FALSE(par.Exists(QStringLiteral("CAMION_%1").arg(i))) << i;
    }
}

// A long list without keys (a parsed record's fields) makes no hash until a
// key comes; from then on keys are found as in any other collection.
TEST(CollectionProbe, LongListWithoutKeysTakesKeysLater) {
    vb::Collection c;
    c.reserve(40);
    for (int i = 0; i < 40; ++i) c.Add(i);
    EXPECT_FALSE(c.Exists(QStringLiteral("A")));
    c.Add(100, QStringLiteral("CAMPO"));
    c.AddBefore(99, QStringLiteral("Valor"), 1);
    c.AddAfter(98, QString::fromUtf8("AÑO"), QStringLiteral("campo"));
    EXPECT_EQ(c.IndexOf(QStringLiteral("valor")), 1);
    EXPECT_EQ(c.IndexOf(QStringLiteral("CAMPO")), 42);
    EXPECT_EQ(c.IndexOf(QString::fromUtf8("año")), 43);
    EXPECT_EQ(errorOf([&] { c.Add(5, QStringLiteral("VALOR")); }), vb::err::KeyAlreadyAssociated);
    c.Remove(QStringLiteral("VALOR"));
    EXPECT_EQ(c.IndexOf(QStringLiteral("campo")), 41);
    EXPECT_EQ(c.Item(1).toInt(), 0);
    EXPECT_EQ(c.Count(), 42);
}

}  // namespace

/*
 * Checks an ordered collection, counted from 1, whose items may each carry a key. Items are
 * reached by key, ignoring case, or by position, and strClave and lngIndice translate between the
 * two. The central rule is that items, keys and positions stay in step through additions, removals
 * and clearing. Missing keys and positions give empty results or do nothing, without an error.
 */
#include "libs/general/clsColeccion.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// a under K1, b without a key, c under K3.
class clsColeccionTest : public ::testing::Test {
protected:
    void SetUp() override {
        col.Add(QStringLiteral("a"), QStringLiteral("K1"));
        col.Add(QStringLiteral("b"));
        col.Add(QStringLiteral("c"), QStringLiteral("K3"));
    }
    QStringList items() const {
        QStringList out;
        for (const QVariant& v : col) out << v.toString();
        return out;
    }
    // An item without a key contributes an empty string, so this list lines up entry by entry with
    // items().
    QStringList claves() const {
        QStringList out;
        for (qint32 i = 1; i <= col.lngCount(); ++i) out << col.strClave(i);
        return out;
    }
    clsColeccion col;
};

TEST_F(clsColeccionTest, keepsEachKeyBesideItsItem) {
    EXPECT_EQ(col.lngCount(), 3);
    EXPECT_EQ(claves(), (QStringList{"K1", "", "K3"}));
    EXPECT_EQ(col.lngIndice(QStringLiteral("K3")), 3);
    EXPECT_EQ(col.Item(QStringLiteral("k1")).toString(), QStringLiteral("a"));
    EXPECT_EQ(col.Item(2).toString(), QStringLiteral("b"));
    EXPECT_EQ(col[QStringLiteral("K3")].toString(), QStringLiteral("c"));
}

TEST_F(clsColeccionTest, aRepeatedKeyOrABlankKeyAddsNoKey) {
    // k1 equals K1 when case is ignored, so the whole item is dropped, not just its key. A key of
    // blanks behaves differently: the item goes in, without a key.
    col.Add(QStringLiteral("otra"), QStringLiteral("k1"));
    EXPECT_EQ(col.lngCount(), 3);
    col.Add(QStringLiteral("d"), QStringLiteral("   "));
    EXPECT_EQ(col.lngCount(), 4);
    EXPECT_EQ(col.strClave(4), QString());
}

TEST_F(clsColeccionTest, missingKeysAndPositionsReadEmpty) {
    EXPECT_FALSE(col.Item(QStringLiteral("K9")).isValid());
    EXPECT_FALSE(col.Item(0).isValid());
    EXPECT_FALSE(col.Item(4).isValid());
    EXPECT_EQ(col.strClave(9), QString());
    EXPECT_EQ(col.strClave(0), QString());
    EXPECT_EQ(col.lngIndice(QStringLiteral("K9")), 0);
    // An empty key must not find b, the item at position 2 that has no key.
    EXPECT_EQ(col.lngIndice(QString()), 0);
    col.Remove(QStringLiteral("K9"));
    col.Remove(7);
    EXPECT_EQ(col.lngCount(), 3);
}

// Removals anywhere keep every remaining key with its item and its position
// current, however many removals came before.
TEST_F(clsColeccionTest, removalTakesTheItemWithItsOwnKey) {
    // The entries of quitar are applied in order, text as a key and a number as a position in what
    // the earlier removals left. In "everything", K3 takes c, then position 1 takes a and, once b
    // has moved up, b.
    struct Caso { const char* nombre; QList<QVariant> quitar; QStringList items, claves; };
    const Caso casos[] = {
        {"by key", {QStringLiteral("K1")}, {"b", "c"}, {"", "K3"}},
        {"by key, other case", {QStringLiteral("k3")}, {"a", "b"}, {"K1", ""}},
        {"by position, keyed", {1}, {"b", "c"}, {"", "K3"}},
        {"by position, without key", {2}, {"a", "c"}, {"K1", "K3"}},
        {"two in a row", {1, QStringLiteral("K3")}, {"b"}, {""}},
        {"everything", {QStringLiteral("K3"), 1, 1}, {}, {}},
    };
    for (const Caso& c : casos) {
        for (const QVariant& q : c.quitar) col.Remove(q);
        EXPECT_EQ(items(), c.items) << c.nombre;
        EXPECT_EQ(claves(), c.claves) << c.nombre;
        for (qint32 i = 1; i <= col.lngCount(); ++i)
            if (!col.strClave(i).isEmpty()) {
                // Looking up the key found at a position must lead back to that same position,
                // which fails if positions after a removed item are not moved down.
                EXPECT_EQ(col.lngIndice(col.strClave(i)), i) << c.nombre;
            }
        // The rows share one fixture, and SetUp only adds: without Clear, K1 and K3 would be
        // refused when still present and b would be added twice.
        col.Clear();
        SetUp();
    }
}

TEST_F(clsColeccionTest, aKeyRemovedCanBeAddedAgainAtTheEnd) {
    col.Remove(QStringLiteral("K1"));
    col.Add(QStringLiteral("a2"), QStringLiteral("K1"));
    EXPECT_EQ(items(), (QStringList{"b", "c", "a2"}));
    // Removing a leaves b, c; the new item goes behind them. K1 therefore moves from 1 to 3 and K3
    // from 3 to 2.
    EXPECT_EQ(col.lngIndice(QStringLiteral("K1")), 3);
    EXPECT_EQ(col.lngIndice(QStringLiteral("K3")), 2);
}

TEST_F(clsColeccionTest, clearEmptiesAndAddingAgainWorks) {
    col.Clear();
    EXPECT_EQ(col.lngCount(), 0);
    EXPECT_TRUE(items().isEmpty());
    EXPECT_FALSE(col.Item(1).isValid());
    col.Add(QStringLiteral("z"), QStringLiteral("K1"));
    EXPECT_EQ(col.lngCount(), 1);
    EXPECT_EQ(col.Item(QStringLiteral("K1")).toString(), QStringLiteral("z"));
}

TEST(clsColeccion, aNewCollectionIsEmptyAndObjectsComeBackAsThemselves) {
    clsColeccion col;
    EXPECT_EQ(col.lngCount(), 0);
    EXPECT_EQ(col.strClave(1), QString());
    EXPECT_FALSE(col.Item(QStringLiteral("K")).isValid());
    col.Remove(1);

    auto interior = vb::Collection::create();
    col.Add(vb::toVariant(interior), QStringLiteral("obj"));
    // Filled after it was stored; the comparison below is of pointers, so the very same collection
    // must come back, not an equal one.
    interior->Add(QStringLiteral("x"));
    EXPECT_EQ(vb::toCollection(col.Item(QStringLiteral("obj"))), interior);
}

}  // namespace

/*
 * Checks reading named properties out of a vb::Collection that the caller owns and fills. The
 * fixture loads six items and hands the collection to the reader before each test, so the reads go
 * through to that shared collection. Lookups have three outcomes: a key with a value, a key
 * holding Empty or Null, and no key. The typed readers turn the last two into an empty or zero
 * result, while Propiedad throws for a missing key.
 */
#include "libs/general/clsColPropiedades.h"

#include "platform/vb/error.h"
#include "platform/vb/variant.h"

#include <gtest/gtest.h>

namespace {

// 5 under A, Empty under B, "" under C, Null under D, "abc" under E, 2.5 under F.
class clsColPropiedadesTest : public ::testing::Test {
protected:
    void SetUp() override {
        col->Add(5, QStringLiteral("A"));
        col->Add(vb::Empty(), QStringLiteral("B"));
        col->Add(QStringLiteral(""), QStringLiteral("C"));
        col->Add(vb::Null(), QStringLiteral("D"));
        col->Add(QStringLiteral("abc"), QStringLiteral("E"));
        col->Add(2.5, QStringLiteral("F"));
        props.colPropiedades(col);
    }
    vb::CollectionPtr col = vb::Collection::create();
    clsColPropiedades props;
};

TEST_F(clsColPropiedadesTest, existsAndHasValue) {
    struct Caso { const char* clave; bool existe; bool tieneValor; };
    // Keys match in either letter case. B and D exist without a value, whereas the empty string
    // under C counts as one.
    const Caso casos[] = {{"A", true, true}, {"a", true, true}, {"B", true, false}, {"C", true, true},
                          {"D", true, false}, {"Z", false, false}};
    for (const Caso& c : casos) {
        EXPECT_EQ(props.booExiste(QString::fromUtf8(c.clave)), c.existe) << c.clave;
        EXPECT_EQ(props.booTieneValor(QString::fromUtf8(c.clave)), c.tieneValor) << c.clave;
    }
    QVariant valor;
    EXPECT_TRUE(props.booExiste(QStringLiteral("A"), &valor));
    EXPECT_EQ(valor.toInt(), 5);
    // Positions count from 1, so this is A, the first item SetUp adds.
    EXPECT_TRUE(props.booTieneValor(1, &valor));  // a position reads too
    EXPECT_EQ(valor.toInt(), 5);
}

TEST_F(clsColPropiedadesTest, typedReadersGiveEmptyResultsForMissingOrValuelessProperties) {
    for (const char* clave : {"B", "D", "Z"}) {
        const QString k = QString::fromUtf8(clave);
        EXPECT_EQ(props.strPropiedad(k), QString()) << clave;
        EXPECT_EQ(props.lngPropiedad(k), 0) << clave;
        EXPECT_EQ(props.intPropiedad(k), 0) << clave;
        EXPECT_EQ(props.curPropiedad(k), vb::Currency()) << clave;
        EXPECT_EQ(props.dblPropiedad(k), 0.0) << clave;
    }
    EXPECT_EQ(props.strPropiedad(QStringLiteral("A")), QStringLiteral("5"));
    EXPECT_EQ(props.lngPropiedad(QStringLiteral("A")), 5);
    EXPECT_EQ(props.intPropiedad(QStringLiteral("F")), 2);  // halves to even, as CInt
    // A Currency counts ten-thousandths: 2.5 * 10000 = 25000.
    EXPECT_EQ(props.curPropiedad(QStringLiteral("F")), vb::Currency::fromRaw(25000));
    EXPECT_EQ(props.dblPropiedad(QStringLiteral("F")), 2.5);
}

TEST_F(clsColPropiedadesTest, failuresReachTheCaller) {
    EXPECT_THROW(props.Propiedad(QStringLiteral("Z")), vb::Error);
    // Zero stands for an absent value, not for a failed conversion: text that is no number throws.
    EXPECT_THROW(props.lngPropiedad(QStringLiteral("E")), vb::Error);
    EXPECT_THROW(props.lngPropiedad(QStringLiteral("C")), vb::Error);  // "" is a value that is no number
    EXPECT_EQ(props.Propiedad(QStringLiteral("e")).toString(), QStringLiteral("abc"));

    // With no collection set, each key behaves as a missing one: Propiedad throws, the others
    // answer false or empty.
    clsColPropiedades sinColeccion;
    EXPECT_THROW(sinColeccion.Propiedad(QStringLiteral("A")), vb::Error);
    EXPECT_FALSE(sinColeccion.booExiste(QStringLiteral("A")));
    EXPECT_EQ(sinColeccion.strPropiedad(QStringLiteral("A")), QString());
}

TEST_F(clsColPropiedadesTest, readsTheCallersCollectionAsItIsNow) {
    // Added after props received the collection, so a copy taken in SetUp would miss it. The count
    // is the six from SetUp plus this one.
    col->Add(7, QStringLiteral("G"));
    EXPECT_EQ(props.lngPropiedad(QStringLiteral("G")), 7);
    EXPECT_EQ(col->Count(), 7);
}

}  // namespace

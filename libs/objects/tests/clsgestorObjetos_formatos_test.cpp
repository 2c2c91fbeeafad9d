// Value texts by destination, the keyed value maps, the table of boxes and
// the box-number index.
#include "libs/objects/clsgestorObjetos.h"

#include "libs/objects/tests/AlmacenPrueba.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/currency.h"

#include <gtest/gtest.h>

namespace {

// Checks how one stored value becomes a different text for the screen, the file and the table of
// boxes, and how the manager gathers those texts into collections. The fixture creates one DEC130
// and one DECLARANTE; tests write to them through the manager, then ask either the definition for
// a single text or the manager for a whole map or table. Maps are keyed by "K_" and the counter,
// the table by "K_" and the box number. The last test goes the other way, from a box number to its
// object and property.
QVariant cur(double v) { return QVariant::fromValue(vb::Currency::fromDouble(v)); }

using testsupport::titles;

class Formatos : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g.booCargarGestorObjetos(base.db, "OBJETOS"));
        for (const char* objeto : {"DEC130", "DECLARANTE"}) {
            auto c = vb::Collection::create();
            ASSERT_TRUE(g.booCrearObjeto(objeto, c));
            // Keyed by object name, which is how inst finds it.
            instancias.Add(c, objeto);
        }
    }
    // Hands out the stored instance itself, so a write through it is seen by later calls in the
    // same test.
    vb::CollectionPtr inst(const QString& objeto) { return instancias.collection(objeto); }
    // The object must be loaded: value() gives a null pointer if the entry holds anything but a
    // definition.
    DefinicionObjetoPtr def(const QString& objeto) { return g.Objetos()->Item(objeto).value<DefinicionObjetoPtr>(); }

    BaseDefiniciones base;
    clsgestorObjetos g;
    vb::Collection instancias;
};

TEST_F(Formatos, TextsByDestination) {
    // The three texts are for screen, file and table. 1234.5 is grouped with a decimal comma on
    // screen, keeps a plain point in the file and loses the separator in the table, giving 123450.
    struct Caso {
        const char* objeto; const char* campo; QVariant valor;
        const char* pantalla; const char* fichero; const char* tabla;
    };
    // Rounding is half away from zero, so -0.005 becomes -0.01, and -001 in the table. Only an
    // exact zero counts as empty: 0.001 rounds to zero but is still written out as 0,00, 0.00 and
    // 000. COEF6 takes six decimals in the table, so 1.2345 gives 1234500. CODIGO is padded to
    // three digits on screen only, where its zero shows as 000 instead of a blank.
    const Caso casos[] = {
        {"DEC130", "GP01", cur(1234.5), "1.234,50", "1234.50", "123450"},
        {"DEC130", "GP01", cur(-0.005), "-0,01", "-0.01", "-001"},
        {"DEC130", "GP01", cur(0.001), "0,00", "0.00", "000"},
        {"DEC130", "GP01", cur(0), "", "0", ""},
        {"DEC130", "GP05", cur(1234), "1.234", "1234", "1234"},
        {"DEC130", "GP03", cur(3.456), "3,46", "3.46", "346"},
        {"DEC130", "GP03", cur(12.5), "12,50", "12.50", "1250"},
        {"DEC130", "GP04", cur(12.5), "12,50", "12.50", "1250"},
        {"DEC130", "COEF6", cur(1.2345), "1,2345", "1.2345", "1234500"},
        {"DEC130", "VECES", 0, "", "0", ""},
        {"DEC130", "VECES", -12, "-12", "-12", "-12"},
        {"DECLARANTE", "CODIGO", 7, "007", "7", "7"},
        {"DECLARANTE", "CODIGO", 0, "000", "0", ""},
        {"DECLARANTE", "ACTIVO", true, "X", "X", "1"},
        {"DECLARANTE", "ACTIVO", false, "", "", ""},
        {"DECLARANTE", "NIF", QString(" 123 "), "123", "123", "123"},
        {"DECLARANTE", "ALTA", QString("20-04-2015"), "20-04-2015", "20150420", ""},
        {"DECLARANTE", "ALTA", QString("no es fecha"), "", "", ""},
    };
    for (const Caso& c : casos) {
        // Fatal on refusal, since the instance would still hold the value of an earlier case and
        // the texts below would be compared with that.
        ASSERT_TRUE(g.AsignarValor(c.objeto, c.campo, c.valor, inst(c.objeto))) << c.campo;
        const QString que = QString("%1 = %2").arg(c.campo, c.valor.toString());
        EXPECT_EQ(def(c.objeto)->strValorPAN(c.campo, inst(c.objeto), "C"), c.pantalla) << que.toStdString();
        EXPECT_EQ(def(c.objeto)->strValorFIC(c.campo, inst(c.objeto)), c.fichero) << que.toStdString();
        EXPECT_EQ(def(c.objeto)->strValorTablaPartidas(c.campo, inst(c.objeto), false), c.tabla) << que.toStdString();
    }
}

TEST_F(Formatos, DatesFollowTheLanguageAndTheTextFlag) {
    auto decl = inst("DECLARANTE");
    g.AsignarValor("DECLARANTE", "ALTA", QString("20-04-2015"), decl);
    // The language is taken without regard to spaces or capitals; "E" puts the year first, where
    // "C" puts the day first.
    EXPECT_EQ(def("DECLARANTE")->strValorPAN("ALTA", decl, " e "), "2015-04-20");
    EXPECT_EQ(def("DECLARANTE")->strValorTablaPartidas("ALTA", decl, true), "");  // not DDMMYYYY
    g.AsignarValor("DECLARANTE", "ALTA", QString(" 20042015 "), decl);
    // The spaces are dropped and the eight digits reordered from day, month, year to year, month,
    // day: 20042015 gives 20150420.
    EXPECT_EQ(def("DECLARANTE")->strValorTablaPartidas("ALTA", decl, true), "20150420");
}

TEST_F(Formatos, BadTypesMissingValuesAndUnconvertibleAmounts) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // No answers are queued in this test; the boxes are checked afterwards by title.
    h.setLenient();
    auto dec = inst("DEC130");
    EXPECT_EQ(def("DEC130")->strValorTablaPartidas("EPI", dec, true), "");  // not a box-table type
    dec->Replace("GP01", QString("no es importe"));  // behind the manager's back
    EXPECT_EQ(def("DEC130")->strValorPAN("GP01", dec, "C"), "");
    // An amount that cannot be converted is written to the file as "0", while a property missing
    // from the instance gives an empty text. Both show the same box.
    EXPECT_EQ(def("DEC130")->strValorFIC("GP01", dec), "0");
    dec->Remove("GP01");
    EXPECT_EQ(def("DEC130")->strValorFIC("GP01", dec), "");
    EXPECT_EQ(titles(h), QStringList({"Valor Tabla Partidas", "Valor PAN", "Valor FIC", "Valor FIC"}));
    EXPECT_EQ(h.messages()[0].text, "La propiedad 'EPI' del objeto 'DEC130' tiene un tipo desconocido 'EPIGRAFE'");
}

TEST_F(Formatos, ValueMapsByCounter) {
    auto dec = inst("DEC130");
    g.AsignarValor("DEC130", "GP01", cur(1234.5), dec);
    auto imp = vb::Collection::create();
    auto fic = vb::Collection::create();
    ASSERT_TRUE(g.booObtenerMAC_IMP(dec, "DEC130", imp, false, "C"));
    ASSERT_TRUE(g.booObtenerMAC_FIC(dec, "DEC130", fic));
    // The map is not emptied between calls, so several objects can share one as long as their
    // counters differ.
    ASSERT_TRUE(g.booObtenerMAC_FIC(inst("DECLARANTE"), "DECLARANTE", fic));  // gathered into one map
    EXPECT_EQ(imp->Item("K_7").toString(), "1.234,50");
    EXPECT_EQ(fic->Item("K_7").toString(), "1234.50");
    // The default 12.5 was rounded to 13 when the instance was created, but the screen text still
    // carries two decimals.
    EXPECT_EQ(imp->Item("K_8").toString(), "13,00");
    EXPECT_FALSE(fic->Exists("K_0"));  // CIFRA has no counter
    EXPECT_EQ(fic->Item("K_3").toString(), "2015");
    // DEC130 has eleven properties, of which CIFRA is left out, and DECLARANTE adds six.
    EXPECT_EQ(fic->Count(), 10 + 6);
    auto alternativo = vb::Collection::create();
    // With the last argument true the keys come from the alternative counter, and only the two
    // properties that have one go in.
    ASSERT_TRUE(g.booObtenerMAC_FIC(dec, "DEC130", alternativo, true));
    EXPECT_EQ(alternativo->Keys(), QStringList({"K_107", "K_108"}));

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    auto repetido = vb::Collection::create();
    // Takes the key that EJERCICIO will ask for, to force a clash on one property alone.
    repetido->Add(QString("primero"), "K_3");
    EXPECT_FALSE(g.booObtenerMAC_IMP(inst("DECLARANTE"), "DECLARANTE", repetido));
    EXPECT_EQ(repetido->Item("K_3").toString(), "primero");
    // The entry already there plus the five properties that did not clash.
    EXPECT_EQ(repetido->Count(), 6);  // the other properties still went in
    EXPECT_FALSE(g.booObtenerMAC_FIC(dec, "NADA", repetido));
    EXPECT_EQ(titles(h), QStringList({"Obtener MAC", "Obtener MAC_FIC"}));
}

TEST_F(Formatos, TableOfBoxes) {
    auto dec = inst("DEC130");
    // Rounds to -0.01, so it enters the table as -001 instead of being dropped as a zero.
    g.AsignarValor("DEC130", "GP01", cur(-0.005), dec);
    g.AsignarValor("DEC130", "GP02", cur(0), dec);
    auto tabla = vb::Collection::create();
    ASSERT_TRUE(g.booObtenerTablaPartidas(dec, "DEC130", tabla));
    // GP02 is zero; PERIODO and EPI are held as text.
    EXPECT_EQ(tabla->Keys(), QStringList({"K_10", "K_12"}));
    // The number inside the entry is plain text without the "K_" of its key.
    EXPECT_EQ(tabla->collection("K_10")->Item("PARTIDA").toString(), "10");
    EXPECT_EQ(tabla->collection("K_10")->Item("VALOR").toString(), "-001");

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "tiene un tipo desconocido 'EPIGRAFE'");
    auto conTexto = vb::Collection::create();
    // The last argument lets in properties held as text, which adds PERIODO. EPI then shows a box
    // for its unknown type and is left out, yet the call still succeeds.
    EXPECT_TRUE(g.booObtenerTablaPartidas(dec, "DEC130", conTexto, true));
    EXPECT_EQ(conTexto->Keys(), QStringList({"K_10", "K_12", "K_15"}));
    EXPECT_EQ(conTexto->collection("K_15")->Item("VALOR").toString(), "1T");

    // One property under a box the caller chooses.
    EXPECT_TRUE(g.booAgregarItemTablaPartidas(50, "DEC130", "GP01", dec, tabla));
    // GP01 has box 10 of its own; the box passed in takes its place and the text is the same.
    EXPECT_EQ(tabla->collection("K_50")->Item("VALOR").toString(), "-001");
    // Leaving out a property held as text counts as success, so true does not mean that an entry
    // was added.
    EXPECT_TRUE(g.booAgregarItemTablaPartidas(51, "DEC130", "PERIODO", dec, tabla));
    EXPECT_FALSE(tabla->Exists("K_51"));
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(g.booAgregarItemTablaPartidas(50, "DEC130", "GP03", dec, tabla));  // box 50 taken
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK, "No se encuentra el objeto 'NADA'.");
    EXPECT_FALSE(g.booAgregarItemTablaPartidas(52, "NADA", "GP01", dec, tabla));
    // One box for the unknown type, one for the box number taken and two for NADA, the last
    // without a title.
    EXPECT_EQ(titles(h), QStringList({"Valor Tabla Partidas", "booAgregarItemTablaPartidas",
                                        "booAgregarItemTablaPartidas", ""}));
}

TEST_F(Formatos, BoxNumberIndex) {
    // Starting with text in both shows that a failed search empties them.
    QString objeto = "x", propiedad = "y";
    ASSERT_TRUE(g.booObtenerObjetoyPropiedadPorPartida(15, objeto, propiedad));
    EXPECT_EQ(objeto + "." + propiedad, "DEC130.PERIODO");
    EXPECT_FALSE(g.booObtenerObjetoyPropiedadPorPartida(99, objeto, propiedad));
    EXPECT_TRUE(objeto.isEmpty() && propiedad.isEmpty());
    EXPECT_TRUE(g.booExisteNumeroPartida(-5));  // registered, with its sign
    EXPECT_FALSE(g.booExisteNumeroPartida(0));
    auto otros = vb::Collection::create();
    g.booCrearObjeto("OTROS", otros);
    // A value other than zero, so that the empty table below cannot be put down to a zero being
    // skipped.
    g.AsignarValor("OTROS", "TOTAL", 3, otros);
    auto tabla = vb::Collection::create();
    EXPECT_TRUE(g.booObtenerTablaPartidas(otros, "OTROS", tabla));
    EXPECT_EQ(tabla->Count(), 0);  // a negative box never enters the table
}

}  // namespace

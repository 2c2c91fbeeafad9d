// Copies, data sets, counts and names, listings, the dump file and the XML
// variables.
#include "libs/objects/clsgestorObjetos.h"

#include "libs/objects/tests/AlmacenPrueba.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/currency.h"
#include "platform/vb/regional.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Checks the object manager as a whole against a small test database, from copies and sets of
// instances to listings, the dump on disk and the XML markers. The fixture loads the definitions,
// crear makes an instance with its defaults, and the manager then reads or writes that instance by
// object and property name. Expected boxes are queued on a ScriptedHandler before the call that
// shows them. The handler keeps them in order across the whole test, so a closing comparison of
// titles covers the failures before it.
QVariant cur(double v) { return QVariant::fromValue(vb::Currency::fromDouble(v)); }

using testsupport::titles;

// Each TEST_F gets a new fixture, so values written or removed in one test do not reach the next.
class Colecciones : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on a manager without
    // definitions.
    void SetUp() override { ASSERT_TRUE(g.booCargarGestorObjetos(base.db, "OBJETOS")); }
    // Uses EXPECT because ASSERT macros can only return from a void function; the collection is
    // returned even when creation fails.
    vb::CollectionPtr crear(const QString& objeto) {
        auto c = vb::Collection::create();
        EXPECT_TRUE(g.booCrearObjeto(objeto, c));
        return c;
    }
    // Declared before g, so the database is built first and destroyed last.
    BaseDefiniciones base;
    clsgestorObjetos g;
};

TEST_F(Colecciones, CopiesAreTypedAndComplete) {
    auto origen = crear("DEC130");
    g.AsignarValor("DEC130", "GP01", cur(99.5), origen);
    g.AsignarValor("DEC130", "PERIODO", QString("4T"), origen);
    auto destino = crear("DECLARANTE");  // values of another object go first
    ASSERT_TRUE(g.booCopiarObjeto("DEC130", origen, destino));
    EXPECT_EQ(destino->Count(), origen->Count());
    for (const QString& clave : origen->Keys()) EXPECT_EQ(destino->Item(clave), origen->Item(clave)) << clave.toStdString();

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK, "No se encuentra el objeto 'NADA' en la lista de objetos.");
    EXPECT_FALSE(g.booCopiarObjeto("NADA", origen, destino));
    // The copy fails, yet the destination has already lost its earlier values: a failed copy does
    // not leave it as it was.
    EXPECT_EQ(destino->Count(), 0);
    EXPECT_EQ(h.messages()[1].icon, ui::Icon::None);

    // A source value of the wrong type is refused by the write: the copy fails.
    h.answerMessage(ui::Answer::OK, "Intenta asignar a la propiedad 'GP01'");
    // Replace skips the type check of AsignarValor, which is how a double gets into an amount
    // property.
    origen->Replace("GP01", 5.5);
    EXPECT_FALSE(g.booCopiarObjeto("DEC130", origen, destino));
}

TEST_F(Colecciones, DataSets) {
    auto origen = vb::Collection::create();
    origen->Add(crear("DEC130"), "DEC130");
    auto destino = vb::Collection::create();
    ASSERT_TRUE(g.booAgregarObjeto_Col("DEC130", origen, destino));
    // Kept to compare pointers later: the refused second addition must leave this same instance in
    // place, not an equal one.
    const auto primera = destino->collection("DEC130");

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK, "Compruebe que no le ha agregado antes.");
    EXPECT_FALSE(g.booAgregarObjeto_Col("DEC130", origen, destino));
    EXPECT_EQ(destino->collection("DEC130"), primera);  // the first stays
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK, "en la colección origen de objetos.\r\nCompruebe que lo ha insertado");
    EXPECT_FALSE(g.booAgregarObjeto_Col("OTROS", origen, destino));

    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(g.booAgregarObjetos(destino));  // DEC130 clashes, the others go in
    EXPECT_EQ(destino->Keys(), QStringList({"DEC130", "DECLARANTE", "OTROS", "XMLIMP"}));
    // Two boxes for the repeated object, two for OTROS, which the source lacks, and one for the
    // clash while adding them all.
    EXPECT_EQ(titles(h), QStringList({"Agregar Objeto", "Agregar Objeto", "Agregar Objeto", "Agregar Objeto", "Agregar Objetos"}));
    EXPECT_TRUE(g.booAgregarObjetos(vb::Collection::create()));
}

TEST_F(Colecciones, CountAndNames) {
    EXPECT_EQ(g.lngNumObjetos(), 4);
    // Positions run from 1 to the count, here 4; anything outside gives an empty name.
    for (qint32 fuera : {0, -1, 5}) EXPECT_EQ(g.strNombreObjeto(fuera), "") << fuera;
    EXPECT_EQ(g.strNombreObjeto(4), "XMLIMP");
    EXPECT_EQ(clsgestorObjetos().lngNumObjetos(), 0);
}

TEST_F(Colecciones, ListingAndDump) {
    // Regional settings are fixed for the test because the dump writes amounts with the decimal
    // separator, a comma in the text expected below.
    vb::ScopedRegional espanol{vb::RegionalSettings()};
    auto decl = crear("DECLARANTE");
    g.AsignarValor("DECLARANTE", "NIF", QString(" 12345678Z "), decl);
    auto lista = vb::Collection::create();
    // This entry must be gone afterwards: the 6 items counted are the six properties of
    // DECLARANTE, so the list is emptied before it is filled.
    lista->Add(QString("antes"));
    // Language "E" selects the Basque description.
    g.ListaValores("DECLARANTE", decl, lista, "E");
    ASSERT_EQ(lista->Count(), 6);
    const auto nif = lista->collection(1);
    EXPECT_EQ(nif->Item("PROPIEDAD").toString(), "NIF");
    EXPECT_EQ(nif->Item("DESCRIPCION").toString(), "Aitorpenaren IFZ");
    EXPECT_EQ(nif->Item("VALOR").toString(), "12345678Z");
    // The listing spells a Boolean out as a word, unlike the "X" of the screen text.
    EXPECT_EQ(lista->collection(5)->Item("VALOR").toString(), "Verdadero");

    // Declared before the QFile, so the file is closed before the directory is removed.
    QTemporaryDir carpeta;
    auto dec = crear("DEC130");
    g.AsignarValor("DEC130", "GP01", cur(1234.5), dec);
    g.MostrarValoresObjeto(carpeta.path(), dec, "DEC130");
    QFile volcado(carpeta.filePath("VOV_DEC130.TXT"));
    ASSERT_TRUE(volcado.open(QIODevice::ReadOnly));
    const QByteArray texto = volcado.readAll();
    // Amounts are dumped without thousands separators or padding zeros: 1234.5 gives 1234,5. GP02
    // and GP03 still hold their rounded defaults.
    EXPECT_TRUE(texto.startsWith("GP01=1234,5\r\nGP02=13\r\nGP03=-12,35\r\n")) << texto.toStdString();
    EXPECT_EQ(texto.count("\r\n"), 11);

    dec->Remove("VECES");  // the dump stops at the first value it cannot read
    g.MostrarValoresObjeto(carpeta.path(), dec, "DEC130");
    // The first readAll left this handle at the end of the file, so it is closed and opened again
    // to read from the start.
    volcado.close();
    ASSERT_TRUE(volcado.open(QIODevice::ReadOnly));
    // VECES is the sixth property, so five lines come before it. Five and not sixteen also shows
    // that the second dump replaces the first.
    EXPECT_EQ(volcado.readAll().count("\r\n"), 5);
}

TEST_F(Colecciones, XmlVariables) {
    // The object is found despite the spaces and small letters.
    const auto campos = g.colObtenerCamposVariableXML("  xmlimp ");
    ASSERT_TRUE(campos);
    ASSERT_EQ(campos->Count(), 1);
    EXPECT_EQ(campos->collection(1)->Item("CAMPO").toString(), "HUELLA");
    EXPECT_EQ(campos->collection(1)->Item("VAR_XML").toString(), "  huella ");

    auto xml = crear("XMLIMP");
    // The number is padded to four digits and never cut: 7 gives 0007, 12345 stays whole, and the
    // sign of -3 goes before the four digits.
    struct Caso { qint32 declaracion; const char* marcador; };
    for (Caso c : {Caso{1, "($0001$HUELLA$)"}, Caso{7, "($0007$HUELLA$)"}, Caso{12345, "($12345$HUELLA$)"},
                   Caso{-3, "($-0003$HUELLA$)"}}) {
        EXPECT_TRUE(g.booAsignarVariablesXML("XMLIMP", c.declaracion, xml));
        EXPECT_EQ(xml->Item("HUELLA").toString(), c.marcador);
    }
    auto dec = crear("DEC130");
    // An object without XML variables gives an empty collection, not a null one, and assigning
    // them succeeds with nothing to do.
    EXPECT_EQ(g.colObtenerCamposVariableXML("DEC130")->Count(), 0);
    EXPECT_TRUE(g.booAsignarVariablesXML("DEC130", 1, dec));

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // A variable on a whole number is refused by the typed write, and counted.
    h.answerMessage(ui::Answer::OK, "Intenta asignar a la propiedad 'TOTAL'");
    auto otros = crear("OTROS");
    EXPECT_FALSE(g.booAsignarVariablesXML("OTROS", 2, otros));
    // One refused field does not stop the others: NOTA gets its marker though the call returns
    // false.
    EXPECT_EQ(otros->Item("NOTA").toString(), "($0002$NOTA$)");
    EXPECT_EQ(otros->Item("TOTAL").toInt(), 0);

    h.answerMessage(ui::Answer::OK)
        .answerMessage(ui::Answer::OK, "No se pudo recuperar la definición del objeto 'NADA'.")
        .answerMessage(ui::Answer::OK, "No se pudo recuperar la lista de campos variable XML");
    EXPECT_FALSE(g.booAsignarVariablesXML("NADA", 1, otros));
    EXPECT_EQ(titles(h), QStringList({"Asignar Valor", "colObtenerCamposVariableXML", "", ""}));
}

}  // namespace

// Loading the definitions and the metadata queries.
#include "libs/objects/clsgestorObjetos.h"

#include "libs/objects/tests/AlmacenPrueba.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

using testsupport::texts;
using testsupport::titles;

// Places count from 1, and names come in the order the manager holds them, so comparing two lists
// checks the order too.
QStringList nombresObjetos(clsgestorObjetos& g) {
    QStringList r;
    for (qint32 i = 1; i <= g.lngNumObjetos(); ++i) r << g.strNombreObjeto(i);
    return r;
}

// Loads through the recording storage to check both the outcome and the queries behind it: one for
// the names, then one for each object, with the object's name passed as a parameter and not
// written into the SQL.
TEST(CargaObjetos, ObjectsInNameOrderPropertiesInOrdenNamesBound) {
    BaseDefiniciones base;
    AlmacenPrueba almacen(base.db);
    clsgestorObjetos g;
    ASSERT_TRUE(g.booCargarGestorObjetos(almacen, "OBJETOS"));
    EXPECT_EQ(nombresObjetos(g), QStringList({"DEC130", "DECLARANTE", "OTROS", "XMLIMP"}));
    auto lista = vb::Collection::create();
    // Put there to show that a successful call empties the list first: "antes" is gone from the
    // result.
    lista->Add(QString("antes"));
    g.ObtenerListaPropiedades("declarante", lista);
    EXPECT_EQ(texts(lista), QStringList({"NIF", "NOMBRE", "EJERCICIO", "ALTA", "ACTIVO", "CODIGO"}));
    // One query for the names plus one for each of the four objects: 1 + 4 = 5.
    ASSERT_EQ(almacen.sentencias.size(), 5);
    EXPECT_EQ(almacen.sentencias[0], "SELECT DISTINCT [OBJETO] FROM [OBJETOS] ORDER BY [OBJETO]");
    EXPECT_EQ(almacen.sentencias[1], "SELECT * FROM [OBJETOS] WHERE [OBJETO]=? ORDER BY [ORDEN]");
    // Entry 0 belongs to the names query and 1 to DEC130, so DECLARANTE, second in name order, is
    // at 2.
    EXPECT_EQ(almacen.parametros[2], QVariantList({"DECLARANTE"}));

    // Through the database itself, the same definitions.
    clsgestorObjetos otro;
    // This overload takes the database itself, and must find the same objects in the same order as
    // the load through the storage.
    ASSERT_TRUE(otro.booCargarGestorObjetos(base.db, "OBJETOS"));
    EXPECT_EQ(nombresObjetos(otro), nombresObjetos(g));
    EXPECT_EQ(g.VersionMajor(), 1);
    EXPECT_EQ(g.VersionMinor(), 0);
    EXPECT_EQ(g.VersionRevision(), 0);
}

// The doubled quote is only the script's SQL escape; the stored name is O'BRIEN. The load must
// find its rows, and the later question finds it in lower case.
TEST(CargaObjetos, AQuoteInAnObjectNameIsJustACharacter) {
    BaseDefiniciones base("INSERT INTO OBJETOS (OBJETO, ORDEN, CAMPO, TIPO) VALUES ('O''BRIEN', 1, 'X', 'STR');");
    clsgestorObjetos g;
    ASSERT_TRUE(g.booCargarGestorObjetos(base.db, "OBJETOS"));
    EXPECT_EQ(g.strTipoMemoria("o'brien", "x"), "STR");
}

// Property names ignore case, so 'nif' clashes with the NIF already loaded. The object keeps what
// it had before the clash, the remaining objects still load, and the whole load answers false.
TEST(CargaObjetos, RepeatedPropertyStopsItsObjectOnly) {
    BaseDefiniciones base("INSERT INTO OBJETOS (OBJETO, ORDEN, CAMPO, TIPO) VALUES ('DECLARANTE', 3.5, 'nif', 'STR');");
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // Two boxes are expected in this order: the property's own, then the one for the object, which
    // has no title or icon.
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK, "Error al cargar el objeto 'DECLARANTE'.");
    clsgestorObjetos g;
    EXPECT_FALSE(g.booCargarGestorObjetos(base.db, "OBJETOS"));
    EXPECT_EQ(titles(h), QStringList({"Cargar Propiedad", ""}));
    EXPECT_EQ(h.messages()[1].icon, ui::Icon::None);
    auto lista = vb::Collection::create();
    g.ObtenerListaPropiedades("DECLARANTE", lista);
    // ORDEN 3.5 sorts the repeated row between EJERCICIO and ALTA.
    EXPECT_EQ(texts(lista), QStringList({"NIF", "NOMBRE", "EJERCICIO"}));
    // The half-loaded DECLARANTE still counts among the four, so a false result does not mean an
    // empty manager.
    EXPECT_EQ(g.lngNumObjetos(), 4);
}

// Box 10 is already held by DEC130.GP01, loaded earlier because objects come in name order. Unlike
// a repeated name, a repeated box number does not cut the object short: OTROS keeps DUP in its
// list, but the box still leads to GP01.
TEST(CargaObjetos, RepeatedBoxNumberKeepsTheFirstOwner) {
    BaseDefiniciones base(
        "INSERT INTO OBJETOS (OBJETO, ORDEN, CAMPO, TIPO, PARTIDA) VALUES ('OTROS', 3, 'DUP', 'CUR', 10);");
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "Hay dos propiedades con el mismo número de partida '10'")
        .answerMessage(ui::Answer::OK, "Error al cargar el objeto 'OTROS'.");
    clsgestorObjetos g;
    EXPECT_FALSE(g.booCargarGestorObjetos(base.db, "OBJETOS"));
    EXPECT_EQ(h.messages()[0].title, "Agregar Indice");
    QString objeto, propiedad;
    ASSERT_TRUE(g.booObtenerObjetoyPropiedadPorPartida(10, objeto, propiedad));
    EXPECT_EQ(objeto + "." + propiedad, "DEC130.GP01");
    auto lista = vb::Collection::create();
    g.ObtenerListaPropiedades("OTROS", lista);
    EXPECT_EQ(texts(lista), QStringList({"TOTAL", "NOTA", "DUP"}));  // loaded complete
}

// Three ways for a load to fail as a whole: the names query answers false, the table name is not
// acceptable, or the table does not exist. The first shows no box of its own, so the handler is
// installed only afterwards.
TEST(CargaObjetos, FailedNameQueryOrBadTableFailsTheLoading) {
    BaseDefiniciones base;
    AlmacenPrueba almacen(base.db);
    almacen.fallarNombres = true;
    clsgestorObjetos g;
    EXPECT_FALSE(g.booCargarGestorObjetos(almacen, "OBJETOS"));
    EXPECT_EQ(g.lngNumObjetos(), 0);

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    // The closing bracket would end the [OBJETOS] quoting early and turn the rest of the name into
    // SQL. The box carries the loading's title, while the missing table below gets the query's
    // title.
    EXPECT_FALSE(g.booCargarGestorObjetos(base.db, "OBJETOS] WHERE 1=0 OR [OBJETO"));
    EXPECT_FALSE(g.booCargarGestorObjetos(base.db, "NO_EXISTE"));
    EXPECT_EQ(titles(h), QStringList({"Cargar Gestor Objetos", "Consulta Base Datos"}));
}

// The second load uses a database without DEC130. Both the index of box numbers and the
// definitions must be renewed: a leftover in the index would still find box 10, and a leftover
// definition would answer "CUR" for GP01.
TEST(CargaObjetos, ReloadingForgetsObjectsNoLongerThere) {
    BaseDefiniciones completa;
    BaseDefiniciones menor("DELETE FROM OBJETOS WHERE OBJETO = 'DEC130';");
    clsgestorObjetos g;
    ASSERT_TRUE(g.booCargarGestorObjetos(completa.db, "OBJETOS"));
    ASSERT_TRUE(g.booCargarGestorObjetos(menor.db, "OBJETOS"));
    EXPECT_FALSE(g.booExisteNumeroPartida(10));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_EQ(g.strTipoMemoria("DEC130", "GP01"), "");
    EXPECT_EQ(titles(h), QStringList({"Tipo"}));
}

// Each test gets its own database and a manager already loaded from it. A load that fails in SetUp
// stops the test before its body runs.
class Metadatos : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(g.booCargarGestorObjetos(base.db, "OBJETOS")); }
    BaseDefiniciones base;
    clsgestorObjetos g;
};

// The answers are all taken while the table is built, and the loop then compares them, naming the
// case that differs. The two decimals cases that give 2 get there differently: "2,7" is cut at the
// comma, where rounding would give 3, and 2.5 is rounded to the even number.
TEST_F(Metadatos, ColumnsReadByTheirRules) {
    struct Caso { const char* que; QVariant obtenido; QVariant esperado; };
    const Caso casos[] = {
        {"memory type in any case", g.strTipoMemoria("declarante", "nif"), "STR"},
        {"data type as a code", g.strTipoDato("DECLARANTE", "NIF"), "TEXTO"},
        {"tag", g.strTag("DECLARANTE", "NIF"), "CLAVE"},
        {"external type", g.strTipoExterno("DECLARANTE", "NIF"), "AN"},
        {"output type", g.strTipoSalida("DECLARANTE", "NIF"), "AN"},
        {"modality", g.strModalidad("DECLARANTE", "NIF"), "NORMAL"},
        {"length", g.lngNumero("DECLARANTE", "NIF"), 9},
        {"external length", g.lngLongitudExterna("DECLARANTE", "ALTA"), 8},
        {"output length", g.lngLongitudSalida("DECLARANTE", "ALTA"), 8},
        {"counter", g.lngContador("DEC130", "GP01"), 7},
        {"alternative counter", g.lngContadorAlternativo("DEC130", "GP01"), 107},
        {"box", g.lngPartida("DEC130", "GP01"), 10},
        {"empty box is 0", g.lngPartida("DECLARANTE", "NOMBRE"), 0},
        {"negative box", g.lngPartida("OTROS", "TOTAL"), -5},
        {"decimals", g.intDecimales("DEC130", "GP01"), 2},
        {"empty decimals", g.intDecimales("DEC130", "GP02"), 0},
        {"decimals 2,7 read up to the comma", g.intDecimales("DEC130", "VECES"), 2},
        {"decimals 2.5 to even", g.intDecimales("DEC130", "OTRAS"), 2},
        {"decimals not a number", g.intDecimales("DEC130", "CIFRA"), 0},
        {"sub-box x", g.booSubPartida("DECLARANTE", "ACTIVO"), true},
        {"sub-box S is no X", g.booSubPartida("DECLARANTE", "CODIGO"), false},
        {"negatives s", g.booAdmiteNegativo("DEC130", "GP01"), true},
        {"negatives S", g.booAdmiteNegativo("DEC130", "GP02"), true},
        {"negatives N", g.booAdmiteNegativo("DEC130", "GP03"), false},
        {"Basque e", g.strDescripcion("DECLARANTE", "NIF", "e"), "Aitorpenaren IFZ"},
        {"Basque  E ", g.strDescripcion("DECLARANTE", "NIF", " E "), "Aitorpenaren IFZ"},
        {"Spanish C", g.strDescripcion("DECLARANTE", "NIF", "C"), "NIF del declarante"},
        {"Spanish empty", g.strDescripcion("DECLARANTE", "NIF", ""), "NIF del declarante"},
    };
    for (const Caso& c : casos) EXPECT_EQ(c.obtenido, c.esperado) << c.que;
    // These questions go to the definition itself, taken from the manager's collection by object
    // name.
    const DefinicionObjetoPtr def = g.Objetos()->Item("DECLARANTE").value<DefinicionObjetoPtr>();
    EXPECT_TRUE(def->booObligatorio("EJERCICIO"));
    EXPECT_FALSE(def->booObligatorio("NOMBRE"));  // "n"
    // Places start at 1, so 2 is the property after NIF.
    EXPECT_EQ(def->strPropiedad(2), "NOMBRE");
}

// Every failed question answers with an empty value and shows one box, whose title tells where it
// failed: a missing object gives "Tipo", a missing property of an existing object gives "Tipo
// Memoria". The eight titles are compared in the order of the calls, so moving a call means moving
// its title.
TEST_F(Metadatos, MissingObjectOrPropertyReportsWithTheRightTitle) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.setLenient();
    EXPECT_EQ(g.strTipoMemoria("NADA", "NIF"), "");
    EXPECT_EQ(g.strTipoMemoria("DECLARANTE", "NADA"), "");
    EXPECT_EQ(g.lngNumero("DEC130", "CIFRA"), 0);  // NUM empty
    EXPECT_EQ(g.intDecimales("NADA", "X"), 0);
    EXPECT_EQ(g.strDescripcion("NADA", "X", "C"), "");
    // The fallback is an empty string, not an empty QVariant, and the comparison would tell them
    // apart.
    EXPECT_EQ(g.varValorDefecto("NADA", "X"), QVariant(QString()));
    const DefinicionObjetoPtr def = g.Objetos()->Item("DECLARANTE").value<DefinicionObjetoPtr>();
    // DECLARANTE has six properties, so 7 is the first place past the end.
    EXPECT_EQ(def->strPropiedad(7), "");
    auto lista = vb::Collection::create();
    // With an unknown object the list must stay as the caller left it, unlike a successful call,
    // which empties it first.
    lista->Add(QString("queda"));
    g.ObtenerListaPropiedades("NADA", lista);
    EXPECT_EQ(texts(lista), QStringList({"queda"}));
    EXPECT_EQ(titles(h), QStringList({"Tipo", "Tipo Memoria", "Longitud del campo", "Decimales",
                                        "Obtener Descripción", "Valor Por defecto de una Propiedad", "Propiedad",
                                        "Obtener Lista Propiedades"}));
    // The wording is left free; a box only has to say something.
    for (const auto& m : h.messages()) EXPECT_FALSE(m.text.isEmpty());
}

}  // namespace

// Loading the error manager's definitions, lookups and error types.
#include "libs/errors/clsGestorErrores.h"

#include "libs/errors/tests/BaseErrores.h"

#include <gtest/gtest.h>

namespace {

// Keys come in the order in which the entries were added, so comparing them checks both content
// and load order. The collection must not be null.
QStringList claves(const vb::CollectionPtr& c) { return c->Keys(); }

// Checks a complete load: names, order of the definitions, year replacement and stored types. The
// later tests lean on these rows, so a change to the SQL script shows up here first.
TEST(GestorErrores, LoadsDefinitionsInOrderWithTheYearReplaced) {
    BaseErrores base;
    auto g = base.cargado();
    ASSERT_TRUE(g);
    // BaseErrores sets the table names with stray blanks and mixed case ("lista_errores "), so
    // these three lines prove that the setters trim and upper-case them.
    EXPECT_EQ(g->strTablaErrores(), "LISTA_ERRORES");
    EXPECT_EQ(g->strTablaMaestroObjetos(), "MAESTRO_OBJETOS");
    EXPECT_EQ(g->strTablaObjetos(), "OBJETOS");
    // The path keeps its case: the folder is "Definiciones".
    EXPECT_EQ(g->strBDL(), base.ruta);
    // Codes are kept as text keys. "5" comes first because rows load by their order value, not by
    // code.
    EXPECT_EQ(claves(g->colErrores()),
              QStringList({"5", "1", "2", "3", "4", "7", "8", "9", "16", "18", "50", "51", "60"}));
    EXPECT_EQ(claves(g->colObjetos()), QStringList({"DECLARANTE", "DEC130", "OTROS"}));

    // The year token is replaced in both languages, at the end of one phrase or the start of
    // another.
    const DefErrorPtr e18 = g->objDefError(18);
    ASSERT_TRUE(e18);
    EXPECT_EQ(e18->strDesCas, "La declaración del ejercicio 2015 no tiene importes");
    EXPECT_EQ(e18->strDesEus, "2015 ekitaldiko aitorpenak ez du zenbatekorik");
    EXPECT_EQ(e18->lngOrden, 180);
    EXPECT_EQ(g->objDefError(51)->strDesCas, "Revise el ejercicio 2014");
    // Types are kept in their full form: " grave " is a grave error everywhere.
    EXPECT_EQ(g->objDefError(5)->strTipo, "GRAVE");

    // The lower-case name finds the object stored as DEC130, since lookups normalise what they are
    // given.
    const DefObjetoPtr dec = g->objDefObjeto(QStringLiteral("dec130"));
    ASSERT_TRUE(dec);
    EXPECT_EQ(dec->strDesCas, "Declaración 2015");
    EXPECT_EQ(dec->lngOrden, 20);
    EXPECT_EQ(claves(dec->colCampos), QStringList({"EJERCICIO", "GP1_RENDIMIENTO", "GP1_PORCENTAJE"}));
    // Field descriptions are used as stored.
    EXPECT_EQ(g->objDefCampo("DEC130", "GP1_RENDIMIENTO")->strDesCas, "Rendimiento del ejercicio {$EJERCICIO$}");
    // An object without fields has an empty collection rather than a null one, so callers may
    // count or walk it directly.
    EXPECT_EQ(g->objDefObjeto("OTROS")->colCampos->Count(), 0);
}

// Zero and negative numbers do not count as a year: loading succeeds and the token stays in the
// text as stored.
TEST(GestorErrores, WithoutAYearTheTokensStay) {
    BaseErrores base;
    for (qint32 ejercicio : {0, -1}) {
        // A fresh manager for each value, because a second booInicializar on the same one fails on
        // the repeated definitions.
        auto g = base.gestor();
        ASSERT_TRUE(g->booInicializar(ejercicio));
        EXPECT_EQ(g->objDefError(18)->strDesCas, "La declaración del ejercicio {$EJERCICIO$} no tiene importes");
    }
}

TEST(GestorErrores, LookupsNormaliseTheCallersNamesAndReportWhatIsMissing) {
    BaseErrores base;
    auto g = base.cargado();
    ASSERT_TRUE(g);
    // Named variables are needed here: objDefCampo writes the normalised names back into them,
    // which the next two checks read.
    QString objeto = " declarante ";
    QString campo = "nif ";
    ASSERT_TRUE(g->objDefCampo(objeto, campo));
    EXPECT_EQ(objeto, "DECLARANTE");
    EXPECT_EQ(campo, "NIF");
    EXPECT_EQ(g->objDefCampo(objeto, campo)->strDesCas, "NIF del declarante");

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // One answer for each of the four boxes that the failing lookups below show, in the same
    // order.
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK).answerMessage(
        ui::Answer::OK);
    EXPECT_FALSE(g->objDefError(999));
    EXPECT_FALSE(g->objDefObjeto(QStringLiteral(" nadie")));
    // An object without definition: only the object's box.
    EXPECT_FALSE(g->objDefCampo("NADIE", "NIF"));
    // An object without fields of its own.
    EXPECT_FALSE(g->objDefCampo("otros", " x "));
    // The texts quote the normalised names: " nadie" appears as NADIE and " x " as X. The third
    // lookup adds one box and not two, as the search for a field ends when its object is missing.
    EXPECT_EQ(textos(h), QStringList({"No existe el error con código 999 en la tabla de errores LISTA_ERRORES",
                                      "No existe el objeto NADIE en la tabla de objetos OBJETOS",
                                      "No existe el objeto NADIE en la tabla de objetos OBJETOS",
                                      "No existe el campo X en el objeto OTROS"}));
    EXPECT_EQ(titulos(h), QStringList({"Propiedad Obtener Error", "Propiedad Obtener Objeto",
                                       "Propiedad Obtener Objeto", "Propiedad Obtener Campo"}));
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Information);
}

// The manager here has loaded nothing, so generic names do not depend on the database. The whole
// name must match after trimming and upper-casing: " $aviso " is generic, "$AVISO1" is not.
TEST(GestorErrores, GenericFieldNames) {
    clsGestorErrores g;
    const std::pair<const char*, bool> casos[] = {
        {" $aviso ", true}, {"$GENERAL", true}, {"$AVISO1", false}, {"", false}, {"NIF", false}};
    for (const auto& [nombre, generico] : casos) EXPECT_EQ(g.booCampoGenerico(nombre), generico) << nombre;
}

// Two rules side by side. Validation, which guards the load, takes full words and rewrites its
// argument in normal form; the type tests also take the three-letter forms and change nothing.
TEST(GestorErrores, TypeTestsAcceptShortFormsValidationOnlyFullWords) {
    clsGestorErrores g;
    clsDefError def;
    QString tipo = " mensaje ";
    EXPECT_TRUE(def.booValidarTipoError(tipo));
    EXPECT_EQ(tipo, "MENSAJE");
    // "GRV" is refused here although booEsGrave accepts it below, which is why a row with that
    // type makes a load fail.
    for (const char* invalido : {"GRV", "AVI", "MEN", "", "GRAVES"}) EXPECT_FALSE(def.booValidarTipoError(QString(invalido)));

    struct Caso {
        const char* tipo;
        bool grave, aviso, mensaje;
    };
    // "MSG" belongs to no type in these tests, although the generic listing of clsListaErrores
    // does translate it.
    const Caso casos[] = {{"GRAVE", true, false, false}, {" grv ", true, false, false}, {"Aviso", false, true, false},
                          {"AVI", false, true, false},   {"men", false, false, true}, {"MENSAJE ", false, false, true},
                          {"MSG", false, false, false}};
    for (const Caso& c : casos) {
        def.strTipo = c.tipo;
        EXPECT_EQ(def.booEsGrave(g), c.grave) << c.tipo;
        EXPECT_EQ(def.booEsAviso(g), c.aviso) << c.tipo;
        EXPECT_EQ(def.booEsMensaje(g), c.mensaje) << c.tipo;
        // The type tests normalise a copy: " grv " is recognised as grave and still stored with
        // its blanks.
        EXPECT_EQ(def.strTipo, c.tipo);
    }
}

// One way to spoil the database and what must remain afterwards. Texts and titles are listed in
// the order in which the boxes appear, so the two lists have the same length.
struct CargaFallida {
    const char* nombre;
    const char* extra;
    QStringList textos;
    QStringList titulos;
    QStringList errores;  // codes loaded
    QStringList objetos;  // objects loaded
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const CargaFallida& c, std::ostream* os) { *os << c.nombre; }

class GestorErroresCarga : public ::testing::TestWithParam<CargaFallida> {};

// Errors load first, then objects with their fields. A failure in the first half does not stop the
// second, so a case with a bad error row still expects every object, and what was added before the
// failure stays.
TEST_P(GestorErroresCarga, FailsWithItsBoxAndKeepsWhatLoadedBefore) {
    const CargaFallida& c = GetParam();
    BaseErrores base(QString::fromUtf8(c.extra));
    auto g = base.gestor();
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // Queues exactly as many answers as the case expects boxes.
    for (qsizetype i = 0; i < c.textos.size(); ++i) h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(g->booInicializar(2015));
    EXPECT_EQ(textos(h), c.textos);
    EXPECT_EQ(titulos(h), c.titulos);
    EXPECT_EQ(claves(g->colErrores()), c.errores);
    EXPECT_EQ(claves(g->colObjetos()), c.objetos);
}

// The complete key lists. Each case uses one of them for the half its defect does not touch.
const QStringList kTodosErrores{"5", "1", "2", "3", "4", "7", "8", "9", "16", "18", "50", "51", "60"};
const QStringList kTodosObjetos{"DECLARANTE", "DEC130", "OTROS"};

// The inserted error rows have order 75, which puts them after code 7 and before code 8; hence the
// six codes left in those cases. A code that is not a number does not end the reading at once: in
// InvalidTypeAfterABadCode the next row's type is still reported, yet nothing after 7 is added. In
// RepeatedField, DEC130 is missing from the result because an object whose fields fail is not
// kept, and OTROS is not reached. MissingObjectTable leaves no object for the same reason.
INSTANTIATE_TEST_SUITE_P(
    Casos, GestorErroresCarga,
    ::testing::Values(
        CargaFallida{"ShortType", "INSERT INTO LISTA_ERRORES VALUES (99, 'x', 'y', 'GRV', 75);",
                     {"El tipo de error GRV es inválido"}, {"Cargar Errores"},
                     {"5", "1", "2", "3", "4", "7"}, kTodosObjetos},
        CargaFallida{"RepeatedCode", "INSERT INTO LISTA_ERRORES VALUES (7, 'otro', 'beste', 'AVISO', 75);",
                     {"El error con código 7 ya existe en la tabla de errores LISTA_ERRORES de la base de datos"},
                     {"Cargar Errores"}, {"5", "1", "2", "3", "4", "7"}, kTodosObjetos},
        CargaFallida{"CodeNotANumber", "INSERT INTO LISTA_ERRORES VALUES ('7b', 'x', 'y', 'AVISO', 75);",
                     {"No coinciden los tipos"}, {"Cargar Errores"}, {"5", "1", "2", "3", "4", "7"}, kTodosObjetos},
        CargaFallida{"InvalidTypeAfterABadCode",
                     "INSERT INTO LISTA_ERRORES VALUES ('9x', 'x', 'y', 'AVISO', 75);"
                     "INSERT INTO LISTA_ERRORES VALUES (98, 'x', 'y', 'malo', 76);",
                     {"No coinciden los tipos", "El tipo de error MALO es inválido"},
                     {"Cargar Errores", "Cargar Errores"}, {"5", "1", "2", "3", "4", "7"}, kTodosObjetos},
        CargaFallida{"MissingErrorTable", "DROP TABLE LISTA_ERRORES;",
                     {"No existe la tabla de errores LISTA_ERRORES en la base de datos"}, {"Cargar Errores"}, {},
                     kTodosObjetos},
        CargaFallida{"RepeatedObject", "INSERT INTO MAESTRO_OBJETOS VALUES ('declarante', 'D', 'A', 15);",
                     {"El objeto declarante ya existe en la tabla de maestro MAESTRO_OBJETOS de la base de datos"},
                     {"Cargar Objetos - Campos"}, kTodosErrores, {"DECLARANTE"}},
        CargaFallida{"RepeatedField", "INSERT INTO OBJETOS VALUES ('DEC130', 4, 'ejercicio', 'E', 'E', 'LNG');",
                     {"El campo ejercicio del objeto DEC130 ya existe en la tabla de objetos OBJETOS de la base "
                      "de datos"},
                     {"Cargar Campos"}, kTodosErrores, {"DECLARANTE"}},
        CargaFallida{"MissingObjectTable", "DROP TABLE OBJETOS;",
                     {"No existe la tabla de objetos OBJETOS en la base de datos"}, {"Cargar Campos"}, kTodosErrores,
                     {}},
        CargaFallida{"MissingMasterTable", "DROP TABLE MAESTRO_OBJETOS;",
                     {"No existe la tabla maestro MAESTRO_OBJETOS en la base de datos"}, {"Cargar Objetos - Campos"},
                     kTodosErrores, {}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A table without rows is a valid load, unlike a missing table, which fails with a box. The
// failure then shows at the lookup.
TEST(GestorErrores, EmptyErrorTableLoadsAndEveryLookupFails) {
    BaseErrores base("DELETE FROM LISTA_ERRORES;");
    auto g = base.cargado();
    ASSERT_TRUE(g);
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "No existe el error con código 7");
    EXPECT_FALSE(g->objDefError(7));
}

TEST(GestorErrores, ObjectNamesTravelAsBoundValues) {
    // The doubled quote is SQL escaping, so the stored name is O'BRIEN. Its single quote would end
    // the literal if the name were pasted into the query for its fields.
    BaseErrores base(
        "INSERT INTO MAESTRO_OBJETOS VALUES ('O''BRIEN', 'Q', 'Q', 40);"
        "INSERT INTO OBJETOS VALUES ('O''BRIEN', 1, 'X', 'Equis', 'Ixa', 'STR');");
    auto g = base.cargado();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->objDefCampo("o'brien", "x")->strDesCas, "Equis");
}

TEST(GestorErrores, UnreadableDatabaseFailsWithoutLoading) {
    BaseErrores base;
    auto g = base.gestor();
    // A name inside the temporary folder that nothing creates, so opening fails. The single box
    // shows that neither errors nor objects are attempted after that.
    g->strBDL(base.dir.filePath("NO_ESTA.MDB"));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(g->booInicializar(2015));
    EXPECT_EQ(titulos(h), QStringList({"Abrir Base Datos"}));
    // The collection exists from the start and is merely empty.
    EXPECT_EQ(g->colErrores()->Count(), 0);
}

// Loading twice does not replace anything. The year variable, the errors and the objects each
// report their first repeat and stop, so there are three boxes and not one for each of the 13
// codes.
TEST(GestorErrores, SecondLoadReportsTheFirstRepeatsAndKeepsTheDefinitions) {
    BaseErrores base;
    auto g = base.cargado();
    ASSERT_TRUE(g);
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    EXPECT_FALSE(g->booInicializar(2016));
    EXPECT_EQ(titulos(h), QStringList({"booAgregarVariable", "Cargar Errores", "Cargar Objetos - Campos"}));
    EXPECT_TRUE(textos(h)[1].startsWith("El error con código 5 ya existe"));
    EXPECT_TRUE(textos(h)[2].startsWith("El objeto DECLARANTE ya existe"));
    EXPECT_EQ(g->colErrores()->Count(), 13);
    // The text still says 2015, because the definitions of the first load stay as they were
    // despite the call with 2016.
    EXPECT_EQ(g->objDefError(18)->strDesCas, "La declaración del ejercicio 2015 no tiene importes");
}

TEST(GestorErrores, ListsAreBoundToTheManagerThatMadeThem) {
    BaseErrores base;
    auto g = base.cargado();
    ASSERT_TRUE(g);
    // The list shares ownership of its manager, so it can look up codes without being given one.
    auto lista = g->objCrearListaErrores();
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->objGestorErrores(), g);
    EXPECT_EQ(lista->lngNumErrores(), 0);

    // A manager not held by a shared pointer cannot hand itself to a list.
    clsGestorErrores suelto;
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(suelto.objCrearListaErrores());
    EXPECT_EQ(titulos(h), QStringList({"Crear Lista Errores"}));
}

}  // namespace

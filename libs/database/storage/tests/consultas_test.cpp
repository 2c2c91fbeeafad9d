/*
 * Checks the reading side of clsInterfazAlmacDAO36: building SELECT and WHERE texts, fetching
 * rows, running stored queries and loading code lists. Every test starts with a fresh database
 * made from kEsquema and opened by SetUp. Field, table and condition lists go in as collections,
 * and rows come back as a collection of collections, which the texto helper reads. Names are
 * placed in the SQL between brackets and so are checked, while condition values are bound.
 */
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/database/storage/tests/almacfixture.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

// The rows are chosen for the tests: C2 is inserted before C1 so that sorting shows, 1T appears
// twice to test repeats, 01 and 1 are the same number, and NOTA holds both outer blanks and a
// NULL. The view RESUMEN serves as the stored query.
const QString kEsquema = QStringLiteral(
    "CREATE TABLE INTERFACES_BAS (CONEXION TEXT, TABLA TEXT, CAMPO TEXT, CLAVE TEXT, OBJETO TEXT, "
    "  PROPIEDAD TEXT, TIPO_BAS TEXT);"
    "INSERT INTO INTERFACES_BAS VALUES ('DATOS_X', 'T1', 'C2', NULL, 'OBJ', 'P2', 'TXT');"
    "INSERT INTO INTERFACES_BAS VALUES ('DATOS_X', 'T1', 'C1', 'S', 'OBJ', 'P1', 'NUM');"
    "CREATE TABLE DECLARACIONES (NIF TEXT, EJERCICIO INTEGER, NOTA TEXT);"
    "INSERT INTO DECLARACIONES VALUES ('X', 2015, '  con blancos  ');"
    "INSERT INTO DECLARACIONES VALUES ('X', 2014, NULL);"
    "INSERT INTO DECLARACIONES VALUES ('Y', 2015, 'otra');"
    "CREATE TABLE LISTA_PERIODOS (CODIGO TEXT, TXTCAS TEXT, TXTEUS TEXT, ORDEN INTEGER);"
    "INSERT INTO LISTA_PERIODOS VALUES ('2T', 'Segundo trimestre {$EJERCICIO$}', '{$EJERCICIO$}ko 2. hiruhilekoa', 2);"
    "INSERT INTO LISTA_PERIODOS VALUES ('1T', 'Primer trimestre {$EJERCICIO$}', '{$EJERCICIO$}ko 1. hiruhilekoa', 1);"
    "INSERT INTO LISTA_PERIODOS VALUES ('1T', 'Primer trimestre {$EJERCICIO$}', '{$EJERCICIO$}ko 1. hiruhilekoa', 1);"
    "CREATE TABLE LISTA_NUMEROS (CODIGO TEXT, TXT_CAS TEXT, TXT_EUS TEXT);"
    "INSERT INTO LISTA_NUMEROS VALUES ('01', 'uno', 'bat');"
    "INSERT INTO LISTA_NUMEROS VALUES ('1', 'uno otra vez', 'bat berriz');"
    "CREATE VIEW RESUMEN AS SELECT NIF, EJERCICIO FROM DECLARACIONES WHERE NIF = 'X';");

vb::CollectionPtr lista(std::initializer_list<const char*> nombres) {
    auto c = vb::Collection::create();
    for (const char* n : nombres) c->Add(QString::fromLatin1(n));
    return c;
}

// Builds one condition in the form booConstruirWhere reads: three items under the keys CAMPO, TIPO
// and VALOR.
vb::CollectionPtr condicion(const char* campo, const char* tipo, const QString& valor) {
    auto c = vb::Collection::create();
    c->Add(QString::fromLatin1(campo), QStringLiteral("CAMPO"));
    c->Add(QString::fromLatin1(tipo), QStringLiteral("TIPO"));
    c->Add(valor, QStringLiteral("VALOR"));
    return c;
}

// Rows count from 1, and columna may be a position, also from 1, or a column name. A NULL reads as
// an empty string.
QString texto(const vb::CollectionPtr& filas, int fila, const QVariant& columna) {
    return vb::toCollection(filas->Item(fila))->Item(columna).toString();
}

class Consultas : public AlmacFixture {
protected:
    // Opens the database read-only for the year 2015, which is the value {$EJERCICIO$} takes in
    // the code lists below. If this fails, the test body does not run.
    void SetUp() override { ASSERT_TRUE(almac.booConectar(crear(kEsquema), false, true, 2015)); }
    clsInterfazAlmacDAO36 almac;
};

TEST_F(Consultas, LoaderQueryTextAndRowsInItsOrder) {
    auto campos = lista({"CONEXION", "TABLA", "CAMPO", "CLAVE", "OBJETO", "PROPIEDAD", "TIPO_BAS"});
    auto tablas = lista({"INTERFACES_BAS"});
    auto orden = lista({"CONEXION", "TABLA", "CAMPO"});
    // With an empty WHERE two blanks remain before ORDER BY. The text is compared exactly, so a
    // change in spacing breaks this check.
    EXPECT_EQ(clsSGBD::strConstruirSELECT(*campos, *tablas, SentenciaSQL(), *orden).strTexto(),
              QStringLiteral("SELECT DISTINCT [CONEXION],[TABLA],[CAMPO],[CLAVE],[OBJETO],[PROPIEDAD],[TIPO_BAS] "
                             "FROM [INTERFACES_BAS]  ORDER BY [CONEXION],[TABLA],[CAMPO]"));
    auto filas = vb::Collection::create();
    // This item must be gone after the call: the count of 2 below covers the fetched rows alone.
    filas->Add(QStringLiteral("left over"));
    ASSERT_TRUE(almac.booRecuperarDatos(campos, tablas, vb::Collection::create(), orden, filas));
    ASSERT_EQ(filas->Count(), 2);
    // Column 3 is CAMPO, and C1 comes first because of the ORDER BY, although C2 was inserted
    // before it.
    EXPECT_EQ(texto(filas, 1, 3), QStringLiteral("C1"));
    EXPECT_EQ(texto(filas, 2, 4), QString());  // NULL
    EXPECT_EQ(texto(filas, 2, 7), QStringLiteral("TXT"));
}

TEST_F(Consultas, ConditionsTravelAsBoundValues) {
    auto opciones = vb::Collection::create();
    opciones->Add(condicion("NIF", "TEXTO", QStringLiteral("X")));
    opciones->Add(condicion("EJERCICIO", "NUMERICO", QStringLiteral("2015")));
    SentenciaSQL where;
    ASSERT_TRUE(clsInterfazAlmacDAO36::booConstruirWhere(*opciones, where));
    // The text carries just the marks, and the values travel beside it. In the display form a
    // TEXTO value gets quotes and a NUMERICO one does not.
    EXPECT_EQ(where.strTexto(), QStringLiteral("[NIF]=? AND [EJERCICIO]=?"));
    EXPECT_EQ(where.strConValores(), QStringLiteral("[NIF]='X' AND [EJERCICIO]=2015"));

    auto minusculas = vb::Collection::create();
    minusculas->Add(condicion("EJERCICIO", "numerico", QStringLiteral("2015")));
    // The same where is passed again and ends up with the new condition alone, so earlier content
    // is replaced, not added to. The type must be in upper case to count: "numerico" is treated as
    // text, hence the quotes around 2015.
    ASSERT_TRUE(clsInterfazAlmacDAO36::booConstruirWhere(*minusculas, where));
    EXPECT_EQ(where.strConValores(), QStringLiteral("[EJERCICIO]='2015'"));

    auto filas = vb::Collection::create();
    ASSERT_TRUE(almac.booRecuperarDatos(lista({"NIF", "EJERCICIO", "NOTA"}), lista({"DECLARACIONES"}), opciones,
                                        vb::Collection::create(), filas));
    ASSERT_EQ(filas->Count(), 1);
    // NOTA was stored with blanks on both sides, and booRecuperarDatos returns it trimmed.
    EXPECT_EQ(texto(filas, 1, 3), QStringLiteral("con blancos"));

    // A value written to break out of its quotes is only a value.
    auto intruso = vb::Collection::create();
    intruso->Add(condicion("NIF", "TEXTO", QStringLiteral("X' OR '1'='1")));
    ASSERT_TRUE(almac.booRecuperarDatos(lista({"NIF"}), lista({"DECLARACIONES"}), intruso,
                                        vb::Collection::create(), filas));
    // No NIF equals the whole string, quotes included, so the query succeeds with no rows. Had the
    // value become part of the SQL, the OR would have matched every row.
    EXPECT_EQ(filas->Count(), 0);
}

TEST_F(Consultas, NamesThatCannotBeBracketedFailTheQuery) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    auto filas = vb::Collection::create();
    auto opciones = vb::Collection::create();
    // A name cannot be bound like a value, and the ] in this one would close the bracket early, so
    // the WHERE is refused before any query runs.
    opciones->Add(condicion("NIF] OR 1=1 OR [NIF", "TEXTO", QStringLiteral("Z")));
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(almac.booRecuperarDatos(lista({"NIF"}), lista({"DECLARACIONES"}), opciones,
                                         vb::Collection::create(), filas));
    EXPECT_EQ(h.messages().back().title, QStringLiteral("Construir Where"));
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(almac.booRecuperarDatos(lista({"NIF]; DROP TABLE X; --"}), lista({"DECLARACIONES"}),
                                         vb::Collection::create(), vb::Collection::create(), filas));
    EXPECT_EQ(h.messages().back().title, QStringLiteral("Construir SELECT"));
    // No fields at all: the engine refuses the text.
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(almac.booRecuperarDatos(vb::Collection::create(), lista({"DECLARACIONES"}),
                                         vb::Collection::create(), vb::Collection::create(), filas));
    EXPECT_EQ(h.messages().back().title, QStringLiteral("Consulta SQL"));
}

TEST_F(Consultas, RowsOfATextSelectAndTheirTrimming) {
    auto filas = vb::Collection::create();
    // An empty text is a failure, while a SELECT that matches nothing succeeds with a count of 0.
    EXPECT_FALSE(almac.booRecuperarDatosSQL(QString(), filas));
    ASSERT_TRUE(almac.booRecuperarDatosSQL(QStringLiteral("SELECT * FROM DECLARACIONES WHERE NIF = 'Z'"), filas));
    EXPECT_EQ(filas->Count(), 0);
    ASSERT_TRUE(almac.booRecuperarDatosSQL(
        SentenciaSQL(QStringLiteral("SELECT NIF, EJERCICIO, NOTA FROM DECLARACIONES WHERE NIF = ? ORDER BY EJERCICIO"),
                     {QStringLiteral("X")}),
        filas, true));
    ASSERT_EQ(filas->Count(), 2);
    // The 2014 row sorts first and its NOTA is NULL, which reads as an empty string; the 2015 row
    // follows with its blanks trimmed.
    EXPECT_EQ(texto(filas, 1, QStringLiteral("NOTA")), QString());
    EXPECT_EQ(texto(filas, 1, QStringLiteral("EJERCICIO")), QStringLiteral("2014"));
    EXPECT_EQ(texto(filas, 2, QStringLiteral("NOTA")), QStringLiteral("con blancos"));

    // The loaded rows keep the blanks and key by upper-cased name.
    auto col = vb::Collection::create();
    // The last argument limits the rows: 2 takes two of the three, and 0 below means no limit. The
    // second load into col gives 3 and not 5, so the earlier rows are dropped.
    ASSERT_TRUE(almac.booCargarColeccion(col, QStringLiteral("SELECT nota FROM DECLARACIONES ORDER BY EJERCICIO DESC"), 2));
    ASSERT_EQ(col->Count(), 2);
    EXPECT_EQ(texto(col, 1, QStringLiteral("NOTA")), QStringLiteral("  con blancos  "));
    ASSERT_TRUE(almac.booCargarColeccion(col, QStringLiteral("SELECT NOTA FROM DECLARACIONES"), 0));
    EXPECT_EQ(col->Count(), 3);
}

TEST_F(Consultas, StoredQueryReplacesOldRows) {
    auto resultado = vb::Collection::create();
    resultado->Add(QStringLiteral("vieja"));
    // The query is found although its name is given in lower case, and the old item is gone: the
    // two rows are those of NIF X.
    ASSERT_TRUE(almac.booObtenerDatosQuery(QStringLiteral("resumen"), vb::Collection::create(), resultado));
    ASSERT_EQ(resultado->Count(), 2);
    EXPECT_TRUE(vb::toCollection(resultado->Item(1))->Exists(QStringLiteral("EJERCICIO")));

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(almac.booObtenerDatosQuery(QStringLiteral("NO_EXISTE"), vb::Collection::create(), resultado));
    EXPECT_EQ(h.messages().back().title, QStringLiteral("booObtenerDatosQuery"));
}

TEST_F(Consultas, CodeListsWithRunTimeVariablesAndTheirKeys) {
    auto listas = vb::Collection::create();
    // The list name is trimmed and upper-cased before it is stored, so " periodos " is found under
    // PERIODOS. Each code gets the key K_ plus its text, and the tokens in both descriptions are
    // replaced on loading.
    ASSERT_TRUE(almac.booAgregarLista(QStringLiteral(" periodos "), QStringLiteral("CODIGO"), false,
                                      QStringLiteral("TXTCAS"), QStringLiteral("TXTEUS"), QStringLiteral("ORDEN"),
                                      QStringLiteral("LISTA_PERIODOS"), listas));
    const vb::CollectionPtr periodos = listas->collection(QStringLiteral("PERIODOS"));
    ASSERT_EQ(periodos->Count(), 2);  // the repeated row once
    EXPECT_EQ(periodos->KeyAt(1), QStringLiteral("K_1T"));  // in the order column's order
    const vb::CollectionPtr primero = periodos->collection(QStringLiteral("K_1T"));
    EXPECT_EQ(primero->Item("DES_CAS").toString(), QStringLiteral("Primer trimestre 2015"));
    EXPECT_EQ(primero->Item("DES_EUS").toString(), QStringLiteral("2015ko 1. hiruhilekoa"));

    // Keyed by the order value.
    ASSERT_TRUE(almac.booAgregarLista(QStringLiteral("POR_ORDEN"), QStringLiteral("CODIGO"), false,
                                      QStringLiteral("TXTCAS"), QStringLiteral("TXTEUS"), QStringLiteral("ORDEN"),
                                      QStringLiteral("LISTA_PERIODOS"), listas, true));
    // The final true takes the key from the order column, so the code 2T, with order 2, is found
    // under K_2 instead of K_2T.
    EXPECT_TRUE(listas->collection(QStringLiteral("POR_ORDEN"))->Exists(QStringLiteral("K_2")));

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // "01" and "1" are one numeric code: the second is refused, the list is not added.
    h.answerMessage(ui::Answer::OK);
    // The true after CODIGO marks the codes as numeric, which makes the keys of both rows collide.
    EXPECT_FALSE(almac.booAgregarLista(QStringLiteral("NUMEROS"), QStringLiteral("CODIGO"), true,
                                       QStringLiteral("TXT_CAS"), QStringLiteral("TXT_EUS"), QString(),
                                       QStringLiteral("LISTA_NUMEROS"), listas));
    EXPECT_EQ(h.messages().back().title, QStringLiteral("Crear Lista"));
    EXPECT_FALSE(listas->Exists(QStringLiteral("NUMEROS")));
    // A list name already there.
    h.answerMessage(ui::Answer::OK);
    // The name matches PERIODOS once upper-cased, so the call is refused with a different box
    // title from that of the repeated code above.
    EXPECT_FALSE(almac.booAgregarLista(QStringLiteral("periodos"), QStringLiteral("CODIGO"), false,
                                       QStringLiteral("TXTCAS"), QStringLiteral("TXTEUS"), QStringLiteral("ORDEN"),
                                       QStringLiteral("LISTA_PERIODOS"), listas));
    EXPECT_EQ(h.messages().back().title, QStringLiteral("Agregar Lista"));
}

}  // namespace

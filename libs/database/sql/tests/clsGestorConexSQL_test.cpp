/*
 * Checks the connection manager against real databases built by the fixture. The tests fill
 * instances in a data set, have the manager write statements from them, and compare the text or
 * run it through the storage interface of the user database; rows read back go into instances
 * again through booBAS_MEM. Refusals are checked through a scripted message handler, which must be
 * in scope before the call that shows the message. Each test gets its own fixture, so changes to
 * tables or connections do not reach the next one.
 */
#include "libs/database/sql/tests/conexfixture.h"
#include "platform/ui/scriptedhandler.h"
#include "common/FCC.h"
#include "platform/vb/currency.h"

#include <gtest/gtest.h>

namespace {

using conexfixture::Fixture;
using Conexiones = Fixture;

// Follows the four statements of one row from text to execution. The generators append to the same
// collection, so their order here is also the order in which they run below.
TEST_F(Conexiones, StatementsOfTheExampleTable) {
    auto d = datos({"EJ"});
    asignar(d, "EJ", "CODIGO", QStringLiteral("A1"));
    asignar(d, "EJ", "NOMBRE", QStringLiteral(" ANA "));
    auto sql = vb::Collection::create();
    // An item already in the list must survive, which puts the generated statements at places 2 to
    // 5.
    sql->Add(QVariant::fromValue(SentenciaSQL(QStringLiteral("ANTERIOR"))));
    ASSERT_TRUE(gestor.booGenerarINSERT(QStringLiteral("datos_ejemplo"), d, objetos, sql));
    ASSERT_TRUE(gestor.booGenerarUPDATE(QStringLiteral("DATOS_EJEMPLO"), d, objetos, sql));
    ASSERT_TRUE(gestor.booGenerarSELECT(QStringLiteral("DATOS_EJEMPLO"), d, objetos, sql));
    ASSERT_TRUE(gestor.booGenerarDELETE(QStringLiteral("DATOS_EJEMPLO"), d, objetos, sql));
    // The expected texts also fix three rules: fields come as CODIGO, NOMBRE, NOTA although the
    // definitions insert NOMBRE first, " ANA " is written trimmed, and NOTA, which was given no
    // value, goes in as NULL.
    EXPECT_EQ(textos(sql), QStringList({
                               QStringLiteral("ANTERIOR"),
                               QStringLiteral("INSERT INTO [EJEMPLO] ([CODIGO], [NOMBRE], [NOTA]) VALUES ('A1', 'ANA', NULL)"),
                               QStringLiteral("UPDATE [EJEMPLO] SET [NOMBRE]='ANA', [NOTA]=NULL WHERE [CODIGO]='A1'"),
                               QStringLiteral("SELECT [CODIGO], [NOMBRE], [NOTA] FROM [EJEMPLO] WHERE [CODIGO]='A1'"),
                               QStringLiteral("DELETE FROM [EJEMPLO] WHERE [CODIGO]='A1'"),
                           }));
    // The values travel apart from the text.
    EXPECT_EQ(clsGestorConexSQL::Sentencia(sql->Item(2)).strTexto(),
              QStringLiteral("INSERT INTO [EJEMPLO] ([CODIGO], [NOMBRE], [NOTA]) VALUES (?, ?, ?)"));

    // And they run on the database, in this order, each changing its row.
    for (int i = 2; i <= 5; ++i) {
        // INSERT creates the row, UPDATE and SELECT find it by its key, and DELETE removes it. In
        // another order the counts of one would fail.
        const SentenciaSQL s = clsGestorConexSQL::Sentencia(sql->Item(i));
        if (s.strTexto().startsWith(QLatin1String("SELECT"))) {
            auto filas = vb::Collection::create();
            ASSERT_TRUE(escritura.booRecuperarDatosSQL(s, filas));
            EXPECT_EQ(filas->Count(), 1);
            continue;
        }
        ASSERT_TRUE(escritura.booEjecutarSQL(s, true, true)) << s.strConValores().toStdString();
        EXPECT_EQ(escritura.lngRegistrosAfectados(), 1);
    }
}

// Writes each case with INSERT, reads it with SELECT and compares the instance filled from the
// row, so both directions of each conversion are checked together.
TEST_F(Conexiones, RoundTripRestoresEveryValue) {
    const QString nombreLargo = QStringLiteral("ÑÁÉÍÓÚñáéíóúü");  // 13 characters, 26 bytes in UTF-8
    struct Caso {
        const char* nif;
        QString nombre;
        const char* alta;
        vb::Currency importe;
        qint32 ejercicio;
        bool activo;
        QString nombreLeido;
    };
    // NOMBRE holds 10 characters by its definition, so the 13 letters of the second case come back
    // as their first 10; the cut counts characters, not UTF-8 bytes. The blanks around "Ana" are
    // lost on the way.
    const Caso casos[] = {
        {"11111111H", QStringLiteral("O'Brien"), "31-12-2015", vb::Currency::fromDouble(1234.56), 2015, true,
         QStringLiteral("O'Brien")},
        {"22222222J", nombreLargo, "", vb::Currency(), 0, false, nombreLargo.left(10)},
        {"33333333P", QStringLiteral("  Ana  "), "01-02-2015", vb::Currency::fromDouble(-0.01), -7, true,
         QStringLiteral("Ana")},
    };
    for (const Caso& c : casos) {
        auto d = datos({"PERSONA"});
        asignar(d, "PERSONA", "NIF", QString::fromLatin1(c.nif));
        asignar(d, "PERSONA", "NOMBRE", c.nombre);
        asignar(d, "PERSONA", "ALTA", QString::fromLatin1(c.alta));
        asignar(d, "PERSONA", "IMPORTE", QVariant::fromValue(c.importe));
        asignar(d, "PERSONA", "EJERCICIO", c.ejercicio);
        asignar(d, "PERSONA", "ACTIVO", c.activo);
        auto sql = vb::Collection::create();
        ASSERT_TRUE(gestor.booGenerarINSERT(QStringLiteral("DATOS_PERSONA"), d, objetos, sql));
        ASSERT_TRUE(escritura.booEjecutarSQL(clsGestorConexSQL::Sentencia(sql->Item(1)), true, true));

        // A new instance holds only the key, so the other values compared below must have come
        // from the row.
        auto leido = datos({"PERSONA"});
        asignar(leido, "PERSONA", "NIF", QString::fromLatin1(c.nif));
        // Emptied so that the SELECT, like the INSERT before it, is item 1.
        sql->Clear();
        ASSERT_TRUE(gestor.booGenerarSELECT(QStringLiteral("DATOS_PERSONA"), leido, objetos, sql));
        auto filas = vb::Collection::create();
        ASSERT_TRUE(escritura.booRecuperarDatosSQL(clsGestorConexSQL::Sentencia(sql->Item(1)), filas));
        ASSERT_EQ(filas->Count(), 1);
        // The row transfer accepts the connection name in lower case and with blanks around it.
        ASSERT_TRUE(gestor.booBAS_MEM(QStringLiteral(" datos_persona "), filas->collection(1), leido, objetos));
        EXPECT_EQ(valor(leido, "PERSONA", "NOMBRE").toString(), c.nombreLeido) << c.nif;
        EXPECT_EQ(valor(leido, "PERSONA", "ALTA").toString(), QString::fromLatin1(c.alta)) << c.nif;
        EXPECT_EQ(valor(leido, "PERSONA", "IMPORTE").value<vb::Currency>(), c.importe) << c.nif;
        EXPECT_EQ(valor(leido, "PERSONA", "EJERCICIO").toInt(), c.ejercicio) << c.nif;
        EXPECT_EQ(valor(leido, "PERSONA", "ACTIVO").toBool(), c.activo) << c.nif;
    }
    // Zero and empty values went in as NULL.
    auto nulos = vb::Collection::create();
    // Only the second case has no date, a zero amount and a zero year at once, hence the single
    // row expected.
    ASSERT_TRUE(escritura.booRecuperarDatosSQL(
        QStringLiteral("SELECT NIF FROM PERSONAS WHERE ALTA IS NULL AND IMPORTE IS NULL AND EJERCICIO IS NULL"), nulos));
    EXPECT_EQ(nulos->Count(), 1);
}

// A row whose fields are NULL except for the key must overwrite what the instance held, giving
// empty text, zero and false.
TEST_F(Conexiones, NullRowReadsAsTypedDefaults) {
    ASSERT_TRUE(escritura.booEjecutarSQL(QStringLiteral("INSERT INTO PERSONAS (NIF) VALUES ('44444444A')"), true, true));
    auto d = datos({"PERSONA"});
    // Values other than the defaults go in first; otherwise a transfer that skipped NULL fields
    // would pass unnoticed.
    asignar(d, "PERSONA", "NOMBRE", QStringLiteral("x"));
    asignar(d, "PERSONA", "EJERCICIO", 5);
    asignar(d, "PERSONA", "ACTIVO", true);
    auto filas = vb::Collection::create();
    // booBAS_MEM pairs texts with fields by position, so this hand-written SELECT has to list the
    // columns in the connection's field order.
    ASSERT_TRUE(escritura.booRecuperarDatosSQL(
        QStringLiteral("SELECT [ACTIVO], [ALTA], [EJERCICIO], [IMPORTE], [NIF], [NOMBRE] FROM PERSONAS"), filas));
    ASSERT_TRUE(gestor.booBAS_MEM(QStringLiteral("DATOS_PERSONA"), filas->collection(1), d, objetos));
    EXPECT_EQ(valor(d, "PERSONA", "NOMBRE").toString(), QString());
    EXPECT_EQ(valor(d, "PERSONA", "EJERCICIO").toInt(), 0);
    EXPECT_EQ(valor(d, "PERSONA", "ACTIVO").toBool(), false);
    EXPECT_EQ(valor(d, "PERSONA", "IMPORTE").value<vb::Currency>(), vb::Currency());
}

// The row transfer and FCC::curBAS_MEM_Currency must agree on each text, including halves such as
// "0.005", more than four decimals, a decimal comma and texts that are no number.
TEST_F(Conexiones, AmountsReadBackAsTheGeneralConversionReadsThem) {
    // Row order: ACTIVO, ALTA, EJERCICIO, IMPORTE, NIF, NOMBRE; IMPORTE has two decimals.
    for (const char* texto : {"12.345", "-12.345", "12.3449", "0.005", "-0.005", "7", "1234.5", "99999999999999.9999",
                              "1,5", "1.2.3", " 3.5", "abc", "", "12.34567"}) {
        auto d = datos({"PERSONA"});
        auto fila = vb::Collection::create();
        // Only the fourth place, IMPORTE, varies; the empty texts keep the other fields in
        // position.
        for (const QString& v : {QString(), QString(), QString(), QString::fromLatin1(texto), QStringLiteral("X"), QString()})
            fila->Add(v);
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        h.setLenient();
        // The result is not checked and the handler is lenient, because this test compares the
        // amount alone, whether or not a text is accepted.
        gestor.booBAS_MEM(QStringLiteral("DATOS_PERSONA"), fila, d, objetos);
        // The expected amount is computed with the same two decimals instead of being written out,
        // so a change of rounding in only one of the two paths shows up here.
        EXPECT_EQ(valor(d, "PERSONA", "IMPORTE").value<vb::Currency>(),
                  FCC::curBAS_MEM_Currency(QString::fromLatin1(texto), 2))
            << texto;
    }
}

// Without a key value, or without key fields, a statement could not be limited to one row. The
// manager must then return false, add nothing to the list and show one message.
TEST_F(Conexiones, UpdateAndDeleteNeedKeysWithValues) {
    struct Caso {
        const char* conexion;
        // A pointer to member lets one table of cases run the three generators, which share this
        // signature.
        bool (clsGestorConexSQL::*generar)(const QString&, const vb::CollectionPtr&, clsgestorObjetos&,
                                           const vb::CollectionPtr&);
        const char* titulo;
        const char* texto;
    };
    const Caso casos[] = {
        {"DATOS_EJEMPLO", &clsGestorConexSQL::booGenerarUPDATE, "Generar Update",
         "El campo clave 'CODIGO' de la tabla 'EJEMPLO' no tiene valor."},
        {"DATOS_EJEMPLO", &clsGestorConexSQL::booGenerarDELETE, "Generar Delete",
         "El campo clave 'CODIGO' de la tabla 'EJEMPLO' no tiene valor."},
        {"SIN_CLAVE", &clsGestorConexSQL::booGenerarUPDATE, "Generar Update",
         "La tabla 'CONTADORES' de la conexión 'SIN_CLAVE' no tiene campos clave."},
        {"SIN_CLAVE", &clsGestorConexSQL::booGenerarDELETE, "Generar Delete",
         "La tabla 'CONTADORES' de la conexión 'SIN_CLAVE' no tiene campos clave."},
        {"SIN_CLAVE", &clsGestorConexSQL::booGenerarSELECT, "Generar Select",
         "La tabla 'CONTADORES' de la conexión 'SIN_CLAVE' no tiene campos clave."},
    };
    for (const Caso& c : casos) {
        // The instances are new and nothing is assigned, so CODIGO is empty. DEC is there for
        // SIN_CLAVE, whose field belongs to that object.
        auto d = datos({"EJ", "DEC"});
        auto sql = vb::Collection::create();
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        h.answerMessage(ui::Answer::OK);
        EXPECT_FALSE((gestor.*c.generar)(QString::fromLatin1(c.conexion), d, objetos, sql)) << c.texto;
        EXPECT_EQ(sql->Count(), 0);
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages()[0].title, QString::fromLatin1(c.titulo));
        EXPECT_EQ(h.messages()[0].text, QString::fromUtf8(c.texto));
    }
}

// Statement generation handles a connection of several tables, one statement each, while a row can
// be put back only through a connection of one table.
TEST_F(Conexiones, TwoTablesGiveTwoStatementsAndNoRowTransfer) {
    auto d = datos({"PERSONA"});
    asignar(d, "PERSONA", "NIF", QStringLiteral("11111111H"));
    auto sql = vb::Collection::create();
    ASSERT_TRUE(gestor.booGenerarSELECT(QStringLiteral("DOS_TABLAS"), d, objetos, sql));
    // PERSONAS comes first although the definitions insert the T_PERSONAS row before it, so
    // callers must not count on insertion order.
    EXPECT_EQ(textos(sql), QStringList({QStringLiteral("SELECT [NIF], [NOMBRE] FROM [PERSONAS] WHERE [NIF]='11111111H'"),
                                        QStringLiteral("SELECT [NIF] FROM [T_PERSONAS] WHERE [NIF]='11111111H'")}));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("Solo pueden efectuarse recuperaciones de datos conexiones con una sola tabla."));
    auto fila = vb::Collection::create();
    fila->Add(QStringLiteral("99999999R"));
    fila->Add(QStringLiteral("OTRO"));
    EXPECT_FALSE(gestor.booBAS_MEM(QStringLiteral("DOS_TABLAS"), fila, d, objetos));
    // The refused transfer has not touched the instance: the NIF is still the one assigned, not
    // the one in the row.
    EXPECT_EQ(valor(d, "PERSONA", "NIF").toString(), QStringLiteral("11111111H"));
    // A name with blanks around it is found only by the row transfer.
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(gestor.booGenerarSELECT(QStringLiteral(" DATOS_EJEMPLO"), d, objetos, sql));
    // A connection that is not found is reported as "Generar SQL", whereas a missing key is
    // reported under the title of the statement, such as "Generar Select".
    EXPECT_EQ(h.messages().back().title, QStringLiteral("Generar SQL"));
}

// Field names, operators and sort directions become part of the statement text and cannot travel
// as "?" values, so the query must be refused when one of them is not known.
TEST_F(Conexiones, FilteredQueryTakesOnlyFieldsOperatorsAndDirectionsItKnows) {
    auto d = datos({"EJ"});
    asignar(d, "EJ", "CODIGO", QStringLiteral("A1"));
    // Builds conditions as records with the keys CAMPO and OPERADOR. They carry no value: the one
    // compared is taken from the data set.
    auto donde = [](std::initializer_list<std::pair<const char*, const char*>> pares) {
        auto lista = vb::Collection::create();
        for (const auto& [campo, operador] : pares) {
            auto c = vb::Collection::create();
            c->Add(QString::fromLatin1(campo), QStringLiteral("CAMPO"));
            c->Add(QString::fromLatin1(operador), QStringLiteral("OPERADOR"));
            lista->Add(c);
        }
        return lista;
    };
    auto nombres = [](std::initializer_list<const char*> n) {
        auto lista = vb::Collection::create();
        for (const char* x : n) lista->Add(QString::fromLatin1(x));
        return lista;
    };
    SentenciaSQL sql;
    // NOTA has no value in the instance, so its condition is left out and only CODIGO >= 'A1'
    // remains.
    ASSERT_TRUE(gestor.booGenerarCONSULTA(QStringLiteral("DATOS_EJEMPLO"), d, nombres({"NOMBRE"}),
                                          donde({{"CODIGO", ">="}, {"NOTA", "="}}), objetos, sql));
    EXPECT_EQ(sql.strConValores(),
              QStringLiteral("SELECT DISTINCT [CODIGO], [NOMBRE], [NOTA] FROM [EJEMPLO] WHERE CODIGO >= 'A1' ORDER BY NOMBRE ASC"));
    // When the sole condition falls away, the WHERE goes with it. Plain names in the order list
    // sort ascending, in the order given.
    ASSERT_TRUE(gestor.booGenerarCONSULTA(QStringLiteral("DATOS_EJEMPLO"), d, nombres({"NOMBRE", "CODIGO"}),
                                          donde({{"NOTA", "LIKE"}}), objetos, sql));
    EXPECT_EQ(sql.strConValores(),
              QStringLiteral("SELECT DISTINCT [CODIGO], [NOMBRE], [NOTA] FROM [EJEMPLO] ORDER BY NOMBRE ASC, CODIGO ASC"));
    auto filas = vb::Collection::create();
    EXPECT_TRUE(escritura.booRecuperarDatosSQL(sql, filas));

    struct Malo {
        vb::CollectionPtr orden;
        vb::CollectionPtr condiciones;
    };
    // An order entry may also be a record with the keys CAMPO and TIPO_ORDEN; this one has a valid
    // field and a direction that is not.
    auto ordenRegistro = vb::Collection::create();
    {
        auto c = vb::Collection::create();
        c->Add(QStringLiteral("NOMBRE"), QStringLiteral("CAMPO"));
        c->Add(QStringLiteral("DESC; DROP TABLE EJEMPLO"), QStringLiteral("TIPO_ORDEN"));
        ordenRegistro->Add(c);
    }
    // One bad part per case, in this order: operator, condition field, order field, sort
    // direction.
    const Malo malos[] = {
        {nombres({}), donde({{"CODIGO", "= 'A1' OR 1=1 OR CODIGO ="}})},
        {nombres({}), donde({{"CODIGO) OR (1", "="}})},
        {nombres({"NOMBRE; DELETE FROM EJEMPLO"}), donde({})},
        {ordenRegistro, donde({})},
    };
    for (const Malo& m : malos) {
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        h.answerMessage(ui::Answer::OK);
        // Starting from a text that is not empty proves that a refusal clears the statement,
        // leaving nothing for the caller to run by mistake.
        sql = SentenciaSQL(QStringLiteral("x"));
        EXPECT_FALSE(gestor.booGenerarCONSULTA(QStringLiteral("DATOS_EJEMPLO"), d, m.orden, m.condiciones, objetos, sql));
        EXPECT_TRUE(sql.isEmpty());
        EXPECT_EQ(h.messages().back().title, QStringLiteral("Generar CONSULTA"));
    }
}

// Builds the list of tables and fields the connections need and has the storage interface compare
// it with the user database, first complete and then with a column dropped.
TEST_F(Conexiones, DesignListChecksAgainstTheUserDatabase) {
    // Lower case and blanks still match T_PERSONAS. The user database has no such table, so the
    // list must leave it out for the check below to pass.
    gestor.colTablasExternas()->Add(QStringLiteral(" t_personas "));
    auto lista = vb::Collection::create();
    lista->Add(QStringLiteral("anterior"));
    gestor.DisenoBaseDatos(lista);
    // The earlier item is gone, and PERSONAS counts twice because two connections use it: EJEMPLO,
    // PERSONAS, PERSONAS and CONTADORES make 4.
    ASSERT_EQ(lista->Count(), 4);  // DOS_TABLAS lists PERSONAS only, the external table left out
    const vb::CollectionPtr primera = lista->collection(1);
    EXPECT_EQ(primera->Item("TABLA").toString(), QStringLiteral("[EJEMPLO]"));
    EXPECT_EQ(primera->collection(QStringLiteral("CAMPOS"))->Item(2).toString(), QStringLiteral("[NOMBRE]"));
    EXPECT_TRUE(escritura.booValidarDisenoBaseDatos(lista));

    // A user database without a field the connections write.
    ASSERT_TRUE(escritura.booEjecutarSQL(QStringLiteral("ALTER TABLE EJEMPLO DROP COLUMN NOTA"), true, true));
    gestor.DisenoBaseDatos(lista);
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("No existe el campo '[NOTA]' en la Tabla '[EJEMPLO]' de la base de datos."));
    EXPECT_FALSE(escritura.booValidarDisenoBaseDatos(lista));
}

// A failed load stops at the bad connection and keeps those before it. Two bad rows are added, and
// the first is deleted later so that the load can reach the second.
TEST_F(Conexiones, LoadingRefusesUnknownKindsAndKeepsEarlierConnections) {
    // Connects the definitions again with the arguments SetUp uses for the user database, before
    // rows are added to them.
    ASSERT_TRUE(lectura.booConectar(m_dir.filePath(QStringLiteral("DU.MDB")), false, false, 2015));
    ASSERT_TRUE(lectura.booEjecutarSQL(
        QStringLiteral("INSERT INTO INTERFACES_BAS VALUES ('DATOS_X', 'T1', 'C1', NULL, 'EJ', 'NOTA', 'DAT')"), true,
        true));
    ASSERT_TRUE(lectura.booEjecutarSQL(
        QStringLiteral("INSERT INTO INTERFACES_BAS VALUES ('DATOS_Z', 'T1', 'C]; DROP', NULL, 'EJ', 'NOTA', 'TXT')"),
        true, true));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(gestor.booCargarConexiones(lectura));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, QStringLiteral("Tipo de campo de conexión incorrecto: DATOS_X,T1,C1 de tipo 'DAT'"));
    EXPECT_EQ(h.messages()[0].title, QStringLiteral("Carga de Campo"));
    // DATOS_EJEMPLO was loaded before the failure, so it still answers. Its name is found in any
    // letter case, but the object must match exactly: "ej" finds nothing.
    EXPECT_EQ(gestor.strNombreCampoBas(QStringLiteral("datos_ejemplo"), QStringLiteral("EJ"), QStringLiteral("NOTA")),
              QStringLiteral("NOTA"));
    EXPECT_EQ(gestor.strNombreCampoBas(QStringLiteral("DATOS_EJEMPLO"), QStringLiteral("ej"), QStringLiteral("NOTA")),
              QString());
    // The connections after the failing one are not loaded.
    EXPECT_EQ(gestor.strNombreCampoBas(QStringLiteral("DOS_TABLAS"), QStringLiteral("PERSONA"), QStringLiteral("NOMBRE")),
              QString());

    // The field name that cannot stand between brackets fails the load too.
    ASSERT_TRUE(lectura.booEjecutarSQL(QStringLiteral("DELETE FROM INTERFACES_BAS WHERE TIPO_BAS = 'DAT'"), true, true));
    // With DATOS_X gone the load gets as far as DATOS_Z, whose field name contains the closing
    // bracket that would end the quoted name early.
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(gestor.booCargarConexiones(lectura));
    EXPECT_EQ(h.messages().back().title, QStringLiteral("Cargar Propiedades"));
}

// Each field of the row looks for its instance: when the object is missing,
// every field says so, and an instance put in between is filled from then on.
TEST_F(Conexiones, RowTransferWithoutItsInstanceTellsEachField) {
    // Texts in field order: ACTIVO, ALTA, EJERCICIO, IMPORTE, NIF, NOMBRE.
    auto fila = vb::Collection::create();
    for (const QString& v : {QStringLiteral("-1"), QString(), QStringLiteral("2015"), QStringLiteral("12.5"),
                             QStringLiteral("11111111H"), QStringLiteral("ANA")})
        fila->Add(v);
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.setLenient();
    auto vacio = vb::Collection::create();
    EXPECT_FALSE(gestor.booBAS_MEM(QStringLiteral("DATOS_PERSONA"), fila, vacio, objetos));
    // Six fields, six messages: the transfer does not stop at the first field without an instance.
    EXPECT_EQ(h.messages().size(), 6u);
    auto d = datos({"PERSONA"});
    EXPECT_TRUE(gestor.booBAS_MEM(QStringLiteral("DATOS_PERSONA"), fila, d, objetos));
    // The count covers both calls, so staying at 6 means the second one showed nothing.
    EXPECT_EQ(h.messages().size(), 6u);
    EXPECT_EQ(valor(d, "PERSONA", "NOMBRE").toString(), QStringLiteral("ANA"));
    EXPECT_EQ(valor(d, "PERSONA", "EJERCICIO").toInt(), 2015);
}

}  // namespace

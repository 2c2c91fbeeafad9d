// Queries into collections: layouts, row keys, the maximum, failures reported
// in a box; existence checks with bound values and catalogue names; the
// catalogue of tables and stored queries; control states.
#include "common/BFG_BAS.h"

#include "platform/dao/dbengine.h"
#include "platform/dao/options.h"
#include "platform/dao/recordset.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/currency.h"
#include "platform/vb/regional.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Codes with blanks and lower case, a Null, a number with decimals, a date
// and a Boolean; ten rows of one group for the maximum.
constexpr const char* kEsquema = R"(
    CREATE TABLE CODIGOS ( [ codigo ] TEXT, Descripcion TEXT, IMPORTE REAL, ALTA DATE, ACTIVO BOOLEAN,
                           CANTIDAD INTEGER, GRUPO TEXT);
    INSERT INTO CODIGOS VALUES (' a1 ', 'Uno', 1234.5, '2015-04-20', 1, 7, 'G');
    INSERT INTO CODIGOS VALUES ('B2', NULL, -0.25, NULL, 0, NULL, 'G');
    INSERT INTO CODIGOS VALUES ('C3', 'Tres', 3, NULL, NULL, 0, '');
    CREATE TABLE DIEZ (N INTEGER, CODIGO TEXT);
    WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 10)
      INSERT INTO DIEZ SELECT n, 'X' FROM s;
    CREATE VIEW VISTA_CODIGOS AS SELECT * FROM CODIGOS;
)";

// Each test gets its own database in its own temporary folder, so the rows the tests expect are
// exactly those that kEsquema inserts. The tests share no state with one another, and one that
// closes db or holds the file open cannot disturb the next.
class BFG_BAS_Test : public ::testing::Test {
protected:
    // The file is created and filled in one statement, then opened again, and the tests read
    // through that second handle. The path must be set first, because both calls use it and some
    // tests pass it on to the functions that open the database themselves.
    void SetUp() override {
        ruta = dir.filePath(QStringLiteral("PRUEBA.MDB"));
        motor.CreateDatabase(ruta)->ExecuteScript(QString::fromUtf8(kEsquema));
        db = motor.OpenDatabase(ruta);
    }
    // Rows are counted from 1, as in a VB collection, and each row is itself a collection of
    // fields, so fila(filas, 1) is the first row read.
    vb::CollectionPtr fila(const vb::CollectionPtr& filas, qsizetype i) { return filas->collection(i); }

    // Members are destroyed in reverse order, so the folder, declared first, is removed last,
    // after the database handle and the engine have gone. Moving it below them would delete the
    // file while they still hold it.
    QTemporaryDir dir;
    QString ruta;
    dao::DBEngine motor;
    std::shared_ptr<dao::Database> db;
};

// The first column is declared as [ codigo ], with blanks and in lower case, and must come out
// under the key CODIGO. Names are trimmed and put in upper case, while values keep their blanks.
TEST_F(BFG_BAS_Test, RowsAreTextsUnderUpperCaseTrimmedNamesWithNullAsEmpty) {
    // GRUPO DESC puts the two 'G' rows before the row with an empty group, and within 'G' the
    // leading blank of ' a1 ' sorts before 'B2'. So row 1 is ' a1 ' and row 2 is 'B2', the one
    // with the Nulls.
    const auto filas = BFG_BAS::colConsultaDAO(db, "SELECT * FROM CODIGOS ORDER BY GRUPO DESC, [ codigo ]");
    ASSERT_TRUE(filas);
    ASSERT_EQ(filas->Count(), 3);
    const auto primera = fila(filas, 1);
    EXPECT_EQ(primera->Keys(), QStringList({"CODIGO", "DESCRIPCION", "IMPORTE", "ALTA", "ACTIVO", "CANTIDAD", "GRUPO"}));
    EXPECT_EQ(primera->Item("codigo").toString(), " a1 ");  // any case finds it; the value is not trimmed
    EXPECT_EQ(primera->Item("IMPORTE").toString(), "1234.5");
    EXPECT_EQ(primera->Item("ALTA").toString(), "2015-04-20");
    EXPECT_EQ(primera->Item("ACTIVO").toString(), "True");
    EXPECT_EQ(primera->Item("CANTIDAD").toString(), "7");
    const auto segunda = fila(filas, 2);
    // The type is tested as well because an invalid variant would also give "" from toString(). A
    // Null has to arrive as a real, empty string.
    EXPECT_EQ(segunda->Item("DESCRIPCION").typeId(), QMetaType::QString);
    EXPECT_EQ(segunda->Item("DESCRIPCION").toString(), "");
    EXPECT_EQ(segunda->Item("IMPORTE").toString(), "-0.25");
    EXPECT_EQ(segunda->Item("CANTIDAD").toString(), "");
}

// Number text has two possible sources of a decimal comma, Qt's default locale and the VB regional
// settings, so both are changed together. Expected texts are the same in the three rounds: a point
// for decimals, no thousands separator, and True in English.
TEST_F(BFG_BAS_Test, ValueTextIsTheSameWhateverTheLocaleOrRegionalSettings) {
    // A default-constructed QLocale is a copy of the current default, kept here so that the last
    // line can put it back. The default is global to the process and would otherwise leak into
    // later tests.
    const QLocale antes;
    const std::pair<QLocale, vb::RegionalSettings> entornos[] = {
        {QLocale(QLocale::Spanish, QLocale::Spain), vb::RegionalSettings()},
        {QLocale(QLocale::English, QLocale::UnitedStates), vb::pointDecimalSettings()},
        {QLocale(QLocale::German, QLocale::Germany), vb::RegionalSettings()},
    };
    for (const auto& [locale, regional] : entornos) {
        QLocale::setDefault(locale);
        // The scoped object lasts for one round of the loop, so each round starts from the
        // settings that were in force before the test.
        vb::ScopedRegional ambito(regional);
        const auto filas = BFG_BAS::colConsultaDAO(db, "SELECT IMPORTE, ALTA, ACTIVO FROM CODIGOS WHERE GRUPO='G'");
        ASSERT_TRUE(filas);
        EXPECT_EQ(fila(filas, 1)->Item("IMPORTE").toString(), "1234.5") << locale.name().toStdString();
        EXPECT_EQ(fila(filas, 1)->Item("ACTIVO").toString(), "True");
        EXPECT_EQ(fila(filas, 2)->Item("IMPORTE").toString(), "-0.25");
        // A Currency is a whole number of ten-thousandths, so the raw value -12345 stands for
        // -1.2345.
        EXPECT_EQ(BFG_BAS::strValorTexto(QVariant::fromValue(vb::Currency::fromRaw(-12345))), "-1.2345");
        EXPECT_EQ(BFG_BAS::strValorTexto(1e20), "1E+20");
        // The integers sit at the edges of their types. -9007199254740993 is one step beyond 2^53
        // in size, so a conversion through double would give ...992, and 4000000000 does not fit a
        // signed 32-bit integer and would turn negative if it were narrowed.
        const std::pair<QVariant, const char*> enteros[] = {
            {QVariant(0), "0"},
            {QVariant(-1234567), "-1234567"},
            {QVariant(std::numeric_limits<qint32>::min()), "-2147483648"},
            {QVariant(std::numeric_limits<qint32>::max()), "2147483647"},
            {QVariant(qint64(-9007199254740993)), "-9007199254740993"},
            {QVariant(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
            {QVariant(quint32(4000000000u)), "4000000000"},
            {QVariant::fromValue(qint16(-7)), "-7"},
        };
        for (const auto& [valor, texto] : enteros) EXPECT_EQ(BFG_BAS::strValorTexto(valor), texto) << texto;
    }
    QLocale::setDefault(antes);
}

// The recordset is moved to its second row before the call, so with a maximum of 3 the rows read
// are 2, 3 and 4. The SQL text can be empty, since the recordset passed last takes its place.
TEST_F(BFG_BAS_Test, AGivenRecordsetIsReadFromWhereItStandsAndLeftOpen) {
    auto rs = db->OpenRecordset("SELECT N FROM DIEZ ORDER BY N", dao::dbOpenSnapshot);
    rs->MoveNext();
    auto filas = vb::Collection::create();
    ASSERT_TRUE(BFG_BAS::booConsultaBaseDatos(db, filas, QString(), 3, QString(), false, false, rs));
    EXPECT_EQ(fila(filas, 1)->Item("N").toString(), "2");
    EXPECT_EQ(filas->Count(), 3);
    // The cursor stays on the third row read, where N is 4, and not on the one after it. A caller
    // that goes on reading has to move forward first, or it gets that row twice.
    EXPECT_EQ(rs->value(0).toInt(), 4);  // still open, on the last row read
}

// The sixth argument chooses the layout. With true, a field is no longer a plain text but a small
// collection with the entries NOMBRE and VALOR, still found in the row under the column's name.
// The empty group selects the C3 row alone.
TEST_F(BFG_BAS_Test, PairsLayoutHoldsNameAndValue) {
    auto filas = vb::Collection::create();
    ASSERT_TRUE(BFG_BAS::booConsultaBaseDatos(db, filas, "SELECT [ codigo ], DESCRIPCION FROM CODIGOS WHERE GRUPO=''",
                                              0, QString(), true));
    const auto par = fila(filas, 1)->collection("CODIGO");
    EXPECT_EQ(par->Item("NOMBRE").toString(), "CODIGO");
    EXPECT_EQ(par->Item("VALOR").toString(), "C3");
}

TEST_F(BFG_BAS_Test, MaximumRowsAndEmptyResults) {
    struct Caso { qint32 maximo; qsizetype filas; };
    // A maximum of 3 cuts the ten rows to three. Zero and -1 both mean no limit, and 20, more than
    // there are rows, gives the ten without an error.
    for (const Caso caso : {Caso{3, 3}, Caso{0, 10}, Caso{-1, 10}, Caso{20, 10}}) {
        const auto filas = BFG_BAS::colConsultaDAO(db, "SELECT * FROM DIEZ ORDER BY N", caso.maximo);
        ASSERT_TRUE(filas);
        EXPECT_EQ(filas->Count(), caso.filas) << caso.maximo;
        // N runs from 1 to 10 in order, so the last row's N equals the number of rows. This shows
        // that a limit keeps the first rows and skips none in between.
        EXPECT_EQ(fila(filas, filas->Count())->Item("N").toString(), QString::number(caso.filas));
    }
    // No rows is a valid answer and gives an empty collection. A null pointer is what a failed
    // query returns, so callers have to tell the two apart.
    const auto vacio = BFG_BAS::colConsultaDAO(db, "SELECT * FROM DIEZ WHERE N > 99");
    ASSERT_TRUE(vacio);  // an empty collection, not none
    EXPECT_EQ(vacio->Count(), 0);
    // The scrollable snapshot reads the same rows.
    EXPECT_EQ(BFG_BAS::colConsultaDAO(db, "SELECT * FROM DIEZ", 0, QString(), true, false, true)->Count(), 10);
}

// A row's key is made from the listed fields, trimmed, in upper case and joined with an
// underscore. The underscore goes in only when there is already text before it: 'C3' then '' gives
// "C3_", but '' then 'C3' gives "C3". With no field names the rows are added without a key.
TEST_F(BFG_BAS_Test, RowKeysJoinUpperCaseTrimmedValues) {
    struct Caso { const char* campos; QStringList claves; };
    const Caso casos[] = {
        {"CODIGO", {"A1", "B2", "C3"}},
        {" , codigo ,, ", {"A1", "B2", "C3"}},  // empty entries and blanks are ignored
        {"CODIGO,GRUPO", {"A1_G", "B2_G", "C3_"}},  // a code then an empty text
        {"GRUPO,CODIGO", {"G_A1", "G_B2", "C3"}},   // an empty text then a code
        {"", {"", "", ""}},
    };
    for (const Caso& caso : casos) {
        auto filas = vb::Collection::create();
        ASSERT_TRUE(BFG_BAS::booConsultaBaseDatos(db, filas, "SELECT * FROM CODIGOS ORDER BY [ codigo ]",
                                                  0, caso.campos));
        EXPECT_EQ(filas->Keys(), caso.claves) << caso.campos;
    }
    // The key was stored as A1, made from the value ' a1 '. The lookup with "a1" works because
    // keys are compared without regard to case.
    auto filas = BFG_BAS::colConsultaDAO(db, "SELECT * FROM CODIGOS", 0, "codigo");
    EXPECT_EQ(filas->collection("a1")->Item("DESCRIPCION").toString(), "Uno");
}

// Three calls fail, and three answers are queued because each failure shows one box. The rows read
// up to the failure stay in the collection, so a false result does not mean that it is empty.
TEST_F(BFG_BAS_Test, FailuresAreReportedAndKeepTheRowsReadBefore) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    auto filas = vb::Collection::create();
    // This item was there before the query and has to be gone afterwards. The key list checked
    // below would have a second entry if the function added to the old contents instead of
    // replacing them.
    filas->Add(QString("antes"));
    // Two rows with one key: the first stays, the query fails.
    EXPECT_FALSE(BFG_BAS::booConsultaBaseDatos(db, filas, "SELECT * FROM CODIGOS ORDER BY [ codigo ]", 0, "GRUPO"));
    EXPECT_EQ(filas->Keys(), QStringList({"G"}));
    // A key field the query does not return, and a bad SQL text.
    EXPECT_FALSE(BFG_BAS::booConsultaBaseDatos(db, filas, "SELECT DESCRIPCION FROM CODIGOS", 0, "CODIGO"));
    // Here the failure shows as a null pointer, because the function returns the collection itself
    // and has no separate success value.
    EXPECT_FALSE(BFG_BAS::colConsultaDAO(db, "SELEC nada"));
    ASSERT_EQ(h.messages().size(), 3u);
    for (const auto& m : h.messages()) {
        EXPECT_EQ(m.title, "Consulta Base Datos");
        EXPECT_EQ(m.icon, ui::Icon::Information);
        EXPECT_FALSE(m.text.isEmpty());
    }
}

// The text is compared as one value, and no GRUPO equals it, so no row comes back. Pasted between
// quotes, its OR part would have been read as SQL and would have matched the whole table. The
// second query shows that the same statement does find the two 'G' rows.
TEST_F(BFG_BAS_Test, ParametersAreBoundNotPasted) {
    const QString hostil = QStringLiteral("x' OR '1'='1");
    const auto nada = BFG_BAS::colConsultaDAO(db, "SELECT * FROM CODIGOS WHERE GRUPO=?", QVariantList{hostil});
    ASSERT_TRUE(nada);
    EXPECT_EQ(nada->Count(), 0);
    EXPECT_EQ(BFG_BAS::colConsultaDAO(db, "SELECT * FROM CODIGOS WHERE GRUPO=?", QVariantList{"G"})->Count(), 2);
}

TEST_F(BFG_BAS_Test, RecordExistsBindsTheValueAndChecksNames) {
    // The table is called CODIGOS, so names are matched without regard to case.
    EXPECT_TRUE(BFG_BAS::booDAO_ExisteRegistro(db, "codigos", "GRUPO", "G"));
    EXPECT_TRUE(BFG_BAS::booDAO_ExisteRegistro(db, "DIEZ", "N", 7));
    EXPECT_TRUE(BFG_BAS::booDAO_ExisteRegistro(db, "DIEZ", "N", "7"));  // the column's type decides
    EXPECT_FALSE(BFG_BAS::booDAO_ExisteRegistro(db, "CODIGOS", "GRUPO", "x' OR '1'='1"));
    // The optional last argument is a further SQL condition that must hold together with the
    // value. The row of group 'G' with CANTIDAD 7 exists and none has 8, so the same value gives
    // true and then false.
    EXPECT_TRUE(BFG_BAS::booDAO_ExisteRegistro(db, "CODIGOS", "GRUPO", "G", "[CANTIDAD]=7"));
    EXPECT_FALSE(BFG_BAS::booDAO_ExisteRegistro(db, "CODIGOS", "GRUPO", "G", "[CANTIDAD]=8"));
    // This form takes the path of the database and opens it by itself, while the booDAO_ form
    // works on a database that is already open.
    EXPECT_TRUE(BFG_BAS::booExisteRegistro(ruta, "DIEZ", "CODIGO", "X"));
    EXPECT_FALSE(BFG_BAS::booExisteRegistro(ruta, "DIEZ", "CODIGO", "Y"));

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    // SQL can bind values but not the names of tables and columns. Names have to be checked before
    // they go into the statement, and a text that is not exactly a name gives false and one box,
    // titled with the function that was called.
    EXPECT_FALSE(BFG_BAS::booDAO_ExisteRegistro(db, "CODIGOS; DROP TABLE DIEZ", "GRUPO", "G"));
    EXPECT_FALSE(BFG_BAS::booDAO_ExisteRegistro(db, "CODIGOS", "GRUPO]=GRUPO OR [GRUPO", "G"));
    EXPECT_FALSE(BFG_BAS::booExisteRegistro(dir.filePath("NOEXISTE.MDB"), "DIEZ", "N", 1));
    ASSERT_EQ(h.messages().size(), 3u);
    EXPECT_EQ(h.messages()[0].title, "booDAO_ExisteRegistro");
    EXPECT_EQ(h.messages()[1].title, "booDAO_ExisteRegistro");
    EXPECT_EQ(h.messages()[2].title, "booExisteRegistro");
    // DIEZ still exists, so the second statement inside the first table name was not run.
    EXPECT_TRUE(db->hasTableDef("DIEZ"));
}

// Views count as stored queries and not as tables, so VISTA_CODIGOS and DIEZ each pass one of the
// checks and fail the other. Names may come in any case or, as with [DIEZ], in brackets, and a
// null database simply answers false.
TEST_F(BFG_BAS_Test, CatalogueOfTablesAndStoredQueries) {
    EXPECT_TRUE(BFG_BAS::booExisteTabla(db, "codigos"));
    EXPECT_TRUE(BFG_BAS::booExisteTabla(db, "[DIEZ]"));
    EXPECT_FALSE(BFG_BAS::booExisteTabla(db, "VISTA_CODIGOS"));
    EXPECT_FALSE(BFG_BAS::booExisteTabla(nullptr, "DIEZ"));
    EXPECT_TRUE(BFG_BAS::booExisteConsulta(db, "vista_codigos"));
    EXPECT_FALSE(BFG_BAS::booExisteConsulta(db, "DIEZ"));
    // The checks below open the file by its path and for exclusive use, so the fixture's own
    // handle has to be closed first or they would fail.
    db->Close();

    struct Caso { qint32 tipo; const char* nombre; bool existe; };
    // Type 1 looks among the tables and type 2 among the stored queries. Type 3 is neither, and
    // answers false even for a name that exists.
    for (Caso caso : {Caso{1, "DIEZ", true}, Caso{1, "VISTA_CODIGOS", false}, Caso{2, "VISTA_CODIGOS", true},
                      Caso{2, "DIEZ", false}, Caso{3, "DIEZ", false}}) {
        EXPECT_EQ(BFG_BAS::booComprobarBaseDatos(ruta, caso.tipo, caso.nombre), caso.existe) << caso.nombre;
    }
    // Held by someone else: the exclusive open fails and is reported.
    auto otro = motor.OpenDatabase(ruta);
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    qint32 tipo = BFG_BAS::kTipoTabla;
    EXPECT_FALSE(BFG_BAS::booComprobarBaseDatos(ruta, tipo, "DIEZ"));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "Comprobar Base de Datos");
}

TEST(BFG_BAS, RecoveryMessages) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::Yes, "No se ha encontrado la instalación")
        .answerMessage(ui::Answer::No)
        .answerMessage(ui::Answer::OK, "no corresponde al programa del ejercicio anterior");
    // The scripted answers are used up in order: Yes gives true, No gives false, and the OK is for
    // the notice that follows.
    EXPECT_TRUE(BFG_BAS::booPreguntarRecuperarSinInstalacion());
    EXPECT_FALSE(BFG_BAS::booPreguntarRecuperarSinInstalacion());
    BFG_BAS::AvisoBDAnteriorNoCorresponde();
    EXPECT_TRUE(h.messages()[0].text.contains("anterior.\r\n¿Desea"));
    EXPECT_EQ(h.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(h.messages()[0].title, "Korvanko Foru Aldundia");
    EXPECT_EQ(h.messages()[2].title, "Korvanako Foru Aldundia");
}

// A recording stores one entry per named control, in the order in which they were created here:
// txtNombre, txtApagado, then the two check boxes. Restoring finds the controls again from the
// stored entries, so a recording can outlive a control.
TEST(BFG_BAS, ControlStatesAreRecordedDisabledAndRestored) {
    QWidget ventana;
    auto* nombre = new QLineEdit(&ventana);
    nombre->setObjectName("txtNombre");
    auto* apagado = new QLineEdit(&ventana);
    apagado->setObjectName("txtApagado");
    apagado->setEnabled(false);
    QCheckBox* marcas[2];
    for (int i = 0; i < 2; ++i) {
        marcas[i] = new QCheckBox(&ventana);
        // The two boxes share a name, as the members of a VB control array do, and only the Index
        // property tells them apart. A control without that property is recorded with INDEX -1.
        marcas[i]->setObjectName("chkMarca");
        marcas[i]->setProperty("Index", i);
    }
    new QWidget(&ventana);  // no name: not a control of the window

    auto estado = vb::Collection::create();
    // With false the states are recorded and the controls left as they are. If this call disabled
    // them, the next one would record txtNombre as disabled and the restore would leave it that
    // way.
    BFG_BAS::GuardarEstadoControles(&ventana, estado, false);
    BFG_BAS::GuardarEstadoControles(&ventana, estado, true);  // only the second recording stays
    ASSERT_EQ(estado->Count(), 4);
    EXPECT_EQ(estado->collection(3)->Item("INDEX").toInt(), 0);
    EXPECT_EQ(estado->collection(1)->Item("INDEX").toInt(), -1);
    EXPECT_FALSE(nombre->isEnabled());
    EXPECT_FALSE(marcas[1]->isEnabled());

    delete marcas[0];  // a control gone meanwhile is passed over
    BFG_BAS::RestaurarEstadoControles(&ventana, estado);
    EXPECT_TRUE(nombre->isEnabled());
    // Restoring puts back the recorded state and does not just enable everything. This control was
    // disabled before the recording, so it must stay disabled.
    EXPECT_FALSE(apagado->isEnabled());
    EXPECT_TRUE(marcas[1]->isEnabled());
}

}  // namespace

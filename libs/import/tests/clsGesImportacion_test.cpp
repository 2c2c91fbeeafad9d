/*
 * Exercises the import manager and its entity class: loading entity rows, registering formats and
 * lists, start-up, settings and release. Tests of clsEntidad feed it hand-made rows, while the
 * GestorTest cases give each manager a definitions database of its own in a temporary folder.
 * Message boxes are answered from a script, so the answers have to be queued before the call that
 * raises the messages. A manager also raises two messages when it is released without its own
 * messages loaded, so every release has to be scripted according to that state.
 */
#include "libs/import/clsGesImportacion.h"
#include "libs/import/tests/fixtura.h"
#include "platform/testmain/testsupport.h"
#include "platform/win/folders.h"

#include <gtest/gtest.h>

namespace {

using testsupport::titles;

// A row of the entity table as the query routine returns it.
vb::Collection Fila(std::initializer_list<std::pair<const char*, const char*>> valores) {
    // Each value is stored under its column name as key, so a test can add or remove a single
    // column by name. Values are read as UTF-8, column names as Latin-1.
    vb::Collection fila;
    for (const auto& [columna, valor] : valores) fila.Add(QString::fromUtf8(valor), QString::fromLatin1(columna));
    return fila;
}

// ENTIDAD, PADRE and TIPO_REGISTRO are given in lower case, two of them with blanks around, so
// that the tests can see them normalised. ENTIDAD_ASOCIADA is left out on purpose: one test adds
// it and another loads the row without it.
vb::Collection FilaCompleta() {
    return Fila({{"ENTIDAD", " hijo "}, {"DES_CAS", "Hijo"}, {"DES_EUS", "Semea"}, {"DES_PLURAL_CAS", "Hijos"},
                 {"DES_PLURAL_EUS", "Semeak"}, {"PADRE", "padre"}, {"LISTA_MSG_CAS", "l"}, {"LISTA_MSG_EUS", "l"},
                 {"LISTA_CODIGO", "c"}, {"LISTA_CAMPO", "k"}, {"TIPO_REGISTRO", " hij "},
                 {"RECHAZO_CAS", "Rechazado"}, {"RECHAZO_EUS", "Baztertua"}, {"FRASE1_CAS", "-"},
                 {"FRASE1_EUS", "Badaude"}, {"FRASE2_CAS", "2"}, {"FRASE2_EUS", "2e"}, {"FRASE3_CAS", "3"},
                 {"FRASE3_EUS", "3e"}, {"FRASE4_CAS", "4"}, {"FRASE4_EUS", "4e"}});
}

// The release of a manager whose messages were never loaded asks for two
// missing codes before it shows its progress window.
void LiberarSinMensajes(std::unique_ptr<clsGesImportacion>& g) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // Both answers must be queued before the reset, because the messages come from inside the
    // destructor.
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    g.reset();
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_TRUE(h.messages()[0].text.contains("M_DESCARGA"));
    EXPECT_TRUE(h.messages()[1].text.contains("M_CANCELAR"));
}

// Only the exact language "E" picks the _EUS columns; "e" and an empty language fall back to the
// _CAS ones. The existence check follows the same choice: it is false with the _CAS phrases, the
// first of which is "-", and true with the _EUS ones, the first of which is "Badaude".
TEST(ClsEntidad, LoadsTheLanguageColumnsAndTheAssociations) {
    struct Caso {
        const char* idioma;
        const char* plural;
        bool comprueba;
    } casos[] = {{"C", "Hijos", false}, {"e", "Hijos", false}, {"", "Hijos", false}, {"E", "Semeak", true}};
    for (const Caso& c : casos) {
        clsEntidad e;
        e.strIdioma = QString::fromLatin1(c.idioma);
        vb::Collection fila = FilaCompleta();
        // The list is split at the comma and each name trimmed with its case kept, giving "b" and
        // "C". The later look-up ignores case but does not trim what it is asked, so "B" is found
        // and " B" is not.
        fila.Add(QStringLiteral(" b ,  C "), QStringLiteral("ENTIDAD_ASOCIADA"));
        ASSERT_TRUE(e.booCargar(fila)) << c.idioma;
        EXPECT_EQ(e.strDescripcionPlural, QString::fromLatin1(c.plural)) << c.idioma;
        EXPECT_EQ(e.booComprobarExistencia(), c.comprueba) << c.idioma;
        EXPECT_EQ(e.strNombre, "HIJO");
        EXPECT_EQ(e.strPadre, "PADRE");
        EXPECT_EQ(e.strTipoRegistro, "HIJ");
        EXPECT_EQ(testsupport::texts(e.colEntidadesAsociadas), QStringList({"b", "C"}));
        EXPECT_TRUE(e.booEsEntidadAsociada(QStringLiteral("B")));
        EXPECT_TRUE(e.booEsEntidadAsociada(QStringLiteral("c")));
        EXPECT_FALSE(e.booEsEntidadAsociada(QStringLiteral(" B")));
    }
    // A row without ENTIDAD_ASOCIADA still loads, and the collection is then empty rather than
    // null.
    clsEntidad sinAsociadas;
    EXPECT_TRUE(sinAsociadas.booCargar(FilaCompleta()));
    EXPECT_EQ(sinAsociadas.colEntidadesAsociadas->Count(), 0);
    EXPECT_FALSE(clsEntidad().booComprobarExistencia());
}

TEST(ClsEntidad, AMissingColumnIsReportedAndTheLaterMembersStillLoad) {
    vb::Collection fila = FilaCompleta();
    // Unlike ENTIDAD_ASOCIADA, this column is required. The load returns false after one message,
    // yet the rejection text and the four phrases are still filled in, so a false result does not
    // mean an untouched entity.
    fila.Remove(QStringLiteral("TIPO_REGISTRO"));
    clsEntidad e;
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(e.booCargar(fila));
    EXPECT_EQ(titles(h), QStringList({"Cargar Entidad"}));
    EXPECT_EQ(e.strMensajeRechazo, "Rechazado");
    EXPECT_EQ(testsupport::texts(e.colFrases), QStringList({"-", "2", "3", "4"}));
}

TEST(ClsGesImportacion, ANewManagerHasItsDefaultsAndItsReleaseShowsItsProgressWindow) {
    auto g = std::make_unique<clsGesImportacion>();
    EXPECT_EQ(g->strIdioma, "C");
    EXPECT_EQ(g->strNombre, "IMPORTACION");
    EXPECT_TRUE(g->BooHabilitarOpt0);
    EXPECT_TRUE(g->BooHabilitarButonLErrores);
    EXPECT_EQ(g->colFormatosImportacion->Count() + g->colEntidades->Count() + g->colListas->Count(), 0);
    EXPECT_EQ(g->StrFicheroINI, win::programFolder() + QStringLiteral("/Gestor Importaciones.INI"));
    EXPECT_EQ(g->PreguntaSiNo(QStringLiteral("¿Sí?")), 0);
    EXPECT_EQ(g->lngNumeroEntidad(QStringLiteral("X")), 0);
    LiberarSinMensajes(g);
}

class GestorTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = dir.path(QStringLiteral("DEF.MDB"));
        fixtura::CrearDefiniciones(base);
        g = std::make_unique<clsGesImportacion>();
        // A new manager points at an INI file in the program folder; moving it here keeps the
        // settings written by a test inside the temporary folder.
        g->StrFicheroINI = dir.path(QStringLiteral("Gestor Importaciones.INI"));
    }
    // The release depends on whether the test got as far as loading the messages: with them it is
    // silent enough to need no script, without them two answers are needed. A test must not reset
    // g itself, since a null g takes the second branch, where no message comes and the expected
    // count of two fails.
    void TearDown() override {
        if (g && g->objGestorMensajes->colMensajes() && g->objGestorMensajes->colMensajes()->Count() > 0) g.reset();
        else LiberarSinMensajes(g);
    }
    testsupport::TempFolder dir;
    QString base;
    std::unique_ptr<clsGesImportacion> g;
};

TEST_F(GestorTest, FormatsAreKeyedByTheirTrimmedUpperCaseNameAndTheFirstOneStays) {
    ASSERT_TRUE(g->booAgregarFormato(QStringLiteral("Fto_A"), base, QStringLiteral("FTO_A"), QStringLiteral("Uno"),
                                     true, QStringLiteral("aviso")));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // The refused name is quoted as it was given, blanks included, which explains the two spaces
    // before fto_a. The comparison itself uses the trimmed upper-case form, so " fto_a " collides
    // with "Fto_A".
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK, "Error al agregar el formato 'Dos' -  fto_a .->FTO_B");
    EXPECT_FALSE(g->booAgregarFormato(QStringLiteral(" fto_a "), base, QStringLiteral("FTO_B"), QStringLiteral("Dos"),
                                      false));
    EXPECT_EQ(titles(h).at(0), "Agregar Formato");
    ASSERT_EQ(g->colFormatosImportacion->Count(), 1);
    // Positions start at 1. The description is still "Uno", which shows that the refused second
    // call did not overwrite the first format.
    const FtoImportacionPtr f = g->objFormato(1);
    EXPECT_EQ(f->strNombre, "FTO_A");
    EXPECT_EQ(f->strDescripcion, "Uno");
    EXPECT_TRUE(f->booEditable);
    EXPECT_EQ(f->strNotaAviso, "aviso");
    EXPECT_EQ(f->objGesFicheros->strFormato(fixtura::Hijo("1", 1, "x")), "HIJ");

    // A database that cannot be opened, and a format table that does not load.
    h.clear();
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK, "Error al agregar el formato");
    EXPECT_FALSE(g->booAgregarFormato(QStringLiteral("X"), dir.path(QStringLiteral("NO.MDB")), QStringLiteral("FTO_A"),
                                      QStringLiteral("X"), false));
    h.setLenient();
    EXPECT_FALSE(g->booAgregarFormato(QStringLiteral("Y"), base, QStringLiteral("NO_HAY"), QStringLiteral("Y"), false));
    // Neither failure may leave a half-loaded format behind, so the count stays at the one
    // registered first.
    EXPECT_EQ(g->colFormatosImportacion->Count(), 1);
}

TEST_F(GestorTest, ListsNamedAlikeAreOneList) {
    auto lista = vb::Collection::create();
    EXPECT_TRUE(g->booAgregarListaCOL(lista, QStringLiteral("Provincias")));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK, "Error al agregar la lista ' provincias '");
    EXPECT_FALSE(g->booAgregarListaCOL(vb::Collection::create(), QStringLiteral(" provincias ")));
    EXPECT_EQ(titles(h).at(0), "Agregar Lista COL");
    EXPECT_TRUE(g->booAgregarListaSQL(QStringLiteral("SELECT CODIGO FROM IMPORTACION_MENSAJES WHERE CODIGO LIKE 'M_MSG%'"),
                                      base, QStringLiteral("pasos")));
    // The list was added as "pasos" and is found as "PASOS"; its eight items are the codes that
    // the query selects from the definitions database.
    EXPECT_EQ(g->colListas->collection(QStringLiteral("PASOS"))->Count(), 8);
}

TEST_F(GestorTest, InitialisingLoadsTheMessagesAndTheLinkedEntities) {
    {
        // The inner block releases this handle before the manager opens the same database.
        auto db = dao::DBEngine().OpenDatabase(base);
        db->Execute(QStringLiteral("INSERT INTO IMPORTACION_ENTIDADES (ENTIDAD, PADRE, TIPO_REGISTRO, ORDEN, "
                                   "ENTIDAD_ASOCIADA) VALUES ('NIETO', 'HIJO', 'OTR', 3, ' padre , hijo ')"));
    }
    // The language has to be set before initialising, because messages and descriptions are chosen
    // while they are loaded.
    g->strIdioma = QStringLiteral("E");
    ASSERT_TRUE(g->booInicializar(base));
    EXPECT_EQ(g->objGestorMensajes->strMensaje(QStringLiteral("M_SALIR")), "&Irten");
    ASSERT_EQ(g->colEntidades->Keys(), QStringList({"PADRE", "HIJO", "NIETO"}));
    EXPECT_EQ(g->objEntidad(1)->strDescripcionPlural, "Gurasoak");
    // The link is declared on NIETO but recorded on the other side: its ' padre , hijo ' makes
    // NIETO a dependent of both PADRE and HIJO.
    EXPECT_EQ(testsupport::texts(g->objEntidad(QStringLiteral("padre"))->colEntidadesDependientes),
              QStringList({"NIETO"}));
    EXPECT_EQ(testsupport::texts(g->objEntidad(QStringLiteral("HIJO"))->colEntidadesDependientes),
              QStringList({"NIETO"}));
    // The result is a position counted from 1, so 0 is free to mean that there is no such entity.
    EXPECT_EQ(g->lngNumeroEntidad(QStringLiteral(" hijo ")), 2);
    EXPECT_EQ(g->lngNumeroEntidad(QStringLiteral("NADIE")), 0);
    EXPECT_EQ(g->PreguntaSiNo(QStringLiteral("¿Sí?")), 0);
}

TEST_F(GestorTest, AnAssociationToAnUnknownEntityOrAMissingDatabaseFails) {
    {
        auto db = dao::DBEngine().OpenDatabase(base);
        db->Execute(QStringLiteral("UPDATE IMPORTACION_ENTIDADES SET ENTIDAD_ASOCIADA = 'NADIE' WHERE ENTIDAD = 'HIJO'"));
    }
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(g->booInicializar(base));
    EXPECT_EQ(titles(h), QStringList({"Cargar Entidades"}));
    // Both entities remain loaded although the association failed, so callers must go by the
    // result and not by the count.
    EXPECT_EQ(g->colEntidades->Count(), 2);

    // Declared after the handler, so it is destroyed first, while the script is still in force.
    // Its messages were never loaded, and the answers queued at the end of the test are used up by
    // its destructor.
    clsGesImportacion otro;
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(otro.booInicializar(dir.path(QStringLiteral("NO.MDB"))));
    EXPECT_EQ(titles(h).at(1), "Inicializar");
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);  // its release
}

TEST_F(GestorTest, AFaultyEntityRowStopsTheLoadKeepingTheEarlierOnes) {
    {
        // ' padre ' becomes PADRE once trimmed and upper-cased, which repeats the key of the first
        // entity. ORDEN 5 places the row last, after PADRE and HIJO have been stored.
        auto db = dao::DBEngine().OpenDatabase(base);
        db->Execute(QStringLiteral("INSERT INTO IMPORTACION_ENTIDADES (ENTIDAD, PADRE, TIPO_REGISTRO, ORDEN) "
                                   "VALUES (' padre ', 'PADRE', 'PAD', 5)"));
    }
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK, "Error al cargar la entidad 'PADRE'");
    EXPECT_FALSE(g->booInicializar(base));
    EXPECT_EQ(g->colEntidades->Keys(), QStringList({"PADRE", "HIJO"}));
}

TEST_F(GestorTest, SettingsAreKeysOfSectionImportacion) {
    // A key that was never written reads as an empty text, even before the INI file exists.
    EXPECT_EQ(g->strParametroIni(QStringLiteral("Fichero")), "");
    g->strParametroIni(QStringLiteral("Fichero"), QStringLiteral("/datos/a.txt"));
    EXPECT_EQ(g->strParametroIni(QStringLiteral("Fichero")), "/datos/a.txt");
    EXPECT_TRUE(testsupport::readFile(g->StrFicheroINI).contains("[Importacion]"));
}

}  // namespace

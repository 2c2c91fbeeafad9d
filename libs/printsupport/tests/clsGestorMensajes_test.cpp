/*
 * Checks how clsGestorMensajes loads message texts from a table and finds them by code, type and
 * language. The fixture creates the table from SQL rows, loads it, and answers the manager's
 * message boxes from a script, so that each warning can be inspected. The tests fix how keys are
 * compared, what a repeated key does to a load, and what a failed lookup returns. The last one
 * looks up a list of required codes in the program's own database, and is skipped if that or its
 * table is absent.
 */
#include "libs/printsupport/clsGestorMensajes.h"
#include "libs/printsupport/tests/FixturaParametros.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

using KZM14_GMI::clsGestorMensajes;
using testsupport::titles;

const char* kEsquema = "CREATE TABLE MI_MENSAJES (CODIGO TEXT, TIPO TEXT, DES_CAS TEXT, DES_EUS TEXT, NOTA TEXT);";

class Mensajes : public ::testing::Test {
protected:
    // Returns the manager's own result instead of asserting it, because some tests expect the load
    // to fail. Empty rows leave just the created table.
    bool cargar(const QString& filas) {
        db = fixtura::baseDatos(carpeta, QString::fromLatin1(kEsquema) + filas);
        return gestor.booCargarMensajes(db, QStringLiteral("MI_MENSAJES"));
    }
    QTemporaryDir carpeta;
    std::shared_ptr<dao::Database> db;
    clsGestorMensajes gestor;
    // The handler is declared before the scope that refers to it, so the scope ends first and
    // never refers to a destroyed handler.
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
};

TEST_F(Mensajes, TextsByTypeCodeAndLanguage) {
    ASSERT_TRUE(cargar(QStringLiteral("INSERT INTO MI_MENSAJES VALUES"
                                      " ('094', 'MEN', ' Inicio del proceso ', 'Prozesuaren hasiera', 'x'),"
                                      " ('094', 'grv', 'Otro tipo', 'Beste mota', NULL),"
                                      " ('010', 'GRV', 'NIF incorrecto:', NULL, NULL);")));
    // Only a single E, in either case and with blanks around it, selects DES_EUS. Anything else,
    // even "EUS" or an empty language, gets DES_CAS. The blanks stored around the text are trimmed
    // as well.
    const std::pair<const char*, const char*> idiomas[] = {
        {"e", "Prozesuaren hasiera"}, {" E ", "Prozesuaren hasiera"}, {"EUS", "Inicio del proceso"},
        {"", "Inicio del proceso"},  {"C", "Inicio del proceso"}};
    for (const auto& [idioma, texto] : idiomas)
        EXPECT_EQ(gestor.strMensaje(QStringLiteral(" 094 "), QStringLiteral("men"), QString::fromLatin1(idioma)),
                  QString::fromUtf8(texto))
            << idioma;
    // The same code under another type is another message, and the row's type 'grv' is found as
    // "GRV".
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("094"), QStringLiteral("GRV"), QStringLiteral("E")), QStringLiteral("Beste mota"));
    // A Null text is an empty text, without a warning.
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("010"), QStringLiteral("GRV"), QStringLiteral("E")), QString());
    EXPECT_TRUE(h.messages().empty());

    h.answerMessage(ui::Answer::OK);
    // Codes are compared as text, so "94" does not find "094". The lookup warns and returns an
    // empty text, the same result as a Null description, and only the box tells them apart.
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("94"), QStringLiteral("MEN"), QStringLiteral("C")), QString());
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, QStringLiteral("No se encuentra el mensaje Tipo: 'MEN', Código: '94'"));
    EXPECT_EQ(h.messages()[0].title, QStringLiteral("Mensaje"));
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Exclamation);
}

TEST_F(Mensajes, RepeatedTypeAndCodeKeepsTheFirstRow) {
    h.answerMessage(ui::Answer::OK);
    // ' men ' becomes the same key as 'MEN', so the second row is refused with a box and the load
    // returns false. Loading still goes on to the third row, which is why 099 can be found below.
    EXPECT_FALSE(cargar(QStringLiteral("INSERT INTO MI_MENSAJES VALUES"
                                       " ('098', 'MEN', 'Primero', 'Lehena', NULL),"
                                       " ('098', ' men ', 'Segundo', 'Bigarrena', NULL),"
                                       " ('099', 'MEN', 'Tercero', 'Hirugarrena', NULL);")));
    EXPECT_EQ(titles(h), QStringList{QStringLiteral("Agregar Mensaje")});
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("098"), QStringLiteral("MEN"), QStringLiteral("C")), QStringLiteral("Primero"));
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("099"), QStringLiteral("MEN"), QStringLiteral("C")), QStringLiteral("Tercero"));
}

TEST_F(Mensajes, LookupsBeforeLoadingAndMissingTables) {
    // A lookup on a manager that was never loaded behaves like one for an unknown code: a box and
    // an empty text.
    h.answerMessage(ui::Answer::OK, QStringLiteral("Tipo: 'MEN', Código: '098'"));
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("098"), QStringLiteral("MEN"), QStringLiteral("C")), QString());
    h.answerMessage(ui::Answer::OK);
    // With empty SQL the database has no tables, so the query itself fails.
    db = fixtura::baseDatos(carpeta, QString());
    EXPECT_FALSE(gestor.booCargarMensajes(db, QStringLiteral("MI_MENSAJES")));
    EXPECT_EQ(titles(h).last(), QStringLiteral("Consulta Base Datos"));
    EXPECT_TRUE(cargar(QString()));  // an empty table
}

// What the print module asks for, by type: every one must be there in both languages.
const char* kMEN[] = {"094", "098", "099", "101", "102", "111", "112", "113", "114", "115", "116", "117", "118",
                      "119", "123", "143", "144", "145", "146", "150", "151", "152", "153", "155", "156", "204",
                      "205", "534"};
// 099 is in this list and in kMEN too: the two are separate messages, since the type is part of
// the key. Codes keep their leading zeros because they are looked up as text.
const char* kGRV[] = {"004", "005", "006", "010", "012", "013", "025", "051", "095", "099", "105", "106", "107",
                      "108", "109", "110", "120", "121", "122", "147", "148", "157", "158", "160", "161", "163",
                      "164", "165", "177", "203"};
const char* kAVI[] = {"026", "028", "166"};

TEST(MensajesEntregados, EveryMessageOfThePrintModuleInBothLanguages) {
    const QString ruta = QStringLiteral(GQ_PROGRAM_DIR "/DU130R14.MDB");
    if (!QFile::exists(ruta)) GTEST_SKIP() << "the definitions database is not built";
    auto db = dao::DBEngine().OpenDatabase(ruta, false, true);
    if (!db->hasTableDef(QStringLiteral("MI_MENSAJES"))) GTEST_SKIP() << "the shipped message rows are not there yet";
    clsGestorMensajes gestor;
    ASSERT_TRUE(gestor.booCargarMensajes(db, QStringLiteral("MI_MENSAJES")));
    // The lists differ in length, so they are copied into vectors to share one loop.
    const std::pair<const char*, std::vector<const char*>> tipos[] = {
        {"MEN", {std::begin(kMEN), std::end(kMEN)}},
        {"GRV", {std::begin(kGRV), std::end(kGRV)}},
        {"AVI", {std::begin(kAVI), std::end(kAVI)}}};
    // 28, 30 and 3 codes in two languages make 122 lookups. The check does not stop at a failure,
    // so one run names every missing text.
    for (const auto& [tipo, codigos] : tipos)
        for (const char* codigo : codigos)
            for (const char* idioma : {"C", "E"}) {
                const QString texto = gestor.strMensaje(QString::fromLatin1(codigo), QString::fromLatin1(tipo),
                                                        QString::fromLatin1(idioma));
                EXPECT_FALSE(texto.isEmpty()) << tipo << " " << codigo << " " << idioma;
            }
}

}  // namespace

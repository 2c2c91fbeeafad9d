/*
 * Checks the message keys and the manager's loading, look-up, cache and failure paths against a
 * real database file. The fixture writes a new file for each test, and the manager under test
 * opens it through booInicializar before any text is asked for. Whether a text came from memory or
 * from the database is told by the difference in lngConsultas, since loading the groups sends
 * queries too. Where a box is expected, a scripted handler answers it and records its text, title
 * and icon.
 */
#include "libs/messages/clsGestorMensajes.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

#include "platform/testmain/testsupport.h"

namespace {

// Each test gets its own folder and file, so rows changed by one test are not seen by another.
class Mensajes : public ::testing::Test {
protected:
    void SetUp() override {
        ruta = m_dir.filePath(QStringLiteral("DU.MDB"));
        auto db = dao::DBEngine().CreateDatabase(ruta);
        // The rows are chosen for the rules under test: blanks around "Aceptar" for the trimming,
        // year tokens for the run-time variables, and a doubled quote that stores the group name
        // O'X.
        db->ExecuteScript(QStringLiteral(
            "CREATE TABLE MENSAJES (OBJETO TEXT, CODIGO INTEGER, TXT_CAS TEXT, TXT_EUS TEXT);"
            "INSERT INTO MENSAJES VALUES ('CON', 5, '  Aceptar  ', 'Onartu'), ('CON', 6, 'Año {$EJERCICIO$}', "
            "  '{$EJERCICIO-1$}. urtea'), ('CLS', 1, 'Clase uno', 'Klase bat'), ('CLS', 2, 'Clase dos', 'Klase bi'),"
            "  ('PAN', 12, 'Pantalla doce', 'Pantaila hamabi'), ('O''X', 1, 'Con comilla', 'Komatxoarekin');"));
        // 501 texts of a group read on demand, to fill the cache.
        db->BeginTrans();
        for (int i = 1; i <= 501; ++i)
            db->Execute(QStringLiteral("INSERT INTO MENSAJES VALUES ('IMP', ?, ?, ?)"),
                        {i, QStringLiteral("Texto %1").arg(i), QStringLiteral("Testua %1").arg(i)});
        // One transaction covers all 501 inserts, which saves a commit for each row.
        db->CommitTrans();
        db->Close();
    }

    // Changes the file through a connection of its own, opened and closed here, so a test can
    // alter a row behind the back of a manager that is already loaded.
    void cambiar(const QString& sql, const QVariantList& valores = {}) {
        auto db = dao::DBEngine().OpenDatabase(ruta);
        db->Execute(sql, valores);
        db->Close();
    }

    QTemporaryDir m_dir;
    QString ruta;
};

TEST(clsTablaMensajes, MessageKeys) {
    const std::pair<qint32, const char*> casos[] = {
        {0, "K_000000_C"}, {5, "K_000005_C"}, {123, "K_000123_C"}, {1234567, "K_1234567_C"}, {-5, "K_-000005_C"}};
    for (const auto& [codigo, clave] : casos)
        EXPECT_EQ(clsTablaMensajes::strClave(codigo, QStringLiteral("c")), QString::fromLatin1(clave));
    EXPECT_EQ(clsTablaMensajes::strClave(123, QStringLiteral(" e ")), QStringLiteral("K_000123_E"));
    // The whole trimmed text must be "E"; one that merely starts with it falls to Spanish.
    EXPECT_EQ(clsTablaMensajes::strClave(123, QStringLiteral("EUS")), QStringLiteral("K_000123_C"));
}

TEST_F(Mensajes, LoadedGroupsAnswerInTheAskedLanguage) {
    clsGestorMensajes gestor;
    // The blanks and lower case in " con " must not matter: the look-ups below find the group as
    // "CON".
    ASSERT_TRUE(gestor.booInicializar(ruta, QStringLiteral(" con "), QStringLiteral("con"), 2015));
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("con"), 5, QStringLiteral("e")), QStringLiteral("Onartu"));
    for (const char* idioma : {"", "c", "X", "EUS"})
        EXPECT_EQ(gestor.strMensaje(QStringLiteral("CON"), 5, QString::fromLatin1(idioma)), QStringLiteral("Aceptar"))
            << idioma;
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("CON"), 6, QStringLiteral("C")), QStringLiteral("Año 2015"));
    // The token takes an offset: with the year 2015, EJERCICIO-1 gives 2014.
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("CON"), 6, QStringLiteral("E")), QStringLiteral("2014. urtea"));

    // The same name as both groups: the local one is not read again.
    const qint64 antes = gestor.lngConsultas();
    EXPECT_TRUE(gestor.booCargarTablaMensajes(QStringLiteral("CON")));
    // A name of blanks is empty once trimmed, so it is refused before any query, as the unchanged
    // count below shows.
    EXPECT_FALSE(gestor.booCargarTablaMensajes(QStringLiteral("  ")));
    EXPECT_EQ(gestor.lngConsultas(), antes);

    // Another local group replaces the first; the global still answers.
    EXPECT_TRUE(gestor.booCargarTablaMensajes(QStringLiteral("cls ")));
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("CLS"), 2, QStringLiteral("E")), QStringLiteral("Klase bi"));
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("CON"), 5, QStringLiteral("C")), QStringLiteral("Aceptar"));
}

TEST_F(Mensajes, MissingCodeOfALoadedGroupIsShown) {
    clsGestorMensajes gestor;
    ASSERT_TRUE(gestor.booInicializar(ruta, QStringLiteral("CON"), QStringLiteral("CON"), 2015));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("CON"), 999, QStringLiteral("x")), QString());
    ASSERT_EQ(h.messages().size(), 1u);
    // The table prints the language as it receives it, so 'C' here shows that the manager had
    // already turned "x" into the letter.
    EXPECT_EQ(h.messages()[0].text, QStringLiteral("No se encuentra el mensaje número '999':'C' en la tabla 'CON'"));
    EXPECT_EQ(h.messages()[0].title, QStringLiteral("Mensaje"));
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Exclamation);
}

TEST_F(Mensajes, OtherGroupsAreReadOnceAndCached) {
    clsGestorMensajes gestor;
    ASSERT_TRUE(gestor.booInicializar(ruta, QStringLiteral("CON"), QStringLiteral("CON"), 2015));
    // Loading has already sent queries, so the counts below are taken relative to this one.
    const qint64 inicio = gestor.lngConsultas();
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("pan"), 12, QStringLiteral("C")), QStringLiteral("Pantalla doce"));
    cambiar(QStringLiteral("UPDATE MENSAJES SET TXT_CAS = 'cambiado' WHERE OBJETO = 'PAN'"));
    // The old text comes back although the row has changed, and "PAN" finds what "pan" stored, so
    // the cache key does not depend on the case of the group name.
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("PAN"), 12, QStringLiteral("C")), QStringLiteral("Pantalla doce"));
    EXPECT_EQ(gestor.lngConsultas(), inicio + 1);
    // Basque is another text: one more query.
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("PAN"), 12, QStringLiteral("E")), QStringLiteral("Pantaila hamabi"));
    EXPECT_EQ(gestor.lngConsultas(), inicio + 2);
    // A missing message: "" every time, a query every time, no box.
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("PAN"), 77, QStringLiteral("C")), QString());
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("PAN"), 77, QStringLiteral("C")), QString());
    // One query for Spanish, one for Basque and two for the missing code make four.
    EXPECT_EQ(gestor.lngConsultas(), inicio + 4);
    // A group name with a quote is only a value.
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("o'x"), 1, QStringLiteral("C")), QStringLiteral("Con comilla"));
}

TEST_F(Mensajes, TheCacheKeepsTheLast500TextsAdded) {
    clsGestorMensajes gestor;
    ASSERT_TRUE(gestor.booInicializar(ruta, QStringLiteral("CON"), QStringLiteral("CON"), 2015));
    // These 500 misses fill the cache exactly to kMaximoCache without dropping anything. The empty
    // language selects Spanish.
    for (int i = 1; i <= 500; ++i) ASSERT_EQ(gestor.strMensaje(QStringLiteral("IMP"), i, QString()), QStringLiteral("Texto %1").arg(i));
    const qint64 llena = gestor.lngConsultas();
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("IMP"), 1, QString()), QStringLiteral("Texto 1"));  // from the cache
    EXPECT_EQ(gestor.lngConsultas(), llena);
    // The 501st text needs room, so one entry has to go.
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("IMP"), 501, QString()), QStringLiteral("Texto 501"));
    EXPECT_EQ(gestor.lngConsultas(), llena + 1);
    // The first text in went out, though it was just read; the second stays.
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("IMP"), 2, QString()), QStringLiteral("Texto 2"));
    EXPECT_EQ(gestor.lngConsultas(), llena + 1);
    // Text 1 has to be read again, which makes the second query since the cache was full.
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("IMP"), 1, QString()), QStringLiteral("Texto 1"));
    EXPECT_EQ(gestor.lngConsultas(), llena + 2);
}

TEST_F(Mensajes, YearZeroLeavesTheTokens) {
    clsGestorMensajes gestor;
    // A year of 0 starts no run-time variables, so the token stays in the text as stored.
    ASSERT_TRUE(gestor.booInicializar(ruta, QStringLiteral("CON"), QStringLiteral("CON"), 0));
    EXPECT_EQ(gestor.strMensaje(QStringLiteral("CON"), 6, QStringLiteral("C")), QStringLiteral("Año {$EJERCICIO$}"));
}

TEST_F(Mensajes, LoadFailures) {
    // One handler serves all three blocks; the later ones clear it first, so that their message
    // checks start from an empty list.
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    {
        clsGestorMensajes gestor;
        h.answerMessage(ui::Answer::OK);
        EXPECT_FALSE(gestor.booInicializar(m_dir.filePath(QStringLiteral("NO.MDB")), QStringLiteral("CON"),
                                           QStringLiteral("CON"), 2015));
        // Stops the test here if the box did not come, because the next line reads the first
        // entry.
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages()[0].title, QStringLiteral("Conectar Servidor de Mensajes"));
    }
    // A repeated code: one box per language, the first texts stay.
    cambiar(QStringLiteral("INSERT INTO MENSAJES VALUES ('CON', 5, 'Otra', 'Beste')"));
    {
        h.clear();
        clsGestorMensajes gestor;
        // Two answers are needed, because booAgregarMensaje traps the Spanish and the Basque text
        // separately.
        h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
        EXPECT_FALSE(gestor.booInicializar(ruta, QStringLiteral("CON"), QStringLiteral("PAN"), 2015));
        ASSERT_EQ(h.messages().size(), 2u);
        EXPECT_EQ(h.messages()[1].title, QStringLiteral("Agregar Mensaje"));
        // A false from loading does not leave the manager unusable: the text of the first row with
        // code 5 still answers.
        EXPECT_EQ(gestor.strMensaje(QStringLiteral("CON"), 5, QStringLiteral("C")), QStringLiteral("Aceptar"));
    }
    // A table name that is not a plain identifier never reaches the database.
    {
        h.clear();
        clsGestorMensajes gestor;
        // The name must be set before booInicializar, which builds its queries from it.
        gestor.strTabla(QStringLiteral("MENSAJES; DROP TABLE MENSAJES"));
        h.answerMessage(ui::Answer::OK);
        EXPECT_FALSE(gestor.booInicializar(ruta, QStringLiteral("CON"), QStringLiteral("CON"), 2015));
        EXPECT_EQ(h.messages().back().title, QStringLiteral("Cargar Tabla"));
    }
}

}  // namespace

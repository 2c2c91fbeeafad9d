/*
 * Checks a message store that is filled by hand or from a query and keeps two kinds of entry:
 * simple texts found by code, and screen texts found by screen, control name and index. Simple
 * codes must be unique, while a later screen text replaces an earlier one for the same control.
 * The language set on the object picks which of the two texts is given. Failures open a message
 * box, which a scripted handler answers and records, so the answer has to be queued before the
 * call.
 */
#include "common/clsGesMsgSencillo.h"

#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(clsGesMsgSencillo, MessagesByCodeAndLanguage) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    clsGesMsgSencillo m;
    EXPECT_EQ(m.strIdioma(), "C");
    // The code is trimmed when it is stored, so it is found as ABC. A lookup ignores case but does
    // not trim, which is why asking for " abc " fails further down.
    ASSERT_TRUE(m.booAgregarMensajeSimple(" abc ", "Hola", "Kaixo"));
    EXPECT_EQ(m.strObtenerMensaje("ABC"), "Hola");
    EXPECT_EQ(m.strObtenerMensaje("abc"), "Hola");
    // Only a capital E picks the second text; e and the empty string give the first. The loop ends
    // on the empty string, which is the language named in the message below.
    for (const char* idioma : {"E", "e", "C", ""}) {
        m.strIdioma(idioma);
        EXPECT_EQ(m.strObtenerMensaje("ABC"), QString(idioma) == "E" ? "Kaixo" : "Hola") << idioma;
    }
    h.answerMessage(ui::Answer::OK);
    EXPECT_EQ(m.strObtenerMensaje(" abc "), "");
    EXPECT_EQ(h.messages().back().text, "No se pudo encontrar el mensaje ' abc ' en el idioma ''.");
    EXPECT_EQ(h.messages().back().icon, ui::Icon::Information);

    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(m.booAgregarMensajeSimple("ABC", "Otro", "Beste"));
    EXPECT_EQ(h.messages().back().title, "booAgregarMensajeSimple");
    // The refused duplicate leaves the first text in place.
    EXPECT_EQ(m.strObtenerMensaje("abc"), "Hola");
}

TEST(clsGesMsgSencillo, ScreenTextsGiveCaptions) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    QWidget ventana;
    auto* titulo = new QLabel("_", &ventana);
    titulo->setObjectName("lblTitulo");
    auto* b0 = new QPushButton("_", &ventana);
    b0->setObjectName("cmd");
    // Two buttons share the name cmd, so only the Index property tells them apart.
    b0->setProperty("Index", 0);
    auto* b2 = new QPushButton("_", &ventana);
    b2->setObjectName("cmd");
    b2->setProperty("Index", 2);

    clsGesMsgSencillo m;
    m.strIdioma("E");
    // An empty control name with index 0 stands for the window title.
    m.booAgregarMensajePantalla("F_ATTCON", "", 0, "Contactos", "Harremanak");
    // The label has no Index property and is still found with index 0.
    m.booAgregarMensajePantalla("F_ATTCON", "lblTitulo", 0, "Nombre", "Izena");
    m.booAgregarMensajePantalla("F_ATTCON", "lblFalta", 4, "X", "X");
    // An empty name with another index is not the window title. It is looked for as a control and
    // reported as (3).
    m.booAgregarMensajePantalla("F_ATTCON", "", 3, "Y", "Y");
    m.booAgregarMensajePantalla("F_ATTCON", "cmd", 2, "Salir", "Irten");
    m.booAgregarMensajePantalla("F_ATTCON", "cmd", 0, "Aceptar", "Onartu");
    // This entry comes later than the one for the same label in F_ATTCON, so the label would show
    // Beste if the screen were not compared.
    m.booAgregarMensajePantalla("F_OTRA", "lblTitulo", 0, "Otra", "Beste");
    m.booAgregarMensajePantalla("F_ATTCON", "cmd", 2, "Salir", "Irten bai");  // later entries win

    // One box for each entry without a control, lblFalta(4) and (3), in the order they were added.
    // The rest of the captions are still set.
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    // The screen name is trimmed and compared without regard to case.
    m.Pantalla_CargarMensajes(&ventana, " f_attcon");
    EXPECT_EQ(ventana.windowTitle(), "Harremanak");
    EXPECT_EQ(titulo->text(), "Izena");
    EXPECT_EQ(b0->text(), "Onartu");
    EXPECT_EQ(b2->text(), "Irten bai");
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].text, "No se encuentra el control lblFalta(4) de la pantalla 'F_ATTCON'.");
    EXPECT_EQ(h.messages()[1].text, "No se encuentra el control (3) de la pantalla 'F_ATTCON'.");
    EXPECT_EQ(h.messages()[1].title, "");
}

// Gives each test a database with simple texts, where m1 repeats M1 in the third row, and screen
// texts for a window and one label.
class MsgSencilloBD : public ::testing::Test {
protected:
    void SetUp() override {
        const QString ruta = dir.filePath("MSG.MDB");
        motor.CreateDatabase(ruta)->ExecuteScript(QStringLiteral(R"(
            CREATE TABLE SIMPLES (ID TEXT, COD TEXT, CAS TEXT, EUS TEXT);
            INSERT INTO SIMPLES VALUES ('1', 'M1', 'Uno', 'Bat');
            INSERT INTO SIMPLES VALUES ('2', 'M2', 'Dos', 'Bi');
            INSERT INTO SIMPLES VALUES ('3', 'm1', 'Tres', 'Hiru');
            CREATE TABLE PANTALLAS (ID TEXT, PANT TEXT, CTL TEXT, IDX INTEGER, CAS TEXT, EUS TEXT);
            INSERT INTO PANTALLAS VALUES ('1', 'F_A', '', 0, 'Ventana', 'Leihoa');
            INSERT INTO PANTALLAS VALUES ('2', 'F_A', 'lbl', 1, 'Etiqueta', 'Etiketa');
        )"));
        db = motor.OpenDatabase(ruta);
    }
    QTemporaryDir dir;
    dao::DBEngine motor;
    std::shared_ptr<dao::Database> db;
};

TEST_F(MsgSencilloBD, LoadsStopAtTheFirstRowNotAdded) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    clsGesMsgSencillo m;
    h.answerMessage(ui::Answer::OK);
    // The order by ID matters: M1 and M2 are added first, then m1 is refused as a duplicate, which
    // leaves two messages that can still be looked up.
    EXPECT_FALSE(m.booCargarMensajesSimplesBD(db, "SELECT COD, CAS, EUS, ID AS CODIGO FROM SIMPLES ORDER BY ID"));
    EXPECT_EQ(h.messages().at(0).title, "booAgregarMensajeSimple");
    EXPECT_EQ(m.colMensajes()->Count(), 2);
    EXPECT_EQ(m.strObtenerMensaje("M2"), "Dos");

    clsGesMsgSencillo vacio;
    // A query without rows is a success and leaves the collection empty.
    EXPECT_TRUE(vacio.booCargarMensajesSimplesBD(db, "SELECT COD, CAS, EUS, ID AS CODIGO FROM SIMPLES WHERE 0 = 1"));
    EXPECT_EQ(vacio.colMensajes()->Count(), 0);

    clsGesMsgSencillo pantallas;
    ASSERT_TRUE(pantallas.booCargarMensajesPantallaBD(db, "SELECT PANT, CTL, IDX, CAS, EUS, ID AS CODIGO FROM PANTALLAS"));
    QWidget ventana;
    auto* etiqueta = new QLabel(&ventana);
    etiqueta->setObjectName("lbl");
    etiqueta->setProperty("Index", 1);
    // No language was set, so the texts come from the CAS column.
    pantallas.Pantalla_CargarMensajes(&ventana, "F_A");
    EXPECT_EQ(ventana.windowTitle(), "Ventana");
    EXPECT_EQ(etiqueta->text(), "Etiqueta");
}

}  // namespace

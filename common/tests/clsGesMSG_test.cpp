/*
 * Runs the message table class against a small database made afresh for each test. A load reads
 * the codes with their two texts, and later lookups and caption changes work from what was loaded,
 * in the language set at that moment. Message boxes go to a scripted handler, so a test queues the
 * answer before the call that opens the box and then reads the recorded text and title. The widget
 * tests build a window whose Tag properties and tool tips carry the codes.
 */
#include "common/clsGesMSG.h"

#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class GesMSG : public ::testing::Test {
protected:
    void SetUp() override {
        const QString ruta = dir.filePath("MSG.MDB");
        // The rows carry the cases under test: VENTANA has a null second text, and in OTROS the
        // third row, x1, repeats X1 in lower case.
        motor.CreateDatabase(ruta)->ExecuteScript(QStringLiteral(R"(
            CREATE TABLE MENSAJES (CODIGO TEXT, DES_CAS TEXT, DES_EUS TEXT);
            INSERT INTO MENSAJES VALUES ('TIT_A', 'Título', 'Izenburua');
            INSERT INTO MENSAJES VALUES ('AYUDA', 'Pulse aquí', 'Sakatu hemen');
            INSERT INTO MENSAJES VALUES ('VENTANA', 'Ventana', NULL);
            CREATE TABLE OTROS (CODIGO TEXT, DES_CAS TEXT, DES_EUS TEXT);
            INSERT INTO OTROS VALUES ('X1', 'Uno', 'Bat');
            INSERT INTO OTROS VALUES ('X2', 'Dos', 'Bi');
            INSERT INTO OTROS VALUES ('x1', 'Otra vez', 'Berriz');
            INSERT INTO OTROS VALUES ('X3', 'Tres', 'Hiru');
        )"));
        db = motor.OpenDatabase(ruta);
    }
    QTemporaryDir dir;
    dao::DBEngine motor;
    std::shared_ptr<dao::Database> db;
    ui::ScriptedHandler h;
};

TEST_F(GesMSG, MessagesInEachLanguage) {
    ui::ScopedHandler s(h);
    clsGesMSG m;
    ASSERT_TRUE(m.booCargar(db));
    EXPECT_EQ(m.strMensaje("TIT_A"), "Título");
    EXPECT_EQ(m.strMensaje("tit_a"), "Título");
    m.strIdioma("E");
    EXPECT_EQ(m.strMensaje("TIT_A"), "Izenburua");
    EXPECT_EQ(m.strMensaje("VENTANA"), "");  // a null column is an empty text, without a box
    m.strIdioma("X");
    // X is no known language, so even a loaded code is not found and the lookup opens a box before
    // it gives an empty text.
    h.answerMessage(ui::Answer::OK);
    EXPECT_EQ(m.strMensaje("TIT_A"), "");
    EXPECT_EQ(h.messages().back().text, "No se pudo encontrar el mensaje 'TIT_A' en el idioma 'X'.");
    EXPECT_EQ(h.messages().back().title, "GQ130 tests");
}

TEST_F(GesMSG, ADuplicateCodeStopsTheLoadAndANewLoadReplacesTheTable) {
    ui::ScopedHandler s(h);
    clsGesMSG m;
    ASSERT_TRUE(m.booCargar(db));
    m.strTabla("OTROS");
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(m.booCargar(db));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "");
    // X1 and X2 went in before x1 was refused. The load stopped there, so X3 is missing and the
    // rows already read stay.
    EXPECT_EQ(m.colMensajes()->Count(), 2);
    h.answerMessage(ui::Answer::OK);
    EXPECT_EQ(m.strMensaje("TIT_A"), "");  // the earlier table is gone

    m.strTabla("NO_EXISTE");
    h.setLenient();  // the query reports its own failure
    EXPECT_FALSE(m.booCargar(db));
    // A failed query also leaves the table empty: the two rows of OTROS are gone.
    EXPECT_EQ(m.colMensajes()->Count(), 0);
}

TEST_F(GesMSG, CaptionsAndToolTipsFromTagsWithThePrefixes) {
    ui::ScopedHandler s(h);
    clsGesMSG m;
    ASSERT_TRUE(m.booCargar(db));
    QWidget ventana;
    ventana.setWindowTitle("original");
    auto control = [&](const char* nombre, const char* tag, const char* ayuda = "") {
        auto* b = new QPushButton("diseño _", &ventana);
        b->setObjectName(nombre);
        b->setProperty("Tag", QString::fromUtf8(tag));
        b->setToolTip(QString::fromUtf8(ayuda));
        return b;
    };
    // Blanks around the prefix and the code are dropped and case is ignored, so this tag looks up
    // TIT_A and the tool tip AYUDA.
    QPushButton* conPrefijo = control("a", "  msg: tit_a ", "ttt: ayuda");
    QPushButton* sinPrefijo = control("b", "TIT_A");
    // A prefix with no code after it asks for nothing: the caption stays and no box opens.
    QPushButton* soloPrefijo = control("c", "MSG:");
    QPushButton* ayudaFalta = control("d", "", "TTT:falta");
    QPushButton* ayudaLibre = control("e", "", "una ayuda");
    auto* menu = new QAction("menú _", &ventana);
    menu->setObjectName("mnuArchivo");
    menu->setProperty("Tag", "MSG:VENTANA");
    auto* etiqueta = new QLabel("_", &ventana);
    etiqueta->setObjectName("lbl");
    etiqueta->setProperty("Tag", "MSG:codigo_falta");

    // Two codes are missing, one from a tool tip and one from a tag. Each opens a box that names
    // the code in upper case.
    h.answerMessage(ui::Answer::OK, "'FALTA'").answerMessage(ui::Answer::OK, "'CODIGO_FALTA'");
    // With an empty title code the window keeps its own title.
    m.CargarMensajes(&ventana, "", true);
    EXPECT_EQ(ventana.windowTitle(), "original");
    EXPECT_EQ(conPrefijo->text(), "Título");
    EXPECT_EQ(conPrefijo->toolTip(), "Pulse aquí");
    EXPECT_EQ(sinPrefijo->text(), "diseño _");
    EXPECT_EQ(soloPrefijo->text(), "diseño _");
    // In this form a missing code becomes the visible text itself.
    EXPECT_EQ(ayudaFalta->toolTip(), "FALTA");
    EXPECT_EQ(ayudaLibre->toolTip(), "una ayuda");
    EXPECT_EQ(menu->text(), "Ventana");
    EXPECT_EQ(etiqueta->text(), "CODIGO_FALTA");

    h.setLenient();  // without the prefix every other tag is a missing code
    // The tag TIT_A, passed over while the prefix was required, is now a code and gives its text.
    m.CargarMensajes(&ventana, "VENTANA", false);
    EXPECT_EQ(ventana.windowTitle(), "Ventana");
    EXPECT_EQ(sinPrefijo->text(), "Título");
}

TEST_F(GesMSG, WithoutThePrefixTheWholeTagIsTheCode) {
    ui::ScopedHandler s(h);
    clsGesMSG m;
    ASSERT_TRUE(m.booCargar(db));
    QWidget ventana;
    auto* b = new QPushButton("_", &ventana);
    b->setObjectName("cmd");
    b->setProperty("Tag", "MSG:TIT_A");
    h.answerMessage(ui::Answer::OK, "No se pudo encontrar el mensaje 'MSG:TIT_A' en el idioma 'C'.");
    m.CargarMensajes(&ventana, "", false);
    EXPECT_EQ(b->text(), "MSG:TIT_A");

    // The two-argument form asks for the tag as it is; a missing code empties the caption.
    b->setProperty("Tag", "tit_a");
    m.CargarMensajes(&ventana, QString());
    EXPECT_EQ(b->text(), "Título");
    b->setProperty("Tag", "NADA ");
    // The code goes into the message as it stands, with its trailing blank.
    h.answerMessage(ui::Answer::OK, "'NADA '");
    m.CargarMensajes(&ventana, QString());
    EXPECT_EQ(b->text(), "");
}

}  // namespace

/*
 * Applies loaded screen definitions and field bindings to a window and checks its captions,
 * enabled state, colours, values and focus. SetUp fills the tables, loads them for 2015 and keeps
 * the definition of F_PRUEBA. Captions are set through that definition; the other operations go
 * through pantallas, which finds a control from the interface, an object prefix and a property.
 * Failures appear as message boxes, so the tests that expect one install a scripted handler with
 * its answer before the call.
 */
#include "libs/screens/tests/pantallasfixture.h"
#include "libs/screens/tests/ventanaprueba.h"

#include <gtest/gtest.h>

namespace {

class Ventana : public pantallasfixture::Fixture {
protected:
    void SetUp() override {
        crear(pantallasfixture::kPrueba);
        // The tables have to exist before the load, and the load has to succeed before Definicion
        // can return anything useful. A failure here keeps the test body from running.
        ASSERT_TRUE(pantallas.booCargarGestorPantallas(almacen, 2015));
        definicion = pantallas.Definicion(QStringLiteral("F_PRUEBA"));
    }

    DefinicionPantallaPtr definicion;
    VentanaPrueba w;
};

TEST_F(Ventana, CaptionsInTheUsersLanguage) {
    struct Caso {
        const char* idioma;
        bool euskera;
    } casos[] = {{"E", true}, {"C", false}, {"EUS", false}, {"", false}, {"e", false}};
    for (const Caso& c : casos) {
        EXPECT_TRUE(definicion->booInicializarPantalla(&w, QString::fromLatin1(c.idioma), false)) << c.idioma;
        const auto texto = [&](const char* cas, const char* eus) { return QString::fromUtf8(c.euskera ? eus : cas); };
        EXPECT_EQ(w.windowTitle(), texto("Ventana de prueba 2015", "Proba leihoa 2015")) << c.idioma;
        EXPECT_EQ(w.lbl->text(), texto("Etiqueta", "Etiketa"));
        EXPECT_EQ(w.chk->text(), texto("Marca", "Marka"));
        EXPECT_EQ(w.opt[0]->text(), texto("Opción", "Aukera"));
        EXPECT_EQ(w.cmd->text(), texto("&Aceptar", "&Onartu"));
        EXPECT_EQ(w.fra->title(), texto("Datos", "Datuak"));
        EXPECT_EQ(w.mnu->text(), texto("&Archivo", "&Fitxategia"));
        // A text box takes no caption and must stay empty.
        EXPECT_TRUE(w.txt[0]->Text().isEmpty());
    }
}

TEST_F(Ventana, AMissingControlIsReportedAndTheOtherCaptionsSet) {
    // Deleting a child takes it out of its window, so the search for the label finds nothing.
    // w.lbl must not be used after this.
    delete w.lbl;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("lbl"));
    // The result is false, yet the missing control does not stop the pass: the captions checked
    // below are still set.
    EXPECT_FALSE(definicion->booInicializarPantalla(&w, QStringLiteral("C"), false));
    EXPECT_EQ(testsupport::titles(h), QStringList({QStringLiteral("Asignar control")}));
    EXPECT_EQ(w.chk->text(), QStringLiteral("Marca"));
    EXPECT_EQ(w.mnu->text(), QStringLiteral("&Archivo"));
}

TEST_F(Ventana, DisablingColoursFormattedBoxesAndTakesFieldsOutOfTheTabOrder) {
    const QString f = QStringLiteral("F_PRUEBA");
    const QString ej = QStringLiteral("EJ");
    // IMPORTE is bound to txt[0] and CODIGO to txt[1]. The extra true in the second call selects
    // the other disabled colour, 0xCCFFCC instead of 0xC0FFFF.
    pantallas.DesHabilitar(ej, QStringLiteral("IMPORTE"), &w, f);
    pantallas.DesHabilitar(ej, QStringLiteral("CODIGO"), &w, f, true);
    EXPECT_FALSE(w.txt[0]->Enabled());
    EXPECT_EQ(w.txt[0]->lngBackColor(), 0xC0FFFF);
    EXPECT_FALSE(w.txt[0]->booTabStop());
    EXPECT_EQ(w.txt[1]->lngBackColor(), 0xCCFFCC);
    // Enabling a formatted box paints it white again.
    pantallas.Habilitar(ej, QStringLiteral("IMPORTE"), &w, f);
    EXPECT_TRUE(w.txt[0]->Enabled());
    EXPECT_TRUE(w.txt[0]->booTabStop());
    EXPECT_EQ(w.txt[0]->lngBackColor(), 0xFFFFFF);
    // A plain box has no colour to take: disabled without a box.
    pantallas.DesHabilitar(ej, QStringLiteral("NOMBRE"), &w, f);
    EXPECT_FALSE(w.txtNombre->isEnabled());
    // ClickFocus drops the box from the tab order, and StrongFocus, restored below, accepts both
    // the mouse and the Tab key.
    EXPECT_EQ(w.txtNombre->focusPolicy(), Qt::ClickFocus);
    pantallas.Habilitar(ej, QStringLiteral("NOMBRE"), &w, f);
    EXPECT_TRUE(w.txtNombre->isEnabled());
    EXPECT_EQ(w.txtNombre->focusPolicy(), Qt::StrongFocus);
}

TEST_F(Ventana, ValuesSentAndEmptiedByProperty) {
    const QString f = QStringLiteral("F_PRUEBA");
    const QString ej = QStringLiteral("EJ");
    // The same call serves a label, a plain box and a formatted box; the binding decides which
    // control receives the text.
    pantallas.EnviarValor(ej, QStringLiteral("ETIQUETA"), QStringLiteral("rótulo"), &w, f);
    pantallas.EnviarValor(ej, QStringLiteral("NOMBRE"), QStringLiteral("Ana"), &w, f);
    pantallas.EnviarValor(ej, QStringLiteral("IMPORTE"), QStringLiteral("1,00"), &w, f);
    EXPECT_EQ(w.lbl->text(), QStringLiteral("rótulo"));
    EXPECT_EQ(w.txtNombre->text(), QStringLiteral("Ana"));
    EXPECT_EQ(w.txt[0]->Text(), QStringLiteral("1,00"));
    pantallas.Vaciar(ej, QStringLiteral("ETIQUETA"), &w, f);
    pantallas.Vaciar(ej, QStringLiteral("NOMBRE"), &w, f);
    EXPECT_TRUE(w.lbl->text().isEmpty());
    EXPECT_TRUE(w.txtNombre->text().isEmpty());
    // The control comes back through the last argument. Starting from null shows that the call
    // filled it in, and the property is found although written in small letters.
    QObject* control = nullptr;
    EXPECT_TRUE(pantallas.booObtenerReferenciaControl(&w, f, ej, QStringLiteral("activo"), control));
    EXPECT_EQ(control, w.sino);
}

TEST_F(Ventana, FocusOnAnUnboundPropertyOrAnUnknownInterfaceShowsOneBox) {
    // In the first case the interface exists but the property is not bound; in the second the
    // interface itself is unknown. Each has its own title, and a failed search must not be
    // reported a second time further up.
    struct Caso {
        const char* interfaz;
        const char* propiedad;
        const char* titulo;
    } casos[] = {{"F_PRUEBA", "NADA", "Obtener Control"}, {"F_NINGUNA", "NOMBRE", "Obtener Referencia de Control"}};
    for (const Caso& c : casos) {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK);
        pantallas.Enfocar(QStringLiteral("EJ"), QString::fromLatin1(c.propiedad), &w, QString::fromLatin1(c.interfaz));
        EXPECT_EQ(testsupport::titles(h), QStringList({QString::fromLatin1(c.titulo)}));
        EXPECT_EQ(h.messages().at(0).icon, ui::Icon::Information);
    }
}

TEST_F(Ventana, UnknownInterfaceLeavesTheControlsUnprepared) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    pantallas.InicializarInterfaz(&w, objetos, QStringLiteral("F_NINGUNA"), QStringLiteral("E"));
    EXPECT_EQ(testsupport::titles(h), QStringList({QStringLiteral("Inicializar Interfaz")}));
    // The language is set even though the interface is not found, while the boxes get no format
    // and keep a maximum length of 0.
    EXPECT_EQ(w.idioma->strIdioma(), QStringLiteral("E"));
    EXPECT_EQ(w.txt[0]->lngMaxLength(), 0);
}

}  // namespace

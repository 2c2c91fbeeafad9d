/*
 * Drives a form helper through real Qt widgets: controls that move and stretch with their window,
 * the required initialisation, control values kept in a settings file, and enabled states saved
 * and restored. Layout and value memory follow the same path: the window is initialised, controls
 * are registered one by one, and a later call on the window works through them. Some tests delete
 * a control in between, to show that the missing one is reported and the others are still served.
 * Where a message box is expected, a scripted handler supplies the answer and records the box for
 * the assertions.
 */
#include "common/clsManejadorControles.h"

#include "common/ctlTextBox.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/win/profile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The parent owns the button, so a test deletes one only when it needs the control gone. Index is
// set only from 0 upwards, which makes 0 a real index and leaves the property absent by default.
// Names such as lst or pic also go to push buttons, since these tests look only at name, Index,
// geometry and enabled state.
QWidget* control(QWidget* padre, const char* nombre, QRect geometria, int indice = -1) {
    auto* w = new QPushButton(padre);
    w->setObjectName(nombre);
    if (indice >= 0) w->setProperty("Index", indice);
    w->setGeometry(geometria);
    return w;
}

// One layout case. The first two flags let the size follow the window, the other two the position.
// The proportions divide the window's change: the width one serves width and left, the height one
// height and top.
struct CasoLayout {
    const char* nombre;
    bool ancho, alto, horizontal, vertical;
    qint32 proporcionAncho, proporcionAlto;
    QSize ventana;  // the window's new size (reference 400 x 300)
    QRect esperado;  // from 10, 20, 100 x 50
};

TEST(clsManejadorControles, LayoutArithmetic) {
    // Each expected value is the starting value plus the window's change divided by the
    // proportion, rounded. From 400 to 500 with proportion 3 the change is 100 / 3 = 33.3, so the
    // width becomes 133; 1 / 2 rounds to 0 and 3 / 2 to 2. Results of zero are not applied: a
    // change of -100 would take the width from 100 to 0, so it stays 100, and a left of 10 - 10 =
    // 0 stays 10.
    const std::vector<CasoLayout> casos = {
        {"width follows", true, false, false, false, 1, 1, {700, 300}, {10, 20, 400, 50}},
        {"half the change", true, false, false, false, 2, 1, {700, 300}, {10, 20, 250, 50}},
        {"a third of 100", true, false, false, false, 3, 1, {500, 300}, {10, 20, 133, 50}},
        {"half of 1 rounds to even", true, false, false, false, 2, 1, {401, 300}, {10, 20, 100, 50}},
        {"half of 3 rounds to even", true, false, false, false, 2, 1, {403, 300}, {10, 20, 102, 50}},
        {"moves with both edges", false, false, true, true, 1, 1, {450, 330}, {60, 50, 100, 50}},
        {"height and top share the height's proportion", false, true, false, true, 1, 2, {400, 340}, {10, 40, 100, 70}},
        {"a shrink to nothing keeps the size", true, true, false, false, 1, 1, {300, 250}, {10, 20, 100, 50}},
        {"a move to the edge keeps the place", false, false, true, true, 1, 1, {390, 280}, {10, 20, 100, 50}},
        {"back to the reference size", true, true, true, true, 1, 1, {400, 300}, {10, 20, 100, 50}},
    };
    for (const CasoLayout& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QWidget ventana;
        ventana.resize(400, 300);
        QWidget* c = control(&ventana, "cmd", {10, 20, 100, 50});
        clsManejadorControles m;
        // Must run while the window still measures 400 x 300, because that size becomes the
        // reference for the later change.
        m.InicializarFormularioNormal(&ventana);
        m.AsignarControlAdaptable(c, caso.ancho, caso.alto, caso.horizontal, caso.vertical, caso.proporcionAncho,
                                  caso.proporcionAlto);
        ventana.resize(caso.ventana);
        m.Resize(&ventana);
        EXPECT_EQ(c->geometry(), caso.esperado);
    }
}

// Geometry has to follow from the reference size, so that rounding at one size leaves no trace at
// the next. At 455 the list grows by 55 / 3, rounded to 18; back at 400 the change is 0 and both
// controls have their starting rectangles.
TEST(clsManejadorControles, RepeatedResizesDoNotDrift) {
    QWidget ventana;
    ventana.resize(400, 300);
    QWidget* lista = control(&ventana, "lst", {10, 10, 100, 100});
    QWidget* boton = control(&ventana, "cmd", {300, 250, 80, 30}, 0);
    clsManejadorControles m;
    m.InicializarFormularioNormal(&ventana);
    m.AsignarControlAdaptable(lista, true, true, false, false, 3, 3);
    m.AsignarControlAdaptable(boton, false, false, true, true);
    for (int ancho : {401, 455, 517, 600, 433}) {
        // The height changes by the same amount as the width, so 455 goes with 355.
        ventana.resize(ancho, 300 + ancho - 400);
        m.Resize(&ventana);
    }
    ventana.resize(400, 300);
    m.Resize(&ventana);
    EXPECT_EQ(lista->geometry(), QRect(10, 10, 100, 100));
    EXPECT_EQ(boton->geometry(), QRect(300, 250, 80, 30));
}

TEST(clsManejadorControles, InitialisationIsRequired) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    QWidget ventana;
    QWidget* c = control(&ventana, "cmd", {10, 20, 100, 50});
    clsManejadorControles m;
    m.Resize(&ventana);  // nothing registered: nothing said, even uninitialised
    h.answerMessage(ui::Answer::OK, "No ha inicializado todavía el control");
    m.AsignarControlAdaptable(c, true, true, false, false);
    EXPECT_EQ(h.messages().at(0).title, "Desarrollo");
    EXPECT_EQ(h.messages().at(0).icon, ui::Icon::Information);
    // The refused registration must not have been kept, or this call would have a control to lay
    // out without a reference size.
    m.Resize(&ventana);  // still nothing registered

    // A window inside the multiple-document area refuses the normal initialisation.
    QMdiArea area;
    auto* hija = new QWidget;
    // addSubWindow wraps the widget in a subwindow, which is what makes hija an MDI child. The
    // area owns the subwindow and deletes both at the end.
    QMdiSubWindow* sub = area.addSubWindow(hija);
    h.answerMessage(ui::Answer::OK, "Lo formularios MDIChild deben inicilizarse con la función InicializarFormularioMDIChild");
    m.InicializarFormularioNormal(hija);
    // A refused initialisation leaves the reference width at -1, the value it has before any
    // initialisation.
    EXPECT_EQ(m.lngAnchoReferencia(), -1);
    h.answerMessage(ui::Answer::OK, "Lo formularios Normales (no MDIchild) deben inicilizarse con la función InicializarFormularioNormal");
    m.InicializarFormularioMdiChild(&ventana, 10, 10);
    EXPECT_EQ(m.lngAnchoReferencia(), -1);
    // Here the reference comes from the arguments and not from the widget's current size.
    m.InicializarFormularioMdiChild(hija, 300, 200);
    EXPECT_EQ(m.lngAnchoReferencia(), 300);
    // The accepted call raises no box, so the last recorded message is still the refusal before
    // it.
    EXPECT_EQ(h.messages().back().icon, ui::Icon::None);
    (void)sub;
}

TEST(clsManejadorControles, MissingControlAndZeroProportionAreReported) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    QWidget ventana;
    ventana.resize(400, 300);
    QWidget* ido = control(&ventana, "cmd", {10, 20, 100, 50}, 2);
    QWidget* otro = control(&ventana, "lst", {10, 20, 100, 50});
    QWidget* cero = control(&ventana, "pic", {10, 20, 100, 50});
    clsManejadorControles m;
    m.InicializarFormularioNormal(&ventana);
    m.AsignarControlAdaptable(ido, true, false, false, false);
    m.AsignarControlAdaptable(otro, true, false, false, false);
    m.AsignarControlAdaptable(cero, true, true, false, false, 0, 1);
    delete ido;
    ventana.resize(500, 320);
    // Three boxes for two faults, in the order of registration: the lost control gives two, the
    // second naming it with its index, and the zero proportion gives one.
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    m.Resize(&ventana);
    ASSERT_EQ(h.messages().size(), 3u);
    EXPECT_EQ(h.messages()[0].title, "Resize Control");
    EXPECT_EQ(h.messages()[1].text, "No se pudo recuperar el control 'cmd' de índice '2'.");
    EXPECT_EQ(h.messages()[2].title, "Resize Control");
    EXPECT_EQ(h.messages()[2].text, "División por cero");
    // A failure with one control does not stop the rest: the width gains 500 - 400 and reaches
    // 200.
    EXPECT_EQ(otro->width(), 200);
    // Only the width uses the zero proportion. The height gains 20 / 1 on its 50, while the width
    // keeps its 100.
    EXPECT_EQ(cero->height(), 70);  // the height still follows
    EXPECT_EQ(cero->width(), 100);
}

TEST(clsManejadorControles, ValueMemoryThroughTheSettingsFile) {
    QTemporaryDir carpeta;
    const QString ini = carpeta.filePath("PRUEBA.INI");
    QWidget ventana;
    auto* nombre = new QLineEdit(&ventana);
    nombre->setObjectName("txtNombre");
    auto* marca = new QCheckBox(&ventana);
    marca->setObjectName("chk");
    marca->setProperty("Index", 1);
    auto* importe = new ctlTextBox(&ventana);
    importe->setObjectName("txtImporte");
    auto* largo = new QLineEdit(&ventana);
    largo->setObjectName("txtLargo");

    clsManejadorControles m;
    EXPECT_TRUE(m.strFicheroConfiguracion().endsWith(".INI"));
    // Set before any load or save, so that the test works on its own temporary file and not on the
    // default path.
    m.strFicheroConfiguracion(ini);
    m.InicializarFormularioNormal(&ventana);
    // The blanks around section, key and default must not count: the default loads as "sin
    // nombre", and the saved value is later found under Datos and Nombre.
    m.AsignarControlConMemoria(nombre, " Datos ", " Nombre ", " sin nombre ");
    m.AsignarControlConMemoria(marca, "Datos", "Marca", "1");
    m.AsignarControlConMemoria(importe, "Datos", "Importe", "");
    m.AsignarControlConMemoria(largo, "Datos", "Largo", "");
    // Values stored in the file win over the defaults given at registration. The blanks around
    // 12,50 are dropped on loading, and the 300 characters of Largo are cut to 255.
    win::WritePrivateProfileString("Datos", "Importe", "  12,50  ", ini);
    win::WritePrivateProfileString("Datos", "Largo", QString(300, u'x'), ini);

    m.CargarControlesConMemoria(&ventana);
    EXPECT_EQ(nombre->text(), "sin nombre");
    EXPECT_TRUE(marca->isChecked());
    EXPECT_EQ(importe->Text(), "12,50");
    EXPECT_EQ(largo->text(), QString(255, u'x'));

    // With the file gone, whatever is read below can only come from the save, including Importe,
    // whose 12,50 is now taken from the control.
    QFile::remove(ini);
    nombre->setText("Ana");
    marca->setChecked(false);
    m.GuardarControlesConMemoria(&ventana);
    EXPECT_EQ(win::profile::readString(ini, "Datos", "Nombre"), "Ana");
    EXPECT_EQ(win::profile::readString(ini, "Datos", "Marca"), "0");
    EXPECT_EQ(win::profile::readString(ini, "Datos", "Importe"), "12,50");
}

TEST(clsManejadorControles, ValueMemoryReportsAGoneControlAndServesTheOthers) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    QTemporaryDir carpeta;
    QWidget ventana;
    auto* primero = new QLineEdit(&ventana);
    primero->setObjectName("uno");
    auto* segundo = new QLineEdit(&ventana);
    segundo->setObjectName("dos");
    clsManejadorControles m;
    m.strFicheroConfiguracion(carpeta.filePath("X.INI"));
    m.InicializarFormularioNormal(&ventana);
    m.AsignarControlConMemoria(primero, "S", "Uno", "1");
    m.AsignarControlConMemoria(segundo, "S", "Dos", "2");
    delete primero;
    h.answerMessage(ui::Answer::OK);
    m.CargarControlesConMemoria(&ventana);
    EXPECT_EQ(h.messages().at(0).title, "Cargar Controles con Memoria");
    // Nothing was ever written to X.INI, so this value is the default given at registration.
    EXPECT_EQ(segundo->text(), "2");
}

TEST(clsManejadorControles, EnabledStatesSavedAndRestoredByNameAndIndex) {
    QWidget ventana;
    // Qt reports a child as disabled while its parent is, so a0 can read as enabled again only if
    // the frame has been restored too.
    auto* marco = new QGroupBox(&ventana);
    marco->setObjectName("fra");
    QWidget* a0 = control(marco, "cmd", {}, 0);
    QWidget* a1 = control(marco, "cmd", {}, 1);
    QWidget* b = control(&ventana, "cmdSalir", {});
    auto* caja = new ctlTextBox(&ventana);
    caja->setObjectName("txt");
    caja->setProperty("Index", 3);
    a1->setEnabled(false);
    caja->Enabled(false);

    clsManejadorControles m;
    m.RecuperarEstadoControles(&ventana);  // nothing recorded: nothing changes
    EXPECT_FALSE(a1->isEnabled());
    b->setEnabled(false);
    m.GuardarEstadoControles(&ventana);
    b->setEnabled(true);
    m.GuardarEstadoControles(&ventana);  // only the second recording counts
    m.DeshabilitarControles(&ventana);
    // The cast gives the braced list one element type, which the range loop needs in order to
    // deduce it.
    for (QWidget* w : {static_cast<QWidget*>(marco), a0, b}) EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(caja->Enabled());
    // Created after the recording, so the restore has no state for it and must leave it disabled.
    QWidget* nuevo = control(&ventana, "cmdNuevo", {});
    nuevo->setEnabled(false);
    m.RecuperarEstadoControles(&ventana);
    EXPECT_TRUE(marco->isEnabled());
    EXPECT_TRUE(a0->isEnabled());
    EXPECT_FALSE(a1->isEnabled());
    EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(caja->Enabled());
    // The inner edit has to share the state of the composite control around it.
    EXPECT_FALSE(caja->txt()->isEnabled());
    EXPECT_FALSE(nuevo->isEnabled());
    // The same states can be given back again.
    m.DeshabilitarControles(&ventana);
    m.RecuperarEstadoControles(&ventana);
    EXPECT_TRUE(a0->isEnabled());
}

TEST(clsManejadorControles, RestoringAGoneControlIsReported) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    QWidget ventana;
    QWidget* a = control(&ventana, "cmd", {}, 4);
    QWidget* b = control(&ventana, "cmdOtro", {});
    clsManejadorControles m;
    m.GuardarEstadoControles(&ventana);
    m.DeshabilitarControles(&ventana);
    // The recorded entry for cmd with index 4 now has no widget. The restore reports it and still
    // goes on to enable cmdOtro.
    delete a;
    h.answerMessage(ui::Answer::OK, "cmd");
    m.RecuperarEstadoControles(&ventana);
    EXPECT_EQ(h.messages().at(0).title, "Restaurar Control");
    EXPECT_TRUE(b->isEnabled());
}

}  // namespace

#include "apoyo.h"
#include "common/BFG_FINI.h"
#include "libs/print/documents/clsManejadorControles.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

using Manejador = MotorImpresion::clsManejadorControles;

namespace {

template <typename T>
T* nuevo(QWidget& padre, const char* nombre, const char* tag = nullptr) {
    auto* c = new T(&padre);
    c->setObjectName(QString::fromLatin1(nombre));
    if (tag) c->setProperty("Tag", QString::fromUtf8(tag));
    return c;
}

const QString kSinControl = QStringLiteral("No se pudo encontrar ningún control con el TAG: '");

}  // namespace

// The tag table and the registration rule, case by case on one window.
TEST(ManejadorMotor, TagsYRegistro) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    QWidget ventana;
    ventana.resize(400, 300);
    auto* texto = nuevo<QLineEdit>(ventana, "txtNombre", " nombre ");
    texto->setText("  Ana  ");
    auto* otro = nuevo<QLineEdit>(ventana, "txtOtro", "NOMBRE");
    otro->setText("otro");
    auto* etiqueta = nuevo<QLabel>(ventana, "lblTitulo", "titulo");
    etiqueta->setText(" Título ");
    auto* boton = nuevo<QPushButton>(ventana, "cmdIr", "ir");
    boton->setText("Ir");
    nuevo<QSlider>(ventana, "sldNivel", "nivel");
    auto* combo = nuevo<QComboBox>(ventana, "cboLista", "lista");
    combo->addItems({"uno", "dos"});
    auto* pasajero = nuevo<QLineEdit>(ventana, "txtPasajero", "pasajero");
    Manejador m;

    // Registration before initialisation: the box, and nothing registered.
    h.answerMessage(ui::Answer::OK, "No ha inicializado todavía el control");
    m.AsignarControlAdaptable(texto, true, true, true, true);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "Desarrollo");
    m.Resize(&ventana);  // nothing registered: silent
    m.InicializarFormularioNormal(&ventana);
    const QRect antes = texto->geometry();
    ventana.resize(500, 400);
    m.Resize(&ventana);
    EXPECT_EQ(texto->geometry(), antes);

    // Read before the table is filled, and an empty tag.
    h.clear();
    h.answerMessage(ui::Answer::OK, kSinControl + "NOMBRE'");
    EXPECT_EQ(m.strValorControl("nombre"), "");
    h.answerMessage(ui::Answer::OK, kSinControl + "'");
    EXPECT_EQ(m.strValorControl("  "), "");
    m.strValorControl("", "x");  // an empty tag writes nothing and says nothing
    EXPECT_EQ(h.messages().size(), 2u);

    // Tags differing only in case or blanks: one key, the first control answers.
    h.answerMessage(ui::Answer::OK, "Hay valor de Tag duplicado: 'NOMBRE'.");
    m.RecuperarTagControles(&ventana);
    EXPECT_EQ(h.messages().back().icon, ui::Icon::None);
    EXPECT_EQ(m.strValorControl(" Nombre"), "Ana");
    m.strValorControl("NOMBRE", " Eva ");
    EXPECT_EQ(texto->text(), " Eva ");
    EXPECT_EQ(otro->text(), "otro");

    // Labels and buttons through their caption; a list box through its text.
    EXPECT_EQ(m.strValorControl("titulo"), "Título");
    m.strValorControl("titulo", "Otro título");
    EXPECT_EQ(etiqueta->text(), "Otro título");
    EXPECT_EQ(m.strValorControl("IR"), "Ir");
    m.strValorControl("lista", "dos");
    EXPECT_EQ(m.strValorControl("lista"), "dos");
    // Neither text nor caption: reads empty, ignores writes, no box.
    const size_t cajas = h.messages().size();
    EXPECT_EQ(m.strValorControl("nivel"), "");
    m.strValorControl("nivel", "5");
    EXPECT_EQ(h.messages().size(), cajas);

    // A control destroyed after the fill is not found, and nothing crashes.
    delete pasajero;
    h.answerMessage(ui::Answer::OK, kSinControl + "PASAJERO'");
    EXPECT_EQ(m.strValorControl("pasajero"), "");
    // A Tag cleared before a second fill is no longer found.
    etiqueta->setProperty("Tag", QString());
    h.answerMessage(ui::Answer::OK, "Hay valor de Tag duplicado");
    m.RecuperarTagControles(&ventana);
    h.answerMessage(ui::Answer::OK, kSinControl + "TITULO'");
    EXPECT_EQ(m.strValorControl("titulo"), "");
    // Enabled states work without initialisation.
    Manejador sinIniciar;
    sinIniciar.GuardarEstadoControles(&ventana);
    sinIniciar.DeshabilitarControles(&ventana);
    EXPECT_FALSE(texto->isEnabled());
    sinIniciar.RecuperarEstadoControles(&ventana);
    EXPECT_TRUE(texto->isEnabled());
}

// Remembered values in a settings file the caller names.
TEST(ManejadorMotor, ValoresRecordados) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    testsupport::TempFolder tmp;
    const QString ini = tmp.path("VISOR.INI");
    QWidget ventana;
    auto* nombre = nuevo<QLineEdit>(ventana, "txtNombre");
    auto* largo = nuevo<QLineEdit>(ventana, "txtLargo");
    auto* mudo = nuevo<QWidget>(ventana, "picMudo");
    auto* ultimo = nuevo<QLineEdit>(ventana, "txtUltimo");

    Manejador vacio;
    vacio.InicializarFormularioNormal(&ventana);
    vacio.CargarControlesConMemoria(&ventana, ini);
    vacio.GuardarControlesConMemoria(&ventana, ini);
    EXPECT_FALSE(QFile::exists(ini)) << "no remembered control, no file";

    Manejador m;
    m.InicializarFormularioNormal(&ventana);
    m.AsignarControlConMemoria(nombre, " Opciones ", " Nombre ", "por defecto");
    m.AsignarControlConMemoria(largo, "Opciones", "Largo", "");
    m.AsignarControlConMemoria(mudo, "Opciones", "Mudo", "guardado antes");
    m.AsignarControlConMemoria(ultimo, "Opciones", "Ultimo", "fin");
    BFG_FINI::EscribirValorINI(ini, "Opciones", "Largo", QString(250, 'x') + QString(5, ' ') + QString(45, 'y'));
    // The control that cannot take a value is reported, and the one after it still filled.
    h.answerMessage(ui::Answer::OK);
    m.CargarControlesConMemoria(&ventana, ini);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "Cargar Controles con Memoria");
    EXPECT_EQ(nombre->text(), "por defecto");
    EXPECT_EQ(largo->text(), QString(250, 'x')) << "the first 255 characters, trimmed";
    EXPECT_EQ(ultimo->text(), "fin");

    nombre->setText(" Ana ");
    ultimo->setText("otro");
    h.answerMessage(ui::Answer::OK);
    m.GuardarControlesConMemoria(&ventana, ini);
    EXPECT_EQ(h.messages().back().title, "Guardar Controles con Memoria");
    auto leer = [&](const char* clave) {
        return BFG_FINI::strLeerValorINI(ini, "Opciones", QString::fromLatin1(clave), "<no>");
    };
    EXPECT_EQ(leer("Nombre"), "Ana");
    EXPECT_EQ(leer("Mudo"), "guardado antes") << "the stored value (the default) written back";
    EXPECT_EQ(leer("Ultimo"), "otro");
}

// Resize follows the window by the proportion, halves to even.
TEST(ManejadorMotor, ResizeConProporciones) {
    QWidget ventana;
    ventana.resize(400, 300);
    auto* entero = nuevo<QWidget>(ventana, "picEntero");
    entero->setGeometry(10, 20, 100, 50);
    auto* mitad = nuevo<QWidget>(ventana, "picMitad");
    mitad->setGeometry(100, 200, 60, 40);
    Manejador m;
    m.InicializarFormularioNormal(&ventana);
    m.AsignarControlAdaptable(entero, true, true, false, false, 1, 1);
    m.AsignarControlAdaptable(mitad, false, true, true, true, 2, 2);
    ventana.resize(421, 303);  // 21 and 3 more: halves 10.5 and 1.5
    m.Resize(&ventana);
    EXPECT_EQ(entero->geometry(), QRect(10, 20, 121, 53));
    EXPECT_EQ(mitad->geometry(), QRect(110, 202, 60, 42));
    ventana.resize(400, 300);
    m.Resize(&ventana);
    EXPECT_EQ(entero->geometry(), QRect(10, 20, 100, 50));
    EXPECT_EQ(mitad->geometry(), QRect(100, 200, 60, 40));
}

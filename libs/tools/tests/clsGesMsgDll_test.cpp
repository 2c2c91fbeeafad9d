/*
 * Exercises the numbered message table of clsGesMsgDll: choosing the language, loading texts by
 * number and writing them over the captions of a dialog's widgets. The language is set before the
 * texts are loaded, and every later lookup goes by number.
 */
#include "libs/tools/B_MAIN.h"
#include "libs/tools/clsGesMsgDll.h"
#include "platform/testmain/testsupport.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TEST(clsGesMsgDll, LanguageAndNumbers) {
    const struct {
        const char* idioma;
        const char* texto;
    } cases[] = {{"E", "Kaixo"}, {"e", "Hola"}, {"EU", "Hola"}, {"", "Hola"}, {"C", "Hola"}};
    for (const auto& tc : cases) {
        clsGesMsgDll s;
        s.strIdioma(tc.idioma);
        B_MAIN::CargarMensaje(s, "GESACTS", "1", "Hola", "Kaixo");
        EXPECT_EQ(s.strMensaje(1, "x"), tc.texto) << tc.idioma;
    }
    clsGesMsgDll s;
    // Number 5 is not loaded yet, so the default comes back with a '$' in front.
    EXPECT_EQ(s.strMensaje(5, "Tipo"), "$Tipo");
    // The value counts, not its spelling: "05" is found as 5.
    s.CargarMensaje("cinco", "05");
    EXPECT_EQ(s.strMensaje(5, "Tipo"), "cinco");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    h.answerMessage(ui::Answer::OK);
    // Neither of the next two calls may replace the text of 5: each one shows a box, and "cinco"
    // stays.
    s.CargarMensaje("otro", "5");
    B_MAIN::CargarMensaje(s, "GESACTS", "5.0", "otro", "beste");
    EXPECT_EQ(testsupport::titles(h), QStringList({"CargarMensaje", "CargarMensaje"}));
    EXPECT_EQ(s.strMensaje(5, "Tipo"), "cinco");
}

TEST(clsGesMsgDll, CaptionsByTag) {
    QDialog d;
    auto* layout = new QVBoxLayout(&d);
    auto add = [&](QWidget* w, const char* tag) {
        w->setProperty("Tag", tag);
        layout->addWidget(w);
        return w;
    };
    // Blanks and case in the tag do not matter: " m12 " asks for message 12.
    auto* doce = static_cast<QLabel*>(add(new QLabel("Uno"), " m12 "));
    // An empty caption stays empty, although message 3 is loaded and the group box with the same
    // tag receives it.
    auto* sinTexto = static_cast<QLabel*>(add(new QLabel(""), "M3"));
    auto* soloM = static_cast<QPushButton*>(add(new QPushButton("Dos"), "M"));
    auto* otra = static_cast<QPushButton*>(add(new QPushButton("Tres"), "X3"));
    auto* grupo = static_cast<QGroupBox*>(add(new QGroupBox("Cuatro"), "M3"));
    // Message 40 is not loaded, so the caption becomes its own text after a '$'.
    auto* falta = static_cast<QPushButton*>(add(new QPushButton("Cinco"), "M40"));
    d.setWindowTitle("Titulo");
    clsGesMsgDll s;
    s.CargarMensaje("Doce", "12");
    s.CargarMensaje("Tres cargado", "3");
    s.CargarMensajesFormulario(d);
    EXPECT_EQ(doce->text(), "Doce");
    EXPECT_EQ(sinTexto->text(), "");
    EXPECT_EQ(soloM->text(), "Dos");
    EXPECT_EQ(otra->text(), "Tres");
    EXPECT_EQ(grupo->title(), "Tres cargado");
    EXPECT_EQ(falta->text(), "$Cinco");
    EXPECT_EQ(d.windowTitle(), "Titulo");
}

}  // namespace

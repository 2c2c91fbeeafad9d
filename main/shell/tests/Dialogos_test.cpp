/*
 * Drives the windows that ask for the kind of installation and for a folder, without anyone at the
 * screen. Controls are looked up by object name and index, filled in, and the buttons pressed from
 * code; boxes, input prompts and nested dialogs get their replies from a scripted handler, which
 * must be in scope before the button is pressed. Results are read from the windows' public fields
 * and from the folders really made on disk. Some tests also save a picture of the window.
 */
#include "main/shell/F_RED.h"
#include "main/shell/F_RUTA_BD.h"
#include "main/shell/F_SELECDIRECT.h"
#include "main/shell/tests/shelltestsupport.h"

#include "common/BFG_FIC.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <unistd.h>

using testsupport::TempFolder;

namespace {

// Controls may share one object name and differ in their "Index" property; a negative index takes
// the first of that name. A control without the property counts as index 0, since an invalid
// QVariant converts to 0.
template <typename T>
T* control(QWidget& ventana, const char* nombre, int indice = -1) {
    for (T* c : ventana.findChildren<T*>(nombre))
        if (indice < 0 || c->property("Index").toInt() == indice) return c;
    // This records the failure but does not stop the test, and callers use the pointer straight
    // away, so name and index must match a real control.
    ADD_FAILURE() << "no control " << nombre << " " << indice;
    return nullptr;
}

// Where a test leaves the pictures of the windows it built, to be looked at.
void fotografiar(QWidget& ventana, const QString& nombre) {
    ventana.adjustSize();
    ventana.show();
    // The window has to be laid out and painted before grab, or the picture would not show it as
    // the user sees it.
    QApplication::processEvents();
    const QString carpeta = QStringLiteral(GQ_BINARY_DIR) + "/screenshots";
    QDir().mkpath(carpeta);
    EXPECT_TRUE(ventana.grab().save(carpeta + "/" + nombre + ".png"));
    ventana.hide();
}

// Choosing the network option is not enough: booRed turns true only when the button confirms it.
// Closing the window after choosing leaves it false, the same as a local installation.
TEST(F_RED, ConfirmedAsItOpensMeansLocalAndOnlyContinuarWithNetworkSaysNetwork) {
    struct Caso {
        const char* nombre;
        bool elegirRed;
        bool pulsar;
        bool esperado;
    } casos[] = {
        {"untouched", false, true, false},
        {"network chosen", true, true, true},
        {"network chosen, then closed", true, false, false},
    };
    for (const Caso& c : casos) {
        F_RED f;
        // Local, index 0, is the choice the window opens with, which is why the untouched case
        // ends as false.
        EXPECT_TRUE(control<QRadioButton>(f, "optRed", 0)->isChecked());
        if (c.elegirRed) control<QRadioButton>(f, "optRed", 1)->setChecked(true);
        if (c.pulsar) control<QPushButton>(f, "Cmd")->click();
        else f.reject();
        EXPECT_EQ(f.booRed, c.esperado) << c.nombre;
    }
    F_RED f;
    EXPECT_EQ(control<QLabel>(f, "Label1", 0)->text(), "Instalación en Red");
    EXPECT_EQ(control<QLabel>(f, "Lbl")->text(), "Seleccione el tipo de Instalación");
    fotografiar(f, "F_RED");
}

TEST(F_RUTA_BD, TheTypedPathIsCheckedCreatedAndReturned) {
    TempFolder t;
    const QString base = t.path("red");
    // Outer blanks and one final separator are dropped: "/a/b/c/" becomes "/a/b/c", and "/d"
    // followed by two backslashes and a blank keeps one backslash. A relative path is refused, and
    // so is an absolute one with ".." in it. The folder "red" does not exist at first, so the
    // accepted cases also show that missing parents are made.
    struct Caso {
        QString escrito;
        bool aceptado;
        QString ruta;
        QString caja;  // the expected box's text, empty for none
        QString titulo;
    } casos[] = {
        {"   ", false, {}, "Debe especificar la ruta.", "Carpeta de red"},
        {base + "/a/b/c/", true, base + "/a/b/c", {}, {}},
        {"  " + base + "/d\\\\ ", true, base + "/d\\", {}, {}},
        {"datos/compartidos", false, {}, "Indique la ruta completa de la carpeta", "Carpeta de red"},
        {base + "/../fuera", false, {}, "Indique la ruta completa de la carpeta", "Carpeta de red"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrito.toStdString());
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        if (!c.caja.isEmpty()) h.answerMessage(ui::Answer::OK, c.caja);
        F_RUTA_BD f;
        control<QLineEdit>(f, "Txt", 0)->setText(c.escrito);
        f.PulsarBoton(1);
        EXPECT_EQ(f.booAceptado, c.aceptado);
        // For a refused path the expected value is empty: strRuta does not receive the text that
        // was turned down.
        EXPECT_EQ(f.strRuta, c.ruta);
        if (c.aceptado) {
            // The accepted path may still end in a backslash, so the folder is looked for through
            // strRutaSistema rather than under the text itself.
            EXPECT_TRUE(QFileInfo(BFG_FIC::strRutaSistema(c.ruta)).isDir());
        }
        if (!c.caja.isEmpty()) {
            EXPECT_EQ(h.messages().at(0).title, c.titulo);
        }
    }
}

TEST(F_RUTA_BD, AFolderThatCannotBeMadeIsSaidAndTheWindowStays) {
    if (testsupport::ranAsUnprivileged()) return;  // root creates folders everywhere
    TempFolder t;
    QDir().mkpath(t.path("cerrada"));
    // Read and enter, but no write: the parent can be reached, yet nothing can be created in it,
    // so the failure comes from making the folder and not from the checks on the text.
    QFile::setPermissions(t.path("cerrada"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "No se ha podido crear la carpeta " + t.path("cerrada/nueva"));
    F_RUTA_BD f;
    control<QLineEdit>(f, "Txt", 0)->setText(t.path("cerrada/nueva"));
    f.PulsarBoton(1);
    EXPECT_FALSE(f.booAceptado);
    EXPECT_EQ(h.messages().at(0).title, "Carpeta de red");
    QFile::setPermissions(t.path("cerrada"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(F_RUTA_BD, ExaminarFillsThePathOnlyWhenAFolderWasChosen) {
    TempFolder t;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    F_RUTA_BD f;
    auto* txt = control<QLineEdit>(f, "Txt", 0);
    txt->setText("/antes");
    // The first reply closes the folder window without a choice, so the text already in the field
    // must survive.
    h.answerDialog([](QDialog& d) {
        d.reject();
        return 0;
    });
    f.PulsarBoton(0);
    EXPECT_EQ(txt->text(), "/antes");
    h.answerDialog([&](QDialog& d) {
        // The cast to a reference throws if some other dialog was opened. The reply then works the
        // real window, opening a folder and pressing Seleccionar, and hands back its result as the
        // dialog's own return code.
        auto& s = dynamic_cast<F_SELECDIRECT&>(d);
        EXPECT_EQ(s.windowTitle(), "Seleccionar directorio");
        s.AbrirCarpeta(t.path(""));
        s.PulsarBoton(0);
        return s.result();
    });
    f.PulsarBoton(0);
    // cleanPath removes the final slash that an empty name may leave on the temporary folder's
    // path.
    EXPECT_EQ(txt->text(), QDir::cleanPath(t.path("")));
    fotografiar(f, "F_RUTA_BD");
}

TEST(F_SELECDIRECT, TextsFollowTheLanguage) {
    // The language letter counts in either case, "C" and "c" both giving Spanish; "E" gives
    // Basque.
    struct Caso {
        const char* idioma;
        QStringList textos;
    } casos[] = {
        {"C", {"Seleccionar directorio", "Unidad o carpeta destino:", "Unidades", "Seleccionar", "Cancelar", "Crear Carpeta"}},
        {"c", {"Seleccionar directorio", "Unidad o carpeta destino:", "Unidades", "Seleccionar", "Cancelar", "Crear Carpeta"}},
        {"E", {"Aukeratu Direktorioa", "Destinoko unitatea edo karpeta:", "Unitateak", "Aukeratu", "Utzi", "Sortu Karpeta"}},
    };
    for (const Caso& c : casos) {
        F_SELECDIRECT s;
        // Set before the window is shown; the texts are read only after show and the pending
        // events.
        s.strIdioma = c.idioma;
        s.show();
        QApplication::processEvents();
        const QStringList vistos{s.windowTitle(), control<QLabel>(s, "Lbl", 0)->text(), control<QLabel>(s, "Lbl", 2)->text(),
                                 control<QPushButton>(s, "Cmd", 0)->text(), control<QPushButton>(s, "Cmd", 1)->text(),
                                 control<QPushButton>(s, "Cmd", 2)->text()};
        EXPECT_EQ(vistos, c.textos) << c.idioma;
        if (QString(c.idioma) == "E") fotografiar(s, "F_SELECDIRECT_E");
        s.hide();
    }
}

TEST(F_SELECDIRECT, NewFolderNamesAreCheckedAndTheNewFolderOpened) {
    TempFolder t;
    F_SELECDIRECT s;
    s.strArchivoDefecto = t.path("");
    s.show();
    QApplication::processEvents();
    EXPECT_EQ(s.strCarpetaActual(), QDir::cleanPath(t.path("")));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // Replies are used in the order they are queued, one for each of the five presses below.
    // Blanks only and a cancelled prompt end without a message, the two names holding a slash each
    // bring a box, and the last is trimmed and created.
    h.answerInput(QString("   "));
    h.answerInput(std::nullopt);
    h.answerInput(QString("../fuera")).answerMessage(ui::Answer::OK, "Nombre de carpeta no válido: ../fuera");
    h.answerInput(QString("a/b")).answerMessage(ui::Answer::OK, "Nombre de carpeta no válido: a/b");
    h.answerInput(QString(" Nueva Carpeta "));
    for (int i = 0; i < 5; ++i) s.PulsarBoton(2);
    // Exactly one folder may exist: neither half of "a/b" was made, and the blanks around the good
    // name are gone.
    EXPECT_EQ(QDir(t.path("")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Nueva Carpeta"});
    EXPECT_EQ(s.strCarpetaActual(), t.path("Nueva Carpeta"));
    EXPECT_EQ(h.inputs().at(0).prompt, "Escriba el nombre de la nueva carpeta");
    EXPECT_EQ(h.inputs().at(0).title, "Crear Carpeta");
    EXPECT_EQ(h.messages().at(0).title, "Crear Carpeta");
    // One click on ".." steps up again.
    auto* lista = control<QListWidget>(s, "Dir");
    ASSERT_GT(lista->count(), 0);
    EXPECT_EQ(lista->item(0)->text(), "..");
    // The signal is raised directly in place of a mouse click. It is itemClicked, not
    // itemDoubleClicked, because a single click must be enough to go up.
    emit lista->itemClicked(lista->item(0));
    EXPECT_EQ(s.strCarpetaActual(), QDir::cleanPath(t.path("")));
    fotografiar(s, "F_SELECDIRECT");
}

TEST(F_SELECDIRECT, ALongPathShowsItsHeadMarksAndTheLastFoldersThatFit) {
    QLabel l;
    const QFontMetrics m = l.fontMetrics();
    const QString ruta = "/home/usuario/documentos/declaraciones/ejercicio 2015/trimestre";
    EXPECT_EQ(F_SELECDIRECT::strAcortarRuta(ruta, m, 10000), ruta);
    // The width is measured with the label's own metrics, so the test does not depend on the font.
    // The path has six folders; with room for just this text, four become ".." and the last two
    // stay.
    const QString corta = F_SELECDIRECT::strAcortarRuta(ruta, m, m.horizontalAdvance("/../../../../ejercicio 2015/trimestre"));
    EXPECT_EQ(corta, "/../../../../ejercicio 2015/trimestre");
    // Narrower than the last folder alone: every folder but the last is left out.
    EXPECT_EQ(F_SELECDIRECT::strAcortarRuta(ruta, m, 5), "/../../../../../trimestre");
}

}  // namespace

/*
 * Exercises the splash window against real Qt widgets: its texts, size, position and life from
 * creation to unloading. Two tests show it directly and save pictures of it under the build
 * directory. The third opens a real message box through the Qt handler while the splash is up and
 * answers it from a timer, checking that the splash hides for the question and returns afterwards.
 * Button captions are shared program state, so that test puts the defaults back when it ends.
 */
#include "libs/screens/F_INICIO.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/testmain/testsupport.h"
#include "platform/testmain/textfit.h"
#include "platform/ui/buttoncaptions.h"
#include "platform/ui/qthandler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The name is the label's Qt object name; a label so named must exist, as the pointer is used at
// once.
QString texto(const F_INICIO& w, const char* etiqueta) {
    return w.findChild<QLabel*>(QString::fromLatin1(etiqueta))->text();
}

TEST(F_INICIO, ShowsItsTextsWhenShownAndNotAfterwards) {
    clsGestorPantallas gestor;
    std::unique_ptr<F_INICIO> w;
    gestor.ObtenerPantallaInicio(w);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->strCaption(), QStringLiteral("Korvanko Foru Aldundia"));
    // The texts are set before show() and checked after it, because the labels take the
    // application name at showing time.
    w->strAplicacion(QStringLiteral("Pago fraccionado\nModelo 130"));
    w->strEjercicio(QStringLiteral("2015"));
    // Placed before it is shown: a window manager places a window as it maps
    // it, and does not move it afterwards.
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    // Two pixels of Manhattan distance are allowed because integer centres round: a window 288
    // wide has no middle pixel.
    EXPECT_LE((w->geometry().center() - pantalla.center()).manhattanLength(), 2)
        << w->geometry().x() << "," << w->geometry().y();
    w->show();
    EXPECT_EQ(texto(*w, "lblCaption"), QStringLiteral("Korvanko Foru Aldundia"));
    EXPECT_EQ(texto(*w, "lblAplicacion"), QStringLiteral("Pago fraccionado\nModelo 130"));
    EXPECT_EQ(texto(*w, "lblEjercicio"), QStringLiteral("2015"));
    // No message has been set yet, so this is the default one, with the " ..." that the window
    // appends.
    EXPECT_EQ(w->strLineaMensaje(), QStringLiteral("Iniciando Aplicación ..."));
    EXPECT_EQ(w->size(), QSize(288, 371));
    // Still in the middle of the screen once shown.
    EXPECT_LE((w->frameGeometry().center() - pantalla.center()).manhattanLength(), 2)
        << w->frameGeometry().x() << "," << w->frameGeometry().y();
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);

    // The macro is a string literal joined to "/grabs" at compile time. mkpath also succeeds when
    // the folder is already there.
    const QString carpeta = QStringLiteral(GQ_BINARY_DIR "/grabs");
    QDir().mkpath(carpeta);
    EXPECT_TRUE(w->grab().save(carpeta + QStringLiteral("/F_INICIO.png")));

    // Once shown, a new application name no longer reaches its label, while a new message appears
    // at once.
    w->strAplicacion(QStringLiteral("Otra"));
    w->strMensaje(QStringLiteral("Cargando objetos"));
    EXPECT_EQ(texto(*w, "lblAplicacion"), QStringLiteral("Pago fraccionado\nModelo 130"));
    EXPECT_EQ(w->strLineaMensaje(), QStringLiteral("Cargando objetos ..."));
    EXPECT_TRUE(w->grab().save(carpeta + QStringLiteral("/F_INICIO_mensaje.png")));
    // An empty message does not bring the default back; only the appended suffix remains.
    w->strMensaje(QString());
    EXPECT_EQ(w->strLineaMensaje(), QStringLiteral(" ..."));
    w->Descargar();
    EXPECT_FALSE(w->isVisible());
}

// Nothing is set before showing: the caption falls back to its default, while the other two labels
// stay empty rather than keeping placeholder text.
TEST(F_INICIO, UnsetTextsShowTheAuthorityAndTwoEmptyLabels) {
    F_INICIO w;
    w.show();
    EXPECT_EQ(texto(w, "lblCaption"), QStringLiteral("Korvanko Foru Aldundia"));
    EXPECT_TRUE(texto(w, "lblAplicacion").isEmpty());
    EXPECT_TRUE(texto(w, "lblEjercicio").isEmpty());
    const QString carpeta = QStringLiteral(GQ_BINARY_DIR "/grabs");
    QDir().mkpath(carpeta);
    EXPECT_TRUE(w.grab().save(carpeta + QStringLiteral("/F_INICIO_vacia.png")));
}

// The first start asks its question with the splash up: the splash gives way
// to the box, which is kept above everything, shows its whole text and its
// buttons in the program's language, and the splash comes back once answered.
TEST(F_INICIO, GivesWayToTheFirstStartQuestion) {
    // Restoring in a destructor also covers the early return of a failed ASSERT, so later tests do
    // not inherit the second language's captions.
    struct Restaurar {
        ~Restaurar() { ui::setButtonCaptions(ui::defaultButtonCaptions()); }
    } restaurar;
    const QString pregunta = QStringLiteral(
        "No se ha encontrado la instalación del programa del ejercicio anterior.\r\n"
        "¿Desea intentar recuperar datos del Ejercicio anterior de todas formas?");
    // Each case pairs a caption set with the text its "No" button must bear, which is how the
    // button is found below.
    const struct {
        const char* idioma;
        ui::ButtonCaptions botones;
        const char* no;
    } casos[] = {{"C", ui::defaultButtonCaptions(), "No"},
                 {"E", {"Ados", "Utzi", "Abortatu", "Saiatu berriro", "Ez ikusi", "Bai", "Ez"}, "Ez"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.idioma);
        // Set before the box is created, so that its buttons are built with this case's captions.
        ui::setButtonCaptions(c.botones);
        F_INICIO inicio;
        inicio.strAplicacion(QStringLiteral("Pago fraccionado\nModelo 130"));
        inicio.show();
        ASSERT_TRUE(inicio.isVisible());
        bool vista = false;
        // messageBox blocks until answered, so the checks are queued beforehand and run inside the
        // box's own event loop. Capturing locals by reference works because the call returns only
        // after the box has closed.
        QTimer::singleShot(0, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Leaving here keeps vista false, so the check after the call fails as well.
            if (!caja) return ADD_FAILURE() << "no box";
            vista = true;
            EXPECT_FALSE(inicio.isVisible());
            EXPECT_TRUE(inicio.booCedida());
            EXPECT_TRUE(caja->windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_EQ(caja->text(), pregunta);
            EXPECT_EQ(testsupport::textsThatDoNotFit(*caja), QStringList());
            testsupport::grabWindow(*caja, QStringLiteral("F_INICIO_pregunta_") + c.idioma);
            // Clicking the matching button ends the lambda. Getting past the loop means that no
            // caption matched, and the box is then closed so the test does not hang.
            for (QAbstractButton* b : caja->buttons())
                if (b->text() == QLatin1String(c.no)) return b->click();
            ADD_FAILURE() << "no button " << c.no;
            caja->close();
        });
        ui::QtHandler escritorio;
        ui::MessageRequest r;
        r.text = pregunta;
        r.title = QStringLiteral("Korvanko Foru Aldundia");
        r.icon = ui::Icon::Question;
        r.buttons = ui::Buttons::YesNo;
        EXPECT_EQ(escritorio.messageBox(r), ui::Answer::No);
        // Proves that the queued checks really met the box, and that the answer did not come about
        // without them.
        EXPECT_TRUE(vista);
        EXPECT_TRUE(inicio.isVisible());
        EXPECT_FALSE(inicio.booCedida());
        // A window that does not ask (a list, the main window) leaves it alone.
        QWidget otra;
        otra.show();
        EXPECT_TRUE(inicio.isVisible());
        // Once unloaded it stays closed, whatever is shown after.
        inicio.Descargar();
        // A dialog opening and closing is what could bring a hidden splash back; after Descargar
        // it must not.
        QDialog despues;
        despues.show();
        despues.hide();
        EXPECT_FALSE(inicio.isVisible());
    }
}

}  // namespace

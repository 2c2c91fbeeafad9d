/*
 * Checks the shared helpers for settings files, program starts, the Enter key, window captions and
 * the program's icon. The settings tests write an INI file in a temporary folder with one set of
 * functions and read it back with another. The window tests need a running QApplication and work
 * on state that belongs to all of it, namely focus and the default icon, so one skips where focus
 * is not given and the other clears the icon at its end.
 */
#include "common/B_Utilidades_Comun.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/win/folders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace B_Utilidades_Comun;

TEST(B_Utilidades_Comun, LocatesTheSettingsFileByTheFolderRule) {
    // The blanks around the marker are dropped and the marker becomes the Windows folder. An empty
    // folder means the current directory, and a slash is added only where the folder does not end
    // in one.
    EXPECT_EQ(strRutaFicheroINI(" ($windir) ", "GQ.INI"), win::windowsFolder() + "/GQ.INI");
    EXPECT_EQ(strRutaFicheroINI("", " f.ini "), QDir::currentPath() + "/f.ini");
    EXPECT_EQ(strRutaFicheroINI("/a/", "f.ini"), "/a/f.ini");
    EXPECT_EQ(strRutaFicheroINI("/a", "f.ini"), "/a/f.ini");
    // A folder of blanks is not empty: it ends as the root.
    EXPECT_EQ(strRutaFicheroINI("   ", "f.ini"), "/f.ini");
}

TEST(B_Utilidades_Comun, ReadsUpTo1023CharactersUntrimmed) {
    QTemporaryDir dir;
    // With 1500 characters stored, the last 477 are lost on reading.
    const QString largo(1500, u'z');
    EscribirINI(dir.path(), "prueba.ini", "S", "largo", largo);
    // The quotes protect the blanks: reading takes off the outer pair and keeps two blanks on
    // either side of the x.
    EscribirINIFichero(dir.filePath("prueba.ini"), "S", "comillas", "\"  x  \"");
    EXPECT_EQ(strLeerINI(dir.path() + "/", " prueba.ini ", "S", "largo", ""), largo.left(1023));
    EXPECT_EQ(strLeerINI(dir.path(), "prueba.ini", "S", "comillas", ""), "  x  ");
    // A missing key and a missing file both give the default as it was passed, leading blanks
    // included.
    EXPECT_EQ(strLeerINI(dir.path(), "prueba.ini", "S", "falta", "  def"), "  def");
    EXPECT_EQ(strLeerINI(dir.path(), "falta.ini", "S", "k", "d"), "d");
}

TEST(B_Utilidades_Comun, StartsProgramsFromCommandLines) {
    // The wait flag comes before the number here, the reverse of the order in
    // B_API::booLanzarProceso.
    EXPECT_TRUE(booLanzarProceso("   ", true, 1));
    EXPECT_TRUE(booLanzarProceso("true --ignorado", true, 1));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "No se encontró el archivo");
    EXPECT_FALSE(booLanzarProceso("programa-que-no-existe-en-ninguna-parte", true, 1));
    EXPECT_EQ(h.messages().at(0).title, "booLanzarProceso");
    // Waited for, its failed end is a failure, and said.
    h.answerMessage(ui::Answer::OK, "El proceso false terminó con el código 1.");
    EXPECT_FALSE(booLanzarProceso("false", true, 1));
    // Not waited for, the program only has to start, so its status 1 is neither seen nor boxed,
    // and no answer is queued.
    EXPECT_TRUE(booLanzarProceso("false", false, 1));
}

TEST(B_Utilidades_Comun, EnterMovesToTheNextControl) {
    QWidget ventana;
    auto* capa = new QVBoxLayout(&ventana);
    auto* primero = new QLineEdit;
    auto* segundo = new QLineEdit;
    capa->addWidget(primero);
    capa->addWidget(segundo);
    ventana.show();
    ventana.activateWindow();
    primero->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != primero) GTEST_SKIP() << "this platform gives no keyboard focus";
    // 13 is the carriage return. The call gets the variable by reference and sets it to 0, and the
    // focus moves once events are processed.
    qint16 tecla = 13;
    EnviarTecla_Tab(tecla);
    EXPECT_EQ(tecla, 0);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), segundo);
    EXPECT_EQ(primero->text(), "");
}

TEST(B_Utilidades_Comun, AppendsTheVersionToTheCaption) {
    QWidget ventana;
    ventana.setWindowTitle("Modelo 130");
    PonerCaptionVersion(ventana);
    EXPECT_TRUE(ventana.windowTitle().startsWith("Modelo 130 (v") || ventana.windowTitle().startsWith("Modelo 130 (Test v"));
    const QString una = ventana.windowTitle();
    PonerCaptionVersion(ventana);
    // A second call appends the suffix again, since a version already in the title is not looked
    // for. The mid call skips the 10 characters of "Modelo 130" and leaves just that suffix.
    EXPECT_EQ(ventana.windowTitle(), una + una.mid(QString("Modelo 130").size()));
}

// The program's drawing becomes the icon of every window; without it the
// windows keep what they had.
TEST(B_Utilidades_Comun, TheProgramsDrawingIsEveryWindowsIcon) {
    QTemporaryDir vacia;
    EXPECT_FALSE(booPonerIconoPrograma(vacia.path()));
    EXPECT_TRUE(QApplication::windowIcon().isNull());
    ASSERT_TRUE(booPonerIconoPrograma(QStringLiteral(GQ_SOURCE_DIR "/data/icono")));
    QWidget ventana;
    const QImage icono = ventana.windowIcon().pixmap(QSize(32, 32)).toImage();
    ASSERT_FALSE(icono.isNull());
    // The shield's blue, not the toolkit's logo.
    EXPECT_EQ(icono.pixelColor(5, 10).blue() > icono.pixelColor(5, 10).red() + 60, true)
        << icono.pixelColor(5, 10).name().toStdString();
    // The application's icon outlives this test. Clearing it restores the null icon that the check
    // near the top relies on, also when the test is repeated.
    QApplication::setWindowIcon(QIcon());
}

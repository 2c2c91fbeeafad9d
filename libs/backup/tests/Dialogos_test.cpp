/*
 * Drives the dialogs that name a new backup file and pick an existing one, through their real
 * widgets. Where a test needs a language, folder, extension or volume list, it sets them before
 * Form_Load, then works the controls and reads booAceptar and strArchivoEscogido. The two
 * NombreFichero functions, which build the path from folder and name, are checked apart without a
 * window. Pictures of the windows are written under GQ_BINARY_DIR on the way.
 */
#include "libs/backup/F_ELEGIR.h"
#include "libs/backup/F_GUARDAR.h"
#include "libs/backup/Unidades.h"
#include "platform/testmain/testsupport.h"
#include "platform/testmain/textfit.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

using testsupport::TempFolder;

namespace {

// The pending events are run before the grab so that layout and painting are done. The window
// stays shown on return, and later steps of the calling test work on it in that state.
void fotografiar(QWidget& w, const QString& nombre) {
    const QString carpeta = QStringLiteral(GQ_BINARY_DIR) + "/screenshots";
    QDir().mkpath(carpeta);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(carpeta + "/" + nombre + ".png"));
}

// The name is cut at the first dot of its last path part, not the last dot: "a.b.c" gives "a.VOV"
// and ".oculto" gives ".VOV". Dots in folders are kept, as "/srv/a.b/copia.2015" shows.
TEST(F_GUARDAR, FileNamesTakeTheBackupExtension) {
    const struct {
        const char* carpeta;
        const char* nombre;
        const char* esperado;
    } casos[] = {
        {"/home/u", "copia", "/home/u/copia.VOV"},
        {"/home/u/", "copia.2015", "/home/u/copia.VOV"},
        {"/home/u", "copia.bak", "/home/u/copia.VOV"},
        {"/home/u", "a.b.c", "/home/u/a.VOV"},
        {"/home/u", ".oculto", "/home/u/.VOV"},
        {"/", "copia", "/copia.VOV"},
        {"/home/u", "", "/home/u/"},
        {"", "copia", "copia.VOV"},
        // A full path typed is the file, whatever folder is shown.
        {"/home/u", "/srv/copias/copia", "/srv/copias/copia.VOV"},
        {"/home/u", "/srv/a.b/copia.2015", "/srv/a.b/copia.VOV"},
        {"/home/u", "sub.d/copia", "/home/u/sub.d/copia.VOV"},
    };
    for (const auto& c : casos) EXPECT_EQ(F_GUARDAR::NombreFichero(c.carpeta, c.nombre), c.esperado) << c.nombre;
}

// The root already ends in a slash, so joining must not add a second one.
TEST(F_ELEGIR, FileNamesJoinFolderAndName) {
    EXPECT_EQ(F_ELEGIR::NombreFichero("/", "A.VOV"), "/A.VOV");
    EXPECT_EQ(F_ELEGIR::NombreFichero("/COPIAS", "A.VOV"), "/COPIAS/A.VOV");
    EXPECT_EQ(F_ELEGIR::NombreFichero("", ""), "");
}

TEST(F_GUARDAR, NameBoxGovernsAcceptAndTheChoiceIsTrimmed) {
    TempFolder dir;
    QDir().mkpath(dir.path("copias"));
    for (const char* idioma : {"C", "E"}) {
        F_GUARDAR f;
        f.strIdioma = idioma;
        f.strPathDefecto = dir.path("copias");
        f.strArchivoDefecto = "Copia Seguridad 130 2015";
        f.Form_Load();
        EXPECT_EQ(f.txtArchivo->text(), "Copia Seguridad 130 2015");
        EXPECT_TRUE(f.cmd[0]->isEnabled());
        EXPECT_EQ(f.windowTitle(), QString(idioma) == "E"
                                       ? "Adierazi segurtasun kopia gordeko den fitxategiaren izena"
                                       : "Indicar el nombre del fichero donde crear la copia de seguridad");
        fotografiar(f, QString("F_GUARDAR_") + idioma);
        // The drive list holds this machine's mount points, whatever their length.
        const QStringList largos = testsupport::textsThatDoNotFit(f).filter(QRegularExpression("^(?!QComboBox Unidad )"));
        // Joining the list makes a failure print the offending texts. The lookahead in the filter
        // drops just the entries that begin with "QComboBox Unidad ".
        EXPECT_EQ(largos.join('\n'), "") << idioma;
        // A name of spaces alone counts as no name, so Accept goes off until real text comes back.
        f.txtArchivo->setText("   ");
        EXPECT_FALSE(f.cmd[0]->isEnabled());
        f.txtArchivo->setText("  copia.2015  ");
        EXPECT_TRUE(f.cmd[0]->isEnabled());
        f.cmd[0]->click();
        EXPECT_TRUE(f.booAceptar);
        // The typed "  copia.2015  " is trimmed, cut at its dot and given the extension.
        EXPECT_EQ(f.strArchivoEscogido(), dir.path("copias") + "/copia.VOV");
    }
    // Closing the window without pressing a button must count as a refusal.
    F_GUARDAR cerrado;
    cerrado.Form_Load();
    cerrado.show();
    cerrado.close();
    EXPECT_FALSE(cerrado.booAceptar);
    EXPECT_EQ(cerrado.strArchivoEscogido(), "");
}

TEST(F_ELEGIR, AcceptWaitsForAClickOnAFile) {
    TempFolder dir;
    dir.file("copias/A.VOV", "a");
    dir.file("copias/b.vov", "b");
    dir.file("copias/nota.txt", "c");
    for (const char* idioma : {"C", "E"}) {
        F_ELEGIR f;
        f.strIdioma = idioma;
        f.strPathDefecto = dir.path("copias");
        f.AddExtension("*.VOV", "Copia de seguridad", "Segurtasun  kopia");
        f.Form_Load();
        const bool euskera = QString(idioma) == "E";
        // The entry for all files is added by the dialog itself, after the extensions the caller
        // gave.
        ASSERT_EQ(f.cboExtension->count(), 2);
        EXPECT_EQ(f.cboExtension->itemText(0), euskera ? "Segurtasun  kopia (*.VOV)" : "Copia de seguridad (*.VOV)");
        EXPECT_EQ(f.cboExtension->itemText(1), euskera ? "Artxibo Guztiak (*.*)" : "Todos los archivos (*.*)");
        // "*.VOV" matches without regard to case: A.VOV and b.vov are listed, nota.txt is not.
        ASSERT_EQ(f.Archivo->count(), 2);
        EXPECT_FALSE(f.cmd[0]->isEnabled());
        fotografiar(f, QString("F_ELEGIR_") + idioma);
        // Changing the filter refills the list, and Accept stays off because no file has been
        // clicked yet.
        f.cboExtension->setCurrentIndex(1);
        EXPECT_EQ(f.Archivo->count(), 3);
        EXPECT_FALSE(f.cmd[0]->isEnabled());
        // The click is a real mouse event on the list's viewport, at the middle of the first row;
        // selecting the item from code would not exercise the same path.
        const QRect r = f.Archivo->visualItemRect(f.Archivo->item(0));
        QTest::mouseClick(f.Archivo->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_TRUE(f.cmd[0]->isEnabled());
        f.cmd[0]->click();
        EXPECT_TRUE(f.booAceptar);
        EXPECT_EQ(f.strArchivoEscogido(), dir.path("copias") + "/A.VOV");
    }
    F_ELEGIR sinExtensiones;
    sinExtensiones.Form_Load();
    ASSERT_EQ(sinExtensiones.cboExtension->count(), 1);
    EXPECT_EQ(sinExtensiones.cboExtension->itemText(0), "Todos los archivos (*.*)");
    sinExtensiones.cmd[1]->click();
    EXPECT_FALSE(sinExtensiones.booAceptar);
    EXPECT_EQ(sinExtensiones.strArchivoEscogido(), "");
}

// A volume that cannot be read: its text, Retry as often as asked, Cancel back
// to the volume the folder list shows.
TEST(F_ELEGIR, UnreachableVolumeOffersRetryAndCancel) {
    TempFolder dir;
    QDir().mkpath(dir.path("casa"));
    const QString ausente = dir.path("no-montado");
    // "X" stands for any language other than "C": the message then comes in Basque.
    for (const char* idioma : {"C", "E", "X"}) {
        F_ELEGIR f;
        f.strIdioma = idioma;
        f.PonerUnidades({dir.path("casa"), ausente});
        f.strPathDefecto = dir.path("casa");
        f.Form_Load();
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        const QString texto = QString(idioma) == "C" ? "Unidad no preparada: " : "Unitatea ez dago prest.: ";
        // Two answers are queued for one change of volume: Retry makes the dialog test the volume
        // again and ask a second time, and Cancel ends it. That is why exactly two messages are
        // expected below.
        h.answerMessage(ui::Answer::Retry, texto + ausente);
        h.answerMessage(ui::Answer::Cancel, texto + ausente);
        f.Unidad->setCurrentIndex(1);
        EXPECT_EQ(f.Unidad->currentText(), dir.path("casa"));
        ASSERT_EQ(h.messages().size(), 2u);
        EXPECT_EQ(h.messages().at(0).title, "Unidad Change");
        EXPECT_EQ(h.messages().at(0).buttons, ui::Buttons::RetryCancel);
    }
}

// The title bar shows the whole title in either language: a title wider than
// the design's width widens the window.
TEST(DialogosCopia, TheWholeTitleFitsInEitherLanguage) {
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        F_ELEGIR elegir;
        F_GUARDAR guardar;
        elegir.strIdioma = guardar.strIdioma = idioma;
        elegir.Form_Load();
        guardar.Form_Load();
        for (QDialog* d : {static_cast<QDialog*>(&elegir), static_cast<QDialog*>(&guardar)}) {
            // In the window's font and in the desktop's, bold as title bars write.
            for (QFont negrita : {d->font(), QApplication::font()}) {
                negrita.setBold(true);
                // The width is measured before the window is first shown, so Form_Load alone must
                // have made it wide enough.
                EXPECT_GT(d->width(), QFontMetrics(negrita).horizontalAdvance(d->windowTitle()))
                    << d->windowTitle().toStdString();
            }
            fotografiar(*d, d->objectName() + QStringLiteral("_titulo_") + idioma);
        }
    }
}

}  // namespace

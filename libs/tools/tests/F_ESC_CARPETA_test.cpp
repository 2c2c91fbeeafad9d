/*
 * Drives the folder chooser once per language as a user would: load it on an existing folder, look
 * at the tree, pick a subfolder and accept it. Each pass builds its own folders and form, and the
 * language in the picture's name keeps the two screenshots apart. The tree's file system model
 * reads folders in the background, so the checks on rows and scrolling wait, while those on the
 * current index do not.
 */
#include "libs/tools/F_ESC_CARPETA.h"
#include "platform/testmain/testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTreeView>

using testsupport::TempFolder;

TEST(F_ESC_CARPETA, OpensOnTheFolderAndAcceptsTheChosenOne) {
    for (const QString idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma.toStdString());
        TempFolder dir;
        QDir().mkpath(dir.path("red/datos"));
        QDir().mkpath(dir.path("red/otros"));
        F_ESC_CARPETA f;
        f.strIdioma = idioma;
        f.strCarpeta = dir.path("red");
        f.Form_Load();
        EXPECT_EQ(f.windowTitle(), idioma == "C" ? "Seleccionar Carpeta" : "Karpeta aukeratu");
        // The home folder and the root of the file system, whatever is mounted.
        EXPECT_EQ(f.Drive->itemText(0), QDir::homePath());
        EXPECT_GE(f.Drive->findText("/"), 0);
        auto* m = static_cast<QFileSystemModel*>(f.Folder->model());
        EXPECT_EQ(m->filePath(f.Folder->currentIndex()), dir.path("red"));
        f.show();
        // The chosen folder opens with its subfolders listed.
        const QModelIndex red = m->index(dir.path("red"));
        EXPECT_TRUE(f.Folder->isExpanded(red));
        // An ASSERT, because the list built next would be incomplete until both rows have arrived.
        ASSERT_TRUE(testsupport::waitUntil([&] { return m->rowCount(red) == 2; },
                                           "the chosen folder's two subfolders listed"));
        QStringList listadas;
        for (int r = 0; r < m->rowCount(red); ++r) listadas << m->fileName(m->index(r, 0, red));
        listadas.sort();
        EXPECT_EQ(listadas, (QStringList{"datos", "otros"}));
        // and in view once the folders above it are read.
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return f.Folder->viewport()->rect().contains(f.Folder->visualRect(red)); }, "the chosen folder in view"));
        const QString carpeta = QStringLiteral(GQ_BINARY_DIR) + "/screenshots";
        QDir().mkpath(carpeta);
        f.grab().save(carpeta + "/F_ESC_CARPETA_" + idioma + ".png");
        // The form was opened on red, so finding red/datos in strCarpeta afterwards shows that the
        // click took the tree's current folder and not the starting one.
        f.Folder->setCurrentIndex(m->index(dir.path("red/datos")));
        f.cmd[0]->click();
        EXPECT_TRUE(f.booAceptar);
        EXPECT_EQ(f.strCarpeta, dir.path("red/datos"));
    }
}

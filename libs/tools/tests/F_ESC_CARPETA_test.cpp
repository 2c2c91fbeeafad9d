#include "libs/tools/F_ESC_CARPETA.h"
#include "platform/testmain/testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>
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
        auto* m = static_cast<QFileSystemModel*>(f.Folder->model());
        EXPECT_EQ(m->filePath(f.Folder->currentIndex()), dir.path("red"));
        f.Folder->expand(f.Folder->currentIndex());
        QTRY_COMPARE_WITH_TIMEOUT(m->rowCount(m->index(dir.path("red"))), 2, 20000);
        const QString carpeta = QStringLiteral(GQ_BINARY_DIR) + "/screenshots";
        QDir().mkpath(carpeta);
        f.grab().save(carpeta + "/F_ESC_CARPETA_" + idioma + ".png");
        f.Folder->setCurrentIndex(m->index(dir.path("red/datos")));
        f.cmd[0]->click();
        EXPECT_TRUE(f.booAceptar);
        EXPECT_EQ(f.strCarpeta, dir.path("red/datos"));
    }
}

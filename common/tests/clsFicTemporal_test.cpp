/*
 * Checks that temporary files are made in the folder named by GQ130_TEMP_DIR, each with a new name
 * that begins with VOV, and that failure shows as an empty name.
 */
#include "common/clsFicTemporal.h"

#include "platform/testmain/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(clsFicTemporal, MakesDistinctEmptyFilesInTheTemporaryFolder) {
    clsFicTemporal temporal;
    const QString carpeta = temporal.strGetTempPath();
    EXPECT_EQ(carpeta, QString::fromLocal8Bit(qgetenv("GQ130_TEMP_DIR")) + "/");
    const QString uno = temporal.strCrear();
    const QString dos = temporal.strCrear();
    EXPECT_NE(uno, dos);
    for (const QString& nombre : {uno, dos}) {
        EXPECT_TRUE(nombre.startsWith(carpeta + "VOV")) << nombre.toStdString();
        EXPECT_TRUE(QFileInfo(nombre).isFile());
        EXPECT_EQ(QFileInfo(nombre).size(), 0);
        // strCrear leaves a real file on disk and hands back its name, so the test removes both
        // files itself.
        QFile::remove(nombre);
    }
}

TEST(clsFicTemporal, GivesAnEmptyNameWhenNoFileCanBeMade) {
    QTemporaryDir dir;
    QFile bloqueo(dir.filePath("fichero"));
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    // A folder below a file can be neither found nor made; no box may appear.
    testsupport::ScopedEnv temporal("GQ130_TEMP_DIR", dir.filePath("fichero/temporal"));
    // The environment value must be in place before the object is built here.
    EXPECT_EQ(clsFicTemporal().strCrear(), "");
}

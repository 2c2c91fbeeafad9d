// A backup is made of one consistent moment of the database: of its committed
// data also when a writer died inside a commit and left its journal hot, and
// such a backup restores.
#include "libs/backup/ClsConversionBD.h"
#include "libs/backup/clsGestorCopiaSeguridad.h"
#include "libs/backup/tests/copiasupport.h"
#include "libs/backup/tests/dialogoscopia.h"
#include "platform/testmain/testsupport.h"
#include "platform/testmain/muerteencommit.h"
#include "platform/ui/scriptedhandler.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <sqlite3.h>

using testsupport::TempFolder;

namespace {

// The child: rewrites every row in one transaction and is killed inside its commit.
TEST(DISABLED_HijoInstantanea, MuereDentroDelCommit) {
    const QByteArray ruta = qgetenv("GQ_HIJO_BD");
    ASSERT_FALSE(ruta.isEmpty());
    EXPECT_TRUE(testsupport::dieInsideCommit(QString::fromLocal8Bit(ruta), "UPDATE DATOS SET TEXTO = 'A MEDIAS'"));
}

void prepararConversor(clsGestorCopiaSeguridad& g) {
    g.objConversorBD->booAgregarTabla("T_VERSION", false);
    g.objConversorBD->booAgregarTabla("DATOS", true);
}

TEST(CopiaInstantanea, ABackupTakenWhileAJournalIsHotHoldsTheCommittedDataAndRestores) {
    TempFolder dir;
    const QString trabajo = dir.path("trabajo");
    QDir().mkpath(trabajo);
    const QString bd = copiasupport::crearBD(
        trabajo + "/DA130D14.MDB",
        "CREATE TABLE T_VERSION (NUMERO INTEGER); INSERT INTO T_VERSION VALUES (1);"
        "CREATE TABLE DATOS (ID INTEGER PRIMARY KEY, TEXTO TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO DATOS SELECT i, 'FILA ' || i || ' ' || hex(randomblob(60)) FROM n;");
    const QStringList confirmadas = copiasupport::filas(bd, "SELECT ID, TEXTO FROM DATOS ORDER BY ID");

    QProcess hijo;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("GQ_HIJO_BD", bd);
    hijo.setProcessEnvironment(e);
    hijo.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_HijoInstantanea.MuereDentroDelCommit"});
    ASSERT_TRUE(hijo.waitForFinished(60000));
    ASSERT_EQ(hijo.exitStatus(), QProcess::CrashExit) << "the child was not killed inside its commit";
    ASSERT_GT(QFileInfo(bd + "-journal").size(), 0) << "no hot journal was left";

    int cajas = -1;
    const QString copia = copiasupport::salvarBD(trabajo, dir.path("copias"), &cajas);
    ASSERT_FALSE(copia.isEmpty());
    EXPECT_EQ(cajas, 0);
    // The backup's work files are gone with it.
    EXPECT_EQ(copiasupport::restosDeTrabajo(trabajo), QStringList());

    // Restored into another work folder, the committed rows come back.
    const QString otro = dir.path("otro");
    QDir().mkpath(otro);
    copiasupport::crearBD(otro + "/DA130D14.MDB",
                          "CREATE TABLE T_VERSION (NUMERO INTEGER); INSERT INTO T_VERSION VALUES (1);"
                          "CREATE TABLE DATOS (ID INTEGER PRIMARY KEY, TEXTO TEXT);");
    clsGestorCopiaSeguridad g;
    g.strClave = "COP_130_2015";
    g.strCarpetaTrabajo = otro;
    g.strCarpetaSeleccionArchivos = dir.path("copias");
    prepararConversor(g);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    copiasupport::elegir(h, copia);
    bool cancelado = false;
    ASSERT_TRUE(g.booRestaurar(cancelado, true));
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(copiasupport::filas(otro + "/DA130D14.MDB", "SELECT ID, TEXTO FROM DATOS ORDER BY ID"), confirmadas);
    EXPECT_EQ(copiasupport::integridad(otro + "/DA130D14.MDB"), "ok");
}

}  // namespace

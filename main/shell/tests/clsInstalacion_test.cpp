/*
 * Runs clsInstalacion against real files in a temporary folder, checking how it resolves marked
 * paths and how it copies the files its INI lists. The fixture keeps the INI inside the program
 * folder, and completar() builds a new object each time, so a test can change the disk between two
 * runs and see the second start afresh. What was copied is judged by the files left behind as well
 * as by the returned flag.
 */
#include "main/shell/clsInstalacion.h"
#include "main/shell/tests/shelltestsupport.h"

#include "common/BFG_FIC.h"

#include <QDir>
#include <QFileInfo>

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

class Instalacion : public ::testing::Test {
protected:
    QString programa() const { return carpeta.path("Programa"); }
    QString ini() const { return programa() + "/GQ130_2014.ini"; }
    bool completar() { return clsInstalacion(programa(), ini()).booCompletarInstalacion(); }

    TempFolder carpeta;
};

TEST_F(Instalacion, MarkersResolveAtTheStartOfAPathInAnyCaseAndKeepTheFoldersCase) {
    clsInstalacion inst(programa(), ini());
    struct Caso {
        QString ruta;
        QString esperado;
        QString resto;
    } casos[] = {
        {"  ($AppPath)\\Ayuda\\Uno.chm ", programa() + "/Ayuda\\Uno.chm", "\\Ayuda\\Uno.chm"},
        {"($SYSPATH)lib.ocx", BFG_FIC::strDirectorioSystem() + "/lib.ocx", "lib.ocx"},
        {"($winpath)/VOV.INI", BFG_FIC::strDirectorioWindows() + "/VOV.INI", "/VOV.INI"},
        {"/opt/x/($APPPATH)/a", "/opt/x/($APPPATH)/a", "/opt/x/($APPPATH)/a"},
    };
    // strResolverFichero also changes its argument, so it gets a copy and c.ruta stays whole for
    // the failure message. A leading marker is cut off: "($SYSPATH)lib.ocx" leaves "lib.ocx". A
    // marker further in is no marker, and both result and argument stay as given.
    for (const Caso& c : casos) {
        QString ruta = c.ruta;
        EXPECT_EQ(inst.strResolverFichero(ruta), c.esperado) << c.ruta.toStdString();
        EXPECT_EQ(ruta, c.resto);
    }
}

TEST_F(Instalacion, CopiesOnlyToAbsentDestinationsAndStopsAtTheFirstEmptyKey) {
    writeFile(programa() + "/origen.dat", "nuevo");
    writeFile(programa() + "/dest/existe.dat", "viejo");
    // Section 1 has no NombreDestino3, so key 4 must not be reached; section 2 has an empty first
    // key, which ends it before key 2.
    QString lineas = "[Configuracion]\r\nArchivosInstalacion=3\r\n"
                     "[ArchivosInstalacion1]\r\nNombreOrigen=($APPPATH)\\origen.dat\r\n"
                     "NombreDestino1=($APPPATH)\\dest\\existe.dat\r\nNombreDestino2=($APPPATH)\\dest\\nuevo.dat\r\n"
                     "NombreDestino4=($APPPATH)\\dest\\tras_hueco.dat\r\n"
                     "[ArchivosInstalacion2]\r\nNombreOrigen=($APPPATH)\\origen.dat\r\n"
                     "NombreDestino1=\r\nNombreDestino2=($APPPATH)\\dest\\sin_leer.dat\r\n"
                     "[ArchivosInstalacion3]\r\nNombreOrigen=($APPPATH)\\origen.dat\r\n";
    // arg(j) fills both %1 marks, so key 7 names d7.dat.
    for (int j = 1; j <= 100; ++j)
        lineas += QStringLiteral("NombreDestino%1=($APPPATH)\\muchos\\d%1.dat\r\n").arg(j);
    writeFile(ini(), lineas.toLatin1());
    QDir().mkpath(programa() + "/muchos");

    EXPECT_TRUE(completar());
    EXPECT_EQ(readFile(programa() + "/dest/existe.dat"), "viejo");
    EXPECT_EQ(readFile(programa() + "/dest/nuevo.dat"), "nuevo");
    EXPECT_FALSE(QFileInfo::exists(programa() + "/dest/tras_hueco.dat"));
    EXPECT_FALSE(QFileInfo::exists(programa() + "/dest/sin_leer.dat"));
    // Keys 1 to 99 are read and the hundredth is not, though no gap comes before it.
    EXPECT_EQ(QDir(programa() + "/muchos").entryList(QDir::Files).size(), 99);
    EXPECT_FALSE(QFileInfo::exists(programa() + "/muchos/d100.dat"));
}

TEST_F(Instalacion, AFailedCopyLeavesNoDestinationAndIsTriedAgain) {
    writeFile(programa() + "/origen.dat", "datos");
    writeFile(ini(), "[Configuracion]\r\nArchivosInstalacion=2\r\n"
                     "[ArchivosInstalacion1]\r\nNombreOrigen=($APPPATH)\\falta.dat\r\n"
                     "NombreDestino1=($APPPATH)\\copia_falta.dat\r\n"
                     "[ArchivosInstalacion2]\r\nNombreOrigen=($APPPATH)\\origen.dat\r\n"
                     "NombreDestino1=($APPPATH)\\aun_no\\copia.dat\r\n");
    // Neither copy can succeed yet, one lacking its source and the other its destination folder,
    // but the run still reports true.
    EXPECT_TRUE(completar());
    EXPECT_FALSE(QFileInfo::exists(programa() + "/copia_falta.dat"));
    // QDir::Hidden makes a leftover whose name starts with a dot count too.
    EXPECT_EQ(QDir(programa()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
    QDir().mkpath(programa() + "/aun_no");
    EXPECT_TRUE(completar());
    EXPECT_EQ(readFile(programa() + "/aun_no/copia.dat"), "datos");
}

TEST_F(Instalacion, NoListCopiesNothingAndACountThatIsNoNumberFails) {
    EXPECT_TRUE(completar());
    writeFile(ini(), "[Configuracion]\r\nArchivosInstalacion=dos\r\n");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // The answer is queued before the run because the bad count brings up a message box.
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(completar());
    EXPECT_EQ(h.messages().at(0).title, "Completar Instalación");
}

}  // namespace

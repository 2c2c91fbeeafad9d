/*
 * Writes small ini files into a temporary folder and reads them back through the functions under
 * test, so real file parsing is exercised. The environment variables set by ScopedEnv stand in for
 * the Windows and program folders, and must be set before the call that looks there. Results are
 * checked by return value, or for the origin mark by reading the written file with win::profile.
 */
#include "common/BFG_FINI.h"

#include "platform/testmain/testsupport.h"
#include "platform/win/profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::ScopedEnv;

// Settings files are ANSI text.
void escribir(const QString& ruta, const QString& texto) { testsupport::writeFile(ruta, texto.toLatin1()); }

}  // namespace

TEST(BFG_FINI, ReadsValuesTrimmedAndCutTo255) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Ajustes.ini");
    // 254 characters, two blanks, then more: the cut comes before the trim.
    const QString largo = QString(254, u'x') + "  " + QString(44, u'y');
    // largo is 254 + 2 + 44 = 300 characters. Its first 255 are the x's and one blank, and
    // trimming that blank leaves 254.
    escribir(ini, "[S]\r\nblancos=\"  a b  \"\r\nsolo=\"    \"\r\nlargo=" + largo + "\r\nvacia=\r\n");
    EXPECT_EQ(BFG_FINI::strLeerValorINI(ini, "S", "blancos", "d"), "a b");
    EXPECT_EQ(BFG_FINI::strLeerValorINI(ini, "S", "solo", "d"), "");
    EXPECT_EQ(BFG_FINI::strLeerValorINI(ini, "S", "vacia", "d"), "");
    EXPECT_EQ(BFG_FINI::strLeerValorINI(ini, "S", "largo", ""), QString(254, u'x'));
    // The default is trimmed like a stored value. It replaces a missing key or file, but not a key
    // that is present and empty, as vacia shows.
    EXPECT_EQ(BFG_FINI::strLeerValorINI(QVariant(ini), "S", "falta", "  def  "), "def");
    EXPECT_EQ(BFG_FINI::strLeerValorINI(ini, "S", "falta", ""), "");
    EXPECT_EQ(BFG_FINI::strLeerValorINI(dir.filePath("no.ini"), "S", "k", "d"), "d");

    // The section does not exist yet, so the write has to create it. Reading back in another case
    // shows that names match regardless of case.
    BFG_FINI::EscribirValorINI(ini, "Nueva", "Clave", "valor");
    EXPECT_EQ(BFG_FINI::strLeerValorINI(ini, "NUEVA", "clave", ""), "valor");
}

TEST(BFG_FINI, FindsTheDataFolderOfAnotherHelpProgram) {
    QTemporaryDir dir;
    ScopedEnv windows("GQ130_WINDOWS_DIR", dir.filePath("Windows"));
    const QString local = dir.filePath("Prog 13/");
    const QString red = dir.filePath("Red13/");
    // Each entry holds a folder plus a last component, which has to be dropped to reach the folder
    // holding the ini file.
    escribir(dir.filePath("Windows/VOV.INI"),
             "[PROGRAMAS DE AYUDA]\r\nLOCAL13=" + local + "GQ130_2013\r\nRED13=" + red +
                 "GQ130_2013\r\nSINCARPETA13=" + red + "GQ130_2013\r\nBLANCO13=   \r\n");
    escribir(local + "GQ130.ini", "[Instalacion]\r\nOtra=1\r\n");
    escribir(red + "GQ130.ini", "[Instalacion]\r\nTipoInstalacion=  red \r\nCarpetaRed=/srv/Datos Red\r\n");
    escribir(red + "Sin.ini", "[Instalacion]\r\nTipoInstalacion=RED\r\n");

    // Without TipoInstalacion the entry's own folder is returned, final slash included. RED
    // returns CarpetaRed as stored, and nothing when that key is absent.
    EXPECT_EQ(BFG_FINI::strRutaProgramaAyuda("LOCAL13", "GQ130.ini"), local);
    EXPECT_EQ(BFG_FINI::strRutaProgramaAyuda("RED13", "GQ130.ini"), "/srv/Datos Red");
    EXPECT_EQ(BFG_FINI::strRutaProgramaAyuda("SINCARPETA13", "Sin.ini"), "");
    EXPECT_EQ(BFG_FINI::strRutaProgramaAyuda("BLANCO13", "GQ130.ini"), "");
    EXPECT_EQ(BFG_FINI::strRutaProgramaAyuda("NOREGISTRADO", "GQ130.ini"), "");
}

TEST(BFG_FINI, CopiesTheProgramOriginMarkWithIAsDefault) {
    QTemporaryDir dir;
    ScopedEnv programa("GQ130_PROGRAM_DIR", dir.filePath("programa"));
    QDir().mkpath(dir.filePath("programa"));
    const QString parametros = dir.filePath("parametros.ini");
    escribir(parametros, "[Parametros]\r\nMODELO=130\r\n");

    BFG_FINI::GrabarMarcaOrigenPrograma(parametros);
    EXPECT_EQ(win::profile::value(parametros, "Parametros", "TIPO_ORIGEN"), "I");
    EXPECT_EQ(win::profile::value(parametros, "Parametros", "MODELO"), "130");

    escribir(dir.filePath("programa/Instal.ini"), "[Opciones]\r\nTIPO_ORIGEN= D \r\n");
    BFG_FINI::GrabarMarcaOrigenPrograma(parametros);
    EXPECT_EQ(win::profile::value(parametros, "Parametros", "TIPO_ORIGEN"), "D");
}

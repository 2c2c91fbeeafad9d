/*
 * Checks the helpers that take paths apart and build them, and those that create, copy and delete
 * files and folders. The path helpers work on text alone and accept both Windows and Unix
 * separators, so their cases are tables of inputs and expected results. The others run against
 * real temporary folders and look at the disk afterwards. System folders are replaced through
 * environment variables, and boxes are answered by a scripted handler whose message list is then
 * checked.
 */
#include "common/BFG_FIC.h"

#include "platform/ui/dialogs.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::ScopedEnv;
using testsupport::readFile;
using testsupport::writeFile;

// One path and the five parts expected from it, so that the functions are checked against each
// other on the same input.
struct PartesDeRuta {
    const char* ruta;
    const char* carpeta;
    const char* carpetaSinBarras;
    const char* nombre;
    const char* extension;
    const char* sinExtension;
};

}  // namespace

// The folder is the text up to the last separator of either kind, and the extension what follows
// the last point of the name. Points in folder names do not count, so "/datos.d/sinpunto" has no
// extension, while ".perfil" is all extension and has an empty name. Outer blanks are dropped.
TEST(BFG_FIC, TakesPathsApartWithEitherSeparator) {
    const PartesDeRuta casos[] = {
        {"C:\\Datos\\fichero.txt", "C:\\Datos\\", "C:\\Datos", "fichero.txt", "txt", "fichero"},
        {"fichero.txt", "", "", "fichero.txt", "txt", "fichero"},
        {"C:\\Datos\\", "C:\\Datos\\", "C:\\Datos", "", "", ""},
        {"a.b.c", "", "", "a.b.c", "c", "a.b"},
        {".perfil", "", "", ".perfil", "perfil", ""},
        {"informe.", "", "", "informe.", "", "informe"},
        {"/home/Ana/Datos/f.TXT", "/home/Ana/Datos/", "/home/Ana/Datos", "f.TXT", "TXT", "f"},
        {" /datos.d/x.y ", "/datos.d/", "/datos.d", "x.y", "y", "x"},
        {"/datos.d/sinpunto", "/datos.d/", "/datos.d", "sinpunto", "", "sinpunto"},
        {"/f.txt", "/", "/", "f.txt", "txt", "f"},
        {"/srv\\mixta/b.c", "/srv\\mixta/", "/srv\\mixta", "b.c", "c", "b"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta);
        EXPECT_EQ(BFG_FIC::strExtraerRuta(c.ruta, false), c.carpeta);
        // With true the separator at the end is dropped, except for the root: "/f.txt" still gives
        // "/", since an empty text would mean no folder at all.
        EXPECT_EQ(BFG_FIC::strExtraerRuta(c.ruta, true), c.carpetaSinBarras);
        EXPECT_EQ(BFG_FIC::strExtraerNombreFichero(c.ruta), c.nombre);
        EXPECT_EQ(BFG_FIC::strExtraerExtension(c.ruta), c.extension);
        EXPECT_EQ(BFG_FIC::strExtraerNombreSinExtension(c.ruta), c.sinExtension);
    }
}

// The two sides may both bring a separator or neither, and one remains. An empty folder adds none,
// so the name stays relative, whereas an empty name leaves the folder with its separator. Blanks
// around the separator of the name are removed too.
TEST(BFG_FIC, JoinsFolderAndNameWithOneSeparator) {
    EXPECT_EQ(BFG_FIC::strComponerRuta("/datos", "/x.txt"), "/datos/x.txt");
    EXPECT_EQ(BFG_FIC::strComponerRuta("C:\\Datos\\", "\\x.txt"), "C:\\Datos\\x.txt");
    EXPECT_EQ(BFG_FIC::strComponerRuta("", " x.txt "), "x.txt");
    EXPECT_EQ(BFG_FIC::strComponerRuta(" /datos ", ""), "/datos/");
    EXPECT_EQ(BFG_FIC::strComponerRuta("/Datos/", " / Fichero.TXT"), "/Datos/Fichero.TXT");
}

TEST(BFG_FIC, StripsOuterSeparatorsButKeepsTheRoot) {
    EXPECT_EQ(BFG_FIC::strQuitarBarrasExtremos("\\\\servidor\\\\"), "\\servidor\\");
    EXPECT_EQ(BFG_FIC::strQuitarBarrasExtremos(" \\a\\ "), "\\a\\");
    EXPECT_EQ(BFG_FIC::strQuitarBarrasExtremos("\\"), "");
    EXPECT_EQ(BFG_FIC::strQuitarBarrasExtremos(""), "");
    EXPECT_EQ(BFG_FIC::strQuitarBarrasExtremos("/"), "/");
    EXPECT_EQ(BFG_FIC::strQuitarBarrasExtremos("/home/ana/"), "/home/ana");
    EXPECT_EQ(BFG_FIC::strQuitarBarrasExtremos("//"), "/");
}

// Separators at the end are ignored, even doubled, so "/a/b/" and "/a/b" have the same parent.
// Going up ends in an empty text: "/a" gives "/" and "/" gives "", which a loop climbing the path
// can use to stop.
TEST(BFG_FIC, FindsTheParentFolder) {
    const std::pair<const char*, const char*> casos[] = {
        {"C:\\a\\b\\", "C:\\a"}, {"C:\\a", "C:"}, {"C:", ""}, {"\\a", ""}, {"", ""},
        {"/a/b/", "/a"}, {"/a/b//", "/a"}, {"/a", "/"}, {"/", ""},
    };
    for (const auto& [ruta, padre] : casos) EXPECT_EQ(BFG_FIC::strCarpetaPadre(ruta), padre) << ruta;
}

// The point is put in by the function, so the extension is expected without one. An empty
// extension leaves "f." and ".pdf" gives two points.
TEST(BFG_FIC, ChangesTheExtensionAsGiven) {
    EXPECT_EQ(BFG_FIC::strCambiarExtension("C:\\Datos\\f.txt", "pdf"), "C:\\Datos\\f.pdf");
    EXPECT_EQ(BFG_FIC::strCambiarExtension("C:\\Datos\\f.txt", ""), "C:\\Datos\\f.");
    EXPECT_EQ(BFG_FIC::strCambiarExtension("/d/_HTML.CIN", "ini"), "/d/_HTML.ini");
    EXPECT_EQ(BFG_FIC::strCambiarExtension("/d/f.txt", ".pdf"), "/d/f..pdf");
}

// The variables replace the system folders while the scoped objects live. The temporary folder is
// returned with a separator at the end and the Windows folder without one, so code that joins a
// name by hand has to treat them differently.
TEST(BFG_FIC, SystemFoldersKeepTheirLetterCase) {
    QTemporaryDir dir;
    const QString windows = dir.filePath("Mi Windows");
    const QString temporal = dir.filePath("Temporal");
    ScopedEnv w("GQ130_WINDOWS_DIR", windows);
    ScopedEnv t("GQ130_TEMP_DIR", temporal);
    EXPECT_EQ(BFG_FIC::strDirectorioWindows(), windows);
    EXPECT_EQ(BFG_FIC::strDirectorioTemporal(), temporal + "/");
    EXPECT_EQ(BFG_FIC::strFicheroVOVINI(), windows + "/VOV.INI");
}

// The prefix is trimmed, put in upper case and cut to three characters, so "vovx" becomes VOV, and
// a blank one becomes _$$. The first two cases share a prefix and must still give different names.
TEST(BFG_FIC, TemporaryNamesAreNewEmptyFilesFromThePrefix) {
    const QString carpeta = BFG_FIC::strDirectorioTemporal();
    const std::pair<const char*, const char*> casos[] = {{"", "_$$"}, {"   ", "_$$"}, {" abc ", "ABC"},
                                                          {"vovx", "VOV"}};
    QStringList vistos;
    for (const auto& [prefijo, esperado] : casos) {
        const QString nombre = BFG_FIC::strNombreFicheroTemporal(prefijo);
        SCOPED_TRACE(nombre.toStdString());
        EXPECT_TRUE(nombre.startsWith(carpeta + esperado));
        // The file already exists when the name is returned, which keeps the name from being given
        // out again. The caller has to delete it, as the loop at the end does.
        EXPECT_TRUE(QFileInfo(nombre).isFile());
        EXPECT_EQ(QFileInfo(nombre).size(), 0);
        EXPECT_FALSE(vistos.contains(nombre));
        vistos << nombre;
    }
    for (const QString& n : vistos) QFile::remove(n);
}

TEST(BFG_FIC, TemporaryNameIsEmptyWhenNoFileCanBeMade) {
    QTemporaryDir dir;
    writeFile(dir.filePath("fichero"), "x");
    // A folder below a file can be neither found nor made.
    ScopedEnv t("GQ130_TEMP_DIR", dir.filePath("fichero/temporal"));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    // An empty name is the sign of failure, and one box explains it. Callers must check for it
    // before using the result as a path.
    EXPECT_EQ(BFG_FIC::strNombreFicheroTemporal("VOV"), "");
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_FALSE(h.messages()[0].text.isEmpty());
}

// A name is a file or a folder but not both: the existing folder is refused by the file test and
// the file by the folder test. Outer blanks are ignored, and a folder may carry a final separator.
TEST(BFG_FIC, TellsFilesFromFolders) {
    QTemporaryDir dir;
    const QString fichero = dir.filePath("Uno.txt");
    writeFile(fichero, "1");
    EXPECT_TRUE(BFG_FIC::booExisteFichero(fichero));
    EXPECT_TRUE(BFG_FIC::booExisteFichero("  " + fichero + "  "));
    EXPECT_FALSE(BFG_FIC::booExisteFichero(dir.filePath("uno.txt")));  // case counts on Linux
    EXPECT_FALSE(BFG_FIC::booExisteFichero(dir.path()));
    EXPECT_FALSE(BFG_FIC::booExisteFichero(""));
    EXPECT_TRUE(BFG_FIC::booExisteCarpeta(dir.path()));
    EXPECT_TRUE(BFG_FIC::booExisteCarpeta(dir.path() + "/"));
    EXPECT_FALSE(BFG_FIC::booExisteCarpeta(fichero));
    // The short path is the path itself when the file exists and an empty text when it does not.
    EXPECT_EQ(BFG_FIC::strRutaCorta(fichero), fichero);
    EXPECT_EQ(BFG_FIC::strRutaCorta(dir.filePath("falta")), "");
}

TEST(BFG_FIC, DeletesFilesButNeverFolders) {
    QTemporaryDir dir;
    const QString fichero = dir.filePath("solo lectura.txt");
    writeFile(fichero, "1");
    // The owner's write permission is taken away, and deleting must work all the same.
    QFile::setPermissions(fichero, QFileDevice::ReadOwner);
    // A blank name means that there is nothing to delete and counts as success. Deleting a named
    // file that is already gone returns false, as the second call below shows.
    EXPECT_TRUE(BFG_FIC::booBorrarFichero("   "));
    EXPECT_TRUE(BFG_FIC::booBorrarFichero(fichero));
    EXPECT_FALSE(QFileInfo::exists(fichero));
    EXPECT_FALSE(BFG_FIC::booBorrarFichero(fichero));
    QDir(dir.path()).mkdir("sub");
    EXPECT_FALSE(BFG_FIC::booBorrarFichero(dir.filePath("sub")));
    EXPECT_TRUE(QFileInfo(dir.filePath("sub")).isDir());
}

TEST(BFG_FIC, CopiesOverTheDestinationAndReportsFailures) {
    // The durable copy and the work files' copy keep the same contract.
    const struct {
        // The name is checked in the title of the error box, so it must match the function beside
        // it.
        const char* procedimiento;
        bool (*copiar)(const QString&, const QString&);
    } copias[] = {{"booCopiarFichero", BFG_FIC::booCopiarFichero},
                  {"booCopiarFicheroTrabajo", BFG_FIC::booCopiarFicheroTrabajo}};
    for (const auto& c : copias) {
        SCOPED_TRACE(c.procedimiento);
        QTemporaryDir dir;
        const QString origen = dir.filePath("origen.bin");
        const QString destino = dir.filePath("destino.bin");
        // The length is given because the first byte is zero and would end a C string. Together
        // with the line end and the byte 0xFF it shows that the copy is binary and changes
        // nothing.
        writeFile(origen, QByteArray("\x00\x01\r\n\xff", 5));
        // The old destination is longer than the five new bytes, so a copy that did not cut it
        // would leave a tail behind.
        writeFile(destino, "anterior y más largo");
        EXPECT_TRUE(c.copiar(origen, destino));
        EXPECT_EQ(readFile(destino), readFile(origen));

        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        h.answerMessage(ui::Answer::OK, "Origen: " + dir.filePath("falta"));
        EXPECT_FALSE(c.copiar(dir.filePath("falta"), destino));
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages()[0].title, QString("Funciones generales de ficheros:") + c.procedimiento);
        EXPECT_TRUE(h.messages()[0].text.contains("\r\nDestino: " + destino + "\r\nError: "));

        // A file copied onto itself would be emptied before it is read.
        h.answerMessage(ui::Answer::OK, "Error: ");
        EXPECT_FALSE(c.copiar(origen, origen));
        EXPECT_EQ(readFile(origen), QByteArray("\x00\x01\r\n\xff", 5));

        // A destination whose folder is missing is reported, and nothing is left.
        h.answerMessage(ui::Answer::OK, "Error: ");
        EXPECT_FALSE(c.copiar(origen, dir.filePath("falta/destino.bin")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("falta")));
        // One box for each of the three failed copies in this round: missing source, source equal
        // to destination, and missing folder.
        EXPECT_EQ(h.messages().size(), 3u);
    }
}

// booCrearCarpeta makes a single level and fails if it exists or its parent is missing.
// booCrearRuta makes the missing levels and succeeds if there is nothing to do, including for an
// empty path.
TEST(BFG_FIC, CreatesFoldersAndWholePaths) {
    QTemporaryDir dir;
    const QString existe = dir.filePath("Existe");
    EXPECT_TRUE(BFG_FIC::booCrearCarpeta(existe));
    EXPECT_FALSE(BFG_FIC::booCrearCarpeta(existe));
    EXPECT_TRUE(BFG_FIC::booCrearRuta(existe));
    EXPECT_FALSE(BFG_FIC::booCrearCarpeta(dir.filePath("Falta/Hija")));
    EXPECT_TRUE(BFG_FIC::booCrearRuta(""));

    // Absolute, every level missing below the temporary folder, letter case kept.
    const QString honda = dir.filePath("Nivel A/nivel B/Nivel C");
    ASSERT_TRUE(QDir::isAbsolutePath(honda));
    EXPECT_TRUE(BFG_FIC::booCrearRuta(honda));
    EXPECT_TRUE(QFileInfo(honda).isDir());
    // The name is read from the folder listing because it shows the letter case actually stored.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Dirs).contains("Nivel A"));

    // Windows separators, doubled separators and a final one make the same folders.
    EXPECT_TRUE(BFG_FIC::booCrearRuta(dir.path() + "\\Win\\\\Sub\\"));
    EXPECT_TRUE(QFileInfo(dir.filePath("Win/Sub")).isDir());

    // A level that is a file cannot become a folder.
    writeFile(dir.filePath("archivo"), "x");
    EXPECT_FALSE(BFG_FIC::booCrearRuta(dir.filePath("archivo/dentro")));
}

// The folder that contains another one must be refused, as it is not empty, and the empty one
// goes.
TEST(BFG_FIC, RemovesOnlyEmptyFolders) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("llena/x");
    QDir(dir.path()).mkdir("vacia");
    EXPECT_FALSE(BFG_FIC::booBorrarCarpeta(dir.filePath("llena")));
    EXPECT_TRUE(BFG_FIC::booBorrarCarpeta(dir.filePath("vacia")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("vacia")));
}

// The last argument decides on trimming: with true "  Año " loses its blanks, with false " b"
// keeps its own. The first call creates the file, both calls end the line with CR LF, and the ñ is
// written as the single byte F1, not as the two bytes of UTF-8.
TEST(BFG_FIC, AppendsLinesInTheAnsiCodePage) {
    QTemporaryDir dir;
    const QString fichero = dir.filePath("registro.log");
    BFG_FIC::AgregarTextoFichero(fichero, "  Año ", true);
    BFG_FIC::AgregarTextoFichero(fichero, " b", false);
    EXPECT_EQ(readFile(fichero), QByteArray("A\xf1o\r\n b\r\n"));
}

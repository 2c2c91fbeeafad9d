/*
 * Exercises zip packing and unpacking through clsCompresorZip and the two form classes beside it.
 * Archives made here are listed and read with the external unzip program, so packing is not judged
 * by the class's own reader. Files are queued with AddFile and consumed by booComprimir, whether
 * it succeeds or not. After unpacking, the same collection holds the names of the extracted files,
 * and strArchivo turns a position into a full path.
 */
#include "libs/tools/clsCompresorZip.h"
#include "libs/tools/F_COMPRESOR.h"
#include "libs/tools/F_DESCOMPRESOR.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QProcess>

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::texts;

namespace {

// Option -Z1 prints bare entry names, one per line in archive order. This needs unzip on the
// search path; if it cannot start, the result is empty and the comparison fails.
QByteArray unzipList(const QString& archive) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// Option -p sends the entry's bytes to standard output with no headings, so they can be compared
// directly.
QByteArray unzipContent(const QString& archive, const QString& entry) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

TEST(clsCompresorZip, PacksTheListedFilesAndEmptiesTheList) {
    TempFolder dir;
    const QString a = dir.file("Fichero.txt", "primero");
    const QString b = dir.file("datos/segundo.DAT", "segundo");
    // The target already exists and is not a zip file, so packing has to replace it rather than
    // add to it.
    const QString archive = dir.file("salida.zip", "an older archive");
    clsCompresorZip z;
    z.AddFile(a);
    z.AddFile(b);
    ASSERT_TRUE(z.booComprimir(archive));
    // Entries keep the order of AddFile and the case of their names, but lose their folder:
    // datos/segundo.DAT is stored as segundo.DAT.
    EXPECT_EQ(unzipList(archive), "Fichero.txt\nsegundo.DAT\n");
    EXPECT_EQ(unzipContent(archive, "Fichero.txt"), "primero");
    EXPECT_EQ(unzipContent(archive, "segundo.DAT"), "segundo");
    EXPECT_EQ(z.colFiles()->Count(), 0);

    // The list was consumed: a second packing has nothing to pack.
    EXPECT_FALSE(z.booComprimir(dir.path("otra.zip")));
    EXPECT_FALSE(QFile::exists(dir.path("otra.zip")));

    // A failed packing empties the list too.
    z.AddFile(dir.path("no-existe.txt"));
    EXPECT_FALSE(z.booComprimir(dir.path("fallo.zip")));
    EXPECT_EQ(z.colFiles()->Count(), 0);
}

TEST(clsCompresorZip, PasswordProtectedArchive) {
    TempFolder dir;
    const QString a = dir.file("a.txt", "secreto");
    clsCompresorZip z;
    z.strPassword("clave");
    z.AddFile(a);
    ASSERT_TRUE(z.booComprimir(dir.path("p.zip")));
    const QString out = dir.path("out");
    QDir().mkpath(out);
    clsCompresorZip wrong;
    wrong.strPassword("otra");
    EXPECT_FALSE(wrong.booDescomprimir(dir.path("p.zip"), out));
    // A wrong password must not leave a partial or empty file behind.
    EXPECT_FALSE(QFile::exists(out + "/a.txt"));
    // The packing object is used again without setting the password, which shows that packing
    // empties the list but keeps the password.
    ASSERT_TRUE(z.booDescomprimir(dir.path("p.zip"), out));
    EXPECT_EQ(readFile(out + "/a.txt"), "secreto");
}

TEST(clsCompresorZip, UnpacksAndNamesTheFiles) {
    TempFolder dir;
    clsCompresorZip packer;
    // Each file contains its own name, so reading one back later proves that a position leads to
    // the right file.
    for (const char* name : {"uno.txt", "dos.txt", "tres.txt"}) packer.AddFile(dir.file(name, name));
    ASSERT_TRUE(packer.booComprimir(dir.path("tres.zip")));

    const QString out = dir.path("destino");
    QDir().mkpath(out);
    clsCompresorZip z;
    ASSERT_TRUE(z.booDescomprimir(dir.path("tres.zip"), out));
    EXPECT_EQ(texts(z.colFiles()), QStringList({"uno.txt", "dos.txt", "tres.txt"}));
    // Positions count from 1. Those outside the list, such as 0 and 4 here, give an empty string.
    EXPECT_EQ(z.strArchivo(1), out + "/uno.txt");
    EXPECT_EQ(z.strArchivo(3), out + "/tres.txt");
    EXPECT_EQ(z.strArchivo(0), "");
    EXPECT_EQ(z.strArchivo(4), "");
    EXPECT_EQ(readFile(z.strArchivo(2)), "dos.txt");

    // A failed unpacking forgets the earlier folder and list.
    EXPECT_FALSE(z.booDescomprimir(dir.path("no-existe.zip"), out));
    EXPECT_EQ(z.colFiles()->Count(), 0);
    // Covers the three positions that were valid before as well as one on either side.
    for (int n = 0; n <= 4; ++n) EXPECT_EQ(z.strArchivo(n), "") << n;
}

TEST(clsCompresorZip, ArchiveWithoutEntriesSucceeds) {
    TempFolder dir;
    // The smallest archive: an end-of-central-directory record alone.
    const QString empty = dir.file("vacio.zip", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    const QString out = dir.path("out");
    QDir().mkpath(out);
    clsCompresorZip z;
    ASSERT_TRUE(z.booDescomprimir(empty, out));
    EXPECT_EQ(z.colFiles()->Count(), 0);
    EXPECT_TRUE(QDir(out).isEmpty());
}

TEST(F_COMPRESOR, ListTextQuotesEachPathAndDropsBlanks) {
    F_COMPRESOR f;
    f.AddFile(" /tmp/Datos/a.txt ");
    f.AddFile("   ");
    f.AddFile("");
    f.AddFile("/tmp/b.TXT");
    // Paths are trimmed, put in upper case, quoted and joined by one blank. Blank entries leave no
    // empty quotes behind.
    EXPECT_EQ(f.strListaFiles(), "\"/TMP/DATOS/A.TXT\" \"/TMP/B.TXT\"");
}

}  // namespace

TEST(F_DESCOMPRESOR, FailedUnpackingSaysWhyAndSuccessClearsIt) {
    TempFolder dir;
    clsCompresorZip packer;
    packer.strPassword("clave");
    packer.AddFile(dir.file("a.txt", "secreto"));
    ASSERT_TRUE(packer.booComprimir(dir.path("p.zip")));
    const QString out = dir.path("out");
    QDir().mkpath(out);
    dir.file("roto.zip", "no es un archivo zip");
    struct Caso {
        const char* nombre;
        QString archivo, carpeta, clave;
    } casos[] = {
        {"missing archive", dir.path("no-existe.zip"), out, "clave"},
        {"not an archive", dir.path("roto.zip"), out, "clave"},
        {"wrong password", dir.path("p.zip"), out, "otra"},
        {"missing folder", dir.path("p.zip"), dir.path("no-hay"), "clave"},
    };
    // Each row gets a new form, so the message checked can only come from that row's failure.
    for (const Caso& c : casos) {
        F_DESCOMPRESOR form;
        form.strArchivoZip = c.archivo;
        form.strCarpetaDestino = c.carpeta;
        form.strPassword = c.clave;
        vb::Collection found;
        EXPECT_FALSE(form.booDescomprimir(found)) << c.nombre;
        EXPECT_FALSE(form.strMensaje.trimmed().isEmpty()) << c.nombre;
    }
    F_DESCOMPRESOR form;
    // An old message is planted so that the empty text expected at the end proves that success
    // clears it.
    form.strMensaje = "anterior";
    form.strArchivoZip = dir.path("p.zip");
    form.strCarpetaDestino = out;
    form.strPassword = "clave";
    vb::Collection found;
    EXPECT_TRUE(form.booDescomprimir(found));
    EXPECT_EQ(form.strMensaje, "");
}

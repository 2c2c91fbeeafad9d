/*
 * Builds packages of help pages and installs them, using Windows, temporary and program folders
 * private to each test. A package is a zip with an index, A00000.DAT, and the page entries it
 * names; installing unpacks it to a scratch folder, places the pages as the index says and records
 * the package's signature in an ini file, so that a later run can skip the work. Some tests build
 * the package from a source tree, others write the zip by hand to control its index lines and
 * entry names exactly. Message boxes are answered from a script.
 */
#include "libs/tools/clsInstalacionCIN.h"
#include "libs/tools/clsCompresorZip.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>

#include <zip.h>

using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

// Private Windows and temporary folders, a program folder, and the
// development guard when asked.
struct Maquina {
    // Declared before the two variables below, because members are initialised in this order and
    // the variables take their values from these folders' paths.
    TempFolder win, tmp, programa;
    ScopedEnv w{"GQ130_WINDOWS_DIR", win.dir.path()};
    ScopedEnv t{"GQ130_TEMP_DIR", tmp.dir.path()};
    // The guard is an empty file in the Windows folder: its presence counts, not its content.
    void guarda() {
        win.file(QString("%1/%2").arg(clsInstalacionCIN::kCarpetaDesarrollo, clsInstalacionCIN::kFicheroDesarrollo), "");
    }
    QString cin() const { return programa.path("_HTML.CIN"); }
    QString paginas() const { return programa.path("_HTML"); }
    // Scratch folders of the installer (the builder's live below BORRAME).
    int carpetasTemporales() const {
        QStringList d = QDir(tmp.dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        d.removeAll("BORRAME");
        return int(d.size());
    }
};

// A package written by hand: an index text and the entries it names.
void paquete(const QString& path, const QByteArray* indice, const QList<QPair<QByteArray, QByteArray>>& paginas) {
    int err = 0;
    // Truncating lets a test write a new package over the one it used before, as the loop over bad
    // index lines does.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    // libzip reads the entries' bytes in zip_close, not when they are added, so this list has to
    // live until then.
    QList<QPair<QByteArray, QByteArray>> todas = paginas;
    // A null pointer leaves the index out altogether, which is not the same as an empty index.
    if (indice) todas.prepend({"A00000.DAT", *indice});
    for (const auto& p : todas) {
        // The final 0 tells libzip not to free the buffer, which stays owned by the byte array.
        zip_source_t* src = zip_source_buffer(za, p.second.constData(), zip_uint64_t(p.second.size()), 0);
        ASSERT_GE(zip_file_add(za, p.first.constData(), src, 0), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// Builds m's package from the folder origen, placing the guard and answering Yes to the one
// question asked. The program folder must not hold a package yet, since that would bring a second
// question. A failed assertion here ends this helper, not the test that called it.
void construir(Maquina& m, const QString& origen) {
    m.guarda();
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::Yes, "Se va a generar el paquete");
    ASSERT_TRUE(clsInstalacionCIN().booGenerarPaquete_CIN(m.cin(), origen));
}

TEST(clsInstalacionCIN, BuildsAndInstallsOncePerPackage) {
    Maquina m;
    TempFolder fuente;
    fuente.file("paginas/Kz00_C.HTML", "<html>raiz</html>");
    // A page two folders down, to check that the subfolders survive both the building and the
    // installing.
    fuente.file("paginas/uno/dos/Pagina.htm", "profunda");
    construir(m, fuente.path("paginas"));

    ASSERT_TRUE(clsInstalacionCIN().booInstalarPaquete_CIN(m.cin()));
    EXPECT_EQ(readFile(m.paginas() + "/Kz00_C.HTML"), "<html>raiz</html>");
    EXPECT_EQ(readFile(m.paginas() + "/uno/dos/Pagina.htm"), "profunda");
    const QByteArray ini = readFile(m.programa.path("_HTML.ini"));
    const QString firma = clsInstalacionCIN::strFirmaPaquete(m.cin());
    EXPECT_EQ(firma.size(), 28);
    EXPECT_TRUE(ini.contains("[CIN]")) << ini.constData();
    EXPECT_TRUE(ini.contains("HASH=" + firma.toLatin1())) << ini.constData();
    // The scratch folder has to be gone after a success.
    EXPECT_EQ(m.carpetasTemporales(), 0);

    // Same package: nothing unpacked, even with its pages gone.
    QDir(m.paginas()).removeRecursively();
    EXPECT_TRUE(clsInstalacionCIN().booInstalarPaquete_CIN(m.cin()));
    EXPECT_FALSE(QDir(m.paginas()).exists());
    EXPECT_EQ(m.carpetasTemporales(), 0);

    // A touched package installs again, and only its own pages remain.
    m.programa.file("_HTML/sobra.htm", "old");
    QFile f(m.cin());
    // Qt sets a file's time through an open file, hence the opening although nothing is written.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The bytes stay the same and the modification time alone moves, which is enough to make the
    // package count as a new one. Two minutes ahead keeps the new time clearly apart from that of
    // the build.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_TRUE(clsInstalacionCIN().booInstalarPaquete_CIN(m.cin()));
    EXPECT_FALSE(QFile::exists(m.paginas() + "/sobra.htm"));
    EXPECT_EQ(readFile(m.paginas() + "/uno/dos/Pagina.htm"), "profunda");
}

TEST(clsInstalacionCIN, IndexLines) {
    Maquina m;
    // A record is the entry, the page's name and an optional subfolder, split at '|' with the
    // blanks around them removed. The blank line is skipped, and the backslash in a\b separates
    // folders, so A00002.DAT ends up as a/b/sub.htm.
    const QByteArray indice = "A00001.DAT | raiz.htm\r\n   \r\nA00002.DAT | sub.htm | a\\b\r\n";
    paquete(m.cin(), &indice, {{"A00001.DAT", "r"}, {"A00002.DAT", "s"}});
    ASSERT_TRUE(clsInstalacionCIN().booInstalarPaquete_CIN(m.cin()));
    EXPECT_EQ(readFile(m.paginas() + "/raiz.htm"), "r");
    EXPECT_EQ(readFile(m.paginas() + "/a/b/sub.htm"), "s");
}

TEST(clsInstalacionCIN, FailuresAndTheirMessages) {
    Maquina m;
    // A page of an earlier install, which a failed one must not remove.
    m.programa.file("_HTML/vieja.htm", "old");
    // Without an index: index message, final message, old pages kept.
    paquete(m.cin(), nullptr, {{"A00001.DAT", "x"}});
    {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK, "No se encuentra el archivo de índices");
        h.answerMessage(ui::Answer::OK, "No se pudo instalar correctamente el paquete");
        EXPECT_FALSE(clsInstalacionCIN().booInstalarPaquete_CIN(m.cin()));
        // No signature may be recorded after a failure, or the next run would take the package as
        // installed.
        EXPECT_FALSE(QFile::exists(m.programa.path("_HTML.ini")));
        EXPECT_EQ(readFile(m.paginas() + "/vieja.htm"), "old");
    }
    // A record that would leave the folder of pages writes nothing outside it.
    for (const QByteArray& line : {QByteArray("A00001.DAT | x.htm | ..\\..\\fuera"), QByteArray("A00001.DAT | ..\\x.htm"),
                                  QByteArray("A00001.DAT | x.htm | /tmp")}) {
        // The three lines try to get out in different ways: parent folders in the subfolder field,
        // a parent folder in the page's name and an absolute subfolder. Each one must fail with
        // the final message alone.
        const QByteArray indice = line + "\r\n";
        paquete(m.cin(), &indice, {{"A00001.DAT", "x"}});
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK, "No se pudo instalar correctamente el paquete");
        EXPECT_FALSE(clsInstalacionCIN().booInstalarPaquete_CIN(m.cin())) << line.constData();
        EXPECT_FALSE(QFile::exists(m.programa.path("x.htm")));
        EXPECT_FALSE(QFile::exists(m.programa.path("fuera/x.htm")));
        EXPECT_FALSE(QFile::exists("/tmp/x.htm"));
    }
    // An entry that would leave the scratch folder: the unpacking refuses it.
    {
        const QByteArray indice = "A00001.DAT | x.htm\r\n";
        // The index line is a good one; it is the entry's own name in the zip that climbs out of
        // the folder.
        paquete(m.cin(), &indice, {{"../A00001.DAT", "x"}});
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // The order matters: first the box about the unpacking, then the general one.
        h.answerMessage(ui::Answer::OK, "No se pudo descomprimir el paquete");
        h.answerMessage(ui::Answer::OK, "No se pudo instalar correctamente el paquete");
        EXPECT_FALSE(clsInstalacionCIN().booInstalarPaquete_CIN(m.cin()));
        // Scratch folders lie directly in the temporary folder, so this is where "../A00001.DAT"
        // would have landed.
        EXPECT_FALSE(QFile::exists(m.tmp.path("A00001.DAT")));
        EXPECT_EQ(m.carpetasTemporales(), 0);
    }
}

TEST(clsInstalacionCIN, BuilderNeedsTheGuardAndAYes) {
    Maquina m;
    TempFolder fuente;
    fuente.file("p/a.htm", "a");
    // No package and no guard: nothing shown, nothing changed.
    clsInstalacionCIN().GestionarArchivoCIN(m.cin(), fuente.path("p"));
    EXPECT_FALSE(QFile::exists(m.cin()));

    m.guarda();
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // A No to the first question ends the build before any package is written.
    h.answerMessage(ui::Answer::No, "Se va a generar");
    EXPECT_FALSE(clsInstalacionCIN().booGenerarPaquete_CIN(m.cin(), fuente.path("p")));
    EXPECT_FALSE(QFile::exists(m.cin()));
    // With a package already there the builder asks twice. Yes and then No must leave the old
    // bytes untouched.
    m.programa.file("_HTML.CIN", "old package");
    h.answerMessage(ui::Answer::Yes, "Se va a generar");
    h.answerMessage(ui::Answer::No, "Ya existe el archivo");
    EXPECT_FALSE(clsInstalacionCIN().booGenerarPaquete_CIN(m.cin(), fuente.path("p")));
    EXPECT_EQ(readFile(m.cin()), "old package");
    // The builder's working folders must be gone after a refusal; a GenAyuda folder that does not
    // exist also gives an empty list and passes.
    EXPECT_FALSE(QDir(m.tmp.path("BORRAME/GenAyuda")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() > 0);
}

}  // namespace

namespace {

TEST(clsInstalacionCIN, TheShippedPackageHoldsBothMainPages) {
    Maquina m;
    // Works on a copy, so that the ini file and the pages are written beside the copy and not in
    // the real program folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR "/_HTML.CIN"), m.cin()));
    ASSERT_TRUE(clsInstalacionCIN().booInstalarPaquete_CIN(m.cin()));
    // Compares the installed pages with the source ones byte for byte, so editing a source page
    // without rebuilding the package makes this test fail.
    for (const char* page : {"Kz00_C.HTML", "Kz00_E.HTML"})
        EXPECT_EQ(readFile(m.paginas() + "/" + page), readFile(QStringLiteral(GQ_SOURCE_DIR "/data/help/_HTML/") + page));
}

}  // namespace

// The package lies in a program folder that may be read-only: its pages and
// the record of what was installed go to a folder of the user's, and the
// package's folder is left as it was.
TEST(clsInstalacionCIN, PagesInstalledIntoAnotherFolderKeepTheirRecordBesideThem) {
    Maquina m;
    TempFolder usuario;
    const QByteArray indice = "A00001.DAT | Kz00_C.HTML\r\n";
    paquete(m.cin(), &indice, {{"A00001.DAT", "ayuda"}});
    // The names in the package's folder before installing; the same list is expected after each
    // install.
    const QStringList antes = QDir(m.programa.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString paginas = usuario.path("trabajo/_HTML");
    const QString registro = usuario.path("trabajo/_HTML.ini");
    // The record takes the name of the pages' folder plus .ini and lies next to it, not inside. A
    // slash at the end of the folder must not change that.
    EXPECT_EQ(clsInstalacionCIN::strFicheroCompanero(m.cin(), paginas), registro);
    EXPECT_EQ(clsInstalacionCIN::strFicheroCompanero(m.cin(), paginas + "/"), registro);

    ASSERT_TRUE(clsInstalacionCIN().booInstalarPaquete_CIN(m.cin(), paginas));
    EXPECT_EQ(readFile(paginas + "/Kz00_C.HTML"), "ayuda");
    EXPECT_TRUE(readFile(registro).contains("HASH=" + clsInstalacionCIN::strFirmaPaquete(m.cin()).toLatin1()));
    EXPECT_EQ(QDir(m.programa.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);

    // Installed once: the same package leaves the pages alone; a newer one replaces them.
    testsupport::writeFile(paginas + "/Kz00_C.HTML", "editada");
    EXPECT_TRUE(clsInstalacionCIN().booInstalarPaquete_CIN(m.cin(), paginas));
    // The edited text shows whether the pages were unpacked again: it survives the same package
    // and is overwritten once the package's time has changed.
    EXPECT_EQ(readFile(paginas + "/Kz00_C.HTML"), "editada");
    QFile f(m.cin());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_TRUE(clsInstalacionCIN().booInstalarPaquete_CIN(m.cin(), paginas));
    EXPECT_EQ(readFile(paginas + "/Kz00_C.HTML"), "ayuda");
    EXPECT_EQ(QDir(m.programa.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
}

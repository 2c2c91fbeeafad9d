/*
 * Builds a small folder tree with hidden files and symbolic links, then lists, empties and deletes
 * it, and checks what remains on disk. A second folder outside the tree, reachable only through a
 * link, shows whether an operation went through that link. The later tests need no tree: they
 * join, cut and compare single files whose sizes are chosen to go past a small buffer or to sit at
 * a limit. Failures of the folder functions are expected as message boxes, with the answers queued
 * beforehand.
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

using testsupport::readFile;
using testsupport::texts;
using testsupport::writeFile;

// raiz/{a.txt, b.TXT, .oculto.txt, otro.dat, sub1/{c.txt, sub2/d.txt}, enlace -> fuera/, fenlace.txt -> a.txt}
// and fuera/guardado.txt beside it, which no listing or deletion may reach.
class Carpetas : public ::testing::Test {
protected:
    // Each file holds its own relative path as text. The paths include folders that do not exist
    // yet, so the tree depends on writeFile making them.
    void SetUp() override {
        raiz = dir.filePath("raiz");
        fuera = dir.filePath("fuera");
        for (const char* f : {"a.txt", "b.TXT", ".oculto.txt", "otro.dat", "sub1/c.txt", "sub1/sub2/d.txt"})
            writeFile(raiz + "/" + f, f);
        writeFile(fuera + "/guardado.txt", "no tocar");
        ASSERT_TRUE(QFile::link(fuera, raiz + "/enlace"));
        ASSERT_TRUE(QFile::link(raiz + "/a.txt", raiz + "/fenlace.txt"));
    }
    QTemporaryDir dir;
    QString raiz, fuera;
};


// In one folder the list is emptied first, so "previo" disappears, and it receives bare names. The
// pattern ignores case and takes b.TXT, the hidden file is left out, and a link to a file counts
// as a file. An empty pattern matches everything, here cut to two entries by the maximum, and no
// match is still a success.
TEST_F(Carpetas, ListsFilesOfOneFolderByPattern) {
    auto lista = vb::Collection::create();
    lista->Add(QStringLiteral("previo"));
    EXPECT_TRUE(BFG_FIC::booObtenerListaArchivos(raiz, "*.txt", lista, false, 0, true));
    EXPECT_EQ(texts(*lista), QStringList({"a.txt", "b.TXT", "fenlace.txt"}));
    EXPECT_TRUE(BFG_FIC::booObtenerListaArchivos(raiz, "", lista, false, 2, true));
    EXPECT_EQ(lista->Count(), 2);
    EXPECT_TRUE(BFG_FIC::booObtenerListaArchivos(raiz + "/sub1/sub2", "*.dat", lista, false, 0, true));
    EXPECT_EQ(lista->Count(), 0);
}

// With subfolders the behaviour differs: the list is not emptied, so "previo" stays, and entries
// are full paths. The deepest folder comes first, then its parents. guardado.txt does not appear,
// which shows that the linked folder was not entered.
TEST_F(Carpetas, WalksSubfoldersFirstWithoutFollowingLinks) {
    auto lista = vb::Collection::create();
    lista->Add(QStringLiteral("previo"));
    EXPECT_TRUE(BFG_FIC::booObtenerListaArchivos(raiz, "*.TXT", lista, true, 0, true));
    EXPECT_EQ(texts(*lista), QStringList({"previo", raiz + "/sub1/sub2/d.txt", raiz + "/sub1/c.txt",
                                           raiz + "/a.txt", raiz + "/b.TXT", raiz + "/fenlace.txt"}));
}

// The list is emptied first and gets the direct subfolders by name. sub2 is one level further down
// and enlace is a link, so neither appears.
TEST_F(Carpetas, ListsSubfoldersButNotLinksToFolders) {
    auto lista = vb::Collection::create();
    lista->Add(QStringLiteral("previo"));
    EXPECT_TRUE(BFG_FIC::booObtenerListaCarpetas(raiz, lista));
    EXPECT_EQ(texts(*lista), QStringList({"sub1"}));
}

TEST_F(Carpetas, AListingOfAMissingFolderIsReported) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    auto lista = vb::Collection::create();
    EXPECT_FALSE(BFG_FIC::booObtenerListaArchivos(raiz + "/falta", "*.*", lista, false, 0, true));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "Funciones generales de ficheros:Obtener lista archivos");
}

// When the folder given is itself a link, nothing behind it is touched. In the real folder the
// files go, including the link fenlace.txt, while the subfolder keeps its contents.
TEST_F(Carpetas, EmptyingKeepsSubfoldersAndNeverGoesThroughALink) {
    BFG_FIC::VaciarCarpeta(raiz + "/enlace");
    EXPECT_TRUE(QFileInfo::exists(fuera + "/guardado.txt"));

    BFG_FIC::VaciarCarpeta(raiz);
    EXPECT_FALSE(QFileInfo::exists(raiz + "/a.txt"));
    EXPECT_FALSE(QFileInfo::exists(raiz + "/fenlace.txt"));
    EXPECT_TRUE(QFileInfo::exists(raiz + "/sub1/c.txt"));
    EXPECT_TRUE(QFileInfo::exists(fuera + "/guardado.txt"));
}

// The links are removed as links and the files they point to stay. The content of guardado.txt is
// read back, so a file emptied through the link would be noticed too.
TEST_F(Carpetas, DeletesAWholeTreeButNothingALinkPointsTo) {
    // The hidden file is left out of listings, as hidden files always were.
    QFile::remove(raiz + "/.oculto.txt");
    EXPECT_TRUE(BFG_FIC::booEliminarCarpeta(raiz, true));
    EXPECT_FALSE(QFileInfo::exists(raiz));
    EXPECT_EQ(readFile(fuera + "/guardado.txt"), "no tocar");
}

TEST_F(Carpetas, ALinkGivenAsTheFolderGoesAsALink) {
    EXPECT_TRUE(BFG_FIC::booEliminarCarpeta(raiz + "/enlace", true));
    // isSymLink looks at the link itself. QFileInfo::exists would follow it and report on the
    // folder it points to.
    EXPECT_FALSE(QFileInfo(raiz + "/enlace").isSymLink());
    EXPECT_EQ(readFile(fuera + "/guardado.txt"), "no tocar");
}

// With false the folder's own files are kept, so the folder is not empty and cannot be removed. By
// then the subfolders are already gone, so a false result does not mean that nothing was changed.
TEST_F(Carpetas, AFolderThatKeepsItsFilesCannotBeDeleted) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "No se pudo borrar la carpeta '" + raiz + "'");
    EXPECT_FALSE(BFG_FIC::booEliminarCarpeta(raiz, false));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(h.messages()[0].title, "");
    EXPECT_FALSE(QFileInfo::exists(raiz + "/sub1"));  // subfolders go all the same
    EXPECT_TRUE(QFileInfo::exists(raiz + "/a.txt"));
}

TEST(BFG_FICBloques, AppendsWholeFilesAcrossBlocks) {
    QTemporaryDir dir;
    const QString destino = dir.filePath("destino");
    const QString vacio = dir.filePath("vacio");
    const QString largo = dir.filePath("largo");
    writeFile(destino, "inicio|");
    writeFile(vacio, "");
    QByteArray bytes;
    // The values repeat every 251 bytes, which does not line up with block sizes such as 4096. A
    // block lost, repeated or out of place would therefore change the contents and be seen in the
    // comparison.
    for (int i = 0; i < 12345; ++i) bytes.append(char(i % 251));
    writeFile(largo, bytes);
    // An empty source is a success and leaves the destination as it was. When the destination does
    // not exist, it is created even though there is nothing to add.
    EXPECT_TRUE(BFG_FIC::booAgregarFichero(destino, vacio));
    EXPECT_EQ(readFile(destino), "inicio|");
    EXPECT_TRUE(BFG_FIC::booAgregarFichero(destino, largo));
    EXPECT_EQ(readFile(destino), "inicio|" + bytes);
    EXPECT_TRUE(BFG_FIC::booAgregarFichero(dir.filePath("nuevo"), vacio));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("nuevo")));

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(BFG_FIC::booAgregarFichero(destino, dir.filePath("falta")));
    EXPECT_EQ(h.messages().at(0).title, "booAgregarFichero");
}

TEST(BFG_FICBloques, CutsTheLeadingBlock) {
    QTemporaryDir dir;
    const QString origen = dir.filePath("origen");
    const QString destino = dir.filePath("destino");
    writeFile(origen, "abcdefgh");
    struct Caso {
        qint32 longitud;
        const char* bloque;
        const char* resto;
    };
    // The source has eight bytes. Asking for 3 splits it and asking for 8 takes it whole, but
    // asking for 20 cuts nothing: the block is empty and the destination gets the full file, the
    // same as for 0. The source is written once before the loop, so the later cases also show that
    // it is not changed.
    for (const Caso& c : {Caso{3, "abc", "defgh"}, Caso{8, "abcdefgh", ""}, Caso{20, "", "abcdefgh"},
                          Caso{0, "", "abcdefgh"}}) {
        SCOPED_TRACE(c.longitud);
        // The old text must be replaced even when nothing is cut.
        QString bloque = "anterior";
        EXPECT_TRUE(BFG_FIC::booExtraerCadenaFichero(origen, destino, c.longitud, bloque));
        EXPECT_EQ(bloque, c.bloque);
        EXPECT_EQ(readFile(destino), c.resto);
    }
}

TEST(BFG_FICBloques, ComparesFilesByteByByte) {
    QTemporaryDir dir;
    // Files a and c have the same size and differ in the last byte, at index 10000. A comparison
    // that stops early or forgets a final partial block would call them equal.
    QByteArray bytes(10001, 'x');
    writeFile(dir.filePath("a"), bytes);
    writeFile(dir.filePath("b"), bytes);
    bytes[10000] = 'y';
    writeFile(dir.filePath("c"), bytes);
    writeFile(dir.filePath("corto"), "x");
    writeFile(dir.filePath("v1"), "");
    writeFile(dir.filePath("v2"), "");
    // The return value is false both for different files and for a missing one, so only the
    // verdict text separates the two. The detail must come back empty when the files are equal,
    // and for that reason it starts with an old text.
    struct Caso {
        const char* primero;
        const char* segundo;
        bool iguales;
        const char* veredicto;
        QString detalle;
    };
    const Caso casos[] = {
        {"v1", "v2", true, "Iguales", ""},
        {"a", "b", true, "Iguales", ""},
        {"a", "c", false, "Diferentes", "Contenido diferente"},
        {"a", "corto", false, "Diferentes", "Tamaño diferente"},
        {"falta", "a", false, "Error", "No se encuentra " + dir.filePath("falta")},
        {"a", "falta", false, "Error", "No se encuentra " + dir.filePath("falta")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.primero) + " " + c.segundo);
        QString veredicto, detalle = "anterior";
        EXPECT_EQ(BFG_FIC::booCompararFicheros(dir.filePath(c.primero), dir.filePath(c.segundo), veredicto, detalle),
                  c.iguales);
        EXPECT_EQ(veredicto, c.veredicto);
        EXPECT_EQ(detalle, c.detalle);
    }
}

}  // namespace

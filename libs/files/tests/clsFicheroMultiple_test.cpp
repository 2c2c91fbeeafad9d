/*
 * Checks a container that packs several files into one, together with the functions that compose
 * and split the text record in front of each packed file. An entry is a nine-digit length, a
 * blank, the record with size, name and description in braces, a line end, and then the bytes of
 * the file. The tests create a container or write its bytes by hand, open it, read the index of
 * entries and extract them, comparing files byte for byte. Each test works in its own temporary
 * folder or, for the record functions, in memory, and boxes are answered from a script queued
 * beforehand.
 */
#include "libs/files/B_FICHEROS_ESPECIALES.h"
#include "libs/files/clsFicheroMultiple.h"
#include "filas.h"

#include "platform/ui/scriptedhandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::texts;
using testsupport::writeFile;

namespace {

// A private folder; boxes are recorded.
struct Carpeta : testsupport::TempFolder {
    // Must come before s, which refers to it for as long as it lives.
    ui::ScriptedHandler h;
    ui::ScopedHandler s{h};
};

// Since 7 is odd, the pattern runs through the 256 byte values before it repeats. The data
// therefore contains zeros, line ends and braces (byte 1 is already 10, a line feed), which
// extraction must copy without interpreting them.
QByteArray bytesDe(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char((i * 7 + 3) % 256);
    return b;
}

TEST(B_FICHEROS_ESPECIALES, ComposeAndSplit) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    vb::Collection items;
    for (const char* i : {" 5 ", "a.txt", "  Nota  "}) items.Add(QString(i));
    EXPECT_EQ(B_FICHEROS_ESPECIALES::strComponerRegistroEspecial(items), "{5},{a.txt},{Nota}");
    EXPECT_EQ(B_FICHEROS_ESPECIALES::strComponerRegistroEspecial(vb::Collection()), "");

    // An item runs from an opening brace to the next closing one and is then trimmed. A second
    // opening brace inside it is kept as text, what lies between items is dropped, and an item
    // that is never closed is lost without making the call fail.
    struct Caso {
        const char* registro;
        QStringList items;
    } casos[] = {
        {"{5},{a.txt},{Nota}\r\n", {"5", "a.txt", "Nota"}},
        {"{1},{n},{con } dentro}", {"1", "n", "con"}},
        {"x{ a {b }y,z{c}", {"a {b", "c"}},
        {"{1},{abierto", {"1"}},
        {"", {}},
    };
    for (const Caso& c : casos) {
        vb::Collection partes;
        // An item from before the call, to show that splitting empties the collection first.
        partes.Add(QString("previo"));
        EXPECT_TRUE(B_FICHEROS_ESPECIALES::booDescomponerRegistroEspecial(c.registro, partes));
        EXPECT_EQ(texts(partes), c.items) << c.registro;
    }
}

TEST(clsFicheroMultiple, TheWorkedExampleByteForByte) {
    Carpeta c;
    clsFicheroMultiple m;
    ASSERT_TRUE(m.booCrear(c.path("caja.mul")));
    EXPECT_EQ(m.lngItemNumero(), 0);
    ASSERT_TRUE(m.booAgregarFichero(c.file("a.txt", "hola!"), "Nota"));
    // The length counts the record and its line end: 18 characters plus 2 is 20. With the 10
    // characters of length and blank, the body starts after 30 bytes, which is position 31
    // counting from 1.
    EXPECT_EQ(readFile(c.path("caja.mul")), QByteArray("000000020 {5},{a.txt},{Nota}\r\nhola!"));
    EXPECT_EQ(m.lngItemNumero(), 1);
    EXPECT_EQ(m.strItemNombre(1), "a.txt");
    EXPECT_EQ(m.strItemDescripcion(1), "Nota");
    EXPECT_EQ(m.lngItemTamano(1), 5);
    EXPECT_EQ(m.lngItemPosicion(1), 31);
    // A number outside the index gives an empty name or a size of 0, without a box.
    EXPECT_EQ(m.strItemNombre(2), "");
    EXPECT_EQ(m.lngItemTamano(0), 0);
    EXPECT_TRUE(c.h.messages().empty());
}

TEST(clsFicheroMultiple, EntriesOfZeroBytesAndOfWholeBlocks) {
    Carpeta c;
    clsFicheroMultiple m;
    ASSERT_TRUE(m.booCrear(c.path("caja.mul")));
    const QByteArray diezMil = bytesDe(10000);
    const QByteArray impar = bytesDe(12345);
    ASSERT_TRUE(m.booAgregarFichero(c.file("vacio.bin", ""), ""));
    ASSERT_TRUE(m.booAgregarFichero(c.file("diez.bin", diezMil), "diez mil"));
    ASSERT_TRUE(m.booAgregarFichero(c.file("impar.bin", impar), " con blancos "));
    // The first entry takes 10 + 20 + 0 = 30 bytes, so the two zeros at the end already belong to
    // the length of the second.
    EXPECT_EQ(readFile(c.path("caja.mul")).left(32), QByteArray("000000020 {0},{vacio.bin},{}\r\n00"));
    EXPECT_EQ(m.lngItemTamano(1), 0);
    // The second entry starts at 31; 10 for its length and blank and 31 for its record put the
    // body at 72.
    EXPECT_EQ(m.lngItemPosicion(2), 31 + 10 + QByteArray("{10000},{diez.bin},{diez mil}\r\n").size());
    EXPECT_EQ(m.strItemDescripcion(3), "con blancos");

    // Reopened from the file alone, the index is the same.
    clsFicheroMultiple otro;
    ASSERT_TRUE(otro.booAbrir(c.path("caja.mul")));
    EXPECT_EQ(otro.lngItemNumero(), 3);
    EXPECT_EQ(otro.lngItemPosicion(3), m.lngItemPosicion(3));

    QDir(c.dir.path()).mkdir("fuera");
    QString destino = " " + c.path("fuera") + " ";
    // Item 0 extracts the whole container, and the new name is ignored because it could not serve
    // for several files. The folder comes back trimmed to the caller.
    ASSERT_TRUE(otro.booExtraerFichero(0, destino, "ignorado.bin"));
    EXPECT_EQ(destino, c.path("fuera"));
    EXPECT_EQ(readFile(c.path("fuera/vacio.bin")), QByteArray());
    // An entry of zero bytes must still create its file.
    EXPECT_TRUE(QFile::exists(c.path("fuera/vacio.bin")));
    EXPECT_EQ(readFile(c.path("fuera/diez.bin")), diezMil);
    EXPECT_EQ(readFile(c.path("fuera/impar.bin")), impar);
    EXPECT_FALSE(QFile::exists(c.path("fuera/ignorado.bin")));

    ASSERT_TRUE(otro.booExtraerFichero(2, destino, "nuevo.bin"));
    EXPECT_EQ(readFile(c.path("fuera/nuevo.bin")), diezMil);

    // No folder: next to the container, and the caller learns which folder.
    QString ninguna;
    ASSERT_TRUE(otro.booExtraerFichero(3, ninguna));
    EXPECT_EQ(QDir::cleanPath(ninguna), QDir::cleanPath(c.dir.path()));
    EXPECT_EQ(readFile(c.path("impar.bin")), impar);
    EXPECT_TRUE(c.h.messages().empty());

    c.h.answerMessage(ui::Answer::OK, "El subíndice está fuera del intervalo");
    EXPECT_FALSE(otro.booExtraerFichero(4, destino));
}

TEST(clsFicheroMultiple, NamesFromAFullPathAndBracesInTheDescription) {
    Carpeta c;
    clsFicheroMultiple m;
    ASSERT_TRUE(m.booCrear(c.path("caja.mul")));
    const QString origen = c.file("informe.txt", "abc");
    ASSERT_TRUE(m.booAgregarFichero("  " + origen + "  ", "  mi } nota  "));
    EXPECT_EQ(m.strItemNombre(1), "informe.txt");
    // The record is split at the first closing brace, so the rest of the description is lost. Size
    // and name stand before it and are not affected.
    EXPECT_EQ(m.strItemDescripcion(1), "mi");
    EXPECT_EQ(m.lngItemTamano(1), 3);
}

TEST(clsFicheroMultiple, ShortAndDamagedContainers) {
    Carpeta c;
    clsFicheroMultiple m;
    const QByteArray entrada = "000000020 {5},{a.txt},{Nota}\r\nhola!";

    // Twelve bytes are too few to be tried as an entry, while thirteen are read and fail with a
    // box. In both cases no container stays open, as the empty name shows.
    writeFile(c.path("doce.mul"), entrada.left(12));
    EXPECT_FALSE(m.booAbrir(c.path("doce.mul")));
    EXPECT_TRUE(c.h.messages().empty());  // refused for its length, without a box
    EXPECT_EQ(m.strNombre(), "");

    writeFile(c.path("trece.mul"), entrada.left(13));
    c.h.setLenient();
    EXPECT_FALSE(m.booAbrir(c.path("trece.mul")));  // read entry by entry: the entry is cut short
    ASSERT_FALSE(c.h.messages().empty());
    EXPECT_EQ(c.h.messages().front().title, "Cargar");
    EXPECT_EQ(m.strNombre(), "");

    // A body that runs past the end of the file is not taken as an entry.
    c.h.clear();
    // The record announces 5 bytes and only 4 remain.
    writeFile(c.path("corto.mul"), entrada.left(entrada.size() - 1));
    EXPECT_FALSE(m.booAbrir(c.path("corto.mul")));
    EXPECT_FALSE(c.h.messages().empty());

    // A length field that is not a number reads as 0: no record to split.
    c.h.clear();
    writeFile(c.path("letras.mul"), "abcdefghi {5},{a.txt},{Nota}\r\nhola!");
    EXPECT_FALSE(m.booAbrir(c.path("letras.mul")));
    EXPECT_FALSE(c.h.messages().empty());

    c.h.clear();
    writeFile(c.path("grande.mul"), "999999999 {5},{a.txt},{Nota}\r\nhola!");
    EXPECT_FALSE(m.booAbrir(c.path("grande.mul")));

    // A file of zero bytes is a valid container with no entries, unlike one of twelve bytes.
    writeFile(c.path("vacio.mul"), "");
    c.h.setLenient(false);
    c.h.clear();
    EXPECT_TRUE(m.booAbrir(c.path("vacio.mul")));
    EXPECT_EQ(m.lngItemNumero(), 0);
    m.Cerrar();
    EXPECT_EQ(m.strNombre(), "");
}

// A container from elsewhere decides nothing about where its files land:
// only the last part of each stored name is used.
TEST(clsFicheroMultiple, ExtractionStaysInsideTheFolder) {
    Carpeta c;
    QDir(c.dir.path()).mkpath("destino");
    // Both kinds of slash separate the parts of a name. Names whose last part is blank, a dot, two
    // dots or nothing leave no file to write and are refused.
    struct Caso {
        const char* nombre;
        const char* esperado;  // inside "destino"; empty when refused
    } casos[] = {
        {"../../fuera.txt", "fuera.txt"},
        {"/etc/passwd2", "passwd2"},
        {"..\\..\\win.txt", "win.txt"},
        {"sub/dir/x.txt", "x.txt"},
        {"..", ""},
        {".", ""},
        {"   ", ""},
        {"a/", ""},
    };
    for (const Caso& k : casos) {
        const QByteArray registro = QByteArray("{2},{") + k.nombre + "},{}";
        // The 2 added is the line end. For the name .. the record has 11 characters, so the length
        // reads 000000013.
        const QByteArray contenido = QByteArray::number(registro.size() + 2).rightJustified(9, '0') + ' ' +
                                     registro + "\r\nok";
        writeFile(c.path("ajeno.mul"), contenido);
        clsFicheroMultiple m;
        c.h.clear();
        // A name that cannot be used does not stop the container from opening; it is refused only
        // on extraction.
        ASSERT_TRUE(m.booAbrir(c.path("ajeno.mul"))) << k.nombre;
        QString destino = c.path("destino");
        if (QByteArray(k.esperado).isEmpty()) {
            c.h.answerMessage(ui::Answer::OK, "Nombre o número de archivo incorrecto");
            EXPECT_FALSE(m.booExtraerFichero(1, destino)) << k.nombre;
        } else {
            EXPECT_TRUE(m.booExtraerFichero(1, destino)) << k.nombre;
            EXPECT_EQ(readFile(c.path(QString("destino/") + k.esperado)), "ok") << k.nombre;
        }
        EXPECT_EQ(QDir(c.dir.path()).entryList(QDir::Files).size(), 1) << k.nombre;  // only ajeno.mul
    }
    // The new name of a single item is held to the same rule.
    clsFicheroMultiple m;
    // The container still holds the last case, the name a/, which was refused above. It works now
    // because the new name takes the place of the stored one.
    ASSERT_TRUE(m.booAbrir(c.path("ajeno.mul")));
    QString destino = c.path("destino");
    EXPECT_TRUE(m.booExtraerFichero(1, destino, "../renombrado.txt"));
    EXPECT_EQ(readFile(c.path("destino/renombrado.txt")), "ok");
}

TEST(clsFicheroMultiple, FailedAddsWriteNothing) {
    Carpeta c;
    clsFicheroMultiple m;
    // The source file exists, so the first failure can only come from having no container open.
    c.file("a.txt", "abc");
    c.h.answerMessage(ui::Answer::OK, "Nombre o número de archivo incorrecto");
    EXPECT_FALSE(m.booAgregarFichero(c.path("a.txt"), ""));  // no container open
    EXPECT_EQ(c.h.messages().back().title, "Agregar Archivo: '" + c.path("a.txt") + "'.");

    ASSERT_TRUE(m.booCrear(c.path("caja.mul")));
    ASSERT_TRUE(m.booAgregarFichero(c.path("a.txt"), "uno"));
    // Taken after a good entry, so that a header written before the missing source is noticed
    // would show up as a difference.
    const QByteArray antes = readFile(c.path("caja.mul"));
    c.h.answerMessage(ui::Answer::OK, "No se encontró el archivo");
    EXPECT_FALSE(m.booAgregarFichero(c.path("no-existe.txt"), "dos"));
    EXPECT_EQ(readFile(c.path("caja.mul")), antes);
    EXPECT_EQ(m.lngItemNumero(), 1);
}

// An entry named as the container itself, extracted beside it, would open the
// container for writing while reading it and leave it empty.
TEST(clsFicheroMultiple, ExtractionNeverWritesOverTheContainer) {
    Carpeta c;
    // The length is 32 characters of record plus 2 of line end.
    const QByteArray contenido = "000000034 {9},{caja.mul},{el mismo nombre}\r\ncontenido";
    writeFile(c.path("caja.mul"), contenido);
    // A second name for the same file, to show that comparing names is not enough to recognise the
    // container.
    QFile::link(c.path("caja.mul"), c.path("enlace.mul"));
    struct Caso {
        qint32 item;
        const char* nuevoNombre;
    } casos[] = {{1, ""}, {0, ""}, {1, "enlace.mul"}};
    for (const Caso& k : casos) {
        clsFicheroMultiple m;
        ASSERT_TRUE(m.booAbrir(c.path("caja.mul")));
        c.h.clear();
        c.h.answerMessage(ui::Answer::OK, "Permiso denegado");
        // Left empty so that the extraction goes to the container's own folder. An empty new name
        // in the cases means the stored one, caja.mul.
        QString destino;
        EXPECT_FALSE(m.booExtraerFichero(k.item, destino, k.nuevoNombre)) << k.item << k.nuevoNombre;
        EXPECT_EQ(c.h.messages().size(), 1u);
        EXPECT_EQ(readFile(c.path("caja.mul")), contenido);
    }
}

}  // namespace

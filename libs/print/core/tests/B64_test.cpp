/*
 * Checks the Base64 coder on strings and on files: known results, line breaks, round trips and the
 * handling of bad input. A clsB64 starts with the system alphabet; booInicializarModoStandard or
 * booInicializarModoPersonalizado has to run first where a test expects standard text. Failures
 * come back as False, and some also leave an entry in colErrores, which stays there until a later
 * success clears it.
 */
#include "libs/print/core/clsB64.h"
#include "platform/testmain/testsupport.h"

#include <QRandomGenerator>

using testsupport::readFile;
using testsupport::TempFolder;

TEST(B64, EjemplosDeLaNormaConElAlfabetoEstandar) {
    // The lengths 1 to 6 cover each remainder of three bytes twice: one byte over ends in "==",
    // two end in "=" and a full group has no padding.
    const struct {
        const char* texto;
        const char* b64;
    } casos[] = {{"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    clsB64 b;
    ASSERT_TRUE(b.booInicializarModoStandard());
    for (const auto& c : casos) {
        QString codificado;
        ASSERT_TRUE(b.booCodificarCadena(c.texto, codificado, false));
        EXPECT_EQ(codificado, c.b64);
        QString decodificado;
        ASSERT_TRUE(b.booDecodificarCadena(codificado, decodificado));
        EXPECT_EQ(decodificado, c.texto);
    }
    // The text starts as "x" to show that a refused empty string also clears the output.
    QString vacio = "x";
    EXPECT_FALSE(b.booCodificarCadena("", vacio, false));
    EXPECT_EQ(vacio, "");
}

TEST(B64, SaltosDeLinea) {
    // 57 bytes give exactly one line of 76 characters. 58 give 80 characters plus one CRLF, 82 in
    // all, and 114 give two full lines, 152 + 2 = 154, with no break after the last.
    const struct {
        int bytes;
        int largo;
        int saltos;
    } casos[] = {{57, 76, 0}, {58, 82, 1}, {114, 154, 1}};
    clsB64 b;
    for (const auto& c : casos) {
        QString codificado;
        ASSERT_TRUE(b.booCodificarCadena(QString(c.bytes, u'a'), codificado, true));
        EXPECT_EQ(codificado.size(), c.largo) << c.bytes;
        EXPECT_EQ(codificado.count("\r\n"), c.saltos) << c.bytes;
        EXPECT_FALSE(codificado.endsWith("\r\n"));
    }
}

TEST(B64, FicherosDeIdaYVueltaEnElAlfabetoDelSistema) {
    TempFolder tmp;
    // The sizes lie around multiples of 3000 and cover all remainders of three. Size 0 must
    // succeed for a file, although an empty string is refused.
    for (const int tamano : {0, 1, 2999, 3000, 3001, 3002, 5999, 6000, 8999, 1 << 20}) {
        QByteArray bytes(tamano, Qt::Uninitialized);
        // The bytes are random, so they differ from run to run; this loop also fills the array,
        // which was created uninitialized.
        for (int i = 0; i < tamano; ++i) bytes[i] = char(QRandomGenerator::global()->bounded(256));
        const QString origen = tmp.file("origen.bin", bytes);
        clsB64 b;
        ASSERT_TRUE(b.booCodificarFichero(origen, tmp.path("b64.txt"), true)) << tamano;
        const QByteArray texto = readFile(tmp.path("b64.txt"));
        // Splitting at the line feed leaves the carriage return on the line, hence 77 for a line
        // of 76 characters.
        for (const QByteArray& linea : texto.split('\n'))
            EXPECT_LE(linea.size(), 77) << tamano;
        EXPECT_FALSE(texto.endsWith("\r\n"));
        for (const char c : texto)
            if (c != '\r' && c != '\n' && c != '=') {
                ASSERT_TRUE(clsB64::kAlfabetoSistema.contains(c)) << tamano;
            }
        ASSERT_TRUE(b.booDecodificarFichero(tmp.path("b64.txt"), tmp.path("vuelta.bin"))) << tamano;
        EXPECT_EQ(readFile(tmp.path("vuelta.bin")), bytes) << tamano;
    }
    // Lines of 76 characters exactly, but the last.
    QByteArray muchos(4000, 'x');
    clsB64 b;
    ASSERT_TRUE(b.booCodificarFichero(tmp.file("x.bin", muchos), tmp.path("x.txt"), true));
    // 4000 bytes make 70 full lines of 57 bytes and a last one of 10, which the loop skips.
    const QList<QByteArray> lineas = readFile(tmp.path("x.txt")).split('\n');
    for (int i = 0; i + 1 < lineas.size(); ++i) EXPECT_EQ(lineas[i].size(), 77);
}

TEST(B64, OrigenQueFaltaYAlfabetosPropios) {
    TempFolder tmp;
    // The target already exists with old content, to show that a failed coding removes it, so that
    // nobody takes the old file for the new result.
    const QString destino = tmp.file("destino.txt", "viejo");
    clsB64 b;
    EXPECT_FALSE(b.booCodificarFichero(tmp.path("falta.bin"), destino, true));
    EXPECT_FALSE(QFile::exists(destino));
    EXPECT_EQ(testsupport::texts(b.colErrores()),
              QStringList{"booCodificarFichero: No se encuentra: " + tmp.path("falta.bin")});

    const QByteArray alfabeto = clsB64::kAlfabetoEstandar;
    // 63 characters are one short of an alphabet. The call is refused, its error is added to the
    // one from the missing file, and the alphabet in use does not change.
    EXPECT_FALSE(b.booInicializarModoPersonalizado(QString::fromLatin1(alfabeto.left(63))));
    EXPECT_EQ(b.colErrores()->Count(), 2);
    QString codificado;
    ASSERT_TRUE(b.booCodificarCadena("foobar", codificado, false));
    EXPECT_NE(codificado, "Zm9vYmFy");  // the system alphabet stays

    // Blanks around the 64 characters are trimmed before the length counts, and the success
    // empties the error list.
    EXPECT_TRUE(b.booInicializarModoPersonalizado("  " + QString::fromLatin1(alfabeto) + " "));
    EXPECT_EQ(b.colErrores()->Count(), 0);
    ASSERT_TRUE(b.booCodificarCadena("foobar", codificado, false));
    EXPECT_EQ(codificado, "Zm9vYmFy");
}

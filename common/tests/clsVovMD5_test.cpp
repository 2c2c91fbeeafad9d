// The keyed file mark: its 35 bytes, checks with the right and a wrong key,
// tampering, the temporary copy, keys of every length, failures.
#include "common/clsVovMD5.h"

#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Keeps the test files in a temporary directory that QTemporaryDir removes together with the
// fixture.
class clsVovMD5Test : public ::testing::Test {
protected:
    // Writes the bytes under the given name and returns the full path. Tests that need an unmarked
    // copy pass another name, so the marked file stays as it is.
    QString fichero(const QByteArray& contenido, const QString& nombre = "doc.vov") {
        const QString ruta = dir.filePath(nombre);
        writeFile(ruta, contenido);
        return ruta;
    }
    QTemporaryDir dir;
    // 25 bytes repeated 9 times make 225, so a file marked once has 225 + 35 = 260 bytes.
    const QByteArray contenido = QByteArray("Contenido del documento\r\n").repeated(9);
};

TEST_F(clsVovMD5Test, MarksInPlaceAndChecks) {
    clsVovMD5 vov;
    vov.booUtilizarTemporal(false);
    const QString ruta = fichero(contenido);
    ASSERT_TRUE(vov.booCodificarFichero(ruta));
    EXPECT_EQ(vov.strFicheroCodificado(), ruta);
    const QByteArray marcado = readFile(ruta);
    ASSERT_EQ(marcado.size(), contenido.size() + 35);
    EXPECT_EQ(marcado.left(contenido.size()), contenido);
    // The mark is Z, 32 upper-case hexadecimal digits and a line end: 1 + 32 + 2 = 35 bytes.
    // mid(1, 32) takes the digits alone.
    const QByteArray marca = marcado.right(35);
    EXPECT_TRUE(QRegularExpression("^Z[0-9A-F]{32}\r\n$").match(QString::fromLatin1(marca)).hasMatch());
    EXPECT_EQ(marca.mid(1, 32), vov.strMD5().toLatin1());

    // The digest is clsMD5's keyed file digest with the system's key.
    clsMD5 md5;
    // The digest covers the content without its mark, so it is compared with that of a separate,
    // unmarked copy.
    EXPECT_EQ(vov.strMD5(), md5.DigestFileToHexStr(fichero(contenido, "copia"), 0, clsVovMD5::strClaveSistema()));

    clsVovMD5 otro;
    EXPECT_TRUE(otro.booDecodificarFichero(ruta));
    EXPECT_EQ(otro.intError(), 0);
    EXPECT_EQ(otro.strMarcaFichero(), vov.strMD5());

    // A second mark covers the first.
    ASSERT_TRUE(vov.booCodificarFichero(ruta));
    // The second digest is taken over the 260 bytes of content and first mark together, and the
    // file grows to 295.
    EXPECT_EQ(readFile(ruta).size(), contenido.size() + 70);
    EXPECT_TRUE(otro.booDecodificarFichero(ruta));
}

TEST_F(clsVovMD5Test, ChangesAndWrongKeysAreReported) {
    clsVovMD5 vov;
    vov.booUtilizarTemporal(false);
    const QString ruta = fichero(contenido);
    ASSERT_TRUE(vov.booCodificarFichero(ruta));
    const QByteArray marcado = readFile(ruta);

    struct Caso { const char* que; QByteArray bytes; };
    QByteArray cambiado = marcado;
    // Flips the lowest bit, which turns the d of "del" into an e. Length and mark stay as they
    // were.
    cambiado[10] = char(cambiado[10] ^ 1);
    QByteArray minusculas = marcado;
    // Covers only the 32 digits, positions 226 to 257 of 260, and leaves the Z and the line end
    // alone. The check compares digits by case, so this is enough to fail it.
    for (int i = marcado.size() - 34; i < marcado.size() - 2; ++i) minusculas[i] = char(QChar(minusculas[i]).toLower().toLatin1());
    for (const Caso& caso : {Caso{"a changed byte", cambiado}, Caso{"lower-case digits", minusculas},
                             Caso{"no mark", contenido}}) {
        writeFile(ruta, caso.bytes);
        EXPECT_FALSE(vov.booDecodificarFichero(ruta)) << caso.que;
        // Changed content, an altered mark and a missing one share the same code, so a caller
        // cannot tell them apart.
        EXPECT_EQ(vov.intError(), -2) << caso.que;
        EXPECT_TRUE(vov.booClaveIncorrecta());
        EXPECT_EQ(vov.strError(), "La clave del fichero no coincide con su contenido.");
    }
    // Puts the correctly marked bytes back, so that the next refusal is due to the key alone.
    writeFile(ruta, marcado);
    clsVovMD5 otraClave;
    otraClave.strClave("OTRA CLAVE");
    EXPECT_FALSE(otraClave.booDecodificarFichero(ruta));
    EXPECT_EQ(otraClave.intError(), -2);

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "no coincide");
    otraClave.MsgBoxError();
    EXPECT_EQ(h.messages().at(0).title, "MD5");
    // A successful check clears the error left by the failed ones, which is why the call after it
    // shows no box.
    EXPECT_TRUE(vov.booDecodificarFichero(ruta));
    vov.MsgBoxError();  // no error: no box
}

TEST_F(clsVovMD5Test, KeysOfEveryLength) {
    const QString ruta = fichero(contenido);
    clsVovMD5 sinClave;
    sinClave.booUtilizarTemporal(false);
    sinClave.strClave("");
    ASSERT_TRUE(sinClave.booCodificarFichero(ruta));
    clsMD5 md5;
    EXPECT_EQ(sinClave.strMD5(), md5.DigestFileToHexStr(fichero(contenido, "c"), 0));
    EXPECT_FALSE(clsVovMD5().booDecodificarFichero(ruta));
    EXPECT_TRUE(sinClave.booDecodificarFichero(ruta));

    // Shorter keys count as filled with blanks up to 64 characters, so 60 letters plus 4 blanks
    // equal the 60 letters alone. Both objects mark temporary copies, so ruta keeps the same bytes
    // for both digests.
    clsVovMD5 exacta, rellena;
    exacta.strClave(QString(60, 'Q') + "    ");
    rellena.strClave(QString(60, 'Q'));
    EXPECT_TRUE(exacta.booCodificarFichero(ruta));
    EXPECT_TRUE(rellena.booCodificarFichero(ruta));
    EXPECT_EQ(exacta.strMD5(), rellena.strMD5());

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    exacta.strClave(QString(65, 'X'));  // refused: the earlier key stays
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, "La longitud de la clave no puede ser superior a 64 caracteres.");
    EXPECT_EQ(h.messages()[0].title, "VOV");
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Information);
    EXPECT_TRUE(exacta.booCodificarFichero(ruta));
    EXPECT_EQ(exacta.strMD5(), rellena.strMD5());
}

TEST_F(clsVovMD5Test, TemporaryCopyLeavesTheFileAlone) {
    clsVovMD5 vov;
    const QString ruta = fichero(contenido);
    ASSERT_TRUE(vov.booCodificarFichero(ruta));
    // Working on a temporary copy is the default. The mark goes into the copy, whose path
    // strFicheroCodificado returns.
    EXPECT_EQ(readFile(ruta), contenido);
    const QString copia = vov.strFicheroCodificado();
    ASSERT_NE(copia, ruta);
    EXPECT_EQ(readFile(copia).left(contenido.size()), contenido);
    EXPECT_TRUE(vov.booDecodificarFichero(copia));
    vov.DestruirFicheroTemporal();
    EXPECT_FALSE(QFile::exists(copia));
    // Only the file goes. The object still remembers its path, so a path that is not empty does
    // not prove that the copy exists.
    EXPECT_EQ(vov.strFicheroCodificado(), copia);

    // Without the temporary copy nothing is deleted, not even the caller's file.
    vov.booUtilizarTemporal(false);
    ASSERT_TRUE(vov.booCodificarFichero(ruta));
    vov.DestruirFicheroTemporal();
    EXPECT_TRUE(QFile::exists(ruta));
}

TEST_F(clsVovMD5Test, FilesThatCannotBeRead) {
    clsVovMD5 vov;
    const QString temporal = QString::fromLocal8Bit(qgetenv("GQ130_TEMP_DIR"));
    // Counted beforehand, so that a temporary file left by the failed call would show as a
    // difference.
    const auto antes = QDir(temporal).entryList(QDir::Files).size();
    EXPECT_FALSE(vov.booCodificarFichero(dir.filePath("no-existe.vov")));
    // Failures to read give positive codes, apart from the -2 of a mark that does not match.
    EXPECT_GT(vov.intError(), 0);
    EXPECT_FALSE(vov.strError().isEmpty());
    EXPECT_TRUE(vov.strFicheroCodificado().isEmpty());
    EXPECT_EQ(QDir(temporal).entryList(QDir::Files).size(), antes);

    // With 5 bytes the file is too short to hold a 35-byte mark, which counts as a read failure
    // and not as a mismatch.
    EXPECT_FALSE(vov.booDecodificarFichero(fichero("corto", "corto.vov")));
    EXPECT_GT(vov.intError(), 0);
    EXPECT_FALSE(vov.strError().isEmpty());
}

}  // namespace

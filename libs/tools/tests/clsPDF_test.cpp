/*
 * Turns a text into PDF417 bitmaps with clsPDF and reads them back with zxing-cpp, so that the
 * whole path is checked by an independent reader. The source gets a control record in front, is
 * compressed and is split into blocks, one bitmap each; the helpers here decode the blocks, join
 * them in sequence, expand the result and strip the record. Other tests look at the control record
 * alone: its layout, and the error codes given when the text no longer agrees with it. Each test
 * has its own temporary and Windows folders, so leftover files and the log can be checked.
 */
#include "libs/tools/clsPDF.h"
#include "libs/tools/clsCompresorPkware.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QImage>

#include <ZXing/ReadBarcode.h>

#include <map>

using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

// A private temporary and Windows folder for one test.
struct Folders {
    // The folders come before the variables that use their paths, because members are initialised
    // in this order.
    TempFolder tmp, win;
    ScopedEnv t{"GQ130_TEMP_DIR", tmp.dir.path()};
    ScopedEnv w{"GQ130_WINDOWS_DIR", win.dir.path()};
    QStringList temporaries() const { return QDir(tmp.dir.path()).entryList(QDir::Files); }
};

// Makes lineas lines that differ in their amount, 0, 7919, 15838 and so on, so the text is not one
// line repeated.
QByteArray declaracion(int lineas) {
    QByteArray t;
    for (int i = 0; i < lineas; ++i)
        t += "<T13001000> 12345678Z GARCIA LOPEZ JUAN 2015 1T " + QByteArray::number(i * 7919) + " EUR\r\n";
    return t;
}

// The bytes of one block and its place in the sequence, read by zxing-cpp.
std::pair<int, QByteArray> leer(const QString& bmp) {
    const QImage img = QImage(bmp).convertToFormat(QImage::Format_Grayscale8);
    // Three times larger gives the reader more pixels per bar. The default scaling of QImage
    // repeats pixels without smoothing, so the edges stay sharp.
    const QImage big = img.scaled(img.width() * 3, img.height() * 3);
    // The view does not own the pixels, so big has to outlive the reading. The row length is
    // passed because QImage pads its rows to 4 bytes.
    ZXing::ImageView view(big.constBits(), big.width(), big.height(), ZXing::ImageFormat::Lum,
                          int(big.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setTryHarder(true);
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    return {r.sequenceIndex(), QByteArray(reinterpret_cast<const char*>(r.bytes().data()), int(r.bytes().size()))};
}

// Decodes the blocks, joins them in sequence order, expands and strips the
// record: the text that a reader of the printed form gets back.
QByteArray leerDocumento(const clsPDF& pdf, const TempFolder& dir, QString* codigo) {
    // The map sorts by place in the sequence, so the parts are joined in the right order whatever
    // order they were read in.
    std::map<int, QByteArray> partes;
    for (qint16 n = 1; n <= pdf.intNum_Bloques(); ++n) {
        const auto [indice, bytes] = leer(pdf.strNF_Bloque(n).toString());
        EXPECT_FALSE(bytes.isEmpty()) << n;
        // A single block is not part of a sequence and has no place of its own, so it goes under
        // 0.
        partes[pdf.intNum_Bloques() > 1 ? indice : 0] = bytes;
    }
    QByteArray comprimido;
    for (const auto& [i, b] : partes) comprimido += b;
    const QString pk = dir.file("leido.pk", comprimido);
    EXPECT_TRUE(clsCompresorPkware().bPKWExtract(pk, dir.path("con_rc.txt")));
    QString sinRC;
    // booExtraerRC chooses the name of the stripped file and hands it back in sinRC.
    EXPECT_TRUE(pdf.booExtraerRC(dir.path("con_rc.txt"), sinRC, *codigo));
    return readFile(sinRC);
}

TEST(clsPDF, OneBlockEndToEnd) {
    Folders f;
    TempFolder work;
    const QByteArray texto = declaracion(40);
    clsPDF pdf;
    // Keeps the bitmap after the object is released; SeveralBlocksInSequence checks the default,
    // which removes them.
    pdf.booBorrarBMPsCreados(false);
    pdf.intNum_Maximo_Bloques(1);
    pdf.intFormato(24);
    pdf.strNF_Origen(work.file("decl.txt", texto));
    bool rc = false;
    ASSERT_TRUE(pdf.booGenerar(rc));
    EXPECT_TRUE(rc);
    EXPECT_EQ(pdf.intNum_Bloques(), 1);
    EXPECT_EQ(pdf.intError(), 0);
    // Only the block bitmap is left of the generation's files.
    EXPECT_EQ(f.temporaries(), QStringList{QFileInfo(pdf.strNF_Bloque(1).toString()).fileName()});
    // Filled beforehand, so the empty code afterwards proves that a success clears it.
    QString codigo = "x";
    EXPECT_EQ(leerDocumento(pdf, work, &codigo), texto);
    EXPECT_EQ(codigo, "");
    // No log is written unless VOV.INI asks for it, as the next test does with Debug.
    EXPECT_FALSE(QFile::exists(QDir(f.win.dir.path()).filePath("Vov.log")));
}

TEST(clsPDF, SeveralBlocksInSequence) {
    Folders f;
    TempFolder work;
    const QByteArray texto = declaracion(60);
    f.win.file("VOV.INI", "[PDF]\r\nDebug=s\r\n");
    {
        // The inner block releases the object before the check that its bitmaps are gone.
        clsPDF pdf;
        pdf.intNum_Maximo_Bloques(20);
        pdf.intFormato(6);
        pdf.strNF_Origen(work.file("decl.txt", texto));
        ASSERT_TRUE(pdf.booGenerar());
        ASSERT_GE(pdf.intNum_Bloques(), 2);
        // Blocks are numbered from 1; a number outside 1 to intNum_Bloques gives a null value.
        EXPECT_TRUE(pdf.strNF_Bloque(0).isNull());
        EXPECT_TRUE(pdf.strNF_Bloque(pdf.intNum_Bloques() + 1).isNull());
        EXPECT_EQ(f.temporaries().size(), pdf.intNum_Bloques());
        QString codigo = "x";
        EXPECT_EQ(leerDocumento(pdf, work, &codigo), texto);
        EXPECT_EQ(codigo, "");
    }
    // Released after a success with the default: its bitmaps go with it (the
    // reader's own stripped copy stays).
    EXPECT_TRUE(QDir(f.tmp.dir.path()).entryList({"VOV*"}, QDir::Files).isEmpty());
    const QByteArray log = readFile(QDir(f.win.dir.path()).filePath("Vov.log"));
    EXPECT_TRUE(log.contains("  Funcion Codificación: Ok"));
    EXPECT_TRUE(log.contains("  Tipo de RC: A1"));
}

TEST(clsPDF, TooManyBlocksFailWithCode30) {
    Folders f;
    TempFolder work;
    clsPDF pdf;
    // No maximum of blocks is set, so the default applies, and 60 lines in this format need more
    // than it allows.
    pdf.intFormato(3);
    pdf.strNF_Origen(work.file("decl.txt", declaracion(60)));
    EXPECT_FALSE(pdf.booGenerar());
    EXPECT_EQ(pdf.intError(), 30);
    EXPECT_EQ(pdf.intNum_Bloques(), 0);
    EXPECT_TRUE(pdf.strNF_Bloque(1).isNull());
    EXPECT_TRUE(f.temporaries().isEmpty());
    // The code stays after a later success.
    pdf.intFormato(60);
    pdf.intNum_Maximo_Bloques(5);
    EXPECT_TRUE(pdf.booGenerar());
    // Callers must therefore go by the result of booGenerar; the code alone does not tell whether
    // the last run worked.
    EXPECT_EQ(pdf.intError(), 30);
}

TEST(clsPDF, NothingHappensWithoutASource) {
    Folders f;
    clsPDF pdf;
    // A name of blanks counts as no source, and failing for that reason sets no error code.
    pdf.strNF_Origen("   ");
    EXPECT_FALSE(pdf.booIniciado());
    EXPECT_FALSE(pdf.booGenerar());
    EXPECT_EQ(pdf.intError(), 0);
}

TEST(clsPDF, ControlRecords) {
    Folders f;
    TempFolder work;
    clsPDF pdf;
    // The record is 100 characters: a 9-character mark, the type, 9 digits for the length, blanks
    // and a closing VOV. For A0 that is 9 + 2 + 9 + 77 + 3. A1 adds three more counts of 9 digits,
    // for vowels, digits and spaces: "Casa 12 de Ana" has 14 characters, 5 vowels, 2 digits and 3
    // spaces.
    EXPECT_EQ(pdf.strRegistroControl("A0", work.file("a", QByteArray(1234, 'x'))),
              "VOVVESKORA0000001234" + QString(77, ' ') + "VOV");
    EXPECT_EQ(pdf.strRegistroControl("A1", work.file("b", "Casa 12 de Ana")),
              "VOVVESKORA1000000014000000005000000002000000003" + QString(50, ' ') + "VOV");
}

TEST(clsPDF, ExtractingChecksTheRecord) {
    Folders f;
    TempFolder work;
    clsPDF pdf;
    const QByteArray doc = "Casa de la pradera, 1234 linea\r\nsegunda linea";
    const QByteArray a1 = pdf.strRegistroControl("A1", work.file("doc", doc)).toLatin1();
    const QByteArray a0 = pdf.strRegistroControl("A0", work.file("doc", doc)).toLatin1();
    QByteArray consonante = doc, vocal = doc;
    consonante[0] = 'K';  // C -> K: the counts stay
    vocal[0] = 'A';       // C -> A: one vowel more
    // The code names the check that failed: L for the length, V for the other counts, F for an
    // unknown type. The document has 45 bytes, so one more makes 46 against the recorded 45 and
    // gives L. A file too short to hold a record is accepted and copied as it is.
    const struct {
        const char* name;
        QByteArray file;
        bool ok;
        const char* code;
        QByteArray content;
    } cases[] = {
        {"record A1", a1 + doc, true, "", doc},
        {"record A0", a0 + doc, true, "", doc},
        {"one byte too many", a1 + doc + "x", false, "L", {}},
        {"consonant for consonant", a1 + consonante, true, "", consonante},
        {"vowel for consonant", a1 + vocal, false, "V", {}},
        {"A0 sees only the length", a0 + vocal, true, "", vocal},
        {"bad type", QByteArray(a1).replace(9, 2, "B7") + doc, false, "F", {}},
        {"no record", "short file", true, "", "short file"},
        {"empty", "", true, "", ""},
    };
    for (const auto& tc : cases) {
        QString sinRC, codigo = "x";
        EXPECT_EQ(pdf.booExtraerRC(work.file("in", tc.file), sinRC, codigo), tc.ok) << tc.name;
        EXPECT_EQ(codigo, tc.code) << tc.name;
        if (tc.ok) {
            EXPECT_EQ(readFile(sinRC), tc.content) << tc.name;
        }
    }

    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Error de longitud");
    h.answerMessage(ui::Answer::OK, "No se pudo generar");
    QString sinRC, codigo;
    // Offset 9 is the type, right after the mark. A lower-case "a0" does not end in F as "B7"
    // does: it shows two boxes and gives V.
    EXPECT_FALSE(pdf.booExtraerRC(work.file("in", QByteArray(a0).replace(9, 2, "a0") + doc), sinRC, codigo));
    EXPECT_EQ(codigo, "V");
    h.answerMessage(ui::Answer::OK, "No se encontró el fichero");
    // A file that does not exist has a code of its own, "-", and one box.
    EXPECT_FALSE(pdf.booExtraerRC(work.path("missing"), sinRC, codigo));
    EXPECT_EQ(codigo, "-");
}

}  // namespace

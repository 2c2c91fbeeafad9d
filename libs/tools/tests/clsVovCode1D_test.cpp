/*
 * Exercises clsVovCode1D end to end: the receipt number with its check digit, the three text
 * records, and the bitmaps that carry them as barcodes. Most tests point the Windows and temporary
 * folders at private ones through environment variables, write the INI files there, and then
 * generate through one shared helper. A fixed number from the override file makes whole records
 * and file names predictable, which needs the test-build switch turned on first. The bitmaps are
 * read back with a barcode decoder, so the drawn symbol is checked and not just its file.
 */
#include "libs/tools/clsVovCode1D.h"
#include "libs/tools/tests/barcodereader.h"
#include "platform/testmain/testsupport.h"
#include "platform/win/folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>

using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

// The result flag and the six output texts of one call: a record and a bitmap path for each of the
// three labels.
struct Etiquetas {
    bool ok = false;
    QString idReg, idBmp, justReg, justBmp, contReg, contBmp;
};

Etiquetas generar(clsVovCode1D& c, const QString& nif, bool pf, const QString& nombre, const char* importe) {
    Etiquetas e;
    // Seeded with a visible value so that a failed call has to clear the outputs; had they started
    // empty, the failure test would prove nothing.
    e.idReg = e.idBmp = e.justReg = e.justBmp = e.contReg = e.contBmp = "old";
    e.ok = c.booGenerarEtiquetas("130", nif, pf, nombre, 2015, "1T", testsupport::currency(importe), e.idReg,
                                 e.idBmp, e.justReg, e.justBmp, e.contReg, e.contBmp);
    return e;
}

// A private Windows folder per test, with the override file when asked.
struct WindowsFolder {
    // Must stay declared before `env`: members are built in declaration order, and `env` reads
    // this folder's path.
    TempFolder dir;
    ScopedEnv env{"GQ130_WINDOWS_DIR", dir.dir.path()};
    void override(const QByteArray& enabled, const QByteArray& value) {
        dir.file("VOVBARCODE.INI", "[TEST]\r\nENABLED=" + enabled + "\r\nVALUE=" + value + "\r\n");
    }
};

TEST(clsVovCode1D, ReceiptNumberAndCheckDigit) {
    WindowsFolder w;
    clsVovCode1D c;
    QString dc;
    // 130, then 3, then the eight digits give 130312345678; adding 75024 gives 130312420702, whose
    // remainder by 7 is 2.
    EXPECT_EQ(c.strJustificante13("130", "12345678", dc), "1303123456782");
    EXPECT_EQ(dc, "2");
    // A sum divisible by 7 gives "7", never "0".
    qint64 n = 0;
    while ((130300000000LL + n + 75024) % 7 != 0) ++n;
    // The padding matters: the search stops at n = 0, since 130300075024 is 7 times 18614296432,
    // and the number must still be passed as "00000000".
    EXPECT_EQ(c.strJustificante13("130", QString("%1").arg(n, 8, 10, QChar('0')), dc).right(1), "7");
    EXPECT_EQ(dc, "7");

    // The random draw keeps its leading zeros in the digested text.
    c.setAleatorio([](qint32, qint32) { return 42; });
    // NIF, date, time and the draw, 42 widened to "00000042", joined without separators.
    const QByteArray hex = QCryptographicHash::hash("12345678Z2015010210203000000042", QCryptographicHash::Md5)
                               .toHex()
                               .toUpper();
    // Expected key: the last eight decimal digits of the digest. Scanning from the right and
    // prepending keeps their original order.
    QString digits;
    for (int i = hex.size() - 1; i >= 0 && digits.size() < 8; --i)
        if (hex.at(i) >= '0' && hex.at(i) <= '9') digits.prepend(QChar(hex.at(i)));
    EXPECT_EQ(c.strGenerarClaveMD5("12345678Z", "20150102", "102030", 8), digits);
    // A digest short of digits is zero-filled to eight.
    EXPECT_EQ(clsVovCode1D::strDigitosFinales("ABCDEF12ABCDEF3", 8), "00000123");
}

TEST(clsVovCode1D, TestOverrideOnlyInATestBuild) {
    TempFolder tmp;
    ScopedEnv temp("GQ130_TEMP_DIR", tmp.dir.path());
    WindowsFolder w;
    // Lower case on purpose: "y" must enable the override and the value must come out in capitals.
    w.override("y", "abcdefgh");
    clsVovCode1D c;
    c.booVersionPruebas(true);
    Etiquetas e = generar(c, "12345678Z", true, "GARCIA LOPEZ JUAN", "10");
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(e.justReg, "1303ABCDEFGH6");
    EXPECT_TRUE(e.idBmp.endsWith("VOVBMPRBC_B_4900_600_ABCDEFGH.BMP"));

    // The INI file is still in place, so only the switch can make the value disappear.
    c.booVersionPruebas(false);
    e = generar(c, "12345678Z", true, "GARCIA LOPEZ JUAN", "10");
    ASSERT_TRUE(e.ok);
    EXPECT_TRUE(e.justReg.startsWith("1303"));
    EXPECT_FALSE(e.justReg.contains("ABCDEFGH"));

    c.booVersionPruebas(true);
    // One character short of eight and one too many: either value is ignored and a number made
    // only of digits is used.
    for (const char* value : {"abcdefg", "abcdefghi"}) {
        w.override("Y", value);
        e = generar(c, "12345678Z", true, "GARCIA LOPEZ JUAN", "10");
        ASSERT_TRUE(e.ok);
        EXPECT_EQ(e.justReg.size(), 13) << value;
        for (QChar ch : e.justReg) EXPECT_TRUE(ch.isDigit()) << value;
    }
}

TEST(clsVovCode1D, RecordsOfAPersonAndACompany) {
    TempFolder tmp;
    ScopedEnv temp("GQ130_TEMP_DIR", tmp.dir.path());
    WindowsFolder w;
    w.override("Y", "12345678");
    clsVovCode1D c;
    c.booVersionPruebas(true);

    // The amount is cut, not rounded, to cents: 1234.5678 becomes 000000123456, where rounding
    // would end in 57.
    Etiquetas p = generar(c, "12345678Z", true, "GARCIA LOPEZ JUAN", "1234.5678");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.idReg, "900167502412345678ZGARC");
    EXPECT_EQ(p.justReg, "1303123456782");
    EXPECT_EQ(p.contReg, "90539750241303123456782000000123456130" "15" "12345678Z" "1T" "GARC");

    // For a company the NIF is cut to nine characters, the name gives four blanks, and a negative
    // amount is written as zeros.
    Etiquetas s = generar(c, "B1234567890", false, "EMPRESA SA", "-5");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.idReg, "9001675024B12345678    ");
    EXPECT_EQ(s.contReg, "90539750241303123456782000000000000130" "15" "B12345678" "1T" "    ");

    // A short NIF is filled with blanks to nine. The amount starts at 23, after ten leading digits
    // and the thirteen of the receipt number.
    Etiquetas shortNif = generar(c, "X123", false, "", "0");
    EXPECT_EQ(shortNif.idReg, "9001675024X123         ");
    EXPECT_EQ(shortNif.contReg.mid(23, 12), "000000000000");
}

TEST(clsVovCode1D, BitmapsDecodeToTheirRecords) {
    TempFolder tmp;
    ScopedEnv temp("GQ130_TEMP_DIR", tmp.dir.path());
    WindowsFolder w;
    w.override("Y", "12345678");
    clsVovCode1D c;
    c.booVersionPruebas(true);
    // The slash stands for Ñ: the text record holds "MUÑO", while the barcode carries "#" in that
    // place.
    const Etiquetas e = generar(c, "12345678Z", true, "MU/OZ SOTO EVA", "99.99");
    ASSERT_TRUE(e.ok);
    const QString dir = QDir(tmp.dir.path()).absolutePath() + "/";
    EXPECT_EQ(e.idBmp, dir + "VOVBMPRBC_B_4900_600_12345678.BMP");
    EXPECT_EQ(e.justBmp, dir + "VOVBMPRBC_A_4100_600_12345678.BMP");
    EXPECT_EQ(e.contBmp, dir + "VOVBMPRBC_C_7700_800_12345678.BMP");
    // The receipt's barcode holds more than `justReg`: ten digits and a 0 come before the
    // thirteen.
    const struct {
        QString file;
        QString record;
        QSize size;
    } cases[] = {
        {e.idBmp, QString(e.idReg).replace(QChar(0xD1), '#'), {520, 45}},
        {e.justBmp, "900177502401303123456782", {427, 45}},
        {e.contBmp, QString(e.contReg).replace(QChar(0xD1), '#'), {933, 45}},
    };
    EXPECT_TRUE(e.idReg.endsWith(QString::fromUtf8("MUÑO")));
    for (const auto& tc : cases) {
        const QImage img(tc.file);
        ASSERT_FALSE(img.isNull()) << tc.file.toStdString();
        EXPECT_EQ(img.size(), tc.size);
        const auto r = barcodereader::decodeOne(img, ZXing::BarcodeFormat::Code128);
        // This identifier means Code 128 with FNC1 in first position, so plain Code 128 would not
        // pass.
        EXPECT_EQ(r.symbology, "]C1");
        EXPECT_EQ(r.text, tc.record);
    }
}

TEST(clsVovCode1D, EmisorOfTheSettingsFileChangesOnlyItsFormat) {
    TempFolder tmp;
    ScopedEnv temp("GQ130_TEMP_DIR", tmp.dir.path());
    WindowsFolder w;
    w.override("Y", "12345678");
    w.dir.file("VOVCODE1D.INI", "[F01]\r\nEMISOR=12345\r\n");
    clsVovCode1D c;
    c.booVersionPruebas(true);
    const Etiquetas e = generar(c, "12345678Z", false, "", "1");
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(e.idReg.mid(5, 5), "12345");
    EXPECT_EQ(e.contReg.mid(5, 5), "75024");
    // Check digit 2 shows the sum still uses 75024; with 12345 it would be 1.
    EXPECT_EQ(e.justReg, "1303123456782");
}

TEST(clsVovCode1D, UnwritableTemporaryFolderFailsCleanly) {
    TempFolder tmp;
    // A plain file used as the parent folder, so "/sub" cannot be created beneath it.
    const QString blocker = tmp.file("file", "not a folder");
    ScopedEnv temp("GQ130_TEMP_DIR", blocker + "/sub");
    WindowsFolder w;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // The failure shows a message, which the scripted handler answers; its title is checked below.
    h.answerMessage(ui::Answer::OK);
    clsVovCode1D c;
    const Etiquetas e = generar(c, "12345678Z", true, "GARCIA LOPEZ JUAN", "1");
    EXPECT_FALSE(e.ok);
    for (const QString& out : {e.idReg, e.idBmp, e.justReg, e.justBmp, e.contReg, e.contBmp})
        EXPECT_EQ(out, "");
    EXPECT_EQ(testsupport::titles(h), QStringList{"booObtenerCodigoBarras"});
    EXPECT_EQ(QDir(tmp.dir.path()).entryList({"VOVBMPRBC*"}, QDir::Files).size(), 0);
}

}  // namespace

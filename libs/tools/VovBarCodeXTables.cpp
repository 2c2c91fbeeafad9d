// The pattern tables of the barcode control, written as the control keeps them:
// one text per table, entries separated by "ü". Key/pattern tables alternate a
// key and its pattern; plain tables hold one entry per index.
#include "libs/tools/VovBarCodeX.h"

namespace {

QStringList split(const char* text) { return QString::fromUtf8(text).split(QChar(0x00FC)); }

// EAN/UPC digits (EN 797, ISO/IEC 15420): space, bar, space, bar module widths.
// Set A is the odd-parity (L) character, set B the even-parity (G) one.
const char* kEanA = "0ü3211ü1ü2221ü2ü2122ü3ü1411ü4ü1132ü5ü1231ü6ü1114ü7ü1312ü8ü1213ü9ü3112";
const char* kEanB = "0ü1123ü1ü1222ü2ü2212ü3ü1141ü4ü2311ü5ü1321ü6ü4111ü7ü2131ü8ü3121ü9ü2113";
const char* kEan13Parity = "AAAAAüABABBüABBABüABBBAüBAABBüBBAABüBBBAAüBABABüBABBAüBBABA";
const char* kUpcE0 = "EEEOOOüEEOEOOüEEOOEOüEEOOOEüEOEEOOüEOOEEOüEOOOEEüEOEOEOüEOEOOEüEOOEOE";
const char* kUpcE1 = "OOOEEEüOOEOEEüOOEEOEüOOEEEOüOEOOEEüOEEOOEüOEEEOOüOEOEOEüOEOEEOüOEEOEO";
const char* kSup5Parity = "EEOOOüEOEOOüEOOEOüEOOOEüOEEOOüOOEEOüOOOEEüOEOEOüOEOOEüOOEOE";
const char* kSup2Parity = "OOüOEüEOüEE";

// Code 128 (ISO/IEC 15417): values 0 to 102 as six module widths, bar first.
const char* kCode128 =
    "212222ü222122ü222221ü121223ü121322ü131222ü122213ü122312ü132212ü221213ü"
    "221312ü231212ü112232ü122132ü122231ü113222ü123122ü123221ü223211ü221132ü"
    "221231ü213212ü223112ü312131ü311222ü321122ü321221ü312212ü322112ü322211ü"
    "212123ü212321ü232121ü111323ü131123ü131321ü112313ü132113ü132311ü211313ü"
    "231113ü231311ü112133ü112331ü132131ü113123ü113321ü133121ü313121ü211331ü"
    "231131ü213113ü213311ü213131ü311123ü311321ü331121ü312113ü312311ü332111ü"
    "314111ü221411ü431111ü111224ü111422ü121124ü121421ü141122ü141221ü112214ü"
    "112412ü122114ü122411ü142112ü142211ü241211ü221114ü413111ü241112ü134111ü"
    "111242ü121142ü121241ü114212ü124112ü124211ü411212ü421112ü421211ü212141ü"
    "214121ü412121ü111143ü111341ü131141ü114113ü114311ü411113ü411311ü113141ü"
    "114131ü311141ü411131";

// Code 39 (ISO/IEC 16388): nine elements, bar first; the key's index is its value.
const char* kCode39 =
    "0ünnnwwnwnnü1üwnnwnnnnwü2ünnwwnnnnwü3üwnwwnnnnnü4ünnnwwnnnwü5üwnnwwnnnnü"
    "6ünnwwwnnnnü7ünnnwnnwnwü8üwnnwnnwnnü9ünnwwnnwnnüAüwnnnnwnnwüBünnwnnwnnwü"
    "CüwnwnnwnnnüDünnnnwwnnwüEüwnnnwwnnnüFünnwnwwnnnüGünnnnnwwnwüHüwnnnnwwnnü"
    "IünnwnnwwnnüJünnnnwwwnnüKüwnnnnnnwwüLünnwnnnnwwüMüwnwnnnnwnüNünnnnwnnwwü"
    "OüwnnnwnnwnüPünnwnwnnwnüQünnnnnnwwwüRüwnnnnnwwnüSünnwnnnwwnüTünnnnwnwwnü"
    "UüwwnnnnnnwüVünwwnnnnnwüWüwwwnnnnnnüXünwnnwnnnwüYüwwnnwnnnnüZünwwnwnnnnü"
    "-ünwnnnnwnwü.üwwnnnnwnnü ünwwnnnwnnü$ünwnwnwnnnü/ünwnwnnnwnü+ünwnnnwnwnü"
    "%ünnnwnwnwnü*ünwnnwnwnn";

// Code 39 full ASCII: entry n is the Code 39 text of the character with code n.
const char* kCode39Ext =
    "%Uü$Aü$Bü$Cü$Dü$Eü$Fü$Gü$Hü$Iü$Jü$Kü$Lü$Mü$Nü$Oü$Pü$Qü$Rü$Sü$Tü$Uü$Vü$Wü$Xü$Yü$Zü"
    "%Aü%Bü%Cü%Dü%Eü ü/Aü/Bü/Cü/Dü/Eü/Fü/Gü/Hü/Iü/Jü/Kü/Lü-ü.ü/Oü0ü1ü2ü3ü4ü5ü6ü7ü8ü9ü"
    "/Zü%Fü%Gü%Hü%Iü%Jü%VüAüBüCüDüEüFüGüHüIüJüKüLüMüNüOüPüQüRüSüTüUüVüWüXüYüZü"
    "%Kü%Lü%Mü%Nü%Oü%Wü+Aü+Bü+Cü+Dü+Eü+Fü+Gü+Hü+Iü+Jü+Kü+Lü+Mü+Nü+Oü+Pü+Qü+Rü+Sü+Tü"
    "+Uü+Vü+Wü+Xü+Yü+Zü%Pü%Qü%Rü%Sü%T";

// Code 93 (AIM USS-93): six module widths, bar first; "_1" to "_4" are the
// shift characters ($), (%), (/), (+).
const char* kCode93 =
    "0ü131112ü1ü111213ü2ü111312ü3ü111411ü4ü121113ü5ü121212ü6ü121311ü7ü111114ü"
    "8ü131211ü9ü141111üAü211113üBü211212üCü211311üDü221112üEü221211üFü231111ü"
    "Gü112113üHü112212üIü112311üJü122112üKü132111üLü111123üMü111222üNü111321ü"
    "Oü121122üPü131121üQü212112üRü212211üSü211122üTü211221üUü221121üVü222111ü"
    "Wü112122üXü112221üYü122121üZü123111ü-ü121131ü.ü311112ü ü311211ü$ü321111ü"
    "/ü112131ü+ü113121ü%ü211131ü_1ü121221ü_2ü312111ü_3ü311121ü_4ü122211";

// Code 93 full ASCII: one character, or a shift key followed by one character.
const char* kCode93Ext =
    "_2Uü_1Aü_1Bü_1Cü_1Dü_1Eü_1Fü_1Gü_1Hü_1Iü_1Jü_1Kü_1Lü_1Mü_1Nü_1Oü_1Pü_1Qü_1Rü_1Sü"
    "_1Tü_1Uü_1Vü_1Wü_1Xü_1Yü_1Zü_2Aü_2Bü_2Cü_2Dü_2Eü ü_3Aü_3Bü_3Cü_3Dü_3Eü_3Fü_3Gü"
    "_3Hü_3Iü_3Jü_3Kü_3Lü-ü.ü_3Oü0ü1ü2ü3ü4ü5ü6ü7ü8ü9ü_3Zü_2Fü_2Gü_2Hü_2Iü_2Jü_2Vü"
    "AüBüCüDüEüFüGüHüIüJüKüLüMüNüOüPüQüRüSüTüUüVüWüXüYüZü_2Kü_2Lü_2Mü_2Nü_2Oü_2Wü"
    "_4Aü_4Bü_4Cü_4Dü_4Eü_4Fü_4Gü_4Hü_4Iü_4Jü_4Kü_4Lü_4Mü_4Nü_4Oü_4Pü_4Qü_4Rü_4Sü_4Tü"
    "_4Uü_4Vü_4Wü_4Xü_4Yü_4Zü_2Pü_2Qü_2Rü_2Sü_2T";

// The 2 of 5 family: five elements of each digit, two of them wide.
const char* kTwoOfFive =
    "0ünnwwnü1üwnnnwü2ünwnnwü3üwwnnnü4ünnwnwü5üwnwnnü6ünwwnnü7ünnnwwü8üwnnwnü9ünwnwn";

// Code 11: five elements; the key's index is its value.
const char* kCode11 =
    "0ünnnnwü1üwnnnwü2ünwnnwü3üwwnnnü4ünnwnwü5üwnwnnü6ünwwnnü7ünnnwwü8üwnnwnü9üwnnnnü"
    "-ünnwnn";

// Codabar: seven elements; the key's index is its value.
const char* kCodabar =
    "0ünnnnnwwü1ünnnnwwnü2ünnnwnnwü3üwwnnnnnü4ünnwnnwnü5üwnnnnwnü6ünwnnnnwü"
    "7ünwnnwnnü8ünwwnnnnü9üwnnwnnnü-ünnnwwnnü$ünnwwnnnü:üwnnnwnwü/üwnwnnnwü"
    ".üwnwnwnnü+ünnwnwnwüAünnwwnwnüBünwnwnnwüCünnnwnwwüDünnnwwwn";

// MSI: the digit's four bits from the most significant, "nw" for 0, "wn" for 1.
const char* kMsi =
    "0ünwnwnwnwü1ünwnwnwwnü2ünwnwwnnwü3ünwnwwnwnü4ünwwnnwnwü5ünwwnnwwnü"
    "6ünwwnwnnwü7ünwwnwnwnü8üwnnwnwnwü9üwnnwnwwn";

// POSTNET (USPS): "1" a tall bar, "0" a short one.
const char* kPostnet =
    "0ü11000ü1ü00011ü2ü00101ü3ü00110ü4ü01001ü5ü01010ü6ü01100ü7ü10001ü8ü10010ü9ü10100";

// Code 128 code sets as the keys of values 0 to 102.
QStringList code128SetA() {
    QStringList t;
    for (int c = 32; c <= 95; ++c) t << QString(QChar(c));
    for (int c = 0; c <= 31; ++c) t << QString(QChar(c));
    for (int v = 96; v <= 102; ++v) t << QStringLiteral("_%1").arg(v);
    return t;
}

QStringList code128SetB() {
    QStringList t;
    for (int c = 32; c <= 126; ++c) t << (c == 124 ? QStringLiteral("_92") : QString(QChar(c)));
    t << QStringLiteral("_95");
    for (int v = 96; v <= 102; ++v) t << QStringLiteral("_%1").arg(v);
    return t;
}

QStringList code128SetC() {
    QStringList t;
    for (int v = 0; v <= 99; ++v) t << QStringLiteral("%1").arg(v, 2, 10, QChar('0'));
    for (int v = 100; v <= 102; ++v) t << QStringLiteral("_%1").arg(v);
    return t;
}

}  // namespace

void VovBarCodeX::buildTables() {
    m_eanA = split(kEanA);
    m_eanB = split(kEanB);
    m_ean13Parity = split(kEan13Parity);
    m_upcE0 = split(kUpcE0);
    m_upcE1 = split(kUpcE1);
    m_sup5Parity = split(kSup5Parity);
    m_sup2Parity = split(kSup2Parity);
    m_code128 = split(kCode128);
    m_code128A = code128SetA();
    m_code128B = code128SetB();
    m_code128C = code128SetC();
    m_code39 = split(kCode39);
    m_code39Ext = split(kCode39Ext);
    m_code93 = split(kCode93);
    m_code93Ext = split(kCode93Ext);
    m_twoOfFive = split(kTwoOfFive);
    m_code11 = split(kCode11);
    m_codabar = split(kCodabar);
    m_msi = split(kMsi);
    m_postnet = split(kPostnet);
}

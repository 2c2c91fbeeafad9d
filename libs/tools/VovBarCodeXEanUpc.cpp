// The EAN/UPC and Code 128 encoders of the barcode control.
#include "libs/tools/VovBarCodeX.h"

#include "libs/tools/VovBarCodeXSizes.h"
#include "platform/vb/conversion.h"

namespace {

// The width and colour strings run in parallel, one letter for each bar or space, so a pair such
// as kGuard and kGuardColors must keep the same length.
const QString kGuard = QStringLiteral("nnn");
const QString kGuardColors = QStringLiteral("bwb");
const QString kCentre = QStringLiteral("nnnnn");
const QString kCentreColors = QStringLiteral("wbwbw");
// Left digits start with a space and right digits with a bar. The same set A widths therefore
// serve both halves, with the colours swapped on the right.
const QString kLeftColors = QStringLiteral("wbwb");
const QString kRightColors = QStringLiteral("bwbw");

}  // namespace

// Weights alternate 3, 1, 3 from the last digit backwards, so the same loop fits 7, 11 or 12
// digits. For 03600029145 the sum is 58 and the result is 2; a sum that is a multiple of ten gives
// 0. The input must not already hold its check digit.
QString VovBarCodeX::UPCEANCheck(const QString& digits) {
    int s = 0;
    int weight = 3;
    for (int i = digits.size() - 1; i >= 0; --i) {
        s += weight * (digits.at(i).unicode() - 48);
        weight = weight == 3 ? 1 : 3;
    }
    return QString::number(((10 - s % 10) % 10 + 10) % 10);
}

void VovBarCodeX::paintEanDigit(const QString& digit, bool setB, const QString& colors) {
    paintChar(colors, patternOf(setB ? m_eanB : m_eanA, 10, digit));
}

// UPC-A, EAN-13 and EAN-8 share one layout: outer guards, a left half, the centre guard and a
// right half. Left digits take set B where leftSets says so; right digits always take set A.
void VovBarCodeX::paintEanSymbol(const QString& digits, int leftDigits, const QString& leftSets) {
    paintGuardChar(kGuardColors, kGuard);
    // Each painter moves m_currentX on, so the guard positions have to be read between the calls,
    // in this order.
    m_barleftGuardBar = m_currentX;
    for (int i = 0; i < digits.size(); ++i) {
        const bool left = i < leftDigits;
        // A leftSets shorter than the left half, or left empty as for UPC-A and EAN-8, means set A
        // for the digits it does not reach.
        const bool setB = left && i < leftSets.size() && leftSets.at(i) == QLatin1Char('B');
        paintEanDigit(digits.mid(i, 1), setB, left ? kLeftColors : kRightColors);
        if (i == leftDigits - 1) {
            m_barcenterGuardStart = m_currentX;
            paintGuardChar(kCentreColors, kCentre);
            m_barcenterGuardEnd = m_currentX;
        }
    }
    m_barrightGuardBar = m_currentX;
    paintGuardChar(kGuardColors, kGuard);
    m_barsymbolEnd = m_currentX;
}

// The two-digit supplement wins when both flags are set. The digits are copied because
// paintSupplement may overwrite the string it is handed.
void VovBarCodeX::paintUpcSupplements(const QString& twoDigits, const QString& fiveDigits) {
    if (m_supplement2) {
        QString d = twoDigits;
        paintSup2(d);
    } else if (m_supplement5) {
        QString d = fiveDigits;
        paintSup5(d);
    }
}

void VovBarCodeX::paintUPCA() {
    // The check digit is appended to the stored barcode itself, so barcode() then returns 12
    // digits and a repaint does not add another.
    if (m_barcode.size() == 11 && m_barcheckCharacter) m_barcode += UPCEANCheck(m_barcode);
    paintEanSymbol(m_barcode, 6);
    paintUpcSupplements(myMid(m_barcode, 1, 3), myMid(m_barcode, 1, 6));
}

void VovBarCodeX::paintEAN13() {
    if (m_barcode.size() == 12 && m_barcheckCharacter) m_barcode += UPCEANCheck(m_barcode);
    // The length test must come before the parity lookup, which reads the first digit. Digits past
    // the thirteenth are ignored.
    if (m_barcode.size() < 13) return;
    // The first digit is carried by the sets of the next five; the second is always from set A.
    const QString parity = m_ean13Parity.at(digitValue(m_barcode.mid(0, 1)));
    paintEanSymbol(m_barcode.mid(1, 12), 6, QLatin1Char('A') + parity);
    paintUpcSupplements(myMid(m_barcode, 2, 2), myMid(m_barcode, 2, 5));
}

void VovBarCodeX::paintEAN8() {
    if (m_barcode.size() == 7 && m_barcheckCharacter) m_barcode += UPCEANCheck(m_barcode);
    if (m_barcode.size() < 8) return;
    paintEanSymbol(m_barcode.left(8), 4);
    paintUpcSupplements(myMid(m_barcode, 2, 2), myMid(m_barcode, 2, 5));
}

void VovBarCodeX::paintUPCE() {
    if (m_barcode.size() == 11 && m_barcheckCharacter) m_barcode += UPCEANCheck(m_barcode);
    if (m_barcode.size() < 12) return;
    // Digit 0 is the number system, 1 to 5 go to M, 6 to 10 to P, and 11 is the check digit. For
    // numeric input exactly one of the four cases below applies, so their order does not matter.
    const QString M = m_barcode.mid(1, 5);  // M1..M5 at 0..4
    const QString P = m_barcode.mid(6, 5);  // P1..P5 at 0..4
    const QString m345 = M.mid(2, 3);
    QString six;
    // M 12000 with P 00789 gives 12 + 789 + 0, so six is 127890. The last digit tells a reader
    // which zeros to put back.
    if (m345 == QLatin1String("000") || m345 == QLatin1String("100") || m345 == QLatin1String("200"))
        six = M.mid(0, 2) + P.mid(2, 3) + M.mid(2, 1);
    // M 12300 with P 00045 gives 123453.
    if (m345.size() == 3 && m345.at(0) >= QLatin1Char('3') && m345.at(0) <= QLatin1Char('9') &&
        m345.mid(1) == QLatin1String("00"))
        six = M.mid(0, 3) + P.mid(3, 2) + QLatin1Char('3');
    const QString m45 = M.mid(3, 2);
    // M 12340 with P 00005 gives 123454.
    if (m45.size() == 2 && m45.at(0) >= QLatin1Char('1') && m45.at(0) <= QLatin1Char('9') &&
        m45.at(1) == QLatin1Char('0'))
        six = M.mid(0, 4) + P.mid(4, 1) + QLatin1Char('4');
    // M 12345 with P 00006 gives 123456.
    if (M.mid(4, 1) != QLatin1String("0")) six = M + P.mid(4, 1);
    m_humanText = six;

    const qint16 check = digitValue(m_barcode.mid(11, 1));
    // The check digit is not drawn as a digit of its own: it picks the pattern of sets for the six
    // digits, where E means set B. The table follows the barUPCESytem property, not the first
    // digit of the barcode.
    const QString parity = barUPCESytem() == 1 ? m_upcE1.at(check) : m_upcE0.at(check);
    paintGuardChar(kGuardColors, kGuard);
    m_barleftGuardBar = m_currentX;
    for (int i = 0; i < six.size(); ++i)
        paintEanDigit(six.mid(i, 1), parity.at(i) == QLatin1Char('E'), kLeftColors);
    m_barrightGuardBar = m_currentX;
    // UPC-E has no right half and no centre guard, and closes with this six-element guard.
    paintGuardChar(QStringLiteral("wbwbwb"), QStringLiteral("nnnnnn"));
    m_barsymbolEnd = m_currentX;
    paintUpcSupplements(six.left(2), six.left(5));
}

void VovBarCodeX::paintSup2(QString& digits) { paintSupplement(digits, 2); }

void VovBarCodeX::paintSup5(QString& digits) { paintSupplement(digits, 5); }

void VovBarCodeX::paintSupplement(QString& digits, int length) {
    // A supplement set as a property replaces the digits derived from the main code, in the
    // caller's string too.
    if (!m_barsupplement.isEmpty()) digits = m_barsupplement;
    // This replaces any margin stored through the setter. A barsupHeight of 1 gives a margin of 0.
    m_barsuplementTopMargin = vovsizes::i16((1.0 - m_barsupHeight) * m_barPixelHeight);
    m_supText = digits;
    // A wrong length draws no bars and leaves m_currentX and the supplement's start and end as
    // they were.
    if (digits.size() != length) return;
    m_currentX = vovsizes::add(m_currentX, m_barsupSeparation);
    m_barsupStart = m_currentX;
    QString parity;
    if (length == 2) {
        // The two digits, read as one number, pick the pattern by remainder: 34 % 4 is 2, the
        // third entry.
        parity = m_sup2Parity.at((digitValue(digits.mid(0, 1)) * 10 + digitValue(digits.mid(1, 1))) % 4);
    } else {
        int s1 = 0, s2 = 0;
        // The first, third and fifth digits weigh 3 and the other two weigh 9. For 52495 the sums
        // are 14 and 11, so 42 + 99 = 141 picks entry 1.
        for (int i = 0; i < 5; ++i) (i % 2 == 0 ? s1 : s2) += digitValue(digits.mid(i, 1));
        parity = m_sup5Parity.at((3 * s1 + 9 * s2) % 10);
    }
    paintGuardChar(kGuardColors, QStringLiteral("112"));
    for (int i = 0; i < length; ++i) {
        // The separator goes between digits only, and no guard closes the supplement.
        if (i > 0) paintGuardChar(QStringLiteral("wb"), QStringLiteral("11"));
        const QStringList& set = parity.at(i) == QLatin1Char('E') ? m_eanB : m_eanA;
        paintGuardChar(kLeftColors, patternOf(set, 10, digits.mid(i, 1)));
    }
    m_barsupEnd = m_currentX;
}

// ---------------------------------------------------------------- Code 128

void VovBarCodeX::paintCode128Value(int value) {
    // The table is tried first; the start symbols 103 to 105 come from the short list below, and
    // other values draw nothing.
    if (value >= 0 && value < m_code128.size()) {
        paintChar(QStringLiteral("bwbwbw"), m_code128.at(value));
        return;
    }
    static const QStringList starts{QStringLiteral("211412"), QStringLiteral("211214"),
                                    QStringLiteral("211232")};
    if (value >= 103 && value <= 105) paintChar(QStringLiteral("bwbwbw"), starts.at(value - 103));
}

namespace {
// The stop symbol has seven elements and ends in a bar, so it cannot go through paintCode128Value,
// which draws six.
void paintStop(VovBarCodeX& c) { c.paintChar(QStringLiteral("bwbwbwb"), QStringLiteral("2331112")); }
}  // namespace

void VovBarCodeX::paintCode128() {
    // 1 selects set B, 2 selects set C, and other values fall back to set A.
    const int set = m_barCode128Set == 1 ? 1 : (m_barCode128Set == 2 ? 2 : 0);
    const int start = set == 1 ? 104 : (set == 2 ? 105 : 103);
    paintCode128Value(start);
    // The start symbol counts once and the first data symbol also has weight 1. In set B the text
    // "A" has value 33, so the sum is 137 and the check symbol is 34.
    long sum = start;
    long weight = 1;
    auto draw = [&](int value) {
        paintCode128Value(value);
        sum += weight * value;
        ++weight;
    };
    if (set != 2) {
        const QStringList& table = set == 1 ? m_code128B : m_code128A;
        for (QChar ch : m_barcode) {
            const qint16 v = findInArray(table, 103, QString(ch));
            // A character the table lacks is skipped without raising the weight, so the checksum
            // covers just the symbols drawn.
            if (v >= 0) draw(v);
        }
    } else {
        int i = 0;
        for (; i + 1 < m_barcode.size(); i += 2) {
            const qint16 v = findInArray(m_code128C, 100, m_barcode.mid(i, 2));
            if (v >= 0) draw(v);
        }
        // An odd last digit cannot form a pair, so 100 switches to set B, where a digit's value is
        // 16 more than the digit. 12345 is drawn as 12, 34, 100, 21.
        if (i < m_barcode.size()) {
            draw(100);
            draw(int(vb::Val(m_barcode.mid(i, 1))) + 16);
        }
    }
    if (m_barcheckCharacter) paintCode128Value(int(sum % 103));
    paintStop(*this);
}

bool VovBarCodeX::booCambiarModoC(const QString& text, qint16 position) {
    int count = 0;
    for (int i = position; i >= 0 && i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        ++count;
    }
    // An odd run answers false, so paintEAN128 draws one digit in set B and asks again at the
    // next, where the run is even: 12345 becomes 1, then the pairs 23 and 45.
    return count % 2 == 0 && count >= 4;
}

// The argument is changed in place and also returned. Strings that are not exactly one character
// long pass through untouched.
QString VovBarCodeX::convertCode128ControlChar(QString& character) {
    if (character.size() == 1) {
        switch (character.at(0).unicode()) {
        case 196: character = QStringLiteral("_96"); break;
        case 197: character = QStringLiteral("_97"); break;
        case 200: character = QStringLiteral("_100"); break;
        case 201: character = QStringLiteral("_101"); break;
        case 202: character = QStringLiteral("_102"); break;
        default: break;
        }
    }
    return character;
}

// 9999 means none was found, and a negative position searches from the start.
qint16 VovBarCodeX::getNextLowerCase(const QString& text, qint16 position) {
    for (int i = std::max<int>(position, 0); i < text.size(); ++i)
        if (text.at(i) >= QLatin1Char('a') && text.at(i) <= QLatin1Char('z')) return qint16(i);
    return 9999;
}

qint16 VovBarCodeX::getNextControlChar(const QString& text, qint16 position) {
    for (int i = std::max<int>(position, 0); i < text.size(); ++i)
        if (text.at(i) < QLatin1Char(' ')) return qint16(i);
    return 9999;
}

// The printed records' symbology: digits in pairs in code set C, anything else
// in code set B, and back to set C for an even run of four digits or more.
void VovBarCodeX::paintEAN128() {
    paintCode128Value(105);
    m_barCode128Set = 2;
    long sum = 105;
    long weight = 1;
    bool setC = true;
    const QString& code = m_barcode;
    auto valueInB = [this](const QString& ch) {
        const qint16 v = findInArray(m_code128B, 103, ch);
        return v >= 0 ? int(v) : 3;  // "#" stands for what set B cannot hold
    };
    int i = 0;
    while (i < code.size()) {
        QString ch = code.mid(i, 1);
        convertCode128ControlChar(ch);
        // Symbol 102, FNC1, right after the start marks the code as EAN-128. It takes weight 1, so
        // the data starts at weight 2. Empty text never gets here.
        if (i == 0) {
            paintCode128Value(102);
            sum += weight * 102;
            ++weight;
        }
        if (setC) {
            bool done = false;
            if (i + 1 < code.size() && isDigit(ch) && isDigit(code.mid(i + 1, 1))) {
                const int value = findInArray(m_code128C, 103, ch + code.mid(i + 1, 1));
                paintCode128Value(value);
                sum += weight * value;
                ++weight;
                // This steps over the second digit of the pair; the shared increment below steps
                // over the first.
                ++i;
                done = true;
            } else if (!isDigit(ch)) {
                const qint16 value = findInArray(m_code128C, 103, ch);
                if (value >= 0) {
                    paintCode128Value(value);
                    sum += weight * value;
                    ++weight;
                    done = true;
                }
            }
            if (!done) {
                const int value = valueInB(ch);
                paintCode128Value(100);
                paintCode128Value(value);
                // Two symbols were drawn, the switch to set B and the character, so each needs its
                // own weight. For "AB" the sum is 105 + 102 + 2*100 + 3*33 + 4*34 = 642, and the
                // check symbol is 24.
                sum += weight * 100 + (weight + 1) * value;
                weight += 2;
                setC = false;
            }
            ++i;
        } else if (booCambiarModoC(code, qint16(i))) {
            // Only the switch is drawn here and i stays put; the next pass draws the first pair in
            // set C. The loop still ends, since the set C branch always moves i on.
            paintCode128Value(99);
            sum += weight * 99;
            ++weight;
            setC = true;
        } else {
            const int value = valueInB(ch);
            paintCode128Value(value);
            sum += weight * value;
            ++weight;
            ++i;
        }
    }
    if (m_barcheckCharacter) paintCode128Value(int(sum % 103));
    paintStop(*this);
}

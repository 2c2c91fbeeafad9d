// The width-coded and height-coded encoders of the barcode control: Code 39,
// Code 93, Code 11, Codabar, MSI, the 2 of 5 family and POSTNET.
#include "libs/tools/VovBarCodeX.h"

#include "libs/tools/VovBarCodeXSizes.h"

namespace {

// Keys sit at even indices and each pattern follows its key, so the 22 entries of Code 11 make 11
// keys.
qint16 keyCount(const QStringList& table) { return qint16(table.size() / 2); }

// Weighted sum from the last value leftwards, the weight cycling 1..cycle after
// starting at `first`.
long weightedFromRight(const QList<int>& values, int first, int cycle) {
    long sum = 0;
    int weight = first;
    for (int i = values.size() - 1; i >= 0; --i) {
        // For the values 1, 2, 3 with first 2 and cycle 15 the sum is 3*2 + 2*3 + 1*4 = 16.
        // Starting at 2 leaves weight 1 for a check value that the caller adds as the new
        // rightmost one.
        sum += long(weight) * values.at(i);
        weight = weight == cycle ? 1 : weight + 1;
    }
    return sum;
}

}  // namespace

// ---------------------------------------------------------------- Code 39

void VovBarCodeX::paintBar39Chars(const QStringList& chars) {
    qint16 gap = vovsizes::mul(m_Isize, m_Xsize);
    // A Code 39 pattern begins and ends with a bar, so with no gap the last bar of one character
    // would merge with the first of the next.
    if (gap == 0) gap = 1;
    const QString colors = QStringLiteral("bwbwbwbwb");
    const qint16 count = keyCount(m_code39);
    auto drawKey = [&](const QString& key, bool withGap) {
        paintChar(colors, patternOf(m_code39, count, key));
        if (withGap) m_currentX = vovsizes::add(m_currentX, gap);
    };
    drawKey(QStringLiteral("*"), true);
    long sum = 0;
    for (const QString& ch : chars) {
        const qint16 k = findChar(m_code39, count, ch);
        // A character without an entry is neither drawn nor summed, which keeps the check in step
        // with the bars.
        if (k < 0) continue;
        drawKey(ch, true);
        sum += k;
    }
    if (m_barcheckCharacter) {
        // "*" is the last key, at index 43, so a remainder of 0 to 42 can't select it. For "ABC"
        // the sum is 10 + 11 + 12 = 33 and the check is "X".
        const QString check = m_code39.at(2 * int(sum % 43));
        drawKey(check, true);
        m_humanText = m_barcode + check;
    }
    drawKey(QStringLiteral("*"), false);
}

void VovBarCodeX::paintBAR39() {
    QStringList chars;
    for (QChar ch : m_barcode) chars << QString(ch);
    paintBar39Chars(chars);
}

void VovBarCodeX::paintBAR39Ext() {
    QStringList chars;
    for (QChar ch : m_barcode) {
        // The full ASCII table has 128 entries indexed by character code; a higher code would read
        // past its end.
        if (ch.unicode() >= 128) continue;
        // The entry is split into single characters: "a" has "+A" and is drawn as "+" then "A",
        // both of which count in the check sum.
        for (QChar part : m_code39Ext.at(ch.unicode())) chars << QString(part);
    }
    paintBar39Chars(chars);
}

// ---------------------------------------------------------------- Code 93

void VovBarCodeX::paintBar93Keys(const QStringList& keys) {
    const QString colors = QStringLiteral("bwbwbw");
    const qint16 count = keyCount(m_code93);
    paintChar(colors, QStringLiteral("111141"));
    QList<int> values;
    for (const QString& key : keys) {
        const qint16 k = findChar(m_code93, count, key);
        if (k < 0) continue;
        paintChar(colors, m_code93.at(2 * k + 1));
        values << k;
    }
    // The table has 47 keys, so both remainders are valid indices. For "A1" the values are 10 and
    // 1: c = 1*1 + 10*2 = 21, shown as "L".
    const int c = int(weightedFromRight(values, 1, 20) % 47);
    // Here c counts as the rightmost value with weight 1, so the data starts at weight 2. For "A1"
    // this is 21 + 1*2 + 10*3 = 53, which leaves 6.
    const int k = int((c + weightedFromRight(values, 2, 15)) % 47);
    if (m_barcheckCharacter) {
        paintChar(colors, m_code93.at(2 * c + 1));
        paintChar(colors, m_code93.at(2 * k + 1));
        // A check that falls on a shift key such as "_1" adds only its first character, "_", to
        // the text.
        m_humanText = m_barcode + m_code93.at(2 * c).left(1) + m_code93.at(2 * k).left(1);
    }
    // The other patterns end in a space and need no gap between them; the stop has a seventh
    // element, a bar that closes the last space.
    paintChar(QStringLiteral("bwbwbwb"), QStringLiteral("1111411"));
}

void VovBarCodeX::paintBAR93() {
    QStringList keys;
    for (QChar ch : m_barcode) keys << QString(ch);
    paintBar93Keys(keys);
}

void VovBarCodeX::paintBAR93Ext() {
    QStringList keys;
    for (QChar ch : m_barcode) {
        if (ch.unicode() >= 128) continue;
        const QString entry = m_code93Ext.at(ch.unicode());
        // Three characters mean a two-character shift key and a plain key: "_4A" becomes "_4" and
        // "A". Splitting it into single characters, as Code 39 does, would lose the shift key.
        if (entry.size() == 3) keys << entry.left(2) << entry.mid(2);
        else keys << entry;
    }
    paintBar93Keys(keys);
}

// ---------------------------------------------------------------- Code 11

void VovBarCodeX::paintCODE11() {
    const QString colors = QStringLiteral("bwbwbw");
    const qint16 count = keyCount(m_code11);
    paintChar(colors, QStringLiteral("nnwwnn"));
    QList<int> values;
    for (QChar ch : m_barcode) {
        const qint16 k = findChar(m_code11, count, QString(ch));
        if (k < 0) continue;
        // The five table elements end in a bar, so the added "n" is the narrow space before the
        // next character.
        paintChar(colors, m_code11.at(2 * k + 1) + QLatin1Char('n'));
        values << k;
    }
    if (m_barcheckCharacter) {
        // For "123" the sum is 3*1 + 2*2 + 1*3 = 10, which is the index of "-".
        const int c = int(weightedFromRight(values, 1, 10) % 11);
        paintChar(colors, m_code11.at(2 * c + 1) + QLatin1Char('n'));
        m_humanText = m_barcode + m_code11.at(2 * c);
        // The second check depends on the length of the whole text, including characters skipped
        // above. It covers the first check too, at weight 1, with the data starting at 2.
        if (m_barcode.size() > 10) {
            const int k = int((c + weightedFromRight(values, 2, 9)) % 11);
            paintChar(colors, m_code11.at(2 * k + 1) + QLatin1Char('n'));
            m_humanText += m_code11.at(2 * k);
        }
    }
    paintChar(QStringLiteral("bwbwb"), QStringLiteral("nnwwn"));
}

// ---------------------------------------------------------------- Codabar

void VovBarCodeX::paintCODABAR() {
    const QString colors = QStringLiteral("bwbwbwbw");
    const qint16 count = keyCount(m_codabar);
    const QString startPattern = patternOf(m_codabar, count, m_barCODABARStartChar);
    const QString stopPattern = patternOf(m_codabar, count, m_barCODABARStopChar);
    // The start and stop characters count in the check sum as well as the data.
    long sum = findChar(m_codabar, count, m_barCODABARStartChar) +
               findChar(m_codabar, count, m_barCODABARStopChar);
    paintChar(colors, startPattern + QLatin1Char('n'));
    QStringList data;
    for (QChar ch : m_barcode) {
        const qint16 k = findChar(m_codabar, count, QString(ch));
        if (k < 0) continue;
        sum += k;
        data << m_codabar.at(2 * k + 1);
    }
    for (const QString& pattern : data) paintChar(colors, pattern + QLatin1Char('n'));
    if (m_barcheckCharacter) {
        // The check raises the sum to a multiple of 16. With start A (16), stop B (17) and data
        // "12" the sum is 36, so the check is 12, ":", and the total 48. The outer modulo turns 16
        // into 0 when nothing is missing.
        const int check = int((16 - sum % 16) % 16);
        m_humanText = m_barcode + m_codabar.at(2 * check);
        paintChar(colors, m_codabar.at(2 * check + 1) + QLatin1Char('n'));
    }
    // The stop pattern gets no trailing space, since its last bar ends the symbol.
    paintChar(QStringLiteral("bwbwbwb"), stopPattern);
}

// ---------------------------------------------------------------- MSI

namespace {

// The MSI modulo-10 check: the digits at odd places from the right, read as one
// number and doubled, give their digit sum; the other digits add theirs.
int msiCheck(const QString& digits) {
    QString odd;
    int evenSum = 0;
    for (int i = digits.size() - 1, place = 1; i >= 0; --i, ++place) {
        if (place % 2 == 1) odd.prepend(digits.at(i));
        else evenSum += digits.at(i).unicode() - '0';
    }
    int s = evenSum;
    int carry = 0;
    // Doubling digit by digit with a carry keeps long codes clear of integer overflow. For "1234"
    // the odd places read 24, doubled 48 with digit sum 12; adding 1 + 3 gives 16, so the check is
    // 4.
    for (int i = odd.size() - 1; i >= 0; --i) {
        const int d = 2 * (odd.at(i).unicode() - '0') + carry;
        s += d % 10;
        carry = d / 10;
    }
    s += carry;
    return (10 - s % 10) % 10;
}

}  // namespace

void VovBarCodeX::paintMSI() {
    const qint16 count = keyCount(m_msi);
    paintChar(QStringLiteral("bw"), QStringLiteral("wn"));
    QString digits;
    // Only the table's keys, the ten digits, are kept, because msiCheck subtracts "0" from each
    // character.
    for (QChar ch : m_barcode)
        if (findChar(m_msi, count, QString(ch)) >= 0) digits += ch;
    const QString colors = QStringLiteral("bwbwbwbw");
    for (QChar ch : digits) paintChar(colors, patternOf(m_msi, count, QString(ch)));
    if (m_barcheckCharacter) {
        const QString check = QString::number(msiCheck(digits));
        paintChar(colors, patternOf(m_msi, count, check));
        m_humanText = m_barcode + check;
    }
    paintChar(QStringLiteral("bwb"), QStringLiteral("nwn"));
}

// ---------------------------------------------------------------- 2 of 5

QString VovBarCodeX::interleavedCheck(const QString& digits) {
    long s = 0;
    int weight = 3;
    for (int i = digits.size() - 1; i >= 0; --i) {
        // The rightmost digit has weight 3 and the weights then alternate with 1: "123" gives 3*3
        // + 2*1 + 1*3 = 14, so the check is 6.
        s += weight * (digits.at(i).unicode() - 48);
        weight = weight == 3 ? 1 : 3;
    }
    return QString::number(((10 - s % 10) % 10 + 10) % 10);
}

void VovBarCodeX::paintInterleaved25() {
    paintChar(QStringLiteral("bwbw"), QStringLiteral("nnnn"));
    QString digits = m_barcode;
    const bool even = digits.size() % 2 == 0;
    // Digits are drawn in pairs, so a zero goes in front when the final count, check included,
    // would be odd. "123" without a check becomes "0123"; "1234" with one becomes "01234" and then
    // "012348". The leading zero adds nothing to the check.
    if ((even && m_barcheckCharacter) || (!even && !m_barcheckCharacter)) digits.prepend(QLatin1Char('0'));
    if (m_barcheckCharacter) digits += interleavedCheck(digits);
    const qint16 count = keyCount(m_twoOfFive);
    for (int i = 0; i + 1 < digits.size(); i += 2) {
        const QString first = patternOf(m_twoOfFive, count, digits.mid(i, 1));
        const QString second = patternOf(m_twoOfFive, count, digits.mid(i + 1, 1));
        for (int e = 0; e < 5; ++e) {
            // The first digit of a pair sets the five bars and the second the five spaces between
            // them: "12" interleaves wnnnw with nwnnw.
            addBar(widthOf(first.at(e)), true, m_barTop);
            addBar(widthOf(second.at(e)), false, m_barTop);
        }
    }
    paintChar(QStringLiteral("bwb"), QStringLiteral("wnn"));
    // The text shows the digits as drawn, padding zero included, even when no check is added.
    m_humanText = digits;
}

void VovBarCodeX::paintIND25() {
    const qint16 count = keyCount(m_twoOfFive);
    paintChar(QStringLiteral("bwbwbw"), QStringLiteral("wwwwnw"));
    QString digits;
    for (QChar ch : m_barcode)
        if (findChar(m_twoOfFive, count, QString(ch)) >= 0) digits += ch;
    if (m_barcheckCharacter) digits += interleavedCheck(digits);
    for (QChar ch : digits) {
        const QString pattern = patternOf(m_twoOfFive, count, QString(ch));
        for (QChar element : pattern) {
            // Only the bars carry the digit; the spaces all have the wide width.
            addBar(widthOf(element), true, m_barTop);
            addBar(m_wideWidth, false, m_barTop);
        }
    }
    paintChar(QStringLiteral("bwbwb"), QStringLiteral("wwnww"));
}

void VovBarCodeX::paintMAT25() {
    const QString colors = QStringLiteral("bwbwbw");
    const qint16 count = keyCount(m_twoOfFive);
    paintChar(colors, QStringLiteral("wnnnnn"));
    for (QChar ch : m_barcode) {
        const qint16 k = findChar(m_twoOfFive, count, QString(ch));
        // Bars and spaces both carry the digit here, and the added "n" separates it from the next
        // one.
        if (k >= 0) paintChar(colors, m_twoOfFive.at(2 * k + 1) + QLatin1Char('n'));
    }
    paintChar(colors, QStringLiteral("wnnnnn"));
}

// ---------------------------------------------------------------- POSTNET

void VovBarCodeX::paintPostNetChar(const QString& pattern, qint16 top) {
    const QColor fore = colorOf(m_barForeColor);
    const qint16 tall = m_barpostnetHeightTallBar;
    const qint16 shortBar = m_barpostnetHeightShortBar;
    for (QChar bar : pattern) {
        if (bar == QLatin1Char('1')) fill(m_currentX, top, m_narrowWidth, tall, fore);
        else fill(m_currentX, top + tall - shortBar, m_narrowWidth, shortBar, fore);
        m_currentX = vovsizes::add(vovsizes::add(m_currentX, m_narrowWidth), m_wideWidth);
    }
}

void VovBarCodeX::paintPOSTNET() {
    const qint16 count = keyCount(m_postnet);
    // A single tall bar frames the code at each end.
    paintPostNetChar(QStringLiteral("1"), m_barTop);
    QString digits = m_barcode;
    if (m_barcheckCharacter) {
        int s = 0;
        for (QChar ch : digits) s += ch.unicode() - '0';
        // The check brings the digit sum to a multiple of ten: "12345" sums to 15, so 5 is added.
        digits += QString::number(((10 - s % 10) % 10 + 10) % 10);
    }
    for (QChar ch : digits) paintPostNetChar(patternOf(m_postnet, count, QString(ch)), m_barTop);
    paintPostNetChar(QStringLiteral("1"), m_barTop);
}

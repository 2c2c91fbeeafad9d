/*
 * Turns a byte array into one or more PDF417 symbols with Zint and saves each as a black and white
 * BMP. plan() comes first: it tries the data as a single symbol, otherwise cuts it into the
 * longest pieces that encode, and keeps the pieces and their common file id for writeBlock(). Both
 * go through makeSymbol with the current rows and error correction percentage, so changing these
 * after plan() can make a planned block no longer fit.
 */
#include "platform/barcode/pdf417.h"

#include <QDateTime>
#include <QImage>
#include <QRandomGenerator>

#include <zint.h>

#include <cstring>
#include <memory>

namespace pdf417 {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

// Zint packs eight modules a byte, lowest bit first: column 10 is bit 2 of byte 1.
bool moduleSet(const zint_symbol* s, int row, int col) {
    return (s->encoded_data[row][col >> 3] >> (col & 7)) & 1;
}

}  // namespace

// For example, 13 bytes give 2 + 2 * 5 + 1 = 13.
int byteCompactionCodewords(int bytes) {
    // 6 bytes make 5 codewords; a shorter tail takes one codeword a byte.
    return 2 + (bytes / 6) * 5 + bytes % 6;
}

// Level n adds 2^(n+1) correction codewords. With 100 data codewords and 30 percent, levels 2 and
// 3 give 8 and 16, too few, and level 4 gives 32. Level 8 is the ceiling even when it falls short
// of the percentage.
int securityLevel(int dataCodewords, int eccPercent) {
    int level = 2;
    while (level < 8 && (1 << (level + 1)) * 100 < dataCodewords * eccPercent) ++level;
    return level;
}

bool Encoder::setRows(int rows) {
    if (rows < kMinRows || rows > kMaxRows) return false;
    m_rows = rows;
    return true;
}

bool Encoder::setEccPercent(int percent) {
    if (percent < 1 || percent > 100) return false;
    m_eccPercent = percent;
    return true;
}

// Encodes one block into a fresh symbol; null with the reason on failure.
static SymbolPtr makeSymbol(const QByteArray& bytes, int rows, int eccPercent, int index, int count,
                            const QString& fileId, QString& error) {
    SymbolPtr s(ZBarcode_Create());
    s->symbology = BARCODE_PDF417;
    // Keeps Zint from treating the bytes as UTF-8 text.
    s->input_mode = DATA_MODE;
    s->option_1 = securityLevel(byteCompactionCodewords(int(bytes.size())), eccPercent);
    s->option_3 = rows;
    if (count > 1) {
        // Zint counts segments from 1, the callers from 0.
        s->structapp.index = index + 1;
        s->structapp.count = count;
        const QByteArray id = fileId.toLatin1();
        std::strncpy(s->structapp.id, id.constData(), sizeof(s->structapp.id) - 1);
    }
    // Codes below ZINT_ERROR are warnings and pass, but a symbol with another row count than asked
    // is refused.
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   int(bytes.size()));
    // A symbol is 17 modules a column plus 69 of start, stop and row indicators.
    if (rc >= ZINT_ERROR || s->rows != rows || (s->width - 69) / 17 > kMaxColumns) {
        error = QString::fromLatin1(s->errtxt);
        if (error.isEmpty()) error = QStringLiteral("does not fit %1 rows of %2 columns").arg(rows).arg(kMaxColumns);
        return nullptr;
    }
    return s;
}

bool Encoder::encodes(const QByteArray& bytes, int index, int count) {
    return makeSymbol(bytes, m_rows, m_eccPercent, index, count, m_fileId, m_error) != nullptr;
}

int Encoder::plan(const QByteArray& data) {
    m_blocks.clear();
    m_error.clear();
    // One id for the segments of one document: Macro PDF417 file ids are
    // triplets of 000 to 899.
    m_fileId = QStringLiteral("%1%2")
                   .arg(QRandomGenerator::global()->bounded(900), 3, 10, QLatin1Char('0'))
                   .arg(QRandomGenerator::global()->bounded(900), 3, 10, QLatin1Char('0'));
    // Empty data is not tried; it becomes one empty block.
    if (data.isEmpty() || encodes(data, 0, 1)) {
        m_blocks << data;
        return 1;
    }
    qsizetype start = 0;
    while (start < data.size()) {
        // The largest prefix of what is left that fits one segment.
        qsizetype low = 0, high = data.size() - start;
        // Binary search: low is the longest length known to fit, and lengths above high are ruled
        // out. Rounding mid up is what ends the loop: with low 4 and high 5, rounding down would
        // try 4 for ever. The probes pass 99 as the count because the real one is unknown until
        // the split is done, and a count above 1 makes the segment data take its room.
        while (low < high) {
            const qsizetype mid = (low + high + 1) / 2;
            if (encodes(data.mid(start, mid), 0, 99)) low = mid;
            else high = mid - 1;
        }
        if (low == 0) {
            m_error = QStringLiteral("a segment cannot hold one byte with %1 rows: %2").arg(m_rows).arg(m_error);
            // Drops the pieces already cut, so a failed plan leaves nothing to write.
            m_blocks.clear();
            return -1;
        }
        m_blocks << data.mid(start, low);
        start += low;
    }
    return int(m_blocks.size());
}

bool Encoder::writeBlock(int index, const QString& bmpPath) {
    if (index < 0 || index >= m_blocks.size()) {
        m_error = QStringLiteral("no block %1").arg(index + 1);
        return false;
    }
    const SymbolPtr s = makeSymbol(m_blocks.at(index), m_rows, m_eccPercent, index, int(m_blocks.size()),
                                   m_fileId, m_error);
    if (!s) return false;
    QImage img(s->width + 2 * kQuietZone, s->rows * kRowHeight + 2 * kQuietZone, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    // Only dark modules are drawn below, so the white background and quiet zone come from this
    // fill.
    img.fill(0);
    for (int r = 0; r < s->rows; ++r)
        for (int c = 0; c < s->width; ++c)
            if (moduleSet(s.get(), r, c))
                for (int k = 0; k < kRowHeight; ++k) img.setPixel(kQuietZone + c, kQuietZone + r * kRowHeight + k, 1);
    if (!img.save(bmpPath, "BMP")) {
        m_error = bmpPath + QStringLiteral(": cannot be written");
        return false;
    }
    return true;
}

}  // namespace pdf417

#pragma once
// PDF417 over libzint: a byte string split into as few symbols as the chosen
// number of rows allows (at most 30 data columns each), several symbols linked
// as Macro PDF417 segments with one file id, each written as a 1-bit bitmap of
// one pixel per module, rows three modules high, with a two-module quiet zone.

#include <QByteArray>
#include <QList>
#include <QString>

namespace pdf417 {

constexpr int kMinRows = 3;
constexpr int kMaxRows = 90;
constexpr int kMaxColumns = 30;
constexpr int kRowHeight = 3;
constexpr int kQuietZone = 2;

// The smallest security level whose 2^(level+1) correction codewords reach the
// given percentage of the data codewords, never below 2.
int securityLevel(int dataCodewords, int eccPercent = 10);
// Data codewords of bytes in byte compaction, with the mode latch and the
// symbol length descriptor.
int byteCompactionCodewords(int bytes);

class Encoder {
public:
    bool setRows(int rows);
    int rows() const { return m_rows; }
    bool setEccPercent(int percent);

    // Splits the data into blocks; the number of blocks, or -1 when even one
    // byte does not fit a symbol (see lastError()).
    int plan(const QByteArray& data);
    int blockCount() const { return int(m_blocks.size()); }
    QByteArray block(int index) const { return m_blocks.value(index); }

    // Encodes block `index` (from 0) and writes it as a BMP file.
    bool writeBlock(int index, const QString& bmpPath);
    QString lastError() const { return m_error; }

private:
    bool encodes(const QByteArray& bytes, int index, int count);

    int m_rows = 58;
    int m_eccPercent = 10;
    QList<QByteArray> m_blocks;
    QString m_fileId;
    QString m_error;
};

}  // namespace pdf417

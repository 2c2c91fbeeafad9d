#pragma once
// Reads the barcodes of a bitmap with zxing-cpp, an independent decoder, and
// the bar and space widths of one pixel row for the symbologies it cannot read.

#include <QImage>
#include <QString>
#include <QList>
#include <QByteArray>

#include <ZXing/ReadBarcode.h>

#include <vector>

namespace barcodereader {

struct Decoded {
    QString text;
    QString symbology;   // "]C1", "]A0", ...
    QByteArray bytes;
    int sequenceIndex = -1;
    int sequenceSize = -1;
};

inline std::vector<Decoded> decodeAll(const QImage& image, ZXing::BarcodeFormats formats,
                                      const std::function<void(ZXing::DecodeHints&)>& tune = {}) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                          int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    if (tune) tune(hints);
    std::vector<Decoded> out;
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid()) continue;
        Decoded d;
        d.text = QString::fromStdString(r.text());
        d.symbology = QString::fromStdString(r.symbologyIdentifier());
        d.bytes = QByteArray(reinterpret_cast<const char*>(r.bytes().data()), int(r.bytes().size()));
        d.sequenceIndex = r.sequenceIndex();
        d.sequenceSize = r.sequenceSize();
        out.push_back(d);
    }
    return out;
}

inline Decoded decodeOne(const QImage& image, ZXing::BarcodeFormats formats,
                         const std::function<void(ZXing::DecodeHints&)>& tune = {}) {
    const auto all = decodeAll(image, formats, tune);
    return all.empty() ? Decoded{} : all.front();
}

// The runs of one row from the first dark pixel to the last: positive widths
// are bars (dark), negative ones spaces.
inline QList<int> runs(const QImage& image, int row) {
    QList<int> out;
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, row)) < 128) {
            if (first < 0) first = x;
            last = x;
        }
    }
    if (first < 0) return out;
    bool dark = true;
    int len = 0;
    for (int x = first; x <= last; ++x) {
        const bool d = qGray(image.pixel(x, row)) < 128;
        if (d == dark) {
            ++len;
        } else {
            out << (dark ? len : -len);
            dark = d;
            len = 1;
        }
    }
    out << (dark ? len : -len);
    return out;
}

// The runs of a row as module widths ("1213..."), with the module in pixels.
inline QString modules(const QImage& image, int row, int module) {
    QString out;
    for (int r : runs(image, row)) out += QString::number(std::abs(r) / module);
    return out;
}

}  // namespace barcodereader

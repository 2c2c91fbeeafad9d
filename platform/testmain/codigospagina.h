#pragma once

// The pages of a PDF as printed, and the barcodes on them read back with an
// independent decoder (zxing-cpp): what the tests of printed forms share.
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <ZXing/ReadBarcode.h>

#include <vector>

namespace testsupport {

// One page (1-based) of the PDF rendered in grey at 300 dpi into `folder`.
inline QImage renderedPage(const QString& pdf, int page, const QString& folder) {
    const QString base = folder + QStringLiteral("/pagina%1").arg(page);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
             QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-singlefile"), pdf,
             base});
    p.waitForFinished(120000);
    // An uncompressed grey map: a PNG of a page at this resolution costs more to
    // write and read than the barcodes cost to decode.
    return QImage(base + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

// The valid barcodes of that format on a grey page, up to eight.
inline std::vector<ZXing::Result> pageBarcodes(const QImage& page, ZXing::BarcodeFormat format) {
    ZXing::ImageView view(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum,
                          int(page.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setMaxNumberOfSymbols(8);
    std::vector<ZXing::Result> out;
    for (const auto& r : ZXing::ReadBarcodes(view, hints))
        if (r.isValid()) out.push_back(r);
    return out;
}

}  // namespace testsupport

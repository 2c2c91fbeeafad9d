#pragma once

#include <QImage>
#include <QString>
#include <ZXing/ReadBarcode.h>

// The text of the Code 128 symbol on a rendered page, read by an independent
// decoder; empty when none can be read.
inline QString decodificar(const QImage& pagina) {
    const QImage gris = pagina.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView vista(gris.constBits(), gris.width(), gris.height(), ZXing::ImageFormat::Lum,
                           int(gris.bytesPerLine()));
    ZXing::DecodeHints pistas;
    pistas.setFormats(ZXing::BarcodeFormat::Code128);
    pistas.setTryHarder(true);
    const auto r = ZXing::ReadBarcode(vista, pistas);
    return r.isValid() ? QString::fromStdString(r.text()) : QString();
}

#pragma once

// Reads back what a PDF holds with poppler's tools, as a user's viewer would see it.
#include <QImage>
#include <QList>
#include <QString>

namespace probe {

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;  // points from the page's top-left corner
};

struct Page {
    double width = 0, height = 0;   // points
    QList<Word> words;
    // The words of one line joined by blanks, top to bottom (words whose tops agree within 1 pt).
    QStringList lines() const;
};

// The pages of a PDF with every word and its box (pdftotext -bbox); empty when unreadable.
QList<Page> readPdf(const QString& path);
// One page (1-based) rendered at dpi (pdftoppm); null when it fails.
QImage renderPage(const QString& path, int page, int dpi);
// The pictures embedded in a PDF, as stored (pdfimages).
QList<QImage> extractImages(const QString& path);
// The PDF's document title (pdfinfo).
QString pdfTitle(const QString& path);

constexpr double PointsPerMm = 72.0 / 25.4;
constexpr double TwipsToPoints = 1.0 / 20.0;

// The box of the pixels darker than threshold within area (all the image when empty).
QRect inkBox(const QImage& image, QRect area = QRect(), int threshold = 128);

}  // namespace probe

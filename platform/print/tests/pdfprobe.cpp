/*
 * Runs poppler's command-line tools on a PDF and turns their output into pages, words, images and
 * a title that tests can compare. Each tool is started through one helper that answers a failure
 * with empty bytes, so callers see an empty or null result instead of an error. Text is parsed
 * from pdftotext's XHTML into pages of words, which can then be regrouped into lines. Images pass
 * through PNG files in a temporary folder and are loaded before it is deleted. The ink search
 * needs no tool and works on any image.
 */
#include "pdfprobe.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>

namespace probe {

namespace {

// Waits up to 60 seconds. A program that cannot start, runs too long or ends with a code other
// than 0 gives an empty result.
QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

}  // namespace

QStringList Page::lines() const {
    QList<Word> sorted = words;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Word& a, const Word& b) {
        if (std::abs(a.yMin - b.yMin) > 1.0) return a.yMin < b.yMin;
        return a.xMin < b.xMin;
    });
    QStringList out;
    double top = -1000;
    for (const Word& w : sorted) {
        // Tops are compared with that of the line's first word: 30.0 and 30.8 share a line, 42.0
        // opens the next. The test for an empty list makes the first word open a line, so last()
        // has one to extend.
        if (out.isEmpty() || std::abs(w.yMin - top) > 1.0) {
            out.append(w.text);
            top = w.yMin;
        } else {
            out.last() += QLatin1Char(' ') + w.text;
        }
    }
    return out;
}

QList<Page> readPdf(const QString& path) {
    // The final "-" sends the result to standard output. If the tool fails, the reader gets no
    // input and the list stays empty.
    const QByteArray xhtml = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    QList<Page> pages;
    QXmlStreamReader xml(xhtml);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            Page p;
            p.width = a.value(QLatin1String("width")).toDouble();
            p.height = a.value(QLatin1String("height")).toDouble();
            pages.append(p);
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            // The box is taken from the start tag before readElementText moves the reader on to
            // the end of the word.
            Word w{QString(), a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble(),
                   a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble()};
            w.text = xml.readElementText();
            pages.last().words.append(w);
        }
    }
    return pages;
}

QImage renderPage(const QString& path, int page, int dpi) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    const QString n = QString::number(page);
    // The first and last page are the same, and -singlefile leaves the page number out of the
    // name, so the result is exactly page.png.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                     QStringLiteral("-singlefile"), path, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

QList<QImage> extractImages(const QString& path) {
    QTemporaryDir dir;
    run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), path, dir.filePath(QStringLiteral("img"))});
    QList<QImage> images;
    // The tool numbers its files img-000.png, img-001.png and so on, so sorting by name keeps
    // their order.
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("img-*.png")}, QDir::Files, QDir::Name))
        images.append(QImage(dir.filePath(name)));
    return images;
}

QString pdfTitle(const QString& path) {
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
    // The multiline option lets the pattern match at the start of any line of the report, not just
    // the first.
    static const QRegularExpression re(QStringLiteral("^Title:\\s*(.*)$"), QRegularExpression::MultilineOption);
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QRect inkBox(const QImage& image, QRect area, int threshold) {
    if (area.isEmpty()) area = image.rect();
    // Clipping to the image keeps every pixel read below in range.
    area &= image.rect();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Only greys strictly below the threshold count as ink. Pure blue has a grey value of
            // 39 and is dark enough at the default of 128.
            if (qGray(image.pixel(x, y)) >= threshold) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // right is still -1 when no pixel was dark, and the result is then a null rectangle.
    if (right < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace probe

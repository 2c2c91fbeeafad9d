#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace print {

// The paper of one page.
struct PageSetup {
    QPageSize size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// What stays the same for a whole print job.
struct JobSetup {
    QString name;   // the name the print queue shows
    int copies = 1;
};

// Where a surface's pages go: a printer, a PDF file or pictures in memory. A device
// runs one job at a time; the painter it begins is the surface's, and the painter's
// origin is the top-left corner of the page's drawable area.
class Device {
public:
    virtual ~Device() = default;

    // Starts a job on its first page. On failure error says why.
    virtual bool begin(QPainter& painter, const PageSetup& page, const JobSetup& job, QString& error) = 0;
    // Ends the current page and starts another with its own paper.
    virtual bool newPage(QPainter& painter, const PageSetup& page, QString& error) = 0;
    // Ends the job: the last page goes out (printer) or the file is written (PDF).
    virtual bool end(QPainter& painter, QString& error) = 0;
    // Ends the job and throws away what it drew, as far as the device can.
    virtual void abort(QPainter& painter) = 0;

    // The size of the drawable area of a page with that paper, in twips.
    virtual QSizeF drawableTwips(const PageSetup& page) const = 0;
    // Where the drawable area begins on the painter's device, in twips, when the
    // device itself does not move its origin there.
    virtual QPointF originTwips() const { return {}; }
    // The name shown for the device (a printer's name).
    virtual QString name() const = 0;
};

// The area of a page layout inside its margins, in twips, counted exactly from the
// paper's own definition (Qt's point sizes are rounded to whole points).
QSizeF paintSizeTwips(const QPageLayout& layout);

}  // namespace print

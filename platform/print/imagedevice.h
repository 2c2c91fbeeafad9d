#pragma once

#include "platform/print/device.h"

#include <QImage>
#include <QList>

namespace print {

// Pages drawn as pictures in memory, white sheets at a chosen resolution: for
// previews and for checking a drawing without paper. Each picture is the whole
// sheet; positions count from inside the margins (none unless asked for).
class ImageDevice : public Device {
public:
    explicit ImageDevice(double dpi = 150.0, const QMarginsF& marginsMm = QMarginsF());

    bool begin(QPainter& painter, const PageSetup& page, const JobSetup& job, QString& error) override;
    bool newPage(QPainter& painter, const PageSetup& page, QString& error) override;
    bool end(QPainter& painter, QString& error) override;
    void abort(QPainter& painter) override;

    QSizeF drawableTwips(const PageSetup& page) const override;
    QString name() const override;
    QPointF originTwips() const override;

    double dpi() const { return m_dpi; }
    // The pages of the last job (the job's pages so far while it runs).
    const QList<QImage>& pages() const { return m_pages; }

private:
    bool startPage(QPainter& painter, const PageSetup& page, QString& error);

    QPageLayout layoutFor(const PageSetup& page) const;

    double m_dpi;
    QMarginsF m_margins;
    QList<QImage> m_pages;
};

}  // namespace print

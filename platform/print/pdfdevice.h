#pragma once

#include "platform/print/pageddevice.h"

namespace print {

// Pages written into a PDF file. The drawable area is the sheet inside the margins
// (none unless asked for), and positions count from its top-left corner.
class PdfDevice : public PagedDevice {
public:
    PdfDevice(const QString& path, const QMarginsF& marginsMm, int resolution = 1200);

    QSizeF drawableTwips(const PageSetup& page) const override;
    QString name() const override;

protected:
    std::unique_ptr<QPagedPaintDevice> create(const JobSetup& job, QString& error) override;
    QPageLayout layoutFor(const PageSetup& page) const override;
    bool finished(QString& error) override;
    void discard() override;

private:
    QString m_path;
    QMarginsF m_margins;
    int m_resolution;
};

}  // namespace print

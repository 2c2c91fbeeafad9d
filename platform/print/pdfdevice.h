#pragma once

#include "platform/print/pageddevice.h"

namespace print {

// Pages written into a PDF file. The drawable area is the whole sheet, so a
// position is measured from the sheet's top-left corner.
class PdfDevice : public PagedDevice {
public:
    explicit PdfDevice(const QString& path, int resolution = 1200);

    QSizeF drawableTwips(const PageSetup& page) const override;
    QString name() const override;

protected:
    std::unique_ptr<QPagedPaintDevice> create(const JobSetup& job, QString& error) override;
    QPageLayout layoutFor(const PageSetup& page) const override;
    bool finished(QString& error) override;
    void discard() override;

private:
    QString m_path;
    int m_resolution;
};

}  // namespace print

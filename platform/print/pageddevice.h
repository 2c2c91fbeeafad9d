#pragma once

#include "platform/print/device.h"

#include <QPagedPaintDevice>
#include <memory>

namespace print {

// The devices that Qt pages itself (the printer and the PDF writer): one painter
// for the whole job, a page layout that may change from one page to the next.
class PagedDevice : public Device {
public:
    bool begin(QPainter& painter, const PageSetup& page, const JobSetup& job, QString& error) override;
    bool newPage(QPainter& painter, const PageSetup& page, QString& error) override;
    bool end(QPainter& painter, QString& error) override;
    void abort(QPainter& painter) override;

protected:
    // A fresh paint device for a job, set up for the job but not for its paper.
    virtual std::unique_ptr<QPagedPaintDevice> create(const JobSetup& job, QString& error) = 0;
    // The page layout (margins included) for that paper.
    virtual QPageLayout layoutFor(const PageSetup& page) const = 0;
    // Called after the painter has ended the job.
    virtual bool finished(QString& error) { return true; }
    // Called when a job is abandoned: before the painter ends it, then after.
    virtual void cancel() {}
    virtual void discard() {}

    std::unique_ptr<QPagedPaintDevice> m_device;
};

}  // namespace print

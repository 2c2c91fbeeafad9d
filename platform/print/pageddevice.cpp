/*
 * Runs a job on one paint device that Qt pages. begin obtains it from create, lays it out and
 * opens the painter; newPage moves the same device on, so it needs a begin that succeeded; end and
 * abort release it. A failed begin leaves m_device null.
 */
#include "platform/print/pageddevice.h"


#include <QPainter>

namespace print {

bool PagedDevice::begin(QPainter& painter, const PageSetup& page, const JobSetup& job, QString& error) {
    m_device = create(job, error);
    if (!m_device) return false;
    // The first page takes its layout when the painter begins, so it must be set before that.
    if (!m_device->setPageLayout(layoutFor(page))) {
        error = QStringLiteral("the device does not take the paper asked for");
        m_device.reset();
        return false;
    }
    if (!painter.begin(m_device.get())) {
        if (error.isEmpty()) error = QStringLiteral("the device cannot be opened");
        m_device.reset();
        return false;
    }
    return true;
}

bool PagedDevice::newPage(QPainter& painter, const PageSetup& page, QString& error) {
    // A layout set between pages applies to the page that newPage starts.
    if (!m_device->setPageLayout(layoutFor(page))) {
        error = QStringLiteral("the device does not take the paper asked for");
        return false;
    }
    if (!m_device->newPage()) {
        error = QStringLiteral("the device cannot start a new page");
        return false;
    }
    return true;
}

bool PagedDevice::end(QPainter& painter, QString& error) {
    const bool ended = painter.end();
    m_device.reset();  // closes the output, so that finished() sees the whole job
    // finished stands first so that it runs even when the painter failed, and its message then
    // wins over the general one.
    const bool ok = finished(error) && ended;
    if (!ended && error.isEmpty()) error = QStringLiteral("the job could not be completed");
    return ok;
}

void PagedDevice::abort(QPainter& painter) {
    cancel();
    if (painter.isActive()) painter.end();
    discard();
    m_device.reset();
}

}  // namespace print

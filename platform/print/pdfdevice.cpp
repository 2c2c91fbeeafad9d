/*
 * Writes a job into a PDF file through QPdfWriter. create checks the path and removes an older
 * file before the writer exists, finished judges the job by the file found on disk, and discard
 * deletes what an abandoned job left.
 */
#include "platform/print/pdfdevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

namespace print {

PdfDevice::PdfDevice(const QString& path, const QMarginsF& marginsMm, int resolution)
    : m_path(path), m_margins(marginsMm), m_resolution(resolution) {}

QSizeF PdfDevice::drawableTwips(const PageSetup& page) const {
    return paintSizeTwips(layoutFor(page));
}

QString PdfDevice::name() const {
    return QStringLiteral("PDF");
}

std::unique_ptr<QPagedPaintDevice> PdfDevice::create(const JobSetup& job, QString& error) {
    if (m_path.trimmed().isEmpty()) {
        error = QStringLiteral("no PDF file name");
        return nullptr;
    }
    // A bare file name resolves to the current directory. A missing folder is reported, not
    // created.
    if (!QFileInfo(m_path).absoluteDir().exists()) {
        error = QStringLiteral("no folder for '%1'").arg(m_path);
        return nullptr;
    }
    // QPdfWriter would write into an existing file in place; start from nothing so
    // that a file that cannot be replaced is reported instead of half written.
    if (QFileInfo::exists(m_path) && !QFile::remove(m_path)) {
        error = QStringLiteral("cannot replace '%1'").arg(m_path);
        return nullptr;
    }
    auto writer = std::make_unique<QPdfWriter>(m_path);
    writer->setResolution(m_resolution);
    writer->setTitle(job.name);
    writer->setCreator(QCoreApplication::applicationName());
    return writer;
}

QPageLayout PdfDevice::layoutFor(const PageSetup& page) const {
    return QPageLayout(page.size, page.orientation, m_margins, QPageLayout::Millimeter);
}

bool PdfDevice::finished(QString& error) {
    // QFileInfo gives size 0 for a missing file too, so absent and empty output both fail.
    if (QFileInfo(m_path).size() > 0) return true;
    error = QStringLiteral("'%1' was not written").arg(m_path);
    return false;
}

void PdfDevice::discard() {
    // Destroying the writer first closes the file before it is removed; the reset that follows in
    // abort then finds nothing left.
    m_device.reset();
    QFile::remove(m_path);
}

}  // namespace print

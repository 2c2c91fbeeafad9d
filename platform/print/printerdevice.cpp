/*
 * Prints through QPrinter, either to an installed printer or into a PDF file. outputFile decides
 * which: the file given at construction comes first, then that of a stood-in printer, and an empty
 * result means a real printer. create, makePrinter and layoutFor all ask it, so they agree on the
 * destination.
 */
#include "platform/print/printerdevice.h"

#include "platform/print/printers.h"

#include <QPrinterInfo>

namespace print {

// The name stays empty when there is no default printer; create reports that, unless the job goes
// into a file.
PrinterDevice::PrinterDevice(const QString& printerName, const QString& outputFile)
    : m_printerName(printerName.trimmed().isEmpty() ? printers::defaultName() : printerName.trimmed()),
      m_outputFile(outputFile) {}

bool PrinterDevice::select(const QString& printerName) {
    const auto found = printers::find(printers::names(), printerName);
    if (!found) return false;
    // Keeps the spelling of the list, which may differ from the argument in case.
    m_printerName = *found;
    return true;
}

QString PrinterDevice::name() const {
    return m_outputFile.isEmpty() ? m_printerName : m_outputFile;
}

QString PrinterDevice::outputFile() const {
    if (!m_outputFile.isEmpty()) return m_outputFile;
    return printers::standInFile(m_printerName).value_or(QString());
}

std::unique_ptr<QPrinter> PrinterDevice::makePrinter() const {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QString file = outputFile();
    if (!file.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
    } else if (!m_printerName.isEmpty()) {
        printer->setPrinterName(m_printerName);
    }
    // With full page off, the painter's origin is the corner of the printable area, not of the
    // sheet.
    printer->setFullPage(false);
    return printer;
}

QSizeF PrinterDevice::drawableTwips(const PageSetup& page) const {
    return paintSizeTwips(layoutFor(page));
}

std::unique_ptr<QPagedPaintDevice> PrinterDevice::create(const JobSetup& job, QString& error) {
    // A job that goes into a file needs no installed printer, so the name is checked only without
    // one.
    if (outputFile().isEmpty()) {
        if (m_printerName.isEmpty()) {
            error = QStringLiteral("no printer installed");
            return nullptr;
        }
        if (!printers::find(printers::names(), m_printerName)) {
            error = QStringLiteral("the printer '%1' is not installed").arg(m_printerName);
            return nullptr;
        }
    }
    auto printer = makePrinter();
    if (!printer->isValid()) {
        error = QStringLiteral("the printer '%1' cannot be used").arg(m_printerName);
        return nullptr;
    }
    printer->setDocName(job.name);
    printer->setCopyCount(std::max(1, job.copies));
    return printer;
}

// The cast holds because m_device comes from create, which hands out a QPrinter.
void PrinterDevice::cancel() {
    // Tells the print system to drop the job instead of sending what was drawn.
    if (m_device) static_cast<QPrinter*>(m_device.get())->abort();
}

QPageLayout PrinterDevice::layoutFor(const PageSetup& page) const {
    // The printer's own unprintable margins for that paper.
    QPageLayout layout(page.size, page.orientation, QMarginsF(0, 0, 0, 0));
    // Output into a file keeps the zero margins, so the whole sheet is drawable.
    if (outputFile().isEmpty() && !m_printerName.isEmpty()) {
        // A printer named Office with A4 upright gives the key "Office|A4|0".
        const QString key = m_printerName + QLatin1Char('|') + page.size.key() + QLatin1Char('|')
                            + QString::number(int(page.orientation));
        const auto cached = m_layouts.constFind(key);
        if (cached != m_layouts.constEnd()) return *cached;
        const QPrinterInfo info = QPrinterInfo::printerInfo(m_printerName);
        if (!info.isNull()) {
            // The probe is never painted on; it only takes the paper so that its layout shows the
            // margins.
            QPrinter probe(info, QPrinter::HighResolution);
            probe.setPageSize(page.size);
            probe.setPageOrientation(page.orientation);
            layout = probe.pageLayout();
        }
        m_layouts.insert(key, layout);
    }
    return layout;
}

}  // namespace print

#pragma once

#include "platform/print/pageddevice.h"

#include <QHash>
#include <QPrinter>

namespace print {

// A system printer (through CUPS), or Qt's own printer driver writing a PDF file
// when an output file is given. Positions count from the top-left corner of the
// printable area, as on Windows printers.
class PrinterDevice : public PagedDevice {
public:
    // printerName empty: the default printer.
    explicit PrinterDevice(const QString& printerName, const QString& outputFile = QString());

    // Chooses an installed printer; false, and nothing changes, when none has that name.
    bool select(const QString& printerName);

    QSizeF drawableTwips(const PageSetup& page) const override;
    QString name() const override;

protected:
    std::unique_ptr<QPagedPaintDevice> create(const JobSetup& job, QString& error) override;
    QPageLayout layoutFor(const PageSetup& page) const override;
    void cancel() override;

private:
    std::unique_ptr<QPrinter> makePrinter() const;
    // The file the job goes into: the one given, or a stood-in printer's.
    QString outputFile() const;

    QString m_printerName;
    QString m_outputFile;
    // Asking the print system for margins is slow: once per printer, paper and orientation.
    mutable QHash<QString, QPageLayout> m_layouts;
};

}  // namespace print

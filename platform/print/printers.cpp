#include "platform/print/printers.h"

#include <QPrinterInfo>

namespace print::printers {

QStringList names() {
    return QPrinterInfo::availablePrinterNames();
}

QString defaultName() {
    const QString name = QPrinterInfo::defaultPrinterName();
    return names().contains(name) ? name : QString();
}

bool any() {
    return !names().isEmpty();
}

std::optional<QString> find(const QStringList& list, const QString& name) {
    const QString wanted = name.trimmed();
    for (const QString& candidate : list) {
        if (candidate.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace print::printers

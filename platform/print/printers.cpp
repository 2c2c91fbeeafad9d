#include "platform/print/printers.h"

#include <QPrinterInfo>

namespace print::printers {

namespace {

struct StandIns {
    QList<StandIn> list;
    QString defaultName;
};

// No value means the system's printers count; a value with an empty list means there are no
// printers at all.
std::optional<StandIns>& standIns() {
    static std::optional<StandIns> current;
    return current;
}

}  // namespace

void setStandIns(const QList<StandIn>& list, const QString& defaultName) {
    standIns() = StandIns{list, defaultName};
}

void clearStandIns() {
    standIns().reset();
}

std::optional<QString> standInFile(const QString& name) {
    if (!standIns()) return std::nullopt;
    for (const StandIn& s : standIns()->list) {
        if (s.name.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) return s.pdfPath;
    }
    return std::nullopt;
}

QStringList names() {
    if (standIns()) {
        QStringList result;
        for (const StandIn& s : standIns()->list) result.append(s.name);
        return result;
    }
    return QPrinterInfo::availablePrinterNames();
}

QString defaultName() {
    const QString name = standIns() ? standIns()->defaultName : QPrinterInfo::defaultPrinterName();
    // A default that is not in the list counts as none. contains compares exactly, unlike find,
    // which ignores case and outer blanks.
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

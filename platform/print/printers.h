#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace print {

// The installed printers, as the printer object's Printers collection lists them.
// With no printer installed (a build machine) the list is empty and there is no
// default: callers say so themselves; nothing here opens a dialog.
namespace printers {

QStringList names();
// The system's default printer, or empty when there is none.
QString defaultName();
bool any();

// The entry of list whose name equals name, ignoring case and surrounding blanks,
// as device names are compared; nothing when none does.
std::optional<QString> find(const QStringList& list, const QString& name);

// Tests stand in printers of their own for the installed ones: while set, the
// installed printers are exactly these (none at all when the list is empty), the
// default is defaultName, and each prints into its PDF file through the printer
// driver, so a printer run is checked by reading that file back.
struct StandIn {
    QString name;
    QString pdfPath;
};
void setStandIns(const QList<StandIn>& list, const QString& defaultName);
// Back to the system's printers.
void clearStandIns();
// The PDF file a stood-in printer prints into; nothing for a real printer.
std::optional<QString> standInFile(const QString& name);

// Stands printers in for one scope.
class ScopedStandIns {
public:
    ScopedStandIns(const QList<StandIn>& list, const QString& defaultName) { setStandIns(list, defaultName); }
    ~ScopedStandIns() { clearStandIns(); }
    ScopedStandIns(const ScopedStandIns&) = delete;
    ScopedStandIns& operator=(const ScopedStandIns&) = delete;
};

}  // namespace printers
}  // namespace print

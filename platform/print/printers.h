#pragma once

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

}  // namespace printers
}  // namespace print

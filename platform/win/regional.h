#pragma once

#include "platform/vb/regional.h"

#include <QLocale>

// The user's regional settings come from the machine's locale. They are put in
// force in the VB runtime (vb::setRegional) once, when a program starts, so
// that the runtime's conversions and the regional check read one source; a
// test replaces them with vb::ScopedRegional.
namespace win {

// The locale's separators and date and time forms in the runtime's terms. A
// separator of several characters counts as its last character; the short date
// is widened to two-digit day and month and four-digit year. The C locale (no
// regional preferences) gives the runtime's own Spanish defaults.
vb::RegionalSettings regionalSettingsFrom(const QLocale& locale);

// Reads QLocale::system() and puts its settings in force.
void installSystemRegionalSettings();

}  // namespace win

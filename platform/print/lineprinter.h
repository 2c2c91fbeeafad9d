#pragma once

#include <QString>

namespace print {

class Surface;

// Plain text listings, one line per call, in a fixed-pitch font: lines run down the
// page and a line that does not fit starts the next page. The job stays open across
// calls, so a listing may be printed by several routines one after another, until
// the caller closes it.
class LinePrinter {
public:
    // The listing goes to surface, which the caller set up (printer, orientation, job name).
    explicit LinePrinter(Surface& surface);

    // Prints text as one line in "Courier New" (or "Courier" where the device reports
    // another face) at points, bold or regular. A size of 0 or less keeps the size
    // of the line before.
    void printLine(const QString& text, bool bold, double points);
    // Ends the job: the pages go out.
    void close();

    Surface& surface() { return m_surface; }

private:
    void setFont(bool bold, double points);

    Surface& m_surface;
};

}  // namespace print

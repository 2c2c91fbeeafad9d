#pragma once

#include <QString>

// Whether a program has a display to show its windows on, asked before its
// application object is made (Qt ends a process whose platform cannot start).
namespace ui {

// True when no display is named: neither DISPLAY (X11) nor WAYLAND_DISPLAY is
// set, and QT_QPA_PLATFORM is unset or names a platform that needs one of them
// (xcb, wayland). A platform chosen that needs no display server (offscreen,
// minimal, vnc, eglfs...) counts as a display.
bool noDisplay();

// While it lives (around the making of the application object), a platform
// that cannot start (a display named that cannot be opened) does not end the
// process with Qt's abort: `said` gets the variables that named the display
// ("DISPLAY=:9 QT_QPA_PLATFORM=xcb") and returns the text to write on
// standard error, and the process ends with status 1. Qt's other messages
// go on to its own handler.
class PlatformFailureSaid {
public:
    using Said = QString (*)(const QString& named);
    explicit PlatformFailureSaid(Said said);
    ~PlatformFailureSaid();
    PlatformFailureSaid(const PlatformFailureSaid&) = delete;
    PlatformFailureSaid& operator=(const PlatformFailureSaid&) = delete;
};

}  // namespace ui

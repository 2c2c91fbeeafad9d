#pragma once

// Whether a program has a display to show its windows on, asked before its
// application object is made (Qt ends a process whose platform cannot start).
namespace ui {

// True when no display is named: neither DISPLAY (X11) nor WAYLAND_DISPLAY is
// set, and QT_QPA_PLATFORM is unset or names a platform that needs one of them
// (xcb, wayland). A platform chosen that needs no display server (offscreen,
// minimal, vnc, eglfs...) counts as a display.
bool noDisplay();

}  // namespace ui

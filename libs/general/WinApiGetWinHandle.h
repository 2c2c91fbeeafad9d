#pragma once

#include <QtGlobal>

// Finds the top-level window of a started program by its process id.
//
// The search walks the top-level windows this program's own display
// connection knows, which are this process's own: no list of other programs'
// windows is read (X11 would give one, Wayland keeps them private to the
// compositor, and the offscreen platform of our tests has no display at
// all). A window of another process is therefore never found: the answer is
// 0, "no window".
namespace WinApiGetWinHandle {

// The native handle of the first parentless window, in creation order, that
// belongs to the process; 0 when there is none.
qint64 lngGetWinHandle(qint64 p_hInstanceShell);
bool booIsAppRunning(qint64 p_hInstanceShell);

}  // namespace WinApiGetWinHandle

#include "libs/general/WinApiGetWinHandle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace WinApiGetWinHandle {

qint64 lngGetWinHandle(qint64 p_hInstanceShell) {
    if (p_hInstanceShell <= 0 || p_hInstanceShell != QCoreApplication::applicationPid()) return 0;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // Only windows that exist on the platform count, as a window search
        // sees no window that was never created; asking winId() of one would
        // create it.
        if (window->parent() == nullptr && window->handle() != nullptr)
            return qint64(window->winId());
    }
    return 0;
}

bool booIsAppRunning(qint64 p_hInstanceShell) { return lngGetWinHandle(p_hInstanceShell) != 0; }

}  // namespace WinApiGetWinHandle

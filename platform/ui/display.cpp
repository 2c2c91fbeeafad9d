#include "platform/ui/display.h"

#include <QByteArray>
#include <QtGlobal>

namespace ui {

bool noDisplay() {
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return false;
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    return plataforma.isEmpty() || plataforma.startsWith("xcb") || plataforma.startsWith("wayland");
}

}  // namespace ui

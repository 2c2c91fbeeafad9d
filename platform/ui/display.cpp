/*
 * Tells from the environment whether a display is named, and replaces Qt's fatal message with the
 * program's own text while a guard object lives. The guard and the message handler share two
 * file-level pointers, so only one guard can be in force at a time.
 */
#include "platform/ui/display.h"

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace ui {

bool noDisplay() {
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return false;
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    // Matched by prefix, so "wayland-egl" needs a display too, while "offscreen" does not.
    return plataforma.isEmpty() || plataforma.startsWith("xcb") || plataforma.startsWith("wayland");
}

namespace {

QtMessageHandler g_qt = nullptr;
PlatformFailureSaid::Said g_said = nullptr;

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg || !g_said) {
        if (g_qt) g_qt(type, context, text);
        return;
    }
    QStringList named;
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(v)) named << QString::fromLatin1(v) + u'=' + qEnvironmentVariable(v);
    std::fputs(g_said(named.join(u' ')).toLocal8Bit().constData(), stderr);
    // Ends here without destructors or atexit handlers, since returning from a fatal message would
    // let Qt abort.
    std::_Exit(1);
}

}  // namespace

PlatformFailureSaid::PlatformFailureSaid(Said said) {
    // Set before the handler goes in, so that a fatal message finds it at once.
    g_said = said;
    g_qt = qInstallMessageHandler(onMessage);
}

PlatformFailureSaid::~PlatformFailureSaid() {
    qInstallMessageHandler(g_qt);
    g_said = nullptr;
}

}  // namespace ui

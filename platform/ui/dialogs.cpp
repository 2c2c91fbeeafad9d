#include "platform/ui/dialogs.h"

#include "platform/ui/qthandler.h"
#include "platform/vb/error.h"
#include "platform/vb/erroractual.h"

#include <exception>

namespace ui {

namespace {
Handler* g_installed = nullptr;

QtHandler& qtHandler() {
    static QtHandler h;
    return h;
}
}  // namespace

Handler& handler() { return g_installed ? *g_installed : qtHandler(); }

void setHandler(Handler* h) { g_installed = h; }

Answer msgBox(const QString& text, Icon icon, Buttons buttons, const QString& title, int defaultButton) {
    return handler().messageBox({text, title, icon, buttons, defaultButton});
}

std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return handler().inputBox({prompt, title, defaultText});
}

int execDialog(QDialog& dialog) { return handler().execDialog(dialog); }

std::optional<int> Handler::popupMenu(const MenuRequest&) { return std::nullopt; }

std::optional<int> popupMenu(const QStringList& items) { return handler().popupMenu({items}); }

void reportCurrentException(const QString& title) {
    msgBox(vb::descripcionErrorActual(), Icon::Information, Buttons::OK, title);
}

}  // namespace ui

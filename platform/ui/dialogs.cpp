#include "platform/ui/dialogs.h"

#include "platform/held/held.h"
#include "platform/ui/buttoncaptions.h"
#include "platform/ui/qthandler.h"
#include "platform/vb/error.h"
#include "platform/vb/erroractual.h"

#include <exception>
#include <utility>
#include <vector>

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

namespace {

std::vector<MessageRequest>& keptBoxes() {
    static std::vector<MessageRequest> kept;
    return kept;
}

// Another workstation waits for what this process holds (a write lock).
bool othersWait() { return held::count() > 0; }

// Shows the kept boxes, in order; run once nothing is held any more.
void showKept() {
    if (othersWait()) return;
    // Taken first: a box shown here may run events that ask for boxes of their own.
    for (const MessageRequest& r : std::exchange(keptBoxes(), {})) handler().messageBox(r);
}

}  // namespace

int keptCount() { return int(keptBoxes().size()); }

Answer msgBox(const QString& text, Icon icon, Buttons buttons, const QString& title, int defaultButton) {
    MessageRequest request{text, title, icon, buttons, defaultButton};
    if (othersWait()) {
        // Shown as the last lock is let go, by whatever road it goes.
        if (buttons == Buttons::OK) {
            if (keptBoxes().empty()) held::whenLetGo(&showKept);
            keptBoxes().push_back(std::move(request));
            return Answer::OK;
        }
    } else {
        // Kept boxes that were not shown yet (one shown at the letting go
        // still open) come first.
        showKept();
    }
    return handler().messageBox(request);
}

std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return handler().inputBox({prompt, title, defaultText});
}

int execDialog(QDialog& dialog) { return handler().execDialog(dialog); }

std::optional<int> Handler::popupMenu(const MenuRequest&) { return std::nullopt; }

std::optional<int> popupMenu(const QStringList& items) { return handler().popupMenu({items}); }

bool Handler::keepWaiting(const WaitRequest&) { return true; }

bool keepWaiting(const WaitRequest& request) { return handler().keepWaiting(request); }

void reportCurrentException(const QString& title) {
    msgBox(currentExceptionText(), Icon::Information, Buttons::OK, title);
}

}  // namespace ui

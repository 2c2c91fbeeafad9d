#include "platform/ui/dialogs.h"

#include "platform/dao/transactions.h"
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

bool writeLockHeld() { return dao::openWriteTransactions() > 0; }

}  // namespace

void showKept() {
    if (writeLockHeld()) return;
    // Taken first: a box shown here may run events that ask for boxes of their own.
    for (const MessageRequest& r : std::exchange(keptBoxes(), {})) handler().messageBox(r);
}

int keptCount() { return int(keptBoxes().size()); }

Answer msgBox(const QString& text, Icon icon, Buttons buttons, const QString& title, int defaultButton) {
    MessageRequest request{text, title, icon, buttons, defaultButton};
    if (writeLockHeld()) {
        // Whoever ends the transaction shows it (the database layer calls showKept).
        if (buttons == Buttons::OK) {
            static const bool installed = (dao::setAfterWriteTransactions(&showKept), true);
            (void)installed;
            keptBoxes().push_back(std::move(request));
            return Answer::OK;
        }
    } else {
        // Kept boxes of a transaction that ended without telling (its database closed) come first.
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

void reportCurrentException(const QString& title) {
    msgBox(currentExceptionText(), Icon::Information, Buttons::OK, title);
}

}  // namespace ui

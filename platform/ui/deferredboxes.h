#pragma once

#include "platform/ui/dialogs.h"

#include <utility>
#include <vector>

namespace ui {

// While it lives, message boxes that only inform (an OK button alone) are
// kept instead of shown, so that code holding something other workstations
// wait for (a database's write lock) tells nothing until it has let go;
// release(), or the end of its scope, shows them in order through the handler
// that was in place. Questions, input boxes and dialogs pass through at once.
class DeferredBoxes : public Handler {
public:
    DeferredBoxes() : m_previous(&handler()) { setHandler(this); }
    ~DeferredBoxes() override { release(); }
    DeferredBoxes(const DeferredBoxes&) = delete;
    DeferredBoxes& operator=(const DeferredBoxes&) = delete;

    void release() {
        if (!m_previous) return;
        Handler* previous = m_previous;
        m_previous = nullptr;
        setHandler(previous);
        for (const MessageRequest& r : std::exchange(m_kept, {})) previous->messageBox(r);
    }

    Answer messageBox(const MessageRequest& request) override {
        if (request.buttons != Buttons::OK) return m_previous->messageBox(request);
        m_kept.push_back(request);
        return Answer::OK;
    }
    std::optional<QString> inputBox(const InputRequest& request) override { return m_previous->inputBox(request); }
    int execDialog(QDialog& dialog) override { return m_previous->execDialog(dialog); }
    std::optional<int> popupMenu(const MenuRequest& request) override { return m_previous->popupMenu(request); }

private:
    Handler* m_previous;
    std::vector<MessageRequest> m_kept;
};

}  // namespace ui

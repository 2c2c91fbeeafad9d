#pragma once

#include "platform/ui/dialogs.h"

namespace ui {

// Shows real Qt dialogs. Used unless a test installs its own handler.
class QtHandler : public Handler {
public:
    Answer messageBox(const MessageRequest& request) override;
    std::optional<QString> inputBox(const InputRequest& request) override;
    int execDialog(QDialog& dialog) override;
    std::optional<int> popupMenu(const MenuRequest& request) override;
};

}  // namespace ui

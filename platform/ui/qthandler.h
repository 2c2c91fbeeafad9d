#pragma once

#include "platform/ui/dialogs.h"

#include <QPointer>

class QDialog;
class QLabel;
class QPushButton;
class QTimer;

namespace ui {

// The width a window needs for the desktop's title bar to show `title` whole:
// the title in the bold face of title bars (or of the application, whichever
// is wider), with room for the window's icon and its close, minimise and
// maximise buttons.
int titleBarWidth(const QString& title);

// Shows real Qt dialogs. Used unless a test installs its own handler.
class QtHandler : public Handler {
public:
    QtHandler() = default;
    QtHandler(const QtHandler&) = delete;
    QtHandler& operator=(const QtHandler&) = delete;
    // Its wait window goes with it: the window's timer would otherwise call
    // back into a handler that is gone.
    ~QtHandler() override;
    Answer messageBox(const MessageRequest& request) override;
    std::optional<QString> inputBox(const InputRequest& request) override;
    int execDialog(QDialog& dialog) override;
    std::optional<int> popupMenu(const MenuRequest& request) override;
    // After kShowWaitAfterMs of a wait, on the program's main thread, a small
    // window ("ui.espera", modal to the program) with the wait's text and a
    // button that stops it; it closes once no call has come for a moment.
    // While it is kept alive only the window itself is served: the timers,
    // input and closing of the rest of the program wait for the wait's end.
    bool keepWaiting(const WaitRequest& request) override;

    static constexpr int kShowWaitAfterMs = 400;

private:
    void endWait();

    QPointer<QDialog> m_wait;
    QLabel* m_waitText = nullptr;
    QPushButton* m_waitStop = nullptr;
    QTimer* m_waitEnd = nullptr;
    bool m_waitStopped = false;
    bool m_busyCursor = false;  // the busy cursor the wait window put on
    int m_lastWaitedMs = -1;
};

}  // namespace ui

#pragma once

#include "platform/ui/dialogs.h"

#include <deque>
#include <functional>
#include <vector>

namespace ui {

// A handler for tests: records every request and answers from a script.
// A request that the script did not expect is reported through the failure hook
// (the test program makes that a test failure) and answered so that the code
// under test backs out (Cancel where the box has it, a rejected dialog).
class ScriptedHandler : public Handler {
public:
    using FailureHook = std::function<void(const QString&)>;

    // Called for every unexpected request; the test program installs one
    // that fails the running test.
    static void setFailureHook(FailureHook hook);
    // Asked at every box, input box and dialog: what the process holds that
    // other workstations wait for while the user reads (an open write
    // transaction), or the empty text. The test program installs one over
    // platform/held; a box asked while something is held is a failure.
    using HeldProbe = std::function<QString()>;
    static void setHeldProbe(HeldProbe probe);

    // Answers the next message box with `answer`. When `expectedText` is not
    // empty the box's text must contain it.
    ScriptedHandler& answerMessage(Answer answer, const QString& expectedText = QString());
    // Answers the next input box with this text (nothing = the user cancelled).
    ScriptedHandler& answerInput(std::optional<QString> text);
    // The next modal dialog is handed to `interact` instead of being shown;
    // its return value is the dialog's result code.
    ScriptedHandler& answerDialog(std::function<int(QDialog&)> interact);
    // The next pop-up menu: the position of the entry to choose, or nothing to dismiss it.
    ScriptedHandler& answerMenu(std::optional<int> choice);
    // The next wait is stopped (as the user's button stops it) at its first
    // call that has waited `waitedMs` or more. A wait not scripted goes on.
    ScriptedHandler& stopWaitingAt(int waitedMs);
    // Without a script: answer every box with its default button, every input
    // box with its default text, and reject every dialog, recording all.
    ScriptedHandler& setLenient(bool lenient = true);

    const std::vector<MessageRequest>& messages() const { return m_messages; }
    const std::vector<InputRequest>& inputs() const { return m_inputs; }
    const std::vector<QString>& dialogs() const { return m_dialogs; }
    const std::vector<MenuRequest>& menus() const { return m_menus; }
    // Each wait told, as its last call told it (a wait starts at 0 ms).
    const std::vector<WaitRequest>& waits() const { return m_waits; }
    // For each message box, in order: what was held when it was asked (empty: nothing).
    const std::vector<QString>& heldAtMessages() const { return m_heldAtMessages; }
    // The script's answers not yet used.
    int pending() const;
    void clear();
    // Reports scripted answers that were never asked for.
    void reportUnused() const;

    Answer messageBox(const MessageRequest& request) override;
    std::optional<QString> inputBox(const InputRequest& request) override;
    int execDialog(QDialog& dialog) override;
    std::optional<int> popupMenu(const MenuRequest& request) override;
    bool keepWaiting(const WaitRequest& request) override;

private:
    struct ScriptedMessage {
        Answer answer;
        QString expectedText;
    };
    void fail(const QString& what) const;
    // What is held now; a failure when something is.
    QString checkHeld(const QString& request) const;

    std::deque<ScriptedMessage> m_messageScript;
    std::deque<std::optional<QString>> m_inputScript;
    std::deque<std::function<int(QDialog&)>> m_dialogScript;
    std::deque<std::optional<int>> m_menuScript;
    std::deque<int> m_waitScript;
    std::vector<WaitRequest> m_waits;
    bool m_waitStopped = false;
    std::vector<MenuRequest> m_menus;
    std::vector<MessageRequest> m_messages;
    std::vector<InputRequest> m_inputs;
    std::vector<QString> m_dialogs;
    std::vector<QString> m_heldAtMessages;
    bool m_lenient = false;
};

// Installs a handler for the lifetime of this object and puts the previous one back;
// on leaving, answers that were scripted but never asked for are reported too.
class ScopedHandler {
public:
    explicit ScopedHandler(ScriptedHandler& h);
    ~ScopedHandler();
    ScopedHandler(const ScopedHandler&) = delete;
    ScopedHandler& operator=(const ScopedHandler&) = delete;

private:
    ScriptedHandler& m_handler;
    Handler* m_previous;
};

}  // namespace ui

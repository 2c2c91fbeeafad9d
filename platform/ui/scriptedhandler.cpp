/*
 * Answers requests for boxes, input boxes, dialogs, menus and waits from queues that a test fills
 * beforehand. Each kind has its own queue, taken from the front, so the order between different
 * kinds is not checked. A box, input box, dialog or menu is recorded first, then the held probe is
 * asked, and only then is the script consulted; waits skip the probe. The failure hook and the
 * probe are shared by all handlers of the process, while scripts and records belong to one
 * handler. ScopedHandler puts a handler in place and has its leftovers reported at the end.
 */
#include "platform/ui/scriptedhandler.h"

#include <QDialog>

namespace ui {

namespace {
// The static sits inside the function, so it is built at first use and can be set even during
// static initialisation. Until then it is empty, and fail() reports nothing.
ScriptedHandler::FailureHook& failureHook() {
    static ScriptedHandler::FailureHook hook;
    return hook;
}

ScriptedHandler::HeldProbe& heldProbe() {
    static ScriptedHandler::HeldProbe probe;
    return probe;
}

// A box with only OK can't be refused, so it gets OK; the box kinds that reach the default all
// have a Cancel button.
Answer backingOut(Buttons b) {
    switch (b) {
    case Buttons::OK: return Answer::OK;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    case Buttons::YesNo: return Answer::No;
    default: return Answer::Cancel;
    }
}

Answer defaultAnswer(const MessageRequest& r) {
    // The numeric value of r.buttons picks the row, so the rows must stay in the order of the
    // Buttons enumerators.
    static const std::vector<std::vector<Answer>> byButtons = {
        {Answer::OK},
        {Answer::OK, Answer::Cancel},
        {Answer::Abort, Answer::Retry, Answer::Ignore},
        {Answer::Yes, Answer::No, Answer::Cancel},
        {Answer::Yes, Answer::No},
        {Answer::Retry, Answer::Cancel},
    };
    const auto& answers = byButtons[static_cast<size_t>(r.buttons)];
    // defaultButton counts from 1 and is clamped to the row: for Yes/No, 2 gives index 1 (No), 0
    // gives Yes and 5 gives No.
    const int i = qBound(1, r.defaultButton, int(answers.size())) - 1;
    return answers[i];
}
}  // namespace

void ScriptedHandler::setFailureHook(FailureHook hook) { failureHook() = std::move(hook); }

void ScriptedHandler::setHeldProbe(HeldProbe probe) { heldProbe() = std::move(probe); }

void ScriptedHandler::fail(const QString& what) const {
    if (failureHook()) failureHook()(what);
}

// Every other workstation waits on what is held for as long as the user takes
// to answer.
QString ScriptedHandler::checkHeld(const QString& request) const {
    const QString held = heldProbe() ? heldProbe()() : QString();
    if (!held.isEmpty()) fail(QStringLiteral("%1 was asked while %2").arg(request, held));
    return held;
}

ScriptedHandler& ScriptedHandler::answerMessage(Answer answer, const QString& expectedText) {
    m_messageScript.push_back({answer, expectedText});
    return *this;
}

ScriptedHandler& ScriptedHandler::answerInput(std::optional<QString> text) {
    m_inputScript.push_back(std::move(text));
    return *this;
}

ScriptedHandler& ScriptedHandler::answerDialog(std::function<int(QDialog&)> interact) {
    m_dialogScript.push_back(std::move(interact));
    return *this;
}

ScriptedHandler& ScriptedHandler::answerMenu(std::optional<int> choice) {
    m_menuScript.push_back(choice);
    return *this;
}

ScriptedHandler& ScriptedHandler::setLenient(bool lenient) {
    m_lenient = lenient;
    return *this;
}

int ScriptedHandler::pending() const {
    return int(m_messageScript.size() + m_inputScript.size() + m_dialogScript.size() + m_menuScript.size() +
               m_waitScript.size());
}

// m_lenient survives a clear. m_waitStopped needs no reset, because with m_waits empty the next
// wait counts as fresh and resets it.
void ScriptedHandler::clear() {
    m_messageScript.clear();
    m_inputScript.clear();
    m_dialogScript.clear();
    m_menuScript.clear();
    m_waitScript.clear();
    m_waits.clear();
    m_menus.clear();
    m_messages.clear();
    m_heldAtMessages.clear();
    m_inputs.clear();
    m_dialogs.clear();
}

Answer ScriptedHandler::messageBox(const MessageRequest& request) {
    m_messages.push_back(request);
    // Stored even when nothing is held, so that heldAtMessages() and messages() keep matching
    // indexes.
    m_heldAtMessages.push_back(
        checkHeld(QStringLiteral("Message box \"%1\": %2").arg(request.title, request.text)));
    if (m_messageScript.empty()) {
        if (m_lenient) return defaultAnswer(request);
        fail(QStringLiteral("Unexpected message box \"%1\": %2").arg(request.title, request.text));
        return backingOut(request.buttons);
    }
    const ScriptedMessage next = m_messageScript.front();
    m_messageScript.pop_front();
    // A wrong text is only reported: the scripted answer is used up and returned all the same.
    if (!next.expectedText.isEmpty() && !request.text.contains(next.expectedText))
        fail(QStringLiteral("Message box \"%1\" does not contain \"%2\"").arg(request.text, next.expectedText));
    return next.answer;
}

std::optional<QString> ScriptedHandler::inputBox(const InputRequest& request) {
    m_inputs.push_back(request);
    checkHeld(QStringLiteral("Input box \"%1\"").arg(request.title));
    if (m_inputScript.empty()) {
        if (m_lenient) return request.defaultText;
        fail(QStringLiteral("Unexpected input box \"%1\": %2").arg(request.title, request.prompt));
        return std::nullopt;
    }
    auto next = m_inputScript.front();
    m_inputScript.pop_front();
    return next;
}

int ScriptedHandler::execDialog(QDialog& dialog) {
    m_dialogs.push_back(dialog.objectName());
    checkHeld(QStringLiteral("Modal dialog \"%1\"").arg(dialog.objectName()));
    if (m_dialogScript.empty()) {
        if (!m_lenient) fail(QStringLiteral("Unexpected modal dialog \"%1\"").arg(dialog.objectName()));
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a dialog opened from within it finds the next entry
    // and not this one again.
    auto next = std::move(m_dialogScript.front());
    m_dialogScript.pop_front();
    return next(dialog);
}

std::optional<int> ScriptedHandler::popupMenu(const MenuRequest& request) {
    m_menus.push_back(request);
    checkHeld(QStringLiteral("Pop-up menu"));
    if (m_menuScript.empty()) {
        if (!m_lenient) fail(QStringLiteral("Unexpected pop-up menu: %1").arg(request.items.join(u'|')));
        return std::nullopt;
    }
    const std::optional<int> next = m_menuScript.front();
    m_menuScript.pop_front();
    return next;
}

ScriptedHandler& ScriptedHandler::stopWaitingAt(int waitedMs) {
    m_waitScript.push_back(waitedMs);
    return *this;
}

bool ScriptedHandler::keepWaiting(const WaitRequest& request) {
    // Time running backwards also marks a new wait: after a call at 210 ms, one at 100 ms opens a
    // second record.
    const bool fresh = m_waits.empty() || request.waitedMs == 0 || request.waitedMs < m_waits.back().waitedMs;
    if (fresh) {
        m_waits.push_back(request);
        m_waitStopped = false;
    } else {
        m_waits.back() = request;
    }
    // A stopped wait that is told again has not stopped: answered so again.
    if (m_waitStopped) return false;
    // Only the front stop is compared. A stop at 200 lets 150 pass and ends the wait at 210.
    if (!m_waitScript.empty() && request.waitedMs >= m_waitScript.front()) {
        m_waitScript.pop_front();
        m_waitStopped = true;
        return false;
    }
    return true;
}

// m_previous must take the current handler before the body replaces it.
ScopedHandler::ScopedHandler(ScriptedHandler& h) : m_handler(h), m_previous(&handler()) { setHandler(&h); }

ScopedHandler::~ScopedHandler() {
    // The previous handler is back in place before the hook runs.
    setHandler(m_previous);
    m_handler.reportUnused();
}

void ScriptedHandler::reportUnused() const {
    if (pending() > 0) fail(QStringLiteral("%1 scripted answers were never asked for").arg(pending()));
}

}  // namespace ui

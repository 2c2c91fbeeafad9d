#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

// Every message box, input box and modal dialog of the system goes through the
// functions here. They hand the request to the installed Handler: the real one
// shows Qt dialogs, a test installs a ScriptedHandler that records and answers.
namespace ui {

// VB's MsgBox styles and answers, with VB's values.
enum class Icon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class Buttons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
    int defaultButton = 1;  // 1, 2 or 3, as vbDefaultButton1..3
};

// A pop-up menu at the mouse pointer: its entries in order, an empty text
// standing for a separator line.
struct MenuRequest {
    QStringList items;
};

// A wait the user may give up (a database another workstation holds): told
// again and again while it lasts, each time with how long it has lasted. The
// texts are the caller's, in its language: the window's title, what is waited
// for, and the caption of the button that stops waiting.
struct WaitRequest {
    QString title;
    QString text;
    QString stopCaption;
    int waitedMs = 0;
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

class Handler {
public:
    virtual ~Handler() = default;
    virtual Answer messageBox(const MessageRequest& request) = 0;
    // The text entered, or nothing when the user cancelled.
    virtual std::optional<QString> inputBox(const InputRequest& request) = 0;
    // Runs a dialog modally and returns its result code (QDialog::Accepted/Rejected or done(n)).
    virtual int execDialog(QDialog& dialog) = 0;
    // The position (from 0) of the entry chosen, or nothing when the menu was
    // dismissed. A handler that shows no menus dismisses them all.
    virtual std::optional<int> popupMenu(const MenuRequest& request);
    // Whether to go on waiting; it must answer at once (the caller sleeps
    // between calls). A handler that shows nothing never stops a wait.
    virtual bool keepWaiting(const WaitRequest& request);
};

// The installed handler (the Qt one unless a test replaced it).
Handler& handler();
// Installs a handler; nullptr restores the Qt one. The caller keeps ownership.
void setHandler(Handler* h);

// Telling after a transaction. While this process holds what other
// workstations wait for (a database's write transaction, platform/held), a box
// that only informs (OK alone) is kept instead of shown; the kept boxes are
// shown, in order and once, as the last one is let go, by whatever road it
// ends (commit, rollback, close, destruction of its database, the engine's own
// rollback), and a box asked when nothing is held shows any still kept first.
// A question cannot wait: its caller ends the transaction before asking.
Answer msgBox(const QString& text, Icon icon = Icon::None, Buttons buttons = Buttons::OK,
              const QString& title = QString(), int defaultButton = 1);
// How many boxes wait for a transaction's end.
int keptCount();
std::optional<QString> inputBox(const QString& prompt, const QString& title = QString(),
                                const QString& defaultText = QString());
int execDialog(QDialog& dialog);
std::optional<int> popupMenu(const QStringList& items);
// A wait under way, told by its waiter every few milliseconds: false when the
// user chose to stop waiting. The desktop's handler shows, once the wait has
// lasted a moment, a small window with the text and a button that stops it,
// and closes it when the calls stop.
bool keepWaiting(const WaitRequest& request);

// The house rule "a procedure traps its own errors": runs body; if it throws, shows
// the error's description with the information icon under the given title and
// returns failureResult.
template <typename R, typename F>
R trapErrors(const QString& title, R failureResult, F&& body);

// Shows the box that trapErrors shows for the exception being handled.
void reportCurrentException(const QString& title);

template <typename R, typename F>
R trapErrors(const QString& title, R failureResult, F&& body) {
    try {
        return body();
    } catch (...) {
        reportCurrentException(title);
        return failureResult;
    }
}

// Same, for procedures without a result.
template <typename F>
void trapErrorsVoid(const QString& title, F&& body) {
    try {
        body();
    } catch (...) {
        reportCurrentException(title);
    }
}

}  // namespace ui

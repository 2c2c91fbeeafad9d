#include "platform/ui/qthandler.h"

#include "platform/ui/buttoncaptions.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QCursor>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace ui {

namespace {

struct ButtonSpec {
    QMessageBox::StandardButton qt;
    Answer answer;
};

std::vector<ButtonSpec> buttonsOf(Buttons b) {
    switch (b) {
    case Buttons::OK: return {{QMessageBox::Ok, Answer::OK}};
    case Buttons::OKCancel: return {{QMessageBox::Ok, Answer::OK}, {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::AbortRetryIgnore:
        return {{QMessageBox::Abort, Answer::Abort}, {QMessageBox::Retry, Answer::Retry},
                {QMessageBox::Ignore, Answer::Ignore}};
    case Buttons::YesNoCancel:
        return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No},
                {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::YesNo: return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
    case Buttons::RetryCancel: return {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
    }
    return {{QMessageBox::Ok, Answer::OK}};
}

QMessageBox::Icon iconOf(Icon i) {
    switch (i) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// VB titles an untitled box with the application's name.
QString titleOf(const QString& title) {
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// A box or dialog comes in front of whatever is on screen (a progress window
// kept above the others, another program's window) and stays there while it
// waits for its answer.
void inFront(QWidget& w) {
    w.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// A box as wide as its title needs: the desktop's title bar, with its icon and
// buttons, cuts a title wider than the box ("Opcio...resión"). The box sizes
// itself to its layout, so the room is a spacer across its foot.
void wideForTitle(QMessageBox& box) {
    auto* rejilla = qobject_cast<QGridLayout*>(box.layout());
    if (!rejilla) return;
    rejilla->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                     rejilla->rowCount(), 0, 1, rejilla->columnCount());
}

}  // namespace

int titleBarWidth(const QString& title) {
    // Room for the window's icon and its close, minimise and maximise buttons.
    constexpr int kMarcoTitulo = 160;
    int titulo = 0;
    for (QFont letra : {QApplication::font("QMdiSubWindowTitleBar"), QApplication::font()}) {
        letra.setBold(true);
        titulo = std::max(titulo, QFontMetrics(letra).horizontalAdvance(title));
    }
    return titulo + kMarcoTitulo;
}

Answer QtHandler::messageBox(const MessageRequest& request) {
    QMessageBox box(iconOf(request.icon), titleOf(request.title), request.text);
    const auto specs = buttonsOf(request.buttons);
    for (const auto& s : specs) box.addButton(s.qt)->setText(buttonCaptions().of(s.answer));
    const int def = qBound(1, request.defaultButton, int(specs.size())) - 1;
    box.setDefaultButton(specs[def].qt);
    wideForTitle(box);
    inFront(box);
    const int clicked = box.exec();
    for (const auto& s : specs)
        if (clicked == s.qt) return s.answer;
    // Closing the box answers as Cancel would, or as the only button.
    return specs.size() == 1 ? specs.front().answer : Answer::Cancel;
}

std::optional<QString> QtHandler::inputBox(const InputRequest& request) {
    QInputDialog dialog;
    dialog.setWindowTitle(titleOf(request.title));
    dialog.setLabelText(request.prompt);
    dialog.setTextValue(request.defaultText);
    dialog.setOkButtonText(buttonCaptions().of(Answer::OK));
    dialog.setCancelButtonText(buttonCaptions().of(Answer::Cancel));
    inFront(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

int QtHandler::execDialog(QDialog& dialog) {
    if (!dialog.isVisible()) inFront(dialog);
    return dialog.exec();
}

std::optional<int> QtHandler::popupMenu(const MenuRequest& request) {
    QMenu menu;
    std::vector<QAction*> actions;
    for (const QString& item : request.items) actions.push_back(item.isEmpty() ? menu.addSeparator() : menu.addAction(item));
    QAction* chosen = menu.exec(QCursor::pos());
    for (size_t i = 0; i < actions.size(); ++i)
        if (chosen && actions[i] == chosen) return int(i);
    return std::nullopt;
}

namespace {

// What the event loop may serve while a wait window is kept alive from within
// a wait (the caller is inside the database engine, which must not be entered
// again): the window itself, its painting, its button and its keys, and Qt's
// own housekeeping. Timers of everything else are held back (each comes again
// once the wait is over, as a timer does whose time has passed), and so are
// input, closing and network notices meant for other windows (which the
// modal wait window blocks anyway).
class WaitGate : public QObject {
public:
    explicit WaitGate(QWidget* window) : m_window(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~WaitGate() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (ofWindow(receiver)) return false;
        switch (event->type()) {
        case QEvent::Timer:
        case QEvent::SockAct:
        case QEvent::SockClose:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::Close:
        case QEvent::Drop:
        case QEvent::DragEnter:
        case QEvent::DragMove: return true;
        default: return false;
        }
    }

private:
    bool ofWindow(QObject* o) const {
        if (!m_window) return false;
        if (o == static_cast<QObject*>(m_window->windowHandle())) return true;
        for (; o; o = o->parent())
            if (o == m_window) return true;
        return false;
    }

    QPointer<QWidget> m_window;
};

}  // namespace

bool QtHandler::keepWaiting(const WaitRequest& request) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) return true;
    // A new wait (its time starts again) is not stopped by the last one's button.
    if (request.waitedMs == 0 || request.waitedMs < m_lastWaitedMs) m_waitStopped = false;
    m_lastWaitedMs = request.waitedMs;
    if (request.waitedMs < kShowWaitAfterMs && !(m_wait && m_wait->isVisible())) return true;
    if (!m_wait) {
        m_wait = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        m_wait->setObjectName(QStringLiteral("ui.espera"));
        m_wait->setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(m_wait);
        m_waitText = new QLabel(m_wait);
        m_waitText->setObjectName(QStringLiteral("texto"));
        m_waitText->setWordWrap(true);
        m_waitText->setMinimumWidth(QFontMetrics(m_waitText->font()).averageCharWidth() * 50);
        layout->addWidget(m_waitText);
        m_waitStop = new QPushButton(m_wait);
        m_waitStop->setObjectName(QStringLiteral("parar"));
        layout->addWidget(m_waitStop, 0, Qt::AlignHCenter);
        QObject::connect(m_waitStop, &QPushButton::clicked, m_wait, [this] { m_waitStopped = true; });
        // Closed, as by its button, the wait stops too.
        QObject::connect(m_wait, &QDialog::rejected, m_wait, [this] { m_waitStopped = true; });
        m_waitEnd = new QTimer(m_wait);
        m_waitEnd->setSingleShot(true);
        m_waitEnd->setInterval(300);
        QObject::connect(m_waitEnd, &QTimer::timeout, m_wait, [this] { endWait(); });
    }
    m_wait->setWindowTitle(titleOf(request.title));
    m_waitText->setText(request.text);
    m_waitStop->setText(request.stopCaption.isEmpty() ? buttonCaptions().of(Answer::Cancel) : request.stopCaption);
    // Room for the caption in a wider face than the one measured here.
    m_waitStop->setMinimumWidth(m_waitStop->sizeHint().width() + 4 * m_waitStop->fontMetrics().averageCharWidth());
    if (!m_wait->isVisible()) {
        inFront(*m_wait);
        m_wait->show();
        if (!m_busyCursor) QApplication::setOverrideCursor(Qt::BusyCursor);
        m_busyCursor = true;
    }
    m_waitEnd->start();
    {
        // The window painted and its button heard; nothing else runs.
        const WaitGate gate(m_wait);
        QApplication::processEvents();
    }
    if (!m_waitStopped) return true;
    endWait();
    return false;
}

QtHandler::~QtHandler() {
    // The program's own handler ends after the application: nothing to do then.
    if (!QCoreApplication::instance()) return;
    endWait();
    delete m_wait.data();
}


void QtHandler::endWait() {
    // The timer, the label and the button go with the window: one that was
    // closed and deleted (every top-level window deleted) left them dangling.
    if (m_busyCursor) QApplication::restoreOverrideCursor();
    m_busyCursor = false;
    if (!m_wait) return;
    m_waitEnd->stop();
    m_wait->hide();
}

}  // namespace ui

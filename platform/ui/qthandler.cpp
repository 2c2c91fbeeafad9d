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
#include <QPushButton>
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
    QFont barra = QApplication::font("QMdiSubWindowTitleBar");
    barra.setBold(true);
    const int titulo = QFontMetrics(barra).horizontalAdvance(box.windowTitle());
    // Room for the window's icon and its close, minimise and maximise buttons.
    constexpr int kMarcoTitulo = 160;
    auto* rejilla = qobject_cast<QGridLayout*>(box.layout());
    if (!rejilla) return;
    rejilla->addItem(new QSpacerItem(titulo + kMarcoTitulo, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                     rejilla->rowCount(), 0, 1, rejilla->columnCount());
}

}  // namespace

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

}  // namespace ui

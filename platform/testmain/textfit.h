#pragma once

// Whether every text a window shows fits its control, with each of the fonts the
// program installs, the order Tab walks its controls, and the window grabbed to
// a PNG for a look. The window is
// measured as it stands: fill its boxes with their longest values and set its
// language before asking.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace testsupport {

// The sans-serif families the installation provides; the desktop may give a
// window any of them.
inline const QStringList& installedFontFamilies() {
    static const QStringList families = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
    return families;
}

namespace textfit_detail {

// The pixels a text keeps clear of a frame's line on either side.
constexpr int kFramePadding = 4;

// The text as drawn: "&x" marks a mnemonic, "&&" is one "&".
inline QString shown(QString text, bool mnemonics) {
    if (!mnemonics) return text;
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    return text;
}

inline QString name(const QWidget* w) {
    QString n = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
    const QVariant index = w->property("Index");
    if (index.isValid()) n += QStringLiteral("(%1)").arg(index.toInt());
    // A bare box inside a composite control goes by its owner's name.
    if (w->objectName().isEmpty() || w->objectName() == u"txt")
        if (w->parentWidget() && w->parentWidget()->metaObject()->className() != QByteArray("QWidget"))
            n += QStringLiteral(" in ") + QString::fromLatin1(w->parentWidget()->metaObject()->className()) + u' ' +
                 w->parentWidget()->objectName() +
                 (w->parentWidget()->property("Index").isValid()
                      ? QStringLiteral("(%1)").arg(w->parentWidget()->property("Index").toInt())
                      : QString());
    return n;
}

// The part of the control the user sees: what its frames and the controls
// above it leave uncovered (all of it when the window is not shown).
inline QRect visibleArea(const QWidget* w) {
    QRegion seen(w->rect());
    for (const QWidget* x = w; x && !x->isWindow(); x = x->parentWidget()) {
        const QWidget* parent = x->parentWidget();
        if (!parent) break;
        const QPoint origin = w->mapTo(parent, QPoint(0, 0));
        // A frame's line is no room for text, nor the few pixels beside it: a
        // text that comes up to the line reads as running into it.
        const auto* frame = qobject_cast<const QFrame*>(parent);
        const QRect room = frame && frame->frameWidth() > 0
                               ? frame->contentsRect().adjusted(kFramePadding, 0, -kFramePadding, 0)
                               : parent->rect();
        seen &= room.translated(-origin);
        // Siblings created after it are drawn over it.
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(x)) + 1; i < siblings.size(); ++i) {
            const auto* other = qobject_cast<const QWidget*>(siblings.at(i));
            if (other && !other->isWindow() && other->isVisibleTo(parent))
                seen -= other->geometry().translated(-origin);
        }
    }
    return seen.boundingRect();
}

inline int widest(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

}  // namespace textfit_detail

// One line for each label, box, button, check box, group title, column heading or list whose
// text is wider (or, wrapped, taller) than the part of its control the user
// sees (a frame too small or a control on top of it hides the rest) with one of the
// installed fonts (or with the face a window names for itself): "QLabel lbl(2) 'text' [DejaVu Sans]: needs 240 px, has 216".
// Hidden controls are passed over.
inline QStringList textsThatDoNotFit(const QWidget& window, const QStringList& families = installedFontFamilies()) {
    using namespace textfit_detail;
    QStringList out;
    auto report = [&](const QWidget* w, const QString& text, const QString& family, const QString& what, int need,
                      int has) {
        out << QStringLiteral("%1 '%2' [%3]: %4 needs %5 px, has %6")
                   .arg(name(w), text, family, what)
                   .arg(need)
                   .arg(has);
    };
    QList<const QWidget*> widgets;
    for (const QWidget* w : window.findChildren<QWidget*>()) widgets << w;
    for (const QWidget* w : widgets) {
        if (!w->isVisibleTo(&window)) continue;
        // A window that names its face gets that face; the others get whatever
        // the desktop's default is, any of the installed ones.
        const bool named = w->font().resolveMask() & (QFont::FamilyResolved | QFont::FamiliesResolved);
        const QStringList tried = named ? QStringList{QFontInfo(w->font()).family()} : families;
        for (const QString& family : tried) {
            QFont font = w->font();
            font.setFamily(family);
            const QFontMetrics fm(font);
            const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
            if (auto* l = qobject_cast<const QLabel*>(w)) {
                if (l->text().isEmpty() || l->textFormat() == Qt::RichText ||
                    (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
                    continue;
                const QString text = shown(l->text(), l->buddy() != nullptr);
                const QRect area = l->contentsRect()
                                       .adjusted(l->margin(), l->margin(), -l->margin(), -l->margin())
                                       .intersected(visibleArea(l));
                int indent = l->indent();
                if (indent < 0) indent = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
                const int width = area.width() - (l->alignment().testFlag(Qt::AlignHCenter) ? 0 : indent);
                if (l->wordWrap()) {
                    const QRect r = fm.boundingRect(QRect(0, 0, std::max(width, 1), 100000),
                                                    Qt::TextWordWrap | int(l->alignment()), text);
                    if (r.width() > width) report(l, text, family, QStringLiteral("a word"), r.width(), width);
                    else if (r.height() > area.height())
                        report(l, text, family, QStringLiteral("wrapped, the height"), r.height(), area.height());
                } else {
                    const int need = widest(fm, text);
                    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
                    const int height = fm.height() + (lines - 1) * fm.lineSpacing();
                    if (need > width) report(l, text, family, QStringLiteral("the width"), need, width);
                    else if (height > area.height())
                        report(l, text, family, QStringLiteral("the height"), height, area.height());
                }
            } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
                if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) continue;
                // As the box lays its line out: the style's contents rectangle
                // less the text margins and the box's own 2 px a side; the text
                // and the caret after it must fit there, or the box scrolls it
                // and cuts its beginning.
                QStyleOptionFrame option;
                option.initFrom(e);
                option.rect = e->rect();
                option.lineWidth = e->hasFrame() ? frame : 0;
                option.midLineWidth = 0;
                option.state |= QStyle::State_Sunken;
                const QRect contents =
                    w->style()->subElementRect(QStyle::SE_LineEditContents, &option, w).marginsRemoved(e->textMargins());
                const int cursor = w->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, w);
                const int need = fm.horizontalAdvance(e->text()) + 1 + std::max(cursor, 1);
                const int has = std::min(contents.width(), visibleArea(e).width()) - 2 * 2;
                if (need > has) report(e, e->text(), family, QStringLiteral("the width"), need, has);
                // In the box's own face, as it laid the line out when last
                // painted: a line scrolled to show the caret at its end has lost
                // its beginning.
                if (family == QFontInfo(e->font()).family() && e->isVisible() && e->cursorPosition() == e->text().size()) {
                    const_cast<QLineEdit*>(e)->grab();
                    const QRect caretArea = e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
                    const int caret = caretArea.left() + caretArea.width() / 2;
                    const int start = caret - QFontMetrics(e->font()).horizontalAdvance(e->text());
                    if (start < contents.left() + 2)
                        report(e, e->text(), family, QStringLiteral("the beginning (scrolled)"), contents.left() + 2 - start, 0);
                }
                const QRect shown = visibleArea(e);
                const int height = fm.height() + (e->hasFrame() ? 2 * frame : 0);
                if (height > shown.height())
                    report(e, e->text(), family, QStringLiteral("the height"), height, shown.height());
            } else if (auto* b = qobject_cast<const QPushButton*>(w)) {
                const QString text = shown(b->text(), true);
                if (text.isEmpty()) continue;
                const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
                const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
                const int need = widest(fm, text) + icon + 2 * margin + 2 * frame;
                const QRect shown = visibleArea(b);
                if (need > shown.width()) report(b, text, family, QStringLiteral("the width"), need, shown.width());
                if (fm.height() > shown.height())
                    report(b, text, family, QStringLiteral("the height"), fm.height(), shown.height());
            } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
                auto* b = static_cast<const QAbstractButton*>(w);
                const QString text = shown(b->text(), true);
                if (text.isEmpty()) continue;
                const bool check = qobject_cast<const QCheckBox*>(w) != nullptr;
                const int indicator = w->style()->pixelMetric(
                    check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, w);
                const int spacing = w->style()->pixelMetric(
                    check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
                const int need = indicator + spacing + widest(fm, text) + 2;
                const QRect shown = visibleArea(b);
                if (need > shown.width()) report(b, text, family, QStringLiteral("the width"), need, shown.width());
                if (fm.height() > shown.height())
                    report(b, text, family, QStringLiteral("the height"), fm.height(), shown.height());
            } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
                const QString text = shown(g->title(), true);
                if (text.isEmpty()) continue;
                const int need = fm.horizontalAdvance(text) + 2 * 8;
                const int has = visibleArea(g).width();
                if (need > has) report(g, text, family, QStringLiteral("the title"), need, has);
            } else if (auto* h = qobject_cast<const QHeaderView*>(w)) {
                // A column's heading between its margins (and beside the sort
                // mark where the column shows one).
                if (h->orientation() != Qt::Horizontal || !h->model()) continue;
                const int margin = w->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, w);
                const int mark = w->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, w);
                for (int i = 0; i < h->count(); ++i) {
                    if (h->isSectionHidden(i) || h->sectionSize(i) <= 0) continue;
                    const QString text = h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
                    if (text.isEmpty()) continue;
                    const bool sorted = h->isSortIndicatorShown() && h->sortIndicatorSection() == i;
                    const int need = widest(fm, text) + 2 * margin + (sorted ? mark + margin : 0);
                    const int has = h->sectionSize(i);
                    if (need > has) report(h, text, family, QStringLiteral("the column"), need, has);
                }
            } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
                if (c->isEditable() && c->lineEdit()) continue;  // its box is measured as a box
                const int arrow = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
                for (int i = 0; i < c->count(); ++i) {
                    const int need = fm.horizontalAdvance(c->itemText(i)) + arrow + 2 * frame + 8;
                    const int has = visibleArea(c).width();
                    if (need > has) {
                        report(c, c->itemText(i), family, QStringLiteral("the width"), need, has);
                        break;
                    }
                }
            }
        }
    }
    out.removeDuplicates();
    return out;
}

// One line for each control that reaches over the line of a frame around it
// (a framed QFrame, its own parent or one further up): what of the control
// shows, clipped by the widgets between, must lie inside the frame's contents,
// else it paints over the frame's line. Hidden controls are passed over.
inline QStringList childrenOverFrames(const QWidget& window) {
    using namespace textfit_detail;
    QStringList out;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow()) continue;
        QRect shown = w->rect();
        for (const QWidget* x = w; x != &window && x->parentWidget(); x = x->parentWidget()) {
            const QWidget* parent = x->parentWidget();
            shown = QRect(w->mapTo(parent, shown.topLeft()), shown.size()).intersected(parent->rect());
            shown.translate(-w->mapTo(parent, QPoint(0, 0)));
            const auto* frame = qobject_cast<const QFrame*>(parent);
            if (!frame || frame->frameWidth() <= 0 || shown.isEmpty()) continue;
            const QRect inFrame(w->mapTo(parent, shown.topLeft()), shown.size());
            if (!frame->contentsRect().contains(inFrame))
                out << QStringLiteral("%1 [%2,%3 %4x%5] over the line of %6 (contents [%7,%8 %9x%10])")
                           .arg(name(w))
                           .arg(inFrame.x())
                           .arg(inFrame.y())
                           .arg(inFrame.width())
                           .arg(inFrame.height())
                           .arg(name(frame))
                           .arg(frame->contentsRect().x())
                           .arg(frame->contentsRect().y())
                           .arg(frame->contentsRect().width())
                           .arg(frame->contentsRect().height());
        }
    }
    return out;
}

// The given controls in the order Tab reaches them, from the first: equal to
// the list when Tab walks them as listed.
inline QList<QWidget*> inTabOrder(const QList<QWidget*>& controls) {
    QList<QWidget*> reached;
    QWidget* w = controls.isEmpty() ? nullptr : controls.first();
    for (int step = 0; w && reached.size() < controls.size() && step < 10000; ++step, w = w->nextInFocusChain())
        if (controls.contains(w) && !reached.contains(w)) reached << w;
    return reached;
}

// The controls Tab reaches in a shown, active window, once round from `from`
// (else from the one that has the focus), as a user pressing Tab meets them
// (hidden, disabled and unchecked exclusive options passed by), each named
// as objectName and Index, if it has one ("cmd1").
inline QStringList tabStops(QWidget* from = nullptr, int most = 100) {
    if (from) from->setFocus(Qt::TabFocusReason);
    QStringList stops;
    for (int i = 0; i < most; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) break;
        const QVariant index = focus->property("Index");
        const QString name = focus->objectName() + (index.isValid() ? QString::number(index.toInt()) : QString());
        if (stops.contains(name)) break;
        stops << name;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focus, &tab);
    }
    return stops;
}

// Grabs the window into "<folder>/<name>.png" for a look, and returns the path.
// Without a folder it goes where GQ_SHOTS_DIR says, else to the test build folder.
inline QString grabWindow(QWidget& window, const QString& name, const QString& folder = QString()) {
#ifdef GQ_BINARY_DIR
    const QString built = QStringLiteral(GQ_BINARY_DIR "/grabs");
#else
    const QString built = QDir::tempPath() + QStringLiteral("/grabs");
#endif
    const QString asked = qEnvironmentVariable("GQ_SHOTS_DIR");
    const QString where = !folder.isEmpty() ? folder : !asked.isEmpty() ? asked : built;
    QDir().mkpath(where);
    const QString path = where + u'/' + name + QStringLiteral(".png");
    window.grab().save(path);
    return path;
}

}  // namespace testsupport

/*
 * Gives one view over the widgets and menu actions of a Qt window: finding them by name and index,
 * and reading or setting caption, tool tip, state, value, place and colour. Controles walks the
 * widget tree through recorrer and adds the named actions; Buscar filters that list and Control
 * turns a miss into an error. The property functions try one concrete type after another with
 * qobject_cast and raise the error of sinPropiedad when none fits. Nothing is cached: a lookup
 * walks the window anew, so it sees the controls that exist at that moment.
 */
#include "common/ControlesFormulario.h"

#include "platform/ui/qthandler.h"

#include <QFontMetrics>

#include "common/ctlTextBox.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPalette>
#include <QAbstractSlider>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBox>
#include <QWidget>

namespace ControlesFormulario {

namespace {

constexpr long kPropiedadNoAdmitida = 438;
constexpr long kControlNoEncontrado = 730;

// Being noreturn, it lets the value-returning functions below end with it and no return statement.
// A null control given to the caption or value functions ends here too, because qobject_cast of a
// null pointer gives null for whichever type is tried.
[[noreturn]] void sinPropiedad() {
    throw vb::Error(kPropiedadNoAdmitida, QStringLiteral("El objeto no acepta esta propiedad o método"));
}

// A widget refused here is left out of the list only; recorrer still looks inside it.
bool esNombreDeControl(const QString& nombre) {
    return !nombre.isEmpty() && !nombre.startsWith(QLatin1String("qt_")) &&
           !nombre.startsWith(QLatin1String("_q_"));
}

// Widgets that hold other controls of the window, so that the walk enters them.
bool esContenedor(const QWidget* w) {
    // Plain QWidget and QFrame are compared by exact class. QLabel, QTextEdit and other controls
    // derive from them, so a qobject_cast would open those controls as well. The container types
    // after them also match through their subclasses.
    const QMetaObject* clase = w->metaObject();
    return clase == &QWidget::staticMetaObject || clase == &QFrame::staticMetaObject ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabWidget*>(w) ||
           qobject_cast<const QStackedWidget*>(w) || qobject_cast<const QScrollArea*>(w) ||
           qobject_cast<const QSplitter*>(w) || qobject_cast<const QToolBox*>(w);
}

// Goes depth first, so a container comes in the list before the controls it holds.
void recorrer(const QWidget* padre, QList<QObject*>& controles) {
    for (QObject* hijo : padre->children()) {
        auto* w = qobject_cast<QWidget*>(hijo);
        // A child dialog is a window of its own, so neither it nor its widgets are listed.
        if (!w || w->isWindow()) continue;
        const bool nombrado = esNombreDeControl(w->objectName());
        if (nombrado) controles.append(w);
        // An unnamed widget is entered whatever its class, since Qt puts helpers of its own
        // between a container and its contents, such as the stacked widget inside a QTabWidget. A
        // named text box is listed but not entered.
        if (!nombrado || esContenedor(w)) recorrer(w, controles);
    }
}

// The one conversion behind the tool tip, state and geometry functions. The const_cast lets
// readers and setters share it; the readers only call const members on the result. Null, or an
// object that is no widget, raises 438.
QWidget* widget(const QObject* control) {
    auto* w = qobject_cast<QWidget*>(const_cast<QObject*>(control));
    if (!w) sinPropiedad();
    return w;
}

}  // namespace

QList<QObject*> Controles(QWidget* ventana) {
    QList<QObject*> controles;
    if (!ventana) return controles;
    recorrer(ventana, controles);
    // Actions are no widgets, so recorrer does not meet them. They follow the widgets in the list,
    // so in Buscar a widget wins over an action with the same name and index.
    for (QAction* accion : ventana->findChildren<QAction*>())
        if (esNombreDeControl(accion->objectName())) controles.append(accion);
    return controles;
}

QString Nombre(const QObject* control) { return control ? control->objectName() : QString(); }

qint32 Indice(const QObject* control) {
    if (!control) return kSinIndice;
    const QVariant indice = control->property("Index");
    bool ok = false;
    const int valor = indice.toInt(&ok);
    // A control without the property gives an invalid QVariant, and a value that is no number
    // leaves ok false; both count as being outside a group.
    return indice.isValid() && ok ? valor : kSinIndice;
}

QObject* Buscar(QWidget* ventana, const QString& nombre, qint32 indice, bool ceroSinGrupo) {
    for (QObject* control : Controles(ventana)) {
        if (control->objectName().compare(nombre, Qt::CaseInsensitive) != 0) continue;
        const qint32 suyo = Indice(control);
        // With indice 2 only a control whose Index is 2 matches, with -1 only one without an
        // Index. With indice 0 and ceroSinGrupo, both Index 0 and no Index match, and the first
        // one in the walk is returned.
        if (indice < 0 ? suyo == kSinIndice : suyo == indice || (ceroSinGrupo && indice == 0 && suyo == kSinIndice))
            return control;
    }
    return nullptr;
}

// For callers that cannot go on without the control: the result is never null.
QObject* Control(QWidget* ventana, const QString& nombre, qint32 indice, bool ceroSinGrupo) {
    QObject* control = Buscar(ventana, nombre, indice, ceroSinGrupo);
    if (!control)
        throw vb::Error(kControlNoEncontrado, QStringLiteral("No se encontró el control '%1'").arg(nombre));
    return control;
}

QString Caption(const QObject* control) {
    if (auto* a = qobject_cast<const QAction*>(control)) return a->text();
    if (auto* l = qobject_cast<const QLabel*>(control)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(control)) return g->title();
    // Only a window shows its title, so an embedded panel, like a text box, goes on to error 438.
    if (auto* w = qobject_cast<const QWidget*>(control); w && w->isWindow()) return w->windowTitle();
    sinPropiedad();
}

// Tries the same types in the same order as the reader above, so that both work on the same
// property. Returning the void call leaves the chain at the first type that fits.
void Caption(QObject* control, const QString& texto) {
    if (auto* a = qobject_cast<QAction*>(control)) return a->setText(texto);
    if (auto* l = qobject_cast<QLabel*>(control)) return l->setText(texto);
    if (auto* b = qobject_cast<QAbstractButton*>(control)) return b->setText(texto);
    if (auto* g = qobject_cast<QGroupBox*>(control)) return g->setTitle(texto);
    if (auto* w = qobject_cast<QWidget*>(control); w && w->isWindow()) return w->setWindowTitle(texto);
    sinPropiedad();
}

QString ToolTipText(const QObject* control) {
    // Qt gives an action's own text as its tool tip when none was set, so this can be filled
    // without an earlier call of the setter.
    if (auto* a = qobject_cast<const QAction*>(control)) return a->toolTip();
    if (auto* t = qobject_cast<const ctlTextBox*>(control)) return t->strToolTipText();
    return widget(control)->toolTip();
}

void ToolTipText(QObject* control, const QString& texto) {
    if (auto* a = qobject_cast<QAction*>(control)) return a->setToolTip(texto);
    if (auto* t = qobject_cast<ctlTextBox*>(control)) return t->strToolTipText(texto);
    widget(control)->setToolTip(texto);
}

QString Tag(const QObject* control) {
    return control ? control->property("Tag").toString() : QString();
}

bool Enabled(const QObject* control) {
    if (auto* t = qobject_cast<const ctlTextBox*>(control)) return t->Enabled();
    if (auto* a = qobject_cast<const QAction*>(control)) return a->isEnabled();
    // Qt sets this attribute on a widget disabled by its own setEnabled(false), while isEnabled()
    // is false also when only a parent is disabled.
    return !widget(control)->testAttribute(Qt::WA_ForceDisabled);
}

void Enabled(QObject* control, bool valor) {
    if (auto* t = qobject_cast<ctlTextBox*>(control)) return t->Enabled(valor);
    if (auto* a = qobject_cast<QAction*>(control)) return a->setEnabled(valor);
    // Inside a disabled frame, true only clears the control's own mark: Enabled then reads true,
    // though the control stays unusable until the frame is enabled.
    widget(control)->setEnabled(valor);
}

// The order of the tests matters where one type derives from another: QCheckBox is a
// QAbstractButton, and tested after it would give True or False in place of its number.
QString Valor(const QObject* control) {
    if (auto* t = qobject_cast<const ctlTextBox*>(control)) return t->Text();
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(control)) return e->toPlainText();
    if (auto* e = qobject_cast<const QTextEdit*>(control)) return e->toPlainText();
    // Qt numbers these states the other way round (partially checked 1, checked 2), so they are
    // translated one by one; a cast would swap them.
    if (auto* c = qobject_cast<const QCheckBox*>(control)) return QString::number(c->checkState() == Qt::PartiallyChecked ? 2 : c->checkState() == Qt::Checked ? 1 : 0);
    if (auto* b = qobject_cast<const QAbstractButton*>(control)) return vb::CStr(b->isChecked());
    if (auto* a = qobject_cast<const QAction*>(control)) return vb::CStr(a->isChecked());
    if (auto* s = qobject_cast<const QSpinBox*>(control)) return QString::number(s->value());
    if (auto* s = qobject_cast<const QAbstractSlider*>(control)) return QString::number(s->value());
    if (auto* l = qobject_cast<const QLabel*>(control)) return l->text();
    sinPropiedad();
}

void Valor(QObject* control, const QString& valor) {
    if (auto* t = qobject_cast<ctlTextBox*>(control)) return t->Text(valor);
    if (auto* e = qobject_cast<QLineEdit*>(control)) return e->setText(valor);
    if (auto* c = qobject_cast<QComboBox*>(control)) {
        // A list-only combo box takes only one of its entries, as VB's Text does.
        const int fila = c->findText(valor);
        // An editable box takes free text, so a missing entry is an error only for the list-only
        // kind.
        if (c->isEditable()) return c->setCurrentText(valor);
        if (fila < 0) throw vb::Error(383, QStringLiteral("Propiedad 'Text' es de sólo lectura"));
        return c->setCurrentIndex(fila);
    }
    if (auto* e = qobject_cast<QPlainTextEdit*>(control)) return e->setPlainText(valor);
    if (auto* e = qobject_cast<QTextEdit*>(control)) return e->setPlainText(valor);
    if (auto* c = qobject_cast<QCheckBox*>(control)) {
        // The inverse of the reader's numbers: "1" checks the box, "2" greys it, and "3" raises
        // 380 before the box is touched.
        const qint32 estado = vb::CLng(QVariant(valor));
        if (estado < 0 || estado > 2) throw vb::Error(380, QStringLiteral("El valor de la propiedad no es válido"));
        return c->setCheckState(estado == 0 ? Qt::Unchecked : estado == 1 ? Qt::Checked : Qt::PartiallyChecked);
    }
    if (auto* b = qobject_cast<QAbstractButton*>(control)) return b->setChecked(vb::CBool(QVariant(valor)));
    if (auto* a = qobject_cast<QAction*>(control)) return a->setChecked(vb::CBool(QVariant(valor)));
    // Qt brings a number outside the range of the box or slider to the nearest limit, so reading
    // it back can give another value.
    if (auto* s = qobject_cast<QSpinBox*>(control)) return s->setValue(vb::CLng(QVariant(valor)));
    if (auto* s = qobject_cast<QAbstractSlider*>(control)) return s->setValue(vb::CLng(QVariant(valor)));
    if (auto* l = qobject_cast<QLabel*>(control)) return l->setText(valor);
    sinPropiedad();
}

// Measures the title as it stands at the call, so the title must be complete before this is asked.
int AnchoParaTitulo(const QWidget& ventana, int ancho) {
    // The title bar writes with the desktop's font, not with a smaller one a
    // window chose for its controls; the boxes of the dialog layer measure it so.
    return std::max(ancho, ui::titleBarWidth(ventana.windowTitle()));
}

// Only the low 32 bits count, so a system colour works both as the positive 2147483663 and as the
// negative 32-bit -2147483633: both are 0x8000000F, index 15, the button colour. An index not
// listed gives the window background.
QColor ColorVB(qint64 valor) {
    const quint32 v = quint32(valor);
    if (v & 0x80000000u) {
        // The system colours VB programs use, by their index.
        const QPalette paleta = QApplication::palette();
        switch (v & 0xFFu) {
        case 4: case 15: return paleta.color(QPalette::Button);
        case 5: return paleta.color(QPalette::Base);
        case 8: return paleta.color(QPalette::Text);
        case 13: return paleta.color(QPalette::Highlight);
        case 14: return paleta.color(QPalette::HighlightedText);
        case 16: return paleta.color(QPalette::Dark);
        case 17: return paleta.color(QPalette::Disabled, QPalette::Text);
        case 18: return paleta.color(QPalette::ButtonText);
        case 20: return paleta.color(QPalette::Light);
        case 22: return paleta.color(QPalette::Midlight);
        case 23: return paleta.color(QPalette::ToolTipText);
        case 24: return paleta.color(QPalette::ToolTipBase);
        default: return paleta.color(QPalette::Window);
        }
    }
    // For 0x00FF8000 the low byte gives red 0, the next green 128 and the third blue 255.
    return QColor(int(v & 0xFFu), int((v >> 8) & 0xFFu), int((v >> 16) & 0xFFu));
}

// The inverse for plain colours: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
// Transparency is dropped, and a system colour read through ColorVB comes back as its plain RGB
// value, no longer as an index.
qint32 ValorColorVB(const QColor& color) {
    return qint32(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// Positions count from the parent widget, so a control in a frame gives its place within that
// frame. An action has no geometry and raises 438.
qint32 Left(const QObject* control) { return widget(control)->x(); }
qint32 Top(const QObject* control) { return widget(control)->y(); }
qint32 Width(const QObject* control) { return widget(control)->width(); }
qint32 Height(const QObject* control) { return widget(control)->height(); }

// Each setter passes the other coordinate or size on unchanged, because Qt sets them in pairs.
// Width and height stay within the widget's minimum and maximum size.
void Left(QObject* control, qint32 valor) { widget(control)->move(valor, widget(control)->y()); }
void Top(QObject* control, qint32 valor) { widget(control)->move(widget(control)->x(), valor); }
void Width(QObject* control, qint32 valor) { widget(control)->resize(valor, widget(control)->height()); }
void Height(QObject* control, qint32 valor) { widget(control)->resize(widget(control)->width(), valor); }

}  // namespace ControlesFormulario

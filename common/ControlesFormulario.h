#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

class QObject;
class QWidget;

// A window's controls as the form classes see them: each has a name (its
// objectName), an index when it belongs to a group of controls sharing one name
// (the dynamic property "Index"; -1 when it has none), a caption, a tool tip, a
// tag (the dynamic property "Tag"), an enabled state, a position and size, and a
// value (the property a settings file remembers).
//
// The controls of a window are its named widgets, walked in creation order,
// and its named actions (the menus); Qt's own helper widgets (names beginning
// "qt_") are none. The walk enters frames, group boxes, tab pages and plain
// container widgets, but not the inside of a control: the inner box of a
// formatted text box or the viewport of a list is no control of the window.
//
// Reading or setting a property that a control does not have raises vb::Error
// 438, as the toolkit raises it for a late-bound property; a control that
// cannot be found raises 730.
namespace ControlesFormulario {

constexpr qint32 kSinIndice = -1;

QList<QObject*> Controles(QWidget* ventana);

QString Nombre(const QObject* control);
// The control's index in its group, kSinIndice when it is in none.
qint32 Indice(const QObject* control);

// By name (without regard to case) alone when `indice` is below 0, and then only
// a control outside any group; by name and index otherwise. With
// `ceroSinGrupo`, index 0 also finds a control outside any group. nullptr when
// none matches.
QObject* Buscar(QWidget* ventana, const QString& nombre, qint32 indice, bool ceroSinGrupo = false);
// The same, raising error 730 when there is none.
QObject* Control(QWidget* ventana, const QString& nombre, qint32 indice, bool ceroSinGrupo = false);

// The caption: a label's or button's text, a frame's title, a menu's text, a
// window's title.
QString Caption(const QObject* control);
void Caption(QObject* control, const QString& texto);
QString ToolTipText(const QObject* control);
void ToolTipText(QObject* control, const QString& texto);
// The dynamic property "Tag" as text; empty when the control has none.
QString Tag(const QObject* control);

// The control's own enabled state: a control inside a disabled frame keeps its own.
bool Enabled(const QObject* control);
void Enabled(QObject* control, bool valor);

// The value a settings file keeps: the text of a text box, combo box or label,
// a check box's 0, 1 or 2, an option button's or a checkable menu's True or
// False (in the regional words), a number box's or a slider's number.
QString Valor(const QObject* control);
void Valor(QObject* control, const QString& valor);

// Position and size in the window's units (pixels).
qint32 Left(const QObject* control);
qint32 Top(const QObject* control);
qint32 Width(const QObject* control);
qint32 Height(const QObject* control);
void Left(QObject* control, qint32 valor);
void Top(QObject* control, qint32 valor);
void Width(QObject* control, qint32 valor);
void Height(QObject* control, qint32 valor);

// Colours as the platform writes them: 0x00BBGGRR, red in the low byte; a value
// with the high bit set names a system colour (0x8000000F the face of buttons),
// taken from the application's palette.
QColor ColorVB(qint64 valor);
qint32 ValorColorVB(const QColor& color);

// The width, in pixels, that a window of fixed width `ancho` needs so that the
// title bar shows its whole title (ui::titleBarWidth: the desktop's bold
// title face, with room for the bar's icon and buttons); never less than `ancho`.
int AnchoParaTitulo(const QWidget& ventana, int ancho);

}  // namespace ControlesFormulario

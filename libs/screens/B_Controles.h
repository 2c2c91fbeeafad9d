#pragma once

#include <QString>

class QObject;
class QWidget;
class clsFormato;

// What depends on the kind of control a screen row names (TIPOCONTROL):
// finding it on the window, its caption, reading and writing its value as
// text, and preparing it from a field format. The kinds and their widgets:
//   "TEXTBOX" QLineEdit, "CUSTOM_TEXTBOX" ctlTextBox, "CUSTOM_SINO" ctlSiNo,
//   "COMBO" QComboBox (the item data is the value), "LABEL" QLabel,
//   "CHECK" QCheckBox, "OPTION" QRadioButton, "FORM" the window itself,
//   "BOTON" QPushButton, "FRAME" QGroupBox, "MENU" a named QAction.
// Each operation traps its own failures: an information box with the error's
// description, and the next step runs.
namespace B_Controles {

// The window for "FORM" (compared exactly); otherwise its control of that
// name, or with an index of 0 or more the member of that control array.
// False, after a box titled "Asignar control", when there is none.
bool booAsignarControl(QWidget* p_Form, const QString& p_strNombre, qint32 p_intIndice, const QString& p_strTipo,
                       QObject*& p_Control);

// True when the caption was set or the kind takes none.
bool AsignarDescripcion(QObject* p_Control, const QString& p_strTipo, const QString& p_strDescripcion);

// The control's value as text; "" for a kind that holds none.
QString strRecuperarValorControl(QObject* p_Control, const QString& p_strTipo);

void AsignarValorControl(QObject* p_Control, const QString& p_strTipo, const QString& p_strValor);

// Length, alignment, tooltip and input rules, by kind (compared exactly):
// a kind written otherwise gets only its tooltip. `p_strAlineacion` is the
// row's "DER", "CEN" or anything else for left.
void InicializarControl(QObject* p_Control, const QString& p_strTipo, const QString& p_strAlineacion,
                        const clsFormato& p_Formato, const QString& p_strToolTip);

// 1 right for "DER", 2 centred for "CEN", 0 left otherwise.
qint16 intAlineacion(const QString& p_strAlineacion);

// The text of a text-holding control (text boxes, the yes/no field, an
// editable combo box); vb::Error 438 for another control.
QString strTexto(const QObject* p_Control);
void Texto(QObject* p_Control, const QString& p_strTexto);

}  // namespace B_Controles

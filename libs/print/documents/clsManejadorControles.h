#pragma once

#include "common/clsManejadorControles.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// The print engine's own windows live in this namespace: the print module links
// both this library and the shared form classes, whose names they repeat.
namespace MotorImpresion {

// The shared layout class as the engine's windows use it: the remembered values
// go to a settings file the caller names at each load or save (the engine has
// no settings file of its own), and a window's controls can be found by their
// Tag to read or write their text.
//
// The tag table holds guarded pointers: a control destroyed after the table was
// filled is simply not found.
class clsManejadorControles : public ::clsManejadorControles {
public:
    clsManejadorControles();

    void CargarControlesConMemoria(QWidget* p_frmForm, const QString& p_strFicheroConfiguracion);
    void GuardarControlesConMemoria(QWidget* p_frmForm, const QString& p_strFicheroConfiguracion);

    // Rebuilds the tag table from the window's controls, keyed by the Tag
    // upper-cased and trimmed; a repeated key keeps the first control.
    void RecuperarTagControles(QWidget* p_frmForm);
    // The text of a line edit or combo box, else the caption of a label or
    // button, trimmed; "" after a box when the tag is not in the table.
    QString strValorControl(const QString& p_strTag) const;
    void strValorControl(const QString& p_strTag, const QString& p_strValor);

private:
    // The shared build's settings file means nothing here.
    using ::clsManejadorControles::strFicheroConfiguracion;
    QObject* ControlPorTag(const QString& clave) const;

    QHash<QString, QPointer<QObject>> m_tags;
};

}  // namespace MotorImpresion

/*
 * Loads and saves a window's remembered values through the shared class of the same name, and
 * reads or writes the text of controls by their Tag. RecuperarTagControles must run before the
 * strValorControl pair, which look up their control in the table it fills.
 */
#include "libs/print/documents/clsManejadorControles.h"

#include "common/ControlesFormulario.h"
#include "platform/ui/dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace CF = ControlesFormulario;

namespace MotorImpresion {

namespace {

// Filling and lookup both go through here: a Tag ' Nombre ' and a request for 'nombre' meet at
// 'NOMBRE'.
QString clave(const QString& tag) { return tag.trimmed().toUpper(); }

// What the engine's windows call a control's text: the text of an entry box,
// else its caption; nullopt when it has neither.
std::optional<QString> texto(const QObject* control) {
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    try {
        return CF::Caption(control);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

clsManejadorControles::clsManejadorControles() { m_ficheroConfiguracion.clear(); }

void clsManejadorControles::CargarControlesConMemoria(QWidget* p_frmForm, const QString& p_strFicheroConfiguracion) {
    // The name stands only while the shared class works and is then cleared, so each call brings
    // its own.
    m_ficheroConfiguracion = p_strFicheroConfiguracion;
    ::clsManejadorControles::CargarControlesConMemoria(p_frmForm);
    m_ficheroConfiguracion.clear();
}

void clsManejadorControles::GuardarControlesConMemoria(QWidget* p_frmForm, const QString& p_strFicheroConfiguracion) {
    m_ficheroConfiguracion = p_strFicheroConfiguracion;
    ::clsManejadorControles::GuardarControlesConMemoria(p_frmForm);
    m_ficheroConfiguracion.clear();
}

void clsManejadorControles::RecuperarTagControles(QWidget* p_frmForm) {
    m_tags.clear();
    if (!p_frmForm) return;
    for (QObject* control : CF::Controles(p_frmForm)) {
        const QString k = clave(CF::Tag(control));
        if (k.isEmpty()) continue;
        if (m_tags.contains(k)) {
            ui::msgBox(QStringLiteral("Hay valor de Tag duplicado: '") + k + QStringLiteral("'."), ui::Icon::None,
                       ui::Buttons::OK);
            continue;
        }
        m_tags.insert(k, control);
    }
}

QObject* clsManejadorControles::ControlPorTag(const QString& k) const {
    // An unknown key and a control destroyed since the table was filled both give null, and so the
    // same message.
    QObject* control = m_tags.value(k).data();
    if (!control)
        ui::msgBox(QStringLiteral("No se pudo encontrar ningún control con el TAG: '") + k + u'\'',
                   ui::Icon::Information, ui::Buttons::OK);
    return control;
}

QString clsManejadorControles::strValorControl(const QString& p_strTag) const {
    QObject* control = ControlPorTag(clave(p_strTag));
    if (!control) return QString();
    return texto(control).value_or(QString()).trimmed();
}

void clsManejadorControles::strValorControl(const QString& p_strTag, const QString& p_strValor) {
    const QString k = clave(p_strTag);
    // A blank tag is ignored in silence when writing; reading one shows the message.
    if (k.isEmpty()) return;
    QObject* control = ControlPorTag(k);
    if (!control) return;
    if (auto* e = qobject_cast<QLineEdit*>(control)) return e->setText(p_strValor);
    if (auto* c = qobject_cast<QComboBox*>(control)) {
        // A fixed list accepts only a text it already holds, case included; any other leaves the
        // selection as it was.
        if (c->isEditable()) c->setCurrentText(p_strValor);
        else if (const int fila = c->findText(p_strValor); fila >= 0) c->setCurrentIndex(fila);
        return;
    }
    // A control that takes no caption is left as it is.
    try {
        CF::Caption(control, p_strValor);
    } catch (...) {
    }
}

}  // namespace MotorImpresion

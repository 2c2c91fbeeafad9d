/*
 * Keeps window texts by number and writes them into the captions of a window's labels, buttons and
 * group boxes. Loading, look-up and captions go through the same key, "M" and the number without
 * leading zeros, so a text stored as "05" is found by a control tagged "M5". The texts must be
 * loaded before CargarMensajesFormulario runs.
 */
#include "libs/tools/clsGesMsgDll.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace {

QString clave(qint32 numero) { return QStringLiteral("M") + QString::number(numero); }

// A control's caption, when it has one.
bool leerTitulo(QWidget* w, QString& titulo) {
    if (auto* l = qobject_cast<QLabel*>(w)) titulo = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) titulo = b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w)) titulo = g->title();
    else return false;
    return true;
}

void ponerTitulo(QWidget* w, const QString& titulo) {
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(titulo);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(titulo);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(titulo);
}

}  // namespace

qint32 clsGesMsgDll::lngNumero(const QString& texto) { return vb::CLng(vb::Val(texto)); }

void clsGesMsgDll::CargarMensaje(const QString& p_strMensaje, const QString& p_strCodigo) {
    ui::trapErrorsVoid(QStringLiteral("CargarMensaje"), [&] {
        const QString k = clave(lngNumero(p_strCodigo));
        if (m_textos.contains(k)) throw vb::Error::standard(vb::err::KeyAlreadyAssociated);
        m_textos.insert(k, p_strMensaje);
    });
}

QString clsGesMsgDll::strMensaje(qint32 p_lngCodigo, const QString& p_strMensajeDefecto) const {
    const auto it = m_textos.constFind(clave(p_lngCodigo));
    return it != m_textos.constEnd() ? *it : QStringLiteral("$") + p_strMensajeDefecto;
}

void clsGesMsgDll::CargarMensajesFormulario(QWidget& p_Form) const {
    for (QWidget* control : p_Form.findChildren<QWidget*>()) {
        try {
            QString titulo;
            if (!leerTitulo(control, titulo)) continue;
            const QString tag = control->property("Tag").toString().trimmed().toUpper();
            // A bare "M", a tag with another first letter or an empty caption leaves the control
            // as it is.
            if (tag.size() <= 1 || !tag.startsWith(QLatin1Char('M')) || titulo.isEmpty()) continue;
            // The present caption is the default, so a missing text puts "$" before it, and a
            // second pass would add another.
            ponerTitulo(control, strMensaje(lngNumero(tag.mid(1)), titulo));
        } catch (const vb::Error&) {
        }
    }
}

/*
 * Builds a fixed-size dialog from controls placed in twips, each found later by object name and
 * index rather than by a member, except the two edit boxes. The constructor gives most labels and
 * buttons a Spanish caption plus a message code in the Tag property. Form_Load then has the import
 * manager put in the final texts, so objGestorImportacion must be set before it runs. From
 * construction on, an event filter on the edit boxes turns what was typed into a plain number when
 * focus leaves.
 */
#include "libs/import/F_MOD_CAMPO.h"

#include "common/ControlesFormulario.h"

namespace CF = ControlesFormulario;
#include "common/Twips.h"
#include "libs/import/clsGesImportacion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Makes a child owned by padre, so Qt deletes it with the dialog. Controls of one group share an
// object name and differ in the Index property; a negative index, an empty caption or an empty tag
// is simply not set.
template <typename T>
T* crear(QWidget* padre, const QString& nombre, int indice, const QRect& tw, const QString& caption = QString(),
         const QString& tag = QString()) {
    auto* c = new T(padre);
    c->setObjectName(nombre);
    if (indice >= 0) c->setProperty("Index", indice);
    if (!tag.isEmpty()) c->setProperty("Tag", tag);
    if (!caption.isEmpty()) CF::Caption(c, caption);
    c->setGeometry(QRect(Twips::aPixelesPunto(tw.x(), tw.y()), Twips::aPixeles(tw.width(), tw.height())));
    return c;
}

}  // namespace

F_MOD_CAMPO::F_MOD_CAMPO(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_MOD_CAMPO"));
    // Child widgets inherit the dialog's font, so setting it here covers them all.
    QFont letra = font();
    letra.setPointSize(8);
    setFont(letra);
    // A twip is 1/1440 inch, so at 96 dpi this is 452 by 300 pixels.
    setFixedSize(Twips::aPixeles(6780, 4500));
    crear<QLabel>(this, QStringLiteral("lbl"), 0, {120, 120, 1500, 255}, QStringLiteral("Registro"),
                  QStringLiteral("M_REGISTRO"));
    crear<QLabel>(this, QStringLiteral("lblDato"), 0, {1680, 120, 4980, 255},
                  QStringLiteral("Descripción del registro"));
    crear<QLabel>(this, QStringLiteral("lbl"), 1, {120, 420, 1500, 255}, QStringLiteral("Campo"),
                  QStringLiteral("M_CAMPO"));
    crear<QLabel>(this, QStringLiteral("lblDato"), 1, {1680, 420, 4980, 255}, QStringLiteral("Descripción del campo"));
    crear<QLabel>(this, QStringLiteral("lblDato"), 2, {1680, 720, 4980, 255}, QStringLiteral("Obligatoriedad"));
    // The two lines frame the rows of record data, which run from 120 down to 975 (720 + 255).
    for (int i = 0; i < 2; ++i) {
        auto* linea = crear<QFrame>(this, QStringLiteral("Line1"), i, {120, i == 0 ? 75 : 1050, 6540, 30});
        linea->setFrameShape(QFrame::HLine);
    }
    // No caption is given, so the label stays blank until its message text arrives; that text may
    // need more than one line, hence the wrapping.
    auto* aviso = crear<QLabel>(this, QStringLiteral("lbl"), 4, {120, 1140, 6540, 480}, QString(),
                                QStringLiteral("M_AVISO_POSICION"));
    aviso->setWordWrap(true);
    crear<QLabel>(this, QStringLiteral("lbl"), 2, {120, 1710, 2700, 255}, QStringLiteral("Posición inicial"),
                  QStringLiteral("M_POSICION_INICIAL"));
    // The box is taller than its label (315 against 255) and starts 30 higher, so both share the
    // same vertical centre, 1837.5.
    m_txt[0] = crear<QLineEdit>(this, QStringLiteral("txt"), 0, {2880, 1680, 1200, 315});
    crear<QLabel>(this, QStringLiteral("lbl"), 3, {120, 2130, 2700, 255}, QStringLiteral("Longitud"),
                  QStringLiteral("M_LONGITUD"));
    m_txt[1] = crear<QLineEdit>(this, QStringLiteral("txt"), 1, {2880, 2100, 1200, 315});
    crear<QLabel>(this, QStringLiteral("lbl"), 5, {120, 2550, 2700, 255}, QStringLiteral("Longitud máxima"),
                  QStringLiteral("M_LONGITUD_MAXIMA"));
    crear<QLabel>(this, QStringLiteral("lblDato"), 3, {2880, 2550, 1200, 255}, QStringLiteral("Cantidad"));
    auto* avisoLongitud = crear<QLabel>(this, QStringLiteral("lbl"), 6, {120, 2910, 6540, 480}, QString(),
                                        QStringLiteral("M_AVISO_LONGITUD"));
    avisoLongitud->setWordWrap(true);
    crear<QPushButton>(this, QStringLiteral("cmd"), 0, {3840, 3840, 1335, 375}, QStringLiteral("Aceptar"),
                       QStringLiteral("M_ACEPTAR"));
    crear<QPushButton>(this, QStringLiteral("cmd"), 1, {5310, 3840, 1335, 375}, QStringLiteral("Cancelar"),
                       QStringLiteral("M_CANCELAR"));
    // Without this the boxes' focus events would not reach eventFilter.
    for (QLineEdit* t : m_txt) t->installEventFilter(this);
    setTabOrder(m_txt[0], m_txt[1]);
}

void F_MOD_CAMPO::Form_Load() {
    ui::trapErrorsVoid(QStringLiteral("Form Load"), [&] {
        // Raising the error inside the trap turns a missing manager into a handled "Form Load"
        // error instead of a null dereference.
        if (!objGestorImportacion) throw vb::Error::standard(vb::err::ObjectRequired);
        objGestorImportacion->objGestorMensajes->CargarMensajes(this, QString());
    });
}

QString F_MOD_CAMPO::strTextoMensaje(const QString& codigo) const {
    // A missing manager and a failed lookup both give an empty text, so callers need no error
    // handling.
    try {
        return objGestorImportacion ? objGestorImportacion->objGestorMensajes->strMensaje(codigo) : QString();
    } catch (...) {
        return QString();
    }
}

bool F_MOD_CAMPO::eventFilter(QObject* o, QEvent* e) {
    if (auto* t = qobject_cast<QLineEdit*>(o)) {
        // Selecting the whole text on entry lets typing replace the old value. On leaving, "12abc"
        // becomes "12".
        if (e->type() == QEvent::FocusIn) t->selectAll();
        // Only the leading number counts; an empty or non-numeric text is 0.
        if (e->type() == QEvent::FocusOut) t->setText(vb::CStr(vb::Val(t->text())));
    }
    // The event is passed on, not consumed, so the box still does its own focus handling.
    return QDialog::eventFilter(o, e);
}

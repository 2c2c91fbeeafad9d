/*
 * Reads, writes and prepares form controls of unlike classes through a control pointer and a type
 * name such as COMBO. booAsignarControl finds the control, InicializarControl sets its limits and
 * tooltip, and AsignarValorControl and strRecuperarValorControl carry values in and out, using
 * Texto and strTexto for the text kinds. A control whose class does not fit its type name raises
 * error 438. strTexto and Texto let that error reach their caller, while the functions working by
 * type name trap it and fall back to a neutral result.
 */
#include "libs/screens/B_Controles.h"

#include "common/ControlesFormulario.h"
#include "common/ctlTextBox.h"
#include "libs/screens/clsFormato.h"
#include "libs/screens/ctlSiNo.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QButtonGroup>

namespace B_Controles {

namespace {

constexpr long kPropiedadNoAdmitida = 438;

[[noreturn]] void sinPropiedad() {
    throw vb::Error(kPropiedadNoAdmitida, QStringLiteral("El objeto no acepta esta propiedad o método"));
}

// qobject_cast gives null both for a null control and for one of another class, so both end in the
// same error and callers need no check of their own.
template <typename T>
T* como(QObject* control) {
    auto* c = qobject_cast<T*>(control);
    if (!c) sinPropiedad();
    return c;
}

template <typename T>
const T* como(const QObject* control) {
    auto* c = qobject_cast<const T*>(control);
    if (!c) sinPropiedad();
    return c;
}

// Lets type names differ in case and outer blanks: " Combo " becomes "COMBO".
QString tipoNormal(const QString& tipo) { return tipo.trimmed().toUpper(); }

bool esTipoConCaption(const QString& t) {
    return t == u"LABEL" || t == u"CHECK" || t == u"OPTION" || t == u"FORM" || t == u"BOTON" || t == u"FRAME" ||
           t == u"MENU";
}

// Kinds with no caption to set. AsignarDescripcion reports success for them and changes nothing,
// whereas a name in neither list brings a message and false.
bool esTipoSinCaption(const QString& t) {
    return t == u"TEXTBOX" || t == u"CUSTOM_TEXTBOX" || t == u"CUSTOM_SINO" || t == u"COMBO";
}

void avisar(const QString& texto, const QString& titulo) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, titulo);
}

QString noTratable(const QString& tipo) { return QStringLiteral("Tipo de control no tratable: '") + tipo + QLatin1Char('\''); }

// An option button sitting in an exclusive group cannot be cleared while the
// group holds it; the group lets go for the moment of the change.
void marcarOpcion(QRadioButton* opcion, bool marcada) {
    // Marking a button needs no detour, as the group itself unmarks the others; nor does clearing
    // one that is already clear.
    if (marcada || !opcion->isChecked()) return opcion->setChecked(marcada);
    QButtonGroup* grupo = opcion->group();
    const bool grupoExclusivo = grupo && grupo->exclusive();
    // Qt can hold the button in two ways, through its group or through autoExclusive among the
    // buttons of one parent. Both are read before the change, lifted for it and put back as they
    // were.
    const bool autoExclusiva = opcion->autoExclusive();
    if (grupoExclusivo) grupo->setExclusive(false);
    opcion->setAutoExclusive(false);
    opcion->setChecked(false);
    opcion->setAutoExclusive(autoExclusiva);
    if (grupoExclusivo) grupo->setExclusive(true);
}

// An empty or non-numeric value, or a code that no item has, leaves the current selection alone.
// With repeated codes the first item wins.
void seleccionarPorItemData(QComboBox* combo, const QString& valor) {
    if (valor.trimmed().isEmpty() || !vb::IsNumeric(QVariant(valor))) return;
    const qint16 codigo = vb::CInt(QVariant(valor));
    for (int i = 0; i < combo->count(); ++i) {
        // An item without numeric data also converts to 0; without the ok flag, code 0 would
        // select it.
        bool ok = false;
        const int dato = combo->itemData(i).toInt(&ok);
        if (ok && dato == codigo) return combo->setCurrentIndex(i);
    }
}

// Takes the codes of intAlineacion: 1 right, 2 centre, the rest left. Vertical centring is added
// because setAlignment replaces both directions at once.
Qt::Alignment alineacionQt(qint16 codigo) {
    const Qt::Alignment horizontal = codigo == 1 ? Qt::AlignRight : codigo == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter;
}

// Each member of a prepared control is set by itself: one that fails is
// reported and the others are still set.
template <typename F>
void paso(F&& cuerpo) {
    ui::trapErrorsVoid(QStringLiteral("Inicializar Control"), cuerpo);
}

// The cast is repeated inside each step so that its error, too, is trapped there and does not
// escape to the caller.
void prepararTextoFormateado(QObject* control, const QString& alineacion, const clsFormato& f, const QString& ayuda) {
    paso([&] { como<ctlTextBox>(control)->lngMaxLength(f.lngLongitud()); });
    paso([&] { como<ctlTextBox>(control)->strFormato(f.strFormatoGenerico()); });
    paso([&] { como<ctlTextBox>(control)->booSigno(f.booSigno()); });
    paso([&] { como<ctlTextBox>(control)->booMayusculas(f.booMayusculas()); });
    paso([&] { como<ctlTextBox>(control)->lngDecimales(f.lngDecimales()); });
    paso([&] { como<ctlTextBox>(control)->lngNumeroMaximoDigitos(f.lngNumeroMaximoDigitos()); });
    paso([&] { como<ctlTextBox>(control)->strToolTipText(ayuda); });
    paso([&] { como<ctlTextBox>(control)->intAlineacion(intAlineacion(alineacion)); });
    paso([&] { como<ctlTextBox>(control)->booCualquierCaracter(f.booCualquierCaracter()); });
    paso([&] { como<ctlTextBox>(control)->booAlfabeticos(f.booAlfabeticos()); });
    paso([&] { como<ctlTextBox>(control)->booDigitos(f.booDigitos()); });
    paso([&] { como<ctlTextBox>(control)->booEspacios(f.booEspacios()); });
    paso([&] { como<ctlTextBox>(control)->strOtrosCaracteres(f.strOtrosCaracteres()); });
    paso([&] { como<ctlTextBox>(control)->strProhibidos(f.strProhibidos()); });
}

}  // namespace

// " der " gives 1 and "Cen" gives 2; other texts, the empty one included, give 0, which is left.
qint16 intAlineacion(const QString& p_strAlineacion) {
    const QString a = p_strAlineacion.trimmed().toUpper();
    return a == u"DER" ? 1 : a == u"CEN" ? 2 : 0;
}

QString strTexto(const QObject* p_Control) {
    if (auto* t = qobject_cast<const ctlTextBox*>(p_Control)) return t->Text();
    if (auto* s = qobject_cast<const ctlSiNo*>(p_Control)) return s->Text();
    if (auto* e = qobject_cast<const QLineEdit*>(p_Control)) return e->text();
    // A combo has text of its own only when it is editable. A fixed list falls through to the
    // error, and its value is read through its item data instead.
    if (auto* c = qobject_cast<const QComboBox*>(p_Control); c && c->isEditable()) return c->currentText();
    sinPropiedad();
}

void Texto(QObject* p_Control, const QString& p_strTexto) {
    if (auto* t = qobject_cast<ctlTextBox*>(p_Control)) return t->Text(p_strTexto);
    if (auto* s = qobject_cast<ctlSiNo*>(p_Control)) return s->Text(p_strTexto);
    if (auto* e = qobject_cast<QLineEdit*>(p_Control)) return e->setText(p_strTexto);
    if (auto* c = qobject_cast<QComboBox*>(p_Control); c && c->isEditable()) return c->setEditText(p_strTexto);
    sinPropiedad();
}

// The type is compared as given, so "FORM" must come in capitals and without blanks; it yields the
// form itself, whatever the name and index. Negative indices are all passed on as -1.
bool booAsignarControl(QWidget* p_Form, const QString& p_strNombre, qint32 p_intIndice, const QString& p_strTipo,
                       QObject*& p_Control) {
    // Cleared before the search, so that a lookup that fails leaves null and not the control of an
    // earlier call.
    p_Control = nullptr;
    return ui::trapErrors(QStringLiteral("Asignar control"), false, [&] {
        p_Control = p_strTipo == u"FORM" ? p_Form
                                         : ControlesFormulario::Control(p_Form, p_strNombre, p_intIndice < 0 ? -1 : p_intIndice);
        return p_Control != nullptr;
    });
}

bool AsignarDescripcion(QObject* p_Control, const QString& p_strTipo, const QString& p_strDescripcion) {
    return ui::trapErrors(QStringLiteral("Control: Asignar Descripción"), false, [&] {
        const QString tipo = tipoNormal(p_strTipo);
        if (esTipoConCaption(tipo)) {
            ControlesFormulario::Caption(p_Control, p_strDescripcion);
            return true;
        }
        if (esTipoSinCaption(tipo)) return true;
        avisar(QStringLiteral("No se encuentra el tipo de control '") + p_strTipo + QStringLiteral("' del control '") +
                   ControlesFormulario::Nombre(p_Control) + QLatin1Char('\''),
               QStringLiteral("Asignar Descripcion"));
        return false;
    });
}

// Gives an empty text when the type is unknown or the control does not fit it, so an empty result
// alone does not show that the control was empty.
QString strRecuperarValorControl(QObject* p_Control, const QString& p_strTipo) {
    return ui::trapErrors(QStringLiteral("Control: Recuperar valor"), QString(), [&]() -> QString {
        const QString tipo = tipoNormal(p_strTipo);
        if (tipo == u"TEXTBOX" || tipo == u"CUSTOM_TEXTBOX" || tipo == u"CUSTOM_SINO") return strTexto(p_Control).trimmed();
        // The value of a combo is the data of the selected item, not the text on screen; with
        // nothing selected, index -1, it is empty.
        if (tipo == u"COMBO") {
            const QComboBox* combo = como<QComboBox>(p_Control);
            return combo->currentIndex() < 0 ? QString() : combo->itemData(combo->currentIndex()).toString();
        }
        if (tipo == u"LABEL") return como<QLabel>(p_Control)->text().trimmed();
        // A half-checked box counts as N, since it is not fully Checked.
        if (tipo == u"CHECK") return como<QCheckBox>(p_Control)->checkState() == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N");
        if (tipo == u"OPTION") return como<QRadioButton>(p_Control)->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
        avisar(noTratable(p_strTipo), QStringLiteral("Recuperar Valor"));
        return QString();
    });
}

// Text is written as given, though reading it back trims it. The two yes/no kinds differ on values
// other than S and N: a check box is ticked just for S, an option is marked unless the value is N.
// An empty value therefore clears a check box and marks an option.
void AsignarValorControl(QObject* p_Control, const QString& p_strTipo, const QString& p_strValor) {
    ui::trapErrorsVoid(QStringLiteral("Control: Asignar Valor"), [&] {
        const QString tipo = tipoNormal(p_strTipo);
        const QString si = p_strValor.trimmed().toUpper();
        if (tipo == u"TEXTBOX" || tipo == u"CUSTOM_TEXTBOX" || tipo == u"CUSTOM_SINO") return Texto(p_Control, p_strValor);
        if (tipo == u"COMBO") return seleccionarPorItemData(como<QComboBox>(p_Control), p_strValor);
        if (tipo == u"LABEL") return como<QLabel>(p_Control)->setText(p_strValor);
        if (tipo == u"CHECK") return como<QCheckBox>(p_Control)->setCheckState(si == u"S" ? Qt::Checked : Qt::Unchecked);
        if (tipo == u"OPTION") return marcarOpcion(como<QRadioButton>(p_Control), si != u"N");
        avisar(noTratable(p_strTipo), QStringLiteral("Asignar Valor"));
    });
}

// The type is compared exactly here, without tipoNormal, so "textbox" would take the last branch
// and get just a tooltip.
void InicializarControl(QObject* p_Control, const QString& p_strTipo, const QString& p_strAlineacion,
                        const clsFormato& p_Formato, const QString& p_strToolTip) {
    if (p_strTipo == u"TEXTBOX") {
        // A length of 0 is no limit, as the platform's boxes read it.
        const qint32 longitud = p_Formato.lngLongitud();
        // 32767 is the limit a QLineEdit starts with. Passing 0 on would allow no characters at
        // all.
        paso([&] { como<QLineEdit>(p_Control)->setMaxLength(longitud > 0 ? longitud : 32767); });
        paso([&] { ControlesFormulario::ToolTipText(p_Control, p_strToolTip); });
        paso([&] { como<QLineEdit>(p_Control)->setAlignment(alineacionQt(intAlineacion(p_strAlineacion))); });
    } else if (p_strTipo == u"CUSTOM_TEXTBOX") {
        prepararTextoFormateado(p_Control, p_strAlineacion, p_Formato, p_strToolTip);
    } else if (p_strTipo == u"CUSTOM_SINO") {
        paso([&] { como<ctlSiNo>(p_Control)->strToolTipText(p_strToolTip); });
    } else {
        paso([&] { ControlesFormulario::ToolTipText(p_Control, p_strToolTip); });
    }
}

}  // namespace B_Controles

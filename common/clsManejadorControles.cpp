/*
 * Lays out a window's controls as it changes size, keeps chosen control values in an INI file and
 * restores enabled states, working from records held in three lists. The constructor describes two
 * kinds of record to m_gesObj; the Asignar methods ask it for an instance, fill it through its
 * typed setters and add it to a list. They need a reference size first, set by the matching
 * Inicializar method. Later calls walk the lists and look each control up again in the window by
 * name and index. Work on the controls runs in PasosConAviso steps, so that one failing control
 * does not end the pass.
 */
#include "common/clsManejadorControles.h"

#include "common/ControlesFormulario.h"
#include "common/PasosConAviso.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/folders.h"
#include "platform/win/profile.h"
#include "platform/win/version.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QWidget>

#include <cmath>

namespace CF = ControlesFormulario;

namespace {

// The constructor defines the layout record under the first name and the value-memory record under
// the second. Creating an instance and writing its properties must use the same name, because the
// setters check each property against that definition.
const QString kAdaptable = QStringLiteral("OBJ1");
const QString kMemoria = QStringLiteral("OBJ2");

// One row of the tables in the constructor, handed on to booAgregarPropiedad.
struct DefinicionPropiedad {
    const char* nombre;
    const char* descripcion;
    const char* tipo;
    // Stored with the definition as information; booCrearObjeto does not ask whether the property
    // has been filled in.
    bool obligatorio;
    // Written as text and converted to the row's type when the property is defined; blank text
    // becomes 0 for LNG and false for BOO.
    const char* defecto;
};

QString tituloPrograma() { return QCoreApplication::applicationName(); }

// Accepts either the sub-window frame itself or the widget placed directly inside it, since a form
// may be passed as either. A null window counts as not being an MDI child.
bool esHijoMdi(const QWidget* ventana) {
    return ventana && (qobject_cast<const QMdiSubWindow*>(ventana) ||
                       qobject_cast<const QMdiSubWindow*>(ventana->parentWidget()));
}

// One property of the layout: recorded value plus the change shared out by the
// proportion, halves to the even number; only a value above 0 is applied.
void ajustar(PasosConAviso& paso, QObject* control, qint32 registrado, qint32 cambio, qint32 proporcion,
             void (*poner)(QObject*, qint32)) {
    // Each property gets a step of its own, so a control that refuses its new height can still be
    // given its new top.
    paso([&] {
        // Floating-point division by zero raises nothing and would give an infinity or NaN, so the
        // error is thrown by hand.
        if (proporcion == 0) throw vb::Error::standard(vb::err::DivisionByZero);
        // With 100 recorded, a window 5 larger and a proportion of 2, 102.5 gives 102; 7 larger
        // gives 103.5 and so 104.
        const double nuevo = std::nearbyint(double(registrado) + double(cambio) / double(proporcion));
        // With 100 recorded, a window 120 smaller and a proportion of 1, the result is -20:
        // nothing is set and the control keeps what the previous resize left.
        if (nuevo > 0) poner(control, vb::CLng(nuevo));
    });
}

}  // namespace

// Both record kinds are defined here, before any Asignar call can need them, because
// booCrearObjeto fails for a name without a definition.
clsManejadorControles::clsManejadorControles()
    : m_adaptables(vb::Collection::create()), m_memoria(vb::Collection::create()), m_estados(vb::Collection::create()) {
    const QString carpeta = win::programFolder();
    m_ficheroConfiguracion = carpeta;
    // A folder that already ends in a slash, such as a drive root, does not get a second one.
    // Folder "C:/App" and program "Demo" give "C:/App/Demo.INI".
    if (!carpeta.isEmpty() && !carpeta.endsWith(u'/')) m_ficheroConfiguracion += u'/';
    m_ficheroConfiguracion += win::exeName() + QStringLiteral(".INI");

    // These defaults are what a new record holds until AsignarControlAdaptable writes over them.
    // The names must match those used by the setters and by AjustarControl, and the type must
    // match the setter: LNG for lngValor, BOO for booValor, STR for strValor.
    static const DefinicionPropiedad adaptable[] = {
        {"strNombre", "Propiedad Name del control", "STR", true, ""},
        {"lngIndex", "Propiedad Index del control", "LNG", false, "-1"},
        {"lngLeft", "Propiedad Left del control", "LNG", true, "0"},
        {"lngTop", "Propiedad Top del control", "LNG", true, "0"},
        {"lngWidth", "Propiedad Width del control", "LNG", true, "0"},
        {"lngHeight", "Propiedad Height del control", "LNG", true, "0"},
        {"booControlAncho", "Indica si vamos a controlar la anchura del control", "BOO", false, ""},
        {"booControlAlto", "Indica si vamos a controlar la altura del control", "BOO", false, ""},
        {"booControlHorizontal", "Indica si vamos a controlar la posición horizontal del control", "BOO", false, ""},
        {"booControlVertical", "Indica si vamos a controlar la posición vertical del control", "BOO", false, ""},
        {"lngProporcionAncho", "Indica la proporción del control de anchura.", "LNG", false, "1"},
        {"lngProporcionAlto", "Indica la proporción del control de altura.", "LNG", false, "1"},
    };
    static const DefinicionPropiedad memoria[] = {
        {"strNombre", "Propiedad Name del Control", "STR", true, ""},
        {"lngIndex", "Propiedad Index del Control", "LNG", true, ""},
        {"strSECCION", "Nombre de la sección donde se guarda.", "STR", true, ""},
        {"strVARIABLE", "Nombre de la variable donde se guarda.", "STR", true, ""},
        {"strVDEFECTO", "Valor por defecto para el control.", "STR", true, ""},
    };
    // Taking the table as const auto& keeps its array type, so the loop knows its length and one
    // lambda serves both tables.
    auto definir = [this](const QString& objeto, const char* descripcion, const auto& propiedades) {
        m_gesObj.booAgregarObjeto(objeto, QString::fromUtf8(descripcion), QString());
        for (const DefinicionPropiedad& p : propiedades) {
            // Declared anew for each property because booAgregarPropiedad fills them in when
            // empty. Shared across the loop, they would hand the first property's field name to
            // all the later ones.
            QString campo, separador;
            m_gesObj.booAgregarPropiedad(objeto, p.nombre, QString::fromUtf8(p.descripcion), p.tipo, p.obligatorio,
                                         p.defecto, campo, separador);
        }
    };
    definir(kAdaptable, "Control que cuando cambia de tamaño el fomulario se adapta al nuevo tamaño.", adaptable);
    definir(kMemoria, "Control cuyo valor se guarda/recupera automáticamente", memoria);
}

// Both sizes start at -1, so a negative one means no Inicializar method has set them; a size of 0
// is accepted. Callers simply return on false, as the message has already been shown here.
bool clsManejadorControles::booInicializado() const {
    if (m_anchoReferencia >= 0 && m_altoReferencia >= 0) return true;
    ui::msgBox(QStringLiteral("No ha inicializado todavía el control"), ui::Icon::Information, ui::Buttons::OK,
               QStringLiteral("Desarrollo"));
    return false;
}

// Takes the window's present size as the reference for later resizes. An MDI child is turned away
// with a message and the earlier reference stays as it was.
void clsManejadorControles::InicializarFormularioNormal(QWidget* p_Form) {
    if (!p_Form) return;
    if (esHijoMdi(p_Form)) {
        ui::msgBox(QStringLiteral("Lo formularios MDIChild deben inicilizarse con la función InicializarFormularioMDIChild"),
                   ui::Icon::None, ui::Buttons::OK, tituloPrograma());
        return;
    }
    m_anchoReferencia = p_Form->width();
    m_altoReferencia = p_Form->height();
}

// The reference comes from the caller and the window's own size is not read. Resize subtracts it
// from the form's width() and height(), so it must be given in those same units and for that same
// widget.
void clsManejadorControles::InicializarFormularioMdiChild(QWidget* p_Form, qint32 p_lngWidth, qint32 p_lngHeight) {
    if (!esHijoMdi(p_Form)) {
        ui::msgBox(QStringLiteral("Lo formularios Normales (no MDIchild) deben inicilizarse con la función "
                                  "InicializarFormularioNormal"),
                   ui::Icon::None, ui::Buttons::OK, tituloPrograma());
        return;
    }
    m_anchoReferencia = p_lngWidth;
    m_altoReferencia = p_lngHeight;
}

void clsManejadorControles::AsignarControlAdaptable(QObject* p_Control, bool p_booControlarAncho,
                                                    bool p_booControlarAlto, bool p_booDesplazarHorizontal,
                                                    bool p_booDesplazarVertical, qint32 p_lngProporcionAncho,
                                                    qint32 p_lngProporcionAlto) {
    // The geometry recorded below belongs with the reference size, so the window should still have
    // that size when its controls are registered.
    if (!booInicializado()) return;
    vb::CollectionPtr r;
    if (!m_gesObj.booCrearObjeto(kAdaptable, r)) return;
    PasosConAviso paso = PasosConAviso::silenciosos();
    // The Add comes last in the same step: if reading any of the control's properties throws, the
    // half-filled record never reaches the list and Resize will not see it.
    paso([&] {
        m_gesObj.strValor(r, kAdaptable, "strNombre", CF::Nombre(p_Control));
        m_gesObj.lngValor(r, kAdaptable, "lngIndex", CF::Indice(p_Control));
        m_gesObj.lngValor(r, kAdaptable, "lngHeight", CF::Height(p_Control));
        m_gesObj.lngValor(r, kAdaptable, "lngWidth", CF::Width(p_Control));
        m_gesObj.lngValor(r, kAdaptable, "lngLeft", CF::Left(p_Control));
        m_gesObj.lngValor(r, kAdaptable, "lngTop", CF::Top(p_Control));
        m_gesObj.booValor(r, kAdaptable, "booControlAncho", p_booControlarAncho);
        m_gesObj.booValor(r, kAdaptable, "booControlAlto", p_booControlarAlto);
        m_gesObj.booValor(r, kAdaptable, "booControlHorizontal", p_booDesplazarHorizontal);
        m_gesObj.booValor(r, kAdaptable, "booControlVertical", p_booDesplazarVertical);
        // These divide the change in window size: 1 passes on the whole change, 2 half of it. The
        // width proportion also governs Left, and the height proportion also governs Top.
        m_gesObj.lngValor(r, kAdaptable, "lngProporcionAncho", p_lngProporcionAncho);
        m_gesObj.lngValor(r, kAdaptable, "lngProporcionAlto", p_lngProporcionAlto);
        m_adaptables->Add(r);
    });
}

void clsManejadorControles::AsignarControlConMemoria(QObject* p_Control, QString p_strSeccion, QString p_strVariable,
                                                     const QString& p_strVDefecto) {
    // Section and variable are trimmed because they become names in the file; the default value is
    // kept exactly as given.
    p_strSeccion = vb::Trim(p_strSeccion);
    p_strVariable = vb::Trim(p_strVariable);
    if (!booInicializado()) return;
    vb::CollectionPtr r;
    if (!m_gesObj.booCrearObjeto(kMemoria, r)) return;
    PasosConAviso paso = PasosConAviso::silenciosos();
    // As with the layout records, a control whose name or index cannot be read is left out of the
    // list.
    paso([&] {
        m_gesObj.strValor(r, kMemoria, "strNombre", CF::Nombre(p_Control));
        m_gesObj.lngValor(r, kMemoria, "lngIndex", CF::Indice(p_Control));
        m_gesObj.strValor(r, kMemoria, "strSECCION", p_strSeccion);
        m_gesObj.strValor(r, kMemoria, "strVARIABLE", p_strVariable);
        m_gesObj.strValor(r, kMemoria, "strVDEFECTO", p_strVDefecto);
        m_memoria->Add(r);
    });
}

QString clsManejadorControles::strLeerValorFichero(const QString& fichero, const QString& seccion,
                                                   const QString& clave, const QString& defecto) const {
    try {
        // The buffer has room for 256 characters including the closing null, which the returned
        // count leaves out.
        QString buffer = vb::Space(256);
        const quint32 leidos = win::GetPrivateProfileString(seccion, clave, defecto, buffer, 256, fichero);
        // A count of 0, as for an entry that is present but empty, gives an empty text and not the
        // default; the default is passed to the call itself, for a missing entry.
        return leidos > 0 ? vb::Trim(buffer.left(qint16(leidos))) : QString();
    } catch (...) {
        return QString();
    }
}

void clsManejadorControles::EscribirValorFichero(const QString& fichero, const QString& seccion,
                                                 const QString& clave, const QString& valor) const {
    try {
        // A failed write is swallowed, so saving goes on with the next control and the caller is
        // not told.
        win::WritePrivateProfileString(seccion, clave, valor, fichero);
    } catch (...) {
    }
}

// Each remembered control is served on its own: one that fails (gone from the
// window, or refusing the value) is reported and the others still get theirs.
void clsManejadorControles::CargarControlesConMemoria(QWidget* p_frmForm) {
    PasosConAviso paso(QStringLiteral("Cargar Controles con Memoria"));
    for (const QVariant& item : *m_memoria) {
        // The setters stored the keys in upper case, so the mixed-case lookups here and below rely
        // on the collection ignoring case.
        const vb::CollectionPtr r = vb::toCollection(item);
        const QString valor = strLeerValorFichero(m_ficheroConfiguracion, r->Item("strSECCION").toString(),
                                                  r->Item("strVARIABLE").toString(), r->Item("strVDEFECTO").toString());
        // Finding the control and giving it the value share one step, so a control that is not
        // found is never passed on to Valor.
        paso([&] {
            QObject* control = CF::Control(p_frmForm, r->Item("strNombre").toString(), r->Item("lngIndex").toInt());
            CF::Valor(control, valor);
        });
    }
}

// Writes each remembered control's value back under its section and variable. It should run while
// the window still has its controls, because they are looked up afresh.
void clsManejadorControles::GuardarControlesConMemoria(QWidget* p_frmForm) {
    PasosConAviso paso(QStringLiteral("Guardar Controles con Memoria"));
    for (const QVariant& item : *m_memoria) {
        const vb::CollectionPtr r = vb::toCollection(item);
        const QString seccion = r->Item("strSECCION").toString();
        const QString clave = r->Item("strVARIABLE").toString();
        // The value already in the file, or the default, is read first as a fallback: if the
        // control's value cannot be read below, this is what gets written back.
        QString valor = strLeerValorFichero(m_ficheroConfiguracion, seccion, clave, r->Item("strVDEFECTO").toString());
        QObject* control = nullptr;
        // Without the control there is nothing to save, so the entry in the file is left
        // untouched.
        if (!paso([&] { control = CF::Control(p_frmForm, r->Item("strNombre").toString(), r->Item("lngIndex").toInt()); }))
            continue;
        paso([&] { valor = CF::Valor(control); });
        EscribirValorFichero(m_ficheroConfiguracion, seccion, clave, valor);
    }
}

// Sizes are worked out from the recorded geometry and not from the current one, so rounding does
// not build up over many resizes and returning to the reference size brings back the recorded
// layout.
void clsManejadorControles::Resize(QWidget* p_frmForm) {
    // Checked before booInicializado so that a resize event arriving before any control is
    // registered does not bring up its message.
    if (m_adaptables->Count() == 0 || !p_frmForm) return;
    if (!booInicializado()) return;
    // Negative when the window is now smaller than the reference, which shrinks the controls or
    // moves them back.
    const qint32 cambioAncho = p_frmForm->width() - m_anchoReferencia;
    const qint32 cambioAlto = p_frmForm->height() - m_altoReferencia;
    for (const QVariant& item : *m_adaptables) AjustarControl(p_frmForm, vb::toCollection(item), cambioAncho, cambioAlto);
}

// Applies the window's change to one record, touching only the properties whose flag was set at
// registration.
void clsManejadorControles::AjustarControl(QWidget* ventana, const vb::CollectionPtr& r, qint32 cambioAncho,
                                           qint32 cambioAlto) {
    PasosConAviso paso(QStringLiteral("Resize Control"));
    const QString nombre = r->Item("strNombre").toString();
    const qint32 indice = r->Item("lngIndex").toInt();
    QObject* control = nullptr;
    if (!paso([&] { control = CF::Control(ventana, nombre, indice); })) {
        QString texto = QStringLiteral("No se pudo recuperar el control '%1'").arg(nombre);
        // Records without an index hold a negative one, and the message then gives the name alone.
        if (indice >= 0) texto += QStringLiteral(" de índice '%1'").arg(indice);
        ui::msgBox(texto + u'.', ui::Icon::Information, ui::Buttons::OK, tituloPrograma());
        return;
    }
    const qint32 proporcionAncho = r->Item("lngProporcionAncho").toInt();
    const qint32 proporcionAlto = r->Item("lngProporcionAlto").toInt();
    // Height and Top use the same change and proportion. In a window 100 taller, with a proportion
    // of 2 and both flags set, the control grows by 50 and also moves down by 50.
    if (r->Item("booControlAlto").toBool())
        ajustar(paso, control, r->Item("lngHeight").toInt(), cambioAlto, proporcionAlto, &CF::Height);
    if (r->Item("booControlVertical").toBool())
        ajustar(paso, control, r->Item("lngTop").toInt(), cambioAlto, proporcionAlto, &CF::Top);
    if (r->Item("booControlAncho").toBool())
        ajustar(paso, control, r->Item("lngWidth").toInt(), cambioAncho, proporcionAncho, &CF::Width);
    if (r->Item("booControlHorizontal").toBool())
        ajustar(paso, control, r->Item("lngLeft").toInt(), cambioAncho, proporcionAncho, &CF::Left);
}

// Must run before DeshabilitarControles; afterwards every disabled control would be recorded as
// such and restored that way. Each call starts a new list and drops the previous one.
void clsManejadorControles::GuardarEstadoControles(QWidget* p_frmForm) {
    PasosConAviso paso(QStringLiteral("Guardar Estado Controles"));
    // Removing the first item until none is left empties the list. If a removal fails the count
    // does not fall, so the break is what keeps the loop from running for ever.
    while (m_estados->Count() > 0)
        if (!paso([&] { m_estados->Remove(1); })) break;
    for (QObject* control : CF::Controles(p_frmForm)) {
        // A control that cannot give its index, name or enabled state is left out of the list, as
        // the Add to m_estados is the last act of the step.
        PasosConAviso::silenciosos()([&] {
            auto estado = vb::Collection::create();
            const qint32 indice = CF::Indice(control);
            // The absence of an index is stored as empty text, which RecuperarEstadoControles
            // turns back into kSinIndice.
            estado->Add(indice == CF::kSinIndice ? QString() : QString::number(indice), QStringLiteral("INDEX"));
            estado->Add(CF::Nombre(control), QStringLiteral("NAME"));
            estado->Add(CF::Enabled(control), QStringLiteral("ENABLED"));
            m_estados->Add(estado);
        });
    }
}

// Gives each recorded control its own earlier state, so one that was disabled before the run stays
// disabled. The list is not emptied, and with nothing recorded no control is touched.
void clsManejadorControles::RecuperarEstadoControles(QWidget* p_frmForm) {
    PasosConAviso recorrido(QStringLiteral("Recuperar estado controles"));
    recorrido([&] {
        for (const QVariant& item : *m_estados) {
            // The inner step keeps a control that has since gone from stopping the rest; the outer
            // one covers the walk through the list itself.
            PasosConAviso(QStringLiteral("Restaurar Control"))([&] {
                const vb::CollectionPtr estado = vb::toCollection(item);
                const QString indice = estado->Item("INDEX").toString();
                QObject* control = CF::Control(p_frmForm, estado->Item("NAME").toString(),
                                               indice.isEmpty() ? CF::kSinIndice : vb::CLng(QVariant(indice)));
                CF::Enabled(control, estado->Item("ENABLED").toBool());
            });
        }
    });
}

// Records nothing itself, so the states can be brought back only if GuardarEstadoControles ran
// first. A control that cannot be disabled is passed over.
void clsManejadorControles::DeshabilitarControles(QWidget* p_frmForm) {
    for (QObject* control : CF::Controles(p_frmForm))
        PasosConAviso::silenciosos()([&] { CF::Enabled(control, false); });
}

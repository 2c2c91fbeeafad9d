/*
 * Loads the screen formats, control bindings and captions from three tables into collections, and
 * then uses the bindings to act on single controls of a window. Each load runs through
 * booCargarTabla, which hands the rows one by one to a table's own function; bindings and captions
 * are grouped there into one object per window. The control operations take an object and a
 * property name, find the bound control through booObtenerReferenciaControl and do nothing more
 * when there is none. They need a loaded manager, and formats must be loaded before the interfaces
 * that name them.
 */
#include "libs/screens/clsGestorPantallas.h"

#include "common/ControlesFormulario.h"
#include "common/ctlTextBox.h"
#include "libs/screens/B_Controles.h"
#include "libs/database/storage/clsGestorVariables.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/screens/F_INICIO.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QLabel>
#include <QWidget>

namespace {

// The names are added without keys, so they are reached by position, counted from 1.
vb::CollectionPtr lista(std::initializer_list<const char*> nombres) {
    auto c = vb::Collection::create();
    for (const char* n : nombres) c->Add(QString::fromLatin1(n));
    return c;
}

void avisar(const QString& texto, const QString& titulo) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, titulo);
}

}  // namespace

// Only the query descriptions are set up here; no table is read. The order of the interface and
// definition columns matters, because the loaders read those rows by position: in an interface row
// 1 is the window, 2 the object, 3 the property, 4 the control, 5 the index and 7 the format. A
// replacement list must keep these places. Format columns are passed on by name, so their order is
// free but their names are not.
clsGestorPantallas::clsGestorPantallas()
    : m_condiciones(vb::Collection::create()),
      m_variables(std::make_unique<clsGestorVariables>()),
      m_interfaces(vb::Collection::create()),
      m_interfacesCampos(lista({"PANTALLA", "OBJETO", "PROPIEDAD", "CONTROL", "INDICE", "TIPOCONTROL", "FORMATO",
                                "ALINEACION"})),
      m_interfacesOrden(lista({"PANTALLA", "CONTROL", "INDICE"})),
      m_interfacesTablas(lista({"INTERFACES_PAN"})),
      m_definiciones(vb::Collection::create()),
      m_definicionesCampos(lista({"PANTALLA", "CONTROL", "INDICE", "DES_CAS", "DES_EUS", "TIPOCONTROL"})),
      m_definicionesOrden(lista({"PANTALLA", "CONTROL", "INDICE"})),
      m_definicionesTablas(lista({"DEFINICIONES_PAN"})),
      m_formatos(vb::Collection::create()),
      m_formatosCampos(lista({"FORMATO", "FORMATO_GENERICO", "SEPARADORES_MILES", "SIGNO", "LONGITUD", "DECIMALES",
                              "CEROS_IZQUIERDA", "CEROS_DERECHA", "MAYUSCULAS", "MOSTRAR_CERO", "PUNTO_COMA",
                              "CUALQUIER_CARACTER", "ALFABETICOS", "DIGITOS", "ESPACIOS", "OTROS_CARACTERES",
                              "PROHIBIDOS"})),
      m_formatosOrden(lista({"FORMATO"})),
      m_formatosTablas(lista({"INTERFACES_PAN_FORMATOS"})) {}

// Defined here because the header only forward-declares clsGestorVariables, and destroying the
// unique_ptr needs the complete type.
clsGestorPantallas::~clsGestorPantallas() = default;

InterfazPantallaPtr clsGestorPantallas::Interfaz(const QString& p_strPantalla) const {
    // An unknown name throws instead of giving a null pointer, so callers must be ready to catch
    // it, as the control operations below do with trapErrors.
    return m_interfaces->Item(p_strPantalla).value<InterfazPantallaPtr>();
}

DefinicionPantallaPtr clsGestorPantallas::Definicion(const QString& p_strPantalla) const {
    return m_definiciones->Item(p_strPantalla).value<DefinicionPantallaPtr>();
}

// --- loading ----------------------------------------------------------------

bool clsGestorPantallas::booCargarGestorPantallas(clsInterfazAlmacDAO36& p_InterfazAlmacenamiento,
                                                  qint32 p_lngEjercicio) {
    return ui::trapErrors(QStringLiteral("Cargar Gestor Pantallas"), false, [&] {
        // A fresh set of variables keeps the year of an earlier load from surviving into this one.
        m_variables = std::make_unique<clsGestorVariables>();
        // Must happen before CargarDefiniciones, which replaces the variables in the captions
        // while it loads. A year of 2010 registers EJERCICIO as "2010"; with 0 the variable is not
        // registered. Another year therefore needs another load.
        if (p_lngEjercicio > 0) m_variables->booAgregarVariable(QStringLiteral("EJERCICIO"), QString::number(p_lngEjercicio));
        // The interfaces check their format names against the formats already loaded.
        return CargarFormatos(p_InterfazAlmacenamiento) && CargarInterfaces(p_InterfazAlmacenamiento) &&
               CargarDefiniciones(p_InterfazAlmacenamiento);
    });
}

// Returns false when the query fails, when `cargarFila` rejects a row or when something throws.
// Rows handled before the failure stay in `destino`, so after a false result the collection may be
// partly filled.
template <typename F>
bool clsGestorPantallas::booCargarTabla(clsInterfazAlmacDAO36& almacen, const vb::CollectionPtr& destino,
                                        const vb::CollectionPtr& campos, const vb::CollectionPtr& tablas,
                                        const vb::CollectionPtr& orden, const char* titulo, F&& cargarFila) {
    return ui::trapErrors(QString::fromUtf8(titulo), false, [&] {
        // Cleared before the query, so a failing query leaves the collection empty rather than
        // holding the earlier load.
        destino->Clear();
        auto filas = vb::Collection::create();
        if (!almacen.booRecuperarDatos(campos, tablas, m_condiciones, orden, filas)) return false;
        while (!filas->isEmpty()) {
            // The rows are used up from the front, so the next one is always at position 1. `fila`
            // holds its own reference, which keeps the row usable until after its removal from
            // `filas`.
            const vb::CollectionPtr fila = filas->collection(1);
            if (!cargarFila(fila)) return false;
            filas->Remove(1);
        }
        return true;
    });
}

bool clsGestorPantallas::CargarFormatos(clsInterfazAlmacDAO36& almacen) {
    return booCargarTabla(almacen, m_formatos, m_formatosCampos, m_formatosTablas, m_formatosOrden, "Cargar Formatos",
                          [&](const vb::CollectionPtr& fila) {
                              auto valores = vb::Collection::create();
                              // Pairs each value with the column name at the same position,
                              // because clsFormato::booCargar looks its columns up by name.
                              for (qsizetype i = 1; i <= m_formatosCampos->Count(); ++i)
                                  valores->Add(fila->Item(i), m_formatosCampos->Item(i).toString());
                              auto formato = std::make_shared<clsFormato>();
                              // A row the record rejects has been reported by it and is kept all the same.
                              formato->booCargar(valores);
                              // The key is the name as the record stored it, trimmed and in upper
                              // case, not the raw text of the row. If Add throws, booCargarTabla
                              // ends the load with false.
                              m_formatos->Add(QVariant::fromValue(formato), formato->strFormato());
                              return true;
                          });
}

bool clsGestorPantallas::CargarInterfaces(clsInterfazAlmacDAO36& almacen) {
    return booCargarTabla(
        almacen, m_interfaces, m_interfacesCampos, m_interfacesTablas, m_interfacesOrden, "Cargar Interfaces",
        [&](const vb::CollectionPtr& fila) {
            const QString pantalla = fila->Item(1).toString();
            // Rows come ordered by window: a new name starts the next window.
            if (m_interfaces->isEmpty() ||
                m_interfaces->Item(m_interfaces->Count()).value<InterfazPantallaPtr>()->strPantalla() != pantalla) {
                auto interfaz = std::make_shared<clsInterfazPantalla>();
                // The interface receives this manager as a raw pointer, which carries no
                // ownership.
                interfaz->GestorPantallas(this);
                interfaz->strPantalla(pantalla);
                // Only the last window added is compared above, so PANTALLA must stay first in the
                // sort order. With rows for A, B and A again, the third row would try to add a
                // second A under a key already taken.
                if (!booAgregarElemento(m_interfaces, QVariant::fromValue(interfaz), interfaz->strKey())) return false;
            }
            // An unknown format is only announced; the row is still added below and the load goes
            // on.
            const QString formato = fila->Item(7).toString();
            if (!booExisteFormato(formato))
                avisar(QStringLiteral("Error en el control '") + fila->Item(4).toString() + QLatin1Char('(') +
                           fila->Item(5).toString() + QStringLiteral(") de la pantalla '") + pantalla +
                           QStringLiteral(": Su formato '") + formato +
                           QStringLiteral("' no está definido en la tabla INTERFACES_PAN_FORMATOS."),
                       QStringLiteral("Cargar Interfaces"));
            const auto ultima = m_interfaces->Item(m_interfaces->Count()).value<InterfazPantallaPtr>();
            // The whole row is stored by position under the key of its object and property, for
            // example DECLARANTE_NIF, and not under the control's name.
            ultima->Controles()->Add(fila, strClaveCampoInterfaz(fila->Item(2).toString(), fila->Item(3).toString()));
            return true;
        });
}

bool clsGestorPantallas::CargarDefiniciones(clsInterfazAlmacDAO36& almacen) {
    return booCargarTabla(
        almacen, m_definiciones, m_definicionesCampos, m_definicionesTablas, m_definicionesOrden,
        "Cargar Definiciones", [&](const vb::CollectionPtr& fila) {
            const QString pantalla = fila->Item(1).toString();
            // Same grouping as for the interfaces: it relies on the rows of one window following
            // each other.
            if (m_definiciones->isEmpty() ||
                m_definiciones->Item(m_definiciones->Count()).value<DefinicionPantallaPtr>()->strPantalla() != pantalla) {
                auto definicion = std::make_shared<clsDefinicionPantalla>();
                definicion->strPantalla(pantalla);
                if (!booAgregarElemento(m_definiciones, QVariant::fromValue(definicion), definicion->strKey()))
                    return false;
            }
            // The definition keeps this new row and not the one read, so its captions already have
            // their variables replaced and do not follow later changes of them.
            auto modificada = vb::Collection::create();
            if (!clsDefinicionPantalla::booObtenerDefinicionModificada(fila, modificada, *m_variables)) return false;
            // Controles() returns the shared pointer to the definition's own collection, so adding
            // here changes the stored definition.
            m_definiciones->Item(m_definiciones->Count()).value<DefinicionPantallaPtr>()->Controles()->Add(modificada);
            return true;
        });
}

bool clsGestorPantallas::booAgregarElemento(const vb::CollectionPtr& coleccion, const QVariant& elemento,
                                            const QString& clave) {
    // Turns an exception from Add into a reported false, which the row functions pass on to end
    // the load.
    return ui::trapErrors(QStringLiteral("Agregar elemento"), false, [&] {
        coleccion->Add(elemento, clave);
        return true;
    });
}

// --- names and formats ------------------------------------------------------

QString clsGestorPantallas::strClaveCampoInterfaz(const QString& p_strObjeto, const QString& p_strPropiedad) const {
    // CargarInterfaces stores its rows under this key, so any look-up has to build it the same
    // way; " nif" and "NIF" then meet. The parts are simply joined: A_B with C gives the same key
    // as A with B_C.
    return p_strObjeto.trimmed().toUpper() + QLatin1Char('_') + p_strPropiedad.trimmed().toUpper();
}

bool clsGestorPantallas::booExisteFormato(const QString& p_strFormato) const {
    const QString nombre = p_strFormato.trimmed();
    // A blank name counts as existing because a control may go without a format, which keeps
    // CargarInterfaces from announcing it.
    return nombre.isEmpty() || m_formatos->Exists(nombre);
}

void clsGestorPantallas::CopiarFormato(const QString& p_strFto, clsFormato& p_Fto) const {
    ui::trapErrorsVoid(QString(), [&] {
        // Looked up before the caller's record is touched, so a failure leaves that record whole.
        // The name is used as given: it is not trimmed, and an empty one is not let through as in
        // booExisteFormato.
        const FormatoPantallaPtr origen = m_formatos->Item(p_strFto).value<FormatoPantallaPtr>();
        const qint32 maximoDigitos = p_Fto.lngNumeroMaximoDigitos();
        p_Fto = *origen;
        // The copy would otherwise overwrite the digit limit with that of the loaded format, which
        // is 0 as loaded; a caller's limit of 12 remains 12.
        p_Fto.lngNumeroMaximoDigitos(maximoDigitos);
    });
}

// --- the splash window ------------------------------------------------------

void clsGestorPantallas::ObtenerPantallaInicio(std::unique_ptr<F_INICIO>& p_Form) const {
    // A splash window the caller already holds in `p_Form` is destroyed by this assignment.
    p_Form = std::make_unique<F_INICIO>();
}

// --- single controls ----------------------------------------------------------

namespace {

// One step on the control; a step it does not take is passed over quietly.
template <typename F>
void intentar(F&& paso) {
    // Swallows every exception, including the errors 438 raised below. Callers wrap each step
    // separately, so a refused step does not prevent the next one.
    try {
        paso();
    } catch (...) {
    }
}

void ponerTabStop(QObject* control, bool valor) {
    // Tried first, so that a formatted text box gets its own tab stop property instead of a plain
    // focus policy.
    if (auto* t = qobject_cast<ctlTextBox*>(control)) return t->booTabStop(valor);
    auto* w = qobject_cast<QWidget*>(control);
    if (!w) throw vb::Error(438, QStringLiteral("El objeto no acepta esta propiedad o método"));
    // Without a tab stop the widget can still take the focus by a mouse click; only the Tab key
    // passes it by.
    w->setFocusPolicy(valor ? Qt::StrongFocus : Qt::ClickFocus);
}

void ponerColorFondo(QObject* control, qint32 color) {
    auto* t = qobject_cast<ctlTextBox*>(control);
    // Other kinds of control are refused here, and DesHabilitar, which calls this through
    // intentar, leaves their colour unchanged.
    if (!t) throw vb::Error(438, QStringLiteral("El objeto no acepta esta propiedad o método"));
    t->lngBackColor(color);
}

}  // namespace

bool clsGestorPantallas::booObtenerReferenciaControl(QWidget* p_Form, const QString& p_strInterfaz,
                                                     const QString& p_strObjeto, const QString& p_strPropiedad,
                                                     QObject*& p_Control) {
    // Emptied first, so a failed look-up does not leave the caller with the control of an earlier
    // call.
    p_Control = nullptr;
    const InterfazPantallaPtr interfaz =
        ui::trapErrors(QStringLiteral("Obtener Referencia de Control"), InterfazPantallaPtr(),
                       [&] { return Interfaz(p_strInterfaz); });
    // An unknown interface has already been reported by trapErrors, which then gave back the null
    // pointer.
    if (!interfaz) return false;
    return interfaz->booObtenerControl(p_Form, p_strObjeto, p_strPropiedad, p_Control);
}

void clsGestorPantallas::Enfocar(const QString& p_strObjeto, const QString& p_strPropiedad, QWidget* p_Form,
                                 const QString& p_strInterfaz) {
    QObject* control = nullptr;
    if (!booObtenerReferenciaControl(p_Form, p_strInterfaz, p_strObjeto, p_strPropiedad, control)) return;
    intentar([&] {
        // The text box has its own way of taking the focus; other widgets use Qt's, and an object
        // that is neither is left alone.
        if (auto* t = qobject_cast<ctlTextBox*>(control)) return t->Enfocar();
        if (auto* w = qobject_cast<QWidget*>(control)) w->setFocus();
    });
}

void clsGestorPantallas::Habilitar(const QString& p_strObjeto, const QString& p_strPropiedad, QWidget* p_Form,
                                   const QString& p_strInterfaz) {
    QObject* control = nullptr;
    if (!booObtenerReferenciaControl(p_Form, p_strInterfaz, p_strObjeto, p_strPropiedad, control)) return;
    // A formatted text box turns white as it is enabled: its own Enabled paints it.
    intentar([&] { ControlesFormulario::Enabled(control, true); });
    intentar([&] { ponerTabStop(control, true); });
}

void clsGestorPantallas::DesHabilitar(const QString& p_strObjeto, const QString& p_strPropiedad, QWidget* p_Form,
                                      const QString& p_strInterfaz, bool p_booEspecial) {
    QObject* control = nullptr;
    if (!booObtenerReferenciaControl(p_Form, p_strInterfaz, p_strObjeto, p_strPropiedad, control)) return;
    intentar([&] { ControlesFormulario::Enabled(control, false); });
    // Comes after Enabled, which can itself paint a formatted text box. The colours are in Visual
    // Basic order, blue-green-red: 0xC0FFFF is blue C0, green FF, red FF, a pale yellow, where an
    // RGB reading would give a pale cyan.
    intentar([&] { ponerColorFondo(control, p_booEspecial ? 0xCCFFCC : 0xC0FFFF); });
    intentar([&] { ponerTabStop(control, false); });
}

void clsGestorPantallas::Vaciar(const QString& p_strObjeto, const QString& p_strPropiedad, QWidget* p_Form,
                                const QString& p_strInterfaz) {
    // Emptying is sending an empty text, so labels and text controls are told apart in one place
    // only.
    EnviarValor(p_strObjeto, p_strPropiedad, QString(), p_Form, p_strInterfaz);
}

void clsGestorPantallas::EnviarValor(const QString& p_strObjeto, const QString& p_strPropiedad,
                                     const QString& p_strValor, QWidget* p_Form, const QString& p_strInterfaz) {
    QObject* control = nullptr;
    if (!booObtenerReferenciaControl(p_Form, p_strInterfaz, p_strObjeto, p_strPropiedad, control)) return;
    intentar([&] {
        // A label shows its text as a caption, so it has to be picked out before the general text
        // call below.
        if (qobject_cast<QLabel*>(control)) return ControlesFormulario::Caption(control, p_strValor);
        B_Controles::Texto(control, p_strValor);
    });
}

void clsGestorPantallas::InicializarInterfaz(QWidget* p_Form, clsgestorObjetos& p_GestorObjetos,
                                             const QString& p_strInterfaz, const QString& p_strIdioma) {
    for (QObject* control : ControlesFormulario::Controles(p_Form))
        if (control->metaObject()->indexOfProperty("strIdioma") >= 0)
            intentar([&] { control->setProperty("strIdioma", p_strIdioma); });
    // The language has already been handed out at this point, so for an unknown window only the
    // preparation of the bound controls is left out, after a message.
    const InterfazPantallaPtr interfaz = ui::trapErrors(QStringLiteral("Inicializar Interfaz"), InterfazPantallaPtr(),
                                                        [&] { return Interfaz(p_strInterfaz); });
    if (interfaz) interfaz->booPAN_INI(p_Form, p_GestorObjetos, p_strIdioma);
}

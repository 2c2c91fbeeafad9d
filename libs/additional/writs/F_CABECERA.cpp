/*
 * Runs the header window of a writ, where the tax concept, year and period are chosen. One class
 * serves several writs, and a set of parameters gives the names, measures and captions that
 * differ. Inicializar must be called before the window is shown; the first show loads the stored
 * data and the lists. The text boxes are bound through the screen manager, while the three lists
 * belong to the window and keep their state in m_concepto, m_modelo, m_ejercicio and m_periodo.
 * Accepting gathers both into an object, validates it and stores it.
 */
#include "libs/additional/writs/F_CABECERA.h"

#include "common/BFG_FOR.h"
#include "common/Twips.h"
#include "common/ctlTextBox.h"
#include "libs/additional/core/ControlesVentana.h"
#include "libs/additional/core/EnterComoTab.h"
#include "libs/additional/core/PRINCIPAL_procedimientos.h"
#include "libs/additional/writs/clsEscrito.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/clsDefinicionPantalla.h"
#include "libs/screens/clsGestorPantallas.h"
#include "libs/screens/clsInterfazPantalla.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

using controles_ventana::nombrar;
using controles_ventana::twips;

// The body's box holds its whole name in either language; the requirement
// number stands to its right.
const F_CABECERA::Parametros kRequerimiento{"F_CAB_REQ", "CONTESTACION", "CONT_", "CABECERA_REQUERIMIENTO", true, 8730,
                                           6480, 1800, "Pasar Clase", "(Cabecera requerimiento)MEM->PAN", 3, 4, true,
                                           "cbo_click"};
// Label indexes 2 and 3 have to agree with those crearControles works out when there is no
// requirement number, because Cargar hides the labels by them.
const F_CABECERA::Parametros kRectificacion{"F_CAB_REC", "RECTIFICACION", "RECT_", "CABECERA_RECTIFICACION", false,
                                           6960, 6480, 1680, "Inicializar", "(Cabecera rectificación)MEM->PAN", 2, 3,
                                           true, "cbo_click"};

}  // namespace

F_CAB_REQ::F_CAB_REQ(QWidget* parent) : F_CABECERA(kRequerimiento, parent) {}
F_CAB_REC::F_CAB_REC(QWidget* parent) : F_CABECERA(kRectificacion, parent) {}

F_CABECERA::F_CABECERA(const Parametros& p_Parametros, QWidget* parent) : F_CABECERA(p_Parametros, false, parent) {}

// With p_booDisenoPropio nothing is created or connected here: a derived window makes its own
// controls and must call Conectar once its lists and buttons exist.
F_CABECERA::F_CABECERA(const Parametros& p_Parametros, bool p_booDisenoPropio, QWidget* parent)
    : QDialog(parent), m_par(p_Parametros) {
    // The object name is also the screen's key: Cargar takes m_pantalla from it to find the
    // definition and the interface.
    setObjectName(QString::fromLatin1(m_par.pantalla));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (p_booDisenoPropio) return;
    crearControles();
    Conectar();
}

void F_CABECERA::crearControles() {
    setFixedSize(Twips::aPixeles(m_par.ancho, 2910));
    m_fra = nombrar(new QGroupBox(this), "fra", 0);
    m_fra->setGeometry(twips(0, 0, m_par.ancho + 15, 2295));
    const bool req = m_par.numeroRequerimiento;
    // Label indexes: body 0, concept 1, then (requirement number 2,) year and period.
    const int lEjercicio = req ? 3 : 2, lPeriodo = req ? 4 : 3;
    auto etiqueta = [&](int i, const char* texto, int x, int y) {
        m_lbl[i] = nombrar(new QLabel(QString::fromUtf8(texto), m_fra), "lblCab", i);
        m_lbl[i]->setGeometry(twips(x, y, 3000, 240));
    };
    etiqueta(0, "Organo_", 240, 240);
    etiqueta(1, "Concepto Impositivo_", 240, 840);
    // In twips: 240 + 6480 + 120 puts the number at 6840, and its box of 1695 ends at 8535, inside
    // the window's 8730.
    const int izquierdaNumero = 240 + m_par.anchoOrgano + 120;
    if (req) etiqueta(2, "NºRequerimiento_", izquierdaNumero, 240);
    etiqueta(lEjercicio, "Ejercicio_", 240, 1560);
    etiqueta(lPeriodo, "Período_", m_par.izquierdaPeriodo, 1560);
    m_txt[0] = nombrar(new ctlTextBox(m_fra), "txt", 0);
    m_txt[0]->setGeometry(twips(240, 480, m_par.anchoOrgano, 315));
    if (req) {
        m_txt[2] = nombrar(new ctlTextBox(m_fra), "txt", 2);
        m_txt[2]->setGeometry(twips(izquierdaNumero, 480, 1695, 315));
        // The usual label width of 3000 would run past the frame from 6840, so it is cut to 8730 -
        // 6840 - 60 = 1830.
        m_lbl[2]->resize(Twips::aPixeles(m_par.ancho - izquierdaNumero - 60), m_lbl[2]->height());
    }
    const QRect combos[] = {twips(240, 1080, m_par.anchoOrgano, 315), twips(240, 1800, 1335, 315),
                            twips(m_par.izquierdaPeriodo, 1800, 3735, 315)};
    for (int i = 0; i < 3; ++i) {
        m_cbo[i] = nombrar(new QComboBox(m_fra), "cbo", i);
        m_cbo[i]->setGeometry(combos[i]);
    }
    const char* botones[] = {"Aceptar_", "Cancelar_"};
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = nombrar(new QPushButton(QString::fromUtf8(botones[i]), this), "cmd", i);
        // The buttons keep to the right edge: with a width of 8730 they start at 6390 and 7530.
        m_cmd[i]->setGeometry(twips(m_par.ancho - 2340 + i * 1140, 2400, 1115, 435));
        // Enter moves on like Tab in this window; an auto-default button would take the key and
        // accept or cancel instead.
        m_cmd[i]->setAutoDefault(false);
    }
    QWidget* orden[] = {m_txt[0], m_txt[2], m_cbo[0], m_cbo[1], m_cbo[2], m_cmd[0], m_cmd[1]};
    QWidget* anterior = nullptr;
    for (QWidget* w : orden) {
        // Without a requirement number m_txt[2] is null, and the chain joins its neighbours.
        if (!w) continue;
        if (anterior) setTabOrder(anterior, w);
        anterior = w;
    }
}

void F_CABECERA::Conectar() {
    for (int i = 0; i < 3; ++i)
        // A selection made by code runs the cascade as the user's does.
        connect(m_cbo[i], &QComboBox::currentIndexChanged, this, [this, i] { cbo_Click(i); });
    connect(m_cmd[0], &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(m_cmd[1], &QPushButton::clicked, this, [this] { reject(); });
    // The signal belongs to the whole application, so changes in other windows and those before
    // loading has ended are left out. The focus may have been in a child of the text box, hence
    // the climb through the parents.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget*) {
        if (!m_cargada || !antes || antes->window() != this) return;
        for (QWidget* w = antes; w; w = w->parentWidget())
            if (qobject_cast<ctlTextBox*>(w)) {
                Refrescar();
                return;
            }
    });
    InstalarEnterComoTab(this);
}

F_CABECERA::~F_CABECERA() {
    // The focus leaves the boxes while the base class tears the children down:
    // the handler must not run on a window that is no longer an F_CABECERA.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// Only stores its arguments. The window does not own the writ object, which must outlive it, and
// p_strModelo is just the starting value: a stored writ or another concept replaces it.
void F_CABECERA::Inicializar(clsEscrito* p_objClase, const QString& p_strIdioma, const QString& p_strModelo,
                             bool p_booAlta) {
    ui::trapErrorsVoid(QString::fromUtf8(m_par.tituloInicializar), [&] {
        m_clase = p_objClase;
        m_idioma = p_strIdioma;
        m_modelo = p_strModelo;
        m_alta = p_booAlta;
    });
}

void F_CABECERA::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Showing the window again must not load it again, which would overwrite what the user has
    // entered.
    if (m_cargada) return;
    Cargar();
    // Set only after loading, so that focus changes during it do not start a refresh.
    m_cargada = true;
}

// Each step traps its own errors, so one that fails does not keep the following ones from running.
// Their order matters: the interface has to exist before booMEM_PAN uses it, and the stored model
// must be known before the lists are filled by it.
void F_CABECERA::Cargar() {
    VARGLOBAL& g = m_clase->Globales();
    auto paso = [](auto&& cuerpo) { ui::trapErrorsVoid(QStringLiteral("Form load"), cuerpo); };
    m_pantalla = objectName();
    paso([&] { g.objGestorPantallas->Definicion(m_pantalla)->booInicializarPantalla(this, m_idioma, false); });
    paso([&] { g.objGestorPantallas->InicializarInterfaz(this, *g.objGestorObjetos, m_pantalla, m_idioma); });
    paso([&] {
        auto datos = vb::Collection::create();
        // Leaves only this step. Without stored data the model given to Inicializar stays in force
        // and the lists are still loaded.
        if (!m_clase->booBAS_MEM(datos)) return;
        QVariant modelo = QString();
        g.objGestorObjetos->RecuperarValor(m_par.objeto, prop("MODELO"), modelo, datos->collection(m_par.objeto));
        if (!modelo.toString().isEmpty()) m_modelo = modelo.toString();
        booMEM_PAN(datos);
    });
    paso([&] { CargarOrgano(); });
    paso([&] { m_clase->objPeriodo().CargarListaConceptos(this, m_modelo, m_idioma); });
    paso([&] {
        if (m_clase->booSinEjercicioyPeriodo()) {
            for (QWidget* w : {static_cast<QWidget*>(m_cbo[1]), static_cast<QWidget*>(m_cbo[2]),
                               static_cast<QWidget*>(m_lbl[m_par.etiquetaEjercicio]),
                               static_cast<QWidget*>(m_lbl[m_par.etiquetaPeriodo])})
                w->hide();
            if (!m_par.encoger) return;
            // With the bottom row hidden the frame shrinks from 2295 to 1600 twips, the buttons
            // move up to 1700 and the window ends at 2600 instead of 2910.
            m_fra->resize(m_fra->width(), Twips::aPixeles(1600));
            for (QPushButton* b : m_cmd) b->move(b->x(), Twips::aPixeles(1700));
            setFixedHeight(Twips::aPixeles(2600));
            return;
        }
        m_clase->objPeriodo().CargarListaEjercicios(this, m_ejercicio, m_modelo);
        // After the years, since the periods offered depend on the year as well as the model.
        m_clase->objPeriodo().CargarListaPeriodos(this, m_periodo, m_modelo, m_ejercicio);
    });
}

// The body's description comes from the period manager and not from the writ's data; the box is
// filled first and then locked against typing.
void F_CABECERA::CargarOrgano() {
    VARGLOBAL& g = m_clase->Globales();
    PRINCIPAL::MostrarValor(g, this, prop("ORGANO"), m_clase->objPeriodo().strDescripcionOrgano(m_idioma), m_pantalla,
                            m_par.objeto, false, false);
    g.objGestorPantallas->DesHabilitar(m_par.objeto, prop("ORGANO"), this, m_pantalla, false);
}

// Follows the dependency of the lists: a new concept changes the model and reloads years and
// periods, a new year reloads the periods, and a new period is only noted. A signal that comes
// before Inicializar finds no writ and is ignored.
void F_CABECERA::cbo_Click(int p_intIndex) {
    if (!m_clase) return;
    ui::trapErrorsVoid(QString::fromLatin1(m_par.tituloCombos), [&] {
        clsGestorPeriodos& periodos = m_clase->objPeriodo();
        if (p_intIndex == 0) {
            // Selecting the concept already held changes nothing, so lists set by code do not
            // start the cascade again.
            if (m_cbo[0]->currentText() == m_concepto) return;
            m_concepto = m_cbo[0]->currentText();
            m_modelo = periodos.strObtenerModeloporIndice(m_cbo[0]->currentIndex());
            if (m_clase->booSinEjercicioyPeriodo()) return;
            periodos.CargarListaEjercicios(this, m_ejercicio, m_modelo);
            periodos.CargarListaPeriodos(this, m_periodo, m_modelo, m_ejercicio);
        } else if (p_intIndex == 1) {
            // An index below 0 means that the list is empty or has no selection, as while it is
            // refilled; the year held must survive that.
            if (m_cbo[1]->currentText() == m_ejercicio || m_cbo[1]->currentIndex() < 0) return;
            m_ejercicio = m_cbo[1]->currentText();
            periodos.CargarListaPeriodos(this, m_periodo, m_modelo, m_ejercicio);
        } else if (m_cbo[2]->currentIndex() >= 0) {
            // The code kept with the entry is stored, not its visible text, so an entry with data
            // 2 gives "2" in either language.
            m_periodo = QString::number(m_cbo[2]->currentData().toInt());
        }
    });
}

// Builds the object in layers: the defaults of a new writ, then the bound controls, then the
// values of the window's own lists, which the interface does not know.
void F_CABECERA::booPAN_MEM(const vb::CollectionPtr& p_colDatos) {
    ui::trapErrorsVoid(QStringLiteral("PAN->MEM"), [&] {
        VARGLOBAL& g = m_clase->Globales();
        auto objeto = vb::Collection::create();
        m_clase->booNuevo(objeto);
        p_colDatos->Add(objeto, QString::fromLatin1(m_par.objeto));
        g.objGestorPantallas->Interfaz(m_pantalla)->booPAN_MEM(this, p_colDatos, *g.objGestorObjetos, m_idioma);
        clsgestorObjetos& o = *g.objGestorObjetos;
        o.AsignarValor(m_par.objeto, prop("CONC_IMP"), m_concepto, objeto);
        o.AsignarValor(m_par.objeto, prop("MODELO"), m_modelo, objeto);
        // A writ without year and period keeps the object's defaults there,
        // which its mandatory checks accept.
        if (m_clase->booSinEjercicioyPeriodo()) return;
        o.AsignarValor(m_par.objeto, prop("EJERCICIO"), BFG_FOR::lngBAS_VAL(m_ejercicio.trimmed()), objeto);
        o.AsignarValor(m_par.objeto, prop("PERIODO"), m_periodo, objeto);
        // The description is stored with the code and follows the window's language.
        o.AsignarValor(m_par.objeto, prop("PER_DES"), PRINCIPAL::strDescripcionPeriodo(g, m_periodo, m_idioma), objeto);
    });
}

// The way back from the object to the window. The members are set before the lists are moved, so
// that the signals of that selection reach cbo_Click with the concept and year already equal and
// end there.
void F_CABECERA::booMEM_PAN(const vb::CollectionPtr& p_colDatos) {
    ui::trapErrorsVoid(QString::fromUtf8(m_par.tituloMEM_PAN), [&] {
        VARGLOBAL& g = m_clase->Globales();
        g.objGestorPantallas->Interfaz(m_pantalla)->booMEM_PAN(this, p_colDatos, *g.objGestorObjetos, m_idioma);
        const auto objeto = p_colDatos->collection(QString::fromLatin1(m_par.objeto));
        QVariant concepto = QString(), ejercicio = qint32(0), periodo = QString();
        g.objGestorObjetos->RecuperarValor(m_par.objeto, prop("CONC_IMP"), concepto, objeto);
        g.objGestorObjetos->RecuperarValor(m_par.objeto, prop("EJERCICIO"), ejercicio, objeto);
        g.objGestorObjetos->RecuperarValor(m_par.objeto, prop("PERIODO"), periodo, objeto);
        m_concepto = concepto.toString();
        m_ejercicio = QString::number(ejercicio.toInt());
        m_periodo = periodo.toString();
        m_clase->objPeriodo().MostrarValoresCombo(this, m_modelo, m_ejercicio, m_periodo,
                                                  m_clase->booSinEjercicioyPeriodo());
    });
}

// Takes the values to memory and back, so that a box just left shows its value as the object holds
// it. It runs from a focus signal, and an exception must not escape into Qt's event loop.
void F_CABECERA::Refrescar() {
    try {
        auto datos = vb::Collection::create();
        booPAN_MEM(datos);
        booMEM_PAN(datos);
    } catch (...) {
    }
}

// Closes the window only if both validation and storing succeed; otherwise it stays open with the
// entries as they are.
void F_CABECERA::Aceptar() {
    ui::trapErrorsVoid(QStringLiteral("cmd_click"), [&] {
        auto datos = vb::Collection::create();
        booPAN_MEM(datos);
        QString campo;
        // campo comes back with the property at fault, which decides where the focus goes.
        if (!m_clase->booValidar(datos->collection(QString::fromLatin1(m_par.objeto)), m_idioma, campo, m_pantalla)) {
            // The lists are the window's own, not bound: they are focused here.
            if (campo == prop("CONC_IMP")) m_cbo[0]->setFocus();
            else if (campo == prop("EJERCICIO")) m_cbo[1]->setFocus();
            else if (campo == prop("PERIODO")) m_cbo[2]->setFocus();
            else if (!campo.trimmed().isEmpty())
                m_clase->Globales().objGestorPantallas->Enfocar(m_par.objeto, campo, this, m_pantalla);
            return;
        }
        if (!m_clase->booMEM_BAS(datos, m_idioma, QString::fromLatin1(m_par.conexion), m_alta, false)) return;
        // Set after storing and before closing, so that whoever showed the window can tell a
        // stored header from a cancelled one.
        booAceptar = true;
        accept();
    });
}

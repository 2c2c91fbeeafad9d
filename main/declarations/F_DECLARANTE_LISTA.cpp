/*
 * Shows the declarants as a list and runs commands on the selected one. Cargar gives the list its
 * databases, settings and rows, and the first showing afterwards may place the selection on a
 * given NIF. The buttons and the double click all end in cmd_Click, which takes the NIF from the
 * selected row, re-reads and locks the declarant where the command needs it, and hands over to one
 * private method. Creating, modifying, deleting and changing a NIF reload the list through
 * Recargar. The lock taken in cmd_Click is released there too, except when the declaration list
 * opens and takes over the declarant.
 */
#include "main/declarations/F_DECLARANTE_LISTA.h"

#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/F_DECLARANTE.h"
#include "main/declarations/clsDeclaracion.h"
#include "main/declarations/clsDeclarante.h"
#include "main/declarations/clsModNifPrivada.h"
#include "main/list/clsBolsaPropiedades.h"
#include "main/list/ctrlLista.h"
#include "main/shell/Emblema.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/clsGestorRed.h"
#include "common/MensajesPrograma.h"
#include "platform/dao/busywait.h"
#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"
#include "platform/win/version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The same text names the kind of lock, keys the declarant inside a data set and names the object
// for RecuperarValor, so it cannot be changed for one of these uses alone.
const QString kDeclarante = QStringLiteral("DECLARANTE");
const QString kColumnaNif = QStringLiteral("C010_NIF");

// Pending events run before and after the pause, so other handlers of the program may run inside
// this call. The pause itself blocks the thread.
void esperar100ms() {
    QApplication::processEvents();
    QThread::msleep(100);
    QApplication::processEvents();
}

// A button wide enough for its caption in whichever of the sans-serif faces
// installed with the program the desktop gives the window.
int anchoBoton(const QPushButton& b) {
    // In a caption "&&" shows an ampersand and a single "&" only marks the shortcut letter. The
    // double ones are set aside first, or removing the single ones would lose them too: "A && &B"
    // is measured as "A & B".
    QString texto = b.text();
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(QLatin1Char('&'));
    texto.replace(QChar(1), QLatin1Char('&'));
    int ancho = QFontMetrics(b.font()).horizontalAdvance(texto);
    // Starting from the button's own font, the widest result wins, so a change between these faces
    // does not cut the caption.
    for (const char* cara : {"DejaVu Sans", "Liberation Sans"}) {
        QFont f = b.font();
        f.setFamily(QString::fromLatin1(cara));
        ancho = std::max(ancho, QFontMetrics(f).horizontalAdvance(texto));
    }
    // Margin and frame count once for each side, plus 2 spare pixels: a text of 60 with margin 6
    // and frame 1 gives 60 + 12 + 2 + 2 = 76.
    const int margen = b.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &b);
    const int marco = b.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &b);
    return ancho + 2 * margen + 2 * marco + 2;
}

}  // namespace

// Only builds the controls; no declarant is read until Cargar. The one clsDeclarante made here
// serves the commands for as long as the window lives.
F_DECLARANTE_LISTA::F_DECLARANTE_LISTA(GQ130_MAIN& principal, clsGestorPantallas* pantallas, Servicios servicios,
                                       QWidget* parent)
    : QWidget(parent),
      m_principal(principal),
      m_pantallas(pantallas),
      m_servicios(std::move(servicios)),
      m_declarante(std::make_unique<clsDeclarante>(principal)) {
    setObjectName(QStringLiteral("F_DECLARANTE_LISTA"));
    setWindowTitle(QStringLiteral("Declarantes_"));
    Construir();
}

// Defined here because the header only forward-declares clsDeclarante, and the unique_ptr needs
// the complete type to destroy it.
F_DECLARANTE_LISTA::~F_DECLARANTE_LISTA() = default;

void F_DECLARANTE_LISTA::Construir() {
    auto* titulo = new QHBoxLayout;
    auto* escudo = new QLabel;
    Emblema::nombrar(escudo, QStringLiteral("imgEscudo"));
    escudo->setPixmap(Emblema::pixmap(40));
    m_lblTitulo = new QLabel(QStringLiteral("Lista de Declarantes_"));
    Emblema::nombrar(m_lblTitulo, QStringLiteral("lblTitulo"), 0);
    QFont grande = m_lblTitulo->font();
    grande.setBold(true);
    // Scaled from the inherited size, so it follows the desktop font: 10 points become 13.
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    m_lblTitulo->setFont(grande);
    titulo->addWidget(escudo);
    titulo->addWidget(m_lblTitulo, 1);

    m_lista = new ctrlLista;
    m_lista->setObjectName(QStringLiteral("grdDeclarantes"));
    clsBolsaPropiedades bolsa;
    bolsa.WriteProperty(QStringLiteral("WidthLista"), 8415, 7000);
    bolsa.WriteProperty(QStringLiteral("HeightLista"), 4170, 1700);
    bolsa.WriteProperty(QStringLiteral("FilasPagina"), 18, 0);
    m_lista->UserControl_ReadProperties(bolsa);
    // Twips are 1440 to the inch, so this is about 5.8 by 3.4 inches. The size reached is then
    // fixed so that the layout does not stretch the list.
    m_lista->TamanoTwips(8415, 4905);
    m_lista->setFixedSize(m_lista->size());
    connect(m_lista, &ctrlLista::DblClick, this, [this] { cmd_Click(1); });
    // Set at the moment of printing, so the printed title is the text the label has by then and
    // not the one it was built with.
    connect(m_lista, &ctrlLista::BeforePrint, this, [this] {
        m_lista->TipoImpresion(1);
        m_lista->strTituloImpresion(m_lblTitulo->text());
        m_lista->strTituloModelo(QStringLiteral("130"));
        m_lista->intTamanoFuenteImpresion(9);
    });

    auto* fra = new QFrame;
    Emblema::nombrar(fra, QStringLiteral("Fra"), 0);
    auto* botones = new QHBoxLayout(fra);
    botones->setContentsMargins(0, 0, 0, 0);
    // The position in this array is the command number that cmd_Click switches on and that Cargar
    // passes as a dependent control. The order on the screen comes from the loop alone, so a new
    // button must not renumber the old ones.
    const char* textos[] = {"&Nuevo_", "&Modificar_", "&Borrar_", "&Declaraciones_", "&Salir_", "Modificar &Nif",
                            "&Otras Opciones_"};
    // On the screen the exit comes last.
    for (int i : {0, 1, 2, 3, 5, 6, 4}) {
        m_cmd[i] = new QPushButton(QString::fromUtf8(textos[i]));
        Emblema::nombrar(m_cmd[i], QStringLiteral("cmd"), i);
        m_cmd[i]->setAutoDefault(false);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
        botones->addWidget(m_cmd[i]);
    }

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mnuOtrasOpciones"));
    const char* escritos[] = {"Rectificación_", "Contestación a requerimiento_", "Recurso de reposición_"};
    // Entries count from 1 because that number is handed on to the writ service; the array counts
    // from 0, hence i - 1.
    for (int i = 1; i <= 3; ++i) {
        QAction* a = m_menu->addAction(QString::fromUtf8(escritos[i - 1]));
        Emblema::nombrar(a, QStringLiteral("mnuDAdjuntos"), i);
        connect(a, &QAction::triggered, this, [this, i] { mnuDAdjuntos_Click(i); });
    }

    auto* todo = new QVBoxLayout(this);
    todo->addLayout(titulo);
    todo->addWidget(m_lista, 0, Qt::AlignHCenter);
    todo->addWidget(fra, 0, Qt::AlignHCenter);
    todo->addStretch();
}

// The language is read at each call, so strIdioma may be set after construction.
QString F_DECLARANTE_LISTA::strMensaje(const QString& grupo, int codigo) const {
    return m_principal.strObtenerMensaje(grupo, codigo, strIdioma);
}

QString F_DECLARANTE_LISTA::strTitulo() const { return m_lblTitulo->text(); }

void F_DECLARANTE_LISTA::Cargar() {
    ui::trapErrorsVoid(QStringLiteral("Carga Formulario"), [&] {
        if (m_pantallas) m_pantallas->Definicion(QStringLiteral("F_DECLARANTE_LISTA"))->booInicializarPantalla(this, strIdioma, false);
    });
    // Done after the screen definition has been applied, because the width is taken from the
    // caption the button has now.
    for (QPushButton* b : m_cmd) b->setMinimumWidth(anchoBoton(*b));
    booActivo = true;
    // The list's definition and its rows are read as one wait.
    const dao::WaitOperation espera(MensajesPrograma::texto(MensajesPrograma::Id::EsperaDetenidaListaSinLeer));
    ui::trapErrorsVoid(QStringLiteral("Carga Formulario"), [&] {
        // The list receives its databases, form and language before it is configured, and the rows
        // are read last, once order and settings file are known.
        m_lista->BDRead(m_principal.objBDLectura->Dtb());
        m_lista->BDWrite(m_principal.objBDEscritura->Dtb());
        m_lista->objFormulario(this);
        m_lista->Idioma(strIdioma);
        m_lista->ConfigurarLista(QStringLiteral("LST01_ITEM"));
        // These commands act on a selected declarant. New (0) and Exit (4) are left out because
        // they must work with an empty list.
        for (int i : {1, 2, 5, 3, 6}) m_lista->AddControlDependiente(QStringLiteral("cmd"), qint16(i));
        // The list's columns and order are remembered in the user's settings file.
        m_lista->FicheroINI(m_principal.strFicheroINI());
        m_lista->booEstablecerOrden(QStringLiteral("C020_NOMBRE"), nullptr, QStringLiteral("ASC"));
        m_lista->CargarDatos(true, true);
    });
    // Makes the next activation count as the first again, so that a reload can also place the
    // selection.
    m_booPrimeraActivacion = true;
}

void F_DECLARANTE_LISTA::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    Activar();
}

// Runs at each showing. The record count text is renewed each time, but the positioning happens
// once per Cargar: the flag is cleared before booSeleccionar is looked at, so setting
// booSeleccionar after that waits for the next Cargar. Placing the row is a convenience, so an
// exception here is dropped and the window stays usable.
void F_DECLARANTE_LISTA::Activar() {
    try {
        QApplication::processEvents();
        m_lista->strNumRegistros(strMensaje(QStringLiteral("PAN"), 53).trimmed());
        if (!m_booPrimeraActivacion) return;
        m_booPrimeraActivacion = false;
        if (!booSeleccionar) return;
        esperar100ms();
        m_lista->Posicionar(Seleccion(strNif));
    } catch (...) {
    }
}

void F_DECLARANTE_LISTA::closeEvent(QCloseEvent* evento) {
    booActivo = false;
    QWidget::closeEvent(evento);
}

// Inside the main window's MDI area the parent is the frame, and closing only this widget would
// leave that frame behind. Without such a frame the cast gives null and the window closes itself.
void F_DECLARANTE_LISTA::Descargar() {
    booActivo = false;
    if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget())) marco->close();
    else close();
}

// Lets the list prepare the collection in its own layout and then fills in the NIF only, so the
// result describes a row that need not be the selected one.
vb::CollectionPtr F_DECLARANTE_LISTA::Seleccion(const QString& nif) {
    auto seleccion = vb::Collection::create();
    m_lista->InicializarColeccionSeleccion(seleccion);
    m_lista->ModificarCampoElementoSel(seleccion, kColumnaNif, nif);
    return seleccion;
}

// The reload comes first, because the row to be found may have just been added or renamed. The
// selection must therefore be obtained by the caller beforehand.
void F_DECLARANTE_LISTA::Recargar(const vb::CollectionPtr& seleccion) {
    m_lista->CargarDatos(true, true);
    m_lista->Posicionar(seleccion);
}

// Returns false, with nif left as it was, when the list is empty or no row is selected. A row
// without the NIF column gives an empty NIF and true.
bool F_DECLARANTE_LISTA::booNifSeleccionado(QString& nif) const {
    if (m_lista->lngNumRegistros() < 1) return false;
    const vb::CollectionPtr elegido = m_lista->colElementoSeleccionado();
    if (!elegido || elegido->Count() == 0) return false;
    nif = elegido->find(kColumnaNif).value_or(QString()).toString();
    return true;
}

void F_DECLARANTE_LISTA::cmd_Click(int indice) {
    ui::trapErrorsVoid(QStringLiteral("Lista de Declarantes"), [&] {
        // Exit comes before the selection check and the locks, since it needs neither.
        if (indice == 4) return Descargar();
        QString nif;
        // Only New goes on without a selected row; its nif stays empty.
        if (indice != 0 && !booNifSeleccionado(nif)) return;
        const std::shared_ptr<clsGestorRed> red = m_principal.objGestorRed;
        if (indice == 1 || indice == 2 || indice == 3) {
            // Deleted meanwhile at another workstation, or in use there. A
            // read that failed (the database held elsewhere...) has said why:
            // the declarant is not said gone.
            const qint64 fallidas = m_principal.objBDEscritura->lngLecturasFallidas();
            // Read into a throwaway collection just to learn whether the declarant is still there.
            // The failure count tells the two reasons for false apart: 4 before and 4 after means
            // it is gone, so the user is told and the list reloads; 4 before and 5 after means the
            // read failed, so nothing is added.
            if (!m_declarante->booBAS_MEM(vb::Collection::create(), nif)) {
                if (m_principal.objBDEscritura->lngLecturasFallidas() != fallidas) return;
                ui::msgBox(strMensaje(QStringLiteral("PAN"), 21), ui::Icon::Information, ui::Buttons::OK, strTitulo());
                m_lista->CargarDatos(true);
                return;
            }
            // Without a network manager there is nobody to lock against, and the declarant counts
            // as locked.
            const bool bloqueado = !red || red->booBloquear(kDeclarante, nif);
            // A workstation out of the lock database gets back in at a lock.
            if (red && m_servicios.revisarBloqueos) m_servicios.revisarBloqueos();
            // red cannot be null in this branch, because a null one has already given true above.
            if (!bloqueado) {
                // "In use" only when another workstation holds it; a lock
                // database gone or damaged under this one is said as such.
                if (red->falloConexion() == clsGestorRed::FalloConexion::Ninguno) {
                    const QString quien = red->strQuienImpide();
                    ui::msgBox(quien.isEmpty() ? strMensaje(QStringLiteral("PAN"), 19)
                                               : strMensaje(QStringLiteral("PAN"), 19) + QStringLiteral("\r\n") + quien,
                               ui::Icon::Information, ui::Buttons::OK, strTitulo());
                }
                else red->AvisarFallo();
                return;
            }
        }
        switch (indice) {
        case 0:
        case 1: Editar(indice, nif); break;
        case 2: Borrar(nif); break;
        // Returns instead of breaking, so the release after the switch is skipped and the
        // declarant stays locked for the declaration list.
        case 3: return Declaraciones(nif);
        case 5: CambiarNif(nif); break;
        // popup returns at once; the chosen entry arrives later through mnuDAdjuntos_Click, which
        // finds the selected NIF again.
        case 6: m_menu->popup(QCursor::pos()); break;
        }
        // Reached after New, Modify, Delete, Change NIF and the menu, also when the user backed
        // out of them. An early return added to a case above would leave its lock held.
        if (red) red->Desbloquear(kDeclarante, QString());
    });
}

// Serves New (0) and Modify (1). The data goes into Datos only for Modify, as its presence there
// is what marks a modification for the window.
void F_DECLARANTE_LISTA::Editar(int indice, const QString& nif) {
    auto declarante = vb::Collection::create();
    m_declarante->booBAS_MEM(declarante, nif);
    F_DECLARANTE ventana(m_principal, m_pantallas, this);
    ventana.strIdioma = strIdioma;
    if (indice == 1) ventana.Datos->Add(declarante, kDeclarante);
    ventana.Mostrar();
    vb::CollectionPtr seleccion;
    // The NIF is taken from the saved data and not from the parameter, which is empty for a new
    // declarant and may no longer match after a modification.
    if (ventana.DatosGrabados) {
        QVariant nuevo{QString()};
        m_principal.objGestorObjetos->RecuperarValor(kDeclarante, QStringLiteral("NIF"), nuevo,
                                                     ventana.DatosGrabados->collection(kDeclarante));
        seleccion = Seleccion(nuevo.toString());
    }
    if (ventana.booAceptar) Recargar(seleccion);
}

// Expects the declarant to be locked by cmd_Click. Nothing is read or deleted unless the answer is
// Yes.
void F_DECLARANTE_LISTA::Borrar(const QString& nif) {
    if (ui::msgBox(strMensaje(QStringLiteral("PAN"), 2), ui::Icon::Question, ui::Buttons::YesNo,
                   strMensaje(QStringLiteral("PAN"), 10)) != ui::Answer::Yes)
        return;
    auto declarante = vb::Collection::create();
    m_declarante->booBAS_MEM(declarante, nif);
    m_declarante->booEliminar(declarante, strIdioma);
    // The argument is evaluated before Recargar starts, so the selection comes from the list as it
    // was before the reload.
    Recargar(m_lista->colElementoSeleccionado());
}

// The declarant travels nested under its key, while the new declaration is passed as it is. This
// window closes itself afterwards, and the lock outlives it.
void F_DECLARANTE_LISTA::Declaraciones(const QString& nif) {
    auto declarante = vb::Collection::create();
    m_declarante->booBAS_MEM(declarante, nif);
    auto datosDeclarante = vb::Collection::create();
    datosDeclarante->Add(declarante, kDeclarante);
    auto declaracion = vb::Collection::create();
    clsDeclaracion(m_principal).booNueva(declaracion);
    if (m_servicios.listaDeclaraciones) m_servicios.listaDeclaraciones(datosDeclarante, declaracion);
    Descargar();
}

void F_DECLARANTE_LISTA::CambiarNif(const QString& nif) {
    const std::shared_ptr<clsGestorRed> red = m_principal.objGestorRed;
    vb::CollectionPtr seleccion;
    // Stays true when exclusive access is refused, so the list is reloaded in that case as well;
    // after the window has run it holds that window's outcome.
    bool cambiado = true;
    // A NIF change takes exclusive access to the lock database instead of a lock on one declarant,
    // which is why cmd_Click does not lock for command 5.
    if (red && !red->booConectarAccesoExclusivo()) {
        const QString quien = red->strQuienImpide();
        ui::msgBox(strMensaje(QStringLiteral("PAN"), 6) + (quien.isEmpty() ? QString() : QStringLiteral("\r\n") + quien),
                   ui::Icon::Information, ui::Buttons::OK, strTitulo());
    } else {
        clsModNifPrivada cambio(m_principal, m_pantallas, win::isTestBuild());
        F_NIF& ventana = *cambio.frmNif;
        // Everything the window needs is set before ModificarNif. strNif works both ways: the
        // current NIF going in, the new one coming out after a change.
        ventana.strNif = nif;
        ventana.strIdioma = strIdioma;
        ventana.intAppRevision = qint16(win::programVersion().revision);
        ventana.strMensajeDup = strMensaje(QStringLiteral("CLS"), 3);
        ventana.strTabla = QStringLiteral("DECLARANTES");
        ventana.strCampo = QStringLiteral("NIF");
        // The change runs on the very database the program has open.
        if (m_principal.objBDEscritura && m_principal.objBDEscritura->Dtb())
            ventana.strBaseDatos = m_principal.objBDEscritura->Dtb()->Name();
        cambio.ModificarNif();
        cambiado = ventana.booModificado;
        if (cambiado) seleccion = Seleccion(ventana.strNif);
        // Shared access must come back whether or not the NIF changed, or the other workstations
        // would stay shut out. The check of the locks follows it, since it relies on the
        // connection just made.
        if (red) red->booConectarAccesoCompartido();
    }
    if (red && m_servicios.revisarBloqueos) m_servicios.revisarBloqueos();
    QApplication::processEvents();
    if (cambiado) Recargar(seleccion);
}

// Takes no lock. The declarant is read again only to obtain the name that goes with the NIF.
void F_DECLARANTE_LISTA::mnuDAdjuntos_Click(int indice) {
    ui::trapErrorsVoid(QStringLiteral("mnuDAdjuntos"), [&] {
        QString nif;
        if (!booNifSeleccionado(nif)) return;
        auto declarante = vb::Collection::create();
        m_declarante->booBAS_MEM(declarante, nif);
        QVariant nombre{QString()};
        m_principal.objGestorObjetos->RecuperarValor(kDeclarante, QStringLiteral("NOMBRE"), nombre, declarante);
        if (m_servicios.escrito) m_servicios.escrito(indice, nif, nombre.toString());
    });
}

/*
 * Lists the declarations of the declarant held in Datos and carries out the commands on them. The
 * constructor just builds the widgets; Cargar, called after Datos and strIdioma are set,
 * configures the grid controller and fills the grid. Buttons and double clicks go through
 * cmd_Click, which takes the selected row from the controller, works through clsDeclaracion and
 * the modal windows, and then reloads the grid. Steps that change the year or the counter hand
 * them back by reference, so that the reload can select the declaration just worked on.
 */
#include "main/declarations/F_DECLARACION_LISTA.h"

#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/FlexGrid.h"
#include "libs/screens/clsControladorGrid.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/F_DECLARACION130.h"
#include "main/declarations/F_PERIODO.h"
#include "main/declarations/clsDeclaracion.h"
#include "main/shell/Emblema.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kItem = QStringLiteral("LST02_ITEM");
// Serves both as the key of the declaration inside a data set and as the object name given to the
// object manager, so the two uses have to stay equal.
const QString kDeclaracion = QStringLiteral("DEC130");
}  // namespace

F_DECLARACION_LISTA::F_DECLARACION_LISTA(GQ130_MAIN& principal, clsGestorPantallas* pantallas, Servicios servicios,
                                         QWidget* parent)
    : QWidget(parent),
      m_principal(principal),
      m_pantallas(pantallas),
      m_servicios(std::move(servicios)),
      m_declaracion(std::make_unique<clsDeclaracion>(principal)),
      m_controlador(std::make_unique<clsControladorGrid>()) {
    setObjectName(QStringLiteral("F_DECLARACION_LISTA"));
    setWindowTitle(QStringLiteral("Declaraciones_"));
    Construir();
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full definitions.
F_DECLARACION_LISTA::~F_DECLARACION_LISTA() = default;

void F_DECLARACION_LISTA::Construir() {
    auto* fra = new QGroupBox;
    Emblema::nombrar(fra, QStringLiteral("Fra"), 0);
    auto* titulo = new QHBoxLayout;
    auto* escudo = new QLabel;
    Emblema::nombrar(escudo, QStringLiteral("imgEscudo"));
    escudo->setPixmap(Emblema::pixmap(40));
    m_lblTitulo = new QLabel(QStringLiteral("Lista de declaraciones_"));
    Emblema::nombrar(m_lblTitulo, QStringLiteral("lblTitulo"), 0);
    QFont grande = m_lblTitulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    m_lblTitulo->setFont(grande);
    titulo->addWidget(escudo);
    titulo->addWidget(m_lblTitulo, 1);
    m_lblDat = new QLabel(QStringLiteral("NOMBRE DEL DECLARANTE"));
    Emblema::nombrar(m_lblDat, QStringLiteral("lblDat"), 0);

    m_grid = new FlexGrid;
    m_grid->setObjectName(QStringLiteral("grdDEclaraciones"));
    m_grid->setMinimumSize(640, 260);
    m_grid->Cols(8);
    // As the grid is drawn: one fixed row over one empty row.
    m_grid->Rows(2);
    m_grid->FixedRows(1);
    // A double click takes the same path as Modificar, index 1, including its check that a valid
    // row is selected.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { cmd_Click(1); });

    auto* botones = new QVBoxLayout;
    // The position in this array is the index cmd_Click receives: 0 new, 1 modify, 2 delete, 3
    // change period, 4 leave. Reordering the texts would change what each button does.
    const char* textos[] = {"&Nueva_", "&Modificar_", "&Borrar_", "Modificar &Periodo_", "&Salir_"};
    for (int i = 0; i < 5; ++i) {
        m_cmd[i] = new QPushButton(QString::fromUtf8(textos[i]));
        Emblema::nombrar(m_cmd[i], QStringLiteral("cmd"), i);
        m_cmd[i]->setAutoDefault(false);
        m_cmd[i]->setMinimumWidth(130);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    // Only the order on screen differs here: the period button (3) stands above the delete button
    // (2), while both keep their command index.
    for (int i : {0, 1, 3, 2}) botones->addWidget(m_cmd[i]);
    botones->addStretch();
    botones->addWidget(m_cmd[4]);

    auto* cuerpo = new QHBoxLayout;
    cuerpo->addWidget(m_grid, 1);
    cuerpo->addLayout(botones);
    auto* dentro = new QVBoxLayout(fra);
    dentro->addLayout(titulo);
    dentro->addWidget(m_lblDat);
    dentro->addLayout(cuerpo);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(fra);
}

QString F_DECLARACION_LISTA::strMensaje(const QString& grupo, int codigo) const {
    return m_principal.strObtenerMensaje(grupo, codigo, strIdioma);
}

vb::CollectionPtr F_DECLARACION_LISTA::Declarante() const { return Datos->collection(QStringLiteral("DECLARANTE")); }

void F_DECLARACION_LISTA::Cargar() {
    ui::trapErrorsVoid(QStringLiteral("Carga de la pantalla"), [&] {
        clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
        if (m_pantallas) m_pantallas->Definicion(QStringLiteral("F_DECLARACION_LISTA"))->booInicializarPantalla(this, strIdioma, false);
        booActivo = true;
        QVariant nombre{QString()};
        QVariant nif{QString()};
        objetos.RecuperarValor(QStringLiteral("DECLARANTE"), QStringLiteral("NOMBRE"), nombre, Declarante());
        objetos.RecuperarValor(QStringLiteral("DECLARANTE"), QStringLiteral("NIF"), nif, Declarante());
        m_lblDat->setText(QStringLiteral(" ") + nombre.toString());
        clsControladorGrid& c = *m_controlador;
        c.AddCampoSeleccion(1);
        // Modify, delete and change period need a row, so these indices are tied to the grid; new
        // (0) and leave (4) work without one.
        for (int i : {1, 2, 3}) c.AddControlDependiente(QStringLiteral("Cmd"), qint16(i));
        c.AddCondicionConsulta(QStringLiteral("NIF"), QStringLiteral("="), nif.toString());
        // Columns 5 and 6 take turns by language: in "C" their widths are 2400 and 0, in the other
        // language 0 and 2400, so just one of the two has any width.
        const bool castellano = strIdioma == QLatin1String("C");
        // Wide enough for the longest heading and period name of either language,
        // with the heading's margins ("Zatikako ordainketa guztira" is the longest).
        const qint32 columnas[8][2] = {{950, 4},  {0, 1}, {0, 1}, {1000, 3}, {castellano ? 2400 : 0, 0},
                                       {castellano ? 0 : 2400, 0}, {2700, 6}, {2300, 3}};
        // The controller counts columns from 1 and the table from 0, so entry 4 of the table
        // describes column 5.
        for (int i = 0; i < 8; ++i) c.AddColumna(i + 1, columnas[i][0], columnas[i][1]);
        c.Inicializar(m_pantallas, m_principal.objGestorConexSQL.get(), m_principal.objBDEscritura.get(), &objetos, this,
                      QStringLiteral("LISTA_DECLARACIONES"), kItem, strIdioma, m_grid);
        // Datos may bring a declaration to position the list on. Without one, or without the
        // property, leer gives 0, and a year of 0 tells RefrescarLista to select nothing.
        const vb::CollectionPtr declaracion = Datos->collection(kDeclaracion);
        const auto leer = [&](const char* propiedad) {
            return declaracion ? declaracion->find(QString::fromLatin1(propiedad)).value_or(0).toInt() : 0;
        };
        RefrescarLista(leer("EJERCICIO"), leer("CONTADOR"));
    });
}

// Reloads the grid and asks for the row with this counter to be selected, unless the year is 0.
// Exceptions are swallowed so that the lines after the catch run in either case; otherwise the
// wait cursor would stay and the window would remain disabled.
void F_DECLARACION_LISTA::RefrescarLista(qint32 ejercicio, qint32 contador) {
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The grid's parent is the group box that also holds the buttons, so this disables the
        // commands together with the grid during the load.
        m_grid->parentWidget()->setEnabled(false);
        m_controlador->ValoresSeleccion_RESET();
        m_controlador->strIdioma(strIdioma);
        if (ejercicio != 0) m_controlador->ValoresSeleccion_ADD(contador);
        // These are the same four properties that booFilaSeleccionada later reads from the
        // selected row.
        auto orden = vb::Collection::create();
        for (const char* p : {"CONTADOR", "NIF", "EJERCICIO", "PERIODO"}) orden->Add(QString::fromLatin1(p));
        m_controlador->CargarGrid(orden, false);
    } catch (...) {
    }
    QApplication::restoreOverrideCursor();
    m_grid->parentWidget()->setEnabled(true);
    QApplication::processEvents();

}

// Copies the keys of the selected row into the arguments. Rows count from 1: with 3 rows, a
// selection of 0 or 4 gives false and leaves the arguments untouched. A property missing from the
// row arrives as 0 or as an empty text.
bool F_DECLARACION_LISTA::booFilaSeleccionada(qint32& ejercicio, QString& periodo, QString& nif, qint32& contador) {
    const qint32 filas = m_controlador->lngFilas();
    const qint32 fila = m_controlador->lngFilaSeleccionada();
    if (filas < 1 || fila < 1 || fila > filas) return false;
    const vb::CollectionPtr datos = m_controlador->Datos()->collection(fila);
    const auto valor = [&](const char* p) { return datos->find(QString::fromLatin1(p)).value_or(QVariant()); };
    ejercicio = valor("EJERCICIO").toInt();
    periodo = valor("PERIODO").toString();
    nif = valor("NIF").toString();
    contador = valor("CONTADOR").toInt();
    return true;
}

void F_DECLARACION_LISTA::cmd_Click(int indice) {
    ui::trapErrorsVoid(QStringLiteral("Lista de declaraciones"), [&] {
        // Leaving comes before the lock check because it writes nothing: it must work even when
        // the declarant is no longer held.
        if (indice == 4) {
            if (m_servicios.listaDeclarantes) m_servicios.listaDeclarantes(Declarante());
            return Descargar();
        }
        // An unset retenido counts as held, so the commands then run without this check.
        if (m_servicios.retenido && !m_servicios.retenido()) return;
        qint32 ejercicio = 0;
        QString periodo;
        QString nif;
        qint32 contador = 0;
        auto declaracion = vb::Collection::create();
        if (indice == 0) {
            F_PERIODO ventana(m_principal, m_pantallas, this);
            QVariant nifDeclarante{QString()};
            m_principal.objGestorObjetos->RecuperarValor(QStringLiteral("DECLARANTE"), QStringLiteral("NIF"), nifDeclarante,
                                                         Declarante());
            ventana.strNif = nifDeclarante.toString();
            ventana.lngContador = 0;
            ventana.booAlta = true;
            ventana.strIdioma = strIdioma;
            ventana.Mostrar();
            if (ventana.booAceptar) {
                ejercicio = ventana.lngEjercicio;
                periodo = ventana.strPeriodo;
            }
            // The year is still 0 when the period window was not accepted; nothing was created, so
            // the list needs no reload.
            if (ejercicio == 0) return;
            m_declaracion->booNueva(declaracion);
            m_principal.objGestorObjetos->AsignarValor(kDeclaracion, QStringLiteral("EJERCICIO"), ejercicio, declaracion);
            m_principal.objGestorObjetos->AsignarValor(kDeclaracion, QStringLiteral("PERIODO"), periodo, declaracion);
            AbrirDeclaracion(declaracion, true, contador);
        } else {
            if (!booFilaSeleccionada(ejercicio, periodo, nif, contador)) return;
            // Modify and delete work on the whole declaration, so it is read from the database
            // first; changing the period needs just the keys from the row.
            if (indice == 1 || indice == 2)
                m_declaracion->booBAS_MEM(declaracion, Declarante(), ejercicio, periodo, contador);
            if (indice == 1) AbrirDeclaracion(declaracion, false, contador);
            if (indice == 2 &&
                ui::msgBox(strMensaje(QStringLiteral("PAN"), 1), ui::Icon::Question, ui::Buttons::YesNo,
                           strMensaje(QStringLiteral("PAN"), 11)) == ui::Answer::Yes)
                m_declaracion->booEliminar(declaracion, Declarante(), strIdioma);
            if (indice == 3) CambiarPeriodo(ejercicio, periodo, nif, contador);
        }
        // By now the year and counter may have been updated by the windows. A new declaration
        // starts with counter 0 and, if saved as 7, is selected here as 7.
        RefrescarLista(ejercicio, contador);
    });
}

// Runs the form-130 window on this declaration. Its fields have to be filled before Mostrar, which
// returns after the window has closed. If nothing was saved, DatosGrabados is null and contador
// keeps the value it came with.
void F_DECLARACION_LISTA::AbrirDeclaracion(const vb::CollectionPtr& declaracion, bool alta, qint32& contador) {
    F_DECLARACION130 ventana(m_principal, m_pantallas, this);
    ventana.strIdioma = strIdioma;
    ventana.booAlta = alta;
    ventana.Presentar = m_servicios.presentar;
    ventana.Datos->Add(Declarante(), QStringLiteral("DECLARANTE"));
    ventana.Datos->Add(declaracion, kDeclaracion);
    ventana.Mostrar();
    if (ventana.DatosGrabados)
        contador = ventana.DatosGrabados->collection(kDeclaracion)->find(QStringLiteral("CONTADOR")).value_or(contador).toInt();
}

// The write database is reopened around the move, on the file it is open on.
bool F_DECLARACION_LISTA::booReconectar() {
    clsInterfazAlmacDAO36& bd = *m_principal.objBDEscritura;
    // The path is taken from the open database itself, so it is copied before booConectar is
    // called with it.
    const QString ruta = bd.Dtb() ? bd.Dtb()->Name() : QString();
    return bd.booConectar(ruta, false, false, GQ130_MAIN::EJERCICIO);
}

// The year and period change only if the window is accepted; the counter is passed by value, so
// the caller can still find the declaration by it after the move.
void F_DECLARACION_LISTA::CambiarPeriodo(qint32& ejercicio, QString& periodo, const QString& nif, qint32 contador) {
    if (booReconectar()) {
        F_PERIODO ventana(m_principal, m_pantallas, this);
        ventana.strNif = nif;
        ventana.strIdioma = strIdioma;
        ventana.strPeriodo = periodo;
        ventana.lngEjercicio = ejercicio;
        ventana.lngContador = contador;
        ventana.Mostrar();
        if (ventana.booAceptar) {
            periodo = ventana.strPeriodo;
            ejercicio = ventana.lngEjercicio;
        }
    } else {
        ui::msgBox(strMensaje(QStringLiteral("PAN"), 6), ui::Icon::Information, ui::Buttons::OK, m_lblTitulo->text());
    }
    // Runs whether or not the first reconnection worked, since the rest of the program needs the
    // write database. If it fails the application ends with code 1; exit only stops the event
    // loop, so control still returns to cmd_Click and its reload.
    if (!booReconectar()) {
        QApplication::exit(1);
        return;
    }
    QApplication::processEvents();
}

void F_DECLARACION_LISTA::closeEvent(QCloseEvent* evento) {
    booActivo = false;
    QWidget::closeEvent(evento);
}

void F_DECLARACION_LISTA::Descargar() {
    booActivo = false;
    // Inside an MDI area the frame is what has to be closed; QMdiSubWindow then closes the widget
    // it holds, which brings control to closeEvent.
    if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget())) marco->close();
    else close();
}

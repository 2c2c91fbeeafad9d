/*
 * Shows the stored writs of one kind in a grid and lets the user choose, reorder or print them.
 * Inicializar fixes the kind, NIF, title and language and must precede the first showing, when
 * Cargar defines the columns, ties objControladorGrid to the grid and calls CargarLista for the
 * rows. The controller holds the selected row, which the grid's SelChange keeps up to date and the
 * buttons read through lngSecuenciaSeleccionada. Choosing a writ leaves its number in lngSecuencia
 * and accepts the dialog.
 */
#include "libs/additional/core/F_LISTA.h"

#include "common/BFG_FOR.h"
#include "common/Twips.h"
#include "libs/additional/core/EnterComoTab.h"
#include "libs/additional/core/PRINCIPAL_procedimientos.h"
#include "libs/additional/core/VARGLOBAL.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/FlexGrid.h"
#include "libs/screens/clsDefinicionPantalla.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/print/surface.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QPushButton>

namespace adicional {

namespace {

QRect twips(int x, int y, int ancho, int alto) { return QRect(Twips::aPixelesPunto(x, y), Twips::aPixeles(ancho, alto)); }

constexpr int kEnsanche = 1500;  // room for the requirement list's column 7

}  // namespace

F_LISTA::F_LISTA(VARGLOBAL& p_Globales, QWidget* parent) : QDialog(parent), g(p_Globales) {
    setObjectName(QStringLiteral("F_LISTA"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::aPixeles(9135, 5190));
    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("grdLista"));
    m_grid->Cols(8);
    m_grid->Rows(2);
    m_grid->FixedRows(1);
    m_grid->setGeometry(twips(120, 120, 8985, 4395));
    const int izquierda[] = {240, 1820, 6735, 7890};
    const int ancho[] = {1560, 1560, 1115, 1115};
    // By index: 0 prints, 1 changes the order, 2 takes the selected writ and 3 cancels. The tab
    // order differs from the index order, going from the grid to 2 and 3 before 0 and 1.
    for (int i = 0; i < 4; ++i) {
        m_cmd[i] = new QPushButton(this);
        m_cmd[i]->setObjectName(QStringLiteral("cmd"));
        m_cmd[i]->setProperty("Index", i);
        m_cmd[i]->setGeometry(twips(izquierda[i], 4620, ancho[i], 435));
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    setTabOrder(m_grid, m_cmd[2]);
    setTabOrder(m_cmd[2], m_cmd[3]);
    setTabOrder(m_cmd[3], m_cmd[0]);
    setTabOrder(m_cmd[0], m_cmd[1]);
    // A double click does the same as the accept button, including its check that a row is
    // selected.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { cmd_Click(2); });
    connect(m_grid, &FlexGrid::SelChange, this, [this] {
        // An exception must not leave a slot and pass through Qt's event loop.
        try {
            objControladorGrid.SeleccionarFilaGrid(*m_grid, m_grid->RowSel());
        } catch (...) {
        }
    });
    InstalarEnterComoTab(this);
}

F_LISTA::~F_LISTA() = default;

// Stores the values without touching the controls, so calling it after the first showing does not
// rebuild the columns or the captions.
void F_LISTA::Inicializar(bool p_booRectificacion, bool p_booRequerimiento, bool p_booRecurso,
                          const QString& p_strNif, const QString& p_strTitulo, const QString& p_strIdioma) {
    ui::trapErrorsVoid(QStringLiteral("Inicializar"), [&] {
        strIdioma = p_strIdioma;
        strNif = p_strNif;
        strTitulo = p_strTitulo;
        booRectificacion = p_booRectificacion;
        booRequerimiento = p_booRequerimiento;
        booRecurso = p_booRecurso;
    });
}

void F_LISTA::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Cargar adds columns and may widen the window, so a second run would apply both again.
    if (m_cargada) return;
    m_cargada = true;
    Cargar();
}

void F_LISTA::Cargar() {
    auto paso = [](auto&& cuerpo) { ui::trapErrorsVoid(QStringLiteral("Carga Formulario"), cuerpo); };
    paso([&] { g.objGestorPantallas->Definicion(strPantalla)->booInicializarPantalla(this, strIdioma, true); });
    QString conexion, objeto;
    // The flags are alternatives. The object named here goes with the one ImprimirLista uses for
    // the same kind, so a new kind has to be added in both places.
    if (booRequerimiento) {
        conexion = QStringLiteral("LISTA_REQUERIMIENTO");
        objeto = QStringLiteral("LST_REQ");
    } else if (booRectificacion) {
        conexion = QStringLiteral("LISTA_RECTIFICACION");
        objeto = QStringLiteral("LST_RECT");
    } else if (booRecurso) {
        conexion = QStringLiteral("LISTA_RECURSO");
        objeto = QStringLiteral("LST_RECU");
    }
    paso([&] {
        objControladorGrid.AddCampoSeleccion(7);
        // Button 3 is not among the dependent ones, because cancelling needs no row.
        objControladorGrid.AddControlDependiente(QStringLiteral("Cmd"), 2);
        objControladorGrid.AddControlDependiente(QStringLiteral("cmd"), 0);
        objControladorGrid.AddControlDependiente(QStringLiteral("cmd"), 1);
        const bool castellano = strIdioma == QLatin1String("C");
        // Within the window's fixed width: a whole NIF and the longest period name of
        // either language shown, the name and concept giving way.
        objControladorGrid.AddColumna(1, 1300, 1);
        objControladorGrid.AddColumna(2, 2300, 1);
        objControladorGrid.AddColumna(3, 1800, 1);
        objControladorGrid.AddColumna(4, 1000, 1);
        // Columns 5 and 6 take turns: language "C" gives 2300 to column 5 and 0 to column 6,
        // another language the reverse. The visible widths add up to 1300 + 2300 + 1800 + 1000 +
        // 2300 = 8700, within the grid's 8985.
        objControladorGrid.AddColumna(5, castellano ? 2300 : 0, castellano ? 1 : 7);
        objControladorGrid.AddColumna(6, castellano ? 0 : 2300, castellano ? 7 : 1);
        // The requirement list's total becomes 10200, and the grid grows by kEnsanche to 10485,
        // which keeps the same 285 to spare.
        objControladorGrid.AddColumna(7, booRequerimiento ? 1500 : 0, 7);
        objControladorGrid.AddColumna(8, 0, 7);
    });
    paso([&] {
        // The managers are passed as bare pointers and remain those of g, which therefore has to
        // outlive the window.
        objControladorGrid.Inicializar(g.objGestorPantallas.get(), g.objGestorConexSQL.get(), g.objBDEscritura.get(),
                                       g.objGestorObjetos.get(), this, conexion, objeto, strIdioma, m_grid);
    });
    // Text 3 goes with the starting order, NOMBRE; cmd_Click changes it to 4 when the order
    // becomes NIF.
    paso([&] { m_cmd[1]->setText(g.objGestorMensajes->strMensaje(QStringLiteral("PAN"), 3, strIdioma)); });
    if (booRequerimiento) {
        paso([&] {
            // One pixel amount serves the window, the grid and the two right-hand buttons, so
            // their right edges stay aligned; buttons 0 and 1 keep their place on the left.
            const int mas = Twips::aPixeles(kEnsanche);
            setFixedWidth(width() + mas);
            m_grid->resize(m_grid->width() + mas, m_grid->height());
            m_cmd[3]->move(m_cmd[3]->x() + mas, m_cmd[3]->y());
            m_cmd[2]->move(m_cmd[2]->x() + mas, m_cmd[2]->y());
        });
    }
    // With 0 there is no earlier writ to find again.
    CargarLista(0);
}

// Runs the query in the current order. A sequence above 0 names the writ to select again after
// reloading, and the grid is then scrolled to it.
void F_LISTA::CargarLista(qint32 p_lngSecuencia) {
    ui::trapErrorsVoid(QStringLiteral("Cargar Grid"), [&] {
        auto orden = vb::Collection::create();
        orden->Add(strOrden);
        // Clears the selection values of the previous load before the new one is added.
        objControladorGrid.ValoresSeleccion_RESET();
        objControladorGrid.strIdioma(strIdioma);
        if (p_lngSecuencia > 0) objControladorGrid.ValoresSeleccion_ADD(p_lngSecuencia);
        if (!strNif.trimmed().isEmpty())
            objControladorGrid.AddCondicionConsulta(QStringLiteral("NIF"), QStringLiteral("="), strNif,
                                                    QStringLiteral("NIF"));
        objControladorGrid.CargarGrid(orden, false);
        if (p_lngSecuencia > 0 && objControladorGrid.lngFilas() > 0)
            m_grid->TopRow(objControladorGrid.lngFilaSeleccionada());
        // Lets pending events, such as the grid's repainting, be handled before the handler ends.
        QApplication::processEvents();
    });
}

qint32 F_LISTA::lngSecuenciaSeleccionada(bool& p_booHay) {
    const qint32 filas = objControladorGrid.lngFilas();
    const qint32 fila = objControladorGrid.lngFilaSeleccionada();
    // Valid rows run from 1 to filas: with 5 rows, 0 and 6 both count as no selection. p_booHay
    // tells that case apart, and the number returned with it is 0.
    p_booHay = filas > 0 && fila >= 1 && fila <= filas;
    if (!p_booHay) return 0;
    const auto datos = objControladorGrid.Datos()->collection(fila);
    return qint32(BFG_FOR::lngPAN_VAL(datos->Item("SECUENCIA").toString()));
}

void F_LISTA::cmd_Click(int p_intIndex) {
    ui::trapErrorsVoid(QStringLiteral("CMD_CLICK"), [&] {
        // Tested before the selection, so that the window can be cancelled while the list is
        // empty.
        if (p_intIndex == 3) {
            reject();
            return;
        }
        bool hay = false;
        const qint32 secuencia = lngSecuenciaSeleccionada(hay);
        // Printing, reordering and accepting do nothing without a selected row.
        if (!hay) return;
        if (p_intIndex == 0) {
            ImprimirLista();
        } else if (p_intIndex == 1) {
            const bool porNombre = strOrden == QLatin1String("NOMBRE");
            strOrden = porNombre ? QStringLiteral("NIF") : QStringLiteral("NOMBRE");
            m_cmd[1]->setText(g.objGestorMensajes->strMensaje(QStringLiteral("PAN"), porNombre ? 4 : 3, strIdioma));
            // Passing the sequence keeps the same writ selected although its row changes with the
            // order.
            CargarLista(secuencia);
        } else if (p_intIndex == 2) {
            // Set before accept(), so the caller finds it when the dialog returns; on cancelling
            // it is left untouched.
            lngSecuencia = secuencia;
            accept();
        }
    });
}

void F_LISTA::ImprimirLista() {
    ui::trapErrorsVoid(QStringLiteral("Imprimir Lista"), [&] {
        if (!PRINCIPAL::booHayImpresora(g, strIdioma)) return;
        QString objeto;
        // Number of the first of two consecutive title texts, the second being titulo + 1: 5 and 6
        // for requirements, 7 and 8 for rectifications, 9 and 10 for appeals.
        int titulo = 0;
        if (booRectificacion) {
            objeto = QStringLiteral("LST_RECT");
            titulo = 7;
        } else if (booRequerimiento) {
            objeto = QStringLiteral("LST_REQ");
            titulo = 5;
        } else if (booRecurso) {
            objeto = QStringLiteral("LST_RECU");
            titulo = 9;
        }
        const QString pan = QStringLiteral("PAN");
        const QString titulo1 = g.objGestorMensajes->strMensaje(pan, titulo, strIdioma);
        const QString titulo2 = g.objGestorMensajes->strMensaje(pan, titulo + 1, strIdioma);
        const qint32 filas = m_grid->Rows() - m_grid->FixedRows();
        auto datos = vb::Collection::create();
        // Grid rows count from 0 with the fixed ones first, and the data from 1: with one fixed
        // row, grid row 1 gives 1 - 1 + 1 = item 1.
        for (qint32 f = m_grid->FixedRows(); f < m_grid->Rows(); ++f)
            datos->Add(objControladorGrid.Datos()->Item(qsizetype(f - m_grid->FixedRows() + 1)));
        print::Surface impresora(print::Target::printer(m_impresora));
        const QString anterior = impresora.jobName();
        impresora.setJobName(g.objGestorMensajes->strMensaje(pan, 25, strIdioma) + QStringLiteral(" ") + strTitulo);
        objControladorGrid.ImprimirFlexGrid(impresora, titulo1, titulo2 + QStringLiteral(" ") + QString::number(filas),
                                            *m_grid, datos, *g.objGestorObjetos, objeto, strIdioma,
                                            vb::Collection::create(), true, 7);
        impresora.setJobName(anterior);
    });
}

}  // namespace adicional

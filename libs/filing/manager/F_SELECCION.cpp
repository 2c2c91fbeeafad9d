/*
 * Shows the declarations of a query with filter boxes above them, and runs the commands on the
 * selected rows. objGesPresentacion has to be set before Form_Load, which builds captions, columns
 * and boxes once and then calls CargarLista. CargarLista runs again whenever a filter, the order
 * or a payment method changes, and after a presentation that asks for it. The position stored in a
 * row is the way back from the selection to colDeclaraciones. Two flags guard the flow: m_cargando
 * silences the filter handler during loading, and m_enProceso refuses closing during a
 * presentation.
 */
#include "libs/filing/manager/F_SELECCION.h"

#include "common/BFG_BAS.h"
#include "common/BFG_IMP.h"
#include "common/clsGesMSG.h"
#include "libs/filing/dialogs/clsImpresoraActual.h"
#include "libs/filing/manager/Disposicion.h"
#include "libs/filing/manager/F_ORDEN.h"
#include "libs/filing/manager/IPresentacion.h"
#include "libs/filing/manager/clsCampoConsulta.h"
#include "libs/filing/manager/clsComboConsulta.h"
#include "libs/filing/manager/clsGesPresentacion.h"
#include "platform/print/surface.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

using Disposicion::Colocar;
using Disposicion::Control;

namespace {

// Each row's own position in colDeclaraciones.
constexpr int kIndiceRol = Qt::UserRole + 7;
const QString kSinPresentacion = QStringLiteral("No se ha establecido el objeto presentacion");

// The two top buttons are narrow and tall: a caption too wide for one line
// goes on two, broken at the space that leaves the wider line shortest.
void PartirTituloQueNoCabe(QPushButton* boton) {
    const QString texto = boton->text();
    const QFontMetrics medidas = boton->fontMetrics();
    if (medidas.horizontalAdvance(texto) <= boton->width() - 6) return;
    // Stays at -1 when the caption has no space, and a single long word is then left on one line.
    int mejor = -1;
    int anchoMejor = 0;
    // Counting a character as one unit, "aa bb cccc" gives 7 when broken at the first space (2
    // against 7) and 5 at the second (5 against 4), so the second wins. On a tie the earlier space
    // is kept.
    for (int i = texto.indexOf(QLatin1Char(' ')); i >= 0; i = texto.indexOf(QLatin1Char(' '), i + 1)) {
        const int ancho = std::max(medidas.horizontalAdvance(texto.left(i)), medidas.horizontalAdvance(texto.mid(i + 1)));
        if (mejor < 0 || ancho < anchoMejor) {
            mejor = i;
            anchoMejor = ancho;
        }
    }
    if (mejor >= 0) boton->setText(texto.left(mejor) + QLatin1Char('\n') + texto.mid(mejor + 1));
}

}  // namespace

// Only the controls are built here. Whatever depends on the filing manager waits for Form_Load, as
// objGesPresentacion is still null at this point.
F_SELECCION::F_SELECCION(QWidget* parent) : QDialog(parent) {
    setModal(false);
    CrearControles();
}

F_SELECCION::~F_SELECCION() = default;

void F_SELECCION::CrearControles() {
    setObjectName(QStringLiteral("F_SELECCION"));
    resize(Twips::aPixeles(11205, 7155));
    m_fra = Control<QFrame>(this, "fra");
    Colocar(m_fra, 0, 0, 11205, 7155);
    // The first filter box and its label are fixed controls. InicializarPantalla takes their size
    // and height on the window as the model for further ones.
    m_lblCombo.append(Control<QLabel>(this, "lblCombo", 0));
    Colocar(m_lblCombo[0], 210, 240, 1605, 225);
    m_cbo.append(Control<QComboBox>(this, "cboSeleccion", 0));
    Colocar(m_cbo[0], 180, 480, 1515, 315);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so the
    // handler can correct the position shown without calling itself again.
    connect(m_cbo[0], qOverload<int>(&QComboBox::activated), this, [this] { cboSeleccion_Click(0); });
    m_cmdSelAll = Control<QPushButton>(this, "cmdSelAll");
    m_cmdSelAll->setProperty("Tag", QStringLiteral("M_SEL_TODAS"));
    Colocar(m_cmdSelAll, 8880, 270, 1035, 555);
    connect(m_cmdSelAll, &QPushButton::clicked, this, [this] { m_lista.SeleccionarTodos(); });
    m_cmdImprimirLista = Control<QPushButton>(this, "cmdImprimirLista");
    m_cmdImprimirLista->setProperty("Tag", QStringLiteral("M_LISTA"));
    Colocar(m_cmdImprimirLista, 9930, 270, 1005, 555);
    connect(m_cmdImprimirLista, &QPushButton::clicked, this, &F_SELECCION::cmdImprimirLista_Click);
    m_lst = Control<QTreeWidget>(this, "lstPresentacion");
    Colocar(m_lst, 150, 900, 10815, 5235);
    struct Boton {
        int x, ancho;
        const char* tag;
        int lx, lancho;
        const char* ltag;
    };
    // The rows follow the command index that cmd_Click switches on, not the place on screen:
    // command 3 stands at 3435, between commands 0 and 1. A null tag leaves the property unset.
    // The zeros in the last row are not used, because label 4 is placed separately below.
    const Boton botones[] = {{150, 1695, "M_ORDENAR", 1920, 1440, nullptr},
                             {4890, 495, nullptr, 5475, 1680, "M_IMPRIMIR"},
                             {7260, 495, nullptr, 7800, 1905, "M_INTERNET"},
                             // Its label takes the room up to the next button: one Basque word is wider than 795.
                             {3435, 495, nullptr, 3975, 885, "M_FORMA_PAGO"},
                             {9810, 1125, "M_SALIR", 0, 0, "M_TECLAS"}};
    for (int i = 0; i < 5; ++i) {
        m_cmd[i] = Control<QPushButton>(this, "cmd", i);
        if (botones[i].tag) m_cmd[i]->setProperty("Tag", QString::fromLatin1(botones[i].tag));
        Colocar(m_cmd[i], botones[i].x, 6480, botones[i].ancho, 465);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
        m_lbl[i] = Control<QLabel>(this, "lbl", i);
        m_lbl[i]->setWordWrap(true);
        if (botones[i].ltag) m_lbl[i]->setProperty("Tag", QString::fromLatin1(botones[i].ltag));
        // Label 4 runs across the window in a strip of its own, from 6150 to 6420, just above the
        // buttons that start at 6480.
        if (i == 4) Colocar(m_lbl[i], 150, 6150, 10800, 270);
        else Colocar(m_lbl[i], botones[i].lx, i == 0 ? 6435 : 6555, botones[i].lancho, i == 0 ? 660 : 525);
        if (i >= 1 && i <= 3) {
            QFont negrita = m_lbl[i]->font();
            negrita.setBold(true);
            m_lbl[i]->setFont(negrita);
        }
    }
    // Tab through the bottom buttons as they stand, left to right: the payment button sits second.
    const std::pair<int, int> orden[] = {{0, 3}, {3, 1}, {1, 2}, {2, 4}};
    // Each pair starts with the button that ended the pair before, so the chain reads 0, 3, 1, 2,
    // 4. Changing the order of the pairs could break the chain.
    for (const auto& [antes, despues] : orden) setTabOrder(m_cmd[antes], m_cmd[despues]);
    // The labels and the two top buttons use a small face, as the design has them.
    for (QWidget* w : {static_cast<QWidget*>(m_cmdSelAll), static_cast<QWidget*>(m_cmdImprimirLista), static_cast<QWidget*>(m_lbl[0]),
                       static_cast<QWidget*>(m_lbl[1]), static_cast<QWidget*>(m_lbl[2]), static_cast<QWidget*>(m_lbl[3]),
                       static_cast<QWidget*>(m_lbl[4])}) {
        // Starting from the widget's own font keeps the bold given to labels 1 to 3 in the loop
        // above; only the size changes.
        QFont pequena = w->font();
        pequena.setPointSizeF(6.75);
        w->setFont(pequena);
    }
    // The style's save icon is the fallback for an icon theme without a print icon.
    m_cmd[1]->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
    m_cmd[2]->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    // The open book that the symbol font drew on this button.
    m_cmd[3]->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
}

void F_SELECCION::Form_Load() {
    ui::trapErrorsVoid(QStringLiteral("Form Load"), [&] {
        m_manejador.InicializarFormularioNormal(this);
        m_manejador.AsignarControlAdaptable(m_fra, true, true, false, false, 1, 1);
        m_manejador.AsignarControlAdaptable(m_lst, true, true, false, false, 1, 1);
        for (int i = 0; i < 5; ++i) {
            m_manejador.AsignarControlAdaptable(m_cmd[i], false, false, false, true, 1, 1);
            m_manejador.AsignarControlAdaptable(m_lbl[i], false, false, false, true, 1, 1);
        }
        for (QWidget* w : {static_cast<QWidget*>(m_cmdImprimirLista), static_cast<QWidget*>(m_cmdSelAll),
                           static_cast<QWidget*>(m_cmd[4])}) {
            // Button 4 is registered a second time here, with the flags of the two top buttons,
            // after the loop above gave it those of the bottom row.
            m_manejador.AsignarControlAdaptable(w, false, false, true, false, 1, 1);
        }
    });
    // Filling the boxes must not count as a choice of filter: while this is set,
    // cboSeleccion_Click returns at once.
    m_cargando = true;
    ui::trapErrorsVoid(QStringLiteral("Inicializar Pantalla"), [&] { InicializarPantalla(); });
    // The split measures the caption, so it has to follow InicializarPantalla, where the messages
    // are loaded into the controls.
    PartirTituloQueNoCabe(m_cmdSelAll);
    PartirTituloQueNoCabe(m_cmdImprimirLista);
    CargarLista();
    m_cargando = false;
}

void F_SELECCION::InicializarPantalla() {
    clsGesPresentacion& g = *objGesPresentacion;
    setWindowTitle(g.strCaption());
    g.objGestorMensajes()->CargarMensajes(this, QString());
    const std::pair<bool, int> comandos[] = {
        {g.booHabilitarFormaPago(), 3}, {g.booHabilitarInternet(), 2}, {g.booHabilitarImpDeclaracion(), 1}};
    // A command that is not allowed is hidden together with its label. CargarLista later enables
    // commands 1 and 2 by the number of rows alone, so for those two it is the hiding that keeps
    // them out of use.
    for (const auto& [habilitado, i] : comandos) {
        for (QWidget* w : {static_cast<QWidget*>(m_cmd[i]), static_cast<QWidget*>(m_lbl[i])}) {
            w->setEnabled(habilitado);
            w->setVisible(habilitado);
        }
    }
    m_cmdImprimirLista->setToolTip(g.objGestorMensajes()->strMensaje(QStringLiteral("M_IMPRIMIR_LISTA")));
    m_cmdSelAll->setToolTip(g.objGestorMensajes()->strMensaje(QStringLiteral("M_SELECCIONAR_TODAS")));
    m_lista.strFicheroConfiguracion(g.strFicConfiguracion());
    m_lista.Conectar(m_lst, true, false, true);
    // Hidden fields get a column too, so column numbers keep step with colCampos: column 0 is
    // field 1. CargarLista adds the values of a declaration by position, which means they have to
    // come in this same order.
    for (const QVariant& item : *g.colCampos()) {
        const CampoConsultaPtr campo = CampoDe(item);
        m_lista.booAgregarColumna(campo->strTitulo, -1, campo->lngColAlignment(), campo->booVisible, 0, QString());
    }
    // A width the user's settings keep is kept; the other columns fit their texts (AjustarColumnas).
    QList<int> antes;
    // Widths are noted before the settings are loaded and compared afterwards; a column that
    // changed is taken as set by the user. One that goes from 100 to 140 is kept at 140, while one
    // whose saved width equals the default counts as not saved and is fitted to its texts.
    for (int i = 0; i < m_lst->columnCount(); ++i) antes.append(m_lst->columnWidth(i));
    m_lista.CargarConfiguracion();
    m_anchosGuardados.clear();
    for (int i = 0; i < m_lst->columnCount(); ++i)
        if (m_lst->columnWidth(i) != antes.value(i)) m_anchosGuardados.insert(i);
    // The widths are restored; the order stays the query's.
    m_lst->setSortingEnabled(false);
    m_lst->header()->setSectionsClickable(false);
    // Boxes count from 0 and the collection from 1, so box i belongs to item i + 1. Box 0 already
    // exists, and only the later ones are created here.
    for (int i = 0; i < g.colCombos()->Count(); ++i) {
        const ComboConsultaPtr combo = ComboDe(g.colCombos()->Item(i + 1));
        if (i > 0) {
            QComboBox* anterior = m_cbo[i - 1];
            auto* caja = Control<QComboBox>(this, "cboSeleccion", i);
            // The box before has its final width by now, since it was resized at the end of its
            // own turn. With the first box at 180 and 1515 wide, the second starts at about 180 +
            // 1515 + 100 = 1795 twips; a wider first box pushes it further right.
            caja->setGeometry(anterior->x() + anterior->width() + Twips::aPixeles(100), m_cbo[0]->y(),
                              m_cbo[0]->width(), m_cbo[0]->height());
            auto* etiqueta = Control<QLabel>(this, "lblCombo", i);
            etiqueta->setGeometry(caja->x(), m_lblCombo[0]->y(), m_lblCombo[0]->width(), m_lblCombo[0]->height());
            connect(caja, qOverload<int>(&QComboBox::activated), this, [this, i] { cboSeleccion_Click(i); });
            setTabOrder(anterior, caja);
            // A child added to a window that is already visible stays hidden until it is shown
            // explicitly.
            caja->show();
            etiqueta->show();
            m_cbo.append(caja);
            m_lblCombo.append(etiqueta);
        }
        // The width is in twips, and zero or less keeps the size taken from the first box.
        if (combo->lngAnchura > 0) {
            m_cbo[i]->resize(Twips::aPixeles(combo->lngAnchura), m_cbo[i]->height());
            m_lblCombo[i]->resize(Twips::aPixeles(combo->lngAnchura), m_lblCombo[i]->height());
        }
        m_lblCombo[i]->setText(combo->strDescripcion);
        // A box is never narrower than its longest entry: the width set for
        // it may not hold the "all" entry or a value in the other language.
        combo->CargarComboBox(*m_cbo[i]);
        // Measured after the fill, because the size hint depends on the entries. The label is
        // widened along with its box.
        const int cabe = m_cbo[i]->sizeHint().width();
        if (m_cbo[i]->width() < cabe) {
            m_cbo[i]->resize(cabe, m_cbo[i]->height());
            m_lblCombo[i]->resize(cabe, m_lblCombo[i]->height());
        }
    }
}

// Runs the query again and rebuilds the rows from nothing, so the selection is lost; a caller that
// wants a row selected afterwards has to find it again, as CambiarFormaPago does.
void F_SELECCION::CargarLista() {
    ui::trapErrorsVoid(QStringLiteral("Cargar Lista"), [&] {
        m_cargando = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_lista.Clear();
        clsGesPresentacion& g = *objGesPresentacion;
        g.booCargarDeclaraciones();
        qint32 indice = 0;
        for (const QVariant& item : *g.colDeclaraciones()) {
            const vb::CollectionPtr declaracion = item.value<vb::CollectionPtr>();
            // The list receives a collection of its own, with the values in order and without
            // keys, so the one in colDeclaraciones is not shared with it.
            auto fila = vb::Collection::create();
            for (const QVariant& valor : *declaracion) fila->Add(valor);
            m_lista.booAgregarFila(fila);
            // The row just added is the last one. The counter is raised before it is stored, so
            // the first row carries 1, which matches the counting of colDeclaraciones.
            m_lst->topLevelItem(m_lst->topLevelItemCount() - 1)->setData(0, kIndiceRol, ++indice);
        }
        // Has to follow the rows, since the widths are measured from the texts they hold.
        AjustarColumnas();
        m_lbl[0]->setText(g.strListaOrdenacion());
        const bool hay = g.colDeclaraciones()->Count() > 0;
        for (int i : {1, 2}) {
            m_cmd[i]->setEnabled(hay);
            m_lbl[i]->setEnabled(hay);
        }
        // Without permission for payment changes the button is left as InicializarPantalla set it,
        // disabled and hidden.
        if (g.booHabilitarFormaPago()) {
            m_cmd[3]->setEnabled(hay);
            m_lbl[3]->setEnabled(hay);
        }
        QApplication::restoreOverrideCursor();
        m_cargando = false;
    });
}

void F_SELECCION::AjustarColumnas() {
    QHeaderView* cabecera = m_lst->header();
    int total = 0;
    int ultima = -1;
    for (int i = 0; i < m_lst->columnCount(); ++i) {
        // Hidden columns take no room and cannot be the last one. If all are hidden, ultima stays
        // at -1 and nothing is widened.
        if (m_lst->isColumnHidden(i)) continue;
        // Its heading and every text it holds now, whole.
        if (!m_anchosGuardados.contains(i)) m_lst->resizeColumnToContents(i);
        total += m_lst->columnWidth(i);
        ultima = i;
    }
    // The room left over goes to the last column: the grid is never left part
    // empty. The room is measured from the list's own size (the window may not
    // be shown yet), less the scroll bar its rows will need.
    int ancho = m_lst->contentsRect().width();
    const int alto = m_lst->contentsRect().height() - cabecera->sizeHint().height();
    // The height of the first row stands for all of them: 20 rows of 18 need 360, so with 340
    // available the scroll bar's width is taken off. The count is tested first because an empty
    // list has no row 0 to measure.
    if (m_lst->topLevelItemCount() > 0 && m_lst->topLevelItemCount() * m_lst->sizeHintForRow(0) > alto)
        ancho -= m_lst->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_lst);
    // With 700 available and columns of 100, 200 and 150, 250 are left and the last column becomes
    // 400. When the columns need more than there is, none is narrowed. A last column with a width
    // from the settings can still grow here.
    const int sobra = ancho - total;
    if (ultima >= 0 && sobra > 0) m_lst->setColumnWidth(ultima, m_lst->columnWidth(ultima) + sobra);
}

void F_SELECCION::RecargarCombos() {
    m_cargando = true;
    ui::trapErrorsVoid(QString(), [&] {
        // The number of boxes is a limit too, because they are created only in
        // InicializarPantalla; a combo beyond them has nothing to fill.
        for (int i = 0; i < objGesPresentacion->colCombos()->Count() && i < m_cbo.size(); ++i) {
            const ComboConsultaPtr combo = ComboDe(objGesPresentacion->colCombos()->Item(i + 1));
            combo->CargarValores();
            combo->CargarComboBox(*m_cbo[i]);
        }
    });
    m_cargando = false;
}

void F_SELECCION::cboSeleccion_Click(int index) {
    if (m_cargando) return;
    try {
        // The choice is handed to the combo first, then the position that really holds is read
        // back, and only then are the rows loaded, so list and box agree on the filter.
        const ComboConsultaPtr combo = ComboDe(objGesPresentacion->colCombos()->Item(index + 1));
        combo->lngValorSeleccionado(m_cbo[index]->currentIndex());
        // The box shows the filter that holds: the blank row of the rows
        // without a code filters nothing, and shows as the "all" entry.
        m_cbo[index]->setCurrentIndex(combo->lngPosicionElegida());
        CargarLista();
    } catch (...) {
    }
}

QList<qint32> F_SELECCION::colIndicesSeleccionados() const {
    QList<qint32> indices;
    // Walking the rows from the top gives the positions in rising order, whatever order the user
    // clicked them in.
    for (int i = 0; i < m_lst->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_lst->topLevelItem(i);
        if (item->isSelected()) indices.append(item->data(0, kIndiceRol).toInt());
    }
    return indices;
}

void F_SELECCION::cmd_Click(int index) {
    ui::trapErrorsVoid(QStringLiteral("cmd Click"), [&] {
        switch (index) {
        case 0: {
            F_ORDEN orden(this);
            orden.objGesPresentacion = objGesPresentacion;
            // Returns only when the dialog is closed, so the flag read next is final. A dialog
            // closed without moves costs no new query.
            orden.Mostrar();
            if (orden.booDatosModificados) CargarLista();
            break;
        }
        case 1: Presentar(QStringLiteral("P")); break;
        case 2: Presentar(QStringLiteral("I")); break;
        case 3: CambiarFormaPago(); break;
        default: close(); break;
        }
    });
}

void F_SELECCION::Presentar(const QString& tipo) {
    clsGesPresentacion& g = *objGesPresentacion;
    // An empty list ends here, but an empty selection does not: it goes on to booValidarSeleccion
    // as an empty collection.
    if (g.colDeclaraciones()->Count() == 0) return;
    auto elegidas = vb::Collection::create();
    // The declarations are gathered before the run starts, since a reload during it may give the
    // positions to other declarations.
    for (qint32 i : colIndicesSeleccionados()) elegidas->Add(g.colDeclaraciones()->Item(i));
    bool error = false;
    IPresentacion* presentacion = g.objPresentacion();
    if (!presentacion) {
        ui::msgBox(kSinPresentacion, ui::Icon::Information, ui::Buttons::OK, windowTitle());
        error = true;
    }
    // From here until the end closeEvent refuses to close, so the window outlives the presentation
    // even if messages are shown meanwhile.
    m_enProceso = true;
    auto estado = vb::Collection::create();
    BFG_BAS::GuardarEstadoControles(this, estado, true);
    try {
        if (!error) {
            auto errores = vb::Collection::create();
            if (!presentacion->booValidarSeleccion(elegidas, tipo, errores)) {
                // Only the first error is shown; a refusal without any text gives an empty
                // message.
                ui::msgBox(errores->Count() > 0 ? errores->Item(1).toString() : QString(), ui::Icon::Information,
                           ui::Buttons::OK, windowTitle());
                error = true;
            }
        }
        if (!error) {
            bool refrescar = false;
            if (!presentacion->booRealizarPresentacion(elegidas, tipo, refrescar, g)) error = true;
            // Looked at even when the presentation reported failure, because part of the work may
            // already have changed the data. The filter values are read again before the rows.
            if (refrescar) {
                RecargarCombos();
                CargarLista();
            }
        }
        // Only an electronic run that passed all the steps above gets this far; a printed one
        // carries the type P.
        if (!error && tipo == QLatin1String("I")) g.booMostrarConexionAurkezbide();
    } catch (...) {
        ui::reportCurrentException(QStringLiteral("cmd Click"));
    }
    // Reached after success, refusal and exception alike, as the catch above keeps the exception
    // inside. Left to the trap in cmd_Click, it would skip these lines and m_enProceso would go on
    // refusing to close the window.
    BFG_BAS::RestaurarEstadoControles(this, estado);
    m_enProceso = false;
}

void F_SELECCION::CambiarFormaPago() {
    clsGesPresentacion& g = *objGesPresentacion;
    if (g.colDeclaraciones()->Count() == 0) return;
    const QList<qint32> indices = colIndicesSeleccionados();
    // No row selected does nothing at all, several give a message, and just one goes on.
    if (indices.isEmpty()) return;
    if (indices.size() > 1) {
        ui::msgBox(g.objGestorMensajes()->strMensaje(QStringLiteral("M_FP_SELUNA")), ui::Icon::Information,
                   ui::Buttons::OK,
                   g.strIdioma() == QLatin1String("C") ? QStringLiteral("Cambiar Forma de Pago")
                                                       : QStringLiteral("Aldatu Ordainera"));
        return;
    }
    const vb::CollectionPtr fila = g.colDeclaraciones()->collection(indices.first());
    if (!g.objPresentacion()) {
        ui::msgBox(kSinPresentacion, ui::Icon::Information, ui::Buttons::OK, windowTitle());
        return;
    }
    // The declaration is found again by its key columns: the reload may move it.
    const QStringList claves = {QStringLiteral("NIF"), QStringLiteral("EJERCICIO"), QStringLiteral("PERIODO"),
                                QStringLiteral("CONTADOR")};
    auto clave = [&](const vb::CollectionPtr& f) {
        QStringList partes;
        // A column that is not found counts as empty text, so the comparison works on four strings
        // in any case.
        for (const QString& c : claves) partes.append(f->find(c).value_or(QVariant()).toString());
        return partes;
    };
    // The key is taken before the change and the reload, so the search below does not depend on
    // what they do to the row.
    const QStringList buscada = clave(fila);
    if (!g.objPresentacion()->booModificarFormaPago(g, fila)) return;
    CargarLista();
    // Rows are loaded in the order of colDeclaraciones, so the position found is also the row
    // number. If a filter no longer lets the declaration through, nothing is selected.
    for (int i = 1; i <= g.colDeclaraciones()->Count(); ++i) {
        if (clave(g.colDeclaraciones()->collection(i)) == buscada) {
            m_lista.SeleccionarFila(i);
            break;
        }
    }
}

bool F_SELECCION::booAdmiteCopias() {
    try {
        // The test is a real call: an exception means that copies are not supported. When it
        // succeeds the printer is left at 2 copies, so the caller has to set the wanted number
        // right after.
        objGesPresentacion->objImpresora()->Impresora().setCopies(2);
        return true;
    } catch (...) {
        return false;
    }
}

bool F_SELECCION::booHayImpresora() {
    if (!objGesPresentacion->objImpresora()->colImpresoras().isEmpty()) return true;
    ui::msgBox(BFG_IMP::strSinImpresora(objGesPresentacion->strIdioma()), ui::Icon::Information, ui::Buttons::OK,
               windowTitle());
    return false;
}

void F_SELECCION::cmdImprimirLista_Click() {
    try {
        clsGesPresentacion& g = *objGesPresentacion;
        // No printer dialog for a list that could go nowhere.
        if (!booHayImpresora()) return;
        // Where the choice of printer is not offered, the list goes straight to the current one.
        if (!g.booPosibilidadElegirImpresora()) {
            ImprimirLista();
            return;
        }
        QString titulo, impresora;
        qint32 copias = 1;
        // False ends the command here, before the application name or the printer has been
        // touched.
        if (!g.booElegirImpresora(titulo, impresora, copias)) return;
        const QString tituloAnterior = QApplication::applicationDisplayName();
        QApplication::setApplicationDisplayName(titulo);
        clsImpresoraActual& actual = *g.objImpresora();
        // A blank name keeps the current printer. The selection comes before copies and job name,
        // because both are set on whichever printer is current.
        if (!impresora.trimmed().isEmpty()) actual.booSeleccionar(impresora);
        // The copies chosen apply also when the printer chosen was already the current one.
        if (booAdmiteCopias()) actual.Impresora().setCopies(copias);
        actual.Impresora().setJobName(titulo);
        ImprimirLista();
        QApplication::setApplicationDisplayName(tituloAnterior);
    } catch (...) {
    }
}

QString F_SELECCION::strLineaTitulos() const {
    return ui::trapErrors(QString(), QString(), [&] {
        QString linea;
        for (const QVariant& item : *objGesPresentacion->colCampos()) {
            const CampoConsultaPtr campo = CampoDe(item);
            // Titles go through the same formatting as the values in strLineaDeclaracion, with the
            // same leading space and test for visible fields. A change in one of the two has to be
            // made in the other, or the columns no longer match.
            if (campo->booVisible) linea += QLatin1Char(' ') + campo->strValorFormateado(campo->strTitulo);
        }
        return linea;
    });
}

QString F_SELECCION::strLineaDeclaracion(const vb::CollectionPtr& p_colFila) const {
    return ui::trapErrors(QString(), QString(), [&] {
        QString linea;
        for (const QVariant& item : *objGesPresentacion->colCampos()) {
            const CampoConsultaPtr campo = CampoDe(item);
            if (campo->booVisible) {
                // The value is looked up by its column name, not by position as in the on-screen
                // list.
                linea += QLatin1Char(' ') + campo->strValorFormateado(p_colFila->Item(campo->strCampoTabla()).toString());
            }
        }
        return linea;
    });
}

void F_SELECCION::ImprimirLista() {
    clsGesPresentacion& g = *objGesPresentacion;
    const QString margen(5, QLatin1Char(' '));
    const QString cabecera = margen + strLineaTitulos() + margen;
    clsImpresoraActual& actual = *g.objImpresora();
    // Checked here as well, since this method is public and can be called without going through
    // the button.
    if (!booHayImpresora()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        print::Surface& impresora = actual.Impresora();
        impresora.setOrientation(print::Orientation::Landscape);
        // The rule is as long as the heading with both margins: titles of 60 characters give 70
        // dashes.
        const QString regla(cabecera.size(), QLatin1Char('-'));
        auto linea = [&](const QString& texto) { BFG_IMP::ImprimirCadena(impresora, false, texto, 8); };
        linea(regla);
        linea(margen + g.objGestorMensajes()->strMensaje(QStringLiteral("M_IMPRESO_TITULO")));
        linea(regla);
        linea(cabecera);
        linea(regla);
        linea(QString());
        // Prints all the declarations loaded, whatever is selected on screen.
        for (const QVariant& fila : *g.colDeclaraciones()) linea(margen + strLineaDeclaracion(fila.value<vb::CollectionPtr>()));
        linea(QString());
        linea(regla);
        linea(margen + g.objGestorMensajes()->strMensaje(QStringLiteral("M_IMPRESO_NUMERO")) + QStringLiteral(": ") +
              QString::number(g.colDeclaraciones()->Count()));
        linea(regla);
        impresora.endDoc();
    } catch (...) {
        // A failed listing leaves no job open for the next one to join.
        actual.AbandonarTrabajo();
        ui::reportCurrentException(QStringLiteral("Imprimir Lista"));
    }
    // Runs after a failure too, because the catch does not pass the exception on; it undoes the
    // wait cursor set above.
    QApplication::restoreOverrideCursor();
}

void F_SELECCION::closeEvent(QCloseEvent* event) {
    if (m_enProceso) {
        event->ignore();
        return;
    }
    try {
        // Saved while the list still has its columns as the user left them. A failure here does
        // not stop the window from closing.
        m_lista.GuardarConfiguracion();
    } catch (...) {
    }
    booActivo = false;
    QDialog::closeEvent(event);
    // QDialog's own handling goes through reject, which here only asks to close again, so it is
    // this call that hides the window. The result is Accepted even when Esc was pressed.
    done(QDialog::Accepted);
}

void F_SELECCION::reject() {
    close();
}

void F_SELECCION::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    try {
        // The controls follow the new size here, but the column widths do not: they are fitted at
        // the next CargarLista.
        m_manejador.Resize(this);
    } catch (...) {
    }
}

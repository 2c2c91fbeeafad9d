/*
 * Lets the user pick one entry from a list of codes and descriptions. The constructor builds the
 * controls from a table of measurements; Cargar, called once the caller has set the public
 * members, writes the captions, fills the grid, registers the controls for resizing and applies
 * the requested size. Selection changes in the grid come back through SelChange and are widened to
 * the whole row. Aceptar copies the selected row into the result members, and reject empties them.
 */
#include "libs/screens/F_LISTA.h"

#include "common/ControlesFormulario.h"
#include "common/Twips.h"
#include "libs/screens/FlexGrid.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

QRect twips(int x, int y, int ancho, int alto) { return QRect(Twips::aPixelesPunto(x, y), Twips::aPixeles(ancho, alto)); }

// The index goes into a property because the two options share one object name, as do the two
// buttons. A negative index sets none.
template <typename T>
T* nombrar(T* control, const char* nombre, int indice = -1) {
    control->setObjectName(QString::fromLatin1(nombre));
    if (indice >= 0) control->setProperty("Index", indice);
    return control;
}

// The comparison is exact, case included, unlike the search for the initial code in llenar. The
// collection must not be null.
bool contiene(const vb::CollectionPtr& codigos, const QString& codigo) {
    for (const QVariant& v : *codigos)
        if (vb::CStr(v) == codigo) return true;
    return false;
}

}  // namespace

// In twips the grid ends at 60 + 5295 = 5355, which is 60 short of the width of 5415; the first
// button ends at 2880 + 1245 = 4125, 45 before the second.
F_LISTA::Diseno F_LISTA::disenoSimple() {
    // The window leaves on the right the margin it has on the left, and the two buttons do not overlap.
    return {Twips::aPixeles(5415, 4470), twips(60, 60, 5295, 3765),   twips(60, 3900, 2580, 240),
            twips(60, 4170, 2580, 210),  twips(2880, 3900, 1245, 525), twips(4170, 3900, 1185, 525),
            "Small Fonts",               6.75};
}

F_LISTA::F_LISTA(QWidget* parent) : F_LISTA(disenoSimple(), parent) { setObjectName(QStringLiteral("F_LISTA")); }

F_LISTA::F_LISTA(const Diseno& diseno, QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, ControlesFormulario::ColorVB(0xE0E0E0));
    setPalette(paleta);
    setAutoFillBackground(true);
    // RefrescarDescripcion and RegistrarControles are left to Cargar: called from a constructor,
    // they would not reach a derived class's versions.
    crearControles(diseno);
}

F_LISTA::~F_LISTA() = default;

void F_LISTA::crearControles(const Diseno& diseno) {
    resize(diseno.ventana);
    m_grid = nombrar(new FlexGrid(this), "grdLista");
    m_grid->FixedRows(0);
    // One blank row to start with; llenar inserts the entries before it and then removes it.
    m_grid->Rows(1);
    m_grid->Cols(2);
    m_grid->setGeometry(diseno.grid);
    QFont fuente = font();
    fuente.setFamily(QString::fromLatin1(diseno.fuenteOpciones));
    fuente.setPointSizeF(diseno.puntosOpciones);
    const QRect opciones[] = {diseno.opt0, diseno.opt1};
    const QRect botones[] = {diseno.cmd0, diseno.cmd1};
    for (int i = 0; i < 2; ++i) {
        m_opt[i] = nombrar(new QRadioButton(this), "opt", i);
        m_opt[i]->setGeometry(opciones[i]);
        m_opt[i]->setFont(fuente);
        m_cmd[i] = nombrar(new QPushButton(this), "cmd", i);
        m_cmd[i]->setGeometry(botones[i]);
        // The signal is clicked, not toggled, so checking the first option from Cargar does not
        // sort: the entries keep the caller's order until the user chooses one.
        connect(m_opt[i], &QRadioButton::clicked, this, [this, i] { ordenar(i); });
    }
    m_cmd[0]->setDefault(true);
    connect(m_cmd[0], &QPushButton::clicked, this, &F_LISTA::Aceptar);
    connect(m_cmd[1], &QPushButton::clicked, this, &F_LISTA::reject);
    connect(m_grid, &FlexGrid::SelChange, this, &F_LISTA::cambioSeleccion);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &F_LISTA::Aceptar);
    connect(m_grid, &QTableWidget::cellClicked, this, [this] { RefrescarDescripcion(); });
}

// Runs once; later calls return at once. The order matters: textos chooses the description key
// that llenar reads, and the controls are registered while the window still has its designed size,
// before lngAncho and lngAlto change it.
void F_LISTA::Cargar() {
    if (m_cargada) return;
    m_cargada = true;
    ui::trapErrorsVoid(QStringLiteral("Load"), [&] {
        if (const QScreen* pantalla = QGuiApplication::primaryScreen())
            move((pantalla->geometry().width() - width()) / 2, (pantalla->geometry().height() - height()) / 2);
        textos();
    });
    ui::trapErrorsVoid(QStringLiteral("Load"), [&] { llenar(); });
    ui::trapErrorsVoid(QStringLiteral("Load"), [&] {
        m_opt[0]->setVisible(booOrdenable);
        m_opt[1]->setVisible(booOrdenable);
        m_opt[0]->setChecked(true);
    });
    try {
        RegistrarControles();
    } catch (...) {
    }
    ui::trapErrorsVoid(QStringLiteral("Load"), [&] {
        if (lngAncho != 0) resize(Twips::aPixeles(lngAncho), height());
        if (lngAlto != 0) resize(width(), Twips::aPixeles(lngAlto));
    });
    ui::trapErrorsVoid(QStringLiteral("Load"), [&] { RefrescarDescripcion(); });
}

void F_LISTA::textos() {
    setWindowTitle(QLatin1Char(' ') + strTitulo);
    const bool euskera = strIdioma == u"E";
    m_claveDescripcion = euskera ? QStringLiteral("DES_EUS") : QStringLiteral("DES_CAS");
    m_cmd[0]->setText(euskera ? QStringLiteral("&Onartu") : QStringLiteral("&Aceptar"));
    m_cmd[1]->setText(euskera ? QStringLiteral("&Utzi") : QStringLiteral("&Cancelar"));
    // A caption of blanks counts as none; any other is shown as given, untrimmed.
    m_opt[0]->setText(!strDescripcionOption1.trimmed().isEmpty() ? strDescripcionOption1
                      : euskera ? QStringLiteral("Ordenatu kodearen arabera")
                                : QStringLiteral("Ordenar por código"));
    m_opt[1]->setText(!strDescripcionOption2.trimmed().isEmpty() ? strDescripcionOption2
                      : euskera ? QStringLiteral("Ordenatu deskripzioaren arabera")
                                : QStringLiteral("Ordenar por descripción"));
}

// With A and B to show and B to hide, B is shown. A show list that exists but is empty hides every
// entry; a null one means no restriction.
bool F_LISTA::mostrada(const QString& codigo) const {
    // The show list, when given, decides alone.
    if (colDatosAMostrar) return contiene(colDatosAMostrar, codigo);
    return !(colDatosAOcultar && contiene(colDatosAOcultar, codigo));
}

void F_LISTA::llenar() {
    // Widths are measured in the grid's font and kept in twips, as the grid takes them.
    const QFontMetrics medida(m_grid->font());
    auto anchoTwips = [&](const QString& texto) { return qint32(Twips::aTwips(medida.horizontalAdvance(texto))); };
    // The description column is at least 3500 twips wide. This pass measures the entries in
    // capitals, hidden ones included; the loop below widens the column again if a text as written
    // needs more.
    qint32 ancho = 3500;
    const vb::CollectionPtr lista = Lista ? Lista : vb::Collection::create();
    for (const QVariant& item : *lista)
        ancho = std::max(ancho, anchoTwips(vb::toCollection(item)->Item(m_claveDescripcion).toString().trimmed().toUpper()));
    m_grid->ColWidth(0, 1000);
    m_grid->ColAlignment(0, 3);
    m_grid->ColWidth(1, ancho);
    m_grid->ColAlignment(1, 0);
    m_grid->WordWrap(true);

    qint32 seleccion = 0;
    m_mostradas = 0;
    for (const QVariant& item : *lista) {
        const vb::CollectionPtr entrada = vb::toCollection(item);
        const QString codigo = vb::CStr(entrada->Item("CODIGO"));
        if (!mostrada(codigo)) continue;
        const QString descripcion = entrada->Item(m_claveDescripcion).toString();
        ++m_mostradas;
        // The blank row stays last: after three entries they are rows 0 to 2 and the blank one is
        // row 3. It is removed after the loop because RemoveItem refuses to take the last
        // remaining row.
        m_grid->AddItem(codigo + QLatin1Char('\t') + descripcion, m_mostradas - 1);
        // Case is ignored here. If several entries match, the last one is selected; if none does,
        // the first row.
        if (codigo.toUpper() == strCodigo.toUpper()) seleccion = m_mostradas - 1 + m_grid->FixedRows();
        if (anchoTwips(descripcion) > m_grid->ColWidth(1)) m_grid->ColWidth(1, anchoTwips(descripcion));
    }
    // A list that shows no entry, empty or all hidden, leaves nothing to accept.
    if (m_mostradas > 0) {
        m_grid->RemoveItem(m_grid->Rows() - 1);
    } else {
        m_cmd[0]->setEnabled(false);
        m_grid->Enabled(false);
    }
    m_grid->Refresh();
    seleccionarFilaCompleta(seleccion);
    // Selecting does not scroll the grid, so a row far down must be brought into view here.
    m_grid->TopRow(seleccion);
}

// Row and Col collapse the selection to one cell, so they come first and RowSel and ColSel then
// extend it over the columns. None of them emits SelChange, so the caller must refresh the
// description itself.
void F_LISTA::seleccionarFilaCompleta(qint32 fila) {
    m_grid->Row(fila);
    m_grid->Col(0);
    m_grid->RowSel(fila);
    m_grid->ColSel(m_grid->Cols() - 1);
}

void F_LISTA::RegistrarControles() {
    m_manejador.InicializarFormularioNormal(this);
    m_manejador.AsignarControlAdaptable(m_grid, true, true, false, false, 1, 1);
    for (int i = 0; i < 2; ++i) {
        m_manejador.AsignarControlAdaptable(m_opt[i], false, false, false, true, 1, 1);
        m_manejador.AsignarControlAdaptable(m_cmd[i], false, false, true, true, 1, 1);
    }
}

// The results are emptied first, the code passed in by the caller included. With no entry shown it
// returns there and the dialog stays open.
void F_LISTA::Aceptar() {
    booAceptar = false;
    strCodigo.clear();
    strDescripcion.clear();
    if (m_mostradas == 0) return;
    const qint32 fila = m_grid->RowSel();
    if (fila >= 0) {
        strCodigo = m_grid->TextMatrix(fila, 0);
        strDescripcion = m_grid->TextMatrix(fila, 1);
    }
    booAceptar = true;
    accept();
}

// The cancel button, Escape and the window's close box all end here, so the caller's initial code
// does not survive a cancelled choice.
void F_LISTA::reject() {
    booAceptar = false;
    strCodigo.clear();
    strDescripcion.clear();
    QDialog::reject();
}

void F_LISTA::cambioSeleccion() {
    try {
        RefrescarDescripcion();
        // Read before Col and Row, which reset the end of the selection. These setters do not emit
        // SelChange, so the handler does not call itself.
        const qint32 fila = m_grid->RowSel();
        m_grid->Col(0);
        m_grid->Row(fila);
        m_grid->ColSel(m_grid->Cols() - 1);
        m_grid->RowSel(fila);
    } catch (...) {
    }
}

// The option's index is also the column: 0 sorts by code, 1 by description. The selection goes to
// the first row and does not follow the entry selected before.
void F_LISTA::ordenar(int columna) {
    try {
        m_grid->Sort(columna);
        seleccionarFilaCompleta(0);
        m_grid->Refresh();
        RefrescarDescripcion();
    } catch (...) {
    }
}

void F_LISTA::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    try {
        m_manejador.Resize(this);
    } catch (...) {
    }
}

void F_LISTA::closeEvent(QCloseEvent* evento) {
    try {
        m_manejador.GuardarControlesConMemoria(this);
    } catch (...) {
    }
    QDialog::closeEvent(evento);
}

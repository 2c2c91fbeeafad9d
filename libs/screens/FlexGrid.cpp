/*
 * Gives a QTableWidget the interface of a grid whose row numbers include an optional fixed row,
 * drawn as the horizontal header. Methods that take a grid row subtract m_fijas to reach the
 * table's row. The selection is kept in m_fila, m_columna, m_filaSel and m_columnaSel: program
 * changes go from there to the table through mostrarSeleccion, and the user's moves come back
 * through pulsada, which emits SelChange. m_propio separates the two directions. Rows or columns
 * out of range raise vb::Error 381.
 */
#include "libs/screens/FlexGrid.h"

#include "common/Twips.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr qint32 kAnchoInicial = 960;

[[noreturn]] void fueraDeRango() { throw vb::Error(381, QStringLiteral("Índice de la matriz de propiedades no válido")); }

// Codes 0 to 2 are left, 3 to 5 centred and 6 to 8 right; within each three, the remainder gives
// top, middle or bottom. So 3 is centred at the top and 4 centred both ways; a code outside 0 to
// 8, such as the default 9, is left and middle.
Qt::Alignment alineacionQt(qint32 codigo) {
    const Qt::Alignment h = codigo >= 3 && codigo <= 5 ? Qt::AlignHCenter : codigo >= 6 && codigo <= 8 ? Qt::AlignRight : Qt::AlignLeft;
    const int vertical = codigo >= 0 && codigo <= 8 ? codigo % 3 : 1;
    return h | (vertical == 0 ? Qt::AlignTop : vertical == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
}

// Sort key: numbers before texts, each in its own order.
struct Clave {
    bool numero;
    double valor;
    QString texto;
    bool operator<(const Clave& o) const {
        if (numero != o.numero) return numero;
        return numero ? valor < o.valor : QString::compare(texto, o.texto, Qt::CaseInsensitive) < 0;
    }
};

// Cells with 10, A and 9 sort as 9, 10, A, since numbers compare by value and precede texts. A
// blank cell is a text, so it comes after the numbers and before the other texts.
Clave clave(const QString& texto) {
    const QString t = texto.trimmed();
    if (!t.isEmpty() && vb::IsNumeric(QVariant(t))) return {true, vb::CDbl(QVariant(t)), t};
    return {false, 0.0, t};
}

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(Twips::aPixeles(255));
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Only the user's moves scroll the grid; the program's go through TopRow.
    setAutoScroll(false);
    // Through the grid's own setter, which also fills the alignment and width lists that later
    // calls index by column.
    Cols(2);
    Rows(2);
    // Both signals are needed: a press on the current cell does not change it, and the keyboard
    // moves it without a press. One click may raise both, so a SelChange handler must bear being
    // called twice.
    connect(this, &QTableWidget::cellPressed, this, &FlexGrid::pulsada);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int fila, int columna) {
        if (!m_propio && fila >= 0) pulsada(fila, columna);
    });
}

qint32 FlexGrid::Rows() const { return rowCount() + m_fijas; }

void FlexGrid::Rows(qint32 filas) {
    if (filas < m_fijas) fueraDeRango();
    setRowCount(filas - m_fijas);
}

void FlexGrid::FixedRows(qint32 filas) {
    if (filas < 0 || filas > 1) fueraDeRango();
    // Read before m_fijas changes, because Rows adds it. The total is kept: two rows with none
    // fixed become one header and one table row.
    const qint32 total = Rows();
    m_fijas = filas;
    horizontalHeader()->setVisible(filas == 1);
    setRowCount(std::max(0, total - filas));
}

void FlexGrid::Cols(qint32 columnas) {
    if (columnas < 1) fueraDeRango();
    setColumnCount(columnas);
    // Existing columns keep their settings; added ones get alignment 9 and the initial width.
    m_alineaciones.resize(columnas, 9);
    m_anchos.resize(columnas, kAnchoInicial);
    for (int c = 0; c < columnas; ++c) ColWidth(c, m_anchos[c]);
}

qint32 FlexGrid::ColWidth(qint32 columna) const {
    comprobarColumna(columna);
    return m_anchos[columna];
}

void FlexGrid::ColWidth(qint32 columna, qint32 twips) {
    comprobarColumna(columna);
    // Kept in twips, so reading it back returns the value set without rounding to pixels. A width
    // of 0 hides the column.
    m_anchos[columna] = twips;
    setColumnHidden(columna, twips == 0);
    if (twips > 0) setColumnWidth(columna, Twips::aPixeles(twips));
}

qint32 FlexGrid::ColAlignment(qint32 columna) const {
    comprobarColumna(columna);
    return m_alineaciones[columna];
}

void FlexGrid::ColAlignment(qint32 columna, qint32 codigo) {
    comprobarColumna(columna);
    m_alineaciones[columna] = codigo;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* i = item(r, columna)) alinear(i, columna);
}

// Moves the start of the selection and collapses it to that one cell, as Col does; RowSel and
// ColSel move its other end.
void FlexGrid::Row(qint32 fila) {
    comprobarFila(fila);
    m_fila = m_filaSel = fila;
    m_columnaSel = m_columna;
    mostrarSeleccion();
}

void FlexGrid::Col(qint32 columna) {
    comprobarColumna(columna);
    m_columna = m_columnaSel = columna;
    m_filaSel = m_fila;
    mostrarSeleccion();
}

void FlexGrid::RowSel(qint32 fila) {
    comprobarFila(fila);
    m_filaSel = fila;
    mostrarSeleccion();
}

void FlexGrid::ColSel(qint32 columna) {
    comprobarColumna(columna);
    m_columnaSel = columna;
    mostrarSeleccion();
}

qint32 FlexGrid::TopRow() const { return std::max(0, rowAt(0)) + m_fijas; }

void FlexGrid::TopRow(qint32 fila) {
    comprobarFila(fila);
    if (fila < m_fijas) return;
    // The bar counts rows, not pixels, because the grid scrolls by item.
    verticalScrollBar()->setValue(fila - m_fijas);
}

bool FlexGrid::RowIsVisible(qint32 fila) const {
    comprobarFila(fila);
    if (fila < m_fijas) return true;
    const int y = rowViewportPosition(fila - m_fijas);
    // The row's top edge decides: a row cut off at the bottom counts as visible, one cut off at
    // the top does not.
    return y >= 0 && y < viewport()->height();
}

QString FlexGrid::TextMatrix(qint32 fila, qint32 columna) const {
    comprobarFila(fila);
    comprobarColumna(columna);
    const QTableWidgetItem* i = fila < m_fijas ? horizontalHeaderItem(columna) : item(fila - m_fijas, columna);
    return i ? i->text() : QString();
}

void FlexGrid::TextMatrix(qint32 fila, qint32 columna, const QString& texto) {
    comprobarFila(fila);
    comprobarColumna(columna);
    if (fila < m_fijas) return setHorizontalHeaderItem(columna, new QTableWidgetItem(texto));
    conFilas();
    // A new cell is made with its text: set afterwards, the text would tell
    // the grid of a second change.
    if (QTableWidgetItem* i = item(fila - m_fijas, columna)) return i->setText(texto);
    auto* i = new QTableWidgetItem(texto);
    alinear(i, columna);
    setItem(fila - m_fijas, columna, i);
}

// A negative index appends. Tabs separate the cells: texts beyond the last column are dropped, and
// columns without a text stay empty.
void FlexGrid::AddItem(const QString& texto, qint32 indice) {
    const qint32 fila = indice < 0 ? Rows() : indice;
    if (fila < m_fijas || fila > Rows()) fueraDeRango();
    conFilas();
    insertRow(fila - m_fijas);
    const QStringList celdas = texto.split(QLatin1Char('\t'));
    for (int c = 0; c < columnCount() && c < celdas.size(); ++c) celda(fila - m_fijas, c)->setText(celdas[c]);
}

// The rows are hidden, not removed, so Rows still counts them and their texts remain. The next
// AddItem, or a text written outside the fixed row, shows them again through conFilas.
void FlexGrid::SinFilas() {
    m_sinFilas = true;
    for (int r = 0; r < rowCount(); ++r) setRowHidden(r, true);
    mostrarSeleccion();
}

void FlexGrid::conFilas() {
    if (!m_sinFilas) return;
    m_sinFilas = false;
    for (int r = 0; r < rowCount(); ++r) setRowHidden(r, false);
    mostrarSeleccion();
}

void FlexGrid::RemoveItem(qint32 fila) {
    comprobarFila(fila);
    // The last row below the fixed one cannot be removed.
    if (fila < m_fijas || Rows() - m_fijas <= 1) fueraDeRango();
    removeRow(fila - m_fijas);
    // With four rows and the last one selected, removing a row moves the selection from 3 to 2, so
    // it still names an existing row.
    m_fila = std::min(m_fila, Rows() - 1);
    m_filaSel = std::min(m_filaSel, Rows() - 1);
}

// Copies the texts out, sorts them and writes them back into the same cells. The fixed row takes
// no part, rows with equal keys keep their order, and the selection stays at its row number,
// whatever entry lands there.
void FlexGrid::Sort(qint32 columna) {
    comprobarColumna(columna);
    QVector<QStringList> filas;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList textos;
        for (int c = 0; c < columnCount(); ++c) textos << (item(r, c) ? item(r, c)->text() : QString());
        filas << textos;
    }
    std::stable_sort(filas.begin(), filas.end(),
                     [columna](const QStringList& a, const QStringList& b) { return clave(a[columna]) < clave(b[columna]); });
    for (int r = 0; r < filas.size(); ++r)
        for (int c = 0; c < columnCount(); ++c) celda(r, c)->setText(filas[r][c]);
}

void FlexGrid::keyPressEvent(QKeyEvent* evento) {
    QTableWidget::keyPressEvent(evento);
    // Automatic scrolling is off and mostrarSeleccion restores the scroll position, so the cell
    // reached by key is brought into view here, after the base class has moved to it.
    if (currentIndex().isValid()) scrollTo(currentIndex());
}

void FlexGrid::Refresh() { viewport()->update(); }

void FlexGrid::comprobarFila(qint32 fila) const {
    if (fila < 0 || fila >= Rows()) fueraDeRango();
}

void FlexGrid::comprobarColumna(qint32 columna) const {
    if (columna < 0 || columna >= columnCount()) fueraDeRango();
}

// Takes the table's row, without the fixed one. A missing cell is created with its column's
// alignment and handed to the table, which owns it.
QTableWidgetItem* FlexGrid::celda(qint32 filaTabla, qint32 columna) {
    QTableWidgetItem* i = item(filaTabla, columna);
    if (!i) {
        i = new QTableWidgetItem;
        alinear(i, columna);
        setItem(filaTabla, columna, i);
    }
    return i;
}

void FlexGrid::alinear(QTableWidgetItem* i, qint32 columna) const {
    i->setTextAlignment(alineacionQt(m_alineaciones.value(columna, 9)));
}

void FlexGrid::mostrarSeleccion() {
    // Without this flag, setCurrentCell below would reach pulsada, which would collapse the
    // selection and emit SelChange.
    m_propio = true;
    // Moving the selection does not scroll the grid; TopRow does.
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    clearSelection();
    // With one fixed row and a selection from row 3 up to row 1, the table rows are 0 to 2. A
    // selection wholly in the fixed row gives -1 for the end, and nothing is marked.
    const int desde = std::max(std::min(m_fila, m_filaSel), m_fijas) - m_fijas;
    const int hasta = std::max(m_fila, m_filaSel) - m_fijas;
    if (hasta >= 0 && rowCount() > 0 && !m_sinFilas) {
        // NoUpdate moves the current cell without touching the selection, which the next call sets
        // as a range.
        if (m_fila >= m_fijas) setCurrentCell(m_fila - m_fijas, m_columna, QItemSelectionModel::NoUpdate);
        setRangeSelected(QTableWidgetSelectionRange(desde, std::min(m_columna, m_columnaSel), hasta,
                                                    std::max(m_columna, m_columnaSel)),
                         true);
    }
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
    m_propio = false;
}

// Turns the table's row into a grid row and collapses the selection to the cell reached, before
// telling listeners, who can then read the new position.
void FlexGrid::pulsada(int filaTabla, int columna) {
    if (m_propio) return;
    m_fila = m_filaSel = filaTabla + m_fijas;
    m_columna = m_columnaSel = std::max(0, columna);
    emit SelChange();
}

#pragma once

#include <QString>
#include <QTableWidget>
#include <QVector>

// A grid of text cells in the flex grid's model, over QTableWidget: grid rows
// and columns count from 0, and with one fixed row that row is shown as the
// column header, so grid row n is the table's data row n. Widths are in
// twips (0 hides the column); alignments take the nine codes 0-2 left, 3-5
// centred, 6-8 right (top, centre, bottom) and 9 general (left).
//
// The selection is a current cell (`Row`, `Col`) and its far corner
// (`RowSel`, `ColSel`); setting Row or Col collapses the selection onto the
// current cell, as the flex grid does. A user's click moves both and emits
// SelChange.
class FlexGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit FlexGrid(QWidget* parent = nullptr);

    qint32 Rows() const;
    void Rows(qint32 filas);
    // 0 or 1.
    qint32 FixedRows() const { return m_fijas; }
    void FixedRows(qint32 filas);
    qint32 Cols() const { return columnCount(); }
    void Cols(qint32 columnas);
    qint32 ColWidth(qint32 columna) const;
    void ColWidth(qint32 columna, qint32 twips);
    qint32 ColAlignment(qint32 columna) const;
    void ColAlignment(qint32 columna, qint32 codigo);

    qint32 Row() const { return m_fila; }
    void Row(qint32 fila);
    qint32 Col() const { return m_columna; }
    void Col(qint32 columna);
    qint32 RowSel() const { return m_filaSel; }
    void RowSel(qint32 fila);
    qint32 ColSel() const { return m_columnaSel; }
    void ColSel(qint32 columna);
    // The first data row in view.
    qint32 TopRow() const;
    void TopRow(qint32 fila);
    bool RowIsVisible(qint32 fila) const;

    // The cell at Row and Col.
    QString Text() const { return TextMatrix(m_fila, m_columna); }
    void Text(const QString& texto) { TextMatrix(m_fila, m_columna, texto); }
    QString TextMatrix(qint32 fila, qint32 columna) const;
    void TextMatrix(qint32 fila, qint32 columna, const QString& texto);
    // Inserts a row at `indice` (at the end when below 0), its cells taken
    // from the text split at tabs.
    void AddItem(const QString& texto, qint32 indice = -1);
    // A grid with a fixed row keeps at least one data row, so an empty list is
    // one blank row. Marked so, that row stands for no row at all: it is neither
    // shown nor highlighted until a row is added or one of its cells written.
    void SinFilas();
    void RemoveItem(qint32 fila);
    // Sorts the data rows ascending on a column: values that read as numbers
    // compare as numbers and come first, the others as text.
    void Sort(qint32 columna);
    bool WordWrap() const { return wordWrap(); }
    void WordWrap(bool valor) { setWordWrap(valor); }
    void Refresh();
    bool Enabled() const { return isEnabled(); }
    void Enabled(bool valor) { setEnabled(valor); }

signals:
    void SelChange();

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void comprobarFila(qint32 fila) const;
    void comprobarColumna(qint32 columna) const;
    QTableWidgetItem* celda(qint32 filaTabla, qint32 columna);
    void alinear(QTableWidgetItem* item, qint32 columna) const;
    void mostrarSeleccion();
    void pulsada(int filaTabla, int columna);
    void conFilas();

    qint32 m_fijas = 1;
    qint32 m_fila = 1, m_columna = 0, m_filaSel = 1, m_columnaSel = 0;
    QVector<qint32> m_alineaciones;
    QVector<qint32> m_anchos;
    bool m_propio = false;
    bool m_sinFilas = false;
};

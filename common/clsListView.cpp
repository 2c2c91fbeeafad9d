/*
 * Drives a QTreeWidget as a flat table with columns, rows, sorting, selection and saved widths.
 * Conectar comes first, then the columns, then the rows, because a row's values are matched by
 * position to the column definitions in m_columnas. Sort state lives in properties of the list,
 * and rows keep their key and tag in item data, so both go with the widget. Fila,
 * OrdenarPorColumna and the column setters count from 1, the stored sort column and Qt from 0.
 * Much of the work runs in PasosConAviso steps, which turn an error thrown inside into a failed
 * result.
 */
#include "common/clsListView.h"

#include "common/BFG_FINI.h"
#include "common/ControlesFormulario.h"
#include "common/PasosConAviso.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"
#include "platform/vb/strings.h"
#include "platform/win/folders.h"

#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Data roles. On a row they sit in column 0; on the header item they are set per column.
constexpr int kRolKey = Qt::UserRole;
constexpr int kRolTag = Qt::UserRole + 1;
constexpr int kRolSubElementos = Qt::UserRole + 2;
constexpr int kRolAlineacion = Qt::UserRole + 3;
constexpr int kRolIcono = Qt::UserRole + 4;

// Rows order by the texts of the sort column, without regard to case; numbers
// and dates sort as texts.
bool textoMenor(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int columna) {
    return a.text(columna).compare(b.text(columna), Qt::CaseInsensitive) < 0;
}

// Rows compare with textoMenor, so that sortItems and the search in insertarFila agree on the
// order.
class FilaListView : public QTreeWidgetItem {
public:
    bool operator<(const QTreeWidgetItem& otra) const override {
        // A row not yet in a list has no sort column to ask for, so it compares by its first text.
        return textoMenor(*this, otra, treeWidget() ? treeWidget()->sortColumn() : 0);
    }
};

[[noreturn]] void fueraDeIntervalo() { throw vb::Error::standard(vb::err::SubscriptOutOfRange); }

QTreeWidget& lista(const QPointer<QTreeWidget>& control) {
    // QPointer turns null when the widget is destroyed, so a call after that ends in this error
    // instead of using a dead list.
    if (!control) throw vb::Error(91, QStringLiteral("Variable de objeto o de bloque With no establecida"));
    return *control;
}

Qt::Alignment alineacionQt(qint32 codigo) {
    // 0 is left, 1 right and 2 centred; another code also gives left.
    const Qt::Alignment h = codigo == 1 ? Qt::AlignRight : codigo == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}

}  // namespace

clsListView::clsListView() : m_columnas(vb::Collection::create()) {}

// The click handler holds this, and the list may outlive this object, so the connection must be
// cut here.
clsListView::~clsListView() { QObject::disconnect(m_clic); }

// --- sort state, kept on the list -------------------------------------------

bool clsListView::booOrdenado() const { return m_control && m_control->property("Sorted").toBool(); }
qint32 clsListView::lngColumnaOrden() const { return m_control ? m_control->property("SortKey").toInt() : 0; }
qint32 clsListView::lngOrden() const { return m_control ? m_control->property("SortOrder").toInt() : 0; }

// Stores the state and then sorts. The column counts from 0, and a negative one throws before
// anything is stored, so the old state stays whole.
void clsListView::ordenar(bool ordenado, qint32 columna, qint32 orden) {
    QTreeWidget& l = lista(m_control);
    if (columna < 0) throw vb::Error(380, QStringLiteral("El valor de la propiedad no es válido"));
    l.setProperty("Sorted", ordenado);
    l.setProperty("SortKey", columna);
    l.setProperty("SortOrder", orden);
    reordenarFilas();
}

void clsListView::reordenarFilas() {
    if (!booOrdenado()) return;
    m_control->sortItems(lngColumnaOrden(), lngOrden() == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// A row added to a sorted list takes its place at once, after its equals.
void clsListView::insertarFila(QTreeWidgetItem* fila) {
    QTreeWidget& l = lista(m_control);
    int posicion = l.topLevelItemCount();
    if (booOrdenado()) {
        l.header()->setSortIndicator(lngColumnaOrden(), lngOrden() == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
        const bool descendente = lngOrden() == 1;
        int desde = 0, hasta = l.topLevelItemCount();
        // Binary search for the place after the equals; it relies on the rows being in order
        // already. With a, b, b, c and a new b, medio 2 moves desde to 3, then c at 3 sets hasta
        // to 3, so the row goes in at 3.
        while (desde < hasta) {
            const int medio = (desde + hasta) / 2;
            const QTreeWidgetItem* otra = l.topLevelItem(medio);
            const bool antes = descendente ? textoMenor(*otra, *fila, lngColumnaOrden())
                                           : textoMenor(*fila, *otra, lngColumnaOrden());
            if (antes) hasta = medio; else desde = medio + 1;
        }
        posicion = desde;
    }
    l.insertTopLevelItem(posicion, fila);
}

// --- binding ---------------------------------------------------------------

void clsListView::booPermitirOrdenar(bool p_booValor) {
    PasosConAviso::silenciosos()([&] { ordenar(p_booValor, lngColumnaOrden(), lngOrden()); });
}

void clsListView::Conectar(QTreeWidget* p_Control, bool p_booInicializar, bool p_booPermitirOrdenar,
                           bool p_booMultiSelect) {
    PasosConAviso paso(QStringLiteral("Conectar"));
    // Cut before the new list is taken, so that a second Conectar does not leave a handler on the
    // old list or two on the same one.
    QObject::disconnect(m_clic);
    m_control = p_Control;
    paso([&] {
        QTreeWidget& l = lista(m_control);
        if (lngCabeceras() == 0) l.setColumnCount(0);  // the designer's placeholder column
        l.header()->setSortIndicatorShown(false);
        l.header()->setSectionsClickable(true);
        m_clic = QObject::connect(l.header(), &QHeaderView::sectionClicked, &l,
                                  [this](int columna) { ColumnClick(columna); });
    });
    if (p_booInicializar) {
        paso([&] {
            QTreeWidget& l = lista(m_control);
            l.setHeaderHidden(false);
            l.setRootIsDecorated(false);
            l.setItemsExpandable(false);
            l.setSelectionBehavior(QAbstractItemView::SelectRows);
            l.setAllColumnsShowFocus(true);
            // A stretched last section would take the leftover width and override the width set or
            // loaded for it.
            l.header()->setStretchLastSection(false);
            l.setEditTriggers(QAbstractItemView::NoEditTriggers);
            l.setSelectionMode(p_booMultiSelect ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
            ordenar(p_booPermitirOrdenar, lngColumnaOrden(), lngOrden());
        });
    }
    // Set once: a name given earlier stays on a new Conectar. A list named lvwDatos gets
    // lvwDatos.INI in the program folder.
    if (m_ficheroConfiguracion.isEmpty())
        paso([&] { m_ficheroConfiguracion = win::programFolder() + u'/' + lista(m_control).objectName() + ".INI"; });
}

// --- columns -----------------------------------------------------------------

QString clsListView::strNuevaKey() { return QStringLiteral("K_%1").arg(m_contadorKeys++); }

qint32 clsListView::lngCabeceras() const {
    if (!m_control) return 0;
    const QTreeWidgetItem* cabecera = m_control->headerItem();
    qint32 n = cabecera->columnCount();
    // A list fresh from the designer has one column with no key: no header of ours.
    if (n == 1 && !cabecera->data(0, kRolKey).isValid()) n = 0;
    return n;
}

// The key links a header to its definition in m_columnas. Hidden columns have a definition but no
// header, so the two positions can differ.
QString clsListView::strKeyCabecera(qint32 i) const {
    if (i < 1 || i > lngCabeceras()) fueraDeIntervalo();
    return m_control->headerItem()->data(i - 1, kRolKey).toString();
}

qint32 clsListView::lngAlineacionCabecera(qint32 i) const {
    if (i < 1 || i > lngCabeceras()) fueraDeIntervalo();
    return m_control->headerItem()->data(i - 1, kRolAlineacion).toInt();
}

// Adds a definition for a visible or hidden column, but a header just for a visible one. Rows must
// still bring a value for a hidden column, as values are matched to definitions by position.
bool clsListView::booAgregarColumna(const QString& p_strTitulo, qint32 p_lngAncho, qint32 p_lngAlineacion,
                                    bool p_booVisible, qint32 p_lngIcono, const QString& p_strTag) {
    PasosConAviso paso(QStringLiteral("Agregar Columna"));
    const QString clave = strNuevaKey();
    if (p_booVisible) {
        int columna = -1;
        paso([&] {
            QTreeWidget& l = lista(m_control);
            columna = lngCabeceras();
            l.setColumnCount(columna + 1);
            QTreeWidgetItem* cabecera = l.headerItem();
            cabecera->setText(columna, p_strTitulo);
            cabecera->setData(columna, kRolKey, clave);
            cabecera->setData(columna, kRolAlineacion, 0);
        });
        if (!paso.fallo()) {
            paso([&] { m_control->headerItem()->setData(columna, kRolTag, p_strTag); });
            // The first column is kept left whatever is asked, and -1 leaves the left alignment
            // stored above.
            if (p_lngAlineacion != -1) paso([&] { AlineacionColumna(columna + 1, columna == 0 ? 0 : p_lngAlineacion); });
            if (p_lngAncho != -1) paso([&] { m_control->setColumnWidth(columna, p_lngAncho); });
            if (p_lngIcono != 0) paso([&] { m_control->headerItem()->setData(columna, kRolIcono, p_lngIcono); });
        }
    }
    auto definicion = vb::Collection::create();
    definicion->Add(p_strTitulo, QStringLiteral("TITULO"));
    definicion->Add(p_booVisible, QStringLiteral("VISIBLE"));
    definicion->Add(clave, QStringLiteral("KEY"));
    paso([&] { m_columnas->Add(definicion, clave); });
    return !paso.fallo();
}

// Sets the header and the rows already present; rows added later read the stored code through
// lngAlineacionCabecera. The checks come first, so a bad argument changes nothing.
void clsListView::AlineacionColumna(qint32 p_lngColumna, qint32 p_lngAlineacion) {
    PasosConAviso(QStringLiteral("Alineacion Columna"))([&] {
        QTreeWidget& l = lista(m_control);
        if (p_lngColumna < 1 || p_lngColumna > lngCabeceras()) fueraDeIntervalo();
        if (p_lngAlineacion < 0 || p_lngAlineacion > 2)
            throw vb::Error(380, QStringLiteral("El valor de la propiedad no es válido"));
        const int columna = p_lngColumna - 1;
        l.headerItem()->setData(columna, kRolAlineacion, p_lngAlineacion);
        l.headerItem()->setTextAlignment(columna, alineacionQt(p_lngAlineacion));
        for (int i = 0; i < l.topLevelItemCount(); ++i)
            l.topLevelItem(i)->setTextAlignment(columna, alineacionQt(p_lngAlineacion));
    });
}

void clsListView::AnchoColumna(qint32 p_lngColumna, qint32 p_lngAncho) {
    PasosConAviso(QStringLiteral("Ancho Columna"))([&] {
        QTreeWidget& l = lista(m_control);
        if (p_lngColumna < 1 || p_lngColumna > lngCabeceras()) fueraDeIntervalo();
        if (p_lngAncho < 0) throw vb::Error(380, QStringLiteral("El valor de la propiedad no es válido"));
        l.setColumnWidth(p_lngColumna - 1, p_lngAncho);
    });
}

// --- rows --------------------------------------------------------------------

void clsListView::AgregarImagen(const QString& clave, const QIcon& imagen) {
    m_imagenes.append(imagen);
    // Keys are upper-cased here and in imagen, so case does not matter. The image also has its
    // position, with or without a key.
    if (!clave.isEmpty()) m_imagenesPorClave.insert(clave.toUpper(), imagen);
}

// A numeric text is a position from 1, so "2" gives the second image added and a key made of
// digits is not looked up. Other texts are keys. A position or key without an image throws.
QIcon clsListView::imagen(const QString& icono) const {
    double numero = 0;
    if (vb::IsNumeric(QVariant(icono))) {
        numero = vb::Val(icono);
        if (numero < 1 || numero > m_imagenes.size()) throw vb::Error(35600, QStringLiteral("Índice fuera de los límites"));
        return m_imagenes.at(int(numero) - 1);
    }
    const auto it = m_imagenesPorClave.constFind(icono.toUpper());
    if (it == m_imagenesPorClave.cend()) throw vb::Error(35601, QStringLiteral("Elemento no encontrado"));
    return *it;
}

// Walks the values beside the column definitions and builds the row from those that are visible.
// With definitions visible, hidden, visible and values A, B, C, A goes to column 0 and C to column
// 1. A null or empty p_colFila adds no row and returns true.
bool clsListView::booAgregarFila(const vb::CollectionPtr& p_colFila, const QString& p_strkey,
                                 const QString& p_strIcono, bool p_booBold, const QString& p_strTag,
                                 bool p_booDetectarFtoNumerico, qint32 p_lngForeColor) {
    PasosConAviso paso(QStringLiteral("Agregar Fila"));
    QTreeWidgetItem* fila = nullptr;
    int celdas = 0;
    const qsizetype elementos = p_colFila ? p_colFila->Count() : 0;
    for (qsizetype i = 1; i <= elementos; ++i) {
        QString texto;
        bool visible = true;
        paso([&] {
            texto = vb::CStr(p_colFila->Item(i));
            if (texto.isEmpty()) texto = QStringLiteral(" ");
            visible = m_columnas->collection(i)->Item("VISIBLE").toBool();
        });
        if (!visible) continue;
        // Val reads a leading number and IsNumeric tests the whole text: "12 bis" gives 12 but is
        // not numeric, so it stays as it is. A zero also keeps its own text.
        if (p_booDetectarFtoNumerico && vb::Val(texto) != 0 && vb::IsNumeric(QVariant(texto)))
            paso([&] { texto = vb::Format(vb::CDbl(QVariant(texto)), QStringLiteral("##,##0.00")); });
        ++celdas;
        if (celdas == 1) {
            const bool limpio = !paso.fallo();
            paso([&] {
                // Throws without a list, before the row is allocated, since a row with no list
                // would have no owner.
                lista(m_control);
                fila = new FilaListView;
                fila->setText(0, texto);
                fila->setData(0, kRolKey, p_strkey);
                fila->setData(0, kRolSubElementos, 0);
                if (m_control->property("Checkboxes").toBool()) fila->setCheckState(0, Qt::Unchecked);
                fila->setTextAlignment(0, alineacionQt(0));
                if (!p_strIcono.isEmpty()) fila->setIcon(0, imagen(p_strIcono));
            });
            if (fila && limpio && !paso.fallo()) {
                fila->setData(0, kRolTag, p_strTag);
                QFont fuente = fila->font(0);
                fuente.setBold(p_booBold);
                fila->setFont(0, fuente);
                if (p_lngForeColor != -1) fila->setForeground(0, ControlesFormulario::ColorVB(p_lngForeColor));
            }
        } else if (fila && !paso.fallo()) {
            const int columna = celdas - 1;
            paso([&] {
                if (columna >= lngCabeceras()) fueraDeIntervalo();
                fila->setText(columna, texto);
                fila->setTextAlignment(columna, alineacionQt(lngAlineacionCabecera(columna + 1)));
                // Copies bold and colour from column 0 so that they cover the whole row.
                fila->setFont(columna, fila->font(0));
                fila->setForeground(columna, fila->foreground(0));
                fila->setData(0, kRolSubElementos, columna);
            });
        }
    }
    // Inserted last, with its texts in place, because insertarFila compares the text of the sort
    // column. From here the list owns the row.
    if (fila) paso([&] { insertarFila(fila); });
    return !paso.fallo();
}

// Rows count from 1. Out of range gives null, which strKey, strTag and lngSubElementos accept and
// turn into "" or 0.
QTreeWidgetItem* clsListView::Fila(qint32 n) const {
    if (!m_control || n < 1 || n > m_control->topLevelItemCount()) return nullptr;
    return m_control->topLevelItem(n - 1);
}

QString clsListView::strKey(const QTreeWidgetItem* fila) { return fila ? fila->data(0, kRolKey).toString() : QString(); }
QString clsListView::strTag(const QTreeWidgetItem* fila) { return fila ? fila->data(0, kRolTag).toString() : QString(); }
qint32 clsListView::lngSubElementos(const QTreeWidgetItem* fila) {
    return fila ? fila->data(0, kRolSubElementos).toInt() : 0;
}

void clsListView::Clear() {
    if (m_control) m_control->clear();
}

qint32 clsListView::lngElementos() { return m_control ? m_control->topLevelItemCount() : 0; }

// --- sorting -----------------------------------------------------------------

void clsListView::ColumnClick(int ColumnHeader) {
    if (!m_control) return;
    OrdenarPorColumna(m_control->header()->visualIndex(ColumnHeader) + 1, true);
}

void clsListView::OrdenarPorColumna(qint32 p_lngColumna, bool p_booInvertirOrden) {
    PasosConAviso::silenciosos()([&] {
        qint32 columna = lngColumnaOrden();
        qint32 orden = lngOrden();
        // With SortKey 0 and SortOrder 0, asking for column 1 with reversal gives order 1; asking
        // for column 3 next sets SortKey 2 and keeps order 1.
        if (p_lngColumna == columna + 1) {
            if (p_booInvertirOrden) orden = orden == 0 ? 1 : 0;
        } else {
            columna = p_lngColumna - 1;
        }
        ordenar(booOrdenado(), columna, orden);
        // The column and order are stored even with sorting off, but the titles then get no mark.
        if (!booOrdenado()) return;
        const QString marca = orden == 1 ? QStringLiteral(" -") : QStringLiteral(" +");
        for (qint32 i = 1; i <= lngCabeceras(); ++i) {
            // Starts from the title in the definition, so an old mark disappears instead of piling
            // up.
            const QString titulo = m_columnas->collection(strKeyCabecera(i))->Item("TITULO").toString();
            m_control->headerItem()->setText(i - 1, i == p_lngColumna ? titulo + marca : titulo);
        }
    });
}

// --- selection -----------------------------------------------------------------

bool clsListView::booElementosSeleccionados(const vb::CollectionPtr& p_colElementos) {
    PasosConAviso paso(QStringLiteral("Elementos seleccionados"));
    paso([&] {
        QTreeWidget& l = lista(m_control);
        for (int i = 0; i < l.topLevelItemCount(); ++i)
            if (l.topLevelItem(i)->isSelected()) p_colElementos->Add(qint32(i + 1));
    });
    return !paso.fallo();
}

// Row numbers from 1 are added to the caller's collection, which is not emptied first. A row
// without a check box reads as unchecked and is left out.
bool clsListView::booElementosCheckeados(const vb::CollectionPtr& p_colElementos) {
    PasosConAviso paso(QStringLiteral("Elementos booElementosCheckeados"));
    paso([&] {
        QTreeWidget& l = lista(m_control);
        for (int i = 0; i < l.topLevelItemCount(); ++i)
            if (l.topLevelItem(i)->checkState(0) == Qt::Checked) p_colElementos->Add(qint32(i + 1));
    });
    return !paso.fallo();
}

void clsListView::SeleccionarTodos() {
    PasosConAviso(QStringLiteral("Seleccionar Todos"))([&] {
        QTreeWidget& l = lista(m_control);
        // Every row at once, as one range: a row selected one after another
        // is merged into the selection so far, so that a long list took time
        // that grew with the square of its rows (minutes for 20,000).
        const int filas = l.topLevelItemCount();
        if (filas == 0) return;
        const QModelIndex primera = l.model()->index(0, 0);
        const QModelIndex ultima = l.model()->index(filas - 1, 0);
        l.selectionModel()->select(QItemSelection(primera, ultima),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    });
}

void clsListView::SeleccionarFila(qint32 p_lngFila) {
    QTreeWidgetItem* fila = Fila(p_lngFila);
    if (!fila) return;
    // A single-selection list keeps one selected row, as its user would.
    const auto modo = m_control->selectionMode() == QAbstractItemView::SingleSelection
                          ? QItemSelectionModel::ClearAndSelect
                          : QItemSelectionModel::Select;
    // Current row and selection change in one call; in a list with multiple selection the rows
    // selected before stay so.
    m_control->setCurrentItem(fila, 0, modo | QItemSelectionModel::Rows);
    m_control->scrollToItem(fila);
}

// Selects the first row whose key matches without regard to case. An empty key matches no row,
// even one with an empty key; then, as with a key not found, row 1 is selected if
// p_booSeleccionarSiempreAlgo asks for it.
void clsListView::SeleccionarFilaPorKey(const QString& p_strkey, bool p_booSeleccionarSiempreAlgo) {
    const QString clave = vb::UCase(vb::Trim(p_strkey));
    bool seleccionada = false;
    if (!clave.isEmpty()) {
        for (qint32 i = 1; i <= lngElementos() && !seleccionada; ++i) {
            if (strKey(Fila(i)).compare(clave, Qt::CaseInsensitive) != 0) continue;
            SeleccionarFila(i);
            seleccionada = true;
        }
    }
    if (!seleccionada && p_booSeleccionarSiempreAlgo && lngElementos() > 0) SeleccionarFila(1);
}

// The row that holds the list's selection: the current row when selected, else
// the first selected one.
QTreeWidgetItem* clsListView::filaSeleccionada() const {
    if (!m_control) return nullptr;
    QTreeWidgetItem* actual = m_control->currentItem();
    if (actual && actual->isSelected()) return actual;
    for (int i = 0; i < m_control->topLevelItemCount(); ++i)
        if (m_control->topLevelItem(i)->isSelected()) return m_control->topLevelItem(i);
    return nullptr;
}

QString clsListView::strKeyElementoSeleccionado() { return strKey(filaSeleccionada()); }

// Lowest selected row number, or 0. With several rows selected it may differ from
// filaSeleccionada, which prefers the current row.
qint32 clsListView::lngElementoSeleccionado() {
    auto seleccionados = vb::Collection::create();
    PasosConAviso::silenciosos()([&] {
        QTreeWidget& l = lista(m_control);
        for (int i = 0; i < l.topLevelItemCount(); ++i)
            if (l.topLevelItem(i)->isSelected()) seleccionados->Add(qint32(i + 1));
    });
    return seleccionados->isEmpty() ? 0 : seleccionados->Item(1).toInt();
}

// Row to select after the selected one is deleted, numbered as before the deletion: of 5 rows, 3
// selected gives 4 and 5 selected gives 4. With no selection or fewer than two rows it is 0.
qint32 clsListView::lngSigSel_AlBorrar() {
    QTreeWidgetItem* seleccionada = filaSeleccionada();
    const qint32 n = lngElementos();
    if (n < 2 || !seleccionada) return 0;
    const qint32 s = m_control->indexOfTopLevelItem(seleccionada) + 1;
    return s < n ? s + 1 : s - 1;
}

// The key still finds the row after the deletion, when row numbers have shifted.
QString clsListView::strSigKey_AlBorrar() {
    const qint32 siguiente = lngSigSel_AlBorrar();
    return siguiente >= 1 && siguiente <= lngElementos() ? strKey(Fila(siguiente)) : QString();
}

// --- settings file -----------------------------------------------------------

QString clsListView::strSeccionConfiguracion() const {
    // With m_nombre "Altas" the section is "Altas - Configuracion". Lists that share a file need
    // different names, or they overwrite each other's values.
    return (m_nombre.isEmpty() ? QString() : m_nombre + QStringLiteral(" - ")) + QStringLiteral("Configuracion");
}

QString clsListView::strSeccionColumna(qint32 i) const {
    return (m_nombre.isEmpty() ? QString() : m_nombre + QStringLiteral(" - ")) + QStringLiteral("Columna") +
           QString::number(i);
}

void clsListView::GuardarConfiguracion() {
    QString fichero;
    GuardarConfiguracion(fichero);
}

void clsListView::GuardarConfiguracion(QString& p_strFichero) {
    if (p_strFichero.isEmpty()) p_strFichero = m_ficheroConfiguracion;
    const QString& f = p_strFichero;
    // The values are gathered step by step (a step that fails leaves only its
    // own out) and written to the file together, once.
    QList<win::profile::Entry> valores;
    PasosConAviso paso = PasosConAviso::silenciosos();
    paso([&] {
        const QString general = strSeccionConfiguracion();
        // Gathered apart and added as a whole, so a failure midway puts none of them in the file.
        QList<win::profile::Entry> generales;
        generales.append({general, QStringLiteral("Sorted"), booOrdenado() ? QStringLiteral("S") : QStringLiteral("N")});
        if (booOrdenado()) {
            generales.append({general, QStringLiteral("SortKey"), QString::number(lngColumnaOrden())});
            generales.append({general, QStringLiteral("SortOrder"), QString::number(lngOrden())});
        }
        generales.append({general, QStringLiteral("Columnas"), QString::number(lngCabeceras())});
        valores.append(generales);
    });
    for (qint32 i = 1; i <= lngCabeceras(); ++i)
        paso([&] {
            const float ancho = float(m_control->columnWidth(i - 1));
            valores.append({strSeccionColumna(i), QStringLiteral("Ancho"), vb::CStr(double(ancho))});
        });
    paso([&] { BFG_FINI::EscribirValoresINI(f, valores); });
}

void clsListView::CargarConfiguracion() {
    QString fichero;
    CargarConfiguracion(fichero);
}

// Call it after the columns are added, since widths are read just for the headers that exist.
void clsListView::CargarConfiguracion(QString& p_strFichero) {
    if (p_strFichero.isEmpty()) p_strFichero = m_ficheroConfiguracion;
    const QString& f = p_strFichero;
    PasosConAviso paso = PasosConAviso::silenciosos();
    const QFileInfo info(f);
    if (info.exists() && info.size() > 0) {
        for (qint32 i = 1; i <= lngCabeceras(); ++i)
            paso([&] {
                const double ancho = vb::Val(BFG_FINI::strLeerValorINI(f, strSeccionColumna(i), "Ancho", "0"));
                // A width that is missing, zero or negative leaves the column as it is.
                if (ancho > 0) m_control->setColumnWidth(i - 1, vb::CLng(ancho));
            });
    }
    const QString general = strSeccionConfiguracion();
    // Without "S" the present sort state stays; sorting is not switched off.
    if (vb::UCase(vb::Trim(BFG_FINI::strLeerValorINI(f, general, QStringLiteral("Sorted"), "N"))) != u"S") return;
    paso([&] {
        qint32 orden = lngOrden();
        const QString textoOrden = BFG_FINI::strLeerValorINI(f, general, QStringLiteral("SortOrder"), QString());
        // A step of its own: an order that cannot be converted, such as an empty text, keeps the
        // present one without ending the outer step.
        PasosConAviso::silenciosos()([&] {
            const qint32 leido = vb::CLng(QVariant(textoOrden));
            if (leido == 0 || leido == 1) orden = leido;
        });
        // Sorting must be on first, because OrdenarPorColumna keeps the flag and marks the titles
        // just when it is set.
        ordenar(true, lngColumnaOrden(), orden);
        const double columna = vb::Val(BFG_FINI::strLeerValorINI(f, general, QStringLiteral("SortKey"), QString()));
        // SortKey counts from 0 and the parameter from 1: a stored 2 gives column 3, a missing one
        // column 1. The false keeps the order just read.
        OrdenarPorColumna(vb::CLng(columna + 1), false);
    });
}

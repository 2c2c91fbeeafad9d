/*
 * Lets the user build a sort order by moving field labels between a list of available fields and a
 * list of chosen ones, by arrows or by dragging. The owner sets the language, definition, sortable
 * labels and present order, then calls Cargar once, which fills both lists and m_camposBD, the
 * table from label to database field. Labels identify the fields throughout the dialog, in drags
 * as well as in lookups. The rows of the chosen list, from top to bottom, are the sort keys, and
 * each carries a direction mark. Accepting rebuilds m_orden from those rows; until then only the
 * widgets change.
 */
#include "main/list/frmListaOrdenar.h"

#include "common/Twips.h"
#include "main/list/TextosLista.h"
#include "main/list/basLista.h"
#include "main/list/clsControlLista.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/taborder.h"
#include "platform/vb/error.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Item data role for the direction: 1 ascending, 2 descending, 0 none. The icon shows the same
// thing but cannot be read back.
constexpr int kRolMarca = Qt::UserRole + 10;

// A list whose items are dragged as their label in plain text and which
// hands each drop of text to its dialog.
class ListaArrastre : public QTreeWidget {
public:
    // The second argument is the row under the pointer, null when the drop lands on empty space.
    std::function<void(const QString&, QTreeWidgetItem*)> alSoltar;
    std::function<void()> alPulsarDerecho;

    explicit ListaArrastre(QWidget* parent) : QTreeWidget(parent) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setRootIsDecorated(false);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Plain);
    }

protected:
    // Plain text in both lists lets a label go from one to the other. Text from elsewhere is
    // accepted as well, so the dialog's handlers look the label up and ignore one they do not
    // know.
    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        auto* datos = new QMimeData;
        // Only the first of the dragged items travels, so a drag moves one field even when several
        // are selected.
        if (!items.isEmpty()) datos->setText(items.first()->text(0));
        return datos;
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (e->mimeData()->hasText()) e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (e->mimeData()->hasText()) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        if (!e->mimeData()->hasText()) return;
        // After a drag that ends as a move, Qt removes the selected rows from the source list. The
        // handler already moves the item itself, so the drop is reported as a copy. The base class
        // is not called, or it would handle the drop as well.
        e->setDropAction(Qt::CopyAction);
        e->accept();
        if (alSoltar) alSoltar(e->mimeData()->text(), itemAt(e->position().toPoint()));
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The base class goes first so that the row under the pointer is selected before the
        // handler acts on the selection.
        QTreeWidget::mousePressEvent(e);
        if (e->button() == Qt::RightButton && alPulsarDerecho) alPulsarDerecho();
    }
};

// Draws the direction mark in a 16 by 16 box. The two arrows mirror each other about 7.5: upwards
// the tip is at 3 and the base at 9, downwards they are at 12 and 6, with the stem on the far side
// of the base.
QIcon flecha(bool arriba) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(60, 60, 60));
    g.setBrush(Qt::white);
    g.drawRect(1, 1, 13, 13);
    g.setBrush(QColor(0, 90, 180));
    QPolygonF t;
    if (arriba) t << QPointF(8, 3) << QPointF(12, 9) << QPointF(4, 9);
    else t << QPointF(8, 12) << QPointF(12, 6) << QPointF(4, 6);
    g.drawPolygon(t);
    g.fillRect(arriba ? QRectF(7, 9, 2, 3) : QRectF(7, 3, 2, 3), QColor(0, 90, 180));
    return QIcon(p);
}

QIcon chevrones(bool derecha, bool doble) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0, 60, 140), 2));
    // Each chevron is 4 wide. The pair covers 4 to 8 and 9 to 13, the single one 6.5 to 10.5, so
    // both are centred on 8.5.
    const QList<qreal> xs = doble ? QList<qreal>{4, 9} : QList<qreal>{6.5};
    for (qreal x : xs) {
        if (derecha) g.drawPolyline(QPolygonF() << QPointF(x, 4) << QPointF(x + 4, 8) << QPointF(x, 12));
        else g.drawPolyline(QPolygonF() << QPointF(x + 4, 4) << QPointF(x, 8) << QPointF(x + 4, 12));
    }
    return QIcon(p);
}

QString lugarAccion() { return QStringLiteral("Acción"); }

}  // namespace

frmListaOrdenar::frmListaOrdenar(QWidget* parent)
    : QDialog(parent), m_orden(vb::Collection::create()), m_camposOrdenables(vb::Collection::create()),
      m_camposBD(vb::Collection::create()) {
    setObjectName(QStringLiteral("frmListaOrdenar"));
    setFixedSize(Twips::aPixeles(10800, 4300));
    auto* fra = new QFrame(this);
    fra->setObjectName(QStringLiteral("fra"));
    fra->setGeometry(QRect(Twips::aPixelesPunto(60, 60), Twips::aPixeles(9120, 4180)));
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(fra);
        l->setObjectName(QStringLiteral("lblOrdenar"));
        l->setProperty("Index", i);
        l->setGeometry(QRect(Twips::aPixelesPunto(i == 0 ? 60 : 4920, 30), Twips::aPixeles(4140, 420)));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    }
    auto* campos = new ListaArrastre(fra);
    auto* elegidos = new ListaArrastre(fra);
    m_campos = campos;
    m_elegidos = elegidos;
    m_campos->setObjectName(QStringLiteral("lvCampos"));
    m_elegidos->setObjectName(QStringLiteral("lvOrden"));
    m_campos->setGeometry(QRect(Twips::aPixelesPunto(60, 480), Twips::aPixeles(4140, 3600)));
    m_elegidos->setGeometry(QRect(Twips::aPixelesPunto(4920, 480), Twips::aPixeles(4140, 3600)));
    // The drop position is ignored here because this list sorts itself.
    campos->alSoltar = [this](const QString& t, QTreeWidgetItem*) { lvCampos_Soltar(t); };
    elegidos->alSoltar = [this](const QString& t, QTreeWidgetItem* d) { lvOrden_Soltar(t, d); };
    elegidos->alPulsarDerecho = [this] { lvOrden_BotonDerecho(); };
    // Pressing in one list clears the selection of the other, so at most one side shows fields
    // waiting to be moved.
    connect(m_campos, &QTreeWidget::itemPressed, this, [this] {
        if (booHaySeleccion(m_elegidos)) EliminarSeleccion(m_elegidos);
    });
    connect(m_elegidos, &QTreeWidget::itemPressed, this, [this] {
        if (booHaySeleccion(m_campos)) EliminarSeleccion(m_campos);
    });
    connect(m_elegidos, &QTreeWidget::itemDoubleClicked, this, [this] { lvOrden_DblClick(); });
    connect(m_campos->header(), &QHeaderView::sectionClicked, this, [this] { lvCampos_ColumnClick(); });

    // Tab walks the window as it stands: the available list, the four
    // arrows, the chosen list, then accept and cancel.
    QList<QWidget*> orden{m_campos};
    // The order follows the Index that cmdOrden_Click switches on: 0 moves everything to the
    // chosen list, 1 the selection, 2 takes the selection back, 3 everything.
    const QIcon dibujos[] = {chevrones(true, true), chevrones(true, false), chevrones(false, false), chevrones(false, true)};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(fra);
        b->setObjectName(QStringLiteral("cmdOrden"));
        b->setProperty("Index", i);
        b->setIcon(dibujos[i]);
        // The arrows stand in the gap between the lists: the left one ends at 60 + 4140 = 4200,
        // the arrows cover 4350 to 4770, and the right one starts at 4920, which leaves 150 on
        // either side.
        b->setGeometry(QRect(Twips::aPixelesPunto(4350, 1000 + i * 480), Twips::aPixeles(420, 360)));
        connect(b, &QToolButton::clicked, this, [this, i] { cmdOrden_Click(i); });
        orden << b;
    }
    orden << m_elegidos;
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("cmdOrdenar"));
        b->setProperty("Index", i);
        b->setGeometry(QRect(Twips::aPixelesPunto(9300, 120 + i * 480), Twips::aPixeles(1380, 375)));
        connect(b, &QPushButton::clicked, this, [this, i] { cmdOrdenar_Click(i); });
        orden << b;
    }
    ui::setTabOrder(orden);
}

QString frmListaOrdenar::strTexto(int id) const { return TextosLista::strTexto(id + m_idioma); }

// Fills the window from what the setters left. Each entry is handled in a guarded step of its own,
// so that a bad one costs only itself. It adds to the lists and to m_camposBD without emptying
// them, so it is to be called once.
void frmListaOrdenar::Cargar() {
    const QString titulo = QStringLiteral("Carga de Pantalla");
    auto paso = [&](auto&& f) { ui::trapErrorsVoid(titulo, f); };
    paso([&] {
        setWindowTitle(strTexto(110));
        const auto botones = findChildren<QPushButton*>(QStringLiteral("cmdOrdenar"));
        for (QPushButton* b : botones) b->setText(strTexto(b->property("Index").toInt() == 0 ? 108 : 109));
        for (QLabel* l : findChildren<QLabel*>(QStringLiteral("lblOrdenar")))
            l->setText(strTexto(l->property("Index").toInt() == 0 ? 111 : 112));
        for (QTreeWidget* l : {m_campos, m_elegidos}) {
            l->setColumnCount(1);
            l->setHeaderLabels({strTexto(113)});
            l->setColumnWidth(0, Twips::aPixeles(4080));
        }
        // Only the available list is sorted, and labels added later fall into place. The chosen
        // list must stay unsorted, as its row order is the priority of the keys.
        m_campos->setSortingEnabled(true);
        m_campos->sortItems(0, Qt::AscendingOrder);
    });
    if (m_definicion) {
        for (const QVariant& v : *m_definicion) {
            paso([&] {
                const clsControlLista& c = *v.value<clsControlListaPtr>();
                if (!booCampoOrdenable(c.strEtiqueta())) return;
                // With an order already set, the fields wait until the chosen ones are known; the
                // last loop then adds the rest.
                if (!m_ordenEstablecido && !c.strEtiqueta().isEmpty()) AgregarDisponible(c.strEtiqueta());
                auto entrada = vb::Collection::create();
                entrada->Add(c.strEtiqueta(), QStringLiteral("DESCRIPCION"));
                entrada->Add(c.strOrigenDato(), QStringLiteral("CAMPO_BD"));
                m_camposBD->Add(entrada, c.strEtiqueta());
            });
        }
    }
    if (!m_ordenEstablecido) return;
    for (const QVariant& v : *m_orden) {
        paso([&] {
            const vb::CollectionPtr item = v.value<vb::CollectionPtr>();
            const QString campo = item->Item(1).toString();
            const QString tipo = item->Item(2).toString();
            for (const QVariant& e : *m_camposBD) {
                const vb::CollectionPtr entrada = e.value<vb::CollectionPtr>();
                // The comparison is exact, case included. An order entry whose field is not in
                // m_camposBD, such as one for a hidden column, gets no row, and so it is gone from
                // the order once the dialog is accepted.
                if (entrada->Item("CAMPO_BD").toString() != campo) continue;
                const QString etiqueta = entrada->Item("DESCRIPCION").toString();
                // A direction other than these two words gets mark 0: the row shows no icon, and
                // accepting it saves ASC.
                if (!etiqueta.isEmpty()) AgregarElegido(etiqueta, tipo == u"ASC" ? 1 : tipo == u"DESC" ? 2 : 0);
                // Leaves only this entry's step; the loop goes on with the next one.
                return;
            }
        });
    }
    for (const QVariant& e : *m_camposBD) {
        paso([&] {
            const QString etiqueta = e.value<vb::CollectionPtr>()->Item("DESCRIPCION").toString();
            if (!etiqueta.isEmpty() && !Buscar(m_elegidos, etiqueta)) AgregarDisponible(etiqueta);
        });
    }
}

// --- lists -------------------------------------------------------------------------------

bool frmListaOrdenar::booCampoOrdenable(const QString& etiqueta) const {
    // The false is the answer if the search itself fails, so a field that cannot be checked is not
    // offered.
    return ui::trapErrors(QStringLiteral("Campo Ordenable"), false, [&] {
        if (!m_camposOrdenables) return false;
        for (const QVariant& v : *m_camposOrdenables)
            if (v.toString() == etiqueta) return true;
        return false;
    });
}

bool frmListaOrdenar::booHaySeleccion(const QTreeWidget* lista) { return !lista->selectedItems().isEmpty(); }

void frmListaOrdenar::EliminarSeleccion(QTreeWidget* lista) { lista->clearSelection(); }

// Compares the whole label, case included, and returns the first match or null. Two fields with
// the same label could not be told apart here.
QTreeWidgetItem* frmListaOrdenar::Buscar(const QTreeWidget* lista, const QString& texto) {
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(0) == texto) return lista->topLevelItem(i);
    return nullptr;
}

// A field's name is its tip as well: a name longer than the list is wide (a
// long Basque one) is cut short with an ellipsis, and the tip shows it whole.
QTreeWidgetItem* frmListaOrdenar::NuevoCampo(QTreeWidget* lista, const QString& etiqueta) {
    // Giving the list as parent inserts the row and makes the list its owner; deleting the item
    // later takes the row out again.
    auto* item = new QTreeWidgetItem(lista, {etiqueta});
    item->setToolTip(0, etiqueta);
    return item;
}

void frmListaOrdenar::AgregarDisponible(const QString& etiqueta) { NuevoCampo(m_campos, etiqueta); }

void frmListaOrdenar::AgregarElegido(const QString& etiqueta, int marca) {
    Marcar(NuevoCampo(m_elegidos, etiqueta), marca);
}

// Sets the stored mark and the icon together, so what the user sees and what is saved agree. Marks
// other than 1 and 2 clear the icon.
void frmListaOrdenar::Marcar(QTreeWidgetItem* item, int marca) {
    item->setData(0, kRolMarca, marca);
    item->setIcon(0, marca == 1 ? flecha(true) : marca == 2 ? flecha(false) : QIcon());
}

int frmListaOrdenar::Marca(const QTreeWidgetItem* item) { return item->data(0, kRolMarca).toInt(); }

// Positions count from 1. The rows are copied, moved and built anew, so item pointers taken
// earlier are invalid afterwards and the selection is lost. With A, B, C, D, moving 1 to 3 gives
// B, C, A, D, and moving 4 to 2 gives A, D, B, C.
void frmListaOrdenar::ReordenarLista(int origen, int destino, QTreeWidget* lista) {
    ui::trapErrorsVoid(QStringLiteral("Reordenar Lista"), [&] {
        QList<QPair<QString, int>> items;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            items.append({lista->topLevelItem(i)->text(0), Marca(lista->topLevelItem(i))});
        // A row that is not in the list arrives as 0, its index of -1 plus 1, and is refused here
        // before the move.
        if (origen < 1 || destino < 1 || origen > items.size() || destino > items.size())
            throw vb::Error::standard(vb::err::SubscriptOutOfRange);
        items.move(origen - 1, destino - 1);
        lista->clear();
        for (const auto& [texto, marca] : items) Marcar(NuevoCampo(lista, texto), marca);
    });
}

void frmListaOrdenar::ElegirDireccion() {
    // The result is the position in this list, where the middle entry takes up 1; that is why the
    // second direction is 2.
    const std::optional<int> elegido = ui::popupMenu({strTexto(114), QString(), strTexto(115)});
    if (elegido == 0) m_ascDesc = 1;
    else if (elegido == 2) m_ascDesc = 2;
}

QStringList frmListaOrdenar::Disponibles() const {
    QStringList out;
    for (int i = 0; i < m_campos->topLevelItemCount(); ++i) out << m_campos->topLevelItem(i)->text(0);
    return out;
}

// The chosen labels from top to bottom with their direction as a suffix: Fecha marked 2 becomes
// "Fecha-", and a row without a mark has no suffix.
QStringList frmListaOrdenar::Elegidos() const {
    QStringList out;
    for (int i = 0; i < m_elegidos->topLevelItemCount(); ++i) {
        const int m = Marca(m_elegidos->topLevelItem(i));
        out << m_elegidos->topLevelItem(i)->text(0) + (m == 1 ? "+" : m == 2 ? "-" : "");
    }
    return out;
}

// --- actions -----------------------------------------------------------------------------

void frmListaOrdenar::cmdOrden_Click(int Index) {
    basLista::booPasoSilencioso([&] {
        switch (Index) {
        case 0:
        case 1: {
            // Checked before the direction menu, so the user is not asked about a move that has
            // nothing to move.
            if (m_campos->topLevelItemCount() == 0 || (Index == 1 && !booHaySeleccion(m_campos))) break;
            ElegirDireccion();
            if (m_ascDesc == 0) break;
            // The index advances only past rows that stay, because deleting one brings the next
            // into its place. With A, B, C and both A and C selected: A goes at 0, B is passed at
            // 0, C goes at 1, and the loop ends with one row left.
            for (int i = 0; i < m_campos->topLevelItemCount();) {
                QTreeWidgetItem* item = m_campos->topLevelItem(i);
                if (Index == 0 || item->isSelected()) {
                    // The label is copied into the new row before the old item is deleted. Rows
                    // are appended in the order shown, so that also becomes their order as sort
                    // keys.
                    AgregarElegido(item->text(0), m_ascDesc);
                    delete item;
                } else {
                    ++i;
                }
            }
            break;
        }
        case 2:
        case 3: {
            if (m_elegidos->topLevelItemCount() == 0 || (Index == 2 && !booHaySeleccion(m_elegidos))) break;
            for (int i = 0; i < m_elegidos->topLevelItemCount();) {
                QTreeWidgetItem* item = m_elegidos->topLevelItem(i);
                if (Index == 3 || item->isSelected()) {
                    // Only the label goes back; the direction is dropped and must be chosen again
                    // if the field returns.
                    AgregarDisponible(item->text(0));
                    delete item;
                } else {
                    ++i;
                }
            }
            break;
        }
        default: break;
        }
    });
    EliminarSeleccion(m_campos);
    EliminarSeleccion(m_elegidos);
}

void frmListaOrdenar::cmdOrdenar_Click(int Index) {
    // Cleared first, so that cancelling or a failure below leaves it false for the owner, which
    // saves and reloads only when it is true.
    m_aceptar = false;
    if (Index != 0) {
        reject();
        return;
    }
    bool fallo = false;
    ui::trapErrorsVoid(lugarAccion(), [&] {
        // The entries loaded from the earlier order have to go before the chosen rows are added,
        // or they would stay ahead of them as the leading keys.
        if (m_ordenEstablecido) m_orden->Clear();
    });
    for (int i = 0; i < m_elegidos->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_elegidos->topLevelItem(i);
        for (const QVariant& e : *m_camposBD) {
            const vb::CollectionPtr entrada = e.value<vb::CollectionPtr>();
            // Turns the row's label back into its database field, the reverse of what Cargar did.
            if (entrada->Item("DESCRIPCION").toString() != item->text(0)) continue;
            // An entry without a mark (a direction word the order did not know) is ascending.
            const QString tipo = Marca(item) == 2 ? QStringLiteral("DESC") : QStringLiteral("ASC");
            if (!clsControlLista().booEstablecerOrden(entrada->Item("CAMPO_BD").toString(), m_orden, tipo)) fallo = true;
        }
    }
    // The window stays open when an entry could not be added. An empty chosen list does not count
    // as a failure: after an established order it is accepted as an empty one, which the list
    // saves as a count of 0.
    if (fallo) return;
    m_aceptar = true;
    accept();
}

// Turns round the direction of the selected rows. A row with mark 0 has nothing to reverse and
// keeps it.
void frmListaOrdenar::lvOrden_DblClick() {
    for (QTreeWidgetItem* item : m_elegidos->selectedItems()) {
        if (Marca(item) == 1) Marcar(item, 2);
        else if (Marca(item) == 2) Marcar(item, 1);
    }
}

// Gives one direction from the menu to the whole selection, rows without a mark included.
void frmListaOrdenar::lvOrden_BotonDerecho() {
    if (!booHaySeleccion(m_elegidos)) return;
    ElegirDireccion();
    if (m_ascDesc == 1 || m_ascDesc == 2)
        for (QTreeWidgetItem* item : m_elegidos->selectedItems()) Marcar(item, m_ascDesc);
}

void frmListaOrdenar::lvCampos_ColumnClick() {
    const bool ascendente = m_campos->header()->sortIndicatorOrder() == Qt::AscendingOrder;
    m_campos->sortItems(0, ascendente ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Takes a field back from the chosen list. A label dragged within the available list, or foreign
// text, is not found among the chosen ones and is ignored.
void frmListaOrdenar::lvCampos_Soltar(const QString& texto) {
    QTreeWidgetItem* elegido = Buscar(m_elegidos, texto);
    if (!elegido) return;
    AgregarDisponible(texto);
    delete elegido;
}

// A label already chosen is moved to the place of the row it is dropped on: with A, B, C, dropping
// A on C gives B, C, A, and dropping it on empty space does nothing.
void frmListaOrdenar::lvOrden_Soltar(const QString& texto, QTreeWidgetItem* destino) {
    if (QTreeWidgetItem* elegido = Buscar(m_elegidos, texto)) {
        if (!destino) return;
        ReordenarLista(m_elegidos->indexOfTopLevelItem(elegido) + 1, m_elegidos->indexOfTopLevelItem(destino) + 1,
                       m_elegidos);
        return;
    }
    QTreeWidgetItem* disponible = Buscar(m_campos, texto);
    if (!disponible) return;
    // A field coming from the available list goes to the end, wherever it was dropped, and is
    // ascending without asking.
    AgregarElegido(texto, 1);
    delete disponible;
}

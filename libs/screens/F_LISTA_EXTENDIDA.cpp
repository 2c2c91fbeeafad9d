/*
 * Adds a description panel to the pick list by passing its own measurements to the base
 * constructor and overriding the hooks that Cargar and the selection handlers call. The label
 * follows the selected row, and an event filter supplies the label's click and the grid's key
 * releases.
 */
#include "libs/screens/F_LISTA_EXTENDIDA.h"

#include "common/Twips.h"
#include "libs/screens/FlexGrid.h"
#include "platform/ui/dialogs.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>

namespace {

QRect twips(int x, int y, int ancho, int alto) { return QRect(Twips::aPixelesPunto(x, y), Twips::aPixeles(ancho, alto)); }

}  // namespace

F_LISTA::Diseno F_LISTA_EXTENDIDA::disenoExtendido() {
    // "Aceptar" ends short of "Cancelar" rather than under its edge.
    return {Twips::aPixeles(12375, 5580), twips(0, 1110, 12405, 3765),  twips(60, 4980, 2580, 240),
            twips(60, 5220, 2580, 240),   twips(9720, 4950, 1305, 555), twips(11070, 4950, 1245, 555),
            "Arial",                      8.25};
}

F_LISTA_EXTENDIDA::F_LISTA_EXTENDIDA(QWidget* parent)
    : F_LISTA(disenoExtendido(), parent),
      m_fraDescripcion(new QGroupBox(this)),
      m_lblDescripcion(new QLabel(m_fraDescripcion)) {
    setObjectName(QStringLiteral("F_LISTA_EXTENDIDA"));
    m_fraDescripcion->setObjectName(QStringLiteral("fraDescripcion"));
    // Starting 60 twips above the window's top edge, the frame ends at 1065, 45 above the grid.
    m_fraDescripcion->setGeometry(twips(0, -60, 12375, 1125));
    m_lblDescripcion->setObjectName(QStringLiteral("lblDescripcion"));
    m_lblDescripcion->setGeometry(twips(120, 210, 12135, 825));
    m_lblDescripcion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblDescripcion->setWordWrap(true);
    QFont fuente = m_lblDescripcion->font();
    fuente.setFamily(QStringLiteral("Arial"));
    fuente.setPointSizeF(8.25);
    m_lblDescripcion->setFont(fuente);
    m_lblDescripcion->setCursor(Qt::PointingHandCursor);
    m_lblDescripcion->installEventFilter(this);
    grdLista()->installEventFilter(this);
}

// The label is emptied first, so it stays blank when the selected row is outside the grid.
void F_LISTA_EXTENDIDA::RefrescarDescripcion() {
    m_lblDescripcion->clear();
    FlexGrid* grid = grdLista();
    if (grid->RowSel() >= 0 && grid->RowSel() < grid->Rows()) m_lblDescripcion->setText(grid->TextMatrix(grid->RowSel(), 1));
}

void F_LISTA_EXTENDIDA::MostrarDescripcion() {
    ui::msgBox(m_lblDescripcion->text(), ui::Icon::Information, ui::Buttons::OK, QString());
}

// The base version must run too: it prepares the manager and registers the grid, options and
// buttons.
void F_LISTA_EXTENDIDA::RegistrarControles() {
    F_LISTA::RegistrarControles();
    m_manejador.AsignarControlAdaptable(m_fraDescripcion, true, false, false, false, 1, 1);
    m_manejador.AsignarControlAdaptable(m_lblDescripcion, true, false, false, false, 1, 1);
}

// QLabel has no click signal, so the button's release serves as one. A key's release comes after
// the grid has handled the press, when the selected row is already the new one. Neither event is
// consumed here.
bool F_LISTA_EXTENDIDA::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == m_lblDescripcion && evento->type() == QEvent::MouseButtonRelease) MostrarDescripcion();
    if (objeto == grdLista() && evento->type() == QEvent::KeyRelease) RefrescarDescripcion();
    return F_LISTA::eventFilter(objeto, evento);
}

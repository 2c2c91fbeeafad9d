// The control's children, their places and the stored properties.
#include "main/list/ctrlLista.h"

#include "common/ControlesFormulario.h"
#include "common/Twips.h"
#include "main/list/ImagenesLista.h"
#include "main/list/TextosLista.h"
#include "main/list/basLista.h"
#include "main/list/clsBolsaPropiedades.h"
#include "platform/dao/database.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

namespace {

constexpr qint64 kColorFondoDiseno = 0x00E0E0E0;
// The high bit is set in this value and the next, so each is above 2147483647 and would not fit a
// qint32. Colours are therefore carried as qint64 through ForeColor, BackColor and the property
// bag.
constexpr qint64 kForeColorDefecto = 0x80000008;
constexpr qint64 kBackColorDefecto = 0x8000000F;
constexpr qint32 kAnchoDiseno = 5610;
constexpr qint32 kAltoDiseno = 2970;
// The height of a list row, which the rows-per-page arithmetic assumes.
constexpr int kAltoFilaTwips = 225;

// Keys of the three button slots in m_posicionesBotones. Adding, reading and removing a slot must
// use the same key. They are separate from the image names given to boton, where sort is ORDEN and
// not ORDENAR.
const QString kBuscar = QStringLiteral("BUSCAR");
const QString kOrdenar = QStringLiteral("ORDENAR");
const QString kImprimir = QStringLiteral("IMPRIMIR");

QString lugar(const char* procedimiento) {
    return QStringLiteral("en ctrlLista.") + QLatin1String(procedimiento) + u'.';
}

// Gives a widget its own Window colour. A child widget does not paint that palette role by itself,
// so without setAutoFillBackground the parent's background would show through.
void fondo(QWidget* w, qint64 color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ControlesFormulario::ColorVB(color));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QToolButton* boton(QWidget* padre, const char* nombre, const char* imagen) {
    auto* b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setIcon(ImagenesLista::Imagen(QLatin1String(imagen)));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(false);
    return b;
}

// Values with no case of their own, such as 4, give the plain arrow. 0 does not need a case
// because MousePointer handles it first by removing the cursor.
Qt::CursorShape formaPuntero(qint16 puntero) {
    switch (puntero) {
    case 1: return Qt::ArrowCursor;
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    case 15: return Qt::SizeAllCursor;
    case 99: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

// In the default rounding mode nearbyint takes halves to the even neighbour: 726.5 gives 726 and
// 727.5 gives 728. std::round would give 727 for the first.
qint32 redondear(double v) { return qint32(std::nearbyint(v)); }

}  // namespace

// Creates the child widgets, places them in design twips and then connects them. Qt's parent links
// own them, so nothing here is deleted by hand. The children must exist before colocar,
// setTabOrder and connect use them.
void ctrlLista::crearHijos() {
    fondo(this, kColorFondoDiseno);

    franumreg = new QFrame(this);
    franumreg->setObjectName(QStringLiteral("franumreg"));
    fondo(franumreg, kColorFondoDiseno);
    lblNReg0 = new QLabel(QStringLiteral("Núm. Registros:"), franumreg);
    // Both labels carry the same object name and differ in their Index property, so a lookup by
    // name alone cannot tell the caption (0) from the number (1).
    lblNReg0->setObjectName(QStringLiteral("lblNReg"));
    lblNReg0->setProperty("Index", 0);
    lblNReg1 = new QLabel(franumreg);
    lblNReg1->setObjectName(QStringLiteral("lblNReg"));
    lblNReg1->setProperty("Index", 1);

    cmdBuscar = boton(this, "cmdBuscar", "BUSCAR");
    cmdOrden = boton(this, "cmdOrden", "ORDEN");
    cmdImprimirLista = boton(this, "cmdImprimirLista", "IMPRIMIR");
    // Shown only while the list could not be read.
    cmdReleer = boton(this, "cmdReleer", "RELEER");
    cmdReleer->hide();
    // Like cmdReleer, this label starts hidden and gets no place in the colocar calls below, so
    // whoever shows either of them must also see to its position.
    lblSinLeer = new QLabel(franumreg);
    lblSinLeer->setObjectName(QStringLiteral("lblSinLeer"));
    lblSinLeer->hide();

    lsvLista = new QTreeWidget(this);
    lsvLista->setObjectName(QStringLiteral("lsvLista"));
    lsvLista->setFrameShape(QFrame::Box);
    lsvLista->setFrameShadow(QFrame::Plain);
    // Lets the tree measure one row and use that height for the others, which holds because the
    // style sheet below fixes the item height. The icons are made 2 pixels smaller than a row so
    // that they do not fill it to the edge.
    lsvLista->setUniformRowHeights(true);
    lsvLista->setIconSize(QSize(Twips::aPixeles(kAltoFilaTwips) - 2, Twips::aPixeles(kAltoFilaTwips) - 2));
    lsvLista->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; padding: 0px; }")
                                .arg(Twips::aPixeles(kAltoFilaTwips)));
    // Without this the header keeps a minimum section width taken from the style, and narrower
    // columns would be widened to it.
    lsvLista->header()->setMinimumSectionSize(0);

    fraBotonera = new QFrame(this);
    fraBotonera->setObjectName(QStringLiteral("fraBotonera"));
    fondo(fraBotonera, kColorFondoDiseno);
    cmdPrimero = boton(fraBotonera, "cmdPrimero", "PRIMERO");
    cmdAnterior = boton(fraBotonera, "cmdAnterior", "ANTERIOR");
    txtPag = new QLineEdit(fraBotonera);
    txtPag->setObjectName(QStringLiteral("txtPag"));
    txtPag->setAlignment(Qt::AlignCenter);
    cmdSiguiente = boton(fraBotonera, "cmdSiguiente", "SIGUIENTE");
    cmdUltimo = boton(fraBotonera, "cmdUltimo", "ULTIMO");

    // A plain object with no display of its own: it carries the two mark images as dynamic
    // properties, to be fetched by name.
    iml = new QObject(this);
    iml->setObjectName(QStringLiteral("iml"));
    iml->setProperty("MARCA_ERR", ImagenesLista::Imagen(QStringLiteral("MARCA_ERR")));
    iml->setProperty("MARCA_NIF", ImagenesLista::Imagen(QStringLiteral("MARCA_NIF")));

    // Places at design time, in twips.
    colocar(franumreg, QRect(45, 15, 5415, 285));
    colocar(lblNReg0, QRect(45, 45, 1425, 210));
    colocar(lblNReg1, QRect(1665, 45, 1005, 210));
    // The three top buttons stand 510 twips apart, at 4095, 4605 and 5115, in the order search,
    // sort, print. These left edges are what ActualizarPosicionesBotones(true) records as slots if
    // it runs before anything moves them.
    colocar(cmdBuscar, QRect(4095, 15, 405, 315));
    colocar(cmdOrden, QRect(4605, 15, 405, 315));
    colocar(cmdImprimirLista, QRect(5115, 15, 405, 315));
    colocar(lsvLista, QRect(30, 330, 5535, 2235));
    colocar(fraBotonera, QRect(720, 2565, 4110, 390));
    colocar(cmdPrimero, QRect(75, 45, 540, 285));
    colocar(cmdAnterior, QRect(742, 45, 540, 285));
    colocar(txtPag, QRect(1424, 45, 1260, 285));
    colocar(cmdSiguiente, QRect(2826, 45, 540, 285));
    colocar(cmdUltimo, QRect(3510, 45, 540, 285));

    // Tab order as designed.
    QWidget* orden[] = {cmdOrden, cmdImprimirLista, cmdBuscar, lsvLista, cmdPrimero, cmdAnterior,
                        cmdSiguiente, cmdUltimo, txtPag};
    // setTabOrder links two widgets at a time, so the pairs must go from the first to the last for
    // the chain to hold. The array's order is not the order on screen: search comes after print,
    // and the page box comes last.
    for (size_t i = 1; i < std::size(orden); ++i) setTabOrder(orden[i - 1], orden[i]);

    // The twips are stored before the pixel resize, so that resizeEvent finds them in agreement
    // with the new size and returns without laying out the children again.
    m_anchoT = kAnchoDiseno;
    m_altoT = kAltoDiseno;
    QWidget::resize(Twips::aPixeles(kAnchoDiseno, kAltoDiseno));

    connect(cmdPrimero, &QToolButton::clicked, this, [this] { IrAPagina(1, lugar("cmdPrimero_Click")); });
    // The current page is read at the moment of the click, not when connecting. The range is not
    // checked here: from page 1 this asks for page 0, and from the last page the next button asks
    // for one beyond it, so IrAPagina receives such numbers as they are.
    connect(cmdAnterior, &QToolButton::clicked, this,
            [this] { IrAPagina(m_paginaActual - 1, lugar("cmdAnterior_Click")); });
    connect(cmdSiguiente, &QToolButton::clicked, this,
            [this] { IrAPagina(m_paginaActual + 1, lugar("cmdSiguiente_Click")); });
    connect(cmdUltimo, &QToolButton::clicked, this, [this] { IrAPagina(m_numPaginas, lugar("cmdUltimo_Click")); });
    connect(cmdBuscar, &QToolButton::clicked, this, [this] { cmdBuscar_Click(); });
    connect(cmdOrden, &QToolButton::clicked, this, [this] { cmdOrden_Click(); });
    connect(cmdImprimirLista, &QToolButton::clicked, this, [this] { cmdImprimirLista_Click(); });
    connect(cmdReleer, &QToolButton::clicked, this, [this] { Releer(); });
    connect(lsvLista, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* fila) { lsvLista_ItemClick(fila); });
    txtPag->installEventFilter(this);
    lsvLista->installEventFilter(this);
    // In a Qt scroll area mouse events go to the viewport while key events go to the tree itself,
    // so the filter is installed on both.
    lsvLista->viewport()->installEventFilter(this);
}

// --- places in twips -----------------------------------------------------------------

void ctrlLista::colocar(QWidget* hijo, const QRect& t) {
    // The exact twips are kept beside the pixel geometry, because turning pixels back into twips
    // would lose the fraction, and repeated moves would add up the loss.
    m_geo.insert(hijo, t);
    // The size comes from converting both edges and subtracting, not from converting the width.
    // Two children that share an edge in twips, such as one ending at 742 + 540 = 1282 and another
    // starting at 1282, then meet at the same pixel with no gap or overlap from rounding.
    const int x = Twips::aPixeles(t.x());
    const int y = Twips::aPixeles(t.y());
    hijo->setGeometry(x, y, Twips::aPixeles(t.x() + t.width()) - x, Twips::aPixeles(t.y() + t.height()) - y);
}

// Sets the size in exact twips and lays out the children once. The flag silences a resizeEvent
// sent during the resize, and the layout is then called directly, so it also runs when the pixel
// size has not changed. If Qt delays the event because the widget is hidden, resizeEvent later
// finds pixels and twips in agreement and returns.
void ctrlLista::TamanoTwips(qint32 ancho, qint32 alto) {
    m_anchoT = ancho;
    m_altoT = alto;
    m_redimensionando = true;
    QWidget::resize(Twips::aPixeles(ancho, alto));
    m_redimensionando = false;
    UserControl_Resize();
}

void ctrlLista::AltoControl(qint32 alto) { TamanoTwips(m_anchoT, alto); }

void ctrlLista::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_redimensionando) return;
    // A size set in pixels keeps the twips it came from when they agree.
    const QSize px = event->size();
    if (Twips::aPixeles(m_anchoT) == px.width() && Twips::aPixeles(m_altoT) == px.height()) return;
    // Several twip values fall on the same pixel, so a dimension is converted back only if its
    // pixels really differ. A change of width alone leaves the exact height untouched.
    if (Twips::aPixeles(m_anchoT) != px.width()) m_anchoT = qint32(Twips::aTwips(px.width()));
    if (Twips::aPixeles(m_altoT) != px.height()) m_altoT = qint32(Twips::aTwips(px.height()));
    UserControl_Resize();
}

// --- button slots and the top bar ---------------------------------------------------

void ctrlLista::ActualizarPosicionesBotones(bool registrar, qint32 distancia) {
    // With registrar true the buttons' present left edges become the slots, stored as text in
    // twips, and distancia is not used. With false the stored slots are shifted by distancia.
    if (registrar) {
        basLista::booPasoSilencioso([&] { m_posicionesBotones->Add(QString::number(rectTwips(cmdBuscar).left()), kBuscar); });
        basLista::booPasoSilencioso([&] { m_posicionesBotones->Add(QString::number(rectTwips(cmdOrden).left()), kOrdenar); });
        basLista::booPasoSilencioso(
            [&] { m_posicionesBotones->Add(QString::number(rectTwips(cmdImprimirLista).left()), kImprimir); });
        return;
    }
    // A stored slot is replaced by removing it and adding it again, so the new values are worked
    // out first, while the old ones can still be read. With distancia 75 the design slots 4095,
    // 4605 and 5115 become 4170, 4680 and 5190.
    qint32 nuevos[3] = {0, 0, 0};
    const QString huecos[3] = {kBuscar, kOrdenar, kImprimir};
    for (int i = 0; i < 3; ++i)
        basLista::booPasoSilencioso([&] { nuevos[i] = vb::CLng(vb::Val(m_posicionesBotones->Item(huecos[i]).toString()) + distancia); });
    for (int i = 0; i < 3; ++i) basLista::booPasoSilencioso([&] { m_posicionesBotones->Remove(huecos[i]); });
    for (int i = 0; i < 3; ++i) basLista::booPasoSilencioso([&] { m_posicionesBotones->Add(QString::number(nuevos[i]), huecos[i]); });
}

// Left edge of a slot, in twips. The lookup is not guarded here; the callers in this class run it
// inside booPasoSilencioso.
qint32 ctrlLista::lngPosicion(const QString& hueco) const {
    return vb::CLng(vb::Val(m_posicionesBotones->Item(hueco).toString()));
}

// The visible buttons among search, sort and print keep their order and take
// the rightmost slots.
void ctrlLista::ColocarBotonesVisibles(bool conOrden, bool ordenVisible, bool imprimirVisible) {
    // Changes only the left edge; top and size stay as they were.
    auto mover = [&](QWidget* b, const QString& hueco) {
        basLista::booPasoSilencioso([&] {
            QRect r = rectTwips(b);
            r.moveLeft(lngPosicion(hueco));
            colocar(b, r);
        });
    };
    // Search stands to the left of the other two, so its slot depends on how many of them show.
    // With the design slots: both visible, 4095; one of them, 4605; neither, 5115. It is moved
    // even while hidden, so it is in place when shown.
    const QString huecoBuscar = ordenVisible && imprimirVisible ? kBuscar
                                : (ordenVisible || imprimirVisible) ? kOrdenar
                                                                    : kImprimir;
    mover(cmdBuscar, huecoBuscar);
    // With print visible, sort keeps its own slot; otherwise it takes print's. A hidden sort
    // button is left where it is. Print is not moved here because the rightmost slot is always its
    // own.
    if (conOrden) mover(cmdOrden, imprimirVisible ? kOrdenar : kImprimir);
}

// Opens or closes the strip above the list when the first of its four parts appears or the last
// one goes. It acts only when the visibility flags disagree with m_cabeceraOculta, so calling it
// again without a change moves nothing. The flags must be up to date before the call.
void ctrlLista::EncuadrarControlLista() {
    const QString donde = lugar("EncuadrarControlLista");
    // The strip's height is taken from the search button, visible or not: 315 twips at design
    // time.
    const qint32 b = rectTwips(cmdBuscar).height();
    const bool alguno = m_visibleBuscar || m_visibleOrdenar || m_visibleImprimir || m_visibleNReg;
    auto desplazar = [&](QWidget* w, qint32 dy) {
        basLista::booPaso(donde, [&] { colocar(w, rectTwips(w).translated(0, dy)); });
    };
    // While this is false, UserControl_Resize leaves the width and the centring alone;
    // m_ajustarAlto does the same for the height. With both off, the AltoControl calls below
    // change the outer height but not the list's, which has already been moved as a whole.
    m_encuadreTerminado = false;
    if (alguno && m_cabeceraOculta) {
        desplazar(lsvLista, b);
        desplazar(fraBotonera, b);
        // Forgets the height last laid out, so that the next resize after this method works out
        // the list's height again even if the control's height is the same.
        m_altoAjustado = 0;
        m_ajustarAlto = false;
        basLista::booPaso(donde, [&] { AltoControl(m_altoT + b + 100); });
        m_ajustarAlto = true;
        m_cabeceraOculta = false;
    } else if (!alguno && !m_cabeceraOculta) {
        m_cabeceraOculta = true;
        // From the design places the list's top goes from 330 to 15 and the page buttons' frame
        // from 2565 to 2250, while the control shrinks from 2970 to 2655.
        desplazar(lsvLista, -b);
        desplazar(fraBotonera, -b);
        m_altoAjustado = 0;
        m_ajustarAlto = false;
        // A control no taller than the strip keeps its height, since the subtraction would leave
        // zero or less.
        if (m_altoT - b > 0) basLista::booPaso(donde, [&] { AltoControl(m_altoT - b); });
        m_ajustarAlto = true;
    }
    m_encuadreTerminado = true;
}

// Fits the children to m_anchoT and m_altoT, which the caller must have set. The width goes first
// because centring the page buttons reads the list's new width.
void ctrlLista::UserControl_Resize() {
    basLista::booPaso(lugar("UserControl_Resize"), [&] {
        if (m_encuadreTerminado) {
            basLista::booPasoSilencioso([&] { WidthLista(m_anchoT); });
            basLista::booPasoSilencioso([&] {
                const QRect l = rectTwips(lsvLista);
                QRect f = rectTwips(fraBotonera);
                // Centres the frame between the control's left edge and the list's right edge.
                // With the list at 30 and 5610 wide, and a frame of 4110: 5640 / 2 - 2055 = 765.
                f.moveLeft(redondear((l.left() + l.width()) / 2.0 - f.width() / 2.0));
                colocar(fraBotonera, f);
            });
        }
        // The height is worked out again only when it differs from the one last used, so a change
        // of width alone leaves a height set through HeightLista in place.
        if (m_altoT != m_altoAjustado && m_ajustarAlto) {
            basLista::booPasoSilencioso([&] {
                m_altoAjustado = m_altoT;
                qint32 t = (m_visibleBuscar || m_visibleOrdenar || m_visibleImprimir) ? rectTwips(cmdBuscar).height() : 0;
                t += rectTwips(fraBotonera).height();
                // What is left for the list after the button strip, the page buttons and a gap of
                // 30. At design size: 2970 - (315 + 390) - 30 = 2235, the height the list is
                // created with.
                HeightLista(m_altoT - t - 30);
            });
        }
    });
}

// --- properties ---------------------------------------------------------------------

void ctrlLista::MousePointer(qint16 valor) {
    m_mousePointer = valor;
    // Without a cursor of its own the widget shows its parent's, which setCursor(Qt::ArrowCursor)
    // would hide.
    if (valor == 0) unsetCursor();
    else setCursor(formaPuntero(valor));
    avisar(QStringLiteral("MousePointer"));
}

void ctrlLista::Index(qint16 valor) {
    m_index = valor;
    // The name is in lower case here and in both property bag methods; the spellings must stay
    // equal.
    avisar(QStringLiteral("index"));
}

void ctrlLista::ForeColor(qint64 valor) {
    m_foreColor = valor;
    // Colours the text of the list alone; the labels and the page box keep theirs.
    QPalette p = lsvLista->palette();
    p.setColor(QPalette::Text, ControlesFormulario::ColorVB(valor));
    lsvLista->setPalette(p);
    avisar(QStringLiteral("ForeColor"));
}

void ctrlLista::Enabled(bool valor) {
    // The wanted value is kept apart from Qt's state, because isEnabled() is also false when a
    // parent is disabled. UserControl_WriteProperties stores this field. setEnabled carries over
    // to the child widgets.
    m_enabled = valor;
    setEnabled(valor);
    avisar(QStringLiteral("Enabled"));
}

void ctrlLista::BackColor(qint64 valor) {
    m_backColor = valor;
    // Colours the two frames; the control's own background keeps the design colour set in
    // crearHijos.
    fondo(franumreg, valor);
    fondo(fraBotonera, valor);
    avisar(QStringLiteral("BackColor"));
}

void ctrlLista::WidthLista(qint32 valor) {
    m_widthLista = valor;
    basLista::booPasoSilencioso([&] {
        // The difference must be taken before the list gets its new width. Buttons and stored
        // slots move by the same amount, so that a later change of visibility finds slots that
        // match the new width. From 5535 to 7000 the difference is 1465, and print goes from 5115
        // to 6580. With an equal width it is 0 and nothing shifts.
        const qint32 d = valor - rectTwips(lsvLista).width();
        for (QWidget* b : {static_cast<QWidget*>(cmdOrden), static_cast<QWidget*>(cmdImprimirLista),
                           static_cast<QWidget*>(cmdBuscar)})
            colocar(b, rectTwips(b).translated(d, 0));
        ActualizarPosicionesBotones(false, d);
        QRect l = rectTwips(lsvLista);
        l.setWidth(valor);
        colocar(lsvLista, l);
    });
    avisar(QStringLiteral("WidthLista"));
}

void ctrlLista::HeightLista(qint32 valor) {
    m_heightLista = valor;
    basLista::booPasoSilencioso([&] {
        QRect l = rectTwips(lsvLista);
        l.setHeight(valor);
        colocar(lsvLista, l);
        QRect f = rectTwips(fraBotonera);
        // The list's top stays and the page buttons follow 30 twips below it: with the top at 330
        // and a height of 1700 they go to 2060. The control's own height does not change.
        f.moveTop(l.top() + valor + 30);
        colocar(fraBotonera, f);
    });
    avisar(QStringLiteral("HeightLista"));
}

void ctrlLista::FilasPagina(qint32 valor) {
    // Stores the number without loading or drawing the list again.
    m_filasPagina = valor;
    avisar(QStringLiteral("FilasPagina"));
}

void ctrlLista::Idioma(const QString& valor) {
    basLista::booPasoSilencioso([&] {
        // The value is kept as given, but one that is not recognised leaves the suffix and the
        // text base as they were. Upper and lower case are equal here.
        m_idioma = valor;
        const QString s = valor.toUpper();
        if (s == u"EUS" || s == u"E") {
            m_sufijoIdioma = QStringLiteral("EUS");
            m_baseTextos = 100;
        } else if (s == u"CAS" || s == u"C") {
            m_sufijoIdioma = QStringLiteral("CAS");
            m_baseTextos = 0;
        }
        // Text numbers of the two languages lie 100 apart: the caption is 101 for CAS and 201 for
        // EUS. cmdBuscar_Click hands the same base to the search dialog.
        lblNReg0->setText(TextosLista::strTexto(101 + m_baseTextos));
    });
}

void ctrlLista::VisibleNReg(bool valor) {
    m_visibleNReg = valor;
    franumreg->setVisible(valor);
    lblNReg0->setVisible(valor);
    lblNReg1->setVisible(valor);
    EncuadrarControlLista();
    avisar(QStringLiteral("VisibleNReg"));
}

void ctrlLista::VisibleBuscar(bool valor) {
    m_visibleBuscar = valor;
    // The other buttons need no new places: search takes the leftmost slot in use, so sort and
    // print do not depend on it.
    basLista::booPasoSilencioso([&] { cmdBuscar->setVisible(valor); });
    avisar(QStringLiteral("VisibleBuscar"));
    EncuadrarControlLista();
}

void ctrlLista::VisibleOrdenar(bool valor) {
    m_visibleOrdenar = valor;
    basLista::booPasoSilencioso([&] { cmdOrden->setVisible(valor); });
    // Hiding sort while print shows moves search from 4095 to 4605 in the design slots; showing it
    // again sends search back and puts sort at 4605.
    ColocarBotonesVisibles(valor, valor, m_visibleImprimir);
    avisar(QStringLiteral("VisibleOrdenar"));
    EncuadrarControlLista();
}

void ctrlLista::VisibleImprimir(bool valor) {
    m_visibleImprimir = valor;
    basLista::booPasoSilencioso([&] { cmdImprimirLista->setVisible(valor); });
    if (valor)
        basLista::booPasoSilencioso([&] {
            // Print returns to its own slot before the others are arranged around it. When it is
            // hidden with sort visible, sort takes 5115 and search 4605 in the design slots.
            QRect r = rectTwips(cmdImprimirLista);
            r.moveLeft(lngPosicion(kImprimir));
            colocar(cmdImprimirLista, r);
        });
    ColocarBotonesVisibles(m_visibleOrdenar, m_visibleOrdenar, valor);
    avisar(QStringLiteral("VisibleImprimir"));
    EncuadrarControlLista();
}

// --- the container's notices ---------------------------------------------------------

void ctrlLista::UserControl_InitProperties() {
    // Starting values go through the setters so that the widgets follow the fields. The width
    // comes before the visibility of the buttons because it moves the slots from which they are
    // placed.
    basLista::booPasoSilencioso([&] { MousePointer(0); });
    basLista::booPasoSilencioso([&] { Index(0); });
    basLista::booPasoSilencioso([&] { ForeColor(kForeColorDefecto); });
    basLista::booPasoSilencioso([&] { Enabled(true); });
    basLista::booPasoSilencioso([&] { WidthLista(7000); });
    basLista::booPasoSilencioso([&] { HeightLista(1700); });
    basLista::booPasoSilencioso([&] { BackColor(kBackColorDefecto); });
    basLista::booPasoSilencioso([&] { strSQLSelect(QString()); });
    basLista::booPasoSilencioso([&] { VisibleBuscar(true); });
    basLista::booPasoSilencioso([&] { VisibleOrdenar(true); });
    basLista::booPasoSilencioso([&] { VisibleImprimir(true); });
    // Set directly, so unlike the other properties here it calls no avisar.
    m_filasPagina = 0;
    basLista::booPasoSilencioso([&] { VisibleNReg(true); });
}

void ctrlLista::UserControl_ReadProperties(const clsBolsaPropiedades& PropBag) {
    // The defaults given here must equal those in UserControl_WriteProperties and should match
    // UserControl_InitProperties. Otherwise a property absent from the bag would come back with
    // another value than the one it had.
    auto leer = [&](const char* nombre, const QVariant& defecto) {
        return PropBag.ReadProperty(QLatin1String(nombre), defecto);
    };
    basLista::booPasoSilencioso([&] { MousePointer(vb::CInt(leer("MousePointer", 0))); });
    basLista::booPasoSilencioso([&] { Index(vb::CInt(leer("index", 0))); });
    basLista::booPasoSilencioso([&] { ForeColor(vb::CLngLng(leer("ForeColor", kForeColorDefecto))); });
    basLista::booPasoSilencioso([&] { Enabled(vb::CBool(leer("Enabled", true))); });
    basLista::booPasoSilencioso([&] { WidthLista(vb::CLng(leer("WidthLista", 7000))); });
    basLista::booPasoSilencioso([&] { HeightLista(vb::CLng(leer("HeightLista", 1700))); });
    basLista::booPasoSilencioso([&] { FilasPagina(vb::CLng(leer("FilasPagina", 0))); });
    // Must follow the HeightLista step above, to keep the height read from the bag before later
    // layout can change it.
    m_altoListaInicial = m_heightLista;
    basLista::booPasoSilencioso([&] { BackColor(vb::CLngLng(leer("BackColor", kBackColorDefecto))); });
    // Databases and column sets are no plain values: no bag keeps them.
    basLista::booPasoSilencioso([&] { Definicion(leer("Definicion", QVariant()).value<vb::CollectionPtr>()); });
    basLista::booPasoSilencioso([&] { BDRead(nullptr); });
    basLista::booPasoSilencioso([&] { BDWrite(nullptr); });
    basLista::booPasoSilencioso([&] { strSQLSelect(vb::CStr(leer("strSQLSelect", QString()))); });
    basLista::booPasoSilencioso([&] { VisibleBuscar(vb::CBool(leer("VisibleBuscar", true))); });
    basLista::booPasoSilencioso([&] { VisibleOrdenar(vb::CBool(leer("VisibleOrdenar", true))); });
    basLista::booPasoSilencioso([&] { VisibleImprimir(vb::CBool(leer("VisibleImprimir", true))); });
    basLista::booPasoSilencioso([&] { VisibleNReg(vb::CBool(leer("VisibleNReg", true))); });
    // The Visible setters have already called this as they went, so it normally finds the strip in
    // its right state and does nothing.
    EncuadrarControlLista();
}

// Writes the fields, not the state of the widgets, so a button hidden by its parent is still
// stored as visible. Each value goes with its default, which must stay equal to the one used when
// reading.
void ctrlLista::UserControl_WriteProperties(clsBolsaPropiedades& PropBag) const {
    auto escribir = [&](const char* nombre, const QVariant& valor, const QVariant& defecto) {
        basLista::booPasoSilencioso([&] { PropBag.WriteProperty(QLatin1String(nombre), valor, defecto); });
    };
    escribir("MousePointer", m_mousePointer, 0);
    escribir("index", m_index, 0);
    escribir("ForeColor", m_foreColor, kForeColorDefecto);
    escribir("Enabled", m_enabled, true);
    escribir("WidthLista", m_widthLista, 7000);
    escribir("HeightLista", m_heightLista, 1700);
    escribir("FilasPagina", m_filasPagina, 0);
    escribir("BackColor", m_backColor, kBackColorDefecto);
    // A null pointer is passed as an empty QVariant so that it equals the default; wrapped as it
    // is, it would be a valid variant holding null.
    escribir("Definicion", m_definicion ? QVariant::fromValue(m_definicion) : QVariant(), QVariant());
    escribir("BDRead", m_bdRead ? QVariant::fromValue(m_bdRead) : QVariant(), QVariant());
    escribir("BDWrite", m_bdWrite ? QVariant::fromValue(m_bdWrite) : QVariant(), QVariant());
    escribir("strSQLSelect", m_sqlSelect, QString());
    escribir("VisibleBuscar", m_visibleBuscar, true);
    escribir("VisibleOrdenar", m_visibleOrdenar, true);
    escribir("VisibleImprimir", m_visibleImprimir, true);
    escribir("VisibleNReg", m_visibleNReg, true);
}

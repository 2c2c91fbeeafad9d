/*
 * Builds the page viewer inside a host window and shows one stored page at a time as a picture
 * that can be paged, dragged or nudged. PrimeraActivacion loads the page index, and from then on
 * paging, the page box and the search list all end in CargarPagina, which reads a page through
 * objFuente, draws it in m_caja and copies the image to picPagina. Controls must exist and be
 * registered before the window is resized through Form_Resize. Mouse, key and focus events of the
 * inner controls arrive through eventFilter. Layout numbers are twips, while dragging works in
 * pixels.
 */
#include "libs/print/documents/VistaPagina.h"

#include "common/PasosConAviso.h"
#include "common/Twips.h"
#include "common/clsGesMSG.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/PictureBox.h"
#include "libs/print/documents/F_LISTA_PAGINAS.h"
#include "common/Controles.h"
#include "libs/print/documents/clsManejadorControles.h"
#include "platform/print/fontmap.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/taborder.h"
#include "platform/vb/conversion.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <cmath>

namespace MotorImpresion {

namespace {

const QColor kGris(0xE0, 0xE0, 0xE0);
// Twips per click on the mover pad; at 15 twips to the pixel that is 100 pixels.
constexpr int kPaso = 1500;
// Two different top margins in twips: the first for a page positioned on loading, the second for
// the pad's centre button.
constexpr int kTopCargar = 300;
constexpr int kTopCentrar = 10;

using Twips::Colocar;

using Controles::Control;

// Without autoFillBackground a child widget would not paint its own Window colour, and the parent
// would show through.
void Fondo(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The family goes through the font map first, so the font asked for may be replaced by the one the
// map gives.
QFont Letra(const char* familia, double puntos, bool negrita) {
    QFont f(print::FontMap::lookup(QString::fromLatin1(familia)).family);
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}

// Halves to even, as the layout rounds.
qint32 Redondear(double v) { return qint32(std::nearbyint(v)); }

// The mover pad's arrows: left, up, right, down and the centre, in grey or in
// the highlight blue.
QPixmap Flecha(int indice, bool azul) {
    // The side matches the 270 twips given to the arrow labels: 18 pixels at 15 twips to the
    // pixel, so the points below run from a = 2 to b = 16 with m = 9.
    const int n = Twips::aPixeles(270);
    QPixmap p(n, n);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(azul ? QColor(0, 70, 200) : QColor(90, 90, 90), 1));
    g.setBrush(azul ? QColor(60, 130, 255) : QColor(150, 150, 150));
    const double a = 2, b = n - 2, m = n / 2.0;
    QPolygonF triangulo;
    switch (indice) {
    case 0: triangulo << QPointF(a, m) << QPointF(b, a) << QPointF(b, b); break;
    case 1: triangulo << QPointF(m, a) << QPointF(b, b) << QPointF(a, b); break;
    case 2: triangulo << QPointF(b, m) << QPointF(a, a) << QPointF(a, b); break;
    case 3: triangulo << QPointF(m, b) << QPointF(a, a) << QPointF(b, a); break;
    // The centre mark is a circle, not a triangle, so it returns before the polygon is drawn.
    default: g.drawEllipse(QRectF(a + 2, a + 2, b - a - 4, b - a - 4)); return p;
    }
    g.drawPolygon(triangulo);
    return p;
}

// The paging buttons' pictures: first, previous, next, last, draft print, search.
QIcon IconoPaginacion(int indice) {
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor azul(20, 60, 140);
    g.setPen(QPen(azul, 1.5));
    g.setBrush(azul);
    // x is the left edge of a triangle 7 wide and 12 high. With x = 6 and izquierda set, the tip
    // is at 6 and the base at 13.
    auto triangulo = [&](double x, bool izquierda) {
        QPolygonF t;
        if (izquierda) t << QPointF(x, 10) << QPointF(x + 7, 4) << QPointF(x + 7, 16);
        else t << QPointF(x + 7, 10) << QPointF(x, 4) << QPointF(x, 16);
        g.drawPolygon(t);
    };
    // Cases follow the button numbers, not their order on the bar; the search button, number 6,
    // falls to the default.
    switch (indice) {
    case 0: g.drawLine(QPointF(5, 4), QPointF(5, 16)); triangulo(7, true); break;
    case 1: triangulo(6, true); break;
    case 2: triangulo(7, false); break;
    case 3: triangulo(6, false); g.drawLine(QPointF(15, 4), QPointF(15, 16)); break;
    case 4:
        // Paper, body and paper again: each rectangle covers part of the one before, so the order
        // makes the sheet seem to pass through the printer.
        g.setBrush(Qt::white);
        g.drawRect(QRectF(6, 2, 8, 6));
        g.setBrush(QColor(200, 200, 200));
        g.drawRect(QRectF(2, 8, 16, 7));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(6, 12, 8, 6));
        break;
    default:
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(azul, 2));
        g.drawEllipse(QRectF(3, 3, 9, 9));
        g.drawLine(QPointF(11, 11), QPointF(17, 17));
        break;
    }
    return QIcon(p);
}

// The closed hand shown while the page is dragged.
QPixmap ManoCerrada() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1.2));
    g.setBrush(Qt::white);
    g.drawRoundedRect(QRectF(8, 12, 16, 13), 5, 5);
    for (int i = 0; i < 4; ++i) g.drawRoundedRect(QRectF(8 + i * 4, 9, 4, 6), 2, 2);
    return p;
}

// Wait cursor for the life of a scope. Qt stacks override cursors, so each set needs its restore,
// and the destructor gives it on an early return or exception too.
class CursorEspera {
public:
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Besides returning the index, the call hands the document properties back through the reference;
// CargarPagina later needs them for drawing.
vb::CollectionPtr FuenteFicheroImpresion::colCargarIndicePaginas(vb::CollectionPtr& propiedadesDoc) {
    return B_FUN_IMAGEN::colCargarIndicePaginas(m_fichero, propiedadesDoc);
}

// The entry must be one taken from the index of this same file, since it is what locates the page.
vb::CollectionPtr FuenteFicheroImpresion::colCargarPagina(const vb::CollectionPtr& entrada) {
    return B_FUN_IMAGEN::colCargarPagina_PorIndice(m_fichero, entrada);
}

VistaPagina::VistaPagina(QWidget* ventana)
    : QObject(ventana), objManejador(std::make_unique<clsManejadorControles>()), m_ventana(ventana),
      m_caja(std::make_unique<PictureBox>()) {
    CrearControles();
}

// An override cursor belongs to the whole application, so a view destroyed in the middle of a drag
// must take its closed hand away.
VistaPagina::~VistaPagina() {
    if (m_cursorArrastre) QApplication::restoreOverrideCursor();
}

// Creates the controls at their design positions in twips. Siblings made later lie above earlier
// ones, so the order of creation matters where they overlap.
void VistaPagina::CrearControles() {
    picArriba = Control<QWidget>(m_ventana, "picArriba");
    Fondo(picArriba, kGris);
    Colocar(picArriba, 0, 0, 11565, 615);
    lblNumHoja = Control<QLabel>(picArriba, "lblNumHoja");
    lblNumHoja->setText(QStringLiteral("0"));
    lblNumHoja->setAlignment(Qt::AlignCenter);
    lblNumHoja->setFont(Letra("MS Sans Serif", 12, true));
    Fondo(lblNumHoja, Qt::white);
    Colocar(lblNumHoja, 60, 120, 1245, 315);
    lblDescripcionHoja = Control<QLabel>(picArriba, "lblDescripcionHoja");
    Colocar(lblDescripcionHoja, 1410, 150, 7005, 315);
    for (int i = 0; i < 2; ++i) {
        cmd[i] = Control<QPushButton>(picArriba, "cmd", i);
        cmd[i]->setAutoDefault(false);
    }
    Colocar(cmd[0], 8580, 60, 1545, 435);
    Colocar(cmd[1], 10110, 60, 1335, 435);

    picFondo = Control<QWidget>(m_ventana, "picFondo");
    Fondo(picFondo, kGris);
    Colocar(picFondo, 0, 630, 11565, 7245);
    picPagina = Control<QLabel>(picFondo, "picPagina");
    Fondo(picPagina, Qt::white);
    picPagina->setCursor(Qt::PointingHandCursor);
    // The page is a plain label with no handlers of its own; dragging works through this filter.
    picPagina->installEventFilter(this);
    Colocar(picPagina, 2550, 1440, 1905, 1275);
    // Stays hidden: it holds the picture from which IniciarArrastre makes the drag cursor.
    picIcono = Control<QLabel>(picFondo, "picIcono");
    picIcono->setPixmap(ManoCerrada());
    picIcono->setVisible(false);
    Colocar(picIcono, 1080, 2430, 525, 615);

    // Overlaps the lower right of picFondo, so it has to be created after it to stay on top.
    picMover = Control<QWidget>(m_ventana, "picMover");
    Fondo(picMover, kGris);
    Colocar(picMover, 10590, 6900, 915, 915);
    // imgMover_Click chooses the direction by these tags, so they must keep the order of the two
    // position tables and of the cases in Flecha.
    const char* tags[] = {"IZ", "AR", "DE", "AB", "CE"};
    const QPoint flechas[] = {{45, 300}, {300, 45}, {560, 300}, {300, 560}, {300, 300}};
    const QPoint azules[] = {{50, 300}, {300, 45}, {555, 300}, {300, 555}, {300, 300}};
    for (int i = 0; i < 5; ++i) {
        imgMover[i] = Control<QLabel>(picMover, "imgMover", i);
        imgAzul[i] = Control<QLabel>(picMover, "imgAzul", i);
        for (QLabel* img : {imgMover[i], imgAzul[i]}) {
            img->setProperty("Tag", QString::fromLatin1(tags[i]));
            img->setToolTip(i == 4 ? QStringLiteral("TTT:CENTRAR") : QStringLiteral("TTT:MOVER"));
            img->setPixmap(Flecha(i, img == imgAzul[i]));
            // Tracking makes moves arrive with no button held, which the blue highlight needs.
            img->setMouseTracking(true);
            img->installEventFilter(this);
        }
        Colocar(imgMover[i], flechas[i].x(), flechas[i].y(), 270, 270);
        Colocar(imgAzul[i], azules[i].x(), azules[i].y(), 270, 270);
        imgAzul[i]->setVisible(false);
    }

    fraBotones = Control<QFrame>(m_ventana, "fraBotones");
    fraBotones->setFrameShape(QFrame::StyledPanel);
    Colocar(fraBotones, 3600, 7920, 4695, 495);
    // Pairs of button number and left position. Number 6 sits at 3780, between 3 and 4, and no
    // button 5 is made. The gap from 885 to 2850 is for the page box, which runs from 930 to 2805.
    const std::pair<int, int> botones[] = {{0, 30}, {1, 450}, {2, 2850}, {3, 3270}, {6, 3780}, {4, 4230}};
    const char* consejos[] = {"TTT:PRIMERA_PAGINA", "TTT:PAGINA_ANTERIOR", "TTT:PAGINA_SIGUIENTE",
                              "TTT:ULTIMA_PAGINA", "TTT:IMPRESION_BORRADOR", "", "TTT:BUSCAR_PAGINA"};
    for (const auto& [i, x] : botones) {
        cmdPaginacion[i] = Control<QPushButton>(fraBotones, "cmdPaginacion", i);
        cmdPaginacion[i]->setToolTip(QString::fromLatin1(consejos[i]));
        cmdPaginacion[i]->setIcon(IconoPaginacion(i));
        cmdPaginacion[i]->setIconSize(QSize(20, 20));
        cmdPaginacion[i]->setAutoDefault(false);
        Colocar(cmdPaginacion[i], x, 30, 435, 435);
        // The index is copied into the lambda because the loop variable is gone when the click
        // comes. Number 4 is not connected here, and cmdPaginacion_Click would ignore it.
        if (i != 4) connect(cmdPaginacion[i], &QPushButton::clicked, this, [this, n = i] { cmdPaginacion_Click(n); });
    }
    txtPagina = Control<QLineEdit>(fraBotones, "txtPagina");
    txtPagina->setText(QStringLiteral("0 "));
    txtPagina->setAlignment(Qt::AlignCenter);
    txtPagina->setFont(Letra("MS Sans Serif", 9.75, false));
    txtPagina->installEventFilter(this);
    Colocar(txtPagina, 930, 60, 1875, 360);
    // Tab walks the page bar as it stands: first, previous, the page box,
    // next, last, search, print.
    ui::setTabOrder({cmdPaginacion[0], cmdPaginacion[1], txtPagina, cmdPaginacion[2], cmdPaginacion[3],
                     cmdPaginacion[6], cmdPaginacion[4]});
}

// Tells the resize handler which controls follow the window and how. Form_Resize relies on these
// registrations, so a new control that must follow the window has to be added here.
void VistaPagina::RegistrarDisposicion() {
    objManejador->InicializarFormularioNormal(m_ventana);
    objManejador->AsignarControlAdaptable(picFondo, true, true, false, false, 1, 1);
    objManejador->AsignarControlAdaptable(picArriba, true, false, false, false, 1, 1);
    objManejador->AsignarControlAdaptable(cmd[0], false, false, true, false, 1, 1);
    objManejador->AsignarControlAdaptable(cmd[1], false, false, true, false, 1, 1);
    objManejador->AsignarControlAdaptable(fraBotones, false, false, false, true, 1, 1);
    objManejador->AsignarControlAdaptable(lblDescripcionHoja, true, false, false, false, 1, 1);
    objManejador->AsignarControlAdaptable(picMover, false, false, true, true, 1, 1);
    // The page label was made white; taking the background's colour leaves no blank white block
    // when no drawing is shown.
    Fondo(picPagina, picFondo->palette().color(QPalette::Window));
}

// The order counts: the index must be there before page 1 is asked for, and loading it also fills
// colPropiedadesDoc. The results of the steps are not looked at, so a step reported as failed does
// not stop the next.
void VistaPagina::PrimeraActivacion(const QString& codigoTitulo) {
    PasosConAviso paso(QStringLiteral("Form_Activate"));
    paso([&] {
        if (objGesMensajes) objGesMensajes->CargarMensajes(m_ventana, codigoTitulo, true);
    });
    paso([&] {
        colIndicePaginas = objFuente ? objFuente->colCargarIndicePaginas(colPropiedadesDoc) : nullptr;
    });
    paso([&] { CargarPagina(1, true); });
}

// Gives "3 / 12" for page 3 of 12; with no index the box keeps its text.
void VistaPagina::ActualizarTextoPagina() {
    if (!colIndicePaginas) return;
    txtPagina->setText(QStringLiteral("%1 / %2").arg(lngPaginaMostrada).arg(colIndicePaginas->Count()));
}

// Loads and draws one page, counted from 1. Controls are switched off first and the usable ones on
// again at the end. booPosicionar puts the page at its starting place; paging passes false, so the
// reader keeps the same spot from page to page.
void VistaPagina::CargarPagina(qint32 lngPagina, bool booPosicionar) {
    // A call that comes in while a page is loading is dropped, not queued. The flag is cleared on
    // the last line, so an early return added in between would block all later loads.
    if (booCargandoPagina) return;
    booCargandoPagina = true;
    PasosConAviso paso(QStringLiteral("CargarPagina"));
    if (alEmpezarCarga) paso([&] { alEmpezarCarga(); });
    paso([&] {
        // The null test is for number 5, which has no button.
        for (QPushButton* b : cmdPaginacion)
            if (b) b->setEnabled(false);
        cmdPaginacion[6]->setEnabled(true);
    });
    paso([&] {
        // Cleared before loading and set again only after a successful drawing, so a non-null
        // value means that the page on view was really drawn.
        colPaginaMostrada = nullptr;
        cmd[0]->setEnabled(false);
        cmd[1]->setEnabled(false);
        txtPagina->setEnabled(false);
    });
    if (colIndicePaginas) {
        const qint32 total = colIndicePaginas->Count();
        // An index without pages also ends here, since the first load asks for page 1 and 1 > 0.
        // The number shown before is kept.
        if (lngPagina > total || lngPagina < 1) {
            ui::msgBox(QStringLiteral("No se puede cargar la página %1.").arg(lngPagina), ui::Icon::Information);
        } else {
            bool fallo = false;
            vb::CollectionPtr pagina;
            fallo = !paso([&] {
                // Set before reading, so the number moves on even if the page then fails, and
                // previous and next count from the page that was asked for.
                lngPaginaMostrada = lngPagina;
                ActualizarTextoPagina();
            });
            if (!fallo)
                fallo = !paso([&] {
                    pagina = objFuente ? objFuente->colCargarPagina(vb::toCollection(colIndicePaginas->Item(lngPagina)))
                                       : nullptr;
                });
            if (pagina && !fallo) {
                bool dibujada = false;
                fallo = !paso([&] {
                    const auto propiedades = pagina->collection(QStringLiteral("PROPIEDADES"));
                    const QString preimpreso = B_FUN_IMAGEN::strPropiedadObjeto(propiedades, QStringLiteral("PREIMPRESO_WMF"));
                    lblNumHoja->setText(B_FUN_IMAGEN::strPropiedadObjeto(propiedades, QStringLiteral("NUM_HOJA")));
                    lblDescripcionHoja->setText(B_FUN_IMAGEN::strPropiedadObjeto(propiedades, QStringLiteral("DESCRIPCION")));
                    // Declared inside the step, so the wait cursor is gone when the step ends,
                    // before the picture is shown.
                    CursorEspera espera;
                    // With booPreimpresoDeBiblioteca set, the page's own preprinted name is held
                    // back from the drawing call.
                    dibujada = B_FUN_IMAGEN::booCargarImpresoEnPictureBox(*m_caja, colPropiedadesDoc,
                                                                          booPreimpresoDeBiblioteca ? QString() : preimpreso, pagina,
                                                                          strCarpetaBiblioteca, QString(), false);
                });
                if (!fallo && dibujada) colPaginaMostrada = pagina;
            }
            // Another page's drawing must not stand under this page's number.
            MostrarDibujo(colPaginaMostrada != nullptr);
            // Runs for a failed page as well, so the user can still move away from it.
            paso([&] { Navegacion(lngPagina, total); });
        }
        txtPagina->setEnabled(true);
    }
    // Has to follow MostrarDibujo: centring uses the label's width, which changes with the new
    // image.
    paso([&] {
        if (booPosicionar) {
            picPagina->move(Twips::aPixeles(lngLeftCentrado()), Twips::aPixeles(kTopCargar));
        }
    });
    picPagina->setVisible(true);
    cmd[0]->setEnabled(true);
    cmd[1]->setEnabled(true);
    booCargandoPagina = false;
}

// The label takes the image's exact size, which centring relies on. Clearing removes the picture
// but leaves the size.
void VistaPagina::MostrarDibujo(bool dibujada) {
    if (dibujada) {
        const QImage& imagen = m_caja->image();
        picPagina->setPixmap(QPixmap::fromImage(imagen));
        picPagina->resize(imagen.size());
    } else {
        picPagina->clear();
    }
}

// Only switches buttons on, so it counts on CargarPagina having switched them off. On page 1 of 3,
// next and last come on while first and previous stay off; with a single page all four stay off.
void VistaPagina::Navegacion(qint32 pagina, qint32 total) {
    if (total > 1) {
        const bool atras = pagina > 1, adelante = pagina < total;
        cmdPaginacion[0]->setEnabled(atras);
        cmdPaginacion[1]->setEnabled(atras);
        cmdPaginacion[2]->setEnabled(adelante);
        cmdPaginacion[3]->setEnabled(adelante);
    }
    cmdPaginacion[4]->setEnabled(true);
}

// Left position in twips that centres the page. A view 9000 wide with a page of 6000 gives 1500; a
// page of 12000 would give -1500 and is held at 0, so its left edge stays in sight.
qint32 VistaPagina::lngLeftCentrado() const {
    const qint32 izquierda =
        Redondear((Twips::aTwips(picFondo->width()) - Twips::aTwips(picPagina->width())) / 2.0);
    return std::max(izquierda, 0);
}

// Positions are read back from the widget, so they also reflect where a drag has left the page.
qint32 VistaPagina::lngLeftPagina() const { return qint32(Twips::aTwips(picPagina->x())); }
qint32 VistaPagina::lngTopPagina() const { return qint32(Twips::aTwips(picPagina->y())); }

void VistaPagina::cmdPaginacion_Click(int Index) {
    if (!colIndicePaginas) return;
    ui::trapErrorsVoid(QString(), [&] {
        if (Index == 6) {
            // The list starts on the current page and changes nothing here unless it was accepted.
            F_LISTA_PAGINAS lista(m_ventana);
            lista.objGesMensajes = objGesMensajes;
            lista.lngPaginaSeleccionada = lngPaginaMostrada;
            lista.colPaginas = colIndicePaginas;
            lista.Mostrar();
            if (lista.booAceptar) CargarPagina(lista.lngPaginaSeleccionada, false);
            return;
        }
        const qint32 total = colIndicePaginas->Count();
        qint32 destino = lngPaginaMostrada;
        switch (Index) {
        case 0: destino = 1; break;
        case 1: destino = lngPaginaMostrada - 1; break;
        case 2: destino = lngPaginaMostrada + 1; break;
        case 3: destino = total; break;
        default: return;
        }
        // Keeps the target inside the document: next on page 12 of 12 asks for 13 and gets 12,
        // previous on page 1 asks for 0 and gets 1.
        destino = std::max(1, std::min(destino, total));
        CargarPagina(destino, false);
    });
}

// Answers true when the key was a plain Page Up or Page Down, even if its button is disabled, so
// the caller can treat the key as used. Going through click() keeps the keys under the same limits
// as the buttons.
bool VistaPagina::Form_KeyDown(int tecla, Qt::KeyboardModifiers modificadores) {
    if ((modificadores & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0) return false;
    if (tecla != Qt::Key_PageUp && tecla != Qt::Key_PageDown) return false;
    // Page Up is button 1, previous; Page Down is button 2, next.
    QPushButton* boton = cmdPaginacion[tecla == Qt::Key_PageUp ? 1 : 2];
    if (boton->isEnabled()) boton->click();
    return true;
}

// Enter loads the typed page. A number outside the index is ignored without a message, and the
// text stays until the box loses focus.
void VistaPagina::txtPagina_KeyDown(int tecla) {
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return;
    try {
        // Val reads the leading number, so an untouched "3 / 12" gives 3.
        const qint32 pagina = vb::CLng(vb::Val(txtPagina->text()));
        if (colIndicePaginas && pagina >= 1 && pagina <= colIndicePaginas->Count()) CargarPagina(pagina, false);
    } catch (...) {
    }
}

// Puts back the number of the current page, discarding anything typed but not loaded.
void VistaPagina::txtPagina_LostFocus() {
    try {
        ActualizarTextoPagina();
    } catch (...) {
    }
}

// Lights the arrow under the pointer and hides the other four, so at most one is blue.
void VistaPagina::imgMover_MouseMove(int Index) {
    for (int i = 0; i < 5; ++i) imgAzul[i]->setVisible(i == Index);
}

// The blue positions differ from the grey ones by up to 5 twips; this lines the blue arrow up with
// the grey one and hides it while the button is down.
void VistaPagina::imgMover_MouseDown(int Index) {
    imgAzul[Index]->move(imgMover[Index]->pos());
    imgAzul[Index]->setVisible(false);
}

// An arrow moves the view, so the page goes the opposite way: "IZ" takes a left of 300 to 1800 and
// uncovers what lay to the left. There is no limit on how far the page can go.
void VistaPagina::imgMover_Click(int Index) {
    try {
        CursorEspera espera;
        QApplication::processEvents();
        qint32 izquierda = lngLeftPagina(), arriba = lngTopPagina();
        const QString tag = imgMover[Index]->property("Tag").toString().trimmed().toUpper();
        if (tag == QLatin1String("IZ")) izquierda += kPaso;
        else if (tag == QLatin1String("DE")) izquierda -= kPaso;
        else if (tag == QLatin1String("AR")) arriba += kPaso;
        else if (tag == QLatin1String("AB")) arriba -= kPaso;
        else if (tag == QLatin1String("CE")) {
            arriba = kTopCentrar;
            izquierda = lngLeftCentrado();
        }
        // Moved across first and then down, with events run in between so that each half is
        // painted. Each move keeps the other coordinate as the widget has it at that moment.
        picPagina->move(Twips::aPixeles(izquierda), picPagina->y());
        QApplication::processEvents();
        picPagina->move(picPagina->x(), Twips::aPixeles(arriba));
        QApplication::processEvents();
    } catch (...) {
    }
}

// The mouse position is taken within the moving page, so the point grabbed
// stays under the pointer while the stored position follows the page.
void VistaPagina::IniciarArrastre(QWidget* control, Qt::MouseButtons botones, QPoint posicion) {
    // Takes the buttons held, not the one just pressed, so a second button pressed during a left
    // drag falls through to the test below and does not restart it.
    if (!(botones & Qt::LeftButton)) {
        booArrastrando = false;
        return;
    }
    if (booArrastrando) return;
    booArrastrando = true;
    lngXInicial = posicion.x();
    lngYInicial = posicion.y();
    lngLeftInicial = control->x();
    lngTopInicial = control->y();
    // One override cursor per drag: the flag pairs this set with the single restore in
    // FinalizarArrastre or the destructor.
    if (!m_cursorArrastre) {
        QApplication::setOverrideCursor(QCursor(picIcono->pixmap()));
        m_cursorArrastre = true;
    }
}

// Grabbed at x = 50 with the page at 100, a pointer reading of 60 moves it to 110. The pointer
// then reads 50 again within the moved page, giving 110 + 0, so it rests. This is why the stored
// left must follow each move while the grab point stays fixed.
void VistaPagina::ArrastrarControl(QWidget* control, Qt::MouseButtons botones, QPoint posicion) {
    if (!(botones & Qt::LeftButton) || !booArrastrando) {
        booArrastrando = false;
        return;
    }
    // Ignores a mouse move that arrives while the control is still being moved, when the stored
    // start does not yet match its position.
    if (booMoviendo) return;
    const qint32 izquierda = lngLeftInicial + (posicion.x() - lngXInicial);
    const qint32 arriba = lngTopInicial + (posicion.y() - lngYInicial);
    booMoviendo = true;
    if (control->x() != izquierda) {
        control->move(izquierda, control->y());
        lngLeftInicial = izquierda;
    }
    if (control->y() != arriba) {
        control->move(control->x(), arriba);
        lngTopInicial = arriba;
    }
    booMoviendo = false;
}

void VistaPagina::FinalizarArrastre(QWidget*) {
    if (m_cursorArrastre) {
        QApplication::restoreOverrideCursor();
        m_cursorArrastre = false;
    }
    booArrastrando = false;
}

void VistaPagina::Form_Resize() {
    try {
        objManejador->Resize(m_ventana);
        // Centred after the handler has run, keeping the height it gave. A window of 1000 pixels
        // and a bar of 313 give 343.5, rounded to 344; a window narrower than the bar gives 0.
        fraBotones->move(std::max(0, Redondear((m_ventana->width() - fraBotones->width()) / 2.0)), fraBotones->y());
    } catch (...) {
    }
}

// Routes the watched controls' events to the methods above. It answers false for them, so each
// control still does its own handling afterwards.
bool VistaPagina::eventFilter(QObject* objeto, QEvent* evento) {
    const auto tipo = evento->type();
    if (objeto == picPagina) {
        if (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseMove || tipo == QEvent::MouseButtonRelease) {
            auto* raton = static_cast<QMouseEvent*>(evento);
            // The position is relative to the page label, as ArrastrarControl expects; window
            // coordinates would break its sums.
            const QPoint p = raton->position().toPoint();
            if (tipo == QEvent::MouseButtonPress) IniciarArrastre(picPagina, raton->buttons(), p);
            else if (tipo == QEvent::MouseMove) ArrastrarControl(picPagina, raton->buttons(), p);
            else FinalizarArrastre(picPagina);
        }
        return false;
    }
    if (objeto == txtPagina) {
        // Selecting is queued so that it runs after the click that gave the focus, which would
        // otherwise place the cursor and drop the selection.
        if (tipo == QEvent::KeyPress) txtPagina_KeyDown(static_cast<QKeyEvent*>(evento)->key());
        else if (tipo == QEvent::FocusIn) QMetaObject::invokeMethod(txtPagina, &QLineEdit::selectAll, Qt::QueuedConnection);
        else if (tipo == QEvent::FocusOut) txtPagina_LostFocus();
        return false;
    }
    for (int i = 0; i < 5; ++i) {
        // The visible blue arrow covers the grey one and gets the mouse in its place, so a release
        // has to be accepted from either label.
        const bool flecha = objeto == imgMover[i], azul = objeto == imgAzul[i];
        if (!flecha && !azul) continue;
        if (tipo == QEvent::MouseMove && flecha) imgMover_MouseMove(i);
        else if (tipo == QEvent::MouseButtonPress && flecha) imgMover_MouseDown(i);
        else if (tipo == QEvent::MouseButtonRelease) {
            auto* raton = static_cast<QMouseEvent*>(evento);
            // The label that was pressed also gets the release when the pointer has left it, so
            // letting go outside cancels the click.
            if (raton->button() == Qt::LeftButton && static_cast<QWidget*>(objeto)->rect().contains(raton->position().toPoint()))
                azul ? imgAzul_Click(i) : imgMover_Click(i);
        }
        return false;
    }
    return QObject::eventFilter(objeto, evento);
}

}  // namespace MotorImpresion

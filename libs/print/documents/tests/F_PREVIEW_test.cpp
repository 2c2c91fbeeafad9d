/*
 * Runs the preview window over a small fixture document and checks paging, searching, moving,
 * dragging, captions by mode, draft printing and failures while loading. One test goes through the
 * processor's entry and acts from a timer while that call waits; the others use abrir, which
 * returns with the window open so that the test can act on it directly. Message boxes and nested
 * dialogs are answered by a handler, so their answers have to be queued before the click or load
 * that raises them. The page view's public controls serve both to give input and to read results.
 */
#include "FixturaPreview.h"
#include "libs/print/core/B_Impresion.h"
#include "libs/print/documents/F_LISTA_PAGINAS.h"
#include "libs/print/documents/F_OPCIMP.h"
#include "libs/print/documents/F_PREVIEW.h"
#include "libs/print/documents/VistaPagina.h"

#include "common/Twips.h"
#include "platform/testmain/textfit.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

using MotorImpresion::F_LISTA_PAGINAS;
using MotorImpresion::F_OPCIMP;
using MotorImpresion::F_PREVIEW;
using MotorImpresion::VistaPagina;
using fixturapreview::Documento;
using fixturapreview::Pagina;

namespace {

void tecla(QWidget* destino, int codigo, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    // sendEvent delivers at once and straight to the widget, so the effect can be checked on the
    // next line and no focus is needed.
    QKeyEvent e(QEvent::KeyPress, codigo, mod);
    QApplication::sendEvent(destino, &e);
}

// boton is the button that changed and botones those held after the event: a press passes left and
// left, a move none and left, a release left and none.
void raton(QWidget* destino, QEvent::Type tipo, QPoint p, Qt::MouseButton boton, Qt::MouseButtons botones) {
    QMouseEvent e(tipo, QPointF(p), destino->mapToGlobal(QPointF(p)), boton, botones, Qt::NoModifier);
    QApplication::sendEvent(destino, &e);
}

QString pagina(VistaPagina& v) { return v.txtPagina->text(); }

// Which paging buttons are enabled, as "0123 46" with "-" for a disabled one.
QString botones(VistaPagina& v) {
    QString s;
    // Index 5 is left out without a gap, so everything enabled reads "012346" and the first page
    // reads "--2346".
    for (int i : {0, 1, 2, 3, 4, 6}) s += v.cmdPaginacion[i]->isEnabled() ? QChar('0' + i) : QChar('-');
    return s;
}

// The expected left edge of a centred page, worked out in twips and then turned into pixels.
// nearbyint rounds halves to even by default, so 2997 spare twips give 1498.5 and then 1498. A
// page wider than its background gives 0 and not a negative edge.
int centrado(VistaPagina& v) {
    return Twips::aPixeles(std::max(0.0, std::nearbyint((Twips::aTwips(v.picFondo->width()) -
                                                         Twips::aTwips(v.picPagina->width())) / 2.0)));
}

// A preview opened on the document in the given mode, without its processor's wait.
std::unique_ptr<F_PREVIEW> abrir(Documento& d, qint32 tipo, bool* cerrada = nullptr, const QString& referencia = "REF1",
                                 bool noValido = true) {
    auto v = std::make_unique<F_PREVIEW>();
    // The properties are set before Show. By the time abrir returns, the first page has loaded or
    // its failure has been reported, so a test that expects a box must queue it before calling.
    v->strImpresora("");
    v->strReferencia(referencia);
    v->booMostrarEjemplarNoValido(noValido);
    v->objPI(d.copia.get());
    v->strFichero(d.fichero);
    v->lngTipoPreview(tipo);
    // The callback runs when the window closes and writes through the pointer, so the caller's
    // flag has to outlive the window.
    v->Show([cerrada] {
        if (cerrada) *cerrada = true;
    });
    return v;
}

}  // namespace

// A declaration's print file through the processor's own entry, paged, searched,
// moved and dragged as a user would.
TEST(Previsualizacion, PaginarMoverYArrastrar) {
    Documento d;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // Lives in the test body so that the timer's code can reach the window after the factory has
    // handed over ownership.
    F_PREVIEW* ventana = nullptr;
    d.pi->setFabricaPreview([&] {
        auto v = std::make_unique<F_PREVIEW>();
        ventana = v.get();
        // A zero timer fires only once the event loop runs again, which is after the factory has
        // returned and while the processor waits on the window. By then the factory's own v has
        // been moved from, hence the use of ventana.
        QTimer::singleShot(0, [&] {
            F_PREVIEW& w = *ventana;
            VistaPagina& v = w.Vista();
            EXPECT_EQ(w.windowTitle(), "Previsualización");
            EXPECT_TRUE(w.isMaximized());
            EXPECT_EQ(pagina(v), "1 / 3");
            EXPECT_EQ(v.lblNumHoja->text(), "1");
            EXPECT_EQ(v.lblDescripcionHoja->text(), "Ejemplar para la Administración");
            EXPECT_EQ(v.picPagina->y(), Twips::aPixeles(300));
            EXPECT_EQ(v.picPagina->x(), centrado(v));
            EXPECT_EQ(v.picFondo->width(), w.width()) << "centred in the maximized window's page area";
            // The first page disables the first two buttons. Button 4 counts as enabled although
            // it is hidden, because the two states are separate.
            EXPECT_EQ(botones(v), "--2346");
            EXPECT_TRUE(v.cmdPaginacion[4]->isHidden()) << "no draft print in declaration mode";
            // The bar closes after the search button as it opens before the first, and stands centred.
            EXPECT_EQ(v.fraBotones->width() - 1 - v.cmdPaginacion[6]->geometry().right(), v.cmdPaginacion[0]->x());
            // A tolerance of one pixel covers an odd difference in widths, where the true centre
            // falls on half a pixel.
            EXPECT_NEAR(v.fraBotones->x() + v.fraBotones->width() / 2.0, w.width() / 2.0, 1);
            // Tab walks the page bar as it stands, the page box between previous and next.
            const QList<QWidget*> barra{v.cmdPaginacion[0], v.cmdPaginacion[1], v.txtPagina, v.cmdPaginacion[2],
                                        v.cmdPaginacion[3], v.cmdPaginacion[6], v.cmdPaginacion[4]};
            EXPECT_EQ(testsupport::inTabOrder(barra), barra);
            EXPECT_EQ(v.cmdPaginacion[6]->toolTip(), "Buscar una página");
            apoyo::retratar(w, "F_PREVIEW_C");

            tecla(v.txtPagina, Qt::Key_PageDown, Qt::ControlModifier);
            EXPECT_EQ(pagina(v), "1 / 3") << "Page Down with Ctrl does nothing";
            tecla(v.txtPagina, Qt::Key_PageDown);
            EXPECT_EQ(pagina(v), "2 / 3");
            EXPECT_EQ(botones(v), "012346");
            v.cmdPaginacion[3]->click();
            EXPECT_EQ(pagina(v), "3 / 3");
            EXPECT_EQ(botones(v), "01--46");
            v.cmdPaginacion[0]->click();
            EXPECT_EQ(pagina(v), "1 / 3");
            tecla(v.cmd[1], Qt::Key_PageUp);
            EXPECT_EQ(pagina(v), "1 / 3") << "Page Up on page 1 is swallowed";

            // Taken before any page is typed, to show afterwards that changing page in this way
            // does not move the drawing.
            const QPoint sitio = v.picPagina->pos();
            for (const auto& [texto, esperada] : {std::pair<const char*, const char*>{"2.5", "2 / 3"},
                                                  {"7", "2 / 3"}, {"0", "2 / 3"}, {"x", "2 / 3"}}) {
                // The order of the cases matters: "2.5" rounds to the even 2 and moves from page 1
                // to page 2, then 7, 0 and "x" are refused and must leave page 2 on show.
                v.txtPagina->setText(texto);
                tecla(v.txtPagina, Qt::Key_Return);
                EXPECT_EQ(v.lngPaginaMostrada, 2) << texto;
                (void)esperada;
            }
            EXPECT_EQ(v.picPagina->pos(), sitio) << "typing a page leaves the page where it was";
            // The box still holds the refused "x"; losing the focus must bring back the text of
            // the page on show.
            QFocusEvent fuera(QEvent::FocusOut);
            QApplication::sendEvent(v.txtPagina, &fuera);
            EXPECT_EQ(pagina(v), "2 / 3");

            h.answerDialog([](QDialog& p) {
                p.show();
                auto* lista = apoyo::ctl<QTreeWidget>(p, "lvPaginas");
                EXPECT_TRUE(lista->topLevelItem(1)->isSelected()) << "the page on show preselected";
                // The preselected row is cleared first, so index 2, the third page, is the only
                // one selected on accepting.
                lista->clearSelection();
                lista->topLevelItem(2)->setSelected(true);
                static_cast<F_LISTA_PAGINAS&>(p).cmd_Click(0);
                return p.result();
            });
            v.cmdPaginacion[6]->click();
            EXPECT_EQ(pagina(v), "3 / 3");

            const qint32 izquierda = v.lngLeftPagina();
            // The press, the release and the direct call to the click handler together must move
            // the page by 3000 twips, not by 3000 each.
            raton(v.imgMover[2], QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
            raton(v.imgMover[2], QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
            v.imgMover_Click(2);
            EXPECT_EQ(v.lngLeftPagina(), izquierda - 3000);
            // This recentres the page sideways and puts it 10 twips from the top, not at the 300
            // it had on opening.
            v.imgAzul_Click(4);
            EXPECT_EQ(v.picPagina->y(), Twips::aPixeles(10));
            EXPECT_EQ(v.picPagina->x(), centrado(v));

            const QPoint antes = v.picPagina->pos();
            raton(v.picPagina, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
            raton(v.picPagina, QEvent::MouseMove, {60, 40}, Qt::NoButton, Qt::RightButton);
            raton(v.picPagina, QEvent::MouseButtonRelease, {60, 40}, Qt::RightButton, Qt::NoButton);
            EXPECT_EQ(v.picPagina->pos(), antes) << "the right button drags nothing";
            // The press point is the anchor: moving from (10, 10) to (40, 30) must shift the page
            // by the difference, (30, 20).
            raton(v.picPagina, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
            raton(v.picPagina, QEvent::MouseMove, {40, 30}, Qt::NoButton, Qt::LeftButton);
            EXPECT_EQ(v.picPagina->pos(), antes + QPoint(30, 20));
            EXPECT_NE(QApplication::overrideCursor(), nullptr) << "the closed hand while dragging";
            raton(v.picPagina, QEvent::MouseButtonRelease, {40, 30}, Qt::LeftButton, Qt::NoButton);
            // The override cursor belongs to the whole application, so one left behind would show
            // in every other window too.
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            EXPECT_FALSE(v.booArrastrando);

            // The window was maximized until now; it goes back to normal before the starting size
            // and position are measured, so that the resize has a plain size to grow from.
            w.showNormal();
            const QPoint mover = v.picMover->pos();
            const QSize tam = w.size();
            w.resize(tam + QSize(150, 90));
            QApplication::processEvents();
            EXPECT_EQ(v.picMover->pos(), mover + QPoint(150, 90));
            EXPECT_EQ(v.fraBotones->x(), int(std::nearbyint((w.width() - v.fraBotones->width()) / 2.0)));
            EXPECT_EQ(v.picFondo->width(), w.width());
            v.cmd[0]->click();
            // Never leave the processor waiting on a window that stayed open.
            if (w.booActivo()) {
                // ADD_FAILURE records the failure and carries on to the close below. A fatal
                // ASSERT would return from this lambda and leave the processor waiting.
                ADD_FAILURE() << "the first button did not close the window";
                w.close();
            }
        });
        // Only ownership moves, not the window itself, so the address kept in ventana remains
        // valid.
        return std::unique_ptr<IVentanaPreview>(std::move(v));
    });
    bool solicitada = false;
    // The call returns once the window has closed, so the timer's checks have run by the next
    // line. The reference is passed in lower case with blanks around it.
    d.copia->Preview_ModoDeclaracion(" ref1 ", "C", "", solicitada);
    EXPECT_TRUE(solicitada);
    EXPECT_TRUE(h.messages().empty());
}

// Captions and hidden buttons by mode, and what each way out answers.
TEST(Previsualizacion, Modos) {
    Documento d;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    struct Caso {
        qint32 tipo;
        const char* primero;  // nullptr: hidden
        const char* segundo;
        bool borrador;
        int salida;  // 0, 1: that button; 2: the close box
        bool imprimir;
    };
    // Type 2 appears twice because its second button and the close box must both answer that
    // nothing is to be printed. Type 1 hides its first button, so it leaves by the second.
    const Caso casos[] = {{0, "IMPRIMIR", "CERRAR", true, 0, true},
                          {1, nullptr, "CERRAR", true, 1, false},
                          {2, "OBTENER DECLARACION", "CANCELAR", false, 1, false},
                          {2, "OBTENER DECLARACION", "CANCELAR", false, 2, false},
                          {7, "OBTENER DECLARACION _", "CERRAR _", true, 0, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // Declared before the window, and so destroyed after it, because the closing callback
        // writes to it.
        bool cerrada = false;
        auto v = abrir(d, c.tipo, &cerrada);
        VistaPagina& vista = v->Vista();
        EXPECT_TRUE(v->booActivo());
        EXPECT_EQ(vista.cmd[0]->isHidden(), c.primero == nullptr);
        if (c.primero) {
            EXPECT_EQ(vista.cmd[0]->text(), c.primero);
        }
        EXPECT_EQ(vista.cmd[1]->text(), c.segundo);
        EXPECT_EQ(vista.cmdPaginacion[4]->isHidden(), !c.borrador);
        if (c.tipo == 0) apoyo::retratar(*v, "F_PREVIEW_libre_C");
        if (c.salida < 2) vista.cmd[c.salida]->click();
        else v->close();
        EXPECT_TRUE(cerrada);
        EXPECT_FALSE(v->booActivo());
        EXPECT_EQ(v->booImprimir(), c.imprimir);
    }
    EXPECT_TRUE(h.messages().empty());
}

// Draft copies on a test printer, read back job by job.
TEST(Previsualizacion, ImpresionDeBorradores) {
    Documento d;
    testsupport::TempFolder tmp;
    print::printers::ScopedStandIns impresoras({{"Oficina", tmp.path("oficina.pdf")}, {"Laser B", tmp.path("b.pdf")}},
                                               "Laser B");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    for (const bool borrador : {true, false}) {
        SCOPED_TRACE(borrador ? "draft" : "free");
        // The draft run has a reference and the not-valid mark; the free run has neither, so the
        // same pages must print unchanged.
        auto v = borrador ? abrir(d, 1) : abrir(d, 0, nullptr, "", false);
        QStringList trabajos;
        // Wraps the real printing function to capture the text of each job as it finishes.
        v->ImprimirPagina = [&](ClsProcesadorImpresion& pi, const vb::CollectionPtr& doc, const vb::CollectionPtr& pag,
                                const QString& impresora, bool noValido, const QString& carpeta) {
            // Every job goes to the same file, so the earlier one is removed first; otherwise a
            // job that printed nothing would be read as the one before it.
            QFile::remove(tmp.path("oficina.pdf"));
            B_Impresion::ImprimirPaginaMemorizadaImpresora(pi, doc, pag, impresora, noValido, carpeta);
            trabajos << fixturapreview::textoPDF(tmp.path("oficina.pdf"));
        };
        h.answerDialog([](QDialog& o) {
            o.show();
            auto& opciones = static_cast<F_OPCIMP&>(o);
            EXPECT_EQ(opciones.lngPaginaMax, 3);
            EXPECT_EQ(opciones.lngPaginaActual, 1);
            // The printer must be this one and not the default "Laser B", since the hook above
            // reads only oficina.pdf.
            apoyo::ctl<QComboBox>(o, "cboImpresoras")->setCurrentText("Oficina");
            apoyo::ctl<QLineEdit>(o, "txtCopias")->setText("2");
            apoyo::ctl<QRadioButton>(o, "optOpciones", 2)->click();
            apoyo::ctl<QLineEdit>(o, "txtRango")->setText("1, 3");
            opciones.cmd_Click(0);
            return o.result();
        });
        v->Vista().cmdPaginacion[4]->click();
        ASSERT_EQ(trabajos.size(), 4) << "two copies of pages 1 and 3, each its own job";
        // The jobs come out as page 1, page 3, page 1, page 3: whole copies one after the other.
        // Page 1 is therefore at 0 and 2, with page 3 right after each.
        for (int i : {0, 2}) {
            EXPECT_TRUE(trabajos[i].contains("Pagina uno")) << trabajos[i].toStdString();
            EXPECT_TRUE(trabajos[i].contains("XREF1X")) << "a value that only contains the reference stays";
            EXPECT_EQ(trabajos[i].contains("BORRADOR"), borrador);
            // In a draft the field holding "ref1 " loses its value although it differs from REF1
            // in case and by a trailing blank. The search is case-sensitive, so the surviving
            // XREF1X does not match it.
            EXPECT_EQ(trabajos[i].contains("ref1"), !borrador);
            EXPECT_TRUE(trabajos[i + 1].contains("Pagina tres"));
        }
        for (const QString& t : trabajos)
            EXPECT_EQ(t.contains("Ejemplar no válido para su presentación"), borrador);
        const auto campos = v->Vista().colPaginaMostrada->collection("CAMPOS");
        EXPECT_EQ(B_FUN_IMAGEN::strPropiedadObjeto(vb::toCollection(campos->Item(1)), "VALOR"), "ref1 ")
            << "the page on screen keeps its values";
        EXPECT_TRUE(v->Vista().cmdPaginacion[4]->isEnabled()) << "the controls' states come back";
        v->close();
    }
    EXPECT_TRUE(h.messages().empty());
}

// With no printer installed the draft print says why instead of asking for options.
TEST(Previsualizacion, ImpresionSinImpresora) {
    print::printers::ScopedStandIns ninguna({}, QString());
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    for (const auto& [idioma, porque] : {std::pair{"C", "No hay ninguna impresora instalada."},
                                         std::pair{"E", "Ez dago inprimagailurik instalatuta."}}) {
        Documento d(QString::fromLatin1(idioma));
        auto v = abrir(d, 1);
        // The handler is shared by both languages, so the first one's message is dropped before
        // the second is counted.
        h.clear();
        h.answerMessage(ui::Answer::OK, QString::fromUtf8(porque));
        v->Vista().cmdPaginacion[4]->click();
        ASSERT_EQ(h.messages().size(), 1u) << idioma;
        EXPECT_EQ(h.messages()[0].title, v->windowTitle());
        EXPECT_TRUE(h.dialogs().empty()) << "no options asked for";
        v->close();
    }
}

// The stern cases: no printable page, an unreadable print file, a missing page
// image, and an unload asked for while a page loads.
TEST(Previsualizacion, CasosLimite) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    {
        // Both pages are marked as not printable, so no page can be shown and the box is raised
        // from within abrir.
        Documento d("C", {{"P9.SVG", "1", "Uno", {}, "NOIMPRIMIBLE"}, {"P10.SVG", "2", "Dos", {}, "NOIMPRIMIBLE"}});
        h.answerMessage(ui::Answer::OK, "No se puede cargar la página 1.");
        auto v = abrir(d, 2);
        EXPECT_EQ(v->Vista().txtPagina->text(), "0 ");
        // Only the search button stays enabled when no page is on show.
        EXPECT_EQ(botones(v->Vista()), "-----6");
        v->close();
    }
    {
        Documento d;
        // The fixture has already written the file, so removing it here makes the load itself fail
        // when the window opens.
        QFile::remove(d.fichero);
        h.clear();
        h.answerMessage(ui::Answer::OK);
        auto v = abrir(d, 0);
        EXPECT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages()[0].title, "colCargarIndicePaginas");
        VistaPagina& vista = v->Vista();
        EXPECT_EQ(botones(vista), "-----6");
        vista.cmdPaginacion[6]->click();  // no picker: nothing is asked of the dialog layer
        EXPECT_TRUE(h.dialogs().empty());
        EXPECT_TRUE(vista.cmd[0]->isEnabled());
        vista.cmd[1]->click();
        EXPECT_FALSE(v->booActivo());
    }
}

namespace {

// Answers every box, asking the window to close while it is up.
class CerrarAlAvisar : public ui::Handler {
public:
    // While this is null, boxes are only recorded; the test sets it once the window exists and its
    // first page has loaded.
    QWidget* ventana = nullptr;
    QStringList textos;
    // Read straight after close(), while the box is still being answered, so it tells whether the
    // window refused to go.
    bool seguiaAbierta = false;
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        textos << r.text;
        if (ventana) {
            ventana->close();
            seguiaAbierta = ventana->isVisible();
        }
        return ui::Answer::OK;
    }
    std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
    // Turns down any dialog without showing it.
    int execDialog(QDialog&) override { return QDialog::Rejected; }
};

}  // namespace

TEST(Previsualizacion, ImagenQueFaltaYCierreDuranteLaCarga) {
    Documento d("C", {{"P9.SVG", "1", "Uno", {"Pagina uno"}}, {"", "2", "Sin imagen", {"Pagina dos"}}});
    CerrarAlAvisar avisos;
    ui::Handler* antes = &ui::handler();
    ui::setHandler(&avisos);
    auto v = abrir(d, 0);
    // Set only after abrir, so the request to close can come only from the second page's load.
    avisos.ventana = v.get();
    // Moving to the second page raises the missing-image box from inside the load, and the handler
    // then tries to close the window at that very moment.
    v->Vista().cmdPaginacion[2]->click();
    // Put back before the first ASSERT, whose early return would otherwise leave the global
    // handler pointing at a destroyed local.
    ui::setHandler(antes);
    ASSERT_FALSE(avisos.textos.isEmpty());
    EXPECT_TRUE(avisos.textos[0].startsWith("No se encuentra la imagen a cargar")) << avisos.textos[0].toStdString();
    EXPECT_TRUE(avisos.seguiaAbierta) << "no unload while a page loads";
    EXPECT_TRUE(v->booActivo());
    VistaPagina& vista = v->Vista();
    // The sheet number moves on to 2 even though the image failed, while the page and its drawing
    // must be empty.
    EXPECT_EQ(vista.lblNumHoja->text(), "2");
    EXPECT_EQ(vista.colPaginaMostrada, nullptr);
    EXPECT_TRUE(vista.picPagina->pixmap().isNull()) << "no other page's drawing under this page's number";
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    vista.cmdPaginacion[4]->click();  // nothing on show: no draft printing
    EXPECT_TRUE(h.dialogs().empty());
    // The load is over, so the same request that was refused from inside the box must now close
    // the window.
    v->close();
    EXPECT_FALSE(v->booActivo());
}

// The window in Basque, in declaration and free modes, for a person to look at.
TEST(Previsualizacion, RetratosEnEuskera) {
    Documento d("E");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    for (qint32 tipo : {2, 0}) {
        auto v = abrir(d, tipo);
        EXPECT_EQ(v->windowTitle(), "Aurrebista");
        // Lets pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        apoyo::retratar(*v, QStringLiteral("F_PREVIEW_%1_E").arg(tipo == 2 ? "declaracion" : "libre"));
        v->close();
    }
    EXPECT_TRUE(h.messages().empty());
}

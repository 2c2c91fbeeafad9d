/*
 * Drives the page picker through a scripted handler that answers for the dialog layer, and checks
 * the pages handed back, the boxes raised and whether the window stays open. A test sets the
 * picker's public fields, queues the answers to the boxes it expects, then calls ejecutar, which
 * opens the picker and runs the test's actions while it is on show. Results are read from the same
 * picker object once that call returns. In selection mode the result is a collection of ticked
 * rows, otherwise a single page number.
 */
#include "apoyo.h"
#include "libs/print/documents/F_LISTA_PAGINAS.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

using MotorImpresion::F_LISTA_PAGINAS;

namespace {

// Runs a picker through the dialog layer, `usar` acting on it while it is open.
bool ejecutar(F_LISTA_PAGINAS& v, ui::ScriptedHandler& h, const std::function<void(F_LISTA_PAGINAS&)>& usar) {
    // The callback is queued before Mostrar because it runs inside that call; the references it
    // captures stay valid since Mostrar returns before this function does.
    h.answerDialog([&](QDialog& d) {
        d.show();
        // The cast is unchecked and holds only because the dialog that arrives is the picker
        // opened just below.
        usar(static_cast<F_LISTA_PAGINAS&>(d));
        return d.result();
    });
    v.Mostrar();
    return v.booAceptar;
}

QTreeWidget* lista(F_LISTA_PAGINAS& v) { return apoyo::ctl<QTreeWidget>(v, "lvPaginas"); }

// Rows count from one, as the pages do, so {5, 2} ticks the items at indexes 4 and 1, in that
// order. A row outside the list would give a null item, so callers must stay within it.
void marcar(F_LISTA_PAGINAS& v, std::initializer_list<int> filas) {
    for (int f : filas) lista(v)->topLevelItem(f - 1)->setCheckState(0, Qt::Checked);
}

QList<int> posiciones(const vb::CollectionPtr& c) {
    QList<int> out;
    // A null collection reads as an empty list, so a missing result shows up as a failed
    // comparison and not as a null dereference.
    if (c)
        for (const QVariant& v : *c) out << v.toInt();
    return out;
}

}  // namespace

TEST(ListaPaginas, Casos) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    const auto msg = apoyo::mensajes("C");
    // Expected texts come from the same message object the pickers use, so the cases do not depend
    // on the wording.
    const QString debeVarias = msg->strMensaje("DEBE_SELECCIONAR_PAGINAS");
    const QString debeUna = msg->strMensaje("DEBE_SELECCIONAR_PAGINA");
    struct Caso {
        const char* nombre;
        bool seleccion;
        int filas;  // -1: colPaginas unset
        // With 0 the picker falls back on row 1; with 9 in a list of 4 no row matches, and
        // accepting is refused.
        qint32 preseleccion;
        std::function<void(F_LISTA_PAGINAS&)> usar;
        QStringList cajas;
        bool aceptado;
        QList<int> elegidas;  // the ticked rows, or the chosen one
    };
    auto aceptar = [](F_LISTA_PAGINAS& v) { v.cmd_Click(0); };
    // Ticking 5 and then 2 must give {2, 5}: the result follows the order of the rows, not that of
    // the ticks. With page 5 preselected, selecting index 2 must give page 3 alone.
    const Caso casos[] = {
        {"nada marcado", true, 5, 0, aceptar, {debeVarias}, false, {}},
        {"5 y luego 2", true, 5, 0,
         [](F_LISTA_PAGINAS& v) { marcar(v, {5, 2}); v.cmd_Click(0); }, {}, true, {2, 5}},
        {"doble clic", true, 5, 0,
         [](F_LISTA_PAGINAS& v) {
             // Row 3 is ticked while row 1 is merely selected, so the expected {3} shows that a
             // double click accepts the ticks and disregards the selection.
             marcar(v, {3});
             lista(v)->topLevelItem(0)->setSelected(true);
             v.lvPaginas_DblClick();
         }, {}, true, {3}},
        {"doble clic sin marcar", true, 5, 0,
         [](F_LISTA_PAGINAS& v) {
             lista(v)->topLevelItem(0)->setSelected(true);
             v.lvPaginas_DblClick();
         }, {debeVarias}, false, {}},
        {"primera por defecto", false, 4, 0, aceptar, {}, true, {1}},
        {"fuera de la lista", false, 4, 9, aceptar, {debeUna}, false, {}},
        {"varias seleccionadas", false, 6, 5,
         [](F_LISTA_PAGINAS& v) { lista(v)->topLevelItem(2)->setSelected(true); v.cmd_Click(0); }, {}, true, {3}},
        {"sin paginas", false, -1, 0, aceptar, {debeUna}, false, {}},
        {"cancelar", false, 4, 2, [](F_LISTA_PAGINAS& v) { v.cmd_Click(1); }, {}, false, {2}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // One handler serves all the cases, so its record is emptied here; otherwise the message
        // count below would include earlier cases.
        h.clear();
        for (const QString& caja : c.cajas) h.answerMessage(ui::Answer::OK, caja);
        F_LISTA_PAGINAS v;
        v.objGesMensajes = msg;
        v.booModoSeleccion = c.seleccion;
        if (c.filas >= 0) v.colPaginas = apoyo::paginas(c.filas);
        v.lngPaginaSeleccionada = c.preseleccion;
        bool abierta = false;
        ejecutar(v, h, [&](F_LISTA_PAGINAS& d) {
            // The -1 of an unset collection becomes the zero rows expected of it.
            EXPECT_EQ(lista(d)->topLevelItemCount(), std::max(c.filas, 0));
            c.usar(d);
            // Sampled inside the callback, straight after the action, when visible still means
            // that the picker refused to close.
            abierta = d.isVisible();
        });
        EXPECT_EQ(h.messages().size(), size_t(c.cajas.size()));
        EXPECT_EQ(v.booAceptar, c.aceptado);
        EXPECT_EQ(abierta, !c.cajas.isEmpty()) << "a refused accept keeps the window open";
        if (c.seleccion && c.aceptado) {
            EXPECT_EQ(posiciones(v.colPaginasSeleccionadas), c.elegidas);
        }
        // A cancelled choice is compared too: "cancelar" goes in with page 2 and must come out
        // with 2. Cases with no expected page are skipped, since at(0) needs an element.
        if (!c.seleccion && !c.elegidas.isEmpty()) {
            EXPECT_EQ(v.lngPaginaSeleccionada, c.elegidas.at(0));
        }
    }
}

TEST(ListaPaginas, FilasYPreseleccion) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    F_LISTA_PAGINAS v;
    v.objGesMensajes = apoyo::mensajes("C");
    v.colPaginas = apoyo::paginas(3);
    v.lngPaginaSeleccionada = 2;
    ejecutar(v, h, [&](F_LISTA_PAGINAS& d) {
        QTreeWidget* l = lista(d);
        EXPECT_EQ(l->topLevelItem(2)->text(0), "3");
        EXPECT_EQ(l->topLevelItem(2)->text(1), "3");
        EXPECT_EQ(l->topLevelItem(2)->text(2), "Hoja número 3");
        EXPECT_TRUE(l->topLevelItem(1)->isSelected());
        // An invalid QVariant means no check state was ever set. checkState(0) could not tell, as
        // it reads Unchecked for an item without a box as well.
        EXPECT_EQ(l->topLevelItem(1)->data(0, Qt::CheckStateRole), QVariant()) << "no check boxes";
        EXPECT_EQ(l->headerItem()->text(1), "Hoja");
        EXPECT_EQ(d.windowTitle(), "Páginas del documento");
        d.cmd_Click(1);
    });
    EXPECT_FALSE(v.booAceptar);

    // No pages are given to this one, so it also shows that the picker opens with colPaginas
    // unset.
    F_LISTA_PAGINAS otra;
    otra.objGesMensajes = apoyo::mensajes("E");
    otra.strTituloAlternativo = "Hautatu orri bat";
    ejecutar(otra, h, [&](F_LISTA_PAGINAS& d) {
        EXPECT_EQ(d.windowTitle(), "Hautatu orri bat");
        d.close();
    });
    EXPECT_FALSE(otra.booAceptar) << "the close box cancels";
}

// Growing the window stretches the list and moves the buttons with the corner.
TEST(ListaPaginas, Redimensionar) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    F_LISTA_PAGINAS v;
    v.objGesMensajes = apoyo::mensajes("C");
    v.colPaginas = apoyo::paginas(2);
    ejecutar(v, h, [&](F_LISTA_PAGINAS& d) {
        QTreeWidget* l = lista(d);
        QPushButton* b0 = apoyo::ctl<QPushButton>(d, "cmd", 0);
        QPushButton* b1 = apoyo::ctl<QPushButton>(d, "cmd", 1);
        // Measured before the resize, as the expectations below are offsets from these rectangles.
        const QRect lista0 = l->geometry(), boton0 = b0->geometry(), boton1 = b1->geometry();
        const QSize tam = d.size();
        d.resize(tam + QSize(120, 80));
        QApplication::processEvents();
        EXPECT_EQ(l->geometry(), QRect(lista0.topLeft(), lista0.size() + QSize(120, 80)));
        // Moving without stretching: a button at (300, 200) would have to end at (420, 280) with
        // its size unchanged.
        EXPECT_EQ(b0->geometry(), boton0.translated(120, 80));
        EXPECT_EQ(b1->geometry(), boton1.translated(120, 80));
        d.cmd_Click(1);
    });
}

// Both modes in both languages with the shipped texts, and no box about a missing one.
TEST(ListaPaginas, IdiomasYRetratos) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    for (const char* idioma : {"C", "E"})
        for (bool seleccion : {true, false}) {
            F_LISTA_PAGINAS v;
            v.objGesMensajes = apoyo::mensajes(idioma);
            v.booModoSeleccion = seleccion;
            v.colPaginas = vb::Collection::create();
            // Wrapping "C" in a QString makes this compare text; two plain char pointers would
            // compare addresses.
            v.colPaginas->Add(apoyo::pagina("1", idioma == QString("C") ? "Ejemplar para la Administración" : "Administrazioarentzako alea"));
            v.colPaginas->Add(apoyo::pagina("2", idioma == QString("C") ? "Ejemplar para el interesado" : "Interesdunarentzako alea"));
            v.colPaginas->Add(apoyo::pagina("3", idioma == QString("C") ? "Hoja de resumen" : "Laburpen orria"));
            ejecutar(v, h, [&](F_LISTA_PAGINAS& d) {
                if (seleccion) marcar(d, {1, 3});
                apoyo::retratar(d, QStringLiteral("F_LISTA_PAGINAS_%1_%2").arg(seleccion ? "seleccion" : "eleccion", idioma));
                d.cmd_Click(1);
            });
            EXPECT_TRUE(h.messages().empty()) << idioma;
        }
}

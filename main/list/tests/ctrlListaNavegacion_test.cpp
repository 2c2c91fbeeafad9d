// The dependent controls, the page buttons, the page box and the events.
#include "main/list/tests/ctrlListaFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <tuple>

namespace {

// Sends the key press straight to the widget, and it has been handled when the call returns. The
// text is given apart from the key because QLineEdit inserts the event's text, not its key code.
void tecla(QObject* destino, int key, const QString& texto) {
    QKeyEvent pulsada(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(destino, &pulsada);
}

void enter(QLineEdit* caja) { tecla(caja, Qt::Key_Return, QStringLiteral("\r")); }

// A host window with the buttons cmd(0) to cmd(6).
struct Anfitrion {
    QWidget ventana;
    // The seven buttons share one object name and differ only in their Index property, which is
    // how AddControlDependiente tells them apart. The window is their parent and deletes them.
    QPushButton* cmd[7];
    Anfitrion() {
        for (int i = 0; i < 7; ++i) {
            cmd[i] = new QPushButton(QStringLiteral("cmd %1").arg(i), &ventana);
            cmd[i]->setObjectName(QStringLiteral("cmd"));
            cmd[i]->setProperty("Index", i);
        }
    }
    QList<bool> habilitados() const {
        QList<bool> out;
        for (QPushButton* b : cmd) out << b->isEnabled();
        return out;
    }
};

}  // namespace

TEST_F(ListaFixture, HabilitadoConLosControlesDeLaVentana) {
    definir(columnasDeclarantes());
    // Declared before the list, so the window outlives the control that holds a pointer to it.
    Anfitrion a;
    auto l = lista(20);
    l->objFormulario(&a.ventana);
    // The list is irregular on purpose: the name is in capitals, 9 does not exist, 6 comes twice,
    // and 0 and 4 are left out. Those two must stay enabled throughout.
    for (int i : {1, 2, 9, 5, 3, 6, 6}) l->AddControlDependiente(QStringLiteral("CMD"), qint16(i));
    QWidget* fra = l->findChild<QWidget*>(QStringLiteral("fraBotonera"));
    const QList<QLabel*> nreg = l->findChildren<QLabel*>(QStringLiteral("lblNReg"));

    // The table is still empty, so this load puts the control and its dependent buttons in the
    // state for no records.
    l->CargarDatos(true, true);
    EXPECT_EQ(a.habilitados(), QList<bool>({true, false, false, false, true, false, false}));
    EXPECT_FALSE(l->findChild<QTreeWidget*>(QStringLiteral("lsvLista"))->isEnabled());
    for (const char* b : {"cmdBuscar", "cmdOrden", "cmdImprimirLista"})
        EXPECT_FALSE(l->findChild<QToolButton*>(QLatin1String(b))->isEnabled()) << b;
    EXPECT_TRUE(fra->isHidden());
    EXPECT_TRUE(nreg.at(0)->isHidden());
    EXPECT_EQ(nreg.at(1)->text(), QString());
    // With the button bar hidden the list grows by 390. The second empty load must not add it
    // again, and once there are records the height returns to 4170.
    EXPECT_EQ(l->HeightLista(), 4170 + 390);
    l->CargarDatos(true, true);
    EXPECT_EQ(l->HeightLista(), 4170 + 390);

    declarantes(30);
    l->CargarDatos(true, true);
    EXPECT_EQ(a.habilitados(), QList<bool>(7, true));
    EXPECT_TRUE(l->findChild<QTreeWidget*>(QStringLiteral("lsvLista"))->isEnabled());
    EXPECT_FALSE(nreg.at(0)->isHidden());
    EXPECT_EQ(nreg.at(1)->text(), "30");
    EXPECT_FALSE(fra->isHidden());
    EXPECT_EQ(l->HeightLista(), 4170);
}

TEST_F(ListaFixture, BotonesDePaginaEnLosExtremos) {
    definir(columnasDeclarantes());
    declarantes(25);
    auto l = lista(10);
    l->CargarDatos(true, true);
    int mostradas = 0;
    // Connected after the first load, so only rows shown by the buttons are counted.
    QObject::connect(l.get(), &ctrlLista::BeforeShow, [&](vb::CollectionPtr&, QString&) { ++mostradas; });
    auto boton = [&](const char* n) { l->findChild<QToolButton*>(QLatin1String(n))->click(); };
    QLineEdit* caja = l->findChild<QLineEdit*>(QStringLiteral("txtPag"));

    // Going back from page 1 stays there but shows its 10 rows again. Going forward from page 3
    // does the same with the last 5, since 25 records at 10 a page leave 5 over.
    boton("cmdAnterior");
    EXPECT_EQ(caja->text(), "1 / 3");
    EXPECT_EQ(filas(*l).first(), "NIF01");
    EXPECT_EQ(mostradas, 10);
    boton("cmdUltimo");
    EXPECT_EQ(caja->text(), "3 / 3");
    EXPECT_EQ(filas(*l), QStringList({"NIF21", "NIF22", "NIF23", "NIF24", "NIF25"}));
    mostradas = 0;
    boton("cmdSiguiente");
    EXPECT_EQ(caja->text(), "3 / 3");
    EXPECT_EQ(mostradas, 5);
    boton("cmdPrimero");
    boton("cmdSiguiente");
    EXPECT_EQ(l->lngPaginaActual(), 2);
    EXPECT_EQ(filas(*l).first(), "NIF11");
}

TEST_F(ListaFixture, CuadroDePaginaAlPulsarEnter) {
    definir(columnasDeclarantes());
    declarantes(10);
    auto l = lista(2);
    l->CargarDatos(true, true);
    QLineEdit* caja = l->findChild<QLineEdit*>(QStringLiteral("txtPag"));
    ASSERT_EQ(l->lngNumPaginas(), 5);

    struct Caso {
        const char* texto;
        int pagina;  // 0: nothing happens
    };
    // The leading number counts and what follows it is ignored. A number past the end goes to the
    // last page, so 7 gives 5, but one too large for 32 bits does nothing, like 0 or a text
    // without a leading number.
    for (const Caso c : {Caso{"7", 5}, Caso{"3", 3}, Caso{"0", 0}, Caso{"", 0}, Caso{"/3", 0}, Caso{"2abc", 2},
                         Caso{"99999999999", 0}, Caso{"4 / 5", 4}}) {
        SCOPED_TRACE(c.texto);
        // Selecting record 1 brings back page 1, so each case starts from the same place.
        l->SeleccionarFilaLista(nullptr, 1);
        ASSERT_EQ(l->lngPaginaActual(), 1);
        // Setting the text directly avoids the filter on typed keys, which is how letters get into
        // the box here.
        caja->setText(QLatin1String(c.texto));
        enter(caja);
        if (c.pagina == 0) {
            EXPECT_EQ(l->lngPaginaActual(), 1);
            EXPECT_EQ(caja->text(), QLatin1String(c.texto));
        } else {
            EXPECT_EQ(l->lngPaginaActual(), c.pagina);
            EXPECT_EQ(caja->text(), QStringLiteral("%1 / 5").arg(c.pagina));
        }
    }
}

TEST_F(ListaFixture, CuadroDePaginaFiltraLoTecleado) {
    definir(columnasDeclarantes());
    declarantes(24);
    auto l = lista(2);
    l->CargarDatos(true, true);
    QLineEdit* caja = l->findChild<QLineEdit*>(QStringLiteral("txtPag"));
    // At 2 rows a page, record 6 is the last one on page 3.
    l->SeleccionarFilaLista(nullptr, 6);
    ASSERT_EQ(caja->text(), "3 / 12");

    caja->setCursorPosition(0);
    // Typed in front of the 3 it makes 13, which the box accepts; only Enter checks it against the
    // 12 pages and lowers it.
    tecla(caja, Qt::Key_1, QStringLiteral("1"));
    EXPECT_EQ(caja->text(), "13 / 12");
    enter(caja);
    EXPECT_EQ(caja->text(), "12 / 12");

    caja->setText(QStringLiteral("4"));
    caja->end(false);
    // None of these characters may be typed. A slash is accepted once, and Backspace has to get
    // through the filter although it arrives as a control character.
    for (const auto& [key, texto] : QList<QPair<int, QString>>{{Qt::Key_A, "a"}, {Qt::Key_Space, " "},
                                                               {Qt::Key_Minus, "-"}, {Qt::Key_Period, "."}})
        tecla(caja, key, texto);
    EXPECT_EQ(caja->text(), "4");
    tecla(caja, Qt::Key_Slash, QStringLiteral("/"));
    tecla(caja, Qt::Key_Slash, QStringLiteral("/"));
    EXPECT_EQ(caja->text(), "4/");
    tecla(caja, Qt::Key_Backspace, QString(QChar(8)));
    EXPECT_EQ(caja->text(), "4");
}

// Tab and Shift+Tab in the page box move the focus on to another control, as
// from every other control; they type nothing and the box keeps its text.
TEST_F(ListaFixture, TabuladorSaleDelCuadroDePagina) {
    definir(columnasDeclarantes());
    declarantes(10);
    auto l = lista(2);
    l->CargarDatos(true, true);
    l->show();
    QLineEdit* caja = l->findChild<QLineEdit*>(QStringLiteral("txtPag"));
    ASSERT_EQ(caja->text(), "1 / 5");
    QList<QWidget*> alcanzados;
    // Tab arrives with a tab character as its text and Shift+Tab with none, so both forms are
    // tried against the filter of the page box.
    for (const auto& [key, mayusculas, texto] :
         QList<std::tuple<int, Qt::KeyboardModifiers, QString>>{{Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")},
                                                                 {Qt::Key_Backtab, Qt::ShiftModifier, QString()}}) {
        SCOPED_TRACE(key);
        caja->setFocus(Qt::TabFocusReason);
        // The window's own focus widget is used because it is kept even when the window is not the
        // active one.
        ASSERT_EQ(l->window()->focusWidget(), caja);
        // Built here because tecla sends no modifiers and Shift+Tab needs one.
        QKeyEvent pulsada(QEvent::KeyPress, key, mayusculas, texto);
        QCoreApplication::sendEvent(caja, &pulsada);
        QWidget* foco = l->window()->focusWidget();
        EXPECT_NE(foco, caja);
        EXPECT_NE(foco, nullptr);
        EXPECT_EQ(caja->text(), "1 / 5");
        alcanzados << foco;
    }
    // The two keys move in opposite directions, so they must reach different controls.
    EXPECT_NE(alcanzados.at(0), alcanzados.at(1));
}

TEST_F(ListaFixture, ClicEnUnaFilaYTeclasDeLaLista) {
    definir(columnasDeclarantes());
    declarantes(8);
    auto l = lista(20);
    l->CargarDatos(true, true);
    QTreeWidget* arbol = l->findChild<QTreeWidget*>(QStringLiteral("lsvLista"));
    int avisosSel = 0;
    QObject::connect(l.get(), &ctrlLista::ItemSelChange, [&] { ++avisosSel; });

    // Emitting the signal avoids depending on screen positions. Tree rows count from 0 and records
    // from 1, so row 4 is record 5.
    emit arbol->itemClicked(arbol->topLevelItem(4), 0);
    EXPECT_EQ(avisosSel, 1);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 5);
    EXPECT_EQ(nif(l->colElementoSeleccionado()), "NIF05");

    QTreeWidgetItem* ajena = arbol->topLevelItem(2);
    // The control finds the record through the text of the last column, not the row's position.
    // With 99 and only 8 records the click still raises ItemSelChange, but the selection becomes 0
    // and its collection is empty, not null.
    ajena->setText(ajena->columnCount() - 1, QStringLiteral("99"));
    emit arbol->itemClicked(ajena, 0);
    EXPECT_EQ(avisosSel, 2);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 0);
    EXPECT_EQ(l->colElementoSeleccionado()->Count(), 0);

    // A handler that clears the key swallows it: the list's own search does not move.
    bool tragar = true;
    QList<int> recibidas;
    QObject::connect(l.get(), &ctrlLista::KeyPress, [&](qint16& k) {
        recibidas << k;
        if (tragar) k = 0;
    });
    // Every row starts with N, so the list's own search has somewhere to go as soon as the key
    // gets through.
    arbol->setCurrentItem(arbol->topLevelItem(2));
    tecla(arbol, Qt::Key_N, QStringLiteral("N"));
    EXPECT_EQ(arbol->currentItem(), arbol->topLevelItem(2));
    tragar = false;
    tecla(arbol, Qt::Key_N, QStringLiteral("N"));
    EXPECT_NE(arbol->currentItem(), arbol->topLevelItem(2));
    // The handler saw both key presses, including the one it swallowed.
    EXPECT_EQ(recibidas, QList<int>({'N', 'N'}));
}

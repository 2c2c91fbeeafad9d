// Stored properties, the places of the children in twips and the language.
#include "main/list/clsBolsaPropiedades.h"
#include "main/list/ctrlLista.h"
#include "platform/testmain/testsupport.h"

#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A control with its initial properties set, as when newly placed on a form. Positions are read
// back in twips through rectTwips, since pixel geometry would lose the exact values to rounding.
struct Nuevo {
    ctrlLista l;
    Nuevo() { l.UserControl_InitProperties(); }
    QWidget* hijo(const char* nombre) const { return l.findChild<QWidget*>(QLatin1String(nombre)); }
    int izquierda(const char* nombre) const { return l.rectTwips(hijo(nombre)).left(); }
    QRect rect(const char* nombre) const { return l.rectTwips(hijo(nombre)); }
};

}  // namespace

TEST(ctrlListaEncuadre, ControlNuevo) {
    Nuevo n;
    // The three button slots are 510 twips apart, and all are shifted by the same 1465.
    EXPECT_EQ(n.izquierda("cmdBuscar"), 4095 + 1465);
    EXPECT_EQ(n.izquierda("cmdOrden"), 4605 + 1465);
    EXPECT_EQ(n.izquierda("cmdImprimirLista"), 5115 + 1465);
    EXPECT_EQ(n.rect("lsvLista").size(), QSize(7000, 1700));
    // QRect's bottom is top + height - 1, so the 1 reaches the true lower edge and 30 is the gap
    // before the bar.
    EXPECT_EQ(n.rect("fraBotonera").top(), n.rect("lsvLista").bottom() + 1 + 30);
    // The default height of 1700 does not count as an initial list height; it stays 0 until a
    // height is read from a property bag, as the bag test below shows.
    EXPECT_EQ(n.l.lngAltoListaInicial(), 0);
    // Pixels only where a child is placed: 7000 twips are 467 pixels.
    EXPECT_EQ(n.hijo("lsvLista")->width(), 467);
}

TEST(ctrlListaEncuadre, CabeceraPlegadaYRestaurada) {
    Nuevo n;
    const qint32 alto = n.l.lngAltoTwips();
    const int arriba = n.rect("lsvLista").top();
    n.l.VisibleBuscar(false);
    n.l.VisibleOrdenar(false);
    n.l.VisibleImprimir(false);
    // With the three buttons hidden the record count still occupies the header, so nothing folds
    // yet. Hiding the count as well removes 315 twips and moves the list up by as much.
    EXPECT_EQ(n.l.lngAltoTwips(), alto);
    n.l.VisibleNReg(false);
    EXPECT_EQ(n.l.lngAltoTwips(), alto - 315);
    EXPECT_EQ(n.rect("lsvLista").top(), arriba - 315);
    n.l.VisibleOrdenar(true);
    // Unfolding is not the mirror of folding: the control loses 315 and then gains 415, ending 100
    // taller than it began, while the list returns to its first top.
    EXPECT_EQ(n.l.lngAltoTwips(), alto - 315 + 415);
    EXPECT_EQ(n.rect("lsvLista").top(), arriba);
}

TEST(ctrlListaEncuadre, RecolocacionDeLosBotones) {
    struct Caso {
        bool ordenar, imprimir;
        int buscar, orden, imprimirEn;  // 0 left, 1 middle, 2 right slot; -1 hidden
    };
    // Visible buttons are packed to the right. Without print, order takes the right slot and
    // search the middle one; without order and print, search moves to the right slot.
    const Caso casos[] = {{true, true, 0, 1, 2}, {true, false, 1, 2, -1}, {false, true, 1, -1, 2}, {false, false, 2, -1, -1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ordenar << c.imprimir);
        Nuevo n;
        // The slots are measured on a fresh control before anything is hidden, because hiding a
        // button moves the others.
        const int huecos[] = {n.izquierda("cmdBuscar"), n.izquierda("cmdOrden"), n.izquierda("cmdImprimirLista")};
        n.l.VisibleOrdenar(c.ordenar);
        n.l.VisibleImprimir(c.imprimir);
        EXPECT_EQ(n.izquierda("cmdBuscar"), huecos[c.buscar]);
        EXPECT_EQ(n.hijo("cmdOrden")->isHidden(), c.orden < 0);
        if (c.orden >= 0) {
            EXPECT_EQ(n.izquierda("cmdOrden"), huecos[c.orden]);
        }
        EXPECT_EQ(n.hijo("cmdImprimirLista")->isHidden(), c.imprimirEn < 0);
        if (c.imprimirEn >= 0) {
            EXPECT_EQ(n.izquierda("cmdImprimirLista"), huecos[c.imprimirEn]);
        }
    }
}

TEST(ctrlListaEncuadre, AnchoDeLaListaMueveBotonesYHuecos) {
    Nuevo n;
    n.l.VisibleImprimir(false);
    // These places are taken after print is hidden, so search is in the middle slot and order in
    // the right one. The list grows from 7000 to 8000, and all three must move 1000, the hidden
    // button included.
    const int buscar = n.izquierda("cmdBuscar"), orden = n.izquierda("cmdOrden"),
              imprimir = n.izquierda("cmdImprimirLista");
    n.l.WidthLista(8000);
    EXPECT_EQ(n.izquierda("cmdBuscar"), buscar + 1000);
    EXPECT_EQ(n.izquierda("cmdOrden"), orden + 1000);
    EXPECT_EQ(n.izquierda("cmdImprimirLista"), imprimir + 1000);
    // The slots moved too: showing print again puts it at the right slot, 1000 further.
    n.l.VisibleImprimir(true);
    EXPECT_EQ(n.izquierda("cmdImprimirLista"), 5115 + 1465 + 1000);
    // With print back, search returns from the middle slot to the left one.
    EXPECT_EQ(n.izquierda("cmdBuscar"), 4095 + 1465 + 1000);
}

TEST(ctrlListaEncuadre, RedimensionadoAjustaLaLista) {
    Nuevo n;
    // The list gets what the rest of the control leaves: 4905 - 735 = 4170. For the bar's left,
    // 7245 / 2 - 2055 is 1567.5, expected as 1568; integer division gives 1567, hence the 1 added
    // when the sum is odd.
    n.l.TamanoTwips(7215, 4905);
    EXPECT_EQ(n.l.HeightLista(), 4170);
    EXPECT_EQ(n.l.WidthLista(), 7215);
    EXPECT_EQ(n.rect("fraBotonera").top(), n.rect("lsvLista").top() + 4170 + 30);
    // The bar is centred between the control's left edge and the list's right edge.
    EXPECT_EQ(n.rect("fraBotonera").left(), (30 + 7215) / 2 - 4110 / 2 + ((30 + 7215) % 2 ? 1 : 0));
    // Resized in pixels by the window: 327 pixels are 4905 twips.
    Nuevo p;
    // Qt holds back the resize event of a widget that is not shown, so it must be shown first for
    // the layout to run. 481 pixels are 7215 twips.
    p.l.show();
    p.l.resize(481, 327);
    EXPECT_EQ(p.l.HeightLista(), 4170);
}

TEST(ctrlListaEncuadre, BolsaDeLaVentanaDeDeclarantes) {
    clsBolsaPropiedades bolsa;
    bolsa.WriteProperty(QStringLiteral("WidthLista"), 7215, 7000);
    bolsa.WriteProperty(QStringLiteral("HeightLista"), 4170, 1700);
    bolsa.WriteProperty(QStringLiteral("FilasPagina"), 18, 0);
    bolsa.WriteProperty(QStringLiteral("BackColor"), 0x00E0E0E0, 0x8000000F);
    ctrlLista l;
    QStringList avisos;
    // The handler is connected before the bag is read, since the notices are sent during the
    // reading.
    QObject::connect(&l, &ctrlLista::PropertyChanged, [&](const QString& n) { avisos << n; });
    l.UserControl_ReadProperties(bolsa);
    EXPECT_EQ(l.MousePointer(), 0);
    EXPECT_EQ(l.Index(), 0);
    EXPECT_EQ(l.ForeColor(), 0x80000008);
    EXPECT_TRUE(l.Enabled());
    EXPECT_EQ(l.FilasPagina(), 18);
    EXPECT_TRUE(l.VisibleBuscar() && l.VisibleOrdenar() && l.VisibleImprimir() && l.VisibleNReg());
    EXPECT_EQ(l.strSQLSelect(), QString());
    EXPECT_EQ(l.lngAltoListaInicial(), 4170);
    EXPECT_TRUE(avisos.contains("index"));

    clsBolsaPropiedades escrita;
    l.UserControl_WriteProperties(escrita);
    // Just the values that differ from their defaults are written back, so the bag ends with the
    // same four names it was read from.
    EXPECT_EQ(escrita.Nombres(), QStringList({"WidthLista", "HeightLista", "FilasPagina", "BackColor"}));
    l.Index(3);
    l.UserControl_WriteProperties(escrita);
    EXPECT_TRUE(escrita.Nombres().contains("index"));
    // The name was stored as "index" and is found as "Index": lookups ignore case. The stored
    // value keeps its 16-bit type.
    EXPECT_EQ(escrita.ReadProperty(QStringLiteral("Index"), 0), QVariant(qint16(3)));
}

TEST(ctrlListaEncuadre, FilasPorPaginaDeLaBolsa) {
    struct Caso {
        bool conAlto;
        int anchoColumnas;
        int filas;
    };
    // A stored height of 4170 gives 18 rows. Without one the default of 1700 applies and gives 7.
    for (const Caso c : {Caso{true, 0, 18}, Caso{false, 0, 7}}) {
        clsBolsaPropiedades bolsa;
        if (c.conAlto) bolsa.WriteProperty(QStringLiteral("HeightLista"), 4170, 1700);
        ctrlLista l;
        l.UserControl_ReadProperties(bolsa);
        EXPECT_EQ(l.lngFilasPorPagina(), c.filas);
    }
}

TEST(ctrlListaEncuadre, Idioma) {
    struct Caso {
        const char* valor;
        bool euskera;
    };
    ctrlLista l;
    const QLabel* leyenda = l.findChildren<QLabel*>(QStringLiteral("lblNReg")).at(0);
    // The cases alternate between the two languages, so a value that was ignored would leave the
    // previous caption and fail.
    for (const Caso c : {Caso{"e", true}, Caso{"c", false}, Caso{"E", true}, Caso{"Cas", false}, Caso{"eus", true},
                         Caso{"C", false}, Caso{"EUS", true}}) {
        l.Idioma(QLatin1String(c.valor));
        EXPECT_EQ(l.Idioma(), QLatin1String(c.valor));
        EXPECT_EQ(leyenda->text(), c.euskera ? "Erregistro kop.:" : "Núm. Registros:") << c.valor;
    }
    // Any other text is kept but changes nothing.
    l.Idioma(QStringLiteral("eus "));
    EXPECT_EQ(l.Idioma(), "eus ");
    EXPECT_EQ(leyenda->text(), "Erregistro kop.:");
    // The unknown text is tried again from Spanish: the caption stays with the language in force
    // and does not fall back to a fixed one.
    l.Idioma(QStringLiteral("C"));
    l.Idioma(QStringLiteral("eus "));
    EXPECT_EQ(leyenda->text(), "Núm. Registros:");
}

TEST(clsBolsaPropiedades, ValoresPorDefectoNoSeGuardan) {
    clsBolsaPropiedades b;
    b.WriteProperty(QStringLiteral("A"), 5, 5);
    EXPECT_FALSE(b.booContiene(QStringLiteral("A")));
    // The default given when writing is not remembered; a read of a missing name returns the
    // reader's own default, 7 and not 5.
    EXPECT_EQ(b.ReadProperty(QStringLiteral("a"), 7), QVariant(7));
    b.WriteProperty(QStringLiteral("A"), 6, 5);
    EXPECT_EQ(b.ReadProperty(QStringLiteral("a"), 7), QVariant(6));
    // Writing the default over a stored value removes the entry, so no stale 6 is left behind.
    b.WriteProperty(QStringLiteral("A"), 5, 5);
    EXPECT_FALSE(b.booContiene(QStringLiteral("A")));
    // An object such as a collection cannot be stored as a property; the write fails with error
    // 13.
    EXPECT_EQ(testsupport::errorOf([&] { b.WriteProperty(QStringLiteral("B"), QVariant::fromValue(vb::Collection::create())); }), 13);
}

// The selected record, its neighbours and finding a record again by its keys.
#include "main/list/tests/ctrlListaFixture.h"

#include "platform/vb/variant.h"

#include <QTreeWidget>

namespace {

// Checks which record the list holds as selected, what its neighbours are, and how it is found
// again after a reload. The seleccion helper gets a key collection from the list and fills in the
// NIF, and Posicionar then searches by it. The control keeps a record number across reloads, so
// the tests delete or insert rows in the table and compare that number, the record's keys and the
// highlighted row. Several also count ItemSelChange signals, connecting just before the step they
// measure.
vb::CollectionPtr seleccion(ctrlLista& l, const QVariant& nif) {
    auto c = vb::Collection::create();
    l.InicializarColeccionSeleccion(c);
    l.ModificarCampoElementoSel(c, QStringLiteral("C010_NIF"), nif);
    return c;
}

// Reads the highlighted row from the tree widget itself, so a test can tell whether the screen
// agrees with the number the control keeps.
QString filaActual(const ctrlLista& l) {
    const QTreeWidgetItem* f = l.findChild<QTreeWidget*>(QStringLiteral("lsvLista"))->currentItem();
    return f ? f->text(0) : QStringLiteral("<ninguna>");
}

}  // namespace

TEST_F(ListaFixture, VecinosEnLosExtremos) {
    definir(columnasDeclarantes());
    declarantes(5);
    auto l = lista(20);
    int avisosSel = 0;
    QObject::connect(l.get(), &ctrlLista::ItemSelChange, [&] { ++avisosSel; });
    l->CargarDatos(true, true);
    // The first load selects record 1 and tells it once, not once per row or per page.
    EXPECT_EQ(avisosSel, 1);
    EXPECT_EQ(nif(l->colElementoAnterior()), "<nada>");
    EXPECT_EQ(nif(l->colElementoSeleccionado()), "NIF01");
    EXPECT_EQ(nif(l->colElementoSiguiente()), "NIF02");

    l->Posicionar(seleccion(*l, QStringLiteral("NIF05")));
    EXPECT_EQ(l->lngRegistroSeleccionado(), 5);
    EXPECT_EQ(nif(l->colElementoAnterior()), "NIF04");
    EXPECT_EQ(nif(l->colElementoSiguiente()), "<nada>");
    EXPECT_EQ(filaActual(*l), "NIF05");

    datos->Execute(QStringLiteral("DELETE FROM DECL WHERE C010_NIF <> 'NIF03'"));
    // A new list starts without the old one's selected number 5. With one record left it is both
    // first and last, so neither neighbour exists.
    auto uno = lista(20);
    uno->CargarDatos(true, true);
    EXPECT_EQ(nif(uno->colElementoSeleccionado()), "NIF03");
    EXPECT_EQ(nif(uno->colElementoAnterior()), "<nada>");
    EXPECT_EQ(nif(uno->colElementoSiguiente()), "<nada>");
}

TEST_F(ListaFixture, BorradoDelUltimoSeleccionadoYRecarga) {
    definir(columnasDeclarantes());
    declarantes(5);
    auto l = lista(20);
    l->CargarDatos(true, true);
    l->Posicionar(seleccion(*l, QStringLiteral("NIF05")));

    int avisosSel = 0;
    QObject::connect(l.get(), &ctrlLista::ItemSelChange, [&] { ++avisosSel; });
    datos->Execute(QStringLiteral("DELETE FROM DECL WHERE C010_NIF = 'NIF05'"));
    l->CargarDatos(true, true);
    // Fewer records than the selected number: nothing selected, and still told.
    EXPECT_EQ(avisosSel, 1);
    EXPECT_EQ(l->colElementoSeleccionado(), nullptr);
    EXPECT_EQ(l->colElementoSiguiente(), nullptr);
    // The selected number stays 5 with four records left, so number 5 has no record but its
    // predecessor, number 4, does.
    EXPECT_EQ(nif(l->colElementoAnterior()), "NIF04");

    // The collection passed is null here, and Posicionar then falls back to the last record,
    // number 4.
    l->Posicionar(l->colElementoSeleccionado());
    EXPECT_EQ(l->lngRegistroSeleccionado(), 4);
    EXPECT_EQ(nif(l->colElementoSeleccionado()), "NIF04");
    EXPECT_EQ(filaActual(*l), "NIF04");
}

TEST_F(ListaFixture, BorradoEnMedioDaSuNumeroAlSiguiente) {
    definir(columnasDeclarantes());
    declarantes(5);
    auto l = lista(20);
    l->CargarDatos(true, true);
    l->Posicionar(seleccion(*l, QStringLiteral("NIF03")));
    datos->Execute(QStringLiteral("DELETE FROM DECL WHERE C010_NIF = 'NIF03'"));
    l->CargarDatos(true, true);
    // After the reload, number 3 belongs to NIF04. Its own keys are what is searched for, so the
    // number stays at 3 and the highlighted row agrees with it.
    l->Posicionar(l->colElementoSeleccionado());
    EXPECT_EQ(l->lngRegistroSeleccionado(), 3);
    EXPECT_EQ(nif(l->colElementoSeleccionado()), "NIF04");
    EXPECT_EQ(filaActual(*l), "NIF04");
}

TEST_F(ListaFixture, ValoresQueNingunRegistroTieneConservanLaSeleccion) {
    definir(columnasDeclarantes());
    declarantes(40);
    auto l = lista(18);
    l->CargarDatos(true, true);
    l->Posicionar(seleccion(*l, QStringLiteral("NIF25")));
    // With 18 rows a page, record 25 lies on page 2 (19 to 36) and record 40 on page 3 (37 to 40).
    EXPECT_EQ(l->lngPaginaActual(), 2);
    l->SeleccionarFilaLista(nullptr, 40);
    EXPECT_EQ(l->lngPaginaActual(), 3);

    // A failed search keeps record 25 and also brings back its page, although the list had been
    // turned to page 3.
    l->Posicionar(seleccion(*l, QStringLiteral("NADIE")));
    EXPECT_EQ(l->lngRegistroSeleccionado(), 25);
    EXPECT_EQ(l->lngPaginaActual(), 2);
    EXPECT_EQ(filaActual(*l), "NIF25");

    // Keys all null search nothing either.
    l->Posicionar(seleccion(*l, vb::Null()));
    EXPECT_EQ(l->lngRegistroSeleccionado(), 25);
    EXPECT_EQ(nif(l->colElementoSeleccionado()), "NIF25");
}

TEST_F(ListaFixture, ClaveConApostrofoSeEncuentra) {
    definir(columnasDeclarantes());
    declarantes(3);
    datos->Execute(QStringLiteral("INSERT INTO DECL (C010_NIF, C020_NOMBRE) VALUES ('NIF0'' OR ''1''=''1', 'X')"));
    auto l = lista(20);
    l->CargarDatos(true, true);
    // The doubled apostrophes in the INSERT store single ones, and the key is passed here as
    // stored. Spliced unescaped into a condition it would match every row and could stop at record
    // 1, so number 4 shows that it was compared as one value.
    l->Posicionar(seleccion(*l, QStringLiteral("NIF0' OR '1'='1")));
    EXPECT_EQ(nif(l->colElementoSeleccionado()), "NIF0' OR '1'='1");
    EXPECT_EQ(l->lngRegistroSeleccionado(), 4);
}

TEST_F(ListaFixture, SinColumnaClaveNoSeBusca) {
    // These definitions end at the type, with no key mark, so Posicionar has no column to search
    // by: the selection stays at 1 and no signal is sent.
    definir({{1, "I", 1500, "C010_NIF", "STR"}, {2, "I", 1500, "C020_NOMBRE", "STR"}});
    declarantes(5);
    auto l = lista(20);
    l->CargarDatos(true, true);
    int avisosSel = 0;
    QObject::connect(l.get(), &ctrlLista::ItemSelChange, [&] { ++avisosSel; });
    auto c = vb::Collection::create();
    c->Add(QStringLiteral("NIF04"), QStringLiteral("C010_NIF"));
    l->Posicionar(c);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 1);
    EXPECT_EQ(avisosSel, 0);
}

TEST_F(ListaFixture, ColeccionDeSeleccionDelAnfitrion) {
    definir({{1, "I", 1500, "C010_NIF", "STR", "DECL", "X"}, {2, "I", 1500, "C020_NOMBRE", "STR", "DECL", "x"}});
    auto l = lista(20);
    auto c = vb::Collection::create();
    l->InicializarColeccionSeleccion(c);
    // A second call appends the key names again instead of starting over. Both columns appear, so
    // the mark counts as "X" or "x".
    l->InicializarColeccionSeleccion(c);
    EXPECT_EQ(testsupport::texts(c), QStringList({"C010_NIF", "C020_NOMBRE", "C010_NIF", "C020_NOMBRE"}));
    l->ModificarCampoElementoSel(c, QStringLiteral("C010_NIF"), QStringLiteral("A"));
    l->ModificarCampoElementoSel(c, QStringLiteral("C020_NOMBRE"), QStringLiteral("B"));
    l->ModificarCampoElementoSel(c, QStringLiteral("c010_nif"), QStringLiteral("C"));
    // The four names stay in front, and the values come after them under their keys. Setting
    // "c010_nif" removes the item keyed "C010_NIF" whatever its case and appends the new one, so
    // A, B becomes B, C.
    EXPECT_EQ(c->Keys().mid(4), QStringList({"C020_NOMBRE", "c010_nif"}));
    EXPECT_EQ(testsupport::texts(c).mid(4), QStringList({"B", "C"}));
}

TEST_F(ListaFixture, CuentaDeRegistrosSinCargaYLeyenda) {
    definir(columnasDeclarantes());
    auto l = lista(20);
    EXPECT_EQ(l->lngNumRegistros(), 0);
    l->strNumRegistros(QStringLiteral("Declarantes registrados en el programa:"));
    EXPECT_EQ(l->strNumRegistros(), "Declarantes registrados en el programa:");
    // The two labels share a name: the first holds the caption and the second starts 50 twips
    // after it ends, so a longer caption must push the second along.
    const QRect leyenda = l->rectTwips(l->findChildren<QWidget*>(QStringLiteral("lblNReg")).at(0));
    EXPECT_EQ(l->rectTwips(l->findChildren<QWidget*>(QStringLiteral("lblNReg")).at(1)).left(),
              leyenda.left() + leyenda.width() + 50);
}

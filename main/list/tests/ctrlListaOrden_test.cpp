// The sort order, its settings file and the sort dialog.
#include "main/list/tests/ctrlListaFixture.h"

#include "main/list/frmListaOrdenar.h"
#include "platform/testmain/textfit.h"
#include "platform/win/profile.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Checks how a list is sorted, first through the list control and then through the sort dialog
// alone. Orders are collections of field and direction pairs, which entrada builds and textos
// flattens for comparing. The OrdenFixture tests read and write the settings section directly, so
// they see what the control stored and can feed it values of their own. Dialog, menu and message
// answers are queued before the action that asks for them. The DialogoOrden tests give a dialog
// its columns, sortable labels and order before calling Cargar, then drive its handlers directly.
vb::CollectionPtr entrada(const QString& campo, const QString& tipo) {
    auto e = vb::Collection::create();
    e->Add(campo, QStringLiteral("CAMPO"));
    e->Add(tipo, QStringLiteral("TIPO_ORDEN"));
    return e;
}

// Items are read by position, counted from 1, so this relies on the field being added before its
// direction. A null order gives "<nada>", which keeps it apart from an empty order, whose result
// is an empty list.
QStringList textos(const vb::CollectionPtr& orden) {
    QStringList out;
    if (!orden) return {QStringLiteral("<nada>")};
    for (const QVariant& v : *orden) {
        const vb::CollectionPtr e = v.value<vb::CollectionPtr>();
        out << e->Item(1).toString() + u' ' + e->Item(2).toString();
    }
    return out;
}

}  // namespace

class OrdenFixture : public ListaFixture {
protected:
    QString ini() const { return carpeta.path(QStringLiteral("GQ130_2014.ini")); }
    // The "<falta>" fallback separates a key that was not written from one stored with a value
    // such as "0".
    QString leer(const QString& clave) const {
        return win::profile::readString(ini(), QStringLiteral("CONF_LST"), clave, QStringLiteral("<falta>"));
    }
    void escribir(const QString& clave, const QString& valor) const {
        win::profile::writeString(ini(), QStringLiteral("CONF_LST"), clave, valor);
    }
    // The sort button with the dialog answered by `interact`.
    void ordenar(ctrlLista& l, std::function<void(frmListaOrdenar&)> interact) {
        // The answer is queued before the click because the click itself opens the dialog, and
        // `interact` runs inside that call. The result is read after `interact`, so it is the one
        // the dialog's own accept or cancel handler left.
        avisos.answerDialog([interact](QDialog& d) {
            interact(static_cast<frmListaOrdenar&>(d));
            return d.result();
        });
        l.findChild<QToolButton*>(QStringLiteral("cmdOrden"))->click();
    }
};

TEST_F(OrdenFixture, OrdenPorDefectoDelAnfitrionYPrimerArranque) {
    definir(columnasDeclarantes());
    declarantes(3);
    // With NIF01 renamed to 'Z', name order (NIF02, NIF03, NIF01) differs from the order of
    // insertion, so the rows prove that the sort was applied.
    datos->Execute(QStringLiteral("UPDATE DECL SET C020_NOMBRE = 'Z' WHERE C010_NIF = 'NIF01'"));
    auto l = lista(20);
    // A null collection makes an order of this one field. To build several keys, the caller passes
    // one collection to successive calls, as further down.
    EXPECT_TRUE(l->booEstablecerOrden(QStringLiteral("C020_NOMBRE"), nullptr, QStringLiteral("ASC")));
    l->CargarDatos(true, true);
    EXPECT_EQ(filas(*l), QStringList({"NIF02", "NIF03", "NIF01"}));
    EXPECT_TRUE(l->strSQLConsulta().endsWith(" from DECL order by C020_NOMBRE ASC")) << l->strSQLConsulta().toStdString();
    // The default is not written before the user has used the sort button.
    EXPECT_EQ(leer(QStringLiteral("NUMEROCAMPOS")), "<falta>");

    // Two keys, and CONFIGURACIONLISTAS stopping the default.
    auto orden = vb::Collection::create();
    // Both calls share `orden`, so the second adds its key behind the first: the name decides, and
    // the NIF breaks ties in descending order.
    l->booEstablecerOrden(QStringLiteral("C020_NOMBRE"), orden, QStringLiteral("ASC"));
    l->booEstablecerOrden(QStringLiteral("C010_NIF"), orden, QStringLiteral("DESC"));
    EXPECT_EQ(textos(l->Orden()), QStringList({"C020_NOMBRE ASC", "C010_NIF DESC"}));
    l->CargarDatos(true, true);
    EXPECT_TRUE(l->strSQLConsulta().endsWith(" order by C020_NOMBRE ASC,C010_NIF DESC"));
    win::profile::writeString(ini(), QStringLiteral("CONFIGURACIONLISTAS"), QStringLiteral("LST"), QStringLiteral("S"));
    // With LST set to "S" in CONFIGURACIONLISTAS, the host's default is refused with false, and
    // the two keys set before stay in force.
    EXPECT_FALSE(l->booEstablecerOrden(QStringLiteral("C010_NIF"), nullptr, QStringLiteral("ASC")));
    EXPECT_EQ(textos(l->Orden()), QStringList({"C020_NOMBRE ASC", "C010_NIF DESC"}));
}

// Goes through the section in both directions: Orden with a collection writes NUMEROCAMPOS and the
// CAMPO_n and ORDEN_n pairs numbered from 1, and Orden without arguments builds the collection
// back from those keys.
TEST_F(OrdenFixture, SeccionDelFicheroDeConfiguracion) {
    definir(columnasDeclarantes());
    declarantes(3);
    auto l = lista(20);
    l->CargarDatos(true, true);
    // A cancelled dialog still switches saving on.
    ordenar(*l, [](frmListaOrdenar& d) { d.cmdOrdenar_Click(1); });
    // An empty order is stored as a count of "0", not as a missing key.
    l->Orden(vb::Collection::create());
    EXPECT_EQ(leer(QStringLiteral("NUMEROCAMPOS")), "0");

    auto dos = vb::Collection::create();
    dos->Add(entrada(QStringLiteral("C020_NOMBRE"), QStringLiteral("ASC")));
    dos->Add(entrada(QStringLiteral("C010_NIF"), QStringLiteral("DESC")));
    l->Orden(dos);
    EXPECT_EQ(leer(QStringLiteral("NUMEROCAMPOS")), "2");
    EXPECT_EQ(leer(QStringLiteral("CAMPO_1")), "C020_NOMBRE");
    EXPECT_EQ(leer(QStringLiteral("ORDEN_1")), "ASC");
    EXPECT_EQ(leer(QStringLiteral("CAMPO_2")), "C010_NIF");
    EXPECT_EQ(leer(QStringLiteral("ORDEN_2")), "DESC");
    auto uno = vb::Collection::create();
    uno->Add(entrada(QStringLiteral("C010_NIF"), QStringLiteral("ASC")));
    l->Orden(uno);
    EXPECT_EQ(leer(QStringLiteral("NUMEROCAMPOS")), "1");
    // Saving a shorter order lowers the count but leaves the old second pair in the file.
    // NUMEROCAMPOS therefore decides how many pairs count, and a reader must not go on until a key
    // is missing.
    EXPECT_EQ(leer(QStringLiteral("CAMPO_2")), "C010_NIF");

    // Read back: a blank field skips its entry, a blank direction is ascending.
    escribir(QStringLiteral("NUMEROCAMPOS"), QStringLiteral("3"));
    escribir(QStringLiteral("CAMPO_1"), QStringLiteral("C020_NOMBRE"));
    escribir(QStringLiteral("ORDEN_1"), QString());
    // ORDEN_2 still holds "DESC" from the earlier save, but a blank field drops the whole entry.
    // The count of 3 thus yields two keys, entries 1 and 3, in file order.
    escribir(QStringLiteral("CAMPO_2"), QString());
    escribir(QStringLiteral("CAMPO_3"), QStringLiteral("C010_NIF"));
    escribir(QStringLiteral("ORDEN_3"), QStringLiteral("DESC"));
    // The values were written behind the control's back, so this passes only if the getter takes
    // them from the file and not from the order last set.
    EXPECT_EQ(textos(l->Orden()), QStringList({"C020_NOMBRE ASC", "C010_NIF DESC"}));
}

TEST_F(OrdenFixture, SinFicheroDeConfiguracion) {
    definir(columnasDeclarantes());
    auto l = lista(20);
    // A path of blanks counts as no settings file at all: setting a default order then warns the
    // user and returns false.
    l->FicheroINI(QStringLiteral("  "));
    avisos.answerMessage(ui::Answer::OK, "Debe indicar primero el Fichero INI del programa.");
    EXPECT_FALSE(l->booEstablecerOrden(QStringLiteral("C020_NOMBRE"), nullptr, QStringLiteral("ASC")));
    // ASSERT stops the test here when there is no message, since the next checks index the first
    // one.
    ASSERT_EQ(avisos.messages().size(), 1u);
    EXPECT_EQ(avisos.messages().at(0).title, "CtrlLista");
    EXPECT_EQ(avisos.messages().at(0).icon, ui::Icon::Exclamation);
    // Closed, the list keeps its columns nowhere: no file named with the blanks.
    l.reset();
    // The name is relative, so a file created by mistake would appear in the working directory,
    // where this looks for it.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("  ")));
}

TEST_F(OrdenFixture, OrdenGuardadoMaloOVacioCargaSinOrden) {
    definir(columnasDeclarantes());
    declarantes(3);
    datos->Execute(QStringLiteral("UPDATE DECL SET C020_NOMBRE = 'Z' WHERE C010_NIF = 'NIF01'"));
    // A missing ORDEN key reads "0", and a field that is no column of the list.
    escribir(QStringLiteral("NUMEROCAMPOS"), QStringLiteral("2"));
    escribir(QStringLiteral("CAMPO_1"), QStringLiteral("C020_NOMBRE; DROP TABLE DECL"));
    // The first entry names no column and is dropped. This one matches C020_NOMBRE whatever its
    // case and, having no direction, sorts ascending, which puts 'Z' (NIF01) last.
    escribir(QStringLiteral("CAMPO_2"), QStringLiteral("c020_nombre"));
    auto l = lista(20);
    l->CargarDatos(true, true);
    EXPECT_EQ(filas(*l), QStringList({"NIF02", "NIF03", "NIF01"}));
    // A bad stored order must leave the button usable, as it is the user's way to choose another.
    EXPECT_TRUE(l->findChild<QToolButton*>(QStringLiteral("cmdOrden"))->isEnabled());

    escribir(QStringLiteral("NUMEROCAMPOS"), QStringLiteral("1"));
    escribir(QStringLiteral("CAMPO_1"), QStringLiteral("NO_ES_COLUMNA"));
    // NIF00 would come first by NIF, and NIF01 ('Z') last by name. The rows expected below follow
    // the order of insertion, so the unknown column left the query without a sort.
    datos->Execute(QStringLiteral("INSERT INTO DECL (C010_NIF, C020_NOMBRE) VALUES ('NIF00', 'A')"));
    l->CargarDatos(true, true);
    EXPECT_EQ(filas(*l), QStringList({"NIF01", "NIF02", "NIF03", "NIF00"}));
    EXPECT_EQ(l->lngNumRegistros(), 4);
}

TEST_F(OrdenFixture, NuevoOrdenConservaElRegistroSeleccionado) {
    definir(columnasDeclarantes());
    declarantes(5);
    // The name 'A' moves NIF04 from fourth place to first once sorted by name, so keeping the
    // record and keeping the row number give different results.
    datos->Execute(QStringLiteral("UPDATE DECL SET C020_NOMBRE = 'A' WHERE C010_NIF = 'NIF04'"));
    auto l = lista(20);
    l->CargarDatos(true, true);
    auto sel = vb::Collection::create();
    l->InicializarColeccionSeleccion(sel);
    l->ModificarCampoElementoSel(sel, QStringLiteral("C010_NIF"), QStringLiteral("NIF04"));
    l->Posicionar(sel);
    ASSERT_EQ(l->lngRegistroSeleccionado(), 4);

    // Menu answers are positions in the direction menu: 0 is ascending, 1 the separator and 2
    // descending.
    avisos.answerMenu(0);
    ordenar(*l, [](frmListaOrdenar& d) {
        EXPECT_EQ(d.Disponibles(), QStringList({"Fecha", "Importe", "NIF", "Nombre", "Porcentaje"}));
        // The available list is sorted by label, so row 3 is "Nombre", the label of C020_NOMBRE.
        // Button 1 then moves just the selected row, and cmdOrdenar 0 accepts.
        d.lvCampos()->topLevelItem(3)->setSelected(true);
        d.cmdOrden_Click(1);
        d.cmdOrdenar_Click(0);
    });
    EXPECT_EQ(textos(l->Orden()), QStringList({"C020_NOMBRE ASC"}));
    EXPECT_EQ(leer(QStringLiteral("CAMPO_1")), "C020_NOMBRE");
    EXPECT_EQ(filas(*l).first(), "NIF04");
    // The selection follows the record's keys and not its position: number 4 becomes 1, still
    // NIF04.
    EXPECT_EQ(l->lngRegistroSeleccionado(), 1);
    EXPECT_EQ(nif(l->colElementoSeleccionado()), "NIF04");
}

// --- the dialog on its own ---

// A field's name longer than the dialog's lists are wide; only the test that
// wants it makes it sortable.
constexpr const char* kLargo = "Abizenak eta izena edo sozietatearen izena";

// Drives a dialog without running it modally. The columns cover the awkward cases: "Ca" is a
// prefix of "Ca largo", D_BD has width 0 and is not offered as sortable, and F_BD's long label is
// left out until a test adds it.
class DialogoOrden : public ListaFixture {
protected:
    void SetUp() override {
        ListaFixture::SetUp();
        definir({{1, "I", 100, "A_BD", "STR", "DECL", "", "Ca"}, {2, "I", 100, "B_BD", "STR", "DECL", "", "Bb"},
                 {3, "I", 100, "C_BD", "STR", "DECL", "", "Ac"}, {4, "I", 0, "D_BD", "STR", "DECL", "", "Oculta"},
                 {5, "I", 100, "E_BD", "STR", "DECL", "", "Ca largo"},
                 {6, "I", 100, "F_BD", "STR", "DECL", "", QString::fromLatin1(kLargo)}});
        l = lista(20);
        d.colDefinicion(l->Definicion());
        // Sortable fields are given by label, while orders use field names. The definition passed
        // just before is what links the two.
        for (const char* c : {"Ca", "Bb", "Ac", "Ca largo"}) d.CamposOrdenables()->Add(QLatin1String(c));
    }
    std::unique_ptr<ctrlLista> l;
    frmListaOrdenar d;
};

TEST_F(DialogoOrden, ListasSinYConOrdenEntregado) {
    d.Cargar();
    EXPECT_EQ(d.Disponibles(), QStringList({"Ac", "Bb", "Ca", "Ca largo"}));
    EXPECT_EQ(d.Elegidos(), QStringList());

    frmListaOrdenar con;
    con.colDefinicion(l->Definicion());
    con.CamposOrdenables(d.CamposOrdenables());
    auto orden = vb::Collection::create();
    orden->Add(entrada(QStringLiteral("E_BD"), QStringLiteral("DESC")));
    // D_BD is not among the sortable labels, so Cargar leaves it out of the chosen list: three
    // entries handed in show as two rows.
    orden->Add(entrada(QStringLiteral("D_BD"), QStringLiteral("ASC")));
    orden->Add(entrada(QStringLiteral("A_BD"), QStringLiteral("ASC")));
    con.Orden(orden);
    // The order and this flag are both set before Cargar, which fills the two lists. The dialog
    // `d`, given neither, starts with nothing chosen.
    con.booOrdenEstablecido(true);
    con.Cargar();
    // Labels match whole: "Ca" is not taken for "Ca largo".
    EXPECT_EQ(con.Elegidos(), QStringList({"Ca largo-", "Ca+"}));
    EXPECT_EQ(con.Disponibles(), QStringList({"Ac", "Bb"}));

    // Cancel leaves the order handed in untouched.
    con.cmdOrden_Click(3);
    con.cmdOrdenar_Click(1);
    EXPECT_FALSE(con.booAceptar());
    // D_BD is still there although the dialog did not show it: changes are made to the dialog's
    // own lists, not to the collection handed in.
    EXPECT_EQ(textos(orden), QStringList({"E_BD DESC", "D_BD ASC", "A_BD ASC"}));
}

TEST_F(DialogoOrden, MovimientosConElMenuDeDireccion) {
    d.Cargar();
    // Dismissed before any choice: nothing moves.
    avisos.answerMenu(std::nullopt);
    d.cmdOrden_Click(0);
    EXPECT_EQ(d.Elegidos(), QStringList());
    // Descending chosen for the selected field.
    avisos.answerMenu(2);
    d.lvCampos()->topLevelItem(1)->setSelected(true);
    d.cmdOrden_Click(1);
    EXPECT_EQ(d.Elegidos(), QStringList({"Bb-"}));
    // Dismissed after a first choice: the last direction applies.
    avisos.answerMenu(std::nullopt);
    // Button 0 moves all the remaining fields, in the order shown, behind those already chosen.
    // "Bb-" keeps its place, and the others take the remembered descending direction.
    d.cmdOrden_Click(0);
    EXPECT_EQ(d.Elegidos(), QStringList({"Bb-", "Ac-", "Ca-", "Ca largo-"}));
    EXPECT_EQ(d.Disponibles(), QStringList());
    // Three clicks opened three menus: a remembered direction does not stop the menu from being
    // shown.
    ASSERT_EQ(avisos.menus().size(), 3u);
    EXPECT_EQ(avisos.menus().at(0).items, QStringList({"Ascendente", "", "Descendente"}));

    d.lvOrden()->topLevelItem(0)->setSelected(true);
    // A double click reverses the direction of the selected row, here from "Bb-" to "Bb+", without
    // moving it.
    d.lvOrden_DblClick();
    EXPECT_EQ(d.Elegidos().first(), "Bb+");
    d.cmdOrdenar_Click(0);
    EXPECT_TRUE(d.booAceptar());
    // On accepting, the rows become entries from top to bottom: labels turn back into field names,
    // and the marks + and - into ASC and DESC.
    EXPECT_EQ(textos(d.Orden()), QStringList({"B_BD ASC", "C_BD DESC", "A_BD DESC", "E_BD DESC"}));
}

TEST_F(DialogoOrden, ArrastrarYSoltar) {
    d.Cargar();
    // An available field dropped on the chosen list goes to its end, ascending.
    avisos.answerMenu(2);
    d.lvCampos()->topLevelItem(0)->setSelected(true);
    d.cmdOrden_Click(1);
    // The target row is ignored for a field that was not chosen yet: dropped on row 0, "Bb" still
    // lands after "Ac-". It is ascending even though the last menu answer was descending.
    d.lvOrden_Soltar(QStringLiteral("Bb"), d.lvOrden()->topLevelItem(0));
    d.lvOrden_Soltar(QStringLiteral("Ca"), nullptr);
    EXPECT_EQ(d.Elegidos(), QStringList({"Ac-", "Bb+", "Ca+"}));

    // A, B, C with A dragged onto C give B, C, A, marks kept.
    d.lvOrden_Soltar(QStringLiteral("Ac"), d.lvOrden()->topLevelItem(2));
    // "Ac" leaves row 0 and goes in at the target's old index 2, which by then is the end.
    // Counting the index after the removal would put it before "Ca".
    EXPECT_EQ(d.Elegidos(), QStringList({"Bb+", "Ca+", "Ac-"}));
    // With no row under the pointer, a field already chosen stays where it is instead of going to
    // the end.
    d.lvOrden_Soltar(QStringLiteral("Ca"), nullptr);
    EXPECT_EQ(d.Elegidos(), QStringList({"Bb+", "Ca+", "Ac-"}));

    // Dropped back, the field loses its direction mark and returns to its sorted place among the
    // available ones.
    d.lvCampos_Soltar(QStringLiteral("Ca"));
    EXPECT_EQ(d.Elegidos(), QStringList({"Bb+", "Ac-"}));
    EXPECT_EQ(d.Disponibles(), QStringList({"Ca", "Ca largo"}));
    // Wherever a name went, its tip shows it whole (a long one is cut short in the list).
    for (QTreeWidget* lista : {d.lvCampos(), d.lvOrden()})
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            EXPECT_EQ(lista->topLevelItem(i)->toolTip(0), lista->topLevelItem(i)->text(0));
}

TEST_F(DialogoOrden, LosDosIdiomasYUnNombreLargo) {
    // One language per case: `base` is the value intIdioma takes, `sufijo` names the trace and the
    // picture, and the rest are the texts expected.
    struct Caso {
        qint16 base;
        const char *sufijo, *titulo, *aceptar, *cabecera;
    };
    const QString largo = QString::fromLatin1(kLargo);
    d.CamposOrdenables()->Add(largo);
    auto orden = vb::Collection::create();
    orden->Add(entrada(QStringLiteral("F_BD"), QStringLiteral("ASC")));
    for (const Caso& c : {Caso{0, "C", "Ordenar por ...", "&Aceptar", "Nombre"},
                          Caso{100, "E", "Ordenatu honela ...", "&Onartu", "Izena"}}) {
        SCOPED_TRACE(c.sufijo);
        frmListaOrdenar v;
        v.intIdioma(c.base);
        v.colDefinicion(l->Definicion());
        v.CamposOrdenables(d.CamposOrdenables());
        v.Orden(orden);
        v.booOrdenEstablecido(true);
        v.Cargar();
        v.show();
        EXPECT_EQ(v.windowTitle(), c.titulo);
        QStringList botones;
        // The buttons share one object name and differ by their Index property, so they are
        // collected together and the caption is looked for among them.
        for (QPushButton* b : v.findChildren<QPushButton*>(QStringLiteral("cmdOrdenar"))) botones << b->text();
        EXPECT_TRUE(botones.contains(c.aceptar)) << botones.join('|').toStdString();
        EXPECT_EQ(v.lvOrden()->headerItem()->text(0), c.cabecera);
        // The captions above the lists and the buttons fit their controls.
        EXPECT_EQ(testsupport::textsThatDoNotFit(v).join('\n'), "");
        // Tab walks the window as it stands: available list, arrows, chosen list, accept, cancel.
        QList<QWidget*> orden{v.lvCampos()};
        // Picks the arrows by Index, since findChildren does not return them by that property.
        for (int i = 0; i < 4; ++i)
            for (QToolButton* b : v.findChildren<QToolButton*>(QStringLiteral("cmdOrden")))
                if (b->property("Index").toInt() == i) orden << b;
        orden << v.lvOrden();
        for (int i = 0; i < 2; ++i)
            for (QPushButton* b : v.findChildren<QPushButton*>(QStringLiteral("cmdOrdenar")))
                if (b->property("Index").toInt() == i) orden << b;
        EXPECT_EQ(testsupport::inTabOrder(orden), orden);
        // The long name, cut short in the chosen list on a desktop's wider font, has its tip.
        ASSERT_EQ(v.lvOrden()->topLevelItemCount(), 1);
        EXPECT_EQ(v.lvOrden()->topLevelItem(0)->toolTip(0), largo);
        testsupport::grabWindow(v, QStringLiteral("frmListaOrdenar_") + c.sufijo);
    }
}

TEST_F(OrdenFixture, OrdenVacioCargaLaConsultaSinOrden) {
    definir(columnasDeclarantes());
    declarantes(2);
    auto l = lista(20);
    l->Orden(vb::Collection::create());
    l->CargarDatos(true, true);
    EXPECT_EQ(filas(*l), QStringList({"NIF01", "NIF02"}));
    // Records added meanwhile show at the next load.
    datos->Execute(QStringLiteral("INSERT INTO DECL (C010_NIF) VALUES ('NIF00')"));
    l->CargarDatos(true, true);
    // Without a sort clause the place of the new row is not guaranteed, so only the counts are
    // compared.
    EXPECT_EQ(l->lngNumRegistros(), 3);
    EXPECT_EQ(filas(*l).size(), 3);
}

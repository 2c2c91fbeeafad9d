// Definitions, the list query, paging and the values of the rows.
#include "main/list/tests/ctrlListaFixture.h"

#include "main/list/clsControlLista.h"
#include "platform/vb/format.h"
#include "platform/vb/regional.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// The tree is looked up by object name. If the control gave it another name this would return
// null, and the helpers and tests that dereference the result would crash instead of failing
// cleanly.
QTreeWidget* arbol(const ctrlLista& l) { return l.findChild<QTreeWidget*>(QStringLiteral("lsvLista")); }

QStringList cabeceras(const ctrlLista& l) {
    QStringList out;
    const QTreeWidgetItem* h = arbol(l)->headerItem();
    for (int i = 0; i < h->columnCount(); ++i) out << h->text(i);
    return out;
}

// Positions start at 1, as in the VB collections. The reference points into an object held by the
// current definition, so don't keep it across a call that replaces that definition.
clsControlLista& col(const ctrlLista& l, qsizetype i) { return *l.Definicion()->Item(i).value<clsControlListaPtr>(); }

}  // namespace

// The rows go in with positions 30, 10, 20 and 40, out of order on purpose, so the order of the
// keys can only come from sorting by position. The index is then renumbered 1 to 4 and does not
// keep the stored 10 to 40.
TEST_F(ListaFixture, DefinicionPorPosicionConAnchosAlineacionesYClave) {
    definir({
        {30, "i", 1000, "C020_NOMBRE", "STR", "DECL", "", "Nombre", "Izena"},
        {10, "I", 1500, "C010_NIF", "STR", "DECL", "x", "NIF", "IFZ"},
        {20, "", 0, "C030_IMPORTE", "IMP", "DECL", "", "Oculta", "Ezkutua"},
        {40, "D", -5, "C040_PORC", "PR2", "DECL", "", "Sin columna", "Zutaberik ez"},
    });
    auto l = lista(20);
    ASSERT_EQ(l->Definicion()->Count(), 4);
    EXPECT_EQ(l->Definicion()->Keys(), QStringList({"C010_NIF", "C030_IMPORTE", "C020_NOMBRE", "C040_PORC"}));
    for (qsizetype i = 1; i <= 4; ++i) EXPECT_EQ(col(*l, i).intIndex(), i);
    // The key mark was stored as a small "x", so this also shows that its case does not matter.
    EXPECT_TRUE(col(*l, 1).booEsClave());
    EXPECT_EQ(testsupport::texts(l->colClaves()), QStringList({"C010_NIF"}));
    // Width 0: a column of the wrapper that shows nothing; negative: no column at all.
    EXPECT_EQ(cabeceras(*l), QStringList({"NIF", "Nombre", "CLAVE"}));
    const auto columnas = l->objListView().colColumnas();
    // The four are NIF, the zero-width Oculta, Nombre and the added CLAVE column. The tree header
    // above has three, because Oculta lives in the wrapper without a tree column.
    ASSERT_EQ(columnas->Count(), 4);
    EXPECT_FALSE(columnas->collection(2)->Item("VISIBLE").toBool());
    // The column of width -5 takes no part in the sum; adding it would give 2495 instead of 2500.
    EXPECT_EQ(l->lngAnchoTotal(), 1500 + 0 + 1000);
    // "i" in small letters and an empty alignment centre the column.
    EXPECT_EQ(arbol(*l)->headerItem()->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Widths are stored in twips, 15 to a pixel here: 1500 / 15 = 100.
    EXPECT_EQ(arbol(*l)->columnWidth(0), 100);
}

TEST_F(ListaFixture, DefinicionEnEuskeraYDuplicadoQueFalla) {
    definir(columnasDeclarantes());
    auto l = lista(20, QStringLiteral("E"));
    EXPECT_EQ(cabeceras(*l), QStringList({"IFZ", "Izena", "Zenbatekoa", "Ehunekoa", "Data", "CLAVE"}));
    const vb::CollectionPtr anterior = l->Definicion();

    // This adds a row to the same list LST. Its key differs from C010_NIF by case alone, and keys
    // are compared without case, so the load meets a duplicate.
    definir({{1, "I", 100, "c010_nif", "STR"}}, QStringLiteral("LST"));
    // The answers are queued before the call because both boxes come up inside it: one for the
    // duplicate key, one naming the list that could not be configured.
    avisos.answerMessage(ui::Answer::OK, "clave ya está asociada");
    avisos.answerMessage(ui::Answer::OK, "Error en la configuración de la lista: LST");
    l->ConfigurarLista(QStringLiteral("LST"));
    EXPECT_EQ(avisos.messages().size(), 2u);
    // This compares pointers: after a failed load the control must still hold the very collection
    // it had, not a half-filled one or an equal copy.
    EXPECT_EQ(l->Definicion(), anterior);
}

TEST_F(ListaFixture, NombreDeListaLigadoYTablaSoloNombreSimple) {
    // The quote in the name must reach the query as data. Spliced into the SQL text it would end
    // the literal early, and the single row would not be found.
    definir({{1, "I", 1500, "C010_NIF", "STR"}}, QStringLiteral("LST'X"));
    auto l = lista(20);
    l->ConfigurarLista(QStringLiteral("LST'X"));
    EXPECT_EQ(l->Definicion()->Count(), 1);

    const vb::CollectionPtr anterior = l->Definicion();
    avisos.answerMessage(ui::Answer::OK);
    avisos.answerMessage(ui::Answer::OK, "Error en la configuración de la lista: LST");
    // A table name cannot be bound as a parameter, so it has to be checked as a plain name before
    // it goes into the text. This one is refused, the former definition stays and the table still
    // exists.
    l->ConfigurarLista(QStringLiteral("LST"), QStringLiteral("DefGListas; DROP TABLE DefGListas"));
    EXPECT_EQ(l->Definicion(), anterior);
    EXPECT_TRUE(definiciones->hasTableDef(QStringLiteral("DefGListas")));
}

TEST_F(ListaFixture, CodigosDeTipoExactos) {
    struct Caso {
        const char* codigo;
        bool texto, numerico, importe, porcentaje, fecha, booleano;
    };
    // Codes are compared exactly, case included: "str" sets no flag. IM counts as both numeric and
    // amount, while a percentage needs PR and a single digit, so PR and PR12 match nothing.
    const Caso casos[] = {
        {"STR", true, false, false, false, false, false}, {"TX", true, false, false, false, false, false},
        {"str", false, false, false, false, false, false}, {"NE", false, true, false, false, false, false},
        {"CUR", false, true, false, false, false, false}, {"IM", false, true, true, false, false, false},
        {"PR2", false, false, false, true, false, false}, {"PR", false, false, false, false, false, false},
        {"PR12", false, false, false, false, false, false}, {"FE", false, false, false, false, true, false},
        {"BO", false, false, false, false, false, true},
    };
    QList<Columna> columnas;
    int i = 0;
    for (const Caso& c : casos) {
        ++i;
        // The field name is the key of the definition, so it is numbered to keep it unique; a
        // repeated name would make the load fail. The position follows the table's order, which
        // lets the second loop pair case and column by the same counter.
        columnas.append({i, "I", 100, QStringLiteral("F%1").arg(i), QLatin1String(c.codigo)});
    }
    definir(columnas);
    auto l = lista(20);
    i = 0;
    for (const Caso& c : casos) {
        const clsControlLista& k = col(*l, ++i);
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(k.booTexto(), c.texto);
        EXPECT_EQ(k.booNumerico(), c.numerico);
        EXPECT_EQ(k.booImporte(), c.importe);
        EXPECT_EQ(k.booPorcentaje(), c.porcentaje);
        EXPECT_EQ(k.booFecha(), c.fecha);
        EXPECT_EQ(k.booBooleano(), c.booleano);
    }
}

TEST_F(ListaFixture, ConsultaConstruidaDesdeLaDefinicion) {
    datos->ExecuteScript(QStringLiteral("CREATE TABLE T (F1 TEXT, F2 TEXT); INSERT INTO T VALUES ('a', 'b');"
                                        "CREATE TABLE TABLA12 (A TEXT); CREATE TABLE TABLA1 (B TEXT, C TEXT);"));
    definir({{1, "I", 100, "F1", "STR", "T"}, {2, "I", 100, "F2", "STR", "T"}});
    // TABLA1 is contained in the name TABLA12, and two fields use it. Both facts matter for the
    // from clause checked at the end.
    definir({{1, "I", 100, "A", "STR", "TABLA12"}, {2, "I", 100, "B", "STR", "TABLA1"},
             {3, "I", 100, "C", "STR", "TABLA1"}},
            QStringLiteral("DOS"));
    auto l = lista(20);
    l->CargarDatos(true, true);
    EXPECT_EQ(l->strSQLSelect(), "Select T.F1,T.F2 from T");
    EXPECT_EQ(filas(*l), QStringList({"a"}));

    // A second load runs the stored clause, whatever the definition says now.
    l->Definicion(vb::Collection::create());
    l->CargarDatos(true, true);
    EXPECT_EQ(l->strSQLSelect(), "Select T.F1,T.F2 from T");
    EXPECT_EQ(filas(*l), QStringList({"a"}));

    auto dos = std::make_unique<ctrlLista>();
    // The control is built by hand to load the list DOS. Both databases are handed over first,
    // since ConfigurarLista and CargarDatos need them.
    dos->BDRead(definiciones);
    dos->BDWrite(datos);
    dos->FicheroINI(carpeta.path(QStringLiteral("GQ130_2014.ini")));
    dos->ConfigurarLista(QStringLiteral("DOS"));
    dos->CargarDatos(true, true);
    // A plain substring search would take TABLA1 as already listed because of TABLA12 and leave it
    // out. Tables are matched whole, and TABLA1 appears once although B and C both belong to it.
    EXPECT_EQ(dos->strSQLSelect(), "Select TABLA12.A,TABLA1.B,TABLA1.C from TABLA12,TABLA1");
}

TEST_F(ListaFixture, PaginasPorNumeroDeRegistros) {
    struct Caso {
        int registros, paginas;
        bool barra;
        int filasMostradas;
    };
    // With 20 rows a page, 22 records still fit on one page without the bar. From 23 on the bar
    // appears and pages hold 20: 23 and 40 records give 2 pages, 41 give 3.
    for (const Caso c : {Caso{22, 1, false, 22}, Caso{23, 2, true, 20}, Caso{40, 2, true, 20}, Caso{41, 3, true, 20}}) {
        SCOPED_TRACE(c.registros);
        // The fixture lasts for the whole test, so both tables are emptied before each case;
        // otherwise the records would add up and the repeated definition rows would clash on their
        // keys.
        datos->Execute(QStringLiteral("DELETE FROM DECL"));
        definiciones->Execute(QStringLiteral("DELETE FROM DefGListas"));
        definir(columnasDeclarantes());
        declarantes(c.registros);
        auto l = lista(20);
        l->CargarDatos(true, true);
        EXPECT_EQ(l->lngNumPaginas(), c.paginas);
        // isHidden tells whether the bar itself was hidden. isVisible would also depend on the
        // parents being on screen.
        EXPECT_EQ(!l->findChild<QWidget*>(QStringLiteral("fraBotonera"))->isHidden(), c.barra);
        EXPECT_EQ(filas(*l).size(), c.filasMostradas);
        EXPECT_EQ(l->lngNumRegistros(), c.registros);
    }
}

TEST_F(ListaFixture, FilaYPaginaDeUnRegistro) {
    struct Caso {
        int registros, registro, pagina, fila;
    };
    // Record 40 with 18 a page: 39 / 18 = 2, so page 3, and the remainder 3 gives row 4. Record 36
    // is the last row of page 2. With 20 records everything fits on one page, so record 19 is row
    // 19 and not the first of a second page.
    for (const Caso c : {Caso{40, 40, 3, 4}, Caso{40, 36, 2, 18}, Caso{20, 19, 1, 19}}) {
        SCOPED_TRACE(c.registro);
        datos->Execute(QStringLiteral("DELETE FROM DECL"));
        definiciones->Execute(QStringLiteral("DELETE FROM DefGListas"));
        definir(columnasDeclarantes());
        declarantes(c.registros);
        auto l = lista(18);
        l->CargarDatos(true, true);
        // The number is the record's place in the whole list, counted from 1, not its row on the
        // page; the call changes page when needed.
        l->SeleccionarFilaLista(nullptr, c.registro);
        EXPECT_EQ(l->lngPaginaActual(), c.pagina);
        QTreeWidgetItem* actual = arbol(*l)->currentItem();
        ASSERT_NE(actual, nullptr);
        EXPECT_EQ(arbol(*l)->indexOfTopLevelItem(actual) + 1, c.fila);
        EXPECT_EQ(actual->text(0), QStringLiteral("NIF%1").arg(c.registro, 2, 10, QLatin1Char('0')));
    }
}

TEST_F(ListaFixture, CuadroDePagina) {
    definir(columnasDeclarantes());
    declarantes(23);
    auto l = lista(2);
    l->CargarDatos(true, true);
    EXPECT_EQ(l->findChild<QLineEdit*>(QStringLiteral("txtPag"))->text(), "1 / 12");
    // Record 6 with 2 a page falls on page 3, which holds records 5 and 6; 23 records make 12
    // pages, the last with one row.
    l->SeleccionarFilaLista(nullptr, 6);
    EXPECT_EQ(l->findChild<QLineEdit*>(QStringLiteral("txtPag"))->text(), "3 / 12");
    EXPECT_EQ(filas(*l), QStringList({"NIF05", "NIF06"}));
}

TEST_F(ListaFixture, AlMenosUnaFilaPorPagina) {
    definir(columnasDeclarantes());
    declarantes(5);
    auto l = std::make_unique<ctrlLista>();
    l->BDRead(definiciones);
    l->BDWrite(datos);
    l->FicheroINI(carpeta.path(QStringLiteral("GQ130_2014.ini")));
    l->ConfigurarLista(QStringLiteral("LST"));
    // No stored height: the height gives no whole row, and a page still holds one.
    EXPECT_EQ(l->lngFilasPorPagina(), 1);
    l->CargarDatos(true, true);
    EXPECT_EQ(l->lngNumPaginas(), 5);
    l->SeleccionarFilaLista(nullptr, 4);
    EXPECT_EQ(filas(*l), QStringList({"NIF04"}));
}

TEST_F(ListaFixture, FilasPorPaginaDesdeLaAltura) {
    // Columns wider than the list leave room for a scroll bar under the rows.
    definir(columnasDeclarantes());
    // Zero rows a page leaves the count to the height of the list, whereas a number such as 18 is
    // taken as the page size.
    auto ancha = lista(0);
    EXPECT_EQ(ancha->lngAltoListaInicial(), 4170);
    EXPECT_GT(ancha->lngAnchoTotal(), ancha->WidthLista());
    EXPECT_EQ(ancha->lngFilasPorPagina(), 17);

    definiciones->Execute(QStringLiteral("DELETE FROM DefGListas"));
    // A single column of 7215 twips needs no room for the scroll bar, so the same height yields 18
    // rows instead of 17.
    definir({{1, "I", 7215, "C010_NIF", "STR"}});
    EXPECT_EQ(lista(0)->lngFilasPorPagina(), 18);
    EXPECT_EQ(lista(18)->lngFilasPorPagina(), 18);
}

TEST_F(ListaFixture, ValoresNulosFormatosYMarcas) {
    definir(columnasDeclarantes());
    declarantes(1, true);
    declarantes(0);
    datos->Execute(QStringLiteral("INSERT INTO DECL VALUES ('NIF02', 'Nombre 02', 1234.5, 7.5, '2014-02-03')"));
    datos->Execute(QStringLiteral("INSERT INTO DECL VALUES ('NIF03', 'Nombre 03', 0.125, 7.5, NULL)"));
    auto l = lista(20);
    QStringList marcasRecibidas;
    // Both arguments are references, so the handler can change what is shown: setting the mark
    // gives the row its icon, and replacing the row with an empty collection keeps it out of the
    // tree.
    QObject::connect(l.get(), &ctrlLista::BeforeShow, [&](vb::CollectionPtr& fila, QString& marca) {
        marcasRecibidas << marca;
        const QString n = fila->Item("C010_NIF").toString();
        if (n == u"NIF01") marca = QStringLiteral("*");
        if (n == u"NIF03") fila = vb::Collection::create();
    });
    l->CargarDatos(true, true);
    // The mark is not reset between rows: the second row keeps the first one's.
    EXPECT_EQ(marcasRecibidas, QStringList({"", "*", "*"}));
    EXPECT_EQ(filas(*l), QStringList({"NIF01", "NIF02"}));
    EXPECT_FALSE(arbol(*l)->topLevelItem(1)->icon(0).isNull());
    // The page still counts three, although the row emptied by the handler is missing from the
    // tree.
    EXPECT_EQ(l->colPagina()->Count(), 3);

    const vb::CollectionPtr nula = l->colPagina()->collection(1);
    // In the page a null amount or percentage is the number 0, while the selected element checked
    // below holds the text "0". Code that compares these values must allow for the two types.
    EXPECT_EQ(nula->Item("C030_IMPORTE"), QVariant(0));
    EXPECT_EQ(nula->Item("C040_PORC"), QVariant(0));
    EXPECT_EQ(nula->Item("C050_FECHA"), QVariant(QString()));
    EXPECT_EQ(nula->Item("K_CLAVE").toInt(), 1);
    const vb::CollectionPtr llena = l->colPagina()->collection(2);
    EXPECT_EQ(llena->Item("C030_IMPORTE").toString(), "1.234,50");
    EXPECT_EQ(llena->Item("C040_PORC").toString(), "7,50");
    {
        // Values are formatted when the page is read, so it has to be loaded again inside the
        // scope for the new separators to appear. Leaving the scope restores the former settings.
        vb::ScopedRegional punto(vb::pointDecimalSettings());
        l->CargarDatos(false);
        EXPECT_EQ(l->colPagina()->collection(2)->Item("C030_IMPORTE").toString(), "1,234.50");
    }
    // The selected record is the first: nulls are texts by the column's kind.
    const vb::CollectionPtr sel = l->colElementoSeleccionado();
    EXPECT_EQ(sel->Item("C030_IMPORTE"), QVariant(QStringLiteral("0")));
    EXPECT_EQ(sel->Item("C040_PORC"), QVariant(QStringLiteral("0")));
    EXPECT_EQ(sel->Item("C050_FECHA"), QVariant(QString()));
    EXPECT_FALSE(sel->Exists("K_CLAVE"));
}

TEST_F(ListaFixture, PorcentajeConLosDecimalesDeSuCodigo) {
    // The digit after PR sets the decimals whatever the field is called: PR0 formats with none and
    // PR3 turns 1.23456 into 1,235.
    definir({{1, "I", 100, "C010_NIF", "STR", "DECL", "X"}, {2, "D", 100, "C040_PORC", "PR0"},
             {3, "D", 100, "C030_IMPORTE", "PR3"}});
    datos->Execute(QStringLiteral("INSERT INTO DECL (C010_NIF, C040_PORC, C030_IMPORTE) VALUES ('A', 12.5, 1.23456)"));
    auto l = lista(20);
    l->Definicion();
    l->strSQLSelect(QStringLiteral("Select C010_NIF, C040_PORC, C030_IMPORTE from DECL"));
    l->CargarDatos(true, true);
    const vb::CollectionPtr fila = l->colPagina()->collection(1);
    EXPECT_EQ(fila->Item("C040_PORC").toString(), vb::Format(12.5, QStringLiteral("##,##0.")));
    EXPECT_EQ(fila->Item("C030_IMPORTE").toString(), "1,235");
}

TEST_F(ListaFixture, RegistroBorradoPorOtroPuestoMientrasSeMuestra) {
    definir(columnasDeclarantes());
    declarantes(6);
    auto l = lista(2);
    l->CargarDatos(true, true);
    // Page 2 shows records 3 and 4; record 3 goes while the page is read.
    bool borrado = false;
    QStringList vistos;
    QObject::connect(l.get(), &ctrlLista::BeforeShow, [&](vb::CollectionPtr& fila, QString&) {
        vistos << fila->Item("C010_NIF").toString() + u'#' + fila->Item("K_CLAVE").toString();
    });
    borrar(QStringLiteral("NIF03"));
    borrado = true;
    l->SeleccionarFilaLista(nullptr, 3);
    EXPECT_TRUE(borrado);
    // The page is filled with the records that follow the deleted one. K_CLAVE gives the place in
    // the list as it now stands, so NIF04 moves to 3 and NIF05 to 4.
    EXPECT_EQ(vistos, QStringList({"NIF04#3", "NIF05#4"}));

    // The last record goes: its row is left out.
    vistos.clear();
    borrar(QStringLiteral("NIF06"));
    l->SeleccionarFilaLista(nullptr, 5);
    // NIF01, NIF02, NIF04 and NIF05 now hold places 1 to 4, so the page starting at 5 has no row
    // to announce and the signal is not raised.
    EXPECT_EQ(vistos, QStringList());
}

TEST_F(ListaFixture, NombreConFechaYHora) {
    auto l = std::make_unique<ctrlLista>();
    // A fixed clock makes the stamp predictable. Its one-digit month, day, hour, minute and second
    // check that each part is padded to two digits.
    l->Reloj([] { return QDateTime(QDate(2015, 2, 3), QTime(9, 5, 7)); });
    // The stamp goes before the extension and the folder is kept as written, with backslashes,
    // with slashes or with no folder at all.
    EXPECT_EQ(l->strNombreFicheroFechaHora(QStringLiteral("c:\\datos\\declarantes.txt")),
              "c:\\datos\\declarantes_20150203090507.txt");
    EXPECT_EQ(l->strNombreFicheroFechaHora(QStringLiteral("/tmp/x/declarantes.txt")),
              "/tmp/x/declarantes_20150203090507.txt");
    EXPECT_EQ(l->strNombreFicheroFechaHora(QStringLiteral("declarantes.txt")), "declarantes_20150203090507.txt");
}

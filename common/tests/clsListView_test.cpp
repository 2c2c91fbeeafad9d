/*
 * Checks a wrapper that gives a QTreeWidget the behaviour of a list with keyed columns and rows.
 * Conectar ties the wrapper to a control, then columns are added, then rows, whose cells are
 * matched to the columns in that order. Hidden columns take a key and a cell in each row but never
 * reach the control, so column positions in the control differ from the keys. Sorting, widths and
 * selection live on the connected control, and the tests read them there, in the INI file, or in a
 * listing printed to text or PDF.
 */
#include "common/clsListView.h"

#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/regional.h"
#include "platform/win/profile.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Readable texts in test failures.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << "\n";
    for (const QString& s : l) *os << "  [" << s.toStdString() << "]\n";
}

namespace {

// Builds the cells of one row, in the order the columns were added and with a cell for the hidden
// ones too.
vb::CollectionPtr fila(const QStringList& celdas) {
    auto c = vb::Collection::create();
    for (const QString& t : celdas) c->Add(t);
    return c;
}

// Reads the header as the control shows it: visible columns only, with the sort mark as part of
// the text.
QStringList cabeceras(const QTreeWidget& l) {
    QStringList textos;
    for (int i = 0; i < l.columnCount(); ++i) textos << l.headerItem()->text(i);
    return textos;
}

QStringList columna(const QTreeWidget& l, int c) {
    QStringList textos;
    for (int i = 0; i < l.topLevelItemCount(); ++i) textos << l.topLevelItem(i)->text(c);
    return textos;
}

// Called with an empty list it gives the empty collection that the selection queries fill.
vb::CollectionPtr numeros(const QList<int>& n) {
    auto c = vb::Collection::create();
    for (int v : n) c->Add(v);
    return c;
}

using testsupport::texts;

// Connects nothing by itself: each test calls columnas or Conectar first, so it can choose whether
// the list sorts. The INI file lies in the temporary folder, which keeps settings of one test away
// from the next.
class ListView : public ::testing::Test {
protected:
    void SetUp() override {
        control.setObjectName("lsvPrueba");
        lv.strFicheroConfiguracion(dir.filePath("LISTA.INI"));
    }
    // Código (K_0), a hidden Id (K_1), Nombre (K_2), Importe right-aligned (K_3).
    void columnas(clsListView& v, bool ordenar = true) {
        // The last texts, 6, 8 and 9, are the column widths in characters that the listing tests
        // rely on. Id is hidden and has none.
        v.Conectar(&control, true, ordenar);
        ASSERT_TRUE(v.booAgregarColumna("Código", 60, 1, true, 0, "6"));
        ASSERT_TRUE(v.booAgregarColumna("Id", -1, -1, false));
        ASSERT_TRUE(v.booAgregarColumna("Nombre", 120, -1, true, 0, "8"));
        ASSERT_TRUE(v.booAgregarColumna("Importe", 80, 1, true, 0, "9"));
    }
    void filas() {
        // The rows come in neither ascending nor descending order, and b2, A1, c3 mix upper and
        // lower case, so a sort that minds case would show.
        lv.booAgregarFila(fila({"b2", "1", "beta", "2,5"}), "B");
        lv.booAgregarFila(fila({"A1", "2", "alfa", "10"}), "A");
        lv.booAgregarFila(fila({"c3", "3", "", "1.000"}), "C");
    }

    QTemporaryDir dir;
    QTreeWidget control;
    clsListView lv;
};

TEST_F(ListView, ColumnKeysAndHeaders) {
    columnas(lv);
    // Keys count every column, hidden or not. Id takes K_1, so the second visible header holds
    // K_2.
    EXPECT_EQ(lv.colColumnas()->Keys(), QStringList({"K_0", "K_1", "K_2", "K_3"}));
    EXPECT_EQ(cabeceras(control), QStringList({"Código", "Nombre", "Importe"}));
    EXPECT_EQ(control.headerItem()->data(0, Qt::UserRole).toString(), "K_0");
    EXPECT_EQ(control.headerItem()->data(1, Qt::UserRole).toString(), "K_2");
    EXPECT_FALSE(lv.colColumnas()->collection("K_1")->Item("VISIBLE").toBool());
    // Right alignment asked for the first header still gives a left one.
    EXPECT_TRUE(control.headerItem()->textAlignment(0) & Qt::AlignLeft);
    EXPECT_TRUE(control.headerItem()->textAlignment(2) & Qt::AlignRight);
    EXPECT_EQ(control.columnWidth(1), 120);

    clsListView otra;
    QTreeWidget l2;
    otra.Conectar(&l2);
    otra.booAgregarColumna("oculta", -1, -1, false);
    otra.booAgregarColumna("primera");
    // The hidden column came first and used up K_0, so the first visible header has K_1.
    EXPECT_EQ(l2.headerItem()->data(0, Qt::UserRole).toString(), "K_1");
    // With neither a name nor a file set, the default path ends in a file name made of the
    // extension alone.
    EXPECT_TRUE(otra.strFicheroConfiguracion().endsWith("/.INI"));
}

TEST_F(ListView, RowsDropHiddenCellsAndShowEmptyAsABlank) {
    columnas(lv, false);
    filas();
    ASSERT_EQ(lv.lngElementos(), 3);
    EXPECT_EQ(columna(control, 0), QStringList({"b2", "A1", "c3"}));
    // The second visible column shows the third cell, because the cell for Id is left out. The
    // empty name of the third row is stored as one blank.
    EXPECT_EQ(columna(control, 1), QStringList({"beta", "alfa", " "}));
    EXPECT_EQ(clsListView::strKey(lv.Fila(3)), "C");
    // Rows count from 1. Three visible cells make one item and two subitems.
    EXPECT_EQ(clsListView::lngSubElementos(lv.Fila(1)), 2);
    EXPECT_TRUE(lv.Fila(1)->textAlignment(2) & Qt::AlignRight);

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    // Five cells for four columns: the last one has no column to go to, which opens the box and
    // returns false.
    EXPECT_FALSE(lv.booAgregarFila(fila({"d4", "4", "delta", "1", "sobra"}), "D", "", true, "etiqueta"));
    EXPECT_EQ(h.messages().at(0).title, "Agregar Fila");
    EXPECT_EQ(lv.lngElementos(), 4);  // the row is there; the failure comes after its cells
    EXPECT_EQ(clsListView::strTag(lv.Fila(4)), "etiqueta");

    // The colour has red in its lowest byte, so 0x0000FF must come out as pure red. Bold and
    // colour are checked on the last cell to show that they cover the whole row.
    ASSERT_TRUE(lv.booAgregarFila(fila({"e5", "5", "eps", "7"}), "E", "", true, "", false, 0x0000FF));
    EXPECT_TRUE(lv.Fila(5)->font(2).bold());
    EXPECT_EQ(lv.Fila(5)->foreground(2).color(), QColor(255, 0, 0));
    lv.Clear();
    EXPECT_EQ(lv.lngElementos(), 0);
    // Clear takes the rows away but leaves the columns.
    EXPECT_EQ(cabeceras(control).size(), 3);
}

TEST_F(ListView, NumberDetection) {
    // The expected texts need a decimal comma and a point between thousands, so the regional
    // settings are fixed for the test.
    vb::ScopedRegional espanol(vb::RegionalSettings{});
    lv.Conectar(&control);
    lv.booAgregarColumna("Valor");
    const std::vector<std::pair<QString, QString>> casos = {
        {"2,5", "2,50"}, {"1000", "1.000,00"}, {"0", "0"}, {"0,5", "0,5"}, {"12 kg", "12 kg"}, {"-3", "-3,00"}};
    for (const auto& [texto, esperado] : casos) {
        lv.booAgregarFila(fila({texto}), "", "", false, "", true);
        EXPECT_EQ(lv.Fila(lv.lngElementos())->text(0), esperado) << texto.toStdString();
    }
}

TEST_F(ListView, HeaderClicksSortAndMarkTheColumn) {
    columnas(lv);
    filas();
    EXPECT_EQ(columna(control, 0), QStringList({"A1", "b2", "c3"}));  // sorted as they came, without regard to case
    // Emitting the header's signal takes the place of a mouse click. The index is the visible
    // position, so 2 is Importe although its key is K_3.
    emit control.header()->sectionClicked(0);  // the sorted column: the direction flips
    EXPECT_EQ(cabeceras(control), QStringList({"Código -", "Nombre", "Importe"}));
    EXPECT_EQ(columna(control, 0), QStringList({"c3", "b2", "A1"}));
    emit control.header()->sectionClicked(2);  // another column keeps the direction
    EXPECT_EQ(cabeceras(control), QStringList({"Código", "Nombre", "Importe -"}));
    // Descending by text: "2,5" begins with 2 and comes first, and "10" comes before "1.000"
    // because the digit 0 sorts after the point.
    EXPECT_EQ(columna(control, 2), QStringList({"2,5", "10", "1.000"}));  // numbers sort as texts
    emit control.header()->sectionClicked(2);
    EXPECT_EQ(cabeceras(control), QStringList({"Código", "Nombre", "Importe +"}));
    // A row added to a sorted list takes its place.
    lv.booAgregarFila(fila({"z", "9", "zeta", "11"}));
    EXPECT_EQ(columna(control, 2), QStringList({"1.000", "10", "11", "2,5"}));

    clsListView sinOrden;
    QTreeWidget l2;
    // Without sorting, clicks still record the column and the direction, but the rows and the
    // header texts are left alone.
    sinOrden.Conectar(&l2, true, false);
    sinOrden.booAgregarColumna("A");
    sinOrden.booAgregarColumna("B");
    emit l2.header()->sectionClicked(1);
    EXPECT_EQ(sinOrden.lngColumnaOrden(), 1);
    emit l2.header()->sectionClicked(1);
    // The first click moved to another column and kept the direction. The second, on the same
    // column, flipped it to 1, which is descending.
    EXPECT_EQ(sinOrden.lngOrden(), 1);
    EXPECT_EQ(cabeceras(l2), QStringList({"A", "B"}));
}

TEST_F(ListView, SettingsSavedAndRestored) {
    columnas(lv);
    filas();
    // The first click moves the sort to Importe, still ascending, and the second turns it to
    // descending.
    emit control.header()->sectionClicked(2);
    emit control.header()->sectionClicked(2);
    lv.AnchoColumna(2, 133);
    lv.strNombre("Lista");
    lv.GuardarConfiguracion();
    const QString ini = lv.strFicheroConfiguracion();
    EXPECT_EQ(win::profile::readString(ini, "Lista - Configuracion", "Sorted"), "S");
    // SortKey counts visible columns from 0, so 2 is Importe, while the Columna sections count
    // from 1, so Columna2 is Nombre. Id is in neither count, which is why Columnas is 3.
    EXPECT_EQ(win::profile::readString(ini, "Lista - Configuracion", "SortKey"), "2");
    EXPECT_EQ(win::profile::readString(ini, "Lista - Configuracion", "SortOrder"), "1");
    EXPECT_EQ(win::profile::readString(ini, "Lista - Configuracion", "Columnas"), "3");
    EXPECT_EQ(win::profile::readString(ini, "Lista - Columna2", "Ancho"), "133");

    QTreeWidget otroControl;
    clsListView otra;
    otra.strNombre("Lista");
    otra.strFicheroConfiguracion(ini);
    // Sorting starts switched off here, so the checks below show that the loaded settings turn it
    // on.
    otra.Conectar(&otroControl, true, false);
    otra.booAgregarColumna("Código");
    otra.booAgregarColumna("Id", -1, -1, false);
    otra.booAgregarColumna("Nombre");
    otra.booAgregarColumna("Importe");
    otra.CargarConfiguracion();
    EXPECT_TRUE(otra.booOrdenado());
    EXPECT_EQ(otra.lngColumnaOrden(), 2);
    EXPECT_EQ(otra.lngOrden(), 1);
    EXPECT_EQ(otroControl.columnWidth(1), 133);
    EXPECT_EQ(cabeceras(otroControl), QStringList({"Código", "Nombre", "Importe -"}));

    // Unsorted: "N" is written and the older sort keys stay.
    lv.booPermitirOrdenar(false);
    lv.GuardarConfiguracion();
    EXPECT_EQ(win::profile::readString(ini, "Lista - Configuracion", "Sorted"), "N");
    EXPECT_EQ(win::profile::readString(ini, "Lista - Configuracion", "SortKey"), "2");

    // "S" without a sort key sorts by the first column.
    const QString soloOrden = dir.filePath("SOLO.INI");
    // The list that reads this file has no name, so the section has no name in front. The lower
    // case s counts as S.
    win::WritePrivateProfileString("Configuracion", "Sorted", "s", soloOrden);
    QTreeWidget tercero;
    clsListView t;
    t.Conectar(&tercero);
    t.booAgregarColumna("Uno");
    t.booAgregarColumna("Dos");
    // The file name is passed in a variable because CargarConfiguracion can write to its argument.
    QString fichero = soloOrden;
    t.CargarConfiguracion(fichero);
    EXPECT_EQ(cabeceras(tercero), QStringList({"Uno +", "Dos"}));

    // A missing file changes nothing; the argument receives the default file.
    QTreeWidget cuarto;
    clsListView c;
    c.strFicheroConfiguracion(dir.filePath("NO.INI"));
    c.Conectar(&cuarto);
    c.booAgregarColumna("Uno", 50);
    QString vacio;
    c.CargarConfiguracion(vacio);
    EXPECT_EQ(vacio, dir.filePath("NO.INI"));
    EXPECT_FALSE(c.booOrdenado());
    EXPECT_EQ(cuarto.columnWidth(0), 50);
}

TEST_F(ListView, SelectionQueriesAndTheNextRowAfterADelete) {
    columnas(lv, false);
    filas();
    auto elegidas = numeros({});
    // An empty selection is a success with nothing added. The single-row queries answer 0 for it,
    // which is never a row because rows count from 1.
    EXPECT_TRUE(lv.booElementosSeleccionados(elegidas));
    EXPECT_EQ(elegidas->Count(), 0);
    EXPECT_EQ(lv.lngSigSel_AlBorrar(), 0);
    EXPECT_EQ(lv.lngElementoSeleccionado(), 0);

    lv.SeleccionarFila(2);
    // After row 2 goes, the selection should move to the row below, 3, whose key is C.
    EXPECT_EQ(lv.lngSigSel_AlBorrar(), 3);
    EXPECT_EQ(lv.strSigKey_AlBorrar(), "C");
    EXPECT_EQ(lv.strKeyElementoSeleccionado(), "A");
    control.clearSelection();
    // The key is trimmed and compared without case, so this is row 3. It is the last one, so the
    // row to select after a delete is the one above.
    lv.SeleccionarFilaPorKey(" c ");
    EXPECT_EQ(lv.lngSigSel_AlBorrar(), 2);
    EXPECT_EQ(lv.lngElementoSeleccionado(), 3);

    // Row 3 stays selected, since this list allows several rows at once.
    lv.SeleccionarFila(1);
    EXPECT_TRUE(lv.booElementosSeleccionados(elegidas));
    // The second call adds to the collection without emptying it, hence 1, 3, 1, 3. A caller who
    // wants the current selection alone must pass a new collection.
    EXPECT_TRUE(lv.booElementosSeleccionados(elegidas));
    EXPECT_EQ(texts(elegidas), QStringList({"1", "3", "1", "3"}));

    control.clearSelection();
    // With true as the second argument, a key that names no row falls back to the first row.
    lv.SeleccionarFilaPorKey("", true);
    EXPECT_EQ(lv.lngElementoSeleccionado(), 1);
    lv.SeleccionarTodos();
    auto todas = numeros({});
    lv.booElementosSeleccionados(todas);
    EXPECT_EQ(texts(todas), QStringList({"1", "2", "3"}));  // each row once, whole

    control.setProperty("Checkboxes", true);
    lv.booAgregarFila(fila({"d", "4", "x", "1"}), "D");
    lv.Fila(4)->setCheckState(0, Qt::Checked);
    auto marcadas = numeros({});
    EXPECT_TRUE(lv.booElementosCheckeados(marcadas));
    EXPECT_EQ(texts(marcadas), QStringList({"4"}));

    lv.Clear();
    lv.booAgregarFila(fila({"solo", "1", "x", "1"}), "S");
    lv.SeleccionarFila(1);
    // The list has a single row, so no neighbour is left to select.
    EXPECT_EQ(lv.lngSigSel_AlBorrar(), 0);
    lv.Clear();
    lv.SeleccionarFilaPorKey("", true);  // an empty list: nothing happens
    lv.SeleccionarTodos();
    EXPECT_EQ(lv.lngElementoSeleccionado(), 0);
}

TEST_F(ListView, SingleSelectionKeepsOneRow) {
    // The last argument turns multiple selection off, so selecting row 3 drops row 1.
    lv.Conectar(&control, true, false, false);
    lv.booAgregarColumna("A");
    for (const char* t : {"x", "y", "z"}) lv.booAgregarFila(fila({t}), t);
    lv.SeleccionarFila(1);
    lv.SeleccionarFila(3);
    auto elegidas = numeros({});
    lv.booElementosSeleccionados(elegidas);
    EXPECT_EQ(texts(elegidas), QStringList({"3"}));
}

// The listing without its date and time, which change from run to run.
QStringList sinFechaNiHora(QStringList lineas) {
    // The patterns cover the whole line with its margin and digits. A date or time in another
    // layout is not replaced and so still fails the comparison.
    static const QRegularExpression fecha(R"(^          Fecha       : \d\d/\d\d/\d{4}$)");
    static const QRegularExpression hora(R"(^          Hora        : \d\d:\d\d:\d\d$)");
    for (QString& l : lineas) {
        if (fecha.match(l).hasMatch()) l = "FECHA";
        if (hora.match(l).hasMatch()) l = "HORA";
    }
    return lineas;
}

// The listing of the three rows, by Importe descending. Each column takes its width and one blank,
// 7 + 9 + 10 = 26, and the rule is 10 longer, 36 dashes after a margin of 5. Importe is
// right-aligned in its 9 places, and the sort mark is printed as part of the header.
const QStringList kListadoEsperado = {
    "     ------------------------------------",
    "",
    "          Empresa de prueba",
    "          Listado     : Clientes",
    "FECHA",
    "HORA",
    "",
    "     ------------------------------------",
    "          Código Nombre   Importe -      ",
    "     ------------------------------------",
    "",
    "          b2     beta           2,5 ",
    "          A1     alfa            10 ",
    "          c3                  1.000 ",
    "",
    "     ------------------------------------",
};

TEST_F(ListView, ListingIntoATextFile) {
    vb::ScopedRegional espanol(vb::RegionalSettings{});
    columnas(lv);
    filas();
    emit control.header()->sectionClicked(2);
    emit control.header()->sectionClicked(2);  // by Importe, descending
    auto titulos = vb::Collection::create();
    titulos->Add(QStringLiteral("Empresa de prueba"));
    const QString ruta = dir.filePath("listado.txt");
    // The path in the last argument sends the listing to a text file instead of the printer.
    lv.Imprimir("Clientes", nullptr, 1, "Courier New", 9, titulos, ruta);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // The file holds one byte per character, so the accent in Código must be read as Latin-1.
    // Since the text ends in CR LF, the split leaves an empty last piece, removed below.
    QStringList lineas = QString::fromLatin1(bytes).split("\r\n");
    lineas.removeLast();
    EXPECT_EQ(sinFechaNiHora(lineas), kListadoEsperado);
}

TEST_F(ListView, ListingWithoutWidths) {
    lv.Conectar(&control);
    lv.booAgregarColumna("A");
    lv.booAgregarColumna("B");
    lv.booAgregarFila(fila({"1", "2"}));
    const QString ruta = dir.filePath("sin.txt");
    lv.Imprimir("T", nullptr, 1, "Courier New", 9, nullptr, ruta);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromLatin1(f.readAll()).split("\r\n");
    // The full listing has 16 lines. This one has no company title and two rows fewer, so 13 lines
    // and the empty piece make 14.
    ASSERT_EQ(lineas.size(), 14);  // the last line's CR LF leaves an empty piece
    EXPECT_EQ(lineas[0], "     ----------");
    EXPECT_EQ(lineas[6], "     ----------");
    // Columns without a width print nothing, not even their header. What remains is blanks as long
    // as the rule with its margin, 5 + 10, and for the row just the 10 blanks of its margin.
    EXPECT_EQ(lineas[7], "               ");
    EXPECT_EQ(lineas[8], "     ----------");
    EXPECT_EQ(lineas[10], "          ");
    EXPECT_EQ(lineas[12], "     ----------");
}

TEST_F(ListView, ListingOnThePrinterReadsBackFromThePdf) {
    vb::ScopedRegional espanol(vb::RegionalSettings{});
    columnas(lv);
    filas();
    emit control.header()->sectionClicked(2);
    emit control.header()->sectionClicked(2);
    const QString pdf = dir.filePath("listado.pdf");
    // Must be set before Imprimir, which gets no file path here and so prints to this target.
    lv.DestinoImpresora(print::Target::pdf(pdf));
    auto titulos = vb::Collection::create();
    titulos->Add(QStringLiteral("Empresa de prueba"));
    lv.Imprimir("Clientes", nullptr, 1, "Courier New", 9, titulos);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess texto;
    // The test needs the pdftotext program. If it cannot be started, waitForFinished returns false
    // and the test stops there.
    texto.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(texto.waitForFinished(30000));
    QStringList lineas;
    for (QString l : QString::fromUtf8(texto.readAllStandardOutput()).split('\n')) {
        // pdftotext ends each page with a form feed, which would otherwise stick to a line of
        // text.
        l.remove(u'\f');
        while (l.endsWith(u' ')) l.chop(1);
        if (!l.isEmpty()) lineas << l.trimmed();
    }
    QStringList esperado;
    for (QString l : kListadoEsperado) {
        // Date and time lines are left out on both sides, here by their placeholders and below by
        // how the printed lines begin.
        if (l == "FECHA" || l == "HORA") continue;
        l = l.trimmed();
        if (!l.isEmpty()) esperado << l;
    }
    lineas.erase(std::remove_if(lineas.begin(), lineas.end(),
                                [](const QString& l) { return l.startsWith("Fecha") || l.startsWith("Hora"); }),
                 lineas.end());
    // Columns keep their places on paper: compare with blanks runs as they print.
    auto normal = [](QStringList ls) {
        for (QString& l : ls) l.replace(QRegularExpression(" +"), " ");
        return ls;
    };
    EXPECT_EQ(normal(lineas), normal(esperado));
}

}  // namespace

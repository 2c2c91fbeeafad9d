/*
 * Loads a grid through the controller from rows inserted by the fixture, and checks the texts,
 * order, selection and buttons that result; the last two tests use FlexGrid alone. FlexGrid's own
 * calls count the header as row 0, while the Qt calls such as isRowHidden and rowCount leave it
 * out, so grid row 1 is Qt row 0. Changes of language, conditions or remembered values show at the
 * next CargarGrid, which can be repeated on the same controller.
 */
#include "libs/screens/tests/gridfixture.h"

#include <gtest/gtest.h>

namespace {

using Grid = gridfixture::Fixture;

QStringList filaGrid(const FlexGrid& g, int fila) {
    QStringList celdas;
    for (int c = 0; c < g.Cols(); ++c) celdas << g.TextMatrix(fila, c);
    return celdas;
}

TEST_F(Grid, RowsInQueryOrderFormattedUnderTheDescriptions) {
    fila(1, QStringLiteral("11111111H"), QStringLiteral("Zoe"), "1234.5");
    fila(2, QStringLiteral("11111111H"), QStringLiteral("Ana"), "0");
    fila(3, QStringLiteral("22222222J"), QStringLiteral("Otro"), "7");
    configurar(QStringLiteral("11111111H"));
    controlador.CargarGrid(orden({"NOMBRE"}));
    // The third row has another NIF and is left out by the condition set in configurar. Rows is
    // one more because it counts the header.
    ASSERT_EQ(controlador.lngFilas(), 2);
    EXPECT_EQ(w.grid->Rows(), 3);
    EXPECT_EQ(filaGrid(*w.grid, 0), QStringList({"Contador", "NIF", "Nombre", "Importe"}));
    // Ana comes first by name though inserted second, and her amount of 0 is shown as blank.
    EXPECT_EQ(filaGrid(*w.grid, 1), QStringList({"2", "11111111H", "Ana", ""}));
    EXPECT_EQ(filaGrid(*w.grid, 2), QStringList({"1", "11111111H", "Zoe", "1.234,50"}));
    // Datos counts from 1 and follows the grid, so entry 2 belongs to grid row 2.
    EXPECT_EQ(controlador.Datos()->collection(2)->Item("NOMBRE").toString(), QStringLiteral("Zoe"));
    EXPECT_EQ(controlador.lngFilaSeleccionada(), 1);
    EXPECT_EQ(w.grid->ColWidth(1), 1500);
    EXPECT_EQ(w.grid->ColAlignment(3), 7);
    EXPECT_TRUE(w.cmd[1]->isEnabled() && w.cmd[2]->isEnabled());

    // The new language reaches the header only through the load that follows.
    controlador.strIdioma(QStringLiteral("E"));
    controlador.CargarGrid(orden({"NOMBRE"}));
    EXPECT_EQ(filaGrid(*w.grid, 0), QStringList({"Kontagailua", "IFZ", "Izena", "Zenbatekoa"}));
}

TEST_F(Grid, NoRowsLeavesTheHeaderAndOneBlankRowThatIsNotShown) {
    fila(1, QStringLiteral("11111111H"), QStringLiteral("Ana"), "1");
    configurar(QStringLiteral("11111111H"));
    controlador.CargarGrid(orden({"CONTADOR"}));
    // A filled grid first, so that texts left over from it would show in the empty one.
    ASSERT_EQ(controlador.lngFilas(), 1);
    controlador.RemoveCondicionConsulta(QStringLiteral("NIF"));
    // The last argument names the field. A condition added after the controller is set up needs
    // it, as AConditionAddedLateWithoutItsFieldGivesNoRows shows.
    controlador.AddCondicionConsulta(QStringLiteral("NIF"), QStringLiteral("="), QStringLiteral("99999999R"),
                                     QStringLiteral("NIF"));
    controlador.CargarGrid(orden({"CONTADOR"}));
    EXPECT_EQ(controlador.lngFilas(), 0);
    // One row stays under the header even with no data, which is why Rows is 2 and RowSel 1 while
    // lngFilas is 0.
    EXPECT_EQ(w.grid->Rows(), 2);
    EXPECT_EQ(filaGrid(*w.grid, 0).at(0), QStringLiteral("Contador"));
    EXPECT_EQ(filaGrid(*w.grid, 1), QStringList({"", "", "", ""}));
    EXPECT_EQ(w.grid->RowSel(), 1);
    EXPECT_FALSE(w.cmd[1]->isEnabled() || w.cmd[2]->isEnabled());
    // The user sees the header and no row, none highlighted.
    EXPECT_TRUE(w.grid->isRowHidden(0));
    EXPECT_TRUE(w.grid->selectedItems().isEmpty());
    // Rows found again are shown, the first highlighted.
    controlador.RemoveCondicionConsulta(QStringLiteral("NIF"));
    controlador.AddCondicionConsulta(QStringLiteral("NIF"), QStringLiteral("="), QStringLiteral("11111111H"),
                                     QStringLiteral("NIF"));
    controlador.CargarGrid(orden({"CONTADOR"}));
    ASSERT_EQ(w.grid->rowCount(), 1);
    EXPECT_FALSE(w.grid->isRowHidden(0));
    // One selected item for each column means the whole row is highlighted.
    EXPECT_EQ(w.grid->selectedItems().size(), w.grid->columnCount());
}

TEST_F(Grid, RememberedValuesSelectTheirRowAgain) {
    // Enough rows for row 25 to lie below the visible part of the grid.
    for (int i = 1; i <= 30; ++i) fila(i, QStringLiteral("11111111H"), QStringLiteral("N%1").arg(i), "1");
    configurar(QStringLiteral("11111111H"));
    w.show();
    controlador.CargarGrid(orden({"CONTADOR"}));
    EXPECT_EQ(controlador.lngFilaSeleccionada(), 1);

    // The value is looked up in the selection field, not taken as a position. It lands on row 3
    // because the rows run by CONTADOR from 1.
    controlador.ValoresSeleccion_ADD(3);
    controlador.CargarGrid(orden({"CONTADOR"}));
    EXPECT_EQ(controlador.lngFilaSeleccionada(), 3);
    EXPECT_EQ(w.grid->Row(), 3);
    EXPECT_EQ(w.grid->ColSel(), 3);

    // Out of view: the flag scrolls it to the top; without it the view stays.
    controlador.ValoresSeleccion_RESET();
    // Values add up from call to call, so the old one has to be reset before another row is
    // chosen.
    controlador.ValoresSeleccion_ADD(25);
    controlador.CargarGrid(orden({"CONTADOR"}), false);
    EXPECT_EQ(controlador.lngFilaSeleccionada(), 25);
    EXPECT_EQ(w.grid->TopRow(), 1);
    controlador.CargarGrid(orden({"CONTADOR"}), true);
    EXPECT_EQ(w.grid->TopRow(), 25);

    // As many values as selection fields, or no selection.
    controlador.ValoresSeleccion_ADD(QStringLiteral("N25"));
    controlador.CargarGrid(orden({"CONTADOR"}));
    EXPECT_EQ(controlador.lngFilaSeleccionada(), 1);
}

TEST_F(Grid, ConditionsRestrictByBoundValues) {
    // The quote would end the literal if the value were pasted into the SQL text. Bound as a value
    // it finds its own row and not OBRIEN.
    fila(1, QStringLiteral("O'BRIEN"), QStringLiteral("Uno"), "1");
    fila(2, QStringLiteral("OBRIEN"), QStringLiteral("Dos"), "1");
    fila(3, QStringLiteral("11111111H"), QStringLiteral("Tres"), "1");
    struct Caso {
        QString nif;
        qint32 filas;
    } casos[] = {{QStringLiteral("O'BRIEN"), 1}, {QString(), 3} /* NULL does not restrict */};
    for (const Caso& c : casos) {
        // A new controller for each case, so no condition carries over. Here the condition is
        // added before Inicializar and needs no field name.
        clsControladorGrid otro;
        otro.AddCondicionConsulta(QStringLiteral("NIF"), QStringLiteral("="), c.nif);
        otro.Inicializar(&pantallas, &conexiones, &usuario, &objetos, &w, QStringLiteral("LISTA"), QStringLiteral("LST"),
                         QStringLiteral("C"), w.grid);
        otro.CargarGrid(orden({"CONTADOR"}));
        EXPECT_EQ(otro.lngFilas(), c.filas) << c.nif.toStdString();
    }
}

TEST_F(Grid, AConditionAddedLateWithoutItsFieldGivesNoRows) {
    fila(1, QStringLiteral("11111111H"), QStringLiteral("Uno"), "1");
    configurar(QStringLiteral("11111111H"));
    // A row named Uno exists, so the empty result below comes from the failed query and not from
    // the data.
    controlador.AddCondicionConsulta(QStringLiteral("NOMBRE"), QStringLiteral("="), QStringLiteral("Uno"));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    controlador.CargarGrid(orden({"CONTADOR"}));
    EXPECT_EQ(testsupport::titles(h), QStringList({QStringLiteral("Generar CONSULTA")}));
    EXPECT_EQ(controlador.lngFilas(), 0);
    EXPECT_FALSE(w.cmd[1]->isEnabled());
}

TEST(FlexGrid, SortsNumbersAsNumbersAndCountsRowsUnderItsHeader) {
    FlexGrid g;
    g.FixedRows(0);
    g.Rows(1);
    g.Cols(2);
    // Each item goes in before the last row, so the blank row made by Rows(1) stays at the end
    // until RemoveItem drops it.
    for (const char* c : {"10", "b", "2", "A", "1"}) g.AddItem(QString::fromLatin1(c) + QStringLiteral("\tx"), g.Rows() - 1);
    g.RemoveItem(g.Rows() - 1);
    g.Sort(0);
    QStringList codigos;
    for (int r = 0; r < g.Rows(); ++r) codigos << g.TextMatrix(r, 0);
    // Compared as text, 10 would come before 2. Codes that are not numbers follow the numbers.
    EXPECT_EQ(codigos, QStringList({"1", "2", "10", "A", "b"}));
    g.ColWidth(1, 0);
    EXPECT_TRUE(g.isColumnHidden(1));
    // Five rows are left, 0 to 4, so 9 is out of range.
    EXPECT_EQ(testsupport::errorOf([&] { g.Row(9); }), 381);
}

TEST(FlexGrid, TheBlankRowOfAnEmptyListComesBackWhenWrittenOrAddedTo) {
    for (const std::function<void(FlexGrid&)>& escribir :
         {std::function<void(FlexGrid&)>([](FlexGrid& g) { g.TextMatrix(1, 0, QStringLiteral("uno")); }),
          std::function<void(FlexGrid&)>([](FlexGrid& g) { g.AddItem(QStringLiteral("dos\tx"), 1); })}) {
        FlexGrid g;
        // Puts the grid in its empty state without a controller: one blank row, hidden.
        g.SinFilas();
        EXPECT_TRUE(g.isRowHidden(0));
        g.Row(1);
        EXPECT_TRUE(g.selectedItems().isEmpty());
        escribir(g);
        // Adding may leave more than one row, so every row is checked and not just the first.
        for (int r = 0; r < g.rowCount(); ++r) EXPECT_FALSE(g.isRowHidden(r)) << r;
        g.Row(1);
        EXPECT_FALSE(g.selectedItems().isEmpty());
    }
}

}  // namespace

/*
 * Drives the window that lists one declarant's declarations through its own buttons, against a
 * real database. The fixture stores three declarations of two declarants, opens the window on
 * 12345678Z and records the call that leads back to the declarant list. Dialogs and message boxes
 * are answered by a script queued in avisos before the click that opens them, so the answers must
 * be queued in the order the windows appear. Outcomes are then read back from the grid and from
 * the table, since either could be right while the other is not.
 */
#include "common/ctlTextBox.h"
#include "libs/screens/FlexGrid.h"
#include "libs/screens/clsControladorGrid.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/F_DECLARACION130.h"
#include "main/declarations/F_DECLARACION_LISTA.h"
#include "main/declarations/F_PERIODO.h"
#include "main/declarations/clsDeclarante.h"
#include "main/declarations/tests/declarantesfixture.h"
#include "platform/testmain/textfit.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The window keeps references to principal and pantallas, so both must outlive it. pantallas is
// declared before ventana, which means it is destroyed after it.
class ListaDeclaraciones : public DeclarantesFixture {
protected:
    void SetUp() override {
        DeclarantesFixture::SetUp();
        principal->colListas = vb::Collection::create();
        ASSERT_TRUE(principal->booCargarListas());
        ASSERT_TRUE(pantallas.booCargarGestorPantallas(*principal->objBDLectura, GQ130_MAIN::EJERCICIO));
        declarante("12345678Z", "GARCIA PEREZ JUAN");
        declarante("87654321X", "ZUBIRI ARANA MIREN");
        // 12345678Z gets counters 1 (1T) and 3 (3T), and 87654321X gets counter 2. The tests lean
        // on these numbers: two rows for the declarant under test, 2T and 4T free for it, and 4 as
        // the next counter.
        otro->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR, GP10_TOTAL) VALUES "
                      "('12345678Z', 2015, '1T', 1, 10), ('87654321X', 2015, '1T', 2, 20), ('12345678Z', 2015, '3T', 3, 30)");
    }
    // Opens the window for 12345678Z. A nonzero contador names the declaration to be selected at
    // the start; zero means none is asked for. Language and Datos are filled before Cargar, which
    // builds the window from them.
    F_DECLARACION_LISTA& abrir(const QString& idioma = "C", qint32 contador = 0) {
        auto declarante = vb::Collection::create();
        EXPECT_TRUE(clsDeclarante(*principal).booBAS_MEM(declarante, "12345678Z"));
        F_DECLARACION_LISTA::Servicios s;
        s.listaDeclarantes = [this](const vb::CollectionPtr& d) {
            llamadas << "declarantes " + d->find("NIF").value_or(QVariant()).toString();
        };
        s.retenido = retenido;
        ventana = std::make_unique<F_DECLARACION_LISTA>(*principal, &pantallas, s);
        ventana->strIdioma = idioma;
        ventana->Datos->Add(declarante, "DECLARANTE");
        auto declaracion = vb::Collection::create();
        // The year goes with the counter: counter 3 is sent as 2015 and 3, while no declaration is
        // sent as 0 and 0.
        declaracion->Add(qint32(contador ? 2015 : 0), "EJERCICIO");
        declaracion->Add(contador, "CONTADOR");
        ventana->Datos->Add(declaracion, "DEC130");
        ventana->Cargar();
        ventana->show();
        return *ventana;
    }
    // Reads the counter behind the selected row. Rows count from 1, so with two rows the values 1
    // and 2 are valid, and anything else gives "<nada>" instead of reaching outside the
    // collection.
    QString seleccion() {
        clsControladorGrid& c = ventana->objControladorGrid();
        const qint32 fila = c.lngFilaSeleccionada();
        if (fila < 1 || fila > c.lngFilas()) return "<nada>";
        return c.Datos()->collection(fila)->find("CONTADOR").value_or(QVariant()).toString();
    }
    void elegirFila(int fila) { ventana->grdDEclaraciones()->RowSel(fila); }

    clsGestorPantallas pantallas;
    std::unique_ptr<F_DECLARACION_LISTA> ventana;
    QStringList llamadas;
    // Copied into the services by abrir, so a test that wants its own answer must set it before
    // opening the window.
    std::function<bool()> retenido;
};

TEST_F(ListaDeclaraciones, OnlyTheDeclarantsRowsAndTheColumnOfTheLanguage) {
    for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        abrir(idioma, 3);
        EXPECT_EQ(ventana->objControladorGrid().lngFilas(), 2);
        // The grid counts one row more than the controller: two declarations make three rows.
        EXPECT_EQ(ventana->grdDEclaraciones()->Rows(), 3);
        EXPECT_EQ(seleccion(), "3");
        FlexGrid& g = *ventana->grdDEclaraciones();
        // Columns 4 and 5 take turns: the one for the other language is kept in the grid at width
        // zero, so column numbers do not change with the language.
        EXPECT_EQ(g.ColWidth(4) > 0, idioma == "C");
        EXPECT_EQ(g.ColWidth(5) > 0, idioma == "E");
        for (QPushButton* b : ventana->findChildren<QPushButton*>()) EXPECT_FALSE(b->text().endsWith('_'));
        // Every caption and column heading shows whole, with each installed font.
        EXPECT_EQ(testsupport::textsThatDoNotFit(*ventana).join('\n'), "");
        testsupport::grabWindow(*ventana, "F_DECLARACION_LISTA_" + idioma);
    }
}

TEST_F(ListaDeclaraciones, ANewDeclarantsListShowsNoRow) {
    otro->Execute("DELETE FROM [DECLARACION 130] WHERE NIF = '12345678Z'");
    abrir();
    FlexGrid& g = *ventana->grdDEclaraciones();
    EXPECT_EQ(ventana->objControladorGrid().lngFilas(), 0);
    // Any row the grid still has without a declaration behind it must be hidden, or the user could
    // select a row that stands for nothing.
    for (int r = 0; r < g.rowCount(); ++r) EXPECT_TRUE(g.isRowHidden(r)) << r;
    EXPECT_TRUE(g.selectedItems().isEmpty());
    testsupport::grabWindow(*ventana, "F_DECLARACION_LISTA_vacia");
}

TEST_F(ListaDeclaraciones, NewThenSavedIsSelectedAndCancelledStoresNothing) {
    abrir();
    // Picks the second entry of the period box, which is stored as '2T', and accepts. It serves
    // both rounds below, because the cancelled first round leaves 2T free.
    const auto periodo = [](QDialog& d) {
        static_cast<F_PERIODO&>(d).CboPeriodo()->setCurrentIndex(1);
        static_cast<F_PERIODO&>(d).Cmd(0)->click();
        return d.result();
    };
    avisos.answerDialog(periodo);
    // Second answer in the queue: the period window comes first, then the declaration window,
    // which is cancelled here.
    avisos.answerDialog([](QDialog& d) {
        static_cast<F_DECLARACION130&>(d).cmd(1)->click();
        return d.result();
    });
    ventana->cmd(0)->click();
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130]"), 3);
    avisos.answerDialog(periodo);
    avisos.answerDialog([](QDialog& d) {
        auto& v = static_cast<F_DECLARACION130&>(d);
        v.txt(1)->txt()->setText("10003,50");
        v.cmd(0)->click();
        return d.result();
    });
    ventana->cmd(0)->click();
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130] WHERE CONTADOR = 4 AND PERIODO = '2T'"), 1);
    // The declarant's own rows, counters 1, 3 and 4; the table holds four because counter 2
    // belongs to the other declarant.
    EXPECT_EQ(ventana->objControladorGrid().lngFilas(), 3);
    EXPECT_EQ(seleccion(), "4");
    // Cancelled in the period window: no declaration window at all.
    avisos.answerDialog([](QDialog& d) {
        static_cast<F_PERIODO&>(d).Cmd(1)->click();
        return d.result();
    });
    ventana->cmd(0)->click();
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130]"), 4);
}

// One declaration is followed through a refused delete, a move from 1T to 4T and an accepted
// delete. The counter is what identifies it throughout, so the selection still reads 1 after its
// period has changed.
TEST_F(ListaDeclaraciones, DeleteAnsweredNoKeepsTheRowAndAMoveOfPeriodKeepsItsCounter) {
    abrir("C", 1);
    EXPECT_EQ(seleccion(), "1");
    avisos.answerMessage(ui::Answer::No, mensaje("PAN", 1));
    ventana->cmd(2)->click();
    EXPECT_EQ(avisos.messages().back().title, mensaje("PAN", 11));
    EXPECT_EQ(seleccion(), "1");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130]"), 3);
    avisos.answerDialog([](QDialog& d) {
        auto& p = static_cast<F_PERIODO&>(d);
        // The period window opens on the declaration's present period: index 0 is 1T, and index 3,
        // chosen next, is stored as 4T.
        EXPECT_EQ(p.CboPeriodo()->currentIndex(), 0);
        p.CboPeriodo()->setCurrentIndex(3);
        p.Cmd(0)->click();
        return d.result();
    });
    ventana->cmd(3)->click();
    EXPECT_EQ(texto("SELECT PERIODO FROM [DECLARACION 130] WHERE CONTADOR = 1"), "4T");
    EXPECT_EQ(seleccion(), "1");
    avisos.answerMessage(ui::Answer::Yes, mensaje("PAN", 1));
    ventana->cmd(2)->click();
    // Counter 3 is the only row left to 12345678Z.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130] WHERE NIF = '12345678Z'"), 1);
    ventana->cmd(4)->click();
    EXPECT_EQ(llamadas, QStringList{"declarantes 12345678Z"});
    EXPECT_FALSE(ventana->booActivo);
}

// Once the workstation no longer holds the declarant, no command of its list
// writes anything nor opens a window to write through: each asks first. The
// way back to the declarant list still goes.
TEST_F(ListaDeclaraciones, NoCommandWorksOnADeclarantNoLongerHeld) {
    // Counts how often the window asks whether the declarant is still held. The total of four
    // checked below also shows that opening the list and choosing a row do not ask.
    int preguntas = 0;
    retenido = [&] {
        ++preguntas;
        return false;
    };
    abrir("C", 1);
    elegirFila(1);
    // Flattens the table into one string, such as counter, period and total for each row joined by
    // semicolons, so that a single comparison notices a change in any of them.
    const auto filas = [&] {
        return texto("SELECT GROUP_CONCAT(CONTADOR || ' ' || PERIODO || ' ' || GP10_TOTAL, ';') FROM "
                     "(SELECT * FROM [DECLARACION 130] ORDER BY CONTADOR)");
    };
    const QString antes = filas();
    // Two separators mean three rows, which proves the snapshot is not empty before it is compared
    // with itself later.
    ASSERT_EQ(antes.count(';'), 2);
    // New, open, delete, move of period: with the declarant held, each would
    // open a window or ask (the strict handler fails on any).
    for (int indice : {0, 1, 2, 3}) {
        SCOPED_TRACE(indice);
        ventana->cmd(indice)->click();
    }
    EXPECT_EQ(preguntas, 4);
    EXPECT_TRUE(avisos.messages().empty());
    EXPECT_EQ(filas(), antes);
    ventana->cmd(4)->click();
    EXPECT_EQ(llamadas, QStringList{"declarantes 12345678Z"});
}

}  // namespace

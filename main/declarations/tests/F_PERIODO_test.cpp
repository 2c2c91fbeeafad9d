/*
 * Runs the window that picks the year and quarter of a declaration against a table holding two
 * declarations of one declarant. SetUp() loads the lists and screen definitions and inserts the
 * rows; ventana() then fills the window's public fields before it calls Cargar(). The tests press
 * Cmd(0) to accept or Cmd(1) to cancel and check both what the window hands back in its fields and
 * what periodos() finds in the table. An expected box is given its answer through avisos before
 * the click that raises it.
 */
#include "common/MensajesPrograma.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/F_PERIODO.h"
#include "main/declarations/tests/declarantesfixture.h"

#include <QComboBox>
#include <QPushButton>

namespace {

class VentanaPeriodo : public DeclarantesFixture {
protected:
    void SetUp() override {
        DeclarantesFixture::SetUp();
        principal->colListas = vb::Collection::create();
        ASSERT_TRUE(principal->booCargarListas());
        ASSERT_TRUE(pantallas.booCargarGestorPantallas(*principal->objBDLectura, GQ130_MAIN::EJERCICIO));
        declarante("12345678Z", "GARCIA PEREZ JUAN");
        otro->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR) VALUES "
                      "('12345678Z', 2015, '1T', 1), ('12345678Z', 2015, '3T', 2)");
    }
    // Only a change receives the key it was opened for; with alta true, periodo and contador are
    // ignored.
    std::unique_ptr<F_PERIODO> ventana(bool alta, const QString& periodo = QString(), qint32 contador = 0,
                                       const QString& idioma = "C") {
        auto v = std::make_unique<F_PERIODO>(*principal, &pantallas);
        v->strNif = "12345678Z";
        v->strIdioma = idioma;
        v->booAlta = alta;
        if (!alta) {
            v->strPeriodo = periodo;
            v->lngEjercicio = 2015;
            v->lngContador = contador;
        }
        // Today is fixed before Cargar(): 15 May 2015 lies in the second quarter, so a new
        // declaration preselects index 1 on whatever day the tests run.
        v->dtHoy = QDate(2015, 5, 15);
        v->Cargar();
        return v;
    }
    // Each row gives its counter followed by its period: the two rows of SetUp() read "11T,23T".
    QString periodos() { return texto("SELECT group_concat(CONTADOR || PERIODO, ',') FROM [DECLARACION 130]"); }

    clsGestorPantallas pantallas;
};

TEST_F(VentanaPeriodo, PreselectionByTodayOrByTheStoredPeriod) {
    auto nueva = ventana(true);
    EXPECT_EQ(nueva->CboEjercicio()->currentText(), "2015");
    EXPECT_EQ(nueva->CboPeriodo()->currentIndex(), 1);
    EXPECT_EQ(nueva->CboPeriodo()->currentText(), "Segundo trimestre");
    auto cambio = ventana(false, "3T", 2, "E");
    EXPECT_EQ(cambio->CboPeriodo()->currentIndex(), 2);
    EXPECT_EQ(cambio->CboPeriodo()->currentText(), "Hirugarren hiruhilekoa");
    EXPECT_FALSE(cambio->windowTitle().endsWith('_'));
    cambio->grab().save(QStringLiteral(GQ_BINARY_DIR) + "/F_PERIODO_E.png");
    nueva->grab().save(QStringLiteral(GQ_BINARY_DIR) + "/F_PERIODO_C.png");
}

TEST_F(VentanaPeriodo, ANewDeclarationOnlyHandsBackTheChoice) {
    auto v = ventana(true);
    v->Cmd(0)->click();
    EXPECT_TRUE(v->booAceptar);
    EXPECT_EQ(v->lngEjercicio, 2015);
    EXPECT_EQ(v->strPeriodo, "2T");
    EXPECT_EQ(periodos(), "11T,23T");
    // A pair in use asks; No keeps the window and hands back nothing.
    auto w = ventana(true);
    // Index 0 is 1T, which counter 1 already holds for 2015, so accepting asks first.
    w->CboPeriodo()->setCurrentIndex(0);
    avisos.answerMessage(ui::Answer::No, mensaje("CLS", 9));
    w->show();
    w->Cmd(0)->click();
    EXPECT_TRUE(w->isVisible());
    // After a No the flag is true all the same, so the empty period and the year 0 are what show
    // that nothing was chosen.
    EXPECT_TRUE(w->booAceptar);
    EXPECT_EQ(w->strPeriodo, "");
    EXPECT_EQ(w->lngEjercicio, 0);
}

TEST_F(VentanaPeriodo, AChangeOfPeriodMovesTheRowWithItsCounter) {
    auto v = ventana(false, "1T", 1);
    v->CboPeriodo()->setCurrentIndex(2);
    avisos.answerMessage(ui::Answer::No, mensaje("CLS", 9));
    v->show();
    v->Cmd(0)->click();
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(periodos(), "11T,23T");
    avisos.answerMessage(ui::Answer::Yes, mensaje("CLS", 9));
    v->Cmd(0)->click();
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(v->strPeriodo, "3T");
    // The row of counter 1 has moved to 3T beside counter 2; the counter alone now tells the two
    // apart.
    EXPECT_EQ(periodos(), "13T,23T");
    // Cancelar hands back nothing.
    auto c = ventana(false, "3T", 2);
    c->Cmd(1)->click();
    EXPECT_FALSE(c->booAceptar);
    EXPECT_EQ(c->strPeriodo, "");
    EXPECT_EQ(periodos(), "13T,23T");
}

// Another workstation moved the declaration (or deleted it) after this window
// was opened for it: the change finds nothing to move, is refused with the
// box naming the declaration, and the window stays open.
TEST_F(VentanaPeriodo, AChangeOfADeclarationAnotherWorkstationMovedIsRefused) {
    auto v = ventana(false, "1T", 1);
    v->CboPeriodo()->setCurrentIndex(1);
    otro->Execute("UPDATE [DECLARACION 130] SET PERIODO = '4T' WHERE CONTADOR = 1");
    // The box names 1T, the period the window was opened for, neither the 2T chosen in it nor the
    // 4T now stored.
    const QString caja = MensajesPrograma::texto("C", MensajesPrograma::Id::DeclaracionCambiadaEnOtroPuesto,
                                                 {"12345678Z", "2015", "1T"});
    avisos.answerMessage(ui::Answer::OK, caja);
    v->show();
    v->Cmd(0)->click();
    ASSERT_EQ(avisos.messages().size(), 1u);
    EXPECT_EQ(avisos.messages().at(0).text, caja);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->strPeriodo, "");
    EXPECT_EQ(texto("SELECT PERIODO FROM [DECLARACION 130] WHERE CONTADOR = 1"), "4T");
}

}  // namespace

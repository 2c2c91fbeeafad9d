/*
 * Drives the window of one declaration against a real database, as a user would: boxes are typed
 * in and left, buttons pressed, and the screen, the stored row and the messages compared. A box
 * that changed and is then left makes the window work out the dependent amounts again. Printing
 * saves the declaration, hands it to the Presentar hook and leaves the window open, while
 * accepting saves and closes it. Both go through the same checks on saving, so any message
 * expected has to be queued before the click.
 */
#include "common/MensajesPrograma.h"
#include "common/ctlTextBox.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/F_DECLARACION130.h"
#include "main/declarations/clsDeclaracion.h"
#include "main/declarations/clsDeclarante.h"
#include "main/declarations/tests/declarantesfixture.h"
#include "platform/testmain/textfit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The boxes of the window, the year last.
constexpr int kOrdenCajas[] = {1, 2, 3, 4, 5, 18, 19, 20, 21, 22, 6, 7, 8, 9, 10, 23, 24, 25, 26, 27, 28, 29, 30, 36, 0};

// Sets up the lists, the screen definitions and one declarant for each test, so that a window can
// be opened in one call.
class VentanaDeclaracion : public DeclarantesFixture {
protected:
    // The base has to run first because it provides the principal object used on the next line.
    // The declarant added last is the one abrir() looks up.
    void SetUp() override {
        DeclarantesFixture::SetUp();
        principal->colListas = vb::Collection::create();
        ASSERT_TRUE(principal->booCargarListas());
        ASSERT_TRUE(pantallas.booCargarGestorPantallas(*principal->objBDLectura, GQ130_MAIN::EJERCICIO));
        declarante("12345678Z", "GARCIA PEREZ JUAN");
    }
    // A counter above zero opens that stored declaration of 2015 2T; zero starts a new one with
    // the same year and period and marks it as new. The language and the data have to be set
    // before Cargar(), which builds the window from them.
    std::unique_ptr<F_DECLARACION130> abrir(qint32 contador = 0, const QString& idioma = "C") {
        auto v = std::make_unique<F_DECLARACION130>(*principal, &pantallas);
        v->strIdioma = idioma;
        auto declarante = vb::Collection::create();
        EXPECT_TRUE(clsDeclarante(*principal).booBAS_MEM(declarante, "12345678Z"));
        auto declaracion = vb::Collection::create();
        clsDeclaracion registro(*principal);
        if (contador > 0) {
            EXPECT_TRUE(registro.booBAS_MEM(declaracion, declarante, 2015, "2T", contador));
        } else {
            registro.booNueva(declaracion);
            principal->objGestorObjetos->AsignarValor("DEC130", "EJERCICIO", qint32(2015), declaracion);
            principal->objGestorObjetos->AsignarValor("DEC130", "PERIODO", QStringLiteral("2T"), declaracion);
            v->booAlta = true;
        }
        v->Datos->Add(declarante, "DECLARANTE");
        v->Datos->Add(declaracion, "DEC130");
        v->Cargar();
        v->show();
        return v;
    }
    static void teclear(F_DECLARACION130& v, int i, const QString& texto) {
        v.txt(i)->txt()->setText(texto);
        salir(v, i);
    }
    // Kept apart from teclear() so that a test can leave a box without having changed it.
    static void salir(F_DECLARACION130& v, int i) {
        QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(v.txt(i)->txt(), &fuera);
    }
    // The worked declaration of fiscal year 2015, typed box by box.
    static void ejemplo(F_DECLARACION130& v) {
        const std::pair<int, const char*> cajas[] = {{1, "10003,50"}, {2, "5"},  {4, "120"},  {18, "18000"}, {19, "2"},
                                                     {21, "410"},     {6, "3333,33"}, {7, "20"}, {28, "4002"}, {29, "0,25"}};
        for (const auto& [i, t] : cajas) teclear(v, i, QString::fromLatin1(t));
    }
    // Joins the texts of the boxes asked for, in the order of the call, so several can be compared
    // in one line.
    static QString cajas(F_DECLARACION130& v, std::initializer_list<int> indices) {
        QStringList t;
        for (int i : indices) t << v.txt(i)->Text();
        return t.join('|');
    }

    // The windows keep the address of this object, so it has to outlive them. It does, as a member
    // of the fixture, while the windows are locals of each test.
    clsGestorPantallas pantallas;
};

TEST_F(VentanaDeclaracion, TheWorkedDeclarationTypedInAndPrintedThenAccepted) {
    auto v = abrir();
    ejemplo(*v);
    // 5 % of 10003,50 is 500,175, rounded up to 500,18; less the 120 of box 4 it leaves 380,18.
    // Box 0 shows 2013, two years before the declaration's own.
    EXPECT_EQ(cajas(*v, {3, 5, 0}), "500,18|380,18|2013");
    // 2 % of 18000 is 360,00, and less 410 it gives -50,00. 20 % of 3333,33 rounds to 666,67, and
    // 0,25 % of 4002 is 10,005, which rounds to 10,01.
    EXPECT_EQ(cajas(*v, {20, 22, 8, 30}), "360,00|-50,00|666,67|10,01");
    // The negative section counts against the others: 380,18 - 50,00 + 666,67 + 10,01.
    EXPECT_EQ(v->txt(36)->Text(), "1.006,86");
    EXPECT_FALSE(v->txt(3)->Enabled());
    QStringList presentado;
    // The type and the counter are joined, so "P1" shows that the declaration already had its
    // number when the hook was called; an unsaved one would give "P0".
    v->Presentar = [&](const vb::CollectionPtr& datos, const QString& tipo) {
        presentado << tipo + datos->collection("DEC130")->find("CONTADOR").value_or(0).toString();
    };
    v->cmd(2)->click();
    EXPECT_EQ(presentado, QStringList{"P1"});
    EXPECT_TRUE(v->isVisible());
    // After the first save the window no longer treats the declaration as new. That is why
    // accepting later updates the row and the count stays at 1.
    EXPECT_FALSE(v->booAlta);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130]"), 1);
    // 0,5 % of 4002 is 20,01, which is 10,00 more than before and takes the total from 1006,86 to
    // 1016,86.
    teclear(*v, 29, "0,5");
    v->cmd(0)->click();
    EXPECT_FALSE(v->isVisible());
    EXPECT_TRUE(v->booAceptado);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130]"), 1);
    EXPECT_EQ(texto("SELECT CAST(GP10_TOTAL AS TEXT) || ' ' || PERIODO || ' ' || EJERCICIO FROM [DECLARACION 130]"),
              "1016.86 2T 2015");
    EXPECT_TRUE(avisos.messages().empty());
}

// Another workstation saved the declaration after this window read it:
// Aceptar is refused with the box naming it, nothing is written, and the
// window stays open with the user's boxes. A save after printing compares
// with what the print's save wrote, and goes in.
TEST_F(VentanaDeclaracion, ASaveOverAnotherWorkstationsChangeIsRefusedAndTheBoxesStay) {
    {
        auto v = abrir();
        teclear(*v, 1, "10000");
        teclear(*v, 2, "5");
        v->cmd(0)->click();
        ASSERT_TRUE(v->booAceptado);
    }
    auto v = abrir(1);
    teclear(*v, 1, "20000");
    // The change is made over the other connection and in a column this window did not touch, so
    // the refusal depends on the row as a whole and not on the box being edited.
    otro->Execute("UPDATE [DECLARACION 130] SET GP1_PORCENTAJE = 10 WHERE CONTADOR = 1");
    const QString caja =
        MensajesPrograma::texto("C", MensajesPrograma::Id::DeclaracionCambiadaEnOtroPuesto, {"12345678Z", "2015", "2T"});
    avisos.answerMessage(ui::Answer::OK, caja);
    v->cmd(0)->click();
    ASSERT_EQ(avisos.messages().size(), 1u);
    EXPECT_EQ(avisos.messages().at(0).text, caja);
    EXPECT_FALSE(v->booAceptado);
    EXPECT_TRUE(v->isVisible());
    EXPECT_FALSE(v->DatosGrabados);
    EXPECT_EQ(cajas(*v, {1, 2}), "20.000,00|5,00");
    // The stored row keeps the first window's 10000 and the other workstation's 10; nothing of the
    // 20000 has reached it.
    EXPECT_EQ(texto("SELECT CAST(GP1_RENDIMIENTO AS TEXT) || '|' || CAST(GP1_PORCENTAJE AS TEXT) "
                    "FROM [DECLARACION 130] WHERE CONTADOR = 1"),
              "10000|10");
    v->cmd(1)->click();

    // Read again: printed (saved), then accepted over that save.
    auto w = abrir(1);
    teclear(*w, 1, "30000");
    w->cmd(2)->click();
    ASSERT_TRUE(w->DatosGrabados);
    // This second save meets a row that differs from the one first read, but the difference is the
    // window's own print, so it must not be taken for someone else's.
    teclear(*w, 1, "40000");
    w->cmd(0)->click();
    EXPECT_TRUE(w->booAceptado);
    EXPECT_EQ(texto("SELECT CAST(GP1_RENDIMIENTO AS TEXT) FROM [DECLARACION 130] WHERE CONTADOR = 1"), "40000");
    // Still the one message of the refusal above: neither save of the second window brought up
    // another.
    EXPECT_EQ(avisos.messages().size(), 1u);
}

TEST_F(VentanaDeclaracion, OpensWithTheFirstBoxsTextSelected) {
    auto v = abrir();
    // Qt reports a focus widget only while one of the application's windows is active, so the test
    // waits for that before asking.
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    ASSERT_EQ(QApplication::focusWidget(), v->txt(1)->txt());
    EXPECT_EQ(v->txt(1)->txt()->selectedText(), "0,00");
    testsupport::grabWindow(*v, "F_DECLARACION130_recien_abierta");
    // Typing replaces the amount instead of going before it.
    for (QChar c : QStringLiteral("40000")) {
        // The events carry only the text of the key, which is what the line edit inserts. Without
        // the selection the result would still contain the old "0,00".
        QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(v->txt(1)->txt(), &tecla);
    }
    EXPECT_EQ(v->txt(1)->txt()->text(), "40000");
}

TEST_F(VentanaDeclaracion, ChecksFocusTheirBoxAndSaveNothing) {
    auto v = abrir();
    teclear(*v, 1, "1000");
    teclear(*v, 2, "4,99");
    // The focus is moved to the other box on purpose, so that finding it in box 2 afterwards can
    // only be the work of the check.
    v->txt(1)->Enfocar();
    avisos.answerMessage(ui::Answer::OK);
    v->cmd(0)->click();
    EXPECT_EQ(v->focusWidget(), v->txt(2)->txt());
    teclear(*v, 2, "5");
    // With the percentage now valid, a zero amount reaches the next check and brings its message.
    teclear(*v, 1, "0");
    avisos.answerMessage(ui::Answer::OK, "importe distinto de cero");
    v->cmd(0)->click();
    EXPECT_TRUE(v->isVisible());
    EXPECT_FALSE(v->booAceptado);
    EXPECT_FALSE(v->DatosGrabados);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130]"), 0);
}

TEST_F(VentanaDeclaracion, AStoredDeclarationOpensRecomputedAndAnUnchangedBoxDoesNotRecompute) {
    // The stored amounts are both 1, which does not match 5 % of 10000. The 500,00 found below can
    // therefore only come from a new calculation on opening.
    otro->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR, GP1_RENDIMIENTO, GP1_PORCENTAJE, "
                  "GP1_IMPORTE_PF, GP10_TOTAL) VALUES ('12345678Z', 2015, '2T', 4, 10000, 5, 1, 1)");
    auto v = abrir(4);
    EXPECT_EQ(cajas(*v, {3, 36}), "500,00|500,00");
    // A box left without a change event does not recompute; a changed one does.
    v->txt(1)->blockSignals(true);
    v->txt(1)->txt()->setText("20000");
    v->txt(1)->blockSignals(false);
    salir(*v, 1);
    EXPECT_EQ(v->txt(36)->Text(), "500,00");
    teclear(*v, 1, "30000");
    EXPECT_EQ(v->txt(36)->Text(), "1.500,00");
}

// Every amount box shows the widest amount its format admits whole, in both
// languages and with each installed face.
TEST_F(VentanaDeclaracion, TheWidestAmountFitsEveryAmountBox) {
    const QString mayor = QStringLiteral("-999.999.999.999,99");
    const int porcentajesYAnio[] = {0, 2, 7, 19, 24, 29};
    for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        SCOPED_TRACE(idioma.toStdString());
        auto v = abrir(0, idioma);
        int cajas = 0;
        for (int i : kOrdenCajas) {
            if (std::find(std::begin(porcentajesYAnio), std::end(porcentajesYAnio), i) != std::end(porcentajesYAnio))
                continue;
            // The text is set without leaving the box, so nothing is recalculated and every box
            // keeps the same amount.
            v->txt(i)->txt()->setText(mayor);
            ++cajas;
        }
        // 25 boxes less the 6 that hold a percentage or the year. The count shows that the loop
        // really filled them before the fit is judged.
        EXPECT_EQ(cajas, 19);
        // Only texts with the amount are kept, so a label that does not fit is no concern of this
        // test.
        QStringList cortados;
        for (const QString& l : testsupport::textsThatDoNotFit(*v))
            if (l.contains(mayor)) cortados << l;
        EXPECT_EQ(cortados, QStringList());
        testsupport::grabWindow(*v, "F_DECLARACION130_importes_" + idioma);
    }
}

TEST_F(VentanaDeclaracion, GrabbedInBothLanguages) {
    for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        auto v = abrir(0, idioma);
        ejemplo(*v);
        for (QLabel* l : v->findChildren<QLabel*>()) EXPECT_FALSE(l->text().endsWith('_')) << l->text().toStdString();
        for (QPushButton* b : v->findChildren<QPushButton*>()) EXPECT_FALSE(b->text().endsWith('_'));
        EXPECT_EQ(v->findChild<QLabel*>("LblDato")->text().isEmpty(), false);
        v->grab().save(QStringLiteral(GQ_BINARY_DIR) + "/F_DECLARACION130_" + idioma + ".png");
    }
}

}  // namespace

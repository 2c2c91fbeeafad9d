#include "common/ctlTextBox.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/F_DECLARANTE.h"
#include "main/declarations/clsDeclarante.h"
#include "main/declarations/tests/declarantesfixture.h"
#include "platform/testmain/textfit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QPushButton>
#include <QWindow>

namespace {

class VentanaDeclarante : public DeclarantesFixture {
protected:
    void SetUp() override {
        DeclarantesFixture::SetUp();
        ASSERT_TRUE(pantallas.booCargarGestorPantallas(*principal->objBDLectura, GQ130_MAIN::EJERCICIO));
    }
    // A window loaded and shown, for a new declarant or for the one of `nif`.
    std::unique_ptr<F_DECLARANTE> abrir(const QString& nif = QString(), const QString& idioma = "C") {
        auto v = std::make_unique<F_DECLARANTE>(*principal, &pantallas);
        v->strIdioma = idioma;
        if (!nif.isEmpty()) {
            auto instancia = vb::Collection::create();
            EXPECT_TRUE(clsDeclarante(*principal).booBAS_MEM(instancia, nif));
            v->Datos->Add(instancia, "DECLARANTE");
        }
        v->Cargar();
        v->show();
        return v;
    }
    // Types into a box as the user would and leaves it.
    static void teclear(F_DECLARANTE& v, int i, const QString& texto) {
        QLineEdit* e = v.txt(i)->txt();
        e->selectAll();
        e->insert(texto);
        salir(v, i);
    }
    static void salir(F_DECLARANTE& v, int i) {
        QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(v.txt(i)->txt(), &fuera);
    }
    static QString textos(F_DECLARANTE& v, std::initializer_list<int> cajas) {
        QStringList t;
        for (int i : cajas) t << v.txt(i)->txt()->text();
        return t.join('|');
    }

    clsGestorPantallas pantallas;
};

TEST_F(VentanaDeclarante, TheIbanBoxesAndTheAccountPartsFollowEachOtherOnLeaving) {
    auto v = abrir();
    // Only the check digits: no IBAN, and they vanish with the account parts.
    teclear(*v, 2, "76");
    EXPECT_EQ(textos(*v, {2, 3, 14, 15, 16, 17}), "|||||");
    // Short groups keep their places, padded with blanks.
    teclear(*v, 3, "2077");
    teclear(*v, 2, "76");
    teclear(*v, 4, "24");
    EXPECT_EQ(textos(*v, {2, 3, 4, 5, 14, 15, 16, 17}), "76|2077|24||2077|24||");
    for (int i : {5, 6, 7}) teclear(*v, i, QStringList{"0031", "0257", "5766"}.at(i - 5));
    teclear(*v, 4, "0024");
    EXPECT_EQ(textos(*v, {14, 15, 16, 17}), "2077|0024|00|3102575766");
    // Emptying every group blanks the account again.
    for (int i = 2; i <= 7; ++i) teclear(*v, i, "");
    EXPECT_EQ(textos(*v, {14, 15, 16, 17}), "|||");
    EXPECT_TRUE(avisos.messages().empty());
}

TEST_F(VentanaDeclarante, TheNifIsFormattedOnLeavingAndOneInUseIsRefusedAtOnce) {
    declarante("12345678Z", "ACTUAL");
    auto v = abrir();
    teclear(*v, 0, "1234567l");
    EXPECT_EQ(v->txt(0)->Text(), "01234567L");
    avisos.answerMessage(ui::Answer::OK, mensaje("CLS", 3));
    teclear(*v, 0, "12345678z");
    ASSERT_EQ(avisos.messages().size(), 1u);
    EXPECT_EQ(avisos.messages().at(0).title, "Korvanko Foru Aldundia");
    EXPECT_EQ(v->txt(0)->Text(), "");
    EXPECT_EQ(v->focusWidget(), v->txt(0)->txt());
    // An empty NIF finds nothing.
    teclear(*v, 0, "");
    EXPECT_EQ(avisos.messages().size(), 1u);
}

TEST_F(VentanaDeclarante, ANewDeclarantIsSavedAndAFailedSaveKeepsTheWindowOpen) {
    auto v = abrir();
    EXPECT_TRUE(v->txt(0)->Enabled());
    EXPECT_EQ(v->focusWidget(), v->txt(0)->txt());
    teclear(*v, 0, "12345678Z");
    teclear(*v, 1, "GARCIA PEREZ JUAN");
    for (int i = 7; i >= 2; --i) teclear(*v, i, QStringList{"76", "2077", "0024", "0031", "0257", "5766"}.at(i - 2));
    otro->Execute("CREATE TRIGGER FALLO BEFORE INSERT ON DECLARANTES BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    avisos.answerMessage(ui::Answer::OK, "disco lleno");
    v->cmd(0)->click();
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->booActivo);
    EXPECT_FALSE(v->booAceptar);
    EXPECT_FALSE(v->DatosGrabados);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PERSONAS"), 0);
    otro->Execute("DROP TRIGGER FALLO");
    v->cmd(0)->click();
    EXPECT_FALSE(v->isVisible());
    EXPECT_FALSE(v->booActivo);
    EXPECT_TRUE(v->booAceptar);
    ASSERT_TRUE(v->DatosGrabados);
    EXPECT_EQ(texto("SELECT CODIBAN || '/' || ENTIDAD || '/' || CUENTA FROM DECLARANTES WHERE NIF = '12345678Z'"),
              "ES7620770024003102575766/2077/3102575766");
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '12345678Z'"), "GARCIA PEREZ JUAN");
}

TEST_F(VentanaDeclarante, AnInvalidNifIsFocusedAndNothingSaved) {
    auto v = abrir();
    teclear(*v, 1, "NOMBRE");
    v->txt(1)->Enfocar();
    avisos.answerMessage(ui::Answer::OK);
    v->cmd(0)->click();
    ASSERT_EQ(avisos.messages().size(), 1u);
    EXPECT_EQ(avisos.messages().at(0).icon, ui::Icon::Exclamation);
    EXPECT_EQ(v->focusWidget(), v->txt(0)->txt());
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DECLARANTES"), 0);
}

TEST_F(VentanaDeclarante, AModificationKeepsTheNifAndUpdatesTheRows) {
    declarante("12345678Z", "ANTIGUO");
    for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        auto v = abrir("12345678Z", idioma);
        EXPECT_FALSE(v->txt(0)->Enabled());
        EXPECT_EQ(v->focusWidget(), v->txt(1)->txt());
        EXPECT_EQ(v->txt(0)->Text(), "12345678Z");
        for (QLabel* l : v->findChildren<QLabel*>()) EXPECT_FALSE(l->text().endsWith('_')) << l->text().toStdString();
        for (QPushButton* b : v->findChildren<QPushButton*>()) EXPECT_FALSE(b->text().endsWith('_'));
        EXPECT_FALSE(v->windowTitle().endsWith('_'));
        v->grab().save(QStringLiteral(GQ_BINARY_DIR) + "/F_DECLARANTE_" + idioma + ".png");
        teclear(*v, 1, "GARCIA NUEVO " + idioma);
        v->cmd(0)->click();
        EXPECT_TRUE(v->booAceptar);
        EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '12345678Z'"), "GARCIA NUEVO " + idioma);
    }
}

TEST_F(VentanaDeclarante, TheIbanDialogFillsEveryPartAndACancelledOneNothing) {
    auto v = abrir();
    avisos.answerDialog([](QDialog& d) {
        for (auto* e : d.findChildren<QLineEdit*>("Txt")) {
            const int i = e->property("Index").toInt();
            e->setText(QStringList{"2077", "0024", "00", "3102575766"}.at(i));
        }
        for (auto* b : d.findChildren<QPushButton*>("cmd"))
            if (b->property("Index").toInt() == 0) b->click();
        return d.result();
    });
    v->cmdL()->click();
    EXPECT_EQ(textos(*v, {2, 3, 4, 5, 6, 7, 14, 15, 16, 17}), "76|2077|0024|0031|0257|5766|2077|0024|00|3102575766");
    teclear(*v, 2, "76");
    avisos.answerDialog([](QDialog& d) {
        for (auto* b : d.findChildren<QPushButton*>("cmd"))
            if (b->property("Index").toInt() == 1) b->click();
        return d.result();
    });
    v->cmdL()->click();
    EXPECT_EQ(textos(*v, {2, 3, 17}), "76|2077|3102575766");
}

TEST_F(VentanaDeclarante, TheWindowOpensAtItsLaidOutSizeEveryTime) {
    declarante("12345678Z", "ACTUAL");
    for (int vez = 0; vez < 50; ++vez) {
        SCOPED_TRACE(vez);
        F_DECLARANTE v(*principal, &pantallas);
        v.strIdioma = vez % 2 ? "E" : "C";
        if (vez % 3 == 0) {
            auto instancia = vb::Collection::create();
            ASSERT_TRUE(clsDeclarante(*principal).booBAS_MEM(instancia, "12345678Z"));
            v.Datos->Add(instancia, "DECLARANTE");
        }
        QSize visto, pedido;
        bool cajasVisibles = true, enfocada = false;
        avisos.answerDialog([&](QDialog& d) {
            d.show();
            // However long a loaded machine takes to expose it.
            auto expuesta = [&] { return d.windowHandle() && d.windowHandle()->isExposed(); };
            while (!expuesta()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            visto = d.size();
            pedido = d.layout()->totalSizeHint();
            for (ctlTextBox* t : d.findChildren<ctlTextBox*>())
                cajasVisibles = cajasVisibles && t->isVisible() && t->width() >= 30 && t->height() >= 20;
            enfocada = d.focusWidget() == v.txt(vez % 3 == 0 ? 1 : 0)->txt();
            d.reject();
            return int(QDialog::Rejected);
        });
        v.Mostrar();
        EXPECT_EQ(visto, pedido);
        EXPECT_GT(visto.width(), 500);
        EXPECT_GT(visto.height(), 250);
        EXPECT_TRUE(cajasVisibles);
        EXPECT_TRUE(enfocada);
    }
}

TEST_F(VentanaDeclarante, EveryTextFitsInBothLanguages) {
    declarante("12345678Z", "GARCIA PEREZ JUAN");
    for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        auto v = abrir("12345678Z", idioma);
        for (int i = 2; i <= 7; ++i) v->txt(i)->Text(QStringList{"76", "2077", "0024", "0031", "0257", "5766"}.at(i - 2));
        v->txt(1)->Text("ETXEBERRIA ZUBIZARRETA MARIA ARANTZAZU");
        EXPECT_EQ(testsupport::textsThatDoNotFit(*v).join('\n'), "") << idioma.toStdString();
        testsupport::grabWindow(*v, "F_DECLARANTE_" + idioma);
        v->reject();
    }
}

}  // namespace

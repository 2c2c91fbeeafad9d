/*
 * Drives the NIF change window of clsModNifPrivada through its real widgets and checks what
 * reaches the user database. A test first queues on avisos the function that will act as the user,
 * then builds a controller and calls ModificarNif, which shows the dialog to that function.
 * Afterwards it reads the outcome from frmNif and, where rows matter, from the tables through
 * otro, a separate connection. The queueing has to come before ModificarNif, because the window is
 * answered while that call runs.
 */
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/clsModNifPrivada.h"
#include "main/declarations/tests/declarantesfixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class ModNifPrivadaTest : public DeclarantesFixture {
protected:
    void SetUp() override {
        DeclarantesFixture::SetUp();
        // The screens are loaded through principal's read connection, so the base SetUp has to run
        // first.
        ASSERT_TRUE(pantallas.booCargarGestorPantallas(*principal->objBDLectura, GQ130_MAIN::EJERCICIO));
        declarante("12345678Z", "ACTUAL");
        declarante("87654321X", "OTRO");
        // CONTADOR 7 lets a test find this declaration again after its NIF has changed.
        otro->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR) VALUES ('12345678Z', 2015, '1T', 7)");
    }
    std::unique_ptr<clsModNifPrivada> controlador(const QString& idioma = "C") {
        auto c = std::make_unique<clsModNifPrivada>(*principal, &pantallas);
        c->frmNif->strNif = "12345678Z";
        c->frmNif->strIdioma = idioma;
        c->frmNif->strTabla = "DECLARANTES";
        c->frmNif->strCampo = "NIF";
        c->frmNif->strMensajeDup = mensaje("CLS", 3, idioma);
        c->frmNif->strBaseDatos = rutaUsuario();
        return c;
    }
    // Types each NIF in turn and presses Aceptar, then Cancelar unless the window closed.
    static std::function<int(QDialog&)> teclear(QStringList nifs) {
        // nifs is captured by value because the function runs later, inside ModificarNif, after
        // teclear has returned.
        return [nifs](QDialog& d) {
            auto* txt = d.findChild<QLineEdit*>("txt");
            for (const QString& nif : nifs) {
                if (!d.isVisible() && d.result() == QDialog::Accepted) break;
                txt->clear();
                txt->insert(nif);
                boton(d, 0)->click();
                // Returning here keeps Cancelar from being pressed on a window that has already
                // accepted.
                if (d.result() == QDialog::Accepted) return int(QDialog::Accepted);
            }
            boton(d, 1)->click();
            return d.result();
        };
    }
    // The buttons share the object name Cmd and are told apart by their Index property: 0 is
    // Aceptar, 1 is Cancelar. An index that no button has gives null.
    static QPushButton* boton(QDialog& d, int i) {
        for (auto* b : d.findChildren<QPushButton*>("Cmd"))
            if (b->property("Index").toInt() == i) return b;
        return nullptr;
    }

    clsGestorPantallas pantallas;
};

TEST_F(ModNifPrivadaTest, RefusalsEachShowTheirMessageAndChangeNothing) {
    struct Caso {
        QString nif;
        QString texto;
    } casos[] = {
        {"12345678Z", mensaje("VAL", 19)},
        {"", mensaje("VAL", 7)},
        {"12345678A", mensaje("VAL", 7)},
        {"X0000000T", mensaje("PAN", 70)},
        {"87654321X", mensaje("CLS", 3)},
    };
    // NIFs and expected texts are queued in the same order, so the third NIF goes with the third
    // text. 12345678A is refused because 12345678 mod 23 is 14, which calls for the letter Z.
    QStringList nifs;
    for (const Caso& c : casos) {
        ASSERT_FALSE(c.texto.isEmpty());
        nifs << c.nif;
        avisos.answerMessage(ui::Answer::OK, c.texto);
    }
    avisos.answerDialog(teclear(nifs));
    auto c = controlador();
    c->ModificarNif();
    EXPECT_FALSE(c->frmNif->booModificado);
    // strNif started as 12345678Z, so finding it empty shows that leaving by Cancelar clears it.
    EXPECT_TRUE(c->frmNif->strNif.isEmpty());
    ASSERT_EQ(avisos.messages().size(), 5u);
    EXPECT_EQ(avisos.messages().at(0).title, "Modificar Nif");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DECLARANTES WHERE NIF = '12345678Z'"), 1);
}

TEST_F(ModNifPrivadaTest, ASuccessMovesTheDeclarantAndItsDeclarations) {
    // Typed with a small h, the NIF must come out as 11111111H everywhere.
    avisos.answerDialog(teclear({"11111111h"}));
    auto c = controlador();
    c->ModificarNif();
    EXPECT_TRUE(c->frmNif->booModificado);
    EXPECT_EQ(c->frmNif->strNif, "11111111H");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DECLARANTES WHERE NIF = '11111111H'"), 1);
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '11111111H'"), "ACTUAL");
    EXPECT_EQ(texto("SELECT NIF FROM [DECLARACION 130] WHERE CONTADOR = 7"), "11111111H");
    EXPECT_TRUE(avisos.messages().empty());
}

TEST_F(ModNifPrivadaTest, TheWindowInBothLanguages) {
    for (const QString idioma : {"C", "E"}) {
        avisos.answerDialog([idioma](QDialog& d) {
            d.adjustSize();
            d.grab().save(QStringLiteral(GQ_BINARY_DIR) + "/F_NIF_" + idioma + ".png");
            for (QWidget* w : d.findChildren<QWidget*>()) {
                // A widget without a text property gives an empty string here and passes.
                const QString t = w->property("text").toString();
                EXPECT_FALSE(t.endsWith('_')) << t.toStdString();
            }
            EXPECT_FALSE(d.windowTitle().endsWith('_'));
            return int(QDialog::Rejected);
        });
        auto c = controlador(idioma);
        c->ModificarNif();
    }
}

}  // namespace

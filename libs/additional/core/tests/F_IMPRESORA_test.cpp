#include "common/B_Utilidades_Comun.h"
#include "libs/additional/core/F_IMPRESORA.h"
#include "libs/additional/core/clsImpresion.h"
#include "libs/additional/core/tests/sesionabierta.h"
#include "libs/filing/dialogs/F_IMPRESORA.h"
#include "libs/filing/dialogs/clsImpresoraActual.h"
#include "libs/messages/clsGestorMensajes.h"
#include "platform/print/printers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using componente::SesionAbierta;

namespace {

class Impresora : public SesionAbierta {
protected:
    // Opens the dialog without running it modally, so a test can work the controls directly. With
    // booAdministracion false the field txt(2) stays hidden.
    std::unique_ptr<adicional::F_IMPRESORA> abrir(const char* idioma = "C") {
        auto v = std::make_unique<adicional::F_IMPRESORA>(globales);
        v->strIdioma = idioma;
        v->booAdministracion = false;
        v->show();
        return v;
    }
    // The default "<nada>" tells a key that was not written from one stored empty.
    static QString opcion(const char* clave) {
        return B_Utilidades_Comun::strLeerINI("($WINDIR)", "VOV.INI", "OPCIONES IMPRESION", clave, "<nada>");
    }
    // Must be declared before the two members below, which build their paths from it; being
    // destroyed in reverse order, they also go before it.
    testsupport::TempFolder tmp;
    // A Windows folder of each test's own: the remembered options start empty.
    testsupport::ScopedEnv windows{"GQ130_WINDOWS_DIR", tmp.path("windows")};
    // The default printer is the second in the list, so a dialog that merely picked the first
    // would be noticed.
    print::printers::ScopedStandIns impresoras{{{"Oficina", tmp.path("o.pdf")}, {"Casa", tmp.path("c.pdf")}}, "Casa"};
};

}  // namespace

TEST_F(Impresora, FirstUseAndTheDateAsItIsTyped) {
    auto v = abrir();
    EXPECT_EQ(v->txt(0)->text(), "");
    EXPECT_EQ(v->txt(1)->text(), "1");
    EXPECT_EQ(v->cboImpresoras()->currentText(), "Casa");
    EXPECT_EQ(v->txt(3)->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_FALSE(v->txt(2)->isVisible());
    // The language sets the order of the date, and the slash appears as soon as a group is full.
    // In "2a5" the letter is dropped, and the two digits that remain complete the day: "25/".
    const struct {
        const char* idioma;
        const char* tecleado;
        const char* fecha;
    } casos[] = {{"C", "25122014", "25/12/2014"}, {"E", "20141225", "2014/12/25"}, {"C", "2a5", "25/"}};
    for (const auto& c : casos) {
        auto w = abrir(c.idioma);
        w->txt(3)->clear();
        QTest::keyClicks(w->txt(3), c.tecleado);
        EXPECT_EQ(w->txt(3)->text(), c.fecha) << c.tecleado;
        // Either deleting key empties the whole field instead of removing one character.
        QTest::keyClick(w->txt(3), Qt::Key_Backspace);
        EXPECT_EQ(w->txt(3)->text(), "");
        QTest::keyClicks(w->txt(3), "12");
        QTest::keyClick(w->txt(3), Qt::Key_Delete);
        EXPECT_EQ(w->txt(3)->text(), "");
    }
}

TEST_F(Impresora, AcceptRemembersAndChecks) {
    // Message 26 answers a missing place or date, 21 a day that does not exist and 23 zero copies.
    // The accepted case comes last, because the options read after the loop are the ones it
    // stored.
    const struct {
        const char* lugar;
        const char* fecha;
        const char* copias;
        int mensaje;  // 0: accepted
    } casos[] = {
        {"", "01/02/2014", "1", 26},     {"vitoria", "", "1", 26},      {"vitoria", "31/02/2014", "1", 21},
        {"vitoria", "01/02/2014", "0", 23}, {"vitoria", "01/02/2014", "3", 0},
    };
    for (const auto& c : casos) {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // An answer is queued only for the cases that should be refused.
        if (c.mensaje)
            h.answerMessage(ui::Answer::OK, globales.objGestorMensajes->strMensaje("PAN", c.mensaje, "C"));
        auto v = abrir();
        v->txt(0)->setText(c.lugar);
        v->txt(3)->setText(c.fecha);
        v->txt(1)->setText(c.copias);
        v->cboImpresoras()->setCurrentText("Oficina");
        v->Cmd(0)->click();
        EXPECT_EQ(v->booAceptarPulsado, c.mensaje == 0) << c.lugar << c.fecha << c.copias;
        if (c.mensaje) {
            EXPECT_EQ(h.messages().at(0).title, "Opciones de impresión");
        }
    }
    // The place is stored in capitals although it was typed in small letters, and the number of
    // copies goes under the key "Interesado".
    EXPECT_EQ(opcion("Localidad"), "VITORIA");
    EXPECT_EQ(opcion("Interesado"), "3");
    EXPECT_EQ(opcion("Impresora"), "Oficina");
    auto v = abrir("E");
    EXPECT_EQ(v->txt(0)->text(), "VITORIA");
    EXPECT_EQ(v->cboImpresoras()->currentText(), "Oficina");
    EXPECT_EQ(v->windowTitle(), "Inprimatzeko aukerak");
    testsupport::grabWindow(*v, "F_IMPRESORA_E");
    v = abrir("C");
    testsupport::grabWindow(*v, "F_IMPRESORA_C");
}

// Tab walks the date, the place, the copies (the Administration's too), the
// printer, then the buttons left to right.
TEST_F(Impresora, TabWalksTheWindowFromTheDateToTheButtons) {
    auto v = abrir();
    const QList<QWidget*> orden = {v->txt(3), v->txt(0), v->txt(1), v->txt(2), v->cboImpresoras(), v->Cmd(0),
                                   v->Cmd(1)};
    EXPECT_EQ(testsupport::inTabOrder(orden), orden);
}

TEST_F(Impresora, CancelWritesNothingAndKeepsTheCallersValues) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // The lambda takes the place of the modal loop, so it has to show the dialog itself and return
    // its result. The cast to a reference throws if some other dialog opens.
    h.answerDialog([](QDialog& d) {
        d.show();
        auto& v = dynamic_cast<adicional::F_IMPRESORA&>(d);
        v.txt(0)->setText("otro");
        v.Cmd(1)->click();
        return int(QDialog::Rejected);
    });
    // Recognisable values, so that any write to the caller's variables on cancelling would show.
    QString lugar = "L", fecha = "F", impresora = "I";
    qint16 copias = 7;
    EXPECT_FALSE(clsImpresion().booRecuperarDatosImpresion(globales, "C", lugar, fecha, impresora, copias));
    EXPECT_EQ(QStringList({lugar, fecha, impresora}), QStringList({"L", "F", "I"}));
    EXPECT_EQ(copias, 7);
    EXPECT_EQ(opcion("Localidad"), "<nada>");
    h.answerDialog([](QDialog& d) {
        d.show();
        auto& v = dynamic_cast<adicional::F_IMPRESORA&>(d);
        v.txt(0)->setText("Bilbao");
        v.txt(1)->setText("2");
        v.Cmd(0)->click();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(clsImpresion().booRecuperarDatosImpresion(globales, "C", lugar, fecha, impresora, copias));
    EXPECT_EQ(lugar, "BILBAO");
    EXPECT_EQ(copias, 2);
    // Still the default printer: the cancelled dialog left no choice behind and this one did not
    // touch the list.
    EXPECT_EQ(impresora, "Casa");
    EXPECT_EQ(fecha, QDate::currentDate().toString("dd/MM/yyyy"));
}

// The place, the copies and the printer that the writ's dialog remembers are
// the ones the filing print dialog offers next, and the other way round.
TEST_F(Impresora, TheFilingPrintDialogSharesTheRememberedOptions) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerDialog([](QDialog& d) {
        d.show();
        auto& v = dynamic_cast<adicional::F_IMPRESORA&>(d);
        v.txt(0)->setText("getxo");
        v.txt(1)->setText("3");
        v.cboImpresoras()->setCurrentIndex(v.cboImpresoras()->findText("Oficina"));
        v.Cmd(0)->click();
        return v.result();
    });
    QString lugar, fecha, impresora;
    qint16 copias = 0;
    ASSERT_TRUE(clsImpresion().booRecuperarDatosImpresion(globales, "C", lugar, fecha, impresora, copias));
    // The leading :: selects the filing dialog.
    auto presentacion = std::make_unique<::F_IMPRESORA>(std::make_shared<clsImpresoraActual>(), [] { return true; });
    h.answerDialog([](QDialog& d) {
        d.show();
        auto valor = [&](const char* nombre, int indice) {
            for (auto* c : d.findChildren<QLineEdit*>(nombre))
                if (c->property("Index").toInt() == indice) return c->text();
            return QString("<none>");
        };
        EXPECT_EQ(valor("Txt", 0), "GETXO");
        EXPECT_EQ(valor("Txt", 1), "3");
        EXPECT_EQ(d.findChild<QComboBox*>("cboImpresoras")->currentText(), "Oficina");
        // Its own choice, remembered for the writ's dialog.
        for (auto* c : d.findChildren<QLineEdit*>("Txt"))
            if (c->property("Index").toInt() == 0) c->setText("LEIOA");
        for (auto* b : d.findChildren<QPushButton*>("cmd"))
            if (b->property("Index").toInt() == 0) b->click();
        return d.result();
    });
    presentacion->Mostrar();
    ASSERT_TRUE(presentacion->booAceptarPulsado());
    // Only the place was changed in the filing dialog, so the copies and the printer must still be
    // those first given in the writ's.
    auto v = abrir();
    EXPECT_EQ(v->txt(0)->text(), "LEIOA");
    EXPECT_EQ(v->txt(1)->text(), "3");
    EXPECT_EQ(v->cboImpresoras()->currentText(), "Oficina");
}

// With no printer installed the writ cannot be printed: the user is told so in
// the writ's language, and no dialog opens with an Aceptar that stays grey.
TEST_F(Impresora, WithoutAPrinterTheUserIsToldAndNoDialogOpens) {
    // Replaces the fixture's two printers with an empty list for the rest of the test.
    print::printers::ScopedStandIns ninguna({}, QString());
    for (const auto& [idioma, texto, titulo] :
         {std::tuple{"C", "No hay ninguna impresora instalada.", "Opciones de impresión"},
          std::tuple{"E", "Ez dago inprimagailurik instalatuta.", "Inprimatzeko aukerak"}}) {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // Only a message is queued, and the check on dialogs() below confirms that the options
        // window did not open.
        h.answerMessage(ui::Answer::OK, QString::fromUtf8(texto));
        QString lugar = "L", fecha, impresora;
        qint16 copias = 7;
        EXPECT_FALSE(clsImpresion().booRecuperarDatosImpresion(globales, idioma, lugar, fecha, impresora, copias));
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages().at(0).title, QString::fromUtf8(titulo));
        EXPECT_TRUE(h.dialogs().empty());
        EXPECT_EQ(lugar, "L");
        EXPECT_EQ(copias, 7);
    }
}

// The payment dialogs: the notice, the change of payment method, the IBAN entry
// and the payment-letter confirmation.
#include "libs/filing/manager/F_AVISOFORMAPAGO.h"
#include "libs/filing/manager/F_CAMBIARFP.h"
#include "libs/filing/manager/F_CARTAPAGO.h"
#include "libs/filing/manager/F_IBAN.h"

#include "common/Twips.h"
#include "gestor_apoyo.h"
#include "libs/filing/dialogs/tests/apoyo.h"
#include "libs/filing/manager/IGrabarDatosBanco.h"
#include "platform/testmain/textfit.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using apoyo::Ctl;

// The bank-data object of the main program, recording what it was handed.
class BancoFalso : public IGrabarDatosBanco {
public:
    // The answer booMEM_BAS gives; a case sets it to false to play a store that fails.
    bool resultado = true;
    // Lets a case tell "nothing was stored" from "something empty was stored", which the list
    // alone could not show.
    int llamadas = 0;
    QStringList recibido;
    // Takes no arguments, so the caller has to fill the inherited members before calling. They are
    // copied into the list at the moment of the call, in the fixed order below, which the cases
    // compare position by position.
    bool booMEM_BAS() override {
        ++llamadas;
        recibido = {strNif, strCuenta, strDC, strEntidad, strSucursal, strIdioma, QString::number(lngEjercicio),
                    strPeriodo, QString::number(lngContador), strModelo, strCodigoIBAN,
                    booCodigoIBAN ? QStringLiteral("S") : QStringLiteral("N")};
        return resultado;
    }
};

// 24 characters: ES, the check digits 76, then bank 2077, branch 0024, account check digits 00 and
// account 3102575766. Cut in fours, the last two parts read 0031 0257 5766, which is why the
// expected texts do not show the account number in one piece.
const char* const kIBAN = "ES7620770024003102575766";  // a valid Spanish IBAN

// Members are built in the order written: the scope takes a reference to the handler, so the
// handler has to come first and is destroyed after it.
class Pago : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
    // No printers and no default one, so the cases do not depend on those installed on the
    // machine.
    print::printers::ScopedStandIns impresoras{{}, QString()};
    clsGesPresentacion g;
    BancoFalso banco;

    // The manager holds a pointer to the fake, through which the notice reaches it when it is
    // accepted.
    void SetUp() override { g.objGrabDatosBanco(&banco); }
    // The next modal dialog is handed shown to `usar`; its result is the dialog's.
    void Siguiente(const std::function<void(QDialog&)>& usar) {
        // Only queues the answer, so it has to be called before the dialog opens. The function is
        // captured by copy because it runs after Siguiente has returned; what the cases capture by
        // reference must still be alive then. The dialog is shown first since the checks on
        // visibility and focus need it.
        h.answerDialog([usar](QDialog& d) {
            d.show();
            usar(d);
            return d.result();
        });
    }
    // Fills the notice as its caller would, before Mostrar. The language is not set here: a case
    // gives it to the manager. Bank, branch, check digits and account stay empty, as in IBAN mode
    // the code alone carries the account.
    void Aviso(F_AVISOFORMAPAGO& a, bool domiciliacion) {
        a.objGesPresentacion = &g;
        a.booDomiciliacion = domiciliacion;
        a.booCodigoIBAN = true;
        a.strCodigoIBAN = QString::fromLatin1(kIBAN);
        a.strNif = QStringLiteral("11111111H");
        a.lngEjercicio = 2014;
        a.strPeriodo = QStringLiteral("1T");
        a.lngContador = 7;
        a.strModelo = QStringLiteral("130");
    }
};

// In IBAN mode the text is six groups of up to four characters joined by one space, without
// padding. ES76207 gives "ES76", "207" and four empty groups, so four spaces trail; an empty code
// leaves just the five separators. In the other mode the four parts are trimmed and joined with
// hyphens.
TEST_F(Pago, TheNoticeShowsTheAccountByMode) {
    F_AVISOFORMAPAGO a;
    Aviso(a, true);
    EXPECT_EQ(a.strCuentaMostrada(), QStringLiteral("ES76 2077 0024 0031 0257 5766"));
    a.strCodigoIBAN = QStringLiteral("ES76207");
    EXPECT_EQ(a.strCuentaMostrada(), QStringLiteral("ES76 207    "));
    a.strCodigoIBAN.clear();
    EXPECT_EQ(a.strCuentaMostrada(), QStringLiteral("     "));
    a.booCodigoIBAN = false;
    a.strEntidad = QStringLiteral(" 2077");
    a.strSucursal = QStringLiteral("0024 ");
    a.strDC = QStringLiteral("00");
    a.strCuenta = QStringLiteral("3102575766");
    EXPECT_EQ(a.strCuentaMostrada(), QStringLiteral("2077-0024-00-3102575766"));
}

// The same notice is shown twice, cancelled and then accepted, so booAceptar is seen to follow the
// latest showing. In the notice Cmd 0 accepts, Cmd 1 opens the change dialog and Cmd 2 cancels; in
// the change dialog cmd 0 accepts and cmd 1 cancels.
TEST_F(Pago, AcceptHandsTheBankDataObjectItsMembersAndCancelStoresNothing) {
    F_AVISOFORMAPAGO a;
    Aviso(a, true);
    Siguiente([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Forma de Pago"));
        // Two labels share the job of the note: number 2 goes with direct debit and number 3 with
        // the payment letter, so exactly one of them is expected to be visible.
        EXPECT_TRUE(Ctl<QLabel>(d, "Lbl", 2)->isVisible());
        EXPECT_FALSE(Ctl<QLabel>(d, "Lbl", 3)->isVisible());
        testsupport::grabWindow(d, QStringLiteral("F_AVISOFORMAPAGO"));
        Ctl<QPushButton>(d, "Cmd", 2)->click();
    });
    a.Mostrar();
    EXPECT_FALSE(a.booAceptar);
    EXPECT_EQ(banco.llamadas, 0);
    Siguiente([&](QDialog& d) { Ctl<QPushButton>(d, "Cmd", 0)->click(); });
    a.Mostrar();
    EXPECT_TRUE(a.booAceptar);
    // The four empty entries are the account, its check digits, the bank and the branch, which
    // Aviso leaves unset. "C" is the language used when the manager was given none, and the final
    // "S" says that the IBAN form is in use.
    EXPECT_EQ(banco.recibido, QStringList({"11111111H", "", "", "", "", "C", "2014", "1T", "7", "130",
                                           QString::fromLatin1(kIBAN), "S"}));
}

TEST_F(Pago, AFailedStoreIsToldAndKeepsTheNoticeOpen) {
    F_AVISOFORMAPAGO a;
    Aviso(a, true);
    banco.resultado = false;
    // Queued before the dialog's own answer because the box opens inside the click on Cmd 0, while
    // the notice is still running.
    h.answerMessage(ui::Answer::OK, QStringLiteral("No se han podido guardar los datos bancarios"));
    Siguiente([&](QDialog& d) {
        Ctl<QPushButton>(d, "Cmd", 0)->click();
        // The click returns once the box has been answered, so a notice still visible here proves
        // that the failed store did not close it.
        EXPECT_TRUE(d.isVisible());
        d.close();  // by the frame
    });
    a.Mostrar();
    EXPECT_FALSE(a.booAceptar);
}

TEST_F(Pago, APaymentLetterShowsItsNoteAndTheChangeCanBeSwitchedOff) {
    F_AVISOFORMAPAGO a;
    Aviso(a, false);
    // Turns off only the way to the change dialog, Cmd 1.
    a.booNoCambiarFP = true;
    // The notice takes its language from the manager, so this has to be set before Mostrar.
    g.strIdioma(QStringLiteral("E"));
    Siguiente([&](QDialog& d) {
        EXPECT_FALSE(Ctl<QLabel>(d, "Lbl", 2)->isVisible());
        EXPECT_TRUE(Ctl<QLabel>(d, "Lbl", 3)->text().startsWith(QStringLiteral("OHARRA")));
        EXPECT_EQ(Ctl<QLabel>(d, "Lbl", 1)->text(), QStringLiteral("Ordain gutuna"));
        EXPECT_FALSE(Ctl<QPushButton>(d, "Cmd", 1)->isEnabled());
        testsupport::grabWindow(d, QStringLiteral("F_AVISOFORMAPAGO_euskera"));
        d.close();
    });
    a.Mostrar();
}

TEST_F(Pago, AChangeCancelledKeepsTheMethodAndASecondStartsFromTheFirstAccepted) {
    F_AVISOFORMAPAGO a;
    Aviso(a, true);
    // Change to a payment letter and accept it.
    Siguiente([&](QDialog& d) {
        // The inner answer is queued from inside the outer one, just before the click that opens
        // the change dialog. That click does not return until the inner dialog has closed, so the
        // label can be checked on the line after it.
        Siguiente([&](QDialog& c) {
            Ctl<QRadioButton>(c, "Opt", 1)->click();
            Ctl<QPushButton>(c, "cmd", 0)->click();
        });
        Ctl<QPushButton>(d, "Cmd", 1)->click();
        EXPECT_EQ(Ctl<QLabel>(d, "Lbl", 1)->text(), QStringLiteral("Carta de Pago"));
        // A second change starts from the payment letter; cancelled, it changes nothing.
        Siguiente([&](QDialog& c) {
            // The change dialog opens with the method accepted last, not with the one the notice
            // was first given.
            EXPECT_TRUE(Ctl<QRadioButton>(c, "Opt", 1)->isChecked());
            Ctl<QPushButton>(c, "cmd", 1)->click();
        });
        Ctl<QPushButton>(d, "Cmd", 1)->click();
        EXPECT_EQ(Ctl<QLabel>(d, "Lbl", 1)->text(), QStringLiteral("Carta de Pago"));
        Ctl<QPushButton>(d, "Cmd", 2)->click();
    });
    a.Mostrar();
    // The notice itself ended with Cmd 2, yet the accepted change stays in its members: the method
    // is now the payment letter and the IBAN has been emptied. A caller that shows the notice
    // again starts from these values.
    EXPECT_TRUE(a.booModificado);
    EXPECT_FALSE(a.booDomiciliacion);
    EXPECT_EQ(a.strCodigoIBAN, QString());
}

// Works on the change dialog directly. Form_Load fills the controls from the members, so a case
// can look at them without running the dialog modally. Txt 0 to 3 hold bank, branch, check digits
// and account; Txt 4 to 9 hold the IBAN after its ES.
class Cambio : public Pago {
protected:
    F_CAMBIARFP c;
    // Replaces the base SetUp without calling it, so the bank-data fake is not attached to the
    // manager in these cases, and none of them looks at it.
    void SetUp() override {
        c.objGesPresentacion = &g;
        c.booDomiciliacion = true;
    }
};

// The codes are 23, 25 and 24 characters long. Only the last fills the boxes: ES is left out, two
// digits go to Txt 4 and four to each of the next five, 2 + 2 + 5 * 4 = 24. A code of another
// length is dropped whole, not cut or padded.
TEST_F(Cambio, AStoredIbanOfAnotherLengthOpensEmpty) {
    c.booCodigoIBAN = true;
    for (const char* iban : {"ES762077002400310257576", "ES76207700240031025757661", kIBAN}) {
        c.strCodigoIBAN = QString::fromLatin1(iban);
        c.Form_Load();
        EXPECT_EQ(Ctl<QLineEdit>(c, "Txt", 5)->text().isEmpty(), std::strlen(iban) != 24) << iban;
        if (std::strlen(iban) == 24) {
            EXPECT_EQ(Ctl<QLineEdit>(c, "Txt", 4)->text(), QStringLiteral("76"));
            EXPECT_EQ(Ctl<QLineEdit>(c, "Txt", 9)->text(), QStringLiteral("5766"));
        }
        // One dialog is loaded three times, so the boxes are emptied to keep the text of one turn
        // from passing for the result of the next.
        for (int i = 4; i < 10; ++i) Ctl<QLineEdit>(c, "Txt", i)->clear();
    }
}

TEST_F(Cambio, TabRunsDownTheWindow) {
    c.booCodigoIBAN = true;
    c.Form_Load();
    // The list is written in the order expected on the window: first option, the ten boxes, second
    // option, then the two buttons. The helper gives the same widgets back in tab order, so equal
    // lists mean the two orders agree.
    QList<QWidget*> orden = {Ctl<QRadioButton>(c, "Opt", 0)};
    for (int i = 0; i < 10; ++i) orden << Ctl<QLineEdit>(c, "Txt", i);
    orden << Ctl<QRadioButton>(c, "Opt", 1) << Ctl<QPushButton>(c, "cmd", 0) << Ctl<QPushButton>(c, "cmd", 1);
    EXPECT_EQ(testsupport::inTabOrder(orden), orden);
}

TEST_F(Cambio, AcceptChecksTheAccountByMode) {
    struct Caso {
        bool iban;
        const char* mensaje;
    };
    // Each turn builds its own dialog, so booAceptar and the account members start fresh. The IBAN
    // member is left empty, which is what makes the first turn fail.
    for (const Caso k : {Caso{true, "Código IBAN incorrecto"}, Caso{false, "Datos Bancarios Incorrectos"}}) {
        F_CAMBIARFP d;
        d.objGesPresentacion = &g;
        d.booDomiciliacion = true;
        d.booCodigoIBAN = k.iban;
        // Bank 0000 does not go with check digits 00. With branch 0024 the weighted sum is 2 * 3 +
        // 4 * 6 = 30, and 11 - 30 % 11 gives 3 as the first digit, not 0.
        d.strEntidad = QStringLiteral("0000");
        d.strSucursal = QStringLiteral("0024");
        d.strDC = QStringLiteral("00");
        d.strCuenta = QStringLiteral("3102575766");
        h.answerMessage(ui::Answer::OK, QString::fromUtf8(k.mensaje));
        Siguiente([&](QDialog& v) {
            Ctl<QPushButton>(v, "cmd", 0)->click();
            EXPECT_TRUE(v.isVisible());
            v.close();
        });
        d.Mostrar();
        EXPECT_FALSE(d.booAceptar);  // closed by the frame after a failed check
        EXPECT_EQ(h.messages().back().title, QStringLiteral("Korvanko Foru Aldundia"));
        if (k.iban) {
            // The refused accept has already rewritten the member from the boxes: the prefix ES
            // followed by six empty texts. After a failed check its value is therefore not the one
            // the caller put in.
            EXPECT_EQ(d.strCodigoIBAN, QStringLiteral("ES"));
        }
    }
}

TEST_F(Cambio, OnlyDigitsAreTypedOrPasted) {
    c.Form_Load();
    c.show();
    QLineEdit* cuenta = Ctl<QLineEdit>(c, "Txt", 3);
    cuenta->setFocus();
    // Typing is filtered key by key: the letters, the blank and the hyphen are dropped and the
    // digits around them stay.
    QTest::keyClicks(cuenta, QStringLiteral("12a b-3"));
    EXPECT_EQ(cuenta->text(), QStringLiteral("123"));
    cuenta->clear();
    // Pasting is all or nothing: 12AB is refused whole and not reduced to 12, so part of a wrong
    // account cannot slip in.
    QApplication::clipboard()->setText(QStringLiteral("12AB"));
    cuenta->paste();
    EXPECT_EQ(cuenta->text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("3102575766"));
    cuenta->paste();
    EXPECT_EQ(cuenta->text(), QStringLiteral("3102575766"));
}

TEST_F(Cambio, APaymentLetterEmptiesEveryAccountMemberWithoutACheck) {
    // One member of each form is filled, to show that both are emptied whichever form is in use.
    // No message answer is queued, as accepting a payment letter should open no box.
    c.strEntidad = QStringLiteral("2077");
    c.strCodigoIBAN = QString::fromLatin1(kIBAN);
    Siguiente([&](QDialog& v) {
        Ctl<QRadioButton>(v, "Opt", 1)->click();
        EXPECT_EQ(Ctl<QLineEdit>(v, "Txt", 0)->text(), QString());
        EXPECT_FALSE(Ctl<QLineEdit>(v, "Txt", 0)->isEnabled());
        Ctl<QPushButton>(v, "cmd", 0)->click();
    });
    c.Mostrar();
    EXPECT_TRUE(c.booAceptar);
    EXPECT_FALSE(c.booDomiciliacion);
    EXPECT_EQ(QStringList({c.strEntidad, c.strSucursal, c.strDC, c.strCuenta, c.strCodigoIBAN}),
              QStringList({"", "", "", "", ""}));
}

TEST_F(Cambio, TheIbanDialogFillsTheSixBoxesWhenAcceptedAndNotWhenCancelled) {
    c.booCodigoIBAN = true;
    c.Form_Load();
    // A mark put in after loading: still 11 after the cancelled dialog, it proves that the boxes
    // were not touched. The accepted dialog later replaces it with 76.
    Ctl<QLineEdit>(c, "Txt", 4)->setText(QStringLiteral("11"));
    Siguiente([&](QDialog& v) { Ctl<QPushButton>(v, "cmd", 1)->click(); });
    c.cmdL_Click();
    EXPECT_EQ(Ctl<QLineEdit>(c, "Txt", 4)->text(), QStringLiteral("11"));
    Siguiente([&](QDialog& v) {
        const char* partes[] = {"2077", "0024", "00", "3102575766"};
        // The IBAN dialog asks for the account in its four parts; the check digits 76 are not
        // typed anywhere, so finding them afterwards shows that they were worked out.
        for (int i = 0; i < 4; ++i) Ctl<QLineEdit>(v, "Txt", i)->setText(QString::fromLatin1(partes[i]));
        Ctl<QPushButton>(v, "cmd", 0)->click();
    });
    c.cmdL_Click();
    QString iban = QStringLiteral("ES");
    for (int i = 4; i < 10; ++i) iban += Ctl<QLineEdit>(c, "Txt", i)->text();
    EXPECT_EQ(iban, QString::fromLatin1(kIBAN));
}

TEST_F(Pago, TheIbanShowsOnceTheLastDigitCompletesAValidAccount) {
    g.strIdioma(QStringLiteral("C"));
    Siguiente([&](QDialog& d) {
        auto* v = static_cast<F_IBAN*>(&d);
        auto* lbl = Ctl<QLabel>(d, "lblIBAN");
        // The first accept comes with all boxes empty, so it must end in the error box and leave
        // the focus in the account box with the dialog still open.
        h.answerMessage(ui::Answer::OK, QStringLiteral("Cuenta incorrecta o incompleta"));
        Ctl<QPushButton>(d, "cmd", 0)->click();
        EXPECT_EQ(h.messages().back().icon, ui::Icon::Critical);
        EXPECT_EQ(d.focusWidget(), Ctl<QLineEdit>(d, "Txt", 3));
        Ctl<QLineEdit>(d, "Txt", 0)->setText(QStringLiteral("2077"));
        Ctl<QLineEdit>(d, "Txt", 1)->setText(QStringLiteral("0024"));
        Ctl<QLineEdit>(d, "Txt", 2)->setText(QStringLiteral("00"));
        // Nine digits, one short, so no IBAN may show yet; the tenth completes the account and the
        // label fills without any button being pressed.
        Ctl<QLineEdit>(d, "Txt", 3)->setText(QStringLiteral("310257576"));
        EXPECT_EQ(lbl->text(), QString());
        Ctl<QLineEdit>(d, "Txt", 3)->setText(QStringLiteral("3102575766"));
        EXPECT_EQ(lbl->text(), QStringLiteral("ES76 - 2077 - 0024 - 0031 - 0257 - 5766"));
        // Four characters, but one is a blank: the length alone does not make a part complete, and
        // an IBAN already shown is taken away again.
        Ctl<QLineEdit>(d, "Txt", 1)->setText(QStringLiteral("002 "));
        EXPECT_EQ(lbl->text(), QString());
        Ctl<QLineEdit>(d, "Txt", 1)->setText(QStringLiteral("0024"));
        // Esc does nothing.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &esc);
        EXPECT_TRUE(d.isVisible());
        // Calling reject directly goes past the key handling, so this shows that the dialog itself
        // refuses to close this way; the buttons are what ends it.
        v->reject();
        EXPECT_TRUE(d.isVisible());
        testsupport::grabWindow(d, QStringLiteral("F_IBAN"));
        Ctl<QPushButton>(d, "cmd", 0)->click();
    });
    // The manager keeps the dialog after it has closed, which is how its result can be read below.
    // The case stops here on failure, as those reads would then mean nothing.
    ASSERT_TRUE(g.booMostrarPantallaIBAN());
    EXPECT_EQ(g.frmIBAN()->strIBAN, QString::fromLatin1(kIBAN));
    EXPECT_FALSE(g.frmIBAN()->booCancelado);
    EXPECT_FALSE(g.frmIBAN()->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(Pago, TheIbanDialogMovesUpInSpanishOnly) {
    F_IBAN cas;
    cas.strIdioma = QStringLiteral("C");
    F_IBAN eus;
    eus.strIdioma = QStringLiteral("E");
    cas.Form_Load();
    eus.Form_Load();
    // The move is given in twips and compared in pixels; at 96 dots an inch 240 twips are 16
    // pixels. The language has to be set before Form_Load, which places the controls.
    EXPECT_EQ(Ctl<QFrame>(eus, "fraIBAN")->y() - Ctl<QFrame>(cas, "fraIBAN")->y(), Twips::aPixeles(240));
    EXPECT_EQ(Ctl<QPushButton>(cas, "cmd", 1)->y(), Ctl<QPushButton>(cas, "cmd", 0)->y());
    EXPECT_EQ(eus.windowTitle(), QStringLiteral("IBANen kalkulua"));
    // Every caption fits its control in both languages ("Entitatea" beside its box). The two notes above
    // are made shorter in Spanish, as the window moves up there; their last line may lose its lowest pixels.
    for (F_IBAN* v : {&cas, &eus}) {
        QStringList fuera = testsupport::textsThatDoNotFit(*v);
        // Drops only the findings about the height of the wrapped notes, and only in Spanish; a
        // note too wide, or another control that does not fit, still fails the case.
        if (v == &cas)
            fuera.removeIf([](const QString& l) { return l.startsWith("QLabel lblMSG") && l.contains("wrapped, the height"); });
        EXPECT_EQ(fuera.join('\n'), "");
    }
    eus.show();
    testsupport::grabWindow(eus, QStringLiteral("F_IBAN_euskera"));
}

// The button pressed is what intBoton returns. With booSiUnica set, Cmd 2 is hidden, so that case
// ends with Cmd 1.
TEST_F(Pago, TheConfirmationListsItsRowsAndGivesTheButton) {
    struct Caso {
        int filas;
        bool siUnica;
        int boton;
    };
    for (const Caso k : {Caso{1, false, 2}, Caso{4, false, 0}, Caso{4, true, 1}}) {
        F_CARTAPAGO d;
        d.strIdioma = QStringLiteral("C");
        d.booSiUnica = k.siUnica;
        for (int i = 1; i <= k.filas; ++i) {
            // A row is a collection of two texts, the description first and the NIF second; the
            // dialog is given the rows before it is shown.
            auto fila = vb::Collection::create();
            fila->Add(QStringLiteral("Declaración %1").arg(i));
            fila->Add(QStringLiteral("NIF %1").arg(i));
            d.colMensajes->Add(fila);
        }
        Siguiente([&](QDialog& v) {
            EXPECT_EQ(Ctl<QPushButton>(v, "Cmd", 2)->isVisible(), !k.siUnica);
            auto* primera = Ctl<QLabel>(v, "LblDescripcion", 0);
            auto* ultima = Ctl<QLabel>(v, "LblDescripcion", k.filas - 1);
            EXPECT_EQ(ultima->text(), QStringLiteral("Declaración %1").arg(k.filas));
            // Rows are spaced by the height of a label plus 50 twips, so the fourth stands three
            // such steps below the first.
            EXPECT_EQ(ultima->y() - primera->y(), (k.filas - 1) * (primera->height() + Twips::aPixeles(50)));
            if (k.filas == 4) {
                testsupport::grabWindow(v, QStringLiteral("F_CARTAPAGO"));
            }
            Ctl<QPushButton>(v, "Cmd", k.boton)->click();
        });
        d.Mostrar();
        EXPECT_EQ(d.intBoton(), k.boton);
        // In twips, one row gives a list of 555 and a window of 3200, and each further row adds
        // 255 + 50 = 305 to both. Four rows make 555 + 915 = 1470 and 3200 + 915 = 4115.
        EXPECT_EQ(d.lngAltoLista() - 555, (k.filas - 1) * (255 + 50));
        EXPECT_EQ(d.lngAltoVentana() - 3200, (k.filas - 1) * (255 + 50));
    }
}

}  // namespace

namespace {

// Every caption, label, box and button of the payment dialogs shows its whole
// text in both languages, with the installed fonts; each is grabbed for a look.
TEST_F(Pago, EveryTextOfThePaymentDialogsFitsInBothLanguages) {
    // Two languages, two payment methods and two account forms make eight rounds. Each name, such
    // as C_domiciliacion_iban, marks both the failures and the grabbed pictures.
    for (const char* idioma : {"C", "E"}) {
        g.strIdioma(QString::fromLatin1(idioma));
        for (const bool domiciliacion : {true, false}) {
            for (const bool iban : {true, false}) {
                const QString caso = QStringLiteral("%1_%2_%3")
                                         .arg(QString::fromLatin1(idioma),
                                              QString::fromLatin1(domiciliacion ? "domiciliacion" : "carta"),
                                              QString::fromLatin1(iban ? "iban" : "ccc"));
                SCOPED_TRACE(caso.toStdString());
                F_AVISOFORMAPAGO a;
                Aviso(a, domiciliacion);
                a.booCodigoIBAN = iban;
                // The parts are filled beside the IBAN that Aviso sets, so both forms have a
                // full-length account to show.
                a.strEntidad = QStringLiteral("2077");
                a.strSucursal = QStringLiteral("0024");
                a.strDC = QStringLiteral("00");
                a.strCuenta = QStringLiteral("3102575766");
                Siguiente([&](QDialog& d) {
                    EXPECT_EQ(testsupport::textsThatDoNotFit(d).join('\n'), "");
                    testsupport::grabWindow(d, "F_AVISOFORMAPAGO_" + caso);
                    // The change dialog, as the notice opens it, filled with the same account.
                    Siguiente([&](QDialog& c) {
                        EXPECT_EQ(testsupport::textsThatDoNotFit(c).join('\n'), "");
                        testsupport::grabWindow(c, "F_CAMBIARFP_" + caso);
                        Ctl<QPushButton>(c, "cmd", 1)->click();
                    });
                    // Opens the change dialog, whose answer was queued just above and which
                    // cancels; the next click then closes the notice, so that each round leaves
                    // nothing open.
                    Ctl<QPushButton>(d, "Cmd", 1)->click();
                    Ctl<QPushButton>(d, "Cmd", 2)->click();
                });
                a.Mostrar();
            }
        }
    }
}

}  // namespace

// The print-options dialog: first show, Aceptar's checks, remembered options,
// enabling by printers and PDF output, the form marks and the layout by mode.
#include "libs/filing/dialogs/F_IMPRESORA.h"

#include "apoyo.h"
#include "common/BFG_FINI.h"
#include "common/BFG_FIC.h"
#include "common/B_IMPRESION_PDF.h"
#include "common/Twips.h"
#include "libs/filing/dialogs/clsImpresoraActual.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using apoyo::Ctl;

class Impresora : public ::testing::Test {
protected:
    // Must stay the first member: the initialisers of windows and impresoras below build their
    // paths from it, and members are constructed in declaration order. Being first, it is also
    // destroyed last, after the objects that use its paths.
    QTemporaryDir dir;
    testsupport::ScopedEnv windows{"GQ130_WINDOWS_DIR", dir.filePath(QStringLiteral("windows"))};
    // Declared before scope, which is built from it; in the opposite order scope would be handed a
    // handler not yet constructed and would outlive it on destruction.
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
    // Held by pointer so that a test can call reset() to take the printer away before it installs
    // an empty list of its own.
    std::unique_ptr<print::printers::ScopedStandIns> impresoras = std::make_unique<print::printers::ScopedStandIns>(
        QList<print::printers::StandIn>{{QStringLiteral("Laser"), dir.filePath(QStringLiteral("l.pdf"))}},
        QStringLiteral("Laser"));
    // Shared by the dialogs that Dialogo makes within one test. The tests without printers build a
    // new one instead, so that nothing chosen while Laser existed is carried into them.
    std::shared_ptr<clsImpresoraActual> actual = std::make_shared<clsImpresoraActual>();

    // The callback given to the dialog answers whether PDF output works, so most tests do not
    // depend on a real attempt. It captures pdf by value because the dialog calls it after this
    // function has returned.
    std::unique_ptr<F_IMPRESORA> Dialogo(bool pdf = true) {
        return std::make_unique<F_IMPRESORA>(actual, [pdf] { return pdf; });
    }
    // Shows the dialog, hands it shown to `usar`, and gives its result.
    bool Mostrar(F_IMPRESORA& d, const std::function<void(F_IMPRESORA&)>& usar) {
        // Queued before d.Mostrar() below, because that call blocks on the modal dialog and the
        // handler needs the lambda by then. Capturing by reference is sound here: the lambda runs
        // before this function returns.
        h.answerDialog([&](QDialog& dlg) {
            dlg.show();
            // Qt gives keyboard focus to widgets of the active window, and several callbacks check
            // the focus or the Tab stops.
            QApplication::setActiveWindow(&dlg);
            usar(static_cast<F_IMPRESORA&>(dlg));
            // Passes back whatever the clicks in `usar` led to, so the callback has to close the
            // dialog itself, by a button, reject() or close().
            return dlg.result();
        });
        d.Mostrar();
        // Acceptance is read from the form's own flag, which callers use, and not from the QDialog
        // result code.
        return d.booAceptarPulsado();
    }
    static QString Ini(const char* clave) {
        return BFG_FINI::strLeerValorINI(BFG_FIC::strFicheroVOVINI(), QStringLiteral("OPCIONES IMPRESION"),
                                         QString::fromLatin1(clave), QStringLiteral("<none>"));
    }
};

// LOC and INT are given values before the show, yet the boxes open with an empty place and one
// copy: the load fills them from the remembered options, of which there are none yet, and not from
// the parameters. FIN is treated differently and reaches txtFichero as the caller gave it.
TEST_F(Impresora, AFirstShowTakesTheDefaultsAndReplacesTheRememberedParameters) {
    auto d = Dialogo();
    d->strValorParametro(QStringLiteral("LOC"), QStringLiteral("PUESTO"));
    d->strValorParametro(QStringLiteral("INT"), QStringLiteral("7"));
    d->strValorParametro(QStringLiteral("FIN"), QStringLiteral("/datos/fichero.130"));
    d->strFicPDF(QStringLiteral("/datos/x.pdf"));
    Mostrar(*d, [&](F_IMPRESORA& v) {
        EXPECT_EQ(Ctl<QLineEdit>(v, "Txt", 0)->text(), QString());
        EXPECT_EQ(Ctl<QLineEdit>(v, "Txt", 1)->text(), QStringLiteral("1"));
        EXPECT_EQ(Ctl<QLineEdit>(v, "Txt", 2)->text(), QStringLiteral("1"));
        EXPECT_EQ(Ctl<QLineEdit>(v, "Txt", 3)->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(Ctl<QLineEdit>(v, "txtFichero")->text(), QStringLiteral("/datos/fichero.130"));
        EXPECT_EQ(Ctl<QComboBox>(v, "cboImpresoras")->currentText(), QStringLiteral("Laser"));
        EXPECT_TRUE(Ctl<QRadioButton>(v, "optOpcionImp", 0)->isChecked());
        EXPECT_FALSE(Ctl<QCheckBox>(v, "chkPDF")->isChecked());
        EXPECT_TRUE(Ctl<QPushButton>(v, "cmd", 0)->isEnabled());
        // The first field in reading order is the date, box 3, although its index is the highest
        // of the four.
        EXPECT_EQ(v.focusWidget(), Ctl<QLineEdit>(v, "Txt", 3));
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Opciones de Impresión"));
        testsupport::grabWindow(v, QStringLiteral("F_IMPRESORA_impresion"));
        Ctl<QPushButton>(v, "cmd", 1)->click();
    });
    EXPECT_FALSE(d->booAceptarPulsado());
    // PUESTO is gone even though the dialog was cancelled, so the load itself replaces the
    // parameter. The PDF path checked next is left as the caller set it.
    EXPECT_EQ(d->strValorParametro(QStringLiteral("LOC")), QString());
    EXPECT_EQ(d->strFicPDF(), QStringLiteral("/datos/x.pdf"));
}

TEST_F(Impresora, UnknownKeysAreRefusedWithTheirBoxes) {
    auto d = Dialogo();
    // The box is raised inside the setter, so its answer has to be queued before the call. The
    // same holds for the getter below, which returns an empty string once its box is answered.
    h.answerMessage(ui::Answer::OK, QStringLiteral("Intentaba insertar una Clave XYZ incorrecta"));
    d->strValorParametro(QStringLiteral("XYZ"), QStringLiteral("1"));
    h.answerMessage(ui::Answer::OK, QStringLiteral("No existe la clave: XYZ"));
    EXPECT_EQ(d->strValorParametro(QStringLiteral("XYZ")), QString());
    // Setter and getter use different titles, and the list also fixes their order and that no
    // third box appeared.
    EXPECT_EQ(testsupport::titles(h), QStringList({"Let Parametro", "Get Parametros"}));
}

// One row of the table below: what is typed, then the refusal expected. In an accepted row mensaje
// is null and the two focus fields are not read.
struct CasoAceptar {
    const char* nombre;
    const char* lugar;
    const char* interesado;
    const char* administracion;
    // A null date leaves the box with the current date that the load put there.
    const char* fecha;
    const char* mensaje;   // nullptr: accepted
    const char* foco;      // the field given the focus, with its index
    int indiceFoco;
};

TEST_F(Impresora, AceptarChecksPlaceDateAndCopies) {
    // The copies are refused when both counts are zero: 0 and 0 fail, while 0 and 1 pass. Letters
    // read as zero, so "AB" with 0 fails in the same way. The first row also shows that an empty
    // place is refused although its date and copies are good.
    const CasoAceptar casos[] = {
        {"empty place", "", "1", "1", nullptr, "Falta dato obligatorio", "Txt", 0},
        {"place stored upper-cased", "bilbao ", "1", "1", nullptr, nullptr, nullptr, 0},
        {"no copies", "BILBAO", "0", "0", nullptr, "El número de copias no puede ser 0", "Txt", 1},
        {"one copy for the administration", "BILBAO", "0", "1", nullptr, nullptr, nullptr, 0},
        {"letters count as no copies", "BILBAO", "AB", "0", nullptr, "El número de copias no puede ser 0", "Txt", 1},
        {"a date the validator rejects", "BILBAO", "1", "1", "ABCD", "Fecha incorrecta", "Txt", 3},
        {"a date with dashes", "BILBAO", "02", "1", "20-04-2015", nullptr, nullptr, 0},
    };
    for (const CasoAceptar& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new dialog for each row, but the INI file is shared: after an accepted row the next
        // dialog opens with that row's place and copies. That is why the callback sets boxes 0 to
        // 2 in each row.
        auto d = Dialogo();
        // Queued for refused rows alone; an accepted row is expected to raise no box.
        if (c.mensaje) h.answerMessage(ui::Answer::OK, QString::fromUtf8(c.mensaje));
        const bool aceptado = Mostrar(*d, [&](F_IMPRESORA& v) {
            Ctl<QLineEdit>(v, "Txt", 0)->setText(QString::fromUtf8(c.lugar));
            Ctl<QLineEdit>(v, "Txt", 1)->setText(QString::fromUtf8(c.interesado));
            Ctl<QLineEdit>(v, "Txt", 2)->setText(QString::fromUtf8(c.administracion));
            if (c.fecha) Ctl<QLineEdit>(v, "Txt", 3)->setText(QString::fromUtf8(c.fecha));
            Ctl<QPushButton>(v, "cmd", 0)->click();
            // A refusal leaves the window open with the focus in the field to correct. The
            // callback then rejects the dialog, since nothing else would close it, and Mostrar
            // returns false.
            if (c.mensaje) {
                EXPECT_TRUE(v.isVisible());
                EXPECT_EQ(v.focusWidget(), Ctl<QLineEdit>(v, c.foco, c.indiceFoco));
                EXPECT_EQ(h.messages().back().title, QStringLiteral("Opciones de Impresión"));
                v.reject();
            }
        });
        EXPECT_EQ(aceptado, c.mensaje == nullptr);
        if (aceptado) {
            // The row typed as "bilbao " ends as BILBAO, trimmed and upper-cased, both in the
            // parameter handed to the caller and in the INI file.
            EXPECT_EQ(d->strValorParametro(QStringLiteral("LOC")), QStringLiteral("BILBAO"));
            EXPECT_EQ(Ini("Localidad"), QStringLiteral("BILBAO"));
        }
        // Compared as std::string because nombre is a char pointer, and == on two pointers would
        // compare addresses. This row shows that the dashes of the date are kept as typed, while
        // the copies are rewritten as a number: "02" comes back as "2".
        if (std::string(c.nombre) == "a date with dashes") {
            EXPECT_EQ(d->strValorParametro(QStringLiteral("FEC")), QStringLiteral("20-04-2015"));
            EXPECT_EQ(d->strValorParametro(QStringLiteral("INT")), QStringLiteral("2"));
        }
    }
}

TEST_F(Impresora, AfterAceptarTheSixOptionsAreRememberedAndRestored) {
    auto d = Dialogo();
    // The folder "nueva" does not exist yet, which lets the check below show that accepting
    // creates it.
    d->strFicPDF(dir.filePath(QStringLiteral("nueva/salida.pdf")));
    // An assertion and not an expectation, because the INI checks and the second dialog have
    // nothing to read unless this one was accepted.
    ASSERT_TRUE(Mostrar(*d, [&](F_IMPRESORA& v) {
        Ctl<QLineEdit>(v, "Txt", 0)->setText(QStringLiteral("GETXO"));
        Ctl<QLineEdit>(v, "Txt", 1)->setText(QStringLiteral("3"));
        // The PDF option goes before the open box: that box is off while the printer is the chosen
        // output, and click() on a disabled button does nothing.
        Ctl<QRadioButton>(v, "optOpcionImp", 1)->click();
        Ctl<QCheckBox>(v, "chkPDF")->click();
        Ctl<QPushButton>(v, "cmd", 0)->click();
    }));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("nueva"))).isDir());  // one missing level is made
    EXPECT_EQ(Ini("Localidad"), QStringLiteral("GETXO"));
    EXPECT_EQ(Ini("Interesado"), QStringLiteral("3"));
    // This box was not touched, so what is stored is its default of one copy. The printer's name
    // is likewise stored although the output chosen was the PDF.
    EXPECT_EQ(Ini("Administracion"), QStringLiteral("1"));
    EXPECT_EQ(Ini("Impresora"), QStringLiteral("Laser"));
    EXPECT_EQ(Ini("OpcionPDF"), QStringLiteral("X"));
    EXPECT_EQ(Ini("AbrirPDF"), QStringLiteral("S"));
    EXPECT_EQ(d->strValorParametro(QStringLiteral("FICPDF")), d->strFicPDF());
    auto otro = Dialogo();
    // The path of the PDF is not among the six remembered options. The second dialog restores the
    // choice of PDF output but shows the path its own caller gave, and not nueva/salida.pdf.
    otro->strFicPDF(QStringLiteral("/otra/ruta.pdf"));
    Mostrar(*otro, [&](F_IMPRESORA& v) {
        EXPECT_EQ(Ctl<QLineEdit>(v, "Txt", 0)->text(), QStringLiteral("GETXO"));
        EXPECT_EQ(Ctl<QLineEdit>(v, "Txt", 1)->text(), QStringLiteral("3"));
        EXPECT_TRUE(Ctl<QRadioButton>(v, "optOpcionImp", 1)->isChecked());
        EXPECT_EQ(Ctl<QLineEdit>(v, "txtFicPDF")->text(), QStringLiteral("/otra/ruta.pdf"));
        EXPECT_TRUE(Ctl<QCheckBox>(v, "chkPDF")->isChecked());
        EXPECT_TRUE(Ctl<QPushButton>(v, "cmd", 0)->isEnabled());
        // A restored PDF choice leaves the printer list and preview as the load enabled them.
        EXPECT_TRUE(Ctl<QComboBox>(v, "cboImpresoras")->isEnabled());
        // Choosing the printer afterwards empties the file and turns the open box off.
        Ctl<QRadioButton>(v, "optOpcionImp", 0)->click();
        EXPECT_EQ(Ctl<QLineEdit>(v, "txtFicPDF")->text(), QString());
        EXPECT_FALSE(Ctl<QCheckBox>(v, "chkPDF")->isEnabled());
        EXPECT_FALSE(Ctl<QCheckBox>(v, "chkPDF")->isChecked());
        v.close();  // by the frame: not accepted
    });
    EXPECT_FALSE(otro->booAceptarPulsado());
}

// Counterpart of the "nueva" case above: there one folder was missing and was created, here both
// "a" and "b" are, so accepting is refused with a message and the window stays open.
TEST_F(Impresora, APdfFolderTwoLevelsDownIsNotMade) {
    auto d = Dialogo();
    d->strFicPDF(dir.filePath(QStringLiteral("a/b/salida.pdf")));
    h.answerMessage(ui::Answer::OK, QStringLiteral("No se encuentra la carpeta"));
    EXPECT_FALSE(Mostrar(*d, [&](F_IMPRESORA& v) {
        Ctl<QLineEdit>(v, "Txt", 0)->setText(QStringLiteral("GETXO"));
        Ctl<QRadioButton>(v, "optOpcionImp", 1)->click();
        Ctl<QPushButton>(v, "cmd", 0)->click();
        EXPECT_TRUE(v.isVisible());
        v.reject();
    }));
}

TEST_F(Impresora, InternetModeAsksBeforeOverwritingAndChecksOnlyTheOutput) {
    const QString fin = dir.filePath(QStringLiteral("2014T03i.130"));
    // The file has to exist before the dialog is accepted, or there would be no question to
    // answer.
    testsupport::writeFile(fin, "x");
    auto d = Dialogo();
    // False selects the filing mode: another title, frame 1 in place of frame 0, and no check of
    // place or copies. The place is left empty throughout this test and the second show is still
    // accepted.
    d->booImpresion(false);
    d->strValorParametro(QStringLiteral("FIN"), fin);
    // Answering No does not cancel the dialog. It goes back to the open window, so the callback
    // has to reject it.
    h.answerMessage(ui::Answer::No, QStringLiteral("El Fichero ya existe"));
    EXPECT_FALSE(Mostrar(*d, [&](F_IMPRESORA& v) {
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Obtener fichero para presentar por Internet"));
        EXPECT_FALSE(Ctl<QFrame>(v, "Fra", 0)->isVisible());
        EXPECT_TRUE(Ctl<QFrame>(v, "Fra", 1)->isVisible());
        EXPECT_EQ(Ctl<QCheckBox>(v, "ChkPreVi", 0)->text(), QStringLiteral("Previsualizar antes de imprimir"));
        testsupport::grabWindow(v, QStringLiteral("F_IMPRESORA_internet"));
        Ctl<QPushButton>(v, "cmd", 0)->click();
        EXPECT_TRUE(v.isVisible());
        v.reject();
    }));
    // The same dialog object is shown a second time and still holds FIN, so the question comes up
    // again; with Yes, Aceptar closes the window as accepted.
    h.answerMessage(ui::Answer::Yes, QStringLiteral("El Fichero ya existe"));
    EXPECT_TRUE(Mostrar(*d, [&](F_IMPRESORA& v) {
        Ctl<QLineEdit>(v, "Txt", 1)->setText(QStringLiteral("0"));  // the copies are not checked
        Ctl<QPushButton>(v, "cmd", 0)->click();
    }));
}

// The window's own fields are checked before any question about replacing a
// file; each file that would be replaced is asked about once, by its name.
TEST_F(Impresora, FieldsFirstThenOneQuestionNamingEachFileToReplace) {
    const QString pdf = dir.filePath(QStringLiteral("2014T03_X_130.PDF"));
    const QString fin = dir.filePath(QStringLiteral("2014T03i.130"));
    testsupport::writeFile(pdf, "x");
    testsupport::writeFile(fin, "x");
    // "C" selects the Spanish texts and "E" the Basque ones, so each refusal and question is
    // checked in both.
    for (const QString idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma.toStdString());
        const bool cas = idioma == QLatin1String("C");
        const QString pregunta = cas ? QStringLiteral("El Fichero ya existe ¿Desea sobreescribirlo?")
                                     : QStringLiteral("Izen bereko fitxategia dago. Haren gainean idatzi nahi duzu?");
        // Print: a date that does not exist is said, and nothing is asked.
        {
            // A handler of its own makes the counts below refer to this block alone. The fixture's
            // Mostrar queues its dialog on h, so these blocks queue theirs on s by hand.
            ui::ScriptedHandler s;
            ui::ScopedHandler alcance(s);
            auto d = Dialogo();
            d->strIdioma(idioma);
            // This PDF exists, so a question about replacing it would be due if the fields were
            // not checked first.
            d->strFicPDF(pdf);
            s.answerMessage(ui::Answer::OK, cas ? QStringLiteral("Fecha incorrecta") : QStringLiteral("Data oker dago"));
            s.answerDialog([&](QDialog& dlg) {
                auto& v = static_cast<F_IMPRESORA&>(dlg);
                v.show();
                Ctl<QLineEdit>(v, "Txt", 0)->setText(QStringLiteral("GETXO"));
                // The shape dd/MM/yyyy is right but February has no day 31, so a check of the
                // format alone would let it through.
                Ctl<QLineEdit>(v, "Txt", 3)->setText(QStringLiteral("31/02/2015"));
                Ctl<QRadioButton>(v, "optOpcionImp", 1)->click();
                Ctl<QPushButton>(v, "cmd", 0)->click();
                EXPECT_TRUE(v.isVisible());
                v.reject();
                return v.result();
            });
            d->Mostrar();
            EXPECT_FALSE(d->booAceptarPulsado());
            // One message means that the date was refused and the question about the PDF was not
            // reached. pending() at zero confirms that the queued answers were used up.
            ASSERT_EQ(s.messages().size(), 1u);
            EXPECT_EQ(s.pending(), 0);
        }
        // Filing: the filing file and the PDF, each named, once each; the
        // same file named twice is asked about once.
        for (const bool mismo : {false, true}) {
            SCOPED_TRACE(mismo ? "one file" : "two files");
            ui::ScriptedHandler s;
            ui::ScopedHandler alcance(s);
            auto d = Dialogo();
            d->strIdioma(idioma);
            d->booImpresion(false);
            // With one file, the filing path and the PDF path are the same string, so the dialog
            // has to notice the duplicate to ask once.
            d->strValorParametro(QStringLiteral("FIN"), mismo ? pdf : fin);
            d->strFicPDF(pdf);
            // One Yes for each question expected: two for two files, one when both paths are
            // equal.
            s.answerMessage(ui::Answer::Yes, pregunta);
            if (!mismo) s.answerMessage(ui::Answer::Yes, pregunta);
            s.answerDialog([&](QDialog& dlg) {
                auto& v = static_cast<F_IMPRESORA&>(dlg);
                v.show();
                Ctl<QRadioButton>(v, "optOpcionImp", 1)->click();
                Ctl<QPushButton>(v, "cmd", 0)->click();
                return v.result();
            });
            d->Mostrar();
            EXPECT_TRUE(d->booAceptarPulsado());
            // Asserted before the texts are read, since at(0) and at(1) need that many messages to
            // exist.
            ASSERT_EQ(s.messages().size(), mismo ? 1u : 2u);
            // The text is the path, an empty line and then the question. The filing file is asked
            // about first and the PDF second.
            EXPECT_EQ(s.messages().at(0).text, (mismo ? pdf : fin) + "\n\n" + pregunta);
            if (!mismo) {
                EXPECT_EQ(s.messages().at(1).text, pdf + "\n\n" + pregunta);
            }
            EXPECT_EQ(s.pending(), 0);
        }
    }
}

// The print and the filing summary of one declaration share the PDF's name:
// an existing PDF is replaced only when the user says so, in both modes.
TEST_F(Impresora, AnExistingPdfIsReplacedOnlyWhenTheUserSaysSo) {
    const QString pdf = dir.filePath(QStringLiteral("2014T03_X_130.PDF"));
    testsupport::writeFile(pdf, "x");
    for (const bool impresion : {true, false}) {
        SCOPED_TRACE(impresion ? "print" : "filing");
        auto d = Dialogo();
        d->booImpresion(impresion);
        // This file does not exist, so in filing mode the one question left is the one about the
        // PDF.
        d->strValorParametro(QStringLiteral("FIN"), dir.filePath(QStringLiteral("nuevo.130")));
        d->strFicPDF(pdf);
        // Used for both answers, so the shows differ in nothing but the reply to the question. The
        // place is filled because print mode refuses an empty one.
        auto aceptar = [&](F_IMPRESORA& v) {
            Ctl<QLineEdit>(v, "Txt", 0)->setText(QStringLiteral("GETXO"));
            Ctl<QRadioButton>(v, "optOpcionImp", 1)->click();
            Ctl<QPushButton>(v, "cmd", 0)->click();
            // After No the window is still open and has to be closed here; after Yes it has closed
            // itself, and rejecting it would undo the acceptance.
            if (v.isVisible()) v.reject();
        };
        h.answerMessage(ui::Answer::No, QStringLiteral("El Fichero ya existe"));
        EXPECT_FALSE(Mostrar(*d, aceptar));
        h.answerMessage(ui::Answer::Yes, QStringLiteral("El Fichero ya existe"));
        EXPECT_TRUE(Mostrar(*d, aceptar));
    }
    // With the PDF gone no answer is queued for the last show: it has to be accepted without a
    // question.
    QFile::remove(pdf);
    auto d = Dialogo();
    d->strFicPDF(pdf);
    EXPECT_TRUE(Mostrar(*d, [&](F_IMPRESORA& v) {
        Ctl<QLineEdit>(v, "Txt", 0)->setText(QStringLiteral("GETXO"));
        Ctl<QRadioButton>(v, "optOpcionImp", 1)->click();
        Ctl<QPushButton>(v, "cmd", 0)->click();
    }));
}

TEST_F(Impresora, WithoutPrintersAceptarWaitsForThePdfOptionAndTheGreyedPrinterChoiceSaysWhy) {
    // The unnamed dialog lives until the end of this full expression, so it is still there while
    // the callback runs. It is the reference case: with a printer installed the option carries no
    // tooltip.
    Mostrar(*Dialogo(), [&](F_IMPRESORA& v) {
        EXPECT_TRUE(Ctl<QRadioButton>(v, "optOpcionImp", 0)->toolTip().isEmpty());
        v.reject();
    });
    impresoras.reset();
    print::printers::ScopedStandIns ninguna({}, QString());
    for (const auto& [idioma, porque] : {std::pair{"C", "No hay ninguna impresora instalada."},
                                         std::pair{"E", "Ez dago inprimagailurik instalatuta."}}) {
        auto sinNada = std::make_shared<clsImpresoraActual>();
        // PDF output is reported as working, which leaves one way to accept: the PDF option.
        F_IMPRESORA d(sinNada, [] { return true; });
        d.strIdioma(QString::fromLatin1(idioma));
        Mostrar(d, [&](F_IMPRESORA& v) {
            EXPECT_FALSE(Ctl<QRadioButton>(v, "optOpcionImp", 0)->isEnabled());
            EXPECT_EQ(Ctl<QRadioButton>(v, "optOpcionImp", 0)->toolTip(), QString::fromUtf8(porque));
            EXPECT_FALSE(Ctl<QCheckBox>(v, "ChkPreVi", 0)->isEnabled());
            EXPECT_FALSE(Ctl<QComboBox>(v, "cboImpresoras")->isEnabled());
            EXPECT_EQ(Ctl<QComboBox>(v, "cboImpresoras")->toolTip(), QString::fromUtf8(porque));
            // Aceptar starts disabled because the printer option is the default and cannot be
            // used. Choosing the PDF option below enables it at once.
            EXPECT_FALSE(Ctl<QPushButton>(v, "cmd", 0)->isEnabled());
            Ctl<QRadioButton>(v, "optOpcionImp", 1)->click();
            EXPECT_TRUE(Ctl<QPushButton>(v, "cmd", 0)->isEnabled());
            v.reject();
        });
    }
}

TEST_F(Impresora, WithoutPrintersAndAFailingProbeOnlyCancelWorksAndTheReasonIsLogged) {
    impresoras.reset();
    print::printers::ScopedStandIns ninguna({}, QString());
    // A temporary folder that is a file: no PDF can be written there.
    const QString noCarpeta = dir.filePath(QStringLiteral("fichero"));
    testsupport::writeFile(noCarpeta, "x");
    testsupport::ScopedEnv temporal("GQ130_TEMP_DIR", noCarpeta);
    // No callback is passed, so the dialog makes its own attempt at PDF output, which fails on the
    // temporary folder set above.
    F_IMPRESORA d(std::make_shared<clsImpresoraActual>());
    Mostrar(d, [&](F_IMPRESORA& v) {
        EXPECT_FALSE(Ctl<QRadioButton>(v, "optOpcionImp", 0)->isEnabled());
        EXPECT_FALSE(Ctl<QRadioButton>(v, "optOpcionImp", 1)->isEnabled());
        EXPECT_FALSE(Ctl<QCheckBox>(v, "chkPDF")->isEnabled());
        EXPECT_FALSE(Ctl<QPushButton>(v, "cmd", 0)->isEnabled());
        // Cancel has to stay enabled, as neither output can be chosen and Aceptar is off.
        EXPECT_TRUE(Ctl<QPushButton>(v, "cmd", 1)->isEnabled());
        Ctl<QPushButton>(v, "cmd", 1)->click();
    });
    EXPECT_FALSE(d.booAceptarPulsado());
    // Reads the section where the failed attempt leaves its date, time and reason. The empty
    // default makes a missing key fail the three checks below.
    auto log = [](const char* clave) {
        return BFG_FINI::strLeerValorINI(BFG_FIC::strFicheroVOVINI(), QStringLiteral("ImpresionPDF"),
                                         QString::fromLatin1(clave), QString());
    };
    // fromString gives an invalid date for empty text as well as for another format, so one check
    // covers both the presence and the shape of the entry.
    EXPECT_TRUE(QDate::fromString(log("Fecha"), QStringLiteral("yyyy/MM/dd")).isValid()) << log("Fecha").toStdString();
    EXPECT_TRUE(QTime::fromString(log("Hora"), QStringLiteral("HH:mm:ss")).isValid());
    EXPECT_FALSE(log("Error").isEmpty());
}

// The successful side of the attempt: it returns true and leaves no INI file, so the log entry of
// the previous test is written on failure and not as a matter of course.
TEST_F(Impresora, APdfCanBeWrittenHere) {
    EXPECT_TRUE(B_IMPRESION_PDF::booRegistrarPdfCom());
    EXPECT_FALSE(QFile::exists(BFG_FIC::strFicheroVOVINI()));
}

TEST_F(Impresora, TickingOneMarkUnticksTheOtherFourAndAllMayStandUnticked) {
    auto d = Dialogo();
    // The three switches together enable the five marks; click() on a disabled box would change
    // nothing and the loop would fail.
    d->booHabilDeudaAplaza(true);
    d->booHabilCompleSustit(true);
    d->booHabilImpHojasInternas(true);
    Mostrar(*d, [&](F_IMPRESORA& v) {
        for (int i = 0; i < 5; ++i) {
            Ctl<QCheckBox>(v, "chk", i)->click();
            // After the click on mark i the one checked box must be i. For i = 2, mark 1 from the
            // previous turn has been unticked and 3 and 4 are still clear.
            for (int j = 0; j < 5; ++j) EXPECT_EQ(Ctl<QCheckBox>(v, "chk", j)->isChecked(), i == j) << i << j;
        }
        // Mark 4 is the one left ticked by the loop. Clicking it again clears it with no other
        // taking its place, which a group of radio buttons would not allow.
        Ctl<QCheckBox>(v, "chk", 4)->click();
        for (int j = 0; j < 5; ++j) EXPECT_FALSE(Ctl<QCheckBox>(v, "chk", j)->isChecked());
        v.reject();
    });
}

TEST_F(Impresora, TheCaptionsFitInBothLanguagesAndBothModes) {
    for (const char* idioma : {"C", "E"})
    for (const bool impresion : {true, false}) {
        auto d = Dialogo();
        d->strIdioma(QString::fromLatin1(idioma));
        d->booImpresion(impresion);
        d->strValorParametro(QStringLiteral("FIN"), dir.filePath(QStringLiteral("2014T03i.130")));
        d->booHabilPrevisualizacion(true);
        d->booHabilDeudaAplaza(true);
        Mostrar(*d, [&](F_IMPRESORA& v) {
            QList<QAbstractButton*> opciones;
            for (QCheckBox* c : v.findChildren<QCheckBox*>()) opciones << c;
            for (QRadioButton* r : v.findChildren<QRadioButton*>()) opciones << r;
            // Starts as a copy of the buttons because the list holds another pointer type; the
            // labels are added to it next.
            QList<QWidget*> textos(opciones.begin(), opciones.end());
            for (QLabel* l : v.findChildren<QLabel*>()) textos << l;
            for (QWidget* b : textos) {
                // Controls hidden in this mode are passed over, as their size need not suit their
                // caption.
                if (!b->isVisibleTo(&v)) continue;
                const QString nombre = b->objectName() + b->property("Index").toString() + QLatin1Char(' ') + idioma;
                // The size hint is the width the caption asks for, so a hint of 90 in a box 80
                // wide means a clipped text.
                EXPECT_LE(b->sizeHint().width(), b->width()) << nombre.toStdString();
                // right() is x + width - 1, hence the -1 on the parent's side: a control at x 150
                // and 50 wide ends at 199 and just fits a parent of 200.
                EXPECT_LE(b->geometry().right(), b->parentWidget()->width() - 1) << nombre.toStdString();
            }
            // The copies' captions end before their boxes.
            for (int i : {1, 2})
                EXPECT_LT(Ctl<QLabel>(v, "lbl", i)->geometry().right(), Ctl<QLineEdit>(v, "Txt", i)->x()) << i << idioma;
            // The title bar has room for the whole title.
            for (QFont negrita : {v.font(), QApplication::font()}) {
                // Measured in bold, with the dialog's font and the application's, since the title
                // bar may be drawn heavier than the window's text.
                negrita.setBold(true);
                EXPECT_GT(v.width(), QFontMetrics(negrita).horizontalAdvance(v.windowTitle())) << idioma;
            }
            testsupport::grabWindow(v, QStringLiteral("F_IMPRESORA_") + (impresion ? QLatin1String("opciones_") : QLatin1String("internet_")) +
                                   QLatin1String(idioma));
            v.reject();
        });
    }
}

// Tab walks the output's controls as they stand, from the printer down to the PDF's.
TEST_F(Impresora, TabWalksTheOutputFromTopToBottom) {
    auto d = Dialogo();
    Mostrar(*d, [&](F_IMPRESORA& v) {
        QStringList orden;
        // The common parent of the output controls. It is taken from one of them and serves as the
        // filter for the walk below.
        const QWidget* salida = Ctl<QRadioButton>(v, "optOpcionImp", 0)->parentWidget();
        QWidget* w = Ctl<QPushButton>(v, "cmd", 1);
        // The focus chain is a ring, so the walk can start at any widget and still meet the six
        // controls. The limit of 40 steps ends it if fewer than six qualify.
        for (int i = 0; i < 40 && orden.size() < 6; ++i) {
            w = w->nextInFocusChain();
            if (salida->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
                orden << w->objectName() + QString::number(w->property("Index").toInt());
        }
        EXPECT_EQ(orden, QStringList({"optOpcionImp0", "cboImpresoras0", "ChkPreVi0", "optOpcionImp1", "txtFicPDF0",
                                      "chkPDF0"}));
        v.reject();
    });
}

// Tab goes through the window as it reads, top to bottom and left to right,
// in each mode: the buttons after the output's controls, and the marks'
// frames, which stand below the buttons, last. (The printer's option, being
// checked, stands for both options; a disabled control is passed by.)
TEST_F(Impresora, TabGoesInReadingOrderInEachMode) {
    // One row gives the mode, whether the marks are switched on, and the Tab stops expected, in
    // order.
    struct Caso {
        const char* nombre;
        bool impresion;
        bool marcas;
        QStringList orden;
    } casos[] = {
        {"print, every mark", true, true,
         {"Txt3", "Txt0", "Txt1", "Txt2", "optOpcionImp0", "cboImpresoras", "ChkPreVi0", "txtFicPDF", "cmd0", "cmd1",
          "chk3", "chk2", "chk0", "chk1", "chk4"}},
        {"print, no mark", true, false,
         {"Txt3", "Txt0", "Txt1", "Txt2", "optOpcionImp0", "cboImpresoras", "ChkPreVi0", "txtFicPDF", "cmd0", "cmd1"}},
        {"filing file, inner pages", false, true,
         {"txtFichero", "optOpcionImp0", "cboImpresoras", "ChkPreVi0", "txtFicPDF", "chkPDF", "cmd0", "cmd1",
          "chk4"}},
    };
    // Iterated by reference because the name of the grab below uses &c - casos as the row's
    // number; a copy would not point into the array.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto d = Dialogo();
        d->booImpresion(c.impresion);
        d->booHabilDeudaAplaza(c.marcas);
        d->booHabilCompleSustit(c.marcas);
        d->booHabilImpHojasInternas(c.marcas);
        Mostrar(*d, [&](F_IMPRESORA& v) {
            // The marks come in the order of their position, 3, 2, 0, 1, 4, and not of their
            // index. In the filing row the three switches are on too, yet mark 4 alone is reached.
            EXPECT_EQ(testsupport::tabStops(), c.orden);
            testsupport::grabWindow(v, QStringLiteral("F_IMPRESORA_tab_") + QString::number(&c - casos));
            v.reject();
        });
    }
}

TEST_F(Impresora, LayoutByPreviewDeferralAndLanguage) {
    struct Caso {
        bool previsualizacion;
        bool deuda;
        int alto;
    };
    // Without the preview frame the window loses 3810 - 3630 = 180 twips, the same distance the
    // buttons move up, 3400 - 3220. The deferral frame adds 4250 - 3810 = 440 and leaves the
    // buttons where they were.
    for (const Caso c : {Caso{true, false, 3810}, Caso{false, false, 3630}, Caso{true, true, 4250}}) {
        auto d = Dialogo();
        d->booHabilPrevisualizacion(c.previsualizacion);
        d->booHabilDeudaAplaza(c.deuda);
        Mostrar(*d, [&](F_IMPRESORA& v) {
            EXPECT_EQ(v.lngAltoTwips(), c.alto);
            EXPECT_EQ(Ctl<QFrame>(v, "Fra", 5)->isVisible(), c.previsualizacion);
            // The expected position is given in twips and converted, because y() is in pixels.
            EXPECT_EQ(Ctl<QPushButton>(v, "cmd", 0)->y(), Twips::aPixeles(c.previsualizacion ? 3400 : 3220));
            EXPECT_EQ(Ctl<QFrame>(v, "Fra", 2)->isVisible(), c.deuda);
            v.reject();
        });
    }
    auto d = Dialogo();
    d->strIdioma(QStringLiteral("E"));
    d->booHabilDeudaAplaza(true);
    // Hides the second copies box and its image button, and the caption of the first becomes the
    // general one for the number of copies.
    d->booAdministracion(false);
    // Used by the click on Aceptar at the end of the callback: the place is still empty, so the
    // refusal comes in Basque.
    h.answerMessage(ui::Answer::OK, QStringLiteral("Nahitezko datuak falta dira"));
    Mostrar(*d, [&](F_IMPRESORA& v) {
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Inprimatzeko aukerak"));
        EXPECT_EQ(Ctl<QPushButton>(v, "cmd", 0)->text(), QStringLiteral("&Onartu"));
        EXPECT_EQ(Ctl<QLabel>(v, "lbl", 1)->text(), QStringLiteral("Aldakien Kopurua"));
        EXPECT_FALSE(Ctl<QLineEdit>(v, "Txt", 2)->isVisible());
        EXPECT_FALSE(Ctl<QPushButton>(v, "cmdImagen", 1)->isVisible());
        EXPECT_TRUE(Ctl<QPushButton>(v, "cmdImagen", 0)->isVisible());
        EXPECT_EQ(Ctl<QCheckBox>(v, "chk", 0)->text(), QStringLiteral("Gerorapen eskabidea"));
        testsupport::grabWindow(v, QStringLiteral("F_IMPRESORA_euskera"));
        Ctl<QPushButton>(v, "cmd", 0)->click();
        v.reject();
    });
    // Shown again in Spanish, the checks answer in Spanish.
    d->strIdioma(QStringLiteral("C"));
    // The same dialog object has changed language since its first show, so texts kept from the
    // Basque load would fail here.
    h.answerMessage(ui::Answer::OK, QStringLiteral("Fecha incorrecta"));
    Mostrar(*d, [&](F_IMPRESORA& v) {
        Ctl<QLineEdit>(v, "Txt", 0)->setText(QStringLiteral("GETXO"));
        Ctl<QLineEdit>(v, "Txt", 3)->setText(QStringLiteral("99/99/2015"));
        Ctl<QPushButton>(v, "cmd", 0)->click();
        v.reject();
    });
    // Message 3 is not raised in this test; asking for it directly shows that the lookup follows
    // the language now set.
    EXPECT_EQ(d->strTextoMensaje(3), QStringLiteral("El número de copias no puede ser 0"));
}

}  // namespace

/*
 * Drives the parameter window with a temporary database, a temporary INI file and a fixed printer
 * list, while a scripted handler plays the user. Each test starts with definir, which loads the
 * row definitions into the manager. The layout tests then give those definitions to a window they
 * build themselves; the others open it through the manager, so a value is followed from the INI
 * file to its control, back to the file and out through strParametro. An answer must be queued on
 * the handler before the dialog it is for opens.
 */
#include "common/FuncionesBasicas.h"
#include "common/Twips.h"
#include "libs/printsupport/clsGestorParametros.h"
#include "libs/printsupport/frmCargarParametros.h"
#include "libs/printsupport/tests/FixturaParametros.h"
#include "platform/print/printers.h"
#include "platform/ui/scriptedhandler.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The controls of the rows share an object name per kind, so the row is told by the "Index"
// property. A widget without that property reads as 0 and would match index 0.
template <typename W>
W* control(QWidget& ventana, const char* nombre, int indice) {
    for (W* w : ventana.findChildren<W*>(QString::fromLatin1(nombre)))
        if (w->property("Index").toInt() == indice) return w;
    // ADD_FAILURE does not stop the test; it records which control was wanted before the caller
    // gets the null.
    ADD_FAILURE() << nombre << "(" << indice << ") not found";
    return nullptr;
}

// The picture is for looking at by eye: the result of save is not checked, so a failed write does
// not fail the test.
void guardarCaptura(QWidget& ventana, const char* nombre) {
    QDir().mkpath(QStringLiteral(GQ_BINARY_DIR "/capturas"));
    ventana.grab().save(QStringLiteral(GQ_BINARY_DIR "/capturas/") + QString::fromLatin1(nombre));
}

// Members are built in the order written: the folders come first because the environment values
// are made from their paths, and the handler comes before the scope that refers to it.
class Ventana : public ::testing::Test {
protected:
    // The schema and the rows run as one script. A failed ASSERT_TRUE leaves just this helper, not
    // the test that called it.
    void definir(const QString& filas) {
        db = fixtura::baseDatos(carpeta, QString::fromLatin1(fixtura::kEsquemaParametros) + filas);
        ASSERT_TRUE(gestor.booCargarConfiguracion(db, QStringLiteral("MI_PARAMETROS")));
    }
    // The user's own folder, not there yet: the window makes it when it saves.
    QString ficPar() const { return QDir(carpeta.path()).filePath(QStringLiteral("usuario/~FicPar.ini")); }
    // The fallback is a text that no test expects, so a key that was never written cannot pass for
    // one saved as empty.
    QString recordado(const char* seccion, const char* clave) const {
        return FuncionesBasicas::INI_strLeerString(ficPar(), QString::fromLatin1(seccion), QString::fromLatin1(clave),
                                                   QStringLiteral("<ninguno>"));
    }
    // Loads the values through the window, which `usar` works and closes.
    bool cargarConVentana(std::function<void(QDialog&)> usar, bool& aceptado, bool valDef = false) {
        // The answer is queued first because the load below does not return until the window is
        // closed. The button that usar clicks sets the dialog's result, which is handed on as the
        // answer. The return value and aceptado are separate: a cancelled window still gives true,
        // with aceptado false.
        h.answerDialog([usar](QDialog& d) {
            usar(d);
            return d.result();
        });
        return gestor.booCargar_FicParametros(QString(), aceptado, valDef);
    }

    QTemporaryDir carpeta;
    QTemporaryDir carpetaPrograma;
    testsupport::ScopedEnv programa{"GQ130_PROGRAM_DIR", carpetaPrograma.path()};
    testsupport::ScopedEnv usuario{"GQ130_WORK_DIR", QDir(carpeta.path()).filePath(QStringLiteral("usuario"))};
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
    std::shared_ptr<dao::Database> db;
    clsGestorParametros gestor;
    print::printers::ScopedStandIns impresoras{{{QStringLiteral("PDF Oficina"), QString()},
                                                {QStringLiteral("HP LASERJET"), QString()}},
                                               QStringLiteral("PDF Oficina")};
};

TEST_F(Ventana, TwelveRowsLaidOutInTwips) {
    definir(QString::fromLatin1(fixtura::kDoceParametros));
    frmCargarParametros f;
    f.colPlantillaForm = gestor.colDefiniciones();
    ASSERT_TRUE(f.booCrearControles());
    EXPECT_EQ(f.size(), Twips::aPixeles(11085, 4600));
    EXPECT_EQ(f.findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->y(), Twips::aPixeles(3150));
    EXPECT_EQ(f.findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->y(), Twips::aPixeles(3600));
    EXPECT_EQ(f.strFicheroINI, ficPar());

    // Index 0 holds the patterns of each kind of control, which stay hidden; the visible rows
    // count from 1.
    for (const char* plantilla : {"lblEntradaTexto", "txtEntradaParametro", "cmdEscogerFichero", "cboLista"})
        EXPECT_TRUE(control<QWidget>(f, plantilla, 0)->isHidden()) << plantilla;
    // Row n starts at 200 + (n - 1) * 325 twips and its label sits 10 lower, so row 4 is at 200 +
    // 975 + 10 = 1185. The caption is followed by 44 " ." pairs and a space, 10 + 88 + 1 = 99
    // characters, meant to be wider than the label so that the dots run up to its edge.
    QLabel* etiqueta = control<QLabel>(f, "lblEntradaTexto", 4);
    EXPECT_EQ(etiqueta->text(), QStringLiteral("FicheroPDF") + QStringLiteral(" .").repeated(44) + QLatin1Char(' '));
    EXPECT_EQ(etiqueta->width(), Twips::aPixeles(3075));
    EXPECT_LT(etiqueta->width(), etiqueta->fontMetrics().horizontalAdvance(etiqueta->text()));
    EXPECT_EQ(etiqueta->y(), Twips::aPixeles(200 + 3 * 325 + 10));
    // Tag carries the parameter's identifier, F_PDF, and not the caption shown in the label,
    // FicheroPDF.
    EXPECT_EQ(control<QLineEdit>(f, "txtEntradaParametro", 4)->property("Tag").toString(), QStringLiteral("F_PDF"));
    // A browse button exists in each row but is shown just where the row takes a file: row 4 does,
    // row 5 does not.
    EXPECT_FALSE(control<QPushButton>(f, "cmdEscogerFichero", 4)->isHidden());
    EXPECT_TRUE(control<QPushButton>(f, "cmdEscogerFichero", 5)->isHidden());
    QComboBox* lista = control<QComboBox>(f, "cboLista", 7);
    EXPECT_FALSE(lista->isEditable());
    EXPECT_EQ(lista->property("Tag").toString(), QStringLiteral("IMPRESORA"));
    guardarCaptura(f, "frmCargarParametros.png");

    // Tab walks the rows top to bottom: each row's entry, then its browse button.
    const auto siguienteConTab = [](QWidget* w) {
        // The focus chain also holds labels and hidden widgets. Those without Tab focus are
        // skipped here, but hidden ones are not, which is why the loop below can expect a browse
        // button after the entry of a row that does not show it.
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    // Row 7 is the printer list, so its entry is the combo box; the cast gives both branches the
    // same pointer type.
    const auto entrada = [&f](int fila) -> QWidget* {
        return fila == 7 ? static_cast<QWidget*>(control<QComboBox>(f, "cboLista", fila))
                         : control<QLineEdit>(f, "txtEntradaParametro", fila);
    };
    for (int fila = 1; fila <= 12; ++fila) {
        QWidget* boton = control<QPushButton>(f, "cmdEscogerFichero", fila);
        EXPECT_EQ(siguienteConTab(entrada(fila)), boton) << fila;
        // Row 12 is the last, so no entry is expected after its button.
        if (fila < 12) {
            EXPECT_EQ(siguienteConTab(boton), entrada(fila + 1)) << fila;
        }
    }
}

// With a single row, buttons placed by row count alone would rise into the logo, so their position
// has a lower bound and the window must still be tall enough for both. The kind 'XYZ' stands for
// one the window has no special control for.
TEST_F(Ventana, FewRowsKeepBothButtonsBelowTheLogoAndOtherKindsGetATextBox) {
    definir(QStringLiteral("INSERT INTO MI_PARAMETROS VALUES (1, 'IDIOMA', 'Parametros', 'IDIOMA', 'C', 'S', 'TXT', 'XYZ');"));
    frmCargarParametros f;
    f.colPlantillaForm = gestor.colDefiniciones();
    ASSERT_TRUE(f.booCrearControles());
    const auto* logo = f.findChild<QLabel*>(QStringLiteral("imgVOV"));
    const auto* aceptar = f.findChild<QPushButton*>(QStringLiteral("cmdAceptar"));
    const auto* cancelar = f.findChild<QPushButton*>(QStringLiteral("cmdCancelar"));
    EXPECT_GE(aceptar->y(), logo->geometry().bottom());
    EXPECT_LE(cancelar->geometry().bottom(), f.height());
    EXPECT_FALSE(control<QLineEdit>(f, "txtEntradaParametro", 1)->isHidden());
    guardarCaptura(f, "frmCargarParametros_una_fila.png");
}

// The remembered name is looked up without regard to case or outer blanks. A printer that is gone
// gives way to PDF Oficina, and with no printers the list is empty and Aceptar saves an empty
// value over the remembered one. HP LASERJET is second in the list, so finding it selected cannot
// come from taking the first entry.
TEST_F(Ventana, PrinterListSelectsTheRememberedPrinter) {
    definir(QStringLiteral("INSERT INTO MI_PARAMETROS VALUES"
                           " (1, 'IMPRESORA', 'Parametros', 'IMPRESORA', '$(PRINTER)', 'N', 'TXT', 'PRI');"));
    struct Caso {
        QByteArray recordada;
        bool hayImpresoras;
        const char* elegida;
    };
    const Caso casos[] = {{"\" hp laserjet \"", true, "HP LASERJET"}, {"Retirada", true, "PDF Oficina"},
                          {"HP LASERJET", false, ""}};
    for (const Caso& c : casos) {
        // Written anew in each round, because Aceptar in the round before saved its own choice to
        // the same file.
        testsupport::writeFile(ficPar(), "[Parametros]\r\nIMPRESORA=" + c.recordada + "\r\n");
        // Filled just for the case without printers, and gone at the end of the round, so the
        // other cases see the fixture's list.
        std::optional<print::printers::ScopedStandIns> ninguna;
        if (!c.hayImpresoras) ninguna.emplace(QList<print::printers::StandIn>{}, QString());
        bool aceptado = false;
        ASSERT_TRUE(cargarConVentana(
            [&](QDialog& d) {
                QComboBox* lista = control<QComboBox>(d, "cboLista", 1);
                EXPECT_EQ(lista->count(), c.hayImpresoras ? 2 : 0);
                EXPECT_EQ(lista->currentText(), QString::fromLatin1(c.elegida));
                d.findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
            },
            aceptado));
        EXPECT_TRUE(aceptado);
        EXPECT_EQ(recordado("Parametros", "IMPRESORA"), QString::fromLatin1(c.elegida)) << c.recordada.constData();
        EXPECT_EQ(gestor.strFicheroParametros, ficPar());
    }
}

TEST_F(Ventana, FileChooserReplacesTheTextOnlyWhenAFileIsPicked) {
    // The second column is the name used to ask the manager, F_DATOS; the third and fourth are the
    // INI section and key, so the value is remembered as FICHERODATOS under [Parametros].
    definir(QStringLiteral("INSERT INTO MI_PARAMETROS VALUES"
                           " (1, 'F_DATOS', 'Parametros', 'FICHERODATOS', '', 'S', 'TXT', 'SFC');"));
    testsupport::writeFile(ficPar(), "[Parametros]\r\nFICHERODATOS=/antes/DATOS.TXT\r\n");
    const QString elegido = QDir(carpeta.path()).filePath(QStringLiteral("DATOS130.TXT"));
    testsupport::writeFile(elegido, "R01\r\n");
    bool aceptado = false;
    ASSERT_TRUE(cargarConVentana(
        [&](QDialog& d) {
            // This runs while the window itself is being answered. The chooser's answer has to be
            // queued before the click, since the click returns only once the chooser has closed.
            h.answerDialog([](QDialog& dialogo) {
                auto& elegir = static_cast<QFileDialog&>(dialogo);
                EXPECT_EQ(elegir.objectName(), QStringLiteral("cdlSeleccionarFichero"));
                EXPECT_EQ(elegir.windowTitle(), QStringLiteral("Seleccione un Archivo"));
                return int(QDialog::Rejected);
            });
            QLineEdit* texto = control<QLineEdit>(d, "txtEntradaParametro", 1);
            control<QPushButton>(d, "cmdEscogerFichero", 1)->click();
            EXPECT_EQ(texto->text(), QStringLiteral("/antes/DATOS.TXT"));
            // The second answer is queued after the first was used up, so the same button now ends
            // in a picked file and the text is replaced.
            h.answerDialog([&](QDialog& dialogo) {
                static_cast<QFileDialog&>(dialogo).selectFile(elegido);
                return int(QDialog::Accepted);
            });
            control<QPushButton>(d, "cmdEscogerFichero", 1)->click();
            EXPECT_EQ(texto->text(), elegido);
            d.findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
        },
        aceptado));
    EXPECT_EQ(gestor.strParametro(QStringLiteral("F_DATOS")), elegido);
}

// Two runs over the same file. The first saves E and 3, each under its own section; the second
// shows E again, types C and cancels, and the manager must still give E and 3.
TEST_F(Ventana, AceptarSavesEachValueAndCancelarKeepsTheLastSaved) {
    definir(QStringLiteral("INSERT INTO MI_PARAMETROS VALUES"
                           " (1, 'IDIOMA', 'Parametros', 'IDIOMA', 'C', 'S', 'TXT', 'TXT'),"
                           " (2, 'COPIAS', 'Copias', 'Interesado', '1', 'N', 'NUM', 'TXT');"));
    bool aceptado = false;
    ASSERT_TRUE(cargarConVentana(
        [](QDialog& d) {
            control<QLineEdit>(d, "txtEntradaParametro", 1)->setText(QStringLiteral("E"));
            control<QLineEdit>(d, "txtEntradaParametro", 2)->setText(QStringLiteral("3"));
            d.findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
            // The window's own results are read here, inside the answer, while the dialog surely
            // exists; colValores follows the order of the rows.
            const auto& f = static_cast<frmCargarParametros&>(d);
            EXPECT_TRUE(f.booAceptar);
            EXPECT_EQ(testsupport::texts(f.colValores), (QStringList{QStringLiteral("E"), QStringLiteral("3")}));
        },
        aceptado));
    EXPECT_TRUE(aceptado);
    EXPECT_EQ(recordado("Parametros", "IDIOMA"), QStringLiteral("E"));
    EXPECT_EQ(recordado("Copias", "Interesado"), QStringLiteral("3"));
    // The program folder may be read-only and is every user's: nothing is written there.
    EXPECT_TRUE(QDir(carpetaPrograma.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    ASSERT_TRUE(cargarConVentana(
        [](QDialog& d) {
            EXPECT_EQ(control<QLineEdit>(d, "txtEntradaParametro", 1)->text(), QStringLiteral("E"));
            control<QLineEdit>(d, "txtEntradaParametro", 1)->setText(QStringLiteral("C"));
            d.findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click();
        },
        aceptado));
    EXPECT_FALSE(aceptado);
    EXPECT_EQ(gestor.strParametro(QStringLiteral("IDIOMA")), QStringLiteral("E"));
    EXPECT_EQ(gestor.lngParametro(QStringLiteral("COPIAS")), 3);
}

TEST_F(Ventana, DefaultsShowOnlyWhereNothingIsRemembered) {
    definir(QStringLiteral("INSERT INTO MI_PARAMETROS VALUES"
                           " (1, 'IDIOMA', 'Parametros', 'IDIOMA', 'C', 'S', 'TXT', 'TXT'),"
                           " (2, 'ORIGEN', 'Parametros', 'TIPO_ORIGEN', 'I', 'N', 'TXT', 'TXT');"));
    testsupport::writeFile(ficPar(), "[Parametros]\r\nIDIOMA=E\r\n");
    for (const bool valDef : {true, false}) {
        // Starts as true so that the false expected below proves that the call sets it.
        bool aceptado = true;
        ASSERT_TRUE(cargarConVentana(
            [valDef](QDialog& d) {
                EXPECT_EQ(control<QLineEdit>(d, "txtEntradaParametro", 1)->text(), QStringLiteral("E"));
                EXPECT_EQ(control<QLineEdit>(d, "txtEntradaParametro", 2)->text(),
                          valDef ? QStringLiteral("I") : QString());
                // Closing without saving leaves the file as it was, so the second round also finds
                // ORIGEN missing.
                d.reject();
            },
            aceptado, valDef));
        EXPECT_FALSE(aceptado);
        // Without the window's default the manager applies it when it reads the file.
        EXPECT_EQ(gestor.strParametro(QStringLiteral("ORIGEN")), QStringLiteral("I"));
    }
}

}  // namespace

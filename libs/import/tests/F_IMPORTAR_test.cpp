/*
 * Drives the import wizard, and the small field dialog F_MOD_CAMPO, through their controls as a
 * user would. The fixture builds a definitions database in a temporary folder, loads a manager
 * from it and attaches a test host whose fields decide what data exists and what happens during
 * validation. Tests then open a wizard with Abrir, move through steps 0 to 3 and read captions,
 * counters and positions back. Where a box or dialog is expected, a scripted handler has to hold
 * the answer before the action that raises it.
 */
#include "libs/import/F_IMPORTAR.h"
#include "libs/import/F_MOD_CAMPO.h"
#include "libs/import/tests/fixtura.h"
#include "libs/screens/FlexGrid.h"
#include "platform/testmain/testsupport.h"
#include "platform/testmain/textfit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using testsupport::readFile;

// Finds a control by name and, for control arrays, by index; -1 stands for a control without one.
// The cast gives null when the control is missing or of another class, and most callers use the
// result unchecked.
template <typename T>
T* Ctl(const F_IMPORTAR& w, const char* nombre, int indice = -1) {
    return qobject_cast<T*>(w.control(QString::fromLatin1(nombre), indice));
}
// The indices used throughout: 0 goes back, 1 goes on, 2 cancels, 3 shows rejected records and 4
// shows errors.
QPushButton* Cmd(const F_IMPORTAR& w, int i) { return Ctl<QPushButton>(w, "cmd", i); }
QString Texto(const F_IMPORTAR& w, const char* nombre, int indice = -1) {
    return Ctl<QLabel>(w, nombre, indice)->text();
}

class WizardTest : public ::testing::Test {
protected:
    // Tests that need other entities call Preparar again, which replaces the database, the manager
    // and the host.
    void SetUp() override { Preparar(fixtura::EntidadesPadreHijo()); }
    void Preparar(const std::vector<fixtura::Entidad>& entidades, const QString& idioma = QStringLiteral("C")) {
        base = dir.path(QStringLiteral("DEF.MDB"));
        // Removes the database of an earlier Preparar in the same test, so the definitions are
        // created from nothing.
        QFile::remove(base);
        fixtura::CrearDefiniciones(base, entidades);
        g = std::make_unique<clsGesImportacion>();
        g->strIdioma = idioma;
        // The constructor points the settings at the program's folder. Moving them to the
        // temporary folder keeps one test's remembered values out of the next.
        g->StrFicheroINI = dir.path(QStringLiteral("Gestor Importaciones.INI"));
        // Registration order matters to the tests: Formato A becomes entry 0 of the format list
        // and Formato B entry 1.
        ASSERT_TRUE(g->booAgregarFormato(QStringLiteral("A"), base, QStringLiteral("FTO_A"),
                                         QStringLiteral("Formato A"), false));
        ASSERT_TRUE(g->booAgregarFormato(QStringLiteral("B"), base, QStringLiteral("FTO_B"),
                                         QStringLiteral("Formato B"), false));
        // Comes after the language is set, because the messages and the entities both take it
        // during this call.
        ASSERT_TRUE(g->booInicializar(base));
        host = std::make_shared<fixtura::HostPrueba>(dir.path(QStringLiteral("HOST.MDB")));
        g->objAppImportacion = host;
    }
    // Calls Form_Load directly instead of Mostrar, so the test keeps control and the window stays
    // hidden. Language and manager go in first because loading fills the controls from them. The
    // wizard receives a raw pointer, so g must stay alive while it is used.
    std::unique_ptr<F_IMPORTAR> Abrir() {
        auto w = std::make_unique<F_IMPORTAR>();
        w->strIdioma(g->strIdioma);
        w->objGesImportacion(g.get());
        w->Form_Load();
        return w;
    }
    // Every call writes the same datos.txt, so a later call replaces the earlier file. Each line,
    // the last included, ends in CR LF.
    QString Datos(const QStringList& lineas) {
        return dir.file(QStringLiteral("datos.txt"), lineas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }
    // Leaves step 0 with the file, which runs the reading pass.
    void Leer(F_IMPORTAR& w, const QString& fichero) {
        Ctl<QLineEdit>(w, "txt", 0)->setText(fichero);
        w.cmd_Click(1);
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_EQ(w.lngPaso(), 1);
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the manager
    // and host are gone before the folder that holds their files.
    testsupport::TempFolder dir;
    QString base;
    std::unique_ptr<clsGesImportacion> g;
    std::shared_ptr<fixtura::HostPrueba> host;
};

TEST_F(WizardTest, EachStepShowsItsFrameAndButtons) {
    // Makes "A" exist in the host already, which is what enables the choice at step 2.
    host->existentes = {"A"};
    auto w2 = Abrir();
    // Row p describes step p. Going back is possible only from step 2, the two list buttons belong
    // to step 1, and step 2 renames the Next button because leaving it starts the import.
    struct Paso {
        bool anterior, siguiente, rechazados, errores;
        const char* caption;
    } pasos[] = {{false, true, false, false, "Si&guiente >"},
                 {false, true, true, true, "Si&guiente >"},
                 {true, true, false, false, "&Importar"},
                 {false, false, false, false, "Si&guiente >"}};
    Ctl<QLineEdit>(*w2, "txt", 0)->setText(Datos({fixtura::Padre("A", "Uno", 1), fixtura::Hijo("A", 1, "x")}));
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(w2->lngPaso(), p);
        // The window is never shown, so isVisible would be false for every frame. isHidden tells
        // which frame was itself switched off.
        for (int f = 0; f < 4; ++f) EXPECT_EQ(!Ctl<QWidget>(*w2, "Fra", f)->isHidden(), f == p);
        EXPECT_EQ(Cmd(*w2, 0)->isEnabled(), pasos[p].anterior);
        EXPECT_EQ(Cmd(*w2, 1)->isEnabled(), pasos[p].siguiente);
        EXPECT_EQ(!Cmd(*w2, 3)->isHidden(), pasos[p].rechazados);
        EXPECT_EQ(!Cmd(*w2, 4)->isHidden(), pasos[p].errores);
        EXPECT_TRUE(Cmd(*w2, 2)->isEnabled());
        EXPECT_EQ(Cmd(*w2, 1)->text(), QString::fromUtf8(pasos[p].caption));
        // With existing data, step 2 does not let go until one option is chosen.
        if (p == 2) Ctl<QRadioButton>(*w2, "opt", 1)->setChecked(true);
        // Uses a real click, which does nothing on a disabled button, so the walk also depends on
        // Next being enabled. Step 3 is the end and gets no click.
        if (p < 3) Cmd(*w2, 1)->click();
    }
    // The title counts from 1, so step 3 reads "Paso 4 de 4".
    EXPECT_EQ(Texto(*w2, "lblMensajePasoTitulo"), "Paso 4 de 4: importación");
    EXPECT_EQ(Texto(*w2, "lbl", 9), "Importación terminada.");
}

TEST_F(WizardTest, PreviousFromStep2KeepsTheReadingPassAndClearsTheChoiceOnReturn) {
    host->existentes = {"A"};
    auto w = Abrir();
    // Three records: one parent and two children, the second child under a key "Z" that has no
    // parent in the file.
    Leer(*w, Datos({fixtura::Padre("A", "Uno", 1), fixtura::Hijo("A", 1, "x"), fixtura::Hijo("Z", 1, "y")}));
    w->cmd_Click(1);
    Ctl<QRadioButton>(*w, "opt", 0)->setChecked(true);
    w->cmd_Click(0);
    EXPECT_EQ(w->lngPaso(), 1);
    // Still three validations, one for each record: going back did not read the file a second
    // time. The counters and the grid below must likewise show the first pass.
    EXPECT_EQ(host->validaciones.size(), 3u);
    EXPECT_EQ(Texto(*w, "lblProcesados", 1), "2");
    EXPECT_EQ(Texto(*w, "lblRechazados", 99), "0");
    EXPECT_EQ(Ctl<FlexGrid>(*w, "GrdEntidad", 0)->TextMatrix(1, 1).trimmed(), "A");
    EXPECT_TRUE(Cmd(*w, 1)->isEnabled());
    // Entering step 2 again must start without a choice, although option 0 was checked before
    // going back.
    w->cmd_Click(1);
    EXPECT_FALSE(Ctl<QRadioButton>(*w, "opt", 0)->isChecked());
    EXPECT_FALSE(Ctl<QRadioButton>(*w, "opt", 1)->isChecked());
}

TEST_F(WizardTest, ClosingAsksOnlyAtSteps1And2AndNeverWhileAStepWorks) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    auto w = Abrir();
    // Step 0 has nothing to lose, so the window closes without a question.
    w->close();
    EXPECT_FALSE(w->booActivo());
    EXPECT_TRUE(h.messages().empty());

    auto w2 = Abrir();
    // Tries to close from inside the reading pass. The wizard has to ignore it: Leer still arrives
    // at step 1, the window stays active and no question was raised.
    host->alValidar = [&] { w2->close(); };
    Leer(*w2, Datos({fixtura::Padre("A", "Uno", 1)}));
    EXPECT_TRUE(w2->booActivo());
    EXPECT_TRUE(h.messages().empty());
    // Takes the callback away so that later readings in this test run without closing anything.
    host->alValidar = nullptr;
    // Answering No keeps the wizard open at step 1.
    h.answerMessage(ui::Answer::No, "¿Desea abandonar la importación?");
    w2->close();
    EXPECT_TRUE(w2->booActivo());
    EXPECT_EQ(h.messages().back().title, "Importación de Datos");
    EXPECT_EQ(h.messages().back().icon, ui::Icon::Question);
    w2->cmd_Click(1);
    h.answerMessage(ui::Answer::Yes, "¿Desea abandonar la importación?");
    // The Cancel button at step 2 asks the same question as closing the window, and Yes ends the
    // wizard.
    w2->cmd_Click(2);
    EXPECT_FALSE(w2->booActivo());

    auto w3 = Abrir();
    Leer(*w3, Datos({fixtura::Padre("A", "Uno", 1)}));
    // No data exists in the host here, so step 2 lets go without a choice and the second click
    // reaches step 3.
    w3->cmd_Click(1);
    w3->cmd_Click(1);
    ASSERT_EQ(w3->lngPaso(), 3);
    // No answer is scripted for this close: once the import is done there is nothing left to
    // abandon.
    w3->close();
    EXPECT_FALSE(w3->booActivo());
}

TEST_F(WizardTest, OnlyTheFirstActivationMovesTheWindowUp) {
    F_IMPORTAR quieta;  // never loaded: its activation moves nothing
    quieta.move(100, 200);
    // Both windows are placed at the same point and shown, so a shift added by the platform
    // affects both and the difference left is the wizard's own move.
    quieta.show();
    auto w = Abrir();
    w->move(100, 200);
    w->show();
    // 110 twips up; the platform may add its frame to where a shown window lands.
    const int arriba = w->y();
    EXPECT_LT(arriba, quieta.y());
    EXPECT_EQ(w->property("twTop").toInt(), -110);
    // Hiding and showing activates the window a second time; the same position shows that the move
    // is not repeated.
    w->hide();
    w->show();
    EXPECT_EQ(w->y(), arriba);
    EXPECT_EQ(w->property("twTop").toInt(), -110);
}

TEST_F(WizardTest, Step0RefusesAnEmptyPathAMissingFileAndNoFormatInThatOrder) {
    auto w = Abrir();
    auto* txt = Ctl<QLineEdit>(*w, "txt", 0);
    auto* formato = Ctl<QComboBox>(*w, "cboFormato");
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    const QString existe = Datos({fixtura::Padre("A", "Uno", 1)});
    // Each case passes the check that stopped the one before it. The first fails all three at
    // once, with a path of blanks, a missing file and no format, yet only the path is complained
    // of, which fixes the order of the checks.
    struct Caso {
        QString ruta;
        int formato;
        const char* mensaje;
    } casos[] = {{QStringLiteral("   "), -1, "Indique el fichero que desea importar."},
                 {dir.path(QStringLiteral("no.txt")), -1, "No se encuentra el fichero."},
                 {existe, -1, "Seleccione el formato del fichero."}};
    for (const Caso& c : casos) {
        txt->setText(c.ruta);
        // An index of -1 clears the combo box's selection.
        formato->setCurrentIndex(c.formato);
        h.answerMessage(ui::Answer::OK, QString::fromUtf8(c.mensaje));
        w->cmd_Click(1);
        EXPECT_EQ(w->lngPaso(), 0);
        EXPECT_EQ(h.messages().back().title, "Importación de Datos");
        EXPECT_EQ(h.messages().back().icon, ui::Icon::Information);
    }
    // The path of the last case is remembered although step 0 was never left.
    EXPECT_EQ(g->strParametroIni(QStringLiteral("Fichero")), existe);
}

TEST_F(WizardTest, TheSettingsFileRemembersTheFileAndCharacterSetButNotTheFormat) {
    auto w = Abrir();
    EXPECT_EQ(Ctl<QLineEdit>(*w, "txt", 0)->text(), "");
    EXPECT_EQ(Ctl<QComboBox>(*w, "cboJuego")->currentText(), "ANSI");
    EXPECT_EQ(Ctl<QComboBox>(*w, "cboFormato")->currentText(), "Formato A");
    // Opening the wizard on defaults must not create the settings file.
    EXPECT_FALSE(QFile::exists(g->StrFicheroINI));
    Ctl<QComboBox>(*w, "cboJuego")->setCurrentIndex(1);
    // The setting holds the index in the list, written as soon as the selection changes.
    EXPECT_EQ(g->strParametroIni(QStringLiteral("Juego Caracteres")), "1");

    // The stored format is an index from 0 as well, so "1" selects Formato B below.
    g->strParametroIni(QStringLiteral("Formato Importacion"), QStringLiteral("1"));
    g->strParametroIni(QStringLiteral("Fichero"), QStringLiteral("/x/y.txt"));
    const QByteArray antes = readFile(g->StrFicheroINI);
    auto w2 = Abrir();
    // Filling the controls from stored values must not write them back, so the file is compared
    // byte for byte.
    EXPECT_EQ(readFile(g->StrFicheroINI), antes);
    EXPECT_EQ(Ctl<QComboBox>(*w2, "cboJuego")->currentText(), "ASCII");
    EXPECT_EQ(Ctl<QComboBox>(*w2, "cboFormato")->currentText(), "Formato B");
    EXPECT_EQ(Ctl<QLineEdit>(*w2, "txt", 0)->text(), "/x/y.txt");
    Ctl<QComboBox>(*w2, "cboFormato")->setCurrentIndex(0);
    Leer(*w2, Datos({fixtura::Padre("A", "Uno", 1)}));
    // Formato A was selected and step 0 passed, yet the setting still holds the old "1": the
    // wizard reads this key but does not save the choice.
    EXPECT_EQ(g->strParametroIni(QStringLiteral("Formato Importacion")), "1");

    // "7" lies beyond the two formats and "x" is no number; both fall back to the first entry.
    g->strParametroIni(QStringLiteral("Formato Importacion"), QStringLiteral("7"));
    g->strParametroIni(QStringLiteral("Juego Caracteres"), QStringLiteral("x"));
    auto w3 = Abrir();
    EXPECT_EQ(Ctl<QComboBox>(*w3, "cboFormato")->currentText(), "Formato A");
    EXPECT_EQ(Ctl<QComboBox>(*w3, "cboJuego")->currentText(), "ANSI");
}

TEST_F(WizardTest, TheFileDialogListsAllFilesFirstAndACancelChangesNothing) {
    const QString elegido = Datos({fixtura::Padre("A", "Uno", 1)});
    auto w = Abrir();
    // The file itself does not exist, but its folder decides where the dialog opens.
    Ctl<QLineEdit>(*w, "txt", 0)->setText(dir.path(QStringLiteral("otro.txt")));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerDialog([&](QDialog& d) {
        auto& dlg = static_cast<QFileDialog&>(d);
        EXPECT_EQ(dlg.nameFilters(), QStringList({"Todos los ficheros (*)", "Ficheros de texto (*.txt)"}));
        // Canonical paths are compared because a temporary folder can be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(dlg.directory()).canonicalPath(), QDir(dir.path(QString())).canonicalPath());
        dlg.selectFile(elegido);
        return int(QDialog::Accepted);
    });
    Ctl<QPushButton>(*w, "cmdBuscar")->click();
    EXPECT_EQ(Ctl<QLineEdit>(*w, "txt", 0)->text(), elegido);
    EXPECT_EQ(g->strParametroIni(QStringLiteral("Fichero")), elegido);

    // Typing a path does not save it, and neither does a cancelled dialog: the setting keeps the
    // file picked before.
    Ctl<QLineEdit>(*w, "txt", 0)->setText(QStringLiteral("/escrito/a/mano.txt"));
    h.answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    Ctl<QPushButton>(*w, "cmdBuscar")->click();
    EXPECT_EQ(Ctl<QLineEdit>(*w, "txt", 0)->text(), "/escrito/a/mano.txt");
    EXPECT_EQ(g->strParametroIni(QStringLiteral("Fichero")), elegido);
}

TEST_F(WizardTest, Step2OffersTheChoiceOnlyForExistingDataAndAsTheHostAllows) {
    // The columns are whether data exists, whether the host allows option 0, and the expected
    // state of options 0 and 1. Option 1 depends on existing data alone; option 0 needs both.
    struct Caso {
        bool existen, opt0;
        bool habilitados[2];
    } casos[] = {{false, true, {false, false}}, {true, true, {true, true}}, {true, false, {false, true}}};
    for (const Caso& c : casos) {
        // Gives each case its own number: 1, 3 and 2 in the order of the table.
        SCOPED_TRACE(c.existen * 2 + c.opt0);
        // The host is shared by the cases, so what the previous one left has to go first.
        host->existentes.clear();
        if (c.existen) host->existentes = {"A"};
        g->BooHabilitarOpt0 = c.opt0;
        auto w = Abrir();
        Leer(*w, Datos({fixtura::Padre("A", "Uno", 1)}));
        w->cmd_Click(1);
        ASSERT_EQ(w->lngPaso(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Ctl<QRadioButton>(*w, "opt", i)->isEnabled(), c.habilitados[i]);
            // Labels 2 and 3 are the texts beside options 0 and 1 and follow their state. Labels 0
            // and 1 are the general sentences and follow existing data only.
            EXPECT_EQ(Ctl<QLabel>(*w, "lblFrase", i + 2)->isEnabled(), c.habilitados[i]);
            EXPECT_EQ(Ctl<QLabel>(*w, "lblFrase", i)->isEnabled(), c.existen);
        }
        // Clicking a text chooses its option, but only when that option is enabled: label 2 leads
        // to option 0 and label 3 to option 1.
        w->lblFrase_Click(2);
        EXPECT_EQ(Ctl<QRadioButton>(*w, "opt", 0)->isChecked(), c.habilitados[0]);
        w->lblFrase_Click(3);
        EXPECT_EQ(Ctl<QRadioButton>(*w, "opt", 1)->isChecked(), c.existen);
        EXPECT_FALSE(Ctl<QRadioButton>(*w, "opt", 0)->isChecked());
        if (!c.existen) {
            // With nothing to decide, step 2 can be left without a choice.
            w->cmd_Click(1);
            EXPECT_EQ(w->lngPaso(), 3);
        }
    }
    // With data to decide on, going on needs a choice.
    host->existentes = {"A"};
    auto w = Abrir();
    Leer(*w, Datos({fixtura::Padre("A", "Uno", 1)}));
    w->cmd_Click(1);
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "Elija una de las opciones.");
    w->cmd_Click(1);
    EXPECT_EQ(w->lngPaso(), 2);
}

TEST_F(WizardTest, Step2ShowsTheSentencesOfTheLastEntityThatAsksAndTheNoteWhenSet) {
    auto w = Abrir();
    EXPECT_EQ(Texto(*w, "lblFrase", 0), "Algunos padres ya existen.");
    EXPECT_EQ(Texto(*w, "lblFrase", 3), "Sustituir PADRE");
    EXPECT_TRUE(Ctl<QLabel>(*w, "lblNotaPaso2")->isHidden());

    // The last entity carries "-" instead of a sentence and so does not ask. HIJO, the last that
    // does, supplies the texts although OTRO comes after it.
    Preparar({{"PADRE", "PADRE", "PAD", "Padres", "Gurasoak", "Frase del padre.", 1},
              {"HIJO", "PADRE", "HIJ", "Hijos", "Seme-alabak", "Frase del hijo.", 2},
              {"OTRO", "OTRO", "OTR", "Otros", "Besteak", "-", 3}});
    // Must follow Preparar, which makes a new manager, and come before Abrir, which reads the
    // note.
    g->strNotaPaso2 = QStringLiteral("Nota del anfitrión.");
    auto w2 = Abrir();
    EXPECT_EQ(Texto(*w2, "lblFrase", 0), "Frase del hijo.");
    EXPECT_EQ(Texto(*w2, "lblFrase", 2), "Agregar HIJO");
    EXPECT_FALSE(Ctl<QLabel>(*w2, "lblNotaPaso2")->isHidden());
    EXPECT_EQ(Texto(*w2, "lblNotaPaso2"), "Nota del anfitrión.");

    // When no entity has a sentence of its own, the wizard's general message is shown.
    Preparar({{"OTRO", "OTRO", "OTR", "Otros", "Besteak", "-", 1}});
    auto w3 = Abrir();
    EXPECT_EQ(Texto(*w3, "lblFrase", 0), "Alguno de los retenedores del fichero ya existe en el programa _");
}

TEST_F(WizardTest, EntityRowsShareTheFrameAndTheOthersRowFollowsTheLast) {
    // The rows share 4620 twips, each giving up 30 as a gap: 4620 / 2 - 30 = 2280 and 4620 / 3 -
    // 30 = 1510. Four rows would get 1125, so the minimum of 1455 applies from there on.
    struct Caso {
        int entidades;
        int alto;
    } casos[] = {{1, 4590}, {2, 2280}, {3, 1510}, {4, 1455}, {5, 1455}};
    const char* tipos[] = {"PAD", "HIJ", "OTR", "PAD", "HIJ"};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entidades);
        std::vector<fixtura::Entidad> entidades;
        // Owns the bytes behind the pointers that constData puts into the entity list, so it has
        // to last until the checks are done.
        static QByteArray nombres[5];
        for (int i = 0; i < c.entidades; ++i) {
            nombres[i] = "E" + QByteArray::number(i);
            entidades.push_back({nombres[i].constData(), nombres[i].constData(), tipos[i], nombres[i].constData(),
                                 nombres[i].constData(), "-", i + 1});
        }
        Preparar(entidades);
        auto w = Abrir();
        // Called directly, this lays out the rows without a file having to be read.
        w->CargarDatosImportar();
        const QRect r0 = F_IMPORTAR::rectTwips(w->control(QStringLiteral("shaRectangulo"), 0));
        EXPECT_EQ(r0.height(), c.alto);
        EXPECT_EQ(F_IMPORTAR::rectTwips(w->control(QStringLiteral("GrdEntidad"), 0)).height(), c.alto - 240);
        // Row i starts at 630 plus i rows of height and gap. With two entities, row 1 starts at
        // 630 + 2310 = 2940.
        for (int i = 1; i < c.entidades; ++i) {
            EXPECT_EQ(F_IMPORTAR::rectTwips(w->control(QStringLiteral("lblEntidad"), i)).y(),
                      630 + i * (c.alto + 30));
            EXPECT_EQ(Texto(*w, "lblEntidad", i), QString::fromLatin1(nombres[i]));
            EXPECT_EQ(F_IMPORTAR::rectTwips(w->control(QStringLiteral("lblRechazados"), i)).y(),
                      630 + i * (c.alto + 30));
            EXPECT_TRUE(w->control(QStringLiteral("shaRectangulo"), i)->isHidden());
            EXPECT_FALSE(w->control(QStringLiteral("GrdEntidad"), i)->isHidden());
            EXPECT_EQ(F_IMPORTAR::rectTwips(w->control(QStringLiteral("GrdEntidad"), i)).width(), 9945);
        }
        // Index 99 is the row for records that belong to no entity. It takes the place one further
        // row would have.
        const int otros = F_IMPORTAR::rectTwips(w->control(QStringLiteral("shaRectangulo"), 99)).y();
        EXPECT_EQ(otros, 630 + c.entidades * (c.alto + 30));
        EXPECT_EQ(F_IMPORTAR::rectTwips(w->control(QStringLiteral("lblEntidad"), 99)).y(), otros + 50);
        EXPECT_EQ(F_IMPORTAR::rectTwips(w->control(QStringLiteral("lblRechazados"), 99)).y(), otros + 50);
        // 630 + 3 * 1540 = 5250, and 315 more gives 5565.
        if (c.entidades == 3) {
            EXPECT_EQ(otros + 315, 5565);
        }
    }
}

TEST_F(WizardTest, NoEntityGrowsRowZeroAfterTheBoxAndCountersStartAgain) {
    Preparar({});
    auto w = Abrir();
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // Without entities the load raises a box, which needs its answer before the call.
    h.answerMessage(ui::Answer::OK);
    w->CargarDatosImportar();
    EXPECT_EQ(testsupport::titles(h), QStringList({"Cargar Datos Importar"}));
    // Row 0 takes the full 4620 twips, with no gap subtracted.
    EXPECT_EQ(F_IMPORTAR::rectTwips(w->control(QStringLiteral("shaRectangulo"), 0)).height(), 4620);
    // Puts a 7 into the counters so that a later 0 can only come from the reset. Not every pair of
    // name and index need exist, hence the null check.
    for (const char* n : {"lblRechazados", "lblProcesados"})
        for (int i : {0, 99})
            if (auto* l = Ctl<QLabel>(*w, n, i)) l->setText(QStringLiteral("7"));
    w->InicializarContadores();
    EXPECT_EQ(Texto(*w, "lblRechazados", 99), "0");
    EXPECT_EQ(Texto(*w, "lblProcesados", 0), "0");
}

TEST_F(WizardTest, TheManagerRunsTheWizardAndItsQuestionsGoThroughIt) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    qint32 respuesta = 0, caja = 0;
    // Starts with the opposite of the expected value, so that the check fails if the callback
    // never runs.
    bool cancelar = true;
    // Runs in place of the user while MostrarVentana is waiting, the one time when the manager has
    // a window to give out.
    h.answerDialog([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "F_IMPORTAR");
        EXPECT_EQ(g->objVentana(), &d);
        auto& w = static_cast<F_IMPORTAR&>(d);
        respuesta = g->PreguntaSiNo(QStringLiteral("¿Seguro?"));
        // The flags are those of Visual Basic's MsgBox: 4 for Yes and No, 48 for the exclamation
        // icon and 256 to make the second button the default.
        caja = w.lngMsgBox(QStringLiteral("Texto"), 4 + 48 + 256, QStringLiteral("Título"));
        cancelar = w.booVisibleCancelar();
        return 0;
    });
    // Both answers are queued before MostrarVentana, which does not return until the dialog is
    // over.
    h.answerMessage(ui::Answer::Yes, "¿Seguro?").answerMessage(ui::Answer::No, "Texto");
    g->MostrarVentana();
    // Answers come back as Visual Basic's numbers, 6 for Yes and 7 for No.
    EXPECT_EQ(respuesta, 6);
    EXPECT_EQ(caja, 7);
    EXPECT_FALSE(cancelar);
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].title, "Importación de Datos");
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Question);
    EXPECT_EQ(h.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(h.messages()[1].title, "Título");
    EXPECT_EQ(h.messages()[1].icon, ui::Icon::Exclamation);
    EXPECT_EQ(h.messages()[1].defaultButton, 2);
    // Once the wizard has closed the manager lets go of it, and a further question returns 0
    // without a box.
    EXPECT_EQ(g->objVentana(), nullptr);
    EXPECT_EQ(g->PreguntaSiNo(QStringLiteral("¿Otra?")), 0);

    auto w = Abrir();
    // The host decides whether Cancel is visible. Without a host the answer is false.
    host->visibleCancelar = true;
    EXPECT_TRUE(w->booVisibleCancelar());
    g->objAppImportacion.reset();
    EXPECT_FALSE(w->booVisibleCancelar());
}

TEST(FModCampo, TheBoxesKeepTheLeadingNumberAndAMissingCodeLeavesAnEmptyCaption) {
    testsupport::TempFolder dir;
    const QString base = dir.path(QStringLiteral("DEF.MDB"));
    fixtura::CrearDefiniciones(base);
    {
        // The inner block releases this connection before the manager opens the same database.
        auto db = dao::DBEngine().OpenDatabase(base);
        db->Execute(QStringLiteral("DELETE FROM IMPORTACION_MENSAJES WHERE CODIGO = 'M_LONGITUD'"));
    }
    clsGesImportacion g;
    ASSERT_TRUE(g.booInicializar(base));
    F_MOD_CAMPO f;
    f.objGestorImportacion = &g;
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // The missing text is reported in a box while the form loads, so the answer must be ready by
    // then.
    h.answerMessage(ui::Answer::OK, "No se pudo encontrar el mensaje 'M_LONGITUD'");
    f.Form_Load();
    const auto etiqueta = [&](int i) {
        // The labels share one object name and differ only in their Index property.
        for (QLabel* l : f.findChildren<QLabel*>(QStringLiteral("lbl")))
            if (l->property("Index").toInt() == i) return l->text();
        // Tells a label that does not exist from one whose caption is empty, which is the case
        // checked next.
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(etiqueta(3), "");
    EXPECT_EQ(etiqueta(2), "Posición inicial:");
    for (QLineEdit* t : f.findChildren<QLineEdit*>(QStringLiteral("txt"))) {
        // Pairs of what is typed and what remains: blanks around a number are dropped, text after
        // it is cut off, and text without a leading number becomes 0.
        for (const auto& [escrito, queda] : {std::pair{"12abc", "12"}, {"", "0"}, {" 7 ", "7"}, {"x1", "0"}}) {
            t->setText(QString::fromLatin1(escrito));
            // The dialog is never shown and gets no real focus, so both events are sent by hand.
            // Entering selects the whole text; leaving reduces it to its number.
            QFocusEvent dentro(QEvent::FocusIn), fuera(QEvent::FocusOut);
            QApplication::sendEvent(t, &dentro);
            EXPECT_EQ(t->selectedText(), t->text());
            QApplication::sendEvent(t, &fuera);
            EXPECT_EQ(t->text(), QString::fromLatin1(queda)) << escrito;
        }
    }
    // Unloading must drop the pointer to the manager, which the dialog does not own.
    f.Form_Unload();
    EXPECT_EQ(f.objGestorImportacion, nullptr);
}

// The wizard at each step in both languages, for a person to look at.
TEST_F(WizardTest, PicturesOfEachStepInBothLanguages) {
    for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        // The messages are loaded in the manager's language, so each language needs a fresh setup.
        Preparar(fixtura::EntidadesPadreHijo(), idioma);
        host->existentes = {"A"};
        host->mensajesPorRegistro = 1;
        auto w = Abrir();
        w->show();
        // Mixes good records with a line of no known type and a child whose parent is not in the
        // file, so that the pictures show more than the plain case.
        Ctl<QLineEdit>(*w, "txt", 0)->setText(
            Datos({fixtura::Padre("A", "Primero", 120), fixtura::Hijo("A", 1, "linea uno"),
                   fixtura::Hijo("A", 2, "linea dos"), fixtura::Padre("B", "Segundo", 99), QStringLiteral("ZZZ"),
                   fixtura::Hijo("Q", 1, "huerfano")}));
        testsupport::grabWindow(*w, QStringLiteral("F_IMPORTAR_%1_paso0").arg(idioma));
        for (int p = 1; p <= 3; ++p) {
            // The click below leaves step 2, and since "A" exists already an option must be chosen
            // first.
            if (p == 3) Ctl<QRadioButton>(*w, "opt", 0)->setChecked(true);
            w->cmd_Click(1);
            // Stops the test if a step did not advance, since a picture saved under the wrong
            // step's name would mislead.
            ASSERT_EQ(w->lngPaso(), p);
            testsupport::grabWindow(*w, QStringLiteral("F_IMPORTAR_%1_paso%2").arg(idioma).arg(p));
            if (p == 1) {
                // Tab walks the entities' grids top to bottom, then the buttons as they stand.
                QList<QWidget*> esperado;
                for (int e = 0; e < 2; ++e) esperado << w->control(QStringLiteral("GrdEntidad"), e);
                for (int b : {4, 3, 0, 1, 2}) esperado << Ctl<QPushButton>(*w, "cmd", b);
                EXPECT_EQ(testsupport::inTabOrder(esperado), esperado);
            }
        }
        // The field dialog is pictured in the same language, taking its texts from the manager
        // prepared above.
        F_MOD_CAMPO campo;
        campo.objGestorImportacion = g.get();
        campo.Form_Load();
        campo.show();
        testsupport::grabWindow(campo, QStringLiteral("F_MOD_CAMPO_%1").arg(idioma));
    }
}

}  // namespace

// The selection screen: its boxes and list, the commands with a fake
// presentation object, the sort dialog and the printed list.
#include "libs/filing/manager/F_SELECCION.h"

#include "common/BFG_FINI.h"
#include "common/Twips.h"
#include "gestor_apoyo.h"
#include "libs/filing/dialogs/tests/apoyo.h"
#include "libs/filing/dialogs/F_AVANCE.h"
#include "libs/filing/dialogs/frmProgreso.h"
#include "libs/filing/manager/F_ORDEN.h"
#include "libs/filing/manager/IPresentacion.h"
#include "libs/filing/manager/clsCampoConsulta.h"
#include "platform/testmain/textfit.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using apoyo::Ctl;

// The main program's presentation object, recording its calls.
class PresentacionFalsa : public IPresentacion {
public:
    // A test sets these before a command to choose how the validation and the run end.
    bool validar = true;
    bool realizar = true;
    // Handed back through the reference argument of booRealizarPresentacion, apart from its
    // result.
    bool refrescar = false;
    QString error = QStringLiteral("Seleccione al menos una declaración");
    // Called from inside the run, so a test can look at the screen while it is still busy.
    std::function<void()> durante;
    // One text for each call in order, with the type letter of the command, such as "validar P";
    // comparing the whole list also proves that nothing else was called.
    QStringList llamadas;
    // The collection last given to the validation, kept as the pointer itself so that tests can
    // compare the very row objects.
    vb::CollectionPtr filas;
    bool booValidarSeleccion(const vb::CollectionPtr& f, const QString& tipo, const vb::CollectionPtr& errores) override {
        llamadas.append(QStringLiteral("validar ") + tipo);
        filas = f;
        // The text is added only on refusal; the screen is expected to show it to the user.
        if (!validar) errores->Add(error);
        return validar;
    }
    bool booRealizarPresentacion(const vb::CollectionPtr&, const QString& tipo, bool& r, clsGesPresentacion&) override {
        llamadas.append(QStringLiteral("realizar ") + tipo);
        if (durante) durante();
        r = refrescar;
        return realizar;
    }
    bool booModificarFormaPago(clsGesPresentacion&, const vb::CollectionPtr& fila) override {
        llamadas.append(QStringLiteral("forma de pago ") + fila->Item(QStringLiteral("NIF")).toString());
        return true;
    }
};

// The years differ from the order of insertion, so a list in query order cannot be mistaken for
// one in table order. The amounts are positive, zero and negative, and the second row has no
// destination, which gives the destination box a blank entry.
const char* const kFilas =
    "INSERT INTO LST03 (NIF, NOMBRE, EJERCICIO, PER_COD, PERIODO, DES_PERIODO_CAS, GP10_TOTAL, DESTINO, DES_DESTINO_CAS, CONTADOR) VALUES"
    " ('11111111H', 'Zubiri Aranburu', 2014, '1T', '1T', 'Primer trimestre', 1234.5, 'P', 'Presentada', 1),"
    " ('22222222J', 'Arana', 2014, '2T', '2T', 'Segundo trimestre', 0, NULL, NULL, 2),"
    " ('33333333P', 'Etxeberria', 2013, '1T', '1T', 'Primer trimestre', -12, 'P', 'Presentada', 3);";

class Seleccion : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
    print::printers::ScopedStandIns impresoras{{{QStringLiteral("Lista"), pdf}}, QStringLiteral("Lista")};
    std::unique_ptr<clsGesPresentacion> g = std::make_unique<clsGesPresentacion>();
    PresentacionFalsa presentacion;
    // Declared after the manager and the fake object, so it is destroyed before them; the screen
    // holds a plain pointer to the manager.
    std::unique_ptr<F_SELECCION> v;

    // Language, name and flags have to be set on g before this call, as the configuration and the
    // screen are built here. The manager gets its database, query and settings file before it
    // loads the configuration, and the screen gets its manager before Form_Load.
    void Cargar(const QString& definiciones = QString(), const char* filas = kFilas) {
        g->strBD(gestor_apoyo::Datos(dir, QString::fromUtf8(filas)));
        g->strConsulta(QStringLiteral("LST03"));
        g->strCaption(QStringLiteral("Declaraciones"));
        // The same file that some tests write beforehand to give the screen a saved state.
        g->strFicConfiguracion(dir.filePath(QStringLiteral("GQ130_2014.ini")));
        g->objPresentacion(&presentacion);
        g->booHabilitarFormaPago(true);
        ASSERT_TRUE(g->booCargarConfiguracion(definiciones.isEmpty() ? gestor_apoyo::Definiciones(dir) : definiciones));
        v = std::make_unique<F_SELECCION>();
        v->objGesPresentacion = g.get();
        v->Form_Load();
        v->show();
    }
    QTreeWidget* Lista() { return Ctl<QTreeWidget>(*v, "lstPresentacion"); }
    QStringList Nifs() {
        QStringList nifs;
        // Column 2 of the list holds the NIF, which names each row in the expectations.
        for (int i = 0; i < Lista()->topLevelItemCount(); ++i) nifs.append(Lista()->topLevelItem(i)->text(2));
        return nifs;
    }
    // Takes places in the list counted from 0, whereas the rows of colDeclaraciones count from 1.
    void Elegir(std::initializer_list<int> filas) {
        Lista()->clearSelection();
        for (int f : filas) Lista()->topLevelItem(f)->setSelected(true);
    }
};

TEST_F(Seleccion, TheScreenIsBuiltFromTheConfiguration) {
    Cargar();
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Declaraciones"));
    EXPECT_EQ(Nifs(), QStringList({"33333333P", "11111111H", "22222222J"}));  // EJERCICIO, PER_COD, NIF
    // The stored 1234.5 appears as "1.234,50", so the amount was formatted on loading.
    EXPECT_EQ(Lista()->topLevelItem(1)->text(4), QStringLiteral("1.234,50"));
    EXPECT_EQ(Ctl<QLabel>(*v, "lbl", 0)->text(), QStringLiteral("Ejercicio, Período, NIF"));
    EXPECT_EQ(Ctl<QPushButton>(*v, "cmd", 4)->text(), QStringLiteral("&Salir"));
    EXPECT_EQ(Ctl<QLabel>(*v, "lblCombo", 1)->text(), QStringLiteral("Período"));
    // Boxes of widths 1500, 2400 and 2500 in one row, 100 twips apart.
    const int x[] = {180, 180 + 1500 + 100, 180 + 1500 + 100 + 2400 + 100};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Ctl<QComboBox>(*v, "cboSeleccion", i)->x(), Twips::aPixeles(x[i]), 1) << i;
    // And they keep those widths once shown and laid out, their entries being
    // narrower: whatever the showing asked for is done before they are measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get(), 20000));
    // Posted layout requests are carried out now; otherwise the widths could be measured before a
    // late request changed them.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const int anchura[] = {1500, 2400, 2500};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Ctl<QComboBox>(*v, "cboSeleccion", i)->width(), Twips::aPixeles(anchura[i]), 1) << i;
    // A choice reloads the list; "all" clears the filter.
    auto* periodo = Ctl<QComboBox>(*v, "cboSeleccion", 1);
    // Entry 0 is "all" and entry 2 the second quarter, for which only 22222222J has a declaration.
    periodo->setCurrentIndex(2);
    v->cboSeleccion_Click(1);
    EXPECT_EQ(Nifs(), QStringList({"22222222J"}));
    periodo->setCurrentIndex(0);
    v->cboSeleccion_Click(1);
    EXPECT_EQ(Nifs().size(), 3);
    // The blank destination (a declaration without one) filters nothing, and the box says so.
    auto* destino = Ctl<QComboBox>(*v, "cboSeleccion", 2);
    // The row with a NULL destination is what puts this empty entry in the box.
    ASSERT_EQ(destino->itemText(1), QString());
    destino->setCurrentIndex(1);
    v->cboSeleccion_Click(2);
    EXPECT_EQ(Nifs().size(), 3);
    EXPECT_EQ(destino->currentText(), QStringLiteral("(Todos)"));
    testsupport::grabWindow(*v, QStringLiteral("F_SELECCION"));
    v->close();
    EXPECT_FALSE(v->booActivo);
}

TEST_F(Seleccion, BoxesOfWidthsTwoThousandNoneAndThreeThousandStandInARow) {
    // The configuration tables carry the manager's name as prefix, so the name "T" goes with
    // T_CAMPOS and T_COMBOS below.
    g->strNombre(QStringLiteral("T"));
    h.setLenient();  // this small table has none of the screen's captions
    Cargar(gestor_apoyo::Crear(dir, QStringLiteral("DEF.MDB"), gestor_apoyo::TablaCampos(QStringLiteral(
        "INSERT INTO T_CAMPOS VALUES (1,'NIF','STR','9','I','a','a','S','S','1',NULL,NULL,'NIF','NIF',NULL),"
        " (2,'EJERCICIO','NUM','4','I','b','b','S','S','0',NULL,NULL,'E','E',NULL);"
        "CREATE TABLE T_COMBOS (ORDEN INTEGER, NOMBRE TEXT, DES_CAS TEXT, DES_EUS TEXT, CAMPO_CODIGO TEXT,"
        " CAMPO_DESCRIPCION TEXT, OPCION_TODOS TEXT, ANCHURA TEXT);"
        "INSERT INTO T_COMBOS VALUES (1,'A','A','A','NIF','NIF','S','2000'), (2,'B','B','B','EJERCICIO','EJERCICIO','S','0'),"
        " (3,'C','C','C','NIF','NIF','N','3000');"))));
    // The second box has width 0 in the table and takes the 2000 of the first: 180 + 2000 + 100 =
    // 2280, and 2280 + 2000 + 100 = 4380.
    const int x[] = {180, 2280, 4380};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Ctl<QComboBox>(*v, "cboSeleccion", i)->x(), Twips::aPixeles(x[i]), 1) << i;
    EXPECT_EQ(Ctl<QComboBox>(*v, "cboSeleccion", 1)->width(), Ctl<QComboBox>(*v, "cboSeleccion", 0)->width());
}

TEST_F(Seleccion, TheFlagsHideTheirCommandsAndAnEmptyResultDisablesThem) {
    // Set before Cargar, so that the flag is in place when the screen sets up its buttons.
    g->booHabilitarInternet(false);
    Cargar();
    EXPECT_FALSE(Ctl<QPushButton>(*v, "cmd", 2)->isVisible());
    EXPECT_TRUE(Ctl<QPushButton>(*v, "cmd", 3)->isVisible());
    // No box offers this value, so it is put straight on the field and the list is reloaded by
    // hand.
    CampoDe(g->colCampos()->Item(QStringLiteral("NIF")))->strValorSeleccion = QStringLiteral("NADIE");
    v->CargarLista();
    EXPECT_EQ(Lista()->topLevelItemCount(), 0);
    EXPECT_FALSE(Ctl<QPushButton>(*v, "cmd", 1)->isEnabled());
    EXPECT_FALSE(Ctl<QPushButton>(*v, "cmd", 3)->isEnabled());
    // The handler is called directly, past the disabled button, so its own check for an empty list
    // is what stops the command.
    v->cmd_Click(1);  // an empty list does nothing
    EXPECT_TRUE(presentacion.llamadas.isEmpty());
}

TEST_F(Seleccion, PrintingAndFilingHandTheChosenRowsToThePresentationObject) {
    Cargar();
    // No selection: the validation's text, and the controls back as they were.
    presentacion.validar = false;
    h.answerMessage(ui::Answer::OK, presentacion.error);
    v->cmd_Click(1);
    // The message carries the screen's caption as its title.
    EXPECT_EQ(h.messages().back().title, QStringLiteral("Declaraciones"));
    EXPECT_TRUE(Ctl<QPushButton>(*v, "cmd", 1)->isEnabled());
    EXPECT_TRUE(Ctl<QComboBox>(*v, "cboSeleccion", 0)->isEnabled());
    presentacion.validar = true;
    // The very rows, in list order; closing is refused while the run lasts.
    Elegir({2, 0});
    // Runs in the middle of the command: the exit button is off, and a close request leaves
    // booActivo true.
    presentacion.durante = [&] {
        EXPECT_TRUE(v->booEnProceso());
        EXPECT_FALSE(Ctl<QPushButton>(*v, "cmd", 4)->isEnabled());
        v->close();
        EXPECT_TRUE(v->booActivo);
    };
    v->cmd_Click(1);
    // Row 2 was selected before row 0, yet the rows arrive as the list shows them. List places 0
    // and 2 are members 1 and 3 of colDeclaraciones, and the comparison is of the objects, not of
    // their contents.
    ASSERT_EQ(presentacion.filas->Count(), 2);
    EXPECT_EQ(presentacion.filas->collection(1), g->colDeclaraciones()->collection(1));
    EXPECT_EQ(presentacion.filas->collection(2), g->colDeclaraciones()->collection(3));
    // The first "validar P" is the refused one: no "realizar" follows it.
    EXPECT_EQ(presentacion.llamadas, QStringList({"validar P", "validar P", "realizar P"}));
    EXPECT_FALSE(v->booEnProceso());
    // A successful "I" run offers the e-filing service; switched off in the settings, it shows nothing.
    BFG_FINI::EscribirValorINI(g->strFicConfiguracion(), QStringLiteral("Aurkezbide"), QStringLiteral("Mostrar"),
                               QStringLiteral("N"));
    presentacion.durante = nullptr;
    presentacion.refrescar = true;
    // Command 2 files with type "I", while command 1 used "P". The count of one dialog further
    // down also proves that this run showed none.
    v->cmd_Click(2);
    EXPECT_EQ(presentacion.llamadas.last(), QStringLiteral("realizar I"));
    BFG_FINI::EscribirValorINI(g->strFicConfiguracion(), QStringLiteral("Aurkezbide"), QStringLiteral("Mostrar"),
                               QStringLiteral("S"));
    // The product is 0 whether or not the dialog is visible, so the answer is Rejected.
    h.answerDialog([](QDialog& d) { return int(QDialog::Rejected) + 0 * d.isVisible(); });
    Elegir({0});
    v->cmd_Click(2);
    EXPECT_EQ(h.dialogs().size(), 1u);  // the prompt, after the successful "I" run
    // The validation still passes here; only the run fails, and the count of dialogs has to stay
    // at 1.
    presentacion.realizar = false;
    v->cmd_Click(2);
    EXPECT_EQ(h.dialogs().size(), 1u);  // none after a failed one
}

TEST_F(Seleccion, APaymentChangeNeedsOneRowAndKeepsItsDeclarationSelected) {
    Cargar();
    // Two rows end in the message alone; the list of calls below holds nothing from this attempt.
    Elegir({0, 1});
    h.answerMessage(ui::Answer::OK, QStringLiteral("seleccione una sola declaración"));
    v->cmd_Click(3);
    EXPECT_EQ(h.messages().back().title, QStringLiteral("Cambiar Forma de Pago"));
    Elegir({1});
    v->cmd_Click(3);
    EXPECT_EQ(presentacion.llamadas, QStringList({"forma de pago 11111111H"}));
    // Checked by NIF and not by place, since what has to stay selected is the declaration.
    ASSERT_EQ(Lista()->selectedItems().size(), 1);
    EXPECT_EQ(Lista()->selectedItems().at(0)->text(2), QStringLiteral("11111111H"));
}

TEST_F(Seleccion, ASavedSortedStateLeavesTheQueryOrderAndTheChosenRowsAreThoseShown) {
    // Written before Cargar, as a saved state has to be there when the screen loads.
    testsupport::writeFile(dir.filePath(QStringLiteral("GQ130_2014.ini")),
                           "[Configuracion]\r\nSorted=S\r\nSortKey=1\r\nSortOrder=0\r\n");
    Cargar();
    EXPECT_EQ(Nifs(), QStringList({"33333333P", "11111111H", "22222222J"}));
    Elegir({0});
    v->cmd_Click(1);
    // The first row shown has to be the row handed over. A list sorted apart from colDeclaraciones
    // would pair a place on the screen with another declaration.
    EXPECT_EQ(presentacion.filas->collection(1)->Item(QStringLiteral("NIF")).toString(), QStringLiteral("33333333P"));
}

TEST_F(Seleccion, TheSortDialogMovesFieldsInAndOut) {
    Cargar();
    // The dialog works on the manager's own order, so the results are read from g->colOrden() and
    // not from the dialog.
    F_ORDEN orden;
    orden.objGesPresentacion = g.get();
    orden.Form_Load();
    auto* izquierda = Ctl<QListWidget>(orden, "lst", 0);
    auto* derecha = Ctl<QListWidget>(orden, "lst", 1);
    // The configuration starts with three sort fields, the year, the period and the NIF, and they
    // stand on the right.
    EXPECT_EQ(derecha->count(), 3);
    orden.cmd_Click(0);  // ">" with nothing selected
    EXPECT_FALSE(orden.booDatosModificados);
    EXPECT_EQ(derecha->count(), 3);
    // Command 3 empties the order and command 1 then takes in every sortable field. NIF therefore
    // moves from the end of the old order to its place among the fields.
    orden.cmd_Click(3);
    orden.cmd_Click(1);
    QStringList nombres;
    for (const QVariant& c : *g->colOrden()) nombres.append(CampoDe(c)->strNombre);
    // CONTADOR is missing because it is not sortable, which the next step relies on.
    EXPECT_EQ(nombres, QStringList({"EJERCICIO", "PER_COD", "NIF", "NOMBRE", "GP10_TOTAL", "DES_DESTINO"}));
    EXPECT_EQ(izquierda->count(), 0);
    // A field that is not sortable but in the order shows on the right, and "<" removes it.
    orden.cmd_Click(3);
    g->colOrden()->Add(g->colCampos()->Item(QStringLiteral("CONTADOR")), QStringLiteral("CONTADOR"));
    // Loading the form again rebuilds both lists after the order was changed behind the dialog's
    // back.
    orden.Form_Load();
    ASSERT_EQ(derecha->count(), 1);
    EXPECT_EQ(derecha->item(0)->text(), QStringLiteral("Contador"));
    derecha->setCurrentRow(0);
    orden.cmd_Click(2);
    EXPECT_EQ(g->colOrden()->Count(), 0);
    EXPECT_TRUE(orden.booDatosModificados);
    EXPECT_EQ(orden.windowTitle(), QStringLiteral("Definición de la ordenación de la lista"));
}

TEST_F(Seleccion, TheListIsPrintedLandscapeWithEveryRow) {
    Cargar();
    // Changed on the loaded field just before printing: with six places "Zubiri Aranburu" comes
    // out as "Zubiri".
    CampoDe(g->colCampos()->Item(QStringLiteral("NOMBRE")))->lngLongitud = 6;
    // One row is selected, yet the count and the NIFs below are those of all three: the selection
    // does not limit the printed list.
    Elegir({0});
    v->cmdImprimirLista_Click();
    QProcess p;
    // The layout option keeps the columns apart as on the page, and "-" sends the text to standard
    // output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("Lista de declaraciones del modelo 130")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Número de declaraciones: 3")));
    for (const char* nif : {"11111111H", "22222222J", "33333333P"}) EXPECT_TRUE(texto.contains(QString::fromLatin1(nif)));
    const QString cabecera = QStringLiteral("     ") + v->strLineaTitulos() + QStringLiteral("     ");
    // The two checks together fix the length of the rule: a run of hyphens as long as the heading
    // is found, and one longer by a single hyphen is not.
    EXPECT_TRUE(texto.contains(QString(cabecera.size(), QLatin1Char('-'))));
    EXPECT_FALSE(texto.contains(QString(cabecera.size() + 1, QLatin1Char('-'))));
    // A value longer than its field is cut to its width.
    EXPECT_TRUE(texto.contains(QStringLiteral("Zubiri")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Aranburu")));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString datos = QString::fromUtf8(info.readAllStandardOutput());
    // The two numbers are width and height, so a landscape A4 page reads about 842 x 595.
    const QRegularExpression tamano(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"));
    const auto m = tamano.match(datos);
    ASSERT_TRUE(m.hasMatch()) << datos.toStdString();
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());  // landscape
}

TEST_F(Seleccion, PrintingTheListWithoutAPrinterSaysWhyInTheScreensLanguage) {
    struct Caso {
        const char* idioma;
        bool elegir;
        const char* texto;
    };
    // With and without the printer dialog the message has to be the same; the third case takes the
    // language from the manager.
    for (const Caso c : {Caso{"C", false, "No hay ninguna impresora instalada."},
                         Caso{"C", true, "No hay ninguna impresora instalada."},
                         Caso{"E", true, "Ez dago inprimagailurik instalatuta."}}) {
        SCOPED_TRACE(std::string(c.idioma) + (c.elegir ? " with the printer dialog" : " straight"));
        g = std::make_unique<clsGesPresentacion>();
        g->strIdioma(QString::fromLatin1(c.idioma));
        g->booPosibilidadElegirImpresora(c.elegir);
        Cargar();
        // Put in place after the screen is loaded, and gone at the end of each pass.
        print::printers::ScopedStandIns ninguna({}, QString());
        // Forgets the messages of the pass before, so that the count of 1 and the first message
        // belong to this one.
        h.clear();
        h.answerMessage(ui::Answer::OK, QString::fromUtf8(c.texto));
        v->cmdImprimirLista_Click();
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages().at(0).text, QString::fromUtf8(c.texto));
        EXPECT_EQ(h.messages().at(0).title, v->windowTitle());
        EXPECT_TRUE(h.dialogs().empty());  // no printer dialog first
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

TEST_F(Seleccion, TheScreenInBasque) {
    g->strIdioma(QStringLiteral("E"));
    Cargar();
    EXPECT_EQ(Ctl<QPushButton>(*v, "cmd", 4)->text(), QStringLiteral("&Irten"));
    EXPECT_EQ(Ctl<QLabel>(*v, "lblCombo", 1)->text(), QStringLiteral("Aldia"));
    EXPECT_EQ(Lista()->headerItem()->text(1), QStringLiteral("Aldia"));
    // The narrow top buttons' long captions go on two lines that fit.
    for (const char* nombre : {"cmdSelAll", "cmdImprimirLista"}) {
        auto* boton = Ctl<QPushButton>(*v, nombre);
        for (const QString& linea : boton->text().split(QLatin1Char('\n')))
            EXPECT_LE(boton->fontMetrics().horizontalAdvance(linea), boton->width() - 6) << nombre;
    }
    // The bold labels beside the bottom buttons wrap at blanks: each word fits on its line.
    for (int i = 1; i <= 3; ++i) {
        auto* etiqueta = Ctl<QLabel>(*v, "lbl", i);
        // The longest word decides, since a label that wraps at blanks cannot break inside one.
        for (const QString& palabra : etiqueta->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            EXPECT_LE(etiqueta->fontMetrics().horizontalAdvance(palabra), etiqueta->width()) << palabra.toStdString();
    }
    testsupport::grabWindow(*v, QStringLiteral("F_SELECCION_euskera"));
}

// The two progress windows of a run as the manager shows them, in each
// language: their captions come from the manager's messages, and a long
// declarant's name fits its line.
TEST_F(Seleccion, TheProgressWindowsInBothLanguages) {
    // Gathers four captions for each language: title and cancel button of the progress window,
    // then the same two of F_AVANCE.
    QStringList titulos;
    for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        SCOPED_TRACE(idioma.toStdString());
        // The screen goes first, because it points to the manager that the next line replaces.
        v.reset();
        g = std::make_unique<clsGesPresentacion>();
        g->strIdioma(idioma);
        Cargar();
        // Step and total are set before the window is shown and moved on.
        g->frmProgreso()->lngIncremento(1);
        g->frmProgreso()->lngTotal(3);
        g->MostrarFormularioProgreso();
        g->frmProgreso()->Avanzar(QStringLiteral("GARCIA PEREZ JUAN ANTONIO DE LAS MERCEDES"));
        testsupport::grabWindow(*g->frmProgreso(), QStringLiteral("frmProgreso_%1").arg(idioma));
        // Comparing the joined texts with an empty one, instead of counting them, makes a failure
        // print the captions that do not fit.
        EXPECT_EQ(testsupport::textsThatDoNotFit(*g->frmProgreso()).join('\n'), "");
        titulos << g->frmProgreso()->windowTitle()
                << g->frmProgreso()->findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->text();
        // Unloaded before the second window is shown and before the next pass replaces the manager
        // that supplies it.
        g->frmProgreso()->Descargar();

        g->frmAvance()->lngMinimo(0);
        g->frmAvance()->lngMaximo(4);
        g->frmAvance()->booHabilitarCancelar(true);
        g->MostrarFormularioAvance();
        g->frmAvance()->Incrementar(1, QStringLiteral("12345678Z"));
        testsupport::grabWindow(*g->frmAvance(), QStringLiteral("F_AVANCE_%1").arg(idioma));
        EXPECT_EQ(testsupport::textsThatDoNotFit(*g->frmAvance()).join('\n'), "");
        titulos << g->frmAvance()->findChild<QLabel*>(QStringLiteral("lblTitulo"))->text()
                << g->frmAvance()->findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->text();
        g->frmAvance()->Descargar(false);
    }
    // Every caption is there and is the language's own.
    for (qsizetype i = 0; i < 4; ++i) {
        EXPECT_FALSE(titulos.at(i).isEmpty()) << i;
        // Entries i and i + 4 are the same caption in the two languages, so equal texts would mean
        // a missing translation.
        EXPECT_NE(titulos.at(i), titulos.at(i + 4)) << i;
    }
}

TEST_F(Seleccion, EveryBoxShowsItsEntriesWholeInBasqueWithALargerFont) {
    // "(Guztiak)" is longer than "(Todos)", and a desktop may use a larger font
    // than the widths of the boxes were set for.
    const QFont antes = QApplication::font();
    QFont mayor = antes;
    mayor.setPointSizeF(antes.pointSizeF() * 1.5);
    // The font has to be in force before Cargar, as the boxes are measured while the screen is
    // built. It belongs to the whole application, so it is put back at the end for the tests that
    // follow.
    QApplication::setFont(mayor);
    g->strIdioma(QStringLiteral("E"));
    Cargar();
    // The filter boxes hold their entries (the screen's other texts are not made for this font).
    EXPECT_EQ(testsupport::textsThatDoNotFit(*v).filter(QStringLiteral("QComboBox cboSeleccion")).join('\n'), "");
    for (int i = 0; i < 3; ++i) {
        auto* caja = Ctl<QComboBox>(*v, "cboSeleccion", i);
        // The next box and its label stand after the widened one.
        if (i > 0) {
            // In Qt right() is the last pixel inside the box, so a greater x means that the two do
            // not overlap.
            EXPECT_GT(caja->x(), Ctl<QComboBox>(*v, "cboSeleccion", i - 1)->geometry().right()) << i;
        }
        EXPECT_EQ(Ctl<QLabel>(*v, "lblCombo", i)->width(), caja->width()) << i;
    }
    QApplication::setFont(antes);
}

TEST_F(Seleccion, TheBottomButtonsTabInTheOrderTheyStand) {
    Cargar();
    QList<QWidget*> botones;
    for (int i = 0; i < 5; ++i) botones << Ctl<QPushButton>(*v, "cmd", i);
    // Sorted by where they stand, not by index: the list has cmd3 to the left of cmd1, for
    // instance.
    std::sort(botones.begin(), botones.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    EXPECT_EQ(testsupport::inTabOrder(botones), botones);
}

// Tab reads the screen: the filter boxes (those made for the query after the
// first included), the two buttons at the top right, the list, then the
// bottom buttons from left to right.
TEST_F(Seleccion, TabGoesInReadingOrder) {
    Cargar();
    v->show();
    // The window is made active first, as keyboard focus belongs to the active window.
    QApplication::setActiveWindow(v.get());
    // The walk starts at the first filter box and names each stop by object name and index, so
    // "cmd3" is the button with index 3.
    EXPECT_EQ(testsupport::tabStops(Ctl<QComboBox>(*v, "cboSeleccion", 0)),
              QStringList({"cboSeleccion0", "cboSeleccion1", "cboSeleccion2", "cmdSelAll", "cmdImprimirLista",
                           "lstPresentacion", "cmd0", "cmd3", "cmd1", "cmd2", "cmd4"}));
}

TEST_F(Seleccion, WithNoVisibleFieldTheHeaderIsTenBlanks) {
    Cargar();
    // With no field visible the titles give no text, and the five blanks on either side make the
    // ten.
    for (const QVariant& c : *g->colCampos()) CampoDe(c)->booVisible = false;
    EXPECT_EQ(QStringLiteral("     ") + v->strLineaTitulos() + QStringLiteral("     "), QString(10, QLatin1Char(' ')));
}

// Declarants' full names, as long as the register holds them: every column
// shows its heading and its texts whole, and the columns fill the grid, with
// no band left empty at its right, in both languages.
TEST_F(Seleccion, TheColumnsShowTheirTextsWholeAndFillTheGrid) {
    // Unlike kFilas these rows carry the Basque period texts too, so the second pass measures real
    // contents in that column.
    static const char* const largas =
        "INSERT INTO LST03 (NIF, NOMBRE, EJERCICIO, PER_COD, PERIODO, DES_PERIODO_CAS, DES_PERIODO_EUS, GP10_TOTAL,"
        " DESTINO, DES_DESTINO_CAS, CONTADOR) VALUES"
        " ('11111111H', 'ETXEBERRIA ARANBURU GOIKOETXEA MIREN JOSUNE', 2014, '1T', '1T', 'Primer trimestre',"
        " 'Lehen hiruhilekoa', 1234567.5, 'P', 'Presentada', 1),"
        " ('22222222J', 'ZUBIRI ARANA IÑAKI', 2014, '2T', '2T', 'Segundo trimestre', 'Bigarren hiruhilekoa', 0,"
        " NULL, NULL, 2);";
    for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        SCOPED_TRACE(idioma.toStdString());
        v.reset();
        // The settings file goes as well, so that nothing stored during the first language can
        // shape the columns of the second.
        QFile::remove(dir.filePath(QStringLiteral("GQ130_2014.ini")));
        g = std::make_unique<clsGesPresentacion>();
        g->strIdioma(idioma);
        Cargar(QString(), largas);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get(), 20000));
        QTreeWidget* lista = Lista();
        // A cell's text between the margins the list draws it with.
        const int margenes = 2 * (lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista) + 1);
        int total = 0;
        for (int i = 0; i < lista->columnCount(); ++i) {
            // Hidden columns take no room in the grid, so they are neither measured nor added to
            // the total.
            if (lista->isColumnHidden(i)) continue;
            for (int f = 0; f < lista->topLevelItemCount(); ++f) {
                const QString texto = lista->topLevelItem(f)->text(i);
                EXPECT_GE(lista->columnWidth(i), lista->fontMetrics().horizontalAdvance(texto) + margenes)
                    << texto.toStdString();
            }
            total += lista->columnWidth(i);
        }
        // A greater total is accepted, since long names may need more than the grid's width; a
        // smaller one would leave a band empty at the right.
        EXPECT_GE(total, lista->viewport()->width());
        EXPECT_EQ(testsupport::textsThatDoNotFit(*v).filter(QStringLiteral("QHeaderView")).join('\n'), "");
        testsupport::grabWindow(*v, QStringLiteral("F_SELECCION_columnas_%1").arg(idioma));
    }
}

}  // namespace

// The presentation of one declaration from its window: the print options, the
// parameters and data files handed to the print module, the log check, the
// stamp, the bank-data notice of a filing and the copies of the run.
#include "common/ctlTextBox.h"
#include "libs/filing/dialogs/F_IMPRESORA.h"
#include "libs/filing/manager/F_AVISOFORMAPAGO.h"
#include "main/declarations/ClsPresentacion.h"
#include "main/declarations/F_DECLARACION130.h"
#include "main/declarations/F_DECLARACION_LISTA.h"
#include "main/declarations/F_DECLARANTE.h"
#include "main/declarations/F_PERIODO.h"
#include "main/declarations/clsDeclaracion.h"
#include "main/declarations/clsDeclarante.h"
#include "main/declarations/tests/presentacionfixture.h"
#include "platform/win/profile.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

// The dialog shown, as the one the script expects there.
template <typename T>
T* Dialogo(QDialog& d) {
    // dynamic_cast gives null for a dialog of any other class. ADD_FAILURE records the failure
    // without leaving the test, so a handler can test the pointer and return instead of working on
    // the wrong window.
    auto* v = dynamic_cast<T*>(&d);
    if (!v) ADD_FAILURE() << "another dialog came: " << d.objectName().toStdString();
    return v;
}

// Looks for a control by object name at any depth under the widget. A negative index takes the
// first match; otherwise the "Index" property must be equal. A control without that property reads
// as 0, so asking for index 0 also finds it. The handlers below use the result at once, so the
// name and index must exist in the dialog.
template <typename T>
T* Ctl(QWidget& v, const char* nombre, int indice = -1) {
    for (T* c : v.findChildren<T*>(QString::fromLatin1(nombre)))
        if (indice < 0 || c->property("Index").toInt() == indice) return c;
    ADD_FAILURE() << "no control " << nombre << "(" << indice << ")";
    return nullptr;
}

// Adds to the base fixture what these tests share: handlers for the dialogs, a window already
// filled in, and readers for the stamp and the copies. The window's button click returns nothing,
// so the outcome of each presentation is gathered in resultados.
class Presentacion : public PresentacionFixture {
protected:
    // The print-options dialog: the place typed and the PDF chosen, or cancelled.
    static std::function<int(QDialog&)> opciones(bool aceptar = true) {
        // aceptar is captured by value because the handler is queued and runs later, when
        // opciones() has long returned.
        return [aceptar](QDialog& d) {
            auto* pv = Dialogo<F_IMPRESORA>(d);
            if (!pv) return int(QDialog::Rejected);
            auto& v = *pv;
            v.show();
            // reject() closes the dialog and sets its result, so what is returned below is what
            // the dialog itself ended with and not a value made up by the test.
            if (!aceptar) {
                v.reject();
                return d.result();
            }
            // The place and the PDF option are filled in only when the dialog says it is for
            // printing; otherwise the accept button alone is pressed. The BILBAO typed here is
            // what the print test reads back as LOCALIDAD in the R04 record.
            if (v.booImpresion()) {
                Ctl<QLineEdit>(v, "Txt", 0)->setText("BILBAO");
                Ctl<QRadioButton>(v, "optOpcionImp", 1)->click();
            }
            Ctl<QPushButton>(v, "cmd", 0)->click();
            return d.result();
        };
    }
    // setText() alone does not leave the box, so a focus-out event is sent straight to the inner
    // line edit. The real focus does not have to move, and the box still goes through the same
    // handling as when the user tabs away.
    static void teclear(F_DECLARACION130& v, int i, const QString& texto) {
        v.txt(i)->txt()->setText(texto);
        QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(v.txt(i)->txt(), &fuera);
    }
    // The worked declaration of fiscal year 2015, typed box by box.
    static void ejemplo(F_DECLARACION130& v) {
        // The boxes left out of the list are worked out by the window. For example, box 3 is 5 %
        // of 10003,50, that is 500,18 after rounding, and box 5 takes away the 120 of box 4,
        // giving 380,18. The print test finds both again in the data file.
        const std::pair<int, const char*> cajas[] = {{1, "10003,50"}, {2, "5"},       {4, "120"}, {18, "18000"},
                                                     {19, "2"},       {21, "410"},    {6, "3333,33"}, {7, "20"},
                                                     {28, "4002"},    {29, "0,25"}};
        for (const auto& [i, t] : cajas) teclear(v, i, QString::fromLatin1(t));
    }
    // A new 2T declaration of 12345678Z in its window, presented as the program does.
    std::unique_ptr<F_DECLARACION130> ventana() {
        // The year, the period and both collections have to be in place before Cargar(), which
        // opens the window on them. The checks in here are EXPECT and not ASSERT because the
        // function returns a value, and a failed ASSERT can only leave a void function.
        auto v = std::make_unique<F_DECLARACION130>(*principal, &pantallas);
        auto declarante = vb::Collection::create();
        EXPECT_TRUE(clsDeclarante(*principal).booBAS_MEM(declarante, "12345678Z"));
        auto declaracion = vb::Collection::create();
        clsDeclaracion(*principal).booNueva(declaracion);
        principal->objGestorObjetos->AsignarValor("DEC130", "EJERCICIO", qint32(2015), declaracion);
        principal->objGestorObjetos->AsignarValor("DEC130", "PERIODO", QStringLiteral("2T"), declaracion);
        v->booAlta = true;
        v->Datos->Add(declarante, "DECLARANTE");
        v->Datos->Add(declaracion, "DEC130");
        // The hook stands between the window and the class under test. It captures the fixture, so
        // the window must be destroyed before the fixture is; the tests keep it in a local
        // variable for that.
        v->Presentar = [this](const vb::CollectionPtr& datos, const QString& tipo) {
            resultados << ClsPresentacion::booPresentarDeclaracion(*principal, datos, tipo, "C");
        };
        v->Cargar();
        v->show();
        ejemplo(*v);
        return v;
    }
    // Joins the four stamp columns into one text. Each goes through IFNULL because in SQLite a
    // single NULL would turn the whole concatenation into NULL. A declaration not yet stamped
    // therefore reads "- - - -", and a printed one starts with "P S" followed by the date and the
    // time.
    QString sello() {
        return texto("SELECT IFNULL(DESTINO, '-') || ' ' || IFNULL(DOMICILIACION, '-') || ' ' || IFNULL(FECHA, '-') "
                     "|| ' ' || IFNULL(HORA, '-') FROM [DECLARACION 130]");
    }
    // The order of the names matters to the callers, which go by position: 0 is the data file, 1
    // the log, 2 the parameters and 3 the marks.
    QStringList copias() {
        QStringList r;
        for (const char* c : {"VOVDAT.TXT", "VOVERR.TXT", "VOVPAR.TXT", "VOVMAR.TXT"})
            r << leer(ejecucion(QString::fromLatin1(c)));
        return r;
    }

    // One entry for each call of the Presentar hook. Comparing it with a list of one value
    // therefore checks two things: that the window presented exactly once, and how that ended.
    QList<bool> resultados;
};

// The whole road through the real windows: a new declarant, the declaration
// list's new declaration, its period, the form typed in and printed to a PDF.
TEST_F(Presentacion, ThePrintRunThroughTheWindowsHandsTheModuleItsFilesAndStampsTheDeclaration) {
    logCompleto();
    // Taken before anything runs, so that the comparison at the end of the test shows any work
    // file left behind.
    const QStringList antes = trabajo();
    // With both tables emptied, the declarant read further down can only be the one typed into the
    // window, so the test also covers its saving.
    otro->Execute("DELETE FROM DECLARANTES");
    otro->Execute("DELETE FROM PERSONAS");
    {
        F_DECLARANTE alta(*principal, &pantallas);
        alta.Cargar();
        alta.show();
        auto teclearAlta = [&](int i, const QString& t) {
            QLineEdit* e = alta.txt(i)->txt();
            // The old text is selected first so that insert() replaces it. Unlike a plain
            // setText(), insert() puts the result through the line edit's validation.
            e->selectAll();
            e->insert(t);
            QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(e, &fuera);
        };
        teclearAlta(0, "12345678Z");
        teclearAlta(1, "GARCIA PEREZ JUAN");
        // Box i takes element i - 2, so box 7 gets "5766", box 6 "0257" and so on down to box 2,
        // which gets "76". The account is thus typed from its last group to its first.
        for (int i = 7; i >= 2; --i) teclearAlta(i, QStringList{"76", "2077", "0024", "0031", "0257", "5766"}.at(i - 2));
        alta.cmd(0)->click();
        ASSERT_TRUE(alta.booAceptar);
    }
    auto declarante = vb::Collection::create();
    ASSERT_TRUE(clsDeclarante(*principal).booBAS_MEM(declarante, "12345678Z"));
    F_DECLARACION_LISTA::Servicios s;
    s.presentar = [this](const vb::CollectionPtr& datos, const QString& tipo) {
        resultados << ClsPresentacion::booPresentarDeclaracion(*principal, datos, tipo, "C");
    };
    F_DECLARACION_LISTA lista(*principal, &pantallas, s);
    lista.Datos->Add(declarante, "DECLARANTE");
    // The list window is given a declaration entry whose year and counter are both zero. It is
    // there under its key before Cargar(), just as the declarant is.
    auto vacia = vb::Collection::create();
    vacia->Add(qint32(0), "EJERCICIO");
    vacia->Add(qint32(0), "CONTADOR");
    lista.Datos->Add(vacia, "DEC130");
    lista.Cargar();
    lista.show();
    // All the answers are queued before the click that starts the chain, and they are used up in
    // the order the dialogs open: period, declaration, print options. The casts in the first two
    // rely on that order, so a new dialog in between would need its own answer here.
    avisos.answerDialog([](QDialog& d) {
        auto& p = static_cast<F_PERIODO&>(d);
        p.CboPeriodo()->setCurrentIndex(1);  // the second quarter
        p.Cmd(0)->click();
        return d.result();
    });
    avisos.answerDialog([](QDialog& d) {
        auto& v = static_cast<F_DECLARACION130&>(d);
        ejemplo(v);
        // Printing leaves the declaration window open, so a second button has to close it. The
        // print options open during this first click, which means the third queued answer is used
        // while this handler is still running.
        v.cmd(2)->click();
        v.cmd(1)->click();
        return d.result();
    });
    avisos.answerDialog(opciones());
    // The nested dialogs all run inside this click. When it returns, the module has been started
    // and its files can be read.
    lista.cmd(0)->click();
    ASSERT_EQ(resultados, QList<bool>{true});
    EXPECT_TRUE(avisos.messages().empty());

    // One start, the parameters file its only argument.
    const QList<QStringList> inicios = arranques();
    // ASSERT is needed here and on the next line, because the code that follows indexes into both
    // lists.
    ASSERT_EQ(inicios.size(), 1);
    ASSERT_EQ(inicios.at(0).size(), 1);
    EXPECT_TRUE(QFileInfo(inicios.at(0).at(0)).fileName().startsWith("VOV"));

    // The parameters: the keys in order, the sections "Parametros" then "VOV".
    const QString parametros = modimp("parametros.txt");
    EXPECT_EQ(win::profile::sectionNames(parametros), QStringList({"Parametros", "VOV"}));
    EXPECT_EQ(win::profile::keyNames(parametros, "Parametros"),
              QStringList({"FICHERODATOS", "FICHEROERRORES", "FICHEROINTERNET", "COPIASINTERESADO",
                           "COPIASADMINISTRACION", "IMPRESORA", "VOV", "IDIOMA", "PREVISUALIZAR", "FicheroPDF",
                           "AbrirPDF", "TIPO_ORIGEN"}));
    auto param = [&](const char* clave) {
        return win::profile::readString(parametros, "Parametros", QString::fromLatin1(clave), "<none>");
    };
    EXPECT_EQ(param("FICHEROINTERNET"), "");
    EXPECT_EQ(param("TIPO_ORIGEN"), "I");
    EXPECT_EQ(param("VOV"), "S");
    EXPECT_EQ(param("IDIOMA"), "C");
    EXPECT_TRUE(param("FicheroPDF").startsWith(usuario("Inprimaketak/"))) << param("FicheroPDF").toStdString();
    EXPECT_FALSE(win::profile::readString(parametros, "VOV", "FicheroMarcasImportacion").isEmpty());
    // The print module's working files go to the run's own folder, held by its
    // lock while the module runs; the run's end takes both away.
    const QString modulo = win::profile::readString(parametros, "VOV", "CarpetaTrabajo");
    // The path is taken apart from its end: the value is <user folder>/Ejecuciones/<run>/ModImp,
    // so the first absolutePath() gives the run's own folder and the one taken from propia gives
    // Ejecuciones.
    const QFileInfo propia(QFileInfo(modulo).absolutePath());
    EXPECT_EQ(QFileInfo(modulo).fileName(), "ModImp");
    EXPECT_EQ(propia.absolutePath(), usuario("Ejecuciones"));
    EXPECT_TRUE(ejecucionesDurante().contains(propia.fileName())) << ejecucionesDurante().join(' ').toStdString();
    EXPECT_TRUE(ejecucionesDurante().contains(propia.fileName() + ".bloqueo"));
    EXPECT_FALSE(propia.exists());

    // The data file, read back through the file processor.
    const QStringList datos = registros(modimp("datos.txt"));
    // Four leading records and at least one box. Without this guard the positions 0 to 3 used
    // below could lie outside the list.
    ASSERT_GE(datos.size(), 5);
    QStringList tipos;
    for (const QString& r : datos) tipos << campo(r, "TIPO_REG");
    EXPECT_EQ(tipos.mid(0, 4), QStringList({"R01", "RA3", "R04", "R05"}));
    EXPECT_EQ(campo(datos.at(0), "NIF"), "12345678Z");
    EXPECT_EQ(campo(datos.at(0), "PERIODO"), "2T");
    QStringList iban;
    for (const char* g : {"CODIBAN1", "CODIBAN2", "CODIBAN3", "CODIBAN4", "CODIBAN5", "CODIBAN6"})
        iban << campo(datos.at(1), g);
    EXPECT_EQ(iban.join('-'), "76-2077-0024-0031-0257-5766");
    EXPECT_EQ(campo(datos.at(2), "LOCALIDAD"), "BILBAO");
    // The groups read above carry no country code, the first being just "76". The footer is where
    // "ES" is put in front of them, after the message text and two spaces.
    EXPECT_EQ(campo(datos.at(3), "PIE_PAG"), mensaje("IMP", 1) + "  ES76-2077-0024-0031-0257-5766");
    QStringList cajas;
    // Each record becomes a short text of type and box number, with leading zeros dropped by the
    // conversion. Amounts add their sign and their value in cents, so 10003,50 in box 1 reads
    // "P00IM:1+1000350" and -50,00 reads "P00IM:8-5000". For the other types only the presence and
    // the place are compared. The last one, "P00IM:28+100686", is the total: 380,18 - 50,00 +
    // 666,67 + 10,01 = 1006,86.
    for (const QString& r : datos.mid(4)) {
        const QString tipo = campo(r, "TIPO_REG");
        QString caja = tipo + ":" + QString::number(campo(r, "PARTIDA").toInt());
        if (tipo == "P00IM") caja += campo(r, "SIGNO") + QString::number(campo(r, "IMPORTE").toLongLong());
        cajas << caja;
    }
    // Boxes in the declaration's property order.
    EXPECT_EQ(cajas, QStringList({"P00FE:13",      "P00IM:1+1000350", "P00P2:21",      "P00IM:2+50018",
                                  "P00IM:3+12000", "P00IM:4+38018",   "P00IM:5+1800000", "P00P2:23",
                                  "P00IM:6+36000", "P00IM:7+41000",   "P00IM:8-5000",    "P00IM:9+333333",
                                  "P00P2:22",      "P00IM:10+66667",  "P00IM:12+66667",  "P00P2:24",
                                  "P00IM:19+400200", "P00P2:25",      "P00IM:20+1001",   "P00IM:28+100686"}));

    // The stamp, the copies of the run and no work file left.
    EXPECT_TRUE(QRegularExpression("^P S \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$").match(sello()).hasMatch())
        << sello().toStdString();
    // The copies have to match what the module was given and what it left, file by file, since
    // after the run's own folder is gone they are what remains of it in Ejecuciones.
    const QStringList c = copias();
    EXPECT_EQ(c.at(0), leer(modimp("datos.txt")));
    EXPECT_EQ(c.at(1), leer(modimp("log.txt")));
    EXPECT_EQ(c.at(2), leer(modimp("parametros.txt")));
    EXPECT_EQ(c.at(3), leer(modimp("marcas.txt")));
    EXPECT_EQ(ejecuciones(), soloCopias());
    EXPECT_EQ(trabajo(), antes);
}

// In all three cases the module is started, yet the presentation returns false and the declaration
// stays without a stamp. What differs is how the user hears of it: a log with entries opens the
// viewer, an empty one brings a message box.
TEST_F(Presentacion, ALogWithAGraveErrorIsShownAndALogLeftEmptyIsToldNeitherStamps) {
    // visor tells whether the log viewer or the message box is expected. dicho is the text looked
    // for in the viewer and in the copied log; for the empty case it is a text that must not be
    // there.
    struct Caso {
        const char* nombre;
        QStringList log;
        bool visor;
        const char* dicho;
    };
    const Caso casos[] = {
        {"grave", {lineaLog("MEN", "Inicio"), lineaLog("GRV", "Falta la casilla 28"), lineaLog("MEN", "Fin")}, true,
         "Falta la casilla 28"},
        // A run that ended with failure though no entry of its own is grave (cancelled, stopped).
        {"ended 102",
         {lineaLog("MEN", "Inicio del proceso", "094", 0), lineaLog("MEN", "Proceso cancelado por el usuario", "111", 1),
          lineaLog("MEN", "Fin del proceso con errores", "102", 0)},
         true, "Fin del proceso con errores"},
        {"empty", {}, false, "Falta la casilla 28"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The window saves a new declaration in each case. With the table emptied first, the stamp
        // read at the end belongs to the declaration of this case.
        otro->Execute("DELETE FROM [DECLARACION 130]");
        // log() is not called for the empty case, so the log of the case before has to be removed
        // here or it would be read again.
        QFile::remove(modimp("log.txt"));
        if (!caso.log.isEmpty()) log(caso.log);
        avisos.clear();
        resultados.clear();
        // The starts add up over the cases, so the check below is made against the count before
        // the click and not against a fixed number.
        const qsizetype arrancados = arranques().size();
        auto v = ventana();
        avisos.answerDialog(opciones());
        QString mostrado;
        if (caso.visor) {
            // The handler writes into mostrado by reference. That holds because it runs during the
            // click a few lines down, within the same turn of the loop.
            avisos.answerDialog([&](QDialog& d) {
                mostrado = Ctl<QPlainTextEdit>(d, "txtMensajes")->toPlainText();
                return int(QDialog::Rejected);
            });
        } else {
            avisos.answerMessage(ui::Answer::OK, mensaje("IMP", 2));
        }
        v->cmd(2)->click();
        EXPECT_EQ(resultados, QList<bool>{false});
        if (caso.visor) {
            EXPECT_TRUE(mostrado.contains(caso.dicho));
        }
        EXPECT_EQ(sello(), "- - - -");
        EXPECT_EQ(arranques().size(), arrancados + 1);
        // The failed run's copies, in place of the last run's, and nothing else.
        EXPECT_EQ(ejecuciones(), soloCopias());
        // One check for both outcomes: the copy of the log contains the text when the viewer was
        // expected, and does not when the log was empty. In the second case it would also catch a
        // text left over from an earlier run.
        EXPECT_EQ(leer(ejecucion("VOVERR.TXT")).contains(caso.dicho), caso.visor);
    }
}

// An output folder that cannot be made is said as the print options dialog
// says a PDF folder it cannot make; nothing is started or stamped.
TEST_F(Presentacion, AnOutputFolderThatCannotBeMadeIsToldAndStopsTheRun) {
    logCompleto();
    struct Caso {
        const char* tipo;
        const char* carpeta;
        int boton;
    };
    // The print run first: the filing run makes the PDF folder before it asks.
    for (const Caso& c : {Caso{"P", "Inprimaketak", 2}, Caso{"I", "Aurkezbide", 3}}) {
        SCOPED_TRACE(c.tipo);
        // A plain file with the folder's name takes its place, so creating the folder fails
        // without touching any permissions.
        testsupport::writeFile(usuario(QString::fromLatin1(c.carpeta)), "un fichero en su lugar");
        avisos.clear();
        resultados.clear();
        auto v = ventana();
        // The options are accepted in both cases; the refusal comes afterwards, as a single
        // message box.
        avisos.answerDialog(opciones());
        avisos.answerMessage(ui::Answer::OK, "No se encuentra la carpeta donde de generan los ficheros con los impresos");
        v->cmd(c.boton)->click();
        EXPECT_EQ(resultados, QList<bool>{false});
        EXPECT_EQ(avisos.messages().size(), 1u);
        EXPECT_TRUE(arranques().isEmpty());
        EXPECT_EQ(sello(), "- - - -");
        EXPECT_EQ(ejecuciones(), soloCopias());
        // The obstacle has to go before the next turn. The filing run also needs the PDF folder,
        // so a file left under that name would stop it there and not at its own folder.
        QFile::remove(usuario(QString::fromLatin1(c.carpeta)));
    }
}

// Cancelling is the user's choice, so it ends without a message, though the result is false as for
// a failed run.
TEST_F(Presentacion, ACancelledPrintDialogStartsNothingAndLeavesFourEmptyCopies) {
    logCompleto();
    auto v = ventana();
    avisos.answerDialog(opciones(false));
    v->cmd(2)->click();
    EXPECT_EQ(resultados, QList<bool>{false});
    EXPECT_TRUE(arranques().isEmpty());
    // A cancelled run still leaves its copies, but with nothing in them. The listing compared on
    // the next line has to be the same as after a run that reached the module.
    EXPECT_EQ(copias(), QStringList({"", "", "", ""}));
    EXPECT_EQ(ejecuciones(), soloCopias());
    EXPECT_EQ(sello(), "- - - -");
    EXPECT_TRUE(avisos.messages().empty());
}

// A filing goes through three dialogs in this order: the options, the notice with the account, and
// the offer of the service. The answers are queued in that same order.
TEST_F(Presentacion, AFilingStoresTheAccountOfTheNoticeFilesItAndOffersTheService) {
    logCompleto();
    auto v = ventana();
    avisos.answerDialog(opciones());
    QString cuenta;
    avisos.answerDialog([&](QDialog& d) {
        auto* pa = Dialogo<F_AVISOFORMAPAGO>(d);
        if (!pa) return int(QDialog::Rejected);
        auto& aviso = *pa;
        // The account is read before the button is pressed, while the notice is still open, so it
        // is the one put before the user.
        cuenta = aviso.strCodigoIBAN;
        aviso.Cmd_Click(0);
        return d.result();
    });
    // Turning the offer down does not undo the filing: the result checked below is still true and
    // the data are stored.
    avisos.answerDialog([](QDialog&) { return int(QDialog::Rejected); });  // the e-filing prompt
    v->cmd(3)->click();
    ASSERT_EQ(resultados, QList<bool>{true});
    EXPECT_EQ(cuenta, "ES7620770024003102575766");
    EXPECT_EQ(avisos.dialogs().size(), 3u);
    // ENTIDAD holds the four digits after "ES76" in the account, here 2077. DESTINO is "I" for a
    // filing, where the print run stores "P".
    EXPECT_EQ(texto("SELECT CODIBAN || '/' || ENTIDAD || '/' || DESTINO || '/' || DOMICILIACION FROM [DECLARACION 130]"),
              "ES7620770024003102575766/2077/I/S");
    const QString parametros = modimp("parametros.txt");
    auto param = [&](const char* clave) {
        return win::profile::readString(parametros, "Parametros", QString::fromLatin1(clave), "<none>");
    };
    // The file name can be traced to the declaration: the year 2015, the period 2T written as T02,
    // an "i", the NIF without its letter, and the form number as the extension.
    EXPECT_EQ(param("FICHEROINTERNET"), usuario("Aurkezbide/2015T02i12345678.130"));
    EXPECT_TRUE(QFileInfo(usuario("Aurkezbide")).isDir());  // nothing had made it before
    EXPECT_EQ(param("COPIASINTERESADO"), "0");
    EXPECT_EQ(param("COPIASADMINISTRACION"), "0");
    const QStringList datos = registros(modimp("datos.txt"));
    ASSERT_GE(datos.size(), 2);
    EXPECT_EQ(campo(datos.at(1), "TIPO_REG"), "RA3");
    EXPECT_EQ(campo(datos.at(1), "CODIBAN6"), "5766");
}

TEST_F(Presentacion, AFilingOfAHundredMillionWithoutAnAccountIsRefusedBeforeTheModule) {
    // Every part of the account is blanked, so the declarant read below brings none to the notice.
    otro->Execute("UPDATE DECLARANTES SET ENTIDAD = '', SUCURSAL = '', DC = '', CUENTA = '', CODIBAN = ''");
    // 5 % of 2000000000 is exactly 100000000, and no other section has an income, so the total
    // stands right on the limit and not above it.
    otro->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR, GP1_RENDIMIENTO, GP1_PORCENTAJE, "
                  "GP5_PORCENTAJE, GP2_PORCENTAJE, GP7_PORCENTAJE, GP8_PORCENTAJE) "
                  "VALUES ('12345678Z', 2015, '2T', 7, 2000000000, 5, 2, 20, 0.5, 0.25)");
    auto datos = vb::Collection::create();
    auto declarante = vb::Collection::create();
    ASSERT_TRUE(clsDeclarante(*principal).booBAS_MEM(declarante, "12345678Z"));
    auto declaracion = vb::Collection::create();
    clsDeclaracion registro(*principal);
    ASSERT_TRUE(registro.booBAS_MEM(declaracion, declarante, 2015, "2T", 7));
    // The row inserted above holds only incomes and percentages. The amounts, and with them the
    // total that causes the refusal, exist only after this call.
    registro.Calcular(declaracion);
    datos->Add(declarante, "DECLARANTE");
    datos->Add(declaracion, "DEC130");
    avisos.answerDialog(opciones());
    avisos.answerDialog([](QDialog& d) {
        if (auto* aviso = Dialogo<F_AVISOFORMAPAGO>(d)) aviso->Cmd_Click(0);
        return d.result();
    });
    // The refusal comes after the notice has been accepted, so its answer is queued behind the two
    // dialogs.
    avisos.answerMessage(ui::Answer::OK, mensaje("VAL", 20));
    // Here the class is called directly, without a window, so its result is checked on the spot
    // and resultados plays no part.
    EXPECT_FALSE(ClsPresentacion::booPresentarDeclaracion(*principal, datos, "I", "C"));
    EXPECT_EQ(avisos.messages().back().title, "Korvanko Foru Aldundia");
    EXPECT_TRUE(arranques().isEmpty());
    EXPECT_EQ(sello(), "- - - -");
}

// The items' records take each value of its property, wherever the
// declaration's values stand: values in another order than the definition's
// give the same records.
TEST_F(Presentacion, ItemRecordsTakeTheirPropertysValueWhateverTheOrderOfTheValues) {
    otro->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR, GP1_RENDIMIENTO, GP1_PORCENTAJE, "
                  "GP5_RENDIMIENTO, GP5_PORCENTAJE, GP2_PORCENTAJE, GP7_PORCENTAJE, GP8_PORCENTAJE) "
                  "VALUES ('12345678Z', 2015, '2T', 7, 10003.5, 5, 18000, 2, 20, 0.5, 0.25)");
    logCompleto();
    auto declarante = vb::Collection::create();
    ASSERT_TRUE(clsDeclarante(*principal).booBAS_MEM(declarante, "12345678Z"));
    QList<QStringList> cajas;
    for (const bool invertida : {false, true}) {
        SCOPED_TRACE(invertida ? "values in reverse order" : "values in the definition's order");
        auto declaracion = vb::Collection::create();
        clsDeclaracion registro(*principal);
        ASSERT_TRUE(registro.booBAS_MEM(declaracion, declarante, 2015, "2T", 7));
        // The amounts are worked out before the order is turned round, so both turns of the loop
        // present the same values and differ in position alone.
        registro.Calcular(declaracion);
        if (invertida) {
            // The collection counts from 1, so the copy runs from Count() down to 1. Each value is
            // added again under its own key: reading by key gives the same as before, reading by
            // position does not.
            auto vuelta = vb::Collection::create();
            for (qsizetype i = declaracion->Count(); i >= 1; --i)
                vuelta->Add(declaracion->Item(i), declaracion->KeyAt(i));
            declaracion = vuelta;
        }
        auto datos = vb::Collection::create();
        datos->Add(declarante, "DECLARANTE");
        datos->Add(declaracion, "DEC130");
        avisos.answerDialog(opciones());
        ASSERT_TRUE(ClsPresentacion::booPresentarDeclaracion(*principal, datos, "P", "C"));
        // The records are read inside the loop because the next run writes datos.txt again. They
        // are kept whole, so every character of a box record takes part in the comparison.
        QStringList estas;
        for (const QString& r : registros(modimp("datos.txt")))
            if (campo(r, "TIPO_REG").startsWith("P00")) estas << r;
        cajas << estas;
    }
    // The fixed count keeps the comparison below from passing on two empty lists.
    EXPECT_EQ(cajas.at(0).size(), 13);
    EXPECT_EQ(cajas.at(1), cajas.at(0));
}

TEST_F(Presentacion, AStampTheDatabaseRefusesIsToldInOneBoxAndTheRunStands) {
    logCompleto();
    // The trigger fires on an UPDATE that sets FECHA, so inserting the declaration still works and
    // only the stamp is refused. ABORT undoes the whole statement that fired it, so no other
    // column set by that statement stays changed.
    otro->Execute("CREATE TRIGGER SELLO BEFORE UPDATE OF FECHA ON [DECLARACION 130] "
                  "BEGIN SELECT RAISE(ABORT, 'bloqueada'); END");
    auto v = ventana();
    avisos.answerDialog(opciones());
    avisos.answerMessage(ui::Answer::OK, mensaje("IMP", 3));
    v->cmd(2)->click();
    // The module has already done its work when the stamp fails, so the run counts as good and the
    // failure is only told.
    EXPECT_EQ(resultados, QList<bool>{true});
    ASSERT_EQ(avisos.messages().size(), 1u);
    // The box names the declaration by NIF, year and period, so the user knows which one was left
    // without a stamp.
    EXPECT_TRUE(avisos.messages().at(0).text.contains("12345678Z 2015 2T"));
    EXPECT_EQ(arranques().size(), 1);
    EXPECT_EQ(sello(), "- - - -");
}

TEST_F(Presentacion, ARecordThatCannotBeBuiltKeepsTheModuleFromStarting) {
    logCompleto();
    // The formats are loaded again with the R04 record left out. This has to come before the run,
    // which then fails when it reaches that record.
    ASSERT_TRUE(booCargarFormatosEntradaSin(*principal, carpeta.path(""), "R04"));
    auto v = ventana();
    avisos.answerDialog(opciones());
    avisos.setLenient();
    v->cmd(2)->click();
    EXPECT_EQ(resultados, QList<bool>{false});
    // More than one box may come up, so all are gathered with their titles and only the last is
    // checked. It has to carry the title of the file's creation and name the record that failed.
    QStringList cajas;
    for (const auto& m : avisos.messages()) cajas << m.title + ": " + m.text;
    ASSERT_FALSE(cajas.isEmpty());
    EXPECT_TRUE(cajas.last().startsWith("Crear Fichero: ")) << cajas.join(" | ").toStdString();
    EXPECT_TRUE(cajas.last().contains("R04")) << cajas.join(" | ").toStdString();
    EXPECT_TRUE(arranques().isEmpty());
    EXPECT_EQ(sello(), "- - - -");
}

TEST_F(Presentacion, TheRowAmountIsReadInScreenFormAndAsANumber) {
    // The expected values count ten-thousandths: 1234,50 is 12345000. Text is read in screen form,
    // with a dot for thousands and a comma for decimals, while a number is taken as it is. An
    // empty text and a null value both give 0, and the sign is kept, so "-12,00" gives -120000.
    const std::pair<QVariant, qint64> casos[] = {
        {QStringLiteral("1.234,50"), 12345000}, {QStringLiteral("0,50"), 5000}, {QStringLiteral(""), 0},
        {QVariant(1234.5), 12345000},          {QVariant(), 0},                {QStringLiteral("-12,00"), -120000},
    };
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(ClsPresentacion::curImporteFila(valor).raw(), esperado) << valor.toString().toStdString();
}

}  // namespace

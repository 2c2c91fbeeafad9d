/*
 * Exercises the declarant list together with its locks: a command on a declarant takes a row in a
 * shared lock database, and the tests check when that row appears and when it goes. The fixture
 * sets up the user database, the lock database and a connected network manager, then opens the
 * window with services that only record their calls. Other workstations are played by a helper
 * with its own slot or by a second SQLite connection, so refusals and waits come from real
 * contention. Boxes are answered from the script in avisos, and the language installed for them is
 * put back to "C" by the tests that change it.
 */
#include "common/BotonesEstandar.h"
#include "common/MensajesPrograma.h"
#include "common/ctlTextBox.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/F_DECLARANTE.h"
#include "main/declarations/F_DECLARANTE_LISTA.h"
#include "platform/testmain/textfit.h"
#include "main/declarations/tests/declarantesfixture.h"
#include "main/list/ctrlLista.h"
#include "main/shell/EsperaBaseDatos.h"
#include "main/shell/clsGestorRed.h"
#include "main/shell/tests/shelltestsupport.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <sqlite3.h>
#include <unistd.h>

namespace {

// Adds to the base fixture what locking needs. The order in SetUp matters: folders and lock
// database must exist before the network manager is initialised and connected, and it must be in
// principal before a window is opened.
class ListaDeclarantes : public DeclarantesFixture {
protected:
    void SetUp() override {
        DeclarantesFixture::SetUp();
        ASSERT_TRUE(pantallas.booCargarGestorPantallas(*principal->objBDLectura, GQ130_MAIN::EJERCICIO));
        QDir().mkpath(carpeta.path("programa"));
        QDir().mkpath(carpeta.path("trabajo"));
        shelltest::crearBDBloqueos(bdRed());
        auto red = std::make_shared<clsGestorRed>(carpeta.path("programa"));
        QString u = usuarios();
        ASSERT_TRUE(red->booInicializar(u));
        red->strBD_RED(bdRed());
        ASSERT_TRUE(red->booConectarAccesoCompartido());
        principal->objGestorRed = red;
        declarante("12345678Z", "GARCIA PEREZ JUAN");
        declarante("87654321X", "ZUBIRI ARANA MIREN");
    }
    void TearDown() override {
        // The window works on objects that the base fixture takes down, so it has to go first;
        // left to the member's own destruction it would outlive them.
        ventana.reset();
        DeclarantesFixture::TearDown();
    }
    QString usuarios() const { return carpeta.path("trabajo/_Usuarios"); }
    QString bdRed() const { return carpeta.path("GQ130N14.MDB"); }
    // Starts a second workstation on the same folders and lock database. Its first line is read
    // before it is handed over, so a test does not go on until it has reported its slot.
    std::unique_ptr<shelltest::Puesto> otroPuesto() {
        auto p = std::make_unique<shelltest::Puesto>(carpeta.path("programa"), usuarios(), bdRed());
        EXPECT_TRUE(p->linea().startsWith("SLOT"));
        return p;
    }
    // The locks of objects; each running workstation's own row aside.
    QStringList bloqueos() const {
        // Each row comes back as its columns joined by a bar, for example DECLARANTE|87654321X.
        return shelltest::filas(bdRed(), "SELECT OBJETO, VALOR FROM BLOQUEOS WHERE OBJETO <> 'PUESTO' ORDER BY VALOR");
    }

    F_DECLARANTE_LISTA& abrir(const QString& idioma = "C") {
        F_DECLARANTE_LISTA::Servicios s;
        s.listaDeclaraciones = [this](const vb::CollectionPtr& declarante, const vb::CollectionPtr& declaracion) {
            QVariant nif = declarante->collection("DECLARANTE")->find("NIF").value_or(QVariant());
            // The suffix tells a null second argument from a collection, so a test that expects
            // the plain text also proves that a declaration collection was passed.
            llamadas << "declaraciones " + nif.toString() + (declaracion ? "" : " sin declaracion");
        };
        s.escrito = [this](int entrada, const QString& nif, const QString& nombre) {
            llamadas << QStringLiteral("escrito %1 %2 %3").arg(entrada).arg(nif, nombre);
        };
        ventana = std::make_unique<F_DECLARANTE_LISTA>(*principal, &pantallas, s);
        ventana->strIdioma = idioma;
        ventana->Cargar();
        ventana->show();
        return *ventana;
    }
    ctrlLista& lista() { return *ventana->grdDeclarantes(); }
    // A null element means no row is selected; it becomes "<nada>" so that a comparison fails with
    // a readable text.
    QString seleccionado() {
        const vb::CollectionPtr e = lista().colElementoSeleccionado();
        return e ? e->find("C010_NIF").value_or(QVariant()).toString() : QString("<nada>");
    }
    // Selects by key: a selection collection is prepared by the list itself, its NIF field is
    // filled in, and the list is positioned on it. The ASSERT leaves only this helper, so a test
    // carries on after a failure here, already marked as failed.
    void elegir(const QString& nif) {
        auto sel = vb::Collection::create();
        lista().InicializarColeccionSeleccion(sel);
        lista().ModificarCampoElementoSel(sel, "C010_NIF", nif);
        lista().Posicionar(sel);
        ASSERT_EQ(seleccionado(), nif);
    }
    // The declarant window answered by typing into its boxes and pressing Aceptar.
    static std::function<int(QDialog&)> rellenar(QMap<int, QString> cajas) {
        // The map is captured by value because the answer runs later, when the caller's argument
        // is gone. Boxes are filled in ascending index order.
        return [cajas](QDialog& d) {
            auto& v = static_cast<F_DECLARANTE&>(d);
            d.show();
            for (auto it = cajas.begin(); it != cajas.end(); ++it) {
                v.txt(it.key())->txt()->setText(it.value());
                // setText alone does not make a box lose the focus, so the event is sent by hand
                // to run what the window does on leaving it.
                QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(v.txt(it.key())->txt(), &fuera);
            }
            v.cmd(0)->click();
            return d.result();
        };
    }

    clsGestorPantallas pantallas;
    std::unique_ptr<F_DECLARANTE_LISTA> ventana;
    QStringList llamadas;
};

// A cancelled window leaves two rows. The saved one makes three and becomes the selected row, and
// the lock table is empty at the end, so creating a declarant leaves no lock behind.
TEST_F(ListaDeclarantes, NewThenSaveReloadsOnTheNewNifAndCancelChangesNothing) {
    abrir();
    EXPECT_EQ(lista().lngNumRegistros(), 2);
    avisos.answerDialog([](QDialog& d) {
        static_cast<F_DECLARANTE&>(d).cmd(1)->click();
        return d.result();
    });
    ventana->cmd(0)->click();
    EXPECT_EQ(lista().lngNumRegistros(), 2);
    avisos.answerDialog(rellenar({{0, "11111111H"}, {1, "MARTIN LOPEZ ANA"}}));
    ventana->cmd(0)->click();
    EXPECT_EQ(lista().lngNumRegistros(), 3);
    EXPECT_EQ(seleccionado(), "11111111H");
    EXPECT_TRUE(bloqueos().isEmpty());
}

TEST_F(ListaDeclarantes, ModifyLocksWhileOpenAndReloadsOnTheDeclarant) {
    abrir();
    elegir("87654321X");
    QStringList durante;
    avisos.answerDialog([&](QDialog& d) {
        // Read from inside the dialog's answer, the one moment when the window is open; after the
        // click returns the lock has already been released.
        durante = bloqueos();
        EXPECT_FALSE(static_cast<F_DECLARANTE&>(d).txt(0)->Enabled());
        // rellenar returns a function, which is called at once on this dialog, so the checks above
        // run before anything is typed or accepted.
        return rellenar({{1, "ZUBIRI ARANA MIREN BIS"}})(d);
    });
    ventana->cmd(1)->click();
    EXPECT_EQ(durante, QStringList{"DECLARANTE|87654321X"});
    EXPECT_TRUE(bloqueos().isEmpty());
    EXPECT_EQ(seleccionado(), "87654321X");
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '87654321X'"), "ZUBIRI ARANA MIREN BIS");
}

TEST_F(ListaDeclarantes, ADeclarantDeletedMeanwhileOrLockedElsewhereIsRefused) {
    abrir();
    elegir("87654321X");
    // Deleted through the other connection, so the open list still shows the row and the command
    // only finds out when it is pressed. The refusal also reloads the list, which drops to one
    // row.
    otro->Execute("DELETE FROM DECLARANTES WHERE NIF = '87654321X'");
    avisos.answerMessage(ui::Answer::OK, mensaje("PAN", 21));
    ventana->cmd(1)->click();
    EXPECT_EQ(lista().lngNumRegistros(), 1);

    // The second refusal has another cause: the declarant exists but its lock belongs to the other
    // workstation.
    auto puesto = otroPuesto();
    ASSERT_EQ(puesto->orden("LOCK DECLARANTE 12345678Z"), "OK");
    elegir("12345678Z");
    avisos.answerMessage(ui::Answer::OK, mensaje("PAN", 19));
    ventana->cmd(1)->click();
    ASSERT_EQ(avisos.messages().size(), 2u);
    EXPECT_EQ(avisos.messages().at(1).title, "Lista de Declarantes");
    // The refused command must leave the other workstation's lock where it was and add none of its
    // own.
    EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|12345678Z"});
}

// The lock database removed or emptied under the open list: "Modificar" on a
// declarant nobody holds says what happened to it, as a start would, in the
// language the program speaks, and never that the declarant is in use at
// another workstation.
TEST_F(ListaDeclarantes, ALockDatabaseGoneUnderTheListIsSaidNotInUse) {
    // Every way of losing the file is paired with both languages. The list stays open and the
    // selection is made once, so the language of the box follows the installed one and not the "C"
    // the window was opened with.
    const struct {
        const char* nombre;
        const char* idioma;
        bool borrar;  // else emptied
        QString caja;
    } casos[] = {
        {"removed", "C", true, "No se encuentra la base de datos de bloqueos " + bdRed()},
        {"emptied", "C", false,
         "La base de datos de bloqueos " + bdRed() + " está dañada o no es una base de datos de bloqueos del programa."},
        {"removed", "E", true, "Ez da aurkitzen blokeoen datu-basea: " + bdRed()},
        {"emptied", "E", false,
         "Blokeoen datu-basea (" + bdRed() + ") hondatuta dago, edo ez da programaren blokeoen datu-basea."},
    };
    abrir();
    elegir("87654321X");
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + " " + c.idioma);
        BotonesEstandar::Instalar(QString::fromLatin1(c.idioma));
        if (c.borrar) {
            ASSERT_TRUE(QFile::remove(bdRed()));
        } else {
            // Cut to zero bytes, the file still exists but holds no tables, which is a different
            // message from a missing file.
            ASSERT_EQ(::truncate(QFile::encodeName(bdRed()).constData(), 0), 0);
        }
        // Boxes pile up over the four rounds, so each round counts from where the previous one
        // ended.
        const size_t antes = avisos.messages().size();
        avisos.answerMessage(ui::Answer::OK, c.caja);
        ventana->cmd(1)->click();
        ASSERT_EQ(avisos.messages().size(), antes + 1);
        EXPECT_EQ(avisos.messages().back().text, c.caja);
        // Put back (made aside: this workstation still holds the lock file) and connected again.
        const QString aparte = carpeta.path("aparte.MDB");
        shelltest::crearBDBloqueos(aparte);
        ASSERT_EQ(::rename(QFile::encodeName(aparte).constData(), QFile::encodeName(bdRed()).constData()), 0);
        ASSERT_TRUE(principal->objGestorRed->booConectarAccesoCompartido());
    }
    // The installed language outlives this test, so it is set back for those that run after it.
    BotonesEstandar::Instalar(QStringLiteral("C"));
}

// Another workstation holding the user database's write lock (its own
// connection, BEGIN EXCLUSIVE): opening the list and opening a declarant say
// so in the program's words and language, naming the file, each box ending
// with the routine it came from; the engine's English goes to the log only.
TEST_F(ListaDeclarantes, AUserDatabaseHeldElsewhereIsSaidInTheProgramsWordsWhenTheListOrADeclarantOpens) {
    // Taking and dropping the lock are separate calls because each round needs it twice: once
    // while the list opens and once while a declarant is opened. Closing the connection also rolls
    // back a transaction still open, so an early exit from the test does not leave the database
    // held.
    struct Retencion {
        sqlite3* db = nullptr;
        explicit Retencion(const QString& ruta) {
            sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        }
        bool tomar() { return sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK; }
        void soltar() { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }
        ~Retencion() { sqlite3_close(db); }
    };
    // Every box shown since `desde`: at least one, each the database in use
    // named in the language asked, then where it was said; no engine text.
    const auto comprobar = [&](size_t desde, const char* idioma) {
        const QString enUso =
            MensajesPrograma::texto(QString::fromLatin1(idioma), MensajesPrograma::Id::BDEnUso, {rutaUsuario()});
        // Without this a run that showed no box would pass the loop untouched.
        ASSERT_GT(avisos.messages().size(), desde);
        for (size_t i = desde; i < avisos.messages().size(); ++i) {
            const QString t = avisos.messages().at(i).text;
            SCOPED_TRACE(t.toStdString());
            EXPECT_TRUE(t.startsWith(enUso));
            EXPECT_FALSE(t.contains("locked") || t.contains("Could not"));
        }
    };
    // The number of boxes is not fixed here, so they are let through unscripted and comprobar
    // examines them afterwards.
    avisos.setLenient();
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        BotonesEstandar::Instalar(QString::fromLatin1(idioma));
        // The window of the previous round goes before the lock is taken, so that only the new
        // opening meets it.
        ventana.reset();
        Retencion otroPuestoEscribe(rutaUsuario());
        ASSERT_TRUE(otroPuestoEscribe.tomar());
        size_t antes = avisos.messages().size();
        abrir(idioma);
        comprobar(antes, idioma);
        // The first box is the one from the list's own reading, so its last line names that
        // routine.
        EXPECT_TRUE(avisos.messages().at(antes).text.endsWith("\nen ctrlLista.Ordenar.\n"))
            << avisos.messages().at(antes).text.toStdString();
        // The list, empty, keeps its way to read again; once the hold ends it
        // shows the declarants and its commands work.
        EXPECT_EQ(lista().lngNumRegistros(), 0);
        EXPECT_FALSE(ventana->cmd(1)->isEnabled());
        otroPuestoEscribe.soltar();
        // The button is found by object name and is offered only after a failed read; once a read
        // succeeds it hides again.
        auto* releer = lista().findChild<QToolButton*>(QStringLiteral("cmdReleer"));
        ASSERT_NE(releer, nullptr);
        ASSERT_TRUE(releer->isVisibleTo(&lista()));
        antes = avisos.messages().size();
        releer->click();
        // The same number of boxes as before the click means the second read succeeded without a
        // word.
        EXPECT_EQ(avisos.messages().size(), antes);
        EXPECT_EQ(lista().lngNumRegistros(), 2);
        EXPECT_TRUE(ventana->cmd(1)->isEnabled());
        EXPECT_FALSE(releer->isVisibleTo(&lista()));

        // The list open and a declarant chosen; then the lock taken again and
        // the declarant opened.
        ventana.reset();
        abrir(idioma);
        elegir("87654321X");
        ASSERT_TRUE(otroPuestoEscribe.tomar());
        antes = avisos.messages().size();
        ventana->cmd(1)->click();
        comprobar(antes, idioma);
        otroPuestoEscribe.soltar();
    }
    BotonesEstandar::Instalar(QStringLiteral("C"));
}

// The lock is gone after either answer: No keeps the declarant and releases it, and Yes deletes
// the declarant and leaves no lock for a NIF that no longer exists.
TEST_F(ListaDeclarantes, DeleteAnsweredNoKeepsTheDeclarantAndDropsTheLock) {
    abrir();
    elegir("12345678Z");
    avisos.answerMessage(ui::Answer::No, mensaje("PAN", 2));
    ventana->cmd(2)->click();
    EXPECT_EQ(avisos.messages().at(0).title, mensaje("PAN", 10));
    EXPECT_EQ(lista().lngNumRegistros(), 2);
    EXPECT_TRUE(bloqueos().isEmpty());
    avisos.answerMessage(ui::Answer::Yes, mensaje("PAN", 2));
    ventana->cmd(2)->click();
    EXPECT_EQ(lista().lngNumRegistros(), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DECLARANTES WHERE NIF = '12345678Z'"), 0);
    EXPECT_TRUE(bloqueos().isEmpty());
}

// Unlike modify and delete, this command hands the declarant over to another window, so its lock
// has to survive the closing of this list.
TEST_F(ListaDeclarantes, DeclarationsOpenTheDeclarationListAndKeepTheLock) {
    abrir();
    elegir("87654321X");
    ventana->cmd(3)->click();
    EXPECT_EQ(llamadas, QStringList{"declaraciones 87654321X"});
    EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|87654321X"});
    EXPECT_FALSE(ventana->booActivo);
}

TEST_F(ListaDeclarantes, NifChangeRefusedWithOthersConnectedAndPositionedAfterASuccess) {
    abrir();
    elegir("12345678Z");
    {
        // While this second workstation is connected the change is refused outright; it is ended
        // before the next try, which needs to be alone.
        auto puesto = otroPuesto();
        avisos.answerMessage(ui::Answer::OK, mensaje("PAN", 6));
        ventana->cmd(5)->click();
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DECLARANTES WHERE NIF = '12345678Z'"), 1);
        puesto->terminar();
    }
    elegir("12345678Z");
    avisos.answerDialog([](QDialog& d) {
        d.findChild<QLineEdit*>("txt")->setText("11111111H");
        // The buttons share one object name and are told apart by their Index property; 0 accepts.
        for (auto* b : d.findChildren<QPushButton*>("Cmd"))
            if (b->property("Index").toInt() == 0) b->click();
        return d.result();
    });
    ventana->cmd(5)->click();
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DECLARANTES WHERE NIF = '11111111H'"), 1);
    EXPECT_EQ(seleccionado(), "11111111H");
    // After the change the workstation must be connected to the shared access, or its later locks
    // would have nothing to work on.
    EXPECT_TRUE(principal->objGestorRed->booConectado());
}

TEST_F(ListaDeclarantes, AnEmptyListLeavesOnlyNewAndExitAndTheWritsGetTheSelectedDeclarant) {
    abrir();
    elegir("87654321X");
    // The writ service receives the menu index with the NIF and name of the selected row.
    ventana->mnuDAdjuntos_Click(2);
    EXPECT_EQ(llamadas, QStringList{"escrito 2 87654321X ZUBIRI ARANA MIREN"});
    otro->Execute("DELETE FROM DECLARANTES");
    // The rows were deleted behind the list's back, so it is told to read again before the buttons
    // are looked at.
    lista().CargarDatos(true, true);
    for (int i : {1, 2, 3, 5, 6}) EXPECT_FALSE(ventana->cmd(i)->isEnabled()) << i;
    for (int i : {0, 4}) EXPECT_TRUE(ventana->cmd(i)->isEnabled()) << i;
    // Clicking a disabled button does nothing in Qt, so the handlers are called directly to show
    // that they too ignore an empty list. The call count stays at the one writ recorded earlier.
    for (int i : {1, 2, 3, 5, 6}) ventana->cmd_Click(i);
    ventana->mnuDAdjuntos_Click(1);
    EXPECT_EQ(llamadas.size(), 1);
    EXPECT_TRUE(avisos.messages().empty());
}

TEST_F(ListaDeclarantes, CaptionsInBothLanguagesAndFirstActivationPositions) {
    for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        F_DECLARANTE_LISTA::Servicios s;
        ventana = std::make_unique<F_DECLARANTE_LISTA>(*principal, &pantallas, s);
        ventana->strIdioma = idioma;
        // The NIF to select and the flag that asks for it are set before Cargar and show, as the
        // window positions itself while it opens.
        ventana->booSeleccionar = true;
        ventana->strNif = "87654321X";
        ventana->Cargar();
        ventana->show();
        EXPECT_EQ(seleccionado(), "87654321X");
        EXPECT_TRUE(lista().strNumRegistros().startsWith(mensaje("PAN", 53, idioma).trimmed()));
        for (QPushButton* b : ventana->findChildren<QPushButton*>("cmd")) EXPECT_FALSE(b->text().endsWith('_'));
        for (QAction* a : ventana->mnuOtrasOpciones()->actions()) EXPECT_FALSE(a->text().endsWith('_'));
        EXPECT_FALSE(ventana->windowTitle().endsWith('_'));
        EXPECT_EQ(testsupport::textsThatDoNotFit(*ventana).join('\n'), "") << idioma.toStdString();
        // Tab walks the buttons as they stand on the screen, the exit last.
        QList<QWidget*> botones;
        // Screen order differs from index order: button 4, the exit, comes after 5 and 6.
        for (int i : {0, 1, 2, 3, 5, 6, 4}) botones << ventana->cmd(i);
        EXPECT_EQ(testsupport::inTabOrder(botones), botones);
        testsupport::grabWindow(*ventana, "F_DECLARANTE_LISTA_" + idioma);
    }
}

}  // namespace

namespace {

// The declarant list opened while another workstation writes to the user
// database: however many reads its opening makes, one press of the wait's
// button ends them all (one wait told), and the one box that follows says the
// wait was stopped and the list left as it was, in the user's language.
TEST_F(ListaDeclarantes, OnePressStopsTheWholeOpeningAndTheBoxSaysSo) {
    sqlite3* otroPuesto = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(rutaUsuario()).constData(), &otroPuesto, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    EsperaBaseDatos::Instalar();
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        BotonesEstandar::Instalar(QString::fromLatin1(idioma));
        ventana.reset();
        // Taken after the old window is gone and before the new one opens, so all the reads of the
        // opening meet the lock.
        ASSERT_EQ(sqlite3_exec(otroPuesto, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        // Clears the waits and boxes of the previous language, so the counts of one below belong
        // to this round.
        avisos.clear();
        avisos.stopWaitingAt(100);
        const QString detenida = MensajesPrograma::texto(
            QString::fromLatin1(idioma), MensajesPrograma::Id::BDEsperaDetenida,
            {rutaUsuario(), MensajesPrograma::texto(QString::fromLatin1(idioma),
                                                    MensajesPrograma::Id::EsperaDetenidaListaSinLeer)});
        avisos.answerMessage(ui::Answer::OK, detenida);
        abrir(idioma);
        EXPECT_EQ(avisos.waits().size(), 1u);
        EXPECT_EQ(avisos.messages().size(), 1u);
        EXPECT_EQ(lista().lngNumRegistros(), 0);
        // Zero rows alone could mean an empty table; this flag tells that the read failed.
        EXPECT_TRUE(lista().booLecturaFallida());
        // Ends the hold so that the next round's BEGIN EXCLUSIVE can succeed.
        sqlite3_exec(otroPuesto, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // The observer is global to the process, so it is removed before other tests run.
    dao::setBusyObserver(nullptr);
    sqlite3_close(otroPuesto);
    BotonesEstandar::Instalar(QStringLiteral("C"));
}

}  // namespace

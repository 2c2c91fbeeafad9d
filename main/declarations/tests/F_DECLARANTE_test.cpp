/*
 * Tests the window where a declarant is entered or changed, from single boxes up to saves that
 * compete with other connections. Text is typed into the boxes and a focus-out event is sent to
 * each, because formatting, the link between IBAN and account boxes, and the NIF check all run on
 * leaving a box. Saves are made by clicking the accept button and judged by three things together:
 * the window's state, the boxes shown and the rows in PERSONAS and DECLARANTES. The later tests
 * hold or alter the database from a second SQLite connection to see refusals, stopped waits and
 * later retries.
 */
#include "common/BotonesEstandar.h"
#include "common/MensajesPrograma.h"
#include "common/ctlTextBox.h"
#include "libs/database/storage/SentenciaSQL.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/F_DECLARANTE.h"
#include "main/declarations/clsDeclarante.h"
#include "main/declarations/tests/declarantesfixture.h"
#include "main/shell/EsperaBaseDatos.h"
#include "platform/dao/busywait.h"
#include "platform/testmain/textfit.h"
#include "platform/ui/qthandler.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include <sqlite3.h>

#include <functional>
#include <utility>

namespace {

// Windows are returned to the test instead of being kept in the fixture, so one test can have two
// open on the same declarant.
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
            // An existing declarant is read first and handed over in Datos; without that entry the
            // window opens for a new one.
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
        // Selecting everything first makes insert replace the old text. insert also applies the
        // box's validator and length limit, which setText would partly pass over, so an empty text
        // clears the box and a bad one is refused as it would be for a user.
        e->selectAll();
        e->insert(texto);
        salir(v, i);
    }
    // Only the event is sent; the focus does not really move, so focusWidget still tells where the
    // window itself has put it.
    static void salir(F_DECLARANTE& v, int i) {
        QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(v.txt(i)->txt(), &fuera);
    }
    // Joins the boxes with bars, so that empty ones remain countable: six empty boxes read as five
    // bars.
    static QString textos(F_DECLARANTE& v, std::initializer_list<int> cajas) {
        QStringList t;
        for (int i : cajas) t << v.txt(i)->txt()->text();
        return t.join('|');
    }

    clsGestorPantallas pantallas;
};

// Boxes 2 to 7 hold the IBAN's check digits and its five groups of four; boxes 14 to 17 hold the
// same account as bank, branch, control digits and number. Leaving an IBAN box rewrites the
// account parts.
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
    // The groups are joined and cut again at 4, 4, 2 and 10 digits. The third group, 0031, is
    // split: 00 becomes the control digits, and 31 begins the account number, followed by 0257 and
    // 5766.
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
    // Seven digits are filled up to eight with a leading zero, and the letter is raised to a
    // capital.
    EXPECT_EQ(v->txt(0)->Text(), "01234567L");
    avisos.answerMessage(ui::Answer::OK, mensaje("CLS", 3));
    teclear(*v, 0, "12345678z");
    ASSERT_EQ(avisos.messages().size(), 1u);
    EXPECT_EQ(avisos.messages().at(0).title, "Korvanko Foru Aldundia");
    // The refused NIF is cleared from the box and the focus put back there, so it cannot stay and
    // be saved later.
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
    // Typed from the last box to the first, because check digits on their own are wiped on
    // leaving: box 2 must come after the groups.
    for (int i = 7; i >= 2; --i) teclear(*v, i, QStringList{"76", "2077", "0024", "0031", "0257", "5766"}.at(i - 2));
    // The trigger makes the insert into DECLARANTES fail with a known text, which must reach the
    // box shown to the user.
    otro->Execute("CREATE TRIGGER FALLO BEFORE INSERT ON DECLARANTES BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    avisos.answerMessage(ui::Answer::OK, "disco lleno");
    v->cmd(0)->click();
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->booActivo);
    EXPECT_FALSE(v->booAceptar);
    EXPECT_FALSE(v->DatosGrabados);
    // The trigger sits on DECLARANTES, yet PERSONAS is empty as well: a save that fails in one
    // table leaves nothing in the other.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PERSONAS"), 0);
    otro->Execute("DROP TRIGGER FALLO");
    // The same window is accepted again without retyping, so the entries must have survived the
    // failure.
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
    // The focus is put on the name first, so finding it on the NIF afterwards proves that the
    // window moved it.
    v->txt(1)->Enfocar();
    avisos.answerMessage(ui::Answer::OK);
    v->cmd(0)->click();
    ASSERT_EQ(avisos.messages().size(), 1u);
    EXPECT_EQ(avisos.messages().at(0).icon, ui::Icon::Exclamation);
    EXPECT_EQ(v->focusWidget(), v->txt(0)->txt());
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DECLARANTES"), 0);
}

// The second round opens the row that the first one saved, so each language also reads back an
// earlier modification.
TEST_F(VentanaDeclarante, AModificationKeepsTheNifAndUpdatesTheRows) {
    declarante("12345678Z", "ANTIGUO");
    for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        auto v = abrir("12345678Z", idioma);
        EXPECT_FALSE(v->txt(0)->Enabled());
        // The NIF is the key of the rows and is disabled here, so the name is the first box that
        // can take the focus.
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

// Another workstation changed the declarant after this window was opened
// with it (its lock wrong, or the names removed): Aceptar is refused with the
// box that says so, nothing is written, and the window stays open with what
// the user typed; opened again, the declarant saves.
TEST_F(VentanaDeclarante, ASaveOverAnotherWorkstationsChangeIsRefusedAndTheEntriesStay) {
    declarante("12345678Z", "ANTIGUO");
    auto v = abrir("12345678Z");
    teclear(*v, 1, "NOMBRE DE ESTE PUESTO");
    // Only the IBAN changes elsewhere, while this window changes only the name. The save is
    // refused all the same, as the row is no longer the one that was read.
    otro->Execute("UPDATE DECLARANTES SET CODIBAN = 'ES7921000813610123456789' WHERE NIF = '12345678Z'");
    const QString caja =
        MensajesPrograma::texto("C", MensajesPrograma::Id::DeclaranteCambiadoEnOtroPuesto, {"12345678Z"});
    avisos.answerMessage(ui::Answer::OK, caja);
    v->cmd(0)->click();
    ASSERT_EQ(avisos.messages().size(), 1u);
    EXPECT_EQ(avisos.messages().at(0).text, caja);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->booActivo);
    EXPECT_FALSE(v->booAceptar);
    EXPECT_FALSE(v->DatosGrabados);
    EXPECT_EQ(v->txt(1)->Text(), "NOMBRE DE ESTE PUESTO");
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '12345678Z'"), "ANTIGUO");
    EXPECT_EQ(texto("SELECT CODIBAN FROM DECLARANTES WHERE NIF = '12345678Z'"), "ES7921000813610123456789");
    // Asked again, the same window is refused again: it still shows the old read.
    avisos.answerMessage(ui::Answer::OK, caja);
    v->cmd(0)->click();
    EXPECT_EQ(avisos.messages().size(), 2u);
    EXPECT_TRUE(v->isVisible());
    v->cmd(1)->click();

    auto w = abrir("12345678Z");
    // The second window read the row after the change: ES79 2100 gives 2100 in the first group,
    // and its save therefore keeps the other workstation's IBAN.
    EXPECT_EQ(w->txt(3)->Text(), "2100");
    teclear(*w, 1, "NOMBRE DE ESTE PUESTO");
    w->cmd(0)->click();
    EXPECT_TRUE(w->booAceptar);
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '12345678Z'"), "NOMBRE DE ESTE PUESTO");
    EXPECT_EQ(texto("SELECT CODIBAN FROM DECLARANTES WHERE NIF = '12345678Z'"), "ES7921000813610123456789");
    // Still the two refusals from before: the save from the fresh window showed no box.
    EXPECT_EQ(avisos.messages().size(), 2u);
}

TEST_F(VentanaDeclarante, TheIbanDialogFillsEveryPartAndACancelledOneNothing) {
    auto v = abrir();
    avisos.answerDialog([](QDialog& d) {
        for (auto* e : d.findChildren<QLineEdit*>("Txt")) {
            const int i = e->property("Index").toInt();
            // Index 0 to 3 are bank, branch, control digits and account number. No IBAN check
            // digits are entered.
            e->setText(QStringList{"2077", "0024", "00", "3102575766"}.at(i));
        }
        for (auto* b : d.findChildren<QPushButton*>("cmd"))
            if (b->property("Index").toInt() == 0) b->click();
        return d.result();
    });
    v->cmdL()->click();
    // The 76 is worked out from the account. The number 3102575766 is spread over the groups: 31
    // follows the control digits 00 in the third, and 0257 and 5766 fill the last two.
    EXPECT_EQ(textos(*v, {2, 3, 4, 5, 6, 7, 14, 15, 16, 17}), "76|2077|0024|0031|0257|5766|2077|0024|00|3102575766");
    // This time the check digits stay, because the groups beside them are filled.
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
        // Odd rounds are in "E" and every third round has an existing declarant, so all four
        // combinations turn up within any six rounds: 0 is "C" with one, 1 is "E" without, 2 is
        // "C" without, 3 is "E" with one.
        v.strIdioma = vez % 2 ? "E" : "C";
        if (vez % 3 == 0) {
            auto instancia = vb::Collection::create();
            ASSERT_TRUE(clsDeclarante(*principal).booBAS_MEM(instancia, "12345678Z"));
            v.Datos->Add(instancia, "DECLARANTE");
        }
        QSize visto, pedido;
        bool cajasVisibles = true, enfocada = false;
        // The answer stands in for the dialog's event loop, so it shows the window itself,
        // measures it and rejects it. The results go into locals that are still alive, because
        // Mostrar returns only after the answer has run.
        avisos.answerDialog([&](QDialog& d) {
            d.show();
            // However long a loaded machine takes to expose it.
            auto expuesta = [&] { return d.windowHandle() && d.windowHandle()->isExposed(); };
            while (!expuesta()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            visto = d.size();
            // The layout's total hint, margins included, is the size the window should open at; a
            // size taken before the layout was applied would differ from it.
            pedido = d.layout()->totalSizeHint();
            for (ctlTextBox* t : d.findChildren<ctlTextBox*>())
                cajasVisibles = cajasVisibles && t->isVisible() && t->width() >= 30 && t->height() >= 20;
            // Rounds with an existing declarant start on the name, the others on the NIF.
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
        // Set directly instead of typed: only the drawn width matters here, so the leaving of
        // boxes plays no part.
        for (int i = 2; i <= 7; ++i) v->txt(i)->Text(QStringList{"76", "2077", "0024", "0031", "0257", "5766"}.at(i - 2));
        v->txt(1)->Text("ETXEBERRIA ZUBIZARRETA MARIA ARANTZAZU");
        EXPECT_EQ(testsupport::textsThatDoNotFit(*v).join('\n'), "") << idioma.toStdString();
        testsupport::grabWindow(*v, "F_DECLARANTE_" + idioma);
        v->reject();
    }
}

}  // namespace

namespace {

// Another workstation writing to the user database: its own connection,
// BEGIN EXCLUSIVE, which keeps this one out until it ends.
struct OtroPuestoEscribe {
    sqlite3* db = nullptr;
    explicit OtroPuestoEscribe(const QString& ruta) {
        sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~OtroPuestoEscribe() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// The tests' handler for boxes, the desktop's for the wait window.
class EsperaDeEscritorio : public ui::ScriptedHandler {
public:
    bool keepWaiting(const ui::WaitRequest& r) override {
        // The member is emptied before the function runs, so it cannot run twice even if a call to
        // keepWaiting arrives while it is running.
        if (alEmpezar) std::exchange(alEmpezar, nullptr)();
        const bool sigue = ScriptedHandler::keepWaiting(r);
        // The desktop handler stands first in the condition so that it is called even when the
        // script has already said stop; the wait goes on only if both agree.
        return qt.keepWaiting(r) && sigue;
    }
    ui::QtHandler qt;
    // Run once, at the wait's first call.
    std::function<void()> alEmpezar;
};

// A new declarant typed in as the user would.
void teclearNuevo(F_DECLARANTE& v) {
    const auto teclear = [&](int i, const QString& texto) {
        QLineEdit* e = v.txt(i)->txt();
        e->selectAll();
        e->insert(texto);
        QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &fuera);
    };
    teclear(0, "12345678Z");
    teclear(1, "GARCIA PEREZ JUAN");
    for (int i = 7; i >= 2; --i) teclear(i, QStringList{"76", "2077", "0024", "0031", "0257", "5766"}.at(i - 2));
}

// A save that meets the hold: one press of the wait's button ends it, nothing
// is written, the window stays open, and the one box says the wait was
// stopped and the declarant not saved, in the user's language.
TEST_F(VentanaDeclarante, AStoppedWaitSavesNothingAndTheBoxSaysTheDeclarantWasNotSaved) {
    EsperaBaseDatos::Instalar();
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        BotonesEstandar::Instalar(QString::fromLatin1(idioma));
        auto v = abrir(QString(), QString::fromLatin1(idioma));
        teclearNuevo(*v);
        // Starts the counts afresh, so the single wait and single box checked below belong to this
        // language's save.
        avisos.clear();
        // Declared after the window, so it is destroyed first and the lock is gone before the
        // window is.
        OtroPuestoEscribe otroPuesto(rutaUsuario());
        avisos.stopWaitingAt(100);
        avisos.answerMessage(
            ui::Answer::OK,
            MensajesPrograma::texto(
                QString::fromLatin1(idioma), MensajesPrograma::Id::BDEsperaDetenida,
                {rutaUsuario(), MensajesPrograma::texto(QString::fromLatin1(idioma),
                                                        MensajesPrograma::Id::EsperaDetenidaDeclaranteSinGrabar)}));
        v->cmd(0)->click();
        EXPECT_EQ(avisos.waits().size(), 1u);
        EXPECT_EQ(avisos.messages().size(), 1u);
        EXPECT_TRUE(v->isVisible());
        EXPECT_FALSE(v->booAceptar);
    }
    // Counted once the locks are released: neither language's attempt may have left a row.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PERSONAS"), 0);
    dao::setBusyObserver(nullptr);
    BotonesEstandar::Instalar(QStringLiteral("C"));
}

// While a save waits, with the desktop's wait window up, a timer of the
// program that comes due (its statement on the same database) waits for the
// save's end: no statement runs in the middle of the one that waits.
TEST_F(VentanaDeclarante, ATimerThatComesDueWhileASaveWaitsRunsItsStatementOnlyAfterTheWait) {
    EsperaBaseDatos::Instalar();
    EsperaDeEscritorio escritorio;
    // From here the waits and boxes go to escritorio instead of avisos, so this test scripts and
    // counts on that object.
    const ui::ScopedHandler ambitoEscritorio(escritorio);
    auto v = abrir();
    teclearNuevo(*v);
    bool guardando = false;
    QStringList lecturas;
    QTimer temporizador;
    temporizador.setSingleShot(true);
    temporizador.setInterval(0);
    QObject::connect(&temporizador, &QTimer::timeout, v.get(), [&] {
        auto filas = vb::Collection::create();
        principal->objBDEscritura->booRecuperarDatosSQL(SentenciaSQL(QStringLiteral("SELECT NIF FROM PERSONAS")), filas);
        // Notes on which side of the save the statement ran; "durante" would mean it ran inside
        // the wait.
        lecturas << (guardando ? QStringLiteral("durante") : QStringLiteral("despues"));
    });
    {
        OtroPuestoEscribe otroPuesto(rutaUsuario());
        // Stopping 300 ms after the moment the wait window is due leaves time for that window to
        // be up and handling events, which is when a timer could break in.
        escritorio.stopWaitingAt(ui::QtHandler::kShowWaitAfterMs + 300);
        // The box that tells of the stopped wait is not what is tested here, so it is let through
        // unscripted.
        escritorio.setLenient();
        // Started at the first call of the wait, with interval 0, so the timer is due at once and
        // stays due for the rest of the wait.
        escritorio.alEmpezar = [&] { temporizador.start(); };
        guardando = true;
        v->cmd(0)->click();
        guardando = false;
    }
    ASSERT_EQ(escritorio.waits().size(), 1u);
    EXPECT_GE(escritorio.waits().front().waitedMs, ui::QtHandler::kShowWaitAfterMs + 300);
    // The click has returned and the timer has still not fired: it was held back during the wait,
    // and the event loop has not run since.
    EXPECT_EQ(lecturas, QStringList());
    // Now events are handled until the timer fires, with a limit of 20 turns so that a lost timer
    // fails the test instead of hanging it.
    for (int vez = 0; vez < 20 && lecturas.isEmpty(); ++vez) QApplication::processEvents();
    EXPECT_EQ(lecturas, QStringList({"despues"}));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PERSONAS"), 0);
    dao::setBusyObserver(nullptr);
}

}  // namespace

namespace {

// A co-worker's trigger, made and removed through a connection of its own
// (as another process would), refuses the window's saves while it is there;
// once it is removed, the same window's next save is made: nothing of the
// refusals is kept as the answer to a later try.
TEST_F(VentanaDeclarante, TheSameWindowSavesOnceTheTriggerThatRefusedItIsRemoved) {
    declarante("87654321X", "ZUBIRI ARANA MIREN");
    sqlite3* otroProceso = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(rutaUsuario()).constData(), &otroProceso, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    struct Caso {
        const char* que;
        const char* nif;  // empty: a new declarant
        const char* disparador;
        const char* comprobar;
        const char* esperado;
    };
    for (const Caso& c :
         {Caso{"alta", "", "CREATE TRIGGER FALLO BEFORE INSERT ON DECLARANTES BEGIN SELECT RAISE(ABORT, 'motivo viejo'); END",
               "SELECT NOMBRE FROM PERSONAS WHERE NIF = '12345678Z'", "GARCIA PEREZ JUAN"},
          Caso{"modificación", "87654321X",
               "CREATE TRIGGER FALLO BEFORE UPDATE ON PERSONAS BEGIN SELECT RAISE(ABORT, 'motivo viejo'); END",
               "SELECT NOMBRE FROM PERSONAS WHERE NIF = '87654321X'", "ZUBIRI ARANA NUEVA"}}) {
        SCOPED_TRACE(c.que);
        auto v = abrir(QString::fromLatin1(c.nif));
        // An empty nif means a new declarant, which needs the whole form; an existing one only has
        // its name changed.
        if (*c.nif) teclear(*v, 1, "ZUBIRI ARANA NUEVA");
        else teclearNuevo(*v);
        ASSERT_EQ(sqlite3_exec(otroProceso, c.disparador, nullptr, nullptr, nullptr), SQLITE_OK);
        // Three refusals in a row, each with its own box, show that the first answer is not the
        // only one that comes from the database.
        for (int intento = 0; intento < 3; ++intento) {
            avisos.answerMessage(ui::Answer::OK, "motivo viejo");
            v->cmd(0)->click();
            ASSERT_TRUE(v->isVisible());
        }
        // Both cases use the same trigger name, so it also has to be gone before the next case can
        // create its own.
        ASSERT_EQ(sqlite3_exec(otroProceso, "DROP TRIGGER FALLO", nullptr, nullptr, nullptr), SQLITE_OK);
        v->cmd(0)->click();
        EXPECT_FALSE(v->isVisible());
        EXPECT_TRUE(v->booAceptar);
        EXPECT_EQ(texto(QString::fromLatin1(c.comprobar)), QString::fromUtf8(c.esperado));
    }
    sqlite3_close(otroProceso);
}

}  // namespace

/*
 * Drives the main window through its menu commands, against databases copied into a temporary
 * folder, and checks what the user sees and what happens to the write database and the lock
 * database. The fixture starts the program with a main window that does nothing, and a test then
 * builds its own Mdi and passes it stub services, which record whether, when and in what state
 * they ran. Boxes and dialogs go to a ScriptedHandler, so nothing waits for a person. Other
 * workstations are played by Puesto, and a held database by a forked process. Two further tests
 * show the start notice alone.
 */
#include "main/shell/Mdi.h"
#include "common/MensajesPrograma.h"
#include "main/shell/F_ESCUDO.h"
#include "main/shell/EsperaBaseDatos.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/clsGestorRed.h"
#include "main/shell/tests/shelltestsupport.h"

#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/ui/buttoncaptions.h"
#include "platform/win/profile.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QScreen>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPointer>

#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using shelltest::Puesto;
using testsupport::TempFolder;

namespace {

// Closes the start notice, keeping its texts for the test to look at.
std::function<int(QDialog&)> cerrarAviso(QStringList* textos = nullptr) {
    // The pointer is captured, not the list, so the list has to outlive the dialog. The cast to a
    // reference throws std::bad_cast when some other dialog turns up, so the test fails there
    // instead of pressing the wrong button.
    return [textos](QDialog& d) {
        auto& aviso = dynamic_cast<F_ESCUDO&>(d);
        // The labels share a name and differ in their Index property. Walking name first and index
        // second gives a fixed order whatever findChildren returns: the titles by index, then the
        // messages by index. The notice's two titles and four messages thus make a list of six.
        if (textos)
            for (const char* nombre : {"lblTitulo", "lblMsg"})
                for (int i = 0; i < 4; ++i)
                    for (QLabel* l : aviso.findChildren<QLabel*>(nombre))
                        if (l->property("Index").toInt() == i) *textos << l->text();
        aviso.findChild<QPushButton*>("cmd")->click();
        return aviso.result();
    };
}

// Stands in for the real window while GQ130_MAIN starts. Main() can run to its end without showing
// anything, and the test keeps control of when its own Mdi is built and shown.
class VentanaNula : public VentanaPrincipal {
public:
    void Mostrar(GQ130_MAIN&, const QString&, const QString&, bool) override {}
};

// GoogleTest builds this fixture anew for each test, so a test may remove databases, swap folders
// or lose locks without the next one noticing.
class MdiPrueba : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(programa());
        QDir().mkpath(local());
        for (const char* f : {"DU130R14.MDB", "DA130D14.MDB", "DA130D14VB.mdb", "GQ130N14.MDB"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR) + "/" + f, programa() + "/" + f));
        // The work folder gets its own copies of the write and lock databases. Those in the
        // program folder stay as they came, and later tests copy the lock database from there
        // again after removing or spoiling it.
        for (const char* f : {"DA130D14.MDB", "GQ130N14.MDB"}) QFile::copy(programa() + "/" + f, local() + "/" + f);
        testsupport::writeFile(local() + "/GQ130_2014.ini",
                               "[Instalacion]\r\nPrimeraVez=N\r\nTipoInstalacion=LOCAL\r\n[CSA]\r\nActiva=N\r\n");
        GQ130_MAIN::Servicios s;
        s.ventanaPrincipal = std::make_shared<VentanaNula>();
        principal = std::make_unique<GQ130_MAIN>(programa(), local(), s);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // A fatal failure in SetUp keeps the test body from running, so the tests use principal
        // without checking first that the start worked.
        ASSERT_TRUE(principal->Main());
    }
    QString programa() const { return carpeta.path("programa"); }
    QString local() const { return carpeta.path("local"); }
    // Goes from the manager to its database and to the open state, stopping at the first null. A
    // missing manager or database therefore counts as closed and is not dereferenced.
    bool escrituraAbierta() const {
        return principal->objBDEscritura && principal->objBDEscritura->Dtb() && principal->objBDEscritura->Dtb()->isOpen();
    }

    // Declared before principal on purpose of order: members are destroyed in reverse, so
    // principal goes first, while the folder that holds its databases still exists.
    TempFolder carpeta;
    std::unique_ptr<GQ130_MAIN> principal;
};

// Runs without services, so the captions are the window's own. Setting the language beforehand to
// E is what makes the later command mnuIdCas a real change of language.
TEST_F(MdiPrueba, MenusByNameAndIndexCaptionsAndTheLanguageSwitch) {
    Mdi mdi(*principal, {});
    // The setter trims and uppercases, so \" e \" is read back as \"E\".
    mdi.strIdioma(" e ");
    EXPECT_EQ(mdi.strIdioma(), "E");
    QStringList aviso;
    {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // The answer also fills the list. A notice shown again and closed the same way would add
        // its six texts a second time and break the exact comparison below.
        h.answerDialog(cerrarAviso(&aviso));
        mdi.show();
        QApplication::processEvents();
        mdi.hide();
        mdi.show();  // a second activation shows nothing
        QApplication::processEvents();
    }
    // Both languages at once, the texts exactly.
    EXPECT_EQ(aviso, (QStringList{"P.F.E.Z. 130 EREDUA ", "I.R.P.F. - PAGO FRACCIONADO MODELO 130",
                                  "Programa hau 130 ereduko aitorpena egiten laguntzeko prestatu dugu",
                                  "Oharra: Indarreko arautegiak besterik balio, lehentasuna emango zaio.",
                                  "Este programa ha sido elaborado con la finalidad de facilitarle la confección de su "
                                  "declaración del I.R.P.F. - Pago Fracccionado modelo 130",
                                  "Conviene señalar que en el supuesto de diferencias con la normativa vigente, en todo "
                                  "caso, prevalecerá ésta."}));
    // An index of -1 goes with the menus that are found by name alone. MnuDec is a group under one
    // name, told apart by index: 1 opens, 2 is a separator and 3 leaves the program.
    struct Caso {
        const char* nombre;
        int indice;
        const char* caption;
    } casos[] = {
        {"MnuDeclarante", -1, "Declarante"}, {"MnuDec", 1, "&Abrir"}, {"MnuDec", 3, "&Salir"},
        {"mnuUtil", -1, "Utilidades"}, {"MnuHacerCopia", -1, "Hacer Copias de Seguridad"},
        {"MnuRecuperarCopia", -1, "Recuperar Copia de Seguridad"}, {"mnuIdioma", -1, "Idioma"},
        {"mnuIdCas", -1, "Castellano"}, {"mnuIdEus", -1, "Euskera"}, {"mnuInternet", -1, "Impresión/Internet"},
        {"mnuOtrasOpciones", -1, "Otras Opciones"}, {"mnuEscrito", -1, "Escrito de Rectificación"},
        {"mnuContestacion", -1, "Contestación a Requerimiento"}, {"mnuRecurso", -1, "Recurso de Reposición"},
        {"mnuAyuda", -1, "Ayuda"}, {"mnuAyInd", -1, "Instrucciones"}, {"mnuAyCons", -1, "Atención a consultas"},
        {"mnuBuscarActualizaciones", -1, "Buscar actualizaciones"}, {"mnuConfiguracion", -1, "Configuración"},
    };
    for (const Caso& c : casos) {
        QAction* a = mdi.accion(c.nombre, c.indice);
        ASSERT_TRUE(a) << c.nombre << " " << c.indice;
        EXPECT_EQ(a->text(), c.caption);
    }
    ASSERT_TRUE(mdi.accion("MnuDec", 2));
    EXPECT_TRUE(mdi.accion("MnuDec", 2)->isSeparator());
    EXPECT_TRUE(mdi.accion("mnuSeparador2")->isSeparator());
    // Checked as far as the opening of the version, so that a new version number does not break
    // the test.
    EXPECT_TRUE(mdi.windowTitle().startsWith("Pago Fraccionado (v"));
    EXPECT_TRUE(mdi.accion("mnuIdEus")->isChecked());
    EXPECT_FALSE(mdi.accion("mnuIdCas")->isChecked());

    const QString ini = principal->strFicheroINI();
    mdi.Ejecutar("mnuIdCas");
    EXPECT_EQ(win::profile::readString(ini, "Opciones", "Idioma"), "C");
    EXPECT_TRUE(mdi.accion("mnuIdCas")->isChecked());
    EXPECT_FALSE(mdi.accion("mnuIdEus")->isChecked());
    // The language in use changes nothing but is still written.
    win::profile::deleteKey(ini, "Opciones", "Idioma");
    mdi.Ejecutar("mnuIdCas");
    EXPECT_EQ(win::profile::readString(ini, "Opciones", "Idioma"), "C");

    const QString carpetaFotos = QStringLiteral(GQ_BINARY_DIR) + "/screenshots";
    QDir().mkpath(carpetaFotos);
    EXPECT_TRUE(mdi.grab().save(carpetaFotos + "/Mdi.png"));
}

// Here the captions come from the definitions in the read database, handed in through the captions
// service, and the same window is checked first in Spanish and then in Basque.
TEST_F(MdiPrueba, TheShippedScreenDefinitionCaptionsTheWindowAndItsMenusInBothLanguages) {
    clsGestorPantallas gestor;
    ASSERT_TRUE(gestor.booCargarGestorPantallas(*principal->objBDLectura, GQ130_MAIN::EJERCICIO));
    Mdi::Servicios s;
    // The lambda holds gestor by reference. gestor is declared before mdi and so outlives it,
    // which matters because the service is used again at a later language switch.
    s.captions = [&gestor](QWidget& ventana, const QString& idioma) {
        return gestor.Definicion("MDI")->booInicializarPantalla(&ventana, idioma, false);
    };
    Mdi mdi(*principal, s);
    mdi.strIdioma("C");
    ui::ScriptedHandler h;  // a definition row without its control would show a box
    ui::ScopedHandler scope(h);
    h.answerDialog(cerrarAviso());
    mdi.show();
    QApplication::processEvents();

    struct Caso {
        const char* nombre;
        int indice;
        const char* cas;
        const char* eus;
    } casos[] = {
        {"MnuDeclarante", -1, "Declarante", "Aitortzailea"},
        {"MnuDec", 1, "&Abrir", "&Ireki"},
        {"MnuDec", 3, "&Salir", "I&rten"},
        {"mnuUtil", -1, "Utilidades", "Tresnak"},
        {"MnuHacerCopia", -1, "Hacer Copias de Seguridad", "Segurtasun-kopiak egin"},
        {"MnuRecuperarCopia", -1, "Recuperar Copia de Seguridad", "Segurtasun-kopia berreskuratu"},
        {"mnuIdioma", -1, "Idioma", "Hizkuntza"},
        {"mnuIdCas", -1, "Castellano", "Gaztelania"},
        {"mnuIdEus", -1, "Euskera", "Euskara"},
        {"mnuInternet", -1, "Impresión/Internet", "Inprimaketa/Internet"},
        {"mnuOtrasOpciones", -1, "Otras Opciones", "Beste Aukerak"},
        {"mnuEscrito", -1, "Escrito de Rectificación", "Zuzenketa-idazkia"},
        {"mnuContestacion", -1, "Contestación a Requerimiento", "Errekerimenduari erantzuna"},
        {"mnuRecurso", -1, "Recurso de Reposición", "Berraztertzeko errekurtsoa"},
        {"mnuAyuda", -1, "Ayuda", "Laguntza"},
        {"mnuAyInd", -1, "Instrucciones", "Jarraibideak"},
        {"mnuAyCons", -1, "Atención a consultas", "Kontsulten arreta"},
        {"mnuBuscarActualizaciones", -1, "Buscar actualizaciones", "Egunerapenak bilatu"},
        {"mnuConfiguracion", -1, "Configuración", "Konfigurazioa"},
    };
    const QString carpetaFotos = QStringLiteral(GQ_BINARY_DIR) + "/screenshots";
    QDir().mkpath(carpetaFotos);
    // The order counts: the window was put in C before it was shown, so the first round needs no
    // command and the second switches with mnuIdEus.
    for (const char* idioma : {"C", "E"}) {
        const bool euskera = QString(idioma) == "E";
        if (euskera) mdi.Ejecutar("mnuIdEus");
        // No action keeps a design caption, and the version closes the window's caption.
        for (QAction* a : mdi.findChildren<QAction*>())
            EXPECT_FALSE(a->text().endsWith('_')) << idioma << " " << a->objectName().toStdString();
        for (const Caso& c : casos) {
            QAction* a = mdi.accion(c.nombre, c.indice);
            ASSERT_TRUE(a) << c.nombre;
            EXPECT_EQ(a->text(), euskera ? c.eus : c.cas) << c.nombre;
        }
        EXPECT_TRUE(mdi.windowTitle().startsWith(euskera ? "Zatikako Ordainketa (v" : "Pago Fraccionado (v"))
            << mdi.windowTitle().toStdString();
        EXPECT_TRUE(mdi.windowTitle().endsWith(")"));
        // The boxes' buttons follow the language too.
        const ui::ButtonCaptions& botones = ui::buttonCaptions();
        // Joined into one string so that a single comparison covers the four buttons and a failure
        // prints them together.
        EXPECT_EQ(QStringList({botones.ok, botones.cancel, botones.yes, botones.no}).join('|'),
                  euskera ? "Ados|Utzi|Bai|Ez" : "Aceptar|Cancelar|Sí|No");
        // Menus drawn open, so that the picture shows their captions too.
        QMenu* util = mdi.findChild<QMenu*>("mnuUtil");
        ASSERT_TRUE(util);
        EXPECT_TRUE(mdi.grab().save(carpetaFotos + "/Mdi_" + idioma + ".png"));
        EXPECT_TRUE(util->grab().save(carpetaFotos + "/Mdi_mnuUtil_" + idioma + ".png"));
    }
    // Back from Basque to Spanish, to see that the button captions follow the switch in this
    // direction as well.
    mdi.Ejecutar("mnuIdCas");
    EXPECT_EQ(ui::buttonCaptions().yes, "Sí");
    EXPECT_TRUE(h.messages().empty());
    // The shell's messages of the main window exist in both languages.
    for (int codigo : {6, 15, 16, 17, 18, 20})
        for (const char* idioma : {"C", "E"})
            EXPECT_FALSE(principal->strObtenerMensaje("PAN", codigo, idioma).isEmpty()) << codigo << idioma;
}

// Follows the write database through three commands: a backup refused because another workstation
// is connected, a backup that runs, and a restore that is cancelled. It must be open after each of
// them and closed while the copy is made.
TEST_F(MdiPrueba, BackupAndRestoreRunAloneWithTheWriteDatabaseClosed) {
    int copias = 0;
    bool cerradaDurante = false;
    Mdi::Servicios s;
    // Looks at the write database from inside the service, the one moment at which it should be
    // closed. Afterwards it has been opened again and the difference could not be seen.
    s.hacerCopia = [&](QString& ruta, bool& cancelado) {
        ++copias;
        cerradaDurante = !escrituraAbierta();
        ruta = "/copias/GQ130.csa";
        cancelado = false;
        return true;
    };
    int marcas = 0;
    // A cancelled restore is told through the flag while the return value stays true, so the
    // command can tell a cancel from a failure.
    s.recuperarCopia = [&](bool& cancelado) {
        cancelado = true;
        return true;
    };
    s.marcasImportacion = [&] { ++marcas; };
    Mdi mdi(*principal, s);

    {
        // Another workstation connected: refused, nothing touched.
        Puesto otro(programa(), local() + "/_Usuarios", local() + "/GQ130N14.MDB");
        // The other process answers with a line starting with SLOT once it has its place. Without
        // this check a refused backup could not be put down to its presence.
        ASSERT_TRUE(otro.linea().startsWith("SLOT "));
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // The boxes are not announced beforehand here; they are read afterwards from messages().
        h.setLenient();
        mdi.Ejecutar("MnuHacerCopia");
        EXPECT_EQ(copias, 0);
        EXPECT_TRUE(escrituraAbierta());
        ASSERT_FALSE(h.messages().empty());
        EXPECT_EQ(h.messages().back().title, mdi.windowTitle());
        EXPECT_TRUE(principal->objGestorRed->booConectado());
        // Has to end before the next backup, which would otherwise be refused for the same reason.
        otro.terminar();
    }
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.setLenient();
    mdi.Ejecutar("MnuHacerCopia");
    EXPECT_EQ(copias, 1);
    EXPECT_TRUE(cerradaDurante);
    EXPECT_TRUE(escrituraAbierta());
    ASSERT_FALSE(h.messages().empty());
    // The path is the one the stub put in ruta, so this shows that the service's output parameter
    // reaches the user's message.
    EXPECT_TRUE(h.messages().back().text.endsWith(" /copias/GQ130.csa"));
    // Shared use is given back: another workstation can start again.
    Puesto despues(programa(), local() + "/_Usuarios", local() + "/GQ130N14.MDB");
    EXPECT_TRUE(despues.linea().startsWith("SLOT "));
    despues.terminar();

    // A cancelled restore says nothing, reopens and runs the import-marks check.
    const size_t antes = h.messages().size();
    mdi.Ejecutar("MnuRecuperarCopia");
    EXPECT_EQ(h.messages().size(), antes);
    // marcas has counted since the start of the test, so a total of 1 also shows that neither the
    // refused backup nor the completed one ran this check.
    EXPECT_EQ(marcas, 1);
    EXPECT_TRUE(escrituraAbierta());
}

namespace {

// Another process with a write of its own under way on the database (BEGIN
// EXCLUSIVE), until it is killed; its pid, or -1.
pid_t retenerEnOtroProceso(const QString& bd) {
    // The pipe tells the parent when the lock is really held. Going on right after fork() would
    // race with the child, and the command under test might find the database still free.
    int tubo[2];
    if (::pipe(tubo) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tubo[0]);
        sqlite3* db = nullptr;
        // The child leaves with _exit, which skips the exit handlers and the flushing of buffers
        // that it inherited from the test process.
        if (sqlite3_open(QFile::encodeName(bd).constData(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            ::_exit(1);
        // Sent after BEGIN EXCLUSIVE has succeeded, so the byte's arrival means that the lock is
        // held.
        if (::write(tubo[1], "x", 1) != 1) ::_exit(2);
        // pause() returns after a handled signal, hence the loop. The transaction stays open as
        // long as the process lives, so the caller ends it with a kill and then reaps it with
        // waitpid.
        for (;;) ::pause();
    }
    ::close(tubo[1]);
    // The parent has closed its own write end before this read. If the child exits early, or
    // fork() failed and there is no child, no writer is left, read() returns 0 instead of
    // blocking, and the result is -1.
    char c = 0;
    const bool listo = ::read(tubo[0], &c, 1) == 1;
    ::close(tubo[0]);
    return listo ? pid : -1;
}

}  // namespace

// A backup or a restore while another process holds the write database: one
// wait, and once the user stops it one box, in the window's language, that
// says the database is held and names the process that holds it; neither
// runs, no second box or wait follows, and the program goes on with its
// database as it was, open.
TEST_F(MdiPrueba, ABackupOrRestoreUnderAHeldDatabaseEndsInOneBoxNamingTheHolder) {
    int trabajos = 0;
    Mdi::Servicios s;
    // One expression counts the run and reports success: the first call makes trabajos 1, and 1 >
    // 0 is true. A count still at 0 at the end shows that neither job was started.
    s.hacerCopia = [&](QString&, bool&) { return ++trabajos > 0; };
    s.recuperarCopia = [&](bool&) { return ++trabajos > 0; };
    s.marcasImportacion = [] {};
    Mdi mdi(*principal, s);
    const QString bd = local() + "/DA130D14.MDB";
    // Done before the loop, so that the wait is in place when the first command meets the held
    // database.
    EsperaBaseDatos::Instalar();
    for (const char* idioma : {"C", "E"}) {
        for (const char* orden : {"MnuHacerCopia", "MnuRecuperarCopia"}) {
            SCOPED_TRACE(std::string(idioma) + " " + orden);
            mdi.strIdioma(QString::fromLatin1(idioma));
            const pid_t otro = retenerEnOtroProceso(bd);
            // Also guards the kill further down: a pid of -1 given to kill() would signal every
            // process this one is allowed to signal.
            ASSERT_GT(otro, 0);
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            h.setLenient();
            // Plays the user who stops the wait. Without it the command would go on waiting for a
            // process that lets go only when it is killed, after the command returns.
            h.stopWaitingAt(0);
            mdi.Ejecutar(orden);
            ::kill(otro, SIGKILL);
            ::waitpid(otro, nullptr, 0);
            EXPECT_EQ(trabajos, 0);
            EXPECT_EQ(h.waits().size(), 1u);
            ASSERT_EQ(h.messages().size(), 1u);
            const QString& t = h.messages().front().text;
            // The expected text is built from the same message table, with a second message as its
            // last argument, so it follows the language of the round and carries the database's
            // path.
            const QString detenida = MensajesPrograma::texto(
                idioma, MensajesPrograma::Id::BDEsperaDetenida,
                {bd, MensajesPrograma::texto(idioma, MensajesPrograma::Id::EsperaDetenidaNadaCambiado)});
            EXPECT_TRUE(t.startsWith(detenida)) << t.toStdString();
            // For a holder with pid 4321 this looks for \" 4321)\". The space and the bracket keep
            // the number from matching part of a longer one.
            EXPECT_TRUE(t.contains(QString(" %1)").arg(otro))) << t.toStdString();
            EXPECT_TRUE(escrituraAbierta());
        }
    }
}

// The selection runs alone too, but reads and stamps the declarations through
// the write database: it stays open while the selection screen works.
TEST_F(MdiPrueba, TheSelectionRunsAloneWithTheWriteDatabaseOpen) {
    int selecciones = 0;
    bool abiertaDurante = false;
    bool otroRechazado = false;
    Mdi::Servicios s;
    // Both facts are taken while the selection works: whether the write database is open, and
    // whether a workstation that tries to start at that moment gets a place.
    s.seleccion = [&] {
        ++selecciones;
        abiertaDurante = escrituraAbierta();
        // Exclusive use meanwhile: another workstation cannot start.
        Puesto otro(programa(), local() + "/_Usuarios", local() + "/GQ130N14.MDB");
        // An answer that does not start with SLOT counts as a refusal.
        otroRechazado = !otro.linea().startsWith("SLOT ");
        otro.terminar();
    };
    Mdi mdi(*principal, s);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.setLenient();
    mdi.Ejecutar("mnuInternet");
    EXPECT_EQ(selecciones, 1);
    EXPECT_TRUE(abiertaDurante);
    EXPECT_TRUE(otroRechazado);
    EXPECT_TRUE(escrituraAbierta());
    EXPECT_TRUE(h.messages().empty());
    // Shared use is given back afterwards.
    Puesto despues(programa(), local() + "/_Usuarios", local() + "/GQ130N14.MDB");
    EXPECT_TRUE(despues.linea().startsWith("SLOT "));
    despues.terminar();
}

TEST_F(MdiPrueba, EmptySlotsSayNotAvailableAndClosingWaitsForTheChildren) {
    // On the heap because WA_DeleteOnClose makes Qt delete the window once it closes; a window on
    // the stack would then be destroyed twice.
    auto* mdi = new Mdi(*principal, {});
    mdi->setAttribute(Qt::WA_DeleteOnClose);
    {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerDialog(cerrarAviso());
        mdi->show();
        QApplication::processEvents();
    }
    {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        for (const char* m : {"mnuEscrito", "mnuAyInd", "mnuInternet", "MnuHacerCopia"}) {
            // The window was built without services, so each of these four commands finds its slot
            // empty and answers with the same notice.
            h.answerMessage(ui::Answer::OK, "Esta función todavía no está disponible");
            mdi->Ejecutar(m);
        }
    }
    // An open child is enough to stop the exit: the window stays visible, and the network manager
    // and this workstation's slot file stay too.
    QMdiSubWindow* hijo = mdi->area()->addSubWindow(new QWidget);
    hijo->show();
    mdi->Ejecutar("MnuDec", 3);
    EXPECT_TRUE(mdi->isVisible());
    EXPECT_TRUE(principal->objGestorRed);
    // Worked out now because the name comes from objGestorRed, which is gone after the second
    // exit.
    const QString slot = local() + "/_Usuarios/" + principal->objGestorRed->strFicheroUsuario();
    EXPECT_TRUE(QFileInfo::exists(slot));
    // Deleting the subwindow takes it out of the MDI area, so the same command now finds no
    // children and can close.
    delete hijo;
    mdi->Ejecutar("MnuDec", 3);
    // The principal is asked here, not the window: after a close with WA_DeleteOnClose, mdi is due
    // for deletion and must not be used again.
    EXPECT_FALSE(principal->objGestorRed);
    EXPECT_FALSE(QFileInfo::exists(slot));
}

TEST_F(MdiPrueba, DeclarantListsDropTheLocksOfDeclarantsWithoutAnOpenDeclarationList) {
    Mdi::Servicios s;
    // A new empty widget for every opening, so that each one adds a subwindow that can be counted.
    s.listaDeclarantes = [](QMdiArea&) { return new QWidget; };
    Mdi mdi(*principal, s);
    auto& red = *principal->objGestorRed;
    // Two locks, and a declaration list for just the first of them below. SUELTO is the one that
    // opening a declarant list should drop.
    ASSERT_TRUE(red.booBloquear("DECLARANTE", "ABIERTO"));
    ASSERT_TRUE(red.booBloquear("DECLARANTE", "SUELTO"));
    auto* declaraciones = new QWidget;
    // Given in lower case while the lock was taken in upper case: the match between list and lock
    // must not depend on case.
    mdi.ListaDeclaraciones(declaraciones, "abierto");
    // Reads the lock table itself and not the manager's view of it. The PUESTO rows are left out
    // so that just the declarants' locks remain.
    auto bloqueos = [&] { return shelltest::filas(local() + "/GQ130N14.MDB", "SELECT VALOR FROM BLOQUEOS WHERE OBJETO <> 'PUESTO' ORDER BY VALOR"); };
    mdi.Ejecutar("MnuDec", 1);
    mdi.Ejecutar("MnuDec", 1);
    // One declaration list and two declarant lists, as the command ran twice: 1 + 2 = 3.
    EXPECT_EQ(mdi.area()->subWindowList().size(), 3);
    EXPECT_EQ(bloqueos(), QStringList{"ABIERTO"});
    // Another workstation cannot take the declarant meanwhile.
    Puesto otro(programa(), local() + "/_Usuarios", local() + "/GQ130N14.MDB");
    ASSERT_TRUE(otro.linea().startsWith("SLOT "));
    EXPECT_TRUE(otro.orden("LOCK DECLARANTE ABIERTO").startsWith("NO "));
    // Once its declaration list closes, the next opening drops it too.
    delete declaraciones->parentWidget();
    // With the declaration list deleted together with its subwindow, nothing stands on ABIERTO any
    // longer, so this opening releases it and the other workstation can take it.
    mdi.Ejecutar("MnuDec", 1);
    EXPECT_TRUE(bloqueos().isEmpty());
    EXPECT_EQ(otro.orden("LOCK DECLARANTE ABIERTO"), "OK");
    otro.terminar();
    mdi.area()->closeAllSubWindows();
}

TEST_F(MdiPrueba, AnUpdateWizardAskingForABackupAndTheEndRunsBothInThatOrder) {
    QStringList orden;
    Mdi::Servicios s;
    // Sets both flags at once. The backup needs the managers that closing the window releases, so
    // it has to come before the end.
    s.actualizaciones = [&](bool& terminar, bool& copia) {
        orden << "asistente";
        terminar = copia = true;
    };
    s.hacerCopia = [&](QString& ruta, bool& cancelado) {
        orden << "copia";
        // The backup is reported as cancelled, and the window is still expected to close: the
        // request to end does not hang on the copy.
        cancelado = true;
        return true;
    };
    auto* mdi = new Mdi(*principal, s);
    mdi->setAttribute(Qt::WA_DeleteOnClose);
    // Set before show(), because the question about the new version comes up while the window is
    // being shown.
    mdi->booNuevaActualizacion(true);
    mdi->strMensajeActualizacion("Hay una nueva versión. ¿Desea instalarla?");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerDialog(cerrarAviso());
    h.answerMessage(ui::Answer::Yes, "Hay una nueva versión");
    mdi->show();
    QApplication::processEvents();
    EXPECT_EQ(orden, (QStringList{"asistente", "copia"}));
    EXPECT_FALSE(principal->objGestorRed);  // the window closed and released the managers
}

}  // namespace

namespace {

// Over a main window that does not fill the screen, the notice opens in the
// middle of the screen, with its texts in.
TEST(F_ESCUDO, OpensInTheMiddleOfTheScreen) {
    // An owner of 900 by 600 at the corner has its centre at (449, 299). On a screen of 1920 by
    // 1080 the middle is (959, 539), so a notice centred on its owner would be far outside the
    // tolerance.
    QWidget dueno;
    dueno.setGeometry(0, 0, 900, 600);
    dueno.show();
    F_ESCUDO aviso(&dueno);
    // Each run of nine x becomes the nine characters of \"palabras \", so the length stays 300: 33
    // words and three x left over. The spaces give the long text places to wrap.
    aviso.strMsgCas1 = QString(300, QLatin1Char('x')).replace(QStringLiteral("xxxxxxxxx"), QStringLiteral("palabras "));
    aviso.show();
    QApplication::processEvents();
    const QRect pantalla = aviso.screen()->availableGeometry();
    // Integer centres may be off by a pixel on each axis, hence a distance of up to 2.
    EXPECT_LE((aviso.geometry().center() - pantalla.center()).manhattanLength(), 2)
        << aviso.geometry().x() << "," << aviso.geometry().y() << " " << aviso.width() << "x" << aviso.height();
}

TEST(F_ESCUDO, MembersNotSetKeepTheirFirstTexts) {
    F_ESCUDO aviso;
    // Just the Spanish title is set, so the Basque one must still show the text it was created
    // with.
    aviso.strTituloCas = "TITULO";
    aviso.show();
    QApplication::processEvents();
    QStringList titulos;
    for (QLabel* l : aviso.findChildren<QLabel*>("lblTitulo")) titulos << l->text();
    // Sorted so that the comparison does not depend on the order in which the labels were created.
    titulos.sort();
    EXPECT_EQ(titulos, (QStringList{"Ereduaren Deskripzioa - XXX", "TITULO"}));
    const QString carpeta = QStringLiteral(GQ_BINARY_DIR) + "/screenshots";
    QDir().mkpath(carpeta);
    EXPECT_TRUE(aviso.grab().save(carpeta + "/F_ESCUDO.png"));
}

}  // namespace

// Backup and restore need this workstation alone on the lock database: when
// that is refused, another workstation connected is said as such, and a lock
// database gone or not the program's is said for its own reason, never as
// another workstation working. A work folder swapped under the running
// program (for a link to it, or another folder at its name) is said as such.
TEST_F(MdiPrueba, ExclusiveUseRefusedIsSaidForItsReason) {
    enum class Prep { OtroPuesto, RedBorrada, EnlaceBloqueo, CarpetaEnlace, CarpetaOtra };
    // The place to which the real work folder is moved aside. Its existence later tells the
    // clean-up that this case swapped the folder.
    const QString viejo = carpeta.path("local-viejo");
    const QString bdRed = local() + "/GQ130N14.MDB";
    const QString bloqueo = dao::DBEngine::lockFilePath(bdRed);
    TempFolder ajena;
    // The test does not create this file. If the lock file were opened through the link and
    // created, it would appear here, and the check after each command would show it.
    const QString destino = ajena.path(".bash_profile");
    struct Caso {
        const char* nombre;
        Prep prep;
        QString texto;
    } casos[] = {
        {"another workstation connected", Prep::OtroPuesto, "Otro puesto está trabajando con los datos del programa."},
        {"lock database removed", Prep::RedBorrada, "No se encuentra la base de datos de bloqueos " + bdRed},
        {"its lock file a link", Prep::EnlaceBloqueo, dao::notProgramFileError(bloqueo).description()},
        {"the folder swapped for a link to it", Prep::CarpetaEnlace,
         MensajesPrograma::texto("C", MensajesPrograma::Id::CarpetaTrabajoSustituida, {local()})},
        {"another folder put at its name", Prep::CarpetaOtra,
         MensajesPrograma::texto("C", MensajesPrograma::Id::CarpetaTrabajoSustituida, {local()})},
    };
    int copias = 0;
    Mdi::Servicios s;
    s.hacerCopia = [&](QString&, bool&) {
        ++copias;
        return true;
    };
    Mdi mdi(*principal, s);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Declared outside the if so that the other workstation lives on until the command has
        // run.
        std::unique_ptr<Puesto> otro;
        if (c.prep == Prep::OtroPuesto) {
            otro = std::make_unique<Puesto>(programa(), local() + "/_Usuarios", bdRed);
            ASSERT_TRUE(otro->linea().startsWith("SLOT "));
        }
        if (c.prep == Prep::RedBorrada) {
            ASSERT_TRUE(QFile::remove(bdRed));
        }
        if (c.prep == Prep::EnlaceBloqueo) {
            // QFile::link does not replace an existing file, so a lock file left from earlier use
            // has to go first. It may not exist, so the result is not checked.
            QFile::remove(bloqueo);
            ASSERT_TRUE(QFile::link(destino, bloqueo));
        }
        if (c.prep == Prep::CarpetaEnlace || c.prep == Prep::CarpetaOtra) {
            // The program keeps running with its connections while its folder changes name. At the
            // old path it then finds either a link to the same folder or a different folder.
            ASSERT_TRUE(QDir().rename(local(), viejo));
            if (c.prep == Prep::CarpetaEnlace) {
                ASSERT_TRUE(QFile::link(viejo, local()));
            } else {
                ASSERT_TRUE(QDir().mkpath(local()));
                // With the same databases in it, the new folder differs from the old one in being
                // another folder, not in missing files, so the message must come from the swap
                // itself.
                for (const char* f : {"DA130D14.MDB", "GQ130N14.MDB"}) QFile::copy(viejo + "/" + f, local() + "/" + f);
            }
        }
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.setLenient();
        mdi.Ejecutar("MnuHacerCopia");
        EXPECT_EQ(copias, 0);
        ASSERT_FALSE(h.messages().empty());
        EXPECT_TRUE(h.messages().back().text.startsWith(c.texto)) << h.messages().back().text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(destino));
        if (otro) otro->terminar();
        // Put back for the next case.
        if (QFileInfo(viejo).isDir()) {
            // A link is removed as a file. Clearing it recursively would go through it and empty
            // the real work folder, which is needed for the rename below.
            if (QFileInfo(local()).isSymLink()) QFile::remove(local());
            else QDir(local()).removeRecursively();
            ASSERT_TRUE(QDir().rename(viejo, local()));
        }
        QFile::remove(bloqueo);
        if (!QFileInfo::exists(bdRed)) QFile::copy(programa() + "/GQ130N14.MDB", bdRed);
        // A refusal may have cost the program its connection. The next case has to start from
        // shared use, as the first one did.
        ASSERT_TRUE(principal->objGestorRed->booConectarAccesoCompartido());
    }
}

// A declaration list stands on its declarant's lock. When the workstation
// learns that it no longer holds it (it could not get back into the lock
// database after letting its connection go, or found the declarant under
// another workstation's name), the list is closed without saving and the user
// is told once; a refusal that let nothing go keeps it open.
TEST_F(MdiPrueba, DeclarationListsWhoseDeclarantIsNoLongerHeldCloseWithoutSaving) {
    enum class Prep { OtroPuesto, RedBorrada, RedDanada, OtroTitular };
    const QString bdRed = local() + "/GQ130N14.MDB";
    struct Caso {
        const char* nombre;
        Prep prep;
        // Whether the declaration list must be gone afterwards. It is false just where the refusal
        // came before the connection was let go, since the lock is then still held.
        bool cierra;
        QStringList textos;  // every box, in order, by its start
    } casos[] = {
        {"another workstation working: refused before letting go", Prep::OtroPuesto, false,
         {"Otro puesto está trabajando con los datos del programa."}},
        {"lock database removed: no way back in", Prep::RedBorrada, true,
         {"No se encuentra la base de datos de bloqueos " + bdRed,
          "Este puesto no ha podido volver a conectarse a la base de datos de bloqueos y no puede asegurar que "
          "sigue teniendo el declarante 11111111H."}},
        {"lock database spoiled: no way back in", Prep::RedDanada, true,
         {"La base de datos de bloqueos",
          "Este puesto no ha podido volver a conectarse a la base de datos de bloqueos y no puede asegurar que "
          "sigue teniendo el declarante 11111111H."}},
        {"declarant found under another's name at a connect", Prep::OtroTitular, true,
         {"Este puesto ha perdido el bloqueo de DECLARANTE 11111111H: ahora lo tiene el puesto Usuario_0099.TXT."}},
    };
    int copias = 0;
    Mdi::Servicios s;
    s.hacerCopia = [&](QString&, bool&) {
        ++copias;
        return true;
    };
    Mdi mdi(*principal, s);
    auto& red = *principal->objGestorRed;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(red.booBloquear("DECLARANTE", "11111111H"));
        // A declarant held without a list of its own is not this window's concern.
        ASSERT_TRUE(red.booBloquear("DECLARANTE", "22222222J"));
        // QPointer turns null when the widget is deleted, which is how the test sees that the list
        // was closed; a plain pointer would be left dangling.
        QPointer<QWidget> lista = new QWidget;
        lista->setAttribute(Qt::WA_DeleteOnClose);
        mdi.ListaDeclaraciones(lista, "11111111H");
        std::unique_ptr<Puesto> otro;
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.setLenient();
        // The first three cases go through the backup command, which looks at the locks on its
        // own. The last one makes the connection itself and then has to call RevisarBloqueos().
        switch (c.prep) {
        case Prep::OtroPuesto:
            otro = std::make_unique<Puesto>(programa(), local() + "/_Usuarios", bdRed);
            ASSERT_TRUE(otro->linea().startsWith("SLOT "));
            mdi.Ejecutar("MnuHacerCopia");
            break;
        case Prep::RedBorrada:
            ASSERT_TRUE(QFile::remove(bdRed));
            mdi.Ejecutar("MnuHacerCopia");
            break;
        case Prep::RedDanada:
            // Overwritten, not removed: the file is still at its path but no longer holds a
            // database, so the reason given must differ from that of a missing one.
            testsupport::writeFile(bdRed, QByteArray(8192, 'x'));
            mdi.Ejecutar("MnuHacerCopia");
            break;
        case Prep::OtroTitular:
            // Its row given to another workstation behind its back; a connect
            // (the one a NIF change makes after its work) finds it so.
            ASSERT_EQ(shelltest::filas(bdRed, "SELECT COUNT(*) FROM BLOQUEOS WHERE VALOR='11111111H'"),
                      QStringList{"1"});
            {
                // A connection of its own, so the manager is not told of the change, and closed
                // before the manager connects again.
                auto bd = dao::DBEngine().OpenDatabase(bdRed);
                bd->Execute("UPDATE BLOQUEOS SET USUARIO='Usuario_0099.TXT' WHERE VALOR='11111111H'");
                bd->Close();
            }
            // The connect itself succeeds although a lock has been lost. The loss comes out in the
            // list that RevisarBloqueos() returns.
            ASSERT_TRUE(red.booConectarAccesoCompartido());
            EXPECT_EQ(mdi.RevisarBloqueos(), QStringList{"11111111H"});
            break;
        }
        EXPECT_EQ(copias, 0);
        // Fatal on a mismatch, because the loop below indexes messages() by the number of expected
        // texts.
        ASSERT_EQ(h.messages().size(), size_t(c.textos.size()));
        for (int i = 0; i < c.textos.size(); ++i)
            EXPECT_TRUE(h.messages().at(i).text.startsWith(c.textos.at(i))) << h.messages().at(i).text.toStdString();
        // Told once: looked at again, nothing more is said or closed.
        EXPECT_TRUE(mdi.RevisarBloqueos().isEmpty());
        EXPECT_EQ(h.messages().size(), size_t(c.textos.size()));
        // A widget closed with WA_DeleteOnClose is deleted through a deferred event. It is
        // delivered here by hand, or lista would still be set and the subwindow count could be out
        // of date.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(lista.isNull(), c.cierra);
        EXPECT_EQ(mdi.area()->subWindowList().size(), c.cierra ? 0 : 1);
        if (otro) otro->terminar();
        // Put back for the next case.
        if (lista) delete lista->parentWidget();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.prep == Prep::RedBorrada || c.prep == Prep::RedDanada) {
            // QFile::copy does not overwrite, so the spoiled file goes first. In the other case it
            // is already gone, and the failed removal does no harm.
            QFile::remove(bdRed);
            ASSERT_TRUE(QFile::copy(programa() + "/GQ130N14.MDB", bdRed));
        }
        ASSERT_TRUE(red.booConectarAccesoCompartido());
        red.Desbloquear("DECLARANTE", QString());
    }
}

#include "main/shell/GQ130_MAIN.h"
#include "common/MensajesPrograma.h"
#include "common/BotonesEstandar.h"
#include "libs/errors/clsGestorErrores.h"
#include "libs/errors/clsListaErrores.h"
#include "libs/objects/clsgestorObjetos.h"
#include "main/shell/clsGestorRed.h"
#include "main/shell/tests/shelltestsupport.h"

#include "platform/vb/error.h"
#include "platform/win/profile.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// The splash window's messages, in order.
class InicioGrabado : public PantallaInicio {
public:
    // Holds a reference to the list of PantallasGrabadas, which must therefore outlive the splash.
    // The fixture keeps that object through a shared pointer, so the record can still be read
    // after the splash is gone.
    explicit InicioGrabado(QStringList& registro) : m_registro(registro) {}
    void strAplicacion(const QString& t) override { m_registro << "aplicacion:" + t; }
    void strEjercicio(const QString& t) override { m_registro << "ejercicio:" + t; }
    // Progress messages are recorded bare, while the showing and unloading go in as "<mostrar>"
    // and "<descargar>", so a test can tell whether the splash appeared and at which point.
    void strMensaje(const QString& t) override { m_registro << t; }
    void Mostrar() override { m_registro << "<mostrar>"; }
    void Descargar() override { m_registro << "<descargar>"; }

private:
    QStringList& m_registro;
};

// Stands in for the screen manager and for the maker of the splash. Both write to one list, so a
// test that looks at only one of them clears the list first. The two flags make one call fail
// each, in different ways.
class PantallasGrabadas : public GestorPantallasArranque {
public:
    QStringList registro;
    std::unique_ptr<PantallaInicio> ObtenerPantallaInicio() override { return std::make_unique<InicioGrabado>(registro); }
    // Fails by its return value alone, with no box and no error thrown, which is what the closing
    // box's test needs.
    bool booCargarGestorPantallas(clsInterfazAlmacDAO36&, qint32) override { return !fallarCarga; }
    bool fallarCarga = false;
    void DesHabilitar(const QString& objeto, const QString& propiedad, QWidget* ventana, const QString& interfaz,
                      bool especial) override {
        // Thrown before anything is recorded, so a failed call leaves no entry.
        if (fallarDesHabilitar) throw vb::Error(730, QStringLiteral("No se encontró el control 'txt'"));
        // One entry per call, its five parts joined by bars. The window appears by its object
        // name, or as an empty part when there is none.
        registro << QStringList{objeto, propiedad, ventana ? ventana->objectName() : QString(), interfaz,
                                especial ? "especial" : "normal"}
                        .join('|');
    }
    bool fallarDesHabilitar = false;
};

// Takes the place of the main window and shows nothing. The count tells a start that got through
// (1) from a refused one (0), and the language is kept exactly as it was handed over.
class VentanaGrabada : public VentanaPrincipal {
public:
    QString idioma;
    int veces = 0;
    void Mostrar(GQ130_MAIN&, const QString& i, const QString&, bool) override {
        idioma = i;
        ++veces;
    }
};

// Answers the installation dialog by clicking its "Cmd" buttons without touching the options, so
// the dialog's own initial choice stands. The dialog's result is handed back as the answer.
std::function<int(QDialog&)> instalacionLocal() {
    return [](QDialog& d) {
        for (auto* b : d.findChildren<QPushButton*>("Cmd")) b->click();
        return d.result();
    };
}

// Each test gets a new temporary folder with the program's folder and the workstation's folder
// side by side. The program's folder is filled in SetUp; the workstation's is not made there, so a
// test that does not call instalado() makes a first start.
class Arranque : public ::testing::Test {
protected:
    void SetUp() override {
        // The automatic backup's stand-in writes down the argument it was given.
        shelltest::prepararPrograma(programa(), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/csa.txt\"\n");
    }
    // A start installs its language for the boxes: the next test starts in Spanish.
    void TearDown() override { BotonesEstandar::Instalar(QStringLiteral("C")); }
    // The blanks in the name make the start and the backup command cope with a path that has
    // spaces.
    QString programa() const { return carpeta.path("programa con blancos"); }
    QString local() const { return carpeta.path("local"); }
    QString ini() const { return local() + "/GQ130_2014.ini"; }

    // The recorders are shared with the program object, so they can still be read after a
    // temporary one, as in crear()->Main(), has been destroyed. Each call makes a new object on
    // the same folders, which is how a second start is played.
    std::unique_ptr<GQ130_MAIN> crear() {
        GQ130_MAIN::Servicios s;
        s.pantallas = pantallas;
        s.ventanaPrincipal = ventana;
        return std::make_unique<GQ130_MAIN>(programa(), local(), s);
    }
    // A workstation that has already made its first start.
    void instalado() {
        QDir().mkpath(local());
        // QFile::copy does not overwrite, so databases already there stay as they are. Tests that
        // damage them remove the whole workstation folder before calling this again.
        for (const char* f : {"DA130D14.MDB", "GQ130N14.MDB"}) QFile::copy(programa() + "/" + f, local() + "/" + f);
        testsupport::writeFile(ini(), "[Instalacion]\r\nPrimeraVez=N\r\nTipoInstalacion=LOCAL\r\n");
    }

    TempFolder carpeta;
    std::shared_ptr<PantallasGrabadas> pantallas = std::make_shared<PantallasGrabadas>();
    std::shared_ptr<VentanaGrabada> ventana = std::make_shared<VentanaGrabada>();
};

TEST_F(Arranque, AFirstStartOnTheShippedDatabasesReachesTheMainWindow) {
    // The language is written in lower case and between blanks on purpose. The splash and the
    // question must still come out in Basque.
    testsupport::writeFile(programa() + "/GQ130_2014.ini", "[Opciones]\r\nIdioma= e \r\n[Configuracion Red]\r\nHabilitado=SI\r\n");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // Answers are queued before Main, because the dialog and the box come up while it is running.
    h.answerDialog(instalacionLocal());
    // No last year's installation is registered: the question, in the
    // settings' language, answered No.
    h.answerMessage(ui::Answer::No, "Ez da aurkitu aurreko ekitaldiko programaren instalazioa.");
    auto principal = crear();
    ASSERT_TRUE(principal->Main());
    // The record is compared whole, so a step that is added, dropped or moved in the start shows
    // up here. "<mostrar>" comes after the title and the year, and "<descargar>" closes the list.
    EXPECT_EQ(pantallas->registro,
              (QStringList{"aplicacion:Pago Fraccionado\r\n\r\nModelo 130\r\n", "ejercicio:2015", "<mostrar>",
                           "Eguneraketak bilatzen", "Sareko interfazea irekitzen", "Irakurtzeko datu-basea irekitzen",
                           "Idazteko datu-basea irekitzen", "Mezuen kudeatzailea kargatzen",
                           "Pantailen kudeatzailea kargatzen", "Objektuen kudeatzailea kargatzen",
                           "Erroreen kudeatzailea kargatzen", "Balidazioen kudeatzailea kargatzen",
                           "SQL konexioen kudeatzailea kargatzen", "Fitxategien kudeatzailea kargatzen", "<descargar>"}));
    EXPECT_EQ(ventana->veces, 1);
    EXPECT_EQ(ventana->idioma, "e");  // handed on as read
    EXPECT_EQ(principal->strCarpetaTrabajo(), local());
    EXPECT_EQ(win::profile::readString(ini(), "Instalacion", "PrimeraVez"), "N");
    EXPECT_EQ(win::profile::readString(ini(), "CSA", "ArchivoCSA"), local() + "/GQ130_2014.csa");
    EXPECT_EQ(win::profile::readString(ini(), "CSA_AGREGAR", "Archivo"), local() + "/DA130D14.MDB");
    EXPECT_EQ(readFile(programa() + "/csa.txt"), (ini() + "\n").toLocal8Bit());
    // The user's file exists while the program is running and is gone after
    // LiberarObjetosGlobales, which is checked below.
    EXPECT_TRUE(QFileInfo::exists(local() + "/_Usuarios/Usuario_0001.TXT"));
    // Values are bound: an apostrophe is no statement text.
    EXPECT_FALSE(principal->booExisteDeclaracion("O'BRIEN", 2015, "1T"));

    principal->LiberarObjetosGlobales();
    EXPECT_FALSE(QFileInfo::exists(local() + "/_Usuarios/Usuario_0001.TXT"));

    // A second start asks nothing.
    ui::ScriptedHandler h2;
    // Nothing is scripted in this handler, so the empty lists below show that the settings written
    // by the first start were enough.
    ui::ScopedHandler scope2(h2);
    EXPECT_TRUE(crear()->Main());
    EXPECT_TRUE(h2.messages().empty());
    EXPECT_TRUE(h2.dialogs().empty());
}

// The comparison is exact and sensitive to case: "n", "NO", an empty value and a missing key all
// leave the backup on, and "N" alone turns it off.
TEST_F(Arranque, TheAutomaticBackupRunsUnlessActivaIsExactlyN) {
    struct Caso {
        const char* activa;  // nullptr: missing
        bool corre;
    } casos[] = {{"N", false}, {"n", true}, {"NO", true}, {"", true}, {nullptr, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.activa ? c.activa : "missing");
        QFile::remove(programa() + "/csa.txt");
        instalado();
        // With nullptr no key is written at all, which is a different case from an empty value.
        if (c.activa) win::profile::writeString(ini(), "CSA", "Activa", c.activa);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        EXPECT_TRUE(crear()->Main());
        EXPECT_EQ(QFileInfo::exists(programa() + "/csa.txt"), c.corre);
    }
}

// What the start makes of how the automatic backup ended: its message (the
// last lines from the one begun "CSA: ") told once, in a box; an end without
// one told by its status; its other lines only logged; and the start goes on.
TEST_F(Arranque, HowTheAutomaticBackupEndedIsToldOnceAndTheStartGoesOn) {
    // A shell reports a child killed by signal 9 as 128 + 9 = 137. The last two cases keep a real
    // kill apart from a script that itself ends with 137: one box speaks of signal 9, the other of
    // status 137.
    struct Caso {
        const char* nombre;
        QByteArray guion;  // the stand-in's body
        // In the case with a notice, "x: CRC error" and the progress line "CSA %: 50" stay out of
        // the box. The message begins at "CSA: primera", loses its mark, and takes the following
        // line too, joined by CR LF: "primera\r\nsegunda".
        QString caja;      // the box's text, or none
        ui::Icon icono = ui::Icon::None;
    } casos[] = {
        {"quiet success", "echo 'a note for the log' >&2\nexit 0\n", ""},
        {"success with a notice", "echo 'x: CRC error' >&2\necho 'CSA %: 50' >&2\nprintf 'CSA: primera\\nsegunda\\n' >&2\nexit 0\n",
         "primera\r\nsegunda", ui::Icon::Information},
        {"failure with its message", "echo 'x: Is a directory' >&2\necho 'CSA: no se ha hecho' >&2\nexit 1\n",
         "no se ha hecho", ui::Icon::Exclamation},
        {"killed without a word", "kill -9 $$\n",
         "No se ha podido ejecutar la copia de seguridad automática:\r\nLa copia de seguridad automática (" +
             programa() + "/CSA) fue interrumpida (señal 9) sin hacer la copia.",
         ui::Icon::Exclamation},
        {"a status of its own above 128", "exit 137\n",
         "No se ha podido ejecutar la copia de seguridad automática:\r\nLa copia de seguridad automática (" +
             programa() + "/CSA) ha terminado sin hacer la copia (estado 137).",
         ui::Icon::Exclamation},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        testsupport::writeFile(programa() + "/CSA", "#!/bin/sh\n" + c.guion);
        // The workstation folder is made anew, so that nothing a previous case's start left there
        // reaches this one.
        QDir(local()).removeRecursively();
        instalado();
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // An answer is queued only when a box is expected, so the quiet case has none waiting.
        if (!c.caja.isEmpty()) h.answerMessage(ui::Answer::OK, c.caja);
        EXPECT_TRUE(crear()->Main());
        // Asserted before front() is called below, which needs at least one message.
        ASSERT_EQ(h.messages().size(), c.caja.isEmpty() ? 0u : 1u);
        if (!c.caja.isEmpty()) {
            EXPECT_EQ(h.messages().front().text, c.caja);
            EXPECT_EQ(h.messages().front().title, "Copia de seguridad");
            EXPECT_EQ(h.messages().front().icon, c.icono);
        }
    }
}

// A run that takes a while is shown as a wait, in the user's language; the
// user may go on without it, and the run goes on by itself.
TEST_F(Arranque, TheWaitForTheAutomaticBackupIsShownAndTheUserMayGoOnWithoutIt) {
    // The stand-in ends only once the test lets it (or after a long while).
    const QString suelta = carpeta.path("suelta"), hecho = carpeta.path("hecho");
    // Reports 40 per cent only if GQ130_CSA_AVANCE is set and not empty. It then looks for the
    // release file every 0.05 seconds, at most 1200 times, about a minute, so it ends even if the
    // test stops early. The last command creates the file that proves the run reached its end.
    testsupport::writeFile(programa() + "/CSA", ("#!/bin/sh\n[ -n \"$GQ130_CSA_AVANCE\" ] && echo 'CSA %: 40' >&2\ni=0\nwhile [ ! -e '" + suelta +
                                                 "' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\ntouch '" +
                                                 hecho + "'\n")
                                                    .toLocal8Bit());
    instalado();
    win::profile::writeString(ini(), "Opciones", "Idioma", "E");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.stopWaitingAt(300);
    EXPECT_TRUE(crear()->Main());
    // The start went on while the run was still under way.
    EXPECT_FALSE(QFileInfo::exists(hecho));
    // Let go, the run ends by itself (before its folder goes).
    testsupport::writeFile(suelta, "");
    for (int i = 0; i < 2000 && !QFileInfo::exists(hecho); ++i) QThread::msleep(10);
    EXPECT_TRUE(QFileInfo::exists(hecho));
    EXPECT_TRUE(h.messages().empty());
    ASSERT_EQ(h.waits().size(), 1u);
    const ui::WaitRequest& espera = h.waits().front();
    EXPECT_EQ(espera.title, "Segurtasun-kopia");
    EXPECT_TRUE(espera.text.startsWith(local() + "/DA130D14.MDB datu-basearen segurtasun-kopia automatikoa egiten: % 40 ("))
        << espera.text.toStdString();
    EXPECT_EQ(espera.stopCaption, "&Itxaron gabe jarraitu");
    EXPECT_GE(espera.waitedMs, 300);
}

// Each case spoils one thing in an otherwise good installation and starts the program. Besides the
// box, it checks what a refused start must leave alone: the user database, the first start mark,
// the user files and the lock table.
TEST_F(Arranque, AFailedStartShowsOneBoxAndLeavesNothingBehind) {
    // One value for each way of spoiling the installation. The blocks in the loop below turn it
    // into real changes on disk.
    enum class Prep { SinCSA, RedExclusiva, RedFalta, RedDanada, EscrituraFalta, EscrituraBasura, EscrituraRetenida, EscrituraNueva, IniCarpeta, SinMensajes, CarpetaRedFalta };
    const QString escritura = local() + "/DA130D14.MDB";
    // A network installation whose folder's parent is gone: the missing level is named, not a database.
    const QString redPerdida = carpeta.path("servidor/gq130");
    struct Caso {
        const char* nombre;
        Prep prep;
        QString caja;  // text of the failing step's box
        bool inicio;   // the splash was shown
        // An empty text means the case runs in Spanish only. Otherwise it runs a second time with
        // the settings in Basque.
        QString cajaE = {};  // the same in Basque, for the cases started in both languages
    } casos[] = {
        {"CSA missing", Prep::SinCSA, "No se ha podido ejecutar la copia de seguridad automática", false},
        {"lock database held", Prep::RedExclusiva, "El programa está bloqueado por otro usuario.", true},
        {"lock database missing", Prep::RedFalta, "No se encuentra la base de datos de bloqueos", true},
        {"lock database damaged", Prep::RedDanada, "está dañada", true},
        // Missing, damaged and held by another workstation (its lock file
        // locked) are three reasons, each said with the file.
        {"user database missing", Prep::EscrituraFalta, "No se encuentra la base de datos " + escritura + ".", false,
         "Ez da aurkitzen datu-base hau: " + escritura + "."},
        {"user database random bytes", Prep::EscrituraBasura,
         "La base de datos " + escritura + " está dañada o no es una base de datos del programa.", false,
         escritura + " datu-basea hondatuta dago, edo ez da programaren datu-basea."},
        {"user database held by another workstation", Prep::EscrituraRetenida,
         "La base de datos " + escritura + " está en uso en otro puesto.", false,
         escritura + " datu-basea beste lanpostu batean erabiltzen ari dira."},
        {"user database newer", Prep::EscrituraNueva, "Está trabajando con una versión de programa inferior", false},
        {"settings file unreadable", Prep::IniCarpeta, "No se puede leer el fichero de configuración", false},
        {"definitions table missing", Prep::SinMensajes, "No se ha podido trabajar con la base de datos", true},
        {"network folder missing", Prep::CarpetaRedFalta,
         "No se encuentra la carpeta de red " + redPerdida + ": no existe la carpeta " + carpeta.path("servidor") + ".",
         false, "Ez da aurkitzen sareko karpeta hau: " + redPerdida + ". Ez dago karpeta hau: " + carpeta.path("servidor") + "."},
    };
    // Pairs a case with a language. The eleven cases give fifteen runs, since four of them also
    // have a Basque text. The pointers go into the array above, which lasts as long as this list.
    std::vector<std::pair<const Caso*, const char*>> corridas;
    for (const Caso& c : casos) {
        corridas.push_back({&c, "C"});
        if (!c.cajaE.isEmpty()) corridas.push_back({&c, "E"});
    }
    for (const auto& [caso, idioma] : corridas) {
        const Caso& c = *caso;
        SCOPED_TRACE(std::string(c.nombre) + " " + idioma);
        // The closing box's text, built here only to check that it does not appear.
        const QString cierre = *idioma == 'E' ? "Ezin izan da 'Pago Fraccionado-2015' aplikazioa behar bezala abiarazi."
                                              : "No se pudo iniciar correctamente la carga de la aplicación 'Pago Fraccionado-2015'.";
        const QString caja = *idioma == 'E' ? c.cajaE : c.caja;
        // The order matters: the folder is emptied, a good installation is made, the language is
        // set, and only then is one thing spoiled. Otherwise the copies in instalado() could bring
        // back a file removed on purpose.
        QDir(local()).removeRecursively();
        instalado();
        if (*idioma == 'E') win::profile::writeString(ini(), "Opciones", "Idioma", "E");
        if (c.prep == Prep::EscrituraFalta) QFile::remove(escritura);
        if (c.prep == Prep::EscrituraBasura) testsupport::writeFile(escritura, QByteArray(5000, '\x13'));
        if (c.prep == Prep::EscrituraNueva) {
            auto bd = dao::DBEngine().OpenDatabase(escritura);
            // A number far above the shipped one makes the program look older than its database.
            // The database is closed again before the start opens it.
            bd->Execute("UPDATE T_VERSION SET NUMERO = 99");
            bd->Close();
        }
        if (c.prep == Prep::RedFalta) QFile::remove(local() + "/GQ130N14.MDB");
        if (c.prep == Prep::RedDanada) testsupport::writeFile(local() + "/GQ130N14.MDB", QByteArray(5000, '\x13'));
        if (c.prep == Prep::IniCarpeta) {
            // A folder in the file's place cannot be read as a file by anybody, not even by root,
            // for whom taking away the read permission would change nothing.
            QFile::remove(ini());
            QDir().mkpath(ini());
        }
        // Moved aside, not deleted: the program folder serves all the runs of this test, and the
        // command is put back at the end of the run.
        if (c.prep == Prep::SinCSA) QFile::rename(programa() + "/CSA", programa() + "/CSA.aparte");
        if (c.prep == Prep::CarpetaRedFalta)
            win::profile::writeStrings(ini(), "Instalacion", {{"TipoInstalacion", "RED"}, {"CarpetaRed", redPerdida}});
        const QString lectura = programa() + "/DU130R14.MDB";
        if (c.prep == Prep::SinMensajes) {
            // The shipped database is shared by all the runs, so a copy is kept before the table
            // is dropped and takes its place again afterwards.
            QFile::copy(lectura, lectura + ".aparte");
            auto bd = dao::DBEngine().OpenDatabase(lectura);
            bd->Execute("DROP TABLE MENSAJES");
            bd->Close();
        }
        // Plays the other workstation. It must live through the start, so it is declared out here
        // and released further down.
        std::unique_ptr<shelltest::Sujecion> otro;
        if (c.prep == Prep::RedExclusiva || c.prep == Prep::EscrituraRetenida) {
            otro = std::make_unique<shelltest::Sujecion>(
                c.prep == Prep::RedExclusiva ? local() + "/GQ130N14.MDB" : escritura, true);
            ASSERT_TRUE(otro->sujeta());
        }
        // Taken after the damage and before the start, so that the later comparison shows only
        // what the start itself changed.
        const QByteArray iniAntes = readFile(ini());
        const QByteArray escrituraAntes = readFile(escritura);
        pantallas->registro.clear();

        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // No answer is scripted in this test. The box's text is examined once the start has
        // returned.
        h.setLenient();
        EXPECT_FALSE(crear()->Main());
        ASSERT_FALSE(h.messages().empty());
        // One refused start, one box: the step that said why is not followed
        // by the closing message, which tells only a failure nobody told.
        EXPECT_EQ(h.messages().size(), 1u);
        EXPECT_TRUE(h.messages().back().text.contains(caja)) << h.messages().back().text.toStdString();
        for (const auto& m : h.messages()) EXPECT_NE(m.text, cierre);
        // The failure's place in the start decides this: the user database, the settings, the
        // network folder and the backup command are refused before the splash is shown, the lock
        // database and the definitions after it.
        EXPECT_EQ(pantallas->registro.contains("<mostrar>"), c.inicio);
        EXPECT_EQ(ventana->veces, 0);
        // In that case the settings path is a folder, with no content to compare.
        if (c.prep != Prep::IniCarpeta) {
            EXPECT_EQ(readFile(ini()).contains("PrimeraVez=N"), iniAntes.contains("PrimeraVez=N"));
        }
        EXPECT_EQ(readFile(escritura), escrituraAntes);
        EXPECT_TRUE(QDir(local() + "/_Usuarios").entryList(QDir::Files).isEmpty());
        // The hold ends before the lock database is queried, since in one of the cases that very
        // file is the one being held.
        otro.reset();
        // In these two cases the lock database is gone or is not a database, so it has no table to
        // query. In the others no lock may be left behind.
        if (c.prep != Prep::RedFalta && c.prep != Prep::RedDanada) {
            EXPECT_TRUE(shelltest::filas(local() + "/GQ130N14.MDB", "SELECT * FROM BLOQUEOS").isEmpty());
        }
        if (c.prep == Prep::SinCSA) QFile::rename(programa() + "/CSA.aparte", programa() + "/CSA");
        if (c.prep == Prep::SinMensajes) {
            QFile::remove(lectura);
            QFile::rename(lectura + ".aparte", lectura);
        }
    }
}

// A network installation reached through a co-worker's link in a folder
// the group writes: the start names the link, in one box, in the settings'
// language; nothing behind the link is changed.
TEST_F(Arranque, ANetworkFolderBehindACoWorkersLinkIsToldAsThatLink) {
    // Giving a link to another user with lchown takes root's rights, so for anyone else the test
    // is skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "a co-worker's link is tried only as root";
    constexpr uid_t kOtra = testsupport::kUnprivilegedId - 1;
    const QString real = carpeta.path("real"), oficina = carpeta.path("oficina"), enlace = oficina + "/gq130";
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QDir().mkpath(oficina));
    for (const char* f : {"DA130D14.MDB", "GQ130N14.MDB"}) ASSERT_TRUE(QFile::copy(programa() + "/" + f, real + "/" + f));
    // Read, write and search for owner and group, nothing for others, and the group bit set so
    // that new entries take the folder's group.
    ASSERT_EQ(::chmod(QFile::encodeName(oficina).constData(), 02770), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(enlace).constData()), 0);
    // lchown changes the owner of the link itself, where chown would follow it and change the real
    // folder's.
    ASSERT_EQ(::lchown(QFile::encodeName(enlace).constData(), kOtra, kOtra), 0);
    // Both files' contents in one value, compared again after the two starts.
    const QByteArray antes = readFile(real + "/DA130D14.MDB") + readFile(real + "/GQ130N14.MDB");
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        QDir(local()).removeRecursively();
        instalado();
        win::profile::writeStrings(ini(), "Instalacion", {{"TipoInstalacion", "RED"}, {"CarpetaRed", enlace}});
        win::profile::writeString(ini(), "Opciones", "Idioma", idioma);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.setLenient();
        EXPECT_FALSE(crear()->Main());
        ASSERT_EQ(h.messages().size(), 1u);
        const QString texto = h.messages().at(0).text;
        EXPECT_TRUE(texto.contains(enlace)) << texto.toStdString();
        // The folder behind the link does exist, so the reason given must not be that something
        // was not found.
        EXPECT_FALSE(texto.contains(*idioma == 'E' ? "Ez da aurkitzen" : "No se encuentra")) << texto.toStdString();
        EXPECT_EQ(ventana->veces, 0);
    }
    EXPECT_EQ(readFile(real + "/DA130D14.MDB") + readFile(real + "/GQ130N14.MDB"), antes);
}

// A step that failed without a word of its own is told by the closing box,
// in the settings' language: the start never ends in silence.
TEST_F(Arranque, AStepThatFailedWithoutABoxIsToldByTheClosingBox) {
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        QDir(local()).removeRecursively();
        instalado();
        win::profile::writeString(ini(), "Opciones", "Idioma", idioma);
        // The screen manager now refuses without saying why, so no earlier box explains the
        // failure and the closing one has to.
        pantallas->fallarCarga = true;
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK);
        EXPECT_FALSE(crear()->Main());
        ASSERT_EQ(h.messages().size(), 1u);
        // The expected text comes from the program's own message table in the same language, so
        // the test checks which message is chosen and what is put into it, not its exact wording.
        EXPECT_EQ(h.messages().at(0).text,
                  MensajesPrograma::texto(idioma, MensajesPrograma::Id::CargaNoIniciada, {"Pago Fraccionado-2015"}));
        EXPECT_EQ(h.messages().at(0).icon, ui::Icon::Critical);
        EXPECT_EQ(ventana->veces, 0);
    }
}

// Records each request to bring over last year's data as "target|file name" and reports success,
// so no earlier installation is needed.
class AnteriorGrabado : public ImportadorAnterior {
public:
    QStringList llamadas;
    bool booRecuperarDeclarantes(const QString& destino, const QString& nombre) override {
        llamadas << destino + "|" + nombre;
        return true;
    }
};

TEST_F(Arranque, OnlyTheFirstWorkstationOfAFolderTakesLastYearsData) {
    TempFolder red;
    // Plays a shared folder that another workstation has already filled: both databases are in it
    // before this start.
    const QString ocupada = red.path("ocupada");
    QDir().mkpath(ocupada);
    for (const char* f : {"DA130D14.MDB", "GQ130N14.MDB"}) QFile::copy(programa() + "/" + f, ocupada + "/" + f);
    struct Caso {
        const char* nombre;
        bool enRed;
        int llamadas;
    } casos[] = {{"local, first start", false, 1}, {"joining a folder that held the files", true, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // instalado() is not called here, so each case is a first start and the installation
        // dialog comes up.
        QDir(local()).removeRecursively();
        auto anterior = std::make_shared<AnteriorGrabado>();
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // Picks the option with Index 1 for the network or Index 0 for a local installation, and
        // only then clicks the buttons, which would otherwise accept the dialog's first choice.
        h.answerDialog([&](QDialog& d) {
            for (auto* o : d.findChildren<QRadioButton*>("optRed"))
                if (o->property("Index").toInt() == (c.enRed ? 1 : 0)) o->setChecked(true);
            for (auto* b : d.findChildren<QPushButton*>("Cmd")) b->click();
            return d.result();
        });
        // The network choice leads to a second dialog that asks for the folder, so a second answer
        // is queued after the first. It types the path and clicks only the button with Index 1.
        if (c.enRed)
            h.answerDialog([&](QDialog& d) {
                d.findChild<QLineEdit*>("Txt")->setText(ocupada);
                for (auto* b : d.findChildren<QPushButton*>("Cmd"))
                    if (b->property("Index").toInt() == 1) b->click();
                return d.result();
            });
        GQ130_MAIN::Servicios s;
        s.anterior = anterior;
        GQ130_MAIN principal(programa(), local(), s);
        EXPECT_TRUE(principal.Main());
        // A local first start asks for the data once. Joining the occupied folder asks for
        // nothing, since its files were there already.
        EXPECT_EQ(anterior->llamadas.size(), c.llamadas);
        if (c.llamadas) {
            EXPECT_EQ(anterior->llamadas.at(0), local() + "/DA130D14.MDB|GQ130W13.mdb");
        }
    }
}

TEST_F(Arranque, ModuleServicesOnAStartedProgram) {
    instalado();
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    auto principal = crear();
    ASSERT_TRUE(principal->Main());
    auto bd = dao::DBEngine().OpenDatabase(local() + "/DA130D14.MDB");
    // Added through a connection of the test's own and closed again, so that the program's query
    // finds a row for 11111111H and none for 22222222J.
    bd->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES ('11111111H', 'ANA')");
    bd->Close();

    // A connection's first row lands in the data set; a key matching no row leaves it alone.
    struct Caso {
        const char* nif;
        bool encontrado;
        const char* nombre;
    } casos[] = {{"11111111H", true, "ANA"}, {"22222222J", false, "SIN CAMBIO"}};
    for (const Caso& c : casos) {
        auto instancia = vb::Collection::create();
        ASSERT_TRUE(principal->objGestorObjetos->booCrearObjeto("DECLARANTE", instancia));
        principal->objGestorObjetos->AsignarValor("DECLARANTE", "NIF", QString(c.nif), instancia);
        // A marker the database does not hold. If it is still there after the call, no row was
        // written over it; with the first NIF it has to become "ANA".
        principal->objGestorObjetos->AsignarValor("DECLARANTE", "NOMBRE", QString("SIN CAMBIO"), instancia);
        auto datos = vb::Collection::create();
        datos->Add(QVariant::fromValue(instancia), "DECLARANTE");
        EXPECT_EQ(principal->booRecuperarDatosConexion("DATOS_PERSONA", datos), c.encontrado) << c.nif;
        QVariant nombre = QString();
        // Read back from the same instance that was put into the data set, which shows that the
        // row landed in it and not in a copy.
        principal->objGestorObjetos->RecuperarValor("DECLARANTE", "NOMBRE", nombre, instancia);
        EXPECT_EQ(nombre.toString(), c.nombre);
    }

    // Errors become rows of texts, in either language, and leave the list empty.
    for (const char* idioma : {"C", "E"}) {
        clsListaErrores lista;
        lista.objGestorErrores(principal->objGestorErrores);
        ASSERT_TRUE(lista.booAgregarError(1, "DECLARANTE", 0, "NIF", QString(), 0, 0, "X1"));
        auto filas = vb::Collection::create();
        // Each error gives a row of three texts: the message in the chosen language, the field,
        // and the value at fault, here "X1".
        EXPECT_TRUE(principal->booObtenerColeccion(lista, idioma, filas));
        ASSERT_EQ(filas->Count(), 1);
        const QStringList fila = testsupport::texts(filas->Item(1).value<vb::CollectionPtr>());
        ASSERT_EQ(fila.size(), 3);
        EXPECT_EQ(fila.at(0), QString(idioma) == "E" ? "Datu hau derrigorrezkoa da." : "Este dato es obligatorio.");
        EXPECT_EQ(fila.at(2), "X1");
        EXPECT_EQ(lista.colErrores()->Count(), 0);
        // The list was emptied by the first call, so a second one succeeds and adds nothing: the
        // count stays at 1.
        EXPECT_TRUE(principal->booObtenerColeccion(lista, idioma, filas));
        EXPECT_EQ(filas->Count(), 1);
    }
    // An error about the declaration as a whole: no field is looked up (no box), the field's place stays
    // empty and the value stays the value.
    {
        clsListaErrores lista;
        lista.objGestorErrores(principal->objGestorErrores);
        // "$GENERAL" stands where a field's name would, and "0" is the value that must come
        // through in the third place.
        ASSERT_TRUE(lista.booAgregarError(18, "DEC130", 0, "$GENERAL", QString(), 0, 0, "0"));
        auto filas = vb::Collection::create();
        // Forgets the earlier boxes, so that the check below speaks only of this call.
        h.clear();
        EXPECT_TRUE(principal->booObtenerColeccion(lista, "C", filas));
        // The text after << is worked out only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(h.messages().empty()) << h.messages().front().text.toStdString();
        ASSERT_EQ(filas->Count(), 1);
        const QStringList fila = testsupport::texts(filas->Item(1).value<vb::CollectionPtr>());
        ASSERT_EQ(fila.size(), 3);
        EXPECT_FALSE(fila.at(0).isEmpty());
        EXPECT_EQ(fila.at(1), QString());
        EXPECT_EQ(fila.at(2), "0");
    }
    clsListaErrores lista;
    lista.objGestorErrores(principal->objGestorErrores);
    ASSERT_TRUE(lista.booAgregarError(1, "DECLARANTE", 0, "NIF"));
    h.answerMessage(ui::Answer::OK, "Este dato es obligatorio.");
    QString campo;
    principal->MostrarError(lista, "C", "Korvanko Foru Aldundia", campo);
    // Counted from the clear() in the block above, so this is the box of MostrarError alone.
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages().at(0).icon, ui::Icon::Exclamation);
    EXPECT_EQ(h.messages().at(0).title, "Korvanko Foru Aldundia");
}

TEST_F(Arranque, DisablingABoundControlGoesToTheScreenManagerWithTheOrdinaryColour) {
    instalado();
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    auto principal = crear();
    ASSERT_TRUE(principal->Main());
    // Starts the count of boxes again: the two expected at the end are those of the two failing
    // calls.
    h.clear();
    QWidget ventana;
    ventana.setObjectName("F_DECLARACION130");
    // The start has left its splash messages in this list, and the comparison below wants the
    // single entry of this call.
    pantallas->registro.clear();
    EXPECT_TRUE(principal->DesHabilitarControl("DEC130", "EJERCICIO", &ventana, "F_DECLARACION130"));
    EXPECT_EQ(pantallas->registro, QStringList{"DEC130|EJERCICIO|F_DECLARACION130|F_DECLARACION130|normal"});
    EXPECT_TRUE(h.messages().empty());

    // An error escaping the screen manager, or no screen manager at all: the
    // procedure's own box, then False.
    pantallas->fallarDesHabilitar = true;
    h.answerMessage(ui::Answer::OK, "No se encontró el control 'txt'");
    EXPECT_FALSE(principal->DesHabilitarControl("DEC130", "EJERCICIO", &ventana, "F_DECLARACION130"));
    principal->LiberarObjetosGlobales();
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(principal->DesHabilitarControl("DEC130", "EJERCICIO", &ventana, "F_DECLARACION130"));
    ASSERT_EQ(h.messages().size(), 2u);
    for (const auto& m : h.messages()) {
        EXPECT_EQ(m.title, "DesHabilitar Control");
        EXPECT_EQ(m.icon, ui::Icon::Information);
    }
}

// Group n takes the four characters that begin at 4 * (n - 1), so group 2 of this IBAN is "2100".
// With the control flag group 1 loses its country letters and "ES91" becomes "91". An incomplete
// group gives an empty text: 23 characters leave three for group 6, and 7 leave three for group 2.
// Numbers outside 1 to 6 give an empty text too.
TEST(GQ130_MAIN_IBAN, GroupsOfFour) {
    // Twenty-four characters, the length of a Spanish IBAN, which makes exactly six groups.
    const QString iban = "ES9121000418450200051332";
    struct Caso {
        QString iban;
        int grupo;
        bool control;
        QString esperado;
    } casos[] = {
        {iban, 1, false, "ES91"}, {iban, 1, true, "91"},  {iban, 2, false, "2100"}, {iban, 6, false, "1332"},
        {iban.left(23), 6, false, ""}, {iban.left(7), 2, false, ""}, {iban, 0, false, ""}, {iban, 7, false, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(GQ130_MAIN::strParteIBAN(c.iban, c.grupo, c.control), c.esperado) << c.grupo << " " << c.iban.size();
}

}  // namespace

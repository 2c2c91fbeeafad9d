#include "main/shell/ClsConfInstalacion.h"
#include "common/BotonesEstandar.h"
#include "common/ErrorFichero.h"
#include "common/MensajesPrograma.h"
#include "main/shell/ConversorBDProvisional.h"
#include "main/shell/F_RED.h"
#include "main/shell/F_RUTA_BD.h"
#include "main/shell/tests/shelltestsupport.h"

#include "platform/dao/lockfile.h"
#include "platform/fs/sharedfolder.h"
#include "platform/vb/error.h"
#include "platform/win/profile.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <atomic>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using shelltest::filas;
using testsupport::readFile;
using testsupport::TempFolder;

namespace {

using ConversorPrueba = shelltest::ConversorPersonas;

std::function<int(QDialog&)> elegirInstalacion(bool red) {
    return [red](QDialog& d) {
        for (auto* o : d.findChildren<QRadioButton*>("optRed"))
            if (o->property("Index").toInt() == (red ? 1 : 0)) o->setChecked(true);
        for (auto* b : d.findChildren<QPushButton*>("Cmd")) b->click();
        return d.result();
    };
}

std::function<int(QDialog&)> cerrar() {
    return [](QDialog& d) {
        d.reject();
        return d.result();
    };
}

std::function<int(QDialog&)> aceptarRuta(const QString& ruta) {
    return [ruta](QDialog& d) {
        auto& f = dynamic_cast<F_RUTA_BD&>(d);
        f.findChild<QLineEdit*>("Txt")->setText(ruta);
        f.PulsarBoton(1);
        return f.result();
    };
}

class ConfInstalacion : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(programa());
        QDir().mkpath(local());
        shelltest::crearBDEscritura(programa() + "/DA130D14.MDB", 2);
        shelltest::crearBDEscritura(programa() + "/DA130D14VB.mdb", 2);
        shelltest::crearBDBloqueos(programa() + "/GQ130N14.MDB");
    }
    QString programa() const { return carpeta.path("programa"); }
    QString local() const { return carpeta.path("local"); }
    QString ini() const { return local() + "/GQ130_2014.ini"; }

    std::unique_ptr<ClsConfInstalacion> crear() {
        auto c = std::make_unique<ClsConfInstalacion>(programa(), local());
        c->strBDVacia("DA130D14VB.mdb");
        c->strBDBloqueos("GQ130N14.MDB");
        c->clsConverBD(&conversor);
        c->AgregarArchivosRed(programa() + "/DA130D14.MDB", "BD_ESCRITURA");
        c->AgregarArchivosRed(programa() + "/GQ130N14.MDB", "");
        c->StrFicheroINI(ini());
        return c;
    }
    QString clave(const QString& k) const {
        return win::profile::value(ini(), "Instalacion", k).value_or("<missing>");
    }

    TempFolder carpeta;
    ConversorPrueba conversor;
};

// One row a start: what the settings file says, what the user answers, what the
// chosen network folder already holds, and what must come out.
TEST_F(ConfInstalacion, DecisionTableOfAStart) {
    enum class Previo { Nada, Todo, SoloEscritura, SoloBloqueos, Enlace, SoloLectura };
    struct Caso {
        const char* nombre;
        const char* primeraVez;  // nullptr: key missing
        Previo red;
        std::vector<const char*> guion;  // "local", "red", "cerrar", "cancelar", "ruta", "ruta2"
        const char* tipo;
        bool carpetaRed;
        bool primerPuesto;
        QStringList cajas;
    };
    const std::vector<Caso> casos = {
        {"not first", "N", Previo::Nada, {}, "<missing>", false, true, {}},
        {"first, local", "S", Previo::Nada, {"local"}, "LOCAL", false, true, {}},
        {"first (missing key), local", nullptr, Previo::Nada, {"local"}, "LOCAL", false, true, {}},
        {"network, cancelled, then local", "s", Previo::Nada, {"red", "cancelar", "local"}, "LOCAL", false, true, {}},
        {"network, empty folder", "S", Previo::Nada, {"red", "ruta"}, "RED", true, true, {}},
        {"network, folder holding both", "S", Previo::Todo, {"red", "ruta"}, "RED", true, false, {}},
        // A folder whose installation was cut short is finished; one whose
        // write database was there has its first workstation already.
        {"network, folder holding the write database only", "S", Previo::SoloEscritura, {"red", "ruta"}, "RED", true,
         false, {}},
        {"network, folder holding the lock database only", "S", Previo::SoloBloqueos, {"red", "ruta"}, "RED", true,
         true, {}},
        {"network, a link at a network file's name", "S", Previo::Enlace, {"red", "ruta", "ruta2"}, "RED", true, true,
         {"Carpeta de red"}},
        {"network, copy fails, then local", "S", Previo::SoloLectura, {"red", "ruta", "local"}, "LOCAL", false, true,
         {"Instalación"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.red == Previo::SoloLectura && ::geteuid() == 0) continue;
        TempFolder red;
        const QString carpetaRed = red.path("datos comunes");
        const QString otraRed = red.path("otra");
        QDir().mkpath(carpetaRed);
        QFile::remove(ini());
        QDir(local()).removeRecursively();
        QDir().mkpath(local());
        if (c.primeraVez) win::profile::writeString(ini(), "Instalacion", "PrimeraVez", c.primeraVez);
        if (QString(c.primeraVez) == "N") QFile::copy(programa() + "/DA130D14.MDB", local() + "/DA130D14.MDB");
        if (c.red == Previo::Todo || c.red == Previo::SoloEscritura)
            shelltest::crearBDEscritura(carpetaRed + "/DA130D14.MDB", 2, "INSERT INTO PERSONAS VALUES ('1', 'X');");
        if (c.red == Previo::Todo || c.red == Previo::SoloBloqueos)
            testsupport::writeFile(carpetaRed + "/GQ130N14.MDB", readFile(programa() + "/GQ130N14.MDB"));
        if (c.red == Previo::Enlace) QFile::link(programa() + "/DA130D14.MDB", carpetaRed + "/DA130D14.MDB");
        if (c.red == Previo::SoloLectura) QFile::setPermissions(carpetaRed, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QByteArray iniAntes = readFile(ini());
        const QByteArray escrituraAntes = readFile(carpetaRed + "/DA130D14.MDB");

        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        for (const char* paso : c.guion) {
            const QString p = paso;
            if (p == "local") h.answerDialog(elegirInstalacion(false));
            else if (p == "red") h.answerDialog(elegirInstalacion(true));
            else if (p == "cerrar" || p == "cancelar") h.answerDialog(cerrar());
            else if (p == "ruta") h.answerDialog(aceptarRuta(carpetaRed + "/"));
            else if (p == "ruta2") h.answerDialog(aceptarRuta(otraRed));
        }
        for (int i = 0; i < c.cajas.size(); ++i) h.answerMessage(ui::Answer::OK);

        auto conf = crear();
        EXPECT_TRUE(conf->booCompletarInstalacion());
        EXPECT_EQ(testsupport::titles(h), c.cajas);
        EXPECT_EQ(clave("TipoInstalacion"), c.tipo);
        EXPECT_EQ(conf->booPrimerPuesto(), c.primerPuesto);
        const QString trabajo = c.red == Previo::Enlace ? otraRed : carpetaRed;
        if (!c.primeraVez || QString(c.primeraVez).toUpper() == "S") {
            EXPECT_EQ(clave("CarpetaRed"), c.carpetaRed ? trabajo : QString());
            EXPECT_EQ(conf->strCarpetaTrabajo(), c.carpetaRed ? trabajo : local());
            // Both network files lie in the work folder; one that was there is kept.
            for (const char* f : {"DA130D14.MDB", "GQ130N14.MDB"})
                EXPECT_TRUE(QFileInfo::exists(conf->strCarpetaTrabajo() + "/" + f)) << f;
        } else {
            EXPECT_EQ(readFile(ini()), iniAntes);
        }
        if (c.red == Previo::Todo || c.red == Previo::SoloEscritura) {
            EXPECT_EQ(readFile(carpetaRed + "/DA130D14.MDB"), escrituraAntes);
        }
        if (c.red == Previo::SoloLectura) {
            // A failed copy leaves nothing behind, so the next attempt copies again.
            EXPECT_TRUE(QDir(carpetaRed).entryList(QDir::Files | QDir::Hidden).isEmpty());
            QFile::setPermissions(carpetaRed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        if (c.red == Previo::Enlace) {
            EXPECT_EQ(h.messages().at(0).text, "La ruta indicada: " + carpetaRed + " no es válida.");
            EXPECT_TRUE(QFileInfo(carpetaRed + "/DA130D14.MDB").isSymLink());
        }
        // Nothing of the program's work is left in the folder.
        EXPECT_TRUE(QDir(conf->strCarpetaTrabajo()).entryList({"~GQ130-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}

// The installation window closed with its X cancels the first start: nothing
// is saved or copied, and the next start asks again.
TEST_F(ConfInstalacion, ClosingTheInstallationWindowCancelsTheFirstStart) {
    for (const char* primeraVez : {"S", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(primeraVez ? primeraVez : "missing");
        QFile::remove(ini());
        QDir(local()).removeRecursively();
        QDir().mkpath(local());
        if (primeraVez) win::profile::writeString(ini(), "Instalacion", "PrimeraVez", primeraVez);
        const QByteArray iniAntes = readFile(ini());
        {
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            h.answerDialog(cerrar());
            auto conf = crear();
            EXPECT_FALSE(conf->booCompletarInstalacion());
            EXPECT_TRUE(h.messages().empty());
            EXPECT_TRUE(conf->booPrimeraVez());
        }
        EXPECT_EQ(readFile(ini()), iniAntes);
        EXPECT_FALSE(QFileInfo::exists(local() + "/DA130D14.MDB"));
        // The next start asks again.
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerDialog(elegirInstalacion(false));
        EXPECT_TRUE(crear()->booCompletarInstalacion());
        EXPECT_EQ(h.dialogs().size(), 1u);
        EXPECT_EQ(clave("TipoInstalacion"), "LOCAL");
    }
}

TEST_F(ConfInstalacion, WorkFolderFollowsTheInstallationKind) {
    struct Caso {
        const char* tipo;  // nullptr: missing
        const char* carpetaRed;
        QString esperado;
    } casos[] = {
        {nullptr, nullptr, local()},
        {"local", "/srv/Ignorada", local()},
        {"RED", "/srv/Datos GQ", "/srv/Datos GQ"},  // letter case kept
        {"", "/srv/x", "/srv/x"},
        {"RED", nullptr, programa()},
    };
    for (const Caso& c : casos) {
        QFile::remove(ini());
        if (c.tipo) win::profile::writeString(ini(), "Instalacion", "TipoInstalacion", c.tipo);
        if (c.carpetaRed) win::profile::writeString(ini(), "Instalacion", "CarpetaRed", c.carpetaRed);
        EXPECT_EQ(crear()->strCarpetaTrabajo(), c.esperado) << (c.tipo ? c.tipo : "missing");
    }
}

class VersionBD : public ConfInstalacion {
protected:
    void SetUp() override {
        ConfInstalacion::SetUp();
        win::profile::writeString(ini(), "Instalacion", "PrimeraVez", "N");
        shelltest::crearBDEscritura(escritura(), 1, "INSERT INTO PERSONAS VALUES ('11111111H', 'ANA');");
    }
    QString escritura() const { return local() + "/DA130D14.MDB"; }
    // The sign of life of a workstation of another machine (its process
    // unknown here, its lock not seen) in the users folder beside it:
    // renewed every few milliseconds for as long as the returned object
    // lives, or never (a workstation killed long ago).
    struct SenalAjena {
        std::atomic<bool> parar{false};
        std::thread hilo;
        ~SenalAjena() {
            parar = true;
            if (hilo.joinable()) hilo.join();
        }
    };
    std::unique_ptr<SenalAjena> puestoEnOtraMaquina(bool renovando) const {
        QDir().mkpath(local() + "/_Usuarios");
        const QString fichero = local() + "/_Usuarios/Senal_Ajena1.TXT";
        // Rewritten in place, as a workstation renews its own.
        const auto escribir = [fichero](int cuenta) {
            QFile f(fichero);
            if (!f.open(QIODevice::ReadWrite)) return;
            f.write(QStringLiteral("GQ130-SENAL %1\nUsuario_0001.TXT 77 1000 1000 otra-maquina:1 4321 99 oficina-2\n")
                        .arg(cuenta, 8, 10, QLatin1Char('0'))
                        .toUtf8());
        };
        escribir(1);
        auto s = std::make_unique<SenalAjena>();
        if (renovando)
            s->hilo = std::thread([p = s.get(), escribir] {
                for (int cuenta = 2; !p->parar; ++cuenta) {
                    escribir(cuenta);
                    ::usleep(5000);
                }
            });
        return s;
    }
    QStringList restos() const {
        QStringList r = QDir(local()).entryList({"~GQ130-*", "*.part", "*.TMP", "*.tmp"}, QDir::AllEntries | QDir::Hidden);
        r += QDir(QDir::fromNativeSeparators(qEnvironmentVariable("GQ130_TEMP_DIR"))).entryList(QDir::Files);
        return r;
    }
};

TEST_F(VersionBD, AnOlderWriteDatabaseIsReplacedByTheConvertedCopyAndKept) {
    // A workstation killed long ago holds nothing back: its sign, seen
    // unchanged for a lapse, is taken for a gone one's and removed.
    testsupport::ScopedEnv periodo("GQ130_VIGENCIA_PUESTO_MS", QStringLiteral("20"));
    const auto muerto = puestoEnOtraMaquina(false);
    const QByteArray antes = readFile(escritura());
    EXPECT_TRUE(crear()->booCompletarInstalacion());
    EXPECT_EQ(lngLeerVersionBD(escritura()), 2);
    EXPECT_EQ(filas(escritura(), "SELECT NIF, NOMBRE FROM PERSONAS"), QStringList{"11111111H|ANA"});
    EXPECT_EQ(readFile(local() + "/DA130D14_V1.MDB"), antes);
    EXPECT_TRUE(restos().isEmpty()) << restos().join(", ").toStdString();
    // The converter read a copy, never the locked file itself.
    ASSERT_EQ(conversor.llamadas.size(), 2);
    EXPECT_NE(conversor.llamadas.at(0), escritura());

    // Equal now: untouched, nothing converted.
    const QByteArray actual = readFile(escritura());
    conversor.llamadas.clear();
    EXPECT_TRUE(crear()->booCompletarInstalacion());
    EXPECT_EQ(readFile(escritura()), actual);
    EXPECT_TRUE(conversor.llamadas.isEmpty());
}

// The installation folder renamed away and another put at its path while the
// copy is converted: the upgrade ends in the folder it opened (the converted
// copy replaces the database there, the old one kept beside it), and the
// folder now at the path is not touched.
TEST_F(VersionBD, TheUpgradeEndsInTheFolderItOpenedWhateverIsPutAtItsPath) {
    const QString movida = local() + "-movida";
    conversor.alTerminar = [&] {
        ASSERT_TRUE(QDir().rename(local(), movida));
        ASSERT_TRUE(QDir().mkpath(local()));
        testsupport::writeFile(local() + "/otro.txt", "otro");
    };
    crear()->booCompletarInstalacion();
    EXPECT_EQ(QDir(local()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"otro.txt"});
    EXPECT_EQ(lngLeerVersionBD(movida + "/DA130D14.MDB"), 2);
    EXPECT_EQ(filas(movida + "/DA130D14.MDB", "SELECT NIF, NOMBRE FROM PERSONAS"), QStringList{"11111111H|ANA"});
    EXPECT_EQ(lngLeerVersionBD(movida + "/DA130D14_V1.MDB"), 1);
    QDir(local()).removeRecursively();
    QDir().rename(movida, local());
}

TEST_F(VersionBD, FailuresLeaveTheWriteDatabaseAsItWas) {
    enum class Prep { Ninguna, ConversorFalla, OtroProceso, PuestoEnOtraMaquina, BloqueosIlegibles, Nueva, PlantillaCero, NoExiste, Basura, SinVersion, Provisional };
    struct Caso {
        const char* nombre;
        Prep prep;
        QString texto;
        QString titulo;
    } casos[] = {
        {"converter fails", Prep::ConversorFalla, {}, {}},
        {"held by a second process", Prep::OtroProceso, "está en uso en otro puesto", "Versión de la base de datos"},
        // Where the lock does not reach: a workstation of another machine renewing its sign.
        {"a workstation elsewhere renewing its sign", Prep::PuestoEnOtraMaquina, "El puesto Usuario_0001.TXT (cuenta ", "Versión de la base de datos"},
        {"a users folder that cannot be read", Prep::BloqueosIlegibles, "no se puede saber si otro puesto está trabajando", "Versión de la base de datos"},
        {"newer", Prep::Nueva, "Está trabajando con una versión de programa inferior, debe instalarse la versión superior", "Versión de la base de datos"},
        {"template version 0", Prep::PlantillaCero, "La versión de base de datos de escritura no es valida : 0", "Versión de la base de datos"},
        {"missing", Prep::NoExiste, "DA130D14.MDB", "Versión de la base de datos"},
        {"random bytes", Prep::Basura, "DA130D14.MDB", "Versión de la base de datos"},
        {"no T_VERSION", Prep::SinVersion, "DA130D14.MDB", "Versión de la base de datos"},
        {"stand-in converter", Prep::Provisional, "todavía no puede convertirla", "Conversión de base de datos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        shelltest::crearBDEscritura(escritura(), c.prep == Prep::Nueva ? 3 : 1);
        shelltest::crearBDEscritura(programa() + "/DA130D14VB.mdb", 2);
        if (c.prep == Prep::PlantillaCero) shelltest::crearBD(programa() + "/DA130D14VB.mdb", "CREATE TABLE T_VERSION (NUMERO INTEGER);");
        if (c.prep == Prep::NoExiste) QFile::remove(escritura());
        if (c.prep == Prep::Basura) testsupport::writeFile(escritura(), QByteArray(3000, '\x07'));
        if (c.prep == Prep::SinVersion) shelltest::crearBD(escritura(), "CREATE TABLE PERSONAS (NIF TEXT);");
        QFile::remove(local() + "/GQ130N14.MDB");
        QDir(local() + "/_Usuarios").removeRecursively();
        QFile::remove(local() + "/_Usuarios");
        std::unique_ptr<SenalAjena> ajena;
        if (c.prep == Prep::PuestoEnOtraMaquina) ajena = puestoEnOtraMaquina(true);
        if (c.prep == Prep::BloqueosIlegibles) testsupport::writeFile(local() + "/_Usuarios", QByteArray(3000, '\x07'));
        conversor.falla = c.prep == Prep::ConversorFalla;
        const QByteArray antes = readFile(escritura());
        std::unique_ptr<shelltest::Sujecion> otro;
        if (c.prep == Prep::OtroProceso) {
            otro = std::make_unique<shelltest::Sujecion>(escritura());
            ASSERT_TRUE(otro->sujeta());
        }
        ConversorBDProvisional provisional;
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        if (!c.texto.isEmpty()) h.answerMessage(ui::Answer::OK, c.texto);
        auto conf = crear();
        if (c.prep == Prep::Provisional) conf->clsConverBD(&provisional);
        EXPECT_FALSE(conf->booCompletarInstalacion());
        if (!c.titulo.isEmpty()) {
            ASSERT_EQ(h.messages().size(), 1u);
            EXPECT_EQ(h.messages().at(0).title, c.titulo);
        }
        otro.reset();
        EXPECT_EQ(readFile(escritura()), antes);
        EXPECT_TRUE(restos().isEmpty()) << restos().join(", ").toStdString();
        EXPECT_FALSE(QFileInfo::exists(local() + "/DA130D14_V1.MDB"));
    }
}

// A network installation in a shared folder (2770, and sticky 3770) upgraded
// by the first start of a newer program: the converted database takes the
// live name with the folder's sharing and the old one is kept beside it, each
// a plain file of one name that the next start opens; nothing else is left in
// the folder (no work file, no second name of a file that was open), and the
// next start converts nothing.
TEST_F(VersionBD, ANetworkInstallationIsUpgradedAndTheOldKeptWithTheFoldersSharing) {
    const gid_t grupo = ::geteuid() == 0 ? gid_t(61000) : ::getegid();
    const auto nombres = [](const QString& c) {
        return QDir(c).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    };
    for (const mode_t modo : {mode_t(02770), mode_t(03770)}) {
        SCOPED_TRACE(QString::number(modo, 8).toStdString());
        TempFolder red;
        const QString comun = red.path("comun");
        const QString bd = comun + "/DA130D14.MDB";
        ASSERT_TRUE(QDir().mkpath(comun));
        ASSERT_EQ(::chown(QFile::encodeName(comun).constData(), ::geteuid(), grupo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(comun).constData(), modo), 0);
        shelltest::crearBDEscritura(bd, 1, "INSERT INTO PERSONAS VALUES ('11111111H', 'ANA');");
        shelltest::crearBDBloqueos(comun + "/GQ130N14.MDB");
        for (const QString& f : {bd, comun + "/GQ130N14.MDB"}) {
            ASSERT_EQ(::chown(QFile::encodeName(f).constData(), ::geteuid(), grupo), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0660), 0);
        }
        win::profile::writeString(ini(), "Instalacion", "TipoInstalacion", "RED");
        win::profile::writeString(ini(), "Instalacion", "CarpetaRed", comun);
        const QByteArray antes = readFile(bd);
        conversor.llamadas.clear();

        EXPECT_TRUE(crear()->booCompletarInstalacion());
        EXPECT_EQ(conversor.llamadas.size(), 2);
        EXPECT_EQ(lngLeerVersionBD(bd), 2);
        EXPECT_EQ(filas(bd, "SELECT NIF, NOMBRE FROM PERSONAS"), QStringList{"11111111H|ANA"});
        EXPECT_EQ(readFile(comun + "/DA130D14_V1.MDB"), antes);
        EXPECT_EQ(nombres(comun), (QStringList{"DA130D14.MDB", "DA130D14_V1.MDB", "GQ130N14.MDB"}));
        for (const char* f : {"DA130D14.MDB", "DA130D14_V1.MDB"}) {
            SCOPED_TRACE(f);
            // As the file system has it now, not as a client's cache had it a moment ago.
            struct statx st {};
            ASSERT_EQ(::statx(AT_FDCWD, QFile::encodeName(comun + "/" + f).constData(),
                              AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &st),
                      0);
            EXPECT_TRUE(S_ISREG(st.stx_mode));
            EXPECT_EQ(st.stx_nlink, 1u);
            EXPECT_EQ(int(st.stx_mode & 07777), 0660);
            EXPECT_EQ(st.stx_gid, grupo);
            const fs::Folder carpeta = fs::Folder::open(comun, fs::Kind::AsFound);
            const int fd = carpeta.openExisting(f);
            EXPECT_GE(fd, 0) << std::strerror(errno);
            if (fd >= 0) ::close(fd);
        }

        // Equal now: untouched, nothing converted.
        const QByteArray actual = readFile(bd);
        conversor.llamadas.clear();
        EXPECT_TRUE(crear()->booCompletarInstalacion());
        EXPECT_TRUE(conversor.llamadas.isEmpty());
        EXPECT_EQ(readFile(bd), actual);
    }
}

// A network folder whose files this account may not read or write (another
// account made them for itself) is said as such, naming the file and what is
// missing, on the first start as on a later one; a first start's choice that
// fails so is not saved at all, and the next start asks again.
TEST_F(ConfInstalacion, ANetworkFileThisAccountMayNotUseIsNamedAndTheChoiceIsNotSaved) {
    if (testsupport::ranAsUnprivileged()) return;
    struct Caso {
        const char* nombre;
        const char* fichero;  // nullptr: the folder itself
        QFileDevice::Permissions permisos;
        const char* falta;
    } casos[] = {
        {"write database unreadable", "DA130D14.MDB", QFileDevice::WriteOwner, "lectura"},
        {"write database read-only", "DA130D14.MDB", QFileDevice::ReadOwner, "escritura"},
        {"lock database closed", "GQ130N14.MDB", {}, "lectura y escritura"},
        {"folder read-only", nullptr, QFileDevice::ReadOwner | QFileDevice::ExeOwner, "escritura"},
    };
    const auto todo = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const Caso& c : casos) {
        for (const bool primeraVez : {true, false}) {
            SCOPED_TRACE(std::string(c.nombre) + (primeraVez ? ", first start" : ", later start"));
            TempFolder red;
            const QString carpetaRed = red.path("datos");
            QDir().mkpath(carpetaRed);
            shelltest::crearBDEscritura(carpetaRed + "/DA130D14.MDB", 2);
            testsupport::writeFile(carpetaRed + "/GQ130N14.MDB", readFile(programa() + "/GQ130N14.MDB"));
            QFile::remove(ini());
            if (primeraVez) {
                win::profile::writeString(ini(), "Instalacion", "PrimeraVez", "S");
            } else {
                win::profile::writeStrings(ini(), "Instalacion",
                                           {{"PrimeraVez", "N"}, {"TipoInstalacion", "RED"}, {"CarpetaRed", carpetaRed}});
            }
            const QByteArray iniAntes = readFile(ini());
            const QString ruta = c.fichero ? carpetaRed + "/" + c.fichero : carpetaRed;
            QFile::setPermissions(ruta, c.permisos);
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            if (primeraVez) {
                h.answerDialog(elegirInstalacion(true));
                h.answerDialog(aceptarRuta(carpetaRed));
            }
            h.answerMessage(ui::Answer::OK, QString("permiso de ") + c.falta);
            EXPECT_FALSE(crear()->booCompletarInstalacion());
            QFile::setPermissions(ruta, c.fichero ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : todo);
            ASSERT_EQ(h.messages().size(), 1u);
            EXPECT_TRUE(h.messages().at(0).text.contains(ruta + (c.fichero ? " " : "."))) << h.messages().at(0).text.toStdString();
            EXPECT_FALSE(h.messages().at(0).text.contains("no existe")) << h.messages().at(0).text.toStdString();
            EXPECT_EQ(h.messages().at(0).title, primeraVez ? "Instalación" : "Versión de la base de datos");
            EXPECT_EQ(readFile(ini()), iniAntes);
        }
    }
}

// A network folder that cannot be reached at a later start, and a link typed
// at the first (where a missing folder is made): the box names the entry that
// is wrong (the folder missing, the first level of its path that is missing,
// a link on its way that another account put in a folder others may write),
// says nothing of a database, and the settings stay as they were.
TEST_F(ConfInstalacion, ANetworkFolderThatCannotBeReachedIsNamedByTheEntryThatIsWrong) {
    TempFolder comun;
    const QString real = comun.path("real");
    const QString abierta = comun.path("abierta");
    QDir().mkpath(real + "/datos");
    shelltest::crearBDEscritura(real + "/datos/DA130D14.MDB", 2);
    QDir().mkpath(abierta);
    ::chmod(QFile::encodeName(abierta).constData(), 0777);
    using MensajesPrograma::Id;
    const auto dicho = [](Id id, const QStringList& valores) { return MensajesPrograma::texto("C", id, valores); };
    struct Caso {
        const char* nombre;
        QString carpetaRed;
        QString texto;
        bool enlace;  // refused when typed at the first start too; made only as root
    } casos[] = {
        {"the folder missing", comun.path("ida"), dicho(Id::CarpetaRedNoEncontrada, {comun.path("ida")}), false},
        {"a level above it missing", comun.path("ida/datos"),
         dicho(Id::CarpetaRedFaltaNivel, {comun.path("ida/datos"), comun.path("ida")}), false},
        {"another account's link above it, in a folder others may write", abierta + "/enlace/datos",
         dicho(Id::EnlaceNoSeguido, {abierta + "/enlace"}), true},
    };
    const QString enlace = abierta + "/enlace";
    ASSERT_TRUE(QFile::link(real, enlace));
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(QFile::encodeName(enlace).constData(), 61102, 61102), 0);
    }
    for (const Caso& c : casos) {
        if (c.enlace && ::geteuid() != 0) continue;
        for (const bool primeraVez : {false, true}) {
            if (primeraVez && !c.enlace) continue;
            SCOPED_TRACE(std::string(c.nombre) + (primeraVez ? ", typed at the first start" : ", at a later start"));
            QFile::remove(ini());
            if (primeraVez)
                win::profile::writeString(ini(), "Instalacion", "PrimeraVez", "S");
            else
                win::profile::writeStrings(ini(), "Instalacion",
                                           {{"PrimeraVez", "N"}, {"TipoInstalacion", "RED"}, {"CarpetaRed", c.carpetaRed}});
            const QByteArray iniAntes = readFile(ini());
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            if (primeraVez) {
                // Told, asked again, and the window closed.
                h.answerDialog(elegirInstalacion(true));
                h.answerDialog(aceptarRuta(c.carpetaRed));
                h.answerDialog(cerrar());
                h.answerDialog(cerrar());
            }
            h.answerMessage(ui::Answer::OK);
            EXPECT_FALSE(crear()->booCompletarInstalacion());
            ASSERT_EQ(h.messages().size(), 1u);
            EXPECT_EQ(h.messages().at(0).title, "Carpeta de red");
            EXPECT_EQ(h.messages().at(0).text, c.texto);
            EXPECT_EQ(readFile(ini()), iniAntes);
        }
    }
    // Nothing was made through the link.
    EXPECT_EQ(QDir(real + "/datos").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"DA130D14.MDB"});
}

// On a local installation a file of the work folder this account may not
// use is named with what is missing, in the language the boxes speak, and
// nothing is said of a network folder or of the workstations sharing one.
TEST_F(ConfInstalacion, ALocalFileThisAccountMayNotUseIsNamedWithoutSpeakingOfANetwork) {
    if (testsupport::ranAsUnprivileged()) return;
    struct Caso {
        const char* nombre;
        const char* fichero;
        QFileDevice::Permissions permisos;
        const char* idioma;
        QString texto;
    } casos[] = {
        {"lock database closed", "GQ130N14.MDB", {}, "C",
         "Este usuario no tiene permiso de lectura y escritura en el fichero " + local() + "/GQ130N14.MDB."},
        {"lock database closed", "GQ130N14.MDB", {}, "E",
         "Erabiltzaile honek ez du irakurtzeko eta idazteko baimenik fitxategi honetan: " + local() + "/GQ130N14.MDB."},
        {"write database read-only", "DA130D14.MDB", QFileDevice::ReadOwner, "C",
         "Este usuario no tiene permiso de escritura en el fichero " + local() + "/DA130D14.MDB."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + " " + c.idioma);
        BotonesEstandar::Instalar(QString::fromLatin1(c.idioma));
        shelltest::crearBDEscritura(local() + "/DA130D14.MDB", 2);
        shelltest::crearBDBloqueos(local() + "/GQ130N14.MDB");
        win::profile::writeStrings(ini(), "Instalacion", {{"PrimeraVez", "N"}, {"TipoInstalacion", "LOCAL"}});
        const QString ruta = local() + "/" + c.fichero;
        QFile::setPermissions(ruta, c.permisos);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK, c.texto);
        EXPECT_FALSE(crear()->booCompletarInstalacion());
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages().at(0).text, c.texto);
    }
    BotonesEstandar::Instalar(QStringLiteral("C"));
}

// A lock file with a name in another folder (someone linked a file there
// at its name) is told as that, in either language, at every start, even
// where its mode leaves this account out: no permission would mend it.
TEST_F(ConfInstalacion, ALockFileWithANameElsewhereIsToldAsSuchNotAsAPermission) {
    if (testsupport::ranAsUnprivileged()) return;
    shelltest::crearBDEscritura(local() + "/DA130D14.MDB", 2);
    shelltest::crearBDBloqueos(local() + "/GQ130N14.MDB");
    win::profile::writeStrings(ini(), "Instalacion", {{"PrimeraVez", "N"}, {"TipoInstalacion", "LOCAL"}});
    const QString otra = carpeta.path("otra/privado");
    QDir().mkpath(carpeta.path("otra"));
    testsupport::writeFile(otra, "");
    const QString ldb = local() + "/GQ130N14.ldb";
    ASSERT_EQ(::link(QFile::encodeName(otra).constData(), QFile::encodeName(ldb).constData()), 0);
    for (const QFileDevice::Permissions permisos : {QFileDevice::Permissions{}, QFileDevice::ReadOwner | QFileDevice::WriteOwner}) {
        QFile::setPermissions(otra, permisos);
        for (const char* idioma : {"C", "E"}) {
            SCOPED_TRACE(std::string(idioma) + (permisos ? " readable" : " closed"));
            BotonesEstandar::Instalar(QString::fromLatin1(idioma));
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            h.answerMessage(ui::Answer::OK);
            EXPECT_FALSE(crear()->booCompletarInstalacion());
            ASSERT_EQ(h.messages().size(), 1u);
            EXPECT_EQ(h.messages().at(0).text, ErrorFichero::strOtroNombre(ldb, QString::fromLatin1(idioma)));
        }
    }
    BotonesEstandar::Instalar(QStringLiteral("C"));
}

// The lock files beside the network files come and go as other
// workstations open and close the databases (an open makes one, the last
// to close removes it): a start that looks at them meanwhile finds each
// there or not, never one it may not use. Start after start against another
// use of both databases taken and let go without pause, none says anything.
TEST_F(ConfInstalacion, LockFilesComingAndGoingMeanwhileAreNeverARefusal) {
    TempFolder red;
    const QString carpetaRed = red.path("datos");
    QDir().mkpath(carpetaRed);
    shelltest::crearBDEscritura(carpetaRed + "/DA130D14.MDB", 2);
    testsupport::writeFile(carpetaRed + "/GQ130N14.MDB", readFile(programa() + "/GQ130N14.MDB"));
    win::profile::writeStrings(ini(), "Instalacion",
                               {{"PrimeraVez", "N"}, {"TipoInstalacion", "RED"}, {"CarpetaRed", carpetaRed}});
    std::atomic<bool> parar{false};
    std::atomic<long> usos{0};
    std::thread otra([&] {
        while (!parar) {
            for (const char* bd : {"/DA130D14.MDB", "/GQ130N14.MDB"}) {
                try {
                    dao::DatabaseUse::acquire(carpetaRed + bd, false, false).release();
                    ++usos;
                } catch (const vb::Error&) {
                    // Held exclusively by the start's tidy at that moment.
                }
            }
        }
    });
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    int bien = 0;
    for (int vez = 0; vez < 300 && bien == vez; ++vez) {
        fs::resetYoungWaits();  // each start a process of its own, with its own budget
        if (crear()->booCompletarInstalacion()) ++bien;
    }
    parar = true;
    otra.join();
    EXPECT_EQ(bien, 300);
    EXPECT_EQ(h.messages().size(), 0u) << h.messages().front().text.toStdString();
    EXPECT_GT(usos.load(), 0);
}

TEST_F(ConfInstalacion, AnUnusableSettingsFileStopsTheStartAndNamesIt) {
    if (testsupport::ranAsUnprivileged()) return;  // root reads and writes everything
    struct Caso {
        const char* nombre;
        QFileDevice::Permissions permisos;
        const char* texto;
    } casos[] = {
        {"unreadable", QFileDevice::WriteOwner, "No se puede leer el fichero de configuración "},
        {"unwritable", QFileDevice::ReadOwner, "No se puede escribir en el fichero de configuración "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        testsupport::writeFile(ini(), "[Instalacion]\r\nPrimeraVez=S\r\n");
        QFile::setPermissions(ini(), c.permisos);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK, QString(c.texto) + ini());
        EXPECT_FALSE(crear()->booCompletarInstalacion());
        EXPECT_TRUE(h.dialogs().empty());
        QFile::setPermissions(ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(readFile(ini()), "[Instalacion]\r\nPrimeraVez=S\r\n");
    }
}

TEST_F(ConfInstalacion, ASettingsFileThatIsNoFileOrHasNoFolderStopsTheStart) {
    struct Caso {
        const char* nombre;
        QString ruta;
        const char* texto;
    } casos[] = {
        {"a folder", local() + "/carpeta.ini", "No se puede leer el fichero de configuración "},
        {"no folder", local() + "/falta/GQ130_2014.ini", "No se puede escribir en el fichero de configuración "},
    };
    QDir().mkpath(local() + "/carpeta.ini");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK, QString(c.texto) + c.ruta);
        auto conf = crear();
        conf->StrFicheroINI(c.ruta);
        EXPECT_FALSE(conf->booCompletarInstalacion());
        EXPECT_TRUE(h.dialogs().empty());
        EXPECT_FALSE(QFileInfo(c.ruta).isFile());
    }
}

TEST_F(ConfInstalacion, MissingNamesAreSaid) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    win::profile::writeString(ini(), "Instalacion", "PrimeraVez", "N");
    h.answerMessage(ui::Answer::OK, "Falta el Nombre de la BD Vacia");
    auto sinPlantilla = crear();
    sinPlantilla->strBDVacia(" ");
    EXPECT_FALSE(sinPlantilla->booCompletarInstalacion());

    h.answerMessage(ui::Answer::OK, "Falta el Nombre de la BD Escritura ");
    ClsConfInstalacion sinEscritura(programa(), local());
    sinEscritura.strBDVacia("DA130D14VB.mdb");
    sinEscritura.StrFicheroINI(ini());
    EXPECT_FALSE(sinEscritura.booCompletarInstalacion());
    EXPECT_EQ(testsupport::titles(h), (QStringList{"Instalación", "Instalación"}));
}

// The kept name is the first free one at the moment the old file is kept:
// one already taken (here by a link) is passed over, never written through.
TEST(ConfInstalacionNombres, TheOldDatabaseIsKeptUnderAFreeNameWithItsVersion) {
    TempFolder t;
    TempFolder fuera;
    t.file("DA130D14.MDB", "vieja");
    t.file("nueva", "nueva");
    ASSERT_TRUE(QFile::link(fuera.path("privado"), t.path("DA130D14_V3.MDB")));
    QString error, conservada;
    ASSERT_TRUE(Sustitucion::booSustituir(t.path("nueva"), t.path("DA130D14.MDB"),
                                          ClsConfInstalacion::conservacionDe(t.path("DA130D14.MDB"), 3), &error, nullptr,
                                          &conservada))
        << error.toStdString();
    EXPECT_EQ(conservada, t.path("DA130D14_V3_2.MDB"));
    EXPECT_EQ(testsupport::readFile(conservada), "vieja");
    EXPECT_EQ(testsupport::readFile(t.path("DA130D14.MDB")), "nueva");
    EXPECT_FALSE(QFileInfo::exists(fuera.path("privado")));
}

// A co-worker who puts a link at the kept name between its choice and its use
// (the upgrade's "_V<n>" names): the old database goes under another name,
// and the user's own file the link leads to keeps its content and mode.
TEST(ConfInstalacionNombres, ALinkPutAtTheKeptNameBetweenItsChoiceAndItsUseIsPassedOver) {
    TempFolder t;
    TempFolder fuera;
    t.file("DA130D14.MDB", "vieja");
    t.file("nueva", "nueva");
    const QString privado = fuera.file("privado", "del usuario");
    ASSERT_TRUE(QFile::setPermissions(privado, QFile::ReadOwner | QFile::WriteOwner));
    QStringList plantados;
    fs::setStepHook([&](const char* paso, const QString& ruta) {
        if (QByteArray(paso) == "link.chosen" && plantados.size() < 2 && QFile::link(privado, ruta)) plantados << ruta;
    });
    QString error, conservada;
    const bool hecho = Sustitucion::booSustituir(t.path("nueva"), t.path("DA130D14.MDB"),
                                                 ClsConfInstalacion::conservacionDe(t.path("DA130D14.MDB"), 1), &error,
                                                 nullptr, &conservada);
    fs::setStepHook({});
    ASSERT_TRUE(hecho) << error.toStdString();
    if (!(fs::lacks() & fs::NoHardLinks)) {
        // Where no second name can be made the kept file is a copy born under
        // a free name: there is no moment between to plant anything in.
        ASSERT_EQ(plantados.size(), 2);
        EXPECT_FALSE(plantados.contains(conservada));
    }
    for (const QString& p : plantados) EXPECT_TRUE(QFileInfo(p).isSymLink()) << p.toStdString();
    EXPECT_EQ(readFile(conservada), "vieja");
    EXPECT_FALSE(QFileInfo(conservada).isSymLink());
    EXPECT_EQ(readFile(t.path("DA130D14.MDB")), "nueva");
    EXPECT_EQ(readFile(privado), "del usuario");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(privado).constData(), &st), 0);
    EXPECT_EQ(int(st.st_mode & 07777), 0600);
}

}  // namespace

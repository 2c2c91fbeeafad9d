// First starts of workstations on one network folder, each workstation the
// program's start-up in a process of its own and, when the tests run as root,
// under an account of its own: two accounts of the workstations' group and
// one outside it, the folder prepared as the README says (the group's,
// 2770). A start killed at each step of the installation, two first starts
// at once, and an account outside the group: every workstation of the group
// ends on one whole installation, and the outsider is told what it lacks with
// nothing copied or saved.
#include "common/MensajesPrograma.h"
#include "main/shell/F_RED.h"
#include "main/shell/F_RUTA_BD.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/tests/shelltestsupport.h"
#include "platform/fs/sharedfolder.h"
#include "platform/win/profile.h"
#include "platform/win/workfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace instalacion_red {

// ---- the workstation: the start-up of the program, driven by its environment

class SinPantallas : public GestorPantallasArranque {
public:
    std::unique_ptr<PantallaInicio> ObtenerPantallaInicio() override { return nullptr; }
    bool booCargarGestorPantallas(clsInterfazAlmacDAO36&, qint32) override { return true; }
    void DesHabilitar(const QString&, const QString&, QWidget*, const QString&, bool) override {}
};

class SinVentana : public VentanaPrincipal {
public:
    void Mostrar(GQ130_MAIN&, const QString&, const QString&, bool) override {}
};

// Called only on the first start of the installation's first workstation.
class Anterior : public ImportadorAnterior {
public:
    bool llamado = false;
    bool booRecuperarDeclarantes(const QString&, const QString&) override {
        llamado = true;
        return true;
    }
};

// Chooses a network installation in the given folder, and prints every box.
class Usuario : public ui::ScriptedHandler {
public:
    explicit Usuario(QString red) : m_red(std::move(red)) {}
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        QString texto = r.text;
        texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        std::cout << "CAJA " << r.title.toStdString() << '|' << texto.toStdString() << std::endl;
        return ui::Answer::OK;
    }
    std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
    int execDialog(QDialog& d) override {
        if (dynamic_cast<F_RED*>(&d)) {
            if (++m_veces > 2) return QDialog::Rejected;  // asked again and again: give up
            for (auto* o : d.findChildren<QRadioButton*>(QStringLiteral("optRed")))
                if (o->property("Index").toInt() == 1) o->setChecked(true);
            for (auto* b : d.findChildren<QPushButton*>(QStringLiteral("Cmd"))) b->click();
            return d.result();
        }
        if (auto* f = dynamic_cast<F_RUTA_BD*>(&d)) {
            if (++m_rutas > 3) return QDialog::Rejected;  // the folder refused again and again
            f->findChild<QLineEdit*>(QStringLiteral("Txt"))->setText(m_red);
            f->PulsarBoton(1);
            return f->result();
        }
        return QDialog::Rejected;
    }

private:
    QString m_red;
    int m_veces = 0;
    int m_rutas = 0;
};

// GQ_PUESTO_MUERTE "<step>:<n>": killed (SIGKILL) at the n-th time the step
// is reached; GQ_PUESTO_ESPERA "<step>[@<name>]", several separated by
// commas: at the first time each step is reached (for a path ending in
// "/<name>", when given), prints "EN <step>" and waits for a line on its
// input. Prints "FIN <1|0> PRIMERO <S|N>" at the end.
TEST(DISABLED_PuestoInstalacion, PrimerArranque) {
    const QString programa = qEnvironmentVariable("GQ_PUESTO_PROGRAMA");
    const QString local = qEnvironmentVariable("GQ_PUESTO_LOCAL");
    const QString red = qEnvironmentVariable("GQ_PUESTO_RED");
    const QString muerte = qEnvironmentVariable("GQ_PUESTO_MUERTE");
    const QString espera = qEnvironmentVariable("GQ_PUESTO_ESPERA");
    ASSERT_FALSE(programa.isEmpty() || local.isEmpty() || red.isEmpty());
    int vistos = 0;
    QStringList esperas = espera.split(u',', Qt::SkipEmptyParts);
    fs::setStepHook([&](const char* paso, const QString& ruta) {
        const QString nombre = QString::fromLatin1(paso);
        // The folder made that counts is the installation's work folder.
        if (nombre == u"folder.made" && !ruta.endsWith(QStringLiteral("~Instalar"))) return;
        if (!muerte.isEmpty() && nombre == muerte.section(u':', 0, 0) && ++vistos == muerte.section(u':', 1).toInt())
            ::raise(SIGKILL);
        for (qsizetype i = 0; i < esperas.size(); ++i) {
            const QString de = esperas[i].section(u'@', 1);
            if (nombre != esperas[i].section(u'@', 0, 0) || (!de.isEmpty() && !ruta.endsWith(u'/' + de))) continue;
            esperas.removeAt(i);
            std::cout << "EN " << paso << std::endl;
            std::string linea;
            std::getline(std::cin, linea);
            break;
        }
    });
    Usuario usuario(red);
    ui::ScopedHandler scope(usuario);
    auto anterior = std::make_shared<Anterior>();
    GQ130_MAIN::Servicios s;
    s.pantallas = std::make_shared<SinPantallas>();
    s.ventanaPrincipal = std::make_shared<SinVentana>();
    s.crearConversor = [] { return std::make_unique<shelltest::ConversorPersonas>(); };
    s.anterior = anterior;
    bool bien = false;
    {
        GQ130_MAIN principal(programa, local, s);
        bien = principal.Main();
    }
    fs::setStepHook(nullptr);
    std::cout << "FIN " << (bien ? 1 : 0) << " PRIMERO " << (anterior->llamado ? 'S' : 'N') << std::endl;
}

// ---- the tests

struct Cuenta {
    const char* nombre;
    uid_t usuario;
    bool delGrupo;
};

constexpr gid_t kGrupo = 61100;
const Cuenta kAna{"ana", 61101, true};
const Cuenta kBen{"ben", 61102, true};
const Cuenta kCarlos{"carlos", 61103, false};

// What a workstation's run said.
struct Salida {
    bool matado = false;
    bool fin = false;
    bool primero = false;
    QStringList cajas;
    QString todo;
};

class InstalacionRed : public ::testing::Test {
protected:
    void SetUp() override {
        ::chmod(QFile::encodeName(raiz.dir.path()).constData(), 0755);
        QDir().mkpath(programa());
        for (const char* f : {"DU130R14.MDB", "DA130D14.MDB", "DA130D14VB.mdb", "GQ130N14.MDB"}) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR) + "/" + f, programa() + "/" + f)) << f;
            ::chmod(QFile::encodeName(programa() + "/" + f).constData(), 0644);
        }
        ::chmod(QFile::encodeName(programa()).constData(), 0755);
        // The accounts run the test program where they reach it.
        m_ejecutable = root() ? testsupport::forOtherAccounts(QCoreApplication::applicationFilePath())
                              : QCoreApplication::applicationFilePath();
        ASSERT_FALSE(m_ejecutable.isEmpty());
    }
    bool root() const { return ::getuid() == 0; }
    QString programa() const { return raiz.path("programa"); }
    QString red() const { return raiz.path("red"); }
    QString casa(const Cuenta& c) const { return raiz.path(c.nombre); }
    QString local(const Cuenta& c) const { return casa(c) + "/local"; }
    QString ini(const Cuenta& c) const { return local(c) + "/GQ130_2014.ini"; }

    // An empty network folder of the group, and every account with a fresh
    // folder of its own holding only its settings (no automatic copy: no
    // first start yet).
    void limpiar(mode_t modoRed = 02770) {
        QDir(red()).removeRecursively();
        QDir().mkpath(red());
        if (root()) ::chown(QFile::encodeName(red()).constData(), 0, kGrupo);
        ::chmod(QFile::encodeName(red()).constData(), root() ? modoRed : 0700);
        for (const Cuenta* c : {&kAna, &kBen, &kCarlos}) {
            QDir(casa(*c)).removeRecursively();
            for (const QString& d : {casa(*c), casa(*c) + "/tmp", casa(*c) + "/run", local(*c)}) {
                QDir().mkpath(d);
                if (root()) ::chown(QFile::encodeName(d).constData(), c->usuario, c->usuario);
                ::chmod(QFile::encodeName(d).constData(), 0700);
            }
            testsupport::writeFile(ini(*c), "[CSA]\r\nActiva=N\r\n");
            if (root()) ::chown(QFile::encodeName(ini(*c)).constData(), c->usuario, c->usuario);
        }
    }

    // `tecleada`: the network folder the user types (the network folder when empty).
    std::unique_ptr<QProcess> iniciar(const Cuenta& c, const QString& muerte = QString(),
                                      const QString& espera = QString(), const QString& tecleada = QString()) {
        QProcessEnvironment e;
        for (const char* v : {"PATH", "LANG", "LC_ALL"})
            if (qEnvironmentVariableIsSet(v)) e.insert(QString::fromLatin1(v), qEnvironmentVariable(v));
        e.insert("HOME", casa(c));
        e.insert("TMPDIR", casa(c) + "/tmp");
        e.insert("XDG_RUNTIME_DIR", casa(c) + "/run");
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("GQ_PUESTO_PROGRAMA", programa());
        e.insert("GQ_PUESTO_LOCAL", local(c));
        e.insert("GQ_PUESTO_RED", tecleada.isEmpty() ? red() : tecleada);
        e.insert("GQ_PUESTO_MUERTE", muerte);
        e.insert("GQ_PUESTO_ESPERA", espera);
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(e);
        p->setWorkingDirectory(casa(c));
        p->setProcessChannelMode(QProcess::MergedChannels);
        const QStringList argumentos{"--gtest_also_run_disabled_tests",
                                     "--gtest_filter=DISABLED_PuestoInstalacion.PrimerArranque"};
        if (root()) {
            p->start("setpriv", QStringList{QStringLiteral("--reuid=%1").arg(c.usuario),
                                            QStringLiteral("--regid=%1").arg(c.usuario),
                                            c.delGrupo ? QStringLiteral("--groups=%1").arg(kGrupo)
                                                       : QStringLiteral("--clear-groups"),
                                            "--", m_ejecutable} +
                                    argumentos);
        } else {
            p->start(m_ejecutable, argumentos);
        }
        EXPECT_TRUE(p->waitForStarted(30000));
        return p;
    }
    // Waits until the run prints the line that begins with `inicio`.
    static bool esperarLinea(QProcess& p, const QString& inicio, QString& todo) {
        for (;;) {
            while (p.canReadLine()) {
                const QString linea = QString::fromLocal8Bit(p.readLine());
                todo += linea;
                if (linea.startsWith(inicio)) return true;
            }
            if (p.state() == QProcess::NotRunning || !p.waitForReadyRead(60000)) return false;
        }
    }
    static Salida terminar(QProcess& p, QString todo = QString()) {
        Salida s;
        const bool acabado = p.waitForFinished(120000);
        if (!acabado) p.kill();
        p.waitForFinished(10000);
        s.todo = todo + QString::fromLocal8Bit(p.readAll());
        EXPECT_TRUE(acabado);
        s.matado = p.exitStatus() == QProcess::CrashExit;
        for (const QString& l : s.todo.split(u'\n')) {
            if (l.startsWith(QStringLiteral("CAJA "))) s.cajas << l.mid(5);
            if (l.startsWith(QStringLiteral("FIN "))) {
                s.fin = l.startsWith(QStringLiteral("FIN 1"));
                s.primero = l.endsWith(QStringLiteral("PRIMERO S"));
            }
        }
        return s;
    }
    Salida arrancar(const Cuenta& c, const QString& muerte = QString()) {
        auto p = iniciar(c, muerte);
        return terminar(*p);
    }

    QStringList restosDelPrograma() const {
        QStringList r;
        for (const QString& n : QDir(red()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            if (win::isWorkFileName(n)) r << n;
        return r;
    }
    // The folder holds one whole installation, which every account of the
    // group has saved as its own, and the files are the group's.
    void unaInstalacion(const char* cuando) {
        SCOPED_TRACE(cuando);
        const long plantilla = lngLeerVersionBD(programa() + "/DA130D14VB.mdb").value_or(-1);
        EXPECT_EQ(lngLeerVersionBD(red() + "/DA130D14.MDB").value_or(-2), plantilla);
        EXPECT_EQ(shelltest::filas(red() + "/GQ130N14.MDB", "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")
                      .value(0)
                      .toInt() > 0,
                  true);
        EXPECT_EQ(restosDelPrograma(), QStringList());
        for (const Cuenta* c : {&kAna, &kBen}) {
            const auto valor = [&](const char* k) {
                return win::profile::value(ini(*c), "Instalacion", k).value_or("<missing>");
            };
            EXPECT_EQ(valor("PrimeraVez"), "N") << c->nombre;
            EXPECT_EQ(valor("TipoInstalacion"), "RED") << c->nombre;
            EXPECT_EQ(valor("CarpetaRed"), red()) << c->nombre;
        }
        if (root()) {
            for (const char* f : {"DA130D14.MDB", "GQ130N14.MDB"}) {
                struct stat st {};
                ASSERT_EQ(::lstat(QFile::encodeName(red() + "/" + f).constData(), &st), 0) << f;
                EXPECT_EQ(st.st_mode & 07777, 0660u) << f;
                EXPECT_EQ(st.st_gid, kGrupo) << f;
                EXPECT_EQ(st.st_nlink, 1u) << f;
            }
        }
    }

    testsupport::TempFolder raiz;
    QString m_ejecutable;
};

// A first start killed at each step of the installation: once its work
// folder is made, once each database is copied into it, once each is put in
// the network folder, and before and after the settings are saved. The next
// start, by the same account or by the other one, ends with a working
// installation, and so does the start of the remaining account after it.
TEST_F(InstalacionRed, AFirstStartKilledAtAnyStepLeavesWhatTheNextStartFinishes) {
    struct Caso {
        const char* nombre;
        const char* muerte;
    } casos[] = {
        {"work folder made", "folder.made:1"},
        {"lock database copied into the work folder", "install.copied:1"},
        {"write database copied into the work folder", "install.copied:2"},
        {"lock database put in place", "install.placed:1"},
        {"write database put in place", "install.placed:2"},
        {"settings about to be saved", "install.saving:1"},
        {"settings saved", "install.saved:1"},
    };
    for (const Caso& c : casos) {
        for (const Cuenta* siguiente : {&kAna, &kBen}) {
            SCOPED_TRACE(std::string(c.nombre) + ", next start by " + siguiente->nombre);
            limpiar();
            const Salida muerta = arrancar(kAna, QString::fromLatin1(c.muerte));
            ASSERT_TRUE(muerta.matado) << muerta.todo.toStdString();
            const Cuenta& otra = siguiente == &kAna ? kBen : kAna;
            for (const Cuenta* cuenta : {siguiente, &otra}) {
                const Salida s = arrancar(*cuenta);
                EXPECT_TRUE(s.fin) << cuenta->nombre << ": " << s.todo.toStdString();
                EXPECT_EQ(s.cajas, QStringList()) << cuenta->nombre;
            }
            unaInstalacion(c.nombre);
        }
    }
}

// Two first starts at once on one empty folder, held at the same step until
// both have reached it: both end on one installation, and one of them is its
// first workstation.
TEST_F(InstalacionRed, TwoFirstStartsAtOnceEndOnOneInstallation) {
    for (const char* paso : {"folder.made", "install.copied", "install.saving"}) {
        SCOPED_TRACE(paso);
        limpiar();
        auto a = iniciar(kAna, QString(), QString::fromLatin1(paso));
        auto b = iniciar(kBen, QString(), QString::fromLatin1(paso));
        QString todoA, todoB;
        ASSERT_TRUE(esperarLinea(*a, "EN ", todoA)) << todoA.toStdString();
        ASSERT_TRUE(esperarLinea(*b, "EN ", todoB)) << todoB.toStdString();
        a->write("\n");
        b->write("\n");
        const Salida sa = terminar(*a, todoA);
        const Salida sb = terminar(*b, todoB);
        for (const Salida* s : {&sa, &sb}) {
            EXPECT_TRUE(s->fin) << s->todo.toStdString();
            EXPECT_EQ(s->cajas, QStringList());
        }
        EXPECT_NE(sa.primero, sb.primero);
        unaInstalacion(paso);
    }
}

// The write database's lock file met by a start while another start makes
// it: on a file system where a file must be made under its name and given its
// mode after (made 0640 by the creation mask: the group may read it, not yet
// write it), or where a file given its name by a second one shows two names
// for that moment (its twin elsewhere here). The start looks again while the
// file is that young. Given its mode, removed by its maker or left with one
// name meanwhile, the start ends on the installation with nothing said; never
// given its mode, the start says what it lacks once its wait is spent, and
// nothing is saved.
TEST_F(InstalacionRed, ALockFileAnotherStartIsMakingIsLookedAtAgainNotRefused) {
    if (!root()) GTEST_SKIP() << "another account's file is had only through setpriv, as root";
    enum class Luego { Modo, Quitado, UnNombre, Nada };
    struct Caso {
        const char* nombre;
        mode_t modo;
        bool gemelo;
        Luego luego;
    } casos[] = {
        {"not yet moded, then given its mode", 0640, false, Luego::Modo},
        {"not yet moded, then removed by its maker", 0640, false, Luego::Quitado},
        {"with a second name, then its name alone", 0660, true, Luego::UnNombre},
        {"never given its mode", 0640, false, Luego::Nada},
    };
    const QString ldb = red() + "/DA130D14.ldb";
    const QByteArray n = QFile::encodeName(ldb);
    const QByteArray gemelo = QFile::encodeName(raiz.path("gemelo"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpiar();
        const Salida instalada = arrancar(kAna);
        ASSERT_TRUE(instalada.fin) << instalada.todo.toStdString();
        const QByteArray iniAntes = testsupport::readFile(ini(kBen));
        auto b = iniciar(kBen, QString(), "access.looking@DA130D14.ldb,young.waiting@DA130D14.ldb");
        QString todo;
        ASSERT_TRUE(esperarLinea(*b, "EN access.looking", todo)) << todo.toStdString();
        // Ana's start makes it, right before the look.
        const int fd = ::open(n.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fchown(fd, kAna.usuario, kGrupo), 0);
        ASSERT_EQ(::fchmod(fd, c.modo), 0);
        ::close(fd);
        if (c.gemelo) { ASSERT_EQ(::link(n.constData(), gemelo.constData()), 0); }
        b->write("\n");
        const bool espera = esperarLinea(*b, "EN young.waiting", todo);
        EXPECT_TRUE(espera) << todo.toStdString();
        if (c.luego == Luego::Modo) { EXPECT_EQ(::chmod(n.constData(), 0660), 0); }
        if (c.luego == Luego::Quitado) { EXPECT_EQ(::unlink(n.constData()), 0); }
        if (c.luego == Luego::UnNombre) { EXPECT_EQ(::unlink(gemelo.constData()), 0); }
        if (espera) b->write("\n");
        const Salida s = terminar(*b, todo);
        if (c.luego == Luego::Nada) {
            EXPECT_FALSE(s.fin) << s.todo.toStdString();
            EXPECT_EQ(s.cajas.value(0), "Instalación|Este usuario no tiene permiso de escritura en el fichero " + ldb +
                                            " de la carpeta de red. Los puestos que comparten la carpeta deben "
                                            "pertenecer a su grupo, con permiso de lectura y escritura.");
            EXPECT_EQ(testsupport::readFile(ini(kBen)), iniAntes);
        } else {
            EXPECT_TRUE(s.fin) << s.todo.toStdString();
            EXPECT_EQ(s.cajas, QStringList());
            unaInstalacion(c.nombre);
        }
        ::unlink(n.constData());
        ::unlink(gemelo.constData());
    }
}

// An account outside the group, on the group's folder empty or installed, and
// on an installed folder it may write but whose files are the group's: the
// box names what it may not read or write; nothing is copied into the folder
// or the account's own, and nothing is saved.
TEST_F(InstalacionRed, AnAccountOutsideTheGroupIsToldWhatItLacksAndNothingIsCopiedOrSaved) {
    if (!root()) GTEST_SKIP() << "an account outside the group is had only through setpriv, as root";
    struct Caso {
        const char* nombre;
        bool instalada;
        mode_t modo;
        QString falta;
    } casos[] = {
        {"empty folder of the group", false, 02770, "lectura y escritura en la carpeta de red " + red() + "."},
        {"installed folder of the group", true, 02770, "lectura y escritura en la carpeta de red " + red() + "."},
        {"installed folder open to all", true, 02777,
         "lectura y escritura en el fichero " + red() + "/DA130D14.MDB de la carpeta de red."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpiar();
        if (c.instalada) {
            const Salida s = arrancar(kAna);
            ASSERT_TRUE(s.fin) << s.todo.toStdString();
        }
        ::chmod(QFile::encodeName(red()).constData(), c.modo);
        const QStringList antes = testsupport::folderListing(red());
        const QByteArray iniAntes = testsupport::readFile(ini(kCarlos));
        const Salida s = arrancar(kCarlos);
        EXPECT_FALSE(s.fin) << s.todo.toStdString();
        ASSERT_FALSE(s.cajas.isEmpty()) << s.todo.toStdString();
        EXPECT_EQ(s.cajas.at(0), "Instalación|Este usuario no tiene permiso de " + c.falta +
                                     " Los puestos que comparten la carpeta deben pertenecer a su grupo, con permiso "
                                     "de lectura y escritura.");
        for (const QString& caja : s.cajas) EXPECT_FALSE(caja.contains("Origen: ")) << caja.toStdString();
        EXPECT_EQ(testsupport::folderListing(red()), antes);
        EXPECT_EQ(testsupport::readFile(ini(kCarlos)), iniAntes);
        EXPECT_EQ(QDir(local(kCarlos)).entryList(QDir::Files | QDir::Hidden), QStringList{"GQ130_2014.ini"});
    }
}

// A network folder of the group without set-group-ID (0770), where what each
// account makes takes the account's own group: two first starts at once are
// each told what the folder lacks and the chmod that mends it, with nothing
// copied or saved, pair after pair. Mended, both install; made 0770 again,
// every start says so again.
TEST_F(InstalacionRed, AGroupFolderWithoutSetGroupIdIsSaidAtTheFirstStartAndAtEveryStart) {
    if (!root()) GTEST_SKIP() << "accounts of their own groups are had only through setpriv, as root";
    const QString falta = MensajesPrograma::texto(QStringLiteral("C"), MensajesPrograma::Id::CarpetaRedSinGrupo, {red()});
    for (int par = 0; par < 3; ++par) {
        SCOPED_TRACE(par);
        limpiar(0770);
        const QByteArray iniAntes = testsupport::readFile(ini(kAna));
        auto a = iniciar(kAna);
        auto b = iniciar(kBen);
        for (const Salida& s : {terminar(*a), terminar(*b)}) {
            EXPECT_FALSE(s.fin) << s.todo.toStdString();
            EXPECT_EQ(s.cajas.value(0), "Instalación|" + falta) << s.todo.toStdString();
        }
        EXPECT_EQ(testsupport::folderListing(red()), QStringList());
        EXPECT_EQ(testsupport::readFile(ini(kAna)), iniAntes);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(red()).constData(), 02770), 0);
    for (const Cuenta* c : {&kAna, &kBen}) {
        const Salida s = arrancar(*c);
        EXPECT_TRUE(s.fin) << s.todo.toStdString();
    }
    unaInstalacion("mended");
    ASSERT_EQ(::chmod(QFile::encodeName(red()).constData(), 0770), 0);
    const Salida s = arrancar(kBen);
    EXPECT_FALSE(s.fin) << s.todo.toStdString();
    EXPECT_TRUE(s.cajas.value(0).endsWith("|" + falta)) << s.todo.toStdString();
}

}  // namespace instalacion_red

namespace instalacion_red {

// The work folder of a first start and what it copied there are held from
// the moment it locks the folder, right after making it: a tidy of the folder
// run meanwhile (by another workstation's start, here this test's) leaves
// them, and the start ends on a whole installation; the work folder goes with
// it. A tidy that comes between the making and the lock finds no work name
// yet: the folder is given its name only once it is held.
TEST_F(InstalacionRed, ATidyLeavesAFirstStartsWorkFolderAlone) {
    struct Caso {
        const char* paso;
        bool nombrada;
    } casos[] = {{"folder.made", false}, {"install.copied", true}, {"install.placed", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.paso);
        limpiar();
        auto a = iniciar(kAna, QString(), QString::fromLatin1(c.paso));
        QString todo;
        ASSERT_TRUE(esperarLinea(*a, "EN ", todo)) << todo.toStdString();
        const QStringList antes = restosDelPrograma();
        EXPECT_EQ(antes.size(), c.nombrada ? 1 : 0) << antes.join(u' ').toStdString();
        EXPECT_EQ(win::removeStaleWorkFiles(red()), 0);
        EXPECT_EQ(restosDelPrograma(), antes);
        a->write("\n");
        const Salida s = terminar(*a, todo);
        EXPECT_TRUE(s.fin) << s.todo.toStdString();
        EXPECT_TRUE(s.primero);
        EXPECT_EQ(restosDelPrograma(), QStringList());
        EXPECT_TRUE(QFileInfo::exists(red() + "/DA130D14.MDB"));
    }
}

}  // namespace instalacion_red

namespace instalacion_red {

// A co-worker's link typed as the network folder, or on its way, in a folder
// of the group (2770, and sticky 3770), leading into the starting account's
// own home: the first start never follows it. The user is told, naming the
// link; nothing is made where it leads nor in the network folder, and the
// choice is not saved. The user's own link, in a folder only the user may
// change, is followed: the installation is the folder it leads to.
TEST_F(InstalacionRed, ACoWorkersLinkAtTheTypedFolderIsNeverFollowed) {
    if (!root()) GTEST_SKIP() << "a co-worker's link is had only through setpriv, as root";
    struct Caso {
        const char* nombre;
        mode_t modoRed;
        QString enlace;    // made by the co-worker, leading to the user's "importante"
        QString tecleada;  // what the user types
    } casos[] = {
        {"at the typed folder, 2770", 02770, red() + "/inst2", red() + "/inst2"},
        {"at the typed folder, 3770", 03770, red() + "/inst2", red() + "/inst2"},
        {"at a level above the typed folder", 02770, red() + "/arriba", red() + "/arriba/dentro"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpiar(c.modoRed);
        const QString importante = casa(kAna) + "/importante";
        ASSERT_TRUE(QDir().mkpath(importante + "/dentro"));
        for (const QString& d : {importante, importante + "/dentro"}) {
            ::chown(QFile::encodeName(d).constData(), kAna.usuario, kAna.usuario);
            ::chmod(QFile::encodeName(d).constData(), 0755);
        }
        ASSERT_TRUE(QFile::link(importante, c.enlace));
        ASSERT_EQ(::lchown(QFile::encodeName(c.enlace).constData(), kBen.usuario, kGrupo), 0);
        const QByteArray iniAntes = testsupport::readFile(ini(kAna));

        auto p = iniciar(kAna, QString(), QString(), c.tecleada);
        const Salida s = terminar(*p);
        EXPECT_FALSE(s.fin) << s.todo.toStdString();
        const QString dicho = "Carpeta de red|" + MensajesPrograma::texto("C", MensajesPrograma::Id::EnlaceNoSeguido, {c.enlace});
        ASSERT_FALSE(s.cajas.isEmpty()) << s.todo.toStdString();
        for (const QString& caja : s.cajas) EXPECT_EQ(caja, dicho);
        const auto nombres = [](const QString& d) {
            return QDir(d).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        };
        EXPECT_EQ(nombres(importante), QStringList{"dentro"});
        EXPECT_EQ(nombres(importante + "/dentro"), QStringList());
        EXPECT_EQ(nombres(red()), QStringList{QFileInfo(c.enlace).fileName()});
        EXPECT_EQ(testsupport::readFile(ini(kAna)), iniAntes);
    }

    // The user's own link, in the user's own folder, to the network folder.
    limpiar();
    const QString atajo = casa(kAna) + "/atajo";
    ASSERT_TRUE(QFile::link(red(), atajo));
    ASSERT_EQ(::lchown(QFile::encodeName(atajo).constData(), kAna.usuario, kAna.usuario), 0);
    auto p = iniciar(kAna, QString(), QString(), atajo);
    const Salida s = terminar(*p);
    EXPECT_TRUE(s.fin) << s.todo.toStdString();
    EXPECT_EQ(s.cajas, QStringList());
    EXPECT_EQ(win::profile::value(ini(kAna), "Instalacion", "CarpetaRed").value_or("<missing>"), red());
    EXPECT_TRUE(QFileInfo::exists(red() + "/DA130D14.MDB"));
}

}  // namespace instalacion_red

namespace instalacion_red {

// A folder of the group that every account may read but only the group may
// write (2775): the installation's files are the group's, read and written by
// it, and nothing of them is given to accounts outside it, which could read
// the data without ever using the installation.
TEST_F(InstalacionRed, AFolderOthersMayOnlyReadGivesTheirDataToTheGroupAlone) {
    if (!root()) GTEST_SKIP() << "the group's accounts are had only through setpriv, as root";
    limpiar(02775);
    for (const Cuenta* c : {&kAna, &kBen}) {
        const Salida s = arrancar(*c);
        EXPECT_TRUE(s.fin) << s.todo.toStdString();
        EXPECT_EQ(s.cajas, QStringList()) << c->nombre;
    }
    unaInstalacion("2775");
}

}  // namespace instalacion_red

namespace instalacion_red {

// A network folder on a file system that does not keep what the
// workstations rely on (here an SFTP mount, where a file's second name shows
// as another file, and owners as the server's or one mapped account's): the
// first start of each account, and a start of an installation made there by
// hand, say so once, naming the folder and what it lacks, and leave nothing
// in it: no work folder, no copied file, no users folder, no slot.
TEST_F(InstalacionRed, AFileSystemThatLacksWhatWorkstationsRelyOnIsSaidOnceAndNothingIsLeft) {
    if (!testsupport::onSftpMount())
        GTEST_SKIP() << "tried where the temporary folder is an SFTP mount (the .enSftp registrations)";
    // The accounts' own folders lie on the mount too: where it shows every
    // file as the tester's, none of them is its account's alone, and the
    // start refuses that first (the look at the file system itself is tried
    // in that mapping by its own tests).
    if (testsupport::mountedWith() == "sshfs-uid")
        GTEST_SKIP() << "on a mount that shows every file as the tester's the accounts' own folders are not theirs";
    const QString prefijo = MensajesPrograma::texto(QStringLiteral("C"), MensajesPrograma::Id::SistemaFicherosNoValido,
                                                    {red(), QString()})
                                .section(u':', 0, 0);
    const QString sinIdentidad = MensajesPrograma::texto(QStringLiteral("C"), MensajesPrograma::Id::SistemaSinIdentidad);
    const auto comprobar = [&](const Salida& s, const QStringList& antes) {
        EXPECT_FALSE(s.fin) << s.todo.toStdString();
        ASSERT_FALSE(s.cajas.isEmpty()) << s.todo.toStdString();
        EXPECT_TRUE(s.cajas.at(0).section(u'|', 1).startsWith(prefijo)) << s.cajas.at(0).toStdString();
        EXPECT_TRUE(s.cajas.at(0).contains(sinIdentidad)) << s.cajas.at(0).toStdString();
        EXPECT_EQ(s.cajas.filter(prefijo).size(), 1) << s.todo.toStdString();
        for (const QString& caja : s.cajas) EXPECT_FALSE(caja.contains("Origen: ")) << caja.toStdString();
        EXPECT_EQ(testsupport::folderListing(red()), antes);
    };
    limpiar();
    for (const Cuenta* c : {&kAna, &kBen}) {
        SCOPED_TRACE(c->nombre);
        const QByteArray iniAntes = testsupport::readFile(ini(*c));
        comprobar(arrancar(*c), QStringList());
        EXPECT_EQ(testsupport::readFile(ini(*c)), iniAntes);
    }
    // An installation put there by other means: every start looks again.
    for (const char* f : {"GQ130N14.MDB", "DA130D14.MDB"})
        ASSERT_TRUE(QFile::copy(programa() + "/" + f, red() + "/" + f)) << f;
    testsupport::writeFile(ini(kAna), QStringLiteral("[CSA]\r\nActiva=N\r\n[Instalacion]\r\nPrimeraVez=N\r\nTipoInstalacion=RED\r\n"
                                                     "CarpetaRed=%1\r\n").arg(red()).toLocal8Bit());
    if (root()) ::chown(QFile::encodeName(ini(kAna)).constData(), kAna.usuario, kAna.usuario);
    comprobar(arrancar(kAna), testsupport::folderListing(red()));
}

}  // namespace instalacion_red

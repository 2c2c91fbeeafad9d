// Workstations told alive or gone by their signs of life, where their locks
// cannot tell: two mounts of one folder whose locks do not cross, machines
// whose clocks differ, a lock database held by another process, a stopped
// process of another account, a killed workstation this machine cannot look
// at. Each workstation is a helper process; "another machine" is a process
// namespace of its own (the machine's boot, numbers of its own).

#include "main/shell/ClsConfInstalacion.h"
#include "main/shell/SenalPuesto.h"
#include "common/MensajesPrograma.h"
#include "main/shell/tests/shelltestsupport.h"
#include "platform/fs/filesystemcheck.h"
#include "platform/fs/sharedfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

using shelltest::filas;
using shelltest::Puesto;

namespace {

constexpr gid_t kGrupo = 61000;
// The helpers' renewal period in the tests that time them, and their lapse
// (a sign unchanged for twelve periods is a gone workstation's).
constexpr qint64 kPeriodo = 50;
constexpr qint64 kLapso = 12 * kPeriodo;
QByteArray enc(const QString& s) { return QFile::encodeName(s); }

// Why a command prefix cannot run a program here (empty when it can).
QString noCorre(const QStringList& como) {
    QProcess p;
    p.start(como.first(), como.mid(1) + QStringList{QStringLiteral("true")});
    if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return QString();
    return QStringLiteral("%1 cannot run here: %2").arg(como.first(), QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
}

// A shared folder of the group (2770), made anew, with a lock database the
// group may write.
void oficinaDelGrupo(const QString& c) {
    QDir(c).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(c));
    ASSERT_EQ(::chown(enc(c).constData(), 0, kGrupo), 0);
    ASSERT_EQ(::chmod(enc(c).constData(), 02770), 0);
    shelltest::crearBDBloqueos(c + "/GQ130N14.MDB");
    ASSERT_EQ(::chown(enc(c + "/GQ130N14.MDB").constData(), 0, kGrupo), 0);
    ASSERT_EQ(::chmod(enc(c + "/GQ130N14.MDB").constData(), 0660), 0);
}

// One folder of a group (2770) shown by two bindfs mounts, whose locks do not
// cross from one mount to the other; unmounted at the end.
class DosMontajes {
public:
    // Empty when made; else why not.
    QString montar(const QString& opciones = QString()) {
        const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        if (bindfs.isEmpty()) return QStringLiteral("bindfs is needed");
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return QStringLiteral("/dev/fuse cannot be used: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (!m_local.isValid() || ::chmod(enc(m_local.path()).constData(), 0755) != 0) return QStringLiteral("no folder");
        fuente = m_local.path() + "/fuente";
        QDir().mkpath(fuente);
        if (::chown(enc(fuente).constData(), 0, kGrupo) != 0 || ::chmod(enc(fuente).constData(), 02770) != 0)
            return QStringLiteral("the folder cannot be given to the group");
        for (int i = 0; i < 2; ++i) {
            montajes[i] = m_local.path() + QStringLiteral("/montaje%1").arg(i + 1);
            QDir().mkpath(montajes[i]);
            QProcess montar;
            QStringList args{QStringLiteral("-o"), QStringLiteral("allow_other")};
            if (!opciones.isEmpty()) args += opciones.split(u' ');
            montar.start(bindfs, args + QStringList{fuente, montajes[i]});
            if (!montar.waitForFinished(20000) || montar.exitCode() != 0)
                return QStringLiteral("bindfs could not mount: ") + QString::fromLocal8Bit(montar.readAllStandardError());
            m_puntos << montajes[i];
        }
        return QString();
    }
    ~DosMontajes() {
        for (const QString& p : std::as_const(m_puntos))
            if (QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), p}) != 0)
                QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), p});
    }
    // A shared folder of its own below both mounts, with a lock database.
    void oficina(const QString& nombre) { oficinaDelGrupo(fuente + "/" + nombre); }

    QString fuente;
    QString montajes[2];
    // A folder every account may pass, for what the workstations look for.
    QString abierta() const { return m_local.path(); }

private:
    QTemporaryDir m_local{QStringLiteral("/tmp/gq130-senales-XXXXXX")};
    QStringList m_puntos;
};

class Senales : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "the tests run workstations as other accounts and machines: root is needed";
        unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (unshare.isEmpty() || setpriv.isEmpty()) GTEST_SKIP() << "unshare and setpriv are needed";
        if (const QString falta = noCorre(maquina()); !falta.isEmpty()) GTEST_SKIP() << falta.toStdString();
        QDir().mkpath(programa());
    }
    QString programa() const { return carpeta.path("programa"); }
    // A machine of its own: a process namespace whose numbers say nothing here.
    QStringList maquina() const {
        return {unshare, QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--kill-child"),
                QStringLiteral("--mount-proc"), QStringLiteral("--")};
    }
    QStringList como(int uid) const {
        return {setpriv, QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(kGrupo),
                QStringLiteral("--groups=%1").arg(kGrupo), QStringLiteral("--")};
    }
    // A workstation of `cuenta` on its own machine, on the shared folder
    // `oficina` seen through `montaje`.
    std::unique_ptr<Puesto> puesto(const QString& montaje, const QString& oficina, int cuenta,
                                   const QStringList& antes = {}) {
        return std::make_unique<Puesto>(programa(), montaje + "/" + oficina + "/_Usuarios",
                                        montaje + "/" + oficina + "/GQ130N14.MDB", maquina() + antes + como(cuenta));
    }

    testsupport::TempFolder carpeta;
    QString unshare, setpriv;
};

bool esCajaSinCerrojos(const QString& l) {
    return l.startsWith("BOX Este puesto no puede trabajar en la carpeta compartida ") &&
           l.contains(": su sistema de ficheros no lleva los bloqueos de un puesto a otro.") && l.contains("El puesto ");
}

// Two starts released at one moment (each waits for one file to exist),
// each through its own mount of one folder, each its own machine, of one
// account or of two: never both in. A refused one is told the box that names
// the folder and the workstation at work, and the one that got in keeps its
// place and its declarant, on a lock database that stays whole. Then, as
// many rounds, a workstation of place 2, place 1 being free: a start through
// the other mount is refused all the same. GQ130_RONDAS sets the rounds of
// each kind (200 for a long trial).
TEST_F(Senales, StartsAtOneMomentThroughMountsWhoseLocksDoNotCrossNeverBothGetIn) {
    DosMontajes m;
    if (const QString falta = m.montar(); !falta.isEmpty()) GTEST_SKIP() << falta.toStdString();
    // Renewed every 250 ms: a workstation is taken for gone after 3 s unseen
    // changing, well past what a loaded machine keeps a process waiting.
    testsupport::ScopedEnv periodo("GQ130_VIGENCIA_PUESTO_MS", QStringLiteral("250"));
    const int rondas = qEnvironmentVariableIsSet("GQ130_RONDAS") ? qEnvironmentVariableIntValue("GQ130_RONDAS") : 8;
    for (const int cuentas : {1, 2}) {
        SCOPED_TRACE(cuentas);
        int dentro = 0, fuera = 0;
        for (int ronda = 0; ronda < rondas; ++ronda) {
            SCOPED_TRACE(ronda);
            const QString oficina = QStringLiteral("o%1_%2").arg(cuentas).arg(ronda);
            ASSERT_NO_FATAL_FAILURE(m.oficina(oficina));
            const QString barrera = m.abierta() + QStringLiteral("/barrera_%1_%2").arg(cuentas).arg(ronda);
            testsupport::ScopedEnv salida("GQ_HELPER_START_AT", barrera);
            std::unique_ptr<Puesto> p[2] = {puesto(m.montajes[0], oficina, 61001),
                                            puesto(m.montajes[1], oficina, cuentas == 1 ? 61001 : 61002)};
            for (auto& x : p) ASSERT_EQ(x->linea(), "READY");
            QFile(barrera).open(QIODevice::WriteOnly);
            int ganador = -1;
            for (int i = 0; i < 2; ++i) {
                const QStringList lineas = p[i]->lineasHasta({"SLOT ", "FAILED "});
                const QString fin = lineas.value(lineas.size() - 1);
                if (fin.startsWith("SLOT ")) {
                    EXPECT_EQ(ganador, -1) << "both in";
                    ganador = i;
                    ++dentro;
                    continue;
                }
                ++fuera;
                EXPECT_EQ(fin, "FAILED NO-SLOT") << lineas.join(" | ").toStdString();
                EXPECT_TRUE(std::any_of(lineas.cbegin(), lineas.cend(), esCajaSinCerrojos)) << lineas.join(" | ").toStdString();
            }
            // The refused ends (its sign with it), as a refused program does.
            for (int i = 0; i < 2; ++i)
                if (i != ganador) p[i]->terminar();
            if (ganador >= 0) {
                EXPECT_EQ(p[ganador]->orden("LOCK DECLARANTE 11111111H"), "OK");
                EXPECT_EQ(p[ganador]->orden("EXCL"), "OK");
                EXPECT_EQ(p[ganador]->orden("SHARED"), "OK");
                EXPECT_EQ(p[ganador]->orden("LOCK DECLARANTE 22222222J"), "OK");
            }
            for (auto& x : p) x->terminar();
            const QString bd = m.fuente + "/" + oficina + "/GQ130N14.MDB";
            EXPECT_EQ(filas(bd, "PRAGMA integrity_check"), QStringList{"ok"});
            EXPECT_TRUE(filas(bd, "SELECT * FROM BLOQUEOS").isEmpty());
        }
        std::cout << "[          ] " << cuentas << " account(s): " << dentro << " in, " << fuera << " refused" << std::endl;
    }

    // Place 2 held through the first mount, place 1 free again: a start
    // through the other mount, whatever place it would take, is refused.
    for (int ronda = 0; ronda < rondas; ++ronda) {
        SCOPED_TRACE(ronda);
        const QString oficina = QStringLiteral("dos%1").arg(ronda);
        ASSERT_NO_FATAL_FAILURE(m.oficina(oficina));
        auto uno = puesto(m.montajes[0], oficina, 61001);
        ASSERT_EQ(uno->linea(), "SLOT Usuario_0001.TXT");
        auto dos = puesto(m.montajes[0], oficina, 61001);
        ASSERT_EQ(dos->linea(), "SLOT Usuario_0002.TXT");
        uno->terminar();
        ASSERT_EQ(dos->orden("LOCK DECLARANTE 11111111H"), "OK");
        auto tercero = puesto(m.montajes[1], oficina, 61002);
        const QStringList lineas = tercero->lineasHasta({"SLOT ", "FAILED "});
        EXPECT_EQ(lineas.value(lineas.size() - 1), "FAILED NO-SLOT") << lineas.join(" | ").toStdString();
        EXPECT_TRUE(std::any_of(lineas.cbegin(), lineas.cend(), [](const QString& l) {
            return esCajaSinCerrojos(l) && l.contains("Usuario_0002.TXT");
        })) << lineas.join(" | ").toStdString();
        tercero->terminar();
        EXPECT_EQ(dos->orden("LOCK DECLARANTE 22222222J"), "OK");
        dos->terminar();
    }
}

// A workstation on a machine whose clock is ten minutes ahead or behind (or
// both machines' clocks apart): the other, through its own mount, is refused
// while it runs, whatever the clocks say; killed, the next start is told
// when its place frees, not that the mount is at fault, and waiting for it
// gets in within a lapse, its declarant freed.
TEST_F(Senales, ClocksApartNeitherKeepAGoneWorkstationNorGiveALiveOnesPlace) {
    // libfaketime loaded into the workstation itself (the faketime wrapper
    // cannot run as the first process of a namespace: its semaphore's name
    // is made from its process number).
    QString biblioteca;
    for (const char* d : {"/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/aarch64-linux-gnu/faketime", "/usr/lib/faketime"})
        if (QFileInfo::exists(QString::fromLatin1(d) + "/libfaketimeMT.so.1"))
            biblioteca = QString::fromLatin1(d) + "/libfaketimeMT.so.1";
    if (biblioteca.isEmpty()) GTEST_SKIP() << "libfaketime (Debian's faketime) is needed";
    const QString env = QStandardPaths::findExecutable(QStringLiteral("env"));
    DosMontajes m;
    if (const QString falta = m.montar(); !falta.isEmpty()) GTEST_SKIP() << falta.toStdString();
    // Renewed every 400 ms: silent after 1.2 s, gone after 4.8 s, so that the
    // silence is told before the lapse however loaded the machine.
    testsupport::ScopedEnv periodo("GQ130_VIGENCIA_PUESTO_MS", QStringLiteral("400"));
    // The machines' wall clocks differ; each machine's steady clock is its own.
    // (A workstation built with AddressSanitizer is told to take the library
    // loaded before its own runtime.)
    const QString asan = QStringLiteral("ASAN_OPTIONS=%1:verify_asan_link_order=0").arg(qEnvironmentVariable("ASAN_OPTIONS"));
    const auto reloj = [&](const char* desfase) {
        return *desfase ? QStringList{env, "LD_PRELOAD=" + biblioteca, QStringLiteral("FAKETIME=") + desfase,
                                      QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC=1"), asan}
                        : QStringList{};
    };
    const struct {
        const char *a, *b;
    } casos[] = {{"+10m", ""}, {"-10m", ""}, {"+10m", "-10m"}, {"", ""}};
    int caso = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("A ") + c.a + ", B " + c.b);
        const QString oficina = QStringLiteral("reloj%1").arg(caso++);
        ASSERT_NO_FATAL_FAILURE(m.oficina(oficina));
        auto a = puesto(m.montajes[0], oficina, 61001, reloj(c.a));
        ASSERT_EQ(a->linea(), "SLOT Usuario_0001.TXT");
        ASSERT_EQ(a->orden("LOCK DECLARANTE 11111111H"), "OK");
        for (int vez = 0; vez < 3; ++vez) {
            auto b = puesto(m.montajes[1], oficina, 61002, reloj(c.b));
            const QStringList lineas = b->lineasHasta({"SLOT ", "FAILED "});
            EXPECT_EQ(lineas.value(lineas.size() - 1), "FAILED NO-SLOT") << lineas.join(" | ").toStdString();
            EXPECT_TRUE(std::any_of(lineas.cbegin(), lineas.cend(), esCajaSinCerrojos)) << lineas.join(" | ").toStdString();
            ::usleep(500 * 1000);  // a while, as a co-worker would try again
        }
        EXPECT_EQ(a->orden("LOCK DECLARANTE 22222222J"), "OK");

        a->matar();
        auto b = puesto(m.montajes[1], oficina, 61002, reloj(c.b));
        const QStringList lineas = b->lineasHasta({"SLOT ", "FAILED "});
        ASSERT_TRUE(lineas.value(lineas.size() - 1).startsWith("SLOT ")) << lineas.join(" | ").toStdString();
        EXPECT_FALSE(std::any_of(lineas.cbegin(), lineas.cend(), esCajaSinCerrojos)) << lineas.join(" | ").toStdString();
        EXPECT_TRUE(std::any_of(lineas.cbegin(), lineas.cend(), [](const QString& l) {
            return l.startsWith("BOX El puesto Usuario_0001.TXT") &&
                   l.contains("dejó de dar señales hace ") && l.contains("si se cerró de forma anormal, quedará libre a las ");
        })) << lineas.join(" | ").toStdString();
        EXPECT_EQ(b->orden("LOCK DECLARANTE 11111111H"), "OK");
        EXPECT_EQ(b->orden("EXCL"), "OK");
        b->terminar();
    }
}

// A workstation holding a declarant while another process holds the lock
// database (an exclusive transaction, as a co-worker's sqlite3 shell would)
// for ten lapses: its life is not written there, so once the database is
// let go another workstation is still refused exclusive use and its
// declarant. The holder on its own machine, or of another account here.
TEST_F(Senales, ALockDatabaseHeldForTenLapsesTakesNothingFromALiveHolder) {
    testsupport::ScopedEnv periodo("GQ130_VIGENCIA_PUESTO_MS", QString::number(kPeriodo));
    const QString oficina = carpeta.path("oficina");
    ASSERT_EQ(::chmod(enc(carpeta.path("")).constData(), 0755), 0);
    for (const bool otraMaquina : {true, false}) {
        SCOPED_TRACE(otraMaquina ? "on its own machine" : "of another account here");
        ASSERT_NO_FATAL_FAILURE(oficinaDelGrupo(oficina));
        const QString bd = oficina + "/GQ130N14.MDB";
        const QStringList antes = otraMaquina ? maquina() : QStringList{};
        Puesto a(programa(), oficina + "/_Usuarios", bd, antes + como(61001));
        ASSERT_EQ(a.linea(), "SLOT Usuario_0001.TXT");
        ASSERT_EQ(a.orden("LOCK DECLARANTE 11111111H"), "OK");
        Puesto b(programa(), oficina + "/_Usuarios", bd, como(61002));
        ASSERT_EQ(b.linea(), "SLOT Usuario_0002.TXT");

        sqlite3* retenida = nullptr;
        ASSERT_EQ(sqlite3_open(enc(bd).constData(), &retenida), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(retenida, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        ::usleep(useconds_t(10 * kLapso * 1000));
        sqlite3_exec(retenida, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(retenida);

        EXPECT_EQ(b.orden("EXCL"), "NO");
        EXPECT_EQ(b.orden("LOCK DECLARANTE 11111111H"), "NO Usuario_0001.TXT");
        EXPECT_EQ(a.orden("LOCK DECLARANTE 22222222J"), "OK");
        EXPECT_EQ(filas(bd, "SELECT VALOR, USUARIO FROM BLOQUEOS WHERE OBJETO='DECLARANTE' ORDER BY VALOR"),
                  (QStringList{"11111111H|Usuario_0001.TXT", "22222222J|Usuario_0001.TXT"}));
        a.terminar();
        b.terminar();
    }
}

// A workstation of another account stopped (SIGSTOP) for ten lapses: its
// process is seen on this machine, so nothing of it is granted away.
// Resumed, it goes on with no word. Stopped again, and meanwhile (as a
// looker that took it for gone would) its sign removed and its declarant's
// row given to another place: resumed, it says what it lost before it
// writes, and lets it go.
TEST_F(Senales, AStoppedHolderIsNeverGivenAwayAndResumedSaysWhatItLost) {
    testsupport::ScopedEnv periodo("GQ130_VIGENCIA_PUESTO_MS", QString::number(kPeriodo));
    const QString oficina = carpeta.path("oficina");
    ASSERT_EQ(::chmod(enc(carpeta.path("")).constData(), 0755), 0);
    ASSERT_NO_FATAL_FAILURE(oficinaDelGrupo(oficina));
    const QString bd = oficina + "/GQ130N14.MDB";
    Puesto a(programa(), oficina + "/_Usuarios", bd, como(61001));
    ASSERT_EQ(a.linea(), "SLOT Usuario_0001.TXT");
    ASSERT_EQ(a.orden("LOCK DECLARANTE 11111111H"), "OK");
    Puesto b(programa(), oficina + "/_Usuarios", bd, como(61002));
    ASSERT_EQ(b.linea(), "SLOT Usuario_0002.TXT");

    ASSERT_TRUE(a.senal(SIGSTOP));
    const qint64 hasta = senal::ahoraMs() + 10 * kLapso;
    while (senal::ahoraMs() < hasta) {
        EXPECT_EQ(b.orden("EXCL"), "NO");
        EXPECT_EQ(b.orden("LOCK DECLARANTE 11111111H"), "NO Usuario_0001.TXT");
        ::usleep(100 * 1000);
    }
    ASSERT_TRUE(a.senal(SIGCONT));
    EXPECT_EQ(a.orden("LOCK DECLARANTE 22222222J"), "OK");

    ASSERT_TRUE(a.senal(SIGSTOP));
    ::usleep(useconds_t(kLapso * 1000));
    for (const QString& n : QDir(oficina + "/_Usuarios").entryList({"Senal_*.TXT"}, QDir::Files)) {
        QFile f(oficina + "/_Usuarios/" + n);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (f.readAll().contains("Usuario_0001.TXT")) {
            ASSERT_TRUE(QFile::remove(f.fileName()));
        }
    }
    ASSERT_TRUE(filas(bd, "SELECT 1").size() == 1);
    {
        auto bdx = dao::DBEngine().OpenDatabase(bd);
        bdx->Execute("UPDATE BLOQUEOS SET USUARIO='Usuario_0002.TXT' WHERE OBJETO='DECLARANTE' AND VALOR='11111111H'");
        bdx->Close();
    }
    ASSERT_TRUE(a.senal(SIGCONT));
    a.enviar("LOCK DECLARANTE 33333333P");
    const QStringList lineas = a.lineasHasta({"OK", "NO ", "FAILED"});
    ASSERT_GE(lineas.size(), 2) << lineas.join(" | ").toStdString();
    EXPECT_TRUE(lineas.first().startsWith("BOX Este puesto ha estado ")) << lineas.join(" | ").toStdString();
    EXPECT_TRUE(lineas.first().contains("DECLARANTE 11111111H (Usuario_0002.TXT)")) << lineas.join(" | ").toStdString();
    EXPECT_EQ(lineas.last(), "OK");
    // Its sign is back: the other is refused what it still holds.
    EXPECT_EQ(b.orden("LOCK DECLARANTE 22222222J"), "NO Usuario_0001.TXT");
    a.terminar();
    b.terminar();
}

// One bindfs mount that forwards every process's POSIX locks as its own
// (multithreaded, lock forwarding): two processes there no longer keep each
// other's locks apart, and the folder is refused with that cause; the plain
// mount is not.
TEST_F(Senales, AMountWhoseLocksDoNotKeepProcessesApartIsRefused) {
    for (const bool reenvia : {true, false}) {
        SCOPED_TRACE(reenvia ? "lock forwarding" : "plain");
        DosMontajes m;
        if (const QString falta = m.montar(reenvia ? QStringLiteral("--multithreaded --enable-lock-forwarding") : QString());
            !falta.isEmpty())
            GTEST_SKIP() << falta.toStdString();
        const fs::FileSystemCheck visto = fs::checkFileSystem(fs::Folder::open(m.montajes[0], fs::Kind::AsFound));
        EXPECT_EQ(visto.error, 0);
        EXPECT_EQ(visto.locksApart, !reenvia);
        const QString rehusado = ClsConfInstalacion::strSistemaFicherosRehusado(m.montajes[0]);
        EXPECT_EQ(rehusado.contains(MensajesPrograma::texto(MensajesPrograma::Id::SistemaSinCerrojos)), reenvia)
            << rehusado.toStdString();
        EXPECT_EQ(QDir(m.fuente).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    }
}

}  // namespace

#include "main/shell/clsGestorRed.h"
#include "main/shell/CarpetaCerrada.h"
#include "common/ErrorFichero.h"
#include "common/MensajesPrograma.h"
#include "main/shell/tests/shelltestsupport.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/transactions.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <vector>
#include <iostream>
#include <sqlite3.h>

#include <pwd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using shelltest::filas;
using shelltest::Puesto;
using testsupport::TempFolder;

namespace {

class GestorRed : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(programa());
        QDir().mkpath(carpeta.path("trabajo"));  // the work folder; its users folder is made on demand
        shelltest::crearBDBloqueos(bdRed());
    }
    QString programa() const { return carpeta.path("programa"); }
    QString usuarios() const { return carpeta.path("trabajo/_Usuarios"); }
    QString bdRed() const { return carpeta.path("GQ130N14.MDB"); }

    std::unique_ptr<clsGestorRed> arrancar() {
        auto red = std::make_unique<clsGestorRed>(programa());
        QString u = QStringLiteral("  ") + usuarios() + QStringLiteral(" ");
        EXPECT_TRUE(red->booInicializar(u));
        EXPECT_EQ(u, usuarios());
        red->strBD_RED(bdRed());
        EXPECT_TRUE(red->booConectarAccesoCompartido());
        return red;
    }
    std::unique_ptr<Puesto> otroPuesto(QString* slot = nullptr) {
        auto p = std::make_unique<Puesto>(programa(), usuarios(), bdRed());
        const QString linea = p->linea();
        EXPECT_TRUE(linea.startsWith(QStringLiteral("SLOT "))) << linea.toStdString();
        if (slot) *slot = linea.mid(5);
        return p;
    }
    // Two workstations started on a fresh users folder and lock database, the
    // first holding the declarant `nif`.
    struct DosPuestos {
        std::unique_ptr<Puesto> a, b;
        QString slotA, slotB;
    };
    DosPuestos dosPuestos(const QString& nif) {
        QDir(usuarios()).removeRecursively();
        shelltest::crearBDBloqueos(bdRed());
        DosPuestos d;
        d.a = otroPuesto(&d.slotA);
        d.b = otroPuesto(&d.slotB);
        EXPECT_EQ(d.a->orden("LOCK DECLARANTE " + nif), "OK");
        return d;
    }
    // The two ways this machine cannot look at a holder: the one asking has
    // no /proc (as another machine would not see it), or the holder runs in
    // a process namespace of its own (a container beside this one, with the
    // machine's boot but process numbers of its own).
    struct Invisible {
        const char* nombre;
        QStringList comoTitular, comoOtro;  // how each is started
    };
    // The ways that can be tried here; each other one is said on the output
    // with why not (a namespace this machine will not make, a chroot or a
    // container; a program built with AddressSanitizer, which cannot run
    // without /proc), and `ninguna` says all of them when none can.
    static std::vector<Invisible> invisiblesAqui(const QString& unshare, std::string& ninguna) {
        std::vector<Invisible> aqui;
        QStringList fuera;
        for (const auto& [caso, falta] : invisibles(unshare)) {
            if (falta.isEmpty()) {
                aqui.push_back(caso);
                continue;
            }
            fuera << QStringLiteral("%1 (%2)").arg(caso.nombre, falta);
            std::cout << "[ SKIPPED  ] " << caso.nombre << ": " << falta.toStdString() << std::endl;
        }
        ninguna = fuera.join(QStringLiteral("; ")).toStdString();
        return aqui;
    }
    static std::vector<std::pair<Invisible, QString>> invisibles(const QString& unshare) {
        const QStringList sinProc{unshare, "-m", "--propagation", "private", "--", "sh", "-c",
                                  "mount -t tmpfs none /proc && exec \"$0\" \"$@\""};
        const QStringList otrosNumeros{unshare, "--pid", "--fork", "--kill-child", "--mount-proc", "--"};
        const auto falta = [](const QStringList& como) {
            QProcess p;
            p.start(como.first(), como.mid(1) + QStringList{QStringLiteral("true")});
            if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return QString();
            return QStringLiteral("%1 cannot be made here: %2")
                .arg(como.mid(0, 3).join(u' '), QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        };
        QString sinProcFalta = falta(sinProc);
        if (testsupport::conAddressSanitizer())
            sinProcFalta = QStringLiteral("a program built with AddressSanitizer cannot run without /proc");
        return {{{"the one asking has no /proc", {}, sinProc}, sinProcFalta},
                {{"the holder in a process namespace of its own", otrosNumeros, {}}, falta(otrosNumeros)}};
    }
    // On a fresh users folder and lock database, a holder started as `caso`
    // says, holding the declarant 11111111H, whose way back into the lock
    // database failed for a moment and whose slot's name was removed: the
    // other workstation has only its sign of life to go by.
    void titularInvisible(const Invisible& caso, std::unique_ptr<Puesto>& a, QString& slotA) {
        QDir(usuarios()).removeRecursively();
        shelltest::crearBDBloqueos(bdRed());
        a = std::make_unique<Puesto>(programa(), usuarios(), bdRed(), caso.comoTitular);
        const QString lineaA = a->linea();
        ASSERT_TRUE(lineaA.startsWith("SLOT ")) << lineaA.toStdString();
        slotA = lineaA.mid(5);
        ASSERT_EQ(a->orden("LOCK DECLARANTE 11111111H"), "OK");
        const QString aparte = carpeta.path("aparte.MDB");
        ASSERT_TRUE(QFile::rename(bdRed(), aparte));
        EXPECT_EQ(a->orden("SHARED"), "NO");
        ASSERT_TRUE(QFile::rename(aparte, bdRed()));
        ASSERT_TRUE(QFile::remove(usuarios() + "/" + slotA));
    }
    // The locks of objects; each running workstation's own row under its
    // slot's name ("PUESTO") aside.
    // The locks with the place that holds each (its holder's life, the
    // word after the place, left out).
    QStringList bloqueos() const {
        QStringList r = filas(bdRed(), QStringLiteral("SELECT OBJETO, VALOR, USUARIO FROM BLOQUEOS WHERE OBJETO <> "
                                                      "'PUESTO' ORDER BY OBJETO, VALOR"));
        for (QString& f : r) f = f.section(u' ', 0, 0);
        return r;
    }

    TempFolder carpeta;
};

// The entries of a users folder but the workstations' signs of life.
QStringList sinSenales(QStringList nombres) {
    nombres.removeIf([](const QString& n) { return n.startsWith(QLatin1String("Senal_")); });
    return nombres;
}

// The lock table's rows as they stand, but for the moment each running
// workstation's own row was written (its second word), which differs from one
// run to the next.
QStringList filasSinRenovar(const QString& bd) {
    QStringList r = filas(bd, "SELECT OBJETO, VALOR, USUARIO FROM BLOQUEOS ORDER BY OBJETO, VALOR");
    for (QString& f : r) {
        QStringList campos = f.split(u'|');
        QStringList palabras = campos.last().split(u' ');
        if (campos.first() == "PUESTO" && palabras.size() > 2) palabras.removeAt(1);
        campos.last() = palabras.join(u' ');
        f = campos.join(u'|');
    }
    return r;
}

TEST_F(GestorRed, TwoWorkstationsStartingTogetherHoldSlotsOneAndTwo) {
    QDir().mkpath(usuarios());
    Puesto a(programa(), usuarios(), bdRed());
    Puesto b(programa(), usuarios(), bdRed());
    QStringList puestos{a.linea(), b.linea()};
    puestos.sort();
    EXPECT_EQ(puestos, (QStringList{"SLOT Usuario_0001.TXT", "SLOT Usuario_0002.TXT"}));
    // A third, in this process, takes the next free number and holds it until released.
    {
        auto red = arrancar();
        EXPECT_EQ(red->strFicheroUsuario(), "Usuario_0003.TXT");
        EXPECT_TRUE(red->booActivo());
        EXPECT_TRUE(red->booConectado());
        EXPECT_TRUE(QFileInfo::exists(usuarios() + "/Usuario_0003.TXT"));
    }
    EXPECT_FALSE(QFileInfo::exists(usuarios() + "/Usuario_0003.TXT"));
}

TEST_F(GestorRed, LockOfALiveWorkstationIsRefusedAndNamesItsHolder) {
    QString slotOtro;
    auto otro = otroPuesto(&slotOtro);
    EXPECT_EQ(otro->orden("LOCK declarante 12345678Z"), "OK");
    auto red = arrancar();
    EXPECT_FALSE(red->booBloquear(" declarante ", "12345678z"));
    EXPECT_EQ(red->strUsuarioenLinea(), slotOtro);
    // The refusal names the workstation in the way, its account and since when.
    const QString quien = red->strQuienImpide();
    EXPECT_TRUE(quien.contains("El puesto " + slotOtro + " (cuenta ")) << quien.toStdString();
    EXPECT_TRUE(quien.contains("en marcha desde ")) << quien.toStdString();
    EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|12345678Z|" + slotOtro});
    // Taken once its holder lets go: nothing of the refusal is kept.
    EXPECT_EQ(otro->orden("UNLOCK declarante 12345678Z"), "OK");
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "12345678Z"));
    EXPECT_TRUE(red->strQuienImpide().isEmpty());
}

TEST_F(GestorRed, AKilledHoldersLockIsTakenOverAndItsNumberReused) {
    QString slotMuerto;
    auto muerto = otroPuesto(&slotMuerto);
    ASSERT_EQ(slotMuerto, "Usuario_0001.TXT");
    EXPECT_EQ(muerto->orden("LOCK DECLARANTE A"), "OK");
    EXPECT_EQ(muerto->orden("LOCK DECLARANTE B"), "OK");
    muerto->matar();
    EXPECT_TRUE(QFileInfo::exists(usuarios() + "/Usuario_0001.TXT"));  // left behind by the crash

    // The next start finds number 1 free, takes it and its connect drops the dead rows.
    auto red = arrancar();
    EXPECT_EQ(red->strFicheroUsuario(), "Usuario_0001.TXT");
    EXPECT_TRUE(bloqueos().isEmpty());
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "A"));
    EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|A|Usuario_0001.TXT"});
}

TEST_F(GestorRed, ALockOfAKilledWorkstationIsTakenOverByTheHolderCheck) {
    auto red = arrancar();  // holds number 1
    QString slotMuerto;
    auto muerto = otroPuesto(&slotMuerto);
    EXPECT_EQ(muerto->orden("LOCK DECLARANTE A"), "OK");
    EXPECT_EQ(muerto->orden("LOCK DECLARANTE B"), "OK");
    muerto->matar();

    EXPECT_TRUE(red->booBloquear("DECLARANTE", "A"));
    EXPECT_TRUE(red->strUsuarioenLinea().isEmpty());
    // Every row of the dead holder went, then its file.
    EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|A|Usuario_0001.TXT"});
    EXPECT_FALSE(QFileInfo::exists(usuarios() + "/" + slotMuerto));

    // A holder whose file is gone proves nothing (its file may have been
    // removed under it): its row stands until exclusive use, with nobody
    // else connected, clears it.
    auto bd = dao::DBEngine().OpenDatabase(bdRed());
    bd->Execute("INSERT INTO BLOQUEOS VALUES ('DECLARANTE', 'C', 'Usuario_0042.TXT')");
    bd->Close();
    EXPECT_FALSE(red->booBloquear("DECLARANTE", "C"));
    EXPECT_EQ(red->strUsuarioenLinea(), "Usuario_0042.TXT");
    EXPECT_FALSE(QFileInfo::exists(usuarios() + "/Usuario_0042.TXT"));
    ASSERT_TRUE(red->booConectarAccesoExclusivo());
    ASSERT_TRUE(red->booConectarAccesoCompartido());
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "C"));
}

// A dead holder's slot that someone linked into another folder proves
// nothing of its holder: its locks stand, and the refusal names the slot and
// says it has another name, until the link goes.
TEST_F(GestorRed, ADeadHoldersSlotLinkedElsewhereKeepsItsLocksAndIsSaidSo) {
    auto red = arrancar();
    QString slotMuerto;
    auto muerto = otroPuesto(&slotMuerto);
    EXPECT_EQ(muerto->orden("LOCK DECLARANTE A"), "OK");
    muerto->matar();
    const QString privada = usuarios() + "/../privada";
    ASSERT_TRUE(QDir().mkpath(privada));
    const QString enlace = privada + "/copia.txt";
    ASSERT_EQ(::link(QFile::encodeName(usuarios() + "/" + slotMuerto).constData(), QFile::encodeName(enlace).constData()), 0);

    EXPECT_FALSE(red->booBloquear("DECLARANTE", "A"));
    EXPECT_EQ(red->strUsuarioenLinea(), slotMuerto);
    EXPECT_EQ(red->falloConexion(), clsGestorRed::FalloConexion::NoAbre);
    {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK, "tiene otro nombre en otra carpeta: alguien lo ha enlazado");
        red->AvisarFallo();
        ASSERT_EQ(h.messages().size(), 1);
        EXPECT_TRUE(h.messages().at(0).text.contains(usuarios() + "/" + slotMuerto)) << h.messages().at(0).text.toStdString();
    }
    EXPECT_TRUE(bloqueos().contains("DECLARANTE|A|" + slotMuerto));

    ASSERT_TRUE(QFile::remove(enlace));
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "A"));
    EXPECT_EQ(red->falloConexion(), clsGestorRed::FalloConexion::Ninguno);
}

TEST_F(GestorRed, EightWorkstationsRacingForOneDeclarantOneWins) {
    std::vector<std::unique_ptr<Puesto>> puestos;
    for (int i = 0; i < 8; ++i) puestos.push_back(otroPuesto());
    for (auto& p : puestos) p->enviar("LOCK DECLARANTE 11111111H");
    int ganadores = 0;
    for (auto& p : puestos) {
        const QString respuesta = p->linea();
        if (respuesta == "OK") ++ganadores;
        else EXPECT_TRUE(respuesta.startsWith("NO Usuario_")) << respuesta.toStdString();
    }
    EXPECT_EQ(ganadores, 1);
    EXPECT_EQ(bloqueos().size(), 1);
}

TEST_F(GestorRed, ExclusiveUseIsRefusedWhileAnotherIsConnectedAndEmptiesTheTableWhenAlone) {
    auto red = arrancar();
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "MIO"));
    {
        auto otro = otroPuesto();
        EXPECT_EQ(otro->orden("LOCK DECLARANTE SUYO"), "OK");
        EXPECT_FALSE(red->booConectarAccesoExclusivo());
        EXPECT_EQ(red->falloConexion(), clsGestorRed::FalloConexion::EnUso);
        // Back to shared use, without its own rows; the other's stay.
        EXPECT_TRUE(red->booConectado());
        EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|SUYO|Usuario_0002.TXT"});
        // While it holds exclusive use, nobody else connects.
        EXPECT_EQ(otro->orden("EXCL"), "NO");
        otro->terminar();
    }
    auto bd = dao::DBEngine().OpenDatabase(bdRed());
    bd->Execute("INSERT INTO BLOQUEOS VALUES ('DECLARANTE', 'VIEJO', 'Usuario_0077.TXT')");
    bd->Close();
    EXPECT_TRUE(red->booConectarAccesoExclusivo());
    {
        QString u = usuarios();
        clsGestorRed segundo(programa());
        ASSERT_TRUE(segundo.booInicializar(u));
        segundo.strBD_RED(bdRed());
        EXPECT_FALSE(segundo.booConectarAccesoCompartido());
        EXPECT_EQ(segundo.falloConexion(), clsGestorRed::FalloConexion::EnUso);
        EXPECT_FALSE(segundo.booBloquear("DECLARANTE", "X"));
        EXPECT_TRUE(segundo.strUsuarioenLinea().isEmpty());
    }
    EXPECT_TRUE(red->booConectarAccesoCompartido());
    EXPECT_TRUE(bloqueos().isEmpty());  // the exclusive connect emptied it
}

TEST_F(GestorRed, LocksAreStoredTrimmedAndUpperCasedAndDroppedAsAsked) {
    auto red = arrancar();
    const QString yo = red->strFicheroUsuario();
    EXPECT_TRUE(red->booBloquear(" declarante ", " x1 "));
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "X1"));  // already mine: still one row
    EXPECT_TRUE(red->booBloquear("declarante", ""));
    EXPECT_TRUE(red->booBloquear("OTRO", "Y"));
    EXPECT_EQ(bloqueos(), (QStringList{"DECLARANTE|-|" + yo, "DECLARANTE|X1|" + yo, "OTRO|Y|" + yo}));

    red->Desbloquear("declarante", "");
    EXPECT_EQ(bloqueos(), QStringList{"OTRO|Y|" + yo});

    auto bd = dao::DBEngine().OpenDatabase(bdRed());
    bd->Execute("INSERT INTO BLOQUEOS VALUES ('OTRO', 'Z', 'Usuario_0099.TXT')");
    bd->Close();
    red->Desbloquear(" otro ", " z ");  // another workstation's lock on it stays
    red->Desbloquear("OTRO", "");
    red->Desbloquear("", "");
    EXPECT_EQ(bloqueos(), QStringList{"OTRO|Z|Usuario_0099.TXT"});
    EXPECT_TRUE(red->booBloquear("OTRO", "Y"));
    red->Desbloquear(" otro ", " y ");  // its own goes
    EXPECT_EQ(bloqueos(), QStringList{"OTRO|Z|Usuario_0099.TXT"});
    bd = dao::DBEngine().OpenDatabase(bdRed());
    bd->Execute("DELETE FROM BLOQUEOS");
    bd->Close();

    // An object and value with an apostrophe are values, not statement text.
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "O'BRIEN"));
    EXPECT_TRUE(red->booBloquear("OTRO", "Y"));
    EXPECT_EQ(bloqueos().size(), 2);
    red->Desbloquear("", "");
    EXPECT_TRUE(bloqueos().isEmpty());

    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Debe especificar el Objeto que desea bloquear.");
    EXPECT_TRUE(red->booBloquear("  ", "X"));
    EXPECT_EQ(h.messages().at(0).title, "Puesto de red");
    EXPECT_TRUE(bloqueos().isEmpty());
}

TEST_F(GestorRed, ValuesMarkedInUseSurviveDropsAndConnectsUntilUnmarked) {
    auto red = arrancar();
    const QString yo = red->strFicheroUsuario();
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "ABIERTO"));
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "SUELTO"));
    red->MarcarEnUso("declarante", "abierto");

    red->Desbloquear("DECLARANTE", "");
    EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|ABIERTO|" + yo});
    EXPECT_TRUE(red->booConectarAccesoExclusivo());
    EXPECT_TRUE(red->booConectarAccesoCompartido());
    red->Desbloquear("", "");
    EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|ABIERTO|" + yo});

    // Meanwhile a second workstation cannot take it.
    auto otro = otroPuesto();
    EXPECT_EQ(otro->orden("LOCK DECLARANTE ABIERTO"), "NO " + yo);

    red->DesmarcarEnUso("DECLARANTE", "ABIERTO");
    red->Desbloquear("DECLARANTE", "");
    EXPECT_TRUE(bloqueos().isEmpty());
    EXPECT_EQ(otro->orden("LOCK DECLARANTE ABIERTO"), "OK");
}

TEST_F(GestorRed, ReleaseDropsEveryRowAndTheSlotFile) {
    {
        auto red = arrancar();
        EXPECT_TRUE(red->booBloquear("DECLARANTE", "A"));
        red->MarcarEnUso("DECLARANTE", "A");
    }
    EXPECT_TRUE(bloqueos().isEmpty());
    EXPECT_TRUE(QDir(usuarios()).entryList(QDir::Files).isEmpty());
}

TEST_F(GestorRed, AMissingOrDamagedLockDatabaseFailsTheConnectAndIsToldApart) {
    struct Caso {
        const char* nombre;
        QByteArray contenido;  // empty: no file
        bool conTabla;
        clsGestorRed::FalloConexion fallo;
    } casos[] = {
        {"missing", {}, false, clsGestorRed::FalloConexion::NoExiste},
        {"random bytes", QByteArray(4096, '\x5a'), false, clsGestorRed::FalloConexion::Danada},
        {"without BLOQUEOS", {}, true, clsGestorRed::FalloConexion::Danada},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString ruta = carpeta.path(QStringLiteral("red_%1.MDB").arg(c.nombre).replace(' ', '_'));
        if (!c.contenido.isEmpty()) testsupport::writeFile(ruta, c.contenido);
        if (c.conTabla) shelltest::crearBD(ruta, "CREATE TABLE OTRA (A TEXT);");
        clsGestorRed red(programa());
        QString u = usuarios();
        ASSERT_TRUE(red.booInicializar(u));
        red.strBD_RED(ruta);
        EXPECT_FALSE(red.booConectarAccesoCompartido());
        EXPECT_EQ(red.falloConexion(), c.fallo);
        EXPECT_FALSE(red.booConectado());
        EXPECT_TRUE(red.booActivo());
        EXPECT_FALSE(red.booBloquear("DECLARANTE", "A"));
        EXPECT_TRUE(red.strUsuarioenLinea().isEmpty());
    }
}

TEST_F(GestorRed, ConnectWithoutSlotOrPathShowsItsBox) {
    clsGestorRed red(programa());
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "No se puede conectar si el usuario no está dado de alta.");
    EXPECT_FALSE(red.booConectarAccesoCompartido());
    EXPECT_EQ(red.falloConexion(), clsGestorRed::FalloConexion::SinUsuario);
    QString u = usuarios();
    ASSERT_TRUE(red.booInicializar(u));
    h.answerMessage(ui::Answer::OK, "Debe establecer la propiedad strBD_RED antes de utilizar la función booConectar");
    EXPECT_FALSE(red.booConectarAccesoCompartido());
    EXPECT_EQ(h.messages().at(1).icon, ui::Icon::None);
}

// The users folder is made as the work folder is shared, and each slot file
// as the users folder is, whatever the process's mask: in a network folder of
// one group every workstation's account can take a dead one's slot; in the
// user's own folder they stay the user's.
TEST_F(GestorRed, TheUsersFolderAndSlotsAreSharedAsTheWorkFolder) {
    const struct {
        int trabajo, carpeta, slot;
    } casos[] = {{02770, 02770, 0660}, {0700, 0700, 0600}};
    for (const auto& c : casos) {
        SCOPED_TRACE(QString::number(c.trabajo, 8).toStdString());
        QDir(usuarios()).removeRecursively();
        ::chmod(QFile::encodeName(carpeta.path("trabajo")).constData(), c.trabajo);
        const mode_t antes = ::umask(077);
        {
            auto red = arrancar();
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(usuarios()).constData(), &st), 0);
            EXPECT_EQ(int(st.st_mode & 07777), c.carpeta);
            ASSERT_EQ(::stat(QFile::encodeName(usuarios() + "/Usuario_0001.TXT").constData(), &st), 0);
            EXPECT_EQ(int(st.st_mode & 07777), c.slot);
        }
        ::umask(antes);
    }
}

TEST_F(GestorRed, AnUnwritableUsersFolderIsSaidAtOnce) {
    if (testsupport::ranAsUnprivileged()) return;  // root writes everywhere
    QDir().mkpath(usuarios());
    QFile::setPermissions(usuarios(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    clsGestorRed red(programa());
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, usuarios());
    QString u = usuarios();
    EXPECT_FALSE(red.booInicializar(u));
    EXPECT_FALSE(red.booActivo());
    EXPECT_EQ(h.messages().at(0).title, "Puesto de red");
    QFile::setPermissions(usuarios(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(GestorRed, AUsersFolderThatCannotBeMadeIsSaidAtOnce) {
    testsupport::writeFile(carpeta.path("fichero"), "x");
    clsGestorRed red(programa());
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "No se puede escribir en la carpeta de usuarios: " + carpeta.path("fichero/_Usuarios"));
    QString u = carpeta.path("fichero/_Usuarios");
    EXPECT_FALSE(red.booInicializar(u));
    EXPECT_EQ(h.messages().size(), 1u);
}

TEST_F(GestorRed, TheFirstSettingsFileSayingSiOrNoDecides) {
    // Name order: a.ini passes over "S", B.INI decides " no "; c.ini is never read.
    testsupport::writeFile(programa() + "/a.ini", "[Configuracion Red]\r\nHabilitado=S\r\n");
    testsupport::writeFile(programa() + "/B.INI",
                           "[Configuracion Red]\r\nHabilitado= no \r\nCarpeta Usuarios=/nowhere\r\n");
    testsupport::writeFile(programa() + "/c.ini", "[Configuracion Red]\r\nHabilitado=SI\r\n");
    testsupport::writeFile(programa() + "/notes.txt", "[Configuracion Red]\r\nHabilitado=SI\r\n");
    const QByteArray antes = testsupport::readFile(bdRed());

    clsGestorRed red(programa());
    EXPECT_FALSE(red.booGestionRed());
    EXPECT_EQ(red.strCarpetaUsuarios(), "/nowhere");
    EXPECT_TRUE(red.booActivo());
    EXPECT_TRUE(red.booConectado());
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    QString u = usuarios();
    EXPECT_TRUE(red.booInicializar(u));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages().at(0).text, "La Aplicación se ejecutará sin gestión de usuarios en Red.\r\n\r\n"
                                       "Comprobar configuración en: '" + programa() + "/B.INI'.");
    EXPECT_EQ(h.messages().at(0).icon, ui::Icon::Exclamation);
    EXPECT_EQ(h.messages().at(0).title, "Korvanko Foru Aldundia");
    red.strBD_RED(bdRed());
    EXPECT_TRUE(red.booConectarAccesoCompartido());
    EXPECT_TRUE(red.booConectarAccesoExclusivo());
    EXPECT_TRUE(red.booBloquear("DECLARANTE", "A"));
    red.Desbloquear("", "");
    EXPECT_FALSE(QFileInfo::exists(usuarios()));
    EXPECT_EQ(testsupport::readFile(bdRed()), antes);
}

TEST_F(GestorRed, WithoutADecidingFileNetworkUseIsOnWithTheDefaultUsersFolder) {
    testsupport::writeFile(programa() + "/GQ130_2014.ini", "[Configuracion Red]\r\nHabilitado=\r\n");
    clsGestorRed red(programa());
    EXPECT_TRUE(red.booGestionRed());
    EXPECT_EQ(red.strCarpetaUsuarios(), programa() + "/_Usuarios");
    EXPECT_TRUE(red.strFicheroConfigRed().isEmpty());
    EXPECT_FALSE(red.booActivo());
    EXPECT_FALSE(red.booConectado());
}


// A co-worker removes the slot file of a live workstation that holds a
// declarant, while it is not connected (it could not get back in after a
// connect): another's exclusive use is refused all the same (the holder
// still holds its file, under no name), nothing of the holder's goes, and it
// makes its slot again at its next lock. Removed again and its holder killed,
// the holder is gone: exclusive use is granted and empties the table.
TEST_F(GestorRed, ExclusiveUseIsRefusedWhileAWorkstationWhoseSlotWasRemovedLives) {
    QString slotA;
    auto a = otroPuesto(&slotA);
    ASSERT_EQ(a->orden("LOCK DECLARANTE 11111111H"), "OK");
    const QString rutaA = usuarios() + "/" + slotA;
    const auto desconectar = [&] {
        const QString aparte = carpeta.path("aparte.MDB");
        ASSERT_TRUE(QFile::rename(bdRed(), aparte));
        EXPECT_EQ(a->orden("SHARED"), "NO");
        ASSERT_TRUE(QFile::rename(aparte, bdRed()));
        ASSERT_TRUE(QFile::remove(rutaA));
    };
    ASSERT_NO_FATAL_FAILURE(desconectar());
    auto red = arrancar();
    EXPECT_FALSE(red->booConectarAccesoExclusivo());
    EXPECT_EQ(red->falloConexion(), clsGestorRed::FalloConexion::EnUso);
    EXPECT_TRUE(red->booConectado());
    EXPECT_FALSE(red->booBloquear("DECLARANTE", "11111111H"));
    EXPECT_EQ(red->strUsuarioenLinea(), slotA);
    EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|11111111H|" + slotA});
    EXPECT_EQ(a->orden("LOCK DECLARANTE OTRO"), "OK");
    EXPECT_TRUE(QFileInfo::exists(rutaA));
    EXPECT_EQ(bloqueos(), (QStringList{"DECLARANTE|11111111H|" + slotA, "DECLARANTE|OTRO|" + slotA}));

    ASSERT_NO_FATAL_FAILURE(desconectar());
    a->matar();
    EXPECT_TRUE(red->booConectarAccesoExclusivo());
    EXPECT_TRUE(red->booConectarAccesoCompartido());
    EXPECT_TRUE(bloqueos().isEmpty());
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "11111111H"));
}

// A workstation's slot file removed or swapped under it while it holds a
// declarant: the name proves nothing, so the other workstation is still
// refused, the holder's lock stands and its slot is made again, a new start is
// not given its name, and the new start's Cancel drops only its own lock.
TEST_F(GestorRed, ASlotRemovedUnderItsLiveHolderKeepsItsLocksAndItsName) {
    QTemporaryDir ajena;  // the holder's own folder, outside the shared one
    const QString victima = ajena.filePath("privado");
    enum class Cambio { Borrado, FicheroVacio, Enlace };
    const struct {
        const char* nombre;
        Cambio cambio;
    } casos[] = {{"slot file removed", Cambio::Borrado},
                 {"slot file replaced by an empty file", Cambio::FicheroVacio},
                 {"slot file replaced by a link", Cambio::Enlace}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir(usuarios()).removeRecursively();
        shelltest::crearBDBloqueos(bdRed());
        testsupport::writeFile(victima, "the holder's");
        QString slotA, slotB;
        auto a = otroPuesto(&slotA);
        auto b = otroPuesto(&slotB);
        ASSERT_EQ(a->orden("LOCK DECLARANTE 11111111H"), "OK");
        const QString rutaA = usuarios() + "/" + slotA;
        ASSERT_TRUE(QFile::remove(rutaA));
        if (c.cambio == Cambio::FicheroVacio) testsupport::writeFile(rutaA, "");
        if (c.cambio == Cambio::Enlace) {
            ASSERT_TRUE(QFile::link(victima, rutaA));
        }

        EXPECT_EQ(b->orden("LOCK DECLARANTE 11111111H"), "NO " + slotA);
        {
            auto nuevo = arrancar();
            EXPECT_NE(nuevo->strFicheroUsuario(), slotA);
            EXPECT_NE(nuevo->strFicheroUsuario(), slotB);
            EXPECT_FALSE(nuevo->booBloquear("DECLARANTE", "11111111H"));
            EXPECT_EQ(nuevo->strUsuarioenLinea(), slotA);
            nuevo->Desbloquear("DECLARANTE", "11111111H");  // its Cancel
            nuevo->Desbloquear("DECLARANTE", "");
        }
        EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|11111111H|" + slotA});
        // The holder goes on: its lock is its own, its slot made again under its name.
        EXPECT_EQ(a->orden("LOCK DECLARANTE 11111111H"), "OK");
        EXPECT_EQ(a->orden("SLOT"), "SLOT " + slotA);
        EXPECT_FALSE(QFileInfo(rutaA).isSymLink());
        EXPECT_EQ(testsupport::readFile(victima), "the holder's");
        EXPECT_EQ(b->orden("LOCK DECLARANTE 11111111H"), "NO " + slotA);
        EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|11111111H|" + slotA});
        // Its save done, it lets go, and the other may take it.
        EXPECT_EQ(a->orden("UNLOCK DECLARANTE"), "OK");
        EXPECT_EQ(b->orden("LOCK DECLARANTE 11111111H"), "OK");
        a->terminar();
        b->terminar();
    }
}

// A holder whose slot file was removed keeps its name: its own row stands
// under it, so a new start takes another, and the holder makes its slot again.
// When a live workstation holds a file at its name meanwhile, the holder moves
// to a slot of its own before it locks, rows and all, and the two never share a name.
TEST_F(GestorRed, AHolderWhoseSlotWasRemovedKeepsItsNameOrMovesToANewSlot) {
    QString slotA;
    auto a = otroPuesto(&slotA);
    ASSERT_TRUE(QFile::remove(usuarios() + "/" + slotA));
    auto nuevo = arrancar();
    EXPECT_NE(nuevo->strFicheroUsuario(), slotA);
    EXPECT_EQ(a->orden("LOCK DECLARANTE A"), "OK");
    EXPECT_EQ(a->orden("SLOT"), "SLOT " + slotA);
    EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|A|" + slotA});
    EXPECT_FALSE(nuevo->booBloquear("DECLARANTE", "A"));
    EXPECT_EQ(nuevo->strUsuarioenLinea(), slotA);

    // A file at the holder's name that a live open holds.
    ASSERT_TRUE(QFile::remove(usuarios() + "/" + slotA));
    const fs::Folder carpetaUsuarios = fs::Folder::open(usuarios(), fs::Kind::Shared);
    const int ajeno = carpetaUsuarios.createNew(fs::oneName(slotA), fs::Birth::privateFile());
    ASSERT_GE(ajeno, 0);
    ASSERT_EQ(fs::takeLock(ajeno, fs::LockKind::Exclusive), 0);
    EXPECT_EQ(a->orden("LOCK DECLARANTE C"), "OK");
    const QString movido = a->orden("SLOT").mid(5);
    EXPECT_NE(movido, slotA);
    EXPECT_NE(movido, nuevo->strFicheroUsuario());
    EXPECT_EQ(bloqueos(), (QStringList{"DECLARANTE|A|" + movido, "DECLARANTE|C|" + movido}));
    EXPECT_FALSE(nuevo->booBloquear("DECLARANTE", "A"));
    EXPECT_EQ(nuevo->strUsuarioenLinea(), movido);
    EXPECT_TRUE(nuevo->booBloquear("DECLARANTE", "B"));
    EXPECT_EQ(bloqueos(), (QStringList{"DECLARANTE|A|" + movido, "DECLARANTE|B|" + nuevo->strFicheroUsuario(),
                                       "DECLARANTE|C|" + movido}));
    ::close(ajeno);
}

// The lock database removed, emptied or replaced under two running
// workstations, one of them holding a declarant: each says what happened, as a
// new start finds it, and nobody is told "in use" for a free declarant. A lock
// database replaced by another one carries the locks over.
TEST_F(GestorRed, ALockDatabaseRemovedEmptiedOrReplacedUnderRunningWorkstationsIsSaidSo) {
    enum class Cambio { Borrada, Vaciada, Ajena, OtraDeBloqueos };
    const struct {
        const char* nombre;
        Cambio cambio;
        const char* respuesta;  // to a lock of a free declarant; empty: "OK"
        clsGestorRed::FalloConexion arranque;
    } casos[] = {
        {"removed", Cambio::Borrada, "FAILED MISSING", clsGestorRed::FalloConexion::NoExiste},
        {"emptied", Cambio::Vaciada, "FAILED DAMAGED", clsGestorRed::FalloConexion::Danada},
        {"replaced by a file not a database", Cambio::Ajena, "FAILED DAMAGED", clsGestorRed::FalloConexion::Danada},
        {"replaced by another lock database", Cambio::OtraDeBloqueos, "", clsGestorRed::FalloConexion::Ninguno},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto [a, b, slotA, slotB] = dosPuestos("X");
        if (HasFailure()) return;
        const QString aparte = carpeta.path("aparte.MDB");
        switch (c.cambio) {
        case Cambio::Borrada: ASSERT_TRUE(QFile::remove(bdRed())); break;
        case Cambio::Vaciada: ASSERT_EQ(::truncate(QFile::encodeName(bdRed()).constData(), 0), 0); break;
        case Cambio::Ajena:
            testsupport::writeFile(aparte, QByteArray(8192, '\x5a'));
            ASSERT_EQ(::rename(QFile::encodeName(aparte).constData(), QFile::encodeName(bdRed()).constData()), 0);
            break;
        case Cambio::OtraDeBloqueos:
            shelltest::crearBDBloqueos(aparte);
            ASSERT_EQ(::rename(QFile::encodeName(aparte).constData(), QFile::encodeName(bdRed()).constData()), 0);
            break;
        }
        const QString libre = *c.respuesta ? QString::fromLatin1(c.respuesta) : QStringLiteral("OK");
        EXPECT_EQ(b->orden("LOCK DECLARANTE LIBRE"), libre);
        EXPECT_EQ(a->orden("LOCK DECLARANTE OTRO"), libre);
        EXPECT_EQ(b->orden("LOCK DECLARANTE X"), *c.respuesta ? libre : "NO " + slotA);
        // A start now meets the same.
        clsGestorRed nuevo(programa());
        QString u = usuarios();
        ASSERT_TRUE(nuevo.booInicializar(u));
        nuevo.strBD_RED(bdRed());
        EXPECT_EQ(nuevo.booConectarAccesoCompartido(), c.arranque == clsGestorRed::FalloConexion::Ninguno);
        EXPECT_EQ(nuevo.falloConexion(), c.arranque);
        if (c.cambio == Cambio::OtraDeBloqueos) {
            EXPECT_FALSE(nuevo.booBloquear("DECLARANTE", "X"));
            EXPECT_EQ(nuevo.strUsuarioenLinea(), slotA);
            EXPECT_EQ(bloqueos(), (QStringList{"DECLARANTE|LIBRE|" + slotB, "DECLARANTE|OTRO|" + slotA,
                                               "DECLARANTE|X|" + slotA}));
        }
        a->terminar();
        b->terminar();
    }
}

// A start refused for want of a slot name (a row stands under every one), or
// whose next slot cannot be made (the users folder no longer written), ends
// deleting only what it made: the running workstation keeps its declarant
// and its own row, and a second one is still refused it.
TEST_F(GestorRed, AStartRefusedOrWhoseSlotCannotBeMadeLeavesEveryOtherWorkstationsRows) {
    // Unprivileged: a folder without the write bit is one that cannot be written.
    if (testsupport::ranAsUnprivileged({QStringLiteral(GQ_SHELL_HELPER)})) return;
    enum class Causa { TodosLosNombres, CarpetaSoloLectura };
    const struct {
        const char* nombre;
        Causa causa;
        const char* caja;
    } casos[] = {
        {"a row under every slot name", Causa::TodosLosNombres, "No queda ningún puesto libre"},
        {"a users folder that can no longer be written", Causa::CarpetaSoloLectura,
         "No se puede escribir en la carpeta de usuarios"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto [a, b, slotA, slotB] = dosPuestos("11111111H");
        if (HasFailure()) return;
        // Rows a co-worker put under the names a new start would take: every
        // name, or the next one only.
        {
            auto bd = dao::DBEngine().OpenDatabase(bdRed());
            bd->BeginTrans();
            for (int n = 1; n <= (c.causa == Causa::TodosLosNombres ? 9999 : 3); ++n) {
                const QString nombre = QStringLiteral("Usuario_%1.TXT").arg(n, 4, 10, QLatin1Char('0'));
                if (nombre != slotA && nombre != slotB)
                    bd->Execute("INSERT INTO BLOQUEOS VALUES ('PUESTO', ?, 'ajeno')", {nombre});
            }
            bd->CommitTrans();
            bd->Close();
        }
        const QStringList antes = filasSinRenovar(bdRed());
        {
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            h.answerMessage(ui::Answer::OK, QString::fromUtf8(c.caja));
            clsGestorRed tercero(programa());
            QString u = usuarios();
            ASSERT_TRUE(tercero.booInicializar(u));
            EXPECT_EQ(tercero.strFicheroUsuario(), "Usuario_0003.TXT");
            if (c.causa == Causa::CarpetaSoloLectura) {
                ASSERT_EQ(::chmod(QFile::encodeName(usuarios()).constData(), 0555), 0);
            }
            tercero.strBD_RED(bdRed());
            EXPECT_FALSE(tercero.booConectarAccesoCompartido());
            EXPECT_EQ(tercero.falloConexion(), clsGestorRed::FalloConexion::SinUsuario);
            EXPECT_FALSE(tercero.booBloquear("DECLARANTE", "11111111H"));
            tercero.Desbloquear("", "");
            EXPECT_EQ(h.messages().size(), 1u);
        }
        ::chmod(QFile::encodeName(usuarios()).constData(), 0755);
        EXPECT_EQ(filasSinRenovar(bdRed()), antes);
        EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|11111111H|" + slotA});
        EXPECT_EQ(b->orden("LOCK DECLARANTE 11111111H"), "NO " + slotA);
        EXPECT_EQ(a->orden("LOCK DECLARANTE 11111111H"), "OK");
        a->terminar();
        b->terminar();
    }
}

// The shared folder renamed away under a running workstation and a link put
// at its name to another account's folder holding a lock database of its
// own: the workstation goes on in the folder it opened, its lock taken there
// and refused to the other workstation, and nothing in that account's folder
// is made, written or removed.
TEST_F(GestorRed, ASharedFolderSwappedForALinkUnderARunningWorkstationLeadsItNowhereElse) {
    const QString fuera = carpeta.path("fuera");
    const QString dentro = fuera + "/dentro";
    const QString victima = carpeta.path("victima");
    QDir().mkpath(dentro);
    QDir().mkpath(victima);
    for (const QString& d : {fuera, dentro}) ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 02770), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(victima).constData(), 0700), 0);
    const QString bd = dentro + "/GQ130N14.MDB";
    shelltest::crearBDBloqueos(bd);
    shelltest::crearBDBloqueos(victima + "/GQ130N14.MDB");
    testsupport::writeFile(victima + "/notas.txt", "the victim's own");
    if (::geteuid() == 0) {
        const QStringList suyos{victima, victima + "/GQ130N14.MDB", victima + "/notas.txt"};
        for (const QString& f : suyos) ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 61005, 61005), 0);
    }

    clsGestorRed red(programa());
    QString u = dentro + "/_Usuarios";
    ASSERT_TRUE(red.booInicializar(u));
    red.strBD_RED(bd);
    ASSERT_TRUE(red.booConectarAccesoCompartido());
    Puesto otro(programa(), dentro + "/_Usuarios", bd);
    ASSERT_TRUE(otro.linea().startsWith("SLOT "));

    const auto estado = [&] {
        QStringList e = testsupport::folderListing(victima);
        for (const QString& f : QDir(victima).entryList(QDir::Files | QDir::Hidden))
            e << f + ": " + QString::fromLatin1(testsupport::readFile(victima + "/" + f).toHex());
        struct stat st {};
        ::stat(QFile::encodeName(victima).constData(), &st);
        e << QStringLiteral("mtime %1.%2").arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
        return e;
    };
    const QStringList antes = estado();
    ASSERT_EQ(::rename(QFile::encodeName(dentro).constData(), QFile::encodeName(fuera + "/apartada").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(victima).constData(), QFile::encodeName(dentro).constData()), 0);
    // The co-worker's link: root's own would be followed as the administrator's.
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(QFile::encodeName(dentro).constData(), 61005, 61005), 0);
    }

    // Either the lock is taken in the held folder, or the step ends with a
    // refusal that names the lock database by the path the user knows.
    const auto bloquear = [&](const QString& valor) {
        if (red.booBloquear("DECLARANTE", valor)) return true;
        EXPECT_NE(red.falloConexion(), clsGestorRed::FalloConexion::Ninguno);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK, bd);
        red.AvisarFallo();
        EXPECT_EQ(h.messages().size(), 1u);
        return false;
    };
    const QString apartada = fuera + "/apartada/GQ130N14.MDB";
    if (bloquear("11111111H")) {
        EXPECT_EQ(otro.orden("LOCK DECLARANTE 11111111H"), "NO " + red.strFicheroUsuario());
        EXPECT_TRUE(bloquear("22222222J"));
        red.Desbloquear("DECLARANTE", "22222222J");
        EXPECT_EQ(filas(apartada, "SELECT VALOR, " PUESTO_DE_FILA " FROM BLOQUEOS WHERE OBJETO='DECLARANTE'"),
                  QStringList{"11111111H|" + red.strFicheroUsuario()});
    } else {
        EXPECT_TRUE(otro.orden("LOCK DECLARANTE 11111111H").startsWith("FAILED "));
        EXPECT_TRUE(filas(apartada, "SELECT VALOR FROM BLOQUEOS WHERE OBJETO='DECLARANTE'").isEmpty());
    }
    otro.terminar();
    // A workstation started now by the path: a link where the shared folder
    // was, in a folder others may write, is refused and named as that level,
    // with whose link it is; nothing is made through it.
    {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        const bool ajeno = ::geteuid() == 0;
        h.answerMessage(ui::Answer::OK, ajeno ? "es un enlace de la cuenta" : "no es un fichero del programa");
        clsGestorRed nuevo(programa());
        QString otraVez = dentro + "/_Usuarios";
        EXPECT_FALSE(nuevo.booInicializar(otraVez));
        ASSERT_EQ(h.messages().size(), 1u);
        const QString dicho = h.messages().at(0).text;
        EXPECT_TRUE(dicho.contains(otraVez)) << dicho.toStdString();
        if (ajeno) { EXPECT_TRUE(dicho.contains(dentro + " es un enlace")) << dicho.toStdString(); }
    }
    EXPECT_EQ(estado(), antes);
    EXPECT_TRUE(filas(victima + "/GQ130N14.MDB", "SELECT * FROM BLOQUEOS").isEmpty());
}

// Links or foreign files at the lock database's lock file: the connect is
// refused with the message naming that file as not the program's, and nothing
// is made at a link's target.
TEST_F(GestorRed, AForeignLockFileOfTheLockDatabaseIsNamedAndNotFollowed) {
    QTemporaryDir ajena;
    const QString destino = ajena.filePath(".bash_profile");
    const QString lock = dao::DBEngine::lockFilePath(bdRed());
    ASSERT_TRUE(QFile::link(destino, lock));
    clsGestorRed red(programa());
    QString u = usuarios();
    ASSERT_TRUE(red.booInicializar(u));
    red.strBD_RED(bdRed());
    EXPECT_FALSE(red.booConectarAccesoCompartido());
    EXPECT_EQ(red.falloConexion(), clsGestorRed::FalloConexion::Ajeno);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, dao::notProgramFileError(lock).description());
    red.AvisarFallo();
    EXPECT_EQ(h.messages().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(destino));
    EXPECT_TRUE(QFileInfo(lock).isSymLink());
}


// Two accounts of one group on a folder prepared as the README says, and on
// a sticky one: a workstation of the other account is still taken for alive
// after its slot file is removed, makes it again as its own, and once killed
// is proved gone by the first, whose lock then stands; every slot stays the
// group's. In the sticky folder the dead one's slot stays (only its owner may
// remove it) and changes nothing.
TEST_F(GestorRed, TwoAccountsOfOneGroupProveEachOtherAliveOrGoneByTheirSlots) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account is needed: the test runs two through setpriv as root";
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) GTEST_SKIP() << "setpriv is needed to run two accounts";
    constexpr gid_t kGrupo = 61000;
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta.path("")).constData(), 0755), 0);
    auto como = [&](int uid) {
        return QStringList{setpriv, QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(kGrupo),
                           QStringLiteral("--groups=%1").arg(kGrupo), QStringLiteral("--")};
    };
    for (const mode_t modoCarpeta : {mode_t(02770), mode_t(03770)}) {
        SCOPED_TRACE(QString::number(modoCarpeta, 8).toStdString());
        const QString compartida = carpeta.path("compartida");
        QDir(compartida).removeRecursively();
        QDir().mkpath(compartida);
        ASSERT_EQ(::chown(QFile::encodeName(compartida).constData(), 0, kGrupo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(compartida).constData(), modoCarpeta), 0);
        const QString bd = compartida + "/GQ130N14.MDB";
        shelltest::crearBDBloqueos(bd);
        ASSERT_EQ(::chown(QFile::encodeName(bd).constData(), 0, kGrupo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(bd).constData(), 0660), 0);
        const QString usuariosRed = compartida + "/_Usuarios";
        std::unique_ptr<Puesto> puestos[2];
        QString nombres[2];
        for (int i = 0; i < 2; ++i) {
            puestos[i] = std::make_unique<Puesto>(programa(), usuariosRed, bd, como(61001 + i));
            const QString linea = puestos[i]->linea();
            ASSERT_TRUE(linea.startsWith("SLOT ")) << linea.toStdString();
            nombres[i] = linea.mid(5);
        }
        enum class Paso { Orden, BorrarSlotDeAna, MatarAna };
        const struct {
            Paso paso;
            int quien;  // 0 Ana, 1 Ben
            const char* orden;
            QString esperado;
        } pasos[] = {
            {Paso::Orden, 0, "LOCK DECLARANTE 11111111H", "OK"},
            {Paso::Orden, 1, "LOCK DECLARANTE 11111111H", "NO " + nombres[0]},
            {Paso::BorrarSlotDeAna, 1, "", ""},
            {Paso::Orden, 1, "LOCK DECLARANTE 11111111H", "NO " + nombres[0]},
            {Paso::Orden, 0, "LOCK DECLARANTE 11111111H", "OK"},
            {Paso::Orden, 0, "SLOT", "SLOT " + nombres[0]},
            {Paso::MatarAna, 0, "", ""},
            {Paso::Orden, 1, "LOCK DECLARANTE 11111111H", "OK"},
        };
        for (const auto& p : pasos) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(p.quien).arg(QString::fromLatin1(p.orden)).toStdString());
            switch (p.paso) {
            case Paso::Orden: EXPECT_EQ(puestos[p.quien]->orden(QString::fromLatin1(p.orden)), p.esperado); break;
            case Paso::BorrarSlotDeAna: ASSERT_TRUE(QFile::remove(usuariosRed + "/" + nombres[0])); break;
            case Paso::MatarAna: puestos[0]->matar(); break;
            }
            for (const QString& f : QDir(usuariosRed).entryList(QDir::Files)) {
                struct stat st {};
                ASSERT_EQ(::stat(QFile::encodeName(usuariosRed + "/" + f).constData(), &st), 0);
                EXPECT_EQ(int(st.st_mode & 07777), 0660) << f.toStdString();
                EXPECT_EQ(st.st_gid, kGrupo) << f.toStdString();
            }
        }
        EXPECT_EQ(shelltest::filas(bd, "SELECT OBJETO, VALOR FROM BLOQUEOS ORDER BY OBJETO"),
                  (QStringList{"DECLARANTE|11111111H", "PUESTO|" + nombres[1]}));
        EXPECT_EQ(shelltest::filas(bd, "SELECT " PUESTO_DE_FILA " FROM BLOQUEOS WHERE OBJETO='DECLARANTE'"), QStringList{nombres[1]});
        const QStringList quedan = (modoCarpeta & S_ISVTX) ? QStringList{nombres[0], nombres[1]} : QStringList{nombres[1]};
        EXPECT_EQ(sinSenales(QDir(usuariosRed).entryList(QDir::Files)), quedan);
        // A third start of Ana's account in the sticky folder takes her dead slot over.
        if (modoCarpeta & S_ISVTX) {
            Puesto ana(programa(), usuariosRed, bd, como(61001));
            EXPECT_EQ(ana.linea(), "SLOT " + nombres[0]);
            EXPECT_EQ(ana.orden("LOCK DECLARANTE 11111111H"), "NO " + nombres[1]);
            ana.terminar();
        }
        puestos[1]->terminar();
    }
}

// A shared folder of two accounts of one group (as root, through setpriv),
// with the lock database in it.
struct DosCuentas {
    static constexpr gid_t kGrupo = 61000;
    QString setpriv;
    QString compartida, bd, usuarios;
    QStringList como(int uid) const {
        return {setpriv, QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(kGrupo),
                QStringLiteral("--groups=%1").arg(kGrupo), QStringLiteral("--")};
    }
    void preparar(const QString& raiz, mode_t modo) {
        setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        ASSERT_EQ(::chmod(QFile::encodeName(raiz).constData(), 0755), 0);
        compartida = raiz + "/compartida";
        QDir(compartida).removeRecursively();
        QDir().mkpath(compartida);
        ASSERT_EQ(::chown(QFile::encodeName(compartida).constData(), 0, kGrupo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(compartida).constData(), modo), 0);
        bd = compartida + "/GQ130N14.MDB";
        shelltest::crearBDBloqueos(bd);
        ASSERT_EQ(::chown(QFile::encodeName(bd).constData(), 0, kGrupo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(bd).constData(), 0660), 0);
        usuarios = compartida + "/_Usuarios";
    }
};

// Runs `cuerpo` on a 2770 and on a 3770 shared folder of two accounts below
// `raiz`; skipped where no second account can be had.
void enDosCuentas(const QString& raiz, const std::function<void(const DosCuentas&, mode_t)>& cuerpo) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account is needed: the test runs two through setpriv as root";
    DosCuentas d;
    for (const mode_t modo : {mode_t(02770), mode_t(03770)}) {
        SCOPED_TRACE(QString::number(modo, 8).toStdString());
        ASSERT_NO_FATAL_FAILURE(d.preparar(raiz, modo));
        if (d.setpriv.isEmpty()) GTEST_SKIP() << "setpriv is needed to run two accounts";
        cuerpo(d, modo);
    }
}

// Two workstations of two accounts starting together on a shared folder that
// has no users folder yet: whichever makes it, the other meets it as it stays
// (it is born under a private name and given the folder's sharing before it
// has its own), so neither is refused. GQ130_PARES sets the pairs of each
// kind of folder for a longer trial (1,000 held).
TEST_F(GestorRed, TwoAccountsStartingOnAFolderWithoutUsersFolderAreNeverRefused) {
    const int pares = qEnvironmentVariableIsSet("GQ130_PARES") ? qEnvironmentVariableIntValue("GQ130_PARES") : 25;
    enDosCuentas(carpeta.path(""), [&](const DosCuentas& primera, mode_t modo) {
        DosCuentas d = primera;
        int rechazos = 0;
        QString primero;
        for (int i = 0; i < pares && rechazos < 5; ++i) {
            ASSERT_NO_FATAL_FAILURE(d.preparar(carpeta.path(""), modo));
            Puesto a(programa(), d.usuarios, d.bd, d.como(61001));
            Puesto b(programa(), d.usuarios, d.bd, d.como(61002));
            for (Puesto* p : {&a, &b}) {
                const QString linea = p->linea();
                if (!linea.startsWith("SLOT ")) {
                    ++rechazos;
                    if (primero.isEmpty()) primero = QStringLiteral("%1: %2").arg(i).arg(linea);
                }
            }
            a.terminar();
            b.terminar();
        }
        EXPECT_EQ(rechazos, 0) << primero.toStdString();
    });
}

// Two workstations of two accounts starting at the same moment, again and
// again: neither is ever refused (a lock file, a slot or the users folder
// another account is just making is never met narrower than it stays).
TEST_F(GestorRed, TwoAccountsStartingAtTheSameMomentAreNeverRefused) {
    enDosCuentas(carpeta.path(""), [&](const DosCuentas& d, mode_t modo) {
        Puesto a(programa(), d.usuarios, d.bd, d.como(61001));
        Puesto b(programa(), d.usuarios, d.bd, d.como(61002));
        ASSERT_TRUE(a.linea().startsWith("SLOT "));
        ASSERT_TRUE(b.linea().startsWith("SLOT "));
        int rechazos = 0;
        QString primero;
        for (int i = 0; i < (modo & S_ISVTX ? 100 : 500) && rechazos < 5; ++i) {
            a.enviar("RESTART");
            b.enviar("RESTART");
            for (Puesto* p : {&a, &b}) {
                const QString linea = p->linea();
                if (!linea.startsWith("SLOT ")) {
                    ++rechazos;
                    if (primero.isEmpty()) primero = QStringLiteral("%1: %2").arg(i).arg(linea);
                }
            }
        }
        EXPECT_EQ(rechazos, 0) << primero.toStdString();
        a.terminar();
        b.terminar();
    });
}

// The network trial, run by hand on the mount that behaves as a network file
// system (GQ130_TEST_FUSE=1 --gtest_also_run_disabled_tests), in a 2770 and a
// 3770 folder: two accounts starting together (GQ130_PARES times, 300 unless
// set), three at once (GQ130_TRIOS, 30), a second workstation started at
// delays from 0 to 2 s after the first, and opens and writes (GQ130_ESCRITURAS,
// 1,000 of each) by one account while a workstation of another holds the
// lock database and writes too. No start, open or write is ever refused; the
// figures are printed.
TEST_F(GestorRed, DISABLED_SeveralAccountsAtOnceAreNeverRefused) {
    const auto veces = [](const char* variable, int porDefecto) {
        return qEnvironmentVariableIsSet(variable) ? qEnvironmentVariableIntValue(variable) : porDefecto;
    };
    const int pares = veces("GQ130_PARES", 300), trios = veces("GQ130_TRIOS", 30);
    const int escrituras = veces("GQ130_ESCRITURAS", 1000);
    enDosCuentas(carpeta.path(""), [&](const DosCuentas& d, mode_t modo) {
        const QString carpetaModo = QString::number(modo, 8);
        struct Cuenta {
            int intentos = 0, rechazos = 0;
            QString primero;
            void anotar(const QString& linea, bool bien, int vuelta) {
                ++intentos;
                if (bien) return;
                ++rechazos;
                if (primero.isEmpty()) primero = QStringLiteral("%1: %2").arg(vuelta).arg(linea);
            }
        };
        const auto informe = [&](const char* que, const Cuenta& c) {
            std::cout << carpetaModo.toStdString() << " " << que << ": " << c.rechazos << " of " << c.intentos
                      << " refused" << std::endl;
            EXPECT_EQ(c.rechazos, 0) << que << " " << c.primero.toStdString();
        };
        const auto arranca = [](Puesto& p, Cuenta& c, int vuelta) {
            const QString linea = p.linea();
            c.anotar(linea, linea.startsWith("SLOT "), vuelta);
        };

        Cuenta enPares;
        for (int i = 0; i < pares; ++i) {
            Puesto a(programa(), d.usuarios, d.bd, d.como(61001));
            Puesto b(programa(), d.usuarios, d.bd, d.como(61002));
            arranca(a, enPares, i);
            arranca(b, enPares, i);
            a.terminar();
            b.terminar();
        }
        informe("two accounts starting together", enPares);

        Cuenta enTrios;
        for (int i = 0; i < trios; ++i) {
            Puesto a(programa(), d.usuarios, d.bd, d.como(61001));
            Puesto b(programa(), d.usuarios, d.bd, d.como(61002));
            Puesto c(programa(), d.usuarios, d.bd, d.como(61003));
            for (Puesto* p : {&a, &b, &c}) arranca(*p, enTrios, i);
            for (Puesto* p : {&a, &b, &c}) p->terminar();
        }
        informe("three accounts starting together", enTrios);

        // The second started 0, 1/17, ..., 2 s after the first was.
        Cuenta segundos;
        for (int i = 0; i < 18; ++i) {
            Puesto a(programa(), d.usuarios, d.bd, d.como(61001));
            ::usleep(useconds_t(i * 2000000 / 17));
            Puesto b(programa(), d.usuarios, d.bd, d.como(61002));
            arranca(a, segundos, i);
            arranca(b, segundos, i);
            const QString bloqueo = b.orden("LOCK DECLARANTE SEGUNDO");
            segundos.anotar(bloqueo, bloqueo == "OK", i);
            a.terminar();
            b.terminar();
        }
        informe("starts 0-2 s after another", segundos);

        // A holds the lock database (connected, a declarant locked) and
        // writes; B connects again (an open) and writes, each in turn at the
        // same moment as A.
        Cuenta abiertas, escritas;
        Puesto a(programa(), d.usuarios, d.bd, d.como(61001));
        Puesto b(programa(), d.usuarios, d.bd, d.como(61002));
        ASSERT_TRUE(a.linea().startsWith("SLOT "));
        ASSERT_TRUE(b.linea().startsWith("SLOT "));
        ASSERT_EQ(a.orden("LOCK DECLARANTE TITULAR"), "OK");
        for (int i = 0; i < escrituras; ++i) {
            const QString valor = QString::number(i);
            a.enviar("LOCK DECLARANTE A" + valor);
            b.enviar("SHARED");
            const QString deA = a.linea();
            escritas.anotar(deA, deA == "OK", i);
            const QString abierta = b.linea();
            abiertas.anotar(abierta, abierta == "OK", i);
            a.enviar("UNLOCK DECLARANTE A" + valor);
            b.enviar("LOCK DECLARANTE B" + valor);
            const QString soltadaA = a.linea();
            escritas.anotar(soltadaA, soltadaA == "OK", i);
            const QString escrita = b.linea();
            escritas.anotar(escrita, escrita == "OK", i);
            const QString soltada = b.orden("UNLOCK DECLARANTE B" + valor);
            escritas.anotar(soltada, soltada == "OK", i);
        }
        informe("opens while another holds the lock database", abiertas);
        informe("writes while another holds the lock database", escritas);
        a.terminar();
        b.terminar();
    });
}

// Slot files removed under their live holders in a shared folder (by root,
// who may, in a sticky folder as in any other), while workstations of two
// accounts start and ask for the declarant the first one holds: no other is
// ever granted it, no start keeps the holder's name, and the holder's row
// stands under its name until it lets it go.
TEST_F(GestorRed, SlotsRemovedUnderLiveHoldersNeverGiveOneDeclarantTwoHolders) {
    enDosCuentas(carpeta.path(""), [&](const DosCuentas& d, mode_t) {
        Puesto titular(programa(), d.usuarios, d.bd, d.como(61001));
        ASSERT_TRUE(titular.linea().startsWith("SLOT "));
        ASSERT_EQ(titular.orden("LOCK DECLARANTE 11111111H"), "OK");
        const auto quitarSlots = [&] {
            for (const QString& f : QDir(d.usuarios).entryList(QDir::Files)) QFile::remove(d.usuarios + "/" + f);
        };
        for (int vuelta = 0; vuelta < 20; ++vuelta) {
            SCOPED_TRACE(vuelta);
            quitarSlots();
            // A new start of either account, with the holder's file gone.
            Puesto otro(programa(), d.usuarios, d.bd, d.como(61001 + vuelta % 2));
            // Its start gets a place, whatever the holder's sign was doing.
            const QStringList arranque = otro.lineasHasta({"SLOT ", "FAILED "});
            ASSERT_TRUE(arranque.last().startsWith("SLOT ")) << arranque.join(" | ").toStdString();
            const QString slotOtro = arranque.last().mid(5);
            const QString slotTitular = titular.orden("SLOT").mid(5);
            EXPECT_NE(slotOtro, slotTitular);
            EXPECT_TRUE(otro.orden("LOCK DECLARANTE 11111111H").startsWith("NO "));
            quitarSlots();
            EXPECT_TRUE(otro.orden("LOCK DECLARANTE 11111111H").startsWith("NO "));
            // The holder, its file gone again, still holds it as its own.
            EXPECT_EQ(titular.orden("LOCK DECLARANTE 11111111H"), "OK");
            const QString ahora = titular.orden("SLOT").mid(5);
            EXPECT_NE(ahora, otro.orden("SLOT").mid(5));
            EXPECT_EQ(shelltest::filas(d.bd, "SELECT " PUESTO_DE_FILA " FROM BLOQUEOS WHERE OBJETO='DECLARANTE'"), QStringList{ahora});
            EXPECT_EQ(shelltest::filas(d.bd, "SELECT VALOR FROM BLOQUEOS WHERE OBJETO='PUESTO' ORDER BY VALOR").size(), 2);
            otro.terminar();
        }
        ASSERT_EQ(titular.orden("UNLOCK DECLARANTE"), "OK");
        Puesto ultimo(programa(), d.usuarios, d.bd, d.como(61002));
        ASSERT_TRUE(ultimo.linea().startsWith("SLOT "));
        EXPECT_EQ(ultimo.orden("LOCK DECLARANTE 11111111H"), "OK");
        ultimo.terminar();
        titular.terminar();
    });
}

// A shared folder of one group without set-group-ID (0770), and two accounts
// of the group starting together again and again: a start of an account whose
// own group is not the folder's (what it made there would be its group's
// alone, and the other's starts refused) is told, every time, what the folder
// lacks and the chmod that mends it, before it makes anything; every other
// start works. Once mended (the users folder an earlier start made too), both work.
TEST_F(GestorRed, AGroupFolderWithoutSetGroupIdIsSaidAtEveryStartWithItsMend) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account is needed: the test runs two through setpriv as root";
    DosCuentas d;
    ASSERT_NO_FATAL_FAILURE(d.preparar(carpeta.path(""), 0770));
    if (d.setpriv.isEmpty()) GTEST_SKIP() << "setpriv is needed to run two accounts";
    // An account of the group whose own group is `propio`.
    const auto como = [&](uid_t uid, gid_t propio) {
        return QStringList{d.setpriv, QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(propio),
                           QStringLiteral("--groups=%1").arg(DosCuentas::kGrupo), QStringLiteral("--")};
    };
    // 30 pairs a case here; scripts/pares-sin-setgid.sh runs it with 200.
    const int pares = qEnvironmentVariableIsSet("GQ130_PARES") ? qEnvironmentVariableIntValue("GQ130_PARES") : 30;
    const QString faltaCompartida = MensajesPrograma::texto(MensajesPrograma::Id::CarpetaRedSinGrupo, {d.compartida});
    const QString faltaUsuarios = MensajesPrograma::texto(MensajesPrograma::Id::CarpetaRedSinGrupo, {d.usuarios});
    const struct {
        const char* nombre;
        gid_t propioDeAna;
    } casos[] = {{"neither account's own group is the folder's", 61001},
                 {"one account's own group is the folder's", DosCuentas::kGrupo}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(d.preparar(carpeta.path(""), 0770));
        const bool anaTrabaja = c.propioDeAna == DosCuentas::kGrupo;
        Puesto ana(programa(), d.usuarios, d.bd, como(61001, c.propioDeAna));
        Puesto ben(programa(), d.usuarios, d.bd, como(61002, 61002));
        // What a start said: "SLOT <name>", or its box and its failure.
        const auto respuesta = [](Puesto& p) {
            const QString linea = p.linea();
            return linea.startsWith("BOX ") ? linea.mid(4) + " / " + p.linea() : linea;
        };
        int trabajan = 0, dichas = 0;
        QStringList otras;
        for (int vuelta = 0; vuelta <= pares; ++vuelta) {
            if (vuelta > 0) {
                ana.enviar("RESTART");
                ben.enviar("RESTART");
            }
            for (Puesto* p : {&ana, &ben}) {
                const QString r = respuesta(*p);
                if (r.startsWith("SLOT ")) ++trabajan;
                else if (r == faltaCompartida + " / FAILED NO-SLOT") ++dichas;
                else if (otras.size() < 5) otras << r;
            }
        }
        EXPECT_EQ(otras, QStringList());
        EXPECT_EQ(trabajan, anaTrabaja ? pares + 1 : 0);
        EXPECT_EQ(dichas, anaTrabaja ? pares + 1 : 2 * (pares + 1));
        // Mended as the box says; a users folder an earlier start made is
        // told the same way (of the folder's group without set-group-ID), or
        // (of the account's own group, as a start before this check made it,
        // closed to the other) as Ana's, with the commands that give it the
        // folder's group and mode.
        ASSERT_EQ(::chmod(QFile::encodeName(d.compartida).constData(), 02770), 0);
        if (!anaTrabaja) {
            ASSERT_TRUE(QDir().mkdir(d.usuarios));
            ASSERT_EQ(::chown(QFile::encodeName(d.usuarios).constData(), 61001, 61001), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(d.usuarios).constData(), 0770), 0);
        }
        ben.enviar("RESTART");
        EXPECT_EQ(respuesta(ben),
                  (anaTrabaja ? faltaUsuarios
                              : CarpetaCerrada::strAviso(d.usuarios, {61001, 61001, 0770, DosCuentas::kGrupo, 02770, true})) +
                      " / FAILED NO-SLOT");
        ASSERT_EQ(::chown(QFile::encodeName(d.usuarios).constData(), 61001, DosCuentas::kGrupo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(d.usuarios).constData(), 02770), 0);
        ben.enviar("RESTART");
        EXPECT_TRUE(respuesta(ben).startsWith("SLOT "));
        ana.enviar("RESTART");
        EXPECT_TRUE(respuesta(ana).startsWith("SLOT "));
        ana.terminar();
        ben.terminar();
    }
}

// A lock file of the lock database that another account made its own alone
// (0600): a start of the group is told, in the program's words, which file it
// may not read or write, and not the engine's reason for the database.
TEST_F(GestorRed, ALockFileOfAnotherAccountIsNamedInTheProgramsWords) {
    enDosCuentas(carpeta.path(""), [&](const DosCuentas& d, mode_t) {
        const QString ldb = dao::DBEngine::lockFilePath(d.bd);
        testsupport::writeFile(ldb, "");
        ASSERT_EQ(::chown(QFile::encodeName(ldb).constData(), 61002, DosCuentas::kGrupo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(ldb).constData(), 0600), 0);
        Puesto a(programa(), d.usuarios, d.bd, d.como(61001));
        using MensajesPrograma::Id;
        EXPECT_EQ(a.linea(), "BOX " + MensajesPrograma::texto(Id::SinPermisoFicheroRed,
                                                             {MensajesPrograma::texto(Id::PermisoLecturaEscritura), ldb}));
        EXPECT_EQ(a.linea(), MensajesPrograma::texto(Id::GrupoCarpetaRed));
        EXPECT_EQ(a.linea(), "FAILED NOT-OPENED");
        a.terminar();
        QFile::remove(ldb);
    });
}

// A running workstation whose users folder its owner closed to the group is
// told at its next lock whose the folder is and what mends it, as a start is
// told; mended, it locks again.
TEST_F(GestorRed, ARunningWorkstationWhoseUsersFolderItsOwnerClosedIsToldTheMend) {
    enDosCuentas(carpeta.path(""), [&](const DosCuentas& d, mode_t modo) {
        Puesto ana(programa(), d.usuarios, d.bd, d.como(61001));
        ASSERT_TRUE(ana.linea().startsWith("SLOT "));
        Puesto ben(programa(), d.usuarios, d.bd, d.como(61002));
        ASSERT_TRUE(ben.linea().startsWith("SLOT "));
        const QByteArray usuarios = QFile::encodeName(d.usuarios);
        struct stat st {};
        ASSERT_EQ(::stat(usuarios.constData(), &st), 0);
        ASSERT_EQ(st.st_uid, 61001u);
        ASSERT_EQ(::chmod(usuarios.constData(), 0700), 0);
        ben.enviar("LOCK DECLARANTE 1");
        QStringList cajas;
        QString fin;
        for (QString l = ben.linea(); !l.isEmpty(); l = ben.linea()) {
            if (!l.startsWith("BOX ")) {
                fin = l;
                break;
            }
            cajas << l.mid(4);
        }
        EXPECT_EQ(cajas.value(0), CarpetaCerrada::strAviso(d.usuarios, {61001, st.st_gid, 0700, DosCuentas::kGrupo,
                                                                        modo, true}))
            << cajas.join(" | ").toStdString();
        EXPECT_TRUE(fin.startsWith("FAILED ")) << fin.toStdString();
        ASSERT_EQ(::chmod(usuarios.constData(), modo), 0);
        EXPECT_EQ(ben.orden("LOCK DECLARANTE 2"), "OK");
        ana.terminar();
        ben.terminar();
    });
}

// A co-worker's own file, closed to others, linked at the lock database's
// lock file name before any start: every start is told the file has a name
// elsewhere (what an administrator looks for), never that it lacks a
// permission the group's membership would give.
TEST_F(GestorRed, ACoWorkersFileLinkedAtTheLockFileIsToldAsASecondName) {
    enDosCuentas(carpeta.path(""), [&](const DosCuentas& d, mode_t) {
        const QString ldb = dao::DBEngine::lockFilePath(d.bd);
        TempFolder suya;
        const QString privado = suya.path("privado");
        testsupport::writeFile(privado, "");
        ASSERT_EQ(::chown(QFile::encodeName(privado).constData(), 61002, 61002), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(privado).constData(), 0600), 0);
        ASSERT_EQ(::link(QFile::encodeName(privado).constData(), QFile::encodeName(ldb).constData()), 0);
        for (int vez = 0; vez < 2; ++vez) {
            Puesto a(programa(), d.usuarios, d.bd, d.como(61001));
            EXPECT_EQ(a.linea(), "BOX " + ErrorFichero::strOtroNombre(ldb, QStringLiteral("C")));
            EXPECT_EQ(a.linea(), "FAILED NOT-OPENED");
            a.terminar();
        }
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(privado).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_uid, 61002u);
        QFile::remove(ldb);
    });
}

}  // namespace

namespace {

// Another process's transaction on a database (its own engine connection),
// held until it is let go: BEGIN IMMEDIATE keeps writers out, BEGIN EXCLUSIVE
// readers too.
struct Transaccion {
    sqlite3* db = nullptr;
    Transaccion(const QString& ruta, const char* inicio) {
        sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        tomada = sqlite3_exec(db, inicio, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaccion() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    bool tomada = false;
};

// A small file system of its own (a tmpfs, mounted as root), unmounted at the
// end; `error` says why there is none.
struct DiscoPequeno {
    QTemporaryDir punto;
    QString error;
    bool montado = false;
    DiscoPequeno() {
        if (::geteuid() != 0) {
            error = QStringLiteral("only root may mount a file system");
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(punto.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=256k,mode=0755") != 0) {
            error = QStringLiteral("tmpfs cannot be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        montado = true;
    }
    ~DiscoPequeno() {
        if (montado) ::umount2(QFile::encodeName(punto.path()).constData(), MNT_DETACH);
    }
    QString ruta(const QString& nombre) const { return punto.filePath(nombre); }
    // Written full, to the last byte it takes.
    bool llenar() const {
        QFile relleno(ruta(QStringLiteral("relleno")));
        if (!relleno.open(QIODevice::WriteOnly)) return false;
        const QByteArray trozo(512, 'x');
        while (relleno.write(trozo) == trozo.size() && relleno.flush()) {
        }
        relleno.close();
        return relleno.size() > 0;
    }
};

}  // namespace

// Two live workstations asking for exclusive use at one moment, again and
// again, while the first keeps a declarant open: neither is granted it (the
// other lives, connected or not at that moment), each is told why and is
// back in shared use, and the declarant is never given to the second.
TEST_F(GestorRed, TwoExclusiveRequestsAtOneMomentNeverGiveAnOpenDeclarantToAnother) {
    auto [a, b, slotA, slotB] = dosPuestos("11111111H");
    if (HasFailure()) return;
    ASSERT_EQ(a->orden("USE DECLARANTE 11111111H"), "OK");
    int concedidos = 0, dados = 0;
    for (int vuelta = 0; vuelta < 300 && !HasFailure(); ++vuelta) {
        a->enviar("EXCL");
        b->enviar("EXCL");
        const QString ra = a->linea(), rb = b->linea();
        concedidos += (ra == "OK") + (rb == "OK");
        if (ra == "OK") a->orden("SHARED");
        if (rb == "OK") b->orden("SHARED");
        // The loser is told why, and is connected again.
        if (rb != "OK") {
            EXPECT_EQ(b->orden("WHY"), "IN-USE CONNECTED") << vuelta;
        }
        if (b->orden("LOCK DECLARANTE 11111111H") == "OK") ++dados;
    }
    EXPECT_EQ(concedidos, 0);
    EXPECT_EQ(dados, 0);
    EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|11111111H|" + slotA});
    a->terminar();
    b->terminar();
}

// A workstation that could not get back in after a refused exclusive connect
// (the lock database away at that moment) keeps its slot and its rows, is
// told, and tries again at its next lock: meanwhile a new workstation is
// refused exclusive use (the first lives, unconnected) and its declarant.
TEST_F(GestorRed, AWorkstationThatCouldNotGetBackInKeepsItsSlotAndItsRows) {
    QString slotA;
    auto a = otroPuesto(&slotA);
    ASSERT_EQ(a->orden("LOCK DECLARANTE 11111111H"), "OK");
    ASSERT_EQ(a->orden("USE DECLARANTE 11111111H"), "OK");
    const QString aparte = carpeta.path("aparte.MDB");
    ASSERT_TRUE(QFile::rename(bdRed(), aparte));
    EXPECT_EQ(a->orden("EXCL"), "NO");
    EXPECT_EQ(a->orden("WHY"), "MISSING DISCONNECTED");
    ASSERT_TRUE(QFile::rename(aparte, bdRed()));
    auto red = arrancar();
    EXPECT_FALSE(red->booConectarAccesoExclusivo());
    EXPECT_EQ(red->falloConexion(), clsGestorRed::FalloConexion::EnUso);
    EXPECT_TRUE(red->booConectado());
    EXPECT_FALSE(red->booBloquear("DECLARANTE", "11111111H"));
    EXPECT_EQ(red->strUsuarioenLinea(), slotA);
    // Its next lock gets it back in, its open declarant still its own.
    EXPECT_EQ(a->orden("LOCK DECLARANTE OTRO"), "OK");
    EXPECT_EQ(a->orden("WHY"), "NONE CONNECTED");
    EXPECT_EQ(bloqueos(), (QStringList{"DECLARANTE|11111111H|" + slotA, "DECLARANTE|OTRO|" + slotA}));
    a->terminar();
}

// A workstation ending while its lock database cannot be reached (away at
// that moment) leaves its slot file, no longer held: the next start
// clears its rows by it, whether it takes that slot or another; the
// declarant can be locked and the slot is free.
TEST_F(GestorRed, AWorkstationEndingWithoutItsLockDatabaseLeavesItsRowsForTheNextStartToClear) {
    for (const bool otroSlot : {false, true}) {
        SCOPED_TRACE(otroSlot ? "the next start takes another slot" : "the next start takes its slot");
        QDir(usuarios()).removeRecursively();
        shelltest::crearBDBloqueos(bdRed());
        // Number 1 held while it starts, so that it takes number 2.
        std::unique_ptr<clsGestorRed> primero;
        if (otroSlot) primero = arrancar();
        QString slotIdo;
        auto ido = otroPuesto(&slotIdo);
        ASSERT_EQ(ido->orden("LOCK DECLARANTE 11111111H"), "OK");
        ASSERT_EQ(ido->orden("USE DECLARANTE 11111111H"), "OK");
        primero.reset();
        const QString aparte = carpeta.path("aparte.MDB");
        ASSERT_TRUE(QFile::rename(bdRed(), aparte));
        EXPECT_EQ(ido->orden("EXCL"), "NO");
        EXPECT_EQ(ido->orden("WHY"), "MISSING DISCONNECTED");
        ido->terminar();
        ASSERT_TRUE(QFile::rename(aparte, bdRed()));
        EXPECT_TRUE(QFileInfo::exists(usuarios() + "/" + slotIdo));
        EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|11111111H|" + slotIdo});

        auto siguiente = arrancar();
        EXPECT_EQ(siguiente->strFicheroUsuario(), "Usuario_0001.TXT");
        EXPECT_TRUE(bloqueos().isEmpty());
        EXPECT_EQ(filas(bdRed(), "SELECT VALOR FROM BLOQUEOS WHERE OBJETO='PUESTO'"), QStringList{"Usuario_0001.TXT"});
        EXPECT_TRUE(siguiente->booBloquear("DECLARANTE", "11111111H"));
        EXPECT_EQ(sinSenales(QDir(usuarios()).entryList(QDir::Files)), QStringList{"Usuario_0001.TXT"});
    }
}

// A lock database busy under a running workstation (another process's
// exclusive transaction) or with a pipe at its journal's name: the lock is
// refused and said as the database in use, or naming the pipe; never as a
// damaged database.
TEST_F(GestorRed, ALockDatabaseHeldBusyOrMetWithAPipeIsNeverSaidDamaged) {
    auto red = arrancar();
    const QString diario = bdRed() + "-journal";
    enum class Caso { Ocupada, Tuberia };
    for (const Caso caso : {Caso::Ocupada, Caso::Tuberia}) {
        SCOPED_TRACE(caso == Caso::Ocupada ? "busy" : "a pipe at its journal");
        std::unique_ptr<Transaccion> otro;
        if (caso == Caso::Ocupada) {
            otro = std::make_unique<Transaccion>(bdRed(), "BEGIN EXCLUSIVE");
            ASSERT_TRUE(otro->tomada);
        } else {
            ASSERT_EQ(::mkfifo(QFile::encodeName(diario).constData(), 0660), 0);
        }
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.setLenient();
        EXPECT_FALSE(red->booBloquear("DECLARANTE", "A"));
        EXPECT_EQ(red->falloConexion(),
                  caso == Caso::Ocupada ? clsGestorRed::FalloConexion::EnUso : clsGestorRed::FalloConexion::Ajeno);
        red->AvisarFallo();
        ASSERT_EQ(h.messages().size(), 1u);
        const QString texto = h.messages().at(0).text;
        EXPECT_FALSE(texto.contains(QStringLiteral("dañada"))) << texto.toStdString();
        const QString esperado = caso == Caso::Ocupada
                                     ? MensajesPrograma::texto(MensajesPrograma::Id::BDEnUso, {bdRed()})
                                     : ErrorFichero::strNoEsDelPrograma(diario, QStringLiteral("C"));
        EXPECT_EQ(texto, esperado);
        otro.reset();
        QFile::remove(diario);
        EXPECT_TRUE(red->booBloquear("DECLARANTE", "A"));
    }
}

// A start whose own row cannot be written says why: a co-worker holding the
// lock database's write (BEGIN IMMEDIATE), the database in use, to be tried
// again; the lock database's disk full (a small file system mounted for the
// test and filled), that disk full.
TEST_F(GestorRed, AStartThatCannotWriteItsOwnRowSaysWhy) {
    enum class Caso { Ocupada, DiscoLleno };
    for (const Caso caso : {Caso::Ocupada, Caso::DiscoLleno}) {
        SCOPED_TRACE(caso == Caso::Ocupada ? "busy" : "disk full");
        QString bd = bdRed();
        std::unique_ptr<Transaccion> otro;
        std::unique_ptr<DiscoPequeno> disco;
        if (caso == Caso::Ocupada) {
            otro = std::make_unique<Transaccion>(bd, "BEGIN IMMEDIATE");
            ASSERT_TRUE(otro->tomada);
        } else {
            disco = std::make_unique<DiscoPequeno>();
            if (!disco->error.isEmpty()) GTEST_SKIP() << "a full disk is not tried: " << disco->error.toStdString();
            bd = disco->ruta("GQ130N14.MDB");
            shelltest::crearBDBloqueos(bd);
            ASSERT_TRUE(disco->llenar());
        }
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        clsGestorRed red(programa());
        QString u = usuarios();
        ASSERT_TRUE(red.booInicializar(u));
        red.strBD_RED(bd);
        EXPECT_FALSE(red.booConectarAccesoCompartido());
        EXPECT_EQ(red.falloConexion(), caso == Caso::Ocupada ? clsGestorRed::FalloConexion::EnUso
                                                             : clsGestorRed::FalloConexion::NoAbre);
        const auto id = caso == Caso::Ocupada ? MensajesPrograma::Id::BDEnUso : MensajesPrograma::Id::BDDiscoLleno;
        h.answerMessage(ui::Answer::OK, MensajesPrograma::texto(id, {bd}));
        red.AvisarFallo();
        EXPECT_EQ(h.messages().size(), 1u);
    }
}

// 200,000 rows a co-worker filed under the first 5,000 slot names (no slot
// file behind any): a start passes over every one of those names and takes
// the next (the lock table is read once for the whole choice).
TEST_F(GestorRed, AStartOverALockTableOfManyRowsUnderManyNamesTakesTheFirstNameWithoutRows) {
    {
        auto bd = dao::DBEngine().OpenDatabase(bdRed());
        bd->Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199999) "
                    "INSERT INTO BLOQUEOS (OBJETO, VALOR, USUARIO) "
                    "SELECT 'DECLARANTE', printf('%08d', i), printf('Usuario_%04d.TXT', i % 5000 + 1) FROM n");
        bd->Close();
    }
    auto red = arrancar();
    EXPECT_EQ(red->strFicheroUsuario(), "Usuario_5001.TXT");
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "NUEVO"));
    EXPECT_FALSE(red->booBloquear("DECLARANTE", "00000000"));
    EXPECT_EQ(red->strUsuarioenLinea(), "Usuario_0001.TXT");
}

// The child: a first start on a folder without users folder, killed by itself
// (SIGKILL) the first time the file layer reaches the step GQ_HIJO_PASO on a
// path in the users folder.
TEST(DISABLED_HijoRed, ArranqueCortadoEnUnPaso) {
    const QString programa = qEnvironmentVariable("GQ_HIJO_PROGRAMA");
    const QByteArray paso = qgetenv("GQ_HIJO_PASO");
    ASSERT_FALSE(programa.isEmpty());
    fs::setStepHook([&](const char* p, const QString& r) {
        if (paso == p && r.contains(QStringLiteral("_Usuarios"))) ::kill(::getpid(), SIGKILL);
    });
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    clsGestorRed red(programa);
    QString u = qEnvironmentVariable("GQ_HIJO_USUARIOS");
    red.booInicializar(u);
}

// A first start killed at each step of the users folder's birth and of its
// first slot's, the users folder made meanwhile by another: the next start
// leaves no private name of a birth behind, in the shared folder or in the
// users folder.
TEST_F(GestorRed, WhatAKilledFirstStartLeftGoesAtTheNextStart) {
    const QString trabajo = carpeta.path("trabajo");
    const auto privados = [&] {
        QStringList r;
        for (const QString& c : {trabajo, usuarios()})
            for (const QString& f : QDir(c).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                if (f.startsWith(".~")) r << c + "/" + f;
        return r;
    };
    for (const char* paso : {"folder.unborn", "folder.born", "folder.made", "create.unborn", "create.named"}) {
        SCOPED_TRACE(paso);
        QDir(usuarios()).removeRecursively();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("GQ_HIJO_PROGRAMA", programa());
        e.insert("GQ_HIJO_USUARIOS", usuarios());
        e.insert("GQ_HIJO_PASO", paso);
        QProcess hijo;
        hijo.setProcessEnvironment(e);
        hijo.setProgram(QCoreApplication::applicationFilePath());
        hijo.setArguments({"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_HijoRed.ArranqueCortadoEnUnPaso"});
        hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        hijo.start();
        ASSERT_TRUE(hijo.waitForFinished(-1));
        // The users folder made meanwhile by another start (whose birth
        // could not tidy what the killed one still held then).
        QDir().mkpath(usuarios());
        // Steps this file system does not take are not reached: the start ends whole.
        {
            auto red = arrancar();
            EXPECT_TRUE(red->booActivo());
        }
        EXPECT_EQ(privados(), QStringList{});
    }
}

// A value in use here found under another workstation's name at a connect
// (its row deleted meanwhile by something else, and the value taken): the
// workstation is told which and by whom, and no longer counts it as its own.
TEST_F(GestorRed, AValueInUseFoundUnderAnothersNameAtAConnectIsSaidLost) {
    auto red = arrancar();
    ASSERT_TRUE(red->booBloquear("DECLARANTE", "11111111H"));
    red->MarcarEnUso("DECLARANTE", "11111111H");
    ASSERT_TRUE(red->booRetiene("declarante", "11111111h"));
    {
        auto bd = dao::DBEngine().OpenDatabase(bdRed());
        bd->Execute("UPDATE BLOQUEOS SET USUARIO='Usuario_0099.TXT' WHERE OBJETO='DECLARANTE'");
        bd->Close();
    }
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Este puesto ha perdido el bloqueo de DECLARANTE 11111111H: ahora lo tiene el "
                                    "puesto Usuario_0099.TXT. No guarde los cambios hechos en él en este puesto.");
    EXPECT_TRUE(red->booConectarAccesoCompartido());
    EXPECT_EQ(h.messages().size(), 1u);
    EXPECT_FALSE(red->booRetiene("DECLARANTE", "11111111H"));
    // Its end leaves the other's row alone.
    red.reset();
    EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|11111111H|Usuario_0099.TXT"});
}

// A process that is no workstation holding `fichero` locked (flock, `modo`
// LOCK_EX or LOCK_SH) until it is let go: a child of this process that keeps
// nothing else of it open.
class Retencion {
public:
    Retencion(const QString& fichero, int modo) {
        const QByteArray nombre = QFile::encodeName(fichero);
        int listo[2];
        if (::pipe(listo) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != listo[1]) ::close(fd);
            const int fd = ::open(nombre.constData(), O_RDWR | O_CREAT, 0660);
            if (fd < 0 || ::flock(fd, modo | LOCK_NB) != 0) ::_exit(1);
            (void)!::write(listo[1], "x", 1);
            for (;;) ::pause();
        }
        ::close(listo[1]);
        char c = 0;
        m_retenido = ::read(listo[0], &c, 1) == 1;
        ::close(listo[0]);
    }
    ~Retencion() { soltar(); }
    Retencion(const Retencion&) = delete;
    Retencion& operator=(const Retencion&) = delete;
    bool retenido() const { return m_retenido; }
    void soltar() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_retenido = false;
};

// Two mounts of one shared folder (bindfs twice, as two machines' clients of
// a network file system that does not carry locks between them): a
// workstation through each. The second meets the first's slot with its lock
// free, and is refused with the box that names the folder and what it lacks,
// by one account (the first's process seen holding its slot) or two (its
// sign seen renewing): nothing of it is left, and the first keeps its
// slot and its declarant.
TEST_F(GestorRed, TwoMountsThatDoNotCarryLocksRefuseTheSecondWorkstation) {
    if (::geteuid() != 0) GTEST_SKIP() << "the test mounts a folder twice and acts as two accounts: root is needed";
    const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (bindfs.isEmpty() || setpriv.isEmpty()) GTEST_SKIP() << "bindfs and setpriv are needed";
    if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "/dev/fuse cannot be used: " << std::strerror(errno);
    constexpr gid_t kGrupo = 61000;
    const auto como = [&](int uid) {
        return QStringList{setpriv, QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(kGrupo),
                           QStringLiteral("--groups=%1").arg(kGrupo), QStringLiteral("--")};
    };
    const auto enc = [](const QString& s) { return QFile::encodeName(s); };
    ASSERT_EQ(::chmod(enc(carpeta.path("")).constData(), 0755), 0);
    // On the local file system even where the tests' folder is itself on a
    // FUSE mount: the two mounts made here are the trial.
    QTemporaryDir local(QStringLiteral("/tmp/gq130-dos-montajes-XXXXXX"));
    ASSERT_TRUE(local.isValid());
    ASSERT_EQ(::chmod(enc(local.path()).constData(), 0755), 0);
    const QString fuente = local.path() + "/fuente";
    const QString montajes[2] = {local.path() + "/montaje1", local.path() + "/montaje2"};
    ASSERT_TRUE(QDir().mkpath(fuente));
    ASSERT_EQ(::chown(enc(fuente).constData(), 0, kGrupo), 0);
    ASSERT_EQ(::chmod(enc(fuente).constData(), 02770), 0);
    struct Desmontar {
        QStringList puntos;
        ~Desmontar() {
            for (const QString& p : puntos)
                if (QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), p}) != 0)
                    QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), p});
        }
    } desmontar;
    for (const QString& m : montajes) {
        ASSERT_TRUE(QDir().mkpath(m));
        QProcess montar;
        montar.start(bindfs, {QStringLiteral("-o"), QStringLiteral("allow_other"), fuente, m});
        if (!montar.waitForFinished(20000) || montar.exitCode() != 0)
            GTEST_SKIP() << "bindfs could not mount: " << montar.readAllStandardError().toStdString();
        desmontar.puntos << m;
    }
    const struct {
        const char* nombre;
        int cuentas;
    } casos[] = {{"one account", 1}, {"two accounts", 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A shared folder of its own for each case, in the folder both mounts show.
        const QString sub = QStringLiteral("/oficina%1").arg(c.cuentas);
        const QString compartida = fuente + sub;
        ASSERT_TRUE(QDir().mkpath(compartida));
        ASSERT_EQ(::chown(enc(compartida).constData(), 0, kGrupo), 0);
        ASSERT_EQ(::chmod(enc(compartida).constData(), 02770), 0);
        const QString bdFuente = compartida + "/GQ130N14.MDB";
        shelltest::crearBDBloqueos(bdFuente);
        ASSERT_EQ(::chown(enc(bdFuente).constData(), 0, kGrupo), 0);
        ASSERT_EQ(::chmod(enc(bdFuente).constData(), 0660), 0);
        const auto por = [&](int i) {
            return std::make_unique<Puesto>(programa(), montajes[i] + sub + "/_Usuarios",
                                            montajes[i] + sub + "/GQ130N14.MDB",
                                            c.cuentas == 1 ? como(61001) : como(61001 + i));
        };
        auto primero = por(0);
        ASSERT_EQ(primero->linea(), "SLOT Usuario_0001.TXT");
        ASSERT_EQ(primero->orden("LOCK DECLARANTE 11111111H"), "OK");
        const QStringList antes = filasSinRenovar(bdFuente);
        auto segundo = por(1);
        const QString caja = segundo->linea();
        EXPECT_TRUE(caja.startsWith("BOX Este puesto no puede trabajar en la carpeta compartida " + montajes[1] +
                                    sub + ": su sistema de ficheros no lleva los bloqueos de un puesto a otro."))
            << caja.toStdString();
        EXPECT_TRUE(caja.contains("El puesto Usuario_0001.TXT (cuenta ")) << caja.toStdString();
        EXPECT_TRUE(caja.contains("README")) << caja.toStdString();
        EXPECT_EQ(segundo->linea(), "FAILED NO-SLOT");
        segundo->terminar();
        // The first one's slot and sign alone.
        const QStringList quedan =
            QDir(compartida + "/_Usuarios").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        EXPECT_EQ(sinSenales(quedan), QStringList{"Usuario_0001.TXT"});
        EXPECT_EQ(quedan.size(), 2) << quedan.join(u' ').toStdString();
        EXPECT_EQ(filasSinRenovar(bdFuente), antes);
        EXPECT_EQ(primero->orden("LOCK DECLARANTE 22222222J"), "OK");
        EXPECT_EQ(primero->orden("SLOT"), "SLOT Usuario_0001.TXT");
        primero->terminar();
    }
}

// A holder this machine cannot look at, whose way back into the lock
// database failed for a moment and whose slot's name a co-worker removed: the
// one asking has no /proc (as another machine would not see it), or the
// holder runs in a process namespace of its own (a container beside this
// one, with the machine's boot but process numbers of its own, which say
// nothing here). It counts as alive while it renews its sign, however long
// that is (exclusive use refused, its declarant kept); killed, its sign is
// seen unchanged for a lapse and exclusive use is granted, its rows cleared.
TEST_F(GestorRed, AHolderThisMachineCannotLookAtLivesUntilItsLeaseLapses) {
    if (::geteuid() != 0) GTEST_SKIP() << "the test takes /proc away from one workstation: root is needed";
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) GTEST_SKIP() << "unshare is needed";
    // A sign renewed every 100 ms is taken for gone 1.2 s after this one last saw it change.
    testsupport::ScopedEnv periodo("GQ130_VIGENCIA_PUESTO_MS", QStringLiteral("100"));
    std::string ninguna;
    const auto casos = invisiblesAqui(unshare, ninguna);
    if (casos.empty()) GTEST_SKIP() << ninguna;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        std::unique_ptr<Puesto> a;
        QString slotA;
        ASSERT_NO_FATAL_FAILURE(titularInvisible(caso, a, slotA));
        Puesto c(programa(), usuarios(), bdRed(), caso.comoOtro);
        const QString linea = c.linea();
        ASSERT_TRUE(linea.startsWith("SLOT ")) << linea.toStdString();
        ASSERT_NE(linea.mid(5), slotA);
        for (int ronda = 0; ronda < 6; ++ronda) {
            SCOPED_TRACE(ronda);
            EXPECT_EQ(c.orden("EXCL"), "NO");
            EXPECT_EQ(c.orden("LOCK DECLARANTE 11111111H"), "NO " + slotA);
            ::usleep(300 * 1000);  // the rounds outlast a lapse: it is renewed meanwhile
        }
        EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|11111111H|" + slotA});

        a->matar();
        QString respuesta;
        for (int intento = 0; intento < 200 && (respuesta = c.orden("EXCL")) != "OK"; ++intento) ::usleep(50 * 1000);
        EXPECT_EQ(respuesta, "OK");
        EXPECT_EQ(c.orden("SHARED"), "OK");
        EXPECT_TRUE(bloqueos().isEmpty());
        EXPECT_EQ(c.orden("LOCK DECLARANTE 11111111H"), "OK");
    }
}

// How many times the workstation holding the slot `slot` has renewed its
// sign of life (the counter of its sign, in the users folder `usuarios`); 0
// without one.
qint64 renovadaDe(const QString& usuarios, const QString& slot) {
    for (const QString& n : QDir(usuarios).entryList({"Senal_*.TXT"}, QDir::Files)) {
        QFile f(usuarios + "/" + n);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> lineas = f.readAll().split('\n');
        if (lineas.size() >= 2 && lineas.at(1).startsWith(slot.toUtf8() + ' '))
            return QString::fromLatin1(lineas.at(0)).section(u' ', 1, 1).toLongLong();
    }
    return 0;
}

// A holder another workstation cannot look at (as above) whose main thread
// runs no event loop for many renewal periods: it waits for a program it
// started, as the program waits for its print module while the user works
// in it. Its sign is renewed all the same: exclusive use stays refused, its
// declarant its own; once the wait is over it goes on holding it, and at its
// end its rows are gone, its own row with them.
TEST_F(GestorRed, AHolderWaitingForAProgramKeepsItsLeaseRenewed) {
    if (::geteuid() != 0) GTEST_SKIP() << "the test takes /proc away from one workstation: root is needed";
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) GTEST_SKIP() << "unshare is needed";
    // Renewed every 100 ms: silent after 300 ms, gone after 1.2 s unchanged.
    testsupport::ScopedEnv periodo("GQ130_VIGENCIA_PUESTO_MS", QStringLiteral("100"));
    std::string ninguna;
    const auto casos = invisiblesAqui(unshare, ninguna);
    if (casos.empty()) GTEST_SKIP() << ninguna;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        std::unique_ptr<Puesto> a;
        QString slotA;
        ASSERT_NO_FATAL_FAILURE(titularInvisible(caso, a, slotA));
        Puesto c(programa(), usuarios(), bdRed(), caso.comoOtro);
        const QString linea = c.linea();
        ASSERT_TRUE(linea.startsWith("SLOT ")) << linea.toStdString();

        ASSERT_EQ(a->orden("WAIT"), "WAITING");
        const qint64 desde = renovadaDe(usuarios(), slotA);
        ASSERT_GT(desde, 0);
        // Asked over and over until the holder has renewed its sign twenty
        // times past the start of its wait (without its renewals it would
        // be silent after three).
        for (int ronda = 0; ronda < 400 && renovadaDe(usuarios(), slotA) - desde < 20; ++ronda) {
            SCOPED_TRACE(ronda);
            EXPECT_EQ(c.orden("EXCL"), "NO");
            EXPECT_EQ(c.orden("LOCK DECLARANTE 11111111H"), "NO " + slotA);
            ::usleep(50 * 1000);
        }
        EXPECT_GE(renovadaDe(usuarios(), slotA) - desde, 20);
        EXPECT_EQ(c.orden("EXCL"), "NO");
        const QString quien = c.orden("WHO");
        EXPECT_TRUE(quien.contains(slotA)) << quien.toStdString();
        EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|11111111H|" + slotA});

        a->enviar("FIN");  // read by the program it waits for
        EXPECT_EQ(a->linea(), "ENDED");
        EXPECT_EQ(a->orden("LOCK DECLARANTE 11111111H"), "OK");
        EXPECT_EQ(c.orden("LOCK DECLARANTE 11111111H"), "NO " + slotA);
        a->terminar();
        EXPECT_TRUE(bloqueos().isEmpty());
        EXPECT_EQ(renovadaDe(usuarios(), slotA), 0);
        EXPECT_EQ(c.orden("EXCL"), "OK");
        c.terminar();
    }
}

// A workstation whose sign is renewed all the time (every millisecond)
// ends and starts again and again: each end deletes its own row as the last
// renewal left it, and nothing renews a row once it is deleted, so each
// start takes the same name again and nothing of it stays.
TEST_F(GestorRed, EndsRacingTheirRenewalsLeaveNoRowBehind) {
    testsupport::ScopedEnv periodo("GQ130_VIGENCIA_PUESTO_MS", QStringLiteral("1"));
    const auto puestos = [&] {
        return filas(bdRed(), QStringLiteral("SELECT VALOR FROM BLOQUEOS WHERE OBJETO='PUESTO' ORDER BY VALOR"));
    };
    Puesto a(programa(), usuarios(), bdRed());
    ASSERT_EQ(a.linea(), "SLOT Usuario_0001.TXT");
    for (int vuelta = 0; vuelta < 40; ++vuelta) {
        SCOPED_TRACE(vuelta);
        EXPECT_EQ(a.orden("LOCK DECLARANTE 11111111H"), "OK");
        EXPECT_EQ(a.orden("RESTART"), "SLOT Usuario_0001.TXT");
        EXPECT_EQ(puestos(), QStringList{"Usuario_0001.TXT"});
    }
    a.terminar();
    EXPECT_TRUE(filas(bdRed(), QStringLiteral("SELECT * FROM BLOQUEOS")).isEmpty());
}

// A row under a slot's name that no workstation wrote (no sign), naming the
// number of a file another process holds locked, proves nothing: exclusive
// use is granted and the row and its locks go.
TEST_F(GestorRed, ARowNoWorkstationWroteKeepsNothingLocked) {
    const QString retenido = carpeta.path("trabajo/retenido");
    Retencion retencion(retenido, LOCK_EX);
    ASSERT_TRUE(retencion.retenido());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(retenido).constData(), &st), 0);
    auto red = arrancar();
    {
        auto bd = dao::DBEngine().OpenDatabase(bdRed());
        bd->Execute("INSERT INTO BLOQUEOS VALUES ('PUESTO', 'Usuario_0042.TXT', ?)", {QString::number(qulonglong(st.st_ino))});
        bd->Execute("INSERT INTO BLOQUEOS VALUES ('DECLARANTE', '11111111H', 'Usuario_0042.TXT')");
        bd->Close();
    }
    EXPECT_TRUE(red->booConectarAccesoExclusivo());
    EXPECT_TRUE(red->booConectarAccesoCompartido());
    EXPECT_TRUE(bloqueos().isEmpty());
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "11111111H"));
}

// What stands in the way of exclusive use, or of a start, is named: a
// process that is no workstation holding a lock (on the lock database's lock
// file, on a file at a slot's name, on a killed workstation's slot) by the
// file and its account; a live workstation by its slot, account, machine and
// since when. Let go, the next request is granted.
TEST_F(GestorRed, ARefusalNamesWhoStandsInTheWay) {
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    const QString cuenta = QStringLiteral("cuenta ") + QString::fromLocal8Bit(pw->pw_name);
    const QString bloqueo = dao::DBEngine::lockFilePath(bdRed());
    enum class Caso { BloqueoCompartido, SlotAjeno, SlotDeUnMuerto, PuestoVivo, ArranqueBloqueado };
    const struct {
        const char* nombre;
        Caso caso;
    } casos[] = {
        {"a shared flock on the lock database's lock file", Caso::BloqueoCompartido},
        {"a flock on a file at a slot's name", Caso::SlotAjeno},
        {"a flock on a killed workstation's slot", Caso::SlotDeUnMuerto},
        {"a live workstation", Caso::PuestoVivo},
        {"an exclusive flock on the lock file met by a start", Caso::ArranqueBloqueado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir(usuarios()).removeRecursively();
        shelltest::crearBDBloqueos(bdRed());
        std::unique_ptr<Puesto> otro;
        QString retenido;  // the file a process that is no workstation holds
        std::unique_ptr<Retencion> retencion;
        const auto retener = [&](const QString& fichero, int modo) {
            retenido = fichero;
            retencion = std::make_unique<Retencion>(fichero, modo);
            ASSERT_TRUE(retencion->retenido());
        };
        if (c.caso == Caso::ArranqueBloqueado) {
            ASSERT_NO_FATAL_FAILURE(retener(bloqueo, LOCK_EX));
            Puesto p(programa(), usuarios(), bdRed());
            // The box's lines, up to the start's answer.
            QString caja;
            for (QString l = p.linea(); !l.isEmpty() && !l.startsWith("FAILED") && !l.startsWith("SLOT"); l = p.linea())
                caja += l + u'\n';
            EXPECT_TRUE(caja.startsWith("BOX El programa está bloqueado por otro usuario.")) << caja.toStdString();
            EXPECT_TRUE(caja.contains("Un proceso que no es un puesto del programa tiene bloqueado el fichero " +
                                      bloqueo + " (" + cuenta + ")"))
                << caja.toStdString();
            retencion->soltar();
            Puesto despues(programa(), usuarios(), bdRed());
            EXPECT_TRUE(despues.linea().startsWith("SLOT "));
            despues.terminar();
            continue;
        }
        auto red = arrancar();
        QString esperado;
        switch (c.caso) {
        case Caso::BloqueoCompartido: ASSERT_NO_FATAL_FAILURE(retener(bloqueo, LOCK_SH)); break;
        case Caso::SlotAjeno: ASSERT_NO_FATAL_FAILURE(retener(usuarios() + "/Usuario_0005.TXT", LOCK_EX)); break;
        case Caso::SlotDeUnMuerto: {
            QString slot;
            otro = otroPuesto(&slot);
            ASSERT_EQ(otro->orden("LOCK DECLARANTE 11111111H"), "OK");
            otro->matar();
            ASSERT_NO_FATAL_FAILURE(retener(usuarios() + "/" + slot, LOCK_EX));
            break;
        }
        case Caso::PuestoVivo: {
            QString slot;
            otro = otroPuesto(&slot);
            esperado = "El puesto " + slot + " (" + cuenta + ", máquina ";
            break;
        }
        case Caso::ArranqueBloqueado: break;
        }
        if (esperado.isEmpty())
            esperado = "Un proceso que no es un puesto del programa tiene bloqueado el fichero " + retenido + " (" +
                       cuenta + "): ";
        EXPECT_FALSE(red->booConectarAccesoExclusivo());
        EXPECT_TRUE(red->strQuienImpide().startsWith(esperado)) << red->strQuienImpide().toStdString();
        if (c.caso == Caso::PuestoVivo) {
            EXPECT_TRUE(red->strQuienImpide().contains("en marcha desde ")) << red->strQuienImpide().toStdString();
            otro->terminar();
        } else {
            retencion->soltar();
        }
        EXPECT_TRUE(red->booConectarAccesoExclusivo()) << int(red->falloConexion()) << " "
                                                       << red->strQuienImpide().toStdString();
        EXPECT_TRUE(red->booConectarAccesoCompartido());
    }
}

// A workstation that took over a killed one's place, holding exclusive use:
// a start it keeps out is told that workstation (its place, account and
// machine), never a process that is no workstation, although the place's
// file was made by the one killed.
TEST_F(GestorRed, AWorkstationThatTookOverAPlaceIsNamedAsItself) {
    QString slotA;
    auto a = otroPuesto(&slotA);
    a->matar();
    QString slotB;
    auto b = otroPuesto(&slotB);
    ASSERT_EQ(slotB, slotA);
    ASSERT_EQ(b->orden("EXCL"), "OK");
    Puesto c(programa(), usuarios(), bdRed());
    const QStringList lineas = c.lineasHasta({"SLOT ", "FAILED "});
    const QString todo = lineas.join(u'\n');
    EXPECT_TRUE(todo.contains("El puesto " + slotB + " (cuenta ")) << todo.toStdString();
    EXPECT_FALSE(todo.contains("Un proceso que no es un puesto")) << todo.toStdString();
    EXPECT_TRUE(lineas.value(lineas.size() - 1).startsWith("FAILED ")) << todo.toStdString();
    b->terminar();
}

namespace {

// The clock the fence times its own renewals by, moved on as a machine's
// sleep moves it while this process's steady clock stands still.
std::atomic<qint64> sueno{0};
qint64 relojConSueno() {
    struct timespec t {};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000 + sueno.load();
}

}  // namespace

// A machine that slept past half a lapse (the clock that counts the sleep
// moved on, the steady clock not): the next write proves first. Meanwhile
// another took its declarant: the lock manager's fence refuses, naming the
// declarant and its holder; a write on the user's database through the
// write guard is refused with that text and writes nothing, and again while
// the declarant stays open; once let go, writes go on. Without the sleep
// nothing is proved (a row changed by hand is not looked at).
TEST_F(GestorRed, AMachineThatSleptPastHalfALapseProvesWhatItHoldsBeforeItWrites) {
    sueno = 0;
    senal::setRelojVida(relojConSueno);
    struct Devolver {
        ~Devolver() {
            senal::setRelojVida(nullptr);
            dao::setWriteGuard({});
        }
    } devolver;
    auto red = arrancar();
    ASSERT_TRUE(red->booBloquear("DECLARANTE", "11111111H"));
    ASSERT_TRUE(red->booBloquear("DECLARANTE", "22222222J"));
    {
        auto bd = dao::DBEngine().OpenDatabase(bdRed());
        bd->Execute("UPDATE BLOQUEOS SET USUARIO='Usuario_0099.TXT OTRAVIDA' WHERE VALOR='11111111H'");
        bd->Close();
    }
    const QString usuario = carpeta.path("trabajo/DA130D14.MDB");
    shelltest::crearBDEscritura(usuario, 1);
    dao::setWriteGuard([&](const QString& ruta) {
        if (ruta == usuario) red->VallarEscritura();
    });
    auto bd = dao::DBEngine().OpenDatabase(usuario);
    const auto grabar = [&](const QString& nif) {
        try {
            bd->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, 'X')", {nif});
            return QString();
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), dao::jet::LockedByUser);
            return e.description();
        }
    };
    EXPECT_TRUE(red->booVallar());
    EXPECT_EQ(grabar("1"), QString());

    sueno = senal::msLapso() / 2 + 1000;
    const QString texto = grabar("2");
    EXPECT_TRUE(texto.startsWith("Este puesto ha estado detenido, suspendido o sin acceso a la carpeta compartida"))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("DECLARANTE 11111111H, que ahora tiene el puesto Usuario_0099.TXT")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("22222222J")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("No se ha grabado nada")) << texto.toStdString();
    EXPECT_FALSE(red->booRetiene("DECLARANTE", "11111111H"));
    EXPECT_TRUE(red->booRetiene("DECLARANTE", "22222222J"));
    // Still open: refused again, naming it.
    EXPECT_TRUE(grabar("3").contains("ya no tiene DECLARANTE 11111111H")) << grabar("3").toStdString();
    EXPECT_EQ(filas(usuario, "SELECT NIF FROM PERSONAS ORDER BY NIF"), QStringList{"1"});
    // Let go by its window: writes go on; its release leaves the other's row.
    red->Desbloquear("DECLARANTE", QString());
    EXPECT_EQ(grabar("4"), QString());
    EXPECT_EQ(filas(usuario, "SELECT NIF FROM PERSONAS ORDER BY NIF"), (QStringList{"1", "4"}));
    EXPECT_EQ(filas(bdRed(), "SELECT USUARIO FROM BLOQUEOS WHERE OBJETO='DECLARANTE'"),
              QStringList{"Usuario_0099.TXT OTRAVIDA"});
    bd->Close();
}

// A workstation that lost its connection to the lock database (it could not
// get back in after a refused exclusive connect) and was then stopped; a
// co-worker removed its slot and its sign, and another workstation, given
// exclusive use, took its declarant. Resumed, it puts its sign back, and at
// its next lock says once what it lost and who holds it (never that its
// file system does not carry locks, nor that it has no place); the lock
// after that is granted, and the declarant is held by one workstation alone.
TEST_F(GestorRed, AWorkstationThatLostItsConnectionIsToldWhatItLostAtItsNextLock) {
    QString slotA;
    auto a = otroPuesto(&slotA);
    ASSERT_EQ(a->orden("LOCK DECLARANTE 11111111H"), "OK");
    ASSERT_EQ(a->orden("USE DECLARANTE 11111111H"), "OK");
    const QString aparte = carpeta.path("aparte.MDB");
    ASSERT_TRUE(QFile::rename(bdRed(), aparte));
    EXPECT_EQ(a->orden("EXCL"), "NO");
    EXPECT_EQ(a->orden("WHY"), "MISSING DISCONNECTED");
    ASSERT_TRUE(QFile::rename(aparte, bdRed()));
    ASSERT_TRUE(a->senal(SIGSTOP));
    for (const QString& n : QDir(usuarios()).entryList(QDir::Files)) ASSERT_TRUE(QFile::remove(usuarios() + "/" + n));
    auto red = arrancar();
    ASSERT_TRUE(red->booConectarAccesoExclusivo());
    ASSERT_TRUE(red->booConectarAccesoCompartido());
    ASSERT_TRUE(red->booBloquear("DECLARANTE", "11111111H"));
    ASSERT_TRUE(a->senal(SIGCONT));

    a->enviar("LOCK DECLARANTE 22222222J");
    const QStringList lineas = a->lineasHasta({"OK", "NO ", "FAILED"});
    const QString todo = lineas.join(" | ");
    ASSERT_EQ(lineas.size(), 2) << todo.toStdString();
    EXPECT_TRUE(lineas.first().contains("DECLARANTE 11111111H, que ahora tiene el puesto " + red->strFicheroUsuario()))
        << todo.toStdString();
    EXPECT_FALSE(todo.contains("no lleva los bloqueos")) << todo.toStdString();
    EXPECT_FALSE(todo.contains("dado de alta")) << todo.toStdString();
    EXPECT_EQ(lineas.last(), "FAILED LOST");
    EXPECT_EQ(a->orden("LOCK DECLARANTE 22222222J"), "OK");
    EXPECT_EQ(a->orden("LOCK DECLARANTE 11111111H"), "NO " + red->strFicheroUsuario());
    EXPECT_EQ(bloqueos(), (QStringList{"DECLARANTE|11111111H|" + red->strFicheroUsuario(),
                                       "DECLARANTE|22222222J|" + a->orden("SLOT").mid(5)}));
    a->terminar();
    EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|11111111H|" + red->strFicheroUsuario()});
}

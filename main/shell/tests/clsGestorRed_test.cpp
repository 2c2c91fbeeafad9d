#include "main/shell/clsGestorRed.h"
#include "main/shell/tests/shelltestsupport.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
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
    QStringList bloqueos() const {
        return filas(bdRed(), QStringLiteral("SELECT OBJETO, VALOR, USUARIO FROM BLOQUEOS ORDER BY OBJETO, VALOR"));
    }

    TempFolder carpeta;
};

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
    EXPECT_EQ(bloqueos(), QStringList{"DECLARANTE|12345678Z|" + slotOtro});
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

    // A holder whose file is gone altogether counts as dead too.
    auto bd = dao::DBEngine().OpenDatabase(bdRed());
    bd->Execute("INSERT INTO BLOQUEOS VALUES ('DECLARANTE', 'C', 'Usuario_0042.TXT')");
    bd->Close();
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "C"));
    EXPECT_FALSE(QFileInfo::exists(usuarios() + "/Usuario_0042.TXT"));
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
    red->Desbloquear(" otro ", " z ");  // a named value goes whoever holds it
    EXPECT_EQ(bloqueos(), QStringList{"OTRO|Y|" + yo});

    // An object and value with an apostrophe are values, not statement text.
    EXPECT_TRUE(red->booBloquear("DECLARANTE", "O'BRIEN"));
    EXPECT_EQ(bloqueos().size(), 2);
    red->Desbloquear("", "");
    EXPECT_TRUE(bloqueos().isEmpty());

    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Debe especificar el Objeto que desea bloquear.");
    EXPECT_TRUE(red->booBloquear("  ", "X"));
    EXPECT_EQ(h.messages().at(0).title, "Red");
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
    EXPECT_EQ(h.messages().at(0).title, "Crear Usuario");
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

}  // namespace

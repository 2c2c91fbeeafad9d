// Starts of the program after work that was killed: a writer killed inside its
// commit, an upgrade or a restore cut between keeping the old database and
// putting the new one in, and the work files such runs leave behind. Every
// start must succeed with the data of the last finished operation.
#include "main/shell/ClsConfInstalacion.h"
#include "main/shell/ConversorBD.h"
#include "main/shell/ConversorBDProvisional.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/tests/shelltestsupport.h"
#include "platform/dao/jeterror.h"
#include "platform/testmain/muerteencommit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using shelltest::filas;
using testsupport::readFile;
using testsupport::TempFolder;

namespace {

class SinPantallas : public GestorPantallasArranque {
public:
    std::unique_ptr<PantallaInicio> ObtenerPantallaInicio() override { return nullptr; }
    bool booCargarGestorPantallas(clsInterfazAlmacDAO36&, qint32) override { return true; }
    void DesHabilitar(const QString&, const QString&, QWidget*, const QString&, bool) override {}
};

class VentanaContada : public VentanaPrincipal {
public:
    int veces = 0;
    void Mostrar(GQ130_MAIN&, const QString&, const QString&, bool) override { ++veces; }
};

using shelltest::ConversorPersonas;

// The child: changes every person's name in one transaction and is killed
// inside its commit.
TEST(DISABLED_HijoCaidas, MuereDentroDelCommit) {
    const QByteArray ruta = qgetenv("GQ_HIJO_BD");
    ASSERT_FALSE(ruta.isEmpty());
    EXPECT_TRUE(testsupport::dieInsideCommit(QString::fromLocal8Bit(ruta),
                                             "UPDATE PERSONAS SET NOMBRE = 'A MEDIAS ' || NIF"));
}

// Files a user may keep beside the databases, named like the program's work
// files but not made by it: the tidy leaves them.
const char* const kDelUsuario[] = {"GQ130_2014.ini.backup", "~r4t5y6_DA130D14.MDB", "DA130D14.MDB.q1w2e3.part",
                                   "~u7i8o9_copia.VOV", "~GQ130-notas.txt"};

class Caidas : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(programa());
        for (const char* f : {"DU130R14.MDB", "DA130D14.MDB", "DA130D14VB.mdb", "GQ130N14.MDB"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR) + "/" + f, programa() + "/" + f)) << f;
        instalar();
    }
    // A workstation that has made its first start, with its own databases.
    void instalar() {
        QDir(local()).removeRecursively();
        QDir().mkpath(local());
        for (const char* f : {"DA130D14.MDB", "GQ130N14.MDB"}) QFile::copy(programa() + "/" + f, local() + "/" + f);
        testsupport::writeFile(ini(), "[Instalacion]\r\nPrimeraVez=N\r\nTipoInstalacion=LOCAL\r\n[CSA]\r\nActiva=N\r\n");
    }
    QString programa() const { return carpeta.path("programa"); }
    QString local() const { return carpeta.path("local"); }
    QString ini() const { return local() + "/GQ130_2014.ini"; }
    QString escritura() const { return local() + "/DA130D14.MDB"; }

    // The program's start-up; true when it reached the main window.
    bool arrancar() {
        GQ130_MAIN::Servicios s;
        s.pantallas = std::make_shared<SinPantallas>();
        s.ventanaPrincipal = ventana;
        s.crearConversor = [] { return std::make_unique<ConversorPersonas>(); };
        GQ130_MAIN principal(programa(), local(), s);
        return principal.Main() && ventana->veces > 0;
    }
    // Persons with their names; 2000 of them make a transaction that does not
    // fit a small page cache.
    void personas(const QString& ruta, int cuantas = 20) {
        auto bd = dao::DBEngine().OpenDatabase(ruta);
        bd->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO PERSONAS (NIF, NOMBRE) SELECT printf('%08dX', i), 'PERSONA ' || hex(randomblob(100)) FROM n",
                    QVariantList{cuantas});
        bd->Close();
    }
    long version(const QString& ruta) { return lngLeerVersionBD(ruta).value_or(-1); }
    void cambiarVersion(const QString& ruta, long numero) {
        auto bd = dao::DBEngine().OpenDatabase(ruta);
        bd->Execute("UPDATE T_VERSION SET NUMERO = ?", {QVariant(qlonglong(numero))});
        bd->Close();
    }
    // Files of the work folder besides the databases, their lock files and the settings file.
    QStringList restos() const {
        QStringList r;
        for (const QString& f : QDir(local()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (!QStringList{"DA130D14.MDB", "DA130D14.ldb", "GQ130N14.MDB", "GQ130N14.ldb", "GQ130_2014.ini",
                             "_Usuarios"}
                     .contains(f))
                r << f;
        return r;
    }

    TempFolder carpeta;
    std::shared_ptr<VentanaContada> ventana = std::make_shared<VentanaContada>();
};

TEST_F(Caidas, AStartAfterAWriterKilledInsideItsCommitSucceedsWithTheLastCommittedData) {
    personas(escritura(), 2000);
    const QStringList antes = filas(escritura(), "SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF");
    QProcess hijo;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("GQ_HIJO_BD", escritura());
    hijo.setProcessEnvironment(e);
    hijo.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_HijoCaidas.MuereDentroDelCommit"});
    ASSERT_TRUE(hijo.waitForFinished(60000));
    ASSERT_EQ(hijo.exitStatus(), QProcess::CrashExit) << "the child was not killed inside its commit";
    ASSERT_GT(QFileInfo(escritura() + "-journal").size(), 0) << "no hot journal was left";

    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    EXPECT_TRUE(arrancar());
    EXPECT_TRUE(h.messages().empty());
    EXPECT_FALSE(QFileInfo::exists(escritura() + "-journal"));
    EXPECT_EQ(filas(escritura(), "SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF"), antes);
    EXPECT_EQ(filas(escritura(), "PRAGMA integrity_check"), QStringList{"ok"});
}

// What a run killed between its steps leaves, and what the next start must
// make of it: each case the one box line it shows, the data it starts with.
TEST_F(Caidas, AStartSettlesWhatAnInterruptedUpgradeOrRestoreLeft) {
    const long actual = version(programa() + "/DA130D14VB.mdb");
    ASSERT_GE(actual, 1);
    enum class Corte {
        EntreLosPasosDeLaActualizacion,
        EntreLosRenombresAnteriores,
        EntreLosPasosDeLaRestauracion,
        Restos,
        NacimientosCortados
    };
    struct Caso {
        const char* nombre;
        Corte corte;
        QString caja;  // empty: no box
    } casos[] = {
        {"upgrade cut between keeping the old file and renaming the new one in",
         Corte::EntreLosPasosDeLaActualizacion, "Se ha deshecho una actualización interrumpida de la base de datos "},
        {"upgrade of an earlier program cut between its two renames", Corte::EntreLosRenombresAnteriores,
         "Se ha recuperado la base de datos "},
        {"restore cut between keeping the old file and renaming the new one in",
         Corte::EntreLosPasosDeLaRestauracion, "Se ha deshecho una restauración interrumpida de la base de datos "},
        {"work files of killed upgrades, restores, backups and settings saves", Corte::Restos, ""},
        {"only what births killed before their names left", Corte::NacimientosCortados, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        instalar();
        personas(escritura());
        const QStringList datos = filas(escritura(), "SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF");
        const bool actualiza = c.corte != Corte::EntreLosPasosDeLaRestauracion && c.corte != Corte::Restos &&
                               c.corte != Corte::NacimientosCortados;
        if (actualiza) cambiarVersion(escritura(), actual - 1);
        const QString conservada = local() + QStringLiteral("/DA130D14_V%1.MDB").arg(actual - 1);
        const QString nueva = local() + "/~GQ130-a1b2c3~DA130D14.MDB";
        switch (c.corte) {
        case Corte::EntreLosPasosDeLaActualizacion:
            ASSERT_EQ(::link(QFile::encodeName(escritura()).constData(), QFile::encodeName(conservada).constData()), 0);
            QFile::copy(programa() + "/DA130D14VB.mdb", nueva);
            break;
        case Corte::EntreLosRenombresAnteriores:
            ASSERT_TRUE(QFile::rename(escritura(), conservada));
            QFile::copy(programa() + "/DA130D14VB.mdb", nueva);
            break;
        case Corte::EntreLosPasosDeLaRestauracion:
            QDir().mkpath(local() + "/_bak");
            ASSERT_EQ(::link(QFile::encodeName(escritura()).constData(),
                             QFile::encodeName(local() + "/_bak/DA130D141.BAK").constData()),
                      0);
            QFile::copy(escritura(), local() + "/~GQ130-x1y2z3~DA130D14.MDB");
            testsupport::writeFile(local() + "/~GQ130-x1y2z3~DA130D14.ldb", "");
            break;
        case Corte::Restos:
            for (const char* f : {"~GQ130-q1w2e3~DA130D14.MDB", "~GQ130-q1w2e3~DA130D14.ldb",
                                  "~GQ130-r4t5y6~DA130D14.MDB-journal", "~GQ130-p0o9i8~Restaurar/DA130D14.MDB",
                                  "~GQ130-p0o9i8~Restaurar/VOVp0o9i8.TMP", "~GQ130-a1b2c3~Copia/VOVa1b2c3.TMP",
                                  "~GQ130-u7i8o9~copia.VOV", "~GQ130-Xy7Q2b~GQ130_2014.ini"})
                testsupport::writeFile(local() + "/" + f, "a part of a killed run");
            // The user's own files, of names like the program's: none is the program's.
            for (const char* f : kDelUsuario) testsupport::writeFile(local() + "/" + f, "the user's");
            break;
        case Corte::NacimientosCortados:
            // A restore killed before its work folder's rename into its name,
            // and a folder's and a file's births killed before theirs.
            for (const char* d : {".~GQ130-m3n4b5~Restaurar", ".~k2l3m4~dir"}) QDir().mkpath(local() + "/" + d);
            for (const char* f : {".~k2l3m4~new", ".~z9y8x7~new"}) testsupport::writeFile(local() + "/" + f, "");
            break;
        }
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        if (!c.caja.isEmpty()) h.answerMessage(ui::Answer::OK, c.caja);
        EXPECT_TRUE(arrancar());
        EXPECT_EQ(h.messages().size(), c.caja.isEmpty() ? 0u : 1u);
        if (!h.messages().empty()) {
            EXPECT_FALSE(h.messages().at(0).text.contains('\n'));
        }
        EXPECT_EQ(version(escritura()), actual);
        EXPECT_EQ(filas(escritura(), "SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF"), datos);
        // An upgrade done again keeps the old file once, under its own name.
        QStringList esperados;
        if (actualiza) esperados << QFileInfo(conservada).fileName();
        if (c.corte == Corte::EntreLosPasosDeLaRestauracion) esperados << "_bak";
        if (c.corte == Corte::Restos)
            for (const char* f : kDelUsuario) esperados << QString::fromLatin1(f);
        esperados.sort();
        QStringList quedan = restos();
        quedan.sort();
        EXPECT_EQ(quedan, esperados);
        if (actualiza) {
            EXPECT_EQ(version(conservada), actual - 1);
        }
        if (c.corte == Corte::EntreLosPasosDeLaRestauracion) {
            EXPECT_TRUE(QDir(local() + "/_bak").isEmpty());
        }
    }
}

// With the live database gone, the kept copy of the highest version goes back,
// whichever was written last.
TEST_F(Caidas, WithTheDatabaseMissingTheKeptCopyOfTheHighestVersionGoesBack) {
    const long actual = version(programa() + "/DA130D14VB.mdb");
    personas(escritura(), 3);
    const QStringList datos = filas(escritura(), "SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF");
    cambiarVersion(escritura(), actual - 1);
    const QString alta = local() + QStringLiteral("/DA130D14_V%1.MDB").arg(actual - 1);
    const QString baja = local() + QStringLiteral("/DA130D14_V%1.MDB").arg(actual - 2);
    ASSERT_TRUE(QFile::copy(escritura(), baja));
    cambiarVersion(baja, actual - 2);
    {
        auto bd = dao::DBEngine().OpenDatabase(baja);
        bd->Execute("UPDATE PERSONAS SET NOMBRE = 'DE UNA VERSION ANTERIOR'");
        bd->Close();
    }
    ASSERT_TRUE(QFile::rename(escritura(), alta));
    // The lower version written last: a choice by date would take it.
    QFile f(baja);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Se ha recuperado la base de datos");
    EXPECT_TRUE(arrancar());
    EXPECT_EQ(version(escritura()), actual);
    EXPECT_EQ(filas(escritura(), "SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF"), datos);
    EXPECT_TRUE(QFileInfo::exists(baja));
}

// Another workstation holds the user database: its work files are in use and
// nothing of the folder is touched.
TEST_F(Caidas, WorkFilesAreLeftAloneWhileAnotherProcessUsesTheDatabases) {
    testsupport::writeFile(local() + "/~GQ130-r4t5y6~DA130D14.MDB", "another workstation's copy");
    shelltest::Sujecion otro(escritura());
    ASSERT_TRUE(otro.sujeta());
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    ClsConfInstalacion conf(programa(), local());
    conf.strBDVacia("DA130D14VB.mdb");
    ConversorPersonas conversor;
    conf.clsConverBD(&conversor);
    conf.AgregarArchivosRed(programa() + "/DA130D14.MDB", "BD_ESCRITURA");
    conf.AgregarArchivosRed(programa() + "/GQ130N14.MDB", "");
    conf.StrFicheroINI(ini());
    EXPECT_TRUE(conf.booCompletarInstalacion());
    EXPECT_TRUE(QFileInfo::exists(local() + "/~GQ130-r4t5y6~DA130D14.MDB"));
}


// The start's tidy takes the databases' use as every open takes it: a hard
// link to someone's file at a database's lock name (a file with a second
// name) and a dangling link there are both named as not the program's; the
// one keeps its mode, group and content, the other makes nothing at its target.
TEST_F(Caidas, TheTidysExclusiveUseNeitherFollowsNorModesALockFileItDidNotMake) {
    if (::geteuid() != 0) GTEST_SKIP() << "the victim's file is given a group of its own as root";
    QTemporaryDir ajena;  // the victim's own folder
    const QString victima = ajena.filePath("privado");
    const QString lock = local() + "/DA130D14.ldb";
    const struct {
        const char* nombre;
        bool duro;  // a hard link; else a dangling link
    } casos[] = {{"hard link to the victim's file", true}, {"dangling link", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        instalar();
        ASSERT_EQ(::chown(QFile::encodeName(escritura()).constData(), uid_t(-1), 61000), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(escritura()).constData(), 0660), 0);
        // Something a killed run left: the tidy takes exclusive use.
        testsupport::writeFile(local() + "/~GQ130-q1w2e3~DA130D14.MDB", "a part of a killed run");
        QFile::remove(victima);
        if (c.duro) {
            testsupport::writeFile(victima, "the victim's");
            ASSERT_EQ(::chmod(QFile::encodeName(victima).constData(), 0600), 0);
            ASSERT_EQ(::link(QFile::encodeName(victima).constData(), QFile::encodeName(lock).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::link(victima, lock));
        }
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // The tidy names the file (a second name as such); the start then
        // cannot open the database and stops, said in that step's box alone.
        const QString dicho = c.duro ? dao::otherNameError(lock).description() : dao::notProgramFileError(lock).description();
        h.answerMessage(ui::Answer::OK, dicho).answerMessage(ui::Answer::OK);
        EXPECT_FALSE(arrancar());
        ASSERT_FALSE(h.messages().empty());
        EXPECT_EQ(h.messages().at(0).text, dicho);
        if (c.duro) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(victima).constData(), &st), 0);
            EXPECT_EQ(int(st.st_mode & 07777), 0600);
            EXPECT_EQ(st.st_gid, gid_t(0));
            EXPECT_EQ(readFile(victima), "the victim's");
            EXPECT_TRUE(QFileInfo::exists(lock));
        } else {
            EXPECT_FALSE(QFileInfo::exists(victima));
            EXPECT_TRUE(QFileInfo(lock).isSymLink());
        }
        QFile::remove(lock);
    }
}

}  // namespace

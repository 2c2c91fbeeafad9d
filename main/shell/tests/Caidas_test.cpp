// Starts of the program after work that was killed: a writer killed inside its
// commit, an upgrade or a restore cut between keeping the old database and
// putting the new one in, and the work files such runs leave behind. Every
// start must succeed with the data of the last finished operation.
#include "main/shell/ClsConfInstalacion.h"
#include "main/shell/ConversorBD.h"
#include "main/shell/ConversorBDProvisional.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/tests/shelltestsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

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

// Carries the persons into the new database, as the real converter carries
// every registered table.
class ConversorPersonas : public ConversorBD {
public:
    std::optional<long> lngVersionBD(const QString& ruta) override { return lngLeerVersionBD(ruta); }
    bool booAgregarTabla(const QString&, bool) override { return true; }
    bool booTranspasarDatos(const QString& origen, const QString& destino) override {
        const QStringList personas = filas(origen, "SELECT NIF, NOMBRE FROM PERSONAS");
        auto bd = dao::DBEngine().OpenDatabase(destino);
        for (const QString& p : personas)
            bd->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, ?)", {p.section('|', 0, 0), p.section('|', 1)});
        bd->Close();
        return true;
    }
};

// The child: changes every person's name in one transaction, with a page cache
// too small to hold it so that changed pages reach the file, and kills itself
// inside the commit. What it leaves is a hot journal.
TEST(DISABLED_HijoCaidas, MuereDentroDelCommit) {
    const QByteArray ruta = qgetenv("GQ_HIJO_BD");
    ASSERT_FALSE(ruta.isEmpty());
    auto uso = dao::DBEngine().OpenDatabase(QString::fromLocal8Bit(ruta));  // holds the use as the program does
    sqlite3* bd = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ruta.constData(), &bd, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_exec(bd, "PRAGMA cache_size = 1", nullptr, nullptr, nullptr);
    sqlite3_commit_hook(
        bd,
        [](void*) -> int {
            std::raise(SIGKILL);
            return 0;
        },
        nullptr);
    ASSERT_EQ(sqlite3_exec(bd, "BEGIN IMMEDIATE; UPDATE PERSONAS SET NOMBRE = 'A MEDIAS ' || NIF; COMMIT;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
}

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
    enum class Corte { EntreLosPasosDeLaActualizacion, EntreLosRenombresAnteriores, EntreLosPasosDeLaRestauracion, Restos };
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
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        instalar();
        personas(escritura());
        const QStringList datos = filas(escritura(), "SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF");
        const bool actualiza = c.corte != Corte::EntreLosPasosDeLaRestauracion && c.corte != Corte::Restos;
        if (actualiza) cambiarVersion(escritura(), actual - 1);
        const QString conservada = local() + QStringLiteral("/DA130D14_V%1.MDB").arg(actual - 1);
        const QString nueva = local() + "/DA130D14.MDB.a1b2c3.part";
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
            QFile::copy(escritura(), local() + "/~x1y2z3_DA130D14.MDB");
            testsupport::writeFile(local() + "/~x1y2z3_DA130D14.ldb", "");
            break;
        case Corte::Restos:
            for (const char* f : {"DA130D14.MDB.q1w2e3.part", "DA130D14.MDB.q1w2e3.ldb", "~r4t5y6_DA130D14.MDB",
                                  "~r4t5y6_DA130D14.MDB-journal", "~r4t5y6_DA130D14.ldb", "_TmpCs/DA130D14.MDB",
                                  "_TmpCs/VOVp0o9i8.TMP", "_TmpCs/VOVp0o9i8.ldb", "_TmpCopia/VOVa1b2c3.TMP",
                                  "~u7i8o9_copia.VOV", "GQ130_2014.ini.Xy7Q2b"})
                testsupport::writeFile(local() + "/" + f, "a part of a killed run");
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
        EXPECT_EQ(restos(), esperados);
        if (actualiza) {
            EXPECT_EQ(version(conservada), actual - 1);
        }
        if (c.corte == Corte::EntreLosPasosDeLaRestauracion) {
            EXPECT_TRUE(QDir(local() + "/_bak").isEmpty());
        }
    }
}

// Another workstation holds the user database: its work files are in use and
// nothing of the folder is touched.
TEST_F(Caidas, WorkFilesAreLeftAloneWhileAnotherProcessUsesTheDatabases) {
    testsupport::writeFile(local() + "/~r4t5y6_DA130D14.MDB", "another workstation's copy");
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
    EXPECT_TRUE(QFileInfo::exists(local() + "/~r4t5y6_DA130D14.MDB"));
}

}  // namespace

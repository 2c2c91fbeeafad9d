// Work killed with SIGKILL at random moments, in real child processes: what is
// left must be the old file or a complete new one, never a part of either.
#include "libs/backup/ClsConversionBD.h"
#include "libs/backup/F_ELEGIR.h"
#include "libs/backup/F_GUARDAR.h"
#include "libs/backup/clsGestorCopiaSeguridad.h"
#include "libs/backup/tests/copiahijos.h"
#include "libs/backup/tests/copiasupport.h"
#include "libs/backup/tests/dialogoscopia.h"
#include "platform/dcl/explode.h"
#include "platform/fs/sharedfolder.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProcessEnvironment>
#include <QPushButton>

#include <atomic>
#include <csignal>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

QString entorno(const char* nombre) { return qEnvironmentVariable(nombre); }

// A database of about `megas` MB of poorly compressible rows.
QString baseGrande(const QString& ruta, int megas) {
    auto bd = dao::DBEngine().CreateDatabase(ruta);
    bd->ExecuteScript(QStringLiteral(
        "CREATE TABLE T_VERSION (NUMERO INTEGER); INSERT INTO T_VERSION VALUES (1);"
        "CREATE TABLE DATOS (ID INTEGER PRIMARY KEY, TEXTO TEXT);"));
    bd->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO DATOS (TEXTO) SELECT hex(randomblob(400)) || ' declarante ' || i FROM n"),
                QVariantList{QVariant(megas * 1024 * 1024 / 880)});
    bd->Close();
    return ruta;
}

// True when the bytes are a whole backup whose single body expands to `original`.
bool copiaCompleta(const QByteArray& copia, const QByteArray& original) {
    QByteArray expandida;
    return copiasupport::expandirCopiaEntera(copia, expandida) && expandida == original;
}

// A child's work, done again and again until it is killed, every box answered.
template <typename Vuelta>
void SinFin(Vuelta&& vuelta) {
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    for (;;) {
        vuelta(h);
        h.clear();
    }
}

// The child: backs the work folder's database up under the same name, again and again.
TEST(DISABLED_Hijo, CopiaSinFin) {
    const QString trabajo = entorno("GQ_HIJO_TRABAJO");
    ASSERT_FALSE(trabajo.isEmpty());
    SinFin([&](ui::ScriptedHandler& h) {
        auto g = copiasupport::gestorDeBD(trabajo, trabajo);
        copiasupport::guardarComo(h, "copia");
        h.answerMessage(ui::Answer::Yes);
        QString fichero;
        bool cancelado = false;
        g.booSalvar(fichero, cancelado);
    });
}

// The child: converts the origin into the destination, again and again.
TEST(DISABLED_Hijo, ConversionSinFin) {
    SinFin([](ui::ScriptedHandler&) {
        ClsConversionBD c;
        c.booAgregarTabla("T_VERSION", false);
        c.booAgregarTabla("DATOS", true);
        c.booTranspasarDatos(entorno("GQ_HIJO_ORIGEN"), entorno("GQ_HIJO_DESTINO"));
    });
}

// A restore of `copia` into the work folder, its converter carrying DATOS.
void prepararRestauracion(clsGestorCopiaSeguridad& g, const QString& trabajo, const QString& copia) {
    g.strClave = "COP_130_2015";
    g.strCarpetaTrabajo = trabajo;
    g.strCarpetaSeleccionArchivos = QFileInfo(copia).path();
    g.objConversorBD->booAgregarTabla("T_VERSION", false);
    g.objConversorBD->booAgregarTabla("DATOS", true);
}

// The child: restores the backup into the work folder, again and again.
TEST(DISABLED_Hijo, RestauracionSinFin) {
    const QString trabajo = entorno("GQ_HIJO_TRABAJO");
    const QString copia = entorno("GQ_HIJO_COPIA");
    ASSERT_FALSE(trabajo.isEmpty());
    SinFin([&](ui::ScriptedHandler& h) {
        clsGestorCopiaSeguridad g;
        prepararRestauracion(g, trabajo, copia);
        copiasupport::elegir(h, copia);
        bool cancelado = false;
        g.booRestaurar(cancelado, true);
    });
}

// The child: one restore of the backup into the work folder, killed by
// itself (SIGKILL, as a power cut would end it) the first time the file
// layer reaches the step GQ_HIJO_PASO on a path holding GQ_HIJO_RUTA.
TEST(DISABLED_Hijo, RestauracionCortadaEnUnPaso) {
    const QString trabajo = entorno("GQ_HIJO_TRABAJO");
    const QString copia = entorno("GQ_HIJO_COPIA");
    const QByteArray paso = entorno("GQ_HIJO_PASO").toUtf8();
    const QString ruta = entorno("GQ_HIJO_RUTA");
    ASSERT_FALSE(trabajo.isEmpty());
    fs::setStepHook([&](const char* p, const QString& r) {
        if (paso == p && r.contains(ruta)) ::kill(::getpid(), SIGKILL);
    });
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    clsGestorCopiaSeguridad g;
    prepararRestauracion(g, trabajo, copia);
    copiasupport::elegir(h, copia);
    bool cancelado = false;
    g.booRestaurar(cancelado, entorno("GQ_HIJO_CONVERSOR") == u"1");
}

TEST(Interrupciones, BackupKilledLeavesTheEarlierOrAWholeCopy) {
    TempFolder dir;
    const QString trabajo = dir.path("trabajo");
    QDir().mkpath(trabajo);
    const QString bd = baseGrande(trabajo + "/DA130D14.MDB", 50);
    const QByteArray original = readFile(bd);
    const QString copia = dir.file("trabajo/copia.VOV", "la copia anterior");
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("GQ_HIJO_TRABAJO", trabajo);
    for (quint32 vuelta = 1; vuelta <= 3; ++vuelta) {
        SCOPED_TRACE(vuelta);
        const QByteArray antes = readFile(copia);
        copiahijos::matarAlAzar("DISABLED_Hijo.CopiaSinFin", e, 4000, vuelta);
        const QByteArray despues = readFile(copia);
        EXPECT_TRUE(despues == antes || copiaCompleta(despues, original)) << despues.left(40).toStdString();
        EXPECT_EQ(readFile(bd), original);
    }
    // Whatever the killed backups left in the folder, the next backup there
    // removes: only the backup file and the database stay.
    testsupport::writeFile(trabajo + "/~GQ130-m4t4d0~copia.VOV", "killed at its rename");
    const QString delUsuario = dir.file("trabajo/~m4t4d0_copia.VOV", "the user's");
    auto g = copiasupport::gestorDeBD(trabajo, trabajo);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    copiasupport::guardarComo(h, "copia");
    h.answerMessage(ui::Answer::Yes, "El Fichero ya existe");
    QString fichero;
    bool cancelado = false;
    ASSERT_TRUE(g.booSalvar(fichero, cancelado));
    QStringList quedan = QDir(trabajo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    quedan.sort();
    EXPECT_EQ(quedan, (QStringList{"DA130D14.MDB", "copia.VOV", "~m4t4d0_copia.VOV"}));
    EXPECT_EQ(readFile(delUsuario), "the user's");
    EXPECT_TRUE(copiaCompleta(readFile(copia), original));
}

TEST(Interrupciones, ConversionKilledLeavesTheOldOrTheNewDestination) {
    TempFolder dir;
    const QString origen = baseGrande(dir.path("viejo.mdb"), 8);
    copiasupport::ejecutar(origen, "UPDATE T_VERSION SET NUMERO = 1");
    const QString destino = copiasupport::crearBD(
        dir.path("nuevo.mdb"), "CREATE TABLE T_VERSION (NUMERO INTEGER); INSERT INTO T_VERSION VALUES (2);"
                               "CREATE TABLE DATOS (ID INTEGER PRIMARY KEY, TEXTO TEXT, EXTRA TEXT DEFAULT 'x');"
                               "INSERT INTO DATOS (ID, TEXTO) VALUES (1, 'plantilla');");
    const QByteArray viejo = readFile(destino);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("GQ_HIJO_ORIGEN", origen);
    e.insert("GQ_HIJO_DESTINO", destino);
    const QStringList filasOrigen = copiasupport::filas(origen, "SELECT COUNT(*) FROM DATOS");
    for (quint32 vuelta = 1; vuelta <= 3; ++vuelta) {
        SCOPED_TRACE(vuelta);
        copiahijos::matarAlAzar("DISABLED_Hijo.ConversionSinFin", e, 3000, 100 + vuelta);
        EXPECT_EQ(copiasupport::integridad(destino), "ok");
        const bool esViejo = readFile(destino) == viejo;
        if (!esViejo) {
            EXPECT_EQ(copiasupport::filas(destino, "SELECT COUNT(*) FROM DATOS"), filasOrigen);
        }
    }
}

TEST(Interrupciones, RestoreKilledLeavesTheOldOrTheNewDatabase) {
    TempFolder dir;
    // The backup holds database A; the work folder starts with database B.
    const QString fuente = dir.path("fuente");
    QDir().mkpath(fuente);
    const QByteArray a = readFile(baseGrande(fuente + "/DA130D14.MDB", 8));
    const QString trabajo = dir.path("trabajo");
    QDir().mkpath(trabajo);
    const QString bd = baseGrande(trabajo + "/DA130D14.MDB", 2);
    const QByteArray b = readFile(bd);
    const QString copia = copiasupport::salvarBD(fuente, dir.path("copias"));
    ASSERT_FALSE(copia.isEmpty());
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("GQ_HIJO_TRABAJO", trabajo);
    e.insert("GQ_HIJO_COPIA", copia);
    for (quint32 vuelta = 1; vuelta <= 3; ++vuelta) {
        SCOPED_TRACE(vuelta);
        copiahijos::matarAlAzar("DISABLED_Hijo.RestauracionSinFin", e, 2500, 200 + vuelta);
        const QByteArray ahora = readFile(bd);
        EXPECT_TRUE(ahora == a || ahora == b);
        EXPECT_EQ(copiasupport::integridad(bd), "ok");
    }
    // The next restore takes over what an interrupted one left in its folder.
    testsupport::writeFile(trabajo + "/~GQ130-b2c3d4~Restaurar/DA130D14.MDB", "a part of an earlier restore");
    clsGestorCopiaSeguridad g;
    prepararRestauracion(g, trabajo, copia);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    copiasupport::elegir(h, copia);
    bool cancelado = false;
    EXPECT_TRUE(g.booRestaurar(cancelado, true));
    EXPECT_EQ(readFile(bd), a);
    EXPECT_EQ(copiasupport::restosDeTrabajo(trabajo), QStringList());
}

// A restore killed just before each of its renames (its work folder's, the
// second name that keeps the live database in "_bak", the new database's
// over the live name), then a restore again with no start in between: the
// killed one left the data before it whole, and the next one finishes the
// job from there (what a cut between the last two renames left is undone
// first, as a start would): the data is the backup's, the live database has
// one name, and the database it replaced is kept whole in "_bak".
TEST(Interrupciones, ARestoreKilledAtEachOfItsRenamesIsRunAgainWithoutAStart) {
    TempFolder dir;
    const char* esquema = "CREATE TABLE T_VERSION (NUMERO INTEGER); INSERT INTO T_VERSION VALUES (1);"
                          "CREATE TABLE DATOS (ID INTEGER PRIMARY KEY, TEXTO TEXT);";
    const QString fuente = dir.path("fuente");
    QDir().mkpath(fuente);
    copiasupport::crearBD(fuente + "/DA130D14.MDB", esquema);
    copiasupport::ejecutar(fuente + "/DA130D14.MDB", "INSERT INTO DATOS (TEXTO) VALUES ('de la copia')");
    const QString copia = copiasupport::salvarBD(fuente, dir.path("copias"));
    ASSERT_FALSE(copia.isEmpty());
    const bool sinEnlaces = fs::lacks() & fs::NoHardLinks;
    struct Caso {
        const char* paso;
        const char* ruta;
    } pasos[] = {
        {"folder.made", "Restaurar"},         // the work folder, before its rename into its name
        {"link.chosen", "_bak/DA130D14"},      // the live database, before its second name
        {"replace.renaming", "DA130D14.MDB"},  // the new database, before its rename over the live one
    };
    for (const Caso& c : pasos) {
        for (const bool conversor : {true, false}) {
            SCOPED_TRACE(std::string(c.paso) + (conversor ? " (converter)" : " (file itself)"));
            const QString trabajo = dir.path(QStringLiteral("trabajo-%1-%2").arg(c.paso).arg(conversor));
            QDir().mkpath(trabajo);
            const QString bd = copiasupport::crearBD(trabajo + "/DA130D14.MDB", esquema);
            copiasupport::ejecutar(bd, "INSERT INTO DATOS (TEXTO) VALUES ('anteriores')");
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert("GQ_HIJO_TRABAJO", trabajo);
            e.insert("GQ_HIJO_COPIA", copia);
            e.insert("GQ_HIJO_PASO", c.paso);
            e.insert("GQ_HIJO_RUTA", c.ruta);
            e.insert("GQ_HIJO_CONVERSOR", conversor ? "1" : "0");
            QProcess hijo;
            hijo.setProcessEnvironment(e);
            hijo.setProgram(QCoreApplication::applicationFilePath());
            hijo.setArguments({"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_Hijo.RestauracionCortadaEnUnPaso"});
            hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            hijo.start();
            ASSERT_TRUE(hijo.waitForFinished(-1));
            // Where no second name can be made, the kept file is a copy: there
            // is no moment before a second name to be killed at.
            const bool cortada = !(sinEnlaces && QByteArray(c.paso) == "link.chosen");
            EXPECT_EQ(hijo.exitStatus() == QProcess::CrashExit, cortada);
            if (cortada) {
                EXPECT_EQ(copiasupport::filas(bd, "SELECT TEXTO FROM DATOS"), QStringList{"anteriores"});
                EXPECT_EQ(copiasupport::integridad(bd), "ok");
            }
            if (!conversor) {
                // A backup first, with no start either: it takes the data
                // before the killed restore (and undoes what it left).
                const QString antes = copiasupport::salvarBD(trabajo, dir.path("antes"));
                ASSERT_FALSE(antes.isEmpty());
                QByteArray expandida;
                ASSERT_TRUE(copiasupport::expandirCopiaEntera(readFile(antes), expandida));
                const QString vista = dir.file("antes/vista.MDB", expandida);
                EXPECT_EQ(copiasupport::filas(vista, "SELECT TEXTO FROM DATOS"),
                          QStringList{cortada ? "anteriores" : "de la copia"});
                QFile::remove(antes);
            }

            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            copiasupport::elegir(h, copia);
            clsGestorCopiaSeguridad g;
            prepararRestauracion(g, trabajo, copia);
            bool cancelado = false;
            ASSERT_TRUE(g.booRestaurar(cancelado, conversor)) << (h.messages().empty() ? std::string()
                                                                     : h.messages().back().text.toStdString());
            EXPECT_FALSE(cancelado);
            EXPECT_TRUE(h.messages().empty());
            EXPECT_EQ(copiasupport::filas(bd, "SELECT TEXTO FROM DATOS"), QStringList{"de la copia"});
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(bd).constData(), &st), 0);
            EXPECT_EQ(st.st_nlink, nlink_t(1));
            // The database replaced: the one before the killed restore, or
            // the one a restore that was not killed put in.
            EXPECT_EQ(copiasupport::filas(g.strFicheroBAK, "SELECT TEXTO FROM DATOS"),
                      QStringList{cortada ? "anteriores" : "de la copia"});
            EXPECT_EQ(copiasupport::restosDeTrabajo(trabajo), QStringList());
        }
    }
}

// Another workstation's start-up tidy, run again and again in the folder
// where backups, restores and conversions work: each of them ends whole, and
// the tidy never finds one of their work files unheld (it removes nothing
// that any of them goes on to use).
TEST(Interrupciones, ATidyInALoopRemovesNoWorkFileInUse) {
    TempFolder dir;
    const QString trabajo = dir.path("trabajo");
    QDir().mkpath(trabajo);
    const QString bd = baseGrande(trabajo + "/DA130D14.MDB", 1);
    const QString copia = copiasupport::salvarBD(trabajo, trabajo);
    ASSERT_FALSE(copia.isEmpty());
    const QString origen = baseGrande(dir.path("viejo.mdb"), 1);
    const QString destino = copiasupport::crearBD(
        trabajo + "/NUEVO.MDB", "CREATE TABLE T_VERSION (NUMERO INTEGER); INSERT INTO T_VERSION VALUES (2);"
                                "CREATE TABLE DATOS (ID INTEGER PRIMARY KEY, TEXTO TEXT);");
    std::atomic<bool> fin{false};
    std::atomic<int> quitados{0};
    std::thread limpieza([&] {
        while (!fin) quitados += win::removeStaleWorkFiles(trabajo);
    });
    int copias = 0, restauraciones = 0, conversiones = 0;
    for (int vuelta = 0; vuelta < 60; ++vuelta) {
        SCOPED_TRACE(vuelta);
        ui::ScriptedHandler h;
        h.setLenient();
        ui::ScopedHandler scope(h);
        auto g = copiasupport::gestorDeBD(trabajo, trabajo);
        copiasupport::guardarComo(h, "vuelta");
        QString fichero;
        bool cancelado = false;
        copias += g.booSalvar(fichero, cancelado) && copiaCompleta(readFile(fichero), readFile(bd)) ? 1 : 0;
        h.clear();
        if (vuelta % 3 == 0) {
            clsGestorCopiaSeguridad r;
            prepararRestauracion(r, trabajo, copia);
            copiasupport::elegir(h, copia);
            restauraciones += r.booRestaurar(cancelado, true) && copiasupport::integridad(bd) == "ok" ? 1 : 0;
        } else if (vuelta % 3 == 1) {
            ClsConversionBD c;
            c.booAgregarTabla("T_VERSION", false);
            c.booAgregarTabla("DATOS", true);
            conversiones += c.booTranspasarDatos(origen, destino) && copiasupport::integridad(destino) == "ok" ? 1 : 0;
        }
    }
    fin = true;
    limpieza.join();
    EXPECT_EQ(copias, 60);
    EXPECT_EQ(restauraciones, 20);
    EXPECT_EQ(conversiones, 20);
    // Where the file system cannot make a file without a name and link it
    // in, or rename a folder without replacing, a file (a work file, or the
    // hold of a folder's birth) or a work folder is made under a name first
    // and locked a moment later: a tidy may take one in that moment (its
    // maker then makes another), and every operation still ends whole.
    // Elsewhere everything is held before a tidy can meet it.
    if ((fs::lacks() & (fs::NoUnnamedFiles | fs::NoHardLinks | fs::NoRenameNoReplace)) == 0 &&
        testsupport::makesUnnamedFiles(trabajo) && testsupport::renamesWithoutReplacing(trabajo)) {
        EXPECT_EQ(quitados.load(), 0);
    }
    EXPECT_EQ(copiasupport::restosDeTrabajo(trabajo), QStringList());
}

}  // namespace

// The user's folders that take what the program writes, and the folders of
// the print runs: one a run, never shared, removed once their run has ended.
#include "main/shell/CarpetaEjecucion.h"
#include "main/shell/RutasPrograma.h"
#include "platform/fs/filelock.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::TempFolder;

namespace {

// Whether some open holds the lock file (a try of our own fails).
bool booRetenido(const QString& bloqueo) {
    const int fd = ::open(QFile::encodeName(bloqueo).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool libre = fs::takeLock(fd, fs::LockKind::Shared) == 0;
    ::close(fd);
    return !libre;
}

int modo(const QString& ruta) {
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QStringList carpetas(const QString& base) {
    return QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(RutasPrograma, FoldersAreMadeWithEveryLevelOrSaidWhyNot) {
    TempFolder t;
    t.file("fichero", "x");
    struct Caso {
        const char* carpeta;
        bool creada;
        const char* motivo;
    };
    const Caso casos[] = {
        {"uno", true, ""},
        {"dos/niveles/mas", true, ""},
        {"uno", true, ""},  // one that is there
        {"fichero/debajo", false, "no es una carpeta"},
        {"fichero", false, "no es una carpeta"},
    };
    for (const Caso& c : casos) {
        QString motivo;
        const QString carpeta = t.path(QString::fromLatin1(c.carpeta));
        EXPECT_EQ(RutasPrograma::booCrearCarpeta(carpeta, &motivo), c.creada) << c.carpeta;
        EXPECT_EQ(QFileInfo(carpeta).isDir(), c.creada) << c.carpeta;
        EXPECT_TRUE(motivo.contains(QString::fromLatin1(c.motivo))) << c.carpeta << ": " << motivo.toStdString();
    }
    QString motivo;
    EXPECT_FALSE(RutasPrograma::booCrearCarpeta(QString(), &motivo));
    EXPECT_FALSE(motivo.isEmpty());
}

TEST(CarpetaEjecucion, RunsAtOnceHaveTheirOwnFoldersAndAnEndedRunLeavesOnlyItsCopies) {
    TempFolder t;
    const QString base = t.path("usuario/Ejecuciones");
    auto primera = std::make_unique<CarpetaEjecucion>(base);
    CarpetaEjecucion segunda(base);
    ASSERT_TRUE(primera->booCreada()) << primera->strMotivo().toStdString();
    ASSERT_TRUE(segunda.booCreada()) << segunda.strMotivo().toStdString();
    EXPECT_NE(primera->strRuta(), segunda.strRuta());
    EXPECT_TRUE(primera->strRuta().startsWith(base + "/"));
    EXPECT_TRUE(booRetenido(CarpetaEjecucion::strBloqueo(primera->strRuta())));
    const QString ruta1 = primera->strRuta();
    testsupport::writeFile(primera->strRuta("VOV1.tmp"), "uno");
    ::chmod(QFile::encodeName(primera->strRuta("VOV1.tmp")).constData(), 0644);
    testsupport::writeFile(primera->strRuta("ModImp/VOVDAT.TXT"), "uno");
    testsupport::writeFile(segunda.strRuta("ModImp/VOVDAT.TXT"), "dos");

    // The first run's copy goes beside the run folders, its work file with it.
    ASSERT_TRUE(primera->booGuardarCopia(primera->strRuta("VOV1.tmp"), "VOVDAT.TXT"));
    EXPECT_EQ(testsupport::readFile(base + "/VOVDAT.TXT"), "uno");
    EXPECT_FALSE(QFileInfo::exists(ruta1 + "/VOV1.tmp"));
    EXPECT_EQ(modo(base + "/VOVDAT.TXT"), 0600);
    // It ends: its folder, the module's copies in it and its lock go at once,
    // the other run's folder stays.
    primera.reset();
    EXPECT_FALSE(QFileInfo::exists(ruta1));
    EXPECT_FALSE(QFileInfo::exists(CarpetaEjecucion::strBloqueo(ruta1)));
    EXPECT_EQ(testsupport::readFile(segunda.strRuta("ModImp/VOVDAT.TXT")), "dos");
    EXPECT_TRUE(booRetenido(CarpetaEjecucion::strBloqueo(segunda.strRuta())));

    // The second run's copy, from a file outside its folder, replaces the
    // first's; once it ends, the copy is all that is left.
    const QString fuera = t.file("fuera.tmp", "dos");
    ASSERT_TRUE(segunda.booGuardarCopia(fuera, "VOVDAT.TXT"));
    EXPECT_FALSE(QFileInfo::exists(fuera));
    EXPECT_EQ(testsupport::readFile(base + "/VOVDAT.TXT"), "dos");
    segunda.Terminar();
    segunda.Terminar();
    EXPECT_TRUE(segunda.strRuta().isEmpty());
    EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"VOVDAT.TXT"});
    // An ended run keeps no copy: the last one stays, the work file goes.
    const QString tarde = t.file("tarde.tmp", "tres");
    EXPECT_FALSE(segunda.booGuardarCopia(tarde, "VOVDAT.TXT"));
    EXPECT_FALSE(QFileInfo::exists(tarde));
    EXPECT_EQ(testsupport::readFile(base + "/VOVDAT.TXT"), "dos");
}

// The base renamed away and another folder put at its path while a run
// lives: the run's copy and its end go to the base it took; the folder now at
// the path is not touched.
TEST(CarpetaEjecucion, ARunWorksInTheBaseItTookWhateverIsPutAtItsPath) {
    TempFolder t;
    const QString base = t.path("Ejecuciones"), movida = t.path("Ejecuciones-movida");
    CarpetaEjecucion run(base);
    ASSERT_TRUE(run.booCreada()) << run.strMotivo().toStdString();
    testsupport::writeFile(run.strRuta("VOV1.tmp"), "uno");
    ASSERT_TRUE(QDir().rename(base, movida));
    ASSERT_TRUE(QDir().mkpath(base));
    testsupport::writeFile(base + "/otro.txt", "otro");
    const QString fuera = t.file("fuera.tmp", "dos");
    ASSERT_TRUE(run.booGuardarCopia(fuera, "VOVDAT.TXT"));
    run.Terminar();
    EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"otro.txt"});
    EXPECT_EQ(QDir(movida).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"VOVDAT.TXT"});
    EXPECT_EQ(testsupport::readFile(movida + "/VOVDAT.TXT"), "dos");
}

TEST(CarpetaEjecucion, AFolderHeldByAnotherProcessStaysUntilThatProcessIsGone) {
    TempFolder t;
    const QString base = t.path("Ejecuciones");
    // A run's folder and lock file, as a run leaves them while it runs or
    // when it is killed, beside the copies of the last run that ended.
    const QString ruta = base + "/20260101-000000-000-1-0";
    testsupport::writeFile(ruta + "/ModImp/VOVDAT.TXT", "datos");
    testsupport::writeFile(CarpetaEjecucion::strBloqueo(ruta), "");
    testsupport::writeFile(base + "/VOVERR.TXT", "log");
    // Another process holds it (as a print run of another program would);
    // killed, it lets go without a word.
    // flock holds it itself (-o: the command it waits on, reading its input
    // until the test closes it, does not inherit the lock).
    QProcess otro;
    otro.start(QStringLiteral("flock"), {QStringLiteral("-x"), QStringLiteral("-o"), CarpetaEjecucion::strBloqueo(ruta),
                                         QStringLiteral("cat")});
    ASSERT_TRUE(otro.waitForStarted(10000));
    for (int i = 0; i < 500 && !booRetenido(CarpetaEjecucion::strBloqueo(ruta)); ++i) QThread::msleep(20);
    ASSERT_TRUE(booRetenido(CarpetaEjecucion::strBloqueo(ruta)));
    {
        CarpetaEjecucion nueva(base);
        ASSERT_TRUE(nueva.booCreada());
        EXPECT_TRUE(QFileInfo(ruta).isDir());
    }
    otro.kill();
    otro.closeWriteChannel();
    otro.waitForFinished(10000);
    // Killed just after it forked, its command may still share the lock for
    // the moment before it closes it: the lock goes when the last holder lets go.
    for (int i = 0; i < 500 && booRetenido(CarpetaEjecucion::strBloqueo(ruta)); ++i) QThread::msleep(20);
    ASSERT_FALSE(booRetenido(CarpetaEjecucion::strBloqueo(ruta)));
    // A folder whose lock file went (a removal cut short) goes too.
    QDir().mkpath(base + "/huerfana");
    CarpetaEjecucion otra(base);
    ASSERT_TRUE(otra.booCreada());
    EXPECT_FALSE(QFileInfo::exists(ruta));
    EXPECT_FALSE(QFileInfo::exists(CarpetaEjecucion::strBloqueo(ruta)));
    EXPECT_FALSE(QFileInfo::exists(base + "/huerfana"));
    EXPECT_EQ(testsupport::readFile(base + "/VOVERR.TXT"), "log");
    EXPECT_EQ(carpetas(base), QStringList{QFileInfo(otra.strRuta()).fileName()});
}

TEST(CarpetaEjecucion, ABaseThatCannotBeMadeIsSaid) {
    TempFolder t;
    t.file("usuario", "no soy una carpeta");
    CarpetaEjecucion carpeta(t.path("usuario/Ejecuciones"));
    EXPECT_FALSE(carpeta.booCreada());
    EXPECT_TRUE(carpeta.strRuta().isEmpty());
    EXPECT_TRUE(carpeta.strMotivo().contains(t.path("usuario"))) << carpeta.strMotivo().toStdString();
}

}  // namespace

#include "daofixture.h"

#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/fs/sharedfolder.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

QByteArray enc(const QString& p) { return QFile::encodeName(p); }

// Whether the process `pid` sleeps on a pipe: opening a named pipe nobody
// opens at its other end, or reading or writing one nobody empties or fills.
// Nobody ever does here: it would sleep there for ever.
bool sleepsOnAPipe(pid_t pid) {
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
    if (!wchan.open(QIODevice::ReadOnly)) return false;
    const QByteArray where = wchan.readAll();
    return where.contains("fifo") || where.contains("partner") || where.contains("pipe");
}

// Runs `body` in a child process and gives back the line it wrote, or
// "BLOCKED" when it was found asleep on a pipe (then it is killed): an open
// that waits on a pipe must fail its case, not hang the suite. However long a
// loaded machine takes, a child that is not asleep on a pipe is waited for.
std::string bounded(const std::function<std::string()>& body) {
    int tubo[2];
    if (::pipe(tubo) != 0) return "NO PIPE";
    const pid_t hijo = ::fork();
    if (hijo < 0) return "NO FORK";
    if (hijo == 0) {
        ::close(tubo[0]);
        std::string out;
        try {
            out = body();
        } catch (const vb::Error& e) {
            out = "ERROR " + std::to_string(e.number()) + " " + e.description().toStdString();
        } catch (...) {
            out = "EXCEPTION";
        }
        (void)!::write(tubo[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(tubo[1]);
    std::string out;
    for (;;) {
        pollfd p{tubo[0], POLLIN, 0};
        // Looked at between polls (the poll's bound only spaces the looks).
        if (::poll(&p, 1, 100) <= 0) {
            if (sleepsOnAPipe(hijo)) {
                ::kill(hijo, SIGKILL);
                out = "BLOCKED";
                break;
            }
            continue;
        }
        char bloque[4096];
        const ssize_t n = ::read(tubo[0], bloque, sizeof bloque);
        if (n <= 0) break;
        out.append(bloque, size_t(n));
    }
    ::close(tubo[0]);
    ::waitpid(hijo, nullptr, 0);
    return out;
}

std::string refusalOf(const QString& path) {
    const vb::Error e = dao::notProgramFileError(path);
    return "ERROR " + std::to_string(e.number()) + " " + e.description().toStdString();
}

// A pipe at the name of the database, of its journal or of its lock file, in
// the user's own folder or in one the group writes, put there before the
// database is opened or while it is open: each open or write that meets it is
// refused at once, naming the file as none of the program's; nothing waits.
TEST_F(DaoTest, APipeAtAnEngineFilesNameIsRefusedByNameAndNeverWaitedOn) {
    makeDatabase()->Close();
    const QByteArray original = testsupport::readFile(path());
    enum class Cuando { AntesDeAbrir, AbiertaEscribe, AbiertaLee, AbiertaOtraApertura };
    const struct Caso {
        const char* what;
        const char* name;
        Cuando cuando;
    } casos[] = {
        {"the database, before", "DA130D14.MDB", Cuando::AntesDeAbrir},
        {"the journal, before", "DA130D14.MDB-journal", Cuando::AntesDeAbrir},
        {"the lock file, before", "DA130D14.ldb", Cuando::AntesDeAbrir},
        {"the journal, then a write", "DA130D14.MDB-journal", Cuando::AbiertaEscribe},
        {"the journal, then a read", "DA130D14.MDB-journal", Cuando::AbiertaLee},
        {"the lock file, then another open", "DA130D14.ldb", Cuando::AbiertaOtraApertura},
    };
    for (const mode_t modo : {mode_t(0700), mode_t(02770)}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(QString::number(modo, 8).toStdString() + ", " + c.what);
            const QString carpeta = path(QString::number(modo, 8) + "-" + QString::fromLatin1(c.what).replace(u' ', u'_'));
            ASSERT_TRUE(QDir().mkpath(carpeta));
            ASSERT_EQ(::chmod(enc(carpeta).constData(), modo), 0);
            const QString db = carpeta + "/DA130D14.MDB";
            ASSERT_TRUE(QFile::copy(path(), db));
            const QString tubo = carpeta + u'/' + QString::fromLatin1(c.name);
            const auto plantar = [&] {
                if (QFileInfo::exists(tubo)) ::rename(enc(tubo).constData(), enc(tubo + ".apartado").constData());
                return ::mkfifo(enc(tubo).constData(), 0666) == 0;
            };
            if (c.cuando == Cuando::AntesDeAbrir) {
                ASSERT_TRUE(plantar());
            }
            const std::string salida = bounded([&]() -> std::string {
                std::shared_ptr<dao::Database> abierta;
                if (c.cuando != Cuando::AntesDeAbrir) {
                    abierta = dao::DBEngine().OpenDatabase(db);
                    if (!plantar()) return "NOT PLANTED";
                }
                switch (c.cuando) {
                case Cuando::AntesDeAbrir: dao::DBEngine().OpenDatabase(db); break;
                case Cuando::AbiertaEscribe:
                    abierta->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES ('1', 'uno')");
                    break;
                case Cuando::AbiertaLee:
                    abierta->OpenRecordset("SELECT COUNT(*) FROM PERSONAS", dao::dbOpenSnapshot);
                    break;
                case Cuando::AbiertaOtraApertura: dao::DBEngine().OpenDatabase(db); break;
                }
                return "DONE";
            });
            ASSERT_NE(salida, "BLOCKED");
            // A journal that cannot be opened to be looked at does not stop a
            // read that needs none: the read goes on or is refused by name.
            if (c.cuando == Cuando::AbiertaLee && salida == "DONE") continue;
            EXPECT_EQ(salida, refusalOf(tubo));
            struct stat st {};
            ASSERT_EQ(::lstat(enc(tubo).constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
        }
    }
    EXPECT_EQ(testsupport::readFile(path()), original);
}

// A pipe put at a name at the very moment the engine opens it, after every
// look the layer takes: the database as it is opened, its journal as a write
// makes it, and a journal that is there and not hot (its header zeroed) as a
// read, or a read-only open, probes it. The engine's own
// open meets the pipe: nothing waits, and the file is refused by the name
// the caller knows.
TEST_F(DaoTest, APipePutAtANameAsTheEngineOpensItIsRefusedByNameAndNeverWaitedOn) {
    makeDatabase()->Close();
    enum class Cuando { Abre, Escribe, Lee, AbreSoloLectura };
    const struct Caso {
        const char* what;
        const char* name;
        Cuando cuando;
        bool deadJournal;  // a journal with a zeroed header lies beside the database first
    } casos[] = {
        {"the database as it is opened", "DA130D14.MDB", Cuando::Abre, false},
        {"the journal as a write makes it", "DA130D14.MDB-journal", Cuando::Escribe, false},
        {"the journal a write finds", "DA130D14.MDB-journal", Cuando::Escribe, true},
        {"the journal a read probes", "DA130D14.MDB-journal", Cuando::Lee, true},
        {"the journal a read-only open probes", "DA130D14.MDB-journal", Cuando::AbreSoloLectura, true},
    };
    for (const mode_t modo : {mode_t(0700), mode_t(02770)}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(QString::number(modo, 8).toStdString() + ", " + c.what);
            const QString carpeta = path("al-abrir-" + QString::number(modo, 8) + "-" + QString::fromLatin1(c.what).replace(u' ', u'_'));
            ASSERT_TRUE(QDir().mkpath(carpeta));
            ASSERT_EQ(::chmod(enc(carpeta).constData(), modo), 0);
            const QString db = carpeta + "/DA130D14.MDB";
            ASSERT_TRUE(QFile::copy(path(), db));
            if (c.deadJournal) testsupport::writeFile(db + "-journal", QByteArray(512, '\0'));
            const QString tubo = carpeta + u'/' + QString::fromLatin1(c.name);
            bool plantado = false;
            const std::string salida = bounded([&]() -> std::string {
                std::shared_ptr<dao::Database> abierta;
                if (c.cuando != Cuando::Abre && c.cuando != Cuando::AbreSoloLectura) abierta = dao::DBEngine().OpenDatabase(db);
                fs::setStepHook([&](const char* step, const QString& name) {
                    if (plantado || QByteArray(step) != "dao.open" || !name.endsWith(u'/' + QString::fromLatin1(c.name))) return;
                    plantado = true;
                    if (QFileInfo::exists(tubo)) ::rename(enc(tubo).constData(), enc(tubo + ".apartado").constData());
                    ::mkfifo(enc(tubo).constData(), 0666);
                });
                switch (c.cuando) {
                case Cuando::Abre: dao::DBEngine().OpenDatabase(db); break;
                case Cuando::AbreSoloLectura:
                    dao::DBEngine().OpenDatabase(db, false, true)->OpenRecordset("SELECT COUNT(*) FROM PERSONAS", dao::dbOpenSnapshot);
                    break;
                case Cuando::Escribe:
                    abierta->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES ('1', 'uno')");
                    break;
                case Cuando::Lee: abierta->OpenRecordset("SELECT COUNT(*) FROM PERSONAS", dao::dbOpenSnapshot); break;
                }
                return plantado ? "DONE" : "NOT PLANTED";
            });
            ASSERT_NE(salida, "BLOCKED");
            EXPECT_EQ(salida, refusalOf(tubo));
            struct stat st {};
            ASSERT_EQ(::lstat(enc(tubo).constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
        }
    }
}

// Two accounts of one group opening the same database in a folder the group
// writes, over and over and at the same moment: the lock file one of them
// makes is never met by the other with a narrower mode than it will have, so
// no open is ever refused.
TEST(CuentasBloqueo, TwoAccountsOpeningAtOnceAreNeverRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account is needed: the test runs two through setpriv when run as root";
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty()) GTEST_SKIP() << "setpriv is needed to run the two accounts";
    constexpr gid_t kGrupo = 61000;
    constexpr uid_t kCuentas[] = {61001, 61002};
    constexpr int kVueltas = 600;
    for (const mode_t modo : {mode_t(02770), mode_t(03770)}) {
        SCOPED_TRACE(QString::number(modo, 8).toStdString());
        QTemporaryDir raiz(QStringLiteral("/tmp/gq130-bloqueo-XXXXXX"));
        ASSERT_TRUE(raiz.isValid());
        ASSERT_EQ(::chmod(enc(raiz.path()).constData(), 0755), 0);
        const QString carpeta = raiz.filePath("compartida");
        ASSERT_TRUE(QDir().mkdir(carpeta));
        ASSERT_EQ(::chown(enc(carpeta).constData(), 0, kGrupo), 0);
        ASSERT_EQ(::chmod(enc(carpeta).constData(), modo), 0);
        const QString db = carpeta + "/GQ130N14.MDB";
        {
            auto hecha = dao::DBEngine().CreateDatabase(db);
            hecha->Execute("CREATE TABLE T (A INTEGER)");
        }
        ASSERT_EQ(::chown(enc(db).constData(), kCuentas[0], kGrupo), 0);
        ASSERT_EQ(::chmod(enc(db).constData(), 0660), 0);
        std::vector<std::unique_ptr<QProcess>> cuentas;
        for (const uid_t uid : kCuentas) {
            auto p = std::make_unique<QProcess>();
            p->start(setpriv, {QString("--reuid=%1").arg(uid), QString("--regid=%1").arg(uid),
                               QString("--groups=%1").arg(kGrupo), "--", QStringLiteral(GQ_DAO_HELPER), "openloop", db,
                               QString::number(kVueltas)});
            ASSERT_TRUE(p->waitForReadyRead(-1));
            ASSERT_EQ(QString::fromUtf8(p->readLine()).trimmed(), "READY");
            cuentas.push_back(std::move(p));
        }
        for (auto& p : cuentas) p->write("GO\n");  // both start on one signal
        for (auto& p : cuentas) {
            ASSERT_TRUE(p->waitForFinished(-1));
            EXPECT_EQ(QString::fromUtf8(p->readAllStandardOutput()).trimmed(), "IN-USE 0 OTHER 0");
        }
        EXPECT_FALSE(QFile::exists(dao::DBEngine::lockFilePath(db)));
    }
}

}  // namespace

// Use of one database by two processes: the second is a real process
// (gq_dao_helper) that opens the database and keeps it until told to let go.
#include "daofixture.h"

#include "platform/dao/database.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/recordset.h"
#include "platform/fs/sharedfolder.h"

#include <QFile>
#include <QProcess>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace jet = dao::jet;

namespace {

class OtherProcess {
public:
    // Opens the database in the other process: "OPEN" or "ERROR <number>".
    QString open(const QString& path, const QString& mode) {
        m_process.start(testsupport::buildFile(QStringLiteral(GQ_DAO_HELPER)), {QStringLiteral("hold"), path, mode});
        if (!m_process.waitForStarted(-1)) return QStringLiteral("not started");
        while (!m_process.canReadLine() && m_process.waitForReadyRead(-1)) {
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // Closes the database there and waits for the process to end.
    void close() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(-1)) m_process.kill();
        m_process.waitForFinished(-1);
    }
    ~OtherProcess() { close(); }

private:
    QProcess m_process;
};

}  // namespace

TEST_F(DaoTest, SharedOpensCoexistAcrossProcesses) {
    auto mine = makeDatabase();
    OtherProcess other;
    ASSERT_EQ(other.open(path(), "shared"), "OPEN");
    auto second = engine.OpenDatabase(path());
    EXPECT_NO_THROW(mine->Execute("INSERT INTO PERSONAS VALUES ('A', 'x')"));
    OtherProcess reader;
    EXPECT_EQ(reader.open(path(), "readonly"), "OPEN");
}

TEST_F(DaoTest, ExclusiveOpenIsRefusedWhileAnotherProcessHasItOpen) {
    makeDatabase()->Close();
    OtherProcess other;
    ASSERT_EQ(other.open(path(), "shared"), "OPEN");
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path(), true); }), jet::DatabaseInUse);
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path(), true, true); }), jet::DatabaseInUse);
    other.close();
    auto db = engine.OpenDatabase(path(), true);
    EXPECT_TRUE(db->isExclusive());
}

TEST_F(DaoTest, ExclusiveHolderKeepsEveryoneElseOut) {
    makeDatabase()->Close();
    OtherProcess holder;
    ASSERT_EQ(holder.open(path(), "exclusive"), "OPEN");
    for (const char* mode : {"shared", "readonly", "exclusive"}) {
        OtherProcess other;
        EXPECT_EQ(other.open(path(), mode), QString("ERROR %1").arg(jet::DatabaseInUse)) << mode;
    }
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path()); }), jet::DatabaseInUse);
    holder.close();
    EXPECT_NO_THROW(engine.OpenDatabase(path()));
}

TEST_F(DaoTest, TwoOpensInOneProcessExcludeEachOtherToo) {
    auto db = makeDatabase(QString::fromUtf8(schema), true);
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path()); }), jet::DatabaseInUse);
    db->Close();
    auto shared = engine.OpenDatabase(path());
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path(), true); }), jet::DatabaseInUse);
    EXPECT_NO_THROW(engine.OpenDatabase(path()));  // a second shared open of its own
}

// A read-only open takes part in the locks like any other where the folder
// lets it make the lock file: an exclusive open is refused while a lone reader
// is there (a backup's hold on what it copies works with no writer present),
// and the last to let go, reader or not, removes the file. Where the folder is
// only read, the reader goes without and shares a lock file that is there.
TEST_F(DaoTest, AReadOnlyOpenTakesPartInTheLocksWhereTheFolderLetsIt) {
    // Root writes in a folder only read: tried as an account that does not.
    if (testsupport::ranAsUnprivileged({QStringLiteral(GQ_DAO_HELPER)})) return;
    makeDatabase()->Close();
    const QString lock = dao::DBEngine::lockFilePath(path());
    EXPECT_FALSE(QFile::exists(lock));
    struct Caso {
        const char* nombre;
        QFileDevice::Permissions carpeta;
        bool ficheroDeBloqueo;  // the reader makes and holds one
    } casos[] = {
        {"folder writable", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner, true},
        {"folder only read", QFileDevice::ReadOwner | QFileDevice::ExeOwner, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(QFile::setPermissions(dir.path(), c.carpeta));
        {
            OtherProcess reader;
            ASSERT_EQ(reader.open(path(), "readonly"), "OPEN");
            EXPECT_EQ(QFile::exists(lock), c.ficheroDeBloqueo);
            if (c.ficheroDeBloqueo) {
                EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path(), true, true); }), jet::DatabaseInUse);
                OtherProcess exclusive;
                EXPECT_EQ(exclusive.open(path(), "exclusive"), QString("ERROR %1").arg(jet::DatabaseInUse));
            }
            auto own = engine.OpenDatabase(path(), false, true);
            EXPECT_EQ(own->OpenRecordset("SELECT COUNT(*) FROM PERSONAS", dao::dbOpenSnapshot)->value(0).toInt(), 0);
        }
        EXPECT_FALSE(QFile::exists(lock));
        ASSERT_TRUE(QFile::setPermissions(dir.path(), casos[0].carpeta));
    }
    // Where a writer made one, a reader shares it, and it stays for as long as anybody holds it.
    auto writer = engine.OpenDatabase(path());
    ASSERT_TRUE(QFile::exists(lock));
    OtherProcess reader;
    ASSERT_EQ(reader.open(path(), "readonly"), "OPEN");
    writer->Close();
    EXPECT_TRUE(QFile::exists(lock));
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path(), true); }), jet::DatabaseInUse);
    reader.close();
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_NO_THROW(engine.OpenDatabase(path(), true));
}

// Processes that only open the database for shared use and let it go, over
// and over, meet each other's last holder removing the lock file all the
// time: none of them is ever told the database is in use.
TEST_F(DaoTest, SharedOpensNeverFailWhileTheLastHolderLeaves) {
    makeDatabase()->Close();
    constexpr int kProcesos = 3;
    constexpr int kVueltas = 4000;
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int i = 0; i < kProcesos; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(GQ_DAO_HELPER), {QStringLiteral("openloop"), path(), QString::number(kVueltas)});
        ASSERT_TRUE(p->waitForReadyRead(-1));
        ASSERT_EQ(QString::fromUtf8(p->readLine()).trimmed(), "READY");
        procesos.push_back(std::move(p));
    }
    for (auto& p : procesos) p->write("GO\n");  // all three start on one signal
    for (auto& p : procesos) {
        ASSERT_TRUE(p->waitForFinished(-1));
        EXPECT_EQ(QString::fromUtf8(p->readAllStandardOutput()).trimmed(), "IN-USE 0 OTHER 0");
    }
    EXPECT_FALSE(QFile::exists(dao::DBEngine::lockFilePath(path())));
}

// The lock file's name lies in a folder other accounts may write: what is
// there that the program did not make as its lock file (a link, dangling or
// not, a pipe, a folder) is refused with a message naming it as not the
// program's, is never followed and makes nothing anywhere; a hard link to
// someone's file (a file with a second name) is refused as well and keeps its
// mode and group.
TEST_F(DaoTest, ALockFileThatIsNotTheProgramsIsNeitherFollowedNorChanged) {
    makeDatabase()->Close();
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0660), 0);
    // A lock file made here would take the database's group.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), uid_t(-1), 61000), 0);
    }
    QTemporaryDir ajena;  // the victim's own folder
    const QString victima = ajena.filePath("privado");
    const QString lock = dao::DBEngine::lockFilePath(path());
    const QByteArray lockName = QFile::encodeName(lock);
    enum class Tipo { EnlaceColgante, EnlaceAFichero, Tuberia, Carpeta, EnlaceDuro };
    const struct {
        const char* nombre;
        Tipo tipo;
    } casos[] = {{"dangling link", Tipo::EnlaceColgante}, {"link to the victim's file", Tipo::EnlaceAFichero},
                 {"named pipe", Tipo::Tuberia}, {"folder", Tipo::Carpeta}, {"hard link", Tipo::EnlaceDuro}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(victima);
        if (c.tipo != Tipo::EnlaceColgante) {
            testsupport::writeFile(victima, "the victim's");
            ASSERT_EQ(::chmod(QFile::encodeName(victima).constData(), 0600), 0);
            ASSERT_EQ(::chown(QFile::encodeName(victima).constData(), ::getuid(), 0), 0);
        }
        switch (c.tipo) {
        case Tipo::EnlaceColgante:
        case Tipo::EnlaceAFichero:
            ASSERT_EQ(::symlink(QFile::encodeName(victima).constData(), lockName.constData()), 0);
            break;
        case Tipo::Tuberia: ASSERT_EQ(::mkfifo(lockName.constData(), 0666), 0); break;
        case Tipo::Carpeta: ASSERT_TRUE(QDir().mkdir(lock)); break;
        case Tipo::EnlaceDuro:
            ASSERT_EQ(::link(QFile::encodeName(victima).constData(), lockName.constData()), 0);
            break;
        }
        for (const bool readOnly : {false, true}) {
            try {
                engine.OpenDatabase(path(), false, readOnly);
                ADD_FAILURE() << "opened";
            } catch (const vb::Error& e) {
                EXPECT_EQ(e.number(), jet::CannotOpenFile);
                EXPECT_TRUE(dao::isNotProgramFile(e));
                // A second name is told as such; anything else as none of the program's.
                EXPECT_EQ(dao::hasOtherName(e), c.tipo == Tipo::EnlaceDuro);
                EXPECT_EQ(e.description(), c.tipo == Tipo::EnlaceDuro ? dao::otherNameError(lock).description()
                                                                      : dao::notProgramFileError(lock).description());
            }
        }
        if (c.tipo == Tipo::EnlaceColgante) {
            EXPECT_FALSE(QFileInfo::exists(victima));
            EXPECT_TRUE(QFileInfo(lock).isSymLink());
        } else {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(victima).constData(), &st), 0);
            EXPECT_EQ(int(st.st_mode & 07777), 0600);
            EXPECT_EQ(st.st_gid, gid_t(0));
            EXPECT_EQ(testsupport::readFile(victima), "the victim's");
        }
        if (c.tipo == Tipo::Carpeta) QDir().rmdir(lock);
        else QFile::remove(lock);
    }
}

// The lock file an open makes takes its database's mode, whatever the
// process's mask, as the engine's journal does: every account that may open a
// shared database may take its lock, whoever opened it first.
TEST_F(DaoTest, ALockFileTakesItsDatabasesMode) {
    makeDatabase()->Close();
    const QString lock = dao::DBEngine::lockFilePath(path());
    for (const int modo : {0660, 0600, 0644}) {
        SCOPED_TRACE(modo);
        // The last holder removes the lock file: it is looked at while held.
        EXPECT_FALSE(QFile::exists(lock));
        ::chmod(QFile::encodeName(path()).constData(), mode_t(modo));
        const mode_t antes = ::umask(077);
        auto abierta = engine.OpenDatabase(path());
        ::umask(antes);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &st), 0);
        EXPECT_EQ(int(st.st_mode & 07777), modo);
        abierta->Close();
    }
}

// Only the user's own database lends its mode to the lock file and the
// journal made beside it: another account's, whatever mode it was given,
// lends them nothing, and they take the folder's sharing (in a folder nobody
// else may change, the user's alone).
TEST_F(DaoTest, AnotherAccountsDatabaseLendsItsFilesNoMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a database to another account needs root";
    makeDatabase()->Close();
    const QString lock = dao::DBEngine::lockFilePath(path());
    const struct {
        const char* nombre;
        uid_t dueno;
        mode_t modo, esperado;
    } casos[] = {
        {"the user's own, the group's too", 0, 0660, 0660},
        {"another account's, open to all", 54321, 0666, 0600},
        {"another account's, the group's", 54321, 0660, 0600},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), c.dueno, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), c.modo), 0);
        std::optional<mode_t> diario;
        fs::setStepHook([&](const char* step, const QString& p) {
            struct stat st {};
            if (std::strcmp(step, "dao.born") == 0 && p.endsWith("-journal") &&
                ::stat(QFile::encodeName(p).constData(), &st) == 0)
                diario = st.st_mode & 07777;
        });
        auto abierta = engine.OpenDatabase(path());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.esperado);
        abierta->Execute("INSERT INTO PERSONAS VALUES (?, 'x')", {QString::fromLatin1(c.nombre)});
        fs::setStepHook({});
        ASSERT_TRUE(diario.has_value());
        EXPECT_EQ(*diario, c.esperado);
        abierta->Close();
    }
}

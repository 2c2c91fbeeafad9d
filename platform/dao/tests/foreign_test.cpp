#include "daofixture.h"

#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray enc(const QString& p) { return QFile::encodeName(p); }
QString carpetaDe(const QString& ruta) { return QFileInfo(ruta).path(); }

// What another account can put at the name of a database, or of its journal,
// in a folder it may write: the engine opens nothing through it, changes
// nothing it leads to, and says which file is none of the program's.
TEST_F(DaoTest, ALinkOrAnotherKindOfFileAtADatabasesNamesIsRefusedByName) {
    makeDatabase()->Close();
    const QByteArray propio = testsupport::readFile(path());
    ASSERT_TRUE(QDir().mkpath(path("compartida")));
    struct Case {
        const char* what;
        const char* name;  // the name refused
        std::function<void(const QString& db)> plant;
    } const cases[] = {
        {"a link at the database", "DA130D14.MDB",
         [&](const QString& db) { ASSERT_EQ(::symlink(enc(path()).constData(), enc(db).constData()), 0); }},
        {"a dangling link at the database", "DA130D14.MDB",
         [&](const QString& db) { ASSERT_EQ(::symlink(enc(path("ninguno")).constData(), enc(db).constData()), 0); }},
        {"a pipe at the database", "DA130D14.MDB",
         [&](const QString& db) { ASSERT_EQ(::mkfifo(enc(db).constData(), 0600), 0); }},
        {"a dangling link at the lock file", "DA130D14.ldb",
         [&](const QString& db) {
             ASSERT_TRUE(QFile::copy(path(), db));
             ASSERT_EQ(::symlink(enc(path("ninguno")).constData(), enc(carpetaDe(db) + "/DA130D14.ldb").constData()), 0);
         }},
        {"a link at the journal", "DA130D14.MDB-journal",
         [&](const QString& db) {
             ASSERT_TRUE(QFile::copy(path(), db));
             ASSERT_EQ(::symlink(enc(path("propio.txt")).constData(), enc(db + "-journal").constData()), 0);
         }},
    };
    testsupport::writeFile(path("propio.txt"), "del usuario");
    for (const Case& c : cases) {
        const QString carpeta = path(QStringLiteral("compartida/") + QString::fromLatin1(c.what).replace(u' ', u'_'));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        ASSERT_EQ(::chmod(enc(carpeta).constData(), 02770), 0);  // a folder the group writes
        const QString db = carpeta + "/DA130D14.MDB";
        c.plant(db);
        const QString rechazado = carpeta + u'/' + QString::fromLatin1(c.name);
        const std::function<void()> aperturas[] = {
            [&] { dao::DBEngine().OpenDatabase(db); },
            [&] { dao::DBEngine().OpenDatabase(db, false, true); },
            [&] { dao::DBEngine().OpenDatabase(db, true, false); },
            [&] { dao::DBEngine().SnapshotDatabase(db, carpeta + "/copia.MDB"); },
        };
        for (const auto& abrir : aperturas) {
            try {
                abrir();
                ADD_FAILURE() << c.what << ": opened";
            } catch (const vb::Error& e) {
                EXPECT_TRUE(dao::isNotProgramFile(e)) << c.what << ": " << e.description().toStdString();
                EXPECT_EQ(e.number(), dao::jet::CannotOpenFile) << c.what;
                EXPECT_TRUE(e.description().contains(rechazado)) << c.what << ": " << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(QStringLiteral("no es un fichero del programa"))) << c.what;
            }
        }
        EXPECT_EQ(testsupport::readFile(path()), propio) << c.what;
        EXPECT_EQ(testsupport::readFile(path("propio.txt")), "del usuario") << c.what;
        EXPECT_FALSE(QFileInfo::exists(path("ninguno"))) << c.what;
    }
}

// A file of the program's that a member of the group linked into a folder of
// his own has a second name nobody sees from the shared folder: the refusal
// names the file and says that it has another name elsewhere (not "a link or
// a file of another kind"), so that whoever reads it knows what to look for.
TEST_F(DaoTest, AProgramFileLinkedIntoAnotherFolderIsToldAsHavingAnotherName) {
    makeDatabase()->Close();
    ASSERT_TRUE(QDir().mkpath(path("fuera")));
    struct Case {
        const char* what;
        const char* linked;  // the file given a second name in the other folder
        bool held;           // another workstation has the database open meanwhile
        std::function<void(const QString& db)> use;
    } const cases[] = {
        {"the live lock file, at an open", "DA130D14.ldb", true, [](const QString& db) { dao::DBEngine().OpenDatabase(db); }},
        {"the live lock file, at a read-only open", "DA130D14.ldb", true,
         [](const QString& db) { dao::DBEngine().OpenDatabase(db, false, true); }},
        {"the database, at a copy", "DA130D14.MDB", false,
         [](const QString& db) { dao::DBEngine().SnapshotDatabase(db, QFileInfo(db).path() + "/copia.MDB"); }},
        {"the journal, at a write", "DA130D14.MDB-journal", false,
         [](const QString& db) {
             const auto opened = dao::DBEngine().OpenDatabase(db);
             opened->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES ('1', 'A')");
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString carpeta = path(QStringLiteral("compartida%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        ASSERT_EQ(::chmod(enc(carpeta).constData(), 02770), 0);  // a folder the group writes
        const QString db = carpeta + "/DA130D14.MDB";
        ASSERT_TRUE(QFile::copy(path(), db));
        std::shared_ptr<dao::Database> holder;
        if (c.held) holder = dao::DBEngine().OpenDatabase(db);
        const QString linked = carpeta + u'/' + QString::fromLatin1(c.linked);
        if (!QFileInfo::exists(linked)) testsupport::writeFile(linked, "");
        const QString elsewhere = path(QStringLiteral("fuera/%1").arg(n));
        ASSERT_EQ(::link(enc(linked).constData(), enc(elsewhere).constData()), 0);
        try {
            c.use(db);
            ADD_FAILURE() << "not refused";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), dao::jet::CannotOpenFile);
            EXPECT_TRUE(dao::isNotProgramFile(e));
            EXPECT_TRUE(dao::hasOtherName(e));
            EXPECT_EQ(dao::notProgramFilePath(e), linked);
            EXPECT_EQ(e.description(), dao::otherNameError(linked).description());
            EXPECT_TRUE(e.description().contains(QStringLiteral("tiene otro nombre en otra carpeta: alguien lo ha enlazado")))
                << e.description().toStdString();
        }
        // Once the other name is gone, the file is the program's again.
        ASSERT_EQ(::unlink(enc(elsewhere).constData()), 0);
        EXPECT_NO_THROW(c.use(db));
    }
}

// A snapshot's target is the caller's own file: a link, a pipe or a folder
// at its name, in the user's own folder or in one the group writes, is told
// as none of the program's, by its name, and left as it was.
TEST_F(DaoTest, ALinkAPipeOrAFolderAtASnapshotsTargetIsNotTheProgramsFile) {
    makeDatabase()->Close();
    testsupport::writeFile(path("propio.txt"), "del usuario");
    const struct Case {
        const char* what;
        std::function<int(const QByteArray& target)> plant;
        mode_t kind;
    } cases[] = {
        {"a link", [&](const QByteArray& t) { return ::symlink(enc(path("propio.txt")).constData(), t.constData()); }, S_IFLNK},
        {"a pipe", [](const QByteArray& t) { return ::mkfifo(t.constData(), 0666); }, S_IFIFO},
        {"a folder", [](const QByteArray& t) { return ::mkdir(t.constData(), 0700); }, S_IFDIR},
    };
    for (const mode_t modo : {mode_t(0700), mode_t(02770)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QString::number(modo, 8).toStdString() + ", " + c.what);
            const QString carpeta = path("destino-" + QString::number(modo, 8) + "-" + QString::fromLatin1(c.what).replace(u' ', u'_'));
            ASSERT_TRUE(QDir().mkpath(carpeta));
            ASSERT_EQ(::chmod(enc(carpeta).constData(), modo), 0);
            const QString destino = carpeta + "/copia.MDB";
            ASSERT_EQ(c.plant(enc(destino)), 0);
            try {
                dao::DBEngine().SnapshotDatabase(path(), destino);
                ADD_FAILURE() << "copied";
            } catch (const vb::Error& e) {
                EXPECT_TRUE(dao::isNotProgramFile(e)) << e.number() << " " << e.description().toStdString();
                EXPECT_EQ(dao::notProgramFilePath(e), destino);
            }
            struct stat st {};
            ASSERT_EQ(::lstat(enc(destino).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & S_IFMT, c.kind) << "left as it was";
        }
    }
    EXPECT_EQ(testsupport::readFile(path("propio.txt")), "del usuario");
}

// A database reached through a link above its folder (the user's own path)
// opens: only the names the program makes are never followed.
TEST_F(DaoTest, ALinkAboveTheFolderIsNoRefusal) {
    makeDatabase()->Close();
    ASSERT_EQ(::symlink(enc(dir.path()).constData(), enc(path("atajo")).constData()), 0);
    const QString db = path("atajo/DA130D14.MDB");
    EXPECT_NO_THROW(dao::DBEngine().OpenDatabase(db)->Close());
    EXPECT_NO_THROW(dao::DBEngine().SnapshotDatabase(db, path("copia.MDB")));
    EXPECT_EQ(testsupport::readFile(path("copia.MDB")), testsupport::readFile(path()));
}

// A level of the way to a database that is a co-worker's link in a folder
// the group writes is refused: every open says so, naming the link and
// whose it is, never "not found"; the database it leads to is untouched.
TEST_F(DaoTest, ACoWorkersLinkOnTheWayIsToldAsThatLink) {
    if (::geteuid() != 0) GTEST_SKIP() << "a co-worker's link is tried only as root";
    constexpr uid_t kOtro = testsupport::kUnprivilegedId - 1;
    ASSERT_TRUE(QDir().mkpath(path("datos")));
    const QString real = path("datos/DA130D14.MDB");
    dao::DBEngine().CreateDatabase(real)->Close();
    const QByteArray antes = testsupport::readFile(real);
    const QString compartida = path("compartida");
    ASSERT_TRUE(QDir().mkpath(compartida));
    ASSERT_EQ(::chmod(enc(compartida).constData(), 02770), 0);
    const QString enlace = compartida + "/datos";
    ASSERT_EQ(::symlink(enc(path("datos")).constData(), enc(enlace).constData()), 0);
    ASSERT_EQ(::lchown(enc(enlace).constData(), kOtro, kOtro), 0);
    const QString db = enlace + "/DA130D14.MDB";
    const std::pair<const char*, std::function<void()>> aperturas[] = {
        {"open", [&] { dao::DBEngine().OpenDatabase(db); }},
        {"open read-only", [&] { dao::DBEngine().OpenDatabase(db, false, true); }},
        {"open exclusive", [&] { dao::DBEngine().OpenDatabase(db, true, false); }},
        {"snapshot", [&] { dao::DBEngine().SnapshotDatabase(db, path("copia.MDB")); }},
        {"create", [&] { dao::DBEngine().CreateDatabase(enlace + "/nueva.MDB"); }},
    };
    for (const auto& [como, abrir] : aperturas) {
        try {
            abrir();
            ADD_FAILURE() << como << ": opened";
        } catch (const vb::Error& e) {
            EXPECT_TRUE(dao::isRefusedLevel(e)) << como << ": " << e.description().toStdString();
            EXPECT_EQ(e.number(), dao::jet::CannotOpenFile) << como;
            EXPECT_EQ(dao::refusedLevelLink(e), enlace) << como;
            EXPECT_EQ(dao::refusedLevelAccount(e), dao::accountName(kOtro)) << como;
            EXPECT_TRUE(dao::errorFile(e).startsWith(enlace + "/")) << como << ": " << dao::errorFile(e).toStdString();
            EXPECT_TRUE(e.description().contains(enlace)) << como;
        }
    }
    EXPECT_EQ(testsupport::readFile(real), antes);
    EXPECT_FALSE(QFileInfo::exists(path("datos/nueva.MDB")));
    EXPECT_FALSE(QFileInfo::exists(path("datos/DA130D14.ldb")));
}

}  // namespace


namespace {

// A trigger or a view of another program's kept in the database refuses a
// save: the error keeps the reason and its detail (its own words, the
// function, the table) for the caller to say, and names the database.
TEST_F(DaoTest, ASaveRefusedByTheDatabasesOwnTriggerKeepsTheReason) {
    const struct Case {
        const char* body;  // of a trigger before an insert into PERSONAS
        bool distrusted;   // the shared databases' connections distrust their schema
        dao::Refusal why;
        const char* detail;
    } cases[] = {
        {"SELECT RAISE(ABORT, 'prohibido por la gestoría')", false, dao::Refusal::TriggerRaise, "prohibido por la gestoría"},
        {"SELECT ucase(NEW.NOMBRE)", true, dao::Refusal::UnsafeFunction, "ucase"},
        {"SELECT load_extension('x')", false, dao::Refusal::UnsafeFunction, "load_extension"},
        {"SELECT ninguna(NEW.NOMBRE)", false, dao::Refusal::UnknownFunction, "ninguna"},
        {"INSERT INTO sqlite_master VALUES ('x', 'x', 'x', 0, 'x')", false, dao::Refusal::ProtectedTable, "sqlite_master"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ::unlink(enc(path()).constData());
        makeDatabase()->Execute(QStringLiteral("CREATE TRIGGER AJENO BEFORE INSERT ON PERSONAS BEGIN %1; END").arg(c.body));
        auto db = engine.OpenDatabase(path());
        if (c.distrusted) db->DistrustSchema();
        try {
            db->Execute("INSERT INTO PERSONAS VALUES ('11111111H', 'NOMBRE')");
            ADD_FAILURE() << "saved";
        } catch (const vb::Error& e) {
            EXPECT_EQ(dao::refusalOf(e), c.why) << e.description().toStdString();
            EXPECT_EQ(dao::refusalDetail(e), QString::fromUtf8(c.detail));
            EXPECT_EQ(dao::errorFile(e), path());
        }
    }
    // A statement's own fault is no refusal of the database's.
    EXPECT_EQ(dao::refusalOf(dao::jetError(dao::jet::ValidationRule, "x")), dao::Refusal::None);
}

}  // namespace

#pragma once

// Two accounts of one group over a database in a shared folder, one of them
// killed at random in its writes: the folder, the accounts and the helper
// process they run, for the kill tests of the database layer and their long
// count (bench/dao). Needs GQ_DAO_HELPER, the helper program's path.
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace muerte {

constexpr gid_t kGrupo = 61000;
constexpr uid_t kEscritor = 61001, kOtro = 61002;

// A sticky folder of the group (3770) holding a database of the writer's
// account that the group may write, with a table larger than the page cache:
// a transaction that sets all of FILAS writes changed pages into the file
// before its commit.
struct CarpetaPegajosa {
    explicit CarpetaPegajosa(mode_t modo = 03770) : modo(modo) {}
    mode_t modo;  // the shared folder's: sticky (3770) or not (2770)
    bool umaskCerrada = false;  // the helper runs under umask 077
    QTemporaryDir raiz{QStringLiteral("/tmp/gq130-muerte-XXXXXX")};
    QString db;
    QString ayudante = testsupport::forOtherAccounts(QStringLiteral(GQ_DAO_HELPER));
    QString setpriv = QStandardPaths::findExecutable("setpriv");

    bool make() {
        if (!raiz.isValid() || ayudante.isEmpty() || ::chmod(QFile::encodeName(raiz.path()).constData(), 0755) != 0)
            return false;
        const QString carpeta = raiz.filePath("compartida");
        if (!QDir().mkdir(carpeta) || ::chown(QFile::encodeName(carpeta).constData(), 0, kGrupo) != 0 ||
            ::chmod(QFile::encodeName(carpeta).constData(), modo) != 0)
            return false;
        db = carpeta + "/GQ130N14.MDB";
        {
            auto hecha = dao::DBEngine().CreateDatabase(db);
            hecha->ExecuteScript(QStringLiteral(
                "CREATE TABLE MOVIMIENTOS (TRANSACCION INTEGER, LINEA INTEGER, TEXTO TEXT, PRIMARY KEY (TRANSACCION, LINEA));"
                "CREATE TABLE CONTADOR (VALOR INTEGER); INSERT INTO CONTADOR VALUES (0);"
                "CREATE TABLE FILAS (ID INTEGER PRIMARY KEY, VALOR INTEGER, TEXTO TEXT);"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                "INSERT INTO FILAS SELECT i, 0, hex(randomblob(400)) FROM n;"));
        }
        return ::chown(QFile::encodeName(db).constData(), kEscritor, kGrupo) == 0 &&
               ::chmod(QFile::encodeName(db).constData(), 0660) == 0;
    }
    // The helper run as `cuenta`, a member of the group.
    void start(QProcess& p, uid_t cuenta, const QStringList& args) const {
        if (umaskCerrada) p.setChildProcessModifier([] { ::umask(077); });
        p.start(setpriv, QStringList{QString("--reuid=%1").arg(cuenta), QString("--regid=%1").arg(cuenta),
                                     QString("--groups=%1").arg(kGrupo), "--", ayudante} +
                             args);
    }
    // What the helper's check prints, run as `cuenta`, split in words.
    QStringList check(uid_t cuenta, bool readOnly) const {
        QProcess p;
        start(p, cuenta, {"check", db, readOnly ? "ro" : "rw"});
        if (!p.waitForFinished(-1)) return {"NOT FINISHED"};
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u' ');
    }
};


// The journal is born with its final mode and group: a writer under umask 077
// killed at random around its transactions, in a sticky and in a plain group
// folder, never leaves a journal the other account cannot use, and the other
// account's next save works every time.
inline void journalsBornFinal(int kMuertes) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account is needed: the test runs two through setpriv when run as root";
    if (QStandardPaths::findExecutable("setpriv").isEmpty()) GTEST_SKIP() << "setpriv is needed to run the two accounts";
    for (const mode_t modo : {mode_t(02770), mode_t(03770)}) {
        SCOPED_TRACE("folder " + std::to_string(modo));
        CarpetaPegajosa carpeta(modo);
        carpeta.umaskCerrada = true;
        ASSERT_TRUE(carpeta.make());
        const QByteArray journal = QFile::encodeName(carpeta.db + "-journal");
        // Killed the moment the journal has its name: it has its final mode already.
        {
            QProcess writer;
            carpeta.start(writer, kEscritor, {"dieatbirth", carpeta.db, "UPDATE FILAS SET VALOR = VALOR + 1"});
            ASSERT_TRUE(writer.waitForFinished(-1));
            EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit)
                << "the writer did not die at the journal's birth: " << writer.readAllStandardOutput().toStdString();
            struct stat st {};
            ASSERT_EQ(::stat(journal.constData(), &st), 0) << "no journal was left";
            EXPECT_EQ(st.st_mode & 07777, 0660u);
            EXPECT_EQ(st.st_gid, kGrupo);
            EXPECT_EQ(carpeta.check(kOtro, false).size(), 12);
        }
        for (int round = 0; round < kMuertes; ++round) {
            SCOPED_TRACE("kill " + std::to_string(round));
            QProcess writer;
            carpeta.start(writer, kEscritor, {"spillwriter", carpeta.db});
            ASSERT_TRUE(writer.waitForStarted(-1));
            ASSERT_TRUE(writer.waitForReadyRead(-1))
                << "the writer never committed: " << writer.readAllStandardError().toStdString();
            QThread::usleep(QRandomGenerator::global()->bounded(50000));
            ::kill(pid_t(writer.processId()), SIGKILL);
            ASSERT_TRUE(writer.waitForFinished(-1));
            struct stat st {};
            if (::stat(journal.constData(), &st) == 0) {
                EXPECT_EQ(st.st_mode & 07777, 0660u);
                EXPECT_EQ(st.st_gid, kGrupo);
            }
            const QStringList seen = carpeta.check(kOtro, false);
            ASSERT_EQ(seen.size(), 12) << seen.join(u' ').toStdString();
            EXPECT_EQ(seen.at(11), "ok");
        }
    }
}

}  // namespace muerte

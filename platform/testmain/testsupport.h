#pragma once

// Small helpers the test programs share: files read and written whole, a
// private folder, an environment variable changed for one scope, the texts of
// a collection, the titles of the boxes a test saw, the number of the error a
// call raised, amounts written as text and made-up numbers, a bounded wait on
// a condition while Qt's events run, and a test run again as an account
// without privileges when the suite runs as root.
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/collection.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <source_location>
#include <ostream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace testsupport {

// The bytes of a file. A file that cannot be read gives a text no expected
// content equals, so that a missing file never passes for an empty one.
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<cannot read " + QFile::encodeName(path) + '>';
    return f.readAll();
}

// Writes a whole file, making its folder first; the test fails when it cannot.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

// A private folder for one test, removed with it, and files made in it.
struct TempFolder {
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QString file(const QString& name, const QByteArray& bytes) const {
        writeFile(path(name), bytes);
        return path(name);
    }
};

// Sets an environment variable (or, with no value, clears it) for one scope,
// then puts back exactly what was there, unset included.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<QString> value) : m_name(name) {
        if (qEnvironmentVariableIsSet(name)) m_old = qgetenv(name);
        if (value) qputenv(name, QFile::encodeName(*value));
        else qunsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old) qputenv(m_name, *m_old);
        else qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

// The items of a collection as texts, in order.
inline QStringList texts(const vb::Collection& c) {
    QStringList out;
    for (const QVariant& v : c) out << v.toString();
    return out;
}

inline QStringList texts(const vb::CollectionPtr& c) { return texts(*c); }

// The titles of the message boxes a handler was asked for, in order.
inline QStringList titles(const ui::ScriptedHandler& h) {
    QStringList out;
    for (const auto& m : h.messages()) out << m.title;
    return out;
}

// Every entry below `folder`, a line each, sorted: its path in the folder,
// kind (d or f), mode, group, size (0 for a folder) and modification time, so
// that two listings differ where anything in the folder changed.
inline QStringList folderListing(const QString& folder) {
    QStringList l;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString r = it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(r).constData(), &st);
        const bool isFolder = S_ISDIR(st.st_mode);
        l << QStringLiteral("%1 %2 %3 %4 %5 %6")
                 .arg(r.mid(folder.size() + 1), isFolder ? QStringLiteral("d") : QStringLiteral("f"))
                 .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                 .arg(st.st_gid)
                 .arg(isFolder ? 0 : qint64(st.st_size))
                 .arg(QString::number(st.st_mtim.tv_sec) + u'.' + QString::number(st.st_mtim.tv_nsec));
    }
    l.sort();
    return l;
}

// An amount from its invariant text ("-1234.5"); the test fails on a text that is none.
inline vb::Currency currency(const char* text) {
    vb::Currency c;
    EXPECT_TRUE(vb::Currency::fromInvariantString(QString::fromLatin1(text), c)) << text;
    return c;
}

// The number of the VB error a call raises; 0 when it raises none.
inline long errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}

// Waits until `condition` holds, running Qt's events (queued signals, a
// model's answers from its own thread, deferred deletions) meanwhile, for at
// most `boundMs`. A wait that runs out fails the running test, at the caller's
// line, and returns false, so that the caller can stop:
//     ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 20000, "the run ended"));
inline bool waitUntil(const std::function<bool()>& condition, int boundMs, const char* what,
                      std::source_location where = std::source_location::current()) {
    QDeadlineTimer limite(boundMs);
    for (;;) {
        if (condition()) return true;
        if (limite.hasExpired()) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition()) return true;
        QThread::msleep(5);
    }
    ADD_FAILURE_AT(where.file_name(), int(where.line()))
        << "waited " << boundMs << " ms and still not: " << what;
    return false;
}

// Made-up numbers for tests that try many values: the same sequence on
// every run (a plain linear congruential generator), each below a bound.
class Sequence {
public:
    explicit Sequence(quint32 seed = 12345) : m_state(seed) {}
    quint32 below(quint32 bound) {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 8) % bound;
    }

private:
    quint32 m_state;
};

// The account the permission paths of the tests are tried as when the suite
// runs as root, which reads and writes everything: one that owns nothing here.
inline constexpr uid_t kUnprivilegedId = 65534;

// Run first thing in a test whose subject is what a user may not read or write:
//     if (testsupport::ranAsUnprivileged()) return;
// As root, the running test is run again, whole, in a child of this program
// dropped to kUnprivilegedId (setpriv, no other groups), with folders of its
// own; its outcome is this test's. Returns true then (and when the test had to
// be skipped, setpriv missing); false when not root: the test goes on here.
inline bool ranAsUnprivileged() {
    if (::geteuid() != 0) return false;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        [] { GTEST_SKIP() << "as root, setpriv is needed to try this as an account without privileges"; }();
        return true;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filtro = QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
    // A home of the account's own: the test's special folders are made there.
    // Given to the account through the folder's own open, never by its name.
    QTemporaryDir casa(QStringLiteral("/tmp/gq130-unprivileged-XXXXXX"));
    const auto darCasa = [&casa] {
        const int fd = ::open(QFile::encodeName(casa.path()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return false;
        const bool dada = ::fchown(fd, kUnprivilegedId, kUnprivilegedId) == 0;
        ::close(fd);
        return dada;
    };
    if (!casa.isValid() || !darCasa()) {
        ADD_FAILURE() << "no folder for the unprivileged account";
        return true;
    }
    // A test program the account cannot reach where it was built (a checkout
    // in root's home) runs from a copy in the account's home.
    QString programa = QCoreApplication::applicationFilePath();
    const auto alcanzable = [](const QString& ruta) {
        for (QFileInfo f(ruta);; f = QFileInfo(f.absolutePath())) {
            if (!(f.permissions() & QFileDevice::ExeOther)) return false;
            if (f.isRoot() || f.absolutePath() == f.absoluteFilePath()) return true;
        }
    };
    if (!alcanzable(programa)) {
        const QString copia = casa.filePath(QFileInfo(programa).fileName());
        if (!QFile::copy(programa, copia) ||
            !QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther)) {
            ADD_FAILURE() << "the test program cannot be copied where the unprivileged account reaches it";
            return true;
        }
        programa = copia;
    }
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"GQ130_WINDOWS_DIR", "GQ130_SYSTEM_DIR", "GQ130_TEMP_DIR", "GQ130_WORK_DIR", "XDG_RUNTIME_DIR"})
        entorno.remove(QString::fromLatin1(v));
    entorno.insert(QStringLiteral("HOME"), casa.path());
    entorno.insert(QStringLiteral("TMPDIR"), casa.path());
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setWorkingDirectory(casa.path());
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(setpriv, {QStringLiteral("--reuid=%1").arg(kUnprivilegedId), QStringLiteral("--regid=%1").arg(kUnprivilegedId),
                         QStringLiteral("--clear-groups"), QStringLiteral("--"), programa,
                         QStringLiteral("--gtest_filter=") + filtro});
    const bool acabado = hijo.waitForFinished(300000);
    if (!acabado) hijo.kill();
    hijo.waitForFinished(10000);
    const QString salida = QString::fromLocal8Bit(hijo.readAll());
    EXPECT_TRUE(acabado && hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0 &&
                salida.contains(QStringLiteral("[       OK ] ") + filtro))
        << "as uid " << kUnprivilegedId << ":\n" << salida.toStdString();
    return true;
}

}  // namespace testsupport

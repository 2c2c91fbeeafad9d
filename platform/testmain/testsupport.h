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
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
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
// Whether the file system of `dir` renames without replacing (a network one,
// or the tests' FUSE mount, does not): tried on a name of its own there.
inline bool renamesWithoutReplacing(const QString& dir) {
    const QByteArray a = QFile::encodeName(dir + QStringLiteral("/.probe-%1-a").arg(::getpid()));
    const QByteArray b = QFile::encodeName(dir + QStringLiteral("/.probe-%1-b").arg(::getpid()));
    const int fd = ::open(a.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    ::close(fd);
    const bool renames = ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0;
    ::unlink(a.constData());
    ::unlink(b.constData());
    return renames;
}

// Whether the file system of `dir` makes a file without a name (O_TMPFILE):
// a network one, or the tests' FUSE mount, does not.
inline bool makesUnnamedFiles(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The names a file system keeps for a removed name of a file still open
// (FUSE's ".fuse_hidden…", an NFS client's ".nfs…"): its own, gone when the
// file is closed.
inline bool hiddenTwin(const QString& name) {
    return name.startsWith(QLatin1String(".fuse_hidden")) || name.startsWith(QLatin1String(".nfs"));
}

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
// model's answers from its own thread, deferred deletions) meanwhile, however
// long a loaded machine takes: a condition that never comes keeps the test
// from ending, which the suite's own bound on a test reports, naming `what`
// here first. True once it holds:
//     ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, "the run ended"));
inline bool waitUntil(const std::function<bool()>& condition, const char* what) {
    std::fprintf(stderr, "[waiting] %s\n", what);
    for (;;) {
        if (condition()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition()) return true;
        QThread::msleep(5);
    }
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

// The file system the test main mounted the tests' temporary folder with
// (GQ130_TEST_FUSE): unset on the machine's own, else "bindfs", "sshfs" (an
// SFTP mount whose files show the server's account) or "sshfs-uid" (every
// file shown as the tester's own account, whoever made it).
inline constexpr char kMountVariable[] = "GQ130_TEST_MOUNT";
inline QByteArray mountedWith() { return qgetenv(kMountVariable); }
// An SFTP mount: each name of a file is shown as a file of its own, so a file
// given a second name is two files there, and owners are the server's or the
// mapping's. What cannot hold there is skipped, saying so.
inline bool onSftpMount() { return mountedWith().startsWith("sshfs"); }

// Whether this program was built with AddressSanitizer (which cannot start a
// program where /proc cannot be read).
constexpr bool conAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// Every folder above `path` lets everyone pass (an account of its own reaches
// what lies there, as far as the folders go).
inline bool othersPassAbove(const QString& path) {
    for (QDir d(QFileInfo(path).absolutePath());;) {
        struct stat st {};
        if (::stat(QFile::encodeName(d.absolutePath()).constData(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
        if (d.isRoot() || !d.cdUp()) return true;
    }
}

namespace detail {

// The variable through which a test run again as another account learns where
// the files of the build it needs were placed for it: "build path\ncopy\n"...
inline constexpr char kPlacedVariable[] = "GQ130_TEST_PLACED";

inline QHash<QString, QString> placedForThisProcess() {
    QHash<QString, QString> placed;
    const QStringList lines = qEnvironmentVariable(kPlacedVariable).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) placed.insert(lines.at(i), lines.at(i + 1));
    return placed;
}

}  // namespace detail

// A file of the build (a helper program, the test program itself, data) as
// another account reaches it. A checkout may lie where only its owner passes
// (root's home is 0700): the file is then copied, on the first call for it,
// into a folder of this run that everyone may enter and read and only its
// owner writes, removed when the program ends; a file everyone reaches where
// it is, is used there. Empty (and the test fails) when no copy can be made.
inline QString forOtherAccounts(const QString& file) {
    const QFileInfo original(file);
    const bool executable = original.permissions() & QFileDevice::ExeOwner;
    if (original.isFile() && othersPassAbove(file) && (original.permissions() & QFileDevice::ReadOther) &&
        (!executable || (original.permissions() & QFileDevice::ExeOther)))
        return file;
    static QTemporaryDir copies(QStringLiteral("/tmp/gq130-build-copies-XXXXXX"));
    static QHash<QString, QString> placed;
    if (const auto made = placed.constFind(file); made != placed.cend()) return *made;
    // One folder a file, so that files of one name from two folders never meet.
    const QString folder = copies.filePath(QString::number(placed.size()));
    const QString copy = folder + u'/' + original.fileName();
    const auto everyone = [](QFileDevice::Permissions p) { return p | QFileDevice::ReadOther | QFileDevice::ReadGroup; };
    const QFileDevice::Permissions mode =
        everyone(QFileDevice::ReadOwner | QFileDevice::WriteOwner) |
        (executable ? QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther : QFileDevice::Permissions{});
    const QFileDevice::Permissions folderMode = everyone(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                           QFileDevice::ExeOther);
    if (!copies.isValid() || !othersPassAbove(copies.path()) || !QFile::setPermissions(copies.path(), folderMode) ||
        !QDir().mkpath(folder) || !QFile::setPermissions(folder, folderMode) || !QFile::copy(file, copy) ||
        !QFile::setPermissions(copy, mode)) {
        ADD_FAILURE() << file.toStdString() << " cannot be placed where another account reaches it";
        return QString();
    }
    placed.insert(file, copy);
    return copy;
}

// A file of the build as this process reaches it: in a test run again as the
// account without privileges (below), the copy placed for it; else the file.
// A file the test did not list there and cannot reach fails the test here.
inline QString buildFile(const QString& file) {
    static const QHash<QString, QString> placed = detail::placedForThisProcess();
    if (const auto copied = placed.constFind(file); copied != placed.cend()) return *copied;
    if (qEnvironmentVariableIsSet(detail::kPlacedVariable) && ::access(QFile::encodeName(file).constData(), R_OK) != 0)
        ADD_FAILURE() << file.toStdString()
                      << " is out of this account's reach: name it among the needs of ranAsUnprivileged";
    return file;
}

// Run first thing in a test whose subject is what a user may not read or write:
//     if (testsupport::ranAsUnprivileged()) return;
// As root, the running test is run again, whole, in a child of this program
// dropped to kUnprivilegedId (setpriv, no other groups), with folders of its
// own; its outcome is this test's. Returns true then (and when the test had to
// be skipped, setpriv missing); false when not root: the test goes on here.
// `needs`: the files of the build the test opens or starts (its helper
// programs, its data), reached there through buildFile:
//     if (testsupport::ranAsUnprivileged({QStringLiteral(GQ_DAO_HELPER)})) return;
//     ... process.start(testsupport::buildFile(QStringLiteral(GQ_DAO_HELPER)), ...);
inline bool ranAsUnprivileged(const QStringList& needs = {}) {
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
    // In the temporary folder, which every account passes (on the tests'
    // FUSE mount when they run there).
    QTemporaryDir casa(QDir::tempPath() + QStringLiteral("/gq130-unprivileged-XXXXXX"));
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
    // The test program and what the test needs of the build, where the account reaches them.
    const QString programa = forOtherAccounts(QCoreApplication::applicationFilePath());
    QString colocados;
    for (const QString& f : needs) {
        const QString copia = forOtherAccounts(f);
        if (copia.isEmpty()) return true;
        if (copia != f) colocados += f + u'\n' + copia + u'\n';
    }
    if (programa.isEmpty()) return true;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"GQ130_WINDOWS_DIR", "GQ130_SYSTEM_DIR", "GQ130_TEMP_DIR", "GQ130_WORK_DIR", "XDG_RUNTIME_DIR"})
        entorno.remove(QString::fromLatin1(v));
    entorno.insert(QStringLiteral("HOME"), casa.path());
    entorno.insert(QStringLiteral("TMPDIR"), casa.path());
    entorno.insert(QString::fromLatin1(detail::kPlacedVariable), colocados);
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setWorkingDirectory(casa.path());
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(setpriv, {QStringLiteral("--reuid=%1").arg(kUnprivilegedId), QStringLiteral("--regid=%1").arg(kUnprivilegedId),
                         QStringLiteral("--clear-groups"), QStringLiteral("--"), programa,
                         QStringLiteral("--gtest_filter=") + filtro});
    // However long it takes on a loaded machine; one that hangs keeps this
    // test from ending, which the suite's bound on a test reports.
    const bool acabado = hijo.waitForFinished(-1) || hijo.state() == QProcess::NotRunning;
    const QString salida = QString::fromLocal8Bit(hijo.readAll());
    EXPECT_TRUE(acabado && hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0 &&
                salida.contains(QStringLiteral("[       OK ] ") + filtro))
        << "as uid " << kUnprivilegedId << ":\n" << salida.toStdString();
    return true;
}

}  // namespace testsupport

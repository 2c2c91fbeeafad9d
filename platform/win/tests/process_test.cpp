#include "platform/win/process.h"
#include "platform/testmain/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>

namespace {

TEST(ProcessTest, StartedProgramIsWaitedForAndItsExitCodeSeen) {
    QTemporaryDir dir;
    const QString mark = dir.filePath("done");
    // The child writes its mark only after a pause: if we did not really wait,
    // the mark would be missing when waitForProgram returns.
    const qint64 pid = win::startProgram("sh", {"-c", "sleep 0.3; echo x > \"$1\"; exit 7", "sh", mark});
    ASSERT_NE(pid, 0);
    int code = -1;
    EXPECT_TRUE(win::waitForProgram(pid, &code));
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(QFileInfo::exists(mark));
    // Collected once: a second wait has nothing to wait for.
    EXPECT_FALSE(win::waitForProgram(pid, &code));
}

// Its standard error to the file given (and nothing else), its own environment added.
TEST(ProcessTest, StandardErrorGoesToTheFileGivenAndNothingElseDoes) {
    QTemporaryDir dir;
    QFile salida(dir.filePath("err"));
    ASSERT_TRUE(salida.open(QIODevice::ReadWrite));
    const qint64 pid = win::startProgram("sh", {"-c", "echo $GQ_PRUEBA >&2; echo fuera; exit 4"}, salida.handle(),
                                         {"GQ_PRUEBA=dicho"});
    ASSERT_NE(pid, 0);
    int code = -1;
    EXPECT_TRUE(win::waitForProgram(pid, &code));
    EXPECT_EQ(code, 4);
    salida.seek(0);
    EXPECT_EQ(salida.readAll(), "dicho\n");
}

TEST(ProcessTest, ArgumentsArePassedWithoutAShell) {
    QTemporaryDir dir;
    const QString out = dir.filePath("out");
    const QString tricky = "a b; echo $HOME `id` \"q\" 'r'";
    int code = -1;
    ASSERT_TRUE(win::runProgram("sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", tricky, out}, &code));
    EXPECT_EQ(code, 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(f.readAll()), tricky);
}

TEST(ProcessTest, FailuresAreReported) {
    QString error;
    EXPECT_EQ(win::startProgram("/no/such/program", {}, &error), 0);
    EXPECT_FALSE(error.isEmpty());
    int code = 0;
    EXPECT_FALSE(win::runProgram("no-such-program-here", {}, &code, &error));
    EXPECT_FALSE(win::waitForProgram(1, &code, &error)) << "init is no child of ours";
    EXPECT_FALSE(win::waitForProgram(0, &code));
}

TEST(ProcessTest, ProgramThatEndedBeforeTheWaitStillGivesItsCode) {
    const qint64 pid = win::startProgram("sh", {"-c", "exit 3"});
    ASSERT_NE(pid, 0);
    // Another start collects the ended one; its code must survive for the wait.
    int other = -1;
    ASSERT_TRUE(win::runProgram("sh", {"-c", "sleep 0.2"}, &other));
    ASSERT_TRUE(win::runProgram("true", {}, &other));
    int code = -1;
    EXPECT_TRUE(win::waitForProgram(pid, &code));
    EXPECT_EQ(code, 3);
}

// A program nobody waits for (a caller that stopped waiting, or never meant
// to) is collected as it ends: no zombie stays behind it.
TEST(ProcessTest, AProgramNobodyWaitsForLeavesNoZombie) {
    for (const bool waitedAWhile : {false, true}) {
        SCOPED_TRACE(waitedAWhile ? "waited for a while, then left" : "never waited for");
        const qint64 pid = win::startProgram("sh", {"-c", "exec sleep 30"});
        ASSERT_NE(pid, 0);
        if (waitedAWhile) {
            EXPECT_EQ(win::waitForProgramFor(pid, 10), win::WaitResult::StillRunning);
        }
        const QString estado = QStringLiteral("/proc/%1/stat").arg(pid);
        EXPECT_TRUE(QFileInfo::exists(estado));
        ::kill(pid_t(pid), SIGTERM);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !QFileInfo::exists(estado); }, "the program was collected"));
    }
}

// Another program's words are read as it writes them, keeping only their
// tail: whatever it writes (here 256 MiB of lines), its reader holds the tail
// and one block at most, every byte is passed on once, the last line is in
// the tail from a line's start, and the file read is given back.
TEST(ProcessTest, AProgramsWordsAreReadWithinTheirTailWhateverItWrites) {
    struct Case {
        const char* what;
        qint64 filler;  // bytes of lines before the last one
    };
    const QByteArray last = "RED13014: la última línea\n";
    for (const Case& c : {Case{"a few lines", 100}, Case{"256 MiB of lines", qint64(256) << 20}}) {
        SCOPED_TRACE(c.what);
        const int fd = ::memfd_create("palabras", MFD_CLOEXEC);
        ASSERT_GE(fd, 0);
        const qint64 pid = win::startProgram(
            "sh", {"-c", QString("yes 'una línea de relleno' | head -c %1 >&2; printf '%s' \"$1\" >&2").arg(c.filler), "sh",
                   QString::fromUtf8(last)},
            fd, {});
        ASSERT_NE(pid, 0);
        win::ProgramWords words(fd);
        qint64 passed = 0;
        const auto pass = [&](const char*, qsizetype n) { passed += n; };
        int code = -1;
        while (win::waitForProgramFor(pid, 20, &code) == win::WaitResult::StillRunning) words.read(pass);
        words.read(pass);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(words.total(), c.filler + last.size());
        EXPECT_EQ(passed, words.total());
        EXPECT_TRUE(words.tail().endsWith(last));
        EXPECT_LE(words.tail().size(), win::ProgramWords::kKept);
        EXPECT_LE(words.peakHeld(), win::ProgramWords::kKept + 64 * 1024);
        EXPECT_EQ(words.cut(), words.total() > win::ProgramWords::kKept);
        if (words.cut()) {
            EXPECT_TRUE(words.tail().startsWith("una línea de relleno\n"));
        }
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        EXPECT_LE(qint64(st.st_blocks) * 512, 8 * 4096) << "the part read stays in memory";
        ::close(fd);
    }
}

// How a program ended, as the wait tells it: a status of its own is never
// taken for a signal's end, nor the other way round.
TEST(ProcessTest, AnExitStatusAndASignalsEndAreToldApart) {
    const struct {
        const char* script;
        int code;
    } cases[] = {{"exit 0", 0}, {"exit 7", 7}, {"exit 137", 137}, {"exit 255", 255},
                 {"kill -KILL $$", -SIGKILL}, {"kill -TERM $$", -SIGTERM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        int code = 1000;
        QString error;
        EXPECT_TRUE(win::runProgram("sh", {"-c", c.script}, &code, &error)) << error.toStdString();
        EXPECT_EQ(code, c.code);
    }
}

// A signal that interrupts the wait does not end it: the wait goes on to the
// program's own end.
TEST(ProcessTest, AnInterruptedWaitGoesOnToTheEnd) {
    struct sigaction handler {}, previous {};
    handler.sa_handler = [](int) {};
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = 0;  // no restart: waitpid sees EINTR
    ASSERT_EQ(sigaction(SIGUSR1, &handler, &previous), 0);
    const qint64 pid = win::startProgram("sh", {"-c", "sleep 0.5; exit 5"});
    ASSERT_NE(pid, 0);
    const pthread_t waiter = pthread_self();
    std::thread interrupter([waiter] {
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pthread_kill(waiter, SIGUSR1);
        }
    });
    int code = -1;
    QString error;
    const bool ended = win::waitForProgram(pid, &code, &error);
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_TRUE(ended) << error.toStdString();
    EXPECT_EQ(code, 5);
}

// A child that someone else collected has no status to give: that is a
// failure with its reason, never an end with some code.
TEST(ProcessTest, AChildCollectedElsewhereIsNoSuccess) {
    const auto previous = std::signal(SIGCHLD, SIG_IGN);  // the system reaps the children itself
    const qint64 pid = win::startProgram("sh", {"-c", "exit 0"});
    ASSERT_NE(pid, 0);
    int code = 1000;
    QString error;
    const bool ended = win::waitForProgram(pid, &code, &error);
    std::signal(SIGCHLD, previous);
    EXPECT_FALSE(ended);
    EXPECT_EQ(code, 1000);
    EXPECT_FALSE(error.isEmpty());
}

TEST(ProcessTest, CommandLinesSplitAsWindowsDoes) {
    struct Case { QString line; QStringList args; };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"prog", {"prog"}},
        {"C:\\Prog\\RED13014.exe C:\\Temp\\par.ini", {"C:\\Prog\\RED13014.exe", "C:\\Temp\\par.ini"}},
        {"\"C:\\Program Files\\a.exe\"  \"two words\" x", {"C:\\Program Files\\a.exe", "two words", "x"}},
        {"p a\\\\\"b c\" d", {"p", "a\\b c", "d"}},
        {"p a\\\"b", {"p", "a\"b"}},
        {"p a\\b\\", {"p", "a\\b\\"}},
        {"p \"\"", {"p", ""}},
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
    };
    for (const Case& c : cases) EXPECT_EQ(win::splitCommandLine(c.line), c.args) << c.line.toStdString();
}

}  // namespace

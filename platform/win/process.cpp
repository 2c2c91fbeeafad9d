#include "platform/win/process.h"

#include <QFile>

#include <fcntl.h>
#include <linux/falloc.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

extern char** environ;

namespace win {
namespace {

// The programs we started and have not handed back through waitForProgram.
// Each is collected the moment it ends, waited for or not, by a thread of
// its own that waits for it (so that none stays a zombie), and its exit code
// kept until someone asks for it.
struct Child {
    std::optional<int> code;  // once collected
    bool lost = false;        // collected by someone else: no status to give
    QString why;
};

struct Children {
    std::mutex mutex;
    std::condition_variable ended;
    std::map<pid_t, Child> table;
};

// Never destroyed: a collecting thread may outlive the statics at the exit.
Children& children() {
    static Children* c = new Children;
    return *c;
}

// An exit status (0..255) as it is; a signal's end as minus its number, so
// that no status a program exits with reads as a signal.
int exitCodeOf(int status) {
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// The thread that collects `pid` when it ends. It takes no signal of the
// process's (started with every signal blocked): they stay the other threads'.
void collectWhenEnded(pid_t pid) {
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread([pid] {
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        const int error = errno;
        Children& c = children();
        {
            std::lock_guard lock(c.mutex);
            const auto it = c.table.find(pid);
            if (it != c.table.end()) {
                if (r == pid) {
                    it->second.code = exitCodeOf(status);
                } else {
                    it->second.lost = true;
                    it->second.why = QString::fromLocal8Bit(std::strerror(error));
                }
            }
        }
        c.ended.notify_all();
    }).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Waits for our child; a negative timeout waits without limit. Nothing when the
// time ran out (timedOut set; the child stays ours, collected when it ends)
// or the child cannot be waited for.
std::optional<int> waitChild(pid_t pid, int timeoutMs, bool& timedOut, QString* error) {
    timedOut = false;
    Children& c = children();
    std::unique_lock lock(c.mutex);
    const auto it = c.table.find(pid);
    if (it == c.table.end()) {
        setError(error, QStringLiteral("The process %1 was not started by this program or was already waited for").arg(pid));
        return std::nullopt;
    }
    const auto done = [&] { return it->second.code.has_value() || it->second.lost; };
    if (timeoutMs < 0) {
        c.ended.wait(lock, done);
    } else if (!c.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), done)) {
        timedOut = true;
        return std::nullopt;
    }
    const Child child = it->second;
    c.table.erase(it);
    if (child.lost) {
        setError(error, child.why);
        return std::nullopt;
    }
    return child.code;
}

}  // namespace

qint64 startProgram(const QString& program, const QStringList& arguments, QString* error) {
    return startProgram(program, arguments, -1, {}, error);
}

qint64 startProgram(const QString& program, const QStringList& arguments, int standardError,
                    const QStringList& environment, QString* error) {
    if (program.trimmed().isEmpty()) {
        setError(error, QStringLiteral("No program to start"));
        return 0;
    }
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString& a : arguments) storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> added;
    for (const QString& e : environment) added.push_back(e.toLocal8Bit());
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    for (QByteArray& e : added) envp.push_back(e.data());
    envp.push_back(nullptr);

    Children& c = children();
    std::lock_guard lock(c.mutex);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (standardError >= 0) posix_spawn_file_actions_adddup2(&actions, standardError, STDERR_FILENO);
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        setError(error, QStringLiteral("%1: %2").arg(program, QString::fromLocal8Bit(std::strerror(rc))));
        return 0;
    }
    c.table[pid] = Child{};
    collectWhenEnded(pid);
    return pid;
}

bool waitForProgram(qint64 pid, int* exitCode, QString* error) {
    if (pid <= 0) {
        setError(error, QStringLiteral("No process to wait for"));
        return false;
    }
    bool timedOut = false;
    const std::optional<int> code = waitChild(static_cast<pid_t>(pid), -1, timedOut, error);
    if (code && exitCode) *exitCode = *code;
    return code.has_value();
}

WaitResult waitForProgramFor(qint64 pid, int timeoutMs, int* exitCode, QString* error) {
    if (pid <= 0) {
        setError(error, QStringLiteral("No process to wait for"));
        return WaitResult::Failed;
    }
    bool timedOut = false;
    const std::optional<int> code = waitChild(static_cast<pid_t>(pid), qMax(0, timeoutMs), timedOut, error);
    if (code && exitCode) *exitCode = *code;
    return code ? WaitResult::Ended : timedOut ? WaitResult::StillRunning : WaitResult::Failed;
}

ProgramWords::ProgramWords(int fd, qsizetype keep) : m_fd(fd), m_keep(qMax<qsizetype>(keep, 1)) {}

void ProgramWords::read(const std::function<void(const char*, qsizetype)>& passOn) {
    if (m_fd < 0) return;
    constexpr qsizetype kBlock = 64 * 1024;
    char block[kBlock];
    const qint64 from = m_read;
    for (;;) {
        const ssize_t n = ::pread(m_fd, block, sizeof block, off_t(m_read));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        m_read += n;
        if (passOn) passOn(block, qsizetype(n));
        m_tail.append(block, qsizetype(n));
        m_peak = qMax(m_peak, m_tail.size());
        if (m_tail.size() > m_keep) {
            m_tail.remove(0, m_tail.size() - m_keep);
            // From the start of a line, where one begins within the tail.
            const qsizetype line = m_tail.indexOf('\n');
            if (line >= 0 && line + 1 < m_tail.size()) m_tail.remove(0, line + 1);
            m_cut = true;
        }
    }
    // What was read is given back: a file in memory would otherwise hold
    // every byte the program wrote. Whole pages only; where the file system
    // cannot, the file keeps them.
    const qint64 page = 4096;
    const qint64 freed = m_read / page * page;
    if (freed > from / page * page)
        ::fallocate(m_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, off_t(freed));
}

bool runProgram(const QString& program, const QStringList& arguments, int* exitCode, QString* error) {
    const qint64 pid = startProgram(program, arguments, error);
    return pid != 0 && waitForProgram(pid, exitCode, error);
}

QStringList splitCommandLine(const QString& commandLine) {
    QStringList args;
    const QString s = commandLine;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && (s.at(i) == u' ' || s.at(i) == u'\t')) ++i;
    };
    skipBlanks();
    if (i >= s.size()) return args;
    // The program's name: backslashes are path separators here, never escapes.
    QString program;
    if (s.at(i) == u'"') {
        qsizetype close = s.indexOf(u'"', i + 1);
        if (close < 0) close = s.size();
        program = s.mid(i + 1, close - i - 1);
        i = close + 1;
    } else {
        while (i < s.size() && s.at(i) != u' ' && s.at(i) != u'\t') program += s.at(i++);
    }
    args.append(program);
    for (;;) {
        skipBlanks();
        if (i >= s.size()) break;
        QString arg;
        bool quoted = false;
        while (i < s.size() && (quoted || (s.at(i) != u' ' && s.at(i) != u'\t'))) {
            if (s.at(i) == u'\\') {
                qsizetype n = 0;
                while (i < s.size() && s.at(i) == u'\\') ++n, ++i;
                if (i < s.size() && s.at(i) == u'"') {
                    arg += QString(n / 2, u'\\');
                    if (n % 2) arg += s.at(i++);  // an escaped quote
                } else {
                    arg += QString(n, u'\\');
                }
            } else if (s.at(i) == u'"') {
                if (quoted && i + 1 < s.size() && s.at(i + 1) == u'"') {
                    arg += u'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += s.at(i++);
            }
        }
        args.append(arg);
    }
    return args;
}

}  // namespace win

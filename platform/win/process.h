#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/win/shell.h"

// Starting other programs. A program always starts from an argument vector,
// never through a shell, so no text of a file name or setting can turn into a
// command. waitForProgram blocks the calling thread with no time limit;
// waitForProgramFor waits in slices, for a caller that shows its wait (the
// start waiting for the automatic backup).
namespace win {

// Starts the program (a path, or a name looked up in PATH) with its arguments
// and returns its process id, or 0 when it could not be started (error says why).
// The program is collected the moment it ends, waited for or not (no child
// stays a zombie), and its end kept for waitForProgram.
qint64 startProgram(const QString& program, const QStringList& arguments, QString* error = nullptr);
// The same with the program's standard error going to the open file
// `standardError` (a file the caller made and reads as the program goes),
// and `environment` ("NAME=value") added to this process's for it alone.
qint64 startProgram(const QString& program, const QStringList& arguments, int standardError,
                    const QStringList& environment, QString* error = nullptr);

// Waits for the end of a program that startProgram started. True when it ended
// (exitCode gets its exit status, 0 to 255, or minus the signal's number when a
// signal ended it: a caller tells both); false when it cannot be waited for:
// not started by us, already collected (here or by whoever else reaps this
// process's children), with `error` saying so. An interrupted wait goes on.
bool waitForProgram(qint64 pid, int* exitCode = nullptr, QString* error = nullptr);

// Waits at most timeoutMs for the program's end. A program still running stays
// ours: wait for it again later, or leave it: it is collected when it ends.
enum class WaitResult { Ended, StillRunning, Failed };
WaitResult waitForProgramFor(qint64 pid, int timeoutMs, int* exitCode = nullptr, QString* error = nullptr);

// startProgram and waitForProgram in one. True when the program ran and ended.
bool runProgram(const QString& program, const QStringList& arguments, int* exitCode = nullptr,
                QString* error = nullptr);

// What another program writes into a file of ours given it as its standard
// error (an unnamed file, memfd_create), read as it goes: only its last
// `keep` bytes are kept (from the start of a line, where one begins within
// them), and what has been read is given back to the system (the file's
// read part freed), so that neither this process nor the file grows with
// what the program writes, however much that is. The one reader of another
// program's words: the print module's reasons, the automatic backup's
// progress and message.
class ProgramWords {
public:
    static constexpr qsizetype kKept = 64 * 1024;
    explicit ProgramWords(int fd, qsizetype keep = kKept);

    // Reads what was written since the last read, handing each block read
    // to `passOn` (when given) before only the tail is kept.
    void read(const std::function<void(const char*, qsizetype)>& passOn = {});
    // The last words read: at most `keep` bytes.
    const QByteArray& tail() const { return m_tail; }
    // Whether words before the tail were left out.
    bool cut() const { return m_cut; }
    // How many bytes were read in all.
    qint64 total() const { return m_read; }
    // The most bytes held at once while reading (the tail and one block).
    qsizetype peakHeld() const { return m_peak; }

private:
    int m_fd;
    qsizetype m_keep;
    qint64 m_read = 0;
    qsizetype m_peak = 0;
    bool m_cut = false;
    QByteArray m_tail;
};

// Splits a Windows command line into its arguments with the rules Windows'
// programs use (blanks part arguments; double quotes group; a backslash escapes
// a quote only when it stands before one), for the places where the system
// builds a command line as text. No shell is involved.
QStringList splitCommandLine(const QString& commandLine);

}  // namespace win

#include "platform/win/shell.h"

#include "platform/win/process.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace win {
namespace {

QString opener() {
    return qEnvironmentVariableIsSet("GQ130_OPENER") ? qEnvironmentVariable("GQ130_OPENER")
                                                     : QStringLiteral("xdg-open");
}

// The desktop file of the program the user chose for a type ("org.x.desktop").
QString defaultDesktopFile(const QString& mimeType) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(query.readAllStandardOutput()).split(u'\n').value(0).trimmed();
}

// The program that a desktop file's Exec line starts, as a full path.
QString programOf(const QString& desktopFile) {
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopFile);
    if (path.isEmpty()) return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QString exec;
    bool inEntry = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString t = line.trimmed();
        if (t.startsWith(u'[')) inEntry = t == QStringLiteral("[Desktop Entry]");
        else if (inEntry && t.startsWith(QStringLiteral("Exec="))) exec = t.mid(5);
    }
    const QStringList words = QProcess::splitCommand(exec);
    if (words.isEmpty()) return QString();
    return QStandardPaths::findExecutable(words.first());
}

}  // namespace

bool shellOpen(const QString& fileOrAddress, QString* error) {
    const QString program = opener();
    const qint64 pid = startProgram(program, {fileOrAddress}, error);
    if (pid == 0) return false;
    // xdg-open ends as soon as it has handed the file over, with its verdict. On
    // some desktops it runs as long as the opened program does: one still
    // running after a while has found and started its program.
    int code = -1;
    switch (waitForProgramFor(pid, 10000, &code, error)) {
    case WaitResult::StillRunning: return true;
    case WaitResult::Failed: return false;
    case WaitResult::Ended: break;
    }
    if (code != 0 && error)
        *error = QStringLiteral("%1 could not open %2 (code %3)").arg(program, fileOrAddress).arg(code);
    return code == 0;
}

int FindExecutable(const QString& document, QString& executable) {
    executable.clear();
    if (!QFileInfo::exists(document)) return shellcode::FileNotFound;
    const QString mimeType = QMimeDatabase().mimeTypeForFile(document).name();
    const QString program = programOf(defaultDesktopFile(mimeType));
    if (program.isEmpty()) return shellcode::NoAssociation;
    executable = program;
    return shellcode::Found;
}

}  // namespace win

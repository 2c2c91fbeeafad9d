#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The special folders of the Windows world, placed for a per-user Linux system.
// Each comes from an environment variable when it is set, so that tests and
// portable set-ups never touch the user's own folders. Paths have no final
// separator (GetTempPath below adds one, as Windows does). Except the program
// folder and the user's folder, a folder that does not exist is created when it
// is asked for. The user's folders (the Windows folder, the user's folder) are
// reached as the desktop reaches them: one that is a link is given as the
// folder it leads to.
namespace win {

// Where the executable lies: $GQ130_PROGRAM_DIR, else the running program's folder.
QString programFolder();
// Windows' folder, home of the shared settings files: $GQ130_WINDOWS_DIR, else
// ~/.local/share/gq130/windows.
QString windowsFolder();
// Windows' system folder: $GQ130_SYSTEM_DIR, else "system" in the Windows folder.
QString systemFolder();
// The user's own folder of the program, where everything it writes for the
// user lives: $GQ130_WORK_DIR, else ~/.local/share/gq130/GQ130_2014. Not
// created here: whoever writes into it makes it.
QString userFolder();
// The temporary folder: $GQ130_TEMP_DIR, else QDir::tempPath().
QString tempFolder();

// The temporary folder with its final "/", as Windows' GetTempPath gives it.
QString GetTempPath();

// The volumes the folder dialogs offer where Windows lists its drives: the
// home folder first, then the root of the file system, then the root of each
// other file system mounted, without the system's own (/proc, /sys,
// /dev, /run, /snap and what lies below them). The root is offered whether the
// mount table lists it or not: in a chroot it lists only what was mounted there.
QStringList volumes();
// The same list made from a home folder and the mount points, in their order.
QStringList volumes(const QString& home, const QStringList& mountPoints);
// The mount points of a mount table as /proc/self/mountinfo gives it, in
// its order, without those of the kernel's own file systems (proc, sysfs,
// cgroup, autofs...). Read from the table alone: no file system is asked
// anything, so a network mount whose server is gone holds nothing up.
QStringList mountPoints(const QByteArray& mountinfo);
// The entry of `volumes` that holds `folder`: the longest root it lies in ("/"
// holds every absolute path); empty when none does.
QString volumeOf(const QStringList& volumes, const QString& folder);

}  // namespace win

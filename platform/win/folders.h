#pragma once

#include <QString>

// The special folders of the Windows world, placed for a per-user Linux system.
// Each comes from an environment variable when it is set, so that tests and
// portable set-ups never touch the user's own folders. Paths have no final
// separator (GetTempPath below adds one, as Windows does). Except the program
// folder, a folder that does not exist is created when it is asked for.
namespace win {

// Where the executable lies: $GQ130_PROGRAM_DIR, else the running program's folder.
QString programFolder();
// Windows' folder, home of the shared settings files: $GQ130_WINDOWS_DIR, else
// ~/.local/share/gq130/windows.
QString windowsFolder();
// Windows' system folder: $GQ130_SYSTEM_DIR, else "system" in the Windows folder.
QString systemFolder();
// The temporary folder: $GQ130_TEMP_DIR, else QDir::tempPath().
QString tempFolder();

// The temporary folder with its final "/", as Windows' GetTempPath gives it.
QString GetTempPath();

}  // namespace win

#pragma once

#include <QString>

// The desktop's shell: opening documents, folders and addresses with the
// programs the user chose for them.
namespace win {

// Opens a file, folder or internet address with the desktop's opener
// (xdg-open, or the program named by $GQ130_OPENER), as ShellExecute "open" and
// "explore" do. True only when the opener says it succeeded.
bool shellOpen(const QString& fileOrAddress, QString* error = nullptr);

// FindExecutable's codes that callers look at.
namespace shellcode {
constexpr int FileNotFound = 2;
constexpr int NoAssociation = 31;
constexpr int Found = 42;  // any code above 32 means success
}  // namespace shellcode

// The program that the desktop opens the document with, as FindExecutable:
// sets executable (a full path) and returns a code above 32, or returns
// shellcode::FileNotFound when the document does not exist and
// shellcode::NoAssociation when no program is registered for its type.
int FindExecutable(const QString& document, QString& executable);

}  // namespace win

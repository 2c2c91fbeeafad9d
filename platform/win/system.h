#pragma once

#include <QString>

// Small services of the system: the computer's name and a plain wait.
namespace win {

// The computer's name as Windows gives it: the host name up to its first ".",
// in capitals, at most 15 characters.
QString computerName();

// Blocks the calling thread for the given milliseconds.
void Sleep(quint32 milliseconds);

}  // namespace win

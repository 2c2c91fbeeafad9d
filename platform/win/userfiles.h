#pragma once

#include <QString>

// The user's data (NIFs, bank accounts, incomes) lives in files for the user
// alone: files readable and writable by their owner only (0600), folders
// open to their owner only (0700), as Windows gives the user's profile.
namespace win {

// From now on every file and folder the process creates is for the user alone,
// whatever the library that creates it (the engine's journals, PDFs, logs).
// Called once at the start of each program.
void keepNewFilesPrivate();

// Makes an existing file (0600) or folder (0700) the user's alone; false when
// it does not exist or its mode cannot be changed.
bool makePrivate(const QString& path);

// Creates the folder with every missing level, each level it creates being
// the user's alone; true when the folder exists afterwards.
bool makePrivateFolder(const QString& path);

}  // namespace win

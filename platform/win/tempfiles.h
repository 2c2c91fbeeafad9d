#pragma once

#include <QString>

// Temporary file names and short path names as the Windows calls give them.
namespace win {

// Makes a file name "<folder>/<prefix's first three characters><hex number>.TMP".
// With unique 0 a free number is chosen and the file is created, empty; with any
// other number the name is only formed (nothing is created). Returns the number
// used and sets fileName, or returns 0 and empties fileName when no file could be
// made (missing or read-only folder).
quint32 GetTempFileName(const QString& folder, const QString& prefix, quint32 unique, QString& fileName);

// Linux has no 8.3 names: the short form of an existing path is the path itself;
// a path that does not exist gives an empty text, as Windows fails for it.
QString GetShortPathName(const QString& path);

}  // namespace win

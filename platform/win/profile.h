#pragma once

#include "platform/win/durability.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The private-profile functions: one value of a settings (INI) file read or
// written at a time, with the rules Windows documents. Sections and keys match
// without regard to letter case (ñ and Ñ included) and to blanks around them;
// values lose the blanks around them and one pair of enclosing quotes (" or ');
// lines starting with ";" are comments; writing keeps every other line of the
// file. Files are Windows-1252 with CRLF line ends. File names are used exactly
// as given: on Linux their letter case matters.
namespace win {

// ---- Windows-shaped functions, for code that calls the Windows API ----------
//
// A null QString (QString(), VB's vbNullString) stands for a null pointer; an
// empty non-null QString is "". The caller's buffer is written from its start as
// Windows writes it (the text, then a NUL character; lists are NUL-separated and
// end in two NULs); the rest of the buffer is left as it was. A buffer shorter
// than size is first lengthened with blanks to size.

// The value of the key, cut to size - 1 characters; the result is the count of
// characters written before the final NUL (size - 1 when cut). A missing file,
// section or key gives the default (trailing blanks removed; a null default is
// ""). A null key lists the section's keys, a null section lists the file's
// sections; when such a list does not fit, its last name is cut, two NULs end
// it and the result is size - 2.
quint32 GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                QString& buffer, quint32 size, const QString& fileName);

// The key's value read as a whole number (leading sign and digits; "0x" hex);
// the default when the key is missing or its value is empty.
qint32 GetPrivateProfileInt(const QString& section, const QString& key, qint32 defaultValue,
                            const QString& fileName);

// All "key=value" lines of the section, NUL-separated, ending in two NULs;
// comments are left out, quotes kept. Cut as GetPrivateProfileString's lists.
quint32 GetPrivateProfileSection(const QString& section, QString& buffer, quint32 size,
                                 const QString& fileName);

// The file's section names, NUL-separated, ending in two NULs.
quint32 GetPrivateProfileSectionNames(QString& buffer, quint32 size, const QString& fileName);

// Writes "key=value" into the section, creating the file, the section (appended
// at the end of the file) or the key (after the section's last line) as needed.
// A null value deletes the key; a null key deletes the whole section. Returns
// false when nothing could be written: the folder is missing, the file is
// read-only, the section is null (with key or value given), or a name or the
// value would break the file's lines (a CR or LF anywhere, "]" in a section name,
// "=" in a key, a key starting with "[" or ";", an empty name).
// All three null is Windows' "flush the cache": nothing to do here, true.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName);

// The Windows call with its buffer made here: the first characters that
// GetPrivateProfileString reports for a buffer of bufferSize characters (lists
// keep their NUL separators, without the final NUL).
QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int bufferSize, const QString& fileName);
// The same from a file read once (ProfileFile::load), for a reader of many
// values of one file.
class ProfileFile;
QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int bufferSize, const ProfileFile& file);

// ---- Convenient forms -------------------------------------------------------
namespace profile {

// The key's value (trimmed, unquoted, never cut), or nothing when the file,
// the section or the key is missing.
std::optional<QString> value(const QString& fileName, const QString& section, const QString& key);
// The key's value, or the default exactly as given.
QString readString(const QString& fileName, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
QStringList sectionNames(const QString& fileName);
QStringList keyNames(const QString& fileName, const QString& section);
// The section's "key=value" lines, as GetPrivateProfileSection gives them.
QStringList sectionLines(const QString& fileName, const QString& section);

bool writeString(const QString& fileName, const QString& section, const QString& key, const QString& value,
                 Durability durability = Durability::Synced);
// Several keys written as as many writeString calls would write them, the
// file read once and written once; an entry refused alone is left out. True
// when every entry was written.
struct Entry {
    QString section, key, value;
};
bool writeStrings(const QString& fileName, const QList<Entry>& entries,
                  Durability durability = Durability::Synced);
// The same for keys of one section.
bool writeStrings(const QString& fileName, const QString& section,
                  const QList<std::pair<QString, QString>>& keysAndValues);
// True when the key is gone afterwards (also when it was never there).
bool deleteKey(const QString& fileName, const QString& section, const QString& key);
bool deleteSection(const QString& fileName, const QString& section);

}  // namespace profile
}  // namespace win

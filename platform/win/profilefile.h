#pragma once

#include "platform/win/durability.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace win {

// One settings file in memory, read and written the way Windows' private-profile
// functions treat it: "[section]" lines, "key=value" lines, ";" comments. Section
// and key names are matched without regard to case and blanks around them; the
// first match wins. Every line that an edit does not touch is written back as it
// was read, so comments, blank lines and unknown lines survive. The file on disk
// is Windows-1252 with CRLF line ends, or UTF-8 with its byte order mark when it
// was read so, and is written back in the encoding it was read in. Used by the
// functions of profile.h.
class ProfileFile {
public:
    // Reads the file; a missing or unreadable file reads as an empty one.
    // readable tells whether an edit may be written back: false when the file
    // exists but could not be read, or claims UTF-8 but is not (its content
    // would otherwise be lost or changed).
    static ProfileFile load(const QString& path, bool* readable = nullptr);
    // Writes the file in one piece (a half-written file never replaces the old
    // one), synced to the disk before it takes the old one's place; a scratch
    // file is written in place (see Durability).
    bool save(const QString& path, Durability durability = Durability::Synced) const;

    QStringList sectionNames() const;
    // Keys of the section that have a value ("key=..."), in file order.
    QStringList keyNames(const QString& section) const;
    // The "key=value" lines of the section (value trimmed, quotes kept); a line
    // without "=" comes as it is.
    QStringList sectionLines(const QString& section) const;
    // The key's value, trimmed of blanks; nothing when the section or key is
    // missing or the key's line has no "=".
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Edits in memory; true when the content changed.
    bool setValue(const QString& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    bool removeSection(const QString& section);

    const QStringList& lines() const { return m_lines; }

    // Blanks as the profile functions skip them around names and values.
    static QString trimmed(const QString& text);

private:
    enum class Kind { Blank, Comment, Section, Entry };
    struct Line {
        Kind kind;
        QString name;                  // section or key name, trimmed
        std::optional<QString> value;  // value of an entry with "=", trimmed
    };
    static Line parse(const QString& text);

    // First line of the section's body and one past its last line, or nothing.
    std::optional<std::pair<int, int>> findSection(const QString& section, int from = 0) const;
    int findKey(int begin, int end, const QString& key) const;
    bool sameName(const QString& a, const QString& b) const;

    QStringList m_lines;
    bool m_utf8 = false;  // read as UTF-8 with its byte order mark: written back so
};

}  // namespace win

/*
 * Reads and writes single values and lists of INI files, in two layers. Read calls load a
 * ProfileFile, look up in it, and either return Qt types (namespace profile) or copy the result
 * into the caller's buffer with Windows' cutting rules. Write calls first check the names and
 * values, then load the file, change it in memory and save it, skipping the save when the change
 * did nothing. No state is kept here between calls: a call that takes a file name loads the file
 * anew.
 */
#include "platform/win/profile.h"

#include "platform/win/profilefile.h"

#include <QFileInfo>

namespace win {
namespace {

// Lengthens only, never shortens. The copy functions index up to size - 1, so the string must
// really have that many places before they write.
void fitBuffer(QString& buffer, quint32 size) {
    if (static_cast<quint32>(buffer.size()) < size) buffer.append(QString(size - buffer.size(), u' '));
}

// Windows' copy of one value: as much as fits before the final NUL.
quint32 copyValue(const QString& value, QString& buffer, quint32 size) {
    // Must come first: size is unsigned, so size - 1 would wrap to 4294967295 for a size of 0.
    if (size == 0) return 0;
    fitBuffer(buffer, size);
    // With size 5, "abcdefg" gives n = 4: "abcd" goes in, the NUL lands at index 4 and 4 is
    // returned.
    const quint32 n = qMin<quint32>(value.size(), size - 1);
    buffer.replace(0, n, value.left(n));
    buffer[n] = QChar(0);
    return n;
}

// Windows' copy of a list: each item and its NUL, one more NUL at the end; when
// it does not fit, the last item is cut, two NULs end it and size - 2 comes back.
quint32 copyList(const QStringList& items, QString& buffer, quint32 size) {
    if (size == 0) return 0;
    fitBuffer(buffer, size);
    if (size == 1) {
        buffer[0] = QChar(0);
        return 0;
    }
    quint32 pos = 0;
    // From here pos + room stays equal to size - 1, which keeps each write within the buffer.
    quint32 room = size - 1;  // one place kept for the final NUL
    for (const QString& item : items) {
        const quint32 need = item.size() + 1;
        if (need > room) {
            // With size 6, "ab" and "cd": after "ab" pos is 3 and room 2, but "cd" needs 3. So n
            // is 1, "c" goes to index 3, NULs to 4 and 5, and 4 is returned. When room is 0
            // nothing of the item is copied.
            const quint32 n = room > 0 ? room - 1 : 0;
            buffer.replace(pos, n, item.left(n));
            buffer[size - 2] = QChar(0);
            buffer[size - 1] = QChar(0);
            return size - 2;
        }
        buffer.replace(pos, item.size(), item);
        pos += item.size();
        buffer[pos++] = QChar(0);
        room -= need;
    }
    buffer[pos] = QChar(0);
    // An empty list still ends in two NULs. Index 1 exists because sizes 0 and 1 have already
    // returned.
    if (pos == 0) buffer[1] = QChar(0);
    return pos;
}

QString withoutQuotes(const QString& value) {
    // The length test keeps a lone quote character from counting as its own pair. Quotes that
    // differ at the two ends stay, and only the outer pair goes.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

QString withoutTrailingBlanks(const QString& text) {
    qsizetype e = text.size();
    while (e > 0 && (text.at(e - 1) == u' ' || text.at(e - 1) == u'\t')) --e;
    return text.left(e);
}

bool breaksLine(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

bool validSection(const QString& section) {
    // The trimmed name decides whether it is empty, but line breaks are looked for in the name as
    // given, so one at either end refuses it too.
    const QString t = ProfileFile::trimmed(section);
    return !t.isEmpty() && !breaksLine(section) && !t.contains(u']') && !t.contains(QChar(0));
}

bool validKey(const QString& key) {
    // The "[" and ";" tests look at the trimmed key, so blanks in front do not hide them.
    const QString t = ProfileFile::trimmed(key);
    return !t.isEmpty() && !breaksLine(key) && !t.contains(u'=') && !t.startsWith(u'[') &&
           !t.startsWith(u';') && !t.contains(QChar(0));
}

// Reads a whole number as Windows does: sign, then decimal digits, or hex
// after "0x", octal after "0o", binary after "0b"; stops at the first other
// character.
qint32 parseInt(const QString& text) {
    // "0x1F" gives 31, "-12abc" gives -12, and text without leading digits gives 0. A plain
    // leading zero does not mean octal: "010" is 10.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ') ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) negative = text.at(i++) == u'-';
    int base = 10;
    if (i + 1 < text.size() && text.at(i) == u'0') {
        const QChar p = text.at(i + 1).toLower();
        base = p == u'x' ? 16 : p == u'o' ? 8 : p == u'b' ? 2 : 10;
        if (base != 10) i += 2;
    }
    // Unsigned, so that too many digits wrap instead of overflowing a signed number: "4294967295"
    // comes back as -1.
    quint32 result = 0;
    for (; i < text.size(); ++i) {
        const int digit = text.at(i).isDigit() ? text.at(i).digitValue()
                          : (base == 16 && text.at(i).toLower() >= u'a' && text.at(i).toLower() <= u'f')
                              ? text.at(i).toLower().unicode() - 'a' + 10
                              : -1;
        if (digit < 0 || digit >= base) break;
        result = result * base + digit;
    }
    return static_cast<qint32>(negative ? 0u - result : result);
}

}  // namespace

namespace {

quint32 fromFile(const QString& section, const QString& key, const QString& defaultValue, QString& buffer,
                 quint32 size, const ProfileFile& file) {
    // The section is tested before the key, so when both are null the section names are listed.
    if (section.isNull()) return copyList(file.sectionNames(), buffer, size);
    if (key.isNull()) return copyList(file.keyNames(section), buffer, size);
    const std::optional<QString> found = file.value(section, key);
    // A key present with an empty value counts as found and gives "", not the default. The default
    // loses trailing blanks but keeps its quotes.
    return copyValue(found ? withoutQuotes(*found) : withoutTrailingBlanks(defaultValue), buffer, size);
}

}  // namespace

quint32 GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                QString& buffer, quint32 size, const QString& fileName) {
    return fromFile(section, key, defaultValue, buffer, size, ProfileFile::load(fileName));
}

qint32 GetPrivateProfileInt(const QString& section, const QString& key, qint32 defaultValue,
                            const QString& fileName) {
    const std::optional<QString> found = profile::value(fileName, section, key);
    // The value is already unquoted here, so a key set to "" in quotes also gives the default. A
    // value that is not a number gives 0 instead.
    if (!found || found->isEmpty()) return defaultValue;
    return parseInt(*found);
}

quint32 GetPrivateProfileSection(const QString& section, QString& buffer, quint32 size,
                                 const QString& fileName) {
    return copyList(ProfileFile::load(fileName).sectionLines(section), buffer, size);
}

quint32 GetPrivateProfileSectionNames(QString& buffer, quint32 size, const QString& fileName) {
    return copyList(ProfileFile::load(fileName).sectionNames(), buffer, size);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName) {
    // The order of the null tests matters: a null section is settled first, then a null key
    // deletes the section whatever the value is, and only then does a null value delete the key.
    if (section.isNull()) return key.isNull() && value.isNull();
    if (!validSection(section)) return false;
    if (key.isNull()) return profile::deleteSection(fileName, section);
    if (!validKey(key)) return false;
    if (value.isNull()) return profile::deleteKey(fileName, section, key);
    return profile::writeString(fileName, section, key, value);
}

QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int bufferSize, const QString& fileName) {
    // A negative size would turn into a huge one when converted to quint32.
    if (bufferSize <= 0) return QString();
    QString buffer(bufferSize, u' ');
    const quint32 n = GetPrivateProfileString(section, key, defaultValue, buffer, bufferSize, fileName);
    // For a list, n counts the NUL after each name but not the final one: "ab" and "cd" in a large
    // enough buffer give 6 characters.
    return buffer.left(n);
}

QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int bufferSize, const ProfileFile& file) {
    if (bufferSize <= 0) return QString();
    QString buffer(bufferSize, u' ');
    const quint32 n = fromFile(section, key, defaultValue, buffer, quint32(bufferSize), file);
    return buffer.left(n);
}

namespace profile {

std::optional<QString> value(const QString& fileName, const QString& section, const QString& key) {
    const std::optional<QString> found = ProfileFile::load(fileName).value(section, key);
    if (!found) return std::nullopt;
    return withoutQuotes(*found);
}

QString readString(const QString& fileName, const QString& section, const QString& key,
                   const QString& defaultValue) {
    return value(fileName, section, key).value_or(defaultValue);
}

QStringList sectionNames(const QString& fileName) { return ProfileFile::load(fileName).sectionNames(); }

QStringList keyNames(const QString& fileName, const QString& section) {
    return ProfileFile::load(fileName).keyNames(section);
}

QStringList sectionLines(const QString& fileName, const QString& section) {
    return ProfileFile::load(fileName).sectionLines(section);
}

bool writeString(const QString& fileName, const QString& section, const QString& key, const QString& value,
                 Durability durability) {
    if (!validSection(section) || !validKey(key) || breaksLine(value)) return false;
    bool readable = false;
    ProfileFile file = ProfileFile::load(fileName, &readable);
    // Stops before saving, so that a file whose contents could not be loaded is not replaced by
    // what little is in memory.
    if (!readable) return false;
    // setValue tells whether anything changed. An unchanged file is left alone, but one that does
    // not exist goes on to be saved.
    if (!file.setValue(section, key, value) && QFileInfo::exists(fileName)) return true;
    return file.save(fileName, durability);
}

bool writeStrings(const QString& fileName, const QList<Entry>& entries, Durability durability) {
    bool all = true;
    // Points into the caller's list, which stays unchanged during the call, so no entry is copied.
    QList<const Entry*> valid;
    for (const Entry& e : entries) {
        if (validSection(e.section) && validKey(e.key) && !breaksLine(e.value))
            valid.append(&e);
        else
            all = false;
    }
    // Nothing to write, so the file is not even loaded: an empty list gives true, a list of
    // refused entries false.
    if (valid.isEmpty()) return all;
    bool readable = false;
    ProfileFile file = ProfileFile::load(fileName, &readable);
    if (!readable) return false;
    bool changed = false;
    for (const Entry* e : valid)
        if (file.setValue(e->section, e->key, e->value)) changed = true;
    if (!changed && QFileInfo::exists(fileName)) return all;
    // The save stands first so that it runs even when an entry was refused; the other way round,
    // && would skip it.
    return file.save(fileName, durability) && all;
}

bool writeStrings(const QString& fileName, const QString& section,
                  const QList<std::pair<QString, QString>>& keysAndValues) {
    QList<Entry> entries;
    entries.reserve(keysAndValues.size());
    for (const auto& [key, value] : keysAndValues) entries.append({section, key, value});
    return writeStrings(fileName, entries);
}

bool deleteKey(const QString& fileName, const QString& section, const QString& key) {
    bool readable = false;
    ProfileFile file = ProfileFile::load(fileName, &readable);
    if (!readable) return false;
    // removeKey giving false means there was nothing to remove, which counts as success without a
    // save.
    return !file.removeKey(section, key) || file.save(fileName);
}

bool deleteSection(const QString& fileName, const QString& section) {
    bool readable = false;
    ProfileFile file = ProfileFile::load(fileName, &readable);
    if (!readable) return false;
    return !file.removeSection(section) || file.save(fileName);
}

}  // namespace profile
}  // namespace win

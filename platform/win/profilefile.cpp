#include "platform/win/profilefile.h"

#include "platform/fs/sharedfolder.h"
#include "platform/win/codepage.h"
#include "platform/win/userfiles.h"
#include "platform/win/workfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {
namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == QChar(0x1A);
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

const char kBom[] = "\xEF\xBB\xBF";

// Settings files are ANSI. One saved by a text editor as UTF-8 with its byte
// order mark is read as such, rather than showing the mark and every accent as
// ANSI garbage; valid tells whether its bytes really are UTF-8.
QString decodeFile(const QByteArray& bytes, bool& utf8, bool& valid) {
    utf8 = bytes.startsWith(kBom);
    valid = true;
    if (!utf8) return fromAnsi(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes.constData() + 3, bytes.size() - 3));
    valid = !decoder.hasError();
    return text;
}

}  // namespace

QString ProfileFile::trimmed(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text.at(b))) ++b;
    while (e > b && isBlank(text.at(e - 1))) --e;
    return text.mid(b, e - b);
}

// Its folder taken as it is found: in a folder other accounts write, a
// settings file's name may have been made to lead to another of the user's
// files, whose lines a later save would write out there, and a link there, or
// another kind of file, reads as a file that cannot be read. In the user's
// own folder a link is the user's and is followed.
ProfileFile ProfileFile::load(const QString& path, bool* readable) {
    ProfileFile file;
    const fs::PathParts parts = fs::splitPath(path);
    const int fd = fs::Folder::open(parts.folder, fs::Kind::AsFound).openExisting(parts.name, fs::Use::Read);
    QFile f(path);
    const bool opened = fd >= 0 && f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (fd >= 0 && !opened) ::close(fd);
    bool valid = true;
    if (opened) file.m_lines = splitLines(decodeFile(f.readAll(), file.m_utf8, valid));
    if (readable) *readable = opened ? f.error() == QFileDevice::NoError && valid : !f.exists();
    return file;
}

bool ProfileFile::save(const QString& path, Durability durability) const {
    QByteArray bytes;
    if (m_utf8) bytes += kBom;
    for (const QString& line : m_lines) bytes += (m_utf8 ? line.toUtf8() : toAnsi(line)) + "\r\n";
    // A new settings file is shared as its folder is (the user's own: for the
    // user alone); one that exists keeps its mode.
    const bool isNew = !QFileInfo::exists(path);
    const auto fitNew = [&](bool saved) {
        if (saved && isNew) shareLikeFolder(path);
        return saved;
    };
    if (durability == Durability::Scratch) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) return false;
        f.close();
        return fitNew(f.error() == QFileDevice::NoError);
    }
    // Written beside the file under the programs' work name and renamed over
    // it: a program killed meanwhile leaves a name its next start knows for
    // its own, never one a user could have given a copy of the settings. The
    // work file is held from the moment it exists and used through its
    // descriptor alone, so that no tidy nor co-worker can change it between two steps.
    // The folder as load() reaches it: a settings folder that is a link to
    // the user's folder elsewhere saves where it loads from. Born with the
    // mode it keeps: the earlier file's where that was the user's own, else
    // the folder's sharing (another account's file lends it nothing).
    const fs::PathParts parts = fs::splitPath(path);
    const fs::Folder folder = fs::Folder::open(parts.folder, fs::Kind::AsFound);
    const QString& name = parts.name;
    struct stat old {};
    const bool replaces = folder.look(name, old);
    WorkFileHold held = WorkFileHold::create(folder, name, fs::Birth::replacing(replaces ? &old : nullptr, fs::Birth::shared()));
    if (!held.held()) return false;
    const bool written = fs::writeAll(held.fd(), bytes.constData(), bytes.size());
    if (!written || ::fsync(held.fd()) != 0 || !folder.rename(held.name(), name)) {
        folder.remove(held.name());
        return false;
    }
    folder.sync();
    return true;
}

ProfileFile::Line ProfileFile::parse(const QString& text) {
    const QString t = trimmed(text);
    if (t.isEmpty()) return {Kind::Blank, {}, {}};
    if (t.startsWith(u';')) return {Kind::Comment, {}, {}};
    if (t.startsWith(u'[')) {
        // Without its closing bracket the line is no header; Windows reads it as an entry.
        qsizetype close = t.lastIndexOf(u']');
        if (close > 0) return {Kind::Section, trimmed(t.mid(1, close - 1)), {}};
    }
    qsizetype eq = t.indexOf(u'=');
    if (eq < 0) return {Kind::Entry, t, std::nullopt};
    return {Kind::Entry, trimmed(t.left(eq)), trimmed(t.mid(eq + 1))};
}

bool ProfileFile::sameName(const QString& a, const QString& b) const {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

std::optional<std::pair<int, int>> ProfileFile::findSection(const QString& section, int from) const {
    const QString wanted = trimmed(section);
    for (int i = from; i < m_lines.size(); ++i) {
        Line l = parse(m_lines.at(i));
        if (l.kind != Kind::Section || !sameName(l.name, wanted)) continue;
        int end = i + 1;
        while (end < m_lines.size() && parse(m_lines.at(end)).kind != Kind::Section) ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

int ProfileFile::findKey(int begin, int end, const QString& key) const {
    const QString wanted = trimmed(key);
    for (int i = begin; i < end; ++i) {
        Line l = parse(m_lines.at(i));
        if (l.kind == Kind::Entry && sameName(l.name, wanted)) return i;
    }
    return -1;
}

QStringList ProfileFile::sectionNames() const {
    QStringList names;
    for (const QString& text : m_lines) {
        Line l = parse(text);
        if (l.kind == Kind::Section) names.append(l.name);
    }
    return names;
}

QStringList ProfileFile::keyNames(const QString& section) const {
    QStringList names;
    auto span = findSection(section);
    if (!span) return names;
    for (int i = span->first; i < span->second; ++i) {
        Line l = parse(m_lines.at(i));
        if (l.kind == Kind::Entry && l.value) names.append(l.name);
    }
    return names;
}

QStringList ProfileFile::sectionLines(const QString& section) const {
    QStringList entries;
    auto span = findSection(section);
    if (!span) return entries;
    for (int i = span->first; i < span->second; ++i) {
        Line l = parse(m_lines.at(i));
        if (l.kind != Kind::Entry) continue;
        entries.append(l.value ? l.name + u'=' + *l.value : l.name);
    }
    return entries;
}

std::optional<QString> ProfileFile::value(const QString& section, const QString& key) const {
    auto span = findSection(section);
    if (!span) return std::nullopt;
    int i = findKey(span->first, span->second, key);
    if (i < 0) return std::nullopt;
    return parse(m_lines.at(i)).value;
}

bool ProfileFile::setValue(const QString& section, const QString& key, const QString& value) {
    auto span = findSection(section);
    if (!span) {
        m_lines.append(u'[' + trimmed(section) + u']');
        m_lines.append(trimmed(key) + u'=' + value);
        return true;
    }
    int i = findKey(span->first, span->second, key);
    if (i >= 0) {
        // The key keeps the spelling the file gave it.
        QString line = parse(m_lines.at(i)).name + u'=' + value;
        if (line == m_lines.at(i)) return false;
        m_lines[i] = line;
        return true;
    }
    // A new key goes after the section's last non-blank line, so that the blank
    // lines that part it from the next section stay where they were.
    int at = span->second;
    while (at > span->first && parse(m_lines.at(at - 1)).kind == Kind::Blank) --at;
    m_lines.insert(at, trimmed(key) + u'=' + value);
    return true;
}

bool ProfileFile::removeKey(const QString& section, const QString& key) {
    bool changed = false;
    for (auto span = findSection(section); span; span = findSection(section, span->second)) {
        for (int i = findKey(span->first, span->second, key); i >= 0;
             i = findKey(i, span->second, key)) {
            m_lines.removeAt(i);
            --span->second;
            changed = true;
        }
    }
    return changed;
}

bool ProfileFile::removeSection(const QString& section) {
    bool changed = false;
    while (auto span = findSection(section)) {
        m_lines.erase(m_lines.begin() + (span->first - 1), m_lines.begin() + span->second);
        changed = true;
    }
    return changed;
}

}  // namespace win

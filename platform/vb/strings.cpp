/*
 * Gives VB's string functions on QString: 1-based positions are turned into Qt's 0-based ones at
 * the call, and 0 stands for not found. Arguments a function refuses go through invalidArgument,
 * which throws error 5. Compare becomes Qt's case sensitivity in one helper, except in Like, which
 * builds a regular expression and sets its option there. Asc and Chr read one Windows-1252 table
 * in opposite directions. The functions keep no state between calls.
 */
#include "platform/vb/strings.h"

#include "platform/vb/error.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <cstring>

namespace vb {

namespace {

[[noreturn]] void invalidArgument() { throw Error::standard(err::InvalidProcedureCall); }

Qt::CaseSensitivity sensitivity(Compare compare) {
    return compare == Compare::Text ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// Windows-1252 positions 0x80..0x9F; 0 marks the five unassigned codes, which
// Windows maps to the same code points.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isBlank(QChar c) { return c == QLatin1Char(' '); }

}  // namespace

QString Left(const QString& s, qsizetype length) {
    if (length < 0) invalidArgument();
    return s.left(length);
}

QString Right(const QString& s, qsizetype length) {
    if (length < 0) invalidArgument();
    return s.right(length);
}

QString Mid(const QString& s, qsizetype start, qsizetype length) {
    if (start < 1) invalidArgument();
    if (length < -1) invalidArgument();
    if (start > s.size()) return QString();
    return length == -1 ? s.mid(start - 1) : s.mid(start - 1, length);
}

qsizetype Len(const QString& s) { return s.size(); }

qsizetype InStr(const QString& s, const QString& find, Compare compare) { return InStr(1, s, find, compare); }

qsizetype InStr(qsizetype start, const QString& s, const QString& find, Compare compare) {
    if (start < 1) invalidArgument();
    if (s.isEmpty() || start > s.size()) return 0;
    if (find.isEmpty()) return start;
    qsizetype at = s.indexOf(find, start - 1, sensitivity(compare));
    // indexOf gives -1 when nothing is found, so adding one yields both the 1-based position and
    // the 0 for absent.
    return at + 1;
}

qsizetype InStrRev(const QString& s, const QString& find, qsizetype start, Compare compare) {
    if (start == 0 || start < -1) invalidArgument();
    if (start == -1) start = s.size();
    if (start > s.size()) return 0;
    if (find.isEmpty()) return start;
    // The match must end at or before `start`.
    qsizetype from = start - find.size();
    // Qt would read a negative `from` as counted from the end, so a find longer than the text up
    // to start must stop here. With "abcabc", "bc" and start 5, from is 3: the match at index 4
    // would end past start, and the one at index 1 gives 2.
    if (from < 0) return 0;
    return s.lastIndexOf(find, from, sensitivity(compare)) + 1;
}

QString LTrim(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return s.mid(i);
}

QString RTrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && isBlank(s[n - 1])) --n;
    return s.left(n);
}

QString Trim(const QString& s) {
    qsizetype i = 0, n = s.size();
    while (i < n && isBlank(s[i])) ++i;
    while (n > i && isBlank(s[n - 1])) --n;
    return i == 0 && n == s.size() ? s : s.mid(i, n - i);
}

QString UCase(const QString& s) { return s.toUpper(); }

QString LCase(const QString& s) { return s.toLower(); }

QString Space(qsizetype count) {
    if (count < 0) invalidArgument();
    return QString(count, QLatin1Char(' '));
}

QString String(qsizetype count, QChar c) {
    if (count < 0) invalidArgument();
    return QString(count, c);
}

QString String(qsizetype count, const QString& firstCharacterOf) {
    if (firstCharacterOf.isEmpty()) invalidArgument();
    return String(count, firstCharacterOf.at(0));
}

QString StrReverse(const QString& s) {
    QString r = s;
    std::reverse(r.begin(), r.end());
    return r;
}

QString Replace(const QString& s, const QString& find, const QString& with, qsizetype start, qsizetype count,
                Compare compare) {
    if (start < 1 || count < -1) invalidArgument();
    QString text = start > s.size() ? QString() : s.mid(start - 1);
    // An empty find would match at pos without moving it on, so the loop must not be reached with
    // one.
    if (find.isEmpty() || count == 0) return text;
    QString out;
    qsizetype pos = 0;
    for (qsizetype done = 0; count == -1 || done < count; ++done) {
        qsizetype at = text.indexOf(find, pos, sensitivity(compare));
        if (at < 0) break;
        out += QStringView(text).mid(pos, at - pos);
        out += with;
        // The search goes on after the match in the source, not in what was put in: "aaa" with
        // "aa" replaced by "a" gives "aa".
        pos = at + find.size();
    }
    out += QStringView(text).mid(pos);
    return out;
}

QStringList Split(const QString& s, const QString& delimiter, qsizetype limit, Compare compare) {
    if (limit < -1) invalidArgument();
    if (limit == 0) return {};
    if (s.isEmpty()) return {};
    if (delimiter.isEmpty()) return {s};
    QStringList parts;
    qsizetype pos = 0;
    // One part is kept back for the rest of the text: "a,b,c" split at commas with limit 2 gives
    // "a" and "b,c", and limit 1 gives the whole text.
    while (limit == -1 || parts.size() < limit - 1) {
        qsizetype at = s.indexOf(delimiter, pos, sensitivity(compare));
        if (at < 0) break;
        parts << s.mid(pos, at - pos);
        pos = at + delimiter.size();
    }
    parts << s.mid(pos);
    return parts;
}

QString Join(const QStringList& parts, const QString& delimiter) { return parts.join(delimiter); }

int StrComp(const QString& a, const QString& b, Compare compare) {
    int c = QString::compare(a, b, sensitivity(compare));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int Asc(const QString& s) {
    if (s.isEmpty()) invalidArgument();
    char16_t u = s.at(0).unicode();
    // Below 0x80 and from 0xA0 to 0xFF the code equals the Unicode value; only the 32 codes
    // between need the table, where U+20AC is at index 0 and gives 128.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == u) return 0x80 + i;
    return '?';
}

QString Chr(int code) {
    if (code < 0 || code > 255) invalidArgument();
    if (code >= 0x80 && code < 0xA0) return QString(QChar(kHighControls[code - 0x80]));
    return QString(QChar(char16_t(code)));
}

int AscW(const QString& s) {
    if (s.isEmpty()) invalidArgument();
    // Read as a signed 16-bit value, units from 0x8000 up come out negative: U+FF21 gives -223.
    // ChrW accepts that form too, as -223 & 0xFFFF is 0xFF21 again.
    return qint16(s.at(0).unicode());
}

QString ChrW(int code) {
    if (code < -32768 || code > 65535) invalidArgument();
    return QString(QChar(char16_t(code & 0xFFFF)));
}

// Translates the pattern into a regular expression that must match the whole text: "[!a-c]#*"
// becomes "[^a-c][0-9].*". A [ without a closing ] raises error 5.
bool Like(const QString& s, const QString& pattern, Compare compare) {
    QString re;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        if (c == QLatin1Char('?')) {
            re += QLatin1Char('.');
        } else if (c == QLatin1Char('*')) {
            re += QLatin1String(".*");
        } else if (c == QLatin1Char('#')) {
            re += QLatin1String("[0-9]");
        } else if (c == QLatin1Char('[')) {
            qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) invalidArgument();
            QString set = pattern.mid(i + 1, close - i - 1);
            bool negate = set.startsWith(QLatin1Char('!'));
            if (negate) set.remove(0, 1);
            QString body;
            // The hyphen stays bare so that ranges work; the other characters are escaped so that
            // a ^ or a backslash in the list stands for itself.
            for (QChar m : set)
                body += m == QLatin1Char('-') ? QString(m) : QRegularExpression::escape(QString(m));
            re += set.isEmpty() ? QString() : QLatin1Char('[') + (negate ? QLatin1String("^") : QLatin1String("")) + body + QLatin1Char(']');
            i = close;
        } else {
            re += QRegularExpression::escape(QString(c));
        }
    }
    // Lets ? and * match line breaks too.
    QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
    if (compare == Compare::Text) options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(QRegularExpression::anchoredPattern(re), options).match(s).hasMatch();
}

bool narrowAscii(const QChar* from, qsizetype n, char* to) {
    // Four units (one 64-bit word) at a time: a unit of ASCII has nothing
    // above its low seven bits; the low bytes of the word are the bytes.
    quint64 todos = 0;
    qsizetype i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= n; i += 4) {
            quint64 w;
            std::memcpy(&w, from + i, 8);
            todos |= w;
            // Packs the low bytes of the four units, at bits 0, 16, 32 and 48, into bits 0, 8, 16
            // and 24; the order holds only on little-endian machines.
            const quint32 bytes = quint32(w & 0xFFu) | quint32((w >> 8) & 0xFF00u) | quint32((w >> 16) & 0xFF0000u) |
                                  quint32((w >> 24) & 0xFF000000u);
            std::memcpy(to + i, &bytes, 4);
        }
    }
    // Takes the last units, three at most, or the whole run on a big-endian machine.
    for (; i < n; ++i) {
        todos |= from[i].unicode();
        to[i] = char(from[i].unicode());
    }
    // One test covers all the units ORed together: A (0x0041) leaves nothing under the mask, while
    // ñ (0x00F1) leaves 0x0080 and gives false.
    return (todos & 0xFF80FF80FF80FF80ull) == 0;
}

}  // namespace vb

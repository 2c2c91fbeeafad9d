#include "platform/win/codepage.h"

#include <QHash>

#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <stdexcept>

namespace win {
namespace {

// Both code pages are single-byte, so glibc's converter is asked once per byte
// and the answers are kept in a table each way.
struct Table {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, unsigned char> fromUnicode;
    // The byte of each of the first 256 code points (-1 where there is none):
    // nearly every character of a text is one of them.
    std::array<qint16, 256> fromLow{};
};

// The code point of one byte, or -1 when the code page leaves it undefined.
int decodeByte(iconv_t cd, unsigned char byte) {
    char in[1] = {static_cast<char>(byte)};
    std::uint32_t out = 0;
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(&out);
    size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return -1;
    return static_cast<int>(out);
}

Table buildTable(const char* iconvName) {
    iconv_t cd = iconv_open("UTF-32LE", iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("code page not available in iconv: ") + iconvName);
    Table t;
    for (int b = 0; b < 256; ++b) {
        int cp = decodeByte(cd, static_cast<unsigned char>(b));
        // Windows maps the five holes of 1252 (0x81, 0x8D, ...) to the C1 control
        // of the same number; doing the same keeps every byte round-tripping.
        if (cp < 0 || cp > 0xFFFF) cp = b;
        t.toUnicode[b] = static_cast<char16_t>(cp);
        if (!t.fromUnicode.contains(static_cast<char16_t>(cp)))
            t.fromUnicode.insert(static_cast<char16_t>(cp), static_cast<unsigned char>(b));
    }
    iconv_close(cd);
    for (int cp = 0; cp < 256; ++cp) {
        const auto it = t.fromUnicode.constFind(char16_t(cp));
        t.fromLow[size_t(cp)] = it == t.fromUnicode.constEnd() ? qint16(-1) : qint16(*it);
    }
    return t;
}

const Table& table(CodePage page) {
    static const Table ansi = buildTable("CP1252");
    static const Table oem = buildTable("IBM850");
    return page == CodePage::Ansi1252 ? ansi : oem;
}

}  // namespace

int charCode(CodePage page, QChar c) {
    const Table& t = table(page);
    if (c.unicode() < 256) return t.fromLow[c.unicode()];
    auto it = t.fromUnicode.constFind(c.unicode());
    return it == t.fromUnicode.constEnd() ? -1 : *it;
}

QChar charFromCode(CodePage page, int code) {
    if (code < 0 || code > 255) return QChar(ReplacementChar);
    return QChar(table(page).toUnicode[code]);
}

QByteArray encode(CodePage page, const QString& text) {
    const Table& t = table(page);
    QByteArray out(text.size(), Qt::Uninitialized);
    char* to = out.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        int code;
        if (c.unicode() < 256) {
            code = t.fromLow[c.unicode()];
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A character outside the basic plane is one character, one '?'.
            code = -1;
            ++i;
        } else {
            const auto it = t.fromUnicode.constFind(c.unicode());
            code = it == t.fromUnicode.constEnd() ? -1 : *it;
        }
        to[n++] = code < 0 ? ReplacementChar : static_cast<char>(code);
    }
    out.truncate(n);
    return out;
}

QString decode(CodePage page, const QByteArray& bytes) {
    const Table& t = table(page);
    // Each byte is one character: the text is sized once and written in place.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (char b : bytes) *to++ = QChar(t.toUnicode[static_cast<unsigned char>(b)]);
    return out;
}

QString CharToOem(const QString& ansiText) { return fromAnsi(toOem(ansiText)); }

QString OemToChar(const QString& oemText) { return fromOem(toAnsi(oemText)); }

}  // namespace win

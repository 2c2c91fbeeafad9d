#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace vb {

// VB's comparison modes: binary (exact) or text (without regard to case).
enum class Compare { Binary = 0, Text = 1 };

// Positions are 1-based as in VB. A negative length or a start below 1 raises
// vb::Error 5 as VB does; lengths past the end are cut.
QString Left(const QString& s, qsizetype length);
QString Right(const QString& s, qsizetype length);
QString Mid(const QString& s, qsizetype start, qsizetype length = -1);
qsizetype Len(const QString& s);

// 1-based position of `find` in `s` from `start`, 0 when absent, when `s` is
// empty or when start is past its end; an empty `find` gives `start`.
qsizetype InStr(const QString& s, const QString& find, Compare compare = Compare::Binary);
qsizetype InStr(qsizetype start, const QString& s, const QString& find, Compare compare = Compare::Binary);
// Searches backwards from `start` (-1: from the end).
qsizetype InStrRev(const QString& s, const QString& find, qsizetype start = -1,
                   Compare compare = Compare::Binary);

// Blanks (U+0020) only: tabs and line breaks stay.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString UCase(const QString& s);
QString LCase(const QString& s);
QString Space(qsizetype count);
QString String(qsizetype count, QChar c);
QString String(qsizetype count, const QString& firstCharacterOf);  // error 5 when empty
QString StrReverse(const QString& s);

// VB's Replace: the result starts at `start` (the text before it is dropped,
// as VB does); count -1 replaces every occurrence.
QString Replace(const QString& s, const QString& find, const QString& with, qsizetype start = 1,
                qsizetype count = -1, Compare compare = Compare::Binary);

// VB's Split: an empty text gives an empty list; an empty delimiter gives the
// whole text as one item; limit -1 splits everywhere.
QStringList Split(const QString& s, const QString& delimiter = QStringLiteral(" "), qsizetype limit = -1,
                  Compare compare = Compare::Binary);
QString Join(const QStringList& parts, const QString& delimiter = QStringLiteral(" "));

// -1, 0 or 1.
int StrComp(const QString& a, const QString& b, Compare compare = Compare::Binary);

// Character codes in Windows-1252 (the ANSI code page): Asc("€") is 128,
// Chr(241) is "ñ". Asc of "" raises 5; a character outside Windows-1252 gives
// 63 ("?"), as Windows does. Chr outside 0..255 raises 5.
int Asc(const QString& s);
QString Chr(int code);
int AscW(const QString& s);
QString ChrW(int code);

// VB's Like operator (?, *, #, [list], [!list]); case-sensitive as Option
// Compare Binary, or without regard to case with Compare::Text.
bool Like(const QString& s, const QString& pattern, Compare compare = Compare::Binary);

// The n characters from `from` written to `to` a byte each when all are plain
// ASCII (the same bytes in every code page of the system's files); false when
// one is not, and what was written to `to` is then not to be used.
bool narrowAscii(const QChar* from, qsizetype n, char* to);

}  // namespace vb

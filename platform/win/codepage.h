#pragma once

#include <QByteArray>
#include <QString>

// The two single-byte code pages of the system's files: Windows-1252 for what
// Windows calls ANSI text (settings files, data and log files) and code page
// 850 for OEM text. Text is QString in memory and is converted only at the file
// boundary. A character that the code page cannot hold becomes '?'.
namespace win {

enum class CodePage { Ansi1252, Oem850 };

inline constexpr char ReplacementChar = '?';

QByteArray encode(CodePage page, const QString& text);
QString decode(CodePage page, const QByteArray& bytes);

// The code (0 to 255) of one character in the code page, or -1 when it has none.
int charCode(CodePage page, QChar c);
// The character of a code (0 to 255) of the code page.
QChar charFromCode(CodePage page, int code);

inline QByteArray toAnsi(const QString& text) { return encode(CodePage::Ansi1252, text); }
inline QString fromAnsi(const QByteArray& bytes) { return decode(CodePage::Ansi1252, bytes); }
inline QByteArray toOem(const QString& text) { return encode(CodePage::Oem850, text); }
inline QString fromOem(const QByteArray& bytes) { return decode(CodePage::Oem850, bytes); }

// What VB code gets back from CharToOemA/OemToCharA: the text converted to the
// other code page and read back as ANSI, so that writing the result as ANSI
// puts the OEM bytes in the file ("Ñ" gives the character of ANSI code 0xA5).
// The length is kept, one character per character (per code point).
QString CharToOem(const QString& ansiText);
QString OemToChar(const QString& oemText);

}  // namespace win

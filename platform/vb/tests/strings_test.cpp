/*
 * Pins the VB text functions to positions that start at 1, to lengths cut at the end of the text,
 * and to the error raised for arguments out of range. Calls expected to fail run in a lambda
 * handed to errorOf, and the number it returns is compared. Accented letters and signs such as the
 * euro run through the cases, so code that works on UTF-8 bytes or on ASCII case alone fails. The
 * last test covers narrowAscii, which works on raw buffers and answers with a bool.
 */
#include "platform/vb/strings.h"
#include "platform/testmain/testsupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::errorOf;

TEST(Strings, PositionsAreOneBasedAndCut) {
    const QString s = "Declaración";
    EXPECT_EQ(vb::Left(s, 3), "Dec");
    EXPECT_EQ(vb::Left(s, 50), s);
    EXPECT_EQ(vb::Right(s, 4), "ción");
    EXPECT_EQ(vb::Mid(s, 1, 3), "Dec");
    EXPECT_EQ(vb::Mid(s, 9), "ión");
    EXPECT_EQ(vb::Mid(s, 20), "");
    EXPECT_EQ(vb::Mid(s, 11, 5), "n");
    // The length counts UTF-16 units; the same text takes 12 bytes in UTF-8.
    EXPECT_EQ(vb::Len(s), 11);
    // Position 0 lies before the first character and raises an error, while position 20 above,
    // past the end, just gives an empty text.
    EXPECT_EQ(errorOf([&] { vb::Mid(s, 0); }), vb::err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { vb::Left(s, -1); }), vb::err::InvalidProcedureCall);
}

TEST(Strings, InStrAndInStrRev) {
    struct Case {
        qsizetype start;
        const char* s;
        const char* find;
        vb::Compare compare;
        qsizetype result;
    };
    // The result counts from the beginning of the text, not from the start argument: a search from
    // 4 finds the second "c" at 6. An empty search text is found at the start position itself, and
    // a start past the end finds nothing.
    const Case cases[] = {
        {1, "abcabc", "c", vb::Compare::Binary, 3}, {4, "abcabc", "c", vb::Compare::Binary, 6},
        {1, "abcabc", "C", vb::Compare::Binary, 0}, {1, "abcabc", "C", vb::Compare::Text, 3},
        {1, "AÑO año", "año", vb::Compare::Text, 1}, {3, "abc", "", vb::Compare::Binary, 3},
        {7, "abc", "a", vb::Compare::Binary, 0},    {1, "", "a", vb::Compare::Binary, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vb::InStr(c.start, QString::fromUtf8(c.s), QString::fromUtf8(c.find), c.compare), c.result)
            << c.s << " " << c.find;
    EXPECT_EQ(vb::InStrRev("a\\b\\c.txt", "\\"), 4);
    // The third argument is where the backward search begins, so the separator at 4 is out of
    // reach and the one at 2 is found.
    EXPECT_EQ(vb::InStrRev("a\\b\\c.txt", "\\", 3), 2);
    EXPECT_EQ(vb::InStrRev("abc", "x"), 0);
    EXPECT_EQ(errorOf([] { vb::InStr(0, "a", "a"); }), vb::err::InvalidProcedureCall);
}

TEST(Strings, TrimTakesBlanksOnly) {
    // The tabs next to the outer blanks must stop the trimming. QString::trimmed would take tabs
    // and line breaks too and fail here.
    const QString s = " \t a b \t ";
    EXPECT_EQ(vb::Trim(s), "\t a b \t");
    EXPECT_EQ(vb::LTrim(s), "\t a b \t ");
    EXPECT_EQ(vb::RTrim(s), " \t a b \t");
    EXPECT_EQ(vb::Trim("   "), "");
    EXPECT_EQ(vb::Trim("\r\nx\r\n"), "\r\nx\r\n");
}

TEST(Strings, CaseSpacesAndRepeats) {
    EXPECT_EQ(vb::UCase("camión año"), "CAMIÓN AÑO");
    EXPECT_EQ(vb::LCase("ÑANDÚ"), "ñandú");
    EXPECT_EQ(vb::Space(3), "   ");
    EXPECT_EQ(vb::String(4, '0'), "0000");
    // Only the first character of the text is repeated, which is why an empty text is an error.
    EXPECT_EQ(vb::String(2, QString("xyz")), "xx");
    EXPECT_EQ(errorOf([] { vb::String(2, QString()); }), vb::err::InvalidProcedureCall);
}

TEST(Strings, ReplaceAsVB) {
    EXPECT_EQ(vb::Replace("a.b.c", ".", ","), "a,b,c");
    EXPECT_EQ(vb::Replace("a.b.c", ".", ",", 1, 1), "a,b.c");
    EXPECT_EQ(vb::Replace("a.b.c", ".", ",", 3), "b,c");  // VB drops what is before start
    EXPECT_EQ(vb::Replace("AbAb", "b", "x", 1, -1, vb::Compare::Text), "AxAx");
    // Inserted text is not searched again: three matches give six letters, where a rescan would
    // never end.
    EXPECT_EQ(vb::Replace("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(vb::Replace("abc", "", "x"), "abc");
}

TEST(Strings, SplitAndJoin) {
    EXPECT_EQ(vb::Split("a;b;;c", ";"), QStringList({"a", "b", "", "c"}));
    // QString::split would give one empty element here; VB gives an empty list.
    EXPECT_EQ(vb::Split("", ";"), QStringList());
    EXPECT_EQ(vb::Split("abc", ""), QStringList({"abc"}));
    // The limit counts the pieces returned, not the cuts, and the last piece keeps the rest with
    // its separators.
    EXPECT_EQ(vb::Split("a;b;c", ";", 2), QStringList({"a", "b;c"}));
    EXPECT_EQ(vb::Split("aXbxc", "x", -1, vb::Compare::Text), QStringList({"a", "b", "c"}));
    EXPECT_EQ(vb::Split("a b"), QStringList({"a", "b"}));
    EXPECT_EQ(vb::Join({"a", "b", "c"}, "|"), "a|b|c");
}

TEST(Strings, AscAndChrInWindows1252) {
    struct Case {
        const char* text;
        int code;
    };
    // Codes 128 to 159 are where Windows-1252 leaves Latin-1: the euro sign is U+20AC but code
    // 128, so the code point cannot serve as the code. From 160 up, as with 241, the two agree.
    const Case cases[] = {{"A", 65}, {"ñ", 241}, {"Ñ", 209}, {"€", 128}, {"‰", 137}, {"Ÿ", 159}, {"ç", 231}};
    for (const Case& c : cases) {
        EXPECT_EQ(vb::Asc(QString::fromUtf8(c.text)), c.code) << c.text;
        EXPECT_EQ(vb::Chr(c.code), QString::fromUtf8(c.text)) << c.code;
    }
    // A character without a code in the page gives the code of the question mark, 63, and raises
    // no error.
    EXPECT_EQ(vb::Asc(QString::fromUtf8("Ω")), '?');
    EXPECT_EQ(vb::Chr(13) + vb::Chr(10), "\r\n");
    EXPECT_EQ(errorOf([] { vb::Asc(""); }), vb::err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([] { vb::Chr(256); }), vb::err::InvalidProcedureCall);
}

TEST(Strings, StrCompAndLike) {
    EXPECT_EQ(vb::StrComp("a", "B"), 1);  // binary: lower case after upper case
    EXPECT_EQ(vb::StrComp("a", "B", vb::Compare::Text), -1);
    EXPECT_EQ(vb::StrComp("Año", "AÑO", vb::Compare::Text), 0);
    EXPECT_TRUE(vb::Like("F_DECLARANTE", "F_*"));
    // Each # stands for exactly one digit, so the letter in the next case breaks the match.
    EXPECT_TRUE(vb::Like("K_12", "K_##"));
    EXPECT_FALSE(vb::Like("K_1A", "K_##"));
    EXPECT_TRUE(vb::Like("b", "[a-c]"));
    EXPECT_TRUE(vb::Like("x", "[!a-c]"));
    EXPECT_TRUE(vb::Like("abc", "A?C", vb::Compare::Text));
    EXPECT_FALSE(vb::Like("abc", "A?C"));
}

// Texts of every length around the four characters taken at a time, with a
// character that is not plain ASCII at each place (first, inside a group of
// four, in the tail) and at the edges of the range.
TEST(Strings, NarrowAsciiWritesBytesOnlyForPlainAscii) {
    // The lengths 0, 1, 5 and 19 give no group of four, a tail alone, one group with a tail of
    // one, and four groups with a tail of three. 0x7F is the highest character that must be
    // accepted.
    for (const QString& base : {QString(), QStringLiteral("A"), QStringLiteral("R01 7"), QStringLiteral("0123456789ABCDEFG~\x7F")}) {
        QByteArray room(base.size(), 'x');
        ASSERT_TRUE(vb::narrowAscii(base.constData(), base.size(), room.data())) << base.toStdString();
        EXPECT_EQ(room, base.toLatin1());
        // 0x80 is the first value to refuse. 0x100 has a zero low byte, so a check made after
        // narrowing to a byte would let it through.
        for (qsizetype at = 0; at < base.size(); ++at)
            for (const char16_t other : {u'\x80', u'\xD1', u'\xFF', u'\x100', u'\x20AC', u'\xFFFF'}) {
                QString text = base;
                text[at] = QChar(other);
                QByteArray to(text.size(), 'x');
                EXPECT_FALSE(vb::narrowAscii(text.constData(), text.size(), to.data()))
                    << "length " << text.size() << " at " << at << " U+" << std::hex << int(other);
            }
    }
}

}  // namespace


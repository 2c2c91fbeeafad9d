/*
 * Checks the conversions between Unicode text and the bytes of code pages 1252 and 850. Tables of
 * text and byte pairs drive encode and decode, a sweep covers the whole byte range, and the last
 * test chains both pages through CharToOem and OemToChar.
 */
#include "platform/win/codepage.h"

#include <gtest/gtest.h>

namespace {

using win::CodePage;

TEST(CodePageTest, ConversionsBothWays) {
    struct Case { CodePage page; QString text; QByteArray bytes; };
    // A hex escape runs on while hex digits follow: \xF1 ends before "o", but would swallow an
    // "a".
    const Case cases[] = {
        {CodePage::Ansi1252, "ñ€", "\xF1\x80"},
        {CodePage::Ansi1252, "Año Ñ ü ¿¡", "A\xF1o \xD1 \xFC \xBF\xA1"},
        {CodePage::Ansi1252, "\u201Cx\u201D \u2013", "\x93x\x94 \x96"},
        {CodePage::Oem850, "Ñ", "\xA5"},
        {CodePage::Oem850, "ñáé", "\xA4\xA0\x82"},
        {CodePage::Oem850, "plain 123", "plain 123"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::encode(c.page, c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(win::decode(c.page, c.bytes), c.text) << c.text.toStdString();
    }
}

TEST(CodePageTest, CharactersOutsideBecomeQuestionMarks) {
    struct Case { CodePage page; QString text; QByteArray bytes; };
    const Case cases[] = {
        {CodePage::Ansi1252, "\u0101\u4E2D", "??"},          // ā, 中
        {CodePage::Ansi1252, QString::fromUtf8("a😀b"), "a?b"},  // one character outside the plane, one '?'
        {CodePage::Ansi1252, QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), "a?b"},  // a half pair
        {CodePage::Ansi1252, QString(QChar(0x80)) + QChar(0x2122), "?\x99"},  // a C1 control the page lacks; ™
        {CodePage::Oem850, "€", "?"},
        {CodePage::Oem850, "\u201C", "?"},
    };
    // Only encoding is checked here, as "?" cannot be decoded back to the lost character.
    for (const Case& c : cases) EXPECT_EQ(win::encode(c.page, c.text), c.bytes) << c.text.toStdString();
    // -1 tells a missing character from a real "?", which encode's output cannot.
    EXPECT_EQ(win::charCode(CodePage::Oem850, QChar(0x20AC)), -1);
    EXPECT_EQ(win::charCode(CodePage::Ansi1252, QChar(0x20AC)), 0x80);
}

TEST(CodePageTest, EveryByteRoundTrips) {
    for (CodePage page : {CodePage::Ansi1252, CodePage::Oem850}) {
        QByteArray all;
        for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
        const QString text = win::decode(page, all);
        EXPECT_EQ(text.size(), 256);
        // Holds only if decode gives each byte a character of its own, even those that page 1252
        // leaves undefined.
        EXPECT_EQ(win::encode(page, text), all);
    }
}

TEST(CodePageTest, OemAndAnsiTextsAsVbSeesThem) {
    // "Ñ" becomes OEM byte 0xA5, which read as ANSI is "¥"; and back.
    EXPECT_EQ(win::CharToOem("Ñandú"), "\u00A5and\u00A3");
    EXPECT_EQ(win::OemToChar("\u00A5and\u00A3"), "Ñandú");
    EXPECT_EQ(win::CharToOem("€").size(), 1);
}

}  // namespace

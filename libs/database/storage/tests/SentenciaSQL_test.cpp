/*
 * Checks how SentenciaSQL writes its values into the text for display, how it masks quoted
 * literals, and which names it accepts. No database is opened.
 */
#include "libs/database/storage/SentenciaSQL.h"
#include "platform/vb/currency.h"
#include "platform/vb/variant.h"

#include <gtest/gtest.h>

namespace {

TEST(SentenciaSQL, ValuesShownOnlyWhereTheMarksStand) {
    // There are seven question marks but five values: the marks inside the brackets and the quotes
    // are plain text, so the values fill A, B, C, D and F in order.
    const SentenciaSQL s(QStringLiteral("UPDATE [¿QUE?] SET A=?, B=?, C=?, D=? WHERE E='?' AND F=?"),
                         {QStringLiteral("O'Brien"), vb::Null(), 12.5, QVariant::fromValue(vb::Currency::fromDouble(1234.56)),
                          qlonglong(2015)});
    EXPECT_EQ(s.strConValores(),
              QStringLiteral("UPDATE [¿QUE?] SET A='O''Brien', B=NULL, C=12.5, D=1234.56 WHERE E='?' AND F=2015"));
}

TEST(SentenciaSQL, ErrorBoxesHideLiteralValues) {
    // A doubled quote does not end a literal, so 'O''Brien' becomes a single '***'.
    EXPECT_EQ(SentenciaSQL::strOcultarValores(
                  QStringLiteral("INSERT INTO [T] (NIF, N) VALUES ('11111111H', 'O''Brien', '', 7)")),
              QStringLiteral("INSERT INTO [T] (NIF, N) VALUES ('***', '***', '', 7)"));
}

TEST(SentenciaSQL, NamesThatCanStandBetweenBrackets) {
    for (const char* bueno : {"NIF", "DECLARACION 130", "AÑO"}) EXPECT_TRUE(SentenciaSQL::booNombreValido(QString::fromUtf8(bueno))) << bueno;
    for (const char* malo : {"", "  ", "A]", "[A", "A'", "A;B", "A--", "A/*", "A\nB"})
        EXPECT_FALSE(SentenciaSQL::booNombreValido(QString::fromUtf8(malo))) << malo;
}

}  // namespace

/*
 * Checks a store of texts by language code, where case is ignored, texts are trimmed and an
 * unknown language reads as empty.
 */
#include "libs/general/clsTextoIdioma.h"

#include <gtest/gtest.h>

namespace {

TEST(clsTextoIdioma, oneTrimmedTextPerLanguageTheFirstOneStays) {
    clsTextoIdioma t;
    EXPECT_EQ(t.intCount(), 0);
    EXPECT_EQ(t.strTexto(QStringLiteral("C")), QString());

    t.Add(QStringLiteral("C"), QStringLiteral("  Texto  "));
    // Same language as C, so the first text stays. The next call has no language and stores
    // nothing, hence the count of 1.
    t.Add(QStringLiteral("c"), QStringLiteral("Otro"));
    t.Add(QString(), QStringLiteral("sin idioma"));

    EXPECT_EQ(t.strTexto(QStringLiteral("c")), QStringLiteral("Texto"));
    EXPECT_EQ(t.strTexto(QStringLiteral("E")), QString());
    EXPECT_EQ(t.strTexto(QString()), QString());
    EXPECT_EQ(t.intCount(), 1);

    t.Add(QStringLiteral("E"), QStringLiteral("Testua"));
    EXPECT_EQ(t.strTexto(QStringLiteral("E")), QStringLiteral("Testua"));
    EXPECT_EQ(t.intCount(), 2);
}

}  // namespace

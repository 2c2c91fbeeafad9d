/*
 * Checks how a locale becomes the separators, date form, true word and currency sign the programs
 * use, and that installing puts the machine's own in force. One test gives fixed locales to the
 * conversion; the other compares the settings in force after installing with that conversion of
 * the system locale.
 */
#include "platform/win/regional.h"

#include <gtest/gtest.h>

namespace {

TEST(RegionalTest, LocalesGiveTheirSeparatorsAndForms) {
    struct Case { QLocale locale; QChar decimal, thousands, dateSeparator; QString shortDate, trueText, currency; };
    // The C locale expects the same as the Spanish one, while German keeps its own separators but
    // gets "True".
    const Case cases[] = {
        {QLocale(QLocale::Spanish, QLocale::Spain), u',', u'.', u'/', "dd/MM/yyyy", "Verdadero", "€"},
        {QLocale(QLocale::English, QLocale::UnitedStates), u'.', u',', u'/', "MM/dd/yyyy", "True", "$"},
        {QLocale(QLocale::German, QLocale::Germany), u',', u'.', u'.', "dd.MM.yyyy", "True", "€"},
        {QLocale::c(), u',', u'.', u'/', "dd/MM/yyyy", "Verdadero", "€"},
    };
    for (const Case& c : cases) {
        const vb::RegionalSettings s = win::regionalSettingsFrom(c.locale);
        EXPECT_EQ(s.decimal, c.decimal) << c.locale.name().toStdString();
        EXPECT_EQ(s.thousands, c.thousands) << c.locale.name().toStdString();
        EXPECT_EQ(s.dateSeparator, c.dateSeparator) << c.locale.name().toStdString();
        EXPECT_EQ(s.shortDate, c.shortDate);
        EXPECT_EQ(s.trueText, c.trueText);
        EXPECT_EQ(s.currencySymbol, c.currency);
        // In a Qt time format t stands for the time zone.
        EXPECT_FALSE(s.longTime.contains(u't')) << s.longTime.toStdString();
        EXPECT_EQ(s.timeSeparator, u':');
    }
}

TEST(RegionalTest, InstallingPutsTheMachinesSettingsInForce) {
    vb::ScopedRegional keep(vb::pointDecimalSettings());
    win::installSystemRegionalSettings();
    const vb::RegionalSettings s = vb::regional();
    // Computed from the machine's locale, so the test holds whatever that is.
    const vb::RegionalSettings expected = win::regionalSettingsFrom(QLocale::system());
    EXPECT_EQ(s.decimal, expected.decimal);
    EXPECT_EQ(s.shortDate, expected.shortDate);
}

}  // namespace

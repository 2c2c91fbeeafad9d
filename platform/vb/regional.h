#pragma once

#include <QChar>
#include <QString>

namespace vb {

// The separators and date forms of the user's regional settings, which VB's
// CStr, CDbl, IsNumeric, CDate and Format follow. The runtime starts with the
// Spanish settings; the Windows layer replaces them from the machine's locale
// when the program starts, and tests replace them with ScopedRegional.
struct RegionalSettings {
    QChar decimal = QLatin1Char(',');
    QChar thousands = QLatin1Char('.');
    QString shortDate = QStringLiteral("dd/MM/yyyy");  // QDate::toString pattern
    QString longTime = QStringLiteral("H:mm:ss");      // QTime::toString pattern
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    // Accepted before or after a number in text (IsNumeric("12,50 €")).
    QString currencySymbol = QStringLiteral("€");
    // What CStr makes of a Boolean (VB writes the regional words).
    QString trueText = QStringLiteral("Verdadero");
    QString falseText = QStringLiteral("Falso");
};

// The settings in force (a copy, so a caller is never surprised by a change).
RegionalSettings regional();
void setRegional(const RegionalSettings& settings);

// Puts settings in force for a scope and restores the previous ones after it.
class ScopedRegional {
public:
    explicit ScopedRegional(const RegionalSettings& settings);
    ~ScopedRegional();
    ScopedRegional(const ScopedRegional&) = delete;
    ScopedRegional& operator=(const ScopedRegional&) = delete;

private:
    RegionalSettings m_previous;
};

// Convenience for tests: the Spanish settings with the separators swapped
// (decimal point, thousands comma), dates unchanged.
RegionalSettings pointDecimalSettings();

}  // namespace vb

#pragma once

#include "platform/vb/decimalnumber.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace vb::detail {

// The sections of a Format pattern, split at ";" outside quotes and escapes.
QStringList splitSections(const QString& pattern);
// True when the pattern holds date or time tokens and no digit placeholder.
bool isDatePattern(const QString& pattern);
bool isNumberPattern(const QString& pattern);

// Formats a number (its decimal digits) with a pattern of up to four sections.
QString formatNumber(const DecimalNumber& value, const QString& pattern);
// Formats one section with the magnitude of the value (the sign is the
// caller's business).
QString formatNumberSection(DecimalNumber magnitude, const QString& section);

// A number pattern with its sections read once, for formatting many values:
// format gives what formatNumber gives with the same separators.
class NumberPattern {
public:
    explicit NumberPattern(const QString& pattern);
    QString format(const DecimalNumber& value, QChar decimal, QChar thousands) const;
    // What a Null shows: the fourth section with nothing in it, or "".
    QString formatNull(QChar decimal, QChar thousands) const;

private:
    struct Sections;
    std::shared_ptr<const Sections> m_sections;
};

QString formatDate(const QDateTime& value, const QString& pattern);
// VB's general date: short date, and the long time when there is one.
QString generalDate(const QDateTime& value);

QString formatText(const QString& value, const QString& pattern);

}  // namespace vb::detail

#pragma once

#include "platform/vb/decimalnumber.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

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

QString formatDate(const QDateTime& value, const QString& pattern);
// VB's general date: short date, and the long time when there is one.
QString generalDate(const QDateTime& value);

QString formatText(const QString& value, const QString& pattern);

}  // namespace vb::detail

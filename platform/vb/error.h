#pragma once

#include <QString>
#include <stdexcept>

namespace vb {

// A run-time error as VB raises it: a number and a description. Code that
// "traps its own errors" catches this at its boundary (see ui::trapErrors).
class Error : public std::runtime_error {
public:
    Error(long number, const QString& description, const QString& source = QString());

    // The error with the description VB's Spanish run time gives for that number
    // (falls back to "Error definido por la aplicación o por el objeto").
    static Error standard(long number);
    static QString standardDescription(long number);

    long number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }

private:
    long m_number;
    QString m_description;
    QString m_source;
};

// VB's own numbers for the errors our runtime raises.
namespace err {
constexpr long InvalidProcedureCall = 5;
constexpr long Overflow = 6;
constexpr long OutOfMemory = 7;
constexpr long SubscriptOutOfRange = 9;
constexpr long DivisionByZero = 11;
constexpr long TypeMismatch = 13;
constexpr long InvalidUseOfNull = 94;
constexpr long FileNotFound = 53;
constexpr long FileAlreadyOpen = 55;
constexpr long FileAlreadyExists = 58;
constexpr long PermissionDenied = 70;
constexpr long PathNotFound = 76;
constexpr long ObjectRequired = 424;
constexpr long KeyAlreadyAssociated = 457;
}  // namespace err

}  // namespace vb

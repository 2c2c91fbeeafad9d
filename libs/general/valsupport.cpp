/*
 * Implements the validators' shared text helpers and the trap that turns an escaping exception
 * into a message box and a false result.
 */
#include "libs/general/valsupport.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <new>
#include <stdexcept>

namespace general::valsupport {

// An empty text passes, so callers that need at least one digit must check for that themselves.
bool allDigits(const QString& text) {
    for (QChar c : text)
        if (!isDigit(c)) return false;
    return true;
}

QString removeBlanks(const QString& text) {
    QString out = text;
    out.remove(u' ');
    return out;
}

// The width counts digits without the sign: -5 with width 3 gives "-005". Longer numbers are not
// cut.
QString zeroPadded(qint64 value, int width) {
    const QString digits = QString::number(value < 0 ? -value : value).rightJustified(width, u'0');
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

namespace {

struct Failure {
    long number;
    QString description;
};

// Call it only inside a catch handler: it rethrows the current exception to sort it by type, and
// without one the program would end.
Failure currentFailure() {
    try {
        throw;
    } catch (const vb::Error& e) {
        return {e.number(), e.description()};
    } catch (const std::bad_alloc&) {
        return {vb::err::OutOfMemory, QStringLiteral("Memoria insuficiente")};
    } catch (const std::exception& e) {
        return {51, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {51, QStringLiteral("Error interno")};
    }
}

}  // namespace

bool trapFailure(const QString& title, const std::function<void()>& body,
                 const std::function<void(long)>& onFailure) {
    try {
        body();
        return true;
    } catch (...) {
        const Failure f = currentFailure();
        ui::msgBox(QStringLiteral("[%1]:%2").arg(f.number).arg(f.description), ui::Icon::Critical,
                   ui::Buttons::OK, title);
        // Runs after the user has closed the box.
        if (onFailure) onFailure(f.number);
        return false;
    }
}

}  // namespace general::valsupport

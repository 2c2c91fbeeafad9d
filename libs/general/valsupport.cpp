#include "libs/general/valsupport.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <cmath>
#include <new>
#include <stdexcept>

namespace general::valsupport {

bool allDigits(const QString& text) {
    for (QChar c : text)
        if (!isDigit(c)) return false;
    return true;
}

QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}

QString removeBlanks(const QString& text) {
    QString out = text;
    out.remove(u' ');
    return out;
}

double val(const QString& text) {
    // VB's Val skips blanks, tabs and line feeds anywhere in the number.
    QString s;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n') s += c;
    qsizetype i = 0;
    QString number;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) number += s[i++];
    bool point = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            number += s[i];
        } else if (s[i] == u'.' && !point) {
            point = true;
            number += s[i];
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0.0;
}

std::optional<double> numberOf(const QString& text) {
    QString s = text.trimmed();
    if (s.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    if (s[0] == u'+' || s[0] == u'-') ++i;
    bool digits = false;
    bool separator = false;
    for (qsizetype j = i; j < s.size(); ++j) {
        if (isDigit(s[j])) {
            digits = true;
        } else if ((s[j] == u'.' || s[j] == u',') && !separator) {
            separator = true;
            s[j] = u'.';
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString zeroPadded(qint64 value, int width) {
    const QString digits = QString::number(value < 0 ? -value : value).rightJustified(width, u'0');
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

namespace {

struct Failure {
    long number;
    QString description;
};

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
        if (onFailure) onFailure(f.number);
        return false;
    }
}

}  // namespace general::valsupport

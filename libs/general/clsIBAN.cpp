#include "libs/general/clsIBAN.h"

#include "libs/general/clsValBanco.h"
#include "libs/general/valsupport.h"
#include "platform/vb/conversion.h"
#include "platform/vb/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <algorithm>

namespace vs = general::valsupport;

namespace {

constexpr int kSpanishLength = 24;

// Each character of the dividend read as a whole number: a character that is not
// a digit cannot be, which is a type mismatch as VB raises it.
int digitOf(QChar c) {
    if (!vs::isDigit(c))
        throw vb::Error(vb::err::TypeMismatch,
                        QStringLiteral("No coinciden los tipos: '%1' no es un dígito").arg(c));
    return c.digitValue();
}

}  // namespace

QString clsIBAN::letterNumber(QChar c) {
    if (vs::isUpperLetter(c)) {
        const int n = c.unicode() - u'A' + 10;
        const QChar cifras[2] = {QChar(u'0' + n / 10), QChar(u'0' + n % 10)};
        return QString(cifras, 2);
    }
    const QString t = vb::Trim(QString(c)).toUpper();
    if (t.size() != 1 || !vs::isUpperLetter(t[0])) return QString();
    return QString::number(t[0].unicode() - u'A' + 10);
}

bool clsIBAN::booDivisionGrande(QString dividend, qint32 divisor, qint32& remainder) const {
    return ui::trapErrors(QStringLiteral("booDivisionGrande"), false, [&] {
        // Digit by digit, so that a dividend of any length stays in small numbers;
        // blanks inside it are skipped.
        qint64 partial = 0;
        for (QChar c : dividend) {
            if (c == u' ') continue;
            partial = (partial * 10 + digitOf(c)) % divisor;
        }
        remainder = qint32(partial);
        return true;
    });
}

bool clsIBAN::booCalcularDC4(const QString& p_strCodigoPais, const QString& p_strCuenta,
                             QString& p_strDC4) const {
    if (p_strCodigoPais.size() != 2) return false;
    const QString country = letterNumber(p_strCodigoPais[0]) + letterNumber(p_strCodigoPais[1]);
    if (country.size() != 4) return false;
    qint32 r = 0;
    if (!booDivisionGrande(p_strCuenta + country + QStringLiteral("00"), 97, r)) return false;
    p_strDC4 = p_strCodigoPais + vs::zeroPadded(98 - r, 2);
    return true;
}

bool clsIBAN::booCalcularDC4_Spain(const QString& p_strCuenta, QString& p_strDC4) const {
    return booCalcularDC4(QStringLiteral("ES"), p_strCuenta, p_strDC4);
}

bool clsIBAN::booValidar(const QString& p_strCodigoIBAN) const {
    const QString iban = vs::removeBlanks(p_strCodigoIBAN);
    if (iban.size() <= 4) return false;
    // Nearly every code is a country of two capitals, its two digits and an
    // account of plain digits: checked in place, the account moved behind
    // the country's numbers, without making the texts below (which also
    // take other letters and report what cannot be a number).
    if (vs::isUpperLetter(iban[0]) && vs::isUpperLetter(iban[1]) &&
        std::all_of(iban.cbegin() + 4, iban.cend(), vs::isDigit)) {
        int resto = 0;
        for (qsizetype i = 4; i < iban.size(); ++i) resto = (resto * 10 + (iban[i].unicode() - u'0')) % 97;
        for (int letra : {0, 1}) resto = (resto * 100 + (iban[letra].unicode() - u'A' + 10)) % 97;
        const int control = 98 - resto * 100 % 97;
        return iban[2] == QChar(u'0' + control / 10) && iban[3] == QChar(u'0' + control % 10);
    }
    QString group;
    if (!booCalcularDC4(iban.left(2), iban.mid(4), group)) return false;
    return iban.left(4) == group;
}

bool clsIBAN::booValidarCCC_IBAN(const QString& p_strCodigoIBAN) const {
    const QString iban = vs::removeBlanks(p_strCodigoIBAN);
    // Only a Spanish IBAN has the shape of a Spanish account inside it.
    if (iban.size() != kSpanishLength || iban.left(2).toUpper() != QStringLiteral("ES"))
        return false;
    const QString bank = iban.mid(4, 4), branch = iban.mid(8, 4);
    const QString dc = iban.mid(12, 2), account = iban.mid(14);
    // An account of plain digits is all zeros only when every digit is a zero.
    bool cifras = true, ceros = true;
    for (qsizetype i = 4; i < iban.size(); ++i) {
        if (!vs::isDigit(iban[i])) cifras = false;
        else if (iban[i] != u'0') ceros = false;
    }
    if (cifras ? ceros : vb::Val(bank) + vb::Val(branch) + vb::Val(dc) + vb::Val(account) == 0) return false;
    clsValBanco banco;
    banco.strEntidad(bank);
    banco.strSucursal(branch);
    banco.strDC(dc);
    banco.strCuenta(account);
    if (!banco.booValidar()) return false;
    return booValidar(iban);
}

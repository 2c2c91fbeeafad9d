/*
 * Works on the text of a statement: adding to it, showing it with its values, hiding its literals
 * and checking names for brackets. One scanner, recorrer, splits the text into single characters
 * and whole quoted literals; strConValores and strOcultarValores differ only in the callbacks they
 * hand it. strLiteral writes one value as the text that takes the place of a "?". Only agregar
 * changes the statement, and it extends text and values together so that their order keeps
 * matching.
 */
#include "libs/database/storage/SentenciaSQL.h"

#include "platform/dao/jeterror.h"
#include "platform/vb/currency.h"
#include "platform/vb/variant.h"

#include <QDate>
#include <QDateTime>

namespace {

// Walks a statement's text, calling `fuera` for each character outside quoted
// literals and bracketed names and `literal` for a whole quoted literal.
template <typename Fuera, typename Literal>
void recorrer(const QString& sql, Fuera fuera, Literal literal) {
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < sql.size()) {
                // A doubled quote belongs to the literal: 'O''Brien' arrives as one literal, not
                // two.
                if (sql[j] == c && j + 1 < sql.size() && sql[j + 1] == c) {
                    j += 2;
                    continue;
                }
                if (sql[j] == c) break;
                ++j;
            }
            // An unclosed literal runs to the end of the text: for 'ab, j stops at 3, the cut is
            // held to 3 characters and i becomes 4, which ends the loop.
            literal(sql.mid(i, qMin(j + 1, sql.size()) - i), c);
            i = j + 1;
        } else if (c == QLatin1Char('[')) {
            // Bracketed names go out character by character but marked as not loose, so the "?" in
            // [a?b] takes no value. Without a closing bracket the rest of the text counts as name.
            const qsizetype j = sql.indexOf(QLatin1Char(']'), i);
            const qsizetype fin = j < 0 ? sql.size() : j + 1;
            for (qsizetype k = i; k < fin; ++k) fuera(sql[k], false);
            i = fin;
        } else {
            fuera(c, true);
            ++i;
        }
    }
}

}  // namespace

SentenciaSQL& SentenciaSQL::agregar(const QString& texto, const QVariantList& valores) {
    m_texto += texto;
    m_valores += valores;
    return *this;
}

QString SentenciaSQL::strLiteral(const QVariant& valor) {
    if (!valor.isValid() || vb::IsNull(valor)) return QStringLiteral("NULL");
    if (valor.userType() == qMetaTypeId<vb::Currency>()) return valor.value<vb::Currency>().toInvariantString();
    switch (valor.userType()) {
    case QMetaType::Bool: return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short: return QString::number(valor.toLongLong());
    case QMetaType::Double:
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3.
    case QMetaType::Float: return QString::number(valor.toDouble(), 'g', 15);
    case QMetaType::QDate: return QLatin1Char('\'') + valor.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
    default: break;
    }
    QString texto = valor.toString();
    texto.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + texto + QLatin1Char('\'');
}

QString SentenciaSQL::strConValores() const {
    QString salida;
    qsizetype siguiente = 0;
    recorrer(
        m_texto,
        [&](QChar c, bool suelto) {
            // A "?" beyond the last value stays as "?"; values left over are not shown.
            if (suelto && c == QLatin1Char('?') && siguiente < m_valores.size()) {
                salida += strLiteral(m_valores[siguiente++]);
            } else {
                salida += c;
            }
        },
        [&](const QString& literal, QChar) { salida += literal; });
    return salida;
}

QString SentenciaSQL::strOcultarValores(const QString& sql) {
    QString salida;
    recorrer(
        sql, [&](QChar c, bool) { salida += c; },
        [&](const QString& literal, QChar comilla) {
            // An empty literal has nothing to hide and stays as it is. A longer one becomes three
            // asterisks whatever its size, so its length is not told either.
            salida += literal.size() <= 2 ? literal : QString(comilla) + QStringLiteral("***") + comilla;
        });
    return salida;
}

bool SentenciaSQL::booNombreValido(const QString& nombre) {
    if (nombre.trimmed().isEmpty()) return false;
    for (const QChar c : nombre) {
        if (c.category() == QChar::Other_Control || c == QLatin1Char('[') || c == QLatin1Char(']') ||
            c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char(';'))
            return false;
    }
    // Comment marks are refused only as pairs: "A-1" and "A/B" pass, "A--1" does not.
    return !nombre.contains(QStringLiteral("--")) && !nombre.contains(QStringLiteral("/*"));
}

QString SentenciaSQL::strNombreCorchetes(const QString& nombre) {
    if (!booNombreValido(nombre)) throw dao::jetError(dao::jet::SyntaxError, nombre);
    return QLatin1Char('[') + nombre + QLatin1Char(']');
}

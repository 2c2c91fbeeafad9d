// Values between QVariant and SQLite: what is bound and what is read back.
#include "platform/dao/connection.h"
#include "platform/dao/jeterror.h"

#include "platform/vb/collection.h"
#include "platform/vb/currency.h"
#include "platform/vb/variant.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#define SQLITE_ENABLE_COLUMN_METADATA 1
#include <sqlite3.h>

namespace dao::detail {

namespace {

void bindText(sqlite3_stmt* stmt, int index, const QString& text) {
    // Most texts bound are short and plain ASCII (keys, codes, names): their
    // bytes are their units, written here without a buffer from the heap
    // (SQLite keeps its own copy).
    constexpr qsizetype kCorto = 256;
    if (text.size() <= kCorto) {
        char bytes[kCorto];
        const QChar* units = text.constData();
        qsizetype i = 0;
        for (; i < text.size() && units[i].unicode() < 0x80; ++i) bytes[i] = char(units[i].unicode());
        if (i == text.size()) {
            sqlite3_bind_text(stmt, index, bytes, int(i), SQLITE_TRANSIENT);
            return;
        }
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

ValueKind kindOf(const char* declared) {
    if (!declared) return ValueKind::Plain;
    const QByteArray t = QByteArray(declared).toUpper();
    if (t.contains("BOOL") || t == "BIT" || t == "YESNO" || t == "LOGICAL") return ValueKind::Boolean;
    if (t.contains("DATETIME") || t.contains("TIMESTAMP")) return ValueKind::DateTime;
    if (t.startsWith("DATE")) return ValueKind::Date;
    if (t.contains("CURRENCY") || t.contains("MONEY")) return ValueKind::Currency;
    return ValueKind::Plain;
}

QVariant dateFrom(const QString& text, ValueKind kind) {
    if (kind == ValueKind::Date) {
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid()) return d;
    } else {
        QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid()) dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid() && text.size() == 10) dt = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        if (dt.isValid()) return dt;
    }
    return text;  // not a date after all: handed out as stored
}

}  // namespace

void bindValue(Connection& connection, sqlite3_stmt* stmt, int index, const QVariant& value) {
    // A number, as generated statements bind most, before the general checks
    // (a number held is never null).
    if (value.typeId() == QMetaType::Double && !value.isNull()) {
        sqlite3_bind_double(stmt, index, *static_cast<const double*>(value.constData()));
        return;
    }
    // So is a text, read in place; a null one is an empty text, not NULL.
    if (value.typeId() == QMetaType::QString) {
        const QString& text = *static_cast<const QString*>(value.constData());
        if (text.isNull()) sqlite3_bind_text(stmt, index, "", 0, SQLITE_STATIC);
        else bindText(stmt, index, text);
        return;
    }
    if (!value.isValid() || vb::IsNull(value) || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    if (value.metaType() == QMetaType::fromType<vb::Currency>()) {
        // Amounts are REAL, as amounts written as SQL literals are.
        sqlite3_bind_double(stmt, index, value.value<vb::Currency>().toDouble());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0); return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: sqlite3_bind_int64(stmt, index, value.toLongLong()); return;
    case QMetaType::ULong:
    case QMetaType::ULongLong: sqlite3_bind_int64(stmt, index, qint64(value.toULongLong())); return;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(stmt, index, value.toDouble()); return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDate: bindText(stmt, index, value.toDate().toString(Qt::ISODate)); return;
    case QMetaType::QDateTime:
        bindText(stmt, index, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return;
    case QMetaType::QTime: bindText(stmt, index, value.toTime().toString(QStringLiteral("HH:mm:ss"))); return;
    default:
        if (value.canConvert<QString>()) {
            bindText(stmt, index, value.toString());
            return;
        }
        throw jetError(jet::TypeMismatch);
    }
}

namespace {

// An amount as a QVariant: a copy of one already made, its value then set in
// place, costs less than making a QVariant of the type afresh.
QVariant currencyValue(vb::Currency amount) {
    static const QVariant made = QVariant::fromValue(vb::Currency());
    QVariant v(made);
    *static_cast<vb::Currency*>(v.data()) = amount;
    return v;
}

}  // namespace

StoredValue columnStored(sqlite3_stmt* stmt, int column) {
    StoredValue v;
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER:
        v.type = StoredValue::Integer;
        v.integer = sqlite3_column_int64(stmt, column);
        break;
    case SQLITE_FLOAT:
        v.type = StoredValue::Real;
        v.real = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_BLOB:
        v.type = StoredValue::Bytes;
        v.data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        v.size = quint32(sqlite3_column_bytes(stmt, column));
        break;
    default:
        v.type = StoredValue::Text;
        v.data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        v.size = quint32(sqlite3_column_bytes(stmt, column));
        break;
    }
    return v;
}

QVariant storedValue(const StoredValue& stored, ValueKind kind) {
    switch (stored.type) {
    case StoredValue::Null: break;
    case StoredValue::Integer: {
        const qint64 v = stored.integer;
        if (kind == ValueKind::Boolean) return v != 0;
        if (kind == ValueKind::Currency) return currencyValue(vb::Currency::fromDouble(double(v)));
        if (v >= INT32_MIN && v <= INT32_MAX) return int(v);
        return v;
    }
    case StoredValue::Real: {
        const double v = stored.real;
        if (kind == ValueKind::Boolean) return v != 0;
        if (kind == ValueKind::Currency) return currencyValue(vb::Currency::fromDouble(v));
        return v;
    }
    case StoredValue::Bytes: return QByteArray(stored.data, qsizetype(stored.size));
    case StoredValue::Text: {
        const QString text = QString::fromUtf8(stored.data, qsizetype(stored.size));
        if (kind == ValueKind::Date || kind == ValueKind::DateTime) return dateFrom(text, kind);
        return text;
    }
    }
    return vb::Null();
}

QVariant columnValue(sqlite3_stmt* stmt, int column, ValueKind kind) {
    return storedValue(columnStored(stmt, column), kind);
}

std::shared_ptr<const ResultShape> shapeOf(sqlite3_stmt* stmt, int firstColumn) {
    auto shape = std::make_shared<ResultShape>();
    const int count = sqlite3_column_count(stmt);
    for (int i = firstColumn; i < count; ++i) {
        // The names key every row read of the statement: kept for the run,
        // so that copying them into a row counts no reference.
        const QString name = vb::lastingKey(QString::fromUtf8(sqlite3_column_name(stmt, i)));
        const char* declared = sqlite3_column_decltype(stmt, i);
        shape->names.append(name);
        shape->declaredTypes.append(declared ? QString::fromUtf8(declared) : QString());
        shape->kinds.append(kindOf(declared));
        const QString key = name.toLower();
        if (!shape->byName.contains(key)) shape->byName.insert(key, i - firstColumn);
    }
    return shape;
}

}  // namespace dao::detail

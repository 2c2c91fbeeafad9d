#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace vb {

// VB keeps Empty (never assigned) and Null (no valid data, as a database NULL)
// apart. An invalid QVariant is Empty; Null is a QVariant holding NullValue.
struct NullValue {
    bool operator==(const NullValue&) const { return true; }
};

QVariant Null();
QVariant Empty();
bool IsNull(const QVariant& v);
bool IsEmpty(const QVariant& v);

// VB's VarType codes.
enum VarTypeCode : int {
    vbEmpty = 0,
    vbNull = 1,
    vbInteger = 2,
    vbLong = 3,
    vbSingle = 4,
    vbDouble = 5,
    vbCurrency = 6,
    vbDate = 7,
    vbString = 8,
    vbObject = 9,
    vbError = 10,
    vbBoolean = 11,
    vbVariant = 12,
    vbDataObject = 13,
    vbDecimal = 14,
    vbByte = 17,
    vbLongLong = 20,
    vbArray = 8192,
};

// How the QVariant types map: short -> Integer, int -> Long, qint64 -> LongLong,
// float -> Single, double -> Double, vb::Currency -> Currency, QDate/QDateTime/
// QTime -> Date, QString -> String, bool -> Boolean, uchar -> Byte, object
// holders (collections, QObject pointers, registered object types) -> Object,
// QVariantList -> vbArray + vbVariant, QStringList -> vbArray + vbString.
int VarType(const QVariant& v);
// VB's TypeName: "Empty", "Null", "Integer", "Long", "Double", "Currency",
// "Date", "String", "Boolean", "Collection", "Nothing", ...
QString TypeName(const QVariant& v);

bool IsObject(const QVariant& v);
// An object holder that holds no object (VB's Nothing).
bool IsNothing(const QVariant& v);
bool IsArray(const QVariant& v);
// True for the numeric VarTypes (Integer, Long, Single, Double, Currency,
// Decimal, Byte, LongLong) and Boolean, as VB's arithmetic accepts them.
bool IsNumberType(const QVariant& v);

// Registers a metatype whose values VB code treats as object references
// (IsObject true, VarType vbObject). `isNothing` says when a value is empty.
void registerObjectType(QMetaType type, bool (*isNothing)(const QVariant&), const char* typeName);

}  // namespace vb

Q_DECLARE_METATYPE(vb::NullValue)

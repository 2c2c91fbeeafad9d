/*
 * Answers VB's questions about the type of a QVariant by looking at its metatype. VarType tries
 * Empty, Null, Currency and objects in turn before the table of built-in types, and TypeName,
 * IsArray and IsNumberType build on its code. Object types other than collections and QObject
 * pointers come from one process-wide table, filled by registerObjectType and searched by
 * findObjectType, so a type has to be registered before its values count as objects.
 */
#include "platform/vb/variant.h"

#include "platform/vb/collection.h"
#include "platform/vb/currency.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTime>
#include <mutex>

namespace vb {

namespace {

struct ObjectType {
    bool (*isNothing)(const QVariant&);
    QString typeName;
};

// Like the table below, the mutex is created on first use, so registration during static
// initialisation works whatever the order of the source files.
std::mutex& objectTypesGuard() {
    static std::mutex m;
    return m;
}

// Callers hold objectTypesGuard while they use the table.
QHash<int, ObjectType>& objectTypes() {
    static QHash<int, ObjectType> types;
    return types;
}

const ObjectType* findObjectType(const QVariant& v) {
    // Collections are answered from this fixed entry before the lock is taken, so they need no
    // registration.
    static const ObjectType collectionType{
        [](const QVariant& c) { return c.value<CollectionPtr>() == nullptr; }, QStringLiteral("Collection")};
    if (v.metaType() == QMetaType::fromType<CollectionPtr>()) return &collectionType;
    std::lock_guard lock(objectTypesGuard());
    auto it = objectTypes().constFind(v.metaType().id());
    return it == objectTypes().constEnd() ? nullptr : &it.value();
}

// Qt sets this flag for pointers to classes derived from QObject as well, so those need no
// registration either.
bool isQObjectHolder(const QVariant& v) {
    return v.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

// Unsigned types share the code of their signed counterpart, and arrays add the element code to
// vbArray: a QByteArray gives 8192 + 17 = 8209. The -1 for other types lets the caller choose the
// fallback.
int scalarVarType(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::Char: return vbInteger;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong: return vbLong;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return vbLongLong;
    case QMetaType::Float: return vbSingle;
    case QMetaType::Double: return vbDouble;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return vbDate;
    case QMetaType::QString:
    case QMetaType::QChar: return vbString;
    case QMetaType::Bool: return vbBoolean;
    case QMetaType::UChar: return vbByte;
    case QMetaType::QVariantList: return vbArray + vbVariant;
    case QMetaType::QStringList: return vbArray + vbString;
    case QMetaType::QByteArray: return vbArray + vbByte;
    default: return -1;
    }
}

}  // namespace

// The result is a valid QVariant, which is what keeps Null from passing as Empty.
QVariant Null() { return QVariant::fromValue(NullValue{}); }

QVariant Empty() { return QVariant(); }

bool IsNull(const QVariant& v) { return v.metaType() == QMetaType::fromType<NullValue>(); }

bool IsEmpty(const QVariant& v) { return !v.isValid(); }

void registerObjectType(QMetaType type, bool (*isNothing)(const QVariant&), const char* typeName) {
    std::lock_guard lock(objectTypesGuard());
    // Registering the same type again replaces its earlier entry.
    objectTypes().insert(type.id(), ObjectType{isNothing, QString::fromLatin1(typeName)});
}

int VarType(const QVariant& v) {
    if (IsEmpty(v)) return vbEmpty;
    if (IsNull(v)) return vbNull;
    // Currency gets its metatype id at run time, so it cannot be a case label in scalarVarType and
    // is compared here.
    if (v.metaType() == QMetaType::fromType<Currency>()) return vbCurrency;
    if (IsObject(v)) return vbObject;
    int code = scalarVarType(v);
    return code >= 0 ? code : vbVariant;
}

QString TypeName(const QVariant& v) {
    // Objects go first because their shared code, vbObject, says nothing of the name. Nothing is
    // tested before the registered name, or a null collection would be called "Collection".
    if (IsObject(v)) {
        if (IsNothing(v)) return QStringLiteral("Nothing");
        if (const ObjectType* t = findObjectType(v)) return t->typeName;
        // The name comes from the object's own meta-object, so a QObject pointer that leads to a
        // QTimer gives "QTimer".
        if (QObject* o = v.value<QObject*>()) return QString::fromLatin1(o->metaObject()->className());
        return QStringLiteral("Object");
    }
    switch (VarType(v)) {
    case vbEmpty: return QStringLiteral("Empty");
    case vbNull: return QStringLiteral("Null");
    case vbInteger: return QStringLiteral("Integer");
    case vbLong: return QStringLiteral("Long");
    case vbLongLong: return QStringLiteral("LongLong");
    case vbSingle: return QStringLiteral("Single");
    case vbDouble: return QStringLiteral("Double");
    case vbCurrency: return QStringLiteral("Currency");
    case vbDate: return QStringLiteral("Date");
    case vbString: return QStringLiteral("String");
    case vbBoolean: return QStringLiteral("Boolean");
    case vbByte: return QStringLiteral("Byte");
    case vbArray + vbVariant: return QStringLiteral("Variant()");
    case vbArray + vbString: return QStringLiteral("String()");
    case vbArray + vbByte: return QStringLiteral("Byte()");
    // Types without a code of their own arrive here as vbVariant and show Qt's name for the type.
    default: return QString::fromLatin1(v.typeName());
    }
}

bool IsObject(const QVariant& v) { return findObjectType(v) != nullptr || isQObjectHolder(v); }

bool IsNothing(const QVariant& v) {
    if (const ObjectType* t = findObjectType(v)) return t->isNothing(v);
    if (isQObjectHolder(v)) return v.value<QObject*>() == nullptr;
    // Empty and Null are not object holders, so neither counts as Nothing.
    return false;
}

// vbArray is a single bit above all the element codes: 8200, an array of strings, has it, and 9,
// an object, does not.
bool IsArray(const QVariant& v) { return (VarType(v) & vbArray) != 0; }

// Array codes match none of the cases, so an array of bytes is not a number although a single byte
// is.
bool IsNumberType(const QVariant& v) {
    switch (VarType(v)) {
    case vbInteger:
    case vbLong:
    case vbLongLong:
    case vbSingle:
    case vbDouble:
    case vbCurrency:
    case vbDecimal:
    case vbByte:
    case vbBoolean: return true;
    default: return false;
    }
}

}  // namespace vb

/*
 * Checks how a QVariant is classified as a VB type: Empty against Null, the VarType code with its
 * TypeName, and the tests for objects, arrays and numbers. Currency and collections enter through
 * toVariant, the other values mostly as plain QVariants, and what is judged is the type held
 * rather than the text or number in it.
 */
#include "platform/vb/collection.h"
#include "platform/vb/conversion.h"
#include "platform/vb/variant.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

TEST(Variant, EmptyAndNullStayApart) {
    const QVariant empty;
    const QVariant null = vb::Null();
    EXPECT_TRUE(vb::IsEmpty(empty));
    EXPECT_FALSE(vb::IsNull(empty));
    EXPECT_TRUE(vb::IsNull(null));
    EXPECT_FALSE(vb::IsEmpty(null));
    EXPECT_FALSE(vb::IsNull(QString()));  // an empty text is neither
    EXPECT_FALSE(vb::IsEmpty(QString()));
    EXPECT_EQ(vb::CStr(empty), "");
    EXPECT_EQ(vb::CLng(empty), 0);
    // valueOr puts the fallback in place of Null but keeps an empty text, which is a value.
    EXPECT_EQ(vb::valueOr(null, 7).toInt(), 7);
    EXPECT_EQ(vb::valueOr(QString(), 7).toString(), "");
}

TEST(Variant, VarTypeCodes) {
    struct Case {
        QVariant value;
        int code;
        const char* name;
    };
    // A null CollectionPtr still carries its metatype, so its code stays vbObject and only the
    // name turns to "Nothing". Array codes are sums: 8192 + 12 gives 8204 for the variant list.
    const Case cases[] = {
        {QVariant(), vb::vbEmpty, "Empty"},
        {vb::Null(), vb::vbNull, "Null"},
        {QVariant::fromValue(qint16(1)), vb::vbInteger, "Integer"},
        {QVariant(1), vb::vbLong, "Long"},
        {QVariant(1.5f), vb::vbSingle, "Single"},
        {QVariant(1.5), vb::vbDouble, "Double"},
        {vb::toVariant(vb::Currency(1)), vb::vbCurrency, "Currency"},
        {QVariant(QDate(2014, 1, 1)), vb::vbDate, "Date"},
        {QVariant(QString("x")), vb::vbString, "String"},
        {QVariant(true), vb::vbBoolean, "Boolean"},
        {QVariant::fromValue(uchar(1)), vb::vbByte, "Byte"},
        {vb::toVariant(vb::Collection::create()), vb::vbObject, "Collection"},
        {vb::toVariant(vb::CollectionPtr()), vb::vbObject, "Nothing"},
        {QVariant(QVariantList{1, 2}), vb::vbArray + vb::vbVariant, "Variant()"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::VarType(c.value), c.code) << c.name;
        EXPECT_EQ(vb::TypeName(c.value), c.name);
    }
}

TEST(Variant, ObjectTests) {
    QObject o;
    // The variant holds a plain pointer, recognised as an object without any call to
    // registerObjectType.
    EXPECT_TRUE(vb::IsObject(QVariant::fromValue(&o)));
    EXPECT_TRUE(vb::IsObject(vb::toVariant(vb::Collection::create())));
    EXPECT_TRUE(vb::IsNothing(vb::toVariant(vb::CollectionPtr())));
    EXPECT_FALSE(vb::IsNothing(vb::toVariant(vb::Collection::create())));
    EXPECT_FALSE(vb::IsObject(QVariant(1)));
    EXPECT_TRUE(vb::IsArray(QVariant(QStringList{"a"})));
    // Boolean counts as a number, while the text "1" does not, although it could be converted.
    EXPECT_TRUE(vb::IsNumberType(QVariant(true)));
    EXPECT_FALSE(vb::IsNumberType(QVariant(QString("1"))));
}

}  // namespace

#include "platform/dao/field.h"

#include <gtest/gtest.h>

namespace {

// The first field whose name is the one asked for without regard to case,
// found with the general comparison alone.
int generalIndexOf(const QStringList& names, const QString& wanted) {
    QString inner = wanted.trimmed();
    if (inner.size() >= 2 && inner.startsWith(u'[') && inner.endsWith(u']')) inner = inner.mid(1, inner.size() - 2);
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(inner, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Look-ups by name give the field the general comparison gives: letters of
// either case, ASCII signs that differ from each other in the case bit only
// ("@" and "`", "[" and "{"), letters beyond ASCII with their other case or
// a sign that folds onto an ASCII letter, pairs of surrogates, names that
// repeat in another case (the first one counts) and bracketed names.
TEST(DaoFields, LookUpByNameAgreesWithTheGeneralComparison) {
    const QStringList names = {
        QStringLiteral("NIF"),     QStringLiteral("nif"),   QStringLiteral("GP01"),       QStringLiteral("GP02"),
        QStringLiteral("Año"),     QStringLiteral("IMPORTE€"), QStringLiteral("A@B"),     QStringLiteral("A[B"),
        QStringLiteral("X_1"),     QStringLiteral("\u212Aelvin"), QStringLiteral("ſUMA"), QStringLiteral("\U00010400X"),
        QStringLiteral("DECLARACION 130"), QString(),        QStringLiteral("ÉPOCA"),      QStringLiteral("1A"),
        QStringLiteral("CAMPO_DE_LONGITUD_MAXIMA_DE_SESENTA_Y_CUATRO_CARACTERES_ABCDEFGHIJ")};
    QList<dao::Field> list;
    for (int i = 0; i < names.size(); ++i) list.append(dao::Field(names[i], QStringLiteral("TEXT"), i));
    const dao::Fields fields(list);
    const QStringList asked = {
        QStringLiteral("NIF"),   QStringLiteral("Nif"),   QStringLiteral("gp02"),  QStringLiteral("GP03"),
        QStringLiteral("[gp01]"), QStringLiteral(" NIF "), QStringLiteral("AÑO"),  QStringLiteral("año"),
        QStringLiteral("ANO"),   QStringLiteral("importe€"), QStringLiteral("IMPORTEE"), QStringLiteral("A`B"),
        QStringLiteral("a@b"),   QStringLiteral("A{B"),   QStringLiteral("a[b"),   QStringLiteral("x_1"),
        QStringLiteral("X\u007f1"), QStringLiteral("KELVIN"), QStringLiteral("kelvin"), QStringLiteral("SUMA"),
        QStringLiteral("suma"),  QStringLiteral("\U00010428x"), QStringLiteral("declaracion 130"),
        QStringLiteral("[DECLARACION 130]"), QStringLiteral("DECLARACION_130"), QString(), QStringLiteral("[]"),
        QStringLiteral("época"), QStringLiteral("EPOCA"), QStringLiteral("1a"), QStringLiteral("!A"),
        QStringLiteral("campo_de_longitud_maxima_de_sesenta_y_cuatro_caracteres_abcdefghij"),
        QStringLiteral("CAMPO_DE_LONGITUD_MAXIMA_DE_SESENTA_Y_CUATRO_CARACTERES_ABCDEFGHIK"), QStringLiteral("ñ"),
        QStringLiteral("€")};
    for (const QString& name : asked) {
        EXPECT_EQ(fields.indexOf(name), generalIndexOf(names, name)) << name.toStdString();
    }
    // Every field is found under its own name and under its name's other case.
    for (const QString& name : names) {
        EXPECT_EQ(fields.indexOf(name), generalIndexOf(names, name)) << name.toStdString();
        EXPECT_EQ(fields.indexOf(name.toLower()), generalIndexOf(names, name.toLower())) << name.toStdString();
        EXPECT_EQ(fields.indexOf(name.toUpper()), generalIndexOf(names, name.toUpper())) << name.toStdString();
    }
    EXPECT_EQ(fields.indexOf(QStringLiteral("nif")), 0);
    EXPECT_EQ(fields.indexOf(QStringLiteral("kelvin")), 9);
}

}  // namespace

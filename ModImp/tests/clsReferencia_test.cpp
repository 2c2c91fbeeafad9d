/*
 * Checks the stamps that clsReferencia builds: a prefix of four characters, six characters coded
 * from the moment, then random ones up to the full length. The first tests hand the class a
 * scripted source of draws and a fixed clock, so that the exact characters can be foretold; the
 * later ones use its own generator and check the form and that stamps differ.
 */
#include "ModImp/clsReferencia.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <deque>

namespace {

const QDateTime kMomento(QDate(2015, 6, 20), QTime(10, 30, 45));

// Draws of a digit: 0.15 gives 1 (odd), 0.05 gives 0 (even); after the
// scripted ones, 0.5 for the random characters.
clsReferencia::Sorteo guion(std::deque<double> sorteos) {
    // The queue is shared, so copies of the returned callable go on from the same draw instead of
    // starting the script again.
    auto cola = std::make_shared<std::deque<double>>(std::move(sorteos));
    return [cola] {
        if (cola->empty()) return 0.5;
        const double d = cola->front();
        cola->pop_front();
        return d;
    };
}

constexpr double I = 0.15;
constexpr double P = 0.05;

TEST(Referencia, CodedCharactersOfTheMoment) {
    struct Caso {
        std::deque<double> sorteos;  // year, month, day, hour, minute, second
        const char* esperado;
    };
    // Draws go from year to second, but the characters stand as second, hour, day, month, minute,
    // year. An odd draw gives the letter 'A' + value % 22, an even one the digit 9 minus the last
    // figure: second 45 gives B or 4, and month 6 gives G or 3.
    const Caso casos[] = {
        {{I, I, I, I, I, I}, "VOV BKUGIN"},
        {{P, P, P, P, P, P}, "VOV 499394"},
        {{I, P, I, P, I, P}, "VOV 49U3IN"},
    };
    for (const Caso& c : casos) {
        clsReferencia r(guion(c.sorteos), [] { return kMomento; });
        const QString sello = r.strValor();
        EXPECT_EQ(sello.size(), 13);
        EXPECT_EQ(sello.left(10), QString::fromLatin1(c.esperado));
    }
}

TEST(Referencia, RandomCharacters) {
    // a = 123, b = 7: the digit of a's last figure; b = 3: a's coded character.
    clsReferencia r(guion({I, I, I, I, I, I, 0.123, 0.07, 0.123, 0.03, I, 0.123, 0.03, P}), [] { return kMomento; });
    // The tail is "3N6": 123 % 22 is 13, the letter N, and 9 - 3 is 6.
    EXPECT_EQ(r.strValor().mid(10), QStringLiteral("3") + QChar(u'A' + 123 % 22) + QChar(u'9' - 3));
}

TEST(Referencia, Setters) {
    struct Caso {
        qint16 longitud;
        const char* prefijo;
        int largo;
        const char* empieza;
    };
    // Lengths below 13 change nothing, 20 is taken; a prefix is padded or cut to four characters,
    // and an empty one keeps VOV.
    const Caso casos[] = {
        {10, nullptr, 13, "VOV "}, {5, nullptr, 13, "VOV "},   {-1, nullptr, 13, "VOV "},
        {20, nullptr, 20, "VOV "}, {0, "AB", 13, "AB  "},      {0, "ABCDEF", 13, "ABCD"},
        {0, "", 13, "VOV "},
    };
    for (const Caso& c : casos) {
        clsReferencia r;
        // Zero and nullptr mean that the setter is not called, while "" is passed on to it.
        if (c.longitud) r.intLongitud(c.longitud);
        if (c.prefijo) r.strPrefijo(QString::fromLatin1(c.prefijo));
        const QString sello = r.strValor();
        EXPECT_EQ(sello.size(), c.largo) << c.longitud;
        EXPECT_TRUE(sello.startsWith(QString::fromLatin1(c.empieza))) << sello.toStdString();
    }
}

TEST(Referencia, RealStampsUseOnlyCapitalsAToVAndDigits) {
    // Letters end at V because a remainder of 22 is at most 21.
    const QRegularExpression forma(QStringLiteral("^VOV [A-V0-9]{9}$"));
    clsReferencia r;
    for (int i = 0; i < 1000; ++i) {
        const QString sello = r.strValor();
        ASSERT_TRUE(forma.match(sello).hasMatch()) << sello.toStdString();
    }
}

TEST(Referencia, TwoStampsMadeInOneClockTickDiffer) {
    // Both draw from the run's one generator: the same moment gives different stamps.
    clsReferencia a(&clsReferencia::dblSorteoEjecucion, [] { return kMomento; });
    clsReferencia b(&clsReferencia::dblSorteoEjecucion, [] { return kMomento; });
    QStringList sellos;
    for (int i = 0; i < 5; ++i) sellos << a.strValor() + b.strValor();
    sellos.removeDuplicates();
    EXPECT_EQ(sellos.size(), 5);
    EXPECT_NE(clsReferencia().strValor(), clsReferencia().strValor());
}

}  // namespace

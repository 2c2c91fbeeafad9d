/*
 * Exercises the General class through its public methods: ranges, collection keys, splitting of
 * texts, alignment and rounding, settings files and the search for a process's window. Methods
 * that report a failure in a message run under a scripted handler, which supplies the answer and
 * records what was shown, so that the tests can count the messages and read their titles. The
 * settings test writes to a temporary folder, and the window test needs a helper program to start.
 */
#include "libs/general/General.h"

#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/conversion.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using testsupport::texts;

TEST(General, booBetweenIncludesBothEndsAndNothingWhenReversed) {
    struct Case { qint16 valor, inicio, final; bool esperado; };
    // With the ends reversed, as in 5 to 1, even 3 is outside: the ends are not swapped.
    const Case cases[] = {{5, 1, 5, true}, {1, 1, 5, true}, {6, 1, 5, false}, {0, 1, 5, false},
                          {3, 5, 1, false}, {-2, -3, -1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(General().booBetween(c.valor, c.inicio, c.final), c.esperado)
            << c.valor << " in " << c.inicio << ".." << c.final;
}

TEST(General, booExisteClaveLeavesTheCollectionAsItWas) {
    const General g;
    auto col = vb::Collection::create();
    col->Add(QStringLiteral("uno"), QStringLiteral("MA"));
    col->Add(QStringLiteral("dos"));

    EXPECT_TRUE(g.booExisteClave(col, QStringLiteral("MA")));
    // Keys match without regard to letter case.
    EXPECT_TRUE(g.booExisteClave(col, QStringLiteral("ma")));
    EXPECT_FALSE(g.booExisteClave(col, QStringLiteral("BA")));
    EXPECT_FALSE(g.booExisteClave(col, QString()));
    // The key is looked for by adding an item under it, so the count and the contents show that
    // the trial item was taken out again.
    EXPECT_EQ(col->Count(), 2);
    EXPECT_EQ(texts(col), (QStringList{"uno", "dos"}));
    // The trial addition to a missing collection fails, which reads as present.
    EXPECT_TRUE(g.booExisteClave(nullptr, QStringLiteral("MA")));
}

struct SplitCase {
    const char* name;
    QString texto;
    QString separador;
    bool vacias;
    bool claves;
    QStringList partes;
};

TEST(General, booDescomponerCadenaSplitsAtOneCharacter) {
    const QString tab(u'\t');
    // Parts lose their outer blanks, so "A " gives the key "A". A separator that is not exactly
    // one character leaves the text whole, though still trimmed. Tabs turn into blanks before the
    // split, which is why a tab never matches as separator while a blank splits at tabs and other
    // control characters.
    const SplitCase cases[] = {
        {"provinces as keys", "VI|AB|A |AL", "|", true, true, {"VI", "AB", "A", "AL"}},
        {"empty parts wanted", "a;;b;", ";", true, false, {"a", "", "b", ""}},
        {"empty parts left out", "a;;b;", ";", false, false, {"a", "b"}},
        {"keys never take empty parts", "a;;b;", ";", true, true, {"a", "b"}},
        {"empty text, empty parts wanted", "", ";", true, false, {""}},
        {"empty text", "", ";", false, false, {}},
        {"two-character separator", " a;;b ", ";;", false, false, {"a;;b"}},
        {"empty separator", "a;b", "", false, false, {"a;b"}},
        {"tab inside a part", "a" + tab + "b;c", ";", false, false, {"a b", "c"}},
        {"tab as separator never matches", "a" + tab + "b", tab, false, false, {"a b"}},
        {"blank splits at control characters",
         QStringLiteral("a\tb\rc\nd") + QChar(0) + "e" + QChar(27) + "f g", " ", false, false,
         {"a", "b", "c", "d", "e", "f", "g"}},
    };
    for (const SplitCase& c : cases) {
        auto partes = vb::Collection::create();
        // This item must be gone afterwards: the split replaces the contents of the collection
        // instead of adding to them.
        partes->Add(QStringLiteral("left over"));
        EXPECT_TRUE(General().booDescomponerCadena(c.texto, partes, c.separador, c.vacias, c.claves)) << c.name;
        EXPECT_EQ(texts(partes), c.partes) << c.name;
        if (c.claves) {
            // Each part is stored under its own text as key.
            for (const QString& p : c.partes) EXPECT_EQ(partes->Item(p).toString(), p) << c.name;
        }
    }
}

TEST(General, booDescomponerCadenaKeepsARepeatedPartToJoinTheNext) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("clave"));
    auto partes = vb::Collection::create();

    // The second x cannot be added because its key is taken. The failure is told once and makes
    // the result false, but the split goes on: the x stays in the part being built, and z joins it
    // as "xz", which also becomes the key.
    EXPECT_FALSE(General().booDescomponerCadena(QStringLiteral("x;y;x;z"), partes, QStringLiteral(";"), true, true));

    EXPECT_EQ(texts(partes), (QStringList{"x", "y", "xz"}));
    EXPECT_EQ(partes->KeyAt(3), QStringLiteral("xz"));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, QStringLiteral("Agregar Parte"));
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Information);
}

TEST(General, booDescomponerCadenaWithoutACollectionFailsOnce) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);

    EXPECT_FALSE(General().booDescomponerCadena(QStringLiteral("a;b"), nullptr, QStringLiteral(";"), false, false));

    // Stops the test here if nothing was shown, since the next line reads the first message.
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, QStringLiteral("Descomponer Cadena"));
}

TEST(General, optionalArgumentsTakeTheirDefaults) {
    const General g;
    EXPECT_EQ(g.strAlinNumeroDer(QStringLiteral("7"), 3), QStringLiteral("007"));
    // The sign takes up one of the three places and the zero goes on the right.
    EXPECT_EQ(g.strAlinNumeroIzq(QStringLiteral("-7"), 3), QStringLiteral("-70"));
    EXPECT_EQ(g.strAlinCadenaIzq(QStringLiteral("ab"), 4), QStringLiteral("ab  "));
    EXPECT_EQ(g.strAlinCadenaDer(QStringLiteral("ab"), 4), QStringLiteral("  ab"));
    // Three blanks are left to share: one goes before the text and the odd one after it.
    EXPECT_EQ(g.strAlinCadenaCen(QStringLiteral("ab"), 5), QStringLiteral(" ab  "));
    EXPECT_EQ(g.dblRound(2.5), 3.0);
    EXPECT_EQ(g.dblTruncar(2.9), 2.0);
    // The half goes upward, to -2; rounding away from zero would give -3.
    EXPECT_EQ(g.curRound(vb::CCur(QVariant(-2.5))), vb::Currency(-2));
    // One replacement, letter case counting.
    EXPECT_EQ(g.strSustituirString(QStringLiteral("aAaA"), QStringLiteral("a"), QStringLiteral("b")),
              QStringLiteral("bAaA"));
    // With letter case ignored and a count of -1, every occurrence is replaced.
    EXPECT_EQ(g.strSustituirString(QStringLiteral("aAaA"), QStringLiteral("a"), QStringLiteral("b"), false, -1),
              QStringLiteral("bbbb"));
}

TEST(General, settingsFilesAndCollectionsGoThroughTheSharedProcedures) {
    QTemporaryDir dir;
    const General g;
    const QString ini = dir.filePath(QStringLiteral("Prueba.ini"));
    EXPECT_NE(g.INI_intEscribirString(ini, QStringLiteral("S"), QStringLiteral("Clave"), QStringLiteral("v1")), 0);
    EXPECT_NE(g.INI_intEscribirString(ini, QStringLiteral("S"), QStringLiteral("Otra"), QStringLiteral("v2")), 0);
    QStringList claves;
    EXPECT_EQ(g.INI_intLeerSeccion(ini, QStringLiteral("S"), claves), 2);
    // The key was written as "Clave", so reading it as "clave" shows that letter case does not
    // count.
    EXPECT_EQ(g.INI_strLeerString(ini, QStringLiteral("S"), QStringLiteral("clave"), QStringLiteral("-")),
              QStringLiteral("v1"));
    EXPECT_TRUE(g.booExisteFile(ini));
    // The short name is the path itself, handed back as a string inside the variant.
    const QVariant corto = g.strGetShortFileName(ini);
    EXPECT_EQ(corto.typeId(), QMetaType::QString);
    EXPECT_EQ(corto.toString(), ini);

    auto col = vb::Collection::create();
    col->Add(QStringLiteral("a"));
    col->Add(QStringLiteral("b"));
    // Clearing empties the collection but keeps the object, so it can be filled again;
    // lngBorrarColeccion below also resets the caller's pointer. Both give the number of items
    // removed.
    EXPECT_EQ(g.lngClearColeccion(col), 2);
    ASSERT_TRUE(col);
    col->Add(QStringLiteral("c"));
    EXPECT_EQ(g.lngBorrarColeccion(col), 1);
    EXPECT_FALSE(col);
}

TEST(General, windowOfAProcessIsFoundOnlyWhenItHasOne) {
    const General g;
    const qint32 propio = qint32(QCoreApplication::applicationPid());
    // This must come before the window is created, while the test process still has none.
    EXPECT_EQ(g.lngGetWinHandle(propio), 0);
    EXPECT_FALSE(g.booIsAppRunning(propio));

    QWindow ventana;
    // Creates the native window without showing it, and that is enough for the process to count as
    // running.
    ventana.create();
    EXPECT_NE(g.lngGetWinHandle(propio), 0);
    EXPECT_TRUE(g.booIsAppRunning(propio));

    QProcess sinVentana;
    sinVentana.start(QStringLiteral(GQ_GENERAL_HELPER), {});  // prints its usage and ends
    ASSERT_TRUE(sinVentana.waitForStarted());
    EXPECT_EQ(g.lngGetWinHandle(qint32(sinVentana.processId())), 0);
    EXPECT_FALSE(g.booIsAppRunning(qint32(sinVentana.processId())));
    // Destroying a QProcess that is still running would kill the helper, so its end is awaited.
    sinVentana.waitForFinished();
    // Process number 0 gives no window either.
    EXPECT_EQ(g.lngGetWinHandle(0), 0);
}

}  // namespace

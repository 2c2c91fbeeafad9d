// String functions: splitting, justification, searches and the print module's
// readers of typed values.
#include "common/BFG_STR.h"

#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/error.h"

#include <gtest/gtest.h>

namespace {

using testsupport::texts;

// The text is cut at the first separator and the rest stays whole, so a|b|c gives a and b|c. A
// text without separator goes to the left part and still counts as success; the empty text returns
// false. An empty separator means the bar, and of a longer one only the first character is used.
TEST(BFG_STR, DividesInTwo) {
    struct {
        const char* texto;
        const char* separador;
        bool recortar;
        bool resultado;
        const char *izquierda, *derecha;
    } casos[] = {
        {"", "|", false, false, "", ""},      {"abc", "|", false, true, "abc", ""},
        {"a|b|c", "|", false, true, "a", "b|c"}, {"|b", "|", false, true, "", "b"},
        {"a|", "|", false, true, "a", ""},    {"a|b", "", false, true, "a", "b"},
        {"a;b", ";|", false, true, "a", "b"}, {" a | b ", "|", true, true, "a", "b"},
        {" a | b ", "|", false, true, " a ", " b "},
    };
    for (const auto& c : casos) {
        // Both parts start as x to show that they are overwritten even when the result is false.
        QString izquierda = "x", derecha = "x";
        EXPECT_EQ(BFG_STR::DividirCadena(c.texto, c.separador, izquierda, derecha, c.recortar), c.resultado)
            << c.texto;
        EXPECT_EQ(izquierda, c.izquierda) << c.texto;
        EXPECT_EQ(derecha, c.derecha) << c.texto;
    }
}

// Empty parts at the start or in the middle are kept, but a separator at the very end adds none:
// a|b| gives two parts. With trimming, a last part of blanks is dropped as well, while without it
// the blank is a part. The minimum fills up with empty parts and never cuts.
TEST(BFG_STR, DecomposesIntoParts) {
    struct {
        const char* texto;
        const char* separador;
        qint16 minimo;
        bool recortar;
        QStringList partes;
    } casos[] = {
        {"a|b|c", "|", 0, false, {"a", "b", "c"}},
        {"a||b", "|", 0, false, {"a", "", "b"}},
        {"a|b|", "|", 0, false, {"a", "b"}},
        {"|a", "|", 0, false, {"", "a"}},
        {"", "|", 3, false, {"", "", ""}},
        {"a, b,  c", ",", 0, true, {"a", "b", "c"}},
        {"a   b", " ", 0, true, {"a", "b"}},  // trimming makes runs of blanks one separator
        {"a|b", "|", 4, false, {"a", "b", "", ""}},
        {"a b  ", " ", 0, true, {"a", "b"}},  // the blanks after the last part are no part
        {"  |a", "|", 0, true, {"", "a"}},
        {"a| ", "|", 0, true, {"a"}},
        {"a| ", "|", 0, false, {"a", " "}},
        {"a|b;c", "|;", 0, false, {"a", "b;c"}},  // only the first character separates
        {"a;b", "", 0, false, {"a;b"}},           // no separator: "|"
    };
    // One collection serves all the rows and starts with an old entry, so each call has to remove
    // what was there before.
    auto partes = vb::Collection::create();
    partes->Add(QString("vieja"));
    for (const auto& c : casos) {
        BFG_STR::DescomponerCadena(c.texto, c.separador, partes, c.minimo, c.recortar, false);
        EXPECT_EQ(texts(partes), c.partes) << c.texto;
    }
}

TEST(BFG_STR, DecomposesWithKeys) {
    auto partes = vb::Collection::create();
    BFG_STR::DescomponerCadena("uno|Dos", "|", partes, 0, false, true);
    // Keys are found regardless of case, while the stored part keeps its own spelling.
    EXPECT_EQ(partes->Item("DOS").toString(), "Dos");
    // The short form: trimmed parts, each under itself.
    BFG_STR::DescomponerCadena(" a ; b ", ";", partes);
    EXPECT_EQ(texts(partes), QStringList({"a", "b"}));
    EXPECT_EQ(partes->Item("b").toString(), "b");
}

TEST(BFG_STR, RepeatedKeyIsReportedAndStopsTheFilling) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    auto partes = vb::Collection::create();
    // The second a cannot be added under a key already in use. The parts before it stay, and the
    // filling up to the minimum of 5 is not reached, so one part remains.
    BFG_STR::DescomponerCadena("a|a", "|", partes, 5, false, true);
    EXPECT_EQ(texts(partes), QStringList({"a"}));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "Funciones generales de cadenas de caracteres:DescomponerCadena");
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Information);
}

// In these rows type 33 fills with zeros and drops the sign, and 31 fills with blanks. Alignment
// 10 puts the text on the right and cuts from the left, so 12345 in 3 gives 345; 11 does the
// reverse. With 12 the odd blank goes to the right. An alignment outside these, such as 99,
// returns the text unchanged whatever the width.
TEST(BFG_STR, Justifies) {
    struct {
        const char* texto;
        qint16 tipo, alineacion;
        qint32 ancho;
        const char* esperado;
    } casos[] = {
        {"12345", 33, 10, 3, "345"},  {"-12", 33, 10, 5, "00012"},  {"+12", 33, 11, 5, "12000"},
        {"ab", 31, 11, 5, "ab   "},   {"ab", 31, 12, 5, " ab  "},   {"ab", 31, 10, 5, "   ab"},
        {"abc", 31, 99, 5, "abc"},    {"abcdef", 31, 11, 3, "abc"}, {"ab cd", 31, 11, 3, "ab "},
        {"  x  ", 0, 12, 4, " x  "},  {"", 33, 10, 3, "000"},        {"ab", 31, 10, 0, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(BFG_STR::strJustificar(c.texto, c.tipo, c.alineacion, c.ancho), c.esperado) << c.texto;
    // Treated as text and not as a number, -12 keeps its sign and is filled with blanks after
    // trimming.
    EXPECT_EQ(BFG_STR::strJustificarTexto(" -12 ", 10, 5), "  -12");
    EXPECT_EQ(BFG_STR::strJustificarTextoVariant("ab", 11, 3), QVariant("ab "));
}

TEST(BFG_STR, Searches) {
    // Positions count from 1, so the second backslash is at 7 and 0 is free to mean not found.
    EXPECT_EQ(BFG_STR::strBurcarCaracterDesdeElFinal("C:\\dir\\file", "\\"), 7);
    EXPECT_EQ(BFG_STR::strBurcarCaracterDesdeElFinal("C:\\dir\\file", ""), 0);
    EXPECT_EQ(BFG_STR::strBurcarCaracterDesdeElFinal("abc", "xyz"), 0);
    EXPECT_EQ(BFG_STR::strBurcarCaracterDesdeElFinal("a.b.c", ".x"), 4);  // only the first character counts
    EXPECT_TRUE(BFG_STR::booContieneCadena("abc", ""));
    EXPECT_FALSE(BFG_STR::booContieneCadena("abc", "B"));
    EXPECT_TRUE(BFG_STR::booContieneCadena("TAG PROTEGIDO", "PROTEGIDO"));
    // An empty text passes as all digits, so callers that need a number must test for emptiness
    // themselves.
    EXPECT_EQ(BFG_STR::booTodoDigitos(""), QVariant(true));
    EXPECT_EQ(BFG_STR::booTodoDigitos("12a"), QVariant(false));
}

TEST(BFG_STR, ExtractsDelimitedText) {
    EXPECT_EQ(BFG_STR::strExtraerTextoDelimitado("x<VALUE>42</VALUE>y", "<VALUE>", "</VALUE>"), "42");
    EXPECT_EQ(BFG_STR::strExtraerTextoDelimitado("<VALUE>42", "<VALUE>", "</VALUE>"), "");
    EXPECT_EQ(BFG_STR::strExtraerTextoDelimitado("<VALUE></VALUE>", "<VALUE>", "</VALUE>"), "");
    EXPECT_EQ(BFG_STR::strExtraerTextoDelimitado("abc<VALUE>", "<VALUE>", "</VALUE>"), "");
    EXPECT_EQ(BFG_STR::strExtraerTextoDelimitado("abc", "<VALUE>", "</VALUE>"), "");
    // The closing mark is searched for after the opening one. Taking the first closing mark in the
    // text would find the one at the start and miss the 1.
    EXPECT_EQ(BFG_STR::strExtraerTextoDelimitado("</B><B>1</B>", "<B>", "</B>"), "1");
}

TEST(BFG_STR, StripsQuotes) {
    EXPECT_EQ(BFG_STR::strQuitarComillas("\"\""), "");
    // The quotes go first and the blanks after, so the blank inside the closing quote is removed
    // too.
    EXPECT_EQ(BFG_STR::strQuitarComillas("\"a b \""), "a b");
    EXPECT_EQ(BFG_STR::strQuitarComillas(" \"a\""), "\"a");  // a blank before the opening quote keeps it
    EXPECT_EQ(BFG_STR::strQuitarComillas("'a'"), "'a'");
}

TEST(BFG_STR, ReadsTypedValues) {
    EXPECT_TRUE(BFG_STR::booValorMarcado(" x "));
    EXPECT_TRUE(BFG_STR::booValorMarcado("S"));
    EXPECT_FALSE(BFG_STR::booValorMarcado("N"));
    EXPECT_EQ(BFG_STR::lngValorTexto("3.5"), 4);
    EXPECT_EQ(BFG_STR::strRecortar("  a b  "), "a b");
    // A currency's raw value counts ten-thousandths: 1234.567 rounds to 1234.57, which is
    // 12345700.
    EXPECT_EQ(BFG_STR::curTextoDecimalPunto("1234.567", 2), vb::Currency::fromRaw(12345700));
    EXPECT_EQ(BFG_STR::curTextoDecimalPunto("", 2), vb::Currency());
}

TEST(BFG_STR, ShortensPaths) {
    const QString ruta = "C:\\dir\\file.txt";
    EXPECT_EQ(BFG_STR::strAcortarRuta(ruta, 20), ruta);
    EXPECT_EQ(BFG_STR::strAcortarRuta(ruta, 15), "C:\\...\\file.txt");
    // The root and the dots take 6 characters, leaving 6 for a name of 8, so the name is returned
    // alone. When the limit is below the name's length too, the result is that many # signs.
    EXPECT_EQ(BFG_STR::strAcortarRuta(ruta, 12), "file.txt");
    EXPECT_EQ(BFG_STR::strAcortarRuta(ruta, 5), "#####");
    // The root and dots take 6 of the 30 characters and the last 24 of the path fill the rest,
    // even if that starts inside a folder name.
    EXPECT_EQ(BFG_STR::strAcortarRuta("C:\\Archivos de programa\\Carpeta\\fichero.txt", 30),
              "C:\\...rama\\Carpeta\\fichero.txt");
    // Here the root is a single slash, so 4 characters are used up and 16 remain for the end of
    // the path.
    EXPECT_EQ(BFG_STR::strAcortarRuta("/home/usuario/datos/fichero.txt", 20), "/...atos/fichero.txt");
    EXPECT_THROW(BFG_STR::strAcortarRuta("", 10), vb::Error);
}

}  // namespace

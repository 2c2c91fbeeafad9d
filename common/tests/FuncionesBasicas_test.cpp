/*
 * Pins down the edge cases of the general helpers: path separators, padding, rounding, splitting,
 * replacing, collections, settings files and system folders. The tests are independent, and
 * several run a table of cases through one function. Many expected values concern odd input, such
 * as an empty fill, a negative length or a factor that overflows, where the helpers mostly answer
 * with a fixed value instead of an error. Some helpers also change their arguments, so both the
 * result and the argument are compared.
 */
#include "common/FuncionesBasicas.h"

#include "platform/testmain/testsupport.h"
#include "platform/vb/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace FuncionesBasicas;

using testsupport::writeFile;

TEST(FuncionesBasicas, AddsOneSeparatorAndKeepsLetterCase) {
    EXPECT_EQ(strAddBS(""), "/");
    EXPECT_EQ(strAddBS("  /home/Ana  "), "/home/Ana/");
    EXPECT_EQ(strAddBS("/home/Ana/"), "/home/Ana/");
    // A backslash at the end already counts as a separator, so no slash is added after it.
    EXPECT_EQ(strAddBS("C:\\Datos\\"), "C:\\Datos\\");
    EXPECT_TRUE(booStrVacio("   "));
    EXPECT_FALSE(booStrVacio(" x "));
}

// The sign counts towards the length and stays in front, and cutting or filling touches the digits
// only. For -12345 in 3 places, two digits remain: the last two give -45 aligned right, the first
// two give -12 aligned left. An empty fill leaves the number short.
TEST(FuncionesBasicas, AlignsNumbersWithTheSignFirst) {
    struct Caso {
        const char* numero;
        qint16 longitud;
        const char* relleno;
        const char* derecha;
        const char* izquierda;
    };
    const Caso casos[] = {
        {"12345", 3, "0", "345", "123"}, {"-12345", 3, "0", "-45", "-12"}, {"-12", 5, "0", "-0012", "-1200"},
        {"", 4, "*", "****", "****"},    {"+", 4, "0", "+000", "+000"},    {"7", 3, "", "7", "7"},
        {"-7", 0, "0", "-7", "-7"},  // no room at all: the digits stay as they are
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(strAlinNumeroDer(c.numero, c.longitud, c.relleno), c.derecha);
        EXPECT_EQ(strAlinNumeroIzq(c.numero, c.longitud, c.relleno), c.izquierda);
    }
}

TEST(FuncionesBasicas, AlignsTextsCentringHalvesToEven) {
    // Missing 1, 3, 5, 7: before/after 1/0, 1/2, 3/2, 3/4.
    EXPECT_EQ(strAlinCadenaCen("abc", 4, "."), ".abc");
    // The places after the text are half of those missing, rounded to even, and the rest go
    // before. Here 3 are missing: 1.5 becomes 2 after, leaving 1 before.
    EXPECT_EQ(strAlinCadenaCen("x", 4, "."), ".x..");
    EXPECT_EQ(strAlinCadenaCen("x", 6, "."), "...x..");
    EXPECT_EQ(strAlinCadenaCen("x", 8, "-"), "---x----");
    EXPECT_EQ(strAlinCadenaCen("abcdef", 3, "."), "abc");
    EXPECT_EQ(strAlinCadenaIzq("abcdef", 3, "."), "abc");
    EXPECT_EQ(strAlinCadenaDer("abcdef", 3, "."), "def");
    // Only the first character of the fill is used.
    EXPECT_EQ(strAlinCadenaIzq("ab", 4, "xyz"), "abxx");
    EXPECT_EQ(strAlinCadenaDer("ab", 4, "0"), "00ab");
    EXPECT_EQ(strAlinCadenaDer("ab", 4, ""), "ab");
    EXPECT_EQ(strAlinCadenaIzq("ab", -1, "0"), "ab");
}

// The value is scaled, raised by a half and taken down to the whole number below, so -2.5 gives
// -2. The scaled double decides, not the decimal as written: 1.005 times 100 falls just under
// 100.5 and gives 1.0, while 2.675 times 100 reaches 267.5 and gives 2.68.
TEST(FuncionesBasicas, RoundsHalvesUpwardsOnTheScaledDouble) {
    const struct {
        double valor;
        qint16 decimales;
        double esperado;
    } casos[] = {
        {1.005, 2, 1.0}, {2.675, 2, 2.68}, {2.5, 0, 3.0}, {-2.5, 0, -2.0}, {7.0, 2, 7.0},
        {1250.0, -2, 1300.0}, {-1.234, 1, -1.2}, {1.5, 400, 0.0},  // an overflowing scale gives 0
    };
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(dblRound(c.valor, c.decimales), c.esperado) << c.valor;
    // Truncation goes down, not towards zero: -234.5 becomes -235. With negative decimals the
    // value comes back as it was.
    EXPECT_DOUBLE_EQ(dblTruncar(-2.345, 2), -2.35);
    EXPECT_DOUBLE_EQ(dblTruncar(-2.55, 1), -2.6);
    EXPECT_DOUBLE_EQ(dblTruncar(2.349, 2), 2.34);
    EXPECT_DOUBLE_EQ(dblTruncar(1234.0, -2), 1234.0);
    EXPECT_DOUBLE_EQ(dblMax(1, 1), 1);
    EXPECT_DOUBLE_EQ(dblMax(1, 2), 2);
    EXPECT_DOUBLE_EQ(dblMin(3, 2), 2);
}

TEST(FuncionesBasicas, RoundsCurrencyHalvesUpwards) {
    // The raw integer counts ten-thousandths, so 12345 is 1.2345.
    auto cur = [](qint64 raw) { return vb::Currency::fromRaw(raw); };
    EXPECT_EQ(curRound(cur(12345), 2), cur(12300));    // 1.2345 -> 1.23
    EXPECT_EQ(curRound(cur(1250), 2), cur(1300));      // 0.125 -> 0.13
    EXPECT_EQ(curRound(cur(-1250), 2), cur(-1200));    // -0.125 -> -0.12
    EXPECT_EQ(curRound(cur(12500000), -2), cur(13000000));  // 1250 -> 1300
    // A Currency ends a little above 922 million million, so 10 to the 15th does not fit.
    EXPECT_EQ(curRound(cur(12345), 15), vb::Currency());   // the factor overflows: 0
    EXPECT_EQ(curRound(cur(10000000000000LL * 10000), 4), vb::Currency());  // so does the scaled amount
    // With four decimals, 0.00001 cannot be told from zero.
    EXPECT_EQ(curRound(cur(12345), -5), vb::Currency());   // the factor rounds to 0: 0
}

// A separator at the very end adds no empty piece, though one at the start or a doubled one does:
// "a;;b;" gives three pieces. An empty separator leaves the text whole.
TEST(FuncionesBasicas, SplitsAtEverySeparator) {
    const struct {
        const char* texto;
        const char* separador;
        QStringList piezas;
    } casos[] = {
        {"a;;b;", ";", {"a", "", "b"}}, {";a", ";", {"", "a"}}, {"a<>b<>", "<>", {"a", "b"}},
        {"abc", ";", {"abc"}},          {"", ";", {}},         {"a;b", "", {"a;b"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // Filled beforehand to show that old contents are replaced, not added to.
        QStringList piezas{"previa", "otra"};
        EXPECT_EQ(intTrocear(c.texto, c.separador, piezas), c.piezas.size());
        // VB's array keeps one empty element when there are no pieces.
        EXPECT_EQ(piezas, c.piezas.isEmpty() ? QStringList{""} : c.piezas);
    }
}

TEST(FuncionesBasicas, ReplacesWithACountAndResumesAfterTheReplacement) {
    // The count is read and written back. A positive one limits the replacements and runs down to
    // 0; a negative one sets no limit and moves further below zero.
    qint16 cuenta = 1;
    EXPECT_EQ(strSustituirString("a-b-c", "-", "+", true, cuenta), "a+b-c");
    EXPECT_EQ(cuenta, 0);
    cuenta = -1;
    EXPECT_EQ(strSustituirString("a-b-c", "-", "+", true, cuenta), "a+b+c");
    EXPECT_EQ(cuenta, -4);  // three passes found something, the fourth did not
    cuenta = -1;
    // The flag asks for an exact match of letter case; false lets "a" find "A".
    EXPECT_EQ(strSustituirString("xAx", "a", "_", false, cuenta), "x_x");
    cuenta = -1;
    EXPECT_EQ(strSustituirString("xAx", "a", "_", true, cuenta), "xAx");
    // A replacement that holds the sought text is not found again.
    cuenta = -1;
    EXPECT_EQ(strSustituirString("aXa", "a", "aa", true, cuenta), "aaXaa");
    cuenta = 5;
    EXPECT_EQ(strSustituirString("", "a", "b", true, cuenta), "");
    EXPECT_EQ(strSustituirString("abc", "", "b", true, cuenta), "abc");
    cuenta = 0;
    EXPECT_EQ(strSustituirString("abc", "a", "b", true, cuenta), "abc");
    // A negative count may not pass the smallest short value.
    cuenta = -32767;
    // From -32767 one step down still fits in a qint16, at -32768; the next raises the overflow
    // error.
    EXPECT_EQ(testsupport::errorOf([&] { strSustituirString("a-b-c", "-", "+", true, cuenta); }), vb::err::Overflow);
}

// Both calls return how many items they removed. The first leaves the collection usable, the
// second also sets the caller's pointer to null, and both accept null and answer 0.
TEST(FuncionesBasicas, EmptiesAndReleasesCollections) {
    auto c = vb::Collection::create();
    c->Add(1);
    c->Add(2, "k");
    c->Add(3);
    EXPECT_EQ(lngClearColeccion(c), 3);
    EXPECT_EQ(c->Count(), 0);
    c->Add(1);
    EXPECT_EQ(lngBorrarColeccion(c), 1);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(lngBorrarColeccion(c), 0);
    EXPECT_EQ(lngClearColeccion(nullptr), 0);
}

TEST(FuncionesBasicas, SettingsFileLimitsAndLists) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("prueba.ini");
    const QString largo(300, QChar(u'x'));
    writeFile(ini, "[S]\r\nalpha=1\r\nbeta=\"  dos  \"\r\nlargo=" + largo.toLatin1() + "\r\n");
    QStringList claves;
    EXPECT_EQ(INI_intLeerSeccion(ini, "S", claves), 3);
    EXPECT_EQ(claves, QStringList({"alpha", "beta", "largo"}));
    EXPECT_EQ(INI_intLeerSeccion(ini, "Falta", claves), 0);
    // As with splitting, a result of 0 still leaves one empty element, so use the returned count,
    // not the list's size.
    EXPECT_EQ(claves, QStringList{""});

    // A value is cut at 254 characters; the file holds 300.
    EXPECT_EQ(INI_strLeerString(ini, "S", "largo", ""), largo.left(254));
    EXPECT_EQ(INI_strLeerString(ini, "S", "beta", ""), "  dos  ");  // not trimmed
    // A default loses its trailing blanks but keeps the leading ones.
    EXPECT_EQ(INI_strLeerString(ini, "S", "falta", "  def  "), "  def");

    EXPECT_NE(INI_intEscribirString(ini, "Nueva", "clave", "valor"), 0);
    EXPECT_EQ(INI_strLeerString(ini, "Nueva", "clave", ""), "valor");
    // Writing fails with 0 when the folder does not exist; it is not created.
    EXPECT_EQ(INI_intEscribirString(dir.filePath("falta/x.ini"), "S", "k", "v"), 0);
}

TEST(FuncionesBasicas, PlatformFoldersAndNames) {
    QTemporaryDir dir;
    const QString fichero = dir.filePath("f");
    writeFile(fichero, "");
    EXPECT_TRUE(booExisteFile(fichero));
    EXPECT_TRUE(booExisteFile(dir.path()));
    EXPECT_FALSE(booExisteFile(dir.filePath("falta")));
    EXPECT_FALSE(booExisteFile("  "));
    EXPECT_EQ(strGetShortFileName("  "), "");
    // A path that does not exist comes back unchanged, while a blank one gives an empty text.
    EXPECT_EQ(strGetShortFileName(dir.filePath("falta")), dir.filePath("falta"));
    // The expected folders are read from the environment, and only the temporary one gains a final
    // separator.
    EXPECT_EQ(strGetTempPath(), QString::fromLocal8Bit(qgetenv("GQ130_TEMP_DIR")) + "/");
    EXPECT_EQ(strGetWindowsDirectory(), QString::fromLocal8Bit(qgetenv("GQ130_WINDOWS_DIR")));
    EXPECT_EQ(strGetSystemDirectory(), QString::fromLocal8Bit(qgetenv("GQ130_SYSTEM_DIR")));
    const QString equipo = strGetComputerName();
    EXPECT_FALSE(equipo.isEmpty());
    // 15 is the longest NetBIOS computer name.
    EXPECT_LE(equipo.size(), 15);
    Parar(1);
}

/*
 * Checks the HOST text conversion against a second, hand-written statement of its rules. A letter
 * table and a rule function give the character expected for one input under four options, and the
 * first test compares that with the real conversion for 256 Windows-1252 codes under 16 option
 * combinations. The other tests pin down the forms with fixed options and the OEM step applied
 * after the conversion.
 */
#include "common/FuncionesBasicas.h"

#include "platform/win/codepage.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// The host table written out as the characters each target takes, independently
// of the code under test: Windows-1252 characters, one string per target.
struct Destino {
    const char16_t* origenes;
    char16_t destino;
};
const Destino LETRAS[] = {
    {u"ÀÁÂÃÄÅÆàáâãäåæ", u'A'}, {u"€ÈÉÊËèéêë", u'E'}, {u"ÌÍÎÏìíîï", u'I'}, {u"ÒÓÔÕÖðòóôõö", u'O'},
    {u"ÙÚÛÜùúûü", u'U'},       {u"¥ÐÑñ", u'Ñ'},       {u"¢©Çç", u'C'},     {u"£", u'L'},
    {u"®", u'R'},              {u"×", u'X'},          {u"Øø", u'0'},       {u"Ýýÿ", u'Y'},
    {u"Þþ", u'P'},             {u"ß", u'B'},          {u"÷", u'/'},
};
const QString SIEMPRE_BLANCO = QStringLiteral("\"'[]^`{|}~\x7f");

QChar esperado(QChar c, bool o1, bool o2, bool o3, bool o4) {
    // The letter table is asked first and ignores the options: ñ gives Ñ and é gives E even with
    // o4 off. Only plain a to z depends on o4.
    for (const Destino& d : LETRAS)
        if (QString::fromUtf16(d.origenes).contains(c)) return QChar(d.destino);
    const char16_t u = c.unicode();
    // Has to come before the test for codes under 128, which would let a quote or a bracket
    // through unchanged.
    if (u < 32 || SIEMPRE_BLANCO.contains(c)) return u' ';
    if (u == u'#') return o3 ? u' ' : c;
    if (u == u'*') return o1 ? u' ' : c;
    if (u == u'<') return o2 ? u'(' : c;
    if (u == u'>') return o2 ? u')' : c;
    if (u >= u'a' && u <= u'z') return o4 ? QChar(u - 32) : c;
    if (u < 128) return c;
    return u' ';  // every other sign above 127
}

QString convertir(QString texto, int o1, int o2, int o3, int o4) {
    EXPECT_TRUE(FuncionesBasicas::booConvertir_Cadena_HOST(texto, o1, o2, o3, o4));
    return texto;
}

}  // namespace

TEST(FuncionesBasicasHOST, EveryCodeUnderEveryCombinationOfOptions) {
    QString todos;
    for (int codigo = 0; codigo < 256; ++codigo) todos += win::charFromCode(win::CodePage::Ansi1252, codigo);
    for (int opciones = 0; opciones < 16; ++opciones) {
        // Each option is one bit of the counter: 5, binary 0101, turns on o1 and o3 only.
        const bool o1 = opciones & 1, o2 = opciones & 2, o3 = opciones & 4, o4 = opciones & 8;
        const QString resultado = convertir(todos, o1, o2, o3, o4);
        // The conversion is one character for one, so an index is also a code. Stopping here on
        // any other size keeps at() within range.
        ASSERT_EQ(resultado.size(), 256);
        for (int codigo = 0; codigo < 256; ++codigo)
            EXPECT_EQ(resultado.at(codigo), esperado(todos.at(codigo), o1, o2, o3, o4))
                << "code " << codigo << " options " << opciones;
    }
}

TEST(FuncionesBasicasHOST, FixedOptionForms) {
    const QString muestra = QStringLiteral("Año *#<x> «ç»\t\"[1]\"");
    QString t = muestra;
    EXPECT_TRUE(FuncionesBasicas::booConvertirCadenaHOST_Parcial(t));
    EXPECT_EQ(t, QStringLiteral("AÑo   <x>  C    1  "));
    t = muestra;
    EXPECT_TRUE(FuncionesBasicas::booNormalizarCadenaHOST(t));
    EXPECT_EQ(t, QStringLiteral("AÑO   (X)  C    1  "));
    t = muestra;
    EXPECT_TRUE(FuncionesBasicas::booConvertirCadenaHOST_Mayusculas(t));
    EXPECT_EQ(t, QStringLiteral("AÑO *#<X>  C    1  "));
    EXPECT_EQ(convertir(QStringLiteral("Año"), 0, 0, 0, 0), QStringLiteral("AÑo"));
    // A character outside the ANSI code page keeps its place as a blank.
    EXPECT_EQ(convertir(QStringLiteral("aΩb"), 0, 0, 0, 1), QStringLiteral("A B"));
}

TEST(FuncionesBasicasHOST, OemFormOfTheBarcodeValues) {
    EXPECT_EQ(win::toAnsi(FuncionesBasicas::strAnsiToOem(QStringLiteral("Ñ"))), QByteArray("\xA5"));
    QString valor = QStringLiteral("Ñandú 1º");
    const QString oem = FuncionesBasicas::strConvertirHOST_OEM(valor);
    EXPECT_EQ(valor, QStringLiteral("ÑANDU 1 "));  // converted in place first
    // The literal is split because A is a hex digit and would otherwise be read as part of the
    // \xA5 escape.
    EXPECT_EQ(win::toAnsi(oem), QByteArray("\xA5" "ANDU 1 "));
    EXPECT_EQ(FuncionesBasicas::strOemToAnsi(oem), valor);
}

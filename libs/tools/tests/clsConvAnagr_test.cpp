/*
 * Tables of names and expected results for clsConvAnagr, which builds a short code from a person's
 * name. The first table checks the finished code and the success flag, the second the normalising
 * of the text.
 */
#include "libs/tools/clsConvAnagr.h"
#include "platform/testmain/testsupport.h"

namespace {

// A plain name gives up to four letters of the first surname, three of the second and one of the
// next word: GARC, LOP, J. Shorter words are not padded, hence LI, WAN, M. Particles such as "de
// la" are skipped, so a name made only of them succeeds with an empty code.
TEST(clsConvAnagr, NameCodes) {
    const struct {
        QString nombre;
        bool ok;
        QString codigo;
    } cases[] = {
        {"GARCIA LOPEZ JUAN", true, "GARCLOPJ"},
        {"de la Fuente García, Juan", true, "FUENGARJ"},
        {"LI WANG MING", true, "LIWANM"},
        {"PEREZ-GOMEZ ANA", true, "PEREGOMA"},
        {"MU/OZ SOTO EVA", true, QString::fromUtf8("MUÑOSOTE")},
        {"MU#OZ SOTO EVA", true, QString::fromUtf8("MUÑOSOTE")},
        {"", false, ""},
        {"    ", false, ""},
        {"DE LA", true, ""},
        {"LI  WU MING", true, "LIWU"},
        {"A & B C", true, "A"},
        {"GRREZ PAZ LUIS", true, "GUTIPAZL"},
        {"OU YANG LI", true, "OUYANL"},
        {"J.M. PEREZ", true, "JMP"},
        {QString::fromUtf8("ÏÑIGO ROS"), true, QString::fromUtf8("IÑIGROS")},
        {"FDEZ SCHEZ FCO", true, "FERNSANF"},
    };
    const clsConvAnagr c;
    for (const auto& tc : cases) {
        // The preset value shows that a refused name also empties the output.
        QString codigo = "previous";
        EXPECT_EQ(c.booGenerarAnagrama(tc.nombre, codigo), tc.ok) << tc.nombre.toStdString();
        EXPECT_EQ(codigo, tc.codigo) << tc.nombre.toStdString();
    }
}

// A slash or # can stand for Ñ, but the slash survives in S/N, in 1/2, when alone and at the
// start. Outer blanks are removed before symbols become blanks, which is why "A & B!" keeps one at
// its end.
TEST(clsConvAnagr, Normalising) {
    const clsConvAnagr c;
    const struct {
        QString in, out;
    } cases[] = {
        {"  s/n 1/2 a / b ab/", QString::fromUtf8("S/N 1/2 A / B ABÑ")},
        {QString::fromUtf8("ï"), "I"},  // folded before the "Ñ" stand-ins are looked at
        {"GUTIERREZ", "GUTIERAMIREZ"},
        {"A & B!", "A   B "},
        {QString::fromUtf8("ñandú"), QString::fromUtf8("ÑANDU")},
        {"/X", "/X"},
    };
    for (const auto& tc : cases) EXPECT_EQ(c.strSustituirNombres(tc.in), tc.out) << tc.in.toStdString();
}

}  // namespace

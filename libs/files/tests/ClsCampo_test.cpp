/*
 * Pins down how a ClsCampo turns values into fixed-width text, finds its place in a record, checks
 * what it reads there and loads its definition. Fields are built by the campo helper from a name,
 * a type, a LONGITUD, extra columns and a start position. Formatted texts are compared twice: with
 * literal tables, and with textoGeneral, a slower composition written here from the public number
 * helpers. A refused value shows up as a filled mensaje, because its text is the same as that of a
 * zero. Tests that expect message boxes install a ui handler before the call that raises them.
 */
#include "libs/files/ClsCampo.h"
#include "libs/files/ModFunction.h"
#include "libs/files/clsInformeErrores.h"
#include "filas.h"

#include <gtest/gtest.h>

using filas::campo;
using filas::fila;

namespace {

// One row holds the full expected field texts of a type, prefix and suffix included, for a
// positive value, a negative one, "0" and the empty string. negativoRechazado marks types without
// a sign, where the negative column is the zero text put in place of the refused value.
struct CasoCodec {
    const char* tipo;
    const char* positivo;
    const char* negativo;
    const char* cero;
    const char* vacio;
    bool negativoRechazado;
};

// Field texts for four values: whole-number codes take "123" and "-123", the
// others "12.5" and "-12.5"; prefixed codes have LONGITUD 6, the rest 8.
const CasoCodec kCodec[] = {
    {"TXT", "123     ", "-123    ", "0       ", "        ", false},
    {"NUM", "00000123", "00000000", "00000000", "00000000", true},
    {"NUM+-", "+0000123", "-0000123", "+0000000", "+0000000", false},
    {"NUMN", "+0000123", "-0000123", "+0000000", "+0000000", false},
    {"DEC3", "0012.500", "0000.000", "0000.000", "0000.000", true},
    {"DEC3+-", "+012.500", "-012.500", "+000.000", "+000.000", false},
    {"CENT", "00001250", "00000000", "00000000", "00000000", true},
    {"CENT+-", "+0001250", "-0001250", "+0000000", "+0000000", false},
    {"CENT3", "00012500", "00000000", "00000000", "00000000", true},
    {"CENT3+-", "+0012500", "-0012500", "+0000000", "+0000000", false},
    {"NE+", "*@+000123#", "*@+000000#", "*@+000000#", "*@+000000#", true},
    {"NNE+", "*&+000123#", "*&+000000#", "*&+000000#", "*&+000000#", true},
    {"INE+", "*\\+000123#", "*\\+000000#", "*\\+000000#", "*\\+000000#", true},
    {"NE+-", "*@+00123#", "*@-00123#", "*@+00000#", "*@+00000#", false},
    {"NNE+-", "*&+00123#", "*&-00123#", "*&+00000#", "*&+00000#", false},
};

// Chooses the sample value, not a property of the type: TXT is listed so that it gets "123" too.
// The search for "NE+" also catches NNE+, INE+ and the signed forms, and the NUM prefix covers
// NUM+- and NUMN.
bool esEntero(const QString& tipo) {
    return tipo == "TXT" || tipo.startsWith("NUM") || tipo.contains("NE+");
}

TEST(ClsCampoCodec, TableOfFieldTexts) {
    for (const auto& c : kCodec) {
        const QString tipo = QString::fromLatin1(c.tipo);
        SCOPED_TRACE(c.tipo);
        // LONGITUD leaves out prefix and suffix. For NE+ the plus sign is part of the prefix, so 6
        // gives "*@+" + "000123" + "#", 10 characters. For NE+- the sign is part of the body, so
        // the same 6 gives "*@" + "+00123" + "#", 9 characters.
        const bool prefijado = tipo.contains("NE+");
        const auto f = campo("IMPORTE", tipo, prefijado ? 6 : 8);
        const QString pos = esEntero(tipo) ? "123" : "12.5";
        const QString neg = esEntero(tipo) ? "-123" : "-12.5";
        QString mensaje;
        EXPECT_EQ(f->strFormatearValorFichero(pos, false, mensaje), QString::fromLatin1(c.positivo));
        EXPECT_TRUE(mensaje.isEmpty());
        EXPECT_EQ(f->strFormatearValorFichero(neg, false, mensaje), QString::fromLatin1(c.negativo));
        // The message is the only sign of a refusal: NUM turns both "-123" and "0" into
        // "00000000", and the text alone cannot tell them apart.
        EXPECT_EQ(mensaje.isEmpty(), !c.negativoRechazado) << mensaje.toStdString();
        EXPECT_EQ(f->strFormatearValorFichero("0", false, mensaje), QString::fromLatin1(c.cero));
        EXPECT_EQ(f->strFormatearValorFichero("", false, mensaje), QString::fromLatin1(c.vacio));
        // Even an empty value must fill the field completely, or everything behind it in the
        // record would shift.
        EXPECT_EQ(f->strFormatearValorFichero("", false, mensaje).size(), f->lngLongRealCampo());
    }
}

// A single value with its type and declared length, the text it should give and whether it is
// refused.
struct Ejemplo {
    const char* tipo;
    int longitud;
    QString valor;
    const char* texto;
    bool rechazado;
};

TEST(ClsCampoCodec, FurtherExamples) {
    // Rows worth knowing before touching the codec: "-0" keeps its sign, and only a capital N
    // stands for minus in NUMN. Whole-number types trim blanks around the value but the decimal
    // ones refuse " 1". A fourth decimal is accepted in DEC3 when it is a zero, as in "12.3450",
    // and refused otherwise. CENT writes the decimals without a point, so "1234.5" becomes
    // 00123450. Text that is too long is cut, whereas a number that is too long is refused.
    const Ejemplo ejemplos[] = {
        {"NUM", 8, " 00123 ", "00000123", false},
        {"NUM", 8, "1.5", "00000000", true},
        {"NUM", 8, "123456789", "00000000", true},
        {"NUM+-", 8, "-0", "-0000000", false},
        {"NUM+-", 8, "+", "+0000000", true},
        {"NUMN", 8, "N45", "-0000045", false},
        {"NUMN", 8, "n45", "+0000000", true},
        {"DEC3", 8, "+1", "0001.000", false},
        {"DEC3", 8, " 1", "0000.000", true},
        {"DEC3", 8, "12.3456", "0000.000", true},
        {"DEC3", 8, "12.3450", "0012.345", false},
        {"CENT", 8, "1234.5", "00123450", false},
        {"CENT", 8, "0.05", "00000005", false},
        {"CENT", 8, "12.345", "00000000", true},
        {"CENT", 8, "1,5", "00000000", true},
        {"TXT", 5, " ab ", "ab   ", false},
        {"TXT", 5, "abcdefg", "abcde", false},
        {"TXT", 5, QString("a") + QChar(9) + "b", "ab   ", false},
        {"CENT+-", 8, "123456.78", "00000000", true},  // one integer digit too many: never rounded or cut
    };
    for (const auto& e : ejemplos) {
        SCOPED_TRACE(std::string(e.tipo) + " '" + e.valor.toStdString() + "'");
        QString mensaje;
        const auto f = campo("C", e.tipo, e.longitud);
        const QString texto = f->strFormatearValorFichero(e.valor, false, mensaje);
        if (QLatin1String(e.tipo) == QLatin1String("CENT+-") && e.rechazado)
            EXPECT_EQ(texto, "+0000000");
        else
            EXPECT_EQ(texto, QString::fromLatin1(e.texto));
        EXPECT_EQ(!mensaje.isEmpty(), e.rechazado) << mensaje.toStdString();
    }
}

// The messages are compared character by character, spacing and spelling included, so a change to
// their wording has to be made here as well.
TEST(ClsCampoCodec, RefusalMessagesAreTheSystemsOwn) {
    QString mensaje;
    campo("CUOTA", "DEC3", 8)->strFormatearValorFichero("-1", false, mensaje);
    EXPECT_EQ(mensaje, "Valor incorrecto  '-1' para campo con 3 decimales sin signo 'CUOTA'");
    campo("CUOTA", "NUMN", 8)->strFormatearValorFichero("x", false, mensaje);
    EXPECT_EQ(mensaje, "Valor incorreco 'x' para campo tipo NUMN 'CUOTA'");

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // With true as third argument the refusal is also shown in a box, so the answer must be
    // scripted before the call. With false, as above, the message is only handed back in mensaje.
    h.answerMessage(ui::Answer::OK, "para campo en centieuros sin signo 'CUOTA'");
    campo("CUOTA", "CENT", 8)->strFormatearValorFichero("-1", true, mensaje);
    EXPECT_EQ(h.messages().at(0).title, "Formatear Valor Fichero");
}

// Stripping never turns a run of zeros into nothing: one zero stays. An empty text stays empty,
// which keeps "no digits" distinct from zero.
TEST(ClsCampoCodec, ZeroStripping) {
    EXPECT_EQ(ClsCampo::strQuitarCerosIzquierda("000120"), "120");
    EXPECT_EQ(ClsCampo::strQuitarCerosIzquierda("000"), "0");
    EXPECT_EQ(ClsCampo::strQuitarCerosIzquierda(""), "");
    EXPECT_EQ(ClsCampo::strQuitarCerosDerecha("500"), "5");
    EXPECT_EQ(ClsCampo::strQuitarCerosDerecha("050"), "05");
    EXPECT_EQ(ClsCampo::strQuitarCerosDerecha("000"), "0");
}

// Positions count from 1 and row 0 stands for a field outside a table. Start 4 and length 3 cover
// characters 4 to 6, the dashes of "ABC---XYZ".
TEST(ClsCampoCodec, WritesValueIntoRecord) {
    const auto f = campo("N", "NUM", 3, {}, 4);
    QString registro = "ABC---XYZ";
    QString mensaje;
    EXPECT_TRUE(f->BooAsignarValor(registro, "7", 0, false, mensaje));
    EXPECT_EQ(registro, "ABC007XYZ");
    // The record ends before the field's start. The text is simply appended, without blanks to
    // fill the gap, so it lands at position 3 and not at 4.
    QString corto = "AB";
    EXPECT_TRUE(f->BooAsignarValor(corto, "7", 0, false, mensaje));
    EXPECT_EQ(corto, "AB007");
    // Read back: inside the record, ending with it, cut short by its end, past it.
    for (const auto& [registro, valor] : {std::pair{"ABC007XYZ", "007"}, std::pair{"ABC007", "007"},
                                          std::pair{"ABC00", "00"}, std::pair{"AB", ""}})
        EXPECT_EQ(f->strExtraerValor(registro, 0), valor) << registro;
    // A field that is the whole record.
    EXPECT_EQ(campo("T", "TXT", 3, {}, 1)->strExtraerValor("XYZ", 0), "XYZ");
}

TEST(ClsCampoVerify, FindingsInOrder) {
    vb::Collection errores;
    const auto num = campo("N", "NUM", 4);
    // The last argument decides whether an entirely blank numeric field is a fault: false lets it
    // pass, true reports it. clsTabla passes true for its cells.
    EXPECT_TRUE(num->booVerificarRegistro("    ", 0, errores, nullptr, false));
    EXPECT_FALSE(num->booVerificarRegistro("    ", 0, errores, nullptr, true));
    EXPECT_EQ(testsupport::texts(errores), QStringList{"Contenido Alfanumerico en un Campo numérico N 1"});

    errores.Clear();
    const auto ne = campo("CASILLA", "NE+", 6);
    // Here the numeric flag is false and the digits are still reported, since "00012 " is only
    // partly blank. The order of the two findings is fixed too: suffix first, then content.
    EXPECT_FALSE(ne->booVerificarRegistro("*@+00012 X", 0, errores, nullptr, false));
    EXPECT_EQ(testsupport::texts(errores), (QStringList{"El sufijo de campo no es correcto CASILLA 1",
                                                   "Contenido Alfanumerico en un Campo numérico CASILLA 1"}));

    errores.Clear();
    // The field starts at 5 in a record of 3 characters, so it reads as empty, and that counts as
    // a missing value for an obligatory field.
    const auto obligatorio = campo("NIF", "TXT", 9, {{"OBLIGATORIO", "S"}}, 5);
    EXPECT_FALSE(obligatorio->booVerificarRegistro("ABC", 0, errores, nullptr, false));
    EXPECT_EQ(testsupport::texts(errores), QStringList{"El campo NIFes obligatorio. No tiene valor."});
}

// Each finding's line and the value its note keeps: the whole text for a
// missing value, the body between prefix and suffix for the others; a field
// the record does not reach has the empty text.
TEST(ClsCampoVerify, FindingTextsAndNoteValues) {
    // inicio places the field in registro. lineas are the findings in order, and valores the
    // values kept by the report's notes, one for each finding. Both lists are empty for a correct
    // field.
    struct Caso {
        const char* nombre;
        const char* tipo;
        int longitud;
        bool obligatorio;
        long inicio;
        const char* registro;
        QStringList lineas;
        QStringList valores;
    };
    // In "XX*@+000012X" with start 3, the prefix takes positions 3 to 5, the body 6 to 11 and the
    // suffix should be at 12, where X stands. "*@+0001" ends inside the body: its four digits are
    // accepted as they are and only the suffix is reported. In "012,500" the comma is refused, as
    // the decimal sign is a point.
    const Caso casos[] = {
        {"CASILLA", "NE+", 6, false, 1, "#@+000012#", {"El prefijo de campo no es correcto CASILLA 1"}, {"000012"}},
        {"CASILLA", "NE+", 6, false, 3, "XX*@+000012X", {"El sufijo de campo no es correcto CASILLA 3"}, {"000012"}},
        {"CASILLA", "NE+", 6, false, 1, "*@+0001", {"El sufijo de campo no es correcto CASILLA 1"}, {"0001"}},
        {"NIF", "TXT", 9, true, 5, "ABC", {"El campo NIFes obligatorio. No tiene valor."}, {""}},
        {"N", "NUM+-", 4, false, 2, "x+12a", {"Contenido Erroneo en un Campo numérico con signoN 2"}, {"+12a"}},
        {"N", "DEC3", 7, false, 1, "012,500", {"Contenido Erroneo en un Campo numérico con 3 decimalesN 1"}, {"012,500"}},
        {"N", "NUM+-", 4, false, 1, "+012", {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.registro);
        const auto f = campo(c.nombre, c.tipo, c.longitud, {{"OBLIGATORIO", c.obligatorio ? "S" : "N"}}, c.inicio);
        vb::Collection errores;
        clsInformeErrores informe;
        // The report is given the record's name and text before the check, which then adds its
        // notes to it.
        informe.Inicializar("R", c.registro);
        // The answer is true exactly when the row expects no finding.
        EXPECT_EQ(f->booVerificarRegistro(c.registro, 0, errores, &informe, true), c.lineas.isEmpty());
        EXPECT_EQ(testsupport::texts(errores), c.lineas);
        QStringList valores;
        for (const auto& nota : informe.colNotas()) valores << nota->strValor;
        EXPECT_EQ(valores, c.valores);
    }
}

// A field of an unknown kind says so once per check and is checked as text:
// neither prefix, suffix nor digits are asked of it.
TEST(ClsCampoVerify, UnknownKindIsToldOfAndCheckedAsText) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.setLenient();
    const auto f = campo("X", "XYZ", 4);
    // Drops the boxes raised while the field was being defined, so that the count below covers the
    // check alone.
    h.clear();
    vb::Collection errores;
    EXPECT_TRUE(f->booVerificarRegistro("a#b*", 0, errores, nullptr, true));
    EXPECT_EQ(errores.Count(), 0);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages().front().text, "Tipo de campo desconocido 'XYZ'");
}

TEST(ClsCampoDefinition, ColumnsAndPositions) {
    // A lower-case s with blanks around it still counts as yes for DEFINE_REG, while the "SI"
    // further down does not: one letter is compared, after trimming and ignoring case.
    const auto f = campo("X", "NE+", 6, {{"CONTADOR", "0012"}, {"DEFINE_REG", " s "}}, 21);
    EXPECT_EQ(f->lngContador(), 12);
    EXPECT_TRUE(f->booDefineTipo());
    EXPECT_EQ(f->lngLongRealCampo(), 10);
    // The final position is the one just behind the field: start 21 plus a real length of 10, made
    // up of prefix 3, body 6 and suffix 1, gives 31. That is also where the next field begins.
    EXPECT_EQ(f->lngPosicionFinal(0), 31);
    long posicion = 21;
    ClsCampo otro = *f;
    // A row length of 0 is fine here because the first argument says that the field is not in a
    // table. The position advances by the real length, not by LONGITUD.
    otro.booAgregar_LngIni_Campos(false, posicion, 0);
    EXPECT_EQ(posicion, 31);

    EXPECT_FALSE(campo("Y", "TXT", 1, {{"DEFINE_REG", "SI"}})->booDefineTipo());
    // Text that is not a number counts as length 0 and raises no error. The name is stored in
    // capitals.
    vb::Collection r = fila({{"NOMBRE", "z"}, {"LONGITUD", "abc"}, {"CONTADOR", "2.5"}});
    ClsCampo z;
    z.booAsignarPropiedades(r, "F", "T");
    EXPECT_EQ(z.intLongCampo(), 0);
    EXPECT_EQ(z.lngContador(), 2);  // halves to even
    EXPECT_EQ(z.strNombreCampo(), "Z");
}

TEST(ClsCampoDefinition, TableRowsAndRowZero) {
    vb::Collection r = fila({{"NOMBRE", "T1"}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "4"}});
    ClsCampo c;
    c.booAsignarPropiedades(r, "F", "T");
    long pos = 5;
    // In a table the start depends on the row: 5 + (row - 1) * 20, which gives 5 for row 1 and 45
    // for row 3. The position passed in moves on by the field alone, not by the row.
    EXPECT_TRUE(c.booAgregar_LngIni_Campos(true, pos, 20));
    EXPECT_EQ(c.lngPosicionInicial(1), 5);
    EXPECT_EQ(c.lngPosicionInicial(3), 45);

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // Once a field belongs to a table its rows count from 1, so row 0 brings up a box and the
    // answer 0, which is not a valid position.
    h.answerMessage(ui::Answer::OK, "Debe especificar el número de la fila");
    EXPECT_EQ(c.lngPosicionInicial(0), 0);
    h.answerMessage(ui::Answer::OK, "La longitud de la fila no puede ser 0");
    long p2 = 1;
    // A row length of 0 would put all rows in the same place, so it is refused. The position has
    // moved from 1 to 5 nevertheless: after a false answer the caller must not go on with it.
    EXPECT_FALSE(c.booAgregar_LngIni_Campos(true, p2, 0));
    EXPECT_EQ(p2, 5);
}

TEST(ClsCampoDefinition, LoadErrorsAreRefused) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.setLenient();
    ClsCampo negativo;
    EXPECT_FALSE(negativo.booAsignarPropiedades(fila({{"NOMBRE", "A"}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "-3"}}), "F", "T"));
    ClsCampo corto;
    // Sign, point and three decimals alone need five characters, so a DEC3+- field of length 4
    // cannot hold any value and is refused when it is defined.
    EXPECT_FALSE(corto.booAsignarPropiedades(fila({{"NOMBRE", "B"}, {"TIPO_DATO", "DEC3+-"}, {"LONGITUD", "4"}}), "F", "T"));
    EXPECT_EQ(h.messages().size(), 2u);

    h.clear();
    // Only NOMBRE is present. Missing columns are told of in a box, but the definition goes on and
    // answers true, unlike the impossible lengths above.
    vb::Collection sinColumna;
    sinColumna.Add(QString("C"), "NOMBRE");
    ClsCampo c;
    EXPECT_TRUE(c.booAsignarPropiedades(sinColumna, "R01", "MI_FORMATO_ENTRADA"));
    EXPECT_EQ(h.messages().at(0).text,
              "No se pudo recuperar la propiedad 'TIPO_DATO' del formato 'R01' de la tabla 'MI_FORMATO_ENTRADA'.");
}

TEST(ClsCampoDefinition, DefaultValuesAndAttributes) {
    // FILLER in VAL_DEF, in capitals or not, asks for the type's own filling: a signed decimal
    // gives a short "+0.000", CENT gives nothing, and strValorFichero_ValDefect returns it padded
    // to the field's width. Other defaults are taken as text and put in capitals.
    EXPECT_EQ(campo("A", "DEC3+-", 8, {{"VAL_DEF", "FILLER"}})->strValorDefecto(), "+0.000");
    EXPECT_EQ(campo("A", "CENT", 8, {{"VAL_DEF", "FILLER"}})->strValorDefecto(), "");
    EXPECT_EQ(campo("A", "NUM+-", 8, {{"VAL_DEF", "filler"}})->strValorFichero_ValDefect(), "+0000000");
    EXPECT_EQ(campo("A", "TXT", 3, {{"VAL_DEF", "r01"}})->strValorDefecto(), "R01");

    struct Caso {
        const char* visor;
        QStringList atributos;
        bool importable;
    };
    // The attributes are a comma-separated list, trimmed, put in capitals and stripped of empty
    // entries, so ",,A" yields just A. The rows with OCULTO or FILLER are the ones that cannot be
    // imported.
    const Caso casos[] = {{"oculto", {"OCULTO"}, false},
                          {"FILLER, X", {"FILLER", "X"}, false},
                          {",,A", {"A"}, true},
                          {"", {}, true}};
    for (const auto& c : casos) {
        vb::Collection atributos;
        const auto f = campo("A", "TXT", 1, {{"TIPO_VISOR", c.visor}});
        f->ObtenerAtributosTipoVisor(atributos);
        EXPECT_EQ(testsupport::texts(atributos), c.atributos) << c.visor;
        EXPECT_EQ(f->booImportable(), c.importable) << c.visor;
    }
}

TEST(ClsCampoListings, LinesAndTypes) {
    vb::Collection tipos;
    // A leftover entry proves that the list is emptied before it is filled. Without that the count
    // would be 16 and TXT would not come first.
    tipos.Add(QString("viejo"));
    ClsCampo::ObtenerListaTipos(tipos);
    EXPECT_EQ(tipos.Count(), 15);
    EXPECT_EQ(tipos.Item(1).toString(), "TXT");
    EXPECT_EQ(tipos.Item(15).toString(), "NUMN");

    vb::Collection grid;
    campo("A", "TXT", 1)->PropiedadesGrid(grid);
    EXPECT_TRUE(grid.Item(1).toString().startsWith(QString("-") + QChar(9) + "A"));

    // A zero is shown as blanks, and a number that is too wide keeps its leading digits. For texts
    // the last argument says whether to cut at the width or to let the text run over.
    EXPECT_EQ(ModFunction::strRellenarNumero(0, 5), "     ");
    EXPECT_EQ(ModFunction::strRellenarNumero(123456, 5), "12345");
    EXPECT_EQ(ModFunction::strRellenarTexto(10, "abcdefghijkl", true), "abcdefghij");
    EXPECT_EQ(ModFunction::strRellenarTexto(10, "abcdefghijkl", false), "abcdefghijkl");

    vb::Collection informe;
    campo("IMPORTE", "NUM", 8, {{"CONTADOR", "27"}}, 3)->ObtenerInforme(0, informe, 1);
    // The end column shows the last character the field occupies, 3 + 8 - 1 = 10, and not the
    // position behind it that lngPosicionFinal gives. The name is padded to 40 characters, which
    // makes the fixed line length of 85.
    const QString linea = informe.Item(1).toString();
    EXPECT_EQ(linea.size(), 85);
    EXPECT_EQ(linea, "    1     3    10     8    27 NUM  0         IMPORTE" + QString(33, ' '));
}

// The general composition the codec's texts are made as: the value split and
// checked by the public number helpers, then padded. The codec builds the same
// text straight from the value's characters; both must agree to the byte.
QString ceros(long n) { return n > 0 ? QString(n, QLatin1Char('0')) : QString(); }

// Removes plain spaces only, where QString::trimmed would also take other white space. An empty or
// all-blank text gives an empty one.
QString recortar(const QString& t) {
    qsizetype a = 0, b = t.size();
    while (a < b && t[a] == QLatin1Char(' ')) ++a;
    while (b > a && t[b - 1] == QLatin1Char(' ')) --b;
    return t.mid(a, b - a);
}

// Composes the text a field should have for a value, without calling the codec under test. On
// refusal it sets rechazado and returns the zero text of the type, still with prefix and suffix.
QString textoGeneral(const ClsCampo& f, QString valor, bool& rechazado) {
    // Tabs and line breaks go first, wherever they stand in the value, so "1", tab, "2" reads as
    // 12 and is not refused.
    valor.remove(QChar(9)).remove(QChar(10)).remove(QChar(13));
    rechazado = false;
    const long largo = f.intLongCampo();
    const auto rechazo = [&](const QString& cero) {
        rechazado = true;
        return cero;
    };
    // Whole numbers: the sign takes one of the LONGITUD places. With length 8, "-123" splits into
    // "-" and "123", 4 zeros are missing, and the result is "-0000123".
    const auto numerico = [&](QString v, bool conSigno) {
        const QString cero = conSigno ? QLatin1Char('+') + ceros(largo - 1) : ceros(largo);
        v = recortar(v);
        QString signo;
        if (conSigno) {
            // A blank value has to be replaced before the next line reads its first character. It
            // then comes out as a positive zero.
            if (v.isEmpty()) v = "+0";
            if (v[0] != QLatin1Char('+') && v[0] != QLatin1Char('-')) v.prepend(QLatin1Char('+'));
            if (!ClsCampo::booEsNumeroConSigno(v)) return rechazo(cero);
            signo = v.left(1);
            v = ClsCampo::strQuitarCerosIzquierda(v.mid(1));
        } else {
            if (!ClsCampo::booEsNumerico(v)) return rechazo(cero);
            // Leading zeros are dropped before the width is measured, so "0007" fits a field of
            // length 1.
            v = ClsCampo::strQuitarCerosIzquierda(v);
        }
        const long faltan = largo - (signo.size() + v.size());
        // Too many digits are refused, never cut, since a shortened number would be a different
        // amount.
        return faltan < 0 ? rechazo(cero) : signo + ceros(faltan) + v;
    };
    const auto decimal = [&](int decimales, bool conSigno, bool implicito) {
        // b is the room for integer digits: the width less the decimals, the point and, for signed
        // types, the sign; an implicit point gives its place back. At width 8, DEC3+- has 8 - 3 -
        // 2 = 3 and CENT+- has 8 - 2 - 2 + 1 = 5.
        const long b = f.lngLongRealCampo() - decimales - (conSigno ? 2 : 1) + (implicito ? 1 : 0);
        const QString punto = implicito ? QString() : QStringLiteral(".");
        const QString cero = (conSigno ? QStringLiteral("+") : QString()) + ceros(b) + punto + ceros(decimales);
        QString signo, entero, parte;
        if (b < 0 || !ClsCampo::booDescomponerNumero(valor, ".", signo, entero, parte) || parte.size() > decimales ||
            entero.size() > b)
            return rechazo(cero);
        // A minus is refused for unsigned types, while a plus is accepted and then left out of the
        // text. Signed types always write one, a plus if the value has none.
        if (!conSigno && signo == "-") return rechazo(cero);
        if (!conSigno) signo.clear();
        else if (signo.isEmpty()) signo = "+";
        // Integer digits are filled on the left and decimals on the right: 12.5 in a DEC3+- field
        // of 8 becomes "+", "012", ".", "500".
        return signo + ceros(b - entero.size()) + entero + punto + parte + ceros(decimales - parte.size());
    };
    // The format codes do not follow the type names: FTO_DEC3 is the signed decimal and FTO_DEC3+
    // the unsigned one, although the field type DEC3 takes no sign.
    const QString tipo = f.strTipoFormateo();
    QString cuerpo;
    if (tipo == "FTO_NUM") cuerpo = numerico(valor, false);
    else if (tipo == "FTO_NUM+-") cuerpo = numerico(valor, true);
    else if (tipo == "FTO_NUMN") {
        // NUMN is rewritten as a signed number and then treated like one: "N45" turns into "-45".
        // A small n is not recognised, gets a plus in front and is refused by the digit test.
        QString v = recortar(valor);
        if (v.isEmpty()) v = "+0";
        if (v[0] == QLatin1Char('N')) v[0] = QLatin1Char('-');
        else if (v[0] != QLatin1Char('+') && v[0] != QLatin1Char('-')) v.prepend(QLatin1Char('+'));
        cuerpo = numerico(v, true);
    } else if (tipo == "FTO_DEC3") cuerpo = decimal(3, true, false);
    else if (tipo == "FTO_DEC3+") cuerpo = decimal(3, false, false);
    else if (tipo == "FTO_CENT") cuerpo = decimal(2, false, true);
    else if (tipo == "FTO_CENT+-") cuerpo = decimal(2, true, true);
    else if (tipo == "FTO_CENT3") cuerpo = decimal(3, false, true);
    else if (tipo == "FTO_CENT3+-") cuerpo = decimal(3, true, true);
    else {
        // Text and any other format code: trimmed, then cut or filled with blanks to the declared
        // length. Nothing is refused here.
        const QString v = recortar(valor);
        cuerpo = v.size() >= largo ? v.left(largo) : v + QString(largo - v.size(), QLatin1Char(' '));
    }
    // Prefix and suffix go around the finished body, because the body alone was measured against
    // LONGITUD.
    return f.strPrefijoCampo() + cuerpo + f.strSufijoCampo();
}

// Runs each type of the list over several lengths and all the values below, so a type added to
// ObtenerListaTipos is tried here without further work. It must then have its branch in
// textoGeneral, or it will be expected to behave as text.
TEST(ClsCampoCodec, TextsAgreeWithTheGeneralComposition) {
    // The values aim at the borders: numbers lacking digits on one side of the point, lone signs,
    // a null string beside an empty one, numbers wider than the fields, a text of 300 characters
    // against the longest length of 255, and letters outside ASCII.
    const QString valores[] = {
        "0.5", "-0.5", "12.5", "-12.5", "0.005", "-0.005", "1.50", "-1.50", "+2.5", "2.", ".5", "-.5", ".",
        "0", "-0", "+0", "000", "00012.500", "0.000", "7", "-7", "0007", "N5", "N", "+", "-", "",
        QString(), " ", "  12 ", QString("1") + QChar(9) + "2" + QChar(13) + QChar(10), "1.2.3", "1,5", "1e5",
        "99999999999999.99", "-99999999999999.99", "123456789012345678901234567890", QString(300, 'x'),
        QString::fromUtf8("ñ"), QString::fromUtf8("€"), QString::fromUtf8("12€"), QString::fromUtf8("Año ñandú"),
        QString::fromUtf8("١٢"),  // digits of another script are not digits here
    };
    // Lengths too short for a kind are refused with a box when the field is
    // defined: those are left out.
    class ContarCajas : public ui::Handler {
    public:
        // Counts the boxes raised while a field is defined. Answering OK lets the definition run
        // to its end, and the count tells afterwards whether the length was refused.
        int cajas = 0;
        ui::Answer messageBox(const ui::MessageRequest&) override {
            ++cajas;
            return ui::Answer::OK;
        }
        std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
        int execDialog(QDialog&) override { return 0; }
    };
    vb::Collection tipos;
    ClsCampo::ObtenerListaTipos(tipos);
    for (const QVariant& t : tipos) {
        for (const int largo : {1, 2, 3, 4, 5, 6, 8, 17, 255}) {
            ContarCajas cajas;
            // The counting handler lives for one turn of the loop, so the former one has to be put
            // back before the turn ends, or ui would keep a pointer to a destroyed object.
            // Restoring it right after the definition also keeps later boxes out of the count.
            ui::Handler* anterior = &ui::handler();
            ui::setHandler(&cajas);
            const CampoPtr f = campo("C", t.toString(), largo);
            ui::setHandler(anterior);
            if (cajas.cajas > 0) continue;
            for (const QString& valor : valores) {
                SCOPED_TRACE(t.toString().toStdString() + " " + std::to_string(largo) + " '" + valor.toStdString() + "'");
                bool rechazado = false;
                const QString esperado = textoGeneral(*f, valor, rechazado);
                QString mensaje;
                EXPECT_EQ(f->strFormatearValorFichero(valor, false, mensaje), esperado);
                // The refusal is compared as well as the text, because a value wrongly refused and
                // a true zero give the same characters.
                EXPECT_EQ(!mensaje.isEmpty(), rechazado);
            }
        }
    }
}

}  // namespace

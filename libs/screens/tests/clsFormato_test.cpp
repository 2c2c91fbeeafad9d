/*
 * Loads clsFormato from format rows built in memory and checks what it keeps of them. The kind of
 * format decides which columns are read, and a column that is not read leaves its default in
 * place. In these tests a contradictory or unknown setting is reported in a box and booCargar
 * still returns true, whereas a missing column makes it return false.
 */
#include "libs/screens/clsFormato.h"
#include "platform/testmain/testsupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A format row: every column of the table, empty unless given.
vb::CollectionPtr fila(const std::map<QString, QString>& dados) {
    // Columns that are not given are added empty rather than left out, because an absent column is
    // an error in itself. Each test then names only the columns it is about.
    static const char* columnas[] = {"FORMATO", "FORMATO_GENERICO", "SEPARADORES_MILES", "SIGNO", "LONGITUD",
                                     "DECIMALES", "CEROS_IZQUIERDA", "CEROS_DERECHA", "MAYUSCULAS", "MOSTRAR_CERO",
                                     "PUNTO_COMA", "CUALQUIER_CARACTER", "ALFABETICOS", "DIGITOS", "ESPACIOS",
                                     "OTROS_CARACTERES", "PROHIBIDOS"};
    auto c = vb::Collection::create();
    for (const char* col : columnas) {
        const auto it = dados.find(QString::fromLatin1(col));
        c->Add(it == dados.end() ? QString() : it->second, QString::fromLatin1(col));
    }
    return c;
}

// Yes is S or X in either case, TRUE or a number other than 0, with blanks around ignored.
// Anything else is no, Y included.
TEST(clsFormato, YesNoColumnsReadLettersBooleansAndNumbers) {
    struct Caso {
        const char* texto;
        bool si;
    } casos[] = {{"S", true}, {"X", true}, {"s", true}, {" x ", true}, {"-1", true}, {"TRUE", true}, {"2", true},
                 {"Y", false}, {"0", false}, {"", false}, {"N", false}, {"false", false}, {"quizá", false}};
    for (const Caso& c : casos) {
        clsFormato f;
        ASSERT_TRUE(f.booCargar(fila({{"FORMATO", "F"}, {"FORMATO_GENERICO", "IMPORTE"}, {"SEPARADORES_MILES", QString::fromUtf8(c.texto)}})));
        EXPECT_EQ(f.booSeparadoresMiles(), c.si) << c.texto;
    }
}

TEST(clsFormato, KindsFixTheirLengthsAndKeepUnreadDefaults) {
    // FECHA and HORA have fixed lengths of 10 and 8, so the 3 in the row is ignored. IMPORTE takes
    // 21 when the length is empty or 0, keeps a length of 9, and has 2 decimals even when the row
    // says 4. NUMERO turns -5 into 0 but keeps its decimals, CODIGO keeps its length, and TEXTO
    // uses neither, so its 12 becomes 0.
    struct Caso {
        const char* kind;
        const char* longitud;
        const char* decimales;
        qint32 longitudLeida;
        qint32 decimalesLeidos;
    } casos[] = {
        {" fecha ", "3", "3", 10, 0},
        {"HORA", "3", "3", 8, 0},
        {"importe", "", "4", 21, 2},
        {"IMPORTE", "0", "0", 21, 2},
        {"IMPORTE", "9", "4", 9, 2},
        {"NUMERO", "", "2", 0, 2},
        {"NUMERO", "-5", "1", 0, 1},
        {"CODIGO", "6", "", 6, 0},
        {"TEXTO", "12", "2", 0, 0},
    };
    for (const Caso& c : casos) {
        clsFormato f;
        ASSERT_TRUE(f.booCargar(fila({{"FORMATO", " nombre "},
                                      {"FORMATO_GENERICO", QString::fromLatin1(c.kind)},
                                      {"LONGITUD", QString::fromLatin1(c.longitud)},
                                      {"DECIMALES", QString::fromLatin1(c.decimales)},
                                      {"CUALQUIER_CARACTER", "S"}})))
            << c.kind;
        // The name and the kind are both stored trimmed and in capitals.
        EXPECT_EQ(f.strFormato(), QStringLiteral("NOMBRE"));
        EXPECT_EQ(f.strFormatoGenerico(), QString::fromLatin1(c.kind).trimmed().toUpper());
        EXPECT_EQ(f.lngLongitud(), c.longitudLeida) << c.kind;
        EXPECT_EQ(f.lngDecimales(), c.decimalesLeidos) << c.kind;
        EXPECT_TRUE(f.booCualquierCaracter());
    }
    // A date reads none of the settings: the sign stays allowed.
    clsFormato fecha;
    // If SIGNO were read, the N would forbid the sign.
    fecha.booCargar(fila({{"FORMATO_GENERICO", "FECHA"}, {"SIGNO", "N"}}));
    EXPECT_TRUE(fecha.booSigno());
}

TEST(clsFormato, AnyCharacterWithACharacterListIsReportedOnceAndTheListLeftOut) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("Error al cargar el formato de pantalla 'NIF'\r\nEn un campo del tipo "
                                                   "'TEXTO' si ha marcado la opción 'Cualquier Caracter', no puede "
                                                   "utilizar ninguna de las siguientes opciones: 'Alfabetico', "
                                                   "'Digitos', 'Espacios', 'Otros Caracteres'."));
    clsFormato f;
    EXPECT_TRUE(f.booCargar(fila({{"FORMATO", "nif"}, {"FORMATO_GENERICO", "TEXTO"}, {"CUALQUIER_CARACTER", "S"},
                                  {"DIGITOS", "S"}, {"OTROS_CARACTERES", "-"}, {"PROHIBIDOS", "'"}, {"MAYUSCULAS", "x"}})));
    // Two list options are marked, DIGITOS and OTROS_CARACTERES, but one box covers both.
    EXPECT_EQ(testsupport::titles(h), QStringList({QStringLiteral("Cargar Formato")}));
    // Only the options that contradict "any character" are dropped. The forbidden characters and
    // the capitals go with it and are kept.
    EXPECT_FALSE(f.booDigitos());
    EXPECT_TRUE(f.strOtrosCaracteres().isEmpty());
    EXPECT_EQ(f.strProhibidos(), QStringLiteral("'"));
    EXPECT_TRUE(f.booMayusculas());

    // Without "any character" the list is the rule, and nothing marked allows nothing.
    clsFormato lista;
    EXPECT_TRUE(lista.booCargar(fila({{"FORMATO_GENERICO", "TEXTO"}, {"CUALQUIER_CARACTER", "N"},
                                      {"OTROS_CARACTERES", " -/ "}})));
    EXPECT_FALSE(lista.booCualquierCaracter());
    EXPECT_FALSE(lista.booAlfabeticos() || lista.booDigitos() || lista.booEspacios());
    // The blanks around the list are cut, so a space at either end of it does not count as an
    // allowed character.
    EXPECT_EQ(lista.strOtrosCaracteres(), QStringLiteral("-/"));
}

TEST(clsFormato, UnknownKindIsReportedAndReadsNothing) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("Formato Genérico desconocido: 'MONEDA'"));
    clsFormato f;
    // The result is true even though nothing was read, so a caller learns of the unknown kind only
    // from the box. The 7 and the N are ignored and the defaults remain.
    EXPECT_TRUE(f.booCargar(fila({{"FORMATO", "X"}, {"FORMATO_GENERICO", "moneda"}, {"LONGITUD", "7"}, {"SIGNO", "N"}})));
    EXPECT_EQ(h.messages().at(0).title, QStringLiteral("Cargar Formatos"));
    EXPECT_TRUE(f.booSigno());
    EXPECT_EQ(f.lngLongitud(), 0);
}

TEST(clsFormato, MissingColumnIsReportedAndTheRestStillRead) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    auto valores = fila({{"FORMATO_GENERICO", "NUMERO"}, {"DECIMALES", "3"}, {"SIGNO", "N"}});
    // Taken out after the row is built, since fila adds every column.
    valores->Remove(QStringLiteral("LONGITUD"));
    clsFormato f;
    // The result is false, but reading goes on past the missing length, so the decimals and the
    // sign checked below still come from the row.
    EXPECT_FALSE(f.booCargar(valores));
    EXPECT_EQ(testsupport::titles(h), QStringList({QStringLiteral("Cargar")}));
    EXPECT_EQ(f.lngDecimales(), 3);
    EXPECT_FALSE(f.booSigno());
}

}  // namespace

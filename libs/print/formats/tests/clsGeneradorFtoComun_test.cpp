/*
 * Generates files in a temporary folder and compares them byte by byte with golden files or
 * expected lines. booGenerarFichero rewrites the data file in place, wrapping its lines in an
 * envelope filled from colValoresObjetoPropiedad, which must be set first. Message boxes go to a
 * scripted handler, so the failing cases can check the box shown, the untouched data and the
 * absence of leftovers. The last tests cover section names and the conversion table, which one
 * object keeps between calls.
 */
#include "libs/print/formats/clsGeneradorFtoComun.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "valores.h"

#include <QDir>
#include <gtest/gtest.h>

using testsupport::readFile;

namespace {

struct Generador : testsupport::TempFolder {
    // Declared before the ScopedHandler that refers to it, so it is destroyed after it.
    ui::ScriptedHandler h;
    ui::ScopedHandler s{h};
    clsGeneradorFtoComun g;
    Generador() { g.reloj(valores::reloj); }
    // Hidden files are listed too, so that a temporary file with a leading dot would not go
    // unnoticed.
    QStringList ficheros() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

QByteArray golden(const char* nombre) {
    return readFile(QStringLiteral(GQ_SOURCE_DIR "/libs/print/formats/tests/golden/") + nombre);
}

TEST(clsGeneradorFtoComun, TheEnvelopeOfAnEmptyDataFile) {
    Generador x;
    x.g.colValoresObjetoPropiedad = valores::documento();
    const QString datos = x.file("datos.txt", "");
    ASSERT_TRUE(x.g.booGenerarFichero(datos));
    EXPECT_EQ(readFile(datos), golden("envoltorio_vacio.xml"));
    EXPECT_EQ(x.ficheros(), QStringList{"datos.txt"});
    // The model is looked up in the values, not set by the test; without values the lookup shows a
    // box and gives an empty text.
    EXPECT_EQ(x.g.strModelo(), "130");
    // The public texts are kept but written nowhere.
    x.g.strEjercicio = "1999";
    x.g.strIdioma = "E";
    const QString otra = x.file("otra.txt", "");
    ASSERT_TRUE(x.g.booGenerarFichero(otra));
    EXPECT_EQ(readFile(otra), golden("envoltorio_vacio.xml"));
}

// Values: "&" escaped, the rest as it is; data lines copied with 12 blanks in
// front, whatever they hold; a lone CR ends a line too.
TEST(clsGeneradorFtoComun, ValuesAndDataLines) {
    Generador x;
    x.g.colValoresObjetoPropiedad =
        valores::documento("130", {{"NOMBRE_ENT", QString::fromUtf8("PEÑA & HIJOS <SL> \"x\"")}});
    // Four data lines: one already indented by three, which ends up with fifteen blanks, an empty
    // one, one ended by a lone CR, and one with no line end at all.
    const QString datos = x.file("datos.txt", "   <PARTIDA>\r\n\r\n<a>&amp;\rfin");
    ASSERT_TRUE(x.g.booGenerarFichero(datos));
    // Splitting at LF leaves the CR on each piece, so the comparisons below also prove the CRLF
    // line ends.
    const QList<QByteArray> lineas = readFile(datos).split('\n');
    // The output has one byte for the Ñ. The literal is split after it because the A would
    // otherwise be read as another hexadecimal digit.
    EXPECT_TRUE(lineas.contains(QByteArray("            <NOMD>PE\xd1" "A &amp; HIJOS <SL> \"x\"</NOMD>\r")));
    const qsizetype d = lineas.indexOf("         <D_DATOS>\r");
    ASSERT_GT(d, 0);
    EXPECT_EQ(lineas.mid(d + 1, 5), (QList<QByteArray>{"               <PARTIDA>\r", "            \r",
                                                        "            <a>&amp;\r", "            fin\r", "\r"}));
}

TEST(clsGeneradorFtoComun, AMissingValueLeavesTheDataFileAsItWas) {
    struct Caso {
        vb::CollectionPtr valores;
        const char* mensaje;
    } casos[] = {
        {valores::documento("130", {{"EMAIL", QString()}}),
         "No se encuentra la propiedad 'EMAIL' del objeto 'CABECERA' en la colección Objeto/Propiedad."},
        {nullptr, "No se encuentra el objeto 'CABECERA' en la colección Objeto/Propiedad."},
    };
    for (const Caso& c : casos) {
        Generador x;
        x.g.colValoresObjetoPropiedad = c.valores;
        const QString datos = x.file("datos.txt", "   <PAGINA NUM='01'>\r\n");
        x.h.answerMessage(ui::Answer::OK, QString::fromUtf8(c.mensaje));
        EXPECT_FALSE(x.g.booGenerarFichero(datos));
        EXPECT_EQ(readFile(datos), "   <PAGINA NUM='01'>\r\n");
        EXPECT_EQ(x.ficheros(), QStringList{"datos.txt"});  // no temporary file left
        EXPECT_EQ(x.h.messages().back().icon, ui::Icon::Information);
    }
    Generador x;
    x.h.answerMessage(ui::Answer::OK, "No se encuentra el objeto 'CABECERA'");
    EXPECT_EQ(x.g.strModelo(), "");
}

TEST(clsGeneradorFtoComun, AMissingDataFileWritesNothing) {
    Generador x;
    x.g.colValoresObjetoPropiedad = valores::documento();
    x.h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(x.g.booGenerarFichero(x.path("falta.txt")));
    EXPECT_EQ(x.h.messages().back().title, "booIncorporarFichero");
    EXPECT_TRUE(x.ficheros().isEmpty());
}

TEST(clsGeneradorFtoComun, SectionsAreDefinedOnce) {
    Generador x;
    EXPECT_TRUE(x.g.booAgregarSeccion(" nueva ", "una"));
    // Names are compared trimmed and without regard to case. The last one was not added here: the
    // generator already has it.
    for (const char* nombre : {"NUEVA", " Nueva ", "e_cabecera"}) {
        x.h.answerMessage(ui::Answer::OK);
        EXPECT_FALSE(x.g.booAgregarSeccion(nombre, "otra")) << nombre;
        EXPECT_EQ(x.h.messages().back().title, "");
    }
}

// The model in force at the first conversion decides the table for good.
TEST(clsGeneradorFtoComun, ConversionsUseTheModelOfTheFirstCall) {
    Generador x;
    x.g.colValoresObjetoPropiedad = valores::documento("220");
    qint32 n = 0, s = 0;
    QString tipo, vec;
    x.g.ConversionKorvana_Comun(2025, 5, n, s, tipo, vec);
    EXPECT_EQ(s, 3);
    x.g.colValoresObjetoPropiedad = valores::documento("130");
    x.g.ConversionKorvana_Comun(2025, 5, n, s, tipo, vec);
    // The values now say 130, but the answer is still the one the 220 table gave.
    EXPECT_EQ(s, 3);
    x.g.ConversionComun_Korvana(2024, -1, n, s, tipo);
    EXPECT_EQ(n, 2029);
    EXPECT_EQ(s, 1);
}

}  // namespace

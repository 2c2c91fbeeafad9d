/*
 * Checks a print field from its definition row to the paper: how booAsignarPropiedades reads the
 * columns, how strValor aligns and cuts a value, and what ImprimirCampo leaves in a print file or
 * on a printer surface. The first tests build fields from rows made by fila and need no database.
 * The last two take a maestro from the fixture's definition and use the fields of page P9. In file
 * mode the result is read back with camposImpresos, and in printer mode as text from a PDF.
 */
#include "FixturaImpresion.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/clsCampoImpresion.h"
#include "libs/print/core/clsPaginaImpresion.h"

using fixtura::Definicion;

namespace {

// Builds a definition row with all the columns present and empty and the type T, then sets the
// given ones. Note the order of arguments: Add takes the value first, Replace the key first.
vb::CollectionPtr fila(std::initializer_list<std::pair<const char*, QString>> columnas) {
    auto f = vb::Collection::create();
    for (const char* c : {"PX", "PY", "NUM", "CONTADORPARTIDA", "TAG", "VITAL", "PARTIDA_NUMERO", "PARTIDA_TIPO",
                          "ALINEACION", "TABLA", "TIPO", "LST_ID", "LST_TIPO", "LST_FTO_COMUN"})
        f->Add(QString(), QString::fromLatin1(c));
    f->Replace(QStringLiteral("TIPO"), QStringLiteral("T"));
    for (const auto& [c, v] : columnas) f->Replace(QString::fromLatin1(c), v);
    return f;
}

// Gives a field on counter 7, so the data passed to strValor has to hold its value under 7.
clsCampoImpresion campo(const QString& alineacion, int longitud, const QString& tipo = "T") {
    clsCampoImpresion c;
    EXPECT_TRUE(c.booAsignarPropiedades(
        fila({{"CONTADORPARTIDA", "7"}, {"NUM", QString::number(longitud)}, {"ALINEACION", alineacion}, {"TIPO", tipo}}),
        false, "P9"));
    return c;
}

// The CAM records of a print file's pages, as "PX,PY,VALOR,PARTIDA_NUMERO,PARTIDA_SECUENCIA".
QStringList camposImpresos(const QString& fichero) {
    vb::CollectionPtr doc;
    QStringList out;
    const auto indice = B_FUN_IMAGEN::colCargarIndicePaginas(fichero, doc);
    // A missing index gets its own mark, so that it cannot pass for a file without fields.
    if (!indice) return {"<sin índice>"};
    for (const QVariant& e : *indice) {
        const auto pagina = B_FUN_IMAGEN::colCargarPagina_PorIndice(fichero, vb::toCollection(e));
        for (const QVariant& c : *pagina->collection("CAMPOS")) {
            const auto cam = vb::toCollection(c);
            QStringList v;
            for (const char* p : {"PX", "PY", "VALOR", "PARTIDA_NUMERO", "PARTIDA_SECUENCIA"})
                v << B_FUN_IMAGEN::strPropiedadObjeto(cam, p);
            out << v.join(',');
        }
    }
    return out;
}

}  // namespace

TEST(CampoImpresion, CodigosDeTipo) {
    // Codes are trimmed and read without regard to case, and the three-letter names are accepted
    // next to the one-letter codes.
    const struct {
        const char* codigo;
        const char* tipo;
    } casos[] = {{"t", "TXT"}, {"N", "NUM"}, {"%", "NUM"}, {"q", "NUM"}, {"I", "IMP"}, {"$", "IMP"},
                 {"b", "BMP"}, {" txt ", "TXT"}, {"BMP", "BMP"}, {"NUM", "NUM"}, {"IMP", "IMP"}};
    for (const auto& c : casos) {
        clsCampoImpresion f;
        EXPECT_TRUE(f.booAsignarPropiedades(fila({{"TIPO", c.codigo}}), false, "")) << c.codigo;
        EXPECT_EQ(f.strTipo, c.tipo) << c.codigo;
    }
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK,
                    "Error en el campo TIPO de la tabla de Definición de impresos: Valor incorrecto 'X'.");
    clsCampoImpresion f;
    // A wrong type makes the call fail, but the row is still read: the type falls back to TXT, and
    // list and page are set, with the list id trimmed and in upper case.
    EXPECT_FALSE(f.booAsignarPropiedades(fila({{"TIPO", "x"}, {"LST_ID", " l1 "}}), false, "P9"));
    EXPECT_EQ(f.strTipo, "TXT");
    EXPECT_EQ(f.strLST_ID, "L1");
    EXPECT_EQ(f.strPagina, "P9");
    EXPECT_FALSE(f.booAsignarPropiedades(nullptr, false, ""));
}

TEST(CampoImpresion, PosicionesYAlineacionesLeidas) {
    // Halves round to the even neighbour, so 1234.5 gives 1234 and 1235.5 gives 1236. Text counts
    // up to its first non-digit, and empty text is 0. An empty or unknown alignment becomes I.
    const struct {
        const char* px;
        qint32 lngPx;
        const char* alineacion;
        const char* strAlineacion;
    } casos[] = {{"1234.5", 1234, "", "I"}, {"1235.5", 1236, "X", "I"}, {"", 0, " d ", "D"}, {"7abc", 7, "C", "C"}};
    for (const auto& c : casos) {
        clsCampoImpresion f;
        f.booAsignarPropiedades(fila({{"PX", c.px}, {"ALINEACION", c.alineacion}}), false, "");
        EXPECT_EQ(f.lngPx, c.lngPx) << c.px;
        EXPECT_EQ(f.strAlineacion, c.strAlineacion) << c.alineacion;
    }
}

TEST(CampoImpresion, ValoresAlineadosYCortados) {
    const struct {
        const char* alineacion;
        int longitud;
        const char* valor;
        const char* esperado;
    } casos[] = {
        {"I", 5, "ABC", "ABC  "},   {"D", 5, "ABC", "  ABC"},   {"C", 5, "ABC", " ABC "},
        {"I", 2, "ABC", "AB"},      {"D", 2, "ABC", "BC"},      {"C", 2, "ABC", "AB"},
        {"C", 4, "A", " A  "},      {"C", 8, "A", "   A    "}, {"I", 0, "ABC", ""},
        {"I", 3, "($0001$NIF$)", "($0001$NIF$)"},                {"I", 3, "($ABC$)", "($A"},
    };
    for (const auto& c : casos) {
        clsCampoImpresion f = campo(c.alineacion, c.longitud);
        EXPECT_EQ(f.strValor(fixtura::datos({{7, c.valor}}), nullptr), c.esperado) << c.alineacion << c.longitud;
    }
    // For a bitmap field the value is a file path, which cutting to 3 characters would ruin, so it
    // passes whole.
    clsCampoImpresion bmp = campo("D", 3, "B");
    EXPECT_EQ(bmp.strValor(fixtura::datos({{7, "/tmp/VOVBMPRBC_X_1_2_3.BMP"}}), nullptr), "/tmp/VOVBMPRBC_X_1_2_3.BMP");
    EXPECT_EQ(clsCampoImpresion::Alinear(" c ", "AB", 5), " AB  ");
}

TEST(CampoImpresion, ClaveQueFaltaYValoresDePrueba) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, " Contador '7'");
    clsCampoImpresion f = campo("I", 5);
    // The data holds counter 8 and the field asks for 7: the value is empty and a box names the
    // missing counter.
    EXPECT_EQ(f.strValor(fixtura::datos({{8, "X"}}), nullptr), "");
    EXPECT_EQ(testsupport::titles(h), QStringList{"Valor Campo"});

    // Sample text is the counter number filled up with X to the field's length; 12 does not fit in
    // one character, so X stands in its place.
    const struct {
        int contador, longitud;
        const char* prueba;
    } pruebas[] = {{12, 2, "12"}, {12, 1, "X"}, {12, 5, "12XXX"}};
    for (const auto& p : pruebas) {
        clsCampoImpresion c;
        c.lngContador = p.contador;
        c.lngLongitud = p.longitud;
        EXPECT_EQ(c.StrDatoPrueba(), p.prueba);
    }
    clsCampoImpresion g;
    g.booAsignarPropiedades(fila({{"PX", "100"}, {"PY", "200"}, {"CONTADORPARTIDA", "3"}}), false, "");
    EXPECT_EQ(g.strPropiedadesGrid(), "\t100\t200\t3\tS");
}

TEST(CampoImpresion, CamposEnElFicheroDeImpresion) {
    Definicion def;
    auto pi = def.maestro();
    auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    ASSERT_TRUE(copia);
    const auto campos = copia->colCamposPagina("P9");
    ASSERT_TRUE(campos);
    ASSERT_EQ(campos->Count(), 2);  // the field without a box row and the list fields are not the page's
    // The collection counts from 1: the first field of P9 reads counter 8 and the second, the
    // amount, counter 7.
    const auto importe = campos->Item(2).value<CampoImpresionPtr>();
    const auto texto = campos->Item(1).value<CampoImpresionPtr>();
    const auto datos = fixtura::datos({{7, "1.234,56"}, {8, "   "}});
    copia->objPagina("P9")->ImprimirPreImpreso(*copia);
    // Printed as a plain field, the amount keeps its own position and gets sequence 0, although 3
    // is passed.
    importe->ImprimirCampo(*copia, datos, 3);
    texto->ImprimirCampo(*copia, datos, 3);  // blanks only: not written
    // Printed as a list line, it moves down by (3 - 1) * 200 = 400, from 2000 to 2400, and 3
    // becomes its sequence.
    importe->ImprimirCampoListado(*copia, datos, 3, 0, 200);
    copia->FinalizarDocumento();
    EXPECT_EQ(camposImpresos(copia->strFicheroDOC()),
              QStringList({"1000,2000,    1.234,56,101,0", "1000,2400,    1.234,56,101,3"}));
}

TEST(CampoImpresion, CampoEnUnaCopiaDeImpresora) {
    Definicion def;
    auto pi = def.maestro();
    const QString pdf = def.tmp.path("impresora.pdf");
    // The surface is set before the copy is asked for, so the copy prints into a PDF file and the
    // test needs no real printer.
    pi->setSuperficie(std::make_shared<print::Surface>(print::Target::printerFile(pdf)));
    auto copia = pi->objProcesadorImpresion_ModoImpresion("");
    ASSERT_TRUE(copia);
    copia->colCamposPagina("P9")->Item(2).value<CampoImpresionPtr>()->ImprimirCampo(
        *copia, fixtura::datos({{7, "987,65"}}), 0);
    copia->FinalizarDocumento();
    QProcess texto;
    // Reading the text back needs pdftotext on the machine; the "-" sends its output to standard
    // output. The document is finished first, so that the PDF is complete.
    texto.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(texto.waitForFinished());
    EXPECT_TRUE(texto.readAllStandardOutput().contains("987,65"));

    auto sinImpresora = def.maestro();
    sinImpresora->setSuperficie(std::make_shared<print::Surface>(print::Target::printer()));
    // The null copy can be checked just on a machine without printers; elsewhere this part checks
    // nothing.
    if (!print::printers::any()) {
        EXPECT_FALSE(sinImpresora->objProcesadorImpresion_ModoImpresion(""));
    }
}

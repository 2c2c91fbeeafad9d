/*
 * Checks the reading and joining of print files, which are text made of one DOC line and then PAG
 * lines, each followed by its CAM lines. An index pass records where each printable page starts,
 * and a page is then loaded through its index entry or read in sequence from an open file. Small
 * builders write the lines, so a test can make a file whose counts or properties do not agree. A
 * null result means failure; an empty collection is a valid answer.
 */
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/FicheroTexto.h"
#include "platform/testmain/testsupport.h"

using namespace B_FUN_IMAGEN;
using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// A print file made of lines joined with CR LF.
QString fichero(const TempFolder& tmp, const QStringList& lineas, const char* nombre = "DOC.TXT") {
    // Latin-1 gives one byte per character, so string lengths can be used as file positions. The
    // last line also ends in CR LF.
    return tmp.file(nombre, (lineas.join("\r\n") + "\r\n").toLatin1());
}

// The field count is a plain argument, not derived from the CAM lines, so a test can make it
// wrong.
QString pag(const QString& id, const QString& campos, const QString& especial = QString()) {
    return "PAG: COD_PAGINA='" + id + "' NUM_CAMPOS='" + campos + "' ESPECIAL='" + especial +
           "' IDENTIFICATIVO='" + id + "'";
}

QString cam(const QString& valor) { return "CAM: PX='1' PY='2' VALOR='" + valor + "' TIPO='TXT'"; }

QStringList codigos(const vb::CollectionPtr& indice) {
    QStringList out;
    for (const QVariant& v : *indice) out << strPropiedadObjeto(vb::toCollection(v), "COD_PAGINA");
    return out;
}

QStringList valoresCampos(const vb::CollectionPtr& pagina) {
    QStringList out;
    for (const QVariant& v : *pagina->collection("CAMPOS")) out << strPropiedadObjeto(vb::toCollection(v), "VALOR");
    return out;
}

}  // namespace

TEST(PaginasImpresion, IndiceConPosicionesYPaginasNoImprimibles) {
    TempFolder tmp;
    // A DOC line of 118 characters and its CR LF: the first page starts at byte 121.
    const QString doc = "DOC: REFERENCIA='" + QString(100, u'X') + "'";
    ASSERT_EQ(doc.size(), 118);
    // P2 is marked NOIMPRIMIBLE and has no fields, so it drops out of the index. P3 has the mark
    // in lower case and two fields, and stays.
    const QString ruta = fichero(tmp, {doc, pag("P1", "1"), cam("a"), pag("P2", "0", "NOIMPRIMIBLE"),
                                       pag("P3", "2", "noimprimible"), cam("b"), cam("c")});
    vb::CollectionPtr propiedadesDOC;
    const auto indice = colCargarIndicePaginas(ruta, propiedadesDOC);
    ASSERT_TRUE(indice);
    EXPECT_EQ(codigos(indice), QStringList({"P1", "P3"}));
    // SEEK counts from 1: 118 + 2 bytes come before the page, so it starts at 121.
    EXPECT_EQ(strPropiedadObjeto(indice->collection(1), "SEEK"), "121");
    EXPECT_EQ(strPropiedadObjeto(propiedadesDOC, "REFERENCIA").size(), 100);

    QStringList cargadas;
    // P3 is loaded by its own position, which shows that the skipped P2 does not shift later
    // entries.
    for (const QVariant& entrada : *indice) {
        const auto pagina = colCargarPagina_PorIndice(ruta, vb::toCollection(entrada));
        ASSERT_TRUE(pagina);
        cargadas << strPropiedadPagina(pagina, "COD_PAGINA") + ":" + valoresCampos(pagina).join(",");
    }
    EXPECT_EQ(cargadas, QStringList({"P1:a", "P3:b,c"}));
}

TEST(PaginasImpresion, TodasNoImprimiblesDanIndiceVacio) {
    TempFolder tmp;
    vb::CollectionPtr doc;
    const auto indice =
        colCargarIndicePaginas(fichero(tmp, {"DOC: A='1'", pag("P1", "0", "NOIMPRIMIBLE")}), doc);
    // Nothing to print is not an error, so the index exists with no entries.
    ASSERT_TRUE(indice);
    EXPECT_EQ(indice->Count(), 0);
}

TEST(PaginasImpresion, FallosDelIndice) {
    TempFolder tmp;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    vb::CollectionPtr doc;
    // The first PAG line has just its code, which makes the whole index fail even though P2 is
    // complete. The DOC properties were read before that and stay set.
    EXPECT_FALSE(colCargarIndicePaginas(fichero(tmp, {"DOC: A='1'", "PAG: COD_PAGINA='P1'", pag("P2", "0")}), doc));
    EXPECT_EQ(testsupport::titles(h), QStringList{"colCargarIndicePaginas"});
    EXPECT_TRUE(doc);

    h.answerMessage(ui::Answer::OK);
    // doc still holds the earlier properties here; a file that cannot be opened must clear them.
    EXPECT_FALSE(colCargarIndicePaginas(tmp.path("FALTA.TXT"), doc));
    EXPECT_FALSE(doc);
}

TEST(PaginasImpresion, CuentaDeCamposQueNoCuadra) {
    TempFolder tmp;
    const QString ruta = fichero(tmp, {"DOC: A='1'", pag("P1", "3"), cam("a"), cam("b")});
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Error al cargar la página, se esperaba cargar 3, pero se cargaron 2.");
    vb::CollectionPtr doc;
    // Building the index does not compare the count with the CAM lines. The mismatch shows when
    // the page is loaded.
    const auto indice = colCargarIndicePaginas(ruta, doc);
    ASSERT_TRUE(indice);
    EXPECT_FALSE(colCargarPagina_PorIndice(ruta, indice->collection(1)));
}

TEST(PaginasImpresion, CampoExtraEnLaPaginaQueSeIdentifica) {
    TempFolder tmp;
    const QString ruta = fichero(tmp, {"DOC: A='1'", pag("P1", "2"), cam("a"), cam("b"), pag("P2", "2"), cam("c"),
                                       cam("d"), pag("P3", "0")});
    auto extra = colNuevoRegistroCAM();
    strPropiedadObjeto(extra, "VALOR", "X");
    FicheroTexto f;
    f.abrir(ruta, FicheroTexto::Modo::Lectura);
    // Steps over the DOC line, as colCargarPagina expects to start at a page.
    f.leerLinea();
    QStringList paginas;
    while (!f.finFichero()) {
        // Each call leaves the file at the next page, which is what lets the loop reach the end.
        const auto pagina = colCargarPagina(f, "P2", extra);
        ASSERT_TRUE(pagina);
        paginas << valoresCampos(pagina).join(",");
    }
    // The extra field goes into P2 alone, after its first field, and does not upset the declared
    // count of 2. P3 has no fields and joins to an empty string.
    EXPECT_EQ(paginas, QStringList({"a,b", "c,X,d", ""}));
}

TEST(PaginasImpresion, AnexarSinRegistrosDOC) {
    TempFolder tmp;
    const QString destino = fichero(tmp, {"DOC: A='1'", pag("P1", "0")}, "DESTINO.TXT");
    const QByteArray antes = readFile(destino);
    // A source with just a DOC line adds nothing and still succeeds, leaving the target byte for
    // byte the same.
    EXPECT_TRUE(booAgregarFicImpresion(fichero(tmp, {"DOC: A='2'"}, "SOLO_DOC.TXT"), destino));
    EXPECT_EQ(readFile(destino), antes);

    // The source's DOC line and the line with no record type are dropped; the page and its field
    // are appended unchanged.
    EXPECT_TRUE(booAgregarFicImpresion(fichero(tmp, {"DOC: A='3'", "sin tipo", pag("P2", "1"), cam("b")}), destino));
    EXPECT_EQ(readFile(destino), antes + (pag("P2", "1") + "\r\n" + cam("b") + "\r\n").toLatin1());
}

TEST(PaginasImpresion, IdentificadorNulo) {
    // The mark is NULL with its colon, in either case and not just at the start. Without the colon
    // the text is an ordinary identifier.
    EXPECT_TRUE(booIdentificadorNulo("  null:13001"));
    EXPECT_TRUE(booIdentificadorNulo("13001NULL:"));
    EXPECT_FALSE(booIdentificadorNulo("NULL13001"));
}

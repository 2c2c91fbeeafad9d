/*
 * Tests the print processor from loading its definition out of the test database to handing out
 * file-mode copies. A test builds its own Definicion, takes a started processor from maestro or
 * starts one with booIniciar, and alters tables, settings or the draw as it needs. Expected
 * messages are queued on a scripted handler before the call that raises them, so moving an
 * answerMessage after its call breaks the test.
 */
#include "FixturaImpresion.h"
#include "common/BFG_FIC.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/clsCampoImpresion.h"
#include "libs/print/core/clsDocumentoImpresion.h"
#include "libs/print/core/clsListaImpresion.h"
#include "libs/print/core/clsPaginaImpresion.h"

using fixtura::Definicion;
using testsupport::titles;

namespace {

// A null collection gives "<nada>", so that it cannot be mistaken for an empty one.
QStringList claves(const vb::CollectionPtr& c) { return c ? c->Keys() : QStringList{"<nada>"}; }

// The collection must not be null here; the codes come out in its own order, which the tests
// compare.
QStringList codigosPaginas(const vb::CollectionPtr& c) {
    QStringList out;
    for (const QVariant& v : *c) out << v.value<PaginaImpresionPtr>()->strCodigo;
    return out;
}

}  // namespace

TEST(ProcesadorImpresion, CargaLasColeccionesEnSuOrden) {
    Definicion def;
    auto pi = def.maestro();
    EXPECT_EQ(claves(pi->colDocumentos()), QStringList{"130"});
    EXPECT_EQ(codigosPaginas(pi->colPaginas()), QStringList({"P9", "P10", "A1"}));
    EXPECT_EQ(codigosPaginas(pi->colPaginasNormales()), QStringList({"P9", "P10"}));
    EXPECT_EQ(codigosPaginas(pi->colPaginasAnexo()), QStringList{"A1"});
    // The three collections hold the same page objects.
    EXPECT_EQ(pi->colPaginas()->Item("A1").value<PaginaImpresionPtr>(),
              pi->colPaginasAnexo()->Item("a1").value<PaginaImpresionPtr>());

    // Blanks around the code and its case must not matter.
    const auto p9 = pi->objPagina(" p9 ");
    ASSERT_TRUE(p9);
    EXPECT_EQ(p9->strDocumento, "130");
    EXPECT_EQ(p9->strFichero, "P9.SVG");
    EXPECT_TRUE(p9->booVital);
    EXPECT_TRUE(p9->booInicioDeclaracion);
    EXPECT_EQ(p9->lngOrientacion(), 1);
    const auto p10 = pi->objPagina("P10");
    EXPECT_EQ(p10->strOrientacion, "H");
    EXPECT_EQ(p10->strIdPagFtoComun, "2");
    // Positions count from 1, so 2 is the second page in loading order.
    EXPECT_EQ(pi->strCodigoPagina(2), "P10");
    EXPECT_EQ(pi->lngNumPaginas(), 3);
    EXPECT_EQ(pi->strCarpetaWMF(), def.carpetaWMF());
    EXPECT_EQ(pi->strCodigoAplicacion(), "RED13014");

    // The list defined on P9 also sits on its annex page, moved and cut to its detail fields.
    const auto l1 = p9->objListaImpresion("l1");
    ASSERT_TRUE(l1);
    EXPECT_EQ(l1->strSublista_Tipo, "SIMPLE");
    EXPECT_EQ(l1->strID_PaginaAnexo, "A1");
    EXPECT_EQ(l1->colCampos()->Count(), 2);
    const auto enAnexo = pi->objPagina("A1")->objListaImpresion("L1");
    ASSERT_TRUE(enAnexo);
    EXPECT_TRUE(enAnexo->booExterna());
    EXPECT_EQ(enAnexo->lngLineas, 20);
    // Of the two fields the list has on P9, a single one, at x 800, is left on the annex.
    ASSERT_EQ(enAnexo->colCampos()->Count(), 1);
    EXPECT_EQ(enAnexo->colCampos()->Item(1).value<CampoImpresionPtr>()->lngPx, 800);
}

TEST(ProcesadorImpresion, IdiomaDeLasDescripcionesYLasImagenes) {
    // E and EUS, with or without blanks and in either case, pick the P9E picture; other codes fall
    // back to P9. ES is there because a test on the first letter alone would take it for E.
    const struct {
        const char* idioma;
        const char* fichero;
    } casos[] = {{"E", "P9E.SVG"}, {" eus ", "P9E.SVG"}, {"EUS", "P9E.SVG"},
                 {"C", "P9.SVG"},  {"ES", "P9.SVG"},     {"", "P9.SVG"}};
    Definicion def;
    for (const auto& c : casos) {
        auto pi = def.maestro("130", c.idioma);
        EXPECT_EQ(pi->objPagina("P9")->strFichero, c.fichero) << c.idioma;
    }
}

TEST(ProcesadorImpresion, DocumentosQueSeCarganONo) {
    Definicion def;
    // An empty document code loads all documents, in this order of codes and pages.
    auto todos = def.maestro("");
    EXPECT_EQ(claves(todos->colDocumentos()), QStringList({"130", "DA"}));
    EXPECT_EQ(codigosPaginas(todos->colPaginas()), QStringList({"P9", "P10", "A1", "DA1"}));

    // A code that matches no document leaves an empty definition instead of failing the start.
    auto ninguno = def.maestro("X");
    EXPECT_EQ(ninguno->lngNumPaginas(), 0);

    // P9 already belongs to document 130. Page codes must be unique across the documents loaded
    // together, so a start with an empty document code, which takes in both, has to fail.
    def.db->Execute("INSERT INTO MI_DEFIMP_PAGINAS (ID_DOCUMENTO, ID_PAGINA, ORDEN, FIC_CAS) VALUES "
                    "('DA', 'P9', 2, 'DA1.svg')");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // The first message may have any text, as its title is checked below; the second must carry
    // the general loading error.
    h.answerMessage(ui::Answer::OK);
    h.answerMessage(ui::Answer::OK, "Error en la carga de la definición de los impresos de '");
    ClsProcesadorImpresion pi;
    EXPECT_FALSE(pi.booIniciar(def.db, "C", "", def.carpetaWMF(), "RED13014", 1, 0, 0));
    EXPECT_EQ(titles(h).first(), "booCargarDefinicionImpresos");
}

TEST(ProcesadorImpresion, ArranquesQueFallan) {
    Definicion def;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "No se encuentra la carpeta '");
    ClsProcesadorImpresion sinCarpeta;
    EXPECT_FALSE(sinCarpeta.booIniciar(def.db, "C", "130", def.tmp.path("_WMF/otra"), "RED13014", 1, 0, 0));

    // Without its messages table the processor cannot start, even though the folder and the
    // definition are in order.
    def.db->Execute("DROP TABLE MI_MENSAJES_PROIMP");
    h.setLenient();
    ClsProcesadorImpresion sinMensajes;
    EXPECT_FALSE(sinMensajes.booIniciar(def.db, "C", "130", def.carpetaWMF(), "RED13014", 1, 0, 0));
    // The lenient handler lets other messages through, so the check is on the last one.
    EXPECT_TRUE(h.messages().back().text.contains("No se pudo cargar el gestor de mensajes"));
}

TEST(ProcesadorImpresion, MarcasDeLasPaginas) {
    Definicion def;
    auto pi = def.maestro();
    const auto p9 = pi->objPagina("P9");
    EXPECT_EQ(p9->strMarca("ADM"), "S");
    EXPECT_EQ(p9->strMarca("Net"), "N");
    // A registered mark with nothing to show for this page reads as empty, while an unregistered
    // one also raises a message, as checked next.
    EXPECT_EQ(pi->objPagina("P10")->strMarca(" adm "), "");

    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // One answer is for reading the unknown mark and the other for writing it.
    h.answerMessage(ui::Answer::OK, "No se encuentra la marca 'XYZ' en la página 'P9'.");
    h.answerMessage(ui::Answer::OK, "No se encuentra la marca 'XYZ' en la página 'P9'.");
    EXPECT_EQ(p9->strMarca("xyz"), "");
    p9->strMarca("XYZ", "s");
    // Writing keeps the value's case, hence the lower-case "s" read back.
    p9->strMarca("NET", "s");
    EXPECT_EQ(p9->strMarca("NET"), "s");

    // The first case has two equals signs and the second is well formed but names a mark that is
    // not registered; both must stop the start.
    const struct {
        const char* marcas;
        const char* mensaje;
    } fallos[] = {{"ADM=S=X", "Error de sintaxis en la marca: 'ADM=S=X'."},
                  {"XYZ=S", "Marca no registrada: XYZ=S'."}};
    for (const auto& f : fallos) {
        def.db->Execute("UPDATE MI_DEFIMP_PAGINAS SET MARCAS=? WHERE ID_PAGINA='P10'", {f.marcas});
        // A bad mark brings two messages: the detail with its document and page, then the general
        // loading error.
        h.answerMessage(ui::Answer::OK, QString("Documento: '130'.\r\nPágina: 'P10'.\r\n") + f.mensaje);
        h.answerMessage(ui::Answer::OK, "Error en la carga de la definición");
        ClsProcesadorImpresion otro;
        EXPECT_FALSE(otro.booIniciar(def.db, "C", "130", def.carpetaWMF(), "RED13014", 1, 0, 0)) << f.marcas;
    }
}

TEST(ProcesadorImpresion, CopiasQueCompartenPaginasYCarpetas) {
    Definicion def;
    auto pi = def.maestro();
    auto copia = pi->objProcesadorImpresion_ModoFichero("A", "REF1", true, "", nullptr);
    ASSERT_TRUE(copia);
    // The copy and its master hold the same page objects, so a mark written through one is read
    // through the other.
    copia->colPaginas()->Item("P10").value<PaginaImpresionPtr>()->strMarca("NET", "S");
    EXPECT_EQ(pi->objPagina("P10")->strMarca("NET"), "S");

    // The reference is the same as the first copy's, yet this one must get a folder of its own.
    auto otra = pi->objProcesadorImpresion_ModoFichero("I", "REF1", true, "", nullptr);
    ASSERT_TRUE(otra);
    EXPECT_NE(copia->strFicheroDOC(), otra->strFicheroDOC());
    const QStringList carpetas = testsupport::texts(pi->colCarpetasTemporales());
    ASSERT_EQ(carpetas.size(), 2);
    // The file is named after the application code, so it is the folder that keeps two copies
    // apart.
    EXPECT_EQ(copia->strFicheroDOC(), carpetas[0] + "/RED13014.TXT");
    EXPECT_EQ(otra->strFicheroDOC(), carpetas[1] + "/RED13014.TXT");
    EXPECT_TRUE(carpetas[0].contains(QRegularExpression("/VOV/P[0-9]{6}$"))) << carpetas[0].toStdString();
    EXPECT_EQ(copia->lngModoDOC(), ClsProcesadorImpresion::ModoFichero);
    // The master has no print file of its own; the copies do the writing.
    EXPECT_EQ(pi->strFicheroDOC(), "");
}

TEST(ProcesadorImpresion, SinCarpetaTemporalLibre) {
    Definicion def;
    auto pi = def.maestro();
    // Every draw names the same folders, and all 1001 of them are taken.
    pi->setSorteo([] { return 0.5; });
    const QString base = BFG_FIC::strComponerRuta(BFG_FIC::strDirectorioTemporal(), "VOV");
    // The number is padded to three digits: 0 gives P500000, 999 gives P500999 and 1000 gives
    // P5001000.
    for (int n = 0; n <= 1000; ++n)
        QDir().mkpath(base + "/P500" + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Iniciar impresión a fichero: No se pudo crear la carpeta temporal.");
    EXPECT_FALSE(pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr));
    // A failed attempt must not leave a folder on the master's list.
    EXPECT_EQ(pi->colCarpetasTemporales()->Count(), 0);
    // The taken names go away again, or they could block a later draw.
    QDir(base).removeRecursively();
}

TEST(ProcesadorImpresion, ElTituloVuelveAlSuValor) {
    Definicion def;
    auto pi = def.maestro();
    auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    // Set on the master after the copy was made, and still the title that the copy reports at the
    // end.
    pi->strTituloAplicacion("GQ130");
    copia->ImprimirPagina(fixtura::datos({{30, "X"}}), "P10", "Mod.130 - Administración");
    EXPECT_EQ(pi->strTituloAplicacion(), "GQ130");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "No se encuentra la página cuyo código es 'NADA'");
    // The title given for a page lasts for that call alone, and it must be put back even when the
    // page is not found.
    copia->ImprimirPagina(fixtura::datos({}), "NADA", "Otro");
    EXPECT_EQ(copia->strTituloAplicacion(), "GQ130");
}

TEST(ProcesadorImpresion, PropiedadesSencillas) {
    Definicion def;
    auto pi = def.maestro("130", "C", 1);
    ClsProcesadorImpresion version;
    EXPECT_TRUE(version.booIniciar(def.db, "C", "130", def.carpetaWMF(), "X", 2, 15, 0));
    // Version and revision take two digits each: 2 and 15 make V0215.
    EXPECT_EQ(version.strVersionAplicacion(), "V0215");
    EXPECT_FALSE(version.booDesarrollo());
    EXPECT_TRUE(pi->booDesarrollo());
    // Unusable settings fall back to a default: a blank font to COURIER, a size that is no number
    // to 8, and empty copies to 0.
    pi->TipoLetra("   ");
    EXPECT_EQ(pi->strTipoLetra(), "COURIER");
    pi->TamanoLetra("no");
    EXPECT_EQ(pi->dblTamanoLetra(), 8.0);
    pi->Copias("");
    EXPECT_EQ(pi->lngCopias(), 0);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Código de orientación de página incorrecto: 3");
    pi->lngOrientacion(2);
    // A rejected orientation raises the message and leaves the earlier value, 2, in place.
    pi->lngOrientacion(3);
    EXPECT_EQ(pi->lngOrientacion(), 2);
}

// Every page of the form-130 print document filled with a full declaration and
// written into a PDF: each value must land inside the box its page image draws
// for it (the box's id is "K_" and the value's counter).
#include "ModImp/clsDeclaracion130.h"
#include "ModImp/clsMI130.h"
#include "ModImp/tests/Entorno130.h"
#include "common/BFG_BAS.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/ComponentePDF.h"
#include "libs/print/core/clsDocPDF.h"
#include "platform/print/surface.h"
#include "platform/ui/scriptedhandler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

using entorno::Entorno;
using entorno::poner;

// The processor under test and the checks both take their page images from this one folder, so the
// boxes measured are those of the images being printed.
const QString kCarpetaWMF = QStringLiteral(GQ_PROGRAM_DIR "/ModImp/_WMF");

// One word as pdftotext reports it. The vertical coordinate grows downwards from the top of the
// page, as in the page images, so boxes can be compared without flipping.
struct Palabra {
    QString texto;
    QRectF caja;  // points
};

// The words of each page of a PDF with their boxes.
QList<QList<Palabra>> palabras(const QString& pdf) {
    QProcess p;
    // pdftotext must be on the path. Without it the output is empty, the result has no pages, and
    // the callers stop at their page count.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression pagina(QStringLiteral("<page "));
    // The captures are left, top, right and bottom in that order, then the text up to the next
    // tag.
    static const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<QList<Palabra>> out;
    // The piece before the first page tag is the document's header, so it is dropped and entry i
    // is page i. A page without words still adds an empty list, which keeps the later pages at
    // their index.
    for (const QString& trozo : html.split(pagina).mid(1)) {
        QList<Palabra> l;
        for (auto it = re.globalMatch(trozo); it.hasNext();) {
            const auto m = it.next();
            QString t = m.captured(5);
            // The text is compared with the map's values as they are, so these escapes have to be
            // undone first.
            t.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
            l << Palabra{t, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))};
        }
        out << l;
    }
    return out;
}

// The boxes a page image draws, by id, in twips.
QMap<QString, QRectF> cajas(const QString& svg) {
    QMap<QString, QRectF> out;
    QFile f(svg);
    // An image that can't be opened gives an empty map, which comprobarPagina then reports as "no
    // box" for each value it looks up.
    if (!f.open(QIODevice::ReadOnly)) return out;
    QXmlStreamReader x(&f);
    while (!x.atEnd()) {
        // Only the rectangle's own attributes count; a transform on an enclosing group is not
        // applied.
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != u"rect") continue;
        const auto a = x.attributes();
        const QString id = a.value(QStringLiteral("id")).toString();
        // Rectangles without an id are not boxes for a value. Should an id appear twice, the later
        // rectangle replaces the earlier one.
        if (id.isEmpty()) continue;
        out.insert(id, QRectF(a.value(QStringLiteral("x")).toDouble(), a.value(QStringLiteral("y")).toDouble(),
                              a.value(QStringLiteral("width")).toDouble(), a.value(QStringLiteral("height")).toDouble()));
    }
    return out;
}

// A rectangle of the page image where the PDF library places it, in points.
QRectF enPuntos(const QRectF& twips) {
    // Twips become millimetres from the library's origin, then points: a position that comes to
    // 50.8 mm is 50.8 * 72 / 25.4 = 144 points. Each axis has its own origin and scale, so both
    // corners are converted instead of the size.
    auto x = [](double t) { return (ComponentePDF::kOrigenX + t * ComponentePDF::kMmPorTwipX) * 72 / 25.4; };
    auto y = [](double t) { return (ComponentePDF::kOrigenY + t * ComponentePDF::kMmPorTwipY) * 72 / 25.4; };
    return QRectF(QPointF(x(twips.left()), y(twips.top())), QPointF(x(twips.right()), y(twips.bottom())));
}

// The fields of a page: counter and kind.
QList<QPair<int, QString>> campos(Entorno& e, const QString& pagina) {
    QList<QPair<int, QString>> out;
    // Rows with an LST_ID are left out, and both NULL and an empty text count as having none. The
    // page id goes into the statement as it is, so pass only plain ids such as 13001.
    const auto filas = BFG_BAS::colConsultaDAO(
        e.db, QStringLiteral("SELECT CONTADORPARTIDA, TIPO FROM MI_DEFIMP_CAMPOS WHERE ID_PAGINA='") + pagina +
                  QStringLiteral("' AND (LST_ID IS NULL OR LST_ID='')"));
    for (const QVariant& f : *filas) {
        const auto fila = f.value<vb::CollectionPtr>();
        out << qMakePair(fila->Item("CONTADORPARTIDA").toInt(), fila->Item("TIPO").toString());
    }
    return out;
}

// Every value of the map on the page lies in its box; the values checked are counted.
int comprobarPagina(Entorno& e, const QString& pagina, const QString& idioma, const QList<Palabra>& enPdf,
                    const vb::CollectionPtr& mapa) {
    // Page 13001 in "E" reads 13001_EUS.SVG; any other language code reads the _CAS image.
    const auto rects = cajas(kCarpetaWMF + QLatin1Char('/') + pagina + (idioma == u"E" ? "_EUS.SVG" : "_CAS.SVG"));
    int comprobados = 0;
    for (const auto& [contador, tipo] : campos(e, pagina)) {
        const QString clave = QStringLiteral("K_%1").arg(contador);
        // A bitmap leaves no words in the PDF to look for, and a field the map lacks has no value
        // to check.
        if (tipo == u"BMP" || !mapa->Exists(clave)) continue;
        // The PDF's text comes back word by word, so a value has to be split the same way: "944 12
        // 34 56" is looked up as "944" and "56".
        const QStringList trozos = vb::CStr(mapa->Item(clave)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (trozos.isEmpty()) continue;
        SCOPED_TRACE((pagina + QLatin1Char(' ') + idioma + QLatin1Char(' ') + clave).toStdString());
        if (!rects.contains(clave)) {
            ADD_FAILURE() << "no box";
            continue;
        }
        const QRectF caja = enPuntos(rects.value(clave));
        // The first and last words are where a text that is too long or misaligned leaves its box.
        // A value of a single word is simply checked twice.
        for (const QString& trozo : {trozos.first(), trozos.last()}) {
            // The same text may stand several times on a page, so one occurrence inside the box is
            // enough. Its centre and its top right corner must be inside, with half a point of
            // tolerance on the right: a word ending 0.4 points past the edge passes, one ending
            // 0.6 past it fails.
            bool dentro = false;
            for (const Palabra& p : enPdf)
                if (p.texto == trozo && caja.contains(p.caja.center()) && caja.contains(p.caja.topRight() - QPointF(0.5, 0)))
                    dentro = true;
            EXPECT_TRUE(dentro) << trozo.toStdString();
        }
        // Counts values that were compared, whether or not they passed; the caller uses the total
        // to notice a run that checked next to nothing.
        ++comprobados;
    }
    return comprobados;
}

// A full declaration: every printed value set, amounts the largest their length allows.
vb::CollectionPtr declaracionLlena(Entorno& e) {
    auto d = entorno::declaracionEjemplo(e.objetos);
    entorno::ponerIBAN(e.objetos, d);
    for (const char* p : {"GP1_RENDIMIENTO", "GP1_IMPORTE_PF", "GP1_RETENCION", "GP1_CUOTA", "GP5_RENDIMIENTO",
                          "GP5_IMPORTE_PF", "GP5_RETENCION", "GP2_RENDIMIENTO", "GP2_IMPORTE_PF", "GP2_RETENCION",
                          "GP2_CUOTA", "GP7_RENDIMIENTO", "GP7_IMPORTE_PF", "GP7_RETENCION", "GP7_CUOTA",
                          "GP8_RENDIMIENTO", "GP8_IMPORTE_PF", "GP10_TOTAL"})
        entorno::importe(e.objetos, d, p, "999999999999.99");
    // The negative amount has its sign on top of the same fourteen digits, so it asks for more
    // width than the others.
    entorno::importe(e.objetos, d, "GP5_CUOTA", "-999999999999.99");
    for (const char* p : {"GP1_PORCENTAJE", "GP2_PORCENTAJE", "GP5_PORCENTAJE", "GP7_PORCENTAJE", "GP8_PORCENTAJE"})
        entorno::importe(e.objetos, d, p, "100");
    poner(e.objetos, d, "DECLARANTE", "NOMBRE", QStringLiteral("GARCIA LOPEZ DE LA FUENTE Y ECHEVARRIA, JUAN MARIA JOSE"));
    poner(e.objetos, d, "DECLARANTE", "TELEFONO", QStringLiteral("944 12 34 56"));
    poner(e.objetos, d, "OTROS", "APLAZAM", true);
    poner(e.objetos, d, "OTROS", "COMPLEM", true);
    poner(e.objetos, d, "OTROS", "CB_DESC_IDENTIFICACION", QStringLiteral("13015112345678ZGARC0001"));
    poner(e.objetos, d, "OTROS", "CB_DESC_JUSTIFICANTE", QStringLiteral("1301512345678"));
    poner(e.objetos, d, "OTROS", "CB_DESC_DATOS_CONTABLES", QStringLiteral("1301512345678901234567890123456789012345678901234567890").left(55));
    return d;
}

// The parameter is the language code, which selects the page images and the messages; each test
// runs once for each code.
class Paginas : public ::testing::TestWithParam<const char*> {};

TEST_P(Paginas, EveryValueInsideItsBox) {
    const QString idioma = QString::fromLatin1(GetParam());
    Entorno e;
    ASSERT_TRUE(e.cargado);
    e.parametros.strParametro(QStringLiteral("IDIOMA"), idioma);
    const QString ini = e.carpeta.filePath(QStringLiteral("PARAM.INI"));
    testsupport::writeFile(ini, "[Parametros]\r\nVOV=S\r\n");
    e.parametros.strFicheroParametros = ini;
    e.parametros.strParametro(QStringLiteral("F_INTERNET"), QStringLiteral("/tmp/2015_T_1_12345678Z.130"));
    ClsProcesadorImpresion pi;
    ASSERT_TRUE(pi.booIniciar(e.db, idioma, QStringLiteral("130"), kCarpetaWMF, QStringLiteral("RED13014"), 1, 0, 0));

    clsMI130 m;
    // The module gets plain pointers to the managers, so the Entorno must outlive it; being
    // declared first, it is destroyed last.
    m.objGestorObjetos = &e.objetos;
    m.objGestorParametros = &e.parametros;
    m.objGestorMensajes = &e.mensajes;
    m.objGestorErrores = &e.log;
    auto d = declaracionLlena(e);
    ASSERT_TRUE(m.booObtenerValoresCalculados(d, true, true));
    // These values are set after the calculation and before booObtenerMAC_IMP builds the map,
    // since the pages are printed from the map and not from the declaration.
    for (const char* p : {"EJEMPLAR", "EJEMPLAR_ADMIN_EUS"})
        poner(e.objetos, d, "OTROS", p, e.mensajes.strMensaje(QStringLiteral("145"), QStringLiteral("MEN"), idioma));
    for (const char* p : {"XML_NOM_FIC_AJUSTADO", "XML_FIC_NOM"})
        poner(e.objetos, d, "XMLIMP", p, QStringLiteral("2015_T_1_12345678Z.130"));
    poner(e.objetos, d, "XMLIMP", "XML_FIC_FECHA", QStringLiteral("20/06/2015"));
    poner(e.objetos, d, "XMLIMP", "XML_FIC_TAM", QStringLiteral("12.345"));
    poner(e.objetos, d, "XMLIMP", "XML_NUM_DEC", qint32(1));
    poner(e.objetos, d, "XMLIMP", "VERSION", QStringLiteral("V1.0 1-2014"));
    auto mapa = vb::Collection::create();
    ASSERT_TRUE(clsDeclaracion130().booObtenerMAC_IMP(e.objetos, d, mapa, false));

    const QString pdf = e.carpeta.filePath(QStringLiteral("paginas.pdf"));
    clsDocPDF doc;
    ASSERT_TRUE(pi.booIniciarDocumentoPDF(doc, QStringLiteral("DO14")));
    doc.AsignarNombreFichero(pdf);
    // The order matters: page i of the PDF is checked against entry i of this list, and the
    // listing sheet comes after them all.
    const QStringList paginas{"13001", "13011", "13021", "13002"};
    for (const QString& pagina : paginas) {
        // Each page goes through a document file of its own, which is finished before it is added
        // to the one PDF they share.
        auto copia = pi.objProcesadorImpresion_ModoFichero(QStringLiteral("A"), QStringLiteral("REF"), true, QString(), nullptr);
        ASSERT_TRUE(copia);
        bool impresa = false;
        copia->ImprimirPagina(mapa, pagina, QStringLiteral("Prueba"), true, nullptr, &impresa);
        copia->FinalizarDocumento();
        ASSERT_TRUE(copia->booImprimirPDF_DocFichero(copia->strFicheroDOC(), &doc, QString(), QString(), false));
    }
    // The listing sheet with three declarations of the run.
    auto run = vb::Collection::create();
    // The declarations differ in their NIF, so each can be recognised among the words of the
    // listing sheet.
    for (const char* nif : {"11111111H", "22222222J", "33333333P"}) {
        auto otra = declaracionLlena(e);
        poner(e.objetos, otra, "DECLARANTE", "NIF", QString::fromLatin1(nif));
        ASSERT_TRUE(m.booObtenerValoresCalculados(otra, true, true));
        run->Add(otra);
    }
    auto listas = vb::Collection::create();
    ASSERT_TRUE(m.booCargarColeccionListado(run, listas));
    {
        auto copia = pi.objProcesadorImpresion_ModoFichero(QStringLiteral("I"), QStringLiteral("REF"), true, QString(), nullptr);
        bool impresa = false;
        ASSERT_TRUE(copia->booImprimirPagina_y_Anexos(QStringLiteral("13003"), mapa, listas, false, impresa));
        copia->FinalizarDocumento();
        ASSERT_TRUE(copia->booImprimirPDF_DocFichero(copia->strFicheroDOC(), &doc, QString(), QString(), false));
    }
    // The PDF can be read back only after this step, once the pages and the listing have been
    // added.
    ASSERT_TRUE(doc.booGenerarDocumentoPDF(false));
    const auto enPdf = palabras(pdf);
    ASSERT_EQ(enPdf.size(), paginas.size() + 1);
    QStringList listado;
    for (const Palabra& p : enPdf.last()) listado << p.texto;
    // For the listing only the presence of each NIF is checked, not its position.
    for (const char* nif : {"11111111H", "22222222J", "33333333P"}) EXPECT_TRUE(listado.contains(QString::fromLatin1(nif))) << nif;
    int comprobados = 0;
    for (int i = 0; i < paginas.size(); ++i) comprobados += comprobarPagina(e, paginas[i], idioma, enPdf[i], mapa);
    // Skipped values raise no failure of their own, so without this minimum an empty map or field
    // list would pass.
    EXPECT_GT(comprobados, 100);
    // Kept in the build folder for whoever looks at the pages.
    const QString guardado = QStringLiteral(GQ_BINARY_DIR "/ModImp/paginas_%1.pdf").arg(idioma);
    // QFile::copy does not overwrite, so the previous run's file has to go first. Failed box
    // checks don't stop the test, so the pages are kept for them too.
    QFile::remove(guardado);
    QFile::copy(pdf, guardado);
}

// On the printer the page image is drawn at the drawable area's origin at its
// own size and the values at their twips from there: every value lies in its
// box once the printer's margin is taken away, found from the NIF's box.
TEST_P(Paginas, OnThePrinterEveryValueInsideItsBox) {
    const QString idioma = QString::fromLatin1(GetParam());
    Entorno e;
    ASSERT_TRUE(e.cargado);
    e.parametros.strParametro(QStringLiteral("IDIOMA"), idioma);
    ClsProcesadorImpresion pi;
    const QString impresora = e.carpeta.filePath(QStringLiteral("impresora.pdf"));
    // The printer target writes to a file, which lets palabras read the printed page back like any
    // other PDF.
    pi.setSuperficie(std::make_shared<print::Surface>(print::Target::printerFile(impresora)));
    ASSERT_TRUE(pi.booIniciar(e.db, idioma, QStringLiteral("130"), kCarpetaWMF, QStringLiteral("RED13014"), 1, 0, 0));
    clsMI130 m;
    m.objGestorObjetos = &e.objetos;
    m.objGestorParametros = &e.parametros;
    m.objGestorMensajes = &e.mensajes;
    m.objGestorErrores = &e.log;
    auto d = declaracionLlena(e);
    ASSERT_TRUE(m.booObtenerValoresCalculados(d, false, true));
    auto mapa = vb::Collection::create();
    ASSERT_TRUE(clsDeclaracion130().booObtenerMAC_IMP(e.objetos, d, mapa, false));
    auto copia = pi.objProcesadorImpresion_ModoFichero(QStringLiteral("A"), QStringLiteral("REF"), true, QString(), nullptr);
    bool impresa = false;
    copia->ImprimirPagina(mapa, QStringLiteral("13001"), QStringLiteral("Prueba"), true, nullptr, &impresa);
    copia->FinalizarDocumento();
    // Here the finished document goes to the surface set above, not into a clsDocPDF as in the
    // test before.
    ASSERT_TRUE(copia->booImprimir_DocFichero(copia->strFicheroDOC(), QStringLiteral("PRUEBA"), true));
    const auto enPdf = palabras(impresora);
    ASSERT_EQ(enPdf.size(), 1);
    const auto rects = cajas(kCarpetaWMF + (idioma == u"E" ? "/13001_EUS.SVG" : "/13001_CAS.SVG"));
    // The margin: where the NIF's word lies against its box.
    QPointF margen;
    // Twenty twips make a point. With the word at (30, 40) and its box at (100, 200) twips, which
    // is (5, 10) points, the margin is (25, 30). It includes the word's inset within its box, and
    // if the NIF stands more than once the last occurrence decides.
    for (const Palabra& p : enPdf[0])
        if (p.texto == u"12345678Z") margen = p.caja.topLeft() - rects.value(QStringLiteral("K_1")).topLeft() / 20.0;
    // A null margin means the NIF was not found, and no box could be placed.
    ASSERT_FALSE(margen.isNull());
    int comprobados = 0;
    for (const auto& [contador, tipo] : campos(e, QStringLiteral("13001"))) {
        const QString clave = QStringLiteral("K_%1").arg(contador);
        const QStringList trozos = vb::CStr(mapa->Item(clave)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (tipo == u"BMP" || trozos.isEmpty()) continue;
        const QRectF r = rects.value(clave);
        // The box is moved by the margin and widened by one point on each side. With that margin,
        // a box at (100, 200) twips measuring 400 by 240 becomes (29, 39) points measuring 22 by
        // 14. An id without a box leaves just a 2 by 2 square, too small for a printed word.
        const QRectF caja(r.topLeft() / 20.0 + margen - QPointF(1, 1), r.size() / 20.0 + QSizeF(2, 2));
        // Only the last word is looked up, but its whole rectangle must fit, which is stricter
        // than the centre and corner used for the PDF pages.
        bool dentro = false;
        for (const Palabra& p : enPdf[0])
            if (p.texto == trozos.last() && caja.contains(p.caja)) dentro = true;
        EXPECT_TRUE(dentro) << clave.toStdString() << " " << trozos.last().toStdString();
        ++comprobados;
    }
    // As in the other test, a minimum keeps the loop from passing with hardly anything compared;
    // it is lower because only one page is printed.
    EXPECT_GT(comprobados, 30);
}

// The generator names each instance after its language code, so a failing test ends in /C or /E
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Idiomas, Paginas, ::testing::Values("C", "E"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

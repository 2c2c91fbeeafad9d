/*
 * Follows pages from the definition to the printed sheet. A started master gives a copy that
 * writes its pages to a print file, and FinalizarDocumento completes that file. The tests then
 * either read it back as lists of fields, or have the master print it on a surface that yields
 * pictures or a PDF, whose text pdftotext extracts. They check how listings split into sheets, how
 * annex items are aligned, where watermarks fall and when a print job begins and ends.
 */
#include "FixturaImpresion.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/B_Impresion.h"
#include "libs/print/core/clsDocPDF.h"
#include "libs/print/core/clsPaginaImpresion.h"

#include <QRegularExpression>

using fixtura::Definicion;

namespace {

// Waits for the program to end and returns its standard output; a program that can't be started
// gives an empty text.
QString salida(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page of a PDF, in the order it was drawn.
QString textoPagina(const QString& pdf, int pagina) {
    // The same number as first and last page limits the output to that page, and the final dash
    // sends it to standard output. Line breaks and runs of blanks become single blanks, so a
    // phrase is found even when it was broken over lines.
    return salida("pdftotext", {"-raw", "-f", QString::number(pagina), "-l", QString::number(pagina), pdf, "-"})
        .simplified();
}

// The fields of each sheet of a print file, as "PX,PY,VALOR".
QList<QStringList> hojas(const QString& fichero) {
    vb::CollectionPtr doc;
    QList<QStringList> out;
    // Loading the index also fills doc, which isn't needed here; each entry then serves to load
    // its page.
    const auto indice = B_FUN_IMAGEN::colCargarIndicePaginas(fichero, doc);
    for (const QVariant& e : *indice) {
        const auto p = B_FUN_IMAGEN::colCargarPagina_PorIndice(fichero, vb::toCollection(e));
        QStringList campos;
        for (const QVariant& c : *p->collection("CAMPOS")) {
            const auto cam = vb::toCollection(c);
            campos << B_FUN_IMAGEN::strPropiedadObjeto(cam, "PX") + "," + B_FUN_IMAGEN::strPropiedadObjeto(cam, "PY") +
                          "," + B_FUN_IMAGEN::strPropiedadObjeto(cam, "VALOR");
        }
        out << campos;
    }
    return out;
}

// The pages of a print file, loaded as the preview loads them.
QList<vb::CollectionPtr> paginasMemorizadas(const QString& fichero, vb::CollectionPtr& doc) {
    QList<vb::CollectionPtr> out;
    const auto indice = B_FUN_IMAGEN::colCargarIndicePaginas(fichero, doc);
    for (const QVariant& e : *indice) out << B_FUN_IMAGEN::colCargarPagina_PorIndice(fichero, vb::toCollection(e));
    return out;
}

// Pixels of b that differ from a, as a mask of the page.
QList<QPoint> diferencias(const QImage& a, const QImage& b) {
    // Just the area common to both pictures is compared, so a difference in size alone gives no
    // points.
    QList<QPoint> out;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) out << QPoint(x, y);
    return out;
}

// A copy of P9 and P10 into a print file.
std::unique_ptr<ClsProcesadorImpresion> copiaDosPaginas(ClsProcesadorImpresion& pi) {
    auto c = pi.objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    auto listas = vb::Collection::create();
    // P9 defines a list L1, so its printing gets an entry for it, here with neither rows nor
    // totals.
    auto l1 = vb::Collection::create();
    l1->Add(vb::Collection::create(), "DATOS");
    l1->Add(vb::Collection::create(), "TOTALES");
    listas->Add(l1, "L1");
    c->ImprimirPagina(fixtura::datos({{7, "1.234,56"}, {8, "MARTINEZ"}}), "P9", "Mod.130", false, listas);
    c->ImprimirPagina(fixtura::datos({{30, "APAISADA"}}), "P10", "Mod.130");
    // Finishes the file before returning, because the callers go straight on to read or print it.
    c->FinalizarDocumento();
    return c;
}

}  // namespace

TEST(ImpresionPagina, ListadoDeVeinteEnVeinte) {
    Definicion def;
    // Gives P10 a table field with counter 50 at height 3000, beside its ordinary field with
    // counter 30.
    def.db->ExecuteScript("INSERT INTO [PARTIDAS MAESTRO] VALUES (50, 0, 'TX');"
                          "INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, NUM, TIPO,"
                          " TABLA) VALUES ('130', 'P10', 1000, 3000, 50, 10, 'T', 'S');");
    auto pi = def.maestro();
    auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    const auto pagina = copia->objPagina("P10");
    ASSERT_TRUE(pagina);
    auto filas = vb::Collection::create();
    for (int i = 1; i <= 45; ++i) filas->Add(fixtura::datos({{50, "F" + QString::number(i)}}));
    // Printing takes the printed rows out of the collection, 20 at most each time: 45 - 20 = 25,
    // 25 - 20 = 5, and the last five leave 0.
    const QList<int> quedan = {25, 5, 0};
    for (int hoja = 0; hoja < 3; ++hoja) {
        pagina->ImprimirListado(*copia, fixtura::datos({{30, "CABECERA"}}), filas, 20, 150);
        // Ends the sheet, so the next part of the listing starts on a new one with its heading
        // again.
        B_Impresion::ImprimirNuevaPagina(*copia);
        EXPECT_EQ(filas->Count(), quedan[hoja]);
    }
    copia->FinalizarDocumento();
    const auto h = hojas(copia->strFicheroDOC());
    ASSERT_EQ(h.size(), 3);
    const int primera[] = {1, 21, 41};
    const int cuantas[] = {20, 20, 5};
    // Rows are 150 apart and start again at 3000 on each sheet. The second sheet therefore runs
    // from 1000,3000,F21 to 1000,5850,F40, since 3000 + 19 * 150 = 5850.
    for (int hoja = 0; hoja < 3; ++hoja) {
        QStringList esperado = {"1000,2000,CABECERA"};
        for (int i = 0; i < cuantas[hoja]; ++i)
            esperado << QString("1000,%1,F%2").arg(3000 + i * 150).arg(primera[hoja] + i);
        QStringList recortado;
        for (const QString& c : h[hoja]) recortado << c.trimmed();  // text fields are padded to their length
        EXPECT_EQ(recortado, esperado) << hoja;
    }

    // A page neither vital nor with a vital value prints no listing sheet, and keeps the rows.
    def.db->Execute("UPDATE MI_DEFIMP_PAGINAS SET VITAL='' WHERE ID_PAGINA='P10'");
    auto pi2 = def.maestro();
    auto copia2 = pi2->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    filas->Add(fixtura::datos({{50, "SOLA"}}));
    // A blank heading and an empty value both count as no value, so no sheet comes out and the one
    // row stays for a later call.
    copia2->objPagina("P10")->ImprimirListado(*copia2, fixtura::datos({{30, " "}, {50, ""}}), filas, 20);
    copia2->FinalizarDocumento();
    EXPECT_EQ(filas->Count(), 1);
    EXPECT_TRUE(hojas(copia2->strFicheroDOC()).isEmpty());
}

TEST(ImpresionPagina, AnexoConSusElementos) {
    Definicion def;
    auto pi = def.maestro();
    auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    // The item's position, alignment, length, type and value, all as texts under the keys that
    // COL_ImprimirAnexo is given.
    const auto elemento = [](const QString& px, const QString& py, const QString& alin, const QString& lon,
                             const QString& tipo, const QString& valor) {
        auto e = vb::Collection::create();
        e->Add(px, "K_PX");
        e->Add(py, "K_PY");
        e->Add(alin, "K_ALIN");
        e->Add(lon, "K_LON");
        e->Add(tipo, "K_TIP");
        e->Add(valor, "K_VALOR");
        return e;
    };
    auto elementos = vb::Collection::create();
    // NOMBRE has 6 letters in a length of 10, so four blanks follow it.
    elementos->Add(elemento("1000", "1500", "I", "10", "T", "NOMBRE"));
    // 12,50 takes 5 of 8 places and is set to the right, so three blanks come before it.
    elementos->Add(elemento("4000", "1500", "D", "8", "I", "12,50"));
    // ÑU in a length of 7 leaves five blanks: three before it and two after.
    elementos->Add(elemento("1000", "1700", "C", "7", "T", "ÑU"));
    copia->COL_ImprimirAnexo(elementos, "A1");
    // Printing empties the collection of items, so a caller that needs them again must keep its
    // own copy.
    EXPECT_EQ(elementos->Count(), 0);
    copia->COL_ImprimirAnexo(vb::Collection::create(), "A1");
    copia->FinalizarDocumento();
    const auto h = hojas(copia->strFicheroDOC());
    ASSERT_EQ(h.size(), 2);
    // Each item aligned in its own length: left, right, centre (the odd blank after).
    EXPECT_EQ(h[0], QStringList({"1000,1500,NOMBRE    ", "4000,1500,   12,50", "1000,1700,   ÑU  "}));
    // No items: the annex sheet with its page image alone.
    EXPECT_TRUE(h[1].isEmpty());
}

TEST(ImpresionPagina, MarcasDeAgua) {
    Definicion def;
    const QString aviso = "Ejemplar no válido para su presentación";

    // A development build marks every page it prints, a released one none.
    for (const qint32 revision : {0, 1}) {
        auto pi = def.maestro("130", "C", revision);
        auto copia = copiaDosPaginas(*pi);
        const QString pdf = def.tmp.path(QString("revision%1.pdf").arg(revision));
        pi->setSuperficie(std::make_shared<print::Surface>(print::Target::printerFile(pdf)));
        // The last argument ends the job with this file, so the PDF is complete before pdftotext
        // opens it.
        ASSERT_TRUE(pi->booImprimir_DocFichero(copia->strFicheroDOC(), "PDF", true));
        for (int pagina = 1; pagina <= 2; ++pagina)
            EXPECT_EQ(textoPagina(pdf, pagina).contains(aviso), revision == 1) << revision << " " << pagina;
    }

    // A copy not valid for filing: the picture at its three anchors only, its text
    // drawn before the fields and again after them.
    auto pi = def.maestro();
    auto copia = copiaDosPaginas(*pi);
    vb::CollectionPtr doc;
    const auto paginas = paginasMemorizadas(copia->strFicheroDOC(), doc);
    ASSERT_EQ(paginas.size(), 2);
    QList<QImage> imagenes;
    // The same page is drawn twice and just the noValido flag changes, so whatever differs between
    // the two pictures is the watermark.
    for (const bool noValido : {false, true}) {
        auto superficie = std::make_shared<print::Surface>(print::Target::picture(150));
        pi->setSuperficie(superficie);
        B_Impresion::ImprimirPaginaMemorizadaImpresora(*pi, doc, paginas[0], "", noValido, def.carpetaWMF());
        ASSERT_EQ(superficie->pictures().size(), 1);
        // Both pictures are brought to one pixel format, so that equal colours compare as equal
        // values.
        imagenes << superficie->pictures().first().convertToFormat(QImage::Format_RGB32);
    }
    const auto marcas = diferencias(imagenes[0], imagenes[1]);
    ASSERT_FALSE(marcas.isEmpty());
    // Positions are in twips, 1440 to the inch, and the picture has 150 pixels to the inch: 4000
    // twips give 416 pixels, 2000 give 208 and 7000 give 729.
    const auto px = [](int twips) { return int(twips / 1440.0 * 150); };
    QRect enAnclas[3];
    for (const QPoint& p : marcas) {
        // Each differing pixel belongs to the anchor nearest above and to its left.
        int i = 0;
        // The lowest anchor must be tested first, because a point below 7000 also passes the test
        // for 2000. A point at (500, 800) belongs to anchor 2 and one at (500, 300) to anchor 1;
        // the rest fall to anchor 0.
        if (p.x() >= px(4000) && p.y() >= px(7000)) i = 2;
        else if (p.x() >= px(4000) && p.y() >= px(2000)) i = 1;
        // Uniting with a null rectangle gives the other one, so the box grows from the first
        // point, and an anchor without points stays null.
        enAnclas[i] |= QRect(p, QSize(1, 1));
    }
    const QPoint anclas[3] = {{0, 0}, {px(4000), px(2000)}, {px(4000), px(7000)}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(enAnclas[i].isNull()) << i;
        // The mark may start up to 40 pixels from its anchor, across and down added together, a
        // little over a quarter of an inch.
        EXPECT_LE((enAnclas[i].topLeft() - anclas[i]).manhattanLength(), 40) << i;
        // The first anchor carries the warning's line too, which stops short of the next column.
        EXPECT_LT(enAnclas[i].width(), px(i == 0 ? 4000 : 3500)) << i;
        EXPECT_LT(enAnclas[i].height(), px(2500)) << i;
    }

    // The order of drawing can't be seen in a picture, so the page is printed again to a PDF,
    // whose text comes out in the order it was drawn.
    const QString papel = def.tmp.path("novalido.pdf");
    pi->setSuperficie(std::make_shared<print::Surface>(print::Target::printerFile(papel)));
    B_Impresion::ImprimirPaginaMemorizadaImpresora(*pi, doc, paginas[0], "", true, def.carpetaWMF());
    const QString texto = textoPagina(papel, 1);
    const qsizetype antes = texto.indexOf(aviso);
    const qsizetype campo = texto.indexOf("MARTINEZ");
    ASSERT_GE(antes, 0);
    ASSERT_GT(campo, antes);
    // The search starts at the field, so it must find a second warning; with none, indexOf gives
    // -1 and the check fails.
    EXPECT_GT(texto.indexOf(aviso, campo), campo);

    // Into a PDF document a development build writes the turned texts instead.
    auto desarrollo = def.maestro("130", "C", 1);
    auto copiaD = copiaDosPaginas(*desarrollo);
    clsDocPDF documento;
    // The document has to be started with its page library before pages are printed into it, and
    // it is written to disk last.
    ASSERT_TRUE(desarrollo->booIniciarDocumentoPDF(documento, "DO14"));
    ASSERT_TRUE(desarrollo->booImprimirPDF_DocFichero(copiaD->strFicheroDOC(), &documento, "", "", false));
    ASSERT_TRUE(documento.booGenerarDocumentoPDF_Como(def.tmp.path("desarrollo.pdf"), false));
    for (int pagina = 1; pagina <= 2; ++pagina) {
        // Turned text comes out letter by letter: compare without blanks.
        const QString t = textoPagina(def.tmp.path("desarrollo.pdf"), pagina).remove(' ');
        EXPECT_EQ(t.count("VersiónenDesarrollo"), 3) << t.toStdString();
        EXPECT_EQ(t.count("Ejemplarnoválidoparasupresentación."), 4) << t.toStdString();  // three turned, one level
    }
}

TEST(ImpresionPagina, CadaPaginaDeLaVistaPreviaEsUnTrabajo) {
    Definicion def;
    auto pi = def.maestro();
    auto c = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    // The same page with three different values, so that pictures of two jobs can differ just in
    // that text.
    for (const char* valor : {"UNO", "DOS", "TRES"})
        c->ImprimirPagina(fixtura::datos({{30, valor}}), "P10", "Mod.130");
    c->FinalizarDocumento();
    vb::CollectionPtr doc;
    const auto paginas = paginasMemorizadas(c->strFicheroDOC(), doc);
    ASSERT_EQ(paginas.size(), 3);
    auto superficie = std::make_shared<print::Surface>(print::Target::picture(50));
    pi->setSuperficie(superficie);
    QList<QImage> trabajos;
    for (const auto& pagina : paginas) {
        B_Impresion::ImprimirPaginaMemorizadaImpresora(*pi, doc, pagina, "", false, def.carpetaWMF());
        EXPECT_FALSE(superficie->isJobOpen());
        // The surface holds one picture after the second and third calls too, so a new job starts
        // its pictures afresh.
        ASSERT_EQ(superficie->pictures().size(), 1);
        trabajos << superficie->pictures().first();
    }
    EXPECT_GT(trabajos[0].width(), trabajos[0].height());  // each job takes the page's orientation
    // A job that showed the previous sheet again would give two equal pictures.
    EXPECT_NE(trabajos[0], trabajos[1]);
    EXPECT_NE(trabajos[1], trabajos[2]);
}

TEST(ImpresionPagina, DosCopiasSinFinDeTrabajoSonUnTrabajo) {
    Definicion def;
    auto pi = def.maestro();
    auto superficie = std::make_shared<print::Surface>(print::Target::picture(50));
    pi->setSuperficie(superficie);
    auto a = copiaDosPaginas(*pi);
    auto b = copiaDosPaginas(*pi);
    // With false the job stays open after the file, and the second file adds its sheets to it.
    ASSERT_TRUE(pi->booImprimir_DocFichero(a->strFicheroDOC(), "PDF", false));
    ASSERT_TRUE(pi->booImprimir_DocFichero(b->strFicheroDOC(), "PDF", false));
    EXPECT_TRUE(superficie->isJobOpen());
    // Without the end of job in the calls above, this is what closes it.
    pi->FinImpresionDocFichero();
    EXPECT_FALSE(superficie->isJobOpen());
    const auto hojas = superficie->pictures();
    ASSERT_EQ(hojas.size(), 4);
    // The sheets come as P9, P10, P9, P10, so those at odd positions are landscape, and the
    // orientation changes within a single job.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hojas[i].width() > hojas[i].height(), i % 2 == 1) << i;
}

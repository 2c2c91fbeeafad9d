/*
 * Runs the output step of clsMI130 on the sample declaration and examines what was really printed.
 * Salida connects a run with the shipped print document and a printer that writes a PDF file; a
 * test then sets parameters, calls imprimir and looks at the result. The pages are read back with
 * pdfinfo, pdftotext and pdftoppm, which must be installed. Parameters have to be set before
 * imprimir, and a test's expected file may be the printer's, the PDF document's or the print file
 * of an internet run.
 */
#include "ModImp/clsDeclaracion130.h"
#include "ModImp/clsMI130.h"
#include "ModImp/tests/Entorno130.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/IVentanaPreview.h"
#include "libs/print/core/clsDocPDF.h"
#include "libs/printsupport/clsGestorProgreso.h"
#include "platform/print/surface.h"
#include "platform/ui/scriptedhandler.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

using entorno::Entorno;
using entorno::poner;

const QString kCarpetaWMF = QStringLiteral(GQ_PROGRAM_DIR "/ModImp/_WMF");

// Runs a tool and returns its standard output, waiting at most 60 seconds. A tool that cannot
// start gives an empty text, which the callers see as no pages or no marks, so the comparison in
// the test fails.
QString salida(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the count from the "Pages:" line of pdfinfo; without that line, as for a file that does
// not exist, the result is 0.
int paginasPdf(const QString& pdf) {
    static const QRegularExpression re(QStringLiteral(R"(Pages:\s+(\d+))"));
    const auto m = re.match(salida(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// First and last page are the same number, counted from 1, and the final "-" sends the text to
// standard output.
QString textoPagina(const QString& pdf, int pagina) {
    return salida(QStringLiteral("pdftotext"),
                  {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"), QString::number(pagina),
                   QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// A preview that closes itself at once, asking to print or not.
class VentanaPrueba : public IVentanaPreview {
public:
    // veces points to a counter outside the window, so the number of previews can still be read
    // once the window is gone.
    VentanaPrueba(bool imprimir, int* veces) : m_imprimir(imprimir), m_veces(veces) {}
    void strImpresora(const QString&) override {}
    void strReferencia(const QString&) override {}
    void booMostrarEjemplarNoValido(bool) override {}
    void objPI(ClsProcesadorImpresion*) override {}
    void strFichero(const QString&) override {}
    void lngTipoPreview(qint32) override {}
    // Closes from a zero timer, so Show returns first and the caller needs a running event loop to
    // learn of the closing. The window must live until then. m_activo is cleared before alCerrar,
    // which is the last thing done, so the callback finds a closed window and nothing touches it
    // afterwards.
    void Show(std::function<void()> alCerrar) override {
        ++*m_veces;
        m_activo = true;
        QTimer::singleShot(0, [this, alCerrar] {
            m_activo = false;
            alCerrar();
        });
    }
    bool booActivo() const override { return m_activo; }
    bool booImprimir() const override { return m_imprimir; }

private:
    bool m_imprimir;
    int* m_veces;
    bool m_activo = false;
};

// The run's engine on the shipped print document, printing on a printer that
// writes a PDF file, and a declaration ready for its output step.
class MI130Salida : public clsMI130 {
public:
    using clsMI130::booImprimirDeclaracion;
    using clsMI130::m_booPreviewSinImprimir;
};

// A complete run for one test, by default with one administration copy, one taxpayer copy, no
// preview and separate jobs. The members are declared so that m and d are destroyed before the
// engine and the Entorno they were set up with.
struct Salida {
    explicit Salida(const QString& idioma = QStringLiteral("C")) {
        EXPECT_TRUE(e.cargado);
        e.parametros.strParametro(QStringLiteral("IDIOMA"), idioma);
        const QString ini = e.carpeta.filePath(QStringLiteral("PARAM.INI"));
        testsupport::writeFile(ini, "[Parametros]\r\nVOV=S\r\nAbrirPDF=N\r\n");
        // The run reads its settings from this file of the test's own, so no settings of the
        // machine come in.
        e.parametros.strFicheroParametros = ini;
        for (const char* p : {"COP_INT", "COP_ADM"}) e.parametros.strParametro(QString::fromLatin1(p), QStringLiteral("1"));
        for (const char* p : {"IMPRESORA", "PREVISUALIZAR", "SOLO_UN_DOC", "F_PDF"})
            e.parametros.strParametro(QString::fromLatin1(p), QString());
        // An empty printer name means PDF output to the engine: the run names one.
        e.parametros.strParametro(QStringLiteral("IMPRESORA"), QStringLiteral("PRUEBA"));
        impresora = e.carpeta.filePath(QStringLiteral("impresora.pdf"));
        pi.setSuperficie(std::make_shared<print::Surface>(print::Target::printerFile(impresora)));
        iniciado = pi.booIniciar(e.db, idioma, QStringLiteral("130"), kCarpetaWMF, QStringLiteral("RED13014"), 1, 0, 0);
        // The factory reads imprimirEnPreview when a preview is made, so a test may change it
        // after construction. It captures this, so a Salida must stay where it was built.
        pi.setFabricaPreview([this] { return std::make_unique<VentanaPrueba>(imprimirEnPreview, &previews); });
        m.objProcesadorImpresion = &pi;
        m.objGestorObjetos = &e.objetos;
        m.objGestorParametros = &e.parametros;
        m.objGestorMensajes = &e.mensajes;
        m.objGestorErrores = &e.log;
        m.objGestorProgreso = &progreso;
        d = entorno::declaracionEjemplo(e.objetos);
        entorno::ponerIBAN(e.objetos, d);
        poner(e.objetos, d, "OTROS", "PIE_PAG", QStringLiteral("ES91-2100-0418-4502-0005-1332"));
        poner(e.objetos, d, "DEC130", "SELLO", QStringLiteral("VOV 49U3IN7K2"));
    }
    void parametro(const char* nombre, const QString& valor) {
        e.parametros.strParametro(QString::fromLatin1(nombre), valor);
    }
    // Without arguments the copies go to the printer. internet with fichero asks for the print
    // file instead, and pdf draws into a document that the caller has started and must finish.
    bool imprimir(bool internet = false, const QString& fichero = QString(), clsDocPDF* pdf = nullptr) {
        return m.booImprimirDeclaracion(d, QStringLiteral("REF0000001"), progreso, internet, fichero, pdf);
    }

    Entorno e;
    ClsProcesadorImpresion pi;
    clsGestorProgreso progreso;
    MI130Salida m;
    vb::CollectionPtr d;
    QString impresora;
    bool iniciado = false;
    bool imprimirEnPreview = true;
    int previews = 0;
};

// The copy marks of the pages of a PDF, in page order: "A" or "I".
QStringList copias(const QString& pdf) {
    // Returns one letter for each page; a page with neither mark gives "?" and so fails the
    // comparison instead of going unnoticed. A missing file gives an empty list.
    QStringList out;
    for (int i = 1; i <= paginasPdf(pdf); ++i) {
        const QString t = textoPagina(pdf, i);
        out << (t.contains(QStringLiteral("Ejemplar para la Administración")) ? QStringLiteral("A")
                : t.contains(QStringLiteral("Ejemplar para el interesado"))   ? QStringLiteral("I")
                                                                                : QStringLiteral("?"));
    }
    return out;
}

// COP_ADM 3 still gives a single administration copy, while COP_INT 2 gives two taxpayer copies.
// The administration copy comes first, and a small x is enough to switch on SOLO_UN_DOC.
TEST(MI130Copias, AdministrationAndTaxpayerCopiesInOneJob) {
    Salida s;
    ASSERT_TRUE(s.iniciado);
    s.parametro("COP_ADM", QStringLiteral("3"));
    s.parametro("COP_INT", QStringLiteral("2"));
    s.parametro("SOLO_UN_DOC", QStringLiteral("x"));
    EXPECT_TRUE(s.imprimir());
    EXPECT_EQ(copias(s.impresora), (QStringList{"A", "I", "I"}));
}

TEST(MI130Copias, WithoutOneJobEachCopyIsAJobOfItsOwn) {
    Salida s;
    s.parametro("COP_INT", QStringLiteral("2"));
    EXPECT_TRUE(s.imprimir());
    // Each job replaces the printer's file: the last one is a taxpayer copy.
    EXPECT_EQ(copias(s.impresora), QStringList{"I"});
}

// The preview belongs to the administration copy: when there is none, PREVISUALIZAR has no effect
// and the taxpayer copy is printed directly.
TEST(MI130Copias, NoAdministrationCopyNoPreview) {
    Salida s;
    s.parametro("COP_ADM", QStringLiteral("0"));
    s.parametro("PREVISUALIZAR", QStringLiteral("X"));
    EXPECT_TRUE(s.imprimir());
    EXPECT_EQ(s.previews, 0);
    EXPECT_EQ(copias(s.impresora), QStringList{"I"});
}

// Closing the preview without printing is no error: the result is true, and
// m_booPreviewSinImprimir tells the two outcomes apart. The taxpayer copy is left out as well, so
// no printer file appears.
TEST(MI130Copias, APreviewClosedWithoutPrintingPrintsNothing) {
    Salida s;
    s.parametro("PREVISUALIZAR", QStringLiteral("X"));
    s.imprimirEnPreview = false;
    EXPECT_TRUE(s.imprimir());
    EXPECT_EQ(s.previews, 1);
    EXPECT_TRUE(s.m.m_booPreviewSinImprimir);
    EXPECT_FALSE(QFile::exists(s.impresora));
}

// booColectiva overrides PREVISUALIZAR, but both copies are still printed.
TEST(MI130Copias, SeveralDeclarationsNoPreview) {
    Salida s;
    s.parametro("PREVISUALIZAR", QStringLiteral("X"));
    s.parametro("SOLO_UN_DOC", QStringLiteral("X"));
    s.m.booColectiva = true;
    EXPECT_TRUE(s.imprimir());
    EXPECT_EQ(s.previews, 0);
    EXPECT_EQ(copias(s.impresora), (QStringList{"A", "I"}));
}

TEST(MI130Copias, IntoThePdfOnlyAndNoPreview) {
    Salida s;
    const QString pdf = s.e.carpeta.filePath(QStringLiteral("Inprimaketak/130.pdf"));
    // The folder is made beforehand, and F_PDF is the only place where the test names the file.
    QDir().mkpath(QFileInfo(pdf).path());
    s.parametro("F_PDF", pdf);
    s.parametro("PREVISUALIZAR", QStringLiteral("X"));
    clsDocPDF doc;
    // The document is started before the copies are drawn and generated after them; the file is
    // looked at only when both steps are done.
    ASSERT_TRUE(s.pi.booIniciarDocumentoPDF(doc, QStringLiteral("DO14")));
    EXPECT_TRUE(s.imprimir(false, QString(), &doc));
    ASSERT_TRUE(doc.booGenerarDocumentoPDF(false));
    EXPECT_EQ(s.previews, 0);
    EXPECT_FALSE(QFile::exists(s.impresora));
    EXPECT_EQ(copias(pdf), (QStringList{"A", "I"}));
}

// The copy counts are 1 and 1 here too, yet internet mode leaves both ordinary copies out and
// sends nothing to the printer.
TEST(MI130Copias, InternetModeOnlyTheFilingCopyIntoThePrintFile) {
    Salida s;
    const QString destino = s.e.carpeta.filePath(QStringLiteral("VOV0001.TMP"));
    EXPECT_TRUE(s.imprimir(true, destino));
    EXPECT_FALSE(QFile::exists(s.impresora));
    // Latin-1 turns each byte into one character, so the search works whatever bytes the print
    // file holds.
    const QString impreso = QString::fromLatin1(testsupport::readFile(destino));
    EXPECT_TRUE(impreso.contains(QStringLiteral("13021"))) << impreso.left(300).toStdString();
    EXPECT_FALSE(impreso.contains(QStringLiteral("13011")));
    EXPECT_FALSE(impreso.contains(QStringLiteral("13001")));
}

TEST(MI130Copias, OnlyTheAdministrationCopyCarriesTheBlockAndBothMarks) {
    Salida s;
    s.parametro("SOLO_UN_DOC", QStringLiteral("X"));
    // A plain black picture stands in for the block, so it can be found by counting dark pixels.
    const QString bloque = s.e.carpeta.filePath(QStringLiteral("BLOQUE.BMP"));
    QImage img(200, 80, QImage::Format_RGB32);
    img.fill(Qt::black);
    ASSERT_TRUE(img.save(bloque, "BMP"));
    poner(s.e.objetos, s.d, "OTROS", "PDF_BMP_01", bloque);
    EXPECT_TRUE(s.imprimir());
    ASSERT_EQ(paginasPdf(s.impresora), 2);
    const QString a = textoPagina(s.impresora, 1), i = textoPagina(s.impresora, 2);
    EXPECT_TRUE(a.contains(QStringLiteral("Administrazioarentzako alea")));
    EXPECT_FALSE(i.contains(QStringLiteral("Administrazioarentzako alea")));
    // The picture serves one printing only: the file is deleted and the property emptied, so the
    // declaration does not go on naming a file that is gone.
    EXPECT_FALSE(QFile::exists(bloque));
    EXPECT_EQ(ValoresDeclaracion::strValor(s.e.objetos, s.d, QStringLiteral("OTROS"), QStringLiteral("PDF_BMP_01")), QString());
    // The block is drawn on the administration page only: its area is dark there.
    auto oscuro = [&](int pagina) {
        // pdftoppm adds ".png" itself, so the name is passed without its last 4 characters;
        // -singlefile keeps it from adding a page number too.
        const QString png = s.e.carpeta.filePath(QStringLiteral("p%1.png").arg(pagina));
        salida(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                                            QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                            QString::number(pagina), QStringLiteral("-singlefile"), s.impresora,
                                            png.chopped(4)});
        const QImage p(png);
        int negros = 0;
        // Counts only the left half of the upper 85 % of the page, the area where the block is
        // expected.
        for (int y = 0; y < p.height() * 0.85; ++y)
            for (int x = 0; x < p.width() / 2; ++x)
                if (qGray(p.pixel(x, y)) < 40) ++negros;
        return negros;
    };
    // Lines and text of the form are dark on both pages, so the counts are compared with each
    // other; the margin of 100 pixels keeps small differences in text from passing as the block.
    EXPECT_GT(oscuro(1), oscuro(2) + 100);
}

}  // namespace

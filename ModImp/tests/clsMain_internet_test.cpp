/*
 * Runs the whole program on internet filings and checks what each run leaves behind: the log, the
 * filing file, the summary sheet's PDF and the temporary folder. Each test fills the parameters of
 * an Instalacion, writes them and then the data file, installs its hooks if it has any, and only
 * then calls ejecutar. The outcome is read from the last log entry, "101" or "102", and not from
 * ejecutar, which returns true in the failed runs here too.
 */
#include "ModImp/tests/clsMainFixtura.h"
#include "common/BFG_STR.h"
#include "libs/print/documents/F_PREVIEW.h"
#include "libs/print/documents/VistaPagina.h"
#include "platform/print/surface.h"
#include "platform/vb/format.h"

#include <QApplication>
#include <QTimer>


namespace {

using MotorImpresion::F_PREVIEW;
using ejecucion::Instalacion;
using ejecucion::nif;

// An internet run as the main program asks for one: no copies, the filing
// file and the PDF that receives the summary sheet.
void internet(Instalacion& x, const QString& fichero = QStringLiteral("2015_T_1.130")) {
    // Sets fields of x.p only, so it comes before escribirParametros, and a test that wants other
    // values changes them after this call.
    x.p.internet = x.trabajo(fichero);
    x.p.copiasInteresado = x.p.copiasAdministracion = QStringLiteral("0");
    x.p.pdf = x.trabajo(QStringLiteral("hoja.pdf"));
}

// The print records of the declarations live in the temporary folder.
QStringList registrosImpresion(const QStringList& ficheros) {
    // Keeps the names that begin with VOV in either case; callers pass the names held in
    // temporalesAlTerminar.
    return ficheros.filter(QRegularExpression(QStringLiteral("^VOV"), QRegularExpression::CaseInsensitiveOption));
}

QString version() {
    const win::Version v = win::programVersion();
    QString t = QStringLiteral("V%1.%2").arg(v.major).arg(v.minor);
    if (v.revision > 0) t += QStringLiteral(".%1").arg(v.revision);
    return t + QStringLiteral(" 1-2014");
}

TEST(MainInternet, ThreeDeclarationsGiveTheFilingFileAndASummarySheetWithTheirListing) {
    Instalacion x;
    internet(x);
    x.escribirParametros();
    x.escribirDatos(x.declaraciones(3));
    EXPECT_TRUE(x.ejecutar());
    EXPECT_EQ(x.resumenLog(), QStringList({"094 MEN ----------", "098 MEN REF0000001", "098 MEN REF0000002",
                                           "098 MEN REF0000003", "101 MEN"}));
    // Stops the test here if there is no file, since the size and date expected on the sheet are
    // read from it.
    ASSERT_TRUE(x.existe(x.p.internet));
    EXPECT_TRUE(registrosImpresion(x.temporalesAlTerminar).isEmpty())
            << x.temporalesAlTerminar.join(u' ').toStdString();

    const QFileInfo fichero(x.p.internet);
    const QString tamano = vb::Format(double(fichero.size()), QStringLiteral("###,###,##0"));
    // Below 1000 bytes there is no thousands group, and the check on the point would fail for a
    // reason unrelated to the format.
    ASSERT_GE(fichero.size(), 1000) << "the size shows no thousands point";
    // The commas of the pattern come out as points: 1234 bytes must read 1.234.
    EXPECT_TRUE(tamano.contains(u'.')) << tamano.toStdString();

    EXPECT_EQ(ejecucion::paginasPdf(x.p.pdf), 2);  // the summary page and one sheet of listing
    const QString texto = ejecucion::textoPdf(x.p.pdf);
    const QString corto = BFG_STR::strAcortarRuta(x.p.internet, 60);
    EXPECT_TRUE(texto.contains(corto)) << corto.toStdString() << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(fichero.lastModified().toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_TRUE(texto.contains(tamano));
    EXPECT_TRUE(texto.contains(version())) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("DECLARANTE 1, PRUEBA")));
    // The sheet's labels are text in the PDF: the count stands beside its own.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral(R"(Declaraciones\s+3\s*\n)"))))
            << "number of declarations\n" << texto.toStdString();
    // The row number must open its line and be followed by its own nif, so for i = 2 the row is
    // "2" and then nif(10000002). This ties each number to its declaration, not just to the page.
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(texto.contains(
            QRegularExpression(QStringLiteral(R"((^|\n)\s*%1\s+%2\s)").arg(i).arg(nif(10000000 + i)))))
            << i;
}

TEST(MainInternet, OneDeclarationPrintsTheSummaryPageAloneAndManyOverflowTheListing) {
    struct Caso {
        int declaraciones;
        // The summary page plus the listing sheets. A single declaration needs no listing, hence
        // 1; 41 take two sheets, 40 rows and 1, hence 3.
        int paginas;
    };
    // 40 rows fill a listing sheet.
    for (const Caso c : {Caso{1, 1}, Caso{41, 3}}) {
        SCOPED_TRACE(c.declaraciones);
        Instalacion x;
        internet(x);
        x.escribirParametros();
        x.escribirDatos(x.declaraciones(c.declaraciones));
        EXPECT_TRUE(x.ejecutar());
        EXPECT_EQ(x.resumenLog().last(), QStringLiteral("101 MEN"));
        EXPECT_EQ(ejecucion::paginasPdf(x.p.pdf), c.paginas);
        const QString texto = ejecucion::textoPdf(x.p.pdf);
        // The last nif shows that the rows do not stop at the end of a full sheet.
        EXPECT_TRUE(texto.contains(nif(10000000 + c.declaraciones)));
    }
}

TEST(MainInternet, ARunThatCannotFileLeavesNoFileNoSheetAndNoPrintRecords) {
    struct Caso {
        const char* nombre;
        const char* fichero;
        int declaraciones;
        int cancelarEn;  // 0: nobody cancels
        QString ultima;
        // Compared for equality below, so the entry must be absent when this is false, not merely
        // allowed.
        bool entrada161;
    };
    const Caso casos[] = {
        {"extension other than the model", "2015_T_1.131", 3, 0, QStringLiteral("102 MEN"), true},
        // No entry of its own says why: the end entry is a message all the
        // same, and the main program reads "102" as a run that did not go through.
        {"empty data file", "2015_T_1.130", 0, 0, QStringLiteral("102 MEN"), false},
        {"cancelled in the progress window", "2015_T_1.130", 3, 2, QStringLiteral("102 MEN"), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Instalacion x;
        internet(x, QString::fromLatin1(c.fichero));
        x.escribirParametros();
        x.escribirDatos(x.declaraciones(c.declaraciones));
        // With 0 no hook is installed and the run goes undisturbed.
        if (c.cancelarEn)
            x.alCalcular = [&](int numero) {
                if (numero == c.cancelarEn) x.progreso.frmVentana().cmdCancelar->click();
            };
        EXPECT_TRUE(x.ejecutar());
        const QStringList resumen = x.resumenLog();
        // Calling last() on an empty list is not allowed, so an empty log ends the test here.
        ASSERT_FALSE(resumen.isEmpty());
        EXPECT_EQ(resumen.last(), c.ultima);
        EXPECT_EQ(resumen.contains(QStringLiteral("161 GRV ----------")), c.entrada161);
        EXPECT_FALSE(x.existe(x.p.internet));
        EXPECT_FALSE(x.existe(x.p.pdf));
        EXPECT_TRUE(registrosImpresion(x.temporalesAlTerminar).isEmpty())
            << x.temporalesAlTerminar.join(u' ').toStdString();
    }
}

TEST(MainInternet, ThePreviewOfALongSummarySheetClosedWithoutPrintingPrintsNothing) {
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        Instalacion x;
        internet(x);
        x.p.idioma = QString::fromLatin1(idioma);
        // The preview needs a printer: a PDF name means no preview.
        x.p.pdf.clear();
        x.p.impresora = QStringLiteral("PRUEBA");
        x.p.previsualizar = QStringLiteral("x");
        x.escribirParametros();
        // At 40 rows a sheet, 81 make three listing sheets after the summary page, so page 2,
        // grabbed below, is a full one.
        x.escribirDatos(x.declaraciones(81));
        const QString impresora = x.trabajo(QStringLiteral("impresora.pdf"));
        // The printer is a file: had anything been printed, it would exist, and its absence is
        // what the last check looks for.
        x.superficie = std::make_shared<print::Surface>(print::Target::printerFile(impresora));
        x.fabrica = F_PREVIEW::fabrica();

        // Looks at the window while the run waits for it, then closes it.
        int vistas = 0;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            // topLevelWidgets returns a list of its own, so closing a window inside the loop does
            // not disturb the iteration.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* preview = qobject_cast<F_PREVIEW*>(w);
                if (!preview || !preview->isVisible()) continue;
                // Only the first sighting saves the pictures; the close below stands outside this
                // condition so that a preview seen again is closed too and cannot keep the run
                // waiting.
                if (vistas++ == 0) {
                    // The summary page and the first sheet of its listing.
                    QDir().mkpath(QStringLiteral(GQ_BINARY_DIR "/grabs"));
                    const QString base =
                    QStringLiteral(GQ_BINARY_DIR "/grabs/clsMain_hoja_preview_") + QString::fromLatin1(idioma);
                    preview->grab().save(base + QStringLiteral("_1.png"));
                    preview->Vista().CargarPagina(2, false);
                    preview->grab().save(base + QStringLiteral("_2.png"));
                }
                preview->close();
            }
        });
        vigia.start(300);
        EXPECT_TRUE(x.ejecutar());
        vigia.stop();
        EXPECT_GE(vistas, 1);
        // Closing the preview is not a cancellation: the run still ends "101" and the filing file
        // stays.
        EXPECT_EQ(x.resumenLog().last(), QStringLiteral("101 MEN"));
        EXPECT_TRUE(x.existe(x.p.internet));
        EXPECT_FALSE(x.existe(impresora));
    }
}

}  // namespace

#include "libs/additional/core/clsImpresion.h"
#include "libs/additional/core/tests/sesionabierta.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/clsListaImpresion.h"
#include "libs/print/core/clsPaginaImpresion.h"
#include "platform/print/printers.h"

using componente::SesionAbierta;

// A line breaks after its last blank, and that blank stays on the upper line: "ab cd" at width 5
// gives "AB " and "CD". A word without blanks is cut at the width. A text that exactly fills its
// last line, or ends in a line break, leaves an empty line behind it, and width 0 works as width
// 1. Capitals lose their accent but Ñ stays, and an apostrophe becomes a blank.
TEST(Impresion, WrappingAndSheets) {
    const struct {
        const char* texto;
        qint32 ancho;
        QStringList lineas;
    } casos[] = {
        {"ab cd", 5, {"AB ", "CD"}},
        {"abcdefghij", 10, {"ABCDEFGHIJ", ""}},
        {"abcdefghijkl", 5, {"ABCDE", "FGHIJ", "KL"}},
        {"uno\r\n\r\ndos", 20, {"UNO", "", "DOS"}},
        {"uno\r\n", 20, {"UNO", ""}},
        {"uno\n\ndos", 20, {"UNO", "", "DOS"}},
        {"Añadir acción 'x'", 20, {"AÑADIR ACCION  X "}},
        {"abc", 0, {"A", "B", "C", ""}},
    };
    for (const auto& c : casos) {
        auto lineas = vb::Collection::create();
        clsImpresion::TextoAColeccion(lineas, QString::fromUtf8(c.texto), c.ancho, "K_7");
        QStringList out;
        for (const QVariant& l : *lineas) out << l.value<vb::CollectionPtr>()->Item("K_7").toString();
        EXPECT_EQ(out, c.lineas) << c.texto;
    }
    // Sheets are rounded up, so 11 lines at 10 to a sheet need 2. A negative count of lines or a
    // sheet of 0 lines gives 0 sheets instead of a division error.
    const struct {
        qint16 lineas, porHoja, hojas;
    } hojas[] = {{0, 10, 0}, {1, 10, 1}, {10, 10, 1}, {11, 10, 2}, {5, 0, 0}, {-3, 10, 0}};
    for (const auto& h : hojas)
        EXPECT_EQ(clsImpresion::intCalcularNumeroHojas(h.lineas, h.porHoja), h.hojas) << h.lineas << "/" << h.porHoja;
}

// An ordinary page keeps what its list holds and hands the rest to the list's annex page.
TEST_F(SesionAbierta, AnOverflowingListGoesToItsAnnexPage) {
    auto& motor = *globales.objProcesadorImpresion;
    auto copia = motor.objProcesadorImpresion_ModoFichero(QString(), QString(), true, QString(), nullptr);
    ASSERT_TRUE(copia);
    const auto pagina = motor.objPagina("REQ1");
    ASSERT_TRUE(pagina);
    const auto lista = pagina->colListas()->Item(1).value<ListaImpresionPtr>();
    QString texto;
    // Three lines more than the list holds, so the size of the overflow is known whatever
    // lngLineas the page defines.
    for (int i = 1; i <= lista->lngLineas + 3; ++i) texto += QString("linea %1\n").arg(i);
    // The page's values as the writ's print road makes them.
    auto objeto = vb::Collection::create();
    ASSERT_TRUE(globales.objGestorObjetos->booCrearObjeto("CONTESTACION", objeto));
    globales.objGestorObjetos->AsignarValor("CONTESTACION", "CONT_CON_ALEG", texto, objeto);
    auto mac = vb::Collection::create();
    ASSERT_TRUE(globales.objGestorObjetos->booObtenerMAC_IMP(objeto, "CONTESTACION", mac, false, "C"));
    auto anexos = vb::Collection::create();
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    clsImpresion().ImprimirPaginaNormal(*copia, *pagina, mac, "Escrito", anexos);
    // The rows left over are filed by annex page, then by list, then by row, and the first item of
    // a row is its text.
    ASSERT_TRUE(anexos->Exists("REQA1"));
    const auto sobrantes = anexos->collection("REQA1")->collection(lista->strID_Lista);
    // The print value of the text has no final line break: three lines over.
    ASSERT_EQ(sobrantes->Count(), 3);
    EXPECT_EQ(sobrantes->collection(1)->Item(1).toString(), QString("LINEA %1").arg(lista->lngLineas + 1));
    EXPECT_TRUE(h.messages().empty());
    // The document is finished before its file goes to the printer below.
    copia->FinalizarDocumento();
    // The page on a printer that writes PDF: its form and the kept lines.
    testsupport::TempFolder tmp;
    const QString pdf = tmp.path("escrito.pdf");
    print::printers::ScopedStandIns impresoras({{"Oficina", pdf}}, "Oficina");
    EXPECT_TRUE(motor.booImprimir_DocFichero(copia->strFicheroDOC(), "Oficina", true));
    const QString impreso = componente::textoPdf(pdf);
    EXPECT_TRUE(impreso.contains("LINEA 1")) << impreso.toStdString();
    EXPECT_TRUE(impreso.contains("2014")) << impreso.toStdString();
    // The first line that went to the annex must not also appear on the ordinary page.
    EXPECT_FALSE(impreso.contains(QString("LINEA %1").arg(lista->lngLineas + 1)));
    QDir().mkpath(QStringLiteral(GQ_BINARY_DIR "/grabs/additional"));
    QProcess::execute("pdftoppm", {"-png", "-r", "50", "-f", "1", "-l", "1", pdf,
                                   QStringLiteral(GQ_BINARY_DIR "/grabs/additional/REQ1_impreso")});
    motor.DestruirCarpetasTemporales();
}

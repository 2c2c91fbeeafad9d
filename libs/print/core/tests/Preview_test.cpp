/*
 * Tests the preview without a real window. A factory given to the processor builds a scripted
 * window that records each setter call and closes itself from a timer, so the preview call returns
 * with the user's choice already made. The document must first be printed to a file and finalised,
 * and the refusals for a missing file and for printer mode are checked too. A separate test covers
 * how the print parameters are settled.
 */
#include "FixturaImpresion.h"
#include "libs/print/core/IVentanaPreview.h"

#include <QTimer>

using fixtura::Definicion;

namespace {

// A window that closes itself once the event loop runs, with or without "print".
class VentanaGuionada : public IVentanaPreview {
public:
    // The trace is borrowed, not owned, so the test's list must outlive the window.
    explicit VentanaGuionada(bool imprimir, QStringList* traza) : m_imprimir(imprimir), m_traza(traza) {}
    void strImpresora(const QString& v) override { *m_traza << "impresora=" + v; }
    void strReferencia(const QString& v) override { *m_traza << "referencia=" + v; }
    void booMostrarEjemplarNoValido(bool v) override { *m_traza << QString("novalido=%1").arg(v); }
    void objPI(ClsProcesadorImpresion*) override { *m_traza << "pi"; }
    void strFichero(const QString&) override { *m_traza << "fichero"; }
    void lngTipoPreview(qint32 v) override { *m_traza << QString("tipo=%1").arg(v); }
    void Show(std::function<void()> alCerrar) override {
        m_activo = true;
        // Runs once control is back in the event loop, so the caller has to keep the window alive
        // until then. The state is updated before alCerrar, because the callback may lead straight
        // to reading booActivo or booImprimir.
        QTimer::singleShot(0, [this, alCerrar] {
            m_activo = false;
            m_cerradaImprimiendo = m_imprimir;
            alCerrar();
        });
    }
    bool booActivo() const override { return m_activo; }
    bool booImprimir() const override { return m_cerradaImprimiendo; }

private:
    bool m_imprimir;
    QStringList* m_traza;
    bool m_activo = false;
    bool m_cerradaImprimiendo = false;
};

}  // namespace

TEST(Preview, VentanaGuionada) {
    Definicion def;
    auto pi = def.maestro();
    QStringList traza;
    bool imprimir = true;
    // Captures imprimir by reference, so changing it later decides how the next window closes.
    pi->setFabricaPreview([&] { return std::make_unique<VentanaGuionada>(imprimir, &traza); });
    auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    copia->FinalizarDocumento();

    bool solicitada = false;
    copia->Preview_ModoDeclaracion(" ref1 ", "C", "HP", solicitada);
    EXPECT_TRUE(solicitada);
    // The reference arrives trimmed and in upper case. The list also fixes the order in which the
    // window is set up.
    EXPECT_EQ(traza, QStringList({"impresora=HP", "referencia=REF1", "novalido=1", "pi", "fichero", "tipo=2"}));

    imprimir = false;
    copia->Preview_ModoLibre("C", "", solicitada);
    EXPECT_FALSE(solicitada);

    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Antes de previsualizar debe realizar la impresión a fichero.");
    // With the file gone the request is refused, and solicitada comes back false.
    QFile::remove(copia->strFicheroDOC());
    copia->Preview_ModoDeclaracion("REF1", "C", "", solicitada);
    EXPECT_FALSE(solicitada);

    pi->setSuperficie(std::make_shared<print::Surface>(print::Target::printerFile(def.tmp.path("x.pdf"))));
    auto impresora = pi->objProcesadorImpresion_ModoImpresion("");
    ASSERT_TRUE(impresora);
    h.answerMessage(ui::Answer::OK, "La función de previsualización solo está disponible en modo FICHERO");
    impresora->Preview_ModoLibre("C", "", solicitada);
}

TEST(Preview, ParametrosDeImpresion) {
    ClsProcesadorImpresion pi;
    QString impresora = "HP";
    bool normal = false, pdf = true, previsualizar = true;
    // The last three flags and the printer name are passed by reference and rewritten. A PDF file
    // name wins over everything else: normal printing and preview are turned off and the printer
    // name is cleared.
    pi.CalcularParametrosImpresion(impresora, "salida.pdf", normal, pdf, previsualizar);
    EXPECT_TRUE(pdf);
    EXPECT_FALSE(normal);
    EXPECT_FALSE(previsualizar);
    EXPECT_EQ(impresora, "");
    impresora = "HP";
    previsualizar = true;
    // Without a file name, normal printing takes over from PDF, and the printer and the preview
    // request are kept.
    pi.CalcularParametrosImpresion(impresora, "", normal, pdf, previsualizar);
    EXPECT_FALSE(pdf);
    EXPECT_TRUE(normal);
    EXPECT_TRUE(previsualizar);
    EXPECT_EQ(impresora, "HP");
}

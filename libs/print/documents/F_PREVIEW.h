#pragma once

#include "libs/print/core/IVentanaPreview.h"
#include "platform/vb/collection.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace MotorImpresion {

class FuenteFicheroImpresion;
class VistaPagina;

// The preview of a print file that a processor has just written: the page view
// with its paging and panning, draft copies of chosen pages, and the two window
// buttons whose first one answers the opener "print" (free mode) or "obtain the
// declaration" (declaration mode). Modeless and maximized; the opener sets the
// properties before Show and waits until the window closes.
class F_PREVIEW : public QWidget, public IVentanaPreview {
    Q_OBJECT
public:
    // Prints one stored page as a job of its own (the engine's page printer).
    using ImpresorPagina = std::function<void(ClsProcesadorImpresion&, const vb::CollectionPtr& propiedadesDoc,
                                              const vb::CollectionPtr& pagina, const QString& impresora,
                                              bool ejemplarNoValido, const QString& carpeta)>;

    F_PREVIEW();
    ~F_PREVIEW() override;

    // The maker a program hands to its processor (setFabricaPreview).
    static FabricaVentanaPreview fabrica();

    // --- properties set by the opener ---
    void strImpresora(const QString& v) override { m_impresora = v; }
    QString strImpresora() const { return m_impresora; }
    void strReferencia(const QString& v) override { m_referencia = v; }
    QString strReferencia() const { return m_referencia; }
    void booMostrarEjemplarNoValido(bool v) override { m_noValido = v; }
    bool booMostrarEjemplarNoValido() const { return m_noValido; }
    void objPI(ClsProcesadorImpresion* v) override { m_pi = v; }
    ClsProcesadorImpresion* objPI() const { return m_pi; }
    void strFichero(const QString& v) override { m_fichero = v; }
    QString strFichero() const { return m_fichero; }
    void lngTipoPreview(qint32 v) override { m_tipo = v; }
    qint32 lngTipoPreview() const { return m_tipo; }

    // Loads and shows the window; alCerrar runs once it has unloaded.
    void Show(std::function<void()> alCerrar) override;
    bool booActivo() const override { return m_activo; }
    bool booImprimir() const override { return m_imprimir; }

    VistaPagina& Vista() { return *m_vista; }
    void cmd_Click(int Index);
    // Draft copies of the pages the print options window asks for.
    void ImprimirBorradores();
    void MarcarBorrador(const vb::CollectionPtr& campos);
    // Where draft pages go; the engine's page printer unless a caller puts another.
    ImpresorPagina ImprimirPagina;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Form_Load();
    void Modo();

    std::unique_ptr<VistaPagina> m_vista;
    std::unique_ptr<FuenteFicheroImpresion> m_fuente;
    std::function<void()> m_alCerrar;
    QString m_impresora;
    QString m_referencia;
    bool m_noValido = false;
    ClsProcesadorImpresion* m_pi = nullptr;
    QString m_fichero;
    qint32 m_tipo = 0;
    bool m_activo = false;
    bool m_imprimir = false;
    bool m_cargada = false;
    bool m_primeraActivacion = false;
};

}  // namespace MotorImpresion

/*
 * Shows the print file in a preview window and waits until it closes, then reports whether
 * printing was asked for. The three mode methods differ in the arguments they give to Preview, and
 * they swallow its exceptions. A print file must exist and the processor must be in file mode
 * before the window is built.
 */
#include "libs/print/core/ClsProcesadorImpresion.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/ClsProcesadorImpresion_comun.h"
#include "platform/ui/dialogs.h"

#include <QEventLoop>

void ClsProcesadorImpresion::setFabricaPreview(std::function<std::unique_ptr<IVentanaPreview>()> fabrica) {
    // Stored in the shared block, so it takes effect for the master and its copies alike.
    m_comun->fabricaPreview = std::move(fabrica);
}

void ClsProcesadorImpresion::Preview(bool noValido, const QString& referencia, const QString& impresora, qint32 tipo,
                                     bool& impresionSolicitada) {
    // Cleared first, so every early return below means that no printing was requested.
    impresionSolicitada = false;
    if (m_modo == ModoImpresora) {
        ui::msgBox(QStringLiteral("La función de previsualización solo está disponible en modo FICHERO"),
                   ui::Icon::Information);
        return;
    }
    if (m_modo != ModoFichero) return;
    if (!BFG_FIC::booExisteFichero(strFicheroDOC())) {
        ui::msgBox(QStringLiteral("Antes de previsualizar debe realizar la impresión a fichero."),
                   ui::Icon::Information);
        return;
    }
    ui::trapErrorsVoid(QStringLiteral("Preview"), [&] {
        auto ventana = m_comun->fabricaPreview ? m_comun->fabricaPreview() : nullptr;
        // With no factory set, or one that returns null, the preview ends without a message and
        // the answer stays false.
        if (!ventana) return;
        ventana->strImpresora(impresora);
        ventana->strReferencia(referencia.trimmed().toUpper());
        ventana->booMostrarEjemplarNoValido(noValido);
        // The window gets a plain pointer to this processor; it is destroyed when the lambda ends,
        // before Preview returns.
        ventana->objPI(this);
        ventana->strFichero(strFicheroDOC());
        ventana->lngTipoPreview(tipo);
        // Wait for the window in a local event loop, the rest of the program going on.
        QEventLoop espera;
        ventana->Show([&espera] { espera.quit(); });
        // A quit that arrives before exec is lost, so a window already closed during Show would
        // leave the loop waiting for ever; the test avoids entering it.
        if (ventana->booActivo()) espera.exec();
        impresionSolicitada = ventana->booImprimir();
    });
}

void ClsProcesadorImpresion::Preview_ModoBorrador(const QString& p_strReferenciaDocumento, const QString&,
                                                  const QString& p_strImpresora) {
    // Receives the answer Preview must write, which this mode does not pass on to its caller.
    bool propia = false;
    try {
        Preview(true, p_strReferenciaDocumento, p_strImpresora, 1, propia);
    } catch (...) {
    }
}

void ClsProcesadorImpresion::Preview_ModoDeclaracion(const QString& p_strReferenciaDocumento, const QString&,
                                                     const QString& p_strImpresora, bool& p_booImpresionSolicitada) {
    try {
        Preview(true, p_strReferenciaDocumento, p_strImpresora, 2, p_booImpresionSolicitada);
    } catch (...) {
    }
}

void ClsProcesadorImpresion::Preview_ModoLibre(const QString&, const QString& p_strImpresora,
                                               bool& p_booImpresionSolicitada) {
    try {
        Preview(false, QString(), p_strImpresora, 0, p_booImpresionSolicitada);
    } catch (...) {
    }
}

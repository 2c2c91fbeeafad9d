/*
 * Opens a document in a viewer and holds the caller until it closes; if the document cannot be
 * opened the blank one is tried, and the viewer is shown even when both fail.
 */
#include "libs/print/documents/clsGesDocVOV.h"

#include "libs/print/documents/F_DOC_VOV.h"
#include "platform/ui/dialogs.h"

#include <QEventLoop>

void clsGesDocVOV::PrevisualizarDocumento(const QString& p_strDocumento, const QString& p_strDocumentoBlanco) {
    const QString titulo = QStringLiteral("PrevisualizarDocumento");
    ui::trapErrorsVoid(titulo, [&] { m_registro.booLogActivo(m_logActivo); });
    std::unique_ptr<MotorImpresion::F_DOC_VOV> visor;
    ui::trapErrorsVoid(titulo, [&] {
        visor = std::make_unique<MotorImpresion::F_DOC_VOV>();
        visor->objGesDoc = this;
    });
    if (!visor) return;
    ui::trapErrorsVoid(titulo, [&] {
        if (!visor->booAbrirDocumento(p_strDocumento, false)) visor->booAbrirDocumento(p_strDocumentoBlanco, false);
    });
    // The call stays open until the viewer closes, the rest of the program going on.
    ui::trapErrorsVoid(titulo, [&] {
        QEventLoop espera;
        visor->Show([&espera] { espera.quit(); });
        if (alMostrarVisor) alMostrarVisor(*visor);
        // If alMostrarVisor has already closed the viewer, quit came before exec and has no effect
        // on it; waiting then would never end.
        if (visor->booActivo()) espera.exec();
    });
}

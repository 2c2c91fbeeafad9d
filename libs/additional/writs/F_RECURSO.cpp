/*
 * Drives the appeal's five steps: the step index selects the persons, the appealed act, one of two
 * texts or the suspension request, all working on the same writ object m_clase. Accepting the
 * persons, the act or the suspension clears m_alta, so a dialog opened later receives false and
 * updates the appeal's row instead of inserting it. Cancelling leaves m_alta as it was and makes
 * no call to Habilitar.
 */
#include "libs/additional/writs/F_RECURSO.h"

#include "libs/additional/writs/F_IDENTIFICACION.h"
#include "libs/additional/writs/F_SOL_SUSPENSION.h"
#include "libs/additional/writs/clsRecurso.h"
#include "platform/ui/dialogs.h"

namespace {

const F_ESCRITO::Nombres kRecurso{
    "F_RECURSO", "Recurso de Reposición_", "RECURSO", "RECU_FIRMA_FEC", "RECU_ALEGACION", "RECURSO_ALEGACION",
    "RECU_DOC", "RECURSO_DOCUMENTACION", "PERSONA_RECURRENTE_RECURSO", "PERSONA_REPRESENTANTE_RECURSO",
    "RECURSO_REPOSICION", "F_RECU_PERSONAS", "RECU_REC_", "RECU_REP_", true, "Inicializar",
    {"Recurrente y Representante_", "Identificación_", "Alegaciones_", "Documentación_", "Solicitud de suspensión_"}};

}  // namespace

F_RECURSO::F_RECURSO(QWidget* parent) : F_ESCRITO(kRecurso, parent) {}

void F_RECURSO::Paso(int p_intIndex) {
    switch (p_intIndex) {
    case 0:
        if (MostrarDatosIdentificativos()) {
            m_alta = false;
            Habilitar(1, 1);
        }
        break;
    case 1: MostrarIdentificacion(); break;
    case 2: MostrarTexto(true); break;
    case 3: MostrarTexto(false); break;
    case 4: MostrarSuspension(); break;
    default: break;
    }
}

void F_RECURSO::MostrarIdentificacion() {
    ui::trapErrorsVoid(QStringLiteral("Mostrar identificacion"), [&] {
        F_IDENTIFICACION acto(this);
        acto.Inicializar(m_clase, m_idioma, m_modelo, m_alta);
        ui::execDialog(acto);
        if (!acto.booAceptar) return;
        m_alta = false;
        Habilitar(2, intImprimir());
    });
}

void F_RECURSO::MostrarSuspension() {
    ui::trapErrorsVoid(QStringLiteral("Mostrar suspensión"), [&] {
        F_SOL_SUSPENSION suspension(this);
        // The cast is unchecked: m_clase must really point to a clsRecurso, so this window cannot
        // be given another kind of writ.
        suspension.Inicializar(static_cast<clsRecurso*>(m_clase), m_idioma, m_alta);
        ui::execDialog(suspension);
        if (suspension.booAceptar) m_alta = false;
    });
}

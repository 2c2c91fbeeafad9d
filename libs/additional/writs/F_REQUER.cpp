/*
 * Runs two windows, the requirement answer and the rectification writ, through one sequence of
 * steps. The constructors differ only in the name table handed to F_ESCRITO and in
 * m_rectificacion, which later picks the header dialog. The header is step 0 and its acceptance
 * clears m_alta; the persons step that follows leaves m_alta as it is.
 */
#include "libs/additional/writs/F_REQUER.h"

#include "libs/additional/writs/F_CABECERA.h"
#include "libs/additional/writs/clsEscrito.h"
#include "platform/ui/dialogs.h"

#include <QPushButton>

namespace {

const F_ESCRITO::Nombres kRequerimiento{
    "F_REQUER", "Contestación a Requerimiento_", "CONTESTACION", "CONT_FIRMA_FEC", "CONT_CON_ALEG", "REQ_ALEGACION",
    "CONT_CON_DOC", "REQ_DOCUMENTACION", "PERSONA_CONTRIBUYENTE_REQ", "PERSONA_REPRESENTANTE_REQ",
    "CONTESTACION_REQUERIMIENTO", "F_REQ_PERSONAS", "CONT_CON_", "CONT_REP_", false, "Pasar Clase",
    {"Datos Requerimiento_", "Contribuyente y Representante_", "Alegaciones_", "Documentación_"}};

const F_ESCRITO::Nombres kRectificacion{
    "F_RECTIF", "Escrito de Rectificación_", "RECTIFICACION", "RECT_FIRMA_FEC", "RECT_CON_ALEG", "REC_ALEGACION",
    "RECT_CON_DOC", "REC_DOCUMENTACION", "PERSONA_CONTRIBUYENTE_REC", "PERSONA_REPRESENTANTE_REC",
    "ESCRITO_RECTIFICACION", "F_REC_PERSONAS", "RECT_CON_", "RECT_REP_", false, "Inicializar",
    {"Datos Requerimiento_", "Contribuyente y Representante_", "Alegaciones_", "Documentación_"}};

}  // namespace

F_REQUER::F_REQUER(QWidget* parent) : F_REQUER(kRequerimiento, false, parent) {}

// m_rectificacion is set after the F_ESCRITO constructor has run, so nothing in that constructor
// can depend on it.
F_REQUER::F_REQUER(const Nombres& p_Nombres, bool p_booRectificacion, QWidget* parent)
    : F_ESCRITO(p_Nombres, parent), m_rectificacion(p_booRectificacion) {}

F_RECTIF::F_RECTIF(QWidget* parent) : F_REQUER(kRectificacion, true, parent) {}

void F_REQUER::Paso(int p_intIndex) {
    switch (p_intIndex) {
    case 0: MostrarCabecera(); break;
    case 1:
        if (MostrarDatosIdentificativos()) Habilitar(2, intImprimir());
        break;
    case 2: MostrarTexto(true); break;
    case 3: MostrarTexto(false); break;
    default: break;
    }
}

void F_REQUER::MostrarCabecera() {
    ui::trapErrorsVoid(QStringLiteral("Mostrar cabecera"), [&] {
        // Both header dialogs are driven through F_CABECERA, so a change to the calls below
        // affects both writs. The pointer destroys the dialog when the lambda ends, also on cancel
        // or an exception, so booAceptar has to be read before that.
        std::unique_ptr<F_CABECERA> cabecera;
        if (m_rectificacion) cabecera = std::make_unique<F_CAB_REC>(this);
        else cabecera = std::make_unique<F_CAB_REQ>(this);
        cabecera->Inicializar(m_clase, m_idioma, m_modelo, m_alta);
        ui::execDialog(*cabecera);
        if (!cabecera->booAceptar) return;
        m_alta = false;
        Habilitar(1, 1);
    });
}

/*
 * Configures the shared clsEscrito base for the answer to a requirement, whose object and field
 * prefixes are named after the answer (CONT_) while its code and table are named after the
 * requirement.
 */
#include "libs/additional/writs/clsRequerimiento.h"

#include "libs/additional/writs/F_REQUER.h"

// The entries are matched by position, so their order must follow the base's description
// structure.
clsRequerimiento::clsRequerimiento()
    : clsEscrito({QStringLiteral("REQ"), QStringLiteral("CONTESTACION"), QStringLiteral("CONT_"),
                  QStringLiteral("DA_REQUERIMIENTO"), QStringLiteral("CONT_CON_"), QStringLiteral("CONT_REP_"),
                  QStringLiteral("F_REQ_PERSONAS"),
                  {QStringLiteral("CABECERA_REQUERIMIENTO"), QStringLiteral("CONTESTACION_REQUERIMIENTO"),
                   QStringLiteral("REQ_ALEGACION"), QStringLiteral("REQ_DOCUMENTACION"),
                   QStringLiteral("PERSONA_CONTRIBUYENTE_REQ"), QStringLiteral("PERSONA_REPRESENTANTE_REQ")},
                  3, QStringLiteral("Mostrar Requerimiento"), QStringLiteral("Nuevo Requerimiento"),
                  QStringLiteral("MEM->BAS"), QStringLiteral("(Requerimiento) BAS->MEM"),
                  QStringLiteral("VALIDAR Requerimiento"), QStringLiteral("Tratar")}) {
    Ventana(F_ESCRITO::Fabrica<F_REQUER>());
}

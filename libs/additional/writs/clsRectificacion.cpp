/*
 * Configures the shared clsEscrito base for the rectification by handing it a set of names, field
 * prefixes and captions, then the window class to open.
 */
#include "libs/additional/writs/clsRectificacion.h"

#include "libs/additional/writs/F_REQUER.h"

// The values are matched by position and nearly all are strings, so two of them swapped would
// still compile.
clsRectificacion::clsRectificacion()
    : clsEscrito({QStringLiteral("REC"), QStringLiteral("RECTIFICACION"), QStringLiteral("RECT_"),
                  QStringLiteral("DA_RECTIFICACION"), QStringLiteral("RECT_CON_"), QStringLiteral("RECT_REP_"),
                  QStringLiteral("F_REC_PERSONAS"),
                  {QStringLiteral("CABECERA_RECTIFICACION"), QStringLiteral("ESCRITO_RECTIFICACION"),
                   QStringLiteral("REC_ALEGACION"), QStringLiteral("REC_DOCUMENTACION"),
                   QStringLiteral("PERSONA_CONTRIBUYENTE_REC"), QStringLiteral("PERSONA_REPRESENTANTE_REC")},
                  4, QStringLiteral("Mostrar Rectificación"), QStringLiteral("Nueva Rectificación"),
                  QStringLiteral("MEM->BAS"), QStringLiteral("(Rectificación) BAS->MEM"),
                  QStringLiteral("VALIDAR Rectificación"), QStringLiteral("Obtener valores calculados")}) {
    // F_RECTIF comes from F_REQUER.h, the header it shares with F_REQUER.
    Ventana(F_ESCRITO::Fabrica<F_RECTIF>());
}

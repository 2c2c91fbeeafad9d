/*
 * Configures clsEscrito for the appeal and adds the values worked out for printing.
 * ObtenerValoresCalculados first turns the stored flags into print marks through BooleanToCheck,
 * then decides from the model and one of those marks whether ValoresComunes may replace the body.
 * The decision reads strModelo, so MostrarRecurso or Modelo must have set the model before the
 * values are asked for.
 */
#include "libs/additional/writs/clsRecurso.h"

#include "libs/additional/writs/F_RECURSO.h"

#include "platform/ui/dialogs.h"

clsRecurso::clsRecurso()
    : clsEscrito({QStringLiteral("REP"), QStringLiteral("RECURSO"), QStringLiteral("RECU_"), QStringLiteral("DA_RECURSO"),
                  QStringLiteral("RECU_REC_"), QStringLiteral("RECU_REP_"), QStringLiteral("F_RECU_PERSONAS"),
                  {QStringLiteral("RECURSO_REPOSICION"), QStringLiteral("RECURSO_IDENTIFICACION"),
                   QStringLiteral("RECURSO_SOLICITUD"), QStringLiteral("RECURSO_ALEGACION"),
                   QStringLiteral("RECURSO_DOCUMENTACION"), QStringLiteral("PERSONA_RECURRENTE_RECURSO"),
                   QStringLiteral("PERSONA_REPRESENTANTE_RECURSO")},
                  2, QStringLiteral("Mostrar Recurso"), QStringLiteral("Nuevo Recurso"),
                  QStringLiteral("(Recurso)MEM->BAS"), QStringLiteral("(Recurso) BAS->MEM"),
                  QStringLiteral("VALIDAR Recurso"), QStringLiteral("Tratar")}) {
    Ventana(F_ESCRITO::Fabrica<F_RECURSO>());
}

// Rewrites the flag in place, so it must run once per loaded collection: "S" or " s " gives "X",
// but a second pass would find "X", which is not "S", and blank it.
void clsRecurso::BooleanToCheck(const QString& p_strPropiedad, const vb::CollectionPtr& p_colObjeto) {
    ui::trapErrorsVoid(QStringLiteral("BooleanToCheck"), [&] {
        const bool marcado = strTexto(p_colObjeto, p_strPropiedad).trimmed().toUpper() == QLatin1String("S");
        AsignarTexto(p_colObjeto, p_strPropiedad, marcado ? QStringLiteral("X") : QString());
    });
}

void clsRecurso::ObtenerValoresCalculados(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma) {
    ui::trapErrorsVoid(QStringLiteral("Tratar"), [&] {
        const auto o = p_colDatos->collection(QStringLiteral("RECURSO"));
        for (const char* p : {"LIQ_ING_DEV", "PROV_APRE", "EMBARGOS", "VALORACION", "COMPENSA", "SANCION", "OTROS",
                              "DEPOSITO", "AVAL", "FIANZA", "SEGURO"})
            BooleanToCheck(strPropiedad(p), o);
        const bool especial = strModelo == QLatin1String("200") || strModelo == QLatin1String("220") ||
                              strModelo == QLatin1String("208");
        // Compares with "X", not "S", so it must stay after the loop above. Model 200 with an
        // unmarked LIQ_ING_DEV gives conservar true and sustituir false; with the mark, or for
        // model 130, a non-empty ORGANO gives sustituir true.
        const bool conservar = especial && strTexto(o, strPropiedad("LIQ_ING_DEV")) != QLatin1String("X");
        const bool sustituir = !strTexto(o, strPropiedad("ORGANO")).isEmpty() && !conservar;
        ValoresComunes(o, p_strIdioma, sustituir);
    });
}

/*
 * Opens one of the three writ windows with its databases and, if given, its declarant already set.
 * All kinds share the same preparation and differ only in the class created and the method that
 * shows it.
 */
#include "libs/additional/writs/ComandoEscrito.h"

#include "libs/additional/writs/clsRecurso.h"
#include "libs/additional/writs/clsRectificacion.h"
#include "libs/additional/writs/clsRequerimiento.h"

#include <memory>

namespace ComandoEscrito {

void Mostrar(Escrito p_Escrito, const QString& p_strCarpetaPrograma, const QString& p_strCarpetaTrabajo,
             const QString& p_strIdioma, bool p_booPruebas, const std::optional<Declarante>& p_Declarante) {
    const QString modelo = QStringLiteral("130");
    // Must run before the window is shown, because the paths and the declarant are set on the writ
    // object that the window works with.
    auto preparar = [&](clsEscrito& escrito) {
        if (p_Declarante) {
            escrito.AsignarNIF(p_Declarante->strNif, false);
            escrito.AsignarNombre(p_Declarante->strNombre, false);
        }
        escrito.strBDProgramaAyuda(p_strCarpetaPrograma + QStringLiteral("/DU130R14.MDB"));
        escrito.strBDEscrituraPA(p_strCarpetaTrabajo + QStringLiteral("/DA130D14.MDB"));
        // The component's own files lie in the program folder.
        escrito.Globales().strCarpetaComponente = p_strCarpetaPrograma;
    };
    switch (p_Escrito) {
    case Escrito::Rectificacion: {
        // The object lives only until the end of its case, so the call that shows the window has
        // to last until the writ is finished.
        auto e = std::make_unique<clsRectificacion>();
        preparar(*e);
        e->MostrarRectificacion(p_strIdioma, modelo, p_booPruebas);
        break;
    }
    case Escrito::Requerimiento: {
        auto e = std::make_unique<clsRequerimiento>();
        preparar(*e);
        e->MostrarRequerimiento(p_strIdioma, modelo, p_booPruebas);
        break;
    }
    case Escrito::Recurso: {
        auto e = std::make_unique<clsRecurso>();
        preparar(*e);
        e->MostrarRecurso(p_strIdioma, modelo, p_booPruebas);
        break;
    }
    }
}

}  // namespace ComandoEscrito

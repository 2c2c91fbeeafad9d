/*
 * Looks for the earlier database in two stages: first through the program codes, then by asking
 * the user if the first stage gave nothing. Both stages build a path ending in
 * strBaseDatosEscritura and apply validar, when set, to its system form. The caller fills the
 * public fields beforehand, since both stages read them.
 */
#include "main/shell/clsObtenerBdAnterior.h"

#include "common/BFG_BAS.h"
#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "common/MensajesPrograma.h"
#include "main/shell/F_BUSCAR_BD.h"
#include "platform/ui/dialogs.h"

QString clsObtenerBdAnterior::strRutaAplicacion(const QString& codigo) const {
    return ui::trapErrors(MensajesPrograma::texto(MensajesPrograma::Id::TituloDatosAnteriores), QString(), [&] {
        const QString carpeta = BFG_FINI::strRutaProgramaAyuda(codigo, StrFicheroINI);
        // Without this check an unknown program would yield the bare file name as a candidate.
        if (carpeta.trimmed().isEmpty()) return QString();
        return BFG_FIC::strComponerRuta(carpeta, strBaseDatosEscritura);
    });
}

bool clsObtenerBdAnterior::booObtenerBdEjAnterior(QString& p_strBD) {
    p_strBD.clear();
    QString hallada = ui::trapErrors(MensajesPrograma::texto(MensajesPrograma::Id::TituloDatosAnteriores), QString(), [&] {
        while (!colCodigos.isEmpty()) {
            // Codes without a path are skipped, and the first one with a path settles this stage,
            // whether its file is accepted or not. Codes after it stay in the list.
            const QString candidata = strRutaAplicacion(colCodigos.takeFirst());
            if (candidata.isEmpty()) continue;
            const QString fichero = BFG_FIC::strRutaSistema(candidata);
            if (BFG_FIC::booExisteFichero(fichero) && (!validar || validar(fichero))) return fichero;
            return QString();
        }
        return QString();
    });
    // An error in the search also leaves the path empty, so it leads to the question too.
    if (hallada.trimmed().isEmpty() && !booOmitirPregunta) hallada = strPedirAlUsuario();
    p_strBD = hallada;
    return !p_strBD.isEmpty();
}

QString clsObtenerBdAnterior::strPedirAlUsuario() {
    if (!BFG_BAS::booPreguntarRecuperarSinInstalacion()) return QString();
    QString propuesta = BFG_FIC::strComponerRuta(strRutaInstalacionDefecto, strBaseDatosEscritura);
    for (;;) {
        F_BUSCAR_BD ventana;
        ventana.strAplicacion = strTituloAplicacion;
        ventana.strBDE = propuesta;
        ventana.Cargar();
        ui::execDialog(ventana);
        if (!ventana.booAceptado) return QString();
        const QString elegida = BFG_FIC::strRutaSistema(ventana.strBDE.trimmed());
        if (!validar || validar(elegida)) return elegida;
        ui::msgBox(MensajesPrograma::texto(MensajesPrograma::Id::AnteriorNoCorresponde), ui::Icon::Information,
                   ui::Buttons::OK, QStringLiteral("Korvanko Foru Aldundia"));
        // A refused choice is offered again as the user left it, not in its system form; the loop
        // ends only on acceptance or cancellation.
        propuesta = ventana.strBDE;
    }
}

/*
 * Walks a numbered list in the settings file and copies each listed origin to its destinations. A
 * count read from "Configuracion" says how many "ArchivosInstalacionN" sections to visit, and each
 * section gives one origin and its own numbered destinations. Origin and destinations go through
 * the same marker resolution before the copy. The whole walk runs inside one ui::trapErrors, so an
 * error ends it for the sections still to come.
 */
#include "main/shell/clsInstalacion.h"

#include "common/BFG_FIC.h"
#include "main/shell/CopiaArchivos.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/profile.h"

clsInstalacion::clsInstalacion(const QString& carpetaPrograma, const QString& ficheroINI)
    : m_carpetaPrograma(carpetaPrograma),
      m_ficheroINI(ficheroINI),
      m_colMarcadores{QStringLiteral("($APPPATH)"), QStringLiteral("($SYSPATH)"), QStringLiteral("($WINPATH)")} {}

// The index is the marker's position in m_colMarcadores, so the order of that list and the cases
// here must change together.
QString clsInstalacion::strCarpetaMarcador(int indice) const {
    if (indice == 0) return m_carpetaPrograma;
    return indice == 1 ? BFG_FIC::strDirectorioSystem() : BFG_FIC::strDirectorioWindows();
}

QString clsInstalacion::strResolverFichero(QString& ruta) const {
    ruta = ruta.trimmed();
    for (int i = 0; i < m_colMarcadores.size(); ++i) {
        // Case is ignored and only the start of the path counts: "($apppath) DATOS.MDB" leaves
        // "DATOS.MDB" in the caller's argument.
        if (!ruta.startsWith(m_colMarcadores.at(i), Qt::CaseInsensitive)) continue;
        ruta = ruta.mid(m_colMarcadores.at(i).size()).trimmed();
        return BFG_FIC::strComponerRuta(strCarpetaMarcador(i), ruta);
    }
    return ruta;
}

bool clsInstalacion::booCompletarInstalacion() {
    return ui::trapErrors(QStringLiteral("Completar Instalación"), false, [&] {
        const QString numero = win::profile::readString(m_ficheroINI, QStringLiteral("Configuracion"),
                                                        QStringLiteral("ArchivosInstalacion"), QStringLiteral("0"))
                                   .trimmed();
        bool esNumero = false;
        // An empty count means nothing to do and still succeeds, while "12a", "-1" or "40000"
        // raises the error before a file is copied.
        const int cuantos = numero.isEmpty() ? 0 : numero.toInt(&esNumero);
        if (!numero.isEmpty() && (!esNumero || cuantos < 0 || cuantos > 32767))
            throw vb::Error(13, QStringLiteral("No coinciden los tipos"));
        for (int i = 1; i <= cuantos; ++i) {
            const QString seccion = QStringLiteral("ArchivosInstalacion%1").arg(i);
            QString origen = win::profile::readString(m_ficheroINI, seccion, QStringLiteral("NombreOrigen"));
            origen = strResolverFichero(origen);
            for (int j = 1; j <= 99; ++j) {
                QString destino =
                    win::profile::readString(m_ficheroINI, seccion, QStringLiteral("NombreDestino%1").arg(j)).trimmed();
                // The first empty destination ends the section: with NombreDestino1 and
                // NombreDestino3 alone, the third is not read.
                if (destino.isEmpty()) break;
                destino = strResolverFichero(destino);
                // A failed copy (an origin that is not there, a destination
                // folder missing) is silent and leaves no destination, so the
                // next start tries again. The origins are the program folder's
                // as its administrator made them: links and files of several
                // names are read (CopiaArchivos).
                CopiaArchivos::copiarSiAusente(BFG_FIC::strRutaSistema(origen), BFG_FIC::strRutaSistema(destino));
            }
        }
        return true;
    });
}

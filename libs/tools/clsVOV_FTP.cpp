/*
 * Downloads one file to a local path while reporting state and bytes read to an optional
 * controller. booDescargarFicheroFTP drives the work: it clears the old local file, picks the
 * address, hands the transfer to net::fetch and turns its result into a message from texto. In
 * test mode the address first passes through strDireccionPruebas. m_cancelar links a cancel
 * request to the progress callback, which asks the user before stopping.
 */
#include "libs/tools/clsVOV_FTP.h"

#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "libs/tools/clsGesActualiz.h"
#include "libs/tools/clsGesMsgDll.h"
#include "platform/net/fetch.h"
#include "platform/ui/dialogs.h"

#include <QFile>
#include <QUrl>

namespace {

// A missing controller is allowed, and an exception thrown by it is swallowed, so that a fault in
// the display cannot break off the download.
void informar(ControladorDescarga* c, qint32 estado, qint64 bytes) {
    if (!c) return;
    vb::Collection informe;
    informe.Add(estado, QStringLiteral("ESTADO"));
    informe.Add(qint32(bytes), QStringLiteral("BYTES_LEIDOS"));
    try {
        c->ControlProceso(informe);
    } catch (...) {
    }
}

}  // namespace

// Without a message manager the Castilian text is used, with a "$" in front.
QString clsVOV_FTP::texto(int codigo) const {
    const QString castellano = QString::fromUtf8(clsGesActualiz::textoCastellano(codigo));
    return objGesMensajes ? objGesMensajes->strMensaje(codigo, castellano) : QStringLiteral("$") + castellano;
}

// Keeps the scheme, host and port, and drops user information, path, query and fragment.
QString clsVOV_FTP::strServidorDe(const QString& direccion) {
    const QUrl u(direccion.trimmed());
    return u.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

QString clsVOV_FTP::strDireccionPruebas(const QString& direccion) const {
    const QString ini = BFG_FIC::strComponerRuta(BFG_FIC::strDirectorioWindows(), QStringLiteral("VOVFTP.INI"));
    QString servidor = BFG_FINI::strLeerValorINI(ini, "FTP_GQ", "PRUEBAS", QString()).trimmed();
    if (servidor.isEmpty()) servidor = QLatin1String(kServidorPruebas);
    QString d = direccion.toUpper();
    // Both sides are upper-cased so that the server is found whatever its case; the rest of the
    // address therefore comes back in capitals too. An empty production server is skipped because
    // an empty search text would match at every position.
    if (!strServidorProduccion.isEmpty()) d.replace(strServidorProduccion.toUpper(), servidor);
    return d;
}

bool clsVOV_FTP::booDescargarFicheroFTP(const QString& p_strFile_FTP, const QString& p_strFile_Local,
                                        QString& p_strMensajeError, ControladorDescarga* p_objControlador,
                                        qint32& p_lngEstado) {
    bool fallo = false;
    // Forgets a cancel left over from an earlier download.
    m_cancelar = false;
    qint64 bytes = 0;
    auto entrar = [&](qint32 estado) {
        p_lngEstado = estado;
        informar(p_objControlador, estado, bytes);
    };
    entrar(1);
    if (BFG_FIC::booExisteFichero(p_strFile_Local) && !BFG_FIC::booBorrarFichero(p_strFile_Local)) {
        p_strMensajeError = texto(47);
        fallo = true;
    }
    if (!fallo) {
        entrar(2);
        entrar(3);
        const QString direccion = booPruebas ? strDireccionPruebas(p_strFile_FTP) : p_strFile_FTP;
        net::Options o;
        o.allowHttp = booPruebas;
        o.allowFtp = booPruebas;
        o.connectTimeoutMs = lngEsperaConexionMs;
        o.stallSeconds = lngSegundosSinDatos;
        bool descargando = false;
        // Returning true lets the transfer go on. Once data has arrived, each call reports state
        // 4.
        o.progress = [&](qint64 recibidos, qint64) {
            bytes = recibidos;
            if (recibidos > 0 || descargando) {
                descargando = true;
                entrar(4);
            } else {
                // Still connecting: the window is told again, so that it
                // stays alive and a cancel is heard before any data comes.
                informar(p_objControlador, p_lngEstado, bytes);
            }
            if (!m_cancelar) return true;
            // Cleared before asking, so that after a "No" the question returns only on a new
            // cancel.
            m_cancelar = false;
            return ui::msgBox(texto(50), ui::Icon::Question, ui::Buttons::YesNo, QString()) != ui::Answer::Yes;
        };
        const net::Result r = net::fetch(direccion, p_strFile_Local, o);
        if (r.cancelled) {
            p_strMensajeError = texto(51);
            fallo = true;
        } else if (r.writeFailed) {
            p_strMensajeError = texto(52) + QStringLiteral(".\r\n\r\n") + p_strFile_Local;
            fallo = true;
        } else if (!r.ok) {
            p_strMensajeError = texto(49) + QStringLiteral(".\r\n\r\n") + direccion;
            fallo = true;
        }
    }
    // State 5 is reported after failures too, so success shows only in the return value.
    entrar(5);
    return !fallo;
}

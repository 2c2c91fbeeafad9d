/*
 * Tells the user that a shared folder is closed to its group, and which command mends it.
 * strAvisoSiCerrada examines the folder through its parent and, only when unshared() reports
 * something, has strAviso word the notice from the owner, group and mode found.
 */
#include "main/shell/CarpetaCerrada.h"

#include "common/BFG_FIC.h"
#include "common/BotonesEstandar.h"

#include <QDir>
#include <QFileInfo>

#include <grp.h>
#include <pwd.h>

#include <vector>

namespace CarpetaCerrada {

QString strCuenta(uid_t cuenta) { return fs::accountName(cuenta); }

QString strGrupo(gid_t grupo) { return fs::groupName(grupo); }

QString strAviso(const QString& ruta, const fs::Folder::Unshared& cerrada, const QString& idioma) {
    // An empty idioma means the installed language; "E" in either case gives the Basque text, any
    // other value the Spanish one.
    const QString lengua = idioma.isEmpty() ? BotonesEstandar::strIdiomaInstalado() : idioma;
    // The group is given only where the folder above hands its own down
    // (set-group-ID); elsewhere the mode alone mends it.
    QString orden;
    if (cerrada.groupMatters) orden = QStringLiteral("chgrp %1 %2; ").arg(strGrupo(cerrada.wantedGroup), ruta);
    // The mask keeps the permission, set-ID and sticky bits, written in octal as chmod reads them:
    // 02770 gives "2770".
    orden += QStringLiteral("chmod %1 %2").arg(QString::number(cerrada.wantedMode & 07777, 8), ruta);
    const QString cuenta = strCuenta(cerrada.owner);
    if (lengua.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("%1 karpeta %2 erabiltzailearena da, eta taldearentzat itxita geratu da: beste "
                              "lanpostuek ezin dute erabili. Erabiltzaile horren lanpostuak behin abiarazi behar du "
                              "programa, edo karpetaren jabeak edo administratzaile batek honela konpon dezake: %3")
            .arg(ruta, cuenta, orden);
    // One arg call fills the three places together, so a path that itself contains "%2" is left as
    // it is.
    return QStringLiteral("La carpeta %1 es del usuario %2 y quedó cerrada al grupo: los demás puestos no pueden "
                          "usarla. El puesto de ese usuario debe arrancar el programa una vez, o el dueño de la "
                          "carpeta o un administrador puede arreglarlo con: %3")
        .arg(ruta, cuenta, orden);
}

QString strAvisoSiCerrada(const QString& ruta, const QString& idioma) {
    // cleanPath drops a trailing slash, which would leave fileName() empty: "/red/datos/" splits
    // into "/red" and "datos".
    const QFileInfo carpeta(QDir::cleanPath(BFG_FIC::strRutaSistema(ruta)));
    const fs::Folder arriba = fs::Folder::open(carpeta.absolutePath(), fs::Kind::AsFound);
    // An empty result also covers a parent that could not be opened, so it does not prove the
    // folder is shared.
    if (!arriba.valid()) return QString();
    const fs::Folder usuarios = arriba.sub(carpeta.fileName());
    const auto cerrada = usuarios.unshared();
    return cerrada ? strAviso(ruta, *cerrada, idioma) : QString();
}

}  // namespace CarpetaCerrada

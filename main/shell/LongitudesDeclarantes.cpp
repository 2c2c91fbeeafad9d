/*
 * Gathers the over-long texts held in two connections and turns them into a readable report. The
 * full search and the search for one NIF share hallar and differ only in the key they pass. The
 * findings then go to nifs for the set of keys, or to strTexto for the message.
 */
#include "main/shell/LongitudesDeclarantes.h"

#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "main/shell/GQ130_MAIN.h"

namespace LongitudesDeclarantes {

namespace {
const QString kGrupo = QStringLiteral("LON");
const QStringList kConexiones{QStringLiteral("DATOS_PERSONA"), QStringLiteral("DATOS_DECLARANTE")};

Hallazgos hallar(const GQ130_MAIN& principal, dao::Database& bd, const QString& clave) {
    Hallazgos hallados;
    for (const QString& conexion : kConexiones) {
        Hallazgos estos = principal.objGestorConexSQL->TextosLargos(conexion, bd, *principal.objGestorObjetos, clave);
        // Appended in the order of kConexiones, so the findings of DATOS_PERSONA come first in any
        // report.
        hallados.insert(hallados.end(), estos.begin(), estos.end());
    }
    return hallados;
}

}  // namespace

Hallazgos todos(const GQ130_MAIN& principal, dao::Database& bd) { return hallar(principal, bd, QString()); }

Hallazgos delNif(const GQ130_MAIN& principal, dao::Database& bd, const QString& nif) {
    const QString clave = nif.trimmed().toUpper();
    return clave.isEmpty() ? Hallazgos() : hallar(principal, bd, clave);
}

QSet<QString> nifs(const Hallazgos& hallazgos) {
    QSet<QString> conjunto;
    // Normalised as in delNif, so "12a " and "12A" count as one.
    for (const auto& h : hallazgos) conjunto.insert(h.clave.trimmed().toUpper());
    return conjunto;
}

QString strMensaje(const GQ130_MAIN& principal, int codigo, const QString& idioma) {
    return principal.objGestorMensajes ? principal.objGestorMensajes->strMensaje(kGrupo, codigo, idioma) : QString();
}

QString strTexto(const GQ130_MAIN& principal, const QString& cabecera, const Hallazgos& hallazgos, const QString& idioma) {
    const QString linea = strMensaje(principal, 1, idioma);
    QString texto = cabecera;
    for (const auto& h : hallazgos) {
        QString campo = principal.objGestorObjetos->strDescripcion(h.objeto, h.propiedad, idioma).trimmed();
        if (campo.isEmpty()) campo = h.propiedad;
        // One call with four arguments fills %1 to %4 in a single pass, so a "%2" inside a key is
        // not replaced in turn.
        texto += QStringLiteral("\r\n") + linea.arg(h.clave, campo, QString::number(h.longitud), QString::number(h.admitida));
    }
    return texto;
}

}  // namespace LongitudesDeclarantes

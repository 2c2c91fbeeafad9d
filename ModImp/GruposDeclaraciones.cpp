/*
 * Groups a file's lines into declarations, one line per call, keeping the open group and the
 * closed count between calls.
 */
#include "ModImp/GruposDeclaraciones.h"

#include "common/FuncionesBasicas.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "platform/win/codepage.h"

GruposDeclaraciones::Linea GruposDeclaraciones::leer(QByteArray bytes) {
    Linea leida;
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    QString linea = win::fromAnsi(bytes);
    if (m_ascii) linea = FuncionesBasicas::strOemToAnsi(linea);
    leida.mala = !FuncionesBasicas::booNormalizarCadenaHOST(linea);
    if (linea.trimmed().isEmpty()) return leida;
    if (!leida.mala &&
        m_entrada.strFTO_ExtraerCampo(linea, QStringLiteral("TIPO_REG"), QString(), 0) == u"R01") {
        leida.cerrado = m_grupo;
        // A file that starts with R01 first closes an empty group, which is not counted.
        if (m_grupo->Count() > 0) ++m_cerradas;
        // A new collection, since cerrado still points at the old one and clearing that would
        // empty the caller's group.
        m_grupo = vb::Collection::create();
    }
    m_grupo->Add(linea);
    return leida;
}

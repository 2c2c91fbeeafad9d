/*
 * strCrear obtains a name and sets it together with m_booCreado; booReCrear and Borrar act only
 * while that flag is set. A further strCrear forgets the earlier name without deleting its file,
 * so call Borrar first when that file must go.
 */
#include "libs/general/clsFicheroTemporal.h"

#include "common/BFG_FIC.h"
#include "common/FuncionesBasicas.h"
#include "platform/vb/conversion.h"
#include "platform/win/tempfiles.h"

#include <QFile>

#include <exception>

void clsFicheroTemporal::Borrar() {
    if (!m_booCreado) return;
    QFile::remove(BFG_FIC::strRutaSistema(m_strNF_Temporal));
    m_strNF_Temporal.clear();
    m_booCreado = false;
}

bool clsFicheroTemporal::booReCrear() {
    if (!m_booCreado) return false;
    QFile f(BFG_FIC::strRutaSistema(m_strNF_Temporal));
    // WriteOnly creates a missing file and Truncate empties an existing one; f closes itself on
    // return.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

QString clsFicheroTemporal::strCrear(const QString& p_strPath, const std::optional<QVariant>& p_strPrefijo,
                                     const std::optional<QVariant>& p_intIndice) {
    m_strNF_Temporal.clear();
    m_booCreado = false;
    try {
        // Both conversions come before the folder is chosen, so a bad argument does not fix
        // m_strPath.
        const QString prefijo = p_strPrefijo ? vb::CStr(*p_strPrefijo) : QStringLiteral("_$$");
        const qint16 indice = p_intIndice ? vb::CInt(*p_intIndice) : qint16(0);
        if (FuncionesBasicas::booStrVacio(m_strPath))
            m_strPath = FuncionesBasicas::booStrVacio(p_strPath) ? FuncionesBasicas::strGetTempPath() : p_strPath;
        QString nombre;
        // A negative Integer reaches the platform as its unsigned 16 bits.
        win::GetTempFileName(BFG_FIC::strRutaSistema(m_strPath), prefijo, quint16(indice), nombre);
        if (nombre.isEmpty()) return QString();
        m_strNF_Temporal = nombre;
        // The flag means a name is held: with a nonzero number the file may not exist until
        // booReCrear.
        m_booCreado = true;
    } catch (const std::exception&) {
        // An argument that is no text or no Integer: no name.
    }
    return m_strNF_Temporal;
}

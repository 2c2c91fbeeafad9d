/*
 * Saves the column widths of the list to a settings file and applies them again from it. An empty
 * path is replaced by the configured one in the caller's own variable, since the argument is a
 * reference.
 */
#include "libs/backup/clsListViewCopia.h"

#include "common/BFG_FINI.h"
#include "platform/vb/conversion.h"

#include <QFileInfo>
#include <QTreeWidget>

void clsListViewCopia::GuardarConfiguracion(QString& p_strFichero) {
    if (p_strFichero.isEmpty()) p_strFichero = m_ficheroConfiguracion;
    if (!m_control || p_strFichero.isEmpty()) return;
    QList<win::profile::Entry> valores{
        {strSeccionConfiguracion(), QStringLiteral("Columnas"), QString::number(lngCabeceras())}};
    // Section numbers start at 1 and the control's columns at 0, hence i - 1.
    for (qint32 i = 1; i <= lngCabeceras(); ++i)
        valores.append({strSeccionColumna(i), QStringLiteral("Ancho"),
                        vb::CStr(double(float(m_control->columnWidth(i - 1))))});
    BFG_FINI::EscribirValoresINI(p_strFichero, valores);
}

void clsListViewCopia::CargarConfiguracion(QString& p_strFichero) {
    if (p_strFichero.isEmpty()) p_strFichero = m_ficheroConfiguracion;
    const QFileInfo info(p_strFichero);
    if (!m_control || !info.exists() || info.size() == 0) return;
    for (qint32 i = 1; i <= lngCabeceras(); ++i) {
        const double ancho =
            vb::Val(BFG_FINI::strLeerValorINI(p_strFichero, strSeccionColumna(i), QStringLiteral("Ancho"), "0"));
        // A width of zero or less is skipped, so that column keeps its present width.
        if (ancho > 0) m_control->setColumnWidth(i - 1, vb::CLng(ancho));
    }
}

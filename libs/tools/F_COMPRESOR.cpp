/*
 * Collects paths and hands them to the ZIP writer in one call, keeping the code and text of its
 * result. The list survives booComprimir, so Descargar must run before an unrelated archive is
 * packed.
 */
#include "libs/tools/F_COMPRESOR.h"

#include "libs/tools/BusyCursor.h"
#include "platform/zip/archive.h"

void F_COMPRESOR::AddFile(const QString& p_strFile) {
    const QString path = p_strFile.trimmed();
    if (!path.isEmpty()) m_colFiles.append(path);
}

QString F_COMPRESOR::strListaFiles() const {
    QStringList quoted;
    for (const QString& path : m_colFiles) quoted << QLatin1Char('"') + path.toUpper() + QLatin1Char('"');
    return quoted.join(QLatin1Char(' ')).trimmed();
}

bool F_COMPRESOR::booComprimir() {
    const BusyCursor busy;
    const ziparchive::Result r = ziparchive::writeArchive(strArchivoZip, m_colFiles, strPassword);
    m_result = r.code;
    m_message = r.message;
    return r.ok();
}

void F_COMPRESOR::Descargar() { m_colFiles.clear(); }

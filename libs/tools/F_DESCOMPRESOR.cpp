/*
 * Unpacks an archive in two passes: it collects the entries' names one by one, then extracts
 * everything in a single call. The ZIP results go through booAnotar, which keeps a failure's text
 * in strMensaje, so the methods themselves just return a failing value.
 */
#include "libs/tools/F_DESCOMPRESOR.h"

#include "libs/tools/BusyCursor.h"
#include "platform/zip/archive.h"

qint32 F_DESCOMPRESOR::lngNumeroArchivos() {
    const BusyCursor busy;
    int count = -1;
    if (!booAnotar(ziparchive::countEntries(strArchivoZip, count))) return -1;
    return count;
}

bool F_DESCOMPRESOR::booInformacionArchivo(qint32 index, QString& name) {
    const BusyCursor busy;
    QString entry;
    if (!booAnotar(ziparchive::entryName(strArchivoZip, index, entry))) return false;
    // The name the entry is extracted under: entries land without their folders.
    name = ziparchive::plainEntryName(entry);
    return true;
}

bool F_DESCOMPRESOR::booDescomprimir(vb::Collection& p_colFiles) {
    lngFiles = 0;
    strMensaje.clear();
    p_colFiles.Clear();
    const qint32 count = lngNumeroArchivos();
    // -1 means the archive could not be read, while 0 is a valid empty one.
    if (count < 0) return false;
    lngFiles = count;
    for (qint32 i = 0; i < count; ++i) {
        QString name;
        if (!booInformacionArchivo(i, name)) return false;
        if (!name.isEmpty()) p_colFiles.Add(name);
    }
    // With no named entry there is nothing to extract: success, and the destination is not
    // touched.
    if (p_colFiles.Count() == 0) return true;
    const BusyCursor busy;
    return booAnotar(ziparchive::extractAll(strArchivoZip, strCarpetaDestino, strPassword));
}

// The caller shows strMensaje when the unpacking fails: it must say why.
bool F_DESCOMPRESOR::booAnotar(const ziparchive::Result& resultado) {
    if (resultado.ok()) return true;
    strMensaje = resultado.message.isEmpty() ? QStringLiteral("Error %1").arg(resultado.code) : resultado.message;
    return false;
}

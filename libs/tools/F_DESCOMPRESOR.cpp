#include "libs/tools/F_DESCOMPRESOR.h"

#include "libs/tools/BusyCursor.h"
#include "platform/zip/archive.h"

qint32 F_DESCOMPRESOR::lngNumeroArchivos() {
    const BusyCursor busy;
    int count = -1;
    if (!ziparchive::countEntries(strArchivoZip, count).ok()) return -1;
    return count;
}

bool F_DESCOMPRESOR::booInformacionArchivo(qint32 index, QString& name) {
    const BusyCursor busy;
    QString entry;
    if (!ziparchive::entryName(strArchivoZip, index, entry).ok()) return false;
    // The name the entry is extracted under: entries land without their folders.
    name = ziparchive::plainEntryName(entry);
    return true;
}

bool F_DESCOMPRESOR::booDescomprimir(vb::Collection& p_colFiles) {
    lngFiles = 0;
    strMensaje.clear();
    p_colFiles.Clear();
    const qint32 count = lngNumeroArchivos();
    if (count < 0) return false;
    lngFiles = count;
    for (qint32 i = 0; i < count; ++i) {
        QString name;
        if (!booInformacionArchivo(i, name)) return false;
        if (!name.isEmpty()) p_colFiles.Add(name);
    }
    if (p_colFiles.Count() == 0) return true;
    const BusyCursor busy;
    return ziparchive::extractAll(strArchivoZip, strCarpetaDestino, strPassword).ok();
}

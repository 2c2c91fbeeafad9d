#pragma once

#include "platform/vb/collection.h"
#include "platform/zip/archive.h"

#include <QString>

// The hidden unpacking form: counts the archive's entries, asks each one's name
// by its index and extracts them all into the destination folder.
class F_DESCOMPRESOR {
public:
    static QString caption() { return QStringLiteral("Formulario descompresión"); }

    QString strCarpetaDestino;
    QString strMensaje;
    QString strArchivoZip;
    QString strPassword;
    qint32 lngFiles = 0;

    // Fills p_colFiles with the entries' names in archive order.
    bool booDescomprimir(vb::Collection& p_colFiles);
    void Descargar() {}

private:
    qint32 lngNumeroArchivos();
    bool booInformacionArchivo(qint32 index, QString& name);
    bool booAnotar(const ziparchive::Result& resultado);
};

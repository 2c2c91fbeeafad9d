#pragma once

#include "platform/vb/collection.h"

#include <QString>

// Packs files into a ZIP archive and unpacks an archive into a folder, with an
// optional password. Entries are stored and extracted under their plain names.
class clsCompresorZip {
public:
    clsCompresorZip();

    QString strPassword() const { return m_password; }
    void strPassword(const QString& v) { m_password = v; }
    qint32 lngFiles() const { return m_lngFiles; }
    void lngFiles(qint32 v) { m_lngFiles = v; }
    // Before packing: the paths to pack. After an unpacking: the entries' names.
    vb::CollectionPtr colFiles() const { return m_colFiles; }
    void colFiles(const vb::CollectionPtr& v) { m_colFiles = v; }

    void AddFile(const QString& p_strFile);
    bool booComprimir(const QString& p_strFile);
    bool booDescomprimir(const QString& p_strFileZip, const QString& p_strCarpetaDestino);
    // The path of the n-th unpacked file (from 1); empty outside the list.
    QString strArchivo(qint32 p_lngNumArchivo) const;

private:
    QString m_password;
    qint32 m_lngFiles = 0;
    vb::CollectionPtr m_colFiles;
    QString m_carpeta;
};

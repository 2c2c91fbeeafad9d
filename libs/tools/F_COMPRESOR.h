#pragma once

#include <QString>
#include <QStringList>

// The hidden packing form: the paths to pack, the password and the archive path,
// handed to the ZIP layer in one action.
class F_COMPRESOR {
public:
    static QString caption() { return QStringLiteral("Formulario Compresion"); }

    QString strPassword;
    QString strArchivoZip;

    void AddFile(const QString& p_strFile);
    // The list as the packer shows it: each path upper-cased, in double quotes,
    // one blank between them.
    QString strListaFiles() const;
    bool booComprimir();
    void Descargar();

    // The code and text of the last action.
    int lngResultado() const { return m_result; }
    QString strMensaje() const { return m_message; }

private:
    // Trimmed and kept in their own letter case: on Linux an upper-cased path
    // names another file.
    QStringList m_colFiles;
    int m_result = 0;
    QString m_message;
};

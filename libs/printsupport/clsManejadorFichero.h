#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>

// The handle through which the print module's log holds its file open between
// opening and closing the log. Used by the log alone.
class clsManejadorFichero {
public:
    clsManejadorFichero() = default;
    ~clsManejadorFichero() { Cerrar(); }
    clsManejadorFichero(const clsManejadorFichero&) = delete;
    clsManejadorFichero& operator=(const clsManejadorFichero&) = delete;

    // Opens the file under a new number, for writing (created or emptied) or reading.
    // With `p_fd` (an open descriptor of that file, kept by its caller) the
    // file is written through it, its name never opened: writes go at its end.
    bool booAbrir(const QString& p_strFic, bool p_booEscritura, int p_fd = -1);
    // Writes the text and a line end (Windows-1252, CR LF) to the file open under the number.
    bool booEscribirFichero(qint16 p_intNumFile, const QString& p_strTexto);
    // The file number; -1 when none is open.
    qint16 intApuntador() const { return m_intNumero; }
    bool booAbierto() const { return m_booAbierto; }
    void Cerrar();

private:
    QFile m_fichero;
    QString m_strNombre;
    qint16 m_intNumero = -1;
    bool m_booAbierto = false;
};

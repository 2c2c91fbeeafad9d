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
    bool booAbrir(const QString& p_strFic, bool p_booEscritura);
    // Writes the text and a line end (Windows-1252, CR LF) to the file open under the number.
    bool booEscribirFichero(qint16 p_intNumFile, const QString& p_strTexto);
    // The file number; -1 when none is open.
    qint16 intApuntador() const { return m_intNumero; }
    bool booAbierto() const { return m_booAbierto; }
    void Cerrar();

private:
    QFile m_fichero;
    qint16 m_intNumero = -1;
    bool m_booAbierto = false;
};

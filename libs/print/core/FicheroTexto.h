#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A text file opened as VB opens one under a file number: Windows-1252 text
// with CR LF line ends, read and written a line at a time, with 1-based byte
// positions as VB's Seek counts them. A character that the code page cannot
// hold is written as "?", so its line still reads back.
//
// Failures raise vb::Error as the VB statements do (53 file not found, 75 path
// or file access error, 52 a file that is not open, 62 input past its end).
class FicheroTexto {
public:
    enum class Modo { Lectura, Escritura, Anexar };

    FicheroTexto() = default;
    ~FicheroTexto();
    FicheroTexto(const FicheroTexto&) = delete;
    FicheroTexto& operator=(const FicheroTexto&) = delete;

    // Opens the file; Escritura replaces an existing one, Anexar writes after its end.
    void abrir(const QString& ruta, Modo modo);
    void cerrar();
    bool abierto() const { return m_fichero.isOpen(); }
    QString ruta() const { return m_fichero.fileName(); }

    // Writes the text and CR LF.
    void escribirLinea(const QString& texto);
    // The next line without its end (CR LF, CR or LF).
    QString leerLinea();
    bool finFichero() const;

    // 1-based position of the next byte read or written.
    qint64 posicion() const;
    void situar(qint64 posicion);

private:
    void exigirAbierto() const;
    void vaciarEscritura();

    QFile m_fichero;
    QByteArray m_pendiente;  // written lines not yet handed to the file
};

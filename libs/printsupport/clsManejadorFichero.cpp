/*
 * Holds one file open and ties it to a number that each write must quote. Opening first closes the
 * previous file, then opens by name or through a borrowed descriptor, and closing withdraws the
 * number. Failures are thrown inside the trapped blocks, which then yield False.
 */
#include "libs/printsupport/clsManejadorFichero.h"

#include <fcntl.h>

#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/codepage.h"

namespace {

// File numbers are handed out as the run time's FreeFile did: each open takes the next.
qint16 siguienteNumero() {
    static qint16 numero = 0;
    // Numbers run from 1 to 511 and then start again at 1.
    numero = numero >= 511 ? 1 : qint16(numero + 1);
    return numero;
}

}  // namespace

bool clsManejadorFichero::booAbrir(const QString& p_strFic, bool p_booEscritura, int p_fd) {
    return ui::trapErrors(QStringLiteral("booAbrir"), false, [&] {
        Cerrar();
        m_strNombre = p_strFic;
        const auto modo = p_booEscritura ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::ReadOnly;
        bool abierto = false;
        if (p_fd >= 0) {
            // Append mode is set on the descriptor itself, so writes land at the file's end
            // wherever its offset stood; if that fails, the file counts as not opened.
            // DontCloseHandle leaves the descriptor open for its caller when this object closes.
            abierto = (!p_booEscritura || ::fcntl(p_fd, F_SETFL, ::fcntl(p_fd, F_GETFL) | O_APPEND) == 0) &&
                      m_fichero.open(p_fd, p_booEscritura ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::ReadOnly,
                                     QFileDevice::DontCloseHandle);
        } else {
            m_fichero.setFileName(p_strFic);
            abierto = !p_strFic.isEmpty() && m_fichero.open(modo);
        }
        if (p_strFic.isEmpty() || !abierto)
            throw vb::Error(p_booEscritura ? 75 : 53, p_booEscritura ? QStringLiteral("Error de acceso a la ruta o el archivo: ") + p_strFic
                                                                     : QStringLiteral("No se ha encontrado el archivo: ") + p_strFic);
        m_intNumero = siguienteNumero();
        m_booAbierto = true;
        return true;
    });
}

bool clsManejadorFichero::booEscribirFichero(qint16 p_intNumFile, const QString& p_strTexto) {
    return ui::trapErrors(QStringLiteral("Escritura De Fichero Errores"), false, [&] {
        if (!m_booAbierto || p_intNumFile != m_intNumero) throw vb::Error(52, QStringLiteral("Nombre o número de archivo incorrecto"));
        const QByteArray linea = win::toAnsi(p_strTexto) + "\r\n";
        // Flushing after each line hands it to the system before True is returned.
        if (m_fichero.write(linea) != linea.size() || !m_fichero.flush())
            throw vb::Error(57, QStringLiteral("Error de E/S en dispositivo: ") + m_strNombre);
        return true;
    });
}

void clsManejadorFichero::Cerrar() {
    // Both the destructor and each opening call this, often with nothing open.
    if (!m_booAbierto) return;
    m_fichero.close();
    m_intNumero = -1;
    m_booAbierto = false;
}

/*
 * Reads and writes ANSI text a line at a time, reporting failures as numbered VB errors. Written
 * lines gather in m_pendiente and reach the file once 64 KB have built up, or earlier when the
 * position is moved or the file closed. Apart from closing, every operation needs abrir first and
 * raises 52 without it.
 */
#include "libs/print/core/FicheroTexto.h"

#include "platform/vb/error.h"
#include "platform/win/codepage.h"

#include <QFileInfo>

namespace {

// Lines are gathered and written in blocks: a print file is written a line at a time.
constexpr qsizetype kBloqueEscritura = 64 * 1024;

}  // namespace

FicheroTexto::~FicheroTexto() {
    try {
        cerrar();
    } catch (...) {
    }
}

void FicheroTexto::abrir(const QString& ruta, Modo modo) {
    cerrar();
    m_fichero.setFileName(ruta);
    QIODevice::OpenMode flags = QIODevice::ReadOnly;
    if (modo == Modo::Escritura) flags = QIODevice::WriteOnly | QIODevice::Truncate;
    if (modo == Modo::Anexar) flags = QIODevice::WriteOnly | QIODevice::Append;
    // A missing file to read raises 53; a blank name for writing, or an open that fails, raises
    // 75.
    if (modo == Modo::Lectura && !QFileInfo(ruta).isFile()) throw vb::Error::standard(53);
    if (ruta.trimmed().isEmpty() || !m_fichero.open(flags)) throw vb::Error::standard(75);
}

void FicheroTexto::cerrar() {
    if (!m_fichero.isOpen()) return;
    vaciarEscritura();
    m_fichero.close();
}

void FicheroTexto::escribirLinea(const QString& texto) {
    exigirAbierto();
    m_pendiente += win::toAnsi(texto);
    m_pendiente += "\r\n";
    if (m_pendiente.size() >= kBloqueEscritura) vaciarEscritura();
}

QString FicheroTexto::leerLinea() {
    exigirAbierto();
    if (m_fichero.atEnd()) throw vb::Error::standard(62);
    QByteArray linea;
    char c = 0;
    // A line ends at LF, CR, CR LF or the end of the file. The peek takes an LF along with its CR
    // but leaves any other byte for the next line.
    while (m_fichero.getChar(&c)) {
        if (c == '\n') break;
        if (c == '\r') {
            char siguiente = 0;
            if (m_fichero.peek(&siguiente, 1) == 1 && siguiente == '\n') m_fichero.getChar(&siguiente);
            break;
        }
        linea += c;
    }
    return win::fromAnsi(linea);
}

bool FicheroTexto::finFichero() const {
    exigirAbierto();
    return m_fichero.atEnd();
}

qint64 FicheroTexto::posicion() const {
    exigirAbierto();
    // Counted from 1 and including lines not yet written: 10 bytes in the file and 5 waiting give
    // 16.
    return m_fichero.pos() + m_pendiente.size() + 1;
}

void FicheroTexto::situar(qint64 posicion) {
    exigirAbierto();
    if (posicion < 1) throw vb::Error::standard(63);
    // Waiting lines belong at the old position, so they are written before the move.
    vaciarEscritura();
    if (!m_fichero.seek(posicion - 1)) throw vb::Error::standard(63);
}

void FicheroTexto::exigirAbierto() const {
    if (!m_fichero.isOpen()) throw vb::Error::standard(52);
}

void FicheroTexto::vaciarEscritura() {
    if (m_pendiente.isEmpty()) return;
    // Emptied before writing, so a block that fails is not tried again when the destructor closes
    // the file.
    const QByteArray bloque = std::exchange(m_pendiente, QByteArray());
    if (m_fichero.write(bloque) != bloque.size()) throw vb::Error::standard(75);
}

/*
 * Writes and reads the fixed-width text part of a backup and streams the bodies that follow it.
 * The line builders pad fields to set widths, and the readers cut the same columns out again.
 * booLeerCabecera has to succeed before booRecorrerCuerpos runs, because the latter takes the
 * offset and body sizes from Cabecera without checking them again. Failures come back as false, in
 * most cases with a Spanish text in `error`.
 */
#include "libs/backup/FicheroCopia.h"

#include "common/BotonesEstandar.h"
#include "common/ErrorFichero.h"
#include "platform/win/codepage.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <limits>
#include <unistd.h>

namespace FicheroCopia {
namespace {

// Bounds the memory a file without line ends can take: 4096 bytes are accepted, one more refuses
// the line.
constexpr qint64 kLineaMaxima = 4096;
constexpr qint64 kBloque = 1 << 16;

// VB's line input: up to CR or LF, CR LF counting as one end.
bool booLeerLinea(QFile& f, QString& linea) {
    QByteArray bytes;
    char c = 0;
    // Tells an empty line from the end of the file: a lone CR LF gives true with an empty text, no
    // byte at all gives false. A last line without a line end still counts.
    bool alguno = false;
    while (f.getChar(&c)) {
        alguno = true;
        if (c == '\n') break;
        if (c == '\r') {
            char siguiente = 0;
            // The byte after a lone CR belongs to the next line, so it goes back: "A", CR, "B"
            // reads as two lines.
            if (f.getChar(&siguiente) && siguiente != '\n') f.ungetChar(siguiente);
            break;
        }
        bytes.append(c);
        if (bytes.size() > kLineaMaxima) return false;
    }
    linea = win::fromAnsi(bytes);
    return alguno;
}

bool booNumero(const QString& texto, qint64 maximo, qint64& valor) {
    bool ok = false;
    // A blank field fails the conversion and is refused, not read as 0.
    valor = texto.trimmed().toLongLong(&ok);
    return ok && valor >= 0 && valor <= maximo;
}

// VB's Val over the length field: the leading number, whatever follows it.
qint64 lngValor(const QByteArray& campo) {
    qint64 valor = 0;
    int i = 0;
    while (i < campo.size() && campo.at(i) == ' ') ++i;
    bool digitos = false;
    for (; i < campo.size() && campo.at(i) >= '0' && campo.at(i) <= '9'; ++i) {
        digitos = true;
        // Stops before the multiplication by ten can overflow. The -1, also given when there are
        // no digits, is below any text length, so booLeerCabecera refuses it.
        if (valor > std::numeric_limits<qint64>::max() / 20) return -1;
        valor = valor * 10 + (campo.at(i) - '0');
    }
    return digitos ? valor : -1;
}

bool booSeparador(QChar c) { return c == u'/' || c == u'\\'; }

}  // namespace

QString Ajustar(const QString& texto, int ancho) {
    const QString t = texto.trimmed();
    return t.size() < ancho ? t.leftJustified(ancho, u' ') : t.left(ancho);
}

QByteArray LineaCabecera(const QString& clave, const QString& fecha, const QString& hora, int ficheros) {
    // The widths add up to 10 + 40 + 12 + 10 + 40 + 6 = 118 characters, 120 bytes with CR LF. The
    // count stands last because booLeerCabecera takes it from the line's right end.
    return QByteArray(10, ' ') +
           win::toAnsi(Ajustar(clave, 40) + Ajustar(fecha, 12) + Ajustar(hora, 10) +
                       Ajustar(QStringLiteral("Comentario"), 40) + Ajustar(QString::number(ficheros), 6)) +
           "\r\n";
}

QByteArray LineaEntrada(const QString& subRuta, const QString& nombre, qint64 tamComp, qint64 tamOrig) {
    // 30 + 15 + 9 + 9 = 63 characters, 65 bytes with CR LF. Changing a width here means changing
    // the column offsets in booLeerCabecera too.
    return win::toAnsi(Ajustar(subRuta, 30) + Ajustar(nombre, 15) + Ajustar(QString::number(tamComp), 9) +
                       Ajustar(QString::number(tamOrig), 9)) +
           "\r\n";
}

// As wide as the ten blanks that open LineaCabecera, so writing it over them moves no other byte.
QByteArray CampoLongitud(qint64 longitud) { return win::toAnsi(Ajustar(QString::number(longitud), 10)); }

bool booLeerClave(QFile& fichero, QString& clave, QString& error) {
    fichero.seek(0);
    QString linea;
    if (!booLeerLinea(fichero, linea)) {
        error = QStringLiteral("El fichero no tiene cabecera.");
        return false;
    }
    // A line shorter than the key's column gives an empty key and still returns true.
    clave = linea.mid(10, 40).trimmed();
    return true;
}

bool booNombresSeguros(const Entrada& e) {
    const QString nombre = e.nombre.trimmed();
    if (nombre.isEmpty() || nombre == u"." || nombre == u"..") return false;
    for (QChar c : nombre)
        if (booSeparador(c) || c == u':') return false;
    const QString sub = e.subRuta.trimmed();
    if (!sub.isEmpty() && (booSeparador(sub.front()) || sub.contains(u':'))) return false;
    QString parte;
    // The added "/" closes the last part, so "a/.." is tested as "a" and ".." and refused. An
    // empty sub-path passes.
    for (QChar c : sub + QLatin1Char('/')) {
        if (!booSeparador(c)) {
            parte += c;
            continue;
        }
        if (parte.trimmed() == u"..") return false;
        parte.clear();
    }
    return true;
}

bool booLeerCabecera(QFile& fichero, Cabecera& cabecera, QString& error) {
    // Starts from an empty result, but a later failure leaves it partly filled; use it only after
    // true.
    cabecera = Cabecera();
    const qint64 tamano = fichero.size();
    fichero.seek(0);
    QString linea;
    if (!booLeerLinea(fichero, linea) || linea.size() < 50) {
        error = QStringLiteral("La cabecera está incompleta.");
        return false;
    }
    cabecera.clave = linea.mid(10, 40).trimmed();
    qint64 cuenta = 0;
    if (!booNumero(linea.right(6), std::numeric_limits<qint16>::max(), cuenta)) {
        error = QStringLiteral("El número de ficheros de la cabecera no es válido.");
        return false;
    }
    for (qint64 i = 0; i < cuenta; ++i) {
        if (!booLeerLinea(fichero, linea) || linea.size() < 54) {
            error = QStringLiteral("Faltan líneas de ficheros en la cabecera.");
            return false;
        }
        Entrada e{linea.mid(0, 30), linea.mid(30, 15), linea.mid(45, 9), linea.right(9)};
        qint64 comp = 0;
        // With at most 32767 entries below 2^31 bytes each, the sum of sizes stays well inside
        // qint64. This check is also what lets lngTamComp() convert the same text without one.
        if (!booNumero(e.tamComp, std::numeric_limits<qint32>::max(), comp)) {
            error = QStringLiteral("El tamaño del fichero '") + e.nombre.trimmed() + QStringLiteral("' no es válido.");
            return false;
        }
        if (!booNombresSeguros(e)) {
            error = QStringLiteral("El nombre '") + e.subRuta.trimmed() + QLatin1Char(' ') + e.nombre.trimmed() +
                    QStringLiteral("' no es el de un fichero de la carpeta de trabajo.");
            return false;
        }
        cabecera.entradas.append(e);
    }
    // The declared length may not end before the lines just read: a header and two entries as
    // written here take 120 + 2 * 65 = 250 bytes, so 249 is refused.
    const qint64 finTexto = fichero.pos();
    fichero.seek(0);
    cabecera.longitud = lngValor(fichero.read(10));
    if (cabecera.longitud < finTexto || cabecera.longitud > tamano) {
        error = QStringLiteral("La longitud de la cabecera no corresponde al fichero.");
        return false;
    }
    // Subtracts the bodies from the bytes after the text part. With 1000 bytes and a length of
    // 250, two bodies of 400 leave 350 and then -50, so the second is reported as missing data.
    // Bytes left over at the end are accepted.
    qint64 resto = tamano - cabecera.longitud;
    for (const Entrada& e : cabecera.entradas) {
        resto -= e.lngTamComp();
        if (resto < 0) {
            error = QStringLiteral("El fichero está incompleto: faltan datos de '") + e.nombre.trimmed() +
                    QStringLiteral("'.");
            return false;
        }
    }
    return true;
}

bool booRecorrerCuerpos(QFile& fichero, const Cabecera& cabecera, int cuerpo,
                        const std::function<bool(const Entrada&, int)>& usar, QString& error,
                        const QString& rutaCuerpo) {
    // The only seek on the backup: the bodies are read one after another from here, so `usar` must
    // not move `fichero`.
    if (!fichero.seek(cabecera.longitud)) {
        error = fichero.errorString();
        return false;
    }
    for (int i = 0; i < cabecera.entradas.size(); ++i) {
        const Entrada& e = cabecera.entradas.at(i);
        QFile salida;
        // A negative `cuerpo` skips the system calls, so errno is set beforehand to give the
        // message a reason.
        errno = EBADF;
        // Emptying and rewinding keeps the tail of a longer earlier body out of this one.
        // DontCloseHandle leaves the descriptor open for the next body and for the caller.
        if (cuerpo < 0 || ::ftruncate(cuerpo, 0) != 0 || ::lseek(cuerpo, 0, SEEK_SET) != 0 ||
            !salida.open(cuerpo, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            error = ErrorFichero::strNoSePudo(ErrorFichero::Accion::Escribir, errno, rutaCuerpo,
                                              BotonesEstandar::strIdiomaInstalado());
            return false;
        }
        // A body of size 0 skips the loop and is still handed over, as an empty work file.
        for (qint64 faltan = e.lngTamComp(); faltan > 0;) {
            const QByteArray bloque = fichero.read(qMin(faltan, kBloque));
            if (bloque.isEmpty()) {
                error = QStringLiteral("El fichero está incompleto.");
                return false;
            }
            if (salida.write(bloque) != bloque.size()) {
                error = ErrorFichero::strNoSePudo(ErrorFichero::Accion::Escribir, errno, rutaCuerpo,
                                                  BotonesEstandar::strIdiomaInstalado());
                return false;
            }
            faltan -= bloque.size();
        }
        // Closing flushes what QFile still buffers, so `usar` finds the whole body in the work
        // file.
        salida.close();
        // No `error` is set here; a callback that refuses has to supply its own reason.
        if (!usar(e, i)) return false;
    }
    return true;
}

}  // namespace FicheroCopia

/*
 * Encodes and decodes Base64 through two tables that booInicializar fills from the chosen
 * alphabet: value to character, and character byte to value. Texts go through the byte-array
 * methods in one piece, files in blocks so that a large one is not held whole in memory. Line
 * breaks come from booCodificarByteArray for texts and from grabarCadenaB64 for files. A text must
 * be decoded with the alphabet that encoded it, so the mode has to be selected before the call.
 */
#include "libs/print/core/clsB64.h"

#include "platform/win/codepage.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A multiple of 4, so a line ends exactly between two groups of four characters (19 groups).
constexpr qsizetype kLinea = 76;
// Must stay a multiple of 3: each full block then gives whole groups (3000 bytes, 4000
// characters), and "=" can appear only at the end of the file.
constexpr qsizetype kBloqueCodificar = 3000;
constexpr qsizetype kBloqueDecodificar = 4000;

// What decoding drops: every CR LF pair and every "=".
QByteArray limpio(QByteArray texto) {
    texto.replace("\r\n", "");
    texto.replace("=", "");
    return texto;
}

}  // namespace

const QByteArray clsB64::kAlfabetoSistema = "Kp7Xq2VzN0cYwL5mTgR9bHfJ3aQsE8uDkP4nGxCiW6tOyA1vZlMe_rBhSjIoFUd-";
const QByteArray clsB64::kAlfabetoEstandar = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

clsB64::clsB64() { booInicializarModoVeskor(); }

bool clsB64::booInicializarModoVeskor() { return booInicializar(kAlfabetoSistema); }
bool clsB64::booInicializarModoStandard() { return booInicializar(kAlfabetoEstandar); }

// A table of the wrong size leaves the current alphabet and the errors gathered so far in place; a
// good one replaces both.
bool clsB64::booInicializarModoPersonalizado(const QString& p_strTabla) {
    const QString tabla = p_strTabla.trimmed();
    if (tabla.size() != 64) {
        registrarError(QStringLiteral("booInicializarModoPersonalizado"),
                       QStringLiteral("La tabla debe tener 64 posiciones."));
        return false;
    }
    return booInicializar(win::toAnsi(tabla));
}

// Also starts a new error collection, so a collection that the caller wants filled has to be set
// with colErrores after the alphabet is selected. Bytes outside the alphabet keep the value 0 in
// m_decodificar, so decoding takes them as zero bits and reports no error.
bool clsB64::booInicializar(const QByteArray& alfabeto) {
    m_errores = vb::Collection::create();
    m_decodificar.fill(0);
    for (int i = 0; i < 64; ++i) {
        m_codificar[size_t(i)] = alfabeto.at(i);
        m_decodificar[quint8(alfabeto.at(i))] = quint8(i);
    }
    return true;
}

void clsB64::registrarError(const QString& operacion, const QString& mensaje) {
    if (!m_errores) m_errores = vb::Collection::create();
    m_errores->Add(operacion.isEmpty() ? mensaje : operacion + QStringLiteral(": ") + mensaje);
}

// Turns each 3 bytes into four 6-bit values and looks these up in m_codificar. With the standard
// alphabet "Man" (77, 97, 110) gives 19, 22, 5, 46, which is "TWFu". Empty input counts as a
// failure.
bool clsB64::booCodificarByteArray(const QByteArray& bytes, bool saltos, QByteArray& salida) {
    const qsizetype n = bytes.size();
    if (n == 0) {
        registrarError(QStringLiteral("booCodificarByteArray"), QStringLiteral("No hay datos que codificar."));
        return false;
    }
    // The final length, computed first because the loop needs it to leave out a break at the very
    // end. For 57 bytes: 76 characters, plus 2 for a break is 78, an exact multiple of 78, so the
    // 2 are taken off again. For 60 bytes: 80 + 2 = 82, and the break stays.
    qsizetype largo = (n / 3) * 4 + (n % 3 ? 4 : 0);
    if (saltos) {
        largo += (largo / kLinea) * 2;
        if (largo % (kLinea + 2) == 0) largo -= 2;
    }
    salida.clear();
    salida.reserve(largo);
    const auto c = [&](int v) { salida.append(m_codificar[size_t(v)]); };
    const auto* b = reinterpret_cast<const quint8*>(bytes.constData());
    qsizetype enLinea = 0;
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        c(b[i] >> 2);
        c(((b[i] & 3) << 4) | (b[i + 1] >> 4));
        c(((b[i + 1] & 15) << 2) | (b[i + 2] >> 6));
        c(b[i + 2] & 63);
        enLinea += 4;
        if (saltos && enLinea == kLinea && salida.size() < largo) {
            salida.append("\r\n");
            enLinea = 0;
        }
    }
    // One byte left gives two characters and "==", two bytes give three and "=". The missing low
    // bits are zero: "M" (77) gives 19 and 16, "TQ==".
    if (n - i == 1) {
        c(b[i] >> 2);
        c((b[i] & 3) << 4);
        salida.append("==");
    } else if (n - i == 2) {
        c(b[i] >> 2);
        c(((b[i] & 3) << 4) | (b[i + 1] >> 4));
        c((b[i + 1] & 15) << 2);
        salida.append('=');
    }
    return true;
}

// Expects text already passed through limpio, since the length modulo 4 tells how many bytes the
// last group holds.
bool clsB64::booDecodificarEnByteArray(const QByteArray& texto, QByteArray& salida) {
    const qsizetype t = texto.size();
    if (t == 0) {
        registrarError(QStringLiteral("booDecodificarEnByteArray"), QStringLiteral("No hay datos que decodificar."));
        return false;
    }
    const qsizetype r = t % 4;
    salida.clear();
    salida.reserve((t / 4) * 3 + (r == 2 ? 1 : r == 3 ? 2 : 0));
    const auto w = [&](qsizetype i) { return int(m_decodificar[quint8(texto.at(i))]); };
    qsizetype i = 0;
    for (; i + 4 <= t; i += 4) {
        salida.append(char((w(i) << 2) | (w(i + 1) >> 4)));
        salida.append(char(((w(i + 1) & 15) << 4) | (w(i + 2) >> 2)));
        salida.append(char(((w(i + 2) & 3) << 6) | w(i + 3)));
    }
    // With "=" gone, two characters left over make one byte and three make two: "TQ" gives (19 <<
    // 2) | (16 >> 4) = 77, "M". A single one left over holds only 6 bits and is dropped without an
    // error.
    if (r >= 2) salida.append(char((w(i) << 2) | (w(i + 1) >> 4)));
    if (r == 3) salida.append(char(((w(i + 1) & 15) << 4) | (w(i + 2) >> 2)));
    return true;
}

// An empty text fails and leaves p_strCadenaB64 empty. The failure is recorded twice, by the
// byte-array method and here.
bool clsB64::booCodificarCadena(const QString& p_strCadena, QString& p_strCadenaB64, bool p_booGenerarRetornosCarro) {
    p_strCadenaB64.clear();
    QByteArray salida;
    if (!booCodificarByteArray(win::toAnsi(p_strCadena), p_booGenerarRetornosCarro, salida)) {
        registrarError(QStringLiteral("booCodificarCadena"), QStringLiteral("No se pudo codificar."));
        return false;
    }
    p_strCadenaB64 = win::fromAnsi(salida);
    return true;
}

// Unlike the encoding method, this one leaves the output text untouched when it fails.
bool clsB64::booDecodificarCadena(const QString& p_strCadenaB64, QString& p_strCadena) {
    QByteArray salida;
    if (!booDecodificarEnByteArray(limpio(win::toAnsi(p_strCadenaB64)), salida)) {
        registrarError(QStringLiteral("booDecodificarCadena"), QStringLiteral("No se pudo decodificar."));
        return false;
    }
    p_strCadena = win::fromAnsi(salida);
    return true;
}

// A blank or missing path counts as deleted. The result comes from looking for the file again, not
// from what remove answered.
bool clsB64::booBorrarDestino(const QString& ruta) {
    if (ruta.trimmed().isEmpty() || !QFileInfo::exists(ruta)) return true;
    if (!QFile::remove(ruta)) {
        // A read-only file can refuse deletion, as on Windows, so write permission is added before
        // the second try.
        QFile::setPermissions(ruta, QFile::permissions(ruta) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        QFile::remove(ruta);
    }
    return !QFileInfo::exists(ruta);
}

// Writes the whole lines held in pendiente and leaves the rest there for the next block; with
// final the short last line goes out too. After a first block of 4000 characters, 52 lines (3952)
// are written and 48 characters wait. Without breaks all of it is written at once.
void clsB64::grabarCadenaB64(QByteArray& pendiente, QFile& destino, bool saltos, bool final) {
    if (pendiente.isEmpty()) return;
    if (!saltos) {
        destino.write(pendiente);
        pendiente.clear();
        return;
    }
    qsizetype desde = 0;
    while (pendiente.size() - desde >= kLinea || (final && desde < pendiente.size())) {
        // The break goes before each line except the first, so the file does not end in one. The
        // position is tested as well as the size because written data may still be in the buffer.
        if (destino.size() > 0 || destino.pos() > 0) destino.write("\r\n");
        const qsizetype largo = std::min(kLinea, pendiente.size() - desde);
        destino.write(pendiente.constData() + desde, largo);
        desde += largo;
    }
    pendiente.remove(0, desde);
}

bool clsB64::booCodificarFichero(const QString& p_strFichero, const QString& p_strFicB64,
                                 bool p_booInsertarSaltosLinea) {
    const QString operacion = QStringLiteral("booCodificarFichero");
    bool fallo = false;
    // The old destination is deleted before the source is looked for, so it is lost even when the
    // source is missing, and the two paths must name different files. Both checks run before
    // returning so that both messages are recorded.
    if (!booBorrarDestino(p_strFicB64)) {
        registrarError(operacion, QStringLiteral("No se pudo eliminar: ") + p_strFicB64);
        fallo = true;
    }
    if (!QFileInfo(p_strFichero.trimmed()).isFile()) {
        registrarError(operacion, QStringLiteral("No se encuentra: ") + p_strFichero);
        fallo = true;
    }
    if (fallo) return false;
    QFile origen(p_strFichero);
    QFile destino(p_strFicB64);
    if (!origen.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly)) {
        registrarError(operacion, origen.isOpen() ? destino.errorString() : origen.errorString());
        return false;
    }
    QByteArray pendiente;
    while (!fallo && !origen.atEnd()) {
        const QByteArray bloque = origen.read(kBloqueCodificar);
        if (bloque.isEmpty()) break;
        QByteArray texto;
        fallo = !booCodificarByteArray(bloque, false, texto);
        pendiente += texto;
        if (!fallo) grabarCadenaB64(pendiente, destino, p_booInsertarSaltosLinea, false);
    }
    if (!fallo) grabarCadenaB64(pendiente, destino, p_booInsertarSaltosLinea, true);
    if (destino.error() != QFileDevice::NoError) {
        registrarError(operacion, destino.errorString());
        fallo = true;
    }
    return !fallo;
}

bool clsB64::booDecodificarFichero(const QString& p_strFicB64, const QString& p_strFic) {
    const QString operacion = QStringLiteral("booDecodificarFichero");
    bool fallo = false;
    if (!booBorrarDestino(p_strFic)) {
        registrarError(operacion, QStringLiteral("No se pudo eliminar: ") + p_strFic);
        fallo = true;
    }
    if (!QFileInfo(p_strFicB64.trimmed()).isFile()) {
        registrarError(operacion, QStringLiteral("No se encuentra: ") + p_strFicB64);
        fallo = true;
    }
    if (fallo) return false;
    QFile origen(p_strFicB64);
    QFile destino(p_strFic);
    if (!origen.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly)) {
        registrarError(operacion, origen.isOpen() ? destino.errorString() : origen.errorString());
        return false;
    }
    QByteArray arrastre;
    while (!fallo && !origen.atEnd()) {
        const QByteArray bloque = origen.read(kBloqueDecodificar);
        if (bloque.isEmpty()) break;
        QByteArray parte = arrastre + limpio(bloque);
        arrastre.clear();
        // Dropping breaks leaves a block that need not be a multiple of 4, so the odd characters
        // wait for the next one. A first block of 4000 with 51 breaks keeps 3898 characters: 3896
        // are decoded and 2 carried. The last block goes whole, since its remainder is the real
        // end.
        if (!origen.atEnd()) {
            const qsizetype entero = parte.size() - parte.size() % 4;
            arrastre = parte.mid(entero);
            parte.truncate(entero);
        }
        // The byte-array method would report empty input as a failure, and a short block may leave
        // nothing but carried characters.
        if (parte.isEmpty()) continue;
        QByteArray bytes;
        fallo = !booDecodificarEnByteArray(parte, bytes);
        if (!fallo) destino.write(bytes);
    }
    if (fallo) registrarError(operacion, QStringLiteral("No se pudo decodificar."));
    return !fallo;
}

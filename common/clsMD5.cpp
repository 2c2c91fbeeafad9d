/*
 * Computes MD5-style digests of texts and files by folding 64-byte blocks into four 32-bit
 * registers. The methods share m_bloque, the block being filled, m_registros, the running state,
 * and m_cuenta, the bytes counted so far, whose remainder by 64 is the fill position. A digest
 * runs MD5Init, then MD5Update as often as needed, then MD5Final, and GetValues turns the
 * registers into text. The file digest reads its blocks straight into m_bloque instead, and keeps
 * the numbers of vb::Error failures in m_error where the text digest lets them through.
 */
#include "common/clsMD5.h"

#include "common/ObjetoControlProceso.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"
#include "platform/win/codepage.h"

#include <QFile>
#include <bit>
#include <cstring>
#include <limits>

namespace {

// RFC 1321's constants, rotation amounts and word order.
constexpr std::array<quint32, 64> kSeno = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr std::array<int, 16> kGiros = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
constexpr std::array<quint32, 4> kInicio = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// The error numbers stored for the platform's failures, as VB numbers them.
constexpr long kFicheroNoEncontrado = 53;
constexpr long kErrorAccesoFichero = 75;
constexpr long kErrorLectura = 57;
constexpr long kPosicionIncorrecta = 63;

QByteArray relleno() {
    QByteArray bytes(120, '\0');
    bytes[0] = char(0x80);
    return bytes;
}

// Lowest byte first: 0x67452301 becomes "01234567".
QString hexRegistro(quint32 registro) {
    QString texto;
    for (int i = 0; i < 4; ++i)
        texto += QStringLiteral("%1").arg((registro >> (8 * i)) & 0xff, 2, 16, QLatin1Char('0')).toUpper();
    return texto;
}

quint8 codigoAnsi(QChar c) {
    const int codigo = win::charCode(win::CodePage::Ansi1252, c);
    return quint8(codigo >= 0 ? codigo : '?');
}

}  // namespace

QString clsMD5::strError() const {
    return m_error == 0 ? QString() : vb::Error::standardDescription(m_error);
}

QString clsMD5::RegisterA() const { return QString::number(qint32(m_registros[0])); }
QString clsMD5::RegisterB() const { return QString::number(qint32(m_registros[1])); }
QString clsMD5::RegisterC() const { return QString::number(qint32(m_registros[2])); }
QString clsMD5::RegisterD() const { return QString::number(qint32(m_registros[3])); }

QString clsMD5::GetValues() const {
    QString texto;
    for (quint32 registro : m_registros) texto += hexRegistro(registro);
    return texto;
}

void clsMD5::MD5Init() {
    m_cuenta = 0;
    m_registros = kInicio;
}

void clsMD5::sumarCuenta(qint64 bytes) {
    const qint64 cuenta = qint64(m_cuenta) + bytes;
    if (cuenta > std::numeric_limits<qint32>::max() || cuenta < std::numeric_limits<qint32>::min())
        throw vb::Error::standard(vb::err::Overflow);
    m_cuenta = qint32(cuenta);
}

void clsMD5::MD5Update(qint32 InputLen, const QByteArray& InputBuffer) {
    if (InputLen > InputBuffer.size()) throw vb::Error::standard(vb::err::SubscriptOutOfRange);
    const int usados = m_cuenta % 64;
    // The remainder keeps the count's sign in C++, and a negative fill position would write in
    // front of m_bloque.
    if (usados < 0 && InputLen > 0) throw vb::Error::standard(vb::err::SubscriptOutOfRange);
    sumarCuenta(InputLen);
    // A negative length copies nothing but has already lowered the count, which MD5Final uses to
    // step back to byte 120.
    if (InputLen <= 0) return;
    const auto* entrada = reinterpret_cast<const quint8*>(InputBuffer.constData());
    // With 10 bytes waiting, 100 new ones give libres = 54: these complete a block, no further
    // whole block fits, and the last 46 go to the start of m_bloque. The count is then 110, and
    // 110 % 64 = 46 is the next fill position.
    const int libres = 64 - usados;
    if (InputLen < libres) {
        std::memcpy(m_bloque.data() + usados, entrada, size_t(InputLen));
        return;
    }
    std::memcpy(m_bloque.data() + usados, entrada, size_t(libres));
    MD5Transform();
    qint32 pos = libres;
    for (; pos + 64 <= InputLen; pos += 64) {
        std::memcpy(m_bloque.data(), entrada + pos, 64);
        MD5Transform();
    }
    std::memcpy(m_bloque.data(), entrada + pos, size_t(InputLen - pos));
}

void clsMD5::MD5Final() {
    // Taken before padding, because the MD5Update calls below change m_cuenta and the length must
    // cover only what was fed in before.
    const qint32 n = m_cuenta;
    if (qint64(n) * 8 > std::numeric_limits<qint32>::max()) throw vb::Error::standard(vb::err::Overflow);
    const quint32 bits = quint32(n * 8);
    QByteArray longitud(8, '\0');
    for (int i = 0; i < 4; ++i) longitud[i] = char((bits >> (8 * i)) & 0xff);
    static const QByteArray kRelleno = relleno();
    // Both branches bring the count to 56 modulo 64, so the eight length bytes end the block
    // exactly and trigger the last MD5Transform. For n = 60, 60 bytes of padding take it to 120;
    // for n = 190, a length of -70 takes it back to 120, and the length bytes overwrite the block
    // from byte 56.
    const int c = n % 64;
    // The system's rules: 56 - c bytes up to c = 56 (none at 56), and 120 - n
    // (the whole count) from 57 on, which is nothing once n passes 120.
    if (c >= 0 && c <= 56)
        MD5Update(56 - c, kRelleno);
    else if (c >= 57)
        MD5Update(120 - n, kRelleno);
    MD5Update(8, longitud);
}

qint32 clsMD5::LongLeftRotate(qint32& value, qint32& bits) {
    bits = bits % 32;
    if (bits > 0) value = qint32(std::rotl(quint32(value), bits));
    return value;
}

void clsMD5::MD5Transform() {
    std::array<quint32, 16> x{};
    for (int i = 0; i < 16; ++i)
        x[i] = quint32(m_bloque[4 * i]) | quint32(m_bloque[4 * i + 1]) << 8 | quint32(m_bloque[4 * i + 2]) << 16 |
               quint32(m_bloque[4 * i + 3]) << 24;
    quint32 a = m_registros[0], b = m_registros[1], c = m_registros[2], d = m_registros[3];
    for (int i = 0; i < 64; ++i) {
        quint32 f = 0;
        int g = 0;
        // Each round of 16 steps has its own mixing function and its own walk through the words;
        // step 17 uses word (5 * 17 + 1) % 16 = 6.
        switch (i / 16) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (b & d) | (c & ~d); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        const quint32 siguiente = b + std::rotl(a + f + kSeno[i] + x[g], kGiros[(i / 16) * 4 + i % 4]);
        a = d;
        d = c;
        c = b;
        b = siguiente;
    }
    // Adding to the state from before the block chains the blocks together; the unsigned sums wrap
    // at 32 bits.
    m_registros[0] += a;
    m_registros[1] += b;
    m_registros[2] += c;
    m_registros[3] += d;
}

QString clsMD5::DigestStrToHexStr(const QString& SourceString) {
    MD5Init();
    const QByteArray bytes = win::toAnsi(SourceString);
    MD5Update(qint32(bytes.size()), bytes);
    MD5Final();
    return GetValues();
}

void clsMD5::InformarProgreso(ObjetoControlProceso* objeto, const QString& texto) {
    if (!objeto) return;
    try {
        vb::CollectionPtr progreso = vb::Collection::create();
        progreso->Add(texto);
        objeto->ControlProceso(progreso);
    } catch (...) {
        // The caller's progress object never stops the digest.
    }
}

void clsMD5::ponerBloqueClave(const QString& clave) {
    // A key longer than 64 characters is cut and a shorter one filled with blanks: "AB" gives two
    // codes and 62 blanks. Writing starts at byte 0, so the count must be a multiple of 64, as it
    // is right after MD5Init.
    for (int i = 0; i < 64; ++i) m_bloque[i] = i < clave.size() ? codigoAnsi(clave[i]) : quint8(' ');
    sumarCuenta(64);
    MD5Transform();
}

void clsMD5::leerMarca(QFile& fichero, qint64 inicio, qint32 longitud) {
    if (inicio < 0 || !fichero.seek(inicio)) throw vb::Error::standard(kPosicionIncorrecta);
    const QByteArray bytes = fichero.read(64);
    if (longitud > 64) throw vb::Error::standard(vb::err::SubscriptOutOfRange);
    const QString marca = win::fromAnsi(bytes.left(longitud));
    // Drops the first character and the last two: a mark of 35 characters keeps the 32 from the
    // second on.
    m_marcaFichero = marca.mid(1, marca.size() - 3);
}

bool clsMD5::preguntarCancelacion() {
    if (!m_solicitudCancelacion) return false;
    if (ui::msgBox(m_mensajeCancelacion, ui::Icon::Question, ui::Buttons::YesNo, QString()) == ui::Answer::Yes)
        return true;
    // Cleared on a No, or the question would come back after the next block.
    m_solicitudCancelacion = false;
    return false;
}

QString clsMD5::DigestFileToHexStr(const QString& FileName, qint32 p_lngLongitudMarca,
                                   const std::optional<QString>& p_strClave,
                                   ObjetoControlProceso* p_objControlProceso) {
    m_error = 0;
    m_marcaFichero.clear();
    m_solicitudCancelacion = false;
    const auto fallo = [this](const vb::Error& e) { m_error = qint16(e.number()); };

    QFile fichero(FileName);
    const bool abierto = fichero.open(QIODevice::ReadOnly);
    // A file that cannot be opened does not stop the run: it counts as no data, so a digest still
    // comes back and only m_error tells of the failure.
    if (!abierto) m_error = qint16(fichero.exists() ? kErrorAccesoFichero : kFicheroNoEncontrado);
    MD5Init();
    try {
        if (p_strClave) ponerBloqueClave(*p_strClave);
    } catch (const vb::Error& e) {
        fallo(e);
    }

    qint64 datos = abierto ? fichero.size() - p_lngLongitudMarca : 0;
    if (datos < 0) {
        m_error = qint16(kPosicionIncorrecta);
        datos = 0;
    }
    // A 200-byte file with a 35-byte mark has 165 bytes of data: resto 37, bloques 3. The third
    // read also brings in 27 bytes of the mark, but the count grows by 37 only, so MD5Final writes
    // padding and length over them.
    const qint64 resto = datos % 64;
    const qint64 bloques = datos / 64 + (resto ? 1 : 0);
    bool cancelado = false;
    for (qint64 i = 1; i <= bloques && !cancelado; ++i) {
        InformarProgreso(p_objControlProceso,
                         vb::Format(100.0 / double(bloques) * double(i), QStringLiteral("##0.00")) +
                             QLatin1Char('%'));
        // Caught block by block, so the loop carries on after a failure and m_error holds the
        // latest number.
        try {
            const qint64 leidos = fichero.read(reinterpret_cast<char*>(m_bloque.data()), 64);
            if (leidos < 0) throw vb::Error::standard(kErrorLectura);
            const bool ultimo = i == bloques;
            sumarCuenta(ultimo && resto ? resto : 64);
            // The last block always goes to MD5Final, even a full one.
            if (ultimo)
                MD5Final();
            else
                MD5Transform();
        } catch (const vb::Error& e) {
            fallo(e);
        }
        cancelado = preguntarCancelacion();
    }
    try {
        // Without blocks the loop never reaches MD5Final, so the padding is done here.
        if (!cancelado && bloques == 0) MD5Final();
        if (!cancelado && p_lngLongitudMarca > 0 && abierto)
            leerMarca(fichero, fichero.size() - p_lngLongitudMarca, p_lngLongitudMarca);
    } catch (const vb::Error& e) {
        fallo(e);
    }
    fichero.close();
    return cancelado ? QString() : GetValues();
}

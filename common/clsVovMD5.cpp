/*
 * Appends a keyed digest to a file and later checks it. Marking tests that the file opens, digests
 * it, picks the target (the file itself or a temporary copy) and writes the mark there; checking
 * digests the file without its mark and compares the two texts. Both start by zeroing m_error, and
 * the step that fails leaves its number there for strError and MsgBoxError. The marked file's name
 * is kept for DestruirFicheroTemporal, so a temporary copy must be destroyed before the next
 * marking replaces that name.
 */
#include "common/clsVovMD5.h"

#include "common/clsFicTemporal.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/codepage.h"

#include <QFile>

// The mark key: one text, fixed when the program is built and the same in
// every deliverable (files marked by one are checked by another). A build may
// set its own with -DGQ_CLAVE_MARCA="..." (22 capital letters and blanks).
#ifndef GQ_CLAVE_MARCA
#define GQ_CLAVE_MARCA "MARCA DE INTEGRIDAD GQ"
#endif

namespace {

constexpr bool esClaveValida(const char* texto) {
    int n = 0;
    for (; texto[n]; ++n)
        if (!(texto[n] == ' ' || (texto[n] >= 'A' && texto[n] <= 'Z'))) return false;
    return n == 22;
}
// Evaluated at build time: a key of 21 characters, or with a lower-case letter, stops the build.
static_assert(esClaveValida(GQ_CLAVE_MARCA), "the mark key is 22 capital letters and blanks");

constexpr long kFicheroNoEncontrado = 53;
constexpr long kErrorAccesoFichero = 75;
constexpr long kPermisoDenegado = 70;

// Called after a failed open: a file that is there gives 75, a missing one 53.
long numeroErrorApertura(const QFile& fichero) {
    return fichero.exists() ? kErrorAccesoFichero : kFicheroNoEncontrado;
}

}  // namespace

QString clsVovMD5::strClaveSistema() {
    return QStringLiteral(GQ_CLAVE_MARCA).leftJustified(kLongitudClave, QLatin1Char(' '));
}

clsVovMD5::clsVovMD5() { strClave(strClaveSistema()); }

void clsVovMD5::strClave(const QString& clave) {
    if (clave.size() > kLongitudClave) {
        ui::msgBox(QStringLiteral("La longitud de la clave no puede ser superior a ") +
                       QString::number(kLongitudClave) + QStringLiteral(" caracteres."),
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("VOV"));
        return;
    }
    // "ABC" gains 61 blanks, but an empty key stays empty, because clave() reads emptiness as no
    // key block.
    m_clave = clave.isEmpty() ? QString() : clave.leftJustified(kLongitudClave, QLatin1Char(' '));
}

std::optional<QString> clsVovMD5::clave() const {
    if (m_clave.isEmpty()) return std::nullopt;
    return m_clave;
}

QString clsVovMD5::strError() const {
    // This code is negative, outside the platform's numbers, so it has its own text.
    if (m_error == kClaveIncorrecta) return QStringLiteral("La clave del fichero no coincide con su contenido.");
    if (m_error > 0) return vb::Error::standardDescription(m_error);
    return QString();
}

void clsVovMD5::MsgBoxError() const {
    if (m_error != 0) ui::msgBox(strError(), ui::Icon::Information, ui::Buttons::OK, QStringLiteral("MD5"));
}

bool clsVovMD5::booLegible(const QString& fichero) {
    QFile f(fichero);
    if (f.open(QIODevice::ReadOnly)) return true;
    m_error = qint16(numeroErrorApertura(f));
    return false;
}

// A new temporary file holding a copy of the file; empty when none could be made.
QString clsVovMD5::strCopiaTemporal(const QString& fichero) {
    const QString temporal = clsFicTemporal().strCrear();
    QFile origen(fichero);
    QFile destino(temporal);
    if (temporal.isEmpty() || !origen.open(QIODevice::ReadOnly) ||
        !destino.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = qint16(kPermisoDenegado);
        if (!temporal.isEmpty()) QFile::remove(temporal);
        return QString();
    }
    // Copies in blocks of 65536 bytes. An empty read before the end counts as a failure, which
    // also keeps the loop from spinning.
    while (!origen.atEnd()) {
        const QByteArray trozo = origen.read(1 << 16);
        if (trozo.isEmpty() || destino.write(trozo) != trozo.size()) {
            m_error = qint16(kErrorAccesoFichero);
            destino.close();
            // m_ficheroCodificado is not set yet, so a partial copy left here could not be found
            // for deletion later.
            QFile::remove(temporal);
            return QString();
        }
    }
    return temporal;
}

bool clsVovMD5::booEscribirMarca(const QString& destino) {
    QFile f(destino);
    // 1 + 32 + 2 characters give the 35 bytes of kLongitudMarca, which checking leaves out; both
    // must change together.
    const QByteArray marca = win::toAnsi(QStringLiteral("Z") + m_md5 + QStringLiteral("\r\n"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(marca) != marca.size() || !f.flush()) {
        m_error = qint16(f.exists() ? kErrorAccesoFichero : kFicheroNoEncontrado);
        return false;
    }
    return true;
}

bool clsVovMD5::booCodificarFichero(const QString& p_strFichero) {
    m_error = 0;
    m_ficheroCodificado.clear();
    if (!booLegible(p_strFichero)) return false;
    // The digest comes before the append, since it must not cover its own mark.
    m_md5 = m_md5Digest.DigestFileToHexStr(p_strFichero, 0, clave());
    if (!m_md5Digest.booProcesoOK()) {
        m_error = m_md5Digest.intError();
        return false;
    }
    const QString destino = m_utilizarTemporal ? strCopiaTemporal(p_strFichero) : p_strFichero;
    if (destino.isEmpty() || !booEscribirMarca(destino)) return false;
    m_ficheroCodificado = destino;
    return true;
}

bool clsVovMD5::booDecodificarFichero(const QString& p_strFichero) {
    m_error = 0;
    if (!booLegible(p_strFichero)) return false;
    m_md5 = m_md5Digest.DigestFileToHexStr(p_strFichero, kLongitudMarca, clave());
    if (!m_md5Digest.booProcesoOK()) {
        m_error = m_md5Digest.intError();
        return false;
    }
    m_marcaFichero = m_md5Digest.strMarcaFichero();
    if (m_md5 != m_marcaFichero) {
        m_error = kClaveIncorrecta;
        return false;
    }
    return true;
}

void clsVovMD5::DestruirFicheroTemporal() {
    // Without the temporary switch the name kept is the caller's own file, which must not be
    // deleted.
    if (!m_utilizarTemporal || m_ficheroCodificado.isEmpty()) return;
    QFile f(m_ficheroCodificado);
    if (f.remove()) return;
    const long numero = f.exists() ? kPermisoDenegado : kFicheroNoEncontrado;
    ui::msgBox(vb::Error::standardDescription(numero), ui::Icon::Information, ui::Buttons::OK, QString());
}

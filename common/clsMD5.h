#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

class ObjetoControlProceso;
class QFile;

// MD5 digests (RFC 1321's compression, initial values and output) of texts and
// files as 32 upper-case hexadecimal digits. The final padding follows this
// system's own rules, which every integrity mark it writes and checks relies
// on: they agree with RFC 1321 for most lengths but not all (a last partial
// block of 56 bytes gets no 128 byte and no extra block; a file's full last
// block and the tail beyond 56 bytes of a long last block are left out).
//
// A file digest can put a 64-byte key block in front of the data, leave a
// trailing mark out of the digest and hand its text back, report its progress
// once per block and let the user stop it.
class clsMD5 {
public:
    bool booSolicitudCancelacion() const { return m_solicitudCancelacion; }
    void booSolicitudCancelacion(bool valor) { m_solicitudCancelacion = valor; }
    QString strMensajeSolicitudCancelacion() const { return m_mensajeCancelacion; }
    void strMensajeSolicitudCancelacion(const QString& valor) { m_mensajeCancelacion = valor; }
    QString strMarcaFichero() const { return m_marcaFichero; }
    // 0, or the number of the last failing step of the last file digest.
    qint16 intError() const { return m_error; }
    QString strError() const;
    bool booProcesoOK() const { return m_error == 0; }
    // The registers as signed 32-bit decimal numbers.
    QString RegisterA() const;
    QString RegisterB() const;
    QString RegisterC() const;
    QString RegisterD() const;

    // Never fails towards the caller: a failing step leaves its number in
    // intError and the run goes on; callers test booProcesoOK before using the
    // result. An absent key leaves the key block out; an empty one is 64 blanks.
    // Empty when the user cancelled.
    QString DigestFileToHexStr(const QString& FileName, qint32 p_lngLongitudMarca,
                               const std::optional<QString>& p_strClave = std::nullopt,
                               ObjetoControlProceso* p_objControlProceso = nullptr);
    // The text's characters as bytes of the ANSI code page. Raises on failure.
    QString DigestStrToHexStr(const QString& SourceString);
    QString GetValues() const;

    void MD5Init();
    // Raises 6 (overflow) beyond 268,435,455 bytes.
    void MD5Final();
    // Raises 9 when the buffer is shorter than InputLen.
    void MD5Update(qint32 InputLen, const QByteArray& InputBuffer);
    // Rotates left by bits modulo 32 (a negative count rotates nothing); both
    // arguments take their new values.
    qint32 LongLeftRotate(qint32& value, qint32& bits);

private:
    void MD5Transform();
    void InformarProgreso(ObjetoControlProceso* objeto, const QString& texto);
    void sumarCuenta(qint64 bytes);
    void ponerBloqueClave(const QString& clave);
    void leerMarca(QFile& fichero, qint64 inicio, qint32 longitud);
    bool preguntarCancelacion();

    qint32 m_cuenta = 0;
    std::array<quint32, 4> m_registros{};
    std::array<quint8, 64> m_bloque{};
    qint16 m_error = 0;
    QString m_marcaFichero;
    bool m_solicitudCancelacion = false;
    QString m_mensajeCancelacion;
};

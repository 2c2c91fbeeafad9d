#pragma once

#include "common/clsMD5.h"

#include <QString>

// The integrity mark of the files this system writes: "Z", the keyed digest
// (clsMD5's file digest with a 64-byte key block in front) of every byte
// before the mark as 32 upper-case hexadecimal digits, and CR LF: 35 bytes
// appended to the file. Checking computes the digest again.
//
// The mark tells an accidental or careless change of the file; the key is the
// same in every copy of the program, so it proves nothing about who wrote the
// file: it is an integrity check, never an authentication.
class clsVovMD5 {
public:
    clsVovMD5();

    static constexpr qint32 kLongitudMarca = 35;
    static constexpr qint32 kLongitudClave = 64;
    static constexpr qint16 kClaveIncorrecta = -2;

    bool booUtilizarTemporal() const { return m_utilizarTemporal; }
    void booUtilizarTemporal(bool valor) { m_utilizarTemporal = valor; }
    QString strMarcaFichero() const { return m_marcaFichero; }
    QString strMD5() const { return m_md5; }
    // Sets the key: blanks added to 64 characters; empty for no key block; a
    // key longer than 64 characters is refused with a box and the key in
    // force stays.
    void strClave(const QString& clave);
    QString strFicheroCodificado() const { return m_ficheroCodificado; }
    // 0, -2 for a mark that does not match, or the platform's error number.
    qint16 intError() const { return m_error; }
    bool booClaveIncorrecta() const { return m_error == kClaveIncorrecta; }
    QString strError() const;
    void MsgBoxError() const;
    // Appends the mark to the file, or, with booUtilizarTemporal, to a new
    // temporary copy of it (strFicheroCodificado names what got the mark).
    bool booCodificarFichero(const QString& p_strFichero);
    // Checks the mark of the file's last 35 bytes against the rest.
    bool booDecodificarFichero(const QString& p_strFichero);
    // Deletes the marked temporary copy (only when booUtilizarTemporal).
    void DestruirFicheroTemporal();

    // The key every program uses from its creation, completed to 64 characters.
    static QString strClaveSistema();

private:
    bool booLegible(const QString& fichero);
    std::optional<QString> clave() const;
    QString strCopiaTemporal(const QString& fichero);
    bool booEscribirMarca(const QString& destino);

    clsMD5 m_md5Digest;
    QString m_clave;
    bool m_utilizarTemporal = true;
    QString m_md5;
    QString m_marcaFichero;
    QString m_ficheroCodificado;
    qint16 m_error = 0;
};

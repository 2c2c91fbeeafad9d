#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Takes a file name of its own in a folder: the prefix, a running code filled
// with zeros up to the set length and the extension; the first name whose file
// it can hold is taken. The file is held under an exclusive lock (flock) until it
// is closed, so no other holder, in this process or another, gets the same name
// meanwhile; ending the instance closes and deletes it. Members are in the
// published interface order; nothing here shows a box.
class clsFicheroUnico {
public:
    clsFicheroUnico() = default;
    clsFicheroUnico(const clsFicheroUnico&) = delete;
    clsFicheroUnico& operator=(const clsFicheroUnico&) = delete;
    ~clsFicheroUnico();

    QString strPrefijo() const { return m_strPrefijo; }
    void strPrefijo(const QString& valor) { m_strPrefijo = valor; }
    // The length of a name without its extension: prefix and code together.
    qint16 intLongitud() const { return m_intLongitud; }
    void intLongitud(qint16 valor) { m_intLongitud = valor; }
    bool booAbierto() const { return m_booAbierto; }
    // Ignored when blank or "."; a leading "." is added when missing.
    void strFileExt(const QString& valor);
    QString strFileExt() const { return m_strFileExt; }
    // Ignored when blank; kept trimmed and ending in a separator, case as given.
    void strPath(const QString& valor);
    QString strPath() const { return m_strPath; }
    QString strFileName() const { return m_strFileName; }
    QString strCodigo() const { return m_strCodigo; }

    // Stores the arguments given (through the rules of their properties), then
    // takes the first free name from the first code (p_intCodigoInicio, else 0)
    // up to the highest code of the length. The full name; empty while a file is
    // already held, when the settings allow no name (no folder, no code digits),
    // when every code is held by others, or when the folder accepts no new file.
    QString strCrear(const std::optional<QVariant>& p_strPath = std::nullopt,
                     const std::optional<QVariant>& p_strPrefijo = std::nullopt,
                     const std::optional<QVariant>& p_intLongitud = std::nullopt,
                     const std::optional<QVariant>& p_strFileExt = std::nullopt,
                     const std::optional<QVariant>& p_intCodigoInicio = std::nullopt);
    // Lets the file go; the name is kept for booBorrar. True when one was held.
    bool booCerrar();
    // Closes and deletes the last file taken. A file that another holder took
    // after it was closed here is left alone. True when the file was deleted.
    bool booBorrar();

private:
    enum class Intento { Tomado, Ocupado, Reintentar, SinSitio };
    Intento intentarTomar(const QString& ruta);
    QString rutaCompleta() const;

    QString m_strPrefijo;
    qint16 m_intLongitud = 0;
    QString m_strFileExt;
    QString m_strPath;
    int m_fichero = -1;
    QString m_strCodigo;
    QString m_strFileName;
    bool m_booAbierto = false;
};

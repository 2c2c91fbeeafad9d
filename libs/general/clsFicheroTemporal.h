#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Asks the platform for a temporary file name in a folder (the system's
// temporary folder unless told otherwise), remembers it and can empty or delete
// that file. Ending the instance leaves the file where it is. Members are in the
// published interface order; nothing here shows a box.
class clsFicheroTemporal {
public:
    // Deletes the file held (a failure is passed over) and forgets its name.
    void Borrar();
    bool booCreado() const { return m_booCreado; }
    // Creates the held file again, empty. False when no name is held or the file
    // cannot be written.
    bool booReCrear();
    // A name "<folder><first three characters of the prefix><number in
    // hexadecimal>.TMP". The folder is fixed by the first call that needs one
    // (the instance's strPath, else p_strPath, else the temporary folder) and
    // stays for the later calls. The prefix defaults to "_$$". With the number 0
    // (the default) a free name is chosen and its file created, atomically, so no
    // other program gets it; any other number only forms the name. Empty, with no
    // name held, when no name could be made.
    QString strCrear(const QString& p_strPath = QString(),
                     const std::optional<QVariant>& p_strPrefijo = std::nullopt,
                     const std::optional<QVariant>& p_intIndice = std::nullopt);
    QString strNF_Temporal() const { return m_strNF_Temporal; }
    void strPath(const QString& valor) { m_strPath = valor; }
    QString strPath() const { return m_strPath; }

private:
    bool m_booCreado = false;
    QString m_strNF_Temporal;
    QString m_strPath;
};

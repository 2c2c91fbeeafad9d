#pragma once

#include <QSet>
#include <QString>

// The identifiers marked in the main program's import-marks table, read back
// from the marks file that the print module's parameters file names.
class clsGestorMarImpMI {
public:
    bool booCargarFicheroMarcas(const QString& p_strFicheroParametros);
    bool booMarcado(const QString& p_strID) const;
    void AgregarIdentificador(const QString& p_strID);

    int count() const { return int(m_marcados.size()); }

private:
    static QString normalizar(const QString& id);
    QSet<QString> m_marcados;
};

#pragma once

#include <QString>
#include <QStringList>

// Makes sure that the files the settings file lists exist at their destinations,
// copying each one only where none lies yet; an existing file is never
// overwritten. Paths may begin with a folder marker: "($APPPATH)" the program
// folder, "($SYSPATH)" the system folder, "($WINPATH)" the Windows folder.
class clsInstalacion {
public:
    // The list is read from the settings file `ficheroINI`; markers resolve
    // against the program folder given.
    clsInstalacion(const QString& carpetaPrograma, const QString& ficheroINI);

    bool booCompletarInstalacion();
    // The path with its marker resolved. The argument is trimmed (and loses the
    // marker when one matched); the folders keep their letter case.
    QString strResolverFichero(QString& ruta) const;

private:
    QString strCarpetaMarcador(int indice) const;

    QString m_carpetaPrograma;
    QString m_ficheroINI;
    QStringList m_colMarcadores;
};

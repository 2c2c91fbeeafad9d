#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Finds last year's user database: from the register of installed programs and
// that program's own settings file, else, when the user agrees, through
// F_BUSCAR_BD. Returns a path or nothing; opens no database.
class clsObtenerBdAnterior {
public:
    QString strTituloAplicacion;
    QString strBaseDatosEscritura;
    QString StrFicheroINI;
    QString strRutaInstalacionDefecto;
    bool booOmitirPregunta = false;
    QStringList colCodigos;
    // Whether a file is last year's database; a refusal counts as nothing found.
    std::function<bool(const QString&)> validar;

    // Consumes colCodigos.
    bool booObtenerBdEjAnterior(QString& p_strBD);

private:
    QString strRutaAplicacion(const QString& codigo) const;
    QString strPedirAlUsuario();
};

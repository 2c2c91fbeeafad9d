#pragma once

#include "libs/backup/DialogoCarpetas.h"

#include <QString>

class QFrame;
class QLineEdit;

// Asks for the file a new backup is written into: a volume, a folder and a
// name, whose extension is always made ".VOV".
class F_GUARDAR : public DialogoCarpetas {
public:
    explicit F_GUARDAR(QWidget* padre = nullptr);

    QString strArchivoDefecto;

    QString strArchivoEscogido() const { return NombreFichero(m_strRutaEscogida, m_strNombreEscogido); }
    static QString NombreFichero(const QString& carpeta, const QString& nombre);

    // The opening: reads the members above once.
    void Form_Load();

    QLineEdit* txtArchivo = nullptr;
    QFrame* Frame1 = nullptr;

private:
    void Unidad_Change();
    void txtArchivo_Change();
    void cmd_Click(int indice) override;
};

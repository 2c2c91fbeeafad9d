#pragma once

#include "libs/backup/DialogoCarpetas.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;

// Picks an existing backup file: a volume, a folder, and one file of the list
// filtered by the chosen extension.
class F_ELEGIR : public DialogoCarpetas {
public:
    explicit F_ELEGIR(QWidget* padre = nullptr);

    QString strArchivoEscogido() const { return NombreFichero(m_strRutaEscogida, m_strNombreEscogido); }
    static QString NombreFichero(const QString& carpeta, const QString& nombre);
    void AddExtension(const QString& p_strWildCard, const QString& p_strDes_Cas, const QString& p_StrDes_Eus);

    // The opening: reads the members above once.
    void Form_Load();

    QListWidget* Archivo = nullptr;
    QComboBox* cboExtension = nullptr;

private:
    struct Extension {
        QString ext, cas, eus;
    };
    void Unidad_Change();
    void Carpeta_Change();
    void RellenarArchivo();
    void cmd_Click(int indice) override;

    QList<Extension> m_extensiones;
};

#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;
class QPushButton;
class QTreeView;

// Picks an existing backup file: a volume, a folder, and one file of the list
// filtered by the chosen extension.
class F_ELEGIR : public QDialog {
public:
    explicit F_ELEGIR(QWidget* padre = nullptr);

    bool booAceptar = false;
    QString strPathDefecto;
    QString strIdioma = QStringLiteral("C");

    QString strArchivoEscogido() const { return NombreFichero(m_strRutaEscogida, m_strNombreEscogido); }
    static QString NombreFichero(const QString& carpeta, const QString& nombre);
    void AddExtension(const QString& p_strWildCard, const QString& p_strDes_Cas, const QString& p_StrDes_Eus);

    // The opening: reads the members above once.
    void Form_Load();
    // The volumes offered (the system's mounted ones unless replaced before the opening).
    void PonerUnidades(const QStringList& unidades);

    QComboBox* Unidad = nullptr;
    QTreeView* Carpeta = nullptr;
    QListWidget* Archivo = nullptr;
    QPushButton* cmd[2] = {nullptr, nullptr};
    QComboBox* cboExtension = nullptr;

private:
    struct Extension {
        QString ext, cas, eus;
    };
    void Unidad_Change();
    void Carpeta_Change();
    void RellenarArchivo();
    void cmd_Click(int indice);

    QList<Extension> m_extensiones;
    QStringList m_unidades;
    QString m_unidadMostrada;
    QString m_strRutaEscogida;
    QString m_strNombreEscogido;
};

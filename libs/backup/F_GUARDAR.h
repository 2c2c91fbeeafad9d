#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTreeView;

// Asks for the file a new backup is written into: a volume, a folder and a
// name, whose extension is always made ".VOV".
class F_GUARDAR : public QDialog {
public:
    explicit F_GUARDAR(QWidget* padre = nullptr);

    bool booAceptar = false;
    QString strPathDefecto;
    QString strArchivoDefecto;
    QString strIdioma = QStringLiteral("C");

    QString strArchivoEscogido() const { return NombreFichero(m_strRutaEscogida, m_strNombreEscogido); }
    static QString NombreFichero(const QString& carpeta, const QString& nombre);

    // The opening: reads the members above once.
    void Form_Load();
    // The volumes offered (the system's mounted ones unless replaced before the opening).
    void PonerUnidades(const QStringList& unidades);

    QComboBox* Unidad = nullptr;
    QTreeView* Carpeta = nullptr;
    QLineEdit* txtArchivo = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* cmd[2] = {nullptr, nullptr};

private:
    void Unidad_Change();
    void txtArchivo_Change();
    void cmd_Click(int indice);

    QStringList m_unidades;
    QString m_strRutaEscogida;
    QString m_strNombreEscogido;
};

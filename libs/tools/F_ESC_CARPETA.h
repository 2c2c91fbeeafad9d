#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;
class QTreeView;

// Chooses a folder: a volume list above a folder tree.
class F_ESC_CARPETA : public QDialog {
public:
    explicit F_ESC_CARPETA(QWidget* padre = nullptr);

    QString strIdioma;
    QString strCarpeta;
    bool booAceptar = false;

    // The opening: reads the members above once.
    void Form_Load();

    QComboBox* Drive = nullptr;
    QTreeView* Folder = nullptr;
    QPushButton* cmd[2] = {nullptr, nullptr};

private:
    void Mostrar(const QString& carpeta);
};

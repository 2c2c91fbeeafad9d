#pragma once

#include <QDialog>

class QRadioButton;

// Asks whether the program is installed locally or on a network. The caller runs
// it through the dialog layer and reads booRed afterwards.
class F_RED : public QDialog {
public:
    explicit F_RED(QWidget* padre = nullptr);

    // True only when "Continuar" was pressed with "Instalación en Red" chosen.
    bool booRed = false;

private:
    QRadioButton* m_red = nullptr;
};

#pragma once

#include "common/MensajesPrograma.h"

#include <QDialog>

class QLineEdit;

// Asks for the shared data folder of a network installation and creates it. The
// caller runs it through the dialog layer and reads booAceptado and strRuta.
class F_RUTA_BD : public QDialog {
public:
    explicit F_RUTA_BD(QWidget* padre = nullptr);

    bool booAceptado = false;
    // The language of its texts and boxes: the program's when it is made.
    QString strIdioma = QStringLiteral("C");
    // An existing folder, without its final separator, when booAceptado is True.
    QString strRuta;

    // The buttons, as a press of Cmd (index) would run them.
    void PulsarBoton(int indice);

private:
    void Examinar();
    void Aceptar();
    QString texto(MensajesPrograma::Id id, const QStringList& valores = {}) const;

    QLineEdit* m_txt = nullptr;
};

#pragma once

#include "platform/vb/collection.h"

#include <QDialog>
#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

// Warns that declarations without direct-debit bank data will be filed with a
// payment letter that cannot be cancelled, lists them (a description and an
// identifier each) and asks whether to go on: yes, no or yes to all.
class F_CARTAPAGO : public QDialog {
    Q_OBJECT
public:
    explicit F_CARTAPAGO(QWidget* parent = nullptr);

    QString strIdioma;
    bool booSiUnica = false;
    // Rows of two texts: item 1 the description, item 2 the identifier.
    vb::CollectionPtr colMensajes = vb::Collection::create();
    // 0 yes, 1 no, 2 yes to all.
    qint16 intBoton() const { return m_boton; }

    void Mostrar();
    void Form_Load();
    void Cmd_Click(int index);
    // Twips: the first description label's height, and the list frame's height.
    int lngAltoFila() const { return 255; }
    int lngAltoLista() const { return m_altoLista; }
    int lngAltoVentana() const { return m_altoVentana; }

private:
    QFrame* m_fra[2];
    QList<QLabel*> m_descripciones;
    QList<QLabel*> m_identificativos;
    QLabel* m_lbl[3] = {};
    QLabel* m_image1;
    QPushButton* m_cmd[3];
    qint16 m_boton = 0;
    int m_altoLista = 555;
    int m_altoVentana = 3200;
};

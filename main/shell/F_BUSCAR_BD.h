#pragma once

#include "common/MensajesPrograma.h"

#include <QDialog>

class QLineEdit;

// Lets the user point to last year's user database. The caller sets strAplicacion
// and strBDE (the proposed path), runs it through the dialog layer and reads
// booAceptado and strBDE. Its texts speak the program's language when it is made.
class F_BUSCAR_BD : public QDialog {
public:
    explicit F_BUSCAR_BD(QWidget* padre = nullptr);

    QString strBDE;
    QString strAplicacion;
    bool booAceptado = false;
    QString strFiltro = MensajesPrograma::texto(MensajesPrograma::Id::FiltroBD);
    QString strErrorNombreFichero = MensajesPrograma::texto(MensajesPrograma::Id::AnteriorNombreIncorrecto);
    QString strErrorFicheroInexistente = MensajesPrograma::texto(MensajesPrograma::Id::AnteriorNoExiste);

    // Sets the texts from the members, as the window does when it loads.
    void Cargar();
    void PulsarBoton(int indice);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Examinar();
    void Aceptar();

    QLineEdit* m_txt = nullptr;
    bool m_cargada = false;
};

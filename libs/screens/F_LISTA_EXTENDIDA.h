#pragma once

#include "libs/screens/F_LISTA.h"

class QGroupBox;
class QLabel;

// The wide pick list: a panel above the grid shows the whole description of
// the selected entry; a click on it shows the text in a message box.
class F_LISTA_EXTENDIDA : public F_LISTA {
    Q_OBJECT

public:
    explicit F_LISTA_EXTENDIDA(QWidget* parent = nullptr);

    QLabel* lblDescripcion() const { return m_lblDescripcion; }
    // The click on the panel.
    void MostrarDescripcion();

protected:
    void RefrescarDescripcion() override;
    void RegistrarControles() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    static Diseno disenoExtendido();

    QGroupBox* m_fraDescripcion;
    QLabel* m_lblDescripcion;
};

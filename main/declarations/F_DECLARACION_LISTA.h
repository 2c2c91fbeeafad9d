#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class FlexGrid;
class GQ130_MAIN;
class QLabel;
class QPushButton;
class clsControladorGrid;
class clsDeclaracion;
class clsGestorPantallas;

// The declarations of one declarant, a child of the main window: a grid filled
// by the screen manager's grid controller, and the commands to create, open,
// delete and move a declaration to another period, or to go back to the
// declarant list.
class F_DECLARACION_LISTA : public QWidget {
    Q_OBJECT
public:
    struct Servicios {
        // Reopens the declarant list positioned on this declarant.
        std::function<void(const vb::CollectionPtr& declarante)> listaDeclarantes;
        // The presentation of a declaration saved by the form-130 window.
        std::function<void(const vb::CollectionPtr& datos, const QString& tipo)> presentar;
        // Whether this workstation still holds the declarant's lock; when it
        // does not, the list has been closed (the user told) and no command
        // writes anything.
        std::function<bool()> retenido;
    };

    F_DECLARACION_LISTA(GQ130_MAIN& principal, clsGestorPantallas* pantallas, Servicios servicios,
                        QWidget* parent = nullptr);
    ~F_DECLARACION_LISTA() override;

    QString strIdioma = QStringLiteral("C");
    vb::CollectionPtr Datos = vb::Collection::create();
    bool booActivo = false;

    void Cargar();
    void cmd_Click(int indice);

    FlexGrid* grdDEclaraciones() const { return m_grid; }
    clsControladorGrid& objControladorGrid() const { return *m_controlador; }
    QPushButton* cmd(int indice) const { return m_cmd[indice]; }

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void Construir();
    void RefrescarLista(qint32 ejercicio, qint32 contador);
    bool booFilaSeleccionada(qint32& ejercicio, QString& periodo, QString& nif, qint32& contador);
    void AbrirDeclaracion(const vb::CollectionPtr& declaracion, bool alta, qint32& contador);
    void CambiarPeriodo(qint32& ejercicio, QString& periodo, const QString& nif, qint32 contador);
    bool booReconectar();
    QString strMensaje(const QString& grupo, int codigo) const;
    vb::CollectionPtr Declarante() const;
    void Descargar();

    GQ130_MAIN& m_principal;
    clsGestorPantallas* m_pantallas;
    Servicios m_servicios;
    std::unique_ptr<clsDeclaracion> m_declaracion;
    std::unique_ptr<clsControladorGrid> m_controlador;
    FlexGrid* m_grid = nullptr;
    QLabel* m_lblTitulo = nullptr;
    QLabel* m_lblDat = nullptr;
    QPushButton* m_cmd[5] = {};
};

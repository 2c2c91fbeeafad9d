#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class GQ130_MAIN;
class QLabel;
class QMenu;
class QPushButton;
class clsDeclaracion;
class clsDeclarante;
class clsGestorPantallas;
class ctrlLista;

// The register of declarants, a child of the main window: every declarant in
// the record list, and the commands to create, modify and delete one, to open
// its declarations, to change its NIF and to start the additional-data writs.
// A declarant is locked for this workstation while it is modified, deleted or
// worked on in its declaration list.
class F_DECLARANTE_LISTA : public QWidget {
    Q_OBJECT
public:
    // What the window asks of the main window and of the writs.
    struct Servicios {
        // Opens the declaration list of the declarant (data sets of the
        // declarant and of an empty declaration); the declarant stays locked.
        std::function<void(const vb::CollectionPtr& declarante, const vb::CollectionPtr& declaracion)>
            listaDeclaraciones;
        // Writ 1 rectification, 2 requirement answer, 3 appeal, for the NIF and name.
        std::function<void(int entrada, const QString& nif, const QString& nombre)> escrito;
        // After each connect to the lock database this window makes: closes
        // the declaration lists whose declarant this workstation no longer
        // holds (it could not get back in, or found one under another's name).
        std::function<void()> revisarBloqueos;
    };

    F_DECLARANTE_LISTA(GQ130_MAIN& principal, clsGestorPantallas* pantallas, Servicios servicios,
                       QWidget* parent = nullptr);
    ~F_DECLARANTE_LISTA() override;

    QString strIdioma = QStringLiteral("C");
    vb::CollectionPtr Datos = vb::Collection::create();
    bool booActivo = false;
    bool booSeleccionar = false;
    QString strNif;

    void Cargar();
    void cmd_Click(int indice);
    void mnuDAdjuntos_Click(int indice);

    ctrlLista* grdDeclarantes() const { return m_lista; }
    QPushButton* cmd(int indice) const { return m_cmd[indice]; }
    QMenu* mnuOtrasOpciones() const { return m_menu; }

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void Construir();
    void Activar();
    bool booNifSeleccionado(QString& nif) const;
    vb::CollectionPtr Seleccion(const QString& nif);
    void Recargar(const vb::CollectionPtr& seleccion);
    void Editar(int indice, const QString& nif);
    void Borrar(const QString& nif);
    void Declaraciones(const QString& nif);
    void CambiarNif(const QString& nif);
    QString strMensaje(const QString& grupo, int codigo) const;
    QString strTitulo() const;
    void Descargar();

    GQ130_MAIN& m_principal;
    clsGestorPantallas* m_pantallas;
    Servicios m_servicios;
    std::unique_ptr<clsDeclarante> m_declarante;
    bool m_booPrimeraActivacion = true;
    ctrlLista* m_lista = nullptr;
    QLabel* m_lblTitulo = nullptr;
    QPushButton* m_cmd[7] = {};
    QMenu* m_menu = nullptr;
};

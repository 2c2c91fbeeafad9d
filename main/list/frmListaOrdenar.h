#pragma once

#include "platform/vb/collection.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

// The sort dialog of the record list: the sortable fields in two lists, the
// available ones on the left (kept sorted by label) and the chosen ones on the
// right, which are the order, first key at the top, each marked ascending or
// descending. Fields move with four buttons or by dragging; the direction comes
// from a pop-up menu (through the dialog layer) or a double click switches it.
//
// The caller sets intIdioma, colDefinicion, CamposOrdenables and, when an
// order is in force, Orden and booOrdenEstablecido; calls Cargar; runs the
// dialog through ui::execDialog and, when booAceptar, takes Orden: the very
// collection handed in, rebuilt in place.
//
// Labels are matched whole.
class frmListaOrdenar : public QDialog {
    Q_OBJECT

public:
    explicit frmListaOrdenar(QWidget* parent = nullptr);

    qint16 intIdioma() const { return m_idioma; }
    void intIdioma(qint16 valor) { m_idioma = valor; }
    bool booAceptar() const { return m_aceptar; }
    vb::CollectionPtr colDefinicion() const { return m_definicion; }
    void colDefinicion(const vb::CollectionPtr& valor) { m_definicion = valor; }
    vb::CollectionPtr Orden() const { return m_orden; }
    void Orden(const vb::CollectionPtr& valor) { m_orden = valor; }
    bool booOrdenEstablecido() const { return m_ordenEstablecido; }
    void booOrdenEstablecido(bool valor) { m_ordenEstablecido = valor; }
    vb::CollectionPtr CamposOrdenables() const { return m_camposOrdenables; }
    void CamposOrdenables(const vb::CollectionPtr& valor) { m_camposOrdenables = valor; }

    // The window's loading: texts, the field table and the two lists.
    void Cargar();

    // --- the user's actions ---
    void cmdOrden_Click(int Index);
    void cmdOrdenar_Click(int Index);
    void lvOrden_DblClick();
    void lvOrden_BotonDerecho();
    void lvCampos_ColumnClick();
    // A label dropped on a list; `destino` is the chosen item under the drop point.
    void lvCampos_Soltar(const QString& texto);
    void lvOrden_Soltar(const QString& texto, QTreeWidgetItem* destino);

    // --- what the lists hold, for the caller's view ---
    // Labels of the available list as shown; of the chosen list with their
    // marks: "+" ascending, "-" descending, "" none.
    QStringList Disponibles() const;
    QStringList Elegidos() const;
    QTreeWidget* lvCampos() const { return m_campos; }
    QTreeWidget* lvOrden() const { return m_elegidos; }

private:
    bool booCampoOrdenable(const QString& etiqueta) const;
    static bool booHaySeleccion(const QTreeWidget* lista);
    static void EliminarSeleccion(QTreeWidget* lista);
    void ReordenarLista(int origen, int destino, QTreeWidget* lista);
    void ElegirDireccion();
    static QTreeWidgetItem* NuevoCampo(QTreeWidget* lista, const QString& etiqueta);
    void AgregarDisponible(const QString& etiqueta);
    void AgregarElegido(const QString& etiqueta, int marca);
    static void Marcar(QTreeWidgetItem* item, int marca);
    static int Marca(const QTreeWidgetItem* item);
    static QTreeWidgetItem* Buscar(const QTreeWidget* lista, const QString& texto);
    QString strTexto(int id) const;

    qint16 m_idioma = 0;
    bool m_aceptar = false;
    vb::CollectionPtr m_definicion;
    vb::CollectionPtr m_orden;
    bool m_ordenEstablecido = false;
    vb::CollectionPtr m_camposOrdenables;
    vb::CollectionPtr m_camposBD;
    qint16 m_ascDesc = 0;
    QTreeWidget* m_campos = nullptr;
    QTreeWidget* m_elegidos = nullptr;
};

#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QVariant>

class FlexGrid;
class QWidget;
class clsGestorConexSQL;
class clsGestorPantallas;
class clsInterfazAlmacDAO36;
class clsgestorObjetos;
namespace print {
class Surface;
}

// Fills a window's grid with the rows of a named SQL connection: the query is
// generated from the connection, the conditions and the sort fields, each row
// becomes an instance of the list item (an object whose properties, in
// definition order, are the grid's columns, and whose screen interface
// formats the cells), the property descriptions head the columns, the row
// selected before a reload is selected again, and the window's dependent
// controls are enabled only while the grid has rows. The loaded instances
// stay in `Datos`, in grid order (grid row n is entry n).
//
// The controller keeps references only: the managers, the window and the grid
// stay owned by the window, which must outlive it.
//
// Use: add selection fields, dependent controls, conditions and columns;
// Inicializar once; then per load ValoresSeleccion_RESET, strIdioma,
// ValoresSeleccion_ADD for the row to select again, CargarGrid.
class clsControladorGrid {
public:
    clsControladorGrid();

    vb::CollectionPtr Datos() const { return m_datos; }
    void Datos(const vb::CollectionPtr& v) { m_datos = v; }
    // "E" Basque, anything else Spanish.
    QString strIdioma() const { return m_idioma; }
    void strIdioma(const QString& v) { m_idioma = v; }

    void ValoresSeleccion_ADD(const QVariant& p_varValor);
    void ValoresSeleccion_RESET();
    // Column from 1, width in twips (0 hides it), the grid's alignment code;
    // applied by Inicializar.
    void AddColumna(qint32 p_lngColumna, qint32 p_lngAncho, qint32 p_lngAlineacion);
    void Inicializar(clsGestorPantallas* p_GestorPantallas, clsGestorConexSQL* p_GestorConexionesSQL,
                     clsInterfazAlmacDAO36* p_GestorAlmacenamiento, clsgestorObjetos* p_GestorObjetos,
                     QWidget* p_Form, const QString& p_strConexion, const QString& p_strItem,
                     const QString& p_strIdioma, FlexGrid* p_Grid);
    // Entries in Datos; 0 on any error.
    qint32 lngFilas() const;
    // The grid's RowSel; 0 on any error.
    qint32 lngFilaSeleccionada() const;
    // A condition on a property of the item; `p_strCampo` names its database
    // field (resolved by Inicializar when left empty).
    void AddCondicionConsulta(const QString& p_strCampoItem, const QString& p_strOperando, const QVariant& p_varValor,
                              const QString& p_strCampo = QString());
    void RemoveCondicionConsulta(const QString& p_strCampoItem);
    void AddControlDependiente(const QString& p_strNombre, qint16 p_intIndex);
    // A property position (from 1, definition order) that identifies a row.
    void AddCampoSeleccion(qint16 p_intNumero);
    // Loads the rows and fills the grid; with `p_booFilaTopRow` the row
    // selected again is scrolled to the top when out of view.
    void CargarGrid(const vb::CollectionPtr& p_CamposOrden, bool p_booFilaTopRow = false);
    void CargarFlexGrid(FlexGrid& p_Grid, const vb::CollectionPtr& p_Datos, clsgestorObjetos& p_GestorObjetos,
                        const QString& p_strObjeto, const QString& p_strIdioma);
    // Prints the rows as a plain-text listing on the surface: a rule, the
    // titles, a header of descriptions, one numbered line a row and, for the
    // properties in `p_colTotales`, a line of totals. Columns hidden in the
    // grid are left out; each is aligned as in the grid. The first title
    // (else the second) names the job on the surface while it prints.
    void ImprimirFlexGrid(print::Surface& p_Impresora, const QString& p_strTitulo, const QString& p_strTitulo2,
                          FlexGrid& p_Grid, const vb::CollectionPtr& p_Datos, clsgestorObjetos& p_GestorObjetos,
                          const QString& p_strObjeto, const QString& p_strIdioma,
                          const vb::CollectionPtr& p_colTotales, bool p_booHorizontal, qint32 p_lngTama = 7);
    // Selects data row `p_lngNum` across every column.
    void SeleccionarFilaGrid(FlexGrid& p_Grid, qint32 p_lngNum);

private:
    void AsignarColumnasGrid();
    void HabilitarControlesDependientes(bool p_booHabilitar);
    qint32 lngBuscarFilaSeleccion() const;
    bool CargaLista(const vb::CollectionPtr& p_Filas, const vb::CollectionPtr& p_CamposOrden);

    vb::CollectionPtr m_datos;
    QString m_idioma = QStringLiteral("C");
    vb::CollectionPtr m_valoresSeleccion;
    clsGestorPantallas* m_gestorPantallas = nullptr;
    clsGestorConexSQL* m_gestorConexiones = nullptr;
    clsInterfazAlmacDAO36* m_almacen = nullptr;
    clsgestorObjetos* m_objetos = nullptr;
    QWidget* m_form = nullptr;
    QString m_conexion;
    QString m_item;
    vb::CollectionPtr m_camposSeleccion;
    vb::CollectionPtr m_controlesDependientes;
    vb::CollectionPtr m_condiciones;
    vb::CollectionPtr m_columnas;
    FlexGrid* m_grid = nullptr;
};

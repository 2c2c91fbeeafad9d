/*
 * Collects a list window's settings as keyed records, then on each CargarGrid reads the rows from
 * the database and shows them. Data passes from the query result through CargaLista into m_datos,
 * one object instance a row, and from there through CargarFlexGrid into the grid. The earlier
 * selection is looked up in m_datos and applied to the grid by position, so both must keep the
 * same order. The managers and the grid are null until Inicializar, so loading needs it first. A
 * result row or a dependent control that fails does not stop the others.
 */
#include "libs/screens/clsControladorGrid.h"

#include "common/ControlesFormulario.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/FlexGrid.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

vb::CollectionPtr registro(std::initializer_list<std::pair<const char*, QVariant>> valores) {
    auto r = vb::Collection::create();
    for (const auto& [clave, valor] : valores) r->Add(valor, QString::fromLatin1(clave));
    return r;
}

// Lets the window repaint between rows while holding back the user's input, so
// that no click can start a second load over the rows being built.
void ceder() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

bool esTexto(const QVariant& v) { return v.typeId() == QMetaType::QString; }

// A number equals a number of the same value, a text the same text.
bool iguales(const QVariant& a, const QVariant& b) {
    // Both sides go through CDbl so that the number type does not matter: an integer 3 matches a
    // decimal 3. Once either side is text both are compared as text, so 7 matches "7" but not
    // "07".
    if (!esTexto(a) && !esTexto(b)) return vb::CDbl(a) == vb::CDbl(b);
    return vb::CStr(a) == vb::CStr(b);
}

}  // namespace

// The collections exist from the start, so that fields, conditions and columns can be added before
// Inicializar supplies the managers and the grid.
clsControladorGrid::clsControladorGrid()
    : m_datos(vb::Collection::create()),
      m_valoresSeleccion(vb::Collection::create()),
      m_camposSeleccion(vb::Collection::create()),
      m_controlesDependientes(vb::Collection::create()),
      m_condiciones(vb::Collection::create()),
      m_columnas(vb::Collection::create()) {}

void clsControladorGrid::ValoresSeleccion_ADD(const QVariant& p_varValor) { m_valoresSeleccion->Add(p_varValor); }

void clsControladorGrid::ValoresSeleccion_RESET() {
    while (!m_valoresSeleccion->isEmpty()) m_valoresSeleccion->Remove(1);
}

void clsControladorGrid::AddColumna(qint32 p_lngColumna, qint32 p_lngAncho, qint32 p_lngAlineacion) {
    m_columnas->Add(registro({{"COLUMNA", p_lngColumna}, {"ANCHO", p_lngAncho}, {"ALINEACION", p_lngAlineacion}}));
}

void clsControladorGrid::AsignarColumnasGrid() {
    ui::trapErrorsVoid(QStringLiteral("Columnas del grid"), [&] {
        for (const QVariant& item : *m_columnas) {
            const vb::CollectionPtr c = vb::toCollection(item);
            // Columns are recorded from 1 while the grid counts from 0, so COLUMNA 1 sets grid
            // column 0.
            const qint32 columna = c->Item("COLUMNA").toInt() - 1;
            m_grid->ColWidth(columna, c->Item("ANCHO").toInt());
            m_grid->ColAlignment(columna, c->Item("ALINEACION").toInt());
        }
    });
}

void clsControladorGrid::Inicializar(clsGestorPantallas* p_GestorPantallas, clsGestorConexSQL* p_GestorConexionesSQL,
                                     clsInterfazAlmacDAO36* p_GestorAlmacenamiento, clsgestorObjetos* p_GestorObjetos,
                                     QWidget* p_Form, const QString& p_strConexion, const QString& p_strItem,
                                     const QString& p_strIdioma, FlexGrid* p_Grid) {
    ui::trapErrorsVoid(QStringLiteral("Inicialización del Grid ..."), [&] {
        m_gestorPantallas = p_GestorPantallas;
        m_gestorConexiones = p_GestorConexionesSQL;
        m_almacen = p_GestorAlmacenamiento;
        m_objetos = p_GestorObjetos;
        m_form = p_Form;
        m_conexion = p_strConexion;
        m_item = p_strItem;
        m_grid = p_Grid;
        // Field names are resolved here because they need the connection and the item stored just
        // above; a condition added later without p_strCampo gets no CAMPO entry.
        for (const QVariant& item : *m_condiciones) {
            const vb::CollectionPtr c = vb::toCollection(item);
            c->Add(m_gestorConexiones->strNombreCampoBas(m_conexion, m_item.trimmed().toUpper(),
                                                         c->Item("PROPIEDAD").toString().trimmed().toUpper()),
                   QStringLiteral("CAMPO"));
        }
        AsignarColumnasGrid();
    });
}

// Datos can be set to null from outside, which counts as no rows.
qint32 clsControladorGrid::lngFilas() const { return qint32(m_datos ? m_datos->Count() : 0); }

// Before Inicializar there is no grid and the answer is 0. With one fixed row, a RowSel of n is
// entry n of Datos.
qint32 clsControladorGrid::lngFilaSeleccionada() const { return m_grid ? m_grid->RowSel() : 0; }

void clsControladorGrid::AddCondicionConsulta(const QString& p_strCampoItem, const QString& p_strOperando,
                                              const QVariant& p_varValor, const QString& p_strCampo) {
    auto c = registro({{"PROPIEDAD", p_strCampoItem}, {"OPERADOR", p_strOperando}, {"VALOR", p_varValor}});
    if (!p_strCampo.isEmpty()) c->Add(p_strCampo, QStringLiteral("CAMPO"));
    m_condiciones->Add(c);
}

void clsControladorGrid::RemoveCondicionConsulta(const QString& p_strCampoItem) {
    // Only the first condition on the property goes, its name matched with exact case; returning
    // at once keeps the loop off positions shifted by the removal.
    for (qsizetype i = 1; i <= m_condiciones->Count(); ++i)
        if (m_condiciones->collection(i)->Item("PROPIEDAD").toString() == p_strCampoItem) return m_condiciones->Remove(i);
}

void clsControladorGrid::AddControlDependiente(const QString& p_strNombre, qint16 p_intIndex) {
    m_controlesDependientes->Add(registro({{"NOMBRE", p_strNombre}, {"INDEX", p_intIndex}}));
}

void clsControladorGrid::AddCampoSeleccion(qint16 p_intNumero) { m_camposSeleccion->Add(p_intNumero); }

void clsControladorGrid::HabilitarControlesDependientes(bool p_booHabilitar) {
    for (const QVariant& item : *m_controlesDependientes) {
        // The try is inside the loop, so that a control that fails does not keep the ones after it
        // from being switched.
        try {
            const vb::CollectionPtr c = vb::toCollection(item);
            ControlesFormulario::Enabled(ControlesFormulario::Control(m_form, c->Item("NOMBRE").toString(),
                                                                      c->Item("INDEX").toInt()),
                                         p_booHabilitar);
        } catch (...) {
            // A control the window does not have is passed over.
        }
    }
}

// Returns the position in m_datos of the first row whose chosen properties equal the wanted
// values, or -1. Values and fields pair up in the order they were added: with fields 1 and 3 and
// values 7 and "A", a row matches when its property 1 is 7 and its property 3 is "A". With no
// fields, or unequal counts, there is nothing to look for.
qint32 clsControladorGrid::lngBuscarFilaSeleccion() const {
    if (m_camposSeleccion->isEmpty() || m_valoresSeleccion->Count() != m_camposSeleccion->Count()) return -1;
    for (qsizetype i = 1; i <= m_datos->Count(); ++i) {
        const vb::CollectionPtr entrada = m_datos->collection(i);
        bool todos = true;
        for (qsizetype j = 1; j <= m_camposSeleccion->Count() && todos; ++j)
            todos = iguales(m_valoresSeleccion->Item(j), entrada->Item(qsizetype(m_camposSeleccion->Item(j).toInt())));
        if (todos) return qint32(i);
    }
    return -1;
}

void clsControladorGrid::CargarGrid(const vb::CollectionPtr& p_CamposOrden, bool p_booFilaTopRow) {
    ui::trapErrorsVoid(QStringLiteral("Cargar Grid"), [&] {
        // A new collection rather than the old one emptied, so whoever still holds the previous
        // Datos keeps its rows.
        m_datos = vb::Collection::create();
        CargaLista(m_datos, p_CamposOrden);
        CargarFlexGrid(*m_grid, m_datos, *m_objetos, m_item, m_idioma);
        if (m_datos->isEmpty()) return HabilitarControlesDependientes(false);
        // CargarFlexGrid has already selected the first row, and that stands when the earlier row
        // is not found.
        const qint32 n = lngBuscarFilaSeleccion();
        if (n >= 1) {
            SeleccionarFilaGrid(*m_grid, n);
            // A failed scroll is dropped here so that the dependent controls are still enabled
            // below.
            try {
                if (p_booFilaTopRow && !m_grid->RowIsVisible(n)) m_grid->TopRow(n);
            } catch (...) {
            }
        }
        HabilitarControlesDependientes(true);
    });
}

// False when the query cannot be generated or run, or when at least one row failed; the rows that
// did convert stay in p_Filas.
bool clsControladorGrid::CargaLista(const vb::CollectionPtr& p_Filas, const vb::CollectionPtr& p_CamposOrden) {
    return ui::trapErrors(QStringLiteral("Carga de una lista"), false, [&] {
        while (!p_Filas->isEmpty()) p_Filas->Remove(1);
        // Besides the condition list, the query generator is handed an instance of the item that
        // carries the condition values, filed under the item's name.
        auto instancia = vb::Collection::create();
        m_objetos->booCrearObjeto(m_item, instancia);
        for (const QVariant& item : *m_condiciones) {
            const vb::CollectionPtr c = vb::toCollection(item);
            m_objetos->AsignarValor(m_item, c->Item("PROPIEDAD").toString(), c->Item("VALOR"), instancia);
        }
        auto valores = vb::Collection::create();
        valores->Add(instancia, m_item);
        SentenciaSQL sql;
        if (!m_gestorConexiones->booGenerarCONSULTA(m_conexion, valores, p_CamposOrden, m_condiciones, *m_objetos, sql))
            return false;
        auto resultado = vb::Collection::create();
        if (!m_almacen->booRecuperarValoresSQL(sql, resultado)) return false;
        bool todo = true;
        while (!resultado->isEmpty()) {
            todo = ui::trapErrors(QStringLiteral("Carga de una lista"), false, [&] {
                       auto fila = vb::Collection::create();
                       m_objetos->booCrearObjeto(m_item, fila);
                       auto conjunto = vb::Collection::create();
                       conjunto->Add(fila, m_item);
                       m_gestorConexiones->booBAS_MEM(m_conexion, resultado->collection(1), conjunto, *m_objetos);
                       p_Filas->Add(fila);
                       return true;
                   }) && todo;
            // Outside the trap, so that a row that failed is removed too; otherwise the loop would
            // never end.
            resultado->Remove(1);
            ceder();
        }
        return todo;
    });
}

// The grid cannot drop its last data row, so one is left over while the new rows go in above it.
// With one fixed row and three entries, these take rows 1 to 3 and the leftover moves to row 4;
// Rows() is then 5, more than 2, and it is removed. With no entries Rows() is 2, so it stays and
// is blanked.
void clsControladorGrid::CargarFlexGrid(FlexGrid& p_Grid, const vb::CollectionPtr& p_Datos,
                                        clsgestorObjetos& p_GestorObjetos, const QString& p_strObjeto,
                                        const QString& p_strIdioma) {
    ui::trapErrorsVoid(QStringLiteral("Cargar Grid"), [&] {
        while (p_Grid.Rows() > p_Grid.FixedRows() + 1) p_Grid.RemoveItem(1);
        auto propiedades = vb::Collection::create();
        p_GestorObjetos.ObtenerListaPropiedades(p_strObjeto, propiedades);
        // Cells are formatted by the interface of m_item but headings come from p_strObjeto, so
        // both must list the same properties in the same order.
        const InterfazPantallaPtr interfaz = m_gestorPantallas->Interfaz(m_item);
        for (qsizetype i = 1; i <= p_Datos->Count(); ++i) {
            auto conjunto = vb::Collection::create();
            conjunto->Add(p_Datos->collection(i), m_item);
            p_Grid.AddItem(interfaz->strMEM_GRID(conjunto, p_GestorObjetos, p_strIdioma), qint32(i));
            ceder();
        }
        const DefinicionObjetoPtr definicion = p_GestorObjetos.Objetos()->Item(p_strObjeto).value<DefinicionObjetoPtr>();
        // Text writes at Row and Col, so the headings are written by moving the current cell along
        // row 0, property 1 in column 0. The selection this disturbs is set again at the end.
        p_Grid.Row(0);
        for (qsizetype k = 1; k <= propiedades->Count(); ++k) {
            p_Grid.Col(qint32(k - 1));
            p_Grid.Text(definicion->strDescripcion(propiedades->Item(k).toString(), p_strIdioma));
        }
        if (p_Grid.Rows() > p_Grid.FixedRows() + 1) p_Grid.RemoveItem(p_Grid.Rows() - 1);
        if (p_Datos->isEmpty()) {
            p_Grid.Row(1);
            // Writing a cell cancels the mark that SinFilas sets, so the blanking has to be
            // finished before it.
            for (qint32 c = 0; c < p_Grid.Cols(); ++c) {
                p_Grid.Col(c);
                p_Grid.Text(QString());
            }
            // The blank row the grid cannot drop is no row to the user.
            p_Grid.SinFilas();
        }
        SeleccionarFilaGrid(p_Grid, 1);
    });
}

// Setting Col or Row collapses the selection onto the current cell, so ColSel and RowSel must come
// after them. With one fixed row, data row 3 is grid row 3 (3 + 1 - 1); with none it is grid row
// 2. An error is dropped without a message.
void clsControladorGrid::SeleccionarFilaGrid(FlexGrid& p_Grid, qint32 p_lngNum) {
    try {
        p_Grid.Col(0);
        p_Grid.Row(p_lngNum + p_Grid.FixedRows() - 1);
        p_Grid.ColSel(p_Grid.Cols() - 1);
        p_Grid.RowSel(p_Grid.Row());
    } catch (...) {
    }
}

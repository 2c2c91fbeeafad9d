#pragma once

#include "common/clsListView.h"
#include "main/list/clsControlLista.h"
#include "main/list/frmListaBuscar.h"
#include "platform/dao/recordset.h"
#include "platform/print/surface.h"
#include "platform/vb/collection.h"

#include <QDateTime>
#include <QTreeWidget>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace dao {
class Database;
}

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QKeyEvent;
class clsBolsaPropiedades;


// The record list: the records of a query shown a page at a time in a list
// whose columns come from a definitions table, with page buttons, a page box,
// a record count, and the selected record and its neighbours read out for the
// window that holds it.
//
// The window hands over the two databases (the definitions table is read from
// BDRead, the list query runs on BDWrite), itself, its language and the
// list's name, registers the buttons that only make sense while the list has
// records, and loads:
//     lista->BDRead(definiciones); lista->BDWrite(datos);
//     lista->objFormulario(this); lista->Idioma("C");
//     lista->ConfigurarLista("LST01_ITEM");
//     lista->AddControlDependiente("cmd", 1);
//     lista->CargarDatos(true, true);
// and afterwards reads colElementoSeleccionado().
//
// A record is named by its number, its 1-based place in the query's current
// order; after a reload the same number may name another record, and
// Posicionar finds a record again by its key columns.
//
// Sizes and places are kept in twips (15 a pixel) as the window stores them,
// and turned into pixels only where a child is placed. A list row is 225
// twips high.
//
// Events go out as signals whose reference arguments a directly connected
// handler may change: BeforeShow may mark or empty the row about to be shown,
// KeyPress may swallow a key by setting it to 0.
class ctrlLista : public QWidget {
    Q_OBJECT

public:
    explicit ctrlLista(QWidget* parent = nullptr);
    ~ctrlLista() override;

    // --- loading ---
    // Reads the list (when p_booActualizarConsulta) and shows its page. A list
    // whose query could not be read (the database held elsewhere beyond the
    // wait, or the wait given up) keeps what it showed, says so in its top bar
    // and shows a button that reads it again (Releer); a hold meets one wait,
    // not another for the unordered query.
    void CargarDatos(bool p_booActualizarConsulta, bool p_booActualizarContador = false);
    // Reads the list again from its query, as its button does.
    void Releer();
    // Whether the last read of the list failed (its button to read again shown).
    bool booLecturaFallida() const { return m_lecturaFallida; }
    void Clear();
    void ConfigurarLista(const QString& p_strNombre, const QString& p_strDefGListasTabla = QStringLiteral("DefGListas"));
    void Terminar();

    vb::CollectionPtr Definicion() const { return m_definicion; }
    void Definicion(const vb::CollectionPtr& valor);
    std::shared_ptr<dao::Database> BDRead() const { return m_bdRead; }
    void BDRead(const std::shared_ptr<dao::Database>& valor);
    std::shared_ptr<dao::Database> BDWrite() const { return m_bdWrite; }
    void BDWrite(const std::shared_ptr<dao::Database>& valor);
    QString strSQLSelect() const { return m_sqlSelect; }
    void strSQLSelect(const QString& valor);
    QString strSQLWhere() const { return m_sqlWhere; }
    void strSQLWhere(const QString& valor);

    // --- selection ---
    void SeleccionarFilaLista(QObject* p_objLista, qint32 p_lngNum);
    void Posicionar(const vb::CollectionPtr& p_colValores = nullptr);
    vb::CollectionPtr colClaves() const { return m_claves; }
    void colClaves(const vb::CollectionPtr& valor) { m_claves = valor; }
    vb::CollectionPtr colElementoSeleccionado() const { return m_elementoSeleccionado; }
    void colElementoSeleccionado(const vb::CollectionPtr& valor) { m_elementoSeleccionado = valor; }
    vb::CollectionPtr colElementoSiguiente() const { return m_elementoSiguiente; }
    void colElementoSiguiente(const vb::CollectionPtr& valor) { m_elementoSiguiente = valor; }
    vb::CollectionPtr colElementoAnterior() const { return m_elementoAnterior; }
    void colElementoAnterior(const vb::CollectionPtr& valor) { m_elementoAnterior = valor; }
    void InicializarColeccionSeleccion(const vb::CollectionPtr& p_colSeleccion);
    void ModificarCampoElementoSel(const vb::CollectionPtr& p_colSeleccion, const QString& p_strClave,
                                   const QVariant& p_strValor);
    qint32 lngNumRegistros() const;
    QString strNumRegistros() const;
    void strNumRegistros(const QString& p_strNumRegistros);

    // --- the window and its dependent controls ---
    QWidget* objFormulario() const { return m_formulario; }
    void objFormulario(QWidget* p_objFormulario) { m_formulario = p_objFormulario; }
    void AddControlDependiente(const QString& p_strNombre, qint16 p_intIndex);

    // --- sort order and the settings file ---
    // The order in force: entries {"CAMPO", "TIPO_ORDEN"}, most significant
    // first; the one saved in the settings file wins over the one in memory.
    vb::CollectionPtr Orden();
    void Orden(const vb::CollectionPtr& p_colOrden);
    bool booEstablecerOrden(const QString& p_strCampo, const vb::CollectionPtr& p_colOrden,
                            const QString& p_strTipoOrden);
    QString FicheroINI() const { return m_ficheroINI; }
    void FicheroINI(const QString& p_strFichIni) { m_ficheroINI = p_strFichIni; }
    QString INI_strLeerString(const QString& p_fichero, const QString& p_seccion, const QString& p_entrada,
                              const QString& p_defecto);
    qint16 INI_intEscribirString(const QString& p_fichero, const QString& p_seccion, const QString& p_entrada,
                                 const QString& p_valor);

    // --- printing and listing to a file ---
    bool booCancelarImpresion = false;
    QString strFicheroImpresion;
    QString strMensajeFicImpresion;
    QString strTituloImpresion() const { return m_tituloImpresion; }
    void strTituloImpresion(const QString& valor) { m_tituloImpresion = valor; }
    QString strSubTituloImpresion() const { return m_subTituloImpresion; }
    void strSubTituloImpresion(const QString& valor) { m_subTituloImpresion = valor; }
    QString strTituloModelo() const { return m_tituloModelo; }
    void strTituloModelo(const QString& valor) { m_tituloModelo = valor; }
    qint16 intTamanoFuenteImpresion() const { return m_tamanoFuente; }
    void intTamanoFuenteImpresion(qint16 valor) { m_tamanoFuente = valor; }
    qint32 TipoImpresion() const { return m_tipoImpresion; }
    void TipoImpresion(qint32 p_enuTipoImpresion) { m_tipoImpresion = p_enuTipoImpresion; }
    vb::CollectionPtr colTotalesImpresion() const { return m_totalesImpresion; }
    void colTotalesImpresion(const vb::CollectionPtr& valor) { m_totalesImpresion = valor; }
    // Writes the rows as a text listing (ANSI, CR LF); false, after a box, when
    // the file could not be opened or written.
    bool ImprimirAFichero(const QString& p_strTitulo, const QString& p_strSubTitulo, const vb::CollectionPtr& p_Datos,
                          const vb::CollectionPtr& p_colDefinicion, const QString& p_strFichero, bool p_booAppend);
    // Where the print button prints: the default printer unless set.
    void DestinoImpresion(const print::Target& destino) { m_destinoImpresion = destino; }

    // --- stored properties and layout ---
    qint16 MousePointer() const { return m_mousePointer; }
    void MousePointer(qint16 valor);
    qint16 Index() const { return m_index; }
    void Index(qint16 valor);
    qint64 ForeColor() const { return m_foreColor; }
    void ForeColor(qint64 valor);
    bool Enabled() const { return m_enabled; }
    void Enabled(bool valor);
    qint64 BackColor() const { return m_backColor; }
    void BackColor(qint64 valor);
    qint32 WidthLista() const { return m_widthLista; }
    void WidthLista(qint32 valor);
    qint32 HeightLista() const { return m_heightLista; }
    void HeightLista(qint32 valor);
    qint32 FilasPagina() const { return m_filasPagina; }
    void FilasPagina(qint32 valor);
    QString Idioma() const { return m_idioma; }
    void Idioma(const QString& valor);
    bool VisibleNReg() const { return m_visibleNReg; }
    void VisibleNReg(bool valor);
    bool VisibleBuscar() const { return m_visibleBuscar; }
    void VisibleBuscar(bool valor);
    bool VisibleOrdenar() const { return m_visibleOrdenar; }
    void VisibleOrdenar(bool valor);
    bool VisibleImprimir() const { return m_visibleImprimir; }
    void VisibleImprimir(bool valor);

    // The container's notices: a new control placed, the stored values read
    // or written.
    void UserControl_InitProperties();
    void UserControl_ReadProperties(const clsBolsaPropiedades& PropBag);
    void UserControl_WriteProperties(clsBolsaPropiedades& PropBag) const;

    // --- Qt's side ---
    // The control's own size in twips; the host sizes it through these or
    // through QWidget::resize (pixels).
    qint32 lngAnchoTwips() const { return m_anchoT; }
    qint32 lngAltoTwips() const { return m_altoT; }
    void TamanoTwips(qint32 ancho, qint32 alto);
    // A child's place in twips, relative to its frame or to the control.
    QRect rectTwips(const QWidget* hijo) const { return m_geo.value(hijo); }
    // Where "now" comes from (the time-stamped file names).
    void Reloj(std::function<QDateTime()> reloj) { m_reloj = std::move(reloj); }
    // The file path with the time of the call before its extension:
    // "c:/x/declarantes.txt" at 9:05:07 on 3 February 2015 gives
    // "c:/x/declarantes_20150203090507.txt".
    QString strNombreFicheroFechaHora(const QString& p_strFichero) const;
    // The paging and selection state.
    qint32 lngPaginaActual() const { return m_paginaActual; }
    qint32 lngNumPaginas() const { return m_numPaginas; }
    qint32 lngRegistroSeleccionado() const { return m_registroSeleccionado; }
    qint32 lngFilasPorPagina() const;
    qint32 lngAltoListaInicial() const { return m_altoListaInicial; }
    qint32 lngAnchoTotal() const { return m_anchoTotal; }
    vb::CollectionPtr colPagina() const { return m_pagina; }
    const clsListView& objListView() const { return m_listView; }
    // The text of the list query last opened.
    QString strSQLConsulta() const { return m_sqlConsulta; }
    // The open search dialog, or nullptr.
    frmListaBuscar* frmBuscar() const;

signals:
    void MouseUp(qint16& Button, qint16& Shift, float& x, float& y);
    void MouseMove(qint16& Button, qint16& Shift, float& x, float& y);
    void MouseDown(qint16& Button, qint16& Shift, float& x, float& y);
    void KeyUp(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void DblClick();
    void Click();
    void BeforePrint();
    void BeforeShow(vb::CollectionPtr& p_colItem, QString& p_strMarca);
    void ItemSelChange();
    // A stored property changed (its name in the property bag).
    void PropertyChanged(const QString& nombre);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // --- definition ---
    vb::CollectionPtr colLeerDefinicion(const QString& nombre, const QString& tabla);
    static vb::CollectionPtr colObtenerRegistros(dao::Recordset* rs, qint32 limite);
    static qint32 lngAlinearColumna(const QString& alineacion);
    clsControlLista& columna(qsizetype i) const;
    qsizetype lngColumnas() const;

    // --- loading and rows ---
    void CargarElementos(bool mover);
    void RellenarLista();
    void RellenarElemento(qint32 n);
    void ActualizarContadorPaginas(qint32 pagina);
    bool booHayRegistros() const;
    quint8 booTipo(const QString& origen) const;
    vb::CollectionPtr colDatos(qint32 n);
    bool booCargarElemento(vb::CollectionPtr& c, qint32 n);
    void InicializarColecciones();
    static bool booTieneElementos(const vb::CollectionPtr& c);
    static bool booVacio(const QString& texto);
    static bool booColeccionVacia(const vb::CollectionPtr& c);
    vb::CollectionPtr colElementoReferencia(const vb::CollectionPtr& c) const;
    void BuscarPosicion(const dao::Criteria& criterios);
    qint32 lngBuscarClave(qint32 n) const;
    void PunteroEspera(bool espera);

    // --- sort order ---
    vb::CollectionPtr ObtenerColeccionINI(qint16 n);
    bool Ordenar(const vb::CollectionPtr& orden, bool recargar);
    bool booObtenerCamposVisibles(const vb::CollectionPtr& campos);
    bool booFicheroINIIndicado();
    QString strSeccionOrden() const { return QStringLiteral("CONF_") + m_nombreLista; }
    void AbrirConsulta(const QString& sql);
    void cmdOrden_Click();

    // --- search ---
    void cmdBuscar_Click();
    void CambioEstadoBusqueda(qint16 estado);
    void Buscar(const QString& texto, const QString& campo, qint16 modo, bool siguiente);
    static QString intBuscarCadena(QString& texto, const QString& valor, qint16 modo);

    // --- printing ---
    void cmdImprimirLista_Click();
    void ImprimirListView(const QString& titulo, const QString& subtitulo, const QString& modelo,
                          const vb::CollectionPtr& filas, const vb::CollectionPtr& definicion, bool apaisado,
                          qint32 tamano, const vb::CollectionPtr& totales);
    void ImprimirTitulo(print::Surface& impresora, const QString& titulo, const QString& subtitulo,
                        const QString& modelo, bool negrita, const QString& separador, qint32 tamano);
    QString strFormatoValor(const clsControlLista& c, const QString& texto) const;
    QString strFormatoValor(const clsControlLista& c, const QString& texto, quint8 tipo) const;
    QDateTime Ahora() const;

    // --- enabling ---
    void HabilitarControlesDependientes(bool valor);
    void DeshabilitarControlLista();
    void HabilitarControlLista();
    void MostrarLecturaFallida(bool fallida);

    // --- layout ---
    void crearHijos();
    void colocar(QWidget* hijo, const QRect& twips);
    void ActualizarPosicionesBotones(bool registrar, qint32 distancia);
    qint32 lngPosicion(const QString& hueco) const;
    void ColocarBotonesVisibles(bool conOrden, bool ordenVisible, bool imprimirVisible);
    void EncuadrarControlLista();
    void UserControl_Resize();
    void AltoControl(qint32 alto);
    void avisar(const QString& nombre) { emit PropertyChanged(nombre); }

    // --- navigation and events ---
    void IrAPagina(qint32 pagina, const QString& lugar);
    bool booTeclaPagina(QKeyEvent* tecla);
    void lsvLista_ItemClick(QTreeWidgetItem* fila);

    // children
    QTreeWidget* lsvLista = nullptr;
    QFrame* franumreg = nullptr;
    QLabel* lblNReg0 = nullptr;
    QLabel* lblNReg1 = nullptr;
    QToolButton* cmdBuscar = nullptr;
    QToolButton* cmdOrden = nullptr;
    QToolButton* cmdImprimirLista = nullptr;
    QToolButton* cmdReleer = nullptr;
    QLabel* lblSinLeer = nullptr;
    QFrame* fraBotonera = nullptr;
    QToolButton* cmdPrimero = nullptr;
    QToolButton* cmdAnterior = nullptr;
    QLineEdit* txtPag = nullptr;
    QToolButton* cmdSiguiente = nullptr;
    QToolButton* cmdUltimo = nullptr;
    QObject* iml = nullptr;
    QHash<const QWidget*, QRect> m_geo;

    // state
    bool m_ajustarAlto = true;
    bool m_botoneraOculta = false;
    qint32 m_numPaginas = 0;
    qint32 m_paginaActual = 0;
    qint32 m_filasPagina = 0;
    std::shared_ptr<dao::Recordset> m_rsLista;
    vb::CollectionPtr m_pagina;
    vb::CollectionPtr m_claves;
    vb::CollectionPtr m_elementoSeleccionado;
    vb::CollectionPtr m_elementoSiguiente;
    vb::CollectionPtr m_elementoAnterior;
    qint32 m_registroSeleccionado = 0;
    QString m_sqlSelect;
    QString m_sqlWhere;
    QString m_idioma = QStringLiteral("CAS");
    QString m_sufijoIdioma = QStringLiteral("CAS");
    qint16 m_baseTextos = 0;
    bool m_deshabilitada = false;
    // The last read of the list failed; the database was held (a second read now would wait again).
    bool m_lecturaFallida = false;
    bool m_baseOcupada = false;
    qint32 m_anchoTotal = 0;
    qint32 m_altoListaInicial = 0;
    bool m_encuadreTerminado = true;
    bool m_visibleOrdenar = true;
    bool m_visibleImprimir = true;
    bool m_visibleBuscar = true;
    bool m_visibleNReg = true;
    vb::CollectionPtr m_posicionesBotones;
    bool m_cabeceraOculta = false;
    QString m_ficheroINI;
    QString m_nombreLista;
    qint32 m_altoAjustado = 0;
    QPointer<QWidget> m_formulario;
    vb::CollectionPtr m_controlesDependientes;
    qint16 m_mousePointer = 0;
    qint16 m_index = 0;
    qint64 m_foreColor = 0x80000008;
    bool m_enabled = true;
    qint32 m_widthLista = 0;
    qint32 m_heightLista = 0;
    qint64 m_backColor = 0x8000000F;
    vb::CollectionPtr m_definicion;
    std::shared_ptr<dao::Database> m_bdRead;
    std::shared_ptr<dao::Database> m_bdWrite;
    bool m_terminado = false;
    clsListView m_listView;
    bool m_imagenesPuestas = false;
    vb::CollectionPtr m_orden;
    bool m_guardarOrden = false;
    vb::CollectionPtr m_camposOrdenables;
    QString m_tituloImpresion;
    QString m_subTituloImpresion;
    QString m_tituloModelo;
    qint16 m_tamanoFuente = 0;
    qint32 m_tipoImpresion = 0;
    vb::CollectionPtr m_totalesImpresion;
    print::Target m_destinoImpresion = print::Target::printer();
    QString m_trabajoImpresion;
    QString m_textoBuscado;
    qint16 m_campoBuscado = 0;
    qint16 m_coincidirBuscado = 0;
    QPointer<frmListaBuscar> m_frmBuscar;
    bool m_terminando = false;
    QString m_sqlConsulta;

    qint32 m_anchoT = 0;
    qint32 m_altoT = 0;
    bool m_punteroEspera = false;
    bool m_reenviandoTecla = false;
    bool m_redimensionando = false;
    std::function<QDateTime()> m_reloj;
};

#pragma once

#include "platform/print/surface.h"
#include "platform/vb/collection.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Drives one report-style list (a QTreeWidget used as a flat list) for a
// window: defines its columns, visible or hidden, each under a key "K_0",
// "K_1"...; adds rows from keyed collections of cell texts; sorts when a header
// is clicked and marks the sorted column with " +" or " -"; tells which rows are
// selected or ticked; selects rows by position or key and says which row to
// select after deleting the selected one; saves and restores column widths and
// the sort state in a settings file; prints the list as a text listing.
//
// Rows and headers are numbered from 1 in the list's current order. Widths are
// in pixels. Use from a form:
//     m_lista.Conectar(ui->lsvLista, true, true);       // header clicks sort
//     m_lista.booAgregarColumna("Código", 80);
//     m_lista.booAgregarColumna("Id", -1, -1, false);    // hidden: cell dropped
//     m_lista.booAgregarColumna("Importe", 100, 1);
//     m_lista.CargarConfiguracion();
//     auto fila = vb::Collection::create(); fila->Add("A1"); fila->Add("7"); fila->Add("1,5");
//     m_lista.booAgregarFila(fila, "A1");
//
// The sort state (sorted flag, sort column from 0, order 0 ascending or 1
// descending) lives on the list itself as the dynamic properties "Sorted",
// "SortKey" and "SortOrder"; rows sort by the texts of the sort column, without
// regard to case. A list whose dynamic property "Checkboxes" is true gives its
// rows a check box.
class clsListView {
public:
    clsListView();
    ~clsListView();
    clsListView(const clsListView&) = delete;
    clsListView& operator=(const clsListView&) = delete;

    QString strNombre() const { return m_nombre; }
    void strNombre(const QString& valor) { m_nombre = valor; }
    QString strFicheroConfiguracion() const { return m_ficheroConfiguracion; }
    void strFicheroConfiguracion(const QString& valor) { m_ficheroConfiguracion = valor; }
    // The column definitions {"TITULO", "VISIBLE", "KEY"} keyed by column key.
    vb::CollectionPtr colColumnas() const { return m_columnas; }
    void booPermitirOrdenar(bool p_booValor);

    // Binds the list; header clicks are routed to ColumnClick from then on.
    void Conectar(QTreeWidget* p_Control, bool p_booInicializar = true, bool p_booPermitirOrdenar = false,
                  bool p_booMultiSelect = true);
    bool booAgregarFila(const vb::CollectionPtr& p_colFila, const QString& p_strkey = QString(),
                        const QString& p_strIcono = QString(), bool p_booBold = false,
                        const QString& p_strTag = QString(), bool p_booDetectarFtoNumerico = false,
                        qint32 p_lngForeColor = -1);
    // Header numbered p_lngColumna: 0 left, 1 right, 2 centred.
    void AlineacionColumna(qint32 p_lngColumna, qint32 p_lngAlineacion);
    void AnchoColumna(qint32 p_lngColumna, qint32 p_lngAncho);
    bool booAgregarColumna(const QString& p_strTitulo, qint32 p_lngAncho = -1, qint32 p_lngAlineacion = -1,
                           bool p_booVisible = true, qint32 p_lngIcono = 0, const QString& p_strTag = QString());
    // The header clicked (by its logical column in the list).
    void ColumnClick(int ColumnHeader);
    void OrdenarPorColumna(qint32 p_lngColumna, bool p_booInvertirOrden = true);
    // Append the numbers of the selected (ticked) rows to the collection.
    bool booElementosSeleccionados(const vb::CollectionPtr& p_colElementos);
    bool booElementosCheckeados(const vb::CollectionPtr& p_colElementos);
    void SeleccionarTodos();
    // An empty file name means strFicheroConfiguracion, which the argument then receives.
    void GuardarConfiguracion(QString& p_strFichero);
    void GuardarConfiguracion();
    void CargarConfiguracion(QString& p_strFichero);
    void CargarConfiguracion();
    void Clear();
    void SeleccionarFila(qint32 p_lngFila);
    void SeleccionarFilaPorKey(const QString& p_strkey, bool p_booSeleccionarSiempreAlgo = false);
    QString strKeyElementoSeleccionado();
    qint32 lngElementoSeleccionado();
    qint32 lngElementos();
    // The listing goes to the printer (see DestinoImpresora) when p_strFichero
    // is empty, else into that text file.
    void Imprimir(const QString& p_strTitulo, const vb::CollectionPtr& p_colAnchos, qint32 p_lngOrientacion,
                  const QString& p_strFont = QStringLiteral("Courier New"), qint32 p_lngTama = 9,
                  const vb::CollectionPtr& p_colTitulos = nullptr, const QString& p_strFichero = QString());
    // The row to select after the selected one is deleted (0 for none), and its key.
    qint32 lngSigSel_AlBorrar();
    QString strSigKey_AlBorrar();

    // --- Qt's side ---
    QTreeWidget* Control() const { return m_control; }
    // The printer that Imprimir uses; the default printer unless set.
    void DestinoImpresora(const print::Target& destino) { m_destinoImpresora = destino; }
    // Row images, named by key or by their number from 1 in the order added.
    void AgregarImagen(const QString& clave, const QIcon& imagen);
    // Row n (from 1), its key, tag and further cells (row text is cell 1).
    QTreeWidgetItem* Fila(qint32 n) const;
    static QString strKey(const QTreeWidgetItem* fila);
    static QString strTag(const QTreeWidgetItem* fila);
    static qint32 lngSubElementos(const QTreeWidgetItem* fila);

    // The list's sort state.
    bool booOrdenado() const;
    qint32 lngColumnaOrden() const;
    qint32 lngOrden() const;

protected:
    QString strSeccionConfiguracion() const;
    QString strSeccionColumna(qint32 i) const;
    QString strNuevaKey();
    qint32 lngCabeceras() const;
    QString strKeyCabecera(qint32 i) const;
    qint32 lngAlineacionCabecera(qint32 i) const;
    QTreeWidgetItem* filaSeleccionada() const;
    void ordenar(bool ordenado, qint32 columna, qint32 orden);
    void reordenarFilas();
    void insertarFila(QTreeWidgetItem* fila);
    QIcon imagen(const QString& icono) const;

    QString m_nombre;
    QString m_ficheroConfiguracion;
    QPointer<QTreeWidget> m_control;
    QMetaObject::Connection m_clic;
    vb::CollectionPtr m_columnas;
    qint32 m_contadorKeys = 0;
    print::Target m_destinoImpresora = print::Target::printer();
    // The listing's title labels ("Listado", "Fecha", "Hora") are padded to this width before their colon.
    qint32 m_lngAnchoEtiquetas = 12;
    QHash<QString, QIcon> m_imagenesPorClave;
    QList<QIcon> m_imagenes;
};

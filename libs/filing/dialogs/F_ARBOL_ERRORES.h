#pragma once

#include "platform/vb/collection.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <memory>

class QComboBox;
class QFrame;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class clsGesMSG;
class clsImpresoraActual;

// The window in which the user reads an error tree's groups and lines as an
// expandable tree, and prints them as a paginated listing on a printer chosen
// in it. Only the tree's MostrarVentana opens it; it never changes the tree.
class F_ARBOL_ERRORES : public QDialog {
    Q_OBJECT
public:
    explicit F_ARBOL_ERRORES(QWidget* parent = nullptr);
    ~F_ARBOL_ERRORES() override;

    void objGestorMensajes(clsGesMSG* v) { m_mensajes = v; }
    void colErrores(const vb::CollectionPtr& v) { m_grupos = v; }
    void strModelo(const QString& v) { m_modelo = v; }
    qint32 lngTamaLetraListado() const { return m_tamanoLetra; }
    void lngTamaLetraListado(qint32 v) { m_tamanoLetra = v; }
    void objImpresora(const std::shared_ptr<clsImpresoraActual>& v) { m_impresora = v; }

    // Loads the window and shows it modally through the dialog layer.
    void Mostrar();
    void Form_Load();
    void cmdImprimir_Click();

    // The listing as it is printed, before the headers are added.
    QStringList LineasListado() const;
    // The header of one page: 8 lines.
    QStringList Cabeceras(qint32 pagina, qint32 paginas) const;
    // Pictures of the tree's nodes: 1 error line, 2 folder, 3 information.
    static constexpr int kImagenRol = Qt::UserRole + 1;
    // What the headers read as date and time; now unless a test sets them.
    void FechaHora(const QDate& fecha, const QTime& hora) { m_fecha = fecha; m_hora = hora; }

    static constexpr qint32 kAnchoLinea = 110;
    static constexpr qint32 kLineasPagina = 78;
    static constexpr qint32 kMaximoGrupos = 1000;
    static constexpr qint32 kMaximoNodos = 5000;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CrearControles();
    void CargarComboImpresoras();
    void CargarGrupos();
    void AgregarNodoGrupo(qint32 indice, const QVariant& item);
    void SeleccionarImpresora();
    void ImprimirLineas(const QStringList& lineas);
    void Imprimir(const QString& linea);
    void RecordarMedidas();
    QIcon Imagen(int numero) const;

    clsGesMSG* m_mensajes = nullptr;
    vb::CollectionPtr m_grupos;
    QString m_modelo;
    qint32 m_tamanoLetra = 8;
    std::shared_ptr<clsImpresoraActual> m_impresora;
    QDate m_fecha;
    QTime m_hora;

    QFrame* m_fra;
    QTreeWidget* m_arbol;
    QComboBox* m_cboImpresoras;
    QPushButton* m_cmdImprimir;
    QPushButton* m_cmdSalir;
    // Nodes in the order added, with their level.
    QList<QTreeWidgetItem*> m_nodos;
    QHash<QString, QTreeWidgetItem*> m_claves;
    bool m_medidasTomadas = false;
    QSize m_ventana, m_arbolTam, m_fraTam, m_cboTam;
    QPoint m_salirPos, m_imprimirPos, m_cboPos;
};

#pragma once

#include "platform/vb/collection.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class PictureBox;
class clsGesMSG;

namespace MotorImpresion {

class clsManejadorControles;

// Where a page view's pages come from: the page index of a stored document and
// one page record for an index entry.
class FuentePaginas {
public:
    virtual ~FuentePaginas() = default;
    // One entry per printable page, in order; nullptr when the document cannot be
    // read. The document's own properties go into propiedadesDoc.
    virtual vb::CollectionPtr colCargarIndicePaginas(vb::CollectionPtr& propiedadesDoc) = 0;
    virtual vb::CollectionPtr colCargarPagina(const vb::CollectionPtr& entrada) = 0;
};

// The pages of a print file.
class FuenteFicheroImpresion : public FuentePaginas {
public:
    explicit FuenteFicheroImpresion(QString fichero) : m_fichero(std::move(fichero)) {}
    vb::CollectionPtr colCargarIndicePaginas(vb::CollectionPtr& propiedadesDoc) override;
    vb::CollectionPtr colCargarPagina(const vb::CollectionPtr& entrada) override;

private:
    QString m_fichero;
};

// The working area of the windows that show a stored document page by page: a
// top bar with the sheet number, the description and the window's two buttons;
// a grey page area in which the page is drawn at the natural size of its page
// image (no zoom, no fit, no scroll bars: a page larger than the area is moved
// into view); a paging bar (first, previous, page box, next, last, search, draft
// print) and a five-arrow mover pad. The page can also be dragged with the left
// button. It builds its controls on the window that owns it, named as the
// window's controls; positions are kept in twips and placed in pixels.
class VistaPagina : public QObject {
    Q_OBJECT
public:
    explicit VistaPagina(QWidget* ventana);
    ~VistaPagina() override;

    // --- controls, on the window ---
    QWidget* picArriba;
    QLabel* lblNumHoja;
    QLabel* lblDescripcionHoja;
    QPushButton* cmd[2];
    QWidget* picFondo;
    QLabel* picPagina;
    QLabel* picIcono;
    QWidget* picMover;
    QLabel* imgMover[5];
    QLabel* imgAzul[5];
    QFrame* fraBotones;
    QPushButton* cmdPaginacion[7] = {};  // no member 5
    QLineEdit* txtPagina;

    // --- state ---
    std::shared_ptr<clsGesMSG> objGesMensajes;
    FuentePaginas* objFuente = nullptr;
    // The picture library that page images are looked for in when their own path fails.
    QString strCarpetaBiblioteca;
    // Pages of a document file name their picture by file name only: it is
    // looked for in the library alone.
    bool booPreimpresoDeBiblioteca = false;
    // Called as each page load starts (the viewer captions itself there).
    std::function<void()> alEmpezarCarga;
    vb::CollectionPtr colIndicePaginas;
    vb::CollectionPtr colPropiedadesDoc;
    qint32 lngPaginaMostrada = 0;
    // The page on show, only when it was drawn without error.
    vb::CollectionPtr colPaginaMostrada;
    bool booCargandoPagina = false;
    bool booArrastrando = false;
    bool booMoviendo = false;
    qint32 lngXInicial = 0, lngYInicial = 0, lngLeftInicial = 0, lngTopInicial = 0;
    std::unique_ptr<clsManejadorControles> objManejador;

    // At the window's load: the layout of its controls.
    void RegistrarDisposicion();
    // At its first activation: texts, the page index and page 1.
    void PrimeraActivacion(const QString& codigoTitulo);
    void CargarPagina(qint32 lngPagina, bool booPosicionar);
    void ActualizarTextoPagina();
    // Index 0 to 3 pages, 6 searches.
    void cmdPaginacion_Click(int Index);
    // Page Up and Page Down without Shift, Ctrl or Alt; true when the key is swallowed.
    bool Form_KeyDown(int tecla, Qt::KeyboardModifiers modificadores);
    void txtPagina_KeyDown(int tecla);
    void txtPagina_LostFocus();
    void imgMover_Click(int Index);
    void imgAzul_Click(int Index) { imgMover_Click(Index); }
    void imgMover_MouseDown(int Index);
    void imgMover_MouseMove(int Index);
    void IniciarArrastre(QWidget* control, Qt::MouseButtons botones, QPoint posicion);
    void ArrastrarControl(QWidget* control, Qt::MouseButtons botones, QPoint posicion);
    void FinalizarArrastre(QWidget* control);
    void Form_MouseUp() { booArrastrando = false; }
    void Form_Resize();

    // Positions in twips, as the view's users count them.
    qint32 lngLeftPagina() const;
    qint32 lngTopPagina() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CrearControles();
    void MostrarDibujo(bool dibujada);
    void Navegacion(qint32 pagina, qint32 total);
    qint32 lngLeftCentrado() const;

    QWidget* m_ventana;
    std::unique_ptr<PictureBox> m_caja;
    bool m_cursorArrastre = false;
};

}  // namespace MotorImpresion

#pragma once

#include "libs/print/documents/clsGesDocVOV.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QToolBar;
class QAction;
class clsDocVOV;

namespace MotorImpresion {

class VistaPagina;
class FuenteDocumento;

// Shows one document of a VOV document file page by page, with a toolbar to
// open another file, save the document under a new name, find a page, print
// pages and close. The page area is the preview's page view with the
// document's pages as its source. Made and waited for by the document manager.
class F_DOC_VOV : public QWidget {
    Q_OBJECT
public:
    using ImpresorPagina = std::function<void(ClsProcesadorImpresion&, const vb::CollectionPtr& propiedadesDoc,
                                              const vb::CollectionPtr& pagina, const QString& impresora,
                                              bool ejemplarNoValido, const QString& carpeta)>;

    F_DOC_VOV();
    ~F_DOC_VOV() override;

    clsGesDocVOV* objGesDoc = nullptr;
    QString strImpresora;
    bool booActivo() const { return m_activo; }

    // Opens a file (chosen in the open dialog when p_strArchivo is empty); with
    // p_booMostrar false only loads, touching no control.
    bool booAbrirDocumento(const QString& p_strArchivo, bool p_booMostrar);
    QString strCarpetaAbrir() const;
    void strCarpetaAbrir(const QString& v);
    QString strCarpetaGuardar() const;
    void strCarpetaGuardar(const QString& v);
    clsDocVOV* objDocVOV() const;

    // Loads and shows the window; alCerrar runs once it has unloaded.
    void Show(std::function<void()> alCerrar);
    VistaPagina& Vista() { return *m_vista; }
    QToolBar* Toolbar1() const { return m_toolbar; }
    void Toolbar1_ButtonClick(const QString& Key);
    void GuardarComo();
    void Imprimir();
    void Buscar();
    void Cerrar();
    // Where printed pages go; the engine's page printer unless a caller puts another.
    ImpresorPagina ImprimirPagina;

protected:
    void showEvent(QShowEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Form_Load();
    void CrearToolbar();
    QString strMensaje(const QString& codigo) const;
    qint32 lngNumPaginas() const;
    vb::CollectionPtr colPropiedadesPaginas() const;
    QString strCarpeta(const char* clave) const;
    void strCarpeta(const char* clave, const QString& valor);

    std::unique_ptr<VistaPagina> m_vista;
    std::unique_ptr<FuenteDocumento> m_fuente;
    QToolBar* m_toolbar;
    ColDocumentosVOV m_documentos;
    qint32 m_documento = 0;
    std::function<void()> m_alCerrar;
    bool m_activo = false;
    bool m_cargada = false;
    bool m_primeraActivacion = false;
};

}  // namespace MotorImpresion

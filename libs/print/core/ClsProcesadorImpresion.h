#pragma once

#include "common/BFG_BAS.h"
#include "platform/vb/collection.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class clsCampoImpresion;
class clsDocPDF;
class clsGesMSG;
class clsListaImpresion;
class clsGestorImpresionPDF;
class clsPaginaImpresion;
class F_IMAGENES;
class F_PROCESADOR_DOC;
class IFicFC_XML;
class IVentanaPreview;
namespace print {
class Surface;
}

// The print engine's facade. A caller makes one processor (the master) and
// starts it once: it loads a print definition (documents, pages with their
// marks, lists and fields), the engine's message table and the PDF libraries.
// For each copy it prints, the caller asks the master for a copy bound to one
// output: a file-mode copy writes every page into a print file of its own
// temporary folder; a printer-mode copy draws on the printer. Master and copies
// share the pages, the message table, the PDF manager, the list of temporary
// folders and the printer surface.
class ClsProcesadorImpresion {
public:
    enum Modo : qint32 { ModoNinguno = 0, ModoFichero = 1, ModoImpresora = 2 };

    ClsProcesadorImpresion();
    ~ClsProcesadorImpresion();
    ClsProcesadorImpresion(const ClsProcesadorImpresion&) = delete;
    ClsProcesadorImpresion& operator=(const ClsProcesadorImpresion&) = delete;

    // --- public variables ---
    QString strSeparadorFicheroCarga = QStringLiteral("@");
    QString strGrupo;
    QString strIDContenido;
    vb::CollectionPtr colCarpetasTemporales() const { return m_carpetasTemporales; }
    void colCarpetasTemporales(const vb::CollectionPtr& valor) { m_carpetasTemporales = valor; }

    // --- public members ---
    bool booModoGeneracionFicXML() const;
    vb::CollectionPtr colPaginas() const { return m_paginas; }
    vb::CollectionPtr colPaginasNormales() const { return m_paginasNormales; }
    vb::CollectionPtr colPaginasAnexo() const { return m_paginasAnexo; }
    bool booDesarrollo() const { return m_revision > 0; }
    QString strVersionAplicacion() const;
    bool booIniciar(const BFG_BAS::DatabasePtr& p_Dtb, const QString& p_strIdioma, const QString& p_strDocumento,
                    const QString& p_strCarpetaWMF, const QString& p_strCodigoAplicacion, qint32 p_lngAppMajor,
                    qint32 p_lngAppMinor, qint32 p_lngAppRevision,
                    const QString& p_strTablaImpresosDocumentos = QStringLiteral("MI_DEFIMP_DOCUMENTOS"),
                    const QString& p_strTablaImpresosPaginas = QStringLiteral("MI_DEFIMP_PAGINAS"),
                    const QString& p_strTablaImpresosCampos = QStringLiteral("MI_DEFIMP_CAMPOS"),
                    const QString& p_strTablaImpresosListas = QStringLiteral("MI_DEFIMP_LISTAS"),
                    const QString& p_strTablaMensajes = QStringLiteral("MI_MENSAJES_PROIMP"),
                    const QString& p_strTablaPartidasMaestro = QStringLiteral("PARTIDAS MAESTRO"));
    QString strCarpetaWMF() const { return m_carpetaWMF; }
    QString strCodigoAplicacion() const { return m_codigoAplicacion; }
    void strImpresora(const QString& valor) { m_impresora = valor.trimmed(); }
    QString strImpresora() const { return m_impresora; }
    qint32 lngOrientacion() const { return m_orientacion; }
    void lngOrientacion(qint32 valor);
    void TipoLetra(const QString& valor) { m_tipoLetra = valor.trimmed(); }
    QString strTipoLetra() const;
    void TamanoLetra(const QString& valor);
    double dblTamanoLetra() const { return m_tamanoLetra; }
    void Copias(const QString& valor);
    // Nothing of the engine reads the copies; the value is kept for whoever set it.
    qint32 lngCopias() const { return m_copias; }
    qint32 lngNumPaginas() const;
    qint32 lngNumCampos(const QString& p_strCodigo);
    QString strCodigoPagina(qint16 p_intPagina) const;
    std::shared_ptr<clsPaginaImpresion> objPagina(const QString& p_strCodigo) const;
    vb::CollectionPtr colCamposPagina(const QString& p_strCodigo);
    void Cerrar_DOC();
    std::unique_ptr<ClsProcesadorImpresion> objProcesadorImpresion_ModoFichero(
        const QString& p_strTipoEjemplar, const QString& p_strReferenciaDocumento, bool p_booSoloDatos,
        const QString& p_strFicheroImpresionXML, const vb::CollectionPtr& p_colValoresObjetoPropiedad);
    std::unique_ptr<ClsProcesadorImpresion> objProcesadorImpresion_ModoImpresion(const QString& p_strImpresora);
    void EstablecerOrientacion(qint32 p_lngOrientacion = -1);
    void ImprimirDePrueba(const QString& p_strPagina);
    void COL_ImprimirAnexo(const vb::CollectionPtr& p_Datos, const QString& p_strPagina);
    void ImprimirPagina(const vb::CollectionPtr& p_Datos, const QString& p_strPagina, const QString& p_strTitulo,
                        bool p_booImprimirSiempre = false, const vb::CollectionPtr& p_colDatosImpresionListas = nullptr,
                        bool* p_booImpresa = nullptr);
    void MAC_ImprimirPagina(const vb::CollectionPtr& p_Datos, const QString& p_strPagina,
                            bool p_booImprimirSiempre = false,
                            const vb::CollectionPtr& p_colDatosImpresionListas = nullptr, bool* p_booImpresa = nullptr);
    QString strFicheroDOC() const;
    // Ends the copy's document: closes the print file, or ends the printer job.
    void FinalizarDocumento();

    // --- pages with lists and annexes ---
    bool booImprimirPagina(const QString& p_strPagina, const vb::CollectionPtr& p_Datos,
                           const vb::CollectionPtr& p_colDatosImpresionListas, bool p_booImprimirSiempre,
                           bool& p_booPaginaImpresa);
    // Prints the page with its lists, their overflow going onto further sheets of the
    // page or onto the lists' annex pages.
    bool booImprimirPagina_y_Anexos(const QString& p_strPagina, const vb::CollectionPtr& p_Datos,
                                    const vb::CollectionPtr& p_colDatosImpresionListas, bool p_booImprimirSiempre,
                                    bool& p_booPaginaImpresa);
    // Puts an element's totals into the page data, noting what they replaced.
    static void CombinarMaestros(const clsListaImpresion& lista, const vb::CollectionPtr& totales,
                                 const vb::CollectionPtr& datos, const vb::CollectionPtr& restaurar);
    static void DeshacerCombinacion(const vb::CollectionPtr& datos, const vb::CollectionPtr& restaurar);

    // --- listings and definition queries ---
    // Prints the rows over as many sheets of the page as p_lngMax rows a sheet need.
    void MAC_ImprimirListado(const vb::CollectionPtr& p_Datos, const vb::CollectionPtr& p_DatosLista,
                             const QString& p_strPagina, qint32 p_lngMax, const QString& p_strTitulo,
                             qint32 p_lngSalto = 200);
    bool booEsPaginaAnexo(const QString& p_strCodigo) const;
    // The one normal page that starts a declaration; "" (after its box) for none or several.
    QString strPaginaInicioDeclaracion() const;
    QString strPaginaGrid(qint16 p_intPagina) const;
    QString strCamposGrid(ClsProcesadorImpresion& p_objPi, const QString& p_strPagina, qint32 p_lngNumCampo) const;

    // --- document output ---
    // A PDF name means PDF only: no printer and no preview.
    void CalcularParametrosImpresion(QString& p_strImpresora, const QString& p_strDocPDF, bool& p_booImpresionNormal,
                                     bool& p_booImpresionPDF, bool& p_booPrevisualizar);
    // Prints a print file on the printer; p_booEndDoc false leaves the job open for more.
    bool booImprimir_DocFichero(const QString& p_strFichero, const QString& p_strImpresora, bool p_booEndDoc,
                                const QString& p_strPaginaAdic = QString(),
                                const vb::CollectionPtr& p_colDatoAdic = nullptr,
                                const QString& p_strTitulo = QString());
    // Adds the pages of a print file to the PDF document (or to one of the call's own,
    // written to p_strPDF_Fichero, when none is given).
    bool booImprimirPDF_DocFichero(const QString& p_strFichero, clsDocPDF* p_objDocPDF,
                                   const QString& p_strPDF_CodigoBiblioteca, const QString& p_strPDF_Fichero,
                                   bool p_booAbrir, const QString& p_strPaginaAdic = QString(),
                                   const vb::CollectionPtr& p_colDatoAdic = nullptr);
    bool booIniciarDocumentoPDF(clsDocPDF& p_objDocPDF, const QString& p_strBiblioteca);
    // Whether a PDF can be written: our own PDF output needs no outside component.
    bool booComprobarLibreriaPdfCom() const { return true; }
    // Ends the printer job that booImprimir_DocFichero calls with p_booEndDoc false filled.
    void FinImpresionDocFichero();
    bool booAgregarFicheroImpresion(const QString& p_strFichero);
    // Removes the temporary folders of every file-mode copy; the processor stays usable.
    void DestruirCarpetasTemporales();
    std::shared_ptr<clsGesMSG> objGesMensajes() const { return m_mensajes; }

    // --- the application's title, which names print jobs ---
    QString strTituloAplicacion() const;
    void strTituloAplicacion(const QString& titulo);

    // --- the printer: a surface the master owns and its copies share ---
    // A master without one prints on the system's default printer.
    void setSuperficie(std::shared_ptr<print::Surface> superficie);
    print::Surface& superficie();

    // --- previews of a file-mode copy's print file, in a window the host makes ---
    void setFabricaPreview(std::function<std::unique_ptr<IVentanaPreview>()> fabrica);
    void Preview_ModoBorrador(const QString& p_strReferenciaDocumento, const QString& p_strIdioma,
                              const QString& p_strImpresora);
    void Preview_ModoDeclaracion(const QString& p_strReferenciaDocumento, const QString& p_strIdioma,
                                 const QString& p_strImpresora, bool& p_booImpresionSolicitada);
    void Preview_ModoLibre(const QString& p_strIdioma, const QString& p_strImpresora, bool& p_booImpresionSolicitada);

    // --- the box-XML writer, made by the host that links the data-formats library ---
    void setFabricaFicFC_XML(std::function<std::unique_ptr<IFicFC_XML>()> fabrica);
    std::unique_ptr<IFicFC_XML> objNuevoFicFC_XML() const;

    // --- engine-internal ---
    // The documents of the loaded definition, keyed by code.
    vb::CollectionPtr colDocumentos() const { return m_documentos; }
    clsGestorImpresionPDF* objGestorImpresionPDF() const { return m_gestorPDF.get(); }
    BFG_BAS::DatabasePtr dtbDefiniciones() const { return m_db; }
    QString strTablaImpresosCampos() const { return m_tablaCampos; }
    QString strTablaPartidasMaestro() const { return m_tablaPartidas; }
    bool booIniciarImpresionPDF(const QString& codigoBiblioteca, clsDocPDF& documento);
    F_PROCESADOR_DOC* objProcesadorDOC() const { return m_procesadorDOC.get(); }
    qint32 lngModoDOC() const { return m_modo; }
    QImage picEjemplarNoValido() const;
    QImage picEjemplarNoValidoDesarrollo() const;
    // The watermark pictures, drawn on first use and shared by the master and its copies.
    const F_IMAGENES* objImagenes() const;
    // The uniform draw in [0, 1) that names temporary folders. Unseeded, it repeats
    // VB's sequence; tests put their own.
    void setSorteo(std::function<double()> sorteo);

private:
    struct Comun;  // what master and copies share
    struct Inicio;
    bool booIniciarObjeto(const Inicio& inicio);
    bool booCargarDefinicionImpresos(const BFG_BAS::DatabasePtr& db, const QString& idioma, const QString& documento,
                                     const QString& tablaDocumentos, const QString& tablaPaginas,
                                     const QString& tablaCampos, const QString& tablaListas,
                                     const QString& tablaPartidas);
    bool booCargarPaginasDocumento(const BFG_BAS::DatabasePtr& db, const QString& documento,
                                   const QString& columnaDescripcion, const QString& columnaFichero,
                                   const QString& tablaPaginas, const QString& tablaCampos,
                                   const QString& tablaListas, const QString& tablaPartidas);
    std::unique_ptr<ClsProcesadorImpresion> objCopiaProcesadorImpresion();
    bool booIniciarDOC_ModoFichero(const QString& tipoEjemplar, const QString& referencia, bool soloDatos,
                                   const QString& ficheroXML, const vb::CollectionPtr& valores);
    bool booIniciarDOC_ModoImpresora(const QString& impresora);
    QString strNombreCarpetaTemporal(const QString& base, qint32 intento);
    bool booTomarCarpetaTemporal(QString& carpeta);
    void Preview(bool noValido, const QString& referencia, const QString& impresora, qint32 tipo,
                 bool& impresionSolicitada);
    std::shared_ptr<clsPaginaImpresion> paginaParaImprimir(const QString& codigo) const;

    std::shared_ptr<Comun> m_comun;
    vb::CollectionPtr m_carpetasTemporales;
    std::shared_ptr<clsGesMSG> m_mensajes;
    BFG_BAS::DatabasePtr m_db;
    QString m_tablaDocumentos, m_tablaPaginas, m_tablaCampos, m_tablaListas, m_tablaMensajes, m_tablaPartidas;
    QString m_idioma;
    QString m_documento;
    vb::CollectionPtr m_documentos;
    vb::CollectionPtr m_paginas;
    vb::CollectionPtr m_paginasNormales;
    vb::CollectionPtr m_paginasAnexo;
    QString m_carpetaWMF;
    qint32 m_major = 0, m_minor = 0, m_revision = 0;
    QString m_codigoAplicacion;
    qint32 m_modo = ModoNinguno;
    std::unique_ptr<F_PROCESADOR_DOC> m_procesadorDOC;
    QString m_impresora;
    qint32 m_orientacion = 1;
    qint32 m_copias = 1;
    QString m_tipoLetra = QStringLiteral("COURIER NEW");
    double m_tamanoLetra = 8.0;
    std::shared_ptr<clsGestorImpresionPDF> m_gestorPDF;
};

#pragma once

#include "platform/vb/collection.h"
#include "platform/vb/currency.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class ClsGestorErrores;
class ClsProcesadorImpresion;
class clsDocPDF;
class clsGestor_XML;
class clsGestorParametros;
class clsGestorProgreso;
class clsgestorObjetos;
class clsProcesadorFicheros;
namespace KZM14_GMI {
class clsGestorMensajes;
}

// One declaration of form 130 on its way from the data file's records to its
// copies: the records checked and loaded into the declaration's instances, the
// declaration validated, its computed values, PDF417 block and barcodes made,
// and its copies printed, put into the run's PDF or, in an internet run, added
// to the filing file. Every finding goes to the run's log.
//
// The driver makes one per declaration, sets the managers it owns (they
// outlive this object) and calls booProcesarDeclaracion once. The steps that
// compute, encode or file the declaration are virtual so that a run can be
// watched step by step.
class clsMI130 {
public:
    clsMI130() = default;
    virtual ~clsMI130();
    clsMI130(const clsMI130&) = delete;
    clsMI130& operator=(const clsMI130&) = delete;

    ClsProcesadorImpresion* objProcesadorImpresion = nullptr;
    clsProcesadorFicheros* objProcesadorEntrada = nullptr;
    clsgestorObjetos* objGestorObjetos = nullptr;
    clsProcesadorFicheros* objProcesadorPDF = nullptr;
    clsGestorParametros* objGestorParametros = nullptr;
    clsGestor_XML* objGestorXML = nullptr;
    ClsGestorErrores* objGestorErrores = nullptr;
    KZM14_GMI::clsGestorMensajes* objGestorMensajes = nullptr;
    clsGestorProgreso* objGestorProgreso = nullptr;
    bool booColectiva = false;
    // The run's working folder: the run's working copies (the PDF417 block's
    // input, the barcode records) are written there.
    QString strCarpetaModulo;
    // Where the run keeps the names of the declarations' print records of an
    // internet run, to delete them when it ends; none when not set.
    QStringList* colFicherosImpresion = nullptr;

    void lngNumeroDeclaracionProceso(qint32 p_lngNumero);

    bool booProcesarDeclaracion(const vb::CollectionPtr& p_colRegistros, const vb::CollectionPtr& p_colValores,
                                const QString& p_strReferencia, clsGestorProgreso& p_GestorProgreso,
                                clsDocPDF* p_objDocPDF);
    // Fills the pages of one copy into its engine document.
    bool booImprInteresadoAdministracion(bool p_booAdministracion, const vb::CollectionPtr& p_colValores,
                                         const QString& p_strReferencia, clsGestorProgreso& p_GestorProgreso,
                                         ClsProcesadorImpresion& p_objProcImp, bool& p_booInternet);
    // The field of the first record of the type; empty when there is none.
    QString strReferenciaDeclaracion(const vb::CollectionPtr& p_colRegistros, const QString& p_strTipoRegistro,
                                     const QString& p_strClave);
    // An amount of a box record gets its decimal point before the last two digits.
    QString strConvertirValorFIC(const QString& p_strTipo, const QString& p_strValor);
    // One printed group (1 to 6) of a whole IBAN; with p_booEntrada group 1 is
    // the check digits alone.
    QString strParteIBAN(const QString& p_strIBANCompleto, qint32 p_lngParte, bool p_booEntrada);

    // --- the steps that compute, encode, file and complete a declaration ---
    virtual bool booObtenerValoresCalculados(const vb::CollectionPtr& p_colValores, bool p_booInternet,
                                             bool p_booVov);
    virtual bool booObtenerFicheroPDF(const vb::CollectionPtr& p_colValores, bool p_booInternet, bool p_booVov,
                                      const vb::CollectionPtr& p_colBloques);
    virtual bool booAcumularDeclaracionInternet(const vb::CollectionPtr& p_colValores,
                                                const vb::CollectionPtr& p_colBloques, QString& p_strFicheroImpresion);
    virtual bool booObtenerCodigosBarras(const vb::CollectionPtr& p_colValores, QString& p_strBmpIdentificacion,
                                         QString& p_strBmpJustificante, QString& p_strBmpDatosContables);
    virtual bool booCompletarDatosBancarios(bool& p_booR03, bool& p_booRA3, const vb::CollectionPtr& p_colValores);

    // The declarations of an internet run checked together (model, one NIF
    // each, the first one's period and year) and the filing file's header
    // values from the first; then the filing file written.
    bool booValidarModeloEjercicioPeriodoXML(const vb::CollectionPtr& p_colDatosInternet,
                                             const vb::CollectionPtr& p_colXML);
    bool booGenerarFicheroInternet(const QString& p_strFicheroInternet, const vb::CollectionPtr& p_colXML);
    // Adds the NIF, trimmed and upper-cased, to the run's set; false when it is there already.
    static bool booAgregarNIFUnico(const QString& p_strNIF, vb::Collection& p_colNIFs);

    // The summary sheet of an internet run, after its filing file: the file's
    // data and the first declaration, and with several declarations their
    // listing, through a file-mode engine; then previewed, printed or put into
    // the run's PDF as the declarations are.
    bool booImprimirHojaInternet(const vb::CollectionPtr& p_colValores, ClsProcesadorImpresion& p_objProcImp,
                                 const QString& p_strReferencia, clsDocPDF* p_objDocPDF);

    // The rows of the internet summary sheet's listing, one per declaration of
    // the run, under "LISTADO_INTERNET".
    bool booCargarColeccionListado(const vb::CollectionPtr& p_colDeclaraciones, const vb::CollectionPtr& p_colDestino);
    // File operations whose failures are nobody's concern.
    static void CopiarFicheroSilencioso(const QString& p_strOrigen, const QString& p_strDestino);
    static void BorrarFicheroSilencioso(const QString& p_strFichero);

protected:
    // The validation of the loaded declaration by the declaration model.
    virtual bool booValidarValores(const vb::CollectionPtr& p_colValores);
    // The copies of the declaration, to the printer, the PDF or a print file.
    virtual bool booImprimirDeclaracion(const vb::CollectionPtr& p_colValores, const QString& p_strReferencia,
                                        clsGestorProgreso& p_GestorProgreso, bool& p_booInternet,
                                        const QString& p_strFicheroImpresion, clsDocPDF* p_objDocPDF);

    qint32 m_lngNumeroDeclaracion = 0;
    // Set when the user closed the preview without printing.
    bool m_booPreviewSinImprimir = false;

    // --- shared helpers ---
    QString strIdioma() const;
    QString strMensaje(const QString& p_strCodigo, const QString& p_strTipo) const;
    bool booRegistrar(const QString& p_strCodigo, const QString& p_strTipo, const QString& p_strDescripcion,
                      const QString& p_strReferencia);

private:
    // Record checks.
    bool booComprobarFormatoRegistros(const vb::CollectionPtr& p_colRegistros, const QString& p_strReferencia);
    bool booComprobarCondicionesRegistros(const vb::CollectionPtr& p_colRegistros, const QString& p_strReferencia);
    static bool booAnadirCondicion(const QString& p_strTipo, qint16 p_intPosicion, qint16 p_intNumero,
                                   const QString& p_strMensaje, vb::Collection& p_colCondiciones);
    bool booVerificarCondiciones(const vb::CollectionPtr& p_colRegistros, const vb::Collection& p_colCondiciones,
                                 const QString& p_strReferencia);
    QString strTipoRegistro(const QString& p_strRegistro) const;

    // Loading.
    bool booCargarDeclaracion(const vb::CollectionPtr& p_colRegistros, const vb::CollectionPtr& p_colValores,
                              const QString& p_strReferencia);
    bool booCargarRegistroR(const QString& p_strRegistro, const vb::CollectionPtr& p_colValores);
    bool booAsignarValorFIC(clsgestorObjetos& p_Gestor, const QString& p_strObjeto, const QString& p_strPropiedad,
                            const QString& p_strValor, const vb::CollectionPtr& p_colValores);
    bool booValidarLongitudPartida(const QString& p_strValor, const QString& p_strTipo, const QString& p_strPartida,
                                   const QString& p_strReferencia);
    bool booValidarTopeImporte(clsgestorObjetos& p_Gestor, const QString& p_strObjeto, const QString& p_strPropiedad,
                               const QString& p_strPartida, const QString& p_strValor, const QString& p_strTipo,
                               QStringList& p_colTextos);
    bool booValidarTipoPartida(const QString& p_strTipo, const QString& p_strPartida, const QString& p_strTipoExterno,
                               QStringList& p_colTextos);

    // Computed values: the payment step of an internet run, giving back its
    // flags, result text and result type.
    struct ResultadoPago {
        bool booDomiciliada = false;
        bool booSinCuenta = false;
        QString strResultado;
        QString strTipoResultado;
    };
    bool booObtenerValoresPago(const vb::CollectionPtr& p_colValores, const QString& p_strSello,
                               const QString& p_strCuentaVacia, ResultadoPago& p_Resultado);

    // Output.
    void Avanzar(clsGestorProgreso& p_GestorProgreso, int p_intAvance, bool p_booFallo);
};

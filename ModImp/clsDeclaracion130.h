#pragma once

#include "platform/vb/collection.h"
#include "platform/vb/currency.h"
#include "platform/win/version.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <vector>

class ClsGestorErrores;
class clsgestorObjetos;
class clsGestorParametros;
namespace KZM14_GMI {
class clsGestorMensajes;
}

// One declaration of form 130 as the print module holds it: four object
// instances ("DECLARANTE", "DEC130", "OTROS", "XMLIMP") in a values collection
// the caller owns. This class makes them, checks a loaded declaration into the
// run's log, and turns the instances into the file map (fixed-format texts,
// PDF417 record) and the print map (printed copies, filing file), both keyed
// "K_" and the property's counter.
//
// It keeps nothing of the declaration itself. The maps and booNuevo use only
// the object manager handed to them; the checks need the four managers and the
// declaration's number set. The managers stay owned by the caller.
class clsDeclaracion130 {
public:
    ClsGestorErrores* objGestorErrores = nullptr;
    clsgestorObjetos* objGestorObjetos = nullptr;
    KZM14_GMI::clsGestorMensajes* objGestorMensajes = nullptr;
    clsGestorParametros* objGestorParametros = nullptr;
    // The print module's version: its revision goes to the identifier
    // validator, which takes the test identifiers only from a test build.
    win::Version Version = win::programVersion();

    void lngNumeroDeclaracionProceso(qint32 p_lngNumeroDeclaracion);

    bool booNuevo(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion);
    bool booObtenerMAC_FIC(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colValoresDeclaracion,
                           const vb::CollectionPtr& p_colMAC_FIC);
    bool booValidar(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion);
    bool booObtenerMAC_IMP(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colValoresDeclaracion,
                           const vb::CollectionPtr& p_colMAC_IMP, bool p_booInternet);
    bool booValidarDatosObligatorios(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colObjeto,
                                     const QString& p_strObjeto, const QString& p_strReferenciaDeclaracion);
    bool booValidarDeclarante(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion);
    bool booValidarDeclaracion(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion);

    // The tolerance of the product rules: reference ± 0.01, both bounds included.
    static bool booImportesIguales(vb::Currency p_curImporte, vb::Currency p_curReferencia);
    // Words are the runs of characters other than blank and comma.
    static qint16 intNumeroPalabras(const QString& p_strTexto);

private:
    static QString strQuitarCaracter(const QString& p_strTexto, const QString& p_strCaracter);
    static void SustituirValor(const vb::CollectionPtr& p_col, const QString& p_strClave, const QVariant& p_valor);
    static bool booAgregarObjetoDeclaracion(clsgestorObjetos& p_GestorObjetos, const QString& p_strObjeto,
                                            const vb::CollectionPtr& p_colDeclaracion);

    bool booValidarEjercicioModeloPeriodo(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion);
    bool booValidarNIFNombre(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion);
    bool booValidarIBAN(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion);
    bool booValidarFechaLugar(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion);
    static bool booIBANCorrecto(const QString& p_strIBAN);
    bool booValidarAplazamientoDeuda(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion);

    bool booValidarPorcentajes(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion);
    bool booValidarImportes(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion);
    bool booObtenerValoresPorcentajes(std::vector<vb::Currency>& p_Lista, const vb::CollectionPtr& p_colDeclaracion);
    bool booObtenerValoresPartidas(std::vector<vb::Currency>& p_Lista, const vb::CollectionPtr& p_colDeclaracion);
    QString strMensajeErrorPartidas(const QString& p_strPartida);

    // The run's language, read afresh for every finding.
    QString strIdioma() const;
    QString strMensaje(const QString& p_strCodigo, const QString& p_strTipo) const;
    // One finding: the message of the code and type, then the detail.
    void Registrar(const QString& p_strCodigo, const QString& p_strTipo, const QString& p_strDetalle,
                   const QString& p_strReferencia);
    bool booInternet() const;
    QString strReferencia(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion);
    // The six IBAN parts of the declarant joined in order.
    QString strPartesIBAN(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion);

    qint32 m_lngNumeroDeclaracion = 0;
};

// Typed reads and writes of one property of one object of a declaration's
// values collection, through the object manager with the property's memory
// type. A read the manager refuses gives the type's empty value.
namespace ValoresDeclaracion {
vb::CollectionPtr instancia(const vb::CollectionPtr& p_colDeclaracion, const QString& p_strObjeto);
QString strValor(clsgestorObjetos& g, const vb::CollectionPtr& d, const QString& objeto, const QString& propiedad);
qint32 lngValor(clsgestorObjetos& g, const vb::CollectionPtr& d, const QString& objeto, const QString& propiedad);
vb::Currency curValor(clsgestorObjetos& g, const vb::CollectionPtr& d, const QString& objeto, const QString& propiedad);
bool booValor(clsgestorObjetos& g, const vb::CollectionPtr& d, const QString& objeto, const QString& propiedad);
bool booAsignar(clsgestorObjetos& g, const vb::CollectionPtr& d, const QString& objeto, const QString& propiedad,
                const QVariant& valor);
}  // namespace ValoresDeclaracion

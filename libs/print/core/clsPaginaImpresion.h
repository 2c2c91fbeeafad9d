#pragma once

#include "common/BFG_BAS.h"
#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

class ClsProcesadorImpresion;
class clsDocumentoImpresion;
class clsListaImpresion;

// One page of a print definition: one sheet of the form with its page image,
// its marks (values of the mark names that its document registers), its lists
// and, read on first demand, its fields.
class clsPaginaImpresion {
public:
    // The page's properties, in the order callers know them.
    QString strDocumento;
    QString strCodigo;
    QString strDescripcion;
    QString strFichero;
    bool booVital = false;
    QString strTag;
    QString strOrientacion = QStringLiteral("V");
    QString strNumHoja;
    QString strAnexo;
    QString strEspecial;
    QString strIdPagFtoComun;
    qint32 lngNumBarra = 0;
    bool booInicioDeclaracion = false;

    clsPaginaImpresion();

    qint32 lngOrientacion() const;
    vb::CollectionPtr colListasImpresion() const { return m_listas; }
    vb::CollectionPtr colListas() const { return m_listas; }
    bool booEsAnexo() const;
    std::shared_ptr<clsListaImpresion> objListaImpresion(const QString& p_strCodigo) const;
    QString strMarca(const QString& p_strNombre) const;
    void strMarca(const QString& p_strNombre, const QString& valor);
    QString strPropiedadesGrid() const;
    QString strPropiedadesCampos(ClsProcesadorImpresion& p_objPi, qint32 p_lngNum);

    // Loads the page from its row of the pages query, with its marks and lists.
    bool booAsignarPropiedades(const BFG_BAS::DatabasePtr& db, const clsDocumentoImpresion& documento,
                               const vb::CollectionPtr& fila, const QString& tablaListas, const QString& tablaCampos,
                               const QString& tablaPartidas);
    // The page's own fields (not those of its lists) in print order, read once;
    // nothing when they cannot be read (the next demand tries again).
    vb::CollectionPtr colCampos(ClsProcesadorImpresion& p_objPi);

    // --- printing, on the processor's output ---
    void ImprimirPaginaPrueba(ClsProcesadorImpresion& p_objPi);
    // Prints the page when it carries data (a vital field with a value, a list with
    // elements), is vital or is asked for always; says whether it printed.
    void ImprimirPag(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos,
                     bool p_booImprimirSiempre, const vb::CollectionPtr& p_colDatosListas, bool& p_booPaginaImpresa);
    // One listing sheet of up to p_lngMax rows, taken from the front of p_DatosList.
    void ImprimirListado(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos,
                         const vb::CollectionPtr& p_DatosList, qint32 p_lngMax, qint32 p_lngSalto = 200);
    // An annex page with every item of p_Datos, which it empties.
    void ImprimirAnexo(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos);
    void ImprimirPreImpreso(ClsProcesadorImpresion& p_objPi);

private:
    void ImprimirPaginaCompleta(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos,
                                const vb::CollectionPtr& p_colDatosListas);
    void ImprimirPaginaListado(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos,
                               const vb::CollectionPtr& p_DatosList, qint32 p_lngMax, qint32 p_lngSalto);
    QString strRutaPreimpreso(const ClsProcesadorImpresion& p_objPi) const;
    bool booCampoVitalConValor(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos);
    bool booAsignarMarcas(const QString& marcas, const clsDocumentoImpresion& documento);
    bool booAgregarMarca(const QString& nombre, const QString& valor);
    bool booCargarListas(const BFG_BAS::DatabasePtr& db, const clsDocumentoImpresion& documento,
                         const QString& tablaListas, const QString& tablaCampos, const QString& tablaPartidas);
    vb::CollectionPtr entradaMarca(const QString& nombre) const;

    vb::CollectionPtr m_marcas;
    vb::CollectionPtr m_listas;
    vb::CollectionPtr m_campos;  // nothing while not loaded
};

using PaginaImpresionPtr = std::shared_ptr<clsPaginaImpresion>;
Q_DECLARE_METATYPE(PaginaImpresionPtr)

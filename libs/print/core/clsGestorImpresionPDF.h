#pragma once

#include "common/BFG_BAS.h"
#include "platform/vb/collection.h"

#include <QString>
#include <memory>

class clsDocPDF;
class F_IMAGEN;

// Loads the PDF libraries (which page image is which library page), checks that
// every page image of the definitions has a library page, starts PDF documents
// on a library, appends pages and writes values converted from twips to the
// millimetres of the PDF page.
class clsGestorImpresionPDF {
public:
    clsGestorImpresionPDF();
    ~clsGestorImpresionPDF();

    // p_strCarpetaOrigen holds the libraries' folders.
    bool booInicializar(const BFG_BAS::DatabasePtr& p_Dtb, const QString& p_strCarpetaOrigen);
    bool booImprimirValor(clsDocPDF* p_objPDF, qint32 p_lngX, qint32 p_lngY, const QString& p_strValor,
                          bool p_booImagen, double p_dblRotacion);
    bool booNuevaPagina(clsDocPDF* p_objPDF, const QString& p_strFicheroWMF, const QString& p_strOrientacion);
    bool booIniciarDocPDF(clsDocPDF& p_objPDF, const QString& p_strCodigo);

    vb::CollectionPtr colBibliotecas() const { return m_bibliotecas; }
    // The library page of a page image (in that library, or the first that has it).
    bool booObtenerReferenciaPDF(const QString& fichero, const QString& codigoBiblioteca, qint32& numPagina,
                                 QString* imagenPagina = nullptr) const;
    static double dblConvertirX(qint32 twips);
    static double dblConvertirY(qint32 twips);

private:
    bool booComprobarMetafiles(const BFG_BAS::DatabasePtr& db);
    bool booCargarBibliotecas(const BFG_BAS::DatabasePtr& db, const QString& carpetaOrigen);
    bool booCargarPaginas(const BFG_BAS::DatabasePtr& db);

    vb::CollectionPtr m_bibliotecas;
    // Measures the pictures that carry no size in their name; made on the first one.
    std::unique_ptr<F_IMAGEN> m_frmImagen;
};

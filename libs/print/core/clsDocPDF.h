#pragma once

#include "libs/print/core/ComponentePDF.h"

#include <QString>
#include <memory>

// One PDF document under construction: started on a PDF library (the folder of
// its page images), its pages appended by the PDF manager with their values,
// then written to a file, as often as wanted, growing in between.
class clsDocPDF {
public:
    clsDocPDF();

    bool booIniciado() const { return m_iniciado; }
    QString strNombreFicheroPDF() const { return m_nombreFichero; }
    qint32 lngNumPaginas() const { return m_numPaginas; }
    // Starts the document on the library folder; an empty path gives True and starts nothing.
    bool booIniciarDocumento(const QString& p_strBiblioteca);
    bool booGenerarDocumentoPDF_Como(const QString& p_strNombre, bool p_booAbrir);
    bool booGenerarDocumentoPDF(bool p_booAbrir);
    void AsignarNombreFichero(const QString& p_strNombre) { m_nombreFichero = p_strNombre; }
    // A fresh writer; the pages recorded so far are dropped with the old one.
    void ReNew();

    // For the PDF manager: appends a page in the orientation ("H" landscape)
    // showing the library page, whose page image the manager names.
    bool booNuevaPagina(const QString& orientacion, qint32 numPagina, const QString& imagenPagina);
    QString strCodigoBiblioteca() const { return m_codigoBiblioteca; }
    void strCodigoBiblioteca(const QString& valor) { m_codigoBiblioteca = valor; }
    QString strFicheroBiblioteca() const { return m_ficheroBiblioteca; }
    void strFicheroBiblioteca(const QString& valor) { m_ficheroBiblioteca = valor; }
    ComponentePDF* objComponentePDF() const { return m_componente.get(); }

private:
    bool boo_GenerarDocumentoPDF(const QString& ruta, bool abrir);

    QString m_codigoBiblioteca;
    QString m_ficheroBiblioteca;
    std::unique_ptr<ComponentePDF> m_componente;
    QString m_nombreFichero;
    bool m_iniciado = false;
    qint32 m_numPaginas = 0;
};

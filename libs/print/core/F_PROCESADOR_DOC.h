#pragma once

#include "libs/print/core/FicheroTexto.h"
#include "platform/vb/collection.h"

#include <QString>
#include <memory>

class ClsProcesadorImpresion;
class IFicFC_XML;

// The file back end of a processor copy: gathers each printed page in memory
// (its page record, then its values) and appends it to the copy's print file
// as a PAG record and its CAM records. Bitmap values are copied into the
// temporary folder, numbered across the document, so that the print file
// keeps them after the caller deletes its own.
class F_PROCESADOR_DOC {
public:
    F_PROCESADOR_DOC();
    ~F_PROCESADOR_DOC();
    F_PROCESADOR_DOC(const F_PROCESADOR_DOC&) = delete;
    F_PROCESADOR_DOC& operator=(const F_PROCESADOR_DOC&) = delete;

    bool booModoGeneracionFicXML() const { return m_xml != nullptr; }
    QString strFicheroDOC() const;

    // Opens the print file in the (existing) temporary folder with its DOC record
    // and starts the first page. The output kind is accepted and not used.
    bool booIniciarDOC(const QString& carpeta, const QString& tipoEjemplar, const QString& referencia,
                       qint32 modoSalida, ClsProcesadorImpresion& procesador, const QString& ficheroXML,
                       const vb::CollectionPtr& valores);
    // Stores the page being gathered (when it has content) and starts another.
    void NuevaPagina();
    // Stores the last page and closes the print file.
    void FinDocumento();
    bool booCargarPreimpreso(const QString& preimpreso, const QString& numHoja, const QString& descripcion,
                             const QString& orientacion, const QString& especial, const QString& codigoPagina,
                             const QString& idPagFtoComun);
    bool booImprimirValor(qint32 x, qint32 y, const QString& valor, const QString& tipo,
                          const QString& partidaContador, qint32 partidaSecuencia, bool noUsado1,
                          qint32 partidaNumero, const QString& partidaTipo, const QString& listaMarca,
                          const QString& listaId, const QString& listaTipo, const QString& listaFtoComun,
                          bool noUsado2, qint32 paginaDesglose, const QString& tag);
    bool booGuardarPagina();
    // Deletes the temporary folder with the print file and the bitmap copies.
    void Cerrar();

private:
    QString strCrearImagenTemporal(const QString& ruta);

    QString m_carpeta;
    ClsProcesadorImpresion* m_procesador = nullptr;
    vb::CollectionPtr m_doc;
    bool m_conContenido = false;
    vb::CollectionPtr m_pagina;
    qint32 m_paginasIniciadas = 0;
    FicheroTexto m_fichero;
    qint32 m_contadorImagenes = 0;
    std::unique_ptr<IFicFC_XML> m_xml;
};

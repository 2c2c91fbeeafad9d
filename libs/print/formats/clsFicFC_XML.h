#pragma once

#include "libs/print/formats/clsGeneradorFtoComun.h"
#include "libs/print/formats/clsInfoListasXML.h"
#include "platform/vb/collection.h"

#include <QFile>
#include <QString>
#include <memory>

// The common-format data file: the page and partida lines of a document,
// written line by line while the document is printed, then completed on
// closing: the lists put in place of their bookmark lines, the repeated
// pages 25 removed with the reinvestment partidas added after their blocks,
// and the whole wrapped in the common transmission format's envelope. Every
// completing step rewrites the file beside itself and renames it over, so a
// failure leaves the file as the last good step made it.
class clsFicFC_XML {
public:
    clsFicFC_XML();
    // Completes a file still open; deletes a data file whose name it chose.
    ~clsFicFC_XML();
    clsFicFC_XML(const clsFicFC_XML&) = delete;
    clsFicFC_XML& operator=(const clsFicFC_XML&) = delete;

    std::shared_ptr<clsInfoListasXML> objInfoListasXML;
    std::shared_ptr<clsGeneradorFtoComun> objGeneradorFtoComun;
    // The print-definitions database, which holds MI_TOTALES_LISTADOS.
    QString strBD;

    // Opens the data file (a new "DOZO" temporary file when the name is empty)
    // and hands the values to the generator.
    bool booCrear(const QString& p_strFichero, const vb::CollectionPtr& p_colValoresObjetoPropiedad);
    bool booEscribirRegistro(const QString& p_strRegistro);
    bool booEscribirColeccion(const vb::CollectionPtr& p_colRegistros);
    bool booCerrar();
    bool booCopiar(const QString& p_strDestino);

    const QString& strNombreFichero() const { return m_strNombreFichero; }

private:
    bool booEliminarSegundasPaginasTFI(const QString& p_strFichero, qint32 p_lngPagina);
    static bool booInicioPagina(const QString& p_strLinea, qint32 p_lngPagina);
    static bool booInicioPartida(const QString& p_strLinea);
    static bool booFinPartida(const QString& p_strLinea);
    static bool booFinPagina(const QString& p_strLinea);

    bool m_booFicheroTemporal = false;
    QString m_strNombreFichero;
    std::unique_ptr<QFile> m_Fichero;
    bool m_booAbierto = false;
};

#pragma once

#include "platform/vb/collection.h"

#include <QString>

// The partidas of the list fields of a document, kept while the common-format
// data file is written and put into it when it is closed: all the partidas of
// one list together, where a bookmark line left the list's place, numbered
// as one list over the whole document.
class clsInfoListasXML {
public:
    clsInfoListasXML();

    bool booListaRegistrada(const QString& p_strkey) const;
    // Registers the block (the caller's collection itself) under the list
    // name, "_" and the breakdown number.
    bool booAgregarDatosLista(const QString& p_strLista, const vb::CollectionPtr& p_colDatos,
                              const qint32& p_lngND_Comun);
    // Replaces each bookmark line of the data file by its list's blocks,
    // renumbered. The data file is rewritten beside itself and renamed over,
    // so a failure leaves it as it was. `p_strBD` holds MI_TOTALES_LISTADOS.
    bool booGenerarDatosListas(const QString& p_strFicheroRIM_XML, const QString& p_strBD, const QString& p_strModelo);

    static const QString kMarcaLista;

private:
    bool booRecalcularNumerosSecuencia(const vb::Collection& p_colFilas, const QString& p_strBD,
                                       const QString& p_strModelo);
    void GenerarDatosListaTFI(vb::Collection& p_colFilas);
    static qint32 lngSecuenciaFila(const vb::Collection& p_Fila);
    static qint32 lngCodigoFila(const vb::Collection& p_Fila);
    static void AsignarSecuenciaFila(vb::Collection& p_Fila, qint32 p_lngNumero, const qint32& p_lngSubNumero);
    static QString strClaveGrupo(const vb::Collection& p_Grupo);
    static QString strValorElemento(const vb::Collection& p_Fila, const QString& p_strElemento);
    static qint32 lngNumeroElemento(const vb::Collection& p_Fila, const QString& p_strElemento);
    bool booEsPartidaTotales(qint32 p_lngCodigo, const QString& p_strBD, const QString& p_strModelo) const;
    QList<QByteArray> lineasLista(const QString& p_strClave, const QString& p_strBD, const QString& p_strModelo,
                                  bool& p_booFallo);

    vb::CollectionPtr m_colDatosListas;
    vb::CollectionPtr m_colNombresListas;
};

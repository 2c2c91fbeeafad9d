#pragma once

#include "platform/vb/collection.h"

#include <QString>

// The reinvestment table's label and coefficient partidas. When a page's
// data hold a partida of one of a row's four data boxes, the row's label box
// (the period, "TXT") and coefficient box ("PCT") are produced once for that
// page, as partida elements written after the data box's element.
class clsGenDatRein {
public:
    clsGenDatRein();

    // "220" adds a DESGLOSE line to every generated element.
    const QString& strModelo() const { return m_strModelo; }
    void strModelo(const QString& p_strModelo) { m_strModelo = p_strModelo; }

    // A new page: every row may be produced again.
    void ClearRegistroPagina();
    // `p_colPartida`: the lines between one element's opening and closing
    // tags; the generated elements' lines are appended to
    // `p_colRegistrosExtras`. Shows nothing: a fault appends nothing.
    void ControlDatosReinvesion(const vb::Collection& p_colPartida, vb::Collection& p_colRegistrosExtras);

private:
    void ConfigurarInfoGenerable();
    void AgregarCON(const QString& p_strEtiqueta, qint32 p_lngEtiqueta, const QString& p_strCoeficiente,
                    qint32 p_lngCoeficiente, const QString& p_strOrigenes);
    void AgregarCONV(qint32 p_lngOrigen, qint32 p_lngGenerar, const QString& p_strValor, const QString& p_strTipo,
                     bool p_booNuevoGrupo);
    void GenerarPartida(const vb::Collection& p_Conversion, vb::Collection& p_colRegistros);
    static QString LeerDatosPartida(const vb::Collection& p_colPartida);
    static void DescomponerLineaXML(const QString& p_strLinea, QString& p_strEtiqueta, QString& p_strValor);

    QString m_strModelo;
    vb::CollectionPtr m_colConversiones;
    vb::CollectionPtr m_colPartidasGeneradas;
};

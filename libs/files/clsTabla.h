#pragma once

#include "libs/files/ClsCampo.h"
#include "libs/files/ElementoFormato.h"
#include "platform/vb/collection.h"

#include <QString>

// A repeated group inside a record format: a fixed number of rows, each row
// holding the same fields one after another. The table does for all its rows
// what the format does for a plain field, asking each field once per row.
class clsTabla : public ElementoFormato {
public:
    // --- definition ------------------------------------------------------------
    void AsignarPropiedades(const vb::Collection& p_Datos);
    void AgregarCampo(const vb::Collection& p_Datos, const QString& p_strFormato, const QString& p_strTablaBD);
    long intCamposEsperados() const { return m_intCamposEsperados; }

    const QString& strNombre() const { return m_strNombre; }
    void strNombre(const QString& p_strNombre) { m_strNombre = p_strNombre.trimmed().toUpper(); }
    long lngFilas() const { return m_lngFilas; }
    long lngCampos() const { return long(m_colCampos.Count()); }
    qint16 intCampos() const { return qint16(m_colCampos.Count()); }
    QString strTipoObjeto() const override { return QStringLiteral("TABLA"); }
    long lngLongitudFila() const;
    long lngLongRealTabla() const { return lngLongitudFila() * m_lngFilas; }
    long lngLongitudCampo(const QString& p_strCampo) const;
    // The field of that name; raises vb::Error 5 when the table lacks it.
    CampoPtr Item(const QString& p_strCampo) const;
    // The fields in order.
    std::vector<CampoPtr> campos() const;

    // --- per record --------------------------------------------------------------
    bool booAgregar_LngIni_Campos(long& p_lngInicial);
    // `p_booRechazado`, when given, is set when a field refused its value.
    QString strValorFichero(const vb::Collection& p_Datos, const QString& p_strMa,
                            bool* p_booRechazado = nullptr) const;
    QString strExtraerCampo(const QString& p_strRegistro, const QString& p_strCampo) const;
    bool booObtenerValorCampo(const QString& p_strRegistro, vb::Collection& p_Datos) const;
    bool booFTO_CamposValoresCOL(const QString& p_strRegistro, vb::Collection& p_Datos) const;
    bool booCargar_Maestro(const QString& p_strRegistro, vb::Collection& p_Maestro,
                           const QString& p_strMaestro) const;
    bool booLstbox_Maestro(vb::Collection& p_Datos, vb::Collection& p_colLst, QString& p_strObjeto) const override;
    bool booVerificarRegistro(const QString& p_strRegistro, long p_intFila, vb::Collection& p_Errores,
                              clsInformeErrores* p_objInforme, bool p_booValidarNum) const override;
    void ObtenerInforme(vb::Collection& p_Datos, qint16& p_intNumCampo) const;
    void ObtenerDatosTabla(vb::Collection& p_Datos, qint16& p_intNumCampo, const QString& p_strRegistro) const;
    QString strResumenTabla(const QString& p_strCodigo, const QString& p_strSeparador) const;

    QString strNombreElemento() const override { return m_strNombre; }
    long lngLongitudReal() const override { return lngLongRealTabla(); }

private:
    long m_intCamposEsperados = 0;
    QString m_strNombre;
    long m_lngFilas = 0;
    vb::Collection m_colCampos;
};

using TablaPtr = std::shared_ptr<clsTabla>;

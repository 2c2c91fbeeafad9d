#pragma once

#include "libs/files/clsFPCampo.h"
#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

// One record format of a user-defined file description: its fields in record
// order, keyed by name, and what is derived from them (field numbers, the key
// fields that identify its records, the record length), rebuilt by
// GenerarDatosCalculados.
class clsFPFormato {
public:
    QString strNombre;
    QString strDescripcionCAS;
    QString strDescripcionEUS;
    qint32 lngNumero = 0;

    vb::CollectionPtr colCampos() const { return m_colCampos; }
    void colCampos(const vb::CollectionPtr& p_colCampos) { m_colCampos = p_colCampos; }
    // "Formato" and the number with at least two digits: Formato01, Formato100.
    QString strClaveFormatoINI() const;

    bool booGuardar(const QString& p_strFichero, qint32 p_lngNumero);
    bool booGuardarCampo(const QString& p_strFichero, const clsFPCampo& p_objCampo) const;
    bool booCargar(const QString& p_strFichero, qint32 p_lngNumero);

    // Empties p_colValores and fills it with the record's values: by field name,
    // or under "K_" + counter for the fields that have one.
    void ObtenerValores(const QString& p_strRegistro, vb::Collection& p_colValores,
                        bool p_booRecuperarNoImportables = false, bool p_booRecuperarConNombre = false) const;
    // True when the format has key fields and the record holds all their values.
    bool booIdentificarRegistro(const QString& p_strRegistro) const;
    void GenerarDatosCalculados();
    bool booValidar(const vb::Collection& p_colDatos, vb::Collection& p_colErrores,
                    bool p_booValidarCamposNoImportables = false, bool p_booValidarCamposObligatorios = false) const;
    qint32 lnglongitud() const { return m_lngLongitudRegistro; }
    void ObtenerDatosFormato(vb::Collection& p_colDatos) const;

    // The fields in order.
    std::vector<FPCampoPtr> campos() const;

private:
    vb::CollectionPtr m_colCampos = vb::Collection::create();
    vb::CollectionPtr m_colCamposClave = vb::Collection::create();
    qint32 m_lngLongitudRegistro = 0;
};

using FPFormatoPtr = std::shared_ptr<clsFPFormato>;
Q_DECLARE_METATYPE(FPFormatoPtr)

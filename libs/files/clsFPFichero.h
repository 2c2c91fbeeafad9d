#pragma once

#include "libs/files/clsFPFormato.h"
#include "platform/vb/collection.h"

#include <QString>

class clsProcesadorFicheros;

// A user-defined description of a fixed-width text file, kept in an INI file:
// its descriptions and its record formats in file order, keyed by name.
// Formats may also be taken over from a loaded file processor.
//
// Operations follow the library's convention: a failure is shown under the
// operation's title, the operation goes on with its next step and answers False.
class clsFPFichero {
public:
    QString strDescripcionCAS;
    QString strDescripcionEUS;

    vb::CollectionPtr colFormatos() const { return m_colFormatos; }
    void colFormatos(const vb::CollectionPtr& p_colFormatos) { m_colFormatos = p_colFormatos; }
    // The INI file of the last load that succeeded; empty until then.
    const QString& strFichero() const { return m_strFichero; }

    bool booCargar(const QString& p_strFichero);
    // Rewrites one field's section in strFichero (which must be set).
    bool booGuardarCampo(const QString& p_strFormato, const QString& p_strCampo);
    // Puts the field object in the place of the field of its name, and saves
    // it when the description came from a file.
    bool booModificarCampo(const QString& p_strFormato, const FPCampoPtr& p_objCampo);
    // Writes the whole description; sections beyond the new counts stay in the
    // file and are ignored when it is loaded.
    bool booGuardar(const QString& p_strFichero);

    // The record's values under "K_" + counter.
    bool booFTO_MAC(const QString& p_strRegistro, vb::Collection& p_colValores, QString& p_strFormato,
                    bool p_booValidar, bool p_booRecuperarValoresNoImportables = false,
                    vb::Collection* p_colErrores = nullptr);
    // The record's values, by name or by counter, from the named format or the
    // first that identifies the record; checked when asked, findings in p_colErrores.
    bool booRecuperarValoresRegistro(const QString& p_strRegistro, vb::Collection& p_colValores,
                                     QString& p_strFormato, bool p_booValidar,
                                     bool p_booRecuperarValoresNoImportables = false,
                                     vb::Collection* p_colErrores = nullptr, bool p_booPorContador = false);
    // Adds formats of the processor (positions or names in p_colFormatos; all,
    // last first, when none is given). Formats with tables are skipped.
    bool booImportarFormato(const clsProcesadorFicheros& p_ProcesadorFicheros,
                            const vb::Collection* p_colFormatos = nullptr);
    QString strGenerarRegistro(const QString& p_strFormato, const vb::Collection& p_colValores) const;
    void GenerarDatosCalculados();
    void ObtenerDatosFormato(const QString& p_strFormato, vb::Collection& p_colDatos) const;

    std::vector<FPFormatoPtr> formatos() const;

private:
    FPFormatoPtr formato(const QString& p_strFormato) const;

    vb::CollectionPtr m_colFormatos = vb::Collection::create();
    QString m_strFichero;
};

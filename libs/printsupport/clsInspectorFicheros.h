#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QtGlobal>

// Counts the significant records of a text file: blank lines may be skipped,
// records of ignorable types are skipped, a record of an excluding type ends
// the run with failure, and the first counted record may have to be of an
// expected type. A record's type is the text it begins with. Published for
// other programs; the print module does not use it.
class clsInspectorFicheros {
public:
    clsInspectorFicheros();

    QString strPrimerRegistroEsperado;
    bool booIgnorarRegistrosEnBlanco = false;

    qint32 lngRegistrosProcesados() const { return m_lngRegistros; }
    void Clear();
    // True when the file holds more than the limit (50000 below 1) of
    // significant records of a data file: blanks, "6" and "8" skipped, "0" ends
    // the run, the first record a "1".
    bool booCalculoGeneral_MarcaH(const QString& p_strFichero, qint32 p_lngTopeRegs = 0);
    // Counts the records under the current settings, up to the maximum when it is 1 or more.
    bool booProcesarFichero(const QString& p_strFichero, qint32 p_lngMaxRegistros = 0);
    void AgregarTipoRegistroIgnorable(const QString& p_strTipo);
    void AgregarTipoRegistroExcluyente(const QString& p_strTipo);

private:
    static bool booEsTipoRegistro(const QString& p_strRegistro, const vb::Collection& p_colTipos);

    vb::CollectionPtr m_ignorables;
    vb::CollectionPtr m_excluyentes;
    qint32 m_lngRegistros = 0;
};

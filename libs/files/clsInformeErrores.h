#pragma once

#include "libs/files/clsInformeNota.h"
#include "platform/vb/collection.h"

#include <QString>
#include <vector>

class ClsCampo;

// The report of one check-and-correction pass over one record: the fields note
// their faults here and, except for a missing mandatory value, write their
// default text into a working copy of the record.
class clsInformeErrores {
public:
    void Inicializar(const QString& p_strFormato, const QString& p_strRegistro);
    void AgregarNota(const ClsCampo& p_objCampo, long p_lngFila, const QString& p_strValor, long p_lngError,
                     const QString& p_strDesCas, const QString& p_strDesEus);
    long lngCorregidos() const;
    // Appends one change entry per corrected note of a field with a counter.
    void InformeModificaciones(vb::Collection& p_colAvisos) const;

    const QString& strRegistroCorregido() const { return m_strRegistroCorregido; }
    const QString& strRegistro() const { return m_strRegistro; }
    const QString& strFormato() const { return m_strFormato; }
    const std::vector<NotaPtr>& colNotas() const { return m_colNotas; }

private:
    QString m_strFormato;
    QString m_strRegistro;
    QString m_strRegistroCorregido;
    std::vector<NotaPtr> m_colNotas;
};

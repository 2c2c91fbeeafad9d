/*
 * Collects the faults found in one record and builds its corrected text along the way. Inicializar
 * comes first, since it sets the working copy that later AgregarNota calls change one after
 * another, so corrections add up. The count and the change entries are then derived from the
 * notes.
 */
#include "libs/files/clsInformeErrores.h"

#include "libs/files/ClsCampo.h"
#include "platform/ui/dialogs.h"

void clsInformeErrores::Inicializar(const QString& p_strFormato, const QString& p_strRegistro) {
    m_strFormato = p_strFormato;
    m_strRegistro = p_strRegistro;
    m_strRegistroCorregido = p_strRegistro;
    m_colNotas.clear();
}

void clsInformeErrores::AgregarNota(const ClsCampo& p_objCampo, long p_lngFila, const QString& p_strValor,
                                    long p_lngError, const QString& p_strDesCas, const QString& p_strDesEus) {
    auto nota = std::make_shared<clsInformeNota>();
    nota->strCampo = p_objCampo.strNombreCampo();
    nota->strDescripcionCampo = p_objCampo.strCampoDescripcion();
    nota->lngFila = p_lngFila;
    nota->strValor = p_strValor;
    nota->lngContador = p_objCampo.lngContador();
    nota->lngError = p_lngError;
    nota->strDesCas = p_strDesCas.trimmed();
    nota->strDesEus = p_strDesEus.trimmed();
    // A missing mandatory value is only noted, as no default is written for it.
    if (p_lngError != 1) {
        ui::trapErrorsVoid(QStringLiteral("Agregar Nota"), [&] {
            const QString texto = p_objCampo.strValorFichero_ValDefect();
            QString mensaje;
            // The field works on a copy, so a refused assignment leaves the corrected record
            // untouched. If something throws here, the note is still stored below, not marked as
            // corrected.
            QString registro = m_strRegistroCorregido;
            if (p_objCampo.BooAsignarValor(registro, p_objCampo.strValorDefecto(), p_lngFila, true, mensaje))
                m_strRegistroCorregido = registro;
            nota->strValorCorregido = texto;
            nota->booCorregido = true;
        });
    }
    m_colNotas.push_back(nota);
}

long clsInformeErrores::lngCorregidos() const {
    long n = 0;
    for (const auto& nota : m_colNotas)
        if (nota->booCorregido) ++n;
    return n;
}

void clsInformeErrores::InformeModificaciones(vb::Collection& p_colAvisos) const {
    for (const auto& nota : m_colNotas) {
        // Uncorrected notes and fields without a counter are left out of the changes.
        if (!nota->booCorregido || nota->lngContador == 0) continue;
        auto aviso = vb::Collection::create();
        aviso->Add(QStringLiteral("Contenido no numérico, se asume '") + nota->strValorCorregido + QStringLiteral("'."),
                   QStringLiteral("ERROR_DESCRIPCION"));
        aviso->Add(nota->strDescripcionCampo, QStringLiteral("CAMPO_DESCRIPCION"));
        aviso->Add(nota->strValor, QStringLiteral("CAMPO_VALOR"));
        p_colAvisos.Add(aviso);
    }
}

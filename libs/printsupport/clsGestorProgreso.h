#pragma once

#include "platform/vb/currency.h"

#include <QString>

#include <memory>

namespace impresion {
class frmProgreso;
}

// Drives the progress window of a long run: texts and a percentage set from the
// working loop, each drawn before the call returns, and a cancel flag that the
// loop polls between steps. The window is modeless and lives with the manager.
class clsGestorProgreso {
public:
    clsGestorProgreso();
    ~clsGestorProgreso();
    clsGestorProgreso(const clsGestorProgreso&) = delete;
    clsGestorProgreso& operator=(const clsGestorProgreso&) = delete;

    // Acts when the window is prepared, so it is set first.
    void strIdioma(const QString& p_strIdioma);
    void Mostrar();
    void strProcesoEnCurso(const QString& p_strProceso);
    void strIconoAplicacion(const QString& p_strIcono);
    void curProgreso(vb::Currency p_curProgreso);
    vb::Currency curProgreso();
    void strTituloProceso(const QString& p_strTituloProceso);
    void strProcesoGeneral(const QString& p_strProcesoGeneral);
    void strMensajeCancelacion(const QString& p_strMensaje);
    bool booCancelado() const;

    // The window, for whoever looks at it.
    impresion::frmProgreso& frmVentana() const { return *m_frm; }

private:
    void Preparar();
    void colocarPorcentaje(double p_dblIzquierda);

    std::unique_ptr<impresion::frmProgreso> m_frm;
    bool m_booPreparada = false;
    bool m_booCursorOcupado = false;
    // The bar's full and current width in twips.
    const double m_dblAnchoTotal = 4995;
    double m_dblAnchoBarra = 0;
};

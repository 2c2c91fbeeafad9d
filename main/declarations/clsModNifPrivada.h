#pragma once

#include "main/declarations/F_NIF.h"

#include <memory>

class GQ130_MAIN;
class clsGestorPantallas;

// The NIF change of a declarant: configures the window and its engine for the
// declarant and persons tables, gives it the messages in the user's language
// and carries the checks that need the database (the reserved placeholder NIF,
// a NIF that already belongs to a declarant).
class clsModNifPrivada : public ControladorNif {
public:
    clsModNifPrivada(GQ130_MAIN& principal, clsGestorPantallas* pantallas, bool compilacionPruebas = false);
    ~clsModNifPrivada() override;

    std::unique_ptr<F_NIF> frmNif;

    QString strIdioma() const { return frmNif->strIdioma; }
    bool booValidarNif(const QString& p_strTabla, const QString& p_strNif, QString& p_strMensaje) override;
    // Shows the window modally; the outcome is read from it afterwards.
    void ModificarNif();
    bool booCargarMensajes() override;

private:
    bool booExisteNifDeclarante(const QString& nif);

    GQ130_MAIN& m_principal;
};

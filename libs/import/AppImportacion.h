#pragma once

#include "platform/vb/collection.h"

#include <QString>

class clsGesImportacion;
class F_IMPORTAR;

// The host program of an import: what the wizard calls while it reads a file
// and while it imports it. The host owns its data; the library never writes it.
// A member that raises a vb::Error is reported by the wizard's step that called it.
class AppImportacion {
public:
    virtual ~AppImportacion() = default;

    // Once at the start of a reading pass; the table name as the host leaves
    // it goes to booIdentificarRegistrosEspeciales.
    virtual void CargarFormato(QString& p_strTablaFormato) = 0;
    // True: every further record of the pass is refused unread.
    virtual bool booRechazarTodo() const = 0;
    virtual void booRechazarTodo(bool p_booValor) = 0;
    // May rewrite the record and name its format (True with a name).
    virtual bool booIdentificarRegistrosEspeciales(QString& p_strRegistro, QString& p_strFormato, bool p_booConstante,
                                                   QString& p_strTablaFormato) = 0;
    // p_colDatos: the record's field map and its ancestors', keyed by entity.
    // Answer True for a correct record; p_booRechazar refuses it;
    // p_booExiste says its data are already in the host.
    virtual bool booValidar(vb::Collection& p_colDatos, const QString& p_strEntidad, clsGesImportacion& p_objGestor,
                            QString& p_strClave, QString& p_strClavePadre, bool& p_booRechazar, bool& p_booExiste,
                            vb::Collection& p_colModificaciones) = 0;
    // At the start of the import step; the host may keep the window for its questions.
    virtual void AntesDeImportar(F_IMPORTAR& p_objVentana) { (void)p_objVentana; }
    // Whether the import's progress window shows its cancel button; a host
    // that does not say answers False.
    virtual bool booVisibleCancelar() const { return false; }
    // One record, with a look at the next. p_booSaltarSiguiente skips the
    // next one; p_colMensajes receives the texts to list.
    virtual bool booImportar(vb::Collection& p_colDatos, const QString& p_strEntidad, vb::Collection& p_colSiguiente,
                             QString& p_strEntidadSiguiente, bool& p_booSaltarSiguiente, bool& p_booSustituir,
                             bool p_booConstante, vb::Collection& p_colMensajes) = 0;

    // The import run is one unit of work: it starts before the first record
    // and ends after the last, kept (True) or undone (False) as a whole.
    // Hosts that keep nothing between calls leave them empty.
    virtual void IniciarImportacion() {}
    virtual void TerminarImportacion(bool p_booConfirmar) { (void)p_booConfirmar; }
};

#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <functional>

class GQ130_MAIN;

// The declarant record over the main program's managers: an empty declarant,
// loading by NIF, saving as new or existing, deleting, validating, and the
// old-style account parts from the IBAN. It keeps no data: every operation
// works on the collection handed in, either the "DECLARANTE" instance itself
// or a data set holding it under that key.
//
// A save's statements and a delete's statements run in one transaction of the
// user database, so that a failure half-way leaves nothing written. A save of
// an existing declarant writes only where its stored rows still hold what was
// read (LecturaRegistro): another workstation's change met meanwhile refuses
// the save with a box that says so, and nothing is written.
class clsDeclarante {
public:
    explicit clsDeclarante(GQ130_MAIN& principal) : m_principal(principal) {}

    // Instance: emptied and filled with the definition's defaults.
    bool booNuevo(const vb::CollectionPtr& p_colDatos);
    // Instance: the declarant of the NIF (trimmed, upper-cased). An empty NIF
    // gives an empty declarant; a NIF without person or declarant row fails.
    bool booBAS_MEM(const vb::CollectionPtr& p_colDatos, const QString& p_strNif);
    // Data set: inserts (`p_booAlta`) or updates the person and declarant rows.
    // An update writes only where the stored rows still hold what
    // `p_colLeido` (the declarant as the caller read it: the one a window was
    // opened with), else the data set's own declarant, was read as; a
    // declarant never read is written as it is. After a save the data set's
    // declarant counts as read as it was written.
    bool booMEM_BAS(const vb::CollectionPtr& p_colDatos, bool p_booAlta, const QString& p_strIdioma,
                    bool& p_booImportacion, const vb::CollectionPtr& p_colLeido = nullptr);
    // Instance: deletes the person and declarant rows and the NIF's import mark;
    // the declarations are left alone.
    bool booEliminar(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma);
    // Data set: shows the first error and names its property in `p_strProp`.
    bool booValidar(const vb::CollectionPtr& p_colDatos, QString& p_strProp, const QString& p_strIdioma,
                    qint16 p_intAppRevision);
    // Instance: "ENTIDAD", "SUCURSAL", "DC" and "CUENTA" from a 24-character "CODIBAN".
    void Calcular(const vb::CollectionPtr& p_colDatos);

    static const QString OBJETO;

private:
    static vb::CollectionPtr Envolver(const vb::CollectionPtr& instancia);
    bool booGenerar(bool alta, const vb::CollectionPtr& datos, const vb::CollectionPtr& sentencias);
    bool booEjecutar(const vb::CollectionPtr& sentencias, int indice, bool mensaje, bool siDuplicado);
    // False, after the box that says which text is too long, when one is.
    bool booLongitudesAdmitidas(const vb::CollectionPtr& datos, const QString& idioma);
    bool booGrabarAlta(const vb::CollectionPtr& datos, const vb::CollectionPtr& sentencias, const QString& idioma);

    GQ130_MAIN& m_principal;
};

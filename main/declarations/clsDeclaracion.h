#pragma once

#include "platform/vb/collection.h"
#include "platform/vb/currency.h"

#include <QHash>
#include <QString>
#include <memory>

class GQ130_MAIN;
class clsDefinicionObjeto;

// The record of one form-130 declaration over the main program's managers:
// a blank declaration, loading by its key, saving as new (with the next
// counter of the whole table) or over the stored row, deleting, the derived
// boxes and the validation. It keeps no data: every operation works on the
// collections handed in, the "DEC130" instance itself or a data set holding it
// beside its "DECLARANTE". What it keeps is where an instance the object
// manager makes holds the amounts the calculation reads and writes, found
// for the definition loaded and looked for again when it changes.
class clsDeclaracion {
public:
    explicit clsDeclaracion(GQ130_MAIN& principal) : m_principal(principal) {}

    bool booNueva(const vb::CollectionPtr& p_colDatos);
    bool booBAS_MEM(const vb::CollectionPtr& p_colDatos, const vb::CollectionPtr& p_colDeclarante, qint32 p_lngEjercicio,
                    const QString& p_strPeriodo, qint32 p_lngContador);
    // Saves the declaration of the data set. An existing one is written only
    // when its stored row still holds, in every box a window shows, what
    // `p_colLeida` (the declaration as the caller read it), else the data
    // set's own declaration, was read as; otherwise a box says that another
    // workstation changed it, and nothing is written. After a save the data
    // set's declaration counts as read as it was written.
    bool booMEM_BAS(const vb::CollectionPtr& p_colDatos, bool p_booAlta, const QString& p_strIdioma,
                    const vb::CollectionPtr& p_colLeida = nullptr);
    bool booEliminar(const vb::CollectionPtr& p_colDatos, const vb::CollectionPtr& p_colDeclarante,
                     const QString& p_strIdioma);
    void Calcular(const vb::CollectionPtr& p_colDatos);
    bool booValidar(const vb::CollectionPtr& p_colDatos, QString& p_strProp, const QString& p_strIdioma);

    // The percentage of a base as the form computes it: a floating-point
    // product taken to four decimals half to even, then to cents half away
    // from zero.
    static vb::Currency curAplicarPorcentaje(vb::Currency p_curBase, vb::Currency p_curPorcentaje);

    static const QString OBJETO;

private:
    static vb::CollectionPtr Conjunto(const vb::CollectionPtr& declaracion, const vb::CollectionPtr& declarante);
    bool booSiguienteContador(qint32& contador);
    bool booEjecutarUna(const vb::CollectionPtr& sentencias, bool avisarDuplicado, const QString& idioma);
    vb::Currency Importe(const vb::CollectionPtr& datos, const QString& propiedad);
    void Asignar(const vb::CollectionPtr& datos, const QString& propiedad, const QVariant& valor);
    void CalcularGrupo(const vb::CollectionPtr& datos, int grupo);
    // The same two for a name of the groups' table (a text that lasts the
    // run), read or written in place where the instance holds it.
    vb::Currency ImporteGrupo(const vb::CollectionPtr& datos, const QString& propiedad);
    void AsignarGrupo(const vb::CollectionPtr& datos, const QString& propiedad, vb::Currency valor);
    // The amount's place in the instance (its memory type an amount's and
    // kept by the definition), or 0: the manager is asked then.
    qsizetype lugarImporte(const vb::Collection& datos, const QString& propiedad);
    // Makes sure the places kept are the loaded definition's.
    void ComprobarLugares();

    GQ130_MAIN& m_principal;
    std::shared_ptr<const clsDefinicionObjeto> m_definicion;
    vb::CollectionPtr m_filas;
    qint32 m_numFilas = 0;
    QHash<const QString*, qsizetype> m_lugares;
};

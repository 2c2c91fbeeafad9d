#pragma once

#include "libs/filing/manager/clsCampoConsulta.h"
#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

class QComboBox;
class clsGesPresentacion;

// One filter box of the selection screen: the distinct values of a code field
// (which filters) with their descriptions (which are shown), and the user's
// choice turned into the code field's selection value.
class clsComboConsulta {
public:
    QString strNombre;
    QString strDescripcion;
    bool booOpcionTodos = false;
    qint32 lngAnchura = 0;
    CampoConsultaPtr objCampoCodigo;
    CampoConsultaPtr objCampoDescripcion;
    clsGesPresentacion* objGesPresentacion = nullptr;
    // Rows of two texts keyed by the two columns; the "all" entry is an empty row, first.
    vb::CollectionPtr colValores = vb::Collection::create();

    bool booCargar(const vb::CollectionPtr& p_Valores);
    void CargarValores();
    void CargarComboBox(QComboBox& p_Cbo);
    // The position chosen in the box, from 0; below 0 for none.
    void lngValorSeleccionado(qint32 p_lngValor);
    // The position, from 0, of the entry that shows the current choice: with
    // an "all" entry, no choice is that entry; else the last row whose code
    // is the choice; -1 for none.
    qint32 lngPosicionElegida() const;

private:
    QString strColumnaCodigo() const;
    QString strColumnaDescripcion() const;
};

using ComboConsultaPtr = std::shared_ptr<clsComboConsulta>;
Q_DECLARE_METATYPE(ComboConsultaPtr)

ComboConsultaPtr ComboDe(const QVariant& item);

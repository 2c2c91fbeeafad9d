#pragma once

#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>

class clsGesPresentacion;

// One field of the declaration query: a row of the fields table, with the value
// chosen for it in a filter box (strValorSeleccion; empty for no condition).
class clsCampoConsulta {
public:
    clsGesPresentacion* objGesPresentacion = nullptr;
    QString strNombre;
    QString strTipo;
    qint32 lngLongitud = 0;
    QString strAlinecion;
    QString strDescripcion;
    bool booVisible = false;
    bool booOrdenable = false;
    qint16 intOrdenInicial = 0;
    QString strValorSeleccion;
    QString strTitulo;
    QString strFormateo;
    QString strCampoTablaCas;
    QString strCampoTablaEus;

    // The column of the current language.
    QString strCampoTabla() const;
    bool booCargar(const vb::CollectionPtr& p_Valores);
    // The chosen value as the statement binds it: Null for no choice, a text for
    // a text field, a number for the others (Null, matching nothing, when the
    // value is no number).
    QVariant varValorSQL() const;
    // Whether the field adds a condition to the statement.
    bool booConCondicion() const;
    // 2 centred, 1 right, 0 left.
    qint32 lngColAlignment() const;
    QString strValorFormateado(const QString& p_strValor) const;

private:
    bool castellano() const;
};

using CampoConsultaPtr = std::shared_ptr<clsCampoConsulta>;
Q_DECLARE_METATYPE(CampoConsultaPtr)

// The field held as an item of a field collection; error 13 when the item is none.
CampoConsultaPtr CampoDe(const QVariant& item);

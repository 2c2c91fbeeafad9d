#pragma once

#include <QString>
#include <QtGlobal>

// One element of the filing file as a row of its format table describes it.
// A new element holds empty texts, zeros and false.
class clsCampo_XML {
public:
    QString strNombre;
    qint32 lngLongitud = 0;
    qint32 lngContador = 0;
    QString strVDefecto;
    QString strObjeto;
    QString strPropiedad;
    bool booImprimible = false;
    bool booTratable = false;
    QString strFTO_XML;
    QString strTabla;
    QString strFormatoNombre;
    bool booGenerable = false;
    bool booBiling = false;

    // The element repeats over the rows of a list table.
    bool booCampoTabla() const { return !strTabla.isEmpty(); }
};

#include <QMetaType>

#include <memory>

// The groups of the format hold their elements by shared pointer.
Q_DECLARE_METATYPE(std::shared_ptr<clsCampo_XML>)

#pragma once

#include "platform/vb/collection.h"

#include <QString>

class clsGestorPeriodos;
class QWidget;

// What the component's shared code asks of the writ class it works for: any
// of the three writ classes fits.
class IEscrito {
public:
    virtual ~IEscrito() = default;

    // The write database (writs and their persons); empty for the component's
    // own default.
    virtual QString strBDEscrituraPA() const = 0;
    // The main program's read database (models, years, concepts, the body).
    virtual QString strBDProgramaAyuda() const = 0;
    // The writ's period manager, loaded by the session's start.
    virtual clsGestorPeriodos& objPeriodo() = 0;

    // Makes the collection a fresh instance of the writ object.
    virtual bool booNuevo(const vb::CollectionPtr& p_colObjeto) = 0;
    // Reads the stored writ numbered lngSecuencia into the data set.
    virtual bool booBAS_MEM(const vb::CollectionPtr& p_colDatos) = 0;
    // Stores the part of the writ that the connection names: inserted while
    // the writ is new (`p_booAlta`), updated otherwise; a person connection
    // (`p_booPersona`) stores a person row.
    virtual bool booMEM_BAS(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma,
                            const QString& p_strConexion, bool p_booAlta, bool p_booPersona) = 0;
    // Validates the writ object's instance for the screen `p_strForm` ("" the
    // whole writ); shows the first finding and names its property.
    virtual bool booValidar(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma, QString& p_strCampo,
                            const QString& p_strForm) = 0;
    // The number of the writ being edited.
    virtual qint32 lngSecuencia() const = 0;
    virtual void lngSecuencia(qint32 p_lngSecuencia) = 0;
    // True until a part of this writ has been stored or a stored writ chosen.
    virtual bool booPrimeraVez() const = 0;
    virtual void booPrimeraVez(bool p_booPrimeraVez) = 0;
};

// The main window of a writ, as the shared procedures see it.
class IVentanaEscrito {
public:
    virtual ~IVentanaEscrito() = default;
    virtual QWidget* ventana() = 0;
    // The number of the stored writ chosen in the writ list (0: none).
    virtual void lngSecuencia(qint32 p_lngSecuencia) = 0;
};

#pragma once

#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

class QWidget;
class clsGestorVariables;

// The captions of one window's controls in both languages (the rows of
// DEFINICIONES_PAN for that window), with their run-time variables replaced.
class clsDefinicionPantalla {
public:
    clsDefinicionPantalla() = default;

    // The rows, without keys, each six texts by position: PANTALLA, CONTROL,
    // INDICE, the Spanish caption, the Basque caption, TIPOCONTROL.
    vb::CollectionPtr Controles() const { return m_controles; }
    void Controles(const vb::CollectionPtr& v) { m_controles = v; }
    QString strPantalla() const { return m_pantalla; }
    void strPantalla(const QString& v) { m_pantalla = v; }
    QString strKey() const { return m_pantalla; }

    // Centres the window when asked and captions every control of the
    // definition: the Basque caption for the language "E", the Spanish one
    // otherwise. True when every row's control was found and captioned.
    bool booInicializarPantalla(QWidget* p_Form, const QString& p_strIdioma, bool p_booCentrar);

    // Appends the row's six values to `p_colDefinicionModificada`, the two
    // captions with their run-time variables replaced.
    static bool booObtenerDefinicionModificada(const vb::CollectionPtr& p_colDefinicion,
                                               const vb::CollectionPtr& p_colDefinicionModificada,
                                               const clsGestorVariables& p_objGestorVariables);

private:
    vb::CollectionPtr m_controles = vb::Collection::create();
    QString m_pantalla;
};

using DefinicionPantallaPtr = std::shared_ptr<clsDefinicionPantalla>;
Q_DECLARE_METATYPE(DefinicionPantallaPtr)

#pragma once

#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

class QObject;
class QWidget;
class clsGestorPantallas;
class clsgestorObjetos;

// The bindings of one window's controls to business-object properties (the
// rows of INTERFACES_PAN for that window), and the one engine that moves
// values along them: preparing the controls, data set to controls, controls
// to data set, and a data set rendered as one grid row or as a list of texts.
//
// A data set is a collection of object instances keyed by object name. Every
// row is handled by itself: a failing row is reported ("Transferencia") and
// the next one runs; the results are true when every row went through.
class clsInterfazPantalla {
public:
    clsInterfazPantalla() = default;

    // The manager that owns this interface (not owned back).
    clsGestorPantallas* GestorPantallas() const { return m_gestor; }
    void GestorPantallas(clsGestorPantallas* v) { m_gestor = v; }
    // The rows, each eight texts by position (PANTALLA, OBJETO, PROPIEDAD,
    // CONTROL, INDICE, TIPOCONTROL, FORMATO, ALINEACION), keyed by binding key.
    vb::CollectionPtr Controles() const { return m_controles; }
    void Controles(const vb::CollectionPtr& v) { m_controles = v; }
    QString strPantalla() const { return m_pantalla; }
    void strPantalla(const QString& v) { m_pantalla = v; }
    QString strKey() const { return m_pantalla; }

    // The formatted values of the bound properties joined by tabs, one cell a binding.
    QString strMEM_GRID(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos,
                        const QString& p_strIdioma);
    // Appends the formatted values to the list; nothing when no list is given.
    void MEM_LIST(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos, const QString& p_strIdioma,
                  const vb::CollectionPtr& p_colValoresListado);
    // Prepares every bound control: length, alignment, input rules and, as
    // tooltip, the property's description in the language.
    bool booPAN_INI(QWidget* p_Form, clsgestorObjetos& p_GestorObjetos, const QString& p_strIdioma);
    bool booMEM_PAN(QWidget* p_Form, const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos,
                    const QString& p_strIdioma);
    // Reads the controls into the instances of the data set, in place.
    bool booPAN_MEM(QWidget* p_Form, const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos,
                    const QString& p_strIdioma);
    // The control bound to the object's property; false after a box titled
    // "Obtener Control" when the window binds none.
    bool booObtenerControl(QWidget* p_Form, const QString& p_strObjeto, const QString& p_strPropiedad,
                           QObject*& p_Control);

private:
    enum class Modo { PAN_INI, MEM_PAN, PAN_MEM, MEM_GRID, MEM_LIST };
    bool Transferencia(QWidget* p_Form, const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos,
                       Modo p_Modo, QString& p_strFila, const QString& p_strIdioma,
                       const vb::CollectionPtr& p_colLista);

    clsGestorPantallas* m_gestor = nullptr;
    vb::CollectionPtr m_controles = vb::Collection::create();
    QString m_pantalla;
};

using InterfazPantallaPtr = std::shared_ptr<clsInterfazPantalla>;
Q_DECLARE_METATYPE(InterfazPantallaPtr)

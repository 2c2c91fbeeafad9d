#pragma once

#include "common/clsMiniGesObj.h"
#include "platform/vb/collection.h"

#include <QString>

class QObject;
class QWidget;

// What a window asks of one object to manage its own controls:
// - layout: records the window's size and the geometry of the registered
//   controls, and on every resize moves and stretches them by the change of
//   the window's size (divided by each control's proportion);
// - value memory: keeps the values of registered controls in a settings file;
// - enabled-state memory: records whether each control is enabled, disables
//   them all during a long run, and gives each its state back.
//
// Controls are found by name and index (see ControlesFormulario); sizes are in
// the window's units. Use from a form:
//     m_manejador.InicializarFormularioNormal(this);          // in the constructor
//     m_manejador.AsignarControlAdaptable(lista, true, true, false, false);
//     m_manejador.AsignarControlAdaptable(boton, false, false, true, true);
//     void resizeEvent(QResizeEvent*) override { m_manejador.Resize(this); }
//
// Libraries that need more members derive from it: the lists are protected.
class clsManejadorControles {
public:
    clsManejadorControles();
    virtual ~clsManejadorControles() = default;

    QString strFicheroConfiguracion() const { return m_ficheroConfiguracion; }
    void strFicheroConfiguracion(const QString& valor) { m_ficheroConfiguracion = valor; }

    void InicializarFormularioNormal(QWidget* p_Form);
    void InicializarFormularioMdiChild(QWidget* p_Form, qint32 p_lngWidth, qint32 p_lngHeight);
    void AsignarControlAdaptable(QObject* p_Control, bool p_booControlarAncho, bool p_booControlarAlto,
                                 bool p_booDesplazarHorizontal, bool p_booDesplazarVertical,
                                 qint32 p_lngProporcionAncho = 1, qint32 p_lngProporcionAlto = 1);
    void AsignarControlConMemoria(QObject* p_Control, QString p_strSeccion, QString p_strVariable,
                                  const QString& p_strVDefecto);
    void CargarControlesConMemoria(QWidget* p_frmForm);
    void GuardarControlesConMemoria(QWidget* p_frmForm);
    void Resize(QWidget* p_frmForm);
    void GuardarEstadoControles(QWidget* p_frmForm);
    void RecuperarEstadoControles(QWidget* p_frmForm);
    void DeshabilitarControles(QWidget* p_frmForm);

    // The reference size (-1, -1 until initialised).
    qint32 lngAnchoReferencia() const { return m_anchoReferencia; }
    qint32 lngAltoReferencia() const { return m_altoReferencia; }

protected:
    bool booInicializado() const;
    // The settings file's value, trimmed, at most 255 characters; "" on failure.
    QString strLeerValorFichero(const QString& fichero, const QString& seccion, const QString& clave,
                                const QString& defecto) const;
    void EscribirValorFichero(const QString& fichero, const QString& seccion, const QString& clave,
                              const QString& valor) const;
    void AjustarControl(QWidget* ventana, const vb::CollectionPtr& registro, qint32 cambioAncho, qint32 cambioAlto);

    clsMiniGesObj m_gesObj;
    QString m_ficheroConfiguracion;
    qint32 m_anchoReferencia = -1;
    qint32 m_altoReferencia = -1;
    vb::CollectionPtr m_adaptables;   // "OBJ1" instances
    vb::CollectionPtr m_memoria;      // "OBJ2" instances
    vb::CollectionPtr m_estados;      // {"INDEX", "NAME", "ENABLED"}
};

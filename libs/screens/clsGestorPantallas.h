#pragma once

#include "libs/screens/clsDefinicionPantalla.h"
#include "libs/screens/clsFormato.h"
#include "libs/screens/clsInterfazPantalla.h"
#include "platform/vb/collection.h"

#include <QString>
#include <memory>

class QObject;
class QWidget;
class F_INICIO;
class clsGestorVariables;
class clsInterfazAlmacDAO36;
class clsgestorObjetos;

// The screen manager: which control of which window shows which property of
// which business object, how the value is formatted, and each control's
// caption in both languages, loaded from the definition tables
// INTERFACES_PAN_FORMATOS, INTERFACES_PAN and DEFINICIONES_PAN. A window asks
// for its entries by its own name: `Interfaces` (bindings and value
// transfer) and `Definiciones` (captions). Each consumer creates and loads its
// own manager; it creates none of the managers it works with.
//
// The collections hold FormatoPantallaPtr, InterfazPantallaPtr and
// DefinicionPantallaPtr items under their names (keys compared without regard
// to case). The query descriptions (`*_Campos`, `*_Tablas`,
// `*_CamposOrdenacion`) may be replaced before a load.
class clsGestorPantallas {
public:
    clsGestorPantallas();
    ~clsGestorPantallas();
    clsGestorPantallas(const clsGestorPantallas&) = delete;
    clsGestorPantallas& operator=(const clsGestorPantallas&) = delete;

    vb::CollectionPtr Interfaces() const { return m_interfaces; }
    void Interfaces(const vb::CollectionPtr& v) { m_interfaces = v; }
    vb::CollectionPtr Interfaces_Campos() const { return m_interfacesCampos; }
    void Interfaces_Campos(const vb::CollectionPtr& v) { m_interfacesCampos = v; }
    vb::CollectionPtr Interfaces_CamposOrdenacion() const { return m_interfacesOrden; }
    void Interfaces_CamposOrdenacion(const vb::CollectionPtr& v) { m_interfacesOrden = v; }
    vb::CollectionPtr Interfaces_Tablas() const { return m_interfacesTablas; }
    void Interfaces_Tablas(const vb::CollectionPtr& v) { m_interfacesTablas = v; }
    vb::CollectionPtr Definiciones() const { return m_definiciones; }
    void Definiciones(const vb::CollectionPtr& v) { m_definiciones = v; }
    vb::CollectionPtr Definiciones_Campos() const { return m_definicionesCampos; }
    void Definiciones_Campos(const vb::CollectionPtr& v) { m_definicionesCampos = v; }
    vb::CollectionPtr Definiciones_CamposOrdenacion() const { return m_definicionesOrden; }
    void Definiciones_CamposOrdenacion(const vb::CollectionPtr& v) { m_definicionesOrden = v; }
    vb::CollectionPtr Definiciones_Tablas() const { return m_definicionesTablas; }
    void Definiciones_Tablas(const vb::CollectionPtr& v) { m_definicionesTablas = v; }
    vb::CollectionPtr Formatos() const { return m_formatos; }
    void Formatos(const vb::CollectionPtr& v) { m_formatos = v; }
    vb::CollectionPtr Formatos_Campos() const { return m_formatosCampos; }
    void Formatos_Campos(const vb::CollectionPtr& v) { m_formatosCampos = v; }
    vb::CollectionPtr Formatos_CamposOrdenacion() const { return m_formatosOrden; }
    void Formatos_CamposOrdenacion(const vb::CollectionPtr& v) { m_formatosOrden = v; }
    vb::CollectionPtr Formatos_Tablas() const { return m_formatosTablas; }
    void Formatos_Tablas(const vb::CollectionPtr& v) { m_formatosTablas = v; }

    // The window's interface or definition by name; vb::Error 5 when the
    // manager holds none of that name.
    InterfazPantallaPtr Interfaz(const QString& p_strPantalla) const;
    DefinicionPantallaPtr Definicion(const QString& p_strPantalla) const;

    // Loads formats, interfaces and definitions (in that order; a failing
    // step skips the rest), replacing what an earlier load left. A year above
    // 0 becomes the run-time variable EJERCICIO of the captions.
    bool booCargarGestorPantallas(clsInterfazAlmacDAO36& p_InterfazAlmacenamiento, qint32 p_lngEjercicio);

    // A new splash window, not yet shown; the manager need not be loaded.
    void ObtenerPantallaInicio(std::unique_ptr<F_INICIO>& p_Form) const;

    // Lets the user pick one entry of a list of codes with descriptions
    // ("CODIGO", "DES_CAS", "DES_EUS") in a modal window, the wide one with
    // `p_booMostrarListaExtendida`. True with the code and description
    // picked; false, with both emptied, when the user did not accept.
    bool booDesplegarListaDescripciones(const vb::CollectionPtr& p_Lista, const QString& p_strIdioma,
                                        QString& p_strCodigo, QString& p_strDescripcion,
                                        const QString& p_strTitulo = QString(), qint32 p_lngAncho = 0,
                                        qint32 p_lngAlto = 0, bool p_booOrdenable = true,
                                        const QString& p_strCaptionOption1 = QString(),
                                        const QString& p_strCaptionOption2 = QString(),
                                        bool p_booMostrarListaExtendida = false,
                                        const vb::CollectionPtr& p_colDatosAOcultar = nullptr,
                                        const vb::CollectionPtr& p_colDatosAMostrar = nullptr) const;

    // Operations on the one control of `p_Form` that its interface binds to
    // the object's property. Each shows only the look-up's boxes and passes
    // over a step the control does not take.
    void Enfocar(const QString& p_strObjeto, const QString& p_strPropiedad, QWidget* p_Form,
                 const QString& p_strInterfaz);
    void Habilitar(const QString& p_strObjeto, const QString& p_strPropiedad, QWidget* p_Form,
                   const QString& p_strInterfaz);
    // Disabled, out of the tab order and, for a formatted text box, pale
    // yellow (&HC0FFFF) or, for a special field, pale green (&HCCFFCC).
    void DesHabilitar(const QString& p_strObjeto, const QString& p_strPropiedad, QWidget* p_Form,
                      const QString& p_strInterfaz, bool p_booEspecial = false);
    void Vaciar(const QString& p_strObjeto, const QString& p_strPropiedad, QWidget* p_Form,
                const QString& p_strInterfaz);
    void EnviarValor(const QString& p_strObjeto, const QString& p_strPropiedad, const QString& p_strValor,
                     QWidget* p_Form, const QString& p_strInterfaz);
    bool booObtenerReferenciaControl(QWidget* p_Form, const QString& p_strInterfaz, const QString& p_strObjeto,
                                     const QString& p_strPropiedad, QObject*& p_Control);
    // Hands the language to every control declaring a `strIdioma` property,
    // then prepares the window's bound controls.
    void InicializarInterfaz(QWidget* p_Form, clsgestorObjetos& p_GestorObjetos, const QString& p_strInterfaz,
                             const QString& p_strIdioma);

    // "DECLARANTE", "NIF" give DECLARANTE_NIF.
    QString strClaveCampoInterfaz(const QString& p_strObjeto, const QString& p_strPropiedad) const;
    // True for an empty name or a loaded format.
    bool booExisteFormato(const QString& p_strFormato) const;
    // Copies the named format into the caller's record (not its maximum of
    // digits); a format not loaded leaves it as it was, after a box.
    void CopiarFormato(const QString& p_strFto, clsFormato& p_Fto) const;

private:
    // Reads one table whole through the storage interface and hands each row to `cargarFila`.
    template <typename F>
    bool booCargarTabla(clsInterfazAlmacDAO36& almacen, const vb::CollectionPtr& destino,
                        const vb::CollectionPtr& campos, const vb::CollectionPtr& tablas,
                        const vb::CollectionPtr& orden, const char* titulo, F&& cargarFila);
    bool CargarFormatos(clsInterfazAlmacDAO36& almacen);
    bool CargarInterfaces(clsInterfazAlmacDAO36& almacen);
    bool CargarDefiniciones(clsInterfazAlmacDAO36& almacen);
    static bool booAgregarElemento(const vb::CollectionPtr& coleccion, const QVariant& elemento, const QString& clave);

    vb::CollectionPtr m_condiciones;
    std::unique_ptr<clsGestorVariables> m_variables;
    vb::CollectionPtr m_interfaces, m_interfacesCampos, m_interfacesOrden, m_interfacesTablas;
    vb::CollectionPtr m_definiciones, m_definicionesCampos, m_definicionesOrden, m_definicionesTablas;
    vb::CollectionPtr m_formatos, m_formatosCampos, m_formatosOrden, m_formatosTablas;
};

#pragma once

#include "common/BFG_BAS.h"
#include "platform/vb/collection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

class F_AVANCE;
class F_AVISOFORMAPAGO;
class F_CAMBIARFP;
class F_IBAN;
class F_IMPRESORA;
class F_SELECCION;
class IGrabarDatosBanco;
class IPresentacion;
class clsArbolErrores;
class clsGesMSG;
class clsImpresoraActual;
namespace presentacion {
class frmProgreso;
}
class QWidget;

// The filing manager: the configuration of the selection screen (query fields,
// filter boxes, sort order, messages) read from the definitions database, the
// data database on which the declarations are queried, the declaration rows of
// the last query, and the dialogs of the filing road, which it creates with
// itself and keeps for its whole life. The main program creates one, sets its
// properties, loads its configuration, uses it, and ends it with Cerrar.
class clsGesPresentacion {
public:
    clsGesPresentacion();
    ~clsGesPresentacion();
    clsGesPresentacion(const clsGesPresentacion&) = delete;
    clsGesPresentacion& operator=(const clsGesPresentacion&) = delete;

    bool booPosibilidadElegirImpresora() const { return m_elegirImpresora; }
    void booPosibilidadElegirImpresora(bool v) { m_elegirImpresora = v; }
    QString strNombre() const { return m_nombre; }
    void strNombre(const QString& v) { m_nombre = v; }
    QString strIdioma() const { return m_idioma; }
    void strIdioma(const QString& v) { m_idioma = v; }
    QString strCaption() const { return m_caption; }
    void strCaption(const QString& v) { m_caption = v; }
    QString strBD() const { return m_bd; }
    void strBD(const QString& v) { m_bd = v; }
    BFG_BAS::DatabasePtr dtbW() const { return m_dtbW; }
    void dtbW(const BFG_BAS::DatabasePtr& v) { m_dtbW = v; }
    QString strConsulta() const { return m_consulta; }
    void strConsulta(const QString& v) { m_consulta = v; }
    bool booExclusivo() const { return m_exclusivo; }
    void booExclusivo(bool v) { m_exclusivo = v; }
    QString strFicConfiguracion() const { return m_ficConfiguracion; }
    void strFicConfiguracion(const QString& v) { m_ficConfiguracion = v; }
    IPresentacion* objPresentacion() const { return m_presentacion; }
    void objPresentacion(IPresentacion* v) { m_presentacion = v; }
    bool booHabilitarFormaPago() const { return m_habilitarFormaPago; }
    void booHabilitarFormaPago(bool v) { m_habilitarFormaPago = v; }
    bool booHabilitarInternet() const { return m_habilitarInternet; }
    void booHabilitarInternet(bool v) { m_habilitarInternet = v; }
    IGrabarDatosBanco* objGrabDatosBanco() const { return m_grabDatosBanco; }
    void objGrabDatosBanco(IGrabarDatosBanco* v) { m_grabDatosBanco = v; }
    QString strModelo() const { return m_modelo; }
    void strModelo(const QString& v) { m_modelo = v; }
    bool booHabilitarImpDeclaracion() const { return m_habilitarImpDeclaracion; }
    void booHabilitarImpDeclaracion(bool v) { m_habilitarImpDeclaracion = v; }
    vb::CollectionPtr colCampos() const { return m_campos; }
    void colCampos(const vb::CollectionPtr& v) { m_campos = v; }
    vb::CollectionPtr colCombos() const { return m_combos; }
    void colCombos(const vb::CollectionPtr& v) { m_combos = v; }
    vb::CollectionPtr colDeclaraciones() const { return m_declaraciones; }
    void colDeclaraciones(const vb::CollectionPtr& v) { m_declaraciones = v; }
    vb::CollectionPtr colOrden() const { return m_orden; }
    void colOrden(const vb::CollectionPtr& v) { m_orden = v; }
    F_IMPRESORA* frmImpresora() const { return m_frmImpresora.get(); }
    F_AVANCE* frmAvance() const { return m_frmAvance.get(); }
    presentacion::frmProgreso* frmProgreso() const { return m_frmProgreso.get(); }
    F_AVISOFORMAPAGO* frmAvisoCartaPago() const { return m_frmAvisoCartaPago.get(); }
    F_CAMBIARFP* frmCambiarFP() const { return m_frmCambiarFP.get(); }
    // The IBAN dialog of the last booMostrarPantallaIBAN, closed, for its results.
    F_IBAN* frmIBAN() const { return m_frmIBAN.get(); }
    F_SELECCION* frmSeleccion() const { return m_frmSeleccion.get(); }
    clsGesMSG* objGestorMensajes() const { return m_mensajes.get(); }
    clsArbolErrores* objArbolErrores() const { return m_arbol.get(); }
    // The library's one current printer, handed to every window that prints.
    std::shared_ptr<clsImpresoraActual> objImpresora() const { return m_impresora; }

    void Cerrar();
    bool booCargarConfiguracion(const QString& p_strBDL);
    // The declaration query. Its values are bound: colValoresSQL gives them in the
    // order of the statement's "?".
    QString strSQL_SELECT();
    QVariantList colValoresSQL() const;
    void CargarConfiguracionPersonal();
    void GuardarConfiguracionPersonal();
    bool booCargarDeclaraciones();
    QString strListaOrdenacion() const;
    bool booMostrarPantallaIBAN();
    // Shows the selection screen and returns when it has closed.
    bool booMostrarPantallaSeleccion();
    // The list is printed by the selection screen; this one does nothing.
    void ImprimirLista() {}

    // Services to the presentation road.
    bool booComprobarCampoComun(const QString& p_strCampo, const vb::CollectionPtr& p_colDeclaraciones);
    void MostrarFormularioAvance();
    void MostrarFormularioImpresion();
    // Hides p_Formulario while the notice is up.
    void MostrarFormularioAvisoCartaPago(QWidget* p_Formulario);
    void MostrarFormularioCambiarFP();
    bool booElegirImpresora(QString& p_strTitulo, QString& p_strPrinter, qint32& p_lngCopias);
    void MostrarMensajeDomiciliacionCartaPago(qint16 p_intDomi, qint16 p_intCP, bool& p_booCancelado,
                                              QWidget* p_Formulario);
    void MostrarMensajeSinOpcionCambioFP(const QString& p_strMensaje);
    // Starts the print module from its program and argument vector (no shell) and
    // waits for its end; true only when it ended with status 0.
    bool booLlamarModuloImpresion(const QString& p_strPrograma, const QStringList& p_colArgumentos);
    // The reason a print module gave for a run that never happened: its last
    // line "RED13014: " on standard error, without the mark; empty when none.
    static QString strMotivoModulo(const QByteArray& p_Dicho);
    void booMostrarFichero(const QString& p_strFichero);
    QVariant booActivarFormularioSeleccion();
    void ActivarFormularioSeleccion();
    void MostrarFormularioProgreso();
    QString strNombreFicheroInternet(qint16 p_intEjercicio, const QString& p_strPeriodicidad, qint16 p_intNumeroPeriodo,
                                     qint32 p_lngNumDeclaraciones, const QString& p_strNif, const QString& p_strModelo,
                                     const QString& p_strRuta) const;
    QString strNombreFicheroPDF(qint16 p_intEjercicio, const QString& p_strPeriodicidad, qint16 p_intNumeroPeriodo,
                                qint32 p_lngNumDeclaraciones, const QString& p_strNif, const QString& p_strModelo,
                                const QString& p_strRuta, bool p_booImpColectiva = false,
                                const QString& p_strPrefijo = QString()) const;
    bool booMostrarConexionAurkezbide();

    // strConsulta when it is a plain name; raises error 3125 otherwise.
    QString strConsultaSegura() const;
    // The three texts of the e-filing prompt, read by the configuration load.
    QString strAurkezbidePregunta() const { return m_aurkezbide[0]; }
    QString strAurkezbideCheck() const { return m_aurkezbide[1]; }
    QString strAurkezbideAviso() const { return m_aurkezbide[2]; }

private:
    bool booCargarCampos(const BFG_BAS::DatabasePtr& definiciones);
    bool booCargarCombos(const BFG_BAS::DatabasePtr& definiciones);
    void CargarOrdenacionInicial();
    QString strListaCampos(const vb::CollectionPtr& campos) const;
    QString strClausulaWhere() const;
    QString strTabla(const QString& sufijo) const;
    QString strSeccionPrincipal() const;

    bool m_elegirImpresora = false;
    QString m_nombre = QStringLiteral("PRESENTACION");
    QString m_idioma = QStringLiteral("C");
    QString m_caption;
    QString m_bd;
    BFG_BAS::DatabasePtr m_dtbW;
    QString m_consulta;
    bool m_exclusivo = false;
    QString m_ficConfiguracion;
    IPresentacion* m_presentacion = nullptr;
    bool m_habilitarFormaPago = false;
    bool m_habilitarInternet = true;
    IGrabarDatosBanco* m_grabDatosBanco = nullptr;
    QString m_modelo;
    bool m_habilitarImpDeclaracion = true;
    vb::CollectionPtr m_campos, m_combos, m_declaraciones, m_orden;
    std::shared_ptr<clsImpresoraActual> m_impresora;
    std::unique_ptr<F_IMPRESORA> m_frmImpresora;
    std::unique_ptr<F_AVANCE> m_frmAvance;
    std::unique_ptr<presentacion::frmProgreso> m_frmProgreso;
    std::unique_ptr<F_AVISOFORMAPAGO> m_frmAvisoCartaPago;
    std::unique_ptr<F_CAMBIARFP> m_frmCambiarFP;
    std::unique_ptr<F_IBAN> m_frmIBAN;
    std::unique_ptr<F_SELECCION> m_frmSeleccion;
    F_SELECCION* m_seleccionActiva = nullptr;
    std::unique_ptr<clsGesMSG> m_mensajes;
    std::unique_ptr<clsArbolErrores> m_arbol;
    QString m_aurkezbide[3];
    // Settings are saved only over a configuration that loaded whole.
    bool m_cargaCompleta = false;
};

#pragma once

#include "libs/additional/core/IEscrito.h"
#include "libs/additional/core/VARGLOBAL.h"
#include "libs/additional/core/clsGestorPeriodos.h"
#include "platform/vb/collection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The behaviour the three writ classes share: the person values handed in by
// the caller, the show around one session, and the four data operations on
// the writ object (new instance, read the stored writ, store a part, validate).
// Each writ class gives its names; the appeal adds its own rules.
//
// A writ is numbered when its row is first inserted (the highest number plus
// 1 and the insert in one transaction), not when the show starts: a number
// taken at the start could be stored first by another workstation, and this
// writ would then read and overwrite that one. Reading works only on a writ
// that this show inserted or that the user chose from the list.
class clsEscrito : public IEscrito {
public:
    // The fixed names of one kind of writ.
    struct Definicion {
        QString strTipo;            // "REQ", "REC", "REP": the session's and the print document's code
        QString strObjeto;          // the writ object
        QString strPrefijo;         // its properties' prefix
        QString strTabla;           // its table in the write database
        QString strPrefijoPersona;  // the taxpayer's (appellant's) properties
        QString strPrefijoRepresentante;
        QString strPantallaPersonas;
        QStringList colConexiones;  // read by booBAS_MEM in this order; the last two are the persons'
        qint32 lngTituloValidacion = 0;  // code of group "CLS"
        QString strTituloMostrar, strTituloNuevo, strTituloMEM_BAS, strTituloBAS_MEM, strTituloValidar,
            strTituloCalculados;
    };

    // Shows the writ's main window (the factory that the main windows' library
    // fills); the window runs modally and returns when it is closed.
    using FabricaVentana = std::function<void(clsEscrito& p_objClase, const vb::CollectionPtr& p_colContribuyente,
                                              const vb::CollectionPtr& p_colRepresentante, const QString& p_strIdioma,
                                              const QString& p_strModelo)>;

    explicit clsEscrito(Definicion p_Definicion);
    ~clsEscrito() override;

    const Definicion& Nombres() const { return m_def; }
    VARGLOBAL& Globales() { return m_globales; }
    void Ventana(FabricaVentana p_fabrica) { m_fabrica = std::move(p_fabrica); }

    bool booPrimeraVez() const override { return m_booPrimeraVez; }
    void booPrimeraVez(bool p) override { m_booPrimeraVez = p; }
    qint32 lngSecuencia() const override { return m_lngSecuencia; }
    // A number given from outside names a stored writ (the one chosen in the list).
    void lngSecuencia(qint32 p) override;
    bool booVariosModelos() const { return m_booVariosModelos; }
    void booVariosModelos(bool p) { m_booVariosModelos = p; }
    QString strBDProgramaAyuda() const override { return m_strBDProgramaAyuda; }
    void strBDProgramaAyuda(const QString& p) { m_strBDProgramaAyuda = p; }
    QString strBDEscrituraPA() const override { return m_strBDEscrituraPA; }
    void strBDEscrituraPA(const QString& p) { m_strBDEscrituraPA = p; }
    bool booSinEjercicioyPeriodo() const { return m_booSinEjercicioyPeriodo; }
    void booSinEjercicioyPeriodo(bool p) { m_booSinEjercicioyPeriodo = p; }
    clsGestorPeriodos& objPeriodo() override { return *m_objPeriodo; }

    void AsignarNIF(const QString& p_strValor, bool p_booRepre = false);
    void AsignarNombre(const QString& p_strValor, bool p_booRepre = false);
    void AsignarDomicilio(const QString& p_strValor, bool p_booRepre = false);
    void AsignarNumero(const QString& p_strValor, bool p_booRepre = false);
    void AsignarPiso(const QString& p_strValor, bool p_booRepre = false);
    void AsignarEscalera(const QString& p_strValor, bool p_booRepre = false);
    void AsignarPuerta(const QString& p_strValor, bool p_booRepre = false);
    void AsignarCPO(const QString& p_strValor, bool p_booRepre = false);
    void AsignarMunicipio(const QString& p_strValor, bool p_booRepre = false);
    void AsignarProvincia(const QString& p_strValor, bool p_booRepre = false);
    void AsignarTelefono(const QString& p_strValor, bool p_booRepre = false);
    void AsignarEmail(const QString& p_strValor, bool p_booRepre = false);

    bool booNuevo(const vb::CollectionPtr& p_colDatos) override;
    bool booMEM_BAS(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma, const QString& p_strConexion,
                    bool p_booAlta, bool p_booPersona) override;
    // `p_colDatos` is the writ object's instance; `p_strForm` the screen
    // accepted ("" the whole writ before printing). Shows the first finding.
    bool booValidar(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma, QString& p_strCampo,
                    const QString& p_strForm) override;
    bool booBAS_MEM(const vb::CollectionPtr& p_colDatos) override;

    // The print values of the writ object in the data set.
    virtual void ObtenerValoresCalculados(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma);

    // The person values handed in (for the windows and the tests).
    vb::CollectionPtr colContribuyente() const { return m_colContribuyente; }
    vb::CollectionPtr colRepresentante() const { return m_colRepresentante; }

protected:
    // The family's show: session, person values, main window, end.
    void Mostrar(const QString& p_strIdioma, const QString& p_strModelo, bool p_booPruebas);
    QString strPropiedad(const char* p_strSufijo) const { return m_def.strPrefijo + QString::fromLatin1(p_strSufijo); }
    QString strTexto(const vb::CollectionPtr& p_colObjeto, const QString& p_strPropiedad);
    void AsignarTexto(const vb::CollectionPtr& p_colObjeto, const QString& p_strPropiedad, const QString& p_strValor);
    // The derived values every writ has: period, body, concept.
    void ValoresComunes(const vb::CollectionPtr& p_colObjeto, const QString& p_strIdioma, bool p_booSustituirOrgano);

private:
    void AsignarCampo(bool p_booRepre, const char* p_strClave, const QString& p_strValor, const char* p_strTitulo);
    void CalcularSecuencia();
    qint32 lngSiguienteNumero();
    bool booEjecutar(const vb::CollectionPtr& p_colDatos, const QString& p_strConexion, bool p_booAlta,
                     bool& p_booDuplicada);
    void AvisarNumeroRepetido(const QString& p_strIdioma);
    bool booInsertarEscrito(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma,
                            const QString& p_strConexion);
    void AsignarNumero(const vb::CollectionPtr& p_colDatos);

    Definicion m_def;
    VARGLOBAL m_globales;
    FabricaVentana m_fabrica;
    bool m_booPrimeraVez = true;
    qint32 m_lngSecuencia = 0;
    // True once the writ numbered m_lngSecuencia is this show's own: inserted
    // by it or chosen from the list.
    bool m_booPropio = false;
    bool m_booVariosModelos = false;
    QString m_strBDProgramaAyuda;
    QString m_strBDEscrituraPA;
    bool m_booSinEjercicioyPeriodo = false;
    std::unique_ptr<clsGestorPeriodos> m_objPeriodo;
    vb::CollectionPtr m_colContribuyente;
    vb::CollectionPtr m_colRepresentante;
    bool m_booContribuyenteDado = false;
    bool m_booRepresentanteDado = false;
};

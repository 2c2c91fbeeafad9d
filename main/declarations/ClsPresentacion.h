#pragma once

#include "libs/filing/manager/IPresentacion.h"
#include "platform/vb/collection.h"
#include "platform/vb/currency.h"

#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CarpetaEjecucion;
class ClsObjGrabarDatosBanco;
class ClsFormato;
class F_IMPRESORA;
class GQ130_MAIN;
class QIODevice;
class QWidget;
class clsListaErrores;

// The presentation of form-130 declarations: the checks of a selection, the
// print options, one data file and one parameters file for the whole run, the
// print module started through the filing manager and waited for, its log
// read, and the declarations stamped as presented when it logged no grave
// error. The form-130 window calls it for its one saved declaration without a
// filing manager (the road makes and closes its own); the selection screen
// calls it through IPresentacion with its rows and itself.
class ClsPresentacion : public IPresentacion {
public:
    explicit ClsPresentacion(GQ130_MAIN& principal);
    ~ClsPresentacion() override;

    QString strIdioma() const { return m_idioma; }
    void strIdioma(const QString& v) { m_idioma = v; }
    bool booAurkezbideMostrado() const { return m_aurkezbideMostrado; }
    void booAurkezbideMostrado(bool v) { m_aurkezbideMostrado = v; }

    bool booValidarSeleccion(const vb::CollectionPtr& p_colDatos, const QString& p_strTipo,
                             const vb::CollectionPtr& p_colErrores) override;
    // With p_booPantalla (the declaration window) nothing is checked here: the
    // road validates the window's declaration itself.
    bool booValidarSeleccion(const vb::CollectionPtr& p_colDatos, const QString& p_strTipo,
                             const vb::CollectionPtr& p_colErrores, bool p_booPantalla);
    // Selection mode: the rows chosen on the manager's selection screen.
    bool booRealizarPresentacion(const vb::CollectionPtr& p_colDatos, const QString& p_strTipo, bool& p_booRefresh,
                                 clsGesPresentacion& p_objPresentacion) override;
    // Single-declaration mode: the window's data set ("DECLARANTE", "DEC130");
    // the road makes, configures and closes a filing manager of its own.
    bool booRealizarPresentacion(const vb::CollectionPtr& p_colDatos, const QString& p_strTipo, bool& p_booRefresh);
    bool booModificarFormaPago(clsGesPresentacion& p_Presentacion, const vb::CollectionPtr& p_colDatos) override;

    // What the form-130 window's print ("P") and internet ("I") commands run
    // on the declaration it has just saved.
    static bool booPresentarDeclaracion(GQ130_MAIN& principal, const vb::CollectionPtr& p_colDatos,
                                        const QString& p_strTipo, const QString& p_strIdioma);

    // The main window's print-and-internet command: the filing manager's
    // selection screen over the user database, calling back a presentation
    // object in the language given; the main window stays disabled meanwhile.
    static void MostrarSeleccion(GQ130_MAIN& principal, const QString& p_strIdioma, QWidget* p_ventanaPrincipal);

    // The print module, from the program folder.
    static QString strModuloImpresion(const QString& carpetaPrograma);
    // A row's amount as the selection screen shows it ("1.234,50") or as a
    // number: any decimal separator.
    static vb::Currency curImporteFila(const QVariant& valor);

private:
    struct Ejecucion;

    bool booRealizar(const vb::CollectionPtr& p_colDatos, const QString& p_strTipo, bool& p_booRefresh,
                     clsGesPresentacion& gestor, bool seleccion);
    void PrepararUna(Ejecucion& e, const vb::CollectionPtr& p_colDatos);
    void PrepararSeleccion(Ejecucion& e, const vb::CollectionPtr& p_colDatos);
    // The output folders in the user's folder: made before the print options
    // are asked for, and the ones the user chose made (or said to be missing,
    // False) once accepted.
    void PrepararCarpetasSalida(const QString& p_strTipo) const;
    bool booCarpetasSalida(const Ejecucion& e, const F_IMPRESORA& dialogo) const;
    void EscribirParametros(Ejecucion& e);
    bool booActualizarTabla(const vb::CollectionPtr& p_colRegistro, const QString& p_strTipo, const QString& p_strEntidad,
                            QStringList& rechazadas);
    void SellarEjecucion(const QList<std::pair<vb::CollectionPtr, QString>>& sellos, const QString& p_strTipo,
                         QStringList& rechazadas);
    // True when the log holds a grave error; a log that is missing, empty or
    // unreadable, or whose formats cannot be loaded, counts as failed too
    // (p_booIncompleto), since a print module that stops early leaves just that.
    bool booHayErrorGrave(const QString& p_strFichero, bool& p_booIncompleto);
    // The work file becomes the run's copy of that name (CarpetaEjecucion) and
    // is gone from where it was.
    static void CopiarYBorrarFichero(CarpetaEjecucion* p_carpeta, const QString& p_strOrigen, const QString& p_strCopia);

    void booCalcularFormaPago(qint16& p_intDomi, qint16& p_intCP, const vb::CollectionPtr& p_colDatos);
    QVariant booAvisoInternetDatosBancarios(clsGesPresentacion& gestor, const vb::CollectionPtr& p_colDatos,
                                            bool& p_booCancelado, bool& p_booModificado, QWidget* p_Ventana);
    bool booValidarDeudaTributaria(bool p_booDomiciliacion, const vb::CollectionPtr& p_colDatos,
                                   qint32 p_lngNumDeclaraciones, const vb::CollectionPtr& p_colErrores,
                                   bool p_booPantalla, qint32 p_lngIndice);
    void MostrarMensajesError(clsGesPresentacion& gestor, clsListaErrores& lista, const QString& nif,
                              const QString& nombre, qint32 indice, bool grupoCreado);
    bool booDatosBancarios(const vb::CollectionPtr& p_colDatos, const QString& p_strObjeto);
    void AsignarValorAplazamientoDeuda(const vb::CollectionPtr& p_colDatos, const QString& deuda,
                                       const QString& aplazamiento);

    // Appends the declaration's records to the run's data file, open for the run.
    bool booCrearFichero(const vb::CollectionPtr& p_colDatos, QIODevice& p_fichero, const QString& p_strTipo);
    bool booCargarMAC(const vb::CollectionPtr& p_colDatos, const vb::CollectionPtr& p_colMAC);
    bool booRecuperarPartidas(const QString& p_strObjeto, const vb::CollectionPtr& p_colDatos, QStringList& registros);
    // The properties of the object that make item records, read from its
    // definition once for a run (the definitions do not change meanwhile).
    struct Partida {
        enum class Clase { Importe, Entero, Porcentaje };
        QString propiedad;
        QString numero;  // the item's number, as the record takes it
        Clase clase;
        // The property's place in the object's instances (from 1), where its
        // value is read without a look-up by name when the instance's key
        // there is the property's; 0 when it is always read by name.
        qsizetype posicion;
    };
    const std::vector<Partida>& Partidas(const QString& p_strObjeto);
    bool booGuardarRegistros(const QStringList& registros, QIODevice& p_fichero);
    QString strNombreFichero(const clsGesPresentacion& gestor, const QString& tipo, qint16 ejercicio,
                             const QString& periodo, qint32 numDeclaraciones, const QString& modelo, QString& nif,
                             bool& colectiva);

    QString strMensaje(const QString& grupo, int codigo) const;
    QVariant valor(const QString& objeto, const QString& propiedad, const vb::CollectionPtr& instancia,
                   const QVariant& tipo) const;
    void asignar(const QString& objeto, const QString& propiedad, const QVariant& v,
                 const vb::CollectionPtr& instancia) const;

    GQ130_MAIN& m_principal;
    QString m_idioma = QStringLiteral("C");
    bool m_aurkezbideMostrado = false;
    // The bank-data object the manager's dialogs hold while they are open.
    std::unique_ptr<ClsObjGrabarDatosBanco> m_banco;
    // The item properties of the run under way, by object; emptied when a run starts and ends.
    std::map<QString, std::vector<Partida>> m_partidas;
    // The words before the account at the foot of the run's pages, asked once a run.
    std::optional<QString> m_textoPie;
    // The keys of the account's six parts among the file's values, found once a run.
    std::optional<std::array<QString, 6>> m_clavesIBAN;
    // The bytes of one declaration's records, kept between declarations so
    // that each is written from the same room.
    QByteArray m_bloque;
    // The values of one declaration's records by counter, filled again for
    // the next (booCargarMAC): its entries are made once a run, not once a
    // declaration.
    vb::CollectionPtr m_mapa;
    // The formats of the item records, found on the first item of a run.
    struct FormatosPartida {
        std::shared_ptr<ClsFormato> importe, entero, porcentaje;
    } m_formatosPartida;
};

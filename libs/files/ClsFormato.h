#pragma once

#include "libs/files/ClsCampo.h"
#include "libs/files/ElementoFormato.h"
#include "libs/files/clsTabla.h"
#include "platform/vb/collection.h"

#include <QString>

#include <memory>
#include <vector>

// One kind of fixed-width record: its name (the TIPO_REG of its rows in a
// format table) and its elements in record order, plain fields and tables,
// one after another from position 1 with nothing between them.
class ClsFormato {
public:
    // --- identity and content ----------------------------------------------------
    const QString& strNombre() const { return m_strNombre; }
    void strNombre(const QString& p_strNombre) { m_strNombre = p_strNombre.trimmed().toUpper(); }
    // The element list: items hold ElementoPtr (see elementoFromVariant). It
    // changes only through the format's own members below.
    const vb::Collection& colCampos() const { return m_colCampos; }
    qint16 intCamposVacios() const { return m_intCamposVacios; }
    bool booTieneTabla() const;
    bool booExiste_Si_No_Tabla(vb::Collection& p_Datos) const;

    // --- loading and editing -----------------------------------------------------
    bool booAgregarCampo(const vb::Collection& p_Datos, const QString& p_strFormato, const QString& p_strTabla,
                         const QString& p_strCampoPosterior = QString());
    void AgregarTabla(const TablaPtr& p_Tabla);
    void AgregarCampoTabla(const QString& p_strTabla, const vb::Collection& p_Datos, const QString& p_strNomFto,
                           const QString& p_strNomTablaBD, qint16& p_intRestantes);
    bool booAgregar_LngIni_Campos();
    void AgregarCampoVacio(const QString& p_strCampoPosterior);
    bool booBorrarCampo(const QString& p_strNombre);

    // --- sizes and counters ----------------------------------------------------------
    long lnglongitud() const;
    long lngLongitudCampo(const QString& p_strTabla, const QString& p_strCampo) const;
    long lngContadorCampo(const QString& p_strCampo) const;
    long lngNumFilasTabla(const QString& p_strTabla) const;

    // --- records -------------------------------------------------------------------------
    bool booIdentificarRegistro(const QString& p_strRegistro) const;
    QString strExtraerCampo(const QString& p_strRegistro, const QString& p_strCampo, const QString& p_strTabla,
                            qint16 p_intFila) const;
    bool BooAsignarValor(QString& p_strRegistro, const QString& p_strValor, const QString& p_strCampo,
                         const QString& p_strTabla, qint16 p_intFila, bool p_booMostrarMensajeError,
                         QString& p_strMensajeError) const;
    // Builds a record from data in the layout "MAC", "COL", "VAC" or "MAO". A
    // record in which some field refused its value is not built: the result is
    // then empty and `p_booRechazado`, when given, is set.
    QString strConstruirRegistro(const vb::Collection& p_Datos, const QString& p_strMa,
                                 bool* p_booRechazado = nullptr) const;
    // The flat form of the "COL" layout: the values in the order of the
    // format's elements, those past the list's end taking the field's
    // default. The same record as strConstruirRegistro of a collection of
    // those values in that order.
    QString strConstruirRegistro(const QStringList& p_Valores, bool* p_booRechazado = nullptr) const;
    bool booVerificarRegistro(const QString& p_strRegistro, vb::Collection& p_Errores,
                              clsInformeErrores* p_objInforme, bool p_booValidarNum) const;

    // --- record to data --------------------------------------------------------------
    bool booCargar_Maestro(const QString& p_strRegistro, vb::Collection& p_Maestro,
                           const QString& p_strTipoMaestro) const;
    bool booObtenerValorCampoTabla(const QString& p_strRegistro, vb::Collection& p_Datos) const;
    bool booFTO_CamposValoresCOL(const QString& p_strRegistro, vb::Collection& p_Datos) const;
    // The flat form of booFTO_CamposValoresCOL: the fields' values in order,
    // without their names (the names are the format's, in the same order).
    // A mandatory field without a value gives false after its notice, its
    // place holding the empty text read.
    bool booValoresCampos(const QString& p_strRegistro, QStringList& p_Valores) const;

    // --- listings -----------------------------------------------------------------------
    void ObtenerInforme(vb::Collection& p_Datos) const;
    void ObtenerDatosFormato(vb::Collection& p_Datos) const;
    bool booGridCampos(vb::Collection& p_Lista) const;
    bool booLstbox_Maestro_For(vb::Collection& p_Datos, vb::Collection& p_colLst) const;
    void ObtenerResumen(vb::Collection& p_Lista) const;

    // The elements in order, and the field or table of a name (nullptr when the
    // format holds no element of that kind under that name).
    std::vector<ElementoPtr> elementos() const;
    CampoPtr campo(const QString& p_strNombre) const;
    TablaPtr tabla(const QString& p_strNombre) const;

private:
    bool booIdentificarCampo(const QString& p_strCampo, const QString& p_strTabla, CampoPtr& p_Campo) const;
    bool booFilaFueraDeTabla(const QString& p_strTabla, qint16 p_intFila) const;
    void AgregarCabeceraInforme(vb::Collection& p_Datos) const;
    void AgregarPieInforme(vb::Collection& p_Datos) const;
    QString strTextoCampo(const ClsCampo& p_Campo, const vb::Collection& p_Datos, const QString& p_strMa,
                          qint16 p_intNumero, bool& p_booRechazado) const;

    // The elements in record order (null for an item that holds none), made
    // once after each change of the list: every record built or read walks
    // them. The length only sizes the text of a record built. It never
    // changes once made, so a copy of the format may share it: the elements
    // it points at are the copy's too.
    struct Disposicion {
        std::vector<const ElementoFormato*> elementos;
        long longitud = 0;
        bool soloCampos = true;  // every element a plain field
        // No two fields with a counter share it: a record's values go under
        // their counters' keys into an empty collection without a look-up.
        bool contadoresDistintos = true;
    };
    // Held by whoever walks it: a change of the list meanwhile makes a new one.
    std::shared_ptr<const Disposicion> disposicion() const;
    void Cambiada() { m_disposicion.reset(); }

    QString m_strNombre;
    vb::Collection m_colCampos;
    qint16 m_intCamposVacios = 0;
    mutable std::shared_ptr<const Disposicion> m_disposicion;
};

using FormatoPtr = std::shared_ptr<ClsFormato>;

// Formats travel inside vb::Collection items, as the processor's catalogue is one.
Q_DECLARE_METATYPE(FormatoPtr)

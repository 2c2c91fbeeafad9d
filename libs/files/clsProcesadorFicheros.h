#pragma once

#include "libs/files/AlmacenFormatos.h"
#include "libs/files/ClsFormato.h"
#include "platform/vb/collection.h"
#include "platform/vb/currency.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace dao {
class Database;
}
namespace print {
class Surface;
}

// The door through which the rest of the system uses fixed-width records: a
// catalogue of record formats loaded from one format table, and everything
// callers do with records, by format name or by finding the format of a
// record (the first format of the catalogue, in its order, that accepts it).
//
// Every member traps its own failures: a box with the failure's text under the
// member's title, then its failure result (False, an empty text, 0).
class clsProcesadorFicheros {
public:
    clsProcesadorFicheros();

    // --- catalogue (format names are stored trimmed and upper-cased) --------------
    const QString& strSeparador() const { return m_strSeparador; }
    void strSeparador(const QString& p_strSeparador) { m_strSeparador = p_strSeparador; }
    // The catalogue itself, not a copy. Items hold FormatoPtr under their names.
    vb::CollectionPtr colFormatos() const { return m_colFormatos; }
    // The name of the format at a position from 1; empty when there is none.
    QString strNombreFormato(qint16 p_intFormato) const;
    void ColeccionFormato(vb::Collection& p_Datos) const;
    bool booFormat_Con_Sin_Tabla(vb::Collection& p_Datos) const;

    // Replaces the catalogue by the formats of the table, in ascending record
    // type. The table name must be a plain identifier; the record type travels
    // as a bound parameter.
    bool booFormatos_Cargar(AlmacenFormatos& p_Dtb, const QString& p_strTablaBD);
    bool booFormatos_Cargar(const std::shared_ptr<dao::Database>& p_Dtb, const QString& p_strTablaBD);

    bool booAgregarFormato(const QString& p_strFormato);
    bool booBorrarFormato(const QString& p_strFormato);
    bool booModificarFormato(const QString& p_strViejo, const QString& p_strNuevo);
    void InsertarCampoVacio(const QString& p_strFormato, const QString& p_strCampo);

    long lngLongitudCampo(const QString& p_strFormato, const QString& p_strTabla, const QString& p_strCampo) const;
    long lngContadorCampo(const QString& p_strFormato, const QString& p_strCampo) const;
    long lngNumFilasTabla(const QString& p_strFormato, const QString& p_strTabla) const;
    // The name of the first format that accepts the record; empty when none does.
    QString strFormato(const QString& p_strReg) const;

    // --- single values to fixed-file text ---------------------------------------
    static QString strCUR_FIC(vb::Currency p_curValor, qint16 p_intDecimal, const QString& p_strSeparadorDecimales,
                              bool p_booConsigno);
    static QString strLNG_FIC(qint32 p_lngValor);
    static QString strBOO_FIC_SN(bool p_booValor);
    static QString strBOO_FIC_X(bool p_booValor);

    // --- building records (empty text on failure) --------------------------------
    // A record in which a field refused its value is a failure: it is never
    // handed back with the field's zero text in place of the value.
    QString strMAC_FTO(const QString& p_strTipo, const vb::Collection& p_Datos) const;
    QString strCOL_FTO(const QString& p_strTipo, const vb::Collection& p_Datos) const;
    // The same record from the values as texts, in the order of the format's
    // fields, without a collection made for them.
    QString strCOL_FTO(const QString& p_strTipo, const QStringList& p_Valores) const;
    // The format of a record type, found once for many records of it (a
    // declaration's item records); null, after strCOL_FTO's box, when there
    // is no such format.
    FormatoPtr objFormatoRegistro(const QString& p_strTipo) const;
    // strCOL_FTO in a format already found.
    QString strCOL_FTO(const ClsFormato& p_Formato, const QStringList& p_Valores) const;
    QString strMAO_FTO(const QString& p_strTipo, const vb::Collection& p_Datos) const;
    QString strMAVAC_FTO(const QString& p_strTipo) const;
    QString strGenerarRegistro(const QString& p_strRegistro, const vb::Collection& p_Datos) const;
    QString strGenerarRegistroValDefecto(const QString& p_strTipo) const;

    // --- splitting records ----------------------------------------------------------
    bool booFTO_COL(const QString& p_strRegistro, vb::Collection& p_Datos) const;
    bool booDescomponerRegistroDatos(const QString& p_strRegistro, vb::Collection& p_Datos) const;
    bool booFTO_MAP(const QString& p_strRegistro, vb::Collection& p_Datos) const;
    bool booFTO_MAO(const QString& p_strRegistro, vb::Collection& p_Datos, QString& p_strFormato) const;
    bool booFTO_MAC(const QString& p_strRegistro, vb::Collection& p_Datos, QString& p_strFormato) const;
    bool booFTO_CamposValoresCOL(const QString& p_strRegistro, vb::Collection& p_Datos,
                                 const QString& p_strFormato = QString()) const;

    // --- single fields ----------------------------------------------------------------
    QString strFTO_ExtraerCampo(const QString& p_strRegistro, const QString& p_strNombre, const QString& p_strTabla,
                                qint16 p_intNumFila, const QString& p_strFormato = QString()) const;
    qint32 lngFTO_ExtraerCampo(const QString& p_strRegistro, const QString& p_strNombre, const QString& p_strTabla,
                               qint16 p_intNumFila) const;
    bool booFTO_ExtraerCampo(const QString& p_strRegistro, const QString& p_strNombre, const QString& p_strTabla,
                             qint16 p_intNumFila) const;
    vb::Currency curFTO_ExtraerCampo(const QString& p_strRegistro, const QString& p_strNombre,
                                     const QString& p_strTabla, qint16 p_intNumFila, vb::Currency p_booImporte) const;
    vb::Currency curFTO_ExtraerCampoDecimal(const QString& p_strRegistro, const QString& p_strNombre,
                                            const QString& p_strTabla, qint16 p_intNumFila) const;
    // A value that the field refuses leaves the record as it was and answers False.
    bool booFTO_AsignarValor(QString& p_strRegistro, const QString& p_strValor, const QString& p_strNombreCampo,
                             const QString& p_strTabla, qint16 p_intNumFila, const QString& p_strFormato = QString(),
                             bool p_booMostrarMensajeError = true, QString* p_strMensajeError = nullptr) const;

    // --- checking and correcting ----------------------------------------------------
    bool booVerificarRegistro(const QString& p_strRegistro, vb::Collection& p_Errores,
                              bool p_booValidarNum = false) const;
    bool booVerificarRegistro_Extendida(const QString& p_strRegistro, vb::Collection& p_Errores,
                                        QString& p_strFormato) const;
    bool booFTO_Validar(const QString& p_strRegistro, vb::Collection& p_Errores, bool p_booValidarNum = false) const;
    bool booFTO_Validar_Extendida(const QString& p_strRegistro, vb::Collection& p_Errores, QString& p_strFormato,
                                  bool p_booValidarNum = false) const;
    bool booFTO_VerificarRegistro(const QString& p_strRegistro, vb::Collection& p_Errores,
                                  const QString& p_strFormato) const;
    QString strCorregirErroresFormato(const QString& p_strRegistro, const QString& p_strFormato,
                                      vb::Collection& p_colModificaciones) const;

    // --- separator-delimited lines ---------------------------------------------------
    bool booFSP_COL(const QString& p_strRegistro, vb::Collection& p_Datos, const QString& p_strSeparador,
                    qint16 p_intCampos) const;
    bool booDescomponerRegistro(const QString& p_strRegistro, vb::Collection& p_Datos,
                                const QString& p_strSeparador, qint16 p_intCampos) const;

    // --- data files, listings and printing --------------------------------------------
    // Data files and listings are written in the ANSI code page (Windows-1252)
    // with CR LF line ends.
    void TratarFicheroDatos(const QString& p_strFichero, vb::Collection& p_Contenedor) const;
    bool booCOL_FTX(const QString& p_strFichero, const vb::Collection& p_Datos, bool p_booSinSaltoL = false) const;
    bool booGenerarFichero(const QString& p_strFichero, const vb::Collection& p_Datos) const;
    bool booCOL_IMP(const vb::Collection& p_Datos, bool p_booFinalizarImpreso) const;
    bool booGenerarImpreso(const vb::Collection& p_Datos, bool p_booFinalizarImpreso) const;
    bool booFormato_A_Impresora(const QString& p_strFormato) const;
    bool booFormato_A_Fichero(const QString& p_strFormato, const QString& p_strFichero) const;

    // The printer that listings go to. Instances share one when their owner
    // hands them the same surface; without one, the first listing opens the
    // system's default printer.
    void objImpresora(std::shared_ptr<print::Surface> p_objImpresora) { m_objImpresora = std::move(p_objImpresora); }
    std::shared_ptr<print::Surface> objImpresora() const;

    // --- format editor and import wizard ------------------------------------------------
    bool booGridCampos_Formato(const QString& p_strFormato, vb::Collection& p_Lista) const;
    void ResumenFormatos(vb::Collection& p_Lista) const;
    bool booLstbox_Maestro_For(const QString& p_strFor, vb::Collection& p_Maestro, vb::Collection& p_colList) const;
    void ListaTiposDeCampo(vb::Collection& p_Col) const;
    // Appends one row of thirteen values per field and per table row; returns
    // nothing (an empty value), as the wizard expects.
    QVariant ObtenerDatosFormato(const QString& p_strFormato, vb::Collection& p_Datos) const;

private:
    // The format stored under that name, exactly as given (keys compare
    // without case); raises the invalid-argument error when there is none.
    FormatoPtr objFormatoNombrado(const QString& p_strFormato) const;
    // The first format that accepts the record, or nullptr.
    FormatoPtr objFormato(const QString& p_strRegistro) const;
    FormatoPtr objFormatoAt(qsizetype p_lngPosicion) const;
    // Named when a name is given, else found by trial.
    FormatoPtr objFormatoDe(const QString& p_strRegistro, const QString& p_strFormato) const;
    QString strConstruir(const QString& p_strTipo, const vb::Collection& p_Datos, const QString& p_strMa,
                         const QString& p_strTitulo, bool p_booExigirDatos) const;
    // The record of the type built by `p_construir` in the format of that name;
    // an empty text, after its box, when there is nothing to build it from
    // (`p_booSinDatos`) or no such format.
    QString strConstruirCon(const QString& p_strTipo, bool p_booSinDatos, const QString& p_strTitulo,
                            const std::function<QString(const ClsFormato&, bool*)>& p_construir) const;
    // The format a record is to be built in, by name; nullptr after its box
    // when there is none.
    FormatoPtr objFormatoConstruir(const QString& p_strNombre, const QString& p_strTitulo) const;
    // The record built by `p_construir` in the format; an empty text when a
    // field refused its value or the record came out of another length than
    // the format's.
    static QString strConstruirEn(const ClsFormato& p_Formato, const QString& p_strTitulo,
                                  const std::function<QString(const ClsFormato&, bool*)>& p_construir);
    // The box of a record asked for without data; an empty text.
    static QString strSinDatos(const QString& p_strNombre);
    bool booCargarFormato(AlmacenFormatos& p_Dtb, const QString& p_strTablaBD, const QString& p_strTipo);
    bool booObtenerInforme(const QString& p_strFormato, vb::Collection& p_Datos) const;

    QString m_strSeparador = QStringLiteral("|");
    vb::CollectionPtr m_colFormatos = vb::Collection::create();
    mutable std::shared_ptr<print::Surface> m_objImpresora;
};

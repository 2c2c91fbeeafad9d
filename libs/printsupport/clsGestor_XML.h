#pragma once

#include "platform/vb/collection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

class clsCampo_XML;
class clsFicTemporal;
namespace dao {
class Database;
}

// Writes the electronic filing file of an internet run: each declaration's
// identification and box sections as it is added, then the header, the data
// blocks and the print records of the taxpayer copies, wrapped in an envelope
// that carries the creation date and time and the keyed mark of the rest.
// Every file is Windows-1252 text with CR LF line ends. The copy file keeps the
// unzipped filing file; the filing file itself is zipped or copied.
class clsGestor_XML {
public:
    clsGestor_XML();
    ~clsGestor_XML();
    clsGestor_XML(const clsGestor_XML&) = delete;
    clsGestor_XML& operator=(const clsGestor_XML&) = delete;

    // True keeps quiet about elements whose value has no source.
    bool booDesarrollo = false;
    qint32 lngMaxDeclaraciones = 100;
    qint32 lngMaxTamano = 10000;
    QString strNomRegistroP = QStringLiteral("RP");
    // "E1" too many declarations, "E2" file too large, "E3" print records that
    // do not match the declarations, "E4" a file that could not be written
    // (the filing file or its working copy); the last one set, never cleared.
    QString strCodigoError;
    // With "E4": the file that could not be written and why.
    QString strFicheroNoEscrito;
    QString strMotivoNoEscrito;
    QString strVOVNET;

    // The date and time written into "FCREAC" and "HCREAC"; the machine's clock
    // unless replaced.
    void Reloj(std::function<QDateTime()> reloj) { m_reloj = std::move(reloj); }

    // Replaces the element groups by the rows of the table, grouped by record type.
    bool booCargarFormato(const std::shared_ptr<dao::Database>& p_Dtb, const QString& p_strTabla);
    // A value map kept by AddDeclaracion: the first presenter's map, or the
    // declarant's of that position (from 1); nullptr with a box otherwise.
    vb::CollectionPtr colObtenerMAC_RP(bool p_booPresentador, qint32 p_lngDeclarante);
    // Writes the declaration's block and keeps its data block and print file,
    // which the caller may still write before booGenerarFichero. The collections
    // are held, not copied.
    void AddDeclaracion(const vb::CollectionPtr& p_Datos, const vb::CollectionPtr& p_colDatosTablas,
                        const vb::CollectionPtr& p_colPDF, bool p_booPresentador,
                        const QString& p_strFicheroCoordenadas, qint32 p_lngComienzo = 0);
    // Writes the filing file of every declaration added. The print files are
    // deleted once read.
    bool booGenerarFichero(const QString& p_strFichero, const vb::CollectionPtr& p_colDatos,
                           bool p_booGenerarUnRegPorPag, qint32 p_lngNumDeclaraciones, const QString& p_strMajor,
                           const QString& p_strMinor, const QString& p_strRevision, bool p_booComprimir = false,
                           const QString& p_strCodigoInicioPagina = QString());
    // Puts the envelope around the data part p_strFic and stores it as
    // p_strFicNet (zipped or copied) and as the copy file.
    bool booCrearFicNet(const QString& p_strFic, const QString& p_strFicNet, bool p_booComprimir = false);

    // A business-object property formatted by an element's type and length;
    // p_colObjetos holds the instances by object name.
    QString strFormatearValorXML(const vb::CollectionPtr& p_colObjetos, const clsCampo_XML& p_Campo);
    // The text split at the separator into trimmed fields, at least p_lngCampos of them.
    bool DescomponerRegistro(const QString& p_strRegistro, vb::Collection& p_colCampos, const QString& p_strSeparador,
                             qint32 p_lngCampos);

    // The element groups as loaded: one list of clsCampo_XML per record type.
    const vb::Collection& colFormatos() const { return *m_colFormatos; }

private:
    struct Escritor;

    void AgregarElementoFormato(const vb::Collection& p_Fila, vb::Collection& p_Grupo);
    void AgregarCampo(vb::Collection& p_colSecciones, const std::shared_ptr<clsCampo_XML>& p_Campo);
    QStringList GenerarSeccion(const QString& p_strTipo, const vb::CollectionPtr& p_Datos,
                               const vb::CollectionPtr& p_colTablas, bool p_booCMP, const QString& p_strValorExtra,
                               qint32 p_lngComienzo);
    void GenerarFilas(QStringList& p_Lineas, const vb::Collection& p_Campos, const vb::CollectionPtr& p_Datos,
                      bool p_booCMP, const QString& p_strValorExtra, qint32 p_lngFila, bool p_booTabla);
    QString strValorElemento(const clsCampo_XML& p_Campo, const QString& p_strNombre,
                             const vb::CollectionPtr& p_Datos, const QString& p_strValorExtra);
    QString strLineaElemento(const clsCampo_XML& p_Campo, const QString& p_strNombre, const QString& p_strValor,
                             bool p_booCMP);
    void EscribirSeccion(Escritor& p_Escritor, const QString& p_strTipo, const vb::CollectionPtr& p_Datos,
                         const vb::CollectionPtr& p_colTablas, bool p_booCMP, const QString& p_strValorExtra,
                         qint32 p_lngComienzo);
    bool booAgregarInfoImpresos(Escritor& p_Escritor, const QString& p_strFichero, qint32 p_lngDeclaracion,
                                bool p_booGenerarUnRegPorPag, const QString& p_strCodigoInicioPagina);
    bool booConcatenarFicheros(const QString& p_strDestino, const QString& p_strOrigen);
    void AgregarMAC_RP(const vb::CollectionPtr& p_Datos, bool p_booPresentador);
    void BorrarFicherosImpresos();
    bool booComprobarTamano(const QString& p_strFicNet);
    // Notes a file that could not be written ("E4") and why.
    void NoEscrito(const QString& p_strFichero);

    vb::CollectionPtr m_colFormatos;
    vb::CollectionPtr m_colBloquesPDF;
    QStringList m_colFicherosImpresos;
    vb::CollectionPtr m_colMAC_RP;
    std::unique_ptr<clsFicTemporal> m_temporal;
    QString m_strFicDeclaraciones;
    std::function<QDateTime()> m_reloj;
};

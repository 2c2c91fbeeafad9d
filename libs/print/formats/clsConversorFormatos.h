#pragma once

#include "platform/vb/collection.h"

#include <QDateTime>
#include <QString>

#include <functional>

class DatosXRP;
class FicheroTexto;
class RegistroMotor;

// Turns an XML report into print records (DOC, then PAG and CAM per page)
// with four definition files of a print library: DOCS.TXT (the document),
// PAGS.TXT (its pages), CPOS.TXT (each page's fields) and FXML.TXT (which
// report value feeds each field). Errors go to the caller's operation log.
class clsConversorFormatos {
public:
    // The engine log's switch (nullptr: off).
    explicit clsConversorFormatos(const RegistroMotor* p_Registro = nullptr);

    // A missing report value is only logged, not shown in a box.
    bool booOmitirMsgCampoNoEncontrado = false;
    // The date and time of the DOC record; the machine's clock unless replaced.
    void Reloj(std::function<QDateTime()> reloj) { m_reloj = std::move(reloj); }

    // Checks the report and the definition files of the folder, converts every
    // page and writes the records as a print-records XML file.
    bool booGenerarXML_RIM(const QString& p_strFicXRP, const QString& p_strCarpetaFicherosDefinicion,
                           const QString& p_strFicResultado, const QString& p_strCodigoAplicacion,
                           const QString& p_strVersionAplicacion, const QString& p_strModelo,
                           const QString& p_strIdioma, vb::CollectionPtr& p_colInforme, bool& p_booFaltaAlgunDato);
    // The records go to p_colRegsRIM when one is given, else to the file
    // p_strFicRIM (a new "VOV" temporary file when empty). Off-line, page 1 only.
    bool booXRP_to_RIM(const QString& p_strFicXRP, const QString& p_strFic_DOCS, const QString& p_strFic_PAGS,
                       const QString& p_strFic_CPOS, const QString& p_strFic_FXML, QString& p_strFicRIM,
                       const QString& p_strCodigoAplicacion, const QString& p_strVersionAplicacion,
                       const QString& p_strModelo, const QString& p_strIdioma, bool p_booOnline,
                       const vb::CollectionPtr& p_colRegsRIM, vb::CollectionPtr& p_colErrores,
                       bool& p_booErrorFaltaAlgunDato);

private:
    struct Destino;
    bool booObtenerValorXRP(qint32 p_lngContador, const vb::CollectionPtr& p_colFXML,
                            const DatosXRP& p_XRP, const QString& p_strIdioma, QString& p_strValor,
                            vb::CollectionPtr& p_colErrores);
    bool booGenerarFicRIM_XML(const QString& p_strFichero, const vb::Collection& p_colRegistros,
                              vb::CollectionPtr& p_colInforme);
    vb::CollectionPtr colCargar(const QString& p_strFichero, const QString& p_strGrupo, const QString& p_strClave,
                                const QString& p_strFiltro, const QString& p_strValor, vb::CollectionPtr& p_colErrores);
    bool booPagina(Destino& p_Destino, const vb::CollectionPtr& p_Pagina, const vb::CollectionPtr& p_colCPOS,
                   const vb::CollectionPtr& p_colFXML, const DatosXRP& p_XRP, const QString& p_strIdioma,
                   vb::CollectionPtr& p_colErrores, bool& p_booFalta);
    void Error(const QString& p_strTexto, const QString& p_strPaso, vb::CollectionPtr& p_colErrores,
               bool p_booEjecucion = false) const;

    const RegistroMotor* m_registro;
    std::function<QDateTime()> m_reloj;
};

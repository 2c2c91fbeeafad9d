#pragma once

#include "libs/errors/clsGestorErrores.h"
#include "libs/errors/clsPropiedadesError.h"
#include "libs/errors/clsRegError.h"
#include "platform/vb/collection.h"

#include <QString>
#include <memory>
#include <vector>

// The findings of one check run. Each finding is checked against the
// definitions of the list's manager and kept as a clsRegError in colErrores,
// in recording order (RegErrorPtr items without keys; callers may remove them
// by position). The list keeps running counts per type, can cap the grave
// errors and warnings it keeps, picks the record to show first (by object
// order, then field order, then error order) and turns its records into texts,
// listings and the continue dialog.
class clsListaErrores {
public:
    // What a finding says beyond its code; booAgregarError normalises the
    // texts in place, as the caller's variables.
    struct Hallazgo {
        QString strObjeto;
        qint32 lngObjetoNdx = 0;
        QString strCampo;
        QString strCampoAdicional;
        qint32 lngNdxCampo = 0;
        qint32 lngNdxCampoAdicional = 0;
        QString strValorCampo;
        QString strValorCampoAdicional;
        QString strTextoComplementario;
        vb::CollectionPtr colValoresAdicionales;
        bool booMostrar = true;
        bool booTxtComp_SinMay = false;
    };

    // A list on its own starts with a new manager that has loaded nothing.
    clsListaErrores();

    vb::CollectionPtr colErrores() const { return m_colErrores; }
    void colErrores(const vb::CollectionPtr& v) { m_colErrores = v; }
    vb::CollectionPtr colIdentificadores() const { return m_colIdentificadores; }
    void colIdentificadores(const vb::CollectionPtr& v) { m_colIdentificadores = v; }
    GestorErroresPtr objGestorErrores() const { return m_objGestorErrores; }
    void objGestorErrores(const GestorErroresPtr& v) { m_objGestorErrores = v; }
    // Most grave errors / warnings kept; 0 or less: no limit.
    qint32 lngNumMax_Errores() const { return m_lngNumMax_Errores; }
    void lngNumMax_Errores(qint32 v) { m_lngNumMax_Errores = v; }
    qint32 lngNumMax_Avisos() const { return m_lngNumMax_Avisos; }
    void lngNumMax_Avisos(qint32 v) { m_lngNumMax_Avisos = v; }

    // Whether a finding was refused by a limit that is still in force.
    bool booDemasiados_Avisos() const { return m_lngNumMax_Avisos > 0 && m_booLimiteAvisos; }
    bool booDemasiados_ErroresGraves() const { return m_lngNumMax_Errores > 0 && m_booLimiteGraves; }

    // Records a finding. False when its code, object or field has no
    // definition (the manager's box) or the record could not be made; true
    // otherwise, also when a limit refused it.
    bool booAgregarError(qint32 p_lngCodigo, Hallazgo& p_hallazgo);
    bool booAgregarError(qint32 p_lngCodigo, const QString& p_strObjeto, qint32 p_lngObjetoNdx,
                         const QString& p_strCampo, const QString& p_strCampoAdicional = QString(),
                         qint32 p_lngNdxCampo = 0, qint32 p_lngNdxCampoAdicional = 0,
                         const QString& p_strValorCampo = QString(), const QString& p_strValorCampoAdicional = QString(),
                         const QString& p_strTextoComplementario = QString(),
                         const vb::CollectionPtr& p_colValoresAdicionales = nullptr, bool p_booMostrar = true,
                         bool p_booTxtComp_SinMay = false);

    // The box text of the first grave error / warning, "" when there is none.
    QString strMensajePrimerError(const clsGestorErrores& p_objGesErrores, const QString& p_strIdioma);
    QString strMensajePrimerAviso(const clsGestorErrores& p_objGesErrores, const QString& p_strIdioma);

    // The record to show first, or nullptr (a box for grave errors and messages).
    RegErrorPtr objPrimerAviso();
    RegErrorPtr objPrimerError();
    RegErrorPtr objPrimerMensaje();

    // Box texts of the grave errors / warnings, in recording order.
    vb::CollectionPtr colListadoErrores(const clsGestorErrores& p_objGesErrores, const QString& p_strIdioma);
    vb::CollectionPtr colListadoAvisos(const clsGestorErrores& p_objGesErrores, const QString& p_strIdioma);
    // One line per record: {TIPO, MENSAJE_COMPLETO, DES_CAMPO, DES_ERROR, MOSTRAR}.
    vb::CollectionPtr colListadoGenerico(const clsGestorErrores& p_objGesErrores, const QString& p_strIdioma);

    bool booHayRegistros(const QString& p_strTipo);
    bool booHayErroresGraves();
    bool booHayAvisos();
    bool booHayMensajes();

    // The parts of the record at a position (from 1); all empty out of range.
    void ObtenerPartesError(const clsGestorErrores& p_objGestorErrores, qint32 p_lngError, const QString& p_strIdioma,
                            QString& p_strDescripcionCampo, QString& p_strDescripcionError, QString& p_strTipo);

    qint32 lngNumElementosRegistrados() const { return lngNumErrores(); }
    qint32 lngNumElementosNoMostrados() const { return m_lngNoMostrados; }
    // Recounts of the records now held, by the definitions of the given manager.
    qint32 lngNumErroresGraves(const clsGestorErrores& p_objGesErr) const;
    qint32 lngNumAvisos(const clsGestorErrores& p_objGesErr) const;
    qint32 lngNumMensajes(const clsGestorErrores& p_objGesErr) const;

    QString strCodigoGRAVE() const { return clsGestorErrores::strCodigoGRAVE(); }
    QString strCodigoAVISO() const { return clsGestorErrores::strCodigoAVISO(); }
    QString strCodigoMENSAJE() const { return clsGestorErrores::strCodigoMENSAJE(); }

    // Shows the first grave error, or asks about each warning whether to go on
    // (Yes the default answer). Messages are never shown.
    void GestionMensaje(const QString& p_strIdioma, const QString& p_strTitulo, bool& p_booHayErrorGrave,
                        bool& p_booContinuar, bool& p_booEnfocar, QString& p_strObjeto, QString& p_strPropiedad,
                        bool p_booSimboloError = false);

    qint32 lngNumErrores() const { return m_colErrores ? qint32(m_colErrores->Count()) : 0; }

    // The record at a position (from 1) described flat, or nullptr.
    PropiedadesErrorPtr objPropiedadesRegistro(qint32 p_lngRegistro, const clsGestorErrores& p_objGE,
                                               const QString& p_strIdioma);

    // The counts kept at recording time; removing records does not lower them.
    qint32 lng_NumErroresGraves_Rapida() const { return m_lngGravesAgregados; }
    qint32 lng_NumAvisos_Rapida() const { return m_lngAvisosAgregados; }
    qint32 lng_NumMensajes_Rapida() const { return m_lngMensajesAgregados; }

private:
    bool booExisteError(qint32 codigo);
    bool booExisteObjeto(const QString& objeto);
    bool booExisteCampo(const QString& objeto, const QString& campo);
    RegErrorPtr objCrearRegError(qint32 codigo, Hallazgo& h);
    CampoRegErrorPtr objCrearCampoRegError(const QString& nombre, qint32 ndx, const QString& valor);
    // Whether a limit refuses the record; sets the limit's flag.
    bool booRechazadoPorLimite(const clsDefError& def);
    void Contar(const clsDefError& def);

    RegErrorPtr objPrimerObjeto(const QString& tipo, bool booAvisarSiNoHay);
    QString strPrimerObjeto(const QString& tipo);
    QString strPrimerCampo(const QString& objeto, const QString& tipo);
    qint32 lngOrdenCampo(const QString& objeto, const QString& campo) const;
    qint32 lngContarRegistros(const clsGestorErrores& ge, const QString& tipo) const;
    vb::CollectionPtr colErroresEnTexto(const clsGestorErrores& ge, const QString& idioma, const QString& tipo);
    QString strTipoListado(const QString& tipo) const;
    // Asks whether to go on after a warning; false on No.
    bool booPreguntarAviso(const clsRegError& r, const QString& idioma, const QString& titulo, QString& objeto,
                           QString& propiedad);
    // The records held, in order (none when the list holds no collection).
    std::vector<RegErrorPtr> registros() const;
    RegErrorPtr registro(qint32 posicion) const;

    vb::CollectionPtr m_colErrores = vb::Collection::create();
    vb::CollectionPtr m_colIdentificadores = vb::Collection::create();
    GestorErroresPtr m_objGestorErrores = std::make_shared<clsGestorErrores>();
    qint32 m_lngNumMax_Errores = 0;
    qint32 m_lngNumMax_Avisos = 0;
    qint32 m_lngGravesAgregados = 0;
    qint32 m_lngAvisosAgregados = 0;
    qint32 m_lngMensajesAgregados = 0;
    qint32 m_lngNoMostrados = 0;
    bool m_booLimiteGraves = false;
    bool m_booLimiteAvisos = false;
};

using ListaErroresPtr = std::shared_ptr<clsListaErrores>;

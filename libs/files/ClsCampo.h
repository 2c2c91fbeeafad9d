#pragma once

#include "libs/files/ElementoFormato.h"
#include "platform/vb/collection.h"

#include <QString>

class clsInformeErrores;

// One stretch of a fixed-width record: its definition from a row of a format
// table, its place in the record, and the codec that turns a value into the
// field's text (prefix, body of the declared length, suffix) and back.
class ClsCampo : public ElementoFormato {
public:
    ClsCampo() : ElementoFormato(true) {}

    // --- definition and placing ---------------------------------------------
    bool booAgregar_LngIni_Campos(bool p_booEnTabla, long& p_lngPosicion, long p_lngLongFila);
    long lngPosicionInicial(long p_lngFila) const { return m_booEnTabla ? lngPosicionEnTabla(p_lngFila) : m_lngInicio; }
    long lngPosicionFinal(long p_lngFila) const;
    bool booObligatorio() const { return m_booObligatorio; }
    bool booDefineTipo() const { return m_booDefineTipo; }
    void PropiedadesGrid(vb::Collection& p_Lista) const;
    static void ObtenerListaTipos(vb::Collection& p_Tipos);
    QString strTipoObjeto() const override { return QStringLiteral("CAMPO"); }
    const QString& strNombreCampo() const { return m_strNombreCampo; }
    const QString& strTipoCampo() const { return m_strTipoCampo; }
    const QString& strTipoVisor() const { return m_strTipoVisor; }
    qint16 intLongCampo() const { return m_intLongCampo; }
    // The field's length with its kind's prefix and suffix.
    long lngLongRealCampo() const { return m_lngLongReal; }
    const QString& strCampoCiego() const { return m_strCampoCiego; }
    const QString& strCampoDescripcion() const { return m_strCampoDescripcion; }
    const QString& strObjeto() const { return m_strObjeto; }
    const QString& strPropiedad() const { return m_strPropiedad; }
    long lngContador() const { return m_lngContador; }
    QString strResumenPropiedades() const;

    // --- value layouts ---------------------------------------------------------
    bool booLstbox_Maestro(vb::Collection& p_Maestro, vb::Collection& p_colLst,
                           QString& p_strObjetoActual) const override;
    bool booCargar_Maestro(const QString& p_strRegistro, long p_lngFila, vb::Collection& p_Maestro,
                           const QString& p_strTipoMaestro) const;
    // booCargar_Maestro of the counter layout ("MAC") for a field outside any table.
    // With p_booUnica the caller knows no item of p_Maestro has this field's key.
    bool booCargarContador(const QString& p_strRegistro, vb::Collection& p_Maestro, bool p_booUnica = false) const;
    // The readers give the field's whole text for the value the layout holds.
    // `p_booRechazado`, when given, is set when the field's type refused the
    // value and the text is only the field's zero text, so that a builder never
    // passes such a record on as good.
    QString strValorFichero_PorObjetoyPropiedad(const vb::Collection& p_Datos, bool* p_booRechazado = nullptr) const;
    QString strValorFichero_PorContador(const vb::Collection& p_Datos, bool* p_booRechazado = nullptr) const;
    QString strValorFichero_Col(const vb::Collection& p_Datos, qint16 p_intPosicion,
                                bool* p_booRechazado = nullptr) const;
    QString strValorFichero_ValDefect(bool* p_booRechazado = nullptr) const;
    QString strValorFichero_PorNombre(const vb::Collection& p_Datos, bool* p_booRechazado = nullptr) const;
    // As strValorFichero_PorContador, with the text appended to the record
    // being built instead of made on its own.
    // `p_Lugar`, when given, is the layout's place (1-based) where the
    // counter's key is looked for first (the place after the last field's,
    // in a layout filled in the format's order); it then tells where the key
    // was found (0: not there).
    void AgregarValorFichero_PorContador(const vb::Collection& p_Datos, QString& p_strRegistro,
                                         bool* p_booRechazado = nullptr, qsizetype* p_Lugar = nullptr) const;
    // As strValorFichero_Col for the value given (nullptr: none given, the
    // field's default), the text appended to the record being built.
    void AgregarValorFichero_Col(const QString* p_strValor, QString& p_strRegistro,
                                 bool* p_booRechazado = nullptr) const;
    // As strValorFichero_Col for the layout's item at the field's place
    // (nullptr: the layout has none there), the text appended to the record.
    void AgregarValorFichero_Col(const QVariant* p_Item, QString& p_strRegistro,
                                 bool* p_booRechazado = nullptr) const;
    // The field's value in a record outside any table; false, after the
    // notice, when a mandatory field has none.
    bool booLeerValor(const QString& p_strRegistro, QString& p_strValor) const;

    // --- filling from a format-table row -------------------------------------
    bool booAsignarPropiedades(const vb::Collection& p_Fila, const QString& p_strFormato,
                               const QString& p_strTablaBD);

    // --- listings ----------------------------------------------------------------
    void ObtenerDatosCampo(qint16 p_intNumCampo, long p_lngFila, vb::Collection& p_Datos) const;
    void ObtenerInforme(long p_lngFila, vb::Collection& p_Datos, qint16 p_intNumCampo) const;

    bool booLlenarColeccion(const QString& p_strRegistro, long p_lngFila, vb::Collection& p_Datos) const;
    bool booFTO_CamposValoresCOL(const QString& p_strRegistro, long p_lngFila, vb::Collection& p_Lista) const;

    // --- the codec -----------------------------------------------------------------
    bool booVerificarRegistro(const QString& p_strRegistro, long p_lngFila, vb::Collection& p_Errores,
                              clsInformeErrores* p_objInforme, bool p_booValidarNum) const override;
    QString strExtraerValor(const QString& p_strRegistro, long p_lngFila) const;
    // The same units, read in place in the record.
    QStringView vistaValor(const QString& p_strRegistro, long p_lngFila) const;
    bool BooAsignarValor(QString& p_strRegistro, const QString& p_strValor, long p_lngFila,
                         bool p_booMostrarMensaje, QString& p_strMensaje) const;

    void ObtenerAtributosTipoVisor(vb::Collection& p_Atributos) const;
    bool booImportable() const;

    // --- used inside the library ------------------------------------------------
    QString strNombreElemento() const override { return m_strNombreCampo; }
    long lngLongitudReal() const override { return lngLongRealCampo(); }
    QString strPrefijoCampo() const;
    QString strSufijoCampo() const;
    QString strTipoFormateo() const;
    QString strValorDefecto() const { return refValorDefecto(); }
    // The same text, without a copy of it.
    const QString& refValorDefecto() const;
    bool booCumpleObligatorio(const QString& p_strValor) const { return !m_booObligatorio || !p_strValor.isEmpty(); }
    // The whole field text of a value; a refused value gives the zero text and
    // fills the message (shown in a box when asked).
    QString strFormatearValorFichero(const QString& p_strValor, bool p_booMostrarMensaje,
                                     QString& p_strMensaje) const;

    // Number helpers of the codec, public for the processor and for tests.
    static bool booDescomponerNumero(const QString& p_strNumero, const QString& p_strSeparador,
                                     QString& p_strSigno, QString& p_strEntero, QString& p_strDecimal);
    static QString strQuitarCerosIzquierda(const QString& p_strTexto);
    static QString strQuitarCerosDerecha(const QString& p_strTexto);
    static bool booEsNumerico(const QString& p_strTexto);
    static bool booSoloDigitos(QStringView p_strTexto);
    static bool booEsNumeroConSigno(QStringView p_strTexto);
    static bool booEsNumeroNumN(QStringView p_strTexto);
    static bool booEsDecimalConSigno(QStringView p_strTexto, int p_intDecimales);
    static bool booEsDecimalSinSigno(QStringView p_strTexto, int p_intDecimales);

private:
    // lngPosicionInicial of a field in a table (every record read asks it of each field).
    long lngPosicionEnTabla(long p_lngFila) const;
    QString strRecuperarPropiedad(const vb::Collection& p_Fila, const QString& p_strColumna,
                                  const QString& p_strFormato, const QString& p_strTablaBD) const;
    QString strLineaInforme(qint16 p_intNumCampo, long p_lngFila) const;
    static bool booTieneAtributo(const vb::Collection& p_Atributos, const QString& p_strAtributo);

    bool strFormatearValorTexto(const QString& p_strValor, QString& p_strTexto) const;
    bool strFormatearValorNumerico(const QString& p_strValor, bool p_booSigno, QString& p_strTexto) const;
    bool strFormatearValorNumN(const QString& p_strValor, QString& p_strTexto) const;
    bool strFormatearValorDecimal(const QString& p_strValor, int p_intDecimales, QString& p_strTexto,
                                  bool p_booSigno, bool p_booPuntoImplicito) const;
    QString strCuerpoCero(const QString& p_strTipo) const;
    void AnotarHallazgo(const QString& p_strLinea, long p_lngFila,
                        const QString& p_strValor, long p_lngError, const QString& p_strNota,
                        vb::Collection& p_Errores, clsInformeErrores* p_objInforme) const;
    void AvisoObligatorio(const QString& p_strTitulo) const;
    // True, after the notice titled as given, when a mandatory field has no value.
    bool booFaltaObligatorio(const QString& p_strValor, const QString& p_strTitulo) const {
        if (booCumpleObligatorio(p_strValor)) return false;
        AvisoObligatorio(p_strTitulo);
        return true;
    }
    QString strTextoDeValor(const QString& p_strValor, bool* p_booRechazado) const;
    // The value a counter layout holds for the field (its default when absent,
    // after the notices): the layout's own text, or a conversion kept in
    // p_strAlmacen.
    const QString& refValorPorContador(const vb::Collection& p_Datos, qsizetype* p_Lugar,
                                       QString& p_strAlmacen) const;
    // strFormatearValorFichero's text appended to p_strDestino; the formatters
    // below append their body too.
    void AgregarValorFichero(QString& p_strDestino, const QString& p_strValor, bool p_booMostrarMensaje,
                             QString& p_strMensaje) const;
    void AvisoNoEncontrado(const QString& p_strQue, const QString& p_strNombre) const;
    QString strTipoFormateoSilencioso(bool& p_booConocido) const;
    // Integer digits a decimal kind leaves room for (a large number for the other kinds).
    long lngDigitosEnteros() const;
    struct FormatoDecimal {
        int decimales = 0;
        bool signo = false;
        bool puntoImplicito = false;
    };
    static bool booFormatoDecimal(const QString& p_strTipo, FormatoDecimal& p_Formato);

    QString m_strNombreCampo;
    QString m_strTipoCampo = QStringLiteral(" ");
    qint8 m_intTipo = -1;  // the kind's place in the table of kinds, -1 for an unknown code
    QString m_strCampoCiego;
    QString m_strCampoDescripcion;
    QString m_strObjeto;
    QString m_strPropiedad;
    QString m_strTipoVisor;
    long m_lngContador = 0;
    vb::Key m_claveContador{QStringLiteral("K_0")};  // "K_" and the counter, the key of its value in a layout
    qint16 m_intLongCampo = 0;
    long m_lngLongReal = 0;  // lngLongRealCampo, set with the length and the kind
    bool m_booDefineTipo = false;
    bool m_booObligatorio = false;
    bool m_booEnTabla = false;
    long m_lngInicio = 0;
    long m_lngLongFila = 0;
    // The pair a parsed record gives for the field outside a table ("CAMPO"
    // the name, "VALOR" empty), made with the name: each record's pair is a
    // copy with its value put in.
    vb::Collection m_colParCampoValor;
    // The pair handed out last, made again for the next record only when
    // someone still holds it: a pair nobody holds any more is the next
    // record's, its name and value put back in. A copy of the field starts
    // without one.
    struct ParEntregado {
        mutable vb::CollectionPtr par;
        ParEntregado() = default;
        ParEntregado(const ParEntregado&) {}
        ParEntregado& operator=(const ParEntregado&) {
            par.reset();
            return *this;
        }
    };
    ParEntregado m_parEntregado;
};

using CampoPtr = std::shared_ptr<ClsCampo>;

#pragma once

#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

class ClsProcesadorImpresion;
class clsListaImpresion;

// One field of a page of a print definition: where its value goes (twips),
// its length, type and alignment, the counter under which the page data holds
// its value ("K_" + counter), its box and, for list fields, its list. It aligns
// and cuts its value and sends it to the processor's output.
class clsCampoImpresion {
public:
    // The definition's data, readable and writable by the engine's classes.
    QString strDescripcion;
    QString strPagina;
    qint32 lngPx = 0;
    qint32 lngPy = 0;
    qint32 lngLongitud = 0;
    QString strTipo;
    QString strAlineacion;
    qint32 lngContador = 0;
    qint32 lngPartida_Numero = 0;
    QString strPartida_Tipo;
    QString strObjeto;
    QString strPropiedad;
    QString strVital;
    QString strTag;
    bool booTabla = false;
    QString strLST_ID;
    QString strLST_Tipo;
    QString strLST_FtoComun;
    qint32 lngSalto = 200;

    bool booListaConAnexoPersonalizado() const { return true; }
    bool booListaNueva() const { return !strLST_ID.isEmpty(); }
    bool booVital() const { return strVital != QLatin1String("N"); }
    QString strPropiedadesGrid() const;

    // Fills the field from a definition row; with booSinMensajes a failing step is
    // silent and does not make the result False.
    bool booAsignarPropiedades(const vb::CollectionPtr& fila, bool booSinMensajes, const QString& pagina);

    // The field's value in the page data, aligned to its length; "" (after its box) when missing.
    QString strValor(const vb::CollectionPtr& p_Datos, ClsProcesadorImpresion* p_objPi);
    QString StrDatoPrueba() const;

    void ImprimirCampoPrueba(ClsProcesadorImpresion& p_objPi);
    void ImprimirCampo(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos, qint32 p_lngNumBarra);
    void ImprimirAnexo(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos, qint32 p_lngNumBarra);
    void ImprimirCampoListado(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos, qint32 p_lngFila,
                              qint32 p_lngNumBarra, qint32 p_lngSalto = 200);
    void ImprimirCampoListaImpresion(ClsProcesadorImpresion& p_objPi, const clsListaImpresion& p_objLista,
                                     qint32 p_lngNumSubLista, qint32 p_lngNumElemento, const QString& p_strValor,
                                     qint32 p_lngNumBarra, bool p_booRecuperarValorColeccion = false,
                                     const vb::CollectionPtr& p_colDatos = nullptr);

    // Alignment of a value to a length: "I" left, "D" right, "C" centred.
    static QString Alinear(const QString& alineacion, const QString& valor, qint32 longitud);
    static QString strAlinearIzquierda(const QString& valor, qint32 longitud);
    static QString strAlinearDerecha(const QString& valor, qint32 longitud);
    static QString strAlinearCentro(const QString& valor, qint32 longitud);

private:
    QString strAjustarValorImpresion(const QString& valor, ClsProcesadorImpresion* p_objPi) const;
    void ImprimirValorCampo(ClsProcesadorImpresion& p_objPi, const QString& valor, qint32 x, qint32 y,
                            qint32 elemento, qint32 numBarra) const;
    QString textoContador() const;
};

using CampoImpresionPtr = std::shared_ptr<clsCampoImpresion>;
Q_DECLARE_METATYPE(CampoImpresionPtr)

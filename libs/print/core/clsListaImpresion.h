#pragma once

#include "common/BFG_BAS.h"
#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

class clsPaginaImpresion;
class ClsProcesadorImpresion;

// One print list as it sits on one page: a block of repeated elements (rows or
// columns of the same fields) with an optional totals line, loaded from one row
// of the lists table and its fields.
class clsListaImpresion {
public:
    QString strID_Documento;
    QString strID_Pagina;
    QString strID_Lista;
    QString strID_PaginaDefinicion;
    qint32 lngContador = 0;
    qint32 lngLineas = 0;
    qint32 lngSalto = 0;
    QString strOrientacion;
    QString strID_PaginaAnexo;
    qint32 lngAdi_Px = 0;
    qint32 lngAdi_Py = 0;
    qint32 lngAdi_NumLineas = 0;
    qint32 lngSublista_Numero = 0;
    qint32 lngSublista_Salto = 0;
    QString strSublista_Tipo;
    QString strCampoLibre;
    qint32 lngNumBarra = 0;

    bool booListaConAnexoPersonalizado() const;
    // Elements on one page; 0 when the product overflows.
    qint32 lngCapacidad() const;
    // The fields; nothing (after its box) before they are loaded.
    vb::CollectionPtr colCampos() const;
    qint32 lngIncrementoX() const;
    qint32 lngIncrementoY() const;
    bool booNuevaVersion() const { return lngContador == 0; }
    bool booExterna() const { return strID_PaginaDefinicion != strID_Pagina; }

    bool booCargar(const clsPaginaImpresion& p_Pagina, const vb::CollectionPtr& p_colPropiedades,
                   const BFG_BAS::DatabasePtr& p_Dtb, const QString& p_strTablaCampos,
                   const QString& p_strTablaPartidasMaestro);

    // Prints the list's elements from its data on the processor's output: "DATOS"
    // and "TOTALES" (per sub-list for a "DETALLE" list), values by counter ("K_" +
    // counter) or by field position.
    bool booImprimir(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_colDatos,
                     bool p_booRecuperarDatosPorContador = false);
    bool booImprimirElementoLista(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_colDatos,
                                  qint32 p_lngSubLista, qint32 p_lngNumElemento,
                                  bool p_booRecuperarDatosPorContador = false,
                                  const QString& p_strTipoElemento = QString());

private:
    bool booComprobarParametros(const vb::CollectionPtr& p_colDatos);
    bool booCargarCampos(const BFG_BAS::DatabasePtr& db, const QString& tablaCampos, const QString& tablaPartidas);
    bool booCargarCamposNuevaVersion(const BFG_BAS::DatabasePtr& db, const QString& tablaCampos,
                                     const QString& tablaPartidas);
    bool booCargarCamposVersionAntigua(const BFG_BAS::DatabasePtr& db, const QString& tablaCampos);
    void agregarCampos(const vb::CollectionPtr& filas);
    void desplazarAlAnexo();

    vb::CollectionPtr m_campos;
};

using ListaImpresionPtr = std::shared_ptr<clsListaImpresion>;
Q_DECLARE_METATYPE(ListaImpresionPtr)

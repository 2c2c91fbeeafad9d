#pragma once

#include "libs/objects/clsDefinicionObjeto.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/collection.h"

#include <QString>
#include <QVariant>
#include <array>
#include <memory>

class AlmacenConsultas;
namespace dao {
class Database;
}
namespace vb {
class Currency;
}

// The object manager: loads the business-object definitions (one row per
// property, table OBJETOS or MI_OBJETOS) once, answers every question about
// an object or a property, creates instances (keyed collections of typed
// values: LNG qint32, CUR vb::Currency, BOO bool, STR QString), writes, reads
// and checks their values with the type of each property, and formats them
// for the screen, the fixed-format file, printing and the table of boxes.
//
// Owned by the program (or component) that loads it and handed by reference
// to the components that work on it. Every member but the version queries
// traps its own failures: an information box titled with the member's name,
// then the empty result ("", 0, false). The members stand in the order callers
// bind them.
class clsgestorObjetos {
public:
    clsgestorObjetos();

    // The loaded definitions (DefinicionObjetoPtr items) under their object
    // names, in ascending order of the names.
    vb::CollectionPtr Objetos() const { return m_objetos; }
    void Objetos(const vb::CollectionPtr& valor) { m_objetos = valor; }
    // The loaded definition of an object; null when the object is not loaded
    // or its entry holds no definition.
    DefinicionObjetoPtr objDefinicionCargada(const QString& objeto) const;
    // The address of the loaded definitions' collection (Objetos()), without
    // a copy of its pointer: for readings kept while the same one is loaded.
    const void* idDefiniciones() const { return m_objetos.get(); }

    // Empties the list and adds {PROPIEDAD, DESCRIPCION, VALOR} for every
    // property of the instance, in definition order.
    void ListaValores(const QString& p_strObjeto, const vb::CollectionPtr& p_Valores, const vb::CollectionPtr& p_Lista,
                      const QString& p_strIdioma);
    // Copies the instance's value into p_valor when p_valor already holds the
    // property's memory type; true when copied.
    bool RecuperarValor(const QString& p_strObjeto, const QString& p_strPropiedad, QVariant& p_valor,
                        const vb::CollectionPtr& p_Objeto);
    // RecuperarValor into an amount variable, without a variant made for it.
    bool RecuperarImporte(const QString& p_strObjeto, const QString& p_strPropiedad, vb::Currency& p_curImporte,
                          const vb::CollectionPtr& p_Objeto);
    // Writes a copy of p_valor when it holds the property's memory type and
    // the instance has the property; true when written, false when refused.
    bool AsignarValor(const QString& p_strObjeto, const QString& p_strPropiedad, const QVariant& p_valor,
                      const vb::CollectionPtr& p_Objeto);
    // Empties the collection and fills it with every property's typed default.
    bool booCrearObjeto(const QString& p_strObjeto, const vb::CollectionPtr& p_Objeto);
    // A zero amount or number, or a blank text; a Boolean never is empty.
    bool booVacio(const QString& p_strObjeto, const QString& p_strPropiedad, const vb::CollectionPtr& p_Objeto);
    // True, with p_strKey = "K_" and the counter, when the property has one.
    bool booContador(const QString& p_strObjeto, const QString& p_strPropiedad, const vb::CollectionPtr& p_Objeto,
                     QString& p_strKey);
    QVariant varValorDefecto(const QString& p_strObjeto, const QString& p_strPropiedad);
    bool booErrorDatoObligatorio(const QString& p_strObjeto, const QString& p_strPropiedad,
                                 const vb::CollectionPtr& p_Objeto);
    bool booAdmiteNegativo(const QString& p_strObjeto, const QString& p_strPropiedad);
    qint32 lngContadorAlternativo(const QString& p_strObjeto, const QString& p_strPropiedad);
    QString strTipoMemoria(const QString& p_strObjeto, const QString& p_strPropiedad);
    QString strTipoExterno(const QString& p_strObjeto, const QString& p_strPropiedad);
    QString strTipoSalida(const QString& p_strObjeto, const QString& p_strPropiedad);
    QString strModalidad(const QString& p_strObjeto, const QString& p_strPropiedad);
    QString strTag(const QString& p_strObjeto, const QString& p_strPropiedad);
    bool booSubPartida(const QString& p_strObjeto, const QString& p_strPropiedad);
    qint32 lngContador(const QString& p_strObjeto, const QString& p_strPropiedad);
    qint32 lngPartida(const QString& p_strObjeto, const QString& p_strPropiedad);
    qint32 intDecimales(const QString& p_strObjeto, const QString& p_strPropiedad);
    QString strTipoDato(const QString& p_strObjeto, const QString& p_strPropiedad);
    qint32 lngNumero(const QString& p_strObjeto, const QString& p_strPropiedad);
    qint32 lngLongitudExterna(const QString& p_strObjeto, const QString& p_strPropiedad);
    qint32 lngLongitudSalida(const QString& p_strObjeto, const QString& p_strPropiedad);
    QString strDescripcion(const QString& p_strObjeto, const QString& p_strPropiedad, const QString& p_strIdioma);
    qint16 VersionMajor() const;
    qint16 VersionMinor() const;
    qint16 VersionRevision() const;
    QString VersionPath() const;
    // Loads every object of the table from the storage; true when every
    // object loaded. A failed query of the object names fails the loading.
    bool booCargarGestorObjetos(AlmacenConsultas& p_Almacen, const QString& p_strTabla);
    // The same on a database opened by the caller (kept no longer than the call).
    bool booCargarGestorObjetos(const std::shared_ptr<dao::Database>& p_Dtb, const QString& p_strTabla);
    void ObtenerListaPropiedades(const QString& p_strObjeto, const vb::CollectionPtr& p_Lista);
    // The same names as a list of texts (empty after the box when the
    // object is not loaded).
    QStringList ListaPropiedades(const QString& p_strObjeto);
    // Writes <folder>/VOV_<object>.TXT: "PROPERTY=value" lines (CR LF, ANSI).
    void MostrarValoresObjeto(const QString& p_strRuta, const vb::CollectionPtr& p_Valores, const QString& p_strObjeto);
    bool booObtenerObjetoyPropiedadPorPartida(qint32 p_lngPartida, QString& p_strObjeto, QString& p_strPropiedad);
    bool booExisteNumeroPartida(qint32 p_lngPartida);
    bool booObtenerMAC_IMP(const vb::CollectionPtr& p_ValoresObjeto, const QString& p_strNombreObjeto,
                           const vb::CollectionPtr& p_MAC_IMP, bool p_booUtilizarContadorAlternativo = false,
                           const QString& p_strIdioma = QString());
    // With `p_Relleno` (filling the map again), the values go in through it.
    bool booObtenerMAC_FIC(const vb::CollectionPtr& p_ValoresObjeto, const QString& p_strNombreObjeto,
                           const vb::CollectionPtr& p_MAC_FIC, const QVariant& p_booUtilizarContadorAlternativo = false,
                           vb::Collection::Refill* p_Relleno = nullptr);
    bool booCopiarObjeto(const QString& p_strObjeto, const vb::CollectionPtr& p_ObjOrigen,
                         const vb::CollectionPtr& p_objDestino);
    bool booAgregarObjeto_Col(const QString& p_strObjeto, const vb::CollectionPtr& p_colObjetosOrigen,
                              const vb::CollectionPtr& p_colObjetosDestino);
    bool booAgregarObjetos(const vb::CollectionPtr& p_colDestino);
    qint32 lngNumObjetos();
    QString strNombreObjeto(qint32 p_lngNum);
    // {CAMPO, VAR_XML} of every property with an XML variable; nullptr on failure.
    vb::CollectionPtr colObtenerCamposVariableXML(const QString& p_strObjeto);
    // Writes "($nnnn$VARIABLE$)" into every property with an XML variable.
    bool booAsignarVariablesXML(const QString& p_strObjeto, qint32 p_lngDeclaracion, const vb::CollectionPtr& p_colObjeto);
    bool booObtenerTablaPartidas(const vb::CollectionPtr& p_ValoresObjeto, const QString& p_strNombreObjeto,
                                 const vb::CollectionPtr& p_TablaPartidas, bool p_booTexto = false);
    bool booAgregarItemTablaPartidas(qint16 p_lngPartida, const QString& p_strObjeto, const QString& p_strPropiedad,
                                     const vb::CollectionPtr& p_colValoresObjeto, const vb::CollectionPtr& p_colPartidas);

private:
    // The loaded definition, as the definitions' collection holds it (valid
    // until that collection changes: a caller that keeps it copies it);
    // raises when the object is not loaded (5) or its entry holds no
    // definition (91).
    const DefinicionObjetoPtr& definicion(const QString& objeto) const;
    // The instance's value of the property, when a variable of that VB type
    // may take it (the box of RecuperarValor and null otherwise).
    const QVariant* valorParaLeer(const QString& p_strObjeto, const QString& p_strPropiedad, int p_intTipoVariable,
                                  const vb::CollectionPtr& p_Objeto) const;
    bool booCrearDefinicionObjeto(const QString& objeto, const vb::CollectionPtr& filas);
    bool booAgregarIndice(qint32 partida, const QString& objeto, const QString& propiedad);
    bool cargarObjeto(AlmacenConsultas& almacen, const QString& tabla, const QString& objeto);
    bool copiarValor(const QString& objeto, const QString& propiedad, const QString& tipo,
                     const vb::CollectionPtr& origen, const vb::CollectionPtr& destino);
    // Asks the object's definition; an object not loaded is the manager's box
    // (titled `titulo`), a missing property the definition's own.
    template <typename R, typename F>
    R preguntar(const QString& titulo, R vacio, const QString& objeto, F&& pregunta) {
        return ui::trapErrors(titulo, vacio, [&] { return R(pregunta(*definicion(objeto))); });
    }

    vb::CollectionPtr m_objetos;
    vb::CollectionPtr m_indicePartidas;
    // Places in m_objetos where definicion last found an object (0: none),
    // picked by the address of the name's text; checked before each use.
    mutable std::array<qsizetype, 16> m_pistas{};
};

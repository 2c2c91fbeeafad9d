#pragma once

#include "platform/vb/collection.h"

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The definition of one business object: its property rows as the definitions
// table gives them (texts keyed by upper-case column name), each under its
// CAMPO, in ORDEN order. A query reads the row's text and applies the column's
// reading rule; the readings that every instance asks for again and again
// (memory type, data type, counters, box, decimals, default value) are kept per property name
// once read without error, and forgotten when a row is added or the rows are
// replaced (rows are not changed in place); so is a new instance made from them. Each query traps its own failures
// (a box titled with the query's name, shown again on every call) and gives its
// empty result.
//
// Reached from outside the object manager only through clsgestorObjetos::Objetos.
class clsDefinicionObjeto {
public:
    clsDefinicionObjeto();

    QString strObjeto() const { return m_objeto; }
    void strObjeto(const QString& valor) { m_objeto = valor; }
    vb::CollectionPtr Propiedades() const { return m_propiedades; }
    void Propiedades(const vb::CollectionPtr& valor) {
        m_propiedades = valor;
        olvidarLecturas();
    }

    // Empties the instance and fills it with every property's typed default.
    bool booCrearObjeto(const vb::CollectionPtr& instancia) const;
    // Adds a row under its CAMPO; a repeated or missing CAMPO fails.
    bool booCargarPropiedad(const vb::CollectionPtr& fila);
    qint32 lngNumero(const QString& propiedad) const;
    qint32 lngLongitudExterna(const QString& propiedad) const;
    qint32 lngLongitudSalida(const QString& propiedad) const;
    qint32 lngContador(const QString& propiedad) const;
    qint32 lngContadorAlternativo(const QString& propiedad) const;
    QString strTipoMemoria(const QString& propiedad) const;
    // The same, with the property's place among the rows (0 when it has
    // none), both from one look-up of the readings once they are kept.
    QString strTipoMemoria(const QString& propiedad, qsizetype& posicion) const;
    // The memory type and place (from 1) of a property when both are kept
    // already: nothing is read and no box shown; null otherwise. The type is
    // read in place: valid until a reading is next kept or the rows change.
    const QString* tipoMemoriaGuardado(const QString& propiedad, qsizetype& posicion) const;
    QString strTipoDato(const QString& propiedad) const;
    QString strTipoExterno(const QString& propiedad) const;
    QString strTipoSalida(const QString& propiedad) const;
    QString strModalidad(const QString& propiedad) const;
    QString strTag(const QString& propiedad) const;
    // The CAMPO of the property at a position from 1, as a code.
    QString strPropiedad(qint16 posicion) const;
    bool booObligatorio(const QString& propiedad) const;
    bool booAdmiteNegativo(const QString& propiedad) const;
    // DES_EUS for the language "E" (trimmed, any case), DES_CAS otherwise.
    QString strDescripcion(const QString& propiedad, const QString& idioma) const;
    QVariant varValorDefecto(const QString& propiedad) const;
    // Empties the list and adds every CAMPO as stored; no message of its own.
    void ObtenerListaPropiedades(const vb::CollectionPtr& lista) const;
    // Every CAMPO as stored, in order (those before a row without one when
    // a row lacks it); kept once read whole.
    QStringList ListaPropiedades() const;
    qint32 lngPartida(const QString& propiedad) const;
    bool booSubPartida(const QString& propiedad) const;
    // The value's texts for the screen and printing, the fixed-format file and
    // the table of boxes.
    QString strValorPAN(const QString& propiedad, const vb::CollectionPtr& instancia, const QString& idioma) const;
    bool booObtenerMAC_IMP(const vb::CollectionPtr& instancia, const vb::CollectionPtr& mapa,
                           bool contadorAlternativo, const QString& idioma) const;
    QString strValorFIC(const QString& propiedad, const vb::CollectionPtr& instancia) const;
    QString strValorTablaPartidas(const QString& propiedad, const vb::CollectionPtr& instancia, bool texto) const;
    // With `relleno` (filling `mapa` again), the values go in through it.
    bool booObtenerMAC_FIC(const vb::CollectionPtr& instancia, const vb::CollectionPtr& mapa,
                           bool contadorAlternativo, vb::Collection::Refill* relleno = nullptr) const;
    bool booObtenerTablaPartidas(const vb::CollectionPtr& instancia, const vb::CollectionPtr& tabla,
                                 bool texto) const;
    bool booAgregarItemTablaPartidas(qint32 partida, const QString& texto, const vb::CollectionPtr& tabla) const;
    qint32 intDecimales(const QString& propiedad) const;

    // The number of properties (rows).
    qint32 numPropiedades() const { return qint32(m_propiedades->Count()); }

private:
    // The readings kept of one property (nothing until read without error).
    struct Leidos {
        std::optional<QString> tipoMemoria, tipoDato, tag;
        std::optional<qint32> contador, contadorAlternativo, partida, decimales, numero, posicion;
        std::optional<bool> obligatorio;
        std::optional<QVariant> valorDefecto;
    };
    // The data types the value texts tell apart.
    enum class TipoDato : quint8 {
        Desconocido, Importe, EnteroEdit, Real, Porcentaje, Fecha, Texto, Epigrafe, Marca, Logico, Codigo, Entero
    };
    // One row as the passes over a whole instance (the maps, the table of
    // boxes) walk them: its CAMPO, copies of its readings once kept, and the
    // texts made from them, so that a pass looks nothing up by name once the
    // readings are kept. Rebuilt with the kept readings.
    struct Fila {
        QString campo;
        Leidos leidos;
        std::optional<TipoDato> tipoDato;  // of leidos.tipoDato
        vb::Key claveContador, claveContadorAlternativo;
        QString textoPartida, clavePartida;
    };
    using Filas = std::vector<Fila>;

    vb::CollectionPtr fila(const QString& propiedad) const;
    QString texto(const QString& propiedad, const char* columna) const;
    QVariant valorDe(const QString& propiedad, const vb::CollectionPtr& instancia) const;
    // `f` (may be null) is the property's row in a pass: its kept readings
    // stand for the readings by name.
    QString textoPAN(const QString& propiedad, Fila* f, const QVariant& valor, const QString& idioma) const;
    QString textoFIC(const QString& propiedad, Fila* f, const QVariant& valor) const;
    QString textoTablaPartidas(const QString& propiedad, Fila* f, const QVariant& valor, bool texto) const;
    // strValorPAN, strValorFIC and strValorTablaPartidas with the value already
    // found (by position) when `valor` is not null.
    QString valorPAN(const QString& propiedad, Fila* f, const QVariant* valor, const vb::CollectionPtr& instancia,
                     const QString& idioma) const;
    QString valorFIC(const QString& propiedad, Fila* f, const QVariant* valor,
                     const vb::CollectionPtr& instancia) const;
    QString valorTablaPartidas(const QString& propiedad, Fila* f, const QVariant* valor,
                               const vb::CollectionPtr& instancia, bool texto) const;
    bool agregarItemTablaPartidas(qint32 partida, const QString& texto, const vb::CollectionPtr& tabla,
                                  Fila* f) const;
    void avisarTipoDesconocido(const QString& propiedad, const QString& tipo, const QString& titulo) const;
    using TextoDe = std::function<QString(const QString& campo, Fila* f, const QVariant* valor)>;
    bool agregarAlMapa(const vb::CollectionPtr& instancia, const vb::CollectionPtr& mapa, bool contadorAlternativo,
                       const QString& titulo, const TextoDe& textoDe, vb::Collection::Refill* relleno = nullptr) const;

    template <typename T, typename F>
    T recordado(std::optional<T> Leidos::*lectura, const QString& propiedad, const QString& titulo, T fallo,
                F&& leer) const;
    // The reading from the row's copy when kept; otherwise read by name (as
    // the query would, box included) and copied once kept.
    template <typename T, typename F>
    T deFila(Fila* f, std::optional<T> Leidos::*lectura, F&& leer) const;
    QString tipoDatoDe(Fila* f, const QString& propiedad) const;
    TipoDato claseDe(Fila* f, const QString& tipo) const;
    // claseDe of the property's type as tipoDatoDe reads it.
    TipoDato claseDatoDe(Fila* f, const QString& propiedad) const;
    qint32 decimalesDe(Fila* f, const QString& propiedad) const;
    // The rows in order, or null when a row's CAMPO cannot be read (the
    // passes then go by name, with their boxes).
    std::shared_ptr<Filas> filas() const;

    // The kept readings of a property, null when none are kept: the names
    // last asked for are tried first (by the address of their text), before
    // the table.
    const Leidos* guardados(const QString& propiedad) const;
    // The property's entry of kept readings, made when it has none.
    Leidos& aGuardar(const QString& propiedad) const;
    // The table of kept readings, to be changed.
    QHash<QString, Leidos>& leidosPropios() const;

    // A name last asked for and its kept readings. The name shares the
    // table's own copy of its text, so the text cannot change under it; the
    // readings' address holds until an entry is added to the table, which
    // empties the hints.
    struct Pista {
        QString clave;
        const Leidos* leidos = nullptr;
    };
    struct Pistas {
        std::array<Pista, 256> pistas;
        Pistas() = default;
        // A copy starts without hints: they point into the original's table.
        Pistas(const Pistas&) {}
        Pistas& operator=(const Pistas&) {
            vaciar();
            return *this;
        }
        void vaciar() {
            for (Pista& p : pistas) p = Pista{};
        }
    };

    void olvidarLecturas() {
        m_pistas.vaciar();
        m_leidos.clear();
        m_instanciaNueva.reset();
        m_filas.reset();
        m_sinFilas = false;
        m_nombres.reset();
    }

    QString m_objeto;
    vb::CollectionPtr m_propiedades;
    mutable QHash<QString, Leidos> m_leidos;
    mutable Pistas m_pistas;
    // A new instance as the rows make it, kept once one was made without a box
    // and with every reading kept: later instances are copies of it.
    mutable std::shared_ptr<const vb::Collection> m_instanciaNueva;
    mutable std::shared_ptr<Filas> m_filas;
    mutable bool m_sinFilas = false;
    mutable std::optional<QStringList> m_nombres;
};

using DefinicionObjetoPtr = std::shared_ptr<clsDefinicionObjeto>;
Q_DECLARE_METATYPE(DefinicionObjetoPtr)

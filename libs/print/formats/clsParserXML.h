#pragma once

#include "platform/vb/collection.h"

#include <QHash>
#include <QStringList>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class RegistroMotor;

namespace detalleXRP {
// Room of p_Bytes zeroed, in huge pages (p_Grande) or from the heap; made
// larger keeping the first p_Antes bytes, zeroed after them; given back.
void* tomar(std::size_t p_Bytes, bool p_Grande, void*& p_Mapa, std::size_t& p_LargoMapa);
void* agrandar(void* p_Datos, std::size_t p_Antes, std::size_t p_Bytes, void*& p_Mapa, std::size_t& p_LargoMapa);
void soltar(void* p_Datos, void* p_Mapa, std::size_t p_LargoMapa);
// Room for records the caller writes before reading them (a report's bytes
// and arrays): a block of huge pages given back by the last report read serves
// the next, not zeroed (the system would zero every page of a new one, and
// unmap the old); given back with soltarBytes, it is kept for the next read,
// a few at a time.
void* tomarBytes(std::size_t p_Bytes, void*& p_Mapa, std::size_t& p_LargoMapa);
void soltarBytes(void* p_Datos, void* p_Mapa, std::size_t p_LargoMapa);
}  // namespace detalleXRP

// An array of plain records for the report reader. For a big report it is
// taken straight from the system in huge pages (each new small page costs a
// fault, and on some machines a fault costs more than reading a page of the
// report); for a small one from the heap, whose pages are already there.
template <typename T>
class TablaXRP {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TablaXRP() = default;
    ~TablaXRP() { liberar(); }
    TablaXRP(const TablaXRP&) = delete;
    TablaXRP& operator=(const TablaXRP&) = delete;
    TablaXRP(TablaXRP&& o) noexcept { tomar(o); }
    TablaXRP& operator=(TablaXRP&& o) noexcept {
        if (this != &o) {
            liberar();
            tomar(o);
        }
        return *this;
    }

    // Empty, with room for p_Capacidad records, zeroed; `grande` for huge pages.
    void iniciar(std::size_t p_Capacidad, bool p_Grande) {
        liberar();
        m_datos = static_cast<T*>(detalleXRP::tomar(p_Capacidad * sizeof(T), p_Grande, m_mapa, m_largoMapa));
        m_capacidad = p_Capacidad;
    }
    // The same in huge pages whose records the caller writes before reading
    // them: they may be those of the last report read.
    void iniciarSinCeros(std::size_t p_Capacidad) {
        liberar();
        m_datos = static_cast<T*>(detalleXRP::tomarBytes(p_Capacidad * sizeof(T), m_mapa, m_largoMapa));
        m_capacidad = p_Capacidad;
        m_guardar = m_mapa != nullptr;
    }
    bool isEmpty() const { return m_n == 0; }
    qsizetype size() const { return qsizetype(m_n); }
    T* data() { return m_datos; }
    const T* data() const { return m_datos; }
    T& operator[](qsizetype i) { return m_datos[i]; }
    const T& operator[](qsizetype i) const { return m_datos[i]; }
    const T& at(qsizetype i) const { return m_datos[i]; }
    void append(const T& p_Valor) {
        if (m_n == m_capacidad) crecer(m_n + 1);
        m_datos[m_n++] = p_Valor;
    }
    // Shorter only.
    void cortar(qsizetype p_n) { m_n = std::size_t(p_n); }
    // p_n more records, their room already taken (records of zeroed bytes in
    // room not used before).
    void extender(std::size_t p_n) {
        if (m_n + p_n > m_capacidad) crecer(m_n + p_n);
        m_n += p_n;
    }

private:
    void crecer(std::size_t p_Minimo) {
        m_guardar = false;  // the block grown into is a new one
        const std::size_t capacidad = std::max({p_Minimo, m_capacidad * 2, std::size_t(16)});
        m_datos = static_cast<T*>(
            detalleXRP::agrandar(m_datos, m_n * sizeof(T), capacidad * sizeof(T), m_mapa, m_largoMapa));
        m_capacidad = capacidad;
    }
    void liberar() {
        if (m_guardar)
            detalleXRP::soltarBytes(m_datos, m_mapa, m_largoMapa);
        else
            detalleXRP::soltar(m_datos, m_mapa, m_largoMapa);
        m_datos = nullptr;
        m_mapa = nullptr;
        m_n = m_capacidad = m_largoMapa = 0;
        m_guardar = false;
    }
    void tomar(TablaXRP& o) {
        m_guardar = std::exchange(o.m_guardar, false);
        m_datos = std::exchange(o.m_datos, nullptr);
        m_n = std::exchange(o.m_n, 0);
        m_capacidad = std::exchange(o.m_capacidad, 0);
        m_mapa = std::exchange(o.m_mapa, nullptr);
        m_largoMapa = std::exchange(o.m_largoMapa, 0);
    }

    T* m_datos = nullptr;
    std::size_t m_n = 0;
    std::size_t m_capacidad = 0;
    // The system's block holding the records when they are in huge pages.
    void* m_mapa = nullptr;
    std::size_t m_largoMapa = 0;
    bool m_guardar = false;  // the block is kept for the next report's bytes when let go
};

// The fields of a report as read, kept flat: the texts of its fields (names,
// values and attributes, in Windows-1252, put right: line ends left out, names
// in capitals) in one block of this result's own, each field and attribute a
// stretch of it, and an index of the names compared as a collection compares
// its keys (without regard to case). The report is read into that same block
// a piece at a time and each field's texts go down to the end of those kept
// before it (a long value read little above them stays where it is), so that
// the block holds little more than them. The index is mostly put together
// after the fields are read. The file may change or go once it is read.
// `coleccion()` gives the fields in the nested shape for the callers that read
// it.
class DatosXRP {
public:
    qsizetype Count() const { return m_campos.size(); }
    // 0-based position of the field of that name, -1 when there is none.
    qsizetype IndexOf(QStringView p_strNombre) const;
    bool Exists(QStringView p_strNombre) const { return IndexOf(p_strNombre) >= 0; }
    // The value of the field of that name, or nothing.
    std::optional<QString> Valor(QStringView p_strNombre) const;

    // The field at a 0-based position: its name, value and attributes in the order written.
    QString Nombre(qsizetype p_i) const { return texto(tramoNombre(p_i)); }
    QString Valor(qsizetype p_i) const {
        const Campo& c = m_campos.at(p_i);
        return texto(Tramo{c.inicio, c.largo});
    }
    qsizetype NumPropiedades(qsizetype p_i) const;
    QString NombrePropiedad(qsizetype p_i, qsizetype p_k) const {
        return m_nombresPropiedad.at(propiedad(p_i, p_k).nombre);
    }
    QString ValorPropiedad(qsizetype p_i, qsizetype p_k) const { return texto(propiedad(p_i, p_k).tramo()); }

    // One field as {NOMBRE, VALOR, PROPIEDADES}, its attributes each {NOMBRE,
    // VALOR} under its name; and all of them so, under their names in file order.
    vb::CollectionPtr campo(qsizetype p_i) const;
    vb::CollectionPtr coleccion() const;

private:
    friend class clsParserXML;
    friend class LectorXRP;
    // A stretch of the kept bytes; a text the code page cannot hold (rare) is
    // kept whole: its stretch has this length and its number among those
    // texts for a start. A report is shorter than this, and so is every stretch.
    static constexpr quint32 kAncho = 0xFFFFFFFFu;
    struct Tramo {
        quint32 inicio = 0;
        quint32 largo = 0;
    };
    struct Propiedad {
        quint32 inicio = 0;
        quint32 largo = 0;
        quint32 nombre = 0;  // in m_nombresPropiedad
        Tramo tramo() const { return Tramo{inicio, largo}; }
    };
    // A field's attributes run from its first to the next field's first; its
    // name is the value of the one named NAME (number 0 among the names), which
    // every field has once.
    struct Campo {
        quint32 inicio = 0;  // of the value
        quint32 largo = 0;
        quint32 primeraPropiedad = 0;
    };
    struct Hueco {
        quint32 campo = 0;  // 1 + position of a field, 0 free
        quint32 hash = 0;
    };

    QString texto(Tramo p_Tramo) const;
    const Propiedad& propiedad(qsizetype p_i, qsizetype p_k) const;
    qsizetype finPropiedades(qsizetype p_i) const {
        return p_i + 1 < m_campos.size() ? qsizetype(m_campos.at(p_i + 1).primeraPropiedad) : m_propiedades.size();
    }
    Tramo tramoNombre(qsizetype p_i) const;
    bool mismoNombre(Tramo p_Tramo, QStringView p_Nombre) const;
    bool mismoNombre(Tramo p_a, Tramo p_b) const;
    quint32 hashTramo(Tramo p_Tramo) const;

    // A text of the general road, as bytes added after those kept when the
    // code page holds every character of it and they end by m_limite, else kept whole.
    Tramo anadir(const QString& p_Texto);
    // The number of an attribute's name, kept once for every field that has it.
    quint32 nombrePropiedad(const QString& p_Nombre);
    // Adds the field whose attributes were added from p_PrimeraPropiedad on,
    // unless one of its name is there already: false then, and its attributes
    // and the wide texts added since p_AnchosAntes are taken back.
    bool agregar(Tramo p_Valor, qsizetype p_PrimeraPropiedad, qsizetype p_AnchosAntes);
    // The field of the index with that name and hash, or -1.
    qsizetype buscar(Tramo p_Nombre, quint32 p_Hash) const;
    // Adds the field at the position to the index, made larger when it is three quarters full.
    void insertar(qsizetype p_i, quint32 p_Hash);
    void indexar(qsizetype p_i, quint32 p_Hash);
    // Takes out the fields at the positions given (in order, none in the index).
    void quitar(const QList<qsizetype>& p_Posiciones);

    // The bytes kept; past them, while the report is read, the bytes read and
    // not yet taken apart, with zeroed room after them.
    TablaXRP<char> m_bytes;
    // While reading, where the bytes read and still to be taken apart begin.
    qint64 m_limite = 0;
    QStringList m_anchos;
    TablaXRP<Campo> m_campos;
    TablaXRP<Propiedad> m_propiedades;
    TablaXRP<Hueco> m_indice;  // open addressing, its size a power of two
    qsizetype m_indexados = 0;
    bool m_grande = false;
    QStringList m_nombresPropiedad{QStringLiteral("NAME")};
    QHash<QString, quint32> m_numeroNombrePropiedad{{QStringLiteral("NAME"), 0u}};
};

// Reads an XML report: the FIELD elements inside its FIELDS element, each a
// named value. It is a flat scanner of the text, each byte a Windows-1252
// character: it resolves no entity, reads no DTD, loads nothing from outside
// and checks no nesting. NULs, tabs and line ends are left out wherever they
// stand. Its errors go to the caller's operation log.
class clsParserXML {
public:
    // The engine log's switch (nullptr: off).
    explicit clsParserXML(const RegistroMotor* p_Registro = nullptr);

    // A duplicate field is also shown in a box; true in a development build.
    bool booDesarrollo;

    // The sizes the reader works in: the bytes of the report read at a time,
    // the report's length from which its arrays go in huge pages (not zeroed,
    // given back for the next report) and the slots of a region of the names'
    // index. What a report gives does not depend on them; tests and the fuzz
    // target set small ones so that a small report crosses their edges.
    struct Medidas {
        qint64 bloque = 64 * 1024;          // at least 1
        qint64 grande = qint64(1) << 20;
        qsizetype region = 16384;           // a power of two
    };
    Medidas medidas;

    // The fields read flat; nullptr when the file cannot be read.
    std::shared_ptr<DatosXRP> datosXRP(const QString& p_strFichero, vb::CollectionPtr& p_colErrores);
    // The same fields by name ({NOMBRE, VALOR, PROPIEDADES}) in file order;
    // nullptr when the file cannot be read.
    vb::CollectionPtr colObtenerDatosXRP(const QString& p_strFichero, vb::CollectionPtr& p_colErrores);

private:
    friend class LectorXRP;
    void AgregarCampoXRP(const QString& p_strElemento, DatosXRP& p_Datos, vb::CollectionPtr& p_colErrores);
    void Duplicado(const QString& p_strNombre, vb::CollectionPtr& p_colErrores);

    const RegistroMotor* m_registro;
};

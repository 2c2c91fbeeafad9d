#pragma once

#include "platform/vb/collection.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>

#include <memory>
#include <optional>

class RegistroMotor;

// The fields of a report as read, kept flat: names and values as the report's
// own bytes (Windows-1252) one after another, each field and attribute a few
// numbers into them, and an index of the names compared as a collection
// compares its keys (without regard to case). A report of some hundred
// thousand fields takes less than twice its size here; the same fields as
// nested collections took fifteen times. `coleccion()` gives them in that
// nested shape for the callers that read it.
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
    QString Valor(qsizetype p_i) const { return texto(m_campos.at(p_i).valor); }
    qsizetype NumPropiedades(qsizetype p_i) const;
    QString NombrePropiedad(qsizetype p_i, qsizetype p_k) const {
        return m_nombresPropiedad.at(propiedad(p_i, p_k).nombre);
    }
    QString ValorPropiedad(qsizetype p_i, qsizetype p_k) const { return texto(propiedad(p_i, p_k).valor); }

    // One field as {NOMBRE, VALOR, PROPIEDADES}, its attributes each {NOMBRE,
    // VALOR} under its name; and all of them so, under their names in file order.
    vb::CollectionPtr campo(qsizetype p_i) const;
    vb::CollectionPtr coleccion() const;

private:
    friend class clsParserXML;
    // A stretch of the bytes; or, with `largo` -1, the text `inicio` of
    // m_anchos (a text the code page cannot hold, rare).
    struct Tramo {
        qint64 inicio = 0;
        qint64 largo = 0;
    };
    struct Propiedad {
        Tramo valor;
        quint32 nombre = 0;  // in m_nombresPropiedad
    };
    // A field's attributes run from its first to the next field's first; its
    // name is the value of one of them.
    struct Campo {
        Tramo valor;
        quint32 primeraPropiedad = 0;
        quint32 propiedadNombre = 0;  // counted from the first
    };

    QString texto(Tramo p_Tramo) const;
    const Propiedad& propiedad(qsizetype p_i, qsizetype p_k) const;
    Tramo tramoNombre(qsizetype p_i) const {
        const Campo& c = m_campos.at(p_i);
        return m_propiedades.at(qsizetype(c.primeraPropiedad + c.propiedadNombre)).valor;
    }
    bool mismoNombre(Tramo p_Tramo, QStringView p_Nombre) const;
    quint32 hashTramo(Tramo p_Tramo) const;

    // Room in the bytes for n more, and their stretch (the bytes are as long
    // as their room while the report is read; `terminar` cuts them to what was written).
    Tramo reservar(qint64 p_n);
    char* escribir(Tramo p_Tramo) { return m_bytes.data() + p_Tramo.inicio; }
    Tramo anadir(const QString& p_Texto);
    void terminar();
    // The number of an attribute's name, kept once for every field that has it.
    quint32 nombrePropiedad(const QString& p_Nombre);
    // Adds the field whose attributes were added from p_PrimeraPropiedad on,
    // unless one of its name is there already: false then, and what it added
    // to the bytes since p_BytesAntes and to the wide texts is taken back.
    bool agregar(qsizetype p_PropiedadNombre, Tramo p_Valor, qsizetype p_PrimeraPropiedad, qint64 p_BytesAntes,
                 qsizetype p_AnchosAntes);

    struct Hueco {
        quint32 campo = 0;  // 1 + position of a field, 0 free
        quint32 hash = 0;
    };
    // Adds the field at the position to the index, whose room it has.
    void indexar(qsizetype p_i, quint32 p_Hash);

    QByteArray m_bytes;
    qint64 m_largo = 0;  // of the bytes written
    QStringList m_anchos;
    QList<Campo> m_campos;
    QList<Propiedad> m_propiedades;
    QList<Hueco> m_indice;  // open addressing
    QStringList m_nombresPropiedad;
    QHash<QString, quint32> m_numeroNombrePropiedad;
};

// Reads an XML report: the FIELD elements inside its FIELDS element, each a
// named value. It is a flat scanner of the text, each byte a Windows-1252
// character: it resolves no entity, reads no DTD, loads nothing from outside
// and checks no nesting. Its errors go to the caller's operation log.
class clsParserXML {
public:
    // The engine log's switch (nullptr: off).
    explicit clsParserXML(const RegistroMotor* p_Registro = nullptr);

    // A duplicate field is also shown in a box; true in a development build.
    bool booDesarrollo;

    // The fields read flat; nullptr when the file cannot be read.
    std::shared_ptr<DatosXRP> datosXRP(const QString& p_strFichero, vb::CollectionPtr& p_colErrores);
    // The same fields by name ({NOMBRE, VALOR, PROPIEDADES}) in file order;
    // nullptr when the file cannot be read.
    vb::CollectionPtr colObtenerDatosXRP(const QString& p_strFichero, vb::CollectionPtr& p_colErrores);

private:
    void AgregarCampo(const char* p_Bytes, qsizetype p_n, DatosXRP& p_Datos, vb::CollectionPtr& p_colErrores);
    void AgregarCampoXRP(const QString& p_strElemento, DatosXRP& p_Datos, vb::CollectionPtr& p_colErrores);
    static quint32 numeroAtributo(DatosXRP& p_Datos, QByteArrayView p_Atributo);
    void Duplicado(const QString& p_strNombre, vb::CollectionPtr& p_colErrores);

    const RegistroMotor* m_registro;
};

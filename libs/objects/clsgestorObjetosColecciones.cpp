// Whole instances and data sets: copies, a data set of every object, counts
// and names, listings, dumps and the XML variables.
#include "libs/objects/clsgestorObjetos.h"

#include "common/BFG_COL.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"
#include "platform/win/codepage.h"

#include <QDir>
#include <QFile>

namespace {


const QString kSaltoLinea = QStringLiteral("\r\n");

// An empty variable of the memory type, for a typed read; Empty for others.
QVariant variableDelTipo(const QString& tipo) {
    // The type held matters more than the value: RecuperarValor fills only a variable that already
    // holds the property's memory type. The comparison is exact, so the caller passes the type in
    // capitals and without spaces.
    if (tipo == QLatin1String("LNG")) return qint32(0);
    if (tipo == QLatin1String("CUR")) return QVariant::fromValue(vb::Currency());
    if (tipo == QLatin1String("BOO")) return false;
    if (tipo == QLatin1String("STR")) return QString();
    return QVariant();
}

// The names are copied out first, so the loops that use them go over a list of their own.
QStringList textos(const vb::CollectionPtr& lista) {
    QStringList resultado;
    for (const QVariant& v : *lista) resultado << v.toString();
    return resultado;
}

}  // namespace

bool clsgestorObjetos::copiarValor(const QString& objeto, const QString& propiedad, const QString& tipo,
                                   const vb::CollectionPtr& origen, const vb::CollectionPtr& destino) {
    // An invalid variant is how variableDelTipo says that the type is unknown. It is tested before
    // any read, since there would be no typed variable to read into.
    QVariant valor = variableDelTipo(tipo);
    if (!valor.isValid()) {
        ui::msgBox(QStringLiteral("La propiedad '") + propiedad + QStringLiteral("' del objeto '") + objeto + QStringLiteral("' tiene un tipo no tratable '") +
                       tipo + QStringLiteral("'."),
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Copiar Objeto"));
        return true;  // keeps its default; the copy goes on
    }
    // A refused read or write is a failed copy, not a silent default.
    return RecuperarValor(objeto, propiedad, valor, origen) && AsignarValor(objeto, propiedad, valor, destino);
}

bool clsgestorObjetos::booCopiarObjeto(const QString& p_strObjeto, const vb::CollectionPtr& p_ObjOrigen,
                                       const vb::CollectionPtr& p_objDestino) {
    const QString titulo = QStringLiteral("Copiar Objeto");
    if (!ui::trapErrors(titulo, false, [&] {
            // The destination is emptied before the object is even looked up, so it is left empty
            // when the object is unknown. Origin and destination must be different collections, or
            // the values would be gone before they are read.
            BFG_COL::VaciarColeccion(p_objDestino);
            // Called only for the error it raises when the object is not loaded; the definition
            // itself is not needed here.
            definicion(p_strObjeto);
            return true;
        })) {
        ui::msgBox(QStringLiteral("No se encuentra el objeto '") + p_strObjeto + QStringLiteral("' en la lista de objetos."), ui::Icon::None,
                   ui::Buttons::OK, QString());
        return false;
    }
    return ui::trapErrors(titulo, false, [&] {
        // The defaults go in first because AsignarValor writes only to properties that the
        // instance already has. They are also what remains in a property whose type cannot be
        // copied.
        if (!booCrearObjeto(p_strObjeto, p_objDestino)) return false;
        auto lista = vb::Collection::create();
        ObtenerListaPropiedades(p_strObjeto, lista);
        for (const QString& propiedad : textos(lista)) {
            // The type is normalised for the exact comparisons of variableDelTipo: " cur " becomes
            // "CUR".
            const QString tipo = strTipoMemoria(p_strObjeto, propiedad).toUpper().trimmed();
            // The first failed property ends the copy. The destination then holds the values
            // copied so far and the defaults of the rest, so a caller should not use it after
            // false.
            if (!copiarValor(p_strObjeto, propiedad, tipo, p_ObjOrigen, p_objDestino)) return false;
        }
        return true;
    });
}

bool clsgestorObjetos::booAgregarObjeto_Col(const QString& p_strObjeto, const vb::CollectionPtr& p_colObjetosOrigen,
                                            const vb::CollectionPtr& p_colObjetosDestino) {
    const QString titulo = QStringLiteral("Agregar Objeto");
    vb::CollectionPtr origen;
    if (!ui::trapErrors(titulo, false, [&] {
            // The origin is a set of instances keyed by object name, and a missing key ends in the
            // message below.
            origen = p_colObjetosOrigen->collection(p_strObjeto);
            return true;
        })) {
        ui::msgBox(QStringLiteral("No se encuentra el objeto '") + p_strObjeto + QStringLiteral("' en la colección origen de objetos.") +
                       kSaltoLinea + QStringLiteral("Compruebe que lo ha insertado con la clave correspondiente: '") +
                       p_strObjeto + QLatin1Char('\''),
                   ui::Icon::Information, ui::Buttons::OK, titulo);
        return false;
    }
    // The copy is made in a collection of its own and added only once it is complete, so a failed
    // copy leaves the destination set as it was.
    auto nuevo = vb::Collection::create();
    if (!booCopiarObjeto(p_strObjeto, origen, nuevo)) return false;
    if (!ui::trapErrors(titulo, false, [&] {
            // The object's name is the key, so a set holds one instance of each object; a second
            // one fails here and the first stays.
            p_colObjetosDestino->Add(nuevo, p_strObjeto);
            return true;
        })) {
        ui::msgBox(QStringLiteral("No se puedo agregar el objeto '") + p_strObjeto + QStringLiteral("' a la colección destino de objetos.") +
                       kSaltoLinea + QStringLiteral("Compruebe que no le ha agregado antes."),
                   ui::Icon::Information, ui::Buttons::OK, titulo);
        return false;
    }
    return true;
}

bool clsgestorObjetos::booAgregarObjetos(const vb::CollectionPtr& p_colDestino) {
    bool ok = true;
    // Without a loaded collection there is nothing to add, and that counts as success.
    if (!m_objetos) return ok;
    for (const QVariant& item : *m_objetos) {
        const DefinicionObjetoPtr def = item.value<DefinicionObjetoPtr>();
        auto instancia = vb::Collection::create();
        // The definition is at hand, so it creates the instance directly, with no search by name.
        // An object that fails is skipped and the others are still added, with false as the final
        // result.
        if (!def->booCrearObjeto(instancia)) {
            ui::msgBox(QStringLiteral("No se pudo crear la definición del objeto '") + def->strObjeto() + QStringLiteral("'."),
                       ui::Icon::Information, ui::Buttons::OK, QString());
            ok = false;
            continue;
        }
        ok = ui::trapErrors(QStringLiteral("Agregar Objetos"), false, [&] {
                 p_colDestino->Add(instancia, def->strObjeto());
                 return true;
             }) && ok;
    }
    return ok;
}

qint32 clsgestorObjetos::lngNumObjetos() { return m_objetos ? qint32(m_objetos->Count()) : 0; }

QString clsgestorObjetos::strNombreObjeto(qint32 p_lngNum) {
    // Numbers start at 1: with three objects loaded, 1 to 3 give a name, while 0 and 4 give an
    // empty text and no box. A null m_objetos counts as 0 objects, so every number is turned away
    // here before the collection is used.
    if (p_lngNum < 1 || p_lngNum > lngNumObjetos()) return QString();
    return m_objetos->Item(qsizetype(p_lngNum)).value<DefinicionObjetoPtr>()->strObjeto();
}

void clsgestorObjetos::ListaValores(const QString& p_strObjeto, const vb::CollectionPtr& p_Valores,
                                    const vb::CollectionPtr& p_Lista, const QString& p_strIdioma) {
    const QString titulo = QStringLiteral("Lista Valores");
    DefinicionObjetoPtr def;
    if (!ui::trapErrors(titulo, false, [&] {
            // The list is emptied before the object is looked up, so after an unknown object it is
            // empty and does not keep the rows of an earlier call.
            BFG_COL::VaciarColeccion(p_Lista);
            def = definicion(p_strObjeto);
            return true;
        }))
        return;
    for (qint32 i = 1; i <= def->numPropiedades(); ++i) {
        const QString propiedad = def->strPropiedad(qint16(i));
        // A value that cannot be read is listed empty after its box.
        const QString valor =
            ui::trapErrors(titulo, QString(), [&] { return vb::CStr(p_Valores->Item(propiedad)).trimmed(); });
        auto item = vb::Collection::create();
        item->Add(propiedad, QStringLiteral("PROPIEDAD"));
        item->Add(def->strDescripcion(propiedad, p_strIdioma), QStringLiteral("DESCRIPCION"));
        item->Add(valor, QStringLiteral("VALOR"));
        // Added without a key: the rows are reached by position, which follows the definition's
        // order.
        p_Lista->Add(item);
    }
}

void clsgestorObjetos::MostrarValoresObjeto(const QString& p_strRuta, const vb::CollectionPtr& p_Valores,
                                            const QString& p_strObjeto) {
    QFile fichero(QDir(p_strRuta).filePath(QStringLiteral("VOV_") + p_strObjeto + QStringLiteral(".TXT")));
    // An earlier dump of the same object is overwritten. When the file cannot be opened the method
    // ends without a box.
    if (!fichero.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    auto lista = vb::Collection::create();
    // An object that is not loaded shows the box of ObtenerListaPropiedades and leaves the list
    // empty. The file is already open by then, so it stays behind with no lines.
    ObtenerListaPropiedades(p_strObjeto, lista);
    try {
        for (const QString& propiedad : textos(lista))
            fichero.write(win::toAnsi(propiedad + QLatin1Char('=') + vb::CStr(p_Valores->Item(propiedad)) + kSaltoLinea));
    } catch (...) {
        // The dump ends at the first value it cannot read; the lines before stay.
    }
}

vb::CollectionPtr clsgestorObjetos::colObtenerCamposVariableXML(const QString& p_strObjeto) {
    const QString titulo = QStringLiteral("colObtenerCamposVariableXML");
    DefinicionObjetoPtr def;
    if (!ui::trapErrors(titulo, false, [&] {
            // The name is trimmed and put in capitals for the search, so " abc " looks for "ABC".
            def = definicion(p_strObjeto.trimmed().toUpper());
            return true;
        })) {
        ui::msgBox(QStringLiteral("No se pudo recuperar la definición del objeto '") + p_strObjeto + QStringLiteral("'."), ui::Icon::Information,
                   ui::Buttons::OK, QString());
        return nullptr;
    }
    return ui::trapErrors(titulo, vb::CollectionPtr(), [&] {
        // An object without XML variables gives an empty list, not null. booAsignarVariablesXML
        // relies on the difference, as it takes null for a failure.
        auto lista = vb::Collection::create();
        for (const QVariant& f : *def->Propiedades()) {
            const vb::CollectionPtr fila = vb::toCollection(f);
            const QString variable = fila->Item("VAR_XML").toString();
            // Spaces alone count as no variable. A text that passes is stored as it is, and
            // booAsignarVariablesXML trims it when building the marker.
            if (variable.trimmed().isEmpty()) continue;
            auto item = vb::Collection::create();
            item->Add(fila->Item("CAMPO"), QStringLiteral("CAMPO"));
            item->Add(variable, QStringLiteral("VAR_XML"));
            lista->Add(item);
        }
        return lista;
    });
}

bool clsgestorObjetos::booAsignarVariablesXML(const QString& p_strObjeto, qint32 p_lngDeclaracion,
                                              const vb::CollectionPtr& p_colObjeto) {
    const vb::CollectionPtr campos = colObtenerCamposVariableXML(p_strObjeto);
    if (!campos) {
        ui::msgBox(QStringLiteral("No se pudo recuperar la lista de campos variable XML"), ui::Icon::Information, ui::Buttons::OK,
                   QString());
        return false;
    }
    bool ok = true;
    // The number is padded to at least four digits: 7 becomes "0007", while 12345 keeps its five.
    const QString numero = vb::Format(QVariant(p_lngDeclaracion), QStringLiteral("0000"));
    for (const QVariant& item : *campos) {
        ok = ui::trapErrors(QStringLiteral("booAsignarVariablesXML"), false, [&] {
                 const vb::CollectionPtr campo = vb::toCollection(item);
                 // For declaration 7 and the variable " total " the marker is "($0007$TOTAL$)".
                 const QString marcador = QStringLiteral("($") + numero + QLatin1Char('$') +
                                          campo->Item("VAR_XML").toString().trimmed().toUpper() + QStringLiteral("$)");
                 // The marker is a text, so AsignarValor refuses it for a property of another
                 // memory type. That makes the result false, but the remaining properties still
                 // get their markers.
                 return AsignarValor(p_strObjeto, campo->Item("CAMPO").toString(), marcador, p_colObjeto);
             }) && ok;
    }
    return ok;
}

/*
 * Turns in-memory records into the text lines of a print file and parses such lines back. Blank
 * records come from the colNuevoRegistro functions, callers fill in the values, and
 * booGenerarRegistro flattens a record into one line. To write a new file, booIniciarFicheroDOC
 * opens it and booAgregarPagina then adds the pages. When reading, a line goes through
 * booDescomponerRegistroImpresion and its remainder through colObtenerValoresRegistro. Both
 * directions build records with AgregarPropiedad, so written and parsed records have the same
 * shape.
 */
#include "libs/print/core/B_FUN_IMAGEN.h"

#include "libs/print/core/FicheroTexto.h"
#include "libs/print/core/IFicFC_XML.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <utility>

namespace B_FUN_IMAGEN {

namespace {

using Propiedades = std::initializer_list<std::pair<const char*, const char16_t*>>;

// Properties start with an empty VALOR. The list decides what the record can hold later, because
// the setter strPropiedadObjeto fills existing entries and never adds one; its order is also the
// order on the written line.
vb::CollectionPtr nuevoRegistro(Propiedades propiedades) {
    auto registro = vb::Collection::create();
    try {
        for (const auto& [nombre, descripcion] : propiedades)
            AgregarPropiedad(registro, QString::fromLatin1(nombre), QString::fromUtf16(descripcion), QString());
    } catch (...) {
    }
    return registro;
}

// A value as the line carries it. A double quote would end the value when it is
// read back, so it becomes a blank like the apostrophe.
QString valorEnLinea(QString valor) {
    for (QChar& c : valor) {
        // colObtenerValoresRegistro takes either quote as the end of a value, and a CR or LF would
        // split the record over two lines. One blank replaces one character, so D'1 becomes D 1
        // with its length unchanged.
        if (c == u'\'' || c == u'"' || c == u'\r' || c == u'\n') c = u' ';
    }
    return valor;
}

// The name comes from the entry's PROPIEDAD, not from its upper-cased key, and the description is
// not written. With PX 120 and PY 80 a CAM line begins CAM: PX='120' PY='80'.
QString lineaRegistro(const QString& tipo, const vb::Collection& registro) {
    QString linea = tipo + u':';
    for (const QVariant& item : registro) {
        const vb::CollectionPtr entrada = vb::toCollection(item);
        linea += u' ' + entrada->Item("PROPIEDAD").toString() + QStringLiteral("='") +
                 valorEnLinea(entrada->Item("VALOR").toString()) + u'\'';
    }
    return linea;
}

// The page's box lines, written when they hold more than its two page lines (more
// than 20 for a "BARRA" page of model 220).
bool booAgregarPaginaXML(IFicFC_XML& xml, const vb::CollectionPtr& pagina, const vb::CollectionPtr& pag,
                         const vb::CollectionPtr& campos, ClsProcesadorImpresion* procesador) {
    auto lineas = vb::Collection::create();
    strPropiedadObjeto(pag, QStringLiteral("NUM_CAMPOS"), QString::number(campos->Count()));
    if (!booGenerarRegistroXML(procesador, QStringLiteral("PAG"), lineas, pag, nullptr, false, xml)) return false;
    for (const QVariant& cam : *campos)
        if (!booGenerarRegistroXML(procesador, QStringLiteral("CAM"), lineas, pag, vb::toCollection(cam), false, xml))
            return false;
    if (!booGenerarRegistroXML(procesador, QStringLiteral("PAG"), lineas, pag, nullptr, true, xml)) return false;
    const bool barra = xml.strModelo() == QLatin1String("220") &&
                       strPropiedadPagina(pagina, QStringLiteral("ESPECIAL")) == QLatin1String("BARRA");
    // Too few lines is a normal outcome, so the page is skipped with true. With 15 lines a BARRA
    // page of model 220 is skipped, while another page is written.
    if (lineas->Count() <= (barra ? 20 : 2)) return true;
    return xml.booEscribirColeccion(lineas);
}

}  // namespace

void AgregarPropiedad(const vb::CollectionPtr& registro, const QString& propiedad, const QString& descripcion,
                      const QString& valor) {
    ui::trapErrorsVoid(QStringLiteral("AgregarPropiedad"), [&] {
        auto entrada = vb::Collection::create();
        entrada->Add(propiedad, QStringLiteral("PROPIEDAD"));
        entrada->Add(descripcion, QStringLiteral("DESCRIPCION_PROPIEDAD"));
        entrada->Add(valor, QStringLiteral("VALOR"));
        // The key is normalised but PROPIEDAD keeps the name as given, so " px " is stored under
        // PX. Look-ups must normalise the name in the same way.
        registro->Add(entrada, propiedad.trimmed().toUpper());
    });
}

vb::CollectionPtr colNuevoRegistroDOC() {
    return nuevoRegistro({
        {"CODIGO_APLICACION", u"Código de la aplicación"},
        {"VERSION_APLICACION", u"Versión de la aplicación"},
        {"VERSION_LIBRERIA", u"Versión de la librería de impresión"},
        {"TIPO_EJEMPLAR", u"Tipo ejemplar: (I)nt,(A)dmón,(B)orr"},
        {"REFERENCIA", u"Referencia de la declaración"},
        {"FECHA", u"Fecha de generación"},
        {"HORA", u"Hora de generación"},
    });
}

vb::CollectionPtr colNuevoRegistroPAG() {
    return nuevoRegistro({
        {"COD_PAGINA", u"Código de la página"},
        {"PREIMPRESO_WMF", u"Archivo WMF"},
        {"NUM_CAMPOS", u"Número de campos impresos"},
        {"NUM_HOJA", u"Número de Hoja"},
        {"DESCRIPCION", u"Descripción"},
        {"GRUPO", u"Grupo"},
        {"ID_CONTENIDO", u"ID Contenido"},
        {"ORIENTACION", u"Orientacion"},
        {"ESPECIAL", u"Especial"},
        {"IDENTIFICATIVO", u"Identificativo"},
        {"ID_PAG_FTO_COMUN", u"Id.Pág formato común"},
    });
}

// AgregarCampo fills these by name, so a property renamed or removed here must change there too;
// otherwise its value is dropped after a message box.
vb::CollectionPtr colNuevoRegistroCAM() {
    return nuevoRegistro({
        {"PX", u"Posición X"},
        {"PY", u"Posición Y"},
        {"VALOR", u"Valor"},
        {"TIPO", u"Tipo (TXT,BMP)"},
        {"PARTIDA_CONTADOR", u"Partida_Contador"},
        {"PARTIDA_NUMERO", u"Partida_Numero"},
        {"PARTIDA_SECUENCIA", u"Partida_Secuencia"},
        {"PARTIDA_TIPO", u"Partida_Tipo"},
        {"PAGINA_DESGLOSE", u"PaginaDesglose"},
        {"TAG", u"Tag"},
        {"LISTA_MARCA", u"Lista_Marca"},
        {"LISTA_ID", u"Lista_ID"},
        {"LISTA_TIPO", u"Lista_Tipo"},
        {"LISTA_FTO_COMUN", u"Lista_fto_comun"},
    });
}

bool booGenerarRegistro(FicheroTexto* fichero, const QString& tipo, const vb::CollectionPtr& registro,
                        const vb::CollectionPtr& destino) {
    return ui::trapErrors(QStringLiteral("booGenerarRegistro"), false, [&] {
        // Raised inside the trap, so a missing record (91, VB's object variable not set) ends as
        // an error box and false.
        if (!registro) throw vb::Error::standard(91);
        const QString linea = lineaRegistro(tipo, *registro);
        // The destination wins when both are given, and the file may then be null.
        if (destino) {
            destino->Add(linea);
        } else {
            if (!fichero) throw vb::Error::standard(52);
            fichero->escribirLinea(linea);
        }
        return true;
    });
}

bool booIniciarFicheroDOC(FicheroTexto& fichero, const QString& ruta, const vb::CollectionPtr& registroDOC) {
    const bool abierto = ui::trapErrors(QStringLiteral("booIniciarFicheroDOC"), false, [&] {
        fichero.abrir(ruta, FicheroTexto::Modo::Escritura);
        return true;
    });
    return abierto && booGenerarRegistro(&fichero, QStringLiteral("DOC"), registroDOC);
}

bool booAgregarPagina(FicheroTexto& fichero, const vb::CollectionPtr& pagina, IFicFC_XML* xml,
                      ClsProcesadorImpresion* procesador) {
    return ui::trapErrors(QStringLiteral("booAgregarPagina"), false, [&] {
        if (!pagina) throw vb::Error::standard(91);
        const vb::CollectionPtr campos = pagina->collection(QStringLiteral("CAMPOS"));
        const vb::CollectionPtr pag = pagina->collection(QStringLiteral("PROPIEDADES"));
        // The count goes in before the PAG line is written, because colCargarPagina compares
        // NUM_CAMPOS with the CAM lines it finds and rejects the page if they differ.
        strPropiedadObjeto(pag, QStringLiteral("NUM_CAMPOS"), QString::number(campos->Count()));
        if (!booGenerarRegistro(&fichero, QStringLiteral("PAG"), pag)) return false;
        for (const QVariant& cam : *campos) {
            if (!booGenerarRegistro(&fichero, QStringLiteral("CAM"), vb::toCollection(cam))) return false;
        }
        return !xml || booAgregarPaginaXML(*xml, pagina, pag, campos, procesador);
    });
}

bool booDescomponerRegistroImpresion(const QString& linea, QString& tipo, QString& resto) {
    tipo.clear();
    resto.clear();
    const auto dosPuntos = linea.indexOf(u':');
    // Rejects a line with no colon (-1) or with the colon first (0), leaving both outputs empty.
    // Later colons belong to the rest: cam:TAG='A:B' gives CAM and TAG='A:B'.
    if (dosPuntos <= 0) return false;
    tipo = linea.left(dosPuntos).trimmed().toUpper();
    resto = linea.mid(dosPuntos + 1);
    return true;
}

vb::CollectionPtr colObtenerValoresRegistro(const QString& resto) {
    return ui::trapErrors(QStringLiteral("colObtenerValoresRegistro"), vb::CollectionPtr(), [&] {
        auto registro = vb::Collection::create();
        QString nombre;
        QString valor;
        bool enValor = false;
        // enValor tells whether the scan is inside a value. For PX='120' the name gathers up to
        // the equals sign and is trimmed there, the first quote opens the value, 120 is collected,
        // and the second quote stores the property and clears both texts for the next one. Inside
        // a value an equals sign is plain text. A value with no closing quote is not stored.
        for (const QChar c : resto) {
            const bool comilla = c == u'\'' || c == u'"';
            if (enValor) {
                if (!comilla) {
                    valor += c;
                    continue;
                }
                AgregarPropiedad(registro, nombre, nombre, valor);
                nombre.clear();
                valor.clear();
                enValor = false;
            } else if (c == u'=') {
                nombre = nombre.trimmed().toUpper();
            } else if (comilla) {
                enValor = true;
            } else {
                nombre += c;
            }
        }
        return registro;
    });
}

}  // namespace B_FUN_IMAGEN

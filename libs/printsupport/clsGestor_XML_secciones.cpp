// The sections, element lines and print records of the filing file.
#include "libs/printsupport/clsGestor_XML.h"

#include "common/BFG_FIC.h"
#include "common/ErrorFichero.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/FicheroTexto.h"
#include "libs/printsupport/clsCampo_XML.h"
#include "libs/printsupport/clsGestor_XML_Escritor.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/format.h"
#include "platform/vb/strings.h"
#include "platform/vb/variant.h"
#include "platform/win/codepage.h"

#include <QFileInfo>

namespace {

// A previous page group that no page's group can equal.
const QString kSinGrupo = QStringLiteral("911-@@##VOV_A_TVK##@@-119");

QString apertura(const QString& nombre) { return u'<' + nombre + u'>'; }
QString cierre(const QString& nombre) { return QStringLiteral("</") + nombre + u'>'; }

// Record types that begin with RP share one tag: RP1 would be written as RP. The group lookup in
// GenerarSeccion still uses the full type, so strNomRegistroP can select another format without
// changing the tag.
QString etiquetaSeccion(const QString& tipo) {
    return tipo.startsWith(QLatin1String("RP")) ? QStringLiteral("RP") : tipo;
}

// Null and unset values become empty text before CStr, which cannot convert Null.
QString textoValor(const QVariant& v) { return !v.isValid() || vb::IsNull(v) ? QString() : vb::CStr(v); }

// Each entry of a parsed record is itself a collection with its text under VALOR. A property that
// is absent reads as empty, the same as a blank one.
QString propiedad(const vb::CollectionPtr& registro, const QString& nombre) {
    const auto entrada = registro->find(nombre);
    if (!entrada) return QString();
    return textoValor(vb::toCollection(*entrada)->Item("VALOR"));
}

// A print record as it goes into the filing file: a value that names a file of
// this machine (the page image, a barcode picture) keeps the file's own name
// only, since the receiver cannot open a path of the sender's machine and the
// user's folder names are not sent.
QString strSinRutasLocales(const QString& linea) {
    QString salida;
    QString valor;
    // Null while outside quotes, otherwise the quote that opened the current value. Text outside
    // quotes is copied straight through, and a quoted value is held back in valor until its end
    // decides how it is written.
    QChar abierta;
    for (const QChar c : linea) {
        if (abierta.isNull()) {
            salida += c;
            if (c == u'\'' || c == u'"') abierta = c;
            continue;
        }
        // Either kind of quote ends the value, whichever kind opened it.
        if (c != u'\'' && c != u'"') {
            valor += c;
            continue;
        }
        // A picture's working copy may be gone by now: a path to a picture
        // counts by its extension as well.
        const QFileInfo fichero(valor);
        static const QStringList imagenes = {QStringLiteral("BMP"), QStringLiteral("SVG"), QStringLiteral("PNG"),
                                             QStringLiteral("JPG"), QStringLiteral("WMF")};
        // The value '/tmp/x/pag1.png' becomes 'pag1.png' even when the picture no longer exists,
        // while '12/05' is not absolute and stays whole. The slash and absolute tests come first,
        // so the disk is asked only about values shaped like full paths.
        const bool local = valor.contains(u'/') && fichero.isAbsolute() &&
                           (fichero.exists() || imagenes.contains(fichero.suffix(), Qt::CaseInsensitive));
        salida += local ? fichero.fileName() : valor;
        salida += c;
        valor.clear();
        abierta = QChar();
    }
    // A value whose quote is not closed by the end of the line is still in valor and is added as
    // it was, so no text is lost.
    return salida + valor;
}

}  // namespace

// --- Writing ---------------------------------------------------------------------

clsGestor_XML::Escritor::Escritor(const QString& ruta) : fichero(BFG_FIC::strRutaSistema(ruta)) {
    ui::trapErrorsVoid(QStringLiteral("Abrir fichero"), [&] {
        // Append is essential: WriteOnly alone would truncate the file, and the filing text is
        // built by several writers opened one after another on the same path.
        if (!fichero.open(QIODevice::WriteOnly | QIODevice::Append)) throw ErrorFichero::desdeFichero(fichero);
    });
}

// The end of the writer's scope is what closes the file; callers use inner blocks to fix that
// moment. Cerrar traps its own errors, so none leaves the destructor.
clsGestor_XML::Escritor::~Escritor() { Cerrar(); }

void clsGestor_XML::Escritor::Linea(const QString& texto, bool finLinea) {
    if (!fichero.isOpen()) return;
    ui::trapErrorsVoid(QStringLiteral("Escribir linea"), [&] {
        // Text and line end go out in one write, and a count below the full size is treated as an
        // error.
        QByteArray bytes = win::toAnsi(texto);
        if (finLinea) bytes += "\r\n";
        if (fichero.write(bytes) != bytes.size()) throw ErrorFichero::desdeFichero(fichero);
    });
}

void clsGestor_XML::Escritor::Cerrar() {
    if (!fichero.isOpen()) return;
    ui::trapErrorsVoid(QStringLiteral("Cerrar fichero"), [&] {
        // The flush result is kept and reported only after closing, so the handle is released even
        // when the last bytes could not be written.
        const bool escrito = fichero.flush();
        fichero.close();
        if (!escrito) throw ErrorFichero::desdeFichero(fichero);
    });
}

void clsGestor_XML::EscribirSeccion(Escritor& p_Escritor, const QString& p_strTipo, const vb::CollectionPtr& p_Datos,
                                    const vb::CollectionPtr& p_colTablas, bool p_booCMP,
                                    const QString& p_strValorExtra, qint32 p_lngComienzo) {
    // The lines are formed completely before the opening tag is written, so message boxes raised
    // while forming them do not come between writes of the section.
    const QStringList lineas = GenerarSeccion(p_strTipo, p_Datos, p_colTablas, p_booCMP, p_strValorExtra, p_lngComienzo);
    ui::trapErrorsVoid(QStringLiteral("Escribir sección"), [&] {
        const QString etiqueta = etiquetaSeccion(p_strTipo);
        p_Escritor.Linea(apertura(etiqueta));
        for (const QString& linea : lineas) p_Escritor.Linea(linea);
        p_Escritor.Linea(cierre(etiqueta));
    });
}

// --- Sections and element lines ----------------------------------------------------

QStringList clsGestor_XML::GenerarSeccion(const QString& p_strTipo, const vb::CollectionPtr& p_Datos,
                                          const vb::CollectionPtr& p_colTablas, bool p_booCMP,
                                          const QString& p_strValorExtra, qint32 p_lngComienzo) {
    // Declared outside the trap, so lines formed before an error are still returned and written.
    QStringList lineas;
    ui::trapErrorsVoid(QStringLiteral("Generar sección"), [&] {
        // A record type without a group yields its tags alone, after the box.
        const vb::CollectionPtr grupo = m_colFormatos->collection(p_strTipo);
        // Regroups the elements by table for this call only; the loaded groups in m_colFormatos
        // are not altered.
        vb::Collection secciones;
        for (const QVariant& item : *grupo) AgregarCampo(secciones, item.value<std::shared_ptr<clsCampo_XML>>());
        for (const QVariant& item : secciones) {
            const vb::CollectionPtr seccion = vb::toCollection(item);
            const vb::Collection& campos = *seccion->collection(QStringLiteral("CAMPOS"));
            const QString tabla = seccion->Item("TABLA").toString();
            // The common section is written once from p_Datos. The row number passed on has no
            // effect there, because names are numbered only for tables.
            if (tabla.isEmpty()) {
                GenerarFilas(lineas, campos, p_Datos, p_booCMP, p_strValorExtra, p_lngComienzo, false);
                continue;
            }
            // Sections written without tables, such as RI, R0 and RC, pass a null collection, so
            // an element assigned to a table there ends in the message below.
            const auto lista = p_colTablas ? p_colTablas->find(tabla) : std::nullopt;
            if (!lista || !vb::isCollection(*lista)) {
                // Its rows are unknown: the list section is left out.
                ui::msgBox(QStringLiteral("No se pudo recuperar la lista de datos de la tabla '") + tabla +
                               QStringLiteral("'."),
                           ui::Icon::Information);
                continue;
            }
            // Numbering starts afresh for each table: three rows with p_lngComienzo 0 are 0, 1 and
            // 2. All elements of one row are written before the next row begins.
            qint32 fila = p_lngComienzo;
            for (const QVariant& valores : *vb::toCollection(*lista))
                GenerarFilas(lineas, campos, vb::toCollection(valores), p_booCMP, p_strValorExtra, fila++, true);
        }
    });
    return lineas;
}

void clsGestor_XML::GenerarFilas(QStringList& p_Lineas, const vb::Collection& p_Campos,
                                 const vb::CollectionPtr& p_Datos, bool p_booCMP, const QString& p_strValorExtra,
                                 qint32 p_lngFila, bool p_booTabla) {
    for (const QVariant& item : p_Campos) {
        const auto campo = item.value<std::shared_ptr<clsCampo_XML>>();
        // A non-generable element produces no line at all, unlike one with an empty value, which
        // still gets its tag.
        if (!campo->booGenerable) continue;
        // Each element is trapped separately: one that fails gives an empty line, which is dropped
        // below, and the rest of the row goes on.
        const QString linea = ui::trapErrors(QStringLiteral("Formar linea XML"), QString(), [&] {
            QString nombre = campo->strNombre;
            // Rows of a table tell their elements apart by number: name CAS in row 3 becomes CAS03
            // with the format 00 and CAS3 without a format.
            if (p_booTabla)
                nombre += campo->strFormatoNombre.isEmpty() ? QString::number(p_lngFila)
                                                            : vb::Format(double(p_lngFila), campo->strFormatoNombre);
            return strLineaElemento(*campo, nombre, strValorElemento(*campo, nombre, p_Datos, p_strValorExtra),
                                    p_booCMP);
        });
        if (!linea.isEmpty()) p_Lineas.append(linea);
    }
}

// Picks the value by a fixed precedence: the format table's own value, then the clock, the extra
// value and last the data map. A default therefore overrides even FCREAC or HASH.
QString clsGestor_XML::strValorElemento(const clsCampo_XML& p_Campo, const QString& p_strNombre,
                                        const vb::CollectionPtr& p_Datos, const QString& p_strValorExtra) {
    // A lone capital V asks for an empty element and ends the search without a message. The loaded
    // default is trimmed but not upper-cased, so a small v would be written as text.
    if (vb::Trim(p_Campo.strVDefecto) == QLatin1String("V")) return QString();
    if (!p_Campo.strVDefecto.isEmpty()) return p_Campo.strVDefecto;
    const QString& nombre = p_Campo.strNombre;
    // 5 March 2024 is written as 20240305, and 9:07:03 in the evening as 210703 in HCREAC.
    if (nombre == QLatin1String("FCREAC")) return m_reloj().toString(QStringLiteral("yyyyMMdd"));
    if (nombre == QLatin1String("HCREAC")) return m_reloj().toString(QStringLiteral("HHmmss"));
    // The caller decides what this is: the version digits for R0 and the MD5 mark for RC; the
    // other sections pass empty text.
    if (nombre == QLatin1String("HASH") || nombre == QLatin1String("VERSION")) return p_strValorExtra;
    // The data maps are keyed by counter, not by name: an element with counter 27 takes the entry
    // K_27. In a table each row has its own map, so the same key serves every row.
    const auto valor = p_Datos ? p_Datos->find(QStringLiteral("K_%1").arg(p_Campo.lngContador)) : std::nullopt;
    if (valor) return textoValor(*valor);
    // The element is still written, empty; booDesarrollo silences the message only.
    if (!booDesarrollo)
        ui::msgBox(QStringLiteral("Elemento no tratado:") + p_strNombre, ui::Icon::Information, ui::Buttons::OK,
                   QStringLiteral("Generar Sección"));
    return QString();
}

QString clsGestor_XML::strLineaElemento(const clsCampo_XML& p_Campo, const QString& p_strNombre,
                                        const QString& p_strValor, bool p_booCMP) {
    // Blank text counts as empty, but a value with content is written with its outer spaces.
    const bool vacio = vb::Trim(p_strValor).isEmpty();
    // The plain form uses the element's name as its tag; the CMP form below moves the name into
    // the ID attribute and uses one tag for all.
    if (!p_booCMP) return vacio ? u'<' + p_strNombre + QStringLiteral(" />") : apertura(p_strNombre) + p_strValor + cierre(p_strNombre);
    // A printable element that is not to be processed carries IMP='S' and PRC='N'. The attributes
    // belong to the opening tag alone, so the closing one is a bare CMP.
    const QString atributos = QStringLiteral("CMP ID='%1' IMP='%2' PRC='%3'")
                                  .arg(p_strNombre, p_Campo.booImprimible ? QStringLiteral("S") : QStringLiteral("N"),
                                       p_Campo.booTratable ? QStringLiteral("S") : QStringLiteral("N"));
    if (vacio) return u'<' + atributos + QStringLiteral(" />");
    return u'<' + atributos + u'>' + p_strValor + cierre(QStringLiteral("CMP"));
}

// --- Print records -------------------------------------------------------------------

bool clsGestor_XML::booAgregarInfoImpresos(Escritor& p_Escritor, const QString& p_strFichero, qint32 p_lngDeclaracion,
                                           bool p_booGenerarUnRegPorPag, const QString& p_strCodigoInicioPagina) {
    // Checked ahead of opening so that the user is told which print file is missing; the false
    // result makes the whole filing fail.
    if (!QFileInfo(BFG_FIC::strRutaSistema(p_strFichero)).isFile()) {
        ui::msgBox(QStringLiteral("Error al agregar la generación de información de los impresos al fichero XML: "
                                  "No se encuentra '") +
                       p_strFichero + QStringLiteral("'."),
                   ui::Icon::Information);
        return false;
    }
    return ui::trapErrors(QStringLiteral("booAgregarInfoImpresos"), false, [&] {
        FicheroTexto impresos;
        impresos.abrir(p_strFichero, FicheroTexto::Modo::Lectura);
        // Number of the next REG: counted from 1 within the file when pages get their own record,
        // otherwise starting at the declaration's number.
        qint32 entrada = p_booGenerarUnRegPorPag ? 1 : p_lngDeclaracion;
        QString grupo;
        // The first page may have an empty group; comparing it with this marker still counts as a
        // change, so the first PAG opens a REG in either mode.
        QString anterior = kSinGrupo;
        QString lineaDOC;
        qint32 orden = 0;
        bool hayDocOPag = false;
        bool correcto = true;
        QStringList cola;
        while (!impresos.finFichero()) {
            // Local paths are removed before the line is parsed, so both the values examined and
            // the text written are the cleaned ones.
            const QString linea = strSinRutasLocales(impresos.leerLinea());
            QString tipo;
            QString resto;
            if (!B_FUN_IMAGEN::booDescomponerRegistroImpresion(linea, tipo, resto)) {
                ui::msgBox(QStringLiteral("Error al descomponer el registro '") + linea + QStringLiteral("'."),
                           ui::Icon::Information);
                correcto = false;
                break;
            }
            // The DOC line is only remembered here. It is written at the head of every REG opened
            // afterwards, so each REG carries its document data even if the file states them once.
            if (tipo == QLatin1String("DOC")) {
                lineaDOC = linea;
                hayDocOPag = true;
            } else if (tipo == QLatin1String("PAG")) {
                hayDocOPag = true;
                const vb::CollectionPtr pag = B_FUN_IMAGEN::colObtenerValoresRegistro(resto);
                if (!pag) {
                    ui::msgBox(QStringLiteral("Error en el fichero de impresos: No se pudieron obtener los valores '") +
                                   resto + QStringLiteral("'."),
                               ui::Icon::Information);
                    correcto = false;
                    break;
                }
                // Tells whether this page starts a REG of its own. It applies only to the
                // one-record-per-page mode: without a start code each page does, with one just the
                // pages whose IDENTIFICATIVO matches it, ignoring case and outer spaces.
                bool propia = false;
                if (p_booGenerarUnRegPorPag)
                    propia = p_strCodigoInicioPagina.isEmpty() ||
                             vb::UCase(vb::Trim(propiedad(pag, QStringLiteral("IDENTIFICATIVO")))) ==
                                 vb::UCase(vb::Trim(p_strCodigoInicioPagina));
                // The next REG number serves as a group name that differs from the previous one,
                // which forces a new REG. A page that is not a start leaves grupo as it was and so
                // joins the REG already open; in the other mode the page's GRUPO decides.
                if (propia) grupo = QString::number(entrada);
                else if (!p_booGenerarUnRegPorPag) grupo = vb::UCase(vb::Trim(propiedad(pag, QStringLiteral("GRUPO"))));
                if (grupo != anterior) {
                    // The marker means that no REG has been opened yet, so there is none to close.
                    if (anterior != kSinGrupo) p_Escritor.Linea(cierre(QStringLiteral("REG")));
                    p_Escritor.Linea(QStringLiteral("<REG NAME='%1'>").arg(entrada));
                    anterior = grupo;
                    ++entrada;
                    orden = 0;
                    cola.append(lineaDOC);
                }
                cola.append(linea);
            } else {
                cola.append(linea);
            }
            // The queue holds one line for an ordinary record, two when a page opens a REG and
            // none after a DOC, and it is emptied on every pass, so a large print file is not held
            // in memory.
            for (const QString& l : std::as_const(cola))
                p_Escritor.Linea(QStringLiteral("<SUBREG ORDEN='%1'>").arg(++orden) + l + cierre(QStringLiteral("SUBREG")));
            cola.clear();
        }
        impresos.cerrar();
        p_Escritor.Linea(cierre(QStringLiteral("REG")));
        // A file without a single DOC or PAG record has no usable print data and is refused with
        // "E3".
        if (!hayDocOPag) {
            strCodigoError = QStringLiteral("E3");
            correcto = false;
        }
        return correcto;
    });
}

/*
 * Builds, edits and reads back the stored pages of print files. colNuevaPagina and AgregarCampo
 * make a page in memory, and the strPropiedad functions read and set its values by name. For a
 * file, colCargarIndicePaginas scans it and notes where the printable pages begin;
 * colCargarPagina_PorIndice later jumps to such a position and lets colCargarPagina read that
 * page. Both scans go through leerRegistro, whose noted line position serves as the index's SEEK
 * and as the way back to the start of the next page.
 */
#include "libs/print/core/B_FUN_IMAGEN.h"

#include "libs/print/core/FicheroTexto.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

namespace B_FUN_IMAGEN {

namespace {

const QString kCampos = QStringLiteral("CAMPOS");
const QString kPropiedades = QStringLiteral("PROPIEDADES");
const QString kValor = QStringLiteral("VALOR");

void avisar(const QString& texto) { ui::msgBox(texto, ui::Icon::Information); }

// The property entry, or nothing after the box that names the property.
vb::CollectionPtr entradaPropiedad(const vb::CollectionPtr& registro, const QString& propiedad) {
    std::optional<QVariant> item;
    // A null record ends in the same message box as a missing property, so callers need to test
    // only the returned entry.
    if (registro) item = registro->find(propiedad.trimmed().toUpper());
    if (!item) {
        avisar(QStringLiteral("No se encontró la propiedad '") + propiedad + QStringLiteral("'."));
        return nullptr;
    }
    return vb::toCollection(*item);
}

vb::CollectionPtr registroPagina(const vb::CollectionPtr& pagina) {
    std::optional<QVariant> item;
    if (pagina) item = pagina->find(kPropiedades);
    if (!item) {
        avisar(QStringLiteral("No se encontró la lista de propiedades de la página."));
        return nullptr;
    }
    return vb::toCollection(*item);
}

// A line read and split; false for lines that are no record.
struct LineaLeida {
    qint64 posicion = 0;
    QString linea;
    QString tipo;
    QString resto;
};

bool leerRegistro(FicheroTexto& fichero, LineaLeida& leida) {
    // Taken before the read, so that going back to posicion reads this same line again; afterwards
    // it would point at the following line.
    leida.posicion = fichero.posicion();
    leida.linea = fichero.leerLinea();
    return booDescomponerRegistroImpresion(leida.linea, leida.tipo, leida.resto);
}

// An empty or absent NUM_CAMPOS counts as 0, the absent one after a message box.
qint32 numeroCampos(const vb::CollectionPtr& pag) {
    return vb::CLng(vb::Val(strPropiedadObjeto(pag, QStringLiteral("NUM_CAMPOS"))));
}

// One PAG line of the index: its entry, or nothing when the page is left out.
vb::CollectionPtr entradaIndice(const LineaLeida& leida) {
    const vb::CollectionPtr entrada = colObtenerValoresRegistro(leida.resto);
    if (!entrada) {
        avisar(QStringLiteral("Error al cargar '") + leida.linea + QStringLiteral("'."));
        return nullptr;
    }
    AgregarPropiedad(entrada, QStringLiteral("SEEK"), QString(), QString::number(leida.posicion));
    // A page without ESPECIAL is a fault of the file: the look-up raises.
    const QString especial = entrada->collection(QStringLiteral("ESPECIAL"))->Item(kValor).toString();
    // nullptr for a NOIMPRIMIBLE page is no failure: colCargarIndicePaginas just does not add it.
    return especial == QLatin1String("NOIMPRIMIBLE") ? nullptr : entrada;
}

}  // namespace

vb::CollectionPtr colNuevaPagina() {
    auto pagina = vb::Collection::create();
    pagina->Add(vb::Collection::create(), kCampos);
    // The blank PAG record brings its properties with it, because strPropiedadPagina can set only
    // those that already exist.
    pagina->Add(colNuevoRegistroPAG(), kPropiedades);
    return pagina;
}

void AgregarCampo(const vb::CollectionPtr& pagina, qint32 px, qint32 py, const QString& valor, const QString& tipo,
                  const QString& partidaContador, const QString& partidaNumero, qint32 partidaSecuencia,
                  const QString& partidaTipo, const QString& listaMarca, const QString& listaId,
                  const QString& listaTipo, const QString& listaFtoComun, bool, qint32 paginaDesglose,
                  const QString& tag) {
    ui::trapErrorsVoid(QStringLiteral("AgregarCampo"), [&] {
        // The field is filled in before it joins the page. NUM_CAMPOS is not touched here;
        // booAgregarPagina counts the fields when it writes the page.
        const vb::CollectionPtr cam = colNuevoRegistroCAM();
        const auto poner = [&](const char* nombre, const QString& v) {
            strPropiedadObjeto(cam, QString::fromLatin1(nombre), v);
        };
        poner("PX", QString::number(px));
        poner("PY", QString::number(py));
        poner("TIPO", tipo);
        poner("VALOR", valor);
        poner("PARTIDA_CONTADOR", partidaContador);
        poner("PARTIDA_NUMERO", partidaNumero);
        poner("PARTIDA_SECUENCIA", QString::number(partidaSecuencia));
        poner("PARTIDA_TIPO", partidaTipo);
        poner("PAGINA_DESGLOSE", QString::number(paginaDesglose));
        poner("TAG", tag);
        poner("LISTA_MARCA", listaMarca.trimmed().toUpper());
        poner("LISTA_ID", listaId.trimmed().toUpper());
        poner("LISTA_TIPO", listaTipo.trimmed().toUpper());
        poner("LISTA_FTO_COMUN", listaFtoComun.trimmed().toUpper());
        if (!pagina) throw vb::Error::standard(91);
        pagina->collection(kCampos)->Add(cam);
    });
}

QString strPropiedadObjeto(const vb::CollectionPtr& registro, const QString& propiedad) {
    try {
        const vb::CollectionPtr entrada = entradaPropiedad(registro, propiedad);
        // Empty text may mean a missing property, an entry without VALOR or an error; of these,
        // the missing property is the one that shows a box.
        if (!entrada) return QString();
        const auto valor = entrada->find(kValor);
        return valor ? valor->toString() : QString();
    } catch (...) {
        return QString();
    }
}

void strPropiedadObjeto(const vb::CollectionPtr& registro, const QString& propiedad, const QString& valor) {
    try {
        const vb::CollectionPtr entrada = entradaPropiedad(registro, propiedad);
        if (!entrada) return;
        // The old value has to go first, since a VB collection refuses a second item under the
        // same key. The entry itself keeps its place in the record, so the order on the written
        // line does not change.
        if (entrada->Exists(kValor)) entrada->Remove(kValor);
        entrada->Add(valor, kValor);
    } catch (...) {
    }
}

QString strPropiedadPagina(const vb::CollectionPtr& pagina, const QString& propiedad) {
    try {
        const vb::CollectionPtr pag = registroPagina(pagina);
        return pag ? strPropiedadObjeto(pag, propiedad) : QString();
    } catch (...) {
        return QString();
    }
}

void strPropiedadPagina(const vb::CollectionPtr& pagina, const QString& propiedad, const QString& valor) {
    try {
        const vb::CollectionPtr pag = registroPagina(pagina);
        // Like the function it calls, this cannot create a property: an unknown name shows a box
        // and the page stays as it was.
        if (pag) strPropiedadObjeto(pag, propiedad, valor);
    } catch (...) {
    }
}

vb::CollectionPtr colCargarIndicePaginas(const QString& ruta, vb::CollectionPtr& propiedadesDOC) {
    const QString titulo = QStringLiteral("colCargarIndicePaginas");
    propiedadesDOC = nullptr;
    auto indice = vb::Collection::create();
    FicheroTexto fichero;
    if (!ui::trapErrors(titulo, false, [&] { fichero.abrir(ruta, FicheroTexto::Modo::Lectura); return true; }))
        return nullptr;
    bool fallo = false;
    // A failure costs its line: the rest of the file is still read.
    while (ui::trapErrors(titulo, false, [&] { return !fichero.finFichero(); })) {
        // The |= still runs its right-hand side after an earlier failure, so the remaining lines
        // are read and show their own errors. Lines that are no record return true and do not
        // count as failures.
        fallo |= !ui::trapErrors(titulo, false, [&] {
            LineaLeida leida;
            if (!leerRegistro(fichero, leida)) return true;
            if (leida.tipo == QLatin1String("PAG")) {
                if (const vb::CollectionPtr entrada = entradaIndice(leida)) indice->Add(entrada);
            } else if (leida.tipo == QLatin1String("DOC")) {
                // With several DOC lines the last one stands.
                propiedadesDOC = colObtenerValoresRegistro(leida.resto);
            }
            return true;
        });
    }
    fichero.cerrar();
    // One failed line discards the index, however many pages were read.
    return fallo ? nullptr : indice;
}

vb::CollectionPtr colCargarPagina_PorIndice(const QString& ruta, const vb::CollectionPtr& entrada) {
    return ui::trapErrors(QStringLiteral("colCargarPagina_PorIndice"), vb::CollectionPtr(), [&] {
        FicheroTexto fichero;
        fichero.abrir(ruta, FicheroTexto::Modo::Lectura);
        if (!entrada) throw vb::Error::standard(91);
        // SEEK was set by entradaIndice and fits the file as it was when indexed, so the entry
        // must belong to ruta and the file must not have changed since.
        fichero.situar(vb::CLng(vb::Val(entrada->collection(QStringLiteral("SEEK"))->Item(kValor).toString())));
        return colCargarPagina(fichero, QString(), nullptr);
    });
}

vb::CollectionPtr colCargarPagina(FicheroTexto& fichero, const QString& identificador,
                                  const vb::CollectionPtr& campoExtra) {
    return ui::trapErrors(QStringLiteral("colCargarPagina"), vb::CollectionPtr(), [&]() -> vb::CollectionPtr {
        const vb::CollectionPtr pagina = colNuevaPagina();
        // The blank PAG record goes out so that Exists(kPropiedades) can tell whether this page's
        // own PAG line has been read.
        pagina->Remove(kPropiedades);
        const vb::CollectionPtr campos = pagina->collection(kCampos);
        bool marcada = false;
        int extras = 0;
        while (!fichero.finFichero()) {
            LineaLeida leida;
            if (!leerRegistro(fichero, leida)) continue;
            const bool esPag = leida.tipo == QLatin1String("PAG");
            if (!esPag && leida.tipo != QLatin1String("CAM")) continue;
            const vb::CollectionPtr registro = colObtenerValoresRegistro(leida.resto);
            if (!registro) continue;
            if (esPag && pagina->Exists(kPropiedades)) {
                // A second PAG line opens the next page. Going back to its start lets the next
                // call begin there, so a file can be read page by page.
                fichero.situar(leida.posicion);
                break;
            }
            if (esPag) {
                pagina->Add(registro, kPropiedades);
                // IDENTIFICATIVO is looked up only when an identifier was passed; without one, a
                // page lacking that property still loads.
                marcada = !identificador.isEmpty() &&
                          registro->collection(QStringLiteral("IDENTIFICATIVO"))->Item(kValor).toString() ==
                              identificador;
                continue;
            }
            campos->Add(registro);
            // Clearing marcada makes the extra field go in once. A page with no CAM line does not
            // receive it.
            if (marcada && campoExtra) {
                campos->Add(campoExtra);
                marcada = false;
                extras = 1;
            }
        }
        // The file's NUM_CAMPOS does not include the extra field: 12 stored fields plus one extra
        // must give 13. A cut-off page or a CAM line skipped as unreadable shows up here as a
        // mismatch. If no PAG line was found before the end of the file, the look-up raises and
        // the result is nullptr.
        const qint32 esperados = numeroCampos(pagina->collection(kPropiedades)) + extras;
        if (campos->Count() != esperados) {
            avisar(QStringLiteral("Error al cargar la página, se esperaba cargar ") + QString::number(esperados) +
                   QStringLiteral(", pero se cargaron ") + QString::number(campos->Count()) + QStringLiteral("."));
            return nullptr;
        }
        return pagina;
    });
}

bool booAgregarFicImpresion(const QString& origen, const QString& destino) {
    return ui::trapErrors(QStringLiteral("booAgregarFicImpresion"), false, [&] {
        FicheroTexto salida;
        FicheroTexto entrada;
        salida.abrir(destino, FicheroTexto::Modo::Anexar);
        entrada.abrir(origen, FicheroTexto::Modo::Lectura);
        while (!entrada.finFichero()) {
            QString tipo;
            QString resto;
            const QString linea = entrada.leerLinea();
            // Lines that are no record are left out along with the DOC lines. The others are
            // copied exactly as read, not rebuilt from their properties.
            if (booDescomponerRegistroImpresion(linea, tipo, resto) && tipo != QLatin1String("DOC"))
                salida.escribirLinea(linea);
        }
        return true;
    });
}

bool booIdentificadorNulo(const QString& identificador) {
    // The mark counts anywhere in the text and in any case: " null:7" matches, while NULL without
    // the colon or an empty text does not.
    return identificador.trimmed().toUpper().contains(QLatin1String("NULL:"));
}

}  // namespace B_FUN_IMAGEN

/*
 * Converts the values of an XRP file into RIM records with the help of four semicolon-separated
 * definition files, and can write those records as XML. booGenerarXML_RIM is the outer path: it
 * checks that the files exist, has booXRP_to_RIM collect the records in memory and passes them to
 * booGenerarFicRIM_XML. booXRP_to_RIM loads the tables, writes one DOC record and calls booPagina
 * for the pages. Each page yields a PAG record followed by its CAM records, whose values come from
 * booObtenerValorXRP. Errors gather in the caller's collection, and a missing value is flagged
 * separately from failure.
 */
#include "libs/print/formats/clsConversorFormatos.h"

#include "common/BFG_COLFicheroGenerico.h"
#include "common/BFG_FIC.h"
#include "common/ErrorFichero.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/FicheroTexto.h"
#include "libs/print/core/RegistroMotor.h"
#include "libs/print/core/clsCampoImpresion.h"
#include "libs/print/formats/ErrorActual.h"
#include "libs/print/formats/clsParserXML.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"
#include "platform/win/version.h"

#include <QFile>

#include <optional>

namespace {

// The step name for errors, shared by booXRP_to_RIM and the two helpers that work for it,
// colCargar and booPagina.
const QString kPaso = QStringLiteral("booXRP_to_RIM");

// A column that the row does not have reads as an empty string, so callers cannot tell it from an
// empty one.
QString campo(const vb::CollectionPtr& fila, const QString& columna) {
    const auto v = fila->find(columna);
    return v ? v->toString() : QString();
}

}  // namespace

// Where the records go: the caller's collection, or the record file.
struct clsConversorFormatos::Destino {
    // Decides the destination: when set, records go here and the file is never opened; when null,
    // they go to fichero, which must be open by then.
    vb::CollectionPtr coleccion;
    FicheroTexto fichero;
    bool escribir(const QString& tipo, const vb::CollectionPtr& registro) {
        return B_FUN_IMAGEN::booGenerarRegistro(coleccion ? nullptr : &fichero, tipo, registro, coleccion);
    }
};

// The log is kept as a plain pointer, so it must outlive the converter. The clock is kept as a
// function, so the time is read during each conversion and not at construction.
clsConversorFormatos::clsConversorFormatos(const RegistroMotor* p_Registro)
    : m_registro(p_Registro), m_reloj([] { return QDateTime::currentDateTime(); }) {}

// Without a log the text is dropped, and only the return values tell of the failure.
void clsConversorFormatos::Error(const QString& p_strTexto, const QString& p_strPaso, vb::CollectionPtr& p_colErrores,
                                 bool p_booEjecucion) const {
    if (m_registro) m_registro->AgregarErrorLog(p_strTexto, p_strPaso, p_colErrores, p_booEjecucion);
}

// The loader's messages are collected apart and then logged under its own name. A null result adds
// one more error naming the file, so callers only need to return. An empty p_strClave loads the
// rows without a key column.
vb::CollectionPtr clsConversorFormatos::colCargar(const QString& p_strFichero, const QString& p_strGrupo,
                                                  const QString& p_strClave, const QString& p_strFiltro,
                                                  const QString& p_strValor, vb::CollectionPtr& p_colErrores) {
    auto mensajes = vb::Collection::create();
    const vb::CollectionPtr r = BFG_COL::colCargarFicheroGenerico(
        p_strFichero, QStringLiteral(";"), p_strGrupo, true, p_strClave, !p_strClave.isEmpty(), p_strFiltro,
        p_strValor, mensajes);
    if (m_registro) m_registro->AgregarErroresLog(QStringLiteral("colCargarFicheroGenerico"), mensajes, p_colErrores);
    if (!r) Error(QStringLiteral("Error al cargar ") + p_strFichero, kPaso, p_colErrores);
    return r;
}

// All the definitions are loaded and checked before the output is opened, so a failure there
// leaves an existing record file untouched. p_strFicRIM matters only when p_colRegsRIM is null; if
// it is empty it then receives a temporary name, which the caller gets back.
bool clsConversorFormatos::booXRP_to_RIM(const QString& p_strFicXRP, const QString& p_strFic_DOCS,
                                         const QString& p_strFic_PAGS, const QString& p_strFic_CPOS,
                                         const QString& p_strFic_FXML, QString& p_strFicRIM,
                                         const QString& p_strCodigoAplicacion, const QString& p_strVersionAplicacion,
                                         const QString& p_strModelo, const QString& p_strIdioma, bool p_booOnline,
                                         const vb::CollectionPtr& p_colRegsRIM, vb::CollectionPtr& p_colErrores,
                                         bool& p_booErrorFaltaAlgunDato) {
    p_booErrorFaltaAlgunDato = false;
    // Declared outside the try so that the handler can still close the file.
    Destino destino;
    try {
        const std::shared_ptr<DatosXRP> xrp = clsParserXML(m_registro).datosXRP(p_strFicXRP, p_colErrores);
        if (!xrp) return false;
        const vb::CollectionPtr docs =
            colCargar(p_strFic_DOCS, QString(), QString(), QStringLiteral("ID_DOCUMENTO"), p_strModelo, p_colErrores);
        if (!docs) return false;
        // The model must match exactly one document row; none or several stop the conversion.
        if (docs->Count() != 1) {
            Error(QStringLiteral("Error en la carga del fichero de documentos: Se cargaron %1 documentos.")
                      .arg(docs->Count()),
                  kPaso, p_colErrores);
            return false;
        }
        // The document's RP_ASOCIADO, trimmed and upper-cased, is the TIPO_REG that selects the
        // XML format rows further down.
        const QString tipoReg = vb::UCase(vb::Trim(campo(docs->collection(1), QStringLiteral("RP_ASOCIADO"))));
        const vb::CollectionPtr pags =
            colCargar(p_strFic_PAGS, QString(), QString(), QStringLiteral("ID_DOCUMENTO"), p_strModelo, p_colErrores);
        if (!pags) return false;
        // Grouped by page, so that booPagina can look up a page's fields under "K_" and its
        // ID_PAGINA.
        const vb::CollectionPtr cpos = colCargar(p_strFic_CPOS, QStringLiteral("ID_PAGINA"), QString(),
                                                 QStringLiteral("ID_DOCUMENTO"), p_strModelo, p_colErrores);
        if (!cpos) return false;
        const vb::CollectionPtr fxml = colCargar(p_strFic_FXML, QStringLiteral("TIPO_REG"), QStringLiteral("CONTADOR"),
                                                 QStringLiteral("TIPO_REG"), tipoReg, p_colErrores);
        if (!fxml) return false;
        // The rows are grouped by TIPO_REG, so this counts groups and not rows: one format with
        // many fields still gives 1. Inside the group the rows are keyed by CONTADOR.
        if (fxml->Count() != 1) {
            Error(QStringLiteral("Error en la carga del fichero de formato XML: Se cargaron %1 formatos XML.")
                      .arg(fxml->Count()),
                  kPaso, p_colErrores);
            return false;
        }
        destino.coleccion = p_colRegsRIM;
        if (!p_colRegsRIM) {
            if (p_strFicRIM.isEmpty()) p_strFicRIM = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("VOV"));
            destino.fichero.abrir(p_strFicRIM, FicheroTexto::Modo::Escritura);
        }
        const vb::CollectionPtr doc = B_FUN_IMAGEN::colNuevoRegistroDOC();
        // The clock is read once for both properties. Two readings around midnight could pair the
        // old date with the new day's 00:00:00.
        const QDateTime ahora = m_reloj();
        B_FUN_IMAGEN::strPropiedadObjeto(doc, QStringLiteral("CODIGO_APLICACION"), p_strCodigoAplicacion);
        B_FUN_IMAGEN::strPropiedadObjeto(doc, QStringLiteral("VERSION_APLICACION"), p_strVersionAplicacion);
        B_FUN_IMAGEN::strPropiedadObjeto(doc, QStringLiteral("VERSION_LIBRERIA"), win::versionText());
        B_FUN_IMAGEN::strPropiedadObjeto(doc, QStringLiteral("FECHA"), ahora.toString(QStringLiteral("yyyy/MM/dd")));
        B_FUN_IMAGEN::strPropiedadObjeto(doc, QStringLiteral("HORA"), ahora.toString(QStringLiteral("HH:mm:ss")));
        bool correcto = destino.escribir(QStringLiteral("DOC"), doc);
        const vb::CollectionPtr grupoFXML = fxml->collection(1);
        qint32 numero = 0;
        for (const QVariant& p : *pags) {
            // Only the first page is converted unless p_booOnline is set: of three pages, the
            // second round makes numero 2 and leaves the loop.
            if (++numero > 1 && !p_booOnline) break;
            const vb::CollectionPtr pagina = vb::toCollection(p);
            // Brings the identifier to the trimmed, upper-case form used for the lookup in
            // booPagina: " p1 " becomes "P1" and is sought as "K_P1". The loaded row itself is
            // changed.
            pagina->Replace(QStringLiteral("ID_PAGINA"), vb::UCase(vb::Trim(campo(pagina, QStringLiteral("ID_PAGINA")))));
            // After the first failure nothing more reaches the real destination, and correcto
            // stays false to the end. Records written before that remain there.
            Destino* salida = correcto ? &destino : nullptr;
            const bool paginaCorrecta = salida ? booPagina(*salida, pagina, cpos, grupoFXML, *xrp, p_strIdioma,
                                                           p_colErrores, p_booErrorFaltaAlgunDato)
                                               : false;
            if (!salida) {
                // After a failure the later pages still report what they miss.
                Destino nada;
                nada.coleccion = vb::Collection::create();
                booPagina(nada, pagina, cpos, grupoFXML, *xrp, p_strIdioma, p_colErrores, p_booErrorFaltaAlgunDato);
            }
            correcto = correcto && paginaCorrecta;
        }
        // Closed inside the try, so an exception raised while closing is logged and gives False
        // like any other.
        if (destino.fichero.abierto()) destino.fichero.cerrar();
        return correcto;
    } catch (...) {
        Error(strDescripcionErrorActual(), kPaso, p_colErrores, true);
        // An exception from this second close is swallowed, because the error that led here is
        // already logged and the method must still return False.
        try {
            if (destino.fichero.abierto()) destino.fichero.cerrar();
        } catch (...) {
        }
        return false;
    }
}

// Builds the CAM records before writing anything, because the PAG record goes out ahead of them
// and carries their number. p_booFalta is only ever set here, never cleared, so it adds up over
// the pages.
bool clsConversorFormatos::booPagina(Destino& p_Destino, const vb::CollectionPtr& p_Pagina,
                                     const vb::CollectionPtr& p_colCPOS, const vb::CollectionPtr& p_colFXML,
                                     const DatosXRP& p_XRP, const QString& p_strIdioma,
                                     vb::CollectionPtr& p_colErrores, bool& p_booFalta) {
    // Only "E" selects the EUS columns; any other value, the empty one included, selects CAS. The
    // suffix picks the page's FIC_ and DES_ columns.
    const QString idioma = p_strIdioma == QLatin1String("E") ? QStringLiteral("EUS") : QStringLiteral("CAS");
    const QString id = campo(p_Pagina, QStringLiteral("ID_PAGINA"));
    const auto grupo = p_colCPOS->find(QStringLiteral("K_") + id);
    // A page without any field row has no group and fails, before its PAG record is written.
    if (!grupo) {
        Error(QStringLiteral("No se pudo recuperar los campos de la página '") + id + QStringLiteral("'."), kPaso,
              p_colErrores);
        return false;
    }
    QList<vb::CollectionPtr> cams;
    for (const QVariant& l : *vb::toCollection(*grupo)) {
        const vb::CollectionPtr linea = vb::toCollection(l);
        const qint32 contador = qint32(vb::Val(campo(linea, QStringLiteral("CONTADORPARTIDA"))));
        QString valor;
        // A missing value raises the flag but does not fail the page. The value stays empty, so
        // the field is left out further down.
        if (!booObtenerValorXRP(contador, p_colFXML, p_XRP, p_strIdioma, valor, p_colErrores)) p_booFalta = true;
        // The raw value is passed through a print field set up from the same layout row, which
        // returns it as it is to be printed. Empty values skip this step.
        if (!valor.isEmpty()) {
            clsCampoImpresion ajuste;
            ajuste.booAsignarPropiedades(linea, true, QString());
            // Keyed by the counter's number, as the field looks its value up.
            auto datos = vb::Collection::create();
            datos->Add(valor, QStringLiteral("K_%1").arg(ajuste.lngContador));
            valor = ajuste.strValor(datos, nullptr);
        }
        // Tested after the adjustment, so a value that ends up blank gives no CAM record either.
        // With three rows and one of them blank, NUM_CAMPOS is 2 and two CAM records follow.
        if (vb::Trim(valor).isEmpty()) continue;
        const vb::CollectionPtr cam = B_FUN_IMAGEN::colNuevoRegistroCAM();
        for (const char* c : {"PX", "PY", "TIPO"})
            B_FUN_IMAGEN::strPropiedadObjeto(cam, QString::fromLatin1(c), campo(linea, QString::fromLatin1(c)));
        B_FUN_IMAGEN::strPropiedadObjeto(cam, QStringLiteral("VALOR"), valor);
        cams.append(cam);
    }
    const QString fichero = campo(p_Pagina, QStringLiteral("FIC_") + idioma);
    const vb::CollectionPtr pag = B_FUN_IMAGEN::colNuevoRegistroPAG();
    // The page code and the form name both derive from the one FIC_ column of the chosen language.
    B_FUN_IMAGEN::strPropiedadObjeto(pag, QStringLiteral("COD_PAGINA"), BFG_FIC::strExtraerNombreSinExtension(fichero));
    B_FUN_IMAGEN::strPropiedadObjeto(pag, QStringLiteral("PREIMPRESO_WMF"), BFG_FIC::strExtraerNombreFichero(fichero));
    B_FUN_IMAGEN::strPropiedadObjeto(pag, QStringLiteral("NUM_CAMPOS"), QString::number(cams.size()));
    B_FUN_IMAGEN::strPropiedadObjeto(pag, QStringLiteral("NUM_HOJA"), campo(p_Pagina, QStringLiteral("NUM_HOJA")));
    B_FUN_IMAGEN::strPropiedadObjeto(pag, QStringLiteral("ORIENTACION"), campo(p_Pagina, QStringLiteral("ORIENTACION")));
    B_FUN_IMAGEN::strPropiedadObjeto(pag, QStringLiteral("DESCRIPCION"), campo(p_Pagina, QStringLiteral("DES_") + idioma));
    bool correcto = p_Destino.escribir(QStringLiteral("PAG"), pag);
    // Once a write fails, the && keeps the remaining records from being written.
    for (const vb::CollectionPtr& cam : std::as_const(cams))
        correcto = correcto && p_Destino.escribir(QStringLiteral("CAM"), cam);
    return correcto;
}

// Goes from the counter to the format row "K_<counter>", from there to the XML name, and with that
// name to the value in the XRP data. Any gap on the way ends in the same error and False, with
// p_strValor empty.
bool clsConversorFormatos::booObtenerValorXRP(qint32 p_lngContador, const vb::CollectionPtr& p_colFXML,
                                              const DatosXRP& p_XRP, const QString& p_strIdioma,
                                              QString& p_strValor, vb::CollectionPtr& p_colErrores) {
    p_strValor.clear();
    QString nombre;
    if (const auto linea = p_colFXML->find(QStringLiteral("K_%1").arg(p_lngContador))) {
        const vb::CollectionPtr fxml = vb::toCollection(*linea);
        nombre = campo(fxml, QStringLiteral("NOMBRE_AURKEZBIDE"));
        // A bilingual field has one XRP name per language: "TITULO" is sought as "E_TITULO" for
        // "E", and as "C_TITULO" when no language is given.
        if (vb::UCase(vb::Trim(campo(fxml, QStringLiteral("BILING")))) == QLatin1String("S"))
            nombre = (p_strIdioma.isEmpty() ? QStringLiteral("C") : p_strIdioma) + u'_' + nombre;
        if (!nombre.isEmpty()) {
            // Being present is what counts: a value that is there but empty is still found and
            // raises no error.
            if (const auto xrp = p_XRP.Valor(nombre)) {
                p_strValor = *xrp;
                return true;
            }
        }
    }
    QString mensaje =
        QStringLiteral("Campo de impresión no encontrado. Código Númerico del campo: %1.").arg(p_lngContador);
    // The name appears only when a format row supplied one, which tells a counter unknown to the
    // format from a name absent from the XRP data.
    if (!nombre.isEmpty()) mensaje += QStringLiteral(" Código XML: '") + nombre + QStringLiteral("'.");
    Error(mensaje, QStringLiteral("booObtenerValorXRP"), p_colErrores);
    // The box comes in addition to the logged error, once for each missing field, so unattended
    // callers need booOmitirMsgCampoNoEncontrado set.
    if (!booOmitirMsgCampoNoEncontrado) ui::msgBox(mensaje, ui::Icon::Information);
    return false;
}

// Converts all the pages, since it asks for the online mode, and keeps the records in memory.
// Missing values alone do not stop it: the XML is still written and p_booFaltaAlgunDato tells the
// caller.
bool clsConversorFormatos::booGenerarXML_RIM(const QString& p_strFicXRP, const QString& p_strCarpetaFicherosDefinicion,
                                             const QString& p_strFicResultado, const QString& p_strCodigoAplicacion,
                                             const QString& p_strVersionAplicacion, const QString& p_strModelo,
                                             const QString& p_strIdioma, vb::CollectionPtr& p_colInforme,
                                             bool& p_booFaltaAlgunDato) {
    p_booFaltaAlgunDato = false;
    try {
        const auto ruta = [&](const char* n) {
            return BFG_FIC::strComponerRuta(p_strCarpetaFicherosDefinicion, QString::fromLatin1(n));
        };
        const QString docs = ruta("DOCS.TXT"), pags = ruta("PAGS.TXT"), cpos = ruta("CPOS.TXT"),
                      fxml = ruta("FXML.TXT");
        bool correcto = true;
        // All five files are tested before giving up, so one run reports every missing one.
        for (const QString& f : {p_strFicXRP, docs, pags, cpos, fxml}) {
            if (BFG_FIC::booExisteFichero(f)) continue;
            // The caller may pass a null report; it is created only when there is something to
            // say.
            if (!p_colInforme) p_colInforme = vb::Collection::create();
            p_colInforme->Add(QStringLiteral("No se encuentra: ") + f);
            correcto = false;
        }
        if (!correcto) return false;
        auto registros = vb::Collection::create();
        // Stays empty, because the records go to the collection and no record file is opened.
        QString ficRIM;
        if (!booXRP_to_RIM(p_strFicXRP, docs, pags, cpos, fxml, ficRIM, p_strCodigoAplicacion, p_strVersionAplicacion,
                           p_strModelo, p_strIdioma, true, registros, p_colInforme, p_booFaltaAlgunDato))
            return false;
        return booGenerarFicRIM_XML(p_strFicResultado, *registros, p_colInforme);
    } catch (...) {
        Error(strDescripcionErrorActual(), QStringLiteral("booGenerarXML_RIM"), p_colInforme, true);
        return false;
    }
}

// Works in three guarded stages: opening and header, records, closing tags. Failing in the first
// returns at once, while failing in the records still lets the closing tags be tried, so that the
// elements are closed if the device allows it.
bool clsConversorFormatos::booGenerarFicRIM_XML(const QString& p_strFichero, const vb::Collection& p_colRegistros,
                                                vb::CollectionPtr& p_colInforme) {
    QFile fichero(BFG_FIC::strRutaSistema(p_strFichero));
    bool correcto = true;
    // Has to be called from inside a catch handler, because the description is taken from the
    // exception being handled.
    const auto informar = [&] {
        if (!p_colInforme) p_colInforme = vb::Collection::create();
        p_colInforme->Add(QStringLiteral("Error de ejecución: booGenerarFicRIM_XML: ") + strDescripcionErrorActual());
        correcto = false;
    };
    const auto linea = [&](const QString& t) {
        const QByteArray b = win::toAnsi(t) + "\r\n";
        // A short write is treated as an error too, not only a negative result.
        if (fichero.write(b) != b.size()) throw ErrorFichero::desdeFichero(fichero);
    };
    try {
        if (!fichero.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw ErrorFichero::desdeFichero(fichero);
        linea(QStringLiteral("<IMPRESOS>"));
        linea(QStringLiteral("<REG NAME='1'>"));
    } catch (...) {
        informar();
        return false;
    }
    try {
        // ORDEN counts from 1 in collection order. The number is filled in before the record's
        // text is joined on, so a "%1" inside a record is left alone.
        qint32 orden = 0;
        for (const QVariant& r : p_colRegistros)
            linea(QStringLiteral("<SUBREG ORDEN='%1'>").arg(++orden) + r.toString() + QStringLiteral("</SUBREG>"));
    } catch (...) {
        informar();
    }
    try {
        linea(QStringLiteral("</REG>"));
        linea(QStringLiteral("</IMPRESOS>"));
    } catch (...) {
        // Reports only when the records went well; otherwise the same device failure would appear
        // twice.
        if (correcto) informar();
    }
    fichero.close();
    return correcto;
}

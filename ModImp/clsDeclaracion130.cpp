// The declaration's instances, its file and print maps, and how a check
// records a finding.
#include "ModImp/clsDeclaracion130.h"

#include "libs/objects/clsgestorObjetos.h"
#include "libs/printsupport/ClsGestorErrores.h"
#include "libs/printsupport/clsGestorMensajes.h"
#include "libs/printsupport/clsGestorParametros.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

namespace {

const QString kDeclarante = QStringLiteral("DECLARANTE");
const QString kDec130 = QStringLiteral("DEC130");
const QString kOtros = QStringLiteral("OTROS");
const QString kXmlImp = QStringLiteral("XMLIMP");

// Empties the collection in place, because the map belongs to the caller, who must see the same
// object cleared. Positions count from 1, so removing item 1 until Count reaches 0 clears it
// whatever its keys are.
void vaciar(const vb::CollectionPtr& c) {
    while (c->Count() > 0) c->Remove(1);
}

}  // namespace

namespace ValoresDeclaracion {

// Throws error 13, a type mismatch in VB, when the key holds no collection. The reads and writes
// below all pass through here, so an absent object ends the caller's trapped body instead of
// passing for an empty value.
vb::CollectionPtr instancia(const vb::CollectionPtr& p_colDeclaracion, const QString& p_strObjeto) {
    vb::CollectionPtr c = p_colDeclaracion->collection(p_strObjeto);
    if (!c) throw vb::Error::standard(13);
    return c;
}

namespace {
// The value passed in has two jobs: its type tells the manager what the caller expects, and it is
// the answer when the read is refused.
QVariant leer(clsgestorObjetos& g, const vb::CollectionPtr& d, const QString& objeto, const QString& propiedad,
              QVariant valor) {
    // Copied before the call, since the manager gets valor to write into and a refused read must
    // still return the original empty value.
    const QVariant vacio = valor;
    return g.RecuperarValor(objeto, propiedad, valor, instancia(d, objeto)) ? valor : vacio;
}
}  // namespace

QString strValor(clsgestorObjetos& g, const vb::CollectionPtr& d, const QString& objeto, const QString& propiedad) {
    return leer(g, d, objeto, propiedad, QString()).toString();
}

qint32 lngValor(clsgestorObjetos& g, const vb::CollectionPtr& d, const QString& objeto, const QString& propiedad) {
    return leer(g, d, objeto, propiedad, qint32(0)).toInt();
}

vb::Currency curValor(clsgestorObjetos& g, const vb::CollectionPtr& d, const QString& objeto,
                      const QString& propiedad) {
    // value<vb::Currency>() gives a default, zero amount when the variant cannot be converted, so
    // a zero here does not prove that a zero was stored.
    return leer(g, d, objeto, propiedad, vb::toVariant(vb::Currency())).value<vb::Currency>();
}

bool booValor(clsgestorObjetos& g, const vb::CollectionPtr& d, const QString& objeto, const QString& propiedad) {
    return leer(g, d, objeto, propiedad, false).toBool();
}

bool booAsignar(clsgestorObjetos& g, const vb::CollectionPtr& d, const QString& objeto, const QString& propiedad,
                const QVariant& valor) {
    return g.AsignarValor(objeto, propiedad, valor, instancia(d, objeto));
}

}  // namespace ValoresDeclaracion

// To be called before the checks run: Registrar writes this number with its findings, and until it
// is set they go out under 0.
void clsDeclaracion130::lngNumeroDeclaracionProceso(qint32 p_lngNumeroDeclaracion) {
    m_lngNumeroDeclaracion = p_lngNumeroDeclaracion;
}

// The name is trimmed and upper-cased before it serves both as object type and as key, so later
// lookups must use the upper-case form. Nothing is added to the declaration unless the manager has
// built the object.
bool clsDeclaracion130::booAgregarObjetoDeclaracion(clsgestorObjetos& p_GestorObjetos, const QString& p_strObjeto,
                                                    const vb::CollectionPtr& p_colDeclaracion) {
    return ui::trapErrors(QStringLiteral("Agregar Objeto"), false, [&] {
        const QString nombre = p_strObjeto.trimmed().toUpper();
        auto objeto = vb::Collection::create();
        if (!p_GestorObjetos.booCrearObjeto(nombre, objeto)) return false;
        p_colDeclaracion->Add(objeto, nombre);
        return true;
    });
}

// Stops at the first object that cannot be made and leaves those already added in the collection,
// so a false result can come with a partly filled declaration. The caller should hand over a
// collection without these four keys, as a VB collection takes a key only once.
bool clsDeclaracion130::booNuevo(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion) {
    return ui::trapErrors(QStringLiteral("Nuevo"), false, [&] {
        for (const QString& objeto : {kDeclarante, kDec130, kOtros, kXmlImp})
            if (!booAgregarObjetoDeclaracion(p_GestorObjetos, objeto, p_colDeclaracion)) return false;
        return true;
    });
}

// Compares one character at a time with the trimmed p_strCaracter: "1.234.5" without "." gives
// "12345". An argument that is blank, or longer than one character, matches nothing and the text
// comes back whole.
QString clsDeclaracion130::strQuitarCaracter(const QString& p_strTexto, const QString& p_strCaracter) {
    return ui::trapErrors(QStringLiteral("Eliminar Caracter"), QString(), [&] {
        const QString quitar = p_strCaracter.trimmed();
        QString resultado;
        for (const QChar c : p_strTexto)
            if (QString(c) != quitar) resultado += c;
        return resultado;
    });
}

// A VB collection has no way to overwrite an item, so the old one must go before the key can be
// added again; the item ends up last in the order. Errors are trapped here and not returned, so a
// caller's step goes on as if the change had been made.
void clsDeclaracion130::SustituirValor(const vb::CollectionPtr& p_col, const QString& p_strClave,
                                       const QVariant& p_valor) {
    ui::trapErrorsVoid(QStringLiteral("Sustituir Valor "), [&] {
        p_col->Remove(p_strClave);
        p_col->Add(p_valor, p_strClave);
    });
}

// Fills the file map in stages: clear it, add the objects, strip the dots from the PDF_RESULTADO
// entry, then add TABLA_PARTIDAS. The flag fallo is never reset, so one failed stage makes the
// result false, and the map may then be only partly filled.
bool clsDeclaracion130::booObtenerMAC_FIC(clsgestorObjetos& p_GestorObjetos,
                                          const vb::CollectionPtr& p_colValoresDeclaracion,
                                          const vb::CollectionPtr& p_colMAC_FIC) {
    const QString titulo = QStringLiteral("Obtener MAC FIC");
    bool fallo = false;
    // Each step is trapped on its own: a failure marks the map failed and the
    // later steps still run as far as the algorithm lets them.
    auto paso = [&](auto&& cuerpo) {
        if (!ui::trapErrors(titulo, false, cuerpo)) fallo = true;
    };
    // Once a step has failed the remaining objects are skipped, though the call itself stays
    // harmless.
    auto objeto = [&](const QString& nombre) {
        if (fallo) return;
        paso([&] {
            return p_GestorObjetos.booObtenerMAC_FIC(ValoresDeclaracion::instancia(p_colValoresDeclaracion, nombre),
                                                     nombre, p_colMAC_FIC, false);
        });
    };
    paso([&] {
        vaciar(p_colMAC_FIC);
        return true;
    });
    objeto(kDeclarante);
    objeto(kDec130);
    // Taken before OTROS is tried, so the dots are still removed from PDF_RESULTADO when OTROS
    // itself fails, but not when DECLARANTE or DEC130 did.
    const bool primerosBien = !fallo;
    objeto(kOtros);
    if (primerosBien) {
        paso([&] {
            QString clave;
            const auto otros = ValoresDeclaracion::instancia(p_colValoresDeclaracion, kOtros);
            // The manager hands back in clave the map key of the property. If it finds none, the
            // step leaves the map alone and still counts as done.
            if (p_GestorObjetos.booContador(kOtros, QStringLiteral("PDF_RESULTADO"), otros, clave)) {
                const QString sinPuntos = strQuitarCaracter(vb::CStr(p_colMAC_FIC->Item(clave)), QStringLiteral("."));
                SustituirValor(p_colMAC_FIC, clave, sinPuntos);
            }
            return true;
        });
    }
    objeto(kXmlImp);
    // One table gathers the entries of the four objects and joins the map only after the last has
    // succeeded, so a map never carries a half-built TABLA_PARTIDAS.
    auto tabla = vb::Collection::create();
    if (!fallo) {
        bool completa = true;
        for (const QString& nombre : {kDeclarante, kDec130, kOtros, kXmlImp}) {
            paso([&] {
                completa = p_GestorObjetos.booObtenerTablaPartidas(
                    ValoresDeclaracion::instancia(p_colValoresDeclaracion, nombre), nombre, tabla, false);
                return completa;
            });
            if (!completa || fallo) break;
        }
        if (completa && !fallo) paso([&] {
            p_colMAC_FIC->Add(tabla, QStringLiteral("TABLA_PARTIDAS"));
            return true;
        });
    }
    return !fallo;
}

// Works like booObtenerMAC_FIC, with the same lasting fallo flag, but the loop ends at the first
// failed object and the percentage step follows in either case.
bool clsDeclaracion130::booObtenerMAC_IMP(clsgestorObjetos& p_GestorObjetos,
                                          const vb::CollectionPtr& p_colValoresDeclaracion,
                                          const vb::CollectionPtr& p_colMAC_IMP, bool p_booInternet) {
    const QString titulo = QStringLiteral("Obtener MAC IMP");
    bool fallo = false;
    auto paso = [&](auto&& cuerpo) {
        if (!ui::trapErrors(titulo, false, cuerpo)) fallo = true;
    };
    paso([&] {
        vaciar(p_colMAC_IMP);
        return true;
    });
    for (const QString& nombre : {kDeclarante, kDec130, kOtros, kXmlImp}) {
        if (fallo) break;
        paso([&] {
            return p_GestorObjetos.booObtenerMAC_IMP(ValoresDeclaracion::instancia(p_colValoresDeclaracion, nombre),
                                                     nombre, p_colMAC_IMP, false, QStringLiteral("C"));
        });
    }
    // The percentages of the printed copies carry their sign; the filing file
    // takes the bare number. This runs even after a failed object.
    paso([&] {
        auto propiedades = vb::Collection::create();
        // The percentages are found by their "%" tag among the properties of DEC130, not by a
        // fixed list, so a newly tagged property is picked up without a change here.
        p_GestorObjetos.ObtenerListaPropiedades(kDec130, propiedades);
        for (const QVariant& p : *propiedades) {
            const QString propiedad = p.toString();
            if (p_GestorObjetos.strTag(kDec130, propiedad) != u"%") continue;
            // The key must be built as the map builds it, "K_" and the counter. With counter 7 and
            // value "20", K_7 becomes "20%" on a printed copy and stays "20" when p_booInternet is
            // true; an empty value gets no sign.
            const QString clave = QStringLiteral("K_") + QString::number(p_GestorObjetos.lngContador(kDec130, propiedad));
            QString valor = vb::CStr(p_colMAC_IMP->Item(clave));
            if (!valor.isEmpty() && !p_booInternet) valor += QLatin1Char('%');
            SustituirValor(p_colMAC_IMP, clave, valor);
        }
        return true;
    });
    return !fallo;
}

// ---------------------------------------------------------------------------
// Findings

QString clsDeclaracion130::strIdioma() const { return objGestorParametros->strParametro(QStringLiteral("IDIOMA")); }

QString clsDeclaracion130::strMensaje(const QString& p_strCodigo, const QString& p_strTipo) const {
    return objGestorMensajes->strMensaje(p_strCodigo, p_strTipo, strIdioma());
}

// Message and detail are joined with nothing between them, so a caller who wants a separator must
// put it at the start of the detail, as booValidarImportes does with its full stop.
void clsDeclaracion130::Registrar(const QString& p_strCodigo, const QString& p_strTipo, const QString& p_strDetalle,
                                  const QString& p_strReferencia) {
    objGestorErrores->booActualizarFicheroErrores(m_lngNumeroDeclaracion, p_strCodigo, p_strTipo,
                                                  strMensaje(p_strCodigo, p_strTipo) + p_strDetalle, p_strReferencia);
}

// Any text other than blanks switches internet filing on, even "0" or "N"; only an empty or blank
// parameter means no.
bool clsDeclaracion130::booInternet() const {
    return !objGestorParametros->strParametro(QStringLiteral("F_INTERNET")).trimmed().isEmpty();
}

// Throws through instancia if the declaration has no OTROS object, so the checks call it inside a
// trap.
QString clsDeclaracion130::strReferencia(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion) {
    return ValoresDeclaracion::strValor(p_GestorObjetos, p_colDeclaracion, kOtros, QStringLiteral("IMP_REFERENCIA"));
}

// The parts are joined as stored, without padding, so a short part shifts those after it. With no
// account filled in the result is empty, which Val reads as 0; booValidarIBAN and
// booValidarImportes rely on that to tell whether there is an account.
QString clsDeclaracion130::strPartesIBAN(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion) {
    QString unido;
    for (int i = 1; i <= 6; ++i)
        unido += ValoresDeclaracion::strValor(p_GestorObjetos, p_colDeclaracion, kDeclarante,
                                              QStringLiteral("CODIBAN") + QString::number(i));
    return unido;
}

// The checks of a loaded declaration: its declarant, its model, period and
// years, its bank account, its place and date of signature, its deferral.
#include "ModImp/clsDeclaracion130.h"

#include "libs/general/clsIBAN.h"
#include "libs/general/clsValFecha.h"
#include "libs/general/clsValNIF.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/format.h"

namespace {

const QString kDeclarante = QStringLiteral("DECLARANTE");
const QString kDec130 = QStringLiteral("DEC130");
const QString kOtros = QStringLiteral("OTROS");
const QString kGrave = QStringLiteral("GRV");
const QString kAviso = QStringLiteral("AVI");

// VB's Format of a text with a zero pattern: numbers are padded, other texts
// stay as they are.
QString conCeros(const QString& texto, int digitos) {
    // Lets empty and non-numeric texts through untouched, so the date check sees them as typed.
    // "5" with two digits becomes "05".
    if (!vb::IsNumeric(texto)) return texto;
    return vb::Format(texto, QString(digitos, QLatin1Char('0')));
}

}  // namespace

using namespace ValoresDeclaracion;

// Both halves run before their results are combined; joining the calls directly with && would skip
// the second after a failure in the first, and its findings would be missing from the log.
bool clsDeclaracion130::booValidar(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion) {
    return ui::trapErrors(QStringLiteral("Validar"), false, [&] {
        const bool declarante = booValidarDeclarante(p_GestorObjetos, p_colDeclaracion);
        const bool declaracion = booValidarDeclaracion(p_GestorObjetos, p_colDeclaracion);
        return declarante && declaracion;
    });
}

// The NIF and the name are examined only when the mandatory data of DECLARANTE are complete, so a
// missing item gives its own finding and not a second one from a check on an empty value.
bool clsDeclaracion130::booValidarDeclarante(clsgestorObjetos& p_GestorObjetos,
                                             const vb::CollectionPtr& p_colDeclaracion) {
    return ui::trapErrors(QStringLiteral("Validar Declarante"), false, [&] {
        const QString referencia = strReferencia(p_GestorObjetos, p_colDeclaracion);
        if (!booValidarDatosObligatorios(p_GestorObjetos, instancia(p_colDeclaracion, kDeclarante), kDeclarante,
                                         referencia))
            return false;
        return booValidarNIFNombre(p_GestorObjetos, p_colDeclaracion);
    });
}

// Missing mandatory data in DEC130 end the check at once. Otherwise the six checks all run,
// whatever the earlier ones gave, so one pass records the findings of them all.
bool clsDeclaracion130::booValidarDeclaracion(clsgestorObjetos& p_GestorObjetos,
                                              const vb::CollectionPtr& p_colDeclaracion) {
    const QString titulo = QStringLiteral("Validar Declaración");
    return ui::trapErrors(titulo, false, [&] {
        const QString referencia = strReferencia(p_GestorObjetos, p_colDeclaracion);
        if (!booValidarDatosObligatorios(p_GestorObjetos, instancia(p_colDeclaracion, kDec130), kDec130, referencia))
            return false;
        bool correcto = true;
        // Takes the check as a member pointer and traps it by itself: an error inside one marks
        // the declaration as wrong but does not keep the next from running. A new check needs this
        // same signature.
        auto comprobar = [&](bool (clsDeclaracion130::*check)(clsgestorObjetos&, const vb::CollectionPtr&)) {
            if (!ui::trapErrors(titulo, false, [&] { return (this->*check)(p_GestorObjetos, p_colDeclaracion); }))
                correcto = false;
        };
        comprobar(&clsDeclaracion130::booValidarEjercicioModeloPeriodo);
        comprobar(&clsDeclaracion130::booValidarIBAN);
        // Besides checking, this one can clear the place and date in the declaration, so
        // validation is not a read-only operation for the caller.
        comprobar(&clsDeclaracion130::booValidarFechaLugar);
        comprobar(&clsDeclaracion130::booValidarPorcentajes);
        comprobar(&clsDeclaracion130::booValidarImportes);
        comprobar(&clsDeclaracion130::booValidarAplazamientoDeuda);
        return correcto;
    });
}

// p_colObjeto is the instance of the one object named by p_strObjeto, not the whole declaration.
// The list of properties comes from the manager, which also decides which are mandatory, so no
// names are fixed here.
bool clsDeclaracion130::booValidarDatosObligatorios(clsgestorObjetos& p_GestorObjetos,
                                                    const vb::CollectionPtr& p_colObjeto, const QString& p_strObjeto,
                                                    const QString& p_strReferenciaDeclaracion) {
    return ui::trapErrors(QStringLiteral("Validar Datos Obligatorios"), false, [&] {
        auto propiedades = vb::Collection::create();
        p_GestorObjetos.ObtenerListaPropiedades(p_strObjeto, propiedades);
        bool correcto = true;
        for (const QVariant& p : *propiedades) {
            const QString propiedad = p.toString();
            // A true answer means the property is at fault. Each such property gets its own
            // finding 095, with its description in the run's language added to the message.
            if (!p_GestorObjetos.booErrorDatoObligatorio(p_strObjeto, propiedad, p_colObjeto)) continue;
            Registrar(QStringLiteral("095"), kGrave, p_GestorObjetos.strDescripcion(p_strObjeto, propiedad, strIdioma()),
                      p_strReferenciaDeclaracion);
            correcto = false;
        }
        return correcto;
    });
}

bool clsDeclaracion130::booValidarNIFNombre(clsgestorObjetos& p_GestorObjetos,
                                            const vb::CollectionPtr& p_colDeclaracion) {
    return ui::trapErrors(QStringLiteral("Validar Declarante"), false, [&] {
        const QString referencia = strReferencia(p_GestorObjetos, p_colDeclaracion);
        const QString nif = strValor(p_GestorObjetos, p_colDeclaracion, kDeclarante, QStringLiteral("NIF"));
        // The validator is told whether this is a test build and which revision is running before
        // it receives the NIF, as those decide whether test identifiers are accepted.
        clsValNIF validador(win::isTestBuild(Version));
        validador.intAppRevision(qint16(Version.revision));
        validador.strValor(nif);
        bool correcto = true;
        // The identifier must be both correct and that of a natural person (booPF); a correct one
        // of another kind gives 010 as well.
        if (!(validador.booVal_Correcto() && validador.booPF())) {
            Registrar(QStringLiteral("010"), kGrave, nif, referencia);
            correcto = false;
        }
        // Depends on the kind of identifier alone, so a NIF already reported with 010 can still
        // have its name checked if booPF holds.
        if (validador.booPF()) {
            const qint16 palabras =
                intNumeroPalabras(strValor(p_GestorObjetos, p_colDeclaracion, kDeclarante, QStringLiteral("NOMBRE")));
            // The three kinds of foreign holder need only two words in the name, the others three.
            // "UNO DOS" passes for a foreign holder and gives 012 for the rest; a single word
            // gives 013 for the foreign holder.
            const bool extranjero = validador.booPFExtranjeroConNie() || validador.booPFExtranjeroConNieNoResidente() ||
                                    validador.booPFExtranjeroSinNie();
            if (extranjero && palabras < 2) {
                Registrar(QStringLiteral("013"), kGrave, QString(), referencia);
                correcto = false;
            } else if (!extranjero && palabras < 3) {
                Registrar(QStringLiteral("012"), kGrave, QString(), referencia);
                correcto = false;
            }
        }
        return correcto;
    });
}

qint16 clsDeclaracion130::intNumeroPalabras(const QString& p_strTexto) {
    return ui::trapErrors(QStringLiteral("Obtener Número de Palabras"), qint16(0), [&] {
        qint16 palabras = 0;
        bool dentro = false;
        for (const QChar c : p_strTexto) {
            const bool separador = c == u' ' || c == u',';
            // Counts a word at its first character, when the previous one was a separator or the
            // text begins. "UNO DOS, TRES" gives 3, as the comma and blank together make one gap;
            // hyphens and tabs do not separate, and an empty text gives 0.
            if (!separador && !dentro) ++palabras;
            dentro = !separador;
        }
        return palabras;
    });
}

bool clsDeclaracion130::booValidarEjercicioModeloPeriodo(clsgestorObjetos& p_GestorObjetos,
                                                         const vb::CollectionPtr& p_colDeclaracion) {
    return ui::trapErrors(QStringLiteral("Validar Ejercicio Modelo Periodo"), false, [&] {
        const QString referencia = strReferencia(p_GestorObjetos, p_colDeclaracion);
        bool correcto = true;
        // Records the finding and goes on, so one declaration can give several codes from this
        // check.
        auto hallazgo = [&](const char* codigo) {
            Registrar(QString::fromLatin1(codigo), kGrave, QString(), referencia);
            correcto = false;
        };
        if (strValor(p_GestorObjetos, p_colDeclaracion, kDec130, QStringLiteral("MODELO")) != u"130") hallazgo("005");
        // Val reads the number at the start of the text, so "1", "01" and "1T" all pass as period
        // 1, while an empty text gives 0 and finding 006.
        const double periodo = vb::Val(strValor(p_GestorObjetos, p_colDeclaracion, kDec130, QStringLiteral("PERIODO")));
        if (periodo != 1 && periodo != 2 && periodo != 3 && periodo != 4) hallazgo("006");
        const qint32 ejercicio = lngValor(p_GestorObjetos, p_colDeclaracion, kDec130, QStringLiteral("EJERCICIO"));
        // The only year accepted is fixed here; it has to change for the module to take
        // declarations of another one.
        if (ejercicio != 2015) hallazgo("004");
        for (const char* anio : {"GP1_ANIO", "GP3_ANIO"}) {
            const qint32 valor = lngValor(p_GestorObjetos, p_colDeclaracion, kDec130, QString::fromLatin1(anio));
            // Zero stands for a year not filled in and is accepted. A filled one must be two years
            // before the declared EJERCICIO: 2013 for 2015. Each of the two fields is judged
            // apart, so 121 can be recorded twice.
            if (valor > 0 && valor != ejercicio - 2) hallazgo("121");
        }
        return correcto;
    });
}

bool clsDeclaracion130::booValidarIBAN(clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_colDeclaracion) {
    return ui::trapErrors(QStringLiteral("Validar Datos Domiciliación Bancaria"), false, [&] {
        const QString referencia = strReferencia(p_GestorObjetos, p_colDeclaracion);
        const QString partes = strPartesIBAN(p_GestorObjetos, p_colDeclaracion);
        // No account is a valid answer, since direct debit is optional here; only a filled one
        // goes on to the IBAN check.
        if (vb::Val(partes) == 0) return true;
        // The stored parts begin after the country code, so ES is put in front to form the full
        // IBAN.
        if (booIBANCorrecto(QStringLiteral("ES") + partes)) return true;
        Registrar(QStringLiteral("025"), kGrave, QString(), referencia);
        return false;
    });
}

// A blank text counts as correct. booValidarIBAN never sends one, because it has already added ES.
bool clsDeclaracion130::booIBANCorrecto(const QString& p_strIBAN) {
    if (p_strIBAN.trimmed().isEmpty()) return true;
    // A validator that fails on the text rejects it without a message.
    try {
        return clsIBAN().booValidarCCC_IBAN(p_strIBAN);
    } catch (...) {
        return false;
    }
}

// The findings here are warnings and the result stays true, so a bad place or date does not reject
// the declaration: it is cleared and the user is told. False comes only from an error.
bool clsDeclaracion130::booValidarFechaLugar(clsgestorObjetos& p_GestorObjetos,
                                             const vb::CollectionPtr& p_colDeclaracion) {
    return ui::trapErrors(QStringLiteral("Validar Datos Domiciliación Bancaria"), false, [&] {
        const QString referencia = strReferencia(p_GestorObjetos, p_colDeclaracion);
        const QStringList nombres{QStringLiteral("DIA"), QStringLiteral("MES"), QStringLiteral("ANYO"),
                                  QStringLiteral("LOCALIDAD")};
        QStringList valores;
        bool incompleto = false;
        for (const QString& n : nombres) {
            valores << strValor(p_GestorObjetos, p_colDeclaracion, kDec130, n);
            if (valores.last().trimmed().isEmpty()) incompleto = true;
        }
        // The four fields are cleared together, so that the declaration does not keep half a date
        // or a place without one. It changes the declaration only: valores keeps the texts as
        // first read, and the date check below works on those.
        auto vaciar = [&] {
            for (const QString& n : nombres) booAsignar(p_GestorObjetos, p_colDeclaracion, kDec130, n, QString());
        };
        if (incompleto) vaciar();
        // The month of signature is a word: the date checked is the day in
        // January of the year.
        clsValFecha fecha;
        fecha.Formato(tipffDDMMAAAA);
        // Day "5" and year "2015" give "05012015". January has 31 days, so days 1 to 31 pass
        // whatever month was written.
        fecha.strValor(conCeros(valores[0], 2) + QStringLiteral("01") + conCeros(valores[2], 4));
        if (!fecha.booVal_Correcto()) {
            Registrar(QStringLiteral("028"), kAviso, QString(), referencia);
            vaciar();
        }
        // Independent of the date result, so a declaration with a missing field can get 028 and
        // 026 together.
        if (incompleto) Registrar(QStringLiteral("026"), kAviso, QString(), referencia);
        return true;
    });
}

// Applies to internet filing only: there, either APLAZAM or DEUDA set gives finding 203 and fails
// the check, while a declaration that is not filed by internet passes with both.
bool clsDeclaracion130::booValidarAplazamientoDeuda(clsgestorObjetos& p_GestorObjetos,
                                                    const vb::CollectionPtr& p_colDeclaracion) {
    return ui::trapErrors(QStringLiteral("Validar Datos Domiciliación Bancaria"), false, [&] {
        const QString referencia = strReferencia(p_GestorObjetos, p_colDeclaracion);
        if (!booInternet()) return true;
        const bool aplazamiento = booValor(p_GestorObjetos, p_colDeclaracion, kOtros, QStringLiteral("APLAZAM"));
        const bool deuda = booValor(p_GestorObjetos, p_colDeclaracion, kOtros, QStringLiteral("DEUDA"));
        if (!aplazamiento && !deuda) return true;
        Registrar(QStringLiteral("203"), kGrave, QString(), referencia);
        return false;
    });
}

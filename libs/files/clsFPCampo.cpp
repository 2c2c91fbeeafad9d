/*
 * Reads, writes, checks and formats one field of a fixed-width record. booCargar and booGuardar
 * move its settings between the members and one INI section, which both find through
 * strClaveCampoINI. For an incoming record, strExtraerValor cuts out the text, booValidar checks a
 * value, and strValorClave gives the form used to compare it. For an outgoing record,
 * strObtenerValorSalida takes the value from a collection and fits it to the field's length.
 * Position, length and type steer this work, so they must be set before records are handled.
 */
#include "libs/files/clsFPCampo.h"

#include "common/BFG_FINI.h"
#include "common/PasosConAviso.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"

#include <cmath>

namespace {

const QString kNUM = QStringLiteral("NUM");
const QString kTXT = QStringLiteral("TXT");

QString strSN(bool valor) { return valor ? QStringLiteral("S") : QStringLiteral("N"); }

// A number as a plain decimal numeral: no exponent, no leading zeros, at most
// fifteen significant digits, a point before any decimals.
QString strNumeral(double valor) {
    QString texto = QString::number(valor, 'g', 15);
    if (!texto.contains(u'e')) return texto;
    // Reached only when 'g' needed an exponent, so not by zero, which prints as "0" and has no
    // logarithm. For 0.00001234 the exponent is -5, and 14 + 5 = 19 decimals keep fifteen
    // significant digits; for 1e16 the count is held at 0.
    const int exponente = int(std::floor(std::log10(std::fabs(valor))));
    return QString::number(valor, 'f', std::max(0, 14 - exponente));
}

}  // namespace

QString clsFPCampo::strClaveCampoINI(const QString& p_strClaveFormato, qint32 p_lngNumero) {
    return p_strClaveFormato + QStringLiteral("_Campo") + QString::number(p_lngNumero).rightJustified(2, u'0');
}

// ---------------------------------------------------------------------------
// The INI form

bool clsFPCampo::booGuardar(const QString& p_strFichero, const QString& p_strClaveFormato,
                            qint32 p_lngNumero) const {
    PasosConAviso paso(QStringLiteral("Guardar campo de formato personalizado"));
    // The writes form one step: an error in one leaves the keys after it unwritten and makes the
    // answer false. The section follows p_lngNumero; the member lngNumero is neither read nor
    // changed.
    paso([&] {
        const QString seccion = strClaveCampoINI(p_strClaveFormato, p_lngNumero);
        const std::pair<const char*, QString> claves[] = {
            {"NOMBRE", strNombre},
            {"OBLIGATORIO", strSN(booObligatorio)},
            {"CLAVE", strSN(booClave)},
            {"DES_CAS", strDescripcionCAS},
            {"DES_EUS", strDescripcionEUS},
            {"TIPO", strTipo},
            {"P_INICIAL", QString::number(lngPosicionInicial)},
            {"LONGITUD", QString::number(lnglongitud)},
            {"LMAX", QString::number(lngLongitudMaxima)},
            {"VDEF", strValorDefecto},
            {"IMPORTABLE", strSN(booImportable)},
            {"MODIFICABLE", strSN(booModificable)},
            {"TAG", strTag},
            {"CONTADOR", QString::number(lngContador)},
        };
        for (const auto& [clave, valor] : claves)
            BFG_FINI::EscribirValorINI(p_strFichero, seccion, QString::fromLatin1(clave), valor);
    });
    return !paso.fallo();
}

// A missing key does not always give a new object's value: IMPORTABLE reads as true and LMAX as 0,
// where a new field starts with false and -1. lngNumero is not loaded; the owning format assigns
// it in GenerarDatosCalculados.
bool clsFPCampo::booCargar(const QString& p_strFichero, const QString& p_strClaveFormatoINI, qint32 p_lngNumero) {
    PasosConAviso paso(QStringLiteral("Cargar campo de formato personalizado"));
    const QString seccion = strClaveCampoINI(p_strClaveFormatoINI, p_lngNumero);
    auto leer = [&](const char* clave, const QString& defecto) {
        return BFG_FINI::strLeerValorINI(p_strFichero, seccion, QString::fromLatin1(clave), defecto);
    };
    // A number that does not read leaves the member as it was; the other keys are still read.
    auto entero = [&](const char* clave, const QString& defecto, qint32& destino) {
        paso([&] { destino = vb::CLng(QVariant(leer(clave, defecto))); });
    };
    paso([&] { strNombre = leer("NOMBRE", QString()); });
    // Only an exact "S" counts as true; other text, a lower-case "s" included, reads as false.
    paso([&] { booObligatorio = leer("OBLIGATORIO", QStringLiteral("N")) == QLatin1String("S"); });
    paso([&] { booClave = leer("CLAVE", QStringLiteral("N")) == QLatin1String("S"); });
    paso([&] { strDescripcionCAS = leer("DES_CAS", QString()); });
    paso([&] { strDescripcionEUS = leer("DES_EUS", QStringLiteral("@")); });
    paso([&] { strTipo = leer("TIPO", kTXT); });
    entero("P_INICIAL", QStringLiteral("0"), lngPosicionInicial);
    entero("LONGITUD", QStringLiteral("0"), lnglongitud);
    entero("LMAX", QStringLiteral("0"), lngLongitudMaxima);
    paso([&] { strValorDefecto = leer("VDEF", QString()); });
    paso([&] { booImportable = leer("IMPORTABLE", QStringLiteral("S")) == QLatin1String("S"); });
    paso([&] { booModificable = leer("MODIFICABLE", QStringLiteral("S")) == QLatin1String("S"); });
    paso([&] { strTag = leer("TAG", QString()); });
    paso([&] {
        // The counter is the number the text begins with; anything else reads as none.
        const double numero = vb::Val(leer("CONTADOR", QString()));
        // The bound is checked before converting, so a huge counter gives 0 instead of an overflow
        // error. 2147483646.7 still passes, because it rounds to 2147483647, which fits.
        lngContador = std::fabs(numero) < 2147483647.0 ? vb::CLng(numero) : 0;
    });
    // Must come after TIPO and VDEF have been read, since the type decides the form: "007" becomes
    // "7" for NUM and stays "007" for TXT. A later save writes this form back.
    paso([&] { strValorDefecto = strValorClave(strValorDefecto); });
    return !paso.fallo();
}

// ---------------------------------------------------------------------------
// Values

QString clsFPCampo::strExtraerValor(const QString& p_strRegistro) const {
    return ui::trapErrors(QStringLiteral("Extraer Valor del Campo '") + strNombre + QStringLiteral("'."), QString(),
                          [&] {
                              // Positions count from 1, so position 3 with length 4 takes
                              // characters 3 to 6. A record that ends inside the field gives the
                              // part present: 10 characters, position 8 and length 5 yield 3.
                              if (lnglongitud <= 0 || lngPosicionInicial <= 0) return QString();
                              if (p_strRegistro.size() < lngPosicionInicial) return QString();
                              return p_strRegistro.mid(lngPosicionInicial - 1, lnglongitud);
                          });
}

// Key recognition passes both the record's text and the default through here, so "0012" and "12"
// match in a NUM field, and " ab " and "AB" in a TXT one.
QString clsFPCampo::strValorClave(const QString& p_strValor) const {
    return ui::trapErrors(QString(), p_strValor, [&] {
        if (strTipo == kNUM) return strNumeral(vb::Val(p_strValor));
        if (strTipo == kTXT) return vb::UCase(vb::Trim(p_strValor));
        return QString();
    });
}

// Accepts only the digits 0 to 9: a sign, blank or decimal point fails. p_strDigitos then holds
// the digits before the first bad character, "12" for "12A4". An empty text passes with p_booCeros
// still true, just as "000" does.
bool clsFPCampo::booComprobarValorNumerico(const QString& p_strValor, QString& p_strDigitos, bool& p_booCeros) const {
    return ui::trapErrors(QStringLiteral("Comprobar Valor Numérico del Campo '") + strNombre + QStringLiteral("'."),
                          false, [&] {
                              p_strDigitos.clear();
                              p_booCeros = true;
                              for (const QChar c : p_strValor) {
                                  if (c < u'0' || c > u'9') return false;
                                  p_strDigitos += c;
                                  if (c != u'0') p_booCeros = false;
                              }
                              return true;
                          });
}

// The two flags tell the caller why the value was refused, and are reset first so that nothing
// remains from an earlier field. A type other than NUM or TXT raises neither.
bool clsFPCampo::booValidar(const QString& p_strValor, bool& p_booErrorObligatorio, bool& p_booErrorTipo) const {
    p_booErrorObligatorio = false;
    p_booErrorTipo = false;
    PasosConAviso paso(QStringLiteral("Validar campo: '") + strNombre + QStringLiteral("'."));
    paso([&] {
        bool vacio = false;
        // A number made only of zeros counts as not filled in, so "000" in a mandatory NUM field
        // is refused.
        if (strTipo == kNUM) {
            QString digitos;
            if (!booComprobarValorNumerico(p_strValor, digitos, vacio)) p_booErrorTipo = true;
        } else if (strTipo == kTXT) {
            // The text is not trimmed here: blanks count as content.
            vacio = p_strValor.isEmpty();
        }
        p_booErrorObligatorio = booObligatorio && vacio;
    });
    return !paso.fallo() && !p_booErrorObligatorio && !p_booErrorTipo;
}

// An absent name gives an empty text instead of an error, so callers may leave fields out of the
// collection.
QString clsFPCampo::strValorColeccion(const vb::Collection& p_colValores, const QString& p_strNombre) {
    return p_colValores.find(p_strNombre).value_or(QVariant()).toString();
}

// The lookup name is trimmed and upper-cased. A missing value is not replaced by strValorDefecto:
// it comes out as zeros in a NUM field and as blanks in a TXT one.
QString clsFPCampo::strObtenerValorSalida(const vb::Collection& p_colValores) const {
    return ui::trapErrors(QStringLiteral("Obtener Valor Salida"), QString(), [&] {
        QString valor = vb::Trim(strValorColeccion(p_colValores, vb::UCase(vb::Trim(strNombre))));
        // Stops a negative length before it reaches the cutting and padding below.
        if (lnglongitud < 0) throw vb::Error::standard(vb::err::InvalidProcedureCall);
        if (strTipo == kNUM) {
            QString digitos;
            bool ceros = false;
            if (!booComprobarValorNumerico(valor, digitos, ceros)) {
                ui::msgBox(QStringLiteral("Intenta asignar un valor no numérico '") + valor +
                               QStringLiteral("' al campo '") + strNombre + QStringLiteral("'.\r\n") +
                               QStringLiteral("El valor que será asignado será: '") + digitos + QStringLiteral("'"),
                           ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Fichero con Formato Personalizado"));
                // Done after the message, which quotes both the original value and the digits that
                // replace it.
                valor = digitos;
            }
            // Numbers keep their last digits and texts their first characters. With length 3,
            // "12345" gives "345" and "7" gives "007", while "ABCDE" gives "ABC" and "AB" gains
            // one blank.
            return valor.size() > lnglongitud ? valor.right(lnglongitud) : valor.rightJustified(lnglongitud, u'0');
        }
        if (strTipo == kTXT)
            return valor.size() > lnglongitud ? valor.left(lnglongitud) : valor.leftJustified(lnglongitud, u' ');
        return valor;
    });
}

// The items carry no keys, so their order is the contract with whoever reads the row.
// clsFPFormato::ObtenerDatosFormato puts two items in front, which makes the initial position item
// 3.
void clsFPCampo::ObtenerDatosCampo(vb::Collection& p_colValores) const {
    ui::trapErrorsVoid(QStringLiteral("Obtener Datos Campo"), [&] {
        p_colValores.Add(lngPosicionInicial);
        p_colValores.Add(lngPosicionFinal());
        p_colValores.Add(lnglongitud);
        p_colValores.Add(strTipo);
        p_colValores.Add(strValorDefecto);
        p_colValores.Add(strNombre);
        p_colValores.Add(strDescripcionCAS);
        p_colValores.Add(booObligatorio);
        p_colValores.Add(booClave);
        p_colValores.Add(lnglongitud);
        p_colValores.Add(booImportable ? QString() : QStringLiteral("IMPORTACION_OCULTO"));
    });
}

/*
 * Checks the data of a writ before it is accepted, reading the values by object and property name
 * through the object manager. A public check returns whether the data is correct; when it is not,
 * it adds an entry to the caller's error collection with AnadirError, and most also give back in
 * p_strProp the property at fault. The prefix functions let the same check serve three kinds of
 * writ, whose property names differ only in their beginning. The checks are independent of each
 * other and stop at the first fault they find, except that booDatosBancarios_Correctos also writes
 * values back.
 */
#include "libs/additional/core/clsValidaciones.h"

#include "common/BFG_FOR.h"
#include "libs/general/clsIBAN.h"
#include "libs/general/clsValBanco.h"
#include "libs/general/clsValNIF.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

namespace {

const QString kRecurso = QStringLiteral("RECURSO");

// Any object other than the two named is treated as an appeal with RECU_ names; the three
// functions that follow the same pattern must be kept in step with this one when a kind of writ is
// added.
QString alegaciones(const QString& objeto) {
    if (objeto == QLatin1String("CONTESTACION")) return QStringLiteral("CONT_CON_ALEG");
    if (objeto == QLatin1String("RECTIFICACION")) return QStringLiteral("RECT_CON_ALEG");
    return QStringLiteral("RECU_ALEGACION");
}

QString documentacion(const QString& objeto) {
    if (objeto == QLatin1String("CONTESTACION")) return QStringLiteral("CONT_CON_DOC");
    if (objeto == QLatin1String("RECTIFICACION")) return QStringLiteral("RECT_CON_DOC");
    return QStringLiteral("RECU_DOC");
}

bool blanco(const QString& s) { return s.trimmed().isEmpty(); }

}  // namespace

// The prefix is completed with a field name: "RECTIFICACION" and "NIF" give "RECT_CON_NIF". The
// third kind uses REC where the other two have CON, so the names cannot be formed from the first
// part alone.
QString clsValidaciones::strPrefijoContribuyente(const QString& p_strObjeto) {
    if (p_strObjeto == QLatin1String("CONTESTACION")) return QStringLiteral("CONT_CON_");
    if (p_strObjeto == QLatin1String("RECTIFICACION")) return QStringLiteral("RECT_CON_");
    return QStringLiteral("RECU_REC_");
}

QString clsValidaciones::strPrefijoRepresentante(const QString& p_strObjeto) {
    if (p_strObjeto == QLatin1String("CONTESTACION")) return QStringLiteral("CONT_REP_");
    if (p_strObjeto == QLatin1String("RECTIFICACION")) return QStringLiteral("RECT_REP_");
    return QStringLiteral("RECU_REP_");
}

QString clsValidaciones::texto(const QString& objeto, const QString& propiedad, const vb::CollectionPtr& datos) {
    // Starts as an empty text, so a property for which RecuperarValor sets nothing reads as "".
    QVariant valor = QString();
    m_objetos.RecuperarValor(objeto, propiedad, valor, datos);
    return valor.toString();
}

void clsValidaciones::asignar(const QString& objeto, const QString& propiedad, const QString& valor,
                              const vb::CollectionPtr& datos) {
    m_objetos.AsignarValor(objeto, propiedad, valor, datos);
}

// Goes through the object's properties in the manager's order and stops at the first compulsory
// one that is missing, so one call reports at most one error. A trapped error counts as not
// passed.
bool clsValidaciones::booCamposObligatorios(const QString& p_strObjeto, QString& p_strProp, const QString& p_strForm,
                                            const vb::CollectionPtr& p_colDatos,
                                            const vb::CollectionPtr& p_colErrores) {
    return ui::trapErrors(QStringLiteral("Campos obligatorios"), false, [&] {
        auto propiedades = vb::Collection::create();
        m_objetos.ObtenerListaPropiedades(p_strObjeto, propiedades);
        // A blank screen name means the whole object is checked. Otherwise only properties whose
        // tag names that screen take part, with capitals and outer spaces ignored.
        const QString pantalla = p_strForm.trimmed();
        for (const QVariant& p : *propiedades) {
            const QString propiedad = p.toString();
            if (!pantalla.isEmpty() &&
                pantalla.compare(m_objetos.strTag(p_strObjeto, propiedad).trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            if (!m_objetos.booErrorDatoObligatorio(p_strObjeto, propiedad, p_colDatos)) continue;
            AnadirError(1, p_strObjeto, QStringLiteral("GRV"), p_colErrores, propiedad);
            p_strProp = propiedad;
            return false;
        }
        return true;
    });
}

// The same test for a single property; the caller already knows which one, so none is given back.
bool clsValidaciones::booCampoObligatorio(const QString& p_strObjeto, const QString& p_strProp,
                                          const vb::CollectionPtr& p_colDatos, const vb::CollectionPtr& p_colErrores) {
    return ui::trapErrors(QStringLiteral("Campo obligatorio"), false, [&] {
        if (!m_objetos.booErrorDatoObligatorio(p_strObjeto, p_strProp, p_colDatos)) return true;
        AnadirError(1, p_strObjeto, QStringLiteral("GRV"), p_colErrores, p_strProp);
        return false;
    });
}

bool clsValidaciones::booNIF_Correcto(const QString& p_strObjeto, QString& p_strProp,
                                      const vb::CollectionPtr& p_colDatos, const vb::CollectionPtr& p_colErrores,
                                      bool p_booContribuyente) {
    // Set to false only where a fault is reported. An error trapped inside the check leaves it
    // True, while the checks built on trapErrors return False in that case.
    bool correcto = true;
    ui::trapErrorsVoid(QStringLiteral("NIF correcto"), [&] {
        const QString propiedad = (p_booContribuyente ? strPrefijoContribuyente(p_strObjeto)
                                                      : strPrefijoRepresentante(p_strObjeto)) +
                                  QStringLiteral("NIF");
        const QString nif = texto(p_strObjeto, propiedad, p_colDatos);
        // A representative is optional, so a blank NIF passes here; whether it may be blank is
        // decided in booDatosRepresentanteCorrectos. The taxpayer's NIF goes to the validator even
        // when blank.
        if (!p_booContribuyente && blanco(nif)) return;
        clsValNIF validador;
        validador.strValor(nif);
        if (validador.booVal_Correcto()) return;
        AnadirError(2, p_strObjeto, QStringLiteral("GRV"), p_colErrores, propiedad);
        p_strProp = propiedad;
        correcto = false;
    });
    return correcto;
}

bool clsValidaciones::booDatosBancarios_Correctos(const QString& p_strObjeto, QString& p_strProp,
                                                  const vb::CollectionPtr& p_colDatos,
                                                  const vb::CollectionPtr& p_colErrores) {
    bool correcto = true;
    ui::trapErrorsVoid(QStringLiteral("Datos bancarios correctos"), [&] {
        const QString entidad = texto(p_strObjeto, QStringLiteral("RECU_REC_CODENT"), p_colDatos);
        const QString sucursal = texto(p_strObjeto, QStringLiteral("RECU_REC_CODSUC"), p_colDatos);
        const QString dc = texto(p_strObjeto, QStringLiteral("RECU_REC_DIGCON"), p_colDatos);
        const QString cuenta = texto(p_strObjeto, QStringLiteral("RECU_REC_NUMCTA"), p_colDatos);
        // Val reads the leading number of a text and gives 0 for a blank one, so "0000", "", "00"
        // and "" add up to 0 and mean that no account was given. That is accepted.
        if (vb::Val(entidad) + vb::Val(sucursal) + vb::Val(dc) + vb::Val(cuenta) <= 0) {
            // The properties are emptied so that zeros do not stay as if they were data, and the
            // IBAN goes with them because it was derived from an account that is no longer there.
            for (const char* p : {"RECU_REC_CODENT", "RECU_REC_CODSUC", "RECU_REC_DIGCON", "RECU_REC_NUMCTA",
                                  "RECU_REC_CODIBAN_1"})
                asignar(p_strObjeto, QString::fromLatin1(p), QString(), p_colDatos);
            return;
        }
        clsValBanco banco;
        banco.strEntidad(entidad);
        banco.strSucursal(sucursal);
        banco.strDC(dc);
        banco.strCuenta(cuenta);
        if (!banco.booValidar()) {
            // The error is put on the account number whichever of the four parts is wrong, since
            // the validator judges them together.
            AnadirError(3, p_strObjeto, QStringLiteral("GRV"), p_colErrores, QStringLiteral("RECU_REC_NUMCTA"));
            p_strProp = QStringLiteral("RECU_REC_NUMCTA");
            correcto = false;
            return;
        }
        QString iban;
        // Reached only with a valid account. The parts are joined in the order of the Spanish
        // account code: bank, branch, check digits, account number. If the calculation fails, the
        // IBAN property keeps its earlier value.
        if (clsIBAN().booCalcularDC4_Spain(entidad + sucursal + dc + cuenta, iban))
            asignar(p_strObjeto, QStringLiteral("RECU_REC_CODIBAN_1"), iban, p_colDatos);
    });
    return correcto;
}

bool clsValidaciones::booAlegDocRellenas(const QString& p_strObjeto, QString& p_strProp,
                                         const vb::CollectionPtr& p_colDatos, const vb::CollectionPtr& p_colErrores) {
    bool correcto = true;
    ui::trapErrorsVoid(QStringLiteral("Alegaciones/documentación rellenas"), [&] {
        // Either of the two is enough; the error arises only when both are blank.
        if (!blanco(texto(p_strObjeto, alegaciones(p_strObjeto), p_colDatos)) ||
            !blanco(texto(p_strObjeto, documentacion(p_strObjeto), p_colDatos)))
            return;
        // Recorded with type AVI, where the other checks use GRV. The method returns False all the
        // same, so a caller that treats the two differently has to look at the entry's TIP.
        AnadirError(1, p_strObjeto, QStringLiteral("AVI"), p_colErrores);
        p_strProp = alegaciones(p_strObjeto);
        correcto = false;
    });
    return correcto;
}

bool clsValidaciones::booDatosRepresentanteCorrectos(const QString& p_strObjeto, QString& p_strProp,
                                                     const vb::CollectionPtr& p_colDatos,
                                                     const vb::CollectionPtr& p_colErrores) {
    return ui::trapErrors(QStringLiteral("Datos del representante correctos"), false, [&] {
        const QString prefijo = strPrefijoRepresentante(p_strObjeto);
        const QString nif = texto(p_strObjeto, prefijo + QStringLiteral("NIF"), p_colDatos);
        // Without a NIF there must be no other datum of the representative either: nothing filled
        // in means there is no representative, while a name alone makes the NIF compulsory.
        if (blanco(nif)) {
            if (!booExisteDatoRepresentante(p_strObjeto, prefijo, p_colDatos)) return true;
            AnadirError(1, p_strObjeto, QStringLiteral("GRV"), p_colErrores, prefijo + QStringLiteral("NIF"));
            p_strProp = prefijo + QStringLiteral("NIF");
            return false;
        }
        const QString contribuyente =
            texto(p_strObjeto, strPrefijoContribuyente(p_strObjeto) + QStringLiteral("NIF"), p_colDatos);
        // Nobody can represent themselves. Spaces and capitals are levelled first, so "12345678z "
        // and "12345678Z" count as the same NIF.
        if (nif.trimmed().toUpper() == contribuyente.trimmed().toUpper()) {
            AnadirError(6, p_strObjeto, QStringLiteral("GRV"), p_colErrores, prefijo + QStringLiteral("NIF"));
            return false;
        }
        // The fields a representative must have, in the order in which a missing one is reported.
        // NUM, PISO, TEL and EMAIL are not required, although booExisteDatoRepresentante counts
        // them as data.
        for (const char* campo : {"NOM", "VIA", "CPO", "MUN", "PRO"}) {
            const QString propiedad = prefijo + QString::fromLatin1(campo);
            // This helper answers the other way round: True means the field is missing, and it has
            // already added the error.
            if (!booCampoRepresentante(propiedad, p_strObjeto, p_colDatos, p_colErrores)) continue;
            p_strProp = propiedad;
            return false;
        }
        return true;
    });
}

bool clsValidaciones::booActoRecurrido(QString& p_strProp, const vb::CollectionPtr& p_colDatos,
                                       const vb::CollectionPtr& p_colErrores) {
    bool correcto = true;
    ui::trapErrorsVoid(QStringLiteral("Acto recurrido"), [&] {
        // The values of the seven marks are joined into one string, so that counting letters tells
        // how many are set.
        QString marcas;
        for (const char* p : {"RECU_LIQ_ING_DEV", "RECU_PROV_APRE", "RECU_EMBARGOS", "RECU_VALORACION",
                              "RECU_COMPENSA", "RECU_SANCION", "RECU_OTROS"})
            marcas += texto(kRecurso, QString::fromLatin1(p), p_colDatos);
        const qsizetype eses = marcas.count(QLatin1Char('S'));
        // Exactly one S is needed, or exactly one X when there is no S. Joined marks of "S", "X"
        // or "SX" pass; "SS", "XX" and an empty string do not.
        if (eses == 1 || (eses == 0 && marcas.count(QLatin1Char('X')) == 1)) return;
        // The fault lies in the group and not in one mark, so no field is named, and p_strProp is
        // given the first mark of the group.
        AnadirError(4, kRecurso, QStringLiteral("GRV"), p_colErrores);
        p_strProp = QStringLiteral("RECU_LIQ_ING_DEV");
        correcto = false;
    });
    return correcto;
}

// Tells whether a field is missing, by its declared type: a text when blank, an integer when 0. A
// field of another type, or an error trapped on the way, counts as present.
bool clsValidaciones::booCampoRepresentante(const QString& propiedad, const QString& objeto,
                                            const vb::CollectionPtr& datos, const vb::CollectionPtr& errores) {
    return ui::trapErrors(QStringLiteral("Campo representante"), false, [&] {
        const QString tipo = m_objetos.strTipoDato(objeto, propiedad);
        bool falta = false;
        if (tipo == QLatin1String("TEXTO")) {
            falta = blanco(texto(objeto, propiedad, datos));
        } else if (tipo == QLatin1String("ENTERO")) {
            // Starts at 0, so an integer for which nothing is set counts as missing.
            QVariant valor = qint32(0);
            m_objetos.RecuperarValor(objeto, propiedad, valor, datos);
            falta = valor.toInt() == 0;
        }
        if (falta) AnadirError(1, objeto, QStringLiteral("GRV"), errores, propiedad);
        return falta;
    });
}

// Adds one entry to the list of errors. The codes used by the checks here are 1 for something not
// filled in, 2 for a wrong NIF, 3 for a wrong bank account, 4 for the marks of the contested act
// and 6 for a representative equal to the taxpayer.
void clsValidaciones::AnadirError(qint32 codigo, const QString& objeto, const QString& tipo,
                                  const vb::CollectionPtr& errores, const QString& campo1, const QString& campo2) {
    ui::trapErrorsVoid(QStringLiteral("Añadir Error"), [&] {
        auto item = vb::Collection::create();
        item->Add(codigo, QStringLiteral("COD"));
        item->Add(objeto, QStringLiteral("OBJ"));
        item->Add(campo1, QStringLiteral("CMP1"));
        item->Add(campo2, QStringLiteral("CMP2"));
        item->Add(tipo, QStringLiteral("TIP"));
        // Added last, when the entry is complete, and without a key, so the list keeps the order
        // of the checks and can hold the same error twice.
        errores->Add(item);
    });
}

// Tells whether anything besides the NIF was given for the representative; the first datum found
// settles it.
bool clsValidaciones::booExisteDatoRepresentante(const QString& objeto, const QString& prefijo,
                                                 const vb::CollectionPtr& datos) {
    return ui::trapErrors(QStringLiteral("Existe dato representante"), false, [&] {
        for (const char* campo : {"NOM", "VIA", "NUM", "PISO", "CPO", "MUN", "PRO", "TEL", "EMAIL"}) {
            const QString valor = texto(objeto, prefijo + QString::fromLatin1(campo), datos);
            // CPO is judged by its number, so "00000" counts as not given; in the other fields any
            // character that is not white space is a datum, and a NUM of "0" therefore counts.
            if (QLatin1String(campo) == QLatin1String("CPO") ? vb::Val(valor) != 0 : !blanco(valor)) return true;
        }
        return false;
    });
}

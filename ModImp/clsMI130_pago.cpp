// The payment values of a declaration filed over the internet: payable or
// not, by direct debit or without an account, the account and IBAN line for
// the form, and the bank data cleared when nothing is debited.
#include "ModImp/clsMI130.h"

#include "ModImp/clsDeclaracion130.h"
#include "common/FCC.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/format.h"

namespace {

// Settles how a declaration is paid and writes the outcome into its objects, in steps that each
// trap their own errors. The bank parts and the IBAN are read first; the IBAN and the total then
// decide the result codes and whether there is a direct debit. That flag chooses the last branch,
// which pads and joins the account or blanks it. A failed step does not stop the later ones, but
// the method then returns false.
const QString kDeclarante = QStringLiteral("DECLARANTE");
const QString kDec130 = QStringLiteral("DEC130");
const QString kOtros = QStringLiteral("OTROS");
const QString kXmlImp = QStringLiteral("XMLIMP");
const char* const kCuenta[] = {"ENTIDAD", "SUCURSAL", "DC", "CUENTA"};

// VB's Format with a pattern of n zeros: numbers padded, other texts as they are.
QString conCeros(const QString& texto, qint32 n) {
    // A width of zero or less, or a text that is not a number, comes back unchanged; "49" with n =
    // 4 becomes "0049".
    if (n <= 0 || !vb::IsNumeric(texto)) return texto;
    return vb::Format(texto, QString(n, QLatin1Char('0')));
}

}  // namespace

using namespace ValoresDeclaracion;

bool clsMI130::booObtenerValoresPago(const vb::CollectionPtr& p_colValores, const QString& p_strSello,
                                     const QString& p_strCuentaVacia, ResultadoPago& p_Resultado) {
    clsgestorObjetos& g = *objGestorObjetos;
    bool fallo = false;
    auto paso = [&](auto&& cuerpo) {
        if (!ui::trapErrors(QStringLiteral("Obtener Valores Calculados"), false, [&] {
                cuerpo();
                return true;
            }))
            fallo = true;
    };
    auto poner = [&](const QString& objeto, const QString& propiedad, const QVariant& valor) {
        booAsignar(g, p_colValores, objeto, propiedad, valor);
    };

    paso([&] { poner(kXmlImp, QStringLiteral("XML_IDIOMA"), QStringLiteral("B")); });
    paso([&] { poner(kXmlImp, QStringLiteral("XML_SELLOHOJA"), p_strSello); });
    paso([&] {
        g.booAsignarVariablesXML(kXmlImp, m_lngNumeroDeclaracion, instancia(p_colValores, kXmlImp));
    });
    // Starts from a fresh result, so that nothing left in the caller's structure survives in
    // fields the steps below do not set.
    p_Resultado = ResultadoPago();
    QString cuenta[4];
    paso([&] {
        for (int i = 0; i < 4; ++i) cuenta[i] = strValor(g, p_colValores, kDec130, QString::fromLatin1(kCuenta[i]));
    });
    paso([&] {
        // Val stops at the first character that is not part of a number and would give 0 for a
        // leading country code, so two characters are dropped: "ES21..." is read from "21" on. Six
        // empty parts give 0, hence no direct debit.
        QString partes;
        for (int i = 1; i <= 6; ++i) partes += strValor(g, p_colValores, kDeclarante, QStringLiteral("CODIBAN%1").arg(i));
        // The twenty-digit account does not fit 32 bits: read as a double.
        p_Resultado.booDomiciliada = vb::Val(partes.mid(2)) > 0;
    });
    vb::Currency total;
    qint32 codigoResultado = 2, formaPago = 3;
    paso([&] {
        total = curValor(g, p_colValores, kDec130, QStringLiteral("GP10_TOTAL"));
        // A total of 150.00 gives codes 3 and 2 with an IBAN, or 3 and 1 with booSinCuenta set
        // without one. A total of exactly 0 is not payable and keeps 2 and 3.
        if (total > vb::Currency()) {
            p_Resultado.strTipoResultado = QStringLiteral("I");
            codigoResultado = 3;
            formaPago = p_Resultado.booDomiciliada ? 2 : 1;
            p_Resultado.booSinCuenta = !p_Resultado.booDomiciliada;
        } else {
            // An IBAN may be there with nothing to pay; dropping the flag sends the declaration to
            // the branch that clears the bank data.
            p_Resultado.booDomiciliada = false;
        }
    });
    paso([&] { p_Resultado.strResultado = FCC::strMEM_PAN_Currency(total, true, 2, true); });
    paso([&] {
        poner(kOtros, QStringLiteral("XML_RDO_XML"), codigoResultado);
        poner(kOtros, QStringLiteral("XML_FP_XML"), formaPago);
        poner(kOtros, QStringLiteral("XML_IMP_TOT"), p_Resultado.strResultado);
    });
    if (p_Resultado.booDomiciliada) {
        QString textoCuenta;
        paso([&] {
            for (int i = 0; i < 4; ++i) {
                const QString propiedad = QString::fromLatin1(kCuenta[i]);
                const QString valor = conCeros(cuenta[i], g.lngNumero(kDec130, propiedad));
                poner(kDec130, propiedad, valor);
                textoCuenta += valor;
            }
        });
        paso([&] {
            const QString iban = strValor(g, p_colValores, kDeclarante, QStringLiteral("IBAN_COMPLETO"));
            QStringList grupos;
            for (int i = 1; i <= 6; ++i) grupos << strParteIBAN(iban, i, false);
            poner(kOtros, QStringLiteral("PIE_PAG"), grupos.join(QLatin1Char('-')));
            poner(kOtros, QStringLiteral("CUENTA_COMPLETA"), textoCuenta);
            poner(kOtros, QStringLiteral("DOMIC_PDF"), QStringLiteral("1"));
        });
    } else {
        paso([&] {
            for (const char* p : kCuenta) poner(kDec130, QString::fromLatin1(p), QString());
            poner(kOtros, QStringLiteral("CUENTA_COMPLETA"), p_strCuentaVacia);
            poner(kOtros, QStringLiteral("DOMIC_PDF"), QStringLiteral("0"));
            poner(kDeclarante, QStringLiteral("IBAN_COMPLETO"), QString());
            // These parts decide the direct debit above, so they can be blanked only after they
            // have been read.
            for (int i = 1; i <= 6; ++i) poner(kDeclarante, QStringLiteral("CODIBAN%1").arg(i), QString());
        });
    }
    return !fallo;
}

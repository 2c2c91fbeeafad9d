// The declaration's bank account in both its forms: the Spanish account of
// "DEC130" and the declarant's IBAN parts, each derived from the other.
#include "ModImp/clsMI130.h"

#include "ModImp/clsDeclaracion130.h"
#include "libs/general/clsIBAN.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/ui/dialogs.h"

namespace {

// Keeps the two forms of one bank account in step, with both held in the declaration's value
// collection. One direction joins the Spanish account fields, has clsIBAN work out the leading
// four characters and writes the IBAN and its parts; the other joins the parts and cuts the
// account fields out of the result. Both rely on a Spanish IBAN of exactly 24 characters, and the
// slicing offsets hold for that length only.
const QString kDeclarante = QStringLiteral("DECLARANTE");
const QString kDec130 = QStringLiteral("DEC130");

}  // namespace

using namespace ValoresDeclaracion;

// p_booR03 derives the IBAN from the account and p_booRA3 the account from the IBAN parts. With
// both set, the second block reads back the parts the first has just written. A joined text that
// is not 24 characters long writes nothing and is not by itself a failure.
bool clsMI130::booCompletarDatosBancarios(bool& p_booR03, bool& p_booRA3, const vb::CollectionPtr& p_colValores) {
    const QString titulo = QStringLiteral("booCompletarDatosBancarios");
    clsgestorObjetos& g = *objGestorObjetos;
    bool fallo = false;
    auto paso = [&](auto&& cuerpo) {
        if (!ui::trapErrors(titulo, false, [&] {
                cuerpo();
                return true;
            }))
            fallo = true;
    };
    if (p_booR03) {
        QString iban;
        paso([&] {
            QString cuenta;
            // The order matters: 4 + 4 + 2 + 10 digits make the 20 of the account, and dc4 in
            // front brings them to 24.
            for (const char* p : {"ENTIDAD", "SUCURSAL", "DC", "CUENTA"})
                cuenta += strValor(g, p_colValores, kDec130, QString::fromLatin1(p));
            QString dc4;
            if (clsIBAN().booCalcularDC4_Spain(cuenta, dc4)) iban = dc4 + cuenta;
            else fallo = true;
        });
        if (iban.size() == 24 && !fallo) paso([&] {
            // CODIBAN1 holds only the two check digits, without the country letters, while parts 2
            // to 6 are whole groups of four: part 2 starts at offset 4 and part 6 at offset 20.
            booAsignar(g, p_colValores, kDeclarante, QStringLiteral("CODIBAN1"), iban.mid(2, 2));
            for (int i = 2; i <= 6; ++i)
                booAsignar(g, p_colValores, kDeclarante, QStringLiteral("CODIBAN%1").arg(i), iban.mid(4 * (i - 1), 4));
            booAsignar(g, p_colValores, kDeclarante, QStringLiteral("IBAN_COMPLETO"), iban);
        });
    }
    if (p_booRA3) {
        // The country letters are not stored in the parts, so they are put back here: 2 + 2 + 5 x
        // 4 = 24.
        QString iban = QStringLiteral("ES");
        paso([&] {
            for (int i = 1; i <= 6; ++i) iban += strValor(g, p_colValores, kDeclarante, QStringLiteral("CODIBAN%1").arg(i));
        });
        if (iban.trimmed().size() == 24 && !fallo) paso([&] {
            booAsignar(g, p_colValores, kDeclarante, QStringLiteral("IBAN_COMPLETO"), iban);
            // Offsets 0 to 3 are the country and check digits; the account follows at 4, 8, 12 and
            // 14, the reverse of the join in the first block.
            booAsignar(g, p_colValores, kDec130, QStringLiteral("ENTIDAD"), iban.mid(4, 4));
            booAsignar(g, p_colValores, kDec130, QStringLiteral("SUCURSAL"), iban.mid(8, 4));
            booAsignar(g, p_colValores, kDec130, QStringLiteral("DC"), iban.mid(12, 2));
            booAsignar(g, p_colValores, kDec130, QStringLiteral("CUENTA"), iban.mid(14, 10));
        });
    }
    return !fallo;
}

QString clsMI130::strParteIBAN(const QString& p_strIBANCompleto, qint32 p_lngParte, bool p_booEntrada) {
    return ui::trapErrors(QStringLiteral("strParteIBAN"), QString(), [&] {
        const qsizetype l = p_strIBANCompleto.size();
        switch (p_lngParte) {
        case 1:
            if (l < 4) return QString();
            return p_booEntrada ? p_strIBANCompleto.mid(2, 2) : p_strIBANCompleto.left(4);
        case 2:
        case 3:
        case 4:
        case 5:
            // A group is given only when it is complete: part 3 needs at least 12 characters and
            // returns those at offsets 8 to 11. Part 6 is stricter and wants a length of exactly
            // 24.
            return l >= 4 * p_lngParte ? p_strIBANCompleto.mid(4 * (p_lngParte - 1), 4) : QString();
        case 6:
            return l == 24 ? p_strIBANCompleto.mid(20, 4) : QString();
        default:
            return QString();
        }
    });
}

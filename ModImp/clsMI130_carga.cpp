// The loading of a declaration's records into its instances: the R records'
// fields by the properties they name, the P records' boxes by their number,
// with the box checks of length, record type and amount limit.
#include "ModImp/clsMI130.h"

#include "common/BFG_STR.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QHash>

namespace {

// Empties a collection of raw text records into a declaration's value instances.
// booCargarDeclaracion takes the first record, treats it by its leading letter and removes it,
// until none is left or a failure stops the loop. R records go through booCargarRegistroR, P
// records through the box checks and strConvertirValorFIC, and both end in booAsignarValorFIC,
// which turns the text into the type its property is registered with. The type and limit checks
// append their texts to one shared list, which is logged after the loop.
const QString kGrave = QStringLiteral("GRV");

// The length a box record's value must have, by record type.
int longitudEsperada(const QString& tipo) {
    // Built at the first call and kept. A type that is not listed gives -1, which
    // booValidarLongitudPartida tells apart from a real length.
    static const QHash<QString, int> longitudes{
        {QStringLiteral("P00IM"), 16}, {QStringLiteral("P00N0"), 15}, {QStringLiteral("P00P2"), 6},
        {QStringLiteral("P00P3"), 7},  {QStringLiteral("P00D2"), 14}, {QStringLiteral("P00D3"), 15},
        {QStringLiteral("P00MR"), 1},  {QStringLiteral("P00EP"), 7},  {QStringLiteral("P00TX"), 40},
        {QStringLiteral("P00FE"), 10}};
    return longitudes.value(tipo, -1);
}

// A box number with at least two digits, as the findings show it.
QString dosCifras(const QString& partida) {
    // The width is a minimum and cuts nothing: "7" gives "07" and "123" stays "123".
    return QStringLiteral("%1").arg(vb::CLng(vb::Val(partida)), 2, 10, QLatin1Char('0'));
}

}  // namespace

// Puts in the decimal point that a P00IM amount lacks: "0000000000012345" becomes
// "00000000000123.45". Values of other types come back unchanged. The limit check and the
// assignment read the converted text, so this has to run before both.
QString clsMI130::strConvertirValorFIC(const QString& p_strTipo, const QString& p_strValor) {
    return ui::trapErrors(QStringLiteral("Convertir valor FIC"), p_strValor, [&] {
        if (p_strTipo.trimmed().toUpper() != u"P00IM") return p_strValor;
        // Two digits are the least that can be split into decimals; for a shorter text the error
        // is trapped and the value goes back as it came.
        if (p_strValor.size() < 2) throw vb::Error::standard(5);
        return p_strValor.left(p_strValor.size() - 2) + QLatin1Char('.') + p_strValor.right(2);
    });
}

// The registered memory type picks the conversion: CUR, STR, LNG or BOO. False means that nothing
// was assigned, and both callers take it as a failure of the declaration.
bool clsMI130::booAsignarValorFIC(clsgestorObjetos& p_Gestor, const QString& p_strObjeto,
                                  const QString& p_strPropiedad, const QString& p_strValor,
                                  const vb::CollectionPtr& p_colValores) {
    return ui::trapErrors(QStringLiteral("Asignar FIC_MEM"), false, [&] {
        const QString tipo = p_Gestor.strTipoMemoria(p_strObjeto, p_strPropiedad);
        QVariant valor;
        if (tipo == u"CUR") valor = vb::toVariant(BFG_STR::curTextoDecimalPunto(p_strValor, 2));
        else if (tipo == u"STR") valor = BFG_STR::strRecortar(p_strValor);
        else if (tipo == u"LNG") valor = BFG_STR::lngValorTexto(p_strValor);
        else if (tipo == u"BOO") valor = BFG_STR::booValorMarcado(p_strValor);
        else {
            ui::msgBox(QStringLiteral("La propiedad '") + p_strPropiedad + QStringLiteral("' del objeto '") + p_strObjeto +
                           QStringLiteral("' tiene un tipo desconocido '") + tipo + QStringLiteral("'."),
                       ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Asignar FIC_DEC"));
            return false;
        }
        // The instances are keyed by object name, so the collection must already hold one for this
        // object; a missing one is an error, not a reason to create it.
        const auto instancia = p_colValores->collection(p_strObjeto);
        if (!instancia) throw vb::Error::standard(5);
        p_Gestor.AsignarValor(p_strObjeto, p_strPropiedad, valor, instancia);
        return true;
    });
}

// A wrong length is logged under 166 and still returns true, so it does not stop the load; false
// comes back only when the check itself raises an error. A P00P2 value of five characters is
// logged with "(P00P2-6)" at the end of its text.
bool clsMI130::booValidarLongitudPartida(const QString& p_strValor, const QString& p_strTipo,
                                         const QString& p_strPartida, const QString& p_strReferencia) {
    return ui::trapErrors(QStringLiteral("Validar longitud Partidas"), false, [&] {
        const int esperada = longitudEsperada(p_strTipo);
        // Every known type only warns; an unknown one is compared with 0 and
        // logged without a type word.
        const QString tipoAviso = esperada >= 0 ? QStringLiteral("AVI") : QString();
        const int longitud = esperada >= 0 ? esperada : 0;
        if (p_strValor.size() == longitud) return true;
        const QString codigo = QStringLiteral("166");
        booRegistrar(codigo, tipoAviso,
                     strMensaje(codigo, tipoAviso).trimmed() + QLatin1Char(' ') + p_strPartida + QStringLiteral(" (") +
                         p_strTipo + QLatin1Char('-') + QString::number(longitud) + QLatin1Char(')'),
                     p_strReferencia);
        return true;
    });
}

// Checks P00IM amounts only; other types pass at once. The text of an amount over the limit is
// queued in p_colTextos and not logged here, so the caller has to log the list.
bool clsMI130::booValidarTopeImporte(clsgestorObjetos& p_Gestor, const QString& p_strObjeto,
                                     const QString& p_strPropiedad, const QString& p_strPartida,
                                     const QString& p_strValor, const QString& p_strTipo, QStringList& p_colTextos) {
    return ui::trapErrors(QStringLiteral("Validar Topes Importes"), false, [&] {
        if (p_strTipo.trimmed().toUpper() != u"P00IM") return true;
        const qint32 longitud = p_Gestor.lngNumero(p_strObjeto, p_strPropiedad);
        // Two of the registered digits are decimals, so at least three are needed to leave one
        // whole digit in the limit.
        if (longitud < 3) throw vb::Error::standard(5);
        vb::Currency tope;
        // The limit is the largest amount with that many digits: a length of 5 gives "999.99". One
        // that does not fit in a Currency raises an overflow error.
        if (!vb::Currency::fromInvariantString(QString(longitud - 2, QLatin1Char('9')) + QStringLiteral(".99"), tope))
            throw vb::Error::standard(6);
        vb::Currency importe = BFG_STR::curTextoDecimalPunto(p_strValor, 2);
        // The limit holds for the magnitude, so with 999.99 an amount of -1000.00 is refused just
        // as 1000.00 is.
        if (importe < vb::Currency()) importe = -importe;
        if (importe <= tope) return true;
        p_colTextos << strMensaje(QStringLiteral("157"), kGrave) + dosCifras(p_strPartida);
        return false;
    });
}

// The comparison is exact, blanks and case included; the caller trims the external type
// beforehand. A mismatch queues its text with the box number and the type that came in the record.
bool clsMI130::booValidarTipoPartida(const QString& p_strTipo, const QString& p_strPartida,
                                     const QString& p_strTipoExterno, QStringList& p_colTextos) {
    return ui::trapErrors(QStringLiteral("Validar Tipo Partidas"), false, [&] {
        if (p_strTipoExterno == p_strTipo) return true;
        p_colTextos << strMensaje(QStringLiteral("160"), kGrave).trimmed() + dosCifras(p_strPartida) +
                           QLatin1Char(' ') + p_strTipo;
        return false;
    });
}

// booFTO_MAP splits the record into fields that name their own object, property and value. The
// first field that cannot be assigned ends the work, and the fields before it stay assigned.
bool clsMI130::booCargarRegistroR(const QString& p_strRegistro, const vb::CollectionPtr& p_colValores) {
    vb::Collection campos;
    if (!objProcesadorEntrada->booFTO_MAP(p_strRegistro, campos)) return false;
    for (const QVariant& item : campos) {
        const auto c = item.value<vb::CollectionPtr>();
        if (!booAsignarValorFIC(*objGestorObjetos, c->Item("OBJETO").toString(), c->Item("PROPIEDAD").toString(),
                                c->Item("VALOR").toString(), p_colValores))
            return false;
    }
    return true;
}

// Consumes p_colRegistros: treated records are gone afterwards, and on a failure those behind the
// failing one are still in it. Records that start with neither R nor P are removed without effect.
bool clsMI130::booCargarDeclaracion(const vb::CollectionPtr& p_colRegistros, const vb::CollectionPtr& p_colValores,
                                    const QString& p_strReferencia) {
    bool fallo = false, r03 = false, ra3 = false, bancoCompleto = false, partidaErronea = false, sobreTope = false;
    QStringList textos;
    const QString titulo = QStringLiteral("Cargar Declaración");
    while (p_colRegistros->Count() > 0 && !fallo) {
        const bool tratado = ui::trapErrors(titulo, false, [&] {
            // The index stays at 1 because the record is removed at the end of each pass.
            const QString registro = p_colRegistros->Item(1).toString();
            const QString tipo = strTipoRegistro(registro);
            if (tipo.startsWith(u'R')) {
                if (tipo.left(3) == u"R03") r03 = true;
                if (tipo.left(3) == u"RA3") ra3 = true;
                // R03 and RA3 exclude each other within a declaration. The flags outlive the pass,
                // so the second of the two is caught however many records lie between them, and it
                // is not loaded.
                if (r03 && ra3) {
                    fallo = true;
                    booRegistrar(QStringLiteral("177"), kGrave, strMensaje(QStringLiteral("177"), kGrave), p_strReferencia);
                }
                if (!fallo && !booCargarRegistroR(registro, p_colValores)) fallo = true;
                // Runs after the record's own fields have been loaded, and once per declaration:
                // bancoCompleto keeps later records from completing the bank data again.
                if (!fallo && !bancoCompleto && (r03 || ra3)) {
                    if (booCompletarDatosBancarios(r03, ra3, p_colValores)) bancoCompleto = true;
                    else fallo = true;
                }
            } else if (tipo.startsWith(u'P')) {
                vb::Collection campos;
                if (!objProcesadorEntrada->booFTO_COL(registro, campos)) throw vb::Error::standard(5);
                const QString tipoRegistro = campos.Item(1).toString();
                const QString partida = campos.Item(2).toString();
                QString valor;
                // The first two fields are record type and box number; whatever follows is joined
                // into one value.
                for (qsizetype i = 3; i <= campos.Count(); ++i) valor += campos.Item(i).toString();
                QString objeto, propiedad;
                if (!objGestorObjetos->booObtenerObjetoyPropiedadPorPartida(vb::CLng(vb::Val(partida)), objeto,
                                                                            propiedad)) {
                    fallo = true;
                    booRegistrar(QStringLiteral("158"), kGrave,
                                 strMensaje(QStringLiteral("148"), kGrave) + strMensaje(QStringLiteral("158"), kGrave) +
                                     dosCifras(partida),
                                 p_strReferencia);
                } else {
                    const QString externo = objGestorObjetos->strTipoExterno(objeto, propiedad).trimmed();
                    // The length is measured before the conversion, because the added point would
                    // turn a correct 16 character amount into 17.
                    if (!booValidarLongitudPartida(valor, tipoRegistro, partida, p_strReferencia))
                        partidaErronea = fallo = true;
                    valor = strConvertirValorFIC(tipoRegistro, valor);
                    if (!booValidarTipoPartida(tipoRegistro, partida, externo, textos)) partidaErronea = fallo = true;
                    if (!fallo) {
                        // An amount over the limit sets sobreTope but not fallo, so the value is
                        // still assigned and the loop goes on. The other amounts over their limit
                        // are then found in the same run, while a wrong record type ends the loop
                        // at its record.
                        if (!booValidarTopeImporte(*objGestorObjetos, objeto, propiedad, partida, valor, tipoRegistro,
                                                   textos))
                            sobreTope = true;
                        if (!booAsignarValorFIC(*objGestorObjetos, objeto, propiedad, valor, p_colValores)) fallo = true;
                    }
                }
            }
            return true;
        });
        // An error raised while treating the record leaves tratado false and counts as a failure
        // of the declaration.
        if (!tratado) fallo = true;
        // Outside the trap above, so that a record whose treatment raised an error is removed too.
        ui::trapErrorsVoid(titulo, [&] { p_colRegistros->Remove(1); });
    }
    // The queued texts are logged together under 148, and only here does an amount over the limit
    // make the declaration fail.
    if (sobreTope || partidaErronea) {
        for (const QString& t : textos)
            booRegistrar(QStringLiteral("148"), kGrave, strMensaje(QStringLiteral("148"), kGrave) + QLatin1Char(' ') + t,
                         p_strReferencia);
        fallo = true;
    }
    return !fallo;
}

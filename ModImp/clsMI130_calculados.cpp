// What a declaration prints beyond its boxes: its version mark, stamp, the
// values of its PDF417 record, its date, period and marks texts, and the
// values of the filing summary; and the listing of the summary sheet.
#include "ModImp/clsMI130.h"

#include "ModImp/FuncionesBasicas.h"
#include "ModImp/clsDeclaracion130.h"
#include "ModImp/clsReferencia.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/printsupport/clsGestorMensajes.h"
#include "libs/printsupport/clsGestorParametros.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/format.h"
#include "platform/win/version.h"

#include <QDate>
#include <QFile>

namespace {

// Derives the values that a declaration needs for its print, its PDF417 record and its filing
// summary, and writes them back into the same value collection they are read from. Later steps
// read what earlier ones wrote, such as the period text and the XMLIMP model and year, so the
// order of the steps is part of the logic. The payment step runs only for an internet run;
// otherwise the bank data is blanked. The XMLIMP values of several declarations can then be
// gathered into the rows of the summary listing, so they must be computed before the listing is
// built.
const QString kDeclarante = QStringLiteral("DECLARANTE");
const QString kDec130 = QStringLiteral("DEC130");
const QString kOtros = QStringLiteral("OTROS");
const QString kXmlImp = QStringLiteral("XMLIMP");
const QString kMen = QStringLiteral("MEN");

}  // namespace

using namespace ValoresDeclaracion;

bool clsMI130::booObtenerValoresCalculados(const vb::CollectionPtr& p_colValores, bool p_booInternet, bool p_booVov) {
    clsgestorObjetos& g = *objGestorObjetos;
    bool fallo = false;
    // Every step is guarded on its own so that the later values are still written.
    auto paso = [&](auto&& cuerpo) {
        if (!ui::trapErrors(QStringLiteral("Obtener Valores Calculados"), false, [&] {
                cuerpo();
                return true;
            }))
            fallo = true;
    };
    auto texto = [&](const QString& objeto, const char* propiedad) {
        return strValor(g, p_colValores, objeto, QString::fromLatin1(propiedad));
    };
    auto poner = [&](const QString& objeto, const char* propiedad, const QVariant& valor) {
        booAsignar(g, p_colValores, objeto, QString::fromLatin1(propiedad), valor);
    };

    paso([&] {
        poner(kOtros, "VERSION", FuncionesBasicas::strVersionModulo(*objGestorParametros, QStringLiteral("2014")));
        // Only the last two digits of the form's year are stored: characters 2 and 3 of 2014 give
        // 14.
        poner(kOtros, "EJER_PREIMP", QStringLiteral("2014").mid(2, 2));
    });
    // Declared outside its step because the payment step of an internet run needs the same stamp
    // again.
    QString sello;
    paso([&] {
        sello = clsReferencia().strValor();
        poner(kDec130, "SELLO", sello);
    });
    // Stays zero if the box cannot be read, and the declaration is then treated below as one with
    // nothing to pay.
    vb::Currency total;
    paso([&] { total = curValor(g, p_colValores, kDec130, QStringLiteral("GP10_TOTAL")); });
    // Strictly above zero: a total of exactly 0 goes with the negative ones, giving entry type D
    // and operation type 1. A positive total gives operation type 3, with entry type R in an
    // internet run and F otherwise.
    const bool aPagar = total > vb::Currency();
    paso([&] {
        poner(kOtros, "PDF_TIPO_ENTRADA",
              !aPagar ? QStringLiteral("D") : (p_booInternet ? QStringLiteral("R") : QStringLiteral("F")));
    });
    paso([&] {
        // The date is taken once for both forms, so the eight-digit and six-digit values cannot
        // fall on different days around midnight.
        const QDate hoy = QDate::currentDate();
        poner(kOtros, "PDF_FEC_INGRESO_8", hoy.toString(QStringLiteral("yyyyMMdd")));
        poner(kOtros, "PDF_FEC_INGRESO_6", hoy.toString(QStringLiteral("yyMMdd")));
    });
    paso([&] { poner(kOtros, "PDF_RESULTADO", vb::toVariant(total)); });
    paso([&] { poner(kOtros, "PDF_TIPO_OPERACION", aPagar ? QStringLiteral("3") : QStringLiteral("1")); });
    paso([&] {
        poner(kOtros, "PDF_ORIGEN_PDF", p_booVov ? QStringLiteral("1") : QStringLiteral("2"));
        poner(kOtros, "PDF_ORIGEN_GRAB", p_booInternet ? QStringLiteral("2") : QStringLiteral("1"));
    });
    paso([&] {
        QString etiqueta = objGestorParametros->strParametro(QStringLiteral("TIPO_ORIGEN"));
        if (etiqueta.trimmed().toUpper() != u"C") etiqueta = QStringLiteral("I");
        poner(kOtros, "ETIQUETA", etiqueta.toUpper());
    });
    paso([&] {
        poner(kOtros, "DAT_PDF", p_booInternet ? QString() : QStringLiteral("P"));
        poner(kOtros, "LEIDO_PDF", p_booInternet ? QString() : QStringLiteral("S"));
    });
    qint32 ejercicio = 0;
    paso([&] {
        ejercicio = lngValor(g, p_colValores, kDec130, QStringLiteral("EJERCICIO"));
        // Padding to four digits keeps the cut at a fixed place: 2014 gives 14, and a year read as
        // 5 becomes 0005 and gives 05.
        poner(kOtros, "PDF_EJERCICIO_GB", vb::Format(double(ejercicio), QStringLiteral("0000")).mid(2, 2));
    });
    paso([&] { poner(kOtros, "PDF_CAJA", p_booInternet ? QStringLiteral("INTERNET") : QString()); });
    paso([&] {
        const QString telefono = texto(kDeclarante, "TELEFONO");
        qint32 numero = 0;
        // A number beyond 32 bits is no telephone the record can carry: 0,
        // and the step fails.
        try {
            // An empty telephone keeps the 0 set above. The limit is 2147483647, so 912345678
            // fits, while 34912345678 with its country prefix does not and ends in the handler.
            if (!telefono.isEmpty()) numero = vb::CLng(vb::Val(telefono));
        } catch (...) {
            poner(kOtros, "TELEFONO_PDF", qint32(0));
            throw;
        }
        poner(kOtros, "TELEFONO_PDF", numero);
    });
    paso([&] {
        poner(kDec130, "IMP_FECHA",
              texto(kDec130, "DIA") + QLatin1Char(' ') + texto(kDec130, "MES") + QLatin1Char(' ') + texto(kDec130, "ANYO"));
    });
    paso([&] {
        // Periods 1 to 4 map to messages 150 to 153, so period 2 takes 149 + 2 = 151. Any other
        // value keeps the line of dashes, which marks the period as not recognised without failing
        // the step.
        const double periodo = vb::Val(texto(kDec130, "PERIODO"));
        QString literal = QStringLiteral("----------------");
        if (periodo == 1 || periodo == 2 || periodo == 3 || periodo == 4)
            literal = strMensaje(QString::number(149 + int(periodo)), kMen);
        poner(kOtros, "IMP_LIT_PERIODO", literal);
    });
    paso([&] {
        QString literal;
        // The second test overwrites the first: with both marks set, the text of DEUDA (205) is
        // the one kept, and with neither the text is empty.
        if (booValor(g, p_colValores, kOtros, QStringLiteral("APLAZAM"))) literal = strMensaje(QStringLiteral("204"), kMen);
        if (booValor(g, p_colValores, kOtros, QStringLiteral("DEUDA"))) literal = strMensaje(QStringLiteral("205"), kMen);
        poner(kOtros, "IMP_LIT_APLA_DEUDA", literal);
    });
    paso([&] {
        poner(kOtros, "IMP_LIT_COMPLEMENTARIA",
              booValor(g, p_colValores, kOtros, QStringLiteral("COMPLEM")) ? QStringLiteral("COMPLEMENTARIA") : QString());
    });
    paso([&] {
        const QString telefono = texto(kDeclarante, "TELEFONO");
        // The number is used only to detect a missing or zero telephone; what gets printed is the
        // text as entered, so its leading zeros and spacing survive.
        poner(kOtros, "IMP_TELEFONO", vb::Val(telefono) == 0 ? QString() : telefono);
    });
    paso([&] {
        const QString idioma = texto(kDec130, "IDIOMA");
        // Only C and E are accepted; an empty or unknown language is replaced by C in the
        // declaration itself, so later readers of the field find one of the two.
        if (idioma != u"C" && idioma != u"E") poner(kDec130, "IDIOMA", QStringLiteral("C"));
    });
    paso([&] {
        const win::Version v = win::programVersion();
        poner(kOtros, "PDF_VERSION", qint32(v.major));
        poner(kOtros, "PDF_SUBVERSION", qint32(v.minor));
    });
    // Eight zeros, two blanks and ten zeros make 20 characters, the width of a full Spanish
    // account, with the check digits left blank. It stands for no account while keeping the
    // field's length.
    const QString cuentaVacia = QStringLiteral("00000000") + QStringLiteral("  ") + QStringLiteral("0000000000");
    // The defaults matter outside an internet run: both flags stay false and both texts empty, so
    // no payment method is written below and the summary's result fields are set to empty text.
    ResultadoPago pago;
    if (p_booInternet) {
        if (!booObtenerValoresPago(p_colValores, sello, cuentaVacia, pago)) fallo = true;
    } else {
        // Overwrites any bank data that the records loaded, so a declaration outside an internet
        // run carries no account, no IBAN and a direct debit mark of 0.
        paso([&] {
            for (const char* p : {"ENTIDAD", "SUCURSAL", "DC", "CUENTA"}) poner(kDec130, p, QString());
            poner(kDeclarante, "IBAN_COMPLETO", QString());
            poner(kOtros, "CUENTA_COMPLETA", cuentaVacia);
            poner(kOtros, "DOMIC_PDF", QStringLiteral("0"));
        });
    }
    paso([&] {
        // A direct debit takes precedence over the no-account text. When neither flag is set,
        // XML_FORMA_PAGO is left untouched.
        if (pago.booDomiciliada) poner(kXmlImp, "XML_FORMA_PAGO", texto(kOtros, "PIE_PAG").trimmed());
        else if (pago.booSinCuenta) poner(kXmlImp, "XML_FORMA_PAGO", strMensaje(QStringLiteral("156"), kMen));
    });
    paso([&] {
        poner(kXmlImp, "XML_MODELO", texto(kDec130, "MODELO"));
        poner(kXmlImp, "XML_EJERCICIO", lngValor(g, p_colValores, kDec130, QStringLiteral("EJERCICIO")));
        // Takes the period text written by the earlier step, which therefore has to run first; the
        // period code keeps just the first character of PERIODO.
        poner(kXmlImp, "XML_PERIODO", texto(kOtros, "IMP_LIT_PERIODO"));
        poner(kXmlImp, "XML_NIF", texto(kDeclarante, "NIF"));
        poner(kXmlImp, "XML_NOMBRE", texto(kDeclarante, "NOMBRE"));
        poner(kXmlImp, "XML_COD_PERIODO", texto(kDec130, "PERIODO").left(1));
    });
    paso([&] {
        // Read back from XMLIMP, so this step depends on the one before it. Model 130 and year
        // 2014 give KQM13014.
        const QString modelo = texto(kXmlImp, "XML_MODELO");
        const qint32 anio = lngValor(g, p_colValores, kXmlImp, QStringLiteral("XML_EJERCICIO"));
        poner(kXmlImp, "XML_ORIGEN", QStringLiteral("KQM") + modelo + QString::number(anio).right(2));
    });
    paso([&] {
        poner(kXmlImp, "XML_RESULTADO", pago.strResultado);
        poner(kXmlImp, "XML_TIPO_RESULTADO", pago.strTipoResultado);
    });
    return !fallo;
}

// Each item of p_colDeclaraciones must be the value collection of one declaration, already through
// booObtenerValoresCalculados, because the cells are copied from its XMLIMP values. Any failed
// cell or row makes the result false, but the listing is still built with what could be read.
bool clsMI130::booCargarColeccionListado(const vb::CollectionPtr& p_colDeclaraciones,
                                         const vb::CollectionPtr& p_colDestino) {
    clsgestorObjetos& g = *objGestorObjetos;
    bool fallo = false;
    auto paso = [&](auto&& cuerpo) {
        if (!ui::trapErrors(QStringLiteral("Cargar Colección Listado"), false, [&] {
                cuerpo();
                return true;
            }))
            fallo = true;
    };
    // Cells are keyed by the object manager's counter for the property and not by its name: a
    // counter of 12 gives K_12.
    auto clave = [&](const char* propiedad) {
        return QStringLiteral("K_") + QString::number(g.lngContador(kXmlImp, QString::fromLatin1(propiedad)));
    };
    auto filas = vb::Collection::create();
    // Numbering follows the order of the collection from 1 and goes on even when a cell fails, so
    // a row's number still matches the declaration's position.
    qint32 numero = 1;
    for (const QVariant& item : *p_colDeclaraciones) {
        const auto valores = item.value<vb::CollectionPtr>();
        auto fila = vb::Collection::create();
        paso([&] { fila->Add(numero, clave("XML_NUMERACION")); });
        // Every cell has its own guard, so one unreadable value costs that cell alone and the rest
        // of the row is kept.
        for (const char* p : {"XML_NIF", "XML_NOMBRE", "XML_FORMA_PAGO", "XML_RESULTADO", "XML_TIPO_RESULTADO"})
            paso([&] { fila->Add(strValor(g, valores, kXmlImp, QString::fromLatin1(p)), clave(p)); });
        paso([&] { filas->Add(fila); });
        ++numero;
    }
    paso([&] {
        auto listado = vb::Collection::create();
        listado->Add(filas, QStringLiteral("DATOS"));
        // TOTALES is added empty so that the listing has both of its sections.
        listado->Add(vb::Collection::create(), QStringLiteral("TOTALES"));
        p_colDestino->Add(listado, QStringLiteral("LISTADO_INTERNET"));
    });
    return !fallo;
}

void clsMI130::CopiarFicheroSilencioso(const QString& p_strOrigen, const QString& p_strDestino) {
    if (p_strOrigen.isEmpty() || p_strDestino.isEmpty()) return;
    // A work file of the run: written without waiting for the disk.
    QFile::remove(p_strDestino);
    // The old target is already gone at this point, so a source that cannot be opened leaves no
    // stale copy behind. For the same reason the two paths must never name the same file.
    QFile origen(p_strOrigen);
    QFile destino(p_strDestino);
    if (!origen.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly)) return;
    // The whole file is read into memory and written in one go. A failed write or flush removes
    // the target, so that no truncated copy is taken for a complete one.
    if (destino.write(origen.readAll()) < 0 || !destino.flush()) destino.remove();
}

// The result of the removal is dropped, so a file that is absent or locked goes unnoticed by the
// caller; an empty name does nothing.
void clsMI130::BorrarFicheroSilencioso(const QString& p_strFichero) {
    if (!p_strFichero.isEmpty()) QFile::remove(p_strFichero);
}

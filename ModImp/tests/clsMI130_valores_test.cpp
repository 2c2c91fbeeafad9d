/*
 * Checks how clsMI130 derives the bank parts, the print and filing values and the internet listing
 * of a declaration. Each case that needs a declaration builds a Valores, writes its inputs with
 * poner or entorno::importe, runs booCompletarDatosBancarios or booObtenerValoresCalculados, and
 * reads the results back by object and property name. The inputs and results share one collection,
 * so the bank data must be in place before the calculation, which may also empty it. Failure cases
 * install a scripted handler first, so that the message boxes are recorded.
 */
#include "ModImp/FuncionesBasicas.h"
#include "ModImp/clsMI130.h"
#include "ModImp/tests/Entorno130.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/win/version.h"

namespace {

using entorno::Entorno;
using entorno::poner;

struct Valores {
    // The internet flag here only sets the F_INTERNET parameter. A test must pass the same flag
    // again to booObtenerValoresCalculados, or the parameters and the run disagree.
    explicit Valores(bool internet = false, const QString& cambios = QString()) : e(cambios) {
        // googletest's fatal ASSERT macros cannot be used in a constructor, so a failed load is
        // recorded and construction goes on.
        EXPECT_TRUE(e.cargado);
        const QString ini = e.carpeta.filePath(QStringLiteral("PARAM.INI"));
        testsupport::writeFile(ini, "[Parametros]\r\nVOV=S\r\n");
        e.parametros.strFicheroParametros = ini;
        e.parametros.strParametro(QStringLiteral("TIPO_ORIGEN"), QStringLiteral("C"));
        if (internet) e.parametros.strParametro(QStringLiteral("F_INTERNET"), QStringLiteral("/tmp/2015_T_1.130"));
        m.objGestorObjetos = &e.objetos;
        m.objGestorParametros = &e.parametros;
        m.objGestorMensajes = &e.mensajes;
        m.objGestorErrores = &e.log;
        // The payment test expects this number as 0003 in the XML_NUMERACION placeholder.
        m.lngNumeroDeclaracionProceso(3);
        d = entorno::declaracionEjemplo(e.objetos);
    }
    QString s(const char* o, const char* p) {
        return ValoresDeclaracion::strValor(e.objetos, d, QString::fromLatin1(o), QString::fromLatin1(p));
    }
    qint32 l(const char* o, const char* p) {
        return ValoresDeclaracion::lngValor(e.objetos, d, QString::fromLatin1(o), QString::fromLatin1(p));
    }
    // The IBAN parts and the account as the loading completes them from "RA3".
    void conIBAN() {
        entorno::ponerIBAN(e.objetos, d);
        // These two flags choose the direction: RA3 alone builds the account from the IBAN parts,
        // R03 alone builds the IBAN from the account.
        bool r03 = false, ra3 = true;
        EXPECT_TRUE(m.booCompletarDatosBancarios(r03, ra3, d));
    }

    // Declared before m, so it is destroyed after it: m keeps plain pointers to the managers
    // inside e.
    Entorno e;
    clsMI130 m;
    vb::CollectionPtr d;
};

// ---------------------------------------------------------------------------
// Bank parts

TEST(MI130Banco, AccountGivesTheIbanAndBack) {
    // The 20 digits 2100 0418 45 0200051332 are cut again in fours, so part four, 4502, joins the
    // DC to the first two digits of CUENTA. Part one holds the check digits without the country
    // code. They follow the IBAN standard: the account followed by 142800 leaves 7 modulo 97, and
    // 98 - 7 = 91.
    Valores v;
    poner(v.e.objetos, v.d, "DEC130", "ENTIDAD", QStringLiteral("2100"));
    poner(v.e.objetos, v.d, "DEC130", "SUCURSAL", QStringLiteral("0418"));
    poner(v.e.objetos, v.d, "DEC130", "DC", QStringLiteral("45"));
    poner(v.e.objetos, v.d, "DEC130", "CUENTA", QStringLiteral("0200051332"));
    bool r03 = true, ra3 = false;
    ASSERT_TRUE(v.m.booCompletarDatosBancarios(r03, ra3, v.d));
    QStringList partes;
    for (int i = 1; i <= 6; ++i) partes << v.s("DECLARANTE", QStringLiteral("CODIBAN%1").arg(i).toLatin1().constData());
    EXPECT_EQ(partes, (QStringList{"91", "2100", "0418", "4502", "0005", "1332"}));
    EXPECT_EQ(v.s("DECLARANTE", "IBAN_COMPLETO"), QStringLiteral("ES9121000418450200051332"));

    // Those parts give the account back.
    Valores w;
    // A fresh declaration is used so that the account fields can only come from the IBAN parts.
    w.conIBAN();
    EXPECT_EQ(w.s("DEC130", "ENTIDAD") + w.s("DEC130", "SUCURSAL") + w.s("DEC130", "DC") + w.s("DEC130", "CUENTA"),
              QStringLiteral("21000418450200051332"));
    EXPECT_EQ(w.s("DECLARANTE", "IBAN_COMPLETO"), QStringLiteral("ES9121000418450200051332"));
}

// Incomplete bank data is not an error: the call returns true and writes nothing. CUENTA has nine
// digits in the first half, and the last IBAN part has three in the second.
TEST(MI130Banco, ShortAccountOrIbanChangesNothing) {
    Valores v;
    poner(v.e.objetos, v.d, "DEC130", "ENTIDAD", QStringLiteral("2100"));
    poner(v.e.objetos, v.d, "DEC130", "SUCURSAL", QStringLiteral("0418"));
    poner(v.e.objetos, v.d, "DEC130", "DC", QStringLiteral("45"));
    poner(v.e.objetos, v.d, "DEC130", "CUENTA", QStringLiteral("020005133"));
    bool r03 = true, ra3 = false;
    EXPECT_TRUE(v.m.booCompletarDatosBancarios(r03, ra3, v.d));
    EXPECT_EQ(v.s("DECLARANTE", "IBAN_COMPLETO"), QString());
    EXPECT_EQ(v.s("DECLARANTE", "CODIBAN1"), QString());

    Valores w;
    entorno::ponerIBAN(w.e.objetos, w.d, {"91", "2100", "0418", "4502", "0005", "133"});
    // The flags still hold the first call's direction and must both be turned round.
    r03 = false;
    ra3 = true;
    EXPECT_TRUE(w.m.booCompletarDatosBancarios(r03, ra3, w.d));
    EXPECT_EQ(w.s("DEC130", "ENTIDAD"), QString());
    EXPECT_EQ(w.s("DECLARANTE", "IBAN_COMPLETO"), QString());
}

// Part n is the four characters from position 4(n-1), so part 5 of the full IBAN is 0005, from
// position 16. A part that would be short comes back empty, not cut: with 23 characters part 6
// gives nothing instead of 133. Numbers outside 1 to 6 also give an empty text.
TEST(MI130Banco, IbanParts) {
    const QString iban24 = QStringLiteral("ES9121000418450200051332");
    const QString iban23 = iban24.left(23);
    struct Caso {
        QString iban;
        int parte;
        // Matters for part 1 only in these cases: true drops the country code (91), false keeps it
        // (ES91).
        bool entrada;
        const char* esperado;
    };
    const Caso casos[] = {
        {iban24, 1, true, "91"},     {iban24, 1, false, "ES91"}, {iban24, 2, false, "2100"}, {iban24, 5, true, "0005"},
        {iban24, 6, false, "1332"},  {iban23, 5, false, "0005"}, {iban23, 6, false, ""},     {QStringLiteral("ES91"), 1, true, "91"},
        {QStringLiteral("ES91"), 1, false, "ES91"}, {QStringLiteral("ES91"), 2, false, ""}, {iban24, 0, false, ""},
        {iban24, 7, true, ""},
    };
    // No managers are set, as strParteIBAN works here from its arguments alone.
    clsMI130 m;
    for (const Caso& c : casos)
        EXPECT_EQ(m.strParteIBAN(c.iban, c.parte, c.entrada), QString::fromLatin1(c.esperado)) << c.iban.toStdString() << " " << c.parte;
}

// ---------------------------------------------------------------------------
// Print values

TEST(MI130Valores, OverPrintAndInternetRunsAndResults) {
    struct Caso {
        bool internet;
        const char* resultado;
        const char* tipoEntrada;
        const char* tipoOperacion;
    };
    // Only a result above zero separates the two kinds of run, F for print and R for internet.
    // Zero and negative results give D and operation 1 in both.
    const Caso casos[] = {
        {false, "1234.50", "F", "3"}, {false, "0", "D", "1"}, {false, "-5", "D", "1"},
        {true, "1234.50", "R", "3"},  {true, "0", "D", "1"},  {true, "-5", "D", "1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.internet ? "internet " : "print ") + c.resultado);
        Valores v(c.internet);
        // Loaded in print runs too, so that the checks below can tell emptied bank data from data
        // that was never there.
        v.conIBAN();
        entorno::importe(v.e.objetos, v.d, "GP10_TOTAL", c.resultado);
        // The marker shows whether a property was written: a print run leaves XML_FORMA_PAGO as it
        // was but empties XML_RESULTADO.
        poner(v.e.objetos, v.d, "XMLIMP", "XML_FORMA_PAGO", QStringLiteral("antes"));
        poner(v.e.objetos, v.d, "XMLIMP", "XML_RESULTADO", QStringLiteral("antes"));
        // With true as the last argument PDF_ORIGEN_PDF is 1; the language and marks case below
        // passes false and expects 2.
        EXPECT_TRUE(v.m.booObtenerValoresCalculados(v.d, c.internet, true));
        EXPECT_EQ(v.s("OTROS", "PDF_TIPO_ENTRADA"), QString::fromLatin1(c.tipoEntrada));
        EXPECT_EQ(v.s("OTROS", "PDF_TIPO_OPERACION"), QString::fromLatin1(c.tipoOperacion));
        EXPECT_EQ(v.s("OTROS", "PDF_ORIGEN_PDF"), QStringLiteral("1"));
        EXPECT_EQ(v.s("OTROS", "PDF_ORIGEN_GRAB"), c.internet ? QStringLiteral("2") : QStringLiteral("1"));
        EXPECT_EQ(v.s("OTROS", "DAT_PDF"), c.internet ? QString() : QStringLiteral("P"));
        EXPECT_EQ(v.s("OTROS", "LEIDO_PDF"), c.internet ? QString() : QStringLiteral("S"));
        EXPECT_EQ(v.s("OTROS", "PDF_CAJA"), c.internet ? QStringLiteral("INTERNET") : QString());
        // Two years stand side by side on purpose in the expected values: 15 here, but 14 in
        // EJER_PREIMP and 2014 in VERSION.
        EXPECT_EQ(v.s("OTROS", "PDF_EJERCICIO_GB"), QStringLiteral("15"));
        EXPECT_EQ(v.s("XMLIMP", "XML_ORIGEN"), QStringLiteral("KQM13015"));
        EXPECT_EQ(v.s("OTROS", "ETIQUETA"), QStringLiteral("C"));
        EXPECT_EQ(v.s("OTROS", "EJER_PREIMP"), QStringLiteral("14"));
        EXPECT_EQ(v.s("OTROS", "VERSION"), FuncionesBasicas::strVersionModulo(v.e.parametros, QStringLiteral("2014")));
        EXPECT_TRUE(v.s("OTROS", "VERSION").endsWith(QStringLiteral(" 1-2014")));
        EXPECT_EQ(v.s("DEC130", "SELLO").size(), 13);
        EXPECT_EQ(v.s("DEC130", "IMP_FECHA"), QStringLiteral("5 MAYO 2015"));
        // This date is taken from the clock, while IMP_FECHA above is a fixed date, so the
        // expected text is worked out at run time.
        EXPECT_EQ(v.s("OTROS", "PDF_FEC_INGRESO_8"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        // Compared as an amount, not as text, so the number of decimals written does not matter.
        EXPECT_EQ(ValoresDeclaracion::curValor(v.e.objetos, v.d, QStringLiteral("OTROS"), QStringLiteral("PDF_RESULTADO")),
                  entorno::cur(c.resultado));
        EXPECT_EQ(v.l("OTROS", "PDF_VERSION"), win::programVersion().major);
        if (!c.internet) {
            // A print run empties the bank data and keeps the IBAN parts.
            EXPECT_EQ(v.s("DEC130", "ENTIDAD") + v.s("DEC130", "CUENTA") + v.s("DECLARANTE", "IBAN_COMPLETO"), QString());
            // The empty account keeps its 20 positions: eight zeros for ENTIDAD and SUCURSAL, two
            // blanks for DC and ten zeros for CUENTA.
            EXPECT_EQ(v.s("OTROS", "CUENTA_COMPLETA"), QStringLiteral("00000000  0000000000"));
            EXPECT_EQ(v.s("OTROS", "DOMIC_PDF"), QStringLiteral("0"));
            EXPECT_EQ(v.s("DECLARANTE", "CODIBAN6"), QStringLiteral("1332"));
            EXPECT_EQ(v.s("XMLIMP", "XML_FORMA_PAGO"), QStringLiteral("antes"));
            EXPECT_EQ(v.s("XMLIMP", "XML_RESULTADO"), QString());
        }
    }
}

TEST(MI130Valores, TelephonePeriodLanguageAndMarks) {
    struct Caso {
        const char* telefono;
        qint32 numero;
        const char* impreso;
    };
    // The number drops the blanks while the printed text keeps them. A telephone of zeros counts
    // as none and prints empty.
    const Caso telefonos[] = {{"944 12 34 56", 944123456, "944 12 34 56"}, {"000", 0, ""}, {"", 0, ""}};
    for (const Caso& c : telefonos) {
        Valores v;
        poner(v.e.objetos, v.d, "DECLARANTE", "TELEFONO", QString::fromLatin1(c.telefono));
        EXPECT_TRUE(v.m.booObtenerValoresCalculados(v.d, false, false));
        EXPECT_EQ(v.l("OTROS", "TELEFONO_PDF"), c.numero) << c.telefono;
        EXPECT_EQ(v.s("OTROS", "IMP_TELEFONO"), QString::fromLatin1(c.impreso)) << c.telefono;
    }
    {
        Valores v;
        // This parameter selects the Basque texts. The declaration's own IDIOMA, set below, does
        // not: it is only brought to upper case.
        v.e.parametros.strParametro(QStringLiteral("IDIOMA"), QStringLiteral("E"));
        poner(v.e.objetos, v.d, "DEC130", "PERIODO", QStringLiteral("4T"));
        poner(v.e.objetos, v.d, "DEC130", "IDIOMA", QStringLiteral("c"));
        // APLAZAM and DEUDA share one literal, and with both set the text for the debt is the one
        // written.
        poner(v.e.objetos, v.d, "OTROS", "APLAZAM", true);
        poner(v.e.objetos, v.d, "OTROS", "DEUDA", true);
        poner(v.e.objetos, v.d, "OTROS", "COMPLEM", true);
        EXPECT_TRUE(v.m.booObtenerValoresCalculados(v.d, false, false));
        EXPECT_EQ(v.s("OTROS", "IMP_LIT_PERIODO"), QStringLiteral("Laugarren hiruhilekoa"));
        EXPECT_EQ(v.s("XMLIMP", "XML_PERIODO"), QStringLiteral("Laugarren hiruhilekoa"));
        EXPECT_EQ(v.s("DEC130", "IDIOMA"), QStringLiteral("C"));
        EXPECT_EQ(v.s("OTROS", "IMP_LIT_APLA_DEUDA"), QStringLiteral("Zorraren aitorpena"));
        EXPECT_EQ(v.s("OTROS", "IMP_LIT_COMPLEMENTARIA"), QStringLiteral("COMPLEMENTARIA"));
        EXPECT_EQ(v.s("OTROS", "PDF_ORIGEN_PDF"), QStringLiteral("2"));
    }
    {
        Valores v;
        // An empty period is accepted: the literal becomes a row of dashes and the call still
        // succeeds.
        poner(v.e.objetos, v.d, "DEC130", "PERIODO", QString());
        EXPECT_TRUE(v.m.booObtenerValoresCalculados(v.d, false, false));
        EXPECT_EQ(v.s("OTROS", "IMP_LIT_PERIODO"), QStringLiteral("----------------"));
    }
}

TEST(MI130Valores, ATelephoneBeyond32BitsGivesZeroAndFails) {
    // Installed before the calculation, so the box shown by the failure is recorded and answered.
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    Valores v;
    // Eleven digits, far above the 32-bit limit of 2147483647.
    poner(v.e.objetos, v.d, "DECLARANTE", "TELEFONO", QStringLiteral("99999999999"));
    // A value other than zero beforehand proves that the failing step writes the 0 itself.
    poner(v.e.objetos, v.d, "OTROS", "TELEFONO_PDF", qint32(5));
    EXPECT_FALSE(v.m.booObtenerValoresCalculados(v.d, false, false));
    EXPECT_EQ(v.l("OTROS", "TELEFONO_PDF"), 0);
    EXPECT_EQ(testsupport::titles(h), QStringList{QStringLiteral("Obtener Valores Calculados")});
    // The later values are still written.
    EXPECT_EQ(v.s("XMLIMP", "XML_ORIGEN"), QStringLiteral("KQM13015"));
}

// ---------------------------------------------------------------------------
// Payment values of an internet run

TEST(MI130Valores, PaymentValuesOfAnInternetRun) {
    {
        Valores v(true);
        // Must come before the calculation, which builds the payment text and the full account
        // from these parts.
        v.conIBAN();
        entorno::importe(v.e.objetos, v.d, "GP10_TOTAL", "1234.50");
        EXPECT_TRUE(v.m.booObtenerValoresCalculados(v.d, true, true));
        // XML_FP_XML is 2 for a payment with bank data, 1 for a payment without it and 3 when
        // nothing is to be paid. XML_RDO_XML is 3 for a positive result and 2 otherwise.
        EXPECT_EQ(v.l("OTROS", "XML_FP_XML"), 2);
        EXPECT_EQ(v.l("OTROS", "XML_RDO_XML"), 3);
        EXPECT_EQ(v.s("OTROS", "DOMIC_PDF"), QStringLiteral("1"));
        EXPECT_EQ(v.s("OTROS", "PIE_PAG"), QStringLiteral("ES91-2100-0418-4502-0005-1332"));
        EXPECT_EQ(v.s("OTROS", "CUENTA_COMPLETA"), QStringLiteral("21000418450200051332"));
        EXPECT_EQ(v.s("OTROS", "XML_IMP_TOT"), QStringLiteral("1.234,50"));
        EXPECT_EQ(v.s("XMLIMP", "XML_RESULTADO"), QStringLiteral("1.234,50"));
        EXPECT_EQ(v.s("XMLIMP", "XML_TIPO_RESULTADO"), QStringLiteral("I"));
        EXPECT_EQ(v.s("XMLIMP", "XML_FORMA_PAGO"), QStringLiteral("ES91-2100-0418-4502-0005-1332"));
        EXPECT_EQ(v.s("XMLIMP", "XML_IDIOMA"), QStringLiteral("B"));
        EXPECT_EQ(v.s("XMLIMP", "XML_SELLOHOJA"), v.s("DEC130", "SELLO"));
        // The one property with a filing variable that no later step writes keeps its placeholder.
        EXPECT_EQ(v.s("XMLIMP", "XML_NUMERACION"), QStringLiteral("($0003$NUMERACION$)"));
    }
    {
        Valores v(true);
        v.conIBAN();
        // Replaces the bank code after the IBAN has filled it. It must be padded to 0081 before
        // the account is joined, or every later digit would move two places.
        poner(v.e.objetos, v.d, "DEC130", "ENTIDAD", QStringLiteral("81"));
        entorno::importe(v.e.objetos, v.d, "GP10_TOTAL", "10");
        EXPECT_TRUE(v.m.booObtenerValoresCalculados(v.d, true, true));
        EXPECT_EQ(v.s("DEC130", "ENTIDAD"), QStringLiteral("0081"));
        EXPECT_TRUE(v.s("OTROS", "CUENTA_COMPLETA").startsWith(QStringLiteral("00810418")));
    }
    {
        Valores v(true);
        // No bank data is loaded, so a positive result falls back to the text for payment without
        // direct debit.
        entorno::importe(v.e.objetos, v.d, "GP10_TOTAL", "1234.50");
        EXPECT_TRUE(v.m.booObtenerValoresCalculados(v.d, true, true));
        EXPECT_EQ(v.l("OTROS", "XML_FP_XML"), 1);
        EXPECT_EQ(v.s("XMLIMP", "XML_FORMA_PAGO"), QStringLiteral("Sin domiciliación bancaria"));
        EXPECT_EQ(v.s("OTROS", "DOMIC_PDF"), QStringLiteral("0"));
    }
    // With nothing to pay, an internet run empties the IBAN parts as well as the account, whereas
    // a print run keeps the parts.
    for (const char* total : {"0", "-5"}) {
        SCOPED_TRACE(total);
        Valores v(true);
        v.conIBAN();
        entorno::importe(v.e.objetos, v.d, "GP10_TOTAL", total);
        EXPECT_TRUE(v.m.booObtenerValoresCalculados(v.d, true, true));
        EXPECT_EQ(v.l("OTROS", "XML_FP_XML"), 3);
        EXPECT_EQ(v.l("OTROS", "XML_RDO_XML"), 2);
        EXPECT_EQ(v.s("OTROS", "XML_IMP_TOT"), QString::fromLatin1(*total == '0' ? "0,00" : "-5,00"));
        EXPECT_EQ(v.s("XMLIMP", "XML_TIPO_RESULTADO"), QString());
        EXPECT_EQ(v.s("OTROS", "CUENTA_COMPLETA"), QStringLiteral("00000000  0000000000"));
        // Joined into one text so that any single leftover makes the check fail.
        QString banco;
        for (const char* p : {"CODIBAN1", "CODIBAN2", "CODIBAN6", "IBAN_COMPLETO"}) banco += v.s("DECLARANTE", p);
        for (const char* p : {"ENTIDAD", "SUCURSAL", "DC", "CUENTA"}) banco += v.s("DEC130", p);
        EXPECT_EQ(banco, QString());
    }
    {
        Valores v(true);
        v.conIBAN();
        // Shortens only the full IBAN to 23 characters; CODIBAN6 still holds 1332. The empty last
        // part in PIE_PAG therefore shows that it is cut from IBAN_COMPLETO, with the hyphen kept.
        poner(v.e.objetos, v.d, "DECLARANTE", "IBAN_COMPLETO", QStringLiteral("ES912100041845020005133"));
        entorno::importe(v.e.objetos, v.d, "GP10_TOTAL", "1");
        EXPECT_TRUE(v.m.booObtenerValoresCalculados(v.d, true, true));
        EXPECT_EQ(v.s("OTROS", "PIE_PAG"), QStringLiteral("ES91-2100-0418-4502-0005-"));
    }
}

TEST(MI130Valores, ListingOfThreeDeclarations) {
    Valores v(true);
    auto declaraciones = vb::Collection::create();
    for (const char* nif : {"11111111H", "22222222J", "33333333P"}) {
        auto d = entorno::declaracionEjemplo(v.e.objetos);
        poner(v.e.objetos, d, "DECLARANTE", "NIF", QString::fromLatin1(nif));
        // Each declaration is calculated before it joins the collection, and one handler serves
        // all three.
        EXPECT_TRUE(v.m.booObtenerValoresCalculados(d, true, true));
        declaraciones->Add(d);
    }
    auto destino = vb::Collection::create();
    // Fatal on failure, because the lines below go into the collection this call fills.
    ASSERT_TRUE(v.m.booCargarColeccionListado(declaraciones, destino));
    const auto listado = destino->collection(QStringLiteral("LISTADO_INTERNET"));
    ASSERT_TRUE(listado);
    EXPECT_EQ(listado->collection(QStringLiteral("TOTALES"))->Count(), 0);
    const auto filas = listado->collection(QStringLiteral("DATOS"));
    ASSERT_EQ(filas->Count(), 3);
    for (int i = 1; i <= 3; ++i) {
        const auto fila = filas->collection(i);
        EXPECT_EQ(fila->Count(), 6);
        // Rows keep the order in which the declarations were added, numbered from 1.
        EXPECT_EQ(fila->Item(QStringLiteral("K_513")).toInt(), i);
        // Rebuilds the NIF from the row number: for row 2, eight times the digit 2 and the letter
        // J.
        EXPECT_EQ(fila->Item(QStringLiteral("K_502")).toString(), QStringLiteral("%1").arg(i).repeated(8) + QLatin1Char("HJP"[i - 1]));
        EXPECT_EQ(fila->Item(QStringLiteral("K_509")).toString(), QStringLiteral("1.006,86"));
    }
}

TEST(MI130Valores, AnObjectMissingFailsItsStepAndTheLaterValuesAreWritten) {
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    Valores v;
    // Takes away a whole object, so the steps that need it fail. The result is false, yet values
    // that do not depend on it, such as the period text, are still written.
    v.d->Remove(QStringLiteral("DECLARANTE"));
    EXPECT_FALSE(v.m.booObtenerValoresCalculados(v.d, false, false));
    // The number of boxes is left open here, unlike in the telephone case, which expects exactly
    // one.
    EXPECT_FALSE(h.messages().empty());
    EXPECT_TRUE(testsupport::titles(h).contains(QStringLiteral("Obtener Valores Calculados")));
    EXPECT_EQ(v.s("XMLIMP", "XML_ORIGEN"), QStringLiteral("KQM13015"));
    EXPECT_EQ(v.s("OTROS", "IMP_LIT_PERIODO"), QStringLiteral("Primer trimestre"));
}

}  // namespace

/*
 * Exercises clsDeclaracion130 from a filled declaration to its results: the maps of values behind
 * the filing record and the printed copies, then the findings that validation writes to the log.
 * The tests start from the sample declaration, change a few properties and read the outcome back
 * as map entries, log codes or box titles. The check table and the amount table share one case
 * type, and every case gets a fresh Entorno, so its log holds that case's findings alone. Run
 * parameters such as F_INTERNET and IDIOMA are set before booValidar is called.
 */
#include "ModImp/tests/Entorno130.h"
#include "platform/ui/scriptedhandler.h"

#include <functional>

namespace {

using entorno::Entorno;
using entorno::importe;
using entorno::poner;
using Declaracion = vb::CollectionPtr;

// Goes through CStr, so entries stored as text, numbers or amounts can all be compared as strings.
QString texto(const vb::CollectionPtr& c, const QString& clave) { return vb::CStr(c->Item(clave)); }

// ---------------------------------------------------------------------------
// Value maps

TEST(Declaracion130Mapas, FileMapPdfRecordAndPrintMapOnTheShippedRows) {
    Entorno e;
    ASSERT_TRUE(e.cargado);
    Declaracion d = entorno::declaracionEjemplo(e.objetos);
    entorno::ponerIBAN(e.objetos, d);
    poner(e.objetos, d, "DECLARANTE", "TELEFONO", QStringLiteral("944123456"));
    poner(e.objetos, d, "OTROS", "TELEFONO_PDF", qint32(944123456));
    poner(e.objetos, d, "OTROS", "PDF_RESULTADO", vb::toVariant(entorno::cur("1006.86")));
    // 7.5 and 0 give the two outcomes checked at the end: a filled percentage and a zero one,
    // which comes out as an empty text.
    importe(e.objetos, d, "GP7_PORCENTAJE", "7.5");
    importe(e.objetos, d, "GP8_PORCENTAJE", "0");

    clsDeclaracion130 mapas;
    // The leftover key proves that the builder empties the collection it is given; otherwise
    // values of one declaration could survive into the next.
    auto fic = vb::Collection::create();
    fic->Add(QStringLiteral("viejo"), QStringLiteral("K_99999"));
    ASSERT_TRUE(mapas.booObtenerMAC_FIC(e.objetos, d, fic));
    EXPECT_FALSE(fic->Exists(QStringLiteral("K_99999")));
    EXPECT_EQ(texto(fic, QStringLiteral("K_1")), QStringLiteral("12345678Z"));
    // The same 1006.86 appears in two forms: K_310 holds it in cents without a separator, K_160
    // with a decimal point.
    EXPECT_EQ(texto(fic, QStringLiteral("K_310")), QStringLiteral("100686"));
    EXPECT_EQ(texto(fic, QStringLiteral("K_160")), QStringLiteral("1006.86"));
    // The boxes sit in a collection of their own, keyed K_ plus the box number, with values in
    // hundredths: 1006.86 is held as 100686 and -50.00 as -5000.
    const auto tabla = fic->collection(QStringLiteral("TABLA_PARTIDAS"));
    ASSERT_TRUE(tabla);
    const auto caja28 = tabla->collection(QStringLiteral("K_28"));
    ASSERT_TRUE(caja28);
    EXPECT_EQ(texto(caja28, QStringLiteral("PARTIDA")), QStringLiteral("28"));
    EXPECT_EQ(texto(caja28, QStringLiteral("VALOR")), QStringLiteral("100686"));
    EXPECT_EQ(texto(tabla->collection(QStringLiteral("K_8")), QStringLiteral("VALOR")), QStringLiteral("-5000"));
    EXPECT_EQ(texto(tabla->collection(QStringLiteral("K_24")), QStringLiteral("VALOR")), QStringLiteral("750"));
    EXPECT_FALSE(tabla->Exists(QStringLiteral("K_11"))) << "a zero box has no row";

    // The PDF417 record built from it is exactly as long as its format.
    clsProcesadorFicheros pdf;
    // The record's layout comes from the MI_FORMATO_PDF table, so it has to be loaded before
    // strMAC_FTO can use it.
    ASSERT_TRUE(pdf.booFormatos_Cargar(e.db, QStringLiteral("MI_FORMATO_PDF")));
    const QString registro = pdf.strMAC_FTO(QStringLiteral("PDF130"), *fic);
    // 145 characters of header, then 30 rows of box (3) and value (16).
    EXPECT_EQ(registro.size(), 145 + 30 * 19);
    // Model 130, year 2015, period 1T and the identifier follow one another without separators, so
    // a wrong width in any of them breaks this prefix.
    EXPECT_TRUE(registro.startsWith(QStringLiteral("1302015") + QStringLiteral("1T") + QStringLiteral("12345678Z")));
    EXPECT_TRUE(registro.contains(QStringLiteral("944123456")));
    // Box 28 as a row of 19 characters: the number 028, the sign, then 1006.86 as 100686 padded
    // with zeros to 15 digits.
    EXPECT_TRUE(registro.contains(QStringLiteral("028+000000000100686"))) << registro.toStdString();

    // Printed copies carry the percentage sign; the filing file does not; an
    // empty percentage stays empty in both.
    auto imp = vb::Collection::create();
    imp->Add(QStringLiteral("viejo"), QStringLiteral("K_99999"));
    ASSERT_TRUE(mapas.booObtenerMAC_IMP(e.objetos, d, imp, false));
    EXPECT_FALSE(imp->Exists(QStringLiteral("K_99999")));
    EXPECT_EQ(texto(imp, QStringLiteral("K_142")), QStringLiteral("7,50%"));
    EXPECT_EQ(texto(imp, QStringLiteral("K_152")), QString());
    EXPECT_EQ(texto(imp, QStringLiteral("K_160")), QStringLiteral("1.006,86"));
    // Builds again into the filled collection: since it is emptied first, K_142 is replaced
    // instead of clashing with the entry of the first build.
    ASSERT_TRUE(mapas.booObtenerMAC_IMP(e.objetos, d, imp, true));
    EXPECT_EQ(texto(imp, QStringLiteral("K_142")), QStringLiteral("7,50"));
    EXPECT_EQ(texto(imp, QStringLiteral("K_152")), QString());
}

// The SQL damages the definitions while the declaration stays sound, so a false result comes from
// the counters alone. The handler is installed before Entorno because a failing builder puts up a
// box, which nobody could answer here.
TEST(Declaracion130Mapas, BrokenDefinitionsMakeTheBuildersFail) {
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    {
        // The index goes first so that XML_NIF can take counter 1 beside another row that holds
        // it; with the counter repeated, both builders give up.
        Entorno e(QStringLiteral("DROP INDEX MI_OBJETOS_CONTADOR;"
                                 "UPDATE MI_OBJETOS SET CONTADOR = 1 WHERE CAMPO = 'XML_NIF';"));
        ASSERT_TRUE(e.cargado);
        Declaracion d = entorno::declaracionEjemplo(e.objetos);
        clsDeclaracion130 mapas;
        EXPECT_FALSE(mapas.booObtenerMAC_FIC(e.objetos, d, vb::Collection::create()));
        EXPECT_FALSE(mapas.booObtenerMAC_IMP(e.objetos, d, vb::Collection::create(), false));
    }
    {
        // A counter of 0 on one single property is enough to make the whole print map fail.
        Entorno e(QStringLiteral("UPDATE MI_OBJETOS SET CONTADOR = 0 WHERE CAMPO = 'GP7_PORCENTAJE';"));
        ASSERT_TRUE(e.cargado);
        Declaracion d = entorno::declaracionEjemplo(e.objetos);
        // Forgets the boxes raised so far, so the title looked for below can only come from this
        // call.
        h.clear();
        EXPECT_FALSE(clsDeclaracion130().booObtenerMAC_IMP(e.objetos, d, vb::Collection::create(), false));
        EXPECT_TRUE(testsupport::titles(h).contains(QStringLiteral("Obtener MAC IMP")));
    }
}

// booNuevo adds DECLARANTE and DEC130 and then fails on OTROS, whose key is taken. Nothing is
// rolled back: the keys stay in the order they were added, and the text that was there is not
// overwritten. A caller that gets false therefore holds a partly filled collection.
TEST(Declaracion130Mapas, NewOnACollectionHoldingOtrosKeepsTheTwoBefore) {
    Entorno e;
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    auto d = vb::Collection::create();
    d->Add(QStringLiteral("ya estaba"), QStringLiteral("OTROS"));
    EXPECT_FALSE(clsDeclaracion130().booNuevo(e.objetos, d));
    EXPECT_EQ(d->Keys(), (QStringList{QStringLiteral("OTROS"), QStringLiteral("DECLARANTE"), QStringLiteral("DEC130")}));
    EXPECT_EQ(texto(d, QStringLiteral("OTROS")), QStringLiteral("ya estaba"));
    EXPECT_FALSE(h.messages().empty());
}

// ---------------------------------------------------------------------------
// Checks

struct Caso {
    // One row of a table: cambiar alters the sample declaration in place, and an empty esperado
    // means that it must pass without a finding.
    const char* nombre;
    std::function<void(clsgestorObjetos&, const Declaracion&)> cambiar;
    QStringList esperado;  // "CODE TYPE" of each finding, in order
    // Puts a filing file into F_INTERNET, which brings in the findings that a print run does not
    // give, 203 and 163.
    bool internet = false;
    // Value for IDIOMA, which decides the language of the descriptions that textos is compared
    // with.
    const char* idioma = "C";
    // A text every finding's description must hold, in the same order.
    QStringList textos = {};
};

// Reads valor as UTF-8, so literals with accents reach the property intact.
void setTexto(clsgestorObjetos& g, const Declaracion& d, const char* obj, const char* prop, const char* valor) {
    poner(g, d, obj, prop, QString::fromUtf8(valor));
}

// Cases for identity, period, years, account, date and run type. A GRV finding makes the
// declaration invalid, an AVI one does not. The order of the codes matters, as the test compares
// the whole list with the log.
std::vector<Caso> casosComprobaciones() {
    using G = clsgestorObjetos;
    using D = const Declaracion;
    // The sample itself has to pass in both kinds of run; otherwise no finding in a later case
    // could be put down to its change.
    return {
        {"worked declaration", [](G&, D&) {}, {}},
        {"worked declaration in an internet run", [](G&, D&) {}, {}, true},
        {"declarant data missing",
         [](G& g, D& d) {
             // An empty identifier and an empty name count as missing data only: neither the
             // control letter (010) nor the word count (012) is checked on top of that.
             setTexto(g, d, "DECLARANTE", "NIF", "");
             setTexto(g, d, "DECLARANTE", "NOMBRE", "");
             // The wrong period is still found, so missing declarant data does not stop the checks
             // of the declaration.
             setTexto(g, d, "DEC130", "PERIODO", "5");
         },
         {"095 GRV", "095 GRV", "006 GRV"}, false, "C",
         {"Falta un dato obligatorio:NIF", "Falta un dato obligatorio:Apellidos y nombre", "periodo"}},
        {"declaration data missing stops the other declaration checks",
         [](G& g, D& d) {
             // Year 0 counts as missing. It hides the wrong model (005), the wrong day (028) and
             // the broken box 2 (120) set below, which would otherwise be logged too.
             poner(g, d, "DEC130", "EJERCICIO", qint32(0));
             setTexto(g, d, "DEC130", "MODELO", "131");
             setTexto(g, d, "DEC130", "DIA", "32");
             importe(g, d, "GP1_IMPORTE_PF", "1");
         },
         {"095 GRV"}, false, "C", {"Ejercicio"}},
        {"name of three words with a comma", [](G& g, D& d) { setTexto(g, d, "DECLARANTE", "NOMBRE", "GARCIA LOPEZ,JUAN"); }, {}},
        {"two words for a Spanish NIF",
         [](G& g, D& d) { setTexto(g, d, "DECLARANTE", "NOMBRE", "GARCIA  LOPEZ"); }, {"012 GRV"}},
        {"two words for an NIE",
         [](G& g, D& d) {
             // The same two words that give 012 for a Spanish NIF are accepted here, because the
             // identifier begins with X.
             setTexto(g, d, "DECLARANTE", "NIF", "X1234567L");
             setTexto(g, d, "DECLARANTE", "NOMBRE", "GARCIA  LOPEZ");
         },
         {}},
        {"wrong control letter, name still counted",
         [](G& g, D& d) {
             // 12345678 leaves 14 when divided by 23, which calls for the letter Z, so A is
             // refused. The single word of the name gives 012 as well. The empty second text
             // matches any description.
             setTexto(g, d, "DECLARANTE", "NIF", "12345678A");
             setTexto(g, d, "DECLARANTE", "NOMBRE", "GARCIA");
         },
         {"010 GRV", "012 GRV"}, false, "C", {"12345678A", ""}},
        {"a company's identifier", [](G& g, D& d) { setTexto(g, d, "DECLARANTE", "NIF", "A48265169"); }, {"010 GRV"}},
        {"period 01", [](G& g, D& d) { setTexto(g, d, "DEC130", "PERIODO", "01"); }, {}},
        {"period 0", [](G& g, D& d) { setTexto(g, d, "DEC130", "PERIODO", "0"); }, {"006 GRV"}},
        {"period 5 in Basque", [](G& g, D& d) { setTexto(g, d, "DEC130", "PERIODO", "5"); }, {"006 GRV"}, false, "E",
         {"Aitorpenaren aldia ez da 1, 2, 3 edo 4"}},
        {"model with a trailing blank", [](G& g, D& d) { setTexto(g, d, "DEC130", "MODELO", "130 "); }, {"005 GRV"}},
        {"fiscal year 2014",
         [](G& g, D& d) {
             // The earlier year moves along with the fiscal year: 2012 is accepted for 2014,
             // whereas for 2015 it is refused further down. So 004 stays the only finding.
             poner(g, d, "DEC130", "EJERCICIO", qint32(2014));
             poner(g, d, "DEC130", "GP1_ANIO", qint32(2012));
         },
         {"004 GRV"}},
        {"earlier year 0", [](G& g, D& d) { poner(g, d, "DEC130", "GP1_ANIO", qint32(0)); }, {}},
        {"earlier year 2014", [](G& g, D& d) { poner(g, d, "DEC130", "GP1_ANIO", qint32(2014)); }, {"121 GRV"}},
        {"both earlier years wrong",
         [](G& g, D& d) {
             // Each group's year is checked by itself and gives its own 121. For 2015 both 2014
             // and 2012 are refused, so the year is compared for equality and not just for being
             // earlier.
             poner(g, d, "DEC130", "GP1_ANIO", qint32(2014));
             poner(g, d, "DEC130", "GP3_ANIO", qint32(2012));
         },
         {"121 GRV", "121 GRV"}},
        {"valid IBAN", [](G& g, D& d) { entorno::ponerIBAN(g, d); }, {}},
        {"IBAN parts all zeros",
         [](G& g, D& d) {
             // Zeros in every part stand for no account at all, so the control digits are not
             // checked and 025 does not appear.
             entorno::ponerIBAN(g, d, {"00", "0000", "0000", "0000", "0000", "0000"});
         },
         {}},
        {"wrong IBAN",
         [](G& g, D& d) {
             // Only the control digits differ from the valid account. 91 leaves the remainder 1
             // that the modulo 97 check asks for; 92 leaves 2.
             entorno::ponerIBAN(g, d, {"92", "2100", "0418", "4502", "0005", "1332"});
         },
         {"025 GRV"}},
        {"day 31", [](G& g, D& d) { setTexto(g, d, "DEC130", "DIA", "31"); }, {}},
        {"day 32", [](G& g, D& d) { setTexto(g, d, "DEC130", "DIA", "32"); }, {"028 AVI"}},
        {"empty day", [](G& g, D& d) { setTexto(g, d, "DEC130", "DIA", ""); }, {"028 AVI", "026 AVI"}},
        {"empty place", [](G& g, D& d) { setTexto(g, d, "DEC130", "LOCALIDAD", " "); }, {"026 AVI"}},
        {"deferral in an internet run", [](G& g, D& d) { poner(g, d, "OTROS", "APLAZAM", true); }, {"203 GRV"}, true},
        {"debt in an internet run", [](G& g, D& d) { poner(g, d, "OTROS", "DEUDA", true); }, {"203 GRV"}, true},
        {"deferral in a print run", [](G& g, D& d) { poner(g, d, "OTROS", "APLAZAM", true); }, {}},
    };
}

// Compares the complete list of findings, so an extra one fails a case just as a missing one does.
// Number and reference are checked on every entry, because the log is where a finding is tied to
// its declaration.
TEST(Declaracion130Comprobaciones, FindingsReadBackFromTheLog) {
    for (const Caso& c : casosComprobaciones()) {
        SCOPED_TRACE(c.nombre);
        Entorno e;
        ASSERT_TRUE(e.cargado);
        e.parametros.strParametro(QStringLiteral("IDIOMA"), QString::fromLatin1(c.idioma));
        if (c.internet) e.parametros.strParametro(QStringLiteral("F_INTERNET"), QStringLiteral("/tmp/2015_T_1.130"));
        Declaracion d = entorno::declaracionEjemplo(e.objetos);
        c.cambiar(e.objetos, d);
        // 7 is an arbitrary declaration number that must come back in each log entry.
        clsDeclaracion130 dec = e.declaracion(7);
        const bool valido = dec.booValidar(e.objetos, d);
        const auto entradas = e.entradas();
        QStringList codigos;
        for (const auto& en : entradas) codigos << en.codigo + QLatin1Char(' ') + en.tipo;
        EXPECT_EQ(codigos, c.esperado);
        // The expected result is derived from the codes: one GRV is enough for false, while a case
        // with AVI findings alone, such as day 32, stays valid.
        EXPECT_EQ(valido, !c.esperado.join(QLatin1Char(' ')).contains(QStringLiteral("GRV")));
        for (const auto& en : entradas) {
            EXPECT_EQ(en.declaracion, 7);
            EXPECT_EQ(en.referencia, QStringLiteral("REF0000001"));
        }
        // Stops at the shorter list, so that a missing finding shows up as a difference in the
        // codes above and not as a read past the end.
        for (int i = 0; i < c.textos.size() && i < int(entradas.size()); ++i)
            EXPECT_TRUE(entradas[size_t(i)].descripcion.contains(c.textos[i], Qt::CaseInsensitive))
                << entradas[size_t(i)].descripcion.toStdString();
    }
}

// An AVI finding has a side effect on the declaration: booValidar empties day, month, year and
// place together, even when only one of them was wrong. Code that needs these values must read
// them before validating.
TEST(Declaracion130Comprobaciones, AnInvalidDateOrMissingPlaceClearsTheFour) {
    for (const char* campo : {"DIA", "LOCALIDAD"}) {
        SCOPED_TRACE(campo);
        Entorno e;
        Declaracion d = entorno::declaracionEjemplo(e.objetos);
        // A day that exists in no month, or no place at all; each alone must clear the four
        // properties.
        setTexto(e.objetos, d, "DEC130", campo, campo == QByteArray("DIA") ? "32" : "");
        e.declaracion().booValidar(e.objetos, d);
        for (const char* p : {"DIA", "MES", "ANYO", "LOCALIDAD"})
            EXPECT_EQ(ValoresDeclaracion::strValor(e.objetos, d, QStringLiteral("DEC130"), QString::fromLatin1(p)),
                      QString())
                << p;
    }
}

// Blanks and commas both separate words, and a run of them counts as one separator: "GARCIA
// LOPEZ" has 2 words and " , ," has none. The 012 check of the name depends on this count.
TEST(Declaracion130Comprobaciones, WordCount) {
    const std::pair<const char*, int> casos[] = {
        {"GARCIA LOPEZ, JUAN", 3}, {"GARCIA  LOPEZ", 2}, {"", 0}, {" , ,", 0}, {"A,B,C", 3}, {" UNO ", 1}};
    for (const auto& [t, n] : casos) EXPECT_EQ(clsDeclaracion130::intNumeroPalabras(QString::fromLatin1(t)), n) << t;
}

// ---------------------------------------------------------------------------
// Amount rules

// Every box 0: each rule holds whatever the percentages.
void ceros(clsgestorObjetos& g, const Declaracion& d) {
    for (const char* p : {"GP1_RENDIMIENTO", "GP1_IMPORTE_PF", "GP1_RETENCION", "GP1_CUOTA", "GP5_RENDIMIENTO",
                          "GP5_IMPORTE_PF", "GP5_RETENCION", "GP5_CUOTA", "GP2_RENDIMIENTO", "GP2_IMPORTE_PF",
                          "GP2_CUOTA", "GP8_RENDIMIENTO", "GP8_IMPORTE_PF", "GP10_TOTAL"})
        importe(g, d, p, "0");
}

// Cases for the percentages, the box sums and the internet limit. In the sample, box 2 is 500.18,
// box 3 is 120 and box 4 their difference, 380.18; the other groups add 626.68, which makes
// 1006.86 in box 28. A changed box is carried on through boxes 4 and 28 unless the case wants
// those to fail too.
std::vector<Caso> casosImportes() {
    using G = clsgestorObjetos;
    using D = const Declaracion;
    // Builds a declaration with a chosen total that keeps every box rule. With box 2 at 0, a
    // negative box 3 does it: 0 - (-100000000) = 100000000 in boxes 4 and 28. No account is set,
    // so only the limit can object.
    auto pagaSinCuenta = [](const char* total) {
        return [total](G& g, D& d) {
            ceros(g, d);
            const QString menos = QStringLiteral("-") + QString::fromLatin1(total);
            importe(g, d, "GP1_RETENCION", menos.toLatin1().constData());
            importe(g, d, "GP1_CUOTA", total);
            importe(g, d, "GP10_TOTAL", total);
        };
    };
    return {
        {"lowest percentage and 100",
         [](G& g, D& d) {
             // Both ends belong to the range: 100 passes here, while 100.01 and 4.99 are refused
             // below. With all amounts at 0 the percentage cannot upset a product, so 120 stays
             // out.
             ceros(g, d);
             importe(g, d, "GP2_PORCENTAJE", "100");
         },
         {}},
        {"4.99 in group 1",
         [](G& g, D& d) {
             ceros(g, d);
             importe(g, d, "GP1_PORCENTAJE", "4.99");
         },
         {"122 GRV"}},
        {"100.01 in group 8",
         [](G& g, D& d) {
             ceros(g, d);
             importe(g, d, "GP8_PORCENTAJE", "100.01");
         },
         {"122 GRV"}},
        {"box 2 off by 0.01",
         [](G& g, D& d) {
             // 500.19 against 500.18 is just within the tolerance. Boxes 4 and 28 move by the same
             // cent: 500.19 - 120 = 380.19, and 380.19 + 626.68 = 1006.87.
             importe(g, d, "GP1_IMPORTE_PF", "500.19");
             importe(g, d, "GP1_CUOTA", "380.19");
             importe(g, d, "GP10_TOTAL", "1006.87");
         },
         {}},
        {"box 2 off by 0.0101",
         [](G& g, D& d) {
             // One ten-thousandth more, the smallest step of the currency type, is already
             // outside: the amounts are compared with four decimals and not rounded to cents
             // first.
             importe(g, d, "GP1_IMPORTE_PF", "500.1901");
             importe(g, d, "GP1_CUOTA", "380.1901");
             importe(g, d, "GP10_TOTAL", "1006.8701");
         },
         {"120 GRV"}, false, "C", {"Las casillas de la declaración no son coherentes.Revise la casilla 2"}},
        // 0.90 at 5 % is 0.045: away from zero 0.05, so 0.06 is within the
        // tolerance; half to even would give 0.04.
        {"a product ending in 5 rounds away from zero",
         [](G& g, D& d) {
             ceros(g, d);
             importe(g, d, "GP1_RENDIMIENTO", "0.90");
             importe(g, d, "GP1_IMPORTE_PF", "0.06");
             importe(g, d, "GP1_CUOTA", "0.06");
             importe(g, d, "GP10_TOTAL", "0.06");
         },
         {}},
        {"a negative product ending in 5 rounds away from zero",
         [](G& g, D& d) {
             // -0.90 at 5 % is -0.045, rounded to -0.05, so -0.06 is within the tolerance; -0.04
             // would be 0.02 away. Box 28 stays at 0 because the sum is negative.
             ceros(g, d);
             importe(g, d, "GP1_RENDIMIENTO", "-0.90");
             importe(g, d, "GP1_IMPORTE_PF", "-0.06");
             importe(g, d, "GP1_CUOTA", "-0.06");
         },
         {}},
        {"boxes 2 and 4 wrong name box 4",
         [](G& g, D& d) {
             // Box 2 fails against its product, and box 4 fails because 400 - 120 is 280 and not
             // 380.19. The total holds, as 380.19 + 626.68 is 1006.87. There is one finding, and
             // it names the last box that failed.
             importe(g, d, "GP1_IMPORTE_PF", "400");
             importe(g, d, "GP1_CUOTA", "380.19");
             importe(g, d, "GP10_TOTAL", "1006.87");
         },
         {"120 GRV"}, false, "C", {"casilla 4"}},
        {"boxes 2, 4 and 28 wrong name box 28",
         [](G& g, D& d) {
             // The same two errors plus a wrong total: still a single 120, now naming box 28.
             importe(g, d, "GP1_IMPORTE_PF", "400");
             importe(g, d, "GP1_CUOTA", "380.19");
             importe(g, d, "GP10_TOTAL", "1");
         },
         {"120 GRV"}, false, "C", {"casilla 28"}},
        {"a negative sum requires box 28 = 0",
         [](G& g, D& d) {
             // 500.18 - 2000 = -1499.82, and adding 626.68 gives -873.14. A negative sum is not
             // carried into box 28, which must be 0.
             importe(g, d, "GP1_RETENCION", "2000");
             importe(g, d, "GP1_CUOTA", "-1499.82");
             importe(g, d, "GP10_TOTAL", "0");
         },
         {}},
        {"a negative sum in box 28",
         [](G& g, D& d) {
             importe(g, d, "GP1_RETENCION", "2000");
             importe(g, d, "GP1_CUOTA", "-1499.82");
             importe(g, d, "GP10_TOTAL", "-873.14");
         },
         {"120 GRV"}, false, "C", {"casilla 28"}},
        {"a zero sum with box 28 not 0",
         [](G& g, D& d) {
             // 0.01 would pass the tolerance used for the other boxes, but with a zero sum box 28
             // has to be exactly 0.
             ceros(g, d);
             importe(g, d, "GP10_TOTAL", "0.01");
         },
         {"120 GRV"}},
        {"highest total without an account", pagaSinCuenta("99999999.99"), {}, true},
        {"total above it in an internet run", pagaSinCuenta("100000000"), {"163 GRV"}, true, "C",
         {"99.999.999,99"}},
        {"total above it in a print run", pagaSinCuenta("100000000"), {}},
        {"total above it with an account",
         [pagaSinCuenta](G& g, D& d) {
             // The same total passes once there is an account, so 163 depends on the amount and
             // the missing account together.
             pagaSinCuenta("100000000")(g, d);
             entorno::ponerIBAN(g, d);
         },
         {},
         true},
    };
}

// The cases run on one declaration each, and textos is matched with case here, unlike in the
// checks above.
TEST(Declaracion130Reglas, PercentagesBoxesTotalAndInternetLimit) {
    for (const Caso& c : casosImportes()) {
        SCOPED_TRACE(c.nombre);
        Entorno e;
        if (c.internet) e.parametros.strParametro(QStringLiteral("F_INTERNET"), QStringLiteral("/tmp/2015_T_1.130"));
        Declaracion d = entorno::declaracionEjemplo(e.objetos);
        c.cambiar(e.objetos, d);
        const bool valido = e.declaracion().booValidar(e.objetos, d);
        const auto entradas = e.entradas();
        QStringList codigos;
        for (const auto& en : entradas) codigos << en.codigo + QLatin1Char(' ') + en.tipo;
        EXPECT_EQ(codigos, c.esperado);
        // Every code expected in this table is GRV, so a valid declaration is the same as an empty
        // list.
        EXPECT_EQ(valido, c.esperado.isEmpty());
        for (int i = 0; i < c.textos.size() && i < int(entradas.size()); ++i)
            EXPECT_TRUE(entradas[size_t(i)].descripcion.contains(c.textos[i])) << entradas[size_t(i)].descripcion.toStdString();
    }
}

// Without a property for box 11 the box values cannot be collected, which shows a box and makes
// validation fail. The amount rules then log nothing, not even for the wrong box 2, yet the
// internet limit is still checked and gives 163.
TEST(Declaracion130Reglas, ABoxWithoutAPropertyFailsTheRulesButNotTheInternetLimit) {
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    Entorno e(QStringLiteral("UPDATE MI_OBJETOS SET PARTIDA = 0 WHERE PARTIDA = 11;"));
    ASSERT_TRUE(e.cargado);
    e.parametros.strParametro(QStringLiteral("F_INTERNET"), QStringLiteral("/tmp/2015_T_1.130"));
    Declaracion d = entorno::declaracionEjemplo(e.objetos);
    importe(e.objetos, d, "GP1_IMPORTE_PF", "1");  // would break rule P1
    importe(e.objetos, d, "GP10_TOTAL", "100000000");
    EXPECT_FALSE(e.declaracion().booValidar(e.objetos, d));
    EXPECT_EQ(e.codigos(), QStringList{QStringLiteral("163 GRV")});
    EXPECT_TRUE(testsupport::titles(h).contains(QStringLiteral("Obtener Valores Partidas")));
}

// Box 1 at the top of the currency range, at 100 %: the product cannot be
// held. The box shows the error, the rule counts as not holding, and the
// difference and total rules after it still run.
TEST(Declaracion130Reglas, AProductBeyondTheCurrencyRangeFailsItsRuleAndTheLaterRulesRun) {
    // cuota goes into box 4 and total into box 28; casilla is how the description of the finding
    // must end.
    struct Caso {
        const char* nombre;
        const char* total;
        const char* cuota;
        QString casilla;
    };
    // The named box is the last that fails, so it shows how far the rules ran. With 1 and 1, box 4
    // fails as 0 - 0 is not 1, while the total agrees. With 0.01 over a zero sum, box 28 fails.
    const Caso casos[] = {
        {"the product's own box", "0", "0", QStringLiteral("casilla 2")},
        {"a difference after it", "1", "1", QStringLiteral("casilla 4")},
        {"the total after it", "0.01", "0", QStringLiteral("casilla 28")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ui::ScriptedHandler h;
        h.setLenient();
        ui::ScopedHandler scope(h);
        Entorno e;
        ASSERT_TRUE(e.cargado);
        Declaracion d = entorno::declaracionEjemplo(e.objetos);
        ceros(e.objetos, d);
        importe(e.objetos, d, "GP1_PORCENTAJE", "100");
        importe(e.objetos, d, "GP1_RENDIMIENTO", "922337203685477.5807");
        importe(e.objetos, d, "GP1_CUOTA", c.cuota);
        importe(e.objetos, d, "GP10_TOTAL", c.total);
        EXPECT_FALSE(e.declaracion().booValidar(e.objetos, d));
        const auto entradas = e.entradas();
        // Two broken rules still give one finding, and the overflow adds no entry of its own to
        // the log.
        ASSERT_EQ(entradas.size(), 1u);
        EXPECT_EQ(entradas[0].codigo + QLatin1Char(' ') + entradas[0].tipo, QStringLiteral("120 GRV"));
        EXPECT_TRUE(entradas[0].descripcion.endsWith(c.casilla)) << entradas[0].descripcion.toStdString();
        EXPECT_TRUE(testsupport::titles(h).contains(QStringLiteral("Validar Importes")));
    }
}

// The tolerance is 0.01 to either side with the limits included; 0.0101 is too much in both
// directions.
TEST(Declaracion130Reglas, ToleranceBoundsIncluded) {
    const vb::Currency ref = entorno::cur("10.00");
    EXPECT_TRUE(clsDeclaracion130::booImportesIguales(entorno::cur("9.99"), ref));
    EXPECT_TRUE(clsDeclaracion130::booImportesIguales(entorno::cur("10.01"), ref));
    EXPECT_FALSE(clsDeclaracion130::booImportesIguales(entorno::cur("10.0101"), ref));
    EXPECT_FALSE(clsDeclaracion130::booImportesIguales(entorno::cur("9.9899"), ref));
}

}  // namespace

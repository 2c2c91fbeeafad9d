/*
 * Feeds the input records of one declaration to clsMI130::booProcesarDeclaracion and checks the
 * result, the log, the stored values and the order of the steps. Reading and validation run for
 * real, while MI130Vigilado stands in for computing, encoding, filing and printing, noting each
 * call and failing on request. Ejecucion connects it to an environment, and its procesar() loads
 * the records and starts the pipeline. The closing log entry tells the outcome: 098 for a
 * declaration that went through, 099 for one that did not.
 */
#include "ModImp/clsMI130.h"
#include "ModImp/tests/Entorno130.h"
#include "libs/printsupport/clsGestorProgreso.h"
#include "libs/printsupport/frmProgreso.h"
#include "platform/ui/scriptedhandler.h"

#include <QLabel>

#include <functional>
#include <set>

namespace {

using entorno::Entorno;

// A declaration whose computing, encoding, filing and output steps are
// watched: each records its call and the progress text showing, and can be
// made to fail.
class MI130Vigilado : public clsMI130 {
public:
    // llamadas and textos grow together in anotar, so position i of one belongs to position i of
    // the other.
    QStringList llamadas;
    QStringList textos;
    // Names of the steps that must return false, spelled as anotar receives them; a name that
    // matches no step has no effect.
    std::set<QString> fallar;
    bool cancelarAlValidar = false;
    bool pasosReales = false;  // the computed values step runs for real

    bool booObtenerValoresCalculados(const vb::CollectionPtr& v, bool i, bool vov) override {
        // The real step is not noted, so llamadas has no entry for it when pasosReales is set.
        if (pasosReales) return clsMI130::booObtenerValoresCalculados(v, i, vov);
        return anotar("calculados");
    }
    bool booObtenerFicheroPDF(const vb::CollectionPtr&, bool, bool, const vb::CollectionPtr&) override {
        return anotar("pdf417");
    }
    bool booAcumularDeclaracionInternet(const vb::CollectionPtr&, const vb::CollectionPtr&, QString& f) override {
        f = QStringLiteral("/tmp/VOV-no-usado");
        return anotar("acumular");
    }
    bool booObtenerCodigosBarras(const vb::CollectionPtr&, QString&, QString&, QString&) override {
        return anotar("codigos");
    }

protected:
    bool booValidarValores(const vb::CollectionPtr& v) override {
        // The base validation runs first and decides. If it fails, anotar is not reached, so
        // "validar" in llamadas means that the values were valid.
        const bool r = clsMI130::booValidarValores(v);
        // Sets the same flag as the progress window's cancel. The step can still return true, so
        // the pipeline has to notice the cancel by itself afterwards.
        if (cancelarAlValidar) objGestorProgreso->frmVentana().booCancelado = true;
        return r && anotar("validar");
    }
    bool booImprimirDeclaracion(const vb::CollectionPtr&, const QString&, clsGestorProgreso&, bool&, const QString&,
                                clsDocPDF*) override {
        return anotar("imprimir");
    }

private:
    bool anotar(const char* paso) {
        // The call is noted before the result is decided, so a step made to fail still appears in
        // llamadas. The text is the one showing at that moment, which means the pipeline must set
        // it before calling the step.
        llamadas << QString::fromLatin1(paso);
        textos << objGestorProgreso->frmVentana().lblProceso->text();
        return !fallar.count(QString::fromLatin1(paso));
    }
};

struct Ejecucion {
    explicit Ejecucion(const QString& cambios = QString()) : e(cambios) {
        EXPECT_TRUE(e.cargado);
        const QString ini = e.carpeta.filePath(QStringLiteral("PARAM.INI"));
        testsupport::writeFile(ini, "[Parametros]\r\nVOV=S\r\n");
        e.parametros.strFicheroParametros = ini;
        // With a second argument strParametro sets the value instead of only reading it.
        e.parametros.strParametro(QStringLiteral("TIPO_ORIGEN"), QStringLiteral("C"));
        // Neither an XML writer nor a module folder is connected, because the steps that produce
        // files are stood in.
        m.objProcesadorEntrada = &e.entrada;
        m.objGestorObjetos = &e.objetos;
        m.objProcesadorPDF = &e.pdf;
        m.objGestorParametros = &e.parametros;
        m.objGestorErrores = &e.log;
        m.objGestorMensajes = &e.mensajes;
        m.objGestorProgreso = &progreso;
        m.lngNumeroDeclaracionProceso(1);
    }
    bool procesar(const QStringList& lineas, const QString& referencia = QStringLiteral("REF0000001")) {
        // A new collection for each call, since the pipeline empties the one it is given. valores
        // is not renewed, so a second call on the same object would find the first one's values.
        registros = vb::Collection::create();
        for (const QString& l : lineas) registros->Add(l);
        return m.booProcesarDeclaracion(registros, valores, referencia, progreso, nullptr);
    }
    QStringList codigos() { return e.codigos(); }

    // The environment and the progress object come before m, which holds their addresses, and are
    // therefore destroyed after it.
    Entorno e;
    clsGestorProgreso progreso;
    MI130Vigilado m;
    vb::CollectionPtr registros;
    vb::CollectionPtr valores = vb::Collection::create();
};

// ---------------------------------------------------------------------------
// Records through the pipeline

struct CasoGrupo {
    // lineas receives the environment so that records are built with the same layouts that will
    // read them. esperado includes the closing entry. Each of textos belongs to the log entry at
    // its position, with | between accepted alternatives, and cambios is SQL for the environment.
    const char* nombre;
    std::function<QStringList(const Entorno&)> lineas;
    QStringList esperado;
    bool resultado;
    QStringList textos = {};  // held by the descriptions, in entry order
    const char* cambios = "";
};

// Removes all the records whose text starts with the given type. The list is a copy, so the
// caller's stays whole.
QStringList sin(QStringList l, const char* tipo) {
    l.erase(std::remove_if(l.begin(), l.end(), [&](const QString& r) { return r.startsWith(QLatin1String(tipo)); }),
            l.end());
    return l;
}

std::vector<CasoGrupo> casosGrupos() {
    using E = const Entorno;
    // Each case starts from the worked declaration and spoils one thing, except those that show
    // how findings add up. A grave entry leads to closing code 099 and a false result.
    return {
        {"worked declaration", [](E& e) { return e.lineasEjemplo(); }, {"098 MEN"}, true},
        {"first record R02",
         [](E& e) {
             QStringList l = e.lineasEjemplo();
             // Moving position 1 to 0 exchanges the first two records: all are still there, and
             // only the order is wrong.
             l.move(1, 0);
             return l;
         },
         {"148 GRV", "099 MEN"}, false,
         {"Error en los registros de la declaración:el primer registro no es del tipo R01"}},
        {"two R05",
         [](E& e) {
             QStringList l = e.lineasEjemplo();
             // A copy of the R05 is put right behind the original, so the count is 2 while the
             // first record stays in its place.
             l.insert(5, l[4]);
             return l;
         },
         {"148 GRV", "099 MEN"}, false, {"debe haber exactamente un registro del tipo R05"}},
        {"no R05", [](E& e) { return sin(e.lineasEjemplo(), "R05"); }, {"148 GRV", "099 MEN"}, false,
         {"debe haber exactamente un registro del tipo R05"}},
        {"both conditions unmet",
         [](E& e) {
             // Both faults at once give two 148 entries, R01 before R05: the second condition is
             // tested even though the first is unmet.
             QStringList l = sin(e.lineasEjemplo(), "R05");
             l.move(1, 0);
             return l;
         },
         {"148 GRV", "148 GRV", "099 MEN"}, false, {"R01", "R05"}},
        {"three badly formed records",
         [](E& e) {
             QStringList l = e.lineasEjemplo();
             // Letters among digits in three different records. One 050 for each is expected, so
             // reading goes on past the first bad record.
             l[0].replace(6, 4, QStringLiteral("20X5"));
             l[6].replace(l[6].size() - 3, 3, QStringLiteral("ABC"));
             l[7].replace(8, 3, QStringLiteral("0A5"));
             return l;
         },
         {"050 GRV", "050 GRV", "050 GRV", "099 MEN"}, false},
        {"R03 and RA3",
         [](E& e) {
             QStringList l = e.lineasEjemplo();
             // This account, 2100 0418 45 0200051332, is the one inside the example's IBAN. Its
             // data do not contradict the RA3, so 177 is about both records being present.
             l.insert(2, e.registro("R03", {"R03", "2100", "0418", "45", "0200051332"}));
             return l;
         },
         {"177 GRV", "099 MEN"}, false, {},
         // No writer of this system makes the account record: a layout of the test's own.
         "INSERT INTO MI_FORMATO_ENTRADA (TIPO_REG, ORDEN, NOMBRE, TIPO_DATO, LONGITUD, VAL_DEF, DEFINE_REG, CONTADOR,"
         " OBJETO, PROPIEDAD) VALUES ('R03', 1, 'TIPO_REG', 'TXT', 3, 'R03', 'S', 0, '', ''),"
         " ('R03', 2, 'ENTIDAD', 'TXT', 4, '', 'N', 171, 'DEC130', 'ENTIDAD'),"
         " ('R03', 3, 'SUCURSAL', 'TXT', 4, '', 'N', 172, 'DEC130', 'SUCURSAL'),"
         " ('R03', 4, 'DC', 'TXT', 2, '', 'N', 173, 'DEC130', 'DC'),"
         " ('R03', 5, 'CUENTA', 'TXT', 10, '', 'N', 174, 'DEC130', 'CUENTA');"},
        {"unknown box", [](E& e) { return e.lineasEjemplo() << e.importe(99, "100"); }, {"158 GRV", "099 MEN"}, false,
         {"Error en los registros de la declaración:no existe la casilla:99"}},
        {"amount over its limit",
         [](E& e) {
             QStringList l = e.lineasEjemplo();
             // Position 9 holds the amount of box 03. The description may come in either of two
             // languages, hence the two alternatives in the expected text.
             l[9] = e.importe(3, "100000000000000");
             return l;
         },
         {"148 GRV", "099 MEN"}, false, {"gehienekoa|importe superior al máximo en la casilla:03"}},
        {"record type against the property's",
         [](E& e) { return e.lineasEjemplo() << e.registro("P00FE", {"P00FE", "11", "5"}); },
         {"148 GRV", "099 MEN"}, false, {"tipo de registro incorrecto en la casilla:11 P00FE"}},
        {"a record X99 ignored",
         [](E& e) {
             QStringList l = e.lineasEjemplo();
             // The added layout lets X99 be recognised but ties its fields to no object or
             // property, so the record leaves no value and no log entry.
             l.insert(3, e.registro("X99", {"X99", "LO QUE SEA"}));
             return l;
         },
         {"098 MEN"}, true, {},
         "INSERT INTO MI_FORMATO_ENTRADA (TIPO_REG, ORDEN, NOMBRE, TIPO_DATO, LONGITUD, VAL_DEF, DEFINE_REG, CONTADOR)"
         " VALUES ('X99', 1, 'TIPO_REG', 'TXT', 3, 'X99', 'S', 0), ('X99', 2, 'RESTO', 'TXT', 10, '', 'N', 0);"},
    };
}

TEST(MI130Proceso, GroupsOfRecordsThroughThePipeline) {
    for (const CasoGrupo& c : casosGrupos()) {
        SCOPED_TRACE(c.nombre);
        // A new environment for each case, because cambios alters the layouts and the log is
        // compared whole.
        Ejecucion x{QString::fromUtf8(c.cambios)};
        const bool r = x.procesar(c.lineas(x.e));
        const auto entradas = x.e.entradas();
        QStringList codigos;
        for (const auto& en : entradas) codigos << en.codigo + QLatin1Char(' ') + en.tipo;
        EXPECT_EQ(codigos, c.esperado);
        EXPECT_EQ(r, c.resultado);
        // The second bound protects the access when fewer entries were logged than expected; the
        // comparison of codes has already reported that.
        for (int i = 0; i < c.textos.size() && i < int(entradas.size()); ++i) {
            bool alguno = false;
            // One matching alternative is enough.
            for (const QString& t : c.textos[i].split(QLatin1Char('|')))
                alguno = alguno || entradas[size_t(i)].descripcion.contains(t);
            EXPECT_TRUE(alguno) << entradas[size_t(i)].descripcion.toStdString();
        }
    }
}

TEST(MI130Proceso, AnAmountOverItsLimitIsStoredBeforeTheDeclarationFails) {
    Ejecucion x;
    QStringList l = x.e.lineasEjemplo();
    l[9] = x.e.importe(3, "100000000000000");
    EXPECT_FALSE(x.procesar(l));
    // The amount is in hundredths: 100000000000000 is stored as 1000000000000. That it can be read
    // after the failure shows that the limit check reports the value without holding it back.
    EXPECT_EQ(ValoresDeclaracion::curValor(x.e.objetos, x.valores, QStringLiteral("DEC130"), QStringLiteral("GP1_RETENCION")),
              entorno::cur("1000000000000"));
}

TEST(MI130Proceso, AFifteenCharacterAmountWarnsAndIsStored) {
    // Shortening the layout's IMPORTE to 14 makes each P00IM record log warning 166. A warning is
    // not grave, so the declaration still goes through.
    Ejecucion x{QStringLiteral("UPDATE MI_FORMATO_ENTRADA SET LONGITUD = 14 WHERE TIPO_REG = 'P00IM' AND NOMBRE = 'IMPORTE';")};
    const QStringList lineas = x.e.lineasEjemplo();
    EXPECT_TRUE(x.procesar(lineas));
    const auto entradas = x.e.entradas();
    ASSERT_FALSE(entradas.empty());
    // Counted in the list and not in registros, which is empty after the run. The log must hold
    // one warning per amount plus the closing 098.
    const auto importes = std::count_if(lineas.begin(), lineas.end(), [](const QString& l) { return l.startsWith(QLatin1String("P00IM")); });
    ASSERT_EQ(qsizetype(entradas.size()), importes + 1);
    for (qsizetype i = 0; i < importes; ++i) EXPECT_EQ(entradas[size_t(i)].codigo + entradas[size_t(i)].tipo, QStringLiteral("166AVI"));
    EXPECT_TRUE(entradas[0].descripcion.endsWith(QStringLiteral(" 001 (P00IM-16)"))) << entradas[0].descripcion.toStdString();
    EXPECT_EQ(entradas.back().codigo, QStringLiteral("098"));
    // The total is intact, so the shorter length in the layout did not cut the amount.
    EXPECT_EQ(ValoresDeclaracion::curValor(x.e.objetos, x.valores, QStringLiteral("DEC130"), QStringLiteral("GP10_TOTAL")),
              entorno::cur("1006.86"));
}

TEST(MI130Proceso, TheReferenceOfR04ReplacesTheOneHandedIn) {
    // The R04 reference wins when it has text; an empty one leaves REF0000001, the reference
    // handed to procesar. The last entry is looked at because it is logged after the records have
    // been read.
    for (const char* ref : {"MI REFERENCIA", ""}) {
        SCOPED_TRACE(ref);
        Ejecucion x;
        QStringList l = x.e.lineasEjemplo(QString::fromLatin1(ref));
        EXPECT_TRUE(x.procesar(l));
        const auto entradas = x.e.entradas();
        ASSERT_FALSE(entradas.empty());
        EXPECT_EQ(entradas.back().referencia, *ref ? QStringLiteral("MI REFERENCIA") : QStringLiteral("REF0000001"));
    }
}

TEST(MI130Proceso, TheRecordsAreConsumedAndTheValuesLoaded) {
    Ejecucion x;
    EXPECT_TRUE(x.procesar(x.e.lineasEjemplo()));
    // The caller's collection is emptied by the call, so the records cannot be read from it again.
    EXPECT_EQ(x.registros->Count(), 0);
    auto g = [&](const char* o, const char* p) {
        return ValoresDeclaracion::strValor(x.e.objetos, x.valores, QString::fromLatin1(o), QString::fromLatin1(p));
    };
    // The IBAN and the separate account value come from the same data: after ES91 follow 2100,
    // 0418, 45 and 0200051332, and those last ten digits are what CUENTA must hold.
    EXPECT_EQ(g("DECLARANTE", "IBAN_COMPLETO"), QStringLiteral("ES9121000418450200051332"));
    EXPECT_EQ(g("DEC130", "CUENTA"), QStringLiteral("0200051332"));
    EXPECT_EQ(g("DEC130", "LOCALIDAD"), QStringLiteral("BILBAO"));
    EXPECT_EQ(ValoresDeclaracion::curValor(x.e.objetos, x.valores, QStringLiteral("DEC130"), QStringLiteral("GP8_PORCENTAJE")),
              entorno::cur("0.25"));
    EXPECT_EQ(ValoresDeclaracion::lngValor(x.e.objetos, x.valores, QStringLiteral("DEC130"), QStringLiteral("GP1_ANIO")), 2013);
}

// ---------------------------------------------------------------------------
// The pipeline's own steps, stood in

TEST(MI130Proceso, TextsInOrderAndTheBarFullInBothModes) {
    for (bool internet : {false, true}) {
        SCOPED_TRACE(internet ? "internet" : "print");
        Ejecucion x;
        // Setting F_INTERNET before processing is all that switches the mode; compared with
        // printing, it adds the "acumular" step.
        if (internet) x.e.parametros.strParametro(QStringLiteral("F_INTERNET"), QStringLiteral("/tmp/2015_T_1.130"));
        EXPECT_TRUE(x.procesar(x.e.lineasEjemplo()));
        const QStringList esperado = internet
            ? QStringList{"validar", "calculados", "pdf417", "acumular", "codigos", "imprimir"}
            : QStringList{"validar", "calculados", "pdf417", "codigos", "imprimir"};
        EXPECT_EQ(x.m.llamadas, esperado);
        auto men = [&](const char* c) { return x.e.mensajes.strMensaje(QString::fromLatin1(c), QStringLiteral("MEN"), QStringLiteral("C")); };
        // Validation and computing share text 118, so a print run shows 118, 118, 119, 123, 144.
        // An internet run has 143 between 119 and 123.
        QStringList textos{men("118"), men("118"), men("119")};
        if (internet) textos << men("143");
        textos << men("123") << men("144");
        EXPECT_EQ(x.m.textos, textos);
        // The bar must reach 100 in both modes although printing has one step fewer.
        EXPECT_EQ(x.progreso.curProgreso(), vb::Currency(100));
        EXPECT_EQ(x.codigos(), QStringList{QStringLiteral("098 MEN")});
    }
}

TEST(MI130Proceso, AFailureAtEachGuardedStepSkipsTheLaterOnes) {
    struct Caso {
        const char* paso;
        QStringList llamadas;
    };
    // A failure in computing or encoding ends the run, since what follows depends on it. After a
    // failed "acumular" only the barcodes are skipped and printing still takes place. A failed
    // "imprimir" has nothing left to skip, so only the result changes.
    const Caso casos[] = {
        {"calculados", {"validar", "calculados"}},
        {"pdf417", {"validar", "calculados", "pdf417"}},
        {"acumular", {"validar", "calculados", "pdf417", "acumular", "imprimir"}},
        {"imprimir", {"validar", "calculados", "pdf417", "acumular", "codigos", "imprimir"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.paso);
        Ejecucion x;
        // The internet mode is set for all the cases because "acumular" is not called without it.
        x.e.parametros.strParametro(QStringLiteral("F_INTERNET"), QStringLiteral("/tmp/2015_T_1.130"));
        x.m.fallar.insert(QString::fromLatin1(c.paso));
        EXPECT_FALSE(x.procesar(x.e.lineasEjemplo()));
        EXPECT_EQ(x.m.llamadas, c.llamadas);
        // No step logged a grave finding: the closing entry is also grave.
        EXPECT_EQ(x.codigos(), (QStringList{QStringLiteral("099 MEN"), QStringLiteral("099 GRV")}));
    }
}

TEST(MI130Proceso, AFailedBarcodeStepStillPrints) {
    Ejecucion x;
    x.m.fallar.insert(QStringLiteral("codigos"));
    // The result is false even though all the steps ran: the barcode failure is remembered while
    // the pipeline goes on to print.
    EXPECT_FALSE(x.procesar(x.e.lineasEjemplo()));
    EXPECT_EQ(x.m.llamadas, (QStringList{"validar", "calculados", "pdf417", "codigos", "imprimir"}));
    EXPECT_EQ(x.codigos(), (QStringList{QStringLiteral("099 MEN"), QStringLiteral("099 GRV")}));
}

TEST(MI130Proceso, ACancelDuringValidationEndsWithoutOutput) {
    Ejecucion x;
    x.m.cancelarAlValidar = true;
    // A cancel is not an error for the caller, so the call returns true. The log still closes with
    // 099 after the 111 of the cancel, and no step after validation is called.
    EXPECT_TRUE(x.procesar(x.e.lineasEjemplo()));
    EXPECT_EQ(x.m.llamadas, QStringList{QStringLiteral("validar")});
    EXPECT_EQ(x.codigos(), (QStringList{QStringLiteral("111 MEN"), QStringLiteral("099 MEN"), QStringLiteral("099 GRV")}));
}

TEST(MI130Proceso, TheWorkedDeclarationFromItsRecordsGetsItsComputedValues) {
    Ejecucion x;
    // Only the computing step becomes real; encoding, barcodes and printing stay stood in, so no
    // pictures are drawn.
    x.m.pasosReales = true;
    EXPECT_TRUE(x.procesar(x.e.lineasEjemplo()));
    EXPECT_EQ(x.codigos(), QStringList{QStringLiteral("098 MEN")});
    // TELEFONO_PDF is among the OTROS values that the computing step fills, so finding it here
    // shows that data read from the records reached that step.
    EXPECT_EQ(ValoresDeclaracion::lngValor(x.e.objetos, x.valores, QStringLiteral("OTROS"), QStringLiteral("TELEFONO_PDF")),
              944123456);
}

}  // namespace

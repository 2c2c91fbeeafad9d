/*
 * Checks how a declaration is calculated, validated, saved, loaded and deleted. nueva() makes a
 * declaration as a collection of properties, asignar() fills it through the object manager and
 * leer() turns a property into text for comparison. Calcular() works on that collection alone,
 * while booValidar() and booMEM_BAS() take the data set conjunto() builds, with the declaration
 * under DEC130 and its declarant under DECLARANTE. The last tests but one save for real, and one
 * of them sets two workstations against each other over the same row.
 */
#include "common/MensajesPrograma.h"
#include "main/declarations/clsDeclaracion.h"
#include "main/declarations/clsDeclarante.h"
#include "main/declarations/tests/declarantesfixture.h"

#include "platform/vb/conversion.h"

#include <limits>

namespace {

// Amounts are written as text, so no binary fraction creeps into a figure such as 10003.50. A text
// that does not parse fails the test and is named in the failure.
vb::Currency cur(const char* texto) {
    vb::Currency c;
    EXPECT_TRUE(vb::Currency::fromInvariantString(QString::fromLatin1(texto), c)) << texto;
    return c;
}

class DeclaracionTest : public DeclarantesFixture {
protected:
    void SetUp() override {
        DeclarantesFixture::SetUp();
        registro = std::make_unique<clsDeclaracion>(*principal);
    }
    // Every declaration starts as 2T of 2015 unless another year is given, and is not calculated
    // yet: a test calls Calcular() itself. The check is an EXPECT because an ASSERT cannot stand
    // in a function that returns a value.
    vb::CollectionPtr nueva(std::initializer_list<std::pair<const char*, const char*>> importes, qint32 ejercicio = 2015) {
        auto d = vb::Collection::create();
        EXPECT_TRUE(registro->booNueva(d));
        asignar(d, "EJERCICIO", ejercicio);
        asignar(d, "PERIODO", QStringLiteral("2T"));
        for (const auto& [propiedad, valor] : importes) asignar(d, propiedad, QVariant::fromValue(cur(valor)));
        return d;
    }
    void asignar(const vb::CollectionPtr& d, const char* propiedad, const QVariant& valor) {
        principal->objGestorObjetos->AsignarValor("DEC130", QString::fromLatin1(propiedad), valor, d);
    }
    // Amounts come out with two decimals, so an amount of zero reads "0.00" while a whole number
    // such as the year reads "2013". A property the collection lacks reads as an empty text
    // instead of failing.
    QString leer(const vb::CollectionPtr& d, const char* propiedad) {
        QVariant v = d->find(QString::fromLatin1(propiedad)).value_or(QVariant());
        if (v.userType() == qMetaTypeId<vb::Currency>()) return QString::number(v.value<vb::Currency>().toDouble(), 'f', 2);
        return v.toString();
    }
    // An empty NIF gives a blank declarant, which is enough for the validation tests; the saving
    // tests pass one that has been inserted before.
    vb::CollectionPtr conjunto(const vb::CollectionPtr& d, const QString& nif) {
        auto decl = vb::Collection::create();
        EXPECT_TRUE(clsDeclarante(*principal).booBAS_MEM(decl, nif));
        auto c = vb::Collection::create();
        c->Add(d, "DEC130");
        c->Add(decl, "DECLARANTE");
        return c;
    }

    std::unique_ptr<clsDeclaracion> registro;
};

TEST_F(DeclaracionTest, DerivedBoxesOfTheWorkedFigures) {
    auto d = nueva({{"GP1_RENDIMIENTO", "10003.50"}, {"GP1_PORCENTAJE", "5"}, {"GP1_RETENCION", "120"}});
    // Both marks are set to S beforehand so that the N found afterwards can only come from
    // Calcular().
    asignar(d, "DEUDA", "S");
    asignar(d, "APLAZAMIENTO", "S");
    registro->Calcular(d);
    // 10003.50 at 5 % is 500.175, rounded to 500.18; less the 120 withheld it leaves 380.18. The
    // year is 2015 - 2 = 2013.
    EXPECT_EQ(leer(d, "GP1_IMPORTE_PF"), "500.18");
    EXPECT_EQ(leer(d, "GP1_CUOTA"), "380.18");
    EXPECT_EQ(leer(d, "GP1_ANIO"), "2013");
    EXPECT_EQ(leer(d, "DEUDA") + leer(d, "APLAZAMIENTO"), "NN");

    for (const auto& [p, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"GP5_RENDIMIENTO", "18000"}, {"GP5_PORCENTAJE", "2"}, {"GP5_RETENCION", "410"},
             {"GP2_RENDIMIENTO", "3333.33"}, {"GP2_PORCENTAJE", "20"},
             {"GP8_RENDIMIENTO", "4002"}, {"GP8_PORCENTAJE", "0.25"}})
        asignar(d, p, QVariant::fromValue(cur(v)));
    // The same declaration is calculated a second time, so group 1 still counts in the total with
    // its 380.18.
    registro->Calcular(d);
    // 18000 at 2 % is 360, less 410 withheld gives -50. Further down, 3333.33 at 20 % is 666.666,
    // hence 666.67, and 4002 at 0.25 % is 10.005, hence 10.01. The total is 380.18 - 50.00 +
    // 666.67 + 10.01 = 1006.86.
    EXPECT_EQ(leer(d, "GP5_IMPORTE_PF") + "|" + leer(d, "GP5_CUOTA"), "360.00|-50.00");
    EXPECT_EQ(leer(d, "GP2_IMPORTE_PF"), "666.67");
    EXPECT_EQ(leer(d, "GP8_IMPORTE_PF"), "10.01");
    EXPECT_EQ(leer(d, "GP10_TOTAL"), "1006.86");

    // A negative group stays negative; only the total is raised to 0.
    auto n = nueva({{"GP1_RENDIMIENTO", "2000"}, {"GP1_PORCENTAJE", "5"}, {"GP1_RETENCION", "600"},
                    {"GP8_RENDIMIENTO", "40000"}, {"GP8_PORCENTAJE", "0.25"}});
    registro->Calcular(n);
    // 2000 at 5 % is 100, less 600 gives -500; with the 100 of group 8 the sum would be -400,
    // which the total shows as 0.
    EXPECT_EQ(leer(n, "GP1_CUOTA") + "|" + leer(n, "GP8_IMPORTE_PF") + "|" + leer(n, "GP10_TOTAL"), "-500.00|100.00|0.00");

    // A base at 0 % without withholdings: nothing, and no year.
    auto z = nueva({{"GP1_RENDIMIENTO", "5000"}, {"GP1_PORCENTAJE", "0"}});
    registro->Calcular(z);
    EXPECT_EQ(leer(z, "GP1_IMPORTE_PF") + "|" + leer(z, "GP1_ANIO") + "|" + leer(z, "GP10_TOTAL"), "0.00|0|0.00");
}

// The figures are the same for a declaration holding its properties in
// another order than the object manager makes them, and again once the
// definitions have been loaded anew, by the same record.
TEST_F(DeclaracionTest, DerivedBoxesWhateverTheInstancesLayoutAndAfterTheDefinitionsAreLoadedAgain) {
    // Calculates and joins four results into one text, so that a single comparison covers them
    // all.
    const auto figuras = [&](const vb::CollectionPtr& d) {
        registro->Calcular(d);
        return leer(d, "GP1_IMPORTE_PF") + "|" + leer(d, "GP1_CUOTA") + "|" + leer(d, "GP5_CUOTA") + "|" +
               leer(d, "GP10_TOTAL");
    };
    const auto nuevaDeclaracion = [&] {
        return nueva({{"GP1_RENDIMIENTO", "10003.50"}, {"GP1_PORCENTAJE", "5"}, {"GP1_RETENCION", "120"},
                      {"GP5_RENDIMIENTO", "18000"}, {"GP5_PORCENTAJE", "2"}, {"GP5_RETENCION", "410"}});
    };
    // Copies the collection from its last item to its first, keeping the keys; positions count
    // from 1. A calculation that found its properties by the position they have in a new
    // declaration would pick up the wrong ones here.
    const auto alReves = [](const vb::CollectionPtr& c) {
        auto r = vb::Collection::create();
        for (qsizetype i = c->Count(); i >= 1; --i) r->Add(c->Item(i), c->KeyAt(i));
        return r;
    };
    // The total is 380.18 - 50.00 = 330.18, as only groups 1 and 5 are filled.
    const QString esperado = QStringLiteral("500.18|380.18|-50.00|330.18");
    EXPECT_EQ(figuras(nuevaDeclaracion()), esperado);
    EXPECT_EQ(figuras(alReves(nuevaDeclaracion())), esperado);
    // registro is kept while the definitions under it are replaced, so whatever it may remember of
    // the old ones must not affect the two calculations that follow.
    ASSERT_TRUE(principal->objGestorObjetos->booCargarGestorObjetos(principal->objBDLectura->Dtb(), "OBJETOS"));
    EXPECT_EQ(figuras(nuevaDeclaracion()), esperado);
    EXPECT_EQ(figuras(alReves(nuevaDeclaracion())), esperado);
}

// The year of group 1 is the fiscal year less two in the Long range: at its
// lower end the step fails as an overflow instead of wrapping to a high year.
TEST_F(DeclaracionTest, TheYearOfGroupOneAtTheEndsOfTheLongRange) {
    struct Caso {
        qint32 ejercicio;
        QString anio;
        bool caja;
    };
    // The lowest year that still works is the minimum plus 2, which gives the minimum itself. One
    // less would fall below the range, so the old value 7 stays and a box is expected.
    const Caso casos[] = {
        {2015, QStringLiteral("2013"), false},
        {std::numeric_limits<qint32>::max(), QString::number(std::numeric_limits<qint32>::max() - 2), false},
        {std::numeric_limits<qint32>::min() + 2, QString::number(std::numeric_limits<qint32>::min()), false},
        {std::numeric_limits<qint32>::min() + 1, QStringLiteral("7"), true},
        {std::numeric_limits<qint32>::min(), QStringLiteral("7"), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ejercicio);
        avisos.setLenient();
        // avisos is shared by all the cases, so each one looks only at whether the number of boxes
        // grew during its own turn.
        const size_t antes = avisos.messages().size();
        auto d = nueva({{"GP1_RENDIMIENTO", "10003.50"}, {"GP1_PORCENTAJE", "5"}, {"GP1_RETENCION", "120"}}, c.ejercicio);
        // None of the years here gives 7 when 2 is taken off, so finding 7 afterwards shows that
        // the step wrote nothing.
        asignar(d, "GP1_ANIO", qint32(7));
        registro->Calcular(d);
        EXPECT_EQ(leer(d, "GP1_ANIO"), c.anio);
        EXPECT_EQ(avisos.messages().size() > antes, c.caja);
        // The steps after it still ran.
        EXPECT_EQ(leer(d, "GP10_TOTAL"), "380.18");
    }
}

TEST_F(DeclaracionTest, PercentageIsTakenToFourDecimalsBeforeCents) {
    struct Caso {
        const char* base;
        const char* porcentaje;
        const char* esperado;
    } casos[] = {
        {"0.10", "25", "0.03"},       {"-0.10", "25", "-0.03"},      {"1.99", "0.25", "0.01"},
        {"1234.56", "5", "61.73"},    {"10003.50", "5", "500.18"},   {"4002", "0.25", "10.01"},
        {"0", "5", "0.00"},
    };
    // 1.99 at 0.25 % is 0.004975: to four decimals that is 0.0050, and then 0.01 in cents, where
    // rounding straight to cents would give 0.00. Halves go away from zero on both sides: 0.025
    // becomes 0.03 and -0.025 becomes -0.03.
    for (const Caso& c : casos)
        EXPECT_EQ(QString::number(clsDeclaracion::curAplicarPorcentaje(cur(c.base), cur(c.porcentaje)).toDouble(), 'f', 2),
                  QString::fromLatin1(c.esperado))
            << c.base << " at " << c.porcentaje;
}

TEST_F(DeclaracionTest, CountersRunOverTheWholeTableAndASavedDeclarationIsUpdated) {
    declarante("12345678Z", "GARCIA PEREZ JUAN");
    declarante("87654321X", "ZUBIRI ARANA MIREN");
    auto a = conjunto(nueva({{"GP1_RENDIMIENTO", "10003.50"}, {"GP1_PORCENTAJE", "5"}}), "12345678Z");
    ASSERT_TRUE(registro->booMEM_BAS(a, true, "C"));
    // The save puts the counter it assigned into the declaration in memory, which is what lets the
    // same data set be saved again below as an existing one.
    EXPECT_EQ(leer(a->collection("DEC130"), "CONTADOR"), "1");
    auto b = conjunto(nueva({{"GP2_RENDIMIENTO", "100"}, {"GP2_PORCENTAJE", "20"}}), "87654321X");
    ASSERT_TRUE(registro->booMEM_BAS(b, true, "C"));
    // This is the other declarant's first declaration, yet it gets 2: the numbering does not start
    // again for each NIF.
    EXPECT_EQ(leer(b->collection("DEC130"), "CONTADOR"), "2");
    asignar(a->collection("DEC130"), "GP1_RENDIMIENTO", QVariant::fromValue(cur("20000")));
    ASSERT_TRUE(registro->booMEM_BAS(a, false, "C"));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130]"), 2);
    EXPECT_EQ(texto("SELECT CAST(GP1_RENDIMIENTO AS TEXT) FROM [DECLARACION 130] WHERE CONTADOR = 1"), "20000");

    // Loading by the key, and a blank one without reading when there is no key.
    auto cargada = vb::Collection::create();
    // The period is found although it is written with blanks around it and in lower case.
    ASSERT_TRUE(registro->booBAS_MEM(cargada, a->collection("DECLARANTE"), 2015, " 2t ", 1));
    EXPECT_EQ(leer(cargada, "GP1_RENDIMIENTO"), "20000.00");
    // With year 0 the key is incomplete: the call still returns true and replaces the 20000 loaded
    // before with a blank declaration. True therefore does not prove that a row was read.
    ASSERT_TRUE(registro->booBAS_MEM(cargada, a->collection("DECLARANTE"), 0, "2T", 1));
    EXPECT_EQ(leer(cargada, "GP1_RENDIMIENTO"), "0.00");

    ASSERT_TRUE(registro->booEliminar(a->collection("DEC130"), a->collection("DECLARANTE"), "C"));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130]"), 1);
    EXPECT_TRUE(avisos.messages().empty());
}

// Two workstations that both believe they may change the declaration read it;
// the second to save is refused with the box naming it, and nothing of its
// is written. The language the other saved in is no box of the window, and
// a declaration deleted meanwhile is not written again.
TEST_F(DeclaracionTest, ASaveOverAnotherWorkstationsChangeIsRefusedButNotOverItsLanguage) {
    const QString nif = QStringLiteral("12345678Z");
    declarante(nif, "GARCIA PEREZ JUAN");
    auto guardada = conjunto(nueva({{"GP1_RENDIMIENTO", "10000"}, {"GP1_PORCENTAJE", "5"}}), nif);
    ASSERT_TRUE(registro->booMEM_BAS(guardada, true, "C"));
    // A second GQ130_MAIN on the same data, with an object manager of its own; what belongs to b
    // has to go through that one, not through asignar(), which uses principal's.
    std::unique_ptr<GQ130_MAIN> b = puesto("b");
    ASSERT_TRUE(b);
    // A null column reads as "-", so a box nobody has written can be told from one holding a
    // figure.
    const QString importes =
        QStringLiteral("SELECT CAST(GP1_RENDIMIENTO AS TEXT) || '|' || IFNULL(CAST(GP2_RENDIMIENTO AS TEXT), '-') || "
                       "'|' || IFNULL(IDIOMA, '-') "
                       "FROM [DECLARACION 130] WHERE CONTADOR = 1");
    // Reads the declaration as the given workstation would, into new collections, and pairs it
    // with its declarant under the same keys as conjunto().
    auto leerEn = [&](clsDeclaracion& r, GQ130_MAIN& p) {
        auto declarante = vb::Collection::create();
        EXPECT_TRUE(clsDeclarante(p).booBAS_MEM(declarante, nif));
        auto d = vb::Collection::create();
        EXPECT_TRUE(r.booBAS_MEM(d, declarante, 2015, "2T", 1));
        auto c = vb::Collection::create();
        c->Add(d, "DEC130");
        c->Add(declarante, "DECLARANTE");
        return c;
    };
    // Both read before either saves, so the copy in a is out of date as soon as b has saved.
    auto a = leerEn(*registro, *principal);
    clsDeclaracion deB(*b);
    auto enB = leerEn(deB, *b);
    b->objGestorObjetos->AsignarValor("DEC130", "GP1_RENDIMIENTO", QVariant::fromValue(cur("30000")),
                                      enB->collection("DEC130"));
    ASSERT_TRUE(deB.booMEM_BAS(enB, false, "C"));

    // This side changes another box than b did. The save is refused all the same: the two changes
    // are not merged.
    asignar(a->collection("DEC130"), "GP2_RENDIMIENTO", QVariant::fromValue(cur("555")));
    const QString caja =
        MensajesPrograma::texto("C", MensajesPrograma::Id::DeclaracionCambiadaEnOtroPuesto, {nif, "2015", "2T"});
    avisos.answerMessage(ui::Answer::OK, caja);
    EXPECT_FALSE(registro->booMEM_BAS(a, false, "C"));
    ASSERT_EQ(avisos.messages().size(), 1u);
    EXPECT_EQ(avisos.messages().at(0).text, caja);
    // The 30000 is what b saved, and group 2 is still null because nothing of the refused save
    // went in.
    EXPECT_EQ(texto(importes), "30000|-|-");

    // Read again; another workstation saves it unchanged in Basque: still saved.
    a = leerEn(*registro, *principal);
    otro->Execute("UPDATE [DECLARACION 130] SET IDIOMA = 'E' WHERE CONTADOR = 1");
    asignar(a->collection("DEC130"), "GP2_RENDIMIENTO", QVariant::fromValue(cur("555")));
    asignar(a->collection("DEC130"), "IDIOMA", QStringLiteral("C"));
    ASSERT_TRUE(registro->booMEM_BAS(a, false, "C"));
    // The 555 and this side's own language are stored over the E written meanwhile.
    EXPECT_EQ(texto(importes), "30000|555|C");
    // Saved again from the same data set, as a window does after printing.
    asignar(a->collection("DEC130"), "GP2_RENDIMIENTO", QVariant::fromValue(cur("556")));
    // There is no new reading in between: after a save that succeeds, the data set counts as
    // agreeing with the row it wrote.
    ASSERT_TRUE(registro->booMEM_BAS(a, false, "C"));
    EXPECT_EQ(avisos.messages().size(), 1u);

    otro->Execute("DELETE FROM [DECLARACION 130] WHERE CONTADOR = 1");
    avisos.answerMessage(ui::Answer::OK, caja);
    // The save of a row that is gone gets the same box as a changed one, and the count of 0 below
    // shows that the update did not turn into an insert.
    EXPECT_FALSE(registro->booMEM_BAS(a, false, "C"));
    EXPECT_EQ(avisos.messages().size(), 2u);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130]"), 0);
}

TEST_F(DeclaracionTest, ValidationNamesThePercentageOrTheWholeDeclaration) {
    // 4.99 is refused for group 1, while the 5 at the end of the test passes.
    auto bajo = conjunto(nueva({{"GP1_RENDIMIENTO", "1000"}, {"GP1_PORCENTAJE", "4.99"}}), QString());
    QString propiedad;
    avisos.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(registro->booValidar(bajo, propiedad, "C"));
    EXPECT_EQ(propiedad, "GP1_PORCENTAJE");
    auto ceros = conjunto(nueva({}), QString());
    // Emptied so that the name left by the first validation cannot be taken for an answer of the
    // second.
    propiedad.clear();
    avisos.answerMessage(ui::Answer::OK, "importe distinto de cero");
    EXPECT_FALSE(registro->booValidar(ceros, propiedad, "C"));
    EXPECT_NE(propiedad, "GP1_PORCENTAJE");
    ASSERT_EQ(avisos.messages().size(), 2u);
    EXPECT_EQ(avisos.messages().at(1).title, "Korvanko Foru Aldundia");
    // No answer is scripted for this one, as a valid declaration raises no box.
    auto bien = conjunto(nueva({{"GP1_RENDIMIENTO", "1000"}, {"GP1_PORCENTAJE", "5"}}), QString());
    EXPECT_TRUE(registro->booValidar(bien, propiedad, "C"));
}

}  // namespace

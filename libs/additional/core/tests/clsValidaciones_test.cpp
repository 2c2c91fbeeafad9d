/*
 * Checks the validation rules against writ objects created from the shipped definitions, so
 * property names and defaults are the real ones. Each test fills an object, runs one rule and
 * compares three results: the Boolean answer, the error items collected, and the property the rule
 * hands back for the focus. The fixture turns error items into short strings so that whole lists
 * can be compared at once.
 */
#include "libs/additional/core/clsValidaciones.h"
#include "libs/additional/core/tests/componente.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

// The rules on instances of the shipped writ objects.
class Validaciones : public ::testing::Test {
protected:
    // The definitions are read from the program folder itself, not from a private copy, so these
    // tests must not write to that database.
    void SetUp() override {
        auto db = dao::DBEngine().OpenDatabase(componente::enPrograma("_DA/DEZ14.MDB"), false, true);
        ASSERT_TRUE(objetos.booCargarGestorObjetos(db, QStringLiteral("OBJETOS")));
    }
    // Creates the object with its defaults and then overwrites only the given properties; whatever
    // a case leaves out keeps its default, which matters for the mandatory checks.
    vb::CollectionPtr nuevo(const QString& objeto, std::initializer_list<std::pair<const char*, QString>> valores) {
        auto c = vb::Collection::create();
        EXPECT_TRUE(objetos.booCrearObjeto(objeto, c));
        for (const auto& [p, v] : valores) objetos.AsignarValor(objeto, QString::fromLatin1(p), v, c);
        return c;
    }
    // Reads a property back as text, so that stored values can be compared with the string tables
    // of the cases.
    QString valor(const QString& objeto, const char* p, const vb::CollectionPtr& c) {
        QVariant v = QString();
        objetos.RecuperarValor(objeto, QString::fromLatin1(p), v, c);
        return v.toString();
    }
    // "GRV1:CMP1" for each error item.
    static QStringList hallazgos(const vb::CollectionPtr& errores) {
        QStringList out;
        for (const QVariant& e : *errores) {
            const auto item = e.value<vb::CollectionPtr>();
            // An item without a property ends in the colon, as in "GRV4:". The part before the
            // property is five characters long in these tests, which is why they take the property
            // name with mid(5).
            out << item->Item("TIP").toString() + item->Item("COD").toString() + ":" + item->Item("CMP1").toString();
        }
        return out;
    }
    // Must stay declared before reglas, which is constructed from it: members are initialised in
    // the order of their declaration.
    clsgestorObjetos objetos;
    clsValidaciones reglas{objetos};
};

}  // namespace

// Seven marks stand for the kinds of act and exactly one must be set. "S" and "X" both count as
// set, while "N", an empty value and a small "s" do not. So {"S", "N", "S", ...} has two marks and
// is refused, and seven "N" are refused for having none.
TEST_F(Validaciones, ExactlyOneKindOfAppealedAct) {
    const struct {
        QStringList marcas;
        bool aceptado;
    } casos[] = {
        {{"S", "", "", "", "", "", ""}, true},     {{"S", "N", "S", "N", "N", "N", "N"}, false},
        {{"X", "X", "", "", "", "", ""}, false},   {{"X", "S", "", "", "", "", ""}, true},
        {{"N", "N", "N", "N", "N", "N", "N"}, false}, {{"", "", "", "", "", "", "X"}, true},
        {{"s", "", "", "", "", "", ""}, false},
    };
    const char* props[] = {"RECU_LIQ_ING_DEV", "RECU_PROV_APRE", "RECU_EMBARGOS", "RECU_VALORACION",
                           "RECU_COMPENSA",    "RECU_SANCION",   "RECU_OTROS"};
    for (const auto& c : casos) {
        auto datos = nuevo("RECURSO", {});
        for (int i = 0; i < 7; ++i) objetos.AsignarValor("RECURSO", props[i], c.marcas[i], datos);
        auto errores = vb::Collection::create();
        // A starting value no rule would give, which shows that an accepted object leaves the
        // focus property untouched and a refused one points it to the first of the seven marks.
        QString prop = "antes";
        EXPECT_EQ(reglas.booActoRecurrido(prop, datos, errores), c.aceptado) << c.marcas.join(",").toStdString();
        EXPECT_EQ(hallazgos(errores), c.aceptado ? QStringList() : QStringList({"GRV4:"}));
        EXPECT_EQ(prop, c.aceptado ? "antes" : "RECU_LIQ_ING_DEV");
    }
}

// The flag decides whether the taxpayer's NIF is demanded: an empty one is an error with true and
// passes with false. An empty representative's NIF passes in either case, but one that is filled
// in must be valid, so "1234" is reported. Blanks around the NIF and small letters do not matter.
TEST_F(Validaciones, NifsOfEachPerson) {
    const struct {
        const char* objeto;
        const char* contribuyente;
        const char* representante;
        bool esContribuyente;
        QStringList esperado;
    } casos[] = {
        {"CONTESTACION", "", "", true, {"GRV2:CONT_CON_NIF"}},
        {"CONTESTACION", "", "", false, {}},
        {"RECTIFICACION", "12345678Z", "1234", false, {"GRV2:RECT_REP_NIF"}},
        {"RECURSO", " 12345678z ", "", true, {}},
        {"RECURSO", "", "", true, {"GRV2:RECU_REC_NIF"}},
    };
    for (const auto& c : casos) {
        const QString objeto = c.objeto;
        // The prefix depends on the kind of writ: CONTESTACION gives "CONT_CON_NIF" here and
        // "CONT_REP_NIF" below, RECURSO gives "RECU_REC_NIF".
        const QString con = clsValidaciones::strPrefijoContribuyente(objeto) + "NIF";
        const QString rep = clsValidaciones::strPrefijoRepresentante(objeto) + "NIF";
        auto datos = nuevo(objeto, {});
        objetos.AsignarValor(objeto, con, QString::fromLatin1(c.contribuyente), datos);
        objetos.AsignarValor(objeto, rep, QString::fromLatin1(c.representante), datos);
        auto errores = vb::Collection::create();
        QString prop;
        EXPECT_EQ(reglas.booNIF_Correcto(objeto, prop, datos, errores, c.esContribuyente), c.esperado.isEmpty());
        EXPECT_EQ(hallazgos(errores), c.esperado) << c.objeto << " " << c.contribuyente;
        // "GRV2:CONT_CON_NIF" without its first five characters is the property that must get the
        // focus.
        EXPECT_EQ(prop, c.esperado.isEmpty() ? QString() : c.esperado[0].mid(5));
    }
}

// The rule also changes the object. An account that is empty or all zeros counts as not given: it
// is accepted and its five parts are emptied, even a stored IBAN group. A right account gets its
// IBAN group calculated anew, and a wrong one leaves all the parts as they were.
TEST_F(Validaciones, TheAppellantsBankAccount) {
    const char* partes[] = {"RECU_REC_CODENT", "RECU_REC_CODSUC", "RECU_REC_DIGCON", "RECU_REC_NUMCTA",
                            "RECU_REC_CODIBAN_1"};
    // The control digits of the third case are 45. Bank and branch 21000418 have the weighted sum
    // 95, 95 mod 11 is 7 and 11 - 7 gives 4; the account has 105, 105 mod 11 is 6 and 11 - 6 gives
    // 5. With 46 the second digit fails.
    const struct {
        QStringList cuenta;  // bank, branch, control digits, account, IBAN group stored before
        bool correcta;
        QStringList despues;
    } casos[] = {
        {{"", "", "", "", "ES00"}, true, {"", "", "", "", ""}},
        {{"0000", "0000", "00", "0000000000", "ES11"}, true, {"", "", "", "", ""}},
        {{"2100", "0418", "45", "0200051332", "ES00"}, true, {"2100", "0418", "45", "0200051332", "ES91"}},
        {{"2100", "0418", "46", "0200051332", "ES00"}, false, {"2100", "0418", "46", "0200051332", "ES00"}},
    };
    for (const auto& c : casos) {
        auto datos = nuevo("RECURSO", {});
        for (int i = 0; i < 5; ++i) objetos.AsignarValor("RECURSO", partes[i], c.cuenta[i], datos);
        auto errores = vb::Collection::create();
        QString prop;
        EXPECT_EQ(reglas.booDatosBancarios_Correctos("RECURSO", prop, datos, errores), c.correcta);
        QStringList despues;
        // Read back after the rule has run, because its effect on the stored parts is tested as
        // much as its answer.
        for (const char* p : partes) despues << valor("RECURSO", p, datos);
        EXPECT_EQ(despues, c.despues);
        EXPECT_EQ(hallazgos(errores), c.correcta ? QStringList() : QStringList({"GRV3:RECU_REC_NUMCTA"}));
        EXPECT_EQ(prop, c.correcta ? "" : "RECU_REC_NUMCTA");
    }
}

// A representative counts as present once a telling property is filled; then the NIF, name and
// address are demanded in turn and only the first gap is reported. In the third case the postal
// code, town and province are all missing, yet just CONT_REP_CPO appears. A staircase, a door or a
// postal code of zeros is not enough to make a representative present.
TEST_F(Validaciones, TheRepresentativeIsCompleteOrAbsent) {
    const struct {
        const char* caso;
        std::initializer_list<std::pair<const char*, QString>> valores;
        QStringList esperado;
        // The property to focus is not always the one in the error item: when both NIFs are the
        // same the item names CONT_REP_NIF but the focus property keeps its old value.
        const char* foco;
    } casos[] = {
        {"nobody", {}, {}, "antes"},
        {"the taxpayer's NIF apart from case and blanks",
         {{"CONT_CON_NIF", "12345678Z"}, {"CONT_REP_NIF", " 12345678z "}, {"CONT_REP_NOM", "X"}},
         {"GRV6:CONT_REP_NIF"}, "antes"},
        {"no postal code",
         {{"CONT_CON_NIF", "12345678Z"}, {"CONT_REP_NIF", "87654321X"}, {"CONT_REP_NOM", "Ruiz"},
          {"CONT_REP_VIA", "Calle"}},
         {"GRV1:CONT_REP_CPO"}, "CONT_REP_CPO"},
        {"complete",
         {{"CONT_REP_NIF", "87654321X"}, {"CONT_REP_NOM", "Ruiz"}, {"CONT_REP_VIA", "Calle"}, {"CONT_REP_CPO", "01001"},
          {"CONT_REP_MUN", "Vitoria"}, {"CONT_REP_PRO", "Araba"}},
         {}, "antes"},
        {"a telephone without NIF", {{"CONT_REP_TEL", "945000000"}}, {"GRV1:CONT_REP_NIF"}, "CONT_REP_NIF"},
        {"only a staircase and a door", {{"CONT_REP_ESC", "2"}, {"CONT_REP_PTA", "B"}}, {}, "antes"},
        {"a postal code of zeros", {{"CONT_REP_CPO", "00000"}}, {}, "antes"},
    };
    for (const auto& c : casos) {
        auto datos = nuevo("CONTESTACION", c.valores);
        auto errores = vb::Collection::create();
        QString prop = "antes";
        EXPECT_EQ(reglas.booDatosRepresentanteCorrectos("CONTESTACION", prop, datos, errores), c.esperado.isEmpty())
            << c.caso;
        EXPECT_EQ(hallazgos(errores), c.esperado) << c.caso;
        EXPECT_EQ(prop, c.foco) << c.caso;
    }
}

// The screen name selects which properties are checked, regardless of case and surrounding blanks,
// so " f_req_personas " asks for the taxpayer's NIF and not for the tax concept. The check stops
// at the first gap, and a screen such as F_SOL_SUSPENSION demands nothing of an empty appeal.
TEST_F(Validaciones, MandatoryPropertiesGiveOneItemAtMost) {
    const struct {
        const char* objeto;
        const char* pantalla;
        QStringList esperado;
    } casos[] = {
        {"CONTESTACION", "", {"GRV1:CONT_CONC_IMP"}},
        {"CONTESTACION", " f_req_personas ", {"GRV1:CONT_CON_NIF"}},
        {"RECTIFICACION", "F_CAB_REC", {"GRV1:RECT_CONC_IMP"}},
        {"RECURSO", "F_SOL_SUSPENSION", {}},
    };
    for (const auto& c : casos) {
        auto datos = nuevo(c.objeto, {});
        auto errores = vb::Collection::create();
        QString prop;
        EXPECT_EQ(reglas.booCamposObligatorios(c.objeto, prop, c.pantalla, datos, errores), c.esperado.isEmpty());
        EXPECT_EQ(hallazgos(errores), c.esperado) << c.objeto << c.pantalla;
        EXPECT_EQ(prop, c.esperado.isEmpty() ? QString() : c.esperado[0].mid(5));
    }
    // Year and period have defaults, so only the header's own lists can empty them.
    auto datos = nuevo("CONTESTACION", {});
    auto errores = vb::Collection::create();
    EXPECT_TRUE(reglas.booCampoObligatorio("CONTESTACION", "CONT_EJERCICIO", datos, errores));
    // A blank is stored over the default, since a value made only of blanks counts as empty.
    objetos.AsignarValor("CONTESTACION", "CONT_PERIODO", QString(" "), datos);
    EXPECT_FALSE(reglas.booCampoObligatorio("CONTESTACION", "CONT_PERIODO", datos, errores));
    EXPECT_EQ(hallazgos(errores), QStringList({"GRV1:CONT_PERIODO"}));
}

// One of the two texts is enough, and blanks alone do not count as text. If both are empty the
// item carries no property, yet the focus property is set to the allegations.
TEST_F(Validaciones, AllegationsOrDocumentation) {
    const struct {
        const char* objeto;
        const char* alegaciones;
        const char* documentacion;
        bool rellenas;
        const char* foco;
    } casos[] = {
        {"CONTESTACION", "", "   ", false, "CONT_CON_ALEG"},
        {"RECTIFICACION", "", "Copia", true, ""},
        {"RECURSO", "Texto", "", true, ""},
        {"RECURSO", " ", "", false, "RECU_ALEGACION"},
    };
    for (const auto& c : casos) {
        const QString objeto = c.objeto;
        // The appeal has names of its own; the others start with the first four letters of the
        // object, so RECTIFICACION gives "RECT_CON_ALEG" and "RECT_CON_DOC".
        const QString aleg = objeto == "RECURSO" ? "RECU_ALEGACION" : objeto.left(4) + "_CON_ALEG";
        const QString doc = objeto == "RECURSO" ? "RECU_DOC" : objeto.left(4) + "_CON_DOC";
        auto datos = nuevo(objeto, {});
        objetos.AsignarValor(objeto, aleg, QString::fromLatin1(c.alegaciones), datos);
        objetos.AsignarValor(objeto, doc, QString::fromLatin1(c.documentacion), datos);
        auto errores = vb::Collection::create();
        QString prop;
        EXPECT_EQ(reglas.booAlegDocRellenas(objeto, prop, datos, errores), c.rellenas) << c.objeto;
        EXPECT_EQ(hallazgos(errores), c.rellenas ? QStringList() : QStringList({"AVI1:"}));
        EXPECT_EQ(prop, c.foco);
    }
}

// Validation of a declarant and a form-130 declaration on a small set of
// definitions: the findings recorded, their fields and values.
#include "libs/validation130/clsGesVal130.h"

#include "libs/errors/clsGestorErrores.h"
#include "libs/errors/clsListaErrores.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/regional.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

// Runs both validations against a throwaway database and compares what they record with what is
// expected. The fixture builds that database from a script of definitions, loads it into an object
// manager and an error manager, and hands the object manager to the validator. Tests then start
// mostly from a declarant or declaration that passes, change a few properties and read the error
// list back as strings in recording order. Findings accumulate in a list, so a test that validates
// several times takes a new list for each run. Preparation has to come before an instance is made,
// because instances are filled from the loaded definitions.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class Validacion : public ::testing::Test {
protected:
    // `extra` runs after the standard definitions (changes for one test).
    void preparar(const QString& extra = QString()) {
        // The script is read from the source tree through a path fixed at build time, so the tests
        // do not depend on the working directory.
        QFile esquema(QStringLiteral(GQ_SOURCE_DIR "/libs/validation130/tests/DEFINICIONES.sql"));
        ASSERT_TRUE(esquema.open(QIODevice::ReadOnly));
        const QString ruta = dir.filePath(QStringLiteral("DU130R14.MDB"));
        // One test prepares twice in the same directory, so the earlier database has to go before
        // another is created under its name.
        QFile::remove(ruta);
        auto db = dao::DBEngine().CreateDatabase(ruta);
        // The extra statements follow the standard ones in a single script, so an UPDATE among
        // them finds the standard rows already in place.
        db->ExecuteScript(QString::fromUtf8(esquema.readAll()) + extra);
        ASSERT_TRUE(objetos->booCargarGestorObjetos(db, QStringLiteral("OBJETOS")));
        // The object manager loads through this open database, while the error manager below is
        // given only the path of the file.
        db->Close();
        errores->strTablaErrores(QStringLiteral("LISTA_ERRORES"));
        errores->strTablaMaestroObjetos(QStringLiteral("MAESTRO_OBJETOS"));
        errores->strTablaObjetos(QStringLiteral("OBJETOS"));
        errores->strBDL(ruta);
        ASSERT_TRUE(errores->booInicializar(2015));
        // The validator keeps the object manager it receives here. A test that replaces `objetos`
        // must come through this call again, or the validator would go on using the previous one.
        ASSERT_TRUE(val.booInicializar(objetos, QStringLiteral("DECLARANTE"), QStringLiteral("DEC130")));
        lista = errores->objCrearListaErrores();
    }
    // Runs before each test of this fixture, so those tests start with the standard definitions
    // loaded and an empty error list. An ASSERT that fails inside preparar leaves that function
    // only.
    void SetUp() override { preparar(); }

    vb::CollectionPtr instancia(const char* objeto) {
        auto c = vb::Collection::create();
        EXPECT_TRUE(objetos->booCrearObjeto(objeto, c));
        return c;
    }
    // Values go in through the object manager rather than straight into the collection. A refused
    // assignment fails the test and names the property, but the test carries on.
    void poner(const char* objeto, const vb::CollectionPtr& c, const char* propiedad, const QVariant& valor) {
        EXPECT_TRUE(objetos->AsignarValor(objeto, propiedad, valor, c)) << propiedad;
    }
    // A declarant who passes every check.
    vb::CollectionPtr declarante() {
        auto c = instancia("DECLARANTE");
        // The control letter is right: 12345678 modulo 23 is 14, which gives Z. Being the NIF of a
        // national, it also makes the name below need three words.
        poner("DECLARANTE", c, "NIF", QString("12345678Z"));
        poner("DECLARANTE", c, "NOMBRE", QString("GARCIA LOPEZ JUAN"));
        poner("DECLARANTE", c, "ENTIDAD", QString("2100"));
        poner("DECLARANTE", c, "SUCURSAL", QString("0418"));
        poner("DECLARANTE", c, "DC", QString("45"));
        poner("DECLARANTE", c, "CUENTA", QString("0200051332"));
        // This is the same account as the four bank properties above: after ES91 come 2100, 0418,
        // 45 and 0200051332. The bank cases change one side and leave the other valid, so a
        // finding can only come from the side they changed.
        poner("DECLARANTE", c, "CODIBAN", QString("ES91 2100 0418 4502 0005 1332"));
        return c;
    }
    // A declaration with its key and one amount: valid as it stands.
    vb::CollectionPtr declaracion() {
        auto c = instancia("DEC130");
        poner("DEC130", c, "EJERCICIO", 2015);
        poner("DEC130", c, "PERIODO", QString("1T"));
        // Any amount other than zero keeps code 18 away, and 100 is also below this property's
        // limit of 999.99. Cases that need a declaration without amounts set it back to 0.
        importe(c, "GP1_RENDIMIENTO", "100");
        return c;
    }
    void importe(const vb::CollectionPtr& c, const char* propiedad, const char* valor) {
        vb::Currency cantidad;
        // The text is read in the invariant form, with a point for decimals, so the same literals
        // work whatever regional settings a test installs.
        ASSERT_TRUE(vb::Currency::fromInvariantString(QString::fromLatin1(valor), cantidad)) << valor;
        poner("DEC130", c, propiedad, QVariant::fromValue(cantidad));
    }
    // The findings as "code OBJECT FIELD value".
    QStringList hallazgos() const {
        // The order of recording is kept, so the comparisons check the sequence of the findings
        // too. A finding without a value ends in a blank, as in "1 DECLARANTE NIF ", and the
        // expected strings must keep it.
        QStringList r;
        for (const QVariant& v : *lista->colErrores()) {
            const RegErrorPtr e = v.value<RegErrorPtr>();
            r << QString::number(e->lngCodigo) + u' ' + e->strObjeto + u' ' + e->objCampo->strNombre + u' ' +
                     e->objCampo->strValor;
        }
        return r;
    }

    // Declared first and so destroyed last: the directory is removed only after the managers and
    // the validator are gone.
    QTemporaryDir dir;
    std::shared_ptr<clsgestorObjetos> objetos = std::make_shared<clsgestorObjetos>();
    GestorErroresPtr errores = std::make_shared<clsGestorErrores>();
    // Built as a test build, so the revision passed to the validation alone decides whether test
    // identifiers are accepted.
    clsGesVal130 val{true};
    ListaErroresPtr lista;
};

TEST_F(Validacion, AValidDeclarantAndDeclarationRecordNothing) {
    EXPECT_TRUE(val.booValidarDeclarante(declarante(), *lista));
    EXPECT_TRUE(val.booValidarDeclaracion(declaracion(), *lista));
    EXPECT_EQ(lista->lngNumErrores(), 0);
}

// One row of the declarant table: the texts laid over a valid declarant and the findings expected,
// in order. No findings means that the validation must also answer true.
struct CasoDeclarante {
    const char* nombre;
    std::vector<std::pair<const char*, const char*>> valores;  // property, text
    QStringList hallazgos;
    qint16 revision = 0;
};

// GoogleTest finds this through the parameter's namespace and prints the case by its name instead
// of dumping its bytes.
void PrintTo(const CasoDeclarante& c, std::ostream* os) { *os << c.nombre; }

class ValidacionDeclarante : public Validacion, public ::testing::WithParamInterface<CasoDeclarante> {};

TEST_P(ValidacionDeclarante, RecordsTheFindingsOnTheirFields) {
    const CasoDeclarante& c = GetParam();
    auto d = declarante();
    for (const auto& [propiedad, texto] : c.valores) poner("DECLARANTE", d, propiedad, QString::fromUtf8(texto));
    // The answer and the list are checked separately, since a validation can also answer false
    // with nothing recorded when a check fails to run.
    EXPECT_EQ(val.booValidarDeclarante(d, *lista, c.revision), c.hallazgos.isEmpty());
    EXPECT_EQ(hallazgos(), c.hallazgos);
}

// B12345674 has a correct control digit but belongs to a company, hence 8 and not 7. X1234567L is
// a valid foreigner's NIF (01234567 modulo 23 is 19, letter L), and two words are then enough.
// With NIF and name both empty, code 1 appears once, for the first of them, yet the NIF and name
// checks still add 7 and 3. Values come back trimmed, so " GARCIA  " is recorded as GARCIA, and
// bank findings carry no value. Bank data left wholly blank passes, but a single blank part does
// not.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValidacionDeclarante,
    ::testing::Values(
        CasoDeclarante{"CompanyIdentifier", {{"NIF", "B12345674"}}, {"8 DECLARANTE NIF B12345674"}},
        CasoDeclarante{"WrongControlLetterAndTwoWords",
                       {{"NIF", "12345678A"}, {"NOMBRE", "GARCIA LOPEZ"}},
                       {"7 DECLARANTE NIF 12345678A", "3 DECLARANTE NOMBRE GARCIA LOPEZ"}},
        CasoDeclarante{"TwoWordsOfANational", {{"NOMBRE", "GARCIA LOPEZ"}}, {"3 DECLARANTE NOMBRE GARCIA LOPEZ"}},
        CasoDeclarante{"TwoWordsOfAForeigner", {{"NIF", "X1234567L"}, {"NOMBRE", "GARCIA LOPEZ"}}, {}},
        CasoDeclarante{"OneWordOfAForeigner", {{"NIF", "X1234567L"}, {"NOMBRE", "GARCIA"}},
                       {"3 DECLARANTE NOMBRE GARCIA"}},
        CasoDeclarante{"BlanksAroundAndBetweenWords", {{"NOMBRE", "  GARCIA  LOPEZ   JUAN "}}, {}},
        CasoDeclarante{"BlanksMakeNoWordsForAForeigner", {{"NIF", "X1234567L"}, {"NOMBRE", " GARCIA  "}},
                       {"3 DECLARANTE NOMBRE GARCIA"}},
        CasoDeclarante{"OnlyBlanksPartWords", {{"NOMBRE", "GARCIA\tLOPEZ JUAN"}},
                       {"3 DECLARANTE NOMBRE GARCIA\tLOPEZ JUAN"}},
        CasoDeclarante{"EmptyMandatoryName", {{"NOMBRE", ""}}, {"1 DECLARANTE NOMBRE ", "3 DECLARANTE NOMBRE "}},
        CasoDeclarante{"EmptyNifAndName", {{"NIF", ""}, {"NOMBRE", ""}},
                       {"1 DECLARANTE NIF ", "7 DECLARANTE NIF ", "3 DECLARANTE NOMBRE "}},
        CasoDeclarante{"TestIdentifierInARelease", {{"NIF", "AZBD20578"}}, {"7 DECLARANTE NIF AZBD20578"}},
        CasoDeclarante{"TestIdentifierInATestRevision", {{"NIF", "AZBD20578"}}, {}, 1},
        CasoDeclarante{"BankLetterInEntity", {{"ENTIDAD", "21A0"}}, {"9 DECLARANTE ENTIDAD "}},
        CasoDeclarante{"BankBlankBranch", {{"SUCURSAL", ""}}, {"9 DECLARANTE SUCURSAL "}},
        CasoDeclarante{"BankBlankInAccount", {{"CUENTA", "02000 1332"}}, {"9 DECLARANTE CUENTA "}},
        CasoDeclarante{"BankWrongCheckDigits", {{"DC", "46"}}, {"9 DECLARANTE DC "}},
        CasoDeclarante{"BankAllBlank", {{"ENTIDAD", " "}, {"SUCURSAL", ""}, {"DC", ""}, {"CUENTA", "  "}}, {}},
        CasoDeclarante{"IbanOfZeros", {{"CODIBAN", "ES00 0000 0000 0000 0000 0000"}}, {}},
        CasoDeclarante{"IbanBlank", {{"CODIBAN", "                        "}}, {}},
        CasoDeclarante{"IbanWrongCheckDigits", {{"CODIBAN", "ES92 2100 0418 4502 0005 1332"}},
                       {"9 DECLARANTE CODIBAN "}},
        CasoDeclarante{"IbanWithALetterAfterTheCountry", {{"CODIBAN", "ESX1 2100 0418 4502 0005 1332"}},
                       {"9 DECLARANTE CODIBAN "}},
        CasoDeclarante{"IbanOfAnotherCountry", {{"CODIBAN", "GB82WEST12345698765432"}}, {"9 DECLARANTE CODIBAN "}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The filing data is Windows-1252: a name with a character it cannot carry is
// refused, and the finding names the character; what it holds is accepted.
TEST_F(Validacion, NameCharactersTheFilingDataCannotCarry) {
    // Each text has at least three blank-separated words and fits the field, so the character is
    // the only possible breach. The line break does not part words: "GARCIA", "LOPEZ\nJUAN" and
    // "X" still make three. In the Greek case Œ exists in Windows-1252, so Ω is the one named. The
    // musical sign takes two UTF-16 units and must be reported whole. In the Cyrillic name every
    // letter is foreign and only the first is reported.
    struct Caso {
        const char* nombre;
        const char* texto;
        const char* caracter;  // nullptr: accepted
    } casos[] = {
        {"accented vowels and enye", "ÑANDÚ PÉREZ ÁLVARO ÍÑIGO ÓSCAR ÜLLER", nullptr},
        {"Basque and Catalan letters", "ÇARRA L·LEGAT ÏÑAKI", nullptr},
        {"Greek letter", "ÑANDÚ Ω ŒMEGA", "Ω"},
        {"Polish letter", "ŁUKASZ NOWAK JAN", "Ł"},
        {"outside the basic plane", "GARCIA LOPEZ 𝄞JUAN", "𝄞"},
        {"Cyrillic", "ИВАНОВ ПЕТР ИВАН", "И"},
        {"line break", "GARCIA LOPEZ\nJUAN X", "U+000A"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new list for each case, otherwise the count below would include the findings of the
        // cases before it.
        lista = errores->objCrearListaErrores();
        auto d = declarante();
        poner("DECLARANTE", d, "NOMBRE", QString::fromUtf8(c.texto));
        EXPECT_EQ(val.booValidarDeclarante(d, *lista), c.caracter == nullptr);
        if (!c.caracter) {
            EXPECT_EQ(hallazgos(), QStringList());
            continue;
        }
        // Read field by field because hallazgos() leaves out the complementary text, which is
        // where the offending character is named.
        ASSERT_EQ(lista->lngNumErrores(), 1);
        const RegErrorPtr e = lista->colErrores()->Item(1).value<RegErrorPtr>();
        EXPECT_EQ(e->lngCodigo, 3);
        EXPECT_EQ(e->objCampo->strNombre, "NOMBRE");
        EXPECT_EQ(e->strTextoComplementario,
                  QString::fromUtf8("El carácter '%1' no se puede presentar: escríbalo con otra letra")
                      .arg(QString::fromUtf8(c.caracter)));
    }
}

// A text longer than its field would be stored or filed cut short: it is
// refused, the finding on that field with the field's length and the text's.
TEST_F(Validacion, TextsLongerThanTheirFieldsAreRefusedOnTheirField) {
    // The lengths sit around the limit of 40: 17 + 23 = 40 fits, 17 + 24 = 41 is one too many, and
    // 13 + 10000 = 10013 is far beyond it.
    struct Caso {
        const char* propiedad;
        QString texto;
        int longitud;  // the field's; the text is refused when longer
    } casos[] = {
        {"NOMBRE", QStringLiteral("GARCIA LOPEZ ") + QString(10000, u'J'), 40},
        {"NOMBRE", QStringLiteral("GARCIA LOPEZ JUAN") + QString(23, u'X'), 40},
        {"NOMBRE", QStringLiteral("GARCIA LOPEZ JUAN") + QString(24, u'X'), 40},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.propiedad) + " of " + std::to_string(c.texto.size()));
        lista = errores->objCrearListaErrores();
        auto d = declarante();
        poner("DECLARANTE", d, c.propiedad, c.texto);
        const bool largo = c.texto.size() > c.longitud;
        if (largo) EXPECT_FALSE(val.booValidarDeclarante(d, *lista));
        else val.booValidarDeclarante(d, *lista);
        QStringList vistos;
        for (const QVariant& v : *lista->colErrores()) {
            const RegErrorPtr e = v.value<RegErrorPtr>();
            // Only the length findings matter here; whatever other checks record is passed over.
            if (e->lngCodigo != 5) continue;
            vistos << e->objCampo->strNombre;
            EXPECT_EQ(e->strTextoComplementario,
                      QStringLiteral("Admite %1 caracteres y tiene %2").arg(c.longitud).arg(c.texto.size()));
        }
        // A text that is too long gives exactly one length finding, and one of exactly 40
        // characters gives none.
        EXPECT_EQ(vistos, largo ? QStringList{QString::fromLatin1(c.propiedad)} : QStringList());
    }
}

// An instance holding its properties in another order than the manager
// makes them (read by name then) gives the same findings as one it made: an
// amount over its limit, a text too long for its field, again on a second
// validation.
TEST_F(Validacion, FindingsDoNotDependOnWhereAnInstanceHoldsItsProperties) {
    // Copies the items from last to first, each under its own key. Reading by name still works,
    // but every place kept from the definitions now points at another property, save a middle one.
    // Collections count from 1.
    const auto alReves = [](const vb::CollectionPtr& c) {
        auto r = vb::Collection::create();
        for (qsizetype i = c->Count(); i >= 1; --i) r->Add(c->Item(i), c->KeyAt(i));
        return r;
    };
    auto d = declarante();
    // 13 + 40 = 53 characters against a field of 40, which gives code 5.
    poner("DECLARANTE", d, "NOMBRE", QStringLiteral("GARCIA LOPEZ ") + QString(40, u'J'));
    auto dec = declaracion();
    importe(dec, "GP1_RENDIMIENTO", "99999999999999");
    QStringList esperados;
    // The second round runs when the validator has already met these definitions, so whatever it
    // kept from the first is exercised in both orders.
    for (int vez = 0; vez < 2; ++vez) {
        for (const bool invertido : {false, true}) {
            SCOPED_TRACE(invertido ? "another order" : "the manager's order");
            lista = errores->objCrearListaErrores();
            EXPECT_FALSE(val.booValidarDeclarante(invertido ? alReves(d) : d, *lista));
            EXPECT_FALSE(val.booValidarDeclaracion(invertido ? alReves(dec) : dec, *lista));
            // The first run, in the manager's own order, sets the standard for the other three.
            if (esperados.isEmpty()) esperados = hallazgos();
            EXPECT_EQ(hallazgos(), esperados);
        }
    }
    // Without this, four empty lists would agree with each other and the test would prove nothing.
    // The two findings are the long name and the amount over its limit.
    EXPECT_EQ(esperados.size(), 2) << esperados.join(u'|').toStdString();
}

TEST_F(Validacion, OnlyDigitsTest) {
    // The empty text counts as digits only, so a caller that needs at least one digit has to check
    // for that itself. Signs, decimal points and blanks are refused.
    const std::pair<const char*, bool> casos[] = {{"", true}, {"0123", true}, {"12.5", false}, {"12 4", false},
                                                  {"-1", false}, {"+1", false}, {"1a", false}};
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(val.booSoloNumeros(texto), esperado) << texto;
}

// One row of the declaration table: amounts laid over a valid declaration, written with a decimal
// point, and the findings expected in order.
struct CasoDeclaracion {
    const char* nombre;
    std::vector<std::pair<const char*, const char*>> importes;  // property, invariant amount
    QStringList hallazgos;
};

void PrintTo(const CasoDeclaracion& c, std::ostream* os) { *os << c.nombre; }

class ValidacionDeclaracion : public Validacion, public ::testing::WithParamInterface<CasoDeclaracion> {};

TEST_P(ValidacionDeclaracion, RecordsTheFindingsOnTheirFields) {
    const CasoDeclaracion& c = GetParam();
    auto d = declaracion();
    // These are set on top of the 100 that declaracion() puts in GP1_RENDIMIENTO, so a row that
    // does not mention that property still has an amount other than zero.
    for (const auto& [propiedad, valor] : c.importes) importe(d, propiedad, valor);
    // The second declaration of a run is judged by what the first kept of
    // the definitions (the amounts' lengths): alike.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        lista = errores->objCrearListaErrores();
        EXPECT_EQ(val.booValidarDeclaracion(d, *lista), c.hallazgos.isEmpty());
        EXPECT_EQ(hallazgos(), c.hallazgos);
    }
}

// Limits are inclusive and apply to the size of the amount: 999.99 passes, while 1000 and -1000 do
// not. The amounts check stops at its first finding, whereas the percentages check goes on through
// all of them. A percentage may equal its minimum (0.25) or 100. Code 18 is recorded on $GENERAL,
// not on a property, and a single cent anywhere avoids it. Expected values use the decimal comma
// and drop trailing zeros, so 1234.50 becomes "1234,5".
INSTANTIATE_TEST_SUITE_P(
    Casos, ValidacionDeclaracion,
    ::testing::Values(
        CasoDeclaracion{"AmountAtItsLimit", {{"GP1_RENDIMIENTO", "999.99"}}, {}},
        CasoDeclaracion{"AmountOverItsLimit", {{"GP1_RENDIMIENTO", "1000"}}, {"16 DEC130 GP1_RENDIMIENTO 1000"}},
        CasoDeclaracion{"NegativeAmountOverItsLimit", {{"GP1_RENDIMIENTO", "-1000.00"}},
                        {"16 DEC130 GP1_RENDIMIENTO -1000"}},
        CasoDeclaracion{"AmountInTheRegionalForm", {{"GP1_RENDIMIENTO", "1234.50"}},
                        {"16 DEC130 GP1_RENDIMIENTO 1234,5"}},
        CasoDeclaracion{"TwoAmountsOverOneFinding",
                        {{"GP1_RENDIMIENTO", "-1000"}, {"GP1_IMPORTE_PF", "1000000"}},
                        {"16 DEC130 GP1_RENDIMIENTO -1000"}},
        CasoDeclaracion{"LongestAmountAtItsLimit", {{"GP10_TOTAL", "999999999999.99"}}, {}},
        CasoDeclaracion{"NoAmount", {{"GP1_RENDIMIENTO", "0"}}, {"18 DEC130 $GENERAL 0"}},
        CasoDeclaracion{"OneCent", {{"GP1_RENDIMIENTO", "0"}, {"GP10_TOTAL", "0.01"}}, {}},
        CasoDeclaracion{"PercentageOfAHundred", {{"GP1_PORCENTAJE", "100"}}, {}},
        CasoDeclaracion{"PercentageAtItsMinimum", {{"GP8_PORCENTAJE", "0.25"}}, {}},
        CasoDeclaracion{"PercentageOverAHundred", {{"GP1_PORCENTAJE", "100.01"}}, {"4 DEC130 GP1_PORCENTAJE 100,01"}},
        CasoDeclaracion{"PercentageUnderItsMinimum", {{"GP1_PORCENTAJE", "4.99"}}, {"2 DEC130 GP1_PORCENTAJE 4,99"}},
        CasoDeclaracion{"EveryPercentageIsExamined",
                        {{"GP1_PORCENTAJE", "4.99"}, {"GP8_PORCENTAJE", "100.5"}},
                        {"2 DEC130 GP1_PORCENTAJE 4,99", "4 DEC130 GP8_PORCENTAJE 100,5"}}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Validacion, TheFirstEmptyMandatoryPropertyOnly) {
    auto d = instancia("DEC130");
    // A year of 0 counts as empty, and the finding carries no value. PERIODO is left unset as well
    // but adds no finding of its own. The amount below keeps code 18 out of the list.
    poner("DEC130", d, "EJERCICIO", 0);
    importe(d, "GP1_RENDIMIENTO", "1");
    EXPECT_FALSE(val.booValidarDeclaracion(d, *lista));
    EXPECT_EQ(hallazgos(), QStringList({"1 DEC130 EJERCICIO "}));
}

TEST_F(Validacion, ValuesAreWrittenInTheUsersRegionalForm) {
    // A copy of the current settings with the two separators swapped, installed for this test
    // through the scoped object below.
    vb::RegionalSettings punto = vb::regional();
    punto.decimal = u'.';
    punto.thousands = u',';
    vb::ScopedRegional regional(punto);
    auto d = declaracion();
    importe(d, "GP1_RENDIMIENTO", "1234.50");
    EXPECT_FALSE(val.booValidarDeclaracion(d, *lista));
    // Only the decimal sign follows the settings: the value is written without a thousands
    // separator, 1234.5 and not 1,234.5.
    EXPECT_EQ(hallazgos(), QStringList({"16 DEC130 GP1_RENDIMIENTO 1234.5"}));
}

// Definitions loaded again into the same manager: the checks follow the new
// rows (a percentage that no longer is one, an amount made mandatory).
TEST_F(Validacion, ChecksFollowDefinitionsLoadedAgainIntoTheSameManager) {
    // This instance outlives the reload and is validated again afterwards, so only the definitions
    // differ between the two runs.
    auto d = declaracion();
    importe(d, "GP1_PORCENTAJE", "120");
    EXPECT_FALSE(val.booValidarDeclaracion(d, *lista));
    EXPECT_EQ(hallazgos(), QStringList({"4 DEC130 GP1_PORCENTAJE 120"}));
    QFile esquema(QStringLiteral(GQ_SOURCE_DIR "/libs/validation130/tests/DEFINICIONES.sql"));
    ASSERT_TRUE(esquema.open(QIODevice::ReadOnly));
    auto db = dao::DBEngine().CreateDatabase(dir.filePath(QStringLiteral("OTRAS.MDB")));
    db->ExecuteScript(QString::fromUtf8(esquema.readAll()) +
                      "UPDATE OBJETOS SET TAG = '' WHERE CAMPO = 'GP1_PORCENTAJE';"
                      "UPDATE OBJETOS SET OBLIGATORIO = 'S' WHERE CAMPO = 'GP1_IMPORTE_PF';");
    // Loaded into the same manager, without initialising the validator again: it has to notice by
    // itself that what it kept of the old definitions no longer holds.
    ASSERT_TRUE(objetos->booCargarGestorObjetos(db, QStringLiteral("OBJETOS")));
    db->Close();
    lista = errores->objCrearListaErrores();
    EXPECT_FALSE(val.booValidarDeclaracion(d, *lista));
    // 120 is no longer judged because the property lost its percentage tag, and the amount that
    // became mandatory is still unset, so code 1 replaces code 4.
    EXPECT_EQ(hallazgos(), QStringList({"1 DEC130 GP1_IMPORTE_PF "}));
}

class ValidacionDefiniciones : public Validacion {
protected:
    // Leaves out the standard preparation so that each test can call preparar with its own
    // changes, or not at all. Until it does, the managers are empty and there is no error list.
    void SetUp() override {}
};

TEST_F(ValidacionDefiniciones, APercentageBoundAboveAHundredGivesBothFindings) {
    preparar("UPDATE OBJETOS SET VAL_DEF = '150' WHERE CAMPO = 'GP1_PORCENTAJE';"
             "UPDATE OBJETOS SET VAL_DEF = '' WHERE CAMPO = 'GP8_PORCENTAJE';");
    auto d = declaracion();
    // With the minimum raised to 150, 120 is both below it and above 100. The two comparisons are
    // independent, so 2 and 4 are both recorded, in that order.
    importe(d, "GP1_PORCENTAJE", "120");
    importe(d, "GP8_PORCENTAJE", "-0.5");
    EXPECT_FALSE(val.booValidarDeclaracion(d, *lista));
    EXPECT_EQ(hallazgos(), QStringList({"2 DEC130 GP1_PORCENTAJE 120", "4 DEC130 GP1_PORCENTAJE 120",
                                        "2 DEC130 GP8_PORCENTAJE -0,5"}));
}

TEST_F(ValidacionDefiniciones, APercentageThatCannotBeReadFailsItsOwnCheck) {
    // A percentage held as text: the read is refused, and the property is not
    // judged by the value of the percentage before it.
    preparar("INSERT INTO OBJETOS (OBJETO, ORDEN, CAMPO, TIPO, OBLIGATORIO, VAL_DEF, NUM, TAG, CONTADOR, PARTIDA, "
             "TIPO_DATO, DECIMALES) VALUES ('DEC130', 8, 'GP9_PORCENTAJE', 'STR', 'N', '50', 5, '%', 18, 0, "
             "'PORCENTAJE', 2);");
    auto d = declaracion();
    // Chosen to expose a value carried over: 10 is fine for this property, but if it were used for
    // GP9_PORCENTAJE, whose minimum is 50, it would record code 2.
    importe(d, "GP8_PORCENTAJE", "10");
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // Two boxes are expected, both naming the property; the one from the percentage check comes
    // second.
    h.answerMessage(ui::Answer::OK, "GP9_PORCENTAJE").answerMessage(ui::Answer::OK, "GP9_PORCENTAJE");
    EXPECT_FALSE(val.booValidarDeclaracion(d, *lista));
    // A check that could not run makes the answer false without adding a finding, so the caller
    // cannot rely on the list alone.
    EXPECT_EQ(lista->lngNumErrores(), 0);
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[1].title, "Validar Porcentaje ");
}

TEST_F(ValidacionDefiniciones, AnAmountWithoutALimitFailsTheCheck) {
    // Neither length yields a limit: 0 has no digits and 15 is past the longest supported. The
    // check must then fail rather than let the amount through unjudged.
    for (const char* longitud : {"0", "15"}) {
        SCOPED_TRACE(longitud);
        preparar(QStringLiteral("UPDATE OBJETOS SET NUM = %1 WHERE CAMPO = 'GP1_IMPORTE_PF';").arg(longitud));
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        h.answerMessage(ui::Answer::OK, "GP1_IMPORTE_PF");
        EXPECT_FALSE(val.booValidarDeclaracion(declaracion(), *lista));
        EXPECT_EQ(lista->lngNumErrores(), 0);
        EXPECT_EQ(h.messages()[0].title, "Topes Importes");
        // The next round starts with new managers instead of loading over the used ones; preparar
        // then hands the new object manager to the validator.
        objetos = std::make_shared<clsgestorObjetos>();
        errores = std::make_shared<clsGestorErrores>();
    }
}

TEST_F(ValidacionDefiniciones, WithoutItsObjectsTheValidationFails) {
    // A separate validator that never receives an object manager; the fixture's own is not used
    // here.
    clsGesVal130 suelto(false);
    clsListaErrores sinGestor;
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    // A null manager is refused with a message box and a false answer, not with an exception that
    // reaches the caller.
    EXPECT_FALSE(suelto.booInicializar(nullptr, "DECLARANTE", "DEC130"));
    EXPECT_EQ(h.messages()[0].title, "Inicializar Gestor Validaciones");
    h.clear();
    // Nothing loaded: every check reports that it could not run.
    h.setLenient();
    EXPECT_FALSE(suelto.booValidarDeclaracion(vb::Collection::create(), sinGestor));
    EXPECT_FALSE(suelto.booValidarDeclarante(vb::Collection::create(), sinGestor));
    // Titles are looked up by presence, not by position: each check must have reported its own
    // failure, which shows that one failing does not stop the next.
    QStringList titulos;
    for (const auto& m : h.messages()) titulos << m.title;
    EXPECT_TRUE(titulos.contains("Campos obligatorios"));
    EXPECT_TRUE(titulos.contains("Topes Importes"));
    EXPECT_TRUE(titulos.contains("Validar Porcentaje "));
    EXPECT_TRUE(titulos.contains("booValidarDeclarante"));
    // Failures to run go to the message boxes only; the list stays reserved for breaches of the
    // rules.
    EXPECT_EQ(sinGestor.lngNumErrores(), 0);
}

}  // namespace

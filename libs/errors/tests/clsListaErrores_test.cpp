// Recording findings, limits, counts and the record shown first.
#include "libs/errors/clsListaErrores.h"

#include "libs/errors/clsIdentificacion.h"
#include "libs/errors/tests/BaseErrores.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own database, a
// loaded manager and an empty list.
class ListaErrores : public ::testing::Test {
protected:
    void SetUp() override {
        gestor = base.cargado();
        // A failed assertion in SetUp keeps the test body from running, so the tests can use
        // gestor and lista without checking them.
        ASSERT_TRUE(gestor);
        lista = gestor->objCrearListaErrores();
        ASSERT_TRUE(lista);
    }
    // Positions start at 1, as in a VB collection: reg(1) is the first finding recorded.
    RegErrorPtr reg(qint32 posicion) const { return lista->colErrores()->Item(qsizetype(posicion)).value<RegErrorPtr>(); }

    // Declared first and so destroyed last: the temporary folder outlives the manager and the
    // list.
    BaseErrores base;
    GestorErroresPtr gestor;
    ListaErroresPtr lista;
};

// Covers both ways of recording: a Hallazgo, whose texts are normalised in place, and the call
// with separate arguments. Indexes are stored unchanged, negative ones included.
TEST_F(ListaErrores, RecordingNormalisesTheFindingAndTheCallersTexts) {
    clsListaErrores::Hallazgo h;
    h.strObjeto = "declarante";
    h.strCampo = " nif";
    h.strValorCampo = " b12 ";
    h.lngNdxCampo = -3;
    h.strTextoComplementario = " Ver anexo ";
    ASSERT_TRUE(lista->booAgregarError(7, h));
    EXPECT_EQ(h.strObjeto, "DECLARANTE");
    EXPECT_EQ(h.strCampo, "NIF");
    EXPECT_EQ(h.strValorCampo, "B12");
    EXPECT_EQ(h.strTextoComplementario, "VER ANEXO");

    const RegErrorPtr r = reg(1);
    EXPECT_EQ(r->lngCodigo, 7);
    EXPECT_EQ(r->strObjeto, "DECLARANTE");
    EXPECT_EQ(r->objCampo->strNombre, "NIF");
    EXPECT_EQ(r->objCampo->strValor, "B12");
    EXPECT_EQ(r->objCampo->lngNdx, -3);
    EXPECT_EQ(r->strTextoComplementario, "VER ANEXO");
    EXPECT_EQ(r->objCampoAdicional->strNombre, "");
    // No collection of extra values was given, and the record still has one, so readers need not
    // test for null.
    ASSERT_TRUE(r->colValoresAdicionales);
    EXPECT_TRUE(r->booMostrar);

    auto extra = vb::Collection::create();
    // With true as the last argument the complementary text is trimmed but keeps its case: " Ver
    // anexo " becomes "Ver anexo", where the Hallazgo above gave "VER ANEXO". The values are
    // upper-cased either way.
    ASSERT_TRUE(lista->booAgregarError(3, "DECLARANTE", 2, "NOMBRE", "nif", 0, 4, "", " x ", " Ver anexo ", extra, false,
                                       true));
    EXPECT_EQ(reg(2)->strTextoComplementario, "Ver anexo");
    EXPECT_EQ(reg(2)->objCampoAdicional->strNombre, "NIF");
    EXPECT_EQ(reg(2)->objCampoAdicional->strValor, "X");
    EXPECT_EQ(reg(2)->objCampoAdicional->lngNdx, 4);
    // The caller's own collection is stored, not a copy, so later changes to it show in the
    // record.
    EXPECT_EQ(reg(2)->colValoresAdicionales, extra);
    // The false in the call above marks that finding as not to be shown; it is recorded all the
    // same.
    EXPECT_EQ(lista->lngNumElementosNoMostrados(), 1);
    // The same finding twice is two records.
    ASSERT_TRUE(lista->booAgregarError(7, h));
    EXPECT_EQ(lista->lngNumErrores(), 3);
}

// One refused finding with the boxes it must bring up. An empty adicional means that there is no
// second field.
struct Rechazo {
    const char* nombre;
    qint32 codigo;
    const char* objeto;
    const char* campo;
    const char* adicional;
    QStringList cajas;
};

void PrintTo(const Rechazo& c, std::ostream* os) { *os << c.nombre; }

// Joins the fixture to the parameter interface, so the table cases run against the same loaded
// manager as the plain tests.
class ListaErroresRechazo : public ListaErrores, public ::testing::WithParamInterface<Rechazo> {};

TEST_P(ListaErroresRechazo, IsRefusedWithTheManagersBoxOnly) {
    const Rechazo& c = GetParam();
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    for (qsizetype i = 0; i < c.cajas.size(); ++i) h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(lista->booAgregarError(c.codigo, c.objeto, 0, c.campo, c.adicional));
    EXPECT_EQ(textos(h), c.cajas);
    // A refusal must leave neither a record nor a trace in the running count, which is kept apart
    // from the collection.
    EXPECT_EQ(lista->lngNumErrores(), 0);
    EXPECT_EQ(lista->lng_NumErroresGraves_Rapida(), 0);
}

// The checks run in the order code, object, field, second field, and the first failure ends them:
// UnknownCode also names an unknown object and shows one box. In EmptyField the two blanks are
// trimmed away, hence the double space in the text. A generic name is accepted as the first field
// but is looked up like a real one as the second.
INSTANTIATE_TEST_SUITE_P(
    Casos, ListaErroresRechazo,
    ::testing::Values(
        Rechazo{"UnknownCode", 999, "NADIE", "X", "",
                {"No existe el error con código 999 en la tabla de errores LISTA_ERRORES"}},
        Rechazo{"UnknownObject", 7, "nadie", "NIF", "", {"No existe el objeto NADIE en la tabla de objetos OBJETOS"}},
        Rechazo{"UnknownField", 7, "DECLARANTE", "nifs", "", {"No existe el campo NIFS en el objeto DECLARANTE"}},
        Rechazo{"EmptyField", 7, "DECLARANTE", "  ", "", {"No existe el campo  en el objeto DECLARANTE"}},
        Rechazo{"GenericSecondField", 18, "DEC130", "$GENERAL", "$aviso",
                {"No existe el campo $AVISO en el objeto DEC130"}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// $GENERAL and $AVISO have no row among the fields of DEC130, yet both findings are accepted, and
// the stored name is trimmed and upper-cased.
TEST_F(ListaErrores, GenericFieldsNeedNoDefinition) {
    EXPECT_TRUE(lista->booAgregarError(18, "dec130", 0, "$general", "", 0, 0, "0"));
    EXPECT_TRUE(lista->booAgregarError(50, "DEC130", 0, " $aviso "));
    EXPECT_EQ(reg(1)->objCampo->strNombre, "$GENERAL");
    EXPECT_EQ(lista->lngNumErrores(), 2);
}

// A finding beyond a limit is dropped, but the call still returns true, so callers do not take it
// for a failure. The booDemasiados questions are how they learn of it.
TEST_F(ListaErrores, LimitsCapWarningsAndGraveErrors) {
    lista->lngNumMax_Avisos(2);
    for (const char* campo : {"NIF", "NOMBRE"}) EXPECT_TRUE(lista->booAgregarError(50, "DECLARANTE", 0, campo));
    // Two warnings with a limit of 2 is full, not too many; the flag turns true with the first one
    // dropped.
    EXPECT_FALSE(lista->booDemasiados_Avisos());
    // Refused by the limit, still counted as not shown.
    EXPECT_TRUE(lista->booAgregarError(50, "DECLARANTE", 0, "DC", "", 0, 0, "", "", "", nullptr, false));
    EXPECT_TRUE(lista->booDemasiados_Avisos());
    EXPECT_EQ(lista->lng_NumAvisos_Rapida(), 2);
    EXPECT_EQ(lista->lngNumErrores(), 2);
    EXPECT_EQ(lista->lngNumElementosNoMostrados(), 1);

    lista->lngNumMax_Errores(1);
    // Code 7 takes the single place and code 8 is dropped, so the running count stays at 1.
    EXPECT_TRUE(lista->booAgregarError(7, "DECLARANTE", 0, "NIF"));
    EXPECT_TRUE(lista->booAgregarError(8, "DECLARANTE", 0, "NIF"));
    EXPECT_TRUE(lista->booDemasiados_ErroresGraves());
    EXPECT_EQ(lista->lng_NumErroresGraves_Rapida(), 1);
    // Messages are never capped.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(lista->booAgregarError(60, "OTROS", 0, "$AVISO"));
    EXPECT_EQ(lista->lng_NumMensajes_Rapida(), 3);
    // A limit of 0 means no limit, so the question answers false. The dropped error is still
    // remembered: with a limit of 5 the answer is true again, although one grave error is stored.
    lista->lngNumMax_Errores(0);
    EXPECT_FALSE(lista->booDemasiados_ErroresGraves());
    lista->lngNumMax_Errores(5);
    EXPECT_TRUE(lista->booDemasiados_ErroresGraves());
}

// Records the findings so that each sorting rule has to overrule the recording order or a later
// rule.
TEST_F(ListaErrores, FirstErrorByObjectThenFieldThenErrorOrder) {
    // Object order beats everything: DEC130 (20) recorded first, DECLARANTE (10) wins.
    ASSERT_TRUE(lista->booAgregarError(1, "DEC130", 0, "EJERCICIO"));
    // On DECLARANTE: the generic field sorts after every real field ...
    ASSERT_TRUE(lista->booAgregarError(3, "DECLARANTE", 0, "$GENERAL"));
    ASSERT_TRUE(lista->booAgregarError(9, "DECLARANTE", 0, "CUENTA"));
    // ... field order (NOMBRE 2 before CUENTA 6), then error order (7 before 8),
    // then the first recorded.
    ASSERT_TRUE(lista->booAgregarError(8, "DECLARANTE", 0, "NOMBRE", "", 0, 0, "A"));
    ASSERT_TRUE(lista->booAgregarError(7, "DECLARANTE", 0, "NOMBRE", "", 0, 0, "B"));
    ASSERT_TRUE(lista->booAgregarError(7, "DECLARANTE", 0, "NOMBRE", "", 0, 0, "C"));
    // Warnings play no part in the choice of the first grave error.
    ASSERT_TRUE(lista->booAgregarError(50, "DECLARANTE", 0, "NIF"));
    // Traced: DECLARANTE leaves codes 3, 9, 8, 7 and 7; NOMBRE leaves 8, 7 and 7; the error order
    // leaves the two 7s, and "B" was recorded before "C".
    const RegErrorPtr primero = lista->objPrimerError();
    ASSERT_TRUE(primero);
    EXPECT_EQ(primero->objCampo->strValor, "B");
    EXPECT_EQ(lista->objPrimerAviso()->objCampo->strNombre, "NIF");

    // A stored type of " grave " is grave for every question.
    ASSERT_TRUE(lista->booAgregarError(5, "DECLARANTE", 0, "NOMBRE"));
    // Code 5 was recorded last but stands first in the error order, so it wins among the findings
    // on NOMBRE.
    EXPECT_EQ(lista->objPrimerError()->lngCodigo, 5);
    // Six grave errors from above plus code 5; the warning is not counted. The running count and
    // the recount through the manager must agree as long as nothing was removed.
    EXPECT_EQ(lista->lng_NumErroresGraves_Rapida(), 7);
    EXPECT_EQ(lista->lngNumErroresGraves(*gestor), 7);
}

// A missing warning gives null, and no answer is queued for it. A missing grave error gives null
// after a box with an empty title, which is why strMensajePrimerError tests for presence before it
// asks.
TEST_F(ListaErrores, NoRecordOfATypeGivesNothing) {
    ASSERT_TRUE(lista->booAgregarError(60, "OTROS", 0, "$GENERAL"));
    EXPECT_FALSE(lista->objPrimerAviso());
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(lista->objPrimerError());
    EXPECT_EQ(textos(h), QStringList({"No se pudo encontrar ningún registro del tipo 'GRAVE' en la lista de errores."}));
    EXPECT_EQ(titulos(h), QStringList({""}));
    EXPECT_EQ(lista->objPrimerMensaje()->lngCodigo, 60);
}

// Three sources of numbers: the presence questions and the recounts read the collection, while the
// Rapida counts are kept at recording time.
TEST_F(ListaErrores, PresenceAndRecountsFollowRemovalsRunningCountsDoNot) {
    EXPECT_FALSE(lista->booHayErroresGraves());
    ASSERT_TRUE(lista->booAgregarError(7, "DECLARANTE", 0, "NIF"));
    ASSERT_TRUE(lista->booAgregarError(50, "DECLARANTE", 0, "NIF"));
    ASSERT_TRUE(lista->booAgregarError(60, "DECLARANTE", 0, "NIF"));
    EXPECT_TRUE(lista->booHayErroresGraves());
    EXPECT_TRUE(lista->booHayAvisos());
    EXPECT_TRUE(lista->booHayMensajes());
    EXPECT_EQ(lista->lngNumAvisos(*gestor), 1);
    EXPECT_EQ(lista->lngNumMensajes(*gestor), 1);

    // Takes out code 7, the first record. The recount drops to 0 while the running count stays at
    // 1, so code that removes records must not rely on the latter.
    lista->colErrores()->Remove(1);
    EXPECT_FALSE(lista->booHayErroresGraves());
    EXPECT_EQ(lista->lngNumErroresGraves(*gestor), 0);
    EXPECT_EQ(lista->lngNumErrores(), 2);
    EXPECT_EQ(lista->lngNumElementosRegistrados(), 2);
    EXPECT_EQ(lista->lng_NumErroresGraves_Rapida(), 1);

    // A list without a collection behaves as an empty one.
    lista->colErrores(nullptr);
    EXPECT_EQ(lista->lngNumErrores(), 0);
    EXPECT_FALSE(lista->booHayAvisos());
}

// A list built directly, not through objCrearListaErrores, knows the type codes but has no
// definitions, so recording ends in the box for an unknown code.
TEST(ListaErroresSuelta, AListOnItsOwnKnowsNoCode) {
    clsListaErrores lista;
    EXPECT_EQ(lista.strCodigoGRAVE(), "GRAVE");
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "No existe el error con código 7");
    EXPECT_FALSE(lista.booAgregarError(7, "DECLARANTE", 0, "NIF"));
}

// Keys and values are both upper-cased, so " NIF " repeats "nif" and is refused, and the first
// value reads back as "X". Reading an unknown key gives "" and a box, hence the second queued
// answer.
TEST(Identificacion, KeysAreNormalisedAndKeepTheirFirstValue) {
    clsIdentificacion id;
    EXPECT_TRUE(id.booAgregarClave("nif", "x"));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    EXPECT_FALSE(id.booAgregarClave(" NIF ", "y"));
    EXPECT_EQ(id.strValorClave("nif"), "X");
    EXPECT_EQ(id.strValorClave("otro"), "");
    EXPECT_EQ(textos(h), QStringList({"La clave NIF ya existe en la lista de claves",
                                      "La clave OTRO no existe en la lista de claves"}));
    EXPECT_EQ(titulos(h), QStringList({"Agregar Clave", "Valor Clave"}));
}

}  // namespace

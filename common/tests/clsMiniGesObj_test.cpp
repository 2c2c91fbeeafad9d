/*
 * Checks a registry of object definitions that hands out instances as keyed collections. A test
 * defines an object, adds typed properties to it, creates an instance filled with converted
 * defaults, and then reads or writes values through members made for one type each. The order
 * matters, because a property needs its object and an instance needs its definition. The typed
 * members consult the definition as well as the instance, so a wrong object, property or type ends
 * in a message box. For refusals the tests check both the recorded boxes and the state left
 * behind.
 */
#include "common/clsMiniGesObj.h"

#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

// Keys come back in insertion order, which lets the tests see when an entry has been removed and
// added again.
QStringList claves(const vb::CollectionPtr& c) { return c->Keys(); }

// gtest builds a new fixture for each TEST_F, so definitions and recorded messages do not carry
// over between tests. Tests that expect boxes install h with a ScopedHandler.
class MiniGesObj : public ::testing::Test {
protected:
    // An object CONTROL with properties A (STR), B (LNG) and C (BOO).
    void definir() {
        ASSERT_TRUE(g.booAgregarObjeto("Control", "Un control", "TABLA"));
        QString campo, separador;
        // Case and outer blanks in names and type codes are evened out: a becomes A and " lng "
        // becomes LNG. campo and separador are passed by reference and can be filled in by the
        // call, so they are set again before the next one.
        ASSERT_TRUE(g.booAgregarPropiedad("control", "a", " Texto A ", "str", true, " x ", campo, separador));
        campo.clear();
        separador = "#";
        ASSERT_TRUE(g.booAgregarPropiedad("CONTROL", "B", "Número B", " lng ", false, "", campo, separador));
        // An empty field name is replaced by the property's name, while a separator that was
        // supplied is kept.
        EXPECT_EQ(campo, "B");
        EXPECT_EQ(separador, "#");
        campo = "CAMPO_C";
        separador.clear();
        ASSERT_TRUE(g.booAgregarPropiedad("CONTROL", "C", "Marca C", "BOO", false, "", campo, separador));
        // The reverse case: the supplied field name stays and the empty separator becomes a single
        // quote.
        EXPECT_EQ(separador, "'");
    }

    clsMiniGesObj g;
    ui::ScriptedHandler h;
};

TEST_F(MiniGesObj, DefinitionsAndInstanceDefaults) {
    definir();
    EXPECT_EQ(g.strObjetoTabla("CONTROL"), "TABLA");
    // The entries of this list carry no keys, so they are reached by position, counting from 1.
    EXPECT_EQ(claves(g.colPropiedades("CONTROL")), QStringList({"", "", ""}));
    const auto nombres = g.colPropiedades("control");
    EXPECT_EQ(nombres->Item(1).toString(), "A");
    EXPECT_EQ(nombres->Item(3).toString(), "C");
    EXPECT_EQ(g.strPropiedadDescripcion("CONTROL", 1), "Texto A");
    EXPECT_EQ(g.strPropiedadDescripcion("CONTROL", "B"), "Número B");
    EXPECT_EQ(g.strPropiedadCampoBD("CONTROL", "C"), "CAMPO_C");
    EXPECT_EQ(g.strPropiedadSeparadorBD("CONTROL", "A"), "'");
    EXPECT_EQ(g.strPropiedadTipo("CONTROL", "B"), "LNG");
    EXPECT_EQ(g.booPropiedadObligatorio("CONTROL", "A"), "Verdadero");

    // A collection passed in is emptied before it is filled, so Z must be gone afterwards.
    auto instancia = vb::Collection::create();
    instancia->Add(QStringLiteral("viejo"), "Z");
    ASSERT_TRUE(g.booCrearObjeto(" control ", instancia));
    EXPECT_EQ(claves(instancia), QStringList({"A", "B", "C"}));
    EXPECT_EQ(g.strValor(instancia, "CONTROL", "A"), " x ");  // a text default keeps its blanks
    EXPECT_EQ(g.lngValor(instancia, "CONTROL", "B"), 0);
    EXPECT_FALSE(g.booValor(instancia, "CONTROL", "C"));

    g.strValor(instancia, "control", " a ", "nuevo");
    // A written value goes to the end of the collection, so A, B, C becomes B, C, A. Code that
    // walks an instance cannot rely on the order of definition.
    EXPECT_EQ(claves(instancia), QStringList({"B", "C", "A"}));
    EXPECT_EQ(g.strValor(instancia, "CONTROL", "A"), "nuevo");
    g.lngValor(instancia, "CONTROL", "B", -7);
    g.booValor(instancia, "CONTROL", "C", true);
    EXPECT_EQ(g.lngValor(instancia, "CONTROL", "B"), -7);
    EXPECT_TRUE(g.booValor(instancia, "CONTROL", "C"));

    vb::CollectionPtr nueva;  // none given: one is made
    ASSERT_TRUE(g.booCrearObjeto("CONTROL", nueva));
    EXPECT_EQ(nueva->Count(), 3);
}

// One default text, the type code it is declared with, and the value a new instance must then
// hold.
struct CasoDefecto {
    const char* tipo;
    QString texto;
    QVariant esperado;
};

TEST_F(MiniGesObj, DefaultsByType) {
    ASSERT_TRUE(g.booAgregarObjeto("O", "", ""));
    // Default texts use a decimal comma. For LNG, blank text gives 0 and halves go to the even
    // neighbour; for BOO, both Verdadero and a non-zero number such as -1 are true.
    const std::vector<CasoDefecto> casos = {
        {"CUR", "", QVariant::fromValue(vb::Currency())},
        {"CUR", "12,5", QVariant::fromValue(vb::Currency::fromDouble(12.5))},
        {"LNG", "  ", 0},
        {"LNG", "2,5", 2},  // halves to the even neighbour
        {"LNG", "3,5", 4},
        {"BOO", "", false},
        {"BOO", "Verdadero", true},
        {"BOO", "0", false},
        {"BOO", "-1", true},
    };
    int n = 0;
    for (const CasoDefecto& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString() + " " + caso.tipo);
        // The cases all add to the same object, where a repeated property name would be refused,
        // hence P1, P2 and so on. Later instances also hold the earlier properties, so the value
        // is fetched by name.
        const QString propiedad = QStringLiteral("P%1").arg(++n);
        QString campo, separador;
        ASSERT_TRUE(g.booAgregarPropiedad("O", propiedad, "", caso.tipo, false, caso.texto, campo, separador));
        vb::CollectionPtr instancia;
        ASSERT_TRUE(g.booCrearObjeto("O", instancia));
        const QVariant valor = instancia->Item(propiedad);
        // Currency values are unwrapped first, so that the comparison uses Currency's own
        // equality.
        if (caso.esperado.metaType() == QMetaType::fromType<vb::Currency>())
            EXPECT_EQ(valor.value<vb::Currency>(), caso.esperado.value<vb::Currency>());
        else
            EXPECT_EQ(valor, caso.esperado);
    }
}

TEST_F(MiniGesObj, RefusedDefinitionsAndTheirMessages) {
    ui::ScopedHandler s(h);
    // The trailing blank and the case do not count, so CONTROL collides with this definition and
    // the object count stays at 1.
    ASSERT_TRUE(g.booAgregarObjeto("Control ", "", ""));
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(g.booAgregarObjeto("CONTROL", "otra", ""));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "Agregar Objeto");
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Information);
    EXPECT_EQ(g.colObjetos()->Count(), 1);

    h.clear();
    QString campo, separador;
    // Two boxes are expected: the failed lookup of the object comes first, then the text saying
    // what has to be created before.
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    EXPECT_FALSE(g.booAgregarPropiedad("NADA", "P", "", "STR", false, "", campo, separador));
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].title, "Agregar Propiedad");
    EXPECT_EQ(h.messages()[1].text, "Antes de agregar la propiedad 'P', debe crear el objeto 'NADA'.");
    EXPECT_EQ(h.messages()[1].icon, ui::Icon::Information);
    EXPECT_EQ(h.messages()[1].title, "");

    h.clear();
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(g.booAgregarPropiedad("CONTROL", "P", "", "INT", false, "", campo, separador));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, "La propiedad 'P' tiene un tipo desconocido: 'INT'.");

    h.clear();
    h.answerMessage(ui::Answer::OK);
    // The default is converted when the property is added, so doce is refused here and not when an
    // instance is created. Neither this refusal nor the one for INT leaves a property behind.
    EXPECT_FALSE(g.booAgregarPropiedad("CONTROL", "N", "", "LNG", false, "doce", campo, separador));
    EXPECT_EQ(h.messages()[0].title, "Agregar Propiedad");
    EXPECT_EQ(g.colPropiedades("CONTROL")->Count(), 0);

    h.clear();
    ASSERT_TRUE(g.booAgregarPropiedad("CONTROL", "P", "", "STR", false, "uno", campo, separador));
    h.answerMessage(ui::Answer::OK);
    // A duplicate is refused without touching the first definition, so new instances still get
    // uno.
    EXPECT_FALSE(g.booAgregarPropiedad("CONTROL", "P", "", "STR", false, "dos", campo, separador));
    vb::CollectionPtr instancia;
    ASSERT_TRUE(g.booCrearObjeto("CONTROL", instancia));
    EXPECT_EQ(instancia->Item("P").toString(), "uno");

    h.clear();
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    EXPECT_FALSE(g.booCrearObjeto("NADA", instancia));
    // The instance held P before the call. It is emptied even though the definition is not found,
    // so a caller must not count on its old contents after a failure.
    EXPECT_EQ(instancia->Count(), 0);
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].title, "Crear Objeto");
    EXPECT_EQ(h.messages()[1].text, "No se encuentra la definición del objeto 'NADA'");
}

TEST_F(MiniGesObj, TypedMembersCheckObjectPropertyAndType) {
    definir();
    vb::CollectionPtr instancia;
    ASSERT_TRUE(g.booCrearObjeto("CONTROL", instancia));
    ui::ScopedHandler s(h);

    // A type mismatch: one box, no icon, the instance untouched.
    h.answerMessage(ui::Answer::OK);
    g.strValor(instancia, "CONTROL", "B", "texto");
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, "El tipo de la propiedad 'B' del objeto 'CONTROL' es 'LNG' pretende utilizarla como 'STR'");
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::None);
    // Had B been written, it would have moved to the end, so the unchanged key order shows that
    // nothing was replaced.
    EXPECT_EQ(claves(instancia), QStringList({"A", "B", "C"}));

    h.clear();
    h.answerMessage(ui::Answer::OK);
    // C is a BOO, so the LNG getter refuses it and returns 0. The returned value alone does not
    // tell a failure from a stored 0.
    EXPECT_EQ(g.lngValor(instancia, "CONTROL", "C"), 0);

    // A missing object: the failed lookup, then the message naming it.
    h.clear();
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    EXPECT_EQ(g.strValor(instancia, "OTRO", "A"), "");
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].title, "Tipo Correcto");
    EXPECT_EQ(h.messages()[1].text, "El objeto 'OTRO' no se encuentra definido.");

    h.clear();
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    g.booValor(instancia, "CONTROL", "Z", true);
    EXPECT_EQ(h.messages()[1].text, "La propiedad 'Z' del objeto 'CONTROL' no se encuentra definida.");

    // An instance that lacks the property: the member's own title, then the message.
    h.clear();
    // Removes A from the instance only. The definition remains, so the type check passes and the
    // failure comes from the access to the instance.
    instancia->Remove("A");
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    g.strValor(instancia, "CONTROL", "A", "x");
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].title, "Property Let strValor");
    EXPECT_EQ(h.messages()[1].text, "No se encuentra la propiedad 'A' del objeto 'CONTROL'.");
    // A write does not create a property that the instance lacks.
    EXPECT_FALSE(instancia->Exists("A"));
    h.clear();
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    EXPECT_EQ(g.strValor(instancia, "CONTROL", "A"), "");
    EXPECT_EQ(h.messages()[0].title, "Property get strValor");

    h.clear();
    h.answerMessage(ui::Answer::OK);
    EXPECT_EQ(g.strPropiedadTipo("CONTROL", "NADA"), "");
    EXPECT_EQ(h.messages()[0].title, "Tipo de Propiedad");
    h.answerMessage(ui::Answer::OK);
    // An unknown object gives an empty collection and not a null pointer, so Count can be called
    // on the result.
    EXPECT_EQ(g.colPropiedades("NADA")->Count(), 0);
}

}  // namespace

/*
 * Checks booValidarDisenoBaseDatos, which compares a list of expected tables and fields with the
 * open database. Each test connects to a fresh schema of two tables and one view, builds the list
 * with entrada, and looks at both the result and what is left in the list. The leftovers matter
 * because validation takes entries out as it goes, so a list can't be used for a second call.
 * Failures also show a message box, which a scripted handler answers and records.
 */
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/database/storage/tests/almacfixture.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

const QString kEsquema = QStringLiteral(
    "CREATE TABLE PERSONAS (NIF TEXT PRIMARY KEY, NOMBRE TEXT);"
    "CREATE TABLE [DECLARACION 130] (NIF TEXT, EJERCICIO INTEGER, PERIODO TEXT, CONTADOR INTEGER);"
    "CREATE VIEW RESUMEN_DECLARANTES AS SELECT NIF, NOMBRE FROM PERSONAS;");

// Builds one list entry: the table name under the key TABLA and a nested collection of field
// names, without keys, under CAMPOS. An empty campos still gives a CAMPOS collection, with no
// items.
vb::CollectionPtr entrada(const char* tabla, std::initializer_list<const char*> campos) {
    auto e = vb::Collection::create();
    e->Add(QString::fromLatin1(tabla), QStringLiteral("TABLA"));
    auto c = vb::Collection::create();
    for (const char* campo : campos) c->Add(QString::fromLatin1(campo));
    e->Add(c, QStringLiteral("CAMPOS"));
    return e;
}

class Diseno : public AlmacFixture {
protected:
    void SetUp() override { ASSERT_TRUE(almac.booConectar(crear(kEsquema), false, true, 2015)); }
    clsInterfazAlmacDAO36 almac;
};

TEST_F(Diseno, MatchingSchemaPassesAndTheListIsConsumed) {
    auto lista = vb::Collection::create();
    // An empty list passes: nothing is expected, so nothing can be missing.
    EXPECT_TRUE(almac.booValidarDisenoBaseDatos(lista));
    lista->Add(entrada("[personas]", {"[nif]", "[Nombre]"}));
    lista->Add(entrada("[DECLARACION 130]", {"[NIF]", "[CONTADOR]"}));
    lista->Add(entrada("[RESUMEN_DECLARANTES]", {"[NOMBRE]"}));
    lista->Add(entrada("[PERSONAS]", {}));
    EXPECT_TRUE(almac.booValidarDisenoBaseDatos(lista));
    EXPECT_EQ(lista->Count(), 0);
}

TEST_F(Diseno, NamesWhatIsMissingAndStops) {
    struct Caso {
        std::vector<vb::CollectionPtr> entradas;
        const char* mensaje;
        int quedan;
    };
    // quedan is how many entries remain after the failure. In the first case the valid entry and
    // the failing one are gone and the third was never reached, which leaves 1.
    const Caso casos[] = {
        {{entrada("[PERSONAS]", {"[NIF]"}), entrada("[FALTA]", {"[NIF]"}), entrada("[PERSONAS]", {"[NIF]"})},
         "No existe la tabla ni la consulta '[FALTA]' en la base de datos.", 1},
        {{entrada("[PERSONAS]", {"[NIF]", "[APELLIDO]", "[NOMBRE]"})},
         "No existe el campo '[APELLIDO]' en la Tabla '[PERSONAS]' de la base de datos.", 0},
        {{entrada("[RESUMEN_DECLARANTES]", {"[EJERCICIO]"})},
         "No existe el campo '[EJERCICIO]' en la consulta '[RESUMEN_DECLARANTES]' de la base de datos.", 0},
    };
    for (const Caso& c : casos) {
        auto lista = vb::Collection::create();
        for (const auto& e : c.entradas) lista->Add(e);
        // A new handler for each case keeps the message count at one per failure.
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        h.answerMessage(ui::Answer::OK);
        EXPECT_FALSE(almac.booValidarDisenoBaseDatos(lista));
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages()[0].text, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(h.messages()[0].title, QStringLiteral("Comprobación del diseño de la Base de Datos"));
        EXPECT_EQ(lista->Count(), c.quedan);
    }
    // The failing entry keeps the fields after the missing one.
    auto lista = vb::Collection::create();
    // Holding e here keeps the entry reachable after validation has removed it from lista.
    auto e = entrada("[PERSONAS]", {"[NIF]", "[APELLIDO]", "[NOMBRE]"});
    lista->Add(e);
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(almac.booValidarDisenoBaseDatos(lista));
    EXPECT_EQ(e->collection(QStringLiteral("CAMPOS"))->Count(), 1);
}

}  // namespace

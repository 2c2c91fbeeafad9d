// The error tree: groups, lines, the limit on lines and the pruning of empty groups.
#include "libs/filing/dialogs/clsArbolErrores.h"

#include "apoyo.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh tree and a fresh scripted handler. The member order matters: scope is
// built from h and must be destroyed before it, and C++ destroys members in reverse order of
// declaration.
class ArbolErrores : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
    print::printers::ScopedStandIns sinImpresoras{{}, QString()};
    clsArbolErrores arbol;

    // The key must be given as the tree stores it, trimmed and in upper case, as the tests below
    // do.
    GrupoErroresPtr grupo(const QString& clave) { return GrupoDe(arbol.colErrores()->Item(clave)); }
};

TEST_F(ArbolErrores, GroupsAreKeyedTrimmedAndUpperCasedAndADuplicateKeepsTheFirst) {
    // The key ' k_1 ' is stored as 'K_1', so the group added next under 'K_1' counts as a
    // duplicate although the two texts differ.
    arbol.AgregarGrupo(QStringLiteral("Primero"), QStringLiteral(" k_1 "), QString(), true, QStringLiteral("GRUPO"));
    // The answer has to be scripted before the call that raises the message; the same order holds
    // in the other tests here.
    h.answerMessage(ui::Answer::OK, QStringLiteral("Ya existe un grupo de errores con la clave 'K_1'"));
    arbol.AgregarGrupo(QStringLiteral("Segundo"), QStringLiteral("K_1"), QString(), false, QStringLiteral("ERROR"));
    ASSERT_EQ(arbol.colErrores()->Count(), 1);
    EXPECT_EQ(grupo("K_1")->strDescripcion(), QStringLiteral("Primero"));
    EXPECT_EQ(arbol.colErrores()->KeyAt(1), QStringLiteral("K_1"));
    EXPECT_EQ(h.messages().at(0).icon, ui::Icon::None);
}

// An unknown parent is reported but does not refuse the group: all three groups end up in the
// tree. The parent's key is normalised like the group's own, so ' nadie ' is kept and reported as
// 'NADIE'.
TEST_F(ArbolErrores, AGroupWithoutItsParentStaysUnlinkedAndSoDoesOneThatNamesItself) {
    arbol.AgregarGrupo(QStringLiteral("A"), QStringLiteral("A"), QString(), true, QStringLiteral("INFORMATIVO"));
    h.answerMessage(ui::Answer::OK, QStringLiteral("No se encuentra el grupo padre 'NADIE'."));
    arbol.AgregarGrupo(QStringLiteral("B"), QStringLiteral("B"), QStringLiteral(" nadie "), true, QString());
    h.answerMessage(ui::Answer::OK, QStringLiteral("No se encuentra el grupo padre 'C'."));
    // The parent 'C' is reported as not found although the group being added has that very key. So
    // C does not become its own child, and a count that walks down the children cannot go round in
    // a circle.
    arbol.AgregarGrupo(QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("C"), true, QString());
    EXPECT_EQ(arbol.colErrores()->Count(), 3);
    EXPECT_EQ(grupo("B")->strClavePadre(), QStringLiteral("NADIE"));
    EXPECT_EQ(grupo("C")->colHijos()->Count(), 0);
    EXPECT_EQ(h.messages().at(1).icon, ui::Icon::Information);
    // Counting the self-named group's lines ends.
    ASSERT_TRUE(arbol.booAgregarError(QStringLiteral("C"), QStringLiteral("m"), QString(), QString()));
    EXPECT_EQ(grupo("C")->lngNumeroErrores(arbol.colErrores()), 1);
}

// The group's key is matched without regard to case but is not trimmed: 'g1' finds G1, while ' G1'
// is refused and the message quotes it with its blank. The three texts of a line are trimmed
// before they are stored.
TEST_F(ArbolErrores, LinesAreFoundByKeyInAnyCaseButNotWithBlanks) {
    arbol.AgregarGrupo(QStringLiteral("G"), QStringLiteral("G1"), QString(), true, QString());
    EXPECT_TRUE(arbol.booAgregarError(QStringLiteral("g1"), QStringLiteral(" mensaje "), QStringLiteral(" campo "),
                                      QStringLiteral(" valor ")));
    h.answerMessage(ui::Answer::OK, QStringLiteral("No existe el grupo de errores ' G1'"));
    EXPECT_FALSE(arbol.booAgregarError(QStringLiteral(" G1"), QStringLiteral("m"), QString(), QString()));
    // A refused line does not count toward the total.
    EXPECT_EQ(arbol.lngNumErrores(), 1);
    EXPECT_EQ(testsupport::texts(grupo("G1")->colErrores()->collection(1)),
              QStringList({QStringLiteral("mensaje"), QStringLiteral("campo"), QStringLiteral("valor")}));
}

TEST_F(ArbolErrores, TheLineAfterTheLimitIsDroppedAndFlagged) {
    arbol.AgregarGrupo(QStringLiteral("G"), QStringLiteral("G"), QString(), true, QString());
    // Exactly 500 lines fit. Reaching the limit does not raise the flag; only the attempt to go
    // past it does.
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(arbol.booAgregarError(QStringLiteral("G"), QStringLiteral("m"), {}, {}));
    EXPECT_FALSE(arbol.booDemasiadosErrores());
    EXPECT_TRUE(arbol.booAgregarError(QStringLiteral("G"), QStringLiteral("501"), {}, {}));
    EXPECT_TRUE(arbol.booDemasiadosErrores());
    EXPECT_EQ(arbol.lngNumErrores(), 500);
    EXPECT_EQ(grupo("G")->colErrores()->Count(), 500);
    // Starting again clears the groups, the count and the flag, but the maximum stays at 500.
    arbol.Inicializar();
    EXPECT_FALSE(arbol.booDemasiadosErrores());
    EXPECT_EQ(arbol.lngNumErrores(), 0);
    EXPECT_EQ(arbol.lngNumeroMaximoErrores(), 500);
    EXPECT_EQ(arbol.colErrores()->Count(), 0);
}

TEST_F(ArbolErrores, ShortRecordsArePaddedToThreeAndABadRecordStopsTheRest) {
    arbol.AgregarGrupo(QStringLiteral("G"), QStringLiteral("G"), QString(), true, QString());
    auto corto = vb::Collection::create();
    corto->Add(QStringLiteral("solo mensaje"));
    auto registros = vb::Collection::create();
    registros->Add(corto);
    // A plain string stands where a collection is expected. The record before it is kept, the one
    // after it is never reached, and so the group ends with one line.
    registros->Add(QStringLiteral("no es un registro"));
    auto despues = vb::Collection::create();
    despues->Add(QStringLiteral("nunca"));
    registros->Add(despues);
    h.answerMessage(ui::Answer::OK);
    arbol.AgregarColeccionErrores(QStringLiteral("G"), registros);
    // The padding is done on the caller's own collection: corto goes from one item to three, the
    // two new ones being empty.
    EXPECT_EQ(corto->Count(), 3);
    EXPECT_EQ(testsupport::texts(grupo("G")->colErrores()->collection(1)),
              QStringList({QStringLiteral("solo mensaje"), QString(), QString()}));
    EXPECT_EQ(grupo("G")->colErrores()->Count(), 1);
    EXPECT_EQ(h.messages().at(0).title, QStringLiteral("AgregarColeccionErrores"));
}

TEST_F(ArbolErrores, PicturesAndCountsFollowTypesAndChildren) {
    struct Caso {
        const char* tipo;
        int imagen;
    };
    // The type is compared trimmed and in any case, so ' grupo ' gives 2 like 'GRUPO'. An unknown
    // or empty type gives picture 0.
    const Caso casos[] = {{"INFORMATIVO", 3}, {" grupo ", 2}, {"Error", 1}, {"AVISO", 0}, {"", 0}};
    for (const Caso& c : casos) {
        clsGrupoErrores g;
        g.strTipoGrupo(QString::fromUtf8(c.tipo));
        EXPECT_EQ(g.intImagen(), c.imagen) << c.tipo;
    }
    arbol.AgregarGrupo(QStringLiteral("A"), QStringLiteral("A"), QString(), true, QString());
    arbol.AgregarGrupo(QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("A"), true, QString());
    for (int i = 0; i < 2; ++i) arbol.booAgregarError(QStringLiteral("A"), QStringLiteral("a"), {}, {});
    for (int i = 0; i < 3; ++i) arbol.booAgregarError(QStringLiteral("B"), QStringLiteral("b"), {}, {});
    // A group's count takes in its children's lines: 2 of A plus 3 of B make 5.
    EXPECT_EQ(grupo("A")->lngNumeroErrores(arbol.colErrores()), 5);
    h.answerMessage(ui::Answer::OK);
    // Removing a child that isn't there ends in a message, not in silence.
    grupo("A")->EliminarHijo(QStringLiteral("zz"));
    EXPECT_EQ(h.messages().back().title, QStringLiteral("Eliminar Hijo"));
}

// Adds the messages that the pruning and the window need. Their database is made in dir, which
// exists by then because the base class is built first.
class Poda : public ArbolErrores {
protected:
    std::unique_ptr<clsGesMSG> mensajes = apoyo::Mensajes(dir);
    // Builds A over B over C, none with a line. A parent must be added before its child, or the
    // child stays unlinked.
    void Cadena() {
        arbol.AgregarGrupo(QStringLiteral("A"), QStringLiteral("A"), QString(), true, QString());
        arbol.AgregarGrupo(QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("A"), true, QString());
        arbol.AgregarGrupo(QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("B"), true, QString());
    }
};

TEST_F(Poda, AnEmptyLeafGoesAndItsParentKeepsItsOtherChildren) {
    Cadena();
    arbol.AgregarGrupo(QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("B"), true, QString());
    arbol.booAgregarError(QStringLiteral("D"), QStringLiteral("línea"), {}, {});
    // C is empty and goes, and it also leaves B's list of children. B and A have no lines of their
    // own but stay, since D below them holds one.
    arbol.EliminarNodosVacios(*mensajes);
    EXPECT_EQ(arbol.colErrores()->Keys(), QStringList({"A", "B", "D"}));
    EXPECT_EQ(testsupport::texts(grupo("B")->colHijos()), QStringList({"D"}));
}

// Once C is gone B has no children left, and after B neither has A, so three passes are needed to
// empty the tree.
TEST_F(Poda, AChainWithoutLinesGoesOneLevelAPass) {
    Cadena();
    arbol.EliminarNodosVacios(*mensajes);
    EXPECT_EQ(arbol.colErrores()->Count(), 0);
}

TEST_F(Poda, AGroupThatNamesItselfIsPrunedToo) {
    h.answerMessage(ui::Answer::OK, QStringLiteral("No se encuentra el grupo padre"));
    // The scripted answer is used up here, when S is added. The pruning must then cope with a
    // group whose stored parent is itself.
    arbol.AgregarGrupo(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), true, QString());
    arbol.EliminarNodosVacios(*mensajes);
    EXPECT_EQ(arbol.colErrores()->Count(), 0);
}

TEST_F(Poda, AMissingParentIsReportedAndStopsFurtherPasses) {
    Cadena();
    h.answerMessage(ui::Answer::OK, QStringLiteral("No se encuentra el grupo padre"));
    arbol.AgregarGrupo(QStringLiteral("H"), QStringLiteral("H"), QStringLiteral("X"), true, QString());
    // A second answer is needed because H's parent X is missed twice: when H is added and again
    // when the pruning takes H away.
    h.answerMessage(ui::Answer::OK);
    arbol.EliminarNodosVacios(*mensajes);
    EXPECT_EQ(h.messages().back().title, QStringLiteral("Eliminar Nodos Vacios"));
    // C and H went in the first pass; B, now empty, stays as no second pass ran.
    EXPECT_EQ(arbol.colErrores()->Keys(), QStringList({"A", "B"}));
}

TEST_F(Poda, AnEmptyTreeShowsNoWindow) {
    // With no groups there is nothing to list, so the call must return without opening a dialog.
    arbol.MostrarVentana(*mensajes);
    EXPECT_TRUE(h.dialogs().empty());
}

}  // namespace

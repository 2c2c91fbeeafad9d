// The filter boxes: their definition, their values, the box filled and the choice.
#include "libs/filing/manager/clsComboConsulta.h"

#include "common/clsGesMSG.h"
#include "gestor_apoyo.h"
#include "libs/filing/manager/clsCampoConsulta.h"
#include "platform/ui/scriptedhandler.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

// Each test loads one box straight from a definition row built in memory, on top of a manager that
// SetUp has already configured. That order matters: booCargar looks up the fields a box names
// among those the manager loaded. The three rows give DESTINO a NULL, a code with a trailing blank
// and a plain code, inserted out of code order.
class Combo : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
    print::printers::ScopedStandIns impresoras{{}, QString()};
    clsGesPresentacion g;

    void SetUp() override {
        g.strBD(gestor_apoyo::Datos(dir, QStringLiteral(
            "INSERT INTO LST03 (NIF, EJERCICIO, DESTINO, DES_DESTINO_CAS) VALUES"
            " ('1', 2014, NULL, 'Sin destino'), ('2', 2014, 'P ', 'Presentada'), ('3', 2013, 'A', 'Anulada');")));
        g.strConsulta(QStringLiteral("LST03"));
        g.strFicConfiguracion(dir.filePath(QStringLiteral("c.ini")));
        ASSERT_TRUE(g.booCargarConfiguracion(gestor_apoyo::Definiciones(dir)));
    }
    vb::CollectionPtr Fila(const char* todos, const char* anchura) {
        auto fila = vb::Collection::create();
        fila->Add(QStringLiteral("DESTINO"), QStringLiteral("NOMBRE"));
        fila->Add(QStringLiteral("Destino"), QStringLiteral("DES_CAS"));
        fila->Add(QStringLiteral("Helmuga"), QStringLiteral("DES_EUS"));
        fila->Add(QStringLiteral("DESTINO"), QStringLiteral("CAMPO_CODIGO"));
        fila->Add(QStringLiteral("DES_DESTINO"), QStringLiteral("CAMPO_DESCRIPCION"));
        fila->Add(QString::fromLatin1(todos), QStringLiteral("OPCION_TODOS"));
        fila->Add(QString::fromLatin1(anchura), QStringLiteral("ANCHURA"));
        return fila;
    }
    // The box keeps a pointer to the fixture's manager, so a returned copy is good for as long as
    // the test runs. The manager has to be set before booCargar.
    clsComboConsulta Caja(const char* todos, const char* anchura = "1000") {
        clsComboConsulta c;
        c.objGesPresentacion = &g;
        EXPECT_TRUE(c.booCargar(Fila(todos, anchura)));
        return c;
    }
};

TEST_F(Combo, TheAllEntryAndTheWidthAsTheDefinitionSays) {
    struct Caso {
        const char* todos;
        bool conTodos;
    };
    // The option is trimmed and compared without case, but as a whole: " s " turns the entry on,
    // while "SI" does not.
    for (const Caso c : {Caso{" s ", true}, Caso{"S", true}, Caso{"N", false}, Caso{"SI", false}, Caso{"", false}}) {
        EXPECT_EQ(Caja(c.todos).booOpcionTodos, c.conTodos) << c.todos;
    }
    struct Ancho {
        const char* texto;
        int valor;
    };
    // Halves round to the even neighbour: 12.5 gives 12, but 13.5 gives 14. Text that is no number
    // and empty text both give 0 instead of failing the load.
    for (const Ancho a : {Ancho{"2500", 2500}, Ancho{"12,5", 12}, Ancho{"12.5", 12}, Ancho{"13.5", 14},
                          Ancho{"abc", 0}, Ancho{"", 0}}) {
        EXPECT_EQ(Caja("S", a.texto).lngAnchura, a.valor) << a.texto;
    }
    h.answerMessage(ui::Answer::OK);
    clsComboConsulta mala;
    mala.objGesPresentacion = &g;
    auto fila = Fila("S", "1");
    // A code field that the manager does not have makes the load return false after a message,
    // which is why an answer is queued first.
    fila->Replace(QStringLiteral("CAMPO_CODIGO"), QStringLiteral("NO_EXISTE"));
    EXPECT_FALSE(mala.booCargar(fila));
    EXPECT_EQ(h.messages().back().title, QStringLiteral("Cargar Valores de Combo"));
}

TEST_F(Combo, TheBoxSelectsTheCurrentChoiceAndAChoiceSetsTheFilter) {
    clsComboConsulta c = Caja("S");
    c.CargarValores();
    QComboBox caja;
    c.CargarComboBox(caja);
    ASSERT_EQ(caja.count(), 4);  // all, NULL, A, P
    EXPECT_EQ(caja.itemText(0), QStringLiteral("(Todos)"));
    EXPECT_EQ(caja.currentIndex(), 0);  // no choice is "all", not the row without a code after it
    EXPECT_EQ(caja.toolTip(), QStringLiteral("Destino"));
    // The match with the stored code "P " ignores case and the trailing blank.
    c.objCampoCodigo->strValorSeleccion = QStringLiteral("p");
    c.CargarComboBox(caja);
    EXPECT_EQ(caja.currentText(), QStringLiteral("Presentada"));
    struct Caso {
        int posicion;
        const char* valor;
    };
    // With the "all" entry at 0, the values start at position 1, so 2 is A and 3 is P. The code is
    // stored as the table has it, blank included. Position -1, nothing chosen, clears the filter
    // just as "all" does.
    for (const Caso k : {Caso{3, "P "}, Caso{0, ""}, Caso{2, "A"}, Caso{-1, ""}}) {
        c.lngValorSeleccionado(k.posicion);
        EXPECT_EQ(c.objCampoCodigo->strValorSeleccion, QString::fromLatin1(k.valor)) << k.posicion;
    }
    // Without the "all" entry the positions move down by one: 0 is the NULL code and 1 is A.
    clsComboConsulta sin = Caja("N");
    sin.CargarValores();
    sin.lngValorSeleccionado(0);
    EXPECT_EQ(sin.objCampoCodigo->strValorSeleccion, QString());  // the first value is the NULL code
    sin.lngValorSeleccionado(1);
    EXPECT_EQ(sin.objCampoCodigo->strValorSeleccion, QStringLiteral("A"));
    // A filter value that matches no row leaves the box without a selection; it does not fall back
    // to the first entry.
    sin.objCampoCodigo->strValorSeleccion = QStringLiteral("Z");
    sin.CargarComboBox(caja);
    EXPECT_EQ(caja.currentIndex(), -1);
    // Without an "all" entry, no choice is the row without a code.
    sin.objCampoCodigo->strValorSeleccion.clear();
    sin.CargarComboBox(caja);
    EXPECT_EQ(caja.currentIndex(), 0);
}

}  // namespace

#include "libs/additional/core/clsGestorPeriodos.h"
#include "libs/additional/core/tests/componente.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"

#include <QComboBox>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The concept, year and period lists of a header window.
class Cabecera : public QWidget {
public:
    Cabecera() {
        for (int i = 0; i < 3; ++i) {
            cbo[i] = new QComboBox(this);
            cbo[i]->setObjectName(QStringLiteral("cbo"));
            cbo[i]->setProperty("Index", i);
        }
    }
    QStringList textos(int i) const {
        QStringList out;
        for (int k = 0; k < cbo[i]->count(); ++k) out << cbo[i]->itemText(k);
        return out;
    }
    QComboBox* cbo[3];
};

// A read database of the main program: model 130 quarterly in three years,
// model 200 annual in one, two concepts of model 130 at positions 1 and 3,
// and two bodies.
const char* kLectura = R"(
CREATE TABLE DA_MOD_EJ_PER (MODELO TEXT, EJERCICIO INTEGER, TIPO_PERIODO TEXT);
CREATE TABLE DA_CONCEPTOS ([INDEX] INTEGER PRIMARY KEY, CONC_CAS TEXT, CONC_EUS TEXT, MODELO TEXT);
CREATE TABLE DA_ORGANO ([INDEX] INTEGER PRIMARY KEY, ORG_CAS TEXT, ORG_EUS TEXT);
INSERT INTO DA_MOD_EJ_PER VALUES ('130', 2012, 'T'), ('130', 2013, 'T'), ('130', 2014, 'T'), ('200', 2014, 'A'),
  ('300', 2014, 'M'), ('300', 2014, 'A');
INSERT INTO DA_CONCEPTOS VALUES (1, 'Pagos fraccionados', 'Zatikako ordainketak', '130'),
  (2, 'Sociedades', 'Sozietateak', '200'), (3, 'Pagos fraccionados bis', 'Zatikako ordainketak bis', '130');
INSERT INTO DA_ORGANO VALUES (1, 'Hacienda', 'Ogasuna'), (2, 'Otra', 'Beste bat');
)";

class Periodos : public ::testing::Test {
protected:
    void SetUp() override {
        {
            auto db = dao::DBEngine().CreateDatabase(tmp.path("LECTURA.MDB"));
            db->ExecuteScript(QString::fromUtf8(kLectura));
        }
        ASSERT_TRUE(lectura.booConectar(tmp.path("LECTURA.MDB"), false, true, 2014));
        ASSERT_TRUE(definiciones.booConectar(componente::enPrograma("_DA/DEZ14.MDB"), false, true, 2014));
        periodos.Hoy([this] { return hoy; });
        periodos.Inicializar(lectura, definiciones, "C");
    }
    testsupport::TempFolder tmp;
    clsInterfazAlmacDAO36 lectura, definiciones;
    clsGestorPeriodos periodos;
    QDate hoy{2015, 6, 1};
    Cabecera ventana;
};

}  // namespace

TEST_F(Periodos, TheYearIsTheStoredOneElseThisYearElseTheLatest) {
    const struct {
        const char* modelo;
        const char* guardado;
        int ano;
        const char* elegido;
    } casos[] = {
        {"130", "", 2015, "2014"},     {"130", "2013", 2015, "2013"}, {"130", "", 2013, "2013"},
        {"130", "2012", 2013, "2012"}, {"200", "2012", 2013, "2014"}, {"130", "1999", 2015, "2014"},
    };
    for (const auto& c : casos) {
        hoy = QDate(c.ano, 3, 1);
        periodos.CargarListaEjercicios(&ventana, c.guardado, c.modelo);
        EXPECT_EQ(ventana.cbo[1]->currentText(), c.elegido) << c.modelo << " " << c.guardado << " " << c.ano;
    }
}

TEST_F(Periodos, AnEmptyModelOrYearEmptiesTheLists) {
    periodos.CargarListaEjercicios(&ventana, "", "130");
    periodos.CargarListaPeriodos(&ventana, "3", "130", "2014");
    ASSERT_EQ(ventana.cbo[2]->count(), 4);
    periodos.CargarListaPeriodos(&ventana, "3", "130", "");
    EXPECT_EQ(ventana.cbo[2]->count(), 0);
    EXPECT_EQ(ventana.cbo[1]->count(), 3);
    periodos.CargarListaEjercicios(&ventana, "", "");
    periodos.CargarListaPeriodos(&ventana, "", "", "");
    EXPECT_EQ(ventana.cbo[1]->count(), 0);
    EXPECT_EQ(ventana.cbo[2]->count(), 0);
}

TEST_F(Periodos, PeriodsByTypeAndTheStoredOrdenSelected) {
    periodos.CargarListaPeriodos(&ventana, "4", "130", "2014");
    EXPECT_EQ(ventana.textos(2),
              QStringList({"Primer trimestre", "Segundo trimestre", "Tercer trimestre", "Cuarto trimestre"}));
    EXPECT_EQ(ventana.cbo[2]->currentText(), "Tercer trimestre");
    EXPECT_EQ(ventana.cbo[2]->currentData().toInt(), 4);
    // A period not among the numbers selects the first.
    periodos.CargarListaPeriodos(&ventana, "9", "130", "2014");
    EXPECT_EQ(ventana.cbo[2]->currentIndex(), 0);
    periodos.CargarListaPeriodos(&ventana, "9", "200", "2014");
    EXPECT_EQ(ventana.textos(2), QStringList({"Anual"}));
    // Two types of one model and year add to one list: the months, then the year.
    periodos.CargarListaPeriodos(&ventana, "", "300", "2014");
    EXPECT_EQ(ventana.cbo[2]->count(), 13);
    EXPECT_TRUE(ventana.textos(2).contains("Enero"));
    EXPECT_TRUE(ventana.textos(2).contains("Anual"));
}

TEST_F(Periodos, TwoConceptsOfOneModelLoadTheLastAndReselectTheFirst) {
    periodos.CargarListaConceptos(&ventana, "130", "C");
    EXPECT_EQ(ventana.textos(0), QStringList({"Pagos fraccionados", "Sociedades", "Pagos fraccionados bis"}));
    EXPECT_EQ(ventana.cbo[0]->currentIndex(), 2);
    ventana.cbo[0]->setCurrentIndex(1);
    periodos.CargarListaEjercicios(&ventana, "2014", "130");
    periodos.CargarListaPeriodos(&ventana, "2", "130", "2014");
    periodos.MostrarValoresCombo(&ventana, "130", "2013", "5", false);
    // The first concept of the model is at position 0, where nothing moves.
    EXPECT_EQ(ventana.cbo[0]->currentIndex(), 1);
    EXPECT_EQ(ventana.cbo[1]->currentText(), "2013");
    EXPECT_EQ(ventana.cbo[2]->currentText(), "Cuarto trimestre");
    periodos.MostrarValoresCombo(&ventana, "200", "2012", "3", true);
    EXPECT_EQ(ventana.cbo[0]->currentIndex(), 1);
    EXPECT_EQ(ventana.cbo[1]->currentText(), "2013");
    EXPECT_EQ(ventana.cbo[2]->currentText(), "Cuarto trimestre");
    // A model without a concept selects the first.
    Cabecera otra;
    periodos.CargarListaConceptos(&otra, "999", "E");
    EXPECT_EQ(otra.cbo[0]->currentText(), "Zatikako ordainketak");
}

TEST_F(Periodos, TranslationsAndModels) {
    EXPECT_EQ(periodos.strDescripcionConcepto("Zatikako ordainketak bis", "C"), "Pagos fraccionados bis");
    EXPECT_EQ(periodos.strDescripcionConcepto("Sociedades", "E"), "Sozietateak");
    EXPECT_EQ(periodos.strDescripcionConcepto("Otro", "C"), "");
    EXPECT_EQ(periodos.strObtenerModeloporIndice(1), "200");
    // Two bodies: neither is the body.
    EXPECT_EQ(periodos.strDescripcionOrgano("C"), "");
    EXPECT_EQ(periodos.strDescripcionOrgano("E"), "");
    QString texto = "  130 Pagos fraccionados ";
    EXPECT_EQ(periodos.strObtenerModelo(texto), "130");
    EXPECT_EQ(texto, "130 Pagos fraccionados");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_EQ(periodos.strObtenerModeloporIndice(7), "");
    EXPECT_EQ(h.messages().at(0).title, "strObtenerModeloporIndice");
}

// The shipped lists for the model the main program passes.
TEST(PeriodosDistribuidos, TheShippedListsOfModel130) {
    clsInterfazAlmacDAO36 lectura, definiciones;
    ASSERT_TRUE(lectura.booConectar(componente::enPrograma("DU130R14.MDB"), false, true, 2014));
    ASSERT_TRUE(definiciones.booConectar(componente::enPrograma("_DA/DEZ14.MDB"), false, true, 2014));
    clsGestorPeriodos periodos;
    periodos.Hoy([] { return QDate(2014, 10, 1); });
    periodos.Inicializar(lectura, definiciones, "E");
    Cabecera ventana;
    periodos.CargarListaConceptos(&ventana, "130", "E");
    periodos.CargarListaEjercicios(&ventana, "", "130");
    periodos.CargarListaPeriodos(&ventana, "", "130", ventana.cbo[1]->currentText());
    EXPECT_EQ(periodos.strObtenerModeloporIndice(ventana.cbo[0]->currentIndex()), "130");
    EXPECT_EQ(ventana.cbo[1]->currentText(), "2014");
    EXPECT_EQ(ventana.textos(2), QStringList({"Lehen hiruhilekoa", "Bigarren hiruhilekoa", "Hirugarren hiruhilekoa",
                                              "Laugarren hiruhilekoa"}));
    EXPECT_FALSE(periodos.strDescripcionOrgano("E").isEmpty());
}

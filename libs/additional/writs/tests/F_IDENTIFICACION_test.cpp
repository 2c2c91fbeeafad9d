/*
 * Checks the appeal's identification window: when the body can be edited, that exactly one act is
 * marked, and what is stored. The fixture holds one clsRecurso with its session open for the whole
 * test, and abrir builds windows on it, so several windows in a test share the same writ. Check
 * box 0 is the settlement, which ties the body to the tax department.
 */
#include "common/ctlTextBox.h"
#include "libs/additional/core/PRINCIPAL.h"
#include "libs/additional/core/tests/sesionabierta.h"
#include "libs/additional/writs/F_IDENTIFICACION.h"
#include "libs/additional/writs/clsRecurso.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Holds UTF-8 bytes, so the tests convert it with fromUtf8 before comparing.
const char* kOrgano = "Departamento de Hacienda y Finanzas - Servicio de Gestión Tributaria";

class Identificacion : public ::testing::Test {
protected:
    void SetUp() override {
        recurso.strBDEscrituraPA(carpeta.usuario());
        recurso.strBDProgramaAyuda(carpeta.lectura());
        recurso.Globales().strCarpetaComponente = carpeta.programa();
        ASSERT_TRUE(PRINCIPAL::booInicializarSesion(recurso.Globales(), false, "REP", "C", recurso));
    }
    // Runs before the fixture's members are destroyed, so the session closes while the class and
    // its folder still exist.
    void TearDown() override { PRINCIPAL::FinalizarSesion(recurso.Globales()); }
    std::unique_ptr<F_IDENTIFICACION> abrir(const char* modelo, const char* idioma = "C", bool alta = true) {
        auto v = std::make_unique<F_IDENTIFICACION>();
        v->Inicializar(&recurso, idioma, modelo, alta);
        v->show();
        return v;
    }
    componente::Carpeta carpeta;
    clsRecurso recurso;
};

}  // namespace

// Model 130 fixes the body whatever the mark. Model 200 leaves it open until the settlement is
// marked, which writes the department's name and locks the box.
TEST_F(Identificacion, TheBodyByModelAndSettlement) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    auto v = abrir("130");
    EXPECT_EQ(v->txt(0)->Text(), QString::fromUtf8(kOrgano));
    EXPECT_FALSE(v->txt(0)->Enabled());
    v->chk(0)->setChecked(true);
    EXPECT_FALSE(v->txt(0)->Enabled());
    v = abrir("200");
    EXPECT_TRUE(v->txt(0)->Enabled());
    EXPECT_EQ(v->txt(0)->Text(), "");
    v->txt(0)->Text("Otro órgano");
    v->chk(0)->setChecked(true);
    EXPECT_EQ(v->txt(0)->Text(), QString::fromUtf8(kOrgano));
    EXPECT_FALSE(v->txt(0)->Enabled());
    v->chk(0)->setChecked(false);
    EXPECT_TRUE(v->txt(0)->Enabled());
    // Unmarking unlocks the box but does not bring back "Otro órgano": the text written by the
    // mark stays.
    EXPECT_EQ(v->txt(0)->Text(), QString::fromUtf8(kOrgano));
    EXPECT_TRUE(h.messages().empty());
}

// The window is opened with model 130, yet the stored 220 decides the concept, at index 2. The
// stored "S" must lock the body on load, without a click on the check box.
TEST_F(Identificacion, AStoredSettlementLocksTheBodyOnLoad) {
    {
        auto db = dao::DBEngine().OpenDatabase(carpeta.usuario());
        db->ExecuteScript("INSERT INTO DA_RECURSO (SECUENCIA, MODELO, EJERCICIO, PERIODO, CONC_IMP, ORGANO, LIQ_ING_DEV)"
                          " VALUES (1, '220', 2014, '1', 'Impuesto sobre Sociedades - Consolidación fiscal (modelo 220)',"
                          " 'Mío', 'S');");
    }
    recurso.lngSecuencia(1);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    auto v = abrir("130", "C", false);
    EXPECT_TRUE(v->chk(0)->isChecked());
    EXPECT_FALSE(v->txt(0)->Enabled());
    EXPECT_EQ(v->cbo(0)->currentIndex(), 2);
    EXPECT_TRUE(h.messages().empty());
}

// No mark and two marks are refused, and one is accepted. The accepted case comes last so that its
// row can be read after the loop.
TEST_F(Identificacion, ExactlyOneActIsAcceptedAndStored) {
    const struct {
        QList<int> marcas;
        bool aceptado;
    } casos[] = {{{}, false}, {{1, 5}, false}, {{5}, true}};
    for (const auto& c : casos) {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // A message is scripted only for the refused cases.
        if (!c.aceptado) h.answerMessage(ui::Answer::OK, "Debe marcar un único tipo de acto recurrido");
        auto v = abrir("130");
        for (int i : c.marcas) v->chk(i)->setChecked(true);
        v->txt(1)->Text("L-99");
        v->cmd(0)->click();
        EXPECT_EQ(v->booAceptar, c.aceptado);
        // A refusal leaves the window open for correction; acceptance closes it.
        EXPECT_EQ(v->isVisible(), !c.aceptado);
    }
    auto db = dao::DBEngine().OpenDatabase(carpeta.usuario(), false, true);
    auto rs = db->OpenRecordset("SELECT SANCION || LIQ_ING_DEV || NUM_LIQUIDACION || EJERCICIO FROM DA_RECURSO",
                                dao::dbOpenSnapshot);
    // The joined columns read "S" for the marked sanction, "N" for the unmarked settlement, "L-99"
    // and 2014. The unmarked flag is thus stored as "N", not left NULL, which would have made the
    // whole value NULL.
    EXPECT_EQ(rs->Fields(0).Value().toString(), "SNL-992014");
}

TEST_F(Identificacion, WithoutYearAndPeriodNothingElseMoves) {
    recurso.booSinEjercicioyPeriodo(true);
    auto v = abrir("130");
    const int alto = v->height();
    const QPoint boton = v->cmd(0)->pos();
    EXPECT_FALSE(v->cbo(1)->isVisible());
    EXPECT_FALSE(v->lbl(7)->isVisible());
    EXPECT_EQ(v->height(), alto);
    EXPECT_EQ(v->cmd(0)->pos(), boton);
    // Puts the shared writ class back as it was before the session is closed.
    recurso.booSinEjercicioyPeriodo(false);
}

TEST_F(Identificacion, PicturedInBothLanguages) {
    for (const char* idioma : {"C", "E"}) {
        auto v = abrir("130", idioma);
        testsupport::grabWindow(*v, QString("F_IDENTIFICACION_") + idioma);
        for (QLabel* l : v->findChildren<QLabel*>()) EXPECT_FALSE(l->text().endsWith('_')) << l->text().toStdString();
        // The captions of the seven act boxes, 0 to 6, are checked apart, since the loop above
        // covers labels only.
        for (int i = 0; i < 7; ++i) EXPECT_FALSE(v->chk(i)->text().endsWith('_'));
        EXPECT_FALSE(v->windowTitle().endsWith('_'));
    }
}

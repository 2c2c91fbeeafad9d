/*
 * Checks that the guarantee ticks of an appeal's suspension window survive a round trip through
 * DA_RECURSO. One appeal in an open session is shown in window after window: the first accept
 * inserts the row, the second updates it, and a cancel must leave it alone. After each step the
 * flags are read straight from the database, apart from the window.
 */
#include "libs/additional/core/PRINCIPAL.h"
#include "libs/additional/core/PRINCIPAL_procedimientos.h"
#include "libs/additional/core/tests/sesionabierta.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/additional/writs/F_SOL_SUSPENSION.h"
#include "libs/additional/writs/clsRecurso.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Joins the four flags in the order deposit, aval, fianza, seguro. Without coalesce a single NULL
// would make the whole joined text NULL; with it, a NULL flag just shortens the result. No row
// gives an empty string.
QString banderas(const QString& ruta) {
    auto db = dao::DBEngine().OpenDatabase(ruta, false, true);
    auto rs = db->OpenRecordset("SELECT coalesce(DEPOSITO, '') || coalesce(AVAL, '') || coalesce(FIANZA, '') || "
                                "coalesce(SEGURO, '') FROM DA_RECURSO",
                                dao::dbOpenSnapshot);
    return rs->Eof() ? QString() : rs->Fields(0).Value().toString();
}

}  // namespace

TEST(Suspension, TicksAreStoredAndShownAgain) {
    componente::Carpeta c;
    clsRecurso r;
    r.strBDEscrituraPA(c.usuario());
    r.strBDProgramaAyuda(c.lectura());
    r.Globales().strCarpetaComponente = c.programa();
    ASSERT_TRUE(PRINCIPAL::booInicializarSesion(r.Globales(), false, "REP", "C", r));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    bool alta = true;
    // Captures alta by reference, so clearing it after the first accept makes later windows update
    // the row.
    auto abrir = [&](const char* idioma = "C") {
        auto v = std::make_unique<F_SOL_SUSPENSION>();
        v->Inicializar(&r, idioma, alta);
        v->show();
        return v;
    };
    // Nothing ticked: a new appeal's row is inserted with the flags cleared.
    auto v = abrir();
    v->cmd(0)->click();
    ASSERT_TRUE(v->booAceptar);
    alta = false;
    EXPECT_EQ(banderas(c.usuario()), "NNNN");
    v = abrir();
    for (int i : {0, 1, 3}) v->chk(i)->setChecked(true);
    v->cmd(0)->click();
    ASSERT_TRUE(v->booAceptar);
    // Boxes 0, 1 and 3 set the first, second and fourth flags, leaving N in the third place.
    EXPECT_EQ(banderas(c.usuario()), "SSNS");
    v = abrir();
    for (int i : {0, 1, 3}) EXPECT_TRUE(v->chk(i)->isChecked()) << i;
    v->chk(1)->setChecked(false);
    v->cmd(1)->click();
    EXPECT_FALSE(v->booAceptar);
    EXPECT_EQ(banderas(c.usuario()), "SSNS");
    for (const char* idioma : {"C", "E"}) {
        v = abrir(idioma);
        EXPECT_TRUE(v->chk(1)->isChecked());
        testsupport::grabWindow(*v, QString("F_SOL_SUSPENSION_") + idioma);
        for (QLabel* l : v->findChildren<QLabel*>()) EXPECT_FALSE(l->text().endsWith('_')) << l->text().toStdString();
        // Check boxes are not QLabel objects, so the search above misses their captions.
        for (int i : {0, 1, 3}) EXPECT_FALSE(v->chk(i)->text().endsWith('_'));
        EXPECT_FALSE(v->windowTitle().isEmpty());
    }
    EXPECT_TRUE(h.messages().empty());
    PRINCIPAL::FinalizarSesion(r.Globales());
}

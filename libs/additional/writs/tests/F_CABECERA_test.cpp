/*
 * Drives the header window of the requirement and the rectification through its real widgets and
 * reads the stored row back by SQL. A test opens a session on the writ class, installs a scripted
 * handler for the messages, and only then builds the window, which works on that class and its
 * session. The writ class is declared before the window, so it outlives it. Expected years and
 * periods rest on the fixed date that abrirSesion sets.
 */
#include "common/Twips.h"
#include "common/ctlTextBox.h"
#include "libs/additional/core/PRINCIPAL.h"
#include "libs/additional/core/PRINCIPAL_procedimientos.h"
#include "libs/additional/core/tests/sesionabierta.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/additional/writs/F_CABECERA.h"
#include "libs/additional/writs/clsRectificacion.h"
#include "libs/additional/writs/clsRequerimiento.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/textfit.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so each one works with its own Carpeta.
class Cabecera : public ::testing::Test {
protected:
    // The paths go in before booInicializarSesion, which receives the same Globales. The helper
    // returns void because ASSERT_TRUE leaves the function without a value.
    void abrirSesion(clsEscrito& e, const char* idioma) {
        e.strBDEscrituraPA(carpeta.usuario());
        e.strBDProgramaAyuda(carpeta.lectura());
        e.Globales().strCarpetaComponente = carpeta.programa();
        ASSERT_TRUE(PRINCIPAL::booInicializarSesion(e.Globales(), false, e.Nombres().strTipo, idioma, e));
        // Today is pinned to 1 May 2015, so that the years offered do not change with the day the
        // tests run; a new header then proposes 2014.
        e.objPeriodo().Hoy([] { return QDate(2015, 5, 1); });
    }
    // The run-time type of the writ picks the window: a clsRequerimiento gets F_CAB_REQ, and any
    // other writ gets F_CAB_REC. With alta false the window loads the stored writ whose sequence
    // the test has set on the class.
    std::unique_ptr<F_CABECERA> abrir(clsEscrito& e, const char* idioma, bool alta = true, const char* modelo = "130") {
        std::unique_ptr<F_CABECERA> v;
        if (dynamic_cast<clsRequerimiento*>(&e)) v = std::make_unique<F_CAB_REQ>();
        else v = std::make_unique<F_CAB_REC>();
        v->Inicializar(&e, idioma, modelo, alta);
        v->show();
        return v;
    }
    QString uno(const QString& sql) {
        auto db = dao::DBEngine().OpenDatabase(carpeta.usuario(), false, true);
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->Eof() ? QString("<none>") : rs->Fields(0).Value().toString();
    }
    componente::Carpeta carpeta;
};

}  // namespace

TEST_F(Cabecera, ANewHeaderIsPrefilledAndStored) {
    clsRequerimiento r;
    abrirSesion(r, "C");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    auto v = abrir(r, "C");
    EXPECT_EQ(v->txt(0)->Text(), "Departamento de Hacienda y Finanzas - Servicio de Gestión Tributaria");
    EXPECT_FALSE(v->txt(0)->Enabled());
    EXPECT_EQ(v->cbo(0)->currentText(), "IRPF - Pagos fraccionados (modelo 130)");
    EXPECT_EQ(v->cbo(1)->count(), 3);
    EXPECT_EQ(v->cbo(1)->currentText(), "2014");
    EXPECT_EQ(v->cbo(2)->count(), 4);
    // Another model keeps the year it has and the period by its number, else the first.
    v->cbo(2)->setCurrentIndex(2);
    v->cbo(1)->setCurrentIndex(1);
    EXPECT_EQ(v->cbo(1)->currentText(), "2013");
    EXPECT_EQ(v->cbo(2)->currentText(), "Tercer trimestre");
    // The third quarter has no counterpart among this model's periods, so the choice falls to
    // "Anual", while 2013 is kept.
    v->cbo(0)->setCurrentIndex(2);
    EXPECT_EQ(v->cbo(1)->currentText(), "2013");
    EXPECT_EQ(v->cbo(2)->currentText(), "Anual");
    v->cbo(0)->setCurrentIndex(0);
    EXPECT_EQ(v->cbo(2)->currentText(), "Primer trimestre");
    v->cbo(2)->setCurrentIndex(3);
    // Without a requirement number the validation stops and focuses it.
    h.answerMessage(ui::Answer::OK, "Falta un dato obligatorio");
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // window is activated before the focus is checked.
    QApplication::setActiveWindow(v.get());
    v->cmd(0)->click();
    EXPECT_TRUE(v->isVisible());
    QWidget* foco = QApplication::focusWidget();
    // The focus may sit on a widget inside the text box control, so a descendant of txt(2) is
    // accepted as well.
    EXPECT_TRUE(foco && (foco == v->txt(2) || v->txt(2)->isAncestorOf(foco)));
    v->txt(2)->Text("R-2015/7");
    v->cmd(0)->click();
    ASSERT_TRUE(v->booAceptar);
    // The five columns are compared as one string; a NULL in any of them would make the whole
    // concatenation NULL and fail the test. The fourth quarter sits at index 3 of the list but is
    // stored as period 5.
    EXPECT_EQ(uno("SELECT MODELO || '|' || EJERCICIO || '|' || PERIODO || '|' || PER_DES || '|' || NUM_REQUERIMIENTO "
                  "FROM DA_REQUERIMIENTO"),
              "130|2013|5|Cuarto trimestre|R-2015/7");
}

// The row holds model 200 with a Basque concept, while the session is in Spanish and the window is
// opened with model 130: the stored model has to win over both.
TEST_F(Cabecera, AStoredConceptInTheOtherLanguageIsFoundByItsModel) {
    {
        // The inner block closes this connection before the session opens the same database.
        auto db = dao::DBEngine().OpenDatabase(carpeta.usuario());
        db->ExecuteScript("INSERT INTO DA_RECTIFICACION (SECUENCIA, MODELO, EJERCICIO, PERIODO, CONC_IMP, ORGANO) VALUES"
                          " (1, '200', 2013, '1', 'Sozietateen gaineko Zerga (200 eredua)', 'Mi órgano');");
    }
    clsRectificacion r;
    abrirSesion(r, "C");
    r.lngSecuencia(1);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    auto v = abrir(r, "C", false);
    EXPECT_EQ(v->txt(0)->Text(), "Mi órgano");
    EXPECT_EQ(v->cbo(0)->currentText(), "Impuesto sobre Sociedades (modelo 200)");
    EXPECT_EQ(v->cbo(1)->currentText(), "2013");
    EXPECT_EQ(v->cbo(2)->currentText(), "Anual");
    v->cmd(0)->click();
    ASSERT_TRUE(v->booAceptar);
    // Accepting rewrites the concept in the session's language, although nobody touched the list.
    EXPECT_EQ(uno("SELECT CONC_IMP FROM DA_RECTIFICACION"), "Impuesto sobre Sociedades (modelo 200)");
    // Cancel stores nothing.
    v = abrir(r, "C", false);
    v->cbo(1)->setCurrentIndex(0);
    v->cmd(1)->click();
    EXPECT_FALSE(v->booAceptar);
    EXPECT_EQ(uno("SELECT EJERCICIO FROM DA_RECTIFICACION"), "2013");
}

TEST_F(Cabecera, WithoutYearAndPeriod) {
    clsRectificacion r;
    abrirSesion(r, "C");
    // The flag is set on the writ class before the window is built, since the layout is already
    // checked right after it is shown.
    r.booSinEjercicioyPeriodo(true);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    auto v = abrir(r, "C");
    // The expected height is given in twips, 1440 to the inch, and converted to pixels for the
    // comparison.
    EXPECT_EQ(v->height(), Twips::aPixeles(2600));
    EXPECT_FALSE(v->cbo(1)->isVisible());
    EXPECT_FALSE(v->lblCab(3)->isVisible());
    v->cmd(0)->click();
    EXPECT_TRUE(v->booAceptar);
}

TEST_F(Cabecera, EnterMovesOnAndBothLanguagesArePictured) {
    clsRequerimiento r;
    abrirSesion(r, "E");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    auto v = abrir(r, "E");
    QApplication::setActiveWindow(v.get());
    v->txt(2)->setFocus();
    // The key goes to whatever widget holds the focus, which may be a child of txt(2) rather than
    // the control itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Lets any queued focus change be delivered before the focus is read.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), v->cbo(0));
    testsupport::grabWindow(*v, "F_CAB_REQ_E");
    for (QLabel* l : v->findChildren<QLabel*>()) EXPECT_FALSE(l->text().endsWith('_')) << l->text().toStdString();
    EXPECT_EQ(v->cbo(2)->currentText(), "Lehen hiruhilekoa");
    // Ends the Basque session before the Spanish one starts on the same folder.
    PRINCIPAL::FinalizarSesion(r.Globales());
    clsRequerimiento c;
    abrirSesion(c, "C");
    auto w = abrir(c, "C");
    testsupport::grabWindow(*w, "F_CAB_REQ_C");
    clsRectificacion d;
    abrirSesion(d, "E");
    auto x = abrir(d, "E");
    testsupport::grabWindow(*x, "F_CAB_REC_E");
    for (QPushButton* b : x->findChildren<QPushButton*>()) EXPECT_FALSE(b->text().endsWith('_'));
}

// Both headers show the body's whole name and every caption, in both
// languages, with the installed fonts; each is grabbed for a look.
TEST_F(Cabecera, EveryTextFitsInBothLanguages) {
    for (const char* idioma : {"C", "E"}) {
        clsRequerimiento r;
        clsRectificacion c;
        // The casts give both pointers one type; without them the braced list could not be
        // deduced.
        for (clsEscrito* e : {static_cast<clsEscrito*>(&r), static_cast<clsEscrito*>(&c)}) {
            abrirSesion(*e, idioma);
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            auto v = abrir(*e, idioma);
            ASSERT_FALSE(v->txt(0)->Text().isEmpty());
            // Only the requirement's header has a requirement number, so txt(2) is null for the
            // other one.
            if (v->txt(2)) v->txt(2)->Text("R-2015/000777");
            const QString nombre = v->objectName() + "_" + idioma;
            // Joining the texts and comparing with an empty string makes a failure print the
            // captions that do not fit.
            EXPECT_EQ(testsupport::textsThatDoNotFit(*v).join('\n'), "") << nombre.toStdString();
            testsupport::grabWindow(*v, nombre);
            v->reject();
        }
    }
}

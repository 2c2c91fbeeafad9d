/*
 * Drives the persons window over a real requirement answer or appeal and checks the result both in
 * the boxes and in the tables of a private folder. The fixture opens the requirement's session. A
 * test then opens the window, fills boxes by index, clicks accept (button 0) or cancel (button 1),
 * and reads the rows back with its own queries. Boxes 4 to 11 belong to the taxpayer and 14 to 21
 * to the representative. Expected messages are queued on a scripted handler before the click that
 * raises them.
 */
#include "common/Twips.h"
#include "common/ctlTextBox.h"
#include "libs/additional/core/F_PERSONAS.h"
#include "libs/additional/core/PRINCIPAL.h"
#include "libs/additional/core/PRINCIPAL_procedimientos.h"
#include "libs/additional/core/tests/sesionabierta.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/additional/writs/clsRecurso.h"
#include "libs/additional/writs/clsRequerimiento.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using componente::Carpeta;

namespace {

// The folder is declared before the writs, so it is destroyed after them and their paths stay
// valid for their whole life.
class Personas : public ::testing::Test {
protected:
    void SetUp() override {
        // Both writs get their paths here, before a session is opened, but only the requirement's
        // session starts in SetUp. The casts give the list one element type.
        for (clsEscrito* e : {static_cast<clsEscrito*>(&req), static_cast<clsEscrito*>(&rep)}) {
            e->strBDEscrituraPA(carpeta.usuario());
            e->strBDProgramaAyuda(carpeta.lectura());
            e->Globales().strCarpetaComponente = carpeta.programa();
        }
        ASSERT_TRUE(PRINCIPAL::booInicializarSesion(req.Globales(), false, "REQ", "C", req));
    }
    // The requirement answer's persons window, shown.
    std::unique_ptr<F_PERSONAS> abrir(const QString& idioma = "C", const QString& escrito = "CONTESTACION_REQUERIMIENTO") {
        auto v = std::make_unique<F_PERSONAS>(req.Globales());
        // The current value of alta is passed at each opening, so a window opened after cabecera()
        // gets false.
        v->Inicializar(&req, "CONTESTACION", idioma, alta, "PERSONA_CONTRIBUYENTE_REQ", "PERSONA_REPRESENTANTE_REQ",
                       escrito, "F_REQ_PERSONAS", "CONT_CON_", "CONT_REP_", false, req.colContribuyente(),
                       req.colRepresentante());
        v->show();
        return v;
    }
    // The first field is read without testing for an empty result, so the query must yield a row,
    // as COUNT(*) does even on an empty table.
    qint32 cuenta(const QString& sql) {
        auto db = dao::DBEngine().OpenDatabase(carpeta.usuario(), false, true);
        return db->OpenRecordset(sql, dao::dbOpenSnapshot)->Fields(0).Value().toInt();
    }
    QString texto(const QString& sql) {
        auto db = dao::DBEngine().OpenDatabase(carpeta.usuario(), false, true);
        return db->OpenRecordset(sql, dao::dbOpenSnapshot)->Fields(0).Value().toString();
    }
    void rellenar(F_PERSONAS& v, std::initializer_list<std::pair<int, const char*>> cajas) {
        for (const auto& [i, t] : cajas) v.txt(i)->Text(QString::fromUtf8(t));
    }
    // The header's part, so that the writ row exists with the year and period.
    void cabecera() {
        auto o = vb::Collection::create();
        req.booNuevo(o);
        req.Globales().objGestorObjetos->AsignarValor("CONTESTACION", "CONT_NUM_REQ", QString("R-1"), o);
        auto d = vb::Collection::create();
        d->Add(o, "CONTESTACION");
        // If the store fails, the assertion leaves this helper before alta changes, and later
        // windows still treat the writ as new.
        ASSERT_TRUE(req.booMEM_BAS(d, "C", "CABECERA_REQUERIMIENTO", true, false));
        alta = false;
    }
    Carpeta carpeta;
    clsRequerimiento req;
    clsRecurso rep;
    bool alta = true;
};

const std::initializer_list<std::pair<int, const char*>> kContribuyente = {
    {4, "12345678Z"}, {5, "GARCIA PEÑA ANA"}, {6, "Calle Mayor"}, {9, "01001"}, {10, "Gasteiz"}, {11, "Araba"}};

}  // namespace

TEST_F(Personas, HandedValuesShowUntilAPersonIsStored) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    req.AsignarNIF("12345678Z");
    req.AsignarNombre("GARCIA ANA");
    PRINCIPAL::CompletarDatosPersona(req.colContribuyente());
    auto v = abrir();
    EXPECT_EQ(v->txt(4)->Text(), "12345678Z");
    EXPECT_FALSE(v->txt(4)->Enabled());
    EXPECT_TRUE(v->txt(14)->Enabled());
    // A cancelled edit must not reach the handed-over collection: the next window shows the name
    // as it was assigned.
    v->txt(5)->Text("EDITADO");
    v->cmd(1)->click();
    EXPECT_FALSE(v->booAceptar);
    v = abrir();
    EXPECT_EQ(v->txt(5)->Text(), "GARCIA ANA");
    cabecera();
    v = abrir();
    // Box 4 is left out because the handed-over NIF already fills it and the box is disabled.
    rellenar(*v, {{5, "GARCIA ANA EDITADA"}, {6, "Calle"}, {9, "01001"}, {10, "Gasteiz"}, {11, "Araba"}});
    v->cmd(0)->click();
    ASSERT_TRUE(v->booAceptar);
    EXPECT_FALSE(req.booPrimeraVez());
    // From now on the stored persons are shown.
    v = abrir();
    EXPECT_EQ(v->txt(5)->Text(), "GARCIA ANA EDITADA");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DA_PERSONAS"), 1);
    // The untouched representative must be stored as NULL, not as an empty string.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DA_REQUERIMIENTO WHERE NIF = '12345678Z' AND NIF_REP IS NULL"), 1);
    EXPECT_TRUE(h.messages().empty());
}

TEST_F(Personas, KnownPersonsAreUpdatedNewOnesInserted) {
    {
        // The block releases this connection before the window stores anything.
        auto db = dao::DBEngine().OpenDatabase(carpeta.usuario());
        db->ExecuteScript("INSERT INTO DA_PERSONAS (NIF, NOMBRE) VALUES ('12345678Z', 'VIEJO');");
    }
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    cabecera();
    auto v = abrir();
    rellenar(*v, kContribuyente);
    rellenar(*v, {{14, "87654321X"}, {15, "ABAD JUAN"}, {16, "Plaza"}, {19, "48001"}, {20, "Bilbo"}, {21, "Bizkaia"}});
    v->cmd(0)->click();
    ASSERT_TRUE(v->booAceptar);
    // One row existed and two persons were accepted: 12345678Z is updated in place and 87654321X
    // inserted, giving 2 rows rather than 3.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DA_PERSONAS"), 2);
    EXPECT_EQ(texto("SELECT NOMBRE FROM DA_PERSONAS WHERE NIF = '12345678Z'"), "GARCIA PEÑA ANA");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DA_REQUERIMIENTO WHERE NIF_REP = '87654321X'"), 1);
}

TEST_F(Personas, ARepresentativeNameWithoutNifFocusesThatNif) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Falta un dato obligatorio");
    auto v = abrir();
    // Qt reports a focus widget only for the active window, so the window is activated before the
    // click that moves the focus.
    QApplication::setActiveWindow(v.get());
    rellenar(*v, kContribuyente);
    v->txt(15)->Text("ABAD JUAN");
    v->cmd(0)->click();
    EXPECT_FALSE(v->booAceptar);
    EXPECT_TRUE(v->isVisible());
    QWidget* foco = QApplication::focusWidget();
    // The text box may hand its focus to an inner widget, so a descendant of box 14 counts as
    // well.
    EXPECT_TRUE(foco && (foco == v->txt(14) || v->txt(14)->isAncestorOf(foco)));
    // The taxpayer's boxes were complete, yet that person is not stored either: the missing NIF
    // stops the whole accept.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DA_PERSONAS"), 0);
}

// The writ row's store fails: the persons stored before it are undone and the
// class is as it was.
TEST_F(Personas, AFailedWritRowUndoesThePersons) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    // The part name given for the writ row is an unknown one, so the failure comes after the
    // persons' own parts, which are valid.
    auto v = abrir("C", "NO_EXISTE");
    rellenar(*v, kContribuyente);
    v->cmd(0)->click();
    EXPECT_FALSE(v->booAceptar);
    EXPECT_TRUE(req.booPrimeraVez());
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DA_PERSONAS"), 0);
    EXPECT_GE(h.messages().size(), 1u);
    // What failed inside the transaction was told after it, with nothing held or left kept.
    for (const QString& held : h.heldAtMessages()) EXPECT_EQ(held, QString());
    EXPECT_EQ(ui::keptCount(), 0);
}

TEST_F(Personas, PostalCodes) {
    // The box form pads to five digits on the left, so 7 shows as 00007. The stored form takes a
    // short number as the leading two digits and fills up with zeros, so 7 gives 07000 and 35
    // gives 35000. Zero or non-numeric input empties the box but is stored as 00000, six digits
    // pass unchanged, and empty stays empty in both.
    const struct {
        const char* dentro;
        const char* caja;
        const char* memoria;
    } casos[] = {
        {"35", "00035", "35000"}, {"0", "", "00000"}, {"00000", "", "00000"}, {"abc", "", "00000"},
        {"123456", "123456", "123456"}, {"7", "00007", "07000"}, {"00007", "00007", "07000"},
        {"01001", "01001", "01001"}, {"", "", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(F_PERSONAS::strCodigoPostalCaja(c.dentro), c.caja) << c.dentro;
        EXPECT_EQ(F_PERSONAS::strCodigoPostalMemoria(c.dentro), c.memoria) << c.dentro;
    }
}

TEST_F(Personas, WindowsOfEachWritInBothLanguages) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // Heights of the requirement's window (0) and the appeal's (1). Each pass overwrites its
    // entry, so the comparison at the end uses the last language, E, for both.
    int alto[2] = {};
    for (const char* idioma : {"C", "E"}) {
        auto v = abrir(idioma);
        alto[0] = v->height();
        EXPECT_FALSE(v->txt(0)->isVisible());
        testsupport::grabWindow(*v, QString("F_REQ_PERSONAS_") + idioma);
        for (QLabel* l : v->findChildren<QLabel*>()) EXPECT_FALSE(l->text().endsWith('_')) << l->text().toStdString();
    }
    PRINCIPAL::FinalizarSesion(req.Globales());
    // SetUp gave the appeal its paths but no session, so it is opened here.
    ASSERT_TRUE(PRINCIPAL::booInicializarSesion(rep.Globales(), false, "REP", "C", rep));
    for (const char* idioma : {"C", "E"}) {
        F_PERSONAS v(rep.Globales());
        v.Inicializar(&rep, "RECURSO", idioma, true, "PERSONA_RECURRENTE_RECURSO", "PERSONA_REPRESENTANTE_RECURSO",
                      "RECURSO_REPOSICION", "F_RECU_PERSONAS", "RECU_REC_", "RECU_REP_", true, nullptr, nullptr);
        v.show();
        alto[1] = v.height();
        EXPECT_TRUE(v.txt(0)->isVisible());
        testsupport::grabWindow(v, QString("F_RECU_PERSONAS_") + idioma);
        for (QLabel* l : v.findChildren<QLabel*>()) EXPECT_FALSE(l->text().endsWith('_')) << l->text().toStdString();
        // The NIF box normalises on leaving.
        QApplication::setActiveWindow(&v);
        // The NIF is rewritten when the focus leaves the box, hence the move to box 15 and the
        // event processing. The number is padded to eight digits and the letter raised: 1234z
        // becomes 00001234Z.
        v.txt(14)->setFocus();
        v.txt(14)->Text("1234z");
        v.txt(15)->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(v.txt(14)->Text(), "00001234Z");
    }
    // The appeal's window shows box 0, which the other hides, and is taller by 450 twips. At 1440
    // twips to the inch that is 30 pixels at 96 dpi.
    EXPECT_EQ(alto[1] - alto[0], Twips::aPixeles(450));
    PRINCIPAL::FinalizarSesion(rep.Globales());
}

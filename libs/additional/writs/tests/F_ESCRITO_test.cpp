/*
 * Runs the main window of the three kinds of writ through the same scenarios: enabling of buttons,
 * choosing a stored writ, the ways printing stops, and the look in both languages. kTipos pairs
 * each writ class with its window, and the fixture's abrir builds the class, opens its session and
 * shows the window on it. Dialogs and messages are answered by scripts queued on a ScriptedHandler
 * before the button that raises them is pressed. The class lives in the fixture and the window in
 * the test, so a window must be gone before the next abrir replaces the class it refers to.
 */
#include "libs/additional/core/PRINCIPAL.h"
#include "libs/additional/core/PRINCIPAL_procedimientos.h"
#include "libs/additional/writs/F_RECURSO.h"
#include "libs/additional/writs/F_REQUER.h"
#include "libs/additional/writs/clsRecurso.h"
#include "libs/additional/writs/clsRectificacion.h"
#include "libs/additional/writs/clsRequerimiento.h"
#include "libs/additional/writs/tests/guion.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/print/printers.h"
#include "platform/vb/error.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>

using namespace guion;

namespace {

// A writ class whose derived values fail with a run-time error.
template <typename T>
class Rota : public T {
public:
    // Sits below the concrete class, so it also replaces clsRecurso's own override. The print
    // scenario uses it to raise an error in the middle of the work and see that it is trapped.
    void ObtenerValoresCalculados(const vb::CollectionPtr&, const QString&) override { throw vb::Error::standard(5); }
};

// One kind of writ: its class, its window and the scripts of its steps.
struct Tipo {
    // Labels the failures and names the pictures.
    const char* nombre;
    std::function<std::unique_ptr<clsEscrito>(bool rota)> clase;
    std::function<std::unique_ptr<F_ESCRITO>()> ventana;
    int secuenciaGuardada;  // a stored writ of the fixture's rows
};

// Builds one entry from a class and window pair. The first lambda spells out its return type
// because its two branches make different pointer types, Rota<C> and C, that only agree once
// converted to the base.
template <typename C, typename W>
Tipo tipo(const char* nombre, int secuencia) {
    return {nombre,
            [](bool rota) -> std::unique_ptr<clsEscrito> {
                if (rota) return std::make_unique<Rota<C>>();
                return std::make_unique<C>();
            },
            [] { return std::make_unique<W>(); }, secuencia};
}

// The order matters: the step table below refers to these entries by index, and the cancelling
// test takes entry 0, the requirement.
const Tipo kTipos[] = {tipo<clsRequerimiento, F_REQUER>("F_REQUER", 5), tipo<clsRectificacion, F_RECTIF>("F_RECTIF", 1),
                       tipo<clsRecurso, F_RECURSO>("F_RECURSO", 3)};

class VentanaEscrito : public ::testing::Test {
protected:
    // The stored writs are inserted before any session opens, and the connection closes when this
    // function ends.
    void SetUp() override {
        auto db = dao::DBEngine().OpenDatabase(carpeta.usuario());
        db->ExecuteScript(QString::fromUtf8(componente::kEscritos));
    }
    // The writ class in a session, and its main window shown.
    std::unique_ptr<F_ESCRITO> abrir(const Tipo& t, const char* idioma = "C", bool rota = false) {
        // Replacing the member destroys the previous class, so no window from an earlier call may
        // still be alive here.
        clase = t.clase(rota);
        clase->strBDEscrituraPA(carpeta.usuario());
        clase->strBDProgramaAyuda(carpeta.lectura());
        clase->Globales().strCarpetaComponente = carpeta.programa();
        // EXPECT rather than ASSERT, because this function returns a value and ASSERT can only
        // leave a void one.
        EXPECT_TRUE(PRINCIPAL::booInicializarSesion(clase->Globales(), false, clase->Nombres().strTipo, idioma, *clase));
        // Both persons are completed before the window receives their collections.
        PRINCIPAL::CompletarDatosPersona(clase->colContribuyente());
        PRINCIPAL::CompletarDatosPersona(clase->colRepresentante());
        auto v = t.ventana();
        v->Inicializar(*clase, clase->colContribuyente(), clase->colRepresentante(), idioma, "130");
        v->show();
        return v;
    }
    // Lists the enabled buttons from 0 up to intAbrir, the highest index looked at: a fully
    // enabled window gives 0 to 6 for the first two kinds and 0 to 7 for the appeal.
    static QList<int> habilitados(F_ESCRITO& v) {
        QList<int> out;
        for (int i = 0; i <= v.intAbrir(); ++i)
            if (v.cmd(i)->isEnabled()) out << i;
        return out;
    }
    componente::Carpeta carpeta;
    std::unique_ptr<clsEscrito> clase;
};

}  // namespace

// Each step enables the next one; a cancelled window changes nothing, and
// nothing disables a button again.
TEST_F(VentanaEscrito, EnabledButtonsStepByStep) {
    // One press and the state expected after it. Button -1 presses nothing and checks the window
    // as it opens; alta turns false once the first step is accepted and the writ is stored.
    struct Paso {
        int boton;
        Guion guion;
        QList<int> habilitados;
        bool alta;
    };
    // For the requirement, accepting the header (0) enables 1, and accepting the persons (1)
    // enables 2, 3 and 4. The appeal begins with the persons at button 0, and its act, at button
    // 1, opens the rest.
    const struct {
        int tipo;
        std::vector<Paso> pasos;
    } casos[] = {
        {0,
         {{-1, nullptr, {0, 5, 6}, true},
          {0, cancelar, {0, 5, 6}, true},
          {0, cabecera, {0, 1, 5, 6}, false},
          {1, cancelar, {0, 1, 5, 6}, false},
          {1, personas, {0, 1, 2, 3, 4, 5, 6}, false},
          {2, cancelar, {0, 1, 2, 3, 4, 5, 6}, false}}},
        {1,
         {{-1, nullptr, {0, 5, 6}, true},
          {0, cancelar, {0, 5, 6}, true},
          {0, cabecera, {0, 1, 5, 6}, false},
          {1, personas, {0, 1, 2, 3, 4, 5, 6}, false}}},
        {2,
         {{-1, nullptr, {0, 6, 7}, true},
          {0, cancelar, {0, 6, 7}, true},
          {0, personas, {0, 1, 6, 7}, false},
          // Every button works once called, enabled or not; the suspension enables nothing.
          {4, [](QDialog& d) {
               // Ticks one box and accepts the suspension, then returns the dialog's result as the
               // script's answer.
               auto& s = como<F_SOL_SUSPENSION>(d);
               s.chk(1)->setChecked(true);
               s.cmd(0)->click();
               return s.result();
           },
           {0, 1, 6, 7}, false},
          {1, cancelar, {0, 1, 6, 7}, false},
          {1, acto, {0, 1, 2, 3, 4, 5, 6, 7}, false},
          {3, cancelar, {0, 1, 2, 3, 4, 5, 6, 7}, false}}},
    };
    for (const auto& c : casos) {
        const Tipo& t = kTipos[c.tipo];
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        auto v = abrir(t);
        for (const Paso& p : c.pasos) {
            if (p.boton >= 0) {
                // The script is queued first, since the dialog opens and closes inside the
                // cmd_Click call that follows.
                h.answerDialog(p.guion);
                // Calls the handler directly because click() does nothing on a disabled button,
                // and the appeal's table presses button 4 while it is still disabled.
                v->cmd_Click(p.boton);
            }
            EXPECT_EQ(habilitados(*v), p.habilitados) << t.nombre << " after " << p.boton;
            EXPECT_EQ(v->booAlta(), p.alta) << t.nombre << " after " << p.boton;
        }
        // No step here should raise a message, so any that was recorded is reported with its text.
        for (const auto& m : h.messages()) ADD_FAILURE() << t.nombre << ": " << m.text.toStdString();
        v->cmd(v->intSalir())->click();
        EXPECT_FALSE(v->isVisible());
    }
}

// The list: choosing nothing leaves everything; a writ chosen enables every step.
TEST_F(VentanaEscrito, AStoredWritChosenEnablesEveryStep) {
    for (const Tipo& t : kTipos) {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        auto v = abrir(t);
        // Kept to show that leaving the list without a choice does not move the class to another
        // writ.
        const qint32 nueva = clase->lngSecuencia();
        pulsar(h, *v, v->intAbrir(), {[](QDialog& d) {
                   auto& l = como<adicional::F_LISTA>(d);
                   l.cmd(3)->click();
                   return l.result();
               }});
        // The window still has no writ of its own, while the class keeps the sequence it had
        // before the list opened.
        EXPECT_EQ(v->lngSecuencia(), 0) << t.nombre;
        EXPECT_EQ(clase->lngSecuencia(), nueva) << t.nombre;
        EXPECT_TRUE(v->booAlta()) << t.nombre;
        EXPECT_EQ(habilitados(*v).size(), 3) << t.nombre;
        // The same window now takes a stored writ, so the change from new to stored is checked
        // without reopening it.
        pulsar(h, *v, v->intAbrir(), {lista(t.secuenciaGuardada)});
        EXPECT_EQ(v->lngSecuencia(), t.secuenciaGuardada) << t.nombre;
        EXPECT_EQ(clase->lngSecuencia(), t.secuenciaGuardada) << t.nombre;
        EXPECT_FALSE(clase->booPrimeraVez()) << t.nombre;
        EXPECT_FALSE(v->booAlta()) << t.nombre;
        // Indices start at 0, so intAbrir + 1 is the count when every listed button is enabled,
        // against three before the choice.
        EXPECT_EQ(habilitados(*v).size(), v->intAbrir() + 1) << t.nombre;
        EXPECT_TRUE(h.messages().empty()) << t.nombre;
    }
}

// The print road stops before the options dialog when the writ is not
// complete, when it cannot be read, or after any trapped error; the
// hourglass never stays.
TEST_F(VentanaEscrito, ThePrintRoadStopsBeforeTheDialog) {
    // Each row is one reason to stop. A null titulo leaves the message's title unchecked; a
    // sequence above 0 is set straight on the class, without going through the list.
    const struct {
        const char* caso;
        bool rota;
        qint32 secuencia;  // 0: the stored writ chosen in the list
        const char* mensaje;
        const char* titulo;
    } casos[] = {
        {"incomplete", false, 0, "Falta un dato obligatorio", nullptr},
        {"unreadable", false, 99, "No se ha podido leer el escrito guardado. No se imprime.", nullptr},
        {"trapped error", true, 0, "", "Imprimir Documento"},
    };
    for (const Tipo& t : kTipos) {
        for (const auto& c : casos) {
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            auto v = abrir(t, "C", c.rota);
            if (c.secuencia > 0) clase->lngSecuencia(c.secuencia);
            else pulsar(h, *v, v->intAbrir(), {lista(t.secuenciaGuardada)});
            h.answerMessage(ui::Answer::OK, QString::fromUtf8(c.mensaje));
            // Called directly because the unreadable case sets the sequence on the class alone,
            // which leaves the window as it opened, without all its buttons enabled.
            v->cmd_Click(v->intImprimir());
            // ASSERT, because front() below needs at least one message.
            ASSERT_EQ(h.messages().size(), 1u) << t.nombre << " " << c.caso;
            if (c.titulo) {
                EXPECT_EQ(h.messages().front().title, c.titulo) << t.nombre << " " << c.caso;
            }
            // The list may be among the recorded dialogs, so only the printer options are ruled
            // out.
            for (const QString& d : h.dialogs()) EXPECT_NE(d, "F_IMPRESORA") << t.nombre << " " << c.caso;
            // A null override cursor means that each hourglass set on the way was also restored,
            // even after the error.
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << t.nombre << " " << c.caso;
            // The session is closed before the next case opens another on the same folder.
            PRINCIPAL::FinalizarSesion(clase->Globales());
        }
    }
}

TEST_F(VentanaEscrito, CancellingTheOptionsPrintsNothingAndGivesTheCursorBack) {
    testsupport::TempFolder tmp;
    testsupport::ScopedEnv windows{"GQ130_WINDOWS_DIR", tmp.path("windows")};
    print::printers::ScopedStandIns impresoras{{{"Oficina", tmp.path("o.pdf")}}, "Oficina"};
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    auto v = abrir(kTipos[0]);
    // The header, the persons and one allegation make the writ complete, so printing gets as far
    // as the options dialog and the cancel is what stops it.
    pulsar(h, *v, 0, {cabecera});
    pulsar(h, *v, 1, {personas});
    pulsar(h, *v, 2, {texto("Alegación")});
    pulsar(h, *v, v->intImprimir(), {cancelar});
    EXPECT_FALSE(QFile::exists(tmp.path("o.pdf")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(h.messages().empty());
}

TEST_F(VentanaEscrito, PicturedInBothLanguages) {
    for (const Tipo& t : kTipos) {
        for (const char* idioma : {"C", "E"}) {
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            auto v = abrir(t, idioma);
            testsupport::grabWindow(*v, QString(t.nombre) + "_" + idioma);
            EXPECT_FALSE(v->windowTitle().endsWith('_')) << t.nombre << idioma;
            for (QLabel* l : v->findChildren<QLabel*>()) {
                EXPECT_FALSE(l->text().endsWith('_')) << t.nombre << idioma << l->text().toStdString();
                // The caption fits its label.
                EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
            }
            QPushButton* salir = v->cmd(v->intSalir());
            EXPECT_FALSE(salir->text().endsWith('_'));
            EXPECT_FALSE(v->cmd(v->intImprimir())->icon().isNull());
            EXPECT_FALSE(v->cmd(v->intAbrir())->icon().isNull());
            EXPECT_FALSE(v->cmd(v->intImprimir())->toolTip().isEmpty());
            // Not yet pressable, the print and open buttons show their drawings faint.
            for (int i : {v->intImprimir(), v->intAbrir()}) {
                const QIcon icono = v->cmd(i)->icon();
                // Gives the highest alpha among the pixels, from 0 to 255. The maximum is used
                // because the transparent background would pull an average down. A normal icon
                // must reach 255 somewhere, and a disabled one must stay below 100 everywhere.
                const auto opacidad = [&](QIcon::Mode modo) {
                    const QImage imagen = icono.pixmap(QSize(32, 32), modo).toImage();
                    int mayor = 0;
                    for (int y = 0; y < imagen.height(); ++y)
                        for (int x = 0; x < imagen.width(); ++x) mayor = std::max(mayor, qAlpha(imagen.pixel(x, y)));
                    return mayor;
                };
                EXPECT_EQ(opacidad(QIcon::Normal), 255) << i;
                EXPECT_LT(opacidad(QIcon::Disabled), 100) << i;
            }
            PRINCIPAL::FinalizarSesion(clase->Globales());
        }
    }
}

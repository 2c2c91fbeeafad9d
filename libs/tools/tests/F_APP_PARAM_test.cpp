/*
 * Tests the settings window by running the real command, Gestionar, against an INI file in a
 * temporary folder. A scripted handler takes the place of the user: it receives the open window,
 * runs the test's function on it and answers the message boxes. The tests cover the way from file
 * to controls, the way back from controls to file with its refusals, and the backup page with the
 * deletion of its archive. In them cmd[0] accepts and cmd[1] closes without saving.
 */
#include "libs/tools/F_APP_PARAM.h"
#include "libs/tools/clsGesParamApp.h"
#include "common/BFG_FINI.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using testsupport::TempFolder;

namespace {

// The marker default tells a missing key from one saved empty, which is what Periodo holds when no
// interval applies.
QString leer(const QString& ini, const char* seccion, const char* clave) {
    return BFG_FINI::strLeerValorINI(ini, seccion, clave, "<falta>");
}

struct Configuracion {
    // Has to stay before ini, whose initialiser uses it: members are initialised in the order they
    // are declared.
    TempFolder dir;
    QString ini = dir.path("GQ130_2014.ini");
    // Runs the command; `usar` works the window and says how it closes.
    void gestionar(ui::ScriptedHandler& h, const std::function<void(F_APP_PARAM&)>& usar, const QString& idioma = "C",
                   bool csa = true) {
        // The function runs while the window is open and has to press a button that closes it,
        // since the result returned here is the one that button left. It is captured by value, so
        // the stored answer owns its copy.
        h.answerDialog([usar](QDialog& d) {
            usar(static_cast<F_APP_PARAM&>(d));
            return d.result();
        });
        clsGesParamApp().Gestionar(idioma, ini, dir.path("t/DA130D14.MDB"), dir.path("p/GQ130N14.MDB"),
                                   dir.path("GQ130_2014"), 2, 1, 0, csa);
    }
};

// Each row gives the file and the controls expected from it. S counts in either case and with
// blanks around it; without a Periodo above zero it selects option 0, and with 15 it selects
// option 1. With N the interval stays empty even though the file has one, and an unknown
// installation type falls back to local.
TEST(F_APP_PARAM, PagesChosenFromTheSettings) {
    const struct {
        const char* contenido;
        int comprobar;
        const char* intervalo;
        int tipo;
        bool csa;
    } casos[] = {
        {"", 2, "", 0, false},
        {"[Actualizacion]\nAutomatica=S\n", 0, "", 0, false},
        {"[Actualizacion]\nAutomatica=s\nPeriodo=0\n", 0, "", 0, false},
        {"[Actualizacion]\nAutomatica= S \nPeriodo=15\n[Instalacion]\nTipoInstalacion=red\n[CSA]\nActiva=s\n", 1,
         "15", 1, true},
        {"[Actualizacion]\nAutomatica=N\nPeriodo=15\n[Instalacion]\nTipoInstalacion=otra\n", 2, "", 0, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contenido);
        Configuracion f;
        f.dir.file("GQ130_2014.ini", c.contenido);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        f.gestionar(h, [&](F_APP_PARAM& v) {
            EXPECT_TRUE(v.optComprobar[c.comprobar]->isChecked());
            EXPECT_EQ(v.txtIntervalo->text(), c.intervalo);
            EXPECT_EQ(v.txtIntervalo->isEnabled(), c.comprobar == 1);
            EXPECT_TRUE(v.optTipoInstalacion[c.tipo]->isChecked());
            EXPECT_EQ(v.txtCarpetaRed->isEnabled(), c.tipo == 1);
            EXPECT_EQ(v.chkCSA->isChecked(), c.csa);
            EXPECT_EQ(v.intPagina(), 0);
            v.cmd[1]->click();
        });
        // Closing with cmd[1] must leave the file as it was, byte for byte.
        EXPECT_EQ(testsupport::readFile(f.ini), QByteArray(c.contenido));
    }
}

TEST(F_APP_PARAM, AcceptChecksAndWritesTheFiveKeys) {
    struct Caso {
        const char* nombre;
        std::function<void(F_APP_PARAM&, const QString& carpeta)> cambiar;
        QString mensaje;  // the box shown; empty when the keys are written
        int pagina;
        // Null in the rows that are refused: the loop moves on before reading these three.
        const char* automatica;
        const char* periodo;
        const char* tipo;
    } casos[] = {
        {"no change", [](F_APP_PARAM&, const QString&) {}, "", 0, "N", "", "LOCAL"},
        {"always", [](F_APP_PARAM& v, const QString&) { v.optComprobar[0]->setChecked(true); }, "", 0, "S", "",
         "LOCAL"},
        {"every 7 days",
         [](F_APP_PARAM& v, const QString&) {
             v.optComprobar[1]->setChecked(true);
             // A fraction is rounded to whole days, so 6.6 is saved as 7.
             v.txtIntervalo->setText("6.6");
         },
         "", 0, "S", "7", "LOCAL"},
        {"periodic with nothing", [](F_APP_PARAM& v, const QString&) { v.optComprobar[1]->setChecked(true); },
         "Debe introducir un número de días superior a Cero", 0, nullptr, nullptr, nullptr},
        {"periodic negative",
         [](F_APP_PARAM& v, const QString&) {
             v.optComprobar[1]->setChecked(true);
             v.txtIntervalo->setText("-3");
         },
         "Debe introducir un número de días superior a Cero", 0, nullptr, nullptr, nullptr},
        {"network without folder",
         [](F_APP_PARAM& v, const QString&) {
             // Starts on page 3 to show that the refusal brings the window to page 1, where the
             // folder is asked for.
             v.SeleccionarPagina(3);
             v.optTipoInstalacion[1]->setChecked(true);
         },
         "Debe indicar la carpeta de Red de Instalación de la aplicación", 1, nullptr, nullptr, nullptr},
        {"network folder missing",
         [](F_APP_PARAM& v, const QString& c) {
             v.optTipoInstalacion[1]->setChecked(true);
             v.txtCarpetaRed->setText(c + "/no-hay");
         },
         "No se encuentra la carpeta de Red", 1, nullptr, nullptr, nullptr},
        {"network folder without the databases",
         [](F_APP_PARAM& v, const QString& c) {
             v.optTipoInstalacion[1]->setChecked(true);
             v.txtCarpetaRed->setText(c + "/vacia");
         },
         "La carpeta de Red seleccionada no contiene una instalación en Red\r\n\r\nNo se han encontrado los archivos "
         "necesarios\r\n\r\n",
         1, nullptr, nullptr, nullptr},
        {"network folder with both",
         [](F_APP_PARAM& v, const QString& c) {
             v.optTipoInstalacion[1]->setChecked(true);
             v.txtCarpetaRed->setText(c + "/red");
         },
         "", 1, "N", "", "RED"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Configuracion f;
        // Three cases of network folder: "vacia" exists but is empty, "red" holds both databases
        // under the names passed to Gestionar, and "no-hay" is never created.
        QDir().mkpath(f.dir.path("vacia"));
        f.dir.file("red/GQ130N14.MDB", "x");
        f.dir.file("red/DA130D14.MDB", "x");
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        int pagina = -1;
        f.gestionar(h, [&](F_APP_PARAM& v) {
            c.cambiar(v, f.dir.path("."));
            // The answer has to be ready before the click, because the box opens while the click
            // is being handled.
            if (c.mensaje.isEmpty())
                h.answerMessage(ui::Answer::OK, "Para que tengan efecto los cambios, debe reiniciar la aplicación");
            else
                h.answerMessage(ui::Answer::OK, c.mensaje);
            v.cmd[0]->click();
            pagina = v.intPagina();
            // A refusal leaves the window open, so it has to be closed here for Gestionar to
            // return.
            if (!c.mensaje.isEmpty()) v.cmd[1]->click();
        });
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages().at(0).title, "Configuración de la aplicación");
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(pagina, c.pagina);
            // This test never creates the file itself, so its absence shows that a refusal wrote
            // nothing.
            EXPECT_FALSE(QFileInfo::exists(f.ini));
            continue;
        }
        EXPECT_EQ(h.messages().at(0).icon, ui::Icon::Exclamation);
        EXPECT_EQ(leer(f.ini, "Actualizacion", "Automatica"), c.automatica);
        EXPECT_EQ(leer(f.ini, "Actualizacion", "Periodo"), c.periodo);
        EXPECT_EQ(leer(f.ini, "Instalacion", "TipoInstalacion"), c.tipo);
        EXPECT_NE(leer(f.ini, "Instalacion", "CarpetaRed"), "<falta>");
        EXPECT_EQ(leer(f.ini, "CSA", "Activa"), "N");
    }
}

TEST(F_APP_PARAM, BackupPageArchiveAndBanner) {
    Configuracion f;
    const QString archivo = f.dir.file("csa.zip", "copias");
    f.dir.file("GQ130_2014.ini", ("[CSA]\nActiva=S\nArchivoCSA=" + archivo + "\n").toUtf8());
    f.dir.file("GQ130_2014", "programa");
    for (const char* idioma : {"C", "E"}) {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        f.gestionar(
            h,
            [&](F_APP_PARAM& v) {
                // With the last argument of gestionar false, the third label is disabled and a
                // click on it must leave page 0 in place.
                EXPECT_FALSE(v.lblOpcion[2]->isEnabled());
                QTest::mouseClick(v.lblOpcion[2], Qt::LeftButton);
                EXPECT_EQ(v.intPagina(), 0);
                QTest::mouseClick(v.lblOpcion[1], Qt::LeftButton);
                EXPECT_EQ(v.intPagina(), 1);
                EXPECT_TRUE(v.lblAplicacion->text().startsWith("GQ130_2014\n"));
                // The version comes from the 2 and the 1 passed to Gestionar.
                EXPECT_TRUE(v.lblAplicacion->text().endsWith("     v2.1"));
                const QString carpeta = QStringLiteral(GQ_BINARY_DIR) + "/screenshots";
                QDir().mkpath(carpeta);
                // Saves a picture of each of the four pages in both languages, eight in all;
                // nothing is compared with them. The events are processed first so that the page
                // is laid out before it is grabbed.
                for (int p = 0; p < 4; ++p) {
                    v.SeleccionarPagina(p);
                    v.show();
                    QCoreApplication::processEvents();
                    v.grab().save(carpeta + QString("/F_APP_PARAM_%1_%2.png").arg(idioma).arg(p));
                }
                v.cmd[1]->click();
            },
            idioma, false);
    }
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    f.gestionar(h, [&](F_APP_PARAM& v) {
        // The deletion asks first and then reports, so two answers are queued in that order. The
        // window is closed with cmd[1], yet the archive must be gone: the deletion does not wait
        // for the settings to be accepted.
        h.answerMessage(ui::Answer::Yes, "¿Desea eliminar el archivo de copia de seguridad automática?");
        h.answerMessage(ui::Answer::OK, "El archivo ya está eliminado");
        v.cmdCSA->click();
        v.cmd[1]->click();
    });
    EXPECT_FALSE(QFileInfo::exists(archivo));
    EXPECT_EQ(h.messages().size(), 2u);
}

}  // namespace

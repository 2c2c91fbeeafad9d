/*
 * Checks how clsGesActualiz reads its update settings from an ini file, writes them back and fills
 * its message table in the chosen language. The settings cases go from a file to the public
 * fields, then from changed fields to a saved file. The text cases compare the numbers 1 to 70
 * with the class's own text functions.
 */
#include "libs/tools/clsGesActualiz.h"
#include "platform/testmain/testsupport.h"

#include <QDateTime>

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

TEST(clsGesActualiz, Settings) {
    TempFolder dir;
    const QString hoy = QDate::currentDate().toString("dd/MM/yyyy");
    const struct {
        const char* name;
        QByteArray ini;
        bool automat;
        qint32 periodo;
        QString fecha;
    } cases[] = {
        {"no section", "[Otra]\r\nA=1\r\n", false, 0, hoy},
        {"switched on", "[Actualizacion]\r\nAutomatica= s \r\nPeriodo=15 dias\r\nFechaUltimaComprobacion=01/02/2015\r\n",
         true, 15, "01/02/2015"},
        {"no digits", "[Actualizacion]\r\nAutomatica=N\r\nPeriodo=quince\r\n", false, 0, hoy},
    };
    for (const auto& tc : cases) {
        clsGesActualiz g;
        g.CargarParametrosINI(dir.file("GQ130_2014.ini", tc.ini));
        EXPECT_EQ(g.booAutomat, tc.automat) << tc.name;
        // The number is taken from the front of the value: "15 dias" gives 15, while "quince" has
        // no digits and gives 0.
        EXPECT_EQ(g.lngPeriodo, tc.periodo) << tc.name;
        EXPECT_EQ(g.strUltimaF, tc.fecha) << tc.name;
        // None of the files gives an hour, so just its length is fixed here: 8 characters, as in
        // 10:20:30.
        EXPECT_EQ(g.strUltimaH.size(), 8) << tc.name;
    }
    clsGesActualiz g;
    // The flag is read from " s " and must be saved as "S"; the other three keys are not in this
    // file, so saving has to add them.
    g.CargarParametrosINI(dir.file("GQ130_2014.ini", "[Actualizacion]\r\nAutomatica= s \r\n"));
    g.lngPeriodo = 7;
    g.strUltimaF = "03/04/2015";
    g.strUltimaH = "10:20:30";
    g.GuardarParametrosINI(dir.path("GQ130_2014.ini"));
    const QByteArray saved = readFile(dir.path("GQ130_2014.ini"));
    for (const char* line : {"Automatica=S", "Periodo=7", "FechaUltimaComprobacion=03/04/2015", "HoraUltimaComprobacion=10:20:30"})
        EXPECT_TRUE(saved.contains(line)) << line << "\n" << saved.constData();
}

TEST(clsGesActualiz, TextsInTheStoreLanguage) {
    // The language letter is case-sensitive: "E" gives Basque, while "e" falls back to Spanish
    // like "C".
    for (const char* idioma : {"E", "C", "e"}) {
        clsGesActualiz g;
        g.objMensajes().strIdioma(idioma);
        g.CargarMensajes();
        const bool euskera = QString(idioma) == "E";
        for (int codigo = 1; codigo <= 70; ++codigo) {
            const QString t = g.objMensajes().strMensaje(codigo, "x");
            EXPECT_FALSE(t.startsWith('$')) << codigo;
            EXPECT_EQ(t, QString::fromUtf8(euskera ? clsGesActualiz::textoEuskera(codigo)
                                                   : clsGesActualiz::textoCastellano(codigo)));
        }
        if (euskera) {
            EXPECT_EQ(g.objMensajes().strMensaje(1, ""), "Aplikazioaren egunerazpen prozesua");
            // The closing space belongs to the text, so loading must not trim it.
            EXPECT_TRUE(g.objMensajes().strMensaje(54, "").endsWith("duzu? "));
            EXPECT_TRUE(g.objMensajes().strMensaje(61, "").endsWith("dezake. "));
        } else {
            EXPECT_EQ(g.objMensajes().strMensaje(1, ""), QString::fromUtf8("Proceso de actualización de la aplicación"));
            EXPECT_EQ(g.objMensajes().strMensaje(70, ""), "&Aceptar");
        }
    }
}

}  // namespace

/*
 * Checks how clsActualizacion loads an update descriptor, an INI-like text holding version fields
 * and reports under [INF/x] headings. One complete descriptor serves as the model, and the failing
 * rows each spoil one aspect of it and name the message expected. The remaining checks cover
 * number parsing, the choice of a report when the requested one is absent, and the ways of showing
 * and comparing versions.
 */
#include "libs/tools/clsActualizacion.h"
#include "platform/testmain/testsupport.h"

using testsupport::TempFolder;
using testsupport::texts;

namespace {

// The blanks around the FILE value are there to be trimmed. [OTRA] follows the first report to
// show that a foreign section ends it, so "nada" must not appear in the report, while the empty
// line inside it must be kept.
const QByteArray kBueno =
    "[CURRENT VERSION]\r\nCHECK=1330\r\nAPPMAJOR=2\r\nAPPMINOR=1\r\nAPPREVISION=3\r\n"
    "FILE= https://actualizaciones.example/GQ130_2014_v2.exe \r\nSIZE=1500000\r\n"
    "CONTROL=0123456789ABCDEF0123456789ABCDEF\r\n"
    "SHA256=" + QByteArray(64, 'a') + "\r\nDATE=01/02/2015\r\n"
    "[INF/C]\r\nCambios\r\n\r\nfin\r\n[OTRA]\r\nnada\r\n[INF/E]\r\nAldaketak\r\n";

TEST(clsActualizacion, DescriptorCases) {
    TempFolder dir;
    const struct {
        const char* name;
        QByteArray text;
        bool ok;
        QString error;
    } cases[] = {
        {"good", kBueno, true, ""},
        {"lower case", QByteArray(kBueno).replace("[CURRENT VERSION]", "[current version]")
                                          .replace("CHECK=", "check=").replace("[INF/E]", "[inf/e]"), true, ""},
        {"check with a blank", QByteArray(kBueno).replace("CHECK=1330", "CHECK= 1330"), false,
         "Check incorrecto : ' 1330 '."},
        {"one report", kBueno.left(kBueno.indexOf("[INF/E]")), false, "Número de informes incorrecto: '1'."},
        {"two Spanish reports", QByteArray(kBueno).replace("[INF/E]", "[INF/C]"), false, "Error de Ejecución: "},
        {"version 0.0.7", QByteArray(kBueno).replace("APPMAJOR=2", "APPMAJOR=0").replace("APPMINOR=1", "APPMINOR=0")
                              .replace("APPREVISION=3", "APPREVISION=7"), false, "Versión incorrecta: 0.0.7"},
        {"no date", QByteArray(kBueno).replace("DATE=01/02/2015\r\n", ""), false, "No se pudo recuperar el campo fecha."},
    };
    for (const auto& tc : cases) {
        // A new object for each row keeps an earlier message from satisfying a later check.
        clsActualizacion a;
        EXPECT_EQ(a.booCargarArchivoIAV(dir.file("d.iav", tc.text)), tc.ok) << tc.name;
        // Failures are compared by their beginning only, so a row may give just the fixed part of
        // a message, as "Error de Ejecución: " does.
        if (tc.ok) EXPECT_EQ(a.strMensajeError, "") << tc.name;
        else EXPECT_TRUE(a.strMensajeError.startsWith(tc.error)) << tc.name << " " << a.strMensajeError.toStdString();
    }
    clsActualizacion a;
    ASSERT_TRUE(a.booCargarArchivoIAV(dir.file("d.iav", kBueno)));
    EXPECT_EQ(a.strFile, "https://actualizaciones.example/GQ130_2014_v2.exe");
    EXPECT_EQ(a.lngSize, 1500000);
    EXPECT_EQ(a.strSha256, QString(64, 'a'));
    // The report letter is matched without regard to case or surrounding blanks.
    EXPECT_EQ(texts(a.colInforme(" c ")), QStringList({"Cambios", "", "fin"}));
    EXPECT_EQ(texts(a.colInforme("E")), QStringList({"Aldaketak"}));
    EXPECT_EQ(a.strDescripcionVersion(), "v2.1.3 01/02/2015");
    // 2*10000 + 1*100 + 3 = 20103.
    EXPECT_EQ(a.lngVersionUnica(), 20103);
}

TEST(clsActualizacion, NumbersReportsAndVersions) {
    // Reading stops at the first character that cannot belong to the number, here the comma. In
    // the last case 7.5 is read before the x and rounded to 8.
    EXPECT_EQ(clsActualizacion::lngNumero("1,500,000"), 1);
    EXPECT_EQ(clsActualizacion::lngNumero(""), 0);
    EXPECT_EQ(clsActualizacion::lngNumero("7.5x"), 8);
    TempFolder dir;
    clsActualizacion a;
    // There is no E report, so the C report is returned although X exists as well.
    a.booCargarArchivoIAV(dir.file("x.iav", "[INF/C]\r\nc\r\n[INF/X]\r\nx\r\n"));
    EXPECT_EQ(texts(a.colInforme("E")), QStringList{"c"});
    // With neither E nor C the first report is used. Reusing the object also shows that loading
    // drops the earlier reports, as "c" would otherwise be found.
    a.booCargarArchivoIAV(dir.file("y.iav", "[INF/A]\r\na\r\n[INF/B]\r\nb\r\n"));
    EXPECT_EQ(texts(a.colInforme("E")), QStringList{"a"});
    a.booCargarArchivoIAV(dir.file("z.iav", "nothing"));
    // Without any report the result is a null pointer, so callers must test it before use.
    EXPECT_EQ(a.colInforme("C"), nullptr);

    clsActualizacion v;
    v.lngAppMajor = 3;
    EXPECT_EQ(v.strDescripcionVersion_Numero(), "3.0");
    v.lngAppRevision = 2;
    EXPECT_EQ(v.strDescripcionVersion_Numero(), "3.0.2");
    clsActualizacion x, y;
    x.lngAppMajor = 1;
    x.lngAppMinor = 100;
    y.lngAppMajor = 2;
    // A minor number of 100 spills into the major part: 1*10000 + 100*100 equals 2*10000. Only
    // version() still tells the two apart, so order versions with that.
    EXPECT_EQ(x.lngVersionUnica(), y.lngVersionUnica());
    EXPECT_LT(x.version(), y.version());
}

}  // namespace

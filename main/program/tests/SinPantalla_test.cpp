// Both programs started where no display is named: no DISPLAY, no
// WAYLAND_DISPLAY, no platform chosen (or one that needs a display server).
// The main program says so in its own words and ends; the print module, which
// others start for runs that show nothing, runs on the offscreen platform.
#include "platform/testmain/testsupport.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct Salida {
    bool acabado = false;
    QProcess::ExitStatus como = QProcess::CrashExit;
    int estado = -1;
    QString salida;
    QString errores;
};

Salida correr(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& entorno) {
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa, argumentos);
    Salida s;
    s.acabado = p.waitForFinished(60000);
    if (!s.acabado) p.kill();
    p.waitForFinished(10000);
    s.como = p.exitStatus();
    s.estado = p.exitCode();
    s.salida = QString::fromUtf8(p.readAllStandardOutput());
    s.errores = QString::fromUtf8(p.readAllStandardError());
    return s;
}

QProcessEnvironment sinPantalla(const QString& casa, const QString& usuario, const char* plataforma) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) e.remove(QString::fromLatin1(v));
    if (plataforma) e.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(plataforma));
    e.insert(QStringLiteral("HOME"), casa);
    e.insert(QStringLiteral("GQ130_WORK_DIR"), usuario);
    return e;
}

const QString kCastellano = QStringLiteral("no puede mostrar sus ventanas: no hay pantalla");
const QString kEuskera = QStringLiteral("ezin ditu bere leihoak erakutsi: ez dago pantailarik");

// The message names the variables that name a display and how to start the
// program; it speaks the language the user's settings keep, or both languages
// while there are none; the status is 1 and nothing is made in the user's folder.
TEST(SinPantalla, TheMainProgramSaysWhichVariableIsMissingAndEndsWithoutAnAbort) {
    const QString programa = QStringLiteral(GQ_PROGRAM_DIR "/GQ130_2014");
    const struct {
        const char* nombre;
        const char* ajustes;  // the user's settings file, nullptr for none
        const char* plataforma;
        bool castellano, euskera;
    } casos[] = {
        {"no settings yet", nullptr, nullptr, true, true},
        {"settings without a language", "[Opciones]\r\n", nullptr, true, true},
        {"Basque kept", "[Opciones]\r\nIdioma=E\r\n", nullptr, false, true},
        {"Spanish kept", "[Opciones]\r\nIdioma=C\r\n", nullptr, true, false},
        {"the X11 platform chosen", nullptr, "xcb", true, true},
        {"the Wayland platform chosen", "[Opciones]\r\nIdioma=e\r\n", "wayland", false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        testsupport::TempFolder t;
        const QString usuario = t.path("usuario");
        QDir().mkpath(usuario);
        QDir().mkpath(t.path("casa"));
        if (c.ajustes) testsupport::writeFile(usuario + "/GQ130_2014.ini", c.ajustes);
        const QStringList antes = testsupport::folderListing(t.path(""));
        const Salida s = correr(programa, {}, sinPantalla(t.path("casa"), usuario, c.plataforma));
        ASSERT_TRUE(s.acabado);
        EXPECT_EQ(s.como, QProcess::NormalExit);
        EXPECT_EQ(s.estado, 1);
        EXPECT_EQ(s.errores.contains(kCastellano), c.castellano) << s.errores.toStdString();
        EXPECT_EQ(s.errores.contains(kEuskera), c.euskera) << s.errores.toStdString();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            EXPECT_TRUE(s.errores.contains(QString::fromLatin1(v))) << v;
        EXPECT_TRUE(s.errores.contains("DISPLAY=:0 " + programa)) << s.errores.toStdString();
        EXPECT_FALSE(s.errores.contains("platform plugin")) << s.errores.toStdString();
        EXPECT_TRUE(s.salida.isEmpty()) << s.salida.toStdString();
        EXPECT_EQ(testsupport::folderListing(t.path("")), antes);
    }
}

// The print module needs no display: without one it runs on the offscreen
// platform (its runs so are tried in its own tests) and answers as it would.
TEST(SinPantalla, ThePrintModuleRunsOnTheOffscreenPlatform) {
    testsupport::TempFolder t;
    QDir().mkpath(t.path("casa"));
    const Salida s = correr(QStringLiteral(GQ_PROGRAM_DIR "/ModImp/RED13014"), {QStringLiteral("--help")},
                            sinPantalla(t.path("casa"), t.path("usuario"), nullptr));
    ASSERT_TRUE(s.acabado);
    EXPECT_EQ(s.como, QProcess::NormalExit);
    EXPECT_EQ(s.estado, 0) << s.errores.toStdString();
    EXPECT_TRUE(s.salida.startsWith("Uso: RED13014")) << s.salida.toStdString();
    EXPECT_FALSE(s.errores.contains("platform plugin")) << s.errores.toStdString();
}

}  // namespace

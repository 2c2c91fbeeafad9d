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
const QString kCastellanoNoSeAbre = QStringLiteral("no se ha podido abrir la pantalla que indica DISPLAY=:9999.");
const QString kEuskeraNoSeAbre = QStringLiteral("ezin izan da DISPLAY=:9999 aldagaiak adierazten duen pantaila ireki");

// The message names the variables that name a display and how to start the
// program; it speaks the language the user's settings keep, or both languages
// while there are none; the status is 1 and nothing is made in the user's
// folder. A display named that cannot be opened is said so too, in place of
// Qt's abort.
TEST(SinPantalla, TheMainProgramSaysWhichVariableIsMissingAndEndsWithoutAnAbort) {
    const QString programa = QStringLiteral(GQ_PROGRAM_DIR "/GQ130_2014");
    const struct {
        const char* nombre;
        const char* ajustes;  // the user's settings file, nullptr for none
        const char* plataforma;
        const char* pantalla;  // DISPLAY, nullptr for none
        bool castellano, euskera;
    } casos[] = {
        {"no settings yet", nullptr, nullptr, nullptr, true, true},
        {"settings without a language", "[Opciones]\r\n", nullptr, nullptr, true, true},
        {"Basque kept", "[Opciones]\r\nIdioma=E\r\n", nullptr, nullptr, false, true},
        {"Spanish kept", "[Opciones]\r\nIdioma=C\r\n", nullptr, nullptr, true, false},
        {"the X11 platform chosen", nullptr, "xcb", nullptr, true, true},
        {"the Wayland platform chosen", "[Opciones]\r\nIdioma=e\r\n", "wayland", nullptr, false, true},
        {"a display named that is not there", nullptr, nullptr, ":9999", true, true},
        {"a display named that is not there, Spanish kept", "[Opciones]\r\nIdioma=C\r\n", nullptr, ":9999", true,
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        testsupport::TempFolder t;
        const QString usuario = t.path("usuario");
        QDir().mkpath(usuario);
        QDir().mkpath(t.path("casa"));
        if (c.ajustes) testsupport::writeFile(usuario + "/GQ130_2014.ini", c.ajustes);
        const QStringList antes = testsupport::folderListing(t.path(""));
        QProcessEnvironment entorno = sinPantalla(t.path("casa"), usuario, c.plataforma);
        if (c.pantalla) entorno.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.pantalla));
        const Salida s = correr(programa, {}, entorno);
        ASSERT_TRUE(s.acabado);
        EXPECT_EQ(s.como, QProcess::NormalExit);
        EXPECT_EQ(s.estado, 1);
        EXPECT_EQ(s.errores.contains(c.pantalla ? kCastellanoNoSeAbre : kCastellano), c.castellano) << s.errores.toStdString();
        EXPECT_EQ(s.errores.contains(c.pantalla ? kEuskeraNoSeAbre : kEuskera), c.euskera) << s.errores.toStdString();
        if (!c.pantalla) {
            for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
                EXPECT_TRUE(s.errores.contains(QString::fromLatin1(v))) << v;
            }
        }
        EXPECT_TRUE(s.errores.contains("DISPLAY=:0 " + programa)) << s.errores.toStdString();
        EXPECT_FALSE(s.errores.contains("Reinstalling the application")) << s.errores.toStdString();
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

// A display named that cannot be opened: the run never happened, and says so
// in one line of its own instead of Qt's abort.
TEST(SinPantalla, ThePrintModuleGivenADisplayItCannotOpenSaysSoAndEndsWithStatusOne) {
    testsupport::TempFolder t;
    QDir().mkpath(t.path("casa"));
    QProcessEnvironment entorno = sinPantalla(t.path("casa"), t.path("usuario"), nullptr);
    entorno.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));
    const Salida s = correr(QStringLiteral(GQ_PROGRAM_DIR "/ModImp/RED13014"), {QStringLiteral("--help")}, entorno);
    ASSERT_TRUE(s.acabado);
    EXPECT_EQ(s.como, QProcess::NormalExit);
    EXPECT_EQ(s.estado, 1) << s.errores.toStdString();
    EXPECT_TRUE(s.errores.contains("RED13014: No se ha podido abrir la pantalla que se indica (DISPLAY=:9999)"))
        << s.errores.toStdString();
    EXPECT_FALSE(s.errores.contains("Reinstalling")) << s.errores.toStdString();
}

}  // namespace

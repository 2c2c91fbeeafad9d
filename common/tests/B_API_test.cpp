/*
 * Checks how programs are started, waited for and reported, and how files, folders and addresses
 * are handed to the desktop's opener. For most launches the test binary is its own child: Ayudante
 * sets two environment variables, booLanzarProceso starts the same executable, and a static
 * initialiser there sees them and exits with the wanted code before gtest begins. The opener tests
 * replace the opener command through the environment instead. Message boxes go to a
 * ScriptedHandler, so answers are queued before a call and titles and texts are read after it.
 * Environment, SIGCHLD handling and installed language belong to the whole process and must be put
 * back.
 */
#include "common/B_API.h"
#include "common/BotonesEstandar.h"

#include "platform/testmain/testsupport.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/scriptedhandler.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

// An empty or missing value means an ordinary test run, so a helper that is to end with 0 still
// needs the variable set, to the text "0".
const char* const VARIABLE_AYUDANTE = "GQ_COMMON_AYUDANTE_SALIDA";
const char* const VARIABLE_MARCA = "GQ_COMMON_AYUDANTE_MARCA";
// If the variables did not reach the child, gtest would only list its tests with this argument,
// instead of running them and starting children in turn.
const QString FILTRO_AYUDANTE = QStringLiteral("--gtest_list_tests");

// Started again as a helper, this program does its part before any test: it
// takes a while, leaves a mark and ends with the code it was asked for.
const bool COMO_AYUDANTE = [] {
    // This runs before main, so there is no QCoreApplication yet. The constants it reads must stay
    // above it, since objects at namespace scope in one file are initialised in the order they are
    // declared.
    const QByteArray codigo = qgetenv(VARIABLE_AYUDANTE);
    if (codigo.isEmpty()) return false;
    // The delay makes waiting visible: a launcher that returned at once would be back before the
    // mark exists, and the check for the mark would fail.
    QThread::msleep(200);
    QFile marca(QFile::decodeName(qgetenv(VARIABLE_MARCA)));
    if (marca.open(QIODevice::WriteOnly)) marca.write("fin");
    marca.close();
    // _Exit skips destructors and exit handlers, so the mark has to be closed, and with that
    // flushed, before this line.
    std::_Exit(codigo.toInt());
}();

// Prepares the environment that a child inherits. Setting the variables does not touch the running
// test program, whose own initialiser has already read them. The destructor unsets them rather
// than restoring older values, so two of these must not overlap.
class Ayudante {
public:
    Ayudante(int codigoSalida, const QString& marca) {
        qputenv(VARIABLE_AYUDANTE, QByteArray::number(codigoSalida));
        qputenv(VARIABLE_MARCA, QFile::encodeName(marca));
    }
    ~Ayudante() {
        qunsetenv(VARIABLE_AYUDANTE);
        qunsetenv(VARIABLE_MARCA);
    }
    static QString programa() { return QCoreApplication::applicationFilePath(); }
};

// The program the desktop opens documents with, for one scope.
struct Abridor : testsupport::ScopedEnv {
    // The tests pass true or false: both ignore their arguments and end at once, with status 0 and
    // 1, so the outcome is chosen without opening anything.
    explicit Abridor(const char* programa) : ScopedEnv("GQ130_OPENER", QString::fromUtf8(programa)) {}
};

}  // namespace

TEST(B_API, WaitsForTheProgramAndSeesItsExitCode) {
    QTemporaryDir dir;
    const QString marca = dir.filePath("marca");
    Ayudante ayudante(7, marca);
    // The old text and the -1 show that the call writes both outputs: success must clear the
    // message, not merely leave it alone.
    QString mensaje = "anterior";
    int codigo = -1;
    // With a pointer for the code, an end with 7 still returns true and the caller judges the
    // number. Without the pointer a status other than 0 counts as a failure.
    EXPECT_TRUE(B_API::booLanzarProceso(Ayudante::programa(), {FILTRO_AYUDANTE}, 1, true, mensaje, &codigo));
    EXPECT_EQ(codigo, 7);
    EXPECT_EQ(mensaje, "");
    EXPECT_TRUE(QFileInfo::exists(marca));
}

TEST(B_API, CommandLinesAreSplitWithoutAShell) {
    QTemporaryDir dir;
    // This name reaches the child through the environment, not the command line. The splitting is
    // exercised by the quotes and the surrounding blanks of the line below.
    const QString marca = dir.filePath("marca; rm -rf x");
    Ayudante ayudante(0, marca);
    QString mensaje;
    // The quotes keep a program path with blanks in one piece and must not become part of its
    // name. No code is taken here, so true also says that the helper ended with 0.
    EXPECT_TRUE(B_API::booLanzarProceso("  \"" + Ayudante::programa() + "\" " + FILTRO_AYUDANTE + "  ", 1, true,
                                        mensaje));
    EXPECT_TRUE(QFileInfo::exists(marca));

    mensaje = "anterior";
    // A line of blanks starts nothing and counts as success, with the message cleared.
    EXPECT_TRUE(B_API::booLanzarProceso("   ", 1, true, mensaje));
    EXPECT_EQ(mensaje, "");
}

TEST(B_API, AProgramThatCannotStartIsReported) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    QString mensaje;
    // The caller does not ask to wait here, yet a failed start is still returned and shown, with
    // the same text in the box and in mensaje.
    EXPECT_FALSE(B_API::booLanzarProceso("/no/existe/programa --opcion", 1, false, mensaje));
    EXPECT_EQ(mensaje, "No se encontró el archivo");
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "booLanzarProceso");
    EXPECT_EQ(h.messages()[0].text, mensaje);
}

TEST(B_API, AProgramThatCannotBeWaitedForIsAFailure) {
    // With SIGCHLD ignored the system collects ended children itself, so nobody
    // can wait for them.
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    // The setting holds for the whole process, so the old one goes back straight after the call,
    // before the checks: a failed ASSERT leaves the test at once, and other tests need to wait for
    // their children.
    auto anterior = std::signal(SIGCHLD, SIG_IGN);
    QTemporaryDir dir;
    Ayudante ayudante(0, dir.filePath("marca"));
    QString mensaje;
    const bool resultado = B_API::booLanzarProceso(Ayudante::programa(), {FILTRO_AYUDANTE}, 1, true, mensaje);
    std::signal(SIGCHLD, anterior);
    EXPECT_FALSE(resultado);
    EXPECT_TRUE(mensaje.startsWith("No se pudo esperar al final del proceso: ")) << mensaje.toStdString();
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, mensaje);
}

// A caller that waits but takes no exit code is told a failed end: a status
// other than 0, or a signal's end, is a failure said in a box.
TEST(B_API, AFailedEndIsToldToACallerThatTakesNoCode) {
    // The destructor runs on any way out of the test. The last case installs "E", and without this
    // the tests that follow would get Basque texts.
    struct Restaurar {
        ~Restaurar() { BotonesEstandar::Instalar("C"); }
    } restaurar;
    // "exit 137" and "kill -9 $$" must stay apart: in the first the shell itself ends with the
    // number 137, in the second it is ended by signal 9. The $$ is the shell's own process number,
    // put in by sh and not by the launcher.
    const struct {
        const char* idioma;
        const char* linea;
        const char* aviso;  // nullptr: success, no box
    } casos[] = {
        {"C", "sh -c \"exit 0\"", nullptr},
        {"C", "sh -c \"exit 3\"", "El proceso sh terminó con el código 3."},
        {"C", "sh -c \"exit 137\"", "El proceso sh terminó con el código 137."},
        {"C", "sh -c \"kill -9 $$\"", "El proceso sh fue interrumpido (señal 9)."},
        {"E", "sh -c \"exit 3\"", "sh prozesua 3 kodearekin amaitu da."},
        {"E", "sh -c \"kill -9 $$\"", "sh prozesua eten egin da (9 seinalea)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.idioma) + " " + c.linea);
        BotonesEstandar::Instalar(c.idioma);
        // A new handler for each case makes the count of messages start at zero, so one box or
        // none can be checked exactly.
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        if (c.aviso) h.answerMessage(ui::Answer::OK, QString::fromUtf8(c.aviso));
        QString mensaje = "anterior";
        EXPECT_EQ(B_API::booLanzarProceso(QString::fromUtf8(c.linea), 1, true, mensaje), c.aviso == nullptr);
        EXPECT_EQ(mensaje, c.aviso ? QString::fromUtf8(c.aviso) : QString());
        EXPECT_EQ(h.messages().size(), c.aviso ? 1u : 0u);
        if (!h.messages().empty()) { EXPECT_EQ(h.messages()[0].title, "booLanzarProceso"); }
    }
}

TEST(B_API, OpensWithTheDesktopAndSaysWhetherItWorked) {
    QString parametros = "p", carpeta = "con blanco";
    {
        // The braces end this opener's scope before the next one begins, so the two settings never
        // overlap.
        Abridor abridor("true");
        EXPECT_TRUE(B_API::booAbrirConProgramaAsociado(nullptr, "/tmp/un fichero.pdf", parametros, carpeta));
        EXPECT_EQ(carpeta, "con blanco");
    }
    Abridor abridor("false");
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // One answer for each of the two failures. ExplorarCarpeta shows its failure here through its
    // box alone.
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    EXPECT_FALSE(B_API::booAbrirConProgramaAsociado(nullptr, "fichero.sin.programa", parametros, carpeta));
    B_API::ExplorarCarpeta(nullptr, "/tmp");
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].title, "Abrir con programa asociado");
}

// With no program to open it, the box says in the program's language what
// could not be opened, naming it; the opener's English and its exit code
// stay out of it.
TEST(B_API, AFailedOpeningIsToldInTheProgramsLanguage) {
    struct Restaurar {
        ~Restaurar() { BotonesEstandar::Instalar("C"); }
    } restaurar;
    QTemporaryDir dir;
    const QString fichero = dir.filePath("2015T02_12345678Z_130.PDF");
    testsupport::writeFile(fichero, "%PDF-1.4\n");
    const struct {
        const char* idioma;
        QString destino;
        const char* titulo;
        const char* dice;
    } casos[] = {
        {"C", fichero, "Abrir con programa asociado", "No se ha podido abrir el fichero"},
        {"E", fichero, "Lotutako programarekin ireki", "Ezin izan da fitxategi hau ireki"},
        {"C", "https://aurkezbide.example/130", "Abrir con programa asociado", "No se ha podido abrir la dirección"},
        {"E", "https://aurkezbide.example/130", "Lotutako programarekin ireki", "Ezin izan da helbide hau ireki"},
        {"C", dir.path(), "Abrir con programa asociado", "No se ha podido abrir la carpeta"},
        {"E", dir.path(), "Lotutako programarekin ireki", "Ezin izan da karpeta hau ireki"},
    };
    Abridor abridor("false");
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.idioma) + " " + c.destino.toStdString());
        BotonesEstandar::Instalar(c.idioma);
        EXPECT_EQ(BotonesEstandar::strIdiomaInstalado(), c.idioma);
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        // c.dice is only a part of the box's text, which must also hold the destination, as
        // checked below.
        h.answerMessage(ui::Answer::OK, QString::fromUtf8(c.dice));
        QString parametros, carpeta;
        if (c.destino == dir.path()) {
            B_API::ExplorarCarpeta(nullptr, c.destino);
        } else {
            EXPECT_FALSE(B_API::booAbrirConProgramaAsociado(nullptr, c.destino, parametros, carpeta));
        }
        ASSERT_EQ(h.messages().size(), 1u);
        const QString texto = h.messages().at(0).text;
        EXPECT_EQ(h.messages().at(0).title, QString::fromUtf8(c.titulo));
        EXPECT_TRUE(texto.contains(c.destino)) << texto.toStdString();
        // Traces of the opener's own output or command, sought without regard to case. The blank
        // in "open " keeps longer words that begin with those letters from matching.
        for (const char* ingles : {"could not", "open ", "code", "false", "xdg"})
            EXPECT_FALSE(texto.contains(QLatin1String(ingles), Qt::CaseInsensitive)) << ingles << ": " << texto.toStdString();
    }
}

#include "common/B_API.h"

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

const char* const VARIABLE_AYUDANTE = "GQ_COMMON_AYUDANTE_SALIDA";
const char* const VARIABLE_MARCA = "GQ_COMMON_AYUDANTE_MARCA";
const QString FILTRO_AYUDANTE = QStringLiteral("--gtest_list_tests");

// Started again as a helper, this program does its part before any test: it
// takes a while, leaves a mark and ends with the code it was asked for.
const bool COMO_AYUDANTE = [] {
    const QByteArray codigo = qgetenv(VARIABLE_AYUDANTE);
    if (codigo.isEmpty()) return false;
    QThread::msleep(200);
    QFile marca(QFile::decodeName(qgetenv(VARIABLE_MARCA)));
    if (marca.open(QIODevice::WriteOnly)) marca.write("fin");
    marca.close();
    std::_Exit(codigo.toInt());
}();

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
    explicit Abridor(const char* programa) : ScopedEnv("GQ130_OPENER", QString::fromUtf8(programa)) {}
};

}  // namespace

TEST(B_API, WaitsForTheProgramAndSeesItsExitCode) {
    QTemporaryDir dir;
    const QString marca = dir.filePath("marca");
    Ayudante ayudante(7, marca);
    QString mensaje = "anterior";
    int codigo = -1;
    EXPECT_TRUE(B_API::booLanzarProceso(Ayudante::programa(), {FILTRO_AYUDANTE}, 1, true, mensaje, &codigo));
    EXPECT_EQ(codigo, 7);
    EXPECT_EQ(mensaje, "");
    EXPECT_TRUE(QFileInfo::exists(marca));
}

TEST(B_API, CommandLinesAreSplitWithoutAShell) {
    QTemporaryDir dir;
    const QString marca = dir.filePath("marca; rm -rf x");
    Ayudante ayudante(0, marca);
    QString mensaje;
    EXPECT_TRUE(B_API::booLanzarProceso("  \"" + Ayudante::programa() + "\" " + FILTRO_AYUDANTE + "  ", 1, true,
                                        mensaje));
    EXPECT_TRUE(QFileInfo::exists(marca));

    mensaje = "anterior";
    EXPECT_TRUE(B_API::booLanzarProceso("   ", 1, true, mensaje));
    EXPECT_EQ(mensaje, "");
}

TEST(B_API, AProgramThatCannotStartIsReported) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    QString mensaje;
    EXPECT_FALSE(B_API::booLanzarProceso("/no/existe/programa --opcion", 1, false, mensaje));
    EXPECT_EQ(mensaje, "No se encontró el archivo");
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "booLanzarProceso");
    EXPECT_EQ(h.messages()[0].text, mensaje);
}

TEST(B_API, AProgramThatCannotBeWaitedForIsAFailure) {
    // With SIGCHLD ignored the system collects ended children itself, so nobody
    // can wait for them.
    auto anterior = std::signal(SIGCHLD, SIG_IGN);
    QTemporaryDir dir;
    Ayudante ayudante(0, dir.filePath("marca"));
    QString mensaje;
    const bool resultado = B_API::booLanzarProceso(Ayudante::programa(), {FILTRO_AYUDANTE}, 1, true, mensaje);
    std::signal(SIGCHLD, anterior);
    EXPECT_FALSE(resultado);
    EXPECT_FALSE(mensaje.isEmpty());
}

TEST(B_API, OpensWithTheDesktopAndSaysWhetherItWorked) {
    QString parametros = "p", carpeta = "con blanco";
    {
        Abridor abridor("true");
        EXPECT_TRUE(B_API::booAbrirConProgramaAsociado(nullptr, "/tmp/un fichero.pdf", parametros, carpeta));
        EXPECT_EQ(carpeta, "con blanco");
    }
    Abridor abridor("false");
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    EXPECT_FALSE(B_API::booAbrirConProgramaAsociado(nullptr, "fichero.sin.programa", parametros, carpeta));
    B_API::ExplorarCarpeta(nullptr, "/tmp");
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].title, "Abrir con programa asociado");
}

// The built print module stopped from outside while it runs in a folder of
// its own (started without a working folder in its parameters): asked to stop
// (TERM, INT, HUP) it ends at its next step, says so in its log and on
// standard error, and removes its folder, which holds copies of the user's
// data; killed outright it cannot, and the next run removes what it left once
// nobody holds it.
#include "ModImp/tests/ProgramaFixtura.h"

#include <QThread>

#include <csignal>

namespace {

using entorno::Entorno;
using programa::Instalacion;
using programa::Parametros;

QProcessEnvironment sinPantalla(const QString& temporal) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) e.remove(QString::fromLatin1(v));
    e.insert(QStringLiteral("GQ130_TEMP_DIR"), temporal);
    return e;
}

QStringList propias(const QString& temporal) {
    return QDir(temporal).entryList({QStringLiteral("RED13014-*")}, QDir::AllEntries | QDir::Hidden);
}

// A run of many declarations into a PDF, in a folder of its own. With
// `fallidas`, each declaration's box 28 does not follow from its groups: every
// declaration the run treats leaves its own grave entry ("120") in the log.
struct Ejecucion {
    Ejecucion(Instalacion& x, Entorno& e, const QString& temporal, bool fallidas = false) {
        QStringList lineas;
        for (int i = 0; i < kDeclaraciones; ++i) {
            QStringList una = e.lineasEjemplo();
            if (fallidas) una.last() = e.importe(28, "100000");
            lineas += una;
        }
        x.escribirDatos(lineas);
        Parametros p;
        p.pdf = x.ruta(QStringLiteral("Inprimaketak/130.pdf"));
        p.carpetaTrabajo = false;
        proceso.setProcessEnvironment(sinPantalla(temporal));
        proceso.setProgram(x.programa());
        proceso.setArguments({x.escribirParametros(p)});
        proceso.start();
    }
    // Waits until the run has made its folder (its signal handlers are in
    // place by then), however long that takes; false when it ended first.
    bool esperarCarpeta(const QString& temporal) {
        while (propias(temporal).isEmpty()) {
            if (proceso.state() == QProcess::NotRunning) return false;
            QThread::msleep(5);
        }
        return true;
    }
    static constexpr int kDeclaraciones = 40;
    void senal(int s) { ::kill(pid_t(proceso.processId()), s); }
    bool terminar() { return proceso.waitForFinished(-1); }

    QProcess proceso;
};

// Another installation's run of one declaration into a PDF, in a folder of
// its own under `temporal`, to its end.
void ejecutarOtra(Entorno& e, const QString& temporal) {
    Instalacion otra;
    otra.escribirDatos(e.lineasEjemplo());
    Parametros p;
    p.pdf = otra.ruta(QStringLiteral("Inprimaketak/130.pdf"));
    p.carpetaTrabajo = false;
    const programa::Salida s = otra.ejecutar({otra.escribirParametros(p)}, sinPantalla(temporal));
    ASSERT_TRUE(s.terminado);
    EXPECT_EQ(s.estado, 0) << s.error.toStdString();
}

// The run, held still as soon as its folder exists, is asked to stop before
// it has opened its log, that is before it has read a line of its data file;
// a run caught later is killed and another one started, in a temporary
// folder of its own (`temporal` receives the one of the run returned).
std::unique_ptr<Ejecucion> pararAntesDeLeer(Instalacion& x, Entorno& e, QString& temporal, int senal) {
    for (int intento = 0; intento < 20; ++intento) {
        QFile::remove(x.log());
        temporal = x.t.path(QStringLiteral("tmp%1").arg(intento));
        QDir().mkpath(temporal);
        auto run = std::make_unique<Ejecucion>(x, e, temporal, true);
        if (!run->esperarCarpeta(temporal)) return nullptr;
        run->senal(SIGSTOP);
        if (!QFileInfo::exists(x.log())) {
            run->senal(senal);
            run->senal(SIGCONT);
            return run;
        }
        run->senal(SIGKILL);
        run->senal(SIGCONT);
        if (!run->terminar()) return nullptr;
    }
    return nullptr;
}

TEST(ProgramaParada, ARunAskedToStopEndsAtItsNextStepSaysSoAndRemovesItsFolder) {
    Entorno e;
    ASSERT_TRUE(e.cargado);
    for (int senal : {SIGTERM, SIGINT, SIGHUP}) {
        const QString nombre = senal == SIGTERM ? QStringLiteral("SIGTERM")
                               : senal == SIGINT ? QStringLiteral("SIGINT")
                                                 : QStringLiteral("SIGHUP");
        SCOPED_TRACE(nombre.toStdString());
        Instalacion x;
        QString temporal;
        const std::unique_ptr<Ejecucion> parada = pararAntesDeLeer(x, e, temporal, senal);
        ASSERT_TRUE(parada) << "no run could be stopped before it read its data";
        Ejecucion& run = *parada;
        ASSERT_TRUE(run.terminar());
        // It ended by itself, its log closed.
        EXPECT_EQ(run.proceso.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.proceso.exitCode(), 0);
        EXPECT_EQ(propias(temporal), QStringList());
        const QString error = QString::fromLocal8Bit(run.proceso.readAllStandardError());
        EXPECT_TRUE(error.contains(QStringLiteral("RED13014: Proceso detenido por la señal ") + nombre))
            << error.toStdString();
        const std::vector<programa::Entrada> log = programa::leerLog(e, x.log());
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().codigo, QStringLiteral("102"));
        bool dicho = false;
        for (const auto& entrada : log)
            if (entrada.codigo == u"111" && entrada.declaracion == 0 && entrada.descripcion.contains(nombre)) dicho = true;
        EXPECT_TRUE(dicho) << programa::resumenLog(log).join('\n').toStdString();
        // Not one declaration is said to have gone through, nor was one treated
        // after the signal: none left its finding, and each is closed once.
        int tratadas = 0;
        int cerradas = 0;
        for (const auto& entrada : log) {
            EXPECT_NE(entrada.codigo, QStringLiteral("098"));
            if (entrada.codigo == u"120") ++tratadas;
            if (entrada.codigo == u"099" && entrada.tipo == u"MEN") ++cerradas;
        }
        EXPECT_EQ(tratadas, 0) << programa::resumenLog(log).join('\n').toStdString();
        EXPECT_EQ(cerradas, Ejecucion::kDeclaraciones);
    }
}

TEST(ProgramaParada, TheFolderOfAKilledRunIsRemovedByTheNextRunOnceNobodyHoldsIt) {
    Entorno e;
    ASSERT_TRUE(e.cargado);
    Instalacion x;
    const QString temporal = x.t.path(QStringLiteral("tmp"));
    QDir().mkpath(temporal);
    Ejecucion muerta(x, e, temporal);
    ASSERT_TRUE(muerta.esperarCarpeta(temporal));
    const QStringList dejada = propias(temporal);
    // Held still (stopped, not dead): a run meanwhile leaves its folder alone.
    muerta.senal(SIGSTOP);
    ejecutarOtra(e, temporal);
    EXPECT_EQ(propias(temporal), dejada);
    muerta.senal(SIGKILL);
    ASSERT_TRUE(muerta.terminar());
    EXPECT_EQ(propias(temporal), dejada) << "a killed run cannot remove its folder";
    ejecutarOtra(e, temporal);
    EXPECT_EQ(propias(temporal), QStringList());
}

}  // namespace

// Many kill trials of the import run (the test suite runs a few): each run of
// the helper program is killed with SIGKILL at a random moment, and the host's
// table must hold either what it held before or the whole file.
// Arguments: [trials] (default 50) [longest wait before the kill, ms] (default 30000).
#include "libs/import/tests/fixtura.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int intentos = argc > 1 ? std::atoi(argv[1]) : 50;
    const int espera = argc > 2 ? std::atoi(argv[2]) : 30000;
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("DEF.MDB"));
    fixtura::CrearDefiniciones(base);
    const int registros = 3000;
    QStringList lineas;
    for (int i = 0; i < registros; ++i) lineas << fixtura::Padre(QString::number(i), QStringLiteral("P"), i);
    const QString datos = dir.filePath(QStringLiteral("datos.txt"));
    {
        QFile f(datos);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(lineas.join(QStringLiteral("\r\n")).toLatin1());
    }
    const QString hostBase = dir.filePath(QStringLiteral("HOST.MDB"));
    { fixtura::HostPrueba crear(hostBase); }
    int completas = 0, malas = 0;
    for (int i = 0; i < intentos; ++i) {
        QProcess p;
        p.start(QStringLiteral(GQ_IMPORT_HELPER), {base, datos, hostBase, dir.filePath(QStringLiteral("k.ini"))});
        p.waitForStarted();
        QThread::msleep(QRandomGenerator::global()->bounded(std::max(espera, 1)));
        if (p.state() != QProcess::NotRunning) ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(120000);
        auto db = dao::DBEngine().OpenDatabase(hostBase);
        const int filas = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM DATOS"))->value(0).toInt();
        if (filas == (completas + 1) * registros) ++completas;
        else if (filas != completas * registros) ++malas;
        std::printf("trial %d: %d rows\n", i + 1, filas);
    }
    std::printf("trials: %d, complete runs: %d, partial tables: %d\n", intentos, completas, malas);
    return malas == 0 ? 0 : 1;
}

#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QString>
#include <QThread>

#include <csignal>
#include <sys/types.h>

// Runs one of this program's disabled tests as a child process and kills it
// with SIGKILL after a random pause: the child is the work being interrupted.
namespace copiahijos {

inline void matarAlAzar(const QString& prueba, const QProcessEnvironment& entorno, int maximoMs,
                        quint32 semilla) {
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setProgram(QCoreApplication::applicationFilePath());
    hijo.setArguments({QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + prueba});
    hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    hijo.start();
    hijo.waitForStarted();
    QThread::msleep(QRandomGenerator(semilla).bounded(maximoMs));
    ::kill(pid_t(hijo.processId()), SIGKILL);
    hijo.waitForFinished();
}

}  // namespace copiahijos

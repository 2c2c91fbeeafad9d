// CSA: the automatic-backup program. The main program writes its settings and
// runs it at every start with the settings file's path as its one argument;
// it adds a copy of the write database to the archive of the last copies
// (CopiaAutomatica) and ends. What it has to tell the user goes on standard
// error, which the start reads when the run has ended: the system's own words
// first, for the log, then, as its last lines, the user's message, in the
// language of the settings, its first line begun "CSA: "; with GQ130_CSA_AVANCE
// set, how far it is, as it goes, in lines "CSA %: <percent>". Exit status 0 when
// the copy went in (a message then tells of damaged copies dropped), 1 when
// it did not, 2 for a wrong call. Nothing bounds a run by the clock: its
// waits for another run and for a writer are bounded, and the work is the
// size of the database; the start shows that it waits. With GQ130_CSA_RESULTADO
// naming a file, the user's message is also kept there (guardarResultado),
// marked with GQ130_CSA_MARCA: the start may have stopped waiting, and tells
// it at its next start; a start that waited knows its own by the mark.

#include "main/program/CopiaAutomatica.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QByteArray paraConsola(QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return (QStringLiteral("CSA: ") + texto + QLatin1Char('\n')).toLocal8Bit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: CSA <settings file>\n", stderr);
        return 2;
    }
    // How far it is, for a caller that shows it (the start sets GQ130_CSA_AVANCE).
    CopiaAutomatica::Avance avance;
    if (qEnvironmentVariableIsSet("GQ130_CSA_AVANCE"))
        avance = [](int porcentaje) {
            std::fprintf(stderr, "CSA %%: %d\n", porcentaje);
            std::fflush(stderr);
        };
    // The system's time zone read once, not at every date (each entry of the
    // archive has one).
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
    const QDateTime inicio = QDateTime::currentDateTime();
    const CopiaAutomatica::Resultado r = CopiaAutomatica::agregarCopia(QFile::decodeName(argv[1]), avance);
    if (!r.mensaje.isEmpty()) {
        const QString resultado = qEnvironmentVariable("GQ130_CSA_RESULTADO");
        if (!resultado.isEmpty() && !CopiaAutomatica::guardarResultado(resultado, inicio, r.mensaje,
                                                                     qEnvironmentVariable("GQ130_CSA_MARCA")))
            std::fprintf(stderr, "%s: %s\n", QFile::encodeName(resultado).constData(), std::strerror(errno));
        const QByteArray m = paraConsola(r.mensaje);
        std::fwrite(m.constData(), 1, size_t(m.size()), stderr);
    }
    return r.ok ? 0 : 1;
}

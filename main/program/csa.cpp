// CSA: the automatic-backup program. The main program writes its settings and
// runs it at every start with the settings file's path as its one argument;
// it adds a copy of the write database to the archive of the last copies
// (CopiaAutomatica) and ends. It says nothing when all went well; otherwise
// one message on standard error, in the language of the settings, and exit
// status 1 (2 for a wrong call). The start waits for it, so a run that takes
// longer than a bound gives up: its archive stays as it was.

#include "main/program/CopiaAutomatica.h"

#include "common/MensajesPrograma.h"
#include "platform/win/profile.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

// Beyond what its own waits take (the archive held, a write under way).
constexpr unsigned kLimiteSegundos = 20;

QByteArray g_mensajeLimite;

void alLimite(int) {
    (void)!::write(STDERR_FILENO, g_mensajeLimite.constData(), size_t(g_mensajeLimite.size()));
    ::_exit(1);
}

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
    const QString ini = QFile::decodeName(argv[1]);
    const QString idioma = CopiaAutomatica::strIdioma(ini);
    g_mensajeLimite = paraConsola(MensajesPrograma::texto(
        idioma, MensajesPrograma::Id::CopiaAutomaticaNoEjecutada,
        {MensajesPrograma::texto(idioma, MensajesPrograma::Id::FicheroNoEscribible,
                                 {win::profile::readString(ini, QStringLiteral("CSA"), QStringLiteral("ArchivoCSA"))})}));
    std::signal(SIGALRM, alLimite);
    ::alarm(kLimiteSegundos);
    const CopiaAutomatica::Resultado r = CopiaAutomatica::agregarCopia(ini);
    if (r.ok) return 0;
    const QByteArray m = paraConsola(r.mensaje);
    std::fwrite(m.constData(), 1, size_t(m.size()), stderr);
    return 1;
}

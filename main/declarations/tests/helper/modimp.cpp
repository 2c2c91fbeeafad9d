// A stand-in print module for the presentation tests, placed by a test as
// ModImp/RED13014 of a temporary program folder. It records, beside itself,
// every start's arguments and the files it was handed, and writes as its log
// whatever the test left in "log.txt" beside it (nothing when there is none).
// As the real module, it keeps a working copy of the data file in the working
// folder the run gave it; it records what the runs' folders held while it ran.
#include "platform/win/profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void copiar(const QString& origen, const QString& destino) {
    QFile::remove(destino);
    if (!origen.isEmpty()) QFile::copy(origen, destino);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QDir aqui(QCoreApplication::applicationDirPath());
    QStringList argumentos = app.arguments();
    argumentos.removeFirst();
    QFile registro(aqui.filePath(QStringLiteral("arranques.txt")));
    if (registro.open(QIODevice::Append)) registro.write((argumentos.join(QChar(0x1f)) + QLatin1Char('\n')).toUtf8());
    registro.close();
    if (argumentos.isEmpty()) return 2;
    const QString parametros = argumentos.first();
    copiar(parametros, aqui.filePath(QStringLiteral("parametros.txt")));
    const QString seccion = QStringLiteral("Parametros");
    copiar(win::profile::readString(parametros, seccion, QStringLiteral("FICHERODATOS")),
           aqui.filePath(QStringLiteral("datos.txt")));
    copiar(win::profile::readString(parametros, QStringLiteral("VOV"), QStringLiteral("FicheroMarcasImportacion")),
           aqui.filePath(QStringLiteral("marcas.txt")));
    const QString trabajo = win::profile::readString(parametros, QStringLiteral("VOV"), QStringLiteral("CarpetaTrabajo"));
    if (!trabajo.isEmpty() && QDir().mkpath(trabajo)) {
        copiar(win::profile::readString(parametros, seccion, QStringLiteral("FICHERODATOS")),
               QDir(trabajo).filePath(QStringLiteral("VOVDAT.TXT")));
        // The working folder lies in the run's folder, below the runs' folders.
        const QDir ejecuciones(QFileInfo(QFileInfo(trabajo).absolutePath()).absolutePath());
        QFile vistas(aqui.filePath(QStringLiteral("ejecuciones.txt")));
        if (vistas.open(QIODevice::WriteOnly))
            vistas.write(ejecuciones.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
                             .join(QLatin1Char('\n'))
                             .toUtf8());
    }
    const QString log = win::profile::readString(parametros, seccion, QStringLiteral("FICHEROERRORES"));
    if (QFile::exists(aqui.filePath(QStringLiteral("log.txt")))) copiar(aqui.filePath(QStringLiteral("log.txt")), log);
    return 0;
}

// The backup file as a restore reads it: the text part with its entries and
// sizes, each body copied out and expanded, and the expanded database put
// through the restore's checks (version, same layout as the template). No
// entry name that leads out of the restore's folder may pass the header.
#include "fuzz/fuzzsupport.h"
#include "libs/backup/ClsConversionBD.h"
#include "libs/backup/FicheroCopia.h"
#include "libs/tools/clsCompresorPkware.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    const QString fichero = fuzz::escribir(QStringLiteral("copia.VOV"), fuzz::bytes(data, size));
    QFile entrada(fichero);
    if (!entrada.open(QIODevice::ReadOnly)) fuzz::fallo("the input cannot be opened");
    FicheroCopia::Cabecera cabecera;
    QString error;
    if (!FicheroCopia::booLeerCabecera(entrada, cabecera, error)) return 0;
    const QString carpeta = fuzz::ruta(QStringLiteral("restaurar"));
    QDir(carpeta).removeRecursively();
    QDir().mkpath(carpeta);
    const QString cuerpo = fuzz::ruta(QStringLiteral("cuerpo.tmp"));
    const int fd = ::open(QFile::encodeName(cuerpo).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fuzz::fallo("the body file cannot be made");
    FicheroCopia::booRecorrerCuerpos(
        entrada, cabecera, fd,
        [&](const FicheroCopia::Entrada& e, int) {
            if (!FicheroCopia::booNombresSeguros(e)) fuzz::fallo("an entry name leading out passed the header");
            const QString destino = carpeta + QStringLiteral("/DA130D14.MDB");
            QFile::remove(destino);
            if (!clsCompresorPkware().bPKWExtract(cuerpo, destino)) return false;
            ClsConversionBD::optVersionLegible(destino);
            ClsConversionBD conversor;
            conversor.strPlantilla = QStringLiteral(GQ_PROGRAM_DIR "/DA130D14VB.mdb");
            QString motivo;
            conversor.booEsBaseDelPrograma(destino, conversor.strPlantilla, motivo);
            return true;
        },
        error);
    ::close(fd);
    return 0;
}

// A multi-file container from outside: opened, its index read, every entry
// extracted into a folder of its own. Nothing may land outside that folder,
// and the container must be left byte for byte as it was.
#include "fuzz/fuzzsupport.h"
#include "libs/files/clsFicheroMultiple.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file of the private folder outside the container's own folder.
QStringList ajenos() {
    const QString propia = fuzz::ruta(QStringLiteral("caja/"));
    QStringList r;
    QDirIterator it(fuzz::carpeta(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (!f.startsWith(propia)) r << f;
    }
    r.sort();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    const QByteArray entrada = fuzz::bytes(data, size);
    QDir(fuzz::ruta(QStringLiteral("caja"))).removeRecursively();
    QDir(fuzz::carpeta()).mkpath(QStringLiteral("caja/destino"));
    const QString contenedor = fuzz::escribir(QStringLiteral("caja/fuzz.mul"), entrada);
    const QString destino = fuzz::ruta(QStringLiteral("caja/destino"));
    const QStringList antes = ajenos();

    clsFicheroMultiple m;
    if (m.booAbrir(contenedor)) {
        for (qint32 i = 1; i <= m.lngItemNumero(); ++i) {
            m.strItemNombre(i);
            m.strItemDescripcion(i);
            if (m.lngItemPosicion(i) < 1 || m.lngItemTamano(i) < 0) fuzz::fallo("an entry outside the container");
        }
        QString carpeta = destino;
        m.booExtraerFichero(0, carpeta);
        // Beside the container itself: an entry may carry the container's name.
        QString junto;
        m.booExtraerFichero(0, junto);
        m.Cerrar();
    }
    if (leer(contenedor) != entrada) fuzz::fallo("the container changed");
    if (ajenos() != antes) fuzz::fallo("a file written outside the container's folder");
    return 0;
}

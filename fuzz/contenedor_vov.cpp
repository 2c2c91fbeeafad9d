// The VOV container reader over arbitrary bytes with a fresh integrity mark
// appended, so that the header lines and the lengths they give are what is
// tried, with the shipped layouts. No document manager: a report-form
// container stops before any transfer.
#include "fuzz/fuzzsupport.h"
#include "common/clsVovMD5.h"
#include "libs/print/formats/clsFicIMP.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"

#include <QFile>

namespace {

std::shared_ptr<dao::Database> layouts() {
    static std::shared_ptr<dao::Database> db = [] {
        auto d = dao::DBEngine().CreateDatabase(fuzz::ruta(QStringLiteral("DU.MDB")));
        QFile sql(QStringLiteral(GQ_SOURCE_DIR "/data/DU130R14/fichero_telematico.sql"));
        sql.open(QIODevice::ReadOnly);
        d->ExecuteScript(QString::fromUtf8(sql.readAll()));
        return d;
    }();
    return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    const QString fichero = fuzz::escribir(QStringLiteral("fuzz.vov"), fuzz::bytes(data, size));
    clsVovMD5 marca;
    marca.booUtilizarTemporal(false);
    marca.booCodificarFichero(fichero);
    clsFicIMP lector;
    vb::CollectionPtr log;
    if (!lector.booCargarFormato(layouts(), log)) fuzz::fallo("the shipped layouts do not load");
    bool guardar = false;
    lector.booCargar(fichero, nullptr, guardar, log);
    return 0;
}

// The database converter taking a database from outside (a restored backup)
// into a copy of the program's template, with the program's thirteen tables.
// Whatever it takes, a destination it replaced whole is still exactly the
// template's layout.
#include "fuzz/fuzzsupport.h"
#include "libs/backup/ClsConversionBD.h"

#include <QFile>

namespace {

const QString kPlantilla = QStringLiteral(GQ_PROGRAM_DIR "/DA130D14VB.mdb");

const std::pair<const char*, bool> kTablas[] = {
    {"T_VERSION", false},        {"T_DESTINOS", false},       {"PERSONAS", true},
    {"DECLARANTES", true},       {"DECLARACION 130", true},   {"DA_PERSONAS", true},
    {"DA_RECTIFICACION", true},  {"DA_RECURSO", true},        {"DA_REQUERIMIENTO", true},
    {"DA_LISTA_PERIODOS", false}, {"MARCAS_IMPORTACION", false}, {"EJERCICIO", false},
    {"LISTA PERIODOS", false},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    const QString origen = fuzz::escribir(QStringLiteral("origen.mdb"), fuzz::bytes(data, size));
    const QString destino = fuzz::ruta(QStringLiteral("DA130D14.MDB"));
    QFile::remove(destino);
    if (!QFile::copy(kPlantilla, destino)) fuzz::fallo("the template cannot be copied");
    QFile(destino).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ClsConversionBD conversor;
    for (const auto& [tabla, datos] : kTablas) conversor.booAgregarTabla(QString::fromLatin1(tabla), datos);
    conversor.strPlantilla = kPlantilla;
    conversor.booTranspasarDatos(origen, destino);
    QString motivo;
    if (!conversor.booEsBaseDelPrograma(destino, kPlantilla, motivo))
        fuzz::fallo("the destination no longer has the template's layout");
    return 0;
}

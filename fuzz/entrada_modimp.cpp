// What the print module reads from the main program, with the shipped
// definitions: the parameters file (first byte even) or the data file (odd),
// each record of the latter identified, split and checked by the entry format.
#include "fuzz/fuzzsupport.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "libs/printsupport/clsGestorParametros.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/win/codepage.h"

namespace {

struct Definiciones {
    std::shared_ptr<dao::Database> db;
    clsProcesadorFicheros entrada;
    Definiciones() {
        db = dao::DBEngine().OpenDatabase(QStringLiteral(GQ_PROGRAM_DIR "/DU130R14.MDB"), false, true);
        if (!entrada.booFormatos_Cargar(db, QStringLiteral("MI_FORMATO_ENTRADA"))) fuzz::fallo("formats not loaded");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    static Definiciones* d = new Definiciones();
    if (size < 1) return 0;
    const QByteArray contenido = fuzz::bytes(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        const QString fichero = fuzz::escribir(QStringLiteral("VOV2.tmp"), contenido);
        clsGestorParametros parametros;
        if (!parametros.booCargarConfiguracion(d->db, QStringLiteral("MI_PARAMETROS")))
            fuzz::fallo("parameter definitions not loaded");
        bool aceptado = false;
        if (parametros.booCargar_FicParametros(fichero, aceptado)) {
            QString error;
            parametros.booValidarParametros(error);
            parametros.BooVov();
            parametros.BooAbrirPDF();
        }
        return 0;
    }
    int registros = 0;
    for (const QString& linea : win::fromAnsi(contenido).split(QStringLiteral("\r\n"))) {
        if (++registros > 200) break;
        vb::Collection datos, errores;
        const QString formato = d->entrada.strFormato(linea);
        d->entrada.booFTO_COL(linea, datos);
        d->entrada.booFTO_Validar(linea, errores, false);
        (void)formato;
    }
    return 0;
}

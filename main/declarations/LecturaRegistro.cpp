/*
 * Carries the values a row held from its read to the save that checks them. booLeer stores them
 * for the instance, booCondicionar appends them to an UPDATE as conditions, and RecordarEscrito
 * replaces them with what was just written. The lists are positional: value i belongs to field i
 * of the connection, in the order of the `claves` flags. booEnTransaccion lets callers run several
 * statements that stand or fall together.
 */
#include "main/declarations/LecturaRegistro.h"

#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/objects/clsgestorObjetos.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"

#include <algorithm>

namespace LecturaRegistro {

bool booLeer(GQ130_MAIN& principal, const QString& conexion, const vb::CollectionPtr& datos,
             const vb::CollectionPtr& instancia) {
    return ui::trapErrors(QStringLiteral("Recuperar datos conexion"), false, [&] {
        auto sentencias = vb::Collection::create();
        if (!principal.objGestorConexSQL->booGenerarSELECT(conexion, datos, *principal.objGestorObjetos, sentencias) ||
            sentencias->Count() < 1)
            return false;
        const SentenciaSQL select = clsGestorConexSQL::Sentencia(sentencias->Item(1));
        clsInterfazAlmacDAO36& almacen = *principal.objBDEscritura;
        // One read gives the row the instances take and the values it held.
        QVariantList guardados;
        auto fila = vb::Collection::create();
        if (!almacen.booRecuperarPrimeraFilaSQL(select, *fila, &guardados)) return false;
        almacen.GuardarLectura(instancia, conexion, std::move(guardados));
        principal.objGestorConexSQL->booBAS_MEM(conexion, fila, datos, *principal.objGestorObjetos);
        return true;
    });
}

bool booCondicionar(GQ130_MAIN& principal, const QString& conexion, SentenciaSQL& update,
                    const vb::CollectionPtr& leida, const QStringList& sinComparar) {
    const QVariantList* leidos = principal.objBDEscritura->objLectura(leida, conexion);
    if (!leidos) return false;
    clsGestorConexSQL::Condicion& condicion = principal.objGestorConexSQL->CondicionSinCambios(conexion, sinComparar);
    // The places in `lugares` index the kept values, so a list of another length is not used and
    // the statement stays unconditioned.
    if (qsizetype(condicion.claves.size()) != leidos->size()) return false;
    // The joined text is kept with the UPDATE it was built from. Equal data pointers settle the
    // comparison without reading the text; otherwise the contents decide.
    if (condicion.base.constData() != update.strTexto().constData() && condicion.base != update.strTexto()) {
        condicion.base = update.strTexto();
        condicion.completa = condicion.base + condicion.texto;
    }
    QVariantList valores = update.valores();
    valores.reserve(valores.size() + condicion.lugares.size());
    for (qsizetype lugar : std::as_const(condicion.lugares)) valores << leidos->at(lugar);
    update = SentenciaSQL(condicion.completa, std::move(valores));
    return true;
}

void RecordarEscrito(GQ130_MAIN& principal, const QString& conexion, const SentenciaSQL& escrita, bool insercion,
                     const vb::CollectionPtr& instancia) {
    const std::vector<bool>& claves = principal.objGestorConexSQL->CondicionSinCambios(conexion).claves;
    const QVariantList& escritos = escrita.valores();
    const qsizetype campos = qsizetype(claves.size());
    // A row that cannot be rebuilt field by field is forgotten, rather than compared later with
    // wrong values.
    if (campos == 0 || escritos.size() < campos) {
        principal.objBDEscritura->OlvidarLecturas(instancia);
        return;
    }
    // An INSERT takes the fields in their order; an UPDATE those it sets, then the keys.
    qsizetype asignado = 0, clave = campos - qsizetype(std::count(claves.begin(), claves.end(), true));
    // With keys at fields 0 and 3 of four, an UPDATE's values a, b, k1, k2 start `clave` at 2 and
    // are kept as k1, a, b, k2. Condition values after those four are not read.
    QVariantList valores;
    valores.reserve(campos);
    for (qsizetype i = 0; i < campos; ++i)
        valores << (insercion ? escritos.at(i) : claves[size_t(i)] ? escritos.at(clave++) : escritos.at(asignado++));
    principal.objBDEscritura->GuardarLectura(instancia, conexion, std::move(valores));
}

bool booEnTransaccion(GQ130_MAIN& principal, const std::function<bool()>& cuerpo) {
    dao::Database& bd = *principal.objBDEscritura->Dtb();
    // In a joined transaction a false result rolls nothing back here: the caller that opened it
    // must end it.
    if (bd.inTransaction()) return cuerpo();
    bd.BeginTrans();
    bool bien = false;
    try {
        bien = cuerpo();
        if (bien) bd.CommitTrans();
    } catch (...) {
        if (bd.inTransaction()) bd.Rollback();
        throw;
    }
    if (bd.inTransaction()) bd.Rollback();
    return bien;
}

}  // namespace LecturaRegistro

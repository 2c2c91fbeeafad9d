#include "main/declarations/LecturaRegistro.h"

#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/objects/clsgestorObjetos.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"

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
    const std::vector<clsGestorConexSQL::CampoBas> campos = principal.objGestorConexSQL->CamposBas(conexion);
    if (qsizetype(campos.size()) != leidos->size()) return false;
    QString condicion;
    QVariantList valores;
    for (size_t i = 0; i < campos.size(); ++i) {
        const clsGestorConexSQL::CampoBas& campo = campos[i];
        if (campo.clave || sinComparar.contains(campo.propiedad)) continue;
        // Letter for letter: the field's own comparison may ignore case.
        condicion += QStringLiteral(" AND ") + campo.nombreSQL + QStringLiteral(" IS ? COLLATE BINARY");
        valores << leidos->at(qsizetype(i));
    }
    update.agregar(condicion, valores);
    return true;
}

void RecordarEscrito(GQ130_MAIN& principal, const QString& conexion, const SentenciaSQL& escrita, bool insercion,
                     const vb::CollectionPtr& instancia) {
    const std::vector<clsGestorConexSQL::CampoBas> campos = principal.objGestorConexSQL->CamposBas(conexion);
    const QVariantList& escritos = escrita.valores();
    if (escritos.size() < qsizetype(campos.size())) {
        principal.objBDEscritura->OlvidarLecturas(instancia);
        return;
    }
    // An INSERT takes the fields in their order; an UPDATE those it sets, then the keys.
    qsizetype claves = 0;
    for (const auto& campo : campos) claves += campo.clave;
    QVariantList valores;
    valores.reserve(qsizetype(campos.size()));
    qsizetype asignado = 0, clave = qsizetype(campos.size()) - claves;
    for (size_t i = 0; i < campos.size(); ++i)
        valores << (insercion ? escritos.at(qsizetype(i)) : campos[i].clave ? escritos.at(clave++) : escritos.at(asignado++));
    principal.objBDEscritura->GuardarLectura(instancia, conexion, std::move(valores));
}

bool booEnTransaccion(GQ130_MAIN& principal, const std::function<bool()>& cuerpo) {
    dao::Database& bd = *principal.objBDEscritura->Dtb();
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

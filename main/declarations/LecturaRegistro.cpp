#include "main/declarations/LecturaRegistro.h"

#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/objects/clsgestorObjetos.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/currency.h"

namespace LecturaRegistro {

namespace {

// The connection's SELECT for the data set's key, its first row into `fila`.
// False with `fallo` when the read itself failed, without when no row holds
// the key.
bool booReleer(GQ130_MAIN& principal, const QString& conexion, const vb::CollectionPtr& datos, vb::Collection& fila,
               bool& fallo) {
    fallo = false;
    auto sentencias = vb::Collection::create();
    if (!principal.objGestorConexSQL->booGenerarSELECT(conexion, datos, *principal.objGestorObjetos, sentencias) ||
        sentencias->Count() < 1) {
        fallo = true;
        return false;
    }
    clsInterfazAlmacDAO36& almacen = *principal.objBDEscritura;
    const qint64 fallidas = almacen.lngLecturasFallidas();
    if (almacen.booRecuperarPrimeraFilaSQL(clsGestorConexSQL::Sentencia(sentencias->Item(1)), fila)) return true;
    fallo = almacen.lngLecturasFallidas() != fallidas;
    return false;
}

// A read gives each field as a trimmed text, or an amount as its value.
bool booMismoValor(const QVariant& a, const QVariant& b) {
    const QMetaType importe = QMetaType::fromType<vb::Currency>();
    if (a.metaType() == importe || b.metaType() == importe)
        return a.metaType() == b.metaType() && a.value<vb::Currency>() == b.value<vb::Currency>();
    return a.toString() == b.toString();
}

}  // namespace

bool booLeer(GQ130_MAIN& principal, const QString& conexion, const vb::CollectionPtr& datos,
             const vb::CollectionPtr& instancia) {
    return ui::trapErrors(QStringLiteral("Recuperar datos conexion"), false, [&] {
        auto fila = vb::Collection::create();
        bool fallo = false;
        if (!booReleer(principal, conexion, datos, *fila, fallo)) return false;
        principal.objBDEscritura->GuardarLectura(instancia, conexion, *fila);
        principal.objGestorConexSQL->booBAS_MEM(conexion, fila, datos, *principal.objGestorObjetos);
        return true;
    });
}

Estado Comparar(GQ130_MAIN& principal, const QString& conexion, const vb::CollectionPtr& datos,
                const vb::CollectionPtr& leida, const QList<qsizetype>& sinComparar) {
    const vb::CollectionPtr antes = principal.objBDEscritura->objLectura(leida, conexion);
    if (!antes) return Estado::SinLectura;
    vb::Collection ahora;
    bool fallo = false;
    if (!booReleer(principal, conexion, datos, ahora, fallo)) return fallo ? Estado::Fallo : Estado::Cambiado;
    if (ahora.Count() != antes->Count()) return Estado::Cambiado;
    for (qsizetype i = 1; i <= ahora.Count(); ++i)
        if (!sinComparar.contains(i) && !booMismoValor(ahora.Item(i), antes->Item(i))) return Estado::Cambiado;
    return Estado::Igual;
}

void Recordar(GQ130_MAIN& principal, const QString& conexion, const vb::CollectionPtr& datos,
              const vb::CollectionPtr& instancia) {
    vb::Collection fila;
    bool fallo = false;
    if (booReleer(principal, conexion, datos, fila, fallo)) principal.objBDEscritura->GuardarLectura(instancia, conexion, fila);
    else principal.objBDEscritura->OlvidarLecturas(instancia);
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

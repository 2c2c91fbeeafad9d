/*
 * Stores and fetches the bank account kept with a declaration, through one named SQL connection.
 * For a write, booMEM_BAS copies two prepared key templates, fills them by position from the
 * instance's members, and has the SQL manager turn them into an UPDATE that the writing database
 * runs. The members that identify the declaration must be set before that call, because they
 * travel in the same collections as the account.
 */
#include "main/declarations/ClsObjGrabarDatosBanco.h"

#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/ui/dialogs.h"

namespace {
const QString kConexion = QStringLiteral("DATOS_BANCARIOS");
const QString kBancoDec = QStringLiteral("DEC130");
const QString kBancoDeclarante = QStringLiteral("DECLARANTE");

// Plain collections keyed by property, which the connection reads by name:
// the keys laid out once, each write taking a copy and putting its values in
// their places.
struct PlantillasBanco {
    vb::Collection declaracion, declarante;
    PlantillasBanco() {
        // The order here is the position booMEM_BAS writes to: EJERCICIO is 1, CUENTA is 4,
        // CODIBAN is 8. Moving a key without its Replace would put a value under another
        // property's name.
        for (const char* clave : {"EJERCICIO", "PERIODO", "CONTADOR", "CUENTA", "ENTIDAD", "DC", "SUCURSAL", "CODIBAN"})
            declaracion.Add(QVariant(), vb::lastingKey(QString::fromLatin1(clave)));
        declarante.Add(QVariant(), vb::lastingKey(QStringLiteral("NIF")));
    }
};

const PlantillasBanco& plantillasBanco() {
    static const PlantillasBanco p;
    return p;
}

}  // namespace

bool ClsObjGrabarDatosBanco::booMEM_BAS() {
    return ui::trapErrors(QStringLiteral("MEM->BAS"), false, [&] {
        auto declaracion = vb::Collection::create(plantillasBanco().declaracion);
        declaracion->Replace(1, QVariant(lngEjercicio));
        declaracion->Replace(2, QVariant(strPeriodo));
        declaracion->Replace(3, QVariant(lngContador));
        declaracion->Replace(4, QVariant(strCuenta));
        declaracion->Replace(5, QVariant(strEntidad));
        declaracion->Replace(6, QVariant(strDC));
        declaracion->Replace(7, QVariant(strSucursal));
        declaracion->Replace(8, QVariant(strCodigoIBAN));
        auto declarante = vb::Collection::create(plantillasBanco().declarante);
        declarante->Replace(1, QVariant(strNif));
        auto datos = vb::Collection::create();
        datos->Add(std::move(declaracion), kBancoDec);
        datos->Add(std::move(declarante), kBancoDeclarante);
        auto sentencias = vb::Collection::create();
        if (!m_principal.objGestorConexSQL->booGenerarUPDATE(kConexion, datos, *m_principal.objGestorObjetos,
                                                              sentencias)) {
            return false;
        }
        // Exactly one statement is accepted: with none there is nothing to run, and with several,
        // running the first alone would store part of the data.
        if (sentencias->Count() != 1) return false;
        return m_principal.objBDEscritura->booEjecutarSQL(clsGestorConexSQL::Sentencia(sentencias->Item(1)), true,
                                                          false);
    });
}

bool ClsObjGrabarDatosBanco::booBAS_MEM(const vb::CollectionPtr& p_colDatos) {
    return ui::trapErrors(QStringLiteral("(cabecera declaración) BAS->MEM"), false,
                          [&] { return m_principal.booRecuperarDatosConexion(kConexion, p_colDatos); });
}

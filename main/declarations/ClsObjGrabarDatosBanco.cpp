#include "main/declarations/ClsObjGrabarDatosBanco.h"

#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/ui/dialogs.h"

namespace {
const QString kConexion = QStringLiteral("DATOS_BANCARIOS");
}

bool ClsObjGrabarDatosBanco::booMEM_BAS() {
    return ui::trapErrors(QStringLiteral("MEM->BAS"), false, [&] {
        // Plain collections keyed by property: the connection reads them by name.
        auto declaracion = vb::Collection::create();
        declaracion->Add(lngEjercicio, QStringLiteral("EJERCICIO"));
        declaracion->Add(strPeriodo, QStringLiteral("PERIODO"));
        declaracion->Add(lngContador, QStringLiteral("CONTADOR"));
        declaracion->Add(strCuenta, QStringLiteral("CUENTA"));
        declaracion->Add(strEntidad, QStringLiteral("ENTIDAD"));
        declaracion->Add(strDC, QStringLiteral("DC"));
        declaracion->Add(strSucursal, QStringLiteral("SUCURSAL"));
        declaracion->Add(strCodigoIBAN, QStringLiteral("CODIBAN"));
        auto declarante = vb::Collection::create();
        declarante->Add(strNif, QStringLiteral("NIF"));
        auto datos = vb::Collection::create();
        datos->Add(declaracion, QStringLiteral("DEC130"));
        datos->Add(declarante, QStringLiteral("DECLARANTE"));
        auto sentencias = vb::Collection::create();
        if (!m_principal.objGestorConexSQL->booGenerarUPDATE(kConexion, datos, *m_principal.objGestorObjetos,
                                                              sentencias)) {
            return false;
        }
        if (sentencias->Count() != 1) return false;
        return m_principal.objBDEscritura->booEjecutarSQL(clsGestorConexSQL::Sentencia(sentencias->Item(1)), true,
                                                          false);
    });
}

bool ClsObjGrabarDatosBanco::booBAS_MEM(const vb::CollectionPtr& p_colDatos) {
    return ui::trapErrors(QStringLiteral("(cabecera declaración) BAS->MEM"), false,
                          [&] { return m_principal.booRecuperarDatosConexion(kConexion, p_colDatos); });
}

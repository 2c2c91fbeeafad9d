// The file processor for the presentation tests' fixture.
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "main/shell/GQ130_MAIN.h"

bool booCargarFormatosEntrada(GQ130_MAIN& principal) {
    principal.objProcesadorFicheros = std::make_shared<clsProcesadorFicheros>();
    return principal.objProcesadorFicheros->booFormatos_Cargar(principal.objBDLectura->Dtb(), "MI_FORMATO_ENTRADA");
}

QString strCampoRegistro(GQ130_MAIN& principal, const QString& registro, const QString& nombre) {
    return principal.objProcesadorFicheros->strFTO_ExtraerCampo(registro, nombre, QString(), 0);
}

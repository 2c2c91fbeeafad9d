// The file processor for the presentation tests' fixture.
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"

// Installs a new file processor before loading, so formats from an earlier load do not stay
// behind; the result is the loader's own.
bool booCargarFormatosEntrada(GQ130_MAIN& principal) {
    principal.objProcesadorFicheros = std::make_shared<clsProcesadorFicheros>();
    return principal.objProcesadorFicheros->booFormatos_Cargar(principal.objBDLectura->Dtb(), "MI_FORMATO_ENTRADA");
}

QString strCampoRegistro(GQ130_MAIN& principal, const QString& registro, const QString& nombre) {
    return principal.objProcesadorFicheros->strFTO_ExtraerCampo(registro, nombre, QString(), 0);
}

// Builds a new database in carpeta, copies the formats table there without the rows of tipo, and
// loads from that copy, so the read database itself is left unchanged.
bool booCargarFormatosEntradaSin(GQ130_MAIN& principal, const QString& carpeta, const QString& tipo) {
    const QString ruta = carpeta + "/formatos.mdb";
    auto bd = dao::DBEngine().CreateDatabase(ruta);
    // Attached under the name D so that one statement can read the source table and write the new
    // one.
    bd->Execute("ATTACH DATABASE ? AS D", {principal.objBDLectura->Dtb()->Name()});
    bd->Execute("CREATE TABLE MI_FORMATO_ENTRADA AS SELECT * FROM D.MI_FORMATO_ENTRADA WHERE TIPO_REG <> ?", {tipo});
    bd->Execute("DETACH DATABASE D");
    principal.objProcesadorFicheros = std::make_shared<clsProcesadorFicheros>();
    return principal.objProcesadorFicheros->booFormatos_Cargar(bd, "MI_FORMATO_ENTRADA");
}

#pragma once

// Definition tables of the parameters manager built from SQL text in a private
// folder, and parameters files written as the main program writes them.
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace fixtura {

inline const char* kEsquemaParametros =
    "CREATE TABLE MI_PARAMETROS (SECUENCIA INTEGER, NOMBRE TEXT, SECCION_INI TEXT, ENTRADA_INI TEXT,"
    " VALOR_DEFECTO TEXT, OBLIGATORIO TEXT, TIPO_DATO TEXT, TIPO_CONTROL_PANTALLA TEXT);";

// The twelve parameters of the print module, all read from section "Parametros".
inline const char* kDoceParametros =
    "INSERT INTO MI_PARAMETROS VALUES"
    " (1, 'F_DATOS', 'Parametros', 'FICHERODATOS', '-', 'S', 'TXT', 'SFC'),"
    " (2, 'F_ERRORES', 'Parametros', 'FICHEROERRORES', '', 'S', 'TXT', 'SFC'),"
    " (3, 'F_INTERNET', 'Parametros', 'FICHEROINTERNET', '', 'N', 'TXT', 'SFC'),"
    " (4, 'F_PDF', 'Parametros', 'FicheroPDF', '', 'N', 'TXT', 'SFC'),"
    " (5, 'COP_INT', 'Parametros', 'COPIASINTERESADO', '1', 'N', 'NUM', 'TXT'),"
    " (6, 'COP_ADM', 'Parametros', 'COPIASADMINISTRACION', '1', 'N', 'NUM', 'TXT'),"
    " (7, 'IMPRESORA', 'Parametros', 'IMPRESORA', '$(PRINTER)', 'N', 'TXT', 'PRI'),"
    " (8, 'PREVISUALIZAR', 'Parametros', 'PREVISUALIZAR', '', 'N', 'TXT', 'TXT'),"
    " (9, 'IDIOMA', 'Parametros', 'IDIOMA', 'C', 'S', 'TXT', 'TXT'),"
    " (10, 'TIPO_ORIGEN', 'Parametros', 'TIPO_ORIGEN', 'I', 'N', 'TXT', 'TXT'),"
    " (11, 'SOLO_UN_DOC', 'Parametros', 'SOLO_UN_DOC', '', 'N', 'TXT', 'TXT'),"
    " (12, 'TIPO_CARACTERES', 'Parametros', 'TIPO_CARACTERES', '', 'N', 'TXT', 'TXT');";

// A database in the folder made from the SQL text, open for the test.
inline std::shared_ptr<dao::Database> baseDatos(const QTemporaryDir& carpeta, const QString& sql) {
    // A new file each time: the previous one may still be open.
    static int numero = 0;
    const QString ruta = carpeta.filePath(QStringLiteral("DU%1.MDB").arg(++numero));
    auto db = dao::DBEngine().CreateDatabase(ruta);
    if (!sql.isEmpty()) db->ExecuteScript(sql);
    return db;
}

// The parameters file of a print run on a printer, as the main program writes it.
inline QByteArray ficheroImpresion() {
    return "[Parametros]\r\n"
           "FICHERODATOS=/tmp/run/DATOS130.TXT\r\n"
           "FICHEROERRORES=/tmp/run/ERRORES.LOG\r\n"
           "FICHEROINTERNET=\r\n"
           "COPIASINTERESADO=2\r\n"
           "COPIASADMINISTRACION=1\r\n"
           "IMPRESORA=HP LaserJet\r\n"
           "VOV=S\r\n"
           "IDIOMA=E\r\n"
           "PREVISUALIZAR=X\r\n"
           "FicheroPDF=\r\n"
           "AbrirPDF=N\r\n"
           "TIPO_ORIGEN=C\r\n"
           "[VOV]\r\n"
           "FicheroMarcasImportacion=/tmp/run/MARCAS.TXT\r\n";
}

// The parameters file of an internet filing run into a PDF.
inline QByteArray ficheroInternet() {
    return "[Parametros]\r\n"
           "FICHERODATOS=/tmp/run/DATOS130.TXT\r\n"
           "FICHEROERRORES=/tmp/run/ERRORES.LOG\r\n"
           "FICHEROINTERNET=/tmp/run/2015_T_1_12345678Z.130\r\n"
           "COPIASINTERESADO=0\r\n"
           "COPIASADMINISTRACION=0\r\n"
           "IMPRESORA=\r\n"
           "VOV=S\r\n"
           "IDIOMA=C\r\n"
           "PREVISUALIZAR= \r\n"
           "FICHEROPDF=/tmp/run/Inprimaketak/130.pdf\r\n"
           "AbrirPDF=S\r\n"
           "TIPO_ORIGEN=I\r\n";
}

}  // namespace fixtura

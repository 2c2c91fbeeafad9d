// The shipped databases of the additional-data component checked for what the
// component needs of them: every name it asks for resolves, and the rows that
// cross tables agree (objects with connections, screens and print fields,
// print pages with their lists, annexes and page images). Each rule is a query
// that lists what breaks it.
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The macro must expand to a string literal, because it is joined to the slash while compiling.
// The argument therefore comes without a leading slash.
QString enPrograma(const QString& relativa) { return QStringLiteral(GQ_PROGRAM_DIR "/") + relativa; }

// One check against one database. The query lists offenders, so an empty result means the rule
// holds, and whatever it returns is shown in the failure. The members point at string literals,
// which outlive the table.
struct Regla {
    // Only labels the failure message; nothing looks a rule up by it, so it may be reworded
    // freely.
    const char* grupo;
    const char* bd;  // file in the program folder
    // The first column must name the offender, since only that one is read. The dialect is
    // SQLite's (GLOB, sqlite_master), but VAL and ISNUMERIC are not built into SQLite, so the
    // query has to run through the connection that incumplimientos opens. Numbering is checked by
    // comparing a number with the count of numbers up to it: 1, 2, 4 lists the 4, whose count is
    // 3, and 1, 2, 2 lists both 2s, whose count is 3 as well.
    const char* sql;
};

// A macro and not a constant, like the SQL fragments below, so that it can stand in the
// initializers as a plain literal.
#define DEZ "_DA/DEZ14.MDB"
// Picks out the properties that hold a person's data: CONT_CON_NIF matches by its middle,
// RECU_REC_NIF by its start. GLOB respects case and takes the underscore literally, where LIKE
// would read it as any character; so a name ending in _CONC_IMP does not match '*_CON_*'. The
// outer parentheses keep the ORs together when a rule adds an AND. CAMPO has no alias, so the
// fragment belongs where just one table in scope has that column.
#define PERSONA "(CAMPO GLOB '*_CON_*' OR CAMPO GLOB '*_REP_*' OR CAMPO GLOB 'RECU_REC_*')"
// Narrows PERSONA by the ending of the name, and is used together with it. The properties that
// meet both must be of data type TEXTO and be linked to a CUSTOM_TEXTBOX on one of the F_*PERSONAS
// screens; a new ending added here puts both demands on the properties it matches.
#define PERSONA_CLAVE "(CAMPO GLOB '*_NIF' OR CAMPO GLOB '*_NOM' OR CAMPO GLOB '*_VIA' OR CAMPO GLOB '*_NUM' OR " \
    "CAMPO GLOB '*_PISO' OR CAMPO GLOB '*_ESC' OR CAMPO GLOB '*_PTA' OR CAMPO GLOB '*_CPO' OR CAMPO GLOB '*_MUN' OR " \
    "CAMPO GLOB '*_PRO' OR CAMPO GLOB '*_TEL' OR CAMPO GLOB '*_EMAIL')"
// Translates the document of a print field into the object whose counters it may print: REQ gives
// CONTESTACION, REC gives RECTIFICACION, and the rest, REP among them, falls to RECURSO. The query
// around it must give the alias C to a table with ID_DOCUMENTO.
#define DOC_OBJETO "CASE C.ID_DOCUMENTO WHEN 'REQ' THEN 'CONTESTACION' WHEN 'REC' THEN 'RECTIFICACION' ELSE 'RECURSO' END"

// Required names are written as a VALUES list, and those that the table lacks come out. UNION ALL
// joins several checks in one rule. SQLite comparisons yield 0 or 1, so they can be added: in
// "periodos" a VALOR of '0' scores 1+0+0, '3' scores 0+1+0 and a text 0+0+1, and a sum other than
// 1 is listed. A HAVING without GROUP BY gives one row or none, as for the 13 tables. Comparing
// with NULL is not true and would let a row through, hence the coalesce around columns that may be
// empty.
const Regla kReglas[] = {
    {"tablas", DEZ,
     "SELECT column1 FROM (VALUES ('OBJETOS'), ('INTERFACES_BAS'), ('INTERFACES_PAN_FORMATOS'), ('INTERFACES_PAN'),"
     " ('DEFINICIONES_PAN'), ('MENSAJES'), ('LISTA_PERIODOS'), ('MI_DEFIMP_DOCUMENTOS'), ('MI_DEFIMP_PAGINAS'),"
     " ('MI_DEFIMP_CAMPOS'), ('MI_DEFIMP_LISTAS'), ('MI_MENSAJES_PROIMP'), ('PARTIDAS MAESTRO'),"
     " ('MI_BIBLIOTECAS_PDF_MAESTRO'), ('MI_BIBLIOTECAS_PDF_METAFILES'))"
     " WHERE column1 NOT IN (SELECT name FROM sqlite_master WHERE type = 'table')"},
    {"objetos", DEZ,
     "SELECT column1 FROM (VALUES ('CONTESTACION'), ('RECTIFICACION'), ('RECURSO'), ('LST_REQ'), ('LST_RECT'),"
     " ('LST_RECU')) WHERE column1 NOT IN (SELECT OBJETO FROM OBJETOS)"},
    {"conexiones", DEZ,
     "SELECT column1 FROM (VALUES ('CABECERA_REQUERIMIENTO'), ('CONTESTACION_REQUERIMIENTO'), ('REQ_ALEGACION'),"
     " ('REQ_DOCUMENTACION'), ('PERSONA_CONTRIBUYENTE_REQ'), ('PERSONA_REPRESENTANTE_REQ'),"
     " ('CABECERA_RECTIFICACION'), ('ESCRITO_RECTIFICACION'), ('REC_ALEGACION'), ('REC_DOCUMENTACION'),"
     " ('PERSONA_CONTRIBUYENTE_REC'), ('PERSONA_REPRESENTANTE_REC'), ('RECURSO_REPOSICION'),"
     " ('RECURSO_IDENTIFICACION'), ('RECURSO_SOLICITUD'), ('RECURSO_ALEGACION'), ('RECURSO_DOCUMENTACION'),"
     " ('PERSONA_RECURRENTE_RECURSO'), ('PERSONA_REPRESENTANTE_RECURSO'), ('LISTA_REQUERIMIENTO'),"
     " ('LISTA_RECTIFICACION'), ('LISTA_RECURSO')) WHERE column1 NOT IN (SELECT CONEXION FROM INTERFACES_BAS)"},
    {"pantallas", DEZ,
     "SELECT column1 FROM (VALUES ('F_LISTA'), ('F_REQUER'), ('F_RECTIF'), ('F_RECURSO'), ('F_CAB_REQ'),"
     " ('F_CAB_REC'), ('F_IDENTIFICACION'), ('F_SOL_SUSPENSION'), ('F_REQ_PERSONAS'), ('F_REC_PERSONAS'),"
     " ('F_RECU_PERSONAS')) WHERE column1 NOT IN (SELECT PANTALLA FROM DEFINICIONES_PAN WHERE TIPOCONTROL = 'FORM')"},
    {"dos idiomas", DEZ,
     "SELECT PANTALLA || '.' || CONTROL || INDICE FROM DEFINICIONES_PAN WHERE trim(coalesce(DES_CAS, '')) = ''"
     " OR trim(coalesce(DES_EUS, '')) = '' OR DES_CAS GLOB '*_' OR DES_EUS GLOB '*_'"
     " UNION ALL SELECT OBJETO || '.' || CAMPO FROM OBJETOS WHERE trim(coalesce(DES_CAS, '')) = ''"
     " OR trim(coalesce(DES_EUS, '')) = ''"},
    {"mensajes", DEZ,
     "SELECT column1 || column2 FROM (VALUES ('PAN', 3), ('PAN', 4), ('PAN', 5), ('PAN', 6), ('PAN', 7), ('PAN', 8),"
     " ('PAN', 9), ('PAN', 10), ('PAN', 11), ('PAN', 12), ('PAN', 13), ('PAN', 14), ('PAN', 15), ('PAN', 16),"
     " ('PAN', 17), ('PAN', 18), ('PAN', 19), ('PAN', 20), ('PAN', 21), ('PAN', 23), ('PAN', 24), ('PAN', 25),"
     " ('PAN', 26), ('CLS', 1), ('CLS', 2), ('CLS', 3), ('CLS', 4), ('GRV', 1), ('GRV', 2), ('GRV', 3), ('GRV', 4),"
     " ('GRV', 6), ('AVI', 1)) WHERE NOT EXISTS (SELECT 1 FROM MENSAJES M WHERE M.OBJETO = column1"
     " AND M.CODIGO = column2 AND trim(M.TXT_CAS) <> '' AND trim(M.TXT_EUS) <> '')"},
    {"tipos de memoria", DEZ,
     "SELECT OBJETO || '.' || CAMPO FROM OBJETOS WHERE TIPO NOT IN ('LNG', 'CUR', 'BOO', 'STR')"
     " OR (CAMPO GLOB '*SECUENCIA' AND TIPO <> 'LNG') OR (" PERSONA " AND TIPO <> 'STR')"
     " OR (" PERSONA " AND " PERSONA_CLAVE " AND TIPO_DATO <> 'TEXTO')"
     " OR (CAMPO GLOB 'RECU_*' AND NUM = 1 AND (TIPO <> 'STR' OR VAL_DEF <> 'N' OR TIPO_DATO <> 'TEXTO'))"
     " OR (CAMPO GLOB '*_FIRMA_FEC' AND TIPO_DATO <> 'TEXTO')"},
    {"contadores", DEZ,
     "SELECT OBJETO || '.' || CONTADOR FROM OBJETOS WHERE CONTADOR <> 0 GROUP BY OBJETO, CONTADOR HAVING COUNT(*) > 1"
     " UNION ALL SELECT OBJETO || '.' || CAMPO FROM OBJETOS WHERE PARTIDA <> 0"},
    {"listas", DEZ,
     "SELECT OBJETO FROM OBJETOS WHERE OBJETO GLOB 'LST_*' GROUP BY OBJETO HAVING COUNT(*) <> 8"
     " OR SUM(ORDEN = 7 AND CAMPO = 'SECUENCIA' AND TIPO = 'LNG') <> 1 OR SUM(CAMPO = 'NIF' AND TIPO = 'STR') <> 1"
     " OR SUM(CAMPO = 'NOMBRE') <> 1"},
    {"ejercicio y periodo", DEZ,
     "SELECT OBJETO || '.' || CAMPO FROM OBJETOS WHERE OBJETO NOT GLOB 'LST_*'"
     " AND (CAMPO GLOB '*_EJERCICIO' OR CAMPO GLOB '*_PERIODO') AND (OBLIGATORIO <> 'S' OR trim(VAL_DEF) = '')"},
    {"obligatorios", DEZ,
     "SELECT OBJETO || '.' || CAMPO FROM OBJETOS WHERE OBJETO NOT GLOB 'LST_*' AND CAMPO IN ('CONT_CON_NIF',"
     " 'RECT_CON_NIF', 'RECU_REC_NIF') AND OBLIGATORIO <> 'S'"
     " UNION ALL SELECT OBJETO || '.' || CAMPO FROM OBJETOS WHERE CAMPO GLOB '*_REP_*' AND OBLIGATORIO = 'S'"},
    {"conexiones: propiedades", DEZ,
     "SELECT CONEXION || '.' || CAMPO FROM INTERFACES_BAS B WHERE TIPO_BAS NOT IN ('NUM', 'TXT', 'FEC')"
     " OR NOT EXISTS (SELECT 1 FROM OBJETOS O WHERE O.OBJETO = B.OBJETO AND O.CAMPO = B.PROPIEDAD)"},
    {"conexiones: una tabla y su clave", DEZ,
     "SELECT CONEXION FROM INTERFACES_BAS GROUP BY CONEXION HAVING COUNT(DISTINCT TABLA) <> 1"
     " OR (MIN(TABLA) GLOB 'DA_*' AND SUM(CLAVE = 'S') <> 1)"
     " OR (MIN(TABLA) GLOB 'LISTA_*' AND SUM(CAMPO IN ('NIF', 'NOMBRE', 'SECUENCIA')) <> 3)"},
    {"conexiones: columnas disjuntas", DEZ,
     "SELECT TABLA || '.' || CAMPO FROM INTERFACES_BAS WHERE CLAVE <> 'S' AND TABLA IN ('DA_REQUERIMIENTO',"
     " 'DA_RECTIFICACION', 'DA_RECURSO') GROUP BY TABLA, CAMPO HAVING COUNT(*) > 1"},
    {"pantallas: enlaces", DEZ,
     "SELECT PANTALLA || '.' || PROPIEDAD FROM INTERFACES_PAN P WHERE (trim(coalesce(FORMATO, '')) <> ''"
     " AND FORMATO NOT IN (SELECT FORMATO FROM INTERFACES_PAN_FORMATOS))"
     " OR NOT EXISTS (SELECT 1 FROM OBJETOS O WHERE O.OBJETO = P.OBJETO AND O.CAMPO = P.PROPIEDAD)"
     " UNION ALL SELECT O.OBJETO || '.' || O.CAMPO FROM OBJETOS O WHERE " PERSONA " AND " PERSONA_CLAVE
     " AND NOT EXISTS (SELECT 1 FROM INTERFACES_PAN P WHERE P.OBJETO = O.OBJETO AND P.PROPIEDAD = O.CAMPO"
     " AND P.PANTALLA GLOB 'F_*PERSONAS' AND P.TIPOCONTROL = 'CUSTOM_TEXTBOX')"},
    // A mandatory property tagged for a screen is shown there, or set by the
    // window's own lists (concept, year, period).
    {"pantallas: obligatorios a la vista", DEZ,
     "SELECT O.OBJETO || '.' || O.CAMPO FROM OBJETOS O WHERE O.OBLIGATORIO = 'S' AND trim(coalesce(O.TAG, '')) <> ''"
     " AND O.CAMPO NOT GLOB '*_EJERCICIO' AND O.CAMPO NOT GLOB '*_PERIODO' AND O.CAMPO NOT GLOB '*_CONC_IMP'"
     " AND NOT EXISTS (SELECT 1 FROM INTERFACES_PAN P WHERE P.PANTALLA = O.TAG AND P.OBJETO = O.OBJETO"
     " AND P.PROPIEDAD = O.CAMPO)"},
    {"periodos", DEZ,
     "SELECT ORDEN FROM LISTA_PERIODOS WHERE (VALOR = '0') + (VAL(VALOR) > 0) + (NOT ISNUMERIC(VALOR)) <> 1"
     " OR (NOT ISNUMERIC(VALOR) AND VAL(VALOR) <> 0) OR ORDEN < 1"},
    {"impresos: documentos y páginas", DEZ,
     "SELECT column1 FROM (VALUES ('REQ'), ('REC'), ('REP')) WHERE column1 NOT IN (SELECT ID_DOCUMENTO FROM"
     " MI_DEFIMP_DOCUMENTOS) OR NOT EXISTS (SELECT 1 FROM MI_DEFIMP_PAGINAS WHERE ID_DOCUMENTO = column1"
     " AND ANEXO = 'N' AND VITAL = 'S')"
     " UNION ALL SELECT ID_PAGINA FROM MI_DEFIMP_PAGINAS GROUP BY ID_PAGINA HAVING COUNT(*) > 1"
     " UNION ALL SELECT ID_PAGINA FROM MI_DEFIMP_PAGINAS WHERE ANEXO NOT IN ('N', 'S')"
     " OR ID_PAGINA NOT GLOB ID_DOCUMENTO || '*' OR coalesce(MARCAS, '') <> '' OR coalesce(ESPECIAL, '') <> ''"},
    {"impresos: listas y anexos", DEZ,
     "SELECT ID_PAGINA || '.' || ID_LISTA FROM MI_DEFIMP_LISTAS L WHERE SUBL_TIPO <> 'SIMPLE' OR SUBL_NUMERO <> 0"
     " OR coalesce(CONTADOR, 0) <> 0 OR ADI_NUM_LINEAS < 1 OR NOT EXISTS (SELECT 1 FROM MI_DEFIMP_PAGINAS P"
     " WHERE P.ID_PAGINA = L.ID_PAGINA_ADICIONAL AND P.ANEXO = 'S' AND P.ID_DOCUMENTO = L.ID_DOCUMENTO)"
     " OR (SELECT COUNT(*) FROM MI_DEFIMP_CAMPOS C WHERE C.ID_PAGINA = L.ID_PAGINA AND C.LST_ID = L.ID_LISTA"
     " AND C.LST_TIPO = 'DETALLE' AND C.NUM >= 1) <> 1"
     " UNION ALL SELECT ID_PAGINA FROM MI_DEFIMP_PAGINAS P WHERE ANEXO = 'S' AND ((SELECT COUNT(*) FROM"
     " MI_DEFIMP_LISTAS L WHERE L.ID_PAGINA_ADICIONAL = P.ID_PAGINA) <> 1 OR EXISTS (SELECT 1 FROM MI_DEFIMP_LISTAS"
     " L WHERE L.ID_PAGINA = P.ID_PAGINA))"},
    {"impresos: campos", DEZ,
     "SELECT ID_PAGINA || ':' || CONTADORPARTIDA FROM MI_DEFIMP_CAMPOS C WHERE CONTADORPARTIDA NOT IN"
     " (SELECT CONTADOR FROM [PARTIDAS MAESTRO]) OR TIPO <> 'T'"
     " OR (trim(coalesce(LST_ID, '')) = '' AND NOT EXISTS (SELECT 1 FROM OBJETOS O WHERE O.CONTADOR ="
     " C.CONTADORPARTIDA AND O.OBJETO = " DOC_OBJETO "))"
     " OR (LST_TIPO = 'DETALLE' AND NOT EXISTS (SELECT 1 FROM OBJETOS O WHERE O.CONTADOR = C.CONTADORPARTIDA"
     " AND O.OBJETO = " DOC_OBJETO " AND (O.CAMPO GLOB '*ALEG*' OR O.CAMPO GLOB '*DOC')))"
     " UNION ALL SELECT O.OBJETO || '.' || O.CAMPO FROM OBJETOS O WHERE O.CAMPO GLOB '*_FIRMA_FEC'"
     " AND NOT EXISTS (SELECT 1 FROM MI_DEFIMP_CAMPOS C WHERE C.CONTADORPARTIDA = O.CONTADOR AND C.NUM >= 31)"},
    {"impresos: biblioteca", DEZ,
     "SELECT FIC_CAS FROM MI_DEFIMP_PAGINAS WHERE FIC_CAS NOT IN (SELECT FICHERO_WMF FROM MI_BIBLIOTECAS_PDF_METAFILES)"
     " UNION ALL SELECT FIC_EUS FROM MI_DEFIMP_PAGINAS WHERE FIC_EUS NOT IN (SELECT FICHERO_WMF FROM"
     " MI_BIBLIOTECAS_PDF_METAFILES) UNION ALL SELECT BIBLIOTECA || NUM_PAGINA FROM MI_BIBLIOTECAS_PDF_METAFILES M"
     " WHERE NUM_PAGINA <> (SELECT COUNT(*) FROM MI_BIBLIOTECAS_PDF_METAFILES N WHERE N.BIBLIOTECA = M.BIBLIOTECA"
     " AND N.NUM_PAGINA <= M.NUM_PAGINA)"},
    {"listas de los escritos", "DA130D14.MDB",
     "SELECT column1 FROM (VALUES ('LISTA_REQUERIMIENTO'), ('LISTA_RECTIFICACION'), ('LISTA_RECURSO'))"
     " WHERE column1 NOT IN (SELECT name FROM sqlite_master WHERE type = 'view')"
     " UNION ALL SELECT 'tablas: ' || COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT GLOB 'sqlite_*'"
     " HAVING COUNT(*) <> 13"},
    {"base de escritura por defecto", "_DA/DAW14.MDB",
     "SELECT column1 FROM (VALUES ('DA_REQUERIMIENTO'), ('DA_RECTIFICACION'), ('DA_RECURSO'), ('DA_PERSONAS'),"
     " ('LISTA_REQUERIMIENTO'), ('LISTA_RECTIFICACION'), ('LISTA_RECURSO'))"
     " WHERE column1 NOT IN (SELECT name FROM sqlite_master)"},
    {"conceptos, ejercicios y órgano", "DU130R14.MDB",
     "SELECT 'concepto ' || [INDEX] FROM DA_CONCEPTOS C WHERE [INDEX] <> (SELECT COUNT(*) FROM DA_CONCEPTOS D"
     " WHERE D.[INDEX] <= C.[INDEX]) OR NOT EXISTS (SELECT 1 FROM DA_MOD_EJ_PER M WHERE M.MODELO = C.MODELO)"
     " OR (SELECT COUNT(*) FROM DA_CONCEPTOS D WHERE D.CONC_CAS IN (C.CONC_CAS, C.CONC_EUS)"
     " OR D.CONC_EUS IN (C.CONC_CAS, C.CONC_EUS)) <> 1"
     " UNION ALL SELECT 'organos: ' || COUNT(*) FROM DA_ORGANO HAVING COUNT(*) <> 1"
     " UNION ALL SELECT 'sin 130' WHERE NOT EXISTS (SELECT 1 FROM DA_CONCEPTOS WHERE MODELO = '130')"
     " UNION ALL SELECT MODELO || EJERCICIO FROM DA_MOD_EJ_PER WHERE TIPO_PERIODO NOT IN ('A', 'T', 'M')"},
};

// Runs the rule's query and returns the first column of its rows as text. A failed connection or
// query is recorded by EXPECT and the function goes on, because ASSERT can only be used where
// nothing is returned. Those two expectations matter: to the caller, an empty list from a database
// that did not open would look like a rule that holds.
QStringList incumplimientos(const Regla& regla) {
    // Local to the call, so a rule does not depend on what an earlier one left open, even when
    // both read the same database.
    clsInterfazAlmacDAO36 bd;
    EXPECT_TRUE(bd.booConectar(enPrograma(QString::fromUtf8(regla.bd)), false, true, 2014)) << regla.bd;
    auto filas = vb::Collection::create();
    EXPECT_TRUE(bd.booRecuperarDatosSQL(QString::fromUtf8(regla.sql), filas)) << regla.grupo;
    QStringList out;
    // A row is itself a collection wrapped in a QVariant, and its items count from 1, so Item(1)
    // is the first column.
    for (const QVariant& f : *filas) out << f.value<vb::CollectionPtr>()->Item(1).toString();
    return out;
}

}  // namespace

// All the rules run even after one fails, so a single run shows every broken one. Comparing with
// an empty list, instead of asking whether it is empty, makes the failure print the offending
// names.
TEST(DEZ14, EveryRuleOfTheShippedDataHolds) {
    for (const Regla& regla : kReglas) EXPECT_EQ(incumplimientos(regla), QStringList()) << regla.grupo;
}

// The page images are named in the definitions in capitals; each must lie in
// _DA/_WMF of the program folder, and be a drawing the printer can render.
TEST(DEZ14, EveryPageImageIsInTheProgramFolder) {
    // Here the rows are the wanted data and not offenders; the rule is only a way to run a query.
    // UNION without ALL drops repeated names, so an image shared by several pages or by both
    // languages is counted once.
    const Regla regla{"imágenes", DEZ, "SELECT FIC_CAS FROM MI_DEFIMP_PAGINAS UNION SELECT FIC_EUS FROM MI_DEFIMP_PAGINAS"};
    const QStringList imagenes = incumplimientos(regla);
    // Keeps the loop below from passing with nothing to look at. The number is that of distinct
    // image names, and has to change when a page brings a new drawing.
    EXPECT_EQ(imagenes.size(), 26);
    for (const QString& imagen : imagenes) {
        // The name is used exactly as the definitions spell it, so on a file system that respects
        // case the file must match letter for letter.
        const QByteArray svg = testsupport::readFile(enPrograma(QStringLiteral("_DA/_WMF/") + imagen));
        // The drawing must open with its root element: an XML declaration, a byte order mark or a
        // blank line before it would fail, and so would an empty file.
        EXPECT_TRUE(svg.startsWith("<svg")) << imagen.toStdString();
    }
}

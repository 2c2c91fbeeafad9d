// The shipped definitions of the main program: they load through the real
// managers as the start loads them, and agree with one another and with the
// user database's layout where a wrong row would fail the start or a check.
#include "programa.h"

#include "libs/errors/clsDefError.h"

#include <QSet>

namespace {

using datos::Programa;

std::shared_ptr<dao::Database> abrir(const QString& ruta) { return dao::DBEngine().OpenDatabase(ruta, false, true); }

TEST_F(Programa, TheDefinitionsLoadAndTheUserDatabaseHoldsEveryBoundTableAndField) {
    cargarErrores();
    // The design check as the start runs it, "T_PERSONAS" left out.
    conexiones.colTablasExternas()->Add(QStringLiteral("T_PERSONAS"));
    auto diseno = vb::Collection::create();
    conexiones.DisenoBaseDatos(diseno);
    EXPECT_EQ(diseno->Count(), 5);  // PERSONAS, DECLARANTES, [DECLARACION 130] twice, the grid's view
    ASSERT_TRUE(escritura.booConectar(datos::enPrograma("DA130D14VB.mdb"), false, true, 2015));
    EXPECT_TRUE(escritura.booValidarDisenoBaseDatos(diseno));
}

TEST_F(Programa, CodeListsComeInTheirOrder) {
    auto listas = vb::Collection::create();
    ASSERT_TRUE(lectura.booAgregarLista("ERRORES", "CODIGO", false, "TXT_CAS", "TXT_EUS", "", "LISTA_ERRORES", listas));
    ASSERT_TRUE(lectura.booAgregarLista("PERIODOS", "CODIGO", false, "TXTCAS", "TXTEUS", "", "LISTA_PERIODOS", listas));
    ASSERT_TRUE(lectura.booAgregarLista("MESES", "CODIGO", false, "TXT_CAS", "TXT_EUS", "", "LISTA_MESES", listas));
    auto codigos = [&](const char* lista) {
        QStringList r;
        for (const QVariant& item : *listas->collection(QString::fromLatin1(lista)))
            r << item.value<vb::CollectionPtr>()->Item(QStringLiteral("CODIGO")).toString();
        return r;
    };
    EXPECT_EQ(codigos("ERRORES"), QStringList({"1", "2", "3", "4", "5", "7", "8", "9", "16", "18"}));
    EXPECT_EQ(codigos("PERIODOS"), QStringList({"1T", "2T", "3T", "4T"}));
    EXPECT_EQ(codigos("MESES"),
              QStringList({"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}));
    const auto marzo = listas->collection(QStringLiteral("MESES"))->collection(3);
    EXPECT_EQ(marzo->Item(QStringLiteral("DES_CAS")).toString(), QStringLiteral("Marzo"));
}

// Properties of the three objects that reach the print module: non-zero
// counters, none used twice.
TEST_F(Programa, CountersAreDistinctAcrossTheThreeObjects) {
    auto db = abrir(datos::enPrograma("DU130R14.MDB"));
    EXPECT_EQ(columna(db, "SELECT CONTADOR FROM OBJETOS WHERE OBJETO IN ('DEC130','DECLARANTE','OTROS') "
                          "AND CONTADOR <> 0 GROUP BY CONTADOR HAVING COUNT(*) > 1"),
              QStringList());
    for (const char* p : {"CODIBAN_1", "CODIBAN_2", "CODIBAN_3", "CODIBAN_4", "CODIBAN_5", "CODIBAN_6"})
        EXPECT_GT(objetos->lngContador("DECLARANTE", p), 0) << p;
    EXPECT_GT(objetos->lngContador("DEC130", "COMPLEMENTARIA"), 0);
    EXPECT_EQ(objetos->lngContador("DEC130", "CONTADOR"), 0);
    for (const char* p : {"MODELO", "LOCALIDAD", "DIA", "MES", "ANYO", "PIE_PAG", "REFERENCIA"})
        EXPECT_GT(objetos->lngContador("OTROS", p), 0) << p;
}

// The boxes the print module's rules read, each an amount of the declaration
// with a length the amount check accepts; the percentages with their lowest
// values; what is mandatory.
TEST_F(Programa, TheDeclarationsBoxesPercentagesAndMandatoryData) {
    const std::pair<int, const char*> cajas[] = {
        {1, "GP1_RENDIMIENTO"}, {2, "GP1_IMPORTE_PF"}, {3, "GP1_RETENCION"},   {4, "GP1_CUOTA"},
        {5, "GP5_RENDIMIENTO"}, {6, "GP5_IMPORTE_PF"}, {7, "GP5_RETENCION"},   {8, "GP5_CUOTA"},
        {9, "GP2_RENDIMIENTO"}, {10, "GP2_IMPORTE_PF"}, {11, "GP2_RETENCION"}, {12, "GP2_CUOTA"},
        {15, "GP7_RENDIMIENTO"}, {16, "GP7_IMPORTE_PF"}, {17, "GP7_RETENCION"}, {18, "GP7_CUOTA"},
        {19, "GP8_RENDIMIENTO"}, {20, "GP8_IMPORTE_PF"}, {28, "GP10_TOTAL"},
    };
    for (const auto& [caja, propiedad] : cajas) {
        QString objeto, encontrada;
        ASSERT_TRUE(objetos->booObtenerObjetoyPropiedadPorPartida(caja, objeto, encontrada)) << caja;
        EXPECT_EQ(objeto + u'.' + encontrada, QStringLiteral("DEC130.") + QString::fromLatin1(propiedad));
        EXPECT_EQ(objetos->strTipoMemoria("DEC130", propiedad), QStringLiteral("CUR")) << propiedad;
        EXPECT_EQ(objetos->strTipoDato("DEC130", propiedad), QStringLiteral("IMPORTE")) << propiedad;
        const qint32 num = objetos->lngNumero("DEC130", propiedad);
        EXPECT_TRUE(num >= 1 && num <= 14) << propiedad;
    }
    const std::pair<const char*, const char*> porcentajes[] = {
        {"GP1_PORCENTAJE", "5"}, {"GP2_PORCENTAJE", "20"}, {"GP5_PORCENTAJE", "2"},
        {"GP7_PORCENTAJE", "0.5"}, {"GP8_PORCENTAJE", "0.25"},
    };
    for (const auto& [propiedad, minimo] : porcentajes) {
        EXPECT_EQ(objetos->strTag("DEC130", propiedad), QStringLiteral("%"));
        EXPECT_EQ(objetos->strTipoMemoria("DEC130", propiedad), QStringLiteral("CUR"));
        EXPECT_EQ(objetos->varValorDefecto("DEC130", propiedad).value<vb::Currency>(), testsupport::currency(minimo))
            << propiedad;
    }
    auto db = abrir(datos::enPrograma("DU130R14.MDB"));
    EXPECT_EQ(columna(db, "SELECT OBJETO || '.' || CAMPO FROM OBJETOS WHERE OBLIGATORIO = 'S' ORDER BY OBJETO, ORDEN"),
              QStringList({"DEC130.EJERCICIO", "DEC130.PERIODO", "DECLARANTE.NIF", "DECLARANTE.NOMBRE"}));
    // Every amount of any object with a length the amount check accepts, and
    // every percentage an amount in memory.
    EXPECT_EQ(columna(db, "SELECT CAMPO FROM OBJETOS WHERE (TIPO_DATO = 'IMPORTE' AND (TIPO <> 'CUR' OR NUM < 1 "
                          "OR NUM > 14)) OR (TAG = '%' AND TIPO <> 'CUR')"),
              QStringList());
    // The derived boxes are protected.
    for (const char* p : {"GP1_IMPORTE_PF", "GP1_CUOTA", "GP1_ANIO", "GP8_IMPORTE_PF", "GP10_TOTAL"})
        EXPECT_EQ(objetos->strTag("DEC130", p), QStringLiteral("PROTEGIDO")) << p;
}

// The grid's row: eight properties, the counter first.
TEST_F(Programa, TheGridRowHasEightPropertiesCounterFirst) {
    auto db = abrir(datos::enPrograma("DU130R14.MDB"));
    EXPECT_EQ(columna(db, "SELECT CAMPO || ' ' || TIPO FROM OBJETOS WHERE OBJETO = 'LST02_ITEM' ORDER BY ORDEN"),
              QStringList({"CONTADOR LNG", "NIF STR", "PERIODO STR", "EJERCICIO LNG", "DES_PERIODO_CAS STR",
                           "DES_PERIODO_EUS STR", "GP10_TOTAL CUR", "FECHA STR"}));
    EXPECT_EQ(conexiones.strNombreCampoBas("LISTA_DECLARACIONES", "LST02_ITEM", "NIF"), QStringLiteral("NIF"));
}

// Each connection covers one table, with a key and a non-key field, and binds
// properties that exist with the memory type its field kind takes.
TEST_F(Programa, EveryConnectionCoversOneTableWithKeysAndBindsRealProperties) {
    auto db = abrir(datos::enPrograma("DU130R14.MDB"));
    EXPECT_EQ(columna(db, "SELECT CONEXION FROM INTERFACES_BAS GROUP BY CONEXION HAVING COUNT(DISTINCT TABLA) <> 1 "
                          "OR SUM(CLAVE = 'S') = 0 OR SUM(CLAVE <> 'S') = 0"),
              QStringList());
    EXPECT_EQ(columna(db, "SELECT DISTINCT CONEXION FROM INTERFACES_BAS ORDER BY CONEXION"),
              QStringList({"DATOS_BANCARIOS", "DATOS_DEC130", "DATOS_DECLARANTE", "DATOS_PERSONA",
                           "LISTA_DECLARACIONES"}));
    auto filas = db->OpenRecordset("SELECT CONEXION, OBJETO, PROPIEDAD, TIPO_BAS FROM INTERFACES_BAS",
                                   dao::dbOpenSnapshot);
    for (; !filas->Eof(); filas->MoveNext()) {
        const QString objeto = filas->value(1).toString(), propiedad = filas->value(2).toString();
        const QString tipo = objetos->strTipoMemoria(objeto, propiedad);
        const QString esperado = (tipo == u"LNG" || tipo == u"CUR") ? QStringLiteral("NUM") : QStringLiteral("TXT");
        EXPECT_EQ(filas->value(3).toString(), esperado) << objeto.toStdString() << '.' << propiedad.toStdString();
    }
    // The bank connection maps exactly its nine properties; the declaration's
    // own leaves out the bank data and the presentation stamp.
    EXPECT_EQ(columna(db, "SELECT OBJETO || '.' || PROPIEDAD FROM INTERFACES_BAS WHERE CONEXION = 'DATOS_BANCARIOS' "
                          "ORDER BY CAMPO"),
              QStringList({"DEC130.CODIBAN", "DEC130.CONTADOR", "DEC130.CUENTA", "DEC130.DC", "DEC130.EJERCICIO",
                           "DEC130.ENTIDAD", "DECLARANTE.NIF", "DEC130.PERIODO", "DEC130.SUCURSAL"}));
    EXPECT_EQ(columna(db, "SELECT CAMPO FROM INTERFACES_BAS WHERE CONEXION = 'DATOS_DEC130' AND CAMPO IN "
                          "('ENTIDAD','SUCURSAL','DC','CUENTA','CODIBAN','FECHA','HORA','DESTINO','DOMICILIACION')"),
              QStringList());
}

TEST_F(Programa, TheErrorsAreTheTenGraveOnes) {
    cargarErrores();
    for (int codigo : {1, 2, 3, 4, 5, 7, 8, 9, 16, 18}) {
        const auto def = errores->objDefError(codigo);
        ASSERT_TRUE(def) << codigo;
        EXPECT_TRUE(def->booEsGrave(*errores)) << codigo;
        EXPECT_FALSE(def->strDesCas.isEmpty()) << codigo;
        EXPECT_FALSE(def->strDesEus.isEmpty()) << codigo;
    }
}

// The user database: exactly the thirteen tables, the views the lists and the
// restore need, a version, the shipped copy equal to the template.
TEST_F(Programa, TheUserDatabaseLayout) {
    auto plantilla = abrir(datos::enPrograma("DA130D14VB.mdb"));
    QStringList tablas;
    for (const dao::TableDef& t : plantilla->TableDefs()) tablas << t.Name().toUpper();
    tablas.sort();
    EXPECT_EQ(tablas, QStringList({"DA_LISTA_PERIODOS", "DA_PERSONAS", "DA_RECTIFICACION", "DA_RECURSO",
                                   "DA_REQUERIMIENTO", "DECLARACION 130", "DECLARANTES", "EJERCICIO",
                                   "LISTA PERIODOS", "MARCAS_IMPORTACION", "PERSONAS", "T_DESTINOS", "T_VERSION"}));
    for (const char* vista : {"LST03", "RESUMEN_DECLARANTES", "LST01_DECLARANTES", "LST02_DECLARACIONES"})
        EXPECT_TRUE(plantilla->hasQueryDef(QString::fromLatin1(vista))) << vista;
    EXPECT_EQ(columna(plantilla, "SELECT MAX(NUMERO) FROM T_VERSION"), QStringList({"1"}));

    // The shipped user database is the template: same definitions, same rows.
    auto enviada = abrir(datos::enPrograma("DA130D14.MDB"));
    const QString definiciones = "SELECT type || ' ' || name || ' ' || sql FROM sqlite_master ORDER BY type, name";
    EXPECT_EQ(columna(enviada, definiciones), columna(plantilla, definiciones));
    for (const QString& t : tablas) {
        const QString todo = "SELECT * FROM [" + t + "]";
        auto a = enviada->OpenRecordset(todo, dao::dbOpenSnapshot), b = plantilla->OpenRecordset(todo, dao::dbOpenSnapshot);
        EXPECT_EQ(a->RecordCount(), b->RecordCount()) << t.toStdString();
    }
    EXPECT_EQ(testsupport::readFile(datos::enPrograma("DA130D14.MDB")),
              testsupport::readFile(datos::enPrograma("DA130D14VB.mdb")));
}

// The list views expose the column names their readers ask for.
TEST_F(Programa, TheViewsExposeTheColumnsTheirReadersName) {
    auto db = abrir(datos::enPrograma("DA130D14VB.mdb"));
    auto campos = [&](const char* vista) {
        QSet<QString> r;
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(vista), dao::dbOpenSnapshot);
        for (int i = 0; i < rs->fieldCount(); ++i) r.insert(rs->Fields(i).Name());
        return r;
    };
    const QSet<QString> lst03 = campos("LST03");
    for (const char* c : {"NIF", "NOMBRE", "EJERCICIO", "PER_COD", "PERIODO", "CONTADOR", "GP10_TOTAL",
                          "ENT_DECLARANTE", "ENTIDAD", "SUCURSAL", "DC", "CUENTA", "CODIBAN"})
        EXPECT_TRUE(lst03.contains(QString::fromLatin1(c))) << c;
    EXPECT_EQ(campos("LST01_DECLARANTES"), QSet<QString>({"C010_NIF", "C020_NOMBRE"}));
}

TEST_F(Programa, TheLockDatabaseAdmitsOneLockPerObjectAndKey) {
    const QString ruta = carpeta.path(QStringLiteral("GQ130N14.MDB"));
    ASSERT_TRUE(QFile::copy(datos::enPrograma("GQ130N14.MDB"), ruta));
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    clsInterfazAlmacDAO36 bloqueos;
    ASSERT_TRUE(bloqueos.booConectar(ruta, false, false, 0));
    const QString sql = "INSERT INTO BLOQUEOS (OBJETO,VALOR,USUARIO) VALUES ('DECLARANTE','12345678Z','%1')";
    EXPECT_TRUE(bloqueos.booEjecutarSQL(sql.arg("Usuario_0001.TXT"), false, false));
    EXPECT_FALSE(bloqueos.booEjecutarSQL(sql.arg("Usuario_0002.TXT"), false, false));
    EXPECT_TRUE(bloqueos.booClaveDuplicada());
    EXPECT_EQ(bloqueos.Dtb()->TableDefs().size(), 1);
}

}  // namespace

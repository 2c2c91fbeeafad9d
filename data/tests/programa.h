/*
 * Gives a test two open databases and the managers loaded from them, so that it can build objects
 * in memory, store them, read them back and check them. SetUp opens both files, then fills the
 * object and connection managers from the definitions database. The helpers build instances
 * through the object manager and group them into a data set keyed by object name. The connection
 * manager turns such a set into SQL, which runs on the private user copy. The error manager stays
 * unloaded until a test asks for it.
 */
#pragma once

// The shipped databases as the program folder holds them, loaded through the
// real managers the way the main program's start loads them: the definitions
// database read-only, a private copy of the shipped user database read-write.
#include "libs/database/sql/AlmacenConsultasAlmac.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/errors/clsGestorErrores.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace datos {

// GQ_PROGRAM_DIR must be a string literal, because it is joined to the slash at compile time.
inline QString enPrograma(const char* nombre) { return QStringLiteral(GQ_PROGRAM_DIR "/") + QString::fromLatin1(nombre); }

class Programa : public ::testing::Test {
protected:
    // A failed ASSERT returns from this method only, so a derived SetUp has to check
    // HasFatalFailure before it uses the managers.
    void SetUp() override {
        usuario = carpeta.path(QStringLiteral("DA130D14.MDB"));
        ASSERT_TRUE(QFile::copy(enPrograma("DA130D14.MDB"), usuario));
        // QFile::copy carries over the permissions of its source; if the shipped file is
        // read-only, the copy would be too, and the read-write connection below needs to write to
        // it.
        QFile::setPermissions(usuario, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(lectura.booConectar(enPrograma("DU130R14.MDB"), false, true, 2015));
        ASSERT_TRUE(escritura.booConectar(usuario, false, false, 2015));
        // The query store works over the definitions connection, so that connection must be open
        // by now. It is a local that only serves the loading of the objects.
        AlmacenConsultasAlmac almacen(lectura);
        ASSERT_TRUE(objetos->booCargarGestorObjetos(almacen, QStringLiteral("OBJETOS")));
        ASSERT_TRUE(conexiones.booCargarConexiones(lectura));
    }

    // The table names and the database path are set before booInicializar. SetUp does not call
    // this, so a test class that needs error lists must.
    void cargarErrores() {
        errores->strTablaErrores(QStringLiteral("LISTA_ERRORES"));
        errores->strTablaMaestroObjetos(QStringLiteral("MAESTRO_OBJETOS"));
        errores->strTablaObjetos(QStringLiteral("OBJETOS"));
        errores->strBDL(enPrograma("DU130R14.MDB"));
        ASSERT_TRUE(errores->booInicializar(2015));
    }

    // A new instance of the object.
    vb::CollectionPtr instancia(const char* objeto) {
        // The check is an EXPECT because a fatal gtest assertion cannot be used in a method that
        // returns a value. After a failure the caller still gets the collection, whatever it
        // holds.
        auto c = vb::Collection::create();
        EXPECT_TRUE(objetos->booCrearObjeto(QString::fromLatin1(objeto), c)) << objeto;
        return c;
    }
    // A rejected value is reported as object and property, and the test goes on with the remaining
    // assignments.
    void poner(const char* objeto, const vb::CollectionPtr& c, const char* propiedad, const QVariant& valor) {
        EXPECT_TRUE(objetos->AsignarValor(QString::fromLatin1(objeto), QString::fromLatin1(propiedad), valor, c))
            << objeto << '.' << propiedad;
    }
    // Turns the text into a currency value first, so that the property receives an exact decimal
    // amount and not a string or a double.
    void importe(const vb::CollectionPtr& c, const char* propiedad, const char* texto) {
        poner("DEC130", c, propiedad, QVariant::fromValue(testsupport::currency(texto)));
    }

    // A declarant with a bank account, whose IBAN groups are filled.
    vb::CollectionPtr declarante() {
        auto c = instancia("DECLARANTE");
        // The same account is given three ways, and nothing here derives one from another, so a
        // change must be made in all of them. Group 4, "4502", spans two fields: "45" is DC and
        // "02" begins CUENTA "0200051332".
        const std::pair<const char*, const char*> valores[] = {
            {"NIF", "12345678Z"},     {"NOMBRE", "GARCIA LOPEZ JUAN"},
            {"CODIBAN", "ES9121000418450200051332"},
            {"CODIBAN_1", "91"},      {"CODIBAN_2", "2100"}, {"CODIBAN_3", "0418"}, {"CODIBAN_4", "4502"},
            {"CODIBAN_5", "0005"},    {"CODIBAN_6", "1332"}, {"ENTIDAD", "2100"},   {"SUCURSAL", "0418"},
            {"DC", "45"},             {"CUENTA", "0200051332"},
        };
        for (const auto& [p, v] : valores) poner("DECLARANTE", c, p, QString::fromLatin1(v));
        return c;
    }

    // A declaration with every box, its percentages above their lowest
    // values, the complementary mark and bank data of its own; its derived
    // boxes as the calculation gives them.
    vb::CollectionPtr declaracionCompleta() {
        auto c = instancia("DEC130");
        poner("DEC130", c, "EJERCICIO", 2015);
        poner("DEC130", c, "PERIODO", QStringLiteral("2T"));
        poner("DEC130", c, "CONTADOR", 7);
        poner("DEC130", c, "IDIOMA", QStringLiteral("C"));
        poner("DEC130", c, "COMPLEMENTARIA", QStringLiteral("S"));
        poner("DEC130", c, "GP1_ANIO", 2013);
        // The amounts agree with each other. For GP5, 2 % of 2500.5 is 50.01, and less the
        // retention of 60 it gives -9.99, the one negative box. The total is 400 - 9.99 + 240 + 50
        // + 2.5 = 682.51.
        const std::pair<const char*, const char*> cajas[] = {
            {"GP1_RENDIMIENTO", "10000"}, {"GP1_PORCENTAJE", "5"},    {"GP1_IMPORTE_PF", "500"},
            {"GP1_RETENCION", "100"},     {"GP1_CUOTA", "400"},
            {"GP5_RENDIMIENTO", "2500.5"}, {"GP5_PORCENTAJE", "2"},   {"GP5_IMPORTE_PF", "50.01"},
            {"GP5_RETENCION", "60"},      {"GP5_CUOTA", "-9.99"},
            {"GP2_RENDIMIENTO", "1234.56"}, {"GP2_PORCENTAJE", "20"}, {"GP2_IMPORTE_PF", "246.91"},
            {"GP2_RETENCION", "6.91"},    {"GP2_CUOTA", "240"},
            {"GP7_RENDIMIENTO", "800"},   {"GP7_PORCENTAJE", "7.5"},  {"GP7_IMPORTE_PF", "60"},
            {"GP7_RETENCION", "10"},      {"GP7_CUOTA", "50"},
            {"GP8_RENDIMIENTO", "1000"},  {"GP8_PORCENTAJE", "0.25"}, {"GP8_IMPORTE_PF", "2.5"},
            {"GP10_TOTAL", "682.51"},
        };
        for (const auto& [p, v] : cajas) importe(c, p, v);
        // A different account from the declarant's, so a mix-up of the two shows in a comparison.
        const std::pair<const char*, const char*> banco[] = {
            {"ENTIDAD", "2095"}, {"SUCURSAL", "0611"}, {"DC", "03"}, {"CUENTA", "1234567890"},
            {"CODIBAN", "ES7620950611031234567890"},
        };
        for (const auto& [p, v] : banco) poner("DEC130", c, p, QString::fromLatin1(v));
        return c;
    }

    // A data set of instances keyed by object name.
    static vb::CollectionPtr conjunto(std::initializer_list<std::pair<const char*, vb::CollectionPtr>> partes) {
        auto d = vb::Collection::create();
        // The set holds the caller's own instances, so what leer writes into the set is seen
        // through the caller's pointer.
        for (const auto& [nombre, c] : partes) d->Add(c, QString::fromLatin1(nombre));
        return d;
    }

    // Runs the statements a connection generates on the user database.
    using Generador = bool (clsGestorConexSQL::*)(const QString&, const vb::CollectionPtr&, clsgestorObjetos&,
                                                 const vb::CollectionPtr&);
    // Succeeds only if the generator yields exactly one statement and it runs. No statement at all
    // counts as failure, and the count is checked after running them.
    bool ejecutar(Generador generar, const char* conexion, const vb::CollectionPtr& datos) {
        auto sql = vb::Collection::create();
        if (!(conexiones.*generar)(QString::fromLatin1(conexion), datos, *objetos, sql)) return false;
        for (const QVariant& s : *sql)
            if (!escritura.booEjecutarSQL(clsGestorConexSQL::Sentencia(s), false, false, &codigoError)) return false;
        return sql->Count() == 1;
    }

    // Reads the data set's row of a connection back into the data set.
    bool leer(const char* conexion, const vb::CollectionPtr& datos) {
        // The instances in the set must already hold their key values, since the SELECT is
        // generated from them. Anything but exactly one row is a failure, and then the set is not
        // filled.
        auto sql = vb::Collection::create();
        if (!conexiones.booGenerarSELECT(QString::fromLatin1(conexion), datos, *objetos, sql)) return false;
        auto filas = vb::Collection::create();
        if (sql->Count() != 1 || !escritura.booRecuperarDatosSQL(clsGestorConexSQL::Sentencia(sql->Item(1)), filas))
            return false;
        return filas->Count() == 1 && conexiones.booBAS_MEM(QString::fromLatin1(conexion), filas->collection(1),
                                                            datos, *objetos);
    }

    // The texts of the first column of a query on a database.
    static QStringList columna(const std::shared_ptr<dao::Database>& db, const QString& sql) {
        // A query without rows gives an empty list, which is how the tests state that no row
        // breaks a rule.
        QStringList r;
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) r << rs->value(0).toString();
        return r;
    }

    // Declared before the connections, so it is destroyed after them and the folder outlives the
    // open copy.
    testsupport::TempFolder carpeta;
    QString usuario;
    clsInterfazAlmacDAO36 lectura;
    clsInterfazAlmacDAO36 escritura;
    std::shared_ptr<clsgestorObjetos> objetos = std::make_shared<clsgestorObjetos>();
    clsGestorConexSQL conexiones;
    std::shared_ptr<clsGestorErrores> errores = std::make_shared<clsGestorErrores>();
    // Set through booEjecutarSQL when ejecutar runs a statement. ejecutar does not reset it, so
    // read it right after the call that failed.
    qint32 codigoError = 0;
};

}  // namespace datos

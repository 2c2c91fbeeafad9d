/*
 * Gives each test a fresh pair of databases and the objects that work on them. Two scripts create
 * the definitions and the user tables in a temporary folder; SetUp connects a storage interface to
 * each, then loads the object definitions and the connections from the first. The helpers build
 * data sets, assign and read properties, and turn generated statements into readable text. Tests
 * depend on the exact rows of the scripts, so a change there can alter expected statements, counts
 * and messages elsewhere.
 */
#pragma once

#include "libs/database/sql/AlmacenConsultasAlmac.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

#include "platform/testmain/testsupport.h"

// A definitions database (objects and connections) and a user database with
// the connections' tables, both built in a temporary folder.
namespace conexfixture {

// Some rows are irregular on purpose of the tests: 'datos_ejemplo ' in lower case with a blank
// belongs to DATOS_EJEMPLO, 's' marks a key as 'S' does, and '', 'N' and NULL all mean no key. For
// STR properties NUM is the length, so PERSONA.NOMBRE holds 10 characters.
inline const char* kDefiniciones = R"(
CREATE TABLE OBJETOS (
  OBJETO TEXT NOT NULL, ORDEN INTEGER NOT NULL, CAMPO TEXT, DES_CAS TEXT, DES_EUS TEXT,
  TIPO TEXT, OBLIGATORIO TEXT, VAL_DEF TEXT, NUM INTEGER, TAG TEXT, CONTADOR INTEGER,
  PARTIDA INTEGER, SUBPARTIDA TEXT, TIPO_DATO TEXT, DECIMALES INTEGER, TIPO_EXT TEXT,
  LON_EXT INTEGER, TIPO_SAL TEXT, LON_SAL INTEGER, ADMITE_NEG TEXT,
  CONTADOR_ALTERNATIVO INTEGER, MODALIDAD TEXT, VAR_XML TEXT);
INSERT INTO OBJETOS (OBJETO, ORDEN, CAMPO, TIPO, NUM, DECIMALES, TIPO_DATO) VALUES
 ('EJ', 1, 'CODIGO', 'STR', 10, 0, 'TEXTO'),
 ('EJ', 2, 'NOMBRE', 'STR', 20, 0, 'TEXTO'),
 ('EJ', 3, 'NOTA', 'STR', 40, 0, 'TEXTO'),
 ('PERSONA', 1, 'NIF', 'STR', 9, 0, 'TEXTO'),
 ('PERSONA', 2, 'NOMBRE', 'STR', 10, 0, 'TEXTO'),
 ('PERSONA', 3, 'ALTA', 'STR', 10, 0, 'FECHA'),
 ('PERSONA', 4, 'IMPORTE', 'CUR', 2, 2, 'IMPORTE'),
 ('PERSONA', 5, 'EJERCICIO', 'LNG', 4, 0, 'ENTERO'),
 ('PERSONA', 6, 'ACTIVO', 'BOO', 1, 0, 'LOGICO'),
 ('DEC', 1, 'CONTADOR', 'LNG', 9, 0, 'ENTERO');
CREATE TABLE INTERFACES_BAS (CONEXION TEXT, TABLA TEXT, CAMPO TEXT, CLAVE TEXT, OBJETO TEXT,
  PROPIEDAD TEXT, TIPO_BAS TEXT);
INSERT INTO INTERFACES_BAS VALUES
 ('DATOS_EJEMPLO', 'EJEMPLO', 'NOMBRE', '', 'EJ', 'NOMBRE', 'TXT'),
 ('DATOS_EJEMPLO', 'EJEMPLO', 'CODIGO', 's', 'EJ', 'CODIGO', 'TXT'),
 ('datos_ejemplo ', 'EJEMPLO', 'NOTA', NULL, 'EJ', 'NOTA', 'TXT'),
 ('DATOS_PERSONA', 'PERSONAS', 'NIF', 'S', 'PERSONA', 'NIF', 'TXT'),
 ('DATOS_PERSONA', 'PERSONAS', 'NOMBRE', 'N', 'PERSONA', 'NOMBRE', 'TXT'),
 ('DATOS_PERSONA', 'PERSONAS', 'ALTA', 'N', 'PERSONA', 'ALTA', 'FEC'),
 ('DATOS_PERSONA', 'PERSONAS', 'IMPORTE', 'N', 'PERSONA', 'IMPORTE', 'NUM'),
 ('DATOS_PERSONA', 'PERSONAS', 'EJERCICIO', 'N', 'PERSONA', 'EJERCICIO', 'NUM'),
 ('DATOS_PERSONA', 'PERSONAS', 'ACTIVO', 'N', 'PERSONA', 'ACTIVO', 'TXT'),
 ('DOS_TABLAS', 'T_PERSONAS', 'NIF', 'S', 'PERSONA', 'NIF', 'TXT'),
 ('DOS_TABLAS', 'PERSONAS', 'NIF', 'S', 'PERSONA', 'NIF', 'TXT'),
 ('DOS_TABLAS', 'PERSONAS', 'NOMBRE', 'N', 'PERSONA', 'NOMBRE', 'TXT'),
 ('SIN_CLAVE', 'CONTADORES', 'CONTADOR', 'N', 'DEC', 'CONTADOR', 'NUM');
)";

// T_PERSONAS, named by connection DOS_TABLAS, is not created here; the design list test relies on
// that.
inline const char* kUsuario = R"(
CREATE TABLE EJEMPLO (CODIGO TEXT PRIMARY KEY, NOMBRE TEXT, NOTA TEXT);
CREATE TABLE PERSONAS (NIF TEXT PRIMARY KEY, NOMBRE TEXT, ALTA TEXT, IMPORTE CURRENCY, EJERCICIO INTEGER,
  ACTIVO TEXT);
CREATE TABLE CONTADORES (CONTADOR INTEGER);
)";

class Fixture : public ::testing::Test {
protected:
    // Both files are complete and closed before a storage interface connects to them. A failed
    // ASSERT ends SetUp, and GoogleTest then skips the test body.
    void SetUp() override {
        crear(QStringLiteral("DU.MDB"), QString::fromUtf8(kDefiniciones));
        crear(QStringLiteral("DA.MDB"), QString::fromUtf8(kUsuario));
        ASSERT_TRUE(lectura.booConectar(m_dir.filePath(QStringLiteral("DU.MDB")), false, true, 2015));
        ASSERT_TRUE(escritura.booConectar(m_dir.filePath(QStringLiteral("DA.MDB")), false, false, 2015));
        AlmacenConsultasAlmac almacen(lectura);
        ASSERT_TRUE(objetos.booCargarGestorObjetos(almacen, QStringLiteral("OBJETOS")));
        ASSERT_TRUE(gestor.booCargarConexiones(lectura));
    }

    void crear(const QString& nombre, const QString& script) {
        auto db = dao::DBEngine().CreateDatabase(m_dir.filePath(nombre));
        db->ExecuteScript(script);
        db->Close();
    }

    // A data set holding a new instance of each object.
    vb::CollectionPtr datos(std::initializer_list<const char*> nombres) {
        // Each instance is added under its object name, the key by which the other helpers and the
        // manager look it up.
        auto conjunto = vb::Collection::create();
        for (const char* n : nombres) {
            auto instancia = vb::Collection::create();
            // EXPECT is used because an ASSERT can only stand in a function that returns void.
            EXPECT_TRUE(objetos.booCrearObjeto(QString::fromLatin1(n), instancia));
            conjunto->Add(instancia, QString::fromLatin1(n));
        }
        return conjunto;
    }

    void asignar(const vb::CollectionPtr& conjunto, const char* objeto, const char* propiedad, const QVariant& valor) {
        const QString o = QString::fromLatin1(objeto);
        // A failure here leaves only this helper; the test that called it goes on with the
        // property unassigned.
        ASSERT_TRUE(objetos.AsignarValor(o, QString::fromLatin1(propiedad), valor, conjunto->collection(o)));
    }

    QVariant valor(const vb::CollectionPtr& conjunto, const char* objeto, const char* propiedad) {
        return conjunto->collection(QString::fromLatin1(objeto))->Item(QString::fromLatin1(propiedad));
    }

    // The statements of one generation, with their values shown.
    static QStringList textos(const vb::CollectionPtr& sql) {
        // strConValores writes the values into the text for comparison; the statements in the
        // collection keep theirs apart.
        QStringList lista;
        for (const QVariant& item : *sql) lista << clsGestorConexSQL::Sentencia(item).strConValores();
        return lista;
    }

    // Declared first and therefore destroyed last, so the folder is removed only after both
    // storage interfaces are gone.
    QTemporaryDir m_dir;
    clsInterfazAlmacDAO36 lectura;
    clsInterfazAlmacDAO36 escritura;
    clsgestorObjetos objetos;
    clsGestorConexSQL gestor;
};

}  // namespace conexfixture

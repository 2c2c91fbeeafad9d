/*
 * Gives a test a definitions database of its own and the managers that read it. A test calls crear
 * with its rows, which builds the file, connects almacen and loads objetos; the screen manager is
 * left for the test to load, so that it can prepare for messages first. From then on datos makes a
 * data set, asignar writes a property through the object definitions and valor reads it back. All
 * of them work on the object EJ.
 */
#pragma once

#include "libs/database/sql/AlmacenConsultasAlmac.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A definitions database built from SQL text in a private folder: one object
// of every memory type, the three screen tables, and the rows a test adds.
namespace pantallasfixture {

// The screen tables are created empty, so a test sees only the rows it adds. In the EJ rows NUM is
// the length of a property and DECIMALES its decimals: IMPORTE has 12 and 2, CODIGO 5 and 0. The
// descriptions hold accented letters, so the text has to be read as UTF-8.
inline const char* kTablas = R"(
CREATE TABLE OBJETOS (
  OBJETO TEXT NOT NULL, ORDEN INTEGER NOT NULL, CAMPO TEXT, DES_CAS TEXT, DES_EUS TEXT,
  TIPO TEXT, OBLIGATORIO TEXT, VAL_DEF TEXT, NUM INTEGER, TAG TEXT, CONTADOR INTEGER,
  PARTIDA INTEGER, SUBPARTIDA TEXT, TIPO_DATO TEXT, DECIMALES INTEGER, TIPO_EXT TEXT,
  LON_EXT INTEGER, TIPO_SAL TEXT, LON_SAL INTEGER, ADMITE_NEG TEXT,
  CONTADOR_ALTERNATIVO INTEGER, MODALIDAD TEXT, VAR_XML TEXT);
INSERT INTO OBJETOS (OBJETO, ORDEN, CAMPO, DES_CAS, DES_EUS, TIPO, NUM, DECIMALES, TIPO_DATO) VALUES
 ('EJ', 1, 'IMPORTE', 'Importe', 'Zenbatekoa', 'CUR', 12, 2, 'IMPORTE'),
 ('EJ', 2, 'CODIGO', 'Código', 'Kodea', 'LNG', 5, 0, 'ENTERO'),
 ('EJ', 3, 'FECHA', 'Fecha', 'Data', 'STR', 10, 0, 'FECHA'),
 ('EJ', 4, 'ACTIVO', 'Activo', 'Aktiboa', 'BOO', 1, 0, 'LOGICO'),
 ('EJ', 5, 'NOMBRE', 'Nombre', 'Izena', 'STR', 20, 0, 'TEXTO'),
 ('EJ', 6, 'TIPO', 'Tipo', 'Mota', 'LNG', 2, 0, 'ENTERO'),
 ('EJ', 7, 'OPCION', 'Opción', 'Aukera', 'BOO', 1, 0, 'LOGICO'),
 ('EJ', 8, 'MARCA', 'Marca', 'Marka', 'BOO', 1, 0, 'LOGICO'),
 ('EJ', 9, 'ETIQUETA', 'Etiqueta', 'Etiketa', 'STR', 20, 0, 'TEXTO'),
 ('EJ', 10, 'CANTIDAD', 'Cantidad', 'Kopurua', 'CUR', 8, 2, 'REAL'),
 ('EJ', 11, 'NOTA', 'Nota', 'Oharra', 'STR', 10, 0, 'TEXTO');
CREATE TABLE INTERFACES_PAN_FORMATOS (FORMATO TEXT, FORMATO_GENERICO TEXT, SEPARADORES_MILES TEXT, SIGNO TEXT,
  LONGITUD INTEGER, DECIMALES INTEGER, CEROS_IZQUIERDA TEXT, CEROS_DERECHA TEXT, MAYUSCULAS TEXT, MOSTRAR_CERO TEXT,
  PUNTO_COMA TEXT, CUALQUIER_CARACTER TEXT, ALFABETICOS TEXT, DIGITOS TEXT, ESPACIOS TEXT, OTROS_CARACTERES TEXT,
  PROHIBIDOS TEXT);
CREATE TABLE INTERFACES_PAN (PANTALLA TEXT, OBJETO TEXT, PROPIEDAD TEXT, CONTROL TEXT, INDICE INTEGER,
  TIPOCONTROL TEXT, FORMATO TEXT, ALINEACION TEXT);
CREATE TABLE DEFINICIONES_PAN (PANTALLA TEXT, CONTROL TEXT, INDICE INTEGER, DES_CAS TEXT, DES_EUS TEXT,
  TIPOCONTROL TEXT);
)";

// The formats and bindings of the test window F_PRUEBA (see ventanaprueba.h)
// and of the grid interface GRID.
inline const char* kPrueba = R"(
INSERT INTO INTERFACES_PAN_FORMATOS (FORMATO, FORMATO_GENERICO, SEPARADORES_MILES, SIGNO, LONGITUD, DECIMALES,
  CEROS_IZQUIERDA, PUNTO_COMA, CUALQUIER_CARACTER, MAYUSCULAS) VALUES
 ('IMP', 'IMPORTE', 'S', 'N', 0, 0, '', 'S', '', ''),
 ('COD5', 'CODIGO', '', '', 5, 0, 'S', '', '', ''),
 ('FEC', 'FECHA', '', '', '', '', '', '', '', ''),
 ('NUM2', 'NUMERO', '', 'S', '', 2, '', '', '', ''),
 ('MAY', 'TEXTO', '', '', '', '', '', '', 'S', 'S');
INSERT INTO INTERFACES_PAN VALUES
 ('F_PRUEBA', 'EJ', 'IMPORTE', 'txt', 0, 'CUSTOM_TEXTBOX', 'IMP', 'DER'),
 ('F_PRUEBA', 'EJ', 'CODIGO', 'txt', 1, 'CUSTOM_TEXTBOX', 'COD5', ''),
 ('F_PRUEBA', 'EJ', 'FECHA', 'txt', 2, 'CUSTOM_TEXTBOX', 'FEC', 'CEN'),
 ('F_PRUEBA', 'EJ', 'CANTIDAD', 'txt', 3, 'CUSTOM_TEXTBOX', 'NUM2', ''),
 ('F_PRUEBA', 'EJ', 'NOMBRE', 'txtNombre', -1, 'TEXTBOX', '', 'DER'),
 ('F_PRUEBA', 'EJ', 'ACTIVO', 'sino', -1, 'CUSTOM_SINO', '', ''),
 ('F_PRUEBA', 'EJ', 'TIPO', 'cbo', -1, 'COMBO', '', ''),
 ('F_PRUEBA', 'EJ', 'OPCION', 'opt', 0, 'OPTION', '', ''),
 ('F_PRUEBA', 'EJ', 'MARCA', 'chk', -1, 'CHECK', '', ''),
 ('F_PRUEBA', 'EJ', 'ETIQUETA', 'lbl', -1, 'LABEL', '', ''),
 ('F_PRUEBA', 'EJ', 'NOTA', 'txtNota', -1, 'textbox', '', 'DER'),
 ('GRID', 'EJ', 'IMPORTE', 'GRID', 0, 'TEXTBOX', 'IMP', ''),
 ('GRID', 'EJ', 'CODIGO', 'GRID', 1, 'TEXTBOX', 'COD5', ''),
 ('GRID', 'EJ', 'NOMBRE', 'GRID', 2, 'TEXTBOX', '', '');
INSERT INTO DEFINICIONES_PAN VALUES
 ('F_PRUEBA', 'F_PRUEBA', -1, 'Ventana de prueba {$EJERCICIO$}', 'Proba leihoa {$EJERCICIO$}', 'FORM'),
 ('F_PRUEBA', 'lbl', -1, 'Etiqueta', 'Etiketa', 'LABEL'),
 ('F_PRUEBA', 'chk', -1, 'Marca', 'Marka', 'CHECK'),
 ('F_PRUEBA', 'opt', 0, 'Opción', 'Aukera', 'OPTION'),
 ('F_PRUEBA', 'cmd', 0, '&Aceptar', '&Onartu', 'BOTON'),
 ('F_PRUEBA', 'fra', -1, 'Datos', 'Datuak', 'FRAME'),
 ('F_PRUEBA', 'mnu', -1, '&Archivo', '&Fitxategia', 'MENU'),
 ('F_PRUEBA', 'txt', 0, 'no se muestra', 'ez da erakusten', 'CUSTOM_TEXTBOX');
)";

// The state shared by the tests: one folder, one open connection and the two managers filled from
// it. Each test gets its own, so rows of one test never reach another.
class Fixture : public ::testing::Test {
protected:
    // Builds the database from the tables and `filas`, opens it and loads the objects.
    void crear(const char* filas) {
        {
            // The block ends the creating handle before almacen connects to the same file.
            auto db = dao::DBEngine().CreateDatabase(m_dir.filePath(QStringLiteral("DU.MDB")));
            // The tables come first in the joined script, since the rows of the test are inserted
            // into them.
            db->ExecuteScript(QString::fromUtf8(kTablas) + QString::fromUtf8(filas));
            db->Close();
        }
        // This connection stays open, because the test still loads the screen manager through it.
        ASSERT_TRUE(almacen.booConectar(m_dir.filePath(QStringLiteral("DU.MDB")), false, true, 0));
        AlmacenConsultasAlmac consultas(almacen);
        ASSERT_TRUE(objetos.booCargarGestorObjetos(consultas, QStringLiteral("OBJETOS")));
    }

    // Runs further SQL on the open database (a second load sees it).
    void ejecutar(const char* sql) {
        // The connection is given up while the script runs and then opened again with the same
        // arguments. Managers already loaded are not refreshed here; the test has to load them
        // again to see the change.
        almacen.CerrarBD();
        auto db = dao::DBEngine().OpenDatabase(m_dir.filePath(QStringLiteral("DU.MDB")));
        db->ExecuteScript(QString::fromUtf8(sql));
        db->Close();
        ASSERT_TRUE(almacen.booConectar(m_dir.filePath(QStringLiteral("DU.MDB")), false, true, 0));
    }

    // A data set holding a new instance of EJ.
    vb::CollectionPtr datos() {
        // A data set has two levels: the outer collection is keyed by object name and holds
        // instances, and each instance is keyed by property name.
        auto conjunto = vb::Collection::create();
        auto instancia = vb::Collection::create();
        // EXPECT_TRUE and not ASSERT_TRUE, because the ASSERT macros work only in functions that
        // return void.
        EXPECT_TRUE(objetos.booCrearObjeto(QStringLiteral("EJ"), instancia));
        conjunto->Add(instancia, QStringLiteral("EJ"));
        return conjunto;
    }

    // Goes through the object manager and not straight into the collection, so the definition of
    // the property takes part in the assignment. It needs a set that already holds an instance of
    // EJ, as datos returns.
    void asignar(const vb::CollectionPtr& conjunto, const char* propiedad, const QVariant& valor) {
        ASSERT_TRUE(objetos.AsignarValor(QStringLiteral("EJ"), QString::fromLatin1(propiedad), valor,
                                         conjunto->collection(QStringLiteral("EJ"))));
    }

    // Reads the stored variant directly, with no conversion, so a test sees exactly what a
    // transfer left there.
    static QVariant valor(const vb::CollectionPtr& conjunto, const char* propiedad) {
        return conjunto->collection(QStringLiteral("EJ"))->Item(QString::fromLatin1(propiedad));
    }

    // Declared first and so destroyed last: the folder is removed only after almacen has gone, as
    // some systems refuse to delete a file that is still open.
    QTemporaryDir m_dir;
    clsInterfazAlmacDAO36 almacen;
    clsgestorObjetos objetos;
    clsGestorPantallas pantallas;
};

}  // namespace pantallasfixture

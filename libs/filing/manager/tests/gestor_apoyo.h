#pragma once

// Fixtures of the filing manager's tests: definitions and data databases made
// from SQL text in a private folder.
#include "libs/filing/manager/clsGesPresentacion.h"
#include "platform/dao/dbengine.h"
#include "platform/print/printers.h"
#include "platform/testmain/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gestor_apoyo {

inline QString Crear(const QTemporaryDir& dir, const QString& nombre, const QString& sql) {
    const QString ruta = dir.filePath(nombre);
    QFile::remove(ruta);
    auto db = dao::DBEngine().CreateDatabase(ruta);
    db->ExecuteScript(sql);
    db->Close();
    return ruta;
}

// The definitions database from its SQL text: its layout and the filing rows.
inline QString Definiciones(const QTemporaryDir& dir) {
    const QString ruta = dir.filePath(QStringLiteral("DU130R14.MDB"));
    QFile::remove(ruta);
    auto db = dao::DBEngine().CreateDatabase(ruta);
    for (const char* fichero : {"schema.sql", "presentacion.sql"}) {
        db->ExecuteScript(QString::fromUtf8(
            testsupport::readFile(QStringLiteral(GQ_SOURCE_DIR "/data/DU130R14/") + QString::fromLatin1(fichero))));
    }
    db->Close();
    return ruta;
}

// The columns of a fields table, in a table named T_CAMPOS, with its rows.
inline QString TablaCampos(const QString& filas) {
    return QStringLiteral(
               "CREATE TABLE T_MENSAJES (CODIGO TEXT, DES_CAS TEXT, DES_EUS TEXT, ORDEN INTEGER);"
               "INSERT INTO T_MENSAJES VALUES ('(TODOS)', '(Todos)', '(Guztiak)', 1),"
               " ('M_AURKEZBIDE_PREGUNTA', 'p', 'p', 2), ('M_AURKEZBIDE_CHECK', 'c', 'c', 3),"
               " ('M_AURKEZBIDE_AVISO', 'a', 'a', 4);"
               "CREATE TABLE T_CAMPOS (ORDEN INTEGER, CAMPO TEXT, TIPO TEXT, LONGITUD TEXT, ALINEACION TEXT,"
               " DES_CAS TEXT, DES_EUS TEXT, VISIBLE TEXT, ORDENABLE TEXT, ORDEN_INICIAL TEXT,"
               " CAMPO_TABLA_CAS TEXT, CAMPO_TABLA_EUS TEXT, TIT_CAS TEXT, TIT_EUS TEXT, FORMATEO TEXT);") +
           filas;
}

// A user database whose LST03 holds the rows given.
inline QString Datos(const QTemporaryDir& dir, const QString& filas) {
    return Crear(dir, QStringLiteral("DA130D14.MDB"),
                 QStringLiteral("CREATE TABLE LST03 (NIF TEXT, NOMBRE TEXT, EJERCICIO INTEGER, PER_COD TEXT,"
                                " PERIODO TEXT, DES_PERIODO_CAS TEXT, DES_PERIODO_EUS TEXT, CONTADOR INTEGER,"
                                " GP10_TOTAL REAL, ENT_DECLARANTE TEXT, ENTIDAD TEXT, SUCURSAL TEXT, DC TEXT,"
                                " CUENTA TEXT, CODIBAN TEXT, DESTINO TEXT, DES_DESTINO_CAS TEXT,"
                                " DES_DESTINO_EUS TEXT);") +
                     filas);
}

}  // namespace gestor_apoyo

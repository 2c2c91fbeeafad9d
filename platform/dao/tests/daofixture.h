#pragma once

#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>


// A database in a private folder, made from a script and opened shared.
class DaoTest : public ::testing::Test {
protected:
    // Declarants refer to persons; a declaration's table name holds a blank.
    static constexpr const char* schema = R"(
        CREATE TABLE PERSONAS (NIF TEXT PRIMARY KEY, NOMBRE TEXT);
        CREATE TABLE DECLARANTES (
          NIF TEXT PRIMARY KEY REFERENCES PERSONAS (NIF),
          NOMBRE TEXT, EJERCICIO INTEGER, ALTA DATE, ACTIVO BOOLEAN);
        CREATE TABLE [DECLARACION 130] (
          NIF TEXT NOT NULL, PERIODO TEXT NOT NULL, IMPORTE CURRENCY, PRIMARY KEY (NIF, PERIODO));
        CREATE VIEW RESUMEN AS SELECT NIF, NOMBRE FROM DECLARANTES;
    )";

    QString path(const QString& name = QStringLiteral("DA130D14.MDB")) const { return dir.filePath(name); }

    // Makes the database from the script, closes it and opens it again as asked.
    std::shared_ptr<dao::Database> makeDatabase(const QString& script = QString::fromUtf8(schema),
                                                bool exclusive = false, bool readOnly = false) {
        {
            auto db = engine.CreateDatabase(path());
            db->ExecuteScript(script);
        }
        return engine.OpenDatabase(path(), exclusive, readOnly);
    }

    static long errorOf(const std::function<void()>& call) { return testsupport::errorOf(call); }

    QTemporaryDir dir;
    dao::DBEngine engine;
};

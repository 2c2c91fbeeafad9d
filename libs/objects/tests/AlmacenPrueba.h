/*
 * Gives the object tests a real definitions database and a way to watch the queries made on it.
 * BaseDefiniciones builds the database file from a script, reopens it read-only and holds the
 * connection in db. A test hands db straight to the manager, or wraps it in AlmacenPrueba to see
 * the queries or make one fail.
 */
#pragma once

// The storage the object manager loads from, for the tests: the definitions
// database read straight through the database layer, recording every query.
#include "common/BFG_BAS.h"
#include "libs/objects/AlmacenConsultas.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/dialogs.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class AlmacenPrueba : public AlmacenConsultas {
public:
    explicit AlmacenPrueba(std::shared_ptr<dao::Database> db) : m_db(std::move(db)) {}

    bool booCargarColeccion(const vb::CollectionPtr& p_Col, const QString& p_strSQL,
                            const QVariantList& p_Parametros) override {
        // Noted before anything can fail, so a refused or broken query is counted too.
        sentencias << p_strSQL;
        parametros << p_Parametros;
        // Returns false with no box shown and leaves p_Col as it was.
        if (fallarNombres && p_strSQL.contains("DISTINCT")) return false;
        return ui::trapErrors(QStringLiteral("Consulta de prueba"), false, [&] {
            p_Col->Clear();
            auto rs = m_db->OpenRecordset(p_strSQL, p_Parametros, dao::dbOpenSnapshot, dao::dbReadOnly);
            while (!rs->Eof()) {
                auto fila = vb::Collection::create();
                // Keys are trimmed and upper-cased, whatever the case of the table's column names.
                for (int i = 0; i < rs->fieldCount(); ++i)
                    fila->Add(BFG_BAS::strValorTexto(rs->value(i)), rs->Fields(i).Name().trimmed().toUpper());
                p_Col->Add(fila);
                rs->MoveNext();
            }
            return true;
        });
    }

    QStringList sentencias;
    QList<QVariantList> parametros;
    bool fallarNombres = false;

private:
    std::shared_ptr<dao::Database> m_db;
};

// The definitions database in a private folder: the table and its rows, plus
// whatever a test adds.
class BaseDefiniciones {
public:
    explicit BaseDefiniciones(const QString& extra = QString()) {
        QFile esquema(QStringLiteral(GQ_SOURCE_DIR "/libs/objects/tests/OBJETOS.sql"));
        esquema.open(QIODevice::ReadOnly);
        ruta = dir.filePath(QStringLiteral("DU130R14.MDB"));
        dao::DBEngine motor;
        // The extra script runs after the base rows exist, so it can delete them as well as add
        // others.
        motor.CreateDatabase(ruta)->ExecuteScript(QString::fromUtf8(esquema.readAll()) + extra);
        db = motor.OpenDatabase(ruta, false, true);
    }
    // Declared before db: members are destroyed in reverse order, so the connection is released
    // before the folder is removed.
    QTemporaryDir dir;
    QString ruta;
    std::shared_ptr<dao::Database> db;
};

#pragma once

#include "platform/dao/options.h"
#include "platform/dao/querydef.h"
#include "platform/dao/recordset.h"
#include "platform/dao/statement.h"
#include "platform/dao/tabledef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3_stmt;

namespace dao {

namespace detail {
class Connection;
struct ResultShape;
}  // namespace detail

// The row a query read forward stands on (Database::ReadRows). Valid only
// while it is handed to the reader.
class RowCursor {
public:
    // The columns' names in order, shared with every reading of the statement.
    const QStringList& names() const;
    int columnCount() const;
    // The value by column (0-based) as a snapshot's value gives it; NULL is
    // vb::Null(); a column outside the result raises 3265.
    QVariant value(int column) const;
    // The value as text when the column holds a text read as one (not a
    // date) or NULL (a null text), straight from the engine's bytes: true
    // then; otherwise false, and `other` holds the value as value() gives it
    // (the column is read once either way).
    bool text(int column, QString& out, QVariant& other) const;

private:
    friend class Database;
    RowCursor(sqlite3_stmt* stmt, const detail::ResultShape& shape) : m_stmt(stmt), m_shape(shape) {}
    sqlite3_stmt* m_stmt;
    const detail::ResultShape& m_shape;
};

// One open database file. Made by DBEngine::OpenDatabase and held by
// std::shared_ptr: whoever was handed the database may run queries on it, its
// owner closes it. Statements are SQL text as the callers write it (names may
// be [bracketed]); values from outside go in as bound parameters, written ? in
// the text and given in order.
class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The path it was opened with.
    const QString& Name() const;
    bool isOpen() const;
    bool isExclusive() const;
    bool isReadOnly() const;
    bool Updatable() const { return !isReadOnly(); }

    // Runs one INSERT, UPDATE, DELETE or definition statement. It applies whole
    // or fails with an error and changes nothing, with or without dbFailOnError:
    // a failure is never passed over in silence.
    void Execute(const QString& sql, int options = dbFailOnError);
    void Execute(const QString& sql, const QVariantList& params, int options = dbFailOnError);
    // Rows changed by the last Execute.
    long RecordsAffected() const;
    // One such statement (not a SELECT) compiled once for many runs with other values.
    std::unique_ptr<Statement> Prepare(const QString& sql);

    // Every statement of an SQL script in order (comments and ";" as SQLite
    // reads them), as one transaction: the script applies whole or not at all.
    void ExecuteScript(const QString& script);

    // `sql` is a SELECT, or the name of a table or stored query alone (all its rows).
    std::shared_ptr<Recordset> OpenRecordset(const QString& sql, int type = dbOpenDynaset, int options = 0);
    std::shared_ptr<Recordset> OpenRecordset(const QString& sql, const QVariantList& params,
                                             int type = dbOpenDynaset, int options = 0);

    // The rows of a query as OpenRecordset would give them, handed one after
    // another to `row` as they are read, nothing of them kept: for a reader
    // that takes every row once, in order. `row` returns false to stop. The
    // query holds its read of the database until it ends or stops, so `row`
    // must neither wait for a user nor close the database. A failure raises
    // the engine's error, as opening a recordset would, after the rows before it.
    void ReadRows(const QString& sql, const QVariantList& params, const std::function<bool(const RowCursor&)>& row);

    // Tables (SQLite's own internal tables are not shown) and stored queries
    // (views), found by name ignoring case and brackets; a missing name raises 3265.
    TableDef TableDefs(const QString& name) const;
    QList<TableDef> TableDefs() const;
    std::shared_ptr<QueryDef> QueryDefs(const QString& name) const;
    QStringList QueryDefNames() const;
    bool hasTableDef(const QString& name) const;
    bool hasQueryDef(const QString& name) const;
    // An empty name gives a temporary query; a name stores the query as a view.
    std::shared_ptr<QueryDef> CreateQueryDef(const QString& name = QString(), const QString& sql = QString());

    // Transactions, as the workspace offered them. Not nested.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    bool inTransaction() const;

    // For a file that comes from outside: its schema (views, triggers, defaults)
    // may no longer call functions with side effects, nor write into the file
    // behind the engine's back. Covers every database attached afterwards too.
    void DistrustSchema();

    // Writes a copy of the database into `target`, a file of the caller's
    // own that is empty or that the copy may replace (a path through a
    // folder the caller holds, fs::Folder::throughHandle), through the
    // engine's online backup, as one committed moment of it whatever its
    // journal mode: the copy's read is held from its first page to its last
    // (with a rollback journal no writer commits meanwhile; in WAL mode the
    // pages committed only to the log are read with the rest), and the copy
    // is left one whole file in the rollback-journal mode. `progress`, when
    // given, is told the pages copied of all after each step. Failures: the
    // source's as a statement's (3218 held beyond the wait...), the target's
    // as 3051 (cannot be written) or 3026 (disk full) naming `shownTarget`.
    void BackupTo(const QString& target, const QString& shownTarget,
                  const std::function<void(qint64 copied, qint64 total)>& progress = {});

    // Closes the database and lets go of its use (others may then open it
    // exclusively). Recordsets and query definitions on it stop working (3420).
    // Refused with 3218, as its statements are, from within a wait of its own
    // (what the busy observer runs meanwhile, busywait.h): the statement that
    // waits is still inside the engine.
    void Close();

private:
    friend class DBEngine;
    explicit Database(std::shared_ptr<detail::Connection> connection);
    detail::Connection& connection() const;

    std::shared_ptr<detail::Connection> m_connection;
};

}  // namespace dao

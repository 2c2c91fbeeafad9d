#pragma once

#include "platform/dao/lockfile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The inside of an open database, shared by the Database and everything opened
// on it. Not part of the layer's interface.
namespace dao::detail {

// How a column's stored values are handed out, from its declared type: SQLite
// keeps no dates, booleans or currency amounts, so those columns are told by
// their declaration (DATE, DATETIME, BOOLEAN, CURRENCY).
enum class ValueKind { Plain, Boolean, Date, DateTime, Currency };

// The columns of a statement's result.
struct ResultShape {
    QStringList names;
    QStringList declaredTypes;
    QVector<ValueKind> kinds;
    QHash<QString, int> byName;  // lower-cased name -> first column of that name
    int indexOf(const QString& name) const;
};

class Connection;
struct CachedStatement;

// A prepared statement lent out of the cache with its values bound; given back
// (reset, bindings cleared) when the lease ends.
class Lease {
public:
    Lease(Connection& connection, sqlite3_stmt* stmt, std::shared_ptr<const ResultShape> shape,
          CachedStatement* entry);
    ~Lease();
    Lease(Lease&& other) noexcept;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    const std::shared_ptr<const ResultShape>& shape() const { return m_shape; }
    // Steps once: true for a row, false at the end; a failure raises the engine's error.
    bool step();

private:
    friend class Connection;
    Connection* m_connection;
    sqlite3_stmt* m_stmt;
    std::shared_ptr<const ResultShape> m_shape;
    CachedStatement* m_entry;  // null for a statement compiled for this use only
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // `path` is the database as the caller named it (for messages);
    // `enginePath` the name the engine was given, through `folder`, the
    // database's folder held open for the connection's life.
    Connection(sqlite3* db, QString path, QString enginePath, fs::Folder folder, bool exclusive, bool readOnly,
               LockFile lock);
    ~Connection();

    // Statements wait up to `limitMs` for a database another process holds,
    // telling the installed busy observer (busywait.h) as they wait.
    void waitWhileBusy(int limitMs);
    int busyLimitMs() const { return m_busyLimitMs; }
    // The engine's busy call for this connection (`count` the calls of this
    // wait before): 1 to wait on, 0 to give up.
    int onBusy(int count);

    const QString& path() const { return m_path; }
    // The database's folder, held while the connection is open.
    const fs::Folder& folder() const { return m_folder; }

    // How a read-only connection has a hot journal settled (a writer killed
    // inside its commit left it, and only a connection that may write can
    // roll it back): rolled back, or left while another process holds the
    // database (its own roll-back, or a new write, under way); a journal
    // this process may not roll back raises its cause.
    using Settler = std::function<void(const Connection&)>;
    void settleWith(Settler settler) { m_settle = std::move(settler); }
    // A read of this connection met a hot journal it may not roll back: it is
    // settled, or waited for (the connection's told wait, within its
    // operation) and settled again, before the read runs again. `rounds`
    // counts this read's rounds. Raises the true cause when it cannot be:
    // the wait given up (3218, stopped or out of time), the journal another
    // account's that this one may not write, or not one of the program's.
    void settleHotJournal(int& rounds);
    // Whether the last call of this read-only connection failed on a hot
    // journal it may not roll back.
    bool readOnlyRollback() const;
    // A file the engine named beside its database, as the caller knows it.
    QString shownName(const QString& engineName) const;
    bool exclusive() const { return m_exclusive; }
    bool readOnly() const { return m_readOnly; }
    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }
    // Closes the connection; refused with 3218, as a statement is, while its
    // busy observer is being told: the statement that waits is still inside
    // the engine, on statements the close would finalize.
    void close();
    // The close of a holder that goes (the Database's destruction), which
    // cannot be refused: while the connection waits it keeps itself (its
    // holder may have been the only one, the engine's call still runs on it)
    // and closes at the first turn of this thread's event loop after the
    // wait. A thread without an event loop runs no posted call, so only the
    // busy observer itself could let a Database go there: its connection
    // then stays open for the process's life, never closed under the engine.
    void closeUnlessWaiting();
    void requireOpen() const;  // raises 3420 once closed
    // Raises 3218 while this connection's busy observer is being told: a
    // statement of its own from there would enter the engine in the middle
    // of the statement that waits.
    void requireNotWaiting() const {
        if (m_telling) refuseWhileWaiting();
    }

    // The statement for this text, compiled once and kept while it is used,
    // with one value bound to each of its parameters, in order.
    Lease prepare(const QString& sql, const QVariantList& values = {});
    // The statement without values, to look at its columns and parameters.
    Lease compile(const QString& sql);
    // A statement compiled for one holder that keeps it across calls
    // (dao::Statement), outside the cache. The holder gives it back with
    // letGo while the connection is open; close() finalizes what is still held.
    sqlite3_stmt* hold(const QString& sql);
    void letGo(sqlite3_stmt* stmt);
    // Raises the engine's error for a failed call, as a Jet number.
    [[noreturn]] void fail(int rc, const QString& sql) const;
    [[noreturn]] void failOn(int rc, const QString& sql) const;

    long lastChanges = 0;
    // A transaction of this connection's own (BeginTrans): one on a writable
    // connection holds the database's write lock until it ends. Whoever ends
    // it marks it so once the engine has let go (after its COMMIT or
    // ROLLBACK); the close of the connection ends it by itself.
    bool inTransaction() const { return m_inTransaction; }
    void setInTransaction(bool open);

private:
    // The write lock of this connection's transaction is let go: counted out
    // of the process's and reported below (platform/held), once. Every road
    // comes here: the transaction's end, the close (the database's own or its
    // destruction), and the engine's rolling it back by itself on a failure
    // (a full disk, an input/output error: the connection is lost to it).
    void writeLockLetGo();
    void closeNow();
    void closeAfterWait();
    [[noreturn]] void refuseWhileWaiting() const;
    friend class Lease;

    void giveBack(sqlite3_stmt* stmt, CachedStatement* entry);
    // Binds a plain-ASCII text from the entry's own block (true), or leaves
    // the value to bindValue (false).
    static bool bindKept(CachedStatement& entry, sqlite3_stmt* stmt, int index, const QVariant& value);
    CachedStatement* lookup(const QString& sql);
    void evictOne();
    sqlite3_stmt* compileOne(const QString& sql);

    sqlite3* m_db;
    QString m_path;
    QString m_enginePath;
    fs::Folder m_folder;  // the database's folder, held while the engine has it open
    bool m_exclusive;
    bool m_readOnly;
    LockFile m_lock;
    Settler m_settle;
    int m_busyLimitMs = 0;
    // The wait under way: its start, the moment up to which an operation
    // has counted it, and how it was given up (by the user, and what that
    // leaves undone), for the statement's error.
    std::chrono::steady_clock::time_point m_waitStart;
    std::chrono::steady_clock::time_point m_waitCounted;
    mutable bool m_waitStopped = false;
    bool m_telling = false;  // the busy observer is being told of a wait of this connection
    std::shared_ptr<Connection> m_closingAfterWait;  // itself, while a close waits for the wait's end
    mutable QString m_waitUndone;
    bool m_inTransaction = false;
    bool m_writeLockHeld = false;  // counted in openWriteTransactions()
    QHash<QString, CachedStatement*> m_cache;
    std::vector<sqlite3_stmt*> m_held;
    quint64 m_useCounter = 0;
    // Statements generated from kept texts come back with the same text
    // again and again: the text last found, held here (so that its units
    // stay where they are), finds its entry by its address, without hashing
    // and comparing the whole statement. Picked by that address.
    struct Hint {
        QString text;
        CachedStatement* entry = nullptr;
    };
    std::array<Hint, 8> m_hints;
    void forgetHints(const CachedStatement* entry);
};

// The write transactions of this process's connections open now.
int openWriteTransactions();
// Asks the write guard (transactions.h) before `stmt` writes on `connection`
// outside a transaction (a null `stmt` for a write transaction that begins).
void guardWrite(const Connection& connection, sqlite3_stmt* stmt);

// A column's value as the engine gives it, before it is made a QVariant: a
// number in place, a text (UTF-8) or bytes by their address, which whoever
// keeps the value keeps alive (the engine's own lasts until the next step).
struct StoredValue {
    enum Type : quint8 { Null, Integer, Real, Text, Bytes };
    Type type = Null;
    quint32 size = 0;  // bytes of a text or blob
    union {
        qint64 integer = 0;
        double real;
        const char* data;
    };
};

// Values in and out of SQLite.
// Binds a plain-ASCII text in place from `room`, which must outlive the run
// (true: the engine makes no copy of its own), or binds nothing (false).
bool bindAsciiInPlace(sqlite3_stmt* stmt, int index, const QString& text, QByteArray& room);
void bindValue(Connection& connection, sqlite3_stmt* stmt, int index, const QVariant& value);
// The column's value as a QVariant of its kind: the stored value made at once.
QVariant columnValue(sqlite3_stmt* stmt, int column, ValueKind kind);
StoredValue columnStored(sqlite3_stmt* stmt, int column);
QVariant storedValue(const StoredValue& value, ValueKind kind);
std::shared_ptr<const ResultShape> shapeOf(sqlite3_stmt* stmt, int firstColumn = 0);

}  // namespace dao::detail

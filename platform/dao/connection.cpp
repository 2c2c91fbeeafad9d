#include "platform/dao/connection.h"

#include "platform/dao/busywait.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/textcollation.h"
#include "platform/dao/transactions.h"
#include "platform/dao/vfs.h"
#include "platform/held/held.h"
#include "platform/vb/strings.h"

#include <QScopeGuard>
#include <QTimer>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

namespace dao::detail {

namespace {
// Generated statements repeat with other values; this many texts stay compiled.
constexpr int cacheCapacity = 128;
}  // namespace

struct CachedStatement {
    sqlite3_stmt* stmt = nullptr;
    std::shared_ptr<const ResultShape> shape;
    quint64 lastUse = 0;
    bool lent = false;
    // The bytes of the plain-ASCII texts bound for the use under way, one
    // block per parameter, which the engine reads where they lie instead of
    // copying them: the statement is lent to one use at a time, and its
    // bindings are cleared when it comes back, before the blocks serve the
    // next use.
    std::vector<QByteArray> texts;
};

int ResultShape::indexOf(const QString& name) const {
    // A name asked as the engine gave it in small letters is found without
    // making its small-letter copy first.
    const auto exacto = byName.constFind(name);
    if (exacto != byName.cend()) return *exacto;
    return byName.value(name.toLower(), -1);
}

// ---- Lease

Lease::Lease(Connection& connection, sqlite3_stmt* stmt, std::shared_ptr<const ResultShape> shape,
             CachedStatement* entry)
    : m_connection(&connection), m_stmt(stmt), m_shape(std::move(shape)), m_entry(entry) {}

Lease::~Lease() {
    if (m_stmt) m_connection->giveBack(m_stmt, m_entry);
}

Lease::Lease(Lease&& other) noexcept
    : m_connection(other.m_connection), m_stmt(other.m_stmt), m_shape(std::move(other.m_shape)),
      m_entry(other.m_entry) {
    other.m_stmt = nullptr;
}

namespace {
std::atomic<int> writeTransactions{0};
}  // namespace

int openWriteTransactions() { return writeTransactions.load(std::memory_order_acquire); }

namespace {
WriteGuard& writeGuard() {
    static WriteGuard guard;
    return guard;
}
}  // namespace

void guardWrite(const Connection& connection, sqlite3_stmt* stmt) {
    const WriteGuard& guard = writeGuard();
    if (!guard || connection.readOnly()) return;
    if (stmt && (connection.inTransaction() || sqlite3_stmt_readonly(stmt))) return;
    // BEGIN IMMEDIATE counts as a write to the engine: BeginTrans asked already.
    if (stmt && leadingKeyword(QString::fromUtf8(sqlite3_sql(stmt))).compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0)
        return;
    guard(connection.path());
}

bool Lease::step() {
    m_connection->requireNotWaiting();
    int rc = sqlite3_step(m_stmt);
    // A read-only connection's read that meets a hot journal cannot take it
    // back itself: it has it settled (or waits for it) and reads again. Met
    // only as a read begins, before any row: the statement starts over.
    for (int rounds = 0; (rc & 0xff) == SQLITE_READONLY && m_connection->readOnlyRollback();) {
        sqlite3_reset(m_stmt);
        m_connection->settleHotJournal(rounds);
        rc = sqlite3_step(m_stmt);
    }
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Some failures make the engine roll the whole transaction back by
    // itself: its lock is let go now, whatever its holder does next.
    if (m_connection->m_writeLockHeld && sqlite3_get_autocommit(m_connection->m_db)) m_connection->writeLockLetGo();
    m_connection->fail(rc, QString::fromUtf8(sqlite3_sql(m_stmt)));
}

// ---- Connection

Connection::Connection(sqlite3* db, QString path, QString enginePath, fs::Folder folder, bool exclusive,
                       bool readOnly, LockFile lock)
    : m_db(db), m_path(std::move(path)), m_enginePath(std::move(enginePath)), m_folder(std::move(folder)),
      m_exclusive(exclusive), m_readOnly(readOnly), m_lock(std::move(lock)) {}

namespace {

// The engine's busy handler for a connection: waits as its own timeout would
// (a few milliseconds at first, then 100 at a time), telling the observer.
// Each connection's wait has its own start; within an operation open on the
// thread, the waits add up to its one limit and end together.
int busyHandler(void* connection, int count) {
    return static_cast<Connection*>(connection)->onBusy(count);
}

}  // namespace

int Connection::onBusy(int count) {
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point from, Clock::time_point to) {
        return int(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
    };
    WaitOperation::State* operation = currentOperation();
    if (count == 0) {
        m_waitStart = m_waitCounted = Clock::now();
        m_waitStopped = false;
        m_waitUndone.clear();
        // An operation whose wait was given up waits no more: this statement
        // fails as the one given up did.
        if (operation && operation->gaveUp) {
            m_waitStopped = operation->stopped;
            m_waitUndone = operation->undone;
            return 0;
        }
        if (operation && operation->limitMs < 0) operation->limitMs = m_busyLimitMs;
    }
    // The operation's time waited grows by what this wait has waited since
    // it was last counted; without one, the wait is its own.
    const auto waitedNow = [&] {
        const Clock::time_point now = Clock::now();
        if (!operation) return since(m_waitStart, now);
        operation->waitedMs += since(m_waitCounted, now);
        m_waitCounted = now;
        return operation->waitedMs;
    };
    const int limit = operation ? operation->limitMs : m_busyLimitMs;
    const auto giveUp = [&](bool stopped) {
        m_waitStopped = stopped;
        if (operation) {
            m_waitUndone = operation->undone;
            operation->gaveUp = true;
            operation->stopped = stopped;
        }
        return 0;
    };
    const int waited = waitedNow();
    if (waited >= limit) return giveUp(false);
    bool goOn = true;
    {
        // Whatever the observer runs meanwhile may not use this connection.
        m_telling = true;
        const auto told = qScopeGuard([this] { m_telling = false; });
        goOn = keepWaiting(BusyWait{m_path, waited, limit});
    }
    if (!goOn) return giveUp(true);
    static constexpr int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50};
    const int step = count < int(std::size(steps)) ? steps[count] : 100;
    const int left = limit - waitedNow();
    if (left <= 0) return giveUp(false);
    sqlite3_sleep(std::min(step, left));
    // Counted now: the engine may go on without calling again.
    waitedNow();
    return 1;
}

bool Connection::readOnlyRollback() const {
    return m_readOnly && m_db && sqlite3_extended_errcode(m_db) == SQLITE_READONLY_ROLLBACK;
}

void Connection::settleHotJournal(int& rounds) {
    if (!m_settle) throw withFile(jetError(jet::ReadOnlyDatabase), m_path);
    // The first round settles at once; each later one (the database held
    // meanwhile, or a journal hot again) waits a step of the told wait first,
    // so that the wait bounds them all and ends them as a wait ends.
    if (rounds > 0 && onBusy(rounds - 1) == 0) {
        if (std::exchange(m_waitStopped, false)) throw waitStoppedError(jet::LockedByOther, m_path, m_waitUndone);
        throw jetErrorOnFile(jet::LockedByOther, m_path);
    }
    ++rounds;
    m_settle(*this);
}

void Connection::waitWhileBusy(int limitMs) {
    m_busyLimitMs = limitMs;
    if (limitMs <= 0) sqlite3_busy_timeout(m_db, 0);
    else sqlite3_busy_handler(m_db, &busyHandler, this);
}

QString Connection::shownName(const QString& engineName) const {
    return detail::shownName(engineName, m_enginePath, m_path);
}

Connection::~Connection() { closeNow(); }

void Connection::close() {
    requireNotWaiting();
    closeNow();
}

void Connection::closeUnlessWaiting() {
    if (!m_telling) return closeNow();
    if (m_closingAfterWait) return;
    m_closingAfterWait = shared_from_this();
    closeAfterWait();
}

void Connection::closeAfterWait() {
    Connection* const self = this;
    QTimer::singleShot(0, [self] {
        // Run by an event loop within the same wait (its observer's): later.
        if (self->m_telling) return self->closeAfterWait();
        const std::shared_ptr<Connection> kept = std::move(self->m_closingAfterWait);
        kept->closeNow();
    });
}

void Connection::closeNow() {
    if (!m_db) return;
    forgetHints(nullptr);
    for (CachedStatement* c : std::as_const(m_cache)) {
        sqlite3_finalize(c->stmt);
        delete c;
    }
    m_cache.clear();
    for (sqlite3_stmt* stmt : m_held) sqlite3_finalize(stmt);
    m_held.clear();
    if (m_inTransaction) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inTransaction = false;
    sqlite3_busy_handler(m_db, nullptr, nullptr);  // the handler names this connection
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_lock.release();  // only now may another process take the database exclusively
    m_folder = fs::Folder();  // the engine names its files through it until it is closed
    writeLockLetGo();
}

void Connection::setInTransaction(bool open) {
    if (open == m_inTransaction) return;
    m_inTransaction = open;
    if (!open) {
        writeLockLetGo();
    } else if (!m_readOnly) {
        m_writeLockHeld = true;
        writeTransactions.fetch_add(1, std::memory_order_acq_rel);
        held::take();
    }
}

void Connection::writeLockLetGo() {
    if (!m_writeLockHeld) return;
    m_writeLockHeld = false;
    writeTransactions.fetch_sub(1, std::memory_order_acq_rel);
    held::letGo();
}

void Connection::requireOpen() const {
    if (!m_db) throw jetError(jet::ObjectClosed);
}

void Connection::refuseWhileWaiting() const { throw jetErrorOnFile(jet::LockedByOther, m_path); }

CachedStatement* Connection::lookup(const QString& sql) {
    Hint& hint = m_hints[(quintptr(sql.constData()) >> 4) % m_hints.size()];
    // The same units at the same address are the same text: the hint holds it.
    CachedStatement* entry = hint.entry && hint.text.constData() == sql.constData() && hint.text.size() == sql.size()
                                 ? hint.entry
                                 : nullptr;
    if (!entry) {
        const auto it = m_cache.constFind(sql);
        if (it == m_cache.constEnd()) return nullptr;
        entry = *it;
        hint.text = sql;
        hint.entry = entry;
    }
    return entry->lent ? nullptr : entry;
}

void Connection::forgetHints(const CachedStatement* entry) {
    for (Hint& hint : m_hints)
        if (!entry || hint.entry == entry) hint = Hint{};
}

void Connection::evictOne() {
    auto oldest = m_cache.end();
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if ((*it)->lent) continue;
        if (oldest == m_cache.end() || (*it)->lastUse < (*oldest)->lastUse) oldest = it;
    }
    if (oldest == m_cache.end()) return;
    forgetHints(*oldest);
    sqlite3_finalize((*oldest)->stmt);
    delete *oldest;
    m_cache.erase(oldest);
}

namespace {

// One text, one statement: what follows the first statement may only be
// blanks, semicolons or comments.
bool onlyOneStatement(sqlite3* db, const char* tail) {
    while (*tail) {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(db, tail, -1, &next, &rest) != SQLITE_OK) return false;
        if (next) {
            sqlite3_finalize(next);
            return false;
        }
        if (rest == tail) break;
        tail = rest;
    }
    return true;
}

}  // namespace

// The text's one statement, compiled to be used again and again.
sqlite3_stmt* Connection::compileOne(const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const auto prepare = [&] {
        return sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    };
    int rc = prepare();
    // Compiling reads the schema the first time: a read like any other, a
    // hot journal met there is settled (or waited for) and the text compiled again.
    for (int rounds = 0; rc != SQLITE_OK && readOnlyRollback(); rc = prepare()) settleHotJournal(rounds);
    if (rc != SQLITE_OK) fail(rc, sql);
    if (!stmt) throw jetError(jet::SyntaxError, sql);  // nothing but blanks or comments
    if (!onlyOneStatement(m_db, tail)) {
        sqlite3_finalize(stmt);
        throw jetError(jet::CharactersAfterEnd);
    }
    return stmt;
}

Lease Connection::compile(const QString& sql) {
    requireOpen();
    requireNotWaiting();
    CachedStatement* entry = lookup(sql);
    if (entry) {
        entry->lent = true;
        entry->lastUse = ++m_useCounter;
        return Lease(*this, entry->stmt, entry->shape, entry);
    }
    sqlite3_stmt* stmt = compileOne(sql);
    const char* first = sqlite3_column_name(stmt, 0);
    auto shape = shapeOf(stmt, first && qstrcmp(first, "__dao_rowid") == 0 ? 1 : 0);
    if (!m_cache.contains(sql)) {
        if (m_cache.size() >= cacheCapacity) evictOne();
        entry = new CachedStatement{stmt, shape, ++m_useCounter, true, {}};
        m_cache.insert(sql, entry);
    }
    return Lease(*this, stmt, std::move(shape), entry);
}

Lease Connection::prepare(const QString& sql, const QVariantList& values) {
    Lease lease = compile(sql);
    sqlite3_stmt* stmt = lease.get();
    // A value short or over is a fault of the caller's, not a NULL to guess.
    const int wanted = sqlite3_bind_parameter_count(stmt);
    if (values.size() != wanted)
        throw jetError(values.size() < wanted ? jet::TooFewParameters : jet::InvalidArgument, sql);
    CachedStatement* entry = lease.m_entry;
    for (int i = 0; i < values.size(); ++i) {
        if (entry && bindKept(*entry, stmt, i, values[i])) continue;
        bindValue(*this, stmt, i + 1, values[i]);
    }
    return lease;
}

sqlite3_stmt* Connection::hold(const QString& sql) {
    requireOpen();
    requireNotWaiting();
    sqlite3_stmt* stmt = compileOne(sql);
    m_held.push_back(stmt);
    return stmt;
}

void Connection::letGo(sqlite3_stmt* stmt) {
    const auto it = std::find(m_held.begin(), m_held.end(), stmt);
    if (it == m_held.end()) return;
    m_held.erase(it);
    sqlite3_finalize(stmt);
}

bool Connection::bindKept(CachedStatement& entry, sqlite3_stmt* stmt, int i, const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return false;
    const QString& text = *static_cast<const QString*>(value.constData());
    if (text.isNull()) return false;
    if (entry.texts.size() <= size_t(i)) entry.texts.resize(size_t(i) + 1);
    return bindAsciiInPlace(stmt, i + 1, text, entry.texts[size_t(i)]);
}

bool bindAsciiInPlace(sqlite3_stmt* stmt, int index, const QString& text, QByteArray& room) {
    const qsizetype n = text.size();
    room.resize(n);
    if (!vb::narrowAscii(text.constData(), n, room.data())) return false;
    sqlite3_bind_text(stmt, index, room.constData(), int(n), SQLITE_STATIC);
    return true;
}

void Connection::giveBack(sqlite3_stmt* stmt, CachedStatement* entry) {
    if (!entry) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    entry->lent = false;
}

}  // namespace dao::detail

namespace dao {

void setWriteGuard(WriteGuard guard) { detail::writeGuard() = std::move(guard); }

}  // namespace dao

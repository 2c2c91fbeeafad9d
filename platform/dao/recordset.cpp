#include "platform/dao/recordset.h"

#include "platform/dao/busywait.h"
#include "platform/dao/connection.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/names.h"
#include "platform/dao/options.h"

#include "platform/vb/currency.h"
#include "platform/vb/variant.h"

#include <QDateTime>
#include <QHash>
#include <cstring>
#include <QRegularExpression>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#define SQLITE_ENABLE_COLUMN_METADATA 1
#include <sqlite3.h>

namespace dao {

namespace {
constexpr qint64 noRowid = std::numeric_limits<qint64>::min();

// What tells whether the database may have changed since a row was read,
// asked of the engine: "PRAGMA data_version" moves with every commit of
// another connection (of this process or another one, found under the
// engine's own shared lock, so a network file system's cache is no excuse),
// and the connection's count of changed rows moves with its own. Unknown
// (nothing can be trusted) inside a transaction of this connection, whose
// changes may still be rolled back, and when the engine cannot be asked now
// (another process holds the database): the row is then read again, which
// says what stands in the way.
using DataVersion = std::pair<qint64, qint64>;  // others' commits, own changed rows

std::optional<DataVersion> dataVersion(detail::Connection& connection) {
    sqlite3* db = connection.handle();
    if (!db || sqlite3_get_autocommit(db) == 0) return std::nullopt;
    try {
        detail::Lease lease = connection.prepare(QStringLiteral("PRAGMA data_version"));
        if (!lease.step()) return std::nullopt;
        return DataVersion{sqlite3_column_int64(lease.get(), 0), sqlite3_total_changes64(db)};
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}
// Within a walk, others' commits as the engine told them when it started
// (or when the walk last read every row); this connection's own changes and
// transactions are still looked at each time, since they cost no lock.
std::optional<DataVersion> walkVersion(detail::Connection& connection, const std::optional<DataVersion>& atStart) {
    sqlite3* db = connection.handle();
    if (!atStart || !db || sqlite3_get_autocommit(db) == 0) return std::nullopt;
    return DataVersion{atStart->first, sqlite3_total_changes64(db)};
}
// A row's generation when the last read of every row found it gone.
constexpr int kGone = -2;
}  // namespace

namespace detail {
// What the walks on one recordset share with it: how many are on, and the
// engine's answer about others' commits that they go by.
struct WalkState {
    int walks = 0;
    std::optional<DataVersion> at;
};
}  // namespace detail

// The texts and bytes of a recordset's cells, copied as the engine gives them
// into blocks that never move, each twice the one before up to 64 KB: a
// result of many rows makes a few allocations instead of one or two for each
// cell, and is let go at once; a result of one short row makes one small one.
class CellBytes {
public:
    const char* keep(const char* data, quint32 size) {
        if (!data) return nullptr;
        if (size == 0) return "";
        if (size > kLargest / 4) {
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
            std::memcpy(m_blocks.back().get(), data, size);
            return m_blocks.back().get();
        }
        if (m_free < size) {
            m_size = m_size == 0 ? kFirst : qMin(m_size * 2, kLargest);
            while (m_size < size) m_size *= 2;
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_size));
            m_current = m_blocks.back().get();
            m_free = m_size;
        }
        char* at = m_current + (m_size - m_free);
        std::memcpy(at, data, size);
        m_free -= size;
        return at;
    }

private:
    static constexpr quint32 kFirst = 512;
    static constexpr quint32 kLargest = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_current = nullptr;
    quint32 m_size = 0;
    quint32 m_free = 0;
};

struct Recordset::Rows {
    std::shared_ptr<const detail::ResultShape> shape;
    // Row after row, each cell as the engine gave it: its value is made when
    // it is read, as most cells of a long result never are.
    std::vector<detail::StoredValue> cells;
    CellBytes bytes;
    long count = 0;
    int columns = 0;
    // A dynaset over one table keeps each row's identity and reads it afresh.
    QVector<qint64> rowids;
    QString refetchSql;
    QString readAllSql;           // every row of a list of identities, in one statement
    QVector<int> refetchColumns;  // result column of the refetch -> recordset column
    long freshRow = -1;
    // When each row was read: the data version then (readAt), and for each
    // row the number of the version its cells were read under (-1: under
    // none known; kGone: found deleted by a read of every row). A row read
    // under the current version needs no new read.
    std::optional<DataVersion> readAt;
    int generation = 0;
    QVector<int> generationOf;

    bool keyed() const { return !refetchSql.isEmpty(); }
    // The column's value of the statement's current row, kept as a cell.
    detail::StoredValue kept(sqlite3_stmt* stmt, int column) {
        detail::StoredValue v = detail::columnStored(stmt, column);
        if (v.type == detail::StoredValue::Text || v.type == detail::StoredValue::Bytes)
            v.data = bytes.keep(v.data, v.size);
        return v;
    }
    QVariant value(long row, int column) const {
        return detail::storedValue(cells[size_t(row) * size_t(columns) + size_t(column)], shape->kinds[column]);
    }
};

Recordset::Recordset(std::shared_ptr<detail::Connection> connection, QString sql, QVariantList params,
                     int type, int options)
    : m_connection(std::move(connection)), m_sql(std::move(sql)), m_params(std::move(params)),
      m_type(type), m_options(options), m_walk(std::make_shared<detail::WalkState>()) {
    load();
}

Recordset::~Recordset() = default;

namespace {

// The same query with each row's identity in front, when it can carry one:
// a plain SELECT over one table. Anything else stays a snapshot.
QString keyedVariant(const QString& sql) {
    static const QRegularExpression head(QStringLiteral("^\\s*SELECT\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression distinct(QStringLiteral("^(DISTINCT|DISTINCTROW|ALL|TOP)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    // A column number in ORDER BY or GROUP BY would count the added column.
    static const QRegularExpression byNumber(QStringLiteral("\\bBY\\b.*\\b\\d"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption);
    const auto m = head.match(sql);
    if (!m.hasMatch()) return QString();
    const QString rest = sql.mid(m.capturedEnd());
    if (distinct.match(rest).hasMatch() || byNumber.match(rest).hasMatch()) return QString();
    return QStringLiteral("SELECT rowid AS __dao_rowid, ") + rest;
}

// How to read a row of the keyed statement again from its table, and how to
// read many rows by their identities (a JSON array) in one statement; empty
// when some column does not come straight from that table.
QString refetchFor(sqlite3_stmt* stmt, QVector<int>& columns, QString& readAll) {
    const char* table = sqlite3_column_table_name(stmt, 0);
    if (!table) return QString();
    QStringList select;
    for (int i = 1; i < sqlite3_column_count(stmt); ++i) {
        const char* origin = sqlite3_column_origin_name(stmt, i);
        const char* from = sqlite3_column_table_name(stmt, i);
        if (!origin || !from || qstrcmp(from, table) != 0) return QString();
        select.append(bracketed(QString::fromUtf8(origin)));
        columns.append(i - 1);
    }
    if (select.isEmpty()) select.append(QStringLiteral("1"));
    const QString from = QStringLiteral(" FROM ") + bracketed(QString::fromUtf8(table));
    readAll = QStringLiteral("SELECT rowid,") + select.join(QLatin1Char(',')) + from +
              QStringLiteral(" WHERE rowid IN (SELECT value FROM json_each(?))");
    return QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) + from + QStringLiteral(" WHERE rowid=?");
}

std::optional<detail::Lease> keyedLease(detail::Connection& c, const QString& sql, const QVariantList& params,
                                        QString& refetch, QString& readAll, QVector<int>& columns) {
    const QString keyed = keyedVariant(sql);
    if (keyed.isEmpty()) return std::nullopt;
    try {
        detail::Lease lease = c.prepare(keyed, params);
        refetch = refetchFor(lease.get(), columns, readAll);
        if (refetch.isEmpty()) {
            columns.clear();
            return std::nullopt;
        }
        return lease;
    } catch (const vb::Error&) {
        return std::nullopt;  // no identity to be had: a snapshot will do
    }
}

bool isCurrency(const QVariant& v) { return v.metaType() == QMetaType::fromType<vb::Currency>(); }

double numberOf(const QVariant& v) { return isCurrency(v) ? v.value<vb::Currency>().toDouble() : v.toDouble(); }

bool isNumber(const QVariant& v) {
    if (isCurrency(v)) return true;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Float: return true;
    default: return false;
    }
}

bool isDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

QDateTime asDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!dt.isValid()) dt = QDateTime(QDate::fromString(v.toString(), Qt::ISODate), QTime(0, 0));
    return dt;
}

// Equality as the engine's own comparison sees it.
bool sameValue(const QVariant& stored, const QVariant& wanted) {
    const bool wantNull = !wanted.isValid() || vb::IsNull(wanted);
    if (vb::IsNull(stored)) return wantNull;
    if (wantNull) return false;
    if (isNumber(stored) || isNumber(wanted)) {
        bool ok1 = true, ok2 = true;
        const double a = isNumber(stored) ? numberOf(stored) : stored.toString().trimmed().toDouble(&ok1);
        const double b = isNumber(wanted) ? numberOf(wanted) : wanted.toString().trimmed().toDouble(&ok2);
        return ok1 && ok2 && a == b;
    }
    if (isDate(stored) || isDate(wanted)) return asDateTime(stored) == asDateTime(wanted);
    return stored.toString().compare(wanted.toString(), Qt::CaseInsensitive) == 0;
}

}  // namespace

void Recordset::load() {
    // The version asked first and the rows read after are one read: a
    // database held elsewhere is waited for once.
    const WaitOperation operation;
    auto rows = std::make_unique<Rows>();
    // Taken before the query runs: a commit in between only makes a row read
    // again. Only a dynaset reads its rows again.
    if (m_type == dbOpenDynaset) rows->readAt = dataVersion(*m_connection);
    std::optional<detail::Lease> lease =
        m_type == dbOpenDynaset ? keyedLease(*m_connection, m_sql, m_params, rows->refetchSql, rows->readAllSql,
                                              rows->refetchColumns)
                                : std::nullopt;
    if (!lease) lease.emplace(m_connection->prepare(m_sql, m_params));
    const int first = rows->keyed() ? 1 : 0;
    rows->shape = lease->shape();
    rows->columns = int(rows->shape->names.size());
    sqlite3_stmt* stmt = lease->get();
    while (lease->step()) {
        if (first) {
            rows->rowids.append(sqlite3_column_type(stmt, 0) == SQLITE_NULL ? noRowid
                                                                               : sqlite3_column_int64(stmt, 0));
        }
        for (int c = 0; c < rows->columns; ++c) rows->cells.push_back(rows->kept(stmt, c + first));
        ++rows->count;
    }
    if (rows->keyed()) rows->generationOf.fill(rows->readAt ? 0 : -1, rows->count);
    // Loaded in one statement: a walk on goes by what this read saw.
    if (m_walk->walks > 0) m_walk->at = rows->readAt;
    m_rows = std::move(rows);
    m_position = m_rows->count > 0 ? 0 : -1;
    m_noMatch = false;
}

// ---- state checks

void Recordset::requireOpen() const {
    if (m_closed || !m_connection->isOpen()) throw jetError(jet::ObjectClosed);
}

void Recordset::requireCurrent() const {
    requireOpen();
    if (Eof() || Bof()) throw jetError(jet::NoCurrentRecord);
}

void Recordset::requireBackward() const {
    if (isForwardOnly()) throw jetError(jet::InvalidOperation);
}

bool Recordset::isForwardOnly() const {
    return m_type == dbOpenForwardOnly || (m_options & dbForwardOnly);
}

void Recordset::setPosition(long position) {
    m_position = position;
    m_rows->freshRow = -1;
}

// ---- navigation

bool Recordset::Eof() const { return !m_rows || m_rows->count == 0 || m_position >= m_rows->count; }
bool Recordset::Bof() const { return !m_rows || m_rows->count == 0 || m_position < 0; }

void Recordset::MoveFirst() {
    requireOpen();
    if (m_rows->count == 0) throw jetError(jet::NoCurrentRecord);
    if (m_position > 0) requireBackward();
    setPosition(0);
}

void Recordset::MoveLast() {
    requireOpen();
    if (m_rows->count == 0) throw jetError(jet::NoCurrentRecord);
    setPosition(m_rows->count - 1);
}

void Recordset::MoveNext() {
    requireOpen();
    if (Eof()) throw jetError(jet::NoCurrentRecord);
    setPosition(m_position + 1);
}

void Recordset::MovePrevious() {
    requireOpen();
    requireBackward();
    if (Bof()) throw jetError(jet::NoCurrentRecord);
    setPosition(m_position - 1);
}

void Recordset::Move(long rows) {
    requireCurrent();
    if (rows < 0) requireBackward();
    const long target = m_position + rows;
    setPosition(target >= m_rows->count ? m_rows->count : (target < 0 ? -1 : target));
}

long Recordset::RecordCount() const {
    requireOpen();
    return m_rows->count;
}

long Recordset::AbsolutePosition() const {
    requireOpen();
    return (Eof() || Bof()) ? -1 : m_position;
}

void Recordset::setAbsolutePosition(long position) {
    requireOpen();
    requireBackward();
    if (position < 0 || position >= m_rows->count) throw jetError(jet::InvalidArgument);
    setPosition(position);
}

// ---- structured search

bool Recordset::matches(long row, const QList<int>& columns, const Criteria& criteria) const {
    for (int i = 0; i < criteria.size(); ++i) {
        if (!sameValue(m_rows->value(row, columns[i]), criteria[i].value)) return false;
    }
    return true;
}

long Recordset::findFrom(const Criteria& criteria, long start, int step) const {
    requireOpen();
    requireBackward();
    QList<int> columns;
    for (const Criterion& c : criteria) {
        const int index = m_rows->shape->indexOf(unbracketed(c.field));
        if (index < 0) throw jetError(jet::ItemNotFound, c.field);
        columns.append(index);
    }
    for (long row = start; row >= 0 && row < m_rows->count; row += step) {
        if (matches(row, columns, criteria)) return row;
    }
    return -1;
}

namespace {
void applyFind(long found, bool& noMatch, const std::function<void(long)>& moveTo) {
    noMatch = found < 0;
    if (!noMatch) moveTo(found);
}
}  // namespace

void Recordset::FindFirst(const Criteria& criteria) {
    applyFind(findFrom(criteria, 0, 1), m_noMatch, [this](long p) { setPosition(p); });
}

void Recordset::FindLast(const Criteria& criteria) {
    applyFind(findFrom(criteria, m_rows->count - 1, -1), m_noMatch, [this](long p) { setPosition(p); });
}

void Recordset::FindNext(const Criteria& criteria) {
    const long start = Bof() ? 0 : m_position + 1;
    applyFind(findFrom(criteria, start, 1), m_noMatch, [this](long p) { setPosition(p); });
}

void Recordset::FindPrevious(const Criteria& criteria) {
    const long start = Eof() ? m_rows->count - 1 : m_position - 1;
    applyFind(findFrom(criteria, start, -1), m_noMatch, [this](long p) { setPosition(p); });
}

bool Recordset::NoMatch() const { return m_noMatch; }

// ---- whole recordset

void Recordset::Requery() {
    requireOpen();
    load();
}

void Recordset::Close() {
    m_closed = true;
    m_rows = std::make_unique<Rows>();
    m_position = -1;
}

// ---- fields and values

int Recordset::fieldCount() const {
    requireOpen();
    return m_rows->columns;
}

dao::Fields Recordset::Fields() const {
    requireOpen();
    QList<Field> fields;
    fields.reserve(m_rows->columns);
    for (int i = 0; i < m_rows->columns; ++i)
        fields.append(Field(this, m_rows->shape->names[i], m_rows->shape->declaredTypes[i], i));
    return dao::Fields(std::move(fields));
}

const QStringList& Recordset::FieldNames() const {
    requireOpen();
    return m_rows->shape->names;
}

Field Recordset::Fields(int index) const {
    requireOpen();
    if (index < 0 || index >= m_rows->columns) throw jetError(jet::ItemNotFound, QString::number(index));
    return Field(this, m_rows->shape->names[index], m_rows->shape->declaredTypes[index], index);
}

Field Recordset::Fields(const QString& name) const {
    requireOpen();
    const int index = m_rows->shape->indexOf(unbracketed(name));
    if (index < 0) throw jetError(jet::ItemNotFound, name);
    return Fields(index);
}

void Recordset::refreshCurrent() const {
    Rows& rows = *m_rows;
    if (!rows.keyed() || rows.freshRow == m_position) return;
    const qint64 id = rows.rowids[m_position];
    if (id == noRowid) return;
    const bool walking = m_walk->walks > 0;
    std::optional<DataVersion> now = walking ? walkVersion(*m_connection, m_walk->at) : dataVersion(*m_connection);
    if (walking && now && now != rows.readAt) {
        // This connection changed something during the walk: every row again, in one read.
        readAllAgain();
        now = rows.readAt;
    }
    if (now && now == rows.readAt) {
        if (rows.generationOf[m_position] == kGone) throw jetError(jet::RecordDeleted);
        if (rows.generationOf[m_position] == rows.generation) {
            rows.freshRow = m_position;  // nothing committed since the row was read
            return;
        }
    }
    if (now != rows.readAt) {
        rows.readAt = now;
        ++rows.generation;
    }
    detail::Lease lease = m_connection->prepare(rows.refetchSql, {QVariant(id)});
    if (!lease.step()) throw jetError(jet::RecordDeleted);
    for (int k = 0; k < rows.refetchColumns.size(); ++k) {
        const int column = rows.refetchColumns[k];
        rows.cells[size_t(m_position) * size_t(rows.columns) + size_t(column)] = rows.kept(lease.get(), k);
    }
    rows.generationOf[m_position] = now ? rows.generation : -1;
    rows.freshRow = m_position;
}

// Every row with an identity read again by one statement, so that they all
// show the table at one moment; a row no longer there is marked gone.
void Recordset::readAllAgain() const {
    Rows& rows = *m_rows;
    const std::optional<DataVersion> now = dataVersion(*m_connection);
    QByteArray ids("[");
    QHash<qint64, long> positionOf;
    positionOf.reserve(rows.count);
    for (long row = 0; row < rows.count; ++row) {
        const qint64 id = rows.rowids[row];
        if (id == noRowid) continue;
        if (!positionOf.isEmpty()) ids += ',';
        ids += QByteArray::number(id);
        positionOf.insert(id, row);
    }
    ids += ']';
    ++rows.generation;
    for (auto it = positionOf.cbegin(); it != positionOf.cend(); ++it) rows.generationOf[it.value()] = kGone;
    detail::Lease lease = m_connection->prepare(rows.readAllSql, {QString::fromLatin1(ids)});
    sqlite3_stmt* stmt = lease.get();
    while (lease.step()) {
        const auto found = positionOf.constFind(sqlite3_column_int64(stmt, 0));
        if (found == positionOf.cend()) continue;
        const long row = found.value();
        for (int k = 0; k < rows.refetchColumns.size(); ++k) {
            const int column = rows.refetchColumns[k];
            rows.cells[size_t(row) * size_t(rows.columns) + size_t(column)] = rows.kept(stmt, k + 1);
        }
        // Read under a known version, or under none (each visit then reads the row again).
        rows.generationOf[row] = now ? rows.generation : -1;
    }
    if (!now) {
        for (auto it = positionOf.cbegin(); it != positionOf.cend(); ++it)
            if (rows.generationOf[it.value()] == kGone) rows.generationOf[it.value()] = -1;
    }
    rows.readAt = now;
    rows.freshRow = -1;
    if (m_walk->walks > 0) m_walk->at = now;
}

// A walk starts from one read: rows another connection may have changed
// since they were read are read again, all together.
void Recordset::beginWalk() const {
    m_walk->at = std::nullopt;
    if (m_closed || !m_rows || !m_rows->keyed() || m_rows->count == 0) return;
    Rows& rows = *m_rows;
    const std::optional<DataVersion> now = dataVersion(*m_connection);
    m_walk->at = now;
    if (!now) return;  // inside a transaction of its own: each visit reads again
    bool current = now == rows.readAt;
    for (long row = 0; current && row < rows.count; ++row)
        current = rows.rowids[row] == noRowid || rows.generationOf[row] == rows.generation ||
                  rows.generationOf[row] == kGone;
    if (!current) readAllAgain();
}

Recordset::Walk::Walk(const Recordset& recordset) : m_state(recordset.m_walk) {
    if (m_state->walks++ == 0) recordset.beginWalk();
}

Recordset::Walk::~Walk() {
    if (m_state->walks > 0) --m_state->walks;
}

QVariant Recordset::value(int column) const {
    requireCurrent();
    if (column < 0 || column >= m_rows->columns) throw jetError(jet::ItemNotFound, QString::number(column));
    refreshCurrent();
    return m_rows->value(m_position, column);
}

QVariant Recordset::value(const QString& name) const {
    requireOpen();
    const int index = m_rows->shape->indexOf(unbracketed(name));
    if (index < 0) throw jetError(jet::ItemNotFound, name);
    return value(index);
}

}  // namespace dao

#pragma once

#include "platform/dao/field.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace dao {

namespace detail {
class Connection;
struct ResultShape;
struct WalkState;
}  // namespace detail

// One condition of a structured search: the field equals the value. Texts are
// compared without regard to letter case (as the engine compares them), numbers
// by value whatever their type, and a Null value matches a NULL field.
struct Criterion {
    QString field;
    QVariant value;
};
using Criteria = QList<Criterion>;

// The rows of a query. A snapshot holds the rows as they were when it was
// opened (or last requeried). A dynaset over a single table also remembers each
// row's identity: reading a record that was deleted since raises 3167, and its
// values are read afresh from the table when the recordset moves onto it.
//
// The current record is a position from 0 to RecordCount() - 1; before the
// first is BOF, after the last is EOF. An empty recordset is at both.
class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // EOF and BOF (the short names clash with the C library's EOF macro).
    bool Eof() const;
    bool Bof() const;

    void MoveFirst();
    void MoveLast();
    void MoveNext();       // past the last record gives EOF; at EOF raises 3021
    void MovePrevious();   // before the first gives BOF; at BOF raises 3021
    void Move(long rows);  // relative to the current record; beyond either end gives EOF or BOF

    // Every record of the result: the count is complete as soon as the recordset is open.
    long RecordCount() const;
    // The 0-based position of the current record, -1 at BOF or EOF.
    long AbsolutePosition() const;
    void setAbsolutePosition(long position);  // raises 3001 outside 0 .. RecordCount() - 1

    // Structured searches: move to the first/next/last/previous record meeting
    // every criterion. When none does, NoMatch() is true and the current record
    // stays where it was.
    void FindFirst(const Criteria& criteria);
    void FindNext(const Criteria& criteria);
    void FindLast(const Criteria& criteria);
    void FindPrevious(const Criteria& criteria);
    bool NoMatch() const;

    // Runs the query again and moves to the first record.
    void Requery();
    void Close();

    dao::Fields Fields() const;
    Field Fields(int index) const;
    Field Fields(const QString& name) const;
    int fieldCount() const;
    // The columns' names in order, shared with every recordset of the same
    // statement (nothing is copied).
    const QStringList& FieldNames() const;

    // The current record's value by column (0-based) or by name; NULL is vb::Null().
    QVariant value(int column) const;
    QVariant value(const QString& name) const;

    int Type() const { return m_type; }
    bool isForwardOnly() const;

    // One walk over many records (a search, a listing) is one read: when the
    // walk starts, the rows that another connection's commit may have changed
    // since they were read are read again, all of them in one statement, so
    // that the walk sees the table as it stood at one moment. A commit of
    // another connection during the walk is not seen by it. A change made
    // through this recordset's own connection during the walk is: the rows
    // are then read again in one statement, which sees that change and what
    // others committed until then. Inside a transaction of its own connection
    // (which keeps others from committing once it has read), each row visited
    // is read again as without a walk. Without a walk every visit asks the
    // engine whether another connection has committed.
    //
    // A walk holds no reference to its recordset: the recordset may be
    // closed, requeried or destroyed while the walk lives (a box shown in the
    // middle of a search lets the list load another one).
    class Walk {
    public:
        explicit Walk(const Recordset& recordset);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        std::shared_ptr<detail::WalkState> m_state;
    };

private:
    friend class Database;
    friend class QueryDef;
    struct Rows;

    Recordset(std::shared_ptr<detail::Connection> connection, QString sql, QVariantList params,
              int type, int options);
    void load();
    void requireCurrent() const;
    void requireOpen() const;
    void requireBackward() const;
    void setPosition(long position);
    void refreshCurrent() const;
    long findFrom(const Criteria& criteria, long start, int step) const;
    bool matches(long row, const QList<int>& columns, const Criteria& criteria) const;
    void beginWalk() const;
    void readAllAgain() const;

    std::shared_ptr<detail::Connection> m_connection;
    QString m_sql;
    QVariantList m_params;
    int m_type;
    int m_options;
    std::unique_ptr<Rows> m_rows;
    // Shared with the walks on this recordset, which may outlive it.
    std::shared_ptr<detail::WalkState> m_walk;
    long m_position = -1;
    bool m_noMatch = false;
    bool m_closed = false;
};

}  // namespace dao

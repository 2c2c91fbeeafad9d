#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <concepts>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace dao {

namespace detail {
class Connection;
}

// One INSERT, UPDATE or DELETE compiled once and run again and again with
// other values (Database::Prepare): for a writer that stores row after row,
// each value bound straight to the engine. Its parameters are written ? in
// the text and numbered from 1 in order. Every one of them is bound anew
// before each Execute: a run with a value missing raises 3061 and changes
// nothing. Closing the database ends the statement (3420 from then on).
class Statement {
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int ParameterCount() const { return int(m_bound.size()); }

    // The value of parameter `index` for the next Execute, bound as
    // Database::Execute binds it (a null text is an empty text, not NULL);
    // an index outside the statement raises 3001.
    void Bind(int index, const QString& text);
    template <std::integral T>
    void Bind(int index, T number) {
        bindInteger(index, qint64(number));
    }
    void Bind(int index, double number);
    void Bind(int index, const QVariant& value);
    void BindNull(int index);

    // Runs the statement with the values bound, whole or not at all, as
    // Database::Execute does; its rows changed go to RecordsAffected.
    void Execute();

private:
    friend class Database;
    Statement(std::shared_ptr<detail::Connection> connection, sqlite3_stmt* stmt);
    sqlite3_stmt* bound(int index);
    void bindInteger(int index, qint64 number);

    std::shared_ptr<detail::Connection> m_connection;
    sqlite3_stmt* m_stmt;
    std::vector<bool> m_bound;
    int m_missing = 0;
    // Each parameter's text in UTF-8, bound in place: the engine reads it
    // when the statement runs, and the room is used again by the next run's
    // text instead of the engine copying every value into a block of its own.
    std::vector<QByteArray> m_texts;
};

}  // namespace dao

// How SQLite's failures become the engine's error numbers that callers test.
#include "platform/dao/connection.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/names.h"
#include "platform/dao/vfs.h"

#include <QRegularExpression>
#include <utility>
#include <sqlite3.h>

namespace dao::detail {

namespace {

QString firstWord(const QString& sql) {
    static const QRegularExpression word(QStringLiteral("^\\s*(\\w+)"));
    return word.match(sql).captured(1).toUpper();
}

// The table an UPDATE writes: its name after UPDATE, brackets removed.
QString updatedTable(const QString& sql) {
    static const QRegularExpression target(
        QStringLiteral("^\\s*UPDATE\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|[\\w.]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString name = target.match(sql).captured(1);
    if (name.startsWith(QLatin1Char('"'))) name = name.mid(1, name.size() - 2);
    return unbracketed(name);
}

bool hasParents(sqlite3* db, const QString& table) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM pragma_foreign_key_list(?)", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    return found;
}

// SQLite says only that a foreign key failed. An INSERT lacks its parent; a
// DELETE leaves children behind; an UPDATE of a table that refers to others
// (the NIF change moving a child to a new key) lacks its parent, and of a table
// that refers to none, leaves children behind.
long foreignKeyNumber(sqlite3* db, const QString& sql) {
    const QString verb = firstWord(sql);
    if (verb == QLatin1String("DELETE")) return jet::RelatedRecordsExist;
    if (verb == QLatin1String("UPDATE") && !hasParents(db, updatedTable(sql))) return jet::RelatedRecordsExist;
    return jet::RelatedRecordRequired;
}

// "NOT NULL constraint failed: T.C" -> "T.C"
QString afterColon(const QString& message) {
    const int colon = message.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? message : message.mid(colon + 1).trimmed();
}

// What the engine says when the database's own triggers or views, or its
// protection of its own tables, refuse a statement.
vb::Error fromMessage(const QString& message, const QString& sql) {
    static const QRegularExpression unsafe(QStringLiteral("^unsafe use of (\\w+)\\(\\)"));
    static const QRegularExpression protectedTable(QStringLiteral("^table (\\S+) may not be modified"));
    if (const auto m = unsafe.match(message); m.hasMatch())
        return refusalError(jetError(jet::ReservedError, message), Refusal::UnsafeFunction, m.captured(1));
    if (message.startsWith(QLatin1String("no such function:")))
        return refusalError(jetError(jet::ReservedError, message), Refusal::UnknownFunction, afterColon(message));
    if (const auto m = protectedTable.match(message); m.hasMatch())
        return refusalError(jetError(jet::ReservedError, message), Refusal::ProtectedTable, m.captured(1));
    if (message.startsWith(QLatin1String("no such table:")))
        return jetError(jet::InputTableNotFound, afterColon(message));
    if (message.startsWith(QLatin1String("no such column:")))
        return jetError(jet::TooFewParameters, afterColon(message));
    if (message.contains(QLatin1String("syntax error")) || message.startsWith(QLatin1String("unrecognized token")))
        return jetError(jet::SyntaxError, message);
    return jetError(jet::ReservedError, message);
}

}  // namespace

void Connection::fail(int rc, const QString& sql) const {
    // Every failure names the database it concerns.
    try {
        failOn(rc, sql);
    } catch (const vb::Error& e) {
        throw withFile(e, m_path);
    }
}

void Connection::failOn(int rc, const QString& sql) const {
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    const int extended = m_db ? sqlite3_extended_errcode(m_db) : rc;
    // The engine's open of one of its files refused what was at its name (a
    // journal turned into a pipe or a link while the database is open).
    if ((extended & 0xff) == SQLITE_CANTOPEN || (extended & 0xff) == SQLITE_IOERR) {
        int why = 0;
        const QString refused = takeRefused(&why);
        if (!refused.isEmpty()) throw refusedFileError(shownName(refused), why);
        QString closed;
        uid_t owner = 0;
        if (takeClosed(closed, owner)) throw foreignFileError(shownName(closed), accountName(owner));
    }
    switch (extended) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_ROWID: throw jetError(jet::DuplicateKey);
    case SQLITE_CONSTRAINT_FOREIGNKEY: {
        const long number = foreignKeyNumber(m_db, sql);
        throw jetError(number, updatedTable(sql));
    }
    case SQLITE_CONSTRAINT_NOTNULL: throw jetError(jet::FieldRequired, afterColon(message));
    // A trigger's RAISE: its own words are the reason.
    case SQLITE_CONSTRAINT_TRIGGER:
        throw refusalError(jetError(jet::ValidationRule, message), Refusal::TriggerRaise, message);
    case SQLITE_CONSTRAINT_CHECK: throw jetError(jet::ValidationRule, afterColon(message));
    default: break;
    }
    switch (extended & 0xff) {
    case SQLITE_READONLY: throw jetError(jet::ReadOnlyDatabase);
    case SQLITE_BUSY:
        // The user stopped this wait, or its operation's: said apart.
        if (std::exchange(m_waitStopped, false)) throw waitStoppedError(jet::LockedByOther, m_path, m_waitUndone);
        throw jetError(jet::LockedByOther);
    case SQLITE_LOCKED: throw jetError(jet::LockedByOther);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: throw jetError(jet::UnrecognizedFormat, m_path);
    case SQLITE_FULL: throw jetError(jet::DiskFull);
    case SQLITE_IOERR: throw jetError(jet::DiskError);
    case SQLITE_CANTOPEN: throw jetError(jet::CannotOpenFile, m_path);
    case SQLITE_CONSTRAINT: throw jetError(jet::ValidationRule, message);
    case SQLITE_AUTH: throw refusalError(jetError(jet::ReservedError, message), Refusal::NotAuthorized, message);
    default: throw fromMessage(message, sql);
    }
}

}  // namespace dao::detail

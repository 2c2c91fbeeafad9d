#pragma once

#include "platform/vb/error.h"

#include <QString>

#include <sys/types.h>

// The error numbers of the engine that callers test, with the meaning they
// rely on. Every failure of this layer is a vb::Error carrying one of them.
namespace dao {

namespace jet {
constexpr long ReservedError = 3000;          // no better number: the engine's own text follows
constexpr long InvalidArgument = 3001;
constexpr long NoCurrentRecord = 3021;
constexpr long DuplicateKey = 3022;           // duplicate value in a key or unique index
constexpr long FileNotFound = 3024;
constexpr long DiskFull = 3026;
constexpr long ReadOnlyDatabase = 3027;       // write attempted on a database opened read-only
constexpr long DiskError = 3043;
constexpr long CannotOpenFile = 3051;
constexpr long TooFewParameters = 3061;       // an unknown column name
constexpr long ExecuteSelect = 3065;          // Execute given a SELECT
constexpr long SyntaxError = 3075;
constexpr long InputTableNotFound = 3078;
constexpr long CharactersAfterEnd = 3142;     // more than one statement in one text
constexpr long RecordDeleted = 3167;          // the current record was deleted meanwhile
constexpr long DatabaseExists = 3204;
constexpr long RelatedRecordsExist = 3200;    // delete or change of a parent that has children
constexpr long RelatedRecordRequired = 3201;  // a child without its parent
constexpr long LockedByOther = 3218;          // busy beyond the wait
constexpr long LockedByUser = 3260;           // refused before it wrote: what it would write is another's (its text says whose)
constexpr long InvalidOperation = 3219;
constexpr long ItemNotFound = 3265;           // a name missing from a collection
constexpr long FieldRequired = 3314;          // NULL in a NOT NULL column
constexpr long ValidationRule = 3317;         // a CHECK constraint
constexpr long UnrecognizedFormat = 3343;     // not a database, or damaged
constexpr long DatabaseInUse = 3356;          // held by another user: cannot be opened as asked
constexpr long TypeMismatch = 3464;           // a value of a type that cannot be bound
constexpr long ObjectClosed = 3420;           // the object was closed
}  // namespace jet

// A vb::Error with the number and its standard description; `subject` fills
// the description's place holder (a path, a table or field name) when it has one.
vb::Error jetError(long number, const QString& subject = QString());
// The same error, marked with the database file it concerns (`errorFile`), so
// that a caller can name the file in its own words.
vb::Error jetErrorOnFile(long number, const QString& file, const QString& subject = QString());
// `e` marked with its file, unless it names one already.
vb::Error withFile(const vb::Error& e, const QString& file);

// A link, or a file of another kind, found where a database or its journal
// should be: nothing is opened through it nor changed. Number 3051 (cannot
// open), with a text that names the file and says it is none of the
// program's; `isNotProgramFile` tells it from other failures to open.
vb::Error notProgramFileError(const QString& path);
bool isNotProgramFile(const vb::Error& e);
// The file such an error names (empty for any other error), for a caller that
// says it in the user's language.
QString notProgramFilePath(const vb::Error& e);
// A plain file of the program's at its name that has another name elsewhere
// (someone made a hard link to it, in another folder): refused as none of
// the program's (isNotProgramFile holds, and notProgramFilePath names it),
// told apart by `hasOtherName`, with a text that says so, so that whoever
// looks for it knows what to look for.
vb::Error otherNameError(const QString& path);
bool hasOtherName(const vb::Error& e);
// The refusal of the file at `path` for the errno an open found it with:
// EMLINK (fs::kOtherName) another name elsewhere, any other a link or a file
// of another kind.
vb::Error refusedFileError(const QString& path, int error);
// A level of the path to a database that is a link the rule for links does
// not follow (another account's, in a folder others may change:
// fs::Folder::refusedLink): nothing is opened through it. Number 3051, with a
// text that names the link and its owner's account; errorFile gives the
// database, `refusedLevelLink` and `refusedLevelAccount` the link and whose it is.
vb::Error refusedLevelError(const QString& database, const QString& link, const QString& account);
bool isRefusedLevel(const vb::Error& e);
QString refusedLevelLink(const vb::Error& e);
QString refusedLevelAccount(const vb::Error& e);
// A write of a workstation of another account, cut short, left its journal
// where this account can neither take it back nor empty it (the journal is
// that account's alone): only a workstation of that account can, by starting
// once. Number 3051, with a text that names the journal and the account (its
// name, or its number where it has none); `isUnfinishedWrite` tells it from
// other failures, and errorFile gives the journal.
vb::Error unfinishedWriteError(const QString& journal, const QString& account);
bool isUnfinishedWrite(const vb::Error& e);
// The account whose workstation must start once (empty for any other error).
QString unfinishedWriteAccount(const vb::Error& e);
// The database whose journal that is.
QString unfinishedWriteDatabase(const vb::Error& e);

// A file of the engine's beside a database (its journal) that another
// account made and left closed to this one: no write can be made until that
// account's workstation starts once, or an administrator removes the file.
// Number 3051, with a text that names the file and its owner's account (its
// name, or its number where it has none); errorFile gives the file, never the
// database beside it.
vb::Error foreignFileError(const QString& file, const QString& account);
bool isForeignFile(const vb::Error& e);
// The account the file belongs to (empty for any other error).
QString foreignFileAccount(const vb::Error& e);
// The name of the account `uid` (its number where it has none).
QString accountName(uid_t uid);

// Why the database itself refused a statement: a trigger or a view kept in
// it (another program's, in a shared database) that raised its own refusal,
// used a function the program does not allow there or does not know, or
// tried to change a table the engine protects; or the engine's
// authorization. The error keeps its number and the engine's text; the
// reason and its detail (the function, the table, the trigger's own words)
// are kept for the caller to say in the user's words.
enum class Refusal { None, TriggerRaise, UnsafeFunction, UnknownFunction, ProtectedTable, NotAuthorized };
vb::Error refusalError(const vb::Error& e, Refusal why, const QString& detail);
Refusal refusalOf(const vb::Error& e);
QString refusalDetail(const vb::Error& e);

// A statement whose wait for a database another process holds was stopped
// by the user (the busy observer said no), or that failed at once because its
// operation's wait was stopped before (busywait.h): number 3218 on a
// statement, 3356 on an open, as a wait out of time; `isWaitStopped` tells it
// apart, and `waitStoppedUndone` gives what the operation said a stop leaves
// undone (empty when it said nothing).
vb::Error waitStoppedError(long number, const QString& file, const QString& undone);
bool isWaitStopped(const vb::Error& e);
QString waitStoppedUndone(const vb::Error& e);

// The file an error of this layer concerns, where it is known (empty otherwise).
QString errorFile(const vb::Error& e);

}  // namespace dao

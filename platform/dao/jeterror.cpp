/*
 * Builds the vb::Error values of the database layer and reads back what they carry. An error has a
 * number, a text and a source, so the extra facts (file, account, link, reason) are packed into
 * the source behind a mark ending in a bar. The builders write a mark and its fields; the tests
 * compare the start of the source, and the readers cut the fields out in the order they were
 * written. Several kinds share one number, so the mark and not the number tells them apart.
 * Builder and reader of a mark must change together, and errorFile needs a branch for each mark
 * that carries a file.
 */
#include "platform/dao/jeterror.h"

#include "platform/fs/sharedfolder.h"

#include <cerrno>
#include <pwd.h>

namespace dao {

namespace {

// The engine's own texts; "|" stands for the subject.
QString describe(long number) {
    // A number with no case, such as 3000 or 3260, gets the reserved text, with the subject and
    // not the number between its parentheses.
    switch (number) {
    case jet::InvalidArgument: return QStringLiteral("Invalid argument.");
    case jet::NoCurrentRecord: return QStringLiteral("No current record.");
    case jet::DuplicateKey:
        return QStringLiteral(
            "The changes you requested to the table were not successful because they would create "
            "duplicate values in the index, primary key, or relationship. Change the data in the field "
            "or fields that contain duplicate data, remove the index, or redefine the index to permit "
            "duplicate entries and try again.");
    case jet::FileNotFound: return QStringLiteral("Could not find file '|'.");
    case jet::DiskFull: return QStringLiteral("Not enough space on disk.");
    case jet::ReadOnlyDatabase: return QStringLiteral("Cannot update. Database or object is read-only.");
    case jet::DiskError: return QStringLiteral("Disk or network error.");
    case jet::CannotOpenFile:
        return QStringLiteral("The database engine cannot open the file '|'. It is already opened "
                              "exclusively by another user, or you need permission to view its data.");
    case jet::TooFewParameters: return QStringLiteral("Too few parameters. Expected 1. (|)");
    case jet::SyntaxError: return QStringLiteral("Syntax error in query expression '|'.");
    case jet::InputTableNotFound:
        return QStringLiteral("The database engine cannot find the input table or query '|'. Make sure "
                              "it exists and that its name is spelled correctly.");
    case jet::CharactersAfterEnd: return QStringLiteral("Characters found after end of SQL statement.");
    case jet::RecordDeleted: return QStringLiteral("Record is deleted.");
    case jet::RelatedRecordsExist:
        return QStringLiteral("The record cannot be deleted or changed because table '|' includes "
                              "related records.");
    case jet::RelatedRecordRequired:
        return QStringLiteral("You cannot add or change a record because a related record is required "
                              "in table '|'.");
    case jet::LockedByOther: return QStringLiteral("Could not update; currently locked.");
    case jet::InvalidOperation: return QStringLiteral("Invalid operation.");
    case jet::ItemNotFound: return QStringLiteral("Item not found in this collection. (|)");
    case jet::FieldRequired:
        return QStringLiteral("The field '|' cannot contain a Null value because the Required property "
                              "for this field is set to True. Enter a value in this field.");
    case jet::ValidationRule:
        return QStringLiteral("One or more values are prohibited by the validation rule set for '|'.");
    case jet::UnrecognizedFormat: return QStringLiteral("Unrecognized database format '|'.");
    case jet::DatabaseInUse:
        return QStringLiteral("Could not use '|'; the database is opened by another user, or opened "
                              "exclusively by another user. Try again when the database is available.");
    case jet::ObjectClosed: return QStringLiteral("Object invalid or no longer set.");
    case jet::ExecuteSelect: return QStringLiteral("Cannot execute a select query.");
    case jet::DatabaseExists: return QStringLiteral("Database '|' already exists.");
    case jet::TypeMismatch: return QStringLiteral("Data type mismatch in criteria expression.");
    default: return QStringLiteral("Reserved error (|); there is no message for this error.");
    }
}

}  // namespace

vb::Error jetError(long number, const QString& subject) {
    QString text = describe(number);
    // An empty subject just removes the bar: FileNotFound without one reads "Could not find file
    // ''." A text with no bar ignores the subject.
    text.replace(QLatin1Char('|'), subject);
    return vb::Error(number, text, QStringLiteral("DAO.Database"));
}

namespace {
// The error's source carries the file after these marks.
const QString kNotProgramFile = QStringLiteral("DAO.NoEsDelPrograma|");
// A file of the program's with another name elsewhere: a kind of the above.
const QString kOtherName = QStringLiteral("DAO.NoEsDelPrograma.OtroNombre|");
// The closing bar sets this apart from the plain source "DAO.Database" that jetError gives, which
// names no file.
const QString kOnFile = QStringLiteral("DAO.Database|");
// The account, then the journal.
const QString kUnfinished = QStringLiteral("DAO.EscrituraAMedias|");
// The reason's number, the detail's length, the detail, then the file.
const QString kRefusal = QStringLiteral("DAO.Rechazo|");

// The account, the link's length, the link, then the database.
const QString kRefusedLevel = QStringLiteral("DAO.NivelRechazado|");

struct LevelParts {
    QString account, link, file;
};
// Splits the source of a refused level; the parts are empty for any other error. With account
// "ana", link "/d/l" and database "/d/b" the rest is "ana|4|/d/l/d/b": the bars are at 3 and 5,
// the link is the 4 characters from 6, and the database is all from 10 on. The length is needed
// because nothing separates link and database, and it lets either contain a bar. The account may
// not contain one, since the first bar ends it.
LevelParts levelParts(const vb::Error& e) {
    if (!e.source().startsWith(kRefusedLevel)) return {};
    const QString rest = e.source().mid(kRefusedLevel.size());
    const int bar1 = int(rest.indexOf(QLatin1Char('|')));
    const int bar2 = int(rest.indexOf(QLatin1Char('|'), bar1 + 1));
    if (bar1 < 0 || bar2 < 0) return {};
    const int length = rest.mid(bar1 + 1, bar2 - bar1 - 1).toInt();
    return {rest.left(bar1), rest.mid(bar2 + 1, length), rest.mid(bar2 + 1 + length)};
}

// The default reason None means "no refusal at all"; withFile and refusalOf rely on it for errors
// without the mark.
struct RefusalParts {
    Refusal why = Refusal::None;
    QString detail;
    QString file;
};
// Same layout as levelParts, with the reason's number first. TriggerRaise with detail "no|va" and
// file "/d/b" is "1|5|no|va/d/b": the detail is the 5 characters from 4, its own bar included, and
// the file starts at 9.
RefusalParts refusalParts(const vb::Error& e) {
    if (!e.source().startsWith(kRefusal)) return {};
    const QString rest = e.source().mid(kRefusal.size());
    const int bar1 = int(rest.indexOf(QLatin1Char('|')));
    const int bar2 = int(rest.indexOf(QLatin1Char('|'), bar1 + 1));
    if (bar1 < 0 || bar2 < 0) return {};
    const int length = rest.mid(bar1 + 1, bar2 - bar1 - 1).toInt();
    // The number is the enumerator's position in Refusal. A text that is no number converts to 0,
    // which is None.
    return {Refusal(rest.left(bar1).toInt()), rest.mid(bar2 + 1, length), rest.mid(bar2 + 1 + length)};
}
// Number and text pass through unchanged; the old source is dropped whole, so whatever it held
// must come in through the arguments.
vb::Error withRefusal(const vb::Error& e, Refusal why, const QString& detail, const QString& file) {
    return vb::Error(e.number(), e.description(),
                     kRefusal + QString::number(int(why)) + QLatin1Char('|') + QString::number(detail.size()) +
                         QLatin1Char('|') + detail + file);
}

// The length of what a stop leaves undone, that text, then the file.
const QString kStopped = QStringLiteral("DAO.EsperaDetenida|");
// Only one length is stored, so the first bar ends it. With nothing left undone the rest is
// "0|/d/b": the first part is empty and the file starts at 2.
std::pair<QString, QString> undoneAndFile(const vb::Error& e) {
    if (!e.source().startsWith(kStopped)) return {};
    const QString rest = e.source().mid(kStopped.size());
    const int bar = int(rest.indexOf(QLatin1Char('|')));
    const int length = rest.left(bar).toInt();
    return {rest.mid(bar + 1, length), rest.mid(bar + 1 + length)};
}

// The account, then the file.
const QString kForeign = QStringLiteral("DAO.DeOtraCuenta|");

// The account and the file of a source that carries both after `mark`.
std::pair<QString, QString> accountAndFile(const vb::Error& e, const QString& mark) {
    // The first bar divides the two, so the file may contain bars but the account may not.
    if (!e.source().startsWith(mark)) return {};
    const QString rest = e.source().mid(mark.size());
    const int bar = int(rest.indexOf(QLatin1Char('|')));
    return {rest.left(bar), rest.mid(bar + 1)};
}
}  // namespace

QString accountName(uid_t uid) { return fs::accountName(uid); }

// The account goes before the file in the source because accountAndFile cuts at the first bar.
vb::Error foreignFileError(const QString& file, const QString& account) {
    return vb::Error(jet::CannotOpenFile,
                     QStringLiteral("El fichero '") + file + QStringLiteral("' es de la cuenta '") + account +
                         QStringLiteral("' y esta cuenta no puede abrirlo: un puesto de esa cuenta debe arrancar una "
                                        "vez el programa, o un administrador puede borrar el fichero."),
                     kForeign + account + QLatin1Char('|') + file);
}

bool isForeignFile(const vb::Error& e) { return e.source().startsWith(kForeign); }

QString foreignFileAccount(const vb::Error& e) { return accountAndFile(e, kForeign).first; }

// The file goes only into the source and the subject only into the text, so an error can speak of
// a table and still be traced to its database.
vb::Error jetErrorOnFile(long number, const QString& file, const QString& subject) {
    const vb::Error e = jetError(number, subject);
    return vb::Error(number, e.description(), kOnFile + file);
}

vb::Error withFile(const vb::Error& e, const QString& file) {
    // The first file named wins: an outer caller that marks the error again does not replace the
    // file an inner one gave.
    if (file.isEmpty() || !errorFile(e).isEmpty()) return e;
    // This kind names the file in its text as well, so it is built anew rather than just given
    // another source; its number and what was left undone are carried over.
    if (isWaitStopped(e)) return waitStoppedError(e.number(), file, waitStoppedUndone(e));
    const RefusalParts refusal = refusalParts(e);
    // The general case below would replace the source and lose the reason and its detail, so a
    // refusal is packed again with them.
    if (refusal.why != Refusal::None) return withRefusal(e, refusal.why, refusal.detail, file);
    return vb::Error(e.number(), e.description(), kOnFile + file);
}

// The link's length is counted in QString characters, the same unit in which levelParts cuts it.
vb::Error refusedLevelError(const QString& database, const QString& link, const QString& account) {
    return vb::Error(jet::CannotOpenFile,
                     QStringLiteral("No se ha abierto la base de datos '") + database +
                         QStringLiteral("': en su camino está el enlace '") + link + QStringLiteral("' de la cuenta '") +
                         account + QStringLiteral("', que no se sigue porque otras cuentas pueden cambiarlo."),
                     kRefusedLevel + account + QLatin1Char('|') + QString::number(link.size()) + QLatin1Char('|') +
                         link + database);
}

bool isRefusedLevel(const vb::Error& e) { return e.source().startsWith(kRefusedLevel); }

QString refusedLevelLink(const vb::Error& e) { return levelParts(e).link; }

QString refusedLevelAccount(const vb::Error& e) { return levelParts(e).account; }

// The journal, not the database, is stored as the file; unfinishedWriteDatabase works the database
// out from it.
vb::Error unfinishedWriteError(const QString& journal, const QString& account) {
    return vb::Error(jet::CannotOpenFile,
                     QStringLiteral("Una escritura del puesto de la cuenta '") + account +
                         QStringLiteral("' quedó a medias en '") + journal +
                         QStringLiteral("', que sólo esa cuenta puede deshacer: arranque una vez el programa en un "
                                        "puesto de esa cuenta."),
                     kUnfinished + account + QLatin1Char('|') + journal);
}

bool isUnfinishedWrite(const vb::Error& e) { return e.source().startsWith(kUnfinished); }

QString unfinishedWriteAccount(const vb::Error& e) {
    if (!isUnfinishedWrite(e)) return QString();
    const QString rest = e.source().mid(kUnfinished.size());
    return rest.left(rest.indexOf(QLatin1Char('|')));
}

// Relies on the engine naming a journal after its database: "/d/b.db-journal" gives "/d/b.db". A
// name without that ending is returned whole.
QString unfinishedWriteDatabase(const vb::Error& e) {
    if (!isUnfinishedWrite(e)) return QString();
    const QString journal = errorFile(e);
    const QString suffix = QStringLiteral("-journal");
    return journal.endsWith(suffix) ? journal.chopped(suffix.size()) : journal;
}

// Keeps the file `e` already names. If it names none, the refusal is stored with an empty file,
// which withFile can still fill in later because errorFile then returns empty.
vb::Error refusalError(const vb::Error& e, Refusal why, const QString& detail) {
    return withRefusal(e, why, detail, errorFile(e));
}

// None for an error without the refusal mark, so this also serves as the test for one.
Refusal refusalOf(const vb::Error& e) { return refusalParts(e).why; }

QString refusalDetail(const vb::Error& e) { return refusalParts(e).detail; }

// `file` may be empty when the thrower does not know it; withFile then builds the error again with
// the name in both text and source.
vb::Error waitStoppedError(long number, const QString& file, const QString& undone) {
    return vb::Error(number,
                     QStringLiteral("Se ha dejado de esperar a la base de datos '") + file +
                         QStringLiteral("', en uso en otro puesto."),
                     kStopped + QString::number(undone.size()) + QLatin1Char('|') + undone + file);
}

bool isWaitStopped(const vb::Error& e) { return e.source().startsWith(kStopped); }

QString waitStoppedUndone(const vb::Error& e) { return undoneAndFile(e).first; }

// No mark is the beginning of another, so at most one branch applies and their order does not
// matter. An error without a known mark, such as one straight from jetError, gives an empty
// string.
QString errorFile(const vb::Error& e) {
    if (isWaitStopped(e)) return undoneAndFile(e).second;
    if (isNotProgramFile(e)) return notProgramFilePath(e);
    if (e.source().startsWith(kRefusal)) return refusalParts(e).file;
    if (isForeignFile(e)) return accountAndFile(e, kForeign).second;
    if (isRefusedLevel(e)) return levelParts(e).file;
    if (isUnfinishedWrite(e)) {
        const QString rest = e.source().mid(kUnfinished.size());
        // Everything past the account's bar is the journal, further bars included.
        return rest.mid(rest.indexOf(QLatin1Char('|')) + 1);
    }
    return e.source().startsWith(kOnFile) ? e.source().mid(kOnFile.size()) : QString();
}

vb::Error notProgramFileError(const QString& path) {
    return vb::Error(jet::CannotOpenFile,
                     QStringLiteral("El fichero '") + path +
                         QStringLiteral("' no es un fichero del programa: es un enlace o un fichero de otra clase. "
                                        "No se ha abierto ni modificado."),
                     kNotProgramFile + path);
}

vb::Error otherNameError(const QString& path) {
    return vb::Error(jet::CannotOpenFile,
                     QStringLiteral("El fichero '") + path +
                         QStringLiteral("' tiene otro nombre en otra carpeta: alguien lo ha enlazado. "
                                        "No se ha abierto ni modificado."),
                     kOtherName + path);
}

bool isNotProgramFile(const vb::Error& e) {
    // Both marks must be tested: after "DAO.NoEsDelPrograma" one goes on with a bar and the other
    // with a dot, so neither test covers the other.
    return e.source().startsWith(kNotProgramFile) || e.source().startsWith(kOtherName);
}

bool hasOtherName(const vb::Error& e) { return e.source().startsWith(kOtherName); }

QString notProgramFilePath(const vb::Error& e) {
    // The two marks differ in length, so the longer kind is settled first; cutting it by the
    // shorter mark would leave part of the mark in the path.
    if (hasOtherName(e)) return e.source().mid(kOtherName.size());
    return isNotProgramFile(e) ? e.source().mid(kNotProgramFile.size()) : QString();
}

// Takes the errno as an argument instead of reading it here, since building strings or closing
// files may change it before the error is made.
vb::Error refusedFileError(const QString& path, int error) {
    return error == EMLINK ? otherNameError(path) : notProgramFileError(path);
}

}  // namespace dao

#include "platform/dao/dbengine.h"

#include "platform/dao/connection.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/jetfunctions.h"
#include "platform/dao/vfs.h"
#include "platform/vb/error.h"

#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cerrno>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

QString DBEngine::lockFilePath(const QString& databasePath) {
    const QFileInfo info(databasePath);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? databasePath : databasePath.left(databasePath.size() - suffix.size() - 1);
    return base + QStringLiteral(".ldb");
}

// A path through a held folder is the engine's as it is: the engine keeps it
// so (vfs.h). Any other: the file's name itself is never followed
// (SQLITE_OPEN_NOFOLLOW).
QString DBEngine::enginePath(const QString& path) {
    if (!detail::heldFolderPrefix(path).isEmpty()) return path;
    const fs::PathParts parts = fs::splitPath(path);
    const QString folder = QFileInfo(parts.folder).canonicalFilePath();
    return folder.isEmpty() ? path : folder + QLatin1Char('/') + parts.name;
}

namespace {

// The programs' folder, by device and number (none until a program names it).
struct ProgramFolder {
    std::mutex mutex;
    bool set = false;
    dev_t dev = 0;
    ino_t ino = 0;
};

ProgramFolder& programFolder() {
    static ProgramFolder folder;
    return folder;
}

bool isProgramFolder(const fs::Folder& folder) {
    struct stat st {};
    if (!folder.valid() || ::fstat(folder.fd(), &st) != 0) return false;
    ProgramFolder& p = programFolder();
    const std::lock_guard<std::mutex> lock(p.mutex);
    return p.set && p.dev == st.st_dev && p.ino == st.st_ino;
}

}  // namespace

void setProgramFolder(const QString& path) {
    struct stat st {};
    const bool found = !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    ProgramFolder& p = programFolder();
    const std::lock_guard<std::mutex> lock(p.mutex);
    p.set = found;
    p.dev = found ? st.st_dev : 0;
    p.ino = found ? st.st_ino : 0;
}

namespace {

void run(detail::Connection& c, const char* sql) {
    detail::Lease lease = c.prepare(QString::fromUtf8(sql));
    while (lease.step()) {
    }
}

// Where a database lies, as a connection reaches it: its folder opened once
// (the path's links resolved then, as the user's own shortcuts are) and held,
// and the database named to the engine through that handle
// ("/proc/self/fd/N/name"), so that its journal and its lock file are made in
// the folder held whatever is done afterwards to the names above it. The
// caller's path is kept for messages. A path through a folder the caller
// holds ("/proc/self/fd/N/name") is one like any other.
struct Place {
    fs::Folder folder;
    QString shown;   // the path the caller gave
    QString name;    // the database's name in its folder
    QString engine;  // the path the engine is given, through the folder's handle
    bool hostile = true;

    explicit Place(const QString& path, fs::Kind kind = fs::Kind::AsFound) : Place(fs::splitPath(path), path, kind) {}
    // Split as the system walks the path: a ".." after a link leads above the
    // link's target, never cleaned away as text.
    Place(const fs::PathParts& parts, const QString& path, fs::Kind kind)
        : Place(fs::Folder::open(parts.folder, kind), parts.name, path) {}
    Place(fs::Folder held, const QString& fileName, const QString& path)
        : folder(std::move(held)), shown(path), name(fileName) {
        if (!folder.valid()) return;
        engine = folder.throughHandle(name);
        hostile = folder.kind() == fs::Kind::Shared;
    }
    // The caller's name of a file beside the database.
    QString shownName(const QString& file) const {
        return shown.left(shown.size() - name.size()) + file;
    }
    // What is at a name beside the database: false when nothing is there (or
    // the folder could not be opened). Where others may write, as it is (a
    // link is a link).
    bool look(const QString& file, struct stat& st) const {
        if (!folder.valid()) return false;
        return ::fstatat(folder.fd(), QFile::encodeName(file).constData(), &st, hostile ? AT_SYMLINK_NOFOLLOW : 0) == 0;
    }
};

// A folder on the way to the database that could not be opened because a
// level of its path is a link the rule for links does not follow: told as
// that link, never as a database that is not there.
void refuseLevel(const Place& place) {
    if (place.folder.valid() || place.folder.error() != ELOOP || place.folder.refusedLink().isEmpty()) return;
    const QString link = place.folder.refusedLink();
    struct stat st {};
    const QString account = ::lstat(QFile::encodeName(link).constData(), &st) == 0 ? accountName(st.st_uid)
                                                                                    : QStringLiteral("?");
    throw refusedLevelError(place.shown, link, account);
}

// The database, the journal and the lock file beside it must be plain files
// (or absent): a link put at one of those names in a folder others write is
// refused with its name before anything is opened or made there. In a shared
// folder (the kind its held folder was found to be) no link at a database's
// names is followed. The program's own folder and the
// user's own folders may hold links the user or the installer made; a pipe or
// a device at those names is refused everywhere. The engine's own open of
// each decides again (vfs.h): this look only names the file sooner.
void refuseForeign(const Place& place) {
    const QString lockName = QFileInfo(DBEngine::lockFilePath(place.name)).fileName();
    for (const QString& file : {place.name, place.name + QStringLiteral("-journal"), lockName}) {
        struct stat st {};
        if (!place.look(file, st)) continue;
        if (!S_ISREG(st.st_mode)) throw notProgramFileError(place.shownName(file));
    }
}

// A file of the engine's that another account left closed to this one,
// found by the last open of the layer: told by its own name and its owner.
void throwIfClosed(const Place& place) {
    QString closed;
    uid_t owner = 0;
    if (detail::takeClosed(closed, owner))
        throw foreignFileError(detail::shownName(closed, place.engine, place.shown), accountName(owner));
}

// The callers have refused what is foreign at the database's names
// (refuseForeign), once, before its lock file was taken.
sqlite3* openHandle(const Place& place, int flags, int busyTimeoutMs) {
    refuseLevel(place);
    if (!place.folder.valid()) throw jetErrorOnFile(jet::CannotOpenFile, place.shown, place.shown);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(place.engine).constData(), &db,
                                   flags | SQLITE_OPEN_NOMUTEX | (place.hostile ? SQLITE_OPEN_NOFOLLOW : 0),
                                   detail::vfsName());
    if (rc != SQLITE_OK) {
        const int extended = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        int why = 0;
        const QString refused = detail::takeRefused(&why);
        if (!refused.isEmpty()) throw refusedFileError(detail::shownName(refused, place.engine, place.shown), why);
        throwIfClosed(place);
        if (extended == SQLITE_CANTOPEN_SYMLINK) throw notProgramFileError(place.shown);
        throw jetErrorOnFile(jet::CannotOpenFile, place.shown, place.shown);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return db;
}

// Why a database with a journal beside it could not be opened, where the
// journal is another account's and this one may not write it: only that
// account's workstation can take the write back.
void refuseUnfinishedWrite(const Place& place) {
    const QByteArray journal = QFile::encodeName(place.name + QStringLiteral("-journal"));
    struct stat st {};
    if (!place.folder.valid() || ::fstatat(place.folder.fd(), journal.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || st.st_size == 0 || st.st_uid == ::geteuid() ||
        ::faccessat(place.folder.fd(), journal.constData(), R_OK | W_OK, AT_EACCESS) == 0)
        return;
    throw unfinishedWriteError(place.shownName(place.name + QStringLiteral("-journal")), accountName(st.st_uid));
}

// A writer that died inside a commit leaves its journal hot: the file holds a
// part of the transaction and only the journal can take it back. A read-only
// connection cannot roll it back, at its open or at any read after (a writer
// may die at any moment): its read has the journal settled through a
// read-write open of its own, whose first read rolls the journal back, and
// reads again (detail::Connection::settleHotJournal). That open never waits:
// a database another process holds (rolling the journal back itself, or a
// new write) is waited for by the connection's own told wait. The connection
// holds the database's use (its lock file) meanwhile. Nothing is written in
// the program's folder: a journal there is left to whoever installed it.
void settleHotJournal(const Place& place) {
    const auto cannot = [&] {
        refuseUnfinishedWrite(place);
        return jetErrorOnFile(jet::CannotOpenFile, place.shown, place.shown);
    };
    if (place.folder.kind() == fs::Kind::Program) throw cannot();
    sqlite3* writer = nullptr;
    try {
        writer = openHandle(place, SQLITE_OPEN_READWRITE, 0);
    } catch (const vb::Error& e) {
        // A pipe or a link at the journal's name is named as such.
        if (isNotProgramFile(e) || isForeignFile(e)) throw;
        // The file or its folder cannot be written: the journal stays until a
        // process that may write opens the database.
        throw cannot();
    }
    const int rc = sqlite3_exec(writer, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    sqlite3_close_v2(writer);
    if (rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return;
    int why = 0;
    const QString refused = detail::takeRefused(&why);
    if (!refused.isEmpty()) throw refusedFileError(detail::shownName(refused, place.engine, place.shown), why);
    throwIfClosed(place);
    // Opened read-only after all: the database itself may not be written.
    throw cannot();
}

std::shared_ptr<detail::Connection> connect(const Place& place, bool exclusive, bool readOnly, bool create,
                                            int busyTimeoutMs) {
    const QString& path = place.shown;
    detail::LockFile lock = detail::LockFile::acquire(place.folder, path, exclusive, readOnly);
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (create ? SQLITE_OPEN_CREATE : 0);
    // The connection's own handle on the folder, which it holds while the
    // engine names its files through it.
    Place own(place.folder.duplicate(), place.name, path);
    if (!own.folder.valid()) throw jetErrorOnFile(jet::CannotOpenFile, path, path);
    sqlite3* db = openHandle(own, flags, busyTimeoutMs);
    detail::registerJetFunctions(db);
    const QString name = own.name;
    auto c = std::make_shared<detail::Connection>(db, path, own.engine, std::move(own.folder), exclusive, readOnly,
                                                  std::move(lock));
    c->waitWhileBusy(busyTimeoutMs);
    if (readOnly) {
        c->settleWith([name](const detail::Connection& connection) {
            settleHotJournal(Place(connection.folder().duplicate(), name, connection.path()));
        });
    }
    // A database another process keeps locked beyond the wait while it is
    // opened is in use, as one whose lock file is held: not damaged.
    try {
        // Reading the schema proves it is a database at all (3343 otherwise).
        run(*c, "PRAGMA schema_version");
        run(*c, "PRAGMA foreign_keys = ON");
        // A rollback journal, not WAL: the data folder may be a network folder,
        // where WAL's shared memory does not work; a read-only installation could
        // not make WAL's side files beside its databases; and a database is always
        // one whole file once no journal is hot, which copies and backups rely on.
        if (!readOnly) run(*c, "PRAGMA journal_mode = DELETE");
    } catch (const vb::Error& e) {
        if (e.number() == jet::LockedByOther)
            throw isWaitStopped(e) ? waitStoppedError(jet::DatabaseInUse, path, waitStoppedUndone(e))
                                   : jetErrorOnFile(jet::DatabaseInUse, path, path);
        if (!isNotProgramFile(e) && (e.number() == jet::CannotOpenFile || e.number() == jet::DiskError)) {
            c->close();
            refuseUnfinishedWrite(place);
        }
        throw;
    }
    return c;
}

// Why an open of a file of the caller's at `name` failed: a link, a pipe, a
// device or a folder there is none of the program's.
bool notOursAt(const fs::Folder& folder, const QString& name, int error) {
    if (error == ELOOP || error == EINVAL || error == EISDIR || error == EMLINK || error == ENXIO) return true;
    struct stat st {};
    return folder.look(name, st) && !S_ISREG(st.st_mode);
}

}  // namespace

std::shared_ptr<Database> DBEngine::OpenDatabase(const QString& path, bool exclusive, bool readOnly,
                                                 const QString& /*connect*/) const {
    Place place(path);
    // A reader in the programs' folder writes nothing there.
    if (readOnly && isProgramFolder(place.folder)) place = Place(path, fs::Kind::Program);
    refuseLevel(place);
    refuseForeign(place);
    struct stat st {};
    if (!place.folder.valid() || ::fstatat(place.folder.fd(), QFile::encodeName(place.name).constData(), &st, 0) != 0)
        throw jetErrorOnFile(jet::FileNotFound, path, path);
    // A pipe, a device or a folder at its name is none of the program's.
    if (!S_ISREG(st.st_mode)) throw notProgramFileError(path);
    return std::shared_ptr<Database>(new Database(connect(place, exclusive, readOnly, false, m_busyTimeoutMs)));
}

void DBEngine::SnapshotDatabase(const QString& source, const QString& target) const {
    // The target is the caller's own file: made new, or the plain file of one
    // name that is there, opened through its folder, never through a link
    // and never waiting on a pipe; it is emptied only once the copy is taken.
    const fs::PathParts parts = fs::splitPath(target);
    const fs::Folder folder = fs::Folder::open(parts.folder, fs::Kind::AsFound).asShared();
    int out = folder.createNew(fs::oneName(parts.name), fs::Birth::privateFile());
    if (out < 0 && errno == EEXIST) out = folder.openExisting(parts.name, fs::Use::Write);
    if (out < 0) {
        if (const int error = errno; notOursAt(folder, parts.name, error)) throw refusedFileError(target, error);
        throw jetErrorOnFile(jet::CannotOpenFile, target, target);
    }
    try {
        SnapshotDatabase(source, out);
    } catch (const vb::Error& e) {
        ::close(out);
        if (e.number() == jet::DiskFull && errorFile(e).isEmpty()) throw jetErrorOnFile(jet::DiskFull, target, target);
        throw;
    } catch (...) {
        ::close(out);
        throw;
    }
    if (::close(out) != 0) throw jetErrorOnFile(jet::CannotOpenFile, target, target);
}

void DBEngine::SnapshotDatabase(const QString& source, int target) const {
    const Place place(source);
    refuseLevel(place);
    refuseForeign(place);
    struct stat st {};
    if (!place.folder.valid() || ::fstatat(place.folder.fd(), QFile::encodeName(place.name).constData(), &st, 0) != 0)
        throw jetErrorOnFile(jet::FileNotFound, source, source);
    if (!S_ISREG(st.st_mode)) throw notProgramFileError(source);
    // The bytes are read through a descriptor opened without following a link
    // and found to be a plain file of one name that begins as a database,
    // before the engine opens it; the engine's open is of the same folder.
    const fs::Folder& folder = place.folder;
    const int in = folder.openExisting(place.name, fs::Use::Read);
    if (in < 0) {
        if (errno == ENOENT) throw jetErrorOnFile(jet::FileNotFound, source, source);
        if (const int error = errno; notOursAt(folder, place.name, error)) throw refusedFileError(source, error);
        throw jetErrorOnFile(jet::CannotOpenFile, source, source);
    }
    // Closing any descriptor of the file drops the process's locks on it,
    // the engine's included: this one closes only once the engine is done.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{in};
    char header[16] = {};
    if (::pread(in, header, sizeof header, 0) != ssize_t(sizeof header) ||
        QByteArray(header, sizeof header) != QByteArray("SQLite format 3", 16))
        throw jetErrorOnFile(jet::UnrecognizedFormat, source, source);
    const std::shared_ptr<detail::Connection> from = connect(place, false, true, false, m_busyTimeoutMs);
    // A read transaction holds the file's shared lock: no writer can change
    // the file's bytes until it ends (with a rollback journal a writer needs
    // the exclusive lock for that), so the bytes copied meanwhile are one
    // committed state of the database, byte for byte.
    run(*from, "BEGIN");
    run(*from, "PRAGMA schema_version");  // reads the header only: a damaged schema is copied too
    const bool copied = fs::stillNamed(in, folder.fd(), QFile::encodeName(place.name).constData()) &&
                        ::ftruncate(target, 0) == 0 && fs::copyContents(in, target);
    const int error = copied ? 0 : errno;
    sqlite3_exec(from->handle(), "COMMIT", nullptr, nullptr, nullptr);
    // No room for the copy is the target's failure, not the source's: thrown
    // without a file, for the caller that knows the target to name it.
    if (!copied && (error == ENOSPC || error == EDQUOT || error == EFBIG)) throw jetError(jet::DiskFull);
    if (!copied) throw jetErrorOnFile(jet::CannotOpenFile, source, source);
}

std::shared_ptr<Database> DBEngine::CreateDatabase(const QString& path) const {
    const Place place(path);
    refuseLevel(place);
    struct stat st {};
    if (place.look(place.name, st)) throw jetError(jet::DatabaseExists, path);
    refuseForeign(place);
    return std::shared_ptr<Database>(new Database(connect(place, true, false, true, m_busyTimeoutMs)));
}

}  // namespace dao

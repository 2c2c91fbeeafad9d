#pragma once
// ZIP archives over libzip: write an archive from a list of files, count and
// name its entries, extract them into a folder. Every call answers a code, 0
// for success, with a text saying why it failed.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace ziparchive {

enum Code : int {
    Ok = 0,
    // 1 to 99: libzip's own error numbers (ZIP_ER_*), wrong password included.
    NothingToPack = 101,     // an archive was asked for with no file in it
    UnsafeEntryName = 102,   // an entry would land outside the destination folder
    EntryOutOfRange = 103,   // no entry with that index
    WriteFailed = 104,       // an extracted file could not be written
    FolderMissing = 105,     // the destination folder does not exist
};

struct Result {
    int code = Ok;
    QString message;
    // The system's error behind a read or write that failed (ENOSPC...), else 0.
    int systemError = 0;
    bool ok() const { return code == Ok; }
};

// Writes an archive holding each file deflated under its plain name, in the
// order given, replacing any archive at that path. The archive only appears
// once it is complete. With a password the entries are AES-256 encrypted.
Result writeArchive(const QString& archive, const QStringList& files,
                    const QString& password = QString());

// The number of entries, and an entry's name by its index from 0.
Result countEntries(const QString& archive, int& count);
Result entryName(const QString& archive, int index, QString& name);

// Extracts every entry into folder under its plain name, replacing files of the
// same name; folder entries are skipped. Names are checked before anything is
// written: one that is absolute, carries a drive letter or a ".." part refuses
// the whole archive. Reads AES and the traditional encryption.
Result extractAll(const QString& archive, const QString& folder, const QString& password = QString());

// Archives held whole in memory, for a program that reads an archive through
// a descriptor it holds and writes the new one through a work file of its own.
struct EntryInfo {
    QString name;
    qint64 size = 0;        // its bytes once extracted
    QDateTime modified;     // as the archive dates it (to the second)
    // The name as the archive holds it, in whatever bytes (`name` is those
    // bytes read as UTF-8, which some names are not), and the entry's place.
    QByteArray rawName;
    qint64 index = -1;
    // Encrypted: it cannot be read, nor carried by this library.
    bool encrypted = false;
};
struct NewEntry {
    QString name;
    QByteArray data;
    QDateTime modified;
};

// The entries of the archive `bytes`, in the archive's order. An archive
// that is not a whole ZIP (its central directory checked) is refused.
Result listEntries(const QByteArray& bytes, QList<EntryInfo>& entries);
// A new archive into `out`: the entries of `from` named in `keep`, as they
// are stored there (not packed again), then each of `add` deflated under its
// name and date. `from` may be empty (no archive before).
Result rewriteArchive(const QByteArray& from, const QStringList& keep, const QList<NewEntry>& add, QByteArray& out);
// Reads every entry of the archive `bytes` whole, each checked against its
// checksum; the bytes of the entry `name`, when one is named, into `data`.
// An entry that cannot be read back fails the whole check.
Result readBack(const QByteArray& bytes, const QString& name, QByteArray& data);

// Archives worked on through descriptors the caller holds (an archive it
// has locked, a work file it renames in afterwards): read and written a
// buffer at a time, never held whole, whatever their size. The descriptors
// stay the caller's: nothing here closes them, and nothing opens the files
// again by a name.

// An entry of an archive, read whole: `intact` when every byte came back and
// its checksum matched; otherwise `fault` says why (for the log).
struct EntryCheck {
    EntryInfo info;
    bool intact = false;
    QString fault;
    // The entry's first bytes (up to 16), as read.
    QByteArray head;
};
// Every entry of the archive on `fd`, in the archive's order, each read
// whole and checked against its checksum and its recorded size; the entry `compareName`, when one
// is named, is also compared byte for byte with all that the file on
// `compareFd` holds (intact only when the same). An archive that is not a
// whole ZIP fails with libzip's code (ZIP_ER_NOZIP, ZIP_ER_INCONS...); a
// damaged entry is listed as not intact; a read of the file itself that
// fails (the disk) fails the call with ZIP_ER_READ.
Result checkArchive(int fd, QList<EntryCheck>& entries, const QString& compareName = QString(), int compareFd = -1);

// The entries of the archive on `fd`, listed, none read. With `whole` given,
// an archive whose central directory does not agree with its entries' own
// headers (a record changed) is listed all the same, `whole` then false;
// without it, such an archive fails as checkArchive does.
Result listArchive(int fd, QList<EntryInfo>& entries, bool* whole = nullptr);
// The entries of the archive on `fd` at `indices`, each read whole and
// checked against its checksum, as checkArchive reads them; `tolerant` opens
// an archive whose central directory disagrees with its entries (each entry
// read still has to match its checksum).
Result checkEntries(int fd, const QList<qint64>& indices, QList<EntryCheck>& entries, bool tolerant = false);

// A new entry read from its start from the open file `fd`.
struct NewFileEntry {
    QString name;
    int fd = -1;
    QDateTime modified;
};
// Writes a new archive into the file on `to` (emptied first): the entries of
// the archive on `from` named in `keep`, as they are stored there (their
// compressed bytes copied, not packed again, dated as there), then each of
// `add` deflated under its name and date. `from` is -1 when there is no
// archive before. `progress`, when given, is told how much of the writing
// is done (0 to 1) as it goes.
Result writeArchive(int from, const QStringList& keep, const QList<NewFileEntry>& add, int to,
                    const std::function<void(double done)>& progress = {});
// The same with the entries kept given by their places in `from`: each is
// carried over under its name's own bytes, whatever they are. `tolerant`
// as for checkEntries.
Result writeArchiveKeeping(int from, const QList<qint64>& keep, const QList<NewFileEntry>& add, int to,
                           const std::function<void(double done)>& progress = {}, bool tolerant = false);

// The entries of the archive on `from` at `indices` (their places in its
// central directory, as listArchive gives them) copied by their raw bytes
// into a new archive written on `to` (emptied first), in that order, with
// `comment` as its comment: each local header, its stored data and its
// central record as they were (flags, name bytes, method, checksum, extra
// fields), only the places changed, and the sizes after the data written
// anew where its flag says so. Nothing is decompressed nor checked, so an
// encrypted entry, a second entry of one name or one whose checksum or size
// does not hold is copied as it is; one whose record, local header or data
// lies outside the file is left out, its place in `unreadable`. Fails when
// the archive's central directory cannot be found or read, or `to` written.
// With `to` -1 nothing is written: only the ones left out are told.
Result copyEntriesRaw(int from, const QList<qint64>& indices, int to, QList<qint64>& unreadable,
                      const QByteArray& comment = {});
// The comment of the archive on `fd`.
Result archiveComment(int fd, QByteArray& comment);

// The plain name an entry is extracted under; empty for a folder entry or an
// unsafe name.
QString plainEntryName(const QString& entryName);
bool isSafeEntryName(const QString& entryName);

}  // namespace ziparchive

#pragma once

#include <QString>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

// Every file the programs touch lies in a folder of one of a few kinds, and
// whose folder it is decides how every verb works there. The kind is decided
// once, when the folder is opened (Folder::open), and every handle reached
// below it carries it.
//
// One rule for following a link, from who could have put it there, applies
// at every level of every path the programs are given (every kind but
// Program), whatever road gave the path (typed, chosen, set, found in a
// settings file): a link is followed when it lies in a folder nobody but
// this account (and root) may change, or when the link itself is this
// account's or root's; any other is refused (ELOOP) and Folder::refusedLink()
// names it. "Others may change" counts accounts, not bits: a folder of
// another account, one others may write, or one its group may write unless
// that group has no account but this one (a user-private group: named as
// this account, no other member, nobody else's primary group; to root every
// group has others). A level is only passed (search permission is enough: a
// root-owned 0711 level works).
// A sticky folder open to all is the kernel's own case of this rule (a link
// of another account there is refused).
//
// - Own: a folder nobody but this account (and root) may change: what is
//   made there is the user's alone (files 0600, folders 0700), and links at
//   its names are followed by the rule. Opening a path "as Own" is opening it
//   AsFound: "the user named it" makes nothing the user's, the folder itself
//   decides, and a folder of the user's that others may change is Shared.
// - Shared: a folder other accounts may write (a network installation's
//   folder and what lies below it). Nothing below its root is followed (nor
//   a link at its own name), only plain files of one name are met, no open
//   ever blocks, and what is made there takes the folder's sharing (share()).
//   Between two calls naming a path there a co-worker can put a link or
//   another file at the name, so it is worked on through one open handle,
//   never by name.
// - Program: the program's folder, as its administrator installed it: read
//   only (nothing there is made, written, renamed or removed: EROFS); links
//   and files with several names (a package's, a deduplicated store's) are
//   followed and read.
// - AsFound: Own or Shared as the folder is found: Own when nobody but this
//   account (and root) may change it, Shared otherwise.
namespace fs {

enum class LockKind;

// Whether a file found at a name lends its mode to the new file born to
// replace it: only a plain file of this account's own does (another account
// may have given its file any mode at all, and a link or a folder lends none).
bool lendsMode(const struct stat& earlier);

// The name of the account `uid`, or its number when the system knows none.
QString accountName(uid_t uid);
// The name of the group `gid`, or its number when the system knows none.
QString groupName(gid_t gid);

// A path's folder and last name as the system reads them: made absolute from
// the current folder, never cleaned as text first (a ".." after a link leads
// above the link's target, as the kernel leads it). The name is empty for a
// path whose last level is "..".
struct PathParts {
    QString folder;
    QString name;
};
PathParts splitPath(const QString& path);

// The names a new entry may take, tried in turn until one is free (attempt 0,
// 1, ...): a name is never chosen first and used after, it is made, linked or
// renamed in without replacing, and a name taken (EEXIST) passes to the next.
// An empty text ends the list.
using Names = std::function<QString(int attempt)>;
// `pattern` with its "XXXXXX" replaced by six random letters or digits anew at
// each attempt (at most 100); a pattern without it is its one name.
Names randomNames(const QString& pattern);
// The one name `name`.
Names oneName(const QString& name);

// How a new file is born (Folder::createNew): the mode it has from the moment
// it has its name, the lock it comes held with, and what is written into it
// before it has its name.
struct Birth {
    enum class Mode {
        Private,  // the owner's alone (0600)
        Shared,   // the folder's sharing (Folder::share: private in an Own folder)
        Like,     // the mode (and, where it may, the group) of `like`
    };
    Mode mode = Mode::Private;
    struct stat like {};
    // Held from before it has its name, so that a tidy never finds it unheld.
    std::optional<LockKind> lock;
    // Writes or marks the file on its descriptor before it has its name;
    // false (errno set) gives the birth up.
    std::function<bool(int fd)> fill;

    static Birth privateFile() { return {}; }
    static Birth shared() {
        Birth b;
        b.mode = Mode::Shared;
        return b;
    }
    static Birth likeFile(const struct stat& st) {
        Birth b;
        b.mode = Mode::Like;
        b.like = st;
        return b;
    }
    // The birth of a file that replaces `earlier` (what was found at its
    // name; nullptr: nothing was): with its mode where it lends it
    // (lendsMode), else as `otherwise`.
    static Birth replacing(const struct stat* earlier, Birth otherwise) {
        return earlier && lendsMode(*earlier) ? likeFile(*earlier) : otherwise;
    }
    // The same, the user's alone otherwise.
    static Birth replacing(const struct stat* earlier) { return replacing(earlier, privateFile()); }
    Birth& held(LockKind kind) {
        lock = kind;
        return *this;
    }
    Birth& filledBy(std::function<bool(int)> f) {
        fill = std::move(f);
        return *this;
    }
};

// What a tidy (Folder::removeLeftovers) takes for the programs' own: the
// group an entry belongs to (every entry of a group stays while one of them is
// held, and goes with them once none is), or an empty text for an entry that
// is not the programs' and is never touched. `st` is the entry as it is (a
// link is a link).
using Leftover = std::function<QString(const QString& name, const struct stat& st)>;

enum class Kind { Own, Shared, Program, AsFound };

// How an existing entry is opened (Folder::openExisting).
enum class Use {
    Update,  // for reading and writing where this account may, else for reading
    Read,    // for reading
    Write,   // for writing (refused where this account may not)
    Entry,   // a folder or a plain file, for reading
};

class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens the folder at `path` as a folder of `kind` (Own and AsFound:
    // decided now from the folder, see above). Every level is walked by the
    // rule for links, the folder itself included; Shared also refuses a link
    // at the folder's own name (ELOOP); Program follows every link. A path
    // that throughHandle() gave for an open folder itself opens that folder.
    // Invalid otherwise, with the failing call's errno in error() (ELOOP: the
    // link refused in refusedLink()).
    static Folder open(const QString& path, Kind kind);
    // The same, making each missing level on the way as the kind makes a
    // folder (Own: 0700; below a folder others may write: that folder's
    // sharing, never through a link).
    static Folder make(const QString& path, Kind kind);

    // A folder for the user's own work (the user's folder, a run's work
    // folder): the user's alone wherever it is named. Missing, it is made:
    // the levels above as make() makes them, the folder itself this
    // account's alone (0700) even below a folder others may write, never with
    // the group's bits. There, it is taken only when it is this account's and
    // nobody else may change it. Refused otherwise, the cause in error():
    // ELOOP for a link the rule for links does not follow (refusedLink()
    // names it), ENOTDIR for something else than a folder at a level,
    // kNotOwn for a folder of another account or one others may change
    // (foreignOwner() says whose), EINVAL for a ".." after a level to be
    // made, or what the system said (EACCES: the folder above may not be
    // written; ENOSPC, EROFS). Its kind is Own. Where the folder above is one
    // others may change, its name may be made to lead elsewhere at any
    // moment (nameOthersMayChange() tells): hold it, and reach what lies in
    // it through throughHandle().
    static Folder makeOwn(const QString& path);
    // The owner of a folder refused by makeOwn() or makeFolder() with kNotOwn.
    std::optional<uid_t> foreignOwner() const { return m_foreignOwner; }

    bool valid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    int error() const { return m_error; }
    // A folder refused (ELOOP) for a link the rule for links does not follow:
    // that link, as the path walked named it, for the caller to name it.
    const QString& refusedLink() const { return m_refusedLink; }
    // The kind it was opened as (AsFound is never left: it is Own or Shared).
    Kind kind() const { return m_kind; }
    // A second open of the same folder, of the same kind (held as long as
    // its holder needs the folder, whatever is done to its name).
    Folder duplicate() const;
    // The same folder taken as a Shared one, for the program's own files
    // that are never the user's (lock files, workstation slots): a link or
    // a file of several names at their names is refused wherever they lie.
    // What is made there takes the folder's sharing (nothing, in a folder
    // only its owner may enter).
    Folder asShared() const;
    // The path it was opened by: for messages.
    const QString& path() const { return m_path; }
    QString pathOf(const QString& name) const;
    // A path to `name` that the kernel resolves through this open folder, not
    // through the folder's name: for the libraries that take only a path (a
    // file, the compressor, the database engine), so that a co-worker who
    // renames the folder or one above it and puts a link at its name changes
    // nothing they reach.
    QString throughHandle(const QString& name) const;
    // The path the open folder has now, as the kernel tells it (it may have
    // been renamed since it was opened).
    QString currentPath() const;

    // The entry `name`, as it is (a link is a link); false when there is none.
    bool look(const QString& name, struct stat& st) const;
    // The names in the folder, without "." and "..".
    QStringList names() const;

    // The folder `name` below this one, of the same kind (in a Shared folder
    // never through a link, and only a folder of the group no wider open than
    // this one: EPERM otherwise, ELOOP for a link or another kind of entry).
    // With `make`, made when missing as makeFolder makes it; one another
    // process made meanwhile is taken as any that was there. In a Shared
    // folder a folder with less than its sharing (a birth cut short between
    // the folder's making and its sharing, where it is made under its own
    // name) is given its sharing when it is this account's; another
    // account's that this one may not open is refused with kLeftUnshared
    // (EPERM), and unshared() tells whose it is and what mends it (one it may
    // open is refused with EPERM when it is not of the group, as above, and
    // unshared() is empty).
    Folder sub(const QString& name, bool make = false) const;

    // A folder refused by sub() with kLeftUnshared: as it was met (its owner,
    // group and mode), and the sharing it lacks (the mode and, where the
    // folder above is set-group-ID, the group it must have): the mend is
    // "chmod <wantedMode>" and "chgrp <wantedGroup>" by its owner or root,
    // or that owner's next start. Nothing otherwise.
    struct Unshared {
        uid_t owner;
        gid_t group;
        mode_t mode;
        gid_t wantedGroup;
        mode_t wantedMode;
        bool groupMatters;  // the folder above is set-group-ID
    };
    std::optional<Unshared> unshared() const;
    // Makes the folder `name` (EEXIST when there is an entry of that name) and
    // returns it open. It is born as a file is: made under a private name
    // (".~XXXXXX~dir", held), given its final mode and group on its
    // descriptor (Own: 0700; Shared: this folder's sharing), then renamed in
    // without replacing; a kill in between leaves only a private name that
    // the next tidy removes. Where the file system cannot rename without
    // replacing, made under its name and given its mode at once (an open
    // meeting it in that moment waits: sub()). Where what this account makes
    // shows as another account's (an SFTP mount whose server is another
    // account, a mount mapping one owner), refused at once with kNotOwn,
    // foreignOwner() saying whose it shows, and nothing left.
    Folder makeFolder(const QString& name) const;
    // Makes a folder of this process's own (0700) under a new name: `pattern`
    // with its "XXXXXX" replaced by six random letters or digits. It comes
    // held (locked exclusively through the open returned) under a name that
    // leads to it, and is never found under that name unheld: it is made
    // under the name with a "." before it, locked, and renamed to its name
    // (where the file system cannot rename so without replacing, made under
    // its name, and one that another open took before the lock is left to
    // it). What a run killed in between left under such a "." name goes with
    // the next call of the same pattern. Where a folder cannot be locked it
    // comes unheld. Refused at once with kNotOwn, as makeFolder is, where
    // what this account makes shows as another account's.
    Folder makeWorkFolder(const QString& pattern, QString* made = nullptr) const;

    // The one open of an existing entry: a plain file (with Use::Entry a
    // folder too), never blocking (a pipe or a device is refused at once,
    // EINVAL), EISDIR for a folder unless asked. In a Shared folder never
    // through a link (ELOOP) and never a file with a second name
    // (kOtherName: someone linked it elsewhere; see checkOpened);
    // a file made a moment ago that this account may not open yet (its
    // maker is giving it its mode, where the file system makes that a step
    // of its own) or that has a second name for the moment a rename by link
    // takes is waited for within a short bound. In an Own or Program folder
    // a link is followed as the user's. `writable`, when given, says which
    // way it opened.
    int openExisting(const QString& name, Use use = Use::Update, bool* writable = nullptr) const;

    // Makes a new plain file under the first free name of `names`, born as
    // it stays: made without a name (O_TMPFILE), moded on its descriptor as
    // `birth` says, locked and filled, and only then linked in without
    // replacing. Where the file system cannot make a file without a name,
    // made under a private name (".~XXXXXX~new", the owner's alone, held at
    // once: one a tidy took first is left to it and another made) and renamed
    // in without replacing, or given its name by a second name, its hold
    // passed to an open by that name without a moment unheld; where it can
    // do neither, made under its name with O_CREAT|O_EXCL and given its mode
    // at once (an open meeting it in that moment waits: openExisting).
    // The descriptor (open for reading and writing), its name in `made`; -1
    // with errno (EEXIST when every name was taken, EROFS in the program's
    // folder).
    int createNew(const Names& names, const Birth& birth, QString* made = nullptr) const;
    // The copy verb: a new file as createNew makes it, holding all that the
    // open file `from` holds (written and synced before it has its name).
    int createCopy(int from, const Names& names, const Birth& birth, QString* made = nullptr) const;

    // The one rename without replacing: `from` here becomes `toName` in `to`
    // only while that name is free (EEXIST otherwise), by
    // renameat2(RENAME_NOREPLACE); where the file system cannot, a plain file
    // is given its new name with a hard link and loses its old one at once;
    // where neither can be done, refused with EOPNOTSUPP and nothing moved
    // (so too where a second name shows as a file of its own, an SFTP mount:
    // the name made is undone; EBUSY where the old name changed meanwhile).
    // By a link, a file still open through `from` would keep that name as a
    // hidden twin on a network file system until it is closed: close it
    // first (a file born here is given its name by createNew itself).
    bool renameFree(const QString& from, const Folder& to, const QString& toName) const;
    bool renameFree(const QString& from, const QString& toName) const { return renameFree(from, *this, toName); }
    // The first free name of `names` for `from` (moved as renameFree moves
    // it): the name taken, empty with errno when none could be.
    QString renameToFree(const QString& from, const Folder& to, const Names& names) const;
    // A second name in `to` for the plain file `from` here, the first free
    // one of `names` (linkat, never replacing, never following a link at
    // `from`): the name made, empty with errno (EOPNOTSUPP/EPERM/EXDEV where
    // no hard link can be made, or where it shows as a file of its own).
    QString linkToFree(const QString& from, const Folder& to, const Names& names) const;
    // renameat: `from` here becomes `toName` in `to`, replacing it (a new
    // file of this run's own put over the file it stands for).
    bool rename(const QString& from, const Folder& to, const QString& toName) const;
    bool rename(const QString& from, const QString& toName) const { return rename(from, *this, toName); }

    // The tidy of what births here were cut short in: the private names a
    // file or a folder is made under before it has its own (".~XXXXXX~new",
    // ".~XXXXXX~dir" and its hold) that nobody holds, whatever else is there.
    // Every birth runs it; a start runs it on the folders where it makes
    // files. The number of entries removed.
    int removeUnbornLeftovers() const;

    // The one tidy: removes the entries `groupOf` takes for the programs'
    // leftovers that nobody holds, and what a birth here was cut short in
    // (its private names). Held: an entry this account cannot open (another
    // account's file it may not read), whose exclusive lock another open
    // holds, or whose name no longer leads to what was locked, and a file
    // one of whose names here is held (a lock may hold only the name it was
    // taken through); a group stays whole while one of its entries is held. A link is unlinked, never
    // followed, and so is a pipe, socket or device (nobody holds one: it is
    // never opened); a group's folders go before its files (a lock file outlives
    // the folder it holds), and what stays of a folder keeps the rest. Each
    // is removed while held by the tidy. The number of entries removed.
    int removeLeftovers(const Leftover& groupOf) const;

    // Removes the entry `name`: a file or a link is unlinked (a link is never
    // followed), an empty folder removed. A folder with anything in it stays:
    // nothing is removed as a tree by its name (removeWorkFolder). False when
    // something stayed.
    bool remove(const QString& name) const;
    // Removes the work folder `name` that this run holds open as `held`, and
    // all it holds: emptied through `held` itself, and its name removed only
    // while it still leads to `held` (a folder renamed away and replaced by
    // another at its name is only emptied, and the name left).
    bool removeWorkFolder(const QString& name, const Folder& held) const;

    // Gives an open file or folder made in this folder this folder's sharing:
    // a file this folder's read and write bits, a folder its bits (set-group-ID
    // included), and this folder's group when it is set-group-ID. An Own
    // folder, a folder that only its owner may enter, or the temporary folder
    // (sticky and open to all) shares nothing: what is made there is its
    // maker's alone.
    bool share(int fd) const;
    // Whether this folder is the temporary folder kind: sticky and writable by all.
    bool isScratch() const;

    // Writes the folder itself, so that a rename into it lasts.
    void sync() const;

    // Gives the file open on `fd`, made here (by createNew, or by a library
    // that names it), its birth's mode: what a birth gives it, given later.
    bool giveMode(int fd, const Birth& birth) const;

private:
    // Removes the folders named as makeWorkFolder(pattern) first names them
    // that nobody holds.
    void removeUnborn(const QString& pattern) const;
    // No folder: what an open or a birth at `path` says when it is refused.
    static Folder refusedAt(const QString& path, Kind kind, int error);
    // A new plain file under a private name (O_CREAT|O_EXCL), held with an
    // exclusive lock taken before any tidy can: -1 with errno otherwise.
    // `folderHold`: the hold of a folder's birth, made held (and given the
    // folder's sharing, `shared`) before it has its name where the file
    // system makes files without one, so that no tidy ever meets it unheld.
    int createHeldUnborn(QString* made, bool folderHold = false, bool shared = false) const;
    // Whether links at names here are followed (Own, Program).
    bool follows() const { return m_kind == Kind::Own || m_kind == Kind::Program; }
    // Opens `name` here with `opener` (given a folder and a name that is no
    // link); a link at `name` is followed by the one rule for links (Own).
    int openByRule(const QByteArray& name, const std::function<int(int, const QByteArray&)>& opener) const;
    Folder child(const QString& name) const;

    int m_fd = -1;
    int m_error = 0;
    Kind m_kind = Kind::Shared;
    QString m_path;
    std::optional<Unshared> m_unshared;
    QString m_refusedLink;
    std::optional<uid_t> m_foreignOwner;
};

// What an open found refused for having another name: a hard link to it
// somewhere (another folder, or another name here) that the programs did not
// make. A link at the name is ELOOP and another kind of file EINVAL, so a
// caller can say "it has another name in another folder: someone linked it"
// apart from "a link or another kind of file".
constexpr int kOtherName = EMLINK;

// What Folder::sub() says of another account's folder left with less than
// its sharing: EPERM, as of any folder there not shared as its folder is (the
// mend is the same: its folder's group and mode), and Folder::unshared() is
// set, telling it apart, whose it is and what it lacks.
constexpr int kLeftUnshared = EPERM;

// What Folder::makeOwn() says of a folder that is not the user's alone:
// another account's, or one others may change (Folder::foreignOwner() says
// whose it is).
constexpr int kNotOwn = EPERM;

// The folder that lets another account make a path's name lead elsewhere
// (nameOthersMayChange): as it was met, for the message that names it.
struct ChangeableLevel {
    QString folder;
    uid_t owner = uid_t(-1);
    gid_t group = gid_t(-1);
    mode_t mode = 0;
    // Not 0: the folder could not be looked at (the failing call's errno, as
    // Folder::open says it), rather than found open to others.
    int error = 0;
};
// Whether another account may make the name `path` lead elsewhere: rename or
// replace a level of it, its own name included, and put its own folder or a
// link there. A level's name can be so in a folder others may change (the
// rule of Kind::AsFound), unless that folder is sticky and both the level
// and the folder are this account's or root's (the system keeps each name of
// a sticky folder to the entry's owner and the folder's). Every level
// is judged as the path is written and, where a link lies on the way, as the
// system resolves it too. Levels still missing are judged as makeOwn() makes
// them: the first one in the nearest folder that is there as an entry of this
// account's, those below it with that folder's sharing. True as well where a
// level cannot be looked at. `where`: the folder at fault, for the message.
// A folder whose name is so may be had only through its open
// (Folder::throughHandle), never by its name.
bool nameOthersMayChange(const QString& path, ChangeableLevel* where = nullptr);

// What checkOpened accepts besides a plain file of one name.
struct Accept {
    bool folder = false;        // a folder too
    bool severalNames = false;  // a file with other names (the program's folder)
    bool nonBlocking = false;   // leave the descriptor as opened (else made blocking)
};
// The one look at what an open made with O_NONBLOCK (and without following a
// link) found, on its own descriptor: 0 for a plain file of one name (made
// blocking then), else EISDIR (a folder not accepted), EINVAL (a pipe, a
// device, a socket) or kOtherName. `dirfd` is the open folder the file was
// found in (-1: not known): a network file system keeps a name removed while
// the file was open through it as a hidden twin there (".fuse_hidden…",
// ".nfs…"), nor is the private name of a birth giving the file its name by a
// second one (".~XXXXXX~new" there, for that moment), and the count of names
// is read from the file system itself (not its client's cache, which may be
// a moment old either way).
int checkOpened(int fd, int dirfd, const Accept& accept = {});

// The descriptor N of a path "/proc/self/fd/N" or "/proc/self/fd/N/name"
// (what Folder::throughHandle gives), and in `nameAt` where what follows it
// starts (the path's length when nothing does); -1 for any other path.
int heldDescriptor(const QString& path, qsizetype* nameAt = nullptr);
// The same on the path's bytes, for the layers that meet such a path inside a
// system call: `rest` is what follows it ("." for the folder itself). Nothing
// is looked at: the path is only read.
int heldDescriptor(const char* path, const char** rest);

// Files the user asked for outside a shared folder, and the user's own
// folders: an open file is made the owner's alone (0600), or takes `like`'s
// mode when it replaces that file.
bool makePrivate(int fd);
bool takeModeOf(int fd, const struct stat& like);

// The test seam: the file system abilities the layer uses when it has them,
// and a switch that makes it behave as on a file system without them (a
// network one), so that the ways it takes there run in the tests. The
// switch is read once from GQ130_FS_LACKS ("all", or a comma-separated list
// of "tmpfile", "noreplace", "links"), and tests may set it.
enum Lack : unsigned {
    NoUnnamedFiles = 1,      // O_TMPFILE
    NoRenameNoReplace = 2,   // renameat2(RENAME_NOREPLACE)
    NoHardLinks = 4,         // link()/linkat()
    LacksAll = 7,
};
unsigned lacks();
void setLacks(unsigned lacks);

// An entry a moment old that this account may not open yet (its maker, of
// another account, is giving it its mode) is waited for, within a short
// bound; all such waits of one process together take at most one budget
// (about a second), then such an entry is refused at once, so that entries
// kept young on purpose cannot multiply a start's wait. What is left of it,
// and (for tests) a fresh budget.
std::chrono::milliseconds youngWaitLeft();
void resetYoungWaits();
// For a caller that judges a file it found wanting without opening it (what
// this account may do with it, or its names): whether to look at `name` in
// the open folder again. True at once when it is gone from its name since
// (the look was at a file no longer there); true after one short step of
// waiting, taken from the budget above, when it is a plain file made or
// given its name a moment ago, of another account (`ofOther`: one its maker
// may still be giving its mode) or of any (one a birth may be giving its
// name by a second one); false otherwise, and once the budget is spent.
bool waitForYoungFile(const Folder& folder, const QString& name, bool ofOther = true);

// Files worked on through their descriptors: `size` bytes from `data` written
// at the descriptor's place, and all that `from` holds copied into `to` from
// the start of each (neither's place moves). Interrupted calls are carried on;
// false with the failing call's errno.
bool writeAll(int fd, const char* data, qint64 size);
bool copyContents(int from, int to);

// The moments between two steps on a shared folder where a co-worker could
// change a name: tests put something at the name there and check that the
// second step does not follow it. `step` names the moment ("remove.listed":
// an entry of a folder being removed has been looked at, not yet opened), and
// `path` the entry. Empty by default; the programs never set it.
using StepHook = std::function<void(const char* step, const QString& path)>;
void setStepHook(StepHook hook);
// Calls the hook, when one is set: for the layers above at their own moments.
void atStep(const char* step, const QString& path);

// Whether accounts other than this one may put or remove names in the open
// folder `fd` (it is another account's, root's aside, or its group or others
// may write it): the one rule that tells a Shared folder from an Own one
// (Kind::AsFound). True when it cannot be looked at.
bool othersMayWrite(int fd);
// Whether the link `link` (as it is, not followed) at a name in the open
// folder `dirfd` is followed by the one rule for links.
bool followsLink(int dirfd, const struct stat& link);

// Whether the open file is a plain file (or a folder) of this account with no
// other name: one the program made itself (a hard link planted in a shared
// folder has a second name, and another account's file another owner).
// `dirfd`: the open folder it was found in, for the hidden twins a network
// file system keeps there (checkOpened).
bool ownFile(int fd, int dirfd = -1);

}  // namespace fs

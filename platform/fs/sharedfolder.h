#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <sys/stat.h>
#include <sys/types.h>

// A folder that another account may write to (a network installation's folder,
// and what lies below it) is worked on through one open handle, never by name:
// between two calls naming a path there, a co-worker can put a link or another
// file at that name and turn the second call against the user's own files.
//
// A `Folder` is opened once without following a link, and every verb works
// relative to its descriptor: opens never follow a link and find only a plain
// file, files are made new (O_CREAT|O_EXCL) and then used through their
// descriptor until they are renamed in, removal unlinks a link and never
// follows it, and a folder is emptied by descending through its own opens.
// The same handle serves the user's own folders, where it does no harm.
namespace fs {

class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens the folder at `path`; its last level must be a folder, not a link.
    // A path that throughHandle() gave for an open folder itself opens that folder.
    // Invalid otherwise, with the failing call's errno in error() (ELOOP for a link).
    static Folder open(const QString& path);
    // The folder a user named by a path that may itself be a link to it (a
    // shortcut of the user's own, above every name the programs make): the
    // path's links are resolved once, then the folder is opened as by open().
    static Folder openNamed(const QString& path);

    bool valid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    int error() const { return m_error; }
    // The path it was opened by: for messages, and for the engines that only
    // take a path (the database engine opens it without following links).
    const QString& path() const { return m_path; }
    QString pathOf(const QString& name) const;
    // A path to `name` that the kernel resolves through this open folder, not
    // through the folder's name: for the libraries that take only a path (a
    // file, the compressor), inside a folder of this process's own that a
    // co-worker may rename and replace by a link. Not for the database
    // engine, which resolves links in a path itself and refuses them.
    QString throughHandle(const QString& name) const;
    // The path the open folder has now, as the kernel tells it (it may have
    // been renamed since it was opened): for the database engine.
    QString currentPath() const;

    // The entry `name`, as it is (a link is a link); false when there is none.
    bool look(const QString& name, struct stat& st) const;
    // The names in the folder, without "." and "..".
    QStringList names() const;

    // A folder below this one, never through a link.
    Folder sub(const QString& name) const;
    // Makes the folder `name` (it must not exist) and returns it open, with
    // the sharing of this folder, or private with `privateMode`.
    Folder makeFolder(const QString& name, bool privateMode = false) const;
    // Makes a folder of this process's own (0700) under a new name: `pattern`
    // with its "XXXXXX" replaced by six random letters or digits. It comes
    // held (locked exclusively through the open returned) under a name that
    // leads to it, and is never found under that name unheld: it is made
    // under the name with a "." before it, locked, and renamed to its name
    // (where the file system cannot rename so without replacing, made under
    // its name, and one that another open took before the lock is left to
    // it). What a run killed in between left under such a "." name goes with
    // the next call of the same pattern. Where a folder cannot be locked it
    // comes unheld.
    Folder makeWorkFolder(const QString& pattern, QString* made = nullptr) const;

    // Opens an existing plain file, never through a link: -1 with errno
    // ELOOP for a link, EISDIR/EINVAL for another kind of entry (a pipe never
    // blocks the open), EMLINK for a file that has other names (a file of
    // another folder reached under a name of ours). O_TRUNC truncates only
    // once the file is found to be a plain one.
    int openFile(const QString& name, int flags) const;
    // The entry `name` open on a descriptor of its own, never through a
    // link: a folder for reading, a plain file as by openFile(); -1 with
    // errno for a link (ELOOP) or another kind of entry (EINVAL).
    int openEntry(const QString& name, int flags) const;
    // Makes the new file `name` (O_CREAT|O_EXCL, never through a link),
    // readable and writable by its owner only until given a mode; -1 when it
    // exists or cannot be made.
    int createFile(const QString& name, int flags = 0) const;
    // Makes a new file under a fresh name from `pattern` ("XXXXXX" replaced).
    int createUnique(const QString& pattern, QString* made, int flags = 0) const;
    // The same, for a file that must never be seen unprepared (a work file
    // that the tidy must find held): it is made without a name, handed to
    // `prepare` (which locks it), and only then given its name. Where the file
    // system cannot make a file without a name, it is made named and prepared
    // at once. -1 when it cannot be made or `prepare` refuses it.
    int createUniquePrepared(const QString& pattern, QString* made, const std::function<bool(int)>& prepare) const;

    // Gives an open file or folder made in this folder this folder's sharing:
    // a file this folder's read and write bits, a folder its bits (set-group-ID
    // included), and this folder's group when it is set-group-ID. A folder
    // that only its owner may enter, or the temporary folder (sticky and open
    // to all), shares nothing: what is made there is its maker's alone.
    bool share(int fd) const;
    // Whether this folder is the temporary folder kind: sticky and writable by all.
    bool isScratch() const;

    // renameat: `from` here becomes `toName` in `to`, replacing it.
    bool rename(const QString& from, const Folder& to, const QString& toName) const;
    bool rename(const QString& from, const QString& toName) const { return rename(from, *this, toName); }

    // Removes the entry `name`: a file or a link is unlinked (a link is never
    // followed), a folder is emptied by descending through its own opens and
    // then removed. An entry that turns into another kind meanwhile is left
    // alone. False when something stayed.
    bool remove(const QString& name) const;

    // Writes the folder itself, so that a rename into it lasts.
    void sync() const;

private:
    // Removes the folders named as makeWorkFolder(pattern) first names them
    // that nobody holds.
    void removeUnborn(const QString& pattern) const;

    int m_fd = -1;
    int m_error = 0;
    QString m_path;
};

// Files the user asked for outside a shared folder, and the user's own
// folders: an open file is made the owner's alone (0600), or takes `like`'s
// mode when it replaces that file.
bool makePrivate(int fd);
bool takeModeOf(int fd, const struct stat& like);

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

// Whether the open file is a plain file of this account with no other name:
// one the program made itself (a hard link planted in a shared folder has a
// second name, and another account's file another owner).
bool ownFile(int fd);

}  // namespace fs

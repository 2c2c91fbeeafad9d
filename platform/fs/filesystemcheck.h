#pragma once

#include "platform/fs/sharedfolder.h"

// What a folder shared by several accounts must keep for the programs to work
// there, looked at on the folder's file system itself before anything is
// built on it. The file layer, the lock layer and the workstations take for
// granted that:
//
// - a file is one file whatever name leads to it: a second name made with a
//   hard link shows the same device and number, and both names count two
//   (a birth gives a file its name by a second one and opens it again there;
//   a workstation's slot is marked with its file's number). A file system
//   that shows each name as a file of its own (an SFTP mount: two numbers,
//   one name each) would have a birth or a slot never find what it made.
// - a file's owner and group are shown as they are: a file this account
//   makes is shown as this account's, and a group given to it is shown. A
//   mount that shows every file as one account's (a mapping such as uid= and
//   gid=: SMB's one credential, an SFTP mount's) hides a co-worker's file or
//   link as this account's own, and the rule for following links and the
//   check that a file is the program's own then prove nothing.
// - a mode given to a file is kept (private 0600, a group's 0660 and so
//   on): a mount that shows fixed modes (file_mode=) or refuses chmod would
//   leave the workstations' files shut to each other or open to all.
// - locks keep processes apart: while one open of a file holds a POSIX
//   record lock and a flock() lock on it, another process's open of the same
//   file is refused both. A mount that serves every process's locks as its
//   own (a FUSE file system forwarding POSIX locks from its one process)
//   lets the database engine's writers through at once, and damages it.
// A file system without hard links is no lack: the file layer makes its
// files another way there.
//
// checkFileSystem makes one file of its own in the folder under a birth's
// private name (".~XXXXXX~new", held from the moment it exists, so that a
// start's tidy removes it if a kill cuts the check short), gives it a second
// name of the same kind, looks at both, gives the file the modes and a group
// and reads each back from the file system (not its client's cache), then
// removes both names. It waits on nothing and repeats nothing but the choice
// of a free name: a few calls, whatever the folder holds (the child is given
// a bounded time, after which its locks count as not kept apart). A folder where no
// file can be made is judged by nobody here (`error`): the access checks
// that follow say what this account lacks there.
namespace fs {

struct FileSystemCheck {
    bool oneIdentity = true;  // a file's two names are one file
    bool ownersShown = true;  // owners and groups are shown as they are
    bool modesKept = true;    // the modes given are kept
    bool locksApart = true;   // a lock held through one open is refused to another process's open
    int error = 0;            // the check's file could not be made (errno): nothing judged

    bool sound() const { return oneIdentity && ownersShown && modesKept && locksApart; }
};

// Looks at the file system of the open folder `folder` (one this account may
// write) as said above.
FileSystemCheck checkFileSystem(const Folder& folder);

}  // namespace fs

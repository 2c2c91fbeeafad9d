#pragma once

#include "platform/fs/sharedfolder.h"

#include <QString>

// Two kinds of folders take what the programs write.
//
// The user's own folders (a local installation's work folder, the settings,
// the PDF and filing files, the print runs' folders) hold the user's data
// (NIFs, bank accounts, incomes): folders open to their owner only (0700),
// files readable and writable by their owner only (0600), as Windows gives the
// user's profile. The code that writes there makes what it writes so.
//
// A network installation's folder is shared by the accounts of the
// workstations (one group, the folder group-writable and set-group-ID): what
// the programs create there takes that folder's sharing and never more, as the
// database engine gives a journal its database's mode.
//
// There is no process-wide creation mask: each kind is asked for where it is meant.
namespace win {

// Every call below reaches the folder a path names as the user's desktop
// does: links on the way to it, the folder itself included, are the user's
// or the administrator's and are followed. What it makes or changes there it
// opens without following a link, and it changes the mode on the descriptor
// it opened (fs::Folder): a co-worker who puts a link at the name meanwhile
// gets a refusal, never a change of the file the link leads to. Only what
// this account owns and no other folder names (a hard link) is changed.

// Makes an existing file (0600) or folder (0700) of the user's own folders
// the user's alone; false when it does not exist, is a link, or its mode
// cannot be changed.
bool makePrivate(const QString& path);

// Makes a file, or a folder and everything below it, the user's alone (files
// 0600, folders 0700): what a run wrote into the user's own folders, whatever
// library wrote it. False when something could not be changed.
bool makePrivateTree(const QString& path);

// Gives a file or folder just made the sharing of the folder it lies in, that
// folder taken as it is found (fs::Kind::AsFound): in a shared folder a file
// gets that folder's read and write bits (no execute), a folder that folder's
// bits (set-group-ID included), and both the folder's group when the folder
// is set-group-ID (a file made elsewhere and renamed in keeps its own group
// otherwise); in a folder of the user's own, or a sticky folder open to all
// (the temporary folder), the user's alone. False when the path does not
// exist, is a link or another account's, or its mode cannot be set.
bool shareLikeFolder(const QString& path);
// The same for a file still open and not yet at `path` (written aside, to be
// renamed there): it is given that sharing on its descriptor, so that it has
// its final mode from the moment it has its name.
bool shareLikeFolder(const QString& path, int fd);

}  // namespace win

#pragma once

#include <QString>

#include "platform/fs/sharedfolder.h"

namespace win {

// The files the programs write beside a name before renaming them in, and the
// folders of their own work, all carry one mark that no user types:
// "~GQ130-XXXXXX~" (six random letters or digits) before the name they stand
// for. Whatever finds such a name left behind (a run that was killed) knows it
// for the programs' own and removes it once nobody holds it; any other name is
// the user's and is never touched.

// A template for QTemporaryFile or QTemporaryDir: the folder of `path`, then
// the mark and the file name of `path`.
QString workFileTemplate(const QString& path);
// The same for a name in a folder already open: the mark and `name`.
QString workNameTemplate(const QString& name);
// The names a new work file for `name` may take, each new (fs::Names).
fs::Names workNames(const QString& name);
// Whether a file name (without its folder) carries the mark: the work file
// itself and what a database engine makes beside it (journal, lock file).
bool isWorkFileName(const QString& fileName);

// Holds a work file or folder for as long as it lives, so that
// removeStaleWorkFiles leaves it alone. A work file is best made held
// (`create`, `createFolder`): it is held from the moment it exists, on the
// descriptor it is written through, and nobody can remove it in between.
class WorkFileHold {
public:
    WorkFileHold() = default;
    // Holds what is at `path` (never through a link), made elsewhere.
    explicit WorkFileHold(const QString& path);
    ~WorkFileHold();
    WorkFileHold(WorkFileHold&& other) noexcept;
    WorkFileHold& operator=(WorkFileHold&& other) noexcept;
    WorkFileHold(const WorkFileHold&) = delete;
    WorkFileHold& operator=(const WorkFileHold&) = delete;

    // Makes a new work file for `forName` in `folder` (O_CREAT|O_EXCL, the
    // owner's alone, open for reading and writing) and holds it at once.
    // Not held() when it could not be made (errno says why).
    static WorkFileHold create(const fs::Folder& folder, const QString& forName,
                               fs::Birth birth = fs::Birth::privateFile());
    // The same holding a copy of all the open file `from` holds, born with
    // it (and with the mode `birth` gives) before it has its name.
    static WorkFileHold createCopy(const fs::Folder& folder, const QString& forName, int from,
                                   fs::Birth birth = fs::Birth::privateFile());

    bool held() const { return m_fd >= 0; }
    // The descriptor the file is held and used through.
    int fd() const { return m_fd; }
    // Its name in its folder (the work name made by `create`).
    const QString& name() const { return m_name; }
    // The folder it was made or found in, as it was opened then: whoever
    // renames it into place or removes it works through this open, never
    // through the folder's path named again.
    const fs::Folder& folder() const { return m_folder; }
    // Lets the file go without removing it.
    void release();

private:
    int m_fd = -1;
    QString m_name;
    fs::Folder m_folder;
};

// Removes the work files and folders in `folder` that nobody holds; the
// number removed. Nothing is followed: a folder is emptied through its own
// opens, and what cannot be opened or locked (another account's file this
// one may not open) is taken as held and left alone.
int removeStaleWorkFiles(const QString& folder);
int removeStaleWorkFiles(const fs::Folder& folder);

// Writes the folder that holds `path`: a rename into it lasts only once the
// folder is written.
void syncFolderOf(const QString& path);

}  // namespace win

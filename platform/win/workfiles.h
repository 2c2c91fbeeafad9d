#pragma once

#include <QString>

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
// Whether a file name (without its folder) carries the mark: the work file
// itself and what a database engine makes beside it (journal, lock file).
bool isWorkFileName(const QString& fileName);

// Holds a work file or folder for as long as it lives, so that
// removeStaleWorkFiles leaves it alone.
class WorkFileHold {
public:
    explicit WorkFileHold(const QString& path);
    ~WorkFileHold();
    WorkFileHold(const WorkFileHold&) = delete;
    WorkFileHold& operator=(const WorkFileHold&) = delete;

private:
    int m_fd = -1;
};

// Removes the work files and folders in `folder` that nobody holds; the
// number removed.
int removeStaleWorkFiles(const QString& folder);

// Writes the folder that holds `path`: a rename into it lasts only once the
// folder is written.
void syncFolderOf(const QString& path);

}  // namespace win

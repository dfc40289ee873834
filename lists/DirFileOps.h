#pragma once
// The file operations of the directory manager on the panes of a TDirManager: copy, move and
// delete of a pane's selected files, dropping dragged files on the other pane, renaming a file
// in place and creating a new one. Questions and warnings go through the UI port; status texts go
// to the panes' panels. Every operation ends by reading the affected lists again.
//
// A move never deletes what it did not copy: the copy takes every file it did not copy (failed,
// refused, skipped, left over, or both panes on one directory) out of the source selection
// before the move deletes the rest.
#include <string>

class TDirManager;

// The name a new file or directory is offered under until the user types its own.
inline const char* const NewEntryPlaceholder = "------------";

// "Переписать": the selected files of the other side copied into targetSide's directory.
// Returns the number of files that could not be copied.
int CopySelectedFiles(TDirManager& m, int targetSide);
// "Перенести": the selected files of sourceSide copied to the other side, then the copied ones
// deleted (no question, no trash).
void MoveSelectedFiles(TDirManager& m, int sourceSide);
// "Удалить" (trash, question), Shift+Del (question, no trash), a move (neither).
void DeleteSelectedFiles(TDirManager& m, int side, bool noQuestion, bool toRecycleBin);
// Files dragged from sourceSide dropped on the other list: the drag's selection is copied there;
// without Ctrl at the press the copied files are removed from the source (a move).
void DropSelectedFiles(TDirManager& m, int sourceSide, bool ctrlAtPress);
// Enter in a list's in-place edit: oldName renamed to newName (trimmed). True when renamed; the
// renamed file is then the list's item LastItemIndex.
bool RenameListFile(TDirManager& m, int side, const std::string& newName, const std::string& oldName);
// "Создать": an empty file named by the placeholder (unless it exists) becomes the list's
// item LastItemIndex. False when it cannot be made.
bool CreateListFile(TDirManager& m, int side);
// Both panes show one directory (their canonical paths are equal).
bool SameDirectory(const TDirManager& m);
// The exact comparison of two paths as the system resolves them (links and "." / ".." taken out).
bool SameCanonicalPath(const std::string& a, const std::string& b);

// ---- Directories ----

// How a directory operation ended.
enum class DirOp {
  Nothing,   // nothing to do (same path, same name)
  Declined,  // the user said No
  Aborted,   // stopped by the user (Esc, Cancel in a question of the shell operation)
  Failed,    // reported by a warning
  Done,
};

// "Создать" of a directory menu, once the user confirmed the new directory's name (trimmed): the
// directory made in the side's directory. The new path (ending with "/"), or "" after a warning:
// no name, a name taken by an entry already there, or a directory that cannot be made.
std::string MakeDirectory(TDirManager& m, int side, const std::string& name);
// Enter in a tree's in-place edit: the side's directory renamed to newName within its parent.
// newPath receives the new path (ending with "/").
DirOp RenameDirectory(TDirManager& m, int side, const std::string& newName, std::string& newPath);
// "Удалить" of a directory menu, Shift+Del on a tree, and the end of a move: the side's
// directory deleted (to the trash when asked).
DirOp DeleteDirTree(TDirManager& m, int side, bool question, bool toRecycleBin);
// "Копировать" / "Переместить" and the end of a directory drag: the source side's directory
// copied or moved into the other side's directory; newPath receives where it went. A directory
// is never copied into itself, and a move leaves in place whatever it could not move.
DirOp CopyOrMoveDirectory(TDirManager& m, int sourceSide, bool copy, bool question, std::string& newPath);

// ---- Archiving ----

// What the archiver window is opened with (the window takes the side's selection with it).
struct TArchiveRequest {
  int Side = 0;              // ArchRightSide
  int DirectoryMode = 0;     // ArchDirectoryMode: 0 selected files, 1 the whole directory
  int FileCount = 0;         // files: the selected files (or all files of the list)
  bool Prefilled = false;    // files: one ".zip" or ".rar" file was selected
  std::string ArhDir;        // the archive's directory (ending with "/"), or the italic hint
  std::string ArhName;       // the archive's name, or the italic "( выбрано файлов: N )"
  int TypeIndex = -1;        // 0 "zip", 1 "rar", -1 not set
  std::string Dir;           // directory mode: the directory archived (ending with "/")
};
// "Архивация выделенных файлов": asks when nothing is selected; false when the user declined.
bool PrepareFileArchive(TDirManager& m, int side, TArchiveRequest& request);
// "Архивация выделенной директории": asks for the side's directory; false when declined.
bool PrepareDirArchive(TDirManager& m, int side, TArchiveRequest& request);

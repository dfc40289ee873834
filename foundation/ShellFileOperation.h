#pragma once
// The one wrapper of the copy, move, delete and rename of files and directory trees, with the
// desktop trash as an option for deletion. Success is a boolean; an operation the user aborted
// (Cancel on the replace question, Esc between items) counts as success and raises the run's
// stop flag, so callers tell an abort from a failure by testing RunStopRequested().
#include <filesystem>
#include <source_location>
#include <string>
#include <vector>

// Operation codes.
enum ShellOperation { ShellMove = 1, ShellCopy = 2, ShellDelete = 3, ShellRename = 4 };
// The codes by operation index: 0 copy, 1 delete, 2 move, 3 rename.
inline constexpr int ShellOperationCodes[4] = {ShellCopy, ShellDelete, ShellMove, ShellRename};

// sources and targets are name lists: names separated by NUL characters, the list ended by an
// empty name (a single name with one NUL, or none, is taken as a one-name list). For delete the
// targets are ignored. Copy and move: one target that is an existing folder receives every
// source inside it; one target that does not exist is the new name of a single source (or a
// new folder receiving several); as many targets as sources pair them one to one. Rename pairs
// sources and targets and never replaces an existing entry.
// confirm (without the trash): an existing target file is replaced only after the question
// "Файл ... уже существует. Заменить его?" with Yes, No, All and Cancel; without confirm it is
// replaced silently. toRecycleBin: deleted items go to the desktop trash, nothing is asked.
// The stop flag is cleared on entry and set when the user aborts.
// Copy, move and delete show their progress in the registered progress window (FileProgressWindow
// of FileOpProgress.h), which counts the files and bytes first and comes up when the operation
// lasts more than about half a second; its "Отмена" stops the operation after the file it is on,
// as Esc does. Silent, and a command-line script, show nothing. Stopped at any moment, the
// operation leaves every file whole: a file is copied through a temporary file and put in place
// by a rename, and a move removes no source before its copy is complete.
enum class ShellProgress { Shown, Silent };
bool ShellFileOperation(int operation, const std::string& sources, const std::string& targets, bool confirm,
                        bool toRecycleBin, ShellProgress progress = ShellProgress::Shown,
                        std::source_location where = std::source_location::current());
// Copy or move as above, each existing target file asked about through the door's answers of the
// operation (TReplacementAnswers, FileDoor.h): "Нет" keeps the file (the source of a move stays),
// "Отмена" aborts as Cancel does above, and a file refused (one the user may not write, or one a
// replay does not replace) makes the operation fail once the rest is done.
class TReplacementAnswers;
bool ShellFileOperation(int operation, const std::string& sources, const std::string& targets,
                        TReplacementAnswers& answers, ShellProgress progress = ShellProgress::Shown,
                        std::source_location where = std::source_location::current());

// The names of a NUL-separated name list, up to its ending empty name.
std::vector<std::string> SplitNameList(const std::string& list);
// Moves a file or folder to the desktop trash, as the desktop's trash rules have it: into
// $XDG_DATA_HOME/Trash (or ~/.local/share/Trash, made to exist first) from the file system of
// that folder, into the trash at the top of its own file system from another (".Trash/<uid>" where
// that shared folder is set up, else ".Trash-<uid>"), by one rename beside its record of the
// original place. A name is bytes: any name the file system holds goes, whatever its code page.
// A symbolic link goes as the link (the file it leads to stays), one that leads to no file too.
// False with errno when it could not go (nothing moved).
bool MoveToTrash(const std::filesystem::path& entry);
bool MoveToTrash(const std::string& path);

#pragma once
// The names of the files a run makes for its inputs besides rewriting them in place: the backups
// and copies that keep an original (a ".bak" beside the file, a copy in the working folder of
// "Сохранить копию") and the results put under a name of their own (renamed after their edit,
// or into an output folder). One rule names them all: such a file never replaces a file the run
// did not make, and no two inputs of a run write one name. A name that is taken passes to the
// next of its kind ("readme.bak" to "readme.txt.bak", "x.new" to "x-2.new"), and the protocol
// says under the file's line which name was taken instead of which.
//
// The files a run made stay its own across a pause: the continue takes them up (its pause
// files keep them), so a result the paused run wrote for a file is replaced when the continue
// edits that file again, and an original kept in a backup is never replaced.
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What a file the run makes is to the input it is made for.
enum class TRunFileKind {
  Original,  // a backup or a copy: the input's original
  Result,    // the input's result under a name of its own
};

// What may stand under a name the run asks for, besides a file of its own.
enum class TNameTaken {
  Stays,       // whatever stands there stays: the name passes to the next
  SameStands,  // as Stays, but a regular file holding the input's bytes is taken as it stands
               // (an earlier backup of the unchanged file: nothing needs writing)
  Replaced,    // a file the run did not make is replaced (an output folder's results, as the
               // page's output rules replace an earlier run's there)
};

// The names a file made for an input may take, in order, the first the one asked for.
using TRunFileNames = std::function<std::string(int)>;
// first, second, second + "-2", second + "-3" ... (a backup or a copy).
TRunFileNames BackupNames(const std::string& first, const std::string& second);
// target, then "-2", "-3" ... before its extension ("x.new", "x-2.new", "x-3.new"; "x", "x-2").
TRunFileNames ResultNames(const std::string& target);

// The first free name of names for a file of kind made for the input file. A name is free when
// nothing stands under it; when the run's own result for file stands there (a result is made
// again); or as taken says. It is never free when it holds another file of the run: a file made
// for another input or of the other kind, or any other file the run wrote; nor, for an original,
// when it is the input itself (an input "x.bak" is never its own backup).
std::string FreeRunFileName(TRunFileKind kind, const std::string& file, const TRunFileNames& names, TNameTaken taken);

// The run made path for file: its own from now on (and the input walk never takes it). With
// wanted (the first of its names) other than path, the protocol says so under the file's line.
void NoteRunFile(TRunFileKind kind, const std::string& path, const std::string& file, const std::string& wanted = {});
// The protocol's line for a file of kind that took path in the place of wanted, and that line
// told under the file's line.
std::string RunFileNameLine(TRunFileKind kind, const std::string& wanted, const std::string& path);
void TellRunFileName(TRunFileKind kind, const std::string& wanted, const std::string& path);
// A line told under the file's line in the protocol, whatever the protocol's kind (an earlier
// entry of the output folder given to the trash).
void TellUnderFileLine(const std::string& line);
// Lines were added under the file's line in the protocol since the last call: they are written
// whatever the protocol's kind.
bool TakeRunFileNamesTold();

// The backups the run in EDR made of the files it replaced (the copies of "Сохранить копию" and
// the ".bak" files), each with the file whose original it holds; a run that continues a paused one
// takes up the paused run's backups as its own. A backup of a run is never replaced in that run:
// a file edited again keeps the backup of its original.
std::vector<std::pair<std::string, std::string>> RunBackupsMade();
void TakeUpRunBackups(const std::vector<std::pair<std::string, std::string>>& backups);
// The results the run put under names of their own, each with its input; taken up as the backups.
std::vector<std::pair<std::string, std::string>> RunResultsMade();
void TakeUpRunResults(const std::vector<std::pair<std::string, std::string>>& results);
// Whether the run keeps the original of file in a backup already (it replaced the file before).
bool RunKeepsOriginal(const std::string& file);
// Notes backup as the run's backup of the original of file; forgets it (it was given back).
void NoteRunBackup(const std::string& backup, const std::string& file);
void ForgetRunBackup(const std::string& backup);

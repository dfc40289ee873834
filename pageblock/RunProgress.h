#pragma once
// What a run of the pages 0 to 2 has finished, kept as a record of its own beside the driver's
// working state: every input file the run is done with, by the path the walk took it under and as
// the file system knows what lies there (device, node, size and modification time, once its
// result is in place), in the order finished. The driver notes a file as it finishes it; a pause
// writes the record with its files (PauseFiles.h), and the continuation takes it up: going on at
// the paused position or from the start of the paused file, it passes over a file the paused run
// finished where its walk meets it again under its own name, or under the name it was renamed to
// during the pause, so no file is edited twice. A file edited in place is known by what it is as
// well (device and node, of its original and of its result): another name of it (a hard or a
// symbolic link, in the input or to a file outside it) is passed over wherever the walk meets it,
// in the run and in the chain of its continues, and the protocol says it was the same file. (A run
// that writes its results elsewhere takes each name as a file of its own: each has its result.)
//
// The record belongs to the run whose work tag it carries (as the run's backups and written files
// do): a new run begins with none, the self-test's and the editor's runs note nothing.
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

// A file as the file system knows it: a rename keeps it, a rewrite makes another.
struct TFileIdentity {
  std::int64_t Device = 0;
  std::int64_t Node = 0;
  std::int64_t Size = 0;
  std::int64_t Time = 0;  // modification time in nanoseconds
  auto operator<=>(const TFileIdentity&) const = default;
};

// A file the run finished: the path the walk took it under (empty when not known: a pause file
// written before the paths were kept) and what lay there; taken by a run that edits in place, also
// what lay there as the run took it: the original its result replaced, or the file itself where it
// was left as it was (all zero for a run that writes its results elsewhere).
struct TFinishedFile {
  TFileIdentity Id;
  std::string Path{};
  TFileIdentity Original{};
  auto operator<=>(const TFinishedFile&) const = default;
};

// Whether a and b are one file (the same device and node).
inline bool SameFile(const TFileIdentity& a, const TFileIdentity& b) {
  return a.Device == b.Device && a.Node == b.Node;
}

// The identity of the file at path (a link followed); false when it cannot be read.
bool FileIdentityOf(const std::string& path, TFileIdentity& id);

// The run is done with the file at path (its result in place, or left as it was); inPlace: the
// run edits in place.
void NoteFileFinished(const std::string& path, bool inPlace);
// Whether the finished file was replaced by its result (edited in place).
inline bool ReplacedInPlace(const TFinishedFile& f) { return f.Original != TFileIdentity{} && !SameFile(f.Original, f.Id); }
// The file in hand at path is about to be replaced by its result (edited in place): what lies
// there now is its original, which the file's finish keeps.
void NoteInputReplaced(const std::string& path);
// The original of a file at path replaced now, lying there as now: a file this run (or a run it
// continues) finished before under that path, replaced by its result then, keeps the original it
// had then (its text edited again from that original, or a second time, is the same file, which
// other names of its first original still reach).
TFileIdentity OriginalOf(const std::string& path, const TFileIdentity& now);
// The file at path is one this run (or the run it continues) took in place under another name:
// what lies there is that file's result or its original. Null when it is none.
const TFinishedFile* TakenUnderAnotherName(const std::string& path);
// The files this run finished, those of the run it continues first.
std::vector<TFinishedFile> RunFinishedFiles();
// The file this run finished last (null: none).
const TFinishedFile* LastFinishedFile();
// The files finished (in the order finished) that stay finished for a run that goes back to the
// file at path to edit it and the files after it again: those finished before it, and those after
// it that were taken in place (their results have replaced them; a later pause passes over them as
// they are, never editing one a second time). Any other file from path on is edited again, its
// output (the summary file, a list's lines), its row of the list of changed files and its counts
// cut back with the run: a later pause must not pass over it. All of them when path is none.
std::vector<TFinishedFile> StillFinishedGoingBackTo(const std::vector<TFinishedFile>& files, const std::string& path);
// A continuation takes up the files its paused run finished; with passOver its walk passes over
// each of them (going on at the paused position or from the start of the paused file), without
// it (going on from a file of the list of changed files, which edits the files from that one on
// again) they are only kept for a later pause.
void TakeUpFinishedFiles(const std::vector<TFinishedFile>& files, bool passOver);
// The file at path is one the paused run this run continues finished: met under the path it was
// finished under (whatever lies there now: a file touched or edited since stays finished), or
// under a path it was renamed to since (the path it was finished under no longer holds it). A
// finished file without its path is known by what lies there alone.
bool FinishedBeforePause(const std::string& path);

#pragma once
// What a run of the pages 0 to 2 has finished, kept as a record of its own beside the driver's
// working state: every input file the run is done with, as the file system knows it (device,
// node, size and modification time of what lies at its path once its result is in place), in the
// order finished. The driver notes a file as it finishes it; a pause writes the record with its
// files (PauseFiles.h), and the continuation takes it up: going on at the paused position or from
// the start of the paused file, it passes over a file the paused run finished wherever its walk
// meets it again (after the paused file, under another name), so no file is edited twice.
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

// The identity of the file at path (a link followed); false when it cannot be read.
bool FileIdentityOf(const std::string& path, TFileIdentity& id);

// The run is done with the file at path (its result in place, or left as it was).
void NoteFileFinished(const std::string& path);
// The files this run finished, those of the run it continues first.
std::vector<TFileIdentity> RunFinishedFiles();
// A continuation takes up the files its paused run finished; with passOver its walk passes over
// each of them (going on at the paused position or from the start of the paused file), without
// it (going on from a file of the list of changed files, which edits the files from that one on
// again) they are only kept for a later pause.
void TakeUpFinishedFiles(const std::vector<TFileIdentity>& files, bool passOver);
// The file at path is one the paused run this run continues finished.
bool FinishedBeforePause(const std::string& path);

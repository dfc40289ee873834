#pragma once
// What a run that continues a pause has done, kept on disk as it goes: "_Edone<p>.bnr" beside the
// pause files of page p. A continue ended outright (SIGKILL, a crash, the out-of-memory killer)
// writes no pause of its own: its pause stays as it was, and the next "Продолжить" reads this
// record with it. That continue passes over every file the one before it finished, also the file
// the pause was taken in, takes up its backups, the files it wrote, its counts, its list of
// changed files and its output, and goes on with the first file it had not finished: no file is
// edited twice.
//
// The record belongs to one pause, named in its header by a digest of the pause's state (how the
// pause stands aside, so a pause overtaken since keeps its record): a later pause of the page, or
// the pause spent, makes it void, and both remove it. It is the header and records appended one
// by one, each one write into the file, behind its length and checked by a digest of its bytes;
// after each the header's count of the bytes the whole records fill is written again. A record
// past the count, cut short by the end of the process as it was written, ends the record there;
// a record within the count that is not whole, a count beyond the file, or a header that is not
// whole is damage, and the pause is refused as a damaged state file is. A write that fails stops
// the run before it edits anything more: no file it finishes is missing from the record.
//
//   header  "KVXDONE2", the digest (64-bit), the bytes filled (64-bit), the digest of the header
//           before it (64-bit); a record of the first form, "KVXDONE1" and the digest, is taken
//           when its records fill it whole
//   record  its length (32-bit, of kind and fields), kind (1 byte), fields, digest (32-bit)
//     1 a continue began: whether it went on with a file the list of changed files holds (1 byte;
//       not when it passed over the paused file, which a continue before it finished), that file
//       (relative directory and name, as the list has it) and the size of its output then (64-bit)
//     2 a file made for an input (RunFileNames.h): its kind (1 byte: 0 a backup or copy, which
//       holds the input's original, 1 the input's result under a name of its own), its path and
//       the input's path
//     3 a result about to be put in place by a rename: the target's path, the identity the result
//       has (what lies at the target once the rename is done), and the fields of 4 for its file as
//       they will stand: when the target holds the result and the file's own record 4 is missing
//       (the kill came between), this record stands for it
//     4 a file finished: its path and identity, the run's progress count and count of finds, the
//       statistics entries from the first that changed since the record before (its index, their
//       number, each), whether the file is a changed one and then its row and mark, the output kept
//       of what the record before knew and the bytes added, and the archive of cells (whether it
//       changed, then its text), and (in records written since it is kept) the identity of
//       its original where it was edited in place (all zero otherwise)
//     6 a file's original put back to edit it again (a continue that went back to a file of the
//       list of changed files): the file's path and the name its result is kept under meanwhile;
//       while the file's own record 4 does not follow, the result is given back
//     5 the continue came to its end (written before its pause is marked spent, which a kill or a
//       full disk may end): no fields; the next "Продолжить" takes the pause as spent
// Integers are little-endian, texts behind their 32-bit length, identities four 64-bit numbers.
//
// A record is written without waiting for the disk (no fsync): what the process wrote stays
// whatever ends the process, as its results put in place do; a power loss, which may take back
// those results too, may take back the last records with them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pageblock/RunFileNames.h"

struct TPauseFiles;
struct TPauseState;

// "_Edone<p>.bnr" in the program folder.
std::string PauseDoneFile(int page);

// The digest that names a pause: of its state, how it stands aside.
std::uint64_t PauseDigest(const TPauseState& state);

// The record of a continue that was ended outright (or stopped), taken into the pause files as
// read: the backups, the files written and finished, the counts, the list of changed files and the
// output of every record that belongs to this pause. pausedFinished: the file the pause was taken
// in is among the files finished. False, with the message in error and the pause files as they
// were, when the record is damaged.
bool TakeUpDoneRecord(int page, TPauseFiles& files, bool& pausedFinished, std::string& error);

// The continued run in EDR keeps its record from here on, after the records a continue of the
// same pause left: it began with dir + name (the file it goes on with, as the list of changed
// files has it; an empty name: none, it passed over the paused file) and the output it holds now.
// False (told) when the record cannot be written: the run must not begin.
bool BeginDoneRecord(int page, const TPauseFiles& files, const std::string& dir, const std::string& name);
// The run keeps no more record (it ended, or paused: its pause says what it did).
void EndDoneRecord();
// A new pause of page p, or the pause spent: its record goes.
void RemoveDoneRecord(int page);

// What the run in EDR does, while it keeps its record (nothing otherwise).
void RecordRunFileMade(TRunFileKind kind, const std::string& path, const std::string& file);
// Before the work file is renamed onto target: where the file in hand's result goes. False when
// the run keeps a record that cannot take it (a write failed): the result must not be put in
// place, and the run stops.
bool RecordResultPlacing(const std::string& work, const std::string& target);
// The file at path is finished (its summary written): the last file RunProgress noted.
void RecordFileFinished(const std::string& path);
// The run came to its end: its pause is marked spent next (where a few bytes still go; a failure
// stops nothing).
void RecordRunEnded();

// A continue that goes back to a file of the list of changed files edits the files from there on
// again. Where the paused run edited one in place, its edit starts from its original: files are
// those files, each with the backup of the run that holds its original.
void RedoFromOriginals(std::vector<std::pair<std::string, std::string>> files);
enum class TRedo {
  None,      // no file of those (or one that holds its original already): edited as it is
  Restored,  // its original is in its place
  Failed,    // it could not be put there (the run is told to stop with the failure)
};
// The walk has taken file: one of those files gets its original back in its place (copied from
// the backup, in one rename), its result kept aside under a name of the run's own and on record
// first, so that a continue ended before the file is finished gives the result back (the pause
// says the file is finished).
TRedo PutOriginalBack(const std::string& file);

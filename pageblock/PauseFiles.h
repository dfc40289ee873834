#pragma once
// The pause files of an editing run: "Приостановить" of the run-step dialog writes them into the
// program folder, one set per page p (0 contexts, 1 codes, 2 case), and the page block's
// "Продолжить" reads them to resume the run, even after the program was closed, once: the run
// that continues a pause spends it as it ends (TPauseStanding).
//
//   "_Ecntx<p>.bnr"  where the run stands: fifteen fields, integers 32-bit little-endian, texts
//                    behind their length, then the file in hand's stamp, the run's counts, the
//                    line in hand as read, the output the run had gathered, the run's
//                    backups, the files it wrote and those it finished, how the pause stands,
//                    whether the run was begun by a start button, its results under names of
//                    their own, the settings it runs with, the page as it took it with its
//                    user code table, the characters it wrote as "?" and the originals of the
//                    files it edited in place (TPauseState says which field is which);
//   "_Efile<p>.txt"  the files the run changed: relative directory, TAB, name (an old file has a
//                    blank in place of the TAB: it is split at its first blank);
//   "_Ecntx.txt"     the context table of the page (context page only): per grid row its number,
//                    TAB, search, TAB, replacement, TAB, name (an old file has the number, a blank
//                    and the search context only);
//   "_Efout<p>.txt"  the output written so far for the file in hand.
//
// The files are one record (pageblock/PauseRecord.h): written whole and synced under staged names,
// then named with their sizes and checksums in the manifest "_Epause<p>.bnr", whose rename makes
// the pause; a continue checks them against it first. Every reader here validates what it reads
// and refuses a damaged file with a message text.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "context/ContextTable.h"
#include "foundation/EditRec.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PageRun.h"
#include "pageblock/RunOptions.h"
#include "pageblock/RunProgress.h"

// How a pause stands. A pause is there to be continued once: the run that continues it either
// pauses again (and leaves a pause of its own in its place) or ends, and with it the pause is
// spent. A run of the same page that edited files since the pause (a new "Начать") leaves it
// overtaken: continuing it then may edit those files a second time, and is asked first.
enum class TPauseStanding : unsigned char {
  Open = 0,
  Overtaken = 1,  // another run of the page has edited files since the pause
  Spent = 2,      // the run that continued it has ended
};

// The fields of "_Ecntx<p>.bnr", in the order they are written.
struct TPauseState {
  bool ListFileInput = false;  //  1: the run walks an input list (1 byte)
  std::string BaseDir;         //  2: the base directory (written as one blank when empty)
  std::string MaskListText;    //  3: all masks of the run as prepared at its start (zero-terminated)
  std::string TemplateText;    //  4: the masks as typed
  std::string PendingMasks;    //  5: the masks still to walk, each + CR LF, the current last (zero-terminated)
  std::string CurrentDir;      //  6: the directory of the file in hand (top of the directory stack)
  std::string CurrentFile;     //  7: the name of the file in hand
  std::string InputLine;       //  8: the line in hand
  int LastMatchPos = 0;        //  9: where the last context was found in the line
  int LineNumber = 0;          // 10
  int LineRangeFirst = 1;      // 11
  int LineRangeLast = -1;      // 12: -1 = to the end of the file
  int FilesDone = 0;           // 13: number of the file in hand
  int GaugeMax = 0;            // 14: range of the page block's progress gauge
  std::string ArchiveText;     // 15: the archive of cells, items each + CR LF (zero-terminated; one blank when empty)
  // After the fifteen fields (a file without them reads as -1, "unknown"): the file in hand as
  // the run began it, its size and modification time in nanoseconds, 64-bit little-endian each.
  std::int64_t InputSize = -1;  // 16
  std::int64_t InputTime = 0;   // 17
  // After the stamp (a file without them reads as a run that had counted nothing; HasCounts
  // false): the run's count of finds and its statistics at the pause, where they stood as the
  // file in hand began, and as each file of "_Efile<p>.txt" began, one for each of its lines.
  // A statistics entry is its directory and file name (texts), its five line and file counts
  // (32-bit), its two byte counts (64-bit), its finds (32-bit) and its time in milliseconds
  // (64-bit); a mark is its count of finds and of entries (32-bit each) and its last entry.
  bool HasCounts = false;
  int FoundCount = 0;                          // 18
  std::vector<TStatis> Statistics;             // 19: their number, then each (at least one)
  TStatisMark FileStart;                       // 20
  std::vector<TStatisMark> ChangedFileStarts;  // 21: their number, then each
  // After the counts (a file without it reads with HasReadLine false: the line in hand then
  // stands for the line as read): the line in hand as the run read it, before the replacements
  // taken in it, which field 8 holds.
  bool HasReadLine = false;
  std::string ReadLine;  // 22
  // After the line as read (a file without them reads with HasOutput false): what the run had
  // gathered of its output, so a continued run delivers what the run without the pause delivers:
  // whether it wrote the summary file (1 byte) and its short name; the summary file as it stood,
  // or the results the run had put into a list or onto the clipboard; how many bytes of that
  // there were as the file in hand began, and as each file of "_Efile<p>.txt" began (64-bit
  // each, after their number, which is that of field 21's marks). The sizes are the OutputBytes
  // of FileStart and of ChangedFileStarts.
  bool HasOutput = false;
  bool SummaryFileOn = false;    // 23
  std::string SummaryShortName;  // 24
  std::string Output;            // 25
                                 // 26: the sizes
  // After the output gathered (a file without it reads with HasBackups false: no backup of the
  // run is known): the backups the run made of the files it replaced, each its path and the path
  // of the file whose original it holds (their number, then two texts each).
  bool HasBackups = false;
  std::vector<std::pair<std::string, std::string>> Backups;  // 27
  // After the backups (a file without it reads with HasWritten false): the files the run wrote
  // (results, kept results, backups and copies), which its continuation never takes as inputs
  // (their number, then a text each).
  bool HasWritten = false;
  std::vector<std::string> Written;  // 28
  // After the files written (a file without them reads with HasProgress false: a run over a list
  // then goes on with the list as the page shows it, and no finished file is known): the run's
  // own list of input files, as a run over a list took it at its start (their number, then a text
  // each; none for other runs), and the files the run finished, as the file system knew each
  // (their number, then its device, node, size and modification time, 64-bit each).
  bool HasProgress = false;
  std::vector<std::string> Inputs;      // 29
  std::vector<TFinishedFile> Finished;  // 30 (and 31, their paths)
  // After the files finished (a file without them reads with HasStanding false: the files
  // finished without their paths, and the pause open): the path each finished file was taken
  // under (their number, that of field 30, then a text each), and how the pause stands (1 byte).
  bool HasStanding = false;
  TPauseStanding Standing = TPauseStanding::Open;  // 32 (31, the paths, are kept in Finished)
  // After the standing (a file without them reads with HasStart false, and goes on as a run a start
  // button began, its folders unknown): whether a start button had begun a run in the program when
  // the paused run was prepared (1 byte), so that its continue replaces files in place as it did
  // (EDR->PageStarted); then the folder its results go into and the folder its copies of the
  // originals go into (texts, empty when it has none), whose files are the run's too.
  bool HasStart = false;
  bool PageStarted = true;     // 33
  std::string OutputFolder;    // 33
  std::string CopiesFolder;    // 33
  // After the folders (a file without them reads with HasResults false: no result is known as the
  // run's own, and a file it wrote is never replaced by another): the results the run put under
  // names of their own (renamed, or into an output folder), each its path and the path of its
  // input (their number, then two texts each), which the continue replaces when it edits that
  // input again.
  bool HasResults = false;
  std::vector<std::pair<std::string, std::string>> Results;  // 34
  // After the results (a file without them reads with HasRun false: its continue takes the output
  // and the codes from the page as it stands): the settings the run took at its start, which its
  // continue runs with whatever the page shows by then: what it reads of its page
  // (TPageRunOptions: the kinds of input and output, the output field, the code pages in and out
  // and their texts, the case work, the line range on, the user code table, case ignored, "Только
  // протокол") and its output-directory options (TOutdirOptions: the output and working folders,
  // how results are written, copies, the tree, names and extensions); texts, integers and bytes
  // in the order of the two records.
  bool HasRun = false;
  TPageRunOptions Run;    // 35
  TOutdirOptions Outdir;  // 35
  // After the settings (a file without them reads with HasPage false: its continue takes the rest
  // of what it reads from the page as it stands): the page as the run took it at its start, every
  // value the run reads of it (RunPageSnapshot, its context table too), and the user code table
  // the run converts with (whether it held one, then the bytes of the table file as it took
  // them). The continue runs with them in place of the page, whatever the page shows by then.
  bool HasPage = false;
  TPageSnapshot Page;         // 36
  bool HasUserTable = false;  // 36
  std::string UserTable;      // 36
  // After the page (a file without it reads with HasLostChars false: the count of the file in hand
  // starts anew): the characters of the file in hand its code page lacks that the run had written
  // as "?" before the pause (32-bit), which the protocol counts with the file.
  bool HasLostChars = false;
  int LostChars = 0;  // 37
  // After the characters lost (a file without it reads with HasOriginals false: no file finished
  // is known as edited in place): what lay at the path of each file finished as the run took it,
  // where its result replaced it (their number, that of field 30, then four 64-bit numbers each as
  // in field 30, all zero for a file not edited in place), by which the continue knows another
  // name of the file.
  bool HasOriginals = false;  // 38 (kept in Finished)
};

// The bytes of "_Ecntx<p>.bnr" for a state.
std::string EncodePauseState(const TPauseState& state);
// Reads the bytes back; false (with the reason in error) when any length, terminator, flag or
// count does not fit (a mark that names more entries than the statistics hold) or bytes are left
// over. The blank written for an empty base directory or archive reads back as empty.
bool DecodePauseState(const std::string& bytes, TPauseState& state, std::string& error);

// A state of the form the manifest came with (field 37 and on): its pause was written with a
// manifest, and without one it is damaged, never a pause of the older form.
inline bool WrittenWithManifest(const TPauseState& state) { return state.HasLostChars; }

// "_Efile<p>.txt": one line per filled row of the changed-files grid (row 0 is its title row).
std::string EncodeChangedFiles(const TGridModel& grid);
// Each line: relative directory and name, split at the TAB or, in an old file, at the first blank.
std::vector<std::pair<std::string, std::string>> DecodeChangedFiles(const std::string& text);

// "_Ecntx.txt": every data row of the table, empty ones too, so the rows keep their places.
std::string EncodePauseContexts(const ContextTable& table);
// The rows back (number, search, replacement, name); an old two-column line leaves the
// replacement and name empty.
std::vector<ContextRow> DecodePauseContexts(const std::string& text);

// The names of the pause files of page p in the program folder.
std::string PauseStateFile(int page);     // "_Ecntx<p>.bnr"
std::string PauseChangedFile(int page);   // "_Efile<p>.txt"
std::string PauseContextFile();           // "_Ecntx.txt"
std::string PauseOutputFile(int page);    // "_Efout<p>.txt"

// Writes the pause of page p anew with the state given, its other files as they stand; a failed
// write is reported once with the file's name, and the pause stands as it was.
bool WritePauseState(int page, const TPauseState& state);

// The state of the run in EDR as the pause stores it.
TPauseState CapturePauseState();

// Writes the pause files of EDR's page as one record: the state, the changed files, on the context
// page the table (when given) and the partial output of the file in hand (the work file as written
// so far, or the held output lines, or only the file's mark). A failed write is reported once
// ("Ошибка ввода/вывода N ... name"), with the pause that stands instead (the one before, or
// none); false then.
bool WriteRunPauseFiles(const ContextTable* pageTable);

// How a stop of the run in e is told: its protocol's line or the status line, naming what made it
// (the window's close, a signal by its name, the X server's end, or Esc).
enum class TStopSaid { ProtocolLine, Status };
std::string RunStopText(const TEditRec& e, TStopSaid said);

// "Приостановить" of the run-step dialog on the run in EDR: the file in hand among the changed
// files, the pause files written, then the protocol's line of a user's pause (and the protocol
// kept in "_oldprot.txt"); a run that waits for a decision then stops. A pause that cannot be
// written leaves the run waiting at its find (told), false; one that stands for a stop (a continue
// stopped by Esc, the window's close or a signal) lets the stop go on without a pause of its own,
// the pause before it standing. A step that is running (stepRunning) goes on to its next boundary
// (the next line, the next pass over the line in hand, or the find it comes to), where the pause
// is taken from the run as it stands there: never from the middle of a file's end, when its
// result is being put in place. A self-test's run is no run of a page and has no pause files: the
// pause is refused with a message, false.
bool PauseEditRun(bool stepRunning);

// The boundary of a running step: a pause pressed during the step is taken here (the changed
// files, the pause files written from the run as it stands, the protocol's line) and the step told
// to stop as Esc stops it. False when no pause waits, or when it could not be written: the step
// then goes on, or, for a pause that stands for a stop, stops without it.
bool TakeRequestedPause();

// How the pause of page p stands: Open when its state file is missing or cannot be read (the
// continuation then says what it finds).
TPauseStanding PauseStandingOf(int page);
// The run that continued page p's pause, whose state file held stateRead, has ended without a
// pause of its own: the pause is spent, and its partial output goes. A state file that holds
// other bytes by now is a later pause and stays as it is.
void SpendPause(int page, const std::string& stateRead);
// A run of page p (a new one, not the continuation of its pause) wrote the files written (their
// paths) and ended without a pause of its own: an open pause of the page is overtaken when one of
// them is a file of the paused run, an input it took or would take (a file of its base
// directory's tree that its masks take, one of its list, the file in hand), a file it wrote, or a
// file of the folders its results and its copies go into. A run over another folder into another
// output folder leaves it open.
void NotePauseOvertaken(int page, const std::vector<std::string>& written);
// The run in EDR, a new run of its page (not the continuation of its pause), is about to write
// file: an open pause of the page that file belongs to (PausedRunsFile) is marked overtaken first,
// so that a run ended outright after the write (a kill) has left the mark. False when the mark
// could not be written (the run is told to stop with the failure): the file must not be written.
bool MarkPauseOvertakenBefore(const std::string& file);
// Whether file is such a file of the paused run whose state is given.
bool PausedRunsFile(const TPauseState& state, const std::string& file);

// What "Продолжить" reads: the state, the changed files and, when present, the table.
struct TPauseFiles {
  std::string StateBytes;  // the state file as read
  TPauseState State;
  std::vector<std::pair<std::string, std::string>> ChangedFiles;
  bool HasContexts = false;
  std::vector<ContextRow> Contexts;
  std::uint64_t Digest = 0;  // names the pause as read (PauseDigest)
  std::string OutputFile;    // where the partial output lies (empty when the pause holds none)
  // The record of a continue says it came to its end (its pause was not marked spent then: a kill
  // or a full disk ended that writing): the pause is spent (TakeUpDoneRecord).
  bool RunEnded = false;
};
// Page p holds pause files (a manifest, or the state and the changed files of an older form).
bool PauseFilesPresent(int page);
// Reads the pause files of page p, checked against the manifest first; false with a message text
// (file name included) when the state file is missing or damaged, or any file differs from the
// manifest. In the older form (no manifest) a missing "_Efile" gives no changed files;
// "_Ecntx.txt" is read on page 0 only.
bool ReadPauseFiles(int page, TPauseFiles& files, std::string& error);

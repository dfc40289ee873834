#pragma once
// The run record: one editing run (a context, code or case replacement of the page block, the
// file editor's search and replace, a comparison, the self-test, a list or file operation) keeps
// all of its state in one TEditRec, the global EDR. The run driver returns to its caller whenever
// the user must decide about a found context and is called again with a new step mode, so every
// value that must survive between two calls lives here and nowhere else.
//
// Field names. The record's fields carry one name each. The run driver's line cycle and the
// context language know several of them under other names; they use these:
//   NoPageStatus        (external run)              EditorDriven     (structure mode)
//   ProgressCount       (files done)
//   LDir + DirMarks     (directory stack)           TemplateText     (masks as typed)
//   MaskText            (the mask list as one CR LF text)
//   FileLineCount       (input line count)          FileSize         (file byte size)
//   NewOutputPending    (new file)                  LineChanged      (line found)
//   FileChanged         (a context was found/replaced in the file: "file found")
//   LineTouched         (the file counts as changed: "file changed")
//   FileAltered         (some line's text changed: "file text changed")
//   EmptyFilesAccepted  (empty file asked)          BinaryFilesChoice (binary answer)
//   SummaryFileOn       (summary file)              OutputUtf16      (unicode output)
//   DirHeadingWritten   (dir header written)        FileHeadingWritten (file header written)
//   ProtLineWidth       (protocol width)            ByFileList + InputList (list-file input)
//   StatisIndex         (stat index)                SpanStart, SpanEnd (start and end time)
//   LineNumber          (line no)                   PrevLineNumber   (loaded line no)
//   SavedInputLine      (source line)               PushBackLines    (reread lines)
//   RowIndex            (table row)                 OutputEditedByHand (manual line edit)
//   CurrentFileParts    (position info)             OutputPos        (output column)
//   MatchStart          (replaced start: start of the area the last replacement wrote, -1 none)
//   MatchShift          (match length: length of the last match or of the area written)
//   MatchCount          (replaced value length: length of the value written there)
//   ContextCounters     (group entry counts: header counters by header number)
//   GroupFlags          (group first rows: first "%%" row of each header, entry 0 is 1)
// Fields of the line interpreter that the record's own lifecycle describes only as working
// state are kept under the interpreter's names (GroupOpen, BlockComplete, GroupDepth, GroupStack,
// BlockList, OutputMark, ReturnStack, ...), beside the record's working fields GroupFlagA/B,
// WorkList1/2, WorkCount, WorkText and WorkRow; ResetEditFileState resets both sets.
// The page run flag (self-test running) is the shared SelfTestRunning.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/RunState.h"
#include "foundation/StringList.h"

// Element types owned by the context language and the list window; they are complete only in
// their own subsystems, so the record owns them through a deleter fixed where they are made.
struct Tsrchleg;    // one compiled row's label and condition
struct TUndoEntry;  // one entry of the list window's undo history

template <class T>
using TOwned = std::unique_ptr<T, void (*)(T*)>;

// Makes an owned object; call it where T is complete.
template <class T, class... Args>
TOwned<T> MakeOwned(Args&&... args) {
  return TOwned<T>(new T(std::forward<Args>(args)...), [](T* p) { delete p; });
}

// Step codes of StepMode.
enum : int {
  StepStart = 10,        // first call of the run driver for a new or continued run
  StepReplaceOnce = 11,  // "Единичная замена"
  StepReplaceFile = 12,  // "До конца текущего файла"
  StepReplaceType = 13,  // "Для файлов текущего типа"
  StepReplaceAll = 14,   // "Для всех файлов"
  StepSkipOnce = 21,     // 21 to 24: the same scopes, skipping
  StepSkipFile = 22,
  StepSkipType = 23,
  StepSkipAll = 24,
  StepFinish = 2,        // the dialog's end button
  StepStop = 3,          // paused, Esc, or an error
  StepTableStop = 30,    // stop requested by the context table
};

// One statistics entry: one per directory of a run, or one for a single file.
struct TStatis {
  std::string DirName;   // empty for the single-file entry
  std::string FileName;  // the file of a single-file run
  int ChangedLines = 0;
  int ChangedFiles = 0;
  int UnchangedFiles = 0;
  int LinesChanged = 0;    // lines in the changed files
  int LinesUnchanged = 0;  // lines in the unchanged files
  std::int64_t BytesChanged = 0;  // sizes are 64-bit
  std::int64_t BytesUnchanged = 0;
  int FoundContexts = 0;
  long double Seconds = 0;
};

// Where a run's counts stood at a moment: its count of finds, and its statistics as the first
// Entries entries of the list the run holds later, the last of them then being Last (a run adds
// to its last entry only, and opens a new one as it enters another directory).
// OutputBytes: the size of what the run had gathered for its list or clipboard output (or written
// into its summary file) at that moment.
struct TStatisMark {
  int FoundCount = 0;
  int Entries = 1;
  TStatis Last;
  std::int64_t OutputBytes = 0;
};

// A directory enumeration that keeps its position between calls: the names, sorted, taken at
// the first call, and the index of the next one.
struct TFindState {
  std::string Pattern;
  std::vector<std::string> Names;
  size_t Next = 0;
  std::string Name;  // the name found last
  // The kind of each name as the folder's listing gave it (none: not told, asked of the entry).
  std::vector<std::filesystem::file_type> Kinds;
  // The names come from a listing kept since the run's files were counted: one may be gone.
  bool Kept = false;
};

// A grid used as data (the hidden list of changed files): row 0 is the header row.
struct TGridModel {
  int ColCount = 2;
  std::vector<std::vector<std::string>> Rows;
};

class TEditRec {
 public:
  int StepMode = 0;
  int PageIndex = 0;  // 0 context, 1 code, 2 case, 3 lists, 4 file operations, 5 numbers
  bool NoPageStatus = false;
  bool EditorDriven = false;
  bool StopRequested = false;  // Esc, a failed replacement, an aborted file operation
  bool PausedByUser = false;   // "Приостановить": the protocol holds the user's stop line already
  bool FinishedByUser = false; // "Закончить": the run ended before its input did
  bool PauseAtFind = false;    // the pause files are written while a found context waits for a decision
  bool PauseTaken = false;     // the pause files of the stop that follows are written already
  bool PauseRequested = false; // "Приостановить" pressed while a step runs: taken at the step's next boundary
  bool StoppedByEsc = false;   // the run ended stopped by Esc (told once it is over)
  // The run continues a pause: a stop by Esc or by the window's close is taken as a pause of its
  // own (PauseForStop), so the files it has not reached can still be finished.
  bool ContinuesPause = false;
  bool PauseForStop = false;   // the pause pending or taken stands for such a stop, and is told as it
  bool PauseFailed = false;    // a pause of the run could not be written: a stop is a stop from then on
  // A start button of the page block (or the self-test) had begun a run in this program when the
  // record was made, or the run continues a run that had: its results replace the files in place
  // without a ".bak", and a failed replacement build does not stop it. A continue takes it from
  // the pause, so that it does what the paused run did, whether or not the program was started
  // again in between.
  bool PageStarted = false;
  // Set beside StopRequested when the stop came from closing the page block's window: the
  // protocol, the status line and the console tell the window's close, never an Esc.
  bool StopByClose = false;
  // The error of its table that stops the run (a replacement that failed, a row condition that
  // could not be evaluated, a line whose steps stopped advancing); empty when none. Set beside
  // StopRequested: the protocol, the status line and the console then tell this error, never an
  // Esc.
  std::string StopError;
  // The run's command line is being recorded into a script: the choices of the run-step dialog
  // and the answers to the run's questions are appended to it (a run of the editor, of the
  // self-test, or one the user did not record, appends nothing).
  bool StepsRecorded = false;
  double ProgressBase = 0;
  double ProgressOffset = 0;
  int ProgressCount = 0;
  bool GaugeByLines = false;
  // Lines (bytes) of a single input file per gauge step: one, unless the file has more than the
  // gauge's range holds.
  std::int64_t GaugeUnit = 1;
  std::unique_ptr<TStringList> MaskList;  // current mask is the last item
  std::string MaskText;                   // MaskList as one CR LF text
  std::unique_ptr<TStringList> LDir;      // directory stack, paths ending in "/"; objects: level markers
  std::vector<const std::uint8_t*> DirMarks;  // TrueCell / FalseCell per stack item (not owned)
  std::string TemplateText;                   // the masks (or list template) as typed
  std::string BaseDir;                        // ends in "/"; empty for list input
  std::string ContinueText;
  bool DirSearchOpen = false;
  bool FileSearchOpen = false;
  std::vector<TFindState> SavedDirSearches;  // the directory search of every parent level
  TFindState DirSearch;
  TFindState FileSearch;  // its found name is the current file name of the run
  bool MaskExhausted = false;
  bool DirFilesTaken = false;
  // The folder listings a walk that only counted the files took, by folder (ending in "/"), kept
  // for the run's walk after it (KeepWalkListings in pageblock/InputWalk.h); KeepingListings: a
  // counting walk adds to them.
  std::map<std::string, TFindState> KeptListings;
  size_t KeptListingBytes = 0;
  bool KeepingListings = false;
  int FileLineCount = 0;
  std::int64_t FileSize = 0;
  // The input file as the run found it when it began the file: its size and modification time
  // (nanoseconds); -1 while unknown. A pause keeps them, and a continuation at the paused
  // position checks the file against them.
  std::int64_t InputStampSize = -1;
  std::int64_t InputStampTime = 0;
  bool BinaryFile = false;
  bool NoFinalLineEnd = false;
  // The file's last line went to the text output (written or held) with a line end after it: the
  // end its input lacked, cut again when the output is complete (FinalLineEndToCut). A last line
  // the run dropped leaves the line end of the line before it alone.
  bool FinalLineWritten = false;
  std::unique_ptr<TGridModel> ChangedFilesGrid;
  std::string InputLine;
  std::string OutputLine;
  std::string SavedInputLine;
  // Under a table that searches line ends: the line end the current line was read with ("\r\n",
  // "\n", "\r" or "" for none).
  std::string LineEndRead;
  std::unique_ptr<TStringList> PushBackLines;  // the line reader takes the last item first
  int LinePos = 1;
  int OutputPos = 0;
  int LineNumber = 1;
  int PrevLineNumber = 0;
  int RowIndex = 0;  // 0-based table row the next scan starts with
  bool NewOutputPending = true;
  bool HoldingEnded = false;  // a lone LF ended the holding of this file's output
  bool FileChanged = false;
  bool LineChanged = false;
  // A continue that goes on in the line in hand: the paused run had found in it, so the line,
  // read again, is a found line however many finds the rest of it holds.
  bool LineFoundBeforePause = false;
  bool LineTouched = false;  // cleared only when a run is prepared: stays set for the whole run
  bool FileAltered = false;
  int UnplacedResults = 0;  // results of this run that could not be put in place (kept instead)
  // The results the run has put into a list or onto the clipboard, one after another: each file's
  // result is added to them and the list or the clipboard then takes them all. A list's results
  // are kept as lines, each ended by CR LF. GatheredFor: the output kind they were gathered for
  // (-1 none yet).
  std::string GatheredOutput;
  int GatheredFor = -1;
  int LostChars = 0;        // characters of the file that its conversion's target lacks, written as "?"
  int LineLostChars = 0;    // those of the line just converted, counted when it is written
  std::string LineLostOutput;  // the line as converted
  // The protocol lines of the table's rows a context run refuses for the file's code page (their
  // replacement writes a character it lacks), written with the file's summary.
  std::vector<std::string> PageRefusals;
  // Rows whose computed replacement (a group expression's value, a block function's text) would
  // have written a character the file's code page lacks, met in the file in hand: the row's search
  // cell and that character, each row once. Such a find is left as it is; the run driver tells
  // the rows as it tells those refused as the file began.
  std::vector<std::pair<std::string, char>> WriteRefusals;
  // The finds and jumps the line interpreter took over the line numbered LineStepsAt (whose length
  // it found then): a line whose steps pass the bound its length and the table's rows give has
  // stopped advancing.
  int LineSteps = 0;
  int LineStepsAt = 0;
  int LineStepsLength = 0;
  bool MatchFlag = false;
  bool EmptyFilesAccepted = false;
  int BinaryFilesChoice = -1;  // -1 not asked, 0 skip binary files, 1 search them
  bool ReplaceMarked = false;
  int MatchStart = -1;
  int MatchShift = 0;
  int MatchCount = 0;
  bool OutputEditedByHand = false;
  bool EditorTextSaved = false;
  bool SummaryFileOn = false;  // changed lines also go to "_sharf.txt"
  std::string SummaryShortName;
  std::string OutputShortName;
  bool GroupFlagA = false;
  bool GroupFlagB = false;
  std::unique_ptr<TStringList> WorkList1;
  int WorkCount = 0;
  std::unique_ptr<TStringList> WorkList2;
  std::string WorkText;
  int WorkRow = -1;
  std::vector<TOwned<Tsrchleg>> RowConditions;  // one per compiled row
  std::vector<int> ContextCounters;
  std::unique_ptr<TStringList> PushBackLabels;  // parallel to PushBackLines; objects: marker cells
  std::vector<int> GroupFlags;
  int FoundCount = 0;
  int InputCode = 0;
  int OutputCode = 0;
  bool UseUserTable = false;
  bool IgnoreCase = false;
  bool InputUtf16 = false;
  bool OutputUtf16 = false;
  std::u16string WideInputLine;
  std::u16string WideOutputLine;
  // Line 1 of a UTF-16 input file was read after its byte-order mark: the file's, not its text's.
  bool WideInputMarked = false;
  // The byte-order mark of UTF-8 an 8-bit input file begins with, read apart from its line 1 (empty:
  // none). It goes back before the output of a file that is written in its own code page.
  std::string FileMark;
  std::unique_ptr<TStringList> CurrentFileParts;  // 0 directory, 1 name, 2 line number as text
  // The name the run's windows give the file in hand when it stands in for another input (the
  // clipboard, or a list read by its content, written into the program folder's work file): the
  // input's own name, shown without a folder. Empty: the file is shown by its folder and name.
  std::string StandInName;
  std::unique_ptr<TStringList> FileProtocolLines;
  bool DirHeadingWritten = false;
  bool FileHeadingWritten = false;
  bool IncludeSubdirs = false;
  bool ProtocolOnly = false;
  int ProtocolKind = 0;
  int ProtLineWidth = 0;
  bool ByFileList = false;
  int ListIndex = 0;
  std::unique_ptr<TStringList> InputList;
  std::string ListLastDir;
  // The file a continuation walks to (its folder and name): the walk hands it over at its place
  // even when it has gone since the pause, so the run goes on with the files after it.
  std::string AwaitedFile;
  // The driver leaves the current file unread and goes on with the next one (a continuation's
  // file that has gone).
  bool PassOverCurrentFile = false;
  std::vector<TOwned<TUndoEntry>> UndoHistory;
  int UndoPos = 0;
  int ResultListMax = 0;
  std::vector<TStatis> Statistics;
  int StatisIndex = 0;
  bool StatisticsOn = false;
  double SpanStart = 0;  // time of day as a day fraction
  double SpanEnd = 0;
  // The counts as the file in hand began, and as each file of ChangedFilesGrid began (entry k for
  // the grid's row k + 1): a continuation that edits such a file again goes on from there.
  TStatisMark FileStartMark;
  std::vector<TStatisMark> ChangedFileMarks;

  // Fields of the run driver's line cycle and the line interpreter.
  std::string CurrentFileName;  // name of the current input file
  std::string WorkFileName;     // full name of the work output file of the current file
  int LineLength = 0;           // the matcher cuts the text to it over the editor's lines (SearchedLineSize)
  double LineStartOffset = 0;   // file offset of the line start (editor's lines)
  bool LiteralScan = false;     // the matcher took its single-literal path
  bool StatementChangedLine = false;
  bool SpanSelection = false;
  bool GroupExpressionEvaluated = false;
  bool GroupOpen = false;  // an edit group is open
  bool BlockComplete = false;
  int GroupDepth = 0;
  std::unique_ptr<TStringList> GroupStack;
  std::unique_ptr<TStringList> BlockList;    // lines of the current edit block; absent when none
  std::int64_t OutputMark = -1;  // output length (bytes or held lines) when the outermost block began
  std::unique_ptr<TStringList> ReturnStack;  // header + ":" + row; object tells retbl from reted

  // Range of the page gauge (the UI port shows a position within a range).
  int GaugeMax = 0;
  // The position ShowRunProgress reported last, in thousandths of the range; -1 before the first.
  int GaugeShownPermille = -1;

  // The context language's part of the run's state (foundation/RunState.h says where each part
  // of a run's state lives).
  TLangRunState& Lang() const { return LangRun; }

  // An editor-driven run (the file editor's search and replace; display lines and 1-based
  // columns of the editor's text). The editor sets the start and the direction; the driver
  // hands back the last found context.
  int SearchDirection = 0;        // 0 forward from the caret, 1 back from it, 2 from the start, 3 from the end
  int StartLine = 0;              // the line the next call starts on
  int StartColumn = 0;            // forward: the first column searched; backward: the columns before the caret
  int StartLineEnd = 0;           // the length of the start line, or the start column (backward)
  bool StartPending = false;      // the next line read is the start line: it keeps StartColumn
  std::int64_t CharTotal = 0;     // the editor's character count when the run began
  int LastFoundLine = 0;          // the line of the last find (0 after a new start)
  bool ChoicePending = false;     // a found context waits for the user's choice
  int FoundLine = 0;              // the last found context: its line and columns (0 none)
  int FoundFirstCol = 0;
  int FoundLastCol = 0;
  int RewrittenLines = 0;         // lines of the editor's text a rewrite has written to its work file

  // The run driver's own state between two calls.
  std::string WorkTag;                // the run's work files are named ".ququ-" + WorkTag
  bool RunEntered = false;            // the driver's once-per-run checks are done
  std::string InputLineEnd = "\r\n";  // line end of the current input file (LF for a Linux text file)
  // The walk's image of the current input file (RunInputImage) holds it as it lies: its identity
  // was found unchanged at the file's start. The line reader's first open takes the lines from
  // the image on this word without asking the file again.
  bool InputImageChecked = false;
};

// The one run record, or nullptr between runs.
extern std::unique_ptr<TEditRec> EDR;

// The editor's run goes from the caret or the end towards the start of the text.
bool BackwardEditorRun(const TEditRec& e);
// How many characters of a line of `size` the run's next pass searches: backward over the
// editor's text only the first LineLength (the text before the last find, or before the caret),
// so that a find never reaches into what the run itself wrote; else the whole line.
int SearchedLineSize(const TEditRec& e, int size);

// Frees an existing record and creates a new one with only MaskList and LDir, the shared
// ProtLineWidth and ResultListMax copied in, StopRequested clear.
void CreateEditRec();
// Frees the record and everything it owns; nothing when there is none.
void FreeEditRec();
// Creates the record only when none exists: the file utilities and the list operations need its
// stop flag during a long operation without ending a run that is in progress.
void EnsureEditRec();
// Lets pending window events through; Esc sets StopRequested. True when the record's stop flag
// is set (a long operation then stops and reports the stop), or when the events let through
// freed the record. False without a record.
bool EditStopRequested();
// A stop by Esc or by the window's close of a run that continues a pause becomes a pause request:
// the run goes on to its next boundary, where the pause is taken from the run as it stands (the
// files finished kept finished) and the run stops there as Esc stops it. A stop for an error, a
// finish by the user or a stop after a pause taken stays as it is.
void TakeStopAsPause(TEditRec& e);
// Makes the record ready for the next input file.
void ResetEditFileState();
// Per-file resets of the line interpreter and the run driver, registered by their subsystems;
// ResetEditFileState calls each one after resetting the record.
void RegisterEditFileReset(void (*reset)());

// Moves the gauge by one file (or line); nothing when there is no record.
void StepEditGauge();
// Moves the gauge with a run's reading, called for every line read: the files of the run with
// the file in hand counted in by the part of it read (its lines, or its bytes when it is no
// text), or the lines (bytes) of a single input file when the gauge counts them. Reported only
// where the position changes by a thousandth of the range; nothing without a record or a range.
void ShowRunProgress();

// Which window shows the progress of the run: the windows set it as they show and hide.
enum class TProgressTarget {
  None,        // no window: nothing is shown unless the page block's status is wanted
  StepDialog,  // the run-step dialog is visible
  Editor,      // the file editor is visible
  PageBlock,   // the page block is visible
};
extern TProgressTarget ProgressTarget;
// Set by the information block function while its text is to be shown in the progress tail.
extern bool InfoTextShown;
// The folder and the name the run's windows show for the file in hand, given its folder and
// name: no folder and StandInName for a file that stands in for another input.
void ShownFileOfRun(const TEditRec& e, std::string& dir, std::string& name);
// The text ShowEditProgress shows for the given target; empty when nothing is shown.
std::string EditProgressText(TProgressTarget target);
void ShowEditProgress();
void ShowBoundaryStatus(bool end);
// Appends the statistics table of the run to the protocol.
void WriteEditStatistics();
// The directory of the current input file (top of LDir): whole, or the part below BaseDir;
// a non-empty result ends in "/".
std::string GetCurrentFileDir(bool full);

// The file editor's shown text as an editor-driven run searches it: per display line the pieces
// of the loaded text that hold it, each with its column range in the line. The editor fills it
// and keeps it current; until the editor's structure exists, this is its whole description.
struct TShownPiece {
  std::string Text;  // the piece's part of the line, in the editor's code page
  int FirstCol = 1;  // 1-based columns of the line that the piece holds
  int LastCol = 0;
};
struct TShownText {
  std::vector<std::vector<TShownPiece>> Lines;  // index 0 = display line 1
  bool Binary = false;                          // the shown file is binary
  // Converts a piece's text from the editor's code page to Windows-1251 (empty: already it).
  std::function<std::string(const std::string&)> ToCp1251;
};
extern TShownText* ShownEditorText;
// The column at which the last occurrence of text begins that lies wholly in the current line
// of the editor's text at or before column LinePos; 0 when none or when Esc stopped the search.
int FindInStrucRecords(const std::string& text);

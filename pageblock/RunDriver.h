#pragma once
// The run driver: the engine of every editing run of the pages 0 to 2 (context, code and case
// replacement). It walks the input of a run file by file and, through the line cycle, line by
// line; it writes each output file, the run protocol and the statistics, and decides when the run
// ends. It is resumable: all of its state lives in the run record EDR, so it returns to its caller
// whenever the user must decide about a found context and is called again with a new step mode.
//
// A run is started by preparing EDR (options of the page, the directory stack with the base
// directory, the masks, one statistics entry), PageRunOptions and OutdirOptions, compiling the
// table (page 0), finding the first input file with NextListFile, setting StepMode 10 and calling
// RunEditSession. It returns when the run is over (StepMode 2 or 3, or the input exhausted and
// LDir empty) or when a found context waits for a decision (LDir not empty); then RunEditStep
// with the code of a step button goes on.
//
// Input and output errors are caught here, at the run's edge: they end the run with the
// program's I/O message, and nothing escapes to the window.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/EditRec.h"

void RunEditSession();

// What a button of the run-step dialog does: sets the fields of the run record as the button does
// and calls the driver. Codes 11 to 14 (replace once, to the end of the file, for files of this
// type, for all files), 21 to 24 (the same, skipping), 2 (finish), 3 (stop).
void RunEditStep(int code);

// What the user did in the run-step dialog's output line while a find waits, handed over as a
// run button is pressed (the dialog's own filling and caret placing hand over nothing).
// The line typed over the proposal (Windows-1251, CR LF for a paragraph break) becomes the
// output line of a context run, unless its table searches line ends; a code or case conversion
// takes its typed line through TakeTypedConvertedLine (pageblock/LineConvert.h).
void TakeTypedOutputLine(const std::string& line);
// The caret the user put in the output line (0-based, a paragraph break counted as CR LF): the
// search of a forward context run goes on there. A conversion works on whole lines, and a table
// that searches line ends, or a backward search of the editor, keeps its place.
void SearchFromCaret(int caret);

// A replacement to the end of the editor's text (step 12 of an editor-driven forward run over a
// text view): the lines before the one in hand are written into the run's work file and the run
// goes on writing there, so the editor takes the rest back as one change instead of one change
// per line. False (nothing changed) where the run stays in place: backward, binary or HEX, a
// text in another code page than Windows-1251 (its lines would not come back byte for byte), or a
// table that searches line ends (that one rewrites from its start). The editor reads the text it
// takes back from the work file, as it reads the open file, so a text of any size takes this way.
bool RewriteRestOfEditorText();

// A paused file gone on with at its paused position: its output so far is the work file, and the
// lines that follow are written as the paused run would have written them (held as a file's
// output is held from its start, and put after the work file's text at the file's end).
void ResumeFileOutput(const std::string& workFile);

// The counts of the run in EDR as they stand now, the time spent in the directory in hand
// included.
TStatisMark CurrentStatisMark();

// The size and modification time (nanoseconds) of a file; false (size -1) when it cannot be read.
bool InputFileStamp(const std::string& file, std::int64_t& size, std::int64_t& timeNs);

// The work file into which the driver writes the output of the current input file: "_sharf.txt"
// of the program folder with the summary file, else the run's work file in the program folder
// (clipboard and list input of pages 0 and 1, the clipboard as the output of page 2) or in the
// input file's folder.
std::string CurrentRunWorkFile();

// The type of a file name: the part after its first ".", lower-cased; empty without ".".
std::string FileTypeOf(const std::string& name);
// Type of the file at which a context was found in step mode 10.
extern std::string CurrentFileType;

// Events and Esc are looked at about every this many milliseconds (0: at every line, for tests).
void SetRunEventInterval(std::chrono::milliseconds interval);

// A run is on the stack: the run record must not be freed now. The page block frees it through
// FreeEditRecWhenIdle, which defers the free to the end of the running call.
bool EditRunActive();
void FreeEditRecWhenIdle();

// The run-step dialog registers these while it exists: clearing it before the next file, and
// closing it when the run ends.
extern std::function<void()> ClearStepDialog;
extern std::function<void()> CloseStepDialog;
// The pause files of a stopped run ("Приостановить"): the run-step dialog writes them before it
// stops the run (RunEditStep(3)); false when they could not be written whole (told).
extern std::function<bool()> WritePauseFiles;

#pragma once
// The line interpreter: applies the compiled context table of the run to the current input line
// of the run record EDR, from the record's line position and table row, until one context has
// been found and replaced. It returns after that one step, so the run driver can show it, write
// it to the protocol and call again for the rest of the line. Besides search and replacement it
// runs the table's control structures: numbered groups that open an edit block of lines
// ("%%", "%%%"), end-of-block rows ("$$", "$$$"), block rows ("%$"), row conditions, setcn jumps
// and setst position changes of the block functions, calls of another group with a return, and
// the debug trace.
//
// Between calls it keeps nothing of its own: the position and the next row live in the run
// record, the rest in the shared cells below (set also by the block functions and read by the
// run driver).
#include <chrono>
#include <string>

#include "context/ContextLists.h"
#include "context/DirectStepCore.h"
#include "foundation/LineText.h"
#include "foundation/RunState.h"
#include "foundation/StringList.h"

struct TLinePatch;
class TGapText;
class TEditRec;

// ---- Shared cells of the line interpreter: fields of the language state (foundation/RunState.h) ----
// (SetcnPending, SetstPending, CurrentGroupHeader, LineEndsCRLF, CurrentGroupCount, BlockStartLine and
// BoundaryOutputWritten are declared with the context language's other cells; TrueConditionNumber
// with the row conditions.)
extern std::string& SetcnShift;        // target of a pending jump: 1-based row, or "+n", "-n", "0"
extern bool& SetcnReturn;              // the pending setcn was given the mode "return"
extern std::string& SetstValue;        // ... and its argument
extern std::string& SetlnValue;        // argument of the last setln
extern bool& LineRestored;             // a block function read the current line back into the record
extern bool& RereadPending;            // the driver re-reads a line before reading on
extern bool& ReturnPending;            // a called group is running
extern std::string& ReturnGroupHeader; // header of the called group (empty for group 0)
extern bool& ReturnDue;                // the called group has ended, the return is due
extern bool& ReturnKeepsBlock;         // the return keeps the edited block (retbl), not restores it
extern bool& BlockBreakPending;        // brkbl broke out of a called group
extern std::string& SavedBlockText;    // block text saved when the group was called
extern bool& BlockClosedOnLine;        // a searched end row closed the block on this line
extern bool& BlockEndLineAdded;        // an unconditional end row already added this line to the block
extern int& LastMatchPos;              // LinePos when the last context was found
extern std::string& SelectionFilesInUse;  // selection files of the current block (block functions)

// ---- The table as the interpreter walks it ----
// Row texts and conditions come from the compiled lists and the run record; how a row is
// matched and how its replacement is built is asked of the matcher and the replacement builder.
class TLineTable {
 public:
  explicit TLineTable(const TSearchPatList& search, const TReplacePatList& replace)
      : search_(search), replace_(replace) {}
  virtual ~TLineTable() = default;
  int Count() const { return static_cast<int>(search_.size()); }
  const std::string& SearchText(int k) const { return search_[static_cast<size_t>(k)]->Text; }
  const std::string& ReplaceText(int k) const;
  int GroupCount(int k) const { return search_[static_cast<size_t>(k)]->GroupCount; }
  const TSearchPatList& SearchList() const { return search_; }

  // Matches row k at pos (1-based) on the line read from line.base on (pos lies behind it); groups
  // receives the spans.
  virtual bool Match(int k, const TStepLine& line, int pos, bool single, TStringList& groups) = 0;
  // The last match that held took no character (an empty find).
  virtual bool TookNothing() const { return false; }
  // Builds row k's replacement on line; patch receives what it makes of the line, and pos moves to
  // where the search goes on.
  virtual void Build(int k, const TLineText& line, int& pos, TLinePatch& patch, TStringList& groups) = 0;
  // The character the last build refused to write, the code page of the file's text lacking it
  // (-1: none); the find then stays as it was.
  virtual int Refused() const { return -1; }
  // Row k's condition (the run record's RowConditions); number receives the alternative that held.
  virtual bool Holds(int k, const TStringList& groups, const TLineText& line, int& number);
  // Row k takes part in the open group (its label names it, or the open group is "|*|").
  virtual bool Selected(int k);

 private:
  const TSearchPatList& search_;
  const TReplacePatList& replace_;
};

// The interpreter over any table: what ApplyContextsToLine does over the compiled lists.
bool ApplyLineTable(TLineTable& table, std::string& out, bool findOnly);

// The last guard against a table that never gets past a line: the finds and jumps a line that
// advances takes at most (the run record's LineSteps) for a line of that many characters and a
// table of that many rows. Past it the steps are watched: a line whose step comes again (the same
// row at the same place of the same line) goes round for ever, and one that keeps growing past
// twice its length goes back over itself without end; either stops the run with an error naming
// the row. A table that takes a line back to its start a bounded number of times goes on.
int LineStepBound(int lineLength, int rows);

// Applies the compiled table to EDR's line. out receives the line to write or show; the result
// tells whether a context was found. findOnly stops after the first search without replacing.
bool ApplyContextsToLine(const TSearchPatList& searchList, const TReplacePatList& replaceList, std::string& out,
                         bool findOnly);
// The same for the run driver, which reads what came of the line from the run record.
bool ApplyContextsToRunLine(const TSearchPatList& searchList, const TReplacePatList& replaceList);

// A run of passes over one line through the full walk, the line held with a gap across the passes
// (the run driver's sweep holds it): a pass costs what it reads and changes, not the line's length.
// The record's InputLine and OutputLine do not follow the passes (the stages inside a pass that
// read them have them filled, RecordLines.h).
struct TWalkHold {
  TGapText* Line = nullptr;  // the line the pass reads; afterwards the pass's proposal
  // Where the rows' needed literals stand on the line, kept from pass to pass.
  TNeededCache Needed;
  const void* NeededFor = nullptr;  // ... for that table
  // What the pass changed: [From, From + NewLength) of the proposal was OldText.
  bool Changed = false;
  int From = 0;
  int NewLength = 0;
  std::string OldText;
  // The pass gave the record its lines as it leaves them (a block function wrote the line the pass
  // read, or the run stops): the hold ends there.
  bool HandBack = false;
};
// Whether the run's state lets the full walk's passes over a line be held so: a run that neither
// asks about each find nor searches line ends, without the debug trace, forward.
bool FullWalkMayHold(const TEditRec& e);
// One pass over the held line; the result tells whether a context was found.
bool ApplyContextsToHeldLine(const TSearchPatList& searchList, const TReplacePatList& replaceList, TWalkHold& hold);

// ---- The run-step dialog as the interpreter fills it ----
struct TEditStepFill {
  std::string StatusPrefix;     // goes in front of the status panel's text (empty: none)
  std::string Directory;        // as on disk
  std::string FileName;         // as on disk
  std::string LineText;         // third item of the position info
  std::string Masks;            // lower case
  std::string SearchText;       // "&" doubled
  std::string ReplaceText;      // "&" doubled
  std::string InputPreview;
  int InputSelStart = -1;       // 0-based in the line; -1: no selection
  int InputSelLength = 0;
  bool ShowOutput = true;       // false: the output preview keeps nothing
  bool OutputIsMessage = false; // the output preview shows the builder's message
  std::string OutputPreview;
  int OutputSelStart = 0;       // 0-based; an empty selection marks a place
  int OutputSelLength = 0;
};

class TEditStepView {
 public:
  virtual ~TEditStepView() = default;
  // A context was found in step mode 10, 11 or 21.
  virtual void ShowFound(const TEditStepFill& fill) = 0;
  // A find in any other step mode: titles cleared, text black.
  virtual void ShowQuiet() = 0;
  // A called group returned for good: a status text holding "{" keeps its part before "{".
  virtual void TrimStatusAtBrace() = 0;
};
// Set while the run-step dialog exists (the dialog sets and clears it).
extern TEditStepView* EditStepView;

// Pending window events and Esc are looked at about every this many milliseconds (0: at every
// row, for tests).
void SetLineEventInterval(std::chrono::milliseconds interval);

// Tables without structure take the interpreter's direct step (context/DirectStep.h) unless it
// is switched off; the tests compare it with the full walk.
void SetDirectLineSteps(bool on);
bool DirectLineStepsOn();
// The full walk passes over the positions of a line where no row can begin (on by default; the
// tests hold it against the walk position by position).
void SetLineSkips(bool on);

// For the direct step: the events and Esc as the walk looks at them (true when the run is to
// stop), and the progress shown when it is due.
bool LineStopWanted();
void LineProgressDue();
// The same in two halves, for a caller that has something to do first when they are due: the
// gate (true when the events, or the progress, are due now) and what is done then.
bool LineEventsTurn();
void LineEventsNow();
bool LineProgressTurn();

#pragma once
// The state of a run, and where each part of it lives.
//
//   The run record TEditRec, the global EDR (foundation/EditRec.h): the walk over directories,
//     masks and list files, the current file, line, position and table row, the step mode, the
//     protocol and statistics settings, the row conditions and header counters of the compiled
//     table, and the line interpreter's edit-block state (GroupOpen, BlockList, ReturnStack, ...).
//     It exists from the preparation of a run to its end.
//   The language state TLangRunState, the one object LangRun (below): every cell the stages of
//     the context language share while a run goes on: the compiler's findings, the interpreter's
//     jumps and returns, the last row condition's values, the boundary-row flags, the system
//     variables and lists, the script loops and the values a run hands over (archive of cells,
//     held output lines). It lives for the whole program; the run record reaches it as
//     EDR->Lang(). Its fields keep the names the stages have always used, and each name is also
//     declared where its stage declares it (extern T& Name, bound to the field), so a stage reads
//     and writes LangRun.SetcnPending and SetcnPending alike.
//   The compiled table (context/ContextLists.h: SearchPatList, ReplacePatList, DeclList, CondList)
//     is made from the context table when a run is prepared and is made again from it; it is
//     not part of a run's saved state.
//   The protocols ("_protoc.txt" ...) and the work files lie in the program folder.
//
// So a run is saved whole by keeping *EDR and a copy of LangRun (the type copies deeply) and
// restored by putting both back; the run driver, the pause files and the continuation do that.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LineText.h"
#include "foundation/StringList.h"

// One open loop of a running script.
struct TScriptLoop {
  TStringList Values;  // one line per pass
  int Number = 0;      // the loop's number
  int FirstLine = 0;   // first body line of the script
  int Current = 0;     // index of the current line in Values, from 0
};

// The system lists "syslist" N of a run, by name ("syslist" + N in decimal). An entry keeps its
// place (and a reference to its list stays valid) while entries are added.
class TSysListRegistry {
 public:
  int Count() const { return static_cast<int>(lists_.size()); }
  const std::string& Name(int i) const { return lists_[static_cast<size_t>(i)].Name; }
  TStringList& List(int i) { return lists_[static_cast<size_t>(i)].Lines; }
  const TStringList& List(int i) const { return lists_[static_cast<size_t>(i)].Lines; }
  int IndexOf(const std::string& name) const;
  // The entry of the name, created with an empty list when missing.
  int Ensure(const std::string& name);

 private:
  struct Entry {
    std::string Name;
    TStringList Lines;
  };
  std::deque<Entry> lists_;
};

// An owned object that is copied with its owner (a copy of the state gets its own lists).
template <class T>
class TDeepPtr : public std::unique_ptr<T> {
 public:
  TDeepPtr() = default;
  TDeepPtr(std::unique_ptr<T> p) : std::unique_ptr<T>(std::move(p)) {}
  TDeepPtr(const TDeepPtr& other) : std::unique_ptr<T>(other ? std::make_unique<T>(*other) : nullptr) {}
  TDeepPtr(TDeepPtr&&) = default;
  TDeepPtr& operator=(const TDeepPtr& other) {
    if (this != &other) this->reset(other ? new T(*other) : nullptr);
    return *this;
  }
  TDeepPtr& operator=(TDeepPtr&&) = default;
  TDeepPtr& operator=(std::unique_ptr<T>&& p) {
    std::unique_ptr<T>::operator=(std::move(p));
    return *this;
  }
};

struct TLangRunState {
  // ---- Compiler ----
  bool ContextHasCR = false;     // a compiled search context holds "\0d"
  bool ContextHasLF = false;     // ... holds "\0a"
  bool EditBlockOpened = false;  // a context beginning with "%%" was compiled in this run
  int CurrentGroupCount = 0;     // groups of the context compiled (or applied) last
  std::string ParsingRowHeader;  // header of the row whose condition is being parsed

  // ---- Line interpreter ----
  std::string CurrentGroupHeader;   // header of the group of rows now selected, "|*|" all
  bool LineEndsCRLF = false;        // the line now worked on ends with CR LF
  bool InBoundaryContexts = false;  // boundary rows are running
  bool SetcnPending = false;        // a setcn jump waits (cleared by every build)
  bool SetstPending = false;        // a setst jump waits
  std::string SetcnShift;           // target of a pending jump: 1-based row, or "+n", "-n", "0"
  bool SetcnReturn = false;         // the pending setcn was given the mode "return"
  std::string SetstValue;           // argument of the pending setst
  std::string SetlnValue;           // argument of the last setln
  bool LineRestored = false;        // a block function read the current line back into the record
  bool RereadPending = false;       // the driver re-reads a line before reading on
  bool ReturnPending = false;       // a called group is running
  std::string ReturnGroupHeader;    // header of the called group (empty for group 0)
  bool ReturnDue = false;           // the called group has ended, the return is due
  bool ReturnKeepsBlock = false;    // the return keeps the edited block (retbl), not restores it
  bool BlockBreakPending = false;   // brkbl broke out of a called group
  std::string SavedBlockText;       // block text saved when the group was called
  bool BlockClosedOnLine = false;   // a searched end row closed the block on this line
  bool BlockEndLineAdded = false;   // an unconditional end row already added this line to the block
  int LastMatchPos = 0;             // LinePos when the last context was found
  std::string SelectionFilesInUse;  // selection files of the current block (block functions)

  // ---- Replacement builder ----
  std::string ReplaceStatus;       // "#", "$", "%", "@" + literal, or "?ERR: " + error text
  bool ReplaceFailed = false;      // a build failed while boundary rows ran
  bool ArchiveCellTarget = false;  // the place of the current statement is an archive cell
  bool DropEmptyLine = false;      // "%" emptied the line inside an open edit group
  // The group list, input line and position of the build now running, for block functions and
  // row conditions (null outside a build).
  const TStringList* BuildGroupList = nullptr;
  const TLineText* BuildLineRef = nullptr;
  int* BuildPositionRef = nullptr;

  // ---- Row conditions: the values of the last evaluation (sysncond, sysliter, sysriter,
  // syslval, sysrval, syslloop, sysrloop), cleared at the start of every evaluation ----
  int TrueConditionNumber = 0;
  int CondIterLeft = 0;
  int CondIterRight = 0;
  std::string CondValueLeft;
  std::string CondValueRight;
  std::string CondLoopLeft;
  std::string CondLoopRight;
  bool ConditionFailed = false;  // the last evaluation ended with an error
  std::string CondOutcome;       // outcome of the last cond/condl operator of an expression

  // ---- Boundary rows ----
  bool StartBoundaryPending = false;  // the start rows are still to be applied to the current file
  bool FirstFileOfRun = false;        // the coming start processing is the first of the run (script)
  bool RunEndReached = false;         // the coming end processing is the one after the last file

  // ---- Cells the run driver and the block operations share ----
  bool LineEndOwed = false;        // the CR LF cut from the end of the current output is still owed to it
  bool BlockReplaced = false;      // a block operation replaced the edit block's text
  bool SummaryHasOutput = false;   // a block was written into the summary file "_sharf.txt"
  bool EditorFileRewrite = false;  // an editor run whose table searches CR or LF rewrites the text through a work file

  // ---- Line ranges and references ----
  int CurrentListRow = 0;                    // row of the list that drives a run (0: none)
  int BlockStartLine = 0;                    // set when a range was written after the last input line
  bool BoundaryOutputWritten = false;        // boundary rows wrote output
  std::vector<TScriptLoop> ScriptLoopStack;  // open loops of the running script, innermost last

  // ---- The stores of a run ----
  TStringList SysVarValues;                    // item N is the value of "sysvar" N
  TDeepPtr<TSysListRegistry> SysListRegistry;  // unset outside a run

  // ---- Hand-over values of the run ----
  TStringList ArchiveCells;         // the archive of cells "{{N}}"
  std::int64_t LastLineIndex = 0;   // offset at which sequential line reading continues
  TStringList DeclaredIdentifiers;  // identifiers declared by the compiled table ("_declf.txt")
  TStringList HeldOutputLines;      // output lines held instead of written
  bool HoldOutputLines = false;     // output lines are held
  int SavedStepMode = 0;            // step mode kept over a pause
  std::string BlockInfoText;        // the information block function's text for the status
};

// The language state of the program: one object, reached from the run record as EDR->Lang().
extern TLangRunState LangRun;

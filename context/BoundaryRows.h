#pragma once
// Boundary rows: rows whose text begins with "<!>" or "<!!>" are not searched in the lines of a
// file. ProcessBoundaryContexts runs them as a small program before the first line of a file
// (the start rows at the head of the table) and after its last line (the end rows at its tail):
// "<!>" rows for every file, "<!!>" rows once per run (the start ones for the first file of the
// run or of the whole script, the end ones after the last file). A row may carry a loop keyword
// after its prefix: "repeat" ... "until" loops (the until row's first alternative ends the loop),
// "continue" and "break"; setcn jumps move the walk to another row of the range.
#include <string>

#include "foundation/RunState.h"
#include "foundation/StringList.h"

// Flags of the boundary rows (fields of the language state, foundation/RunState.h).
// The start rows are still to be applied to the current file: set for every new file by the
// per-file reset, cleared by the run driver once it applied them.
extern bool& StartBoundaryPending;
// The coming start processing is the first of the run (of the whole script when a script runs).
extern bool& FirstFileOfRun;
// The coming end processing is the one after the last file of the run.
extern bool& RunEndReached;

enum : int { BoundaryStart = 0, BoundaryEnd = 1 };

// Runs the boundary rows of the compiled table for the current file (kind 0 start, 1 end).
// Afterwards the caller reads ReplaceFailed and the run record's stop flag.
void ProcessBoundaryContexts(int kind);
// Whether the table has rows of that kind to run now (the rows may ask, or let events happen).
bool BoundaryRowsDue(int kind);

// The rows of a table as the boundary walk sees them, and the shared cells it works with. The
// compiled table gives the real ones; the walk's own rules (ranges, loops, jumps, failures) do
// not depend on how a row's condition is tested or its replacement built.
class TBoundaryTable {
 public:
  virtual ~TBoundaryTable() = default;
  // Entries of the compiled lists, and the row text of entry k (0-based).
  virtual int Count() const = 0;
  virtual std::string RowText(int k) const = 0;
  // Entries of the run record's row conditions (jump targets beyond them end the walk).
  virtual int ConditionCount() const = 0;
  // Tests row k's condition on the scratch text; sets the true condition number and the
  // condition-failure flag as the row-condition evaluator does.
  virtual bool Holds(int k, const TStringList& groups, const std::string& scratch) = 0;
  // Builds row k's replacement on the scratch text into newText; a failure sets the
  // replacement-failure flag.
  virtual void Build(int k, const std::string& scratch, int& pos, std::string& newText, TStringList& groups) = 0;
  // The replacement cell of row k, for the failure message.
  virtual std::string ReplacementText(int k) const = 0;

  // The shared cells: a pending setcn jump and its target, the number of the alternative that
  // held, the condition and replacement failures, the boundary flag.
  virtual bool& JumpPending() = 0;
  virtual std::string& JumpTarget() = 0;
  virtual int& TrueNumber() = 0;
  virtual bool& ConditionFailedFlag() = 0;
  virtual bool& ReplaceFailedFlag() = 0;
  virtual bool& InBoundaryFlag() = 0;
};

// The walk itself over the given table; returns the scratch text the rows built.
std::string RunBoundaryRows(TBoundaryTable& table, int kind);

// The compiled table of the run: its rows, the run record's row conditions, the condition
// evaluator and the replacement builder, with the shared cells of the context language.
class TCompiledBoundaryTable : public TBoundaryTable {
 public:
  int Count() const override;
  std::string RowText(int k) const override;
  int ConditionCount() const override;
  bool Holds(int k, const TStringList& groups, const std::string& scratch) override;
  void Build(int k, const std::string& scratch, int& pos, std::string& newText, TStringList& groups) override;
  std::string ReplacementText(int k) const override;
  bool& JumpPending() override;
  std::string& JumpTarget() override;
  int& TrueNumber() override;
  bool& ConditionFailedFlag() override;
  bool& ReplaceFailedFlag() override;
  bool& InBoundaryFlag() override;
};

// The loop keyword of a row text after its "<!>" / "<!!>" prefix: "repeat", "until",
// "continue", "break" (any letter case), or empty.
std::string BoundaryKeyword(const std::string& rowText);

#pragma once
// The short history of earlier cell, row and column contents of a table, which "Отменить
// редакцию" puts back. It is not a log of commands: before a cell may be edited, and before a
// command rearranges whole rows or columns, the contents concerned are copied here.
//
// Two lists, oldest first: the entries, and one line per step holding the number of entries
// the step recorded. Entry formats:
//   "c|r|text"           a cell (column and row from 0)
//   "R |r|cell\tcell\t"  a whole row, its cells from column 0, each followed by a tab;
//                        the newest entry of its step begins with "R*|"
//   "C |c|cell\tcell\t"  a whole column, likewise ("C*|" for the newest of its step)
// Texts are escaped so that every text comes back exactly: CR is "#13", LF "#10", a tab "#09"
// and "#" itself "#35". The entries never leave the program, so the escape is ours to choose;
// without the last two a tab would split a cell of a row entry and a typed "#13" would come
// back as a line break.
#include <string>
#include <vector>

class TTableUndoHistory {
 public:
  // The history keeps at most this many steps: a cell step is trimmed after it is added (so at
  // most nine remain), a row or column step before (so at most ten remain).
  static constexpr int StepLimit = 10;

  // One cell's earlier text, as an undo writes it back.
  struct TCell {
    int Col = 0;
    int Row = 0;
    std::string Text;
  };
  // One whole row or column: its number and its cells from the first column or row.
  struct TLine {
    int Index = 0;
    std::vector<std::string> Cells;
  };

  // A cell step: one entry and the step "1", then the oldest step is dropped at the limit.
  void AddCellStep(int col, int row, const std::string& text);
  // A row step (kind 'R') or column step (kind 'C') of the given lines, the last one marked as
  // the newest. Cell steps at the end of the history are dropped first: the rearrangement
  // moves the cells they name, so undoing them afterwards would write into the wrong places.
  void AddLineStep(char kind, const std::vector<TLine>& lines);
  // Removes the newest step and gives the cells to write back, newest entry first; empty when
  // the history is empty.
  std::vector<TCell> TakeLastStep();
  // Drops the oldest steps while the history holds StepLimit steps or more.
  void TrimTableUndoHistory();
  void Clear();

  bool Empty() const { return steps_.empty(); }
  int StepCount() const { return static_cast<int>(steps_.size()); }
  // The entries and the step lines, oldest first.
  const std::vector<std::string>& TableUndoLines() const { return lines_; }
  const std::vector<std::string>& TableUndoSteps() const { return steps_; }

 private:
  std::vector<std::string> lines_;
  std::vector<std::string> steps_;
};

// The texts joined, each escaped as above and followed by a tab.
std::string JoinCellsForUndo(const std::vector<std::string>& texts);
// A text escaped for an entry, and back.
std::string EscapeUndoText(const std::string& text);
std::string UnescapeUndoText(const std::string& text);

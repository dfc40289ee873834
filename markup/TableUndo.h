#pragma once
// The table editor's history of steps, which "Отменить редакцию" (Ctrl+Z) takes back and
// "Вернуть редакцию" (Ctrl+Y) makes again.
//
// A step is what one command changed: for every item of the table it touched (a cell of the
// 100 x 100 places, the title, a column width or row height, a count, a fixed zone, a margin,
// an option) the value before the command and the value after it. Undoing writes the values
// before back, redoing the values after; so a deleted row comes back at its place with every
// cell that moved up, and an inserted column goes with everything it pushed aside. The history
// never holds a step it could not take back exactly: the table model records every change it
// makes into the open step, and a change made with no step open (a table read from a file)
// empties the history.
#include <cstddef>
#include <string>
#include <vector>

// One changed item: its number (the model's own numbering) and its value before and after,
// a text or a number as the item is.
struct TTableChange {
  int Item = 0;
  std::string TextBefore, TextAfter;
  int NumberBefore = 0, NumberAfter = 0;
  bool Unchanged() const;
};

struct TTableStep {
  std::vector<TTableChange> Changes;  // in the order the items were first changed
  // A step that a next change of the same one item joins (a column edge dragged, the title
  // typed): one undo takes back the whole drag.
  bool Joinable = false;
};

class TTableUndoHistory {
 public:
  // The oldest steps are dropped beyond this many steps, or while the texts the steps hold pass
  // TextBudget bytes (the newest step always stays).
  static constexpr int StepLimit = 1000;
  static constexpr size_t TextBudget = size_t{64} << 20;

  // A new step: the steps undone before it can no longer be redone. A joinable step whose one
  // item is the one item of the step added just before it (nothing undone or redone between),
  // itself joinable, joins it: that step keeps its value before and takes this one's value
  // after (and goes when the two are equal).
  void Add(TTableStep step);
  // The step the next undo takes back (it then counts as undone), or null.
  const TTableStep* TakeUndo();
  // The step the next redo makes again (it then counts as done again), or null.
  const TTableStep* TakeRedo();
  void Clear();

  bool Empty() const { return steps_.empty(); }
  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  // Steps that can be undone and redone.
  int UndoCount() const { return static_cast<int>(done_); }
  int RedoCount() const { return static_cast<int>(steps_.size() - done_); }

 private:
  void Trim();

  std::vector<TTableStep> steps_;  // oldest first
  size_t done_ = 0;                // steps_[0, done_) are done, the rest undone
  std::vector<size_t> bytes_;      // the text bytes each step holds
  bool joinOpen_ = false;          // the newest step was added joinable and may be joined
};

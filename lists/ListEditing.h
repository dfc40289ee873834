#pragma once
// Editing the file lists (FileLists.h) in their grid, with undo and redo.
//
// The keys of the list window work on the model, so the filters that delete rows through them
// (and tests) need no window: table-row keys act on both lists and their marks at once, cell
// keys on the current list (SelectRightList) only. A key that acts on a range takes the rows from
// the current row to the selection anchor (Anchor, -1: the current row alone).
//
// Every change made by a key or by the in-place editor is one step of the undo history. The
// history belongs to the run record EDR (UndoHistory, UndoPos, ResultListMax): every editing run
// creates a new record and frees it at its end, and the history goes with it; recording a step
// creates a record when none exists. Steps are kept within a size budget (the record's
// ResultListMax, [Options] mszRLst): a step's size is the length of its two texts + 28.
#include <string>
#include <vector>

// One step of the undo history.
//
//   step                        First                          Second
//   rows or cells inserted      n + 1 empty lines              the same
//   table rows deleted (kind 0) left marks line, left items    right marks line, right items
//   cells of the left list      marks line, items              empty marks line
//   cells of the right list     empty marks line               marks line, items
//   a cell's text changed       the new text                   the old text
//
// A marks line holds the marks of the rows, one per row, joined by single blanks (an empty mark
// keeps its place between two blanks).
struct TUndoEntry {
  int Kind = 0;             // 0 table rows, 1 the left list, 2 the right list
  bool Structural = false;  // rows or cells were inserted or deleted; false: one cell's text
  bool Deletion = false;    // the step deleted; false: it inserted or changed
  int Row = 0;              // the first row concerned
  std::vector<std::string> First;
  int FirstLength = 0;  // characters of the first text
  std::vector<std::string> Second;
  int SecondLength = 0;
  int Size() const { return FirstLength + SecondLength + 28; }
};

// Records a step (texts as CR LF texts, see TUndoEntry); nothing while a script is replayed.
void PushUpdateHistory(const std::string& first, const std::string& second, int kind, bool structural,
                       bool deletion, int row);
// Makes room for a step of the given combined text length: drops the steps after the current
// one, then, while the kept steps and the new one exceed the budget, the older half of the kept
// steps; and appends an empty current step.
void CutUpdateHistory(int length);
// Applies the current step: 0 undoes it, 1 redoes it. The grid's current row becomes the
// step's row.
void StepUpdateHistory(int direction);

// Undo and redo can be chosen (there is a step to undo, resp. to redo).
bool CanUndoListEdit();
bool CanRedoListEdit();
// "Отменить" and "Вернуть"; false when there was nothing to do.
bool UndoListEdit();
bool RedoListEdit();

// Keys of the list grid.
enum class TListKey {
  Enter,        // empty table rows added at the end, one per row of the range
  AltIns,       // empty table rows inserted at the current row
  AltDel,       // the table rows of the range deleted
  ShiftAltIns,  // empty cells inserted into the current list at the current row; all marks cleared
  ShiftAltDel,  // the cells of the range deleted from the current list; all marks cleared
  CtrlC,        // the current row's cells to the clipboard
  CtrlV,        // clipboard lines into the current row's cells
};
// Applies a key to the lists, recording its step; false when it did nothing.
bool ApplyListKey(TListKey key);
// Number of rows a range key acts on (the window's menu says "строку" or "строки").
int ListKeyRowCount();

// The in-place editor left the cell (row, col) whose text was oldText when it came: a changed
// item gives a text step.
void RecordListCellEdit(int row, int col, const std::string& oldText);
// A double click on a mark cell (column 1 or 4): "*" and empty change places; no step.
void ToggleListMark(int row, int col);
// A row added at the end when the current row is the last one (a character typed in the grid).
void AddListRowAtEnd();

#pragma once
// Loops in a recorded script: "#ЦИКЛ:" + label + "?" + file put before the header of one
// operation and "#КОНЕЦ:" + label after the last line of another, with an undo of each insertion.
// The operations are found by their headers: the first line holding "#[" and "{" + number + "}".
#include <string>
#include <vector>

// The line of the header of operation number, searched from line from; -1 when there is none.
int FindScriptOperation(const std::vector<std::string>& lines, int number, size_t from = 0);

enum class LoopInsert {
  Done,
  NoValueFile,  // the value file is blank: nothing inserted
  NoOperation,  // no header carries the number: nothing inserted
};

// The script's lines and the copies taken before each insertion.
struct TScriptLoopDesign {
  std::vector<std::string> Lines;
  std::vector<std::vector<std::string>> LoopUndoStack;

  // Puts "#ЦИКЛ:" + label + "?" + valueFile (as typed) before the header of operation number.
  LoopInsert AddLoopStart(int operation, int label, const std::string& valueFile);
  // Puts "#КОНЕЦ:" + label after the last line of operation number: before the next header, above
  // the blank, comment ("!") and skipped-block ("{") lines just above it; at the end of the script
  // when the operation is the last.
  LoopInsert AddLoopEnd(int operation, int label);
  // The lines as they were before the last insertion; false when there is nothing to undo.
  bool Undo();
  bool CanUndo() const { return !LoopUndoStack.empty(); }
};

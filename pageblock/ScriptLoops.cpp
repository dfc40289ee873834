/*
 * Inserts loop lines around numbered operations of a script held as lines, saving the whole text
 * before each change so that Undo can step back. Positions are searched anew on each call, as
 * insertions shift them.
 */
#include "pageblock/ScriptLoops.h"

#include "foundation/TextHelpers.h"

int FindScriptOperation(const std::vector<std::string>& lines, int number, size_t from) {
  // The braces keep 1 from matching inside "{12}".
  const std::string mark = "{" + std::to_string(number) + "}";
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].find("#[") != std::string::npos && lines[i].find(mark) != std::string::npos)
      return static_cast<int>(i);
  return -1;
}

LoopInsert TScriptLoopDesign::AddLoopStart(int operation, int label, const std::string& valueFile) {
  if (Trim(valueFile).empty()) return LoopInsert::NoValueFile;
  const int header = FindScriptOperation(Lines, operation);
  if (header < 0) return LoopInsert::NoOperation;
  // Saved only after the checks, so a refused insert leaves no undo step.
  LoopUndoStack.push_back(Lines);
  Lines.insert(Lines.begin() + header, "#ЦИКЛ:" + std::to_string(label) + "?" + valueFile);
  return LoopInsert::Done;
}

LoopInsert TScriptLoopDesign::AddLoopEnd(int operation, int label) {
  const int header = FindScriptOperation(Lines, operation);
  if (header < 0) return LoopInsert::NoOperation;
  int next = -1;
  // The script's end line contains "#[" too, so a loop closing the last operation lands before it,
  // where it is still read.
  for (size_t i = static_cast<size_t>(header) + 1; i < Lines.size() && next < 0; ++i)
    if (Lines[i].find("#[") != std::string::npos) next = static_cast<int>(i);
  LoopUndoStack.push_back(Lines);
  const std::string end = "#КОНЕЦ:" + std::to_string(label);
  if (next < 0) {
    Lines.push_back(end);
    return LoopInsert::Done;
  }
  // The blank, comment and skipped-block lines just above the next header belong to it.
  int at = next;
  // With the next header at 9, a blank line at 8 and a comment at 7, the end goes in at 7; it
  // never rises above the operation's own header.
  while (at - 1 > header) {
    const std::string above = Trim(Lines[static_cast<size_t>(at) - 1]);
    if (!above.empty() && above[0] != '!' && above[0] != '{') break;
    --at;
  }
  Lines.insert(Lines.begin() + at, end);
  return LoopInsert::Done;
}

// Each call takes back one insertion, the latest first.
bool TScriptLoopDesign::Undo() {
  if (LoopUndoStack.empty()) return false;
  Lines = std::move(LoopUndoStack.back());
  LoopUndoStack.pop_back();
  return true;
}

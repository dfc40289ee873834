/*
 * Compiles small tables and feeds text lines through a caller's pass function, keeping the run
 * state in EDR and the context globals between passes. Each line is passed again over its own
 * output until nothing is found or the position is behind its end. The row restart between passes
 * and lines honours pending jumps, so a jump can carry over to the next line.
 */
#include "support/TableDriver.h"

#include <algorithm>
#include <cstdlib>

#include "context/ContextErrors.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "foundation/EditRec.h"

bool CompileTableRows(std::initializer_list<std::pair<const char*, const char*>> rows) {
  ContextTable t;
  t.Titles = {"", "Поиск", "Замена", ""};
  for (const auto& [s, r] : rows) t.Rows.push_back({"", s, r, ""});
  return Raise(BuildContextLists(t));
}

void RestartTableRow(bool clearJump) {
  TEditRec& e = *EDR;
  if (SetcnPending) {
    // The jump target counts from 1. Without clearJump it stays pending, so a later restart goes
    // to the same row.
    e.RowIndex = std::atoi(SetcnShift.c_str()) - 1;
    if (clearJump) SetcnPending = false;
    return;
  }
  const size_t hn = static_cast<size_t>(GetHeaderNumber(CurrentGroupHeader));
  // A group flag is the 1-based first row of the group; 0 or a missing flag leads to the first row
  // of the table.
  e.RowIndex = hn < e.GroupFlags.size() && e.GroupFlags[hn] > 0 ? e.GroupFlags[hn] - 1 : 0;
}

std::vector<std::string> DriveTableLines(const std::function<bool(std::string&)>& apply,
                                         const std::vector<std::string>& input,
                                         const std::function<void(int)>& afterLine, std::vector<int>* finds) {
  TEditRec& e = *EDR;
  ResetEditFileState();
  e.FileLineCount = static_cast<int>(input.size());
  if (finds) finds->assign(input.size() + 1, 0);
  std::vector<std::string> out;
  for (e.LineNumber = 1;; ++e.LineNumber) {
    const bool past = e.LineNumber > e.FileLineCount;
    // A group still open after the last line gets one extra, empty line to close on.
    if (past && (!e.GroupOpen || e.LineNumber > e.FileLineCount + 1)) break;
    const std::string line = past ? std::string() : input[static_cast<size_t>(e.LineNumber - 1)];
    RereadPending = false;
    e.InputLine = line;
    // As the line reader gives a line to a table that searches line ends: with the line end it
    // has, noted.
    e.LineEndRead.clear();
    if (ContextHasCR || ContextHasLF) {
      if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) e.LineEndRead = "\r\n";
      else if (!line.empty() && (line.back() == '\n' || line.back() == '\r')) e.LineEndRead = line.substr(line.size() - 1);
    }
    e.LinePos = line.empty() ? 0 : 1;
    for (int pass = 0; pass < 100; ++pass) {
      std::string shown;
      const bool found = apply(shown);
      if (e.StepMode == StepStop) return out;
      if (!found) {
        // The jump is kept here because the restart after the line still needs it for the next
        // line.
        RestartTableRow(false);
        break;
      }
      // Finds on the extra line are counted with the last real one.
      if (finds) ++(*finds)[static_cast<size_t>(std::min(e.LineNumber, e.FileLineCount))];
      if (static_cast<int>(e.OutputLine.size()) < e.LinePos) break;
      e.InputLine = e.OutputLine;
      RestartTableRow(true);
    }
    const std::string result = e.OutputLine;
    bool toBlock = (e.GroupOpen && (!ReturnPending || ReturnKeepsBlock)) || BlockClosedOnLine;
    if (e.BlockComplete && BlockEndLineAdded) {
      BlockEndLineAdded = false;
      // A block that starts and ends on this line already holds it, so it is not added twice.
      if (e.LineNumber == BlockStartLine) toBlock = false;
    }
    if (toBlock) {
      e.BlockList->Add(result);
      BlockClosedOnLine = false;
    }
    if (!past) out.push_back(result);
    if (afterLine) afterLine(e.LineNumber);
    e.InputLine.clear();
    e.OutputLine.clear();
    RestartTableRow(true);
  }
  return out;
}

#include "context/BoundaryRows.h"
#include "context/ContextErrors.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "context/ReplaceBuilder.h"
#include "context/RowConditions.h"
#include "context/TraceHooks.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

bool& StartBoundaryPending = LangRun.StartBoundaryPending;
bool& FirstFileOfRun = LangRun.FirstFileOfRun;
bool& RunEndReached = LangRun.RunEndReached;

namespace {

// Every new file gets its start rows and is not yet the end of the run.
void ResetBoundaryRowsForFile() {
  RunEndReached = false;
  StartBoundaryPending = true;
}
[[maybe_unused]] const bool ResetRegistered = (RegisterEditFileReset(ResetBoundaryRowsForFile), true);

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool IsFileRow(const std::string& s) { return StartsWith(s, "<!>"); }
bool IsRunRow(const std::string& s) { return StartsWith(s, "<!!>"); }
bool IsBoundaryRow(const std::string& s) { return IsFileRow(s) || IsRunRow(s); }

std::int64_t FileBytes(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(ToFsPath(path), ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

// A jump target as a 1-based row number: "+n" and "-n" count from the current row, "0" is the
// current row itself; anything that is not a number gives 0 (no row).
long AbsoluteTarget(const std::string& target, long current) {
  if (target.empty()) return 0;
  char* end = nullptr;
  long n = std::strtol(target.c_str(), &end, 10);
  if (end == target.c_str() || *end != '\0') return 0;
  if (target[0] == '+' || target[0] == '-') return current + n;
  if (n == 0) return current;
  return n;
}

struct Range {
  int first = 0;
  int last = -1;
};

// The rows a call runs, 0-based and inclusive; empty when first > last.
//
//   head: [<!!> ... <!!>][<!> ... <!>]  ordinary rows  [<!> ... <!>][<!!> ... <!!>] :tail
//          first file only  every file                  every file    after the last file
Range BoundaryRange(const TBoundaryTable& table, int kind) {
  Range r;
  const int n = table.Count();
  if (kind == BoundaryStart) {
    int lead = 0;
    while (lead < n && IsBoundaryRow(table.RowText(lead))) ++lead;
    int runRows = 0;
    while (runRows < n && IsRunRow(table.RowText(runRows))) ++runRows;
    r.first = FirstFileOfRun ? 0 : runRows;
    r.last = lead - 1;
    return r;
  }
  int tail = n;  // start of the trailing "<!!>" rows
  while (tail > 0 && IsRunRow(table.RowText(tail - 1))) --tail;
  if (RunEndReached) {
    r.first = tail;
    r.last = n - 1;
    return r;
  }
  // The file's end rows are the "<!>" rows just before the run's end rows, so a table can hold
  // both kinds at its tail.
  int first = tail;
  while (first > 0 && IsFileRow(table.RowText(first - 1))) --first;
  r.first = first;
  r.last = tail - 1;
  return r;
}

void WriteRangeProtocolLine(int kind, const Range& r) {
  if (ProtocolOff || !EDR || EDR->ProtocolKind != 5) return;
  const bool once = kind == BoundaryStart ? FirstFileOfRun : RunEndReached;
  std::string title;
  if (kind == BoundaryStart)
    title = once ? "Начальный граничный контекст " : "Начальный граничный контекст  ";
  else
    title = once ? "Конечный граничный контекст " : "Конечный граничный контекст  ";
  AppendProtocolLine(TranslateStr(title, KeepRussianTexts) + (once ? "<![!]>: " : "<!>: ") + std::to_string(r.first + 1) + " - " +
                     std::to_string(r.last + 1));
}

void SetOutputMark(int kind) {
  if (!EDR) return;
  if (kind == BoundaryEnd) {
    if (!EDR->WorkFileName.empty() && FileExists(EDR->WorkFileName)) EDR->OutputMark = FileBytes(EDR->WorkFileName);
  } else {
    EDR->OutputMark = EDR->SummaryFileOn ? FileBytes(ProgramFile(kSummaryFile)) : 0;
  }
}

void RequestStop() {
  if (EDR) EDR->StopRequested = true;
}

}  // namespace

std::string BoundaryKeyword(const std::string& rowText) {
  size_t from = IsRunRow(rowText) ? 4 : IsFileRow(rowText) ? 3 : 0;
  std::string rest;
  for (size_t i = from; i < rowText.size() && rest.size() < 8; ++i) {
    char c = rowText[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    rest += c;
  }
  for (const char* kw : {"repeat", "until", "continue", "break"})
    if (StartsWith(rest, kw)) return kw;
  return {};
}

namespace {
std::string BoundaryWalk(TBoundaryTable& table, int kind);
}  // namespace

std::string RunBoundaryRows(TBoundaryTable& table, int kind) {
  std::string scratch;
  ContextStatus status;
  {
    // The walk's errors are reported once, when it ends.
    TContextScope scope;
    scratch = BoundaryWalk(table, kind);
    status = scope.Result(true);
  }
  Raise(status);  // to a stage that runs the walk inside its own, or shown
  return scratch;
}

namespace {

std::string BoundaryWalk(TBoundaryTable& table, int kind) {
  table.InBoundaryFlag() = true;
  table.ReplaceFailedFlag() = false;
  const Range range = BoundaryRange(table, kind);
  // The output written so far is measured for the end rows that run; a file's end without such
  // rows asks the work file nothing (the next file's start sets the mark again).
  if (kind != BoundaryEnd || range.first <= range.last) SetOutputMark(kind);
  if (range.first <= range.last) WriteRangeProtocolLine(kind, range);

  std::string scratch;
  int pos = 0;
  TStringList groups;
  groups.Add("0|0");
  std::vector<int> loopStarts;  // 1-based numbers of the open repeat rows
  std::vector<int> loopEnds;    // 0-based indexes of their until rows, innermost last

  auto fail = [&](const std::string& message) {
    if (!message.empty()) RaiseContextError({ContextErrorCode::Message, message});
    table.ReplaceFailedFlag() = true;
    RequestStop();
    Ui().BusyCursor(false);
  };

  int i = range.first;
  while (i <= range.last) {
    if (table.JumpPending()) {
      // The walk stays inside its range: a target outside it, or beyond the row conditions,
      // ends the walk without error.
      const long t = AbsoluteTarget(table.JumpTarget(), i + 1);
      table.JumpPending() = false;
      if (t < range.first + 1 || t > range.last + 1 || t > table.ConditionCount()) break;
      i = static_cast<int>(t - 1);
    }

    if (EditStopRequested()) {
      if (EDR) EDR->StepMode = StepStop;
      table.ReplaceFailedFlag() = true;
      if (!EDR || EDR->StopError.empty()) RaiseEscStop();
      Ui().BusyCursor(false);
      if (EDR && EDR->ProtocolKind == 5) SaveTotalProtocol();
      break;
    }

    const std::string keyword = BoundaryKeyword(table.RowText(i));
    if (keyword == "repeat") {
      bool wrong = !loopEnds.empty() && loopEnds.back() < i && i < table.ConditionCount();
      if (!wrong) {
        loopStarts.push_back(i + 1);
        int depth = 0;
        for (int j = i + 1; j <= range.last; ++j) {
          const std::string kw = BoundaryKeyword(table.RowText(j));
          if (kw == "repeat") {
            ++depth;
          } else if (kw == "until") {
            if (depth == 0) {
              loopEnds.push_back(j);
              if (table.JumpPending() && AbsoluteTarget(table.JumpTarget(), i + 1) == j + 1) table.JumpPending() = false;
              break;
            }
            --depth;
          }
        }
        wrong = loopStarts.size() != loopEnds.size();
      }
      if (wrong) {
        fail(TranslateStr("Граничный контекст содержит неверный цикл") + "\r\n" + std::to_string(i + 1) + " - " +
             std::to_string(loopEnds.empty() ? 0 : loopEnds.back() + 1));
        break;
      }
    }

    int next = i + 1;
    if (table.Holds(i, groups, scratch)) {
      std::string newText;
      table.Build(i, scratch, pos, newText, groups);
      if (table.ReplaceFailedFlag()) {
        fail(TranslateStr("Неверно задан граничный контекст замены") + "\r\n" + table.ReplacementText(i));
        break;
      }
      scratch = newText;
      if (table.JumpPending()) table.JumpTarget() = std::to_string(AbsoluteTarget(table.JumpTarget(), i + 1));

      if (!loopEnds.empty() && !table.JumpPending()) {
        if (keyword == "continue") {
          table.JumpPending() = true;
          table.JumpTarget() = std::to_string(loopEnds.back() + 1);
        } else if (keyword == "break") {
          table.JumpPending() = true;
          table.JumpTarget() = std::to_string(loopEnds.back() + 2);
          loopStarts.pop_back();
          loopEnds.pop_back();
        }
      }
      if (!loopEnds.empty()) {
        if (i == loopEnds.back()) {
          if (table.TrueNumber() == 1) {
            loopStarts.pop_back();
            loopEnds.pop_back();
          } else {
            next = loopStarts.back();  // the row after the repeat row
          }
        } else if (i > loopEnds.back()) {
          while (!loopEnds.empty() && loopEnds.back() < i) {
            loopStarts.pop_back();
            loopEnds.pop_back();
          }
        }
      }
    } else {
      if (table.ConditionFailedFlag()) {
        fail({});
        break;
      }
      if (!loopEnds.empty() && i == loopEnds.back()) next = loopStarts.back();
    }
    i = next;
  }
  table.InBoundaryFlag() = false;
  return scratch;
}

}  // namespace

int TCompiledBoundaryTable::Count() const {
  return static_cast<int>(std::min(SearchPatList.size(), ReplacePatList.size()));
}
std::string TCompiledBoundaryTable::RowText(int k) const { return SearchPatList[static_cast<size_t>(k)]->Text; }
int TCompiledBoundaryTable::ConditionCount() const {
  return EDR ? static_cast<int>(EDR->RowConditions.size()) : 0;
}
bool TCompiledBoundaryTable::Holds(int k, const TStringList& groups, const std::string& scratch) {
  int number = 0;
  return EvalContextCondition(&groups, scratch, k, number);
}
void TCompiledBoundaryTable::Build(int k, const std::string& scratch, int& pos, std::string& newText,
                                   TStringList& groups) {
  // The debug trace follows a boundary row as it follows any other row of the table.
  const bool trace = EDR && EDR->ProtocolKind == 5 && DebugTraceOn && IsTraceRow(k) && IsTraceLine(EDR->LineNumber);
  if (trace) TraceEditStep(scratch, pos, k, groups);
  BuildReplacement(*ReplacePatList[static_cast<size_t>(k)], scratch, pos, newText, groups);
  if (trace) TraceContextVars(newText, k + 1, groups);
}
std::string TCompiledBoundaryTable::ReplacementText(int k) const {
  return ReplacePatList[static_cast<size_t>(k)]->Text;
}
bool& TCompiledBoundaryTable::JumpPending() { return SetcnPending; }
std::string& TCompiledBoundaryTable::JumpTarget() { return SetcnShift; }
int& TCompiledBoundaryTable::TrueNumber() { return TrueConditionNumber; }
bool& TCompiledBoundaryTable::ConditionFailedFlag() { return ConditionFailed; }
bool& TCompiledBoundaryTable::ReplaceFailedFlag() { return ReplaceFailed; }
bool& TCompiledBoundaryTable::InBoundaryFlag() { return InBoundaryContexts; }

void ProcessBoundaryContexts(int kind) {
  TCompiledBoundaryTable table;
  RunBoundaryRows(table, kind);
}

bool BoundaryRowsDue(int kind) {
  TCompiledBoundaryTable table;
  const Range range = BoundaryRange(table, kind);
  return range.first <= range.last;
}

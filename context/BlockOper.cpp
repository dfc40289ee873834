// BlockOper: operations on the lines of the edit block and of archive cells (save, repl, insb,
// inse, add, del, coll), and the control of the run (setln, setcn, setst, brk, reted, retbl,
// brkbl): the handler sets the cells that the line interpreter and the run driver act on.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "context/BlockFunctions.h"
#include "context/BlockStores.h"
#include "context/ContextState.h"
#include "context/Expression.h"
#include "context/LineInterpreter.h"
#include "context/LineRanges.h"
#include "context/RecordLines.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

constexpr BlockGroup kGroup = BlockGroup::Oper;
const char* const kShiftTag = "BlockOper (setln|setst|setcn):";
const char* const kCallTag = "BlockOper (reted|retbl):";
const char* const kShiftReason = "недопустимый параметр сдвига> ";
const char* const kBadRange = "недопустимый диапазон блока> ";

bool FailTag(const std::string& tag, const std::string& reason, const std::string& detail = {}) {
  ShowBlockMsg(tag, reason, detail);
  return false;
}
bool Fail(const std::string& reason, const std::string& detail = {}) {
  return FailTag(BlockTag(kGroup), reason, detail);
}

bool IsEmptyLine(const std::string& s) { return s.empty() || s == "\r\n"; }

// ---- Read and write blocks ----------------------------------------------------------------

enum class Store { Literal, Archive, Edit };
struct Block {
  Store store = Store::Edit;
  int cell = 0;      // archive cell
  std::string text;  // the literal as lines: "#13#10" decoded; an explicit "" is empty
};

bool ParseBlock(const std::string& arg, bool write, Block& b) {
  b = Block{};
  const std::string t = Trim(arg);
  if (!write && arg == "\"\"") {  // an explicitly empty text
    b.store = Store::Literal;
    return true;
  }
  if (!t.empty() && t != "10" && t.find('{') == std::string::npos) {
    if (write) return Fail("недопустимый параметр чтения/записи> ", arg);
    b.store = Store::Literal;
    b.text = DecodeLineBreaks(arg);
    return true;
  }
  BlockRef ref;
  std::string reason, detail;
  if (!ParseBlockRef(t, ref, reason, detail)) return Fail(reason, detail);
  if (ref.kind == BlockRefKind::Archive) {
    b.store = Store::Archive;
    b.cell = ref.number;
    return true;
  }
  if (ref.kind == BlockRefKind::EditBlock) return true;
  return Fail("недопустимый параметр чтения/записи> ", arg);
}

// ---- Line ranges --------------------------------------------------------------------------

struct Range {
  int a = 1, b = -1;
  std::string textA, textB;  // as written, for the messages
};

std::string RangeText(const Range& r) { return r.textA + ".." + r.textB; }

// A bound written as a small computation ("2+1", "-1-1") is computed first.
bool ComputedBound(std::string& bound) {
  const std::string t = Trim(bound);
  if (t.size() < 2 || t.find_first_of("+-", 1) == std::string::npos) return true;
  if (t.find_first_not_of("0123456789+-*/() ") != std::string::npos) return true;
  std::string v = t;
  if (!Raise(EvaluateExpression(v, true, true, true))) return false;
  bound = Trim(v);
  return true;
}

bool ParseRange(const std::string& a, const std::string& b, Range& r) {
  r.textA = a;
  r.textB = b;
  std::string x = a, y = b;
  if (!ComputedBound(x) || !ComputedBound(y)) return false;
  if (!ParseIntText(Trim(x), r.a) || !ParseIntText(Trim(y), r.b)) return Fail(kBadRange, RangeText(r));
  return true;
}

// Positions 3 and 4: "a..b", one number, or the name of a range file whose first line holds
// the ranges separated by blanks.
bool ParseRanges(const std::string& text, std::vector<Range>& out) {
  out.clear();
  const std::string t = Trim(text);
  const size_t dots = t.find("..");
  if (dots != std::string::npos) {
    Range r;
    if (!ParseRange(t.substr(0, dots), t.substr(dots + 2), r)) return false;
    out.push_back(r);
    return true;
  }
  std::string single = t;
  if (!ComputedBound(single)) return false;
  int n = 0;
  if (ParseIntText(Trim(single), n)) {
    out.push_back({n, n, t, t});
    return true;
  }
  // A range file, made empty when it does not exist yet.
  const std::string path = BlockFilePath(t);
  if (t.empty() || (!FileExists(path) && !AppendToFile(path, ""))) return Fail("недопустимое имя рабочего файла> ", t);
  std::string bytes;
  ReadWholeFile(path, bytes);
  const std::vector<std::string> lines = SplitLines(bytes);
  const std::string first = lines.empty() ? std::string() : lines[0];
  if (first.find(' ') == std::string::npos) return Fail(kBadRange, Trim(first) + "..");
  for (const std::string& field : SplitLinesAt(first, " ")) {
    if (field.empty()) continue;
    const size_t d = field.find("..");
    Range r;
    if (d == std::string::npos ? !ParseRange(field, field, r) : !ParseRange(field.substr(0, d), field.substr(d + 2), r))
      return false;
    out.push_back(r);
  }
  if (out.empty()) return Fail(kBadRange, "..");
  return true;
}

// The range made absolute against a list of count lines; false when it does not fit (an
// empty list takes any range, selecting nothing).
bool FitRange(int count, const Range& r, int& from, int& to) {
  from = r.a < 0 ? r.a + count + 1 : r.a;
  to = r.b < 0 ? r.b + count + 1 : r.b;
  if (count == 0) return true;
  return from >= 1 && from <= count && to >= 1 && to <= count;
}

// Lines from..to (1-based, inclusive) that exist; nothing when to < from.
std::vector<std::string> Slice(const std::vector<std::string>& lines, int from, int to) {
  const int n = static_cast<int>(lines.size());
  from = std::max(from, 1);
  to = std::min(to, n);
  if (to < from) return {};
  return {lines.begin() + (from - 1), lines.begin() + to};
}

void DropEmptyLines(std::vector<std::string>& lines) {
  lines.erase(std::remove_if(lines.begin(), lines.end(), IsEmptyLine), lines.end());
}

// ---- The operations on blocks --------------------------------------------------------------

struct Call {
  std::string op;
  Block read, write;
  std::vector<Range> readRanges, writeRanges;
  std::string writeFlag;  // "false", "true", "true1"
  bool skipEmpty = false;
  bool blockChanged = false;
};

std::vector<std::string> ReadLinesOf(const Block& b) {
  switch (b.store) {
    case Store::Literal:
      return BlockTextLines(b.text);
    case Store::Archive:
      return BlockTextLines(ArchiveCells[b.cell - 1]);
    case Store::Edit:
      return EditBlock() ? ListLines(*EditBlock()) : std::vector<std::string>{};
  }
  return {};
}

bool Save(Call& c, const Range& rr) {
  const std::string tag = BlockTag(kGroup, "save");
  std::string text;
  if (c.read.store == Store::Literal) {
    text = c.read.text;
  } else if (c.read.store == Store::Archive) {
    return FailTag(tag, "недопустимый атрибут чтения");
  } else {
    const std::vector<std::string> lines = ReadLinesOf(c.read);
    int from = 0, to = 0;
    if (!FitRange(static_cast<int>(lines.size()), rr, from, to)) return Fail(kBadRange, RangeText(rr));
    std::vector<std::string> part = Slice(lines, from, to);
    if (c.skipEmpty) DropEmptyLines(part);
    text = JoinBlockLines(part);
  }
  if (c.write.store != Store::Archive) {
    // This message of the group has the reason on the tag's line.
    RaiseContextError({ContextErrorCode::Message,
                       TranslateStr("Функция ") + tag + " " + TranslateStr("недопустимый атрибут записи")});
    return false;
  }
  EnsureArchiveCells(c.write.cell);
  ArchiveCells[c.write.cell - 1] = text;
  return true;
}

bool Replace(Call& c, const Range& rr, const Range& wr) {
  if (c.read.store != Store::Literal && !EditBlock()) return Fail("нет блока редактирования");
  if (c.read.store == Store::Archive && c.read.cell > ArchiveCells.Count()) return Fail("нет архива чтения");
  if (c.read.store == Store::Archive && c.write.store == Store::Archive)
    return Fail("недопустимый атрибут чтения/записи");

  const std::vector<std::string> source = ReadLinesOf(c.read);
  int a = 0, b = 0;
  if (!FitRange(static_cast<int>(source.size()), rr, a, b))
    return FailTag("BlockOper (repl/inse/insb):", kBadRange, RangeText(rr));
  std::vector<std::string> middle = Slice(source, a, b);

  if (c.write.store == Store::Archive) EnsureArchiveCells(c.write.cell);
  const std::vector<std::string> target =
      c.write.store == Store::Archive ? BlockTextLines(ArchiveCells[c.write.cell - 1]) : ListLines(EnsureEditBlock());
  int from = 0, to = 0;
  if (!FitRange(static_cast<int>(target.size()), wr, from, to))
    return FailTag("BlockOper (repl|inse|insb):", kBadRange, RangeText(wr));
  const int n = static_cast<int>(target.size());
  std::vector<std::string> before, after;
  if (c.op == "repl") {
    before = Slice(target, 1, from - 1);
    after = Slice(target, std::max(to, from - 1) + 1, n);  // a backward range replaces nothing
  } else if (c.op == "insb") {
    before = Slice(target, 1, from - 1);
    after = Slice(target, from, n);
  } else {  // inse
    before = Slice(target, 1, to);
    after = Slice(target, to + 1, n);
  }
  if (c.skipEmpty) {
    DropEmptyLines(before);
    DropEmptyLines(middle);
    DropEmptyLines(after);
  }
  std::vector<std::string> result = std::move(before);
  result.insert(result.end(), middle.begin(), middle.end());
  result.insert(result.end(), after.begin(), after.end());
  if (c.write.store == Store::Archive) {
    ArchiveCells[c.write.cell - 1] = JoinBlockLines(result);
  } else {
    SetListLines(EnsureEditBlock(), result);
    c.blockChanged = true;
  }
  return true;
}

bool Add(Call& c, const Range& rr) {
  const std::string tag = BlockTag(kGroup, "add");
  if (c.read.store == Store::Edit || c.write.store != Store::Edit)
    return FailTag(tag, "недопустимый атрибут чтения/записи");
  std::vector<std::string> lines;
  if (c.read.store == Store::Literal) {
    lines = BlockTextLines(c.read.text);
  } else {
    if (c.read.cell > ArchiveCells.Count()) return Fail("нет архива чтения");
    const std::vector<std::string> cell = ReadLinesOf(c.read);
    int a = 0, b = 0;
    if (!FitRange(static_cast<int>(cell.size()), rr, a, b)) return Fail(kBadRange, RangeText(rr));
    lines = Slice(cell, a, b);
  }
  TStringList& block = EnsureEditBlock();
  for (const std::string& l : lines) block.Add(l);
  c.blockChanged = !lines.empty();
  return true;
}

bool DeleteOrJoin(Call& c, const Range& rr) {
  if (c.read.store != Store::Edit) return Fail("недопустимый атрибут удаления");
  if (!EditBlock()) return Fail("нет блока редактирования");
  TStringList& block = *EditBlock();
  std::vector<std::string> lines = ListLines(block);
  const int n = static_cast<int>(lines.size());
  int a = 0, b = 0;
  if (!FitRange(n, rr, a, b)) return FailTag("BlockOper (dell|coll):", kBadRange, RangeText(rr));
  if (n == 0 || b < a) return true;
  std::vector<std::string> result = Slice(lines, 1, a - 1);
  if (c.op == "coll") {
    std::string joined;
    for (const std::string& l : Slice(lines, a, b)) joined += l;
    if (!(joined.empty() && c.skipEmpty)) result.push_back(joined);
  }
  const std::vector<std::string> after = Slice(lines, b + 1, n);
  result.insert(result.end(), after.begin(), after.end());
  SetListLines(block, result);
  c.blockChanged = true;
  if (c.writeFlag != "false" && b == n && EDR) {
    // The block ends with the lines just taken: the current line is its end.
    BlockStartLine = EDR->LineNumber;
    BlockEndLineAdded = true;
  }
  return true;
}

bool BlockOperations(Call& c) {
  // Pair by pair; with lists of unequal length the shorter one counts.
  const size_t pairs = std::min(c.readRanges.size(), c.writeRanges.size());
  for (size_t i = 0; i < pairs; ++i) {
    const Range& rr = c.readRanges[i];
    const Range& wr = c.writeRanges[i];
    bool ok = true;
    if (c.op == "save") {
      ok = Save(c, rr);
      if (ok) break;  // one pair only
    } else if (c.op == "repl" || c.op == "insb" || c.op == "inse") {
      ok = Replace(c, rr, wr);
    } else if (c.op == "add") {
      ok = Add(c, rr);
    } else {
      ok = DeleteOrJoin(c, rr);
    }
    if (c.blockChanged && ReturnPending && EditBlock()) SavedBlockText = EditBlock()->Text();
    if (!ok) return false;
  }
  if (c.writeFlag == "false") return true;
  return WriteEditBlockAsReplaced(c.writeFlag == "true1", c.skipEmpty);
}

// ---- Reading lines again -------------------------------------------------------------------

// Line n (1-based) of a text file; false when the file has fewer lines or cannot be read.
bool ReadLineOfFile(const std::string& path, int n, std::string& line) {
  std::ifstream in(ToFsPath(path), std::ios::binary);
  if (!in || n < 1) return false;
  for (int i = 1; std::getline(in, line); ++i) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (i == n) return true;
  }
  return false;
}

std::string WithoutLineEnd(const std::string& s) {
  if ((ContextHasCR || ContextHasLF) && s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0)
    return s.substr(0, s.size() - 2);
  return s;
}

// What taking back n lines will do, worked out before anything changes.
struct Reread {
  enum class Way { Summary, Nothing, Lines } way = Way::Nothing;
  int lineNo = 0;  // Summary: the line to read again, and its text
  std::string line;
  std::vector<std::string> output;  // Lines: the last m output lines, oldest first
};

bool PlanReread(const std::string& op, const std::string& tag, int n, Reread& plan) {
  TEditRec& e = *EDR;
  const std::string shown = std::to_string(n);
  if (e.SummaryFileOn) {
    plan.way = Reread::Way::Summary;
    plan.lineNo = e.PrevLineNumber - n;
    std::string path = e.LDir && !e.LDir->Empty() ? (*e.LDir)[e.LDir->Count() - 1] : std::string();
    if (!path.empty() && path.back() != '/') path += '/';
    if (plan.lineNo < 1 || !ReadLineOfFile(path + e.CurrentFileName, plan.lineNo, plan.line))
      return FailTag(tag, kShiftReason, shown);
    return true;
  }
  std::error_code ec;
  if (!HoldOutputLines && (e.WorkFileName.empty() || !std::filesystem::exists(ToFsPath(e.WorkFileName), ec)))
    return true;
  plan.way = Reread::Way::Lines;
  if (op == "retbl") return true;
  const TStringList* block = EditBlock();
  const int count = block ? block->Count() : 0;
  if (count == 0) return true;  // nothing to take back
  if (n > count) return FailTag(tag, kShiftReason, shown);
  // The lines the last n block lines make when joined and split again.
  std::string joined;
  for (int i = count - n; i < count; ++i) joined += (i > count - n ? "\r\n" : "") + (*block)[i];
  const int m = static_cast<int>(SplitLines(joined).size());
  if (!LastOutputLines(m, plan.output)) return FailTag(tag, kShiftReason, shown);
  return true;
}

void DoReread(const std::string& op, int n, const Reread& plan) {
  TEditRec& e = *EDR;
  if (plan.way == Reread::Way::Nothing) return;
  // The record's lines as they stand (a walk that holds the line fills them now).
  RunInputLine();
  RunOutputLine();
  RereadPending = true;
  LineRestored = true;
  if (plan.way == Reread::Way::Summary) {
    e.PrevLineNumber = plan.lineNo;
    e.LineNumber = plan.lineNo;
    e.InputLine = plan.line;
  } else {
    if (!e.PushBackLines) e.PushBackLines = std::make_unique<TStringList>();
    TStringList& back = *e.PushBackLines;
    back.Clear();
    TStringList* block = EditBlock();
    if (op == "retbl") {
      if (block && block->Count() > 0) {
        back.Add(WithoutLineEnd(e.InputLine));
        e.InputLine = (*block)[block->Count() - 1];
      }
      if (back.Empty()) e.PushBackLines.reset();
      // What was written since the block began goes again.
      CutRunOutput(e.OutputMark);
    } else {
      back.Add(WithoutLineEnd(op == "reted" ? e.OutputLine : e.InputLine));
      for (auto it = plan.output.rbegin(); it != plan.output.rend(); ++it) back.Add(*it);
      e.InputLine = back[back.Count() - 1];
      back.Delete(back.Count() - 1);
      if (block && block->Count() > 0)
        for (int k = 0; k < n && block->Count() > 0; ++k) block->Delete(block->Count() - 1);
      if (op == "reted")
        while (back.Count() > 1) {
          e.InputLine += "\r\n" + back[back.Count() - 1];
          back.Delete(back.Count() - 1);
        }
      if (back.Empty()) {
        e.PushBackLines.reset();
        RereadPending = false;
      }
    }
  }
  if ((ContextHasCR || ContextHasLF) &&
      (e.InputLine.size() < 2 || e.InputLine.compare(e.InputLine.size() - 2, 2, "\r\n") != 0))
    e.InputLine += "\r\n";
  e.LinePos = 1;
  e.SavedInputLine = e.InputLine;
  SetRunInputLine(e.InputLine);
  SetRunOutputLine(e.InputLine);
  if (!SetlnValue.empty() && e.GroupOpen) {
    const TStringList* block = EditBlock();
    const bool empty = !block || block->Text().empty();
    (void)Raise(WriteEditBlockToOutput(false, false, empty));
  }
}

// ---- The access operations -----------------------------------------------------------------

// A group number of a call: digits naming a group of the table.
bool GroupNumber(const std::string& text, const std::string& tag, int& number) {
  const std::string t = Trim(text);
  const TEditRec& e = *EDR;
  if (!IsDigits(t) || !ParseIntText(t, number) || static_cast<size_t>(number) >= e.GroupFlags.size() ||
      e.GroupFlags[static_cast<size_t>(number)] <= 0)
    return FailTag(tag, "недопустимый номер блока> ", t);
  return true;
}

std::string GroupHeaderOf(int number) { return number == 0 ? std::string() : "|" + std::to_string(number) + "|"; }

std::string HeaderOfReturn(const std::string& entry) { return entry.substr(0, entry.find(':')); }

bool CallGroup(const std::string& op, const std::string& position) {
  TEditRec& e = *EDR;
  int number = 0;
  if (!GroupNumber(position, kCallTag, number)) return false;
  const int count = e.BlockList ? e.BlockList->Count() : 0;
  Reread plan;
  if (!PlanReread(op, kCallTag, count, plan)) return false;

  const std::string header = GroupHeaderOf(number);
  ReturnGroupHeader = header;
  ReturnPending = true;
  SavedBlockText = e.BlockList ? e.BlockList->Text() : std::string();
  BlockClosedOnLine = false;
  ReturnDue = false;
  if (!e.ReturnStack) e.ReturnStack = std::make_unique<TStringList>();
  TStringList& returns = *e.ReturnStack;
  // The return address "-1" is filled in by the line interpreter; the mark tells a call that
  // keeps the edited block (retbl) from one that restores it (reted).
  if (op == "reted") {
    returns.Add("-1", FalseCell);
    ReturnKeepsBlock = false;
  } else {
    const bool again = returns.Count() > 0 && HeaderOfReturn(returns[returns.Count() - 1]) == header;
    if (!again) returns.Add("-1", TrueCell);
    ReturnKeepsBlock = true;
  }
  SetlnValue.clear();
  e.RowIndex = e.GroupFlags[static_cast<size_t>(number)] - 1;
  DoReread(op, count, plan);
  return true;
}

bool BreakGroup(const std::string& position) {
  TEditRec& e = *EDR;
  int number = 0;
  if (!GroupNumber(position, BlockTag(kGroup, "brk"), number)) return false;
  if (!e.ReturnStack) e.ReturnStack = std::make_unique<TStringList>();
  TStringList& returns = *e.ReturnStack;
  e.RowIndex = 0;
  if (returns.Count() > 0) {
    const std::string& top = returns[returns.Count() - 1];
    const size_t colon = top.find(':');
    int row = 0;
    if (colon != std::string::npos && ParseIntText(top.substr(colon + 1), row)) e.RowIndex = std::max(row, 0);
  }
  const std::string header = GroupHeaderOf(number);
  while (returns.Count() > 0 && returns.Object(returns.Count() - 1) == TrueCell &&
         HeaderOfReturn(returns[returns.Count() - 1]) == header)
    returns.Delete(returns.Count() - 1);
  if (returns.Count() == 0 || (returns.Count() == 1 && HeaderOfReturn(returns[0]).empty())) {
    ReturnPending = false;
    ReturnGroupHeader.clear();
  }
  ReturnKeepsBlock = true;
  BlockBreakPending = true;
  RereadPending = false;
  return true;
}

bool AccessOperation(const std::string& op, const std::string& readBlock, const std::string& position) {
  TEditRec& e = *EDR;
  if (op == "setcn") {
    SetcnPending = true;
    SetcnShift = position;
    SetcnReturn = LowerAscii(Trim(readBlock)) == "return";
    return true;
  }
  if (op == "setst") {
    SetstPending = true;
    SetstValue = position;
    return true;
  }
  if (op == "brk") {
    SavedStepMode = e.StepMode;
    e.StepMode = StepTableStop;  // the rest of the file is written as it is
    // The open block's lines are written in place of their output; a block that has ended is
    // in the output already, with the lines after it, which must stay.
    if (e.LineTouched && !e.SummaryFileOn && e.GroupOpen) return Raise(WriteEditBlockToOutput(false, false, false));
    return true;
  }
  if (op == "reted" || op == "retbl") return CallGroup(op, position);
  if (op == "brkbl") return BreakGroup(position);

  // setln: take back the last n lines ("#": every line of the edit block).
  const std::string t = Trim(position);
  int n = 0;
  if (t == "#") {
    n = e.BlockList ? e.BlockList->Count() : 0;
  } else {
    if (!ParseIntText(t, n)) return FailTag(kShiftTag, kShiftReason, t);
    n = n < 0 ? -n : n;  // "-3" takes back three lines like "3"
  }
  Reread plan;
  if (!PlanReread(op, kShiftTag, n, plan)) return false;
  SetlnValue = position;
  DoReread(op, n, plan);
  return true;
}

bool IsAccessOperation(const std::string& op) {
  return op == "setln" || op == "setcn" || op == "setst" || op == "brk" || op == "reted" || op == "retbl" ||
         op == "brkbl";
}

bool IsBlockOperation(const std::string& op) {
  return op == "save" || op == "repl" || op == "insb" || op == "inse" || op == "add" || op == "del" || op == "coll";
}

bool Run(const TStringList& p) {
  const std::string op = p[0];
  if (!IsAccessOperation(op) && !IsBlockOperation(op)) return Fail("недопустимая операция> ", op);
  const std::string flag = LowerAscii(Trim(p[5]));
  if (flag != "true" && flag != "false" && flag != "true1") return Fail("недопустимый параметр N", "5");
  const std::string skip = LowerAscii(Trim(p[6]));
  if (skip != "true" && skip != "false") return Fail("недопустимый параметр N", "6");
  // The edit block and the control of the run exist only while a run goes on.
  if (IsAccessOperation(op)) return EDR ? AccessOperation(op, p[1], p[3]) : Fail("нет блока редактирования");

  Call c;
  c.op = op;
  c.writeFlag = flag;
  c.skipEmpty = skip == "true";
  if (!ParseBlock(p[1], false, c.read) || !ParseBlock(p[2], true, c.write)) return false;
  if (!EDR && op != "save" && (c.write.store == Store::Edit || c.read.store == Store::Edit))
    return Fail("нет блока редактирования");
  if (!ParseRanges(p[3], c.readRanges) || !ParseRanges(p[4], c.writeRanges)) return false;
  return BlockOperations(c);
}

}  // namespace

bool ExecBlockOper(TStringList& BlockParams) {
  static const char* const defaults[] = {"", "", "", "1..-1", "1..-1", "false", "false"};
  while (BlockParams.Count() < 7) BlockParams.Add(defaults[BlockParams.Count()]);
  const bool ok = Run(BlockParams);
  SetBlockResultStatus(kGroup, ok);
  BlockParams.Clear();
  return ok;
}

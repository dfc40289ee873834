#include "context/LineInterpreter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <system_error>

#include "context/BoundaryRows.h"
#include "context/ContextMatcher.h"
#include "context/DirectStep.h"
#include "context/GapText.h"
#include "context/ContextState.h"
#include "context/LineRanges.h"
#include "context/LineSpan.h"
#include "context/RecordLines.h"
#include "context/ReplaceBuilder.h"
#include "context/RowConditions.h"
#include "context/StepDialogFill.h"
#include "context/TraceHooks.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

std::string& SetcnShift = LangRun.SetcnShift;
bool& SetcnReturn = LangRun.SetcnReturn;
std::string& SetstValue = LangRun.SetstValue;
std::string& SetlnValue = LangRun.SetlnValue;
bool& LineRestored = LangRun.LineRestored;
bool& RereadPending = LangRun.RereadPending;
bool& ReturnPending = LangRun.ReturnPending;
std::string& ReturnGroupHeader = LangRun.ReturnGroupHeader;
bool& ReturnDue = LangRun.ReturnDue;
bool& ReturnKeepsBlock = LangRun.ReturnKeepsBlock;
bool& BlockBreakPending = LangRun.BlockBreakPending;
std::string& SavedBlockText = LangRun.SavedBlockText;
bool& BlockClosedOnLine = LangRun.BlockClosedOnLine;
bool& BlockEndLineAdded = LangRun.BlockEndLineAdded;
int& LastMatchPos = LangRun.LastMatchPos;
std::string& SelectionFilesInUse = LangRun.SelectionFilesInUse;

TEditStepView* EditStepView = nullptr;

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool EndsWithCRLF(const std::string& s) { return s.size() >= 2 && s[s.size() - 2] == '\r' && s.back() == '\n'; }

bool LineSkips = true;

// ---- Events and Esc, on a time basis ----
std::chrono::milliseconds EventInterval{50};

class EventGate {
 public:
  // True when the interval has passed since the last time it said so. The clock is read only
  // every few dozen calls, so a big table on long lines does not pay for it at every row.
  bool Due() {
    if (EventInterval.count() == 0) return true;
    if ((++calls_ & 31) != 0) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return false;
    next_ = now + EventInterval;
    return true;
  }

 private:
  unsigned calls_ = 0;
  std::chrono::steady_clock::time_point next_{};
};
EventGate RowEvents;
EventGate ProgressEvents;

// Processes pending events when due; true when the run is to stop.
bool StopWanted(TEditRec& e) {
  if (RowEvents.Due()) {
    Ui().ProcessEvents();
    if (Ui().EscPressed()) e.StopRequested = true;
  }
  return e.StopRequested;
}

// ---- What the interpreter needs of each row, worked out once per table ----
struct RowInfo {
  bool boundary = false;   // "<!>" / "<!!>"
  bool entry = false;      // body begins "%%"
  bool autoEntry = false;  // body is "%%%"
  bool end = false;        // body begins "$$"
  bool endExact = false;   // body is "$$"
  bool endLast = false;    // body is "$$$"
  bool blockRow = false;   // body begins "%$"
  bool bodyHasCRLF = false;
  bool bodyHasCR = false;
  bool replHasSetcn = false;
  int firstByte = -1;  // a match must begin with this character (-1: any)
  std::string header;
  std::string headerKey;
  // Where a match may begin, for passing over the positions of a line where no row can: only at
  // position 1, or at a character of the set (bit c of word c / 64; [0] compared exactly, [1]
  // without letter case); needed[] is a literal every match holds at or after its start.
  bool startOnly = false;
  std::array<std::uint64_t, 4> begins[2] = {};
  std::string needed[2];
  bool leads = false;  // every match begins with needed[]: matches begin only where it stands
};

// The character every match of the context begins with: its first element is a literal that
// nothing can make optional (no alternative in the context, no "*" or "~" after it).
int FirstByteOf(const TSearchPat1& pat) {
  const auto& el = pat.Elems;
  if (el.size() < 2 || el[0].Kind != SearchElemKind::Literal || el[0].Text.empty() || el[0].Text[0] == '"') return -1;
  if (el[1].Kind == SearchElemKind::Star || el[1].Kind == SearchElemKind::Negate) return -1;
  for (const SearchElem& x : el)
    if (x.Kind == SearchElemKind::Alt) return -1;
  return static_cast<unsigned char>(el[0].Text[0]);
}

// Whether every match of the context begins with its needed literal: the first element (behind
// the mark of an edit block) is that literal, unquoted, not repeated, and no alternative stands
// anywhere in the context.
bool LeadsWithNeeded(const TSearchPat1& pat, const std::string& needed) {
  const auto& el = pat.Elems;
  const size_t b = !el.empty() && (el[0].Kind == SearchElemKind::BlockStart || el[0].Kind == SearchElemKind::BlockEnd);
  if (el.size() < b + 2 || !pat.First || needed.empty()) return false;
  const SearchElem& x = el[b];
  if (x.Kind != SearchElemKind::Literal || x.Text != needed || x.Repeat != SearchElemKind::End) return false;
  const SearchElemKind next = el[b + 1].Kind;
  if (next == SearchElemKind::Star || next == SearchElemKind::Plus || next == SearchElemKind::Negate) return false;
  for (const SearchElem& e : el)
    if (e.Kind == SearchElemKind::Alt) return false;
  return true;
}

void DescribeStarts(const TSearchPat1& pat, RowInfo& r) {
  r.startOnly = pat.StartOnly;
  for (int fold = 0; fold < 2; ++fold) {
    r.needed[fold] = NeededLiteral(pat, fold != 0);
    for (int c = 0; c < 256; ++c)
      if (!pat.First || pat.First->Has(static_cast<unsigned char>(c), fold != 0))
        r.begins[fold][static_cast<size_t>(c >> 6)] |= std::uint64_t{1} << (c & 63);
  }
  r.leads = !r.startOnly && LeadsWithNeeded(pat, r.needed[0]);
}

RowInfo Describe(const std::string& text, const std::string& replace) {
  RowInfo r;
  r.boundary = StartsWith(text, "<!>") || StartsWith(text, "<!!>");
  const ContextHeaderParts parts = SplitContextHeader(text);
  const std::string& body = parts.Body;
  r.header = parts.Header;
  r.headerKey = GetContextHeaderKey(text);
  r.entry = StartsWith(body, "%%");
  r.autoEntry = body == "%%%";
  r.end = StartsWith(body, "$$");
  r.endExact = body == "$$";
  r.endLast = body == "$$$";
  r.blockRow = StartsWith(body, "%$");
  const std::string lower = LowerCaseRu(body);
  r.bodyHasCRLF = lower.find("\\0d\\0a") != std::string::npos;
  r.bodyHasCR = lower.find("\\0d") != std::string::npos;
  r.replHasSetcn = replace.find("setcn") != std::string::npos;
  return r;
}

// The rows of a table as the interpreter walks them, and their needed literals (per letter case).
struct TableRows {
  std::vector<RowInfo> rows;
  std::vector<std::string> needed[2];
};

// The rows of the table of the last call; worked out again when the table changes. A call keeps
// its own reference, so a call made from inside another one cannot pull its rows away.
std::shared_ptr<const TableRows> RowsOf(const TLineTable& t) {
  static std::vector<const void*> keys;
  static std::vector<std::string> texts;
  static std::shared_ptr<const TableRows> rows = std::make_shared<TableRows>();
  const int n = t.Count();
  bool same = static_cast<int>(rows->rows.size()) == n;
  for (int k = 0; same && k < n; ++k)
    same = keys[static_cast<size_t>(k)] == t.SearchList()[static_cast<size_t>(k)].get() &&
           texts[static_cast<size_t>(2 * k)] == t.SearchText(k) &&
           texts[static_cast<size_t>(2 * k + 1)] == t.ReplaceText(k);
  if (same) return rows;
  keys.clear();
  texts.clear();
  auto fresh = std::make_shared<TableRows>();
  for (int k = 0; k < n; ++k) {
    keys.push_back(t.SearchList()[static_cast<size_t>(k)].get());
    texts.push_back(t.SearchText(k));
    texts.push_back(t.ReplaceText(k));
    fresh->rows.push_back(Describe(t.SearchText(k), t.ReplaceText(k)));
    fresh->rows.back().firstByte = FirstByteOf(*t.SearchList()[static_cast<size_t>(k)]);
    DescribeStarts(*t.SearchList()[static_cast<size_t>(k)], fresh->rows.back());
    for (int fold = 0; fold < 2; ++fold) fresh->needed[fold].push_back(fresh->rows.back().needed[fold]);
  }
  rows = fresh;
  return rows;
}

// The last guard against a table that never gets past a line (LineStepBound): past the bound
// each step of the line is compared with one kept at the bound and again at 1, 2, 4, 8 ... steps
// after it, so a step that comes again is met within twice the length of its round, and the
// line is copied only as often as the number of steps doubles. A step is its row, the place the
// search goes on from, the table row it goes on with and the line itself.
class TLineRepeats {
 public:
  void Forget() { kept_ = false; }
  // Whether the step comes again, or the line has grown past twice its length at the bound
  // (and a little more): then it goes back over itself without end.
  template <class Copy, class Same>
  bool Again(int row, int position, int size, int hidden, int rowIndex, Copy copy, Same same) {
    if (!kept_) {
      grownFrom_ = size;
      power_ = 1;
      Keep(row, position, size, hidden, rowIndex, copy);
      return false;
    }
    if (size > 2 * grownFrom_ + 1024) return true;
    if (row == row_ && position == position_ && size == size_ && hidden == hidden_ && rowIndex == rowIndex_ &&
        same(line_))
      return true;
    if (++count_ >= power_) {
      power_ *= 2;
      Keep(row, position, size, hidden, rowIndex, copy);
    }
    return false;
  }

 private:
  template <class Copy>
  void Keep(int row, int position, int size, int hidden, int rowIndex, Copy copy) {
    kept_ = true;
    count_ = 0;
    row_ = row;
    position_ = position;
    size_ = size;
    hidden_ = hidden;
    rowIndex_ = rowIndex;
    copy(line_);
  }

  bool kept_ = false;
  int grownFrom_ = 0;
  long long power_ = 1, count_ = 0;
  int row_ = 0, position_ = 0, size_ = 0, hidden_ = 0, rowIndex_ = 0;
  std::string line_;
};
TLineRepeats& LineRepeats() {
  static TLineRepeats repeats;
  return repeats;
}

// The record's lines stand for the held walk's line while its call runs.
class TRecordLinesScope {
 public:
  explicit TRecordLinesScope(TRecordLineHolder* holder) : held_(holder != nullptr) {
    if (held_) HoldRecordLines(holder);
  }
  ~TRecordLinesScope() {
    if (held_) HoldRecordLines(nullptr);
  }
  TRecordLinesScope(const TRecordLinesScope&) = delete;
  TRecordLinesScope& operator=(const TRecordLinesScope&) = delete;

 private:
  const bool held_;
};

// The start of the match: the first span of the group list, past a leading ">k".
// The found context of a group list ("from|to" entries): the second entry when there are more
// than two, else the last. False for an empty list.
bool FoundSpan(const TStringList& groups, int& from, int& to) {
  if (groups.Count() == 0) return false;
  const std::string& g = groups[groups.Count() > 2 ? 1 : groups.Count() - 1];
  const size_t bar = g.find('|');
  if (bar == std::string::npos) return false;
  from = std::atoi(g.c_str());
  to = std::atoi(g.c_str() + bar + 1);
  return from > 0;
}

// An editor-driven run that only searches (the editor's search page: no protocol lines).
bool EditorSearchOnly(const TEditRec& e) { return e.EditorDriven && e.ProtocolKind < 0; }

int MatchStartOf(const TStringList& groups) {
  if (groups.Count() == 0) return 0;
  int idx = 0;
  if (StartsWith(groups[0], ">")) idx = 1;
  if (idx >= groups.Count()) return 0;
  return std::atoi(groups[idx].c_str());
}

// A jump target made absolute from row number `current`: "+n" and "-n" count from it, "0" is
// the row itself, "1" the first row of group 0. 0 when the text names no row.
int AbsoluteTarget(const std::string& target, int current, const TEditRec& e) {
  if (target.empty()) return 0;
  char* endp = nullptr;
  const long v = std::strtol(target.c_str(), &endp, 10);
  if (endp == target.c_str() || *endp != '\0') return 0;
  if (target[0] == '+' || target[0] == '-') return static_cast<int>(current + v);
  if (v == 0) return current;
  if (v == 1) return !e.GroupFlags.empty() && e.GroupFlags[0] > 0 ? e.GroupFlags[0] : 1;
  return static_cast<int>(v);
}

TStringList& Ensure(std::unique_ptr<TStringList>& list) {
  if (!list) list = std::make_unique<TStringList>();
  return *list;
}

std::string LastItem(const TStringList& l) { return l.Count() ? l[l.Count() - 1] : std::string(); }

// The byte size of an output file; false (code set) when it cannot be taken. A file the run has
// not written yet has no bytes of output.
bool OutputBytes(const std::string& name, std::int64_t& size, int& code) {
  size = 0;
  if (name.empty()) return true;
  std::error_code ec;
  const auto path = ToFsPath(name);
  if (!std::filesystem::exists(path, ec)) return true;
  if (std::filesystem::is_directory(path, ec)) {
    code = 5;
    return false;
  }
  const auto s = std::filesystem::file_size(path, ec);
  if (ec) {
    code = ec == std::errc::permission_denied ? 5 : 100;
    return false;
  }
  size = static_cast<std::int64_t>(s);
  return true;
}


// The working texts of a call, kept from call to call so that their memory serves again (a call
// is made for every line and every find). A call made from inside another one (a replacement
// inside a replacement) takes a set of its own.
struct CallBuffers {
  TGapText text;  // the line of a call that is not handed a held line: a copy of the record's
  std::string callOld, prevOld;  // what the changes since the call began, and since the last match, replaced
  std::string whole;             // a line made whole for a stage that reads it so
  TStringList groups;
  std::vector<int> searched;
  std::vector<signed char> selected;
  TNeededCache needed;
};
std::deque<CallBuffers> BufferSets;
size_t BufferDepth = 0;

class BufferLease {
 public:
  BufferLease() {
    if (BufferDepth == BufferSets.size()) BufferSets.emplace_back();
    set_ = &BufferSets[BufferDepth++];
  }
  ~BufferLease() { --BufferDepth; }
  BufferLease(const BufferLease&) = delete;
  BufferLease& operator=(const BufferLease&) = delete;
  CallBuffers& Set() const { return *set_; }

 private:
  CallBuffers* set_ = nullptr;
};

// Where the line changed since a moment of the call: its characters [From, From + NewLength)
// now were Old then (nothing changed while Any is false). Kept change by change over the stretch
// that covers them all, so the line of that moment is had back by one replacement.
struct LineChange {
  bool Any = false;
  int From = 0;
  int NewLength = 0;
  std::string& Old;
  explicit LineChange(std::string& old) : Old(old) {}
  void Forget() { Any = false; }
  // [from, from + length) of `line` is about to become n characters.
  void Note(const TGapText& line, int from, int length, int n) {
    if (!Any) {
      Any = true;
      From = from;
      NewLength = n;
      line.Copy(from, from + length, Old);
      return;
    }
    const int a = std::min(From, from);
    const int end = std::max(From + NewLength, from + length);  // in the line as it is now
    std::string old;
    if (a < From) line.Append(a, From, old);
    old += Old;
    if (end > From + NewLength) line.Append(From + NewLength, end, old);
    Old.swap(old);
    From = a;
    NewLength = end - a + n - length;
  }
  // The line's length at that moment, from its length now.
  int SizeThen(int now) const { return Any ? now - NewLength + static_cast<int>(Old.size()) : now; }
};

// One call of the interpreter, over the record's InputLine (copied into the call's own line), or
// over a line held with a gap across the calls of a run of passes (TWalkHold).
class LineRun : public TRecordLineHolder {
 public:
  LineRun(TLineTable& t, std::string& out, bool findOnly, TWalkHold* hold = nullptr)
      : t_(t), e_(*EDR), out_(out), findOnly_(findOnly), hold_(hold), keep_(RowsOf(t)), rows_(keep_->rows), n_(t.Count()) {
    groups_.Clear();
    // Where the rows' literals stand: over a held line kept from call to call for its table.
    const void* table = keep_.get();
    if (hold_ && (hold_->NeededFor != table || hold_->Needed.PlanId == 0 ||
                  hold_->Needed.Rows.size() != static_cast<size_t>(n_))) {
      hold_->Needed.PlanId = 1;
      hold_->Needed.Rows.assign(static_cast<size_t>(n_), TNeededAt{});
      hold_->NeededFor = table;
    }
    if (!hold_) {
      needed_.PlanId = 1;
      needed_.Rows.assign(static_cast<size_t>(n_), TNeededAt{});
    }
  }

  bool Run();

  // The record's lines while the call holds the line (TRecordLineHolder).
  void FillInput(std::string& line) override { StartLine(line); }
  void FillOutput(std::string& line) override { Whole(line); }

 private:
  enum class Flow { NextRow, EndScan, Final, ReturnFalse };

  // The last line of the file, or the empty line the driver adds after it so that an open group
  // can end (the rows before "$$$" may have taken the whole last line).
  bool AtLastLine() const {
    return e_.LineNumber == e_.FileLineCount || (e_.FileLineCount > 0 && e_.LineNumber == e_.FileLineCount + 1);
  }
  bool LastOfBlockRun(int i) const { return i + 1 >= n_ || !rows_[static_cast<size_t>(i + 1)].blockRow; }
  bool BlockRowsFollow() const { return blockEnd_ < n_ && rows_[static_cast<size_t>(blockEnd_)].blockRow; }
  bool Holds(int i);
  bool MayBeginHere(const RowInfo& r);
  void PopGroup();
  void CloseGroupNow();
  bool BuildRow(int i, bool errExit);
  Flow LeaveRefusedFind();
  bool StepTaken(int i);
  void MakeJumpAbsolute(int i);
  void ApplySetst();
  void ResultOfFind(int i);
  void PassEmptyFind(const RowInfo& r);
  void GiveHeldLineEndBack();
  void FillDialog(int i, int selStart, int selLength);
  int SetOutputMark();
  void StopWithIoError(int code);
  Flow ScanRows();
  Flow Row(int i);
  Flow AfterExecution(int i, bool unconditionalEnd, bool searchedEnd);
  Flow ReturnCheckAndLeave(int i);
  bool Selected(int i);
  bool PlanSkip();
  bool SkipAllowedNow() const;
  int NextPosition(int from);
  int NextNeeded(int k, int from, const std::string& lit, bool fold);
  bool StopWantedHere();
  void ProgressHere();
  void Ended(bool found, Flow flow);

  // ---- The line ----
  int Size() const { return text_.Size(); }
  TLineText View() const { return text_.View(); }
  // The line from position `from` (1-based) on, read in one piece.
  TStepLine Tail(int from) { return text_.Tail(std::max(from - 1, 0)); }
  bool LineEndsWithCRLF() const {
    const int n = Size();
    if (n < 2) return false;
    const TLineText v = View();
    return v[static_cast<size_t>(n - 2)] == '\r' && v[static_cast<size_t>(n - 1)] == '\n';
  }
  // [from, from + length) of the line becomes the n characters at text (0-based).
  void Modify(int from, int length, const char* text, int n) {
    call_.Note(text_, from, length, n);
    prev_.Note(text_, from, length, n);
    text_.Replace(from, length, text, n);
    needed_.Changed(from, length, n, text_.Size(), keep_->needed[e_.IgnoreCase ? 1 : 0]);
    ++lineVersion_;
  }
  void Modify(int from, int length, const std::string& text) {
    Modify(from, length, text.data(), static_cast<int>(text.size()));
  }
  // The line becomes a copy of text (the line end held apart given back first).
  void ModifyWhole(const std::string& text) {
    text_.ShowEnd();
    Modify(0, text_.Size(), text);
  }
  // The line whole (its line end held apart left out), the line as the call began, and as it was
  // at the last match.
  void Whole(std::string& line) const {
    text_.Copy(0, Size(), line);
  }
  void StartLine(std::string& line) const { LineThen(call_, 0, line); }
  void PrevLine(std::string& line) const { LineThen(prev_, prevHidden_, line); }
  void LineThen(const LineChange& change, int hidden, std::string& line) const {
    const int full = text_.Size() + text_.Hidden();
    line.clear();
    if (change.Any) {
      text_.Append(0, change.From, line);
      line += change.Old;
      text_.Append(change.From + change.NewLength, full, line);
    } else {
      text_.Append(0, full, line);
    }
    line.resize(line.size() - static_cast<size_t>(std::min<int>(hidden, static_cast<int>(line.size()))));
  }
  int PrevSize() const { return prev_.SizeThen(text_.Size() + text_.Hidden()) - prevHidden_; }
  // The line goes back to what it was at the last match.
  void BackToPrev() {
    if (prev_.Any) {
      std::string old = prev_.Old;
      text_.ShowEnd();
      Modify(prev_.From, prev_.NewLength, old);
    }
    text_.ShowEnd();
    if (prevHidden_ > 0) text_.HideEnd(prevHidden_);
    prev_.Forget();
  }
  // ... and to what it was as the call began.
  void BackToStart() {
    if (call_.Any) {
      std::string old = call_.Old;
      text_.ShowEnd();
      Modify(call_.From, call_.NewLength, old);
    }
    text_.ShowEnd();
    call_.Forget();
  }

  TLineTable& t_;
  TEditRec& e_;
  std::string& out_;
  const bool findOnly_;
  TWalkHold* const hold_;  // the line held across the calls (null: the call's own copy)
  const std::shared_ptr<const TableRows> keep_;
  const std::vector<RowInfo>& rows_;
  const int n_;
  const BufferLease lease_;

  TStringList& groups_ = lease_.Set().groups;
  TGapText& text_ = hold_ ? *hold_->Line : lease_.Set().text;
  LineChange call_{lease_.Set().callOld};  // the changes since the call began
  LineChange prev_{lease_.Set().prevOld};  // ... and since the last match
  int startSize_ = 0;  // the line's length as the call began
  int prevHidden_ = 0;  // the characters of the line end held apart at the last match
  int pos_ = 0;
  bool found_ = false;
  bool emptyFind_ = false;  // the row found took no character
  int foundRow_ = -1;
  bool resultSet_ = false;  // the result of the current find has been handed to the record
  bool refused_ = false;    // the last build refused to write what the file's code page lacks
  bool published_ = false;  // the record was told of a find in this call (ResultOfFind)
  int jumpRow_ = -1;        // the row whose jump restarts the scan
  int prevPos_ = 0;
  // prev_ starts again only when the line changed since it last did.
  unsigned lineVersion_ = 1;
  unsigned prevVersion_ = 1;
  int skipUntil_ = 0;
  int blockEnd_ = 0;
  // A row that does not search line ends holds the line's CR LF apart from the working line; a
  // row that searches CR, and the call's result, take it back.
  bool endHeld_ = false;
  bool jumped_ = false;
  bool join_ = false;
  int matchStart_ = 0;
  // Passing over positions where no row can begin (NextPosition).
  bool touched_ = false;       // a row was built, a group entered or a jump made in this call
  int skipPlan_ = 0;           // 0: not made yet, 1: usable, -1: the call goes position by position
  bool blockRowsPlanned_ = false;  // the scan takes a block row
  std::vector<int>& searched_ = lease_.Set().searched;  // the rows every position searches
  // Per row: whether it takes part in the open group (-1: not asked yet), while untouched_.
  std::vector<signed char>& selected_ = lease_.Set().selected;
  // Where the rows' needed literals stand on the line (per row).
  TNeededCache& needed_ = hold_ ? hold_->Needed : lease_.Set().needed;
};

bool LineRun::Holds(int i) {
  int number = 0;
  const bool held = t_.Holds(i, groups_, View(), number);
  TrueConditionNumber = number;
  return held;
}

// Whether a match of the row can begin at the position: a row whose matches all begin with one
// character is not tried elsewhere (the one-row table searches on by itself, so it is always tried).
bool LineRun::MayBeginHere(const RowInfo& r) {
  if (r.firstByte < 0 || n_ == 1 || e_.EditorDriven) return true;
  const int at = pos_ - 1;
  if (at < 0 || at >= Size()) return false;
  const unsigned char c = Tail(pos_).At(pos_);
  if (!e_.IgnoreCase) return c == r.firstByte;
  const unsigned char* lower = LowerCaseTable().data();
  return lower[c] == lower[r.firstByte];
}

void LineRun::PopGroup() {
  touched_ = true;
  TStringList& stack = Ensure(e_.GroupStack);
  if (stack.Count()) stack.Delete(stack.Count() - 1);
  CurrentGroupHeader = LastItem(stack);
}

void LineRun::CloseGroupNow() {
  touched_ = true;
  if (e_.GroupDepth == 0 && !ReturnPending) e_.GroupOpen = false;
  PopGroup();
  if (ReturnPending) ReturnDue = true;
}

// A relative jump target set by row i (a block function, an end row) becomes absolute at once,
// whatever window the run has.
void LineRun::MakeJumpAbsolute(int i) {
  if (!SetcnPending || SetcnShift.empty()) return;
  const char c = SetcnShift[0];
  if (c == '+' || c == '-' || SetcnShift == "0" || SetcnShift == "1")
    SetcnShift = std::to_string(AbsoluteTarget(SetcnShift, i + 1, e_));
}

// Builds row i's replacement on the working line; false when the build failed and errExit asks
// the call to end. The build hands back the stretch it changed, and only that stretch of the line
// is replaced.
bool LineRun::BuildRow(int i, bool errExit) {
  const bool trace = EDR->ProtocolKind == 5 && DebugTraceOn && IsTraceRow(i) && IsTraceLine(e_.LineNumber);
  std::string& whole = lease_.Set().whole;
  if (trace) {
    Whole(whole);
    TraceEditStep(whole, pos_, i, groups_);
  }
  touched_ = true;
  static thread_local TLinePatch patch;
  {
    // The line stays as it is while the build reads it.
    const TLineText line = View();
    t_.Build(i, line, pos_, patch, groups_);
  }
  const int length = std::min(patch.OldLength, Size() - patch.From);
  if (patch.From >= 0 && patch.From <= Size() &&
      (static_cast<int>(patch.Text.size()) != length || !View().SameAt(static_cast<size_t>(patch.From), patch.Text)))
    Modify(patch.From, length, patch.Text);
  else
    ++lineVersion_;
  resultSet_ = false;
  refused_ = t_.Refused() >= 0;
  if (refused_) {
    // Told with the file's summary, each row once.
    auto& refusals = e_.WriteRefusals;
    const std::string& search = t_.SearchText(i);
    if (std::none_of(refusals.begin(), refusals.end(), [&](const auto& r) { return r.first == search; }))
      refusals.push_back({search, static_cast<char>(t_.Refused())});
  }
  if (trace) {
    Whole(whole);
    TraceContextVars(whole, i + 1, groups_);
  }
  MakeJumpAbsolute(i);
  if (errExit && ReplaceStatus.find("ERR") != std::string::npos) return false;
  if (e_.MatchStart != -1) matchStart_ = e_.MatchStart;
  return true;
}

// A find whose replacement was refused stays as it was and counts as no find: the search goes on
// behind it (the builder left the position at its end).
LineRun::Flow LineRun::LeaveRefusedFind() {
  found_ = false;
  emptyFind_ = false;
  e_.LiteralScan = false;
  return Flow::EndScan;
}

// Counts a find or a jump of row i over the line in hand; false, with the run stopped for the
// error, when the line no longer advances: past the number of steps a line that advances takes
// for its length, the same row at the same place of the same line comes again.
bool LineRun::StepTaken(int i) {
  if (e_.LineStepsAt != e_.LineNumber) {
    e_.LineStepsAt = e_.LineNumber;
    e_.LineSteps = 0;
    e_.LineStepsLength = startSize_;
    LineRepeats().Forget();
  }
  ++e_.LineSteps;
  if (e_.LineSteps <= LineStepBound(e_.LineStepsLength, n_)) return true;
  const int position = resultSet_ ? e_.LinePos : pos_ + 1;
  if (!LineRepeats().Again(i, position, Size(), text_.Hidden(), e_.RowIndex, [&](std::string& line) { Whole(line); },
                           [&](const std::string& line) { return View().Equals(line); }))
    return true;
  std::string start;
  StartLine(start);
  const std::string error =
      ContextErrorText({ContextErrorCode::LineNotAdvancing, "", e_.LineNumber, t_.SearchText(i)});
  NoteRowError(start, error);
  if (ScriptRunning) {
    ScriptStopRequest = true;
    ScriptProtocolOn = true;
  }
  e_.StopRequested = true;
  e_.StopError = error;
  e_.StepMode = StepStop;
  Ui().BusyCursor(false);
  return false;
}

// A position change a block function asked for ("0" takes the line and the position back to the
// last match).
void LineRun::ApplySetst() {
  const std::string& v = SetstValue;
  const int len = Size();
  if (v == "0") {
    e_.LinePos = prevPos_ - 1;
    pos_ = prevPos_;
    BackToPrev();
    endHeld_ = prevHidden_ > 0;
    prevVersion_ = ++lineVersion_;
    prev_.Forget();
    prevHidden_ = text_.Hidden();
    found_ = false;
  } else if (v == "-0") {
    e_.LinePos = 1;
    pos_ = 0;
  } else if (v == "+0") {
    e_.LinePos = len + 1;
    pos_ = len;
  } else if (v == "#") {
  } else if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    const int d = std::atoi(v.c_str());
    e_.LinePos = pos_ + d + 1;
    pos_ = pos_ + d;
  } else if (IsDigits(v)) {
    const int p = std::atoi(v.c_str());
    e_.LinePos = p;
    pos_ = p - 1;
  }
}

void LineRun::StopWithIoError(int code) {
  RaiseContextError({ContextErrorCode::InputOutput, "", code});
  e_.StopRequested = true;
  e_.StepMode = StepStop;
  Ui().BusyCursor(false);
}

// The output length when the outermost block begins; the input/output error code, 0 when none.
int LineRun::SetOutputMark() {
  std::int64_t size = 0;
  int code = 0;
  if (e_.SummaryFileOn) {
    if (HoldOutputLines) {
      e_.OutputMark = HeldOutputLines.Count();
      return 0;
    }
    if (!OutputBytes(ProgramFile(kSummaryFile), size, code)) return code;
    e_.OutputMark = static_cast<int>(size);
    return 0;
  }
  if (e_.LineNumber != 1 || BoundaryOutputWritten) {
    if (ReturnPending) {
      ReturnKeepsBlock = true;
      return 0;
    }
    if (HoldOutputLines) {
      e_.OutputMark = HeldOutputLines.Count();
      return 0;
    }
    if (!OutputBytes(e_.WorkFileName, size, code)) return code;
    e_.OutputMark = static_cast<int>(size);
    return 0;
  }
  e_.OutputMark = 0;
  return 0;
}


void LineRun::GiveHeldLineEndBack() {
  if (!endHeld_) return;
  text_.ShowEnd();
  endHeld_ = false;
  ++lineVersion_;
}

void LineRun::ResultOfFind(int i) {
  foundRow_ = i;
  // The found line leaves with its line end, so the next call goes on over it: rows that
  // search it still find it behind a replacement that ended at the line's end.
  GiveHeldLineEndBack();
  // The editor's run hands the found context back as the editor's selection.
  if (e_.EditorDriven && FoundSpan(groups_, e_.FoundFirstCol, e_.FoundLastCol)) {
    e_.FoundLine = e_.LineNumber;
    NoteSpanEnd(e_.FoundLastCol);
  }
  // (The codes "#13#10" a replacement wrote became CR LF as it wrote them, WrittenText; the
  // line's own stay as they are.)
  // The record is given the line (a held line stays where it is: the run takes it from there).
  if (!hold_) Whole(e_.OutputLine);
  e_.LinePos = pos_ + 1;
  e_.LineLength = Size();
  resultSet_ = true;
  published_ = true;
  // The span of the input that the step dialog marks, taken before a position change.
  int selStart = -1, selLength = 0;
  if (e_.SpanSelection) {
    selStart = prevPos_ - 1;
    selLength = e_.MatchShift ? e_.MatchShift : pos_ - prevPos_ + 1;
  } else if (groups_.Count() > 0) {
    // The whole find, from the whole-match entry (an odd count: it closes the list); a context
    // that ends with a group has none, and its mark runs from its first group.
    const std::string& last = groups_[groups_.Count() - 1];
    const int from = std::atoi((groups_.Count() % 2 == 1 ? last : groups_[1]).c_str());
    const int to = std::atoi(last.substr(last.find('|') + 1).c_str());
    selStart = from - 1;
    selLength = to - from + 1;
  }
  // A pending setst applies to every find, whatever window the run has.
  if (SetstPending) {
    ApplySetst();
    SetstPending = false;
  }
  if (EditStepView) FillDialog(i, selStart, selLength);
  else if (!hold_) Whole(out_);
}

void LineRun::FillDialog(int i, int selStart, int selLength) {
  if (e_.StepMode != StepStart && e_.StepMode != StepReplaceOnce && e_.StepMode != StepSkipOnce) {
    EditStepView->ShowQuiet();
    if (!hold_) Whole(out_);
    return;
  }
  TEditStepFill f;
  FillStepTitles(f, e_, t_.SearchText(i), t_.ReplaceText(i));
  TStepFillMarks m;
  m.FoundFrom = selStart;
  m.FoundLength = selLength;
  m.Status = ReplaceStatus;
  m.MatchStart = matchStart_;
  m.Pos = pos_;
  m.PrevPos = prevPos_;
  m.SpanSelection = e_.SpanSelection;
  std::string prev, line;
  PrevLine(prev);
  Whole(line);
  FillStepLines(f, TStepFillString(prev), TStepFillString(line), m);
  EditStepView->ShowFound(f);
  out_ = e_.OutputLine;
}

// Events and Esc as the walk looks at them; true when the run is to stop. While the call holds
// the line the record is given the two lines first: the windows may read them.
bool LineRun::StopWantedHere() {
  if (RowEvents.Due()) {
    if (hold_) {
      StartLine(e_.InputLine);
      Whole(e_.OutputLine);
    }
    Ui().ProcessEvents();
    if (Ui().EscPressed()) e_.StopRequested = true;
  }
  return e_.StopRequested;
}

// The progress when it is due (it may show the line the step read).
void LineRun::ProgressHere() {
  if (!ProgressEvents.Due()) return;
  if (hold_ && ShowInputLine) StartLine(e_.InputLine);
  ShowEditProgress();
}

bool LineRun::Run() {
  const TRecordLinesScope holding(hold_ ? this : nullptr);
  if (!hold_) {
    // (A call made inside a held call reads the line the held call stands for.)
    text_.Assign(RunInputLine());
    out_ = e_.InputLine;
  }
  call_.Forget();
  prev_.Forget();
  startSize_ = Size();
  pos_ = e_.LinePos;
  prevPos_ = pos_;
  selected_.assign(static_cast<size_t>(n_), -1);
  Ensure(e_.GroupStack);
  Ensure(e_.ReturnStack);

  // Up to where a row can begin the scan would only fail: the call goes there at once. A table
  // with block rows is scanned at its first position (the last row scanned there decides whether
  // a jump outlives the line).
  // Events and Esc are looked at only when the call passes over positions: a call that scans
  // from its first position looks at them in the scan, as often as it did.
  if (pos_ >= 1 && pos_ <= Size() && e_.StepMode != StepSkipFile && !e_.StopRequested) {
    const int first = NextPosition(pos_);
    if (first > pos_ && !blockRowsPlanned_ && !StopWantedHere()) {
      e_.LiteralScan = false;
      e_.OutputPos = first - 1;
      ProgressHere();
      pos_ = first;
    }
  }

  Flow flow = Flow::EndScan;
  // With lines joined behind the line a find begins on the line itself: the scan ends with it.
  const int spanEnd = e_.EditorDriven ? SpanFirstLineLength() : 0;
  while (pos_ <= (spanEnd > 0 ? std::min(spanEnd, Size()) : Size())) {
    e_.OutputPos = pos_;
    ProgressHere();
    skipUntil_ = 0;
    flow = ScanRows();
    if (flow == Flow::Final) break;
    if (flow == Flow::ReturnFalse) {
      Ended(false, flow);
      return false;
    }
    if (!BlockBreakPending && !found_ && e_.StepMode != StepSkipFile && !e_.LiteralScan && !jumped_) {
      const int next = NextPosition(pos_ + 1);
      // The progress column as the positions passed over would have left it.
      if (next > pos_ + 1) e_.OutputPos = next - 1;
      pos_ = next;
      continue;
    }
    if (jumped_) {
      jumped_ = false;
      touched_ = true;
      if (!StepTaken(jumpRow_)) {
        found_ = false;
        flow = Flow::Final;
        break;
      }
      continue;
    }
    break;
  }
  if (found_ && flow != Flow::Final && !StepTaken(foundRow_ >= 0 ? foundRow_ : 0)) {
    found_ = false;
    flow = Flow::Final;
  }
  if (flow != Flow::Final) {
    if (e_.StepMode == StepSkipFile) {
      BackToPrev();
      endHeld_ = prevHidden_ > 0;
      pos_ = prevPos_;
    }
    if (found_) {
      if (!resultSet_) ResultOfFind(foundRow_ >= 0 ? foundRow_ : 0);
    } else if (hold_) {
      BackToStart();
      e_.LinePos = startSize_ + 1;
    } else {
      e_.OutputLine = e_.InputLine;
      e_.LinePos = static_cast<int>(e_.OutputLine.size()) + 1;
    }
  }
  if (join_ && !SetcnShift.empty()) SetcnPending = true;
  Ended(found_, flow);
  return found_;
}

// What a call over a held line leaves: the line the run takes on (the find's proposal, or the
// line as the call began) and what it changed. Where
// the record's lines must be as the call leaves them (a block function wrote the line the step
// read, or the call ended the run), the call gives them to the record and the hold ends.
void LineRun::Ended(bool found, Flow flow) {
  if (!hold_) return;
  TWalkHold& h = *hold_;
  if (RunInputLineWritten()) {
    // The record's InputLine is the one the block function wrote.
    if (found) Whole(e_.OutputLine);
    else e_.OutputLine = e_.InputLine;
    h.HandBack = true;
    return;
  }
  if (flow == Flow::Final || flow == Flow::ReturnFalse) {
    // The run stops (or asks whether to go on after an error): the record holds the line the
    // step read, and the output line as the call left it.
    const bool written = CurrentOutputLineStand().Stands == TOutputLineStand::Written;
    if (!written) {
      if (published_) Whole(e_.OutputLine);
      else StartLine(e_.OutputLine);
    }
    StartLine(e_.InputLine);
    h.HandBack = true;
    return;
  }
  h.Changed = call_.Any;
  h.From = call_.From;
  h.NewLength = call_.NewLength;
  if (call_.Any) h.OldText = call_.Old;
  else h.OldText.clear();
}

// Whether the positions of this call where no row can begin may be passed over: every row the
// scan takes at a position is then only searched there, or passed over whatever the position.
// Rows that run without a search (the automatic entry on line 1, an end row that ends the open
// block, the block rows of the open group), line ends searched, the editor's run and the one-row
// table (its matcher searches the line on by itself) keep the walk position by position.
bool LineRun::PlanSkip() {
  if (e_.EditorDriven || findOnly_ || n_ < 2 || ContextHasCR || ContextHasLF) return false;
  searched_.clear();
  for (int i = std::max(e_.RowIndex, 0); i < n_; ++i) {
    const RowInfo& r = rows_[static_cast<size_t>(i)];
    if (r.boundary) continue;
    blockRowsPlanned_ |= r.blockRow;
    if (!e_.GroupOpen && r.autoEntry && e_.LineNumber == 1) return false;
    if (r.end) {
      if (!e_.GroupOpen || r.header != CurrentGroupHeader || (r.endLast && !AtLastLine())) continue;
      if (r.endExact || r.endLast) return false;
    } else if (r.blockRow && r.header == CurrentGroupHeader) {
      return false;
    } else if (!e_.GroupOpen) {
      if (!r.entry && !r.header.empty() && r.header != "|*|") continue;
    } else if (!Selected(i)) {
      continue;
    }
    searched_.push_back(i);
  }
  return true;
}

// Whether row i takes part in the open group. Asked for every row at every position the scan
// takes, it is kept for the call until something changes the open group (touched_).
bool LineRun::Selected(int i) {
  if (touched_) return t_.Selected(i);
  signed char& known = selected_[static_cast<size_t>(i)];
  if (known < 0) known = t_.Selected(i) ? 1 : 0;
  return known != 0;
}

// Nothing pending that a failed position could act on, and nothing changed since the plan.
bool LineRun::SkipAllowedNow() const {
  return !touched_ && !ReturnPending && !SetcnPending && !SetstPending && !BlockBreakPending && !LineRestored &&
         !e_.StopRequested;
}

// Where row k's needed literal is next found from 0-based position `from` on (-1: nowhere), kept
// from search to search (and, over a held line, from call to call) as the line changes.
int LineRun::NextNeeded(int k, int from, const std::string& lit, bool fold) {
  TNeededAt& c = needed_.Rows[static_cast<size_t>(k)];
  const int size = Size();
  const int m = static_cast<int>(lit.size());
  // The first occurrence that begins in [a, b).
  auto search = [&](int a, int b) {
    const int end = std::min(b - 1 + m, size);
    if (end - a < m) {
      AddLineWork(std::max(end - a, 0));
      return -1;
    }
    const TStepLine t = Tail(a + 1);
    const int found = FindLiteralText(t.text, static_cast<size_t>(end - t.base), lit, static_cast<size_t>(a - t.base), fold);
    AddLineWork(found < 0 ? end - a : found + m - (a - t.base));
    return found < 0 ? -1 : found + t.base;
  };
  if (c.Valid && c.Lo <= from) {
    if (from <= c.At) return c.Found ? c.At : -1;
  } else if (c.Valid) {
    // Only the stretch before what is known is searched.
    const int f = search(from, c.Lo);
    if (f >= 0) {
      c = {from, f, true, true};
      return f;
    }
    c.Lo = from;
    return c.Found ? c.At : -1;
  }
  const int f = search(from, size);
  c = {from, f < 0 ? size : f, f >= 0, true};
  return f;
}

// The first position from `from` on where one of the searched rows may begin: its first
// character is one the row's matches begin with, and the rest of the line from there holds the
// row's needed literal. Past the line's end when there is none; `from` itself whenever the walk
// must go position by position.
int LineRun::NextPosition(int from) {
  const int size = Size();
  // A position before the line's start (a block function may leave one) is tried as it is.
  if (from < 1 || from > size || !LineSkips || !SkipAllowedNow()) return from;
  if (skipPlan_ == 0) skipPlan_ = PlanSkip() ? 1 : -1;
  if (skipPlan_ < 0) return from;
  const int fold = e_.IgnoreCase ? 1 : 0;
  std::array<std::uint64_t, 4> begins{};
  bool any = false;   // a row to look for by the characters its matches begin with
  int ahead = size + 1;  // the first place where a row beginning with its literal has it
  for (size_t j = 0; j < searched_.size(); ++j) {
    const int k = searched_[j];
    const RowInfo& r = rows_[static_cast<size_t>(k)];
    if (r.startOnly) {
      if (from <= 1) return from;
      continue;
    }
    const std::string& lit = r.needed[fold];
    if (!lit.empty()) {
      const int at = NextNeeded(k, from - 1, lit, fold != 0);
      if (at < 0) continue;
      if (r.leads) {
        ahead = std::min(ahead, at + 1);
        continue;
      }
    }
    for (size_t w = 0; w < begins.size(); ++w) begins[w] |= r.begins[fold][w];
    any = true;
  }
  if (!any) return ahead;
  const TStepLine tail = Tail(from);
  for (int q = from; q < ahead; ++q) {
    const unsigned char c = tail.At(q);
    if ((begins[c >> 6] >> (c & 63)) & 1) {
      AddLineWork(q - from);
      return q;
    }
  }
  AddLineWork(ahead - from);
  return ahead;
}

LineRun::Flow LineRun::ScanRows() {
  for (int i = e_.RowIndex; i < n_; ++i) {
    if (StopWantedHere()) {
      e_.StepMode = StepStop;
      // A stop for an error of the table is told as that error, when the run ends.
      if (e_.StopError.empty()) RaiseEscStop();
      Ui().BusyCursor(false);
      return Flow::Final;
    }
    const Flow f = Row(i);
    if (f == Flow::NextRow) continue;
    return f;
  }
  return Flow::EndScan;
}

LineRun::Flow LineRun::Row(int i) {
  const RowInfo& r = rows_[static_cast<size_t>(i)];
  if (i < skipUntil_) return Flow::NextRow;
  blockEnd_ = i;
  const bool structure = e_.EditorDriven;
  if (!structure && r.boundary) return Flow::NextRow;

  groups_.Clear();
  e_.LiteralScan = false;
  join_ = r.blockRow && i + 1 < n_ && rows_[static_cast<size_t>(i + 1)].blockRow && r.replHasSetcn;

  // Line ends as this row searches them: a row that does not search CR LF sees the line without
  // its line end, which is held apart until a row that searches CR takes it back. A line end is
  // only ever the one the line was read with: a line without one, or whose line end a
  // replacement took, is given none.
  if (ContextHasCR && ContextHasLF && !r.bodyHasCRLF && !e_.LineEndRead.empty() && !endHeld_ && Size() > 1 &&
      LineEndsWithCRLF()) {
    text_.HideEnd(2);
    endHeld_ = true;
    ++lineVersion_;
  }
  if (ContextHasCR && r.bodyHasCR) GiveHeldLineEndBack();
  LineEndsCRLF = (ContextHasCR || ContextHasLF) && Size() > 1 && LineEndsWithCRLF();

  bool enter = false;
  bool execute = false;
  bool unconditionalEnd = false;
  if (!e_.GroupOpen && r.autoEntry && e_.LineNumber == 1) {
    found_ = true;
    foundRow_ = i;
    groups_.Add("1|" + std::to_string(Size()));
    enter = true;
  } else {
    if (ReturnPending && r.header != ReturnGroupHeader) return Flow::NextRow;
    if (r.entry) {
      blockEnd_ = n_;
      for (int k = i + 1; k < n_; ++k)
        if (!rows_[static_cast<size_t>(k)].entry) {
          blockEnd_ = k;
          break;
        }
    } else if (r.end) {
      if (i == n_ - 1) {
        blockEnd_ = i;
      } else {
        blockEnd_ = n_;
        for (int k = i + 1; k < n_; ++k)
          if (!rows_[static_cast<size_t>(k)].end) {
            blockEnd_ = k;
            break;
          }
      }
    }
    if (r.end) {
      if (!e_.GroupOpen || r.header != CurrentGroupHeader || (r.endLast && !AtLastLine())) {
        if (blockEnd_ != i + 1) skipUntil_ = blockEnd_;
        return Flow::NextRow;
      }
      unconditionalEnd = r.endExact || r.endLast;
    }
  }

  if (unconditionalEnd) {
    // The block ends on this line without a search.
    if (structure || Holds(i)) {
      found_ = true;
      foundRow_ = i;
      BuildRow(i, false);
    }
    const bool follow = BlockRowsFollow();
    if (!follow) PopGroup();
    e_.GroupDepth = std::max(0, e_.GroupDepth - 1);
    e_.BlockComplete = true;
    if (!SetstPending) pos_ = Size();
    if (e_.LineNumber == BlockStartLine || e_.LineNumber == e_.FileLineCount) {
      std::string add;
      StartLine(add);
      if ((ContextHasCR || ContextHasLF) && EndsWithCRLF(add)) add.resize(add.size() - 2);
      Ensure(e_.BlockList).Add(add);
    }
    BlockEndLineAdded = true;
    if (!follow && e_.GroupDepth == 0 && !ReturnPending) e_.GroupOpen = false;
    if (blockEnd_ != i + 1) skipUntil_ = blockEnd_;
    return Flow::NextRow;
  }

  if (!enter) {
    if (r.blockRow && r.header == CurrentGroupHeader) {
      // Block rows run without a search once the block is complete.
      if (e_.GroupOpen && e_.BlockComplete) {
        matchStart_ = 0;
        if (LastOfBlockRun(i)) CloseGroupNow();
        execute = true;
      } else if (!e_.BlockComplete) {
        return Flow::EndScan;
      } else {
        matchStart_ = 0;
        execute = true;
      }
    } else {
      if (!e_.GroupOpen) {
        if (!r.entry && !r.header.empty() && r.header != "|*|") return Flow::NextRow;
      } else if (!Selected(i)) {
        return Flow::NextRow;
      }
      if (!structure && pos_ == 0) pos_ = 1;
      const bool m = MayBeginHere(r) && t_.Match(i, Tail(pos_), pos_, n_ == 1, groups_);
      if (prevVersion_ != lineVersion_) {
        prev_.Forget();
        prevHidden_ = text_.Hidden();
        prevVersion_ = lineVersion_;
      }
      prevPos_ = pos_;
      if (findOnly_) {
        found_ = m;
        foundRow_ = i;
        resultSet_ = true;
        return Flow::EndScan;
      }
      if (!m) return ReturnCheckAndLeave(i);
      found_ = true;
      emptyFind_ = !r.entry && t_.TookNothing();
      foundRow_ = i;
      resultSet_ = false;
      CurrentGroupCount = t_.GroupCount(i);
      LastMatchPos = e_.LinePos;
      e_.MatchStart = -1;
      if (r.entry) {
        enter = true;
      } else {
        matchStart_ = MatchStartOf(groups_);
        execute = true;
      }
    }
  }

  bool entered = false;
  if (enter) {
    // Group entry.
    if (!BlockBreakPending && !CurrentGroupHeader.empty() && CurrentGroupHeader == r.header) {
      const bool allowed = ReturnPending && (ReturnGroupHeader.empty() || (ReturnKeepsBlock &&
                                                                             r.headerKey == ReturnGroupHeader &&
                                                                             e_.BlockComplete));
      if (!allowed) {
        found_ = false;
        return Flow::NextRow;
      }
    }
    const std::string oldHeader = CurrentGroupHeader;
    CurrentGroupHeader = r.header;
    const size_t hn = static_cast<size_t>(GetHeaderNumber(r.header));
    if (e_.ContextCounters.size() < hn + 1) e_.ContextCounters.resize(hn + 1, 0);
    ++e_.ContextCounters[hn];
    if (!structure && !Holds(i)) {
      --e_.ContextCounters[hn];
      CurrentGroupHeader = oldHeader;
      found_ = false;
      return Flow::NextRow;
    }
    ReturnKeepsBlock = false;
    BlockBreakPending = false;
    e_.GroupStack->Add(r.header);
    CurrentGroupHeader = LastItem(*e_.GroupStack);
    e_.GroupOpen = true;
    BlockEndLineAdded = false;
    BlockStartLine = e_.LineNumber;
    if (e_.GroupDepth == 0) {
      Ensure(e_.BlockList).Clear();
      e_.BlockComplete = false;
      if (const int code = SetOutputMark()) {
        found_ = false;
        StopWithIoError(code);
        return Flow::Final;
      }
      SelectionFilesInUse.clear();
    }
    ++e_.GroupDepth;
    touched_ = true;
    matchStart_ = r.autoEntry ? 1 : MatchStartOf(groups_);
    entered = true;
    execute = true;
  }

  if (!execute) return Flow::NextRow;

  // Executing the row.
  if (structure) {
    // Over the editor's text conditions are not evaluated. A search-only run leaves the line as
    // it is: forward it goes on after the match, backward from the match's start.
    if (EditorSearchOnly(e_)) {
      int from = 0, to = 0;
      if (FoundSpan(groups_, from, to)) pos_ = e_.SearchDirection == 1 || e_.SearchDirection == 3 ? from : to;
      return AfterExecution(i, false, r.end);
    }
  } else {
    if (!entered && !Holds(i)) {
      if (r.blockRow && LastOfBlockRun(i)) {
        if (e_.StopRequested) return Flow::ReturnFalse;
        found_ = true;
        foundRow_ = i;
        --pos_;
        return AfterExecution(i, false, false);
      }
      found_ = false;
      return Flow::NextRow;
    }
    if (r.blockRow && LastOfBlockRun(i)) e_.RowIndex = 0;
  }
  if (!BuildRow(i, true)) return Flow::Final;
  if (refused_ && !r.entry && !r.end && !r.blockRow) return LeaveRefusedFind();
  if (emptyFind_) PassEmptyFind(r);
  return AfterExecution(i, false, r.end);
}

// An empty find never leaves the search where it was made, or the next step would make it again
// and the line would never end: the search goes on one character past the place of the find (as
// the line stands after the replacement), a row bound to the line's start past the line's first
// position. A row that can match the empty text thus takes each place of a line once.
void LineRun::PassEmptyFind(const RowInfo& r) {
  emptyFind_ = false;
  if (BackwardEditorRun(e_)) return;
  const int grown = Size() - PrevSize();
  const int least = r.startOnly ? 1 : prevPos_ + grown;
  if (pos_ < least) pos_ = least;
}

LineRun::Flow LineRun::AfterExecution(int i, bool /*unconditionalEnd*/, bool searchedEnd) {
  const RowInfo& r = rows_[static_cast<size_t>(i)];
  if (LineRestored) {
    ModifyWhole(e_.InputLine);
    endHeld_ = false;
    pos_ = (!found_ || !SetlnValue.empty()) ? e_.LinePos - 1 : e_.LinePos;
    if (found_) e_.RowIndex = 0;
    LineRestored = false;
    resultSet_ = false;
  }
  TStringList& returns = *e_.ReturnStack;
  if (ReturnPending && returns.Count() && LastItem(returns) == "-1")
    returns[returns.Count() - 1] = CurrentGroupHeader + ":" + (i == n_ - 1 ? std::string("0") : std::to_string(i + 2));
  if (r.entry && !SetcnPending && blockEnd_ != i + 1) skipUntil_ = blockEnd_;
  if (!r.blockRow) {
    if (LastOfBlockRun(i) && !SetcnPending && returns.Count() == 0) e_.RowIndex = 0;
  } else {
    if ((SetcnPending || ReturnDue) && BlockBreakPending) {
      if (SetcnPending) {
        BlockBreakPending = false;
      } else if (e_.RowIndex > 0) {
        SetcnPending = true;
        SetcnShift = std::to_string(e_.RowIndex + 1);
        BlockBreakPending = false;
      }
    } else if (!SetcnPending && !ReturnDue) {
      if (SetstPending) {
        found_ = true;
        ApplySetst();
        SetstPending = false;
        resultSet_ = false;
      }
      if (ReturnPending && found_) {
        const size_t hn = static_cast<size_t>(GetHeaderNumber(ReturnGroupHeader));
        const int first = hn < e_.GroupFlags.size() ? e_.GroupFlags[hn] : 1;
        SetcnShift = std::to_string(first - 1);
        if (found_) ResultOfFind(i);
        return Flow::EndScan;
      }
      if (!BlockBreakPending) return Flow::NextRow;
      SetcnShift = std::to_string(e_.RowIndex);
    }
  }

  // A searched end row closes the block.
  if (searchedEnd && r.header == CurrentGroupHeader && TrueConditionNumber <= 1) {
    const bool follow = BlockRowsFollow();
    if (follow) {
      SetcnPending = true;
      SetcnShift = std::to_string(blockEnd_ + 1);
    } else {
      PopGroup();
      e_.RowIndex = 0;
    }
    e_.GroupDepth = Size() == 0 ? 0 : std::max(0, e_.GroupDepth - 1);
    e_.BlockComplete = true;
    BlockClosedOnLine = true;
    if (!SetstPending) pos_ = Size();
    if (!follow) {
      if (e_.GroupDepth == 0 && !ReturnPending) e_.GroupOpen = false;
      if (ReturnPending) ReturnDue = true;
    }
  }

  if (found_) ResultOfFind(i);
  return ReturnCheckAndLeave(i);
}

LineRun::Flow LineRun::ReturnCheckAndLeave(int i) {
  // The common case: nothing found, nothing pending.
  if (!ReturnPending && !SetcnPending && !BlockBreakPending && !found_)
    return e_.StepMode == StepSkipFile ? Flow::EndScan : Flow::NextRow;
  const RowInfo& r = rows_[static_cast<size_t>(i)];
  TStringList& returns = *e_.ReturnStack;
  if (ReturnPending && !RereadPending && returns.Count()) {
    const std::string top = LastItem(returns);
    const size_t colon = top.find(':');
    const std::string callerHeader = top.substr(0, colon);
    if (colon != std::string::npos && CurrentGroupHeader == callerHeader) {
      touched_ = true;
      if (r.entry && i + 1 < n_ && rows_[static_cast<size_t>(i + 1)].entry) {
        e_.RowIndex = i + 1;
      } else {
        ReturnDue = false;
        if (SetcnReturn && SetcnPending) SetcnReturn = false;
        else SetcnShift = top.substr(colon + 1);
        SetcnPending = true;
        returns.Delete(returns.Count() - 1);
        int target = std::atoi(SetcnShift.c_str());
        if (target <= 0) {
          // The caller was the last row: it goes on with the first row of its own group.
          const size_t hn = static_cast<size_t>(GetHeaderNumber(callerHeader));
          target = hn < e_.GroupFlags.size() && e_.GroupFlags[hn] > 0 ? e_.GroupFlags[hn] : 1;
          SetcnShift = std::to_string(target);
          ReturnGroupHeader = callerHeader;
        } else {
          ReturnGroupHeader = target <= n_ ? rows_[static_cast<size_t>(target - 1)].header : std::string();
        }
        if (!ReturnKeepsBlock) Ensure(e_.BlockList).SetText(SavedBlockText);
        if (returns.Count() == 0) {
          ReturnPending = false;
          std::int64_t written = e_.OutputMark;
          if (!CopyLinesToResult(e_.BlockList.get(), e_.WorkFileName, written, false, false, false, -1, 1).Ok()) {
            StopWithIoError(5);
            return Flow::Final;
          }
          e_.OutputMark = static_cast<int>(written);
          BlockInfoText.clear();
          if (EditStepView) EditStepView->TrimStatusAtBrace();
        }
      }
    }
  }

  // Leaving the row.
  if (!BlockBreakPending && !found_) {
    if (SetcnPending) {
      const int target = AbsoluteTarget(SetcnShift, i + 1, e_);
      SetcnPending = false;
      if (target >= 1 && target <= n_) {
        e_.RowIndex = target - 1;
        jumped_ = true;
        jumpRow_ = i;
        return Flow::EndScan;
      }
      // A target outside the table names no row: the jump is dropped.
      return e_.StepMode == StepSkipFile ? Flow::EndScan : Flow::NextRow;
    }
    return e_.StepMode == StepSkipFile ? Flow::EndScan : Flow::NextRow;
  }
  return Flow::EndScan;
}

// The interpreter's cells go back to their start for every new file.
void ResetInterpreterForFile() {
  LineEndsCRLF = false;
  RereadPending = false;
  SetstPending = false;
  SetcnPending = false;
  InBoundaryContexts = false;
  ReplaceFailed = false;
  BoundaryOutputWritten = false;
  CurrentGroupHeader.clear();
  BlockClosedOnLine = false;
  DropEmptyLine = false;
  ReturnPending = false;
  ReturnKeepsBlock = false;
  ReturnGroupHeader.clear();
}
const bool ResetRegistered = (RegisterEditFileReset(ResetInterpreterForFile), true);

}  // namespace

const std::string& TLineTable::ReplaceText(int k) const {
  static const std::string none;
  return static_cast<size_t>(k) < replace_.size() && replace_[static_cast<size_t>(k)]
             ? replace_[static_cast<size_t>(k)]->Text
             : none;
}

bool TLineTable::Holds(int k, const TStringList& groups, const TLineText& line, int& number) {
  return EvalContextCondition(&groups, line, k, number);
}

bool TLineTable::Selected(int k) { return IsContextSelected(k); }

int LineStepBound(int lineLength, int rows) {
  // A line that advances takes at most a find for each of its characters and each place between
  // them, and each row may jump once at each; eight times that leaves room for tables that go
  // back over a line on purpose (setst) and still ends a line that never gets past its own
  // output long before its memory grows.
  const std::int64_t bound = 8 * (static_cast<std::int64_t>(std::max(lineLength, 0)) + 2) * (std::max(rows, 0) + 1);
  return static_cast<int>(std::min<std::int64_t>(bound, 1 << 30));
}

void SetLineEventInterval(std::chrono::milliseconds interval) { EventInterval = interval; }

namespace {
bool DirectSteps = true;
}  // namespace

void SetDirectLineSteps(bool on) { DirectSteps = on; }

bool DirectLineStepsOn() { return DirectSteps; }

void SetLineSkips(bool on) { LineSkips = on; }

bool LineStopWanted() { return EDR && StopWanted(*EDR); }

void LineProgressDue() {
  if (ProgressEvents.Due()) ShowEditProgress();
}

bool LineEventsTurn() { return RowEvents.Due(); }

void LineEventsNow() {
  Ui().ProcessEvents();
  if (EDR && Ui().EscPressed()) EDR->StopRequested = true;
}

bool LineProgressTurn() { return ProgressEvents.Due(); }

bool ApplyLineTable(TLineTable& table, std::string& out, bool findOnly) {
  if (!EDR) return false;
  (void)ResetRegistered;
  bool found = false;
  ContextStatus status;
  {
    // Every error of the step's stages is kept here and reported once, when the step ends.
    TContextScope scope;
    LineRun run(table, out, findOnly);
    found = run.Run();
    status = scope.Result(true);
  }
  Raise(status);  // to the stage that runs this table inside its own, or shown
  return found;
}

namespace {

// The run's compiled table: the matcher finds, the replacement builder builds.
class CompiledLineTable : public TLineTable {
 public:
  CompiledLineTable(const TSearchPatList& search, const TReplacePatList& replace)
      : TLineTable(search, replace), replace_(replace) {}

  bool Match(int k, const TStepLine& line, int pos, bool single, TStringList& groups) override {
    // Backward over the editor's text the pass sees only the line before its last find.
    const int size = EDR ? SearchedLineSize(*EDR, line.size) : -1;
    return MatchContext(*SearchList()[static_cast<size_t>(k)], line, pos, single, groups, size, &tookNothing_);
  }
  bool TookNothing() const override { return tookNothing_; }
  int Refused() const override { return BuildRefusedChar(); }

  void Build(int k, const TLineText& line, int& pos, TLinePatch& patch, TStringList& groups) override {
    if (static_cast<size_t>(k) >= replace_.size() || !replace_[static_cast<size_t>(k)]) {
      patch = TLinePatch{};
      return;
    }
    BuildReplacement(*replace_[static_cast<size_t>(k)], line, pos, patch, groups);
  }

 private:
  const TReplacePatList& replace_;
  bool tookNothing_ = false;
};

}  // namespace

bool ApplyContextsToLine(const TSearchPatList& searchList, const TReplacePatList& replaceList, std::string& out,
                         bool findOnly) {
  if (DirectSteps && !findOnly && EDR) {
    bool found = false;
    if (DirectLineStep(searchList, replaceList, out, found)) return found;
  }
  CompiledLineTable table(searchList, replaceList);
  return ApplyLineTable(table, out, findOnly);
}

bool FullWalkMayHold(const TEditRec& e) {
  if (ContextHasCR || ContextHasLF || e.StepMode == StepSkipFile || (e.ProtocolKind == 5 && DebugTraceOn)) return false;
  // The finds the step dialog waits for are shown from the record's lines.
  if (EditStepView && (e.StepMode == StepStart || e.StepMode == StepReplaceOnce || e.StepMode == StepSkipOnce))
    return false;
  // Over the editor's text: a run of the replacement page forward, each line standing alone.
  if (e.EditorDriven && (e.ProtocolKind < 0 || SpanFirstLineLength() > 0 || ShownEditorText || BackwardEditorRun(e)))
    return false;
  return true;
}

bool ApplyContextsToHeldLine(const TSearchPatList& searchList, const TReplacePatList& replaceList, TWalkHold& hold) {
  if (!EDR) return false;
  hold.Changed = false;
  hold.HandBack = false;
  static std::string out;  // not read: the proposal stays in the held line
  CompiledLineTable table(searchList, replaceList);
  bool found = false;
  ContextStatus status;
  {
    TContextScope scope;
    LineRun run(table, out, false, &hold);
    found = run.Run();
    status = scope.Result(true);
  }
  Raise(status);
  return found;
}

bool ApplyContextsToRunLine(const TSearchPatList& searchList, const TReplacePatList& replaceList) {
  if (DirectSteps && EDR) {
    bool found = false;
    if (DirectLineStep(searchList, replaceList, found)) return found;
  }
  static std::string out;  // the full walk's copy of the line, which the driver does not read
  CompiledLineTable table(searchList, replaceList);
  return ApplyLineTable(table, out, false);
}

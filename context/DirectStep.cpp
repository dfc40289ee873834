// The line interpreter's direct step over tables without structure. It walks as the full walk
// (LineInterpreter.cpp) walks such a table, position after position and row after row, but takes
// the matches as numbers, goes on at once to the next position where some row may begin, leaves
// a row alone up to where its leading run says it cannot match and for the rest of a line that
// lacks a literal every match of the row holds, and builds the replacement of
// literals and plain group references in buffers it keeps.
#include "context/DirectStep.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "context/ContextErrors.h"
#include "context/ContextMatcher.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "context/ReplaceBuilder.h"
#include "context/RowConditions.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/UiPort.h"

namespace {

const std::string kEmptyMark = "\"\"";

}  // namespace

// The longest literal every match of the row holds at or after its start, as the matcher
// compares it (lower-cased when folding); empty when the row has none or an alternative stands
// among its units. A line without it from a position on has no match of the row from there.
std::string NeededLiteral(const TSearchPat1& row, bool fold) {
  const auto& el = row.Elems;
  std::string best;
  for (size_t e = 0; e < el.size();) {
    const SearchElem& x = el[e];
    const size_t next = x.Next > static_cast<int>(e) ? static_cast<size_t>(x.Next) : e + 1;
    switch (x.Kind) {
      case SearchElemKind::End:
        e = el.size();
        continue;
      case SearchElemKind::Alt:
        return {};
      case SearchElemKind::Literal: {
        // A literal in double quotes is compared without them; a repeated one holds all of its
        // characters but the last at least once ("ab*" holds "a", "ab+" holds "ab").
        std::string text = x.Text;
        if (text.size() > 1 && text[0] == '"') text = text.substr(1, text.size() - 2);
        if (x.Repeat == SearchElemKind::Star && !text.empty()) text.pop_back();
        if (text.size() > best.size()) best = std::move(text);
        e = next;
        continue;
      }
      case SearchElemKind::AnyChar:
      case SearchElemKind::SetOpen:
      case SearchElemKind::GroupOpen:
      case SearchElemKind::Operand:
      case SearchElemKind::LineStart:
      case SearchElemKind::LineEnd:
        e = next;
        continue;
      default:
        ++e;
        continue;
    }
  }
  if (fold) {
    const unsigned char* low = LowerCaseTable().data();
    for (char& c : best) c = static_cast<char>(low[static_cast<unsigned char>(c)]);
  }
  return best;
}

namespace {

// What a step needs to know of the table; made again when the table, the first row of the scan
// or the letter case changes.
struct Plan {
  std::vector<const TSearchPat1*> rows;  // the table it was made for
  std::vector<std::uint64_t> serials;
  int first = 0;  // the run record's table row the scan begins with
  bool fold = false;
  bool usable = false;       // the direct step may take the table
  std::vector<int> ordinary;  // the Ordinary rows from `first` on, in order
  std::vector<std::string> needed;  // ... the literal each must find on the rest of the line
  std::vector<char> conditional;  // ... whose row condition has alternatives
  bool visits = false;       // the scan visits a row other than a boundary row
  std::vector<char> rowsAfter;  // some row of the table follows the ordinary row
  bool single = false;          // the one-row table of one literal: searched anywhere on the line
  std::string literal;          // ... its literal as the search compares it
  std::uint64_t mask[256] = {};  // the ordinary rows (bit j: ordinary[j]) that may begin with a character
  std::uint64_t startOnly = 0;   // the ordinary rows that match only at position 1
  int lonely = -1;               // the one character every match begins with, -1 when there is none

  bool Fits(const TSearchPatList& search, int firstRow, bool foldCase) const {
    if (rows.size() != search.size() || first != firstRow || fold != foldCase) return false;
    for (size_t k = 0; k < rows.size(); ++k)
      if (rows[k] != search[k].get() || serials[k] != search[k]->Serial) return false;
    return true;
  }

  void Make(const TSearchPatList& search, const TReplacePatList& replace, int firstRow, bool foldCase) {
    rows.clear();
    serials.clear();
    for (const auto& p : search) {
      rows.push_back(p.get());
      serials.push_back(p->Serial);
    }
    first = firstRow;
    fold = foldCase;
    usable = true;
    ordinary.clear();
    needed.clear();
    conditional.clear();
    rowsAfter.clear();
    visits = false;
    single = false;
    std::fill(std::begin(mask), std::end(mask), 0);
    startOnly = 0;
    lonely = -1;
    const int n = static_cast<int>(search.size());
    for (int k = std::max(firstRow, 0); k < n; ++k) {
      switch (search[static_cast<size_t>(k)]->Direct) {
        case DirectRowKind::General:
          usable = false;
          return;
        case DirectRowKind::Boundary:
          break;
        case DirectRowKind::Idle:
          visits = true;
          break;
        case DirectRowKind::Ordinary:
          visits = true;
          if (static_cast<size_t>(k) >= replace.size() || !replace[static_cast<size_t>(k)]) {
            usable = false;
            return;
          }
          ordinary.push_back(k);
          needed.push_back(NeededLiteral(*search[static_cast<size_t>(k)], foldCase));
          rowsAfter.push_back(k + 1 < n);
          conditional.push_back(0);
          if (const Tsrchleg* rec = RowCondition(k); rec && rec->Operators.Count() > 0) {
            // A condition that calls a block function may change the run as the full walk sees it.
            conditional.back() = 1;
            for (const TStringList* list : {&rec->LeftOperands, &rec->RightOperands})
              for (int i = 0; i < list->Count(); ++i)
                if (LowerCaseRu((*list)[i]).find("block") != std::string::npos) usable = false;
            for (const auto& part : rec->Parts)
              if (part)
                for (const TStringList* list : {&part->LeftOperands, &part->RightOperands})
                  for (int i = 0; i < list->Count(); ++i)
                    if (LowerCaseRu((*list)[i]).find("block") != std::string::npos) usable = false;
            if (!usable) return;
          }
          break;
      }
    }
    if (ordinary.size() > 64) {
      usable = false;
      return;
    }
    for (size_t j = 0; j < ordinary.size(); ++j) {
      const TSearchPat1& row = *search[static_cast<size_t>(ordinary[j])];
      const std::uint64_t bit = std::uint64_t{1} << j;
      if (row.StartOnly) {
        startOnly |= bit;
      } else {
        for (int c = 0; c < 256; ++c)
          if (!row.First || row.First->Has(static_cast<unsigned char>(c), fold)) mask[c] |= bit;
      }
    }
    if (n == 1 && ordinary.size() == 1) {
      const auto& el = search[0]->Elems;
      single = el.size() == 2 && el[0].Kind == SearchElemKind::Literal && el[1].Kind == SearchElemKind::End;
      if (single) SingleLiteralText(*search[0], fold, literal);
    }
    if (startOnly == 0) {
      int count = 0;
      for (int c = 0; c < 256; ++c)
        if (mask[c]) {
          ++count;
          lonely = c;
        }
      if (count != 1) lonely = -1;
    }
  }
};

// The replacement builder's walk over literals and plain group references (ReplaceBuilder.cpp),
// over a match given as numbers. The group list it reads is [">1", span 1, ..., whole span]:
// item 2k - 1 is group k, the last item the whole match (the last group's span when the match
// has no whole span).
class DirectBuild {
 public:
  DirectBuild(const TReplacePat1& pattern, const std::string& input, const TMatchSpans& match, int position,
              std::string& work, std::string& scratch, std::string& value, std::vector<TBuildEdit>& edits)
      : pat_(pattern), input_(input), m_(match), work_(work), scratch_(scratch), value_(value), edits_(edits) {
    work_.assign(input);
    edits_.clear();
    position_ = position;
    count_ = 2 * m_.Groups + (m_.HasWhole ? 1 : 0);
  }

  void Run() {
    const auto& el = pat_.Elems;
    for (size_t i = 0; i < el.size() && el[i].Kind != ReplaceElemKind::End;) {
      const ReplaceElem& x = el[i];
      switch (x.Kind) {
        case ReplaceElemKind::Empty:
          Empty();
          ++i;
          break;
        case ReplaceElemKind::Hash:
          ReplaceStatus = "#";
          GroupReference(el[i + 1]);
          i += 2;
          break;
        case ReplaceElemKind::Literal:
          Literal(x.Text);
          ++i;
          break;
        default:
          ++i;
          break;
      }
    }
  }

  int Position() const { return position_; }

 private:
  // The span of the last item of the group list.
  TMatchSpan Last() const { return m_.HasWhole ? m_.Whole : m_.Group[m_.Groups - 1]; }
  bool EndsWithGroup() const { return !m_.HasWhole && m_.Groups >= 1; }

  int ShiftAt(int from) const {
    int shift = 0;
    for (const TBuildEdit& e : edits_)
      if (e.to < from) shift += e.delta;
    return shift;
  }

  // ReplaceAtPositions (ReplaceBuilder.cpp) done in the working text itself.
  void Place(int from, int to, const std::string& value, int key) {
    const int shift = ShiftAt(from);
    const int before = static_cast<int>(work_.size());
    const int len = before;
    const int a = std::clamp(from + shift, 1, len + 1);
    const int b = std::clamp(to + shift, a - 1, len);
    if (value.empty()) {
      position_ = b;
    } else {
      const std::string* v = &value;
      if (value.size() > 1 && value[0] == '"') {
        scratch_.clear();
        if (value != kEmptyMark) scratch_ = Unquote(DecodeLineBreaks(value), true);
        v = &scratch_;
      }
      work_.replace(static_cast<size_t>(a - 1), static_cast<size_t>(b - a + 1), *v);
      // Right behind what was written, as ReplaceAtPositions leaves it.
      position_ = a - 1 + static_cast<int>(v->size());
    }
    const int delta = static_cast<int>(work_.size()) - before;
    if (delta != 0) edits_.push_back({from, key, delta});
    shiftTotal_ = static_cast<int>(work_.size()) - static_cast<int>(input_.size());
    EDR->MatchStart = from + shift;
    EDR->MatchShift = to - from + 1;
    EDR->MatchCount = static_cast<int>(value == kEmptyMark ? 0 : value.size());
  }

  void Empty() {
    if (count_ == 0) return;
    const TMatchSpan s = Last();
    const int shift = ShiftAt(s.From);
    const int len = static_cast<int>(work_.size());
    const int from = std::clamp(s.From + shift, 1, len + 1);
    position_ = std::clamp(s.To + shift, from - 1, len);
  }

  void GroupReference(const ReplaceElem& spec) {
    EDR->MatchStart = -1;
    EDR->MatchShift = 0;
    const TMatchSpan target = m_.Group[spec.Ordinal - 1];
    const TMatchSpan source = m_.Group[spec.Text[0] - '1'];
    // The text of the source group in the input line; the empty-text mark for a group that
    // matched nothing.
    const int size = static_cast<int>(input_.size());
    if (source.From < 1 || source.To < source.From || source.From > size) {
      value_ = kEmptyMark;
    } else {
      value_.assign(input_, static_cast<size_t>(source.From - 1),
                    static_cast<size_t>(std::min(source.To, size) - source.From + 1));
    }
    int from = target.From, to = target.To;
    if (from == 0) from = to + 1;
    // The position moves over the found context, counted from the start of its first group.
    if (!DropEmptyLine && !SetstPending && count_ > 0) {
      int wf = Last().From;
      const int wt = Last().To;
      if (m_.Groups >= 1 && m_.Group[0].From > 0) wf = m_.Group[0].From;
      const int length = wt - wf + 1;
      if (length > 0) position_ = std::min(position_ + length - 1, static_cast<int>(work_.size()));
    }
    Place(from, to, value_, to);
    EDR->StatementChangedLine = true;
  }

  void Literal(const std::string& text) {
    if (count_ == 0) return;
    const TMatchSpan s = Last();
    const bool atPosition = EndsWithGroup() && pat_.Elems.size() > 2;
    if (text == kEmptyMark) {
      Place(s.From, s.To, kEmptyMark, s.To);
    } else if (atPosition) {
      const int at = position_ - shiftTotal_;
      Place(at + 1, at, text, at);
    } else {
      const int shift = ShiftAt(s.From);
      if (position_ < s.To + shift || s.To == s.From) Place(s.From, s.To, text, s.To);
      else Place(s.To + 1, s.To, text, s.To);
    }
    if (!(ReplaceStatus == "#" && position_ >= static_cast<int>(work_.size()))) {
      ReplaceStatus += '@';
      ReplaceStatus += text;
    }
  }

  const TReplacePat1& pat_;
  const std::string& input_;
  const TMatchSpans& m_;
  std::string& work_;
  std::string& scratch_;
  std::string& value_;
  std::vector<TBuildEdit>& edits_;
  int position_ = 0;
  int shiftTotal_ = 0;
  int count_ = 0;
};

// The group list as the matcher writes it, for a row condition that reads it.
void WriteGroupList(const TMatchSpans& m, TStringList& groups) {
  groups.Clear();
  for (int g = 0; g < m.Groups; ++g) {
    groups.Add(">" + std::to_string(g + 1));
    groups.Add(std::to_string(m.Group[g].From) + "|" + std::to_string(m.Group[g].To));
  }
  if (m.HasWhole) groups.Add(std::to_string(m.Whole.From) + "|" + std::to_string(m.Whole.To));
}

// The walk over the positions of a line: the next position from p (1-based) at which some
// ordinary row may begin, and the rows tried there.
class RowSearch {
 public:
  RowSearch(const Plan& plan, const TSearchPatList& search, const std::string& line, TMatchSpans& match)
      : plan_(plan), search_(search), line_(line), size_(static_cast<int>(line.size())), match_(match) {
    std::fill(blocked_, blocked_ + plan.ordinary.size(), 0);
    std::fill(neededAt_, neededAt_ + plan.ordinary.size(), 0);
  }

  // The first match at p or later, the rows at p taken only from `fromBit` on; at and j (the
  // ordinary row's index in the plan) receive where and which.
  bool Find(int p, size_t fromBit, int& at, size_t& j) {
    for (;; ++p, fromBit = 0) {
      // No row matches before the least position the rows are left alone up to.
      if (fromBit == 0 && p < floor_) p = floor_;
      p = Next(p);
      if (p > size_) return false;
      std::uint64_t rows = plan_.mask[static_cast<unsigned char>(line_[static_cast<size_t>(p - 1)])];
      if (p == 1) rows |= plan_.startOnly;
      if (fromBit > 0) rows &= fromBit >= 64 ? 0 : ~((std::uint64_t{1} << fromBit) - 1);
      for (; rows != 0; rows &= rows - 1) {
        j = static_cast<size_t>(__builtin_ctzll(rows));
        if (p < blocked_[j]) continue;
        const std::string& needed = plan_.needed[j];
        if (!needed.empty() && neededAt_[j] < p) {
          // The row's literal is looked for again only when the search has passed the last one found.
          const int c = FindLiteralText(line_.data(), line_.size(), needed, static_cast<size_t>(p - 1), plan_.fold);
          if (c < 0) {
            Block(j, size_ + 1);
            continue;
          }
          neededAt_[j] = c + 1;
        }
        int resume = 0;
        if (MatchSpansAt(*search_[static_cast<size_t>(plan_.ordinary[j])], line_.data(), size_, p, plan_.fold, match_,
                         resume)) {
          at = p;
          return true;
        }
        Block(j, resume);
      }
    }
  }

 private:
  // Row j is not tried before position p.
  void Block(size_t j, int p) {
    blocked_[j] = p;
    if (plan_.ordinary.size() <= 8) {
      floor_ = blocked_[0];
      for (size_t k = 1; k < plan_.ordinary.size(); ++k) floor_ = std::min(floor_, blocked_[k]);
    }
  }

  int Next(int p) const {
    if (p == 1 && plan_.startOnly) return 1;
    if (p > size_) return p;
    if (plan_.lonely >= 0) {
      const void* c = std::memchr(line_.data() + p - 1, plan_.lonely, static_cast<size_t>(size_ - p + 1));
      return c ? static_cast<int>(static_cast<const char*>(c) - line_.data()) + 1 : size_ + 1;
    }
    while (p <= size_ && plan_.mask[static_cast<unsigned char>(line_[static_cast<size_t>(p - 1)])] == 0) ++p;
    return p;
  }

  const Plan& plan_;
  const TSearchPatList& search_;
  const std::string& line_;
  const int size_;
  TMatchSpans& match_;
  int blocked_[64];  // an ordinary row is not tried before this position
  int floor_ = 0;    // the least of them (kept for small tables only)
  int neededAt_[64];  // where the row's needed literal was last found (0: not looked for)
};

}  // namespace

namespace {

// The errors of a step are kept and reported once, when the step ends, as the full walk does; a
// step that meets none does not pay for keeping them.
class LazyScope {
 public:
  ~LazyScope() {
    if (!open_) return;
    const ContextStatus status = scope_->Result(true);
    scope_.reset();
    Raise(status);
  }
  void Open() {
    if (open_) return;
    scope_.emplace();
    open_ = true;
  }

 private:
  std::optional<TContextScope> scope_;
  bool open_ = false;
};

}  // namespace

bool DirectLineStep(const TSearchPatList& search, const TReplacePatList& replace, std::string& out, bool& found) {
  if (!EDR) return false;
  TEditRec& e = *EDR;
  if (e.EditorDriven || e.GroupOpen || !CurrentGroupHeader.empty() || SetcnPending || SetstPending ||
      ReturnPending || ReturnDue || BlockBreakPending || LineRestored || ContextHasCR || ContextHasLF ||
      e.StepMode == StepSkipFile || (e.ProtocolKind == 5 && DebugTraceOn))
    return false;
  // The step dialog shows the finds of the steps it waits for: the full walk fills it. Lines
  // without a find pass here all the same; the first candidate hands the line over untouched.
  const bool dialogWaits =
      EditStepView && (e.StepMode == StepStart || e.StepMode == StepReplaceOnce || e.StepMode == StepSkipOnce);
  if (e.ReturnStack && e.ReturnStack->Count() > 0) return false;
  // A position before the line (left by a replacement that shortened it) is tried as position 1,
  // again and again: the full walk's way.
  if (e.LinePos < 0) return false;
  static Plan plan;
  if (!plan.Fits(search, e.RowIndex, e.IgnoreCase)) plan.Make(search, replace, e.RowIndex, e.IgnoreCase);
  if (!plan.usable) return false;
  if (LineStopWanted()) return false;  // the full walk stops the run as it does

  if (!e.GroupStack) e.GroupStack = std::make_unique<TStringList>();
  if (!e.ReturnStack) e.ReturnStack = std::make_unique<TStringList>();
  const std::string& line = e.InputLine;
  const int size = static_cast<int>(line.size());
  const int pos0 = e.LinePos;
  auto notFound = [&] {
    out = line;
    found = false;
    e.OutputLine = line;
    e.LinePos = size + 1;
    return true;
  };
  if (pos0 > size) return notFound();

  // What is noted before the first candidate, put back when the line goes to the full walk.
  const bool crlfBefore = LineEndsCRLF, literalBefore = e.LiteralScan;
  const int columnBefore = e.OutputPos;
  auto handOver = [&] {
    LineEndsCRLF = crlfBefore;
    e.LiteralScan = literalBefore;
    e.OutputPos = columnBefore;
    return false;
  };
  // Every position the walk tries visits the rows from the record's table row on.
  if (plan.visits) {
    LineEndsCRLF = false;
    e.LiteralScan = false;
  }
  const bool any = !plan.ordinary.empty();
  // The walk tries position 1 for a position 0; its loop stands at pos0 while it tries the first.
  const int firstPos = pos0 == 0 && any ? 1 : pos0;
  auto loopTop = [&](int p) { return p == firstPos ? pos0 : p; };
  // Where the walk's loop stands when every position has been tried without a find.
  const int lastTop = firstPos + 1 <= size ? size : pos0;

  static TMatchSpans match;
  static TStringList groups;
  LazyScope errors;
  RowSearch rows(plan, search, line, match);
  int at = 0;
  size_t j = 0;
  size_t fromBit = 0;
  for (int p = firstPos;; p = at, fromBit = j + 1) {
    if (plan.single) {
      // The one-literal table: the matcher searches the rest of the line itself, once.
      e.LiteralScan = true;
      e.OutputPos = pos0;
      const std::string& literal = plan.literal;
      const int c = literal.empty() || static_cast<size_t>(firstPos - 1) > line.size()
                        ? -1
                        : FindLiteralText(line.data(), line.size(), literal, static_cast<size_t>(firstPos - 1),
                                          plan.fold);
      if (c < 0) return notFound();
      if (dialogWaits) return handOver();
      match.Groups = 0;
      match.HasWhole = true;
      match.Whole = {c + 1, c + static_cast<int>(literal.size())};
      at = firstPos;
      j = 0;
    } else if (!any || !rows.Find(p, fromBit, at, j)) {
      e.OutputPos = lastTop;
      return notFound();
    } else if (dialogWaits) {
      return handOver();
    }
    const int row = plan.ordinary[j];
    // What the walk notes of every match, before the row's condition.
    if (match.Groups == 0 && match.HasWhole) e.MatchShift = match.Whole.To - match.Whole.From + 1;
    e.OutputPos = loopTop(at);
    CurrentGroupCount = search[static_cast<size_t>(row)]->GroupCount;
    LastMatchPos = e.LinePos;
    e.MatchStart = -1;
    int number = 0;
    bool held = true;
    if (plan.conditional[j]) {
      errors.Open();
      WriteGroupList(match, groups);
      held = EvalContextCondition(&groups, line, row, number);
    } else {
      held = EvalContextCondition(nullptr, line, row, number);
    }
    TrueConditionNumber = number;
    if (held) break;
    if (plan.single) return notFound();
    if (e.StopRequested) {
      // A condition that failed with an error: the walk stops at the next row it takes; when the
      // line has none left to try, the line ends without a find.
      const bool nextRow = plan.rowsAfter[j];
      if (!nextRow && at + 1 > size) return notFound();
      if (!nextRow) e.OutputPos = at + 1;
      out = line;
      found = false;
      e.StepMode = StepStop;
      RaiseContextError({ContextErrorCode::EscStop});
      Ui().BusyCursor(false);
      return true;
    }
    // The rows after this one are tried at the same position.
  }

  // The replacement, as BuildReplacement builds it.
  ReplaceStatus.clear();
  SetcnPending = false;
  e.GroupExpressionEvaluated = false;
  const int row = plan.ordinary[j];
  static std::string work, scratch, value;
  static std::vector<TBuildEdit> edits;
  DirectBuild build(*replace[static_cast<size_t>(row)], line, match, at, work, scratch, value, edits);
  build.Run();
  BuildGroupList = nullptr;
  BuildLineRef = nullptr;
  BuildPositionRef = nullptr;
  int pos = build.Position();
  if (e.ReturnStack->Count() == 0) e.RowIndex = 0;
  // The result of the find.
  if (work.find("#13#10") != std::string::npos) {
    const int before = static_cast<int>(work.size());
    work = DecodeLineBreaks(work);
    pos += static_cast<int>(work.size()) - before;
  }
  found = true;
  e.OutputLine.swap(work);  // the working text's buffer is kept for the next step
  e.LinePos = pos + 1;
  e.LineLength = static_cast<int>(e.OutputLine.size());
  if (EditStepView) EditStepView->ShowQuiet();
  out = e.OutputLine;
  LineProgressDue();
  return true;
}

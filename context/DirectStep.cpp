// The line interpreter's direct step over tables without structure. It walks as the full walk
// (LineInterpreter.cpp) walks such a table, position after position and row after row, but takes
// the matches as numbers, goes on at once to the next position where some row may begin, leaves
// a row alone up to where its leading run says it cannot match and for the rest of a line that
// lacks a literal every match of the row holds, and builds the replacement of
// literals and plain group references in buffers it keeps, over a copy of the found context
// only.
#include "context/DirectStep.h"

#include "context/DirectStepCore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "context/ContextErrors.h"
#include "context/ContextMatcher.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "context/LineSpan.h"
#include "context/ReplaceBuilder.h"
#include "context/RowConditions.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/UiPort.h"

namespace {

const std::string kEmptyMark = "\"\"";
std::int64_t LineWork = 0;  // LineWorkDone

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
  bool editor = false;       // over the editor's text: conditions are not evaluated, boundary rows searched
  bool usable = false;       // the direct step may take the table
  std::vector<int> ordinary;  // the Ordinary rows from `first` on, in order
  std::vector<std::string> needed;  // ... the literal each must find on the rest of the line
  std::vector<char> conditional;  // ... whose row condition has alternatives (evaluated with the line)
  bool visits = false;       // the scan visits a row other than a boundary row
  std::vector<char> rowsAfter;  // some row of the table follows the ordinary row
  bool single = false;          // the one-row table of one literal: searched anywhere on the line
  std::string literal;          // ... its literal as the search compares it
  std::uint64_t mask[256] = {};  // the ordinary rows (bit j: ordinary[j]) that may begin with a character
  std::uint64_t startOnly = 0;   // the ordinary rows that match only at position 1
  int lonely = -1;               // the one character every match begins with, -1 when there is none

  bool anyConditional = false;  // some ordinary row has one
  std::uint64_t id = 0;         // a number of its own for every plan made

  bool Fits(const TSearchPatList& search, int firstRow, bool foldCase, bool overEditor) const {
    if (rows.size() != search.size() || first != firstRow || fold != foldCase || editor != overEditor) return false;
    for (size_t k = 0; k < rows.size(); ++k)
      if (rows[k] != search[k].get() || serials[k] != search[k]->Serial) return false;
    return true;
  }

  void Make(const TSearchPatList& search, const TReplacePatList& replace, int firstRow, bool foldCase,
            bool overEditor) {
    rows.clear();
    serials.clear();
    for (const auto& p : search) {
      rows.push_back(p.get());
      serials.push_back(p->Serial);
    }
    static std::uint64_t made = 0;
    id = ++made;
    first = firstRow;
    fold = foldCase;
    editor = overEditor;
    usable = true;
    anyConditional = false;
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
          // Over the editor's text the full walk searches a boundary row as any other.
          if (overEditor) {
            usable = false;
            return;
          }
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
          // Over the editor's text row conditions are not evaluated.
          if (const Tsrchleg* rec = RowCondition(k); !overEditor && rec && rec->Operators.Count() > 0) {
            // A condition that calls a block function may change the run as the full walk sees it.
            conditional.back() = 1;
            anyConditional = true;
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
//
// It works in a copy of a window of the line, [from, from + length) (0-based), where the
// replacement goes; positions and spans stay those of the whole line, whose length it is told.
// A placement that would reach outside the window marks the build as outside (the caller builds
// again over a window of the whole line).
//
//   line:   ...........[ window: the found context ]...........
//                      ^ from                      ^ from + length
class DirectBuild {
 public:
  DirectBuild(const TReplacePat1& pattern, const std::string& window, int from, int lineSize, const TMatchSpans& match,
              int position, std::string& work, std::string& value, std::vector<TBuildEdit>& edits)
      : pat_(pattern), input_(window), from_(from), lineSize_(lineSize), m_(match), work_(work), value_(value),
        edits_(edits) {
    work_.assign(window);
    edits_.clear();
    position_ = position;
    count_ = 2 * m_.Groups + (m_.HasWhole ? 1 : 0);
  }

  void Run() {
    const auto& el = pat_.Elems;
    for (size_t i = 0; i < el.size() && el[i].Kind != ReplaceElemKind::End && !outside_;) {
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
        case ReplaceElemKind::NewLine:
          ReplaceStatus = "$";
          NewLine();
          ++i;
          break;
        case ReplaceElemKind::Delete:
          ReplaceStatus = "%";
          Delete();
          ++i;
          break;
        default:
          ++i;
          break;
      }
    }
    // Neither what was written nor the found context is searched again in this pass over the line.
    if (!outside_ && !SetstPending) {
      position_ = std::max(position_, writtenEnd_);
      if (count_ > 0) position_ = std::max(position_, std::min(WorkingEnd(edits_, Last().To), WorkSize()));
    }
  }

  int Position() const { return position_; }
  bool Outside() const { return outside_; }

 private:
  // A literal as it is placed (WrittenText): a quoted one unquoted, codes it writes turned (the
  // last one kept: a replacement places the same literal at every find).
  static const std::string& Written(const std::string& value) {
    if (!(value.size() > 1 && value[0] == '"') && value.find("#13#10") == std::string::npos) return value;
    static std::string given, written;
    if (value != given) {
      given = value;
      written = WrittenText(value);
    }
    return written;
  }

  // The span of the last item of the group list.
  TMatchSpan Last() const { return m_.HasWhole ? m_.Whole : m_.Group[m_.Groups - 1]; }
  bool EndsWithGroup() const { return !m_.HasWhole && m_.Groups >= 1; }
  // The working line's length: the line's, changed by what was placed.
  int WorkSize() const { return lineSize_ + shiftTotal_; }

  int ShiftAt(int from) const {
    int shift = 0;
    for (const TBuildEdit& e : edits_)
      if (e.to < from) shift += e.delta;
    return shift;
  }

  // ReplaceAtPositions (ReplaceBuilder.cpp) done in the working text itself; a copy (a group's
  // text of the line) is written as it is.
  void Place(int from, int to, const std::string& value, int key, bool copy = false) {
    const int shift = ShiftAt(from);
    const int len = WorkSize();
    const int a = std::clamp(from + shift, 1, len + 1);
    const int b = std::clamp(to + shift, a - 1, len);
    int delta = 0;
    if (value.empty()) {
      position_ = b;
    } else {
      if (a - 1 < from_ || b > from_ + static_cast<int>(work_.size())) {
        outside_ = true;
        return;
      }
      const std::string* v = copy ? &value : &Written(value);
      work_.replace(static_cast<size_t>(a - 1 - from_), static_cast<size_t>(b - a + 1), *v);
      delta = static_cast<int>(v->size()) - (b - a + 1);
      NoteWritten(writtenEnd_, a, b - a + 1, static_cast<int>(v->size()));
      // Right behind what was written, as ReplaceAtPositions leaves it.
      position_ = a - 1 + static_cast<int>(v->size());
    }
    if (delta != 0) edits_.push_back({from, key, delta});
    shiftTotal_ += delta;
    EDR->MatchStart = from + shift;
    EDR->MatchShift = to - from + 1;
    EDR->MatchCount = static_cast<int>(value == kEmptyMark && !copy ? 0 : value.size());
  }

  void Empty() {
    if (count_ == 0) return;
    const TMatchSpan s = Last();
    const int shift = ShiftAt(s.From);
    const int len = WorkSize();
    const int from = std::clamp(s.From + shift, 1, len + 1);
    position_ = std::clamp(s.To + shift, from - 1, len);
  }

  void GroupReference(const ReplaceElem& spec) {
    groupSeen_ = true;
    EDR->MatchStart = -1;
    EDR->MatchShift = 0;
    const TMatchSpan target = m_.Group[spec.Ordinal - 1];
    lastSource_ = spec.Text[0] - '1';
    const TMatchSpan source = m_.Group[lastSource_];
    // The text of the source group in the input line, written as it is; the empty-text mark for
    // a group that matched nothing.
    bool copy = false;
    if (source.From < 1 || source.To < source.From || source.From > lineSize_) {
      value_ = kEmptyMark;
    } else {
      copy = true;
      const int to = std::min(source.To, lineSize_);
      if (source.From - 1 < from_ || to > from_ + static_cast<int>(input_.size())) {
        outside_ = true;
        return;
      }
      value_.assign(input_, static_cast<size_t>(source.From - 1 - from_), static_cast<size_t>(to - source.From + 1));
    }
    int from = target.From, to = target.To;
    if (from == 0) from = to + 1;
    // The position moves over the found context, counted from the start of its first group.
    if (!DropEmptyLine && !SetstPending && count_ > 0) {
      int wf = Last().From;
      const int wt = Last().To;
      if (m_.Groups >= 1 && m_.Group[0].From > 0) wf = m_.Group[0].From;
      const int length = wt - wf + 1;
      if (length > 0) position_ = std::min(position_ + length - 1, WorkSize());
    }
    Place(from, to, value_, to, copy);
    EDR->StatementChangedLine = true;
  }

  // "$": a line break in front of the group after the one last read (the first group when none
  // was read), or behind the found context.
  void NewLine() {
    int at = -1;
    const int next = lastSource_ < 0 ? 0 : lastSource_ + 1;
    if (m_.Groups >= 1 && next < m_.Groups) at = m_.Group[next].From == 0 ? m_.Group[next].To + 1 : m_.Group[next].From;
    if (at < 0) {
      if (count_ == 0) return;
      at = Last().To + 1;
    }
    const int index = std::clamp(at - 1 + ShiftAt(at), 0, WorkSize());
    if (index < from_ || index > from_ + static_cast<int>(work_.size())) {
      outside_ = true;
      return;
    }
    work_.insert(static_cast<size_t>(index - from_), "\r\n");
    NoteWritten(writtenEnd_, index + 1, 0, 2);
    edits_.push_back({at, at - 1, 2});
    shiftTotal_ += 2;
    position_ = index + 2;
  }

  // "%": the group last read, or the found context, deleted.
  void Delete() {
    TMatchSpan s{};
    if (lastSource_ >= 0) s = m_.Group[lastSource_];
    else if (count_ > 0) s = Last();
    else return;
    if (s.From == 0) return;
    Place(s.From, s.To, kEmptyMark, s.To);
  }

  void Literal(const std::string& text) {
    if (count_ == 0) return;
    const TMatchSpan s = Last();
    const bool atPosition = EndsWithGroup() && pat_.Elems.size() > 2;
    if (text == kEmptyMark) {
      Place(s.From, s.To, kEmptyMark, s.To);
    } else if (atPosition) {
      // In front of the found context before a group is written, behind what was written after.
      const TMatchSpan first = m_.Group[0];
      const int at = groupSeen_ ? position_ - shiftTotal_ : (first.From > 0 ? first.From : first.To + 1) - 1;
      Place(at + 1, at, text, at);
    } else {
      const int shift = ShiftAt(s.From);
      if (position_ < s.To + shift || s.To == s.From) Place(s.From, s.To, text, s.To);
      else Place(s.To + 1, s.To, text, s.To);
    }
    if (!(ReplaceStatus == "#" && position_ >= WorkSize())) {
      ReplaceStatus += '@';
      ReplaceStatus += text;
    }
  }

  const TReplacePat1& pat_;
  const std::string& input_;  // the window's text as found
  const int from_;            // the window's first character in the line (0-based)
  const int lineSize_;        // the line's length as found
  const TMatchSpans& m_;
  std::string& work_;
  std::string& value_;
  std::vector<TBuildEdit>& edits_;
  int position_ = 0;
  int shiftTotal_ = 0;
  int count_ = 0;
  int lastSource_ = -1;  // the group last read (0-based), -1 before any
  bool groupSeen_ = false;  // a group reference was written
  int writtenEnd_ = -1;     // where what was written ends (0-based, behind it), -1 none
  bool outside_ = false;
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
// ordinary row may begin, and the rows tried there. It reads the line from its base on only.
// `cache` (when given) holds where the rows' needed literals were found by the steps before,
// kept over their changes of the line; the walk adds what it finds.
class RowSearch {
 public:
  RowSearch(const Plan& plan, const TSearchPatList& search, const TStepLine& line, TMatchSpans& match,
            TNeededAt* cache = nullptr)
      : plan_(plan), search_(search), line_(line), size_(line.size), match_(match), cache_(cache) {
    std::fill(blocked_, blocked_ + plan.ordinary.size(), 0);
    std::fill(neededAt_, neededAt_ + plan.ordinary.size(), 0);
  }

  // The first match at p or later, the rows at p taken only from `fromBit` on; at and j (the
  // ordinary row's index in the plan) receive where and which.
  bool Find(int p, size_t fromBit, int& at, size_t& j) {
    // The positions passed over count as the walk's work on the line.
    struct Passed {
      const int from;
      const int& to;
      ~Passed() { LineWork += std::max(to - from, 0); }
    } passed{p, p};
    for (;; ++p, fromBit = 0) {
      // No row matches before the least position the rows are left alone up to.
      if (fromBit == 0 && p < floor_) p = floor_;
      p = Next(p);
      if (p > size_) return false;
      std::uint64_t rows = plan_.mask[line_.At(p)];
      if (p == 1) rows |= plan_.startOnly;
      if (fromBit > 0) rows &= fromBit >= 64 ? 0 : ~((std::uint64_t{1} << fromBit) - 1);
      for (; rows != 0; rows &= rows - 1) {
        j = static_cast<size_t>(__builtin_ctzll(rows));
        if (p < blocked_[j]) continue;
        const std::string& needed = plan_.needed[j];
        if (!needed.empty() && neededAt_[j] < p) {
          // The row's literal is looked for again only when the search has passed the last one found.
          const int c = NextNeeded(j, p);
          if (c < 0) {
            Block(j, size_ + 1);
            continue;
          }
          neededAt_[j] = c + 1;
        }
        int resume = 0;
        if (MatchSpansAt(*search_[static_cast<size_t>(plan_.ordinary[j])], line_.text, line_.TailSize(),
                         p - line_.base, plan_.fold, match_, resume, line_.base == 0)) {
          Rebase(match_, line_.base);
          at = p;
          return true;
        }
        Block(j, resume + line_.base);
      }
    }
  }

  // The spans of a match in the text from the base on, made the line's.
  static void Rebase(TMatchSpans& m, int base) {
    if (base == 0) return;
    for (int g = 0; g < m.Groups; ++g) {
      if (m.Group[g].From > 0) m.Group[g].From += base;
      m.Group[g].To += base;
    }
    m.Whole.From += base;
    m.Whole.To += base;
  }

 private:
  // The line's first occurrence (0-based) of row j's needed literal that begins at position p
  // (1-based) or later; -1 when there is none.
  int NextNeeded(size_t j, int p) {
    const std::string& lit = plan_.needed[j];
    const int m = static_cast<int>(lit.size());
    const int from = p - 1;
    // The first occurrence that begins in [a, b).
    auto search = [&](int a, int b) {
      const int end = std::min(b - 1 + m, size_);
      const int c = FindLiteralText(line_.text, static_cast<size_t>(end - line_.base), lit,
                                    static_cast<size_t>(a - line_.base), plan_.fold);
      LineWork += c < 0 ? end - a : c + m - (a - line_.base);
      return c < 0 ? -1 : c + line_.base;
    };
    if (!cache_) return search(from, size_);
    TNeededAt& k = cache_[j];
    if (k.Valid && k.Lo <= from) {
      if (from <= k.At) return k.Found ? k.At : -1;
    } else if (k.Valid) {
      // Only the stretch before what is known is searched.
      const int c = search(from, k.Lo);
      if (c >= 0) {
        k = {from, c, true, true};
        return c;
      }
      k.Lo = from;
      return k.Found ? k.At : -1;
    }
    const int c = search(from, size_);
    k = {from, c < 0 ? size_ : c, c >= 0, true};
    return c;
  }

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
      const char* from = line_.text + (p - 1 - line_.base);
      const void* c = std::memchr(from, plan_.lonely, static_cast<size_t>(size_ - p + 1));
      return c ? static_cast<int>(static_cast<const char*>(c) - line_.text) + 1 + line_.base : size_ + 1;
    }
    while (p <= size_ && plan_.mask[line_.At(p)] == 0) ++p;
    return p;
  }

  const Plan& plan_;
  const TSearchPatList& search_;
  const TStepLine line_;
  const int size_;
  TMatchSpans& match_;
  TNeededAt* cache_;
  int blocked_[64];  // an ordinary row is not tried before this position
  int floor_ = 0;    // the least of them (kept for small tables only)
  int neededAt_[64];  // where the row's needed literal was last found (0: not looked for)
};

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

// The line as a step searches it (SearchedLineSize): backward over the editor's text its part
// before the last find; what lies behind is no part of any find.
TStepLine SearchedPart(const TEditRec& e, TStepLine line) {
  line.size = std::max(SearchedLineSize(e, line.size), std::min(line.base, line.size));
  return line;
}

// The found context of a match as the full walk hands it to the editor (its FoundSpan): the
// first group's span when the match has groups, else the whole match's.
bool FoundSpanOf(const TMatchSpans& m, int& from, int& to) {
  if (m.Groups == 0 && !m.HasWhole) return false;
  const TMatchSpan s = m.Groups >= 1 ? m.Group[0] : m.Whole;
  from = s.From;
  to = s.To;
  return from > 0;
}

// The found context as the step dialog marks it (TStepEdit::MarkFrom): the whole match, or from
// the first group to the end of the last when the match has no whole span.
void MarkOf(const TMatchSpans& m, int& from, int& length) {
  const int items = 2 * m.Groups + (m.HasWhole ? 1 : 0);
  if (items == 0) {
    from = -1;
    length = 0;
    return;
  }
  const TMatchSpan last = m.HasWhole ? m.Whole : m.Group[m.Groups - 1];
  const int first = m.HasWhole ? last.From : m.Group[0].From;
  from = first - 1;
  length = last.To - first + 1;
}

}  // namespace

int DirectStepKeptLine = -2;

std::int64_t LineWorkDone() { return LineWork; }
void AddLineWork(std::int64_t characters) { LineWork += characters; }

void ReplaceCounted(std::string& s, size_t pos, size_t length, const char* text, size_t n) {
  LineWork += static_cast<std::int64_t>(n) + (n != length ? static_cast<std::int64_t>(s.size() - pos - length) : 0);
  s.replace(pos, length, text, n);
}

void AssignCounted(std::string& s, const std::string& text) {
  LineWork += static_cast<std::int64_t>(text.size());
  s = text;
}

bool DirectStepStateAllows(const TEditRec& e) {
  if (e.GroupOpen || !CurrentGroupHeader.empty() || SetcnPending || SetstPending || ReturnPending || ReturnDue ||
      BlockBreakPending || LineRestored || ContextHasCR || ContextHasLF || e.StepMode == StepSkipFile ||
      (e.ProtocolKind == 5 && DebugTraceOn))
    return false;
  if (e.ReturnStack && e.ReturnStack->Count() > 0) return false;
  // A position before the line (left by a replacement that shortened it) is tried as position 1,
  // again and again: the full walk's way.
  if (e.LinePos < 0) return false;
  // Over the editor's text: a run of the replacement page (the search page's run only selects),
  // each line standing alone, and a position on the line (an empty line is the full walk's).
  if (e.EditorDriven && (e.ProtocolKind < 0 || SpanFirstLineLength() > 0 || ShownEditorText || e.LinePos < 1))
    return false;
  return true;
}

bool OneLiteralSearch(const TSearchPatList& search, std::string& literal) {
  if (!EDR || search.size() != 1 || !search[0]) return false;
  const TEditRec& e = *EDR;
  if (e.RowIndex != 0 || e.GroupOpen || !CurrentGroupHeader.empty() || SetcnPending || SetstPending || ReturnPending ||
      ReturnDue || BlockBreakPending || LineRestored || ContextHasCR || ContextHasLF || e.StepMode == StepSkipFile ||
      (e.ProtocolKind == 5 && DebugTraceOn) || (e.ReturnStack && e.ReturnStack->Count() > 0))
    return false;
  const TSearchPat1& row = *search[0];
  const auto& el = row.Elems;
  if (row.Direct != DirectRowKind::Ordinary || row.StartOnly || el.size() != 2 || el[0].Kind != SearchElemKind::Literal ||
      el[0].Repeat != SearchElemKind::End || el[1].Kind != SearchElemKind::End)
    return false;
  SingleLiteralText(row, e.IgnoreCase, literal);
  return !literal.empty();
}

namespace {
Plan TheirPlan;  // the plan of the last step
}  // namespace

const std::vector<std::string>& DirectStepLiterals() { return TheirPlan.needed; }

bool DirectStepMayTake(const TSearchPatList& search, const TReplacePatList& replace, bool wholeLine) {
  const TEditRec& e = *EDR;
  Plan& plan = TheirPlan;
  if (!plan.Fits(search, e.RowIndex, e.IgnoreCase, e.EditorDriven))
    plan.Make(search, replace, e.RowIndex, e.IgnoreCase, e.EditorDriven);
  return plan.usable && (wholeLine || !plan.anyConditional);
}

void TNeededCache::Changed(int from, int oldLength, int newLength, int newSize,
                           const std::vector<std::string>& literals) {
  if (PlanId == 0) return;
  const int d = newLength - oldLength;
  for (size_t j = 0; j < Rows.size() && j < literals.size(); ++j) {
    TNeededAt& k = Rows[j];
    if (!k.Valid) continue;
    const int m = static_cast<int>(literals[j].size());
    if (k.Lo >= from + oldLength) {
      k.Lo += d;
      k.At += d;
    } else if (k.Found && k.At + m <= from) {
      // What is known lies before the change.
    } else if (k.Found && k.At < from + oldLength) {
      k.Valid = false;
    } else {
      // What is known reaches over the change: its part behind it stays (a literal may begin
      // in the changed stretch or just before it now).
      k.Lo = from + newLength;
      k.At = k.Found ? k.At + d : newSize;
    }
  }
}

TStepOutcome DirectStepCore(const TSearchPatList& search, const TReplacePatList& replace, TStepSource& source,
                            const std::function<bool()>& stopWanted, TStepEdit& edit, TNeededCache* cache,
                            bool showsFinds) {
  TEditRec& e = *EDR;
  // The step dialog shows the finds of the steps it waits for: the full walk fills it, unless
  // the caller does. Lines without a find pass here all the same; the first candidate hands the
  // line over untouched.
  const bool dialogWaits = !showsFinds && EditStepView &&
                           (e.StepMode == StepStart || e.StepMode == StepReplaceOnce || e.StepMode == StepSkipOnce);
  Plan& plan = TheirPlan;
  if (!plan.Fits(search, e.RowIndex, e.IgnoreCase, e.EditorDriven))
    plan.Make(search, replace, e.RowIndex, e.IgnoreCase, e.EditorDriven);
  if (!plan.usable) return TStepOutcome::Declined;
  // Row conditions read the whole line.
  const std::string* whole = source.Whole();
  if (plan.anyConditional && !whole) return TStepOutcome::Declined;
  if (stopWanted()) return TStepOutcome::Declined;  // the full walk stops the run as it does

  if (!e.GroupStack) e.GroupStack = std::make_unique<TStringList>();
  if (!e.ReturnStack) e.ReturnStack = std::make_unique<TStringList>();
  const int size = source.Size();
  const int pos0 = e.LinePos;
  auto notFound = [&] {
    e.LinePos = size + 1;
    return TStepOutcome::None;
  };
  if (pos0 > size) return notFound();

  // What is noted before the first candidate, put back when the line goes to the full walk.
  const bool crlfBefore = LineEndsCRLF, literalBefore = e.LiteralScan;
  const int columnBefore = e.OutputPos;
  auto handOver = [&] {
    LineEndsCRLF = crlfBefore;
    e.LiteralScan = literalBefore;
    e.OutputPos = columnBefore;
    return TStepOutcome::Declined;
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
  const TStepLine line = SearchedPart(e, source.Tail(std::max(firstPos - 1, 0)));
  if (cache && cache->PlanId != plan.id) {
    cache->PlanId = plan.id;
    cache->Rows.assign(plan.ordinary.size(), TNeededAt{});
  }
  RowSearch rows(plan, search, line, match, cache ? cache->Rows.data() : nullptr);
  int at = 0;
  size_t j = 0;
  size_t fromBit = 0;
  for (int p = firstPos;; p = at, fromBit = j + 1) {
    if (plan.single) {
      // The one-literal table: the matcher searches the rest of the line itself, once.
      e.LiteralScan = true;
      e.OutputPos = pos0;
      const std::string& literal = plan.literal;
      const int c = literal.empty() || firstPos - 1 > size
                        ? -1
                        : FindLiteralText(line.text, static_cast<size_t>(line.TailSize()), literal,
                                          static_cast<size_t>(firstPos - 1 - line.base), plan.fold);
      LineWork += (c < 0 ? line.TailSize() : c + static_cast<int>(literal.size())) - (firstPos - 1 - line.base);
      if (c < 0) return notFound();
      if (dialogWaits) return handOver();
      match.Groups = 0;
      match.HasWhole = true;
      match.Whole = {c + 1 + line.base, c + line.base + static_cast<int>(literal.size())};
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
    // Over the editor's text conditions are not evaluated.
    if (plan.editor) break;
    int number = 0;
    bool held = true;
    if (plan.conditional[j]) {
      errors.Open();
      WriteGroupList(match, groups);
      held = EvalContextCondition(&groups, *whole, row, number);
    } else {
      static const std::string none;
      held = EvalContextCondition(nullptr, whole ? *whole : none, row, number);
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
      e.StepMode = StepStop;
      if (e.StopError.empty()) RaiseEscStop();
      Ui().BusyCursor(false);
      return TStepOutcome::Halted;
    }
    // The rows after this one are tried at the same position.
  }

  // The replacement, as BuildReplacement builds it: over a copy of the found context, or of the
  // whole line when the replacement reaches outside it.
  const int row = plan.ordinary[j];
  const TReplacePat1& pattern = *replace[static_cast<size_t>(row)];
  int lo = match.HasWhole ? match.Whole.From : size + 1, hi = match.HasWhole ? match.Whole.To : 0;
  for (int g = 0; g < match.Groups; ++g) {
    const TMatchSpan& s = match.Group[g];
    lo = std::min(lo, s.From > 0 ? s.From : s.To + 1);
    hi = std::max(hi, s.To);
  }
  if (match.Groups > 0 && !match.HasWhole) lo = std::min(lo, at);  // a literal placed at the position
  lo = std::clamp(lo, 1, size + 1);
  hi = std::clamp(hi, lo - 1, size);
  static std::string window, work, value;
  static std::vector<TBuildEdit> edits;
  int from = lo - 1;
  int pos = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    ReplaceStatus.clear();
    SetcnPending = false;
    e.GroupExpressionEvaluated = false;
    if (attempt == 1) from = 0, hi = size;
    source.Copy(from, hi, window);
    LineWork += static_cast<std::int64_t>(window.size());
    DirectBuild build(pattern, window, from, size, match, at, work, value, edits);
    build.Run();
    pos = build.Position();
    if (!build.Outside()) break;
  }
  BuildGroupList = nullptr;
  BuildLineRef = nullptr;
  BuildPositionRef = nullptr;
  if (e.ReturnStack->Count() == 0) e.RowIndex = 0;
  // The editor's run hands the found context back as the editor's selection.
  if (plan.editor && FoundSpanOf(match, e.FoundFirstCol, e.FoundLastCol)) {
    e.FoundLine = e.LineNumber;
    NoteSpanEnd(e.FoundLastCol);
  }
  edit.From = from;
  edit.Length = static_cast<int>(window.size());
  edit.Text = &work;
  edit.Pos = pos;
  edit.Row = row;
  MarkOf(match, edit.MarkFrom, edit.MarkLength);
  DirectStepKeptLine = work == window ? 1 : 0;
  return TStepOutcome::Found;
}

// ---- The table of one literal replaced by one literal ----

bool TLiteralRow::Holds(const TSearchPatList& search, const TEditRec& e) const {
  return Row && e.RowIndex == 0 && search.size() == 1 && search[0].get() == Row && search[0]->Serial == Serial &&
         e.IgnoreCase == Fold && e.EditorDriven == Editor;
}

bool LiteralRowOf(const TSearchPatList& search, const TReplacePatList& replace, bool fold, bool editor,
                  TLiteralRow& row) {
  row.Row = nullptr;
  if (search.size() != 1 || !search[0] || replace.empty() || !replace[0]) return false;
  const TSearchPat1& pat = *search[0];
  const auto& el = pat.Elems;
  if (pat.Direct != DirectRowKind::Ordinary || el.size() != 2 || el[0].Kind != SearchElemKind::Literal ||
      el[1].Kind != SearchElemKind::End)
    return false;
  const auto& re = replace[0]->Elems;
  const bool deletes = re.size() == 2 && re[0].Kind == ReplaceElemKind::Delete;
  if (re.size() != 2 || (re[0].Kind != ReplaceElemKind::Literal && !deletes) || re[1].Kind != ReplaceElemKind::End ||
      (!deletes && re[0].Text.empty()))
    return false;
  if (!editor)
    if (const Tsrchleg* cond = RowCondition(0); cond && cond->Operators.Count() > 0) return false;
  SingleLiteralText(pat, fold, row.Search);
  if (row.Search.empty()) return false;
  row.Row = &pat;
  row.Serial = pat.Serial;
  row.Fold = fold;
  row.Editor = editor;
  row.Deletes = deletes;
  // A deletion places the empty text, as the builder places "%".
  row.Value = deletes ? kEmptyMark : re[0].Text;
  row.Placed = WrittenText(row.Value);
  row.Status = deletes ? "%" : "@" + row.Value;
  return true;
}

TStepOutcome DirectLiteralStep(const TLiteralRow& row, TStepSource& source, TStepEdit& edit) {
  TEditRec& e = *EDR;
  if (e.StopRequested) return TStepOutcome::Declined;  // the full walk stops the run as it does
  if (!e.GroupStack) e.GroupStack = std::make_unique<TStringList>();
  if (!e.ReturnStack) e.ReturnStack = std::make_unique<TStringList>();
  const int size = source.Size();
  const int pos0 = e.LinePos;
  if (pos0 > size) {
    e.LinePos = size + 1;
    return TStepOutcome::None;
  }
  // The row is visited at the position, and the matcher searches the rest of the line itself.
  LineEndsCRLF = false;
  e.LiteralScan = true;
  e.OutputPos = pos0;
  const int firstPos = pos0 == 0 ? 1 : pos0;
  const TStepLine line = SearchedPart(e, source.Tail(firstPos - 1));
  const int len = static_cast<int>(row.Search.size());
  const int c = FindLiteralText(line.text, static_cast<size_t>(line.TailSize()), row.Search,
                                static_cast<size_t>(firstPos - 1 - line.base), row.Fold);
  LineWork += (c < 0 ? line.TailSize() : c + len) - (firstPos - 1 - line.base);
  if (c < 0) {
    e.LinePos = size + 1;
    return TStepOutcome::None;
  }
  const int from = c + line.base;  // 0-based
  e.MatchShift = len;
  CurrentGroupCount = row.Row->GroupCount;
  LastMatchPos = e.LinePos;
  e.MatchStart = -1;
  if (!row.Editor) {
    static const std::string none;
    int number = 0;
    EvalContextCondition(nullptr, none, 0, number);
    TrueConditionNumber = number;
  }
  // The replacement: the literal in place of the find.
  // (The status the same from find to find: not written again.)
  if (!SameBytes(ReplaceStatus, row.Status)) ReplaceStatus = row.Status;
  SetcnPending = false;
  e.GroupExpressionEvaluated = false;
  e.MatchStart = from + 1;
  e.MatchShift = len;
  e.MatchCount = static_cast<int>(row.Value == kEmptyMark ? 0 : row.Value.size());
  BuildGroupList = nullptr;
  BuildLineRef = nullptr;
  BuildPositionRef = nullptr;
  if (e.ReturnStack->Count() == 0) e.RowIndex = 0;
  if (row.Editor) {
    e.FoundFirstCol = from + 1;
    e.FoundLastCol = from + len;
    e.FoundLine = e.LineNumber;
    NoteSpanEnd(e.FoundLastCol);
  }
  edit.From = from;
  edit.Length = len;
  edit.Text = &row.Placed;
  edit.Pos = from + static_cast<int>(row.Placed.size());
  edit.Row = 0;
  edit.MarkFrom = from;
  edit.MarkLength = len;
  DirectStepKeptLine = SameBytes(row.Placed, {line.text + c, static_cast<size_t>(len)}) ? 1 : 0;
  return TStepOutcome::Found;
}

// ---- The run record's strings ----

namespace {

// What the direct step knows of the run record's two lines between its calls: after its step
// with a find OutputLine is InputLine with one stretch changed ("proposed"); after the proposal
// was taken or refused the two are equal. Known only for the record and line it was made for,
// and while the lines have the lengths it left them with; an output line edited by hand is not
// the proposal.
struct KnownLines {
  enum Kind { Unknown, Proposed, Equal };
  Kind kind = Unknown;
  const TEditRec* rec = nullptr;
  int line = 0;
  size_t inputSize = 0, outputSize = 0;
  int from = 0;              // the changed stretch: [from, from + oldText.size()) of the input
  std::string oldText;       // ... and [from, from + newLength) of the output
  int newLength = 0;
  TNeededCache needed;       // of the input line

  bool Holds(const TEditRec& e, Kind k) const {
    if (kind != k || rec != &e || line != e.LineNumber || e.OutputEditedByHand) return false;
    if (e.InputLine.size() != inputSize || e.OutputLine.size() != outputSize) return false;
    return k != Proposed || e.InputLine.compare(static_cast<size_t>(from), oldText.size(), oldText) == 0;
  }
  // The two lines are equal (the needed literals stay known when they were of the input line).
  void SetEqual(const TEditRec& e) {
    kind = Equal;
    rec = &e;
    line = e.LineNumber;
    inputSize = outputSize = e.InputLine.size();
  }
};
KnownLines Known;

// The record's strings as the step's source: the whole input line in one piece.
class RecordSource : public TStepSource {
 public:
  explicit RecordSource(const std::string& line) : line_(line) {}
  int Size() const override { return static_cast<int>(line_.size()); }
  TStepLine Tail(int) override { return {line_.data(), 0, static_cast<int>(line_.size())}; }
  void Copy(int from, int to, std::string& out) const override {
    out.assign(line_, static_cast<size_t>(from), static_cast<size_t>(to - from));
  }
  const std::string* Whole() const override { return &line_; }

 private:
  const std::string& line_;
};

// The step over the record's lines; out (when given) receives the line to write or show.
bool RecordStep(const TSearchPatList& search, const TReplacePatList& replace, std::string* out, bool& found) {
  if (!EDR) return false;
  TEditRec& e = *EDR;
  if (!DirectStepStateAllows(e)) return false;
  const std::string& line = e.InputLine;
  RecordSource source(line);
  TStepEdit edit;
  // What the steps before found of the rows' literals holds while the lines are the ones they left.
  if (!Known.Holds(e, KnownLines::Equal)) Known.needed.Forget();
  switch (DirectStepCore(search, replace, source, [] { return LineStopWanted(); }, edit, &Known.needed)) {
    case TStepOutcome::Declined:
      return false;
    case TStepOutcome::None:
      found = false;
      AssignCounted(e.OutputLine, line);
      Known.SetEqual(e);
      if (out) AssignCounted(*out, line);
      return true;
    case TStepOutcome::Halted:
      found = false;
      if (out) AssignCounted(*out, line);
      return true;
    case TStepOutcome::Found:
      break;
  }
  // OutputLine := InputLine with the stretch replaced; in place when the two are known equal.
  const bool equal = Known.Holds(e, KnownLines::Equal);
  std::string& output = e.OutputLine;
  if (equal) {
    ReplaceCounted(output, static_cast<size_t>(edit.From), static_cast<size_t>(edit.Length), edit.Text->data(),
                   edit.Text->size());
  } else {
    output.assign(line, 0, static_cast<size_t>(edit.From));
    output += *edit.Text;
    output.append(line, static_cast<size_t>(edit.From + edit.Length), std::string::npos);
    AddLineWork(static_cast<std::int64_t>(output.size()));
  }
  const int pos = edit.Pos;
  // The stretch where the output differs from the input: [from, from + oldLength) of the input is
  // [from, from + newLength) of the output.
  const int from = edit.From, oldLength = edit.Length, newLength = static_cast<int>(edit.Text->size());
  found = true;
  e.LinePos = pos + 1;
  e.LineLength = static_cast<int>(output.size());
  Known.kind = KnownLines::Proposed;
  Known.rec = &e;
  Known.line = e.LineNumber;
  Known.inputSize = line.size();
  Known.outputSize = output.size();
  Known.from = from;
  Known.oldText.assign(line, static_cast<size_t>(from), static_cast<size_t>(oldLength));
  Known.newLength = newLength;
  if (EditStepView) EditStepView->ShowQuiet();
  if (out) AssignCounted(*out, output);
  LineProgressDue();
  return true;
}

}  // namespace

bool DirectLineStep(const TSearchPatList& search, const TReplacePatList& replace, std::string& out, bool& found) {
  return RecordStep(search, replace, &out, found);
}

bool DirectLineStep(const TSearchPatList& search, const TReplacePatList& replace, bool& found) {
  return RecordStep(search, replace, nullptr, found);
}

void AcceptProposedLine(TEditRec& e) {
  if (Known.Holds(e, KnownLines::Proposed)) {
    const int oldLength = static_cast<int>(Known.oldText.size());
    ReplaceCounted(e.InputLine, static_cast<size_t>(Known.from), Known.oldText.size(),
                   e.OutputLine.data() + Known.from, static_cast<size_t>(Known.newLength));
    Known.needed.Changed(Known.from, oldLength, Known.newLength, static_cast<int>(e.InputLine.size()),
                         DirectStepLiterals());
    Known.SetEqual(e);
    return;
  }
  AssignCounted(e.InputLine, e.OutputLine);
  Known.needed.Forget();
  Known.SetEqual(e);
}

void RejectProposedLine(TEditRec& e) {
  if (Known.Holds(e, KnownLines::Proposed)) {
    ReplaceCounted(e.OutputLine, static_cast<size_t>(Known.from), static_cast<size_t>(Known.newLength),
                   Known.oldText.data(), Known.oldText.size());
    Known.SetEqual(e);
    return;
  }
  AssignCounted(e.OutputLine, e.InputLine);
  Known.needed.Forget();
  Known.SetEqual(e);
}

void ForgetKnownLines() {
  Known.kind = KnownLines::Unknown;
  Known.needed.Forget();
}

int LastStepKeptLine() { return DirectStepKeptLine; }

void ForgetLastStep() { DirectStepKeptLine = -2; }

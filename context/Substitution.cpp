// Substitution of system variables, row-condition values, position markers, group texts,
// ranges, archive cells, edit-block lines and list-line references.
#include "context/Substitution.h"
#include "context/ContextErrors.h"

#include <algorithm>

#include "context/BlockFunctions.h"
#include "context/ContextServices.h"
#include "context/ContextState.h"
#include "context/Expression.h"
#include "context/LineRanges.h"
#include "context/RowConditions.h"
#include "foundation/EditRec.h"
#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

// Turns the references in a text into their values and, on request, has the outcome evaluated as
// an expression. Parameters drives this: system variables go first, then position markers, then
// one pass from left to right over the cells, groups, edit-block lines and variables with a range.
// Ranges go through ApplyRange, whose bounds may be expressions, so BoundValue calls
// SubstituteAndEvaluate, which comes back to Parameters. ListLine is a separate entry for file and
// list lines. The values live in shared stores that the reference readers grow, so a reference is
// read before its number serves as an index.
TStringList& SysVarValues = LangRun.SysVarValues;
TDeepPtr<TSysListRegistry>& SysListRegistry = LangRun.SysListRegistry;

namespace {

const char* const kCRLF = "\r\n";

// Decides where a name ends, so that "syslval" inside a longer word is left alone. Bytes from 192
// up count as name characters too; the cast is needed because char may be signed, and such a byte
// would then compare as negative.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 192;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The word must be given in lower case: ASCII letters of the text are folded before the
// comparison, those of the word are not. A position too near the end gives false, so callers need
// no length check of their own.
bool StartsWithAt(const std::string& text, size_t i, const char* word) {
  const size_t n = std::char_traits<char>::length(word);
  if (i + n > text.size()) return false;
  for (size_t k = 0; k < n; ++k) {
    char c = text[i + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[k]) return false;
  }
  return true;
}

// The digits from i; end receives the position after them.
std::string DigitsAt(const std::string& text, size_t i, size_t& end) {
  // With no digit at i the result is empty and end equals i. i may be at most the text's size, or
  // substr throws.
  end = i;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return text.substr(i, end - i);
}

// A decimal number of at most MaxReferenceNumber; -1 otherwise. Empty digits are 0.
int RefNumber(const std::string& digits) {
  // This makes a bare "sysvar" mean sysvar0.
  if (digits.empty()) return 0;
  // The length is tested first so that stoi cannot overflow. Leading zeros count towards it:
  // "0000001" is refused though its value is 1.
  if (digits.size() > 6) return -1;
  const int v = std::stoi(digits);
  return v <= MaxReferenceNumber ? v : -1;
}

std::string Unquoted(std::string s) {
  s = Unquote(std::move(s), true);
  return s;
}

// The steps of a substitution are true when they went through, false after raising their error.

bool SubstitutionError() {
  // The fixed false lets a caller raise the error and leave in one statement.
  RaiseContextError({ContextErrorCode::Substitution});
  return false;
}

// The span item "from|to" of group n (item 2n - 1); false when the list does not hold it.
bool GroupSpan(const TStringList* groups, int n, int& from, int& to) {
  if (groups == nullptr || n < 1) return false;
  // Group 1 is item 1 and group 2 is item 3, so a list of 5 items holds two groups, which is also
  // what Count() / 2 gives for "{*}".
  const int item = 2 * n - 1;
  if (item >= groups->Count()) return false;
  const std::string& span = (*groups)[item];
  const size_t bar = span.find('|');
  if (bar == std::string::npos) return false;
  return ParseIntText(span.substr(0, bar), from) && ParseIntText(span.substr(bar + 1), to);
}

// Characters from..to (1-based, inclusive) of the text, clipped to it.
std::string Slice(const std::string& text, int from, int to) {
  // Bounds outside the text are pulled in, not refused: 0..3 of "abcdef" gives "abc", while 5..3
  // gives an empty string.
  from = std::max(from, 1);
  to = std::min(to, static_cast<int>(text.size()));
  if (from > to) return {};
  return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

std::string Slice(const TLineText& text, int from, int to) {
  from = std::max(from, 1);
  to = std::min(to, static_cast<int>(text.size()));
  if (from > to) return {};
  return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

// The line from a group's start to its end, taken only where a range asks for it.
struct GroupTail {
  // Held by reference, so a GroupTail must not outlive its line.
  const TLineText& line;
  int from;
  std::string Text() const { return Slice(line, from, static_cast<int>(line.size())); }
};

std::string TrimLeadingBlanks(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}

std::string TrimTrailingBlanks(const std::string& s) {
  const size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// ---- Ranges ------------------------------------------------------------------------------

struct RangeContext {
  const TStringList* groups;
  const TLineText& line;
  // Takes the place of a bare "*" in a range.
  const std::string& iteration;
  // When set, a word range picks from this list and not from the words of the source.
  const TStringList* listRef;
};

// Evaluates a bound to an integer; false when it is none.
bool BoundValue(const RangeContext& ctx, std::string bound, int count, int& value) {
  bound = Trim(bound);
  // "-N..." with more after the digits: the digits count from the end before evaluation
  if (bound.size() > 1 && bound[0] == '-' && IsDigit(bound[1])) {
    size_t end = 0;
    const std::string digits = DigitsAt(bound, 1, end);
    if (end < bound.size()) {
      const int n = RefNumber(digits);
      if (n < 0) return false;
      // With 10 characters "-2+5" becomes "9+5". Evaluated as it stands it would be 3, a position
      // counted from the start.
      bound = std::to_string(count - n + 1) + bound.substr(end);
    }
  }
  if (!ParseIntText(bound, value)) {
    std::string v;
    // A bound that is no plain number may hold groups, markers and arithmetic of its own, which is
    // why the context carries the groups and the line.
    if (!Raise(SubstituteAndEvaluate(ctx.groups, ctx.line, "1", bound, v, nullptr))) return false;
    if (!ParseIntText(Trim(Unquoted(v)), value)) return false;
  }
  // Zero and below count from the end: of 10 characters -1 is 10, -2 is 9 and 0 is 11, one past
  // the end. As an upper bound 0 is therefore clipped to the end, and as a lower bound it selects
  // nothing.
  if (value < 1) value = count + value + 1;
  return true;
}

// Applies the range written after "|" to the source. groupTail: for a group
// source, the line from the group's start to the end of the line (a bound counted from the end
// with an expression after it cuts that instead).
bool ApplyRange(const RangeContext& ctx, std::string source, std::string range, std::string& value,
                const GroupTail* groupTail = nullptr) {
  std::string second;
  const size_t bar = range.find('|');
  if (bar != std::string::npos) {
    second = range.substr(bar + 1);
    range = range.substr(0, bar);
  }
  // The marks come off before the bounds are read, being no part of them. "non" trims the source
  // before its length is taken, so positions count from the first character that is no blank; "~"
  // trims the finished piece.
  const TRangeMarks marks = TakeRangeMarks(range, true);
  if (marks.NonStart) source = TrimLeadingBlanks(source);
  if (marks.NonEnd) source = TrimTrailingBlanks(source);
  std::string r;
  SubstituteSystemVariables(range, r, false);
  range.clear();
  // SubstituteSystemVariables replaces "l*" and "r*" just at the start or behind a blank, a comma
  // or "(", so the second half of "l*..r*" is still there. With the iterations 2 and 5 it returns
  // "2..r*", and this loop makes that "2..5". The forms with a letter are tested before the bare
  // "*", or the letter would stay in the bound.
  for (size_t i = 0; i < r.size(); ++i) {
    if ((r[i] == 'l' || r[i] == 'L') && i + 1 < r.size() && r[i + 1] == '*') {
      range += std::to_string(CondIterLeft);
      ++i;
    } else if ((r[i] == 'r' || r[i] == 'R') && i + 1 < r.size() && r[i + 1] == '*') {
      range += std::to_string(CondIterRight);
      ++i;
    } else if (r[i] == '*') {
      range += ctx.iteration;
    } else {
      range += r[i];
    }
  }
  std::string a, b;
  bool words = false;
  const size_t dots = range.find("..");
  if (dots != std::string::npos) {
    a = range.substr(0, dots);
    b = range.substr(dots + 2);
  } else if (const size_t q = range.find('\''); q != std::string::npos) {
    words = true;
    a = range.substr(0, q);
    // The separator is two characters wide: "2''4" asks for words 2 to 4. When the range stops
    // right at the apostrophe the second bound is empty, and the size test keeps substr within the
    // text.
    b = q + 2 <= range.size() ? range.substr(q + 2) : std::string();
  } else {
    a = b = range;
  }
  a = Trim(a);
  b = Trim(b);
  if (!words && groupTail != nullptr) {
    auto countsFromEndWithMore = [](const std::string& s) {
      return s.size() > 1 && s[0] == '-' && IsDigit(s[1]) && s.find_first_not_of("0123456789", 1) != std::string::npos;
    };
    // The swap must come before the count is taken, because these bounds count from the end of the
    // source. A plain "-3" does not trigger it and counts within the group's own text.
    if (countsFromEndWithMore(a) || countsFromEndWithMore(b)) source = groupTail->Text();
  }
  TStringList list;
  if (words) {
    if (ctx.listRef != nullptr) list = *ctx.listRef;
    else SplitFields(source, " ", list, -1, true, true, true);
  }
  // The bounds number words in the one form and characters in the other, so the base for counting
  // from the end differs as well.
  const int count = words ? list.Count() : static_cast<int>(source.size());
  int from = 0, to = 0;
  if (!BoundValue(ctx, a, count, from) || !BoundValue(ctx, b, count, to)) return SubstitutionError();
  std::string piece;
  if (words) {
    from = std::max(from, 1);
    to = std::min(to, count);
    for (int i = from; i <= to; ++i) {
      if (i > from) piece += ' ';
      piece += list[i - 1];
    }
    // A single word loses its quotes; several words keep theirs and are joined by one blank.
    if (from == to) piece = Unquote(std::move(piece), true);
  } else {
    piece = Slice(source, from, to);
  }
  piece = TrimByMarks(piece, marks);
  // Ranges chain, each working on the piece the one before it left: "2..5|1..2" on "abcdef" cuts
  // "bcde" and then "bc". The group's tail is not passed on, so a later range cannot reach beyond
  // that piece.
  if (!second.empty()) return ApplyRange(ctx, piece, second, value);
  value = piece;
  return true;
}

// The end of a range written after "|" at i: a blank, ")" or ",".
size_t RangeEnd(const std::string& text, size_t i) {
  while (i < text.size() && text[i] != ' ' && text[i] != ')' && text[i] != ',') ++i;
  // This is the text's size when no such character follows. As a blank ends the range, an
  // expression used as a bound has to be written without blanks.
  return i;
}

// Null without a current record or without its block list. Parameters tests for that before it
// calls EditBlockRange, which dereferences the list untested.
TStringList* EditBlockLines() { return EDR != nullptr ? EDR->BlockList.get() : nullptr; }

// "{10}|l1..l2[|range]" at i (the "|" at i + 4).
bool EditBlockRange(const RangeContext& ctx, const std::string& work, size_t i, size_t& next, std::string& value) {
  TStringList* block = EditBlockLines();
  const size_t end = RangeEnd(work, i + 5);
  std::string spec = work.substr(i + 5, end - i - 5);
  next = end;
  std::string chars;
  if (const size_t bar = spec.find('|'); bar != std::string::npos) {
    chars = spec.substr(bar + 1);
    spec = spec.substr(0, bar);
  }
  const TRangeMarks marks = TakeRangeMarks(spec, true);
  const size_t dots = spec.find("..");
  std::string a = Trim(dots == std::string::npos ? spec : spec.substr(0, dots));
  std::string b = Trim(dots == std::string::npos ? spec : spec.substr(dots + 2));
  auto bound = [&](const std::string& s, int& v) {
    if (ParseIntText(s, v)) return true;
    // A minus in the first place is a sign, so the search for that operator starts at 1. Text
    // without "+" or "-" is refused here and not handed to the evaluator.
    if (s.find('+') == std::string::npos && s.find('-', 1) == std::string::npos) return false;
    std::string r;
    if (!Raise(SubstituteAndEvaluate(ctx.groups, ctx.line, "1", s, r, nullptr))) return false;
    return ParseIntText(Trim(Unquoted(r)), v);
  };
  int from = 0, to = 0;
  auto rangeError = [] {
    RaiseContextError({ContextErrorCode::Range});
    return false;
  };
  // The bounds are normalized before the loops below, which use them as 1-based line numbers.
  if (!bound(a, from) || !bound(b, to) || !Raise(NormalizeLineRange(*block, from, to))) return rangeError();
  // A line that holds nothing but its line break counts as empty.
  auto empty = [&](int k) { return (*block)[k - 1].empty() || (*block)[k - 1] == kCRLF; };
  // When the whole range is empty this walk leaves from one past to, and the walk from the other
  // end then has nothing to do.
  if (marks.NonStart)
    while (from <= to && from <= block->Count() && empty(from)) ++from;
  if (marks.NonEnd)
    while (to >= from && to >= 1 && empty(to)) --to;
  std::string joined;
  GetLinesText(block, from, to, joined, false);
  joined = TrimByMarks(joined, marks);
  if (!chars.empty()) return ApplyRange(ctx, joined, chars, value);
  value = joined;
  return true;
}

}  // namespace

// The outer marks come off before the inner ones: "non~3..5~non" sets all four and leaves "3..5".
// In "~non3..5" the "~" stands in front of the "non", which then stays in the range.
TRangeMarks TakeRangeMarks(std::string& range, bool withNon) {
  TRangeMarks m;
  if (withNon && StartsWithAt(range, 0, "non")) {
    m.NonStart = true;
    range.erase(0, 3);
  }
  // The size test keeps size() - 3 from wrapping around. A range of just "non" was used up as the
  // start mark above and sets no end mark.
  if (withNon && range.size() >= 3 && StartsWithAt(range, range.size() - 3, "non")) {
    m.NonEnd = true;
    range.erase(range.size() - 3);
  }
  if (!range.empty() && range[0] == '~') {
    m.TrimStart = true;
    range.erase(0, 1);
  }
  // A lone "~" has already gone as the start mark, so it trims the start alone.
  if (!range.empty() && range.back() == '~') {
    m.TrimEnd = true;
    range.pop_back();
  }
  return m;
}

std::string TrimByMarks(const std::string& piece, const TRangeMarks& marks) {
  std::string p = piece;
  if (marks.TrimStart) p = TrimLeadingBlanks(p);
  if (marks.TrimEnd) p = TrimTrailingBlanks(p);
  return p;
}

// ---- Stores --------------------------------------------------------------------------------

void FreeSysLists() { SysListRegistry.reset(); }

// Starts over with no variables and a new list registry, so an index obtained from the old
// registry must not be used afterwards.
void CreateSysStores() {
  SysVarValues.Clear();
  SysListRegistry = std::make_unique<TSysListRegistry>();
  InstallSubstitutionServices();
}

void InstallSubstitutionServices() { FillSubstitutionServices(ContextServices); }

// The callbacks pass "-1" as the iteration, which stands for none: "{*}" and "{{*}}" then raise a
// substitution error, as there is no iteration number to put in.
void FillSubstitutionServices(TContextServices& services) {
  services.SubstituteAndEvaluate = [](const TStringList* groups, const TLineText& line,
                                             const std::string& text, std::string& value) {
    return SubstituteAndEvaluate(groups, line, "-1", text, value, nullptr);
  };
  services.SubstituteParameters = [](const TStringList* groups, const TLineText& line,
                                            const std::string& text, std::string& value) {
    return SubstituteParameters(groups, line, "-1", text, value, false, false, nullptr);
  };
  services.SubstituteSystemVariables = [](const std::string& text) {
    std::string r;
    SubstituteSystemVariables(text, r, false);
    return r;
  };
  services.SubstituteListLine = [](const std::string& text, std::string& value) {
    return SubstituteListLine(text, value);
  };
  services.EvaluateExpression = [](std::string& text) { return EvaluateExpression(text, true, true, true); };
  services.SetSysVar = [](int n, const std::string& value) {
    int v = 0;
    // Going through ReadSysVarRef grows the list far enough for the assignment and applies the
    // upper limit on numbers; a number above MaxReferenceNumber is dropped without an error.
    if (ReadSysVarRef("sysvar" + std::to_string(n), v, 1)) SysVarValues[v] = value;
  };
  services.ReturnBlockHeader = ReturnBlockHeader;
}

// The header is the part of the newest stack entry before its first colon. A missing or empty
// stack and an entry without a colon all give an empty string.
std::string ReturnBlockHeader() {
  if (EDR == nullptr || EDR->ReturnStack == nullptr || EDR->ReturnStack->Empty()) return {};
  const std::string& last = (*EDR->ReturnStack)[EDR->ReturnStack->Count() - 1];
  const size_t colon = last.find(':');
  return colon == std::string::npos ? std::string() : last.substr(0, colon);
}

// The index is the registry's own, as ReadSysListRef returns it, not the number in the list's
// name. One out of range gives an empty text.
std::string SysListText(int index) {
  if (SysListRegistry == nullptr || index < 0 || index >= SysListRegistry->Count()) return {};
  return SysListRegistry->List(index).Text();
}

// ---- Reference readers -------------------------------------------------------------------

bool ReadSysVarRef(const std::string& text, int& number, int pos) {
  number = 0;
  // pos is 1-based; zero and below read from the start.
  const size_t i = static_cast<size_t>(std::max(pos, 1) - 1);
  if (!StartsWithAt(text, i, "sysvar")) return false;
  size_t end = 0;
  const int n = RefNumber(DigitsAt(text, i + 6, end));
  if (n < 0) return false;
  // On success the list is grown to hold this number, which lets callers index SysVarValues
  // without a check. Reading sysvar7 with an empty list leaves 8 entries, 0 to 7.
  number = n;
  while (SysVarValues.Count() <= n) SysVarValues.Add("");
  return true;
}

bool ReadSysListRef(const std::string& text, int& index, std::string& numberText, int pos) {
  index = -1;
  const size_t i = static_cast<size_t>(std::max(pos, 1) - 1);
  if (!StartsWithAt(text, i, "syslist")) return false;
  size_t end = 0;
  const int n = RefNumber(DigitsAt(text, i + 7, end));
  if (n < 0) return false;
  // The name is rebuilt from the number, so "syslist007" and "syslist7" share one entry.
  numberText = std::to_string(n);
  // The registry can be absent, for instance after FreeSysLists, and is made anew at the first
  // reference.
  if (SysListRegistry == nullptr) SysListRegistry = std::make_unique<TSysListRegistry>();
  index = SysListRegistry->Ensure("syslist" + numberText);
  return true;
}

// Accepts nothing but digits between the braces; "{{*}}" and computed cell numbers are resolved in
// Parameters. pos may lie at most one past the end of the text, since compare throws beyond that.
bool ReadGroupRef(const std::string& text, int& number, int pos) {
  number = -1;
  const size_t i = static_cast<size_t>(std::max(pos, 1) - 1);
  if (text.compare(i, 2, "{{") != 0) return false;
  size_t end = 0;
  const std::string digits = DigitsAt(text, i + 2, end);
  if (digits.empty() || text.compare(end, 2, "}}") != 0) return false;
  const int n = RefNumber(digits);
  if (n < 0) return false;
  number = n;
  EnsureArchiveCells(n);
  return true;
}

// Takes "{N}" with more than one digit too, as in "{12}". At the first brace of "{{7}}" it fails,
// because a digit must follow.
bool ReadBlockRef(const std::string& text, int& number, int pos) {
  number = -1;
  const size_t i = static_cast<size_t>(std::max(pos, 1) - 1);
  if (i >= text.size() || text[i] != '{') return false;
  size_t end = 0;
  const std::string digits = DigitsAt(text, i + 1, end);
  if (digits.empty() || end >= text.size() || text[end] != '}') return false;
  const int n = RefNumber(digits);
  if (n < 0) return false;
  number = n;
  return true;
}

// True when the text is one reference and nothing else: "sysvar" and " SysVar12 " pass, "sysvar1_"
// and "sysvar1|2..3" do not.
bool IsVarRefText(const std::string& text) {
  std::string t = Trim(text);
  t = Unquote(std::move(t), true);
  t = LowerAscii(t);
  size_t n = 0;
  if (t.rfind("sysvar", 0) == 0) n = 6;
  else if (t.rfind("syslist", 0) == 0) n = 7;
  else return false;
  return t.find_first_not_of("0123456789", n) == std::string::npos;
}

// ---- System variables --------------------------------------------------------------------

void SubstituteSystemVariables(const std::string& source, std::string& result, bool quoteAll) {
  // A working copy, because "sysvar&X" rewrites it. The source is not read again and the result is
  // set at the very end, so both may be the same string. Inserted values go to out and are not
  // scanned again: a variable holding "sysvar2" puts in just that text.
  std::string text = source;
  std::string out;
  const auto put = [&](const std::string& value, bool quote) { out += quote ? QuoteAlways(value) : value; };
  auto freeBefore = [&](size_t i) { return i == 0 || !IsNameChar(text[i - 1]); };
  auto freeAfter = [&](size_t j) { return j >= text.size() || !IsNameChar(text[j]); };
  // A variable or a count that stands as a whole operand is quoted even without quoteAll, so in
  // "sysvar1 + 2" the value arrives as one literal.
  auto alone = [&](size_t i, size_t j) {
    return (i == 0 || text[i - 1] == ' ' || text[i - 1] == '(') &&
           (j >= text.size() || text[j] == ' ' || text[j] == ',');
  };
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // "l*" and "r*": the iteration numbers of the last row condition
    if ((c == 'l' || c == 'L' || c == 'r' || c == 'R') && i + 1 < text.size() && text[i + 1] == '*' &&
        (i == 0 || text[i - 1] == ' ' || text[i - 1] == ',' || text[i - 1] == '(')) {
      const size_t j = i + 2;
      // An apostrophe ends the mark just when it is the first one in the text, as in the word
      // range "l*''5".
      const bool ends = j >= text.size() || std::string(" ,)./\x1b").find(text[j]) != std::string::npos ||
                        text.find('\'') == j;
      if (ends) {
        put(std::to_string((c == 'l' || c == 'L') ? CondIterLeft : CondIterRight), quoteAll);
        i = j;
        continue;
      }
    }
    const bool isVar = StartsWithAt(text, i, "sysvar");
    const bool isList = !isVar && StartsWithAt(text, i, "syslist");
    if (isVar || isList) {
      const size_t after = i + (isVar ? 6 : 7);
      if (after < text.size() && text[after] == '&') {
        // "sysvar&X": the number is the value of X
        std::string x;
        // X is everything up to the end of the text. With sysvar2 holding 7, "sysvar&sysvar2"
        // gives x the value 7 in quotes, which come off next; "sysvar&sysvar2 + 1" yields no plain
        // number and is left as an indirect reference.
        SubstituteSystemVariables(text.substr(after + 1), x, false);
        x = Unquoted(x);
        if (!x.empty() && x.size() <= 6 && std::all_of(x.begin(), x.end(), IsDigit)) {
          // The loop goes on at the same i and now reads "sysvar7" as a direct reference.
          text = text.substr(0, after) + x;
          continue;
        }
        out += c;
        ++i;
        continue;
      }
      size_t end = 0;
      const int n = RefNumber(DigitsAt(text, after, end));
      if (n < 0) {
        out += c;
        ++i;
        continue;
      }
      // A trailing underscore asks for a size: "sysvar3_" is the length of the value without its
      // quotes, "syslist3_" the number of entries in the list. The underscore is consumed with the
      // reference.
      if (end < text.size() && text[end] == '_') {
        int index = -1;
        std::string number;
        if (isVar) {
          int v = 0;
          ReadSysVarRef(text, v, static_cast<int>(i) + 1);
          put(std::to_string(Unquoted(SysVarValues[v]).size()), quoteAll || alone(i, end + 1));
        } else {
          ReadSysListRef(text, index, number, static_cast<int>(i) + 1);
          put(std::to_string(SysListRegistry->List(index).Count()), quoteAll || alone(i, end + 1));
        }
        i = end + 1;
        continue;
      }
      // A variable with a "|" behind it stays in the text, because Parameters has to cut the value
      // by that range. One right after "&" stays as well, being part of an indirect reference that
      // did not resolve.
      if (isVar && (i == 0 || (!IsNameChar(text[i - 1]) && text[i - 1] != '&')) &&
          !(end < text.size() && text[end] == '|')) {
        int v = 0;
        ReadSysVarRef(text, v, static_cast<int>(i) + 1);
        put(Unquoted(SysVarValues[v]), quoteAll || alone(i, end));
        i = end;
        continue;
      }
      out += c;  // a plain list reference stays for the evaluator and the block functions
      ++i;
      continue;
    }
    // These names count as whole words, so "syslval2" is copied unchanged.
    if (freeBefore(i)) {
      struct Named {
        const char* name;
        int which;
      };
      static const Named kNamed[] = {{"syslval", 0},  {"sysrval", 1},  {"syslloop", 2},  {"sysrloop", 3},
                                     {"sysliter", 4}, {"sysriter", 5}, {"sysncond", 6}, {"sysretblk", 7}};
      bool done = false;
      for (const Named& nm : kNamed) {
        const size_t len = std::char_traits<char>::length(nm.name);
        if (!StartsWithAt(text, i, nm.name) || !freeAfter(i + len)) continue;
        std::string v;
        switch (nm.which) {
          case 0: v = CondValueLeft; break;
          case 1: v = CondValueRight; break;
          case 2: v = CondLoopLeft; break;
          case 3: v = CondLoopRight; break;
          case 4: v = std::to_string(CondIterLeft); break;
          case 5: v = std::to_string(CondIterRight); break;
          case 6: v = std::to_string(TrueConditionNumber); break;
          default: v = ReturnBlockHeader();
        }
        put(v, quoteAll);
        i += len;
        done = true;
        break;
      }
      if (done) continue;
    }
    out += c;
    ++i;
  }
  result = out;
}

// ---- Position markers --------------------------------------------------------------------

namespace {

bool PositionMarkers(const TStringList* groups, const TLineText& line, const std::string& text,
                     const TStringList* listRef, std::string& result) {
  const TStringList* spans = listRef != nullptr ? listRef : groups;
  std::string work = text;
  const int lineLen = static_cast<int>(line.size());
  // This search and the one below give 0 when they meet nothing but blanks.
  auto firstNonBlankFrom = [&](int p) {
    for (int k = std::max(p, 1); k <= lineLen; ++k)
      if (line[static_cast<size_t>(k - 1)] != ' ') return k;
    return 0;
  };
  auto lastNonBlankUpTo = [&](int p) {
    for (int k = std::min(p, lineLen); k >= 1; --k)
      if (line[static_cast<size_t>(k - 1)] != ' ') return k;
    return 0;
  };
  // Each pass replaces one marker and searches again from the start, with "_{N}" (where a group
  // starts) taken before "{N}_" (where it ends). If group 1 has the span "5|9", "{1}_ - _{1} + 1"
  // becomes "9 - 5 + 1", the group's length.
  for (;;) {
    const size_t open = work.find("_{");
    const size_t close = work.find("}_");
    if (open == std::string::npos && close == std::string::npos) break;
    if (open != std::string::npos) {
      if (open + 3 >= work.size() || work[open + 3] != '}' || !IsDigit(work[open + 2])) return false;
      if (open + 4 < work.size() && work[open + 4] == '_') return false;  // "_{N}_"
      const int n = work[open + 2] - '0';
      const bool non = work.compare(open + 4, 4, "|non") == 0;
      int value = 0;
      if (n == 0) {
        // the start of the line, the counterpart of "{0}_"
        if (text.find("{0}_") == std::string::npos) return false;
        value = non ? firstNonBlankFrom(1) : 1;
      } else {
        int from = 0, to = 0;
        // Leaving with false keeps result untouched, even if earlier markers were already replaced
        // in work.
        if (!GroupSpan(spans, n, from, to)) return false;
        value = non ? firstNonBlankFrom(from) : from;
      }
      // The lengths are those of "_{N}|non" and "_{N}".
      work.replace(open, non ? 8 : 4, std::to_string(value));
      continue;
    }
    const bool non = work.compare(close + 2, 4, "|non") == 0;
    // This has to precede the test for a single digit: in "{10}_" the brace stands one place
    // further back, and that test would end the loop.
    if (close >= 3 && work.compare(close - 3, 3, "{10") == 0) {
      const TStringList* block = EditBlockLines();
      work.replace(close - 3, 5, std::to_string(block != nullptr ? block->Count() : 0));
      continue;
    }
    // Another text before "}_", as in "{{1}}_", is no failure: the replacements made so far are
    // kept, and what follows stays as it is.
    if (close < 2 || work[close - 2] != '{') break;  // the text as substituted so far
    if (!IsDigit(work[close - 1])) return false;
    const int n = work[close - 1] - '0';
    int value = 0;
    if (n == 0) {
      value = non ? lastNonBlankUpTo(lineLen) : lineLen;
    } else {
      int from = 0, to = 0;
      if (!GroupSpan(spans, n, from, to)) return false;
      value = non ? lastNonBlankUpTo(to) : to;
    }
    work.replace(close - 2, non ? 8 : 4, std::to_string(value));
  }
  result = work;
  return true;
}

}  // namespace

ContextStatus SubstitutePositionMarkers(const TStringList* groups, const TLineText& line, const std::string& text,
                                        const TStringList* listRef, std::string& result) {
  return PositionMarkers(groups, line, text, listRef, result) ? ContextStatus() : ContextStatus::Failure();
}

// ---- Parameters --------------------------------------------------------------------------

namespace {

bool Parameters(const TStringList* groups, const TLineText& line, const std::string& iteration,
                const std::string& text, std::string& result, bool quoted, bool embedded, const TStringList* listRef) {
  // Clearing first means that text and result must be different strings.
  result.clear();
  std::string work;
  SubstituteSystemVariables(text, work, false);
  // A text that is a single variable reference ends here, so braces within the variable's value
  // are not taken for groups or cells.
  if (IsVarRefText(text)) {
    result = work;
    return true;
  }
  std::string marked;
  // A marker that cannot be resolved is no error for the caller: the text comes back with its
  // system variables replaced, while its groups and cells stay as written.
  if (!PositionMarkers(groups, line, work, listRef, marked)) {
    result = work;
    return true;
  }
  work = marked;
  const RangeContext ctx{groups, line, iteration, listRef};
  // "non" in place of an iteration number means that the whole text is a source with its range,
  // cut at the first "|". ListLine uses this to apply a range to a field.
  if (iteration == "non") {
    const size_t bar = work.find('|');
    if (bar == std::string::npos) {
      result = work;
      return true;
    }
    return ApplyRange(ctx, work.substr(0, bar), work.substr(bar + 1), result);
  }
  const bool hasCellClose = work.find("}}") != std::string::npos;
  std::string out;
  // In quoted mode a blank is put before a brace reference that directly follows other output,
  // which keeps two neighbouring literals apart: "{1}{2}" becomes two quoted texts with a blank
  // between them.
  auto put = [&](size_t at, const std::string& value, bool brace) {
    if (quoted && brace && at >= 2 && !out.empty() && out.back() != ' ') out += ' ';
    out += quoted ? QuoteAlways(value) : value;
  };
  // a "|" right after a reference introduces a range
  auto withRange = [&](const std::string& source, size_t& i, std::string& value, const GroupTail* tail) {
    if (i < work.size() && work[i] == '|') {
      const size_t end = RangeEnd(work, i + 1);
      const std::string range = work.substr(i + 1, end - i - 1);
      // i moves behind the range, so the main loop does not copy it to the output.
      i = end;
      return ApplyRange(ctx, source, range, value, tail);
    }
    value = source;
    return true;
  };
  size_t i = 0;
  while (i < work.size()) {
    const size_t at = i;
    if (StartsWithAt(work, i, "sysvar")) {
      size_t end = 0;
      const int n = RefNumber(DigitsAt(work, i + 6, end));
      // SubstituteSystemVariables left these in place. The range is applied to the bare value, and
      // quotes are added only afterwards.
      if (n >= 0 && end < work.size() && work[end] == '|') {
        int v = 0;
        ReadSysVarRef(work, v, static_cast<int>(i) + 1);
        std::string value;
        i = end;
        if (!withRange(Unquoted(SysVarValues[v]), i, value, nullptr)) return false;
        put(at, value, false);
        continue;
      }
    }
    if (work[i] != '{') {
      out += work[i++];
      continue;
    }
    if (hasCellClose && work.compare(i, 2, "{{") == 0) {
      int len = 0;
      // In embedded mode a nested expression is copied whole, so its own references are not
      // replaced here.
      if (embedded && FindExprClose(work, static_cast<int>(i) + 1, len)) {
        out += work.substr(i, static_cast<size_t>(len));
        i += static_cast<size_t>(len);
        continue;
      }
      const size_t close = work.find('}', i + 2);
      std::string number = work.substr(i + 2, close - i - 2);
      if (Trim(number) == "*") {
        if (iteration == "-1") return SubstitutionError();
        number = iteration;
      }
      std::string v;
      int cell = 0;
      // The number may be computed: "{{2+1}}" evaluates to cell 3.
      if (!ParseIntText(Trim(number), cell)) {
        if (!Raise(SubstituteAndEvaluate(groups, line, "1", number, v, nullptr)) || !ParseIntText(Trim(v), cell))
          return SubstitutionError();
      }
      if (cell < 1 || cell > MaxReferenceNumber) return SubstitutionError();
      // The cells must exist before ArchiveCells is indexed below.
      EnsureArchiveCells(cell);
      const size_t refEnd = work.find("}}", i + 2);
      i = refEnd == std::string::npos ? work.size() : refEnd + 2;
      std::string value;
      if (!withRange(ArchiveCells[cell - 1], i, value, nullptr)) return false;
      put(at, value, true);
      continue;
    }
    if (work.compare(i, 3, "{*}") == 0) {
      if (iteration == "-1" || groups == nullptr || groups->Count() < 3) return SubstitutionError();
      int from1 = 0, to1 = 0, fromN = 0, toN = 0;
      // "{*}" runs from the start of group 1 to the end of the last group, with the text between
      // the groups included. With 5 items the last group is 2.
      const int lastGroup = groups->Count() / 2;
      if (!GroupSpan(groups, 1, from1, to1) || !GroupSpan(groups, lastGroup, fromN, toN)) return SubstitutionError();
      i += 3;
      put(at, Slice(line, from1, toN), true);
      continue;
    }
    if (work.compare(i, 4, "{10}") == 0 && EditBlockLines() != nullptr) {
      std::string value;
      if (i + 4 < work.size() && work[i + 4] == '|') {
        size_t next = 0;
        if (!EditBlockRange(ctx, work, i, next, value)) return false;
        i = next;
      } else {
        const TStringList* block = EditBlockLines();
        for (int k = 0; k < block->Count(); ++k) value += (k > 0 ? kCRLF : "") + (*block)[k];
        i += 4;
      }
      put(at, value, true);
      continue;
    }
    if (i + 2 < work.size() && IsDigit(work[i + 1]) && work[i + 2] == '}') {
      // A single opening brace with two closing ones is taken for a damaged cell reference and
      // raises the error.
      if (i + 3 < work.size() && work[i + 3] == '}') return SubstitutionError();  // "{N}}"
      int from = 0, to = 0;
      if (!GroupSpan(groups, work[i + 1] - '0', from, to)) return SubstitutionError();
      // Passed along with the group's text so that ApplyRange can switch to the rest of the line
      // for a bound such as "-3+1".
      const GroupTail tail{line, from};
      i += 3;
      std::string value;
      if (!withRange(Slice(line, from, to), i, value, &tail)) return false;
      put(at, value, true);
      continue;
    }
    out += work[i++];
  }
  result = out;
  return true;
}

}  // namespace

ContextStatus SubstituteParameters(const TStringList* groups, const TLineText& line, const std::string& iteration,
                                   const std::string& text, std::string& result, bool quoted, bool embedded,
                                   const TStringList* listRef) {
  TContextScope scope;
  const bool ok = Parameters(groups, line, iteration, text, result, quoted, embedded, listRef);
  return scope.Result(ok);
}

ContextStatus SubstituteAndEvaluate(const TStringList* groups, const TLineText& line, const std::string& iteration,
                                    const std::string& text, std::string& result, const TStringList* listRef) {
  TContextScope scope;
  // Quoting makes each substituted brace value a literal for the evaluator, so operators inside a
  // group's text do not act. The evaluation then works on result in place, and the quotes of the
  // final value come off last.
  if (!Parameters(groups, line, iteration, text, result, true, false, listRef)) return scope.Result(false);
  if (!Raise(EvaluateExpression(result, true, true, true))) return scope.Result(false);
  result = Unquote(std::move(result), true);
  return scope.Result(true);
}

// ---- List lines --------------------------------------------------------------------------

namespace {

bool ListLine(const std::string& source, std::string& result) {
  std::string text = source;
  // the join operator "& " is masked by a character the text does not hold
  char mask = 0;
  // A "& " left in place would be read as a reference with an empty field and make the whole call
  // fail. When all 255 byte values occur in the text, mask stays 0 and nothing is masked.
  for (int c = 1; c < 256; ++c) {
    if (text.find(static_cast<char>(c)) == std::string::npos) {
      mask = static_cast<char>(c);
      break;
    }
  }
  if (mask != 0)
    for (size_t i = 0; i + 1 < text.size(); ++i)
      if (text[i] == '&' && text[i + 1] == ' ') text[i] = mask;
  size_t from = 0;
  for (;;) {
    const size_t amp = text.find('&', from);
    if (amp == std::string::npos) break;
    const size_t end = text.find(' ', amp + 1);
    const std::string field = text.substr(amp + 1, end == std::string::npos ? std::string::npos : end - amp - 1);
    const size_t bar = field.find('|');
    if (bar == std::string::npos || bar == 0 || !IsDigits(field.substr(0, bar))) return false;
    const int n = RefNumber(field.substr(0, bar));
    if (n < 0) return false;
    std::string rest = field.substr(bar + 1);
    int lineNo = 1;
    std::string after;  // a range written after the name
    if (const size_t bar2 = rest.find('|'); bar2 != std::string::npos) {
      // Further parts, a line number or a range, are accepted for names containing "sysfile"
      // alone.
      if (LowerAscii(rest).find("sysfile") == std::string::npos) return false;
      if (IsDigits(rest.substr(0, bar2))) {
        lineNo = RefNumber(rest.substr(0, bar2));
        if (lineNo < 0) return false;
        rest = rest.substr(bar2 + 1);
      }
      if (const size_t bar3 = rest.find('|'); bar3 != std::string::npos) {
        after = rest.substr(bar3 + 1);
        rest = rest.substr(0, bar3);
      }
    }
    std::string lineText;
    const std::string lower = LowerAscii(rest);
    if (lower.rfind("leftlist", 0) == 0 || lower.rfind("rightlist", 0) == 0) {
      if (!GetSideListRef(rest, lineText)) {
        ReportNoSideListLine();
        return false;
      }
    } else {
      // A block work file not written yet reads as empty; another file must be there.
      const int sys = rest == "sysfile" ? 0 : rest == "sysfile1" ? 1 : rest == "sysfile2" ? 2 : -1;
      const std::string path = sys >= 0 ? SysFileName(sys) : rest;
      std::string bytes;
      if (!ReadWholeFile(path, bytes)) {
        if (sys < 0) return false;
      } else {
        const std::vector<std::string> lines = SplitLines(bytes);
        // A line number of 0 or past the end leaves the line empty and is no error.
        if (lineNo >= 1 && lineNo <= static_cast<int>(lines.size())) lineText = lines[static_cast<size_t>(lineNo - 1)];
      }
    }
    std::string value = GetField(lineText, " ", n);
    if (!after.empty()) {
      std::string cut;
      if (!Parameters(nullptr, "", "non", value + "|" + after, cut, false, false, nullptr)) return false;
      value = cut;
    }
    // The blank that ended the reference is replaced along with it, so the text behind it joins
    // the value directly.
    const size_t refEnd = end == std::string::npos ? text.size() : end + 1;
    text.replace(amp, refEnd - amp, value);
    // The search resumes behind the inserted value, so an "&" within that value is not read as a
    // reference.
    from = amp + value.size();
  }
  if (mask != 0) std::replace(text.begin(), text.end(), mask, '&');
  result = text;
  return true;
}

}  // namespace

ContextStatus SubstituteListLine(const std::string& source, std::string& result) {
  TContextScope scope;
  const bool ok = ListLine(source, result);
  return scope.Result(ok);
}

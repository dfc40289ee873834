// The conditional operators and the loop forms of context expressions.
#include "context/ExpressionForms.h"

#include "context/ContextErrors.h"
#include "context/ContextServices.h"
#include "context/ContextState.h"
#include "context/Expression.h"
#include "context/LineRanges.h"
#include "context/RowConditions.h"
#include "context/Substitution.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/Fields.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/WordSearch.h"

// Evaluates the two special forms a whole expression value may take, a conditional operator or a
// loop, and puts the result in place of the text. EvalCondOperator and EvalLoopForm each open a
// TContextScope, run a worker that returns true or false, and turn that into a status. LoopForm
// cuts out the body, picks the form letter and hands over to one function per form; these compute
// their pieces through Step, which reads the shared BuildGroupList and BuildLineRef. CondOperator
// only selects a branch, without evaluating it, and notes the choice in CondOutcome. When a worker
// fails, the text stays as it was.
TInlineConditionTest InlineConditionTest = TestInlineCondition;

namespace {

const char* const kCRLF = "\r\n";

// The failures of the two forms; false, for the forms to return.
bool CondFailure(const std::string& t) {
  RaiseContextError({ContextErrorCode::CondOperation, "", 0, t});
  return false;
}

bool LoopFailure(const std::string& t) {
  RaiseContextError({ContextErrorCode::LoopOperation, "", 0, t});
  return false;
}

bool ParseInt(const std::string& s, int& v) { return ParseIntText(Trim(s), v); }

// Long loops look at Esc now and then; Esc ends the loop as a failure.
bool StopRequestedAt(int iteration) { return iteration % 256 == 0 && Ui().EscPressed(); }

// The steps and forms below are true when they gave their value, false after a failure.

// One evaluation step of a loop: the text's references substituted and its value computed.
bool Step(int iteration, const std::string& text, std::string& result, const std::string* line = nullptr,
          const TStringList* listRef = nullptr) {
  // The line comes from the caller if given, else from BuildLineRef, else from the text itself.
  const TLineText l = line != nullptr ? TLineText(*line) : BuildLineRef != nullptr ? *BuildLineRef : TLineText(text);
  return Raise(SubstituteAndEvaluate(BuildGroupList, l, std::to_string(iteration), text, result, listRef));
}

std::string Unquoted(std::string s) {
  s = Unquote(std::move(s), true);
  return s;
}

// Characters a..b of t, each followed by CR LF ("loop(T|a..b)/s").
bool CharactersForm(const std::string& e, std::string& value) {
  const size_t bar = e.find('|');
  if (bar == std::string::npos) return false;
  std::string t;
  SubstituteSystemVariables(e.substr(0, bar), t, false);
  // Only text that still holds a brace is computed; without one, an item such as 1+2 is taken as
  // plain characters.
  if (t.find('{') != std::string::npos) {
    std::string v;
    if (!Step(1, t, v)) return false;
    t = v;
  }
  t = Unquote(std::move(t), true);
  std::string range = Trim(e.substr(bar + 1));
  // The marks are kept aside here and applied to the slice after it is cut, so trimming does not
  // shift the positions a and b.
  const TRangeMarks marks = TakeRangeMarks(range, false);
  const size_t dots = range.find("..");
  if (dots == std::string::npos) return false;
  const std::string a = range.substr(0, dots), b = range.substr(dots + 2);
  const int len = static_cast<int>(t.size());
  // a bound: "*", "-N" from the end, a position, or an expression read the same way
  auto bound = [&](std::string s, int star, int& v) {
    s = Trim(s);
    if (s == "*") {
      v = star;
      return true;
    }
    if (!ParseInt(s, v)) {
      std::string r;
      if (!Step(1, s, r) || !ParseInt(r, v)) return false;
    }
    // Negative positions count from the end: with len 5, -1 becomes 5 and -2 becomes 4.
    if (v < 0) v = len + v + 1;
    return true;
  };
  int from = 0, to = 0;
  if (!bound(a, 1, from) || !bound(b, len, to)) return false;
  // Clamping must follow the conversion of negative bounds. For "abcde" and 2..-2 the bounds
  // become 2 and 4, and the slice is "bcd"; bounds that cross give an empty slice.
  from = std::max(from, 1);
  to = std::min(to, len);
  std::string slice = from <= to ? t.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1)) : "";
  slice = TrimByMarks(slice, marks);
  // An empty slice still yields one blank line, so the value is not empty.
  if (slice.empty()) value = kCRLF;
  for (char c : slice) value += std::string(1, c) + kCRLF;
  return true;
}

// Items a..b of a system list ("loop(syslistN|a..b)/r").
bool ListItemsForm(const std::string& e, std::string& value) {
  int index = -1;
  std::string number;
  if (!ReadSysListRef(e, index, number, 1) || index < 0) return false;
  const size_t bar = e.find('|');
  if (bar == std::string::npos) return false;
  const std::string range = e.substr(bar + 1);
  const size_t dots = range.find("..");
  // Without ".." the whole range is one number, and b repeats it to select a single item.
  const std::string a = Trim(range.substr(0, dots));
  const std::string b = dots == std::string::npos ? a : Trim(range.substr(dots + 2));
  const TStringList& list = SysListRegistry->List(index);
  // A star on either side selects the whole list, and the other bound is not read.
  if (a == "*" || b == "*") {
    value = list.Text();
    return true;
  }
  int from = 0, to = 0;
  if (!ParseInt(a, from) || !ParseInt(b, to)) return false;
  const int count = list.Count();
  if (from < 0) from += count + 1;
  if (to < 0) to += count + 1;
  // An empty list or a range that lies past its end leaves the loop below without a round; the
  // form then succeeds with an empty value.
  from = std::max(from, 1);
  to = std::min(to, count);
  for (int i = from; i <= to; ++i) value += list[i - 1] + kCRLF;
  return true;
}

// Words a..b of a value ("loop(E|a''b)/l").
bool WordsOfValueForm(const std::string& body, std::string& value) {
  const size_t bar = body.find('|');
  if (bar == std::string::npos) return false;
  const std::string after = body.substr(bar + 1);
  // The bounds are separated by two single quotes: the first is found here and two characters are
  // skipped, so 2''4)/l gives a = 2 and b = 4.
  const size_t q = after.find('\'');
  if (q == std::string::npos) return false;
  const std::string a = Trim(after.substr(0, q));
  std::string b = q + 2 <= after.size() ? after.substr(q + 2) : "";
  b = Trim(b.substr(0, b.find(')')));
  TStringList none;
  std::string v;
  if (!Step(1, body.substr(0, bar), v, nullptr, &none)) return false;
  std::string words = v;
  if (a != "*" && b != "*") {
    int from = 0, to = 0;
    if (!ParseInt(a, from) || !ParseInt(b, to)) return false;
    // Word numbers are bounded like the counts of the other loop forms.
    for (int bound : {from, to})
      if (bound < -kMaxLoopRepetitions || bound > kMaxLoopRepetitions) return false;
    words = GetFieldRange(v, " ", from, to, true, true, true);
  }
  TStringList list;
  SplitFields(words, " ", list, -1, true, true, true);
  // Empty words are left out; if none remain, the value becomes a single blank line.
  for (int i = 0; i < list.Count(); ++i)
    if (!list[i].empty()) value += list[i] + kCRLF;
  if (value.empty()) value = kCRLF;
  return true;
}

// The words of archive cell N ("loop(E{{N}}|*'...)/a").
bool WordsOfCellForm(const std::string& e, std::string& value) {
  // The caller has already found this mark in e. The nearest "{{" before it opens the cell number,
  // so "{{2}}|*'" gives 2.
  const size_t mark = e.find("}}|*'");
  const size_t open = e.rfind("{{", mark);
  if (open == std::string::npos) return false;
  std::string n;
  SubstituteSystemVariables(e.substr(open + 2, mark - open - 2), n, false);
  int cell = 0;
  // Cell numbers count from 1. The limits are checked before EnsureArchiveCells so that a huge
  // number is not passed on to it.
  if (!ParseInt(Unquoted(n), cell) || cell < 1 || cell > kMaxLoopRepetitions) return false;
  EnsureArchiveCells(cell);
  // This is a copy, so the words and the line given to each Step stay the same while the loop
  // runs.
  const std::string text = ArchiveCells[cell - 1];
  TStringList words;
  SplitFields(text, " ", words, -1, true, true, true);
  for (int i = 1; i <= words.Count(); ++i) {
    if (StopRequestedAt(i)) return false;
    std::string r;
    // The whole of e is evaluated once per word, with the word's number as iteration, the cell's
    // text as line and its words as list.
    if (!Step(i, e, r, &text, &words)) return false;
    value += r + kCRLF;
  }
  return true;
}

// ITEM repeated COUNT times ("loop(ITEM#COUNT)/i").
bool RepetitionForm(const std::string& e, std::string& value) {
  // The last "#" separates the count, so the item may contain "#": a#b#3 repeats a#b three times.
  const size_t hash = e.rfind('#');
  if (hash == std::string::npos) return false;
  const std::string item = e.substr(0, hash);
  std::string countText;
  int count = 0;
  if (!Step(1, e.substr(hash + 1), countText) || !ParseInt(countText, count)) return false;
  if (count > kMaxLoopRepetitions) return false;
  // A count of zero or less makes no rounds and gives an empty value without failing.
  for (int k = 1; k <= count; ++k) {
    if (StopRequestedAt(k)) return false;
    // An item without "&" is appended unquoted and is not evaluated. No line break is added, so
    // ab#3 gives ababab.
    if (item.find('&') == std::string::npos) {
      value += Unquoted(item);
      continue;
    }
    std::string it;
    for (size_t i = 0; i < item.size(); ++i) {
      // "&*" becomes the round number, so a&* reads a3 in the third round. This comes before the
      // token scan, so a token may contain the number.
      if (item[i] == '&' && i + 1 < item.size() && item[i + 1] == '*') {
        it += std::to_string(k);
        ++i;
      } else {
        it += item[i];
      }
    }
    // "&s..." and "&{...}" tokens take their values; the scan goes on behind each value, so a
    // value holding such a token is not read again.
    size_t from = 0;
    for (;;) {
      size_t amp = std::string::npos;
      for (size_t i = from; i + 1 < it.size(); ++i) {
        if (it[i] == '&' && (it[i + 1] == 's' || it[i + 1] == 'S' || it[i + 1] == '{')) {
          amp = i;
          break;
        }
      }
      if (amp == std::string::npos) break;
      size_t end = it.find(' ', amp + 1);
      const std::string token = it.substr(amp + 1, end == std::string::npos ? std::string::npos : end - amp - 1);
      std::string v;
      if (!Step(k, token, v)) return false;
      // The space that ends a token is replaced along with it: "&s1 x" with the value v becomes
      // "vx".
      it.replace(amp, end == std::string::npos ? std::string::npos : end - amp + 1, v);
      from = amp + v.size();
    }
    std::string r;
    // Once the tokens are filled in, the assembled text is itself evaluated, unlike an item
    // without "&".
    if (!Step(k, it, r)) return false;
    value += Unquoted(r);
  }
  return true;
}

// Each form is true when it gave its value, false after raising its failure.
bool CondOperator(std::string& text) {
  std::string t = text;
  // The closing ";" may be missing in the source; it is added to a copy, so the caller's text is
  // not touched.
  if (t.empty() || t.back() != ';') t += ';';
  TOperCond spans;
  if (!ParseCondOperators(t, spans)) {
    // a word that merely begins with "cond" is plain text
    if (FindWordOutsideQuotes("cond(", t) == 0 && FindWordOutsideQuotes("condl(", t) == 0) return true;
    return false;  // the span finder has shown its message
  }
  // Only the first operator is kept; whatever follows its end is dropped.
  t = t.substr(0, static_cast<size_t>(spans.Ends[0]));
  if (t.empty()) return false;
  const bool loopCond = t.rfind("condl", 0) == 0;
  // The prefix is set before the condition is tested, so a later failure leaves it without the "t"
  // or "f".
  CondOutcome = loopCond ? "l:" : "s:";
  const std::string body = Trim(t.substr(loopCond ? 5 : 4));
  // The first ")/" closes the condition, so the condition itself cannot contain that pair.
  const size_t close = body.find(")/");
  if (body.empty() || body[0] != '(' || close == std::string::npos) return CondFailure(t);
  const std::string condition = body.substr(1, close - 1);
  const std::string rest = body.substr(close + 2);
  // the branches without the closing "/;"
  const std::string branches = rest.size() >= 2 ? rest.substr(0, rest.size() - 2) : std::string();
  // The position counts from 1, and 0 means there is no second branch. For x/,/y it is 2, so the
  // cuts take one character before it and start at index 4 after it. Without a separator, a false
  // condition gives empty text.
  const int sep = FindWordSkipCond("/,/", branches);
  const std::string whenTrue = sep > 0 ? branches.substr(0, static_cast<size_t>(sep - 1)) : branches;
  const std::string whenFalse = sep > 0 ? branches.substr(static_cast<size_t>(sep + 2)) : std::string();
  bool held = false;
  if (!Raise(InlineConditionTest(condition, held))) return CondFailure(t);
  text = held ? whenTrue : whenFalse;
  CondOutcome += held ? "t" : "f";
  return true;
}

bool LoopForm(std::string& text) {
  const std::string t = text;
  // The text must start with the four-letter word "loop", which is cut off unchecked; substr
  // throws on anything shorter.
  std::string body = Trim(t.substr(4));
  if (body.empty() || body[0] != '(') return LoopFailure(t);
  body.erase(0, 1);
  // Positions found in this copy are used to cut body, so lowering the case must keep the length.
  const std::string lower = LowerCaseRu(body);
  // E: up to the first ")/g", ")/a" or ")/i"; else the body without its ")/" and form letter
  std::string e;
  bool marked = false;
  for (size_t p = lower.find(")/"); p != std::string::npos; p = lower.find(")/", p + 1)) {
    if (p + 2 < lower.size() && (lower[p + 2] == 'g' || lower[p + 2] == 'a' || lower[p + 2] == 'i')) {
      e = body.substr(0, p);
      marked = true;
      break;
    }
  }
  if (!marked) e = body.size() >= 3 ? body.substr(0, body.size() - 3) : std::string();
  char form = 0;
  // The order of this list decides, not the place in the text: if both ")/l" and ")/s" occur, the
  // form is l.
  for (const char* mark : {")/g", ")/a", ")/l", ")/i", ")/s", ")/r"}) {
    if (lower.find(mark) != std::string::npos) {
      form = mark[2];
      break;
    }
  }
  std::string value;
  bool failed = false;
  switch (form) {
    case 'g':
      if (CurrentGroupCount > kMaxLoopRepetitions) return LoopFailure(t);
      for (int i = 1; i <= CurrentGroupCount && !failed; ++i) {
        if (StopRequestedAt(i)) return LoopFailure(t);
        std::string r;
        failed = !Step(i, e, r);
        // A failed round may append here too, but value is discarded on failure.
        value += r + kCRLF;
      }
      break;
    case 'a':
      if (e.find("{{*}}") != std::string::npos) {
        for (int i = 0; i < ArchiveCells.Count(); ++i) value += ArchiveCells[i] + kCRLF;
      } else if (e.find("}}|*'") != std::string::npos) {
        failed = !WordsOfCellForm(e, value);
      }
      break;
    case 'l':
      // This form gets body instead of e because it cuts its second bound at the closing bracket
      // itself.
      failed = !WordsOfValueForm(body, value);
      break;
    case 'i':
      failed = !RepetitionForm(e, value);
      break;
    case 's':
      failed = !CharactersForm(e, value);
      break;
    case 'r':
      failed = !ListItemsForm(e, value);
      break;
    default:
      failed = true;
  }
  // The text is assigned only after this check, and the message carries the complete original
  // form.
  if (failed) return LoopFailure(t);
  text = value;
  return true;
}

}  // namespace

// Success does not mean the text changed: a word that merely begins with "cond" comes back as it
// was.
ContextStatus EvalCondOperator(std::string& text) {
  TContextScope scope;
  const bool ok = CondOperator(text);
  return scope.Result(ok);
}

// The scope must be open before LoopForm runs, as the returned status is taken from it.
ContextStatus EvalLoopForm(std::string& text) {
  TContextScope scope;
  const bool ok = LoopForm(text);
  return scope.Result(ok);
}

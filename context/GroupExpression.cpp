/*
 * Turns a replacement expression into statements, runs them, and works out where in a target text
 * a value goes. PrepareGroupStatements cuts the expression at "||" and "::", picks the numbered
 * alternative and resolves its ">N" references; RunGroupStatements then takes the statements off a
 * queue and hands them to the caller's hooks. Places go their own way: ParseGroupRange checks the
 * text and computes its bounds, DecodeGroupPlace reads that normal form into a TGroupPlace, and
 * PlaceInText puts the value in by it. Splitting rests on HiddenPositions, so that separators
 * inside quotes or conditionals do not cut.
 */
#include "context/GroupExpression.h"

#include <set>
#include <vector>

#include "context/BlockFunctions.h"
#include "context/ContextServices.h"
#include "context/Substitution.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

const char kBadGroup[] = "недопустимый номер группы";
const char kBadMode[] = "недопустимый режим";
const char kBadRange[] = "недопустимый  диапазон";

// Whether the word (lower case) stands at `at` in t, Latin letters compared without their case.
// (Asked at every position of a statement at every find: nothing is copied.)
bool StartsWithNoCase(const std::string& t, size_t at, const char* word) {
  const size_t n = std::char_traits<char>::length(word);
  if (t.size() < at + n) return false;
  for (size_t k = 0; k < n; ++k) {
    char c = t[at + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[k]) return false;
  }
  return true;
}

// For every position: whether it lies inside double quotes or a conditional operator
// ("cond(" / "condl(" ... "/;"), and, when asked, inside the arguments of a block-function
// call (from "block...(" up to its ");").
std::vector<bool> HiddenPositions(const std::string& t, bool blockArgs) {
  // One pass from left to right, with quotes tested first: a "/;" or a bracket inside quotes
  // neither ends a conditional nor counts as a call's bracket. An unclosed quote hides everything
  // up to the end.
  std::vector<bool> hidden(t.size(), false);
  bool quoted = false;
  int condDepth = 0;
  int blockDepth = 0;  // brackets open in a block-function call
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '"') {
      quoted = !quoted;
      hidden[i] = true;
      continue;
    }
    if (quoted) {
      hidden[i] = true;
      continue;
    }
    // Nested conditionals are counted, so the text stays hidden until the outermost "/;". "condl("
    // does not match "cond(", so one start raises the depth once.
    if (StartsWithNoCase(t, i, "cond(") || StartsWithNoCase(t, i, "condl(")) ++condDepth;
    if (condDepth > 0) {
      hidden[i] = true;
      if (c == '/' && i + 1 < t.size() && t[i + 1] == ';') {
        // Both characters of "/;" are hidden, the last one included, so its ";" is not taken for a
        // statement separator. TakeStatement looks for this hidden ";" to find the end.
        hidden[i + 1] = true;
        ++i;
        --condDepth;
      }
      continue;
    }
    if (blockArgs && blockDepth == 0 && StartsWithNoCase(t, i, "block")) {
      // The name may go on with Latin letters after "block"; without a "(" right behind them it is
      // ordinary text and stays visible.
      size_t j = i + 5;
      while (j < t.size() && ((t[j] >= 'a' && t[j] <= 'z') || (t[j] >= 'A' && t[j] <= 'Z'))) ++j;
      if (j < t.size() && t[j] == '(') {
        for (; i < j; ++i) hidden[i] = true;
        hidden[j] = true;
        // The opening bracket counts as depth 1. i stands on it by now, and the loop's own step
        // passes it, so it is not counted twice.
        blockDepth = 1;
        continue;
      }
    }
    if (blockDepth > 0) {
      // The arguments run to the bracket that closes the call.
      hidden[i] = true;
      if (c == '(') ++blockDepth;
      else if (c == ')') --blockDepth;
    }
  }
  return hidden;
}

size_t FindVisible(const std::string& t, const std::string& word, bool blockArgs = false, size_t from = 0) {
  // The map is built from the start of the text even when the search begins at from, because
  // whether a place is hidden depends on everything before it.
  const std::vector<bool> hidden = HiddenPositions(t, blockArgs);
  for (size_t i = from; i + word.size() <= t.size(); ++i)
    if (!hidden[i] && t.compare(i, word.size(), word) == 0) return i;
  return std::string::npos;
}

std::vector<std::string> SplitVisible(const std::string& t, const std::string& sep, bool blockArgs = false) {
  const std::vector<bool> hidden = HiddenPositions(t, blockArgs);
  std::vector<std::string> out;
  // The result has at least one part, and a separator at the end leaves an empty last one: "a;"
  // gives "a" and "". Callers that count statements have to drop it themselves.
  size_t start = 0;
  for (size_t i = 0; i + sep.size() <= t.size();) {
    if (!hidden[i] && t.compare(i, sep.size(), sep) == 0) {
      out.push_back(t.substr(start, i - start));
      i += sep.size();
      start = i;
    } else {
      ++i;
    }
  }
  out.push_back(t.substr(start));
  return out;
}

bool HasConditional(const std::string& t) {
  const std::string low = LowerAscii(t);
  return low.find("cond(") != std::string::npos || low.find("condl(") != std::string::npos;
}

std::string JoinStatements(const std::vector<std::string>& items) {
  std::string r;
  for (const std::string& s : items) {
    // Empty items vanish together with their separator, so "a", "" and "b" give "a; b". An
    // inclusion that chose nothing disappears this way.
    if (s.empty()) continue;
    if (!r.empty()) r += "; ";
    r += s;
  }
  return r;
}

// Inclusions ">N" and ">N|a..b" of an alternative, expanded from the alternatives they name;
// stack holds the alternatives being expanded, so a cycle is found instead of followed.
bool ExpandInclusions(const std::string& text, const std::vector<std::string>& alternatives, std::vector<int>& stack,
                      std::string& out) {
  // Each item that starts with ">" is replaced by the statements it names, themselves expanded
  // first. With alternative 2 being "x; y; z", the text "p; >2|1..2" becomes "p; x; y". A false
  // return can leave out untouched.
  std::vector<std::string> items = SplitVisible(text, ";");
  bool any = false;
  for (std::string& item : items) {
    item = Trim(item);
    if (item.empty() || item[0] != '>') continue;
    any = true;
    const std::string ref = Trim(item.substr(1));
    if (ref.empty() || ref[0] < '0' || ref[0] > '9') return false;
    const size_t bar = ref.find('|');
    int n = 0;
    if (!ParseIntText(Trim(ref.substr(0, bar)), n) || n < 1 || n > static_cast<int>(alternatives.size()))
      return false;
    // The stack is the path down to this text, not a list of everything used so far: ">2; >2" is
    // allowed, while alternative 2 naming itself through alternative 3 is refused.
    for (int open : stack)
      if (open == n) return false;
    std::vector<std::string> fields = SplitVisible(alternatives[static_cast<size_t>(n - 1)], ";");
    if (!fields.empty()) fields.back() = TrimRight(fields.back());
    // A blank left by a closing ";" is no statement: "x; y; " counts as two fields, so the default
    // upper bound is 2.
    if (fields.size() > 1 && Trim(fields.back()).empty()) fields.pop_back();
    int a = 1, b = static_cast<int>(fields.size());
    if (bar != std::string::npos) {
      const std::string range = Trim(ref.substr(bar + 1));
      const size_t dots = range.find("..");
      if (!ParseIntText(Trim(range.substr(0, dots)), a)) return false;
      b = a;
      if (dots != std::string::npos && !ParseIntText(Trim(range.substr(dots + 2)), b)) return false;
    }
    std::vector<std::string> chosen;
    // Bounds outside the alternative are cut rather than refused: 3..9 of four statements takes
    // the third and fourth, and 4..2 takes none.
    for (int i = std::max(a, 1); i <= b && i <= static_cast<int>(fields.size()); ++i)
      chosen.push_back(Trim(fields[static_cast<size_t>(i - 1)]));
    stack.push_back(n);
    std::string expanded;
    const bool ok = ExpandInclusions(JoinStatements(chosen), alternatives, stack, expanded);
    stack.pop_back();
    if (!ok) return false;
    item = expanded;
  }
  // Without an inclusion the text is handed back as it was, spacing included.
  out = any ? JoinStatements(items) : text;
  return true;
}

// A bound of a range: an integer, or an expression whose value is one.
bool EvaluateBound(std::string& bound) {
  int v = 0;
  if (ParseIntText(bound, v)) return true;
  // The evaluator works on a copy and leaves its value there, so bound changes only once that
  // value has proved to be an integer.
  std::string text = bound;
  if (bound.empty() || !ContextServices.EvaluateExpression || !Raise(ContextServices.EvaluateExpression(text))) return false;
  text = Trim(text);
  if (!ParseIntText(text, v)) return false;
  bound = std::to_string(v);
  return true;
}

// "a..b" (with the "~" marks), "a''b" or a single "a", bounds computed.
bool NormaliseRange(const std::string& range, bool allowWords, std::string& out) {
  // The marks are taken off before the bounds are computed and put back afterwards. A single bound
  // is written out as a pair: "3" becomes "3..3", and "~2~" becomes "~2..2~".
  std::string r = range;
  std::string pre, post, sep = "..";
  if (!r.empty() && r.front() == '~') {
    pre = "~";
    r.erase(0, 1);
  }
  if (!r.empty() && r.back() == '~') {
    post = "~";
    r.pop_back();
  }
  std::string a, b;
  // An apostrophe makes a word range when it comes before any "..", and it has to be doubled:
  // "1''3" passes, "1'3" does not. Where words are not allowed, an apostrophe stays part of the
  // bound.
  const size_t apo = allowWords ? r.find('\'') : std::string::npos;
  const size_t dots = r.find("..");
  if (apo != std::string::npos && (dots == std::string::npos || apo < dots)) {
    if (apo + 1 >= r.size() || r[apo + 1] != '\'') return false;
    a = r.substr(0, apo);
    b = r.substr(apo + 2);
    sep = "''";
  } else if (dots != std::string::npos) {
    a = r.substr(0, dots);
    b = r.substr(dots + 2);
  } else {
    a = b = r;
  }
  if (!EvaluateBound(a) || !EvaluateBound(b)) return false;
  out = pre + a + sep + b + post;
  return true;
}

bool ParseRangeText(const std::string& r, TGroupPlace& p) {
  // Reads the form NormaliseRange writes; the bounds must be plain integers by now, as nothing is
  // evaluated here. On false, p may already hold a trim mark or a bound.
  std::string s = r;
  if (!s.empty() && s.front() == '~') {
    p.trimStart = true;
    s.erase(0, 1);
  }
  if (!s.empty() && s.back() == '~') {
    p.trimEnd = true;
    s.pop_back();
  }
  size_t sep = s.find("''");
  size_t len = 2;
  if (sep != std::string::npos) {
    p.wordRange = true;
  } else {
    sep = s.find("..");
  }
  if (sep == std::string::npos) {
    if (!ParseIntText(s, p.a)) return false;
    p.b = p.a;
  } else if (!ParseIntText(s.substr(0, sep), p.a) || !ParseIntText(s.substr(sep + len), p.b)) {
    return false;
  }
  p.hasRange = true;
  return true;
}

// A number of a variable, list or archive cell that a place may name: digits within the bound
// of the references.
bool IsReferenceNumber(const std::string& digits) {
  // The length is tested before std::stoi, so a long run of digits is refused instead of
  // overflowing the conversion.
  return !digits.empty() && digits.size() <= 6 && IsDigits(digits) && std::stoi(digits) <= MaxReferenceNumber;
}

// Bounds below 1 count back from the end: with length 10, -1 is 10 and -3 is 8, while 0 is 11, the
// place just behind the last character.
int FromEnd(int v, int length) { return v >= 1 ? v : length + 1 + v; }

std::vector<std::string> Words(const std::string& t) {
  // Runs of spaces separate like a single one, so no empty words arise and the word numbers used
  // by word ranges stay dense.
  std::vector<std::string> w;
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && t[i] == ' ') ++i;
    const size_t start = i;
    while (i < t.size() && t[i] != ' ') ++i;
    if (i > start) w.push_back(Unquote(t.substr(start, i - start)));
  }
  return w;
}

std::string JoinWords(const std::vector<std::string>& w, size_t from, size_t to) {
  std::string r;
  for (size_t i = from; i < to && i < w.size(); ++i) {
    if (!r.empty()) r += ' ';
    r += w[i];
  }
  return r;
}

}  // namespace

// Rewrites place into the form DecodeGroupPlace reads, and only when all of it has passed:
// "{2}|3/ib" becomes "{2}|3..3/b". On failure place keeps its text and error says which part was
// refused. A "syslist" or "sysvar" name is checked for its number but left as written.
bool ParseGroupRange(std::string& place, std::string& error) {
  error.clear();
  for (const char* prefix : {"syslist", "sysvar"}) {
    if (!StartsWithNoCase(place, 0, prefix)) continue;
    // The number written after the name must lie within the bound of the references.
    const size_t from = std::char_traits<char>::length(prefix);
    size_t to = from;
    while (to < place.size() && place[to] >= '0' && place[to] <= '9') ++to;
    if (to == from || IsReferenceNumber(place.substr(from, to - from))) return true;
    error = kBadGroup;
    return false;
  }
  // Set ahead of the checks, so that the plain returns below report it; the mode and range steps
  // put their own text in its place.
  error = kBadGroup;
  const std::string& p = place;
  // Three characters are the shortest design, which is what allows p[1] and p[2] to be read below.
  if (p.size() <= 2 || p[0] != '{') return false;
  size_t after = 0;
  if (p[1] == '{') {
    const size_t close = p.find('}', 2);
    if (close == std::string::npos) return false;
    const std::string inner = p.substr(2, close - 2);
    // Cells are numbered from 1.
    const bool cell = IsReferenceNumber(inner) && std::stoi(inner) >= 1;
    if (!(inner == "*" || cell) || p.compare(close, 2, "}}") != 0) return false;
    after = close + 2;
  } else if (((p[1] >= '0' && p[1] <= '9') || p[1] == '*') && p[2] == '}') {
    after = 3;
  } else if (p.compare(1, 3, "10}") == 0) {
    // The one two-digit number accepted in single braces; "{12}" ends in the refusal below.
    after = 4;
  } else {
    return false;
  }
  // This looks at the text before its spaces are dropped, so behind the braces there must be the
  // end, a range or a mode at once.
  if (after < p.size() && p[after] != '|' && p[after] != '/') return false;

  std::string s;
  for (char c : place)
    if (c != ' ') s += c;
  std::string mode;
  const size_t slash = s.find('/');
  if (slash != std::string::npos) {
    mode = Trim(s.substr(slash + 1));
    // The reference window of group expressions offers the insertions as "/ib" and "/ie": the
    // same modes as "/b" and "/e".
    if (LowerAscii(mode) == "ib" || LowerAscii(mode) == "ie") mode.erase(0, 1);
    const std::string m = LowerAscii(mode);
    if (m != "r" && m != "b" && m != "e") {
      error = kBadMode;
      return false;
    }
    s.erase(slash);
  }
  const size_t bar = s.find('|');
  if (bar != std::string::npos) {
    error = kBadRange;
    const std::string design = s.substr(0, bar);
    std::string range = s.substr(bar + 1);
    std::string rebuilt = design + "|";
    const size_t bar2 = range.find('|');
    // "{10}" may carry two ranges, lines first and then characters, as in "{10}|1..3|2..5". The
    // line range takes neither word bounds nor "~" marks.
    if (design == "{10}" && bar2 != std::string::npos) {
      std::string lines;
      if (!NormaliseRange(range.substr(0, bar2), false, lines) || lines.find('~') != std::string::npos) return false;
      rebuilt += lines + "|";
      range = range.substr(bar2 + 1);
    }
    std::string chars;
    if (!NormaliseRange(range, true, chars)) return false;
    s = rebuilt + chars;
  }
  error.clear();
  place = s + (slash != std::string::npos ? "/" + mode : std::string());
  return true;
}

bool DecodeGroupPlace(const std::string& place, TGroupPlace& out) {
  // Expects what ParseGroupRange leaves: bounds as integers and the mode as "r", "b" or "e"; "ib",
  // which is accepted there, is refused here. Earlier contents of out are dropped first, but after
  // a false return it may be partly filled.
  out = TGroupPlace{};
  std::string s = place;
  const size_t slash = s.find('/');
  if (slash != std::string::npos) {
    const std::string m = LowerAscii(Trim(s.substr(slash + 1)));
    if (m == "b") out.mode = PlaceMode::Before;
    else if (m == "e") out.mode = PlaceMode::After;
    else if (m != "r") return false;
    s.erase(slash);
  }
  const size_t bar = s.find('|');
  const std::string design = s.substr(0, bar);
  const std::string low = LowerAscii(design);
  auto numberAfter = [&](size_t skip, size_t trail) {
    const std::string n = design.substr(skip, design.size() - skip - trail);
    if (n.empty() && trail == 0) return true;  // "sysvar" alone is variable 0
    return ParseIntText(n, out.number) && out.number >= 0;
  };
  if (low.rfind("syslist", 0) == 0) {
    out.kind = PlaceKind::SysList;
    if (!numberAfter(7, 0)) return false;
  } else if (low.rfind("sysvar", 0) == 0) {
    out.kind = PlaceKind::SysVar;
    if (!numberAfter(6, 0)) return false;
  } else if (design == "{{*}}") {
    out.kind = PlaceKind::AllArchive;
  } else if (design.rfind("{{", 0) == 0) {
    // The exact test for "{{*}}" has to stand before this one, since that text begins with "{{"
    // too.
    out.kind = PlaceKind::Archive;
    if (!ParseArchiveRefExact(design, out.number)) return false;
  } else if (design == "{*}") {
    out.kind = PlaceKind::AllGroups;
  } else if (design == "{0}") {
    out.kind = PlaceKind::Line;
  } else if (design == "{10}") {
    out.kind = PlaceKind::EditBlock;
    out.number = 10;
  } else if (design.size() == 3 && design[0] == '{' && design[1] >= '1' && design[1] <= '9' && design[2] == '}') {
    out.kind = PlaceKind::Group;
    out.number = design[1] - '0';
  } else {
    return false;
  }
  if (bar == std::string::npos) return true;
  std::string range = s.substr(bar + 1);
  const size_t bar2 = range.find('|');
  if (out.kind == PlaceKind::EditBlock) {
    TGroupPlace lines;
    if (!ParseRangeText(bar2 == std::string::npos ? range : range.substr(0, bar2), lines)) return false;
    out.l1 = lines.a;
    out.l2 = lines.b;
    if (bar2 == std::string::npos) return true;
    range = range.substr(bar2 + 1);
  }
  return ParseRangeText(range, out);
}

void DollarToLineBreaks(const std::string& text, std::string& result) {
  // result is emptied before text is read, so the two must not be the same string. "a$b" gives
  // "a#13#10b", the break being spelled out as text; "a@$b" gives "a$b"; and "$0D" or "$0A", in
  // either case of the letter, stays as it is.
  result.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '@' && i + 1 < text.size() && text[i + 1] == '$') {
      result += '$';
      ++i;
    } else if (c == '$' && i + 2 < text.size() && text[i + 1] == '0' &&
               (text[i + 2] == 'A' || text[i + 2] == 'D' || text[i + 2] == 'a' || text[i + 2] == 'd')) {
      result += c;
    } else if (c == '$') {
      result += "#13#10";
    } else {
      result += c;
    }
  }
}

int BlockStatementCode(const std::string& statement) {
  // The groups' names in lower case, by code (made once).
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (int code = 11; code <= 23; ++code) {
      const auto g = BlockGroupByStatementCode(code);
      // A code without a group still takes its place as an empty name, so that code - 11 remains
      // the right index.
      v.push_back(g ? LowerAscii(GetBlockGroupInfo(*g).name) : std::string());
    }
    return v;
  }();
  const std::string low = LowerAscii(statement);
  for (int code = 11; code <= 23; ++code) {
    const std::string& name = names[static_cast<size_t>(code - 11)];
    // The name may stand anywhere in the statement. If several occur, the lowest code wins, not
    // the leftmost name.
    if (!name.empty() && low.find(name) != std::string::npos) return code;
  }
  return 0;
}

void RangeSpan(const std::string& target, const TGroupPlace& place, int& from, int& to) {
  // Gives a span counted from 1 with both ends included; it is empty when to is less than from. In
  // "  ab " the range "~1..-1~" starts as 1..5 and is trimmed to 3..4.
  const int len = static_cast<int>(target.size());
  from = 1;
  to = len;
  if (!place.hasRange) return;
  // from may reach len + 1 and to may fall to 0, so out-of-range bounds still give valid cut
  // positions. The single bound 0 yields from = len + 1 and to = len, an empty span behind the
  // text.
  from = std::clamp(FromEnd(place.a, len), 1, len + 1);
  to = std::clamp(FromEnd(place.b, len), 0, len);
  if (place.trimStart)
    while (from <= to && target[static_cast<size_t>(from - 1)] == ' ') ++from;
  if (place.trimEnd)
    while (to >= from && target[static_cast<size_t>(to - 1)] == ' ') --to;
}

std::string PlaceInText(const std::string& target, const std::string& value, const TGroupPlace& place) {
  if (place.wordRange) {
    // The text is taken apart into words and joined again with single spaces, so its own spacing
    // is not kept. For "a b c d", the range 2''3 and the value X, replacing gives "a X d", Before
    // gives "a X b c d" and After gives "a b c X d".
    const std::vector<std::string> w = Words(target);
    const int n = static_cast<int>(w.size());
    const size_t a = static_cast<size_t>(std::clamp(FromEnd(place.a, n), 1, n + 1));
    const size_t b = static_cast<size_t>(std::clamp(FromEnd(place.b, n), 0, n));
    std::string before = JoinWords(w, 0, a - 1), after = JoinWords(w, b, w.size());
    if (place.mode == PlaceMode::Before) after = JoinWords(w, a - 1, w.size());
    if (place.mode == PlaceMode::After) before = JoinWords(w, 0, b);
    return Trim(before + " " + value + " " + after);
  }
  int from = 0, to = 0;
  RangeSpan(target, place, from, to);
  const size_t f = static_cast<size_t>(from - 1);
  // For an empty or reversed span the end is raised to the start, which turns a replacement into
  // an insertion. In "abcdef" the range 5..2 gives f = t = 4, so the value lands between "d" and
  // "e" and nothing is doubled.
  const size_t t = static_cast<size_t>(std::max(to, from - 1));
  switch (place.mode) {
    case PlaceMode::Before: return target.substr(0, f) + value + target.substr(f);
    case PlaceMode::After: return target.substr(0, t) + value + target.substr(t);
    case PlaceMode::Replace: break;
  }
  return target.substr(0, f) + value + target.substr(t);
}

std::string StructureErrorText(const std::string& statement) {
  return TranslateStr("Неверная структура в контексте замены:") + "\r\n" + statement;
}

std::string RecursiveNumberText(const std::string& statements) {
  return TranslateStr("Неверный или рекурсивный номер") + "\r\n" + TranslateStr("в условном контексте замены") +
         "\r\n" + statements;
}

namespace {
bool PrepareGroupStatementsOnce(const std::string& expression, int& trueNumber, std::string& statements,
                                std::string& error);
}  // namespace

bool PrepareGroupStatements(const std::string& expression, int& trueNumber, std::string& statements,
                            std::string& error) {
  // The same expression is prepared at every find of its row: the last one that went through is
  // kept with what it gave.
  static std::string keptExpression, keptStatements;
  static int keptNumber = 0, keptChosen = 0;
  static bool kept = false;
  // The result depends on nothing but the expression and the number asked for, so the kept one
  // never goes stale; a further input to the preparation would have to be compared here as well.
  // Failures are not kept.
  if (kept && trueNumber == keptNumber && expression == keptExpression) {
    trueNumber = keptChosen;
    statements = keptStatements;
    error.clear();
    return true;
  }
  // The preparation overwrites trueNumber when it follows a redirection, so the number asked for
  // is saved as the key and the one arrived at is kept beside it.
  const int asked = trueNumber;
  if (!PrepareGroupStatementsOnce(expression, trueNumber, statements, error)) return false;
  kept = true;
  keptExpression = expression;
  keptNumber = asked;
  keptChosen = trueNumber;
  keptStatements = statements;
  return true;
}

namespace {
bool PrepareGroupStatementsOnce(const std::string& expression, int& trueNumber, std::string& statements,
                                std::string& error) {
  // The outputs are emptied before the expression is read, so neither may be the same string as
  // expression.
  statements.clear();
  error.clear();
  std::string prefix, alts = expression, suffix;
  const std::vector<std::string> parts = SplitVisible(expression, "||");
  if (parts.size() > 3) {
    error = StructureErrorText(expression);
    return false;
  }
  if (parts.size() == 2) {
    // With two parts, "::" tells which one holds the alternatives: "a::b||c" has the suffix c,
    // "a||b::c" the prefix a. If neither has one, the first is the prefix and the second a single
    // alternative.
    if (FindVisible(parts[0], "::", true) != std::string::npos) {
      alts = parts[0];
      suffix = parts[1];
    } else {
      prefix = parts[0];
      alts = parts[1];
    }
  } else if (parts.size() == 3) {
    prefix = parts[0];
    alts = parts[1];
    suffix = parts[2];
  }
  prefix = Trim(prefix);
  suffix = Trim(suffix);
  // Once "||" is used, the part between must not be blank and the outer parts must hold no "::".
  // An expression without "||" skips this test and may be empty.
  if (parts.size() > 1 && (FindVisible(prefix, "::", true) != std::string::npos ||
                           FindVisible(suffix, "::", true) != std::string::npos || Trim(alts).empty())) {
    error = StructureErrorText(expression);
    return false;
  }
  if (!prefix.empty() && prefix.back() != ';') prefix += ';';

  const std::vector<std::string> alternatives = SplitVisible(alts, "::", true);
  const int count = static_cast<int>(alternatives.size());
  std::set<int> visited;
  std::string alt;
  for (;;) {
    // A number outside the list runs the nearest alternative: of three, 0 runs the first and 7 the
    // third. trueNumber itself is not clamped, so the caller gets 7 back unless a redirection
    // follows.
    const int chosen = std::clamp(trueNumber, 1, count);
    alt = Trim(alternatives[static_cast<size_t>(chosen - 1)]);
    // A bare ">N" is a redirection and changes trueNumber; with a ";" or "|" it is an inclusion,
    // which is expanded further down and leaves the number alone.
    if (alt.empty() || alt[0] != '>' || alt.find(';') != std::string::npos || alt.find('|') != std::string::npos)
      break;
    // A redirection: run alternative N instead.
    const std::string n = Trim(alt.substr(1));
    int target = 0;
    visited.insert(chosen);
    // Every pass adds an alternative to visited, so the loop must end. With "a::>3::>2" and number
    // 2, the third is tried next, and its way back to 2 is refused as recursive.
    if (!IsDigits(n) || !ParseIntText(n, target) || target == trueNumber || target < 1 || target > count ||
        visited.count(target)) {
      error = RecursiveNumberText(alts);
      return false;
    }
    trueNumber = target;
  }
  // An alternative with a conditional is not expanded, so a ">" anywhere in it stays as written.
  if (alt.find('>') != std::string::npos && !HasConditional(alt)) {
    // The path starts with the chosen alternative, so that it cannot include itself.
    std::vector<int> stack = {std::clamp(trueNumber, 1, count)};
    std::string expanded;
    if (!ExpandInclusions(alt, alternatives, stack, expanded)) {
      error = RecursiveNumberText(alts);
      return false;
    }
    alt = expanded;
  }
  if (!suffix.empty() && !alt.empty() && alt.back() != ';') alt += ';';
  statements = Trim(prefix + " " + alt + " " + suffix);
  return true;
}
}  // namespace

std::string TakeStatement(std::string& queue, bool& conditional) {
  // Takes the first statement off queue. A plain one comes back without its ";", a conditional
  // whole with its closing "/;". Two separators in a row give an empty statement, which the caller
  // has to pass over.
  std::string q = Trim(queue);
  conditional = StartsWithNoCase(q, 0, "cond(") || StartsWithNoCase(q, 0, "condl(");
  size_t end = std::string::npos;
  if (conditional) {
    // The end of the first conditional operator: its "/;" at nesting level zero.
    const std::vector<bool> hidden = HiddenPositions(q, false);
    // An inner "/;" is passed over because the character behind it is still hidden.
    for (size_t i = 0; i < q.size(); ++i)
      if (hidden[i] && q[i] == ';' && i > 0 && q[i - 1] == '/' && (i + 1 == q.size() || !hidden[i + 1])) {
        end = i + 1;
        break;
      }
    // A conditional that is never closed takes the whole rest of the queue.
    if (end == std::string::npos) end = q.size();
    queue = q.substr(end);
    // RunGroupStatements joins with "; " even behind a conditional that ends in "/;", so a further
    // ";" may stand here; it is dropped to avoid an empty statement.
    if (!queue.empty() && queue[0] == ';') queue.erase(0, 1);
    return q.substr(0, end);
  }
  end = FindVisible(q, ";");
  if (end == std::string::npos) {
    queue.clear();
    return q;
  }
  queue = q.substr(end + 1);
  return Trim(q.substr(0, end));
}

bool RunGroupStatements(const std::string& statements, const TStatementHooks& hooks, std::string& error) {
  error.clear();
  // The branch chosen by a conditional goes back to the front of the queue, so that its
  // statements, nested conditionals among them, pass through this same loop before the rest.
  std::string queue = statements;
  int repetitions = 0;
  while (!Trim(queue).empty()) {
    bool conditional = false;
    const std::string statement = TakeStatement(queue, conditional);
    if (statement.empty()) continue;
    if (!conditional) {
      // The second argument tells the hook whether nothing but spaces is left in the queue behind
      // this statement.
      if (!hooks.RunStatement(statement, Trim(queue).empty(), error)) return false;
      continue;
    }
    std::string branch;
    bool loop = false, held = false;
    if (!hooks.EvalConditional || !hooks.EvalConditional(statement, branch, loop, held)) {
      error = StructureErrorText(statement);
      return false;
    }
    branch = Trim(branch);
    if (!branch.empty() && branch.back() == ';') branch.pop_back();
    std::string front = branch;
    if (loop && !held) {
      // The condl is tested again after its branch; it is given up when it never holds.
      if (++repetitions > MaxCondlRepetitions || EditStopRequested()) {
        error = StructureErrorText(statement);
        return false;
      }
      // The conditional itself is queued behind its branch. With the branch "a", the conditional C
      // and the rest "b", the queue becomes "a; C; b", so C is evaluated again after "a" has run.
      // Once held is reported, the branch goes in alone and the loop ends.
      front += (front.empty() ? "" : "; ") + statement;
    }
    queue = front + (Trim(queue).empty() ? "" : "; " + queue);
  }
  return true;
}

// BlockEval: partial evaluation of an arithmetic text. Every part that consists of numbers only
// is computed and written back in place of its text; what is not numeric (names, terms they
// multiply) stays, and a few leftovers of the folding ("0+", "+0", ")*1") are simplified. The
// new text goes to a system variable or an archive cell.
#include <algorithm>
#include <string>

#include "context/BlockFunctions.h"
#include "context/ContextErrors.h"
#include "context/Expression.h"
#include "foundation/TextHelpers.h"

namespace {

constexpr BlockGroup kGroup = BlockGroup::Eval;

bool IsRunChar(char c) {
  return (c >= '0' && c <= '9') || std::string_view(" +-*/.()").find(c) != std::string_view::npos;
}
bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }
bool IsIdentCharAt(const std::string& s, size_t i) { return i < s.size() && IsIdentChars(std::string(1, s[i])); }

// The longest run of number and operator characters from i.
std::string TakeRun(const std::string& s, size_t i) {
  size_t e = i;
  while (e < s.size() && IsRunChar(s[e])) ++e;
  return s.substr(i, e - i);
}

// The last non-blank character of a run and the non-blank character before it (0 when none).
void LastTwo(const std::string& run, char& last, char& before) {
  last = before = 0;
  for (char c : run) {
    if (c == ' ') continue;
    before = last;
    last = c;
  }
}

bool HoldsAny(const std::string& run, size_t from, std::initializer_list<const char*> parts) {
  for (const char* p : parts)
    if (run.find(p, from) != std::string::npos) return true;
  return false;
}

// Cuts from the run what cannot end a numeric part: a dangling operator, an opening bracket, and
// a closing bracket that closes nothing inside the run.
std::string CutRun(std::string run) {
  char last = 0, before = 0;
  LastTwo(run, last, before);
  if ((last == '*' || last == '/') && before == ')') {
    if (run.size() > 1 && HoldsAny(run, 1, {"+(", "+ (", "-(", "- ("})) {
      while (!run.empty() && run.back() != '(') run.pop_back();
    } else if (run.find('(') == std::string::npos && run.find_first_of("+-") != std::string::npos) {
      while (!run.empty() && std::string_view(" )*/").find(run.back()) != std::string_view::npos) run.pop_back();
    }
  }
  while (!run.empty() && std::string_view(" (+-*/").find(run.back()) != std::string_view::npos) run.pop_back();
  while (!run.empty() && run.back() == ')' && run.find('(') == std::string::npos && run.find(')') == run.size() - 1)
    run.pop_back();
  return run;
}

// The value of a numeric part; false when it does not parse or compute (nothing is shown then).
bool EvaluatePart(const std::string& part, std::string& value) {
  TContextScope quiet;
  value = part;
  const bool ok = EvaluateExpression(value, true, false, true).Ok();
  (void)quiet.Result(ok);
  return ok && !value.empty();
}

size_t SkipIdentifier(const std::string& s, size_t i) {
  const size_t start = i;
  while (IsIdentCharAt(s, i)) ++i;
  return i == start ? i + 1 : i;
}

void ReplaceFirst(std::string& s, const std::string& what, const std::string& with) {
  const size_t at = s.find(what);
  if (at != std::string::npos) s.replace(at, what.size(), with);
}

// The simplifications after the folding, in their order.
void Simplify(std::string& s) {
  if (s.rfind("0+", 0) == 0) s.erase(0, 2);
  ReplaceFirst(s, "(0+", "(");
  ReplaceFirst(s, "(0-", "(-");
  for (const char* tail : {"+0", "-0"}) {
    const size_t at = s.find(tail);
    if (at != std::string::npos && at + 2 == s.size()) s.erase(at);
  }
  for (const char* tail : {"+0)", "-0)"}) {
    const size_t at = s.find(tail);
    if (at != std::string::npos && at + 3 == s.size()) s.replace(at, 3, ")");
  }
  const size_t at = s.find(")*1");
  if (at != std::string::npos &&
      (at + 3 == s.size() || std::string_view(" +]").find(s[at + 3]) != std::string_view::npos))
    s.erase(at + 1, 2);
}

// Folds the numeric parts of an expression text; a text holding a line break stays as it is.
std::string FoldNumericParts(const std::string& expression) {
  std::string s = Trim(expression);
  if (s.find("\r\n") != std::string::npos) return s;
  size_t p = 0;
  while (p + 1 < s.size()) {
    size_t start = p;
    std::string run = TakeRun(s, start);
    // A run that begins with "*" or "/" continues a term that is not numeric: the numeric part
    // can only begin at the next bracket or sign.
    if (!run.empty() && (run[0] == '*' || run[0] == '/')) {
      const size_t next = run.size() > 1 && run[1] == '(' ? s.find('(', p + 1) : s.find_first_of("+-", p + 1);
      if (next != std::string::npos) {
        start = p = next;
        run = TakeRun(s, start);
      }
    }
    std::string part = CutRun(run);
    const size_t lead = part.find_first_not_of(' ');
    start += lead == std::string::npos ? 0 : lead;
    part = Trim(part);
    if (part.empty() || IsOperator(part.back()) || part.back() == '(') {
      p = SkipIdentifier(s, p);
      continue;
    }
    // A digit that continues a name ("x2") is part of that name.
    if (start > 0 && s[start] >= '0' && s[start] <= '9' && IsIdentChars(s.substr(start - 1, 2))) {
      p = SkipIdentifier(s, start);
      continue;
    }
    const size_t after = start + part.size();
    const bool balanced = std::count(part.begin(), part.end(), '(') == std::count(part.begin(), part.end(), ')');
    const bool multiplied = after < s.size() && (s[after] == '*' || s[after] == '/');
    if (!balanced || multiplied) {
      p = SkipIdentifier(s, p);
      continue;
    }
    std::string value;
    if (IsIntegerText(part) || !EvaluatePart(part, value)) {
      p = after;
      continue;
    }
    if ((part[0] == '+' || part[0] == '-') && start > 0 && value[0] != '-') value = "+" + value;
    s.replace(start, part.size(), value);
    p = start + value.size();
  }
  Simplify(s);
  return s;
}

}  // namespace

bool ExecBlockEval(TStringList& BlockParams) {
  while (BlockParams.Count() < 2) BlockParams.Add("");
  BlockTextRef write;
  if (!ResolveBlockWriteString(BlockParams[1], write)) {
    ShowBlockMsg(BlockTag(kGroup), "недопустимый параметр N", "2");
    SetBlockResultStatus(kGroup, false);
    return false;
  }
  StoreBlockText(write, FoldNumericParts(BlockParams[0]));
  SetBlockResultStatus(kGroup, true);
  return true;
}

/*
 * Turns the text of a row condition into parallel operand and operator lists, and later tests
 * those lists against a line and its groups. Parsing splits the text into alternatives and parts,
 * expands ">" references in place and stores what is left in a Tsrchleg. Evaluation takes the
 * alternatives in order, builds the values of both operands of a part through ContextServices and
 * compares them pairwise. The outcome goes to the caller and also into shared language state,
 * which each evaluation clears first, so those values must be read before the next condition is
 * tested.
 */
#include "context/RowConditions.h"
#include "context/ContextErrors.h"
#include "context/ContextLists.h"
#include "context/ContextServices.h"
#include "context/RecordLines.h"
#include "context/ContextState.h"
#include "context/LineRanges.h"
#include "context/Substitution.h"

#include <filesystem>

#include "context/BlockFunctions.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

// These names are bound to fields of LangRun, so an assignment here writes the language state
// itself and there is no second copy to keep in step.
int& TrueConditionNumber = LangRun.TrueConditionNumber;
int& CondIterLeft = LangRun.CondIterLeft;
int& CondIterRight = LangRun.CondIterRight;
std::string& CondValueLeft = LangRun.CondValueLeft;
std::string& CondValueRight = LangRun.CondValueRight;
std::string& CondLoopLeft = LangRun.CondLoopLeft;
std::string& CondLoopRight = LangRun.CondLoopRight;
bool& ConditionFailed = LangRun.ConditionFailed;
namespace {
// Runs as the initializer of a global, before main, so what it calls cannot count on dynamically
// initialized globals of other source files being ready.
TContextServices WithSubstitution() {
  TContextServices services;
  FillSubstitutionServices(services);
  return services;
}
}  // namespace

// The substitution and evaluation stages are in the program from its start, so the conditions
// and group expressions never meet an unset entry outside a prepared run.
TContextServices ContextServices = WithSubstitution();

namespace {

// Two quote characters stand for an empty value. Evaluated operands and empty lines are turned
// into this mark, so an empty result still counts as one value that can be compared with a written
// "".
const std::string kEmptyMark = "\"\"";
// References inside references: a condition that names itself must still end.
constexpr int kMaxRefDepth = 64;
// A range "x^^y" of numbers gives at most this many values.
constexpr long long kMaxRangeValues = 100000;

// ---- Parsing ---------------------------------------------------------------------------------

std::vector<std::string> SplitAt(const std::string& text, const std::string& sep) {
  // The result has at least one element: an empty text gives one empty string, and a separator at
  // the end gives an empty last piece. Parser relies on this, because an empty part then fails the
  // parse instead of vanishing.
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t p = text.find(sep, from);
    if (p == std::string::npos) {
      out.push_back(text.substr(from));
      return out;
    }
    out.push_back(text.substr(from, p - from));
    from = p + sep.size();
  }
}

std::string JoinParts(const std::vector<std::string>& parts, size_t from, size_t to) {
  std::string r;
  for (size_t i = from; i < to && i < parts.size(); ++i) {
    if (!r.empty()) r += " || ";
    r += Trim(parts[i]);
  }
  return r;
}

struct Parser {
  Tsrchleg& rec;
  const std::vector<TStringList>& declared;
  const std::string& rowHeader;
  std::vector<std::string> alternatives;  // of the whole text, for ">N" references

  // Adds one comparison or "else" as part `index` of the current alternative.
  void AddPart(size_t index, const std::string& left, const std::string& op, const std::string& right) {
    // Part 0 goes into the record's own lists, which grow together, so index k means alternative k
    // in all three. Later parts go to Parts.back(), which is the current alternative only because
    // ParseConditionText appends its entry before parsing it.
    if (index == 0) {
      rec.LeftOperands.Add(left);
      rec.Operators.Add(op);
      rec.RightOperands.Add(right);
      return;
    }
    auto& parts = rec.Parts.back();
    // The list can still be missing here: an alternative written as a single reference has no "||"
    // of its own, yet may expand to several parts.
    if (!parts) parts = std::make_unique<TCondPartList>();
    parts->LeftOperands.Add(left);
    parts->Operators.Add(op);
    parts->RightOperands.Add(right);
  }

  // Parses the parts of one alternative's text; count is the number of parts the alternative
  // already has (a reference is replaced by text that continues the same alternative).
  bool ParseAlternative(const std::string& text, size_t& count, int depth) {
    // Each expansion goes one level deeper. With ">1" as the first alternative the text would
    // replace itself for ever; the limit turns that into a parse failure.
    if (depth > kMaxRefDepth) return false;
    const std::vector<std::string> parts = SplitAt(text, "||");
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::string part = Trim(parts[i]);
      if (!part.empty() && part[0] == '>') {
        std::string replaced;
        if (!ExpandReference(part, replaced)) return false;
        // The rest of the alternative is joined behind the expanded text and all of it is parsed
        // again, since the replacement may hold several parts or start with another reference. For
        // "a=1 || >2 || b=2" with "c=3||d=4" as alternative 2, a=1 is already stored and "c=3||d=4
        // || b=2" is parsed next, with count going on from 1.
        if (i + 1 < parts.size()) replaced += " || " + JoinParts(parts, i + 1, parts.size());
        return ParseAlternative(replaced, count, depth + 1);
      }
      if (LowerAscii(part) == "else") {
        AddPart(count++, "else", "", "");
        continue;
      }
      // The prefixes "_>" and "_<" contain operator characters, so the search for the operator
      // must start behind them. In "~~_>abc=ABC" it starts at position 4 and finds "=" at 7;
      // without the skip the ">" at 3 would split the part.
      size_t search = 0;
      if (part.rfind("~~", 0) == 0) search = 2;
      if (part.compare(search, 2, "_>") == 0 || part.compare(search, 2, "_<") == 0) search += 2;
      const size_t opStart = part.find_first_of("<>=", search);
      if (opStart == std::string::npos) return false;
      // The operator takes in following "*", "=" and ">" characters, which gives "<>", ">=" or
      // "<>*". A combination the language does not know is stored as it is and simply never holds
      // in Satisfies.
      size_t opEnd = opStart + 1;
      while (opEnd < part.size() && (part[opEnd] == '*' || part[opEnd] == '=' || part[opEnd] == '>')) ++opEnd;
      AddPart(count++, Trim(part.substr(0, opStart)), part.substr(opStart, opEnd - opStart),
              Trim(part.substr(opEnd)));
    }
    return true;
  }

  // A part beginning with ">": an alternative of this text (">N", ">N|a..b", ">N|a") or a
  // declared condition (">G.M(args)").
  bool ExpandReference(const std::string& part, std::string& out) {
    // Both kinds of reference may contain dots, so the bar decides: ">3.2" names a declared
    // condition, while ">2|1..3" takes parts 1 to 3 of this text's alternative 2.
    if (part.find('.') != std::string::npos && part.find('|') == std::string::npos) {
      if (!Raise(ResolveConditionRef(part, declared, rowHeader, out))) return false;
      return true;
    }
    const std::string body = part.substr(1);
    const size_t bar = body.find('|');
    const std::string number = Trim(body.substr(0, bar));
    int n = 0;
    if (!IsDigits(number) || !ParseIntText(number, n) || n < 1 || n > static_cast<int>(alternatives.size()))
      return false;
    // The alternative is copied as written, with its own references unexpanded; ParseAlternative
    // expands them when it parses the replacement. All alternatives were split beforehand, so a
    // reference may also point to a later one.
    const std::string alt = alternatives[static_cast<size_t>(n - 1)];
    if (bar == std::string::npos) {
      out = Trim(alt);
      return true;
    }
    const std::string range = Trim(body.substr(bar + 1));
    const size_t dots = range.find("..");
    int a = 0, b = 0;
    if (!ParseIntText(Trim(range.substr(0, dots)), a)) return false;
    b = a;
    if (dots != std::string::npos && !ParseIntText(Trim(range.substr(dots + 2)), b)) return false;
    // Part numbers start at 1 and both ends are included, while JoinParts takes a zero-based range
    // with an open end. ">2|1..2" on "x=1||y=2||z=3" calls it with 0 and 2 and gives "x=1 || y=2";
    // a single number sets b to a.
    const std::vector<std::string> parts = SplitAt(alt, "||");
    if (a < 1 || b < a || b > static_cast<int>(parts.size())) return false;
    out = JoinParts(parts, static_cast<size_t>(a - 1), static_cast<size_t>(b));
    return true;
  }
};

void ShowParseError(const std::string& rest) { RaiseContextError({ContextErrorCode::ConditionParse, "", 0, rest}); }

// ---- Evaluation ------------------------------------------------------------------------------

struct Operand {
  std::string text;
  bool noBlanks = false;  // "~~"
  int caseMode = 0;       // 1 "_>" upper, -1 "_<" lower
};

// The order of the prefixes is fixed: "~~" is recognised only in front of a case prefix, so in
// "_>~~x" the "~~" stays part of the text.
Operand StripPrefixes(const std::string& raw) {
  Operand o;
  o.text = raw;
  if (o.text.rfind("~~", 0) == 0) {
    o.noBlanks = true;
    o.text.erase(0, 2);
  }
  if (o.text.rfind("_>", 0) == 0) {
    o.caseMode = 1;
    o.text.erase(0, 2);
  } else if (o.text.rfind("_<", 0) == 0) {
    o.caseMode = -1;
    o.text.erase(0, 2);
  }
  return o;
}

void ShowEvalError(const std::string& text) { RaiseContextError({ContextErrorCode::ConditionEval, "", 0, text}); }

// A failure of an operand: the run stops.
bool OperandFailed(const std::string& operand) {
  // Reports the operand with every "&" doubled, sets the stop request and returns false in every
  // case, so that callers can return its result directly. ConditionFailed stays set until
  // ClearValues runs for the next evaluation.
  std::string doubled;
  for (char c : operand) {
    doubled += c;
    if (c == '&') doubled += '&';
  }
  ShowEvalError(doubled);
  if (EDR) {
    // The run stops for the error, and tells it as such.
    EDR->StopRequested = true;
    EDR->StopError = ContextErrorText({ContextErrorCode::ConditionEval, "", 0, doubled});
  }
  ConditionFailed = true;
  return false;
}

std::vector<std::string> LinesOf(const std::string& text) {
  TStringList l;
  l.SetText(text);
  std::vector<std::string> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(l[i].empty() ? kEmptyMark : l[i]);
  if (out.empty()) out.push_back(kEmptyMark);
  return out;
}

// The position of "//" outside double quotes, or npos.
size_t FindTargetMark(const std::string& s) {
  // Every double quote toggles the state, so a "//" inside a quoted text is not taken for the
  // target mark. In "a//b"//sysvar1, counted with its quotes, the result is 6 and not 2.
  bool quoted = false;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == '"') quoted = !quoted;
    else if (!quoted && s[i] == '/' && s[i + 1] == '/') return i;
  }
  return std::string::npos;
}

struct SideValues {
  std::vector<std::string> values;
  std::string target;  // iteration target of a "loop" operand, lower-cased
};

// Turns one operand into its values; false after the error of the operand.
bool BuildValues(const Operand& o, const TStringList* groups, const TLineText& line, SideValues& side) {
  const TContextServices& svc = ContextServices;
  std::string text = o.text;
  const std::string low = LowerAscii(text);
  // The loop values come from an earlier part of the same evaluation, because EvalCondition clears
  // them at its start. In the first part tested they are therefore empty.
  if (low == "syslloop") text = CondLoopLeft;
  else if (low == "sysrloop") text = CondLoopRight;
  else if (low == "sysretblk") text = svc.ReturnBlockHeader ? svc.ReturnBlockHeader() : std::string();
  if (text.find('&') != std::string::npos) {
    std::string sub;
    if (!svc.SubstituteListLine || !Raise(svc.SubstituteListLine(text + " ", sub))) return OperandFailed(o.text);
    text = sub;
  }
  // The form is decided after "&" substitution, so a substituted text may itself turn the operand
  // into a loop or a "^^" range.
  const bool isLoop = LowerAscii(text).rfind("loop", 0) == 0;
  const size_t range = text.find("^^");
  if (!isLoop && range == std::string::npos) {
    std::string value;
    if (!svc.SubstituteAndEvaluate || !Raise(svc.SubstituteAndEvaluate(groups, line, text, value)))
      return OperandFailed(o.text);
    if (value.empty()) value = kEmptyMark;
    // Only an operand whose text begins with "sys" is split into one value per line; the result of
    // anything else stays a single value, line breaks included.
    if (LowerAscii(text).rfind("sys", 0) == 0) side.values = LinesOf(value);
    else side.values.push_back(value);
    return true;
  }
  if (!isLoop) {
    std::string x, y;
    if (!svc.SubstituteAndEvaluate || !Raise(svc.SubstituteAndEvaluate(groups, line, text.substr(0, range), x)) ||
        !Raise(svc.SubstituteAndEvaluate(groups, line, text.substr(range + 2), y)))
      return OperandFailed(o.text);
    x = Unquote(Trim(x));
    y = Unquote(Trim(y));
    // Two single characters make a range of byte values, which also covers "1^^3". A reversed pair
    // such as "c^^a" gives just the empty mark. The counter is wider than a char, so a range up to
    // 255 still ends.
    if (x.size() == 1 && y.size() == 1) {
      const unsigned char a = static_cast<unsigned char>(x[0]), b = static_cast<unsigned char>(y[0]);
      if (b < a) side.values.push_back(kEmptyMark);
      for (unsigned c = a; c <= b; ++c) side.values.emplace_back(1, static_cast<char>(c));
      return true;
    }
    int a = 0, b = 0;
    if (!IsDigits(x) || !IsDigits(y) || !ParseIntText(x, a) || !ParseIntText(y, b))
      return OperandFailed(o.text);
    // The difference is taken in long long and is one less than the number of values: 1^^100000
    // gives 99999 and passes with exactly 100000 values. A reversed numeric range such as 12^^10
    // passes too but yields no values, and EvalPart then lets the part not hold.
    if (static_cast<long long>(b) - a >= kMaxRangeValues) return OperandFailed(o.text);
    for (int v = a; v <= b; ++v) side.values.push_back(std::to_string(v));
    return true;
  }
  std::string expr = text;
  const size_t mark = FindTargetMark(text);
  if (mark != std::string::npos) {
    side.target = LowerAscii(Trim(text.substr(mark + 2)));
    expr = text.substr(0, mark);
  }
  if (svc.SubstituteSystemVariables) expr = svc.SubstituteSystemVariables(expr);
  // The expression is replaced by its result in the same string, which is then split into lines,
  // one value for each iteration. The target was cut off before, so it never reaches the
  // evaluation.
  if (!svc.EvaluateExpression || !Raise(svc.EvaluateExpression(expr))) return OperandFailed(o.text);
  side.values = LinesOf(expr);
  return true;
}

void PostProcess(const Operand& o, std::vector<std::string>& values) {
  // An explicit "_>" wins over the run's IgnoreCase for its own operand; in the other cases
  // IgnoreCase lowers the values just as "_<" does. With "~~" only the blank character is removed,
  // so tabs stay.
  const bool ignoreCase = EDR && EDR->IgnoreCase;
  for (std::string& v : values) {
    if (o.noBlanks) {
      std::string r;
      for (char c : v)
        if (c != ' ') r += c;
      v = r;
    }
    if (o.caseMode == 1) v = UpperCaseRu(v);
    else if (o.caseMode == -1 || ignoreCase) v = LowerCaseRu(v);
  }
}

bool IntOf(const std::string& s, long long& v) {
  int i = 0;
  if (!ParseIntText(s, i)) return false;
  v = i;
  return true;
}

// One value pair under an operator without its star.
bool Satisfies(const std::string& op, const std::string& l, const std::string& r) {
  // Equality compares text, so "01" and "1" differ. The ordering operators need integers on both
  // sides, and a value that is not one makes the pair not hold, without an error.
  if (op == "=") return l == r;
  if (op == "<>") return l != r;
  long long a = 0, b = 0;
  if (!IntOf(l, a) || !IntOf(r, b)) return false;
  if (op == ">") return IsDigits(r) && a > b;
  if (op == "<") return a < b;
  if (op == ">=") return a >= b;
  if (op == "<=") return a <= b;
  return false;  // not an operator of the language
}

std::string SideText(const std::vector<std::string>& values) {
  // One value is quoted unless it is the empty mark; several values are joined by line breaks
  // without quotes, and no values give an empty text.
  if (values.size() == 1) return values[0] == kEmptyMark ? values[0] : QuoteAlways(values[0]);
  std::string r;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) r += "\r\n";
    r += values[i];
  }
  return r;
}

// Writes an iteration number to its target; false (after the operand error) for a bad target.
bool StoreIteration(const std::string& target, int value, const std::string& operand) {
  // An operand without a target counts as success. "sysvar3" takes the digits from position 6 and
  // sets variable 3, and plain "sysvar" means number 0. Archive cells count from 1, so cell n is
  // stored at n - 1, after the list has been made large enough.
  if (target.empty()) return true;
  int n = 0;
  if (target.rfind("sysvar", 0) == 0) {
    const std::string digits = target.substr(6);
    if ((digits.empty() || ParseIntText(digits, n)) && n >= 0 && n <= MaxReferenceNumber && ContextServices.SetSysVar) {
      ContextServices.SetSysVar(n, std::to_string(value));
      return true;
    }
  } else if (ParseArchiveRefExact(target, n) && n >= 1 && n <= MaxReferenceNumber) {
    EnsureArchiveCells(n);
    ArchiveCells[n - 1] = std::to_string(value);
    return true;
  }
  return OperandFailed(operand);
}

// The entry counter of the open group; 1 when the group has no counter yet.
long long OpenGroupEntryCount() {
  const int n = GetHeaderNumber(CurrentGroupHeader);
  if (!EDR || n < 0 || n >= static_cast<int>(EDR->ContextCounters.size())) return 1;
  return EDR->ContextCounters[static_cast<size_t>(n)];
}

// While the operands are built, the block functions and substitutions they call see this
// evaluation's group list and line, and no position.
class BuildRefsScope {
 public:
  // The old pointers are saved in the initializer list, before the body overwrites them. The
  // destructor puts them back on the early return after an operand error as well, and a nested
  // evaluation does not disturb the outer one. The line must outlive the scope, as only its
  // address is kept.
  BuildRefsScope(const TStringList* groups, const TLineText& line)
      : groups_(BuildGroupList), line_(BuildLineRef), position_(BuildPositionRef) {
    BuildGroupList = groups;
    BuildLineRef = &line;
    BuildPositionRef = nullptr;
  }
  ~BuildRefsScope() {
    BuildGroupList = groups_;
    BuildLineRef = line_;
    BuildPositionRef = position_;
  }

 private:
  const TStringList* groups_;
  const TLineText* line_;
  int* position_;
};

struct PartResult {
  bool holds = false;
  bool failed = false;      // an operand error: the evaluation ends
  bool elseHeld = false;    // "else": the evaluation ends with true
  bool leftTarget = false;  // the left operand had an iteration target
  bool rightTarget = false;
};

// "block" and "fline": a value against one bound or a range of two.
bool CompareBounds(const std::string& op, const std::string& right, long long value, bool countFromEnd,
                   bool& holds) {
  // A single bound counts as a range with equal ends, so "=" with "2..5" holds for 3 and "<>"
  // holds for 6. "<" and ">" look at the first bound only. The function returns false just for a
  // bound that is not an integer; the outcome itself goes to holds.
  const size_t dots = right.find("..");
  long long a = 0, b = 0;
  if (!IntOf(Trim(right.substr(0, dots)), a)) return false;
  b = a;
  if (dots != std::string::npos && !IntOf(Trim(right.substr(dots + 2)), b)) return false;
  if (countFromEnd) {
    const long long count = EDR ? EDR->FileLineCount : 0;
    // Negative bounds count back from the last line: in a file of 10 lines -1 becomes 10, and
    // "-3..-1" becomes 8 to 10.
    if (a < 0) a = count + a + 1;
    if (b < 0) b = count + b + 1;
  }
  if (op == "<") holds = value < a;
  else if (op == ">") holds = value > a;
  else if (op == "=") holds = a <= value && value <= b;
  else if (op == "<>") holds = value < a || value > b;
  else holds = false;
  // When the comparison holds, the right value keeps the bound as written. Otherwise both shared
  // values receive the bounds as numbers, with negative ones already converted.
  if (holds) {
    CondValueRight = right;
  } else {
    CondValueLeft = std::to_string(a);
    CondValueRight = std::to_string(b);
  }
  return true;
}

PartResult EvalPart(const std::string& op, const std::string& leftRaw, const std::string& rightRaw,
                    const TStringList* groups, const TLineText& line) {
  PartResult res;
  const Operand left = StripPrefixes(leftRaw);
  const Operand right = StripPrefixes(rightRaw);
  // The fixed names are decided first and return before the general comparison, so they set no
  // iteration numbers or loop values.
  const std::string key = LowerAscii(left.text);
  if (key == "else") {
    res.holds = res.elseHeld = true;
    return res;
  }
  if (key == "block" || key == "fline") {
    long long value = 0;
    if (key == "block") value = OpenGroupEntryCount();
    else value = EDR ? EDR->LineNumber : 0;
    // A bad bound is reported, but failed stays false. EvalCondition therefore goes on with the
    // next alternative instead of ending the evaluation.
    if (!CompareBounds(op, right.text, value, key == "fline", res.holds)) {
      ShowEvalError(right.text);
      res.holds = false;
    }
    return res;
  }
  if (key == "file") {
    std::string name = right.text;
    // Substitute while a "{" is left and a pass still changes the text.
    while (name.find('{') != std::string::npos) {
      std::string next;
      if (!ContextServices.SubstituteParameters ||
          !Raise(ContextServices.SubstituteParameters(groups, line, name, next))) {
        ShowEvalError(right.text);
        return res;
      }
      // A "{" that no substitution resolves would keep the loop going for ever; once a pass
      // changes nothing, the name is tried as it stands.
      if (next == name) break;
      name = next;
    }
    name = Unquote(Trim(name));
    // With the error code argument, a path that cannot be examined counts as not existing instead
    // of throwing.
    std::error_code ec;
    res.holds = !name.empty() && std::filesystem::exists(ToFsPath(name), ec);
    if (res.holds) CondValueRight = right.text;
    return res;
  }
  if (const std::string* status = BlockStatusByConditionName(key)) {
    const std::string want = LowerAscii(Unquote(Trim(right.text)));
    // A status that is neither "true" nor "false" satisfies both questions, since each one only
    // rules out the opposite status.
    if (want == "false") res.holds = *status != "true";
    else if (want == "true") res.holds = *status != "false";
    else res.holds = true;
    return res;
  }

  // A copy is changed, because the unchanged left operand is still needed for the error text. A
  // "!" at the end of a left "loop" operand asks for at least one matching value instead of all of
  // them.
  Operand l = left;
  bool oneOf = false;
  if (LowerAscii(l.text).rfind("loop", 0) == 0 && !l.text.empty() && l.text.back() == '!') {
    l.text.pop_back();
    oneOf = true;
  }
  SideValues lv, rv;
  {
    BuildRefsScope refs(groups, line);
    if (!BuildValues(l, groups, line, lv) || !BuildValues(right, groups, line, rv)) {
      res.failed = true;
      return res;
    }
  }
  res.leftTarget = !lv.target.empty();
  res.rightTarget = !rv.target.empty();
  PostProcess(l, lv.values);
  PostProcess(right, rv.values);
  CondValueLeft = SideText(lv.values);
  CondValueRight = SideText(rv.values);
  // A side without values never holds, not even under "<>". The check comes after the shared
  // values are stored, so they describe this part in any case.
  if (lv.values.empty() || rv.values.empty()) return res;

  // Without the star one matching right value is enough; with it, all must match. For left 5 and
  // right values 3 and 5, "<>" holds at the 3, while "<>*" fails at the 5.
  const bool starred = op.size() > 1 && op.back() == '*';
  const std::string base = starred ? op.substr(0, op.size() - 1) : op;
  size_t heldCount = 0;
  for (size_t i = 0; i < lv.values.size(); ++i) {
    CondIterLeft = static_cast<int>(i + 1);
    bool held = false;
    if (starred) {
      held = true;
      for (const std::string& r : rv.values) held = held && Satisfies(base, lv.values[i], r);
      if (held) CondIterRight = static_cast<int>(rv.values.size());
    } else {
      for (size_t j = 0; j < rv.values.size(); ++j) {
        if (!Satisfies(base, lv.values[i], rv.values[j])) continue;
        held = true;
        CondLoopLeft = lv.values[i];
        CondLoopRight = rv.values[j];
        CondIterRight = static_cast<int>(j + 1);
        break;
      }
    }
    if (held) ++heldCount;
    if (oneOf && held) break;
  }
  // For left values a, b, c and right value b, "=" matches once: with "!" the loop stops at b,
  // leaves CondIterLeft at 2 and the part holds; without it 1 is not 3 and the part does not hold.
  res.holds = oneOf ? heldCount > 0 : heldCount == lv.values.size();
  if (res.holds) {
    // Targets are written only when the part holds, the left one first. A bad target thus shows up
    // only then, and turns a part that holds into a failed evaluation.
    if (!StoreIteration(lv.target, CondIterLeft, left.text) || !StoreIteration(rv.target, CondIterRight, right.text))
      res.failed = true;
  }
  return res;
}

void ClearValues() {
  TrueConditionNumber = 0;
  CondIterLeft = CondIterRight = 0;
  CondValueLeft.clear();
  CondValueRight.clear();
  CondLoopLeft.clear();
  CondLoopRight.clear();
  ConditionFailed = false;
}

const std::vector<TStringList>& NoDeclarations() {
  static const std::vector<TStringList> none;
  return none;
}

}  // namespace

ContextStatus ParseConditionText(Tsrchleg& rec, const std::string& text, const std::vector<TStringList>& declared,
                                 const std::string& rowHeader) {
  TContextScope scope;
  Parser p{rec, declared, rowHeader, SplitAt(text, "::")};
  if (Trim(text).empty()) return scope.Result(true);
  for (size_t i = 0; i < p.alternatives.size(); ++i) {
    // Every alternative gets an entry, even a null one, so that Parts[k] lines up with index k of
    // the operator lists. After a failed parse the record keeps what was stored up to then.
    rec.Parts.emplace_back();
    size_t count = 0;
    const std::string& alt = p.alternatives[i];
    if (alt.find("||") != std::string::npos) rec.Parts.back() = std::make_unique<TCondPartList>();
    if (!p.ParseAlternative(alt, count, 0) || count == 0) {
      // The text not yet split off: the alternatives after this one, or this one when it is the last.
      std::string rest = alt;
      if (i + 1 < p.alternatives.size()) {
        rest = p.alternatives[i + 1];
        for (size_t j = i + 2; j < p.alternatives.size(); ++j) rest += "::" + p.alternatives[j];
      }
      ShowParseError(rest);
      return scope.Result(false);
    }
  }
  return scope.Result(true);
}

ContextStatus ResolveConditionRef(const std::string& ref, const std::vector<TStringList>& declared,
                                  const std::string& rowHeader, std::string& out) {
  // Clearing first leaves out empty on every failure. In ">3.2(x, y)" the group is 3, the number 2
  // and the arguments x and y, which selects the second text of scope 5, at index 1.
  out.clear();
  std::string body = Trim(ref);
  if (body.empty() || body[0] != '>') return ContextStatus::Failure();
  body.erase(0, 1);
  const size_t dot = body.find('.');
  if (dot == std::string::npos) return ContextStatus::Failure();
  const std::string group = Trim(body.substr(0, dot));
  std::string rest = body.substr(dot + 1);
  std::vector<std::string> args;
  const size_t open = rest.find('(');
  if (open != std::string::npos) {
    if (rest.back() != ')') return ContextStatus::Failure();
    args = SplitAt(rest.substr(open + 1, rest.size() - open - 2), ",");
    rest = rest.substr(0, open);
  }
  const std::string number = Trim(rest);
  int m = 0;
  if (!IsDigits(number) || !ParseIntText(number, m) || m < 1) return ContextStatus::Failure();
  // The scope: "*" global, no header the rows without one, N header N.
  size_t scope = 0;
  std::string g = group;
  if (g.empty()) {
    // A reference without a group takes that of its own row: the bars are removed and the text up
    // to the first dot is used, so "|3.label|" gives 3.
    g = rowHeader.size() > 2 ? rowHeader.substr(1, rowHeader.size() - 2) : std::string();
    const size_t gdot = g.find('.');
    if (gdot != std::string::npos) g = g.substr(0, gdot);
  }
  int n = 0;
  if (g == "*") scope = 0;
  else if (g.empty()) scope = 1;
  else if (ParseIntText(g, n) && n >= 0) scope = static_cast<size_t>(n) + 2;
  else return ContextStatus::Failure();
  // Checked before indexing: the scope must exist and the number, counted from 1, must not pass
  // the end of its list.
  if (scope >= declared.size() || m > declared[scope].Count()) return ContextStatus::Failure();
  std::string text = declared[scope][m - 1];
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string mark = "&" + std::to_string(i + 1);
    const std::string value = Trim(args[i]);
    // The marker is followed by one blank, or ends the text (declared texts are kept trimmed).
    for (size_t p = text.find(mark); p != std::string::npos; p = text.find(mark, p)) {
      const size_t end = p + mark.size();
      if (end == text.size()) {
        text.replace(p, mark.size(), value);
        break;
      }
      // The blank is consumed together with the marker, so "a=&1 || b" with argument p becomes
      // "a=p|| b". "&12" is not mistaken for "&1", because a digit follows, and the search resumes
      // behind the inserted value, so that value is not searched for the same marker.
      if (text[end] == ' ') {
        text.replace(p, mark.size() + 1, value);
        p += value.size();
      } else {
        p = end;
      }
    }
  }
  // An "&" that is still there means a marker got no argument or was not followed by a blank, so
  // the reference fails as a whole.
  if (text.find('&') != std::string::npos || Trim(text).empty()) return ContextStatus::Failure();
  out = Trim(text);
  return {};
}

bool EvalCondition(const Tsrchleg& rec, const TStringList* groups, const TLineText& line, int& number) {
  ClearValues();
  number = 0;
  const int alts = rec.Operators.Count();
  // A record without alternatives holds with number 0, so a true result does not imply a positive
  // number.
  if (alts == 0) return true;
  bool leftTarget = false, rightTarget = false;
  bool result = false;
  for (int k = 0; k < alts && !result; ++k) {
    const TCondPartList* more =
        static_cast<size_t>(k) < rec.Parts.size() ? rec.Parts[static_cast<size_t>(k)].get() : nullptr;
    const int count = 1 + (more ? more->Operators.Count() : 0);
    bool holds = true;
    // The parts of an alternative are joined by "and" and stop at the first that does not hold;
    // the alternatives are joined by "or" and stop at the first that holds. Part 0 comes from the
    // record itself, part p from index p - 1 of the further parts.
    for (int p = 0; p < count && holds; ++p) {
      PartResult r = p == 0 ? EvalPart(rec.Operators[k], rec.LeftOperands[k], rec.RightOperands[k], groups, line)
                            : EvalPart(more->Operators[p - 1], more->LeftOperands[p - 1],
                                       more->RightOperands[p - 1], groups, line);
      if (r.failed) {
        // An operand error ends the whole evaluation as not held; later alternatives, including an
        // "else", are not tried.
        ConditionFailed = true;
        number = TrueConditionNumber = 0;
        return false;
      }
      if (r.elseHeld) {
        // Values left by the alternatives that did not hold are dropped, so that they do not
        // appear to belong to the "else".
        CondValueLeft.clear();
        CondValueRight.clear();
        CondLoopLeft.clear();
        CondLoopRight.clear();
        number = TrueConditionNumber = k + 1;
        return true;
      }
      leftTarget = r.leftTarget;
      rightTarget = r.rightTarget;
      holds = r.holds;
    }
    if (holds) {
      number = k + 1;
      result = true;
    }
  }
  // A loop value outlives the evaluation only if the last part evaluated had an iteration target
  // on that side. Until here the values were needed by parts that name syslloop or sysrloop.
  if (!leftTarget) CondLoopLeft.clear();
  if (!rightTarget) CondLoopRight.clear();
  TrueConditionNumber = number;
  return result;
}

ContextStatus ParseContextCondition(int k, const std::string& text) {
  if (!EDR || k < 0) return ContextStatus::Failure();
  while (static_cast<int>(EDR->RowConditions.size()) <= k) EDR->RowConditions.push_back(MakeOwned<Tsrchleg>());
  Tsrchleg& rec = *EDR->RowConditions[static_cast<size_t>(k)];
  // ParseConditionText only appends, so an existing entry must be emptied first, or its old
  // alternatives would stay in front of the new ones. The Label is kept.
  rec.Operators.Clear();
  rec.LeftOperands.Clear();
  rec.RightOperands.Clear();
  rec.Parts.clear();
  const std::vector<TStringList>* declared =
      ContextServices.DeclaredConditions ? ContextServices.DeclaredConditions() : &CondList;
  const std::string header = ContextServices.ParsingRowHeader ? ContextServices.ParsingRowHeader() : ParsingRowHeader;
  return ParseConditionText(rec, text, declared ? *declared : NoDeclarations(), header);
}

ContextStatus ResolveContextRef(const std::string& ref, std::string& out) {
  const std::vector<TStringList>* declared =
      ContextServices.DeclaredConditions ? ContextServices.DeclaredConditions() : &CondList;
  const std::string header = ContextServices.ParsingRowHeader ? ContextServices.ParsingRowHeader() : ParsingRowHeader;
  return ResolveConditionRef(ref, declared ? *declared : NoDeclarations(), header, out);
}

ContextStatus TestInlineCondition(const std::string& condition, bool& held) {
  TContextScope scope;
  held = false;
  // A record of its own stands for the temporary entry after the table's rows.
  Tsrchleg rec;
  const std::vector<TStringList>* declared =
      ContextServices.DeclaredConditions ? ContextServices.DeclaredConditions() : &CondList;
  const std::string header = ContextServices.ParsingRowHeader ? ContextServices.ParsingRowHeader() : ParsingRowHeader;
  if (!Raise(ParseConditionText(rec, condition, *declared, header))) return scope.Result(false);
  int number = 0;
  const std::string& line = RunInputLine();
  held = EvalCondition(rec, nullptr, line, number);
  // A condition that does not hold is still a success, reported through held; only an operand
  // error makes the status a failure.
  return scope.Result(!ConditionFailed);
}

bool EvalContextCondition(const TStringList* groups, const TLineText& line, int k, int& number) {
  number = 0;
  if (!EDR || k < 0 || k >= static_cast<int>(EDR->RowConditions.size()) || !EDR->RowConditions[static_cast<size_t>(k)]) {
    // A missing record counts as a condition that holds. The values are cleared here because
    // EvalCondition, which normally does so, is not reached.
    ClearValues();
    return true;
  }
  return EvalCondition(*EDR->RowConditions[static_cast<size_t>(k)], groups, line, number);
}

std::string DumpCondition(const Tsrchleg& rec) {
  // An example of the result is "a`=`1 || b`<>`2 :: else``", where the operator and right operand
  // of "else" are empty.
  std::string r;
  for (int k = 0; k < rec.Operators.Count(); ++k) {
    if (k) r += " :: ";
    r += rec.LeftOperands[k] + "`" + rec.Operators[k] + "`" + rec.RightOperands[k];
    const TCondPartList* more =
        static_cast<size_t>(k) < rec.Parts.size() ? rec.Parts[static_cast<size_t>(k)].get() : nullptr;
    if (!more) continue;
    for (int p = 0; p < more->Operators.Count(); ++p)
      r += " || " + more->LeftOperands[p] + "`" + more->Operators[p] + "`" + more->RightOperands[p];
  }
  return r;
}

int AppendRowCondition() {
  if (!EDR) return -1;
  EDR->RowConditions.push_back(MakeOwned<Tsrchleg>());
  return static_cast<int>(EDR->RowConditions.size()) - 1;
}

Tsrchleg* RowCondition(int k) {
  if (!EDR || k < 0 || k >= static_cast<int>(EDR->RowConditions.size())) return nullptr;
  // The run record keeps ownership, so the pointer must not be used after its entry has been
  // removed.
  return EDR->RowConditions[static_cast<size_t>(k)].get();
}

bool RowConditionNamesBlocks(int k) {
  const Tsrchleg* rec = RowCondition(k);
  if (!rec) return false;
  // Every block function's name, and every result of one a condition reads, holds "block".
  auto names = [](const TStringList& list) {
    // The search is for a substring in any case, so a plain text that happens to contain "block"
    // also counts. The answer may be yes without need.
    for (int i = 0; i < list.Count(); ++i)
      if (LowerCaseRu(list[i]).find("block") != std::string::npos) return true;
    return false;
  };
  if (names(rec->LeftOperands) || names(rec->RightOperands)) return true;
  for (const auto& part : rec->Parts)
    if (part && (names(part->LeftOperands) || names(part->RightOperands))) return true;
  return false;
}

void DropLastRowCondition() {
  if (EDR && !EDR->RowConditions.empty()) EDR->RowConditions.pop_back();
}

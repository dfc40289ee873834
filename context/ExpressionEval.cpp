// The evaluator of context expressions: arithmetic, joins, numeric functions, character codes,
// system-list texts and the dispatch of block-function calls. The special forms cond, condl and
// loop are in ExpressionForms.cpp.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "context/BlockFunctions.h"
#include "context/ContextErrors.h"
#include "context/Expression.h"
#include "context/ExpressionForms.h"
#include "context/Substitution.h"
#include "foundation/CodeTables.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

std::string& CondOutcome = LangRun.CondOutcome;

namespace {

// Nested evaluations (a block function or a loop step evaluating a text of its own) share the
// machine stack; this bounds their depth.
constexpr int kMaxEvalDepth = 400;
// Both EvaluateExpression and EvalNode count here, so evaluating a nested text costs at least two
// levels, one for the call and one for its root node. The count spans all trees, because they
// share one machine stack.
int gEvalDepth = 0;

// Counts on entry and takes the count back on every return, the refused one included. Without
// that, each failed evaluation would leave less depth for the later ones.
struct EvalGuard {
  EvalGuard() { ++gEvalDepth; }
  ~EvalGuard() { --gEvalDepth; }
};

// A number of the context language: a 32-bit integer or a real.
struct Number {
  // isInt tells which of i and r holds the value. i has 64 bits so that a sum or product of two
  // 32-bit values (at most 2^62 in size) is exact before FitsInt32 judges it.
  bool isInt = true;
  std::int64_t i = 0;
  double r = 0;
  double Real() const { return isInt ? static_cast<double>(i) : r; }
};

bool FitsInt32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// Expects a text that passed IsIntegerText: t[0] is read unchecked and every later character is
// taken as a digit.
bool ParseIntegerNumber(const std::string& t, std::int64_t& v) {
  size_t b = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  if (b == t.size()) return false;  // a lone sign is no number
  std::int64_t mag = 0;
  for (size_t k = b; k < t.size(); ++k) {
    mag = mag * 10 + (t[k] - '0');
    // Stops long digit strings before mag can overflow; the exact range is tested at the end, once
    // the sign is known. So "-2147483648" is accepted and "2147483648" is not.
    if (mag > (std::int64_t{1} << 32)) return false;
  }
  v = t[0] == '-' ? -mag : mag;
  return FitsInt32(v);
}

bool ParseRealNumber(std::string t, double& v) {
  for (char& c : t)
    if (c == ',') c = '.';
  size_t b = 0;
  // from_chars takes a minus but no plus, so one leading plus is skipped. Before a second sign it
  // stays, which makes "+-5" fail instead of reading as -5.
  if (t[0] == '+' && t.size() > 1 && t[1] != '+' && t[1] != '-') b = 1;
  const char* first = t.data() + b;
  const char* last = t.data() + t.size();
  auto [p, ec] = std::from_chars(first, last, v, std::chars_format::general);
  // The whole text must be used up: "1-2" passes the character test of NormalizeNumberText, but
  // parsing stops after the 1 and the text is refused.
  return ec == std::errc() && p == last && std::isfinite(v);
}

// Converts an operand (system variables substituted, trimmed); false when it is no number.
bool ToNumber(const std::string& operand, Number& n, std::string& shown) {
  std::string t;
  SubstituteSystemVariables(operand, t, false);
  t = Trim(t);
  // Set before any parsing, so that the caller's error message can show the substituted text even
  // when it is no number.
  shown = t;
  if (IsIntegerText(t)) {
    n.isInt = true;
    // An integer text outside 32 bits fails here and is not tried as a real: "3000000000" is
    // refused, while "3000000000,0" is read as a real.
    return ParseIntegerNumber(t, n.i);
  }
  std::string norm = t;
  if (!NormalizeNumberText(norm, nullptr, ',')) return false;
  n.isInt = false;
  return ParseRealNumber(norm, n.r);
}

// kind is 1 when the left operand is at fault; it is 2 for the right operand, for a result out of
// range and for the argument of a one-argument function.
void ShowNumericError(const std::string& operand, int kind) {
  RaiseContextError({ContextErrorCode::Numeric, operand, 0, "", kind});
}

bool EvalNode(TExpress& node, std::string& text, bool report);

std::string IntText(std::int64_t v) { return std::to_string(v); }

// The steps of an evaluation are true when they gave their value, false after raising their error.

// The value of an operand: a literal without its quotes, or the value of its child.
bool OperandValue(const TExprOperand& o, std::string& value, bool report) {
  // The child starts with an empty text, which is how EvalNode knows to take the value from the
  // operands when the node has no operator.
  if (o.Child != nullptr) {
    value.clear();
    return EvalNode(*o.Child, value, report);
  }
  const std::string& t = o.Text;
  value = (t.size() >= 2 && t.front() == '"' && t.back() == '"') ? t.substr(1, t.size() - 2) : t;
  return true;
}

// Two-operand arithmetic and MAX/MIN.
bool Arithmetic(int code, const std::string& leftText, const std::string& rightText, bool report, std::string& value) {
  std::string left = leftText, right = rightText;
  // An empty operand counts as a number that suits the operator: "" * 5 gives 5 and 5 / "" gives
  // 5. An empty right side of DIV or MOD becomes 0 and fails as a zero divisor.
  if (left.empty()) left = code == ExprMul ? "1" : "0";
  if (right.empty()) right = (code == ExprMul || code == ExprQuot) ? "1" : "0";
  Number a, b;
  std::string shownA, shownB;
  if (!ToNumber(left, a, shownA)) {
    if (report) ShowNumericError(shownA, 1);
    return false;
  }
  if (!ToNumber(right, b, shownB)) {
    if (report) ShowNumericError(shownB, 2);
    return false;
  }
  // A result that is no 32-bit integer, or no finite real, fails like a non-number.
  auto overflow = [&]() {
    if (report) ShowNumericError(shownA + " " + ExprCodeName(code) + " " + shownB, 2);
    return false;
  };
  auto real = [&](double r) {
    if (!std::isfinite(r)) return overflow();
    value = FormatRealNumber(r);
    return true;
  };
  auto integer = [&](std::int64_t v) {
    if (!FitsInt32(v)) return overflow();
    value = IntText(v);
    return true;
  };
  // One real operand makes the whole operation real: 2 + 3 gives "5" under the 32-bit limit, 2 +
  // 0,5 gives "2.5" without it.
  const bool ints = a.isInt && b.isInt;
  switch (code) {
    case ExprAdd:
      return ints ? integer(a.i + b.i) : real(a.Real() + b.Real());
    case ExprSub:
      return ints ? integer(a.i - b.i) : real(a.Real() - b.Real());
    case ExprMul:
      return ints ? integer(a.i * b.i) : real(a.Real() * b.Real());
    case ExprDiv:
    case ExprMod:
      // integer division only: a real operand or a zero divisor fails
      if (!a.isInt) {
        if (report) ShowNumericError(shownA, 1);
        return false;
      }
      if (!b.isInt || b.i == 0) {
        if (report) ShowNumericError(shownB, 2);
        return false;
      }
      // Division truncates toward zero: -7 DIV 2 is -3 and -7 MOD 2 is -1. -2147483648 DIV -1
      // gives 2147483648 in 64 bits and is then refused by the range check.
      return integer(code == ExprDiv ? a.i / b.i : a.i % b.i);
    case ExprQuot:
      if (b.Real() == 0) {
        if (report) ShowNumericError(shownB, 2);
        return false;
      }
      // Always computed as reals, even for two integers, but a whole result is written without a
      // point: 6 / 2 gives "3", 7 / 2 gives "3.5".
      return real(a.Real() / b.Real());
    case ExprMax:
    case ExprMin: {
      // rounded to the nearest integer, halves to the even neighbour
      const double ra = std::nearbyint(a.Real()), rb = std::nearbyint(b.Real());
      // Converting a double that does not fit the integer type is undefined, so large values are
      // turned away before the casts. The exact 32-bit limit is applied to the chosen value
      // afterwards.
      if (!(std::fabs(ra) < 4e9) || !(std::fabs(rb) < 4e9)) return overflow();
      const auto ia = static_cast<std::int64_t>(ra), ib = static_cast<std::int64_t>(rb);
      return integer(code == ExprMax ? std::max(ia, ib) : std::min(ia, ib));
    }
    default:
      return false;
  }
}

// ABS, INT, FRAC, SQR, SQRT.
bool NumericFunction(int code, const std::string& argText, bool report, std::string& value) {
  Number n;
  std::string shown;
  if (!ToNumber(argText.empty() ? std::string("0") : argText, n, shown)) {
    if (report) ShowNumericError(shown, 2);
    return false;
  }
  // Integers are computed as reals here, so their results are not held to 32 bits: SQR of 100000
  // gives "10000000000", whereas 100000 * 100000 overflows in Arithmetic.
  const double x = n.Real();
  double r = 0;
  switch (code) {
    case ExprAbs: r = std::fabs(x); break;
    case ExprInt: r = std::trunc(x); break;
    case ExprFrac: r = x - std::trunc(x); break;
    case ExprSqr: r = x * x; break;
    case ExprSqrt:
      if (x < 0) {
        RaiseContextError({ContextErrorCode::SqrtNegative, shown});
        return false;
      }
      r = std::sqrt(x);
      break;
    default:
      return false;
  }
  if (!std::isfinite(r)) {
    if (report) ShowNumericError(shown, 2);
    return false;
  }
  value = FormatRealNumber(r);
  return true;
}

// A system-list reference that is nothing else: "syslist" and digits, case ignored.
bool IsWholeSysListRef(const std::string& text, int& index) {
  const std::string t = Trim(text);
  if (!IsVarRefText(t) || LowerCaseRu(t).rfind("syslist", 0) != 0) return false;
  std::string number;
  return ReadSysListRef(t, index, number, 1);
}

// A block-function call: the group's handler receives the arguments as written and evaluates
// the nested ones through the callback.
bool CallBlock(TExpress& node, int code, bool report) {
  const auto group = BlockGroupByFunctionCode(code);
  if (!group) {
    RaiseContextError({ContextErrorCode::Expression, "", 0, ExprCodeName(code)});
    return false;
  }
  std::vector<BlockCallArg> args;
  // Runs parallel to args, index for index; a null entry marks an argument whose text is already
  // its value.
  std::vector<TExpress*> nested;  // the node to evaluate for argument i, if any
  for (const TExprOperand& o : node.Operands) {
    BlockCallArg a;
    TExpress* eval = nullptr;
    if (o.Child == nullptr) {
      a.text = o.Text;
    } else {
      TExpress* arg = o.Child;
      // An argument node with operators is evaluated itself. One without operators only wraps its
      // first operand: a literal is passed on as text, a child is evaluated in the wrapper's
      // place.
      if (!arg->Operators.empty()) {
        eval = arg;
      } else if (arg->Operands.empty()) {
        a.text = "\"\"";
      } else if (arg->Operands[0].Child == nullptr) {
        a.text = arg->Operands[0].Text;
      } else {
        eval = arg->Operands[0].Child;
      }
      if (eval != nullptr) {
        a.expression = true;
        a.text = arg->Source;
      }
    }
    args.push_back(a);
    nested.push_back(eval);
  }
  // Nested arguments are computed only when the handler asks, so it decides which ones run and in
  // what order. For a literal the callback succeeds with an empty value, and the handler has the
  // text in args. EvalNode consumes operands, so a second request for the same index does not
  // start from the argument as parsed.
  const BlockArgEvaluator evaluate = [&nested, report](size_t index, std::string& value) {
    if (index >= nested.size()) return false;
    value.clear();
    if (nested[index] == nullptr) return true;
    return EvalNode(*nested[index], value, report);
  };
  return CallBlockFunction(*group, args, evaluate);
}

}  // namespace

std::string FormatRealNumber(double value) {
  if (!std::isfinite(value)) return value != value ? "NAN" : (value > 0 ? "INF" : "-INF");
  // Handled apart so that a negative zero is written "0" and not "-0".
  if (value == 0) return "0";
  char buf[64];
  // 15 significant digits: d.dddddddddddddde[+-]x
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  std::string s(buf, res.ptr);
  const bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  const size_t e = s.find('e');
  const int exponent = std::stoi(s.substr(e + 1));
  // Drops the point: "3.50000000000000e+00" gives the digits 350000000000000, which lose their
  // trailing zeros and become "35".
  std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  // The exponent is the one after rounding to 15 digits, so 999999999999999.9 counts as 1E15 and
  // takes the exponent form. At the lower end 0.00001 is written out and 0.000001 becomes "1E-6".
  if (exponent >= -5 && exponent < 15) {
    if (exponent < 0) {
      out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
      const auto intDigits = static_cast<size_t>(exponent + 1);
      if (digits.size() <= intDigits) {
        // The digits end before the units place, so zeros fill up: digits "12" with exponent 3
        // give "1200".
        out = digits + std::string(intDigits - digits.size(), '0');
      } else {
        out = digits.substr(0, intDigits) + "." + digits.substr(intDigits);
      }
    }
  } else {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
  }
  return negative ? "-" + out : out;
}

ContextStatus EvaluateExpression(std::string& text, bool /*newNode*/, bool report, bool freeAfter) {
  TContextScope scope;
  if (freeAfter && text.size() <= 1) return scope.Result(true);
  EvalGuard guard;
  if (gEvalDepth > kMaxEvalDepth) {
    RaiseContextError({ContextErrorCode::Expression, "", 0, text});
    return scope.Result(false);
  }
  TExpressTree tree;
  // Parsing and evaluation work on a copy, so the caller's text is unchanged when either fails.
  std::string work = text;
  int pos = 1;
  if (!Raise(ParseContextExpression(tree, work, pos, true, true, false, false))) return scope.Result(false);
  if (tree.Empty()) return scope.Result(true);
  // The root receives the text as the parser left it, and a root without operators takes its value
  // from that text, not from its operands.
  if (!EvalNode(*tree.Root(), work, report)) return scope.Result(false);
  text = work;
  return scope.Result(true);
}

ContextStatus EvalExpressionNode(TExpress& node, std::string& text, bool report) {
  TContextScope scope;
  const bool ok = EvalNode(node, text, report);
  return scope.Result(ok);
}

namespace {

bool EvalNode(TExpress& node, std::string& text, bool report) {
  EvalGuard guard;
  if (gEvalDepth > kMaxEvalDepth) {
    RaiseContextError({ContextErrorCode::Expression, "", 0, DumpExpressNode(node)});
    return false;
  }
  const int n = static_cast<int>(node.Operators.size());
  // Operators are worked from the last to the first, each on the last two operands, with the
  // result put in their place. For operators + * and operands 2 3 4, 3 * 4 leaves 2 12, then 2 +
  // 12 gives 14. An operator that must be worked earlier therefore has to stand further right or
  // in a child node.
  for (int k = n - 1; k >= 0; --k) {
    text.clear();
    const int code = node.Operators[static_cast<size_t>(k)];
    // Read anew in each round, because the two-operand operators shorten the list.
    const int m = static_cast<int>(node.Operands.size());
    if (IsBlockFunctionCode(code)) {
      if (!CallBlock(node, code, report)) return false;
      text.clear();  // a call's own value is empty; its results go to the places it writes
      continue;
    }
    // A range test: it relies on the codes from ExprAbs to ExprSqrt being consecutive and all
    // taking one argument.
    const bool oneArg = code >= ExprAbs && code <= ExprSqrt;
    if (oneArg) {
      std::string arg;
      if (m > 0 && !OperandValue(node.Operands[static_cast<size_t>(m - 1)], arg, report)) return false;
      if (!NumericFunction(code, arg, report, text)) return false;
      if (m > 0) node.Operands[static_cast<size_t>(m - 1)] = {QuoteAlways(text), nullptr};
      continue;
    }
    std::string left, right;
    if (m >= 2) {
      if (!OperandValue(node.Operands[static_cast<size_t>(m - 2)], left, report)) return false;
      if (!OperandValue(node.Operands[static_cast<size_t>(m - 1)], right, report)) return false;
    } else if (m == 1 && (code == ExprAdd || code == ExprSub || code == ExprJoin || code == ExprMax ||
                          code == ExprMin)) {
      if (!OperandValue(node.Operands[0], right, report)) return false;
      // A leading sign is worked as an operation on 0, so -5 is computed as 0 - 5. For the others
      // the missing left side stays empty: a join then returns its one operand.
      left = (code == ExprAdd || code == ExprSub) ? "0" : "";
    } else {
      RaiseContextError({ContextErrorCode::MissingOperand, ExprCodeName(code), 0, "", 1});
      return false;
    }
    if (code == ExprJoin) {
      int index = -1;
      // List texts are put in only when both sides begin with "syslist"; with any other partner
      // the reference is joined as plain text.
      if (LowerCaseRu(left).rfind("syslist", 0) == 0 && LowerCaseRu(right).rfind("syslist", 0) == 0) {
        if (IsWholeSysListRef(left, index)) left = SysListText(index);
        if (IsWholeSysListRef(right, index)) right = SysListText(index);
      }
      text = left + right;
    } else if (!Arithmetic(code, left, right, report, text)) {
      return false;
    }
    // The right operand goes and the left one's place takes the result. After a single operand the
    // list is empty, and the result remains in text alone.
    node.Operands.pop_back();
    if (!node.Operands.empty()) node.Operands.back() = {QuoteAlways(text), nullptr};
  }
  if (n == 0) {
    if (text.empty()) {
      // A child handed an empty text yields its own operands.
      for (const TExprOperand& o : node.Operands) {
        std::string v;
        if (!OperandValue(o, v, report)) return false;
        // A blank separates only non-empty values: the operands "a", "" and "b" give "a b".
        if (!text.empty() && !v.empty()) text += ' ';
        text += v;
      }
    } else {
      text = Unquote(std::move(text), true);
    }
  }
  // The finished value is tested, so a text that operators joined together and that begins with
  // "cond" or "loop" is carried out too. The form's result is returned without the decoding below.
  if (text.rfind("cond", 0) == 0) return Raise(EvalCondOperator(text));
  if (text.rfind("loop", 0) == 0) return Raise(EvalLoopForm(text));
  // Only a value that no operator produced is decoded or looked up as a list; a joined text
  // beginning with a backslash stays as it is.
  if (n == 0 && !text.empty() && text[0] == '\\') {
    text = DecodeBackslashHex(text);
  } else if (n == 0) {
    int index = -1;
    if (IsWholeSysListRef(text, index)) text = SysListText(index);
  }
  return true;
}

}  // namespace

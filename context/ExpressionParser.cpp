// The parser of context expressions: tokens, operand ends, precedence by node, calls.
#include <cstring>

#include "context/ContextErrors.h"
#include "context/Expression.h"
#include "context/Substitution.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

// Groups, calls and nested parses (an argument computed while its call is parsed, which may
// hold a call of its own) all go through ParseLevel; this bounds how deep they may go.
constexpr int kMaxParseDepth = 200;
int gParseDepth = 0;

struct DepthGuard {
  DepthGuard() { ++gParseDepth; }
  ~DepthGuard() { --gParseDepth; }
};

struct FunctionName {
  const char* name;
  int code;
};
constexpr FunctionName kFunctions[] = {
    {"max", ExprMax},           {"min", ExprMin},           {"abs", ExprAbs},
    {"int", ExprInt},           {"frac", ExprFrac},         {"sqr", ExprSqr},
    {"sqrt", ExprSqrt},         {"blockoper", ExprBlockOper}, {"blockconv", ExprBlockConv},
    {"blockedit", ExprBlockEdit}, {"blockfile", ExprBlockFile}, {"blockrepl", ExprBlockRepl},
    {"blocklexm", ExprBlockLexm}, {"blockfind", ExprBlockFind}, {"blockeval", ExprBlockEval},
    {"blockinfo", ExprBlockInfo}, {"blocklist", ExprBlockList}, {"blockform", ExprBlockForm},
    {"blocknumb", ExprBlockNumb}, {"blockorfg", ExprBlockOrfg},
};

// A letter (Latin, or a byte of 192 and above), a digit or "_".
bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || u >= 192;
}

bool IsNameText(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!IsNameChar(c)) return false;
  return true;
}

// One parse over a text; positions are 1-based as the language counts them.
class Parser {
 public:
  Parser(TExpressTree& tree, std::string& text) : tree_(tree), text_(text) {}

  // The parse steps are true when they went through, false after raising their error.
  bool Level(int& pos, bool newNode, bool topLevel, bool blockArgs, bool funcArgs);

 private:
  int Len() const { return static_cast<int>(text_.size()); }
  char At(int i) const { return text_[static_cast<size_t>(i - 1)]; }
  void SkipBlanks(int& pos) const {
    while (pos <= Len() && At(pos) == ' ') ++pos;
  }
  bool Fail(const char* reason) const {
    RaiseContextError({ContextErrorCode::Expression, reason, 0, text_});
    return false;
  }
  bool StopsOperand(int i, bool funcArgs) const;
  void EndPlainOperand(int start, int& pos, bool blockArgs, bool funcArgs) const;
  bool EndQuotedOperand(int start, int& pos, bool topLevel, bool blockArgs) const;
  bool Call(int cur, const std::string& operand, int start, int& pos, bool topLevel);
  static bool IsOneQuotedText(const std::string& text);
  void AttachArgument(TExpress& f, TExpress* argRoot, std::string argText, bool topLevel, bool literal);

  TExpressTree& tree_;
  std::string& text_;
};

// A character that ends an operand not beginning with a double quote.
bool Parser::StopsOperand(int i, bool funcArgs) const {
  const char c = At(i);
  switch (c) {
    case ' ':
    case ',':
    case ')':
    case ']':
    case '/':
      return true;
    case '*': {
      if (i == 1) return false;  // "*a" at the start is a literal
      const char p = At(i - 1);
      // "l*" and "r*" are references to the row condition's values
      if ((p == 'l' || p == 'L' || p == 'r' || p == 'R') && (i - 1 == 1 || !IsNameChar(At(i - 2)))) return false;
      return true;
    }
    case '&':
      return i < Len() && At(i + 1) == ' ';
    case '+':
    case '-':
      return !funcArgs;
    default:
      return false;
  }
}

void Parser::EndPlainOperand(int start, int& pos, bool blockArgs, bool funcArgs) const {
  // The first character always belongs to the operand: a character that stops operands but
  // that no operator takes here ("*" after "&", "/" in a block argument) must not stall the
  // parse.
  int i = start + 1;
  for (;;) {
    while (i <= Len() && !StopsOperand(i, funcArgs)) ++i;
    if (i < Len() && (At(i) == '+' || At(i) == '-')) {
      int j = i + 1;
      SkipBlanks(j);
      if (j < Len() && !(At(j) >= '0' && At(j) <= '9') && At(j) != '(' && At(j) != '.') {
        i = j;  // "x-yz": the sign is part of the text
        continue;
      }
    }
    break;
  }
  if (i <= Len() && At(i) == ' ') {
    SkipBlanks(i);
    if (i <= Len() && At(i) == '(') ++i;  // "MAX (1, 2)" is a call
  }
  if (blockArgs && i < Len() && At(i) == ')') {
    while (i <= Len() && At(i) != ',' && !(At(i) == ')' && i == Len())) ++i;
  }
  pos = i;
}

bool Parser::EndQuotedOperand(int start, int& pos, bool topLevel, bool blockArgs) const {
  int count = 1;
  int i = start + 1;
  for (;;) {
    int q = i;
    while (q <= Len() && At(q) != '"') ++q;
    if (q <= Len()) ++count;
    if (blockArgs) {
      if (q < Len() && (At(q + 1) == ',' || At(q + 1) == ')')) {
        pos = q + 1;
        return true;
      }
      for (int k = q + 1; k <= Len(); ++k) {
        if (At(k) != '"') continue;
        ++count;
        if (count % 2 == 0 && k < Len() && (At(k + 1) == ',' || At(k + 1) == ')')) {
          pos = k + 1;
          return true;
        }
      }
      return Fail("(нет закрывающей скобки блоковой функции)");
    }
    i = q + 1;
    if (i > Len() + 1) i = Len() + 1;
    if (!topLevel) {
      pos = i;
      return true;
    }
    while (i <= Len() && At(i) == '"') {
      ++i;
      ++count;
    }
    int k = i;
    SkipBlanks(k);
    if (k >= Len()) {
      pos = i;
      return true;
    }
    int kp = k;
    const int op = GetOperatorCode(text_, kp);
    if (op == ExprJoin || (op != 0 && count % 2 == 0)) {
      pos = i;
      return true;
    }
    // the quote was part of the literal: look for the next one
  }
}

// The text is one quoted operand from its first character to its last, by the rule that ends
// a quoted operand of an expression: a quote inside it that no operator follows, or that an
// operator follows at an odd count of quotes, belongs to the text ("a"b", "#["<"//{1}/b]");
// '"a" & "b"' is two operands.
bool Parser::IsOneQuotedText(const std::string& text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  TExpressTree scratch;
  std::string copy = text;
  const Parser probe(scratch, copy);
  int end = 0;
  return probe.EndQuotedOperand(1, end, true, false) && end == probe.Len() + 1;
}

void Parser::AttachArgument(TExpress& f, TExpress* argRoot, std::string argText, bool topLevel, bool literal) {
  if (argRoot == nullptr) {
    f.Operands.push_back({"\"\"", nullptr});  // nothing between the brackets or commas
    return;
  }
  argRoot->Source = argText;
  if (!topLevel) {
    f.Operands.push_back({"", argRoot});
    return;
  }
  // A top-level argument is computed at once, in a tree of its own; a failed computation
  // leaves the argument as written. A literal is computed as one operand without operators.
  std::string value = argText;
  bool computed = false;
  if (literal) {
    TExpress lone;
    std::string v = argText;
    if (Raise(EvalExpressionNode(lone, v, true))) {
      value = v;
      computed = true;
    }
  } else {
    TExpressTree own;
    std::string ownText = argText;
    int p = 1;
    if (Raise(ParseContextExpression(own, ownText, p, true, false, false, false)) && !own.Empty()) {
      std::string v = ownText;
      if (Raise(EvalExpressionNode(*own.Root(), v, true))) {
        value = v;
        computed = true;
      }
    }
  }
  if (IsIntegerText(value)) {
    QuoteText(value);
    f.Operands.push_back({value, nullptr});
  } else if (computed) {
    // The call sees the computed value, not the argument's text once more.
    const int keep = tree_.ExpressionNodeTop;
    TExpress& v = tree_.Append();
    tree_.ExpressionNodeTop = keep;
    v.Operands.push_back({QuoteAlways(value), nullptr});
    v.Source = argText;
    f.Operands.push_back({"", &v});
  } else {
    f.Operands.push_back({"", argRoot});
  }
}

bool Parser::Call(int cur, const std::string& operand, int start, int& pos, bool topLevel) {
  ++tree_.ExprParenDepth;
  const size_t paren = operand.find('(');
  const int code = GetFunctionCode(operand.substr(0, paren));
  if (code == 0) return true;  // no function: the operand is dropped, pos stays on what ended it
  int p = start;
  while (At(p) != '(') ++p;
  pos = p + 1;
  SkipBlanks(pos);
  TExpress* c = tree_.ExpressionNodeStack[static_cast<size_t>(cur)].get();
  TExpress* f = c;
  if (!c->Operators.empty()) {
    f = &tree_.Append();
    c->Operands.push_back({"", f});
  }
  f->Operators.push_back(code);
  const bool block = IsBlockFunctionCode(code);
  for (;;) {
    const int argStart = pos;
    const size_t before = tree_.ExpressionNodeStack.size();
    if (!Level(pos, true, false, block, true)) return false;
    std::string argText = Trim(text_.substr(static_cast<size_t>(argStart - 1),
                                                  static_cast<size_t>(std::max(0, pos - argStart))));
    if (!argText.empty() && argText.back() == ')') argText.pop_back();
    // A block-function argument written as one quoted text is a literal: it is prepared as
    // text and never computed ("1..-1" is a range, not a subtraction; a nested replacement
    // "#["<"//{1}/b]" is a context, not a division).
    const bool literal = block && IsOneQuotedText(argText);
    argText = Unquote(std::move(argText), true);
    std::string substituted;
    // An argument of a block function that is a whole variable or list reference names the
    // store the function writes or reads ("sysvar1" as a write string): it stays a reference.
    // Values the function reads were put in by the statement's preparation.
    if (block && IsVarRefText(argText)) substituted = argText;
    else SubstituteSystemVariables(argText, substituted, false);
    TExpress* root = tree_.ExpressionNodeStack.size() > before ? tree_.Current() : nullptr;
    const bool more = pos < Len() && At(pos) == ',';
    // A block function called with nothing between its brackets has no argument: each position
    // keeps its default ("BlockRepl()" moves over the found context, "BlockRepl("")" deletes it).
    if (block && root == nullptr && !more && f->Operands.empty()) break;
    // Nor is such a reference computed: a list's name would become the list's text.
    if (block && IsVarRefText(argText)) {
      const int keep = tree_.ExpressionNodeTop;
      TExpress& v = tree_.Append();
      tree_.ExpressionNodeTop = keep;
      v.Operands.push_back({QuoteAlways(argText), nullptr});
      v.Source = argText;
      f->Operands.push_back({"", &v});
    } else {
      AttachArgument(*f, root, substituted, topLevel, literal);
    }
    if (more) {
      ++pos;
      SkipBlanks(pos);
      if (pos <= Len() && At(pos) == ',') text_.insert(static_cast<size_t>(pos - 1), "\"\"");
      continue;
    }
    break;
  }
  tree_.ExpressionNodeTop = cur;
  return true;
}

bool Parser::Level(int& pos, bool newNode, bool topLevel, bool blockArgs, bool funcArgs) {
  DepthGuard guard;
  if (gParseDepth > kMaxParseDepth) return Fail("(слишком глубокая вложенность выражения)");
  if (text_.empty()) text_ = "\"\"";
  if (text_.rfind("loop", 0) == 0 || text_.rfind("cond", 0) == 0) {
    // The special forms are recognised by the evaluator from the whole text.
    TExpress& n = tree_.Append();
    n.Operands.push_back({text_, nullptr});
    pos = Len() + 1;
    return true;
  }
  while (pos <= Len()) {
    SkipBlanks(pos);
    if (pos > Len()) break;
    const char ch = At(pos);
    if (ch == ',' || ch == ']') break;
    if (ch == ')') {
      ++pos;
      --tree_.ExprParenDepth;
      SkipBlanks(pos);
      break;
    }
    if (newNode || tree_.Current() == nullptr) {
      tree_.Append();
      newNode = false;
    }
    const int cur = tree_.ExpressionNodeTop;
    if (ch == '(') {
      const bool followsOperator = !tree_.Current()->Operators.empty();
      ++tree_.ExprParenDepth;
      tree_.Append();
      ++pos;
      SkipBlanks(pos);
      if (!Level(pos, false, false, false, false)) return false;
      TExpress* group = tree_.Current();
      tree_.ExpressionNodeStack[static_cast<size_t>(cur)]->Operands.push_back({"", group});
      // «(3+4)» alone: the group is the root
      if (!(pos > Len() && !followsOperator)) tree_.ExpressionNodeTop = cur;
      continue;
    }
    if (!blockArgs) {
      int p = pos;
      const int code = GetOperatorCode(text_, p);
      if (code != 0) {
        TExpress* c = tree_.Current();
        if (c->Operators.empty()) {
          c->Operators.push_back(code);
        } else {
          const int last = c->Operators.back();
          if (ExprCodeClass(last) == 1 && ExprCodeClass(code) != 1)
            return Fail("(арифметический оператор должен быть в круглых скобках)");
          if (ExprCodeClass(last) < ExprCodeClass(code) ||
              (last == code && (code == ExprJoin || code == ExprAdd || code == ExprMul))) {
            c->Operators.push_back(code);
          } else {
            TExpress& n = tree_.Append();
            n.Operators.push_back(code);
            n.Operands.push_back({"", c});
          }
        }
        pos = p;
        continue;
      }
    }
    const int start = pos;
    if (ch == '"') {
      if (!EndQuotedOperand(start, pos, topLevel, blockArgs)) return false;
    } else {
      EndPlainOperand(start, pos, blockArgs, funcArgs);
    }
    const std::string operand = Trim(text_.substr(static_cast<size_t>(start - 1), static_cast<size_t>(pos - start)));
    const size_t paren = operand.find('(');
    if (operand[0] != '"' && paren != std::string::npos && IsNameText(Trim(operand.substr(0, paren)))) {
      if (!Call(cur, operand, start, pos, topLevel)) return false;
      continue;
    }
    std::string literal = operand;
    QuoteText(literal);
    tree_.Current()->Operands.push_back({literal, nullptr});
  }
  return true;
}

}  // namespace

TExpress* TExpressTree::Current() const {
  if (ExpressionNodeTop < 0 || ExpressionNodeTop >= static_cast<int>(ExpressionNodeStack.size())) return nullptr;
  return ExpressionNodeStack[static_cast<size_t>(ExpressionNodeTop)].get();
}

TExpress& TExpressTree::Append() {
  ExpressionNodeStack.push_back(std::make_unique<TExpress>());
  ExpressionNodeTop = static_cast<int>(ExpressionNodeStack.size()) - 1;
  return *ExpressionNodeStack.back();
}

void FreeExpressionTree(TExpressTree& tree) {
  tree.ExpressionNodeStack.clear();
  tree.ExpressionNodeTop = -1;
}

ContextStatus ParseContextExpression(TExpressTree& tree, std::string& text, int& pos, bool newNode, bool topLevel,
                                     bool blockArgs, bool funcArgs) {
  TContextScope scope;
  if (pos < 1) pos = 1;
  Parser parser(tree, text);
  const bool ok = parser.Level(pos, newNode, topLevel, blockArgs, funcArgs);
  return scope.Result(ok);
}

int GetOperatorCode(const std::string& text, int& pos) {
  // pos is read in the text without its outer blanks, which the positions of the parser share
  int first = 1, last = static_cast<int>(text.size());
  while (first <= last && static_cast<unsigned char>(text[static_cast<size_t>(first - 1)]) <= ' ') ++first;
  while (last >= first && static_cast<unsigned char>(text[static_cast<size_t>(last - 1)]) <= ' ') --last;
  if (first > last || pos < first || pos > last) return 0;
  auto at = [&](int i) { return text[static_cast<size_t>(i - 1)]; };
  int code = 0;
  int next = pos + 1;
  switch (at(pos)) {
    case '&':
      if (pos < last && at(pos + 1) == ' ') code = ExprJoin;
      break;
    case '+':
      code = ExprAdd;
      break;
    case '-':
      code = ExprSub;
      break;
    case '/':
      code = ExprQuot;
      break;
    case '*':
      if (pos > first && at(pos - 1) != '&') code = ExprMul;
      break;
    default: {
      std::string word = Trim(text.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(last - pos + 1)));
      word = LowerAscii(word.substr(0, word.find(' ')));
      if (word == "div") code = ExprDiv;
      else if (word == "mod") code = ExprMod;
      next = pos + 3;
    }
  }
  if (code == 0) return 0;
  pos = next;
  while (pos <= static_cast<int>(text.size()) && at(pos) == ' ') ++pos;
  return code;
}

int GetFunctionCode(const std::string& name) {
  const std::string n = LowerAscii(Trim(name));
  for (const auto& f : kFunctions)
    if (n == f.name) return f.code;
  return 0;
}

const char* ExprCodeName(int code) {
  switch (code) {
    case ExprJoin: return "&";
    case ExprAdd: return "+";
    case ExprSub: return "-";
    case ExprMul: return "*";
    case ExprDiv: return "DIV";
    case ExprMod: return "MOD";
    case ExprQuot: return "/";
    case ExprMax: return "MAX";
    case ExprMin: return "MIN";
    case ExprAbs: return "ABS";
    case ExprInt: return "INT";
    case ExprFrac: return "FRAC";
    case ExprSqr: return "SQR";
    case ExprSqrt: return "SQRT";
    case ExprBlockOper: return "BLOCKOPER";
    case ExprBlockConv: return "BLOCKCONV";
    case ExprBlockEdit: return "BLOCKEDIT";
    case ExprBlockFile: return "BLOCKFILE";
    case ExprBlockRepl: return "BLOCKREPL";
    case ExprBlockLexm: return "BLOCKLEXM";
    case ExprBlockFind: return "BLOCKFIND";
    case ExprBlockEval: return "BLOCKEVAL";
    case ExprBlockInfo: return "BLOCKINFO";
    case ExprBlockList: return "BLOCKLIST";
    case ExprBlockForm: return "BLOCKFORM";
    case ExprBlockNumb: return "BLOCKNUMB";
    case ExprBlockOrfg: return "BLOCKORFG";
    default: return "";
  }
}

std::string DumpExpressNode(const TExpress& node) {
  std::string s = "(";
  for (size_t i = 0; i < node.Operators.size(); ++i) {
    if (i > 0) s += ' ';
    s += ExprCodeName(node.Operators[i]);
  }
  if (!node.Operators.empty()) s += ':';
  for (size_t i = 0; i < node.Operands.size(); ++i) {
    if (i > 0 || !node.Operators.empty()) s += ' ';
    const TExprOperand& o = node.Operands[i];
    s += o.Child != nullptr ? DumpExpressNode(*o.Child) : o.Text;
  }
  return s + ")";
}

std::string DumpExpression(const TExpressTree& tree) {
  const TExpress* root = tree.Root();
  return root != nullptr ? DumpExpressNode(*root) : std::string();
}

bool IsIntegerText(const std::string& text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') continue;
    if (i == 0 && (c == '+' || c == '-')) continue;
    return false;
  }
  return true;
}

bool NormalizeNumberText(std::string& text, char* found, char wanted) {
  if (found != nullptr) *found = 0;
  if (text.empty()) return false;
  int separators = 0;
  for (char& c : text) {
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'E' || c == 'e') continue;
    if (c != ',' && c != '.') return false;
    if (++separators > 1) return false;
    if (found != nullptr) *found = c;
    if (wanted != 0 && c != wanted) c = wanted;
  }
  return true;
}

bool IsBoolText(const std::string& text) {
  const std::string t = LowerAscii(Trim(text));
  return t == "true" || t == "false";
}

bool IsPrintableAscii(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u > 126) return false;
  }
  return true;
}

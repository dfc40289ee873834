#include "typeset/MathBuilder.h"

#include <array>
#include <cstring>

#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "typeset/MathFunctions.h"
#include "typeset/MathShapes.h"

std::vector<bool> FormulaBoldQueue;

namespace {

// Greek letter names in alphabet order; the small letters stand from U+03B1 (final sigma left
// out), the capitals 0x20 below them.
constexpr std::array<const char*, 24> GreekNames{"alpha", "beta",  "gamma", "delta",   "epsilon", "zeta",
                                                 "eta",   "theta", "iota",  "kappa",   "lambda",  "mu",
                                                 "nu",    "xi",    "omicron", "pi",    "rho",     "sigma",
                                                 "tau",   "upsilon", "phi", "chi",     "psi",     "omega"};

struct NamedSign {
  const char* name;
  const char16_t* sign;
};
// The named tokens; Nil is an empty place (an index can stand on it).
constexpr std::array<NamedSign, 13> NamedTokens{{{"inf", u"\u221E"},
                                                 {"nabla", u"\u2207"},
                                                 {"parallel", u"\u2225"},
                                                 {"perpendicular", u"\u22A5"},
                                                 {"angle", u"\u2220"},
                                                 {"empty", u"\u2205"},
                                                 {"plank", u"\u210F"},
                                                 {"plambda", u"\u019B"},
                                                 {"nil", u""},
                                                 {"comma", u","},
                                                 {"const", u"const"},
                                                 {"asterix", u"\u2217"},
                                                 {"minus", u"\u2212"}}};

// Function names drawn upright, whose one simple argument needs no brackets ("sin x").
constexpr std::array<const char*, 36> KnownFunctions{
    "sin",    "cos",    "tg",     "ctg",   "tan",   "cot",   "sec",   "cosec", "csc",  "arcsin", "arccos", "arctg",
    "arcctg", "arctan", "arccot", "sh",    "ch",    "th",    "cth",   "sinh",  "cosh", "tanh",   "coth",   "arsh",
    "arch",   "arth",   "ln",     "lg",    "exp",   "det",   "sgn",   "max",   "min",  "lim",    "sup",    "arg"};

// Signs between terms: relations and the additive signs, longest first; wide ones stand between
// wider spaces.
struct Operator {
  const char* text;
  const char16_t* sign;
  bool relation;
};
constexpr std::array<Operator, 19> Operators{{{"<=", u"\u2264", true},  {">=", u"\u2265", true},
                                              {"<>", u"\u2260", true},  {"<<", u"\u226A", true},
                                              {">>", u"\u226B", true},  {"<~", u"\u2272", true},
                                              {">~", u"\u2273", true},  {"==", u"\u2261", true},
                                              {"=~", u"\u2245", true},  {"~~", u"\u2248", true},
                                              {"-+", u"\u2213", false}, {"+-", u"\u00B1", false},
                                              {"->", u"\u2192", true},  {"+", u"+", false},
                                              {"-", u"\u2212", false},  {"<", u"<", true},
                                              {">", u">", true},        {"=", u"=", true},
                                              {"~", u"\u223C", true}}};

// Signs between factors, longest first.
constexpr std::array<Operator, 6> Products{{{"**", u"\u00D7", false},
                                            {"*.", u"\u2219", false},
                                            {"*+", u"\u2297", false},
                                            {"*", u"\u00B7", false},
                                            {"//", u"/", false},
                                            {"/+", u"\u00F7", false}}};

// The largest count of Space(n), and the largest code of Symbol(n).
constexpr int MaxSpaceUnits = 10000;
constexpr int MaxSymbolCode = 0x10FFFF;

// Spaces round signs, in ems.
constexpr long double BinarySpace = 0.2L;
constexpr long double RelationSpace = 0.28L;
constexpr long double ThinSpace = 0.17L;

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
}
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

QString Sign(const char16_t* text) { return QString::fromUtf16(text); }

// The sign of a Greek letter or named token; found false when the name is neither.
QString SignOf(const std::string& name, bool& found) {
  found = true;
  const std::string lower = LowerAscii(name);
  for (size_t k = 0; k < GreekNames.size(); ++k) {
    if (lower != GreekNames[k]) continue;
    const char16_t small = static_cast<char16_t>(0x03B1 + k + (k >= 17 ? 1 : 0));
    const bool capital = name[0] >= 'A' && name[0] <= 'Z';
    return QString(QChar(capital ? static_cast<char16_t>(small - 0x20) : small));
  }
  for (const NamedSign& t : NamedTokens)
    if (lower == t.name) return Sign(t.sign);
  found = false;
  return {};
}

bool IsKnownFunction(const std::string& lower) {
  for (const char* f : KnownFunctions)
    if (lower == f) return true;
  return false;
}

// Where a sequence ends: at the end of an argument (a ","), or at the bar that closes |...|.
struct Stop {
  bool arguments = false;
  char close = 0;
};

class Parser {
 public:
  Parser(const std::string& text, TFormulaError& error, size_t offset = 0, int depth = 0)
      : s_(text), error_(error), offset_(offset), depth_(depth) {}

  TFormulaPtr Whole() {
    TFormulaPtr result = Formula(Stop{});
    if (!result) return nullptr;
    SkipBlanks();
    if (i_ < s_.size()) return Fail(std::strchr(")]}", s_[i_]) ? "Лишняя закрывающая скобка" : "Недопустимый символ");
    return result;
  }

 private:
  using Style = TFormulaText::Style;

  // Counts one level of nesting for as long as it lives.
  class Level {
   public:
    explicit Level(int& depth) : depth_(depth) { ++depth_; }
    ~Level() { --depth_; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

   private:
    int& depth_;
  };

  TFormulaPtr Fail(const char* message) { return FailAt(message, i_); }
  TFormulaPtr FailAt(const std::string& message, size_t at) {
    if (!error_.Failed()) {
      error_.message = message;
      error_.position = static_cast<int>(at + offset_) + 1;
    }
    return nullptr;
  }

  bool End() const { return i_ >= s_.size(); }
  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  bool Peek(char c) {
    SkipBlanks();
    return i_ < s_.size() && s_[i_] == c;
  }
  bool At(const char* text) const { return s_.compare(i_, std::strlen(text), text) == 0; }
  // The first sign of a table that stands at i_, taken; null when none does.
  template <size_t N>
  const Operator* Take(const std::array<Operator, N>& table) {
    for (const Operator& o : table)
      if (At(o.text)) {
        i_ += std::strlen(o.text);
        return &o;
      }
    return nullptr;
  }
  // "!(" opens brackets that are always drawn.
  bool AtForcedBracket() const { return i_ + 1 < s_.size() && s_[i_] == '!' && s_[i_ + 1] == '('; }

  static TFormulaPtr Text(const QString& text, Style style = {}) { return std::make_unique<TFormulaText>(text, style); }
  static TFormulaPtr Text(const std::string& text, Style style = {}) {
    return std::make_unique<TFormulaText>(text, style);
  }
  static void Spaced(TFormulaChain& chain, const QString& sign, long double space) {
    chain.Append(Kern(space));
    chain.Append(TFormulaText::Symbol(sign));
    chain.Append(Kern(space));
  }

  // sequence { "&" sequence }
  TFormulaPtr Formula(Stop stop) {
    const Level level(depth_);
    if (depth_ > MaxFormulaDepth) return Fail("Слишком глубокая вложенность формулы");
    auto chain = std::make_unique<TFormulaChain>();
    for (;;) {
      if (!Sequence(*chain, stop)) return nullptr;
      if (!Peek('&')) break;
      ++i_;
      SkipBlanks();
      if (End() || s_[i_] == '&' || std::strchr(")]}", s_[i_])) return Fail("Ожидалось выражение");
    }
    return chain;
  }

  bool Sequence(TFormulaChain& chain, Stop stop) {
    bool operand = false;  // the last thing was a term
    for (;;) {
      SkipBlanks();
      if (End()) return true;
      const char c = s_[i_];
      if (c == '&' || c == ')' || c == ']' || c == '}' || (stop.arguments && c == ',')) return true;
      if (c == '|' && stop.close == '|' && operand) return true;
      if (const Operator* op = Take(Operators)) {
        // A sign with nothing before it is a sign of what follows: no space after it.
        if (operand) {
          Spaced(chain, Sign(op->sign), op->relation ? RelationSpace : BinarySpace);
        } else {
          chain.Append(TFormulaText::Symbol(Sign(op->sign)));
        }
        operand = false;
        continue;
      }
      if (c == ',' || c == ';' || c == ':' || c == '.') {
        chain.Append(Text(QString(QLatin1Char(c))));
        if (c != '.') chain.Append(Kern(c == ':' ? BinarySpace : ThinSpace));
        ++i_;
        operand = false;
        continue;
      }
      if (c == '|' && operand) {
        Spaced(chain, QStringLiteral("|"), BinarySpace);
        ++i_;
        operand = false;
        continue;
      }
      TFormulaPtr term = Term();
      if (!term) return false;
      chain.Append(std::move(term));
      operand = true;
    }
  }

  // factor { product factor | "/" factor }: a "/" makes a fraction of what stands before it in
  // the term over the factor after it.
  TFormulaPtr Term() {
    std::vector<TFormulaPtr> items;
    TFormulaPtr first = Factor();
    if (!first) return nullptr;
    items.push_back(std::move(first));
    for (;;) {
      SkipBlanks();
      if (const Operator* op = Take(Products)) {
        items.push_back(Kern(BinarySpace));
        items.push_back(TFormulaText::Symbol(Sign(op->sign)));
        items.push_back(Kern(BinarySpace));
      } else if (!End() && s_[i_] == '/') {
        ++i_;
        TFormulaPtr denominator = Factor();
        if (!denominator) return nullptr;
        TFormulaPtr numerator = items.size() == 1 ? std::move(items[0]) : Together(std::move(items));
        items.clear();
        items.push_back(std::make_unique<TFormulaFraction>(Unwrap(std::move(numerator)), Unwrap(std::move(denominator))));
        continue;
      } else {
        break;
      }
      TFormulaPtr next = Factor();
      if (!next) return nullptr;
      items.push_back(std::move(next));
    }
    return items.size() == 1 ? std::move(items[0]) : Together(std::move(items));
  }

  static TFormulaPtr Together(std::vector<TFormulaPtr> items) {
    auto chain = std::make_unique<TFormulaChain>();
    for (TFormulaPtr& e : items) chain->Append(std::move(e));
    return chain;
  }

  // postfix { ("^" | "_") index }
  TFormulaPtr Factor() {
    TFormulaPtr base = Postfix();
    if (!base) return nullptr;
    TFormulaPtr upper, lower;
    int stacked = 0;
    while (Peek('^') || Peek('_')) {
      const bool up = s_[i_] == '^';
      ++i_;
      TFormulaPtr index = Index();
      if (!index) return nullptr;
      TFormulaPtr& slot = up ? upper : lower;
      if (slot) {  // a second index of the same side goes on the first
        if (++stacked > MaxFormulaDepth) return Fail("Слишком глубокая вложенность формулы");
        base = std::make_unique<TFormulaScripts>(std::move(base), std::move(upper), std::move(lower));
        upper.reset();
        lower.reset();
      }
      (up ? upper : lower) = std::move(index);
    }
    if (!upper && !lower) return base;
    return std::make_unique<TFormulaScripts>(std::move(base), std::move(upper), std::move(lower));
  }

  // An index: a primary, its plain brackets dropped, with a sign before it ("x^-1").
  TFormulaPtr Index() {
    SkipBlanks();
    QString sign;
    if (!End() && (s_[i_] == '-' || s_[i_] == '+')) {
      sign = s_[i_] == '-' ? Sign(u"\u2212") : QStringLiteral("+");
      ++i_;
    }
    TFormulaPtr index = Primary();
    if (!index) return nullptr;
    index = Unwrap(std::move(index));
    if (sign.isEmpty()) return index;
    auto chain = std::make_unique<TFormulaChain>();
    chain->Append(TFormulaText::Symbol(sign));
    chain->Append(std::move(index));
    return chain;
  }

  // primary { "`" | "'" | "!" | "#" }: strokes, the factorial and the degree sign.
  TFormulaPtr Postfix() {
    TFormulaPtr base = Primary();
    if (!base) return nullptr;
    QString marks;
    while (!End() && (s_[i_] == '`' || s_[i_] == '\'' || s_[i_] == '#' || (s_[i_] == '!' && !AtForcedBracket()))) {
      const char c = s_[i_++];
      marks += c == '#' ? QChar(u'\u00B0') : c == '!' ? QChar(u'!') : QChar(u'\u2032');
    }
    if (marks.isEmpty()) return base;
    auto chain = std::make_unique<TFormulaChain>();
    chain->Append(std::move(base));
    chain->Append(Text(marks));
    return chain;
  }

  TFormulaPtr Primary() {
    const Level level(depth_);
    if (depth_ > MaxFormulaDepth) return Fail("Слишком глубокая вложенность формулы");
    SkipBlanks();
    if (End()) return Fail("Ожидалось выражение");
    const size_t start = i_;
    const char c = s_[i_];
    if (c == '$') {
      ++i_;
      if (End() || !(IsLetter(static_cast<unsigned char>(s_[i_])) || IsDigit(static_cast<unsigned char>(s_[i_]))))
        return FailAt("После $ ожидался идентификатор или число", start);
      return IsDigit(static_cast<unsigned char>(s_[i_])) ? Number(true) : Word(true);
    }
    if (IsDigit(static_cast<unsigned char>(c))) return Number(false);
    if (IsLetter(static_cast<unsigned char>(c))) return Word(false);
    if (c == '_') {
      // "_a": a vector.
      ++i_;
      TFormulaPtr inner = Primary();
      if (!inner) return nullptr;
      return std::make_unique<TFormulaAccent>(Unwrap(std::move(inner)), TAccent::Arrow);
    }
    if (c == '(') return Group('(', ')', true);
    if (AtForcedBracket()) {
      ++i_;
      return Group('(', ')', false);
    }
    if (c == '[') return Group('[', ']', false);
    if (c == '{') return Group('{', '}', false);
    if (c == '|') return Group('|', '|', false);
    return Fail("Недопустимый символ");
  }

  // An opening bracket at i_, the formula inside and its closing bracket.
  TFormulaPtr Group(char open, char close, bool droppable) {
    const size_t start = i_ > 0 && open == '(' && !droppable ? i_ - 1 : i_;
    ++i_;
    TFormulaPtr inner = Formula(Stop{false, close});
    if (!inner) return nullptr;
    if (!Peek(close)) return FailAt("Нет закрывающей скобки", start);
    ++i_;
    return std::make_unique<TFormulaFence>(std::move(inner), open, close, droppable);
  }

  // A trailing "$" marks what stands before it bold as well.
  bool TrailingBold() {
    if (i_ < s_.size() && s_[i_] == '$') {
      ++i_;
      return true;
    }
    return false;
  }

  TFormulaPtr Number(bool bold) {
    const size_t start = i_;
    while (i_ < s_.size() && IsDigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    if (i_ + 1 < s_.size() && s_[i_] == '.' && IsDigit(static_cast<unsigned char>(s_[i_ + 1]))) {
      ++i_;
      while (i_ < s_.size() && IsDigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      size_t k = i_ + 1;
      if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
      if (k < s_.size() && IsDigit(static_cast<unsigned char>(s_[k]))) {
        i_ = k;
        while (i_ < s_.size() && IsDigit(static_cast<unsigned char>(s_[i_]))) ++i_;
      }
    }
    const std::string digits = s_.substr(start, i_ - start);
    bold = TrailingBold() || bold;
    FormulaBoldQueue.push_back(bold);
    return Text(digits, Style{bold, false, false});
  }

  // The integer argument of Space( or Symbol(, up to limit.
  bool IntegerArgument(int limit, int& value) {
    SkipBlanks();
    const size_t start = i_;
    long long v = 0;
    while (i_ < s_.size() && IsDigit(static_cast<unsigned char>(s_[i_])) && v <= limit) v = v * 10 + (s_[i_++] - '0');
    if (i_ == start || v > limit) {
      FailAt("Ожидалось число", start);
      return false;
    }
    if (!Peek(')')) {
      Fail("Нет закрывающей скобки");
      return false;
    }
    ++i_;
    value = static_cast<int>(v);
    return true;
  }

  TFormulaPtr Word(bool bold) {
    const size_t start = i_;
    while (i_ < s_.size() && IsLetter(static_cast<unsigned char>(s_[i_]))) ++i_;
    const size_t letters = i_;
    while (i_ < s_.size() && IsDigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    const std::string name = s_.substr(start, letters - start);
    const std::string index = s_.substr(letters, i_ - letters);
    const std::string lower = LowerAscii(name);
    const bool forced = AtForcedBracket();
    const bool call = i_ < s_.size() && (s_[i_] == '(' || forced);
    if (call && index.empty() && !forced) {
      if (lower == "string") return Literal();
      if (lower == "space" || lower == "symbol") {
        ++i_;
        int value = 0;
        if (!IntegerArgument(lower == "space" ? MaxSpaceUnits : MaxSymbolCode, value)) return nullptr;
        if (lower == "space") return std::make_unique<TFormulaSpace>(value);
        if (value < 256) return Text(std::string(1, static_cast<char>(value)));
        const char32_t code = static_cast<char32_t>(value);
        return TFormulaText::Symbol(QString::fromUcs4(&code, 1));
      }
    }
    if (call && index.empty() && IsNamedFunction(lower)) return Named(lower, start, forced);
    bold = TrailingBold() || bold;
    FormulaBoldQueue.push_back(bold);
    bool token = false;
    const QString sign = SignOf(name, token);
    const bool known = IsKnownFunction(lower);
    TFormulaPtr word;
    if (token && (lower == "parallel" || lower == "perpendicular")) {
      // Relations between lines stand between spaces like the other relations.
      auto spaced = std::make_unique<TFormulaChain>();
      Spaced(*spaced, sign, RelationSpace);
      word = std::move(spaced);
    } else if (token) {
      // Small Greek letters are drawn like variables, capitals and signs upright.
      word = sign.isEmpty() ? Kern(0) : TFormulaPtr(TFormulaText::Symbol(sign, Style{bold, sign.size() == 1 && sign[0].isLower(), false}));
    } else {
      word = Text(name, Style{bold, !known, false});
    }
    if (!index.empty()) word = std::make_unique<TFormulaScripts>(std::move(word), nullptr, Text(index, Style{bold, false, false}));
    if (!call) return word;
    return Call(std::move(word), known && index.empty() && !forced);
  }

  // The arguments of a call at i_ ("(" or "!("): the first `raw` of them as raw text.
  bool Arguments(TFormulaArgs& args, int raw) {
    if (s_[i_] == '!') ++i_;
    const size_t open = i_++;
    for (int k = 0;; ++k) {
      SkipBlanks();
      const size_t from = i_;
      if (k < raw) {
        if (!RawArgument()) {
          FailAt("Нет закрывающей скобки", open);
          return false;
        }
        args.items.push_back(nullptr);
      } else {
        TFormulaPtr argument = Formula(Stop{true, 0});
        if (!argument) return false;
        args.items.push_back(std::move(argument));
      }
      args.raw.push_back(s_.substr(from, i_ - from));
      args.simple.push_back(IsSimpleSource(args.raw.back()));
      if (Peek(',')) {
        ++i_;
        continue;
      }
      if (!Peek(')')) {
        FailAt("Нет закрывающей скобки", open);
        return false;
      }
      ++i_;
      return true;
    }
  }

  // Moves i_ to the ")" (or with commaEnds the ",") that ends a raw text (brackets in it pair,
  // a part in double quotes is taken whole); false at the end of the formula.
  bool RawArgument(bool commaEnds = true) {
    int depth = 0;
    bool quoted = false;
    for (; i_ < s_.size(); ++i_) {
      const char c = s_[i_];
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == '(') ++depth;
      if ((c == ')' || (commaEnds && c == ',')) && depth == 0) return true;
      if (c == ')') --depth;
    }
    return false;
  }

  TFormulaPtr Named(const std::string& lower, size_t start, bool forced) {
    TFormulaArgs args;
    if (!Arguments(args, RawArgumentCount(lower))) return nullptr;
    args.again = [this, &args](size_t k) -> TFormulaPtr {
      // Built a second time, the argument must not add its bold flags twice.
      const size_t flags = FormulaBoldQueue.size();
      TFormulaError ignored;
      Parser again(args.raw[k], ignored, 0, depth_);
      TFormulaPtr copy = again.Whole();
      FormulaBoldQueue.resize(flags);
      return copy;
    };
    std::string why;
    TFormulaPtr result = NamedFunction(lower, args, why);
    if (!result) return FailAt(why.empty() ? std::string("Ошибка в формуле") : why, start);
    // "!(" after a function's name puts the whole in round brackets.
    if (forced) result = std::make_unique<TFormulaFence>(std::move(result), '(', ')');
    return result;
  }

  // name "(" formula { "," formula } ")": the arguments in brackets after the name; a known
  // function of one identifier or number goes without them ("sin x") unless an index follows.
  TFormulaPtr Call(TFormulaPtr name, bool mayDropBrackets) {
    TFormulaArgs args;
    if (!Arguments(args, 0)) return nullptr;
    auto chain = std::make_unique<TFormulaChain>();
    chain->Append(std::move(name));
    SkipBlanks();
    const bool indexed = !End() && (s_[i_] == '^' || s_[i_] == '_');
    if (mayDropBrackets && args.Count() == 1 && args.simple[0] && !indexed) {
      chain->Append(Kern(ThinSpace));
      chain->Append(std::move(args.items[0]));
      return chain;
    }
    chain->Append(std::make_unique<TFormulaFence>(Joined(std::move(args.items)), '(', ')'));
    return chain;
  }

  // String(text): the text up to the ")" that closes it (parentheses in it pair, a part in
  // double quotes is taken whole); double quotes round the whole text are taken off.
  TFormulaPtr Literal() {
    const size_t open = i_++;
    if (!RawArgument(false)) return FailAt("Нет закрывающей скобки", open);
    const std::string text = Unquote(s_.substr(open + 1, i_ - open - 1));
    ++i_;
    return Text(text);
  }

  const std::string& s_;
  TFormulaError& error_;
  size_t offset_;
  size_t i_ = 0;
  int depth_ = 0;
};

}  // namespace

TFormulaPtr BuildFormula(const std::string& text, TFormulaError& error) {
  error = TFormulaError{};
  FormulaBoldQueue.clear();
  if (text.size() > MaxFormulaLength) {
    error.message = "Слишком длинный текст формулы";
    error.position = static_cast<int>(MaxFormulaLength) + 1;
    return nullptr;
  }
  Parser parser(text, error);
  TFormulaPtr result = parser.Whole();
  if (!result && !error.Failed()) {
    error.message = "Ошибка в формуле";
    error.position = 1;
  }
  return result;
}

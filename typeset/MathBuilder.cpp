#include "typeset/MathBuilder.h"

#include <array>
#include <cstring>

#include "foundation/CodeTables.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"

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
  char16_t sign;
};
constexpr std::array<NamedSign, 7> NamedTokens{{{"inf", u'\u221E'},
                                                {"nabla", u'\u2207'},
                                                {"parallel", u'\u2225'},
                                                {"perpendicular", u'\u22A5'},
                                                {"angle", u'\u2220'},
                                                {"empty", u'\u2205'},
                                                {"plank", u'\u0127'}}};

// The largest count of Space(n), and the largest code of Symbol(n).
constexpr int MaxSpaceUnits = 10000;
constexpr int MaxSymbolCode = 0x10FFFF;

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
}
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The sign of a Greek letter or named token, or an empty text.
QString SignOf(const std::string& name) {
  const std::string lower = LowerAscii(name);
  for (size_t k = 0; k < GreekNames.size(); ++k) {
    if (lower != GreekNames[k]) continue;
    const char16_t small = static_cast<char16_t>(0x03B1 + k + (k >= 17 ? 1 : 0));
    const bool capital = name[0] >= 'A' && name[0] <= 'Z';
    return QString(QChar(capital ? static_cast<char16_t>(small - 0x20) : small));
  }
  for (const NamedSign& t : NamedTokens)
    if (lower == t.name) return QString(QChar(t.sign));
  return {};
}

class Parser {
 public:
  Parser(const std::string& text, TFormulaError& error) : s_(text), error_(error) {}

  TFormulaPtr Whole() {
    TFormulaPtr result = Formula(false);
    if (!result) return nullptr;
    SkipBlanks();
    if (i_ < s_.size()) return Fail(s_[i_] == ')' ? "Лишняя закрывающая скобка" : "Недопустимый символ");
    return result;
  }

 private:
  using Style = TFormulaText::Style;

  TFormulaPtr Fail(const char* message) { return FailAt(message, i_); }
  TFormulaPtr FailAt(const char* message, size_t at) {
    if (!error_.Failed()) {
      error_.message = message;
      error_.position = static_cast<int>(at) + 1;
    }
    return nullptr;
  }

  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  bool Peek(char c) {
    SkipBlanks();
    return i_ < s_.size() && s_[i_] == c;
  }

  static TFormulaPtr Text(const QString& text, Style style = {}) { return std::make_unique<TFormulaText>(text, style); }
  static TFormulaPtr Text(const std::string& text, Style style = {}) {
    return std::make_unique<TFormulaText>(text, style);
  }

  // sequence { "&" sequence }; inside an argument list a "," ends it too.
  TFormulaPtr Formula(bool inArguments) {
    if (++depth_ > MaxFormulaDepth) return Fail("Слишком глубокая вложенность формулы");
    auto chain = std::make_unique<TFormulaChain>();
    for (;;) {
      if (!Sequence(*chain, inArguments)) return nullptr;
      if (!Peek('&')) break;
      ++i_;
      SkipBlanks();
      if (i_ >= s_.size() || s_[i_] == '&' || s_[i_] == ')') return Fail("Ожидалось выражение");
    }
    --depth_;
    return chain;
  }

  bool Sequence(TFormulaChain& chain, bool inArguments) {
    for (;;) {
      SkipBlanks();
      if (i_ >= s_.size()) return true;
      const char c = s_[i_];
      if (c == '&' || c == ')' || (inArguments && c == ',')) return true;
      if (std::strchr("+-*/=<>", c)) {
        // Operators stand between thin spaces; "-" and "*" get their typographic signs.
        const QString sign = c == '-' ? QString(QChar(u'\u2212')) : c == '*' ? QString(QChar(u'\u00B7')) : QString(QLatin1Char(c));
        chain.Append(std::make_unique<TFormulaSpace>(2));
        chain.Append(Text(sign));
        chain.Append(std::make_unique<TFormulaSpace>(2));
        ++i_;
        continue;
      }
      if (std::strchr(",.;:!'|~", c)) {
        chain.Append(Text(QString(QLatin1Char(c))));
        ++i_;
        continue;
      }
      TFormulaPtr item = Item();
      if (!item) return false;
      chain.Append(std::move(item));
    }
  }

  // primary { ("^" | "_") primary }
  TFormulaPtr Item() {
    TFormulaPtr base = Primary();
    if (!base) return nullptr;
    TFormulaPtr upper, lower;
    while (Peek('^') || Peek('_')) {
      const bool up = s_[i_] == '^';
      ++i_;
      SkipBlanks();
      TFormulaPtr index = Primary();
      if (!index) return nullptr;
      TFormulaPtr& slot = up ? upper : lower;
      if (slot) {  // a second index of the same side goes on the first
        base = std::make_unique<TFormulaScripts>(std::move(base), std::move(upper), std::move(lower));
        upper.reset();
        lower.reset();
      }
      (up ? upper : lower) = std::move(index);
    }
    if (!upper && !lower) return base;
    return std::make_unique<TFormulaScripts>(std::move(base), std::move(upper), std::move(lower));
  }

  TFormulaPtr Primary() {
    SkipBlanks();
    if (i_ >= s_.size()) return Fail("Ожидалось выражение");
    const size_t start = i_;
    bool bold = false;
    if (s_[i_] == '$') {
      bold = true;
      ++i_;
      if (i_ >= s_.size() || !(IsLetter(static_cast<unsigned char>(s_[i_])) || IsDigit(static_cast<unsigned char>(s_[i_]))))
        return FailAt("После $ ожидался идентификатор или число", start);
    }
    const unsigned char c = static_cast<unsigned char>(s_[i_]);
    if (IsDigit(c)) return Number(bold);
    if (IsLetter(c)) return Word(bold);
    if (c == '(') {
      ++i_;
      auto group = std::make_unique<TFormulaChain>();
      group->Append(Text(QStringLiteral("(")));
      TFormulaPtr inner = Formula(false);
      if (!inner) return nullptr;
      if (!Peek(')')) return FailAt("Нет закрывающей скобки", start);
      ++i_;
      group->Append(std::move(inner));
      group->Append(Text(QStringLiteral(")")));
      return group;
    }
    return Fail("Недопустимый символ");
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
    const bool call = index.empty() && i_ < s_.size() && s_[i_] == '(';
    if (call && lower == "string") return Literal();
    if (call && lower == "space") {
      ++i_;
      int units = 0;
      if (!IntegerArgument(MaxSpaceUnits, units)) return nullptr;
      return std::make_unique<TFormulaSpace>(units);
    }
    if (call && lower == "symbol") {
      ++i_;
      int code = 0;
      if (!IntegerArgument(MaxSymbolCode, code)) return nullptr;
      if (code < 256) return Text(std::string(1, static_cast<char>(code)));
      return Text(QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1));
    }
    bold = TrailingBold() || bold;
    FormulaBoldQueue.push_back(bold);
    const QString sign = SignOf(name);
    TFormulaPtr word;
    if (!sign.isEmpty()) {
      // Small Greek letters are drawn like variables, capitals and signs upright.
      word = Text(sign, Style{bold, sign[0].isLower(), false});
    } else {
      word = Text(name, Style{bold, !call, false});
    }
    if (!index.empty()) word = std::make_unique<TFormulaScripts>(std::move(word), nullptr, Text(index));
    if (!call) return word;
    return Call(std::move(word));
  }

  // name "(" formula { "," formula } ")"
  TFormulaPtr Call(TFormulaPtr name) {
    const size_t open = i_++;
    auto chain = std::make_unique<TFormulaChain>();
    chain->Append(std::move(name));
    chain->Append(Text(QStringLiteral("(")));
    for (bool first = true;; first = false) {
      if (!first) chain->Append(Text(QStringLiteral(", ")));
      TFormulaPtr argument = Formula(true);
      if (!argument) return nullptr;
      chain->Append(std::move(argument));
      if (Peek(',')) {
        ++i_;
        continue;
      }
      if (!Peek(')')) return FailAt("Нет закрывающей скобки", open);
      ++i_;
      break;
    }
    chain->Append(Text(QStringLiteral(")")));
    return chain;
  }

  // String(text): the text up to the ")" that closes it (parentheses in it pair, a part in
  // double quotes is taken whole); double quotes round the whole text are taken off.
  TFormulaPtr Literal() {
    const size_t open = i_;
    int depth = 0;
    bool quoted = false;
    for (; i_ < s_.size(); ++i_) {
      const char c = s_[i_];
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) break;
    }
    if (i_ >= s_.size()) return FailAt("Нет закрывающей скобки", open);
    const std::string text = Unquote(s_.substr(open + 1, i_ - open - 1));
    ++i_;
    return Text(text);
  }

  const std::string& s_;
  TFormulaError& error_;
  size_t i_ = 0;
  int depth_ = 0;
};

}  // namespace

TFormulaPtr BuildFormula(const std::string& text, TFormulaError& error) {
  error = TFormulaError{};
  FormulaBoldQueue.clear();
  Parser parser(text, error);
  TFormulaPtr result = parser.Whole();
  if (!result && !error.Failed()) {
    error.message = "Ошибка в формуле";
    error.position = 1;
  }
  return result;
}

/*
 * Turns a call of a named function, with its arguments already read, into a tree of layout
 * elements; nothing is measured or painted here. A single table gives each name's argument limits
 * and says how many leading arguments must reach NamedFunction as text, so a caller asks
 * RawArgumentCount before reading them. NamedFunction checks the count, then moves the argument
 * elements into radicals, fences, grids, scripts and chains. A moved element is gone from
 * TFormulaArgs, so one call uses up its arguments. Wrong counts and bad values come back as null
 * with a message in error.
 */
#include "typeset/MathFunctions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "foundation/TextHelpers.h"
#include "typeset/MathShapes.h"

namespace {

// The largest matrix, the most strokes and the most dots of a function.
constexpr int MaxMatrixSide = 50;
constexpr int MaxStrokes = 10;
constexpr int MaxDots = 4;
constexpr int MaxIntegrals = 4;

using Style = TFormulaText::Style;

// Replaces the ASCII hyphen that to_chars writes in a mantissa or a power.
const QString Minus = QString(QChar(u'\u2212'));

struct FunctionShape {
  const char* name;
  int least, most;  // how many arguments it takes (most -1: any number)
  // These arguments have null elements, so a branch must read them through a.raw.
  int raw;          // how many of the first arguments are raw text
};

// Matrix {2, -1, 2} needs two arguments or more, has no upper limit and gets its first two as
// text. The array size must equal the number of rows: a spare entry would have a null name, which
// ShapeOf cannot compare with a string.
constexpr std::array<FunctionShape, 40> Functions{{
    {"sqrt", 1, 1, 0},    {"sqr", 1, 1, 0},      {"log", 1, 2, 0},      {"abs", 1, 1, 0},     {"pow", 2, 2, 0},
    {"root", 2, 2, 0},    {"ind", 2, 3, 0},      {"lim", 2, 2, 0},      {"func", 2, -1, 0},   {"diff", 1, 1, 0},
    {"pdiff", 1, 1, 0},   {"diffn", 2, 2, 0},    {"pdiffn", 2, 2, 0},   {"diffr", 2, 3, 0},   {"pdiffr", 2, 3, 0},
    {"diffrf", 2, 3, 0},  {"pdiffrf", 2, 3, 0},  {"strokes", 1, 2, 0},  {"fact", 1, 1, 0},    {"at", 2, 3, 0},
    {"line", 1, 1, 0},    {"vect", 1, 1, 0},     {"cap", 1, 1, 0},      {"tilde", 1, 1, 0},   {"points", 1, 2, 0},
    {"standl", 1, -1, 0}, {"standr", 1, -1, 0},  {"standc", 1, -1, 0},  {"matrix", 2, -1, 2}, {"summa", 1, 3, 0},
    {"prod", 1, 3, 0},    {"circ", 1, 2, 0},     {"int", 1, 3, 0},      {"intm", 2, 3, 0},    {"case", 1, -1, 0},
    {"comma", 1, -1, 0},  {"brackets", 2, -1, 1}, {"system", 1, -1, 0}, {"num", 1, 4, 4},     {"angle", 1, -1, 0},
}};

// The comparison is exact, so the name must already be in lower case.
const FunctionShape* ShapeOf(const std::string& lower) {
  for (const FunctionShape& f : Functions)
    if (lower == f.name) return &f;
  return nullptr;
}

TFormulaPtr Chain(std::vector<TFormulaPtr> parts) {
  auto chain = std::make_unique<TFormulaChain>();
  // Append skips null elements, so an absent optional part may be passed in.
  for (TFormulaPtr& p : parts) chain->Append(std::move(p));
  return chain;
}

template <class... T>
TFormulaPtr ChainOf(T&&... parts) {
  // The elements can only be moved and an initializer list would copy them, so they are pushed one
  // by one, in the order given.
  std::vector<TFormulaPtr> list;
  (list.push_back(std::forward<T>(parts)), ...);
  return Chain(std::move(list));
}

TFormulaPtr Scripts(TFormulaPtr base, TFormulaPtr upper, TFormulaPtr lower) {
  return std::make_unique<TFormulaScripts>(std::move(base), std::move(upper), std::move(lower));
}

// An argument the function encloses or sets apart itself (under a radical, in an index, in a
// cell): its plain round brackets only grouped and are left out.
TFormulaPtr Take(TFormulaArgs& a, size_t k) { return k < a.Count() ? Unwrap(std::move(a.items[k])) : nullptr; }

// An argument that stands on the line beside the function's signs (the term of a sum, the
// expression of a limit): its brackets, plain or not, stay as written.
TFormulaPtr Keep(TFormulaArgs& a, size_t k) { return k < a.Count() ? std::move(a.items[k]) : nullptr; }

// A whole number of a raw argument within [least, most]; false when it is not one.
bool WholeNumber(const std::string& raw, int least, int most, int& value) {
  const std::string text = Trim(raw);
  const char* end = text.data() + text.size();
  // from_chars takes no leading blanks or plus sign and stops at the first character that does not
  // fit, so "3.5" leaves at short of end and is refused. A number outside the range has already
  // been written to value, so callers must not use it after false.
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && at == end && value >= least && value <= most;
}

// A grid of the arguments, columns aligned as given, in rows of `columns` cells.
TFormulaPtr Grid(TFormulaArgs& a, size_t from, int columns, std::vector<char> align) {
  std::vector<TFormulaPtr> cells;
  for (size_t k = from; k < a.Count(); ++k) cells.push_back(Take(a, k));
  // Rounds up, so that a last row that is not full still counts: 5 cells in 2 columns give (5 + 1)
  // / 2 = 3 rows.
  const int rows = static_cast<int>((cells.size() + columns - 1) / columns);
  return std::make_unique<TFormulaGrid>(rows, columns, std::move(cells), std::move(align));
}

// The differential sign, d or the partial sign, with an order over it when one is given.
TFormulaPtr DiffSign(bool partial, TFormulaPtr order) {
  TFormulaPtr sign = partial ? UprightText(QString(QChar(u'\u2202'))) : UprightText(QStringLiteral("d"));
  return order ? Scripts(std::move(sign), std::move(order), nullptr) : std::move(sign);
}

// Num: a number in one of four formats, its power of ten drawn as a superscript.
//   Num(v)            general: as short as the number allows, 15 significant digits
//   Num(v, p)         exponent: p significant digits times a power of ten
//   Num(v, p, d)      fixed: d digits after the point
//   Num(v, p, d, f)   f 0 general, 1 exponent, 2 fixed, 3 fixed with the thousands apart
TFormulaPtr NumberFormat(TFormulaArgs& a, std::string& error) {
  const std::string text = Trim(a.raw[0]);
  double value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const auto [at, ec] = std::from_chars(begin, end, value);
  // from_chars also reads "inf" and "nan", which have no digits to lay out, hence the test for a
  // finite value.
  if (ec != std::errc() || at != end || !std::isfinite(value)) {
    error = "Неверный аргумент функции Num";
    return nullptr;
  }
  // The argument count picks the format: one gives general, two exponent, three fixed. With four,
  // the last argument overwrites that choice in the check below.
  int precision = 15, digits = 2, format = a.Count() == 2 ? 1 : a.Count() >= 3 ? 2 : 0;
  if ((a.Count() > 1 && !WholeNumber(a.raw[1], 1, 17, precision)) ||
      (a.Count() > 2 && !WholeNumber(a.raw[2], 0, 17, digits)) || (a.Count() > 3 && !WholeNumber(a.raw[3], 0, 3, format))) {
    error = "Неверный аргумент функции Num";
    return nullptr;
  }
  // Large enough for the longest fixed form: a double has up to 309 digits before the point, and a
  // sign, the point and 17 decimals make 328.
  char buffer[400];
  std::to_chars_result r{};
  switch (format) {
    case 0:
      // The general form turns to an exponent by itself when the power is below -4 or reaches the
      // precision: 1e15 at 15 digits comes out as "1e+15" and is then drawn as a power of ten.
      r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
      break;
    case 1:
      // Here to_chars counts the digits after the point, one less than the significant ones: 12345
      // with p = 3 asks for 2 and gives "1.23e+04".
      r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
      break;
    default:
      r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
      break;
  }
  if (r.ec != std::errc()) {
    error = "Неверный аргумент функции Num";
    return nullptr;
  }
  // to_chars writes no terminating zero, so r.ptr is the only mark of where the text ends.
  std::string number(buffer, r.ptr);
  std::string exponent;
  // Splits "1.23e-05" into the mantissa "1.23" and the exponent "-05". Fixed forms have no 'e' and
  // leave exponent empty, which later means that no power is drawn.
  if (const size_t e = number.find('e'); e != std::string::npos) {
    exponent = number.substr(e + 1);
    number.erase(e);
    if (!exponent.empty() && exponent[0] == '+') exponent.erase(0, 1);
    // The sign is set aside while leading zeros are removed, then put back: "-05" becomes "-5".
    // One digit is kept, so "00" becomes "0".
    const bool negative = !exponent.empty() && exponent[0] == '-';
    if (negative) exponent.erase(0, 1);
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    if (negative) exponent.insert(0, "-");
  }
  QString mantissa = QString::fromLatin1(number.data(), static_cast<qsizetype>(number.size()));
  if (format == 3) {
    // Groups of three digits before the point, a thin space between them.
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    qsizetype k = point < 0 ? mantissa.size() : point;
    const qsizetype first = mantissa.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Works leftwards from the point, so an insertion does not move the places still to come. In
    // "-1234567.50" k goes 8, 5, 2 and gives -1 234 567.50. The strict comparison with first keeps
    // a space from landing before the first digit or right after the minus, as in "-123".
    while (k - 3 > first) {
      k -= 3;
      mantissa.insert(k, QChar(u'\u2009'));
    }
  }
  // Must follow the grouping, which looks for the ASCII hyphen to find the first digit.
  mantissa.replace(QLatin1Char('-'), Minus);
  if (exponent.empty()) return UprightText(mantissa);
  QString power = QString::fromLatin1(exponent.data(), static_cast<qsizetype>(exponent.size()));
  power.replace(QLatin1Char('-'), Minus);
  return ChainOf(UprightText(mantissa + QChar(u'\u00B7')), Scripts(UprightText(QStringLiteral("10")), UprightText(power), nullptr));
}

}  // namespace

TFormulaPtr UprightText(const QString& text) { return std::make_unique<TFormulaText>(text, Style{}); }

TFormulaPtr Kern(long double ems) { return std::make_unique<TFormulaKern>(ems); }

TFormulaPtr Unwrap(TFormulaPtr element) {
  // An argument is a chain; one that holds nothing but the group is the group.
  if (auto* chain = dynamic_cast<TFormulaChain*>(element.get()); chain && chain->Size() == 1) {
    // Release hands the part over before the assignment below destroys the chain that held it.
    std::vector<TFormulaPtr> only = chain->Release();
    element = std::move(only[0]);
  }
  // One call removes one pair of brackets; a second pair inside stays. A null element fails both
  // casts and is returned as null.
  if (auto* fence = dynamic_cast<TFormulaFence*>(element.get()); fence && fence->Droppable()) return fence->ReleaseInner();
  return element;
}

TFormulaPtr Joined(std::vector<TFormulaPtr> items, size_t from) {
  auto chain = std::make_unique<TFormulaChain>();
  for (size_t k = from; k < items.size(); ++k) {
    // The comma goes before every item but the first, so three items get two commas. With from at
    // or past the end the result is an empty chain.
    if (k > from) {
      chain->Append(UprightText(QStringLiteral(",")));
      chain->Append(Kern(0.2L));
    }
    chain->Append(Unwrap(std::move(items[k])));
  }
  return chain;
}

TFormulaPtr Bracketed(TFormulaPtr element, bool simple) {
  // Brackets that the source already has are removed first, so Sqr((x+1)) is drawn with one pair
  // and not two.
  element = Unwrap(std::move(element));
  if (simple) return element;
  return std::make_unique<TFormulaFence>(std::move(element), '(', ')');
}

bool IsSimpleSource(const std::string& text) {
  const std::string t = Trim(text);
  // Empty text is not simple, so its element gets brackets.
  if (t.empty()) return false;
  for (size_t k = 0; k < t.size(); ++k) {
    // Plain char may be signed, and then the letters from 0xC0 up would compare as negative. The
    // ranges below are Latin letters and the Russian ones of Windows-1251.
    const unsigned char c = static_cast<unsigned char>(t[k]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
    const bool digit = c >= '0' && c <= '9';
    // A point may not come first and "$" may stand only at either end: "x1", "1.5" and "$x$" are
    // simple, while ".5", "-1" and "a+b" are not.
    if (letter || digit || (c == '.' && k > 0) || (c == '$' && (k == 0 || k + 1 == t.size()))) continue;
    return false;
  }
  return true;
}

bool IsNamedFunction(const std::string& lower) { return ShapeOf(lower) != nullptr; }

int RawArgumentCount(const std::string& lower) {
  const FunctionShape* f = ShapeOf(lower);
  // An unknown name gives 0 just as a function without raw arguments does; IsNamedFunction tells
  // them apart.
  return f ? f->raw : 0;
}

TFormulaPtr NamedFunction(const std::string& lower, TFormulaArgs& a, std::string& error) {
  const FunctionShape* f = ShapeOf(lower);
  // Count is the length of raw, and the branches index items and simple by it, so the three
  // vectors must be equally long.
  const int n = static_cast<int>(a.Count());
  // An unknown name returns null with error untouched, unlike the failures below.
  if (!f) return nullptr;
  // Past this test the required arguments exist, so the branches may index them directly; optional
  // ones go through Take, which gives null when they are absent.
  if (n < f->least || (f->most >= 0 && n > f->most)) {
    error = "Неверное число аргументов функции";
    return nullptr;
  }
  const auto bad = [&](const char* why) -> TFormulaPtr {
    error = why;
    return nullptr;
  };
  const std::string& name = lower;
  if (name == "sqrt") return std::make_unique<TFormulaRadical>(Take(a, 0), nullptr);
  if (name == "root") return std::make_unique<TFormulaRadical>(Take(a, 0), Take(a, 1));
  // The simple flag decides the brackets: Sqr(x) is x with an upper 2, while Sqr(x+1) keeps (x+1)
  // together under it.
  if (name == "sqr") return Scripts(Bracketed(std::move(a.items[0]), a.simple[0]), UprightText(QStringLiteral("2")), nullptr);
  if (name == "pow") return Scripts(Bracketed(std::move(a.items[0]), a.simple[0]), Take(a, 1), nullptr);
  if (name == "abs") return std::make_unique<TFormulaFence>(Take(a, 0), '|', '|');
  if (name == "log") {
    TFormulaPtr sign = UprightText(QStringLiteral("log"));
    if (n == 2) sign = Scripts(std::move(sign), nullptr, Take(a, 1));
    return ChainOf(std::move(sign), Kern(0.17L), Bracketed(std::move(a.items[0]), a.simple[0]));
  }
  if (name == "ind") {
    TFormulaPtr base = Keep(a, 0);
    TFormulaPtr low = Take(a, 1);
    return Scripts(std::move(base), Take(a, 2), std::move(low));
  }
  if (name == "lim") {
    TFormulaPtr under = Take(a, 1);
    return ChainOf(std::make_unique<TFormulaUnderOver>(UprightText(QStringLiteral("lim")), std::move(under), nullptr),
                   Kern(0.17L), Keep(a, 0));
  }
  if (name == "func") {
    // Taken in a statement of its own because the order in which call arguments are evaluated is
    // not fixed, and Joined takes the whole vector away.
    TFormulaPtr head = Keep(a, 0);
    return ChainOf(std::move(head), std::make_unique<TFormulaFence>(Joined(std::move(a.items), 1), '(', ')'));
  }
  if (name == "diff" || name == "pdiff") return ChainOf(DiffSign(name[0] == 'p', nullptr), Keep(a, 0));
  if (name == "diffn" || name == "pdiffn") {
    TFormulaPtr order = Take(a, 1);
    return ChainOf(DiffSign(name[0] == 'p', std::move(order)), Keep(a, 0));
  }
  if (name == "diffr" || name == "pdiffr" || name == "diffrf" || name == "pdiffrf") {
    // df/dx (the function over the variable), or the operator d/dx before the function (..RF);
    // a third argument is the order: d^n f / dx^n.
    const bool partial = name[0] == 'p', before = name.back() == 'f';
    // The order stands both over the sign on top and over the variable below, but an element can
    // have only one owner. The copy for the top is built by again, and item 2 goes to the
    // variable. Without again the top sign has no order.
    TFormulaPtr top = DiffSign(partial, n == 3 && a.again ? Unwrap(a.again(2)) : nullptr);
    TFormulaPtr variable = Bracketed(std::move(a.items[1]), a.simple[1]);
    if (n == 3) variable = Scripts(std::move(variable), Take(a, 2), nullptr);
    TFormulaPtr bottom = ChainOf(DiffSign(partial, nullptr), std::move(variable));
    if (!before) return std::make_unique<TFormulaFraction>(ChainOf(std::move(top), Keep(a, 0)), std::move(bottom));
    return ChainOf(std::make_unique<TFormulaFraction>(std::move(top), std::move(bottom)), Kern(0.1L),
                   Bracketed(std::move(a.items[0]), a.simple[0]));
  }
  if (name == "strokes") {
    int count = 1;
    if (n == 2 && !WholeNumber(a.raw[1], 1, MaxStrokes, count)) return bad("Неверный аргумент функции Strokes");
    return ChainOf(Keep(a, 0), UprightText(QString(count, QChar(u'\u2032'))));
  }
  if (name == "fact") return ChainOf(Bracketed(std::move(a.items[0]), a.simple[0]), UprightText(QStringLiteral("!")));
  if (name == "at") {
    TFormulaPtr bar = std::make_unique<TFormulaFence>(Keep(a, 0), 0, '|');
    TFormulaPtr low = Take(a, 1);
    return Scripts(std::move(bar), Take(a, 2), std::move(low));
  }
  if (name == "line") return std::make_unique<TFormulaAccent>(Take(a, 0), TAccent::Bar);
  if (name == "vect") return std::make_unique<TFormulaAccent>(Take(a, 0), TAccent::Arrow);
  if (name == "cap") return std::make_unique<TFormulaAccent>(Take(a, 0), TAccent::Hat);
  if (name == "tilde") return std::make_unique<TFormulaAccent>(Take(a, 0), TAccent::Tilde);
  if (name == "points") {
    int count = 1;
    if (n == 2 && !WholeNumber(a.raw[1], 1, MaxDots, count)) return bad("Неверный аргумент функции Points");
    return std::make_unique<TFormulaAccent>(Take(a, 0), TAccent::Dots, count);
  }
  // The last letter of the name, l, r or c, is itself the alignment of the single column.
  if (name == "standl" || name == "standr" || name == "standc") return Grid(a, 0, 1, {name.back()});
  if (name == "matrix") {
    int rows = 0, columns = 0;
    if (!WholeNumber(a.raw[0], 1, MaxMatrixSide, rows) || !WholeNumber(a.raw[1], 1, MaxMatrixSide, columns))
      return bad("Неверный размер матрицы");
    // Both sides are at most 50, so the product cannot overflow. Fewer elements than cells are
    // accepted: a 2 by 2 matrix may be given three.
    if (n - 2 > rows * columns) return bad("Лишние элементы матрицы");
    std::vector<TFormulaPtr> cells;
    for (int k = 2; k < n; ++k) cells.push_back(Take(a, static_cast<size_t>(k)));
    return std::make_unique<TFormulaGrid>(rows, columns, std::move(cells), std::vector<char>(columns, 'c'));
  }
  if (name == "summa" || name == "prod") {
    TFormulaPtr sign = std::make_unique<TFormulaBigSign>(name == "summa" ? TBigSign::Sum : TBigSign::Product);
    TFormulaPtr low = Take(a, 1);
    // TFormulaUnderOver takes the lower part before the upper, the reverse of Scripts.
    sign = std::make_unique<TFormulaUnderOver>(std::move(sign), std::move(low), Take(a, 2));
    return ChainOf(std::move(sign), Kern(0.12L), Keep(a, 0));
  }
  if (name == "int" || name == "circ" || name == "intm") {
    int count = 1;
    // The argument after the integrand is the number of signs, from 2 up, so the lower limit of
    // this form is argument 2 and not 1.
    if (name == "intm" && !WholeNumber(a.raw[1], 2, MaxIntegrals, count)) return bad("Неверный аргумент функции IntM");
    TFormulaPtr sign = std::make_unique<TFormulaBigSign>(name == "circ" ? TBigSign::Contour : TBigSign::Integral, count);
    TFormulaPtr low = name == "int" ? Take(a, 1) : name == "circ" ? Take(a, 1) : Take(a, 2);
    TFormulaPtr up = name == "int" ? Take(a, 2) : nullptr;
    // With no limits the sign stays bare instead of becoming the base of empty scripts.
    if (low || up) sign = Scripts(std::move(sign), std::move(up), std::move(low));
    return ChainOf(std::move(sign), Kern(0.22L), Keep(a, 0));
  }
  if (name == "case") {
    // Arguments fill the rows in pairs; an odd count leaves the last row with one cell.
    TFormulaPtr grid = Grid(a, 0, 2, {'l', 'l'});
    return std::make_unique<TFormulaFence>(std::move(grid), '{', 0);
  }
  if (name == "system") return std::make_unique<TFormulaFence>(Grid(a, 0, 1, {'l'}), '{', 0);
  if (name == "comma") return Joined(std::move(a.items));
  if (name == "angle") return std::make_unique<TFormulaFence>(Joined(std::move(a.items)), '<', '>');
  if (name == "brackets") {
    // The first argument names the two brackets: "(]", "[)", "||", "{." and so on; "." is none.
    const std::string pair = Unquote(Trim(a.raw[0]));
    if (pair.size() != 2) return bad("Неверный аргумент функции Brackets");
    // A dot or a blank becomes a zero character, which the fence takes as no bracket on that side
    // and which skips the shape test below: "{." gives '{' on the left and nothing on the right.
    const auto shape = [](char c) { return c == '.' || c == ' ' ? '\0' : c; };
    const char left = shape(pair[0]), right = shape(pair[1]);
    if ((left && !IsFenceShape(left)) || (right && !IsFenceShape(right)) || left == 'D' || right == 'D')
      return bad("Неверный аргумент функции Brackets");
    return std::make_unique<TFormulaFence>(Joined(std::move(a.items), 1), left, right);
  }
  if (name == "num") return NumberFormat(a, error);
  // A name added to the table without a branch above ends here, as null with no message.
  return nullptr;
}

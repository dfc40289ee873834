/*
 * Turns the words of the markup into Qt values and checks the attribute texts of its tags. Colour,
 * pen and brush names go through fixed tables with a fallback for unknown words, so a lookup
 * cannot fail. SetCurrentColour keeps the two shared globals, the current colour name and its
 * QColor, in step. The list and picture checks each hold a table of rules by attribute name and
 * hand it to one common walker, which stops at the first bad value. SpecAttributePairs splits
 * fields the same way but reads values without judging them.
 */
#include "typeset/MarkupNames.h"

#include <array>
#include <functional>
#include <utility>

#include "context/Expression.h"
#include "foundation/Fields.h"
#include "foundation/TextHelpers.h"
#include "foundation/WordSearch.h"

// These two belong together: assigning one directly, rather than through SetCurrentColour, leaves
// the other at the earlier colour.
std::string SpecColourName;
QColor FormulaColour;

namespace {

// Red is the low byte here, so "maroon" is 0x000080 and "navy" 0x800000. ClNone needs more than 24
// bits and so cannot equal a real colour.
constexpr std::array<std::pair<const char*, std::uint32_t>, 17> ColourTable{{
    {"none", ClNone},       {"black", 0x000000},  {"maroon", 0x000080}, {"green", 0x008000},
    {"olive", 0x008080},    {"navy", 0x800000},   {"purple", 0x800080}, {"teal", 0x808000},
    {"gray", 0x808080},     {"silver", 0xC0C0C0}, {"red", 0x0000FF},    {"lime", 0x00FF00},
    {"yellow", 0x00FFFF},   {"blue", 0xFF0000},   {"fuchsia", 0xFF00FF}, {"aqua", 0xFFFF00},
    {"white", 0xFFFFFF},
}};

constexpr std::array<std::pair<const char*, Qt::PenStyle>, 5> PenTable{{
    {"psSolid", Qt::SolidLine},
    {"psDash", Qt::DashLine},
    {"psDot", Qt::DotLine},
    {"psDashDot", Qt::DashDotLine},
    {"psDashDotDot", Qt::DashDotDotLine},
}};

constexpr std::array<std::pair<const char*, Qt::BrushStyle>, 8> BrushTable{{
    {"bsSolid", Qt::SolidPattern},
    {"bsClear", Qt::NoBrush},
    {"bsHorizontal", Qt::HorPattern},
    {"bsVertical", Qt::VerPattern},
    {"bsFDiagonal", Qt::FDiagPattern},
    {"bsBDiagonal", Qt::BDiagPattern},
    {"bsCross", Qt::CrossPattern},
    {"bsDiagCross", Qt::DiagCrossPattern},
}};

// Value is deduced from the fallback alone, so the fallback must have the type the caller wants
// back.
template <typename Table, typename Value>
Value LookUp(const Table& table, const std::string& name, Value otherwise) {
  for (const auto& [word, value] : table)
    if (name == word) return value;
  return otherwise;
}

// Digits, or digits followed by "%".
bool IsDigitsOrPercent(const std::string& v) {
  // The size test refuses a lone "%", which has no digits in front; "50%" passes because "50" is
  // all digits.
  return IsDigits(v) || (v.size() > 1 && v.back() == '%' && IsDigits(v.substr(0, v.size() - 1)));
}

bool IsOneOf(const std::string& v, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (v == w) return true;
  return false;
}

// The rule of a checked attribute name for its unquoted, trimmed value; an unchecked name has
// no rule.
using AttrRule = std::function<bool(const std::string&)>;

// One field of an attribute text: its trimmed name and its raw value (quotes included).
void SplitAttributeField(const std::string& field, std::string& name, std::string& raw) {
  // Only the first "=" separates, so a value may hold more of them. A field without "=" gets an
  // empty raw value, which CheckAttributes refuses when the name has a rule.
  const size_t eq = field.find('=');
  name = Trim(eq == std::string::npos ? field : field.substr(0, eq));
  raw = eq == std::string::npos ? std::string() : field.substr(eq + 1);
}

// Walks the blank-separated name="value" fields (blanks inside quotes do not separate, runs of
// blanks count as one) and checks each field whose name has a rule: its value must stand in
// double quotes, and once unquoted and trimmed it must be empty or pass the rule.

bool CheckAttributes(const std::string& attributes, const std::function<const AttrRule*(const std::string&)>& ruleOf) {
  for (const std::string& field : SplitQuoteAware(attributes, " ")) {
    if (field.empty()) continue;
    std::string name, raw;
    SplitAttributeField(field, name, raw);
    const AttrRule* rule = ruleOf(name);
    if (!rule) continue;
    // The size test comes first so that a single quote character is not taken as both the opening
    // and the closing one, and so that size() - 2 below cannot wrap round.
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return false;
    const std::string value = Trim(raw.substr(1, raw.size() - 2));
    if (!value.empty() && !(*rule)(value)) return false;
  }
  return true;
}

// The result points into the caller's table, so that table must outlive its use; both callers keep
// theirs static. The loop must bind by reference, or the address would be that of a temporary
// copy.
template <size_t N>
const AttrRule* FindRule(const std::array<std::pair<const char*, AttrRule>, N>& rules, const std::string& name) {
  for (const auto& [word, rule] : rules)
    if (name == word) return &rule;
  return nullptr;
}

}  // namespace

std::uint32_t ColourValueByName(const std::string& name) { return LookUp(ColourTable, name, ClNone); }

QColor ColourFromValue(std::uint32_t bbggrr) {
  // Without this test the low three bytes of ClNone, all 0xFF, would come out as white.
  if (bbggrr == ClNone) return QColor();
  return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                static_cast<int>((bbggrr >> 16) & 0xFF));
}

QColor ColourByName(const std::string& name) { return ColourFromValue(ColourValueByName(name)); }

Qt::PenStyle PenStyleByName(const std::string& name) { return LookUp(PenTable, name, Qt::SolidLine); }

// An unknown name fills solid, so a misspelt "bsClear" paints instead of leaving the area empty.
Qt::BrushStyle BrushStyleByName(const std::string& name) { return LookUp(BrushTable, name, Qt::SolidPattern); }

bool IsSignedNumberText(const std::string& text) {
  return IsIntegerText(text) && text.find_first_of("0123456789") != std::string::npos;
}

void SetCurrentColour(const std::string& name) {
  SpecColourName = name;
  FormulaColour = ColourByName(name);
}

bool IsValidLinkTag(const std::string& line) {
  const size_t tag = line.find("[r](");
  if (tag == std::string::npos) return false;
  // The tag offset is 0-based and "(" is its fourth character: a tag at offset 0 gives 4.
  const int open = static_cast<int>(tag) + 4;  // 1-based position of "("
  const int close = FindMatchingClose(line, "(", ")", open);
  if (close == 0) return false;
  // Both parentheses stay in the text: [r](5,"a") has open 4 and close 10, giving the 7 characters
  // (5,"a"). The prefixes below rely on the leading "(" to match only at the start of the target.
  const std::string text = line.substr(open - 1, close - open + 1);
  bool named = false;
  for (const char* prefix : {"(https:", "(http:", "(mailto:", "(bmark:"})
    if (text.compare(0, std::string(prefix).size(), prefix) == 0) named = true;
  if (!named) {
    const size_t comma = text.find(',');
    // Skips the "(" and stops before the comma: in (5,"a") the comma is at 2, so one character,
    // "5", is taken. Without a comma the ")" stays in and the digit test fails.
    std::string page = text.substr(1, comma == std::string::npos ? std::string::npos : comma - 1);
    // A page number in a typeset source carries a mark in front (MarkSpecPageLinks).
    if (!page.empty() && page[0] == '\x01') page.erase(0, 1);
    if (!IsDigits(page)) return false;
  }
  const size_t shown = text.find(",\"");
  if (shown == std::string::npos) return false;
  // The search starts behind the opening quote so that this quote cannot also serve as the closing
  // one: (5,"") passes, (5,") does not.
  return text.find("\")", shown + 2) != std::string::npos;
}

bool IsValidListAttrs(const std::string& attributes) {
  static const std::array<std::pair<const char*, AttrRule>, 9> rules{{
      {"type", [](const std::string& v) { return IsOneOf(v, {"-1", "4r", "5r"}) || IsDigits(v); }},
      {"lioff", [](const std::string& v) { return v == "-1" || IsDigits(v); }},
      {"liposit", [](const std::string& v) { return IsOneOf(v, {"ins", "out"}); }},
      {"lilength", [](const std::string& v) { return IsDigits(v); }},
      {"listyle", [](const std::string& v) { return IsOneOf(v, {"i", "b", "u"}); }},
      {"lifont", [](const std::string& v) { return v == "msf"; }},
      {"lhsize", [](const std::string& v) { return IsOneOf(v, {"l", "s"}); }},
      {"liwidth", [](const std::string& v) { return v == "obj" || IsDigitsOrPercent(v); }},
      {"shift", [](const std::string& v) { return v == "obj" || IsDigitsOrPercent(v); }},
  }};
  // Names compare exactly, so "Type" has no rule and its value is not looked at.
  return CheckAttributes(attributes, [](const std::string& name) { return FindRule(rules, name); });
}

// Only offtitsz may carry a sign, and only width and height a percentage: width="50%" passes,
// hspace="50%" does not.
bool IsValidImageAttrs(const std::string& attributes) {
  static const std::array<std::pair<const char*, AttrRule>, 7> rules{{
      {"width", [](const std::string& v) { return IsDigitsOrPercent(v); }},
      {"height", [](const std::string& v) { return IsDigitsOrPercent(v); }},
      {"hspace", [](const std::string& v) { return IsDigits(v); }},
      {"vspace", [](const std::string& v) { return IsDigits(v); }},
      {"border", [](const std::string& v) { return IsDigits(v); }},
      {"offtitsz", [](const std::string& v) { return IsSignedNumberText(v); }},
      {"align", [](const std::string& v) { return IsOneOf(v, {"left", "right", "center", "line"}); }},
  }};
  return CheckAttributes(attributes, [](const std::string& name) { return FindRule(rules, name); });
}

// Quotes are optional here, unlike in the checks: width=50 align="left" gives (width, 50) and
// (align, left). A repeated name gives a pair each time, and a name without "=" an empty value.
std::vector<std::pair<std::string, std::string>> SpecAttributePairs(const std::string& attributes) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& field : SplitQuoteAware(attributes, " ")) {
    if (Trim(field).empty()) continue;
    std::string name, raw;
    SplitAttributeField(field, name, raw);
    raw = Trim(raw);
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
    pairs.emplace_back(name, Trim(raw));
  }
  return pairs;
}

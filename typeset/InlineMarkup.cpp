#include "typeset/InlineMarkup.h"

#include <array>
#include <vector>

#include "foundation/TextHelpers.h"
#include "foundation/WordSearch.h"
#include "typeset/MarkupNames.h"

namespace {

bool At(const std::string& s, size_t i, std::string_view tag) { return s.compare(i, tag.size(), tag) == 0; }

// The 0-based place of the ")" matching the "(" at 0-based open, npos when there is none:
// parentheses nest, and those inside double quotes (counted from the "(") are passed.
size_t MatchingParen(std::string_view s, size_t open) {
  int depth = 0;
  bool quoted = false;
  for (size_t x = open; x < s.size(); ++x) {
    const char c = s[x];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '(') {
      ++depth;
    } else if (!quoted && c == ')' && --depth == 0) {
      return x;
    }
  }
  return std::string::npos;
}

// The matching ")" of every "(" of a text, found in one pass: the same answers as MatchingParen,
// for texts with many tags whose ")" may be missing. A parenthesis is outside quotes as seen
// from a "(" exactly when as many double quotes stand before it as before the "(" (mod 2), so
// each of the two parities pairs its own parentheses.
class ParenPairs {
 public:
  explicit ParenPairs(const std::string& s) : close_(s.size(), std::string::npos) {
    std::vector<size_t> open[2];
    int parity = 0;
    for (size_t x = 0; x < s.size(); ++x) {
      if (s[x] == '"') {
        parity ^= 1;
      } else if (s[x] == '(') {
        open[parity].push_back(x);
      } else if (s[x] == ')' && !open[parity].empty()) {
        close_[open[parity].back()] = x;
        open[parity].pop_back();
      }
    }
  }
  size_t Close(size_t open) const { return open < close_.size() ? close_[open] : std::string::npos; }

 private:
  std::vector<size_t> close_;
};

// The parameter of the tag that starts at i and ends with "(" (tagLength characters with it);
// false when its ")" is missing. next receives the place behind the ")".
bool TagParameter(const std::string& s, size_t i, size_t tagLength, std::string& param, size_t& next) {
  const size_t close = MatchingParen(s, i + tagLength - 1);
  if (close == std::string::npos) return false;
  param = s.substr(i + tagLength, close - i - tagLength);
  next = close + 1;
  return true;
}

// A well-formed "[sp](N)" at i: N of 1 to MaxSpacingDigits decimal digits and its ")"; count and
// the length of the tag are returned.
bool SpacingTagAt(const std::string& s, size_t i, int& count, size_t& length) {
  if (!At(s, i, "[sp](")) return false;
  size_t j = i + 5;
  count = 0;
  while (j < s.size() && j - (i + 5) < MaxSpacingDigits && s[j] >= '0' && s[j] <= '9') count = count * 10 + (s[j++] - '0');
  if (j == i + 5 || j >= s.size() || s[j] != ')') return false;
  length = j + 1 - i;
  return true;
}

std::string Repeat(const std::string& filler, int count) {
  std::string out;
  out.reserve(filler.size() * static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) out += filler;
  return out;
}

// Every "[" + one or more blanks + "]" replaced by its blanks, as often as the text still holds
// one (so "[[ ]]" gives one blank). The output keeps its trailing blanks apart, so a "]" sees at
// once whether "[" and blanks end it.
std::string ReplaceBracketedBlanks(const std::string& s, bool& replaced) {
  std::string out;
  out.reserve(s.size());
  size_t pending = 0;
  for (char c : s) {
    if (c == ' ') {
      ++pending;
      continue;
    }
    if (c == ']' && pending > 0 && !out.empty() && out.back() == '[') {
      out.pop_back();
      replaced = true;
      while (!out.empty() && out.back() == ' ') {
        out.pop_back();
        ++pending;
      }
      continue;
    }
    out.append(pending, ' ');
    pending = 0;
    out.push_back(c);
  }
  out.append(pending, ' ');
  return out;
}

struct StyleTag {
  std::string_view text;
  char code;
};
constexpr std::array<StyleTag, 6> CombinedOpenings{{
    {"[i][u]", '4'}, {"[u][i]", '4'}, {"[i][b]", '5'}, {"[b][i]", '5'}, {"[b][u]", '6'}, {"[u][b]", '6'}}};
constexpr std::array<StyleTag, 3> SingleOpenings{{{"[i]", '1'}, {"[b]", '2'}, {"[u]", '3'}}};
constexpr std::array<StyleTag, 6> CombinedClosings{{{"[/u][/i]", '4'},
                                                    {"[/i][/u]", '4'},
                                                    {"[/b][/i]", '5'},
                                                    {"[/i][/b]", '5'},
                                                    {"[/u][/b]", '6'},
                                                    {"[/b][/u]", '6'}}};
constexpr std::array<StyleTag, 3> SingleClosings{{{"[/i]", '1'}, {"[/b]", '2'}, {"[/u]", '3'}}};

template <size_t N>
const StyleTag* TagAt(const std::string& s, size_t i, const std::array<StyleTag, N>& tags) {
  for (const StyleTag& t : tags)
    if (At(s, i, t.text)) return &t;
  return nullptr;
}

// A closing tag that meets no single open style rewrites the code of every character collected
// so far: all of them (kind All), or all but the formula characters (kind ButFormula). Such
// rewrites are only recorded while scanning and applied once at the end, so a long line with
// many of them costs no more than one pass.
struct CodeRewrite {
  size_t collected;  // characters collected when the tag was met
  bool all;
  char code;
};

// What a chain of rewrites makes of each of the ten codes.
using CodeMap = std::array<char, 10>;

char ApplyRewrite(const CodeRewrite& r, char code) { return r.all || code != '9' ? r.code : code; }

// The codes of the collected characters after the rewrites. Character i is touched by every
// rewrite recorded after it was collected; walking the characters from the last, the rewrites
// that touch it grow at the early end, so one map is extended instead of replaying them all.
void ApplyRewrites(std::vector<char>& codes, const std::vector<CodeRewrite>& rewrites) {
  CodeMap map;
  for (int c = 0; c < 10; ++c) map[c] = static_cast<char>('0' + c);
  size_t k = rewrites.size();
  for (size_t i = codes.size(); i-- > 0;) {
    while (k > 0 && rewrites[k - 1].collected > i) {
      const CodeRewrite& r = rewrites[--k];
      CodeMap earlier;
      for (int c = 0; c < 10; ++c) earlier[c] = map[ApplyRewrite(r, static_cast<char>('0' + c)) - '0'];
      map = earlier;
    }
    codes[i] = map[codes[i] - '0'];
  }
}

bool IsBlankText(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The tag pair of a style: the base style names "i" ... "bu", or the run codes "1" ... "6".
bool StylePair(const std::string& style, std::string& open, std::string& close) {
  static const std::array<std::array<const char*, 4>, 6> pairs{{
      {"i", "1", "[i]", "[/i]"},
      {"b", "2", "[b]", "[/b]"},
      {"u", "3", "[u]", "[/u]"},
      {"iu", "4", "[i][u]", "[/u][/i]"},
      {"ib", "5", "[i][b]", "[/b][/i]"},
      {"bu", "6", "[b][u]", "[/u][/b]"},
  }};
  for (const auto& p : pairs)
    if (style == p[0] || style == p[1]) {
      open = p[2];
      close = p[3];
      return true;
    }
  return false;
}

}  // namespace

std::string ExpandSpacingTags(const std::string& text, const std::string& filler) {
  if (text.find("[sp](") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    int count = 0;
    size_t length = 0;
    if (SpacingTagAt(text, i, count, length)) {
      out += Repeat(filler, count);
      i += length;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

void CutAtExpandedColumns(const std::string& text, size_t columns, std::string& head, std::string& tail) {
  head.clear();
  size_t i = 0;
  while (i < text.size() && head.size() < columns) {
    int count = 0;
    size_t length = 0;
    if (SpacingTagAt(text, i, count, length)) {
      head += Repeat(" ", count);
      i += length;
    } else {
      head.push_back(text[i++]);
    }
  }
  // A tag the cut falls in leaves its other blanks to the tail.
  tail = head.size() > columns ? head.substr(columns) : std::string();
  head.resize(std::min(head.size(), columns));
  tail += text.substr(i);
}

std::string ExpandLeadingSpacingTag(const std::string& text, const std::string& filler) {
  int count = 0;
  size_t length = 0;
  if (!SpacingTagAt(text, 0, count, length)) return text;
  return Repeat(filler, count) + text.substr(length);
}

std::string CollapseToSpacingTags(const std::string& text, const std::string& filler, bool single) {
  if (filler.empty()) return text;
  std::string out;
  int run = 0;
  for (size_t i = 0; i < text.size();) {
    if (At(text, i, filler)) {
      ++run;
      i += filler.size();
      continue;
    }
    if (run > 1 || (run == 1 && single))
      out += "[sp](" + std::to_string(run) + ")";
    else if (run == 1)
      out += filler;
    run = 0;
    out.push_back(text[i++]);
  }
  return out;
}

std::string LeadingBlanksToSpTag(const std::string& text) {
  std::string tag, rest = text;
  if (!text.empty() && text[0] == '[') {
    const int close = FindMatchingClose(text, "[", "]", 1);  // 1-based
    if (close > 0) {
      tag = text.substr(0, close);
      rest = text.substr(close);
      if (!rest.empty() && rest[0] == '(') {
        const size_t paren = MatchingParen(rest, 0);
        if (paren != std::string::npos) {
          tag += rest.substr(0, paren + 1);
          rest = rest.substr(paren + 1);
        }
      }
    }
  }
  const int n = FirstNonBlankPos(rest) - 1;
  if (n < 1) return text;
  return tag + "[sp](" + std::to_string(n) + ")" + rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
}

namespace {

// A whole number of digits held to limit: false (and limit) when it is bigger.
bool HeldNumber(const std::string& digits, int limit, int& value) {
  const size_t first = std::min(digits.find_first_not_of('0'), digits.size());
  if (digits.size() - first > 9 || !ParseIntText(digits.substr(first).empty() ? "0" : digits.substr(first), value) ||
      value > limit) {
    value = limit;
    return false;
  }
  return true;
}

}  // namespace

std::string GetSizeTagValue(const std::string& text, bool* held) {
  if (held) *held = false;
  const size_t at = text.find("[sz](");
  std::string param;
  size_t next = 0;
  if (at == std::string::npos || !TagParameter(text, at, 5, param, next)) return {};
  if (!IsSignedNumberText(param)) return std::string();
  const bool negative = param[0] == '-';
  int value = 0;
  if (HeldNumber(param.substr(param[0] == '-' || param[0] == '+' ? 1 : 0), SpecSizeDeltaLimit, value)) return param;
  if (held) *held = true;
  return std::to_string(negative ? -value : value);
}

bool ReadShiftTag(const std::string& text, int& first, int& total) {
  first = total = 0;
  const size_t at = text.find("[sh](");
  std::string param;
  size_t next = 0;
  if (at == std::string::npos || !TagParameter(text, at, 5, param, next)) return false;
  std::string j1 = param, j2;
  const size_t bar = param.find('|');
  if (bar != std::string::npos) {
    j1 = Trim(param.substr(0, bar));
    j2 = Trim(param.substr(bar + 1));
  }
  bool held = false;
  // A part counts when it is all digits; a bigger one than the limit counts the limit.
  const auto value = [&held](const std::string& part) {
    int v = 0;
    if (!IsDigits(part)) return 0;
    if (!HeldNumber(part, SpecShiftLimit, v)) held = true;
    return v;
  };
  first = value(j1);
  total = first + value(j2);
  return held;
}

std::string StripStyleTags(const std::string& text, bool keepStyles) {
  // Most words of a paragraph hold no tag at all; the line breaker asks for each of them.
  if (text.find('[') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  const ParenPairs parens(text);
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '[') {
      if (!keepStyles) {
        const StyleTag* t = TagAt(text, i, SingleOpenings);
        if (!t) t = TagAt(text, i, SingleClosings);
        if (t) {
          i += t->text.size();
          continue;
        }
      }
      if (At(text, i, "[cl](") && parens.Close(i + 4) != std::string::npos) {
        i = parens.Close(i + 4) + 1;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

std::string BrTagsToLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (At(text, i, "[br]")) {
      out += "\r\n";
      i += 4;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

std::string JoinLinesWithBr(const TStringList* lines) {
  std::string out;
  if (!lines) return out;
  for (int i = 0; i < lines->Count(); ++i) out += (*lines)[i] + "[br]";
  return out;
}

bool SplitStyledRuns(const std::string& line, TStringList& runs, TStringList& codes) {
  runs.Clear();
  codes.Clear();
  bool replaced = false;
  std::string s = ExpandSpacingTags(line, " ");
  if (s.find("[ ") != std::string::npos) s = ReplaceBracketedBlanks(s, replaced);

  std::string kept;
  std::vector<char> keptCodes;
  std::vector<char> stack;
  std::vector<CodeRewrite> rewrites;
  char lastCode = 0;  // the code the last collected character has now, rewrites included
  bool styled = false;
  const auto rewrite = [&](bool all, char code) {
    if (keptCodes.empty()) return;
    rewrites.push_back({keptCodes.size(), all, code});
    lastCode = ApplyRewrite(rewrites.back(), lastCode);
    styled = true;
  };

  for (size_t i = 0; i < s.size();) {
    // Inside a formula only its end is a tag: "[i]" and the like are the formula's own text (an
    // index), never a style.
    const bool inFormula = !stack.empty() && stack.back() == '9';
    if (s[i] == '[' && At(s, i, "[/s]")) {
      if (stack.size() == 1 || stack.size() == 2)
        stack.pop_back();
      else
        rewrite(true, '9');
      i += 4;
      continue;
    }
    if (s[i] == '[' && !inFormula) {
      if (const StyleTag* t = TagAt(s, i, CombinedOpenings)) {
        stack.push_back(t->code);
        i += t->text.size();
        continue;
      }
      if (const StyleTag* t = TagAt(s, i, SingleOpenings)) {
        stack.push_back(t->code);
        i += t->text.size();
        continue;
      }
      if (At(s, i, "[s]")) {
        const char top = stack.empty() ? '0' : stack.back();
        stack.clear();
        if (top != '0') stack.push_back(top);
        stack.push_back('9');
        if (!keptCodes.empty() && lastCode == '9') {
          // A formula ends right here: the two join into one, through the "&" the "]" becomes.
          s[i + 2] = '&';
          i += 2;
        } else {
          i += 3;
        }
        continue;
      }
      const StyleTag* closing = TagAt(s, i, CombinedClosings);
      if (!closing) closing = TagAt(s, i, SingleClosings);
      if (closing) {
        if (stack.size() == 1)
          stack.pop_back();
        else
          rewrite(!stack.empty(), closing->code);
        i += closing->text.size();
        continue;
      }
      if (At(s, i, "[p]")) {
        i += 3;
        continue;
      }
      if (At(s, i, "[pp]") || At(s, i, "[/p]") || At(s, i, "[br]")) {
        i += 4;
        continue;
      }
    }
    lastCode = stack.empty() ? '0' : stack.back();
    if (!stack.empty()) styled = true;
    kept.push_back(s[i++]);
    keptCodes.push_back(lastCode);
  }

  if (!styled) {
    runs.Add(kept);
    codes.Add("0");
    return replaced;
  }
  ApplyRewrites(keptCodes, rewrites);
  for (size_t i = 0; i < kept.size();) {
    size_t j = i + 1;
    while (j < kept.size() && keptCodes[j] == keptCodes[i]) ++j;
    runs.Add(kept.substr(i, j - i));
    codes.Add(std::string(1, keptCodes[i]));
    i = j;
  }
  return true;
}

bool SplitColourRuns(TStringList& runs, TStringList& codes, TStringList& colours) {
  colours.Clear();
  bool any = false;
  for (int i = 0; i < runs.Count(); ++i)
    if (runs[i].find("[cl](") != std::string::npos) any = true;
  if (!any) {
    for (int i = 0; i < runs.Count(); ++i) colours.Add("none");
    return false;
  }
  std::string current = SpecColourName.empty() ? "none" : SpecColourName;

  // Each run is walked piece by piece. A piece is head (its leading blanks, put back after a
  // leading tag) + body, a view into the run's text, so a run of many tags is cut without
  // copying its rest again and again. A piece without a tag of its own takes the current colour.
  TStringList outRuns, outCodes;
  colours.Clear();
  for (int i = 0; i < runs.Count(); ++i) {
    const std::string& text = runs[i];
    const std::string& code = codes[i];
    const auto put = [&](std::string piece, const std::string& colour) {
      outRuns.Add(piece);
      outCodes.Add(code);
      colours.Add(colour);
    };
    std::string head;
    std::string_view body = text;
    // The "[cl](none)" at place at of rest: the text before it (front in front) keeps the current
    // colour; the text behind it, unless empty or a lone double quote, is walked on.
    const auto endColour = [&](const std::string& front, std::string_view rest, size_t at) {
      put(front + std::string(rest.substr(0, at)), current);
      current = "none";
      head.clear();
      body = rest.substr(at + 10);
      return !body.empty() && body != "\"";
    };
    for (;;) {
      const size_t tag = body.find("[cl](");
      const size_t close = tag == std::string_view::npos ? tag : MatchingParen(body, tag + 4);
      if (close == std::string_view::npos) {  // no tag, or one without its ")": text as it is
        put(head + std::string(body), current);
        break;
      }
      const std::string name(body.substr(tag + 5, close - tag - 5));
      const std::string before = head + std::string(body.substr(0, tag));
      const bool first = IsBlankText(before);
      if (name == "none") {
        if (!endColour(head, body, tag)) break;
        continue;
      }
      if (!first && before.back() != '"') {
        // The text before the tag keeps the colour so far; the tag starts a piece of its own.
        put(before, current);
        head.clear();
        body = body.substr(tag);
        continue;
      }
      current = name;
      head = first ? before : std::string();
      body = body.substr(close + 1);
      const size_t nextTag = body.find("[cl](");
      if (nextTag != std::string_view::npos && body.compare(nextTag, 10, "[cl](none)") == 0) {
        if (!endColour(head, body, nextTag)) break;
      } else if (nextTag == std::string_view::npos) {
        put(head + std::string(body), name);
        break;
      }
      // Another colour tag follows in the same piece: it is taken on the next round.
    }
  }
  runs = std::move(outRuns);
  codes = std::move(outCodes);
  return true;
}

std::string ApplyBaseStyle(const std::string& line, const std::string& baseStyle) {
  std::string baseOpen, baseClose;
  StylePair(baseStyle, baseOpen, baseClose);
  TStringList runs, codes;
  SplitStyledRuns(line, runs, codes);
  std::string out;
  for (int i = 0; i < runs.Count(); ++i) {
    const std::string& run = runs[i];
    const std::string& code = codes[i];
    if (run.empty()) continue;
    if (run.find("[ml]") != std::string::npos || run.find("[fl]") != std::string::npos) {
      out += run;
    } else if (code == "9") {
      out += "[s]" + run + "[/s] ";
    } else if (!IsBlankText(run)) {
      std::string open, close;
      std::string body = run;
      if (code == "0") {
        open = baseOpen;
        close = baseClose;
        body = TrimLeft(body);
      } else {
        StylePair(code, open, close);
      }
      out += open + CollapseToSpacingTags(body, " ", false) + close + " ";
    } else {
      out = TrimRight(out) + "[sp](" + std::to_string(run.size()) + ")";
    }
  }
  return TrimRight(out);
}

void JoinTextIntoFormulas(std::string& line) {
  if (line.find("[s]") == std::string::npos) return;
  const auto stopsLeft = [](char c) { return c == ' ' || c == ')' || c == ']' || c == '"'; };
  const auto stopsRight = [](char c) { return c == ' ' || c == '[' || c == '"'; };
  const auto glued = [](std::string part) {
    if (part.find_first_of("()") != std::string::npos) QuoteText(part);
    return part;
  };
  std::string out;
  size_t copied = 0;  // the line is copied to out up to here
  for (size_t open = line.find("[s]"); open != std::string::npos; open = line.find("[s]", copied)) {
    const size_t close = line.find("[/s]", open + 3);
    if (close == std::string::npos) break;
    size_t prefix = open;
    while (prefix > copied && !stopsLeft(line[prefix - 1])) --prefix;
    size_t suffixEnd = close + 4;
    while (suffixEnd < line.size() && !stopsRight(line[suffixEnd])) ++suffixEnd;
    const std::string before = line.substr(prefix, open - prefix);
    const std::string after = line.substr(close + 4, suffixEnd - close - 4);
    out.append(line, copied, prefix - copied);
    out += "[s]";
    if (!IsBlankText(before)) out += "String(" + glued(before) + ")&";
    out.append(line, open + 3, close - open - 3);
    if (!IsBlankText(after)) out += "&String(" + glued(after) + ")";
    out += "[/s]";
    copied = suffixEnd;
  }
  out.append(line, copied, std::string::npos);
  line = std::move(out);
}

// The words of a paragraph as tokens for the line breaker.
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "foundation/Hyphenation.h"
#include "foundation/TextHelpers.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MathLayout.h"
#include "typeset/SpecLineBreak.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Every "[cl](" ... ")" tag removed.
std::string WithoutColourTags(std::string s) {
  for (size_t at = s.find("[cl]("); at != std::string::npos; at = s.find("[cl](", at)) {
    const size_t close = s.find(')', at);
    if (close == std::string::npos) break;
    s.erase(at, close - at + 1);
  }
  return s;
}

// The opening tags of the styles, combined pairs first so that they are found before their
// halves; the style code of each.
struct StyleTag {
  const char* open;
  const char* close;
  char code;
};
constexpr std::array<StyleTag, 9> OpeningTags{{{"[i][u]", "[/u][/i]", '4'},
                                               {"[u][i]", "[/i][/u]", '4'},
                                               {"[i][b]", "[/b][/i]", '5'},
                                               {"[b][i]", "[/i][/b]", '5'},
                                               {"[b][u]", "[/u][/b]", '6'},
                                               {"[u][b]", "[/b][/u]", '6'},
                                               {"[i]", "[/i]", '1'},
                                               {"[b]", "[/b]", '2'},
                                               {"[u]", "[/u]", '3'}}};

const StyleTag* OpeningAtStart(const std::string& s) {
  for (const StyleTag& t : OpeningTags)
    if (StartsWith(s, t.open)) return &t;
  return nullptr;
}
const StyleTag* ClosingAtEnd(const std::string& s) {
  for (const StyleTag& t : OpeningTags)
    if (EndsWith(s, t.close)) return &t;
  return nullptr;
}
// The style whose opening tags are exactly these; null for none.
const StyleTag* StyleOpenedBy(const std::string& tags) {
  for (const StyleTag& t : OpeningTags)
    if (tags == t.open) return &t;
  return nullptr;
}
bool IsCombined(const StyleTag& t) { return t.code >= '4'; }

// The closing tag "M ends with": the first occurrence of the tag forms the text's last characters.
bool EndsWithFirst(const std::string& s, const std::string& tag) {
  return EndsWith(s, tag) && s.find(tag) == s.size() - tag.size();
}

// A link tag "[r](" target "," "\"" text "\"" ")" found in a word.
struct LinkTag {
  std::string Target, Text;
  size_t End = 0;  // just after its ")"
};
// The link tag whose "[r](" stands at tag; false when it is not closed (malformed).
bool ReadLinkTag(const std::string& word, size_t tag, LinkTag& link) {
  const size_t comma = word.find(',', tag);
  const size_t quote1 = comma == std::string::npos ? comma : word.find('"', comma);
  const size_t quote2 = quote1 == std::string::npos ? quote1 : word.find('"', quote1 + 1);
  const size_t close = quote2 == std::string::npos ? quote2 : word.find(')', quote2);
  if (close == std::string::npos) return false;
  link.Target = word.substr(tag + 4, comma - tag - 4);
  link.Text = word.substr(quote1 + 1, quote2 - quote1 - 1);
  link.End = close + 1;
  return true;
}

// The end of the "(" ... ")" argument that opens at open (balanced parentheses); npos when open.
size_t MatchingParen(const std::string& s, size_t open) {
  int depth = 0;
  bool quoted = false;
  for (size_t i = open; i < s.size(); ++i) {
    if (s[i] == '"') quoted = !quoted;
    if (quoted) continue;
    if (s[i] == '(') ++depth;
    if (s[i] == ')' && --depth == 0) return i;
  }
  return std::string::npos;
}

// Literal texts of formulas with blanks in them get double quotes, so the blank stays inside one
// argument of String(...).
void QuoteStringArguments(std::string& line) {
  static const char* const Before = "]&=><(,";
  for (size_t at = line.find("String("); at != std::string::npos; at = line.find("String(", at + 7)) {
    if (at == 0 || !Holds(Before, std::string(1, line[at - 1]))) continue;
    if (line.find("[/s]", at) == std::string::npos) break;
    const size_t open = at + 6;
    const size_t close = MatchingParen(line, open);
    if (close == std::string::npos) break;
    const std::string argument = line.substr(open + 1, close - open - 1);
    if (Holds(argument, " ") && argument[0] != '"') {
      line.insert(close, "\"");
      line.insert(open + 1, "\"");
    }
  }
}

// Cuts line i before the first "[s]" glued to the text before it or standing after a double
// quote of the line (unless the whole line is quoted), and after the first "[/s]" glued to the
// text after it; the rest becomes the next line. True when it cut.
bool CutAtGluedFormula(TStringList& lines, int i, int headingLevel) {
  std::string& line = lines[i];
  const bool quotedLine = line.size() >= 2 && line.front() == '"' && line.back() == '"';
  for (size_t at = quotedLine ? std::string::npos : line.find("[s]"); at != std::string::npos;
       at = line.find("[s]", at + 3))
    if (at > 0 && (line[at - 1] != ' ' || line.rfind('"', at) != std::string::npos)) {
      const std::string rest = line.substr(at);
      line.resize(at);
      lines.Insert(i + 1, rest);
      return true;
    }
  for (size_t at = line.find("[/s]"); at != std::string::npos; at = line.find("[/s]", at + 4)) {
    const size_t after = at + 4;
    if (after < line.size() && (headingLevel > 0 || line[after] != ' ')) {
      const std::string rest = line.substr(after);
      line.resize(after);
      lines.Insert(i + 1, rest);
      return true;
    }
  }
  return false;
}

// Blanks inside formula spans become code 1, so that a formula stays one word. A blank is inside
// when the last "[s]" before it is closed by a "[/s]" after it; one walk over the line.
void MarkFormulaBlanks(std::string& line) {
  for (size_t open = line.find("[s]"); open != std::string::npos;) {
    const size_t next = line.find("[s]", open + 1);
    const size_t close = line.find("[/s]", open + 3);
    const size_t end = std::min(next, close);
    if (close != std::string::npos)
      for (size_t p = open + 3; p < end; ++p)
        if (line[p] == ' ') line[p] = '\x01';
    open = next;
  }
}

// The words of a line: blank-separated fields, runs of blanks counting as one; with quoted,
// blanks inside double quotes do not separate. The text of a link tag ("[r](" target ",\"" text
// "\")") is never parted: a link is one word however its line is read.
std::vector<std::string> SplitWords(const std::string& line, bool quoted) {
  std::vector<std::string> words;
  std::string word;
  bool inQuotes = false;
  int link = 0;  // 1: inside a link tag, 2: inside its quoted text
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"' && quoted) inQuotes = !inQuotes;
    if (link == 0 && c == '[' && line.compare(i, 4, "[r](") == 0) link = 1;
    else if (link == 1 && c == '"') link = 2;
    else if (link == 2 && c == '"' && i + 1 < line.size() && line[i + 1] == ')') link = 0;
    else if (link == 1 && c == ')') link = 0;
    if (c == ' ' && !inQuotes && link != 2) {
      if (!word.empty()) words.push_back(word);
      word.clear();
      continue;
    }
    word.push_back(c);
  }
  if (!word.empty()) words.push_back(word);
  if (words.empty()) words.emplace_back();
  return words;
}

// Measures texts with the shared font and canvas of one breaking call. A text without tags longer
// than a few thousand characters is measured in pieces, the widths added: the text layout counts a
// line's width in a fixed-point number that runs over some 33 million pixels, which the word of a
// few hundred thousand letters passes on the measuring page (its width then came out below a line's
// and it stood on one line, far off the page).
struct Measurer {
  const QPaintDevice* canvas;
  const std::string& fontName;
  int size;
  int Text(const std::string& markup) const {
    constexpr size_t kPiece = 4096;
    if (markup.size() <= kPiece || markup.find('[') != std::string::npos)
      return CanvasSpecTextWidth(canvas, fontName, size, 0, 0, markup);
    long long width = 0;
    for (size_t at = 0; at < markup.size(); at += kPiece)
      width += CanvasSpecTextWidth(canvas, fontName, size, 0, 0, markup.substr(at, kPiece));
    return static_cast<int>(std::min<long long>(width, std::numeric_limits<int>::max() / 2));
  }
};

// The width of a link word as the breaker counts it: its shown text (the link texts with what
// stands around them, style tags out) as one formula string.
int LinkWordWidth(const Measurer& measure, std::string shown) {
  shown = StripStyleTags(ExpandSpacingTags(shown, " "), false);
  if (Holds(shown, "(") || Holds(shown, ")")) shown = "\"" + shown + "\"";
  return measure.Text("[s]String(" + shown + ")[/s]");
}

// The opening tag of a style code (for 4 to 6 the pair that mirrors the closing tags given).
std::string OpeningOf(char code) {
  for (const StyleTag& t : OpeningTags)
    if (t.code == code) return t.open;
  return {};
}

class Tokenizer {
 public:
  Tokenizer(const QPaintDevice* canvas, const std::string& fontName, int size, int headingLevel, int widthSign,
            int blankWidth)
      : measure_{canvas, fontName, size}, headingLevel_(headingLevel), widthSign_(widthSign), blank_(blankWidth) {}

  std::vector<SpecToken> Run(bool firstLineIndent, TStringList& lines) {
    if (AbzSize > 0 && firstLineIndent) {
      SpecToken indent;
      indent.Text = std::string(static_cast<size_t>(AbzSize), ' ');
      indent.Width = AbzSize * blank_;
      indent.IndentToken = true;
      tokens_.push_back(indent);
    }
    CutForcedBreaks(lines);
    for (int i = 0; i < lines.Count(); ++i) {
      if (Holds(lines[i], "[/s]")) QuoteStringArguments(lines[i]);
      while (CutAtGluedFormula(lines, i, headingLevel_)) {
      }
    }
    for (int i = 0; i < lines.Count(); ++i) MarkFormulaBlanks(lines[i]);
    for (int i = 0; i < lines.Count(); ++i) WordsOfLine(lines[i]);
    return std::move(tokens_);
  }

 private:
  static void CutForcedBreaks(TStringList& lines) {
    for (int i = 0; i < lines.Count(); ++i) {
      lines[i] = TrimRight(lines[i]);
      const size_t at = lines[i].find("[br]");
      if (at == std::string::npos || at + 4 >= lines[i].size()) continue;
      const std::string rest = lines[i].substr(at + 4);
      lines[i].resize(at + 4);
      lines.Insert(i + 1, rest);
    }
  }

  void WordsOfLine(std::string line) {
    bool heading = false;
    if (StartsWith(line, "[h") && Holds(line, "[/h")) {
      heading = true;
      const size_t close = line.find("[/h");
      size_t end = line.find(']', close);
      end = end == std::string::npos ? line.size() : end + 1;
      for (;;) {  // the forced breaks after the heading belong to it
        const size_t next = line.find_first_not_of(' ', end);
        if (next == std::string::npos || line.compare(next, 4, "[br]") != 0) break;
        end = next + 4;
      }
      headingPart_ = line.substr(0, end);
      SpecCurrentSourceLine = "[h]";
      if (StartsWith(line, "[h1]")) headingLevel_ = 1;
      if (StartsWith(line, "[h2]")) headingLevel_ = 2;
      if (StartsWith(line, "[h3]")) headingLevel_ = 3;
      const size_t titleStart = line.find(']') + 1;
      std::string title = line.substr(titleStart, close - std::min(close, titleStart));
      std::replace(title.begin(), title.end(), '"', '\x02');
      line = "\"" + title + "\"" + line.substr(end);
    }
    if (StartsWith(line, "[br]")) {
      SpecToken token;
      token.Text = line;
      tokens_.push_back(token);
      return;
    }
    long long quotes = std::count(line.begin(), line.end(), '"');
    if (widthSign_ < 0 && !StartsWith(SpecCurrentSourceLine, "[h") && quotes % 2 == 0) quotes = 1;
    const bool quotedWords = quotes > 0 && quotes % 2 == 0;
    const std::vector<std::string> words = SplitWords(line, quotedWords);
    for (size_t w = 0; w < words.size(); ++w) Word(words[w], w == 0, heading && w == 0);
  }

  void Word(std::string word, bool firstOfLine, bool headingTitle) {
    SpecToken token;
    if (StartsWith(word, "[s]")) std::replace(word.begin(), word.end(), '\x01', ' ');
    if (headingTitle && StartsWith(word, "\"")) {
      int height = 0;
      MeasureSpecLine(measure_.canvas, measure_.fontName, measure_.size, height, token.Width, word, headingLevel_);
      std::replace(word.begin(), word.end(), '\x02', '"');
      token.Text = word;
      if (SpecCurrentSourceLine == "[h]") {
        token.Text = headingPart_;
        SpecCurrentSourceLine.clear();
      }
      tokens_.push_back(token);
      return;
    }
    if (Holds(word, "[r](")) {
      Link(word, token);
      tokens_.push_back(token);
      return;
    }
    if (StartsWith(word, "[sp](") && word.find(')') == word.size() - 1) {
      token.Text = word;
      token.Width = word == "[sp](0)" ? 0 : measure_.Text(word);
      tokens_.push_back(token);
      return;
    }
    bool formula = false;
    bool styledWhole = false;  // measured as one element of the opening tag's style
    Styles(word, token, formula, styledWhole);
    if (!Measure(word, token, formula, styledWhole, firstOfLine)) return;
    token.Text = word;
    if (Trim(word).empty()) token.OpenTags = token.CloseTags = "";
    tokens_.push_back(token);
  }

  void Styles(std::string& word, SpecToken& token, bool& formula, bool& styledWhole) {
    if (word.find('[') == std::string::npos) {
      // No tag (every style tag begins with "["): the word takes the style running on from the
      // words before it, as the last branch below finds, without looking for each tag in turn.
      token.StyleCode = lastStyle_ >= "1" && lastStyle_ <= "6" && (tokens_.empty() || tokens_.back().CloseTags.empty())
                            ? lastStyle_
                            : std::string("0");
      lastStyle_ = token.StyleCode;
      return;
    }
    std::string m = WithoutColourTags(Trim(ExpandSpacingTags(word, " ")));
    EraseAll(m, "[br]");
    if (const StyleTag* open = OpeningAtStart(m)) {
      token.OpenTags = open->open;
      EraseFirst(word, open->open);
      std::string tail = m;
      for (const char* mark : {"[ml][fl]", "[fl]", "[ml]"})
        if (EndsWith(tail, mark)) {
          tail.resize(tail.size() - std::string(mark).size());
          break;
        }
      const StyleTag* close = ClosingAtEnd(tail);
      if (close && IsCombined(*close) == IsCombined(*open) && EndsWithFirst(tail, close->close)) {
        token.CloseTags = close->close;
        EraseLast(word, close->close);
        token.StyleCode = std::string(1, open->code);
      } else if (Holds(word, "[/")) {
        token.StyleCode = "0";
        styledWhole = true;
        styledCode_ = open->code;
      } else {
        token.StyleCode = std::string(1, open->code);
      }
      lastStyle_ = token.StyleCode;
      return;
    }
    const StyleTag* close = ClosingAtEnd(m);
    if (close && EndsWithFirst(m, close->close) && !Holds(word, close->open)) {
      token.CloseTags = close->close;
      EraseLast(word, close->close);
      token.StyleCode = std::string(1, close->code);
    } else if (HoldsPieceOfOneStyle(word)) {
      token.StyleCode = "0";
    } else if (StartsWith(word, "[s]")) {
      formula = true;
      word.erase(0, 3);
      if (EndsWith(word, "[/s]")) word.resize(word.size() - 4);
      token.OpenTags = "[s]";
      token.CloseTags = "[/s]";
      token.StyleCode = "0";
    } else if (lastStyle_ >= "1" && lastStyle_ <= "6") {
      token.StyleCode = !tokens_.empty() && !tokens_.back().CloseTags.empty() ? "0" : lastStyle_;
    } else {
      token.StyleCode = "0";
      for (const StyleTag& t : OpeningTags)
        if (Holds(word, t.open)) {
          token.StyleCode = std::string(1, t.code);
          break;
        }
    }
    lastStyle_ = token.StyleCode;
  }

  static bool HoldsPieceOfOneStyle(const std::string& word) {
    for (const StyleTag& t : OpeningTags)
      if (Holds(word, t.open) && Holds(word, t.close)) return true;
    return false;
  }

  // Measures the word; false when it makes no token (an empty first word of a line).
  bool Measure(const std::string& word, SpecToken& token, bool formula, bool styledWhole, bool firstOfLine) {
    std::string text = word;
    EraseAll(text, "[br]");
    for (const char* mark : {"[fl]", "[ml]", "[%]"}) EraseFirst(text, mark);
    if (StartsWith(text, "[m](")) {
      const size_t close = text.find(')');
      text.erase(0, close == std::string::npos ? text.size() : close + 1);
    }
    if (text.empty() && firstOfLine) return false;
    if (text.empty()) text = " ";
    std::string bare = WithoutColourTags(word);
    EraseAll(bare, "[ml]");
    EraseAll(bare, "[sp](0)");
    if (text == " " || (bare.empty() && !word.empty())) {
      token.Width = 0;
      return true;
    }
    if (formula) {
      token.Width = measure_.Text("[s]" + text + "[/s]");
      return true;
    }
    if (styledWhole) {
      token.Width = measure_.Text(OpeningOf(styledCode_) + StripStyleTags(text, false));
      return true;
    }
    const char code = token.StyleCode[0];
    if (code >= '1' && code <= '6') {
      const std::string opening = OpeningOf(code);
      const bool opensInside = Holds(text, opening) || Holds(text, SwappedPair(opening));
      std::string closing;
      for (const StyleTag& t : OpeningTags)
        if (t.code == code && Holds(text, t.close)) closing = t.close;
      if (!closing.empty() && token.CloseTags.empty()) {
        // The style ends inside this word: what follows the closing tag is plain.
        token.StyleCode = "0";
        lastStyle_ = "0";
      }
      token.Width = measure_.Text(opensInside ? text : opening + text);
      return true;
    }
    token.Width = measure_.Text(StripStyleTags(text, false));
    return true;
  }

  static std::string SwappedPair(const std::string& pair) {
    return pair.size() == 6 ? pair.substr(3) + pair.substr(0, 3) : pair;
  }

  // A word with link tags "[r](" target "," "\"" text "\"" ")": each new target is registered and
  // replaced by its index; a target that is a number already names a registered link.
  void Link(std::string word, SpecToken& token) {
    // The style in force where the link stands: none when the word before it closed its style.
    const std::string running = !tokens_.empty() && !tokens_.back().CloseTags.empty() ? std::string("0") : lastStyle_;
    std::string result, shown;
    size_t at = 0;
    bool firstTag = true;
    for (size_t tag = word.find("[r](", at); tag != std::string::npos; tag = word.find("[r](", at)) {
      std::string before = word.substr(at, tag - at);
      if (firstTag && (before == "[i]" || before == "[b]" || before == "[u]")) {
        token.OpenTags = before;
        before.clear();
      }
      firstTag = false;
      result += before;
      shown += before;
      LinkTag link;
      if (!ReadLinkTag(word, tag, link)) {  // malformed: left in the text as it stands
        result += word.substr(tag);
        shown += word.substr(tag);
        at = word.size();
        break;
      }
      // A target of digits alone is the number of a link laid out already; a page number the
      // author wrote carries its page mark and is registered like any other target.
      const std::string index = AllDigits(link.Target) ? link.Target : std::to_string(AddSpecLink(link.Target));
      result += "[r](" + index + ",\"" + link.Text + "\")";
      shown += link.Text;
      at = link.End;
    }
    std::string after = word.substr(std::min(at, word.size()));
    if (after == "[/i]" || after == "[/b]" || after == "[/u]") {
      token.CloseTags = after;
      after.clear();
    }
    result += after;
    shown += after;
    token.Text = result;
    token.StyleCode = "0";
    // An alignment mark glued to the link is no text of it: it takes no room.
    for (const char* mark : {"[ml]", "[fl]"}) EraseAll(shown, mark);
    token.Width = LinkWordWidth(measure_, shown);
    // What runs on after the link: its own opening tag when it has one, else what ran before it
    // (a closing tag of its own ends it again).
    const StyleTag* opened = StyleOpenedBy(token.OpenTags);
    lastStyle_ = opened ? std::string(1, opened->code) : running;
    if (!token.CloseTags.empty()) lastStyle_ = "0";
  }

  Measurer measure_;
  int headingLevel_;
  int widthSign_;
  int blank_;
  std::vector<SpecToken> tokens_;
  std::string headingPart_;
  std::string lastStyle_ = "0";
  char styledCode_ = '0';
};

}  // namespace

namespace {

// A link word the breaker may split: one link tag, its target already a registered number, its
// text plain words; what stands before and after the tag in the word.
struct SplittableLink {
  LinkTag Link;
  int Index = -1;
  std::string Before, After;
};
bool ReadSplittableLink(const std::string& word, SplittableLink& s) {
  const size_t tag = word.find("[r](");
  if (tag == std::string::npos || word.find("[r](", tag + 4) != std::string::npos) return false;
  if (!ReadLinkTag(word, tag, s.Link)) return false;
  const std::string& target = s.Link.Target;
  if (!AllDigits(target) || !ParseIntText(target, s.Index) || s.Index < 0 || s.Index >= SpecLinkTargets.Count())
    return false;
  if (Holds(s.Link.Text, "[")) return false;
  s.Before = word.substr(0, tag);
  s.After = word.substr(s.Link.End);
  return true;
}

// The link word cut into the head (token) and the tail (rest): the rest is a link of its own to
// the same target, so each piece has an area of its own.
void SplitLinkPieces(const Measurer& measure, const SplittableLink& s, const std::string& head, const std::string& tail,
                     SpecToken& token, SpecToken& rest) {
  const int next = AddSpecLink(SpecLinkTargets[s.Index]);
  rest = token;
  rest.Text = "[r](" + std::to_string(next) + ",\"" + tail + "\")" + s.After;
  rest.Width = LinkWordWidth(measure, tail + s.After);
  rest.IndentToken = false;
  token.Text = s.Before + "[r](" + s.Link.Target + ",\"" + head + "\")";
  token.Width = LinkWordWidth(measure, s.Before + head);
  token.Gap = " ";
  // A style that the link word opens covers both pieces, each closed on its own line; a closing
  // tag of the word stays with its last piece.
  const StyleTag* opened = StyleOpenedBy(token.OpenTags);
  token.CloseTags = opened ? opened->close : "";
}

// The number of leading characters of text (at least 1, fewer than all) whose width stays
// within room; 0 when not even one character fits. Widths grow with the characters taken. The
// heads tried grow by doubling from a few characters and are then halved back, so that the
// longest head measured is at most twice the one that fits, however long the text.
size_t CharactersInRoom(std::string_view text, int room, const std::function<int(std::string_view)>& width) {
  size_t fits = 0, over = text.size();
  for (size_t step = 16; fits + step < over; step *= 2) {
    if (width(text.substr(0, fits + step)) > room) {
      over = fits + step;
      break;
    }
    fits += step;
  }
  while (over - fits > 1) {
    const size_t mid = fits + (over - fits) / 2;
    if (width(text.substr(0, mid)) <= room) fits = mid;
    else over = mid;
  }
  return fits;
}

// A plain word cut piece by piece. Every piece is cut as the word's rest would be cut standing
// alone: hyphenated at the last syllable whose head fits with its hyphen where hyphenation is on,
// else at the edge. Each cut reads only as far into the word as its line reaches, so cutting the
// whole word costs time in proportion to its length.
class PlainWordCutter {
 public:
  PlainWordCutter(const Measurer& measure, const std::string& text, char styleCode)
      : measure_(measure), text_(text),
        opening_(styleCode >= '1' && styleCode <= '6' ? OpeningOf(styleCode) : std::string()) {}

  int Width(std::string_view piece) const { return measure_.Text(opening_ + std::string(piece)); }

  // The head of the rest from `from` on at room (width the line's whole width): its length and
  // whether it ends with a hyphen; false when it cannot be cut there (see CutSpecWideWord).
  bool Cut(size_t from, int width, int room, size_t& n, bool& hyphen) {
    const std::string_view rest = std::string_view(text_).substr(from);
    n = 0;
    hyphen = false;
    if (rest.size() < 2) return false;
    const auto width_of = [this](std::string_view head) { return Width(head); };
    if (!NoHyphenation) {
      // The syllables of the rest as far as its line reaches: past the characters that fit at
      // the edge, up to the next vowel or the word's end (which the syllable rules look ahead to).
      const size_t edge = CharactersInRoom(rest, room, width_of);
      const std::string window(rest.substr(0, SyllableReach(from, edge) - from));
      std::vector<size_t> marks;  // a head of that many characters may end with a hyphen
      size_t letters = 0;
      bool syllables = false;
      for (char c : HyphenateText(window)) {
        if (c != HyphenMark) {
          ++letters;
          continue;
        }
        if (letters >= rest.size()) break;
        syllables = true;
        if (letters > edge) break;
        marks.push_back(letters);
      }
      // The last syllable whose head fits with its hyphen (the heads grow with their syllables).
      size_t fit = 0, over = marks.size();
      while (fit < over) {
        const size_t mid = fit + (over - fit) / 2;
        if (Width(std::string(rest.substr(0, marks[mid])) + "-") > room) over = mid;
        else fit = mid + 1;
      }
      if (fit > 0) {
        n = marks[fit - 1];
        hyphen = true;
        return true;
      }
      // No syllable fits behind the words of this line: the word starts the next one, where its
      // syllables have the whole width.
      if (room < width && !syllables && window.size() < rest.size()) {
        const std::vector<size_t> places = HyphenPlaces(rest);
        syllables = !places.empty() && places.front() < rest.size();
      }
      if (syllables && room < width) return false;
      n = edge;
      return n > 0;
    }
    n = CharactersInRoom(rest, room, width_of);
    return n > 0;
  }

  // Whether the rest from `from` on is wider than width, and its width where it is not (else a
  // width it passes): its heads are measured by doubling until one is wider.
  bool WiderThan(size_t from, int width, int& measured) const {
    const std::string_view rest = std::string_view(text_).substr(from);
    for (size_t take = 64;; take *= 2) {
      measured = Width(rest.substr(0, take));
      if (measured > width) return true;
      if (take >= rest.size()) return false;
    }
  }

 private:
  // The end of the characters the syllable rules read to mark a head of up to edge characters of
  // the rest from `from`: a few past it, then on to the next vowel or character that is no letter
  // (and one more), found by a look that only moves forward over the word.
  size_t SyllableReach(size_t from, size_t edge) {
    const size_t start = std::min(text_.size(), from + edge + 4);
    if (reach_ < start) reach_ = start;
    while (reach_ < text_.size()) {
      const std::uint8_t c = CharSyllableClass(text_[reach_]);
      if (c == SyllableVowel || c == SyllableOther) break;
      ++reach_;
    }
    return std::min(text_.size(), reach_ + 2);
  }

  const Measurer& measure_;
  const std::string& text_;
  std::string opening_;
  size_t reach_ = 0;
};

}  // namespace

bool SplitSpecLinkToken(const QPaintDevice* canvas, const std::string& fontName, int size, int room, SpecToken& token,
                        SpecToken& rest) {
  SplittableLink s;
  if (!ReadSplittableLink(token.Text, s)) return false;
  const std::string& text = s.Link.Text;
  const Measurer measure{canvas, fontName, size};
  // The head takes the words up to the last blank after which it still fits.
  size_t cut = std::string::npos;
  for (size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', blank + 1)) {
    const std::string head = TrimRight(text.substr(0, blank));
    if (head.empty()) continue;
    if (LinkWordWidth(measure, s.Before + head) > room) break;
    cut = blank;
  }
  if (cut == std::string::npos) return false;
  const std::string head = TrimRight(text.substr(0, cut)), tail = TrimLeft(text.substr(cut + 1));
  if (tail.empty()) return false;
  SplitLinkPieces(measure, s, head, tail, token, rest);
  return true;
}

bool CutSpecWideWord(const QPaintDevice* canvas, const std::string& fontName, int size, int width, int room,
                     SpecToken& token, std::vector<SpecToken>& rest) {
  rest.clear();
  if (token.OpenTags == "[s]" || token.IndentToken || room <= 0) return false;
  const Measurer measure{canvas, fontName, size};
  SplittableLink s;
  if (Holds(token.Text, "[r](")) {
    if (!ReadSplittableLink(token.Text, s)) return false;
    // Only the first word of the link's text, and only when no line could hold it.
    const std::string& text = s.Link.Text;
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    const size_t end = std::min(text.find(' ', start), text.size());
    const std::string first = text.substr(0, end);
    if (LinkWordWidth(measure, s.Before + first + (end == text.size() ? s.After : std::string())) <= width)
      return false;
    const size_t n = CharactersInRoom(std::string_view(first).substr(start), room, [&](std::string_view head) {
      return LinkWordWidth(measure, s.Before + text.substr(0, start) + std::string(head));
    });
    if (n == 0) return false;
    rest.emplace_back();
    SplitLinkPieces(measure, s, text.substr(0, start + n), text.substr(start + n), token, rest.back());
    return true;
  }
  // A plain word, which holds no tag that a cut could split.
  if (token.Width <= width || token.Text.find('[') != std::string::npos || token.Text.size() < 2) return false;
  PlainWordCutter cutter(measure, token.Text, token.StyleCode.empty() ? '0' : token.StyleCode[0]);
  size_t n = 0;
  bool hyphen = false;
  if (!cutter.Cut(0, width, room, n, hyphen)) return false;
  // The pieces after the head, each at a line's whole width while what is left is wider.
  std::vector<std::pair<size_t, size_t>> spans;  // where each piece starts and how long it is
  std::vector<bool> hyphens;
  size_t at = n;
  int leftWidth = 0;
  for (;;) {
    const bool wider = cutter.WiderThan(at, width, leftWidth);
    size_t m = 0;
    bool h = false;
    if (!wider || !cutter.Cut(at, width, width, m, h)) break;
    spans.emplace_back(at, m);
    hyphens.push_back(h);
    at += m;
  }
  // The pieces take the word's tags and style, not a copy of its whole text each.
  SpecToken base = token;
  base.Text.clear();
  const auto piece = [&base](std::string text, int width) {
    SpecToken t = base;
    t.Text = std::move(text);
    t.Width = width;
    t.Gap = " ";
    return t;
  };
  for (size_t k = 0; k < spans.size(); ++k) {
    std::string text = token.Text.substr(spans[k].first, spans[k].second) + (hyphens[k] ? "-" : "");
    const int w = cutter.Width(text);
    rest.push_back(piece(std::move(text), w));
    rest.back().FillsLine = true;
  }
  // What is left: measured whole when a line holds it, else as far as WiderThan read it.
  rest.push_back(piece(token.Text.substr(at), leftWidth));
  rest.back().Gap = token.Gap;
  token.Text = token.Text.substr(0, n) + (hyphen ? "-" : "");
  token.Width = cutter.Width(token.Text);
  token.Gap = " ";
  return true;
}

std::vector<SpecToken> SpecWordTokens(const QPaintDevice* canvas, const std::string& fontName, int size,
                                      int headingLevel, bool firstLineIndent, int widthSign, int blankWidth,
                                      TStringList& lines) {
  return Tokenizer(canvas, fontName, size, headingLevel, widthSign, blankWidth).Run(firstLineIndent, lines);
}

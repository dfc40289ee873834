#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/Hyphenation.h"
#include "foundation/ParagraphJustify.h"

namespace {

std::string Fixture(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(std::string(KORVIX_TEST_DATA) + "/" + name, bytes)) << name;
  return bytes;
}

// The lines of a fixture without their CR LF.
std::vector<std::string> FixtureLines(const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in(Fixture(name));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The settings of one formatting, as the editor takes them from its template line.
struct Layout {
  int width = 40;
  int firstIndent = 0;
  int listIndent = 0;
  int dashOffset = 0;
  int textOffset = 0;
  bool hyphenate = false;
};

void CallCutter(const Layout& l, const std::string& text, int kind, std::string& carry, std::string& line,
                bool spreadShort = false) {
  if (l.hyphenate)
    JustifyParagraphLineHyph(text, l.width, l.firstIndent, l.listIndent, l.dashOffset, l.textOffset, kind, carry,
                             line);
  else
    JustifyParagraphLine(text, l.width, l.firstIndent, l.listIndent, l.dashOffset, l.textOffset, kind, carry,
                         spreadShort, line);
}

// One paragraph or list item fed line by line as the editor feeds it: a pending text that fills
// a line is cut first, then the next line goes in with the pending text as the carry; after the
// last line the pending text is cut until what is left fits, and that is the last line as it
// stands. ended is false when the paragraph would not end.
std::vector<std::string> Feed(const std::vector<std::string>& lines, int firstKind, const Layout& l, bool& ended) {
  std::vector<std::string> out;
  std::string pending;
  int kind = firstKind, calls = 0;
  const size_t width = static_cast<size_t>(l.width);
  ended = true;
  auto call = [&](const std::string& text, std::string& carry) {
    std::string line;
    CallCutter(l, text, kind, carry, line);
    if (line.empty()) return;
    out.push_back(line);
    if (kind == JustifyLineFirst) kind = JustifyLineOrdinary;
    if (kind == JustifyLineListFirst) kind = JustifyLineListNext;
  };
  auto cutPending = [&] {
    std::string text;
    text.swap(pending);
    call(text, pending);
  };
  const int limit = 10000;
  for (const std::string& t : lines) {
    while (pending.size() >= width && ended) {
      cutPending();
      ended = ++calls < limit;
    }
    call(t, pending);
  }
  while (!pending.empty() && ended) {
    if (pending.size() <= width) {
      out.push_back(pending);
      break;
    }
    cutPending();
    ended = ++calls < limit;
  }
  return out;
}

// The output words put back together: a line that ends with a word part and "-" is joined with
// the first word of the next line. In hyphenation the break must be a place that the rules allow
// in what was left of the word; without hyphenation no word may be broken. Empty when they are
// the input's words in order, else what went wrong.
std::string CompareWords(const std::vector<std::string>& in, const std::vector<std::string>& outLines,
                         bool hyphenate, int& breaks) {
  struct Token {
    std::string word;
    bool endsLine;
  };
  std::vector<Token> out;
  for (const std::string& line : outLines) {
    std::vector<std::string> ws = Words(line);
    for (size_t k = 0; k < ws.size(); ++k) out.push_back({ws[k], k + 1 == ws.size()});
  }
  size_t i = 0, j = 0;
  std::string done;  // the part of word i already matched
  while (i < in.size() && j < out.size()) {
    const Token& t = out[j];
    if (done + t.word == in[i]) {
      ++i, ++j;
      done.clear();
      continue;
    }
    const std::string piece = t.word.substr(0, t.word.size() - 1);
    if (!t.endsLine || t.word.back() != '-' || piece.empty() || in[i].compare(done.size(), piece.size(), piece) != 0)
      return "word " + std::to_string(i) + " \"" + in[i] + "\" came out as \"" + t.word + "\"";
    if (!hyphenate) return "\"" + in[i] + "\" was broken without hyphenation";
    std::vector<size_t> places = HyphenPlaces(in[i].substr(done.size()));
    if (std::find(places.begin(), places.end(), piece.size()) == places.end())
      return "\"" + in[i] + "\" broken after \"" + done + piece + "\", no hyphenation place";
    done += piece;
    ++j;
    ++breaks;
  }
  if (i != in.size() || j != out.size() || !done.empty()) return "the word counts differ";
  return {};
}

// Words broken at line ends, over a whole test: a test of hyphenation that broke none would
// prove nothing.
int HyphenBreaks = 0;

// What every formatted paragraph must show. markerWords is the number of words of a list item's
// marker on its first line (0 for a paragraph). A line shorter or longer than the width holds
// one word besides the marker (that word cannot be spread, or is too long for any line); with
// strict, no such line may be there at all but the last.
void CheckParagraph(const std::vector<std::string>& in, const std::vector<std::string>& out, int firstKind,
                    int markerWords, const Layout& l, bool strict, const std::string& what) {
  SCOPED_TRACE(what);
  std::vector<std::string> inWords;
  for (const std::string& line : in)
    for (const std::string& w : Words(line)) inWords.push_back(w);
  EXPECT_EQ(CompareWords(inWords, out, l.hyphenate, HyphenBreaks), "");
  const size_t width = static_cast<size_t>(l.width);
  for (size_t k = 0; k < out.size(); ++k) {
    const std::string& line = out[k];
    SCOPED_TRACE("line " + std::to_string(k) + " \"" + line + "\"");
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.find(HyphenMark), std::string::npos);
    EXPECT_NE(line.back(), ' ');
    const size_t textWords = Words(line).size() - (k == 0 ? static_cast<size_t>(markerWords) : 0);
    const bool last = k + 1 == out.size();
    if (last ? line.size() > width : line.size() != width) {
      EXPECT_EQ(textWords, 1u);
      EXPECT_FALSE(strict && !last);
    }
    // Indents: the first line of a paragraph, the marker of an item, the hanging column after it.
    size_t lead = line.find_first_not_of(' ');
    if (firstKind == JustifyLineFirst)
      EXPECT_EQ(lead, k == 0 ? static_cast<size_t>(l.firstIndent) : 0u);
    else if (firstKind == JustifyLineListFirst)
      EXPECT_EQ(lead, static_cast<size_t>(k == 0 ? l.listIndent : l.listIndent + l.textOffset));
    else
      EXPECT_EQ(lead, 0u);
  }
}

// Input lines of a paragraph: the words cut into lines of 1 to 12 words, now and then with
// blanks doubled or in front, as a text typed by hand has them.
std::vector<std::string> CutIntoLines(const std::vector<std::string>& words, std::mt19937& random) {
  std::vector<std::string> lines;
  for (size_t k = 0; k < words.size();) {
    size_t n = std::min(words.size() - k, static_cast<size_t>(1 + random() % 12));
    std::string line = random() % 5 == 0 ? "  " : "";
    for (size_t m = 0; m < n; ++m) line += (m ? (random() % 7 == 0 ? "   " : " ") : "") + words[k + m];
    lines.push_back(line);
    k += n;
  }
  return lines;
}

// Russian words of the corpus list with now and then a capital, a comma, a number or a Latin
// word.
std::vector<std::string> GeneratedWords(const std::vector<std::string>& list, size_t count, std::mt19937& random) {
  static const char* latin[] = {"file", "text", "editor", "replace", "string", "version"};
  std::vector<std::string> words;
  for (size_t k = 0; k < count; ++k) {
    std::string w = list[random() % list.size()];
    switch (random() % 12) {
      case 0: w += ','; break;
      case 1: w = std::to_string(random() % 100000); break;
      case 2: w = latin[random() % 6]; break;
      case 3: w[0] = static_cast<char>(static_cast<unsigned char>(w[0]) - 32); break;  // а-я to А-Я
      default: break;
    }
    words.push_back(w);
  }
  return words;
}

size_t LongestWord(const std::vector<std::string>& lines) {
  size_t longest = 0;
  for (const std::string& line : lines)
    for (const std::string& w : Words(line)) longest = std::max(longest, w.size());
  return longest;
}

struct MarkerKinds {
  int saved = JustifyMarkerKind, savedLine = LineMarkerKind;
  MarkerKinds(int justify, int line) {
    JustifyMarkerKind = justify;
    LineMarkerKind = line;
  }
  ~MarkerKinds() {
    JustifyMarkerKind = saved;
    LineMarkerKind = savedLine;
  }
};

}  // namespace

TEST(ListMarker, KindsAndLengths) {
  struct Case {
    std::string text;
    int from, length, kind;
  } cases[] = {
      {"1. text", 1, 2, MarkerDigitDot},
      {"1234. text", 1, 5, MarkerDigitDot},
      {"12345. text", 1, 0, MarkerNone},  // a marker has five characters at most, its dot included
      {"A. text", 1, 2, 4},
      {"a. text", 1, 2, 5},
      {"Б. text", 1, 2, 6},
      {"Я. text", 1, 2, 6},
      {"б. text", 1, 2, 7},
      {"1) text", 1, 2, MarkerDigitParen},
      {"A) text", 1, 2, 9},
      {"b) text", 1, 2, 10},
      {"Ж) text", 1, 2, 11},
      {"ж) text", 1, 2, 12},
      {"IV. text", 1, 3, 4},
      {"[12] text", 1, 4, MarkerBracketed},
      {"- text", 1, 1, MarkerDash},
      {"-", 1, 1, MarkerDash},
      {"Term - text", 1, 6, MarkerTermDash},
      {"Term   -   text", 1, 8, MarkerTermDash},
      {"x.y - text", 1, 5, MarkerTermDash},
      {"Термин. - text", 1, 9, MarkerTermDash},  // six characters or more: a term
      {"\"New York\" - city", 1, 12, MarkerTermDash},
      {"\"a -b\" - c", 1, 8, MarkerTermDash},  // the dash inside the quotes is the term's
      {"1., text", 1, 2, MarkerDigitDot},      // a stray sign after the marker is dropped
      {"   1. text", 4, 2, MarkerDigitDot},
      // Not markers.
      {"word text", 1, 0, MarkerNone},
      {"123456. text", 1, 0, MarkerNone},  // six characters
      {"1,2. text", 1, 0, MarkerNone},     // a stray sign inside
      {"abc, text", 1, 0, MarkerNone},
      {"a-b text", 1, 0, MarkerNone},
      {"\"a b\". text", 1, 0, MarkerNone},  // quoted blanks keep one word, which is no marker
      {"Ёж. text", 1, 0, MarkerNone},
      {". text", 1, 0, MarkerNone},
      {"[] text", 1, 0, MarkerNone},
      {"[1a] text", 1, 0, MarkerNone},
      {" 1. text", 1, 0, MarkerNone},  // the word must start at the place given
      {"", 1, 0, MarkerNone},
      {"1. text", 9, 0, MarkerNone},
      {"1. text", 0, 0, MarkerNone},
  };
  for (const Case& c : cases) {
    int kind = -1;
    EXPECT_EQ(ParseListMarker(c.text, c.from, kind), c.length) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
  }
}

TEST(ParagraphJustify, SpreadingPutsTheRemainderInTheLastGaps) {
  struct Case {
    std::string words;
    int width;
    std::string spread;
  } cases[] = {
      {"a bb c", 8, "a  bb  c"},         {"a bb c", 9, "a  bb   c"},
      {"a bb c", 6, "a bb c"},           {"a b c d", 11, "a  b  c   d"},
      {"a b c d", 12, "a  b   c   d"},   {"a b c d", 16, "a    b    c    d"},
      {"one", 10, "one"},                {"ab cd", 10, "ab      cd"},
  };
  for (const Case& c : cases) EXPECT_EQ(SpreadWords(c.words, c.width), c.spread) << c.words << " " << c.width;
}

// One call each: the line it gives and the carry it leaves, for the line kinds and the cases of
// fitting (exact, short, a blank right behind the width, a word cut at the width, a word longer
// than any line).
TEST(ParagraphJustify, OneCallPerCase) {
  struct Case {
    const char* what;
    Layout l;
    int kind, justifyMarker, lineMarker;
    std::string carry, text;
    bool spreadShort;
    std::string line, carryAfter;
    int lineMarkerAfter;
  } cases[] = {
      {"exactly the width", {7}, 0, 0, 0, "", "aaa bbb", false, "aaa bbb", "", 0},
      {"short: waits", {10}, 0, 0, 0, "", "aaa  bb", false, "", "aaa bb", 0},
      {"short: spread", {10}, 0, 0, 0, "", "aaa bb", true, "aaa     bb", "", 0},
      {"blanks collapsed", {10}, 0, 0, 0, "  aaa", "   bb   c  ", false, "", "aaa bb c", 0},
      {"a blank right behind the width", {7}, 0, 0, 0, "aaa", "bbb cc dd", false, "aaa bbb", "cc dd", 0},
      {"a word cut at the width", {8}, 0, 0, 0, "", "aaa bb cccc d", false, "aaa   bb", "cccc d", 0},
      {"a word too long for any line", {5}, 0, 0, 0, "", "abcdefghijkl mn", false, "abcdefghijkl", "mn", 0},
      {"first line: the indent", {10, 3}, 1, 0, 0, "", "aa b", false, "", "   aa b", 0},
      {"first line: the carry with its indent", {10, 3}, 1, 0, 0, "   aa b", "cc dd eee", false, "   aa b cc",
       "dd eee", 0},
      {"first line: spread in the room left", {12, 3}, 1, 0, 0, "", "aa bb cc ddd", false, "   aa bb  cc", "ddd", 0},
      {"item: digit marker, text at the hanging column", {20, 0, 2, 0, 4}, 3, 3, 0, "",
       "1. alpha beta gamma delta", false, "  1.  alpha     beta", "      gamma delta", 3},
      {"item: further line at the hanging column", {20, 0, 2, 0, 4}, 2, 3, 3, "      gamma delta", "epsilon", false,
       "      gamma    delta", "      epsilon", 3},
      {"item: a short first line keeps its marker", {20, 0, 2, 0, 4}, 3, 3, 0, "", "1.  alpha", false, "",
       "  1.  alpha", 3},
      {"item: a marker alone", {20, 0, 2, 0, 4}, 3, 3, 0, "", "1.", false, "", "  1.", 3},
      {"item: a marker too long for its place is not cut", {20, 0, 0, 0, 2}, 3, 3, 0, "",
       "123. aa bb cc dd ee ff", false, "123. aa bb cc dd  ee", "  ff", 3},
      {"item: dash", {12, 0, 1, 0, 3}, 3, 1, 0, "", "- aaa bbb ccc", false, " -  aaa  bbb", "    ccc", 1},
      {"item: term, and the dash in its column", {25, 0, 1, 6, 9}, 3, 2, 0, "", "Term - some words here and more",
       false, " Term  -  some words here", "          and more", 2},
      {"item: a term longer than the dash column", {24, 0, 0, 2, 4}, 3, 2, 0, "", "Longterm - x y z w v u t s",
       false, "Longterm - x y z w v u t", "    s", 2},
      {"item: term and dash without a dash column", {20, 0, 0, 0, 3}, 3, 2, 0, "", "Term - aa bb cc dd ee", false,
       "Term - aa bb  cc  dd", "   ee", 2},
      {"item: no marker of its own goes on at the hanging column", {12, 0, 0, 0, 3}, 3, 3, 3, "",
       "aaa bbb ccc", false, "   aaa   bbb", "   ccc", 3},
      {"item of another marker kind comes back unchanged", {20, 0, 2, 0, 4}, 3, 3, 0, "", "a)  other   kind",
       false, "a)  other   kind", "", 10},
      {"further line of an item of another kind comes back unchanged", {20, 0, 2, 0, 4}, 2, 3, 10, "kept",
       "  other   kind", false, "  other   kind", "kept", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarkerKinds kinds(c.justifyMarker, c.lineMarker);
    std::string carry = c.carry, line = "stale";
    CallCutter(c.l, c.text, c.kind, carry, line, c.spreadShort);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(carry, c.carryAfter);
    EXPECT_EQ(LineMarkerKind, c.lineMarkerAfter);
  }
}

// With hyphenation: the word that crosses the width gives the line the syllables that leave a
// column for the "-"; a word without a hyphenation place moves on whole.
TEST(ParagraphJustify, HyphenationOneCallPerCase) {
  struct Case {
    const char* what;
    Layout l;
    int kind;
    std::string carry, text, line, carryAfter;
  } cases[] = {
      {"two syllables fit", {10}, 0, "", "аааа молоко бб", "аааа моло-", "ко бб"},
      {"one syllable fits, the line spread", {9}, 0, "", "аааа молоко бб", "аааа  мо-", "локо бб"},
      {"no syllable fits", {7}, 0, "", "аааа молоко бб", "аааа", "молоко бб"},
      {"no hyphenation place", {8}, 0, "", "аааа аист бб", "аааа", "аист бб"},
      {"a blank right behind the width", {4}, 0, "", "аааа молоко", "аааа", "молоко"},
      {"a long word broken at the line's start", {6}, 0, "", "программа", "прог-", "рамма"},
      {"a long word without a place", {3}, 0, "", "аист бб", "аист", "бб"},
      {"a capital word broken behind its sign", {5}, 0, "", "ОБЪЕКТ и подъезд", "ОБЪ-", "ЕКТ и подъезд"},
      {"the place lies beyond the width", {9}, 0, "", "ОБЪЕКТ и подъезд", "ОБЪЕКТ  и", "подъезд"},
      {"short: waits", {10}, 0, "", "aa bb", "", "aa bb"},
      {"short, but the new line fills the width: spread", {10}, 0, "", "aa        bb", "aa      bb", ""},
      {"first line with indent", {11, 2}, 1, "", "ааа молоко бб", "  ааа моло-", "ко бб"},
      {"further line of an item: the carry at the hanging column", {20, 0, 2, 0, 4}, 2, "", "ааааа бб молоко",
       "      ааааа бб моло-", "      ко"},
      {"further line of an item, no syllable fits", {20, 0, 2, 0, 4}, 2, "", "аааааа ббббб молоко",
       "      аааааа   ббббб", "      молоко"},
      {"first line of an item", {17, 0, 0, 0, 3}, 3, "", "1. аааа бббб молоко ддд", "1. аааа бббб  мо-",
       "   локо ддд"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarkerKinds kinds(MarkerDigitDot, MarkerDigitDot);
    Layout l = c.l;
    l.hyphenate = true;
    std::string carry = c.carry, line = "stale";
    CallCutter(l, c.text, c.kind, carry, line);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(carry, c.carryAfter);
  }
}

// Generated Russian paragraphs, fed as the editor feeds them, in plain, indented and list
// layouts of many widths, with and without hyphenation.
TEST(ParagraphJustify, GeneratedParagraphsKeepTheirWordsAndTheWidth) {
  const std::vector<std::string> list = FixtureLines("words_win.txt");
  ASSERT_GT(list.size(), 400u);
  std::mt19937 random(20261213);
  HyphenBreaks = 0;
  int strictRounds = 0;
  for (int round = 0; round < 600; ++round) {
    Layout l;
    l.width = 12 + static_cast<int>(random() % 60);
    l.hyphenate = round % 2 == 1;
    const int kind = static_cast<int>(random() % 2);  // plain or indented paragraphs
    if (kind == JustifyLineFirst) l.firstIndent = 1 + static_cast<int>(random() % 6);
    std::vector<std::string> words = GeneratedWords(list, 1 + random() % 90, random);
    std::vector<std::string> lines = CutIntoLines(words, random);
    bool ended = false;
    std::vector<std::string> out = Feed(lines, kind, l, ended);
    ASSERT_TRUE(ended) << "round " << round;
    const bool strict = 2 * LongestWord(lines) + 1 <= static_cast<size_t>(l.width - l.firstIndent);
    CheckParagraph(lines, out, kind, 0, l, strict, "round " + std::to_string(round));
    if (HasFailure()) return;
    strictRounds += strict;
  }
  EXPECT_GT(strictRounds, 200);
  EXPECT_GT(HyphenBreaks, 300);
}

// Lists of every marker kind: the items are fed with the line kinds of the editor (3 for the
// first line, 2 for the further lines).
TEST(ParagraphJustify, ListsOfEveryMarkerKind) {
  const std::vector<std::string> list = FixtureLines("words_win.txt");
  std::mt19937 random(1251);
  HyphenBreaks = 0;
  auto marker = [&](int kind, int n, int& words) -> std::string {
    words = 1;
    const std::string num = std::to_string(n);
    const char latinUpper = static_cast<char>('A' + n % 26), latinLower = static_cast<char>('a' + n % 26);
    const char cyrUpper = static_cast<char>(0xC0 + n % 32), cyrLower = static_cast<char>(0xE0 + n % 32);
    if (kind == MarkerDash) return "-";
    if (kind == MarkerBracketed) return "[" + num + "]";
    if (kind == MarkerTermDash) {
      std::string term = list[random() % list.size()];
      if (random() % 3 == 0) {
        term = "\"" + term + " " + list[random() % list.size()] + "\"";
        words = 2;
      }
      ++words;
      return term + " -";
    }
    // Kinds 3 to 7 end with ".", 8 to 12 with ")"; the first character: digits, A-Z, a-z, А-Я, а-я.
    const int step = (kind - MarkerDigitDot) % 5;
    const std::string first[] = {num, std::string(1, latinUpper), std::string(1, latinLower),
                                 std::string(1, cyrUpper), std::string(1, cyrLower)};
    return first[step] + (kind < MarkerDigitParen ? "." : ")");
  };
  for (int kind = MarkerDash; kind <= MarkerBracketed; ++kind) {
    for (int round = 0; round < 40; ++round) {
      Layout l;
      l.width = 24 + static_cast<int>(random() % 50);
      l.hyphenate = round % 2 == 1;
      l.listIndent = static_cast<int>(random() % 5);
      l.textOffset = 4 + static_cast<int>(random() % 4);
      if (kind == MarkerTermDash) {
        l.dashOffset = round % 4 < 2 ? 0 : 4 + static_cast<int>(random() % 8);
        l.textOffset = l.dashOffset + 3;
      }
      MarkerKinds kinds(kind, MarkerNone);
      int markerWords = 0;
      std::vector<std::string> lines = CutIntoLines(GeneratedWords(list, 1 + random() % 40, random), random);
      lines[0] = marker(kind, round + 1, markerWords) + " " + lines[0];
      bool ended = false;
      std::vector<std::string> out = Feed(lines, JustifyLineListFirst, l, ended);
      ASSERT_TRUE(ended);
      CheckParagraph(lines, out, JustifyLineListFirst, markerWords, l, false,
                     "kind " + std::to_string(kind) + " round " + std::to_string(round));
      EXPECT_EQ(LineMarkerKind, kind);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(HyphenBreaks, 100);
}

// A real text: the paragraphs of the Russian block-function reference pages.
TEST(ParagraphJustify, RealTextKeepsItsWordsAndTheWidth) {
  std::vector<std::vector<std::string>> paragraphs(1);
  for (const std::string& line : FixtureLines("paragraphs_win.txt")) {
    if (line.empty())
      paragraphs.emplace_back();
    else
      paragraphs.back().push_back(line);
  }
  ASSERT_GE(paragraphs.size(), 250u);
  for (int width : {30, 45, 72}) {
    for (bool hyphenate : {false, true}) {
      HyphenBreaks = 0;
      Layout l;
      l.width = width;
      l.firstIndent = 4;
      l.hyphenate = hyphenate;
      size_t lines = 0;
      for (size_t p = 0; p < paragraphs.size(); ++p) {
        bool ended = false;
        std::vector<std::string> out = Feed(paragraphs[p], JustifyLineFirst, l, ended);
        ASSERT_TRUE(ended);
        const bool strict = 2 * LongestWord(paragraphs[p]) + 1 <= static_cast<size_t>(width - l.firstIndent);
        CheckParagraph(paragraphs[p], out, JustifyLineFirst, 0, l, strict,
                       "width " + std::to_string(width) + " paragraph " + std::to_string(p));
        if (HasFailure()) return;
        lines += out.size();
      }
      EXPECT_GT(lines, paragraphs.size());
      if (hyphenate) {
        EXPECT_GT(HyphenBreaks, 20) << width;
      }
    }
  }
}

// Words longer than a line (paths, long numbers) stand on lines of their own, and the paragraph
// ends however narrow the width.
TEST(ParagraphJustify, WordsLongerThanALineEndTheParagraph) {
  const std::vector<std::string> lines = {"см. /usr/share/korvix/data/DESCBF/BlockEdit.htm и",
                                          "12345678901234567890 программирование", "а б"};
  for (int width : {1, 3, 8, 15}) {
    for (bool hyphenate : {false, true}) {
      for (int kind : {JustifyLineOrdinary, JustifyLineFirst}) {
        Layout l;
        l.width = width;
        l.firstIndent = kind == JustifyLineFirst ? 2 : 0;
        l.hyphenate = hyphenate;
        bool ended = false;
        std::vector<std::string> out = Feed(lines, kind, l, ended);
        ASSERT_TRUE(ended);
        CheckParagraph(lines, out, kind, 0, l, false, "width " + std::to_string(width));
        EXPECT_NE(std::find(out.begin(), out.end(), "12345678901234567890"), out.end());
      }
    }
  }
}

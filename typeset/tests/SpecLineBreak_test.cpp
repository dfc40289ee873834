#include <gtest/gtest.h>

#include <QFontDatabase>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/StringList.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "typeset/MarkupNames.h"
#include "typeset/SpecLineBreak.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecValues.h"
#include "support/SpecTestFont.h"

namespace {

const std::string& Face = SpecTestFace;
constexpr int Size = 12;

class SpecLineBreak : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSpecTestFont();
    AbzSize = 0;
    NoHyphenation = false;
    SpecCurrentSourceLine.clear();
    for (TStringList* list : {&SpecLinkTargets, &SpecLinkRectLeft, &SpecLinkRectRight, &SpecLinkRectTop,
                              &SpecLinkRectBottom, &SpecLinkInfo})
      list->Clear();
  }
  static int Measure(const std::string& text) { return PrinterSpecTextWidth(Face, Size, text, 0, 0); }
  static int Blank() { return SpecBlankWidth(SpecPrinterCanvas(), Face, Size); }
  static std::vector<std::string> Break(const std::vector<std::string>& in, int width, bool indent = false) {
    TStringList source, out;
    for (const std::string& line : in) source.Add(line);
    BreakSpecLines(SpecPrinterCanvas(), Face, Size, 0, indent, width, out, source);
    std::vector<std::string> lines;
    for (int i = 0; i < out.Count(); ++i) lines.push_back(out[i]);
    return lines;
  }
};

using Lines = std::vector<std::string>;

// The tags of every style and of formulas stand in pairs on each line, each closing after its
// opening.
void ExpectBalanced(const std::string& line) {
  for (const auto& [open, close] : std::vector<std::pair<std::string, std::string>>{
           {"[i]", "[/i]"}, {"[b]", "[/b]"}, {"[u]", "[/u]"}, {"[s]", "[/s]"}}) {
    int depth = 0;
    for (size_t p = 0; p < line.size(); ++p) {
      if (line.compare(p, open.size(), open) == 0) ++depth;
      if (line.compare(p, close.size(), close) == 0) {
        --depth;
        ASSERT_GE(depth, 0) << close << " before its opening in: " << line;
      }
    }
    EXPECT_EQ(depth, 0) << open << " left open in: " << line;
  }
}

// A laid-out line stripped of its style tags and spacing tags.
std::string Plain(std::string line) {
  for (const char* tag : {"[i]", "[/i]", "[b]", "[/b]", "[u]", "[/u]"})
    for (size_t at = line.find(tag); at != std::string::npos; at = line.find(tag)) line.erase(at, std::string(tag).size());
  for (size_t at = line.find("[sp]("); at != std::string::npos; at = line.find("[sp](")) {
    const size_t close = line.find(')', at);
    line.replace(at, close - at + 1, " ");
  }
  return line;
}

// The words of the laid-out lines in order, a word hyphenated at a line end joined again.
std::vector<std::string> WordsOf(const Lines& lines) {
  std::vector<std::string> words;
  bool joinNext = false;
  for (const std::string& line : lines) {
    std::string plain = Plain(line);
    size_t p = 0;
    bool firstOnLine = true;
    while (p < plain.size()) {
      const size_t start = plain.find_first_not_of(' ', p);
      if (start == std::string::npos) break;
      size_t end = plain.find(' ', start);
      if (end == std::string::npos) end = plain.size();
      std::string word = plain.substr(start, end - start);
      const bool lastOnLine = plain.find_first_not_of(' ', end) == std::string::npos;
      if (joinNext && firstOnLine)
        words.back() += word;
      else
        words.push_back(word);
      joinNext = false;
      if (lastOnLine && word.size() > 1 && word.back() == '-' && &line != &lines.back()) {
        words.back().pop_back();
        joinNext = true;
      }
      firstOnLine = false;
      p = end;
    }
  }
  return words;
}

// A laid-out line with each link tag replaced by the text it shows.
std::string LinksShown(std::string line) {
  for (size_t at = line.find("[r]("); at != std::string::npos; at = line.find("[r](", at)) {
    const size_t quote = line.find('"', at), end = line.find("\")", quote + 1);
    if (quote == std::string::npos || end == std::string::npos) break;
    line.replace(at, end + 2 - at, line.substr(quote + 1, end - quote - 1));
  }
  return line;
}

// The targets of the links on laid-out lines, in order.
std::vector<std::string> LinkTargetsOf(const Lines& lines) {
  std::vector<std::string> targets;
  for (const std::string& line : lines)
    for (size_t at = line.find("[r]("); at != std::string::npos; at = line.find("[r](", at + 4)) {
      int n = -1;
      EXPECT_TRUE(ParseIntText(line.substr(at + 4, line.find(',', at) - at - 4), n)) << line;
      targets.push_back(n >= 0 && n < SpecLinkTargets.Count() ? SpecLinkTargets[n] : std::string("?"));
    }
  return targets;
}

}  // namespace

TEST_F(SpecLineBreak, StyledRunBrokenAtTheWidthOfItsFirstWords) {
  NoHyphenation = true;
  const Lines out = Break({"[i]один два три[/i]"}, Measure("[i]один два[/i]"));
  EXPECT_EQ(out, (Lines{"[i]один два[/i]", "[i]три[/i]"}));
}

TEST_F(SpecLineBreak, FormulaWiderThanTheWidthStandsAloneWhole) {
  const std::string formula = "[s]alpha+beta+gamma+delta[/s]";
  const int width = Measure(formula) / 2;
  const Lines out = Break({"а " + formula + " б"}, width);
  EXPECT_EQ(out, (Lines{"а", formula, "б"}));
}

TEST_F(SpecLineBreak, TableOfParagraphs) {
  NoHyphenation = true;
  struct Case {
    Lines in;
    std::string widthOf;  // the width is that of this text on the printer page
    Lines out;
  };
  const std::vector<Case> cases{
      {{""}, "слово", {" "}},
      {{"   ", ""}, "слово", {" "}},
      {{"один[br]два три"}, "один два три четыре", {"один", "два три"}},
      {{"[br]"}, "слово", {"[br]"}},
      // a word glued to a formula becomes two words with one blank between
      {{"x=[s]a+b[/s]"}, "x= a+b и ещё много", {"x= [s]a+b[/s]"}},
      // a formula after a double quote of the line starts a word of its own, so its blanks come
      // back as blanks even inside a quotation
      {{"\"а [s]x + y[/s] б\" в"}, "\"а\" x + y б и ещё", {"\"а [s]x + y[/s] б\" в"}},
      // a formula with blanks inside stays one word
      {{"[s]a + b[/s] конец"}, "a + b конец и ещё", {"[s]a + b[/s] конец"}},
      {{"[s]a + b[/s] и [s]c + d[/s]"}, "a + b и c + d и ещё", {"[s]a + b[/s] и [s]c + d[/s]"}},
      // a style opened on one line and closed two lines later
      {{"[b]один два три[/b]"}, "[b]один[/b]", {"[b]один[/b]", "[b]два[/b]", "[b]три[/b]"}},
      // a run-in heading keeps its tags around its title
      {{"[h2]Введение в \"тему\"[/h2] текст"}, "Введение в тему текст и ещё", {"[h2]Введение в \"тему\"[/h2] текст"}},
      // a word longer than the width is cut at the edge of the room left on each line it takes
      {{"а длиннющееслово б"}, "длинн", {"а  дли", "ннющ", "еесло", "во б"}},
  };
  for (const Case& c : cases) {
    const Lines out = Break(c.in, Measure(c.widthOf));
    EXPECT_EQ(out, c.out) << c.in[0];
  }
}

TEST_F(SpecLineBreak, StringArgumentsWithBlanksAreQuoted) {
  const Lines out = Break({"[s]String(a b)&x[/s]"}, Measure("a b x and more words here"));
  EXPECT_EQ(out, (Lines{"[s]String(\"a b\")&x[/s]"}));
}

TEST_F(SpecLineBreak, JustifyModeWidensGapsRoundRobinFromTheRight) {
  const int blank = Blank();
  // 5 blanks over 3 gaps: 2, 2 and 1 from the right.
  int tokens = 0;
  for (const char* w : {"a", "b", "c", "d"}) tokens += Measure(w);
  const int width = tokens + 3 * blank + 5 * blank;
  EXPECT_EQ(Break({"a b c d"}, -width), (Lines{"a  b   c   d"}));
  // Already as wide or wider: unchanged.
  EXPECT_EQ(Break({"a b c d"}, -(tokens + 3 * blank)), (Lines{"a b c d"}));
  EXPECT_EQ(Break({"a b c d"}, -10), (Lines{"a b c d"}));
  // Glued gaps next to a spacing tag take nothing.
  EXPECT_EQ(Break({"a [sp](2) b c"}, -(Measure("a") + Measure("[sp](2)") + Measure("b") + Measure("c") + blank + 3 * blank)),
            (Lines{"a[sp](2)b    c"}));
  // A full-width or centring mark on a word is measured without it and not written back, so it
  // is never drawn as text; stretched or not, the words stay as they were.
  EXPECT_EQ(Break({"a b c d[fl]"}, -width), (Lines{"a  b   c   d"}));
  EXPECT_EQ(Break({"a b c d[ml]"}, -10), (Lines{"a b c d"}));
}

TEST_F(SpecLineBreak, FullLinesOfAFilledParagraphAreJustified) {
  NoHyphenation = true;
  const int blank = Blank();
  const int width = Measure("слово слово слово") + 3 * blank;
  const Lines out = Break({"слово слово слово слово"}, width);
  ASSERT_EQ(out.size(), 2u);
  // the three blanks left over go to the two gaps, two to the right one
  EXPECT_EQ(out[0], "слово  слово   слово");
  EXPECT_EQ(out[1], "слово");
}

TEST_F(SpecLineBreak, IndentOfTheFirstLine) {
  AbzSize = 5;
  const Lines out = Break({"первый второй"}, Measure("первый второй") * 4, true);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], "     первый второй");
  TStringList source;
  source.Add("слово");
  const std::vector<SpecToken> tokens = SpecWordTokens(SpecPrinterCanvas(), Face, Size, 0, true, 1, Blank(), source);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_TRUE(tokens[0].IndentToken);
  EXPECT_EQ(tokens[0].Width, 5 * Blank());
}

TEST_F(SpecLineBreak, TokensCarryTheirStyleTags) {
  TStringList source;
  source.Add("[i]раз два три[/i] четыре");
  const std::vector<SpecToken> t = SpecWordTokens(SpecPrinterCanvas(), Face, Size, 0, false, 1, Blank(), source);
  ASSERT_EQ(t.size(), 4u);
  const std::vector<std::vector<std::string>> expected{
      {"раз", "[i]", "", "1"}, {"два", "", "", "1"}, {"три", "", "[/i]", "1"}, {"четыре", "", "", "0"}};
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ((std::vector<std::string>{t[i].Text, t[i].OpenTags, t[i].CloseTags, t[i].StyleCode}), expected[i]) << i;
    EXPECT_GT(t[i].Width, 0);
  }
  EXPECT_EQ(t[0].Width, Measure("[i]раз[/i]"));
}

TEST_F(SpecLineBreak, HeadingTitleAndLinkAreOneTokenEach) {
  TStringList source;
  source.Add("[h3]Глава первая[/h3] [r](bmark:x,\"первый раздел\") конец");
  const std::vector<SpecToken> t = SpecWordTokens(SpecPrinterCanvas(), Face, Size, 0, false, 1, Blank(), source);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].Text, "[h3]Глава первая[/h3]");
  EXPECT_GT(t[0].Width, Measure("Глава первая"));  // measured three points larger
  EXPECT_EQ(t[1].Text, "[r](0,\"первый раздел\")");
  EXPECT_NEAR(t[1].Width, Measure("первый раздел"), Blank());
  EXPECT_EQ(t[2].Text, "конец");
  EXPECT_TRUE(SpecCurrentSourceLine.empty());
}

// The style running on after a link is the one in force at the link: a style closed before it
// stays closed (the words after it were taken for italic and drawn so from the next line on),
// one open around it goes on.
TEST_F(SpecLineBreak, AStyleClosedBeforeALinkStaysClosedAfterIt) {
  const struct {
    const char* in;
    std::vector<std::string> codes;
  } cases[] = {
      {"[i]один[/i] [r](https://x.org,\"сайт\") два три", {"1", "0", "0", "0"}},
      {"[i]один [r](https://x.org,\"сайт\") два три[/i] четыре", {"1", "0", "1", "1", "0"}},
      {"[i][r](https://x.org,\"сайт\")[/i] два", {"0", "0"}},
      {"[b][r](https://x.org,\"сайт\") два[/b] три", {"0", "2", "0"}},
  };
  for (const auto& c : cases) {
    TStringList source;
    source.Add(c.in);
    const std::vector<SpecToken> t = SpecWordTokens(SpecPrinterCanvas(), Face, Size, 0, false, 1, Blank(), source);
    std::vector<std::string> codes;
    for (const SpecToken& token : t) codes.push_back(token.StyleCode);
    EXPECT_EQ(codes, c.codes) << c.in;
  }
  // Broken over lines, the words after the link get no style tags of their own.
  std::string words;
  for (int i = 0; i < 12; ++i) words += " слово";
  const Lines out = Break({"[i]один[/i] [r](https://x.org,\"сайт\")" + words}, Measure("[i]один[/i] сайт слово слово"));
  ASSERT_GE(out.size(), 3u);
  for (size_t i = 1; i < out.size(); ++i) EXPECT_EQ(out[i].find("[i]"), std::string::npos) << out[i];
  EXPECT_EQ(out[0].find("слово[/i]"), std::string::npos) << out[0];
}

TEST_F(SpecLineBreak, LinksAreRegisteredAndKeepTheirNumbersWhenBrokenAgain) {
  const std::string line = "см. [r](bmark:one,\"первый раздел\") и [r](https://x.org,\"сайт\")";
  const Lines out = Break({line}, Measure(line) * 2);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], "см. [r](0,\"первый раздел\") и [r](1,\"сайт\")");
  ASSERT_EQ(SpecLinkTargets.Count(), 2);
  EXPECT_EQ(SpecLinkTargets[0], "bmark:one");
  EXPECT_EQ(SpecLinkTargets[1], "https://x.org");
  EXPECT_EQ(SpecLinkInfo.Count(), 2);
  EXPECT_EQ(SpecLinkRectBottom.Count(), 2);
  // the laid-out line broken again, filled and stretched: the same numbers, nothing registered
  const Lines stretched = Break(out, -Measure(line) * 2);
  ASSERT_EQ(stretched.size(), 1u);
  EXPECT_NE(stretched[0].find("[r](0,"), std::string::npos) << stretched[0];
  EXPECT_NE(stretched[0].find("[r](1,"), std::string::npos) << stretched[0];
  const Lines again = Break(out, Measure(line) * 2);
  EXPECT_EQ(again, out);
  EXPECT_EQ(SpecLinkTargets.Count(), 2);
}

TEST_F(SpecLineBreak, CentredLineGetsHalfTheFreeBlanksInFront) {
  const int blank = Blank();
  const int width = Measure("середина") + 20 * blank;
  const Lines out = Break({"середина[ml]"}, width);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], "[sp](10)середина");
  // a formula takes its blanks inside itself, also behind a colour tag standing before it
  const std::string formula = "[s]a+b[/s]";
  const int formulaWidth = Measure(formula);
  for (const std::string& colour : {std::string(), std::string("[cl](red)")}) {
    const Lines centred = Break({colour + (colour.empty() ? "" : " ") + formula + " [ml]"}, formulaWidth + 40 * blank);
    ASSERT_EQ(centred.size(), 1u);
    EXPECT_EQ(centred[0].rfind(colour + "[s]String(", 0), 0u) << centred[0];
    EXPECT_NEAR(Measure(centred[0]), formulaWidth + 20 * blank, 2 * blank) << centred[0];
  }
}

TEST_F(SpecLineBreak, LeaderFillsTheWidthWithItsPattern) {
  const int width = Measure("..........") * 3;
  const Lines out = Break({"[sp](0). [fl]"}, width);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].find_first_not_of('.'), std::string::npos) << out[0];
  EXPECT_NEAR(Measure(out[0]), width, Measure(".") * 2);
  // a pattern with tags: the tags once in front and once behind
  const Lines styled = Break({"[sp](0)[b].[/b] [fl]"}, width);
  ASSERT_EQ(styled.size(), 1u);
  EXPECT_EQ(styled[0].rfind("[b]", 0), 0u) << styled[0];
  EXPECT_EQ(styled[0].find("[b]", 1), std::string::npos) << styled[0];
  EXPECT_EQ(styled[0].size() - styled[0].rfind("[/b]"), 4u) << styled[0];
}

// A leader with a word after its pattern (a contents line typed by hand): the words in front of
// it and the number after it keep their place, the dots fill the room between them and no more,
// alike when the line is stretched alone and when it ends a filled line.
TEST_F(SpecLineBreak, LeaderKeepsTheWordsAfterItsPatternAtTheLineEnd) {
  const int width = Measure("..........") * 30;
  for (const int mode : {-1, 1}) {
    SCOPED_TRACE(mode);
    const Lines out = Break({"Введение [sp](0). 3[fl]"}, mode * width);
    ASSERT_EQ(out.size(), 1u);
    const std::string& line = out[0];
    ASSERT_EQ(line.rfind("Введение", 0), 0u) << line;
    ASSERT_GE(line.size(), 4u);
    EXPECT_EQ(line.substr(line.size() - 2), " 3") << line;
    const std::string dots = line.substr(8, line.size() - 10);
    EXPECT_EQ(dots.find_first_not_of('.'), std::string::npos) << line;
    EXPECT_LE(Measure(line), width) << line;
    EXPECT_GT(Measure(line), width - Measure(".") - 2) << line;
  }
}

// The alignment marks of a source line stand at the end of its text, each piece between forced
// breaks apart, a heading's "[ml]" where its title has it, a leader's "[sp](0)" a word of its own.
TEST_F(SpecLineBreak, AlignmentMarksStandAtTheEndOfTheirLine) {
  const struct {
    const char* line;
    bool centre;
    const char* moved;
  } cases[] = {
      {"[ml]Ещё одна строка", true, "Ещё одна строка[ml]"},
      {"Ещё [ml] одна строка", true, "Ещё одна строка[ml]"},
      {"[ml] Ещё одна строка", true, "Ещё одна строка[ml]"},
      {"[pp][fl]Итоги квартала  [/p]", true, "[pp]Итоги квартала[fl]  [/p]"},
      {"[pp]Введение [sp](0). [fl] 3[/p]", true, "[pp]Введение [sp](0). 3[fl][/p]"},
      {"Лидер[sp](0).[fl]", true, "Лидер [sp](0).[fl]"},
      {"[ml]Первая часть[br]вторая [fl]часть", true, "Первая часть[ml][br]вторая часть[fl]"},
      {"Слово [ml][fl]", true, "Слово [ml][fl]"},
      {"[h2][ml]Заголовок [fl]раздела", false, "[h2][ml]Заголовок раздела[fl]"},
  };
  for (const auto& c : cases) EXPECT_EQ(SpecAlignMarksAtLineEnd(c.line, c.centre), c.moved) << c.line;
}

TEST_F(SpecLineBreak, HyphenatedStyledWordIsClosedAndReopened) {
  const std::string word = "[b]переподготовка[/b]";
  const int width = Measure("а [b]переподго-[/b]") + Blank() / 2;
  const Lines out = Break({"а " + word}, width);
  ASSERT_EQ(out.size(), 2u) << out[0];
  EXPECT_EQ(out[0].rfind("-[/b]"), out[0].size() - 5) << out[0];
  EXPECT_EQ(out[1].rfind("[b]", 0), 0u) << out[1];
  EXPECT_EQ(WordsOf(out), (std::vector<std::string>{"а", "переподготовка"}));
  // Without hyphenation a word wider than the line is cut at its edge.
  NoHyphenation = true;
  EXPECT_EQ(Break({"а " + word}, width), (Lines{"а [b]переподгот[/b]", "[b]овка[/b]"}));
}

TEST_F(SpecLineBreak, InvariantsOverGeneratedParagraphs) {
  const std::vector<std::string> vocabulary{
      "слово", "перераспределение", "и", "в", "государственный", "текст", "рыба", "документация",
      "line", "breaking", "of", "marked", "paragraphs", "interoperability", "a", "the"};
  std::mt19937 random(75);
  const int blank = Blank();
  for (int round = 0; round < 30; ++round) {
    std::vector<std::string> words;
    std::string text;
    const int count = 5 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      std::string word = vocabulary[random() % vocabulary.size()];
      words.push_back(word);
      if (random() % 11 == 0 && i + 1 < count) {  // a style over two words, closed before a comma
        word = "[i]" + word + " " + vocabulary[random() % vocabulary.size()] + "[/i],";
        words.push_back(Plain(word.substr(word.find(' ') + 1)));
        ++i;
      } else if (random() % 7 == 0) word = "[i]" + word + "[/i]";
      else if (random() % 9 == 0) word = "[b]" + word + "[/b]";
      text += (i ? " " : "") + word;
    }
    NoHyphenation = round % 3 == 0;
    const int width = Measure("перераспределение") + static_cast<int>(random() % 6) * Measure("слово");
    const Lines out = Break({text}, width);
    SCOPED_TRACE(text + " at " + std::to_string(width));
    EXPECT_EQ(WordsOf(out), words);
    for (size_t i = 0; i < out.size(); ++i) {
      SCOPED_TRACE(out[i]);
      ExpectBalanced(out[i]);
      const bool oneWord = out[i].find(' ') == std::string::npos;
      const int measured = Measure(out[i]);
      // Words are measured one by one; the line as a whole may round a pixel a word apart.
      const int slack = static_cast<int>(std::count(out[i].begin(), out[i].end(), ' ')) + 2;
      if (!oneWord) {
        EXPECT_LE(measured, width + slack);
      }
      if (i + 1 < out.size() && !oneWord) {
        EXPECT_GE(measured, width - blank - slack);
      }
    }
  }
}

// A word that no line can hold (a long address, 200 letters) is cut at the edge of the room left
// on its line and goes on over the next lines: every line within the width, every character
// once and in order, and each piece of a link a link of its own to the link's one target.
TEST_F(SpecLineBreak, WordsWiderThanALineAreCutAtItsEdge) {
  std::string letters;
  for (int i = 0; i < 200; ++i) letters += "ж";
  const std::string url =
      "https://www.example.org/very/long/path/to/a/document/with/many/segments/and/"
      "parameters?first=value&second=another_value";
  const int width = Measure(url) * 2 / 5;
  const struct {
    std::string in, shown;
    int links;
  } cases[] = {
      {letters, letters, 0},
      {"Слово " + letters + " конец", "Слово" + letters + "конец", 0},
      {"в [i]" + letters + "[/i] конец", "в" + letters + "конец", 0},
      {"Адрес: [r](" + url + ",\"" + url + "\")", "Адрес:" + url, 1},
      {"[r](" + url + ",\"см. " + url + " там\").", "см." + url + "там.", 1},
  };
  for (const auto& c : cases)
    for (const bool hyphenation : {true, false}) {
      SCOPED_TRACE(c.in + (hyphenation ? " hyphenated" : " whole words"));
      NoHyphenation = !hyphenation;
      for (TStringList* list : {&SpecLinkTargets, &SpecLinkRectLeft, &SpecLinkRectRight, &SpecLinkRectTop,
                                &SpecLinkRectBottom, &SpecLinkInfo})
        list->Clear();
      const Lines out = Break({c.in}, width);
      ASSERT_GE(out.size(), 3u) << out[0];
      std::string shown;
      for (const std::string& line : out) {
        SCOPED_TRACE(line);
        ExpectBalanced(line);
        EXPECT_LE(Measure(LinksShown(line)), width);
        for (char ch : Plain(LinksShown(line)))
          if (ch != ' ') shown += ch;
      }
      EXPECT_EQ(shown, c.shown);
      const std::vector<std::string> targets = LinkTargetsOf(out);
      if (c.links == 0) {
        EXPECT_TRUE(targets.empty());
        continue;
      }
      EXPECT_GE(targets.size(), 3u);
      for (const std::string& target : targets) EXPECT_EQ(target, url);
    }
}

// With hyphenation on, a word with syllables that no line can hold is broken at its syllables
// only, whatever stands before it on its first line: behind a word that leaves no room for a
// syllable it starts the next line.
TEST_F(SpecLineBreak, AWiderWordWithSyllablesIsHyphenatedAtThem) {
  const std::string syllables = "переподготовка";
  const std::string word = syllables + syllables + syllables;
  const int width = Measure(syllables);
  for (size_t letters = 1; letters < syllables.size(); ++letters) {
    const std::string before = syllables.substr(0, letters);
    const Lines out = Break({before + " " + word}, width);
    SCOPED_TRACE(before);
    EXPECT_EQ(WordsOf(out), (std::vector<std::string>{before, word}));
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_LE(Measure(out[i]), width) << out[i];
      if (i + 1 < out.size() && out[i] != before) {
        EXPECT_EQ(out[i].back(), '-') << out[i];
      }
    }
  }
}

// A link that does not fit the rest of its line breaks between the words of its text as text
// does, wherever on the line it begins: no line is wider than the width, no word of the link is
// hyphenated, every word stays once and in order, each piece a link to the one target.
TEST_F(SpecLineBreak, ALinkThatDoesNotFitItsLineBreaksBetweenItsWords) {
  const std::vector<std::string> before = {"дорога", "вела", "через", "поле", "к", "старому", "мосту", "над", "рекой"};
  const std::string link = "пять слов одной длинной ссылки";
  const int width = Measure("дорога вела через поле к старому мосту");
  for (size_t n = 0; n <= before.size(); ++n) {
    std::string text;
    std::vector<std::string> words(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(n));
    for (const std::string& w : words) text += w + " ";
    for (const char* w : {"пять", "слов", "одной", "длинной", "ссылки", "конец."}) words.push_back(w);
    SCOPED_TRACE(n);
    SpecLinkTargets.Clear();
    const Lines out = Break({text + "[r](https://x.org,\"" + link + "\") конец."}, width);
    Lines shown;
    for (const std::string& line : out) {
      EXPECT_LE(Measure(LinksShown(line)), width) << line;
      shown.push_back(LinksShown(line));
    }
    EXPECT_EQ(WordsOf(shown), words);
    for (const std::string& target : LinkTargetsOf(out)) EXPECT_EQ(target, "https://x.org");
  }
}

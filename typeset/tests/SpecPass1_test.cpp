#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "foundation/SharedState.h"
#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/testing/TestSupport.h"
#include "support/SpecTestFont.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"

namespace {

const std::string ErrorPrefix = "Процесс прерван, ошибка набора в строке:\r\n";

class SpecPass1 : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSpecTestRun();
    // The header's font choice is the parameters window's; here it is only recorded, so the
    // measuring stays in the test font.
    SpecChooseHeaderFont = [this](int font, int size) { fontChoices_.push_back({font, size}); };
    SpecEditorFontPanel = [this](const std::string& text) { panel_ = text; };
    SpecAskPageRange = nullptr;
    SpecPass1Handlers = SpecBlockHandlers();
  }
  void TearDown() override {
    SpecChooseHeaderFont = nullptr;
    SpecEditorFontPanel = nullptr;
    SpecAskPageRange = nullptr;
    SpecPass1Handlers = SpecBlockHandlers();
    SpecEventIntervalMs = 50;
    NoHyphenation = false;
  }
  static std::string SourcePath() { return std::string(std::getenv("KORVIX_HOME")) + "/" + kSpecSetWorkFile; }
  static bool Typeset(const std::string& text) {
    EXPECT_TRUE(WriteFileAtomic(SourcePath(), text));
    return RunSpecPass1(SourcePath());
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    const TStringList& lines = SpecRun().SpecOutputLines;
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
    return out;
  }
  static std::vector<std::string> Items(const TStringList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
  }
  // The lists stay consistent whatever ended the run: the page starts rise, the last one is the
  // number of laid-out lines, and the source lines are gone.
  static void ExpectConsistentLists() {
    const SpecRunState& r = SpecRun();
    ASSERT_GE(r.SpecPageStarts.Count(), 1);
    int previous = 0;
    for (int p = 0; p < r.SpecPageStarts.Count(); ++p) {
      const int start = std::stoi(r.SpecPageStarts[p]);
      EXPECT_GE(start, previous) << "page " << p + 1;
      previous = start;
    }
    EXPECT_EQ(previous, r.SpecOutputLines.Count());
    EXPECT_EQ(r.SpecPageSizeDeltas.Count(), r.SpecPageStarts.Count());
    EXPECT_TRUE(r.SpecSourceLines.Empty());
    for (TStringList* list : {&SpecLinkRectLeft, &SpecLinkRectRight, &SpecLinkRectTop, &SpecLinkRectBottom, &SpecLinkInfo})
      EXPECT_EQ(list->Count(), SpecLinkTargets.Count());
  }
  std::vector<std::pair<int, int>> fontChoices_;
  std::string panel_;
};

}  // namespace

// The golden dumps of tests/data/pass1 were worked out by hand from the layout rules; the README
// there says how. They rest on the body line of the test font: 116 pixels high, a slack of 87.
TEST_F(SpecPass1, FixtureDocumentsGiveTheirGoldenDumps) {
  for (const std::string name : {"paragraphs", "headings", "links", "pages"}) {
    SCOPED_TRACE(name);
    ResetSpecRun();
    const std::string dir = std::string(KORVIX_TEST_DATA) + "/pass1/";
    ASSERT_TRUE(RunSpecPass1(dir + name + ".txt"));
    EXPECT_EQ(SpecRun().TopMargin, 496);
    EXPECT_EQ(SpecRun().BaseTextWidth, 4156);
    EXPECT_EQ(SpecRun().LineHeight, 116);
    EXPECT_EQ(SpecRun().SpecPageSlack, 87);
    std::string golden;
    ASSERT_TRUE(ReadWholeFile(dir + name + ".dump", golden));
    EXPECT_EQ(DumpSpecRunState(), golden);
    ExpectConsistentLists();
  }
  // The header line of "paragraphs" chose Times New Roman, middle size.
  ASSERT_EQ(fontChoices_.size(), 1u);
  EXPECT_EQ(fontChoices_[0], std::make_pair(2, 1));
  EXPECT_EQ(panel_, " Rom # M");
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(SpecPass1, HeaderLines) {
  struct Case {
    std::string first;
    std::vector<std::pair<int, int>> choices;
    bool typeset;  // line 1 is a document line
  };
  const std::vector<Case> cases{
      {"Font: Cur # S; Logot: Фирма", {{1, 2}}, false},
      {"Logot:", {}, false},
      {"Font: Xyz # S; Logot:", {}, true},  // an unknown font code stops the reading at once
      {"Logot: ; Font: Xyz # S", {}, false},
      {"Font: Arl # Q", {{0, -1}}, true},  // the font is chosen, the size code is unknown
      {"Font:Rom#L", {{2, 0}}, false},
      {"Просто текст; с точкой с запятой", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    fontChoices_.clear();
    ASSERT_TRUE(Typeset(c.first + "\r\nтекст\r\n"));
    EXPECT_EQ(fontChoices_, c.choices);
    EXPECT_EQ(Lines(), c.typeset ? (std::vector<std::string>{c.first, "текст"}) : std::vector<std::string>{"текст"});
  }
}

TEST_F(SpecPass1, CommentsBlocksAndEmptyDocuments) {
  ASSERT_TRUE(Typeset("один\r\n  // комментарий\r\n { блок\r\nдва\r\n// внутри блока\r\n  }\r\n}\r\nтри"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"один", "три"}));
  // Only comments, and a file without any line: one page without lines.
  for (const std::string text : {"// a\r\n{\r\nb\r\n}\r\n", ""}) {
    ASSERT_TRUE(Typeset(text));
    EXPECT_EQ(Items(SpecRun().SpecPageStarts), std::vector<std::string>{"0"});
    EXPECT_EQ(SpecRun().SpecCurrentPage, 1);
  }
  // Glued text joins its formula before the layout.
  ASSERT_TRUE(Typeset("x=[s]a+b[/s]cm"));
  EXPECT_EQ(Lines(), std::vector<std::string>{"[s]String(x=)&a+b&String(cm)[/s]"});
}

TEST_F(SpecPass1, ParagraphEndMarksByTheLineThatEndsThem) {
  // A picture line ends a paragraph without its end mark, a page break and a size line before a
  // blank line with it. The picture layout is stood in for by a handler that writes its line.
  SpecPass1Handlers.Picture = [](const std::string& t) {
    SpecRun().SpecOutputLines.Add(t);
    NextSpecSourceLine();
    return true;
  };
  ASSERT_TRUE(Typeset("[pp]до картинки\r\n[g](src=\"a.bmp\")\r\n[pp]до разрыва\r\n[pg]\r\n[pp]до размера\r\n[sz](1)\r\n\r\n"
                      "[pp]до размера с текстом\r\n[sz](0)\r\nтекст\r\n[pp]\r\nпосле метки"));
  // A bare "[pp]" line is written at once and its first line carries "[pp]" too.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"[pp]до картинки", "[g](src=\"a.bmp\")", "[pp]до разрыва[/p]",
                                               "[pp]до размера[/p]", "[sz](1)", "", "[pp]до размера с текстом",
                                               "[sz](0)", "текст", "[pp]", "[pp]после метки"}));
}

TEST_F(SpecPass1, WhereTagsAreRecognised) {
  std::vector<std::string> pictures;
  SpecPass1Handlers.Picture = [&](const std::string& t) {
    pictures.push_back(t);
    SpecRun().SpecOutputLines.Add(t);
    PlaceSpecLine(SpecRun().SpecOutputLines.Count() - 1, 1000);
    NextSpecSourceLine();
    return true;
  };
  ASSERT_TRUE(Typeset("[m](pic)[g](src=\"a.bmp\")\r\n[m](after)\r\n [g](src=\"b.bmp\")\r\n   [h1]Заголовок\r\n\r\n"
                      "[p]абзац\r\n{\r\nпропущено\r\n}\r\nконец абзаца"));
  // A bookmark in front of a picture is recorded where the picture starts; a picture tag after a
  // blank is text; a heading tag after blanks is a heading; a skipped block inside a paragraph
  // goes with its lines.
  EXPECT_EQ(pictures, std::vector<std::string>{"[g](src=\"a.bmp\")"});
  EXPECT_EQ(Items(SpecRun().SpecBookmarks), (std::vector<std::string>{"pic%496%1", "after%1496%1"}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"[g](src=\"a.bmp\")", " [g](src=\"b.bmp\")", "[h1]Заголовок", "",
                                               "[p]абзац конец абзаца"}));
  EXPECT_GT(SpecRun().SpecLineHeights[2], SpecRun().LineHeight);  // the heading is one point larger
}

TEST_F(SpecPass1, ParagraphsAreBrokenToTheTextWidthAndSpreadOverPages) {
  std::string text = "[p]";
  for (int i = 0; i < 2000; ++i) text += "слово" + std::to_string(i % 10) + " ";
  ASSERT_TRUE(Typeset(text + "[/p]\r\nпосле"));
  const SpecRunState& r = SpecRun();
  ASSERT_GE(r.SpecPageStarts.Count(), 2);
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines.front().rfind("[p]слово0 ", 0), 0u);
  EXPECT_EQ(lines[lines.size() - 2].substr(lines[lines.size() - 2].size() - 4), "[/p]");
  EXPECT_EQ(lines.back(), "после");
  for (size_t i = 1; i + 2 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].find("[p"), std::string::npos) << i;
    EXPECT_LE(PrinterSpecTextWidth(SpecTestFace, 12, lines[i], 0, 0), r.TextWidth) << lines[i];
  }
  // Every page of body lines holds as many lines as fit the text height and the slack.
  const int perPage = (r.TextHeight + r.SpecPageSlack) / r.LineHeight;
  EXPECT_EQ(r.SpecPageStarts[0], std::to_string(perPage));
}

TEST_F(SpecPass1, RunInHeadingOverSeveralLinesIsOneBrokenBlock) {
  std::string runIn;
  for (int i = 0; i < 60; ++i) runIn += "текст ";
  ASSERT_TRUE(Typeset("[h2]Итоги \"года\"[/h] " + runIn + "\r\nещё строка\r\n\r\nпосле"));
  const std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("[h2]Итоги \"года\"[/h] текст", 0), 0u) << lines[0];
  EXPECT_EQ(lines[lines.size() - 3].substr(lines[lines.size() - 3].size() - 10), "ещё строка");
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines.back(), "после");
  // The following lines are measured at the heading size, as pass 1 always has.
  const SpecRunState& r = SpecRun();
  EXPECT_GT(r.SpecLineHeights[1], r.LineHeight);
  EXPECT_EQ(r.SpecLineHeights[lines.size() - 1], r.LineHeight);
}

// The centre mark "[ml]" in a heading's title centres the heading as a title that follows its
// tag directly does: the mark and the blanks before the title go, so that the line breaker does
// not centre the whole line, tags and all, as text; a bookmark at the title's start, before or
// after the mark, is taken on every level.
TEST_F(SpecPass1, CentreMarksAndBookmarksAtTheStartOfHeadings) {
  struct Case {
    const char* source;
    const char* laidOut;
    const char* bookmark;
  };
  const Case cases[] = {
      {"[h3][ml]Годовой отчёт[/h]", "[h3]Годовой отчёт[/h]", ""},
      {"[h1][ml]Годовой отчёт", "[h1]Годовой отчёт", ""},
      {"[h2][m](a)[ml]Годовой отчёт[/h]", "[h2]Годовой отчёт[/h]", "a"},
      {"[h][ml][m](b)Годовой отчёт[/h]", "[h]Годовой отчёт[/h]", "b"},
      {"[h3][m](c)Годовой отчёт", "[h3]Годовой отчёт", "c"},
      {"[h2] [ml]Годовой отчёт[/h]", "[h2]Годовой отчёт[/h]", ""},
      {"[h3]Годовой [ml]отчёт[/h]", "[h3]Годовой отчёт[/h]", ""},
      {"[h1] Годовой отчёт", "[h1] Годовой отчёт", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_TRUE(Typeset(std::string(c.source) + "\r\n[p]Текст.[/p]\r\n"));
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().front(), c.laidOut);
    const TStringList& bookmarks = SpecRun().SpecBookmarks;
    EXPECT_EQ(bookmarks.Empty() ? std::string() : GetField(bookmarks[0], "%", 1), c.bookmark);
  }
}

TEST_F(SpecPass1, ShiftAndSizeLines) {
  ASSERT_TRUE(Typeset("x"));
  const int left = SpecRun().BaseLeftMargin, width = SpecRun().BaseTextWidth, blank = SpecRun().BaseBlankWidth;
  const int line = SpecRun().LineHeight;
  struct Case {
    std::string source;
    int left, width;
  };
  const std::vector<Case> cases{
      {"[sh](3)", left + 3 * blank, width - 3 * blank},
      {"[sh](3|2)", left + 3 * blank, width - 5 * blank},
      {"[sh](x|2)", left, width - 2 * blank},
      {"[sh](3|2)\r\n[sh]", left, width},
      // Held where the text keeps ten blanks of its width, never pushed off the page.
      {"[sh](99999999|0)", left + (width / blank - 10) * blank, width - (width / blank - 10) * blank},
      {"[sh](5|99999999)", left + 5 * blank, width - (width / blank - 10) * blank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_TRUE(Typeset(c.source));
    EXPECT_EQ(SpecRun().LeftMargin, static_cast<int>(c.left));
    EXPECT_EQ(SpecRun().TextWidth, c.width);
  }
  ASSERT_TRUE(Typeset("[sz](-1)\r\na"));
  EXPECT_EQ(SpecSizeDelta, -1);
  EXPECT_LT(SpecRun().LineHeight, line);
  for (const std::string size : {"[sz]()", "[sz](x)"}) {
    ASSERT_TRUE(Typeset(size + "\r\na"));
    EXPECT_EQ(SpecSizeDelta, 0) << size;
    EXPECT_EQ(SpecRun().LineHeight, line) << size;
  }
  // A correction too big for any page is held at the limit.
  ASSERT_TRUE(Typeset("[sz](99999999999)\r\na"));
  EXPECT_EQ(SpecSizeDelta, 100);
  EXPECT_GT(SpecRun().LineHeight, 5 * line);
  // An overprint line takes no room.
  ASSERT_TRUE(Typeset("  [po](над (строкой))\r\na"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"  [po](над (строкой))", "a"}));
  EXPECT_EQ(SpecRun().CurY, SpecRun().TopMargin + line);
}

TEST_F(SpecPass1, ALineEndingOnTheBottomLimitStays) {
  // Lines of a size correction fill the page up to a chosen remainder: the next line fits when
  // its bottom lies exactly on the limit and goes to the next page one pixel later.
  ASSERT_TRUE(Typeset("x"));
  const SpecRunState& r = SpecRun();
  const int limit = r.TextHeight + r.SpecPageSlack;
  const int line = r.LineHeight;
  const int fitting = limit / line;
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    ResetSpecRun();
    UseSpecTestFont();
    PrepareSpecPass1();
    SpecRunState& run = SpecRun();
    run.CurY = run.TopMargin + limit - fitting * line + extra;
    for (int i = 0; i < fitting; ++i) PlaceSpecLine(i, line);
    EXPECT_EQ(run.SpecPageStarts.Count(), extra) << run.CurY;
  }
}

TEST_F(SpecPass1, MalformedTagsStopTheRunWithTheirLine) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"[po](без скобки", "[po](без скобки"},
      {"см. [r](ftp://a,\"b\")", "см. [r](ftp://a,\"b\")"},
      {"см. [r](bmark:a,\"b\"", "см. [r](bmark:a,\"b\""},
      {"[m](без конца", "[m](без конца"},
      {"[h1]Глава [r](https:x)", "[h1]Глава [r](https:x)"},
      {"[h]Глава\r\nещё [r](x,\"y\")", "[h]Глава"},
      {"[p]формула [s]a+([/s] в тексте", "[p]формула [s]a+([/s] в тексте"},
      {"[l](type=1)\r\n[li]пункт\r\n[/l]", "[l](type=1)"},  // lists are laid out elsewhere
  };
  for (const auto& [source, line] : cases) {
    SCOPED_TRACE(source);
    TestUi().Clear();
    ASSERT_FALSE(Typeset("до\r\n" + source + "\r\nпосле"));
    EXPECT_TRUE(SpecRun().GenerationError);
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{ErrorPrefix + line});
    EXPECT_EQ(Lines().front(), "до");
    ExpectConsistentLists();
  }
}

TEST_F(SpecPass1, MissingFileEndsTheRunBeforeAnyLayout) {
  ASSERT_FALSE(RunSpecPass1(SourcePath() + ".none"));
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Нет файла показа"});
  EXPECT_TRUE(SpecRun().SpecOutputLines.Empty());
  EXPECT_TRUE(SpecRun().SpecPageStarts.Empty());
}

TEST_F(SpecPass1, EscStopsAtTheLineOfTheCheck) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "строка " + std::to_string(i) + "\r\n";
  TestUi().escAfter = 3;  // every line checks: the third check is before line 2
  ASSERT_FALSE(Typeset(text));
  EXPECT_TRUE(SpecRun().StoppedByEsc);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"строка 0", "строка 1"}));
  EXPECT_EQ(TestUi().Texts("message"),
            (std::vector<std::string>{"Процесс генерации прерван по Esc", ErrorPrefix + "строка 1"}));
  ExpectConsistentLists();
  // Esc in a window of the run (the parameters window) raises the shared flag: the pass stops too.
  TestUi().ResetEsc();
  TestUi().Clear();
  ::SpecSetAbort = true;
  ASSERT_FALSE(Typeset(text));
  ::SpecSetAbort = false;
  EXPECT_TRUE(SpecRun().StoppedByEsc);
  EXPECT_EQ(TestUi().Texts("message").front(), "Процесс генерации прерван по Esc");
  // Events are let through on a time basis: a long document asks far fewer times than it has lines.
  SpecEventIntervalMs = 50;
  TestUi().ResetEsc();
  TestUi().escChecks = 0;
  std::string longText;
  for (int i = 0; i < 3000; ++i) longText += "[sh](1)\r\n";
  ASSERT_TRUE(Typeset(longText));
  EXPECT_GE(TestUi().escChecks, 1);
  EXPECT_LT(TestUi().escChecks, 3000);
}

TEST_F(SpecPass1, ALineOfAMegabyte) {
  std::string words;
  while (words.size() < 1000000) words += "слово ";
  ASSERT_TRUE(Typeset("до\r\n" + words + "\r\n[pp]" + words + "[/p]\r\nпосле"));
  const std::vector<std::string> lines = Lines();
  ASSERT_GT(lines.size(), 2000u);
  // The plain line is broken as the paragraph is: every word of both on the lines.
  EXPECT_EQ(lines[1].rfind("[pp]", 0), 0u);
  size_t count = 0;
  for (const std::string& line : lines)
    for (size_t at = line.find("слово"); at != std::string::npos; at = line.find("слово", at + 1)) ++count;
  EXPECT_EQ(count, 2 * (words.size() / 6));
  EXPECT_EQ(lines.back(), "после");
  ExpectConsistentLists();
}

TEST_F(SpecPass1, PageRangesKeepListsWhole) {
  struct Case {
    std::string range;
    int pages;
    std::vector<std::string> lists;
    std::vector<std::string> shown;  // empty: refused
  };
  const std::vector<Case> cases{
      {"", 3, {}, {"1", "2", "3"}},
      {"  ", 2, {"1-2"}, {"1", "2"}},
      {"3;1", 4, {}, {"3", "1"}},
      {"3", 5, {"2-4"}, {"2", "3", "4"}},
      {"2;3", 5, {"2-4"}, {"2", "3", "4"}},
      {"1;5", 6, {"3"}, {"1", "3", "4", "5", "6"}},  // a list never closed runs to the end
      {"0", 5, {}, {}},
      {"0-2", 5, {}, {}},
      {"6", 5, {}, {}},
      {"1-2000000000", 5, {}, {}},
      {"a;-", 5, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    TStringList lists, pages;
    for (const std::string& l : c.lists) lists.Add(l);
    EXPECT_EQ(SpecPagesOfRange(c.range, c.pages, lists, pages), !c.shown.empty());
    if (!c.shown.empty()) {
      EXPECT_EQ(Items(pages), c.shown);
    }
  }
}

// What the widening of a range adds is said per list: where it begins before the pages named,
// ends after them or both (pages skipped inside the list count as both); nothing for a range
// that names a list whole, one beside the lists, a blank or a refused range.
TEST_F(SpecPass1, AWidenedRangeSaysWhatItAdded) {
  const struct {
    std::string range;
    int pages;
    std::vector<std::string> lists;
    std::string said;
  } cases[] = {
      {"4", 6, {"2-4"}, "показаны страницы 2-4: список начинается на странице 2"},
      {"2", 6, {"2-4"}, "показаны страницы 2-4: список заканчивается на странице 4"},
      {"3", 6, {"2-4"}, "показаны страницы 2-4: список занимает страницы 2-4"},
      {"2;4", 6, {"2-4"}, "показаны страницы 2-4: список занимает страницы 2-4"},
      {"3-4;6", 7, {"1-2", "3-5", "6"},
       "показаны страницы 3-5: список заканчивается на странице 5; показаны страницы 6-7: список заканчивается на "
       "странице 7"},
      {"2-4", 6, {"2-4"}, ""},
      {"1;5-6", 6, {"2-4"}, ""},
      {"", 6, {"2-4"}, ""},
      {"9", 6, {"2-4"}, ""},
      {"3", 6, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    TStringList lists;
    for (const std::string& l : c.lists) lists.Add(l);
    EXPECT_EQ(SpecWidenedRangeText(c.range, c.pages, lists), c.said);
  }
}

TEST_F(SpecPass1, PageRangeStepAsksAgainAfterARefusedRange) {
  ASSERT_TRUE(Typeset("a\r\n[pg]\r\nb\r\n[pg]\r\nc"));
  std::vector<std::string> answers{"7", "2-3"};
  std::vector<int> counts;
  SpecAskPageRange = [&](int pageCount, std::string& range) {
    counts.push_back(pageCount);
    range = answers[counts.size() - 1];
    return true;
  };
  ASSERT_TRUE(SelectSpecPages());
  EXPECT_EQ(counts, (std::vector<int>{3, 3}));
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Неправильно задан диапазон страниц"});
  EXPECT_EQ(Items(SpecRun().PageList), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(SpecRun().SpecShowRange, "2-3");
  SpecAskPageRange = [](int, std::string&) { return false; };
  EXPECT_FALSE(SelectSpecPages());
  // The whole run without a dialog shows every page.
  SpecAskPageRange = nullptr;
  ASSERT_TRUE(WriteFileAtomic(SourcePath(), "a\r\n[pg]\r\nb"));
  GenerateSpecSet(SourcePath());
  EXPECT_EQ(Items(SpecRun().PageList), (std::vector<std::string>{"1", "2"}));
}

namespace {

// A generated document: paragraphs, headings with and without run-in text, plain lines with
// forced breaks, links and bookmarks, styles, formulas and size lines; about size bytes.
std::string GeneratedDocument(size_t size, unsigned seed, int& bookmarks, bool sizes) {
  std::mt19937 random(seed);
  const std::vector<std::string> words{"а", "слово", "текст", "длинноеслово", "и", "набор", "[i]курсив[/i]",
                                       "[s]x^2[/s]", "страница", "строка", "[b]жирный[/b]", "[cl](red)цвет[cl](none)"};
  const auto sentence = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += words[random() % words.size()] + " ";
    return s;
  };
  std::string text;
  bookmarks = 0;
  while (text.size() < size) {
    switch (random() % 7) {
      case 0: text += std::vector<std::string>{"[h]", "[h1]", "[h2]", "[h3]"}[random() % 4] + sentence(4) + "\r\n" + sentence(3) + "\r\n\r\n"; break;
      case 1: text += "[h2]" + sentence(3) + "[/h] " + sentence(40) + "\r\n" + sentence(10) + "\r\n\r\n"; break;
      case 2: text += "[m](b" + std::to_string(bookmarks++) + ")" + sentence(5) + "[br]" + sentence(5) + "\r\n"; break;
      case 3: text += "см. [r](bmark:b0,\"начало\") " + sentence(6) + "\r\n"; break;
      case 4: if (sizes) text += "[sz](" + std::to_string(static_cast<int>(random() % 5) - 2) + ")\r\n"; break;
      default: text += "[p]" + sentence(60) + "\r\n" + sentence(60) + "[/p]\r\n"; break;
    }
  }
  return text;
}

}  // namespace

TEST_F(SpecPass1, HeightsOfTextLinesByTableAndByMeasuringAreTheSame) {
  int bookmarks = 0;
  const std::string text = GeneratedDocument(150000, 5, bookmarks, true);
  SetSpecLineHeightCacheEnabled(false);
  ASSERT_TRUE(Typeset(text));
  const std::string measured = DumpSpecRunState(true);
  SetSpecLineHeightCacheEnabled(true);
  ASSERT_TRUE(Typeset(text));
  EXPECT_EQ(DumpSpecRunState(true), measured);
  EXPECT_GE(SpecRun().SpecPageStarts.Count(), 20);
}

// A generated document of about 300 pages: paragraphs, headings with and without run-in text,
// plain lines with forced breaks and links, bookmarks. Whatever the layout, the pages must be cut
// by the rule: the lines of a page fit the text height plus the slack, and the first line of the
// next page would not have fitted.
TEST_F(SpecPass1, InvariantsOfALongDocument) {
  int bookmarks = 0;
  const std::string text = GeneratedDocument(1230000, 77, bookmarks, false);
  ASSERT_TRUE(Typeset(text));
  ExpectConsistentLists();
  const SpecRunState& r = SpecRun();
  ASSERT_GE(r.SpecPageStarts.Count(), 280);
  ASSERT_LE(r.SpecPageStarts.Count(), 340);
  ASSERT_EQ(r.SpecLineHeights.size(), static_cast<size_t>(r.SpecOutputLines.Count()));
  const long long room = static_cast<long long>(r.TextHeight) + r.SpecPageSlack;
  int start = 0;
  for (int p = 0; p < r.SpecPageStarts.Count(); ++p) {
    const int end = std::stoi(r.SpecPageStarts[p]);
    long long used = 0;
    for (int i = start; i < end; ++i) used += r.SpecLineHeights[static_cast<size_t>(i)];
    EXPECT_LE(used, room) << "page " << p + 1;
    if (p + 1 < r.SpecPageStarts.Count()) {
      int next = end;
      while (next < r.SpecOutputLines.Count() && r.SpecLineHeights[static_cast<size_t>(next)] == 0) ++next;
      if (next < r.SpecOutputLines.Count()) {
        EXPECT_GT(used + r.SpecLineHeights[static_cast<size_t>(next)], room) << "page " << p + 1;
      }
    }
    start = end;
  }
  EXPECT_EQ(r.SpecBookmarks.Count(), bookmarks);
  // A body line was placed with the height of a body line.
  for (int i = 0; i < r.SpecOutputLines.Count(); ++i)
    if (r.SpecOutputLines[i].rfind("[p]", 0) == 0 && r.SpecOutputLines[i].find('[', 1) == std::string::npos) {
      EXPECT_EQ(r.SpecLineHeights[static_cast<size_t>(i)], r.LineHeight) << r.SpecOutputLines[i];
      break;
    }
}

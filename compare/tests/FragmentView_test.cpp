// The word layout of the fragment views: words fitted into the window width, differing words
// in the difference ink, the inks of marked rows, a word too long for a window cut with ">" and
// the notice once, scrolling by screen rows forward and back, and the marks of the fragment
// search.
#include <gtest/gtest.h>

#include "compare/FragmentSearch.h"
#include "compare/FragmentView.h"
#include "foundation/testing/TestSupport.h"

namespace {

// A state over two files in memory, grid made by the matcher, column width w, rows 0..rows.
TFragState Make(const std::vector<std::string>& a, const std::vector<std::string>& b, int w, int rows,
                TFragOptions opt = {}) {
  TFragState fr;
  fr.Options = opt;
  fr.ColumnWidth = w;
  fr.ViewRows = rows;
  EXPECT_TRUE(MatchFileFragments(FragSideOfTexts(a, opt), FragSideOfTexts(b, opt), opt, fr.Grid));
  fr.LineKey = [a, b, opt](int side, std::int64_t line) {
    return FragmentKey((side == 1 ? a : b)[static_cast<size_t>(line - 1)], opt);
  };
  DrawFragmentCompare(fr, 0);
  return fr;
}

// The words a side shows on a screen row, with their inks: "a:F2 x:Dif".
std::string Words(const TFragState& fr, int row, int side) {
  static const char* names[] = {"Sin", "F1", "F2", "Dif", "Spc"};
  const int from = side == 1 ? 10 : fr.ColumnWidth + 21, to = side == 1 ? fr.ColumnWidth + 11 : 1 << 20;
  std::string s;
  for (const TFragCell& c : fr.Page[static_cast<size_t>(row)])
    if (c.Col >= from && c.Col < to && c.Text != " ")
      s += (s.empty() ? "" : " ") + c.Text + ":" + names[static_cast<int>(c.Ink)];
  return s;
}

std::string Label(const TFragState& fr, int row, int side) {
  const int at = side == 1 ? 3 : fr.ColumnWidth + 14;
  std::string s;
  for (const TFragCell& c : fr.Page[static_cast<size_t>(row)])
    if (c.Col == at) s = c.Text;
  return s;
}

TEST(FragmentView, WordsByPositionAndTheInksOfMarks) {
  // Row 0 pairs lines with one differing word and an extra F2 word; row 1 is equal.
  TFragState fr = Make({"a b c", "same"}, {"a x c d", "same"}, 30, 5);
  EXPECT_EQ(Words(fr, 0, 1), "a:F2 b:Dif c:F2");
  EXPECT_EQ(Words(fr, 0, 2), "a:F2 x:Dif c:F2 d:Dif");
  EXPECT_EQ(Label(fr, 0, 1), "000001");
  EXPECT_EQ(Words(fr, 1, 1), "same:F2");
  EXPECT_EQ(Label(fr, 1, 2), "000002");
  EXPECT_TRUE(fr.PageEnded);
  EXPECT_EQ(fr.Screen1[0].Text, "a b c");
  EXPECT_EQ(fr.Screen2[1].Line, 2);

  // A moved line: its rows marked "*" drawn in Dif, or in F1 as equal lines of another level.
  TFragState moved = Make({"x", "a"}, {"a", "x"}, 30, 5);
  ASSERT_EQ(moved.Grid[0].Mark, "*");
  EXPECT_EQ(Words(moved, 0, 2), "a:Dif");
  EXPECT_EQ(Words(moved, 1, 1), "x:F2");
  TFragOptions levels;
  levels.SameLevels = true;
  TFragState same = Make({"x", "a"}, {"a", "x"}, 30, 5, levels);
  EXPECT_EQ(Words(same, 0, 2), "a:F1");
  // A side without line shows a blank label.
  EXPECT_EQ(Label(moved, 0, 1), "      ");
}

TEST(FragmentView, TheFragmentSearchMarksCharacters) {
  // "ab" of F1 found in F2's line 1 as a word and inside the word "xaby", and in line 2.
  const std::vector<std::string> a = {"ab", "other"}, b = {"xaby ab cd", "ab"};
  TPieceChain f1, f2;
  f1.SetText("ab\r\nother\r\n", 0, 70);
  f2.SetText("xaby ab cd\r\nab\r\n", 0, 70);
  f1.IndexAll();
  f2.IndexAll();
  TFragSearchResult r;
  ASSERT_TRUE(SearchFragmentInFile(f1, f2, {1, 1, 1, 0}, {}, "WIN", r));
  ASSERT_EQ(r.Found, 3);
  TFragState fr;
  fr.ViewMode = 5;
  fr.ColumnWidth = 30;
  fr.ViewRows = 5;
  fr.Grid = {{1, 1, ""}, {2, 2, ""}};
  fr.LineKey = [a, b](int side, std::int64_t line) { return (side == 1 ? a : b)[static_cast<size_t>(line - 1)]; };
  fr.LineMarks = [&r](int side, std::int64_t line) {
    std::vector<std::pair<int, int>> spans;
    if (const TFragReportRow* row = r.Row(line - 1))
      for (const TFragSpan& s : side == 1 ? row->Marks1 : row->Marks2) spans.emplace_back(s.From, s.To);
    return spans;
  };
  DrawFragmentCompare(fr, 0);
  // Marked characters in F1's ink, the others in F2's; a word marked in part drawn by character.
  EXPECT_EQ(Words(fr, 0, 1), "ab:F1");
  EXPECT_EQ(Words(fr, 0, 2), "x:F2 a:F1 b:F1 y:F2 ab:F1 cd:F2");
  EXPECT_EQ(Words(fr, 1, 1), "other:F2");
  EXPECT_EQ(Words(fr, 1, 2), "ab:F1");
  // The labels of lines holding a mark in F1's ink.
  const auto labelInk = [&fr](int row, int side) {
    for (const TFragCell& c : fr.Page[static_cast<size_t>(row)])
      if (c.Col == (side == 1 ? 3 : fr.ColumnWidth + 14)) return c.Ink;
    return FragInk::Sin;
  };
  EXPECT_EQ(labelInk(0, 2), FragInk::F1);
  EXPECT_EQ(labelInk(1, 1), FragInk::F2);
}

TEST(FragmentView, InksOfTheRowMarks) {
  // Rows of a hand-made grid, each pairing "p" with "q": the mark decides the inks of each side.
  const struct {
    const char* mark;
    bool sameLevels;
    const char* f1;
    const char* f2;
  } cases[] = {
      {"*", false, "p:Dif", "q:Dif"},  {"*", true, "p:F1", "q:F1"},    {"*1", false, "p:F1", "q:Dif"},
      {"*2", false, "p:Dif", "q:F1"},  {"*1*2", false, "p:F1", "q:F1"}, {"", false, "p:Dif", "q:Dif"},
  };
  for (const auto& c : cases) {
    TFragState fr;
    fr.ColumnWidth = 20;
    fr.ViewRows = 0;
    fr.Options.SameLevels = c.sameLevels;
    fr.Grid = {{1, 1, c.mark}};
    fr.LineKey = [](int side, std::int64_t) { return std::string(side == 1 ? "p" : "q"); };
    DrawFragmentCompare(fr, 0);
    EXPECT_EQ(Words(fr, 0, 1), c.f1) << c.mark;
    EXPECT_EQ(Words(fr, 0, 2), c.f2) << c.mark;
  }
  // An empty line with no line beside it is shown as "_" in Dif, unless empty lines are ignored.
  for (bool ignore : {false, true}) {
    TFragState fr;
    fr.ColumnWidth = 20;
    fr.ViewRows = 0;
    fr.Options.IgnoreEmpty = ignore;
    fr.Grid = {{1, 0, ""}};
    fr.LineKey = [](int, std::int64_t) { return std::string(); };
    DrawFragmentCompare(fr, 0);
    EXPECT_EQ(Words(fr, 0, 1), ignore ? "_:F2" : "_:Dif");
    EXPECT_EQ(Words(fr, 0, 2), "");
  }
}

TEST(FragmentView, LongLinesWrapAndTheNextRowWaits) {
  // Width 10: "aaa bbb " takes 8, "ccc" would need 12: F1 wraps onto a second screen row
  // while F2 shows nothing there; grid row 1 starts on screen row 2.
  TFragState fr = Make({"aaa bbb ccc", "z"}, {"aaa", "z"}, 10, 5);
  EXPECT_EQ(Words(fr, 0, 1), "aaa:F2 bbb:Dif");
  EXPECT_EQ(Words(fr, 1, 1), "ccc:Dif");
  EXPECT_EQ(Words(fr, 1, 2), "");
  EXPECT_EQ(Label(fr, 1, 1), "      ");
  EXPECT_EQ(Words(fr, 2, 1), "z:F2");
  EXPECT_EQ(fr.Screen1[1].Line, 1);
  EXPECT_EQ(CountFragmentRows(fr, 0, fr.WordCount1 - 1, 1), 1);
}

TEST(FragmentView, AnotherWidthStartsThePageAtTheBeginningOfItsTopRow) {
  // Width 10: F1's line wraps onto three screen rows; one row down, the page of two rows starts
  // inside it.
  TFragState fr = Make({"aaa bbb ccc ddd eee", "z"}, {"aaa", "z"}, 10, 1);
  ASSERT_TRUE(FragmentRowDown(fr));
  EXPECT_EQ(Words(fr, 0, 1), "ccc:Dif ddd:Dif");
  // A taller window of the same width keeps the page where it is.
  ResizeFragmentPage(fr, 10, 5);
  EXPECT_EQ(Words(fr, 0, 1), "ccc:Dif ddd:Dif");
  EXPECT_EQ(Label(fr, 0, 1), "      ");
  EXPECT_EQ(Words(fr, 2, 1), "z:F2");
  // A wider one wraps anew: the row is drawn from its beginning, with its labels.
  ResizeFragmentPage(fr, 30, 5);
  EXPECT_EQ(Label(fr, 0, 1), "000001");
  EXPECT_EQ(Label(fr, 0, 2), "000001");
  EXPECT_EQ(Words(fr, 0, 1), "aaa:F2 bbb:Dif ccc:Dif ddd:Dif eee:Dif");
  EXPECT_EQ(Words(fr, 1, 1), "z:F2");
  EXPECT_EQ(fr.TopLine1, 1);
}

TEST(FragmentView, CutWordAndItsNoticeOnce) {
  TestUi().Clear();
  const std::string longWord(25, 'w');
  TFragState fr = Make({"a " + longWord + " b", "c"}, {"a", "c"}, 10, 6);
  // "a" alone, the cut word alone with ">", then "b".
  EXPECT_EQ(Words(fr, 0, 1), "a:F2");
  EXPECT_EQ(Words(fr, 1, 1), std::string(10, 'w') + ":Dif >:Spc");
  EXPECT_EQ(Words(fr, 2, 1), "b:Dif");
  ASSERT_EQ(fr.LongLines.size(), 1u);
  EXPECT_EQ(fr.LongLines[0].Text, longWord);
  EXPECT_EQ(fr.LongLines[0].Row, 1);
  const std::vector<std::string> notice = {"Длинная лексема в файле 1; \r\nпросмотр - прогон курсора\r\nв направлении  '>'  или  '<' "};
  EXPECT_EQ(TestUi().Texts("message"), notice);
  // Redrawing, scrolling and shifting the cut word show no second notice.
  for (int scroll : {0, 1, -1}) {
    RestoreFragmentPage(fr);
    DrawFragmentCompare(fr, scroll);
  }
  EXPECT_EQ(TestUi().Texts("message"), notice);
  ASSERT_EQ(fr.LongLines.size(), 1u);
  EXPECT_TRUE(ShiftFragmentLongWords(fr, 1));
  EXPECT_EQ(fr.LongLines[0].Offset, 2);
  EXPECT_TRUE(ShiftFragmentLongWords(fr, 100));
  EXPECT_EQ(fr.LongLines[0].Offset, 16);
  EXPECT_FALSE(ShiftFragmentLongWords(fr, 1));
}

TEST(FragmentView, ScrollingByScreenRows) {
  // Six grid rows; rows 1 and 3 take two screen rows each at width 10.
  TFragState fr = Make({"a", "bbb ccc ddd", "e", "fff ggg hhh", "i", "j"}, {"a", "bbb ccc ddd", "e", "fff ggg hhh", "i", "j"}, 10, 2);
  EXPECT_EQ(Words(fr, 0, 1), "a:F2");
  EXPECT_FALSE(FragmentRowUp(fr));  // back from the first screen row of grid row 0: nothing
  ASSERT_TRUE(FragmentPageDown(fr));  // three screen rows on
  EXPECT_EQ(Words(fr, 0, 1), "e:F2");
  EXPECT_EQ(fr.TopLine1, 3);
  ASSERT_TRUE(FragmentRowDown(fr));
  EXPECT_EQ(Words(fr, 0, 1), "fff:F2 ggg:F2");
  ASSERT_TRUE(FragmentRowDown(fr));
  EXPECT_EQ(Words(fr, 0, 1), "hhh:F2");  // the second screen row of a grid row
  EXPECT_EQ(Label(fr, 0, 1), "      ");
  ASSERT_TRUE(FragmentRowUp(fr));
  EXPECT_EQ(Words(fr, 0, 1), "fff:F2 ggg:F2");
  ASSERT_TRUE(FragmentPageUp(fr));  // three screen rows back: the first row of grid row 1
  EXPECT_EQ(Words(fr, 0, 1), "bbb:F2 ccc:F2");
  ASSERT_TRUE(FragmentPageUp(fr));
  EXPECT_EQ(Words(fr, 0, 1), "a:F2");
  EXPECT_FALSE(FragmentPageUp(fr));
  FragmentEnd(fr);
  EXPECT_EQ(Words(fr, 2, 1), "j:F2");
  EXPECT_TRUE(fr.PageEnded);
  EXPECT_FALSE(FragmentPageDown(fr));
  FragmentHome(fr);
  EXPECT_EQ(Words(fr, 0, 1), "a:F2");
}

TEST(FragmentView, WordsAndWidths) {
  const struct {
    const char* key;
    std::vector<std::string> words;
  } cases[] = {{"", {""}}, {"a b", {"a", "b"}}, {"a  b", {"a", "", "b"}}, {"a ", {"a", ""}}};
  for (const auto& c : cases) EXPECT_EQ(FragmentWords(c.key), c.words) << c.key;
  EXPECT_EQ(FragColumnWidthOf(124), 50);
  EXPECT_EQ(FragColumnWidthOf(10), 1);
  // An empty last word is shown as "_" over the delimiter before it, in the row's ink.
  TFragState fr = Make({"a "}, {"a"}, 20, 2);
  EXPECT_EQ(Words(fr, 0, 1), "a:F2 _:F2");
  for (const TFragCell& c : fr.Page[0])
    if (c.Text == "_") {
      EXPECT_EQ(c.Col, 11);
    }
}

}  // namespace

// The matcher of the comparison by fragments: the grids of small pairs of files, what each
// option changes, the indexed stages held equal to the plain ones on generated pairs, a stop
// asked by the progress, and the starts from files (the comparison by fragments and the search
// of a fragment) with their progress, Esc and the files they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "compare/FragmentCompare.h"
#include "compare/FragmentMatch.h"
#include "foundation/FileUtils.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

TFragGrid Match(const std::vector<std::string>& a, const std::vector<std::string>& b, const TFragOptions& opt) {
  TFragGrid grid;
  EXPECT_TRUE(MatchFileFragments(FragSideOfTexts(a, opt), FragSideOfTexts(b, opt), opt, grid));
  TFragGrid plain;
  MatchFileFragmentsPlain(FragSideOfTexts(a, opt), FragSideOfTexts(b, opt), opt, plain);
  EXPECT_EQ(grid, plain);
  return grid;
}

std::string Show(const TFragGrid& g) {
  std::string s;
  for (const TFragRow& r : g)
    s += "(" + (r.Line1 ? std::to_string(r.Line1) : "-") + "," + (r.Line2 ? std::to_string(r.Line2) : "-") + "," +
         r.Mark + ")";
  return s;
}

// Every line of both files stands in exactly one row.
bool EachLineOnce(const TFragGrid& g, std::int64_t n1, std::int64_t n2) {
  std::vector<int> c1(static_cast<size_t>(n1 + 1)), c2(static_cast<size_t>(n2 + 1));
  for (const TFragRow& r : g) {
    if (r.Line1 < 0 || r.Line1 > n1 || r.Line2 < 0 || r.Line2 > n2 || (r.Line1 == 0 && r.Line2 == 0)) return false;
    ++c1[static_cast<size_t>(r.Line1)];
    ++c2[static_cast<size_t>(r.Line2)];
  }
  for (std::int64_t n = 1; n <= n1; ++n)
    if (c1[static_cast<size_t>(n)] != 1) return false;
  for (std::int64_t n = 1; n <= n2; ++n)
    if (c2[static_cast<size_t>(n)] != 1) return false;
  return true;
}

TEST(FragmentMatch, GridsOfSmallPairs) {
  TFragOptions w1;
  w1.Window = 1;
  TFragOptions all;
  all.Window = 7;
  const struct {
    const char* what;
    std::vector<std::string> a, b;
    TFragOptions opt;
    const char* grid;
  } cases[] = {
      {"equal files", {"a", "b"}, {"a", "b"}, {}, "(1,1,)(2,2,)"},
      {"an inserted line", {"a", "b", "c"}, {"a", "X", "b", "c"}, {}, "(1,1,)(-,2,)(2,3,)(3,4,)"},
      {"a deleted line", {"a", "X", "b"}, {"a", "b"}, {}, "(1,1,)(2,-,)(3,2,)"},
      {"a changed line joined by number", {"a", "b", "c"}, {"a", "B", "c"}, {}, "(1,1,)(2,2,)(3,3,)"},
      {"a moved line", {"x", "a"}, {"a", "x"}, {}, "(-,1,*)(1,2,)(2,-,*)"},
      {"window of 1: paired by number after an insertion", {"a", "b", "c"}, {"a", "X", "b", "c"}, w1,
       "(1,1,)(2,2,)(3,3,)(-,4,)"},
      {"window of 5 misses a far line", {"q"}, {"1", "2", "3", "4", "5", "6", "q"}, {},
       "(1,1,)(-,2,)(-,3,)(-,4,)(-,5,)(-,6,)(-,7,)"},
      {"the whole of F2 finds it", {"q"}, {"1", "2", "3", "4", "5", "6", "q"}, all,
       "(-,1,)(-,2,)(-,3,)(-,4,)(-,5,)(-,6,)(1,7,)"},
      {"empty F1", {}, {"a", "b"}, {}, "(-,1,)(-,2,)"},
      {"empty F2", {"a", "b"}, {}, {}, "(1,-,)(2,-,)"},
      {"both empty", {}, {}, {}, ""},
  };
  for (const auto& c : cases) {
    const TFragGrid g = Match(c.a, c.b, c.opt);
    EXPECT_EQ(Show(g), c.grid) << c.what;
    EXPECT_TRUE(EachLineOnce(g, static_cast<std::int64_t>(c.a.size()), static_cast<std::int64_t>(c.b.size()))) << c.what;
  }
}

TEST(FragmentMatch, EachOptionMakesTheLinesEqualOrNot) {
  // F1 = X, c and F2 = c, Y: equal keys pair X with Y; else c is found moved and X, Y stay alone.
  const std::string paired = "(-,1,*)(1,2,)(2,-,*)", apart = "(-,1,*)(1,-,)(2,-,*)(-,2,)";
  const struct {
    const char* what;
    std::string x, y;
    bool TFragOptions::*option;
  } cases[] = {
      {"one blank", "a   b", "a b", &TFragOptions::OneBlank},
      {"leading blanks", "   a b", "a b", &TFragOptions::IgnoreLeading},
      {"trailing blanks", "a b  ", "a b", &TFragOptions::IgnoreTrailing},
      {"empty lines", "", "", &TFragOptions::IgnoreEmpty},
  };
  for (const auto& c : cases) {
    TFragOptions off, on;
    on.*c.option = true;
    if (c.option == &TFragOptions::IgnoreEmpty) {
      // An empty line meets the next free F2 line only, unless empty lines are ignored.
      EXPECT_EQ(Show(Match({"", "c"}, {"c", ""}, off)), apart) << c.what;
      EXPECT_EQ(Show(Match({"", "c"}, {"c", ""}, on)), paired) << c.what;
      continue;
    }
    EXPECT_EQ(Show(Match({c.x, "c"}, {"c", c.y}, off)), apart) << c.what;
    EXPECT_EQ(Show(Match({c.x, "c"}, {"c", c.y}, on)), paired) << c.what;
  }
  // Keys: one blank keeps the outer blanks; case matters.
  TFragOptions one;
  one.OneBlank = true;
  EXPECT_EQ(FragmentKey("  a   b  ", one), "  a b  ");
  TFragOptions both;
  both.IgnoreLeading = both.IgnoreTrailing = true;
  EXPECT_EQ(FragmentKey("  a  b  ", both), "a  b");
  EXPECT_EQ(Show(Match({"A"}, {"a"}, {})), "(1,1,)");
  EXPECT_EQ(Show(Match({"x", "A"}, {"a", "x"}, {})), "(-,1,)(1,2,)(2,-,)");
}

TEST(FragmentMatch, WindowField) {
  const struct {
    const char* field;
    std::int64_t lines2, window;
  } cases[] = {{"5", 100, 5}, {"", 100, 100}, {"  ", 7, 7}, {"1", 100, 1}, {"0", 100, 1}, {"x5", 9, 9}, {"", 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(FragmentWindowOf(c.field, c.lines2), c.window) << c.field;
}

// Generated pairs: F2 is F1 with lines inserted, deleted, changed and moved, over few distinct
// texts (so keys repeat) with empty lines and blanks among them.
TEST(FragmentMatch, IndexedStagesEqualThePlainOnes) {
  std::mt19937 rng(20261213);
  const std::vector<std::string> texts = {"a", "b", "c", "d", "", " a", "a ", "a  b", "a b", "e"};
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 1000; ++round) {
    std::vector<std::string> a;
    const int n = pick(30);
    for (int i = 0; i < n; ++i) a.push_back(texts[static_cast<size_t>(pick(static_cast<int>(texts.size())))]);
    std::vector<std::string> b = a;
    for (int e = pick(8); e > 0; --e) {
      const int kind = pick(4);
      const int at = b.empty() ? 0 : pick(static_cast<int>(b.size()));
      const std::string t = texts[static_cast<size_t>(pick(static_cast<int>(texts.size())))];
      if (kind == 0) b.insert(b.begin() + at, t);
      if (kind == 1 && !b.empty()) b.erase(b.begin() + at);
      if (kind == 2 && !b.empty()) b[static_cast<size_t>(at)] = t;
      if (kind == 3 && b.size() > 1) {
        const std::string moved = b[static_cast<size_t>(at)];
        b.erase(b.begin() + at);
        b.insert(b.begin() + pick(static_cast<int>(b.size()) + 1), moved);
      }
    }
    TFragOptions opt;
    // Small windows, and now and then all of F2 (the empty window field).
    opt.Window = pick(4) == 0 ? std::max<std::int64_t>(1, static_cast<std::int64_t>(b.size())) : 1 + pick(6);
    opt.OneBlank = pick(2);
    opt.IgnoreLeading = pick(2);
    opt.IgnoreTrailing = pick(2);
    opt.IgnoreEmpty = pick(2);
    TFragGrid indexed, plain;
    const TFragSide s1 = FragSideOfTexts(a, opt), s2 = FragSideOfTexts(b, opt);
    ASSERT_TRUE(MatchFileFragments(s1, s2, opt, indexed));
    MatchFileFragmentsPlain(s1, s2, opt, plain);
    ASSERT_EQ(Show(indexed), Show(plain)) << "round " << round;
    ASSERT_TRUE(EachLineOnce(indexed, static_cast<std::int64_t>(a.size()), static_cast<std::int64_t>(b.size())));
    // The F2 lines stand in their order.
    std::int64_t last = 0;
    for (const TFragRow& r : indexed)
      if (r.Line2 != 0) {
        ASSERT_GT(r.Line2, last) << "round " << round;
        last = r.Line2;
      }
  }
}

// Hashes that collide are told apart by the texts.
TEST(FragmentMatch, CollidingHashesCompareTexts) {
  TFragSide s1, s2;
  s1.Hash = {7, 7};
  s2.Hash = {7, 7};
  const std::vector<std::string> t1 = {"p", "q"}, t2 = {"q", "p"};
  s1.Key = [t1](std::int64_t n) { return t1[static_cast<size_t>(n - 1)]; };
  s2.Key = [t2](std::int64_t n) { return t2[static_cast<size_t>(n - 1)]; };
  TFragGrid g;
  ASSERT_TRUE(MatchFileFragments(s1, s2, TFragOptions{}, g));
  EXPECT_EQ(Show(g), "(-,1,*)(1,2,)(2,-,*)");
}

// A progress that says no stops the matcher in the stage that asked.
TEST(FragmentMatch, AProgressThatSaysNoStopsTheStages) {
  const TFragOptions opt;
  const TFragSide s1 = FragSideOfTexts({"a", "b"}, opt), s2 = FragSideOfTexts({"b", "a"}, opt);
  TFragGrid g;
  int asked = 0;
  EXPECT_FALSE(MatchFileFragments(s1, s2, opt, g, [&](int stage, std::int64_t, std::int64_t) {
    asked = stage;
    return stage < 3;
  }));
  EXPECT_EQ(asked, 3);
}

class FragmentStart : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove(ToFsPath(ProgramFile("Korvix.ini")));
    CompareRec = TCompareState{};
    FragRec = TFragState{};
    FragRec.ViewRows = 10;
    StrucRec = TStrucRec{};
    TestUi().Clear();
    TestUi().escAfter = -1;
    TestUi().escChecks = 0;
  }
  void TearDown() override {
    TestUi().escAfter = -1;
    TestUi().ResetEsc();
  }
  bool Start(const std::string& a, const std::string& b, TFragStart opt = {}) {
    CompareRec.Cmp1.Name = WriteProgramFile("fa.txt", a);
    CompareRec.Cmp2.Name = WriteProgramFile("fb.txt", b);
    return CompareFilesByFragments(CompareRec, FragRec, opt);
  }
  std::vector<std::string> ProgressTexts() const {
    std::vector<std::string> t;
    for (const UiRecord& r : TestUi().records)
      if (r.what == "progress" && !r.text.empty() && (t.empty() || t.back() != r.text)) t.push_back(r.text);
    return t;
  }
};

TEST_F(FragmentStart, StagesShowProgressAndTheFirstPage) {
  ASSERT_TRUE(Start("a\r\nb\r\nc\r\n", "a\r\nX\r\nb\r\nc\r\n"));
  EXPECT_EQ(Show(FragRec.Grid), "(1,1,)(-,2,)(2,3,)(3,4,)");
  EXPECT_EQ(ProgressTexts(), (std::vector<std::string>{"1(4) этап:", "2(4) этап:", "3(4) этап:", "4(4) этап:"}));
  EXPECT_EQ(StrucRec.ViewMode, 4);
  EXPECT_TRUE(FragRec.Active);
  EXPECT_EQ(FragRec.Options.Window, 5);
  EXPECT_EQ(FragRec.Page[1].size() > 0, true);
  EXPECT_EQ(CompareRec.StatusText, "Сравнение файлов: fa.txt(9бт)  и  fb.txt(12бт)");
}

TEST_F(FragmentStart, EscStopsTheMatcher) {
  TestUi().escAfter = 1;
  EXPECT_FALSE(Start("a\r\nb\r\n", "b\r\na\r\n"));
  EXPECT_FALSE(FragRec.Active);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Процесс сравнения файлов прерван"});
}

TEST_F(FragmentStart, TheSearchOfAFragmentIsShownOrStopped) {
  CompareRec.Cmp1.Name = WriteProgramFile("fa.txt", "ab\r\n");
  CompareRec.Cmp2.Name = WriteProgramFile("fb.txt", "xx ab\r\nab\r\n");
  ASSERT_TRUE(CompareFilesBySearchFragment(CompareRec, FragRec, {1, 1, 1, 0}, {}));
  EXPECT_EQ(StrucRec.ViewMode, 5);
  EXPECT_TRUE(FragRec.Active);
  EXPECT_EQ(FragSearchRec.Found, 2);
  EXPECT_TRUE(TestUi().Texts("message").empty());
  // Esc in the comparison dialog stops the search: said, and nothing is shown.
  CompareRec.StopRequest = true;
  EXPECT_FALSE(CompareFilesBySearchFragment(CompareRec, FragRec, {1, 1, 1, 0}, {}));
  EXPECT_FALSE(FragRec.Active);
  EXPECT_EQ(FragSearchRec.Found, 0);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Процесс сравнения файлов прерван"});
}

TEST_F(FragmentStart, RefusedAndOddFiles) {
  // A binary file, with the Latin C of the message.
  std::string binary(3000, '\0');
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7 % 256);
  EXPECT_FALSE(Start("a\r\n", binary));
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Файл " + CompareRec.Cmp2.Name + "\r\nдвоичный. Cравнение невозможно!");
  EXPECT_NE(TestUi().Texts("message")[0].find("\x43\xF0\xE0\xE2"), std::string::npos);  // "C" Latin, then "рав"

  // An empty file: every line of the other stands alone.
  TestUi().Clear();
  ASSERT_TRUE(Start("", "a\r\nb\r\n"));
  EXPECT_EQ(Show(FragRec.Grid), "(-,1,)(-,2,)");
  EXPECT_TRUE(TestUi().Texts("message").empty());

  // An empty window field searches all of F2; a window of 1 only the line's own number.
  TFragStart all;
  all.Window = "";
  const std::string far = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nq\r\n";
  ASSERT_TRUE(Start("q\r\n", far, all));
  EXPECT_EQ(FragRec.Options.Window, 7);
  EXPECT_EQ(FragRec.Grid.back(), (TFragRow{1, 7, ""}));
  TFragStart one;
  one.Window = "1";
  ASSERT_TRUE(Start("a\r\nb\r\nc\r\n", "a\r\nX\r\nb\r\nc\r\n", one));
  EXPECT_EQ(Show(FragRec.Grid), "(1,1,)(2,2,)(3,3,)(-,4,)");

  // Lines of 100,000 characters are keys like any other.
  const std::string longA(100000, 'a'), longB = std::string(99999, 'a') + "b";
  ASSERT_TRUE(Start(longA + "\r\n" + longB + "\r\n", longB + "\r\n" + longA + "\r\n"));
  EXPECT_EQ(Show(FragRec.Grid), "(-,1,*)(1,2,)(2,-,*)");
}

}  // namespace

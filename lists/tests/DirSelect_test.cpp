// The selection commands of the directory manager: masks, dates, sizes, the files that differ
// between the panes, the comparison of the directories and the control list.
#include "lists/DirSelect.h"

#include <gtest/gtest.h>

#include "DirTestTree.h"
#include "lists/DirListing.h"
#include "lists/DirManager.h"

namespace {

using Names = std::vector<std::string>;

class SelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("left");
    tree.Mkdir("right");
  }
  void Panes() {
    ASSERT_TRUE(m.SetDirectory(DirLeft, tree("left")));
    ASSERT_TRUE(m.SetDirectory(DirRight, tree("right")));
  }
  Names Selected(int side) {
    Names v;
    const TDirPane& p = m.Pane[side];
    for (int i : p.SelectedItems()) v.push_back(p.Files[static_cast<size_t>(i)].Name);
    return v;
  }
  void Select(int side, const Names& names) {
    for (const std::string& n : names) {
      const int i = m.Pane[side].IndexOfName(n);
      ASSERT_GE(i, 0) << n;
      m.AddToSelection(side, i, m.Pane[side].Files[static_cast<size_t>(i)].Size);
    }
  }
  TempTree tree;
  TDirManager m;
};

TEST(DirSelectRules, TheMaskOfAnAnswer) {
  struct Case {
    const char* answer;
    const char* mask;
  } cases[] = {
      {"", "?*.?*"},          {"*.*", "?*.?*"},        {"a.*", "a.?*"},
      {"*.txt", "*.txt"},     {"x.*;y.*", "x.*;y.*"}, {"*.txt;*.doc", "*.txt;*.doc"},
      {"a.*b", "a.*b"},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectionMask(c.answer), c.mask) << c.answer;
}

TEST(DirSelectRules, DateCriteria) {
  // The shared date rules (lists/FileCriteria.h) on the packed stamps of the panes.
  const QDate today(2024, 3, 15);
  auto stamp = [](int y, int mo, int d, int h = 0, int mi = 0) { return PackedFileTime(LocalTime(y, mo, d, h, mi)); };
  TDateCriterion c;
  c.From = QDate(2024, 3, 10);
  c.To = QDate(2024, 3, 12);
  struct Case {
    int item;
    std::int64_t stamp;
    bool match;
  } cases[] = {
      // The last week: today and the seven days before.
      {0, stamp(2024, 3, 8), true},
      {0, stamp(2024, 3, 7, 23, 59), false},
      // This month: from its 1st (not the last day of February).
      {1, stamp(2024, 3, 1), true},
      {1, stamp(2024, 2, 29, 23, 59), false},
      // This year: from 1 January.
      {2, stamp(2024, 1, 1), true},
      {2, stamp(2023, 12, 31, 23, 59), false},
      // Not before the from-date's midnight, not after the to-date's last minute.
      {3, stamp(2024, 3, 10, 0, 0), true},
      {3, stamp(2024, 3, 9, 23, 58), false},
      {4, stamp(2024, 3, 12, 23, 58), true},
      {4, stamp(2024, 3, 13, 0, 0), false},
      // The range: the from-date's day up to the to-date's day, both whole.
      {5, stamp(2024, 3, 10, 0, 0), true},
      {5, stamp(2024, 3, 12, 23, 58), true},
      {5, stamp(2024, 3, 9, 18, 0), false},
      {5, stamp(2024, 3, 13, 0, 0), false},
      // An unknown stamp matches nothing.
      {4, 0, false},
  };
  for (const Case& k : cases) {
    c.Item = k.item;
    EXPECT_EQ(MatchesDateCriterion(k.stamp, c, today), k.match) << k.item << " " << k.stamp;
  }
  // Both dates today: the range and "not after" take the files of today.
  c.From = c.To = today;
  c.Item = 5;
  EXPECT_TRUE(MatchesDateCriterion(stamp(2024, 3, 15, 10, 0), c, today));
  c.Item = 4;
  EXPECT_TRUE(MatchesDateCriterion(stamp(2024, 3, 15, 23, 58), c, today));
}

TEST(DirSelectRules, SizeCriteria) {
  struct Case {
    int item;
    std::int64_t value;
    bool kb;
    std::int64_t size;
    bool match;
  } cases[] = {
      {0, 1, true, 1024, true},    {0, 1, true, 1023, false},  {1, 1, true, 1024, true},
      {1, 1, true, 1025, false},   {2, 10, false, 10, true},   {2, 10, false, 11, false},
      {0, 4, true, 5LL << 30, true}, {1, 3LL << 20, true, 3LL << 30, true},
  };
  for (const Case& k : cases) {
    TSizeCriterion c{k.item, k.value, k.kb};
    EXPECT_EQ(MatchesSizeCriterion(k.size, c), k.match) << k.item << " " << k.value << " " << k.size;
  }
}

TEST_F(SelectTest, SelectByMaskListAndDeselectByOneMask) {
  for (const char* n : {"a.txt", "b.doc", "c.pdf", "d.txt"}) tree.Write(std::string("left/") + n, "12");
  Panes();
  SelectByMask(m, DirLeft, "*.txt;*.doc");
  EXPECT_EQ(Selected(DirLeft), (Names{"a.txt", "b.doc", "d.txt"}));
  EXPECT_EQ(m.Pane[DirLeft].MaskText, "*.txt;*.doc");
  EXPECT_EQ(m.Pane[DirLeft].Panel, "6 байт в 3 файлах");
  // The same text as one mask finds nothing to take away.
  DeselectByMask(m, DirLeft, "*.txt;*.doc");
  EXPECT_EQ(Selected(DirLeft).size(), 3u);
  DeselectByMask(m, DirLeft, "*.txt");
  EXPECT_EQ(Selected(DirLeft), (Names{"b.doc"}));
  EXPECT_EQ(m.Pane[DirLeft].SelectedBytes, 2);
  // An empty answer takes every file; a mask that matches nothing leaves the selection empty.
  SelectByMask(m, DirLeft, "");
  EXPECT_EQ(Selected(DirLeft).size(), 4u);
  SelectByMask(m, DirLeft, "*.xls");
  EXPECT_TRUE(Selected(DirLeft).empty());
  EXPECT_EQ(m.Pane[DirLeft].Panel, "0 байт в 0 файлах");
}

TEST_F(SelectTest, TheFlagKeepsOnlyFilesThatWereSelected) {
  for (const char* n : {"a.txt", "b.txt", "c.doc", "d.txt"}) tree.Write(std::string("left/") + n, "1");
  Panes();
  m.Pane[DirLeft].SelectedOnly = true;
  Select(DirLeft, {"a.txt", "c.doc"});
  SelectByMask(m, DirLeft, "*.txt");
  EXPECT_EQ(Selected(DirLeft), (Names{"a.txt"}));
  EXPECT_EQ(m.Pane[DirLeft].MaskText, "*.*");
  SelectBySize(m, DirLeft, TSizeCriterion{0, 0, false});
  EXPECT_EQ(Selected(DirLeft), (Names{"a.txt"}));
  // Without the flag the same command selects every match.
  m.Pane[DirLeft].SelectedOnly = false;
  SelectByMask(m, DirLeft, "*.txt");
  EXPECT_EQ(Selected(DirLeft), (Names{"a.txt", "b.txt", "d.txt"}));
}

TEST_F(SelectTest, SelectAndDeselectByDateAndSize) {
  WriteSized(tree, "left/new.txt", 2048, LocalTime(2024, 3, 14, 10, 0));
  WriteSized(tree, "left/old.txt", 100, LocalTime(2023, 6, 1, 10, 0));
  WriteSized(tree, "left/mid.txt", 1024, LocalTime(2024, 1, 5, 10, 0));
  Panes();
  const QDate today(2024, 3, 15);
  TDateCriterion thisYear;
  thisYear.Item = 2;
  SelectByDate(m, DirLeft, thisYear, today);
  EXPECT_EQ(Selected(DirLeft), (Names{"mid.txt", "new.txt"}));
  EXPECT_EQ(m.Pane[DirLeft].Panel, "3072 байт в 2 файлах");
  TDateCriterion week;
  week.Item = 0;
  DeselectByDate(m, DirLeft, week, today);
  EXPECT_EQ(Selected(DirLeft), (Names{"mid.txt"}));
  SelectBySize(m, DirLeft, TSizeCriterion{0, 1, true});
  EXPECT_EQ(Selected(DirLeft), (Names{"mid.txt", "new.txt"}));
  DeselectBySize(m, DirLeft, TSizeCriterion{2, 1, true});
  EXPECT_EQ(Selected(DirLeft), (Names{"new.txt"}));
  EXPECT_EQ(m.Pane[DirLeft].SelectedBytes, 2048);
}

TEST_F(SelectTest, SelectAllInvertAndTheControlList) {
  for (int i = 0; i < 12; ++i) tree.Write("left/f" + std::string(i < 10 ? "0" : "") + std::to_string(i), "abc");
  Panes();
  SelectAllFiles(m, DirLeft);
  EXPECT_EQ(m.Pane[DirLeft].Selection.Count(), 12);
  EXPECT_EQ(m.Pane[DirLeft].Panel, "36 байт в 12 файлах");
  m.ClearAll(DirLeft);
  Select(DirLeft, {"f03", "f11", "f00"});
  InvertSelection(m, DirLeft);
  EXPECT_EQ(Selected(DirLeft), (Names{"f01", "f02", "f04", "f05", "f06", "f07", "f08", "f09", "f10"}));
  EXPECT_EQ(m.Pane[DirLeft].SelectedBytes, 27);
  m.ClearAll(DirLeft);
  Select(DirLeft, {"f11", "f02"});
  const Names lines = ControlListLines(m, DirLeft, 2);
  EXPECT_EQ(lines, (Names{"Имя директории: " + tree("left/"), "Число файлов выборки:   2",
                          "Число файлов выделения: 2", "Число байтов выделения: 6", "", "<Индекс> <Имя файла>", "",
                          "  11    f11", "   2    f02"}));
  const Names wrong = ControlListLines(m, DirLeft, 3);
  EXPECT_EQ(wrong.back(), "Ошибка: число выбранных и выделенных файлов не совпадает");
  EXPECT_EQ(wrong.size(), lines.size() + 3);
}

TEST_F(SelectTest, DifferingFilesOfOneSide) {
  const std::time_t t = LocalTime(2024, 3, 5, 14, 7);
  WriteSized(tree, "left/same.txt", 5, t);
  WriteSized(tree, "left/bigger.txt", 6, t);
  WriteSized(tree, "left/newer.txt", 5, t + 60);
  WriteSized(tree, "left/only.doc", 5, t);
  WriteSized(tree, "left/README.TXT", 5, t);
  for (const char* n : {"same.txt", "bigger.txt", "newer.txt", "readme.txt"}) WriteSized(tree, std::string("right/") + n, 5, t);
  Panes();
  Select(DirRight, {"same.txt"});
  SelectDifferingFiles(m, DirLeft, nullptr);
  // Names compare exactly: README.TXT has no partner in readme.txt, another file here.
  EXPECT_EQ(Selected(DirLeft), (Names{"README.TXT", "bigger.txt", "newer.txt", "only.doc"}));
  EXPECT_TRUE(Selected(DirRight).empty());
  EXPECT_EQ(m.Pane[DirLeft].Panel, "21 байт в 4 файлах");
  const std::string mask = "*.txt";  // the mask itself matches without regard to letter case
  SelectDifferingFiles(m, DirLeft, &mask);
  EXPECT_EQ(Selected(DirLeft), (Names{"README.TXT", "bigger.txt", "newer.txt"}));
}

TEST_F(SelectTest, CompareDirectoriesSelectsWhatHasNoEqualPartner) {
  const std::time_t t = LocalTime(2024, 3, 5, 14, 7);
  WriteSized(tree, "left/same.txt", 5, t);
  WriteSized(tree, "left/changed.txt", 5, t);
  WriteSized(tree, "left/README.TXT", 5, t);
  WriteSized(tree, "right/same.txt", 5, t);
  WriteSized(tree, "right/changed.txt", 7, t);
  WriteSized(tree, "right/readme.txt", 5, t);
  WriteSized(tree, "right/extra.txt", 1, t);
  Panes();
  CompareDirectories(m);
  // Names compare exactly: README.TXT and readme.txt are two different files here.
  EXPECT_EQ(Selected(DirLeft), (Names{"README.TXT", "changed.txt"}));
  EXPECT_EQ(Selected(DirRight), (Names{"changed.txt", "extra.txt", "readme.txt"}));
  EXPECT_EQ(m.Pane[DirLeft].Panel, "10 байт в 2 файлах");
  EXPECT_EQ(m.Pane[DirRight].Panel, "13 байт в 3 файлах");
  // The roles of the panes swap with their file counts; the result does not.
  std::swap(m.Pane[DirLeft], m.Pane[DirRight]);
  CompareDirectories(m);
  EXPECT_EQ(Selected(DirRight), (Names{"README.TXT", "changed.txt"}));
  EXPECT_EQ(Selected(DirLeft), (Names{"changed.txt", "extra.txt", "readme.txt"}));
  // Equal directories: nothing selected and both panels empty.
  ASSERT_TRUE(m.SetDirectory(DirRight, tree("left")));
  ASSERT_TRUE(m.SetDirectory(DirLeft, tree("left")));
  CompareDirectories(m);
  EXPECT_TRUE(Selected(DirLeft).empty());
  EXPECT_TRUE(Selected(DirRight).empty());
  EXPECT_EQ(m.Pane[DirLeft].Panel, "");
}

}  // namespace

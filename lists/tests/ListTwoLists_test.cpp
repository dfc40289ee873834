#include "lists/ListTwoLists.h"

#include "FileOperTestSupport.h"
#include "foundation/FileUtils.h"

namespace {

class TwoLists : public FileOperTest {
 protected:
  void TearDown() override {
    MergeListLinesDialog = nullptr;
    FileOperTest::TearDown();
  }
  TFileOperPage TwoListPage(const std::string& base, const std::string& out = {}) {
    TFileOperPage p = Page(base, out);
    p.WorkType = WorkTwoLists;
    return p;
  }
  static void MergeDialog(const TMergeListParams& p, bool run = true) {
    MergeListLinesDialog = [p, run](TMergeListParams& out) {
      out = p;
      return run;
    };
  }
};

// Rename by lists: a right item "new.*" takes the left extension (and the grid shows it); rows
// with an empty side, equal names and names outside the masks are passed over; missing folders
// of the right item are made.
TEST_F(TwoLists, RenameFilesByRows) {
  tree.Write("b/old.txt", "old");
  tree.Write("b/noext", "n");
  tree.Write("b/same.txt", "s");
  tree.Write("b/skip.dat", "k");
  tree.Write("b/lone.txt", "l");
  Fill({"old.txt", "noext", "same.txt", "skip.dat", "lone.txt", ""}, {"new.*", "deep/er/named.*", "same.txt", "x.dat", "", "y.txt"});
  TFileOperPage page = TwoListPage("b");
  page.InpMasks = "*.txt;noext";
  RenameCopyByLists(page, true);
  EXPECT_EQ(tree.List("b"), (Lines{"deep/", "deep/er/", "deep/er/named", "lone.txt", "new.txt", "same.txt", "skip.dat"}));
  EXPECT_EQ(Items(1), (Lines{"new.txt", "deep/er/named", "same.txt", "x.dat", "", "y.txt"}));
  EXPECT_EQ(page.Status, "Операция переименования списка файлов завершена");
  EXPECT_TRUE(Messages().empty());
}

// A rename never replaces another file: the row is reported and asked about; a copy replaces
// its target once complete, only on the user's word. A missing left file is asked about too; Yes
// goes on.
TEST_F(TwoLists, ExistingTargetsAndMissingSources) {
  tree.Write("b/a.txt", "A");
  tree.Write("b/b.txt", "B");
  tree.Write("b/taken.txt", "keep me");
  tree.Write("b/c.txt", "C");
  Fill({"a.txt", "gone.txt", "b.txt", "c.txt"}, {"taken.txt", "g.txt", "b2.txt", "c2.txt"});
  TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
  TFileOperPage page = TwoListPage("b");
  RenameCopyByLists(page, true);
  EXPECT_EQ(tree.Read("b/taken.txt"), "keep me");
  EXPECT_EQ(tree.Read("b/a.txt"), "A");
  EXPECT_EQ(tree.List("b"), (Lines{"a.txt", "b2.txt", "c2.txt", "taken.txt"}));
  EXPECT_EQ(TestUi().Texts("ask"),
            (Lines{"Файл " + tree("b/taken.txt") + " уже существует,\r\nПродолжить переименование по списку?",
                   "Файл из левого списка не существует\r\ngone.txt,\r\nПродолжить переименование по списку?"}));

  // No ends the operation at that row, with a cleared status.
  TestUi().Clear();
  TestUi().answers = {UiAnswer::No};
  Fill({"a.txt", "b2.txt"}, {"taken.txt", "b3.txt"});
  RenameCopyByLists(page, true);
  EXPECT_TRUE(tree.Exists("b/b2.txt"));
  EXPECT_EQ(page.Status, "");

  // Copy: the existing target is asked about; "Нет" keeps it and the copy goes on with the next
  // row, "Да" replaces it and the source stays.
  const std::string asked = "Файл " + ShortenPath(tree("b/taken.txt"), 50) + "\r\nуже существует. Заменить его?";
  for (const UiAnswer answer : {UiAnswer::No, UiAnswer::Yes}) {
    TestUi().Clear();
    std::filesystem::remove(tree("b/b4.txt"));
    TestUi().answers = {answer};
    Fill({"a.txt", "b2.txt"}, {"taken.txt", "b4.txt"});
    RenameCopyByLists(page, false);
    EXPECT_EQ(TestUi().Texts("ask"), Lines{asked});
    EXPECT_EQ(tree.Read("b/taken.txt"), answer == UiAnswer::Yes ? "A" : "keep me");
    EXPECT_EQ(tree.Read("b/a.txt"), "A");
    EXPECT_EQ(tree.Read("b/b4.txt"), "B");
    EXPECT_EQ(page.Status, "Операция переписи списка файлов завершена");
  }
}

// Without a base, a right item that is no full path is reported like a left one, and its cell
// keeps what the user typed.
TEST_F(TwoLists, RightItemsNeedTheBaseToo) {
  tree.Write("b/a.txt", "A");
  Fill({tree("b/a.txt")}, {"a2.txt"});
  TFileOperPage page = TwoListPage("");
  RenameCopyByLists(page, false);
  EXPECT_EQ(Messages(), Lines{"Список содержит имена с неполным\r\nпутем и нуждается в базировании"});
  EXPECT_EQ(Items(1), Lines{"a2.txt"});
  EXPECT_EQ(tree.List("b"), Lines{"a.txt"});
}

// Directories: renamed or copied when the source exists and the target does not.
TEST_F(TwoLists, DirectoriesByRows) {
  tree.Write("b/d1/x.txt", "x");
  tree.Write("b/d2/y.txt", "y");
  tree.Write("b/d3/z.txt", "z");
  tree.Write("b/taken/t.txt", "t");
  Fill({"d1", "d2/", "d3", "missing"}, {"c1", "sub/c2", "taken", "m2"});
  TFileOperPage page = TwoListPage("b");
  page.ListContent = 1;
  RenameCopyByLists(page, false);
  EXPECT_EQ(tree.Read("b/c1/x.txt"), "x");
  EXPECT_TRUE(tree.Exists("b/d1/x.txt"));
  EXPECT_EQ(page.Status, "Операция переписи списка каталогов завершена");
  // sub/ does not exist: the copy makes it (the shell's copy makes missing folders).
  EXPECT_EQ(tree.Read("b/sub/c2/y.txt"), "y");
  EXPECT_EQ(tree.List("b/taken"), Lines{"t.txt"});

  Fill({"d1", "d3"}, {"r1", "taken"});
  RenameCopyByLists(page, true);
  EXPECT_FALSE(tree.Exists("b/d1"));
  EXPECT_EQ(tree.Read("b/r1/x.txt"), "x");
  EXPECT_TRUE(tree.Exists("b/d3/z.txt"));
  EXPECT_EQ(page.Status, "Операция переименования списка каталогов завершена");
}

// Merge: the rows the selection keeps (the trailing empty row included), left + delimiter +
// right after the trimming chosen, each line ended by CR LF.
TEST_F(TwoLists, MergeLines) {
  const std::string nb = "\xA0";
  struct Case {
    TMergeListParams p;
    std::string file;
  } cases[] = {
      {{0, "", 1, 0}, "b\r\n2\r\nd\r\n4\r\n\r\n\r\n"},
      {{3, "", 0, 0}, "a;1\r\nb;2\r\n c ; 3\r\nd;4\r\ne" + nb + ";5\r\n;\r\n"},
      {{1, "", 2, 3}, "a\t1\r\nc\t3\r\ne\t5\r\n"},
      {{4, "#9", 3, 1}, "b\t2\r\nc \t3\r\n"},
      {{4, "--", 3, 2}, "b--2\r\n c-- 3\r\n"},
      {{4, "#13#10", 3, 0}, "b\r\n2\r\n c \r\n 3\r\n"},
  };
  for (const Case& c : cases) {
    Fill({"a", "b", " c ", "d", "e" + nb}, {"1", "2", " 3", "4", "5"}, {"", "*", ""}, {"", "", "*"});
    TestUi().Clear();
    TestUi().inputs = {"merged.txt"};
    MergeDialog(c.p);
    TFileOperPage page = TwoListPage("", "out");
    tree.Mkdir("out");
    std::filesystem::remove(tree("out/merged.txt"));
    MergeListLines(page);
    EXPECT_EQ(tree.Read("out/merged.txt"), c.file) << c.p.Delim << c.p.Select << c.p.Trim;
    EXPECT_EQ(page.Status, "Списки слиты по строкам");
  }
}

// A merge that replaces a file keeps the file's permissions; a new file gets the default ones.
TEST_F(TwoLists, MergeKeepsThePermissionsOfTheFileItReplaces) {
  namespace fs = std::filesystem;
  tree.Write("out/merged.txt", "old");
  fs::permissions(tree("out/merged.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                  fs::perm_options::replace);
  Fill({"a"}, {"1"});
  TestUi().inputs = {"merged.txt"};
  TestUi().answers = {UiAnswer::Yes};
  MergeDialog({3, "", 0, 0});
  TFileOperPage page = TwoListPage("", "out");
  MergeListLines(page);
  EXPECT_EQ(tree.Read("out/merged.txt"), "a;1\r\n;\r\n");
  EXPECT_EQ(fs::status(tree("out/merged.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The name asked for: an existing file is asked about and No asks for the name again; the
// dialog's "Выйти" merges nothing; recorded lines replay to the same file.
TEST_F(TwoLists, MergeOutputRecordedAndReplayed) {
  tree.Write("out/first.txt", "keep");
  Fill({"a", "b"}, {"1", "2"});
  TestUi().inputs = {"first.txt", "second.txt"};
  TestUi().answers = {UiAnswer::No, UiAnswer::Yes};
  MergeDialog({3, "", 0, 0});
  ScriptRecording = true;
  TFileOperPage page = TwoListPage("", "out");
  MergeListLines(page);
  ScriptRecording = false;
  const Lines recorded = Recorded();
  EXPECT_EQ(tree.Read("out/first.txt"), "keep");
  EXPECT_EQ(tree.Read("out/second.txt"), "a;1\r\nb;2\r\n;\r\n");
  ASSERT_EQ(recorded.size(), 13u + 5);
  EXPECT_EQ(Lines(recorded.begin() + 13, recorded.end()),
            (Lines{"[ПАРАМЕТРЫ СЛИЯНИЯ СПИСКОВ ПО СТРОКАМ]", "/1/вид разделителя (индекс): 3",
                   "/2/текстовое представление разделителя:", "/3/диапазон строк слияния (индекс): 0",
                   ">СЛИТЬ СТРОКИ СПИСКОВ: " + tree("out/second.txt")}));

  std::filesystem::remove(tree("out/second.txt"));
  TestUi().Clear();
  TFileOperScriptState state;
  Replay(recorded, state);
  EXPECT_EQ(tree.Read("out/second.txt"), "a;1\r\nb;2\r\n;\r\n");
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  // Replayed again over the file it wrote, now the user's: refused, the file as it was, the reason
  // said.
  tree.Write("out/second.txt", "МОЙ файл");
  TestUi().Clear();
  TFileOperScriptState again;
  Replay(recorded, again);
  EXPECT_EQ(tree.Read("out/second.txt"), "МОЙ файл");
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_EQ(Messages(), Lines{"Файл " + tree("out/second.txt") + " уже существует.\r\nСценарий не заменяет существующие файлы"});

  // A delimiter of one blank survives the trimming of a replayed value.
  const Lines blank = MergeListParamLines({4, " ", 0, 0});
  EXPECT_EQ(blank[2], "/2/текстовое представление разделителя:#32");
  TFileOperScriptState blankState;
  Replay(blank, blankState);
  EXPECT_EQ(blankState.Merge.DelimText, " ");

  std::filesystem::remove(tree("out/second.txt"));
  MergeDialog({}, false);
  TestUi().inputs = {"second.txt"};
  MergeListLines(page);
  EXPECT_FALSE(tree.Exists("out/second.txt"));
  EXPECT_EQ(TestUi().inputs.size(), 1u);
}

}  // namespace

/*
 * Checks that page operations recorded into a script give the same files when replayed, and that
 * the script's command words and parameter blocks are recognised. The first test drives the page
 * functions with prepared answers in place of dialogs, keeps the resulting tree, then rebuilds the
 * sources and runs the recorded lines against it. The second calls the commands directly, each
 * working on the paths the one before left in the page. Dialog hooks are globals that must be
 * cleared after each test.
 */
#include "lists/FileOperScript.h"

#include "FileOperTestSupport.h"
#include "lists/SingleFileOperations.h"

namespace {

class FileOperScript : public FileOperTest {
 protected:
  // The hooks hold lambdas that capture locals of the test by reference. Left set, they would
  // refer to variables that are gone.
  void TearDown() override {
    PartListFilesDialog = nullptr;
    ChangeListExtnDialog = nullptr;
    MergeListLinesDialog = nullptr;
    FileOperTest::TearDown();
  }
  void MakeSources() {
    std::filesystem::remove_all(tree("src"));
    std::filesystem::remove_all(tree("work"));
    tree.Write("src/a.txt", "AAAAAA");
    tree.Write("src/b.txt", "BBB");
    tree.Mkdir("work");
  }
};

// One session recorded while the user works: a folder made, the listed files split into it,
// the parts' extensions changed by a size table, the parts renamed by two lists and the lists
// merged. The recorded script replays on a fresh tree to the same files.
TEST_F(FileOperScript, SessionReplaysToTheSameTree) {
  MakeSources();
  const std::string srcList = WriteFile("src.txt", "a.txt\r\nb.txt\r\n");
  const std::string partList = WriteFile("parts.txt", "a_p1\r\na_p2\r\nb_p1\r\n");
  const std::string oldList = WriteFile("old.txt", "a_p1.bg\r\na_p2.sm\r\nb_p1.sm\r\n");
  const std::string newList = WriteFile("new.txt", "first.*\r\nsecond.*\r\nthird.*\r\n");
  ScriptRecording = true;
  EnsureFileLists();

  // A folder for the parts.
  TFileOperPage page;
  page.WorkType = WorkNoLists;
  ChangeFileOperWorkType(page);
  page.OutDir = tree("work");
  TestUi().inputs = {"parts"};
  CreateDirOper(page);
  ASSERT_EQ(page.OutDir, tree("work/parts/"));

  // The sources split into parts of 4 bytes named after them.
  page.WorkType = WorkOneList;
  // Has to come before the folders are set: switching to a list type empties InpDir and OutDir.
  ChangeFileOperWorkType(page);
  page.BasePath = true;
  page.InpDir = tree("src");
  page.OutDir = tree("work/parts");
  TestUi().files = {srcList};
  LoadListCommand(0, false);
  TPartListParams split;
  split.NameFile = "_p";
  split.NameMode = 1;
  split.Bytes = "4";
  PartListFilesDialog = [&](TPartListParams& p) {
    p = split;
    return static_cast<int>(SplitByBytes);
  };
  SplitListFiles(page);
  // a.txt has 6 bytes and gives parts of 4 and 2; b.txt has 3 and gives one part.
  ASSERT_EQ(tree.List("work/parts"), (Lines{"a_p1", "a_p2", "b_p1"}));

  // Their extensions by size.
  page.InpDir = tree("work/parts");
  page.InpMasks = "*";
  TestUi().files = {partList};
  LoadListCommand(0, false);
  TChangeExtnParams extn;
  // The empty upper bound leaves the second row open. a_p1 with 4 bytes gets bg; a_p2 with 2 and
  // b_p1 with 3 fall into 0 to 3 and get sm.
  extn.SizeRows = {{"0", "3", "sm"}, {"4", "", "bg"}};
  ChangeListExtnDialog = [&](TChangeExtnParams& p) {
    p = extn;
    return static_cast<int>(ExtnBySize);
  };
  ChangeListExtensions(page);
  ASSERT_EQ(tree.List("work/parts"), (Lines{"a_p1.bg", "a_p2.sm", "b_p1.sm"}));

  // Renamed by two lists, then the lists merged.
  page.WorkType = WorkTwoLists;
  ChangeFileOperWorkType(page);
  page.BasePath = true;
  page.InpDir = tree("work/parts");
  page.OutDir = tree("work");
  TestUi().files = {oldList};
  LoadListCommand(0, false);
  TestUi().files = {newList};
  LoadListCommand(1, false);
  // The star in a new name keeps the old extension, so a_p1.bg becomes first.bg.
  RenameCopyByLists(page, true);
  MergeListLinesDialog = [](TMergeListParams& p) {
    p.Delim = 3;
    return true;
  };
  TestUi().inputs = {"merge.txt"};
  MergeListLines(page);
  ScriptRecording = false;

  const Lines tree1 = tree.List("work");
  const std::string merged = tree.Read("work/merge.txt");
  EXPECT_EQ(tree1, (Lines{"merge.txt", "parts/", "parts/first.bg", "parts/second.sm", "parts/third.sm"}));
  // The pairs hold the final names, first.bg and not first.*. The last line is a bare delimiter
  // between two empty items.
  EXPECT_EQ(merged, "a_p1.bg;first.bg\r\na_p2.sm;second.sm\r\nb_p1.sm;third.sm\r\n;\r\n");
  EXPECT_EQ(tree.Read("work/parts/third.sm"), "BBB");
  // Folder, split, extensions, rename and merge make five; the list loads between them do not
  // raise the counter.
  EXPECT_EQ(ScriptMacroCounter, 5);
  EXPECT_TRUE(Messages().empty());

  // The same script on fresh sources, without a window and without a question.
  MakeSources();
  // Drops the lists of the session, so the replayed script has to load its own.
  FileLists.reset();
  TestUi().Clear();
  TFileOperScriptState state;
  Replay(Recorded(), state);
  EXPECT_EQ(tree.List("work"), tree1);
  // The tree listing compares names only, so the contents are checked one by one.
  EXPECT_EQ(tree.Read("work/merge.txt"), merged);
  EXPECT_EQ(tree.Read("work/parts/first.bg"), "AAAA");
  EXPECT_EQ(tree.Read("work/parts/second.sm"), "AA");
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_TRUE(TestUi().Texts("input").empty());
  EXPECT_TRUE(Messages().empty());
}

// Every command of the page replays; other words are not the page's.
TEST_F(FileOperScript, CommandWordsAndBlocks) {
  tree.Mkdir("d");
  TFileOperScriptState state;
  state.Page.WorkType = WorkNoLists;
  state.Page.InpDir = tree("d/");
  state.Page.OutDir = tree("d");
  // Spaces around the command word and before the file name are dropped.
  EXPECT_TRUE(RunFileOperScriptCommand(state, " СОЗДАТЬ ФАЙЛ ", " f.txt"));
  EXPECT_TRUE(RunFileOperScriptCommand(state, "ДУБЛИРОВАТЬ ФАЙЛ", "g.txt"));
  EXPECT_TRUE(RunFileOperScriptCommand(state, "ПЕРЕИМЕНОВАТЬ ФАЙЛ", "h.txt"));
  EXPECT_TRUE(RunFileOperScriptCommand(state, "СОЗДАТЬ КАТАЛОГ", "sub"));
  EXPECT_TRUE(RunFileOperScriptCommand(state, "ПЕРЕИМЕНОВАТЬ КАТАЛОГ", "sub2"));
  // The rename hit g.txt and left f.txt alone, because after a create or a duplicate the page's
  // input path names the new file. Folders work the same way through OutDir, so the two delete
  // commands below need no argument.
  EXPECT_EQ(tree.List("d"), (Lines{"f.txt", "h.txt", "sub2/"}));
  EXPECT_TRUE(RunFileOperScriptCommand(state, "УДАЛИТЬ КАТАЛОГ", ""));
  EXPECT_TRUE(RunFileOperScriptCommand(state, "УДАЛИТЬ ФАЙЛ", ""));
  EXPECT_EQ(tree.List("d"), Lines{"f.txt"});
  // OutDir had moved on to the subfolder, so it is pointed at d again before the masks are applied
  // there.
  state.Page.OutDir = tree("d");
  state.Page.CleanMasks = "*.txt";
  EXPECT_TRUE(RunFileOperScriptCommand(state, "ОЧИСТИТЬ КАТАЛОГ", ""));
  EXPECT_EQ(tree.List("d"), Lines{});
  // A word that is not one of the page's commands returns false and starts nothing.
  EXPECT_FALSE(RunFileOperScriptCommand(state, "НАЧАТЬ", ""));
  EXPECT_FALSE(ScriptRunning);
  EXPECT_TRUE(Messages().empty());

  EXPECT_EQ(FileOperBlockOf("РАЗДЕЛЕНИЕ ФАЙЛОВ СПИСКА НА ЧАСТИ"), TFileOperBlock::PartList);
  EXPECT_EQ(FileOperBlockOf("ИЗМЕНЕНИЕ РАСШИРЕНИЯ ФАЙЛОВ СПИСКА"), TFileOperBlock::ChangeExtn);
  EXPECT_EQ(FileOperBlockOf("ПАРАМЕТРЫ СЛИЯНИЯ СПИСКОВ ПО СТРОКАМ"), TFileOperBlock::MergeLines);
  state.Block = FileOperBlockOf("ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА");
  EXPECT_FALSE(ApplyFileOperScriptParam(state, 1, "0"));
}

}  // namespace

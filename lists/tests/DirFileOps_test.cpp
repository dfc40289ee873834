// File and directory operations of the directory manager on a small tree: the questions with
// their Yes/No/All/Cancel answers, what stays where, and the guards of moves and copies.
#include "lists/DirFileOps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "DirTestTree.h"
#include "foundation/FileOpProgress.h"
#include "foundation/FileUtils.h"
#include "foundation/RunStop.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"
#include "lists/DirManager.h"

namespace {

using Names = std::vector<std::string>;

// The directory manager works here on two real folders, left and right, in a temporary tree, while
// TestUi takes the place of the user: it hands out queued answers and records questions and
// messages. A test writes its files, calls Panes to list them, selects names, queues answers and
// runs one operation. It then compares the pane's list, the files on disk and the recorded texts.
// The order matters, because Select finds names only in a listing that was read after the files
// were written.
class OpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Deleted files go to the trash below XDG_DATA_HOME, so this keeps them out of the user's real
    // trash and lets tests look for them under trash/Trash/files.
    trash.emplace("XDG_DATA_HOME", tree("trash"));
    tree.Mkdir("left");
    tree.Mkdir("right");
  }
  void TearDown() override { trash.reset(); }
  void Panes(const std::string& left = "left", const std::string& right = "right") {
    ASSERT_TRUE(m.SetDirectory(DirLeft, tree(left)));
    ASSERT_TRUE(m.SetDirectory(DirRight, tree(right)));
  }
  void Select(int side, const Names& names) {
    for (const std::string& n : names) {
      const int i = m.Pane[side].IndexOfName(n);
      // A name that is not listed has a negative index, which must not reach the subscript below.
      ASSERT_GE(i, 0) << n;
      m.AddToSelection(side, i, m.Pane[side].Files[static_cast<size_t>(i)].Size);
    }
  }
  // Replaces the queued answers but leaves the recorded questions, so Asked keeps growing until
  // TestUi().Clear().
  void Answers(std::initializer_list<UiAnswer> a) { TestUi().answers.assign(a.begin(), a.end()); }
  // Reads the pane's listing, not the disk, so a comparison also shows that the operation
  // refreshed the pane.
  Names Files(int side) {
    Names v;
    for (const TDirEntry& e : m.Pane[side].Files) v.push_back(e.Name);
    return v;
  }
  Names Asked() { return TestUi().Texts("ask"); }

  TempTree tree;
  std::optional<ScopedEnv> trash;
  TDirManager m;
};

TEST_F(OpsTest, CopyAsksForReadOnlyFilesAndTheAnswersHoldForTheRun) {
  for (const char* n : {"r1.txt", "r2.txt", "w.txt"}) tree.Write(std::string("left/") + n, n);
  // The sources are the read-only ones; w.txt stays writable and needs no question.
  for (const char* n : {"r1.txt", "r2.txt"}) ::chmod(tree(std::string("left/") + n).c_str(), 0444);
  // With "No, Yes" r1.txt is refused and counted as the one failure, then r2.txt is asked about
  // and copied. With "Cancel" at r1.txt all three count as failed, including w.txt, which would
  // have needed no question.
  struct Case {
    const char* what;
    std::vector<UiAnswer> answers;
    Names copied;
    size_t questions;
    int failures;
  } cases[] = {
      {"All: later read-only files are copied without a question", {UiAnswer::All}, {"r1.txt", "r2.txt", "w.txt"}, 1, 0},
      {"Yes to each", {UiAnswer::Yes, UiAnswer::Yes}, {"r1.txt", "r2.txt", "w.txt"}, 2, 0},
      {"No: that file is not copied and counts as failed", {UiAnswer::No, UiAnswer::Yes}, {"r2.txt", "w.txt"}, 2, 1},
      {"Cancel: none of the rest is copied", {UiAnswer::Cancel}, {}, 1, 3},
  };
  for (const Case& c : cases) {
    // Copies left from the previous case would bring in questions about replacing files and upset
    // the counts, so the target starts empty each time.
    std::filesystem::remove_all(tree("right"));
    tree.Mkdir("right");
    Panes();
    Select(DirLeft, {"r1.txt", "r2.txt", "w.txt"});
    TestUi().Clear();
    TestUi().answers.assign(c.answers.begin(), c.answers.end());
    // The side given to CopySelectedFiles is the target; the selection is taken from the opposite
    // pane. MoveSelectedFiles takes the source side instead.
    EXPECT_EQ(CopySelectedFiles(m, DirRight), c.failures) << c.what;
    EXPECT_EQ(Files(DirRight), c.copied) << c.what;
    EXPECT_EQ(Asked().size(), c.questions) << c.what;
    // The result appears in the panel of the source pane, as a count of failures or as the plain
    // completion text.
    EXPECT_EQ(m.Pane[DirLeft].Panel, c.failures ? "Не удалось переписать файлы в количестве: " + std::to_string(c.failures)
                                                 : std::string("Процесс завершен"))
        << c.what;
    EXPECT_TRUE(m.Pane[DirLeft].Selection.Empty()) << c.what;
  }
  // The records are those of the last case, since each round clears them first.
  EXPECT_EQ(Asked()[0], "Статус файла " + tree("left/r1.txt") + "\r\n\"Только для чтения\". Продолжить?");
}

TEST_F(OpsTest, ReplaceQuestionsAndMovesThatDeleteOnlyWhatWasCopied) {
  for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt"}) tree.Write(std::string("left/") + n, "new");
  tree.Write("right/b.txt", "old");
  tree.Write("right/c.txt", "old");
  // Only b.txt and c.txt exist on the right, so each answer belongs to one of them. With "Yes,
  // Cancel" a.txt moves unasked and b.txt replaces its namesake; the stop at c.txt then also keeps
  // d.txt, although nothing stood in its way.
  struct Case {
    const char* what;
    std::vector<UiAnswer> answers;
    Names leftAfterMove;
    const char* rightB;
    const char* rightC;
  } cases[] = {
      {"No: skipped, stays in the source, not counted as failed", {UiAnswer::No, UiAnswer::Yes}, {"b.txt"}, "old", "new"},
      {"Cancel: the rest is not copied and stays", {UiAnswer::Yes, UiAnswer::Cancel}, {"c.txt", "d.txt"}, "new", "old"},
      {"All: the later existing file is replaced without a question", {UiAnswer::All}, {}, "new", "new"},
  };
  for (const Case& c : cases) {
    for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt"}) tree.Write(std::string("left/") + n, "new");
    tree.Write("right/b.txt", "old");
    tree.Write("right/c.txt", "old");
    // The previous round moved these two to the right; left there, they would raise questions of
    // their own and shift the answers.
    for (const char* n : {"a.txt", "d.txt"}) std::filesystem::remove(tree(std::string("right/") + n));
    Panes();
    Select(DirLeft, {"a.txt", "b.txt", "c.txt", "d.txt"});
    TestUi().Clear();
    TestUi().answers.assign(c.answers.begin(), c.answers.end());
    MoveSelectedFiles(m, DirLeft);
    // A move is a copy followed by deleting the source, so what stays on the left must be exactly
    // what was not copied.
    EXPECT_EQ(Files(DirLeft), c.leftAfterMove) << c.what;
    EXPECT_EQ(tree.Read("right/b.txt"), c.rightB) << c.what;
    EXPECT_EQ(tree.Read("right/c.txt"), c.rightC) << c.what;
    EXPECT_TRUE(m.Pane[DirLeft].Selection.Empty()) << c.what;
  }
  EXPECT_EQ(Asked().front(), "Файл " + tree("right/b.txt") + "\r\nуже существует. Заменить его?");
}

TEST_F(OpsTest, AMoveKeepsFilesWhoseCopyFailed) {
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) tree.Write(std::string("left/") + n, n);
  tree.Mkdir("right/b.txt");  // a folder where the copy of b.txt would go
  Panes();
  Select(DirLeft, {"a.txt", "b.txt", "c.txt"});
  // Permission to replace is given in advance, so that it is the failed copy and not a refusal
  // that keeps b.txt.
  Answers({UiAnswer::Yes});
  MoveSelectedFiles(m, DirLeft);
  EXPECT_EQ(Files(DirLeft), (Names{"b.txt"}));
  EXPECT_EQ(tree.Read("right/a.txt"), "a.txt");
  // c.txt comes after the failure and still moves: one file that cannot be copied does not end the
  // run.
  EXPECT_EQ(tree.Read("right/c.txt"), "c.txt");
  EXPECT_EQ(tree.Read("left/b.txt"), "b.txt");
}

TEST_F(OpsTest, OneDirectoryOnBothPanesCopiesAndDeletesNothing) {
  tree.Write("left/a.txt", "a");
  tree.Write("left/b.txt", "b");
  tree.Link(tree("left"), "alias");
  // The same folder by its own name, through a link and through a path with "..". Comparing the
  // paths as text would miss the last two, and a move would then treat a file as its own target.
  for (const char* right : {"left", "alias", "left/../left"}) {
    Panes("left", right);
    Select(DirLeft, {"a.txt", "b.txt"});
    TestUi().Clear();
    MoveSelectedFiles(m, DirLeft);
    EXPECT_EQ(Files(DirLeft), (Names{"a.txt", "b.txt"})) << right;
    // Neither a question nor a message appears, yet the selection is cleared as after a finished
    // run.
    EXPECT_TRUE(TestUi().records.empty()) << right;
    EXPECT_TRUE(m.Pane[DirLeft].Selection.Empty()) << right;
  }
  // The comparison is exact: a folder that differs only in letter case is another folder.
  tree.Mkdir("LEFT");
  EXPECT_FALSE(SameCanonicalPath(tree("left"), tree("LEFT")));
  // A closing "/" and a link make no difference to the comparison.
  EXPECT_TRUE(SameCanonicalPath(tree("left/"), tree("alias")));
  // Nothing selected: the warning, nothing else.
  TestUi().Clear();
  CopySelectedFiles(m, DirRight);
  EXPECT_EQ(TestUi().Texts("message"), (Names{"Нет файла переписи"}));
}

TEST_F(OpsTest, DeleteAsksPerFileAndCancelKeepsTheRest) {
  const Names five = {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"};
  for (const std::string& n : five) tree.Write("left/" + n, n);
  Panes();
  Select(DirLeft, five);
  Answers({UiAnswer::Yes, UiAnswer::Yes, UiAnswer::Cancel});
  // The third argument, when true, suppresses the questions; the fourth sends the files to the
  // trash. Two files are confirmed here, and the cancel at 3.txt keeps it and the two after it.
  DeleteSelectedFiles(m, DirLeft, false, true);
  EXPECT_EQ(Files(DirLeft), (Names{"3.txt", "4.txt", "5.txt"}));
  EXPECT_EQ(Asked().size(), 3u);
  EXPECT_EQ(Asked()[0], "Удалить файл\r\n" + tree("left/1.txt") + " ?");
  EXPECT_TRUE(tree.Exists("trash/Trash/files/1.txt"));
  // A cancelled run also ends with the plain completion text.
  EXPECT_EQ(m.Pane[DirLeft].Panel, "Процесс завершен");
  EXPECT_EQ(m.Pane[DirLeft].ListMask, "*.*");
  // No, then All; without the trash.
  Select(DirLeft, {"3.txt", "4.txt", "5.txt"});
  // "No" keeps 3.txt, then "All" at 4.txt covers 5.txt as well.
  Answers({UiAnswer::No, UiAnswer::All});
  DeleteSelectedFiles(m, DirLeft, false, false);
  EXPECT_EQ(Files(DirLeft), (Names{"3.txt"}));
  EXPECT_FALSE(tree.Exists("trash/Trash/files/4.txt"));
  // Without a question.
  Select(DirLeft, {"3.txt"});
  TestUi().Clear();
  DeleteSelectedFiles(m, DirLeft, true, false);
  EXPECT_TRUE(Files(DirLeft).empty());
  EXPECT_TRUE(Asked().empty());
}

TEST_F(OpsTest, RenameInPlaceAndCreate) {
  tree.Write("left/a.txt", "a");
  tree.Write("left/b.txt", "b");
  Panes();
  // Onto an existing file: No changes nothing, Yes replaces it.
  Answers({UiAnswer::No});
  // The new name comes before the old one in the arguments. A refusal returns false and leaves
  // both files as they were.
  EXPECT_FALSE(RenameListFile(m, DirLeft, "b.txt", "a.txt"));
  EXPECT_EQ(tree.Read("left/b.txt"), "b");
  Answers({UiAnswer::Yes});
  // Blanks around the new name are trimmed, so this is again the existing b.txt.
  EXPECT_TRUE(RenameListFile(m, DirLeft, "  b.txt ", "a.txt"));
  EXPECT_EQ(Files(DirLeft), (Names{"b.txt"}));
  EXPECT_EQ(tree.Read("left/b.txt"), "a");
  // LastItemIndex points at the renamed file in the refreshed list, which now holds a single
  // entry.
  EXPECT_EQ(m.LastItemIndex, 0);
  // Letter case alone is a new name on this file system.
  TestUi().Clear();
  EXPECT_TRUE(RenameListFile(m, DirLeft, "B.TXT", "b.txt"));
  EXPECT_EQ(Files(DirLeft), (Names{"B.TXT"}));
  EXPECT_TRUE(Asked().empty());
  // A name that does not change returns false without a message, as the list of two messages
  // further down confirms.
  EXPECT_FALSE(RenameListFile(m, DirLeft, "B.TXT", "B.TXT"));
  // An empty name and a name with a folder in it are refused.
  EXPECT_FALSE(RenameListFile(m, DirLeft, "  ", "B.TXT"));
  // Accepting this name would move the file out of the pane's directory into the root of the tree;
  // the check for x.txt looks exactly there.
  EXPECT_FALSE(RenameListFile(m, DirLeft, "../x.txt", "B.TXT"));
  EXPECT_EQ(TestUi().Texts("message"),
            (Names{"Нет файла переименования", "Не удалось переименовать файл\r\n" + tree("left/B.TXT")}));
  EXPECT_FALSE(tree.Exists("x.txt"));
  // "Создать" twice: one placeholder file, found again the second time.
  ASSERT_TRUE(CreateListFile(m, DirLeft));
  const int first = m.LastItemIndex;
  EXPECT_EQ(m.Pane[DirLeft].Files[static_cast<size_t>(first)].Name, "------------");
  // Content written between the two calls shows that the second one finds the file and does not
  // empty it.
  tree.Write("left/------------", "typed");
  ASSERT_TRUE(CreateListFile(m, DirLeft));
  EXPECT_EQ(m.LastItemIndex, first);
  EXPECT_EQ(tree.Read("left/------------"), "typed");
  EXPECT_EQ(Files(DirLeft).size(), 2u);
}

TEST_F(OpsTest, DirectoriesMadeRenamedAndDeleted) {
  tree.Mkdir("left/sub");
  tree.Mkdir("left/other");
  Panes();
  // Made under the name the user confirmed (trimmed); a name that cannot be used makes nothing.
  const std::string made = MakeDirectory(m, DirLeft, " ------------ ");
  // The returned path ends with "/", ready for SetDirectory; a refusal returns an empty string.
  EXPECT_EQ(made, tree("left/------------/"));
  // The first row repeats the directory just made. ".." is reported as existing because it names
  // the parent folder, while "a/b" would need a folder that is not there.
  const struct {
    const char* name;
    const char* message;
  } refused[] = {
      {"------------", "Каталог с заданным именем уже существует.\r\nЗадайте другое имя каталога."},
      {"sub", "Каталог с заданным именем уже существует.\r\nЗадайте другое имя каталога."},
      {"   ", "Не задано имя каталога"},
      {"a/b", "Не удалось создать каталог"},
      {"..", "Каталог с заданным именем уже существует.\r\nЗадайте другое имя каталога."},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    TestUi().Clear();
    EXPECT_EQ(MakeDirectory(m, DirLeft, r.name), "");
    EXPECT_EQ(TestUi().Texts("message"), (Names{r.message}));
  }
  // The refused names left nothing behind, not even an "a" from "a/b".
  EXPECT_EQ(tree.List("left"), (Names{"------------/", "other/", "sub/"}));
  // Renaming the pane's directory.
  ASSERT_TRUE(m.SetDirectory(DirLeft, made));
  std::string newPath;
  TestUi().Clear();
  // The new name is checked among the neighbours of the directory: left/other exists, so the
  // rename fails and the directory keeps its name.
  EXPECT_EQ(RenameDirectory(m, DirLeft, "other", newPath), DirOp::Failed);
  EXPECT_EQ(TestUi().Texts("message"),
            (Names{"Каталог с заданным именем уже существует.\r\nЗадайте другое имя каталога."}));
  EXPECT_EQ(RenameDirectory(m, DirLeft, " named ", newPath), DirOp::Done);
  EXPECT_EQ(newPath, tree("left/named/"));
  EXPECT_TRUE(tree.Exists("left/named"));
  EXPECT_FALSE(tree.Exists("left/------------"));
  // Deleting it: No keeps it, Yes sends it to the trash.
  ASSERT_TRUE(m.SetDirectory(DirLeft, newPath));
  Answers({UiAnswer::No});
  // With both flags true it asks first and uses the trash. A refusal is Declined, which callers
  // can tell apart from Failed.
  EXPECT_EQ(DeleteDirTree(m, DirLeft, true, true), DirOp::Declined);
  EXPECT_TRUE(tree.Exists("left/named"));
  Answers({UiAnswer::Yes});
  EXPECT_EQ(DeleteDirTree(m, DirLeft, true, true), DirOp::Done);
  EXPECT_FALSE(tree.Exists("left/named"));
  EXPECT_TRUE(tree.Exists("trash/Trash/files/named"));
  EXPECT_EQ(Asked().back(), "Удалить каталог\r\n" + tree("left/named/") + " ?");
}

TEST_F(OpsTest, TheHomeFolderIsNeverDeleted) {
  tree.Mkdir("home/docs");
  // HOME points into the tree, so the guard is tried on a folder that could be lost without harm.
  ScopedEnv home("HOME", tree("home"));
  ASSERT_TRUE(m.SetDirectory(DirLeft, tree("home")));
  TestUi().Clear();
  // With both flags false no question holds the deletion back; the refusal has to come from the
  // guard on the home folder.
  EXPECT_EQ(DeleteDirTree(m, DirLeft, false, false), DirOp::Failed);
  EXPECT_TRUE(tree.Exists("home/docs"));
  EXPECT_EQ(TestUi().Texts("message"), (Names{"Не удалось удалить каталог\r\n" + tree("home")}));
}

TEST_F(OpsTest, DirectoriesCopiedAndMovedIntoTheOtherPane) {
  tree.Write("left/src/x.txt", "x");
  tree.Write("left/src/deep/y.txt", "y");
  ASSERT_TRUE(m.SetDirectory(DirLeft, tree("left/src")));
  ASSERT_TRUE(m.SetDirectory(DirRight, tree("right")));
  std::string newPath;
  // The questions name the direction; No does nothing.
  Answers({UiAnswer::No});
  // The side is the source and the other pane's directory receives the copy; the two flags choose
  // copying over moving and ask for a confirmation.
  EXPECT_EQ(CopyOrMoveDirectory(m, DirLeft, true, true, newPath), DirOp::Declined);
  EXPECT_EQ(Asked(), (Names{"Переписать каталог слева направо?"}));
  Answers({UiAnswer::Yes});
  EXPECT_EQ(CopyOrMoveDirectory(m, DirLeft, true, true, newPath), DirOp::Done);
  // The directory arrives under its own name inside the target pane's directory, and newPath gives
  // that place with a closing "/".
  EXPECT_EQ(newPath, tree("right/src/"));
  EXPECT_EQ(tree.List("right"), (Names{"src/", "src/deep/", "src/deep/y.txt", "src/x.txt"}));
  EXPECT_TRUE(tree.Exists("left/src/x.txt"));
  // A move into a folder that already holds the directory: a file the user did not let
  // replace stays where it was; the rest moves.
  tree.Write("left/src/x.txt", "x2");
  tree.Write("left/src/z.txt", "z");
  TestUi().Clear();
  // Subfolders come first, so the second answer belongs to deep/y.txt and the third to x.txt.
  // z.txt is new on the right and moves without a question.
  Answers({UiAnswer::Yes, UiAnswer::Yes, UiAnswer::No});  // move; replace deep/y.txt; keep x.txt
  // The result is Done even though x.txt stayed behind by the user's choice. The source folder
  // remains to hold it, while the emptied deep is removed.
  EXPECT_EQ(CopyOrMoveDirectory(m, DirLeft, false, true, newPath), DirOp::Done);
  EXPECT_EQ(Asked()[0], "Переместить каталог слева направо?");
  EXPECT_EQ(tree.Read("left/src/x.txt"), "x2");
  EXPECT_EQ(tree.Read("right/src/x.txt"), "x");
  EXPECT_EQ(tree.Read("right/src/z.txt"), "z");
  EXPECT_FALSE(tree.Exists("left/src/z.txt"));
  EXPECT_FALSE(tree.Exists("left/src/deep"));
  // A plain move by renaming, from the right, without a question.
  tree.Write("right/mv/m.txt", "m");
  ASSERT_TRUE(m.SetDirectory(DirRight, tree("right/mv")));
  ASSERT_TRUE(m.SetDirectory(DirLeft, tree("left")));
  // The target has no mv yet, so there is nothing to merge; with the last flag false no answer is
  // needed.
  EXPECT_EQ(CopyOrMoveDirectory(m, DirRight, false, false, newPath), DirOp::Done);
  EXPECT_EQ(tree.Read("left/mv/m.txt"), "m");
  EXPECT_FALSE(tree.Exists("right/mv"));
  // The question from the right keeps its text as written.
  ASSERT_TRUE(m.SetDirectory(DirRight, tree("right/src")));
  TestUi().Clear();
  Answers({UiAnswer::No});
  CopyOrMoveDirectory(m, DirRight, false, true, newPath);
  EXPECT_EQ(Asked(), (Names{"Переместить каталог спава налево?"}));
}

TEST_F(OpsTest, ADirectoryCopyStoppedFromItsProgressWindowSaysItWasCancelled) {
  // Twenty files with two-digit names, so that their order by name is also the order of their
  // numbers and the first five are known.
  for (int i = 10; i < 30; ++i) tree.Write("left/src/" + std::to_string(i) + ".txt", std::string(1000, 'x'));
  ASSERT_TRUE(m.SetDirectory(DirLeft, tree("left/src")));
  ASSERT_TRUE(m.SetDirectory(DirRight, tree("right")));
  int made = 0;
  // The factory is a shared variable that the copy calls to get its progress window. Counting the
  // calls shows that one window serves the whole directory.
  FileProgressWindow = [&made] {
    ++made;
    return std::make_unique<StopAtFile>(5);
  };
  std::string newPath;
  const DirOp result = CopyOrMoveDirectory(m, DirLeft, true, false, newPath);
  // The factory holds a reference to the local variable made, so it must be removed before this
  // test ends, or a later copy would call it with that variable gone.
  FileProgressWindow = nullptr;
  EXPECT_EQ(made, 1);
  EXPECT_EQ(result, DirOp::Aborted);
  EXPECT_EQ(TestUi().Texts("message"), Names{"Операция отменена"});
  // Files finished before the stop are kept, and no sixth one is begun. The sizes checked next
  // show that none was cut short.
  EXPECT_EQ(tree.List("right/src"), (Names{"10.txt", "11.txt", "12.txt", "13.txt", "14.txt"}));
  for (const std::string& f : tree.List("right/src")) EXPECT_EQ(tree.Read("right/src/" + f), std::string(1000, 'x'));
}

TEST_F(OpsTest, ADirectoryIsNeverCopiedIntoItself) {
  tree.Write("left/a/b/f.txt", "f");
  ASSERT_TRUE(m.SetDirectory(DirLeft, tree("left/a")));
  // The target lies inside the source, so a copy would keep meeting its own output and a move
  // would take away its own target.
  ASSERT_TRUE(m.SetDirectory(DirRight, tree("left/a/b")));
  std::string newPath;
  for (bool copy : {true, false}) {
    TestUi().Clear();
    EXPECT_EQ(CopyOrMoveDirectory(m, DirLeft, copy, false, newPath), DirOp::Failed);
    EXPECT_EQ(TestUi().Texts("message"), (Names{"Не удалось переписать каталог"}));
  }
  // The whole tree is compared: the refusal must come before anything is created in the target.
  EXPECT_EQ(tree.List("left"), (Names{"a/", "a/b/", "a/b/f.txt"}));
  // Its own parent is where it already is: nothing happens.
  ASSERT_TRUE(m.SetDirectory(DirRight, tree("left")));
  TestUi().Clear();
  // The result is Nothing, not Failed, and no question is asked although the flag requests one.
  EXPECT_EQ(CopyOrMoveDirectory(m, DirLeft, true, true, newPath), DirOp::Nothing);
  EXPECT_TRUE(TestUi().records.empty());
}

TEST_F(OpsTest, ArchiveRequestsOfFilesAndOfADirectory) {
  tree.Write("left/backup.zip", "");
  tree.Write("left/old.RAR", "");
  tree.Write("left/notes.txt", "");
  Panes();
  TArchiveRequest r;
  Select(DirLeft, {"backup.zip"});
  ASSERT_TRUE(PrepareFileArchive(m, DirLeft, r));
  EXPECT_TRUE(r.Prefilled);
  // A single selected archive fills in the form: its folder, its name without the extension, and
  // the type, 0 for zip and 1 for rar.
  EXPECT_EQ(r.ArhDir, tree("left/"));
  EXPECT_EQ(r.ArhName, "backup");
  EXPECT_EQ(r.TypeIndex, 0);
  // Besides the request, the choice is kept in shared variables: this one tells files from a
  // directory, and ArchRightSide tells the side.
  EXPECT_EQ(ArchDirectoryMode, 0);
  m.ClearSelection(DirRight);
  ASSERT_TRUE(m.SetDirectory(DirRight, tree("left")));
  Select(DirRight, {"old.RAR"});
  ASSERT_TRUE(PrepareFileArchive(m, DirRight, r));
  EXPECT_EQ(r.TypeIndex, 1);
  EXPECT_EQ(ArchRightSide, 1);
  // backup.zip is still selected on the left, as preparing a request does not clear the selection.
  // That makes two files, so nothing is filled in, and the folder and name fields hold a prompt
  // and a count instead of a path and a name.
  Select(DirLeft, {"notes.txt"});
  ASSERT_TRUE(PrepareFileArchive(m, DirLeft, r));
  EXPECT_FALSE(r.Prefilled);
  EXPECT_EQ(r.ArhDir, "Определите архив для работы с файлами");
  EXPECT_EQ(r.ArhName, "( выбрано файлов: 2 )");
  // Nothing selected: asked whether to take every file of the list.
  m.ClearSelection(DirLeft);
  Answers({UiAnswer::No});
  EXPECT_FALSE(PrepareFileArchive(m, DirLeft, r));
  Answers({UiAnswer::Yes});
  ASSERT_TRUE(PrepareFileArchive(m, DirLeft, r));
  // Consent takes the three files listed in the pane, the two archives included.
  EXPECT_EQ(r.FileCount, 3);
  EXPECT_EQ(Asked().back(), "Нет выделенных файлов для архивирования.\r\nАрхивировать все файлы списка?");
  // A directory: its parent is the archive's folder, its own name the archive's name.
  Answers({UiAnswer::Yes});
  // The right pane shows left, so the archive is named "left" and is placed one level up, in the
  // root of the tree, outside the directory being packed.
  ASSERT_TRUE(PrepareDirArchive(m, DirRight, r));
  EXPECT_EQ(ArchDirectoryMode, 1);
  EXPECT_EQ(r.Dir, tree("left/"));
  EXPECT_EQ(r.ArhName, "left");
  EXPECT_EQ(r.ArhDir, tree.Root());
  EXPECT_EQ(Asked().back(), "Выделенная директория справа:\r\n" + tree("left") + "\r\nАрхивировать её?");
}

}  // namespace

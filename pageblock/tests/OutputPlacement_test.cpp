// Completing an output file: every placement of a finished work file, its failures, and what a
// file without a find or a protocol-only run leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <string>
#include <vector>

#include "context/ContextState.h"
#include "context/LineRanges.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "foundation/EditRec.h"
#include "pageblock/InputWalk.h"
#include "pageblock/LineIO.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/OutputPlacement.h"
#include "pageblock/RunFileNames.h"
#include "pageblock/RunOptions.h"
#include "pageblock/WorkFiles.h"

namespace {

using Lines = std::vector<std::string>;

class OutputPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ResetContextStateForTests();
    CreateEditRec();
    PageRunOptions = TPageRunOptions{};
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.Outdir = tree("out/");
    SelfTestRunning = false;
  }
  void TearDown() override {
    RunOutput.Close();
    RemoveRunWorkFiles();
    FreeEditRec();
    SelfTestRunning = false;
  }

  // The input file rel below in/ was finished with result in its work file; puts it in place.
  void Finish(const std::string& rel, const std::string& result, bool changed = true) {
    TEditRec& e = *EDR;
    e.BaseDir = tree("in/");
    const std::string full = tree("in/" + rel);
    const std::string dir = full.substr(0, full.rfind('/') + 1);
    e.LDir->Clear();
    e.DirMarks.clear();
    PushEditDir(dir);
    e.CurrentFileName = full.substr(full.rfind('/') + 1);
    bool binary = false, noEnd = false;
    e.FileLineCount = static_cast<int>(CountFileLines(full, binary, noEnd));
    e.BinaryFile = binary;
    e.NoFinalLineEnd = noEnd;
    e.FinalLineWritten = true;  // the result ends with the file's last line as the run wrote it
    e.InputLineEnd = "\r\n";
    e.FileChanged = e.LineTouched = changed;
    const std::string work = RunWorkFilePath(dir);
    ASSERT_TRUE(WriteFileAtomic(work, result));
    NoteRunWorkFile(work);
    e.WorkFileName = work;
    RunOutput.Bind(work);
    CompleteOutputFile(RunOutput, true);
  }

  // Back into the input folder, a copy of each changed file kept in work/ (in its subfolders with
  // structure).
  void InPlaceWithCopies(bool structure) {
    OutdirOptions.RegWorkInd = RegWorkToSourceDir;
    OutdirOptions.Outdir = tree("in/");
    OutdirOptions.Rabdir = tree("work/");
    OutdirOptions.SaveCopy = true;
    OutdirOptions.ContDirInd = ContDirChangedFiles;
    OutdirOptions.StructDir = structure;
  }

  // Every entry of the tree but the run's kept results.
  Lines Entries() { return tree.List(); }

  TempTree tree;
};

TEST_F(OutputPlacementTest, OutputDirectoryWithTheInputTree) {
  tree.Write("in/a/b/x.txt", "old\r\n");
  OutdirOptions.StructDir = true;
  Finish("a/b/x.txt", "new\r\n");
  EXPECT_EQ(tree.Read("out/a/b/x.txt"), "new\r\n");
  EXPECT_EQ(tree.Read("in/a/b/x.txt"), "old\r\n");
  EXPECT_EQ(Entries(), (Lines{"in/", "in/a/", "in/a/b/", "in/a/b/x.txt", "out/", "out/a/", "out/a/b/", "out/a/b/x.txt"}));
}

TEST_F(OutputPlacementTest, OutputDirectoryFlatWithNewExtensionAndPostfix) {
  tree.Write("in/a/x.txt", "old\r\nlast");
  OutdirOptions.StructDir = false;
  OutdirOptions.FileRen = true;
  OutdirOptions.ExtrRen = " new ";
  OutdirOptions.PostNameRen = "_e";
  // The line end written after a last line that had none is cut.
  Finish("a/x.txt", "new\r\nlast\r\n");
  EXPECT_EQ(tree.Read("out/x_e.new"), "new\r\nlast");
  EXPECT_EQ(RenamedTarget("/d/noext"), "/d/noext_e.new");
}

TEST_F(OutputPlacementTest, BackIntoTheSourceFolderWithABackup) {
  tree.Write("in/a.b.txt", "first original\r\n");
  tree.Write("in/a.c.txt", "second original\r\n");
  tree.Write("in/a.bak", "a backup of an earlier run\r\n");
  tree.Write("in/b.txt", "third original\r\n");
  tree.Write("in/b.txt.bak", "the user's own\r\n");
  tree.Write("in/b.bak", "the user's own too\r\n");
  OutdirOptions.RegWorkInd = RegWorkToSourceDir;
  OutdirOptions.Outdir = tree("in/");
  Finish("a.b.txt", "first result\r\n");
  Finish("a.c.txt", "second result\r\n");
  Finish("b.txt", "third result\r\n");
  EXPECT_EQ(tree.Read("in/a.b.txt"), "first result\r\n");
  // A file the run did not make stays under its name: the backup takes the whole name ...
  EXPECT_EQ(tree.Read("in/a.bak"), "a backup of an earlier run\r\n");
  EXPECT_EQ(tree.Read("in/a.b.txt.bak"), "first original\r\n");
  EXPECT_EQ(tree.Read("in/a.c.txt.bak"), "second original\r\n");
  EXPECT_EQ(tree.Read("in/a.c.txt"), "second result\r\n");
  // ... or, where that is taken too, the whole name with a number.
  EXPECT_EQ(tree.Read("in/b.txt.bak-2"), "third original\r\n");
  EXPECT_EQ(tree.Read("in/b.txt.bak"), "the user's own\r\n");
  EXPECT_EQ(tree.Read("in/b.bak"), "the user's own too\r\n");
  EXPECT_EQ(tree.Read("in/b.txt"), "third result\r\n");
  EXPECT_EQ(BackupName("noext"), "noext.bak");
  // A run begun once a run was started from the page replaces the original without a backup.
  EDR->PageStarted = true;
  tree.Write("in/z.txt", "z original\r\n");
  Finish("z.txt", "z result\r\n");
  EXPECT_EQ(tree.Read("in/z.txt"), "z result\r\n");
  EXPECT_FALSE(tree.Exists("in/z.bak"));
}

TEST_F(OutputPlacementTest, TheBackupIsTheOriginalWhateverStoodUnderItsName) {
  // The backup is a second name of the original, made under a name where nothing stands: what
  // stands under "a.bak" (another file, a link to elsewhere, a folder) stays as it is, and the
  // backup is "a.txt.bak"; a second name of the original itself is its backup as it stands. No
  // temporary is left in the folder.
  struct Case {
    const char* what;
    int before;  // 0 nothing, 1 an old file, 2 a symbolic link, 3 a link of the original, 4 a folder
  } cases[] = {
      {"none", 0}, {"old file", 1}, {"symbolic link", 2}, {"second name", 3}, {"folder", 4},
  };
  OutdirOptions.RegWorkInd = RegWorkToSourceDir;
  OutdirOptions.Outdir = tree("in/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EDR->WorkTag += "x";  // each case a run of its own: no backup of it was made by this run
    std::filesystem::remove_all(tree("in"));
    TestUi().Clear();
    TestUi().inputs = {std::string()};  // a refused backup asks for a short name: none given
    tree.Write("in/a.txt", "original\r\n");
    tree.Write("in/other.txt", "other\r\n");
    if (c.before == 1) tree.Write("in/a.bak", "an old backup\r\n");
    if (c.before == 2) tree.Link(tree("in/other.txt"), "in/a.bak");
    if (c.before == 3) std::filesystem::create_hard_link(tree("in/a.txt"), tree("in/a.bak"));
    if (c.before == 4) tree.Mkdir("in/a.bak");
    struct stat original {};
    ASSERT_EQ(::stat(tree("in/a.txt").c_str(), &original), 0);
    Finish("a.txt", "result\r\n");
    EXPECT_TRUE(TestUi().Texts("message").empty());
    EXPECT_EQ(tree.Read("in/a.txt"), "result\r\n");
    const bool own = c.before == 0 || c.before == 3;
    const std::string name = own ? "a.bak" : "a.txt.bak";
    EXPECT_EQ(tree.Read("in/" + name), "original\r\n");
    EXPECT_EQ(tree.Read("in/other.txt"), "other\r\n");
    struct stat backup {};
    ASSERT_EQ(::lstat(tree("in/" + name).c_str(), &backup), 0);
    EXPECT_EQ(backup.st_ino, original.st_ino);
    if (c.before == 1) {
      EXPECT_EQ(tree.Read("in/a.bak"), "an old backup\r\n");
    }
    if (c.before == 2) {
      EXPECT_EQ(tree.Read("in/a.bak"), "other\r\n");
    }
    if (c.before == 4) {
      EXPECT_TRUE(std::filesystem::is_directory(tree("in/a.bak")));
    }
    const std::string stood = c.before == 4 ? "a.bak/" : "a.bak";
    EXPECT_EQ(tree.List("in"), own ? (Lines{"a.bak", "a.txt", "other.txt"})
                                   : (Lines{stood, "a.txt", "a.txt.bak", "other.txt"}));
  }
}

TEST_F(OutputPlacementTest, InPlaceTheResultTakesThePermissionsOfTheFileAndAReadOnlyFileStays) {
  // The file replaced may be reached through a symbolic link: then the file it names is edited,
  // keeping its permissions, and the link stays. A read-only file is not replaced, whoever runs
  // the program.
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    bool link;
    fs::perms mode;
    bool placed;
  } cases[] = {
      {"writable", false, fs::perms(0640), true},
      {"read-only", false, fs::perms(0444), false},
      {"link to a writable file", true, fs::perms(0600), true},
      {"link to a read-only file", true, fs::perms(0444), false},
  };
  OutdirOptions.RegWorkInd = RegWorkToSourceDir;
  OutdirOptions.Outdir = tree("in/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EDR->WorkTag += "x";
    fs::remove_all(tree("in"));
    fs::remove_all(tree("elsewhere"));
    TestUi().Clear();
    tree.Write("elsewhere/a.txt", "original\r\n");
    tree.Mkdir("in");
    if (c.link) tree.Link(tree("elsewhere/a.txt"), "in/a.txt");
    else fs::rename(tree("elsewhere/a.txt"), tree("in/a.txt"));
    fs::permissions(c.link ? tree("elsewhere/a.txt") : tree("in/a.txt"), c.mode);
    Finish("a.txt", "result\r\n");
    const Lines shown = TestUi().Texts("message");
    if (!c.placed) {
      EXPECT_EQ(tree.Read("in/a.txt"), "original\r\n");
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].rfind("Не удалось переименовать файл\r\n" + tree("in/a.txt") + " (IO=", 0), 0u);
      fs::permissions(c.link ? tree("elsewhere/a.txt") : tree("in/a.txt"), fs::perms(0644));
      continue;
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(tree.Read("in/a.txt"), "result\r\n");
    // A link stays, and the file it leads to holds the result.
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(tree("in/a.txt"))), c.link);
    if (c.link) {
      EXPECT_EQ(tree.Read("elsewhere/a.txt"), "result\r\n");
    }
    EXPECT_EQ(fs::status(tree("in/a.txt")).permissions(), c.mode);
    EXPECT_EQ(tree.Read("in/a.bak"), "original\r\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tree("in/a.bak"))));
  }
}

TEST_F(OutputPlacementTest, BackIntoTheSourceFolderKeepsEachFileInItsOwnSubfolder) {
  // The output directory of an in-place run is the base directory: a file of a subfolder goes
  // back into that subfolder, never into the base directory beside a file of the same name.
  tree.Write("in/x.txt", "base file\r\n");
  tree.Write("in/sub/x.txt", "sub original\r\n");
  OutdirOptions.RegWorkInd = RegWorkToSourceDir;
  OutdirOptions.Outdir = tree("in");
  EDR->PageStarted = true;
  Finish("sub/x.txt", "sub result\r\n");
  EXPECT_EQ(tree.Read("in/sub/x.txt"), "sub result\r\n");
  EXPECT_EQ(tree.Read("in/x.txt"), "base file\r\n");
}

TEST_F(OutputPlacementTest, SourceFolderWithACopyOfEachChangedFileInTheWorkDirectory) {
  tree.Write("in/sub/x.txt", "original\r\n");
  InPlaceWithCopies(true);
  Finish("sub/x.txt", "result\r\n");
  EXPECT_EQ(tree.Read("work/sub/x.txt"), "original\r\n");
  EXPECT_EQ(tree.Read("in/sub/x.txt"), "result\r\n");
  EXPECT_FALSE(tree.Exists("in/sub/x.bak"));
}

// A file edited again in the same run keeps the copy of its original, and two files of one name
// edited into a flat working folder keep a copy each: no copy of an original is ever replaced in
// a run.
TEST_F(OutputPlacementTest, NoCopyOfAnOriginalIsReplacedInARun) {
  tree.Write("in/x.txt", "original x\r\n");
  tree.Write("in/sub/x.txt", "original sub/x\r\n");
  InPlaceWithCopies(false);
  Finish("x.txt", "first\r\n");
  Finish("x.txt", "second\r\n");
  Finish("sub/x.txt", "result\r\n");
  EXPECT_EQ(tree.Read("in/x.txt"), "second\r\n");
  EXPECT_EQ(tree.Read("in/sub/x.txt"), "result\r\n");
  EXPECT_EQ(tree.Read("work/x.txt"), "original x\r\n");
  EXPECT_EQ(tree.Read("work/x.txt.bak"), "original sub/x\r\n");
  const std::vector<std::pair<std::string, std::string>> backups = {{tree("work/x.txt"), tree("in/x.txt")},
                                                                    {tree("work/x.txt.bak"), tree("in/sub/x.txt")}};
  EXPECT_EQ(RunBackupsMade(), backups);
}

// An output or working folder whose list parameter cannot be worked out stops the run at the
// file: the error is shown and written under the file's protocol line, and nothing is written,
// neither into a folder named after the parameter nor beside the input.
TEST_F(OutputPlacementTest, AFolderWhoseParameterCannotBeWorkedOutStopsTheRunAndWritesNothing) {
  tree.Write("in/x.txt", "original\r\n");
  const struct {
    const char* outdir;
    const char* workdir;
    const char* where;
  } cases[] = {{"out/&1/", "", "в выходной каталог"}, {"out/", "work/&1|нет/", "в рабочий каталог"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outdir);
    TestUi().Clear();
    EDR->StepMode = StepStart;
    EDR->FileProtocolLines = std::make_unique<TStringList>();
    OutdirOptions.Outdir = tree(c.outdir);
    OutdirOptions.Rabdir = *c.workdir ? tree(c.workdir) : std::string();
    Finish("x.txt", "result\r\n");
    const std::string text = std::string("Ошибка подстановки параметров\r\n") + c.where + "\r\n" +
                             (*c.workdir ? tree(c.workdir) : tree(c.outdir));
    EXPECT_EQ(TestUi().Texts("message"), Lines{text});
    EXPECT_EQ(EDR->StepMode, StepStop);
    EXPECT_EQ(EDR->FileProtocolLines->Text(), text + "\r\n");
    EXPECT_EQ(Entries(), (Lines{"in/", "in/x.txt"}));
    EXPECT_EQ(tree.Read("in/x.txt"), "original\r\n");
  }
}

TEST_F(OutputPlacementTest, ClipboardAndTheFileLists) {
  tree.Write("in/x.txt", "a\r\n");
  PageRunOptions.OutputKind = OutputToClipboard;
  Finish("x.txt", "один\r\nдва\r\n");
  EXPECT_EQ(TestUi().clipboard, "один\r\nдва\r\n");
  PageRunOptions.OutputKind = OutputToRightList;
  SideLists.Right = {"old"};
  Finish("x.txt", "/p/1.txt\r\n/p/2.txt\r\n");
  EXPECT_EQ(SideLists.Right, (Lines{"/p/1.txt", "/p/2.txt"}));
  // Nothing of the run stays in the input folder.
  EXPECT_EQ(Entries(), (Lines{"in/", "in/x.txt"}));
}

TEST_F(OutputPlacementTest, NothingFoundOrOnlyAProtocolLeavesNothingBehind) {
  tree.Write("in/x.txt", "a\r\n");
  Finish("x.txt", "a\r\n", false);
  EXPECT_EQ(Entries(), (Lines{"in/", "in/x.txt"}));
  EDR->ProtocolOnly = true;
  OutdirOptions.RegWorkInd = RegWorkToSourceDir;
  OutdirOptions.Outdir = tree("in/");
  Finish("x.txt", "changed\r\n", true);
  EXPECT_EQ(Entries(), (Lines{"in/", "in/x.txt"}));
  EXPECT_EQ(tree.Read("in/x.txt"), "a\r\n");
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(OutputPlacementTest, AFailedPlacementIsReportedAndTheResultKept) {
  tree.Write("in/x.txt", "original\r\n");
  tree.Write("blocker", "a file where the output folder should be");
  // The output folder cannot be made.
  OutdirOptions.Outdir = tree("blocker/out/");
  Finish("x.txt", "result one\r\n");
  // The target is a folder: the rename cannot go there.
  tree.Mkdir("out/x.txt");
  OutdirOptions.Outdir = tree("out/");
  OutdirOptions.StructDir = true;
  Finish("x.txt", "result two\r\n");
  const Lines shown = TestUi().Texts("message");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].rfind("Каталог не существует для переименовываемого файла\r\n" + tree("blocker/out/x.txt") +
                               "\r\nРезультат редактирования сохранен в файле\r\n",
                           0),
            0u);
  EXPECT_EQ(shown[1].rfind("Не удалось переименовать файл\r\n" + tree("out/x.txt") + " (IO=", 0), 0u);
  // Both results are kept under names of their own beside the input, which is untouched.
  const std::string kept1 = shown[0].substr(shown[0].rfind('\n') + 1), kept2 = shown[1].substr(shown[1].rfind('\n') + 1);
  EXPECT_NE(kept1, kept2);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(kept1, bytes));
  EXPECT_EQ(bytes, "result one\r\n");
  ASSERT_TRUE(ReadWholeFile(kept2, bytes));
  EXPECT_EQ(bytes, "result two\r\n");
  EXPECT_EQ(tree.Read("in/x.txt"), "original\r\n");
  // The run's end removes its work files, never a kept result.
  RemoveRunWorkFiles();
  EXPECT_TRUE(FileExists(kept1) && FileExists(kept2));
}

TEST_F(OutputPlacementTest, ATargetThatCannotBeReplacedAsksForAShortName) {
  tree.Write("in/x.txt", "original\r\n");
  tree.Mkdir("out/x.txt");  // a folder in the way of the flat target
  OutdirOptions.StructDir = false;
  TestUi().inputs = {std::string("other.txt")};
  Finish("x.txt", "result\r\n");
  EXPECT_EQ(tree.Read("out/other.txt"), "result\r\n");
  EXPECT_EQ(TestUi().Texts("message"), (Lines{"Файл " + tree("out/x.txt") + "\r\nне может быть изменен!"}));
  // A cancelled answer never renames onto the folder: the result is kept and reported.
  TestUi().Clear();
  Finish("x.txt", "result 2\r\n");
  ASSERT_EQ(TestUi().Texts("message").size(), 2u);
  EXPECT_TRUE(tree.List("out/x.txt").empty());
}

// The protocol's lines under the file, as the run writes them.
Lines Told() { return EDR->FileProtocolLines ? SplitLines(EDR->FileProtocolLines->Text()) : Lines{}; }

// A copy of "Сохранить копию" never replaces a file of the working folder that the run did not
// make: it takes the next free name, which the protocol names; a file there that holds the
// original's bytes already is its copy as it stands.
TEST_F(OutputPlacementTest, ACopyNeverReplacesAFileOfTheWorkingFolderThatTheRunDidNotMake) {
  const std::string mine = "МОЙ файл a\r\n";
  tree.Write("in/a.txt", "original a\r\n");
  tree.Write("in/readme.txt", "original readme\r\n");
  tree.Write("in/same.txt", "same\r\n");
  tree.Write("work/a.txt", mine);
  tree.Write("work/readme.txt", mine);
  tree.Write("work/readme.txt.bak", mine);
  tree.Write("work/same.txt", "same\r\n");
  InPlaceWithCopies(false);
  EDR->FileProtocolLines = std::make_unique<TStringList>();
  Finish("a.txt", "result a\r\n");
  Finish("readme.txt", "result readme\r\n");
  Finish("same.txt", "result same\r\n");
  EXPECT_EQ(tree.Read("work/a.txt"), mine);
  EXPECT_EQ(tree.Read("work/readme.txt"), mine);
  EXPECT_EQ(tree.Read("work/readme.txt.bak"), mine);
  EXPECT_EQ(tree.Read("work/a.txt.bak"), "original a\r\n");
  EXPECT_EQ(tree.Read("work/readme.txt.bak-2"), "original readme\r\n");
  EXPECT_EQ(tree.Read("work/same.txt"), "same\r\n");
  EXPECT_EQ(tree.List("work"), (Lines{"a.txt", "a.txt.bak", "readme.txt", "readme.txt.bak", "readme.txt.bak-2", "same.txt"}));
  for (const char* f : {"a.txt", "readme.txt", "same.txt"}) EXPECT_EQ(tree.Read(std::string("in/") + f).rfind("result", 0), 0u);
  EXPECT_EQ(Told(), (Lines{"~~Имя " + tree("work/a.txt") + " занято: исходный файл сохранен в " + tree("work/a.txt.bak"),
                          "~~Имя " + tree("work/readme.txt") + " занято: исходный файл сохранен в " +
                              tree("work/readme.txt.bak-2")}));
}

// "Переименовать после редакции" in place: a renamed result never replaces a file the run did
// not make (a user's "x.new", the input "x.new" itself) and no two inputs write one name; each
// takes the next free name, which the protocol names. The run's own result for a file is
// replaced when the file is edited again, also by the continue of a paused run, which takes the
// paused run's results up as its own.
TEST_F(OutputPlacementTest, ARenamedResultNeverReplacesAFileTheRunDidNotMake) {
  const std::string mine = "USER FILE keep me\r\n";
  OutdirOptions.RegWorkInd = RegWorkToSourceDir;
  OutdirOptions.Outdir = tree("in/");
  OutdirOptions.RenameFile = OutdirOptions.FileRen = true;
  const struct {
    const char* name;
    const char* ext;
    const char* postfix;
    Lines inputs;  // edited in this order
    Lines users;   // the user's files there before the run
    Lines made;    // the results, in the order of the inputs
  } cases[] = {
      {"a user's file of the new extension", "new", "", {"x.txt"}, {"x.new"}, {"x-2.new"}},
      {"a user's file of the postfix", "", "_e", {"x.txt"}, {"x_e.txt", "x_e-2.txt"}, {"x_e-3.txt"}},
      {"two inputs renamed alike", "new", "", {"x.txt", "x.htm"}, {}, {"x.new", "x-2.new"}},
      {"an input of the new extension", "new", "", {"x.new", "x.txt"}, {"x.new"}, {"x-2.new", "x-3.new"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EDR->WorkTag += "x";
    std::filesystem::remove_all(tree("in"));
    EDR->FileProtocolLines = std::make_unique<TStringList>();
    OutdirOptions.ExtrRen = c.ext;
    OutdirOptions.PostNameRen = c.postfix;
    for (const std::string& f : c.users) tree.Write("in/" + f, mine);
    for (const std::string& f : c.inputs)
      if (!tree.Exists("in/" + f)) tree.Write("in/" + f, "original " + f + "\r\n");
    Lines told;
    for (size_t k = 0; k < c.inputs.size(); ++k) {
      Finish(c.inputs[k], "result " + c.inputs[k] + "\r\n");
      const std::string wanted = RenamedTarget(tree("in/" + c.inputs[k]));
      told.push_back("~~Имя " + wanted + " занято: результат записан в " + tree("in/" + c.made[k]));
      if (wanted == tree("in/" + c.made[k])) told.pop_back();
    }
    for (const std::string& f : c.users) EXPECT_EQ(tree.Read("in/" + f), mine) << f;
    for (size_t k = 0; k < c.inputs.size(); ++k) EXPECT_EQ(tree.Read("in/" + c.made[k]), "result " + c.inputs[k] + "\r\n");
    EXPECT_EQ(Told(), told);
  }

  // The continue of a paused run edits x.txt again: its result replaces the paused run's result
  // for it, and the result of x.new stays.
  const std::vector<std::pair<std::string, std::string>> results = RunResultsMade();
  ASSERT_EQ(results.size(), 2u);
  EDR->WorkTag += "x";
  TakeUpRunResults(results);
  OutdirOptions.ExtrRen = "new";
  Finish("x.txt", "again x.txt\r\n");
  EXPECT_EQ(tree.Read("in/x-3.new"), "again x.txt\r\n");
  EXPECT_EQ(tree.Read("in/x-2.new"), "result x.new\r\n");
  EXPECT_EQ(tree.Read("in/x.new"), mine);
}

// Into an output folder a result replaces what stands there, as a run again into its output
// folder replaces its earlier results; but two inputs of one run never write one name there
// either (two files of one name from folders of the tree gathered flat, two renamed alike).
TEST_F(OutputPlacementTest, TwoInputsOfARunNeverWriteOneNameInAnOutputFolder) {
  tree.Write("in/x.txt", "x\r\n");
  tree.Write("in/x.htm", "x htm\r\n");
  tree.Write("in/sub/x.txt", "sub x\r\n");
  tree.Write("out/x.txt", "an earlier run's\r\n");
  OutdirOptions.StructDir = false;
  EDR->FileProtocolLines = std::make_unique<TStringList>();
  Finish("x.txt", "result x\r\n");
  Finish("sub/x.txt", "result sub x\r\n");
  EXPECT_EQ(tree.Read("out/x.txt"), "result x\r\n");
  EXPECT_EQ(tree.Read("out/x-2.txt"), "result sub x\r\n");
  OutdirOptions.StructDir = true;
  OutdirOptions.FileRen = true;
  OutdirOptions.ExtrRen = "new";
  Finish("x.txt", "renamed x\r\n");
  Finish("x.htm", "renamed htm\r\n");
  EXPECT_EQ(tree.Read("out/x.new"), "renamed x\r\n");
  EXPECT_EQ(tree.Read("out/x-2.new"), "renamed htm\r\n");
  EXPECT_EQ(Told(), (Lines{"~~Имя " + tree("out/x.txt") + " занято: результат записан в " + tree("out/x-2.txt"),
                          "~~Имя " + tree("out/x.new") + " занято: результат записан в " + tree("out/x-2.new")}));
}

TEST(RunFileNames, TheNextNamesOfAResultKeepItsExtension) {
  const struct {
    const char* target;
    Lines next;
  } cases[] = {
      {"/d/x.new", {"/d/x.new", "/d/x-2.new", "/d/x-3.new"}},
      {"/d/x", {"/d/x", "/d/x-2", "/d/x-3"}},
      {"/d.d/.hidden", {"/d.d/.hidden", "/d.d/.hidden-2", "/d.d/.hidden-3"}},
      {"/d/a.b.c", {"/d/a.b.c", "/d/a.b-2.c", "/d/a.b-3.c"}},
  };
  for (const auto& c : cases) {
    const TRunFileNames names = ResultNames(c.target);
    EXPECT_EQ((Lines{names(0), names(1), names(2)}), c.next);
  }
  const TRunFileNames backups = BackupNames("/d/a.bak", "/d/a.txt.bak");
  EXPECT_EQ((Lines{backups(0), backups(1), backups(2)}), (Lines{"/d/a.bak", "/d/a.txt.bak", "/d/a.txt.bak-2"}));
}

}  // namespace

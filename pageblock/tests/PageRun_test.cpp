// The run of the pages 0 to 2 as an engine, without the window: the preparation of the record and
// its protocol, the output checks, the working directory that may be cleared, the step codes of a
// replayed run, the start flag's two states, and the protocol copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "context/ContextState.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/TextBoundary.h"
#include "pageblock/InputWalk.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PageCommands.h"
#include "pageblock/PageRun.h"
#include "pageblock/RunDriver.h"

namespace {

std::string ReadText(const std::string& file) {
  std::string text;
  ReadWholeFile(file, text);
  return text;
}

class PageRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ResetContextStateForTests();
    SetRunEventInterval(std::chrono::milliseconds(0));
  }
  void TearDown() override {
    ShowStepDialogModal = nullptr;
    SetKeptListingLimit(0);
    FreeEditRecWhenIdle();
  }
  static void WorkingDirectory(int page, const std::string& out) {
    ActivateOutdirPage(page);
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.Outdir = OutdirOptions.Rabdir = out;
    SaveOutdirOptions(false);
  }
  static TPageSnapshot ContextPage(const std::string& in, const std::string& out) {
    TPageSnapshot p;
    p.Page = 0;
    p.Input = in;
    p.Output = out;
    p.Masks = "*.txt";
    p.Table.Rows = {{"1", "мир", "свет", ""}};
    return p;
  }
};

TEST_F(PageRunTest, PreparedAgainTheProtocolKeepsTheFormerRunAndOneHeader) {
  TempTree in;
  in.Write("a.txt", "x\r\n");
  WriteFileAtomic(ProgramFile("_protoc.txt"), "прежний прогон\r\n");
  const TPageSnapshot p = ContextPage(in.Root(), in("out/"));
  ASSERT_TRUE(PrepareEditSession(p, false, false));
  ASSERT_TRUE(PrepareEditSession(p, false, true));
  EXPECT_EQ(ReadText(ProgramFile("_oldprot.txt")), "прежний прогон\r\n");
  const std::string prot = ReadText(ProgramFile("_protoc.txt"));
  size_t headers = 0;
  for (size_t at = prot.find("~~Сеанс:"); at != std::string::npos; at = prot.find("~~Сеанс:", at + 1)) ++headers;
  EXPECT_EQ(headers, 1u) << prot;
  ASSERT_TRUE(EDR);
  EXPECT_EQ(EDR->BaseDir, in.Root());
  // The counting walk finds the one ".txt" file and prepares the run again for the real walk.
  CountSessionInput(p);
  ASSERT_TRUE(EDR);
  EXPECT_EQ(EDR->GaugeMax, 3);
  EXPECT_FALSE(NextListFile()) << "the walk starts again after the count";
}

TEST_F(PageRunTest, TheRunWalksTheFilesItCountedAsTheTreeWasThen) {
  // The run's walk takes the folder listings its count took: it hands over the files counted in
  // the walk's order, a file made after the count is not taken, one removed since is passed over,
  // and a name the code page cannot hold is reported once, not again by the run's walk. Listings
  // beyond their bound are not kept: the run's walk lists the folders itself.
  struct Case {
    const char* what;
    const char* made;     // written after the count
    const char* removed;  // removed after the count
    size_t limit;         // of the kept listings; 0: the default
    std::vector<std::string> walked;
    size_t messages;
  } cases[] = {
      {"unchanged", nullptr, nullptr, 0, {"a.txt", "b.txt", "sub/c.txt", "sub/deep/d.txt", "z/e.txt"}, 1},
      {"made", "z/f.txt", nullptr, 0, {"a.txt", "b.txt", "sub/c.txt", "sub/deep/d.txt", "z/e.txt"}, 1},
      {"removed", nullptr, "sub/deep/d.txt", 0, {"a.txt", "b.txt", "sub/c.txt", "z/e.txt"}, 1},
      {"removed last", nullptr, "z/e.txt", 0, {"a.txt", "b.txt", "sub/c.txt", "sub/deep/d.txt"}, 1},
      {"beyond the bound", "z/f.txt", nullptr, 1,
       {"a.txt", "b.txt", "sub/c.txt", "sub/deep/d.txt", "z/e.txt", "z/f.txt"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestUi().Clear();
    SetKeptListingLimit(c.limit);
    TempTree in;
    for (const char* f : {"a.txt", "b.txt", "sub/c.txt", "sub/deep/d.txt", "z/e.txt", "z/note.doc"}) in.Write(f, "x\r\n");
    in.Write("sub/\xE6\x97\xA5.txt", "j");  // "日" is not in Windows-1251
    TempTree out;
    TPageSnapshot p = ContextPage(in.Root(), out.Root());
    p.Subdirs = true;
    ASSERT_TRUE(PrepareEditSession(p, false, false));
    CountSessionInput(p);
    ASSERT_TRUE(EDR);
    EXPECT_EQ(EDR->GaugeMax, 7);
    if (c.made) in.Write(c.made, "x\r\n");
    if (c.removed) std::filesystem::remove(in(c.removed));
    std::vector<std::string> walked;
    while (!NextListFile()) walked.push_back(GetCurrentFileDir(false) + EDR->CurrentFileName);
    EXPECT_EQ(walked, c.walked);
    EXPECT_EQ(TestUi().Texts("message").size(), c.messages);
    // The kept listings go with the walk's end: the next walk lists the folders again.
    EXPECT_TRUE(EDR->KeptListings.empty());
    FreeEditRecWhenIdle();
  }
}

TEST_F(PageRunTest, InputHoldingTheProgramFolderIsAnAncestorTestNotASubstring) {
  const std::string program = ProgramDir();
  // The program folder's parent holds it: refused when subfolders are walked.
  TPageSnapshot p = ContextPage(std::filesystem::path(ToFsPath(DelBackslash(program))).parent_path().string(), "/x/");
  p.Subdirs = true;
  EXPECT_FALSE(PrepareEditSession(p, false, false));
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Входной каталог содержит\r\nподкаталог с файлом Korvix.exe");
  // A folder whose name is only a part of the program folder's text is accepted.
  TempTree other;
  const std::string prefix = DelBackslash(program).substr(0, DelBackslash(program).size() - 2);
  std::filesystem::create_directories(ToFsPath(prefix));
  p.Input = prefix;
  EXPECT_TRUE(PrepareEditSession(p, false, false));
  std::filesystem::remove(ToFsPath(prefix));
}

TEST_F(PageRunTest, WorkingDirectoryThatMayBeCleared) {
  TempTree t;
  const char* home = std::getenv("HOME");
  struct Case {
    std::string work, base;
    bool cleared;
  } cases[] = {
      {t("work/"), t("in/"), true},
      {"", t("in/"), false},                 // never the current folder
      {"work/", t("in/"), false},            // nor a relative one
      {"/", t("in/"), false},
      {home ? std::string(home) : "/root", t("in/"), false},
      {ProgramDir(), t("in/"), false},
      {t("in/"), t("in/"), false},           // the base directory itself
      {t(""), t("in/"), false},              // a folder holding it
      {t("in/sub/"), t("in/"), true},        // inside it the base stays whole
  };
  for (const Case& c : cases) EXPECT_EQ(WorkDirMayBeCleared(c.work, c.base), c.cleared) << c.work;
}

TEST_F(PageRunTest, OutputChecksOfTheStart) {
  OutdirOptions = TOutdirOptions{};
  OutdirOptions.Outdir = "/out/";
  OutdirOptions.Rabdir = "/work/";
  struct Case {
    int page, inKind, outKind;
    std::string input, output, work;
    bool protocolOnly, summary;
    char expected;
  } cases[] = {
      {0, InputFromDirectory, OutputToDirectory, "/in/", "/out/", "", false, false, 0},
      {0, InputFromDirectory, OutputToDirectory, "/in/", "/other/", "", false, false, 'A'},
      {0, InputFromDirectory, OutputToDirectory, "/in/", "/other/", "", true, false, 0},  // protocol only
      {1, InputFromDirectory, OutputToDirectory, "/in/", "/other/", "", true, false, 'A'},
      {0, InputFromDirectory, OutputToDirectory, "/in/", "/out/", "/in", false, false, 'A'},
      {2, InputFromDirectory, OutputToClipboard, "/in/", "Clipboard", "", false, false, 'D'},
      {0, InputFromDirectory, OutputToClipboard, "/in/", "Clipboard", "", false, true, 0},
      {1, InputFromFile, OutputToClipboard, "/in/a.txt", "Clipboard", "", false, false, 0},
  };
  for (const Case& c : cases) {
    TPageSnapshot p;
    p.Page = c.page;
    p.InputKind = c.inKind;
    p.OutputKind = c.outKind;
    p.Input = c.input;
    p.Output = c.output;
    p.WorkDir = c.work;
    p.ProtocolOnly = c.protocolOnly;
    p.Summary = c.summary;
    p.OutdirButton = c.outKind == OutputToDirectory;
    EXPECT_EQ(CheckPageOutput(p), c.expected) << c.page << " " << c.output << " " << c.work;
  }
  // The working directory equal to the input directory: C.
  OutdirOptions.Rabdir = "/in/";
  TPageSnapshot p;
  p.Page = 1;
  p.Input = "/in/";
  p.Output = "/out/";
  p.WorkDir = "/in";
  EXPECT_EQ(CheckPageOutput(p), 'C');
}

TEST_F(PageRunTest, StepCodesOfAReplayedStartLine) {
  std::string codes = " 11: 11 :22";
  EXPECT_EQ(TakeScriptStepCode(codes), 11);
  EXPECT_EQ(codes, "11 :22");
  EXPECT_EQ(TakeScriptStepCode(codes), 11);
  EXPECT_EQ(TakeScriptStepCode(codes), 22);
  EXPECT_TRUE(codes.empty());
  codes = "x: 14";
  EXPECT_EQ(TakeScriptStepCode(codes), 0);
  EXPECT_EQ(codes, "14");
}

TEST_F(PageRunTest, StartedFromThePageATargetInTheSourceIsReplacedWithoutABackup) {
  for (const bool started : {false, true}) {
    TempTree in;
    in.Write("a.txt", "мир\r\n");
    ActivateOutdirPage(0);
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.RegWorkInd = RegWorkToSourceDir;
    OutdirOptions.Outdir = in.Root();
    SaveOutdirOptions(false);
    PageRunStarted = started;
    ShowStepDialogModal = [] { RunEditStep(StepReplaceAll); };
    TPageSnapshot p = ContextPage(in.Root(), in.Root());
    EXPECT_TRUE(StartPageRun(p, {}));
    EXPECT_EQ(in.Read("a.txt"), "свет\r\n");
    EXPECT_EQ(in.Exists("a.bak"), !started) << started;
  }
}

TEST_F(PageRunTest, ProtocolCopies) {
  TempTree t;
  const std::string prot = ProgramFile("_protoc.txt");
  WriteFileAtomic(prot, "текст\r\n");
  t.Write("old.txt", "старое");
  // The user's file of that name is replaced on "Да" only.
  TestUi().answers = {UiAnswer::No};
  EXPECT_FALSE(CopyProtocolFile(prot, t("old.txt")));
  EXPECT_EQ(t.Read("old.txt"), "старое");
  TestUi().answers = {UiAnswer::Yes};
  EXPECT_TRUE(CopyProtocolFile(prot, t("old.txt")));
  EXPECT_EQ(t.Read("old.txt"), "текст\r\n");
  EXPECT_EQ(TestUi().Texts("ask"), (std::vector<std::string>(2, "Файл " + ShortenPath(t("old.txt"), 50) +
                                                                    "\r\nуже существует. Заменить его?")));
  EXPECT_FALSE(CopyProtocolFile(prot, prot));
  EXPECT_EQ(ReadText(prot), "текст\r\n");
  EXPECT_FALSE(CopyProtocolFile(t("none.txt"), t("copy.txt")));
  EXPECT_FALSE(t.Exists("copy.txt"));
  EXPECT_FALSE(CopyProtocolFile(prot, t("no/such/folder/x.txt")));
  const auto messages = TestUi().Texts("message");
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_NE(messages[0].find("Протокол не может быть записан в самого себя"), std::string::npos);
  EXPECT_EQ(messages[1], "Файл не существует\r\n" + t("none.txt"));
}

TEST_F(PageRunTest, NamesCaseRefusesAnotherEntryOfTheFolderName) {
  TempTree t;
  t.Write("Dir/A.TXT", "a");
  t.Write("dir/keep.txt", "k");  // the lower-case name of the folder exists as another folder
  TPageSnapshot p;
  p.Page = 2;
  p.InputKind = InputFromDirectory;
  p.Input = t("Dir");
  p.Masks = "*.*";
  p.CaseWork = CaseToLower;
  EXPECT_TRUE(RenamePageNames(p, {}));
  EXPECT_EQ(t.List(), (std::vector<std::string>{"Dir/", "Dir/a.txt", "dir/", "dir/keep.txt"}));
  EXPECT_NE(ReadText(ProgramFile("_protoc.txt")).find("Имя директории: " + t("Dir") + "  (RET_CODE: 0 )"),
            std::string::npos);
  // Only the protocol: nothing is renamed.
  t.Write("Only/B.TXT", "b");
  p.Input = t("Only");
  p.ProtocolOnly = true;
  TestUi().answers = {UiAnswer::Yes};
  EXPECT_TRUE(RenamePageNames(p, {}));
  EXPECT_TRUE(t.Exists("Only/B.TXT"));
}

}  // namespace

namespace {

// Lines outside the range are carried to the output as they stand, in the first file of the run
// as in every later one.
TEST_F(PageRunTest, LineRangeKeepsTheLinesOutsideItInEveryFile) {
  TempTree in, out;
  in.Write("1.txt", "a\r\na\r\na\r\na\r\n");
  in.Write("2.txt", "a\r\na\r\na\r\na\r\n");
  WorkingDirectory(0, out.Root());
  ShowStepDialogModal = [] { RunEditStep(StepReplaceAll); };
  TPageSnapshot p = ContextPage(in.Root(), out.Root());
  p.Table.Rows = {{"1", "a", "b", ""}};
  p.LineRangeOn = true;
  p.LineRangeFirst = 2;
  p.LineRangeLast = 3;
  EXPECT_TRUE(StartPageRun(p, {}));
  EXPECT_EQ(out.Read("1.txt"), "a\r\nb\r\nb\r\na\r\n");
  EXPECT_EQ(out.Read("2.txt"), "a\r\nb\r\nb\r\na\r\n");
}

}  // namespace

namespace {

// A missing input folder is named once, whatever the output mode, and nothing runs.
TEST_F(PageRunTest, AMissingInputFolderIsNamedOnce) {
  for (const int mode : {RegWorkToWorkDir, RegWorkToSourceDir}) {
    TempTree t;
    const std::string missing = t("none/");
    ActivateOutdirPage(0);
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.RegWorkInd = mode;
    OutdirOptions.Outdir = mode == RegWorkToSourceDir ? missing : t("out/");
    SaveOutdirOptions(false);
    TestUi().Clear();
    ShowStepDialogModal = [] { RunEditStep(StepReplaceAll); };
    TPageSnapshot p = ContextPage(missing, OutdirOptions.Outdir);
    EXPECT_FALSE(StartPageRun(p, {})) << mode;
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Каталог не существует\r\n" + missing}) << mode;
    for (const std::string& status : TestUi().Texts("status")) EXPECT_NE(status, "Файл заданного типа не найден");
    EXPECT_FALSE(t.Exists("out")) << mode;
  }
}

}  // namespace

// "Продолжить" as an engine: a context run over a Windows-1251 tree is paused by the run-step
// dialog's pause in the middle of a file and goes on from its pause files; whatever the user
// chooses (the paused position, the start of the paused file, a file from the changed-files list)
// the output tree comes out byte for byte as the same run gives it without a pause. The patterns
// (those of the paused run or those on the page), the protocol (continued or new) and the
// refusals are checked on the same tree. The run-step dialog and the continuation dialog are
// stood in for through their slots; questions are answered from the test's queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "context/ContextState.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestsHand.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PageContinue.h"
#include "pageblock/PageRun.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/RunDriver.h"

namespace {

constexpr int kPause = -1;   // the pause button among the step codes
constexpr int kAppend = -2;  // another program adds lines to the file while the dialog waits
constexpr int kEsc = -3;     // Esc pressed: heard while the next step runs
constexpr int kClose = -4;   // the page block closed: heard while the next step runs
constexpr int kCloseWaiting = -5;  // the page block closed while the dialog waits at the find

// A find the run proposed: the file and the line.
struct TFind {
  std::string file;
  int line;
  bool operator==(const TFind&) const = default;
};

class PageContinueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ResetContextStateForTests();
    SetRunEventInterval(std::chrono::milliseconds(0));
    PageRunStarted = true;
    for (const char* f : {"_protoc.txt", "_oldprot.txt", "_Ecntx.txt", "_Ecntx0.bnr", "_Efile0.txt", "_Efout0.txt",
                          "_Ecntx1.bnr", "_Efile1.txt", "_Efout1.txt"})
      std::remove(ProgramFile(f).c_str());
    WritePauseFiles = [this] { return WriteRunPauseFiles(&pageTable); };
    // The run-step dialog: one code per find, in order; the pause ends the dialog.
    ShowStepDialogModal = [this] {
      while (EDR && EDR->LDir && !EDR->LDir->Empty() && !codes.empty()) {
        finds.push_back({EDR->CurrentFileName, EDR->LineNumber});
        const int code = codes.front();
        codes.pop_front();
        if (code == kPause) {
          PauseEditRun(false);
          return;
        }
        if (code == kEsc) {
          finds.pop_back();
          EscPressed = true;
          continue;
        }
        if (code == kClose) {
          finds.pop_back();
          StopWorkByClose();
          continue;
        }
        if (code == kCloseWaiting) {
          if (EDR) EDR->StopByClose = true;
          StopWaitingRun();
          return;
        }
        if (code == kAppend) {
          finds.pop_back();
          // Another program appends to the file while the run waits: the test's own hand.
          const TByTheTestsHand hand;
          std::ofstream(ToFsPath(appendTo), std::ios::binary | std::ios::app) << "кот\r\nновый кот\r\n";
          continue;
        }
        RunEditStep(code);
      }
    };
  }
  void TearDown() override {
    ShowStepDialogModal = nullptr;
    WritePauseFiles = nullptr;
    FreeEditRecWhenIdle();
  }

  // Writes a file of the tree under its Windows-1251 name.
  void Write(const std::string& rel, const std::string& bytes) {
    const std::filesystem::path p = ToFsPath(tree(rel));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  void WriteInput(const std::string& root) {
    Write(root + "/a.txt", "кот и кот\r\nпёс\r\nкот\r\n");
    Write(root + "/d.txt", "кот кот\r\n");
    Write(root + "/Подкаталог/c.txt", "кот\r\nни одного\r\nкот и кот\r\nконец");
  }
  // The output folder's files, by name, with their bytes.
  std::vector<std::pair<std::string, std::string>> Output(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ToFsPath(tree(out)))) {
      if (!entry.is_regular_file()) continue;
      std::string name;
      EXPECT_TRUE(FromFsPath(entry.path(), name));
      std::string bytes;
      EXPECT_TRUE(ReadWholeFile(name, bytes));
      files.emplace_back(name.substr(tree(out).size()), bytes);
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  TPageSnapshot Page(const std::string& in, const std::string& out) {
    ActivateOutdirPage(0);
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.Outdir = tree(out + "/");
    OutdirOptions.StructDir = true;
    SaveOutdirOptions(false);
    TPageSnapshot p;
    p.Page = 0;
    p.Input = tree(in);
    p.Output = tree(out + "/");
    p.Masks = "*.txt";
    p.Subdirs = true;
    p.ProtocolKind = 1;
    p.Table.Rows = {{"1", "кот", "пёс", ""}};
    pageTable = p.Table;
    return p;
  }
  // The whole run with the codes given, from "Начать".
  void Run(const TPageSnapshot& p, std::vector<int> steps) {
    codes.assign(steps.begin(), steps.end());
    ASSERT_TRUE(StartPageRun(p, {}));
  }
  // "Продолжить" with the choice given; the codes go on where the continued run needs them.
  bool Continue(const TPageSnapshot& p, const TContinueChoice& choice, std::vector<int> steps) {
    codes.assign(steps.begin(), steps.end());
    TContinueHost host;
    host.Ask = [this, choice](const TContinueRequest& r, TContinueChoice& c) {
      request = r;
      c = choice;
      return true;
    };
    host.SetTable = [this](const ContextTable& t) { shownTable = t; };
    TestUi().answers.push_front(UiAnswer::Yes);  // "Будут восстановлены параметры редактирования ..."
    return ContinuePageRun(p, host);
  }
  // The page set to edit the folder dir in place, without copies, "кот" -> "кот2" (a file edited
  // twice reads "кот22").
  TPageSnapshot InPlace(const std::string& dir) {
    TPageSnapshot p = Page(dir, dir);
    OutdirOptions.RegWorkInd = RegWorkToSourceDir;
    OutdirOptions.Outdir = tree(dir + "/");
    OutdirOptions.StructDir = false;
    SaveOutdirOptions(false);
    p.Table.Rows = {{"1", "кот", "кот2", ""}};
    pageTable = p.Table;
    return p;
  }
  // A folder's files, by name below it, with their bytes.
  std::map<std::string, std::string> Files(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] : Output(dir)) files[name] = bytes;
    return files;
  }
  // The index of the first find in a file.
  size_t FirstFindIn(const std::string& file) const {
    for (size_t i = 0; i < reference.size(); ++i)
      if (reference[i].file == file) return i;
    return reference.size();
  }
  static std::string Protocol() {
    std::string text;
    ReadWholeFile(ProgramFile("_protoc.txt"), text);
    return text;
  }

  TempTree tree;
  ContextTable pageTable;
  std::deque<int> codes;
  std::vector<TFind> finds;
  std::vector<TFind> reference;  // the finds of the unpaused run
  TContinueRequest request;
  ContextTable shownTable;
  std::string appendTo;
};

// One decision per find, in the order of the walk (a.txt, d.txt, Подкаталог/c.txt): replacements and
// skips, the last two in the third line of c.txt.
const std::vector<int> kDecisions = {StepReplaceOnce, StepSkipOnce,    StepReplaceOnce, StepSkipOnce,
                                     StepReplaceOnce, StepReplaceOnce, StepReplaceOnce, StepSkipOnce};

TEST_F(PageContinueTest, EveryPlaceToGoOnFromEndsWithTheFilesOfTheRunWithoutAPause) {
  WriteInput("in");
  Run(Page("in", "ref"), kDecisions);
  reference = finds;
  ASSERT_EQ(reference.size(), kDecisions.size());
  const auto expected = Output("ref");
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(expected[0], (std::pair<std::string, std::string>{"/a.txt", "пёс и кот\r\nпёс\r\nпёс\r\n"}));

  // The pause comes at the second find of the third file's third line: its first find there was
  // replaced, so the line in hand is half edited and the file's first lines are written already.
  size_t pauseAt = reference.size();
  for (size_t i = 1; i < reference.size(); ++i)
    if (reference[i] == reference[i - 1] && reference[i].line == 3 && reference[i].file == "c.txt") pauseAt = i;
  ASSERT_LT(pauseAt, reference.size());

  struct Case {
    const char* name;
    int start;
    size_t resumeFrom;  // the decisions the continued run takes, from this find on
  } cases[] = {
      {"paused position", ContinueAtPausedPosition, pauseAt},
      {"start of the paused file", ContinueAtFileStart, FirstFindIn("c.txt")},
      {"file from the list", ContinueAtChosenFile, FirstFindIn(reference[0].file)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(ToFsPath(tree("out")));
    finds.clear();
    std::vector<int> first(kDecisions.begin(), kDecisions.begin() + static_cast<long>(pauseAt));
    first.push_back(kPause);
    Run(Page("in", "out"), first);
    ASSERT_TRUE(FileExists(ProgramFile("_Ecntx0.bnr")));
    EXPECT_NE(Output("out"), expected);

    TContinueChoice choice;
    choice.Start = c.start;
    if (c.start == ContinueAtChosenFile) {
      // The row of the list as the user picks it: the first file the paused run changed.
      TPauseFiles files;
      std::string error;
      ASSERT_TRUE(ReadPauseFiles(0, files, error)) << error;
      ASSERT_FALSE(files.ChangedFiles.empty());
      choice.ChosenDir = files.ChangedFiles[0].first;
      choice.ChosenName = files.ChangedFiles[0].second;
      ASSERT_EQ(choice.ChosenName, reference[0].file);
    }
    finds.clear();
    ASSERT_TRUE(Continue(Page("in", "out"), choice,
                         std::vector<int>(kDecisions.begin() + static_cast<long>(c.resumeFrom), kDecisions.end())));
    EXPECT_TRUE(codes.empty()) << "decisions left over";
    ASSERT_FALSE(finds.empty());
    EXPECT_EQ(finds.front(), reference[c.resumeFrom]) << "the first find the continued run proposes";
    EXPECT_EQ(Output("out"), expected);
    EXPECT_EQ(EDR, nullptr);
    // The pause is spent with the run that continued it: its partial output goes.
    EXPECT_EQ(PauseStandingOf(0), TPauseStanding::Spent);
    EXPECT_FALSE(FileExists(ProgramFile("_Efout0.txt")));
  }
  // What the dialog was shown: the paused file below the base directory and the changed files.
  EXPECT_EQ(request.PausedFile, "Подкаталог/c.txt");
  EXPECT_EQ(request.BaseDir, tree("in/"));
}

TEST_F(PageContinueTest, ThePatternsOfThePausedRunOrThoseOnThePage) {
  WriteInput("in");
  for (const int patterns : {0, 1}) {
    SCOPED_TRACE(patterns);
    std::filesystem::remove_all(ToFsPath(tree("out")));
    shownTable = {};
    Run(Page("in", "out"), {StepReplaceOnce, kPause});  // a.txt: first "кот" replaced, paused at the second
    TPageSnapshot p = Page("in", "out");
    p.Table.Rows = {{"1", "кот", "кит", ""}};  // the page's table was changed after the pause
    TContinueChoice choice;
    choice.Patterns = patterns;
    ASSERT_TRUE(Continue(p, choice, {StepReplaceAll}));
    const std::string now = patterns == 0 ? "пёс" : "кит";
    EXPECT_EQ(tree.Read("out/a.txt"), "пёс и " + now + "\r\nпёс\r\n" + now + "\r\n");
    EXPECT_EQ(tree.Read("out/d.txt"), now + " " + now + "\r\n");
    // The paused run's table went back into the page's grid, replacements included.
    if (patterns == 0) {
      ASSERT_EQ(shownTable.Rows.size(), 1u);
      EXPECT_EQ(shownTable.Rows[0].Replace, "пёс");
    } else {
      EXPECT_TRUE(shownTable.Rows.empty());
    }
  }
}

TEST_F(PageContinueTest, TheProtocolOfThePausedRunGoesOnOrANewOneStays) {
  WriteInput("in");
  for (const int protocol : {0, 1}) {
    SCOPED_TRACE(protocol);
    Run(Page("in", "out"), {StepReplaceOnce, kPause});
    TContinueChoice choice;
    choice.Protocol = protocol;
    ASSERT_TRUE(Continue(Page("in", "out"), choice, {StepReplaceAll}));
    const std::string text = Protocol();
    const size_t paused = text.find("~~~ Сеанс прерван пользователем ~~~");
    const size_t again = text.find("~~Сеанс:    Контекстная замена символов (продолжение)");
    if (protocol == 0) {
      ASSERT_NE(paused, std::string::npos) << text;
      ASSERT_NE(again, std::string::npos) << text;
      EXPECT_LT(paused, again);
      EXPECT_NE(text.find("~~Протокол: Строки поиска/замены\r\n" + std::string(40, '=') + "\r\n~~Базовый каталог: " +
                          tree("in/") + "\r\n" + std::string(40, '=') + "\r\n",
                          again),
                std::string::npos)
          << text;
    } else {
      EXPECT_EQ(paused, std::string::npos) << text;
      EXPECT_EQ(again, std::string::npos) << text;
      EXPECT_NE(text.find("~~Сеанс:    Контекстная замена символов\r\n"), std::string::npos) << text;
    }
    EXPECT_NE(text.find("~~~ Конец сеанса редактирования ~~~"), std::string::npos) << text;
  }
}

TEST_F(PageContinueTest, RefusalsLeaveTheOutputAndTheProtocolAsThePauseLeftThem) {
  WriteInput("in");
  struct Case {
    const char* name;
    std::function<void(TPageSnapshot&)> change;  // what differs from the paused run
    std::vector<UiAnswer> answers;               // after the first question's Yes
    const char* message;                         // the message shown, or nothing
  } cases[] = {
      {"no changed-files file",
       [](TPageSnapshot&) { std::remove(ProgramFile("_Efile0.txt").c_str()); }, {},
       "Продолжение редактирования невозможно\r\nиз-за отсутствия файлов восстановления"},
      // (A pause of today keeps the page its run took, and its continue runs by content whatever
      // the page says by then.)
      {"a list run, the pause written before the page was kept",
       [this](TPageSnapshot& p) {
         TPauseFiles files;
         std::string error;
         ASSERT_TRUE(ReadPauseFiles(0, files, error)) << error;
         files.State.HasPage = false;
         ASSERT_TRUE(WritePauseState(0, files.State));
         Write("list.txt", tree("in/a.txt") + "\r\n");
         p.Input = tree("list.txt");
         p.Regime = RegimeByFileList;
         p.InputKind = InputFromFile;
       },
       {}, "Сеанс продолжения имеет другой режим замены.\r\nПроверьте входные параметры."},
      {"another base directory declined", [this](TPageSnapshot& p) { p.Input = tree("in/Подкаталог"); },
       {UiAnswer::No}, nullptr},
      {"other masks declined", [](TPageSnapshot& p) { p.Masks = "*.htm"; }, {UiAnswer::No}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(ToFsPath(tree("out")));
    Run(Page("in", "out"), {StepReplaceFile, kPause});
    const auto paused = Output("out");
    const std::string protocol = Protocol();
    TPageSnapshot p = Page("in", "out");
    c.change(p);
    TestUi().Clear();
    for (UiAnswer a : c.answers) TestUi().answers.push_back(a);
    EXPECT_FALSE(Continue(p, {}, {StepReplaceAll}));
    const auto messages = TestUi().Texts("message");
    if (c.message) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], c.message);
    } else {
      EXPECT_TRUE(messages.empty());
    }
    EXPECT_EQ(Output("out"), paused);
    EXPECT_EQ(Protocol(), protocol);  // neither a new run's header nor a continuation's
    EXPECT_EQ(EDR, nullptr);
  }
  // Without the run-state file.
  std::remove(ProgramFile("_Ecntx0.bnr").c_str());
  TestUi().Clear();
  EXPECT_FALSE(Continue(Page("in", "out"), {}, {}));
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Продолжение редактирования невозможно\r\nиз-за отсутствия файлов восстановления"});
}

TEST_F(PageContinueTest, MasksTheWalkHadStillToDoComeBackInTheirOrder) {
  Write("in/a.txt", "кот\r\n");
  Write("in/b.htm", "кот\r\n");
  Write("in/c.xml", "кот\r\n");
  TPageSnapshot p = Page("in", "out");
  p.Masks = "*.txt;*.htm;*.xml";
  Run(p, {StepReplaceOnce, kPause});  // paused at b.htm, the second mask
  TContinueChoice choice;
  ASSERT_TRUE(Continue(p, choice, {StepReplaceOnce, StepReplaceOnce}));
  EXPECT_EQ(finds, (std::vector<TFind>{{"a.txt", 1}, {"b.htm", 1}, {"b.htm", 1}, {"c.xml", 1}}));
  for (const char* f : {"out/a.txt", "out/b.htm", "out/c.xml"}) EXPECT_EQ(tree.Read(f), "пёс\r\n") << f;
}

}  // namespace

// A file that grows while its run waits inside it: in the run-step dialog it is left as it is,
// with a message (nothing of it cut off); paused and continued "С прерванной позиции", the
// partial output no longer matches it and it is edited again from its start, with a message.
// Either way every line of it, the added ones too, is in the file afterwards.
TEST_F(PageContinueTest, AFileThatChangedWhileItsRunWaitedIsNeverWrittenShort) {
  const auto inPlace = [this] {
    TPageSnapshot p = Page("grow", "grow");
    OutdirOptions.RegWorkInd = RegWorkToSourceDir;
    OutdirOptions.Outdir = tree("grow/");
    OutdirOptions.StructDir = false;
    SaveOutdirOptions(false);
    return p;
  };
  appendTo = tree("grow/a.txt");
  PageRunStarted = false;  // the input file is kept as its ".bak"

  // In the run-step dialog: the file is left as the other program made it.
  Write("grow/a.txt", "кот\r\nкот\r\nкот\r\n");
  TestUi().Clear();
  Run(inPlace(), {StepReplaceOnce, kAppend, StepReplaceFile});
  std::string result;
  ASSERT_TRUE(ReadWholeFile(tree("grow/a.txt"), result));
  EXPECT_EQ(result, "кот\r\nкот\r\nкот\r\nкот\r\nновый кот\r\n");
  std::vector<std::string> messages = TestUi().Texts("message");
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages[0].find("изменен другой программой во время редактирования."), std::string::npos);

  // Paused, then continued at the paused position: edited again from its start.
  Write("grow/a.txt", "кот\r\nкот\r\nкот\r\n");
  Run(inPlace(), {StepReplaceOnce, kPause});
  ASSERT_TRUE(FileExists(ProgramFile("_Ecntx0.bnr")));
  std::ofstream(ToFsPath(appendTo), std::ios::binary | std::ios::app) << "кот\r\nновый кот\r\n";
  TContinueChoice choice;
  choice.Start = ContinueAtPausedPosition;
  TestUi().Clear();
  ASSERT_TRUE(Continue(inPlace(), choice, {StepReplaceAll}));
  ASSERT_TRUE(ReadWholeFile(tree("grow/a.txt"), result));
  EXPECT_EQ(result, "пёс\r\nпёс\r\nпёс\r\nпёс\r\nновый пёс\r\n");
  messages = TestUi().Texts("message");
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages[0].find("изменен после приостановки редактирования."), std::string::npos);
}

// b.txt and readme.txt edited in place without copies, a user's own "readme.bak" ("моя старая
// копия") beside them; paused at the find of readme.txt (b.txt finished) and continued with "Для
// всех файлов", in the program as it ran or started again (a start button pressed in it, or
// not). The continue replaces the files as the paused run did, whatever the program did in
// between: the files are those of the run without the pause, a ".bak" only where that run keeps
// one; and no run writes over the user's "readme.bak": the backup of readme.txt is
// "readme.txt.bak".
TEST_F(PageContinueTest, AContinueReplacesInPlaceAsThePausedRunDidAndKeepsTheUsersBakFiles) {
  const struct {
    const char* name;
    bool pausedStarted;     // a start button had begun a run when the paused run began
    bool continueStarted;   // and when the continue began
  } cases[] = {
      {"begun by a start button, continued after a new start", true, false},
      {"begun by a start button, continued in the same program", true, true},
      {"begun without a start button, continued after one was pressed", false, true},
      {"begun without a start button, continued so", false, false},
  };
  const std::string mine = "моя старая копия\r\n";
  const auto fresh = [&] {
    std::filesystem::remove_all(ToFsPath(tree("in")));
    Write("in/b.txt", "кот\r\n");
    Write("in/readme.txt", "кот и кот\r\n");
    Write("in/readme.bak", mine);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    PageRunStarted = c.pausedStarted;
    Run(InPlace("in"), {StepReplaceAll});
    const auto whole = Files("in");
    ASSERT_EQ(whole.at("/readme.txt"), "кот2 и кот2\r\n");
    EXPECT_EQ(whole.at("/readme.bak"), mine) << "the run without a pause wrote over the user's file";
    EXPECT_EQ(whole.size(), c.pausedStarted ? 3u : 5u);
    if (!c.pausedStarted) {
      EXPECT_EQ(whole.at("/b.bak"), "кот\r\n");
      EXPECT_EQ(whole.at("/readme.txt.bak"), "кот и кот\r\n");
    }

    fresh();
    PageRunStarted = c.pausedStarted;
    Run(InPlace("in"), {StepReplaceOnce, kPause});
    ASSERT_TRUE(FileExists(ProgramFile("_Ecntx0.bnr")));
    PageRunStarted = c.continueStarted;
    TContinueChoice choice;
    ASSERT_TRUE(Continue(InPlace("in"), choice, {StepReplaceAll}));
    EXPECT_EQ(Files("in"), whole);
  }
}

// "Продолжить" on a page that holds no pause (never paused, or its state or changed-files file
// gone) says at once that it cannot continue: nothing is asked first, nothing is prepared.
TEST_F(PageContinueTest, AContinueWithoutAPauseSaysSoAtOnce) {
  WriteInput("in");
  const std::vector<std::string> none = {
      "Продолжение редактирования невозможно\r\nиз-за отсутствия файлов восстановления"};
  for (const char* gone : {"", "_Ecntx0.bnr", "_Efile0.txt"}) {
    SCOPED_TRACE(*gone ? gone : "never paused");
    for (const char* f : {"_Ecntx0.bnr", "_Efile0.txt", "_Efout0.txt"}) std::remove(ProgramFile(f).c_str());
    if (*gone) {
      Run(Page("in", "out"), {StepReplaceOnce, kPause});
      ASSERT_TRUE(FileExists(ProgramFile("_Ecntx0.bnr")));
      std::remove(ProgramFile(gone).c_str());
    }
    const std::string protocol = Protocol();
    TestUi().Clear();
    TContinueHost host;
    bool dialog = false;
    host.Ask = [&dialog](const TContinueRequest&, TContinueChoice&) { return dialog = true; };
    EXPECT_FALSE(ContinuePageRun(Page("in", "out"), host));
    EXPECT_TRUE(TestUi().Texts("ask").empty()) << TestUi().Texts("ask").front();
    EXPECT_EQ(TestUi().Texts("message"), none);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(Protocol(), protocol);
  }
}

// Four files edited in place ("кот" -> "кот2"), the run paused at the find of b.txt (a.txt
// finished); its continue stopped while "Для всех файлов" runs, by Esc or by the page block's
// close, or by the close while the dialog waits at the find: the stop is told as such, and it
// leaves a pause of its own. "Продолжить" then offers it and finishes the files the stopped run
// did not reach, each edited once (no "кот22"): the files are those of the run without the pause.
// A continue run to its end spends that pause in turn.
TEST_F(PageContinueTest, AContinueStoppedByEscOrACloseLeavesAPauseOfItsOwn) {
  const struct {
    const char* name;
    std::vector<int> stop;  // the codes of the continue that stops
    const char* told;       // the status the stop leaves
    const char* protocol;   // the protocol's line of the stop
  } cases[] = {
      {"Esc during the step", {kEsc, StepReplaceAll}, "Процесс редактирования прерван по Esc", "Процесс прерван по Esc"},
      {"closed during the step", {kClose, StepReplaceAll}, "Процесс редактирования прерван закрытием окна",
       "Процесс прерван закрытием окна"},
      {"closed while the dialog waits", {kCloseWaiting}, "Процесс редактирования прерван закрытием окна",
       "~~~ Сеанс прерван пользователем ~~~"},
  };
  const auto fresh = [&] {
    std::filesystem::remove_all(ToFsPath(tree("in")));
    for (const char* f : {"a.txt", "b.txt", "c.txt", "d.txt"}) Write(std::string("in/") + f, "кот\r\nкот\r\n");
  };
  fresh();
  Run(InPlace("in"), {StepReplaceAll});
  const auto whole = Files("in");
  ASSERT_EQ(whole.at("/d.txt"), "кот2\r\nкот2\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    Run(InPlace("in"), {StepReplaceFile, kPause});
    ASSERT_EQ(tree.Read("in/a.txt"), "кот2\r\nкот2\r\n");
    TestUi().Clear();
    std::vector<std::string> statuses;
    TContinueHost host;
    host.Ask = [](const TContinueRequest&, TContinueChoice& choice) {
      choice = {};
      return true;
    };
    host.Run.Status = [&statuses](const std::string& s) { statuses.push_back(s); };
    codes.assign(c.stop.begin(), c.stop.end());
    TestUi().answers.push_front(UiAnswer::Yes);
    ASSERT_TRUE(ContinuePageRun(InPlace("in"), host));
    EscPressed = false;
    EXPECT_NE(Files("in"), whole) << "the stop came too late";
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), c.told), statuses.end());
    EXPECT_NE(Protocol().find(std::string(c.protocol) + "\r\n"), std::string::npos) << Protocol();
    EXPECT_EQ(PauseStandingOf(0), TPauseStanding::Open) << "the stopped continue left no pause";
    TestUi().Clear();
    ASSERT_TRUE(Continue(InPlace("in"), {}, {StepReplaceAll}));
    EXPECT_EQ(Files("in"), whole);
    EXPECT_EQ(PauseStandingOf(0), TPauseStanding::Spent);
  }
}

// "Закончить" in the middle of a file edited in place, its edited part kept: the original is kept
// under a backup's name, never over a user's own file of that name ("a.bak" beside "a.txt"): it
// becomes "a.txt.bak", and the user's file stays.
TEST_F(PageContinueTest, AnEditedPartKeptAtTheFinishLeavesTheUsersBakFile) {
  const std::string mine = "моя старая копия\r\n", original = "кот\r\nкот\r\n";
  Write("fin/a.txt", original);
  Write("fin/a.bak", mine);
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);  // "Сохранить отредактированную часть текущего файла?"
  Run(InPlace("fin"), {StepReplaceOnce, StepFinish});
  EXPECT_EQ(tree.Read("fin/a.bak"), mine);
  EXPECT_EQ(tree.Read("fin/a.txt.bak"), original);
  EXPECT_EQ(tree.Read("fin/a.txt").rfind("кот2\r\n", 0), 0u) << tree.Read("fin/a.txt");
}

// A file that begins with the byte-order mark of UTF-8, paused at its first find before anything of
// it was written and continued at the paused position: the mark stands before its result, as in
// the run without the pause, and no row reads it as text ("»" is its second byte in Windows-1251).
TEST_F(PageContinueTest, AByteOrderMarkStaysBeforeAFilePausedAtItsFirstLine) {
  const std::string mark = "\xEF\xBB\xBF";
  Write("mark/a.txt", mark + "кот и кот»\r\nкот\r\n");
  const std::vector<int> all = {StepReplaceOnce, StepReplaceOnce, StepReplaceOnce, StepReplaceOnce};
  const std::string want = mark + "пёс и пёс\"\r\nпёс\r\n";
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "without a pause");
    TPageSnapshot page = Page("mark", paused ? "out" : "ref");
    page.Table.Rows.push_back({"2", "»", "\"", ""});
    pageTable = page.Table;
    if (paused) {
      Run(page, {kPause});
      TContinueChoice choice;
      choice.Start = ContinueAtPausedPosition;
      ASSERT_TRUE(Continue(page, choice, all));
    } else {
      Run(page, all);
    }
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(Files(paused ? "out" : "ref")["/a.txt"], want);
  }
}

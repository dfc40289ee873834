// Whole runs of the pages 0 to 2 over small Windows-1251 trees, files, lists and the clipboard,
// through the table compiler, the line interpreter, the run driver, the output placement and the
// protocol, prepared and stepped as the page block and its run-step dialog do.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunHarness.h"
#include "pageblock/tests/support/ReplacementCases.h"
#include "context/ContextLists.h"
#include "context/DirectStep.h"
#include "context/LineInterpreter.h"
#include "context/LineRanges.h"
#include "context/StepDialogFill.h"
#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestsHand.h"
#include "foundation/testing/FileSizeLimit.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "foundation/EditRec.h"
#include "pageblock/LineConvert.h"
#include "pageblock/LineIO.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/RunDriver.h"

namespace {

using Lines = std::vector<std::string>;

std::string Repeat(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

class RunDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    SelfTestRunning = false;
    std::remove(ProgramFile("_protoc.txt").c_str());
  }
  void TearDown() override { run.Finish(); }

  // A run over in/ with the output tree out/.
  TRunSetup Setup(std::vector<std::pair<std::string, std::string>> table, const std::string& masks = "*.txt") {
    TRunSetup s;
    s.input = tree("in");
    s.masks = masks;
    s.subdirs = true;
    s.table = std::move(table);
    s.outdir.Outdir = tree("out/");
    s.outdir.StructDir = true;
    return s;
  }

  // The summary of changed lines of a run of the table over in/, every find replaced.
  std::string SummaryOf(std::vector<std::pair<std::string, std::string>> table) {
    TRunSetup s = Setup(std::move(table));
    s.summary = true;
    s.summaryName = "сводка.txt";
    EXPECT_TRUE(run.Start(s));
    run.Step(StepReplaceAll);
    return tree.Read("out/сводка.txt");
  }

  // A run of the table over in/ in place, with backups and the statistics, every find replaced.
  void RunInPlaceWithStatistics(std::vector<std::pair<std::string, std::string>> table) {
    TRunSetup s = Setup(std::move(table));
    s.outdir.RegWorkInd = RegWorkToSourceDir;
    s.outdir.Outdir = tree("in/");
    s.startButton = false;
    s.statistics = true;
    ASSERT_TRUE(run.Start(s));
    run.Step(StepReplaceAll);
  }

  // Every entry of the tree, the run's work files included.
  Lines Entries() { return tree.List(); }

  TempTree tree;
  RunHarness run;
};

TEST_F(RunDriverTest, LiteralReplacementOverATreeWithSeveralMasks) {
  tree.Write("in/a.txt", "кот и собака\r\nещё кот\r\n");
  tree.Write("in/b.htm", "<p>кот</p>");
  tree.Write("in/c.txt", "нет ничего\r\n");
  tree.Write("in/sub/d.txt", "кот\r\n");
  tree.Write("in/e.doc", "кот\r\n");
  TRunSetup s = Setup({{"кот", "пёс"}}, "*.txt;*.htm");
  ASSERT_TRUE(run.Start(s));
  // Mode 10 returns at the first find, as the run-step dialog would be shown.
  ASSERT_TRUE(run.Waiting());
  EXPECT_EQ(EDR->OutputLine, "пёс и собака");
  run.Step(StepReplaceAll);
  EXPECT_FALSE(run.Waiting());
  EXPECT_EQ(tree.Read("out/a.txt"), "пёс и собака\r\nещё пёс\r\n");
  EXPECT_EQ(tree.Read("out/sub/d.txt"), "пёс\r\n");
  EXPECT_EQ(tree.Read("out/b.htm"), "<p>пёс</p>");  // no final line end in, none out
  EXPECT_FALSE(tree.Exists("out/c.txt"));              // nothing found: nothing written
  EXPECT_FALSE(tree.Exists("out/e.doc"));
  EXPECT_EQ(tree.Read("in/a.txt"), "кот и собака\r\nещё кот\r\n");
  EXPECT_EQ(run.ProtocolBody(), (Lines{" ", "~~Каталог: ", " ", "~~Файл изменен: a.txt", "~~Файл не изменен: c.txt",
                                       " ", "~~Каталог: sub/", " ", "~~Файл изменен: d.txt", " ", "~~Каталог: ", " ",
                                       "~~Файл изменен: b.htm", "", ">>> ( найдено контекстов: 4 )", "",
                                       "~~~ Конец сеанса редактирования ~~~"}));
  EXPECT_EQ(run.LastStatus(), "Процесс редактирования закончен");
  EXPECT_EQ(TestUi().Texts("message").back(), "Редакторский диалог закончен\r\n( найдено контекстов: 4 )");
  // No work file of the run is left anywhere.
  for (const std::string& entry : Entries()) EXPECT_EQ(entry.find("ququ"), std::string::npos) << entry;
  // Without subfolders only the base directory's files are edited.
  run.Finish();
  s.subdirs = false;
  s.outdir.Outdir = tree("flat/");
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  EXPECT_EQ(tree.List("flat"), (Lines{"a.txt", "b.htm"}));
}


TEST_F(RunDriverTest, GroupSwapEditBlockAndConditionInOneTable) {
  // Numbers swapped around ":" by groups; words "х" become "у" only inside the edit block from
  // "НАЧАЛО" to "КОНЕЦ"; "дом" is replaced on every line but the first (row condition).
  tree.Write("in/t.txt",
             "12:345 и 6:7\r\nснаружи х\r\nНАЧАЛО х\r\nх внутри х\r\nКОНЕЦ х\r\nснова х\r\nдом\r\n");
  tree.Write("in/u.txt", "дом и дом\r\n");
  TRunSetup s = Setup({{"{[0-9]+}:{[0-9]+}", "#2#1"},
                       {"|[fline<>1]|дом", "здание"},
                       {"|1|%%НАЧАЛО", ""},
                       {"|1|х", "у"},
                       {"|1|$$КОНЕЦ", ""}});
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  EXPECT_EQ(tree.Read("out/t.txt"),
            "345:12 и 7:6\r\nснаружи х\r\nНАЧАЛО у\r\nу внутри у\r\nКОНЕЦ х\r\nснова х\r\nздание\r\n");
  EXPECT_FALSE(tree.Exists("out/u.txt"));  // "дом" on line 1 only: no find
  EXPECT_TRUE(TestUi().Texts("ask").empty());
}

TEST_F(RunDriverTest, ATableWithStructureWritesWhatTheSameJobWithoutItWrites) {
  // An edit block opened at the first find and a row condition every line meets, beside the
  // plain row: the same files out, byte for byte, whether the held output goes to the work file
  // in pieces of 16 bytes or whole. Line ends of every kind, finds at the starts and ends of
  // lines, a file without a final line end, a file where nothing is found, an emptied line.
  tree.Write("in/a.txt", "кот и кот\r\nнет\r\nкотик\r\n\r\nещё кот\r\n");
  tree.Write("in/lf.txt", "кот\nx кот x\n");
  tree.Write("in/sub/open.txt", "дом\r\nкот");
  tree.Write("in/sub/none.txt", "ничего\r\n");
  tree.Write("in/gone.txt", "до\r\nкот\r\nпосле\r\n");
  const std::vector<std::pair<std::vector<std::pair<std::string, std::string>>, std::string>> jobs = {
      {{{"кот", "пёс"}, {"|[fline>0]|до", "%"}}, "plain/"},
      {{{"|1|%%кот", "пёс"}, {"|1[fline>0]|кот", "пёс"}, {"|[fline>0]|до", "%"}}, "struct/"},
  };
  for (const size_t limit : {size_t{16}, size_t{0}}) {
    SetHeldTextLimit(limit);
    for (const auto& [table, out] : jobs) {
      TRunSetup s = Setup(table);
      s.outdir.Outdir = tree(out + std::to_string(limit) + "/");
      ASSERT_TRUE(run.Start(s)) << out;
      run.Step(StepReplaceAll);
      run.Finish();
    }
    const std::string plain = "plain/" + std::to_string(limit) + "/", structure = "struct/" + std::to_string(limit) + "/";
    EXPECT_EQ(tree.List(structure), tree.List(plain));
    for (const char* file : {"a.txt", "lf.txt", "sub/open.txt", "gone.txt"})
      EXPECT_EQ(tree.Read(structure + file), tree.Read(plain + file)) << file << " " << limit;
    EXPECT_EQ(tree.Read(structure + "lf.txt"), "пёс\nx пёс x\n");
    EXPECT_FALSE(tree.Exists(structure + "sub/none.txt"));
  }
  SetHeldTextLimit(0);
}

TEST_F(RunDriverTest, ABlockOpenedOnTheLastLineEndsThere) {
  // "%%%" takes the whole last line; its "$$$" still ends the block, on the empty line the
  // driver adds after the last one, which adds nothing. Finds: "%%%" and "$$$" in each one-line
  // file, "%%%", "х" and "$$$" in the two-line file. Former bug: the one-line files' blocks
  // were never closed and their "$$$" finds never counted.
  tree.Write("in/one.txt", "только х\r\n");
  tree.Write("in/two.txt", "а х\r\nх б\r\n");
  tree.Write("in/bare.txt", "х");
  ASSERT_TRUE(run.Start(Setup({{"|1|%%%", ""}, {"|1|х", "у"}, {"|1|$$$", ""}})));
  run.Step(StepReplaceAll);
  EXPECT_FALSE(run.Waiting());
  EXPECT_EQ(tree.Read("out/two.txt"), "а х\r\nу б\r\n");
  const Lines protocol = run.ProtocolBody();
  for (const char* line : {"~~Файл не изменен: bare.txt", "~~Файл не изменен: one.txt", "~~Файл изменен: two.txt",
                           ">>> ( найдено контекстов: 7 )"})
    EXPECT_NE(std::find(protocol.begin(), protocol.end(), line), protocol.end()) << line;
  EXPECT_TRUE(TestUi().Texts("ask").empty());
}

TEST_F(RunDriverTest, ARunThatFindsNothingChangesNothingAndLeavesNoWorkFile) {
  tree.Write("in/a.txt", "ничего\r\n");
  tree.Write("in/sub/b.txt", "пусто\r\n");
  const Lines before = Entries();
  TRunSetup s = Setup({{"кот", "пёс"}});
  s.outdir.RegWorkInd = RegWorkToSourceDir;
  s.outdir.Outdir = tree("in/");
  ASSERT_TRUE(run.Start(s));
  EXPECT_FALSE(run.Waiting());
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(run.LastStatus(), "Kонтекст не найден");
  EXPECT_EQ(run.ProtocolBody().back(), "~~~ Конец сеанса редактирования ~~~");
}

TEST_F(RunDriverTest, BinaryAndEmptyFilesArePassedOverAsAsked) {
  // Control characters and a broken line structure (no final line end) make a file binary.
  tree.Write("in/a.bin", std::string("кот\x01\x02\r\x7f\r\nend", 10));
  tree.Write("in/b.txt", "");
  tree.Write("in/c.txt", "кот\r\n");
  tree.Write("in/d.txt", "");
  TRunSetup s = Setup({{"кот", "пёс"}}, "*.*");
  // "Игнорировать поиск по двоичным файлам?" Yes; "Прервать редактирование?" No.
  TestUi().answers = {UiAnswer::Yes, UiAnswer::No};
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  const Lines asked = TestUi().Texts("ask");
  ASSERT_EQ(asked.size(), 2u);  // each question once per run: d.txt passes without one
  EXPECT_EQ(asked[0], "Файл " + ShortenPath(tree("in/a.bin"), 40) +
                          " двоичный\r\nИгнорировать поиск по двоичным файлам?");
  EXPECT_EQ(asked[1], "Файл " + ShortenPath(tree("in/b.txt"), 40) + " имеет размер 0\r\nПрервать редактирование?");
  EXPECT_EQ(tree.List("out"), Lines{"c.txt"});
  // Answered No, a binary file is searched; its bytes and line structure stay as they were.
  run.Finish();
  TestUi().Clear();
  TestUi().answers = {UiAnswer::No, UiAnswer::No};
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  EXPECT_EQ(tree.Read("out/a.bin"), std::string("пёс\x01\x02\r\x7f\r\nend", 10));
}

TEST_F(RunDriverTest, EscInTheMiddleLeavesTheCurrentFileIntact) {
  tree.Write("in/a.txt", "кот\r\n");
  std::string big;
  for (int i = 0; i < 300; ++i) big += "кот номер " + std::to_string(i) + "\r\n";
  tree.Write("in/b.txt", big);
  tree.Write("in/c.txt", "кот\r\n");
  TRunSetup s = Setup({{"кот", "пёс"}});
  s.outdir.RegWorkInd = RegWorkToSourceDir;
  s.outdir.Outdir = tree("in/");
  ASSERT_TRUE(run.Start(s));
  TestUi().escAfter = TestUi().escChecks + 200;  // Esc arrives while b.txt is read
  run.Step(StepReplaceAll);
  EXPECT_EQ(tree.Read("in/a.txt"), "пёс\r\n");
  EXPECT_EQ(tree.Read("in/b.txt"), big);
  EXPECT_EQ(tree.Read("in/c.txt"), "кот\r\n");
  EXPECT_EQ(tree.List("in"), (Lines{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(run.LastStatus(), "Процесс редактирования прерван по Esc");
  const Lines body = run.ProtocolBody();
  ASSERT_GE(body.size(), 2u);
  EXPECT_EQ(body.back(), "Процесс прерван по Esc");
  EXPECT_FALSE(EDR->StopRequested);
}

TEST_F(RunDriverTest, ProtocolOnlyChangesMovesAndDeletesNothing) {
  tree.Write("in/a.txt", "кот\r\n");
  tree.Write("in/sub/b.txt", "кот и кот\r\n");
  const Lines before = Entries();
  TRunSetup s = Setup({{"кот", "пёс"}});
  s.protocolOnly = true;
  s.protocolKind = 1;  // the lines of every find
  s.outdir.RegWorkInd = RegWorkToSourceDir;
  s.outdir.Outdir = tree("in/");
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(tree.Read("in/sub/b.txt"), "кот и кот\r\n");
  EXPECT_EQ(run.ProtocolBody(), (Lines{"~~Каталог: ", "~~Файл изменен: a.txt", "~~~~~~~~~~~~~~~", "~~Строка: 1", "кот",
                                       "пёс", "", "~~Каталог: sub/", "~~Файл изменен: b.txt", "~~~~~~~~~~~~~~~",
                                       "~~Строка: 1", "кот и кот", "пёс и пёс", "", "",
                                       ">>> ( найдено контекстов: 3 )", "", "~~~ Конец сеанса редактирования ~~~"}));
}

TEST_F(RunDriverTest, StepButtonsReplaceAndSkipOneAtATimeOrToTheEndOfTheFile) {
  tree.Write("in/a.txt", "кот кот\r\nкот\r\nкот\r\n");
  tree.Write("in/b.txt", "кот\r\n");
  ASSERT_TRUE(run.Start(Setup({{"кот", "пёс"}})));
  ASSERT_TRUE(run.Waiting());
  EXPECT_EQ(EDR->OutputLine, "пёс кот");
  run.Step(StepSkipOnce);  // the first occurrence stays; the second is proposed
  ASSERT_TRUE(run.Waiting());
  EXPECT_EQ(EDR->OutputLine, "кот пёс");
  run.Step(StepReplaceOnce);
  ASSERT_TRUE(run.Waiting());
  EXPECT_EQ(EDR->LineNumber, 2);
  run.Step(StepSkipFile);  // the rest of a.txt stays; b.txt is proposed again in mode 10
  ASSERT_TRUE(run.Waiting());
  EXPECT_EQ(EDR->CurrentFileName, "b.txt");
  EXPECT_EQ(EDR->StepMode, StepStart);
  run.Step(StepReplaceFile);
  EXPECT_FALSE(run.Waiting());
  EXPECT_EQ(tree.Read("out/a.txt"), "кот пёс\r\nкот\r\nкот\r\n");
  EXPECT_EQ(tree.Read("out/b.txt"), "пёс\r\n");
}

// The run-step dialog made at a run's first find (as a run started outside the page block makes
// it): the find proposed before it was there, then the rest of the file left, changes nothing the
// next file's first line takes, as long as that one and holding the context where that find stood.
TEST_F(RunDriverTest, AFindLeftWithTheRestOfItsFileIsNoPartOfTheNextFilesLine) {
  class View : public TEditStepView {
    void ShowFound(const TEditStepFill&) override {}
    void ShowQuiet() override {}
    void TrimStatusAtBrace() override {}
  } view;
  tree.Write("in/a.txt", "кот кот\r\n");
  tree.Write("in/b.txt", "кот кот\r\n");
  ASSERT_TRUE(run.Start(Setup({{"кот", "пёс"}})));
  run.Step(StepReplaceOnce);
  ASSERT_TRUE(run.Waiting());
  EXPECT_EQ(EDR->OutputLine, "пёс пёс");
  EditStepView = &view;
  run.Step(StepSkipFile);
  ASSERT_TRUE(run.Waiting());
  EXPECT_EQ(EDR->CurrentFileName, "b.txt");
  EXPECT_EQ(EDR->OutputLine, "пёс кот");
  run.Step(StepReplaceOnce);
  ASSERT_TRUE(run.Waiting());
  EXPECT_EQ(EDR->OutputLine, "пёс пёс");
  run.Step(StepReplaceOnce);
  EditStepView = nullptr;
  EXPECT_FALSE(run.Waiting());
  EXPECT_EQ(tree.Read("out/a.txt"), "пёс кот\r\n");
  EXPECT_EQ(tree.Read("out/b.txt"), "пёс пёс\r\n");
}

TEST_F(RunDriverTest, StepsForFilesOfTheCurrentTypeAndForAllFiles) {
  struct Case {
    int code;
    Lines placed;
  };
  const std::vector<Case> cases = {
      {StepReplaceType, {"a.txt", "b.TXT"}},  // the type is compared without case
      {StepSkipType, {"c.doc", "d"}},         // other types are edited without a return
      {StepSkipAll, {}},
      {StepReplaceAll, {"a.txt", "b.TXT", "c.doc", "d"}},
  };
  for (const Case& c : cases) {
    TempTree t;
    for (const char* f : {"a.txt", "b.TXT", "c.doc", "d"}) t.Write(std::string("in/") + f, "кот\r\n");
    TRunSetup s = Setup({{"кот", "пёс"}}, "*.*");
    s.input = t("in");
    s.outdir.Outdir = t("out/");
    ASSERT_TRUE(run.Start(s));
    ASSERT_EQ(EDR->CurrentFileName, "a.txt");
    run.Step(c.code);
    EXPECT_FALSE(run.Waiting()) << c.code;
    EXPECT_EQ(t.Exists("out") ? t.List("out") : Lines{}, c.placed) << c.code;
    run.Finish();
  }
}

TEST_F(RunDriverTest, FinishingInTheMiddleAsksWhetherToKeepTheEditedPart) {
  for (UiAnswer answer : {UiAnswer::No, UiAnswer::Yes}) {
    TempTree t;
    t.Write("in/a.txt", "кот\r\nкот\r\nкот\r\n");
    TRunSetup s = Setup({{"кот", "пёс"}});
    s.input = t("in");
    s.outdir.RegWorkInd = RegWorkToSourceDir;
    s.outdir.Outdir = t("in/");
    s.startButton = false;
    SelfTestRunning = false;
    ASSERT_TRUE(run.Start(s));
    run.Step(StepReplaceOnce);  // line 1 replaced; line 2 proposed
    ASSERT_TRUE(run.Waiting());
    TestUi().answers = {answer};
    run.Step(StepFinish);
    EXPECT_EQ(TestUi().Texts("ask").back(), "Сохранить отредактированную часть текущего файла?");
    if (answer == UiAnswer::Yes) {
      // The original is kept as its ".bak"; the edited part takes its place.
      EXPECT_EQ(t.Read("in/a.txt"), "пёс\r\n");
      EXPECT_EQ(t.Read("in/a.bak"), "кот\r\nкот\r\nкот\r\n");
    } else {
      EXPECT_EQ(t.List("in"), Lines{"a.txt"});
      EXPECT_EQ(t.Read("in/a.txt"), "кот\r\nкот\r\nкот\r\n");
    }
    EXPECT_EQ(run.ProtocolBody().back(), "~~~ Сеанс закончен пользователем ~~~");
    EXPECT_EQ(run.LastStatus(), "Процесс редактирования остановлен");
    run.Finish();
    TestUi().Clear();
  }
}

TEST_F(RunDriverTest, StoppingKeepsThePartialOutputForAContinuation) {
  tree.Write("in/a.txt", "кот\r\nкот\r\n");
  // The pause's files, the partial output among them, as the run-step dialog writes them.
  WritePauseFiles = [] { return WriteRunPauseFiles(nullptr); };
  ASSERT_TRUE(run.Start(Setup({{"кот", "пёс"}})));
  run.Step(StepReplaceOnce);
  ASSERT_TRUE(run.Waiting());
  run.Step(StepStop);
  WritePauseFiles = nullptr;
  EXPECT_FALSE(run.Waiting());
  std::string efout;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_Efout0.txt"), efout));
  EXPECT_EQ(efout, "пёс\r\n");
  EXPECT_EQ(run.ProtocolBody().back(), "~~~ Сеанс прерван из-за ошибок редактирования ~~~");
  EXPECT_EQ(tree.List("in"), Lines{"a.txt"});
  EXPECT_FALSE(tree.Exists("out"));
}

TEST_F(RunDriverTest, ClipboardInputIsOneInputAndTheRunEndsAfterIt) {
  TestUi().clipboard = "кот\nзверь\n";
  TRunSetup s = Setup({{"кот", "пёс"}});
  s.inputKind = InputFromClipboard;
  s.outputKind = OutputToClipboard;
  s.statistics = true;
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  EXPECT_EQ(TestUi().clipboard, "пёс\r\nзверь\r\n");
  const Lines body = run.ProtocolBody();
  EXPECT_EQ(Lines(body.end() - 4, body.end()),
            (Lines{"", ">>> ( найдено контекстов: 1 )", "", "~~~ Конец сеанса редактирования ~~~"}));
  for (const std::string& l : body) EXPECT_EQ(l.find("Cтатистика"), std::string::npos);
  // Nothing of the run is left in the program folder.
  for (const auto& f : std::filesystem::directory_iterator(ToFsPath(ProgramDir())))
    EXPECT_EQ(f.path().filename().string().find("ququ"), std::string::npos);
}

TEST_F(RunDriverTest, InputListAndSingleFileWithStatistics) {
  tree.Write("in/a.txt", "кот\r\nкот\r\n");
  tree.Write("in/b.doc", "кот\r\n");
  tree.Write("in/sub/c.txt", "кот\r\n");
  tree.Write("list.txt", tree("in/a.txt") + "\r\n" + tree("in/b.doc") + "\r\n" + tree("in/sub/c.txt") + "\r\n");
  TRunSetup s = Setup({{"кот", "пёс"}});
  s.inputKind = InputFromFile;
  s.input = tree("list.txt");
  s.byFileList = true;
  s.outdir.StructDir = false;
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  EXPECT_EQ(tree.List("out"), (Lines{"a.txt", "c.txt"}));
  run.Finish();

  // One input file: the statistics table of a single file.
  TRunSetup one = Setup({{"кот", "пёс"}});
  one.inputKind = InputFromFile;
  one.input = tree("in/a.txt");
  one.statistics = true;
  one.outdir.Outdir = tree("one/");
  ASSERT_TRUE(run.Start(one));
  run.Step(StepReplaceAll);
  EXPECT_EQ(tree.Read("one/a.txt"), "пёс\r\nпёс\r\n");
  const Lines body = run.ProtocolBody();
  const auto at = std::find(body.begin(), body.end(), "~~Cтатистика: ");
  ASSERT_NE(at, body.end());
  EXPECT_EQ(*(at + 2), " Имя |Число измен.|Число найденных|  Время    ");
  EXPECT_EQ(*(at + 5), tree("in/a.txt"));
  EXPECT_EQ((at + 7)->substr(0, 31), "              2               2");
}

TEST_F(RunDriverTest, CodeAndCasePagesRunThroughTheDriver) {
  const std::string data = KORVIX_TEST_DATA;
  TRunSetup s;
  s.page = 1;
  s.input = data + "/dostree";
  s.subdirs = true;
  s.inputCode = InCodeDos;
  s.outputCode = OutCodeWin;
  s.outdir.Outdir = tree("win/");
  s.outdir.StructDir = true;
  // Code page 866 letters count as control characters, so a DOS file without a final line end
  // is taken for a binary one: it is edited all the same when the question is answered No.
  TestUi().answers = {UiAnswer::No};
  ASSERT_TRUE(run.Start(s));
  ASSERT_TRUE(run.Waiting());  // the first changed line waits, as on the context page
  run.Step(StepReplaceAll);
  for (const char* f : {"a.txt", "sub/b.txt", "sub/c.txt"}) {
    std::string expected;
    ASSERT_TRUE(ReadWholeFile(data + "/wintree/" + f, expected));
    EXPECT_EQ(tree.Read(std::string("win/") + f), expected) << f;
  }
  run.Finish();
  TRunSetup c;
  c.page = 2;
  c.input = tree("win");
  c.masks = "a.txt";
  c.caseWork = CaseToUpper;
  c.outdir.Outdir = tree("up/");
  ASSERT_TRUE(run.Start(c));
  run.Step(StepReplaceAll);
  EXPECT_EQ(tree.Read("up/a.txt"), UpperCaseRu(tree.Read("win/a.txt")));
}

TEST_F(RunDriverTest, LinesOutsideTheLineRangeAreCarriedUnchanged) {
  tree.Write("in/a.txt", "кот 1\r\nкот 2\r\nкот 3\r\nкот 4\r\nкот 5");
  TRunSetup s = Setup({{"кот", "пёс"}});
  s.lineRange = true;
  s.rangeFirst = 2;
  s.rangeLast = 3;
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  EXPECT_EQ(tree.Read("out/a.txt"), "кот 1\r\nпёс 2\r\nпёс 3\r\nкот 4\r\nкот 5");
}

// UTF-16 input holds zero bytes between its letters: with a Unicode input chosen it is the text
// to convert, never a binary file to skip.
TEST_F(RunDriverTest, Utf16InputIsConvertedNotSkippedAsBinary) {
  tree.Write("in/a.txt", std::string("\xFF\xFE", 2) + std::string("\x01\x04\x36\x04\r\0\n\0x\0\r\0\n\0", 14));
  TRunSetup s;
  s.page = 1;
  s.input = tree("in");
  s.inputCode = InCodeUtf16;
  s.outputCode = OutCodeCp1251;
  s.inputCodeText = "Unicode_(UTF16)";
  s.outputCodeText = "CP_1251_(WIN)";
  s.outdir.Outdir = tree("out/");
  ASSERT_TRUE(run.Start(s));
  if (run.Waiting()) run.Step(StepReplaceAll);
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_EQ(tree.Read("out/a.txt"), "Ёж\r\nx\r\n");
  EXPECT_NE(run.LastStatus(), "Kодировки совпали");
}

TEST_F(RunDriverTest, AFileDeletedDuringTheRunStopsItWithItsMessage) {
  tree.Write("in/a.txt", "кот\r\nкот\r\n");
  TRunSetup s = Setup({{"кот", "пёс"}});
  ASSERT_TRUE(run.Start(s));
  ASSERT_TRUE(run.Waiting());
  std::remove(tree("in/a.txt").c_str());
  run.Step(StepReplaceAll);
  EXPECT_FALSE(run.Waiting());
  EXPECT_EQ(TestUi().Texts("message")[0], "Файл не существует\r\n" + ShortenPath(tree("in/a.txt"), 40) +
                                              "\r\nПроверьте опцию \"Режим замены\"");
  EXPECT_FALSE(tree.Exists("out"));
  for (const std::string& entry : Entries()) EXPECT_EQ(entry.find("ququ"), std::string::npos) << entry;
}

TEST_F(RunDriverTest, AReadOnlyOutputFolderIsReportedAndTheResultKept) {
  tree.Write("in/a.txt", "кот\r\n");
  tree.Mkdir("ro");
  bool mounted = false;
  if (RunningAsRoot()) {
    // Permissions do not stop the superuser: a read-only file system does.
    mounted = ::mount("tmpfs", tree("ro").c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    if (!mounted) GTEST_SKIP() << "no read-only folder can be made here";
  } else {
    ::chmod(tree("ro").c_str(), 0555);
  }
  TRunSetup s = Setup({{"кот", "пёс"}});
  s.outdir.Outdir = tree("ro/");
  s.outdir.StructDir = false;
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  const Lines shown = TestUi().Texts("message");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].rfind("Не удалось переименовать файл\r\n" + tree("ro/a.txt") + " (IO=", 0), 0u) << shown[0];
  const std::string kept = shown[0].substr(shown[0].rfind('\n') + 1);
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(kept, bytes));
  EXPECT_EQ(bytes, "пёс\r\n");
  EXPECT_EQ(tree.Read("in/a.txt"), "кот\r\n");
  if (mounted) ::umount(tree("ro").c_str());
  else ::chmod(tree("ro").c_str(), 0755);
}

// A result that cannot be put in place is a failure everywhere the run reports: the protocol, the
// statistics and the closing box; it is kept in the program folder (the run writes into an output
// folder, so its input tree gets nothing) under a name the user can find.
TEST_F(RunDriverTest, AResultThatCannotBePlacedCountsAsAFailureNotAChange) {
  tree.Write("in/a.txt", "кот\r\n");
  tree.Write("in/b.txt", "кот\r\n");
  tree.Mkdir("out/a.txt");  // a folder where the result of a.txt should go
  TRunSetup s = Setup({{"кот", "пёс"}});
  s.statistics = true;
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  ASSERT_FALSE(run.Waiting());
  std::string kept;
  EXPECT_TRUE(ReadWholeFile(ProgramFile("a.txt.edited"), kept));
  EXPECT_EQ(kept, "пёс\r\n");
  EXPECT_FALSE(tree.Exists("in/a.txt.edited"));
  EXPECT_EQ(tree.Read("out/b.txt"), "пёс\r\n");
  EXPECT_EQ(tree.Read("in/a.txt"), "кот\r\n");
  const Lines body = run.ProtocolBody();
  ASSERT_GE(body.size(), 9u);
  EXPECT_EQ(body[3], "~~Файл не изменен: a.txt");
  EXPECT_EQ(body[4], "Не удалось переименовать файл");
  EXPECT_EQ(body[5].rfind(tree("out/a.txt") + " (IO=", 0), 0u) << body[5];
  EXPECT_EQ(body[6], "Результат редактирования сохранен в файле");
  EXPECT_EQ(body[7], ProgramFile("a.txt.edited"));
  EXPECT_EQ(body[8], "~~Файл изменен: b.txt");
  ASSERT_FALSE(EDR->Statistics.empty());
  EXPECT_EQ(EDR->Statistics[0].ChangedFiles, 1);
  EXPECT_EQ(EDR->Statistics[0].UnchangedFiles, 1);
  const Lines shown = TestUi().Texts("message");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], "Редакторский диалог закончен\r\n( найдено контекстов: 2 )\r\n"
                      "Результаты не записаны на место (см. протокол): 1");
  // The kept result is no work file: the run's end left it, and took every work file away.
  for (const std::string& entry : Entries()) EXPECT_EQ(entry.find("ququ"), std::string::npos) << entry;
}

TEST_F(RunDriverTest, AFullDiskStopsTheRunAndNoInputIsLostOrHalfWritten) {
  std::string big;
  for (int i = 0; i < 2000; ++i) big += "кот номер " + std::to_string(i) + " в длинной строке текста\r\n";
  tree.Write("in/a.txt", big);
  TRunSetup s = Setup({{"кот", "пёс"}});
  s.outdir.RegWorkInd = RegWorkToSourceDir;
  s.outdir.Outdir = tree("in/");
  ASSERT_TRUE(run.Start(s));
  // Files may not grow past 16 KB from here on: the work file's write fails as on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  run.Step(StepReplaceAll);
  setrlimit(RLIMIT_FSIZE, &old);
  const Lines shown = TestUi().Texts("message");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].rfind("Ошибка ввода/вывода N", 0), 0u) << shown[0];
  EXPECT_EQ(tree.Read("in/a.txt"), big);
  EXPECT_EQ(tree.List("in"), Lines{"a.txt"});
  EXPECT_EQ(run.ProtocolBody().back(), "~~~ Сеанс прерван из-за ошибок редактирования ~~~");
}


TEST_F(RunDriverTest, AutoCodePageIsDetectedForEachFileAndKeptInItsOutput) {
  const std::string text = "кот и мама около окна\r\n", result = "пёс и мама около окна\r\n";
  tree.Write("in/dos.txt", RecodeByTable(text, TabWinDos));
  tree.Write("in/koi.txt", RecodeByTable(text, TabWinKoi));
  // One line holding «кот» in Windows-1251 and in KOI8-R: neither the score of the whole text nor
  // the line counts can tell, so the question decides.
  const std::string koiCat = RecodeByTable("кот", TabWinKoi);
  tree.Write("in/und.txt", "кот " + koiCat + "\r\n");
  tree.Write("in/win.txt", text);
  TRunSetup s = Setup({{"кот", "пёс"}});
  s.inputCode = 3;  // "Auto"
  s.outdir.StructDir = false;
  TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};  // go on with und.txt; as Windows-1251
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  EXPECT_EQ(tree.Read("out/dos.txt"), RecodeByTable(result, TabWinDos));
  EXPECT_EQ(tree.Read("out/koi.txt"), RecodeByTable(result, TabWinKoi));
  EXPECT_EQ(tree.Read("out/und.txt"), "пёс " + koiCat + "\r\n");
  EXPECT_EQ(tree.Read("out/win.txt"), result);
  const Lines asked = TestUi().Texts("ask");
  ASSERT_EQ(asked.size(), 2u);
  const std::string und = ShortenPath(tree("in/und.txt"), 40);
  EXPECT_EQ(asked[0], "Кодировка файла " + und +
                          "\r\nне может быть определена однозначно.\r\nТекст читается почти одинаково в WIN1251 и в "
                          "KOI8R.\r\nПродолжить процесс редактирования?");
  EXPECT_EQ(asked[1], "Установка кодировки файла " + und +
                          " :\r\nWIN1251 - в случае согласия (YES),\r\nKOI8R или DOS - в случае несогласия (NO)");
}

// Nobody answers a command-line replay: a file whose code page cannot be told is left as it is,
// never read as Windows-1251 on a guess, and the protocol says so.
TEST_F(RunDriverTest, UnderACommandLineScriptAFileWhoseCodePageCannotBeToldIsLeftAsItIs) {
  const std::string koiCat = RecodeByTable("кот", TabWinKoi);
  tree.Write("in/und.txt", "кот " + koiCat + "\r\n");  // neither the score nor the lines can tell
  ScriptParams = std::make_unique<TStringList>();
  ScriptRunning = true;
  WriteScriptProtocol("script.txt", true);
  ScriptProtocolOn = true;
  TRunSetup s = Setup({{"кот", "пёс"}});
  s.inputCode = 3;
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  ScriptParams.reset();
  ScriptRunning = ScriptProtocolOn = false;
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_FALSE(tree.Exists("out/und.txt"));
  EXPECT_EQ(tree.Read("in/und.txt"), "кот " + koiCat + "\r\n");
  std::string script;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protscr.txt"), script));
  EXPECT_EQ(script.find("Установка кодировки файла"), std::string::npos);
  const Lines body = run.ProtocolBody();
  EXPECT_NE(std::find(body.begin(), body.end(), "~~Кодировка файла не определена, файл оставлен без изменений: und.txt"),
            body.end());
}

TEST_F(RunDriverTest, ProtocolKindsAndTheStatisticsOfADirectoryRun) {
  tree.Write("in/a.txt", "кот\r\nкот\r\n");
  tree.Write("in/b.txt", "нет\r\n");
  tree.Write("in/sub/c.txt", "кот\r\n");
  struct Case {
    int kind;
    Lines head;
  };
  const std::vector<Case> cases = {{2, {"a.txt", "sub/c.txt"}}, {3, {"b.txt"}}};
  for (const Case& c : cases) {
    TRunSetup s = Setup({{"кот", "пёс"}});
    s.protocolKind = c.kind;
    s.statistics = c.kind == 2;
    ASSERT_TRUE(run.Start(s));
    run.Step(StepReplaceAll);
    const Lines body = run.ProtocolBody();
    EXPECT_EQ(Lines(body.begin(), body.begin() + static_cast<long>(c.head.size())), c.head) << c.kind;
    run.Finish();
  }
  // The statistics of the run with kind 2: one row per directory and the totals.
  std::string prot;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_oldprot.txt"), prot));
  const Lines lines = SplitLines(prot);
  const auto total = std::find(lines.begin(), lines.end(), "Итого:");
  ASSERT_NE(total, lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), tree("in/")), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), tree("in/sub/")), lines.end());
  // Directories 2; changed lines 3; changed files 2; unchanged files 1.
  EXPECT_EQ((total + 1)->substr(0, 46), "      2            3            2            1");
}

// In place with backups and the statistics: each changed file is replaced by its result, its
// original kept as its ".bak", and the statistics count the lines of the files as they lie after
// the run (a replacement that breaks lines makes more of them; a file without a final line end,
// and a Linux text file, keep their ends); nothing of the run's own files is left behind.
TEST_F(RunDriverTest, InPlaceStatisticsCountTheLinesOfTheReplacedFiles) {
  struct File {
    const char* name;
    std::string before, after;  // after "" : unchanged
  };
  const std::vector<File> files = {
      {"in/a.txt", "кот\r\nдом\r\n", "к\r\nот\r\nдом\r\n"},
      {"in/b.txt", "дом\r\nкот", "дом\r\nк\r\nот"},
      {"in/sub/c.txt", "кот\nкот\n", "к\r\nот\nк\r\nот\n"},
      {"in/sub/d.txt", "дом\r\nдом\r\n", ""},
      {"in/sub/e.txt", std::string(300000, 'z') + "\r\nкот", std::string(300000, 'z') + "\r\nк\r\nот"},
      // Larger than the walk holds in memory: read from the file as it goes, counted from it.
      {"in/sub/f.txt", Repeat("строка\r\n", 400000) + "кот", Repeat("строка\r\n", 400000) + "к\r\nот"},
  };
  for (const File& f : files) tree.Write(f.name, f.before);
  RunInPlaceWithStatistics({{"кот", "к\\0d\\0aот"}});
  ASSERT_FALSE(run.Waiting());
  int changedLines = 0, unchangedLines = 0;
  for (const File& f : files) {
    const std::string name = f.name;
    const bool changed = !f.after.empty();
    EXPECT_EQ(tree.Read(name), changed ? f.after : f.before) << name;
    const std::string backup = name.substr(0, name.rfind('.')) + ".bak";
    EXPECT_EQ(tree.Exists(backup), changed) << name;
    if (changed) {
      EXPECT_EQ(tree.Read(backup), f.before) << name;
    }
    bool irregular = false, noEnd = false;
    (changed ? changedLines : unchangedLines) += static_cast<int>(CountFileLines(tree(name), irregular, noEnd));
  }
  int statChanged = 0, statUnchanged = 0, changedFiles = 0;
  for (const TStatis& st : EDR->Statistics) {
    statChanged += st.LinesChanged;
    statUnchanged += st.LinesUnchanged;
    changedFiles += st.ChangedFiles;
  }
  EXPECT_EQ(changedFiles, 5);
  EXPECT_EQ(statChanged, changedLines);
  EXPECT_EQ(statUnchanged, unchangedLines);
  for (const std::string& entry : Entries()) {
    EXPECT_EQ(entry.find("ququ"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("korvix-"), std::string::npos) << entry;
  }
}

// A port through which another program changes files while the run lets window events happen
// in a.txt: b.txt is replaced by a new file, c.txt grows in place.
class ChangingPort : public QueuedUiPort {
 public:
  explicit ChangingPort(const TempTree& tree) : tree_(tree) {}
  void ProcessEvents() override {
    if (done_ || !EDR || EDR->CurrentFileName != "a.txt") return;
    done_ = true;
    const TByTheTestsHand hand;  // the other program's hand, not the run's
    tree_.Write("in/new.tmp", "кот\r\nновый\r\n");
    std::filesystem::rename(tree_("in/new.tmp"), tree_("in/b.txt"));
    std::ofstream(tree_("in/c.txt"), std::ios::app | std::ios::binary) << "кот\r\n";
  }

 private:
  const TempTree& tree_;
  bool done_ = false;
};

// Files changed by someone else before their turn, while the run lets events happen: each is run
// as it lies when its turn comes, its backup is what it was then, and the statistics count it as
// it lies after the run.
TEST_F(RunDriverTest, FilesChangedBeforeTheirTurnAreRunAsTheyLieThen) {
  auto old = SetUiPort(std::make_unique<ChangingPort>(tree));
  tree.Write("in/a.txt", "кот\r\n");
  tree.Write("in/b.txt", "кот\r\n");
  tree.Write("in/c.txt", "кот\r\n");
  RunInPlaceWithStatistics({{"кот", "пёс"}});
  ASSERT_FALSE(run.Waiting());
  struct Case {
    const char* name;
    std::string result, backup;
  } cases[] = {
      {"a", "пёс\r\n", "кот\r\n"},
      {"b", "пёс\r\nновый\r\n", "кот\r\nновый\r\n"},
      {"c", "пёс\r\nпёс\r\n", "кот\r\nкот\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tree.Read(std::string("in/") + c.name + ".txt"), c.result);
    EXPECT_EQ(tree.Read(std::string("in/") + c.name + ".bak"), c.backup);
  }
  int changedLines = 0, changedFiles = 0;
  for (const TStatis& st : EDR->Statistics) {
    changedLines += st.LinesChanged;
    changedFiles += st.ChangedFiles;
  }
  EXPECT_EQ(changedFiles, 3);
  EXPECT_EQ(changedLines, 5);
  SetUiPort(std::move(old));
}

// The held output of a file goes into the work file in pieces once it passes a bound: the
// results, the backups, the protocol and the statistics are those of a file held whole, for a
// whole run and for one finished in the middle of a file with its edited part kept.
TEST_F(RunDriverTest, HeldOutputWrittenInPiecesGivesWhatHeldWholeGives) {
  struct Outcome {
    Lines entries, contents, protocol;
    int changedLines = 0;
  };
  auto runOnce = [&](size_t limit, bool finishEarly) {
    TempTree t;
    t.Write("in/a.txt", Repeat("кот и дом\r\n", 50) + "конец");
    t.Write("in/sub/b.txt", Repeat("дом\n", 40));
    t.Write("in/sub/c.txt", Repeat("и кот\n", 30));
    TRunSetup s = Setup({{"кот", "к\\0d\\0aот"}});
    s.input = t("in");
    s.outdir.RegWorkInd = RegWorkToSourceDir;
    s.outdir.Outdir = t("in/");
    s.startButton = false;
    s.statistics = true;
    SelfTestRunning = false;
    SetHeldTextLimit(limit);
    Outcome o;
    EXPECT_TRUE(run.Start(s));
    if (finishEarly) {
      for (int i = 0; i < 30 && run.Waiting(); ++i) run.Step(StepReplaceOnce);
      TestUi().answers = {UiAnswer::Yes};
      run.Step(StepFinish);
    } else {
      run.Step(StepReplaceAll);
    }
    EXPECT_FALSE(run.Waiting());
    for (const TStatis& st : EDR->Statistics) o.changedLines += st.LinesChanged;
    o.entries = t.List();
    for (const std::string& e : o.entries)
      if (e.back() != '/') o.contents.push_back(t.Read(e));
    for (std::string line : run.ProtocolBody()) {
      if (const size_t at = line.find(t.Root()); at != std::string::npos) line.replace(at, t.Root().size(), "ROOT/");
      // The statistics' last column is the seconds the folder took: it depends on the load.
      const size_t last = line.find_last_of(' ');
      if (last != std::string::npos && last + 1 < line.size() &&
          line.find_first_not_of("0123456789,", last + 1) == std::string::npos && line.find(',', last + 1) != std::string::npos)
        line.replace(last + 1, std::string::npos, "S");
      o.protocol.push_back(line);
    }
    run.Finish();
    TestUi().Clear();
    SetHeldTextLimit(0);
    return o;
  };
  for (bool finishEarly : {false, true}) {
    const Outcome whole = runOnce(0, finishEarly), pieces = runOnce(16, finishEarly);
    EXPECT_EQ(pieces.entries, whole.entries) << finishEarly;
    EXPECT_EQ(pieces.contents, whole.contents) << finishEarly;
    EXPECT_EQ(pieces.protocol, whole.protocol) << finishEarly;
    EXPECT_EQ(pieces.changedLines, whole.changedLines) << finishEarly;
    // Something was replaced, and a part kept: the comparison is not of two empty runs.
    EXPECT_NE(std::find(whole.entries.begin(), whole.entries.end(), "in/a.bak"), whole.entries.end()) << finishEarly;
  }
}

TEST_F(RunDriverTest, SummaryFileCollectsTheChangedLinesOfAllFiles) {
  tree.Write("in/a.txt", "кот\r\nдругое\r\n");
  tree.Write("in/b.txt", "и кот\r\n");
  EXPECT_EQ(SummaryOf({{"кот", "пёс"}}), "пёс\r\nи пёс\r\n");
  EXPECT_EQ(tree.List("in"), (Lines{"a.txt", "b.txt"}));
}

// A line whose whole text a replacement deletes leaves the file, wherever it stands: also after a
// line that ends with a lone LF, which ends the holding of the file's output so that the rest
// is written line by line. The summary of changed lines keeps such a line as an empty one.
TEST_F(RunDriverTest, ALineAReplacementEmptiesLeavesTheFileHeldOrNot) {
  struct Case {
    std::string input, output;
  };
  const std::vector<Case> cases = {
      {"а\r\nкот\r\nб\r\n", "а\r\nб\r\n"},
      {"x\n\r\nкот\r\nб\r\n", "x\n\r\nб\r\n"},
      {"кот\r\nx\n\r\nкот\r\nкот\r\nб\r\n", "x\n\r\nб\r\n"},
      {"а\nкот\nб\n", "а\nб\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(run.RunOverFile(tree, c.input, {{"кот", "%"}}), c.output);
    EXPECT_EQ(RunHarness::Messages(), "");
  }
  tree.Write("in/t.txt", "кот\r\nкот и пёс\r\n");
  EXPECT_EQ(SummaryOf({{"кот", "%"}}), "\r\n и пёс\r\n");
}

// A port whose event processing frees the run record, as the page block does when it closes.
class ClosingPort : public QueuedUiPort {
 public:
  bool armed = false;
  void ProcessEvents() override {
    if (armed && EDR) {
      armed = false;
      FreeEditRecWhenIdle();
    }
  }
};

TEST_F(RunDriverTest, TheRecordIsFreedOnlyAfterTheRunLeavesTheStack) {
  auto old = SetUiPort(std::make_unique<ClosingPort>());
  auto& port = dynamic_cast<ClosingPort&>(Ui());
  tree.Write("in/a.txt", "кот\r\nкот\r\nкот\r\n");
  ASSERT_TRUE(run.Start(Setup({{"кот", "пёс"}})));
  ASSERT_TRUE(run.Waiting());
  port.armed = true;
  run.Step(StepReplaceAll);
  EXPECT_FALSE(port.armed);
  EXPECT_EQ(EDR, nullptr);  // freed once the driver returned
  EXPECT_EQ(tree.Read("out/a.txt"), "пёс\r\nпёс\r\nпёс\r\n");
  SetUiPort(std::move(old));
}


TEST_F(RunDriverTest, BoundaryRowsRunPerFileAndOncePerRun) {
  for (const char* f : {"a.txt", "b.txt", "c.txt"}) tree.Write(std::string("in/") + f, "кот\r\n");
  ArchiveCells.Clear();
  ArchiveCells.Add("0");
  ArchiveCells.Add("0");
  // "<!!>" at the head counts the runs in cell 2, "<!>" the files in cell 1.
  TRunSetup s = Setup({{"<!!>", "#[{{2}}+1//{{2}}]"}, {"<!>", "#[{{1}}+1//{{1}}]"}, {"кот", "пёс"}});
  ASSERT_TRUE(run.Start(s));
  run.Step(StepReplaceAll);
  EXPECT_EQ(ArchiveCells[0], "3");
  EXPECT_EQ(ArchiveCells[1], "1");
  EXPECT_EQ(tree.List("out"), (Lines{"a.txt", "b.txt", "c.txt"}));
  run.Finish();
  // A start row whose replacement cannot be built stops the run at the first file.
  TestUi().Clear();
  TRunSetup failing = Setup({{"<!>", "#5"}, {"кот", "пёс"}});
  failing.outdir.Outdir = tree("out2/");
  ASSERT_TRUE(run.Start(failing));
  EXPECT_FALSE(run.Waiting());
  const Lines body = run.ProtocolBody();
  ASSERT_GE(body.size(), 2u);
  EXPECT_EQ(body[body.size() - 2], "Ошибка в начальном граничном");
  EXPECT_EQ(body.back(), "контексте таблицы редактирования");
  EXPECT_FALSE(tree.Exists("out2"));
}

// A port through which a block function's "brk" (step mode 30) arrives at the second line.
class BreakingPort : public QueuedUiPort {
 public:
  int calls = 0;
  void ProcessEvents() override {
    if (EDR && EDR->LineNumber == 2 && EDR->StepMode == StepReplaceAll) {
      SavedStepMode = EDR->StepMode;
      EDR->StepMode = StepTableStop;
    }
  }
};

TEST_F(RunDriverTest, AFileEndedEarlyByTheTableKeepsTheRestOfItsLines) {
  auto old = SetUiPort(std::make_unique<BreakingPort>());
  tree.Write("in/a.txt", "кот\r\nкот\r\nкот\r\nкот");
  tree.Write("in/b.txt", "кот\r\n");
  ASSERT_TRUE(run.Start(Setup({{"кот", "пёс"}})));
  run.Step(StepReplaceAll);
  EXPECT_EQ(tree.Read("out/a.txt"), "пёс\r\nпёс\r\nкот\r\nкот");
  EXPECT_EQ(tree.Read("out/b.txt"), "пёс\r\n");  // the saved step mode goes on with the next file
  SetUiPort(std::move(old));
}

// A file the table ended early whose rest cannot go into the work file (a full disk) is not put
// in place of the file: the file stays as it was, and the failure is told once.
TEST_F(RunDriverTest, AFileEndedEarlyWhoseRestCannotBeWrittenStaysAsItWas) {
  auto breaking = std::make_unique<BreakingPort>();
  const BreakingPort& port = *breaking;
  auto old = SetUiPort(std::move(breaking));
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "кот\r\n";
  tree.Write("in/a.txt", text);
  TRunSetup s = Setup({{"кот", "пёс"}});
  s.outdir.RegWorkInd = RegWorkToSourceDir;
  s.outdir.Outdir = tree("in/");
  ASSERT_TRUE(run.Start(s));
  {
    FileSizeLimit limit(4096);
    run.Step(StepReplaceAll);
  }
  const Lines shown = port.Texts("message");
  SetUiPort(std::move(old));
  EXPECT_EQ(tree.Read("in/a.txt"), text);
  EXPECT_EQ(tree.List("in"), Lines{"a.txt"});
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], "Ошибка ввода/вывода N27");
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Ошибка ввода/вывода N27"), 1);
}

// A table that searches CR LF sees each line with the line end it had in the file. A line end
// that a replacement takes away goes back when the line is written (the writer cannot tell it
// from the one a row without line breaks drops), so a table cannot join lines this way; what
// the replacement puts in front of it stays, and a found context is not found again in the text
// the replacement made.
TEST_F(RunDriverTest, ContextsWithLineEndsKeepTheLinesOfTheFile) {
  const std::string lines = "начало=\r\nпродолжение\r\nконец=\r\n";
  struct Case {
    std::string input, search, replacement, output;
    int finds;
  } cases[] = {
      {lines, "=\\0d\\0a", "=\\20", "начало= \r\nпродолжение\r\nконец= \r\n", 2},
      // The replacement cell is trimmed: "=" takes only the line end away, and it goes back.
      {lines, "=\\0d\\0a", "= ", lines, 2},
      {lines, "=\\0d\\0a", "%", "начало\r\nпродолжение\r\nконец\r\n", 2},
      // An empty replacement leaves the line as it is: each line end is found once.
      {lines, "\\0d\\0a", "", lines, 3},
      {lines, "\\0d\\0a", "к", "начало=к\r\nпродолжениек\r\nконец=к\r\n", 3},
      // The LF left alone ends the line as it stands; no CR LF is added after it.
      {lines, "=\\0d", "+", "начало+\nпродолжение\r\nконец+\n", 2},
      // A doubled line end: the inserted one is not searched again.
      {lines, "=\\0d\\0a", "=\\0d\\0a\\0d\\0a", "начало=\r\n\r\nпродолжение\r\nконец=\r\n\r\n", 2},
      // A last line without a line end has none to find, and the file does not gain one.
      {"начало=\r\nконец=", "=\\0d\\0a", "=\\20", "начало= \r\nконец=", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search + " -> " + c.replacement);
    tree.Write("in/a.txt", c.input);
    std::remove(tree("out/a.txt").c_str());
    ASSERT_TRUE(run.Start(Setup({{c.search, c.replacement}})));
    run.Step(StepReplaceAll);
    ASSERT_NE(EDR, nullptr);
    EXPECT_EQ(EDR->FoundCount, c.finds);
    EXPECT_EQ(tree.Read("out/a.txt"), c.output);
    EXPECT_EQ(RunHarness::Messages(), "");
    run.Finish();
  }
}

// A run makes its replacements in the text as its search found it, as bytes.replace and sed do:
// it goes on behind the text a replacement wrote, so it never finds a context that a deletion
// joined from the text before the deletion and the text after it (with one row or more, so the
// plain walk and the direct step alike). A table that searches the line end finds the end each
// line has, CR LF or LF, and gives it back as it was; a line without one gets none, and a lone
// CR is no line end.
TEST_F(RunDriverTest, ReplacementsAreMadeInTheTextAsFoundWhateverItsLineEnds) {
  for (const TReplacementCase& c : ReplacementCases()) {
    for (const std::string& text : ReplacementTexts()) {
      SCOPED_TRACE(c.Name() + " over " + text);
      const std::string out = run.RunOverFile(tree, text, c.table);
      // A run that found nothing writes no output.
      EXPECT_EQ(out.empty() ? text : out, c.want(text));
      EXPECT_EQ(RunHarness::Messages(), "");
    }
  }
}

// One line without a line end, "xx кот yy " over and over, every find replaced: runs to the end
// of the file (pressed at the first find, as the run-step dialog's "Для всех файлов" does), and
// one that answers every find "Единичная замена". The file written is what replacing every
// occurrence gives, and the run's work on the line (LineWorkDone: the characters its passes
// copied, moved, compared or searched through) grows with the line: four times the line, at most
// five times the work. Every find had copied the whole line more than once (its work grew with
// the square of the line: sixteen times for four times the line).
TEST_F(RunDriverTest, ARunOverOneLongLineWorksInProportionToTheLine) {
  // No events in between: what the passes do is all that is counted.
  SetRunEventInterval(std::chrono::hours(24));
  SetLineEventInterval(std::chrono::hours(24));
  struct Job {
    std::vector<std::pair<std::string, std::string>> table;
    std::string unitOut;  // what becomes of "xx кот yy "
    int chooser;
    bool bounded;  // held to the bound
  };
  const Job jobs[] = {
      {{{"кот", "пёс"}}, "xx пёс yy ", StepReplaceAll, true},
      {{{"кот", "собака"}}, "xx собака yy ", StepReplaceAll, true},
      {{{"кот", "%"}}, "xx  yy ", StepReplaceAll, true},
      {{{"{[а-я]+} {y+}", "#2#1"}}, "xx yy кот ", StepReplaceAll, true},
      // A row whose literal the line holds nowhere, beside the row that finds.
      {{{"zz{[0-9]}", "q"}, {"кот", "пёс"}}, "xx пёс yy ", StepReplaceAll, true},
      // Tables the line interpreter's full walk takes: a group expression, and a row that can find
      // the empty text (every place of the line a find) beside one that finds.
      {{{"{кот}", "#[\"пёс\"]"}}, "xx пёс yy ", StepReplaceAll, true},
      {{{"{кот}", "#[\"пёс\"]"}, {"{q*}", "#1"}}, "xx пёс yy ", StepReplaceAll, true},
      {{{"кот", "пёс"}}, "xx пёс yy ", StepReplaceOnce, true},
      // Answered one by one, a replacement of another length moves the rest of the line at each
      // find (the proposal and the line it came from are both kept whole for the dialog).
      {{{"кот", "собака"}}, "xx собака yy ", StepReplaceOnce, false},
  };
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.table.back().first + " -> " + job.table.back().second + (job.chooser == StepReplaceOnce ? ", one by one" : ""));
    std::int64_t work[2] = {0, 0};
    for (int times : {2000, 8000}) {
      const std::string text = Repeat("xx кот yy ", times);
      tree.Write("in/a.txt", text);
      std::remove(tree("out/a.txt").c_str());
      const std::int64_t before = LineWorkDone();
      ASSERT_TRUE(run.Start(Setup(job.table)));
      int steps = 0;
      if (job.chooser == StepReplaceOnce) {
        while (run.Waiting() && steps <= times) {
          run.Step(StepReplaceOnce);
          ++steps;
        }
      } else {
        run.Step(job.chooser);
      }
      work[times == 8000] = LineWorkDone() - before;
      EXPECT_EQ(tree.Read("out/a.txt"), Repeat(job.unitOut, times));
      EXPECT_EQ(RunHarness::Messages(), "");
      run.Finish();
    }
    if (job.bounded) {
      EXPECT_LE(work[1], 5 * work[0]) << "work " << work[0] << " for one line, " << work[1] << " for four times it";
    }
  }
}

}  // namespace

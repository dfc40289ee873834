// Replaying script lines: loops over value files with their references, skipped blocks and
// comments, sections and the look-up of command words, the error stops with their messages and
// the protocol's end line, and the parameter lines applied to the pages and blocks.
#include "pageblock/ScriptRun.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "context/ContextState.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/ScriptWriter.h"
#include "pageblock/UserCodeTable.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The window as the replay sees it: every call written down.
struct RecordingHost : TScriptHost {
  Lines log;
  void SetControlIndex(const std::string& c, int i, bool activate) override {
    log.push_back("index " + c + "=" + std::to_string(i) + (activate ? " change" : ""));
  }
  void SetControlFlag(const std::string& c, bool checked, bool always) override {
    log.push_back("flag " + c + "=" + (checked ? "1" : "0") + (always ? " click" : ""));
  }
  void SetControlText(const std::string& c, const std::string& t) override { log.push_back("text " + c + "=" + t); }
  void SetControlValue(const std::string& c, int v) override { log.push_back("value " + c + "=" + std::to_string(v)); }
  void ResetControlColour(const std::string& c) override { log.push_back("colour " + c); }
  void OutdirHandler(const std::string& h) override { log.push_back("outdir " + h); }
  void ActivateSection(int kind) override { log.push_back("section " + std::to_string(kind)); }
  void ShowEndMessage(TScriptEnd end, const std::string& sender) override {
    log.push_back("end " + std::to_string(static_cast<int>(end)) + " " + sender);
  }
};

class ScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptHandlers().clear();
    ScriptBlockParamHandlers().clear();
    ClearScriptArgs();
    ScriptStopRequest = ScriptProtocolOn = false;
    CurrentListRow = 0;
    dir_ = ProgramDir() + "scripts/";
    fs::create_directories(ToFsPath(dir_));
    ScriptFileName = dir_ + "script.txt";
    WriteScriptProtocol("script.txt", true);
    // Every command word ends in a call written down with its section, word, arguments and the
    // loop row; SaveProtocol is the common command used as a probe.
    for (const TScriptCommandDef& d : ScriptCommandTable())
      if (*d.Handler)
        RegisterScriptHandler(d.Handler, [this](const TScriptCall& c) {
          calls_.push_back(std::to_string(c.Section) + " " + c.Word + ":" + c.Args + " row " +
                           std::to_string(CurrentListRow));
        });
  }

  void WriteValues(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileAtomic(dir_ + name, bytes));
  }

  TScriptEnd Run(const Lines& lines) { return RunScriptLines("sbScript", lines, host_); }

  Lines ProtocolLines() {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(ProgramFile("_protscr.txt"), bytes));
    return SplitLines(bytes);
  }

  std::string dir_;
  Lines calls_;
  RecordingHost host_;
};

TEST_F(ScriptRunTest, LoopRunsItsBodyOncePerValueWithTheValueWords) {
  // A blank line and a comment line are no values.
  WriteValues("vals.txt", "a 1\r\n\r\n!comment\r\nb 2\r\n");
  const TScriptEnd end = Run({"#ЦИКЛ:1?vals.txt", ">СОХРАНИТЬ ПРОТОКОЛ: &1 .txt, &2 , &0", "#КОНЕЦ:1",
                              ">СОХРАНИТЬ ПРОТОКОЛ: after"});
  EXPECT_EQ(end, TScriptEnd::Ended);
  EXPECT_EQ(calls_, (Lines{"-1 СОХРАНИТЬ ПРОТОКОЛ:a.txt, 1, 0 row 1", "-1 СОХРАНИТЬ ПРОТОКОЛ:b.txt, 2, 1 row 2",
                           "-1 СОХРАНИТЬ ПРОТОКОЛ:after row 2"}));
  // Each command reached the script protocol as it ran, and the replay ended.
  const Lines prot = ProtocolLines();
  EXPECT_NE(std::find(prot.begin(), prot.end(), ">СОХРАНИТЬ ПРОТОКОЛ: b.txt, 2, 1"), prot.end());
  EXPECT_EQ(prot.back(), "КОНЕЦ СЦЕНАРИЯ");
  EXPECT_TRUE(ScriptLoopStack.empty());
}

TEST_F(ScriptRunTest, NestedLoopReadsItsValuesAgainOnEveryOuterPass) {
  WriteValues("outer.txt", "x\r\ny\r\n");
  WriteValues("inner.txt", "1\r\n2\r\n");
  Run({"#ЦИКЛ:1?outer.txt", "#ЦИКЛ:2?inner.txt", ">СОХРАНИТЬ ПРОТОКОЛ: &1|1 &1", "#КОНЕЦ:2", "#КОНЕЦ:1"});
  EXPECT_EQ(calls_, (Lines{"-1 СОХРАНИТЬ ПРОТОКОЛ:x1 row 1", "-1 СОХРАНИТЬ ПРОТОКОЛ:x2 row 2",
                           "-1 СОХРАНИТЬ ПРОТОКОЛ:y1 row 1", "-1 СОХРАНИТЬ ПРОТОКОЛ:y2 row 2"}));
}

TEST_F(ScriptRunTest, LoopWithoutValuesIsPassedOver) {
  // At most two bytes, or nothing but blanks and comments: the body and its end are passed over.
  for (const std::string& bytes : {std::string(), std::string("\r\n"), std::string("!one\r\n  \r\n!two\r\n")}) {
    calls_.clear();
    WriteValues("none.txt", bytes);
    EXPECT_EQ(Run({"#ЦИКЛ:3?none.txt", ">СОХРАНИТЬ ПРОТОКОЛ: body", "#КОНЕЦ:3", ">СОХРАНИТЬ ПРОТОКОЛ: after"}),
              TScriptEnd::Ended);
    EXPECT_EQ(calls_, (Lines{"-1 СОХРАНИТЬ ПРОТОКОЛ:after row 0"})) << bytes.size() << " bytes";
  }
}

TEST_F(ScriptRunTest, SkippedBlocksCommentsAndTheEndLine) {
  const TScriptEnd end = Run({"! a comment", "{", "#ЦИКЛ:9?missing.txt", "#[НЕЧТО]", ">СОХРАНИТЬ ПРОТОКОЛ: skipped",
                              "}", "  >СОХРАНИТЬ ПРОТОКОЛ: kept  ", "#[КОНЕЦ СЦЕНАРИЯ]", ">СОХРАНИТЬ ПРОТОКОЛ: never"});
  EXPECT_EQ(end, TScriptEnd::Ended);
  EXPECT_EQ(calls_, (Lines{"-1 СОХРАНИТЬ ПРОТОКОЛ:kept row 0"}));
  EXPECT_EQ(host_.log.back(), "end 0 sbScript");
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(ScriptRunTest, CommandWordsAreLookedUpInTheirSectionThenAmongTheCommonOnes) {
  Run({">ПЕРЕПИСАТЬ", ">ОЧИСТИТЬ ЛЕВЫЙ СПИСОК ", "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {1}", ">ПЕРЕПИСАТЬ", ">переписать",
       ">СОЗДАТЬ КАТАЛОГ: new dir", "#[СОЗДАНИЕ СПИСКОВ] {2}", ">ПЕРЕПИСАТЬ", ">ПО ФАЙЛУ СО СПИСКОМ | БУФЕРУ",
       "#[ЗАМЕНА РЕГИСТРА] {3}", ">НАЧАТЬ: 11: 14", ">НАЧАТЬ2"});
  // Before the first header only the common words; a word is found only in its own section and
  // only as written (case counts, surrounding blanks do not).
  EXPECT_EQ(calls_, (Lines{"-1 ОЧИСТИТЬ ЛЕВЫЙ СПИСОК: row 0", "4 ПЕРЕПИСАТЬ: row 0", "4 СОЗДАТЬ КАТАЛОГ:new dir row 0",
                           "3 ПО ФАЙЛУ СО СПИСКОМ | БУФЕРУ: row 0", "2 НАЧАТЬ:11: 14 row 0", "2 НАЧАТЬ2: row 0"}));
  EXPECT_EQ(host_.log, (Lines{"section 4", "section 3", "section 2", "end 0 sbScript"}));
}

TEST_F(ScriptRunTest, ArgumentsReachTheStateTheOperationsRead) {
  ScriptHandlers().erase("bbBegin1Click");
  std::string codes;
  RegisterScriptHandler("bbBegin1Click", [&](const TScriptCall&) { codes = ScriptStepCodes; });
  int item = -1, cell = -1;
  std::string text;
  RegisterScriptHandler("SaveArchiveCell", [&](const TScriptCall&) {
    text = ScriptArgText;
    item = ScriptArgItem;
    cell = ScriptArgCell;
  });
  Run({"#[ЗАМЕНА КОНТЕКСТОВ] {1}", ">НАЧАТЬ: 11: 22", ">СОХРАНИТЬ ЯЧЕЙКУ АРХИВА: /tmp/a.txt, 3, 7"});
  EXPECT_EQ(codes, "11: 22");
  EXPECT_EQ(text, "/tmp/a.txt");
  EXPECT_EQ(item, 3);
  EXPECT_EQ(cell, 7);
}

// Each faulty script stops with its message in the script protocol and the stop line; the
// command after the fault never runs. The last case has its fault on the script's last line.
TEST_F(ScriptRunTest, FaultsStopTheScriptWithTheirMessages) {
  WriteValues("v.txt", "one\r\n");
  struct Case {
    Lines script;
    std::string message;
  };
  const Case cases[] = {
      {{"#ЦИКЛ:5?v.txt", "#КОНЕЦ:7", ">СОХРАНИТЬ ПРОТОКОЛ: after"}, "Ошибка в сценарии: неверный цикл 5"},
      {{"#КОНЕЦ:2", ">СОХРАНИТЬ ПРОТОКОЛ: after"}, "Ошибка в сценарии: неверный цикл "},
      {{"#ЦИКЛ:4?v.txt", ">СОХРАНИТЬ ПРОТОКОЛ: after"}, "Ошибка в сценарии: неверный цикл 4"},
      {{"#ЦИКЛ:3?absent.txt", ">СОХРАНИТЬ ПРОТОКОЛ: after"}, "Файл не существует\r\n" + dir_ + "absent.txt"},
      {{"#[НЕЧТО] {1}", ">СОХРАНИТЬ ПРОТОКОЛ: after"}, "Ошибка в сценарии: неверная операция \r\nНЕЧТО"},
      {{"#[ЗАМЕНА КОДОВ] {1}", "/15/Таблица: absent.tab", ">СОХРАНИТЬ ПРОТОКОЛ: after"},
       "Файл не существует\r\n" + ProgramFile("absent.tab")},
      // As a code-page run records it: after the block of the output-directory options.
      {{"#[ЗАМЕНА КОДОВ] {1}", "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]", "/15/Таблица: absent.tab", ">СОХРАНИТЬ ПРОТОКОЛ: after"},
       "Файл не существует\r\n" + ProgramFile("absent.tab")},
      {{"#[ЗАМЕНА КОНТЕКСТОВ] {1}", "/1/Входной текст: первый", ">СОХРАНИТЬ ПРОТОКОЛ: after"},
       "Ошибка в сценарии: неверное число \r\nпервый"},
      {{">СОХРАНИТЬ ПРОТОКОЛ: before", "#[ЗАПИСЬ]"}, "Ошибка в сценарии: неверная операция \r\nЗАПИСЬ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script[0]);
    calls_.clear();
    TestUi().Clear();
    ScriptStopRequest = false;
    WriteScriptProtocol("script.txt", true);
    EXPECT_EQ(Run(c.script), TScriptEnd::Stopped);
    for (const std::string& call : calls_) EXPECT_EQ(call.find("after"), std::string::npos) << call;
    EXPECT_EQ(TestUi().Texts("message"), (Lines{c.message}));
    const Lines prot = ProtocolLines();
    ASSERT_GE(prot.size(), 2u);
    EXPECT_EQ(prot.back(), "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО");
    EXPECT_NE(std::find(prot.begin(), prot.end(), c.message.substr(0, c.message.find('\r'))), prot.end());
    EXPECT_TRUE(ScriptLoopStack.empty());
  }
}

TEST_F(ScriptRunTest, UnavailableCommandAndEscStop) {
  ScriptHandlers().erase("ActClearArchExecute");
  EXPECT_EQ(Run({">ОЧИСТИТЬ АРХИВ", ">СОХРАНИТЬ ПРОТОКОЛ: after"}), TScriptEnd::Stopped);
  EXPECT_TRUE(calls_.empty());

  // Esc of a run (the run record's stop flag) ends the replay before its next line.
  ScriptStopRequest = false;
  EnsureEditRec();
  RegisterScriptHandler("bbSvprotClick", [](const TScriptCall&) { EDR->StopRequested = true; });
  EXPECT_EQ(Run({">СОХРАНИТЬ ПРОТОКОЛ: first", ">ОЧИСТИТЬ ЛЕВЫЙ СПИСОК"}), TScriptEnd::StoppedByEsc);
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(EDR->StopRequested);
  // The protocol's last line gives the reason, as the closing message does.
  ASSERT_FALSE(ProtocolLines().empty());
  EXPECT_EQ(ProtocolLines().back(), "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО ПО ESC");
  EXPECT_EQ(host_.log.back(), "end 1 sbScript");
  FreeEditRec();
}

// Parameter lines of the pages: each number sets its control with its conversion.
TEST_F(ScriptRunTest, PageParametersSetTheirControls) {
  struct Case {
    int page;
    int number;
    std::string value;
    Lines log;
  };
  const Case cases[] = {
      {0, 1, "2", {"index cmbInpText_0=2 change"}},
      {0, 8, "3", {"index cmbInpcode_0=3"}},
      {0, 13, "1", {"index cmbViewProt_0=1", "colour cmbViewProt_0"}},
      {0, 5, "1", {"flag cbSubdir_0=1"}},
      {0, 5, "0", {"flag cbSubdir_0=0"}},
      {0, 3, "/home/тексты/", {"text edInpdir_0=/home/тексты/"}},
      {0, 19, "5..10", {"text edDiap1_0=5", "text edDiap2_0=10"}},
      {0, 16, "свод.txt", {}},
      {0, 99, "1", {}},
      {1, 6, "0", {"flag cbTabuse_1=0 click"}},
      {1, 14, "2", {"index cmbOutcode_1=2"}},
      {2, 12, "1", {"index cmbWork_2=1"}},
      {3, 11, "<=", {"text edLevelDir_3=  <="}},
      {3, 11, "=", {"text edLevelDir_3=   ="}},
      {3, 12, "4", {"value seLevelDir_3=4"}},
      {3, 7, "1", {"flag rbListType1_3=1"}},
      {4, 2, "/data/", {"text edInpdir_4=/data/"}},
      {4, 4, "1", {"flag cbBasePath_4=1 click"}},
  };
  for (const Case& c : cases) {
    host_.log.clear();
    ApplyScriptParam("sbScript", c.value, c.number, false, c.page, host_);
    EXPECT_EQ(host_.log, c.log) << c.page << "/" << c.number << "/" << c.value;
    EXPECT_FALSE(ScriptStopRequest);
  }
  // The summary and the output file keep separate names.
  ApplyScriptParam("sbScript", "итог.txt", 17, false, 0, host_);
  EXPECT_EQ(ScriptArgSummaryName, "свод.txt");
  EXPECT_EQ(ScriptArgOutputName, "итог.txt");
  // A drop-down index or a spin value that is no number stops the script.
  for (const auto& [page, number] : {std::pair{0, 7}, std::pair{3, 12}}) {
    ScriptStopRequest = false;
    host_.log.clear();
    ApplyScriptParam("sbScript", "два", number, false, page, host_);
    EXPECT_TRUE(ScriptStopRequest) << page << "/" << number;
    EXPECT_TRUE(host_.log.empty());
  }
}

TEST_F(ScriptRunTest, OutputDirectoryBlockSetsTheOptions) {
  OutdirOptions = TOutdirOptions{};
  const Lines block = {"1", "/out/", "1", "/work/", "0", "2", "1", "1", "_new", "bak"};
  for (size_t i = 0; i < block.size(); ++i)
    ApplyScriptParam("sbScript", block[i], static_cast<int>(i) + 1, true, 1, host_);
  EXPECT_EQ(OutdirOptions.RegWorkInd, 1);
  EXPECT_EQ(OutdirOptions.Outdir, "/out/");
  EXPECT_TRUE(OutdirOptions.SaveCopy);
  EXPECT_EQ(OutdirOptions.Rabdir, "/work/");
  EXPECT_FALSE(OutdirOptions.StructDir);
  EXPECT_EQ(OutdirOptions.ContDirInd, 2);
  EXPECT_TRUE(OutdirOptions.RenameFile);
  EXPECT_TRUE(OutdirOptions.FileRen);
  EXPECT_EQ(OutdirOptions.PostNameRen, "_new");
  EXPECT_EQ(OutdirOptions.ExtrRen, "bak");
  EXPECT_EQ(host_.log, (Lines{"outdir cmbRegWorkClick", "outdir cbSaveCopyClick", "outdir cbRenameFileClick"}));
}

TEST_F(ScriptRunTest, DialogBlocksGoToTheirOwnersAfterTheChecks) {
  Lines got;
  for (int group = 2; group <= 9; ++group)
    ScriptBlockParamHandlers()[group] = [&got, group](const std::string& block, int n, const std::string& v) {
      got.push_back(std::to_string(group) + " " + block + " /" + std::to_string(n) + "/ " + v);
      return true;
    };
  // The date block's pickers take dd.mm.yyyy; a date that does not exist stops the script.
  const std::vector<TScriptParamDef>* dates = ScriptAuxParamTable("ВЫБОР ФАЙЛОВ СПИСКА ПО ДАТЕ СОЗДАНИЯ");
  ASSERT_NE(dates, nullptr);
  int picker = 0;
  for (const TScriptParamDef& d : *dates)
    if (std::string(d.Control) == "DateTimePicker1") picker = d.Number;
  ASSERT_NE(picker, 0);
  ApplyScriptParam("sbScript", "29.02.2024", picker, true, 6, host_);
  EXPECT_FALSE(ScriptStopRequest);
  ApplyScriptParam("sbScript", "30.02.2024", picker, true, 6, host_);
  EXPECT_TRUE(ScriptStopRequest);
  EXPECT_EQ(got, (Lines{"6 ВЫБОР ФАЙЛОВ СПИСКА ПО ДАТЕ СОЗДАНИЯ /" + std::to_string(picker) + "/ 29.02.2024"}));
}

TEST_F(ScriptRunTest, UserCodeTableIsCompiledFromItsTemplate) {
  const std::string tpl = dir_ + "koi.tab";
  std::string bytes;
  for (const std::string& line : MakeCodeTableTemplate(0, 1)) bytes += line + "\r\n";
  ASSERT_TRUE(WriteFileAtomic(tpl, bytes));
  fs::remove(ToFsPath(ProgramFile("_tabdec.tab")));
  ApplyScriptParam("sbScript", tpl, 15, false, 1, host_);
  EXPECT_FALSE(ScriptStopRequest);
  std::string table;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_tabdec.tab"), table));
  EXPECT_EQ(SplitLines(table), CompileCodeTableTemplate(MakeCodeTableTemplate(0, 1)).Lines);

  // A template that does not compile stops the script and leaves the table as it was.
  ASSERT_TRUE(WriteFileAtomic(tpl, "garbage\r\n"));
  ApplyScriptParam("sbScript", tpl, 15, false, 1, host_);
  EXPECT_TRUE(ScriptStopRequest);
  std::string after;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_tabdec.tab"), after));
  EXPECT_EQ(after, table);
}

}  // namespace

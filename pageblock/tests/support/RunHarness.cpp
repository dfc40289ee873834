/*
 * Runs the page block's replacement engine for tests without its window, filling the shared state
 * from a TRunSetup. Start writes the protocol header, resets the run-wide globals, builds a fresh
 * EDR, finds the first file and enters the edit session. That session either ends or stops with
 * Waiting() true, and Step then carries it on. Finish frees the search and replacement lists and
 * the record, and both Start and the destructor call it first, so runs do not overlap in one
 * harness. RunTableOver and RunOverFile wrap this sequence for whole replacements.
 */
#include "RunHarness.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "context/BoundaryRows.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "context/Substitution.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/EditRec.h"
#include "pageblock/InputWalk.h"
#include "pageblock/LineIO.h"
#include "pageblock/RunDriver.h"

namespace {

// Indexed by protocolKind without a range check, so it must be 0 to 5. Index 4 is also the value
// Start compares with to set ProtocolOff, so the order of the names matters.
const char* const kProtocolKinds[] = {"Кратко-информационный", "Строки поиска/замены",  "Список измененных файлов",
                                      "Список неизмененных файлов", "Без протокола", "Отладочный (DblClick)"};
// Indexed by page: 0 is the context page, 1 the code page, 2 the case page.
const char* const kSessions[] = {"Контекстная замена символов", "Преобразование кодов символов",
                                 "Преобразование регистра символов"};

}  // namespace

// The intervals are global, not the harness's own: destroying one harness puts 50 ms back for any
// other still alive.
RunHarness::RunHarness() {
  SetRunEventInterval(std::chrono::milliseconds(0));
  SetLineEventInterval(std::chrono::milliseconds(0));
}

RunHarness::~RunHarness() {
  Finish();
  SetRunEventInterval(std::chrono::milliseconds(50));
  SetLineEventInterval(std::chrono::milliseconds(50));
}

// Returns false when the context table cannot be built or no file matches. A run that finds
// nothing to change still returns true and leaves only a status text.
bool RunHarness::Start(const TRunSetup& s) {
  Finish();
  // Set before anything can fail, so that after a false return Finish still frees what was built.
  started_ = true;
  if (s.startButton) SelfTestRunning = true;
  // The protocol and its header.
  ProtocolOff = false;
  BackupProtocol();
  InitProtocol(ProtocolMode != 0);
  AppendProtocolLine(ProtocolHeaderLine());
  AppendProtocolLine("~~Сеанс:    " + std::string(kSessions[s.page]));
  for (const auto& [search, replace] : s.table)
    AppendProtocolLine("            " + search + "  -->  " + (replace.empty() ? "тождественная замена" : replace));
  AppendProtocolLine("~~Протокол: " + std::string(kProtocolKinds[s.protocolKind]));
  AppendProtocolLine(std::string(40, '='));
  // Raised only after the header, so the header lines are appended with ProtocolOff false even for
  // kind 4.
  ProtocolOff = s.protocolKind == 4;

  // The run-wide state of the driver and the line interpreter.
  ResetContextStateForTests();
  StartBoundaryPending = !ScriptRunning;
  FirstFileOfRun = true;
  RunEndReached = false;
  InfoTextShown = false;
  EscPressed = false;
  RereadPending = SetstPending = SetcnPending = ReplaceFailed = InBoundaryContexts = false;
  ReturnPending = false;
  ReturnGroupHeader.clear();
  BlockInfoText.clear();
  CurrentListRow = 1;
  HoldOutputLines = false;
  HeldOutputLines.Clear();

  // A fresh record from the page's options.
  FreeEditRec();
  CreateEditRec();
  TEditRec& e = *EDR;
  for (auto* list : {&e.CurrentFileParts, &e.FileProtocolLines, &e.InputList, &e.WorkList1, &e.WorkList2,
                     &e.PushBackLabels})
    *list = std::make_unique<TStringList>();
  e.Statistics.assign(1, TStatis{});
  e.StatisIndex = 0;
  e.ChangedFilesGrid = std::make_unique<TGridModel>();
  e.ChangedFilesGrid->Rows = {{"", ""}, {"", ""}};
  e.PageIndex = s.page;
  e.BinaryFilesChoice = -1;
  // An unset or negative shared width falls back to 120.
  e.ProtLineWidth = ProtLineWidth > 0 ? ProtLineWidth : 120;
  e.IncludeSubdirs = s.subdirs;
  e.ProtocolOnly = s.protocolOnly;
  e.ProtocolKind = s.protocolKind;
  e.StatisticsOn = s.statistics;
  e.IgnoreCase = s.page == 0 && s.ignoreCase;
  e.ByFileList = s.byFileList;
  e.InputCode = s.inputCode;
  // On the other two pages the output code starts at 0 and is derived from the input code once the
  // first file is found.
  e.OutputCode = s.page == 1 ? s.outputCode : 0;
  e.SummaryFileOn = s.page == 0 && s.summary;
  e.SummaryShortName = s.summaryName;
  e.OutputShortName = s.outputShortName;

  PageRunOptions = TPageRunOptions{};
  PageRunOptions.InputKind = s.inputKind;
  PageRunOptions.OutputKind = s.outputKind;
  PageRunOptions.Regime = s.byFileList ? RegimeByFileList : RegimeByContent;
  PageRunOptions.OutputField = s.outdir.Outdir;
  PageRunOptions.PageInputCode = s.inputCode;
  PageRunOptions.InputCodeText = s.inputCodeText;
  PageRunOptions.OutputCodeText = s.outputCodeText;
  PageRunOptions.CaseWork = s.caseWork;
  PageRunOptions.LineRangeOn = s.page == 0 && s.lineRange;
  LineRangeFirst = s.rangeFirst;
  LineRangeLast = s.rangeLast;
  OutdirOptions = s.outdir;

  // The input: a directory, a file, or the clipboard's text as "_tmpf.txt".
  std::string masks = s.masks;
  const std::string tmpf = ProgramFile("_tmpf.txt");
  if (s.inputKind == InputFromClipboard) ClipboardToFile(tmpf);
  if (s.inputKind == InputFromDirectory) {
    e.BaseDir = AddBackslash(s.input);
  } else if (s.byFileList) {
    e.BaseDir.clear();
  } else if (s.inputKind == InputFromFile) {
    // Splits at the last slash: "/tmp/in/a.txt" gives the base "/tmp/in/" and the mask "a.txt".
    // Without a slash rfind gives npos, npos + 1 wraps to 0, and the base is empty with the whole
    // name as mask.
    e.BaseDir = s.input.substr(0, s.input.rfind('/') + 1);
    masks = s.input.substr(s.input.rfind('/') + 1);
    e.IncludeSubdirs = false;
    if (s.statistics) e.Statistics[0].FileName = s.input;
  } else {
    masks = tmpf;
    e.BaseDir = ProgramDir();
    e.IncludeSubdirs = false;
    if (s.statistics) e.Statistics[0].FileName = s.input;
  }
  AppendProtocolLine("~~Базовый каталог: " + e.BaseDir);
  AppendProtocolLine(std::string(40, '='));
  AppendProtocolLine(">");
  PrepareEditWalk(masks);
  if (s.byFileList) {
    e.ListIndex = 0;
    e.TemplateText = s.masks;
    e.InputList->LoadFromFile(s.inputKind == InputFromFile ? s.input : tmpf);
  }

  // The table of the context page.
  if (s.page == 0) {
    ContextTable t;
    t.Titles = {"", "Поиск", "Замена", ""};
    for (const auto& [search, replace] : s.table) t.Rows.push_back({"", search, replace, ""});
    if (!Raise(BuildContextLists(t))) return false;
  }
  if (e.SummaryFileOn) {
    std::remove(ProgramFile("_sharf.txt").c_str());
    WriteFileAtomic(ProgramFile("_sharf.txt"), "");
  }
  // The first file.
  if (NextListFile()) {
    // NextListFile answers true when there is no file to take, so this is the branch of an empty
    // walk.
    Ui().Status("Файл заданного типа не найден");
    return false;
  }
  e.ProgressCount = 1;
  e.StepMode = StepStart;
  // Off the code page the output follows the input: input code 0 gives output 0, 1 gives 3 and 2
  // gives 4. Input code 3 is itself turned into 4 and the output stays 0.
  if (s.page != 1) {
    if (e.InputCode == 3) e.InputCode = 4;
    else e.OutputCode = e.InputCode == 0 ? 0 : e.InputCode == 1 ? 3 : 4;
  } else {
    // The two lists number UTF-16 differently: 5 on the input side, 8 on the output side.
    e.InputUtf16 = s.inputCode == 5;
    e.OutputUtf16 = s.outputCode == 8;
  }
  RunEditSession();
  if (EDR && EDR->LDir->Empty() && EDR->StepMode != StepStop)
    Ui().Status(s.page == 0 ? "Kонтекст не найден" : s.page == 1 ? "Kодировки совпали" : "Регистры совпали");
  return true;
}

// EDR and LDir are tested first because this may be asked before Start or after Finish, when there
// is no record.
bool RunHarness::Waiting() const { return EDR && EDR->LDir && !EDR->LDir->Empty() && EDR->StepMode != StepStop; }

void RunHarness::Step(int code) { RunEditStep(code); }

// Does nothing unless a Start came before, so it can be called repeatedly.
void RunHarness::Finish() {
  if (!started_) return;
  started_ = false;
  FreeContextLists(SearchPatList, ReplacePatList);
  FreeEditRec();
  HoldOutputLines = false;
  HeldOutputLines.Clear();
}

std::string RunHarness::LastStatus() const {
  const auto st = TestUi().Texts("status");
  return st.empty() ? std::string() : st.back();
}

std::vector<std::string> RunHarness::ProtocolLines() {
  std::string bytes;
  if (!ReadWholeFile(ProgramFile("_protoc.txt"), bytes)) return {};
  return SplitLines(bytes);
}

// The first ">" line, which Start writes last in the header, opens the body and is left out; a
// later ">" is kept, since a line is stored before it is compared.
std::vector<std::string> RunHarness::ProtocolBody() {
  const auto all = ProtocolLines();
  std::vector<std::string> body;
  bool in = false;
  for (const auto& l : all) {
    if (in) body.push_back(l);
    if (l == ">") in = true;
  }
  return body;
}

// False covers both a start that failed and a run still waiting after the replace-all step.
bool RunHarness::RunTableOver(const std::string& inputDir, const std::string& outputDir,
                              std::vector<std::pair<std::string, std::string>> table) {
  CreateSysStores();  // as the page block prepares every run
  TRunSetup s;
  s.input = inputDir;
  s.masks = "*.txt";
  s.table = std::move(table);
  s.outdir.Outdir = outputDir;
  if (!Start(s)) return false;
  if (Waiting()) Step(StepReplaceAll);
  return !Waiting();
}

std::string RunHarness::Messages() {
  std::string all;
  for (const std::string& m : TestUi().Texts("message"))
    if (m.rfind("Редакторский диалог закончен", 0) != 0) all += m + "\n";
  return all;
}

// The mask takes every .txt in "in", so other files left there are run too. The old output is
// removed first, so an empty result means this run wrote no file or an empty one, not that a stale
// one was read.
std::string RunHarness::RunOverFile(const TempTree& tree, const std::string& text,
                                    std::vector<std::pair<std::string, std::string>> table) {
  tree.Write("in/t.txt", text);
  std::remove(tree("out/t.txt").c_str());
  EXPECT_TRUE(RunTableOver(tree("in"), tree("out/"), std::move(table)));
  Finish();
  return tree.Exists("out/t.txt") ? tree.Read("out/t.txt") : std::string();
}

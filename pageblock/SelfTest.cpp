#include "pageblock/SelfTest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>

#include "context/BoundaryRows.h"
#include "context/ContextErrors.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/ContextTableFile.h"
#include "context/LineInterpreter.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/Fields.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "pageblock/InputWalk.h"
#include "pageblock/PageRun.h"
#include "pageblock/RunDriver.h"
#include "pageblock/RunOptions.h"

std::function<void()> SelfTestStepDialog;
std::function<bool(const std::string& scriptFile)> SelfTestScriptReplay;
std::function<std::string()> SelfTestListReport;
std::function<std::function<void()>()> SelfTestKeepFileLists;
const TKeptStartState kKeptForTests(SelfTestStepDialog, SelfTestScriptReplay, SelfTestListReport,
                                    SelfTestKeepFileLists);

namespace {

const char* const kCrLf = "\r\n";

// The texts of the run's own protocol stay Russian while the test window is open, so that they
// match the Russian references.
std::string Rus(const char* text) { return TranslateStr(text, KeepRussianTexts); }
// The report (the memo, saved as the work protocol) and the status speak the interface language.
std::string Tr(const char* text) { return TranslateStr(text); }

std::string LineLabel() { return Rus("~~Строка: "); }
std::string EndLine() { return Rus("~~~ Конец сеанса редактирования ~~~"); }

// The grid of the comparison: both files side by side, the shorter one padded with empty rows.
const std::string& Row(const std::vector<std::string>& rows, int i) {
  static const std::string empty;
  return i >= 0 && i < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(i)] : empty;
}

int MarkerRow(const std::vector<std::string>& rows, int n) {
  const std::string marker = LineLabel() + std::to_string(n);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == marker) return static_cast<int>(i);
  return -1;
}

// The first row of each marker "~~Строка: " n in the rows, by n. The comparison walks these
// instead of every number up to the last one, so a reference with a huge line number costs no
// more than one with a small one.
std::map<int, int> MarkerRows(const std::vector<std::string>& rows) {
  std::map<int, int> out;
  const std::string label = LineLabel();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].compare(0, label.size(), label) != 0) continue;
    const std::string number = rows[i].substr(label.size());
    if (!IsDigits(number) || number.size() > 9 || (number.size() > 1 && number[0] == '0')) continue;
    out.emplace(std::atoi(number.c_str()), static_cast<int>(i));
  }
  return out;
}

// The number after the ":" of the last row holding the line label; -1 when there is none or it
// is no number.
int LastMarkerNumber(const std::vector<std::string>& rows) {
  const std::string label = LineLabel();
  for (size_t i = rows.size(); i-- > 0;) {
    if (rows[i].find(label) == std::string::npos) continue;
    const std::string number = Trim(rows[i].substr(rows[i].find(':') + 1));
    return IsDigits(number) && number.size() < 9 ? std::atoi(number.c_str()) : -1;
  }
  return -1;
}

int EndRow(const std::vector<std::string>& rows) {
  const std::string end = EndLine();
  for (size_t i = rows.size(); i-- > 0;)
    if (rows[i] == end) return static_cast<int>(i);
  return -1;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  lines = SplitLines(bytes);
  return true;
}

void Status(const TSelfTestReport& report, const char* text) {
  if (report.Status) report.Status(Tr(text));
}

void AddHeader(TSelfTestReport& report) {
  for (const char* line : {"ОШИБКИ ПРИ ТЕСТИРОВАНИИ", "/ ЭТ - строка эталона,", "  РТ - результ тестирования /:",
                           "===========================", ""})
    report.Lines.push_back(Tr(line));
}

void AddTitle(TSelfTestReport& report, const std::string& number) {
  report.Lines.push_back(Tr("ТЕСТ N ") + number);
  report.Lines.push_back("");
}

void AddSuccess(TSelfTestReport& report) {
  for (const char* line : {"Тест прошел успешно:", "различий с эталоном нет", ""}) report.Lines.push_back(Tr(line));
}

// The closing lines; the mark moves below them and the memo becomes the work protocol.
void Close(TSelfTestReport& report) {
  for (const char* line : {"============================", "Конец протокола тестирования", ""})
    report.Lines.push_back(Tr(line));
  report.Mark = static_cast<int>(report.Lines.size());
  if (!report.SaveAsProtocol())
    ShowMsg(TranslateStr("Ошибка ввода/вывода") + kCrLf + ProgramFile(kWorkProtocolFile), 2);
}

// A test that could not be compared (its test file, table, reference or replay failed) is that
// test's failure: its report says why, and a series goes on with the next test.
void AddFailure(TSelfTestReport& report, const std::string& expected, const std::string& got) {
  report.Lines.push_back(Tr("ЭТ: ") + expected);
  report.Lines.push_back(Tr("РТ: ") + got);
  report.Lines.push_back("");
}

// A fresh run record set up for one file of the program folder, written as an external run (its
// output goes to the program folder's work file), protocol only, with the line protocol.
void PrepareTestRecord(const std::string& testFile, bool ignoreCase) {
  FreeEditRec();
  CreateEditRec();
  TEditRec& e = *EDR;
  for (auto* list : {&e.CurrentFileParts, &e.FileProtocolLines, &e.InputList, &e.WorkList1, &e.WorkList2,
                     &e.PushBackLabels, &e.PushBackLines, &e.BlockList, &e.GroupStack, &e.ReturnStack})
    *list = std::make_unique<TStringList>();
  e.MaskText = testFile;
  e.TemplateText = testFile;
  e.BaseDir = ProgramDir();
  e.NoPageStatus = true;
  e.EditorDriven = false;
  e.PageIndex = 0;
  e.InputCode = 0;
  e.OutputCode = 0;
  e.IncludeSubdirs = false;
  e.ProtocolOnly = true;
  e.ProtocolKind = 1;
  e.ProtLineWidth = 70;
  e.StatisticsOn = false;
  e.ByFileList = false;
  e.IgnoreCase = ignoreCase;
  e.BinaryFilesChoice = -1;
  e.Statistics.assign(1, TStatis{});
  e.StatisIndex = 0;
  e.ChangedFilesGrid = std::make_unique<TGridModel>();
  e.ChangedFilesGrid->Rows = {{"", ""}, {"", ""}};
  PageRunOptions = TPageRunOptions{};
  PrepareEditWalk(testFile);
  ScriptRunning = false;
}

void FinishContextRun() {
  FreeContextLists(SearchPatList, ReplacePatList);
  if (CloseStepDialog) CloseStepDialog();
  FreeEditRecWhenIdle();
  HoldOutputLines = false;
  HeldOutputLines.Clear();
  Ui().BusyCursor(false);
  // An Esc pressed in the test's run-step dialog stops no later run.
  ForgetEsc();
}

// Appends the lines of the memo from the second on to the open series file, then the separator.
std::string SeriesPart(const TSelfTestReport& report) {
  std::string part;
  for (size_t i = 1; i < report.Lines.size(); ++i) part += report.Lines[i] + kCrLf;
  part += kCrLf + std::string(41, '\\') + kCrLf + kCrLf;
  return part;
}

template <class RunOne>
void RunSeries(TSelfTestReport& report, int from, int to, int last, RunOne runOne) {
  from = std::min(from, last);
  to = std::min(to, last);
  const std::string file = ProgramFile(kSelfTestSeriesFile);
  RemoveOwnFile(file);
  std::string collected;
  bool written = WriteFileAtomic(file, collected);
  for (int k = std::max(from, 1); k <= to; ++k) {
    runOne(k);
    const std::string part = SeriesPart(report);
    collected += part;
    written = written && AppendToFile(file, part);
  }
  if (!written) ShowMsg(TranslateStr("Ошибка ввода/вывода") + kCrLf + file, 2);
  report.Lines = SplitLines(collected);
  Ui().BusyCursor(false);
}

}  // namespace

// ---- The tests ----

const std::vector<TContextTestCase>& ContextTestCases() {
  static const std::vector<TContextTestCase> cases = [] {
    std::vector<TContextTestCase> v;
    for (int k = 1; k <= 7; ++k) {
      const std::string base = "_tstcnt" + std::to_string(k);
      TContextTestCase c{base + ".txt", base + ".tab", "", std::to_string(k), "", base + ".prt"};
      if (k == 3) {
        c.SecondTable = "_tstcnt31.tab";
        c.Number = "3.1";
        c.SecondNumber = "3.2";
      }
      v.push_back(c);
    }
    return v;
  }();
  return cases;
}

const std::vector<TScriptTestCase>& ScriptTestCases() {
  static const std::vector<TScriptTestCase> cases = [] {
    std::vector<TScriptTestCase> v;
    for (int k = 1; k <= 12; ++k) {
      const std::string base = "_tstscr" + std::to_string(k);
      v.push_back({base + ".txt", base + ".prt", std::to_string(k)});
    }
    return v;
  }();
  return cases;
}

// ---- The report ----

std::string TSelfTestReport::Text() const {
  std::string text;
  for (const std::string& line : Lines) text += line + kCrLf;
  return text;
}

bool TSelfTestReport::SaveAsProtocol() const { return WriteFileAtomic(ProgramFile(kWorkProtocolFile), Text()); }

bool TSelfTestReport::AllPassed() const {
  const std::string title = ::Tr("ТЕСТ N ");
  const std::string success = ::Tr("Тест прошел успешно:");
  int titles = 0;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (Lines[i].rfind(title, 0) != 0) continue;
    ++titles;
    if (i + 2 >= Lines.size() || Lines[i + 2] != success) return false;
  }
  return titles > 0;
}

// ---- Comparisons ----

std::string DamagedContextReference(const std::vector<std::string>& reference) {
  const int last = LastMarkerNumber(reference);
  if (last < 1) return Tr("нет строк \"~~Строка: \" с номером");
  if (MarkerRow(reference, last) < 0) return Tr("нет строки \"~~Строка: ") + std::to_string(last) + "\"";
  if (EndRow(reference) < 0) return Tr("нет строки конца сеанса редактирования");
  return {};
}

std::vector<std::string> CompareContextProtocol(const std::vector<std::string>& reference,
                                                const std::vector<std::string>& protocol) {
  std::vector<std::string> out;
  const int last = LastMarkerNumber(reference);
  const std::map<int, int> refRows = MarkerRows(reference), protRows = MarkerRows(protocol);
  auto rowOf = [](const std::map<int, int>& rows, int n) {
    const auto it = rows.find(n);
    return it == rows.end() ? -1 : it->second;
  };
  // The numbers 1 .. last that either side has a marker for, in order.
  std::set<int> numbers;
  for (const auto* rows : {&refRows, &protRows})
    for (const auto& [n, row] : *rows)
      if (n >= 1 && n <= last) numbers.insert(n);
  for (const int n : numbers) {
    const int r = rowOf(refRows, n);
    const int p = rowOf(protRows, n);
    // The block of line n ends before the next marker of the reference: the empty row above the
    // marker of line n + 1 still belongs to it, the empty row above a later marker does not. The
    // last block runs to the end of the reference: the count of found contexts, the end line and
    // whatever a test adds after it (the cells of test 7) are compared with it.
    int end = static_cast<int>(reference.size()) - 1;
    if (const int next = rowOf(refRows, n + 1); next >= 0) {
      end = next - 1;
    } else if (const auto later = refRows.upper_bound(n + 1); later != refRows.end() && later->first <= last) {
      end = later->second - 2;
    }
    const std::string title = Tr("~~Строка:  ") + std::to_string(n);
    if (p >= 0 || r < 0) {
      for (int k = r + 1; k <= end; ++k) {
        const std::string& want = Row(reference, k);
        const std::string& got = Row(protocol, p + (k - r));
        if (want == got) continue;
        out.push_back(title);
        out.push_back(Tr("ЭТ: ") + want);
        out.push_back(Tr("РТ: ") + got);
        out.push_back("");
        break;
      }
    } else {
      out.push_back(title);
      out.push_back(Tr("ЭТ: ") + Row(reference, r + 2));
      out.push_back(Tr("РТ: ") + Tr("Нет отредактированной строки"));
      out.push_back("");
    }
  }
  return out;
}

std::vector<std::string> CompareScriptProtocol(const std::vector<std::string>& reference,
                                               const std::vector<std::string>& protocol) {
  const int rows = static_cast<int>(std::max(reference.size(), protocol.size()));
  for (int i = 4; i < rows; ++i) {
    if (Row(reference, i) == Row(protocol, i)) continue;
    return {Tr("ЭТ: ") + Row(reference, i), Tr("РТ: ") + Row(protocol, i), ""};
  }
  return {};
}

// ---- Context tests ----

void RunContextTest(TSelfTestReport& report, bool series, const std::string& testFile, const std::string& tableFile,
                    bool secondPart, const std::string& number, const std::string& referenceFile) {
  Status(report, "Тестирование контекстной замены ...");
  ForgetEsc();
  Ui().BusyCursor(true);
  // 1. A fresh work protocol.
  InitProtocol(false);
  ProtocolOff = false;
  AppendProtocolLine(Rus("~~~~ Контекстная замена символов ~~~~"));
  AppendProtocolLine("");
  // 2. The stores of the context language.
  SelfTestRunning = true;
  FreeSysLists();
  CreateSysStores();
  const std::string testNumber = number.substr(0, number.find('.'));
  if (testNumber == "5" || testNumber == "7") ArchiveCells.Clear();
  // 3. The run record for the one test file, and what the run-step dialog shows of it: a
  // context replacement of a Windows-1251 file, whatever run came before.
  ResetRunCells(false);
  PrepareTestRecord(testFile, testNumber != "6");
  TPageSnapshot page;
  page.Page = 0;
  page.InputCode = 0;
  page.ProtocolKind = EDR->ProtocolKind;
  SetStepDialogTitles(page);

  auto fail = [&](const std::string& expected, const std::string& got) {
    if (!secondPart) {
      report.Lines.clear();
      AddHeader(report);
    }
    AddTitle(report, number);
    AddFailure(report, expected, got);
    Close(report);
    FinishContextRun();
  };

  // 4. The query file, loaded and compiled as the page loads and starts it.
  ContextTable grid;
  grid.Titles = {"", Rus("КОНТЕКСТ ПОИСКА"), Rus("КОНТЕКСТ ЗАМЕНЫ"), ""};
  ContextStatus status = LoadContextTable(grid, ProgramFile(tableFile), false);
  if (status.Ok()) status = BuildContextLists(grid);
  if (!status.Ok()) {
    ReportContextStatus(status);
    fail(Tr("Таблица контекстов ") + tableFile, Tr("Таблица не загружена или не компилируется"));
    return;
  }
  // 5. The test file.
  if (report.ShowContextPage) report.ShowContextPage();
  if (NextListFile()) {
    if (report.Status) report.Status(Tr("Не найден тестовый файл") + " " + testFile);
    fail(Tr("Тестовый файл ") + testFile, Tr("Не найден тестовый файл"));
    return;
  }
  // 6. The run: to the end of the file in a series, else stepped by the user in the run-step
  // dialog.
  const bool stepped = !series && SelfTestStepDialog;
  EDR->ProgressCount = 1;
  EDR->StepMode = stepped ? StepStart : StepReplaceFile;
  ResetEditFileState();
  RunEditSession();
  if (stepped && EDR && EDR->LDir && !EDR->LDir->Empty()) SelfTestStepDialog();
  // 7. The cells of test 7.
  if (testNumber == "7")
    for (int i = 1; i < ArchiveCells.Count(); ++i) AppendProtocolLine(ArchiveCells[i]);
  // 8. The reference and the protocol.
  std::vector<std::string> reference, protocol;
  const bool referenceRead = ReadLines(ProgramFile(referenceFile), reference);
  const std::string damage = referenceRead ? DamagedContextReference(reference) : Tr("файл не читается");
  if (!damage.empty()) {
    fail(Tr("Эталон ") + referenceFile + ": " + damage, Tr("Сравнение с эталоном не выполнено"));
    return;
  }
  if (!ReadLines(ProgramFile(kWorkProtocolFile), protocol)) protocol.clear();
  // 9. The title.
  if (!secondPart) {
    report.Lines.clear();
    AddHeader(report);
  }
  AddTitle(report, number);
  // 10. The differences; 11. or the success lines.
  const std::vector<std::string> differences = CompareContextProtocol(reference, protocol);
  report.Lines.insert(report.Lines.end(), differences.begin(), differences.end());
  if (differences.empty()) AddSuccess(report);
  // 12.
  Close(report);
  Status(report, "Тестирование контекстной замены закончено");
  FinishContextRun();
}

void RunContextTestNumber(TSelfTestReport& report, bool series, int k) {
  if (k < 1 || k > 7) return;
  const TContextTestCase& c = ContextTestCases()[static_cast<size_t>(k - 1)];
  RunContextTest(report, series, c.TestFile, c.Table, false, c.Number, c.Reference);
  if (!c.SecondTable.empty()) RunContextTest(report, series, c.TestFile, c.SecondTable, true, c.SecondNumber, c.Reference);
}

// ---- Script tests ----

void RunScriptTest(TSelfTestReport& report, const std::string& scriptFile, const std::string& referenceFile,
                   const std::string& number) {
  Status(report, "Тестирование сценария ...");
  Ui().BusyCursor(true);
  SelfTestRunning = true;
  ScriptStopRequest = false;
  // The test scripts name their folders relative to the program folder, where they lie: the
  // replay and the list's report run with it as the current folder, and the previous one is put
  // back.
  std::error_code ec;
  const std::filesystem::path previous = std::filesystem::current_path(ec);
  std::filesystem::current_path(ToFsPath(ProgramDir()), ec);
  // 1, 2. The replay of the script to its end.
  const std::string script = ProgramFile(scriptFile);
  std::string problem;
  if (!FileExists(script)) problem = Tr("Не найден тестовый сценарий");
  else if (!SelfTestScriptReplay || !SelfTestScriptReplay(script)) problem = Tr("Выполнение сценария недоступно");
  // 3. The left list's information goes to the script protocol.
  if (problem.empty() && SelfTestListReport) WriteScriptProtocol(SelfTestListReport(), false);
  if (!previous.empty()) std::filesystem::current_path(previous, ec);
  // 4. The comparison.
  report.Lines.clear();
  AddHeader(report);
  AddTitle(report, number);
  std::vector<std::string> reference, protocol;
  if (!problem.empty()) {
    AddFailure(report, Tr("Сценарий ") + scriptFile, problem);
  } else if (!ReadLines(ProgramFile(referenceFile), reference) || reference.size() < 5) {
    AddFailure(report, Tr("Эталон ") + referenceFile + ": " + Tr("файл не читается или пуст"),
               Tr("Сравнение с эталоном не выполнено"));
  } else {
    if (!ReadLines(ProgramFile(kScriptProtocolFile), protocol)) protocol.clear();
    const std::vector<std::string> differences = CompareScriptProtocol(reference, protocol);
    report.Lines.insert(report.Lines.end(), differences.begin(), differences.end());
    if (differences.empty()) AddSuccess(report);
  }
  // 5.
  Close(report);
  Status(report, "Тестирование сценария закончено");
  FreeEditRecWhenIdle();
  Ui().BusyCursor(false);
}

void RunScriptTestNumber(TSelfTestReport& report, int k) {
  if (k < 1 || k > 12) return;
  const TScriptTestCase& c = ScriptTestCases()[static_cast<size_t>(k - 1)];
  RunScriptTest(report, c.Script, c.Reference, c.Number);
}

// ---- Series ----

void RunContextTestSeries(TSelfTestReport& report, int from, int to) {
  RunSeries(report, from, to, 7, [&](int k) { RunContextTestNumber(report, true, k); });
}

void RunScriptTestSeries(TSelfTestReport& report, int from, int to) {
  RunSeries(report, from, to, 12, [&](int k) { RunScriptTestNumber(report, k); });
}

// ---- The user's protocols ----

namespace {

// The user's protocols, each with the name it is set aside under.
const char* const kRunProtocols[] = {kWorkProtocolFile, kOldProtocolFile, kTotalProtocolFile, kScriptProtocolFile};
static_assert(std::size(kRunProtocols) == std::size(kKeptProtocolFiles));

void RemoveProgramFile(const char* name) { RemoveOwnFile(ProgramFile(name)); }

// A file of the program folder renamed over another one; a failure is reported.
bool MoveProgramFile(const char* from, const char* to) {
  std::error_code ec;
  RemoveOwnFile(ProgramFile(to));
  RenameOwnFile(ToFsPath(ProgramFile(from)), ToFsPath(ProgramFile(to)), ec);
  if (ec) ReportFileNotWritten(ProgramFile(to), ec.value());
  return !ec;
}

}  // namespace

std::function<void()> KeepRunProtocols() {
  std::vector<size_t> aside;
  for (size_t k = 0; k < std::size(kRunProtocols); ++k) {
    // A copy left by a test window that never closed (the program was ended) is replaced: what
    // stands in the protocol's place now is newer.
    if (FileExists(ProgramFile(kRunProtocols[k])) && MoveProgramFile(kRunProtocols[k], kKeptProtocolFiles[k]))
      aside.push_back(k);
    else
      RemoveProgramFile(kKeptProtocolFiles[k]);
  }
  return [aside] {
    if (FileExists(ProgramFile(kWorkProtocolFile))) MoveProgramFile(kWorkProtocolFile, kSelfTestProtocolFile);
    for (const char* protocol : kRunProtocols) RemoveProgramFile(protocol);
    for (const size_t k : aside) MoveProgramFile(kKeptProtocolFiles[k], kRunProtocols[k]);
  };
}

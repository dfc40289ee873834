#include "pageblock/PageContinue.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "foundation/EditRec.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "pageblock/ContinueRecord.h"
#include "pageblock/InputWalk.h"
#include "pageblock/LineIO.h"
#include "pageblock/OutputPlacement.h"
#include "pageblock/RunFileNames.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/RunDriver.h"
#include "pageblock/RunOptions.h"
#include "pageblock/RunProgress.h"
#include "pageblock/ScriptRun.h"
#include "pageblock/ScriptWriter.h"
#include "pageblock/UserCodeTable.h"
#include "pageblock/WorkFiles.h"

namespace fs = std::filesystem;

namespace {

const char* const kCrLf = "\r\n";

std::string Lines2(const char* first, const char* second) { return TranslateStr(first) + kCrLf + TranslateStr(second); }

bool AskYes(const std::string& text) {
  return Ui().Ask(text, "Korvix", BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes;
}

void NoPauseFiles() { ShowMsg(Lines2("Продолжение редактирования невозможно", "из-за отсутствия файлов восстановления"), 2); }

// The lines of a saved list text (each item + CR LF); no empty item from the final line end.
std::vector<std::string> ListLines(const std::string& text) {
  std::vector<std::string> lines = SplitLinesAt(text, kCrLf);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void SetList(TStringList& list, const std::string& text) {
  list.Clear();
  for (const std::string& line : ListLines(text)) list.Add(line);
}

bool RunWaits() { return EDR && EDR->LDir && !EDR->LDir->Empty(); }

// The warning that the paused input changed meanwhile, naming it as the user knows it: the
// clipboard and a list read by its contents reach the run as the work file "_tmpf.txt".
std::string InputChangedText(const TPageSnapshot& p, const std::string& input) {
  const std::string changed = kCrLf + TranslateStr("изменен после приостановки редактирования.") + kCrLf;
  if (input == ProgramFile(kClipboardListFile)) {
    const char* name = p.InputKind == InputFromClipboard  ? "Буфер обмена"
                       : p.InputKind == InputFromLeftList  ? "Левый список"
                       : p.InputKind == InputFromRightList ? "Правый список"
                                                           : nullptr;
    if (name) return TranslateStr(name) + changed + TranslateStr("Редактирование начинается с начала текста.");
  }
  return TranslateStr("Файл ") + input + changed + TranslateStr("Редактирование файла начинается с его начала.");
}

// The list of changed files of the continued run begins with those the paused run changed before
// the file the run goes on with (each with where the counts stood as it began): no file the run
// changed is missing from it, and the file gone on with comes in again when it ends changed (an
// older pause file without the marks gives them empty).
// With no file (a continue that passes over the paused file, which a continue before it finished)
// every row stays.
void KeepChangedFilesBefore(TEditRec& e, const std::vector<std::pair<std::string, std::string>>& changed,
                            const std::vector<TStatisMark>& marks, const std::pair<std::string, std::string>* file) {
  const size_t kept =
      file ? static_cast<size_t>(std::find(changed.begin(), changed.end(), *file) - changed.begin()) : changed.size();
  if (!e.ChangedFilesGrid) e.ChangedFilesGrid = std::make_unique<TGridModel>();
  auto& rows = e.ChangedFilesGrid->Rows;
  rows.assign(1, {"", ""});
  for (size_t k = 0; k < kept; ++k) rows.push_back({changed[k].first, changed[k].second});
  rows.push_back({"", ""});
  e.ChangedFileMarks.assign(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(std::min(kept, marks.size())));
  e.ChangedFileMarks.resize(kept);
}

// The counts of the paused run taken up by the continued one: as they stood at the pause
// (mark null), or as they stood when the file the run goes on with began (the entry of its
// directory keeps the names the paused run gave it).
void TakeUpCounts(TEditRec& e, const TPauseState& s, const TStatisMark* mark) {
  std::vector<TStatis> statistics = s.Statistics;
  e.FoundCount = mark ? mark->FoundCount : s.FoundCount;
  if (mark) {
    statistics.resize(static_cast<size_t>(mark->Entries));
    TStatis& last = statistics.back();
    const std::string dirName = last.DirName, fileName = last.FileName;
    last = mark->Last;
    last.DirName = dirName;
    last.FileName = fileName;
  }
  e.FileStartMark = mark ? *mark : s.FileStart;
  if (!e.StatisticsOn) return;
  e.Statistics = std::move(statistics);
  e.StatisIndex = static_cast<int>(e.Statistics.size()) - 1;
}

// The protocol of the paused run goes on (steps of "Использовать режим дозаписи в протокол").
void ContinueProtocol(const TPageSnapshot& page, const std::string& baseDir) {
  RestoreProtocol();
  AppendProtocolLine("");
  AppendProtocolLine(ProtocolHeaderLine());
  AppendProtocolLine(TranslateStr("~~Сеанс:    ") + StepDialogTitles.Title + TranslateStr(" (продолжение)"));
  // The kind line of the page's own header ("~~Протокол: " + the kind), the last but one line.
  const std::vector<std::string> header = PageProtocolHeader(page);
  if (header.size() >= 2) AppendProtocolLine(header[header.size() - 2]);
  AppendProtocolLine(std::string(40, '='));
  AppendProtocolLine(TranslateStr("~~Базовый каталог: ") + baseDir);
  AppendProtocolLine(std::string(40, '='));
}

// What is left to do when the continuation ends, whichever way.
struct TEnd {
  const TContinueHost& host;
  bool gaugeShown = false;
  bool protocolKept = false;  // the protocol as "Продолжить" found it is kept in "_oldprot.txt"
  bool wentOn = false;        // the run went on
  // The output-directory options the continue found: the run went on with its own, and the
  // page's come back (a replay saves them into the page's section at its next command).
  TOutdirOptions outdirFound = OutdirOptions;
  ~TEnd() {
    EndDoneRecord();
    OutdirOptions = outdirFound;
    // A continuation that does not go on leaves the protocol as it found it: the preparation's
    // header of a new run goes, and no heading of a continuation is written.
    if (protocolKept && !wentOn) RestoreProtocol();
    const bool scriptGoesOn = ScriptRunning && !ScriptStopRequest;
    if (gaugeShown && !scriptGoesOn && host.Run.Gauge) host.Run.Gauge(false);
    if (!scriptGoesOn) Ui().BusyCursor(false);
    FreeContextLists(SearchPatList, ReplacePatList);
    FreeEditRecWhenIdle();
    // The Esc that stopped this run stops no later one; a replay tells it at its end.
    if (!ScriptRunning) ForgetEsc();
  }
};

// The continuation dialog's choices as a script records them (the block
// "[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]").
TScriptControls ContinuationControls(const TContinueChoice& c) {
  TScriptControls v;
  v.Values["rgEdCont"] = std::to_string(c.Start);
  v.Values["rgEdPat"] = std::to_string(c.Patterns);
  v.Values["rgEdProt"] = std::to_string(c.Protocol);
  const bool chosen = c.Start == ContinueAtChosenFile;
  v.Values["ChosenDir"] = chosen ? c.ChosenDir : std::string();
  v.Values["ChosenName"] = chosen ? c.ChosenName : std::string();
  return v;
}

// The page as the paused run read it. A pause keeps it whole: the continue reads nothing of the
// page as it stands (its input folder and masks are asked about when the page names others, its
// table is the user's choice). An older pause file keeps the run's output (the kind, the field,
// "Только протокол"), its code pages in and out with their texts, its case work, its user code
// table, whether it ignored the letters' case and whether its line range was on, and the rest is
// the page's; one older still keeps none of it.
TPageSnapshot PausedRunPage(const TPageSnapshot& page, const TPauseState& s) {
  if (s.HasPage) {
    TPageSnapshot run = s.Page;
    run.Page = page.Page;
    return run;
  }
  TPageSnapshot run = page;
  if (!s.HasRun) return run;
  const TPageRunOptions& o = s.Run;
  run.OutputKind = o.OutputKind;
  run.Output = o.OutputField;
  run.ProtocolOnly = o.ProtocolOnly;
  run.InputCode = o.PageInputCode;
  run.OutputCode = o.PageOutputCode;
  run.InputCodeText = o.InputCodeText;
  run.OutputCodeText = o.OutputCodeText;
  run.UseUserTable = o.UseUserTable;
  run.CaseWork = o.CaseWork;
  run.IgnoreCase = o.IgnoreCase;
  run.LineRangeOn = o.LineRangeOn;
  return run;
}

// A folder the paused run wrote into (its output folder, or the working folder of its copies)
// that has gone since the pause: the continue cannot write where the paused run wrote. Empty when
// none has. A folder named by list parameters, or the folders a list names, are known only as
// each file is placed; one the paused run had written nothing into yet is made as the run makes it.
std::string PausedRunsFolderGone(const TPauseState& s) {
  std::vector<std::string> folders;
  if (s.HasRun) {
    if (s.Run.OutputKind != OutputToDirectory || s.Run.ProtocolOnly) return {};
    folders.push_back(s.Outdir.Outdir);
    if (s.Outdir.RegWorkInd == RegWorkToSourceDir && s.Outdir.SaveCopy) folders.push_back(s.Outdir.Rabdir);
  } else if (s.HasStart) {
    folders = {s.OutputFolder, s.CopiesFolder};
  }
  for (const std::string& folder : folders) {
    const std::string dir = AddBackslash(Trim(folder));
    if (dir.size() < 2 || dir.front() != '/' || dir.find('&') != std::string::npos || DirExists(dir)) continue;
    const fs::path at = ToFsPath(dir);
    if (std::any_of(s.Written.begin(), s.Written.end(),
                    [&](const std::string& file) { return PathIsInside(ToFsPath(file), at); }))
      return DelBackslash(dir);
  }
  return {};
}

// Under a replay the choices are the script's, recorded when the user made them; a file the
// paused run did not change cannot be gone on with. False (the script told why) when the script
// holds no choice the continuation can take.
bool ScriptContinueChoice(const TContinueRequest& request, TContinueChoice& choice) {
  const TScriptContinuation given = ScriptArgContinuation;
  ScriptArgContinuation = {};
  if (!given.Given || given.Start < ContinueAtPausedPosition || given.Start > ContinueAtChosenFile) {
    ReportScriptError(TranslateStr("Ошибка в сценарии: не заданы параметры продолжения редактирования"));
    return false;
  }
  choice.Start = given.Start;
  choice.Patterns = given.Patterns;
  choice.Protocol = given.Protocol;
  choice.File = request.PausedFile;
  if (given.Start != ContinueAtChosenFile) return true;
  if (std::find(request.ChangedFiles.begin(), request.ChangedFiles.end(), std::make_pair(given.Dir, given.Name)) ==
      request.ChangedFiles.end()) {
    ReportScriptError(TranslateStr("Файл для продолжения редакции не найден") + kCrLf + given.Dir + given.Name);
    return false;
  }
  choice.ChosenDir = given.Dir;
  choice.ChosenName = given.Name;
  choice.File = given.Dir + given.Name;
  return true;
}

// A continue that goes back to the file chosen from the list of changed files edits the files from
// it on again: those a run of the pause edited in place (its result replaced the file) from their
// originals, each with the backup that holds it (redo: every file with a backup of the run; the
// walk reaches those from the chosen file on). A file of the list from the chosen one on that was
// edited in place and has no backup would be edited a second time: the user is asked first, naming
// them (a replay, which cannot ask, says so and stops). False when not agreed.
bool AgreedToEditAgain(const TPauseFiles& files, const TContinueChoice& choice, const std::string& baseDir,
                       std::vector<std::pair<std::string, std::string>>& redo) {
  redo.clear();
  // The first backup of each file (its original), and whether it is there still.
  std::map<std::string, std::string> backupOf;
  for (const auto& [backup, file] : RunBackupsMade()) backupOf.emplace(file, backup);
  std::set<std::string> redone;
  for (const auto& [file, backup] : backupOf)
    if (FileExists(backup)) {
      redo.emplace_back(file, backup);
      redone.insert(file);
    }
  std::set<std::string> replaced;
  for (const TFinishedFile& f : files.State.Finished)
    if (ReplacedInPlace(f)) replaced.insert(f.Path);
  const auto& rows = files.ChangedFiles;
  std::vector<std::string> again;
  std::set<std::string> named;
  for (auto row = std::find(rows.begin(), rows.end(), std::make_pair(choice.ChosenDir, choice.ChosenName));
       row != rows.end(); ++row) {
    const std::string file = baseDir + row->first + row->second;
    if (!redone.count(file) && (backupOf.count(file) || replaced.count(file)) && named.insert(file).second)
      again.push_back(file);
  }
  if (again.empty()) return true;
  std::string text = TranslateStr("Файлы, отредактированные на месте без резервных копий, будут отредактированы повторно:");
  for (const std::string& file : again) text += kCrLf + file;
  if (ScriptRunning) {
    ShowMsg(text + kCrLf + TranslateStr("Продолжение редактирования не выполнено."), 2);
    return false;
  }
  return Ui().Ask(text + kCrLf + TranslateStr("Продолжить процесс редактирования?"), "Korvix", BtnYes | BtnNo,
                  UiAnswer::No) == UiAnswer::Yes;
}

}  // namespace

bool PartialOutputChanged(const std::string& partialFile, const std::string& inputFile) {
  std::ifstream partial(ToFsPath(partialFile), std::ios::binary);
  std::ifstream input(ToFsPath(inputFile), std::ios::binary);
  if (!partial || !input) return true;
  char a[4096], b[4096];
  for (;;) {
    partial.read(a, sizeof a);
    const std::streamsize n = partial.gcount();
    if (n == 0) return false;
    input.read(b, n);
    if (input.gcount() != n || !std::equal(a, a + n, b)) return true;
  }
}

bool ContinuePageRun(const TPageSnapshot& p, const TContinueHost& host) {
  if (p.Page < 0 || p.Page > 2) return false;
  // An Esc heard before the press is no Esc of this run.
  ForgetEsc();
  if (ScriptRunning) ScriptProtocolOn = true;
  // While a script is recorded, a continuation its replay would refuse is refused first.
  if (ScriptRecording && !ScriptRunning) {
    TScriptPageParams params;
    if (host.Run.ScriptParams && host.Run.ScriptParams(p.Page, params) &&
        RefusedPageRunRecord(params, ScriptArgFiles) != PageRunRecord::NotRecorded)
      return false;
  }
  // A page that holds no pause says so at once, before anything is asked or prepared.
  if (!PauseFilesPresent(p.Page)) {
    NoPauseFiles();
    return false;
  }
  // 4, 5. The pause files of the page, read before anything is asked: what they hold decides it.
  TPauseFiles files;
  std::string error;
  if (!ReadPauseFiles(p.Page, files, error)) {
    ShowMsg(error, 2);
    if (ScriptRunning) ScriptStopRequest = true;
    return false;
  }
  // A continue of this pause ended outright (killed) or stopped has left what it did on record: the
  // files it finished are finished, the paused one too perhaps. A damaged record is refused as a
  // damaged state file is: taken as it reads, it would have files edited twice.
  bool pausedFinished = false;
  if (!TakeUpDoneRecord(p.Page, files, pausedFinished, error)) {
    ShowMsg(error, 2);
    if (ScriptRunning) ScriptStopRequest = true;
    return false;
  }
  const TPauseState& s = files.State;
  // A continue that came to its end but could not mark the pause spent (a full disk) has said so
  // on its record: the pause is spent now, where it can be written.
  if (files.RunEnded && s.Standing != TPauseStanding::Spent) {
    SpendPause(p.Page, files.StateBytes);
    files.State.Standing = TPauseStanding::Spent;
  }
  // A pause is continued once: the run that continued it has ended. One that another run of the
  // page has overtaken since, by editing files (perhaps the files this one would edit once more),
  // goes on only when the user says so.
  switch (s.Standing) {
    case TPauseStanding::Spent:
      ShowMsg(Lines2("Нет приостановленного сеанса редактирования для продолжения:",
                     "приостановленный сеанс уже продолжен и закончен."),
              1);
      if (ScriptRunning) ScriptStopRequest = true;
      return false;
    case TPauseStanding::Overtaken:
      if (Ui().Ask(TranslateStr("После приостановки сеанса другой сеанс редактирования этой страницы изменил файлы.") +
                       kCrLf + TranslateStr("Продолжение может отредактировать их повторно.") + kCrLf +
                       TranslateStr("Продолжить приостановленный сеанс?"),
                   "Korvix", BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes) {
        if (ScriptRunning) ScriptStopRequest = true;
        return false;
      }
      break;
    case TPauseStanding::Open:
      break;
  }
  // The continue writes where the paused run wrote, or nowhere: a folder of its results that has
  // gone is said before anything is asked or written.
  if (const std::string gone = PausedRunsFolderGone(s); !gone.empty()) {
    ShowMsg(Lines2("Продолжение редактирования невозможно:", "каталог записи приостановленного сеанса не найден") +
                kCrLf + gone,
            2);
    if (ScriptRunning) ScriptStopRequest = true;
    return false;
  }
  // 2. The question. A replay goes on as its recording did: the answers that let it go on were
  // yes, and so are those of the questions below.
  if (!ScriptRunning && !AskYes(TranslateStr("Будут восстановлены параметры редактирования") + kCrLf +
                                TranslateStr("после прерывания предыдущего сеанса.") + kCrLf +
                                TranslateStr("Продолжить процесс редактирования?")))
    return false;
  // 3. A new run from the page as the paused run took it: the continue walks, writes, reads and
  // converts as the paused run did, whatever the page shows now, and the page stays as the user
  // set it.
  const TPageSnapshot run = PausedRunPage(p, s);
  StepDialogTitles.DebugButton = p.Page == 0 && run.ProtocolKind == 5 && DebugTraceOn;
  StepDialogTitles.CodeNames.clear();
  StepDialogTitles.RunCodeNames.clear();
  Ui().BusyCursor(true);
  TEnd end{host};
  BackupProtocol();
  end.protocolKept = true;
  TakeRunOptions(run);
  if (!PrepareEditSession(run, true, false, s.HasRun ? &s.Outdir : nullptr)) return false;
  TEditRec& e = *EDR;
  // The user code table the paused run converted with, whatever has been compiled since.
  if (s.HasPage && e.UseUserTable) {
    if (!s.HasUserTable) DropRunUserTable();
    else if (!TakeRunUserTable(s.UserTable)) {
      ShowMsg(TranslateStr("Файл состояния прерванного сеанса испорчен") + kCrLf + PauseStateFile(p.Page), 2);
      if (ScriptRunning) ScriptStopRequest = true;
      return false;
    }
  }
  // Where the page as it stands would walk: the continue asks before it walks the paused run's
  // folder and masks instead (the run of an older pause file was prepared from the page).
  std::string pageBase = e.BaseDir, pageTemplate = e.TemplateText;
  if (s.HasPage) PageWalkStart(p, pageBase, pageTemplate);
  // The run goes on as the paused run went, whether or not the program was started again since:
  // a run begun by a start button keeps no ".bak" of the files it replaces in place, one that no
  // start button began keeps one of each.
  e.PageStarted = s.PageStarted;
  // The backups of the paused run are this run's: the originals they hold are never replaced.
  TakeUpRunBackups(s.Backups);
  // Its results under names of their own too: one is replaced only when its input is edited again.
  TakeUpRunResults(s.Results);
  // Nor does it take a file the paused run wrote as an input (an output folder inside the tree).
  for (const std::string& file : s.Written) NoteRunWrote(file);
  // A run with the summary file goes on with it, one without it without it.
  if (s.ListFileInput != e.ByFileList || (s.HasOutput && s.SummaryFileOn != e.SummaryFileOn)) {
    ShowMsg(Lines2("Сеанс продолжения имеет другой режим замены.", "Проверьте входные параметры."), 1);
    return false;
  }
  // A run over a list goes on with its own list, as it took it at its start: the list the page
  // shows may have been sorted or cut during the pause, or filled with the run's own results.
  if (e.ByFileList && s.HasProgress) {
    e.InputList->Clear();
    for (const std::string& item : s.Inputs) e.InputList->Add(item);
  }
  // 6. The base directory of the paused run.
  if (s.BaseDir != pageBase) {
    if (!ScriptRunning && !AskYes(TranslateStr("Входной каталог предыдущего сеанса: ") + s.BaseDir + kCrLf +
                TranslateStr("Входной каталог текущего сеанса   : ") + pageBase + kCrLf + " " + kCrLf +
                TranslateStr("Продолжить с предыдущим входным каталогом?")))
      return false;
  }
  if (s.BaseDir != e.BaseDir) {
    e.BaseDir = s.BaseDir;
    e.LDir->Clear();
    e.DirMarks.clear();
    PushEditDir(e.BaseDir);
  }
  // 8. Its file masks.
  std::string masks = p.Masks;
  if (s.TemplateText != pageTemplate) {
    if (!ScriptRunning && !AskYes(TranslateStr("Шаблоны файлов предыдущего сеанса: ") + s.TemplateText + kCrLf +
                TranslateStr("Шаблоны файлов текущего сеанса   : ") + pageTemplate + kCrLf + " " + kCrLf +
                TranslateStr("Продолжить с предыдущими шаблонами?")))
      return false;
    masks = s.TemplateText;
    if (host.SetMasks) host.SetMasks(masks);
    e.TemplateText = s.TemplateText;
    SetList(*e.MaskList, s.MaskListText);
  }
  // 9. The paused file below the base directory.
  std::string pausedDir = s.CurrentDir;
  if (!e.BaseDir.empty() && pausedDir.compare(0, e.BaseDir.size(), e.BaseDir) == 0)
    pausedDir = pausedDir.substr(e.BaseDir.size());
  e.ContinueText = pausedDir + s.CurrentFile;
  // 10. The line range, the gauge and the archive of cells of the paused run.
  LineRangeFirst = s.LineRangeFirst;
  LineRangeLast = s.LineRangeLast;
  if (p.Page == 0) {
    const bool rangeOn = run.LineRangeOn || s.LineRangeFirst != 1 || s.LineRangeLast != -1;
    PageRunOptions.LineRangeOn = rangeOn;
    if (host.SetLineRange) host.SetLineRange(rangeOn, s.LineRangeFirst, s.LineRangeLast);
  }
  e.ProgressCount = s.FilesDone;
  e.GaugeMax = s.GaugeMax;
  SetList(ArchiveCells, s.ArchiveText);
  // 11. The gauge.
  Ui().Progress(std::max(e.ProgressCount, 1), e.GaugeMax, {});
  if (host.Run.Gauge) host.Run.Gauge(true);
  end.gaugeShown = true;
  // 12. The user's choice.
  TContinueRequest request;
  request.InputField = p.Input;
  request.BaseDir = e.BaseDir;
  request.Masks = masks;
  request.PausedFile = pausedDir + s.CurrentFile;
  request.ChangedFiles = files.ChangedFiles;
  TContinueChoice choice;
  if (ScriptRunning) {
    if (!ScriptContinueChoice(request, choice)) return false;
  } else if (!host.Ask || !host.Ask(request, choice)) {
    if (host.Run.Status) host.Run.Status({});
    return false;
  }
  const bool atPause = choice.Start == ContinueAtPausedPosition;
  const bool chosen = choice.Start == ContinueAtChosenFile;
  // Going back to a file of the list edits the files from there on again: those the paused run
  // edited in place from their originals, kept in its backups. One without a backup would be
  // edited a second time, which the user agrees to first (a replay cannot: it stops).
  std::vector<std::pair<std::string, std::string>> redo;
  if (chosen && !AgreedToEditAgain(files, choice, e.BaseDir, redo)) {
    if (host.Run.Status) host.Run.Status({});
    if (ScriptRunning) ScriptStopRequest = true;
    return false;
  }
  // The summary file keeps the short name the run was given (asked again only of the files of
  // an older pause, which did not keep it).
  if (e.SummaryFileOn) {
    if (s.HasOutput) {
      e.SummaryShortName = s.SummaryShortName;
    } else if (!AskSummaryShortName(run)) {
      if (host.Run.Status) host.Run.Status({});
      return false;
    }
  }
  // 13. The masks the paused run had still to walk.
  if (!chosen) SetList(*e.MaskList, s.PendingMasks);
  // 14. The file to go on with.
  std::string targetDir = s.CurrentDir, targetName = s.CurrentFile;
  if (chosen) {
    targetDir = e.BaseDir + choice.ChosenDir;
    targetName = choice.ChosenName;
  }
  // 15. Where in it.
  // A file begins at its first line, inside a line range too: the lines before it are carried.
  const int firstLine = 1;
  if (atPause) {
    // The line in hand with the replacements taken in it, and the line as it was read (an older
    // pause file has only the first).
    e.InputLine = s.InputLine;
    e.SavedInputLine = s.HasReadLine ? s.ReadLine : s.InputLine;
    // A conversion takes its line whole, from its start, whatever an older pause file holds.
    e.LinePos = p.Page == 0 ? s.LastMatchPos : 1;
    e.LineNumber = s.LineNumber;
    e.NewOutputPending = false;
  } else {
    e.InputLine.clear();
    e.LinePos = 1;
    e.LineNumber = firstLine;
    e.NewOutputPending = true;
  }
  e.PrevLineNumber = 0;
  // 16. The context table: the paused run's or the page's.
  if (p.Page == 0) {
    ContextTable table = p.Table;
    if (choice.Patterns == 0) {
      if (s.HasPage) {
        table = s.Page.Table;
      } else if (!files.HasContexts) {
        NoPauseFiles();
        return false;
      } else {
        table.Rows = files.Contexts;
      }
      if (host.SetTable) host.SetTable(table);
    } else if (!TableHasSearch(table)) {
      // The page's table holds no context (its query file moved or written over since): the
      // continue is refused as a new run is, and the pause stays.
      ShowMsg(Lines2("Не задана таблица контекстов на", "странице контекстной замены"), 1);
      if (ScriptRunning) ScriptStopRequest = true;
      return false;
    }
    if (!Raise(BuildContextLists(table))) return false;
    // A pause of this run keeps the table it runs with.
    RunPageSnapshot.Table = table;
  }
  if (!SetRunCodes(run)) return false;
  // 17.
  if (e.StatisticsOn && !e.Statistics.empty()) e.Statistics[0].DirName = GetCurrentFileDir(true);
  // 19. The walk to the file.
  e.DirSearchOpen = e.FileSearchOpen = false;
  if (host.StepPanel) host.StepPanel(TranslateStr("Идет поиск файла редактирования ..."));
  // A file that has gone since the pause is handed over all the same, at its place in the walk.
  const std::string input = AddBackslash(targetDir) + targetName;
  e.AwaitedFile = input;
  for (;;) {
    if (NextListFile()) {
      // (A list whose question about the missing file was answered "Нет" has said it stopped.)
      if (EDR && !e.AwaitedFile.empty() && host.Run.Status)
        host.Run.Status(TranslateStr("Файл для продолжения редакции не найден"));
      return false;
    }
    if (!EDR) return false;
    const std::string top = (*e.LDir)[e.LDir->Count() - 1];
    if (top == targetDir && e.CurrentFileName == targetName) break;
  }
  e.AwaitedFile.clear();
  // The file has gone: the run goes on with the files after it, and says which file it misses
  // (a list's question has named it already, and the answer "Да" goes on).
  const bool gone = !FileExists(input);
  if (gone && !e.ByFileList)
    ShowMsg(TranslateStr("Файл для продолжения редакции не найден") + kCrLf + input + kCrLf +
                TranslateStr("Редактирование продолжается со следующего файла"),
            1);
  // The files the paused run finished are never edited again, unless the run goes back to a file
  // it changed (and so edits the files from that one on again: a later pause of it passes over
  // only those of them taken in place).
  if (s.HasProgress) TakeUpFinishedFiles(chosen ? StillFinishedGoingBackTo(s.Finished, input) : s.Finished, !chosen);
  // The paused file itself is finished when a continue before this one finished it and was then
  // ended outright (or it is the file such a continue went back to, which stands in its place):
  // it is passed over as the rest of what that continue finished, and the run goes on from the
  // counts, the list of changed files and the output it left.
  const bool passOver = pausedFinished && !chosen && !gone && FinishedBeforePause(input);
  // The partial output of the paused file: a copy, so the pause stays whole until the run that
  // continues it ends.
  const std::string efout = files.OutputFile;
  if (!gone && !passOver && (efout.empty() || !FileExists(efout))) {
    NoPauseFiles();
    return false;
  }
  e.FileChanged = false;
  const std::pair<std::string, std::string> goneOnWith{GetCurrentFileDir(false), targetName};
  KeepChangedFilesBefore(e, files.ChangedFiles, s.ChangedFileStarts, passOver ? nullptr : &goneOnWith);
  // A file changed since the paused run began it (another program added to it, or rewrote it):
  // the partial output no longer matches it, and written on it would cut the file short. It is
  // edited again from its start.
  bool goOnInFile = atPause && !gone && !passOver;
  if (goOnInFile && s.InputSize >= 0) {
    std::int64_t size = -1, time = 0;
    InputFileStamp(input, size, time);
    if (size != s.InputSize || time != s.InputTime) {
      ShowMsg(InputChangedText(run, input), 1);
      goOnInFile = false;
      e.NewOutputPending = true;
    }
  }
  // Where the run stood as the file it goes on with began: nowhere for a file gone on with at the
  // pause (the run goes on from the pause), else the file's start (a chosen file without its
  // mark, in files of an older pause, has none).
  const TStatisMark* mark = goOnInFile || passOver ? nullptr : &s.FileStart;
  if (chosen) {
    const auto row = std::find(files.ChangedFiles.begin(), files.ChangedFiles.end(),
                               std::make_pair(choice.ChosenDir, choice.ChosenName));
    const size_t at = static_cast<size_t>(row - files.ChangedFiles.begin());
    mark = at < s.ChangedFileStarts.size() ? &s.ChangedFileStarts[at] : nullptr;
  }
  // The counts of the whole run go on: from the pause, or from the start of the file edited again
  // (a chosen file without its mark starts them anew).
  if (s.HasCounts && (mark || !chosen)) TakeUpCounts(e, s, mark);
  // So does its output: the summary file, or what it had put into a list or onto the clipboard.
  if (s.HasOutput) {
    const size_t kept = goOnInFile || passOver ? s.Output.size()
                        : mark     ? static_cast<size_t>(std::max<std::int64_t>(mark->OutputBytes, 0))
                                   : 0;
    const std::string output = s.Output.substr(0, std::min(kept, s.Output.size()));
    if (e.SummaryFileOn) {
      const std::string summary = ProgramFile(kSummaryFile);
      if (!WriteFileAtomic(summary, output)) {
        ReportFileNotWritten(summary, errno);
        return false;
      }
    } else if (PageRunOptions.OutputKind != OutputToDirectory) {
      e.GatheredOutput = output;
      e.GatheredFor = PageRunOptions.OutputKind;
      // The list the run fills shows what the run had put into it.
      if (PageRunOptions.OutputKind != OutputToClipboard)
        LoadResultIntoList(PageRunOptions.OutputKind == OutputToLeftList ? 0 : 1, SplitLinesAt(output, kCrLf));
    }
  }
  // From here on what the run does is on record as it goes, after what a continue of the same
  // pause ended outright or stopped left there; a run whose record cannot be written does not
  // begin.
  if (!(passOver ? BeginDoneRecord(p.Page, files, {}, {})
                 : BeginDoneRecord(p.Page, files, goneOnWith.first, goneOnWith.second))) {
    if (ScriptRunning) ScriptStopRequest = true;
    return false;
  }
  // The file gone on with, and the files after it, from their originals (the walk puts back those
  // of the files after it as it takes them).
  RedoFromOriginals(std::move(redo));
  if (!gone) switch (PutOriginalBack(input)) {
      case TRedo::Failed:
        ShowMsg(EDR->StopError, 2);
        return false;
      case TRedo::Restored: RecountCurrentFile(input); break;
      case TRedo::None: break;
    }
  if (goOnInFile) {
    const std::string work = CurrentRunWorkFile();
    // With the summary file the run's output is that file, put back above; the file in hand is
    // not written.
    if (!e.SummaryFileOn) {
      std::error_code ec;
      RemoveOwnFile(work);
      if (!CopyAsNew(ToFsPath(efout), ToFsPath(work), ec)) {
        ShowMsg(RunIoErrorText(IoResultCode(ec.value(), efout)) + " " + efout, 2);
        return false;
      }
      NoteRunWorkFile(work);
    }
    // Lines changed before the pause are in the partial output (or in the summary file since the
    // file began), replacements taken in the line in hand in that line: the file counts as
    // changed.
    const bool changedBefore = e.SummaryFileOn
                                   ? s.HasOutput && static_cast<std::int64_t>(s.Output.size()) > s.FileStart.OutputBytes
                                   : PartialOutputChanged(efout, input);
    if (changedBefore || e.InputLine != e.SavedInputLine)
      e.FileChanged = e.LineTouched = e.FileAltered = true;
    // A find met in the file before the pause, one left as it stood too, makes the file one the
    // run found in (its result is delivered), as without the pause.
    if (s.HasCounts && s.FoundCount > s.FileStart.FoundCount) e.FileChanged = e.LineTouched = true;
    // So do the characters its code page lacked, written as "?" before the pause: the protocol
    // counts them with the file.
    if (s.HasLostChars) e.LostChars = s.LostChars;
    // The line in hand is a found line (the summary file's, the protocol's) when the paused run
    // had found in it, whatever the continue finds in the rest of it: a pause between the passes
    // over a line comes after a pass that found (one that finds nothing ends the line), which
    // left the next pass to begin past the line's start or changed the line. (Paused at a find,
    // the continue finds it again.)
    e.LineFoundBeforePause = p.Page == 0 && (e.LinePos > 1 || e.InputLine != e.SavedInputLine);
    // The lines that follow are written as the paused run wrote them: held (an emptied line
    // leaves the file) and put after the partial output at the file's end.
    ResumeFileOutput(work);
  } else {
    e.InputLine.clear();
    e.SavedInputLine.clear();
    e.OutputLine.clear();
    e.LineNumber = firstLine;
    e.PrevLineNumber = 0;
    e.LinePos = 1;
  }
  // While a script is recorded, a continuation that goes on is: the page as it stands now, the
  // choices and ">ПРОДОЛЖИТЬ"; the run's steps and answers go onto that line.
  if (ScriptRecording && !ScriptRunning) {
    TScriptPageParams params;
    if (host.Run.ScriptParams && host.Run.ScriptParams(p.Page, params)) {
      const TScriptControls continuation = ContinuationControls(choice);
      const PageRunRecord recorded = RecordPageRun(params, ScriptArgFiles, &continuation);
      if (recorded == PageRunRecord::NoUserTable || recorded == PageRunRecord::NoScriptQuery) return false;
      e.StepsRecorded = recorded == PageRunRecord::Written;
    }
  }
  // 18. The protocol, now that the run goes on; it names the file that has gone.
  if (choice.Protocol == 0) ContinueProtocol(run, e.BaseDir);
  if (gone) AppendProtocolLine(ProtocolText("~~Файл для продолжения редакции не найден: ") + input);
  end.wentOn = true;
  // A file that has gone, or that a continue before this one finished, is passed over by the
  // driver, which goes on with the next one.
  e.PassOverCurrentFile = gone || passOver;
  if (host.StepPanel) host.StepPanel(TranslateStr("Выберите клавишу редактирования"));
  e.StepMode = StepStart;
  e.RowIndex = 0;
  // A stop by Esc or by the window's close leaves a pause of this run in place of the one it
  // continues.
  e.ContinuesPause = true;
  if (host.Run.Panels) host.Run.Panels({}, TranslateStr("Сброс - Esc"));
  RunEditSession();
  if (host.Run.EndPanels) host.Run.EndPanels();
  if (RunWaits()) {
    if (ScriptRunning) {
      ReplayScriptSteps();
    } else {
      if (EDR->StepMode != StepStop && EDR->StepMode != StepFinish && ShowStepDialogModal) ShowStepDialogModal();
      StopWaitingRun();
    }
  } else if (p.Page == 0 && EDR && EDR->InputLine.empty() && EDR->StepMode != StepStop &&
             EDR->StepMode != StepFinish) {
    if (host.Run.Status) host.Run.Status(TranslateStr("Kонтекст не найден"));
  }
  // A run that came to its end, or that the user ended ("Закончить"), spends this pause: a second
  // continue would edit the files from the paused one on a second time. One that paused again has
  // left its own pause in the place of this one. Any other stop (Esc, the window's close, a
  // signal, an error, a write that failed; a stop that came where no pause of its own could be
  // taken) leaves this pause as it is, with the record of the files the run finished: the next
  // continue goes on with the first file it had not finished, as after a kill. The end is on the
  // record first: whatever ends the writing of the spent pause (a kill, a full disk), the next
  // "Продолжить" knows the run came to its end, and delivers nothing again.
  if (EDR && !EDR->PausedByUser && (EDR->FinishedByUser || EDR->StepMode != StepStop)) {
    RecordRunEnded();
    SpendPause(p.Page, files.StateBytes);
  }
  TellRunStop(host.Run);
  return true;
}

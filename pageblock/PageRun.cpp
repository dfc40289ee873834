#include "pageblock/PageRun.h"

#include <QTime>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "context/BoundaryRows.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "context/LineRanges.h"
#include "context/Substitution.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FindMask.h"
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
#include "pageblock/OutdirOptions.h"
#include "pageblock/OutputPlacement.h"
#include "pageblock/RunFileNames.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/RunAnswers.h"
#include "pageblock/RunDriver.h"
#include "pageblock/ScriptArgs.h"
#include "pageblock/ScriptRun.h"
#include "pageblock/UserCodeTable.h"
#include "pageblock/WorkFiles.h"

namespace fs = std::filesystem;

TStepDialogTitles StepDialogTitles;
std::function<void()> ShowStepDialogModal;
std::int64_t GaugeStepsAtMost = std::int64_t{1} << 30;
TPageSnapshot RunPageSnapshot;
const TKeptStartState kKeptForTests(StepDialogTitles, ShowStepDialogModal, GaugeStepsAtMost, RunPageSnapshot);

namespace {

const char* const kCrLf = "\r\n";

const char* const kSessions[] = {"Контекстная замена символов", "Преобразование кодов символов",
                                 "Преобразование регистра символов"};
const char* const kProtocolKinds[] = {"Кратко-информационный",      "Строки поиска/замены",  "Список измененных файлов",
                                      "Список неизмененных файлов", "Без протокола",         "Отладочный (DblClick)"};
// Page 1's header: the input item's text, then the output item's.
const char* const kCodeInputs[] = {"               из W1251 ", "               из DOS ", "               из KOI8-R ",
                                   "               из Lat1 ", "               из TAB_AUTO "};
const char* const kCodeOutputs[] = {"в W1251",  "в W1251lw ", "в W1251up", "в DOS",     "в KOI8-R",
                                    "в Lat1",   "в LatN",     "в Rus",     "в TAB_USER"};
const char* const kCaseWorks[] = {"               на нижний регистр", "               на верхний регистр",
                                  "               на противоположный"};

std::string Keep(const std::string& text) { return TranslateStr(text, KeepRussianTexts); }
std::string Lines2(const char* first, const char* second) { return TranslateStr(first) + kCrLf + TranslateStr(second); }

bool IsName(const std::string& text, const char* name) { return LowerCaseRu(Trim(text)) == LowerCaseRu(name); }

// 1 "Clipboard", 2 "LeftList", 3 "RightList", else 0.
int SpecialNameCode(const std::string& text) {
  if (IsName(text, "Clipboard")) return 1;
  if (IsName(text, "LeftList")) return 2;
  if (IsName(text, "RightList")) return 3;
  return 0;
}

// Whether a folder's tree holds anything but folders (links as files, never followed).
bool FolderHoldsAFile(const fs::path& dir) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (!it->is_directory(ec) || it->is_symlink(ec)) return true;
  return false;
}

bool SamePath(const std::string& a, const std::string& b) {
  if (Trim(a).empty() || Trim(b).empty()) return Trim(a) == Trim(b);
  const fs::path pa = ToFsPath(AddBackslash(Trim(a))), pb = ToFsPath(AddBackslash(Trim(b)));
  return PathIsInside(pa, pb) && PathIsInside(pb, pa);
}


void RemoveFile(const std::string& path) { RemoveOwnFile(path); }

void HostStatus(const TPageRunHost& host, const std::string& text) {
  if (host.Status) host.Status(text);
  else Ui().Status(text);
}

// The page-1 texts of a code item beyond the fixed table: the box's text.
std::string CodeInputText(const TPageSnapshot& p) {
  if (p.InputCode >= 0 && p.InputCode < 5) return Keep(kCodeInputs[p.InputCode]);
  return "               " + Keep("из ") + p.InputCodeText + " ";
}
std::string CodeOutputText(const TPageSnapshot& p) {
  if (p.OutputCode >= 0 && p.OutputCode < 9) return Keep(kCodeOutputs[p.OutputCode]);
  return Keep("в ") + p.OutputCodeText;
}

// The text of a code-page box before its "(" (the code page chosen by number).
std::string BeforeParen(const std::string& text) { return Trim(text.substr(0, text.find('('))); }

// lbTitle0_4 of the run-step dialog: the codes of the run by name.
std::string StepCodeNames(const TPageSnapshot& p) {
  static const char* const kShort[] = {"WIN", "DOS", "KOI", "NONE"};
  if (p.Page != 1) {
    const std::string n = p.InputCode >= 0 && p.InputCode < 4 ? kShort[p.InputCode] : "WIN";
    return n + " --> " + n;
  }
  static const char* const kIn[] = {"WIN", "DOS", "KOI", "LAT1", "NONE", "UNCD", "UTF8", "WIN1251", "DOS866"};
  std::string in = p.InputCode >= 0 && p.InputCode < 9 ? kIn[p.InputCode] : BeforeParen(p.InputCodeText);
  std::string out;
  switch (p.OutputCode) {
    case 3: out = "DOS"; break;
    case 4: out = "KOI"; break;
    case 5: out = "LAT1"; break;
    case 6: out = "LATN"; break;
    case 7: out = "RUS"; break;
    case 8: out = "UNCD"; break;
    case 9: out = "UTF8"; break;
    case 10: out = "WIN1251"; break;
    case 11: out = "DOS866"; break;
    case 12: out = BeforeParen(p.OutputCodeText); break;
    default: out = "WIN";
  }
  return in + " --> " + out;
}

// A single file to edit is taken by the walk, whose masks take wildcards and ignore the case of
// letters: the name stands for a file when its folder holds one that the walk would take.
bool SingleInputFound(const std::string& input) {
  if (FileExists(input)) return true;
  const size_t slash = input.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : input.substr(0, slash + 1);
  const std::string masks = slash == std::string::npos ? input : input.substr(slash + 1);
  std::error_code ec;
  for (fs::directory_iterator it(ToFsPath(dir), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name;
    if (it->is_directory(ec) || !FromFsPath(it->path().filename(), name)) continue;
    for (size_t from = 0;;) {
      const size_t semi = masks.find(';', from);
      const std::string mask = Trim(masks.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
      if (!mask.empty() && MatchesFindMask(name, mask)) return true;
      if (semi == std::string::npos) break;
      from = semi + 1;
    }
  }
  return false;
}

// Why the file that "Входной файл" names cannot be the run's input, as the system's I/O code of
// opening it for reading (0: it can); a folder is refused before. The list of a run by the list
// of files is read before the run starts, so it must open; a single file to edit must be there
// too: a run over nothing would end as done, and a script would go on after it as if the file
// had been edited.
int InputFileRefusal(const std::string& input, bool list) {
  if (!list) return SingleInputFound(input) ? 0 : IoResultCode(ENOENT, input);
  try {
    (void)FileSizeOf(input);
  } catch (const FileIoError& err) {
    return err.code;
  }
  return 0;
}

}  // namespace

void AdoptTypedOutput(int page, const std::string& output, const std::string& workDir) {
  if (page < 0 || page > 2 || SpecialNameCode(output) != 0) return;
  TOutdirOptions o = ReadOutdirSection(page);
  const std::string out = Trim(output), work = Trim(workDir);
  bool changed = false;
  if (!out.empty() && !SamePath(out, o.Outdir)) {
    o.Outdir = out;
    // Writing into the working folder, the output folder is the working one.
    if (o.RegWorkInd != RegWorkToSourceDir) o.Rabdir = out;
    changed = true;
  }
  if (!work.empty() && !SamePath(work, o.Rabdir)) {
    o.Rabdir = work;
    changed = true;
  }
  if (changed) WriteOutdirSection(page, o);
}

// The run-wide cells of the run driver and the line interpreter, as a new run begins.
void ResetRunCells(bool keep) {
  if (!ScriptRunning) FirstFileOfRun = true;
  StartBoundaryPending = true;
  RunEndReached = false;
  // A second preparation of the same run comes after its table was compiled: what the compiler
  // found stays.
  if (!keep) EditBlockOpened = false;
  LineEndsCRLF = LineEndOwed = RereadPending = SetstPending = SetcnPending = false;
  ReplaceFailed = InBoundaryContexts = InfoTextShown = EscPressed = false;
  // A context written into the archive of cells by an earlier run (a self-test's) is no step of
  // this one.
  ArchiveCellTarget = false;
  SetcnReturn = false;
  LangRun.ReturnDue = LangRun.ReturnKeepsBlock = LangRun.BlockBreakPending = false;
  LangRun.LineRestored = LangRun.BlockClosedOnLine = LangRun.BlockEndLineAdded = false;
  BlockReplaced = SummaryHasOutput = BoundaryOutputWritten = false;
  HoldOutputLines = false;
  HeldOutputLines.Clear();
  CurrentGroupHeader.clear();
  ReturnGroupHeader.clear();
  BlockInfoText.clear();
  ReturnPending = false;
  CurrentListRow = 1;
}

namespace {

// A fresh record with the lists a run uses.
void NewRecord() {
  CreateEditRec();
  TEditRec& e = *EDR;
  for (auto* list : {&e.CurrentFileParts, &e.FileProtocolLines, &e.InputList, &e.WorkList1, &e.WorkList2,
                     &e.PushBackLabels, &e.PushBackLines})
    *list = std::make_unique<TStringList>();
  e.SavedDirSearches.clear();
  FreeSysLists();
  CreateSysStores();
  e.FoundCount = 0;
  e.Statistics.assign(1, TStatis{});
  e.StatisIndex = 0;
  e.RowConditions.clear();
  e.ContextCounters.clear();
  e.GroupFlags.clear();
}

// The page's options in the record (the table of the pages).
void TakePageOptions(TEditRec& e, const TPageSnapshot& p) {
  e.IncludeSubdirs = p.Subdirs;
  e.ProtocolOnly = p.ProtocolOnly;
  e.ProtocolKind = p.ProtocolKind;
  e.ByFileList = p.Regime == RegimeByFileList;
  e.InputCode = p.InputCode;
  e.StatisticsOn = p.Statistics;
  e.OutputCode = 0;
  e.IgnoreCase = false;
  e.UseUserTable = false;
  if (p.Page == 0) e.IgnoreCase = p.IgnoreCase;
  if (p.Page == 1) {
    e.UseUserTable = p.UseUserTable;
    e.OutputCode = p.OutputCode;
  }
}

}  // namespace

void TakeRunOptions(const TPageSnapshot& p) {
  RunPageSnapshot = p;
  PageRunOptions = TPageRunOptions{};
  PageRunOptions.InputKind = p.InputKind;
  PageRunOptions.OutputKind = p.OutputKind;
  PageRunOptions.Regime = p.Regime;
  PageRunOptions.OutputField = p.Output;
  PageRunOptions.PageInputCode = p.InputCode;
  PageRunOptions.InputCodeText = p.InputCodeText;
  PageRunOptions.OutputCodeText = p.OutputCodeText;
  PageRunOptions.CaseWork = p.CaseWork;
  PageRunOptions.LineRangeOn = p.Page == 0 && p.LineRangeOn;
  PageRunOptions.PageOutputCode = p.Page == 1 ? p.OutputCode : 0;
  PageRunOptions.UseUserTable = p.Page == 1 && p.UseUserTable;
  PageRunOptions.IgnoreCase = p.Page == 0 && p.IgnoreCase;
  PageRunOptions.ProtocolOnly = p.ProtocolOnly;
  LineRangeFirst = PageRunOptions.LineRangeOn ? p.LineRangeFirst : 1;
  LineRangeLast = PageRunOptions.LineRangeOn ? p.LineRangeLast : -1;
}

void PageWalkStart(const TPageSnapshot& p, std::string& baseDir, std::string& masks) {
  const std::string input = Trim(p.Input);
  const bool list = p.Regime == RegimeByFileList;
  masks = Trim(p.Masks);
  if (!list && masks.empty()) masks = "*.*";
  baseDir.clear();
  if (p.InputKind == InputFromDirectory) {
    baseDir = AddBackslash(input);
  } else if (list) {
    // A list names its files with their folders.
  } else if (p.InputKind == InputFromFile) {
    const size_t slash = input.rfind('/');
    baseDir = slash == std::string::npos ? std::string() : input.substr(0, slash + 1);
    masks = slash == std::string::npos ? input : input.substr(slash + 1);
  } else {
    // The clipboard and the lists reach the run as the work file "_tmpf.txt".
    baseDir = ProgramDir();
    masks = ProgramFile(kClipboardListFile);
  }
}

std::vector<std::string> PageProtocolHeader(const TPageSnapshot& p) {
  std::vector<std::string> lines;
  if (p.Page < 0 || p.Page > 2) return lines;
  lines.push_back(Keep("~~Сеанс:    ") + Keep(kSessions[p.Page]));
  if (p.Page == 0) {
    if (p.Table.RowCount() > 3) {
      lines.push_back("            " + Keep("задана таблица контекстов"));
    } else {
      for (const ContextRow& r : p.Table.Rows) {
        if (Trim(r.Search).empty()) continue;
        lines.push_back("            " + r.Search + "  -->  " +
                        (Trim(r.Replace).empty() ? Keep("тождественная замена") : r.Replace));
      }
    }
  } else if (p.Page == 1) {
    lines.push_back(p.UseUserTable ? "               " + Keep("через таблицу TAB_USER")
                                   : CodeInputText(p) + CodeOutputText(p));
  } else {
    lines.push_back(TranslateStr(kCaseWorks[p.CaseWork >= 0 && p.CaseWork < 3 ? p.CaseWork : 0]));
  }
  const int kind = p.ProtocolKind >= 0 && p.ProtocolKind < 6 ? p.ProtocolKind : 0;
  lines.push_back(Keep("~~Протокол: ") + Keep(kProtocolKinds[kind]));
  lines.push_back(std::string(40, '='));
  return lines;
}

namespace {
// The preparation of the run now starting has written its protocol's header.
bool ProtocolHeaderWritten = false;

// A run that ends before it begins says why in its protocol, after the header its preparation
// wrote: the messages it showed, or the status that told it.
void ProtocolSaysWhy(const std::vector<std::string>& texts) {
  if (!ProtocolHeaderWritten || ProtocolOff || texts.empty()) return;
  AppendProtocolLine("");
  for (const std::string& text : texts)
    for (const std::string& line : SplitLines(text)) AppendProtocolLine(line);
}
}  // namespace

bool PrepareEditSession(const TPageSnapshot& p, bool ask, bool keep, const TOutdirOptions* runOutdir) {
  const bool replacePage = p.Page >= 0 && p.Page <= 2;
  // 1. The run-step dialog's titles.
  if (replacePage) {
    StepDialogTitles.Title = TranslateStr(kSessions[p.Page]);
    StepDialogTitles.PatternLabels = p.Page == 0;
  }
  // 2. The page's status.
  Ui().Status(replacePage ? TranslateStr("Процесс стартовал ...") : std::string());
  // 3. The input.
  const std::string input = p.Page == 4 ? std::string("*") : Trim(p.Input);
  if (input.empty()) {
    ShowMsg(TranslateStr("Не задано имя входного каталога"), 1);
    return false;
  }
  // 4. "Только протокол" changes nothing: asked before a run made by hand.
  if (replacePage && ask && p.ProtocolOnly && !ScriptRunning &&
      Ui().Ask(Lines2("В режиме \"Только протокол\" реальных", "преобразований не будет. Продолжить?"), "Korvix",
               BtnYes | BtnNo, UiAnswer::Yes) != UiAnswer::Yes)
    return false;
  // 5. The clipboard and the lists become the file "_tmpf.txt". A file that holds their text
  // already is left as it is, its time too: a continued run tells by them whether its input
  // changed during the pause.
  const std::string tmpf = ProgramFile(kClipboardListFile);
  const int inputCode = SpecialNameCode(input);
  const auto holds = [&tmpf](const std::string& text) {
    std::string held;
    return ReadWholeFile(tmpf, held) && held == text;
  };
  if (inputCode == 1 && !holds(ClipboardFileText())) {
    RemoveFile(tmpf);
    try {
      ClipboardToFile(tmpf);
    } catch (const FileIoError& err) {
      ReportFileIoError(err.code, err.fileName);
      return false;
    }
  } else if (inputCode >= 2) {
    const int side = inputCode - 2;
    const std::vector<std::string>& items = side == 0 ? SideLists.Left : SideLists.Right;
    bool empty = true;
    for (const std::string& item : items) empty = empty && item.empty();
    if (!SideLists.Exists || empty) {
      RemoveFile(tmpf);
      WriteFileAtomic(tmpf, "");
      ShowMsg(Lines2(side == 0 ? "Не задан левый список" : "Не задан правый список", "с входными файлами"), 1);
      if (ScriptRunning) ScriptStopRequest = ScriptProtocolOn = true;
      return false;
    }
    std::string text;
    for (const std::string& item : items) text += item + kCrLf;
    if (!holds(text)) {
      RemoveFile(tmpf);
      if (!WriteFileAtomic(tmpf, text)) {
        ReportFileNotWritten(tmpf, errno);
        return false;
      }
    }
  }
  // 6, 7. The output.
  if (replacePage) {
    if (Trim(p.Output).empty()) {
      ShowMsg(TranslateStr("Не задано имя выходного каталога"), 1);
      return false;
    }
    // A list that takes the run's results keeps what it holds until the run writes its first
    // result into it (which replaces it): a run refused by its checks, or one that writes nothing,
    // leaves it as it was.
  }
  // 8. The protocol and its header (once per run: a second preparation keeps both).
  if (!keep) {
    ProtocolHeaderWritten = true;
    ProtocolOff = false;
    BackupProtocol();
    InitProtocol(ProtocolMode == 1);
    AppendProtocolLine(ProtocolHeaderLine());
    for (const std::string& line : PageProtocolHeader(p)) AppendProtocolLine(line);
    if (!replacePage) AppendProtocolLine(std::string(40, '='));
  }
  // 9.
  if (replacePage) ProtocolOff = p.ProtocolKind == 4;
  // 10 to 12. The run-wide state, and the record.
  ResetRunCells(keep);
  if (!keep || !EDR) NewRecord();
  TEditRec& e = *EDR;
  if (!keep) {
    DeclList.clear();
    DeclaredIdentifiers.Clear();
    CondList.clear();
  }
  // 13. The list of changed files.
  if (!e.ChangedFilesGrid) e.ChangedFilesGrid = std::make_unique<TGridModel>();
  e.ChangedFilesGrid->ColCount = 2;
  e.ChangedFilesGrid->Rows = {{"", ""}, {"", ""}};
  // 14. The record's settings; the block functions' work files go.
  e.NoPageStatus = e.EditorDriven = false;
  e.PageIndex = p.Page;
  e.EmptyFilesAccepted = false;
  e.BinaryFilesChoice = -1;
  e.ProtLineWidth = ProtLineWidth;
  e.ResultListMax = ResultListMax;
  // A stop by the window's close is told by the run it stopped only.
  e.EditorTextSaved = e.StopRequested = e.StopByClose = false;
  for (const char* f : kBlockWorkFiles) RemoveFile(ProgramFile(f));
  e.GroupFlagA = e.GroupFlagB = false;
  e.WorkCount = 0;
  e.WorkRow = -1;
  e.InputUtf16 = e.OutputUtf16 = e.ByFileList = false;
  // 15, 16.
  if (replacePage) TakePageOptions(e, p);
  // The user code table the run converts with, as it stands at the run's start.
  if (!keep) {
    if (replacePage && e.UseUserTable) TakeRunUserTable();
    else DropRunUserTable();
  }
  if (p.Page == 3) e.IncludeSubdirs = p.Subdirs;
  e.ListLastDir.clear();
  e.DirHeadingWritten = e.FileHeadingWritten = e.SummaryFileOn = e.FileChanged = e.LineChanged = e.LineTouched = false;
  ReplaceStatus.clear();
  // 17, 18. The masks and the base directory.
  e.StandInName.clear();
  std::string masks = p.Page <= 3 ? Trim(p.Masks) : std::string();
  if (masks.empty()) masks = "*.*";
  const std::string inputPath = AddBackslash(input);
  if (replacePage) {
    std::string walkBase, walkMasks;
    PageWalkStart(p, walkBase, walkMasks);
    if (p.InputKind == InputFromDirectory) {
      // A missing folder is named once here, before the walk and the output checks meet it.
      if (!DirExists(inputPath)) {
        ShowMsg(TranslateStr("Каталог не существует") + kCrLf + inputPath, 1);
        return false;
      }
      // The program folder lies in the input directory (or is it): a walk through the subfolders
      // would take the program's own files.
      if (p.Subdirs && PathIsInside(ToFsPath(ProgramDir()), ToFsPath(inputPath))) {
        ShowMsg(Lines2("Входной каталог содержит", "подкаталог с файлом Korvix.exe"), 2);
        return false;
      }
      e.BaseDir = walkBase;
    } else if (p.InputKind == InputFromFile) {
      // A folder in the field is no file to open: the message says so, and where a folder goes.
      if (DirExists(input)) {
        ShowMsg(TranslateStr("Входной файл является каталогом:") + kCrLf + ShortenPath(input, 40) + kCrLf +
                    TranslateStr("(каталог задается как \"Входной каталог\")"),
                2);
        return false;
      }
      if (const int code = InputFileRefusal(input, e.ByFileList)) {
        ReportFileIoError(code, input);
        return false;
      }
      e.BaseDir = walkBase;
      if (!e.ByFileList) {
        masks = walkMasks;
        e.IncludeSubdirs = false;
        if (e.StatisticsOn) e.Statistics[0].FileName = input;
      }
    } else if (e.ByFileList) {
      e.BaseDir = walkBase;
    } else {
      masks = walkMasks;
      e.BaseDir = walkBase;
      e.IncludeSubdirs = false;
      if (e.StatisticsOn) e.Statistics[0].FileName = input;
      // The work file is no file of the user's: the run's windows name the input it holds.
      e.StandInName = TranslateStr(p.InputKind == InputFromClipboard ? "Буфер Clipboard"
                                   : p.InputKind == InputFromLeftList ? "Левый список"
                                                                       : "Правый список");
    }
  } else if (p.Page == 3) {
    e.BaseDir = inputPath;
  }
  // 19, 20.
  e.SummaryFileOn = p.Page == 0 && p.Summary;
  if (!keep) {
    AppendProtocolLine(Keep("~~Базовый каталог: ") + e.BaseDir);
    AppendProtocolLine(std::string(40, '='));
    AppendProtocolLine(">");
  }
  // 21, 22. The walk's start: the base directory and the masks, the first typed walked first.
  PrepareEditWalk(masks);
  // 23. A list of files to edit.
  if (e.ByFileList) {
    e.ListIndex = 0;
    e.TemplateText = Trim(p.Masks);
    e.InputList->Clear();
    e.InputList->LoadFromFile(inputCode >= 1 ? tmpf : input);
  }
  if (replacePage && runOutdir) {
    // 24, 25. The options of the run gone on with, which fitted its base directory as it began.
    OutdirOptions = *runOutdir;
  } else if (replacePage) {
    // 24. The page's output-directory options, with the folders typed on the page.
    if (p.OutputKind == OutputToDirectory && p.OutdirButton) AdoptTypedOutput(p.Page, p.Output, p.WorkDir);
    OutdirOptions = ReadOutdirSection(p.Page);
    // 25. They must fit the base directory.
    if (p.OutputKind == OutputToDirectory && SpecialNameCode(p.Output) == 0) {
      if (OutdirOptions.RegWorkInd == RegWorkToWorkDir && SamePath(OutdirOptions.Outdir, e.BaseDir)) {
        ShowMsg(Lines2("Переопределите параметры", "выходного каталога!"), 1);
        return false;
      }
      // A folder the walk enters holds inputs: results written there (or a folder emptied there
      // for them) would take the run's own inputs, and the walk would take what stands there
      // for its input. Refused before anything is cleared or written. A folder there that holds
      // no file yet (one the run makes) takes only the run's results, which no walk takes.
      if (OutdirOptions.RegWorkInd == RegWorkToWorkDir && p.InputKind == InputFromDirectory && e.IncludeSubdirs) {
        for (const std::string& dir : {Trim(OutdirOptions.Outdir), Trim(OutdirOptions.Rabdir)}) {
          if (dir.empty() || dir[0] != '/' || !PathIsInside(ToFsPath(AddBackslash(dir)), ToFsPath(e.BaseDir)) ||
              !FolderHoldsAFile(ToFsPath(AddBackslash(dir))))
            continue;
          ShowMsg(TranslateStr("Каталог назначения лежит внутри исходного каталога") + kCrLf + AddBackslash(dir), 1);
          return false;
        }
      }
      if (OutdirOptions.RegWorkInd == RegWorkToSourceDir && !p.ProtocolOnly && !e.ByFileList &&
          !SamePath(OutdirOptions.Outdir, e.BaseDir)) {
        ShowMsg(Lines2("Переопределите параметры", "выходного и рабочего каталогов!"), 1);
        return false;
      }
    }
  }
  // 26.
  ScriptProtocolOn = ScriptRunning;
  return true;
}

void CountSessionInput(const TPageSnapshot& p) {
  if (!EDR) return;
  int max = 2;
  bool lineCount = false;
  if (p.Page >= 0 && p.Page <= 2) {
    if (p.InputKind == InputFromDirectory) {
      int files = 0;
      {
        // Only the files are counted here: their lines are counted when the run reaches them.
        // The folder listings are kept for the run's walk, which so takes the files counted.
        struct CountOnly {
          CountOnly() {
            WalkCountsLines = false;
            KeepWalkListings(true);
          }
          ~CountOnly() {
            WalkCountsLines = true;
            KeepWalkListings(false);
          }
        } countOnly;
        while (!NextListFile()) ++files;
      }
      max = 2 + files;
      // The walk used up the record's walk; the same run is prepared again.
      if (!PrepareEditSession(p, false, true)) return;
    } else if (EDR->ByFileList) {
      // The list was read as the run was prepared: the gauge counts its lines, without reading
      // the file (or a folder of its name) once more.
      max = EDR->InputList->Count() + 1;
    } else {
      lineCount = p.InputKind == InputFromFile;
    }
  }
  TEditRec& e = *EDR;
  e.GaugeByLines = false;
  e.GaugeUnit = 1;
  if (!ScriptRunning && lineCount) {
    // A single file moves the gauge by its lines (by its bytes when it is no text).
    e.GaugeByLines = true;
    try {
      bool irregular = false, noEnd = false;
      const std::string file = Trim(p.Input);
      const std::int64_t lines = CountFileLines(file, irregular, noEnd);
      const std::int64_t units = std::max<std::int64_t>(irregular ? FileSizeOf(file) : lines, 0);
      // A file of more lines (bytes) than the gauge's range holds moves it by as many per step.
      e.GaugeUnit = units / GaugeStepsAtMost + 1;
      max = static_cast<int>(units / e.GaugeUnit) + 1;
    } catch (const FileIoError&) {
      e.GaugeByLines = false;
    }
  }
  e.GaugeMax = max;
  Ui().Progress(1, max, {});
}

char CheckPageOutput(const TPageSnapshot& p) {
  const TOutdirOptions& o = OutdirOptions;
  const bool dirIn = p.InputKind == InputFromDirectory, fileIn = p.InputKind == InputFromFile;
  const bool dirOut = p.OutputKind == OutputToDirectory;
  const std::string input = Trim(p.Input);
  auto checkA = [&](bool summaryCase) {
    if (!dirOut) return false;
    if (p.OutdirButton) {
      if (!SamePath(p.Output, o.Outdir)) return true;
      if (!Trim(p.WorkDir).empty() && !SamePath(p.WorkDir, o.Rabdir)) return true;
      return false;
    }
    return summaryCase && !p.Summary;
  };
  auto checkC = [&] {
    if (dirIn && dirOut && !Trim(p.WorkDir).empty() && SamePath(p.WorkDir, input)) return true;
    if (fileIn && dirOut && o.RegWorkInd == RegWorkToWorkDir && !Trim(p.WorkDir).empty()) {
      const size_t slash = input.rfind('/');
      if (slash != std::string::npos && SamePath(p.WorkDir, input.substr(0, slash + 1))) return true;
    }
    return false;
  };
  if (p.Page == 0) {
    if (!p.ProtocolOnly) {
      if (checkA(true)) return 'A';
      if (checkC()) return 'C';
    }
    if (dirIn && !dirOut && !p.Summary) return 'D';
    return 0;
  }
  if (checkA(false)) return 'A';
  if (checkC()) return 'C';
  if (dirIn && !dirOut) return 'D';
  return 0;
}

bool WorkDirMayBeCleared(const std::string& workDir, const std::string& baseDir) {
  const std::string w = Trim(workDir);
  if (w.empty() || w[0] != '/') return false;
  const fs::path wp = ToFsPath(AddBackslash(w));
  if (IsProtectedFolder(wp, true)) return false;
  return baseDir.empty() || !PathIsInside(ToFsPath(AddBackslash(baseDir)), wp);
}

int TakeScriptStepCode(std::string& codes) {
  std::string code;
  const size_t colon = codes.find(':');
  if (colon == std::string::npos) {
    code = Trim(codes);
    codes.clear();
  } else {
    code = Trim(codes.substr(0, colon));
    codes = Trim(codes.substr(colon + 1));
  }
  return IsDigits(code) && !code.empty() && code.size() < 5 ? std::stoi(code) : 0;
}

void StopWaitingRun(bool byEsc) {
  if (!EDR || !EDR->LDir || EDR->LDir->Empty()) return;
  // A continued run stopped while a find waits pauses at that find, told as the stop.
  if (byEsc && EDR->ContinuesPause && !EDR->PauseFailed && !EDR->PausedByUser && !EDR->NoPageStatus) {
    EDR->PauseForStop = true;
    if (PauseEditRun(false)) return;
    EDR->PauseForStop = false;
  }
  EDR->StopRequested = true;
  EDR->StepMode = StepStop;
  RunEditSession();
  if (!byEsc && EDR) EDR->StoppedByEsc = false;
}

void StopWorkByClose() {
  if (EDR) EDR->StopRequested = EDR->StopByClose = true;
  if (ScriptRunning) ScriptStopRequest = ScriptStoppedByClose = true;
}

void TellRunStop(const TPageRunHost& host) {
  if (!EDR) return;
  if (!EDR->StopError.empty()) {
    if (ScriptRunning) ScriptStopRequest = true;
    else HostStatus(host, TranslateStr("Процесс редактирования прерван из-за ошибок редактирования"));
    return;
  }
  if (!EDR->StoppedByEsc) return;
  if (ScriptRunning) {
    ScriptStopRequest = true;
    ScriptRunStoppedByEsc = true;
    return;
  }
  std::string text = RunStopText(*EDR, TStopSaid::Status);
  HostStatus(host, text);
  // A continue stopped so has left a pause of what it had not done.
  if (EDR->PausedByUser && EDR->PauseForStop)
    text += kCrLf + TranslateStr("Сеанс приостановлен: его можно продолжить (\"Продолжить\")");
  // The replay of a recorded run cannot stop where Esc stopped it: the recording says so now.
  const std::string unrecorded = UnrecordedText(TUnrecorded::EscStop);
  if (!unrecorded.empty()) text += kCrLf + unrecorded;
  ShowMsg(text, 4);
}

namespace {

// Step 8 of "Начать": the working directory as the output-directory options ask for it.
enum class Prepared { Yes, No };

// The working directory is emptied before results or copies go into it. One that is not there
// yet (a replayed script names the folder it wrote before) has nothing to clear: the run makes it.
// It is emptied only of what the user agrees to lose: in the window the user is asked, the folder
// and the number of its files named, and "Да" moves them to the desktop trash ("Нет": the run does
// not start); a replay moves them to the trash. The protocol names each file moved. The files the
// program holds (the query file, the running script, the editor's files) stay.
Prepared ClearWorkDir(const std::string& workDir, const std::string& baseDir) {
  if (Trim(workDir).empty()) return Prepared::Yes;
  if (!DirExists(Trim(workDir)) && !FileExists(Trim(workDir))) return Prepared::Yes;
  if (!WorkDirMayBeCleared(workDir, baseDir)) {
    ShowMsg(TranslateStr("Каталог записи не может быть очищен") + kCrLf + workDir, 2);
    return Prepared::No;
  }
  const auto told = [](const std::string& file) { AppendProtocolLine(MovedToTrashLine(file)); };
  switch (EmptyFolderForOutput(AddBackslash(Trim(workDir)), told)) {
    case TEmptied::Done: return Prepared::Yes;
    case TEmptied::Declined:
      ShowMsg(TranslateStr("Каталог записи не очищен") + kCrLf + AddBackslash(Trim(workDir)), 4);
      return Prepared::No;
    case TEmptied::Stopped: return Prepared::No;
    case TEmptied::Failed: break;
  }
  // The files the trash could not take stay: the default keeps the run from starting, and a run
  // the user lets go on never writes over them (KeptFromOutput).
  if (Ui().Ask(Lines2("Очистить каталог записи не удалось", "Продолжить процесс редактирования?"), "Korvix",
               BtnYes | BtnNo, UiAnswer::No) == UiAnswer::Yes)
    return Prepared::Yes;
  ShowMsg(TranslateStr("Очистить каталог записи не удалось"), 0);
  return Prepared::No;
}

bool RootRefused(const std::string& baseDir) {
  if (Trim(baseDir) != "/" && !baseDir.empty()) return false;
  ShowMsg(TranslateStr("Нельзя копировать каталог") + kCrLf + baseDir + kCrLf + TranslateStr("в рабочий каталог"), 2);
  return true;
}

// "?*.?*" and "*.*" take every name of a folder, with or without a dot, as the walk does.
std::string CopyMask(const std::string& mask) { return mask == "?*.?*" || mask == "*.*" ? std::string("*") : mask; }

Prepared PrepareWorkDir(const TPageSnapshot& p) {
  if (p.ProtocolOnly) return Prepared::Yes;  // nothing is written, nothing is cleared
  if (p.InputKind != InputFromDirectory && p.InputKind != InputFromFile) return Prepared::Yes;
  const TOutdirOptions& o = OutdirOptions;
  TEditRec& e = *EDR;
  const std::string work = Trim(o.Rabdir);
  const std::string copyMask = p.InputKind == InputFromFile ? e.TemplateText : std::string("*");
  // A single input file is the whole input: the folders below its own hold nothing of the run,
  // and none of them is made in the working directory.
  const bool singleFile = p.InputKind == InputFromFile && !e.ByFileList;
  auto failedCopy = [&] {
    ShowMsg(TranslateStr("Не удалось скопировать каталог") + kCrLf + e.BaseDir, 0);
    return Prepared::No;
  };
  if (o.RegWorkInd == RegWorkToSourceDir && o.SaveCopy) {
    // A copy is kept apart from its original, whichever files are copied: an empty working
    // directory is never taken as the current folder, and the input folder itself (by any name,
    // a link to it too) keeps no copy of its files. Refused before anything is written.
    if (work.empty()) {
      ShowMsg(TranslateStr("Не задано имя рабочего каталога"), 1);
      return Prepared::No;
    }
    if (!e.BaseDir.empty() && SamePath(work, e.BaseDir)) {
      ShowMsg(TranslateStr("Выходной и рабочий каталоги совпадают"), 1);
      return Prepared::No;
    }
  }
  if (o.RegWorkInd == RegWorkToSourceDir && o.SaveCopy &&
      (o.ContDirInd == ContDirAllFiles || o.ContDirInd == ContDirMaskFiles)) {
    if (o.StructDir && ClearWorkDir(work, e.BaseDir) == Prepared::No) return Prepared::No;
    if (RootRefused(e.BaseDir)) return Prepared::No;
    // The copies are the originals of the run's files: one never replaces a file of the working
    // folder that the run did not make, nor the copy of another file (two of one name copied
    // flat); it takes a free name, which the protocol names.
    TCopyNaming naming;
    naming.name = [](const std::string& source, const std::string& target) {
      return FreeRunFileName(TRunFileKind::Original, source, BackupNames(target, target + ".bak"), TNameTaken::SameStands);
    };
    naming.copied = [](const std::string& source, const std::string& copy, const std::string& target) {
      NoteRunFile(TRunFileKind::Original, copy, source);
      if (copy != target) AppendProtocolLine(RunFileNameLine(TRunFileKind::Original, target, copy));
    };
    if (o.ContDirInd == ContDirAllFiles) {
      if (CopyDirTree(e.BaseDir, work, copyMask, false, o.StructDir, !singleFile, &naming) != FileOpResult::Done)
        return failedCopy();
    } else {
      for (int i = 0; i < e.MaskList->Count(); ++i)
        if (CopyDirTree(e.BaseDir, work, CopyMask((*e.MaskList)[i]), false, o.StructDir, !singleFile, &naming) !=
            FileOpResult::Done)
          return failedCopy();
    }
  } else if (o.RegWorkInd == RegWorkToWorkDir && o.StructDir && !work.empty()) {
    if (ClearWorkDir(work, e.BaseDir) == Prepared::No) return Prepared::No;
    if (RootRefused(e.BaseDir)) return Prepared::No;
    if (!singleFile && CopyDirStructure(e.BaseDir, work) != FileOpResult::Done) {
      if (Ui().Ask(Lines2("Скопировать дерево каталогов не удалось", "Продолжить процесс редактирования?"), "Korvix",
                   BtnYes | BtnNo, UiAnswer::Yes) != UiAnswer::Yes) {
        ShowMsg(TranslateStr("Скопировать дерево каталогов не удалось"), 0);
        return Prepared::No;
      }
    }
  }
  return Prepared::Yes;
}

// A short file name asked of the user (under a replayed script the script's name); false when
// cancelled.
bool AskShortName(const char* prompt, const std::string& scriptName, std::string& name) {
  if (ScriptRunning) {
    name = scriptName;
    return true;
  }
  std::string answer;
  if (!Ui().InputQuery(TranslateStr("Информационный запрос"), TranslateStr(prompt), answer)) return false;
  answer = Trim(answer);
  if (answer.empty()) return false;
  // The name is a file of the output directory, never a path leading elsewhere.
  if (answer.find('/') != std::string::npos) {
    ShowMsg(TranslateStr("Неверно задано имя файла") + kCrLf + answer, 1);
    return false;
  }
  name = answer;
  return true;
}

// The run writes what it reads by content into the output directory (on the context page also a
// summary file of a run by a list of files).
bool ContentToDirectory(const TPageSnapshot& p) {
  return p.OutputKind == OutputToDirectory &&
         (p.Regime == RegimeByContent || (p.Page == 0 && p.Regime == RegimeByFileList && p.Summary));
}

}  // namespace

bool TableHasSearch(const ContextTable& t) {
  for (const ContextRow& r : t.Rows)
    if (!r.Search.empty()) return true;
  return false;
}

bool AskSummaryShortName(const TPageSnapshot& p) {
  if (!EDR) return false;
  TEditRec& e = *EDR;
  if (ScriptRunning) {
    e.SummaryShortName = ScriptArgSummaryName;
    return true;
  }
  if (!ContentToDirectory(p)) return true;
  std::string name;
  if (!AskShortName("Задайте краткое имя сводного файла записи", ScriptArgSummaryName, name)) {
    e.SummaryShortName.clear();
    return false;
  }
  e.SummaryShortName = name;
  return true;
}

bool SetRunCodes(const TPageSnapshot& p) {
  TEditRec& e = *EDR;
  if (p.Page != 1) {
    if (e.InputCode == 3) e.InputCode = 4;
    else e.OutputCode = e.InputCode == 1 ? 3 : e.InputCode == 2 ? 4 : 0;
  } else {
    const int in = e.InputCode, out = e.OutputCode;
    if ((in > 4 && out < 8) || (in <= 4 && out > 7)) {
      ShowMsg(TranslateStr("Неверно задана входная/выходная кодовая") + kCrLf +
                  TranslateStr("страница для перекодировки Unicode") + kCrLf +
                  TranslateStr("(допускаются опции, находящиеся ниже от Unicode)"),
              1);
      return false;
    }
    e.InputUtf16 = in == 5;
    e.OutputUtf16 = out == 8;
  }
  StepDialogTitles.CodeNames = StepDialogTitles.RunCodeNames = StepCodeNames(p);
  return true;
}

void SetStepDialogTitles(const TPageSnapshot& p) {
  TStepDialogTitles& t = StepDialogTitles;
  t.Title = TranslateStr(kSessions[p.Page >= 0 && p.Page <= 2 ? p.Page : 0]);
  t.PatternLabels = p.Page == 0;
  t.CodeNames = t.RunCodeNames = StepCodeNames(p);
  t.DebugButton = p.Page == 0 && p.ProtocolKind == 5 && DebugTraceOn;
}

void SetFileCodeNames(int page, int inputCode) {
  static const char* const kDecided[] = {"WIN", "DOS", "KOI"};
  TStepDialogTitles& t = StepDialogTitles;
  if (inputCode < 0 || inputCode > 2) {
    t.CodeNames = t.RunCodeNames;
    return;
  }
  const std::string in = kDecided[inputCode];
  const size_t arrow = t.RunCodeNames.find(" --> ");
  t.CodeNames = page == 1 && arrow != std::string::npos ? in + t.RunCodeNames.substr(arrow) : in + " --> " + in;
}

namespace {

bool RunWaits() { return EDR && EDR->LDir && !EDR->LDir->Empty(); }

// The replay cannot do what its script recorded: it says so, and the script stops.
void ReplayFails(const std::string& text) {
  ScriptProtocolOn = true;
  ShowMsg(text, 2);
  ScriptStopRequest = true;
}

}  // namespace

void ReplayScriptSteps() {
  while (RunWaits() && !ScriptStepCodes.empty()) {
    Ui().ProcessEvents();
    if (ScriptStopRequest || EDR->StopRequested || EscPressed) break;
    ShowEditProgress();
    EDR->OutputEditedByHand = false;
    const std::string codes = ScriptStepCodes;
    const int code = TakeScriptStepCode(ScriptStepCodes);
    ScriptOperKind = code;
    if ((code >= StepReplaceOnce && code <= StepReplaceAll) || (code >= StepSkipOnce && code <= StepSkipAll) ||
        code == StepFinish) {
      RunEditStep(code);
    } else if (code == StepStop) {
      PauseEditRun(false);
    } else {
      // An answer no question took, or no code of a step at all.
      ReplayFails(TranslateStr("Шаг редактирования сценария не выполним:") + kCrLf + codes);
      break;
    }
  }
  if (RunWaits()) {
    const bool esc = EDR->StopRequested || EscPressed;
    if (!esc && !ScriptStopRequest) {
      ReplayFails(TranslateStr("В сценарии нет ответа на шаг редактирования:") + kCrLf + GetCurrentFileDir(true) +
                  EDR->CurrentFileName + kCrLf + TranslateStr("Строка:") + " " + std::to_string(EDR->LineNumber));
    }
    // A run that still waits ends as a stop: by the user's Esc, or by the replay itself.
    StopWaitingRun(esc);
  } else if (!ScriptStepCodes.empty() && !ScriptStopRequest && !(EDR && EDR->StoppedByEsc)) {
    ReplayFails(TranslateStr("Шаги редактирования сценария не выполнены: конец редакции наступил раньше:") + kCrLf +
                ScriptStepCodes);
  }
}

bool StartPageRun(const TPageSnapshot& p, const TPageRunHost& host) {
  if (p.Page < 0 || p.Page > 2) return false;
  bool started = false;
  bool gaugeShown = false;
  bool noInput = false;
  // An Esc heard before the press that starts the run is no Esc of this run.
  ForgetEsc();
  // Under a replayed script every message of the run reaches the script protocol.
  if (ScriptRunning) ScriptProtocolOn = true;
  // While a script is recorded, a run that the recorded script could not replay (page 0's query
  // file, page 1's user code table) is refused before it touches anything: the protocol, the
  // output list, the working directory stay as they are.
  if (ScriptRecording) {
    TScriptPageParams params;
    if (host.ScriptParams && host.ScriptParams(p.Page, params) &&
        RefusedPageRunRecord(params, ScriptArgFiles) != PageRunRecord::NotRecorded) {
      if (ScriptRunning) ScriptStopRequest = true;
      return false;
    }
  }
  // 2. The debug trace's button of the run-step dialog.
  StepDialogTitles.DebugButton = p.Page == 0 && p.ProtocolKind == 5 && DebugTraceOn;
  StepDialogTitles.CodeNames.clear();
  StepDialogTitles.RunCodeNames.clear();
  // 3.
  Ui().BusyCursor(true);
  TakeRunOptions(p);
  MessagesKept refusal;
  ProtocolHeaderWritten = false;
  [&] {
    if (!PrepareEditSession(p, true, false)) return;
    TEditRec& e = *EDR;
    if (p.InputKind == InputFromDirectory && host.SetInput) host.SetInput(e.BaseDir);
    // 4. The output against the output-directory options.
    switch (CheckPageOutput(p)) {
      case 'A':
        ShowMsg(TranslateStr("Переопределите параметры вывода") + kCrLf +
                    TranslateStr("через кнопку \"Параметры\", либо") + kCrLf +
                    TranslateStr("через опцию \"ВЫХОДНОЙ ТЕКСТ\""),
                1);
        return;
      case 'C':
        ShowMsg(TranslateStr("Выходной рабочий каталог совпадает") + kCrLf +
                    TranslateStr("с входным каталогом, переустановите") + kCrLf +
                    TranslateStr("выходной каталог по кнопке \"Параметры\""),
                2);
        return;
      case 'D':
        ShowMsg(Lines2("Типы входного и выходного", "текста не совместимы"), 2);
        return;
      default:
        break;
    }
    // 5. The context table.
    if (p.Page == 0) {
      if (!TableHasSearch(p.Table)) {
        ShowMsg(Lines2("Не задана таблица контекстов на", "странице контекстной замены"), 1);
        return;
      }
      ContextTable table = p.Table;
      if (!Raise(BuildContextLists(table))) {
        if (ScriptRunning) ScriptProtocolOn = ScriptStopRequest = true;
        return;
      }
    }
    // 6, 7. The short name of the output file of clipboard or list input written by content.
    const bool contentToDir = ContentToDirectory(p);
    e.OutputShortName.clear();
    if (p.InputKind == InputFromClipboard && contentToDir) {
      std::string name;
      if (!AskShortName("Задайте краткое имя выходного файла записи", ScriptArgOutputName, name)) return;
      e.OutputShortName = name;
    }
    // 8. The working directory (after its list parameters, and those of the output directory,
    // are known to work out: nothing is written under a folder named after one).
    if (p.OutputKind == OutputToDirectory && !p.ProtocolOnly && !OutputDirsSubstitute()) return;
    if (PrepareWorkDir(p) == Prepared::No) return;
    // 9. The gauge.
    CountSessionInput(p);
    if (!EDR) return;
    if (host.Gauge) host.Gauge(true);
    gaugeShown = true;
    // 10. The summary file.
    if (p.Page == 0 && p.Summary) {
      if (!AskSummaryShortName(p)) {
        HostStatus(host, {});
        return;
      }
      const std::string sharf = ProgramFile(kSummaryFile);
      RemoveFile(sharf);
      WriteFileAtomic(sharf, "");
    }
    // 11. The first file.
    if (NextListFile()) {
      noInput = true;
      if (!ScriptRunning) HostStatus(host, TranslateStr("Файл заданного типа не найден"));
      if (refusal.texts.empty()) refusal.texts.push_back(TranslateStr("Файл заданного типа не найден"));
      return;
    }
    // 12, 13. Start values.
    TEditRec& r = *EDR;
    r.ProgressCount = 1;
    Ui().Progress(1, r.GaugeMax, {});
    r.StepMode = StepStart;
    r.InputLine.clear();
    r.OutputLine.clear();
    r.FileChanged = false;
    r.NewOutputPending = true;
    // Every file is read from its first line: the line cycle carries the lines before the range.
    r.LineNumber = 1;
    r.PrevLineNumber = 0;
    r.LinePos = 1;
    r.RowIndex = 0;
    if (host.Panels) host.Panels({}, TranslateStr("Сброс - Esc"));
    if (host.StepPanels) host.StepPanels(TranslateStr("Выберите клавишу редактирования"), {});
    // 14. The codes.
    if (!SetRunCodes(p)) return;
    // 15. The script being recorded.
    if (ScriptRecording) {
      TScriptPageParams params;
      if (host.ScriptParams && host.ScriptParams(p.Page, params)) {
        const PageRunRecord recorded = RecordPageRun(params, ScriptArgFiles);
        if (recorded == PageRunRecord::NoUserTable || recorded == PageRunRecord::NoScriptQuery) return;
        // The run's choices and answers go onto its command line.
        EDR->StepsRecorded = recorded == PageRunRecord::Written;
      }
    }
    // 16. The run.
    started = true;
    RunEditSession();
    if (host.EndPanels) host.EndPanels();
    if (RunWaits()) {
      // 17. A found context waits for a decision.
      if (ScriptRunning) {
        ReplayScriptSteps();
      } else if (EDR->StepMode != StepStop && EDR->StepMode != StepFinish) {
        if (ShowStepDialogModal) ShowStepDialogModal();
        StopWaitingRun();
      }
    } else if (EDR && EDR->StepMode != StepStop && EDR->StepMode != StepFinish) {
      // 18. The whole input passed without a find.
      HostStatus(host, TranslateStr(p.Page == 0 ? "Kонтекст не найден" : p.Page == 1 ? "Kодировки совпали" : "Регистры совпали"));
    }
  }();
  if (!started) ProtocolSaysWhy(refusal.texts);
  // A run that wrote files of an earlier pause of its page, and ended without a pause of its own,
  // overtakes that pause: continuing it may edit those files a second time.
  if (started && EDR && !EDR->PausedByUser && !EDR->NoPageStatus && RunWroteAnyFile())
    NotePauseOvertaken(p.Page, RunWrittenFiles(true));
  // A run that a message refused stops a replayed script, so that a batch job never ends as
  // finished after it; an input without a file of the given kind is no refusal.
  if (!started && !noInput && ScriptRunning) ScriptStopRequest = true;
  TellRunStop(host);
  // 20, 21. The end, on every path.
  const bool scriptGoesOn = ScriptRunning && !ScriptStopRequest;
  if (gaugeShown && !scriptGoesOn && host.Gauge) host.Gauge(false);
  if (!scriptGoesOn) Ui().BusyCursor(false);
  FreeContextLists(SearchPatList, ReplacePatList);
  FreeEditRecWhenIdle();
  // The Esc that stopped this run stops no later one; a replay tells it at its end.
  if (!ScriptRunning) ForgetEsc();
  return started;
}

/*
 * Starts external programs for the launcher and for replayed scripts, and keeps the launcher's
 * settings in the ini file. RunExternalProcess checks the request, lets PlanStart turn it into an
 * argument list and a working directory, spawns the process, and then either leaves it running or
 * waits for it. Failures become numeric codes that LaunchErrorText puts into words, and
 * LaunchResultCode holds the code of the latest attempt. A successful start can be recorded
 * through RecordLaunchScript; SetLaunchScriptParam turns script parameters back into a request.
 */
#include "lists/ProcessLauncher.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "foundation/CompilerAlarms.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "lists/Associations.h"
#include "lists/ProcessStart.h"
#include "foundation/EditRec.h"
#include "pageblock/ScriptWriter.h"

namespace fs = std::filesystem;

const char* const LaunchItemTexts[LaunchItemCount] = {
    "Выбор в диалоге (DblClick)", "WinWord", "Excel", "DOS Command", "Norton Commander",
    "Internet Explorer",          "WinRar",  "Outlook Express", "Local Email",
};

// The numbers are the Windows ShowWindow values. RunExternalProcess tests them just for 0, which
// makes the process hidden.
const TShowMode ShowModes[ShowModeCount] = {
    {"SW_RESTORE", 9, "Активизирует и отображает окно в своих первоначальных размерах; фокус передается окну."},
    {"SW_HIDE", 0, "Окно делается невидимым; фокус окну не передается."},
    {"SW_SHOWNOACTIVATE", 4, "Отображает окно по его последним размерам и позиции; фокус окну не передается."},
    {"SW_SHOWMINNOACTIVE", 7, "Отображает окно в виде пиктограммы; фокус окну не передается."},
    {"SW_SHOWDEFAULT", 10, "Отображает окно по стандартным параметрам; фокус передается окну."},
};

// Each row holds the name, its ini key and the command used while the key is absent.
// LaunchItemDefaults picks the first four by position, so a row inserted among them would shift
// the names.
const TNamedApp NamedApps[5] = {
    {"WinWord", "AppWinWord", "libreoffice --writer"},
    {"Excel", "AppExcel", "libreoffice --calc"},
    {"DOS Command", "AppDosCommand", "x-terminal-emulator"},
    {"Norton Commander", "AppNortonCommander", "x-terminal-emulator -e mc"},
    {"Iexplore", "AppIexplore", "x-www-browser"},
};

// RunExternalProcess sets it to LaunchStarted, ShellStartDone, a launch error code or an I/O code.
// A request refused before the start, such as one with an empty name, leaves the previous value.
int LaunchResultCode = 0;
std::function<void()> OpenEMailWindow;
std::function<void(const TLaunchRequest&)> RecordLaunchScript = RecordLaunchStart;
const TKeptStartState kKeptForTests(OpenEMailWindow, RecordLaunchScript);

namespace {

const char* const kCrLf = "\r\n";

std::string Ini(const char* key, const std::string& def) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  return ini.ReadString(CallWinExecSection, key, def);
}

// The comparison is exact, including case; the null result is how callers tell that the name is an
// ordinary program or command line.
const TNamedApp* FindNamedApp(const std::string& name) {
  for (const TNamedApp& a : NamedApps)
    if (name == a.Name) return &a;
  return nullptr;
}

bool IsExistingFile(const std::string& name) {
  std::error_code ec;
  return fs::is_regular_file(ToFsPath(name), ec);
}

bool ProgramInstalled(const std::string& program) {
  if (program.empty()) return false;
  // A name with a slash is taken as a path and must be an executable regular file; a bare name is
  // searched for on the PATH.
  if (program.find('/') != std::string::npos) return IsExistingFile(program) && access(ToFsPath(program).c_str(), X_OK) == 0;
  return !FindProgramOnPath(program).empty();
}

// What one start sets out to do.
struct TStartPlan {
  std::vector<std::string> Argv;
  std::string WorkDir;
  std::string App;      // what the error texts name
  bool Shell = false;   // a named application: started like the shell starts it, never waited for
  int Code = 0;         // a failure found before the start (the lookup's code), else 0
};

// Tests the name from the most specific form to the least, and the first match decides, so the
// order of the branches is part of the result. params and base are copies because the named
// application branch may empty them.
TStartPlan PlanStart(const TLaunchRequest& rq, const std::string& name, std::string params, std::string base) {
  TStartPlan plan;
  // Captures params and base by reference, so clearing them before the call takes effect. "Excel"
  // with its default command and the parameter "a.xls" gives the arguments libreoffice, --calc,
  // a.xls.
  auto process = [&](std::vector<std::string> head, const std::string& shown) {
    std::vector<std::string> rest = SplitCommandLine(params);
    head.insert(head.end(), rest.begin(), rest.end());
    plan.Argv = std::move(head);
    plan.WorkDir = base;
    plan.App = params.empty() ? shown : Trim(shown) + " " + params;
  };
  // An ".exe" name (a program kept under its Windows name, or a wrong one: the start reports it).
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".exe") == 0) {
    process({name}, name);
    return plan;
  }
  if (FindNamedApp(name)) {
    // The word processor and the browser start empty, wherever the program is.
    if (name == "WinWord" || name == "Iexplore") {
      params.clear();
      base.clear();
    }
    const std::string command = NamedAppCommand(name);
    process(SplitCommandLine(command), command);
    plan.Shell = true;
    return plan;
  }
  if (IsProgramName(name)) {
    process({name}, name);
    return plan;
  }
  // A name holding ".exe" somewhere is a command line of its own.
  if (rq.Name.find(".exe") != std::string::npos) {
    // The arguments inside the name come first and those of params follow: "tool.exe -x" with "b"
    // runs tool.exe with -x and b.
    process(SplitCommandLine(rq.Name), rq.Name);
    return plan;
  }
  // Otherwise the first parameter is a document, started with its associated program; the
  // other parameters go to that program before the document.
  std::vector<std::string> words = SplitCommandLine(params);
  // The name itself is not used from here on. With the parameters "a.txt -n" the document is
  // "a.txt" and "-n" is handed on for its program.
  const std::string document = words.empty() ? std::string() : words.front();
  if (!words.empty()) words.erase(words.begin());
  const TAssociation found = AssociationLookup(document, base);
  // Codes up to 32 are failures, as with the Windows shell functions. The code travels in the
  // plan, so RunExternalProcess reports it without trying a start.
  if (found.Code <= 32) {
    plan.Code = found.Code;
    plan.App = document;
    return plan;
  }
  plan.Argv = AssociatedArgv(found, words, document);
  plan.WorkDir = base;
  plan.App = JoinCommandLine(plan.Argv);
  return plan;
}

// The base path as the current directory of the start: an error number when it cannot be entered.
int CheckBase(const std::string& base) {
  // An empty base means no directory was asked for and passes. For a directory X_OK is the right
  // to enter it, which is what the start needs.
  if (base.empty()) return 0;
  std::error_code ec;
  const fs::path p = ToFsPath(base);
  if (!fs::exists(p, ec)) return ENOENT;
  if (!fs::is_directory(p, ec)) return ENOTDIR;
  return access(p.c_str(), X_OK) == 0 ? 0 : errno;
}

// In a replay the failure also raises ScriptStopRequest, to stop the script; otherwise the result
// is mrRetry.
void Failed(TLaunchOutcome& out) {
  if (ScriptRunning) {
    out.ModalResult = mrAbort;
    ScriptStopRequest = true;
  } else {
    out.ModalResult = mrRetry;
  }
}

}  // namespace

int ShowCommandOf(int modeIndex) {
  // An index outside the table gives 0, the same number as SW_HIDE, so such a request is started
  // hidden.
  return modeIndex >= 0 && modeIndex < ShowModeCount ? ShowModes[modeIndex].ShowCommand : 0;
}

TItemDefaults LaunchItemDefaults(int item) {
  TItemDefaults d;
  d.Known = item >= 0 && item < LaunchItemCount;
  switch (item) {
    case ItemPickInDialog:
      d.ModeAndTime = true;
      break;
    case ItemWinWord:
    case ItemExcel:
    case ItemDosCommand:
    case ItemNortonCommander:
      // Works as long as these four items are numbered 1 to 4 in the order of NamedApps.
      d.Name = NamedApps[item - 1].Name;
      break;
    case ItemIexplore:
      // This must be the spelling in NamedApps, not the "Internet Explorer" of the item texts, or
      // FindNamedApp would not recognise it.
      d.Name = "Iexplore";
      d.ParamGroups = -1;
      break;
    case ItemArchiver:
      d.Name = ArchiverPath();
      d.ModeAndTime = true;
      break;
    case ItemOutlookExpress:
      d.Name = Ini(MailProgramKey, MailProgramDefault);
      d.ParamGroups = 0;
      break;
    case ItemLocalEmail:
      d.Name = "Local Email";
      d.ParamGroups = 0;
      break;
    default:
      break;
  }
  return d;
}

std::string NamedAppCommand(const std::string& name) {
  const TNamedApp* app = FindNamedApp(name);
  return app ? Ini(app->Key, app->Default) : std::string();
}

std::string ArchiverPath() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  // The test is for the key, not for a value: once a path was saved, even an empty one, the PATH
  // is no longer searched.
  if (ini.ValueExists(CallWinExecSection, "WinRarPath")) return ini.ReadString(CallWinExecSection, "WinRarPath", "");
  return FindProgramOnPath("rar");
}

namespace {
// A failed write is reported to the user but not returned, so the callers cannot tell it from a
// successful one.
void Commit(TIniFile& ini) {
  if (!ini.UpdateFile()) ReportFileNotWritten(ini.FileName(), errno);
}
}  // namespace

std::string ArchiverTime() { return Ini("WinRarTime", "10000"); }

void WriteArchiverSettings(const std::string& path, const std::string& time) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteString(CallWinExecSection, "WinRarPath", path);
  ini.WriteString(CallWinExecSection, "WinRarTime", time);
  Commit(ini);
}

// Reads the same five keys that WriteLauncherSettings writes, so a key has to be changed in both.
// The show mode and the FilePath flag are not among them and keep their defaults.
TLaunchRequest ReadLauncherSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  TLaunchRequest r;
  r.Name = ini.ReadString(CallWinExecSection, "NameProcess", "");
  r.Item = ini.ReadInteger(CallWinExecSection, "NameProcessInd", ItemPickInDialog);
  r.Params = ini.ReadString(CallWinExecSection, "ParamsProcess", "");
  r.Catalog = ini.ReadString(CallWinExecSection, "Catalog", "");
  r.Time = ini.ReadString(CallWinExecSection, "TimeProc", "");
  return r;
}

void WriteLauncherSettings(const TLaunchRequest& r) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteString(CallWinExecSection, "NameProcess", r.Name);
  ini.WriteInteger(CallWinExecSection, "NameProcessInd", r.Item);
  ini.WriteString(CallWinExecSection, "ParamsProcess", r.Params);
  ini.WriteString(CallWinExecSection, "Catalog", r.Catalog);
  ini.WriteString(CallWinExecSection, "TimeProc", r.Time);
  WriteLaunchDefaults(ini);
  Commit(ini);
}

// Adds just the missing keys, so commands the user has edited stay. The caller has to commit the
// ini file.
void WriteLaunchDefaults(TIniFile& ini) {
  for (const TNamedApp& a : NamedApps)
    if (!ini.ValueExists(CallWinExecSection, a.Key)) ini.WriteString(CallWinExecSection, a.Key, a.Default);
  if (!ini.ValueExists(CallWinExecSection, MailProgramKey))
    ini.WriteString(CallWinExecSection, MailProgramKey, MailProgramDefault);
}

bool ApplicationFound(const std::string& name) {
  if (FindNamedApp(name)) {
    // Only the first word of the command is looked for: for "x-terminal-emulator -e mc" that is
    // the terminal, not mc.
    const std::vector<std::string> command = SplitCommandLine(NamedAppCommand(name));
    return !command.empty() && ProgramInstalled(command.front());
  }
  return IsExistingFile(name) || ProgramInstalled(name);
}

// Works on a copy of the current fields and returns it. The callback is asked just where a base is
// already set and the pick could replace it; a refusal adds the pick to the parameters instead.
TParamPick AddPickedParam(const TParamPick& now, const std::string& dir, const std::string& file, bool fromBase,
                          const std::function<bool()>& askReplaceBase) {
  TParamPick r = now;
  const std::string d = AddBackslash(dir);
  const std::string base = Trim(now.Base).empty() ? std::string() : AddBackslash(Trim(now.Base));
  // Both paths carry their closing separator here, so a base "/data/" does not match the folder
  // "/database/".
  const bool inBase = !base.empty() && d.compare(0, base.size(), base) == 0;
  const std::string below = inBase ? d.substr(base.size()) : d;
  auto add = [&](const std::string& name) { r.Params += " " + QuoteArgument(name); };
  if (!file.empty()) {
    const std::string shortName = file.substr(file.find_last_of('/') + 1);
    if (fromBase) {
      if (base.empty()) {
        r.Base = d;
        add(shortName);
      } else {
        // With the base "/a/" and the file "/a/b/c.txt" the parameter becomes "b/c.txt"; a file
        // outside the base is added with the path it came with.
        add(inBase ? below + shortName : file);
      }
    } else if (!base.empty() && askReplaceBase()) {
      r.Base = d;
      add(shortName);
    } else {
      add(file);
    }
  } else if (fromBase) {
    if (base.empty())
      r.Base = d;
    else if (askReplaceBase())
      r.Base = d;
    else
      add(below.empty() ? "." : below);
  } else {
    add(d);
  }
  r.Params = Trim(r.Params);
  return r;
}

void ShowEMailWindow() {
  if (OpenEMailWindow) {
    OpenEMailWindow();
    return;
  }
  ShowMsg(TranslateStr("Окно отправки электронной почты недоступно"), 1);
}

// The numbers follow the old Windows launch error codes. Some texts leave out the application; a
// number without an entry, such as 4, gives an empty string that LaunchFailureMessage relies on.
std::string LaunchErrorText(int code, const std::string& app) {
  auto tr = [](const char* t) { return TranslateStr(t); };
  const std::string forApp = kCrLf + tr("для приложения ") + app;
  switch (code) {
    case 0: return tr("Испорчен выполняемый файл") + forApp;
    case 2: return tr("Не найден файл") + forApp;
    case 3: return tr("Не найден путь") + forApp;
    case 5: return tr("Ошибка защиты");
    case 6: return tr("Библиотека требует отдельных сегментов данных");
    case 8: return tr("Недостаточно памяти для запуска") + kCrLf + tr("приложения ") + app;
    case 10: return tr("Ошибочная версия Windows");
    case 11: return tr("Ошибка формата выполняемого файла") + forApp;
    case 12: return tr("Приложение ") + app + kCrLf + tr("для другой операционной системы");
    case 13: return tr("Приложение ") + app + kCrLf + tr("для MS_DOS 4.0");
    case 14: return tr("Неизвестный тип выполняемого файла") + forApp;
    case 15: return tr("Приложение ") + app + kCrLf + tr("для более ранних версий Windows");
    case 16: return tr("Попытка запустить второй экземпляр") + kCrLf + tr("приложения ") + app;
    case 19: return tr("Попытка запустить архивированный файл");
    case 20: return tr("Ошибочный файл DDL, требуемый в") + kCrLf + tr("приложении ") + app;
    case 21: return tr("Приложение ") + app + kCrLf + tr("требует 32-битного расширения Windows");
    case 26: return tr("Нарушение права доступа");
    case 27: return tr("Ошибка в файле, для") + kCrLf + tr("приложения ") + app;
    case 28: return tr("Не хватает времени для трансакции DDE");
    case 29: return tr("Ошибка трансакции DDE");
    case 30: return DecodeLineBreaks(tr("Трансакциия DDE не может быть выполнена,#13#10 т.к. выполняется другая DDE"));
    case 31: return tr("Нет приложения, связанного с файлом") + kCrLf + tr("в процессе ") + app;
    case 32: return tr("Не найдена библиотека DLL");
    default: return {};
  }
}

namespace {

// The lines of its output that a failed hidden process is reported with.
constexpr size_t kReportedOutputLines = 10;

// The warning for a process waited for that ended with a failure status.
std::string FailedEndText(const TLaunchOutcome& out) {
  std::string text = TranslateStr("Внешний процесс завершен с кодом ошибки: ") + std::to_string(out.ExitCode);
  if (!out.OutputTail.empty()) {
    text += kCrLf + TranslateStr("Последние строки вывода процесса:");
    for (const std::string& line : out.OutputTail) text += kCrLf + line;
  }
  return text;
}

}  // namespace

std::string LaunchFailureMessage(int code, const std::string& app) {
  std::string msg = TranslateStr("Ошибка выполнения внешнего процесса: ") + std::to_string(code);
  // The detailed texts are added for the Russian interface alone; in other languages the message
  // ends after the number.
  if (InterfaceLang != "RU") return msg;
  const std::string text = LaunchErrorText(code, app);
  return text.empty() ? msg : msg + kCrLf + text;
}

// A request refused by the checks at the top returns before ModalResult becomes mrOk, with Started
// unset. After that point failures go through Failed, which replaces the mrOk.
TLaunchOutcome RunExternalProcess(const TLaunchRequest& rq) {
  TLaunchOutcome out;
  const std::string name = Trim(rq.Name);
  if (name.empty()) {
    ShowMsg(TranslateStr("Не задано имя внешнего процесса"), 1);
    return out;
  }
  // The items not listed here skip the search for the program, so a missing one shows up as a
  // spawn error further down.
  switch (rq.Item) {
    case ItemPickInDialog:
    case ItemNortonCommander:
    case ItemArchiver:
      if (!ApplicationFound(name)) {
        ShowMsg(TranslateStr("Не найден exe-файл приложения ") + kCrLf + rq.ItemText, 1);
        return out;
      }
      break;
    case ItemOutlookExpress:
      if (!ApplicationFound(name)) {
        const std::string q = TranslateStr("Не найден exe-файл приложения ") + "Outlook Express" + kCrLf +
                              TranslateStr("Осуществить местную отправку почтового сообщения?");
        // Either answer ends the launch; Yes merely opens the program's own mail window first.
        if (Ui().Ask(q, "Korvix", BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes) ShowEMailWindow();
        return out;
      }
      break;
    case ItemLocalEmail:
      ShowEMailWindow();
      return out;
    default:
      break;
  }
  const std::string time = Trim(rq.Time);
  // Nine digits at most keep the value inside an int for std::stoi below: 999999999 ms is about
  // eleven and a half days.
  if (!time.empty() && (!IsDigits(time) || time.size() > 9)) {
    ShowMsg(TranslateStr("Время работы процесса задается числом миллисекунд"), 1);
    return out;
  }

  // The question of a script being recorded comes before the process runs, as before every other
  // operation (a process waited for may run long); a Yes records the start once it succeeded.
  const bool record = ScriptRecording && RecordLaunchScript && AskScriptRecording(false);
  out.ModalResult = mrOk;
  ScriptProtocolOn = ScriptRunning;
  if (ScriptRunning) StepEditGauge();
  LaunchResultCode = LaunchStarted;
  const std::string params = Trim(rq.Params);
  const std::string base = Trim(rq.Catalog).empty() ? std::string() : rq.Catalog;
  const TStartPlan plan = PlanStart(rq, name, params, base);

  int code = plan.Code;
  if (code == 0) {
    // Checked before the spawn so that a bad base path is reported as an I/O error naming the
    // path, not as a fault of the program.
    if (const int err = CheckBase(plan.WorkDir)) {
      // The base path cannot become the current directory: nothing is started.
      ShowMsg(TranslateStr("Ошибка ввода/вывода N") + std::to_string(IoResultCode(err, plan.WorkDir)) + " :" + kCrLf +
                  plan.WorkDir,
              2);
      LaunchResultCode = IoResultCode(err, plan.WorkDir);
      Failed(out);
      return out;
    }
    pid_t pid = 0;
    const bool hidden = !plan.Shell && ShowCommandOf(rq.ShowMode) == 0;
    // A hidden process that is waited for writes where its failure can be read back from.
    std::optional<TProcessOutput> output;
    // Output is captured just for a hidden process with a time limit; in the other cases the
    // descriptor passed is -1.
    if (hidden && !time.empty()) output.emplace();
    if (const int err = SpawnProcess(plan.Argv, plan.WorkDir, hidden, pid, output ? output->Fd() : -1)) {
      code = LaunchCodeOfErrno(err);
    } else {
      out.Started = true;
      out.Pid = pid;
      // A named application is not waited for even when a time is given. LeaveProcessRunning takes
      // over the pid in place of the waiting.
      if (plan.Shell || time.empty()) {
        LeaveProcessRunning(pid);
      } else {
        Ui().Status(TranslateStr("Ожидание завершения внешнего процесса (Esc - не ждать)"));
        out.Abandoned = WaitForProcess(pid, std::stoi(time), &out.ExitCode) == WaitEnd::Abandoned;
        Ui().Status({});
        // The tail is read only after the process has ended by itself with a positive exit code,
        // so output has to live until here.
        if (!out.Abandoned && out.ExitCode > 0 && output) out.OutputTail = output->LastLines(kReportedOutputLines);
      }
      LaunchResultCode = plan.Shell ? ShellStartDone : LaunchStarted;
    }
  }
  // Covers both a failure found by PlanStart and one from SpawnProcess; code holds whichever
  // happened.
  if (!out.Started) {
    LaunchResultCode = code;
    ShowMsg(LaunchFailureMessage(code, plan.App), 2);
    Failed(out);
    return out;
  }
  // Giving up the wait ends a replay as a failure, although the process was started. Outside a
  // script it counts as a success and can still be recorded.
  if (out.Abandoned && ScriptRunning) {
    EscPressed = false;
    ShowMsg(TranslateStr("Выполнение сценария прервано по Esc"), 1);
    Failed(out);
    return out;
  }
  if (record) {
    TLaunchRequest recorded = rq;
    // RecordedParams, when filled, replaces the parameters in the script, while the process was
    // started with the actual ones.
    if (!rq.RecordedParams.empty()) recorded.Params = rq.RecordedParams;
    RecordLaunchScript(recorded);
  }
  // ShellStartDone keeps this closing message away from named applications, and a replay shows
  // none.
  if (!ScriptRunning && LaunchResultCode == LaunchStarted) {
    if (!out.Abandoned && out.ExitCode > 0)
      ShowMsg(FailedEndText(out), 1);
    else
      ShowMsg(TranslateStr(out.Abandoned ? "Внешний процесс продолжает работу без ожидания"
                                         : "Внешний процесс завершен!"),
              4);
  }
  return out;
}

std::vector<std::string> LaunchScriptLines(const TLaunchRequest& rq) {
  TScriptControls c;
  // The values stand in the order of the parameter numbers 1 to 7 that SetLaunchScriptParam reads.
  c.Values = {{"edNameProcess", rq.Name},
              {"cmbNameProcess", std::to_string(rq.Item)},
              {"edComParams", rq.Params},
              {"edCatalog", rq.Catalog},
              {"cbFilePath", rq.FilePath ? "1" : "0"},
              {"cmbRegOpen", std::to_string(rq.ShowMode)},
              {"edTimeProc", rq.Time}};
  std::vector<std::string> lines = ScriptAuxParamLines(LaunchScriptBlock, c);
  KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the buffer of the string made from the literal
  lines.push_back(">ВНЕШНИЙ ПРОЦЕСС");
  KORVIX_STRING_ALARMS_ON
  return lines;
}

void RecordLaunchStart(const TLaunchRequest& request) {
  // The section of the file-operation page, with that page's lines when the page block is there.
  TScriptPageParams page;
  TScriptRecord record;
  record.Operation = ScriptOpFiles;
  // record.Page points at the local page, which therefore has to exist until WriteScriptOperation
  // returns. Without a source, or when it returns false, the pointer is not set.
  if (PageScriptParamsSource && PageScriptParamsSource(4, page)) record.Page = &page;
  record.Lines = LaunchScriptLines(request);
  WriteScriptOperation(record);
}

bool SetLaunchScriptParam(TLaunchRequest& rq, int number, const std::string& value) {
  // Accepts digits with an optional minus, nine characters in all including the sign. Other text
  // returns false and leaves the field as it was.
  auto index = [&](int& target) {
    const std::string v = Trim(value);
    const bool negative = !v.empty() && v[0] == '-';
    if (!IsDigits(negative ? v.substr(1) : v) || v.size() > 9) return false;
    target = std::stoi(v);
    return true;
  };
  switch (number) {
    case 1: rq.Name = value; return true;
    case 2: return index(rq.Item);
    case 3: rq.Params = value; return true;
    case 4: rq.Catalog = value; return true;
    // Just the exact text "1" switches the flag on; different text switches it off and is not an
    // error.
    case 5: rq.FilePath = value == "1"; return true;
    case 6: return index(rq.ShowMode);
    case 7: rq.Time = value; return true;
    default: return false;
  }
}

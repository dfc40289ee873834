#pragma once
// The external-process launcher: what its window holds (the application items with their
// defaults, the named applications and the Linux commands they stand for, kept in
// "Korvix.ini" [CallWinExec]), the start of a named application, a program or a document's
// associated program with the optional wait, the launch-error table, and the script block
// "[ЗАПУСК ВНЕШНЕГО ПРОЦЕССА]" a successful start records and a replay applies.
#include <functional>
#include <string>
#include <vector>

class TIniFile;

// The launcher's settings section (also the archiver's WinRarPath and WinRarTime).
inline constexpr const char* CallWinExecSection = "CallWinExec";

// Items of the application list cmbNameProcess; -1 is a typed name.
enum LaunchItem : int {
  ItemPickInDialog = 0,   // "Выбор в диалоге (DblClick)"
  ItemWinWord = 1,        // "WinWord"
  ItemExcel = 2,          // "Excel"
  ItemDosCommand = 3,     // "DOS Command"
  ItemNortonCommander = 4,// "Norton Commander"
  ItemIexplore = 5,       // "Internet Explorer"
  ItemArchiver = 6,       // "WinRar"
  ItemOutlookExpress = 7, // "Outlook Express"
  ItemLocalEmail = 8,     // "Local Email"
};
inline constexpr int LaunchItemCount = 9;
// The item texts, in list order.
extern const char* const LaunchItemTexts[LaunchItemCount];

// Window modes of cmbRegOpen: the item text, the show command and its description.
struct TShowMode {
  const char* Item;
  int ShowCommand;
  const char* Description;
};
inline constexpr int ShowModeCount = 5;
extern const TShowMode ShowModes[ShowModeCount];
// The show command of a mode index; no selection gives 0 (hidden).
int ShowCommandOf(int modeIndex);

// What choosing an item puts into the window (cmbNameProcessChange).
struct TItemDefaults {
  bool Known = false;        // false for a typed name: nothing changes
  std::string Name, Params, Catalog;
  bool ModeAndTime = false;  // the mode and time groups enabled
  int ParamGroups = 1;       // the parameter groups: 1 enabled, 0 disabled, -1 left as they are
};
// The names of items 6 and 7 come from the settings (the archiver's path, the mail program).
TItemDefaults LaunchItemDefaults(int item);

// ---- Named applications and their Linux commands ----

struct TNamedApp {
  const char* Name;     // the name the launcher knows (as the name field holds it)
  const char* Key;      // its key in [CallWinExec]
  const char* Default;  // the Linux command line used while the key is missing
};
// "WinWord", "Excel", "DOS Command", "Norton Commander", "Iexplore", in that order.
extern const TNamedApp NamedApps[5];
// The mail program of item 7: [CallWinExec] AppOutlookExpress.
inline constexpr const char* MailProgramKey = "AppOutlookExpress";
inline constexpr const char* MailProgramDefault = "thunderbird";
// The command line of a named application (case-sensitive name); empty for any other name.
std::string NamedAppCommand(const std::string& name);
// The archiver named in the settings: [CallWinExec] WinRarPath; while the key is missing, the
// "rar" program found on the PATH, else empty.
std::string ArchiverPath();
// The archiver's waiting interval: [CallWinExec] WinRarTime, "10000" while missing.
std::string ArchiverTime();
// Writes WinRarPath and WinRarTime; an unwritable settings file is reported.
void WriteArchiverSettings(const std::string& path, const std::string& time);
// Writes the keys of the named applications and the mail program that the file does not have,
// so the user finds them there to change.
void WriteLaunchDefaults(TIniFile& ini);
// The application exists: a named application whose program is installed, an existing file,
// or a program found on the PATH.
bool ApplicationFound(const std::string& name);

// ---- The start ----

// The result of the last start: LaunchStarted after a started process, the shell start's
// ShellStartDone, or the launch-error code of a failure.
extern int LaunchResultCode;
inline constexpr int LaunchStarted = 33;
inline constexpr int ShellStartDone = 42;

// The window's fields as the start reads them.
struct TLaunchRequest {
  std::string Name;      // edNameProcess as typed
  int Item = ItemPickInDialog;  // cmbNameProcess index (-1: a typed name)
  std::string ItemText;  // the item's text as the combo shows it
  std::string Params;    // edComParams
  std::string Catalog;   // edCatalog: the base path, the current directory of the process
  bool FilePath = false; // cbFilePath
  int ShowMode = 0;      // cmbRegOpen index (-1: none)
  std::string Time;      // edTimeProc: empty = no wait; else the waiting slice in milliseconds
  // The parameters a script being recorded takes in place of Params, where they differ (an
  // extraction run into a folder of its own records the folder the user named); empty: Params.
  std::string RecordedParams;
};

// The launcher window's own settings: NameProcess, NameProcessInd (default 0), ParamsProcess,
// Catalog and TimeProc of [CallWinExec] in the fields of a request. Writing also adds the
// missing keys of the named applications; an unwritable settings file is reported.
TLaunchRequest ReadLauncherSettings();
void WriteLauncherSettings(const TLaunchRequest& fields);

struct TLaunchOutcome {
  // mrNone: refused before a start (the window stays); mrOk: started; mrRetry: a reported
  // failure outside a script; mrAbort: a failure or an Esc stop under a script.
  int ModalResult = 0;
  bool Started = false;
  bool Abandoned = false;  // Esc ended the wait; the process runs on
  int Pid = 0;             // the started process (a named application's too)
  int ExitCode = -1;       // of a process waited for to its end
  // A hidden process waited for that ended with a failure status: the last lines it wrote.
  std::vector<std::string> OutputTail;
};

// Starts what the request names (the button "Запустить процесс"), reports what happened
// through ShowMsg and the UI port (a process waited for that ends with a failure status is a
// warning with the status and, for a hidden one, the last lines it wrote), records the start into
// a script being recorded (its question asked before the process starts), and sets
// LaunchResultCode. Under a script the step advances the script gauge and a failure sets
// ScriptStopRequest.
TLaunchOutcome RunExternalProcess(const TLaunchRequest& request);

// The launch-error text of a code ("app" is the file, command line or document that was being
// started); empty for the codes without a text.
std::string LaunchErrorText(int code, const std::string& app);
// The failure message: "Ошибка выполнения внешнего процесса: " + code, and in the Russian
// interface a line break and the code's text when it has one.
std::string LaunchFailureMessage(int code, const std::string& app);

// ---- Parameters chosen in the picker ----

struct TParamPick {
  std::string Params;  // edComParams
  std::string Base;    // edCatalog
};
// " Файл " (file: the chosen file's full name) and " Каталог " (file empty) add a picked name to
// the parameters; dir is the picker's directory. fromBase is "Путь доступа от базы": the name is
// added relative to the base path (an empty base becomes dir); without it a file is added
// with its full name, unless the user lets dir replace a set base (askReplaceBase, the
// question "Путь доступа от базы установлен. Заменить его?"). Names are quoted when they need
// it; the parameters come back trimmed.
TParamPick AddPickedParam(const TParamPick& now, const std::string& dir, const std::string& file, bool fromBase,
                          const std::function<bool()>& askReplaceBase);

// ---- The e-mail window ----

// Opens the e-mail window; set by the editor's e-mail window when it is built. Unset, the two
// e-mail items say that the window is not available.
extern std::function<void()> OpenEMailWindow;
void ShowEMailWindow();

// ---- Scripts ----

// The block a successful start records while a script is recorded: "[ЗАПУСК ВНЕШНЕГО
// ПРОЦЕССА]", its seven parameter lines and the command ">ВНЕШНИЙ ПРОЦЕСС".
std::vector<std::string> LaunchScriptLines(const TLaunchRequest& request);
// Applies one parameter line of the block (number 1 to 7) to the request; false for a number
// the block does not have or an index that is no number.
bool SetLaunchScriptParam(TLaunchRequest& request, int number, const std::string& value);
// The name of the block, without its brackets.
inline constexpr const char* LaunchScriptBlock = "ЗАПУСК ВНЕШНЕГО ПРОЦЕССА";
// Records a successful start into the script being recorded: the header "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {"
// + counter + "}", the file-operation page's lines (when the page block gives them,
// PageScriptParamsSource) and LaunchScriptLines. The recording question was asked before the
// start (RunExternalProcess).
void RecordLaunchStart(const TLaunchRequest& request);
// What a successful start calls while a script is recorded and the question before the start was
// answered Yes: RecordLaunchStart; tests put their own recorder here. Unset, nothing is recorded
// and nothing asked.
extern std::function<void(const TLaunchRequest&)> RecordLaunchScript;

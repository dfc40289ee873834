#pragma once
// Replaying a script (the format is told in ScriptWriter.h). RunScriptLines walks the lines: it
// repeats loops over the lines of value files (substituting the loop references of the body),
// passes over "{" ... "}" blocks and comments, selects the page of each section, hands every
// parameter line to ApplyScriptParam and every command line to the handler its word names.
//
// The replay itself knows no window. What it needs of its surroundings goes through a
// TScriptHost: the page-block window's controls by name, its pages and gauges and the closing
// message. The operations the command lines start belong to the units that own them (the page
// block's runs, the file lists, the file operations, the launcher, the archive of cells); each
// registers its handlers by name (RegisterScriptHandler) and the replay calls them. Under a
// replay those operations take their arguments from the script-argument state below instead of
// asking, and show no dialog.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pageblock/ScriptArgs.h"

// ---- The script-argument state: set by the replay, read by the operation a command starts ----
// (ScriptStepCodes, ScriptOperKind, ScriptArgText and ScriptArgFiles are in ScriptArgs.h.)

extern int ScriptArgItem;                // a number (list column, archive item or cell)
extern int ScriptArgCell;                // a cell of the archive
// The short names of a context run's output files (page 0, lines 16 and 17): the run takes them
// as SummaryShortName and OutputShortName while a script runs. Two variables, so a script that
// holds both lines gives each file its own name.
extern std::string ScriptArgSummaryName;
extern std::string ScriptArgOutputName;
// The control that started the running replay ("sbScript", or "bbScrTest" for the self-test):
// the handlers the replay calls take it as their sender.
extern std::string ScriptSender;
// Esc stopped a run of the replay: the replay stops there, and its end says so.
extern bool ScriptRunStoppedByEsc;
// The page block's window was closed while the replay ran: the replay stops, and its end tells
// the close.
extern bool ScriptStoppedByClose;
// The choices of the continuation dialog recorded in the block "[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]",
// for the ">ПРОДОЛЖИТЬ" after it (Given: the block was there).
struct TScriptContinuation {
  bool Given = false;
  int Start = 0;     // rgEdCont
  int Patterns = 0;  // rgEdPat
  int Protocol = 0;  // rgEdProt
  std::string Dir, Name;  // the file chosen from the list of changed files (Start 2)
};
extern TScriptContinuation ScriptArgContinuation;
// Clears every value above.
void ClearScriptArgs();

// ---- Section kinds and parameter groups ----

// Section kinds: the page of a section (0 contexts .. 4 file operations); -1 the archive window,
// and before the first header.
inline constexpr int ScriptSectionNone = -1;
// The section kind of a header's operation; false for an operation that is no section (the end
// line's "КОНЕЦ СЦЕНАРИЯ" is none either).
bool ScriptSectionOfOperation(const std::string& operation, int& kind);
// The parameter group of a block name (without brackets): 1 the output-directory block, 2..10 the
// dialogs' blocks in the order of ScriptAuxBlockNames (10 the continuation's); 0 for any other
// name.
int ScriptBlockGroup(const std::string& name);

// ---- Command words ----

// What a command does with its arguments before its handler runs.
enum class ScriptArgUse {
  None,          // nothing
  StepCodes,     // ScriptStepCodes := the text after ":"
  Files,         // ScriptArgFiles := argument 1
  Text,          // ScriptArgText := argument 1
  TextItem,      // ScriptArgText := argument 1, ScriptArgItem := number 2
  TextItemCell,  // ... and ScriptArgCell := number 3
  Item,          // ScriptArgItem := number 1
  ItemText,      // ScriptArgItem := number 1, ScriptArgText := argument 2
  FilesList,     // ScriptArgFiles := argument 1; the handler reads the others itself
  List,          // the handler reads the arguments itself (the list window's commands)
  Delay,         // number 1: milliseconds to wait while the window's events go on
};

// Commands of every section stand under this kind in the table.
inline constexpr int ScriptCommonCommands = 100;

struct TScriptCommandDef {
  int Section;          // 0..4, or ScriptCommonCommands
  const char* Word;     // as written between ">" and ":"
  ScriptArgUse Args;
  const char* Handler;  // the registered handler it runs (empty: the replay itself, the delay)
};
// The 54 command words (">НАЧАТЬ" and ">ПРОДОЛЖИТЬ" once for each of the pages 0, 1 and 2).
const std::vector<TScriptCommandDef>& ScriptCommandTable();
// The command of a section kind, or of every section (common); nullptr when none. Words compare
// exactly.
const TScriptCommandDef* FindScriptCommand(int section, const std::string& word);
const TScriptCommandDef* FindCommonScriptCommand(const std::string& word);

// Names of the handlers the command words run (the handlers of the page-block window, of the
// list window and of the archive window the system defines).
namespace ScriptHandler {
inline constexpr const char* LoadQuery = "bbLoadcntx_0Click";      // page 0: load the query file
inline constexpr const char* Begin = "bbBegin1Click";              // pages 0..2: "Начать"
inline constexpr const char* Continue = "bbContinue1Click";        // pages 0..2: "Продолжить"
inline constexpr const char* BeginNames = "bbBegin2_2Click";       // page 2: case of file names
inline constexpr const char* SaveProtocol = "bbSvprotClick";       // "Сохранить" of the protocol
inline constexpr const char* WinExec = "bbWinExec_4Click";         // page 4: "Внешний процесс"
inline constexpr const char* ListCommand = "RunFileListScriptCommand";  // the list window's commands
}  // namespace ScriptHandler

// One call of a handler.
struct TScriptCall {
  std::string Sender;               // the control that started the replay
  int Section = ScriptSectionNone;  // the section kind the command stands in
  std::string Word;                 // the command word
  std::string Args;                 // the text after ":", trimmed
  std::vector<std::string> Fields;  // the arguments: Args split at every ",", each trimmed
};
using TScriptHandler = std::function<void(const TScriptCall&)>;
// The handlers by name. A command whose handler is not registered stops the replay with a
// script error: that operation is not in the program.
std::map<std::string, TScriptHandler>& ScriptHandlers();
void RegisterScriptHandler(const std::string& name, TScriptHandler handler);

// The parameter lines of the dialogs' blocks (groups 2..9) go to the unit that owns the dialog:
// the handler of a group gets the block's name, the number and the value, and returns false
// for a number the block does not have. An unregistered group sets nothing.
using TScriptBlockParamHandler = std::function<bool(const std::string& block, int number, const std::string& value)>;
std::map<int, TScriptBlockParamHandler>& ScriptBlockParamHandlers();

// ---- What a replay needs of its surroundings ----

// How a replay ended.
enum class TScriptEnd {
  Ended,         // after the last line or at "#[КОНЕЦ СЦЕНАРИЯ]"
  StoppedByEsc,  // Esc stopped a run of the script
  StoppedByClose,  // the page block's window was closed while the script ran
  StoppedBySignal,  // a signal (or the X server's end) ended the program while the script ran
  Stopped,       // an error or Esc stopped the script (see the script protocol)
};

class TScriptHost {
 public:
  virtual ~TScriptHost() = default;
  // The page-block window's controls by name (parameter lines). index: a drop-down's item
  // (-1 none); activate: the control's change handler runs afterwards, as after the user's
  // choice. flag: a check box or radio button; its click handler runs when the state changes,
  // and with clickAlways also when it does not. text: an edit field or drop-down; value: a spin
  // edit. The window colour of a control is put back with resetColour.
  virtual void SetControlIndex(const std::string& /*control*/, int /*index*/, bool /*activate*/) {}
  virtual void SetControlFlag(const std::string& /*control*/, bool /*checked*/, bool /*clickAlways*/) {}
  virtual void SetControlText(const std::string& /*control*/, const std::string& /*text*/) {}
  virtual void SetControlValue(const std::string& /*control*/, int /*value*/) {}
  virtual void ResetControlColour(const std::string& /*control*/) {}
  // The handler of the output-directory dialog (cmbRegWorkClick, cbSaveCopyClick,
  // cbRenameFileClick) after its value was set in OutdirOptions.
  virtual void OutdirHandler(const std::string& /*handler*/) {}
  // A section begins: its page (0..4) is shown, made active and set up for input; nothing for -1.
  virtual void ActivateSection(int /*kind*/) {}
  // The operation gauge gets the range 0..count and is shown (sections 3, 4 and the archive);
  // it moves one step before the common commands are looked up.
  virtual void PrepareOperationGauge(int /*count*/) {}
  virtual void StepOperationGauge() {}
  // The script gauge shows the line number (from 1); at a normal end both gauges go full.
  virtual void ShowScriptLine(int /*number*/) {}
  virtual void FinishGauges(int /*lineCount*/) {}
  // The closing message of the replay.
  virtual void ShowEndMessage(TScriptEnd /*end*/, const std::string& /*sender*/) {}
};

// The script progress window of a command-line replay (its two gauges); set by the window's
// owner. Unset: the page block's own gauges alone show the progress.
struct TScriptProgressSlots {
  std::function<void(bool visible)> Show;
  std::function<void(int scriptPos, int scriptMax)> Script;
  std::function<void(int operPos, int operMax)> Operation;
};
extern TScriptProgressSlots ScriptProgressWindow;

// ---- The replay ----

// Replays the lines (a working copy: loop bodies are rewritten in it). sender names the control
// that started the replay. Writes the script protocol's lines (the start of the protocol is the
// caller's), and ends with "КОНЕЦ СЦЕНАРИЯ", "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО" or, stopped by Esc,
// "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО ПО ESC".
TScriptEnd RunScriptLines(const std::string& sender, std::vector<std::string> lines, TScriptHost& host);

// One parameter line: value (trimmed) for the setting numbered number of the group (a section
// kind with block false, a parameter group 1..9 with block true). Sets nothing for a number the
// group does not have; a value that must be a number or a date and is none, or a code table
// that cannot be made, stops the script with a script error.
void ApplyScriptParam(const std::string& sender, const std::string& value, int number, bool block, int group,
                      TScriptHost& host);

// A script error: the text goes to the script protocol (a warning), and the script stops before
// its next line.
void ReportScriptError(const std::string& text);

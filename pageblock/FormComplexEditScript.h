#pragma once
// The page block's pages as the script recorders read them (the values of the controls that the
// parameter lines of a page name, found by their names in the page-block window, ScriptWriter.h),
// and as a replay sets them: the script button, the replay from the window and from the command
// line.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pageblock/ScriptRun.h"
#include "pageblock/ScriptWriter.h"

class TFormComplexEdit;

// Page 0..4 of the page-block window (and the run record's short names for the context page);
// false when the window does not exist or the page is none of the five. For the pages 0 to 2 the
// output-directory window's values are the options stored for the page.
bool ReadPageScriptParams(int page, TScriptPageParams& params);

// ---- Replaying scripts from the page-block window ----

// A replay from the window: the hourglass, the gauges, the script protocol started for
// scriptName, the page settings, the output-directory options (of each of the pages 0 to 2) and
// the user code table kept before and put back afterwards; the start boundary contexts apply once. ScriptRunning is set
// while it runs.
TScriptEnd ReplayScriptInWindow(TFormComplexEdit* window, const std::string& sender, const std::vector<std::string>& lines,
                                const std::string& scriptName);

// The replay of the script given on the command line (ScriptParams): run once, when the window
// is first shown, after the window's events have gone on. The script file is loaded into the
// script window's field with the end line, ScriptRunning is set and the script button pressed;
// then the window closes and the program ends with CommandLineScriptStatus.
void StartCommandLineScript(TFormComplexEdit* window);

// The script button sbScript pressed (down: the script window "Создание и выполнение сценария
// редактирования" records or replays; up: a recording ends). When the script window exists with
// ScriptRunning set (the command-line start or the self-test prepared its field), its lines are
// replayed at once, under the script name of the command line or of the window's replay box.
// sender: the control that pressed the button ("sbScript", or "bbScrTest" for the self-test).
// Gives how the replay the press started ended; none when it started none (a recording began
// or ended, the window was left).
std::optional<TScriptEnd> ScriptButtonClick(TFormComplexEdit* window, const std::string& sender = "sbScript");

// Fills the script window's replay (RunScriptEditorLines: the lines replayed in the page-block
// window) and the self-test's (SelfTestScriptReplay: the script file loaded into the script
// window, which switches to execution, and the script button pressed with the sender
// "bbScrTest"). The program calls it at start.
void RegisterScriptEditorReplay();

// The handlers of the page-block window's own commands, registered with the replay: "Начать"
// of the pages 0 to 2 (page 0 loads its query file first), "Начать" of page 2's names group,
// "Сохранить" of the protocol, the file-operation page's buttons and "Внешний процесс" (through
// RunPageWinExec). The pages' handlers replace what was registered under their names; a
// file-operation handler registered before is kept.
void RegisterPageBlockScriptHandlers();
// "Внешний процесс" of the file-operation page, pressed or replayed; given by the launcher.
extern std::function<void()> RunPageWinExec;

// [Options] key: show the closing message of a command-line replay in a box (when a display is
// there); off by default, so an unattended replay never waits.
inline constexpr const char* ScriptEndBoxKey = "ScriptEndBox";

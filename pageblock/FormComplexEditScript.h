#pragma once
// The page block's pages as the script recorders read them (the values of the controls that the
// parameter lines of a page name, found by their names in the page-block window, ScriptWriter.h),
// and as a replay sets them: the script button, the replay from the window and from the command
// line.
#include <functional>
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

// The script dialog "Создание и выполнение сценария редактирования" as the script button uses it
// (its owner fills these; unset, the button starts nothing and is put up again).
struct TScriptEditDialogSlots {
  // Shows the dialog modally; its modal result: mrOk (recording began, or a replay is to start,
  // ScriptRunning set), mrRetry (shown again), anything else cancels.
  std::function<int()> ShowModal;
  // The dialog exists (a command-line start or the self-test prepared its script).
  std::function<bool()> Exists;
  // Its script field, with the end line the dialog appended, and the script's name (the text of
  // its script box).
  std::function<std::vector<std::string>()> ScriptLines;
  std::function<std::string()> ScriptName;
  // Closes it with the modal result abort, which frees it.
  std::function<void()> Free;
};
extern TScriptEditDialogSlots ScriptEditDialog;

// A replay from the window: the hourglass, the gauges, the script protocol started for
// scriptName, the page settings, the output-directory options (of each of the pages 0 to 2) and
// the user code table kept before and put back afterwards; the start boundary contexts apply once. ScriptRunning is set
// while it runs.
TScriptEnd ReplayScriptInWindow(TFormComplexEdit* window, const std::string& sender, const std::vector<std::string>& lines,
                                const std::string& scriptName);

// The replay of the script given on the command line (ScriptParams): run once, when the window
// is first shown, after the window's events have gone on; then the window closes and the
// program ends with CommandLineScriptStatus.
void StartCommandLineScript(TFormComplexEdit* window);

// The script button sbScript pressed (down: the script dialog records or replays; up: a
// recording ends).
void ScriptButtonClick(TFormComplexEdit* window);

// The handlers of the page-block window's own commands, registered with the replay: "Начать"
// of the pages 0 to 2 (page 0 loads its query file first), "Начать" of page 2's names group,
// "Сохранить" of the protocol, the file-operation page's buttons and "Внешний процесс" (through
// RunPageWinExec). The pages' handlers replace what was registered under their names; a
// file-operation handler registered before is kept.
void RegisterPageBlockScriptHandlers();
// "Внешний процесс" of the file-operation page under a replay; given by the launcher.
extern std::function<void()> RunPageWinExec;

// [Options] key: show the closing message of a command-line replay in a box (when a display is
// there); off by default, so an unattended replay never waits.
inline constexpr const char* ScriptEndBoxKey = "ScriptEndBox";

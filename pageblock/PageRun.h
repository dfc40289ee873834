#pragma once
// A run of the pages 0 to 2 (context, code and case replacement) as the page block starts it:
// the preparation of the run record from a plain snapshot of the page, the range of the gauge,
// the output and working-directory checks, the recording into a script, the run driver with the
// run-step dialog (or the recorded step codes of a replayed script) and the end of the run. The
// page-block window reads its page into a TPageSnapshot and calls StartPageRun; the script
// interpreter does the same through the window's "Начать".
//
// Every message and question goes through ShowMsg and the UI port; what the page itself shows
// (its status bar, its gauge) goes through the host the window gives.
#include <functional>
#include <string>
#include <vector>

#include "context/ContextTable.h"
#include "foundation/SharedState.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/RunOptions.h"
#include "pageblock/ScriptWriter.h"

// One page of the page block as a run reads it.
struct TPageSnapshot {
  int Page = 0;          // 0 contexts, 1 codes, 2 case (3: the list page, which prepares only)
  std::string Input;     // edInpdir_N as typed: a folder, a file, "Clipboard", "LeftList", "RightList"
  std::string Output;    // edOutdir_N as typed
  std::string WorkDir;   // edRabdir_N as typed
  int InputKind = InputFromDirectory;  // cmbInpText_N
  int OutputKind = OutputToDirectory;  // cmbOutText_N
  int Regime = RegimeByContent;        // cmbRegim_N
  std::string Masks = "*.*";           // cmbInpfile_N
  bool Subdirs = false;                // cbSubdir_N
  bool ProtocolOnly = false;           // cbProtocol_N "Только протокол"
  int ProtocolKind = 0;                // cmbViewProt_N
  bool Statistics = false;             // cbStatistic_N
  bool OutdirButton = true;            // bbOutdir_N "Параметры" is enabled
  int InputCode = 0;                   // cmbInpcode_N
  // Page 0.
  bool IgnoreCase = false;  // cbCase_0
  bool Summary = false;     // cbSharfile_0 "Сводный файл строк редакции"
  ContextTable Table{};     // sgTask_0
  bool LineRangeOn = false; // cbDiap_0
  int LineRangeFirst = 1;
  int LineRangeLast = -1;
  // Page 1: the user code table, the output code, and both boxes' texts.
  bool UseUserTable = false;
  int OutputCode = 0;
  std::string InputCodeText{};
  std::string OutputCodeText{};
  // Page 2: cmbWork_2.
  int CaseWork = CaseToLower;
};

// A replacement run was started from the page block (or the self-test ran one); never cleared.
// A run record made while it is set takes it (EDR->PageStarted, which a continue takes from its
// pause instead): such a run is not stopped by a failed replacement build, and the completion of
// an output file replaces an existing target instead of keeping a backup. It is the shared
// SelfTestRunning.
inline bool& PageRunStarted = SelfTestRunning;

// ---- Preparing ----

// The run-wide cells of the run driver and the line interpreter, as a new run begins; keep = a
// second preparation of the same run, after its table was compiled.
void ResetRunCells(bool keep);

// The page's values as the run engine reads them while it goes (PageRunOptions, the line range),
// and the page itself as the run took it (RunPageSnapshot).
void TakeRunOptions(const TPageSnapshot& page);
// The page as the run in hand took it at its start, every value the run reads of it: a pause
// keeps it whole, and the run that continues the pause takes it again in place of the page.
extern TPageSnapshot RunPageSnapshot;
// Where a run of the page walks, as its preparation sets it: the base directory (empty for a
// list of files) and the masks the walk takes (a single input file's name, the work file of the
// clipboard or a list), as the run's TemplateText holds them.
void PageWalkStart(const TPageSnapshot& page, std::string& baseDir, std::string& masks);
// The short name of the summary file of the prepared run (EDR->SummaryShortName): a replayed
// script's, or asked of the user when the run writes into the output directory ("Задайте краткое
// имя сводного файла записи"); false when the user cancelled.
bool AskSummaryShortName(const TPageSnapshot& page);
// Some row of the context table has a search context (a run of the context page has a table).
bool TableHasSearch(const ContextTable& table);
// The codes of the prepared run as the start sets them (the record's input and output codes, the
// UTF-16 flags, the code names of the run-step dialog); false after the message when page 1's pair
// is refused.
bool SetRunCodes(const TPageSnapshot& page);

// Prepares the run record EDR for the page (the preparation of "Начать", of "Продолжить" and of
// the list page's directory lists). True when the run may start; false after a message (or when
// the user declined the "Только протокол" question). ask: the "Только протокол" question is put.
// keep: the record is prepared again for the same run (after the counting walk): it is not made
// anew, and the protocol is left as the first preparation started it. runOutdir: the
// output-directory options the run goes on with (a continue's, as its paused run had them),
// taken as they are: the page's section of the settings is neither read nor written.
[[nodiscard]] bool PrepareEditSession(const TPageSnapshot& page, bool ask, bool keep,
                                      const TOutdirOptions* runOutdir = nullptr);
// Sets the gauge range of the prepared run (EDR->GaugeMax, GaugeByLines); a directory input is
// counted by walking it (the program's lists left as they are), after which the record is
// prepared again. Nothing when there is no record.
void CountSessionInput(const TPageSnapshot& page);
// The most steps the gauge of a single input file takes (its range is an int): a file of more
// lines (bytes) moves it by as many per step.
extern std::int64_t GaugeStepsAtMost;
// The header lines of the run's protocol after the date line, down to the line of "=".
std::vector<std::string> PageProtocolHeader(const TPageSnapshot& page);

// What the run-step dialog shows of the run: filled by the preparation and the start, read by
// the dialog when it is shown.
struct TStepDialogTitles {
  std::string Title;          // lbTitle0_2: the kind of run
  bool PatternLabels = false; // "Шаблон поиска:" and "Шаблон замены:" are shown
  std::string CodeNames;      // lbTitle0_4: input + " --> " + output of the file in hand
  std::string RunCodeNames;   // the same as the start set it ("NONE" for an input left to "Auto")
  bool DebugButton = false;   // sbProtocStepOtl "-О-" is shown
};
extern TStepDialogTitles StepDialogTitles;
// All of them for a run of the page that is prepared apart from the page (the self-test's).
void SetStepDialogTitles(const TPageSnapshot& page);
// The code names of the file in hand: those of the run while its input is "Auto" and not decided
// yet (inputCode InCodeAuto), else the code page decided for it ("WIN", "DOS", "KOI") as the
// input and, on pages 0 and 2, which write a file back in its own code page, as the output too.
void SetFileCodeNames(int page, int inputCode);

// ---- Starting ----

// The interactive part of a run: shows the run-step dialog modally while a found context waits;
// its buttons step the run (RunEditStep) and it closes when the run is over. Registered by the
// run-step dialog; unset, a waiting run is stopped as a user stop.
extern std::function<void()> ShowStepDialogModal;

// What the page shows of a run.
struct TPageRunHost {
  std::function<void(const std::string&)> Status;                        // the page's status text
  std::function<void(const std::string&, const std::string&)> Panels;   // the run's two panels
  std::function<void()> EndPanels;                  // the status bar back to one text
  std::function<void(bool)> Gauge;                  // the gauge shown ("Завершить работу" hidden), or back
  std::function<void(const std::string&)> SetInput; // the input field takes the prepared input path
  std::function<void(const std::string&, const std::string&)> StepPanels;  // the run-step dialog's two panels
  // The page's values as a recorded run writes them (ReadPageScriptParams of the window).
  std::function<bool(int page, TScriptPageParams& params)> ScriptParams;
};

// "Начать" of the pages 0 to 2: the whole run. False when it did not start (a message or a
// status text says why). Under a replayed script its messages reach the script protocol, and a
// run refused by a message stops the script (ScriptStopRequest); finding no input file does not.
bool StartPageRun(const TPageSnapshot& page, const TPageRunHost& host);

// Ends a run that still waits for a decision as the user's stop (Esc): the driver ends the file
// in hand unplaced, writes the protocol's end line of a stop and removes the run's work files.
// byEsc false: no Esc of the user stopped it (its caller did), and nobody is told of an Esc.
void StopWaitingRun(bool byEsc = true);

// A window's close came while a run or a script works (through its event pumping), or while
// another work of the page block does (a list build): the work stops as Esc stops it, and a run
// and its script tell the window's close, never an Esc.
void StopWorkByClose();

// Under a replayed script, a run that waits for a decision gets the codes of its command
// (RunAnswers.h): the step buttons, "Закончить", "Приостановить" and the answers to its
// questions. A replay that cannot do what was recorded says so and stops the script: the codes
// run out while a find waits, a code is none the run can take there, or codes are left when the
// run is over. An Esc stops the run and the script.
void ReplayScriptSteps();

// A run of the page that Esc stopped says so once it is over, where the user looks: the page's
// status and a box (the run-step dialog, which showed the run's progress, is gone then). Under a
// replay the script stops with the run instead, and its end tells the Esc. A run that an error of
// its table stopped (its box, naming the error, was shown as it ended) says so in the page's
// status; a replay stops there too.
void TellRunStop(const TPageRunHost& host);

// The next code of a ">НАЧАТЬ" line's step codes: the text before the first ":", trimmed (the
// rest stays, trimmed); without ":" the whole text, which leaves codes empty. 0 when it is no
// number.
int TakeScriptStepCode(std::string& codes);

// Output checks of "Начать" against the output-directory options: 0 accepted, else the message
// shown ('A', 'C' or 'D').
char CheckPageOutput(const TPageSnapshot& page);
// The output and working folders typed on a page (edOutdir_N, edRabdir_N) are the run's: when
// they differ from the page's output-directory options, those take them (the output folder is
// also the working one when results are written into the working folder) and are stored, so
// that the run and the "Параметры" window see what the user typed. Empty fields and the special
// names ("Clipboard", "LeftList", "RightList") change nothing.
void AdoptTypedOutput(int page, const std::string& output, const std::string& workDir);

// The working directory may be cleared before a run: it is not empty, not the root, the home
// folder or the program folder (nor holds them), and neither is nor holds the base directory.
bool WorkDirMayBeCleared(const std::string& workDir, const std::string& baseDir);

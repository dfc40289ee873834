#pragma once
// What a recorded run keeps on its command line besides the step buttons' codes, and how a replay
// gives it back. While a run of the pages 0 to 2 is recorded (its record's StepsRecorded), every
// choice the user makes is appended to the command line (">НАЧАТЬ" or ">ПРОДОЛЖИТЬ") as
// ": " + code, in the order made: the eight step buttons (11 to 14, 21 to 24), "Закончить" (2),
// "Приостановить" (3), and the answer to each question the run asks, yes (6) or no (7) — the
// modal results of the dialog's and the question's buttons. A replay takes the codes one by one:
// a step code presses its button, an answer answers the question the run asks next.
#include <string>

#include "foundation/UiPort.h"

inline constexpr int ScriptAnswerYes = 6;
inline constexpr int ScriptAnswerNo = 7;

// A question of a run (Yes or No). Under a replay whose command holds the answer given when it
// was recorded (the next of its codes), that answer is taken and nobody is asked; otherwise the
// UI port asks (a command-line replay's port answers unattended). The question and the answer go
// to the script protocol while it is on. While the run's steps are recorded the answer is
// appended to its command line. escAsDefault: Esc and the question's close box answer as the
// unattended answer does (a question whose Yes leaves the file as it is). escCancels: they answer
// Cancel, which the caller takes for the user's stop of the run (a question whose Yes and No both
// read the file); a recording keeps no answer then, as it keeps no Esc.
UiAnswer AskRunQuestion(const std::string& text, UiAnswer unattended, bool escAsDefault = false,
                        bool escCancels = false);
// Under a replay: the next code of the run's command answers a question.
bool ScriptAnswerWaits();
// Nobody answers the run's next question: a command-line replay past the answers it recorded.
// A run started from its page and a replay from the script window have the user at hand, who is
// asked what a run of the page asks; the command-line replay decides as it would unasked.
bool RunQuestionUnanswered();
// While the run's steps are recorded: the code appended to its command line (a failed write is
// reported). Nothing for any other run.
void RecordRunStep(int code);

// What a recorded run cannot keep, told while a script is recorded when it happens: its replay
// will not do the same there.
enum class TUnrecorded {
  TypedLine,    // a line typed over the proposal, or the caret put into it
  PauseInStep,  // "Приостановить" while a step runs
  EscStop,      // Esc stopped the run
  FinishInStep, // "Закончить" while a step runs: the finish is kept after the step
};
// The text of it (empty when the run's steps are not recorded); TellUnrecorded shows it as a
// warning.
std::string UnrecordedText(TUnrecorded what);
void TellUnrecorded(TUnrecorded what);

/*
 * Settles a run's yes/no questions from the replayed command's codes or through the UI port, and
 * appends the choice while steps are recorded. A code is peeked at first and taken only if it is
 * an answer, so a step code stays in ScriptStepCodes. ScriptRunning keeps replaying and recording
 * apart.
 */
#include "pageblock/RunAnswers.h"

#include "foundation/EditRec.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/Translate.h"
#include "pageblock/PageRun.h"
#include "pageblock/ScriptArgs.h"
#include "pageblock/ScriptWriter.h"

namespace {

// The next code of the run's command, left where it is; 0 when there is none.
int NextScriptCode() {
  // Taking a code removes it from the string passed in, so the peek works on a copy.
  std::string codes = ScriptStepCodes;
  return codes.empty() ? 0 : TakeScriptStepCode(codes);
}

}  // namespace

bool ScriptAnswerWaits() {
  if (!ScriptRunning) return false;
  const int code = NextScriptCode();
  return code == ScriptAnswerYes || code == ScriptAnswerNo;
}

// A step code next in line, say 11, counts as unanswered just as an empty list does.
bool RunQuestionUnanswered() { return ScriptParams && !ScriptAnswerWaits(); }

UiAnswer AskRunQuestion(const std::string& text, UiAnswer unattended, bool escAsDefault, bool escCancels) {
  UiAnswer a;
  if (ScriptAnswerWaits()) {
    // The wait check has already limited the code to 6 or 7, so whatever is not 6 means No.
    a = TakeScriptStepCode(ScriptStepCodes) == ScriptAnswerYes ? UiAnswer::Yes : UiAnswer::No;
    if (ScriptProtocolOn || ScriptParams) WriteScriptProtocol(text + "\r\n" + (a == UiAnswer::Yes ? "Yes" : "No"), false);
  } else {
    // escAsDefault wins when both flags are set.
    const unsigned esc = escAsDefault ? BtnEscAsDefault : escCancels ? BtnEscCancels : 0u;
    FlushProtocolLines();
    a = Ui().Ask(text, "Korvix", BtnYes | BtnNo | esc, unattended);
    if (a != UiAnswer::Yes && a != UiAnswer::Cancel) a = UiAnswer::No;
    // Cancel gets through only with escCancels; other callers can rely on a plain Yes or No.
    if (a == UiAnswer::Cancel && !escCancels) a = UiAnswer::No;
    RecheckWorkProtocol();
    // A command-line replay's port writes the question and its answer itself.
    if (ScriptProtocolOn && !ScriptParams)
      WriteScriptProtocol(text + "\r\n" + (a == UiAnswer::Yes ? "Yes" : a == UiAnswer::No ? "No" : "Esc"), false);
  }
  if (a != UiAnswer::Cancel) RecordRunStep(a == UiAnswer::Yes ? ScriptAnswerYes : ScriptAnswerNo);
  return a;
}

void RecordRunStep(int code) {
  if (!ScriptRecording || ScriptRunning || !EDR || !EDR->StepsRecorded) return;
  (void)RecordScriptStepCode(code);
}

std::string UnrecordedText(TUnrecorded what) {
  // The same condition as in RecordRunStep; the empty text keeps TellUnrecorded silent.
  if (!ScriptRecording || ScriptRunning || !EDR || !EDR->StepsRecorded) return {};
  const char* first = "";
  switch (what) {
    case TUnrecorded::TypedLine: first = "Ручная правка строки в сценарий не записывается:"; break;
    case TUnrecorded::PauseInStep: first = "Приостановка во время шага редактирования в сценарий не записывается:"; break;
    case TUnrecorded::EscStop: first = "Прерывание по Esc в сценарий не записывается:"; break;
    case TUnrecorded::FinishInStep: first = "Окончание во время шага редактирования записывается после шага:"; break;
  }
  return TranslateStr(first) + "\r\n" + TranslateStr("повтор сценария пойдет здесь иначе");
}

void TellUnrecorded(TUnrecorded what) {
  const std::string text = UnrecordedText(what);
  if (!text.empty()) ShowMsg(text, 1);
}

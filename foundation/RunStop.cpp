/*
 * Keeps a run's stop apart from the program's end. The stop flag lives in the run record:
 * requesting it creates the record when missing, while testing or clearing without one gives false
 * or does nothing. The program's end is a file-local cause, passed on to StopRunByClose when one
 * is registered, except for a signal.
 */
#include "foundation/RunStop.h"

#include <csignal>

#include "foundation/EditRec.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/UiPort.h"

void EnsureRunRecord() { EnsureEditRec(); }

bool RunStopRequested() { return EDR && EDR->StopRequested; }

void RequestRunStop() {
  EnsureEditRec();
  EDR->StopRequested = true;
}

void ClearRunStop() {
  if (EDR) EDR->StopRequested = false;
}

bool CheckRunStop() { return EditStopRequested(); }

void ForgetEsc() {
  Ui().ResetEsc();
  EscPressed = false;
}

namespace {

TProgramEnd ProgramEnd = TProgramEnd::None;
int EndSignalNumber = 0;
volatile std::sig_atomic_t SignalWaiting = 0;

}  // namespace

void (*StopRunByClose)() = nullptr;
const TKeptStartState kKeptForTests(ProgramEnd, EndSignalNumber, StopRunByClose);

void RequestProgramEnd(TProgramEnd cause, int signal) {
  // A signal stands until forgotten and keeps its first number: WindowClosed followed by Signal
  // becomes Signal, while Signal followed by WindowClosed changes nothing.
  if (cause == TProgramEnd::None || ProgramEnd == TProgramEnd::Signal) return;
  if (cause == TProgramEnd::Signal) EndSignalNumber = signal;
  // The program's end stands over another window's close.
  if (cause == TProgramEnd::OtherWindowClosed && ProgramEnd == TProgramEnd::WindowClosed) return;
  ProgramEnd = cause;
  if (cause != TProgramEnd::Signal && StopRunByClose) StopRunByClose();
}

TProgramEnd ProgramEndRequested() { return ProgramEnd; }

int ProgramEndSignalNumber() { return ProgramEnd == TProgramEnd::Signal ? EndSignalNumber : 0; }

void ForgetProgramEnd() {
  ProgramEnd = TProgramEnd::None;
  EndSignalNumber = 0;
}

void NoteEndSignalWaiting(bool waiting) { SignalWaiting = waiting ? 1 : 0; }

bool EndSignalWaiting() { return SignalWaiting != 0; }

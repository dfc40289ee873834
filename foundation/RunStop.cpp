#include "foundation/RunStop.h"

#include "foundation/EditRec.h"
#include "foundation/SharedState.h"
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

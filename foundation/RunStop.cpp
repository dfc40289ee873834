#include "foundation/RunStop.h"

#include "foundation/EditRec.h"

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
